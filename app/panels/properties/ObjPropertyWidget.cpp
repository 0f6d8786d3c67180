#include "ObjPropertyWidget.h"
#include "ui_ObjPropertyWidget.h"

#include "PropWidget.h"
#include "canvas/dialogs/ArrayDialog.h"
#include "canvas/items/CircleObject.h"
#include "canvas/items/PolygonObject.h"
#include "canvas/items/RectObject.h"
#include "canvas/scene/CurrentDocScene.h"
#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "doc/DocEntity.h"
#include "shape/ShapeEntity.h"
#include "widgets/controls/SlideCompositor.h"

#include <QApplication>

// The pages, one include each (keep one blank line between them: pages land from several
// branches at once).
#include "RectWidget.h"

#include "CircleWidget.h"

#include "PolygonWidget.h"

#include "TextWidget.h"

#include "AxisWidget.h"
#include "canvas/items/AxisObject.h"

#include "DelayWidget.h"
#include "canvas/items/DelayObject.h"

#include "InputWidget.h"
#include "canvas/items/InportObject.h"

#include "OutputWidget.h"
#include "canvas/items/OutportObject.h"

#include "HelixWidget.h"
#include "canvas/items/HelixObject.h"

#include "ImageWidget.h"

#include "BarWidget.h"

#include "QrCodeWidget.h"

#include "zurDI/ZurDoc.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// The width a click restores; written whenever a click collapses the panel, for the whole run.
int g_lastExpandedWidth = 0;

// Below this width a handle drag collapses the panel instead of resizing it.
constexpr int kMinDragWidth = 200;

// A number field at least as wide as the widest value of its range: squeezed narrower, a field
// scrolls its text to the cursor at its end and shows only the end of the value (".00").
void fitNumberFields(QWidget* page)
{
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        const auto* range = qobject_cast<const QDoubleValidator*>(edit->validator());
        if (!range)
            continue;
        edit->ensurePolished();
        const QFontMetrics fm = edit->fontMetrics();
        const int text = std::max(fm.horizontalAdvance(QString::number(range->bottom(), 'f', range->decimals())),
                                  fm.horizontalAdvance(QString::number(range->top(), 'f', range->decimals())));
        // As QLineEdit sizes itself: its own 2 px beside the text, the cursor, its margins, then
        // the style's frame and padding.
        const QMargins tm = edit->textMargins();
        const QMargins cm = edit->contentsMargins();
        const int inner = text + 2 * 2 + 1 + tm.left() + tm.right() + cm.left() + cm.right();
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth
            = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        option.features = QStyleOptionFrame::None;
        const QSize needed = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                             QSize(inner, edit->sizeHint().height()), edit);
        edit->setMinimumWidth(needed.width());
    }
}

// Makes a layout and every layout inside it reckon their sizes again.
void forgetSizes(QLayout* layout)
{
    layout->invalidate();
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            forgetSizes(inner);
}

} // namespace

// The page map: one page per canvas item type (the shape type plus QGraphicsItem::UserType), in
// this order. A kind without a line here shows no page. The panel owns the pages for its whole
// life. One line per page, each under the comment naming its kind.
void ObjPropertyWidget::createPages()
{
    // Rectangles.
    addPage<RectWidget>(RectObject::Type);
    // Texts.
    addPage<TextWidget>(TextObject::Type);

    // Bar codes.
    addPage<BarWidget>(BarCodeObject::Type);

    // 2-D codes.
    addPage<QrCodeWidget>(QrCodeObject::Type);

    // Circles, ellipses and arcs.
    addPage<CircleWidget>(CircleObject::Type);
    // Regular polygons.
    addPage<PolygonWidget>(PolygonObject::Type);
    // Extension-axis moves.
    addPage<AxisWidget>(AxisObject::Type);

    // Delays.
    addPage<DelayWidget>(DelayObject::Type);

    // Input ports.
    addPage<InputWidget>(InportObject::Type);

    // Output ports.
    addPage<OutputWidget>(OutportObject::Type);

    // Bitmaps.
    addPage<ImageWidget>(PictureObject::Type);

    // Helices.
    addPage<HelixWidget>(HelixObject::Type);
}

template <typename Page> void ObjPropertyWidget::addPage(int itemType)
{
    m_pageMakers.insert(itemType, [this]() -> PropWidget* {
        auto* page = new Page(ui->widget_prop);
        page->hide();
        return page;
    });
}

PropWidget* ObjPropertyWidget::pageFor(int itemType) const
{
    if (PropWidget* page = m_pages.value(itemType, nullptr))
        return page;
    const auto maker = m_pageMakers.constFind(itemType);
    if (maker == m_pageMakers.constEnd())
        return nullptr;
    PropWidget* page = (*maker)();
    m_pages.insert(itemType, page);
    return page;
}

