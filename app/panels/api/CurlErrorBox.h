#pragma once

class QWidget;
class QString;

// The message for a failed libcurl transfer: a message box with an empty title, the text of the
// code and an OK button; nothing for a transfer the user stopped (code 42).
void curl_show_error(QWidget* parent, int code);

// The text curl_show_error shows for a code (empty for 42).
QString curl_error_message(int code);
