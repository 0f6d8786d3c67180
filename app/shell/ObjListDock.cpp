#include "ObjListDock.h"

#include "CApp.h"
#include "MainWindowKEV.h"
#include "canvas/items/BarCodeObject.h"
#include "canvas/items/GroupObject.h"
#include "canvas/items/QrCodeObject.h"
#include "canvas/items/TextObject.h"
#include "core/translations/Translate.h"
#include "core/utils/Display.h"
#include "core/utils/Files.h"
#include "core/utils/Theme.h"
#include "panels/marking/MarkSet.h"
#include "shape/Fonts.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/TextEntity.h"
#include "widgets/controls/CInputDialog.h"
#include "widgets/controls/CListWidget.h"
#include "widgets/controls/CMenu.h"
#include "widgets/controls/ShapeItemWidget.h"
#include "widgets/controls/WidgetUtils.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelection>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <unordered_map>
#include <unordered_set>

namespace {

ObjListDock* g_instance = nullptr;

constexpr int kTypeCount = 64;

// Name (context "ObjListDock") and icon file of each shape type; the types after the table have
// no name and the generic icon.
struct TypeEntry {
    const char* name;
    const char* icon;
};
const TypeEntry kTypes[] = {
    {"", "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "圆"), "GRAPHIC_Circle.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "贝塞尔"), "GRAPHIC_Bezier_Curve.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "椭圆"), "GRAPHIC_Ellipse.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "多段线"), "GRAPHIC_Polyline.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "矩形"), "GRAPHIC_Rectangle.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "多边形"), "GRAPHIC_Polygon.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "文本"), "GRAPHIC_Text.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "条形码"), "GRAPHIC_Barcode.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "二维码"), "GRAPHIC_QR_Code.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "双纽线"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "位图"), "GRAPHIC_Image.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "输入端口"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "输出端口"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "定时器"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "扩展轴"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "螺旋线"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "正弦线"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "基数样条曲线"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "NURBS曲线"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "点"), "GRAPHIC_Point.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "自绘"), "GRAPHIC_shape.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "编组"), "GRAPHIC_Vector_File.png"},
    {QT_TRANSLATE_NOOP("ObjListDock", "曲线"), "GRAPHIC_shape.png"},
};
constexpr int kNamedTypes = int(sizeof(kTypes) / sizeof(kTypes[0]));

// The codes of the context menu's actions, carried in the property "objListMenu".
enum MenuCode {
    MenuRemove = 0,
    MenuUp = 1,
    MenuDown = 2,
    MenuTop = 3,
    MenuBottom = 4,
    MenuRename = 5,
    MenuLock = 6,
    MenuUnlock = 7
};
const char* const kMenuProperty = "objListMenu";

// The bits of updateItems.
enum UpdateBits { UpdateName = 1, UpdateHidden = 2, UpdateLock = 4, UpdateLight = 8, UpdateAll = 255 };

QString s_redLight;
QString s_blueLight;

ObjListDock::MenuHook& menuHook()
{
    static ObjListDock::MenuHook hook;
    return hook;
}

bool entitySelected(const InteractiveObject* object)
{
    // The built entity without a copy of the pointer: every row is asked at each selection.
    if (const ShapeEntity* built = object ? object->builtEntity() : nullptr)
        return built->isSelected();
    const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
    return entity && entity->isSelected();
}

// Whether a text or code takes its content from variable data.
bool hasVariableContent(const ShapeEntity& entity)
{
    const auto* readable = dynamic_cast<const VeriableEntity*>(&entity);
    return readable && readable->hasVariableContent();
}

// The scene's objects that have an entity, in scene order: the objects that get rows.
ObjectList rowObjects(const Scene& scene)
{
    ObjectList objects = scene.objects();
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [](const QSharedPointer<InteractiveObject>& o) { return !o || !o->sdk_shape(); }),
                  objects.end());
    return objects;
}

// Rows made beyond each end of the visible part, so that scrolling a little shows made rows.
constexpr int kRowMargin = 32;

// Every row is as high as the dock says. Given by the delegate rather than each item's size hint:
// setting an item's hint after it went in makes the view lay out all its rows once more.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(const int* height, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(0, *m_height); }

private:
    const int* m_height;
};

} // namespace

