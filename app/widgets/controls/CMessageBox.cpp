#include "CMessageBox.h"
#include "ui_CMessageBox.h"

#include "DialogAnswerHook.h"
#include "UILauncher.h"
#include "UIMesLauncher.h"
#include "core/translations/Translate.h"
#include "core/utils/AppPaths.h"
#include "widgets/controls/WidgetUtils.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QTimer>

#include <utility>

std::atomic<int> CMessageBox::s_openBoxes {0};

namespace {

struct ButtonOfCode {
    int code;
    QPushButton* Ui::CMessageBox::*button;
};

const ButtonOfCode kButtons[] = {
    {CMessageBox::Yes, &Ui::CMessageBox::btn_yes},
    {CMessageBox::No, &Ui::CMessageBox::btn_no},
    {CMessageBox::Cancel, &Ui::CMessageBox::btn_cancle},
    {CMessageBox::Ok, &Ui::CMessageBox::btn_ok},
};

} // namespace

CMessageBox::CMessageBox(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::CMessageBox)
{
    ui->setupUi(this);
    initStyle();
    connect(this, &CMessageBox::signal_contentChanged, this, &CMessageBox::slot_contentChanged);
    connect(this, &CMessageBox::signal_titelChanged, this, &CMessageBox::slot_titelChanged);
}

CMessageBox::CMessageBox(const QString& text, const QString& title, int buttons, QWidget* parent, int* clickedOut)
    : CMessageBox(parent)
{
    setContent(text);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setButtons(buttons);
    m_clickedOut = clickedOut;
}

CMessageBox::~CMessageBox()
{
    releaseOpenCount();
    callClosers();
}

// A box counts while it shows, not while it lives: the shared box lives on between its showings.
// A window system's hide (the box minimized) leaves it open.
void CMessageBox::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && !m_counted) {
        m_counted = true;
        ++s_openBoxes;
    }
    CDialog::showEvent(event);
}

void CMessageBox::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        releaseOpenCount();
        callClosers();
    }
    CDialog::hideEvent(event);
}

void CMessageBox::callWhenClosed(std::function<void()> f)
{
    if (m_counted)
        m_onClosed.push_back(std::move(f));
    else
        f();
}

void CMessageBox::callClosers()
{
    // Taken first: a closer may show the box again and ask for a call at that showing's end.
    const std::vector<std::function<void()>> closers = std::exchange(m_onClosed, {});
    for (const std::function<void()>& f : closers)
        f();
}

void CMessageBox::releaseOpenCount()
{
    if (std::exchange(m_counted, false))
        --s_openBoxes;
}

bool CMessageBox::isShowing()
{
    return s_openBoxes.load() > 0;
}

void CMessageBox::setContent(const QString& text)
{
    ui->label_content->setText(text);
}

QString CMessageBox::content() const
{
    return ui->label_content->text();
}

void CMessageBox::setButtons(int mask)
{
    for (const ButtonOfCode& b : kButtons)
        (ui.get()->*b.button)->setVisible(mask & b.code);
}

void CMessageBox::retranslate()
{
    ui->retranslateUi(this);
}

void CMessageBox::finish(int code, bool accepted)
{
    m_clickedCode = code;
    if (m_clickedOut)
        *m_clickedOut = code;
    if (accepted)
        accept();
    else
        reject();
}

void CMessageBox::on_btn_yes_clicked()
{
    finish(Yes, true);
}

void CMessageBox::on_btn_no_clicked()
{
    finish(No, false);
}

void CMessageBox::on_btn_cancle_clicked()
{
    finish(Cancel, false);
}

void CMessageBox::on_btn_ok_clicked()
{
    finish(Ok, true);
}

void CMessageBox::slot_contentChanged(const QString& text)
{
    ui->retranslateUi(this); // empties title and text before the new text goes in
    setContent(text);
}

void CMessageBox::slot_titelChanged(const QString& title)
{
    setWindowTitle(title);
}

int CMessageBox::show(QWidget* parent, const QString& text, const QString& title, int buttons)
{
    Q_UNUSED(parent);
    int clicked = 0;
    UILauncher<CMessageBox, QString, QString, int, QWidget*, int*> launcher(text, title, buttons, nullptr, &clicked);
    launcher.exec();
    return clicked;
}

int CMessageBox::showShared(const QString& text, std::function<void()> onClosed)
{
    static UIMesLauncher<CMessageBox, QString, QString, int, QWidget*, int*> launcher(
        text, titleTip(), Ok, ostrivane::App_MainWindowWidget(), nullptr);

    const auto refill = [&text](CMessageBox* box) {
        emit box->signal_contentChanged(text); // queued to the box when called off the GUI thread
        emit box->signal_titelChanged(titleTip());
    };
    // The caller hears of the end of the showing its text went into: asked on the box's thread,
    // after the text (a showing that has ended by then calls at once).
    const auto tellWhenClosed = [&onClosed](CMessageBox* box) {
        if (!onClosed)
            return;
        if (!box) {
            onClosed();
        } else if (QThread::currentThread() == box->thread()) {
            box->callWhenClosed(std::move(onClosed));
        } else {
            QMetaObject::invokeMethod(
                box, [box, f = std::move(onClosed)]() mutable { box->callWhenClosed(std::move(f)); },
                Qt::QueuedConnection);
        }
    };
    CMessageBox* box = launcher.dialog();
    if (launcher.isDone()) {
        // Closed after an earlier showing: show the same box again with the new text.
        if (box)
            refill(box);
        launcher.exec();
        tellWhenClosed(launcher.dialog());
    } else if (box) {
        // Showing right now: it takes the new text.
        refill(box);
        tellWhenClosed(box);
    } else {
        // The first call builds the box with this text.
        launcher.exec();
        tellWhenClosed(launcher.dialog());
    }
    return 0;
}

QString CMessageBox::titleAsk()
{
    return Translate::textAsk();
}

QString CMessageBox::titleOperationFailed()
{
    return Translate::textOperationFailed();
}

QString CMessageBox::titleInvalid()
{
    return Translate::textInvalid();
}

QString CMessageBox::titleQuestion()
{
    return Translate::textQuestion();
}

QString CMessageBox::titleOperationSucceeded()
{
    return Translate::textOperationSucceeded();
}

QString CMessageBox::titleTip()
{
    return Translate::textTip();
}

QString CMessageBox::titleWarning()
{
    return Translate::textWarning();
}

int CMessageBox::exec()
{
    DialogAnswerHook::armBox(
        this, [this] { return request(); }, [this](int code) { return press(code); });
    return CDialog::exec();
}

BoxRequest CMessageBox::request()
{
    BoxRequest r;
    r.kind = BoxRequest::Message;
    r.box = this;
    r.title = windowTitle();
    r.text = content();
    for (const ButtonOfCode& b : kButtons) {
        if (!(ui.get()->*b.button)->isHidden())
            r.buttons |= b.code;
    }
    return r;
}

bool CMessageBox::press(int code)
{
    for (const ButtonOfCode& b : kButtons) {
        QPushButton* button = ui.get()->*b.button;
        if (b.code == code && !button->isHidden()) {
            button->click();
            return true;
        }
    }
    return false;
}
