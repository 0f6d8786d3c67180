/*
 * Provides the shared behaviour of panels: a remembered size, Escape handling, a click signal and
 * scaling to the screen density. The name given at construction is the cache group for the size;
 * without one, nothing is read or written. A delayed restore applies the stored size, and close
 * and destruction both go through saveSizeIfChanged, which compares with the last recorded size.
 */
#include "CWidget.h"

#include "core/context/AppContext.h"
#include "core/utils/IniFiles.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const char* const kSizeKey = "size";
const int kRestoreDelayMs = 50;

// A stored value counts only when both parts are positive numbers: a damaged value must not fix a
// panel at a size of nothing (it would be saved again at close).
bool parseSize(const QString& value, int* w, int* h)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool okW = false;
    bool okH = false;
    *w = parts[0].toInt(&okW);
    *h = parts[1].toInt(&okH);
    // "640,480" passes; "640", "640,x" and "0,480" do not, and the caller then leaves the size
    // alone.
    return okW && okH && *w > 0 && *h > 0;
}

} // namespace

CWidget::CWidget(QWidget* parent, Qt::WindowFlags flags, const QString& name)
    : QWidget(parent, flags)
    , m_name(name)
{
    // A QWidget subclass needs this attribute to paint a background set by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_StyleSheetTarget);
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::parametersChanged, this, &CWidget::onAppParamChanage);
    if (m_name.isEmpty())
        return;
    // With this as the context object, the call is dropped if the widget is destroyed before the
    // delay ends.
    QTimer::singleShot(kRestoreDelayMs, this, [this] {
        // The size is recorded before the restore, so a restored size that differs from it counts
        // as changed and is written again at close.
        m_lastSize = size();
        restoreSize();
    });
}

CWidget::~CWidget()
{
    saveSizeIfChanged();
}

void CWidget::initStyle()
{
    // metaObject() is virtual, so this is the concrete class's name; during construction it is
    // that of the class whose constructor is running.
    setStyleName(QString::fromLatin1(metaObject()->className()));
    applyStyleSheet(this);
}

void CWidget::setEscapeEnabled(bool hides)
{
    m_escapeHides = hides;
}

void CWidget::saveSize()
{
    if (m_name.isEmpty())
        return;
    ostrivane::UiCache_SetString(m_name, QLatin1String(kSizeKey), QString::asprintf("%d,%d", width(), height()));
}

void CWidget::restoreSize()
{
    if (m_name.isEmpty())
        return;
    int w = 0;
    int h = 0;
    if (!parseSize(ostrivane::UiCache_GetString(m_name, QLatin1String(kSizeKey)), &w, &h))
        return;
    // A stored 800,600 under a parent of 640 by 700 becomes 640 by 600.
    if (const QWidget* parent = parentWidget()) {
        h = std::min(h, parent->height());
        w = std::min(w, parent->width());
    }
    setFixedSize(w, h);
}

void CWidget::AppParamChanage()
{
}

void CWidget::onAppParamChanage()
{
    AppParamChanage();
}

int CWidget::dpiLevelScale(int v)
{
    double level = 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        const double f = screens.first()->logicalDotsPerInch() / 96.0;
        // The ratio is rounded to a step: 120 DPI gives 120 / 96 = 1.25, and a v of 10 then
        // returns int(12.5) = 12.
        level = f < 1.1 ? 1 : f < 1.4 ? 1.25 : f < 1.6 ? 1.5 : f < 1.8 ? 1.75 : 2;
    }
    m_dpiFactor = level;
    return int(v * level);
}

void CWidget::onLogicalDotsPerInchChanged(qreal dpi)
{
    const double factor = dpi / 96.0;
    // The ratio is relative to the previous factor: going from 1.0 to 144 DPI gives 1.5, so a
    // child 100 wide becomes 150. A factor of 0, left by dpiLevelScale without a screen, gives 1.0
    // and avoids a division by zero.
    m_dpiRatio = m_dpiFactor > 0 ? factor / m_dpiFactor : 1.0;
    m_dpiFactor = factor;
    scaleChildren(this);
}

void CWidget::scaleChildren(QObject* parent)
{
    // Only widgets are resized and descended into; the starting widget keeps its own size.
    for (QObject* child : parent->children()) {
        QWidget* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        qDebug() << w->width() << w->height();
        w->resize(int(w->width() * m_dpiRatio), int(w->height() * m_dpiRatio));
        scaleChildren(w);
    }
}

void CWidget::mousePressEvent(QMouseEvent* e)
{
    // Emitted at the press, for any mouse button.
    emit clicked();
    QWidget::mousePressEvent(e);
}

void CWidget::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Accepting the key keeps it from reaching a parent dialog, which would close on Escape.
        e->accept();
        if (!m_escapeHides)
            return;
        hide();
    }
    QWidget::keyPressEvent(e);
}

void CWidget::closeEvent(QCloseEvent* e)
{
    saveSizeIfChanged();
    QWidget::closeEvent(e);
}

void CWidget::saveSizeIfChanged()
{
    if (size() == m_lastSize)
        return;
    // Recorded before saving, so the destructor does not write the same size again after a close.
    m_lastSize = size();
    saveSize(); // in the destructor this is CWidget's own
}
