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

#include <QApplication>
#include <QBackingStore>
#include <QMoveEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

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

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace {

// Stands in while the panel slides, for what lies beneath where it uncovers it or for the panel's
// own widgets: its owner paints it.
class SlideCurtain : public QWidget {
public:
    SlideCurtain(QWidget* parent, std::function<void(QWidget*, QPaintEvent*)> paint)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        // Opaque and deaf: clicks reach the widgets beneath. Nothing of a style is drawn under it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_paint(this, event); }

private:
    std::function<void(QWidget*, QPaintEvent*)> m_paint;
};

// Whether `painter` draws on the screen (the widget's backing store), not into a grab of it.
bool paintsOnScreen(const QWidget* widget, QPainter& painter)
{
    return widget->backingStore() && painter.paintEngine()
           && painter.paintEngine()->paintDevice() == widget->backingStore()->paintDevice();
}

// The width a click restores; written whenever a click collapses the panel, for the whole run.
int g_lastExpandedWidth = 0;

// Below this width a handle drag collapses the panel instead of resizing it.
constexpr int kMinDragWidth = 200;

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
    // The curtain, a sibling, paints through this panel.
    delete m_curtain.data();
    qApp->removeEventFilter(this);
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
        contentChanged();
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
        contentChanged();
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
    emit signal_visible(true);
    m_pageLayout->addWidget(page);
    m_currentPage = page;
    page->show();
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
    m_backdrop = backdrop;
}

void ObjPropertyWidget::setSliding(bool sliding, const QRect& travel)
{
    if (!sliding && !m_sliding)
        return;
    if (sliding) {
        // A slide that starts over another (the selection changed again) goes elsewhere.
        m_travel = travel;
        m_uncovered = QRegion();
        if (!m_sliding) {
            m_sliding = true;
            // Opaque: Qt moves the panel's picture and draws beneath it only what the move
            // uncovers. The look does not change, so nothing is drawn again for the switch.
            setAttribute(Qt::WA_OpaquePaintEvent, true);
            // What reaches the panel's widgets and what is drawn beneath it is watched.
            qApp->installEventFilter(this);
            // Someone typing in the panel sees the widgets themselves, their cursor blinking.
            const QWidget* focus = QApplication::focusWidget();
            m_handedOver = focus && isAncestorOf(focus);
        }
        watchBeneath(true);
        dropCurtain();
        m_curtainRefused = false;
        // Taken when the column is first drawn: the widgets beneath it have drawn by then what set
        // the slide going (a change of selection), in the same pass.
        m_picture = QPixmap();
        m_pictureStale = true;
        return;
    }
    m_sliding = false;
    qApp->removeEventFilter(this);
    watchBeneath(false);
    // What the slide uncovered shows the backdrop itself from now on: drawn once.
    dropCurtain();
    // The widgets take over from their picture, drawn once too, now that the panel is still
    // opaque: see-through, it would have the canvas beneath drawn again as well.
    if (m_cover && m_cover->isVisible()) {
        dropCover();
        repaint(coverRect());
    }
    m_self = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_picture = QPixmap();
    m_uncovered = QRegion();
    // See-through again: the column shows the backdrop itself, whatever changed beneath it
    // unseen during the slide.
    if (isVisible())
        update(seeThroughColumn());
}

QRect ObjPropertyWidget::seeThroughColumn() const
{
    const QRect handle = ui->vsplit->geometry();
    return QRect(handle.left(), 0, ui->vsplit->dragRect().left(), height());
}

QPixmap ObjPropertyWidget::blankPicture(const QSize& size) const
{
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(palette().color(QPalette::Window));
    return picture;
}

