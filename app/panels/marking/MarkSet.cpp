/*
 * Runs the panel that shows and edits the marking values of the selected shape and chooses the
 * marking mode. A document change binds its scene and pens; each later change of that scene
 * refreshes the rows from the selection. Edits go the other way, from a slider or field through
 * writeSelection into the selected shapes, with the flags `writing` and `refreshing` keeping the
 * two directions from feeding each other. Mode changes, from the user, a refill or the delayed
 * restore, meet in one handler that shows the matching sections and refreshes the rows again.
 * Device keys switch the lens.
 */
#include "MarkSet.h"

#include "ui_MarkSet.h"

#include "SelectionMarkEdit.h"
#include "canvas/scene/CurrentDocScene.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MesSignals.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/Display.h"
#include "core/utils/ImageCache.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "panels/peripherals/SerialScreen.h"
#include "panels/vision/Vision.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeEntity.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FormUtils.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"

#include <QButtonGroup>
#include <QDebug>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSlider>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

// Set by the constructor and cleared by the destructor only if it still points to that panel, so
// instance() gives null before the first panel is built and after the current one is gone.
MarkSet* s_instance = nullptr;

// Shows and hides many rows of a panel at once. Qt lays a visible row's panel, and every panel
// above it, out again at each single show; here the layouts of the given containers wait. When a
// row came into view they are laid out once at the end, as after one show; when rows only went,
// the layouts follow in the event loop, as after a hide. Nested batches leave it to the outer one.
class LayoutOnce {
public:
    // A container without a layout, or whose layout is already disabled, is not recorded. That is
    // how a nested batch stays out of the way: the outer batch disabled the layout first, and only
    // the outer one enables it again.
    LayoutOnce(std::initializer_list<QWidget*> containers)
    {
        for (QWidget* w : containers) {
            QLayout* layout = w->layout();
            if (!layout || !layout->isEnabled())
                continue;
            layout->setEnabled(false);
            m_held.push_back(w);
            // isHidden tells whether a row itself is hidden, not whether it is on screen, so the
            // comparison at the end also works while a parent panel is invisible.
            for (QWidget* row : w->findChildren<QWidget*>())
                if (row->isHidden())
                    m_hidden.push_back(row);
        }
    }
    ~LayoutOnce()
    {
        // Every held layout is enabled before the first activate, because activating a disabled
        // layout does nothing and an outer panel would then be laid out from old sizes.
        for (QWidget* w : m_held)
            w->layout()->setEnabled(true);
        // The guarded pointers turn null when a row is deleted during the batch; such a row counts
        // as not shown.
        const bool shown = std::any_of(m_hidden.begin(), m_hidden.end(),
                                       [](const QPointer<QWidget>& w) { return w && !w->isHidden(); });
        if (!shown)
            return;
        // Innermost first, then each visible panel above, as Qt's show does.
        for (QWidget* w : m_held) {
            // The climb ends at the first panel that is invisible or has no layout, and after the
            // window itself.
            for (QWidget* p = w; p && p->isVisible() && p->layout(); p = p->parentWidget()) {
                p->layout()->activate();
                if (p->isWindow())
                    break;
            }
        }
    }
    LayoutOnce(const LayoutOnce&) = delete;
    LayoutOnce& operator=(const LayoutOnce&) = delete;

private:
    std::vector<QWidget*> m_held;
    std::vector<QPointer<QWidget>> m_hidden;
};

// Marking modes as comboMark offers them.
enum MarkMode { ModePlane = 0, ModeRoller = 1, ModeExpansion = 2, ModeClamp = 3, ModeRelief = 4, ModeBatch = 5 };

// Gives a copy. A caller that wants to change the laser set must put it back into the parameter
// set and store that, as switchFieldLens does.
ZurLaserSet workingSet()
{
    return ZurParamMgr::instance()->getZurParam(0).getParam("default");
}

// Without an edition object the feature counts as off, so the modes that depend on it are not
// offered.
bool editionFeature(const char* key)
{
    const IOEMObject* edition = AppContext::edition();
    return edition && edition->value(QString::fromLatin1(key)).toBool();
}

// Signals are held because a slider whose value falls outside the new range moves to its limit and
// reports it, and the panel would take that for an edit and write it into the selected shapes.
// Either widget may be null.
void setRange(QSlider* slider, CNumberIntEdit* edit, int min, int max)
{
    if (slider) {
        ScopedSignalBlock block(slider);
        slider->setRange(min, max);
    }
    if (edit) {
        ScopedSignalBlock block(edit);
        edit->setRange(min, max);
    }
}

} // namespace

