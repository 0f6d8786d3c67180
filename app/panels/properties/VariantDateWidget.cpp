/*
 * Edits a date source that the page creates itself and keeps in a shared pointer. The constructor
 * builds a table from date code to radio button and sign page; selecting, loading and applying all
 * go through that table. Control edits stay in the widgets until applyToEntity() writes them into
 * the record. A sign edit is the exception: it goes straight into the record, after the pending
 * control values, and the page is then reloaded from it.
 */
#include "VariantDateWidget.h"

#include "ui_VariantDateWidget.h"

#include "CustomValueDialog.h"
#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "widgets/controls/CGroupBox.h"
#include "widgets/controls/FormUtils.h"

#include <QDateTime>

VariantDateWidget::VariantDateWidget(QWidget* parent)
    : VariantBaseWidget(parent)
    , ui(new Ui::VariantDateWidget)
    , m_entity(std::make_shared<DateDataEntity>(kDataSourceDate))
{
    ui->setupUi(this);
    CGroupBox::initStyle(ui->groupBox);
    CGroupBox::initStyle(ui->group_offsetEnable);

    // The date is read once, so the sample numbers on the buttons stay those of the moment the
    // page was built. In 2031 the long year button ends in "-2031" and the short one in "-31",
    // from 2031 % 100.
    const QDate today = QDateTime::currentDateTime().date();
    const QString year = tr("Year"), month = tr("Month"), day = tr("Day"), weekday = tr("Weekday");
    const QString dayOfYear = tr("Day of year"), weekOfYear = tr("Week of year");
    const QString numbered = QStringLiteral("%1-%2"), signed_ = QStringLiteral("%1-A");
    const struct {
        int code;
        QRadioButton* button;
        QWidget* signPage;
        QString text;
    } codes[] = {
        {DateElement::Year, ui->radio_yearLong, nullptr, numbered.arg(year).arg(today.year())},
        {DateElement::YearShort, ui->radio_yearShort, nullptr, numbered.arg(year).arg(today.year() % 100)},
        {DateElement::YearSign, ui->radio_yearSign, ui->page_signYear, signed_.arg(year)},
        {DateElement::Month, ui->radio_month, nullptr, numbered.arg(month).arg(today.month())},
        {DateElement::MonthSign, ui->radio_monthSign, ui->page_signMonth, signed_.arg(month)},
        {DateElement::Day, ui->radio_day, nullptr, numbered.arg(day).arg(today.day())},
        {DateElement::DaySign, ui->radio_daySign, ui->page_signDay, signed_.arg(day)},
        {DateElement::Weekday, ui->radio_weekday, nullptr, weekday},
        {DateElement::WeekdaySign, ui->radio_weekdaySign, ui->page_signWeekday, signed_.arg(weekday)},
        {DateElement::DayOfYear, ui->radio_dayofyear, nullptr, dayOfYear},
        {DateElement::Week, ui->radio_weekofyear, nullptr, weekOfYear},
        {DateElement::WeekSign, ui->radio_weekofyearSign, ui->page_signWeekOfYear, signed_.arg(weekOfYear)},
    };
    // The code is stored twice: as the map key for load and apply, and as the button's "type"
    // property, from which the shared click handler learns which button was pressed.
    for (const auto& c : codes) {
        m_codes[c.code] = {c.button, c.signPage};
        c.button->setText(c.text);
        c.button->setProperty("type", c.code);
        connect(c.button, &QRadioButton::clicked, this, &VariantDateWidget::on_type_clicked);
    }

    // Has to run before the load, which copies the record's signs into the lists.
    fillDateSignDefaults(m_entity);
    loadFromEntity();
    for (QListWidget* list :
         {ui->list_signYear, ui->list_signMonth, ui->list_signDay, ui->list_signWeekday, ui->list_signWeekOfYear})
        connect(list, &QListWidget::doubleClicked, this, &VariantDateWidget::on_list_clicked);
}

VariantDateWidget::~VariantDateWidget()
{
    delete ui;
}

// Checks the button of the given code and brings up its sign page, or the empty page if the code
// has no sign table. A code missing from the table leaves the current page showing.
void VariantDateWidget::selectCode(int code)
{
    for (const auto& entry : m_codes) {
        // Keeps listeners from taking a change made by the program for a choice of the user.
        ScopedSignalBlock block(entry.second.first);
        entry.second.first->setChecked(entry.first == code);
    }
    const auto it = m_codes.find(code);
    if (it == m_codes.end())
        return;
    ui->stackedWidget->setCurrentWidget(it->second.second ? it->second.second : ui->page_none);
}

