/*
 * Moves the settings of a serial number between the input fields and a SequenceDataEntity that the
 * page creates for itself. The constructor sets up ranges, number-system items and reset rows
 * first, because loadFromEntity then writes into all of them. Edits stay in the fields until
 * applyToEntity collects them into one parameter record and hands it to the entity, so entity()
 * reflects them only after that call. Hidden groups take part as well: their fields are filled on
 * loading and read back on applying.
 */
#include "VariantSerialNumberWidget.h"

#include "ui_VariantSerialNumberWidget.h"

#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "widgets/controls/CGroupBox.h"

#include <QRegularExpression>
#include <QTime>

namespace {

struct RadixItem {
    int value;
    const char* text;
};

// The texts are only marked for translation here; the constructor passes them through tr(), whose
// context is the class name, so the context given here has to stay the same as the class name.
const RadixItem kRadixItems[] = {
    {SequenceDataParam::Octal, QT_TRANSLATE_NOOP("VariantSerialNumberWidget", "8-base")},
    {SequenceDataParam::Decimal, QT_TRANSLATE_NOOP("VariantSerialNumberWidget", "10-base")},
    {SequenceDataParam::HexLower, QT_TRANSLATE_NOOP("VariantSerialNumberWidget", "16-base-small")},
    {SequenceDataParam::HexUpper, QT_TRANSLATE_NOOP("VariantSerialNumberWidget", "16-base-big")},
    {SequenceDataParam::Base64, QT_TRANSLATE_NOOP("VariantSerialNumberWidget", "64-base")},
    {SequenceDataParam::Custom, QT_TRANSLATE_NOOP("VariantSerialNumberWidget", "custom")},
};

// Well within the whole numbers a double holds exactly, so the casts between double and int64_t
// lose nothing.
constexpr double kMaxNumber = 99999999;

} // namespace

VariantSerialNumberWidget::VariantSerialNumberWidget(QWidget* parent)
    : VariantBaseWidget(parent)
    , ui(new Ui::VariantSerialNumberWidget)
    , m_entity(std::make_shared<SequenceDataEntity>(kDataSourceSequence))
{
    ui->setupUi(this);
    for (QGroupBox* box : {ui->groupBox, ui->group_filter, ui->group_leadZero})
        CGroupBox::initStyle(box);
    for (const RadixItem& item : kRadixItems)
        ui->combo_radix->addValueItem(QVariant(item.value), tr(item.text));
    // Row i belongs to entry i of resetList, in both loading and applying, so the order of the
    // pairs matters.
    m_resetRows = {{ui->check_reset1, ui->timeEdit_reset1},
                   {ui->check_reset2, ui->timeEdit_reset2},
                   {ui->check_reset3, ui->timeEdit_reset3}};

    // The ranges have to stand before loadFromEntity fills the fields, since the values are
    // clamped into them. Increment, repeats and length start at 1, so a stored 0 shows as 1 there.
    ui->edit_startIndex->setRange(0, kMaxNumber, 0);
    ui->edit_currentIndex->setRange(0, kMaxNumber, 0);
    ui->edit_endIndex->setRange(0, kMaxNumber, 0);
    ui->edit_increment->setRange(1, kMaxNumber, 0);
    ui->edit_markCount->setRange(1, kMaxNumber, 0);
    ui->edit_markIndex->setRange(0, kMaxNumber, 0);
    ui->edit_length->setRange(1, kMaxNumber, 0);

    connect(ui->btn_radixSetting, &QToolButton::clicked, this, &VariantSerialNumberWidget::on_radix_clicked);
    loadFromEntity();
    ui->btn_radixSetting->hide();
    ui->group_filter->hide();
    ui->groupBox->hide();
}

VariantSerialNumberWidget::~VariantSerialNumberWidget()
{
    delete ui;
}

void VariantSerialNumberWidget::loadFromEntity()
{
    const SequenceDataParam p = m_entity->getParam();
    // The fields clamp into their ranges: a number beyond them shows as the nearest bound.
    ui->edit_startIndex->setValue(double(p.startIndex));
    ui->edit_currentIndex->setValue(double(p.currentIndex));
    ui->edit_endIndex->setValue(double(p.endIndex));
    ui->edit_increment->setValue(double(p.increment));
    ui->edit_markCount->setValue(double(p.markCount));
    ui->edit_markIndex->setValue(double(p.markIndex));
    ui->edit_length->setValue(double(p.digits));

    ui->check_loop->setChecked(p.loop);
    ui->group_leadZero->setChecked(p.leadZero);
    ui->group_filter->setChecked(p.filterEnabled);
    ui->combo_radix->setCurrentValue(QVariant(int(p.radix)));

    // Each number to skip gets its own line with a leading star: the entries 13 and 44 show as *13
    // and *44. The star is what applyToEntity looks for when it reads the text back.
    QStringList lines;
    for (const std::wstring& entry : p.filterList)
        lines << QLatin1Char('*') + QString::fromStdWString(entry);
    ui->edit_filter->setPlainText(lines.join(QLatin1Char('\n')));

    for (int i = 0; i < m_resetRows.size(); ++i) {
        // A resetList shorter than the rows is allowed: the rows left over show unchecked at
        // 00:00.
        const bool present = size_t(i) < p.resetList.size();
        m_resetRows[i].first->setChecked(present && p.resetList[size_t(i)].enabled);
        // The time is stored as seconds since midnight, so 5400 shows as 01:30.
        m_resetRows[i].second->setTime(present ? QTime(0, 0).addSecs(p.resetList[size_t(i)].seconds) : QTime(0, 0));
    }
}

void VariantSerialNumberWidget::applyToEntity()
{
    // Starts from the current parameters, so a field that this page does not set keeps its value.
    SequenceDataParam p = m_entity->getParam();
    p.startIndex = int64_t(ui->edit_startIndex->value());
    p.currentIndex = int64_t(ui->edit_currentIndex->value());
    p.endIndex = int64_t(ui->edit_endIndex->value());
    p.increment = int64_t(ui->edit_increment->value());
    p.markCount = int64_t(ui->edit_markCount->value());
    p.markIndex = int64_t(ui->edit_markIndex->value());
    p.digits = uint64_t(ui->edit_length->value());
    p.loop = ui->check_loop->isChecked();
    p.leadZero = ui->group_leadZero->isChecked();
    p.padChar = L"0";
    p.radix = uint8_t(ui->combo_radix->currentValue().toInt());
    p.filterEnabled = ui->group_filter->isChecked();

    p.filterList.clear();
    // Takes the digits after each star and passes over everything else: "*13, 7 *44" yields 13 and
    // 44, while the 7 has no star and is dropped. The entries stay text, so leading zeros survive.
    static const QRegularExpression entry(QStringLiteral("\\*(\\d+)"));
    QRegularExpressionMatchIterator it = entry.globalMatch(ui->edit_filter->toPlainText());
    while (it.hasNext())
        p.filterList.push_back(it.next().captured(1).toStdWString());

    // The list is rebuilt with one entry per row, unchecked rows included, so that a disabled
    // reset keeps its time and its position.
    p.resetList.clear();
    for (const auto& row : m_resetRows) {
        SequenceResetTime reset;
        reset.enabled = row.first->isChecked();
        reset.seconds = QTime(0, 0).secsTo(row.second->time());
        p.resetList.push_back(reset);
    }
    m_entity->changeParam(p);
}

std::shared_ptr<DataSourceEntity> VariantSerialNumberWidget::entity()
{
    return m_entity;
}

void VariantSerialNumberWidget::on_radix_clicked(bool)
{
}
