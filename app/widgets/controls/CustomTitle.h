#pragma once

#include <QPoint>
#include <QWidget>

// A title bar for a frameless window: dragging it moves the window it belongs to.
class CustomTitle : public QWidget {
    Q_OBJECT
public:
    explicit CustomTitle(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool m_dragging = false;
    QPoint m_dragOffset;
};
