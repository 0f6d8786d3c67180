/*
 * Builds the seal panel on AssetPanel's background and title area, with its image list showing
 * texts, and passes a seal's file path on to the drawing side. The constructor creates the label
 * before retranslate, which writes to it.
 */
#include "kev/SealDlg.h"

#include "draw/drawtool/DrawToolInteractive.h"
#include "draw/drawtool/SealTool.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

SealDlg::SealDlg(QWidget* parent) : AssetPanel(parent, QStringLiteral("SealDlg"), 200)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(5);
    m_label = new QLabel(m_background);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumSize(0, 0);
    row->addWidget(m_label);
    m_titleArea->addLayout(row, 0, 0);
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
    // The path reaches a tool only if the current one is already a SealTool; otherwise the call
    // ends with nothing changed. The path is set before the seal tool is selected.
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    auto* tool = dynamic_cast<SealTool*>(tools->currentTool());
    if (!tool)
        return;
    tool->setFilePath(path);
    tools->setTool(Tool::Seal);
}
