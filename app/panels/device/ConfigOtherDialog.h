#pragma once

#include "ParaPageDialog.h"

#include <memory>

namespace Ui {
class ConfigOtherDialog;
}

// The other-settings page alone, for light source 0.
class ConfigOtherDialog : public ParaPageDialog {
    Q_OBJECT

public:
    explicit ConfigOtherDialog(QWidget* parent = nullptr);
    ~ConfigOtherDialog() override;

    // Loads the working set of parameter set `source` into the page.
    void loadParam(int source) { loadSource(source); }
    // Stores the page into parameter set `source`, the UI store and the controller copy; false
    // when the controller copy could not be written.
    bool saveParam(int source) { return storeSource(source); }

signals:
    // The page's signal of the same meaning, passed on.
    void signals_borderWidth_show(bool checked);

private:
    std::unique_ptr<Ui::ConfigOtherDialog> ui;
};