// The order matters in several places: the mode list is filled before the stored mode is checked
// against it, ranges are set before values, and the parameter rows stay hidden until a selection
// asks for them.
MarkSet::MarkSet(QWidget* parent)
    : CWidget(parent)
    , ui(new Ui::MarkSet_RUX)
    , penTable(kPenCount)
{
    s_instance = this;
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &MarkSet::onNotifyLanguage);

    const UiParam param = UiParam::get();
    heightAdjust = param.borderWidth;
    workpieceDiameter = param.leClamp;
    const ZurLaserSet set = workingSet();

    setZAxisPanelVisible(set.bAxisZ);
    setCameraLocateVisible(set.bVision);

    retranslate();
    if (param.markType >= ui->comboMark->count())
        ui->comboMark->setCurrentIndexSilently(0);

    lightGroup = new QButtonGroup(this);
    lightGroup->setExclusive(true);
    // The ids agree with the light numbers that the two click handlers write under kind 4: 0 for
    // blue, 1 for red.
    lightGroup->addButton(ui->rb_blue, 0);
    lightGroup->addButton(ui->rb_Red, 1);
    ui->comboMaterial->setView(new QListView(ui->comboMaterial));
    ui->comboResolution->setView(new QListView(ui->comboResolution));
    ui->comboResolution->hide();
    ui->label_3->hide();
    ui->sliderTimes->hide();
    ui->pushButton_HCalib->hide();

    fillMaterials(ZurParamMgr::instance()->getZurParam(0).pens);
    for (const char* resolution : {"1K", "1.3K", "2K"})
        ui->comboResolution->addItem(QString::fromLatin1(resolution));

    setRange(ui->sliderPower, ui->labelPower, 1, 100);
    setRange(ui->sliderFrequency, ui->labelFrequency, 5, 200);
    setRange(ui->sliderTimes, ui->labelTimes, 1, 100);
    updateSpeedRanges();
    // The workpiece diameter of roller and clamp marking, and the hidden height row.
    ui->lineEdit_Roller->setRange(0, 3000, 2);
    ui->lineEdit_Clamp->setRange(0, 3000, 2);
    ui->leClamp->setRange(1, 1000, 2);
    ui->borderWidth->setRange(0.1, 200, 1);
    const QString diameter = QString::number(double(workpieceDiameter), 'g', 6);
    ui->leClamp->setText(diameter);
    ui->lineEdit_Clamp->setText(diameter);
    // The roller field holds the circumference, not the diameter: a diameter of 100 is shown as
    // 314.159. lineEdit_Clamp keeps the diameter, which getAxisParam reads for both roller and
    // clamp.
    ui->lineEdit_Roller->setText(QString::number(double(workpieceDiameter) * 3.14159, 'g', 6));
    ui->borderWidth->setText(QString::number(heightAdjust));

    // A spacer without height that keeps the width of the parameter rows while they are hidden, so
    // that the column does not become narrower whenever the selection goes. setParamWidgetsVisible
    // sets its width.
    paramRowsWidth = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    ui->verticalLayout->addItem(paramRowsWidth);
    setParamWidgetsVisible(false);
    bindMainWindow();
    ui->pbTurn->hide();
    for (QWidget* w : {static_cast<QWidget*>(ui->label_6), static_cast<QWidget*>(ui->widget_borderWidth),
                       static_cast<QWidget*>(ui->borderWidth), static_cast<QWidget*>(ui->borderWidth_auto),
                       static_cast<QWidget*>(ui->borderWidth_ptn), static_cast<QWidget*>(ui->horizontalWidget),
                       static_cast<QWidget*>(ui->horizontalWidget_2), static_cast<QWidget*>(ui->label_2),
                       static_cast<QWidget*>(ui->comboMaterial)})
        w->hide();

    // The manual Z distance, limited by the edition ("min,max"); an unusable value keeps the
    // factory range.
    double zMin = -300, zMax = 300;
    const QString zRange = ostrivane::OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("FocusDistanceRange"),
                                                       QStringLiteral("-300,300"));
    const QStringList parts = zRange.split(QLatin1Char(','));
    bool okMin = false, okMax = false;
    // Blanks around the numbers are allowed: " -50 , 80" gives -50 to 80. A single number, a text
    // that is no number, or a pair in falling order such as "80,-50" fails the test below.
    const double readMin = parts.size() == 2 ? parts[0].trimmed().toDouble(&okMin) : 0;
    const double readMax = parts.size() == 2 ? parts[1].trimmed().toDouble(&okMax) : 0;
    if (okMin && okMax && readMin < readMax) {
        zMin = readMin;
        zMax = readMax;
    } else {
        qWarning() << "MarkSet: unusable FocusDistanceRange" << zRange << "- using -300,300";
    }
    ui->lineEdit_FocusDistance->setRange(zMin, zMax, 2);
    ui->lineEdit_FocusDistance->setPostfix(QStringLiteral("mm"));
    const QString zMinText = QString::number(zMin, 'f', 2), zMaxText = QString::number(zMax, 'f', 2);
    // The text with more characters is kept as the measure for the field's least width. For the
    // factory range that is "-300.00" with seven characters against "300.00" with six.
    zDistanceWidest = zMinText.size() >= zMaxText.size() ? zMinText : zMaxText;
    // Its least width follows the field's font and style wherever they come from.
    ui->lineEdit_FocusDistance->installEventFilter(this);

    if (MesSignals* relay = AppContext::relay()) {
        connect(relay, &MesSignals::signal_key_changed, this, &MarkSet::slot_key_changed);
        connect(relay, &MesSignals::signal_Com_Key, this, &MarkSet::slot_signal_Com_Key);
    }
    connect(ui->checkBox_BatchFill, &QCheckBox::clicked, this,
            [this](bool checked) { setVisionPanelVisible(checked, currentMarkMode() != ModeBatch); });
    for (QWidget* w :
         {static_cast<QWidget*>(ui->label_AutoFocus_Help), static_cast<QWidget*>(ui->label_ManulFocus_Help),
          static_cast<QWidget*>(ui->label_CameraLocate_Help), static_cast<QWidget*>(ui->btn_test_zheng_2),
          static_cast<QWidget*>(ui->btn_test_fan_2)})
        w->installEventFilter(this);
    // The axis buttons carry no text: their pictures say what they do.
    const std::pair<QPushButton*, const char*> pictures[] = {
        {ui->btn_test_zheng, "axis_turn_forward.svg"}, {ui->btn_test_fan, "axis_turn_reverse.svg"},
        {ui->pushButton_AutoFocus, "auto_focus.svg"},  {ui->btn_test_zheng_2, "z_move_down.svg"},
        {ui->btn_test_fan_2, "z_move_up.svg"},
    };
    for (const auto& [button, file] : pictures)
        button->setIcon(ostrivane::Icon_Cached(ostrivane::Theme_ImagePath(QString::fromLatin1(file))));
    ui->widget_RotatingAxis->show();
    ui->radioButton_Roller->hide();
    ui->radioButton_Clamp->hide();
    ui->widget_rbAxis->hide();

    // Slider drags are one edit each, from press to release.
    for (QSlider* slider : {ui->sliderPower, ui->sliderDeep, ui->sliderDeep2, ui->sliderFrequency, ui->sliderTimes}) {
        connect(slider, &QSlider::sliderPressed, this, &MarkSet::beginSliderEdit);
        connect(slider, &QSlider::sliderReleased, this, &MarkSet::endSliderEdit);
    }

    // Has to follow the Z range above, because fitZDistanceField measures the text stored in
    // zDistanceWidest.
    applyScaledLayout();
    // The stored mode comes back once the window has settled; a named timer, so that tests can
    // let it fire before they choose a mode themselves.
    auto* restore = new QTimer(this);
    restore->setObjectName(QStringLiteral("markModeRestoreTimer"));
    restore->setSingleShot(true);
    connect(restore, &QTimer::timeout, this, &MarkSet::restoreMarkMode);
    restore->start(500);

    // Only a machine with the vision accessory needs the module; others are not told it is absent.
    if (set.bVision && !Vision::getInstance()->init())
        CMessageBox::showShared(Vision::getInstance()->getLastError());
}

// The mode is read from the list, so it is saved before the form is deleted. An edit left open by
// a slider drag is closed here as well.
MarkSet::~MarkSet()
{
    saveMarkMode();
    sliderEdit.reset();
    if (s_instance == this)
        s_instance = nullptr;
    delete ui;
}

MarkSet* MarkSet::instance()
{
    return s_instance;
}

// The mode entries are made with tr() in code and are not part of the form, so they are refilled
// after the form's own texts. The constructor also uses this for the first fill, when the spacer
// does not exist yet.
void MarkSet::retranslate()
{
    ui->retranslateUi(this);
    // The rows' texts changed: their width is taken again when they next go.
    if (paramRowsWidth && paramRowsWidth->sizeHint().width() != 0) {
        paramRowsWidth->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // A spacer does not tell its layout about a new size; without the invalidate the layout
        // would go on using the old one.
        ui->verticalLayout->invalidate();
    }
    refreshMarkModes();
}

