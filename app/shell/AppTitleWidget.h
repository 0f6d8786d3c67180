#pragma once

// The program's own title bar of the frameless main window: icon, title, minimize, maximize or
// restore, and close; dragging it moves the window, a double click maximizes or restores it.

#include <QPoint>
#include <QWidget>

#include <memory>

namespace Ui {
class AppTitleWidget;
}

class IAppTitleContainer;

// True while a title-bar button action runs; the main window leaves window-state changes alone
// meanwhile.
extern bool titleActionInProgress;

class AppTitleWidget : public QWidget {
    Q_OBJECT

public:
    explicit AppTitleWidget(QWidget* parent = nullptr);
    ~AppTitleWidget() override;

    void setContainer(IAppTitleContainer* container) { m_container = container; }
    bool isDragging() const { return m_dragging; }
    // The middle button's symbol and tip by the window's state: restore when maximised.
    void updateMaxButton();

signals:
    void signalButtonClicked(int nButtonType);

public slots:
    void on_btnWinMin_clicked();
    void on_btnWinMax_clicked();
    void on_btnWinClose_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeWindow();

    std::unique_ptr<Ui::AppTitleWidget> ui;
    QPoint m_dragOffset;
    bool m_dragging = false;
    QWidget* m_window = nullptr;
    IAppTitleContainer* m_container = nullptr;
};
