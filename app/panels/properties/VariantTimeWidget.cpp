/*
 * Lets one part of the time be chosen by radio button and edits the signs that stand for the hours
 * of the day. The buttons are tied to element codes through m_codes, which selection, loading and
 * applying all go through. Button and check box changes wait in the widgets until applyToEntity,
 * whereas a sign confirmed in the dialog goes to the entity at once. The entity keeps the whole
 * parameter record, and the list of signs is rebuilt from it on each load.
 */
#include "VariantTimeWidget.h"

#include "ui_VariantTimeWidget.h"

#include "CustomValueDialog.h"
#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "widgets/controls/CGroupBox.h"
#include "widgets/controls/FormUtils.h"

#include <QTime>

VariantTimeWidget::VariantTimeWidget(QWidget* parent)
    : VariantBaseWidget(parent)
    , ui(new Ui::VariantTimeWidget)
    , m_entity(std::make_shared<TimeDataEntity>(kDataSourceTime))
{
    ui->setupUi(this);
    CGroupBox::initStyle(ui->groupBox);
    const struct {
        int code;
        QRadioButton* button;
        QListWidget* signs;
    } codes[] = {
        {TimeElement::Hour24, ui->radio_hourLong, nullptr},
        {TimeElement::Hour12, ui->radio_hourShort, nullptr},
        {TimeElement::Minute, ui->radio_minute, nullptr},
        {TimeElement::Second, ui->radio_second, nullptr},
        {TimeElement::PeriodSign, ui->radio_periodSign, ui->list_signPeriod},
    };
    for (const auto& c : codes) {
        // The code is kept twice: as the key for finding the button, and as a property on the
        // button for finding the code from a click.
        m_codes[c.code] = {c.button, c.signs};
        c.button->setProperty("type", c.code);
        connect(c.button, &QRadioButton::clicked, this, &VariantTimeWidget::on_type_clicked);
    }
    loadFromEntity();
    connect(ui->list_signPeriod, &QListWidget::doubleClicked, this, &VariantTimeWidget::on_list_clicked);
}

VariantTimeWidget::~VariantTimeWidget()
{
    delete ui;
}

QString VariantTimeWidget::periodLabel(int hour)
{
    const QString format = QStringLiteral("HH:mm");
    // The modulo closes the day: hour 23 ends at 24 % 24 = 0, because QTime has no hour 24.
    return QStringLiteral("%1==>%2").arg(QTime(hour, 0).toString(format), QTime((hour + 1) % 24, 0).toString(format));
}

void VariantTimeWidget::selectCode(int code)
{
    // All lists are hidden first and the wanted one is shown afterwards, so the result does not
    // depend on the order of the map.
    for (const auto& entry : m_codes) {
        ScopedSignalBlock block(entry.second.first);
        entry.second.first->setChecked(entry.first == code);
        if (entry.second.second)
            entry.second.second->hide();
    }
    const auto it = m_codes.find(code);
    if (it != m_codes.end() && it->second.second)
        it->second.second->show();
}

void VariantTimeWidget::on_type_clicked(bool)
{
    // The slot serves all the buttons and learns the code from the sender; called directly it has
    // no sender and does nothing.
    const QVariant code = sender() ? sender()->property("type") : QVariant();
    if (code.isValid())
        selectCode(code.toInt());
}

void VariantTimeWidget::loadFromEntity()
{
    const TimeDataParam p = m_entity->getParam();
    // Only the first element decides the button; a record without elements falls back to the
    // 24-hour clock.
    selectCode(p.elements.empty() ? int(TimeElement::Hour24) : int(p.elements.front().code));
    ui->check_enableLeadZero->setChecked(p.flags & TimeDataParam::LeadingZeros);
    ui->list_signPeriod->clear();
    for (int h = 0; h < 24; ++h)
        ui->list_signPeriod->addItem(QStringLiteral("%1 = ").arg(periodLabel(h))
                                     + QString::fromStdString(p.periodSigns[size_t(h)]));
}

void VariantTimeWidget::applyToEntity()
{
    TimeDataParam p = m_entity->getParam();
    p.elements.clear();
    // Replaces the elements by the one whose button is checked. The map is ordered by code, so the
    // search runs from the lowest code upwards and stops at the first hit.
    for (const auto& entry : m_codes) {
        if (entry.second.first->isChecked()) {
            TimeElement element;
            element.code = uint8_t(entry.first);
            p.elements.push_back(element);
            break;
        }
    }
    // Clears just this one bit and sets it again if wanted, leaving the other flags alone. The
    // cast is there because ~ works on int.
    p.flags = uint8_t(p.flags & ~TimeDataParam::LeadingZeros);
    if (ui->check_enableLeadZero->isChecked())
        p.flags |= TimeDataParam::LeadingZeros;
    m_entity->changeParam(p);
}

std::shared_ptr<DataSourceEntity> VariantTimeWidget::entity()
{
    return m_entity;
}

void VariantTimeWidget::on_list_clicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    CustomValueDialog dialog(this);
    dialog.setWindowTitle(tr("Field modification"));
    // Stores the pending button and check box first. The loadFromEntity at the end refills the
    // page from the entity and would otherwise put those choices back to their old state. This
    // also means that they stay stored when the dialog is cancelled.
    applyToEntity();
    TimeDataParam p = m_entity->getParam();
    const int row = index.row();
    // The row doubles as the hour and as the index into periodSigns, so only 0 to 23 may pass.
    if (row < 0 || row > 23)
        return;
    dialog.setEditsReadOnly(1, true);
    dialog.setTexts(periodLabel(row), QString::fromStdString(p.periodSigns[size_t(row)]));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored as UTF-8, which is what QString::fromStdString expects when the list is shown.
    p.periodSigns[size_t(row)] = dialog.valueText().toUtf8().toStdString();
    m_entity->changeParam(p);
    loadFromEntity();
}