void MarkSet::onNotifyLanguage()
{
    retranslate();
}

void MarkSet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

// ---- Marking modes -------------------------------------------------------------------------------

int MarkSet::currentMarkMode() const
{
    // The mode is the entry's value, not its position, since entries depend on the fitted
    // accessories. With clamp but no roller, clamp marking stands at index 1 and still has the
    // value 3. An empty list gives -1.
    const QVariant v = ui->comboMark->currentValue();
    return v.isValid() ? v.toInt() : -1;
}

// Rebuilds the list from the edition and the current laser set, then selects the remembered mode
// by its value. If that mode is no longer offered, for instance after a lens switch,
// selectMarkMode falls back to the first entry, plane marking.
void MarkSet::refreshMarkModes()
{
    const int remembered = ui->comboMark->count() > 0 ? std::max(currentMarkMode(), 0) : 0;
    const ZurLaserSet set = workingSet();

    // Makes the change handler return at once should the list report a change while it is being
    // emptied and filled.
    modeChangeOrigin = ModeRefilling;
    CComboBox* combo = ui->comboMark;
    combo->clearSilently();
    combo->addValueItem(int(ModePlane), tr("平面标刻"));
    if (editionFeature("ModeSupportROLLER") && set.bRoller)
        combo->addValueItem(int(ModeRoller), tr("滚轴标刻"));
    if (editionFeature("ModeSupportCLAMP") && set.bClamp)
        combo->addValueItem(int(ModeClamp), tr("夹爪标刻"));
    if (set.bWhirlHit)
        combo->addValueItem(int(ModeExpansion), tr("扩幅标刻"));
    if (set.bVision)
        combo->addValueItem(int(ModeBatch), tr("批量标刻"));
    // Relief marking is listed only when the setting 3DInToolbar is 0. The default of 1 leaves it
    // out.
    if (editionFeature("ModeSupport3D")
        && ostrivane::OEMCfg_GetInt(QStringLiteral("UI"), QStringLiteral("3DInToolbar"), 1) == 0)
        combo->addValueItem(int(ModeRelief), tr("浮雕标刻"));
    selectMarkMode(remembered);
}

// Changes the mode from code. The index is set with the handler switched off, then the handler is
// called once by hand, so it runs even if the index is the same as before. At the end the origin
// goes back to ModeByUser, so that the next change of the list counts as the user's.
void MarkSet::selectMarkMode(int v)
{
    modeChangeOrigin = ModeRefilling;
    int index = ui->comboMark->findData(v);
    if (index < 0)
        index = 0;
    ui->comboMark->setCurrentIndexSilently(index);
    modeChangeOrigin = ModeApplied;
    on_comboMark_currentIndexChanged(index);
    modeChangeOrigin = ModeByUser;
}

// Brings the panel into line with the current mode: first the vision panel and the sections, then,
// with a document bound, the parameter rows, the selection, the stored mode and the work area. The
// index argument is not used; the mode is read from the entry's value.
void MarkSet::on_comboMark_currentIndexChanged(int)
{
    if (modeChangeOrigin == ModeRefilling)
        return;
    const int mode = currentMarkMode();
    // Unticking from code does not emit clicked, so the handler connected to that signal does not
    // run, and the vision panel has to be closed separately in the next line.
    ui->checkBox_BatchFill->setChecked(false);
    setVisionPanelVisible(false, true);
    if (mode == ModePlane)
        Vision::getInstance()->setSourceMode(0);
    const ZurLaserSet set = workingSet();
    // Relief marking only opens its dialog. The return comes before the sections, the selection
    // and the stored markType are touched.
    if (mode == ModeRelief) {
        openReliefDialog();
        return;
    }
    // Batch marking sets source mode 1 and plane marking set 0 above; the axis modes leave the
    // source mode as it was.
    if (mode == ModeBatch)
        Vision::getInstance()->setSourceMode(1);
    setCameraLocateVisible((mode == ModePlane || mode == ModeBatch) && set.bVision);

    const bool axisTools = mode == ModeRoller || mode == ModeClamp || mode == ModeBatch;
    ui->widget_RotatingAxis->setVisible(axisTools);
    ui->widget_AxisTurn->setVisible(axisTools);
    ui->label_15->setVisible(axisTools);

    // Without a document the sections have already changed, but there are no rows to refresh and
    // markType is not stored.
    if (!hasBoundDocument())
        return;
    // The speed row and its range depend on the mode, so the current selection is shown again as
    // if the scene had reported a change.
    onDocChanged(QString::fromStdString(scene->uuid()));
    // A mode the user picks starts from nothing selected; a refill of the list (start, language,
    // lens, device settings, a controller linking) keeps what the user selected.
    if (modeChangeOrigin == ModeByUser)
        scene->setSelection(ObjectList(), true);
    UiParam::update([mode](UiParam& p) { p.markType = mode; });
    Vision::getInstance()->clearImage();
    syncWorkAreaSize();
}

void MarkSet::restoreMarkMode()
{
    // This is the value written by saveMarkMode, kept apart from the markType that the change
    // handler stores. A mode that the list no longer offers ends as its first entry.
    int mode = ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("MarkTypeSel"), 0);
    // The relief dialog is opened by the user, never by a start.
    if (mode == ModeRelief)
        mode = ModePlane;
    selectMarkMode(mode);
}

void MarkSet::saveMarkMode()
{
    const int mode = currentMarkMode();
    // With no current entry the mode is -1, and the value saved earlier is kept.
    if (mode >= 0)
        ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("MarkTypeSel"), mode);
}

// Answers only for roller (type 0) and clamp (type 1). In other modes both arguments stay as they
// were, so the caller must give them a starting value. Both modes take the diameter from
// lineEdit_Clamp, because lineEdit_Roller holds a circumference.
void MarkSet::getAxisParam(int& axisType, float& diameter)
{
    const int mode = currentMarkMode();
    qDebug() << "ui->comboMark v:" << mode;
    if (mode == ModeRoller) {
        axisType = 0;
        diameter = static_cast<float>(ui->lineEdit_Clamp->value());
    } else if (mode == ModeClamp) {
        axisType = 1;
        diameter = static_cast<float>(ui->lineEdit_Clamp->value());
    }
}

// ---- Speed ranges --------------------------------------------------------------------------------

