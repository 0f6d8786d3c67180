#include "MarkStatusDlg.h"
#include "ui_MarkStatusDlg.h"

#include "core/context/AppContext.h"
#include "core/context/MesSignals.h"
#include "core/translations/Translate.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "mark/MarkControl.h"
#include "panels/peripherals/SerialScreen.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMovie>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcMarkStatus, "quorix.markstatus")

constexpr int kTickMs = 1000;
constexpr int kFixSizeDelayMs = 100;
constexpr double kMinShownTotalMs = 1000.0; // the display never promises less than one second

// Touch-screen events of this window.
constexpr int kScreenEventClose = 22;
constexpr int kScreenEventTime = 24;

std::shared_ptr<ZurClientProcess> deviceClient()
{
    return AppContext::deviceClient();
}

} // namespace

bool MarkStatusDlg::s_isOpen = false;
QElapsedTimer MarkStatusDlg::s_clock;

qint64 MarkStatusDlg::now() const
{
    return s_clock.elapsed();
}

MarkStatusDlg::MarkStatusDlg(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlagsNoClose(), QString())
    , ui(new Ui::MarkStatusDlg)
{
    ui->setupUi(this);
    initStyle();

    s_isOpen = true;

    if (MesSignals* relay = AppContext::relay())
        connect(relay, &MesSignals::signal_devMarkState, this, &MarkStatusDlg::slot_signal_devMarkState);
    connect(this, &MarkStatusDlg::signal_updateUI, this, &MarkStatusDlg::slot_updateUI);

    // The state line starts as the device's idle state.
    ui->label_tip->setText(Translate::markStateText(MarkStateReady));

    ui->label->hide();
    setEscapeEnabled(true);
    const int em = ostrivane::Style_OneEmSize();
    ui->gridLayout->setSpacing(em);
    ui->gridLayout->setContentsMargins(em, em, em, em);
    ui->gridLayout_2->setSpacing(em / 2);

    // Once laid out and shown the window keeps its size.
    QTimer::singleShot(kFixSizeDelayMs, this, [this] { setFixedSize(size()); });

    if (!s_clock.isValid())
        s_clock.start();
}

MarkStatusDlg::~MarkStatusDlg()
{
    delete m_tickTimer;
    m_tickTimer = nullptr;

    // Nobody could stop a material test any more once its window is gone.
    if (m_testWorkerRunning)
        requestStop(false);

    fpga_comm_set(kScreenEventClose, 0);
    QThread::msleep(10);
    QThread::msleep(10);
    fpga_comm_set(kScreenEventTime, 0);

    s_isOpen = false;

    ui->label->setMovie(nullptr);
    m_movie.reset();
    m_dev.reset();
    m_test.reset();
}

qint64 MarkStatusDlg::displaySeconds(qint64 ms)
{
    return static_cast<qint64>(static_cast<double>(ms) / 1000.0 + 0.99);
}

QString MarkStatusDlg::timeText(const QString& caption, qint64 ms)
{
    return QStringLiteral("%1: %2s").arg(caption).arg(displaySeconds(ms));
}

QString MarkStatusDlg::stopErrorText(SdkError result)
{
    return QStringLiteral("%1,res=0x%2").arg(tr("Stop mark error:")).arg(result, 8, 16, QLatin1Char('0'));
}

QString MarkStatusDlg::needCaption() const
{
    return m_preview ? tr("预览总时间") : tr("加工总时间");
}

QString MarkStatusDlg::elapsedCaption() const
{
    return m_preview ? tr("当前预览计时") : tr("当前加工时间");
}

QString MarkStatusDlg::remainingCaption() const
{
    return m_preview ? tr("剩余预览计时") : tr("剩余加工时间");
}

bool MarkStatusDlg::testRunning() const
{
    return m_test && m_testWorkerRunning;
}

void MarkStatusDlg::setTimeTexts(const QString& need, const QString& elapsed, const QString& remaining)
{
    ui->label_need->setText(need);
    ui->label_elapsed->setText(elapsed);
    ui->label_remaining->setText(remaining);
}

