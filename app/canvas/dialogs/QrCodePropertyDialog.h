#pragma once

// The further settings of a 2-D code. For now it shows the code type's description and carries
// the record through unchanged (GS1 flags normalised for the type); a record is tried on a
// scratch code before Apply or OK lets it go.

#include "canvas/records/DS_QrCode.h"
#include "widgets/controls/CDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class QrCodePropertyDialog : public CDialog {
    Q_OBJECT

public:
    explicit QrCodePropertyDialog(QWidget* parent = nullptr);
    ~QrCodePropertyDialog() override;

    void setParam(const DS_QrCode& param);
    DS_QrCode param() const { return m_param; }
    void retranslate() override;

signals:
    void signal_apply(DS_QrCode param);

public slots:
    int exec() override;
    void onNotifyLanguage();

private:
    bool check();

    DS_QrCode m_param;
    QPlainTextEdit* m_note = nullptr;
    QLabel* m_pending = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
