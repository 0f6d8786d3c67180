#pragma once

#include "CDoubleValidator.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <type_traits>

// A line edit for one number of type T (int or double): a tolerant validator, the range shown as
// placeholder text, value access that clamps into the range, and a field left empty returns to its
// last value. Used through CNumberIntEdit and CNumberDoubleEdit, which forms promote; owners listen
// to QLineEdit's own signals (editingFinished, textChanged, returnPressed).
template <typename T> class CNumberEdit : public QLineEdit {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>, "CNumberEdit holds int or double");

public:
    explicit CNumberEdit(QWidget* parent = nullptr)
        : QLineEdit(parent)
        , m_validator(new CDoubleValidator(-99999999, 99999999, 3, this))
    {
        setInputMethodHints(Qt::ImhDigitsOnly);
        setValidator(m_validator);
        setProperty("Edit", QStringLiteral("Number")); // style sheets select number fields by it
    }

    // The accepted range and decimals; re-clamps the shown value and shows the range as placeholder.
    virtual void setRange(T min, T max, int decimals)
    {
        m_validator->setRange(min, max, decimals);
        setValue(value());
        setPlaceholderText(
            QStringLiteral("[%1, %2]")
                .arg(QString::number(double(min), 'f', decimals), QString::number(double(max), 'f', decimals)));
    }

    // The text as a number clamped into the range, an int rounded to the nearest whole number; text
    // that is no number reads as 0 before clamping.
    T value() const
    {
        double v = text().toDouble();
        if (std::isnan(v)) // "nan" converts; treat it like any other text that is no number
            v = 0;
        if constexpr (std::is_same_v<T, double>) {
            return std::max(m_validator->bottom(), std::min(m_validator->top(), v));
        } else {
            const int top = int(m_validator->top());
            const int bottom = int(m_validator->bottom());
            // Compare as double first: the text may hold a number far outside int.
            if (v > top)
                return top;
            if (v < bottom)
                return bottom;
            return int(std::lround(v)); // as the field rounds a typed fraction on confirm
        }
    }

    // Shows v clamped into the range. With ok given, a value outside the range is refused instead:
    // *ok becomes false and the text stays. *ok is never set to true; callers start it at true.
    void setValue(T v, bool* ok = nullptr)
    {
        if (ok && (v < m_validator->bottom() || v > m_validator->top())) {
            *ok = false;
            return;
        }
        const double clamped = std::max(m_validator->bottom(), std::min(m_validator->top(), double(v)));
        m_lastText = QString::number(clamped, 'f', m_validator->decimals());
        setText(m_lastText);
    }

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        m_lastText = text();
        QLineEdit::focusInEvent(e);
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        if (text().isEmpty())
            setText(m_lastText);
        QLineEdit::focusOutEvent(e);
    }

    CDoubleValidator* validatorObject() const { return m_validator; }

private:
    QString m_lastText;
    CDoubleValidator* m_validator;
};
