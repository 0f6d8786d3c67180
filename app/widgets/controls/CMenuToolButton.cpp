/*
 * Draws tool buttons that open a popup on a press, and runs the shared watcher that gives them
 * their hover look and moves an open popup from button to button. Each button registers itself in
 * its constructor. A press that opens a popup is reported to the watcher, whose open count above
 * zero means menu-bar mode; its application-wide event filter resets that count, and its timer
 * compares the button under the cursor with the last one and calls the buttons' hover and popup
 * methods. Hover comes from this poll, not from enter and leave events.
 */
#include "CMenuToolButton.h"

#include "CPopupMenuUx.h"
#include "ui_CMenuToolButton.h"

#include "core/utils/AppPaths.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace {

const QString kHover = QStringLiteral("hover");

QRect globalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

CMenuToolButton::CMenuToolButton(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CMenuToolButton)
{
    ui->setupUi(this);
    ui->label_Icon->setText(QString());
    ui->label_Indicator->hide();
    layout()->setContentsMargins(0, 0, 0, 0);
    // The margin grows with the em size but is at least 5: an em of 60 gives 7.2, cut to 7, while
    // an em of 20 gives 2.4 and so 5.
    const int m = int(qMax(0.12 * ostrivane::Style_OneEmSize(), 5.0));
    ui->widget_Content->layout()->setContentsMargins(0, m, 0, m);
    setFocusPolicy(Qt::NoFocus);
    CMenuToolButtonWatcher::instance()->watch(this);
}

CMenuToolButton::~CMenuToolButton()
{
    // The guarded pointer reads null if the popup has already been destroyed elsewhere, so it is
    // not deleted twice.
    if (m_ownsPopup && m_popup)
        m_popup->deleteLater();
    delete ui;
}

void CMenuToolButton::setMenu(QWidget* popup, int mode, bool owns)
{
    // The old popup is judged by the old ownership flag, so this must come before the members are
    // overwritten. Setting the same popup again keeps it alive and just updates its mode and
    // ownership.
    if (m_ownsPopup && m_popup && m_popup != popup)
        m_popup->deleteLater();
    m_popup = popup;
    m_popupMode = mode;
    m_ownsPopup = owns;
    ui->label_Indicator->setVisible(popup != nullptr);
}

void CMenuToolButton::setIcon(const QString& name, bool load)
{
    // With load false just the name is stored, and updateIcon can fetch the picture later.
    m_iconName = name == QLatin1String("-") ? QString() : name;
    if (load && !m_iconName.isEmpty())
        ostrivane::Widget_SetImage(ui->label_Icon, ostrivane::Theme_ImagePath(m_iconName));
    ui->label_Icon->show();
    ui->checkBox->hide();
}

void CMenuToolButton::updateIcon()
{
    if (!m_iconName.isEmpty())
        ostrivane::Widget_SetImage(ui->label_Icon, ostrivane::Theme_ImagePath(m_iconName));
}

void CMenuToolButton::showCheckBox()
{
    ui->label_Icon->hide();
    ui->checkBox->show();
}

void CMenuToolButton::setTitleText(const QString& text)
{
    ui->label_Title->setText(text);
}

QString CMenuToolButton::titleText() const
{
    return ui->label_Title->text();
}

QLabel* CMenuToolButton::titleLabel() const
{
    return ui->label_Title;
}

QCheckBox* CMenuToolButton::checkBox() const
{
    return ui->checkBox;
}

void CMenuToolButton::setSplitMenu(bool split)
{
    m_split = split;
    ui->label_Indicator->show();
    ostrivane::Style_SetClassFlag(this, QStringLiteral("splitmenu"), split);
}

void CMenuToolButton::setEnabled(bool enabled)
{
    // QWidget::setEnabled is not virtual, so a call through a QWidget pointer skips the steps
    // below.
    QWidget::setEnabled(enabled);
    if (m_split)
        ostrivane::Style_SetClassFlag(ui->checkBox, QStringLiteral("disabled"), !enabled);
    ui->label_Icon->setEnabled(enabled);
    ui->label_Title->setEnabled(enabled);
    ui->label_Indicator->setEnabled(enabled);
}

