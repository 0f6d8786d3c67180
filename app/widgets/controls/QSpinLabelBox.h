#pragma once

#include <QSpinBox>

class QHBoxLayout;
class QLabel;

// A spin box that shows a grey label (a unit) inside its right end.
class QSpinLabelBox : public QSpinBox {
    Q_OBJECT

public:
    explicit QSpinLabelBox(QWidget* parent = nullptr);

    void setLabelText(const QString& text);
    void setUnitText(const QString& text) { setLabelText(text); }
    QLabel* label() const { return m_label; }

private:
    QLabel* m_label = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