void MarkSet::speedRange(int mode, int& min, int& max)
{
    const ZurParam& set0 = ZurParamMgr::instance()->getZurParam(0);
    const ZurExtMarkerParam& axes = set0.extMarkerPar;
    switch (mode) {
    case ModeRoller:
    case ModeExpansion:
    case ModeClamp: {
        const ExtAxisPar& axis = mode == ModeRoller      ? axes.rollerParExt
                                 : mode == ModeExpansion ? axes.rotMoveParExt
                                                         : axes.clampParExt;
        min = 1;
        max = static_cast<int>(axis.axset.maxRunS);
        break;
    }
    default: {
        const ZurLaserSet& set = set0.getParam("default");
        // A negative limit is replaced: -1 for both gives 1 to 5000. Zero is not negative and is
        // kept.
        min = set.MinS < 0 ? 1 : set.MinS;
        max = set.MaxS < 0 ? 5000 : set.MaxS;
        break;
    }
    }
    // An axis without a usable maximum still gets a range the widgets can hold.
    max = std::max(max, min);
}

// Gives the rows their general ranges. The axis row starts with the roller's limits, and
// onDocChanged sets it again for the mode and the fill of the selected shape. The third row has a
// field but no slider.
void MarkSet::updateSpeedRanges()
{
    int min = 0, max = 0;
    speedRange(ModePlane, min, max);
    setRange(ui->sliderDeep, ui->labelDeep, min, max);
    speedRange(ModeRoller, min, max);
    setRange(ui->sliderDeep2, ui->labelDeep2, min, max);
    setRange(nullptr, ui->labelDeep3, 1, 10000);
}

// ---- Binding a document and following its selection ---------------------------------------------

void MarkSet::onCurrentDocChanged(DocSceneHandle doc)
{
    qDebug() << "MarkSet::onCurrentDocChanged";
    // An open drag belongs to the scene it began on, so it is closed before `scene` changes.
    sliderEdit.reset();
    // Without this the former scene would go on calling onDocChanged while its tab is in the
    // background.
    if (sceneConnection)
        disconnect(sceneConnection);
    sceneConnection = QMetaObject::Connection();
    // The home tab's scene holds a document of its own that nobody edits: it binds nothing.
    scene = doc && doc->isDocument() ? doc : DocSceneHandle();
    if (!scene || !scene->doc())
        return;
    sceneConnection = connect(scene.data(), &Scene::signal_doc_changed, this, &MarkSet::onDocChanged);

    const ZurDocPtr document = scene->doc();
    // The table is the panel's own; changes to it reach the document only through setZurPenArray.
    penTable = document->getZurPenArray();
    const int pens = static_cast<int>(penTable.size());
    currentPenIndex = document->getDefaultPenId();
    // A default pen outside the table becomes pen 0. For an empty table even 0 is out of range,
    // which the next check catches.
    if (currentPenIndex < 0 || currentPenIndex >= pens)
        currentPenIndex = 0;
    if (currentPenIndex < pens)
        currentPen = penTable[static_cast<size_t>(currentPenIndex)];
    selectPen(currentPenIndex);

    const int p = scene->selectedPen();
    if (p < 0 || p >= pens) {
        setParamWidgetsVisible(false);
        return;
    }
    if (p != currentPenIndex) {
        currentPen = penTable[static_cast<size_t>(p)];
        // Besides showing the pen, this makes it the document's default pen, because selectPen
        // goes through applyPen.
        selectPen(p);
    }
    scene->setSelection(ObjectList(), true);
    setParamWidgetsVisible(false);
}

// Rebuilds the rows for the current selection. It is connected to the scene and is also called
// directly after a mode change or a pen reset. A call for another document is ignored, and so is
// one that arrives during the panel's own write or during a refresh, which would otherwise start
// over inside itself.
void MarkSet::onDocChanged(QString id)
{
    if (!scene || id != QString::fromStdString(scene->uuid()) || refreshing || writing)
        return;
    const QScopedValueRollback<bool> busy(refreshing, true);
    // Must exist before the first row is shown or hidden, and names the inner container before the
    // outer one, the order in which the layouts are activated at the end.
    const LayoutOnce rows {ui->markSetWidget, ui->widget_panel};
    // The first two unlocked selected objects tell all this needs; no copy of a large selection.
    QSharedPointer<InteractiveObject> first;
    int unlocked = 0;
    for (const QSharedPointer<InteractiveObject>& object : scene->keptSelection()) {
        if (object->isLocked())
            continue;
        if (++unlocked == 1)
            first = object;
        else
            break;
    }
    // The document's first selected shape is looked for only when the pen can show: with nothing
    // selected (after a delete) the search would walk every shape of a large document.
    const int p = unlocked == 1 ? scene->selectedPen() : -1;
    // Values show only for exactly one unlocked object with a pen from the table. Two selected
    // objects give p = -1: the material list appears below, but the parameter rows do not.
    const bool visible = p >= 0 && p < static_cast<int>(penTable.size());
    setParamWidgetsVisible(visible);

    if (unlocked > 0) {
        ui->horizontalLayout_AdjustHeight->hide();
        ui->frame_AdjustHeight->hide();
        ui->label_2->show();
        ui->comboMaterial->show();
    } else {
        ui->label_2->hide();
        ui->comboMaterial->hide();
        // The Z section shares the panel with the selection: it returns when nothing unlocked is
        // selected, and only if setZAxisPanelVisible has marked it as fitted.
        if (zAxisFitted) {
            ui->horizontalLayout_AdjustHeight->show();
            ui->frame_AdjustHeight->show();
        }
    }
    if (!visible)
        return;

    // `first` is set here, since the rows are visible only when exactly one unlocked object was
    // found.
    const ShapePtr entity = first->sdk_shape();
    if (const auto image = std::dynamic_pointer_cast<ImageEntity>(entity)) {
        // Grey pictures are marked line by line at a speed, the others dot by dot.
        ShowSpeed(image->getSegment().method == 1 ? 0 : 2);
    } else {
        // No current mode entry (-1) is treated like plane marking.
        const int mode = currentMarkMode();
        if (mode == ModePlane || mode == ModeBatch || mode < 0) {
            ShowSpeed(0);
        } else {
            int min = 1, max = 50;
            const FillParam& fill = entity->getFillParam();
            const bool filled = std::any_of(std::begin(fill.layers), std::end(fill.layers),
                                            [](const FillLayerParam& layer) { return layer.enable; });
            {
                // The new range can push the old value to a limit; with signals on, that limit
                // would be written into the shape before its own speed has been read.
                ScopedSignalBlock blockSlider(ui->sliderDeep2);
                ScopedSignalBlock blockEdit(ui->labelDeep2);
                // A filled shape is hatched by the galvo while the axis moves: galvo speeds apply.
                if (filled) {
                    ui->labelDeep2->setMaxLength(5);
                    speedRange(ModePlane, min, max);
                } else {
                    speedRange(mode, min, max);
                    ui->labelDeep2->setMaxLength(3);
                }
                ui->sliderDeep2->setRange(min, max);
                ui->labelDeep2->setRange(min, max);
            }
            ShowSpeed(1);
        }
    }

    // Loading the pen fills the same widgets with the pen's values, so it has to come before the
    // shape's own values are shown below.
    if (p != currentPenIndex) {
        currentPen = penTable[static_cast<size_t>(p)];
        selectPen(p);
    }

    // The numbers name the kind of value, the same in reading and writing: 1 galvo speed, 2 power,
    // 3 passes, 4 light source, 5 axis speed, 6 the time in the third speed row, 7 frequency.
    const int power = scene->selectedMarkParam(2, currentPen.laserPower);
    const int passes = scene->selectedMarkParam(3, currentPen.markCount);
    const int light = scene->selectedMarkParam(4, 1);
    const float frequency = scene->selectedMarkParamF(7, currentPen.laserFreq);
    {
        // Showing must not write. A frequency of 22.5 puts the slider at 22; with signals on, its
        // handler would set the field to 22 and store 22 in the shape.
        ScopedSignalBlock b1(ui->sliderFrequency), b2(ui->labelFrequency), b3(ui->sliderTimes), b4(ui->labelTimes),
            b5(ui->sliderPower), b6(ui->labelPower);
        ui->sliderFrequency->setValue(static_cast<int>(frequency));
        ui->labelFrequency->setText(QString::number(double(frequency), 'g', 6));
        ui->sliderTimes->setValue(passes);
        ui->labelTimes->setValue(passes);
        ui->sliderPower->setValue(power);
        ui->labelPower->setValue(power);

        // Comes before updateFrequencyVisible, which reads the blue button to decide about the
        // frequency rows.
        setLightSource(light);
        updateFrequencyVisible();

        const float speed = scene->selectedMarkParamF(1, currentPen.runSpeed);
        setSpeedValue(0, static_cast<int>(speed));

        int axis = scene->selectedMarkParam(5, currentPen.SpeedPer);
        // Relies on the slider's range having been set above. With a top speed of 50, a stored 80
        // is shown as 50 and kept as 50.
        if (axis > ui->sliderDeep2->maximum()) {
            // The speed the axis can run is what the shape keeps. Showing a selection is no edit of
            // the user's: the value goes into the user data without an undo step, which would empty
            // the redo list and come back with every Undo.
            axis = ui->sliderDeep2->maximum();
            scene->setSelectedMarkParam(5, axis);
        }
        setSpeedValue(1, axis);
        setSpeedValue(2, scene ? scene->selectedMarkParam(6, 0) : 0);
    }
    // The labels are measured by their real geometry, so this waits until the new rows have been
    // laid out. With the panel as the timer's context, the call is dropped if the panel is deleted
    // first.
    QTimer::singleShot(500, this, &MarkSet::alignLabelWidths);
}

