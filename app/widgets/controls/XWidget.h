#pragma once

// A frameless, translucent top-level widget with an optional drop shadow, resizing by its right
// and bottom edges, and a close request that it turns into a signal, so that its owner can ask the
// user before closing it with closeApp.

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QWidget>

class QGraphicsDropShadowEffect;

namespace Ui {
class XWidget;
}

class XWidget : public QWidget {
    Q_OBJECT
public:
    explicit XWidget(QWidget* parent = nullptr);
    ~XWidget() override;

    // Puts `w` into the central area and takes over its geometry.
    void setContent(QWidget* w);
    void enableShadow();
    void setShadow(const QColor& colour, const QPointF& offset, qreal blur);
    void showMaximizedBorderless();
    void showNormalCentered();
    // Closes for real.
    void closeApp();

signals:
    void signal_exit_app();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum ResizeEdge { EdgeNone = 0, EdgeRight = 5, EdgeBottom = 7 };

    bool m_pressed = false;
    bool m_resizing = false;
    bool m_closeAllowed = false;
    QPoint m_pressPos;
    QPoint m_moveDelta;
    int m_resizeEdge = EdgeNone;
    QGraphicsDropShadowEffect* m_shadow = nullptr;
    Ui::XWidget* ui;
};
