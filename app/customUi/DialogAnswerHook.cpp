#include "draw/dialog/DialogAnswerHook.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

DialogAnswerHook::Hook& installedHook()
{
    static DialogAnswerHook::Hook hook;
    return hook;
}

} // namespace

void DialogAnswerHook::setForTests(Hook hook)
{
    installedHook() = std::move(hook);
}

bool DialogAnswerHook::isSet()
{
    return static_cast<bool>(installedHook());
}

void DialogAnswerHook::arm(QDialog* dialog, std::function<void(int)> press)
{
    if (!dialog || !installedHook())
        return;
    QPointer<QDialog> guard(dialog);
    // A zero timer fires inside the dialog's own modal loop, when it shows as for a user.
    QTimer::singleShot(0, dialog, [guard, press = std::move(press)]() {
        if (!guard || !guard->isVisible())
            return;
        const Hook hook = installedHook();
        if (!hook)
            return;
        const int answer = hook(guard.data());
        if (guard && guard->isVisible())
            press(answer);
    });
}
