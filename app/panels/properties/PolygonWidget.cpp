/*
 * Edits the side count and corner radius of one polygon through a local copy of its record.
 * setObject loads the copy and the fields; a finished edit reads the fields back in applyToObject,
 * checks the radius against the current shape, and calls the object's setter only for a real
 * change.
 */
#include "PolygonWidget.h"
#include "ui_PolygonWidget.h"

#include "canvas/items/PolygonObject.h"
#include "shape/ShapeEntity.h"

#include <QEvent>
#include <QSignalBlocker>

#include <cmath>

PolygonWidget::PolygonWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(new Ui::PolygonWidget)
{
    // The generated setupUi also connects the on_edit_..._editingFinished slots by name, so
    // renaming a slot or a field breaks that link without a compile error.
    ui->setupUi(this);
    initStyle();
    ui->edit_sideCount->setRange(3, 999);
    ui->edit_arcRadius->setRange(0, 999, 2);
    ui->label_2->setVisible(false);
    ui->edit_arcRadius->setVisible(false);
}

PolygonWidget::~PolygonWidget() = default;

void PolygonWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    m_object.reset();
    // The panel hands this page polygons only.
    m_object = object.staticCast<PolygonObject>();
    if (m_object)
        m_param = m_object->polygonParam();
    ui->widget_property->setEnabled(!m_object.isNull());
    ui->edit_sideCount->setValue(m_param.sideCount);
    ui->edit_arcRadius->setValue(m_param.arcRadius);
}

void PolygonWidget::on_edit()
{
    applyToObject();
}

void PolygonWidget::on_edit_sideCount_editingFinished()
{
    applyToObject();
}

void PolygonWidget::on_edit_arcRadius_editingFinished()
{
    applyToObject();
}

void PolygonWidget::applyToObject()
{
    if (!m_object)
        return;
    m_param.sideCount = ui->edit_sideCount->value();
    // Corners rounded by 0.4 of the width or more would swallow the sides.
    const std::shared_ptr<ShapeEntity> entity = m_object->sdk_shape();
    // For a width of 10 the limit is 4.0: a radius of 3.9 stays, 4.0 becomes 0. Without a shape
    // the limit is 0, which resets every radius.
    const float limit = entity ? float(0.4 * entity->getRange().width()) : 0.0f;
    if (float(ui->edit_arcRadius->value()) >= limit) {
        // Keeps the correction from sending signals of its own in the middle of this apply.
        const QSignalBlocker block(ui->edit_arcRadius);
        ui->edit_arcRadius->setText(QStringLiteral("0.0"));
    }
    m_param.arcRadius = float(ui->edit_arcRadius->value());
    // A field left after Return finishes its edit a second time: only a change is an undo step.
    const DS_Polygon held = m_object->polygonParam();
    if (held.sideCount == m_param.sideCount && std::abs(held.arcRadius - m_param.arcRadius) < 1e-4f)
        return;
    m_object->setPolygonParam(m_param);
}

void PolygonWidget::onNotifyLanguage()
{
    ui->retranslateUi(this);
}

void PolygonWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        onNotifyLanguage();
    PropWidget::changeEvent(event);
}
