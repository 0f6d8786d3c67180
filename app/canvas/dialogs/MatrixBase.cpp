#include "MatrixBase.h"

#include "canvas/items/DrawSettings.h"
#include "canvas/items/ObjectListLink.h"
#include "shape/ShapeEntity.h"
#include "shape/ShapeList.h"
#include "zurDI/ZurDoc.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

MatrixBase::MatrixBase(QWidget* parent)
    : CWidget(parent)
{
}

namespace {

// The source text a widget was given by `translated`, kept for the next language change.
const char* const kSourceText = "matrixSourceText";

} // namespace

void MatrixBase::setTranslatedText(QWidget* widget, const char* source) const
{
    widget->setProperty(kSourceText, QByteArray(source));
    // The context is the page's class, as its tr() would take it.
    const QString text = QCoreApplication::translate(metaObject()->className(), source);
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
}

void MatrixBase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        for (QWidget* w : findChildren<QWidget*>()) {
            const QByteArray source = w->property(kSourceText).toByteArray();
            if (!source.isEmpty())
                setTranslatedText(w, source.constData());
        }
    }
    CWidget::changeEvent(event);
}

bool MatrixBase::isValid() const
{
    return !m_scene.isNull() && !m_selection.empty();
}

void MatrixBase::setScene(DocSceneHandle scene)
{
    if (scene.isNull()) {
        clear();
        return;
    }
    m_scene = std::move(scene);
}

void MatrixBase::setSelection(std::vector<QSharedPointer<InteractiveObject>> selection)
{
    m_selection = std::move(selection);
    refresh();
}

void MatrixBase::clear()
{
    m_scene.reset();
    m_selection.clear();
}

QRectF MatrixBase::selectionBox() const
{
    if (m_scene.isNull() || m_selection.empty())
        return QRectF();
    bool ok = false;
    const QRectF box = m_scene->boundingRectOf(m_selection, &ok);
    return ok ? box : QRectF();
}

void MatrixBase::transformSelection(const std::function<void(InteractiveObject&)>& change)
{
    if (!isValid())
        return;
    // Copies: the scene's re-read at the group's end reloads this page's selection.
    const DocSceneHandle scene = m_scene;
    const auto selection = m_selection;
    DocSceneActionGroup group(scene, selection);
    for (const auto& object : selection) {
        if (object)
            change(*object);
    }
}

void MatrixBase::addTransformedCopies(const std::function<SdkError(ShapeEntity&)>& change)
{
    if (!isValid())
        return;
    const DocSceneHandle scene = m_scene;
    const std::shared_ptr<ZurDoc> doc = scene->doc();
    if (!doc)
        return;
    ShapeList copies;
    ObjectNamer names(doc.get());
    for (const auto& object : m_selection) {
        const std::shared_ptr<ShapeEntity> shape = object ? object->sdk_shape() : nullptr;
        if (!shape)
            continue;
        ShapePtr copy = shape->clone(false);
        if (!copy || change(*copy) != kErrSuccess)
            continue;
        // A copy is an object of its own, named as an array's copies are.
        names.nameCopy(*copy);
        copies.push_back(copy);
    }
    if (copies.empty())
        return;
    {
        DocSceneUpdateGuard guard(scene.data(), ObjectList());
        doc->addShape(copies);
        doc->selectShape(copies);
    }
    // The object list is told of additions by whoever makes them.
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->syncItems(1);
}
