/*
 * Converts between the edit's QString text and C strings, keeping each converted result in a
 * member so that the returned pointer outlives the call.
 */
#include "CLineEdit.h"

CLineEdit::CLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void CLineEdit::setUtf8Text(const char* text, int length)
{
    setText(QString::fromUtf8(text, length));
}

void CLineEdit::setWideText(const wchar_t* text, int length)
{
    setText(QString::fromWCharArray(text, length));
}

const char* CLineEdit::utf8Text()
{
    m_utf8Buffer = text().toStdString();
    return m_utf8Buffer.c_str();
}

const wchar_t* CLineEdit::wideText()
{
    m_wideBuffer = text().toStdWString();
    return m_wideBuffer.c_str();
}
