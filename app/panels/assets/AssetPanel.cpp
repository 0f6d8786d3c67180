/*
 * Lays out a block holding a title area above a thumbnail list, with a resize handle at its right
 * edge, and routes the signals of both. A subclass fills the title area first, then calls
 * connectList; from then on a press on an entry reaches its handOver, and a release reaches
 * slot_rightKey_clicked. Width changes come from applyInitialWidth or from dragging the handle,
 * and both fix the width.
 */
#include "AssetPanel.h"

#include "canvas/tools/DrawToolInteractive.h"
#include "core/context/AppContext.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "widgets/controls/SplitWidget.h"

#include <QCursor>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <algorithm>

AssetPanel::AssetPanel(QWidget* parent, const QString& name, int smallestWidth)
    : CWidget(parent, Qt::WindowFlags(), name)
    , m_smallestWidth(smallestWidth)
{
    setObjectName(name);
    resize(300, 522);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("widget_obj_background"));
    m_background->setProperty("widget_style", QStringLiteral("block"));
    auto* inner = new QGridLayout(m_background);
    inner->setObjectName(QStringLiteral("gridLayout_2"));
    inner->setHorizontalSpacing(0);
    inner->setVerticalSpacing(8);
    inner->setContentsMargins(10, 10, 10, 10);
    m_titleArea = new QGridLayout;
    m_titleArea->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(m_titleArea, 0, 0);
    m_list = new ImageListView(m_background);
    m_list->setObjectName(QStringLiteral("lvwImages"));
    inner->addWidget(m_list, 1, 0);
    grid->addWidget(m_background, 0, 0);

    m_split = new SplitWidget(this);
    m_split->setObjectName(QStringLiteral("vsplit"));
    m_split->setProperty("class", QStringLiteral("vsplitbar"));
    // The handle draws nothing of its own size: give it a strip wide enough to grab.
    m_split->setFixedWidth(std::max(4, ostrivane::Style_OneEmSize() / 3));
    grid->addWidget(m_split, 0, 1);

    // The base constructor does not call retranslate itself: the labels that function fills are
    // created later, by the subclass constructor. Without a context the panel simply gets no
    // language notices.
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &AssetPanel::onNotifyLanguage);
}

void AssetPanel::connectList(bool dragOut)
{
    connect(m_list, &ImageListView::imagePressed, this,
            [this](ImageListView::Image& img, Qt::MouseButton, QModelIndex&) { handOver(img.path); });
    if (dragOut) {
        // The drop on the canvas is then an ordinary dropped file, imported by its suffix.
        connect(m_list, &ImageListView::imagedragEnter, this,
                [] { DrawToolInteractive::instance()->setTool(ToolType::Pick); });
    }
    // The slot is virtual, so the signal reaches a subclass's override; a panel without one
    // ignores the release.
    connect(m_list, &ImageListView::imageReleased, this, &AssetPanel::slot_rightKey_clicked);
    connect(m_split, &SplitWidget::signal_mousemove, this, &AssetPanel::onSplitMousePos);
}

QLabel* AssetPanel::addTitleRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(5);
    auto* label = new QLabel(m_background);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumSize(0, 0);
    row->addWidget(label);
    for (QWidget* button : buttons)
        row->addWidget(button);
    // The row takes cell (0, 0) of the title area, so call this once per panel.
    m_titleArea->addLayout(row, 0, 0);
    return label;
}

void AssetPanel::applyInitialWidth(const QString& key, const QString& fallback)
{
    const double em = ostrivane::OEMCfg_GetString(QStringLiteral("UI"), key, fallback).toDouble();
    setFixedWidth(int(em * ostrivane::Style_OneEmSize()));
}

void AssetPanel::onNotifyLanguage()
{
    retranslate();
}

void AssetPanel::onSplitMousePos(int flag, QPoint pt)
{
    if (flag == 0) {
        // Saved once, when the drag ends, not at every move.
        saveSize();
        return;
    }
    if (flag != 2)
        return;
    // Keeps the pointer on the middle of the handle: with the panel's left edge at 100, a handle 6
    // wide and the pointer at 397, the width is 397 + 3 - 100 = 300.
    const int w = pt.x() + m_split->width() / 2 - mapToGlobal(QPoint(0, 0)).x();
    const QWidget* parent = parentWidget();
    // Half the parent's width at most. A width outside the limits is ignored, not clamped, so the
    // panel stays at the last one accepted.
    const int largest = parent ? parent->width() / 2 : w;
    if (w != width() && w >= m_smallestWidth && w <= largest)
        setFixedWidth(w);
}

void AssetPanel::slot_rightKey_clicked(ImageListView::Image&, Qt::MouseButton, QModelIndex&)
{
}

void AssetPanel::runDeleteMenu(const QString& deleteText, const ImageListView::Image& img, const QModelIndex& index)
{
    // The menu runs its own event loop, in which the list may change: the path is copied, and the
    // persistent index follows its row or turns invalid when the row goes.
    const QString path = img.path;
    const QPersistentModelIndex row(index);
    QMenu menu(this);
    QAction* remove = menu.addAction(deleteText);
    if (menu.exec(QCursor::pos()) != remove)
        return;
    if (QFile::remove(path) && row.isValid())
        m_list->removeImage(row.row());
}
