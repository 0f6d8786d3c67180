#pragma once

// The file dialog for vector drawings (DXF, PLT, AI, SVG) with the preview pane: while the preview
// is on, the selected drawing is imported into the pane's own document and fitted; a file the
// importer refuses shows the reason in the pane.

#include "FilePreviewBase.h"

class QLabel;

class DxfPreviewDialog : public FilePreviewBase {
    Q_OBJECT

public:
    DxfPreviewDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& dir);
    ~DxfPreviewDialog() override;

public slots:
    int exec() override;

protected:
    // Any existing file becomes the current one, whatever its suffix.
    void loadPreview(const QString& path) override;

private:
    QLabel* m_notice = nullptr;
};
