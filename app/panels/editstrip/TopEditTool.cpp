/*
 * Shows position, size, angle and fill of the current selection, lets the user change them, and
 * turns button and menu clicks into command ids. A change of scene or document ends in
 * updateObj(), which fills the fields from the selection and then sets the enabled states; a
 * finished edit goes the other way, through fieldsRect() into the scene. Commands leave either by
 * signal_mainAct or by actions wired to the slots given to setCommandReceiver(). The menus are
 * rebuilt on a language change, so code here must fetch them and the group actions afresh rather
 * than hold on to old ones.
 */
#include "TopEditTool.h"
#include "ui_TopEditTool.h"

#include "canvas/dialogs/FillDialog.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PencilTool.h"
#include "core/context/AppContext.h"
#include "core/context/MainActionId.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/Display.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "param/DefaultParamMgr.h"
#include "shape/Entities.h"
#include "shape/ShapeEntity.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CDoubleValidator.h"
#include "widgets/controls/CMenuToolButton.h"
#include "widgets/controls/CPopupMenuUx.h"
#include "widgets/controls/CWidget.h"
#include "widgets/controls/WidgetUtils.h"
#include "widgets/dialogs/AiDialog.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Limits of the four position and size fields, in mm. setupFields() hands them to the widgets as
// properties; the smallest size is 0.01 and not 0, so a typed 0 is marked as out of range.
constexpr double kPosMin = -5000.0;
constexpr double kPosMax = 5000.0;
constexpr double kSizeMin = 0.01;
constexpr double kSizeMax = 5000.0;

// Shape kinds the enable rules tell apart (the graphics item type less UserType).
constexpr int kKindPolyline = 4;
constexpr int kKindImage = 11;
constexpr int kKindGroup = 22;

// The kind of the shape the object shows; the item type where it has no entity (an image is
// drawn by a generic path item, so the item type alone would not tell it).
int kindOf(const QSharedPointer<InteractiveObject>& object)
{
    if (const std::shared_ptr<ShapeEntity> shape = object->sdk_shape())
        return int(shape->type());
    // An item type of UserType + 22 comes out as 22, which is kKindGroup.
    return object->type() - QGraphicsItem::UserType;
}

// A lone object that fails this test blocks most of the strip in updateEnabledStates(). The
// pointer must not be null.
bool usable(const QSharedPointer<InteractiveObject>& object)
{
    return object->isVisibleFlag() && !object->isLocked();
}

// Text that is no number, an empty field included, reads as 0, because toFloat() returns 0 when it
// fails.
float textValue(const QLineEdit* edit)
{
    return edit->text().toFloat();
}

// A row of a menu made when it first opens: taken when the menu is made, added then.
struct MenuRow {
    // 0 marks a root row that only opens a sub menu.
    unsigned id;
    QString text;
    QString icon;
};

void addRows(CPopupMenuUx& menu, const QList<MenuRow>& rows)
{
    for (const MenuRow& r : rows)
        menu.addItem(r.id, r.text, r.icon);
}

// The rows of the array menu that need one object selected.
void setArrayRowsEnabled(CPopupMenuUx& menu, bool on)
{
    for (MainActionId id :
         {MainActionId::RectangularArray, MainActionId::CircularArray, MainActionId::MaterialTestArray})
        menu.setItemEnabled(idOf(id), on);
}

} // namespace

TopEditTool::TopEditTool(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TopEditTool>())
{
    ui->setupUi(this);
    retranslate();
    connect(ui->ledtX, &QLineEdit::editingFinished, this, &TopEditTool::on_ledtX_editingFinished);
    connect(ui->ledtY, &QLineEdit::editingFinished, this, &TopEditTool::on_ledtY_editingFinished);
    connect(ui->ledtWidth, &QLineEdit::editingFinished, this, &TopEditTool::on_ledtWidth_editingFinished);
    connect(ui->ledtHeight, &QLineEdit::editingFinished, this, &TopEditTool::on_ledtHeight_editingFinished);
    connect(ui->ledtRotate, &QLineEdit::editingFinished, this, &TopEditTool::on_ledtRotate_editingFinished);
    connect(ui->btnRotate, &QPushButton::clicked, this, &TopEditTool::on_btnRotate_clicked);

    // Clicks in the popup menus share these two actions: slot_signalItemClick() stores the clicked
    // id in one of them and triggers it. They are created before the menus because
    // createSubMenus() ends in connectCommandActions(), which uses both.
    m_othersAct = new CAction(this);
    m_mainAct = new CAction(this);
    connect(ui->widget_Avatar, &CWidget::clicked, this, &TopEditTool::on_Avatar_Click);

    // Showing this button decides which check box counts: fillCheck() takes the one inside it
    // while it is not hidden, and chkbFill otherwise.
    ui->tbtnCheckFill->show();
    ui->tbtnCheckFill->setSplitMenu(true);
    ui->tbtnCheckFill->setCheckMode();
    ui->fillWidget->hide();
    ui->line_FillWidget->hide();

    setupFields();

    applyStyleSheet(this);
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &TopEditTool::onNotifyLanguage);

    setAttribute(Qt::WA_TranslucentBackground);
    // A narrow window clips the strip's right end rather than being held wide by it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Display width from which the edition's own parts sit inside the strip, see
    // isUserPartsInline(). The fallback of 0 is reached by any width.
    m_userPartsThreshold = ostrivane::OEMCfg_GetInt(QStringLiteral("UI"), QStringLiteral("HideToolbarParts"), 0);
    if (IOEMObject* edition = AppContext::edition()) {
        m_userParts = edition->createToolbarParts(this);
        if (m_userParts)
            m_userParts->hide();
    }

    ui->btnLockWH->setCheckable(true);
    ui->btnLockWH->setChecked(true);

    updateButtonTexts();
    createMainMenu();
    createSubMenus();

    connect(CurrentDocScene::instance(), &CurrentDocScene::changed, this, &TopEditTool::on_currentDoc_changed);
    // Leaving the pencil (Cancel changes no document) hands undo and redo back to the document.
    connect(DrawToolInteractive::instance(), &DrawToolInteractive::signal_tool_changed, this, &TopEditTool::updateObj);
    connect(ui->btnLockWH, &QPushButton::clicked, this, &TopEditTool::on_LockAct);
    connect(ui->btCenter, &QPushButton::clicked, this, &TopEditTool::on_ToCenterAct);
    connect(ui->chkbFill, &QCheckBox::clicked, this, &TopEditTool::on_FillAct);
    connect(ui->tbtnCheckFill->checkBox(), &QCheckBox::clicked, this, &TopEditTool::on_FillAct);
    connect(ui->pbtnFillSetup, &QPushButton::clicked, this, &TopEditTool::on_fillSetup);
    connect(ui->tbtnCheckFill, &CMenuToolButton::labelClicked, this, &TopEditTool::on_fillSetup);
    connect(ui->tbtnUndo, &CMenuToolButton::clicked, this, &TopEditTool::on_doMainAct);
    connect(ui->tbtnRedo, &CMenuToolButton::clicked, this, &TopEditTool::on_doMainAct);
    // The lambda looks up m_groupAct at the moment of the click. createSubMenus() replaces that
    // action on a language change, and a connection made straight to the first one would then lead
    // nowhere.
    connect(ui->tbtnGroup, &CMenuToolButton::clicked, this, [this] { m_groupAct->trigger(); });
    connect(ui->tbtnGroupUn, &CMenuToolButton::clicked, this, [this] { m_unGroupAct->trigger(); });

    ui->line_4->hide();
    ui->tbtnFilling->hide();
    ui->pbtnFillSetup->setEnabled(false);
    ui->tbtnCheckFill->titleLabel()->setEnabled(false);

    // While this is set, adjustLayout() keeps the avatar hidden whatever the width of the display.
    m_hideUserLogin = true;
    ui->widget_Avatar->hide();
    adjustLayout();
    // Set last, because retranslate() reads it: until then the menus and group actions it would
    // rebuild do not exist.
    m_initialised = true;
}

