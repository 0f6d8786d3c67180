#pragma once

// The left-hand panel of the pages of an imported PDF over the canvas; the document tabs slide it
// in and out and hand it the page files.

#include "customUi/CWidget.h"

#include <QStringList>

class PdfDlg : public CWidget {
    Q_OBJECT

public:
    explicit PdfDlg(QWidget* parent = nullptr);
    ~PdfDlg() override;

    // The converted pages of one PDF: `count` page files in the folder.
    void loadPages(int count, const QString& folder);
    int pageCount() const { return m_count; }
    QString pageFolder() const { return m_folder; }

private:
    int m_count = 0;
    QString m_folder;
};