// Passes nest (refresh runs two); only the outermost one finishes. The list's updates stay on:
// nothing in a pass paints at once (Qt gathers the updates into one repaint after it), and
// turning them off and on again walks every widget of the list twice.
class ObjListDock::Pass {
public:
    explicit Pass(ObjListDock* dock)
        : m_dock(dock)
        , m_block(dock->m_list)
    {
        ++dock->m_passDepth;
    }
    ~Pass()
    {
        if (--m_dock->m_passDepth > 0)
            return;
        m_dock->realizeVisibleRows();
        m_dock->m_list->viewport()->update();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

private:
    ObjListDock* m_dock;
    QSignalBlocker m_block;
};

ObjListDock::ObjListDock(QWidget* parent)
    : CWidget(parent)
{
    setObjectName(QStringLiteral("ObjListDock"));
    resize(247, 441);
    setWindowTitle(QString());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget"));
    panel->setProperty("class", QStringLiteral("subpanel"));
    outer->addWidget(panel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    auto* block = new QWidget(panel);
    block->setObjectName(QStringLiteral("widget_objlist"));
    block->setProperty("widget_style", QStringLiteral("block"));
    panelLayout->addWidget(block);
    auto* blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);

    auto* titleBar = new QWidget(block);
    titleBar->setObjectName(QStringLiteral("widget_3"));
    titleBar->setProperty("widget_style", QStringLiteral("block_title"));
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(titleBar);
    m_title->setObjectName(QStringLiteral("label_6"));
    QFont titleFont = m_title->font();
    titleFont.setPointSize(8);
    m_title->setFont(titleFont);
    m_title->setIndent(1);
    m_title->setProperty("class", QStringLiteral("fontbold fontsmall transparent"));
    titleLayout->addWidget(m_title);
    blockLayout->addWidget(titleBar);

    m_header = new QWidget(block);
    m_header->setObjectName(QStringLiteral("widget_2"));
    m_header->setProperty("class", QStringLiteral("transparent"));
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerName = new QLabel(m_header);
    m_headerName->setObjectName(QStringLiteral("label"));
    m_headerType = new QLabel(m_header);
    m_headerType->setObjectName(QStringLiteral("label_2"));
    m_headerFlag = new QLabel(m_header);
    m_headerFlag->setObjectName(QStringLiteral("label_3"));
    headerLayout->addWidget(m_headerName, 2);
    headerLayout->addWidget(m_headerType, 1);
    headerLayout->addWidget(m_headerFlag, 1);
    blockLayout->addWidget(m_header);

    m_list = new CListWidget(block);
    m_list->setObjectName(QStringLiteral("list_objList"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setDropIndicatorShown(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every row has the same height: the view lays out ten thousand rows without measuring each.
    m_list->setUniformItemSizes(true);
    // Scrolling by item makes the view work its page out over every row at each resize
    // and each scroll-to; by pixel it is a matter of the content height.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setItemDelegate(new RowHeightDelegate(&m_rowHeight, m_list));
    blockLayout->addWidget(m_list, 1);

    auto* tree = new QTreeView(block);
    tree->setObjectName(QStringLiteral("tree_objList"));
    m_tree = tree;
    blockLayout->addWidget(m_tree);

    g_instance = this;
    ObjectListLink::setInstance(this);
    IObjListRowHandler::setInstance(this);
    m_selectingFromList = false;
    if (CApp* app = CApp::instance())
        connect(app, &CApp::signalLanguageChanage, this, &ObjListDock::onNotifyLanguage);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ObjListDock::on_list_objList_itemSelectionChanged);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &ObjListDock::realizeVisibleRows);
    m_list->viewport()->installEventFilter(this);
    m_header->hide();
    m_tree->hide();
    m_rowHeight = int(1.5 * ostrivane::Style_OneEmSize());
    loadTypeNames();
    loadTypeIcons();
    retranslate();
    initStyle();
    applyScaledSizes();
}

ObjListDock::~ObjListDock()
{
    if (g_instance == this)
        g_instance = nullptr;
    if (ObjectListLink::instance() == this)
        ObjectListLink::setInstance(nullptr);
    if (IObjListRowHandler::instance() == this)
        IObjListRowHandler::setInstance(nullptr);
}

ObjListDock* ObjListDock::instance()
{
    return g_instance;
}

void ObjListDock::setMenuHookForTests(MenuHook hook)
{
    menuHook() = std::move(hook);
}

QString ObjListDock::redLightText()
{
    return s_redLight;
}

QString ObjListDock::blueLightText()
{
    return s_blueLight;
}

int ObjListDock::itemCount() const
{
    return m_list->count();
}

QSharedPointer<InteractiveObject> ObjListDock::rowObject(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].object : nullptr;
}

ShapeItemWidget* ObjListDock::rowWidget(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].widget : nullptr;
}

int ObjListDock::widgetCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.widget != nullptr; }));
}

// ---- Wiring ------------------------------------------------------------------------------------

