#pragma once

#include "ParaBase.h"

#include <memory>

namespace Ui {
class ConfigOther;
}

// The other-settings page: start and end marking delays, the galvanometer speed limits (kept as
// maximum >= minimum), the controller's total processing time and part count (shown, never
// written back), and three values of the UI store: the platform address, the height module value
// (editions with the height module) and the red-light-always-on flag.
class ConfigOther : public ParaBase {
    Q_OBJECT

public:
    explicit ConfigOther(QWidget* parent = nullptr);
    ~ConfigOther() override;

    // The delays, the two hidden switches and the speed limits of the page's copy; target keeps
    // its own total processing time and part count.
    void exportParam(ZurLaserSet& target) override;
    void loadParam() override;
    // Controls into the copy; the page's three keys into the UI store (only those change), and
    // the red-light switch of the current controller, if any.
    void saveParam() override;

signals:
    // Declared for the host dialogs; the page has no control that raises it.
    void signal_borderWidth_show(bool checked);

private slots:
    void on_pushButton_RefreshAdjustHeightValue_clicked();

private:
    std::unique_ptr<Ui::ConfigOther> ui;
    bool m_heightModule = false;
};
