#pragma once

// The open command's file dialog: a document of the program's own format selected in it is drawn
// in the preview pane, fitted to the whole work area. The caller runs it with exec and opens
// selectedFile.

#include "FilePreviewBase.h"

class DocPreviewDialog : public FilePreviewBase {
    Q_OBJECT

public:
    DocPreviewDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& dir);
    ~DocPreviewDialog() override;

public slots:
    int exec() override;

protected:
    // Only an existing file whose suffix is exactly the document extension is taken.
    void loadPreview(const QString& path) override;

private:
    QString m_extension;
};
