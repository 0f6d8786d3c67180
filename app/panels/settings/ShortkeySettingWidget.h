#pragma once

#include "core/settings/ShortKeyMgr.h"

#include <QWidget>

#include <map>
#include <memory>

namespace Ui {
class ShortkeySettingWidget;
}

// The shortcut page: the shortcut functions with their key combinations, for reading. The page
// keeps its own copy of the table (by id, so rows come in ascending id), taken from the shortcut
// manager when it is built; it never writes the manager's table except through its reset.
class ShortkeySettingWidget : public QWidget {
    Q_OBJECT

public:
    using KeyTable = std::map<int, ShortKeyMgr::KeyData>;

    explicit ShortkeySettingWidget(QWidget* parent = nullptr);
    ~ShortkeySettingWidget() override;

    // The page's own functions, overlaid with the manager's records of the same ids.
    void loadShortcuts();
    void refreshTable();
    const KeyTable& shortcuts() const { return m_keys; }

private slots:
    void on_btn_reset_clicked();
    void on_tableWidget_cellDoubleClicked(int row, int column);

private:
    std::unique_ptr<Ui::ShortkeySettingWidget> ui;
    KeyTable m_keys;
};
