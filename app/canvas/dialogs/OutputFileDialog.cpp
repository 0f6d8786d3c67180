/*
 * Copies a data record into form fields and back. setParam and the constructor fill the form
 * through load, and only the OK button writes the fields into m_param, so getParam returns the
 * record as given until then. The path button changes just the text field, which OK picks up like
 * any typed path.
 */
#include "OutputFileDialog.h"
#include "ui_OutputFileDialog.h"

#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "zurDI/ZurDirMgr.h"

#include <QTime>

OutputFileDialog::OutputFileDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::OutputFileDialog>())
{
    // The form must exist before load, which here shows the values of a default-constructed record
    // until setParam brings the real one.
    ui->setupUi(this);
    initStyle();
    load();
}

OutputFileDialog::~OutputFileDialog() = default;

void OutputFileDialog::setParam(DataRecordParam param)
{
    m_param = std::move(param);
    load();
}

void OutputFileDialog::load()
{
    ui->edit_filePath->setText(QString::fromStdString(m_param.filePath));
    ui->group_enable->setChecked(m_param.enable);
    ui->check_outputContent->setChecked(m_param.outputText);
    ui->check_outputTime->setChecked(m_param.outputTime);
    ui->check_repeat->setChecked(m_param.checkRepeat);
    ui->check_overwrite->setChecked(m_param.overwrite);
    ui->check_timerClear->setChecked(m_param.timerClear);
    ui->timeEdit->setTime(
        QTime(int(m_param.clearTime.hour()), int(m_param.clearTime.minute()), int(m_param.clearTime.second())));
}

int OutputFileDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void OutputFileDialog::on_btn_filePath_clicked()
{
    const QString file = FilePreviewDialog::getSaveFileName(this, windowTitle(), ZurDirMgr::docPath().toQString(),
                                                            QStringLiteral("Txt File(*.txt)"));
    // An empty name means no file was chosen, so the path already entered stays.
    if (!file.isEmpty())
        ui->edit_filePath->setText(file);
}

void OutputFileDialog::on_btn_ok_clicked()
{
    m_param.filePath = ui->edit_filePath->text().toStdString();
    m_param.enable = ui->group_enable->isChecked();
    m_param.outputText = ui->check_outputContent->isChecked();
    m_param.outputTime = ui->check_outputTime->isChecked();
    m_param.checkRepeat = ui->check_repeat->isChecked();
    m_param.overwrite = ui->check_overwrite->isChecked();
    m_param.timerClear = ui->check_timerClear->isChecked();
    const QTime time = ui->timeEdit->time();
    // Only the time of day comes from the form; the date part stays as a new TimeDate has it.
    utils::TimeDate clear;
    clear.setTime(time.hour(), time.minute(), time.second());
    m_param.clearTime = clear;
    accept();
}

void OutputFileDialog::on_btn_cancel_clicked()
{
    // m_param is not touched, so entries made in the form are dropped.
    reject();
}