TopEditTool::~TopEditTool()
{
    // The menus have no Qt parent (they are top-level popups).
    delete m_mainMenu;
    // m_groupMenu is not deleted here: it is a child of tbtnGroup, and the actions are children of
    // this widget, so Qt frees them.
    qDeleteAll(m_buttonMenus);
}

// The constructor calls this right after setupUi(), and that call stops at the m_initialised
// check. Later calls go on to rebuild the menus, because their rows hold strings translated when
// the menus were made, and then redo the layout and the range tips.
void TopEditTool::retranslate()
{
    ui->tbtnOutline->setToolTip(tr("轮廓"));
    ui->tbtnArray->setToolTip(tr("阵列"));
    ui->tbtnUndo->setToolTip(tr("撤销"));
    ui->tbtnRedo->setToolTip(tr("恢复"));
    ui->tbtnGroup->setToolTip(tr("编组"));
    ui->tbtnGroupUn->setToolTip(tr("解组"));
    ui->tbtnAlign->setToolTip(tr("对齐"));
    ui->tbtnInvert->setToolTip(tr("翻转"));
    ui->tbtnMerge->setToolTip(tr("合并"));
    ui->label_Position->setText(tr("位置(mm)"));
    ui->label_Position->setToolTip(tr("移动(方向键)，大尺度移动(Shift+方向键)，移到中点(C)"));
    ui->label_Size->setText(tr("尺寸(mm)"));
    ui->label_Size->setToolTip(tr("放大(Shift+PageUp)，缩小(Shift+PageDown)"));
    ui->label_Rotate->setText(tr("旋转"));
    ui->label_Rotate->setToolTip(tr("旋转"));
    ui->btCenter->setToolTip(tr("Center Selection"));
    ui->btnLockWH->setToolTip(tr("锁定宽高比"));
    ui->btnRotate->setToolTip(tr("重置到零角度"));
    ui->fillWidget->setToolTip(tr("填充"));
    ui->label_Fill->setText(tr("填充"));
    ui->pbtnFillSetup->setText(tr("设置"));
    // Once the strip is running, a name shown by on_ShowAccount() has to survive a language
    // change, so the text is replaced only when empty.
    if (ui->label_UserId->text().isEmpty() || !m_initialised)
        ui->label_UserId->setText(tr("未登陆"));
    if (!m_initialised)
        return;
    updateButtonTexts();
    createMainMenu();
    createSubMenus();
    adjustLayout();
    updateRangeTips();
}

bool TopEditTool::eventFilter(QObject* watched, QEvent* event)
{
    // QObject's own filter returns false, so events go on to the watched object.
    return QObject::eventFilter(watched, event);
}

// ---- Fields --------------------------------------------------------------------------------------

void TopEditTool::setupFields()
{
    const int em = ostrivane::Style_OneEmSize();
    // Spare width beside the digits: with an em of 12 px it is 12 on a low-DPI display and 18
    // otherwise.
    int base = ostrivane::Display_IsLowDpiLevel(false) ? em : int(1.5 * em);
    if (base <= 0)
        base = 2 * em;
    // The angle's limits and decimals are read from properties the widget already has; a missing
    // one would read as 0. The other four fields receive theirs in the loop below.
    const int rotateDecimals = ui->ledtRotate->property("decimals").toInt();
    const double rotateMax = ui->ledtRotate->property("maximum").toDouble();
    ui->ledtRotate->setFixedWidth(base + ostrivane::Style_TextWidth(QString::number(rotateMax, 'f', rotateDecimals)));
    ui->ledtRotate->setPostfix(QStringLiteral("°"));

    const int sizeWidth = base + ostrivane::Style_TextWidth(QString::number(kSizeMax, 'f', 2));
    const struct {
        FieldEdit* edit;
        double minimum;
        double maximum;
        const char* prefix;
    } plain[] = {{ui->ledtWidth, kSizeMin, kSizeMax, "W"},
                 {ui->ledtHeight, kSizeMin, kSizeMax, "H"},
                 {ui->ledtX, kPosMin, kPosMax, "X"},
                 {ui->ledtY, kPosMin, kPosMax, "Y"}};
    // Room for the widest value in the fields' own font besides the prefix and the edit's own
    // margins (2 px a side), so that no value is cut; all four alike.
    int fieldWidth = sizeWidth;
    for (const auto& f : plain) {
        // The properties are the one source of the limits. The range tips, the validators and
        // checkEditRange() all read them, so they have to be set before any of those run.
        f.edit->setProperty("minimum", f.minimum);
        f.edit->setProperty("maximum", f.maximum);
        f.edit->setProperty("decimals", 2);
        f.edit->setPrefix(QString::fromLatin1(f.prefix));
        const QMargins margins = f.edit->textMargins();
        // A negative minimum is the longer text because of its sign: "-5000.00" for X and Y,
        // "5000.00" for the two sizes.
        const QString widest = QString::number(f.minimum < 0 ? f.minimum : f.maximum, 'f', 2);
        fieldWidth = std::max(fieldWidth, margins.left() + margins.right() + 4
                                              + f.edit->fontMetrics().horizontalAdvance(widest) + em / 4);
    }
    // A second pass, since the common width is known only after all four fields have been
    // measured.
    for (const auto& f : plain)
        f.edit->setFixedWidth(fieldWidth);
    showStartValues();

    updateRangeTips();

    auto makeValidator = [this](FieldEdit* edit) {
        auto* v = new CDoubleValidator(edit->property("minimum").toDouble(), edit->property("maximum").toDouble(),
                                       edit->property("decimals").toInt(), this);
        // In its default scientific notation a QDoubleValidator would accept exponents such as
        // 1e3.
        v->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(v);
        return v;
    };
    m_valWidth = makeValidator(ui->ledtWidth);
    m_valHeight = makeValidator(ui->ledtHeight);
    m_valRotate = makeValidator(ui->ledtRotate);
    m_valX = makeValidator(ui->ledtX);
    m_valY = makeValidator(ui->ledtY);

    // These are the colours checkEditRange() goes back to when a value is in range again. They
    // have to be taken before the first check, or the red of a bad value could be stored as the
    // normal colour.
    m_colorWidth = ui->ledtWidth->palette().color(QPalette::Text);
    m_colorHeight = ui->ledtHeight->palette().color(QPalette::Text);
    m_colorRotate = ui->ledtRotate->palette().color(QPalette::Text);
    m_colorX = ui->ledtX->palette().color(QPalette::Text);
    m_colorY = ui->ledtY->palette().color(QPalette::Text);
    for (FieldEdit* edit : {ui->ledtX, ui->ledtY, ui->ledtWidth, ui->ledtHeight, ui->ledtRotate})
        edit->setAlignment(Qt::AlignCenter);
}

void TopEditTool::updateRangeTips()
{
    for (FieldEdit* edit : {ui->ledtX, ui->ledtY, ui->ledtWidth, ui->ledtHeight, ui->ledtRotate}) {
        // The 'g' format drops trailing zeros, so the width tip ends in "0.01 - 5000" and the X
        // tip in "-5000 - 5000".
        edit->setToolTip(tr("范围：")
                         + QStringLiteral("%1 - %2").arg(QString::number(edit->property("minimum").toDouble(), 'g'),
                                                         QString::number(edit->property("maximum").toDouble(), 'g')));
    }
}

