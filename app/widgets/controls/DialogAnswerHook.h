#pragma once

#include "BoxRequest.h"

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QDialog;

// The one way a test answers the program's modal windows: message, input and wait boxes, the
// disclaimer, and the dialogs a command opens and drops (fill, arrays, settings, ...). While a hook
// is installed, each of them opens as usual and is then handed to the hook from inside its own
// modal loop on the GUI thread; the hook gets what it shows (request.kind tells which) and returns
// the code to press:
// - boxes (Message, Input, Wait): message box 1, 2, 4 or 8; input box 2 (confirm) or 1 (cancel);
//   0 presses Escape. A code whose button the box does not show is reported with a warning and
//   pressed as Escape. The wait box ends only with its worker: 0 presses Escape (swallowed while the
//   worker runs), any other code does nothing.
// - Dialog: 0 presses the dialog's cancel (or close) button, anything else its confirm button.
// The press goes through the real button, so the window ends exactly as under a user's click. A
// hook may also type into or click request.box itself; when the window has closed by the time the
// hook returns, the code is ignored. Install and remove the hook (an empty function) on the GUI
// thread while no such window is open. Without a hook nothing changes.
class DialogAnswerHook {
public:
    using Hook = std::function<int(const BoxRequest&)>;

    static void setForTests(Hook hook);
    static bool isSet();

    // For a dialog's exec(), before its modal loop starts: press(code) clicks its confirm button
    // for a non-zero code and its cancel button for 0.
    static void arm(QDialog* dialog, std::function<void(int)> press);
    // For a box's exec(): describe() tells what the box shows once the loop runs; press(code)
    // clicks the button of a non-zero code, false when the box shows no such button.
    static void armBox(QDialog* box, std::function<BoxRequest()> describe, std::function<bool(int)> press);
    // For a dialog of our own that answers like a message box: text() tells what it says, and each
    // message box code presses the button paired with it.
    static void armMessage(QDialog* dialog, std::function<QString()> text,
                           std::vector<std::pair<int, QAbstractButton*>> buttons);
};
