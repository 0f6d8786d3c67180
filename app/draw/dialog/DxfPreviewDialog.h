#pragma once

// The file dialog for vector drawings (DXF, PLT, AI, SVG) with the preview pane. Drawing a
// vector file needs the vector import of the document library, which is not there yet: while the
// preview is on, a selected drawing shows a notice in the pane instead of the drawing.

#include "draw/dialog/FilePreviewBase.h"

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
