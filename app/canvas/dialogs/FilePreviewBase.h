#pragma once

// The open-file dialog with a small canvas under the file list that draws the selected file. The
// drawing is each kind of file's own (loadPreview); the base keeps the pane, its on/off switch
// and the last file this kind of preview accepted. The switch is one flag for every preview
// dialog of the run: off at program start, and each new dialog opens as the last one was left.

#include "widgets/controls/FilePreviewDialog.h"

class DocPreviewWidget;

class FilePreviewBase : public FilePreviewDialog {
    Q_OBJECT

public:
    FilePreviewBase(QWidget* parent, const QString& caption, const QString& filter, const QString& directory);
    ~FilePreviewBase() override;

    // Writes the run's flag, shows or hides the pane's view and, when on, draws the current file.
    void setPreviewEnabled(bool on);
    // The first selected file, empty when there is none.
    QString selectedFile() const;
    // The last selected file that this kind of preview accepted; empty at first.
    QString currentFilePath() const { return m_currentPath; }
    DocPreviewWidget* previewPane() const { return m_pane; }

    // The run's flag (what the next dialog starts with).
    static bool isPreviewEnabledForRun();

public slots:
    void selectedFileChanged(const QString& path);

protected:
    // Draws the file; the base draws nothing.
    virtual void loadPreview(const QString& path);
    void setCurrentFilePath(const QString& path) { m_currentPath = path; }

private:
    DocPreviewWidget* m_pane = nullptr;
    QString m_currentPath;
};
