/*
 * An editable curve whose nodes are held in m_nodes as axis values; the drawn series and the
 * points in m_setting are refreshed from them. The view... methods take user input, change the
 * nodes and call commit, which writes the setting back, redraws and emits pointChanged.
 * setChartSetting works the other way, loading nodes from a setting and redrawing without that
 * signal. m_currentIndex links hovering, the marker, dragging and removal, with -1 for no node.
 */
#include "CLineChart.h"

#include "CMessageBox.h"
#include "ScatterView.h"
#include "core/translations/Translate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

using namespace QtCharts;

CLineChart::CLineChart(QWidget* parent)
    : QWidget(parent)
{
    // Lets the signal's ChartSetting argument travel through queued connections.
    qRegisterMetaType<ChartSetting>("ChartSetting");

    m_chart = new QChart;
    m_chart->legend()->hide();
    m_curve = new QLineSeries;
    m_curve->setPointsVisible(true);
    m_curve->setPointLabelsVisible(true);
    m_curve->setPointLabelsFormat(QStringLiteral("(@xPoint, @yPoint)"));
    m_marker = new QScatterSeries(this); // enters and leaves the chart; owned here
    m_axisX = new QValueAxis;
    m_axisY = new QValueAxis;
    // Series and axes must both be in the chart before attachAxis can join them.
    m_chart->addSeries(m_curve);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    m_curve->attachAxis(m_axisX);
    m_curve->attachAxis(m_axisY);

    m_view = new ScatterView(this, m_chart, this); // the view owns the chart
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_view);

    setChartSetting(ChartSetting());
}

CLineChart::~CLineChart()
{
    // The chart deletes the series it holds, so the marker is taken out first and stays with this
    // widget as its one owner.
    if (m_chart->series().contains(m_marker))
        m_chart->removeSeries(m_marker);
    m_marker->setParent(this); // removeSeries hands it back without a parent
    delete m_layout;
}

void CLineChart::setChartSetting(const ChartSetting& setting)
{
    m_setting = setting;
    m_chart->setTitle(setting.title);
    const auto applyAxis = [](QValueAxis* axis, const ChartAxisSetting& s) {
        axis->setTitleText(s.axisTitle);
        axis->setTickCount(s.tickCount);
        axis->setReverse(s.reverse);
        axis->setRange(s.min, s.max);
    };
    applyAxis(m_axisX, setting.xAxis);
    applyAxis(m_axisY, setting.yAxis);

    m_nodes.clear();
    for (const auto& p : setting.points)
        m_nodes.append(QPointF(double(p.first), double(p.second)));

    // The snap points are the crossings of the tick lines. Ticks include both ends of the range,
    // hence the division by tickCount - 1: a range of 0 to 100 with 5 ticks gives 0, 25, 50, 75
    // and 100.
    m_snapGrid.clear();
    const ChartAxisSetting& x = setting.xAxis;
    const ChartAxisSetting& y = setting.yAxis;
    if (x.tickCount > 0) {
        for (int i = 0; i < x.tickCount; ++i) {
            for (int j = 0; j < y.tickCount; ++j) {
                const float gx = float(i) * (x.max - x.min) / float(x.tickCount - 1) + x.min;
                const float gy = (y.max - y.min) / float(y.tickCount - 1) * float(j) + y.min;
                m_snapGrid.append(QPointF(double(gx), double(gy)));
            }
        }
    }
    // A current index the new nodes no longer have stops marking anything.
    if (m_currentIndex >= m_nodes.size())
        m_currentIndex = -1;
    repaint();
}

ChartSetting CLineChart::chartSetting() const
{
    return m_setting;
}

void CLineChart::setEditable(bool editable)
{
    m_editable = editable;
}

void CLineChart::setPointEditable(bool editable)
{
    setEditable(editable);
}

void CLineChart::setPointLabelsFormat(const QString& format)
{
    m_curve->setPointLabelsFormat(format);
}

void CLineChart::setCurrentIndex(int index)
{
    if (index < 0) {
        m_currentIndex = -1;
    } else if (index < m_nodes.size()) {
        // An index at or past the node count is ignored and the current one stays.
        m_currentIndex = index;
        repaint();
    }
}

