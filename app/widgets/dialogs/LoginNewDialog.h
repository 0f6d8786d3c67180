#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class LoginNewDialog;
}

// The administrator login: the user choice holds the single entry "Administrator" and the password
// is checked against the salted hash that app.ini keeps ([Security] "LoginPassword"), never against
// a password held by the program. Accepted after the right password; a wrong one says so and the
// dialog stays open with the typed text. There is no count of failures and no lock-out.
class LoginNewDialog : public CDialog {
    Q_OBJECT

public:
    // Made on first use, without parent, and kept for the whole run.
    static LoginNewDialog* instance();
    ~LoginNewDialog() override;

    int exec() override;
    void retranslate() override;

private slots:
    void on_btn_login_clicked();
    void on_btn_cancel_clicked();
    void onNotifyLanguage();

protected:
    // Plain dialog keys: Escape rejects even when the dialog was not opened with exec().
    void keyPressEvent(QKeyEvent* event) override;

private:
    LoginNewDialog();

    std::unique_ptr<Ui::LoginNewDialog> ui;
    // The stored hash of the administrator password.
    QString m_passwordHash;
};
