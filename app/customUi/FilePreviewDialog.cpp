/*
 * Extends Qt's own file dialog with an optional preview row below its controls, and offers static
 * choosers for opening, saving and picking a folder. The static choosers don't use the preview:
 * they ask an installed test hook first and otherwise go to the matching QFileDialog function. The
 * dialog owns the preview widget it is given.
 */
#include "customUi/FilePreviewDialog.h"

#include <QGridLayout>
#include <QVBoxLayout>

FilePreviewDialog::FilePreviewDialog(QWidget* parent, const QString& caption, const QString& directory,
                                     const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    // A subclass of QFileDialog never gets the native dialog, so the layout below is Qt's own.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // CustomizeWindowHint switches off the default decorations, so just the title and close button
    // named here remain.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setFileMode(QFileDialog::ExistingFile);
    setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    setLabelText(QFileDialog::Accept, tr("Ok"));
    setLabelText(QFileDialog::Reject, tr("Cancel"));
    setLabelText(QFileDialog::LookIn, tr("Look in"));
    setLabelText(QFileDialog::FileName, tr("File name"));
    setLabelText(QFileDialog::FileType, tr("File type"));
}

FilePreviewDialog::~FilePreviewDialog()
{
    // Deleting a layout does not delete the widgets in it, so the widget needs its own delete.
    delete m_previewLayout;
    delete m_previewWidget;
}

// Takes ownership of the widget and deletes the previous one; null just removes the preview.
void FilePreviewDialog::setPreviewWidget(QWidget* widget)
{
    delete m_previewWidget;
    m_previewWidget = widget;
    auto* grid = qobject_cast<QGridLayout*>(layout());
    // Without a grid the widget is still owned, but it is not placed.
    if (!grid || !widget)
        return;
    delete m_previewLayout;   // an earlier, now empty preview row
    m_previewLayout = new QVBoxLayout;
    m_previewLayout->addWidget(widget, 0);
    // Rows count from 0, so rowCount() is the first free row: with 4 rows, the preview goes into
    // row 4. The -1 spans stretch it to the grid's right and bottom edges.
    grid->addLayout(m_previewLayout, grid->rowCount(), 0, -1, -1);
}

namespace {

FilePreviewDialog::FileNameHook& fileNameHook()
{
    static FilePreviewDialog::FileNameHook hook;
    return hook;
}

} // namespace

void FilePreviewDialog::setFileNameHookForTests(FileNameHook hook)
{
    fileNameHook() = std::move(hook);
}

QString FilePreviewDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                           const QString& filter)
{
    if (fileNameHook())
        return fileNameHook()({false, caption, directory, filter});
    // The static Qt function may show the platform's native dialog, unlike an instance of this
    // class.
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString FilePreviewDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                           const QString& filter)
{
    if (fileNameHook())
        return fileNameHook()({true, caption, directory, filter});
    // Receives the filter the user picked; the caller gets just the file name.
    QString selectedFilter;
    return QFileDialog::getSaveFileName(parent, caption, directory, filter, &selectedFilter);
}

QString FilePreviewDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory)
{
    if (fileNameHook())
        return fileNameHook()({false, caption, directory, QString(), true});
    return QFileDialog::getExistingDirectory(parent, caption, directory, QFileDialog::ShowDirsOnly);
}
