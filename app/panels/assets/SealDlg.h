#pragma once

// The left-hand asset panel of seal templates over the canvas; the document tabs slide it in and
// out. No source of templates exists yet, so its list stays empty; a press on an entry would hand
// the file to the seal tool.

#include "AssetPanel.h"

class QLabel;

class SealDlg : public AssetPanel {
    Q_OBJECT

public:
    explicit SealDlg(QWidget* parent = nullptr);
    ~SealDlg() override;

    void retranslate() override;
    void loadSeals();

protected:
    void handOver(const QString& path) override;

private:
    QLabel* m_label = nullptr;
    QString m_sealFolder;
};
