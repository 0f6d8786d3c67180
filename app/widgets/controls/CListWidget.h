#pragma once

#include <QListWidget>

// A list widget that reports mouse presses and the Delete key before handling them as usual; the
// positions are global, ready for a context menu.
class CListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit CListWidget(QWidget* parent = nullptr);

signals:
    void signal_rightMousePressed(QPoint pos);
    void signal_leftMousePressed(QPoint pos);
    void signal_leftMouseReleased(QPoint pos);
    void signal_deleteKey_pressed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
