#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace Ui {
class MenuButton;
}

// A push button with an optional drop-up menu part beside it (hidden until the owner shows it).
class MenuButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int menuWidth READ menuWidth WRITE setMenuWidth)

public:
    explicit MenuButton(QWidget* parent = nullptr);
    ~MenuButton() override;

    QString text() const;
    void setText(const QString& text);
    // The menu part's current width; writing sets its minimum width.
    int menuWidth() const;
    void setMenuWidth(int width);

    void addMenuAction(QAction* action);
    QMenu* menu() const { return m_menu; }

signals:
    void signal_mainclick();

public slots:
    void slot_menubtn_clicked(bool checked = false);

private slots:
    void on_pbtnMain_clicked();

private:
    Ui::MenuButton* ui;
    QMenu* m_menu = nullptr;
};