void MarkStatusDlg::setEstimate(const MarkStateData& state, int count)
{
    m_estimate = 0;
    m_partMs = static_cast<float>(state.simTime) / 1000.0f;
    QString need;
    QString elapsed;
    QString remaining;

    if (state.simTime != 0) {
        // A negative repeat count marks nothing.
        const uint64_t runs = static_cast<uint64_t>(std::max(count, 0));
        const float totalMs = static_cast<float>(runs * state.simTime) / 1000.0f;
        m_estimate = static_cast<qint64>(totalMs);
        m_shownTotal = std::max(kMinShownTotalMs, static_cast<double>(totalMs));
        const qint64 shown = static_cast<qint64>(m_shownTotal);
        need = timeText(needCaption(), shown);
        fpga_comm_set(kScreenEventTime, static_cast<float>(m_shownTotal));
        elapsed = timeText(elapsedCaption(), 0);
        remaining = timeText(remainingCaption(), shown);
    }

    setTimeTexts(need, elapsed, remaining);
    ui->label_need->setVisible(!need.isEmpty());
    ui->label_elapsed->setVisible(!elapsed.isEmpty());
    ui->label_remaining->setVisible(!remaining.isEmpty());

    if (m_estimate > 0) {
        delete m_tickTimer;
        m_tickTimer = new QTimer(this);
        m_tickTimer->setObjectName(QStringLiteral("tickTimer"));
        connect(m_tickTimer, &QTimer::timeout, this, &MarkStatusDlg::onTimeout);
        m_startTime = now();
        m_tickTimer->start(kTickMs);
    }
}

void MarkStatusDlg::onTimeout()
{
    // A preview goes round its part until it is stopped: its clock counts on from the preview's
    // start, past the part, while the remaining time rests at its one-second floor.
    const qint64 elapsed = now() - m_startTime;
    ui->label_elapsed->setText(timeText(elapsedCaption(), elapsed));
    const qint64 remaining = m_estimate - std::min(m_estimate, elapsed);
    ui->label_remaining->setText(timeText(remainingCaption(), std::max<qint64>(remaining, 1000)));
}

void MarkStatusDlg::startMaterialTestMark(std::shared_ptr<ZurDev> dev, std::shared_ptr<PreparedMaterialTest> test)
{
    m_dev = std::move(dev);
    m_test = std::move(test);

    const std::shared_ptr<ZurClientProcess> client = deviceClient();
    MarkStateData simulated;
    if (client && m_test && client->doSimulateMaterialTestMark(simulated, *m_test) == kErrSuccess)
        setEstimate(simulated, 1);

    // The worker keeps its own references, so the window may go while it runs.
    QThread* worker = QThread::create([client, dev = m_dev, test = m_test]() mutable {
        if (!client || !test)
            return;
        // What leaves a thread's function ends the program; a failed run is only logged.
        try {
            const SdkError result = client->doMaterialTestMark(dev, *test);
            qCDebug(lcMarkStatus, "material test returned 0x%x", unsigned(result));
        } catch (const std::exception& e) {
            qCWarning(lcMarkStatus, "material test failed: %s", e.what());
        } catch (...) {
            qCWarning(lcMarkStatus, "material test failed");
        }
    });
    worker->setObjectName(QStringLiteral("MaterialTestWorker"));
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Bound to the dialog: a worker that returns after the dialog has gone reaches nothing.
    connect(
        worker, &QThread::finished, this,
        [this] {
            m_testWorkerRunning = false;
            emit signal_updateUI(0);
        },
        Qt::QueuedConnection);
    m_testWorkerRunning = true;
    m_testCancelled = false;
    worker->start();
}

void MarkStatusDlg::showFocusIndication(int focus)
{
    m_focusMode = focus != 0;
    ui->label_tip->setText(tr("In Focus Indication..."));
}

void MarkStatusDlg::showPressSwitchHint()
{
    ui->label_tip->setText(tr("请按下开关执行打标"));
}

void MarkStatusDlg::startLoadingAnimation()
{
    ui->label->show();
    std::unique_ptr<QMovie> movie(new QMovie(ostrivane::Theme_ImagePath(QStringLiteral("markLoading.gif"))));
    ui->label->setScaledContents(true);
    ui->label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ui->label->setMovie(movie.get());
    movie->start();
    m_movie = std::move(movie); // the label no longer shows the earlier one
}