void CLineChart::moveMarker(QPointF point)
{
    // Shifts just the drawn marker; the node and the setting keep their values.
    if (m_chart->series().contains(m_marker) && m_marker->isVisible() && m_marker->count() > 0)
        m_marker->replace(0, point);
}

QColor CLineChart::lineColor() const
{
    return m_curve->color();
}

QPointF CLineChart::valueAt(QPointF viewPos) const
{
    // Through the view's transform, so that positions between pixels keep their fraction.
    const QPointF scene = m_view->viewportTransform().inverted().map(viewPos);
    return m_chart->mapToValue(m_chart->mapFromScene(scene), m_curve);
}

QPointF CLineChart::positionOf(QPointF value) const
{
    const QPointF inChart = m_chart->mapToPosition(value, m_curve);
    return m_view->viewportTransform().map(m_chart->mapToScene(inChart));
}

// ---- Value-space helpers ---------------------------------------------------------------------

QPointF CLineChart::pixelBox(int n) const
{
    // Two points one unit apart give the pixels per unit on each axis, which turns n pixels into
    // axis values. At 8 pixels per unit, 4 pixels are 0.5. The absolute value is needed because
    // screen y grows downwards and an axis may be reversed.
    const QPointF p0 = m_chart->mapToPosition(QPointF(0, 0), m_curve);
    const QPointF p1 = m_chart->mapToPosition(QPointF(1, 1), m_curve);
    return QPointF(n / std::fabs(p0.x() - p1.x()), n / std::fabs(p0.y() - p1.y()));
}

bool CLineChart::inHitBox(QPointF centre, QPointF value, QPointF box) const
{
    // The box is centred, so pixelBox(4) reaches 2 pixels to each side, and its border counts as a
    // hit.
    return std::fabs(value.x() - centre.x()) <= box.x() / 2 && std::fabs(value.y() - centre.y()) <= box.y() / 2;
}

QPointF CLineChart::clamp(QPointF value) const
{
    if (value.x() <= m_axisX->min())
        value.setX(m_axisX->min());
    else if (value.x() >= m_axisX->max())
        value.setX(m_axisX->max());
    if (value.y() <= m_axisY->min())
        value.setY(m_axisY->min());
    else if (value.y() >= m_axisY->max())
        value.setY(m_axisY->max());
    return value;
}

QPointF CLineChart::snap(QPointF value) const
{
    // A value farther than 2 pixels from a crossing on either axis is returned unchanged, so nodes
    // can also rest between grid points.
    const QPointF box = pixelBox(4);
    for (const QPointF& g : m_snapGrid) {
        if (inHitBox(g, value, box))
            return g;
    }
    return value;
}

void CLineChart::commit()
{
    // The setting stores floats while m_nodes keeps its doubles, so repeated commits do not round
    // the nodes themselves.
    m_setting.points.clear();
    m_setting.points.reserve(size_t(m_nodes.size()));
    for (const QPointF& p : m_nodes)
        m_setting.points.emplace_back(float(p.x()), float(p.y()));
    repaint();
    // Emitted last, so receivers find the chart and the setting already in step.
    emit pointChanged(m_setting, m_currentIndex);
}

void CLineChart::repaint()
{
    // Pushes m_nodes into the curve and rebuilds the marker; code that changes nodes or the
    // current index must come through here for it to show.
    m_curve->replace(QVector<QPointF>(m_nodes.begin(), m_nodes.end()));
    // The marker is in the chart only while a node is current. Removing it also drops its axes,
    // which is why they are attached again after each addSeries.
    if (m_chart->series().contains(m_marker)) {
        m_chart->removeSeries(m_marker);
        m_marker->setParent(this);
    }
    m_marker->clear();
    if (m_currentIndex >= 0 && m_currentIndex < m_nodes.size() && m_curve->count() > 0) {
        m_marker->append(m_nodes.at(m_currentIndex));
        m_chart->addSeries(m_marker);
        m_marker->attachAxis(m_axisX);
        m_marker->attachAxis(m_axisY);
        m_marker->setVisible(true);
    }
    m_view->update();
}