// Whole values are shown without decimals and others with a fixed number of them: with two
// decimals 12 gives "12", 12.5 gives "12.50" and 12.004 gives "12.00". The value must fit into an
// int, as the first cast is undefined beyond that.
QString TopEditTool::formatNumber(float value, int decimals)
{
    const int whole = int(value);
    if (std::fabs(value - float(whole)) >= FLT_EPSILON)
        return QString::number(double(value), 'f', decimals);
    return QString::number(whole);
}

// Marks the field red when its text is no number or lies outside the limits, and returns whether
// it is in range. An empty text counts as bad; 6000 in the X field fails against 5000. A limit
// whose property is missing is not applied. The text itself is never changed.
bool TopEditTool::checkEditRange(QLineEdit* edit, const QColor& normal)
{
    bool numberOk = false;
    bool minOk = false;
    bool maxOk = false;
    const float value = edit->text().toFloat(&numberOk);
    // The limits are read as float like the value. The float nearest to 0.01 is slightly below the
    // double 0.01, so a comparison with a double limit would reject the smallest permitted size.
    const float minimum = edit->property("minimum").toFloat(&minOk);
    const float maximum = edit->property("maximum").toFloat(&maxOk);
    const bool inRange = numberOk && !(minOk && value < minimum) && !(maxOk && value > maximum);
    const QColor colour = inRange ? normal : QColor(Qt::red);
    QPalette palette = edit->palette();
    // This runs after each refresh of the selection, so the palette and the style class are
    // touched only when the state has changed.
    if (palette.color(QPalette::Text) != colour) {
        palette.setColor(QPalette::Text, colour);
        edit->setPalette(palette);
        ostrivane::Style_SetClassFlag(edit, QStringLiteral("danger"), !inRange);
    }
    return inRange;
}

// isVisibleTo() asks whether the button would show if the strip did. isVisible() would be false
// for as long as the strip itself is hidden and would pick the other box.
QCheckBox* TopEditTool::fillCheck() const
{
    return ui->tbtnCheckFill->isVisibleTo(const_cast<TopEditTool*>(this)) ? ui->tbtnCheckFill->checkBox()
                                                                          : ui->chkbFill;
}

// 0.01 is the smallest permitted size, so the size fields keep their normal colour in the range
// check that follows in refreshFields(). The signals are blocked because no user entered these
// values.
void TopEditTool::showStartValues()
{
    const QSignalBlocker bx(ui->ledtX), by(ui->ledtY), bw(ui->ledtWidth), bh(ui->ledtHeight), br(ui->ledtRotate);
    ui->ledtX->setText(QStringLiteral("0"));
    ui->ledtY->setText(QStringLiteral("0"));
    ui->ledtWidth->setText(QStringLiteral("0.01"));
    ui->ledtHeight->setText(QStringLiteral("0.01"));
    ui->ledtRotate->setText(QStringLiteral("0"));
}

// Takes the values from the selection's bounding box. Without a scene, or when the scene reports
// no box, ok stays false and the start values are shown; past that return the scene is known to
// exist.
void TopEditTool::refreshFields()
{
    bool ok = false;
    const QRectF box = currentScene() ? currentScene()->selectionBoundingRect(&ok) : QRectF();
    if (!ok) {
        // Nothing selected: the greyed fields show no one's values, not those of a past selection.
        showStartValues();
        checkFieldRanges();
        return;
    }
    {
        const QSignalBlocker bx(ui->ledtX), by(ui->ledtY), bw(ui->ledtWidth), bh(ui->ledtHeight);
        // X and Y show the centre of the box, not its corner: a box at (10, 20) of 30 by 40 shows
        // X 25, Y 40, W 30, H 40. fieldsRect() depends on this.
        ui->ledtX->setText(formatNumber(float(box.center().x()), 2));
        ui->ledtY->setText(formatNumber(float(box.center().y()), 2));
        ui->ledtWidth->setText(formatNumber(float(box.width()), 2));
        ui->ledtHeight->setText(formatNumber(float(box.height()), 2));
    }
    const DocSceneHandle scene = currentScene();
    ObjectList store;
    const ObjectList& selected = scene->unlockedSelection(store);
    bool filled = !selected.empty();
    // Only a single shape has an angle to show, so the rotate field is not written for several.
    // The fill box follows the one shape's own setting, or for several is ticked only when
    // allFilled holds.
    if (selected.size() == 1) {
        if (std::shared_ptr<ShapeEntity> shape = selected.front()->sdk_shape()) {
            const QSignalBlocker br(ui->ledtRotate);
            ui->ledtRotate->setText(formatNumber(float(shape->getRotatedAngle()), 1));
            filled = shape->getFillParam().isFillEnabled();
        } else {
            filled = false;
        }
    } else {
        filled = scene->selectionKinds().allFilled;
    }
    QCheckBox* check = fillCheck();
    // Written only on a change and with signals blocked, so that following the selection does not
    // look like a tick by the user.
    if (check->isChecked() != filled) {
        const QSignalBlocker bc(check);
        check->setChecked(filled);
    }
    checkFieldRanges();
}

void TopEditTool::checkFieldRanges()
{
    checkEditRange(ui->ledtWidth, m_colorWidth);
    checkEditRange(ui->ledtHeight, m_colorHeight);
    checkEditRange(ui->ledtRotate, m_colorRotate);
    checkEditRange(ui->ledtX, m_colorX);
    checkEditRange(ui->ledtY, m_colorY);
}

// The reverse of refreshFields(): the fields hold the centre, so half the size is taken off. X 25,
// Y 40, W 30, H 40 give the corner (10, 20) again.
QRectF TopEditTool::fieldsRect() const
{
    const float x = textValue(ui->ledtX);
    const float y = textValue(ui->ledtY);
    const float w = textValue(ui->ledtWidth);
    const float h = textValue(ui->ledtHeight);
    return QRectF(x - w / 2, y - h / 2, w, h);
}

void TopEditTool::applyPosition()
{
    if (!currentScene())
        return;
    const QRectF r = fieldsRect();
    const QSignalBlocker bx(ui->ledtX), by(ui->ledtY);
    // Only the centre is used, so the size fields have no say here: x - w / 2 + w / 2 is x again.
    currentScene()->moveSelectionTo(r.center());
}

void TopEditTool::applySize(bool widthEdited)
{
    if (!currentScene())
        return;
    QRectF r = fieldsRect();
    // With the ratio locked the other side comes from the real box and not from its field, whose
    // text is rounded to two decimals. For a box of 30 by 40, a new width of 60 gives a height of
    // 40 * 60 / 30 = 80, and a new height of 20 gives a width of 20 * 30 / 40 = 15. Unlocked, both
    // fields are taken as they stand.
    if (ui->btnLockWH->isChecked()) {
        bool ok = false;
        const QRectF current = currentScene()->selectionBoundingRect(&ok);
        if (!ok)
            return;
        // A zero partner extent has no proportional value: then only the edited axis changes,
        // so the scene never sees a NaN or infinite size.
        if (widthEdited && current.width() > 0)
            r.setHeight(float(current.height() * r.width() / current.width()));
        else if (!widthEdited && current.height() > 0)
            r.setWidth(float(r.height() * current.width() / current.height()));
        else if (widthEdited)
            r.setHeight(current.height());
        else
            r.setWidth(current.width());
    }
    const QSignalBlocker bw(ui->ledtWidth), bh(ui->ledtHeight);
    currentScene()->resizeSelectionTo(r.size());
}

