#pragma once

#include "customUi/FilePreviewDialog.h"

// The dialog that chooses a document or another file to open (one file). The caller runs it with
// exec and takes selectedFiles.
class DocPreviewDialog : public FilePreviewDialog {
    Q_OBJECT

public:
    DocPreviewDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& dir);
    ~DocPreviewDialog() override;

public slots:
    int exec() override;
};