void ObjListDock::connectSignals()
{
    // The right press is taken before the list sees it: run after the menu, the list's own handling
    // would select whatever row lies under the pointer once the menu has removed or moved rows.
    m_menuOnRightPress = true;
    connect(m_list, &CListWidget::signal_leftMousePressed, this, &ObjListDock::on_list_objList_leftMousePressed,
            Qt::UniqueConnection);
    connect(m_list, &CListWidget::signal_leftMouseReleased, this, &ObjListDock::on_list_objList_leftMouseReleased,
            Qt::UniqueConnection);
    connect(m_list, &CListWidget::signal_deleteKey_pressed, this, &ObjListDock::on_list_objList_deleteKeyPressed,
            Qt::UniqueConnection);
    if (MainWindow* window = MainWindow::existingInstance())
        connect(window, &MainWindow::signal_currentDoc_changed, this, &ObjListDock::on_currentDoc_changed,
                Qt::UniqueConnection);
}

bool ObjListDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        realizeVisibleRows();
    if (m_menuOnRightPress && watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            on_list_objList_rightMousePressed(press->globalPos());
            return true;
        }
    }
    return CWidget::eventFilter(watched, event);
}

void ObjListDock::applyScaledSizes()
{
    if (auto* block = findChild<QWidget*>(QStringLiteral("widget_objlist")))
        ostrivane::Widget_SetScaledSpacing(block, -1, Qt::Vertical);
    if (auto* panel = findChild<QWidget*>(QStringLiteral("widget")))
        ostrivane::Widget_SetScaledMargins(panel, -1, ostrivane::SideLeft | ostrivane::SideRight);
}

void ObjListDock::applyDropShadow(QObject* model)
{
    const auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(model);
    if (!shadow)
        return;
    auto* effect = new QGraphicsDropShadowEffect(m_list);
    effect->setColor(shadow->color());
    effect->setOffset(shadow->offset());
    effect->setBlurRadius(shadow->blurRadius());
    m_list->setGraphicsEffect(effect);
}

void ObjListDock::on_currentDoc_changed(DocSceneHandle doc)
{
    m_currentScene = doc;
}

DocSceneHandle ObjListDock::boundScene() const
{
    DocSceneHandle scene = m_currentScene.toStrongRef();
    if (!scene || !scene->isDocument() || !scene->doc())
        return {};
    return scene;
}

// ---- Texts -------------------------------------------------------------------------------------

void ObjListDock::loadTypeNames()
{
    m_typeNames.clear();
    for (int i = 0; i < kTypeCount; ++i) {
        const char* source = i < kNamedTypes ? kTypes[i].name : "";
        m_typeNames << (*source ? QCoreApplication::translate("ObjListDock", source) : QString());
    }
    s_redLight = tr("red light");
    s_blueLight = tr("blue light");
}

void ObjListDock::loadTypeIcons()
{
    m_typeIcons.clear();
    for (int i = 0; i < kTypeCount; ++i)
        m_typeIcons << ostrivane::Theme_ImagePath(QLatin1String(i < kNamedTypes ? kTypes[i].icon : kTypes[0].icon));
}

void ObjListDock::retranslate()
{
    m_title->setText(tr("对象列表"));
    m_headerName->setText(tr("名称"));
    m_headerType->setText(tr("类型"));
    m_headerFlag->setText(tr("标志"));
}

void ObjListDock::onNotifyLanguage()
{
    loadTypeNames();
    updateItems(UpdateName | UpdateLight, 0);
    retranslate();
}

QString ObjListDock::typeName(int type) const
{
    // A type past the table (one only an outside library makes) is named by the program's own
    // table of kinds rather than left blank.
    return type >= 0 && type < kTypeCount ? m_typeNames.at(type) : Translate::shapeTypeName(quint8(type));
}

QString ObjListDock::typeIcon(int type) const
{
    return m_typeIcons.at(type >= 0 && type < kTypeCount ? type : 0);
}

