/*
 * Stores each item's value as its user data and reports a selection change as that value. The
 * filling and selecting methods block signals for their own duration, so on_currentIndex_changed()
 * does not run while an owner loads the box.
 */
#include "CComboBox.h"

#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QWheelEvent>

CComboBox::CComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new QStyledItemDelegate(this));
    setFocusPolicy(Qt::NoFocus);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CComboBox::on_currentIndex_changed);
}

void CComboBox::on_currentIndex_changed(int index)
{
    Q_UNUSED(index)
    emit currentValue_changed(currentValue());
}

QVariant CComboBox::currentValue() const
{
    const int index = currentIndex();
    // With no current item the index is -1 and the result is an invalid QVariant.
    return index < 0 ? QVariant() : itemData(index);
}

QVariant CComboBox::itemValue(int index) const
{
    if (index < 0 || index >= count())
        return QVariant();
    return itemData(index);
}

void CComboBox::addValueItem(const QVariant& value, const QString& text)
{
    // The first item added to an empty box becomes current, which would otherwise emit
    // currentValue_changed.
    const QSignalBlocker blocker(this);
    addItem(text, value);
}

void CComboBox::addIconItem(const QIcon& icon, const QVariant& value, const QString& text)
{
    const QSignalBlocker blocker(this);
    addItem(icon, text, value);
}

void CComboBox::addUtf8Item(const QVariant& value, const char* text)
{
    addValueItem(value, QString::fromUtf8(text));
}

void CComboBox::addWideItem(const QVariant& value, const wchar_t* text)
{
    // A null pointer gives an item with an empty text.
    addValueItem(value, text ? QString::fromWCharArray(text) : QString());
}

void CComboBox::clearSilently()
{
    const QSignalBlocker blocker(this);
    clear();
}

bool CComboBox::setCurrentIndexSilently(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    return true;
}

void CComboBox::setCurrentValue(const QVariant& value)
{
    if (!value.isValid())
        return;
    for (int i = 0; i < count(); ++i) {
        if (itemData(i) == value) {
            // Values may repeat; the search ends at the first match.
            const QSignalBlocker blocker(this);
            setCurrentIndex(i);
            return;
        }
    }
}

void CComboBox::setItemSilently(int index, const QIcon& icon, const QString& text)
{
    const QSignalBlocker blocker(this);
    setItemIcon(index, icon);
    setItemText(index, text);
}

void CComboBox::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event is passed on to the parent widget.
    event->ignore();
}
