/*
 * Shows the controller's board data, switches the machine's accessories and sets font and theme.
 * The constructor fills these pages from the board, parameter set 0, the edition's configuration
 * and the UI cache, and only then lets the display slots store changes. A tile's switch leads to
 * switchAccessory, which stores the new state, saves the parameter files and refreshes the marking
 * panel. A tile's setting button must pass the administrator login before its dialog opens. Font
 * and theme choices go to the UI cache and bring up the restart note.
 */
#include "DeviceSettings.h"
#include "ui_DeviceSettings.h"

#include "AxisShowWidget.h"
#include "DeviceSettingsWorkThread.h"
#include "RotaryModeDialog.h"

#include "canvas/dialogs/DisclaimerDialog.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "core/utils/WaitCursor.h"
#include "mark/BoardInfo.h"
#include "mark/MarkControl.h"
#include "panels/device/DeviceParamCopy.h"
#include "panels/marking/MarkSet.h"
#include "panels/vision/DialogVisionParam.h"
#include "panels/vision/Vision.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFont>
#include <QListView>
#include <QPixmap>
#include <QStringList>

namespace {

const QString kUi = QStringLiteral("UI");
const QString kFontSizeKey = QStringLiteral("FontSize");
const QString kFontNameKey = QStringLiteral("FontName");
const QString kThemeKey = QStringLiteral("CurrentTheme");
const QString kDefaultFont = QStringLiteral("Arial");
// Both numbers follow the size list that setupDisplayPage fills: five entries at index 0 to 4,
// with the normal size at index 2. A change of that list needs a change here.
constexpr int kNormalFontSize = 2;
constexpr int kFontSizeCount = 5;

// The edition's themes as oem.ini lists them: "<theme name>|<display text>" each; an entry
// without "|" has one part and is never offered.
QList<QStringList> themeEntries()
{
    QList<QStringList> entries;
    // The count defaults to 1, which asks for Theme0 alone; a count of 0 or less gives an empty
    // list.
    const int count = ostrivane::OEMCfg_GetInt(kUi, QStringLiteral("ThemeNum"), 1);
    for (int i = 0; i < count; ++i)
        entries << ostrivane::OEMCfg_GetString(QStringLiteral("Theme"), QStringLiteral("Theme%1").arg(i))
                       .split(QLatin1Char('|'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    return entries;
}

// A feature counts as off when there is no edition object, so callers need no check of their own.
bool editionFeature(const char* key)
{
    const IOEMObject* edition = AppContext::edition();
    return edition && edition->value(QString::fromLatin1(key)).toBool();
}

} // namespace

DeviceSettings::DeviceSettings(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::DeviceSettings>())
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &DeviceSettings::onNotifyLanguage);
    setEscapeEnabled(true);

    WaitCursorGuard busy;
    readBoardInfo();
    setupVersionChecks();
    setupDisplayPage();
    createTiles();

    ui->fpga_widget->hide();
    ui->LaserType_lab->hide();
    ui->label_5->hide();
    // Goes through the button's own slot, so that the page and the button highlight are set
    // together.
    ui->ModeSettings_ptn->click();
    ui->widget_3->hide();
    ui->labelWarnRestartApp->hide();
    ui->labelWarnRestartApp->setText(tr("You need to restart the program for modifications."));

    // Until here the display slots return at once. The first addItem of a combo box already emits
    // currentIndexChanged(0); without this flag it would store size 0 before setupDisplayPage
    // reads the saved size.
    m_bSetupDone = true;
    ui->label_VerUrl->hide();
    ui->label_14->hide();
    ui->versionCode_lab_3->hide();
}

// All seven tiles exist whatever the edition offers, since those left out are only hidden.
// Deleting a child widget also removes it from its parent, so the base destructor does not delete
// it again.
DeviceSettings::~DeviceSettings()
{
    m_updateTimer.stop();
    for (AxisShowWidget* tile :
         {m_rollerTile, m_safetyDoorTile, m_axisZTile, m_clampTile, m_whirlHitTile, m_visionTile, m_galvoBTile})
        delete tile;
}

