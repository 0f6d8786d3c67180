#pragma once

#include "canvas/items/InteractiveObject.h"
#include "canvas/scene/DocScene.h"
#include "utils/SdkError.h"
#include "widgets/controls/CWidget.h"

#include <QRectF>
#include <QSharedPointer>

#include <functional>
#include <vector>

class ShapeEntity;

// A page of the transform window: it works on the selected, unlocked objects of one document
// scene, as loaded last, and is valid only with a scene and a non-empty selection.
class MatrixBase : public CWidget {
    Q_OBJECT

public:
    explicit MatrixBase(QWidget* parent = nullptr);

    bool isValid() const;
    DocSceneHandle scene() const { return m_scene; }
    // A null handle also clears the page.
    void setScene(DocSceneHandle scene);
    // Replaces the selection and refreshes the page.
    void setSelection(std::vector<QSharedPointer<InteractiveObject>> selection);
    const std::vector<QSharedPointer<InteractiveObject>>& selection() const { return m_selection; }
    // Null scene, empty selection; the fields and the enabled state stay.
    void clear();

public slots:
    virtual void apply() { }
    virtual void applyToCopy() { }
    // Enables the page by its validity and loads the fields from the selection.
    virtual void refresh() { }

protected:
    // A label or button of the page showing `source` (marked with QT_TR_NOOP in the page's class) in
    // the current language; it follows every later language change.
    template <class Widget> Widget* translated(Widget* widget, const char* source)
    {
        setTranslatedText(widget, source);
        return widget;
    }
    void changeEvent(QEvent* event) override;

    // The bounding box of the selection in document millimetres (empty without scene or selection).
    QRectF selectionBox() const;
    // Every object of the selection is changed about the pivot by `change`, as one undo step; the
    // scene re-reads the document once at the end, so the pages reload once.
    void transformSelection(const std::function<void(InteractiveObject&)>& change);
    // Clones of the selected shapes, each changed by `change` and named anew, join the document
    // (one undo step) and become its selection, shown in the object list; the selected objects stay
    // as they are. A clone the change refuses is dropped rather than added untransformed.
    void addTransformedCopies(const std::function<SdkError(ShapeEntity&)>& change);

private:
    void setTranslatedText(QWidget* widget, const char* source) const;

    DocSceneHandle m_scene;
    std::vector<QSharedPointer<InteractiveObject>> m_selection;
};
