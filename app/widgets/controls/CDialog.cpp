#include "CDialog.h"

#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"
#include "widgets/controls/WidgetUtils.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const char* const kSizeKey = "size";
const int kRestoreDelayMs = 50;
const int kEdgeMargin = 100; // a restored dialog keeps this far inside the main window

// Remembered positions are kept inside the main window; before it exists, inside the screen.
QSize boundsSize()
{
    if (const QWidget* mainWindow = ostrivane::App_MainWindowWidget())
        return mainWindow->size();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableSize();
    return QSize();
}

} // namespace

CDialog::CDialog(QWidget* parent, Qt::WindowFlags flags, const QString& name)
    : QDialog(parent, flags)
    , m_name(name)
{
    if (m_name.isEmpty())
        return;
    // Restored once the owner has placed and shown the dialog. What is recorded first counts as the
    // starting geometry, so a restored geometry that differs from it is written again at close.
    QTimer::singleShot(kRestoreDelayMs, this, [this] {
        m_lastSize = size();
        m_lastPos = pos();
        restoreGeometry();
    });
}

CDialog::~CDialog()
{
    saveGeometryIfChanged();
}

Qt::WindowFlags CDialog::defaultFlags()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
}

Qt::WindowFlags CDialog::defaultFlagsNoClose()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
}

void CDialog::initStyle()
{
    setStyleName(QString::fromLatin1(metaObject()->className()));
    applyStyleSheet(this);
}

void CDialog::setEscapeEnabled(bool enabled)
{
    m_escapeEnabled = enabled;
}

int CDialog::exec()
{
    m_escapeEnabled = true;
    return QDialog::exec();
}

void CDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        if (!m_escapeEnabled)
            return;
    }
    QDialog::keyPressEvent(e);
}

void CDialog::closeEvent(QCloseEvent* e)
{
    saveGeometryIfChanged();
    e->accept();
}

void CDialog::saveGeometryIfChanged()
{
    bool changed = false;
    if (size() != m_lastSize) {
        m_lastSize = size();
        changed = true;
    }
    if (pos() != m_lastPos) {
        m_lastPos = pos();
        changed = true;
    }
    if (changed)
        saveGeometry(); // in the destructor this is CDialog's own
}

void CDialog::saveGeometry()
{
    if (m_name.isEmpty())
        return;
    const QString value = QString::asprintf("%d,%d,%d,%d", pos().x(), pos().y(), width(), height());
    ostrivane::UiCache_SetString(m_name, QLatin1String(kSizeKey), value);
}

void CDialog::restoreGeometry()
{
    if (m_name.isEmpty())
        return;
    const QString value = ostrivane::UiCache_GetString(m_name, QLatin1String(kSizeKey));
    if (value.isEmpty())
        return;
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 4)
        return;
    int x = parts[0].toInt();
    int y = parts[1].toInt();
    const int w = parts[2].toInt();
    int h = parts[3].toInt();

    const QSize bounds = boundsSize();
    x = std::max(x, kEdgeMargin);
    if (x > bounds.width() - kEdgeMargin)
        x = bounds.width() - kEdgeMargin;
    y = std::max(y, kEdgeMargin);
    if (y > bounds.height() - kEdgeMargin)
        y = bounds.height() - kEdgeMargin;
    if (const QWidget* parent = parentWidget())
        h = std::min(h, parent->height());
    // The stored position is pos(), the frame's; placing it as the client area's would move the
    // dialog by the frame at every restore.
    move(x, y);
    resize(w, h);
}

namespace {

QPointer<QWidget>& tipAnchor()
{
    static QPointer<QWidget> anchor;
    return anchor;
}

} // namespace

void setTipAnchor(QWidget* anchor)
{
    tipAnchor() = anchor;
}

QRect tipRect()
{
    const QWidget* anchor = tipAnchor();
    if (!anchor)
        return QRect();
    const int w = scaleByScreenWidth(300);
    const int h = scaleByScreenHeight(120);
    const QRect a = anchor->geometry();
    return QRect(int(a.left() + (a.width() - w) * 0.5), a.bottom() - 2 * h, w, h);
}

void placeAtTip(QWidget* w)
{
    const QRect rect = tipRect();
    if (rect.isValid())
        w->setGeometry(rect);
}
