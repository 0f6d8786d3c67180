#pragma once

#include <QPushButton>

class QFocusEvent;
class QLabel;
class QMenu;
class QMouseEvent;

// A push button made of an icon label over a text label that reports its mouse and focus events
// as signals. A press emits clicked(QMouseEvent*) instead of the push button's own handling,
// unless the button has a menu, which then opens.
class TopButton : public QPushButton {
    Q_OBJECT

public:
    explicit TopButton(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setIcon(const QString& imageName, bool apply = true);
    QString iconName() const { return m_iconName; }
    void refreshIcon();
    void setMenu(QMenu* menu);
    bool hasMenu() const { return m_hasMenu; }
    void applyScreenPadding();

    QLabel* iconLabel() const { return m_iconLabel; }
    QLabel* textLabel() const { return m_textLabel; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void clicked(QMouseEvent* ev);
    void hovered(QMouseEvent* ev);
    void focusIn(QFocusEvent* ev);
    void focusOut(QFocusEvent* ev);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QLabel* m_textLabel = nullptr;
    QLabel* m_iconLabel = nullptr;
    QString m_iconName;
    bool m_hasMenu = false;
};
