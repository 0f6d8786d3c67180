#pragma once

#include "ParaBase.h"

#include <QSet>

#include <memory>

class QAbstractButton;
class QButtonGroup;

namespace Ui {
class ConfigLaserControl;
}

// The laser source page: the source type (CO2, YAG, fibre, MOPA, UV), its control options and
// its six 11-point output maps, over the laser part of one light source's working set. Every
// panel is saved whatever type is chosen, so the other types' settings stay in the set; numbers
// are clamped into their fields on load and written back so on save. Values the page cannot
// show (a type outside its buttons, a fibre index outside its list, a leak handling other than
// none or laser leak) are kept unless the user changes that control.
class ConfigLaserControl : public ParaBase {
    Q_OBJECT

public:
    explicit ConfigLaserControl(QWidget* parent = nullptr);
    ~ConfigLaserControl() override;

    // The laser record and its extension block (the pulse-set, feedback and PWM-limit flags).
    void exportParam(ZurLaserSet& target) override;
    void loadParam() override;
    void saveParam() override;

public slots:
    void slot_selectLaserType(int nLaserType);
    void slot_chkTickle_CO2(int state);
    void slot_chkFPK_CO2(int state);
    void slot_chkPowerAngLogOut_CO2(int state);
    void slot_chkVioletFPK_YAG(int state);
    void slot_chkCurrentAngLogOut_YAG(int state);
    void slot_chkVioletFPK_UV(int state);
    void slot_chkCurrentAngLogOut_UV(int state);
    void slot_cmbFiberType_Fiber(int index);

private slots:
    void on_btnLaserTest_clicked();
    void on_btnPWMPowerMap_CO2_clicked();
    void on_btnPowerMap_CO2_clicked();
    void on_btnCurrentMap_YAG_clicked();
    void on_btnPWMPowerMap_Fiber_clicked();
    void on_btnPWMPowerMap_MOPA_clicked();
    void on_btnCurrentMap_UV_clicked();

private:
    enum Map { MapCo2Pwm, MapCo2Analog, MapYagCurrent, MapFiberPwm, MapMopaPwm, MapUvCurrent, kMaps };

    // Runs the power (or current) map dialog over map m; an accepted dialog replaces it.
    template <class Dialog> void editMap(Map m);
    // The leak handling of a box: 1 checked; unchecked, 0 once the user clicked the box,
    // otherwise the stored value (which may be one the box cannot show).
    int32_t leakType(const QAbstractButton* box, int32_t stored) const;

    QButtonGroup* m_typeGroup = nullptr;
    float m_maps[kMaps][kLaserMapPoints];
    // Leak boxes the user clicked since the last load.
    QSet<const QAbstractButton*> m_clicked;
    std::unique_ptr<Ui::ConfigLaserControl> ui;
};
