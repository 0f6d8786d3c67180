/*
 * Collects the ranges, counts and options of a test grid. The constructor sets the limits and
 * starting values; OK reads the controls into a record and closes the dialog only if the values
 * agree, after which settings returns the record. Spacing and shape type come straight from the
 * controls, so they must be asked for while the dialog exists.
 */
#include "MaterialTestArrayDlg.h"
#include "ui_MaterialTestArrayDlg.h"

#include "core/context/AppContext.h"
#include "core/utils/IniFiles.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

MaterialTestArrayDlg::MaterialTestArrayDlg(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::MaterialTestArrayDlg>())
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &MaterialTestArrayDlg::onNotifyLanguage);
    setEscapeEnabled(true);

    const auto setup = [](QSpinLabelBox* box, int min, int max, int value, const QString& unit) {
        // The range goes first, so that the value is set against its own limits.
        box->setRange(min, max);
        box->setValue(value);
        box->setUnitText(unit);
    };
    setup(ui->spinBox_Col_Max, 1, 15000, 3000, QStringLiteral("mm/s"));
    setup(ui->spinBox_Col_Min, 1, 15000, 100, QStringLiteral("mm/s"));
    setup(ui->spinBox_Row_Max, 1, 100, 100, QStringLiteral("%"));
    setup(ui->spinBox_Row_Min, 1, 100, 10, QStringLiteral("%"));
    setup(ui->spinBox_ColNum, 1, 10, 4, QString());
    setup(ui->spinBox_RowNum, 1, 10, 4, QString());
    // The spacings are read on every opening and never written back.
    const QString group = QStringLiteral("MaterialTestArrayDlg");
    // The 5 is the fallback handed to the lookup, and the range of 0 to 99 is set before the value
    // arrives.
    setup(ui->spinBox_Col_Space, 0, 99, ostrivane::UiCache_GetInt(group, QStringLiteral("ColSpace"), 5),
          QStringLiteral("mm"));
    setup(ui->spinBox_Row_Space, 0, 99, ostrivane::UiCache_GetInt(group, QStringLiteral("RowSpace"), 5),
          QStringLiteral("mm"));

    ui->comboBox_Col_Param->addItem(tr("速度mm/s"));
    ui->comboBox_Row_Param->addItem(tr("功率%"));
    ui->radioButton_Red->setChecked(true);
    ui->comboBox_ShapeType->addItems(
        {QStringLiteral("Rectangle"), QStringLiteral("Digit 8"), QStringLiteral("Selected Shape")});
    // Index 2 is the third entry, "Selected Shape". The box is hidden next, so this choice stands
    // unless code changes it.
    ui->comboBox_ShapeType->setCurrentIndex(2);
    ui->comboBox_ShapeType->hide();
}

MaterialTestArrayDlg::~MaterialTestArrayDlg() = default;

QSize MaterialTestArrayDlg::spacing() const
{
    return QSize(ui->spinBox_Row_Space->value(), ui->spinBox_Col_Space->value());
}

int MaterialTestArrayDlg::shapeType() const
{
    return ui->comboBox_ShapeType->currentIndex();
}

int MaterialTestArrayDlg::exec()
{
    // Clicking OK sends an armed answer through the same checks as a user's click, so it can be
    // refused too.
    DialogAnswerHook::arm(this,
                          [this](int answer) { answer ? ui->pushButton_Ok->click() : ui->pushButton_Cancel->click(); });
    return CDialog::exec();
}

void MaterialTestArrayDlg::onNotifyLanguage()
{
    ui->retranslateUi(this);
    // These items were added in code, so retranslateUi does not renew them; index 0 is the one
    // entry the constructor put in each box.
    ui->comboBox_Col_Param->setItemText(0, tr("速度mm/s"));
    ui->comboBox_Row_Param->setItemText(0, tr("功率%"));
}

void MaterialTestArrayDlg::on_pushButton_Ok_clicked()
{
    // The record is filled before the checks, so after a refusal it holds the refused values;
    // settings is meaningful only once the dialog was accepted.
    m_param.fillTexts = ui->checkBox_Fill->isChecked();
    m_param.redLight = ui->radioButton_Red->isChecked();
    m_param.colMax = ui->spinBox_Col_Max->value();
    m_param.colMin = ui->spinBox_Col_Min->value();
    m_param.rowMax = ui->spinBox_Row_Max->value();
    m_param.rowMin = ui->spinBox_Row_Min->value();
    m_param.colCount = ui->spinBox_ColNum->value();
    m_param.rowCount = ui->spinBox_RowNum->value();
    // Equal limits pass, which allows a constant value: speed 100 to 100 is accepted, while a
    // minimum of 100 with a maximum of 90 is refused.
    if (m_param.colCount > 0 && m_param.rowCount > 0 && m_param.colMax >= m_param.colMin
        && m_param.rowMax >= m_param.rowMin) {
        accept();
        return;
    }
    // No accept or reject follows, so the dialog stays open with the entries as typed.
    CMessageBox::show(this, tr("输入数据不正确"), CMessageBox::titleTip(), CMessageBox::Ok);
}

void MaterialTestArrayDlg::on_pushButton_Cancel_clicked()
{
    reject();
}
