// The vertical draw tool bar at the main window's left edge, its mirror in "menu_draw", the
// node-edit tool bar's slide, the two 3-D dialogs, and the built-in material names of the pens.

#include "DrawBarIds.h"
#include "MainWindowKEV.h"
#include "core/users/UserPermission.h"
#include "ui_MainWindow.h"

#include "CApp.h"
#include "MesObject.h"
#include "canvas/picture_editor/Filerobot.h"
#include "canvas/tools/ComponentTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PickTool.h"
#include "canvas/tools/SealTool.h"
#include "canvas/tools/VectorImportFlag.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "panels/mark3d/DlgInternalCarve.h"
#include "panels/mark3d/Occ3DDialog.h"
#include "panels/marking/MarkSet.h"
#include "shape/ShapeEntity.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/UiPropertyObj.h"
#include "widgets/controls/WidgetUtils.h"
#include "widgets/dialogs/AiDialog.h"
#include "zurDI/ZurParamMgr.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

// Static tables describe the entries; createDrawToolBar() turns them into buttons, pop-up menus
// and mirrored menu actions, each action carrying its entry's id as a value. A click from any of
// these places ends in slot_drawTool(), which reads the id, opens a dialog or switches the tool,
// and tells the panels to show or hide. The tool object reports the change back, and
// slot_drawToolChanged() then sets the ticks and slides the node bar. The texts are fixed when the
// bar is built, so a language change replaces it through rebuildDrawToolBar(), using
// m_drawToolBarParts to find what lies outside the bar. Separately, the pen names of parameter set
// 0 are brought to the built-in English names.
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

namespace {

// One entry of the draw tool bar or of its pop-up menus: the picture "tool_<icon>.png", the text
// (a shape type's name when shapeType is set, else the translated text), and the tool (ToolType::) or
// the entry's own id (DrawBar::); ToolType::None for a separator.
struct DrawEntry {
    // The separator's "-" is never made into a file name: its id is tested before any picture is
    // looked up.
    const char* icon;
    // Null where shapeType supplies the name. Otherwise it is the untranslated source text, which
    // entryText() passes to tr().
    const char* text;
    uint8_t shapeType;
    DrawBarId id;
};

// The entry's text is its own, not a shape type's name.
constexpr uint8_t kOwnText = 0;

// The array order is the order on the bar. QT_TRANSLATE_NOOP only marks a text for the translation
// tools under the context "MainWindow"; the lookup happens later in entryText(), so the context
// must stay the same.
const DrawEntry kDrawEntries[] = {
    {"pick", QT_TRANSLATE_NOOP("MainWindow", "Select"), kOwnText, ToolType::Pick},
    {"drag", QT_TRANSLATE_NOOP("MainWindow", "Hand"), kOwnText, ToolType::Drag},
    {"-", nullptr, kOwnText, ToolType::None},
    {"text", nullptr, kShapeText, ToolType::Text},
    {"painting", QT_TRANSLATE_NOOP("MainWindow", "Paint"), kOwnText, DrawBar::PaintingMenu},
    {"picture", nullptr, kShapeImage, ToolType::Picture},
    {"barcode", QT_TRANSLATE_NOOP("MainWindow", "Code"), kOwnText, DrawBar::CodeMenu},
    {"material", QT_TRANSLATE_NOOP("MainWindow", "Gallery"), kOwnText, ToolType::Material},
    {"dxf", QT_TRANSLATE_NOOP("MainWindow", "Vector"), kOwnText, ToolType::File},
    {"pdf", QT_TRANSLATE_NOOP("MainWindow", "PDF"), kOwnText, ToolType::Pdf},
    {"ai", QT_TRANSLATE_NOOP("MainWindow", "AI"), kOwnText, DrawBar::AiPainting},
    {"relief", QT_TRANSLATE_NOOP("MainWindow", "3D Relief"), kOwnText, DrawBar::Relief},
    {"emboss", QT_TRANSLATE_NOOP("MainWindow", "3D Glass"), kOwnText, DrawBar::InternalCarve},
    // Last, so that the places of the other buttons stay as they were.
    {"node", QT_TRANSLATE_NOOP("MainWindow", "Node edit"), kOwnText, ToolType::Edit},
};

const DrawEntry kPaintingEntries[] = {
    {"point", nullptr, kShapePoint, ToolType::Point},
    {"line", nullptr, kShapePolyline, ToolType::Polyline},
    {"bezier", nullptr, kShapeBezier, ToolType::Bezier},
    {"rect", nullptr, kShapeRectangle, ToolType::Rect},
    {"circle", nullptr, kShapeCircle, ToolType::Circle},
    {"ellipse", nullptr, kShapeEllipse, ToolType::Ellipse},
    {"polygon", nullptr, kShapePolygon, ToolType::Polygon},
    {"pencil", QT_TRANSLATE_NOOP("MainWindow", "pencil"), kOwnText, ToolType::Pencil},
};

const DrawEntry kCodeEntries[] = {
    {"bar", nullptr, kShapeBarcode, ToolType::Bar},
    {"qr", nullptr, kShapeQRcode, ToolType::QRBar},
};

// Built-in materials: the first sixteen pens take these names.
struct Material {
    // Only compared with, never written: it lets applyMaterialNames() recognise a pen that still
    // has its Chinese built-in name.
    const char* chinese;
    const char* english;
};

// The index is the pen's index, so moving a row gives its name to another pen, and pens named
// under the old order would no longer match their row.
const Material kMaterials[16] = {
    {"环保纸", "Eco-Friendly Paper"},
    {"皮草", "Fur"},
    {"竹质", "Bamboo"},
    {"木质", "Wooden"},
    {"软木", "Cork"},
    {"塑料", "Plastic"},
    {"布料", "Cloth"},
    {"不透明亚克力", "Opaque Acrylic"},
    {"光敏印章", "Photosensitive Seal"},
    {"果皮", "Peel"},
    {"可乐罐", "Coke Can"},
    {"石头", "Stone"},
    {"氧化金属", "Oxidized Metal"},
    {"陶制品", "Pottery"},
    {"漆涂层", "Paint Coating"},
    {"不锈钢", "Stainless Steel"},
};

QString entryText(const DrawEntry& e)
{
    return e.shapeType != kOwnText ? Translate::shapeTypeName(quint8(e.shapeType)) : MainWindow::tr(e.text);
}

QString toolImage(const char* icon)
{
    return ostrivane::Theme_ImagePath(QStringLiteral("tool_%1.png").arg(QLatin1String(icon)));
}

// Without an application or edition object the switch counts as off, and the entry that depends on
// it is left out.
bool editionSwitch(const char* key)
{
    const CApp* app = CApp::instance();
    const IOEMObject* edition = app ? app->oemObject() : nullptr;
    return edition && edition->value(QString::fromLatin1(key)).toBool();
}

} // namespace