void MarkStatusDlg::slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString str)
{
    Q_UNUSED(devPar)
    Q_UNUSED(preState)

    const bool runOver = curState == MarkStateReady || curState == MarkStatePrepareExit;

    // After Stop a material test must not go on with its next cell group: a run that begins
    // before the worker has seen the stop is stopped as well.
    if (m_testCancelled && testRunning()
        && (curState == MarkStatePrepareMark || curState == MarkStateMarking || curState == MarkStatePreview))
        requestStop(false);

    if (!str.isEmpty()) {
        // The device's own words replace the state line; a run that ends with a message is over
        // all the same.
        ui->label_tip->setText(str);
        if (curState == MarkStateMarking)
            startLoadingAnimation();
        if (runOver && !m_test)
            accept();
        return;
    }

    switch (curState) {
    case MarkStateReady:
    case MarkStatePrepareExit:
        ui->label_tip->setText(Translate::markStateText(curState));
        // A material test is several runs; only its worker's return ends it.
        if (!m_test)
            accept();
        break;
    case MarkStateInvalid:
    case MarkStatePrepareMark:
    case MarkStateWaitMark:
    case MarkStatePause:
        ui->label_tip->setText(Translate::markStateText(curState));
        break;
    case MarkStateMarking:
        ui->label_tip->setText(Translate::markStateText(curState));
        startLoadingAnimation();
        break;
    case MarkStatePreview: {
        const QString line = m_focusMode ? tr("In Focus Indication...") : Translate::markStateText(curState);
        m_preview = true;
        setWindowTitle(tr("预览窗口"));
        // The preview repeats one part, whatever the repeat count of a marking run: its times are
        // those of one part, counted from now, when the device starts it.
        if (m_estimate > 0) {
            m_estimate = std::max<qint64>(static_cast<qint64>(m_partMs), 1);
            m_shownTotal = std::max(kMinShownTotalMs, static_cast<double>(m_partMs));
            m_startTime = now();
        }
        const qint64 shown = static_cast<qint64>(m_shownTotal);
        setTimeTexts(timeText(needCaption(), shown), timeText(elapsedCaption(), 0),
                     timeText(remainingCaption(), shown));
        ui->label_tip->setText(line);
        break;
    }
    default:
        ui->label_tip->clear();
        break;
    }
}

void MarkStatusDlg::slot_updateUI(int type)
{
    Q_UNUSED(type)
    accept();
}

bool MarkStatusDlg::requestStop(bool reportFailure)
{
    const std::shared_ptr<ZurClientProcess> client = deviceClient();
    const SdkError result = client ? client->stopMark(std::shared_ptr<ZurDev>()) : kErrNotInitialized;
    if (result == kErrSuccess)
        return true;
    qCWarning(lcMarkStatus, "stop request refused: 0x%08x", unsigned(result));
    if (reportFailure)
        CMessageBox::show(this, stopErrorText(result), CMessageBox::titleTip(), CMessageBox::Ok);
    return false;
}

void MarkStatusDlg::on_btn_stop_clicked()
{
    if (m_focusMode) {
        accept();
        return;
    }

    if (testRunning()) {
        // The worker's return closes the window; until then Stop may be pressed again.
        m_testCancelled = true;
        if (requestStop(true))
            fpga_comm_set(kScreenEventTime, 0);
        return;
    }

    if (const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev()) {
        const std::shared_ptr<MarkControl> ctrl = dev->getMarkCtrl();
        if (ctrl && ctrl->getCtrlState() == 1) { // idle: there is nothing to stop
            accept();
            return;
        }
    }

    // A refused stop keeps the window, and its Stop, whatever the edition says: the laser may
    // still be running.
    if (!requestStop(true))
        return;

    if (ostrivane::OEMCfg_GetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 0) == 0) {
        // The device's state 0 or 1 closes the window.
        fpga_comm_set(kScreenEventTime, 0);
        return;
    }
    accept();
}

void MarkStatusDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        on_btn_stop_clicked();
        return;
    }
    CDialog::keyPressEvent(e);
}