QString ObjListDock::rowText(ShapeItemWidget* row, InteractiveObject* object) const
{
    const std::shared_ptr<ShapeEntity> entity = object->sdk_shape();
    const QString name = QString::fromStdString(entity->getName());
    if (auto* text = dynamic_cast<TextObject*>(object)) {
        const auto textEntity = std::dynamic_pointer_cast<TextEntity>(entity);
        if (textEntity && !textEntity->hasVariableContent()) {
            // The row shows the text in its own typeface.
            const FontPtr font = textEntity->getFont(0);
            const QString family = font ? QString::fromStdString(font->family()) : QString();
            if (!family.isEmpty())
                row->setNameFontFamily(family);
            return name.isEmpty() ? text->contentText() : name;
        }
    }
    row->setNameFontFamily(QString());
    if (auto* code = dynamic_cast<QrCodeObject*>(object); code && !hasVariableContent(*entity))
        return name.isEmpty() ? typeName(kShapeQRcode) + QStringLiteral(": ") + code->contentText() : name;
    if (auto* code = dynamic_cast<BarCodeObject*>(object); code && !hasVariableContent(*entity))
        return name.isEmpty() ? typeName(kShapeBarcode) + QStringLiteral(": ") + code->contentText() : name;
    if (dynamic_cast<GroupObject*>(object)) {
        if (!name.isEmpty())
            return name;
        const ShapeList members = entity->getSubShapeList();
        const size_t n = members.size();
        QString text = typeName(kShapeGroup) + QStringLiteral("(%1): ").arg(n);
        for (size_t i = 0; i < std::min<size_t>(n, 4); ++i) {
            text += members[i] ? typeName(members[i]->type()) : QString();
            if (i + 1 < n)
                text += QLatin1Char(',');
        }
        if (n > 4)
            text += QStringLiteral("...");
        return text;
    }
    if (const auto image = std::dynamic_pointer_cast<ImageEntity>(entity); image && !image->getFilePath().empty())
        return ostrivane::fileNameOfPath(QString::fromStdString(image->getFilePath()));
    return name.isEmpty() ? typeName(entity->type()) : name;
}

QString ObjListDock::lightText(InteractiveObject* object) const
{
    int light = 1;
    object->getUserDataInt("LightId", &light, 1);
    return light == 1 ? s_redLight : s_blueLight;
}

// ---- Rows --------------------------------------------------------------------------------------

void ObjListDock::makeWidget(int row)
{
    Row& r = m_rows[size_t(row)];
    if (r.widget)
        return;
    m_widgetLo = m_widgetLo < 0 ? row : std::min(m_widgetLo, row);
    m_widgetHi = std::max(m_widgetHi, row);
    r.widget = new ShapeItemWidget(r.object);
    r.widget->setFixedHeight(m_rowHeight);
    m_list->setItemWidget(m_list->item(row), r.widget);
    updateRow(r.widget);
}

void ObjListDock::dropWidget(int row)
{
    Row& r = m_rows[size_t(row)];
    if (!r.widget)
        return;
    // The view deletes the widget once control returns to the event loop; until then it shows
    // nothing and holds no object.
    r.widget->hide();
    r.widget->setObject(nullptr);
    m_list->removeItemWidget(m_list->item(row));
    r.widget = nullptr;
}

void ObjListDock::realizeVisibleRows()
{
    // Inside a pass the rows and the items may briefly differ; the pass realizes at its end.
    const int n = int(m_rows.size());
    if (n == 0 || m_passDepth > 0 || n != m_list->count())
        return;
    // After rows came or went the view's layout is pending, and indexAt measures the scroll
    // offset before it lays out: it answered nothing, and the rows at the top got the widgets
    // while those in view lost theirs. Asked for a row's place first, the view lays out (only
    // when it must).
    m_list->visualItemRect(m_list->item(0));
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    const int first = top.isValid() ? top.row() : 0;
    const int shown = m_list->viewport()->height() / std::max(1, m_rowHeight) + 1;
    const int lo = std::max(0, first - kRowMargin);
    const int hi = std::min(n - 1, first + shown + kRowMargin);
    // Widgets well away from the visible part go; a little slack keeps small scrolls from
    // making and dropping the same rows over and over. Only rows within the span of the widgets
    // are looked at: a long list is not walked for its few dozen widgets.
    int keptLo = -1, keptHi = -1;
    for (int i = std::max(0, m_widgetLo), end = std::min(n - 1, m_widgetHi); i <= end; ++i) {
        if (!m_rows[size_t(i)].widget)
            continue;
        if (i < lo - kRowMargin || i > hi + kRowMargin) {
            dropWidget(i);
            continue;
        }
        keptLo = keptLo < 0 ? i : keptLo;
        keptHi = i;
    }
    m_widgetLo = keptLo;
    m_widgetHi = keptHi;
    for (int i = lo; i <= hi; ++i)
        makeWidget(i);
}

void ObjListDock::updateRow(ShapeItemWidget* row)
{
    InteractiveObject* object = row->object().data();
    const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
    if (!entity)
        return;
    row->setName(rowText(row, object));
    row->setIconPath(typeIcon(entity->type()));
    row->setTypeText(lightText(object));
    row->setHiddenState(!object->isVisibleFlag());
    row->setLockState(object->isLocked());
    row->isSelected(entity->isSelected());
}

