#pragma once

// The left-hand panel of the pages of an imported PDF over the canvas; the document tabs slide it
// in and out and hand it the page files. A press hands a page to the PDF tool.

#include "AssetPanel.h"

class QLabel;
class QPushButton;

class PdfDlg : public AssetPanel {
    Q_OBJECT

public:
    explicit PdfDlg(QWidget* parent = nullptr);
    ~PdfDlg() override;

    void retranslate() override;
    // The converted pages of one PDF: `count` page files in the folder replace the entries listed,
    // in page order.
    void loadPages(int count, const QString& folder);
    // The files of the folder by the number at the end of their names (the page number), files
    // without one last, each group by name.
    static QStringList pagesInOrder(const QString& folder);
    int pageCount() const { return m_count; }
    QString pageFolder() const { return m_folder; }

public slots:
    void on_btnAddFile_clicked();
    void slot_rightKey_clicked(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index) override;

protected:
    void handOver(const QString& path) override;

private:
    void showCount();

    QLabel* m_lbPageCount = nullptr;
    QPushButton* m_btnAddFile = nullptr;
    int m_count = 0;
    QString m_folder;
};
