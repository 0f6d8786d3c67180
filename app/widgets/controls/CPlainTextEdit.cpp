/*
 * Converts between C strings and the editor's text. The accessors keep each conversion in a member
 * buffer, because a pointer into a temporary would dangle on return; length -1 reads up to the
 * terminator.
 */
#include "CPlainTextEdit.h"

CPlainTextEdit::CPlainTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void CPlainTextEdit::setUtf8Text(const char* text, int length)
{
    setPlainText(QString::fromUtf8(text, length));
}

void CPlainTextEdit::setWideText(const wchar_t* text, int length)
{
    setPlainText(QString::fromWCharArray(text, length));
}

const char* CPlainTextEdit::utf8Text()
{
    m_utf8Buffer = toPlainText().toStdString();
    return m_utf8Buffer.c_str();
}

const wchar_t* CPlainTextEdit::wideText()
{
    m_wideBuffer = toPlainText().toStdWString();
    return m_wideBuffer.c_str();
}
