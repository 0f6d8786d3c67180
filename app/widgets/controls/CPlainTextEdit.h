#pragma once

#include <QPlainTextEdit>

#include <string>

// A plain-text editor that also speaks C strings (UTF-8 and wide), for code that passes texts on to the
// bar-code and 2-D code libraries. A returned pointer stays valid until the next call of the same
// accessor or the edit's destruction.
class CPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CPlainTextEdit(QWidget* parent = nullptr);

    void setUtf8Text(const char* text, int length = -1);
    void setWideText(const wchar_t* text, int length = -1);
    const char* utf8Text();
    const wchar_t* wideText();

private:
    std::string m_utf8Buffer;
    std::wstring m_wideBuffer;
};
