#pragma once

#include "CPushButton.h"

#include <QVariant>
#include <QVector>

// A push button that steps through (value, text) entries on each click, showing the text of the
// current value.
class CTextButton : public CPushButton {
    Q_OBJECT

public:
    explicit CTextButton(QWidget* parent = nullptr);

    // Appends an entry; adding does not make it current.
    void addItem(const QVariant& value, const QString& text);
    void addUtf8Item(const QVariant& value, const char* text);
    void addWideItem(const QVariant& value, const wchar_t* text);
    void clear();

    void setCurrentValue(const QVariant& value);
    QVariant currentValue() const { return m_currentValue; }
    int count() const { return m_items.size(); }

signals:
    // Declared for owners; the click handling moves to the next value without emitting it.
    void signal_currentValue_changed(QVariant val);

private slots:
    void on_clicked();

private:
    struct Entry {
        QVariant value;
        QString text;
    };
    QVector<Entry> m_items;
    QVariant m_currentValue;
};
