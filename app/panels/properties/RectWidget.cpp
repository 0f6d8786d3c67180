/*
 * Edits the four corner radii and the drawing direction of a rectangle through a local copy of its
 * record. setObject loads the copy and the controls, and on_edit gathers them again through
 * applyToObject, which calls the setter only when sameRecord finds a difference. The apply-to-all
 * box decides both which fields are enabled and where the other three corners get their radius.
 */
#include "RectWidget.h"
#include "ui_RectWidget.h"

#include "canvas/items/RectObject.h"

#include <QEvent>
#include <QSignalBlocker>

#include <cmath>

namespace {

// Radii come back from the entity through a division: equal within rounding is equal.
bool sameRecord(const DS_Rect& a, const DS_Rect& b)
{
    // The tolerance also covers the float step in applyToObject: 33.3 passed through float is off
    // by less than 0.000001, far below 0.0001.
    for (size_t i = 0; i < a.radii.size(); ++i)
        if (std::abs(a.radii[i].x() - b.radii[i].x()) > 1e-4 || std::abs(a.radii[i].y() - b.radii[i].y()) > 1e-4)
            return false;
    return a.clockwise == b.clockwise && a.sizeLock == b.sizeLock;
}

} // namespace

RectWidget::RectWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(new Ui::RectWidget)
{
    ui->setupUi(this);
    initStyle();
    for (CNumberDoubleEdit* edit : {ui->edit_radius0, ui->edit_radius1, ui->edit_radius2, ui->edit_radius3}) {
        edit->setRange(0, 100, 1);
        connect(edit, &QLineEdit::editingFinished, this, &RectWidget::on_edit);
    }
    connect(ui->check_clockwise, &QCheckBox::stateChanged, this, &RectWidget::on_edit);
    // Switching this mode changes only which fields are enabled; the radii are written with the
    // next edit.
    connect(ui->check_applyAll, &QCheckBox::stateChanged, this, &RectWidget::on_applyModeChanged);
    // Brings the fields in line with the box's state from the form, for which no signal arrives
    // here.
    on_applyModeChanged(ui->check_applyAll->checkState());
}

RectWidget::~RectWidget() = default;

void RectWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    m_object.reset();
    // The panel hands this page rectangles only.
    m_object = object.staticCast<RectObject>();
    if (m_object)
        m_param = m_object->rectParam();

    const bool held = !m_object.isNull();
    // The mode belongs to the page and not to the record, so it carries over from one rectangle to
    // the next.
    const bool single = !ui->check_applyAll->isChecked();
    ui->edit_radius0->setEnabled(held);
    ui->edit_radius1->setEnabled(held && single);
    ui->edit_radius2->setEnabled(held && single);
    ui->edit_radius3->setEnabled(held && single);
    ui->edit_radius0->setValue(m_param.radii[0].x());
    ui->edit_radius1->setValue(m_param.radii[1].x());
    ui->edit_radius2->setValue(m_param.radii[2].x());
    ui->edit_radius3->setValue(m_param.radii[3].x());
    // Without the block, setChecked would emit stateChanged and run applyToObject while the page
    // is only being loaded.
    const QSignalBlocker block(ui->check_clockwise);
    ui->check_clockwise->setChecked(m_param.clockwise);
}

void RectWidget::on_applyModeChanged(int state)
{
    // 0 is Qt::Unchecked, so each corner then has its own field.
    const bool single = state == 0;
    ui->edit_radius1->setEnabled(single);
    ui->edit_radius2->setEnabled(single);
    ui->edit_radius3->setEnabled(single);
}

void RectWidget::on_edit()
{
    applyToObject();
}

// Gathers the controls even when no object is held, so that record() follows the page; only the
// write needs an object.
void RectWidget::applyToObject()
{
    const auto corner = [](const CNumberDoubleEdit* edit) {
        const double v = float(edit->value());
        return Point2dConcept<double> {v, v};
    };
    m_param.radii[0] = corner(ui->edit_radius0);
    if (ui->check_applyAll->isChecked()) {
        m_param.radii[1] = m_param.radii[2] = m_param.radii[3] = m_param.radii[0];
    } else {
        m_param.radii[1] = corner(ui->edit_radius1);
        m_param.radii[2] = corner(ui->edit_radius2);
        m_param.radii[3] = corner(ui->edit_radius3);
    }
    m_param.clockwise = ui->check_clockwise->isChecked();
    // A field left after Return finishes its edit a second time: only a change is an undo step.
    if (m_object && !sameRecord(m_param, m_object->rectParam()))
        m_object->setRectParam(m_param);
}

void RectWidget::onNotifyLanguage()
{
    ui->retranslateUi(this);
}

void RectWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        onNotifyLanguage();
    PropWidget::changeEvent(event);
}
