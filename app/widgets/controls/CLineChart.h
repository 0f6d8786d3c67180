#pragma once

// A curve (a polyline through a list of nodes) on two value axes that the user edits with the
// mouse: hovering marks the node under the cursor, dragging moves it (clamped to the axes and
// snapped to the tick grid), a double click adds a node in x order, a right click removes the
// marked node or all nodes, and Delete removes all nodes after a question. Every edit is reported
// whole with pointChanged.

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QHBoxLayout;
class ScatterView;

namespace QtCharts {
class QChart;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
} // namespace QtCharts

struct ChartAxisSetting {
    QString axisTitle;
    int tickCount = 11; // also the number of snap grid lines
    float min = 0.0f;
    float max = 100.0f;
    bool reverse = false;
};

struct ChartSetting {
    QString title; // the chart's title, also the title of its question box
    ChartAxisSetting xAxis;
    ChartAxisSetting yAxis;
    std::vector<std::pair<float, float>> points; // the nodes in list order
};

Q_DECLARE_METATYPE(ChartSetting)

class CLineChart : public QWidget {
    Q_OBJECT
public:
    explicit CLineChart(QWidget* parent = nullptr);
    ~CLineChart() override;

    // Takes the setting over and shows it; emits nothing.
    void setChartSetting(const ChartSetting& setting);
    ChartSetting chartSetting() const;

    void setEditable(bool editable);
    void setPointEditable(bool editable); // same as setEditable
    bool isEditable() const { return m_editable; }
    // An empty format hides the label texts.
    void setPointLabelsFormat(const QString& format);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_currentIndex; }
    // Moves the shown marker without touching the nodes.
    void moveMarker(QPointF point);
    QColor lineColor() const;

    QtCharts::QChart* chart() const { return m_chart; }
    ScatterView* view() const { return m_view; }
    // Chart values of a position in the view's viewport, and back.
    QPointF valueAt(QPointF viewPos) const;
    QPointF positionOf(QPointF value) const;

signals:
    void pointSelectionChanged(int currentIndex);
    void pointChanged(ChartSetting setting, int currentIndex);

private:
    friend class ScatterView;
    // The view's input, in chart values (the context menu at a global position).
    void viewMouseMove(QPointF value);
    void viewLeftPress(QPointF value);
    void viewLeftRelease(QPointF value);
    void viewLeftDoubleClick(QPointF value);
    void viewContextMenu(QPoint globalPos);
    void viewDeletePressed();

    QPointF pixelBox(int n) const;
    bool inHitBox(QPointF centre, QPointF value, QPointF box) const;
    QPointF clamp(QPointF value) const;
    QPointF snap(QPointF value) const;
    void commit();
    void repaint();
    void removeAll();

    ChartSetting m_setting;
    QList<QPointF> m_nodes;
    QList<QPointF> m_snapGrid;
    int m_currentIndex = -1;
    bool m_dragging = false;
    bool m_editable = true;

    QHBoxLayout* m_layout = nullptr;
    QtCharts::QChart* m_chart = nullptr;
    QtCharts::QLineSeries* m_curve = nullptr;
    QtCharts::QScatterSeries* m_marker = nullptr;
    QtCharts::QValueAxis* m_axisX = nullptr;
    QtCharts::QValueAxis* m_axisY = nullptr;
    ScatterView* m_view = nullptr;
};