void CLineChart::removeAll()
{
    m_nodes.clear();
    m_currentIndex = -1;
    // Receivers of pointChanged get an empty point list and index -1.
    commit();
}

// ---- Editing ---------------------------------------------------------------------------------

void CLineChart::viewMouseMove(QPointF value)
{
    if (!m_editable)
        return;
    // During a drag the current node is fixed and hovering is not evaluated, so passing over
    // another node does not switch to it.
    if (m_dragging) {
        if (m_currentIndex < 0 || m_currentIndex >= m_nodes.size())
            return;
        // The node keeps its place in the list even when it passes a neighbour.
        m_nodes[m_currentIndex] = snap(clamp(value));
        // Every move of a drag is committed, so pointChanged arrives throughout the drag and not
        // just at its end.
        commit();
        return;
    }
    const int before = m_currentIndex;
    // Hovering picks the current node: the first in list order within 2 pixels, or none. The
    // signal is sent only when the index differs from the one before.
    m_currentIndex = -1;
    const QPointF box = pixelBox(4);
    for (int i = 0; i < m_nodes.size(); ++i) {
        if (inHitBox(m_nodes.at(i), value, box)) {
            m_currentIndex = i;
            break;
        }
    }
    if (m_currentIndex != before) {
        repaint();
        emit pointSelectionChanged(m_currentIndex);
    }
}

void CLineChart::viewLeftPress(QPointF)
{
    if (!m_editable)
        return;
    // The press position is ignored; what gets dragged is the node that is already current.
    if (m_currentIndex >= 0 && m_currentIndex < m_nodes.size())
        m_dragging = true;
}

void CLineChart::viewLeftRelease(QPointF)
{
    if (!m_editable)
        return;
    m_dragging = false;
}

void CLineChart::viewLeftDoubleClick(QPointF value)
{
    if (!m_editable)
        return;
    if (m_nodes.isEmpty()) {
        // The first double-click makes three nodes, so that the curve spans the axes from the
        // lower ends through the clicked value to the upper ends.
        m_nodes << QPointF(m_axisX->min(), m_axisY->min()) << value << QPointF(m_axisX->max(), m_axisY->max());
    } else {
        const QPointF node = clamp(value);
        // The new node goes before the first one with a greater x, or at the end. Among x values
        // 0, 10 and 20, another 10 lands at index 2, after its equal.
        int at = m_nodes.size();
        for (int i = 0; i < m_nodes.size(); ++i) {
            if (m_nodes.at(i).x() > node.x()) {
                at = i;
                break;
            }
        }
        m_nodes.insert(at, node);
    }
    commit();
}

void CLineChart::viewContextMenu(QPoint globalPos)
{
    if (!m_editable)
        return;
    QMenu menu(this);
    const bool one = m_currentIndex >= 0;
    QAction* action = menu.addAction(one ? Translate::textRemove() : tr("Remove all"));
    // 0 removes the current node and 1 clears the list; the choice is stored on the action when
    // the menu is built.
    action->setProperty("Act", one ? 0 : 1);
    QAction* chosen = menu.exec(globalPos);
    if (!chosen)
        return;
    if (chosen->property("Act").toInt() == 0) {
        // Checked again because events handled while the menu was open can change the index or the
        // nodes.
        if (m_currentIndex >= 0 && m_currentIndex < m_nodes.size())
            m_nodes.removeAt(m_currentIndex);
    } else {
        m_nodes.clear();
    }
    // Removal moves later nodes down one place, so the old index would mark a neighbour: after
    // node 1 goes, the former node 2 has index 1.
    m_currentIndex = -1;
    commit();
}

void CLineChart::viewDeletePressed()
{
    if (!m_editable || m_nodes.isEmpty())
        return;
    const QString title = m_setting.title.isEmpty() ? CMessageBox::titleTip() : m_setting.title;
    // Any answer other than Yes leaves the nodes untouched.
    if (CMessageBox::show(this, tr("Sure to delete all nodes?"), title, CMessageBox::Yes | CMessageBox::No)
        == CMessageBox::Yes)
        removeAll();
}
