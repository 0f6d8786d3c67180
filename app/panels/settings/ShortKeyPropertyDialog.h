#pragma once

#include "core/settings/ShortKeyMgr.h"
#include "widgets/controls/CDialog.h"

#include <map>
#include <memory>

namespace Ui {
class ShortKeyPropertyDialog;
}

// Edits one shortcut record against a copy of the whole table: OK refuses a combination that
// another function already holds and puts the record's own combination back.
class ShortKeyPropertyDialog : public CDialog {
    Q_OBJECT

public:
    using KeyTable = std::map<int, ShortKeyMgr::KeyData>;

    explicit ShortKeyPropertyDialog(KeyTable table, QWidget* parent = nullptr);
    ~ShortKeyPropertyDialog() override;

    void setKeyData(const ShortKeyMgr::KeyData& data);
    // After acceptance it holds the new combination and flag.
    ShortKeyMgr::KeyData keyData() const { return m_data; }

public slots:
    int exec() override;

private slots:
    void on_btn_yes_clicked();
    void on_btn_no_clicked();

private:
    void showKeyData();

    std::unique_ptr<Ui::ShortKeyPropertyDialog> ui;
    ShortKeyMgr::KeyData m_data;
    KeyTable m_table;
};
