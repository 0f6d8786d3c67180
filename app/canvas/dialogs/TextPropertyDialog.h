#pragma once

#include "TextArrangeButtons.h"
#include "canvas/records/DS_Text.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class TextPropertyDialog;
}

// The character layout of one text over a copy of its record: spacing, width factor, monospace,
// fixed size and text on a circle. Arrangement, alignment and font style sit in a disabled,
// collapsed group: they are loaded and written back, not edited. Apply sends the record at once
// (signal_apply); after an accepted run the caller takes getParam. Content, variable data and the
// data-record settings are never touched.
class TextPropertyDialog : public CDialog {
    Q_OBJECT

public:
    explicit TextPropertyDialog(QWidget* parent = nullptr);
    ~TextPropertyDialog() override;

    void setParam(DS_Text param);
    DS_Text getParam() const { return m_param; }

public slots:
    int exec() override;

signals:
    void signal_apply(DS_Text param);

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_btn_apply_clicked();

private:
    // Connected by pointer to both arrangement radios (no form object carries this name).
    void on_arrange_changed();
    void refresh();
    void applyForm();
    void setArrangement(bool horizontal);
    int alignment() const;
    void setAlignment(int align);
    int spaceType() const;
    void setSpaceType(int type);

    std::unique_ptr<Ui::TextPropertyDialog> ui;
    TextArrangeButtons m_arrange;
    DS_Text m_param;
};
