#pragma once

// Shaded preview of a relief: a height field lit from one side, the way a 3-D engraving of it
// would catch the light. Dragging with the left button turns the light around the relief.

#include <QImage>
#include <QVector>
#include <QWidget>

class ReliefPreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit ReliefPreviewWidget(QWidget* parent = nullptr);

    // Heights from a grey picture (white is high); a null picture brings back the sample relief.
    void setHeightMap(const QImage& grey);
    // Direction the light comes from, in degrees counter-clockwise from the +x axis.
    void setLightAzimuth(double degrees);
    double lightAzimuth() const { return m_azimuth; }
    // The shaded relief at the height map's own size.
    QImage shadedImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void makeSampleRelief();

    int m_width = 0;
    int m_height = 0;
    QVector<float> m_heights; // 0..1, row by row
    double m_azimuth = 135.0;
    int m_pressX = 0;
    double m_pressAzimuth = 0.0;
    mutable QImage m_cache;
};