QToolBar* MainWindow::createDrawToolBar()
{
    const int em = ostrivane::Style_OneEmSize();
    // Sizes follow the font and are cut to whole pixels: an em of 14 gives 16 for the icons and,
    // below, 11 for the menu arrow.
    const int s = int(em * 1.2);
    auto* bar = new QToolBar;
    bar->setOrientation(Qt::Vertical);
    bar->setObjectName(QStringLiteral("DrawToolBar"));
    ostrivane::Style_SetClass(bar, QStringLiteral("horzbar"));
    bar->setIconSize(QSize(s, s));

    const int k = int(em * 0.8);
    const QString indicatorStyle = QString::asprintf("QToolButton::menu-indicator {width: %dpx; height: %dpx;}", k, k);
    qCDebug(lcMainWindow).noquote() << indicatorStyle;

    const bool withPdf = editionSwitch("ToolSupportPdf");
    const bool withAi = editionSwitch("ToolSupportAI");
    for (const DrawEntry& e : kDrawEntries) {
        // A skipped entry gets neither a button nor a mirror. For PDF this leaves m_pdfToolAction
        // null, which showPdfToolIfPaged() allows for.
        if ((e.id == ToolType::Pdf && !withPdf) || (e.id == DrawBar::AiPainting && !withAi))
            continue;
        if (e.id == DrawBar::PaintingMenu || e.id == DrawBar::CodeMenu) {
            // The menu is a child of the window, not of the bar, so it would survive the bar's
            // deletion; the parts list lets a rebuild delete it.
            auto* menu = new QMenu(this);
            menu->setProperty("class", QStringLiteral("Tool_menu"));
            m_drawToolBarParts << menu;
            const bool painting = e.id == DrawBar::PaintingMenu;
            // Generic because the two tables have different lengths and so are different array
            // types.
            const auto addItems = [&](const auto& items) {
                for (const DrawEntry& item : items)
                    addActionWithSlot(menu, {toolImage(item.icon), entryText(item), QString(), item.id.value(), s},
                                      this, SLOT(slot_drawTool()))
                        ->setCheckable(true);
            };
            if (painting)
                addItems(kPaintingEntries);
            else
                addItems(kCodeEntries);
            // This button carries no id and only opens its menu. addWidget() below hands it to the
            // bar, so it goes when the bar goes and needs no place in the parts list.
            auto* button = new QToolButton(this);
            button->setObjectName(painting ? QStringLiteral("btn_drawPainting") : QStringLiteral("btn_drawCode"));
            button->setMenu(menu);
            button->setPopupMode(QToolButton::InstantPopup);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setText(painting ? tr("Paint") : tr("Code"));
            button->setIcon(ostrivane::Icon_Cached(toolImage(e.icon), s, s));
            button->setIconSize(QSize(s, s));
            button->setStyleSheet(indicatorStyle);
            bar->addWidget(button);
            continue;
        }
        if (e.id == ToolType::None) {
            bar->addSeparator();
            continue;
        }
        // The button and its mirror share one set, so both carry the same id, reach the same slot
        // and are ticked together.
        const ActionSet set {toolImage(e.icon), entryText(e), QString(), e.id.value(), s};
        CAction* action = addToolActionWithSlot(bar, set, this, SLOT(slot_drawTool()), true);
        action->setCheckable(true);
        if (e.id == ToolType::Pdf) {
            // Kept so that showPdfToolIfPaged() can reveal the button once a document with PDF
            // pages is current.
            m_pdfToolAction = action;
            action->setVisible(false);
        }
        // The mirror sits in a menu that outlives the bar, so it too is recorded for removal on a
        // rebuild.
        CAction* mirror = addActionWithSlot(ui->menu_draw, set, this, SLOT(slot_drawTool()));
        mirror->setCheckable(true);
        m_drawToolBarParts << mirror;
    }

    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Starts disabled; slot_currentDoc_changed() enables it when a document becomes current.
    bar->setEnabled(false);
    PickTool::setPictureEditor([](DocScene* scene) { return Filerobot::editSelectedPicture(scene); });
    // This method runs again on each rebuild while the window stays the same. Without
    // UniqueConnection the slot would run once more per change after every language switch.
    connect(DrawToolInteractive::instance(), &DrawToolInteractive::signal_tool_changed, this,
            &MainWindow::slot_drawToolChanged, Qt::UniqueConnection);
    // The seal and component tools hide their panels when they end.
    const QPointer<MainWindow> self(this);
    // The handler is stored outside the window and may be called after the window is gone; the
    // QPointer is null by then and the call does nothing.
    SealTool::setPanelVisibilityHandler([self](bool visible) {
        if (self)
            emit self->signal_setSealDlgVisible(visible);
    });
    ComponentTool::setPanelVisibilityHandler([self](bool visible) {
        if (self)
            emit self->signal_setComponentDlgVisible(visible);
    });

    // Every button as wide as the widest: laid out once off screen to measure them.
    bar->move(-200, -200);
    // The bar has no parent yet, so this shows it as a window of its own. Unless it is shown,
    // isVisible() is false for every button and widest stays 0.
    bar->show();
    int widest = 0;
    for (QAction* action : bar->actions()) {
        QWidget* w = bar->widgetForAction(action);
        if (w && w->isVisible())
            widest = std::max(widest, w->width());
    }
    // The hidden PDF button was not measured but gets the same width here, so it lines up when it
    // appears. With a widest of 60 and an em of 14 each becomes 62.
    for (QAction* action : bar->actions()) {
        if (QWidget* w = bar->widgetForAction(action))
            w->setFixedWidth(widest + int(em * 0.2));
    }
    bar->hide();
    bar->move(0, 0);
    return bar;
}

