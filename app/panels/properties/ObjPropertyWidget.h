#pragma once

// The object property panel at the right edge of the document area. It follows the scene of the
// current document and, on every change notice of that scene, shows the page of the one selected
// object's kind under a title naming the kind. It asks its owner (the document dock) to slide it
// in or out through signal_visible. A handle down its left edge collapses and expands it on a
// click and resizes it on a drag; the width is remembered in the size cache.

#include "canvas/scene/DocScene.h"
#include "widgets/controls/CWidget.h"

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWeakPointer>

#include <functional>
#include <memory>

class PropWidget;
class QHBoxLayout;
class QPainter;

namespace Ui {
class ObjPropertyWidget;
}

class ObjPropertyWidget : public CWidget {
    Q_OBJECT

public:
    explicit ObjPropertyWidget(QWidget* parent = nullptr);
    ~ObjPropertyWidget() override;

    // Moves to r's top-left and takes its size (fixed) or only its height; the handle then shows
    // the expanded state exactly when r is wider than the handle plus one em.
    void placeIn(const QRect& r, bool fixed);
    // True while the handle shows the collapsed state.
    bool isCollapsed() const;
    // The widget beneath the panel (a sibling under the same parent) that its handle's
    // see-through column shows.
    void setBackdrop(QWidget* backdrop);
    // While it slides over `travel` (the parent's coordinates: all it crosses) the panel is
    // opaque: its handle's see-through column shows a picture of the backdrop, taken when the
    // column is first drawn, and only that column is drawn again at each step while Qt moves the
    // rest of its picture; where the panel uncovers the backdrop, a stand-in beneath it shows the
    // same picture. Nothing beneath is drawn at each step: the backdrop draws what the slide
    // uncovered once, when it ends. The picture is taken again, and the stand-in goes, when
    // something beneath is drawn again on the screen (it changed). At rest the panel is
    // see-through there, as before: the look is the same, the rounded tab included.
    // As it slides in, the rest of the panel (right of its handle) shows a picture of itself,
    // taken when a step first shows more of it: its widgets draw once into the picture, not
    // strip by strip at each step, and once more when they take over at rest. A change of what
    // the panel shows (a notice of the document, a widget shown, hidden, laid out or restyled)
    // has the picture taken again; input that reaches its widgets (a click, a key, the pointer
    // over them) hands over to them for the rest of the slide.
    void setSliding(bool sliding, const QRect& travel = QRect());
    bool isSliding() const { return m_sliding; }
    void applyScaledMargins();

    void refresh();
    void showPage(QWidget* page);
    void removePage();

    // For the dock's owner and the tests: the page registered for an item type (null if none; made
    // when first asked for), the page on show and the current scene.
    PropWidget* pageFor(int itemType) const;
    QWidget* currentPage() const { return m_currentPage; }
    DocSceneHandle currentScene() const { return m_scene.toStrongRef(); }

signals:
    // true: a page is about to be put in; false: there is nothing to show.
    void signal_visible(bool visible);

public:
    // Plain functions under their names: the form's connect-by-name looks for objects named by
    // slots that begin with "on_".
    void on_currentDoc_changed(DocSceneHandle doc);
    void on_docChanged(QString id);

public slots:
    void onSplitMousePos(int flag, QPoint pt);
    void onSplitDockClick(int flag);
    void on_btn_array_clicked();
    void onNotifyLanguage();

protected:
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename Page> void addPage(int itemType);
    void createPages();
    // Collapses to the handle or restores the last expanded width, keeping the right edge.
    void toggleCollapsed();
    // The handle's column that shows what lies beneath, in the panel's coordinates.
    QRect seeThroughColumn() const;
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
    // The part of the panel that its own picture covers while it slides in: right of the handle.
    QRect coverRect() const;
    void raiseCover();
    void dropCover();
    void paintCover(QWidget* cover, QPaintEvent* event);
    void takeSelfPicture();
    // What the panel shows changed (or may have): the cover draws a new picture of it.
    void contentChanged();
    // An event reached one of the panel's widgets while it slides.
    void contentEvent(QEvent* event);

    int m_dragStartWidth = 0;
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
    std::unique_ptr<Ui::ObjPropertyWidget> ui;
    QHBoxLayout* m_pageLayout = nullptr;
    // Weak: a closed tab's document is not kept alive by having been current.
    QWeakPointer<DocScene> m_scene;
    QMetaObject::Connection m_sceneConnection;
    QWidget* m_currentPage = nullptr;
    // Pages are built when an object of their type is first shown: most sessions need few of
    // them, and building all of them was a large part of start-up.
    QMap<int, std::function<PropWidget*()>> m_pageMakers;
    mutable QMap<int, PropWidget*> m_pages;
};
