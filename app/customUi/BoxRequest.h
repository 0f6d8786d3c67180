#pragma once

#include <QString>

class QDialog;

// What a box shows at the moment it is answered by the test answer hook
// (CMessageBox::setAnswerHookForTests).
struct BoxRequest
{
    enum Kind { Message, Input, Wait };

    Kind kind = Message;
    QDialog* box = nullptr;   // the real box, shown and modal on the GUI thread; a hook may type into it
    QString title;
    QString text;             // the message, the input prompt or the wait message
    int buttons = 0;          // buttons shown: message 1 yes, 2 no, 4 cancel, 8 confirm; input 1 cancel, 2 confirm
    QString input;            // input dialog: the line's current text
    QString inputMask;
    bool password = false;
    bool shared = false;      // the shared informational box of CMessageBox::showShared
};