bool TopEditTool::rotateTo(float angle)
{
    if (!currentScene())
        return false;
    const QSignalBlocker br(ui->ledtRotate);
    currentScene()->rotateSelectionTo(angle);
    return true;
}

void TopEditTool::on_ledtX_editingFinished()
{
    applyPosition();
}
void TopEditTool::on_ledtY_editingFinished()
{
    applyPosition();
}
void TopEditTool::on_ledtWidth_editingFinished()
{
    applySize(true);
}
void TopEditTool::on_ledtHeight_editingFinished()
{
    applySize(false);
}

void TopEditTool::on_ledtRotate_editingFinished()
{
    // Losing the focus after a refresh also ends editing; only a user's entry turns the shapes.
    if (ui->ledtRotate->hasFocus())
        rotateTo(textValue(ui->ledtRotate));
}

void TopEditTool::on_btnRotate_clicked()
{
    rotateTo(0.0f);
}
void TopEditTool::on_ToCenterAct()
{
    emit signal_mainAct(idOf(MainActionId::MoveToOrigin));
}
// The command tells the receiver of the new state; the strip itself keeps the lock only as the
// button's checked state, which applySize() reads.
void TopEditTool::on_LockAct(bool checked)
{
    emit signal_mainAct(idOf(checked ? MainActionId::LockSize : MainActionId::UnlockSize));
}

// ---- Document and enabled states -------------------------------------------------------------

void TopEditTool::on_currentDoc_changed(DocSceneHandle scene)
{
    // The former scene must be let go first, or its later changes would go on calling
    // on_docChanged(). Disconnecting a handle that is already dead does no harm, so it need not be
    // cleared when there is no new scene.
    if (m_sceneConnection)
        disconnect(m_sceneConnection);
    m_scene = scene;
    if (!currentScene()) {
        updateObj();
        return;
    }
    m_sceneConnection = connect(scene.data(), &Scene::signal_doc_changed, this, &TopEditTool::on_docChanged);
    // Passing the scene's own id makes the comparison in on_docChanged() succeed, so the strip is
    // refreshed at once and not only at the next change.
    on_docChanged(QString::fromStdString(scene->uuid()));
}

// A change of some other document is ignored. Without a scene the refresh still runs and brings
// the start values back.
void TopEditTool::on_docChanged(QString id)
{
    if (!currentScene() || id == QString::fromStdString(currentScene()->uuid()))
        updateObj();
}

// The order matters for an empty selection: refreshFields() may return before it reaches the fill
// box, and updateEnabledStates() then clears the tick.
void TopEditTool::updateObj()
{
    refreshFields();
    updateEnabledStates();
}

// Works in two stages: general rules from the number and kinds of the selected objects, then a
// loop that only switches things off for open polylines and pictures. The loop has to stay last,
// as the general rules would switch the same widgets on again. Without a scene or a document the
// states are left as they are.
void TopEditTool::updateEnabledStates()
{
    if (!currentScene() || !currentScene()->doc())
        return;
    const std::shared_ptr<ZurDoc> doc = currentScene()->doc();
    // While the pencil is current, undo and redo act on its strokes, not on the document.
    PencilTool* pencil = DrawToolInteractive::instance()->currentType() == ToolType::Pencil ? pencilTool() : nullptr;
    ui->tbtnUndo->setEnabled(pencil ? pencil->canUndo() : !doc->getUndoList().empty());
    ui->tbtnRedo->setEnabled(pencil ? pencil->canRedo() : !doc->getRedoList().empty());

    const DocSceneHandle scene = currentScene();
    ObjectList store;
    const ObjectList& selected = scene->unlockedSelection(store);
    const int n = int(selected.size());
    // Only a lone object can block. With two or more this is false and the rules go by the count
    // and the kinds.
    const bool blocked = n == 1 && !usable(selected.front());
    const Scene::SelectionKinds& kinds = scene->selectionKinds();
    const bool usableImage = kinds.usableImage;
    // -1 equals none of the kinds, so the comparisons below need no extra test for an empty
    // selection.
    const int firstKind = n >= 1 ? kindOf(selected.front()) : -1;

    ui->tbtnGroup->setEnabled(n >= 2 && !usableImage);
    m_groupAct->setEnabled(n >= 2);
    // Ungrouping is offered for a single polyline as well as for a group.
    const bool unGroup = n == 1 && !blocked && (firstKind == kKindGroup || firstKind == kKindPolyline);
    ui->tbtnGroupUn->setEnabled(unGroup);
    if (n == 1 && !blocked)
        m_unGroupAct->setEnabled(unGroup);
    else if (n >= 2)
        m_unGroupAct->setEnabled(false);
    // One object must not be a picture; for several, no usable picture may be among them.
    ui->tbtnOutline->setEnabled((n == 1 && !blocked && firstKind != kKindImage) || (n >= 2 && !usableImage));
    ui->tbtnArray->setEnabled(n == 1 && !blocked);
    m_arrayRowsEnabled = n == 1;
    auto* arrayMenu = qobject_cast<CPopupMenuUx*>(ui->tbtnArray->menu());
    // Before the menu first opens its rows do not exist, so there is nothing to switch. The flag
    // stored above keeps the answer, and the builder set in createSubMenus() applies it when it
    // makes the rows.
    if (arrayMenu && !arrayMenu->hasPendingContent())
        setArrayRowsEnabled(*arrayMenu, m_arrayRowsEnabled);
    const bool some = n >= 1 && !blocked;
    ui->tbtnAlign->setEnabled(n >= 2 && !blocked);
    ui->tbtnMerge->setEnabled(n >= 2 && !blocked);
    ui->tbtnInvert->setEnabled(some);
    for (QWidget* w :
         std::initializer_list<QWidget*> {ui->locationWidget, ui->sizeWidget, ui->btnLockWH, ui->btCenter,
                                          ui->btnRotate, ui->label_Position, ui->label_Size, ui->label_Rotate})
        w->setEnabled(some);
    for (FieldEdit* edit : {ui->ledtX, ui->ledtY, ui->ledtWidth, ui->ledtHeight, ui->ledtRotate})
        edit->setEditEnabled(some);
    ui->rotateWidget->setEnabled(n >= 1);
    ui->tbtnCheckFill->setEnabled(some);
    ui->tbtnCheckFill->checkBox()->setEnabled(some);
    ui->tbtnCheckFill->titleLabel()->setEnabled(some);
    for (QWidget* w : std::initializer_list<QWidget*> {ui->fillWidget, ui->chkbFill, ui->label_Fill, ui->pbtnFillSetup})
        w->setEnabled(some);

    if (n == 0) {
        const QSignalBlocker bc(ui->tbtnCheckFill->checkBox());
        ui->tbtnCheckFill->checkBox()->setChecked(false);
    }
    if (n >= 1 && usable(selected.front())) {
        // The lock follows the first object of the selection. setChecked() does not emit clicked,
        // so on_LockAct() is not called and no command goes out.
        ui->btnLockWH->setChecked(selected.front()->isSizeLocked());
        // Only open polylines and pictures turn anything off here.
        if (kinds.usableImage || kinds.usablePolyline) {
            for (const auto& object : selected) {
                if (!usable(object))
                    continue;
                const int kind = kindOf(object);
                if (kind == kKindPolyline) {
                    // An object without an entity can still have this kind through its item type;
                    // the cast then gives null and the object turns nothing off.
                    const auto polyline = std::dynamic_pointer_cast<PolylineEntity>(object->sdk_shape());
                    if (polyline && !polyline->getClosed()) {
                        // One open polyline is enough to turn filling off for the whole selection.
                        ui->fillWidget->setEnabled(false);
                        ui->tbtnCheckFill->setEnabled(false);
                    }
                } else if (kind == kKindImage) {
                    // One picture is enough as well: three shapes and a picture can be neither
                    // filled, mirrored nor merged from here.
                    ui->fillWidget->setEnabled(false);
                    ui->tbtnCheckFill->setEnabled(false);
                    ui->tbtnInvert->setEnabled(false);
                    ui->tbtnMerge->setEnabled(false);
                }
            }
        }
    }
}

