#pragma once

// The one-line name dialog: pen names, pen library entries and document tab names.

#include "customUi/CDialog.h"

#include <memory>

namespace Ui {
class ModifyPenName;
}

class ModifyPenName : public CDialog {
    Q_OBJECT

public:
    ModifyPenName(QWidget* parent, const QString& text);
    ~ModifyPenName() override;

    QString penName() const { return m_name; }

public slots:
    void on_lineEdit_penName_editingFinished();
    void on_btn_ok_clicked();
    void on_btn_close_clicked();

private:
    std::unique_ptr<Ui::ModifyPenName> ui;
    QString m_name;
};
