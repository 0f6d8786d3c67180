#pragma once

#include "widgets/controls/CDialog.h"

#include <QString>

#include <memory>

namespace Ui {
class ModifyPenName;
}

// Asks for one line of text, a name (of a pen, a pen library entry or a document tab). The
// caller cuts the name to the length its field holds.
class ModifyPenName : public CDialog {
    Q_OBJECT
public:
    ModifyPenName(QWidget* parent, const QString& text);
    ~ModifyPenName() override;

    QString penName() const { return m_name; }

    void retranslate() override;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_lineEdit_penName_editingFinished();
    void on_btn_ok_clicked();
    void on_btn_close_clicked();

private:
    QString m_name;
    std::unique_ptr<Ui::ModifyPenName> ui;
};