// Shows one of three speed rows and hides the others: 0 for galvo speed, 1 for axis speed, 2 for
// the time in microseconds. -1 hides all three, and numbers beyond these are ignored.
void MarkSet::ShowSpeed(int n)
{
    if (n < -1 || n > 2)
        return;
    const QList<QWidget*> rows[3] = {
        {ui->label_9, ui->sliderDeep, ui->labelDeep, ui->horizontalWidget_3, ui->horizontalWidget_4},
        {ui->label_11, ui->sliderDeep2, ui->labelDeep2, ui->horizontalWidget_5, ui->horizontalWidget_6},
        {ui->label_12, ui->labelDeep3, ui->label_14, ui->horizontalWidget_7},
    };
    for (int row = 0; row < 3; ++row)
        for (QWidget* w : rows[row])
            w->setVisible(row == n);
}

// Shows a speed without writing it to the selection, since the row's signals are held. It does not
// choose the visible row; that is left to ShowSpeed, so all three rows can be filled on each
// refresh.
void MarkSet::setSpeedValue(int row, int value)
{
    const QString v = QString::number(value);
    switch (row) {
    case 0: {
        ScopedSignalBlock b1(ui->sliderDeep), b2(ui->labelDeep);
        ui->sliderDeep->setValue(value);
        ui->labelDeep->setValue(value);
        const QString tip = QStringLiteral("G:%1 mm/s").arg(v);
        ui->sliderDeep->setToolTip(tip);
        ui->labelDeep->setToolTip(tip);
        break;
    }
    case 1: {
        ScopedSignalBlock b1(ui->sliderDeep2), b2(ui->labelDeep2);
        ui->sliderDeep2->setValue(value);
        ui->labelDeep2->setValue(value);
        const QString tip = QStringLiteral("Z:%1 mm/s").arg(v);
        ui->sliderDeep2->setToolTip(tip);
        ui->labelDeep2->setToolTip(tip);
        break;
    }
    case 2: {
        ScopedSignalBlock b(ui->labelDeep3);
        ui->labelDeep3->setValue(value);
        ui->labelDeep3->setToolTip(QStringLiteral("%1 us").arg(v));
        break;
    }
    default:
        break;
    }
}

// Shows or hides the rows that belong to a selected shape. Hiding also removes the speed rows, but
// showing does not pick one: the caller has to follow with ShowSpeed, and with
// updateFrequencyVisible, because the frequency rows come back here for either light source.
void MarkSet::setParamWidgetsVisible(bool visible)
{
    const LayoutOnce rows {ui->markSetWidget};
    // Inside a selection update the wanted state is also noted, and selectionUpdateGuard applies
    // it again at the end.
    if (selectionUpdateDepth != 0)
        pendingParamVisible = visible;
    paramVisible = visible;
    // The width has to be taken while the rows still show. It only grows: after 240, a later 230
    // leaves the spacer at 240 until retranslate sets it back to 0.
    if (!visible && paramRowsWidth && ui->widget->isVisible()) {
        const int width = ui->markSetWidget->minimumSizeHint().width();
        if (width > paramRowsWidth->sizeHint().width()) {
            paramRowsWidth->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            ui->verticalLayout->invalidate();
        }
    }
    for (QWidget* w :
         {static_cast<QWidget*>(ui->rb_blue), static_cast<QWidget*>(ui->rb_Red), static_cast<QWidget*>(ui->widget),
          static_cast<QWidget*>(ui->label_8), static_cast<QWidget*>(ui->label_4), static_cast<QWidget*>(ui->label_7),
          static_cast<QWidget*>(ui->sliderPower), static_cast<QWidget*>(ui->labelPower),
          static_cast<QWidget*>(ui->labelTimes), static_cast<QWidget*>(ui->horizontalWidget),
          static_cast<QWidget*>(ui->horizontalWidget_2), static_cast<QWidget*>(ui->horizontalWidget_8),
          static_cast<QWidget*>(ui->horizontalWidget_9), static_cast<QWidget*>(ui->horizontalWidget_10)})
        w->setVisible(visible);
    if (!visible)
        ShowSpeed(-1);
}