// Longer captions (other languages, other fonts) would put the tiles behind a horizontal scroll
// bar: the first showing widens the dialog until the two tile columns fit.
void DeviceSettings::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    if (m_widthFitted)
        return;
    // Set whether or not the dialog has to grow, so later showings keep the width the user gave
    // it.
    m_widthFitted = true;
    const int need = ui->scrollArea->widget()->minimumSizeHint().width();
    const int have = ui->scrollArea->viewport()->width();
    // The dialog grows by the shortfall alone, as the parts around the viewport keep their width:
    // with 620 needed and 560 there, it becomes 60 wider.
    if (need > have)
        resize(width() + need - have, height());
}

int DeviceSettings::exec()
{
    // Armed before the base exec, which blocks until the dialog closes. The answer's value is
    // ignored: each one clicks pushButton_2, whose slot accepts the dialog.
    DialogAnswerHook::arm(this, [this](int) { ui->pushButton_2->click(); });
    return CDialog::exec();
}

void DeviceSettings::onNotifyLanguage()
{
    ui->retranslateUi(this);
}

// ---- Basic information ---------------------------------------------------------------------------

void DeviceSettings::readBoardInfo()
{
    // The local shared pointers keep the device and its control alive for the whole query, even if
    // the current device changes meanwhile.
    const std::shared_ptr<ZurDev> device = ZurDevMgr::instance()->getCurrentDev();
    if (!device || !device->isValid()) {
        ui->versionCode_lab->clear();
        return;
    }
    const std::shared_ptr<MarkControl> control = device->getMarkCtrl();
    BoardInfo info;
    // A controller that does not answer shows nothing rather than a made-up 0.0.0.0.
    if (!control || control->getBoardInfo(info) != kErrSuccess) {
        ui->versionCode_lab->clear();
        return;
    }
    ui->DeviceName_lab->setText(QString::fromStdString(info.boardId));
    ui->versionCode_lab->setText(QString::fromStdString(info.fwVersion.toString()));
}

void DeviceSettings::on_FreeMode_rtn_clicked()
{
    UiParam::update([](UiParam& p) { p.IsDisclaimerStatus = false; });
    // The member decides, not the button's state: while it is false a press asks for the
    // disclaimer, and while it is true a press turns the mode off without asking.
    if (!m_bDisclaimer)
        m_bDisclaimer = DisclaimerDialog::instance()->exec() == QDialog::Accepted;
    else
        m_bDisclaimer = false;
    // A checkable button has already flipped itself when this slot runs, so a refused disclaimer
    // must uncheck it again. setChecked does not emit clicked, so the slot is not entered twice.
    ui->FreeMode_rtn->setChecked(m_bDisclaimer);
}

// ---- Pages ---------------------------------------------------------------------------------------

void DeviceSettings::selectPage(int page)
{
    ui->stackedWidget->setCurrentIndex(page);
    // In the order of the stacked widget's pages: a button's position here is its page number.
    QPushButton* const buttons[] = {ui->BasicInformation_ptn, ui->ModeSettings_ptn, ui->btnDisplaySet};
    for (int i = 0; i < 3; ++i)
        ostrivane::Style_SetClass(buttons[i], i == page ? QStringLiteral("groupitembuttoncheck")
                                                        : QStringLiteral("groupitembutton"));
}

void DeviceSettings::on_BasicInformation_ptn_clicked()
{
    selectPage(0);
}

void DeviceSettings::on_ModeSettings_ptn_clicked()
{
    selectPage(1);
}

void DeviceSettings::on_btnDisplaySet_clicked()
{
    selectPage(2);
}

void DeviceSettings::on_pushButton_2_clicked()
{
    accept();
}

// ---- Accessories ---------------------------------------------------------------------------------

