/*
 * Closes the splash when two conditions meet, in either order: the worker is done, held in
 * m_ready, and the minimum time is over, shown by m_minimumMs at 0. Whichever of worker and timer
 * comes second calls finish(). Texts and the closing travel through queued signals, so labels and
 * dialog are touched on the dialog's own thread.
 */
#include "SplashScreenDlg.h"
#include "ui_SplashScreenDlg.h"

#include "WorkerBase.h"
#include "core/utils/Display.h"

#include <QPixmap>
#include <QTimer>

SplashScreenDlg::SplashScreenDlg(QWidget* parent)
    : DelegateDlg(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , ui(new Ui::SplashScreenDlg)
{
    m_minimumMs = 1000;
    // With no worker set there is nothing to wait for, so the timer alone closes the splash.
    m_ready = true;
    ui->setupUi(this);
    initStyle();
    ui->label_text->setStyleSheet(QStringLiteral("background-color:transparent; color:white;"));
    ui->label_text->setText(QString());
    // Replaces the window flags handed to the base constructor.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    connect(this, &SplashScreenDlg::setSplashScreenText, this, &SplashScreenDlg::onSlot_setText, Qt::QueuedConnection);
    connect(this, &SplashScreenDlg::finishWork, this, &SplashScreenDlg::onSlot_signal_exit, Qt::QueuedConnection);
    // A named child, so that a test can tell the closing by the first second from the worker's.
    m_minimumTimer = new QTimer(this);
    m_minimumTimer->setObjectName(QStringLiteral("minimumTimer"));
    m_minimumTimer->setSingleShot(true);
    connect(m_minimumTimer, &QTimer::timeout, this, &SplashScreenDlg::onSlot_timer_timeout);
    m_minimumTimer->start(m_minimumMs);
}

SplashScreenDlg::~SplashScreenDlg()
{
    delete ui;
}

void SplashScreenDlg::setImage(const QString& path)
{
    ui->label_image->setPixmap(QPixmap(path));
    setFixedSize(ostrivane::Display_PointsToPixels(800), ostrivane::Display_PointsToPixels(600));
}

void SplashScreenDlg::setText(const QString& text)
{
    emit setSplashScreenText(text);
}

int SplashScreenDlg::setMinimumSeconds(int seconds)
{
    m_minimumMs = seconds * 1000;
    return m_minimumMs;
}

void SplashScreenDlg::setWorker(WorkerBase* worker)
{
    if (worker) {
        DelegateDlg::setWorker(worker);
        m_ready = false;
    } else {
        m_ready = true;
    }
}

int SplashScreenDlg::exec()
{
    const int result = DelegateDlg::exec();
    // The worker reports its end from inside its thread; the owner may destroy it once we return.
    if (worker())
        worker()->wait();
    return result;
}

// A worker done after 300 ms only sets m_ready, and the timer closes at 1000 ms; one done after
// 2500 ms finds 0 here and closes at once.
void SplashScreenDlg::onSlot_worker_finished()
{
    if (m_minimumMs <= 0)
        finish();
    else
        m_ready = true;
}

void SplashScreenDlg::onSlot_timer_timeout()
{
    if (m_ready)
        finish();
    m_minimumMs = 0;
}

void SplashScreenDlg::finish()
{
    // Disconnected before the exit is queued, so a later setText() reaches no label.
    disconnect(this, &SplashScreenDlg::setSplashScreenText, this, &SplashScreenDlg::onSlot_setText);
    emit finishWork();
}

void SplashScreenDlg::onSlot_setText(const QString& text)
{
    ui->label_text->setText(text);
}

void SplashScreenDlg::onSlot_signal_exit()
{
    accept();
}

void SplashScreenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}