void ObjPropertyWidget::takePicture()
{
    m_pictureStale = false;
    m_picture = QPixmap();
    QWidget* backdrop = m_backdrop.data();
    if (!backdrop || !parentWidget() || backdrop->parentWidget() != parentWidget())
        return;
    const QRect under = m_travel.intersected(backdrop->geometry());
    if (under.isEmpty())
        return;
    QPixmap picture = blankPicture(under.size());
    // What the window shows of the backdrop is copied; the rest, beneath the panel or another
    // widget, drawn. A part that the backdrop has yet to draw again (a change not yet painted)
    // repaints it later, and the watch beneath takes the picture again then.
    const QRegion copied = copyShownBackdrop(&picture, under);
    const QRegion drawn = QRegion(under) - copied;
    if (!drawn.isEmpty()) {
        m_takingPicture = true;
        backdrop->render(&picture, drawn.boundingRect().topLeft() - under.topLeft(), drawn.translated(-backdrop->pos()),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
        m_takingPicture = false;
    }
    m_picture = picture;
    m_pictureAt = under.topLeft();
}

QRegion ObjPropertyWidget::copyShownBackdrop(QPixmap* picture, const QRect& under) const
{
    QWidget* backdrop = m_backdrop.data();
    QWidget* parent = parentWidget();
    QWidget* top = window();
    QBackingStore* store = top ? top->backingStore() : nullptr;
    QWindow* handle = top ? top->windowHandle() : nullptr;
    if (!backdrop || !parent || !store || !handle || !handle->isExposed() || !store->paintDevice()
        || store->paintDevice()->devType() != QInternal::Image)
        return QRegion();
    const QImage& screen = *static_cast<const QImage*>(store->paintDevice());
    const qreal ratio = picture->devicePixelRatio();
    if (screen.devicePixelRatio() != ratio || ratio != qreal(qRound(ratio)))
        return QRegion();
    // Only widgets drawn into the window's picture (no native or OpenGL one beneath).
    for (const QPointer<QWidget>& w : m_beneath)
        if (w && (w->internalWinId() != 0 || w->testAttribute(Qt::WA_PaintOnScreen) || w->inherits("QOpenGLWidget")))
            return QRegion();
    // The backdrop where no widget over it and nothing that clips it hides it, nor the panel where
    // it was last drawn or where its moves left (drawn again at the next paint).
    QRegion shown = QRegion(under) & backdrop->geometry();
    shown -= m_uncovered;
    shown -= m_lastDrawnAt;
    for (QWidget* w = backdrop; w && w != top; w = w->parentWidget()) {
        QWidget* up = w->parentWidget();
        if (!up)
            return QRegion();
        const QPoint upAt = parent->mapFrom(up, QPoint(0, 0));
        shown &= QRect(upAt, up->size());
        const QObjectList& siblings = up->children();
        for (int i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            if (!siblings.at(i)->isWidgetType())
                continue;
            auto* over = static_cast<QWidget*>(siblings.at(i));
            if (!over->isHidden() && !over->isWindow())
                shown -= over->geometry().translated(upAt);
        }
    }
    if (shown.isEmpty())
        return QRegion();
    const QPoint inWindow = parent->mapTo(top, under.topLeft());
    QPainter painter(picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setClipRegion(shown.translated(-under.topLeft()));
    painter.drawImage(QRect(QPoint(0, 0), under.size()), screen,
                      QRect(inWindow * int(ratio), under.size() * int(ratio)));
    return shown;
}

void ObjPropertyWidget::watchBeneath(bool watch)
{
    // The panel's filter of the application's events sees them while it slides.
    m_beneath.clear();
    QWidget* backdrop = m_backdrop.data();
    if (!watch || !backdrop || !parentWidget())
        return;
    QList<QWidget*> widgets = backdrop->findChildren<QWidget*>();
    widgets.prepend(backdrop);
    for (QWidget* w : qAsConst(widgets)) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const QRect at(w->mapTo(parentWidget(), QPoint(0, 0)), w->size());
        if (!at.intersects(m_travel))
            continue;
        m_beneath.append(w);
    }
}

void ObjPropertyWidget::raiseCurtain()
{
    if (m_curtainRefused || (m_curtain && m_curtain->isVisible()) || !parentWidget())
        return;
    if (m_pictureStale)
        takePicture();
    if (m_picture.isNull())
        return;
    if (!m_curtain) {
        m_curtain = new SlideCurtain(parentWidget(),
                                     [this](QWidget* curtain, QPaintEvent* event) { paintCurtain(curtain, event); });
    }
    m_curtain->setGeometry(QRect(m_pictureAt, m_picture.size() / m_picture.devicePixelRatio()));
    m_curtain->stackUnder(this);
    m_curtainShown = QRegion();
    m_curtain->show();
}

void ObjPropertyWidget::dropCurtain()
{
    if (m_curtain && m_curtain->isVisible())
        m_curtain->hide();
}

void ObjPropertyWidget::paintCurtain(QWidget* curtain, QPaintEvent* event)
{
    QPainter painter(curtain);
    // On the screen it draws what the panel uncovers as it goes, each part once; more means that
    // what lies beneath changed: the backdrop itself is drawn again then, at the next turn.
    const QRegion region = event->region().translated(curtain->pos());
    if (paintsOnScreen(curtain, painter)) {
        if (!(region - (m_uncovered - m_curtainShown)).isEmpty()) {
            m_curtainRefused = true;
            QTimer::singleShot(0, curtain, [this] { dropCurtain(); });
        }
        m_curtainShown += region;
    }
    drawPicture(painter, event->region(), curtain->pos(), m_picture, m_pictureAt);
}

void ObjPropertyWidget::drawPicture(QPainter& painter, const QRegion& region, const QPoint& at, const QPixmap& picture,
                                    const QPoint& pictureAt) const
{
    const qreal ratio = picture.isNull() ? 1.0 : picture.devicePixelRatio();
    const QRect pictured = picture.isNull() ? QRect() : QRect(pictureAt - at, picture.size() / ratio);
    for (const QRect& r : region) {
        const QRect from = r.intersected(pictured);
        if (from != r)
            painter.fillRect(r, palette().color(QPalette::Window));
        if (from.isEmpty())
            continue;
        const QRect source = from.translated(-pictured.topLeft());
        painter.drawPixmap(
            from, picture,
            QRectF(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio));
    }
}

QRect ObjPropertyWidget::coverRect() const
{
    const int left = ui->vsplit->geometry().right() + 1;
    return QRect(left, 0, std::max(0, width() - left), height());
}

void ObjPropertyWidget::raiseCover()
{
    if (m_handedOver || (m_cover && m_cover->isVisible()))
        return;
    if (!m_cover)
        m_cover = new SlideCurtain(this, [this](QWidget* cover, QPaintEvent* event) { paintCover(cover, event); });
    m_cover->setGeometry(coverRect());
    m_selfStale = true;
    m_cover->raise();
    m_cover->show();
}

void ObjPropertyWidget::dropCover()
{
    if (m_cover && m_cover->isVisible())
        m_cover->hide();
}

void ObjPropertyWidget::paintCover(QWidget* cover, QPaintEvent* event)
{
    // Taking the picture: the widgets beneath draw.
    if (m_takingSelf)
        return;
    // On the screen the picture is drawn; anything else (a grab of the window) gets what the
    // widgets draw now.
    bool onScreen = false;
    {
        QPainter probe(cover);
        onScreen = paintsOnScreen(cover, probe);
    }
    if (!onScreen || m_selfStale || m_self.isNull())
        takeSelfPicture();
    QPainter painter(cover);
    drawPicture(painter, event->region(), QPoint(0, 0), m_self, QPoint(0, 0));
}

void ObjPropertyWidget::takeSelfPicture()
{
    m_selfStale = false;
    m_self = QPixmap();
    const QRect r = coverRect();
    if (r.isEmpty() || !m_cover)
        return;
    QPixmap picture = blankPicture(r.size());
    // The panel, then its widgets bottom up but for the cover (in its paint event now), each drawn
    // over what lies beneath it as on the screen.
    m_takingSelf = true;
    render(&picture, QPoint(), QRegion(r), QWidget::RenderFlags());
    for (QObject* child : children()) {
        if (!child->isWidgetType() || child == m_cover)
            continue;
        auto* w = static_cast<QWidget*>(child);
        if (w->isHidden() || w->isWindow())
            continue;
        const QRegion part = QRegion(r.translated(-w->pos())) & w->rect();
        if (part.isEmpty())
            continue;
        w->render(&picture, w->pos() + part.boundingRect().topLeft() - r.topLeft(), part, QWidget::DrawChildren);
    }
    m_takingSelf = false;
    m_self = picture;
}

void ObjPropertyWidget::contentChanged()
{
    if (!m_cover || !m_cover->isVisible() || m_takingSelf)
        return;
    m_selfStale = true;
    if (m_cover->geometry() != coverRect())
        m_cover->setGeometry(coverRect());
    m_cover->update();
}

void ObjPropertyWidget::contentEvent(QEvent* event)
{
    switch (event->type()) {
    // Input: the widgets answer it as they go (a hover look, a cursor), so they show themselves.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        m_handedOver = true;
        dropCover();
        break;
    // A widget shown, hidden, laid out or restyled looks otherwise.
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ZOrderChange:
    case QEvent::Polish:
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
    case QEvent::LocaleChange:
    case QEvent::ReadOnlyChange:
    case QEvent::ModifiedChange:
    case QEvent::ActivationChange:
    case QEvent::ContentsRectChange:
    case QEvent::DynamicPropertyChange:
        contentChanged();
        break;
    default:
        break;
    }
}

void ObjPropertyWidget::moveEvent(QMoveEvent* event)
{
    CWidget::moveEvent(event);
    if (!m_sliding)
        return;
    // What it leaves is drawn again beneath, if it was drawn there at all (shown and moved on
    // before a repaint, it was not).
    if (m_lastDrawnAt.isValid()) {
        const QRegion left = QRegion(QRect(event->oldPos(), size())) - QRegion(geometry());
        m_uncovered += left;
        if (m_backdrop && !(left & m_travel.intersected(m_backdrop->geometry())).isEmpty())
            raiseCurtain();
    }
    // The column shows what is beneath its new place; Qt moved the rest. What the move shows of
    // the panel for the first time, its picture shows.
    if (QWidget* parent = parentWidget()) {
        const QRect shownBefore = QRect(event->oldPos(), size()).intersected(parent->rect());
        const QRect shown = geometry().intersected(parent->rect());
        if (qint64(shown.width()) * shown.height() > qint64(shownBefore.width()) * shownBefore.height())
            raiseCover();
    }
    update(seeThroughColumn());
}

void ObjPropertyWidget::resizeEvent(QResizeEvent* event)
{
    CWidget::resizeEvent(event);
    contentChanged();
}

void ObjPropertyWidget::showEvent(QShowEvent* event)
{
    m_lastDrawnAt = QRect();
    CWidget::showEvent(event);
}

void ObjPropertyWidget::paintEvent(QPaintEvent* event)
{
    m_lastDrawnAt = geometry();
    if (!m_sliding)
        return CWidget::paintEvent(event);
    // What is see-through at rest shows the picture; the panel's pages draw over the rest.
    if (m_pictureStale)
        takePicture();
    QPainter painter(this);
    drawPicture(painter, event->region(), pos(), m_picture, m_pictureAt);
}

bool ObjPropertyWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_sliding || !watched->isWidgetType())
        return CWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != this && widget != m_cover && m_cover && m_cover->isVisible() && isAncestorOf(widget)) {
        contentEvent(event);
        return CWidget::eventFilter(watched, event);
    }
    if (!m_beneath.contains(widget))
        return CWidget::eventFilter(watched, event);
    // Beneath the sliding panel: a repaint of more than the moves uncovered, where the picture
    // lies, means that what it shows may have changed (a grab of the window counts too: the
    // picture is then taken once more than needed). The column shows the change at once.
    if (!m_takingPicture && !m_picture.isNull() && event->type() == QEvent::Paint && parentWidget()) {
        const QRegion painted
            = static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(parentWidget(), QPoint(0, 0)));
        const QRect pictured(m_pictureAt, m_picture.size() / m_picture.devicePixelRatio());
        if (!((painted - m_uncovered) & pictured).isEmpty()) {
            m_pictureStale = true;
            update(seeThroughColumn());
        }
    }
    return CWidget::eventFilter(watched, event);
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
        width = g_lastExpandedWidth > 0 ? g_lastExpandedWidth
                                        : std::max(kMinDragWidth, 14 * ostrivane::Style_OneEmSize());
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
        if (w >= kMinDragWidth) {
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
