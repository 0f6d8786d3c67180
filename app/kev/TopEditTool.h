#pragma once

// The strip of edit controls above the canvas. Commands leave it as command ids through
// signal_mainAct; its document controls are switched off while the home tab is current.

#include "customUi/UiPropertyObj.h"

#include <QString>
#include <QWidget>

class TopEditTool : public QWidget, public CUiPropertyObj {
    Q_OBJECT

public:
    explicit TopEditTool(QWidget* parent = nullptr);
    ~TopEditTool() override;

    // Switches the document controls on (a document tab is current) or off.
    void setEditAreaEnabled(bool on);
    bool isEditAreaEnabled() const { return m_editAreaEnabled; }
    // Re-applies the display-scaled margins and spacings.
    void adjustLayout();

signals:
    void signal_mainAct(int act);
    void signal_zoomAct(float scale);

public slots:
    void on_ShowAccount(QString name, QString photo);

private:
    bool m_editAreaEnabled = true;
};
