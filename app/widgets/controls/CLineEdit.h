#pragma once

#include <QLineEdit>

#include <string>

// A line edit that also speaks C strings (UTF-8 and wide). A returned pointer stays valid until the
// next call of the same accessor or the edit's destruction.
class CLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CLineEdit(QWidget* parent = nullptr);

    void setUtf8Text(const char* text, int length = -1);
    void setWideText(const wchar_t* text, int length = -1);
    const char* utf8Text();
    const wchar_t* wideText();

private:
    std::string m_utf8Buffer;
    std::wstring m_wideBuffer;
};
