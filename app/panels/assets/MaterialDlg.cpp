/*
 * Shows pictures from two folders in one list and lets the user extend or redirect it. The
 * constructor and a change of location both go through reload, which rebuilds the whole list;
 * adding a picture copies it into the library folder and appends just that entry. The chosen
 * location lives in the shared UI parameters, not in the panel.
 */
#include "MaterialDlg.h"

#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Theme.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "widgets/controls/SplitWidget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton* titleButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("class", QStringLiteral("flatbutton"));
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    b->setMinimumSize(0, 0);
    return b;
}

} // namespace

MaterialDlg::MaterialDlg(QWidget* parent)
    : AssetPanel(parent, QStringLiteral("MaterialDlg"), 250)
{
    // The base constructor has already made m_background. All three title widgets must exist
    // before retranslate sets their texts.
    m_btnAddFile = titleButton(m_background, "btnAddFile");
    m_btnLocation = titleButton(m_background, "btnLocation");
    m_label = addTitleRow({m_btnAddFile, m_btnLocation});
    retranslate();

    connect(m_btnAddFile, &QPushButton::clicked, this, &MaterialDlg::on_btnAddFile_clicked);
    connect(m_btnLocation, &QPushButton::clicked, this, &MaterialDlg::on_btnLocation_clicked);
    connectList(true);
    applyInitialWidth(QStringLiteral("MaterialViewInitSize"), QStringLiteral("15"));
    reload();
}

MaterialDlg::~MaterialDlg() = default;

void MaterialDlg::retranslate()
{
    m_label->setText(tr(" 素材 "));
    m_btnAddFile->setText(tr("添加"));
    m_btnLocation->setText(tr("位置"));
}

QString MaterialDlg::storageFolder()
{
    QString folder = QString::fromStdString(UiParam::get().storeLocation);
    if (folder.isEmpty()) {
        // The installed materials are only read: the program writes inside its data folders alone.
        folder = ostrivane::Path_DefaultMaterialDir();
        qDebug().noquote() << QStringLiteral("GetMaterialDefaultPath: ") + folder;
    }
    return folder;
}

void MaterialDlg::reload()
{
    ImageListView* list = imageList();
    list->setDisplayFlag(ImageListView::ShowText, false);
    const int em = ostrivane::Style_OneEmSize();
    // Square thumbnails three em wide: 48 by 48 pixels when an em is 16.
    list->setImageSize(QSize(3 * em, 3 * em));
    const QString storage = storageFolder();
    m_libraryFolder = ostrivane::Path_MaterialDir();
    // Creates the folder with its missing parents, so that there is a folder to list on a first
    // run.
    QDir().mkpath(m_libraryFolder);
    m_btnLocation->setToolTip(storage);
    list->clear();
    list->addDirectory(storage, false);
    list->addDirectory(m_libraryFolder, false);
}

void MaterialDlg::on_btnAddFile_clicked()
{
    const QString file = FilePreviewDialog::getOpenFileName(
        this, QCoreApplication::translate("QObject", "Select files to add to the material library"), QString(),
        QStringLiteral("Images (*.png *.bmp *.jpg *.jpeg *.svg)"));
    if (file.isEmpty())
        return;
    // Repeated here because the folder may have been removed since the last reload.
    QDir().mkpath(m_libraryFolder);
    const QFileInfo source(file);
    QString target = m_libraryFolder + QDir::separator() + source.fileName();
    // QFile::copy does not overwrite, so a taken name gets the current seconds appended. baseName
    // stops at the first dot: "leaf.green.png" at second 1000 becomes "leaf_1000.png".
    if (QFileInfo::exists(target)) {
        target = m_libraryFolder + QDir::separator() + source.baseName() + QLatin1Char('_')
                 + QString::number(QDateTime::currentSecsSinceEpoch()) + QLatin1Char('.') + source.suffix();
    }
    // Only a copy that succeeded is listed; otherwise the list stays as it was.
    if (QFile::copy(file, target))
        imageList()->addImageFile(target, QString());
}

void MaterialDlg::on_btnLocation_clicked()
{
    const QString folder = FilePreviewDialog::getExistingDirectory(
        this, QCoreApplication::translate("QObject", "Specify the storage directory for the material library"),
        storageFolder());
    if (folder.isEmpty())
        return;
    // Changes one field in a copy of the current parameters, so the others keep their values. The
    // copy must be set before reload, which reads the location back through storageFolder.
    // ComponentDlg uses the same setting, but reads it only when it loads its list.
    UiParam param = UiParam::get();
    param.storeLocation = folder.toStdString();
    UiParam::instance()->set(param);
    UiParam::instance()->save();
    reload();
}

void MaterialDlg::slot_rightKey_clicked(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index)
{
    // Deletion removes the file itself, whichever of the two folders it came from, so a picture in
    // the chosen storage folder is erased there too.
    if (button == Qt::RightButton)
        runDeleteMenu(tr("delete"), img, index);
}

void MaterialDlg::handOver(const QString& path)
{
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    // A press has an effect only while a material tool is current; the path is set before that
    // tool is selected again.
    auto* tool = dynamic_cast<MaterialTool*>(tools->currentTool());
    if (!tool)
        return;
    tool->setFilePath(path);
    tools->setTool(ToolType::Material);
}
