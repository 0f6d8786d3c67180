/*
 * Helpers that style, space and fill widgets, and that find or replace the running program. The
 * style helpers edit the widget's "class" property and have its style applied again. The margin
 * and spacing helpers take -1 for the display's default and use other values as given. Pictures
 * are fitted to the widget's size at the time of the call, so layout has to be settled first and a
 * resize needs a new call. A null widget or layout is tolerated by the public helpers, not by the
 * internal ones.
 */
#include "WidgetUtils.h"

#include "core/utils/Display.h"
#include "core/utils/ImageCache.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QWidget>

Q_LOGGING_CATEGORY(lcWidgetUtils, "quorix.ui")

namespace ostrivane {

namespace {

const char* const kClassPropertyName = "class";

// Qt does not look at style sheet rules again when a dynamic property changes. Unpolishing and
// polishing around the change makes rules that select on the class take effect. The widget must
// not be null.
void repolishWithClass(QWidget* widget, const QString& value)
{
    QStyle* style = widget->style();
    style->unpolish(widget);
    widget->setProperty(kClassPropertyName, value);
    style->polish(widget);
}

// The side of the largest square that fits inside the widget's contents: 40 x 24 gives 24.
int contentSide(QWidget* widget)
{
    const QRect r = widget->contentsRect();
    return qMin(r.width(), r.height());
}

} // namespace

// ---- Style classes ---------------------------------------------------------------------------

void Style_SetClassFlag(QWidget* widget, const QString& name, bool add)
{
    if (!widget)
        return;
    const QString current = widget->property(kClassPropertyName).toString();
    const bool present = current.contains(name);
    // Nothing would change, so the costly repolish is spared.
    if (add == present)
        return;
    QString updated;
    // Names are separated by a space: "toolicon" with "active" added becomes "toolicon active".
    if (add)
        updated = current.isEmpty() ? name : current + QLatin1Char(' ') + name;
    else
        updated = QString(current).remove(name).trimmed();
    repolishWithClass(widget, updated);
}

void Style_AddClass(QWidget* widget, const QString& name)
{
    Style_SetClassFlag(widget, name, true);
}

void Style_RemoveClass(QWidget* widget, const QString& name)
{
    Style_SetClassFlag(widget, name, false);
}

void Style_SetClass(QWidget* widget, const QString& name)
{
    // Replaces the whole list of classes, so it compares the full text rather than looking for one
    // name.
    if (widget && widget->property(kClassPropertyName).toString() != name)
        repolishWithClass(widget, name);
}

bool Style_HasClass(QWidget* widget, const QString& name)
{
    return widget && widget->property(kClassPropertyName).toString().contains(name);
}

void Widget_SetRoundCorners(QWidget* widget)
{
    // Just under half the height gives rounded ends: a height of 40 gives 19 px. The radius does
    // not follow a later resize, and the call replaces the widget's own style sheet.
    if (widget)
        widget->setStyleSheet(QStringLiteral("border-radius: %1px").arg(widget->height() / 2 - 1));
}

// Also undoes a setFixedSize, which works by setting the minimum and maximum to the same size.
void Widget_ResetSizeConstraints(QWidget* widget)
{
    if (!widget)
        return;
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// ---- Scaled margins and spacings ---------------------------------------------------------------

void Layout_SetScaledMargins(QLayout* layout, int value, int sides)
{
    if (!layout)
        return;
    // The default is looked up separately for each direction, while an explicit value serves both.
    const int horizontalValue = value == -1 ? Display_Margin(true) : value;
    const int verticalValue = value == -1 ? Display_Margin(false) : value;
    // Starts from the present margins so that sides missing from the mask keep theirs; SideTop |
    // SideBottom leaves left and right alone.
    QMargins m = layout->contentsMargins();
    if (sides & SideTop)
        m.setTop(verticalValue);
    if (sides & SideLeft)
        m.setLeft(horizontalValue);
    if (sides & SideBottom)
        m.setBottom(verticalValue);
    if (sides & SideRight)
        m.setRight(horizontalValue);
    layout->setContentsMargins(m);
}

void Widget_SetScaledMargins(QWidget* widget, int value, int sides)
{
    if (widget)
        Layout_SetScaledMargins(widget->layout(), value, sides);
}

void Layout_SetScaledSpacing(QLayout* layout, int value, int orientation)
{
    if (!layout)
        return;
    // A grid has no direction of its own, so the orientation argument picks which default is used.
    // QGridLayout::setSpacing then applies the one value to both rows and columns.
    if (qobject_cast<QGridLayout*>(layout)) {
        if (value == -1)
            value = Display_Spacing(orientation == Qt::Horizontal);
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        // A box layout tells its own direction, so the orientation argument is ignored here.
        const bool vertical
            = box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop;
        if (value == -1)
            value = Display_Spacing(!vertical);
    } else {
        return; // form and custom layouts keep their spacing
    }
    layout->setSpacing(value);
}

void Widget_SetScaledSpacing(QWidget* widget, int value, int orientation)
{
    if (widget)
        Layout_SetScaledSpacing(widget->layout(), value, orientation);
}

// ---- Pictures ----------------------------------------------------------------------------------

QIcon Icon_ForWidget(QWidget* widget, const QString& path)
{
    if (!widget)
        return QIcon();
    const int s = contentSide(widget);
    return Icon_Cached(path, s, s);
}

void Widget_SetImage(QWidget* widget, const QString& path)
{
    if (!widget)
        return;
    const int s = contentSide(widget);
    // A label gets a pixmap and a button an icon; other kinds of widget are left unchanged.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setPixmap(Pixmap_Cached(path, s, s, Qt::KeepAspectRatio));
    } else if (qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget)) {
        // Both accepted classes derive from QAbstractButton, which is what makes the static cast
        // valid.
        auto* button = static_cast<QAbstractButton*>(widget);
        button->setIcon(Icon_ForWidget(widget, path));
        // Without this the button would draw the icon at its style's default size.
        button->setIconSize(QSize(s, s));
    }
}