void TopEditTool::setEditAreaEnabled(bool on)
{
    m_editAreaEnabled = on;
    for (QWidget* w : {ui->fillWidget, ui->locationWidget, ui->rotateWidget, ui->sizeWidget})
        w->setEnabled(on);
    // Disabling a layout does not grey its widgets; it stops arranging them until it is enabled
    // again.
    for (QLayout* l :
         std::initializer_list<QLayout*> {ui->horizontalLayout_File, ui->horizontalLayout_7, ui->horizontalLayout_8})
        l->setEnabled(on);
}

// ---- Commands ------------------------------------------------------------------------------------

void TopEditTool::on_doMainAct()
{
    // sender() is only known while a signal is being delivered, so calling this method directly
    // would send no command.
    if (sender() == ui->tbtnUndo)
        emit signal_mainAct(idOf(MainActionId::Undo));
    else if (sender() == ui->tbtnRedo)
        emit signal_mainAct(idOf(MainActionId::Redo));
}

void TopEditTool::on_fillSetup(bool)
{
    emit signal_mainAct(idOf(MainActionId::Fill));
}

void TopEditTool::slot_signalItemClick(uint32_t uID, int state)
{
    // NewFile alone travels by m_mainAct, which connectCommandActions() wires to a slot of its
    // own; other ids share m_othersAct. The id is stored before trigger(), so it is in place when
    // the signal goes out.
    CAction* action = uID == uint32_t(idOf(MainActionId::NewFile)) ? m_mainAct : m_othersAct;
    action->setValue(uint(uID));
    action->setCheckable(true);
    // trigger() flips a checkable action, so start from the opposite: the slot reads the state
    // the menu reported (a ticked "Ruler" turns the ruler on).
    action->setChecked(state == 0);
    // With state 1 the action was unchecked above and triggered(true) is emitted; with state 0 it
    // was checked and triggered(false) goes out. setChecked() itself does not emit triggered, so
    // the receiver is called once.
    action->trigger();
}

// Ticking fills the selection with the stored default parameters, or with a first set made here;
// unticking switches the layers off. Both go through fillSelected(), starting from the selection's
// own parameters in record.
void TopEditTool::on_FillAct(bool checked)
{
    const DocSceneHandle scene = currentScene();
    if (!scene)
        return;
    FillDialogParam record;
    record.outlineEnable = false;
    record.outlineFirst = false;
    // When the scene gives no parameters for the selection, nothing is filled or changed.
    if (!scene->selectedFillParam(record))
        return;
    if (checked) {
        // The boxes are disabled along with the wait cursor, so a second click cannot start
        // another fill while this one is computed.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (QWidget* w : std::initializer_list<QWidget*> {ui->chkbFill, ui->tbtnCheckFill->checkBox(), ui->label_Fill})
            w->setEnabled(false);
        FillParam stored;
        if (DefaultParamMgr::getDefault<FillParam>(stored) == kErrSuccess) {
            // Assigns only the FillParam part. What FillDialogParam adds keeps the values it got
            // from the selection.
            static_cast<FillParam&>(record) = stored;
        } else {
            // No default could be read, so one is made: a single calculated layer of type 1 at
            // angle 0 with a spacing of 0.03, outlines off.
            FillLayerParam& first = record.layers[0];
            first.enable = true;
            first.type = 1;
            first.calculate = true;
            first.angle = 0.0;
            first.setSpace(0.03);
            record.outlineEnable = false;
            record.outlineFirst = false;
            // Stored so that the next tick can take the branch above and fill with the same
            // values.
            DefaultParamMgr::setDefault<FillParam>(record);
        }
        scene->fillSelected(record, FillDialog::keepObjectsIndependent());
        // Only undoes the disabling above; updateObj() at the end decides which of them really
        // stay enabled.
        for (QWidget* w : std::initializer_list<QWidget*> {ui->chkbFill, ui->tbtnCheckFill->checkBox(), ui->label_Fill})
            w->setEnabled(true);
        // Qt keeps override cursors on a stack. A return added between the two calls would leave
        // the wait cursor on for the whole program.
        QApplication::restoreOverrideCursor();
    } else if (record.isFillEnabled()) {
        // Clearing only this flag leaves the angle, the spacing and the other settings of each
        // layer in the record passed to the scene.
        for (FillLayerParam& layer : record.layers)
            layer.enable = false;
        scene->fillSelected(record, true);
    }
    // Reads the result back from the scene, so the tick shows what the shapes hold now and not
    // just what was clicked.
    updateObj();
}

// ---- Menus ---------------------------------------------------------------------------------------

QList<CMenuToolButton*> TopEditTool::labelledButtons() const
{
    // The buttons updateButtonTexts() sizes. One that is left out gets neither a computed width
    // nor an icon update.
    return {ui->tbtnFile,  ui->tbtnRedo,    ui->tbtnUndo,  ui->tbtnOutline, ui->tbtnFilling, ui->tbtnArray,
            ui->tbtnGroup, ui->tbtnGroupUn, ui->tbtnAlign, ui->tbtnInvert,  ui->tbtnMerge,   ui->tbtnCheckFill};
}

// Label width plus a margin, where a menu needs room for its indicator. With an em of 12 px a
// button without text but with a menu gets 19 + 14 = 33, and a 40 px label without a menu gets 52,
// or 46 on a low-DPI display.
int TopEditTool::buttonWidth(CMenuToolButton* button) const
{
    const int em = ostrivane::Style_OneEmSize();
    const QString label = button->text();
    const int text = label.isEmpty() ? int(1.6 * em) : ostrivane::Style_TextWidth(label);
    int extra = 0;
    if (button->hasMenu())
        extra = int(1.2 * em);
    else
        extra = ostrivane::Display_IsLowDpiLevel(false) ? em / 2 : em;
    return text + extra;
}

