#pragma once

// The marking-parameter panel of the main window's right-hand panel.

#include <QWidget>

class MarkSet : public QWidget {
    Q_OBJECT

public:
    explicit MarkSet(QWidget* parent = nullptr);
    ~MarkSet() override;

    // Re-applies the display-scaled margins and spacings of the panel's blocks.
    void adjustLayout();
    // A nesting counter of selection updates: +1 on enter, -1 on leave.
    void selectionUpdateGuard(bool leave, bool apply);
    void refreshModeList();
    void refreshSpeedRanges();

signals:
    void signal_updateParam();

public slots:
    void on_pushButton_AutoFocus_clicked();
    void slotMoveZAxis(float distance);

private:
    int m_selectionUpdates = 0;
};