void MainWindow::rebuildDrawToolBar()
{
    // The language signal is connected in the constructor, before initUi() makes the layout, so it
    // can arrive when there is no bar to replace.
    if (!m_toolWidgetLayout || !m_drawToolBar)
        return;
    // Read before hide() below. Asking relative to m_toolWidget gives the bar's own state even
    // while a parent is hidden.
    const bool visible = m_drawToolBar->isVisibleTo(m_toolWidget);
    m_toolWidgetLayout->removeWidget(m_drawToolBar);
    // Deferred: the language may change from within one of the old bar's own actions.
    m_drawToolBar->hide();
    m_drawToolBar->deleteLater();
    // deleteLater() acts only later, so the old mirrors are taken out of the menu at once;
    // otherwise they would stand beside the new ones. Only recorded parts are touched, not the
    // menu's other content.
    for (QObject* part : qAsConst(m_drawToolBarParts)) {
        if (auto* action = qobject_cast<QAction*>(part))
            ui->menu_draw->removeAction(action);
        part->deleteLater();
    }
    m_drawToolBarParts.clear();
    // It pointed into the old bar, and createDrawToolBar() sets it again only when the edition
    // supports PDF.
    m_pdfToolAction = nullptr;

    // A new bar comes disabled, unticked and with its PDF button hidden, so the lines below
    // restore its place, state and ticks.
    m_drawToolBar = createDrawToolBar();
    m_toolWidgetLayout->insertWidget(0, m_drawToolBar);
    m_drawToolBar->setEnabled(true);
    m_drawToolBar->setVisible(visible);
    updateDrawToolChecks(DrawToolInteractive::instance()->currentType());
    showPdfToolIfPaged();
}

