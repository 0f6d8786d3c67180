#pragma once

// The narrow handle at the inner edge of a side panel. Dragging its strip reports the drag; with an
// icon, a tab on its left 70 % collapses and expands the panel. The handle itself moves and resizes
// nothing: its owner does, and tells it whether the panel is expanded.

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QPainter;
class QTimer;

class SplitWidget : public QWidget {
    Q_OBJECT
public:
    explicit SplitWidget(QWidget* parent = nullptr);
    ~SplitWidget() override;

    // Loads the tab icon; the first call also starts hover tracking.
    void setIcon(const QString& path);
    void setImage(const QString& path); // same as setIcon

    void setExpanded(int expanded);
    int isExpanded() const { return m_expanded; }

    // Ends a drag without its release signal; the next release is ignored.
    void cancelDrag();

    // In widget coordinates, or global ones when asked.
    QRect dragRect(bool global = false) const;
    QRect tabRect(bool global = false) const;
    QRect buttonRect(bool global = false) const; // same as tabRect
    QRect iconRect(bool global = false) const;

signals:
    // 1 at the press, 2 for each move while dragging, 0 at the release; pt is global.
    void signal_mousemove(int flag, QPoint pt);
    // The tab was clicked (expanded) or the handle was clicked (collapsed); always 0.
    void signal_dockclick(int flag);

public slots:
    void OnTimeout();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect toGlobal(const QRect& r, bool global) const;
    void drawIcon(QPainter& p) const;
    // Draws the tab with its icon into m_tabDrawn over `drawn` (the widget's pixels it covers),
    // unless it holds that drawing already.
    void drawTab(const QRect& drawn, const QColor& colour) const;

    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_hovered = false;
    bool m_ignoreRelease = false;
    int m_expanded = 1;
    bool m_overTab = false;
    QPixmap* m_icon = nullptr;
    // The tab as drawn over nothing, kept for its place, colour and state: the handle draws on each
    // frame of a slide, and the tab's curves cost more than the copy.
    mutable QPixmap m_tabDrawn;
    mutable QRect m_tabDrawnAt;
    mutable QColor m_tabDrawnColour;
    mutable bool m_tabDrawnOver = false;
    mutable bool m_tabDrawnExpanded = false;
    mutable qint64 m_tabDrawnFrom = 0;
    QTimer* m_hoverTimer = nullptr;
};