void TopEditTool::updateButtonTexts()
{
    // tbtnFile has an empty text on purpose: it shows only its icon, and buttonWidth() then
    // reserves 1.6 em in place of a label.
    const QList<QPair<CMenuToolButton*, QString>> labels
        = {{ui->tbtnFile, QString()},     {ui->tbtnRedo, tr("恢复")},       {ui->tbtnUndo, tr("撤销")},
           {ui->tbtnOutline, tr("轮廓")}, {ui->tbtnFilling, tr("填充")},    {ui->tbtnArray, tr("阵列")},
           {ui->tbtnGroup, tr("Group")},  {ui->tbtnGroupUn, tr("UnGroup")}, {ui->tbtnAlign, tr("对齐")},
           {ui->tbtnInvert, tr("翻转")},  {ui->tbtnMerge, tr("合并")},      {ui->tbtnCheckFill, tr("填充")}};
    for (const auto& entry : labels)
        entry.first->setText(entry.second);
    ui->tbtnFile->titleLabel()->hide();
    ostrivane::Style_SetClassFlag(ui->tbtnFile, QStringLiteral("largeicon"), true);

    // Asks for the buttons when it runs, which on the first call is half a second later. The timer
    // is bound to this widget, so it is dropped if the strip is destroyed before that.
    auto sizeButtons = [this] {
        for (CMenuToolButton* button : labelledButtons()) {
            button->setFixedWidth(buttonWidth(button));
            button->updateIcon();
        }
    };
    if (m_firstButtonTexts) {
        m_firstButtonTexts = false;
        for (const auto& entry : labels) {
            if (entry.first != ui->tbtnCheckFill)
                entry.first->setIconName(QStringLiteral("-"), false);
        }
        // The theme has settled by then; the menus are set too, so widths include the indicator.
        QTimer::singleShot(500, this, sizeButtons);
    } else {
        // On a language change this runs before the menus are rebuilt. The old ones are still
        // attached, so hasMenu() holds and the widths include the indicator.
        sizeButtons();
    }
}

// Gives null for an unknown button name, for a button without a menu and for a menu of another
// class.
CPopupMenuUx* TopEditTool::buttonMenu(const char* buttonName) const
{
    auto* button = findChild<CMenuToolButton*>(QString::fromLatin1(buttonName));
    return button ? qobject_cast<CPopupMenuUx*>(button->menu()) : nullptr;
}

void TopEditTool::createMainMenu()
{
    // A language chosen in this very menu rebuilds it while it still reports the click.
    if (m_mainMenu) {
        m_mainMenu->close();
        m_mainMenu->deleteLater();
    }
    m_mainMenu = new CPopupMenuUx(ui->tbtnFile, 0);
    m_mainMenu->setObjectName(QStringLiteral("mainMenu"));
    connect(m_mainMenu, &CPopupMenuUx::signalItemClick, this, &TopEditTool::slot_signalItemClick);
    // Placement 1: left-aligned below the button. The button is sized for having a menu now; the
    // rows are made when the menu first opens, from what holds at this point.
    ui->tbtnFile->setMenu(m_mainMenu, CPopupMenuUx::Below, false);

    using A = MainActionId;
    const UiParam params = UiParam::get();
    IOEMObject* edition = AppContext::edition();
    const bool materialTest = edition && edition->value(QStringLiteral("ToolSupportMaterialTest")).toBool();
    const bool statusStrip = ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("StatusBar"), 1) != 0;
    auto icon = [](const char* file) { return ostrivane::Theme_ImagePath(QString::fromLatin1(file)); };

    const QList<MenuRow> fileRows = {{idOf(A::NewFile), tr("新建") + QStringLiteral("(Ctrl+N)"), {}},
                                     {idOf(A::OpenFile), tr("打开") + QStringLiteral("(Ctrl+O)"), {}},
                                     {idOf(A::SaveFile), tr("保存") + QStringLiteral("(Ctrl+S)"), {}},
                                     {idOf(A::SaveFileAs), tr("另保存") + QStringLiteral("(Ctrl+Shift+S)"), {}}};
    const QList<QPair<MenuRow, bool>> viewRows = {{{idOf(A::ShowRuler), tr("标尺"), {}}, params.showRuler},
                                                  {{idOf(A::ShowGrid), tr("网格"), {}}, params.showGrid},
                                                  {{idOf(A::StatusStrip), tr("状态栏"), {}}, statusStrip}};
    const QList<QPair<MenuRow, bool>> languageRows
        = {{{idOf(A::LanguageChinese), tr("中文"), {}}, params.currentLang == "tr_chs"},
           {{idOf(A::LanguageEnglish), QStringLiteral("English"), {}}, params.currentLang == "tr_en"},
           {{idOf(A::LanguageGerman), QStringLiteral("Deutsch"), {}}, params.currentLang == "tr_german"}};
    QList<MenuRow> advancedRows
        = {{idOf(A::DeviceArea), tr("区域"), {}},  {idOf(A::DeviceLaser), tr("激光器"), {}},
           {idOf(A::DevicePort), tr("端口"), {}},  {idOf(A::DeviceIndicatorLight), tr("指示光"), {}},
           {idOf(A::DeviceOther), tr("其他"), {}}, {idOf(A::MaterialParameters), tr("材质参数"), {}}};
    // Appended at this point so that the row stands between the material parameters and the
    // factory reset; the order of appending is the order in the menu.
    if (materialTest)
        advancedRows.append({idOf(A::MaterialTestArray), tr("材质测试阵列"), icon("arrayMaterialTest.png")});
    advancedRows.append({idOf(A::RestoreFactorySettings), tr("恢复出厂设置"), {}});
    advancedRows.append({idOf(A::BackUpParameters), tr("备份参数"), {}});
    // The whole device parameter sets of the two light sources, and the extension axes.
    const QList<MenuRow> parameterRows = {{idOf(A::SaveParameters), tr("保存参数"), {}},
                                          {idOf(A::ReadParameters), tr("读取参数"), {}},
                                          {idOf(A::RestoreFactorySettings), tr("恢复出厂设置"), {}},
                                          {idOf(A::DeviceParametersSet0), tr("设备参数(红光)"), {}},
                                          {idOf(A::DeviceParametersSet1), tr("设备参数(蓝光)"), {}},
                                          {idOf(A::RotationMotionTest), tr("扩展轴"), {}},
                                          {idOf(A::RotationDivideMark), tr("旋转分割标刻"), {}}};
    // The builder takes the first five rows by index, each with its sub menu, and adds the rest in
    // a loop from 5 on. A row inserted among the first five shifts those indexes and would pair
    // texts with the wrong sub menus.
    const QList<MenuRow> rootRows = {{0, tr("文件"), icon("mainMenuFile.png")},
                                     {0, tr("视图"), icon("mainMenuView.png")},
                                     {0, tr("语言"), icon("mainMenuLanguage.png")},
                                     {0, tr("高级"), icon("mainMenuSys.png")},
                                     {0, tr("参数"), icon("mainMenuView.png")},
                                     {idOf(A::ProgramSettings), tr("系统设置"), icon("mainMenuSys.png")},
                                     {idOf(A::ShortcutKeys), tr("快捷键"), icon("mainMenuShortcut.png")},
                                     {idOf(A::DeviceInfo), tr("设备信息"), icon("mainMenuSetting.png")},
                                     {idOf(A::About), tr("关于"), icon("mainMenuAbout.png")}};
    // The three language rows share this number as their radio group.
    const unsigned languageGroup = idOf(A::LanguageChinese);

    // The lists are captured by value because the builder runs long after this function has
    // returned; captured by reference they would be gone by then.
    m_mainMenu->setContentBuilder([=](CPopupMenuUx& menu) {
        // Each sub menu reports to the same slot as the root, so a click arrives the same way at
        // either depth.
        auto sub = [this, &menu](int flags) {
            auto* child = new CPopupMenuUx(&menu, flags);
            connect(child, &CPopupMenuUx::signalItemClick, this, &TopEditTool::slot_signalItemClick);
            return child;
        };
        CPopupMenuUx* file = sub(0);
        addRows(*file, fileRows);
        menu.addItem(rootRows[0].id, rootRows[0].text, rootRows[0].icon, file);

        CPopupMenuUx* view = sub(CPopupMenuUx::NarrowIcon);
        for (const auto& r : viewRows)
            view->addCheckItem(r.first.id, r.first.text, r.second);
        menu.addItem(rootRows[1].id, rootRows[1].text, rootRows[1].icon, view);

        CPopupMenuUx* language = sub(CPopupMenuUx::NarrowIcon);
        for (const auto& r : languageRows)
            language->addRadioItem(r.first.id, r.first.text, languageGroup, r.second);
        menu.addItem(rootRows[2].id, rootRows[2].text, rootRows[2].icon, language);

        CPopupMenuUx* advanced = sub(0);
        addRows(*advanced, advancedRows);
        menu.addItem(rootRows[3].id, rootRows[3].text, rootRows[3].icon, advanced);
        menu.addSeparator();

        CPopupMenuUx* parameters = sub(CPopupMenuUx::NarrowIcon);
        addRows(*parameters, parameterRows);
        menu.addItem(rootRows[4].id, rootRows[4].text, rootRows[4].icon, parameters);

        for (int i = 5; i < rootRows.size(); ++i)
            menu.addItem(rootRows[i].id, rootRows[i].text, rootRows[i].icon);
    });
}

