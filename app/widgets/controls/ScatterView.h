#pragma once

// The view of a CLineChart: turns mouse and key input into the chart's edit operations.

#include <QtCharts/QChartView>

class CLineChart;

class ScatterView : public QtCharts::QChartView {
    Q_OBJECT
public:
    ScatterView(CLineChart* owner, QtCharts::QChart* chart, QWidget* parent = nullptr);
    ScatterView(CLineChart* owner, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void init();

    CLineChart* m_owner;
};
