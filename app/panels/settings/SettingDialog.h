#pragma once

#include "SettingParam.h"
#include "widgets/controls/CDialog.h"

#include <QMap>

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class SettingDialog;
}

// The program settings dialog: a list of pages (General, Edit, User Manage, Shortcut key, System
// Setting) over a SettingParam. It stores nothing itself; the caller hands the copy in, runs the
// dialog and applies the pages' values after OK.
class SettingDialog : public CDialog {
    Q_OBJECT

public:
    explicit SettingDialog(QWidget* parent = nullptr);
    ~SettingDialog() override;

    void setParam(SettingParam param);
    // The copy as loaded, with the pages' values once OK was pressed.
    SettingParam getParam() const { return m_param; }
    // Writes the pages' fields into `target` and leaves every other field as it is, so that a
    // caller can apply them to a record read afresh instead of the copy taken at opening.
    void writePages(SettingParam& target) const;

public slots:
    int exec() override;

private slots:
    void on_tree_list_itemPressed(QTreeWidgetItem* item, int column);
    void on_btn_yes_clicked();
    void on_btn_no_clicked();

private:
    std::unique_ptr<Ui::SettingDialog> ui;
    SettingParam m_param;
    QMap<QTreeWidgetItem*, QWidget*> m_pages;
};
