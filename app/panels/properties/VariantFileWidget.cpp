/*
 * Edits a file source that the page creates and keeps. Loading copies its record into the
 * controls, and applying writes them back; choosing a type or a path changes only the controls
 * until then. The selected type also decides which extra controls are visible and which files the
 * path dialog lists.
 */
#include "VariantFileWidget.h"

#include "ui_VariantFileWidget.h"

#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "zurDI/ZurDirMgr.h"

namespace {
// Small enough for a double to hold every whole number up to it exactly, so values survive the
// trip through the number edits.
constexpr double kMaxNumber = 99999999;
}

VariantFileWidget::VariantFileWidget(QWidget* parent)
    : VariantBaseWidget(parent)
    , ui(new Ui::VariantFileWidget)
    , m_entity(std::make_shared<FileDataEntity>(kDataSourceFile))
{
    ui->setupUi(this);
    ui->edit_currentIndex->setRange(0, kMaxNumber, 0);
    ui->edit_increment->setRange(1, kMaxNumber, 0);
    ui->edit_markCount->setRange(1, kMaxNumber, 0);
    ui->edit_markIndex->setRange(0, kMaxNumber, 0);
    ui->edit_columnIndex->setRange(0, kMaxNumber, 0);
    connect(ui->radio_txt, &QRadioButton::clicked, this, &VariantFileWidget::on_type_changed);
    connect(ui->radio_excel, &QRadioButton::clicked, this, &VariantFileWidget::on_type_changed);
    loadFromEntity();
}

VariantFileWidget::~VariantFileWidget()
{
    delete ui;
}

// Shows the controls that belong to the type: the column for a spreadsheet, the read-all box for a
// text file. Any other type leaves the radio buttons as they were and hides both.
void VariantFileWidget::showFileType(int type)
{
    if (type == FileDataParam::Text)
        ui->radio_txt->setChecked(true);
    else if (type == FileDataParam::Spreadsheet)
        ui->radio_excel->setChecked(true);
    const bool sheet = type == FileDataParam::Spreadsheet;
    ui->label_column->setVisible(sheet);
    ui->edit_columnIndex->setVisible(sheet);
    ui->check_readAll->setVisible(type == FileDataParam::Text);
}

int VariantFileWidget::shownFileType() const
{
    // Anything but a checked spreadsheet button counts as text, so an apply writes one of these
    // two types even if the record held another.
    return ui->radio_excel->isChecked() ? FileDataParam::Spreadsheet : FileDataParam::Text;
}

void VariantFileWidget::loadFromEntity()
{
    const FileDataParam p = m_entity->getParam();
    showFileType(p.fileType);
    ui->edit_filePath->setUtf8Text(p.filePath.c_str(), int(p.filePath.size()));
    ui->edit_currentIndex->setValue(double(p.currentIndex));
    ui->edit_increment->setValue(double(p.increment));
    ui->edit_markCount->setValue(double(p.markCount));
    ui->edit_markIndex->setValue(double(p.markIndex));
    ui->edit_columnIndex->setValue(double(p.columnIndex));
    ui->check_loop->setChecked(p.loop);
}

void VariantFileWidget::applyToEntity()
{
    // Works on a copy of the current record, so fields that are not set below keep their values.
    FileDataParam p = m_entity->getParam();
    p.fileType = uint8_t(shownFileType());
    p.filePath = ui->edit_filePath->text().toUtf8().toStdString();
    p.currentIndex = uint64_t(ui->edit_currentIndex->value());
    p.increment = uint64_t(ui->edit_increment->value());
    p.markCount = uint64_t(ui->edit_markCount->value());
    p.markIndex = uint64_t(ui->edit_markIndex->value());
    p.columnIndex = uint64_t(ui->edit_columnIndex->value());
    p.loop = ui->check_loop->isChecked();
    m_entity->changeParam(p);
}

std::shared_ptr<DataSourceEntity> VariantFileWidget::entity()
{
    return m_entity;
}

void VariantFileWidget::on_type_changed()
{
    // Every sender other than the text button is taken as the spreadsheet button. The path is
    // emptied even when the type already selected is clicked again, since clicked() fires then
    // too.
    showFileType(sender() == ui->radio_txt ? FileDataParam::Text : FileDataParam::Spreadsheet);
    ui->edit_filePath->clear();
}

// No connect() call names this slot: setupUi() links it by its name to the button btn_filePath, so
// renaming either one breaks the link.
void VariantFileWidget::on_btn_filePath_clicked()
{
    const QString start = QString::fromStdWString(ZurDirMgr::docPath().getPathW());
    const QString filter = shownFileType() == FileDataParam::Spreadsheet ? QStringLiteral("Excel Files (*.xls *.xlsx)")
                                                                         : QStringLiteral("Txt File(*.txt)");
    const QString path = FilePreviewDialog::getSaveFileName(this, QString(), start, filter);
    // An empty result means the dialog was cancelled; the path already entered is kept.
    if (!path.isEmpty())
        ui->edit_filePath->setText(path);
}