// Counts nested selection updates: leave = false enters one, leave = true ends one. The noted
// visibility is applied only when the count returns to 0 with `apply` set, so each entry needs its
// matching leave.
void MarkSet::selectionUpdateGuard(bool leave, bool apply)
{
    selectionUpdateDepth += leave ? -1 : 1;
    if (leave && apply && selectionUpdateDepth == 0)
        setParamWidgetsVisible(pendingParamVisible);
}

// ---- Materials -----------------------------------------------------------------------------------

void MarkSet::fillMaterials(const ZurPenArray& pens)
{
    CComboBox* combo = ui->comboMaterial;
    ScopedSignalBlock block(combo);
    combo->clear();
    const int count = std::min(kPenCount, static_cast<int>(pens.size()));
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromStdString(pens[static_cast<size_t>(i)].name());
    for (int i = 0; i < count; ++i) {
        // Pens that share a name (those never named are all "Default") are told apart by their
        // number, as the pen window lists them.
        const QString& name = names.at(i);
        // If pens 0 and 3 are both called "Default", they appear as "Default (0)" and "Default
        // (3)"; a name used once stands without a number.
        combo->addValueItem(QVariant(i), names.count(name) > 1 ? QStringLiteral("%1 (%2)").arg(name).arg(i) : name);
    }
}

// Any number other than 0 selects red. The buttons' signals are held, so showing a light source
// does not look like a choice.
void MarkSet::setLightSource(int lightId)
{
    ScopedSignalBlock blockBlue(ui->rb_blue);
    ScopedSignalBlock blockRed(ui->rb_Red);
    if (lightId != 0)
        ui->rb_Red->setChecked(true);
    else
        ui->rb_blue->setChecked(true);
}

// Loads a pen into the widgets and makes it the document's default pen. The selected shapes are
// not written; chooseMaterial does that. An index outside the table leaves pen, widgets and
// document as they are.
void MarkSet::applyPen(int index)
{
    // A document may hold fewer pens than the list offers.
    if (index < 0 || index >= static_cast<int>(penTable.size()))
        return;
    currentPenIndex = index;
    currentPen = penTable[static_cast<size_t>(index)];
    // Set first, because updateFrequencyVisible below asks which light button is checked.
    setLightSource(currentPen.LightId);
    {
        ScopedSignalBlock b1(ui->sliderFrequency), b2(ui->labelFrequency), b3(ui->sliderTimes), b4(ui->labelTimes),
            b5(ui->sliderPower), b6(ui->labelPower);
        ui->sliderFrequency->setValue(static_cast<int>(currentPen.laserFreq));
        ui->labelFrequency->setText(QString::number(double(currentPen.laserFreq), 'g', 6));
        ui->sliderTimes->setValue(currentPen.markCount);
        ui->labelTimes->setValue(currentPen.markCount);
        ui->sliderPower->setValue(currentPen.laserPower);
        ui->labelPower->setValue(currentPen.laserPower);
        updateFrequencyVisible();
        setSpeedValue(0, static_cast<int>(currentPen.runSpeed));
        setSpeedValue(1, currentPen.SpeedPer);
    }
    if (hasBoundDocument())
        scene->doc()->setDefaultPenId(index);
}

// The way to select a pen from code: the list follows silently and the selected shapes keep their
// values, unlike with chooseMaterial.
void MarkSet::selectPen(int index)
{
    ui->comboMaterial->setCurrentIndexSilently(index);
    applyPen(index);
}

// The user's choice of a material: the pen is loaded like any other and its six values, with the
// pen number, are then written to the selection in one call. Kind 6 is left out, so the shapes
// keep that time.
void MarkSet::chooseMaterial(int index)
{
    applyPen(index);
    if (!scene || index < 0 || index >= static_cast<int>(penTable.size()))
        return;
    const ZurPenParam& pen = penTable[static_cast<size_t>(index)];
    writeSelection({{1, pen.runSpeed},
                    {2, pen.laserPower},
                    {3, pen.markCount},
                    {4, pen.LightId},
                    {5, pen.SpeedPer},
                    {7, pen.laserFreq}},
                   index);
}

void MarkSet::on_comboMaterial_currentIndexChanged(int index)
{
    chooseMaterial(index);
}

void MarkSet::on_comboMaterial_activated(int index)
{
    // Holds the list's signals while the values are written, so that a change of the index
    // meanwhile cannot start a second write.
    ScopedSignalBlock block(ui->comboMaterial);
    chooseMaterial(index);
}

void MarkSet::on_restButton_clicked()
{
    // The selection stays: the panel is rebuilt for it from the library's pens, and no object
    // changes (its own values are shown).
    penTable = ZurParamMgr::instance()->getZurParam(0).pens;
    // Read before fillMaterials empties the list, so that the same entry can be selected again
    // afterwards.
    const int index = ui->comboMaterial->currentIndex();
    const bool known = index >= 0 && index < static_cast<int>(penTable.size());
    if (known)
        currentPen = penTable[static_cast<size_t>(index)];
    fillMaterials(penTable);
    ui->comboMaterial->setCurrentIndexSilently(index);
    if (known)
        applyPen(index);
    // The document gets its pens before the rows are refreshed below. That refresh comes last
    // because applyPen has just filled the widgets with the pen's values, and a selected shape's
    // own values must replace them.
    if (hasBoundDocument())
        scene->doc()->setZurPenArray(penTable);
    updateSpeedRanges();
    if (hasBoundDocument())
        onDocChanged(QString::fromStdString(scene->uuid()));
    else
        setParamWidgetsVisible(false);

    const int pens = std::min(kPenCount, static_cast<int>(penTable.size()));
    CMessageBox::show(this, tr("已从参数库同步 %1 个材质参数。").arg(pens), CMessageBox::titleTip(), CMessageBox::Ok);
}

// ---- Parameter editors ---------------------------------------------------------------------------

bool MarkSet::hasBoundDocument() const
{
    return scene && scene->doc();
}

void MarkSet::writeSelection(int kind, double value)
{
    writeSelection({{kind, value}});
}

// The common way of the editors into the selected shapes; without a scene it does nothing. While
// `writing` is set, onDocChanged ignores the scene's notices, so a field is not refilled while the
// user is working in it. The old value of the flag comes back on return.
void MarkSet::writeSelection(const std::vector<std::pair<int, double>>& values, int pen)
{
    if (!scene)
        return;
    const QScopedValueRollback<bool> quiet(writing, true);
    // A drag that ended without its release (the slider was hidden) ends its edit here.
    if (sliderEdit) {
        // An open group with no slider held down is left over from an earlier drag. It must end
        // before this write, or the new edit would be joined to that drag.
        const bool dragging = ui->sliderPower->isSliderDown() || ui->sliderDeep->isSliderDown()
                              || ui->sliderDeep2->isSliderDown() || ui->sliderFrequency->isSliderDown()
                              || ui->sliderTimes->isSliderDown();
        if (!dragging)
            sliderEdit.reset();
    }
    std::vector<MarkValue> list;
    list.reserve(values.size());
    for (const auto& [kind, value] : values)
        list.push_back(MarkValue {kind, value});
    writeSelectedMarkValues(*scene, list, pen);
}