void ObjListDock::insertRows(int at, const ObjectList& objects)
{
    const int count = int(objects.size());
    if (count == 0)
        return;
    m_list->insertItems(at, QVector<QString>(count).toList());
    std::vector<Row> made(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        made[size_t(i)].object = objects[size_t(i)];
    m_rows.insert(m_rows.begin() + at, made.begin(), made.end());
    // The rows with widgets below the new ones move down with them.
    if (m_widgetLo >= 0 && at <= m_widgetHi) {
        if (at <= m_widgetLo)
            m_widgetLo += count;
        m_widgetHi += count;
    }
}

void ObjListDock::removeRows(int first, int count)
{
    if (count <= 0)
        return;
    for (int i = first; i < first + count; ++i)
        dropWidget(i);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    m_list->model()->removeRows(first, count);
    // The span of the widgets closes over the rows that went.
    if (m_widgetLo >= 0) {
        if (m_widgetLo >= first)
            m_widgetLo = m_widgetLo >= first + count ? m_widgetLo - count : first;
        if (m_widgetHi >= first)
            m_widgetHi = m_widgetHi >= first + count ? m_widgetHi - count : first - 1;
        if (m_widgetHi < m_widgetLo)
            m_widgetLo = m_widgetHi = -1;
    }
}

std::vector<char> ObjListDock::listSelection() const
{
    std::vector<char> selected(size_t(m_list->count()), 0);
    const QItemSelection selection = m_list->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection)
        for (int i = range.top(); i <= range.bottom() && i < int(selected.size()); ++i)
            selected[size_t(i)] = 1;
    return selected;
}

void ObjListDock::applyListSelection(const std::vector<char>& wanted)
{
    // Runs of selected rows as ranges, set in one call: row by row the selection model would keep
    // one range a row and every later test would walk them all.
    QItemSelection selection;
    QAbstractItemModel* model = m_list->model();
    const int n = int(wanted.size());
    for (int i = 0; i < n;) {
        if (!wanted[size_t(i)]) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < n && wanted[size_t(last + 1)])
            ++last;
        selection.select(model->index(i, 0), model->index(last, 0));
        i = last + 1;
    }
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ObjListDock::reconcile(const ObjectList& target, int* firstSelected)
{
    *firstSelected = -1;
    std::unordered_map<const InteractiveObject*, int> place;
    place.reserve(target.size());
    for (size_t i = 0; i < target.size(); ++i)
        place.emplace(target[i].data(), int(i));

    // Rows of objects the scene no longer shows, and all but one row of an object, go; runs of
    // them in one call each.
    {
        std::unordered_set<const InteractiveObject*> kept;
        kept.reserve(m_rows.size());
        const auto keep = [&](int i) {
            const InteractiveObject* object = m_rows[size_t(i)].object.data();
            return place.count(object) && !kept.count(object);
        };
        for (int i = int(m_rows.size()) - 1; i >= 0;) {
            if (keep(i)) {
                kept.insert(m_rows[size_t(i)].object.data());
                --i;
                continue;
            }
            int first = i;
            while (first - 1 >= 0 && !keep(first - 1))
                --first;
            removeRows(first, i - first + 1);
            i = first - 1;
        }
    }
    bool ordered = true;
    int last = -1;
    for (const Row& row : m_rows) {
        const int at = place.at(row.object.data());
        if (at <= last) {
            ordered = false;
            break;
        }
        last = at;
    }

    if (ordered) {
        // Positional merge: each run of objects without a row is inserted at its place in one call.
        size_t cursor = 0;
        ObjectList batch;
        const auto flush = [&] {
            insertRows(int(cursor), batch);
            cursor += batch.size();
            batch.clear();
        };
        for (const QSharedPointer<InteractiveObject>& object : target) {
            if (cursor < m_rows.size() && m_rows[cursor].object.data() == object.data()) {
                flush();
                ++cursor;
            } else {
                batch.push_back(object);
            }
        }
        flush();
    } else {
        // The order changed (an undone move, say): the rows are laid out in the scene's order
        // again; the items and widgets stay and are bound to their new objects.
        const int have = int(m_rows.size());
        insertRows(have, ObjectList(target.begin() + have, target.end()));
        for (size_t i = 0; i < target.size(); ++i) {
            Row& row = m_rows[i];
            if (row.object.data() == target[i].data())
                continue;
            row.object = target[i];
            if (row.widget) {
                row.widget->setObject(target[i]);
                updateRow(row.widget);
            }
        }
    }

    // The rows' selection follows the objects', in one call.
    std::vector<char> wanted(m_rows.size(), 0);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const bool selected = entitySelected(m_rows[i].object.data());
        wanted[i] = selected;
        if (m_rows[i].widget)
            m_rows[i].widget->isSelected(selected);
        if (selected && *firstSelected < 0)
            *firstSelected = int(i);
    }
    if (wanted != listSelection())
        applyListSelection(wanted);
}

