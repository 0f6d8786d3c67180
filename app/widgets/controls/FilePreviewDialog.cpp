#include "FilePreviewDialog.h"

#include <QGridLayout>
#include <QRegularExpression>
#include <QStringList>
#include <QVBoxLayout>

FilePreviewDialog::FilePreviewDialog(QWidget* parent, const QString& caption, const QString& directory,
                                     const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    // A subclass of QFileDialog never gets the native dialog, so the layout below is Qt's own.
    setOption(QFileDialog::DontUseNativeDialog, true);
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
    delete m_previewLayout;
    delete m_previewWidget;
}

void FilePreviewDialog::setPreviewWidget(QWidget* widget)
{
    delete m_previewWidget;
    m_previewWidget = widget;
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid || !widget)
        return;
    delete m_previewLayout; // an earlier, now empty preview row
    m_previewLayout = new QVBoxLayout;
    m_previewLayout->addWidget(widget, 0);
    grid->addLayout(m_previewLayout, grid->rowCount(), 0, -1, -1);
}

namespace {

// The suffix a save under this type gives a bare name: the first pattern's, when it is "*.ext";
// none for "*", "*.*" or no pattern.
QString defaultSuffixOf(const QString& nameFilter)
{
    // "Text (*.txt *.log)" or just "*.txt *.log".
    static const QRegularExpression listed(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch list = listed.match(nameFilter);
    const QString patterns = list.hasMatch() ? list.captured(1) : nameFilter;
    const QString first = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    static const QRegularExpression plain(QStringLiteral("^\\*\\.([^*?\\[\\]]+)$"));
    const QRegularExpressionMatch m = plain.match(first);
    return m.hasMatch() ? m.captured(1) : QString();
}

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
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString FilePreviewDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                           const QString& filter)
{
    if (fileNameHook())
        return fileNameHook()({true, caption, directory, filter});
    // Qt's own save dialog, which also appends the chosen type's suffix to a name typed without
    // one: a document saved as "test1" would otherwise not open as a document again.
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto followType
        = [&dialog](const QString& nameFilter) { dialog.setDefaultSuffix(defaultSuffixOf(nameFilter)); };
    followType(dialog.selectedNameFilter());
    connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString FilePreviewDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory)
{
    if (fileNameHook())
        return fileNameHook()({false, caption, directory, QString(), true});
    return QFileDialog::getExistingDirectory(parent, caption, directory, QFileDialog::ShowDirsOnly);
}
