#pragma once

// The panel at the top of the main window's right-hand panel that shows whether a laser
// controller is linked, and the place where the program takes up a controller that links: it
// becomes the current device, its ports, lamp, red light, screen, camera light, safety-door
// output and Z driver are set, its parameter copy is read back, and three seconds later the
// marking panel's field choice (A or B) reaches both parameter sets, the screen and the vision
// module. Door reports go on to the lamp and the screen.

#include "widgets/controls/CWidget.h"
#include "zurDI/DevPar.h"

#include <QWidget>

class MarkMgrDlgKEV;
class QTimer;

namespace Ui {
class DeviceStatus;
class DevItemWidget;
} // namespace Ui

class DeviceStatus : public CWidget {
    Q_OBJECT

public:
    explicit DeviceStatus(QWidget* parent = nullptr);
    ~DeviceStatus() override;

    void AppParamChanage() override;
    void retranslate() override;

    // Re-applies the display-scaled sizes.
    void applyScaledSizes();
    void adjustLayout() { applyScaledSizes(); }
    // Shows the link state (text, icon, animation).
    void updateState();
    // -1 unlinked, 1 USB, anything else a network link; starts or stops the camera with it.
    void setLinkType(int type);
    int linkType() const { return m_linkType; }
    bool doorOpen() const { return m_doorOpen; }

    // The marking panel whose field report the field step reads (the main window's).
    void setMarkPanel(MarkMgrDlgKEV* panel) { m_markPanel = panel; }

    // Link and door reports of the device relay (connected by pointer: the names would read as
    // form connections).
    void on_devLink(DevPar devPar, bool bOk);
    void on_labelLed_status(DevPar devPar, bool status);

public slots:
    void onNotifyLanguage();
    void on_btnConnect_clicked();

private:
    void linkDevice(const DevPar& devPar);
    void syncFieldSelection();
    void onFlashTick();

    Ui::DeviceStatus* ui = nullptr;
    bool m_hideConnectButton = false;
    int m_linkType = -1;
    QTimer* m_flashTimer = nullptr;
    int m_flashTick = 0;
    bool m_flashEnabled = false;
    bool m_lowDpi = false;
    bool m_doorOpen = false;
    MarkMgrDlgKEV* m_markPanel = nullptr;
};

// One row of the device search dialog's result list: the link kind and address of a controller
// found.
class DevItemWidget : public QWidget {
    Q_OBJECT

public:
    explicit DevItemWidget(QWidget* parent = nullptr);
    ~DevItemWidget() override;

    void setDevice(const DevPar& devPar);
    void setDevPar(const DevPar& devPar) { setDevice(devPar); }
    QString text() const;

private:
    Ui::DevItemWidget* ui = nullptr;
};
