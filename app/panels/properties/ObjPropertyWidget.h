#pragma once

// The object property panel at the right edge of the document area. It follows the scene of the
// current document and, on every change notice of that scene, shows the page of the one selected
// object's kind under a title naming the kind. It asks its owner (the document dock) to slide it
// in or out through signal_visible. A handle down its left edge collapses and expands it on a
// click and resizes it on a drag; the width is remembered in the size cache.

#include "canvas/scene/DocScene.h"
#include "widgets/controls/CWidget.h"

#include <QMap>
#include <QMetaObject>
#include <QRect>
#include <QWeakPointer>

#include <functional>
#include <memory>

class PropWidget;
class SlideCompositor;
class QHBoxLayout;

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
    // While it slides over `travel` (the parent's coordinates: all it crosses) the panel draws
    // next to nothing at each step, the backdrop beneath neither (see SlideCompositor): its
    // handle's see-through column shows a picture of the backdrop, the rest its own picture.
    void setSliding(bool sliding, const QRect& travel = QRect());
    bool isSliding() const;
    void applyScaledMargins();

    void refresh();
    // The least width that shows the page on show whole (its labels, titles and numbers) beside
    // the handle: the panel opens no narrower, and a drag of its handle goes no narrower.
    int leastOpenWidth() const;
    void showPage(QWidget* page);
    void removePage();

    // For the dock's owner and the tests: the page registered for an item type (null if none; made
    // when first asked for), the page on show and the current scene.
    PropWidget* pageFor(int itemType) const;
    QWidget* currentPage() const { return m_currentPage; }
    DocSceneHandle currentScene() const { return m_scene.toStrongRef(); }

signals:
    // true: a page is in place to show; false: there is nothing to show.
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

private:
    template <typename Page> void addPage(int itemType);
    void createPages();
    // Collapses to the handle or restores the last expanded width, keeping the right edge.
    void toggleCollapsed();

    int m_dragStartWidth = 0;
    std::unique_ptr<Ui::ObjPropertyWidget> ui;
    std::unique_ptr<SlideCompositor> m_slide;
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