// Opens one group for the whole drag, so that the many values reported on the way count as a
// single edit. A group that is already open is kept. The group ends when it is destroyed, normally
// in endSliderEdit.
void MarkSet::beginSliderEdit()
{
    if (hasBoundDocument() && !sliderEdit)
        sliderEdit = std::make_unique<DocSceneActionGroup>(scene, scene->selectedObjects(false));
}

void MarkSet::endSliderEdit()
{
    // Closing the group can make the scene report a change; the flag keeps that from refreshing
    // the rows.
    const QScopedValueRollback<bool> quiet(writing, true);
    sliderEdit.reset();
}

// The pattern of the slider handlers: the field is updated with its signals held, so that it does
// not answer with an edit of its own, and the value is then written once.
void MarkSet::on_sliderPower_valueChanged(int value)
{
    {
        ScopedSignalBlock block(ui->labelPower);
        ui->labelPower->setText(QString::number(value));
    }
    writeSelection(2, value);
}

// The same in the other direction: the field's value moves the silenced slider and is written
// once.
void MarkSet::on_labelPower_editingFinished()
{
    const int value = ui->labelPower->value();
    {
        ScopedSignalBlock block(ui->sliderPower);
        ui->sliderPower->setValue(value);
    }
    writeSelection(2, value);
}

void MarkSet::on_sliderFrequency_valueChanged(int value)
{
    {
        ScopedSignalBlock block(ui->labelFrequency);
        ui->labelFrequency->setText(QString::number(value));
    }
    writeSelection(7, value);
}

void MarkSet::on_labelFrequency_editingFinished()
{
    // The slider takes whole numbers, but the value written keeps its fraction: 22.5 puts the
    // slider at 22 and stores 22.5. A text that is no number reads as 0 and is stored as 5; 250 is
    // stored as 200.
    const float value = std::clamp(ui->labelFrequency->text().toFloat(), 5.0f, 200.0f);
    {
        ScopedSignalBlock block(ui->sliderFrequency);
        ui->sliderFrequency->setValue(static_cast<int>(value));
    }
    writeSelection(7, value);
}

void MarkSet::on_sliderDeep_valueChanged(int value)
{
    {
        ScopedSignalBlock block(ui->labelDeep);
        ui->labelDeep->setValue(value);
    }
    const QString tip = QStringLiteral("%1 mm/s").arg(value);
    ui->sliderDeep->setToolTip(tip);
    ui->labelDeep->setToolTip(tip);
    // Kind 1 is the galvo speed; the axis speed row below writes kind 5, so a shape keeps both
    // whichever row is shown.
    writeSelection(1, value);
}

void MarkSet::on_labelDeep_editingFinished()
{
    const int value = ui->labelDeep->value();
    {
        ScopedSignalBlock block(ui->sliderDeep);
        ui->sliderDeep->setValue(value);
    }
    const QString tip = QStringLiteral("%1 mm/s").arg(value);
    ui->sliderDeep->setToolTip(tip);
    ui->labelDeep->setToolTip(tip);
    writeSelection(1, value);
}

void MarkSet::on_sliderDeep2_valueChanged(int value)
{
    {
        ScopedSignalBlock block(ui->labelDeep2);
        ui->labelDeep2->setValue(value);
    }
    const QString tip = QStringLiteral("%1 mm/s").arg(value);
    ui->sliderDeep2->setToolTip(tip);
    ui->labelDeep2->setToolTip(tip);
    writeSelection(5, value);
}

void MarkSet::on_labelDeep2_editingFinished()
{
    const int value = ui->labelDeep2->value();
    {
        ScopedSignalBlock block(ui->sliderDeep2);
        ui->sliderDeep2->setValue(value);
    }
    const QString tip = QStringLiteral("%1 mm/s").arg(value);
    ui->sliderDeep2->setToolTip(tip);
    ui->labelDeep2->setToolTip(tip);
    writeSelection(5, value);
}

void MarkSet::on_labelDeep3_editingFinished()
{
    const int value = ui->labelDeep3->value();
    ui->labelDeep3->setToolTip(QStringLiteral("%1 us").arg(value));
    writeSelection(6, value);
}

void MarkSet::on_labelTimes_textEdited(QString text)
{
    // Applied at each keystroke: an empty text or 0 becomes 1 at once, and 1000 becomes 999. The
    // slider ends at 100, so 250 leaves it at its limit; as it is silenced, that 100 does not
    // replace the 250 written.
    const int value = std::clamp(text.toInt(), 1, 999);
    {
        ScopedSignalBlock blockEdit(ui->labelTimes);
        ScopedSignalBlock blockSlider(ui->sliderTimes);
        ui->labelTimes->setText(QString::number(value));
        ui->sliderTimes->setValue(value);
    }
    writeSelection(3, value);
}

void MarkSet::on_sliderTimes_valueChanged(int value)
{
    {
        ScopedSignalBlock block(ui->labelTimes);
        ui->labelTimes->setText(QString::number(value));
    }
    writeSelection(3, value);
}

void MarkSet::on_rb_blue_clicked()
{
    if (!scene)
        return;
    // The light number goes into the shapes before signal_updateParam is sent, so that its
    // receivers find the new value there.
    writeSelection(4, 0);
    emit signal_updateParam();
    updateFrequencyVisible();
}

void MarkSet::on_rb_Red_clicked()
{
    if (!scene)
        return;
    writeSelection(4, 1);
    emit signal_updateParam();
    updateFrequencyVisible();
}

// Needs paramVisible as well, because applyPen calls this while a document is being bound, when
// nothing is selected and the rows must stay hidden.
void MarkSet::updateFrequencyVisible()
{
    // The blue light source runs without a pulse frequency.
    const bool visible = paramVisible && !ui->rb_blue->isChecked();
    ui->horizontalWidget_9->setVisible(visible);
    ui->horizontalWidget_10->setVisible(visible);
}

// ---- Accessory sections and layout ---------------------------------------------------------------

void MarkSet::setZAxisPanelVisible(bool visible)
{
    // Remembered so that onDocChanged can bring the section back when the selection goes, without
    // reading the laser set again.
    zAxisFitted = visible;
    ui->horizontalLayout_AdjustHeight->setVisible(visible);
    ui->frame_AdjustHeight->setVisible(visible);
}

