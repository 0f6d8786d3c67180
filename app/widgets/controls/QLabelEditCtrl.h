#pragma once

#include "core/utils/Display.h"
#include "core/utils/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>

// A line edit that shows a grey caption inside its own frame: a prefix at its left end and a
// postfix at its right end (a unit such as "mm"), with the edit's text kept clear of both.
// T is the edit class it extends (CNumberDoubleEdit or QLineEdit); forms promote to it.
template <class T> class QLabelEditCtrl : public T {
public:
    explicit QLabelEditCtrl(QWidget* parent = nullptr)
        : T(parent)
    {
        m_layout = new QHBoxLayout(this);
        m_labelPrefix = new QLabel(this);
        m_labelPrefix->setObjectName(QStringLiteral("labelPrefix"));
        m_labelPostfix = new QLabel(this);
        m_labelPostfix->setObjectName(QStringLiteral("labelPostfix"));
        const int m = qMax(ostrivane::Display_Spacing(true), 4);
        m_layout->setContentsMargins(m, 0, m, 0);
        m_layout->setSpacing(0);
        m_layout->addWidget(m_labelPrefix);
        m_layout->addStretch();
        m_layout->addWidget(m_labelPostfix);
        const QString style = QStringLiteral("QLabel { color: #b5b5b5; font-size: %1pt; }")
                                  .arg(int(0.8 * ostrivane::Style_DefaultFontSize()));
        m_labelPrefix->setStyleSheet(style);
        m_labelPostfix->setStyleSheet(style);
    }

    void setPrefix(const QString& text)
    {
        m_labelPrefix->setText(text);
        QMargins margins = this->textMargins();
        margins.setLeft(ostrivane::Style_TextWidth(text) + ostrivane::Display_Spacing(true) / 2);
        this->setTextMargins(margins);
    }

    void setPostfix(const QString& text)
    {
        m_labelPostfix->setText(text);
        QMargins margins = this->textMargins();
        margins.setRight(ostrivane::Style_TextWidth(text) + ostrivane::Display_Spacing(true) / 2);
        this->setTextMargins(margins);
    }

    // Greys the captions with the edit, so a disabled field reads as disabled as a whole. One
    // sheet holds both colours and the captions follow the edit's enabled state: a sheet set at
    // each turn would be parsed, the captions polished, measured and drawn again every time.
    void setEditEnabled(bool on)
    {
        const QString style = QStringLiteral("QLabel { color: #a0a0a0; } QLabel:disabled { color: #dddddd; }");
        for (QLabel* label : {m_labelPrefix, m_labelPostfix}) {
            if (label->styleSheet() != style)
                label->setStyleSheet(style);
        }
        QWidget::setEnabled(on);
    }

    QLabel* prefixLabel() const { return m_labelPrefix; }
    QLabel* postfixLabel() const { return m_labelPostfix; }
    QHBoxLayout* labelLayout() const { return m_layout; }

private:
    QLabel* m_labelPrefix = nullptr;
    QLabel* m_labelPostfix = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
