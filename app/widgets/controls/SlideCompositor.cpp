#include "SlideCompositor.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QMoveEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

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

} // namespace

// The panel's own events, apart from the application's that the compositor watches while it
// slides (the panel's would otherwise reach it twice).
class SlideCompositor::PanelWatch : public QObject {
public:
    PanelWatch(SlideCompositor* owner, QWidget* panel)
        : QObject(panel)
        , m_owner(owner)
    {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        switch (event->type()) {
        case QEvent::Move:
            m_owner->panelMoved(static_cast<QMoveEvent*>(event)->oldPos());
            return false;
        case QEvent::Resize:
            m_owner->contentChanged();
            return false;
        case QEvent::Show:
            m_owner->m_lastDrawnAt = QRect();
            return false;
        case QEvent::Paint:
            return m_owner->panelPainted(static_cast<QPaintEvent*>(event));
        default:
            return false;
        }
    }

private:
    SlideCompositor* m_owner;
};

SlideCompositor::SlideCompositor(QWidget* panel)
    : m_panel(panel)
    , m_watch(new PanelWatch(this, panel))
{
}

SlideCompositor::~SlideCompositor()
{
    if (m_sliding)
        qApp->removeEventFilter(this);
    // The curtain, a sibling of the panel, and the cover paint through this.
    delete m_curtain.data();
    delete m_cover.data();
    if (m_panel)
        delete m_watch;
}

void SlideCompositor::setBackdrop(QWidget* backdrop)
{
    m_backdrop = backdrop;
}

void SlideCompositor::setSeeThroughColumn(std::function<QRect()> column)
{
    m_column = std::move(column);
}

void SlideCompositor::setOwnPart(std::function<QRect()> part)
{
    m_ownPart = std::move(part);
}

QRect SlideCompositor::seeThroughColumn() const
{
    return m_column ? m_column() : QRect();
}

QRect SlideCompositor::coverRect() const
{
    if (!m_panel)
        return QRect();
    return m_ownPart ? m_ownPart() : m_panel->rect();
}