void MarkSet::setCameraLocateVisible(bool visible)
{
    visionFitted = visible;
    ui->verticalLayout_CameraLocate->setVisible(visible);
    ui->frame_2->setVisible(visible);
    ui->horizontalBatchFill->setVisible(visible);
    if (QLayout* layout = ui->horizontalLayout_AdjustHeight->layout()) {
        QMargins m = layout->contentsMargins();
        // With the camera section shown, the height section's bottom margin equals its top one,
        // otherwise it is 0: a top margin of 8 gives 8 or 0.
        m.setBottom(visible ? m.top() : 0);
        layout->setContentsMargins(m);
    }
}

void MarkSet::applyScaledLayout()
{
    using namespace ostrivane;
    for (QWidget* w : {ui->markSetWidget, ui->verticalLayout_CameraLocate, ui->horizontalLayout_AdjustHeight,
                       ui->widget_RotatingAxis})
        Widget_SetScaledSpacing(w, -1, Qt::Horizontal);
    const int vspacing = Display_Spacing(false);
    Widget_SetScaledMargins(ui->horizontalLayout_AdjustHeight, vspacing, SideLeft | SideRight);
    Widget_SetScaledMargins(ui->verticalLayout_CameraLocate, vspacing, SideLeft);
    Widget_SetScaledMargins(ui->verticalLayout_CameraLocate, 0, SideRight);
    Widget_SetScaledMargins(ui->widget_RotatingAxis, -1, SideLeft | SideTop | SideRight | SideBottom);
    Widget_SetScaledMargins(ui->widget_3, -1, SideRight);
    Widget_SetScaledMargins(ui->widget_panel, -1, SideLeft | SideRight);
    alignLabelWidths();
    fitZDistanceField();
}

void MarkSet::fitZDistanceField()
{
    // Squeezed by the fixed-width picture buttons beside it, the field showed ".00" of "10.00"
    // in the right-hand column of a 1600 px screen.
    QLineEdit* edit = ui->lineEdit_FocusDistance;
    // The style option is filled by hand because QLineEdit's own initStyleOption is protected. It
    // has to describe the frame as the field draws it, or the style would work out a wrong width
    // for the content.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QMargins text = edit->textMargins();
    constexpr int kSideMargins = 2 * 2 + 1; // QLineEdit's own margin on each side, and the cursor
    const QSize content(edit->fontMetrics().horizontalAdvance(zDistanceWidest) + text.left() + text.right()
                            + kSideMargins,
                        edit->fontMetrics().height());
    const int least = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, edit).width();
    // Set only when it differs, so a call that finds nothing new does not ask for another layout.
    if (edit->minimumWidth() != least)
        edit->setMinimumWidth(least);
    for (QPushButton* button : {ui->btn_test_zheng_2, ui->btn_test_fan_2})
        button->setMinimumWidth(button->iconSize().width() + ostrivane::Style_OneEmSize());
}

// Gives two pairs of labels a common width so that the fields beside them line up. The first pair
// uses size hints plus 5: hints of 60 and 72 give 77 for both. The second uses the present widths
// and widens the narrower label: 40 and 55 give 55.
void MarkSet::alignLabelWidths()
{
    const int w
        = std::max(ui->widget_AutoFocusLabel->sizeHint().width(), ui->widget_ManulFocusLabel->sizeHint().width());
    if (w > 0) {
        ui->widget_AutoFocusLabel->setFixedWidth(w + 5);
        ui->widget_ManulFocusLabel->setFixedWidth(w + 5);
    }
    const int w14 = ui->label_14->frameGeometry().width();
    const int w17 = ui->label_17->frameGeometry().width();
    if (w14 < w17)
        ui->label_14->setFixedWidth(w17);
    else if (w17 < w14)
        ui->label_17->setFixedWidth(w14);
}

// ---- Device keys ---------------------------------------------------------------------------------

void MarkSet::slot_signal_Com_Key(DevPar devPar, int key, int event)
{
    // Keys from this signal take the same path, including the check that they come from the
    // current device.
    slot_key_changed(devPar, key, event);
}

void MarkSet::slot_key_changed(DevPar devPar, int key, int event)
{
    std::printf("MarkSet slot_key_changed key:%d event:%d\n", key, event);
    std::fflush(stdout);
    // Only the controller in use may switch its lens or report its focusing.
    const std::shared_ptr<ZurDev> current = ZurDevMgr::instance()->getCurrentDev();
    if (!current || !current->isValid() || current->getDevPar() != devPar)
        return;
    // Keys 7 and 8 act only on event 0, so one key press does not switch the lens twice. Key 11
    // passes its event on, whatever it is.
    if (key == 7 && event == 0)
        switchFieldLens(false);
    else if (key == 8 && event == 0)
        switchFieldLens(true);
    else if (key == 11)
        onDeviceFocusKey(event);
}

// Switches between the two field lenses. The flag is stored in parameter sets 0 and 1 first,
// because the mode list and the speed ranges that follow are read from the stored set. The command
// to the device and the switch of the vision module come after that.
void MarkSet::switchFieldLens(bool lensB)
{
    ZurParamMgr* manager = ZurParamMgr::instance();
    for (int index : {0, 1}) {
        // A copy is changed and stored again at both levels: the laser set into the parameter set,
        // and that into the manager.
        ZurParam param = manager->getZurParam(index);
        ZurLaserSet set = param.getParam("default");
        set.bUseGalvoB = lensB;
        param.setParam(set);
        manager->setZurParam(param, index);
    }
    refreshMarkModes();
    updateSpeedRanges();
    fpga_comm_set(lensB ? 21 : 20, 0);
    if (workingSet().bVision)
        Vision::getInstance()->switchGalvoB(lensB);
}

// ---- The main window -----------------------------------------------------------------------------
// The main window builds the panel and places it; these are the calls the panel makes on it.

void MarkSet::bindMainWindow()
{
    connect(CurrentDocScene::instance(), &CurrentDocScene::changed, this, &MarkSet::onCurrentDocChanged);
}

// The work area from the galvo field, and the relief dialog, are main-window commands. They are
// called, not looked up by name: a lookup that finds nothing fails without a word.
void MarkSet::syncWorkAreaSize()
{
    if (AppShell* shell = AppShell::instance())
        shell->syncWorkAreaSize();
}

void MarkSet::openReliefDialog()
{
    if (AppShell* shell = AppShell::instance())
        shell->openOcc3DDialog();
}

void MarkSet::setVisionPanelVisible(bool show, bool notBatch)
{
    // The shell takes a number where the panel has a flag: 0 for batch marking, 1 for any other
    // use of the vision panel.
    if (AppShell* shell = AppShell::instance())
        shell->setVisionPanelVisible(show, notBatch ? 1 : 0);
}
