#pragma once

#include <QString>

class QDialog;

// What a box or dialog shows at the moment it is answered by the test answer hook
// (DialogAnswerHook).
struct BoxRequest {
    enum Kind { Message, Input, Wait, Dialog };

    Kind kind = Message;
    QDialog* box = nullptr; // the real box or dialog, shown and modal on the GUI thread; a hook may type into it
    QString title;
    QString text; // the message, the input prompt or the wait message
    int buttons = 0; // buttons shown: message 1 yes, 2 no, 4 cancel, 8 confirm; input 1 cancel, 2 confirm
    QString input; // input dialog: the line's current text
    QString inputMask;
    bool password = false;
    bool shared = false; // the shared informational box of CMessageBox::showShared
};
