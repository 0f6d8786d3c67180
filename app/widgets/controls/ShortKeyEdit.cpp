/*
 * Keeps a key sequence and shows it as portable text, such as "Ctrl+S".
 */
#include "ShortKeyEdit.h"

#include <QKeyEvent>

ShortKeyEdit::ShortKeyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("EnterKey..."));
}

void ShortKeyEdit::setKeySequence(const QKeySequence& sequence)
{
    m_sequence = sequence;
    setText(m_sequence.toString(QKeySequence::PortableText));
}

void ShortKeyEdit::setKey(int key, int modifiers)
{
    setKeySequence(QKeySequence(key + modifiers));
}

void ShortKeyEdit::getKey(int* key, int* modifiers) const
{
    // Only the first combination of a sequence is read. Ctrl+S is 0x04000053: key 0x53, modifiers
    // 0x04000000.
    const int combined = m_sequence.isEmpty() ? 0 : m_sequence[0];
    if (key)
        *key = combined & ~int(Qt::KeyboardModifierMask);
    if (modifiers)
        *modifiers = combined & int(Qt::KeyboardModifierMask);
}

void ShortKeyEdit::keyPressEvent(QKeyEvent* event)
{
    // QLineEdit's handler is not called, so keys neither insert nor edit text.
    setKeySequence(QKeySequence(event->key() | int(event->modifiers())));
    event->accept();
}