void TopEditTool::createSubMenus()
{
    for (CPopupMenuUx* menu : qAsConst(m_buttonMenus)) {
        menu->close();
        menu->deleteLater();
    }
    // The old menus now belong to deleteLater(). Left in the list, they would be attached to the
    // buttons again below and deleted a second time by the destructor.
    m_buttonMenus.clear();
    // New rows count as enabled until updateEnabledStates() next sets the flag from the selection.
    m_arrayRowsEnabled = true;
    using A = MainActionId;
    auto icon = [](const char* file) { return ostrivane::Theme_ImagePath(QString::fromLatin1(file)); };
    IOEMObject* edition = AppContext::edition();
    const bool materialTest = edition && edition->value(QStringLiteral("ToolSupportMaterialTest")).toBool();
    // Each button has its menu now (its width counts the menu's indicator); the rows are made when
    // the menu first opens, from the texts of this point.
    auto menuFor
        = [this](CMenuToolButton* button, QList<MenuRow> rows, std::function<void(CPopupMenuUx&)> then = nullptr) {
              auto* menu = new CPopupMenuUx(button, 0);
              menu->setObjectName(button->objectName() + QStringLiteral("Menu"));
              connect(menu, &CPopupMenuUx::signalItemClick, this, &TopEditTool::slot_signalItemClick);
              m_buttonMenus.append(menu);
              // rows and then are copied into the builder, as they are parameters of a call that
              // has ended when the menu opens.
              menu->setContentBuilder([rows, then](CPopupMenuUx& m) {
                  addRows(m, rows);
                  if (then)
                      then(m);
              });
          };

    menuFor(ui->tbtnAlign, {{idOf(A::AlignLeft), tr("左对齐"), icon("align_left.png")},
                            {idOf(A::AlignHorizontalCenters), tr("水平居中"), icon("align_horizontal_center.png")},
                            {idOf(A::AlignRight), tr("右对齐"), icon("align_right.png")},
                            {idOf(A::AlignTop), tr("上对齐"), icon("align_top.png")},
                            {idOf(A::AlignVerticalCenters), tr("垂直居中"), icon("align_vertical_center.png")},
                            {idOf(A::AlignBottom), tr("下对齐"), icon("align_bottom.png")}});
    menuFor(ui->tbtnInvert, {{idOf(A::HorizontalMirror), tr("水平翻转"), icon("FlipIcon_Horizontal.png")},
                             {idOf(A::VerticalMirror), tr("垂直翻转"), icon("FlipIcon_Vertical.png")}});
    menuFor(ui->tbtnMerge, {{idOf(A::Union), tr("合并图形"), icon("MergeShapesIcon.png")},
                            {idOf(A::Intersect), tr("图形相交"), icon("IntersectShapesIcon.png")},
                            {idOf(A::ExcludeTop), tr("排除顶层"), icon("ExcludeTopIcon.png")},
                            {idOf(A::ExcludeIntersection), tr("排除相交"), icon("ExcludeIntersectIcon.png")}});
    QList<MenuRow> arrayRows = {{idOf(A::RectangularArray), tr("Rectangular"), icon("arrayRectangle.png")},
                                {idOf(A::CircularArray), tr("Circular"), icon("arrayCircular.png")}};
    if (materialTest)
        arrayRows.append({idOf(A::MaterialTestArray), tr("材质测试阵列"), icon("arrayMaterialTest.png")});
    // The array rows follow the selection (see updateEnabledStates), also before they exist.
    menuFor(ui->tbtnArray, arrayRows, [this](CPopupMenuUx& m) { setArrayRowsEnabled(m, m_arrayRowsEnabled); });
    menuFor(ui->tbtnOutline, {{idOf(A::ContourOfTexts), tr("内外轮廓"), icon("ACT_EDIT_OUTOFFSET.png")}});

    // The owner is the button menuFor() passed to the constructor, so the cast gives back that
    // button.
    for (CPopupMenuUx* menu : m_buttonMenus)
        qobject_cast<CMenuToolButton*>(menu->owner())->setMenu(menu, 0, false);

    ui->tbtnArrangement->hide();
    // Keep the enabled states of the group actions across a rebuild.
    const bool groupOn = m_groupAct ? m_groupAct->isEnabled() : true;
    // On the first call there is no action yet and both start enabled.
    const bool unGroupOn = m_unGroupAct ? m_unGroupAct->isEnabled() : true;
    // The actions are children of this widget and not of the menu, so deleting the menu leaves
    // them alive and they have to be released separately.
    delete m_groupMenu;
    if (m_groupAct)
        m_groupAct->deleteLater();
    if (m_unGroupAct)
        m_unGroupAct->deleteLater();
    m_groupMenu = new QMenu(ui->tbtnGroup);
    m_groupAct = new CAction(QIcon(icon("ACT_EDIT_GROUP.png")), QString(), this);
    m_groupAct->setIconText(tr("Group") + QStringLiteral("(Ctrl+G)"));
    m_groupAct->setValue(idOf(MainActionId::Group));
    m_groupAct->setEnabled(groupOn);
    m_unGroupAct = new CAction(QIcon(icon("ACT_EDIT_UNGROUP22.png")), QString(), this);
    m_unGroupAct->setIconText(tr("UnGroup") + QStringLiteral("(Ctrl+U)"));
    m_unGroupAct->setValue(idOf(MainActionId::UnGroup));
    m_unGroupAct->setEnabled(unGroupOn);
    m_groupMenu->addAction(m_groupAct);
    m_groupMenu->addAction(m_unGroupAct);
    // A destroyed QAction removes itself from the widgets it was added to, so rebuilds do not pile
    // up actions on the button.
    ui->tbtnGroup->addAction(m_groupAct);
    ui->tbtnGroupUn->addAction(m_unGroupAct);
    // The two group actions are new and not yet wired. In the constructor's call there is no
    // receiver so far, and setCommandReceiver() does the wiring later.
    connectCommandActions();
}

// Receiver and slots are remembered and not just connected, because each rebuild of the menus
// makes new group actions that need the same wiring. The slot names must be in the form SLOT()
// produces, as the string version of connect() expects.
void TopEditTool::setCommandReceiver(QObject* receiver, const char* othersSlot, const char* mainSlot)
{
    m_receiver = receiver;
    m_othersSlot = othersSlot;
    m_mainSlot = mainSlot;
    connectCommandActions();
}

void TopEditTool::connectCommandActions()
{
    if (!m_receiver)
        return;
    // Unique connections: a rebuild of the menus re-wires the new group actions only once.
    for (QAction* action : std::initializer_list<QAction*> {m_othersAct, m_groupAct, m_unGroupAct})
        connect(action, SIGNAL(triggered(bool)), m_receiver, m_othersSlot, Qt::UniqueConnection);
    connect(m_mainAct, SIGNAL(triggered(bool)), m_receiver, m_mainSlot, Qt::UniqueConnection);
}

