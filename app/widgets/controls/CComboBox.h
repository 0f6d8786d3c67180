#pragma once

#include <QComboBox>
#include <QVariant>

#include <type_traits>

// A combo box filled with (text, value) pairs and afterwards read and set by value. Every
// operation here that changes the items or the selection blocks the box's signals while it
// works, so currentValue_changed reports only the user's choice (or a plain QComboBox call by
// the owner). The wheel never changes the value: it scrolls the surrounding page.
class CComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CComboBox(QWidget* parent = nullptr);

    // The Qt::UserRole data of the current item; invalid when no item is current.
    QVariant currentValue() const;
    // Invalid for an index outside the items.
    QVariant itemValue(int index) const;

    void addValueItem(const QVariant& value, const QString& text);
    void addIconItem(const QIcon& icon, const QVariant& value, const QString& text);
    void addUtf8Item(const QVariant& value, const char* text);
    void addWideItem(const QVariant& value, const wchar_t* text);
    // The same operations with the text first, as some forms write them. A value that is itself
    // a text takes the order above (value, then text).
    template <class V, class = std::enable_if_t<!std::is_convertible_v<V, QString>>>
    void addValueItem(const QString& text, const V& value)
    {
        addValueItem(QVariant::fromValue(value), text);
    }
    template <class V, class = std::enable_if_t<!std::is_convertible_v<V, const char*>>>
    void addUtf8Item(const char* text, const V& value)
    {
        addUtf8Item(QVariant::fromValue(value), text);
    }

    void clearSilently();
    bool setCurrentIndexSilently(int index);
    // Selects the first item whose value equals `value`; an invalid value or one that no item
    // holds leaves the selection as it is.
    void setCurrentValue(const QVariant& value);
    void setItemSilently(int index, const QIcon& icon, const QString& text);

signals:
    void currentValue_changed(QVariant val);

protected:
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void on_currentIndex_changed(int index);
};
