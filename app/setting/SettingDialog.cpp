/*
 * Edits a copy of the program settings on three pages chosen from a tree. The constructor fills
 * the choices and ranges first, because setParam() selects entries by their stored value.
 * setParam() keeps the whole record in m_param and shows it; the yes button writes the widgets
 * back into m_param and accepts, while the no button leaves it as loaded. The caller fetches the
 * result with getParam().
 */
#include "setting/SettingDialog.h"
#include "ui_SettingDialog.h"

#include "customUi/UiPropertyObj.h"
#include "customUi/DialogAnswerHook.h"
#include "misc/Translate.h"

#include <QTreeWidgetItem>

namespace {

// Upper bound for fields without a limit of their own; it still fits an int, to which some of the
// values are cast.
constexpr double kNoLimit = 100000000;

} // namespace

SettingDialog::SettingDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString()), ui(std::make_unique<Ui::SettingDialog>())
{
    ui->setupUi(this);
    initStyle();

    ui->combo_start_openFile->addItem(tr("Create default file"), 0);
    ui->combo_start_openFile->addItem(tr("Open the previous files"), 1);
    ui->edit_fixGrid->setRange(1, kNoLimit, 0);

    ui->edit_paste_offsetx->setRange(0, kNoLimit, 2);
    ui->edit_paste_offsety->setRange(0, kNoLimit, 2);
    const char* const smooth[] = {QT_TR_NOOP("Ultra low"), QT_TR_NOOP("Low"), QT_TR_NOOP("Medium"),
                                  QT_TR_NOOP("High"), QT_TR_NOOP("Ultra high")};
    // The position in the list is the stored level, so Medium is 2; reordering the names would
    // change what saved settings mean.
    for (int level = 0; level < 5; ++level)
        ui->combo_smooth->addItem(tr(smooth[level]), level);
    ui->combo_viewRender->addItem(tr("None"), 0);
    ui->combo_viewRender->addItem(tr("Antialiasing"), 1);
    // An interval of 0 minutes would save without pause.
    ui->edit_saveInterval->setRange(1, kNoLimit, 0);
    ui->edit_move_smallstep->setRange(0.01, kNoLimit, 2);
    ui->edit_move_largestep->setRange(0.01, kNoLimit, 2);
    ui->edit_rotate_step->setRange(0, 360, 1);
    ui->edit_scale_step->setRange(1, 100, 0);

    for (const QString& code : UserPermission::languages())
        ui->combo_language->addItem(Translate::languageName(code), code);

    ui->tree_list->clear();
    ui->tree_list->setColumnCount(1);
    const std::pair<const char*, QWidget*> pages[] = {{QT_TR_NOOP("General"), ui->page_general},
                                                      {QT_TR_NOOP("Edit"), ui->page_edit},
                                                      {QT_TR_NOOP("System Setting"), ui->page_system}};
    for (const auto& [text, page] : pages) {
        auto* item = new QTreeWidgetItem(ui->tree_list, QStringList(tr(text)));
        // Stored as QObject*, the type on_tree_list_itemPressed() reads back before casting to
        // QWidget.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(page)));
    }
    ui->tree_list->setCurrentItem(ui->tree_list->topLevelItem(0));
    // Selecting the item in code does not emit itemPressed, so the page is set here to match it.
    ui->stackedWidget->setCurrentWidget(ui->page_general);

    setParam(m_param);
}

SettingDialog::~SettingDialog() = default;

void SettingDialog::setParam(const SettingParam& param)
{
    // Keeping the whole record lets fields without a widget come back unchanged. The constructor
    // passes m_param itself, so m_param must not be altered before the reads below.
    m_param = param;
    const UiParam& u = param.uiParam;
    ui->combo_start_openFile->setCurrentValue(u.appStartOpenFile);
    // Only style 0 ticks the box. Any other value shows unticked and is written back as 1 by the
    // yes button, so a 2 would become 1.
    ui->group_fixGrid->setChecked(u.gridStyle == 0);
    ui->edit_fixGrid->setValue(u.fixGridInterval);

    ui->edit_paste_offsetx->setValue(u.pasteOffsetX);
    ui->edit_paste_offsety->setValue(u.pasteOffsetY);
    ui->combo_smooth->setCurrentValue(int(param.sysParam.smoothLevel));
    ui->combo_viewRender->setCurrentValue(u.painterRenderHint);
    ui->group_autoSave->setChecked(u.autoSaveEnable);
    ui->edit_saveInterval->setValue(u.autoSaveInterval);
    ui->edit_move_smallstep->setValue(u.keyboardSmallMoveStep);
    ui->edit_move_largestep->setValue(u.keyboardLargeMoveStep);
    ui->edit_rotate_step->setValue(u.keyboardRotate);
    ui->edit_scale_step->setValue(u.keyboardScale);

    // A language the program does not offer stays as stored unless the user picks one.
    const int language = ui->combo_language->findData(QString::fromStdString(u.currentLang));
    // findData() gives -1 for an unknown code, which leaves the box without a selection.
    ui->combo_language->setCurrentIndex(language);
}

int SettingDialog::exec()
{
    // An answer clicks the real button, nonzero for yes and 0 for no, so it runs the same slots as
    // a user's press.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_yes->click() : ui->btn_no->click(); });
    return CDialog::exec();
}

// setupUi() connects the on_object_signal slots by name, so renaming a widget or a slot breaks the
// link.
void SettingDialog::on_tree_list_itemPressed(QTreeWidgetItem* item, int)
{
    // A null item or one without a page gives null here, and the page shown stays.
    if (auto* page = qobject_cast<QWidget*>(item ? item->data(0, Qt::UserRole).value<QObject*>() : nullptr))
        ui->stackedWidget->setCurrentWidget(page);
}

void SettingDialog::on_btn_yes_clicked()
{
    UiParam& u = m_param.uiParam;
    u.appStartOpenFile = ui->combo_start_openFile->currentValue().toInt();
    u.gridStyle = ui->group_fixGrid->isChecked() ? 0 : 1;
    u.fixGridInterval = int(ui->edit_fixGrid->value());

    u.pasteOffsetX = float(ui->edit_paste_offsetx->value());
    u.pasteOffsetY = float(ui->edit_paste_offsety->value());
    m_param.sysParam.smoothLevel = uint8_t(ui->combo_smooth->currentValue().toInt() & 0xFF);
    u.painterRenderHint = ui->combo_viewRender->currentValue().toInt();
    u.autoSaveEnable = ui->group_autoSave->isChecked();
    u.autoSaveInterval = int(ui->edit_saveInterval->value());
    u.keyboardSmallMoveStep = float(ui->edit_move_smallstep->value());
    u.keyboardLargeMoveStep = float(ui->edit_move_largestep->value());
    u.keyboardRotate = float(ui->edit_rotate_step->value());
    u.keyboardScale = float(ui->edit_scale_step->value());

    // With nothing selected the stored language is kept; reading the empty box would overwrite it
    // with an empty code.
    if (ui->combo_language->currentIndex() >= 0)
        u.currentLang = ui->combo_language->currentValue().toString().toStdString();
    accept();
}

void SettingDialog::on_btn_no_clicked()
{
    reject();
}
