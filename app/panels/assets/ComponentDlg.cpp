/*
 * Fills the shared asset panel with rendered documents and passes a pressed one to the component
 * tool. The constructor builds the title, connects the list, sets the width and loads the folder,
 * so the panel is complete once constructed.
 */
#include "ComponentDlg.h"

#include "canvas/tools/ComponentTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/settings/UiParam.h"
#include "panels/home/DocThumbnail.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

ComponentDlg::ComponentDlg(QWidget* parent)
    : AssetPanel(parent, QStringLiteral("ComponentDlg"), 200)
{
    // The label must exist before retranslate, which writes to it unchecked.
    m_label = addTitleRow();
    retranslate();
    imageList()->setDisplayFlag(ImageListView::ShowText, true);
    connectList(true);
    applyInitialWidth(QStringLiteral("ComponentViewInitSize"), QStringLiteral("12"));
    loadComponents();
}

ComponentDlg::~ComponentDlg() = default;

void ComponentDlg::retranslate()
{
    m_label->setText(tr("常用组件"));
}

// Entries are added without clearing the list, so a second call would append the same documents
// again.
void ComponentDlg::loadComponents()
{
    // The components share the material library's storage folder when one was chosen.
    m_componentFolder = QString::fromStdString(UiParam::get().storeLocation);
    if (m_componentFolder.isEmpty()) {
        // The program's own folder is only read: the program writes inside its data folders alone.
        m_componentFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/res/component");
        qDebug().noquote() << m_componentFolder;
    }
    // Unsorted: the entries appear in whatever order the file system gives them.
    const QFileInfoList entries
        = QDir(m_componentFolder)
              .entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // The query returns folders too, so a folder named "x.orzr" is dropped here. The suffix
        // must match in case: "a.ORZR" is skipped.
        if (!entry.isFile() || !entry.fileName().endsWith(QLatin1String(".orzr"), Qt::CaseSensitive))
            continue;
        const QString path = entry.absoluteFilePath();
        QPixmap pixmap;
        // A document that fails is logged and left out; the loop goes on with the next one.
        switch (renderDocThumbnail(path, &pixmap)) {
        case DocThumbnailResult::CannotOpen:
            qDebug().noquote() << QStringLiteral("Failed to open file: ") + path;
            break;
        case DocThumbnailResult::CannotDecode:
            qDebug().noquote() << QStringLiteral("Failed to load page file: ") + path;
            break;
        case DocThumbnailResult::Ok:
            // The caption is the file name with its extension.
            imageList()->addImage(pixmap, path, entry.fileName());
            break;
        }
    }
}

void ComponentDlg::handOver(const QString& path)
{
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    // The press counts only while a component tool is current; under another kind of tool it does
    // nothing. The tool gets its path before it is selected again.
    auto* tool = dynamic_cast<ComponentTool*>(tools->currentTool());
    if (!tool)
        return;
    tool->setFilePath(path);
    tools->setTool(ToolType::Component);
}
