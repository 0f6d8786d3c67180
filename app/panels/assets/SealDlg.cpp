/*
 * Sets up the shared asset panel for seals, with captions, dragging out and an initial width, but
 * adds no entries to it. The label is created before retranslate writes to it.
 */
#include "SealDlg.h"

#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/SealTool.h"

#include <QLabel>

SealDlg::SealDlg(QWidget* parent)
    : AssetPanel(parent, QStringLiteral("SealDlg"), 200)
{
    m_label = addTitleRow();
    retranslate();
    imageList()->setDisplayFlag(ImageListView::ShowText, true);
    connectList(true);
    applyInitialWidth(QStringLiteral("SealViewInitSize"), QStringLiteral("12"));
    loadSeals();
}

SealDlg::~SealDlg() = default;

void SealDlg::retranslate()
{
    m_label->setText(tr(" 印章模板 "));
}

void SealDlg::loadSeals()
{
    // There is no folder of seal templates to list.
}

void SealDlg::handOver(const QString& path)
{
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    // Under any tool but a seal tool the press is ignored.
    auto* tool = dynamic_cast<SealTool*>(tools->currentTool());
    if (!tool)
        return;
    tool->setFilePath(path);
    tools->setTool(ToolType::Seal);
}