void MainWindow::showPdfToolIfPaged()
{
    if (m_pdfToolAction && m_currentDoc && m_currentDoc->pdfPageCount() > 0)
        m_pdfToolAction->setVisible(true);
}

void MainWindow::slot_drawTool()
{
    // Bar buttons, menu mirrors and pop-up items all arrive here; the value alone tells them
    // apart.
    auto* action = qobject_cast<CAction*>(sender());
    if (!action || !action->hasValue())
        return;
    const DrawBarId entry = DrawBarId::fromValue(action->value().toInt());
    if (entry == DrawBar::AiPainting) {
        // Triggering a checkable action has already ticked it. This entry is no tool, so the tick
        // is taken off again.
        AiDialog::instance()->showNormal();
        action->setChecked(false);
        return;
    }
    if (entry == DrawBar::Relief || entry == DrawBar::InternalCarve) {
        // A dialog, not a tool: the current tool keeps its tick.
        action->setChecked(false);
        // Both calls return only when their dialog closes, which is why the tick comes off
        // beforehand.
        if (entry == DrawBar::Relief)
            openOcc3DDialog();
        else
            openInternalCarveDialog();
        return;
    }
    // Any other value is a tool's (the pop-up buttons carry none).
    const ToolType id = entry.tool();
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    if (!tools->tool(id)) {
        // A tool still to come says so rather than lighting up and doing nothing.
        updateDrawToolChecks(tools->currentType());
        CMessageBox::show(this, tr("该工具暂不可用。"), CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    // Clicking the current tool again has just toggled its tick off, so it is put back.
    if (id == tools->currentType())
        action->setChecked(true);
    // Goes before the signals: a seal or component tool that ends hides its panel through its
    // handler, and the signals below then have the last word.
    tools->setTool(id);
    // Each panel is told on every switch, also to hide: choosing Pick sends false to all four.
    emit signal_setMaterialDlgVisible(id == ToolType::Material);
    emit signal_setComponentDlgVisible(id == ToolType::Component);
    emit signal_setSealDlgVisible(id == ToolType::Seal);
    // For the File tool the answer is read only after setTool() has run, since it depends on the
    // import.
    emit signal_setPdfDlgVisible(id == ToolType::File ? vectorImportTookPdf() : id == ToolType::Pdf);
}

void MainWindow::slot_drawToolChanged(ToolType type)
{
    updateDrawToolChecks(type);
    showNodeToolBar(type == ToolType::Edit);
}

void MainWindow::updateDrawToolChecks(ToolType type)
{
    auto tick = [type](QAction* action) {
        // Dialog entries carry ids that are no tool's, so they end unticked. For Rect only the
        // item in the painting pop-up is ticked, as the bar has no action with that id.
        if (auto* c = qobject_cast<CAction*>(action); c && c->isCheckable())
            c->setChecked(c->hasValue() && DrawBarId::fromValue(c->value().toInt()) == type);
    };
    if (m_drawToolBar) {
        for (QAction* action : m_drawToolBar->actions())
            tick(action);
    }
    for (QAction* action : ui->menu_draw->actions())
        tick(action);
    // The items of the painting and code pop-ups follow too, so that one tool at most is ticked.
    for (QObject* part : qAsConst(m_drawToolBarParts)) {
        if (auto* menu = qobject_cast<QMenu*>(part)) {
            for (QAction* action : menu->actions())
                tick(action);
        }
    }
}

void MainWindow::showNodeToolBar(bool show)
{
    if (!m_nodeToolBar)
        return;
    if (!m_nodeBarAnimation) {
        // Made once, on first use, and owned by the bar it moves, so the two are deleted together.
        m_nodeBarAnimation = new QPropertyAnimation(m_nodeToolBar, "geometry", m_nodeToolBar);
        m_nodeBarAnimation->setEasingCurve(QEasingCurve::InOutSine);
        m_nodeBarAnimation->setDuration(200);
    }
    // Hiding takes effect at once and the animation then runs unseen; only showing is seen as a
    // slide.
    m_nodeToolBar->setVisible(show);
    QRect from = m_nodeToolBar->geometry();
    from.setWidth(0);
    m_nodeToolBar->setGeometry(from);
    // A quick second change may come within the 200 ms, so a running slide is stopped before its
    // ends are set anew. Each slide goes from width 0 to 36 with corner and height unchanged.
    m_nodeBarAnimation->stop();
    m_nodeBarAnimation->setStartValue(from);
    m_nodeBarAnimation->setEndValue(QRect(from.topLeft(), QSize(36, from.height())));
    m_nodeBarAnimation->start();
}

void MainWindow::openOcc3DDialog()
{
    const CApp* app = CApp::instance();
    // The shared pointer destroys the dialog on return, which also ends the connections made below
    // and takes it off the window's children.
    auto dialog = std::make_shared<Occ3DDialog>(app ? app->client() : nullptr, this);
    dialog->init(ZurParamMgr::instance()->getZurParam(0).getParam("default").laserPar.Street);
    if (m_markSet) {
        connect(dialog.get(), &Occ3DDialog::signalAutoFocus, m_markSet, &MarkSet::on_pushButton_AutoFocus_clicked);
        connect(dialog.get(), &Occ3DDialog::signalMoveZAxis, m_markSet, &MarkSet::slotMoveZAxis);
    }
    if (MesObject* mes = app ? app->mesObject() : nullptr) {
        connect(mes, &MesObject::signal_devMarkState, dialog.get(), &Occ3DDialog::signal_devMarkState);
        connect(mes, &MesObject::signal_devMsg, dialog.get(), &Occ3DDialog::signalDevMsg);
    }
    dialog->exec();
}

void MainWindow::openInternalCarveDialog()
{
    // The flag is true for as long as the dialog exists on screen and is cleared after exec(); a
    // return added in between would leave it set.
    UiParam::update([](UiParam& p) { p.internalCarve = true; });
    const CApp* app = CApp::instance();
    auto dialog = std::make_shared<DlgInternalCarve>(app ? app->client() : nullptr, this);
    UserPermission::setCurrentLanguage(QString::fromStdString(UiParam::get().currentLang));
    if (m_markSet) {
        connect(dialog.get(), &DlgInternalCarve::signalAutoFocus, m_markSet, &MarkSet::on_pushButton_AutoFocus_clicked);
        connect(dialog.get(), &DlgInternalCarve::signalMoveZAxis, m_markSet, &MarkSet::slotMoveZAxis);
    }
    if (MesObject* mes = app ? app->mesObject() : nullptr)
        connect(mes, &MesObject::signal_devMarkState, dialog.get(), &DlgInternalCarve::signal_devMarkState);
    dialog->exec();
    UiParam::update([](UiParam& p) { p.internalCarve = false; });
}

void MainWindow::applyMaterialNames(ZurPenArray& pens)
{
    const int n = std::min<int>(16, int(pens.size()));
    for (int i = 0; i < n; ++i) {
        char* name = pens[size_t(i)].penName;
        // The length is bounded because a name may fill its buffer without a closing zero.
        const std::string current(name, strnlen(name, kPenNameBytes));
        // Only untouched names are replaced, so a user's own name stays. Pen 2 called "竹质" becomes
        // "Bamboo", but pen 2 called "Fur" is left alone, as that is the name of pen 1.
        if (current == "Default" || current == kMaterials[i].chinese || current == kMaterials[i].english)
            qstrncpy(name, kMaterials[i].english, kPenNameBytes);
    }
}

void MainWindow::initMaterialList()
{
    // This is a copy, so the new names take effect only through setZurParam() at the end. initUi()
    // calls this before it creates the panels.
    ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    applyMaterialNames(param.pens);
    applyMaterialNames(param.defaultPens);
    ZurParamMgr::instance()->setZurParam(param, 0);
}
