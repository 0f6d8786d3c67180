#pragma once

// The encoding options and the human-readable text of one 2-D code, over a copy of its record:
// size, error correction, mask, rows (the lists the code type offers), drawing mode, ratio, inner
// blank blocks, multipliers, reverse, dual direction, the GS1 options of Data Matrix, and the
// text's font, pen, size, spacing, offset, own fill and custom text. A record is tried on a scratch
// code before Apply or OK lets it go; a refused record brings the last good values back.

#include "canvas/records/DS_QrCode.h"
#include "shape/Fonts.h"
#include "widgets/controls/CDialog.h"

#include <memory>
#include <vector>

namespace Ui {
class QrCodePropertyDialog;
}

class QrCodePropertyDialog : public CDialog {
    Q_OBJECT

public:
    explicit QrCodePropertyDialog(QWidget* parent = nullptr);
    ~QrCodePropertyDialog() override;

    void setParam(const DS_QrCode& param);
    DS_QrCode getParam() const { return m_param; }
    DS_QrCode param() const { return getParam(); }
    void retranslate() override;

signals:
    void signal_apply(DS_QrCode param);

public slots:
    int exec() override;
    void onNotifyLanguage();
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_btn_apply_clicked();
    void on_btn_fill_clicked();

private:
    void fillCodeOptions(int codeType);
    void refresh();
    bool applyForm();

    std::unique_ptr<Ui::QrCodePropertyDialog> ui;
    DS_QrCode m_param;
    std::vector<FontPtr> m_fontList;
};