ObjPropertyWidget::ObjPropertyWidget(QWidget* parent)
    : CWidget(parent, Qt::WindowFlags(), QStringLiteral("ObjPropertyWidget"))
    , ui(new Ui::ObjPropertyWidget)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    m_slide = std::make_unique<SlideCompositor>(this);
    // The handle's column shows the canvas beneath; the panel's own part lies right of it.
    m_slide->setSeeThroughColumn([this] {
        const QRect handle = ui->vsplit->geometry();
        return QRect(handle.left(), 0, ui->vsplit->dragRect().left(), height());
    });
    m_slide->setOwnPart([this] {
        const int left = ui->vsplit->geometry().right() + 1;
        return QRect(left, 0, std::max(0, width() - left), height());
    });
    const int em = ostrivane::Style_OneEmSize();
    ui->vsplit->setStyleSheet(QStringLiteral("min-width: %1px; max-width: %1px;").arg(em));
    ui->vsplit->setImage(ostrivane::Theme_ImagePath(QStringLiteral("dock_right_arrow.png")));
    // The array command stays out of the panel; the slot is kept for its callers.
    ui->arrayWidget->hide();

    m_pageLayout = new QHBoxLayout(ui->widget_prop);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    createPages();

    connect(CurrentDocScene::instance(), &CurrentDocScene::changed, this, &ObjPropertyWidget::on_currentDoc_changed);
    connect(ui->vsplit, &SplitWidget::signal_mousemove, this, &ObjPropertyWidget::onSplitMousePos);
    connect(ui->vsplit, &SplitWidget::signal_dockclick, this, &ObjPropertyWidget::onSplitDockClick);
    applyScaledMargins();
}

ObjPropertyWidget::~ObjPropertyWidget()
{
    // Its curtain, a sibling, paints through this panel.
    m_slide.reset();
    disconnect(m_sceneConnection);
    removePage();
    qDeleteAll(m_pages);
    m_pages.clear();
    m_scene.clear();
}

// ---- Following the current document ------------------------------------------------------------

void ObjPropertyWidget::on_currentDoc_changed(DocSceneHandle doc)
{
    disconnect(m_sceneConnection);
    m_sceneConnection = QMetaObject::Connection();
    m_scene = doc;
    if (!doc) {
        refresh();
        m_slide->contentChanged();
        return;
    }
    m_sceneConnection = connect(doc.data(), &Scene::signal_doc_changed, this, &ObjPropertyWidget::on_docChanged);
    on_docChanged(QString::fromStdString(doc->uuid()));
}

void ObjPropertyWidget::on_docChanged(QString id)
{
    // Every open document's scene may announce; only the current one's notices matter here.
    const DocSceneHandle scene = m_scene.toStrongRef();
    if (!scene || id == QString::fromStdString(scene->uuid())) {
        refresh();
        // The pages set their values without telling anyone.
        m_slide->contentChanged();
    }
}

void ObjPropertyWidget::refresh()
{
    // The page shown stays while the selection still asks for it (an edit of the object shown):
    // hidden and shown again, the whole panel would be drawn again, and the canvas beneath it.
    for (PropWidget* page : qAsConst(m_pages))
        page->clear();
    const DocSceneHandle scene = m_scene.toStrongRef();
    if (!scene || !scene->doc()) {
        removePage();
        return;
    }

    ObjectList store;
    const ObjectList& selected = scene->unlockedSelection(store);
    ui->btn_array->setEnabled(selected.size() == 1);
    if (selected.size() != 1) {
        removePage();
        emit signal_visible(false);
        return;
    }
    const QSharedPointer<InteractiveObject>& object = selected.front();
    if (!object || object->isLocked() || !object->isVisibleFlag()) {
        removePage();
        return;
    }

    const int type = object->type();
    PropWidget* page = pageFor(type);
    if (!page) {
        removePage();
        emit signal_visible(false);
        return;
    }
    page->setObject(object);
    showPage(page);

    switch (type) {
    case QGraphicsItem::UserType + 0x0B:
        ui->label_5->setText(tr("图片属性"));
        break;
    case QGraphicsItem::UserType + 0x08:
        ui->label_5->setText(tr("条形码属性"));
        break;
    case QGraphicsItem::UserType + 0x09:
        ui->label_5->setText(tr("二维码属性"));
        break;
    case QGraphicsItem::UserType + 0x07:
        ui->label_5->setText(tr("文本属性"));
        break;
    default:
        ui->label_5->setText(tr("图形属性"));
        break;
    }
}

int ObjPropertyWidget::leastOpenWidth() const
{
    return std::max(kMinDragWidth, minimumSizeHint().width());
}

