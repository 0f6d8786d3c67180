#pragma once

// What a side panel shows while it slides over a backdrop (a sibling under the same parent), so
// that a step of the slide draws next to nothing: Qt moves the panel's picture in the window and
// draws only what the move uncovers.
//
// While it slides over `travel` (the parent's coordinates: all it crosses) the panel is opaque:
// its see-through column (at rest the backdrop shows through it) shows a picture of the backdrop,
// taken when the column is first drawn, and only that column is drawn again at each step; where
// the panel uncovers the backdrop, a stand-in beneath it shows the same picture. Nothing beneath
// is drawn at each step: the backdrop draws what the slide uncovered once, when it ends. The
// picture is taken again, and the stand-in goes, when something beneath is drawn again on the
// screen (it changed). At rest the panel is as it was: the look is the same.
// As it slides in, the panel's own part (its widgets) shows a picture of itself, taken when a step
// first shows more of it: its widgets draw once into the picture, not strip by strip at each step,
// and once more when they take over at rest. A change of what the panel shows (a widget shown,
// hidden, laid out or restyled, or contentChanged) has the picture taken again; input that reaches
// its widgets (a click, a key, the pointer over them) hands over to them for the rest of the slide.
//
// The owner moves the panel (an animation of its geometry) and says when a slide starts and ends.

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>

#include <functional>

class QPainter;
class QPaintEvent;
class QWidget;

class SlideCompositor : public QObject {
    Q_OBJECT

public:
    // Of `panel`, which it watches for as long as both live; the panel's owner keeps it.
    explicit SlideCompositor(QWidget* panel);
    ~SlideCompositor() override;
    SlideCompositor(const SlideCompositor&) = delete;
    SlideCompositor& operator=(const SlideCompositor&) = delete;

    // The widget beneath the panel (a sibling under the same parent) that it slides over.
    void setBackdrop(QWidget* backdrop);
    // The column of the panel that shows the backdrop at rest (none by default), and the part its
    // own picture covers while it slides in (the whole panel by default), in the panel's
    // coordinates, as they are when asked.
    void setSeeThroughColumn(std::function<QRect()> column);
    void setOwnPart(std::function<QRect()> part);

    // A slide over `travel` starts (one that starts over another goes elsewhere), or the slide ended.
    void setSliding(bool sliding, const QRect& travel = QRect());
    bool isSliding() const { return m_sliding; }
    // What the panel shows changed (or may have) in a way no event of its widgets tells.
    void contentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PanelWatch;
    friend class PanelWatch;

    QRect seeThroughColumn() const;
    QRect coverRect() const;
    // A picture of `size` at the panel's pixel ratio, in the panel's colour.
    QPixmap blankPicture(const QSize& size) const;
    // Draws the backdrop under the travel into the picture.
    void takePicture();
    // Copies into the picture (of `under`, in the parent's coordinates) what the window shows of
    // the backdrop there, as it was last drawn; the part copied.
    QRegion copyShownBackdrop(QPixmap* picture, const QRect& under) const;
    void watchBeneath(bool watch);
    // Where the slide uncovers the backdrop, a curtain beneath the panel shows the picture of it,
    // so that the backdrop is drawn once when the slide ends, not at each step.
    void raiseCurtain();
    void dropCurtain();
    void paintCurtain(QWidget* curtain, QPaintEvent* event);
    // Draws `picture`, placed at `pictureAt`, over `region` of a widget at `at` (both in the same
    // coordinates), the panel's colour where it has none.
    void drawPicture(QPainter& painter, const QRegion& region, const QPoint& at, const QPixmap& picture,
                     const QPoint& pictureAt) const;
    void raiseCover();
    void dropCover();
    void paintCover(QWidget* cover, QPaintEvent* event);
    void takeSelfPicture();
    // An event reached one of the panel's widgets while it slides.
    void contentEvent(QEvent* event);

    // The panel's own events; true when the panel is not to draw itself.
    void panelMoved(const QPoint& oldPos);
    bool panelPainted(QPaintEvent* event);

    QPointer<QWidget> m_panel;
    QObject* m_watch = nullptr;
    std::function<QRect()> m_column;
    std::function<QRect()> m_ownPart;
    bool m_sliding = false;
    QPointer<QWidget> m_backdrop;
    // While sliding: where it goes, the picture of the backdrop under it (placed at m_pictureAt in
    // the parent's coordinates), whether that picture is to be taken again, what the moves
    // uncovered so far (repaints there are expected) and the widgets beneath that are watched.
    QRect m_travel;
    QPixmap m_picture;
    QPoint m_pictureAt;
    bool m_pictureStale = false;
    bool m_takingPicture = false;
    // Where the panel was when last drawn since it was last shown (none: not drawn).
    QRect m_lastDrawnAt;
    QRegion m_uncovered;
    QList<QPointer<QWidget>> m_beneath;
    QPointer<QWidget> m_curtain;
    // What the curtain drew on the screen since it was raised, and whether it went for good in
    // this slide (what lies beneath it changed).
    QRegion m_curtainShown;
    bool m_curtainRefused = false;
    // While sliding in: the cover over the panel's widgets, the picture of them it shows, whether
    // that picture is to be taken again, and whether the widgets took over for the rest of the
    // slide (input reached them).
    QPointer<QWidget> m_cover;
    QPixmap m_self;
    bool m_selfStale = false;
    bool m_takingSelf = false;
    bool m_handedOver = false;
};