void SlideCompositor::setSliding(bool sliding, const QRect& travel)
{
    if ((!sliding && !m_sliding) || !m_panel)
        return;
    QWidget* panel = m_panel.data();
    if (sliding) {
        // A slide that starts over another (the selection changed again) goes elsewhere.
        m_travel = travel;
        m_uncovered = QRegion();
        if (!m_sliding) {
            m_sliding = true;
            // Opaque: Qt moves the panel's picture and draws beneath it only what the move
            // uncovers. The look does not change, so nothing is drawn again for the switch.
            panel->setAttribute(Qt::WA_OpaquePaintEvent, true);
            // What reaches the panel's widgets and what is drawn beneath it is watched.
            qApp->installEventFilter(this);
            // Someone typing in the panel sees the widgets themselves, their cursor blinking.
            const QWidget* focus = QApplication::focusWidget();
            m_handedOver = focus && panel->isAncestorOf(focus);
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
    // opaque: see-through, it would have the backdrop beneath drawn again as well.
    if (m_cover && m_cover->isVisible()) {
        dropCover();
        panel->repaint(coverRect());
    }
    m_self = QPixmap();
    panel->setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_picture = QPixmap();
    m_uncovered = QRegion();
    // See-through again: the column shows the backdrop itself, whatever changed beneath it
    // unseen during the slide.
    if (panel->isVisible())
        panel->update(seeThroughColumn());
}

QPixmap SlideCompositor::blankPicture(const QSize& size) const
{
    const qreal ratio = m_panel->devicePixelRatioF();
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(m_panel->palette().color(QPalette::Window));
    return picture;
}

void SlideCompositor::takePicture()
{
    m_pictureStale = false;
    m_picture = QPixmap();
    QWidget* backdrop = m_backdrop.data();
    QWidget* parent = m_panel ? m_panel->parentWidget() : nullptr;
    if (!backdrop || !parent || backdrop->parentWidget() != parent)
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

QRegion SlideCompositor::copyShownBackdrop(QPixmap* picture, const QRect& under) const
{
    QWidget* backdrop = m_backdrop.data();
    QWidget* parent = m_panel->parentWidget();
    QWidget* top = m_panel->window();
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

void SlideCompositor::watchBeneath(bool watch)
{
    // The compositor's filter of the application's events sees them while it slides.
    m_beneath.clear();
    QWidget* backdrop = m_backdrop.data();
    QWidget* parent = m_panel ? m_panel->parentWidget() : nullptr;
    if (!watch || !backdrop || !parent)
        return;
    QList<QWidget*> widgets = backdrop->findChildren<QWidget*>();
    widgets.prepend(backdrop);
    for (QWidget* w : qAsConst(widgets)) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const QRect at(w->mapTo(parent, QPoint(0, 0)), w->size());
        if (!at.intersects(m_travel))
            continue;
        m_beneath.append(w);
    }
}

void SlideCompositor::raiseCurtain()
{
    QWidget* parent = m_panel ? m_panel->parentWidget() : nullptr;
    if (m_curtainRefused || (m_curtain && m_curtain->isVisible()) || !parent)
        return;
    if (m_pictureStale)
        takePicture();
    if (m_picture.isNull())
        return;
    if (!m_curtain)
        m_curtain
            = new SlideCurtain(parent, [this](QWidget* curtain, QPaintEvent* event) { paintCurtain(curtain, event); });
    m_curtain->setGeometry(QRect(m_pictureAt, m_picture.size() / m_picture.devicePixelRatio()));
    m_curtain->stackUnder(m_panel.data());
    m_curtainShown = QRegion();
    m_curtain->show();
}

void SlideCompositor::dropCurtain()
{
    if (m_curtain && m_curtain->isVisible())
        m_curtain->hide();
}

void SlideCompositor::paintCurtain(QWidget* curtain, QPaintEvent* event)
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

void SlideCompositor::drawPicture(QPainter& painter, const QRegion& region, const QPoint& at, const QPixmap& picture,
                                  const QPoint& pictureAt) const
{
    const qreal ratio = picture.isNull() ? 1.0 : picture.devicePixelRatio();
    const QRect pictured = picture.isNull() ? QRect() : QRect(pictureAt - at, picture.size() / ratio);
    for (const QRect& r : region) {
        const QRect from = r.intersected(pictured);
        if (from != r)
            painter.fillRect(r, m_panel->palette().color(QPalette::Window));
        if (from.isEmpty())
            continue;
        const QRect source = from.translated(-pictured.topLeft());
        painter.drawPixmap(
            from, picture,
            QRectF(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio));
    }
}

void SlideCompositor::raiseCover()
{
    if (m_handedOver || (m_cover && m_cover->isVisible()))
        return;
    if (!m_cover)
        m_cover = new SlideCurtain(m_panel.data(),
                                   [this](QWidget* cover, QPaintEvent* event) { paintCover(cover, event); });
    m_cover->setGeometry(coverRect());
    m_selfStale = true;
    m_cover->raise();
    m_cover->show();
}

void SlideCompositor::dropCover()
{
    if (m_cover && m_cover->isVisible())
        m_cover->hide();
}

void SlideCompositor::paintCover(QWidget* cover, QPaintEvent* event)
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

void SlideCompositor::takeSelfPicture()
{
    m_selfStale = false;
    m_self = QPixmap();
    const QRect r = coverRect();
    if (r.isEmpty() || !m_cover || !m_panel)
        return;
    QPixmap picture = blankPicture(r.size());
    // The panel, then its widgets bottom up but for the cover (in its paint event now), each drawn
    // over what lies beneath it as on the screen.
    m_takingSelf = true;
    m_panel->render(&picture, QPoint(), QRegion(r), QWidget::RenderFlags());
    for (QObject* child : m_panel->children()) {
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

void SlideCompositor::contentChanged()
{
    if (!m_cover || !m_cover->isVisible() || m_takingSelf)
        return;
    m_selfStale = true;
    if (m_cover->geometry() != coverRect())
        m_cover->setGeometry(coverRect());
    m_cover->update();
}

void SlideCompositor::contentEvent(QEvent* event)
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

void SlideCompositor::panelMoved(const QPoint& oldPos)
{
    if (!m_sliding)
        return;
    QWidget* panel = m_panel.data();
    // What it leaves is drawn again beneath, if it was drawn there at all (shown and moved on
    // before a repaint, it was not).
    if (m_lastDrawnAt.isValid()) {
        const QRegion left = QRegion(QRect(oldPos, panel->size())) - QRegion(panel->geometry());
        m_uncovered += left;
        if (m_backdrop && !(left & m_travel.intersected(m_backdrop->geometry())).isEmpty())
            raiseCurtain();
    }
    // The column shows what is beneath its new place; Qt moved the rest. What the move shows of
    // the panel for the first time, its picture shows.
    if (QWidget* parent = panel->parentWidget()) {
        const QRect shownBefore = QRect(oldPos, panel->size()).intersected(parent->rect());
        const QRect shown = panel->geometry().intersected(parent->rect());
        if (qint64(shown.width()) * shown.height() > qint64(shownBefore.width()) * shownBefore.height())
            raiseCover();
    }
    panel->update(seeThroughColumn());
}

bool SlideCompositor::panelPainted(QPaintEvent* event)
{
    QWidget* panel = m_panel.data();
    m_lastDrawnAt = panel->geometry();
    if (!m_sliding)
        return false;
    // What is see-through at rest shows the picture; the panel's widgets draw over the rest.
    if (m_pictureStale)
        takePicture();
    QPainter painter(panel);
    drawPicture(painter, event->region(), panel->pos(), m_picture, m_pictureAt);
    return true;
}

bool SlideCompositor::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* panel = m_panel.data();
    if (!m_sliding || !panel || !watched->isWidgetType() || watched == panel)
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != m_cover && m_cover && m_cover->isVisible() && panel->isAncestorOf(widget)) {
        contentEvent(event);
        return QObject::eventFilter(watched, event);
    }
    if (!m_beneath.contains(widget))
        return QObject::eventFilter(watched, event);
    // Beneath the sliding panel: a repaint of more than the moves uncovered, where the picture
    // lies, means that what it shows may have changed (a grab of the window counts too: the
    // picture is then taken once more than needed). The column shows the change at once.
    if (!m_takingPicture && !m_picture.isNull() && event->type() == QEvent::Paint && panel->parentWidget()) {
        const QRegion painted
            = static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(panel->parentWidget(), QPoint(0, 0)));
        const QRect pictured(m_pictureAt, m_picture.size() / m_picture.devicePixelRatio());
        if (!((painted - m_uncovered) & pictured).isEmpty()) {
            m_pictureStale = true;
            panel->update(seeThroughColumn());
        }
    }
    return QObject::eventFilter(watched, event);
}
