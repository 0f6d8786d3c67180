/*
 * Turns clicks and mouse events on a hand-made title bar into requests to a container object,
 * which carries out the minimise, maximise, restore, close and move. The constructor only sets up
 * the form; a timer later runs takeWindow, which fetches the main window and starts watching its
 * state. Until then, or when there is no main window, the code works with window() instead. One
 * event filter serves both the bar itself and the main window.
 */
#include "AppTitleWidget.h"
#include "ui_AppTitleWidget.h"

#include "MainWindowClientArea.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"

#include <QMouseEvent>
#include <QTimer>

bool titleActionInProgress = false;

namespace {

// Raises titleActionInProgress for the duration of one title-bar action.
class TitleAction {
public:
    // The flag is a plain bool, not a counter, so actions must not nest: the end of an inner one
    // would also end the outer one.
    TitleAction() { titleActionInProgress = true; }
    ~TitleAction() { titleActionInProgress = false; }
    TitleAction(const TitleAction&) = delete;
    TitleAction& operator=(const TitleAction&) = delete;
};

} // namespace

AppTitleWidget::AppTitleWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::AppTitleWidget>())
{
    ui->setupUi(this);
    installEventFilter(this);
    ui->lblTitle->setText(ostrivane::App_Title());
    // The timer is bound to this widget, so it is dropped if the bar is destroyed within the 100
    // ms.
    QTimer::singleShot(100, this, &AppTitleWidget::takeWindow);
}

AppTitleWidget::~AppTitleWidget() = default;

void AppTitleWidget::takeWindow()
{
    m_window = ostrivane::App_MainWindowWidget();
    const int half = ostrivane::Style_OneEmSize() / 2;
    ui->horizontalLayout->setSpacing(half);
    ui->horizontalLayoutButtons->setSpacing(half);
    ui->horizontalLayout->setContentsMargins(0, 0, half, 0);
    ui->horizontalLayoutButtons->setContentsMargins(0, 0, 0, 0);
    // The middle button follows the window's state however it changes (button, double click,
    // the window manager, the start maximised).
    if (m_window)
        m_window->installEventFilter(this);
    updateMaxButton();
}

void AppTitleWidget::updateMaxButton()
{
    QWidget* w = m_window ? m_window : window();
    // A maximised window offers to restore, any other to maximise.
    const bool maximized = w->isMaximized();
    ostrivane::Style_SetClass(ui->btnWinMax, maximized ? QStringLiteral("wbtn_normal") : QStringLiteral("wbtn_max"));
    ui->btnWinMax->setToolTip(maximized ? tr("还原") : tr("最大化"));
}

void AppTitleWidget::on_btnWinMin_clicked()
{
    TitleAction action;
    if (m_container)
        m_container->titleButton(0);
}

void AppTitleWidget::on_btnWinMax_clicked()
{
    TitleAction action;
    QWidget* w = m_window ? m_window : window();
    // The codes passed to titleButton are 0 minimise, 1 maximise, 2 restore and 3 close.
    if (m_container)
        m_container->titleButton(w->isMaximized() ? 2 : 1);
    updateMaxButton();
}

void AppTitleWidget::on_btnWinClose_clicked()
{
    TitleAction action;
    if (m_container)
        m_container->titleButton(3);
}

bool AppTitleWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange)
        updateMaxButton();
    if (watched == this) {
        QWidget* w = m_window ? m_window : window();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            m_dragging = true;
            // The offset keeps the grabbed point under the cursor. A press at (500,110) on a frame
            // at (400,100) stores (100,10); moving to (520,130) then asks for (420,120).
            m_dragOffset = e->globalPos() - w->frameGeometry().topLeft();
            break;
        }
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        case QEvent::MouseButtonDblClick:
            on_btnWinMax_clicked();
            break;
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (m_dragging && !w->isMaximized() && m_container)
                m_container->moveWindow(e->globalPos() - m_dragOffset);
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
