/*
 * Shows a short message in one shared window and hides it when a timer runs out. showTip makes the
 * window on first use, sets text and seconds, then calls popup, which reads the seconds and starts
 * the count.
 */
#include "CTipMessageBox.h"
#include "ui_CTipMessageBox.h"

#include "core/utils/AppPaths.h"
#include "widgets/controls/WidgetUtils.h"

#include <QPointer>

namespace {

// The main window owns the shared tip when there is one; the weak pointer notices when it goes.
QPointer<CTipMessageBox>& sharedTipPointer()
{
    static QPointer<CTipMessageBox> tip;
    return tip;
}

} // namespace

CTipMessageBox::CTipMessageBox(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::CTipMessageBox)
{
    ui->setupUi(this);
    initStyle();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setText(QString());
    m_timer.setObjectName(QStringLiteral("tipCount"));
    connect(&m_timer, &QTimer::timeout, this, &CTipMessageBox::onCountEnded);
}

CTipMessageBox::~CTipMessageBox()
{
    delete ui;
}

void CTipMessageBox::setText(const QString& text)
{
    ui->label_tip->setText(text);
}

void CTipMessageBox::setSeconds(int seconds)
{
    m_seconds = seconds;
}

void CTipMessageBox::popup()
{
    m_showing = true;
    if (isHidden())
        show();
    // Starting a running timer restarts it, so a repeated call gets the full time: 2 seconds give
    // 2 * 1000 = 2000 ms.
    m_timer.start(m_seconds * 1000);
}

void CTipMessageBox::onCountEnded()
{
    // A QTimer repeats by default, so it has to be stopped after its first timeout.
    m_timer.stop();
    m_showing = false;
    hide();
}

int CTipMessageBox::showTip(const QString& text, int seconds)
{
    QPointer<CTipMessageBox>& tip = sharedTipPointer();
    // The pointer is null on first use and again after the main window has deleted its child.
    if (!tip)
        tip = new CTipMessageBox(ostrivane::App_MainWindowWidget());
    tip->setText(text);
    tip->setSeconds(seconds);
    tip->popup();
    return 0;
}

CTipMessageBox* CTipMessageBox::sharedTip()
{
    return sharedTipPointer().data();
}