void ObjPropertyWidget::showPage(QWidget* page)
{
    if (!page) {
        removePage();
        return;
    }
    // Asked for again, the panel shows (it may have been put away meanwhile, a document closed).
    if (page == m_currentPage) {
        emit signal_visible(true);
        return;
    }
    removePage();
    // In place before the panel is placed: its width follows what the page needs.
    fitNumberFields(page);
    m_pageLayout->addWidget(page);
    m_currentPage = page;
    page->show();
    // The layouts up to the panel, nested ones too, forget the least sizes they hold, so that the
    // panel's own reckons with the page now (they would learn it only once the relayout runs).
    for (QWidget* w = page; w && w != this; w = w->parentWidget())
        w->updateGeometry();
    for (QWidget* w = page; w; w = w == this ? nullptr : w->parentWidget())
        if (w->layout())
            forgetSizes(w->layout());
    emit signal_visible(true);
}

void ObjPropertyWidget::removePage()
{
    if (!m_currentPage)
        return;
    m_currentPage->hide();
    m_pageLayout->removeWidget(m_currentPage);
    m_currentPage = nullptr;
}

// ---- Placement, collapse and drag ---------------------------------------------------------------

void ObjPropertyWidget::placeIn(const QRect& r, bool fixed)
{
    move(r.topLeft());
    if (fixed)
        setFixedSize(r.size());
    else
        setFixedHeight(r.height());
    const int collapsed = ui->vsplit->frameGeometry().width() + ostrivane::Style_OneEmSize();
    ui->vsplit->setExpanded(collapsed < r.width() ? 1 : 0);
}

bool ObjPropertyWidget::isCollapsed() const
{
    return ui->vsplit->isExpanded() == 0;
}

void ObjPropertyWidget::setBackdrop(QWidget* backdrop)
{
    m_slide->setBackdrop(backdrop);
}

void ObjPropertyWidget::setSliding(bool sliding, const QRect& travel)
{
    m_slide->setSliding(sliding, travel);
}

bool ObjPropertyWidget::isSliding() const
{
    return m_slide->isSliding();
}

void ObjPropertyWidget::applyScaledMargins()
{
    const int m = ostrivane::Display_Margin(false);
    const int label = int(1.5 * m);
    const int content = int(0.3 * m);
    QMargins margins = ui->horizontalLayout_Label->contentsMargins();
    ui->horizontalLayout_Label->setContentsMargins(label, margins.top(), label, margins.bottom());
    margins = ui->horizontalLayout_Content->contentsMargins();
    ui->horizontalLayout_Content->setContentsMargins(content, margins.top(), content, margins.bottom());
}

void ObjPropertyWidget::toggleCollapsed()
{
    const QRect r = frameGeometry();
    const int parentWidth = parentWidget() ? parentWidget()->frameGeometry().width() : r.right() + 1;
    const int collapsed = ui->vsplit->frameGeometry().width() + ostrivane::Style_OneEmSize();
    int width = collapsed;
    if (r.width() > collapsed) {
        g_lastExpandedWidth = r.width();
        ui->vsplit->setExpanded(0);
    } else {
        ui->vsplit->setExpanded(1);
        // Nothing collapsed yet in this run: open at the least width a drag allows, or wider for
        // a large font.
        width = std::max(leastOpenWidth(),
                         g_lastExpandedWidth > 0 ? g_lastExpandedWidth : 14 * ostrivane::Style_OneEmSize());
    }
    setFixedWidth(width);
    move(parentWidth - width, r.top());
}

void ObjPropertyWidget::onSplitDockClick(int)
{
    toggleCollapsed();
}

void ObjPropertyWidget::onSplitMousePos(int flag, QPoint pt)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    switch (flag) {
    case 1:
        m_dragStartWidth = parent->frameGeometry().width();
        break;
    case 2: {
        const int x = parent->mapFromGlobal(pt).x();
        const int left = x - ui->vsplit->dragRect().width() / 2 - ui->vsplit->buttonRect().width();
        const int w = m_dragStartWidth - left;
        if (w == frameGeometry().width() || w > parent->width() / 2)
            return;
        if (w >= leastOpenWidth()) {
            setFixedWidth(w);
            move(left, y());
            ui->vsplit->setExpanded(1);
        } else {
            ui->vsplit->cancelDrag();
            if (!isCollapsed())
                toggleCollapsed();
        }
        break;
    }
    case 0:
        saveSize();
        break;
    default:
        break;
    }
}

// ---- Array and language ---------------------------------------------------------------------------

void ObjPropertyWidget::on_btn_array_clicked()
{
    const DocSceneHandle scene = m_scene.toStrongRef();
    if (!scene || !scene->doc())
        return;
    ShapeList shapes = scene->doc()->getSelectedShapes();
    if (shapes.size() != 1)
        return;
    ArrayDialog dialog(this);
    dialog.setSerialLockHidden(true);
    dialog.setParam(shapes.front()->getArrayParam());
    if (dialog.exec() != 1)
        return;
    // The document announces the copies itself.
    if (const DocSceneHandle still = m_scene.toStrongRef(); still && still->doc())
        still->doc()->arrayShape(shapes, dialog.getParam(), true);
}

void ObjPropertyWidget::onNotifyLanguage()
{
    ui->retranslateUi(this);
}

void ObjPropertyWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        onNotifyLanguage();
    CWidget::changeEvent(event);
}