bool CMenuToolButton::showPopup()
{
    if (!isEnabled() || !m_popup)
        return false;
    if (auto* menu = qobject_cast<QMenu*>(m_popup.data())) {
        // QMenu::popup returns at once, so the watcher can go on polling while the menu is open.
        menu->popup(mapToGlobal(QPoint(2, height() - 1)));
    } else if (auto* popup = qobject_cast<CPopupMenuUx*>(m_popup.data())) {
        QPoint point(0, height() - 1);
        int mode = m_popupMode;
        // Centred placement needs the anchor in the middle of the button: at a width of 80, mode 0
        // gives x = 40 and becomes Centered | Below. A mode without Centered keeps x = 0, the left
        // edge.
        if (mode == 0) {
            point.setX(width() / 2);
            mode = CPopupMenuUx::Centered | CPopupMenuUx::Below;
        } else if (mode & CPopupMenuUx::Centered) {
            point.setX(width() / 2);
        }
        popup->popup(mapToGlobal(point), mode);
    }
    return true;
}

void CMenuToolButton::hidePopup()
{
    if (!m_popup)
        return;
    if (auto* menu = qobject_cast<QMenu*>(m_popup.data()))
        menu->hide();
    else if (auto* popup = qobject_cast<CPopupMenuUx*>(m_popup.data()))
        popup->close();
}

bool CMenuToolButton::isPopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

void CMenuToolButton::mousePressEvent(QMouseEvent* event)
{
    // A split button does not open its popup from here and so does not start menu-bar mode.
    if (m_split) {
        const QPoint pos = event->globalPos();
        if (globalRect(ui->horizontalWidget).contains(pos))
            return; // the check box handles its own clicks
        if (globalRect(ui->label_Title).contains(pos) && isEnabled() && ui->label_Title->isEnabled())
            emit labelClicked(true);
        return;
    }
    if (!m_popup) {
        // Sent on the press itself, whichever mouse button it was; the release plays no part.
        emit clicked(event);
        return;
    }
    // The watcher's filter has already zeroed the open count for this same press, so
    // onButtonPressed brings it to 1.
    if (showPopup())
        CMenuToolButtonWatcher::instance()->onButtonPressed(this);
}

void CMenuToolButton::enterHover()
{
    if (!isEnabled())
        return;
    ostrivane::Style_AddClass(ui->widget_Content, kHover);
    updateSplitHover();
}

void CMenuToolButton::leaveHover()
{
    // Unlike enterHover this does not ask whether the button is enabled, so one disabled under the
    // cursor still loses its hover look.
    ostrivane::Style_RemoveClass(ui->widget_Content, kHover);
    if (m_split) {
        ostrivane::Style_RemoveClass(ui->horizontalWidget, kHover);
        ostrivane::Style_RemoveClass(ui->label_Title, kHover);
    }
}

void CMenuToolButton::updateSplitHover()
{
    if (!isEnabled() || !m_split)
        return;
    const QPoint cursor = QCursor::pos();
    // The upper part follows whichever of check box and icon is in use; if that one is disabled,
    // the area gets no hover look.
    QWidget* upper = ui->checkBox->isVisible() ? static_cast<QWidget*>(ui->checkBox) : ui->label_Icon;
    ostrivane::Style_SetClassFlag(ui->horizontalWidget, kHover,
                                  globalRect(ui->horizontalWidget).contains(cursor) && upper->isEnabled());
    ostrivane::Style_SetClassFlag(ui->label_Title, kHover,
                                  globalRect(ui->label_Title).contains(cursor) && ui->label_Title->isEnabled());
}

void CMenuToolButton::initStyle(QWidget* button)
{
    Q_UNUSED(button)
}

// ---- Watcher ---------------------------------------------------------------------------------

CMenuToolButtonWatcher::CMenuToolButtonWatcher()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CMenuToolButtonWatcher* CMenuToolButtonWatcher::instance()
{
    static CMenuToolButtonWatcher watcher;
    return &watcher;
}

void CMenuToolButtonWatcher::watch(CMenuToolButton* button)
{
    if (!button || m_buttons.contains(button))
        return;
    m_buttons.append(button);
    if (!m_timer) {
        // Parented to the watcher, not to a button: deleting a button must not stop the poll.
        m_timer = new QTimer(this);
        m_timer->setInterval(50);
        connect(m_timer, &QTimer::timeout, this, &CMenuToolButtonWatcher::OnTimer);
    }
    // A button registering from its constructor is not visible yet; its Show event starts the poll
    // through eventFilter.
    if (button->isVisible() && !m_timer->isActive())
        m_timer->start();
}

