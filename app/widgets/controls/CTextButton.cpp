/*
 * Keeps a list of value and text pairs and shows the text of the current one. A click looks up the
 * current value and moves to the entry after it, so cycling starts only once the current value
 * matches an entry.
 */
#include "CTextButton.h"

CTextButton::CTextButton(QWidget* parent)
    : CPushButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, &CTextButton::on_clicked);
}

void CTextButton::addItem(const QVariant& value, const QString& text)
{
    m_items.append({value, text});
}

void CTextButton::addUtf8Item(const QVariant& value, const char* text)
{
    addItem(value, QString::fromUtf8(text));
}

void CTextButton::addWideItem(const QVariant& value, const wchar_t* text)
{
    addItem(value, text ? QString::fromWCharArray(text) : QString());
}

void CTextButton::clear()
{
    m_items.clear();
    m_currentValue = QVariant();
}

void CTextButton::setCurrentValue(const QVariant& value)
{
    // The first match wins; an unknown value changes neither the value nor the text.
    for (const Entry& entry : qAsConst(m_items)) {
        if (entry.value == value) {
            m_currentValue = value;
            setText(entry.text);
            return;
        }
    }
}

void CTextButton::on_clicked()
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).value == m_currentValue) {
            // The modulo wraps round: with three entries, index 2 leads to (2 + 1) % 3 = 0.
            const Entry& next = m_items.at((i + 1) % m_items.size());
            m_currentValue = next.value;
            setText(next.text);
            return;
        }
    }
}