void VariantDateWidget::on_type_clicked(bool)
{
    // There is no sender when this is called directly rather than by a signal; the code is then
    // invalid and the selection stays as it is.
    const QVariant code = sender() ? sender()->property("type") : QVariant();
    if (code.isValid())
        selectCode(code.toInt());
}

namespace {

// Fills a list with one row per sign, in array order, so that a row number can serve as the array
// index when a sign is edited. Shown numbers start at 1: signs[0] appears as "Month 1 = " and the
// sign. The sign is appended after arg() has run, so a "%1" typed into a sign stays as it is.
template <size_t N> void fillSigns(QListWidget* list, const QString& pattern, const std::array<std::string, N>& signs)
{
    list->clear();
    for (size_t i = 0; i < N; ++i)
        list->addItem(pattern.arg(i + 1) + QString::fromStdString(signs[i]));
}

} // namespace

void VariantDateWidget::loadFromEntity()
{
    const DateDataParam p = m_entity->getParam();
    // Only the first element is shown; a record without elements shows the year.
    selectCode(p.elements.empty() ? int(DateElement::Year) : int(p.elements.front().code));
    ui->check_enableLeadingZero->setChecked(p.flags & DateDataParam::LeadingZeros);
    ui->group_offsetEnable->setChecked(p.flags & DateDataParam::OffsetEnabled);
    ui->spin_offset_year->setValue(p.yearOffset);
    ui->spin_offset_month->setValue(p.monthOffset);
    ui->spin_offset_day->setValue(p.dayOffset);
    fillSigns(ui->list_signMonth, tr("Month %1 = "), p.monthSigns);
    fillSigns(ui->list_signDay, tr("Day %1 = "), p.daySigns);
    fillSigns(ui->list_signWeekday, tr("Day %1 = "), p.weekdaySigns);
    fillSigns(ui->list_signWeekOfYear, tr("Week %1 = "), p.weekSigns);
}

void VariantDateWidget::applyToEntity()
{
    // Starting from the current record keeps what has no control to read back here, such as the
    // sign tables.
    DateDataParam p = m_entity->getParam();
    p.elements.clear();
    // The stored elements are replaced by at most one, that of the first checked button in code
    // order.
    for (const auto& entry : m_codes) {
        if (entry.second.first->isChecked()) {
            DateElement element;
            element.code = uint8_t(entry.first);
            p.elements.push_back(element);
            break;
        }
    }
    // Clears just the two flags this page controls, so other bits in the record keep their value;
    // the checks below set them again.
    p.flags = uint8_t(p.flags & ~(DateDataParam::LeadingZeros | DateDataParam::OffsetEnabled));
    if (ui->check_enableLeadingZero->isChecked())
        p.flags |= DateDataParam::LeadingZeros;
    if (ui->group_offsetEnable->isChecked())
        p.flags |= DateDataParam::OffsetEnabled;
    p.yearOffset = ui->spin_offset_year->value();
    p.monthOffset = ui->spin_offset_month->value();
    p.dayOffset = ui->spin_offset_day->value();
    m_entity->changeParam(p);
}

std::shared_ptr<DataSourceEntity> VariantDateWidget::entity()
{
    return m_entity;
}

void VariantDateWidget::on_list_clicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    CustomValueDialog dialog(this);
    dialog.setWindowTitle(tr("Field modification"));
    applyToEntity(); // the code and offset choices survive the reload below
    DateDataParam p = m_entity->getParam();

    // The list that sent the signal decides which table the row belongs to. The bounds are the
    // last valid indexes, 11 for twelve months and 6 for seven weekdays. The pointer leads into
    // the local copy p, so an edit reaches the source only through changeParam() below.
    const QObject* list = sender();
    const int row = index.row();
    std::string* sign = nullptr;
    if (list == ui->list_signMonth && row <= 11)
        sign = &p.monthSigns[size_t(row)];
    else if (list == ui->list_signDay && row < int(p.daySigns.size()))
        sign = &p.daySigns[size_t(row)];
    else if (list == ui->list_signWeekday && row <= 6)
        sign = &p.weekdaySigns[size_t(row)];
    else if (list == ui->list_signWeekOfYear && row < int(p.weekSigns.size()))
        sign = &p.weekSigns[size_t(row)];
    if (!sign)
        return;
    dialog.setEditsReadOnly(1, true);
    // The number matches the one in the list: row 0 is shown as 1.
    dialog.setTexts(QString::number(row + 1), QString::fromStdString(*sign));
    // Cancelling leaves the sign alone, but the control values applied above stay in the record.
    if (dialog.exec() != QDialog::Accepted)
        return;
    *sign = dialog.valueText().toUtf8().toStdString();
    m_entity->changeParam(p);
    // Rebuilds the lists so that the row shows its new sign; index is not to be used after this.
    loadFromEntity();
}
