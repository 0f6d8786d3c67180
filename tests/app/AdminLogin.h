#pragma once

// The administrator login that the device configuration commands ask for, answered by the tests.

#include "shell/MainWindowKEV.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/dialogs/LoginNewDialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace kit {

// The password whose salted hash app.ini ships as the administrator's.
inline QString adminPassword()
{
    return QStringLiteral("vrelka592");
}

// When w is the login dialog: types `password` and presses its login button; false for any other
// window.
inline bool answerAdminLogin(QWidget* w, const QString& password = adminPassword())
{
    auto* login = qobject_cast<LoginNewDialog*>(w);
    if (!login)
        return false;
    login->findChild<QLineEdit*>(QStringLiteral("edit_password"))->setText(password);
    login->findChild<QPushButton*>(QStringLiteral("btn_login"))->click();
    return true;
}

// Logs the administrator in on the window, which then runs the gated commands for the rest of the
// run. It answers through a hook of its own and removes it: call it before installing the test's.
inline bool loginAdministrator(MainWindow* window)
{
    DialogAnswerHook::setForTests([](const BoxRequest& r) {
        answerAdminLogin(r.box);
        return 0;
    });
    const bool accepted = window->checkAdminLogin();
    DialogAnswerHook::setForTests(nullptr);
    return accepted;
}

} // namespace kit