// ---- Following the document ----------------------------------------------------------------------

void ObjListDock::rebuild()
{
    {
        Pass pass(this);
        removeRows(0, int(m_rows.size()));
        m_list->clear();
    }
    syncItems(1);
}

void ObjListDock::syncItems(int scrollToSelection)
{
    const DocSceneHandle scene = boundScene();
    if (!scene)
        return;
    Pass pass(this);
    int firstSelected = -1;
    reconcile(rowObjects(*scene), &firstSelected);
    if (scrollToSelection && firstSelected >= 0)
        m_list->scrollToItem(m_list->item(firstSelected), QAbstractItemView::PositionAtCenter);
}

void ObjListDock::refresh()
{
    if (!boundScene())
        return;
    Pass pass(this);
    removeDeletedItems();
    syncItems(0);
}

int ObjListDock::rowOf(const InteractiveObject* object, bool after) const
{
    if (!object)
        return -1;
    const qreal z = object->zValue();
    const auto below = [](const Row& row, qreal value) { return row.object->zValue() < value; };
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), z, below);
    if (after)
        return it != m_rows.end() && it->object.data() == object ? -1 : int(it - m_rows.begin());
    return it != m_rows.end() && it->object.data() == object ? int(it - m_rows.begin()) : -1;
}

void ObjListDock::followChanges(const Changes& changes)
{
    const DocSceneHandle scene = boundScene();
    if (!scene)
        return;
    if (changes.whole)
        return refresh();
    Pass pass(this);
    // A row that went is found by its object's stacking value, which a removal leaves as it was.
    for (const QSharedPointer<InteractiveObject>& object : changes.left) {
        const int row = rowOf(object.data());
        if (row >= 0)
            removeRows(row, 1);
    }
    QItemSelectionModel* selection = m_list->selectionModel();
    const auto showSelection = [&](int row) {
        const bool selected = entitySelected(m_rows[size_t(row)].object.data());
        if (m_rows[size_t(row)].widget)
            m_rows[size_t(row)].widget->isSelected(selected);
        const QModelIndex index = m_list->model()->index(row, 0);
        if (selection->isSelected(index) != selected)
            selection->select(index, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    };
    // Objects that came next to each other in the scene get their rows in one insert.
    const auto stacksBelow
        = [&](int i) { return m_rows[size_t(i)].object->zValue() < m_rows[size_t(i + 1)].object->zValue(); };
    ObjectList run;
    int runAt = -1;
    const auto flush = [&] {
        if (run.empty())
            return true;
        insertRows(runAt, run);
        const int last = runAt + int(run.size()) - 1;
        run.clear();
        // The stacking values rise along the rows, or the rows are not in the scene's order.
        for (int i = std::max(0, runAt - 1); i <= last && i + 1 < int(m_rows.size()); ++i)
            if (!stacksBelow(i))
                return false;
        for (int i = runAt; i <= last; ++i)
            showSelection(i);
        return true;
    };
    for (const QSharedPointer<InteractiveObject>& object : changes.came) {
        if (!object || !object->sdk_shape() || object->scene() != scene.data())
            continue;
        const int row = rowOf(object.data(), true);
        if (row < 0) // listed already
            continue;
        if (!run.empty() && row != runAt && !flush())
            return refresh();
        if (run.empty())
            runAt = row;
        run.push_back(object);
    }
    if (!flush())
        return refresh();
    for (const QSharedPointer<InteractiveObject>& object : changes.turned) {
        const int row = rowOf(object.data());
        if (row >= 0)
            showSelection(row);
    }
    // Rows that still do not match the scene's list in number: read as a whole.
    if (m_rows.size() != size_t(m_list->count()) || m_rows.size() != scene->objectCount())
        return refresh();
}

void ObjListDock::removeDeletedItems()
{
    const DocSceneHandle scene = boundScene();
    if (!scene)
        return;
    Pass pass(this);
    // A row stays while the scene still shows its object for the object's entity: one lookup in
    // the scene's map a row, no copy of the scene's list.
    const auto gone = [&](int i) {
        const QSharedPointer<InteractiveObject>& object = m_rows[size_t(i)].object;
        const ShapePtr entity = object ? object->sdk_shape() : nullptr;
        return !entity || scene->objectOf(entity.get()) != object;
    };
    for (int i = int(m_rows.size()) - 1; i >= 0;) {
        if (!gone(i)) {
            --i;
            continue;
        }
        int first = i;
        while (first - 1 >= 0 && gone(first - 1))
            --first;
        removeRows(first, i - first + 1);
        i = first - 1;
    }
}

void ObjListDock::updateItems(int what, int selectedOnly)
{
    if (!boundScene())
        return;
    Pass pass(this);
    std::vector<char> wanted;
    if (what == UpdateAll)
        wanted = listSelection();
    // Rows without a widget show nothing yet; they read everything when they get one.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        InteractiveObject* object = m_rows[i].object.data();
        const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
        if (!entity || (selectedOnly && !entity->isSelected()))
            continue;
        if (what == UpdateAll)
            wanted[i] = entity->isSelected();
        ShapeItemWidget* row = m_rows[i].widget;
        if (!row)
            continue;
        if (what == UpdateAll) {
            updateRow(row);
            continue;
        }
        if (what & UpdateName)
            row->setName(rowText(row, object));
        if (what & UpdateHidden)
            row->setHiddenState(!object->isVisibleFlag());
        if (what & UpdateLock)
            row->setLockState(object->isLocked());
        if (what & UpdateLight)
            row->setTypeText(lightText(object));
    }
    if (what == UpdateAll && wanted != listSelection())
        applyListSelection(wanted);
}

