/*
 * Lets an installed function answer modal windows in place of a user. The arm functions wrap a
 * window's description and its button presses into callbacks, and a zero timer runs them once the
 * window's loop is turning. Message dialogs go through the box path, which goes through the same
 * timer step as plain dialogs. The hook is one shared object, read again when the timer fires.
 */
#include "DialogAnswerHook.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

DialogAnswerHook::Hook& installedHook()
{
    static DialogAnswerHook::Hook hook;
    return hook;
}

void pressEscape(QDialog* box)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &escape);
}

// Hands `window` to the hook once its modal loop runs and passes the answer on, unless the window
// has closed meanwhile.
void answerInLoop(QDialog* window, std::function<BoxRequest()> describe, std::function<void(int)> answer)
{
    // Without a hook at this point no timer is set, so a hook installed later does not reach a
    // window that is already open.
    if (!window || !installedHook())
        return;
    QPointer<QDialog> guard(window);
    // A zero timer fires inside the window's own modal loop, when it shows as for a user.
    QTimer::singleShot(0, window, [guard, describe = std::move(describe), answer = std::move(answer)] {
        if (!guard || !guard->isVisible())
            return;
        // Called through a copy, so that a hook that replaces itself does not destroy the function
        // being run.
        const DialogAnswerHook::Hook hook = installedHook();
        if (!hook)
            return;
        // The describe callbacks built here use a bare dialog pointer, so the guard check has to
        // come first.
        const int code = hook(describe());
        // The hook may have closed or deleted the window itself, so the guard is asked again.
        if (guard && guard->isVisible())
            answer(code);
    });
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
    answerInLoop(
        dialog,
        [dialog] {
            BoxRequest r;
            r.kind = BoxRequest::Dialog;
            r.box = dialog;
            r.title = dialog->windowTitle();
            return r;
        },
        std::move(press));
}

void DialogAnswerHook::armBox(QDialog* box, std::function<BoxRequest()> describe, std::function<bool(int)> press)
{
    answerInLoop(box, std::move(describe), [box, press = std::move(press)](int code) {
        if (code == 0) {
            pressEscape(box);
            return;
        }
        if (press(code))
            return;
        qWarning("%s: the answer hook pressed %d, which the box does not show", box->metaObject()->className(), code);
        pressEscape(box);
    });
}

void DialogAnswerHook::armMessage(QDialog* dialog, std::function<QString()> text,
                                  std::vector<std::pair<int, QAbstractButton*>> buttons)
{
    armBox(
        dialog,
        [dialog, text = std::move(text), buttons] {
            BoxRequest r;
            r.kind = BoxRequest::Message;
            r.box = dialog;
            r.title = dialog->windowTitle();
            r.text = text();
            // The codes are combined as bits: buttons with codes 1 and 4 give 5.
            for (const auto& [code, button] : buttons)
                r.buttons |= code;
            return r;
        },
        [buttons](int code) {
            for (const auto& [shown, button] : buttons) {
                if (shown == code) {
                    button->click();
                    return true;
                }
            }
            return false;
        });
}
