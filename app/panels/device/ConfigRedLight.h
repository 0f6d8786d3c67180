#pragma once

#include "ParaBase.h"

#include <memory>

namespace Ui {
class ConfigRedLight;
}

// The red-light page: how the machine's red aiming light traces a job (bounding rectangle or
// contour), its speed, and the offset and scale that align it with the laser. Its preview button
// stores the page into parameter set 0 at once (a later Cancel of the host does not undo that)
// and traces the current document on the current controller until the status window ends it.
class ConfigRedLight : public ParaBase {
    Q_OBJECT

public:
    explicit ConfigRedLight(QWidget* parent = nullptr);
    ~ConfigRedLight() override;

    // The whole red-light block of the page's copy, the focus offset included.
    void exportParam(ZurLaserSet& target) override;
    void loadParam() override;
    void saveParam() override;

    // The data of the current style item: 0 bounding rectangle, 1 contour.
    int redLightStyle() const;

private slots:
    void on_btnRedLightPreView_clicked();

private:
    std::unique_ptr<Ui::ConfigRedLight> ui;
};
