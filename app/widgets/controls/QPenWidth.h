#pragma once

#include <QLabel>

// The preview of a pen width: a line of that width (style non-zero) or a dot (style 0).
class QPenWidth : public QLabel {
    Q_OBJECT

public:
    explicit QPenWidth(QWidget* parent = nullptr);

    void setStyle(int style)
    {
        m_style = style;
        update();
    }
    int style() const { return m_style; }
    void setPenWidth(int width)
    {
        m_penWidth = width;
        update();
    }
    int penWidth() const { return m_penWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_style = 0;
    int m_penWidth = 1;
};