bool CMenuToolButtonWatcher::isPolling() const
{
    return m_timer && m_timer->isActive();
}

bool CMenuToolButtonWatcher::anyButtonShown() const
{
    for (const QPointer<CMenuToolButton>& b : m_buttons) {
        if (b && b->isVisible())
            return true;
    }
    return false;
}

void CMenuToolButtonWatcher::onButtonPressed(CMenuToolButton* button)
{
    // Closes the popup of another button before this one takes its place, so that one open button
    // is tracked at a time.
    if (m_openButton && m_openButton != button)
        m_openButton->hidePopup();
    m_openButton = button;
    ++m_openCount;
}

CMenuToolButton* CMenuToolButtonWatcher::buttonAt(const QPoint& globalPos) const
{
    // The painted menus are part of the main window; where the platform lets a shown tool window
    // take activation anyway, the main window still counts as active while one is in front.
    QWidget* mainWindow = ostrivane::App_MainWindowWidget();
    QWidget* active = QApplication::activeWindow();
    if (!mainWindow || !active || (active != mainWindow && !qobject_cast<CPopupMenuUx*>(active)))
        return nullptr;
    for (const QPointer<CMenuToolButton>& b : m_buttons) {
        if (b && b->isVisible() && globalRect(b).contains(globalPos))
            return b;
    }
    return nullptr;
}

bool CMenuToolButtonWatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press on any widget ends menu-bar mode. If it lands on a button with a popup, that
        // button's own handler runs afterwards and starts the mode again.
        m_openCount = 0;
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            m_openCount = 0;
        break;
    case QEvent::Show:
        // The poll runs only while some registered button is shown.
        if (m_timer && !m_timer->isActive() && watched->isWidgetType()) {
            for (const QPointer<CMenuToolButton>& b : m_buttons) {
                if (b.data() == watched) {
                    m_timer->start();
                    break;
                }
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CMenuToolButtonWatcher::OnTimer()
{
    // Destroyed buttons leave null entries, which all compare equal to an empty guarded pointer
    // and go in one call.
    m_buttons.removeAll(QPointer<CMenuToolButton>());

    CMenuToolButton* b = buttonAt(QCursor::pos());
    CMenuToolButton* prev = m_hoverButton;
    // Nothing changes while the cursor stays on one button, except that a split button must follow
    // moves between its two parts.
    if (b == prev) {
        if (prev && prev->isSplitMenu())
            prev->updateSplitHover();
    } else {
        if (prev)
            prev->leaveHover();
        m_hoverButton = b;
        // With the cursor on no button an open popup is left alone, so the user can move into it.
        if (b) {
            // Choosing an item in a painted popup ends menu-bar mode, so merely passing over the
            // next button does not open its popup.
            if (CPopupMenuUx::lastResult() == CPopupMenuUx::ResultClicked)
                m_openCount = 0;
            b->enterHover();
            const bool switchTo = m_openCount > 0 && b->hasMenu() && b->isEnabled() && b != m_openButton;
            bool keepOpen = false;
            // Coming back onto the button whose popup is open (the cursor left it for a moment,
            // or activation passed to the popup window) keeps that popup.
            if (m_openButton && b != m_openButton) {
                // The popup stays open while the cursor rests on a disabled button.
                if (!switchTo && !b->isEnabled() && m_openButton->isPopupVisible()) {
                    keepOpen = true;
                } else {
                    // An enabled button without a menu closes the popup too, but the open count
                    // stays. With A open at count 1, moving to such a button hides A, and moving
                    // on to D, which has a menu, opens D and makes the count 2.
                    m_openButton->hidePopup();
                    m_openButton = nullptr;
                }
            }
            if (!keepOpen && switchTo && b->showPopup()) {
                ++m_openCount;
                m_openButton = b;
            }
        }
    }
    // Checked last, so the tick that finds no button shown still clears the old hover look before
    // the poll stops.
    if (m_timer && !anyButtonShown())
        m_timer->stop();
}
