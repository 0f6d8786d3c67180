#pragma once

#include <functional>

class QDialog;

// Test seam of the editing dialogs that a command opens and drops (fill, arrays, dashed line,
// contour, pen selection, text change). While a hook is installed, each of them, once its modal
// loop runs, hands itself to the hook; the hook may set the dialog's controls (found by object
// name, as a user would) and returns 1 to press the dialog's confirm button or 0 to press its
// cancel button. Without a hook nothing changes. Install and remove the hook (an empty function)
// on the GUI thread while no such dialog is open.
class DialogAnswerHook {
public:
    using Hook = std::function<int(QDialog*)>;

    static void setForTests(Hook hook);
    static bool isSet();

    // For the dialogs' exec(), before the modal loop starts: when a hook is installed it answers
    // `dialog` once the loop runs, by calling press with its answer (unless the dialog was closed
    // meanwhile).
    static void arm(QDialog* dialog, std::function<void(int)> press);
};
