#pragma once

// The left-hand asset panel of material pictures over the canvas; the document tabs slide it in
// and out. It lists the pictures of the storage folder and then those of the library folder; Add
// copies a picture into the library, Location chooses the storage folder.

#include "AssetPanel.h"

class QLabel;
class QPushButton;

class MaterialDlg : public AssetPanel {
    Q_OBJECT

public:
    explicit MaterialDlg(QWidget* parent = nullptr);
    ~MaterialDlg() override;

    void retranslate() override;
    // Lists the storage folder's pictures, then the library folder's.
    void reload();
    // "storeLocation" of the UI parameters, else the installed material folder (created when missing).
    static QString storageFolder();
    QString libraryFolder() const { return m_libraryFolder; }

public slots:
    void on_btnAddFile_clicked();
    void on_btnLocation_clicked();
    void slot_rightKey_clicked(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index) override;

protected:
    void handOver(const QString& path) override;

private:
    QLabel* m_label = nullptr;
    QPushButton* m_btnAddFile = nullptr;
    QPushButton* m_btnLocation = nullptr;
    QString m_libraryFolder;
};
