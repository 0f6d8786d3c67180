/*
 * Shows the waiting time of a delay step in one number field and writes a changed time back.
 * setObject copies the object's record into m_record and the field; applyToObject takes the
 * field's number into that record and passes it on.
 */
#include "DelayWidget.h"
#include "ui_DelayWidget.h"

#include "canvas/items/DelayObject.h"
#include "core/context/AppContext.h"

DelayWidget::DelayWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::DelayWidget>())
{
    ui->setupUi(this);
    ui->edit_time->setRange(0, 99999999, 0);
    // A time applies when its edit finishes.
    connect(ui->edit_time, &QLineEdit::editingFinished, this, &DelayWidget::on_edit);
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &DelayWidget::onNotifyLanguage);
}

DelayWidget::~DelayWidget() = default;

void DelayWidget::on_edit()
{
    applyToObject();
}

void DelayWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    m_object.reset();
    if (QSharedPointer<DelayObject> delay = object.staticCast<DelayObject>()) {
        m_object = delay;
        m_record = delay->delayTime();
    }
    // Without an object the last record stays on show, but applyToObject then returns before
    // writing.
    ui->edit_time->setValue(m_record.time);
}

void DelayWidget::applyToObject()
{
    if (!m_object)
        return;
    m_record.time = static_cast<uint32_t>(ui->edit_time->value());
    // Leaving the field with 500 still in it ends here.
    if (m_record.time == m_object->delayTime().time)
        return;
    m_object->setDelayTime(m_record);
}

void DelayWidget::onNotifyLanguage()
{
    ui->retranslateUi(this);
}