void DeviceSettings::createTiles()
{
    const ZurLaserSet set = ZurParamMgr::instance()->getZurParam(0).getParam("default");
    // The last argument shows the setting button. The safety door and B-lens tiles go without one,
    // and no setting signal is connected for them below.
    const auto tile = [this](const QString& caption, bool checked, bool showSetting) {
        auto* t = new AxisShowWidget(this);
        t->setup(QString(), caption, checked, showSetting);
        return t;
    };
    m_whirlHitTile = tile(tr("小车扩幅"), set.bWhirlHit, true);
    m_rollerTile = tile(tr("滚轴"), set.bRoller, true);
    m_clampTile = tile(tr("夹爪"), set.bClamp, true);
    m_safetyDoorTile = tile(tr("安全门"), set.bSafetyDoor, false);
    m_axisZTile = tile(tr("Z轴"), set.bAxisZ, true);
    m_visionTile = tile(tr("视觉配件"), set.bVision, true);
    m_galvoBTile = tile(tr("使用B场镜"), set.bUseGalvoB, false);

    // A tile the edition does not offer is left out of this list as well as hidden, so the
    // following tiles close up without a gap.
    QList<AxisShowWidget*> order {m_whirlHitTile};
    if (editionFeature("ModeSupportROLLER"))
        order << m_rollerTile;
    else
        m_rollerTile->hide();
    order << m_clampTile;
    if (editionFeature("ModeSupportAxisZ"))
        order << m_axisZTile;
    else
        m_axisZTile->hide();
    // The B-lens tile keeps its place in the grid but is never shown.
    order << m_safetyDoorTile << m_visionTile << m_galvoBTile;
    m_galvoBTile->hide();
    QGridLayout* grid = ui->gridLayout_7;
    grid->setSpacing(10);
    // Two columns, filled row by row. With every feature on, the Z axis tile has k = 3 and lands
    // in row 1, column 1; without the roller it has k = 2 and moves to column 0 of that row.
    for (int k = 0; k < order.size(); ++k)
        grid->addWidget(order.at(k), k / 2, k % 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Connected only after setup has put in the stored states, so building the tiles cannot run
    // switchAccessory, which drives outputs and writes files.
    const auto onSwitch = [this](AxisShowWidget* t, int kind) {
        connect(t, &AxisShowWidget::signal_CheckedChange, this, [this, kind](bool on) { switchAccessory(on, kind); });
    };
    onSwitch(m_whirlHitTile, KindWhirlHit);
    onSwitch(m_rollerTile, KindRoller);
    onSwitch(m_clampTile, KindClamp);
    connect(m_safetyDoorTile, &AxisShowWidget::signal_CheckedChange, this, [this](bool on) {
        qDebug() << "signal_CheckedChange" << on;
        switchAccessory(on, KindSafetyDoor);
    });
    onSwitch(m_axisZTile, KindAxisZ);
    onSwitch(m_visionTile, KindVision);
    onSwitch(m_galvoBTile, KindGalvoB);

    connect(m_whirlHitTile, &AxisShowWidget::signal_setting_clicked, this, [this] { runModeDialog(m_whirlHitDialog); });
    connect(m_rollerTile, &AxisShowWidget::signal_setting_clicked, this, [this] { runModeDialog(m_rollerDialog); });
    connect(m_clampTile, &AxisShowWidget::signal_setting_clicked, this, [this] { runModeDialog(m_clampDialog); });
    connect(m_axisZTile, &AxisShowWidget::signal_setting_clicked, this, &DeviceSettings::openAxisZSettings);
    connect(m_visionTile, &AxisShowWidget::signal_setting_clicked, this, &DeviceSettings::openVisionSettings);
}

bool DeviceSettings::passAdminGate()
{
    // Without a main window nobody can log in, so nothing opens.
    m_mainWindow = AppShell::instance();
    return m_mainWindow && m_mainWindow->checkAdminLogin();
}

// Each press makes a new dialog; the earlier ones stay children of this dialog until it closes.
template <class Dialog> bool DeviceSettings::runModeDialog(Dialog*& member)
{
    // The result tells whether the dialog was shown, not how it was answered; false means the
    // login gate refused.
    if (!passAdminGate())
        return false;
    // The dialog class follows from the pointer type of the member passed in.
    member = new Dialog(this);
    member->exec();
    return true;
}

void DeviceSettings::openAxisZSettings()
{
    // True means that passAdminGate found a main window, so the pointer needs no check here. The
    // call follows a cancelled dialog too.
    if (runModeDialog(m_axisZDialog))
        m_mainWindow->setAxisSetting(0, 0);
}

void DeviceSettings::openVisionSettings()
{
    if (!passAdminGate())
        return;
    // Lives on the stack without a parent, so unlike the mode dialogs it is gone when this call
    // returns.
    DialogVisionParam dialog(nullptr);
    dialog.exec();
}

void DeviceSettings::switchAccessory(bool on, int kind)
{
    ZurParamMgr* params = ZurParamMgr::instance();
    // Both param and set are copies, and nothing reaches the manager until the end of this method.
    // The cases therefore change set and never store parameter set 0 themselves, as the final
    // store would overwrite it.
    ZurParam param = params->getZurParam(0);
    ZurLaserSet set = param.getParam("default");
    // Without a panel the accessory is still switched and stored; only the panel's own updates are
    // skipped.
    MarkSet* panel = MarkSet::instance();
    switch (kind) {
    case KindWhirlHit:
        set.bWhirlHit = on;
        // Emitted before the new state is stored: a slot called directly must use the argument,
        // since parameter set 0 still holds the old value.
        emit signal_whirlHitCheckedChange(on);
        break;
    case KindRoller:
        set.bRoller = on;
        emit signal_rollerCheckedChange(on);
        break;
    case KindClamp:
        set.bClamp = on;
        break;
    case KindSafetyDoor:
        // Switching the door on needs no question. Switching it off needs a Yes; any other answer
        // puts the tile back and leaves the door enabled.
        if (on) {
            set.bSafetyDoor = true;
        } else if (CMessageBox::show(this, tr("屏蔽安全门会有安全风险"), CMessageBox::titleAsk(),
                                     CMessageBox::Yes | CMessageBox::No)
                   == CMessageBox::Yes) {
            set.bSafetyDoor = false;
        } else {
            m_safetyDoorTile->setChecked(true);
            set.bSafetyDoor = true;
        }
        // The shield output is the reverse of the accessory: door enabled gives false, door
        // disabled gives true. It is driven after a refusal too, from the state finally chosen.
        ZurDevMgr::instance()->setGpoValue(kDoorShieldOutput, !set.bSafetyDoor);
        break;
    case KindAxisZ:
        set.bAxisZ = on;
        if (panel)
            panel->setAxisZEnabled(on);
        break;
    case KindVision:
        set.bVision = on;
        if (panel)
            panel->setVisionEnabled(on);
        // The module is loaded at start only for a machine that had the accessory: load it now.
        if (on) {
            // The lens choice is passed on only once the module is loaded. A failed load is
            // reported, but the accessory stays on and is stored below.
            if (Vision::getInstance()->init())
                Vision::getInstance()->switchGalvoB(set.bUseGalvoB);
            else
                CMessageBox::show(this, Vision::getInstance()->getLastError(), CMessageBox::titleTip(),
                                  CMessageBox::Ok);
        }
        break;
    // The braces are needed: without them the jump to default would cross the initialisation of
    // the variables declared here, which C++ does not allow.
    case KindGalvoB: {
        set.bUseGalvoB = on;
        // Parameter set 1 carries the lens flag as well. It is read first and written back whole,
        // so its other values stay as they are.
        ZurParam second = params->getZurParam(1);
        second.getParam("default").bUseGalvoB = on;
        params->setZurParam(second, 1);
        // The indicator outputs as the manager holds them; the device manager drives no
        // unassigned (negative) output.
        const ZurLaserSet& held = params->getZurParam(0).getParam("default");
        const int lensB = held.redLightGpo_b.index;
        const int lensA = held.redLightGpo_a.index;
        // With B on output 5 and A on output 4, switching on gives 5 true and 4 false, and
        // switching off the reverse. With B unassigned (-1) useB stays false, so A's output is set
        // true in both cases.
        const bool useB = lensB >= 0 && on;
        ZurDevMgr::instance()->setGpoValue(lensB, useB);
        ZurDevMgr::instance()->setGpoValue(lensA, !useB);
        Vision::getInstance()->switchGalvoB(on);
        break;
    }
    default:
        // An unknown kind leaves before anything is stored or saved.
        return;
    }
    param.setParam(set);
    params->setZurParam(param, 0);
    // A switch is kept at once, as the next start reads it.
    saveDeviceParamFiles();
    // Comes after the store, so that the panel's refresh can find the new accessories in the
    // parameter manager.
    if (panel) {
        panel->updateMarkModes();
        panel->updateSpeedRanges();
    }
}

void DeviceSettings::on_radioDoor_clicked(bool checked)
{
    ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    // This changes the local copy only; the flag takes effect through the setZurParam that
    // follows.
    param.getParam("default").bSafetyDoor = checked;
    ZurParamMgr::instance()->setZurParam(param, 0);
    saveDeviceParamFiles();
}

// ---- Display settings ----------------------------------------------------------------------------

void DeviceSettings::setupDisplayPage()
{
    ui->cbbFontSize->setView(new QListView(ui->cbbFontSize));
    for (const QString& size : {tr("极小"), tr("小"), tr("正常"), tr("大"), tr("极大")})
        ui->cbbFontSize->addItem(size);
    int fontSize = ostrivane::UiCache_GetInt(kUi, kFontSizeKey, kNormalFontSize);
    // A stored index outside 0 to 4, say 7, becomes 2; passed on as it is, it would leave the
    // combo box without a selection.
    if (fontSize < 0 || fontSize >= kFontSizeCount)
        fontSize = kNormalFontSize;
    ui->cbbFontSize->setCurrentIndex(fontSize);

    const QString current = ostrivane::UiCache_GetString(kUi, kThemeKey);
    ui->cbbTheme->setView(new QListView(ui->cbbTheme));
    // Stays at the first offered theme when the stored name is empty or no longer listed.
    int selected = 0;
    for (const QStringList& entry : themeEntries()) {
        if (entry.size() < 2)
            continue;
        ui->cbbTheme->addItem(entry.at(1));
        // The position is counted in the combo box, not in oem.ini, because skipped entries shift
        // it: if Theme1 has no "|", Theme2 sits at index 1.
        if (entry.at(0) == current)
            selected = ui->cbbTheme->count() - 1;
    }
    ui->cbbTheme->setCurrentIndex(selected);

    ui->cbbFontName->setCurrentFont(QFont(ostrivane::UiCache_GetString(kUi, kFontNameKey, kDefaultFont)));
}

void DeviceSettings::showRestartNote()
{
    ui->labelWarnRestartApp->show();
}

void DeviceSettings::on_cbbFontSize_currentIndexChanged(int index)
{
    if (!m_bSetupDone)
        return;
    ostrivane::UiCache_SetInt(kUi, kFontSizeKey, index);
    showRestartNote();
}

void DeviceSettings::on_cbbFontName_currentFontChanged(const QFont& f)
{
    if (!m_bSetupDone)
        return;
    // The family name alone is stored, which is all setupDisplayPage needs to build the font
    // again.
    ostrivane::UiCache_SetString(kUi, kFontNameKey, f.family());
    showRestartNote();
}

void DeviceSettings::on_cbbTheme_currentIndexChanged(int index)
{
    if (!m_bSetupDone)
        return;
    // Looked up by display text because the index may differ from the entry's number in oem.ini.
    // If two themes share a text, the first one is taken.
    const QString text = ui->cbbTheme->itemText(index);
    for (const QStringList& entry : themeEntries()) {
        if (entry.size() < 2 || entry.at(1) != text)
            continue;
        // Stores the theme's name, not its display text, as setupDisplayPage compares names.
        ostrivane::UiCache_SetString(kUi, kThemeKey, entry.at(0));
        showRestartNote();
        // The preview lies beside the theme folders, named after the theme.
        ui->label_ThemeDemoImage->setPixmap(
            QPixmap(ostrivane::Theme_ImagePath(QStringLiteral("../../%1.png").arg(entry.at(0)))));
        return;
    }
}

void DeviceSettings::on_pushButton_clicked()
{
    // Each setter runs its change slot, which stores the default; no separate write to the cache
    // is needed.
    ui->cbbFontSize->setCurrentIndex(kNormalFontSize);
    ui->cbbTheme->setCurrentIndex(0);
    ui->cbbFontName->setCurrentFont(QFont(kDefaultFont));
    // A setter whose value is already the default emits nothing, so the note is shown here in any
    // case.
    showRestartNote();
}
