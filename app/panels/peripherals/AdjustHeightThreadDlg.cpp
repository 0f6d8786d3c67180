/*
 * Moves the focus axis on a worker thread while a modal window holds the user off. The window's
 * exec starts the thread and a one-second timer, then runs the modal loop. The thread waits for an
 * idle controller, sends the move, sleeps until the axis has settled and reports each stage
 * through finishEvent. The last event accepts the window, after which exec joins and deletes the
 * thread. A window object needs setMovePulses before exec, as a count of 0 ends at once.
 */
#include "AdjustHeightThreadDlg.h"
#include "ui_AdjustHeightThreadDlg.h"

#include "HeightModule.h"
#include "PeripheralTiming.h"
#include "core/context/AppContext.h"
#include "core/utils/IniFiles.h"
#include "mark/MarkControl.h"
#include "param/DeviceRecords.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcAdjustHeight, "quorix.height")

bool focusDialogActive = false;

namespace {

constexpr int kReadIntervalMs = 1000;
constexpr unsigned long kIdlePollMs = 5;

} // namespace

// ---- AdjustHeightThread ---------------------------------------------------------------------------

AdjustHeightThread::AdjustHeightThread(int pulses)
    : QThread(nullptr)
    , m_pulses(pulses)
{
}

void AdjustHeightThread::run()
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    ExtAxisPar axis = ZurParamMgr::instance()->copyZurParam(0).extMarkerPar.axisZParExt;
    axis.mvMode = 0; // as every axis move of the program
    // Emitted on the worker thread while the window lives on the GUI thread, so Qt queues the
    // event and the slot may touch widgets.
    emit finishEvent(MoveStarting);
    // A busy controller, a missing client or a failed move only skips the move or goes to the log.
    // The events below follow in each case, because the window waits for Settled; an accepted
    // window is therefore no proof that the axis moved.
    if (!waitUntilIdle(dev)) {
        qCWarning(lcAdjustHeight, "focus move of %d pulses not sent: the controller stayed busy", m_pulses);
    } else if (const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient()) {
        const SdkError r = client->doMoveAxisPulse(dev, axis, m_pulses, true);
        qCDebug(lcAdjustHeight, "focus move of %d pulses: 0x%X", m_pulses, unsigned(r));
    }
    emit finishEvent(MoveReturned);
    msleep(static_cast<unsigned long>(peripheralTiming().focusSettleMs));
    emit finishEvent(Settled);
}

bool AdjustHeightThread::waitUntilIdle(const std::shared_ptr<ZurDev>& dev)
{
    const std::shared_ptr<MarkControl> control = ZurDev::getMarkCtrl(dev);
    if (!control)
        return true; // the move reports what is missing
    const int limitMs = peripheralTiming().idleWaitMs;
    QElapsedTimer waited;
    waited.start();
    while (control->stateFlag()) {
        // The flag is tested before the limit, so a controller that is already idle costs no wait,
        // and one that becomes idle during the last sleep still counts as idle.
        if (isInterruptionRequested() || waited.elapsed() >= limitMs)
            return false;
        msleep(kIdlePollMs);
    }
    return true;
}

// ---- AdjustHeightThreadDlg ------------------------------------------------------------------------

void setUpFocusMoveForm(QDialog* dialog, Ui::AdjustHeightThreadDlg* ui)
{
    ui->setupUi(dialog);
    // Done before the dialog is shown, since setWindowFlags hides a visible widget.
    dialog->setWindowFlags(dialog->windowFlags()
                           & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint | Qt::WindowSystemMenuHint));
    if (ostrivane::AppCfg_GetInt(QStringLiteral("UI"), QStringLiteral("DebugMode"), 0) == 0) {
        ui->lineEdit_AdjustHeightModuleValue->setRange(-1000, 1000, 2);
        ui->lineEdit_AdjustHeightModuleValue->setReadOnly(true);
        ui->lineEdit_AdjustHeightModuleValue->setPostfix(QStringLiteral("mm"));
        ui->widget_RealtimeValue->hide();
    }
}

AdjustHeightThreadDlg::AdjustHeightThreadDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::AdjustHeightThreadDlg)
{
    setUpFocusMoveForm(this, ui);
    focusDialogActive = true;
}

AdjustHeightThreadDlg::~AdjustHeightThreadDlg()
{
    delete ui;
}

void AdjustHeightThreadDlg::setMovePulses(int pulses)
{
    m_pulses = pulses;
}

int AdjustHeightThreadDlg::exec()
{
    if (m_pulses == 0)
        return 1;
    // The timer ticks inside the modal loop of QDialog::exec, on the GUI thread.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &AdjustHeightThreadDlg::OnTimer);
    m_timer->start(kReadIntervalMs);
    m_thread = new AdjustHeightThread(m_pulses);
    connect(m_thread, &AdjustHeightThread::finishEvent, this, &AdjustHeightThreadDlg::onFinishEvent);
    m_thread->start();
    const int result = QDialog::exec();
    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
    // Settled is emitted from inside run, so the thread may still be finishing when the loop ends,
    // and destroying a running QThread aborts the program. After closeDialog this wait can last
    // for the rest of the move and the settling time.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    return result;
}

void AdjustHeightThreadDlg::closeDialog()
{
    focusDialogActive = false;
    // The flag is up only during this close call, so a later close request from the user is
    // ignored again.
    m_closing = true;
    close();
    m_closing = false;
}

void AdjustHeightThreadDlg::onFinishEvent(int event)
{
    if (event == AdjustHeightThread::Settled) {
        accept();
        return;
    }
    readHeight();
}

void AdjustHeightThreadDlg::OnTimer()
{
    readHeight();
}

void AdjustHeightThreadDlg::readHeight()
{
    // Skips the sensor exchange when its value is not shown; the exchange blocks the GUI thread
    // for at least the request pause.
    if (ui->widget_RealtimeValue->isHidden())
        return;
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    float mm = 0.0f;
    if (getModuleValueHeigh(dev.get(), mm) == kHeightOk)
        ui->lineEdit_AdjustHeightModuleValue->setValue(double(mm));
}

void AdjustHeightThreadDlg::keyPressEvent(QKeyEvent* event)
{
    // QDialog answers Escape with reject, which would end the modal loop while the axis is still
    // moving.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AdjustHeightThreadDlg::closeEvent(QCloseEvent* event)
{
    if (m_closing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