void Label_SetStretchedImage(QLabel* label, const QString& path)
{
    // Fills the label's full width and height, not the contents square, and lets the picture
    // distort.
    if (label)
        label->setPixmap(Pixmap_Cached(path, label->width(), label->height(), Qt::IgnoreAspectRatio));
}

void Widget_SetImagePair(QWidget* widget, const QString& pathA, const QString& pathB)
{
    // qobject_cast gives null for a null pointer, so this also turns away a null widget.
    if (!(qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget)))
        return;
    const int s = contentSide(widget);
    auto* button = static_cast<QAbstractButton*>(widget);
    button->setIcon(Icon_CachedPair(pathA, pathB, s, s));
    button->setIconSize(QSize(s, s));
}

// ---- The main window ---------------------------------------------------------------------------

QWidget* App_MainWindowWidget()
{
    // Asked several times a second (a hover poll), and the list of top-level widgets is made
    // from every widget of the program: the window found is kept while it lives.
    static QPointer<QWidget> found;
    // QPointer clears itself when the window is destroyed. The isWindow check drops a window that
    // has since been embedded in another widget.
    if (found && found->isWindow())
        return found;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        if (qobject_cast<QMainWindow*>(w)) {
            // Only a hit is remembered, so calls made before the main window exists search again.
            found = w;
            return w;
        }
    }
    return nullptr;
}

// Closes the main window, then starts the program detached, so that it outlives this one. Quotes
// in the arguments group words: -f "a b" becomes the two arguments -f and a b.
bool App_RunExe(const QString& path, const QString& arguments)
{
    qCDebug(lcWidgetUtils).noquote() << QStringLiteral("RunExe: %1, %2").arg(path, arguments);
    QWidget* mainWindow = App_MainWindowWidget();
    if (mainWindow) {
        mainWindow->close();
        // A close event that was refused leaves the window visible, and then nothing is started.
        if (mainWindow->isVisible())
            return false; // the user kept the window open
    }
    // A folder or a path that does not exist stops here, before any process is started.
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // An argument list, never a shell command line.
    const bool started = QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(arguments));
    // Blocks the calling thread for half a second, but only when a main window was found and
    // closed.
    if (mainWindow)
        QThread::msleep(500);
    return started;
}

} // namespace ostrivane