// ---- Layout --------------------------------------------------------------------------------------

bool TopEditTool::isUserPartsInline() const
{
    // A display exactly as wide as the threshold still counts: with a threshold of 1920 a width of
    // 1920 is inline and 1366 is not. Without edition parts the answer is no.
    return m_userParts && ostrivane::Display_RealSize().width() >= m_userPartsThreshold;
}

// Derives margins and spacings from the em size, so they grow with the font. It runs in the
// constructor and again after each language change, so its steps must bear repetition.
void TopEditTool::adjustLayout()
{
    const int e = ostrivane::Style_OneEmSize();
    const bool low = ostrivane::Display_IsLowDpiLevel(false);
    // With an em of 12 px c is 7, or 4 on a low-DPI display; the outer layout then gets 3 or 2 px
    // above and below.
    const int c = int(e * (low ? 0.4 : 0.6));
    ui->horizontalLayout_4->setContentsMargins(0, c / 2, 0, c / 2);
    for (QWidget* group : {ui->locationWidget, ui->rotateWidget, ui->sizeWidget, ui->fillWidget})
        group->layout()->setContentsMargins(c, 0, c, 0);
    ui->layoutUserParts->setContentsMargins(e, 0, c, 0);
    ui->horizontalLayout_File->setContentsMargins(int(0.6 * c), 0, int(0.4 * c), 0);
    const bool inlineParts = isUserPartsInline();
    // Inline parts take up room, so the gaps between the groups close completely; otherwise a c of
    // 7 gives 7.
    const int s = inlineParts ? 0 : int(1.1 * c);
    for (QHBoxLayout* l : {ui->horizontalLayout_7, ui->horizontalLayout_File, ui->horizontalLayout_14,
                           ui->horizontalLayout_16, ui->horizontalLayout_8})
        l->setSpacing(s);
    const int g = int(e * (low ? 0.2 : 0.4));
    for (const char* name :
         {"horizontalLayout", "horizontalLayout_6", "horizontalLayout_11", "horizontalLayout_2", "horizontalLayout_3",
          "horizontalLayout_12", "horizontalLayout_13", "verticalLayout", "verticalLayout_2", "verticalLayout_3"}) {
        // The layouts are looked up by name, so one that the form does not contain is passed over.
        if (auto* l = findChild<QLayout*>(QString::fromLatin1(name)))
            l->setSpacing(g);
    }
    if (auto* l = findChild<QLayout*>(QStringLiteral("verticalLayout_6")))
        l->setSpacing(int(1.5 * g));
    // The theme gives the alignment as a hexadecimal Qt::Alignment value: "84" is 0x80 + 0x04,
    // centred both ways. An empty or unreadable text leaves the form's alignment alone.
    const QString align = ostrivane::Theme_GetVar(QStringLiteral("$TopEditToolLabelAlign"));
    if (!align.isEmpty()) {
        bool ok = false;
        const int value = align.toInt(&ok, 16);
        if (ok) {
            for (QLabel* label : {ui->label_Position, ui->label_Size, ui->label_Rotate})
                label->setAlignment(Qt::Alignment(value));
        }
    }
    // With inline parts the avatar also gives way on a low-DPI display.
    ui->widget_Avatar->setVisible(!m_hideUserLogin && (!inlineParts || !low));
    if (m_userParts) {
        // The count keeps a repeated call from adding the parts again. When they are not inline
        // they stay where they are and are only hidden.
        if (inlineParts && ui->layoutUserParts->count() == 0)
            ui->layoutUserParts->addWidget(m_userParts);
        m_userParts->setVisible(inlineParts);
    }
}

// ---- Account ---------------------------------------------------------------------------------------

QPixmap TopEditTool::circularAvatar(const QPixmap& picture)
{
    // Expanding fills the 40 by 40 square without gaps and lets the longer side stick out: a
    // picture of 80 by 60 becomes 53 by 40, and being drawn from the left edge it loses 13 px on
    // the right. A null picture draws nothing and leaves the white disc.
    const QPixmap scaled = picture.scaled(40, 40, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap result(40, 40);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(result.rect());
    // From here on the picture is kept only where the disc is already painted, with the disc's
    // opacity, so the antialiased rim stays smooth. The disc must therefore be drawn first, in the
    // normal mode.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawPixmap(0, 0, scaled);
    painter.end();
    return result;
}

// Needs a web scheme and a host: a bare name such as pic.png has no scheme and fails, as does an
// empty text.
bool TopEditTool::isFetchablePhoto(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

void TopEditTool::on_ShowAccount(QString name, QString photo)
{
    // An empty name means that nobody is signed in: the placeholder text and the offline picture
    // replace those of the last account.
    if (name.isEmpty()) {
        ui->label_UserId->setText(tr("未登陆"));
        ui->label_Avatar->setPixmap(circularAvatar(QPixmap(ostrivane::Theme_ImagePath(QStringLiteral("offline.jpg")))));
        return;
    }
    // The name is shown whatever becomes of the picture. Until a new one has loaded, or if it is
    // refused, the label keeps the picture it had.
    ui->label_UserId->setText(name);
    const QUrl url(photo);
    // The address comes from the account service: only web addresses are fetched, never a local
    // file or a resource of the program.
    if (!isFetchablePhoto(url)) {
        qInfo().noquote() << "Account picture address refused:" << url.scheme();
        return;
    }
    auto* manager = new QNetworkAccessManager(this);
    // One manager per request, which deletes itself after its single reply. deleteLater() waits
    // for the event loop, so the reply can still be read in onAvatarReply() even though the
    // manager owns it.
    connect(manager, &QNetworkAccessManager::finished, this, &TopEditTool::onAvatarReply);
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    QNetworkRequest request(url);
    // Redirects are followed, except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager->get(request);
    // A picture larger than the limit is cut off at once rather than read into memory.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // total is -1 while the length is unknown, so the bytes received are tested as well.
        // abort() still makes the manager emit finished, and onAvatarReply() then sees an error
        // and releases the reply.
        if (received > kMaxAvatarBytes || total > kMaxAvatarBytes)
            reply->abort();
    });
}

// Each failure is only logged and leaves the present picture in place; the label changes in the
// last line alone.
void TopEditTool::onAvatarReply(QNetworkReply* reply)
{
    // Requested before the first return so that no path forgets it. The reply stays valid until
    // control is back in the event loop.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qInfo().noquote() << tr("下载失败:") + reply->errorString();
        return;
    }
    const QByteArray body = reply->readAll();
    // Checks the limit once more on what has really arrived, whichever progress signals came
    // before.
    if (body.size() > kMaxAvatarBytes) {
        qInfo().noquote() << tr("下载失败:") + QStringLiteral("picture too large");
        return;
    }
    QPixmap picture;
    // loadFromData() works out the image format from the data itself, so an error page sent in
    // place of a picture ends here.
    if (!picture.loadFromData(body)) {
        qInfo().noquote() << tr("下载失败:") + QStringLiteral("not a picture");
        return;
    }
    ui->label_Avatar->setPixmap(circularAvatar(picture));
}

void TopEditTool::on_Avatar_Click()
{
    // The personal centre's window; its page says that the service is not available.
    LoginPageDialog::instance()->exec();
}

void TopEditTool::onNotifyLanguage()
{
    retranslate();
}
