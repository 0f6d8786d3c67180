#pragma once

#include "BoxRequest.h"
#include "CDialog.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class CMessageBox;
}

// The program's message box: a text with up to four buttons, callable from any thread.
//
//     if (CMessageBox::show(this, tr("Delete the pen?"), CMessageBox::titleAsk(),
//                           CMessageBox::Yes | CMessageBox::No) == CMessageBox::Yes) ...
//
// show() returns the code of the pressed button, or 0 when the box was closed without one (Escape,
// the close button); callers treat 0 like No or Cancel. Off the GUI thread the call blocks until the
// user has answered on the GUI thread, which must be running an event loop.
class CMessageBox : public CDialog {
    Q_OBJECT
public:
    // Button codes; a mask of them says which buttons a box shows.
    enum Button { Yes = 1, No = 2, Cancel = 4, Ok = 8 };

    explicit CMessageBox(QWidget* parent = nullptr);
    CMessageBox(const QString& text, const QString& title, int buttons, QWidget* parent, int* clickedOut);
    ~CMessageBox() override;

    void setContent(const QString& text);
    QString content() const;
    void setButtons(int mask);
    int clickedCode() const { return m_clickedCode; }
    void retranslate() override;

    using QDialog::show;
    // Shows a box and returns the pressed button's code (0: closed without a button). `parent` is
    // not used: the box is a top-level window kept on top. Any thread.
    static int show(QWidget* parent, const QString& text, const QString& title, int buttons);
    // The one shared informational box (title "Tip", one Confirm button): a call while it shows
    // replaces its text and returns at once; otherwise it shows it again. Any thread; returns 0.
    // `onClosed`, when given, is called once the showing that took the text has closed, however it
    // closed (a button, Escape, the close button), whatever text it showed by then; on the GUI
    // thread, at once when the box has closed already.
    static int showShared(const QString& text, std::function<void()> onClosed = {});
    // True while any message box shows (the shared box at each of its showings). Marking triggers
    // are ignored while it is true.
    static bool isShowing();

    static QString titleAsk();
    static QString titleOperationFailed();
    static QString titleInvalid();
    static QString titleQuestion();
    static QString titleOperationSucceeded();
    static QString titleTip();
    static QString titleWarning();

signals:
    void signal_contentChanged(const QString& text);
    void signal_titelChanged(const QString& title);

public slots:
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_btn_yes_clicked();
    void on_btn_no_clicked();
    void on_btn_cancle_clicked();
    void on_btn_ok_clicked();
    void slot_contentChanged(const QString& text);
    void slot_titelChanged(const QString& title);

private:
    void finish(int code, bool accepted);
    bool press(int code);
    BoxRequest request();
    void releaseOpenCount();
    // Calls `f` when this showing closes, or now when the box does not show (GUI thread).
    void callWhenClosed(std::function<void()> f);
    void callClosers();

    std::unique_ptr<Ui::CMessageBox> ui;
    int m_clickedCode = 0;
    int* m_clickedOut = nullptr;
    bool m_counted = false; // in s_openBoxes: from its showing until it hides (GUI thread)
    std::vector<std::function<void()>> m_onClosed; // called when this showing closes (GUI thread)
    static std::atomic<int> s_openBoxes;
};
