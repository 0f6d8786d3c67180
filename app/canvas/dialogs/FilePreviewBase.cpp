/*
 * Connects a file dialog's selection signal to a drawing hook for derived dialogs, and keeps the
 * on/off switch in one flag shared by the instances.
 */
#include "FilePreviewBase.h"

#include "DocPreviewWidget.h"
#include "widgets/controls/UiPropertyObj.h"

namespace {

// Kept for the run only: every start begins with the preview off.
bool s_previewEnabled = false;

} // namespace

FilePreviewBase::FilePreviewBase(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& directory)
    : FilePreviewDialog(parent, caption, directory, filter)
{
    m_pane = new DocPreviewWidget(this, nullptr);
    m_pane->setFixedHeight(scaleByScreenHeight(200));
    setMinimumHeight(scaleByScreenHeight(500));
    setPreviewWidget(m_pane);
    connect(this, &QFileDialog::currentChanged, this, &FilePreviewBase::selectedFileChanged);
    // Sets the pane directly: this class's own setPreviewEnabled would call loadPreview, and a
    // virtual call from a constructor does not reach a derived override.
    m_pane->setPreviewEnabled(s_previewEnabled);
}

FilePreviewBase::~FilePreviewBase() = default;

bool FilePreviewBase::isPreviewEnabledForRun()
{
    return s_previewEnabled;
}

void FilePreviewBase::selectedFileChanged(const QString& path)
{
    loadPreview(path);
}

void FilePreviewBase::loadPreview(const QString&)
{
}

void FilePreviewBase::setPreviewEnabled(bool on)
{
    s_previewEnabled = on;
    m_pane->setPreviewEnabled(on);
    // The path is empty until a derived class stores one, so an override of loadPreview has to
    // cope with an empty path.
    if (on)
        loadPreview(m_currentPath);
}

QString FilePreviewBase::selectedFile() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
