#pragma once

#include <QFileDialog>

#include <functional>

class QVBoxLayout;

// The open-file dialog with room for a preview: always Qt's own widget dialog, so that a preview
// widget can sit as a full-width row under the file name and type rows. Subclasses put their
// preview in with setPreviewWidget and follow the selection through currentChanged.
class FilePreviewDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit FilePreviewDialog(QWidget* parent = nullptr, const QString& caption = QString(),
                               const QString& directory = QString(), const QString& filter = QString());
    ~FilePreviewDialog() override;

    // Replaces the preview widget (the old one is deleted); the dialog owns the new one. A null
    // widget only removes the old one.
    void setPreviewWidget(QWidget* widget);
    QWidget* previewWidget() const { return m_previewWidget; }

    // Shortcuts to the platform's own file dialogs. A name saved without a suffix gets the one of
    // the chosen type when its pattern is a plain "*.ext".
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter);
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter);
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory);

    // ---- Test seam ----------------------------------------------------------------------------
    // While a hook is installed, the three shortcuts above show no dialog and return the hook's
    // answer (an empty text stands for a cancelled dialog). GUI thread only.
    struct FileRequest {
        bool save = false;
        QString caption;
        QString directory;
        QString filter;
        bool folder = false; // a folder is asked for (getExistingDirectory)
    };
    using FileNameHook = std::function<QString(const FileRequest&)>;
    static void setFileNameHookForTests(FileNameHook hook);

private:
    QWidget* m_previewWidget = nullptr;
    QVBoxLayout* m_previewLayout = nullptr;
};