void ObjListDock::onObjectChanged(InteractiveObject*, QObject*)
{
    updateItems(UpdateName, 1);
}

void ObjListDock::slot_updateParam()
{
    updateItems(UpdateLight, 1);
}

void ObjListDock::reorderItems(int code)
{
    const DocSceneHandle scene = boundScene();
    if (!scene)
        return;
    Pass pass(this);
    int firstSelected = -1;
    reconcile(rowObjects(*scene), &firstSelected);
    // The moved (selected) rows: up one and to the top show the lowest of them or the first row,
    // down one the highest, to the bottom the first of the block at the end.
    int lastSelected = -1, selectedCount = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (entitySelected(m_rows[i].object.data())) {
            lastSelected = int(i);
            ++selectedCount;
        }
    }
    int target = 0;
    if (code == 12 && lastSelected >= 0)
        target = lastSelected;
    else if (code == 13 && firstSelected >= 0)
        target = firstSelected;
    else if (code == 15)
        target = int(m_rows.size()) - selectedCount;
    if (QListWidgetItem* item = m_list->item(target))
        m_list->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

std::vector<char> ObjListDock::rowsSelectedIn(const DocScene& scene) const
{
    // The rows are in the scene's order and so is its kept selection: walked together, the
    // selected rows are found by comparing pointers, no object or entity read (a select-all of
    // a large document asks every row).
    const ObjectList& selected = scene.keptSelection();
    std::vector<char> wanted(m_rows.size(), 0);
    size_t next = 0;
    for (size_t i = 0; i < m_rows.size() && next < selected.size(); ++i) {
        if (m_rows[i].object.data() == selected[next].data()) {
            wanted[i] = 1;
            ++next;
        }
    }
    if (next == selected.size())
        return wanted;
    // A selected object the walk did not meet: the rows are not in the scene's order yet, and
    // each row's object is asked.
    const size_t n = std::min(m_rows.size(), scene.objectCount());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const InteractiveObject* object = m_rows[i].object.data();
        wanted[i] = i < n && object && entitySelected(object);
    }
    return wanted;
}

void ObjListDock::syncSelection()
{
    const DocSceneHandle scene = boundScene();
    if (!scene)
        return;
    const std::vector<char> wanted = rowsSelectedIn(*scene);
    const std::vector<char> shown = listSelection();
    if (wanted == shown)
        return;
    // One selection-model call and the few rows with widgets: the list repaints the rows that
    // turned on its own, without its updates turned off and on around them.
    const QSignalBlocker block(m_list);
    int firstNew = -1;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] == shown[i])
            continue;
        if (m_rows[i].widget)
            m_rows[i].widget->isSelected(wanted[i]);
        if (wanted[i] && firstNew < 0)
            firstNew = int(i);
    }
    applyListSelection(wanted);
    if (firstNew >= 0 && !m_selectingFromList)
        m_list->scrollToItem(m_list->item(firstNew), QAbstractItemView::PositionAtCenter);
}

// ---- The user's actions --------------------------------------------------------------------------

void ObjListDock::on_list_objList_itemSelectionChanged()
{
    const DocSceneHandle scene = boundScene();
    if (!scene)
        return;
    m_selectingFromList = true;
    const std::vector<char> selected = listSelection();
    ObjectList chosen;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (selected[i])
            chosen.push_back(m_rows[i].object);
        if (m_rows[i].widget)
            m_rows[i].widget->isSelected(selected[i]);
    }
    {
        const QSignalBlocker block(m_list);
        scene->setSelection(chosen, true);
        if (QGraphicsView* view = scene->view())
            view->setFocus(Qt::OtherFocusReason);
    }
    m_selectingFromList = false;
}

