#pragma once

#include <QColor>
#include <QWidget>

namespace Ui {
class CColorButton;
}

// A colour swatch: a press opens the colour dialog preset to the current colour. It has no change
// signal; the owning page reads rgb() when it stores its settings.
class CColorButton : public QWidget {
    Q_OBJECT

public:
    explicit CColorButton(QWidget* parent = nullptr);
    ~CColorButton() override;

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    QRgb rgb() const { return m_color.rgba(); } // 0xAARRGGBB

    void chooseColor();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::CColorButton* ui;
    QColor m_color = Qt::black;
};
