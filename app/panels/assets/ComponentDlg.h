#pragma once

// The left-hand asset panel of component documents over the canvas; the document tabs slide it in
// and out. Each document of the component folder is shown as a rendered thumbnail; a press hands
// the file to the component tool.

#include "AssetPanel.h"

class QLabel;

class ComponentDlg : public AssetPanel {
    Q_OBJECT

public:
    explicit ComponentDlg(QWidget* parent = nullptr);
    ~ComponentDlg() override;

    void retranslate() override;
    // Lists every ".orzr" document of the component folder, once.
    void loadComponents();
    QString componentFolder() const { return m_componentFolder; }

protected:
    void handOver(const QString& path) override;

private:
    QLabel* m_label = nullptr;
    QString m_componentFolder;
};
