#pragma once

#include <QWidget>

class QLabel;
class QPenWidth;

// One row of a pen-width chooser: the width as a number and a line of that width.
class QPenWidget : public QWidget {
    Q_OBJECT

public:
    explicit QPenWidget(QWidget* parent = nullptr);

    void setPenWidth(int width, int style);
    int penWidth() const { return m_width; }
    int penStyle() const { return m_style; }
    QLabel* numberLabel() const { return m_number; }
    QPenWidth* preview() const { return m_preview; }

signals:
    void click(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_number = nullptr;
    QPenWidth* m_preview = nullptr;
    int m_width = 0;
    int m_style = 0;
};