void ObjListDock::on_list_objList_leftMousePressed(QPoint)
{
    // The context menu's own press selects a row; it is not the user's, and no release follows it.
    if (m_synthesizedPress)
        return;
    if (MarkSet* panel = MarkSet::instance())
        panel->selectionUpdateGuard(false, true);
}

void ObjListDock::on_list_objList_leftMouseReleased(QPoint)
{
    if (MarkSet* panel = MarkSet::instance())
        panel->selectionUpdateGuard(true, true);
}

void ObjListDock::on_list_objList_deleteKeyPressed()
{
    if (const DocSceneHandle scene = boundScene())
        scene->removeSelectedObjects();
}

void ObjListDock::on_list_objList_rightMousePressed(QPoint globalPos)
{
    const DocSceneHandle scene = boundScene();
    if (!scene)
        return;
    // A right click on an unselected row selects it as a left click would; on a selected row the
    // selection stays.
    {
        const QPoint local = m_list->viewport()->mapFromGlobal(globalPos);
        QMouseEvent press(QEvent::MouseButtonPress, local, globalPos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        m_synthesizedPress = true;
        QApplication::sendEvent(m_list->viewport(), &press);
        m_synthesizedPress = false;
    }
    const ObjectList selected = scene->selectedObjects(true);
    if (selected.empty())
        return;
    bool anyLocked = false, anyUnlocked = false;
    for (const QSharedPointer<InteractiveObject>& object : selected)
        (object->isLocked() ? anyLocked : anyUnlocked) = true;

    CMenu menu(this);
    menu.initStyle();
    const auto add = [&menu](const QString& text, int code) {
        QAction* action = menu.addAction(text);
        action->setProperty(kMenuProperty, code);
    };
    if (anyUnlocked)
        add(tr("Lock"), MenuLock);
    if (anyLocked)
        add(tr("Unlock"), MenuUnlock);
    add(tr("Remove"), MenuRemove);
    add(tr("Move up"), MenuUp);
    add(tr("Move top"), MenuTop);
    add(tr("Move down"), MenuDown);
    add(tr("Move bottom"), MenuBottom);
    if (selected.size() == 1)
        add(tr("Rename"), MenuRename);

    QAction* chosen = menuHook() ? menuHook()(menu) : menu.exec(globalPos);
    if (!chosen)
        return;
    // The scene may have gone while the menu was open (its tab closed).
    const DocSceneHandle still = boundScene();
    if (still != scene)
        return;
    switch (chosen->property(kMenuProperty).toInt()) {
    case MenuLock:
        scene->lockObjects(scene->selectedObjects(true));
        break;
    case MenuUnlock:
        scene->unlockObjects(scene->selectedObjects(true));
        break;
    case MenuRemove:
        scene->removeSelectedObjects();
        break;
    case MenuUp:
        scene->moveSelectionEarlier();
        break;
    case MenuTop:
        scene->moveSelectionToStart();
        break;
    case MenuDown:
        scene->moveSelectionLater();
        break;
    case MenuBottom:
        scene->moveSelectionToEnd();
        break;
    case MenuRename: {
        CInputDialog::InputSet set;
        set.title = chosen->text();
        set.text = scene->selectedObjectName();
        QString name;
        if (CInputDialog::getInput(set, &name, this) == 2) {
            scene->renameSelectedObject(name);
            updateItems(UpdateName, 1);
        }
        break;
    }
    default:
        break;
    }
}

void ObjListDock::onRowVisibleClicked(ShapeItemWidget* row, bool hidden)
{
    const DocSceneHandle scene = boundScene();
    if (!scene || !row || !row->object())
        return;
    m_selectingFromList = true;
    if (!entitySelected(row->object().data()))
        scene->setSelection(ObjectList {row->object()}, true);
    // A pressed eye means hidden.
    scene->setSelectedVisible(!hidden);
    m_selectingFromList = false;
}

void ObjListDock::onRowLockClicked(ShapeItemWidget* row, bool locked)
{
    const DocSceneHandle scene = boundScene();
    if (!scene || !row || !row->object())
        return;
    m_selectingFromList = true;
    if (!entitySelected(row->object().data()))
        scene->setSelection(ObjectList {row->object()}, true);
    const ObjectList selected = scene->selectedObjects(true);
    if (locked)
        scene->lockObjects(selected);
    else
        scene->unlockObjects(selected);
    m_selectingFromList = false;
}
