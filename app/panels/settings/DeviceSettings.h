#pragma once

#include "panels/api/FpgaUpdate.h"
#include "widgets/controls/CDialog.h"

#include <QString>
#include <QTimer>

#include <memory>

namespace Ui {
class DeviceSettings;
}
class AppShell;
class AxisShowWidget;
class AxisZDialog;
class ClampDialog;
class QFont;
class RollerDialog;
class WhirlHitDialog;

// The device information dialog: the controller's board and the versions, the machine's
// accessories (switched on or off in the working laser set of parameter set 0, with their settings
// behind the administrator gate) and the display settings that take effect at the next start.
class DeviceSettings : public CDialog {
    Q_OBJECT

public:
    // The accessory kinds of switchAccessory.
    enum AccessoryKind {
        KindWhirlHit = 1,
        KindRoller = 2,
        KindClamp = 3,
        KindSafetyDoor = 4,
        KindAxisZ = 5,
        KindVision = 6,
        KindGalvoB = 7,
    };
    // The output that is on exactly while the safety door is shielded.
    static constexpr int kDoorShieldOutput = 4;

    explicit DeviceSettings(QWidget* parent = nullptr);
    ~DeviceSettings() override;

    // Switches an accessory in the parameter manager's working copy (never saved or sent from
    // here) and has the marking panel rebuild its modes and speed ranges.
    void switchAccessory(bool on, int kind);

    // The safety door flag of set 0 without asking and without the output; kept under the form's
    // name, but as a plain function, since the form has no object "radioDoor" to connect.
    void on_radioDoor_clicked(bool checked);

public slots:
    int exec() override;
    void onNotifyLanguage();

signals:
    // Nothing listens to these.
    void signal_whirlHitCheckedChange(bool checked);
    void signal_rollerCheckedChange(bool checked);

private slots:
    void on_BasicInformation_ptn_clicked();
    void on_ModeSettings_ptn_clicked();
    void on_btnDisplaySet_clicked();
    void on_FreeMode_rtn_clicked();
    void on_cbbTheme_currentIndexChanged(int index);
    void on_cbbFontName_currentFontChanged(const QFont& f);
    void on_cbbFontSize_currentIndexChanged(int index);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    // Versions and updates (DeviceSettingsVersion.cpp).
    void OnTimer();
    void onFinishEvent(int event);
    void on_versionCode_ptn_clicked();
    void on_fpga_ptn_clicked();
    void on_fpga_ptn_local_clicked();
    void slot_forceUpdate(QString fpgaAppVer, QString versionUrl);

private:
    // A firmware file into the current controller behind the wait box; the dialog closes after a success.
    void upgradeFirmware(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readBoardInfo();
    // The installed and latest software versions, the update timer and the version worker.
    void setupVersionChecks();
    void setupDisplayPage();
    void createTiles();
    void selectPage(int page);
    // Stores the main window and asks it for the administrator; false: nothing may open.
    bool passAdminGate();
    // Behind the gate: a new parameter dialog of that kind, run modally; false when refused.
    template <class Dialog> bool runModeDialog(Dialog*& member);
    void openAxisZSettings();
    void openVisionSettings();
    void showRestartNote();

    FpgaUpdate m_fpgaUpdate;
    std::unique_ptr<Ui::DeviceSettings> ui;
    bool m_bDisclaimer = false; // the disclaimer was accepted through this dialog during this opening
    bool m_bUpdate = false; // a newer software version exists
    bool m_bSetupDone = false; // the display handlers do nothing while construction runs
    bool m_widthFitted = false;
    QString m_strLocalVer;
    QTimer m_updateTimer;
    // The last parameter dialog of each kind opened from a tile; each stays a child of this dialog.
    WhirlHitDialog* m_whirlHitDialog = nullptr;
    RollerDialog* m_rollerDialog = nullptr;
    ClampDialog* m_clampDialog = nullptr;
    AxisZDialog* m_axisZDialog = nullptr;
    AppShell* m_mainWindow = nullptr;
    AxisShowWidget* m_rollerTile = nullptr;
    AxisShowWidget* m_safetyDoorTile = nullptr;
    AxisShowWidget* m_axisZTile = nullptr;
    AxisShowWidget* m_clampTile = nullptr;
    AxisShowWidget* m_whirlHitTile = nullptr;
    AxisShowWidget* m_visionTile = nullptr;
    AxisShowWidget* m_galvoBTile = nullptr;
};
