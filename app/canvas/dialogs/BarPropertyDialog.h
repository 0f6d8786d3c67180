#pragma once

// The further settings of a bar code that its property page does not show: quiet zones, module
// width, check digit, and the human-readable text's font, size, spacing, offset, pen, own fill
// and custom text. A record is tried on a scratch code before it leaves the dialog.

#include "canvas/records/DS_BarCode.h"
#include "shape/Fonts.h"
#include "widgets/controls/CDialog.h"

#include <memory>
#include <vector>

namespace Ui {
class BarPropertyDialog;
}

class BarPropertyDialog : public CDialog {
    Q_OBJECT

public:
    explicit BarPropertyDialog(QWidget* parent = nullptr);
    ~BarPropertyDialog() override;

    void setParam(const DS_BarCode& param);
    DS_BarCode param() const { return m_param; }
    void retranslate() override;

    // Only these symbologies take a check digit chosen by the user.
    static bool offersCheckDigit(int codeType);

signals:
    void signal_apply(DS_BarCode param);

public slots:
    int exec() override;
    void on_btn_ok_clicked();
    void on_btn_apply_clicked();
    void on_btn_cancel_clicked();
    void on_btn_fill_clicked();
    void onNotifyLanguage();

private:
    void load();
    bool readAndCheck();

    std::unique_ptr<Ui::BarPropertyDialog> ui;
    DS_BarCode m_param;
    std::vector<FontPtr> m_fontList;
};
