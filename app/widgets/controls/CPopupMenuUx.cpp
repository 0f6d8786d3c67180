/*
 * Builds, places, paints and closes popup menus drawn as a balloon with a pointer. Rows are plain
 * widgets that carry their id, type and data as dynamic properties, and operations by id find them
 * by object name. popup() makes a menu the root in s_activeMenu; submenus hang below it through
 * m_openChild, so the chain can be walked from root to deepest menu. Each shown menu filters the
 * whole application's events: moves and a timer drive the highlight, presses pick rows or close
 * the chain. Closing goes through hideChain, and submenus, which have no Qt parent, are deleted by
 * destroySubMenus.
 */
#include "CPopupMenuUx.h"

#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <utility>

namespace {

const char kPropId[] = "__PMENU_ID";
const char kPropType[] = "__PMENU_TYPE";
// Meaning depends on the type: 0 or 1 for check and radio rows, a pointer for submenu and widget
// rows, 0 for the others.
const char kPropData[] = "__PMENU_DATA";
const char kPropGroup[] = "__PMENU_GROUPID";

const char kImageSubMenu[] = "popupitem_arrow_right.png";
const char kImageCheck[] = "popupitem_arrow_check.png";
const char kImageRadio[] = "popupitem_arrow_radio.png";
const char kImageOff[] = "popupitem_arrow_none.png";

// The balloon's colours come from the theme, read once per process by the first menu.
struct MenuColours {
    bool loaded = false;
    QColor background;
    QColor border;
    QColor hover;
};

MenuColours& colours()
{
    static MenuColours c;
    if (!c.loaded) {
        c.background = ostrivane::Style_ParseColor(
            ostrivane::Theme_GetVar(QStringLiteral("$MenuBgColor"), QStringLiteral("#ffffff")));
        c.border = ostrivane::Style_ParseColor(
            ostrivane::Theme_GetVar(QStringLiteral("$MenuBorderColor"), QStringLiteral("#e0e0e0")));
        c.hover = ostrivane::Style_ParseColor(
            ostrivane::Theme_GetVar(QStringLiteral("$MenuItemBgHoverColor"), QStringLiteral("#f1f1f1")));
        c.loaded = true;
    }
    return c;
}

// One chain is open at a time for the whole program.
QPointer<CPopupMenuUx> s_activeMenu;
// Static rather than per menu, so the result can still be read after the menu that produced it has
// been deleted.
int s_lastResult = CPopupMenuUx::ResultNone;

double emSize()
{
    return double(ostrivane::Style_OneEmSize());
}

// Drops the fraction toward zero: with an em of 16, a margin of 0.4 em is 6.4 and becomes 6.
int truncated(double v)
{
    return int(v);
}

QString rowName(unsigned id)
{
    return QString::asprintf("menu_%u", id);
}

// Id 7 with suffix "text" gives "menu_7_text"; newRow names the parts this way and rowPart looks
// them up the same way.
QString partName(unsigned id, const char* suffix)
{
    return QString::asprintf("menu_%u_%s", id, suffix);
}

unsigned rowId(const QWidget* row)
{
    return row->property(kPropId).toUInt();
}

// Gives -1 for a null row or a widget that carries no type, so callers can compare the result
// without checking first.
int rowType(const QWidget* row)
{
    const QVariant v = row ? row->property(kPropType) : QVariant();
    return v.isValid() ? int(v.toUInt()) : -1;
}

quint64 rowData(const QWidget* row)
{
    return row->property(kPropData).toULongLong();
}

// Reverses pointerData with no type check. Test rowType first and ask for the pointer type that
// was stored, since check and radio rows keep 0 or 1 in the same property.
template <class T> T* rowPointer(const QWidget* row)
{
    return reinterpret_cast<T*>(quintptr(rowData(row)));
}

template <class T> quint64 pointerData(T* p)
{
    return quint64(quintptr(p));
}

QRect globalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

// Only the option bits above the low byte are kept; the low byte is the placement, which showAt
// fills in at each showing. The dialog gets no Qt parent, so deleting the owner does not delete
// the menu.
CPopupMenuUx::CPopupMenuUx(QWidget* owner, int options)
    : QDialog(nullptr)
    , m_flags(options & ~0xFF)
    , m_owner(owner)
{
    // Unmanaged, as menus are: a window manager that frames the window first at the screen's
    // corner and only then moves it to its place leaves Qt believing it is at that corner (the
    // frame's move sends the menu no event), so rows and submenus were found 100 px off.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::BypassWindowManagerHint);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // Where the platform allows it the menu never takes activation from the window it belongs to,
    // as a menu should not (the menu tool buttons hover only while the main window is active).
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Child widgets must not paint a background of their own, or they would cover the balloon
    // drawn in paintEvent.
    setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));

    colours();
    // Queued connections and signal spies carry the row id by this name.
    static const int idType = qRegisterMetaType<uint32_t>("uint32_t");
    Q_UNUSED(idType)

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(Qt::gray);
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(6);
    setGraphicsEffect(shadow);

    // The hover timer runs only while the menu is shown (see showEvent and hideEvent).
    m_hoverTimer.setInterval(100);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CPopupMenuUx::OnTimer);
}

CPopupMenuUx::~CPopupMenuUx()
{
    m_hoverTimer.stop();
    // qApp is null when a menu outlives the application object.
    if (qApp)
        qApp->removeEventFilter(this);
    // The guarded pointer still names this menu while the destructor body runs, so it is cleared
    // by hand before the submenus are torn down.
    if (s_activeMenu == this)
        s_activeMenu = nullptr;
    if (m_parentMenu && m_parentMenu->m_openChild == this)
        m_parentMenu->m_openChild = nullptr;
    // A submenu deleted by its owner must not be opened again from its row.
    if (m_parentRow)
        m_parentRow->setProperty(kPropData, quint64(0));
    // Submenus are not Qt children of this menu, so QObject's own cleanup would not delete them.
    destroySubMenus();
}

// ---- Content ---------------------------------------------------------------------------------

QWidget* CPopupMenuUx::newRow(unsigned id, PopupItemType type, quint64 data, const QString& text,
                              const QString& iconPath)
{
    const double E = emSize();
    auto* row = new QWidget(this);
    // A row built here with id 0 stays nameless, so findRow and the operations by id cannot reach
    // it.
    if (id != 0)
        row->setObjectName(rowName(id));
    row->setProperty(kPropId, id);
    row->setProperty(kPropType, unsigned(type));
    row->setProperty(kPropData, data);
    row->setProperty("class", QStringLiteral("popupmenuitem"));

    auto* layout = new QHBoxLayout(row);
    const int margin = truncated(0.4 * E);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(truncated(0.8 * E));

    auto* icon = new QLabel(row);
    icon->setScaledContents(false);
    // The width is fixed even without an icon, so the texts of all rows built here start in one
    // column. With an em of 16 the column is 16 px wide, or 1 px with NarrowIcon.
    icon->setFixedWidth((m_flags & NarrowIcon) ? truncated(0.1 * E) : int(E));
    icon->setAlignment(Qt::AlignCenter);
    if (!iconPath.isEmpty()) {
        const int side = truncated(0.9 * E);
        icon->setPixmap(ostrivane::Pixmap_Cached(iconPath, side, side, Qt::KeepAspectRatio));
    }

    auto* label = new QLabel(text, row);

    if (id != 0) {
        layout->setObjectName(partName(id, "layout"));
        icon->setObjectName(partName(id, "icon"));
        label->setObjectName(partName(id, "text"));
    }
    layout->addWidget(icon);
    layout->addWidget(label);

    // These types alone get an indicator label; setItemChecked refuses a row where rowPart finds
    // none.
    if (type == SubMenu || type == Check || type == Radio) {
        auto* indicator = new QLabel(row);
        if (id != 0)
            indicator->setObjectName(partName(id, "indicator"));
        indicator->setScaledContents(false);
        indicator->setFixedWidth(int(E));
        indicator->setAlignment(Qt::AlignCenter);
        layout->addWidget(indicator);
        // Held apart from the row's properties so that a row reached only through the layout
        // (id 0) still shows its state.
        row->setProperty("__pmenu_indicator", QVariant::fromValue<QObject*>(indicator));
        // For a submenu row the on value has no effect, as setIndicator picks the arrow by type.
        setIndicator(row, type, data != 0);
    }
    // The text takes the spare width, which keeps the indicators lined up at the right edge.
    layout->setStretchFactor(label, 1);
    return row;
}

// Every row but a separator enters the layout here, with the unhighlighted style sheet already
// set.
void CPopupMenuUx::appendRow(QWidget* row)
{
    setRowHighlight(row, false);
    m_layout->addWidget(row);
}

// A submenu is linked both ways: the row stores its address, and the submenu remembers its parent
// menu and row. destroySubMenus later deletes a submenu that is still linked, so create it with
// new.
void CPopupMenuUx::addItem(unsigned id, const QString& text, const QString& iconPath, CPopupMenuUx* subMenu)
{
    QWidget* row = newRow(id, subMenu ? SubMenu : Normal, subMenu ? pointerData(subMenu) : 0, text, iconPath);
    if (subMenu) {
        subMenu->m_parentMenu = this;
        subMenu->m_parentRow = row;
    }
    appendRow(row);
}

void CPopupMenuUx::addCheckItem(unsigned id, const QString& text, bool on)
{
    appendRow(newRow(id, Check, on ? 1 : 0, text, QString()));
}

// Groups are compared within one menu only. Adding a row as on does not turn the others of its
// group off, so pass on for at most one row per group.
void CPopupMenuUx::addRadioItem(unsigned id, const QString& text, unsigned groupId, bool on)
{
    QWidget* row = newRow(id, Radio, on ? 1 : 0, text, QString());
    row->setProperty(kPropGroup, groupId);
    appendRow(row);
}

void CPopupMenuUx::addIconItem(unsigned id, const QString& iconPath)
{
    appendRow(newRow(id, Normal, 0, QString(), iconPath));
}

void CPopupMenuUx::addWidgetItem(unsigned id, QWidget* widget)
{
    // A null widget adds no row.
    if (!widget)
        return;
    // Reparenting hands the widget to this menu, which deletes it along with its other children.
    // It bypasses newRow, so the same properties are set here by hand.
    widget->setParent(this);
    widget->setObjectName(rowName(id));
    widget->setProperty(kPropId, id);
    widget->setProperty(kPropType, unsigned(Widget));
    widget->setProperty(kPropData, pointerData(widget));
    widget->setProperty("class", QStringLiteral("popupmenuitem"));
    if (QLayout* layout = widget->layout()) {
        const int m = truncated(0.1 * emSize());
        layout->setContentsMargins(m, m, m, m);
    }
    appendRow(widget);
}

void CPopupMenuUx::addSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setProperty("class", QStringLiteral("hline"));
    line->setProperty(kPropId, 0u);
    line->setProperty(kPropType, unsigned(Separator));
    line->setProperty(kPropData, quint64(0));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral(
        "QFrame {background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 #f9f9f9, stop: 0.15 #eeeeee, "
        "stop: 0.85 #eeeeee, stop: 1 #f9f9f9);}"));
    // Added directly and not through appendRow, whose highlight call would replace the style sheet
    // just set.
    m_layout->addWidget(line);
}

// Returns null when no child has the name. It does not run a waiting content builder, so callers
// call ensureContent first.
QWidget* CPopupMenuUx::findRow(unsigned id) const
{
    return findChild<QWidget*>(rowName(id));
}

// Lists the layout's widgets from top to bottom, separators and hidden rows included; rows taken
// out by removeItem no longer appear.
QList<QWidget*> CPopupMenuUx::rows() const
{
    QList<QWidget*> list;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget* w = m_layout->itemAt(i)->widget())
            list.append(w);
    }
    return list;
}

// Works only for rows with a nonzero id, since newRow leaves the parts of id 0 unnamed; otherwise
// the result is null.
QLabel* CPopupMenuUx::rowPart(QWidget* row, const char* suffix) const
{
    return row->findChild<QLabel*>(partName(rowId(row), suffix));
}

void CPopupMenuUx::setIndicator(QWidget* row, int type, bool on)
{
    auto* indicator = qobject_cast<QLabel*>(row->property("__pmenu_indicator").value<QObject*>());
    if (!indicator)
        return;
    // An off row still gets a picture, the "none" image; on matters only for check and radio rows.
    const char* image = kImageOff;
    if (type == SubMenu)
        image = kImageSubMenu;
    else if (on)
        image = type == Check ? kImageCheck : kImageRadio;
    const int side = truncated(0.8 * emSize());
    indicator->setPixmap(
        ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(QLatin1String(image)), side, side, Qt::KeepAspectRatio));
}

// Stores the function without running it; the first showing or the first operation by id runs it.
// A second call before that replaces the waiting builder.
void CPopupMenuUx::setContentBuilder(std::function<void(CPopupMenuUx&)> build)
{
    m_builder = std::move(build);
}

// The add methods do not come through here, so rows added before the builder runs stand above the
// ones it adds.
void CPopupMenuUx::ensureContent()
{
    if (!m_builder)
        return;
    // Taken first: the builder's own calls on this menu find nothing waiting.
    const std::function<void(CPopupMenuUx&)> build = std::exchange(m_builder, nullptr);
    build(*this);
}

// Returns true only when the state really changed; eventFilter relies on this to decide whether to
// close the menu and signal. It emits nothing itself, so changes made by code are silent.
bool CPopupMenuUx::setItemChecked(unsigned id, bool on)
{
    ensureContent();
    QWidget* row = findRow(id);
    if (!row || !rowPart(row, "indicator"))
        return false;
    const int type = rowType(row);
    if (type != Check && type != Radio)
        return false;
    const bool current = rowData(row) != 0;
    if (current == on)
        return false;
    if (type == Radio && current)
        return false; // a radio row is turned off only by turning another row of its group on
    row->setProperty(kPropData, quint64(on ? 1 : 0));
    setIndicator(row, type, on);
    // Turning row 2 on while row 1 of the same group is on sets row 2 to 1, then row 1 to 0. The
    // others are written directly, because a call to setItemChecked would refuse to turn a radio
    // row off.
    if (type == Radio && on) {
        const unsigned group = row->property(kPropGroup).toUInt();
        for (QWidget* other : rows()) {
            if (other != row && rowType(other) == Radio && other->property(kPropGroup).toUInt() == group) {
                other->setProperty(kPropData, quint64(0));
                setIndicator(other, Radio, false);
            }
        }
    }
    return true;
}

// Returns true whenever the row exists, even if its state was already the one asked for.
bool CPopupMenuUx::setItemEnabled(unsigned id, bool on)
{
    ensureContent();
    QWidget* row = findRow(id);
    if (!row)
        return false;
    row->setEnabled(on);
    // A label disabled explicitly does not follow its parent when that is enabled again, so the
    // parts are switched along with the row in both directions.
    for (const char* part : {"indicator", "icon", "text"}) {
        if (QLabel* label = rowPart(row, part))
            label->setEnabled(on);
    }
    // updateHover returns early while the pointer stays on the same row, so without this a
    // disabled row would keep its highlight and its tick count.
    if (!on && row == m_hoveredRow) {
        setRowHighlight(row, false);
        m_hoveredRow = nullptr;
    }
    return true;
}

bool CPopupMenuUx::setItemVisible(unsigned id, bool on)
{
    ensureContent();
    QWidget* row = findRow(id);
    // isHidden tells the row's own state even while the menu is closed, when isVisible would be
    // false for every row. A row already in the wanted state gives false.
    if (!row || row->isHidden() != on)
        return false;
    // The menu's fixed size is worked out in showAt, so it takes the change into account at the
    // next showing.
    row->setVisible(on);
    return true;
}

bool CPopupMenuUx::removeItem(unsigned id)
{
    ensureContent();
    QWidget* row = findRow(id);
    if (!row)
        return false;
    // Taken before the removal; afterwards the same index names the row that followed, if there
    // was one.
    const int index = m_layout->indexOf(row);

    // A row taken out stays a hidden, nameless child, so that a submenu it holds is still torn
    // down with this menu; no id operation reaches it again.
    const auto retire = [this](QWidget* w) {
        m_layout->removeWidget(w);
        // A retired row must not stay hovered, or the timer could still open its submenu.
        if (w == m_hoveredRow)
            m_hoveredRow = nullptr;
        if (rowType(w) == SubMenu && m_openChild && rowPointer<CPopupMenuUx>(w) == m_openChild)
            hideChain(m_openChild);
        w->hide();
        w->setObjectName(QString());
    };
    retire(row);

    // A separator left first, last or doubled goes as well.
    if (index >= 0 && index < m_layout->count()) {
        QWidget* next = m_layout->itemAt(index)->widget();
        if (next && rowType(next) == Separator) {
            const int last = m_layout->count() - 1;
            const bool followedBySeparator
                = index < last && rowType(m_layout->itemAt(index + 1)->widget()) == Separator;
            if (index == 0 || index == last || followedBySeparator)
                retire(next);
        }
    }
    return true;
}

// ---- Highlight and hover ---------------------------------------------------------------------

void CPopupMenuUx::setRowHighlight(QWidget* row, bool on)
{
    if (!row)
        return;
    // A disabled row stays transparent even when on is true. The class selector matches the row
    // itself, so its labels do not get the background.
    const QString background = (on && row->isEnabled()) ? colours().hover.name() : QStringLiteral("transparent");
    row->setStyleSheet(QStringLiteral(".popupmenuitem {background: %1;border-radius: %2px;}")
                           .arg(background)
                           .arg(truncated(0.25 * emSize())));
    row->repaint();
}

void CPopupMenuUx::clearHighlights()
{
    for (QWidget* row : rows()) {
        // Separators are skipped because the highlight would overwrite their own style sheet.
        if (rowType(row) != Separator)
            setRowHighlight(row, false);
    }
    // No row is highlighted any more, so none counts as hovered: the next hover starts afresh.
    m_hoveredRow = nullptr;
    m_hoverTicks = 0;
    // Handling pending events here can delete menus, this one included, so callers must check
    // their pointers afterwards, as hideChain does.
    QCoreApplication::processEvents();
}

// Finds the row to highlight: the one under the pointer, or, with the pointer outside this menu,
// the row whose submenu is open. A change of row restarts the tick count that opens submenus.
void CPopupMenuUx::updateHover(const QPoint& globalPos)
{
    QWidget* candidate = nullptr;
    const QRect menuRect = globalRect(this);
    if (menuRect.contains(globalPos)) {
        for (QWidget* row : rows()) {
            // A hidden row keeps its old geometry, so it could otherwise catch the pointer in
            // place of a visible row.
            if (rowType(row) == Separator || row->isHidden())
                continue;
            const QPoint topLeft = row->mapToGlobal(QPoint(0, 0));
            // The band reaches from the row's left edge to the menu's right edge. QRect::right()
            // is the last pixel inside, hence the + 1: a menu at x 100 and 200 wide ends at 299,
            // and a row starting at 110 gets a band of 190.
            const QRect band(topLeft.x(), topLeft.y(), menuRect.right() - topLeft.x() + 1, row->height());
            if (band.contains(globalPos)) {
                candidate = row;
                break;
            }
        }
    } else if (m_openChild) {
        candidate = m_openChild->m_parentRow; // the row whose submenu is shown stays highlighted
    }

    // The tick count runs on while the row stays the same.
    if (candidate == m_hoveredRow)
        return;
    setRowHighlight(m_hoveredRow, false);
    if (candidate && candidate->isEnabled() && rowType(candidate) != Separator)
        setRowHighlight(candidate, true);
    else
        candidate = nullptr;
    // For a disabled row the candidate is null by now, so neither the timer nor a press acts on
    // it.
    m_hoveredRow = candidate;
    m_hoverTicks = 0;
}

void CPopupMenuUx::OnTimer()
{
    if (!isVisible())
        return;
    // Polled as well, because the event filter sees no mouse moves outside the application's
    // windows.
    updateHover(QCursor::pos());
    if (!m_hoveredRow)
        return;
    ++m_hoverTicks;
    // Counts 100 ms ticks, so a submenu opens 200 to 300 ms after its row becomes hovered. Testing
    // for exactly 3 opens it once per hover, not again at each later tick.
    if (m_hoverTicks == 3 && rowType(m_hoveredRow) == SubMenu)
        openSubMenuOf(m_hoveredRow);
}

// ---- Showing ---------------------------------------------------------------------------------

void CPopupMenuUx::fitSize()
{
    const double E = emSize();
    const double A = 0.3 * E + 3; // depth of the pointer; 6 is the room of the shadow
    // The style sheet and font must be applied before the size hint is read.
    ensurePolished();
    // Margins from an earlier showing are removed first, or they would be counted into the hint
    // and added a second time.
    m_layout->setContentsMargins(0, 0, 0, 0);
    const QSize hint = sizeHint();
    const double w = qMax(double(hint.width()) + E, 5 * E);
    double h = hint.height();
    // A menu with a single layout item gets 0.6 em of extra height.
    if (m_layout->count() == 1)
        h = truncated(h + 0.3 * E + 0.3 * E);

    QMargins margins;
    QSize size;
    if (m_flags & (Below | Above)) {
        const int side = truncated(0.3 * E + 6);
        // The pointer's side gets A where the opposite side gets 6. With an em of 16, A is 7.8, so
        // Below has a top margin of 11, a bottom margin of 10 and side margins of 10.
        margins = QMargins(side, truncated(0.25 * E + ((m_flags & Above) ? 6 : A)), side,
                           truncated(0.25 * E + ((m_flags & Below) ? 6 : A)));
        // With an em of 16 and several rows, a hint of 100 by 60 gives w = 116 and a size of 128
        // by 75.
        size = QSize(int(w) + 12, truncated(h + A + 1 + 6 + 1));
    } else {
        const int vertical = truncated(0.25 * E + 6);
        margins = QMargins(truncated(0.3 * E + ((m_flags & Left) ? 6 : A)), vertical,
                           truncated(0.3 * E + ((m_flags & Right) ? 6 : A)), vertical);
        size = QSize(truncated(w + A + 1 + 6 + 1), int(h) + 12);
    }
    m_layout->setContentsMargins(margins);
    setFixedSize(size);
}

void CPopupMenuUx::showAt(const QPoint& globalAnchor, int placement)
{
    // Must come before fitSize, which measures the rows.
    ensureContent();
    m_anchor = globalAnchor;
    // Replaces the placement of an earlier showing and keeps the options in the higher bits.
    m_flags = placement | (m_flags & ~0xFF);
    if ((placement & 0xFF) == 0)
        m_flags |= Below;
    fitSize();

    int x = globalAnchor.x();
    int y = globalAnchor.y();
    if (placement & (Below | Above)) {
        // The anchor marks the pointer's side of the window, so Above and Left move the window
        // back by its full extent. A window of 128 by 75 shown Above and Centered at (500, 400)
        // goes to (436, 325).
        if (placement & Above)
            y -= height();
        if (placement & Centered)
            x -= width() / 2;
    } else {
        if (placement & Left)
            x -= width();
        if (placement & Centered)
            y -= height() / 2;
    }
    move(x, y);

    // Qt calls the filter installed last first, so a submenu sees an event before its parent menu
    // and can consume it.
    qApp->installEventFilter(this);
    if (m_parentMenu)
        m_parentMenu->m_openChild = this;
    m_openChild = nullptr;
    show();
    // With this as context, the delayed call is dropped if the menu is deleted first.
    QTimer::singleShot(10, this, [this] { clearHighlights(); });
}

// Opens this menu as the root of the chain and returns at once; the choice arrives through
// signalItemClick. Submenus open through openAsSubMenu, which leaves s_activeMenu on the root.
void CPopupMenuUx::popup(const QPoint& globalAnchor, int placement)
{
    showAt(globalAnchor, placement);
    s_lastResult = ResultNone;
    s_activeMenu = this;
}

void CPopupMenuUx::popupAtCursor()
{
    popup(QCursor::pos(), Below);
}

void CPopupMenuUx::close()
{
    // Tested before hideChain, which clears s_activeMenu. Closing a submenu this way leaves the
    // result alone.
    if (s_activeMenu == this)
        s_lastResult = ResultClosed;
    hideChain(this);
}

int CPopupMenuUx::lastResult()
{
    return s_lastResult;
}

CPopupMenuUx* CPopupMenuUx::activeMenu()
{
    return s_activeMenu;
}

void CPopupMenuUx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_hoverTimer.start();
}

void CPopupMenuUx::hideEvent(QHideEvent* event)
{
    m_hoverTimer.stop();
    QDialog::hideEvent(event);
}

// ---- Submenus --------------------------------------------------------------------------------

void CPopupMenuUx::openSubMenuOf(QWidget* row)
{
    CPopupMenuUx* sub = rowPointer<CPopupMenuUx>(row);
    // The pointer is null once the submenu has been destroyed; a submenu that is already open is
    // left as it is.
    if (!sub || sub == m_openChild)
        return;
    if (m_openChild)
        hideChain(m_openChild);
    sub->openAsSubMenu();
}

void CPopupMenuUx::openAsSubMenu()
{
    // A menu that was never attached to a row, or was detached by destroySubMenus, has nowhere to
    // open.
    if (!m_parentMenu || !m_parentRow)
        return;
    if (m_parentMenu->m_openChild && m_parentMenu->m_openChild != this)
        hideChain(m_parentMenu->m_openChild);
    // The anchor is the top right pixel of the row: a row 180 px wide starting at x 110 gives x
    // 289.
    const QPoint anchor = m_parentRow->mapToGlobal(QPoint(m_parentRow->width() - 1, 0));
    showAt(anchor, Right);
}

// ---- Closing ---------------------------------------------------------------------------------

bool CPopupMenuUx::chainContains(const QPoint& globalPos) const
{
    // Walks from the root down, so a press in a submenu also counts as inside when a parent menu's
    // filter asks.
    for (CPopupMenuUx* m = s_activeMenu; m; m = m->m_openChild) {
        if (globalRect(m).contains(globalPos))
            return true;
    }
    return false;
}

// Hides this menu alone: it leaves the links of the chain and the highlights as they are and runs
// no events. Used during teardown.
void CPopupMenuUx::hideOne()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (s_activeMenu == this)
        s_activeMenu = nullptr;
    hide();
}

// Closes the given menu and the submenus open below it; menus above it stay open.
void CPopupMenuUx::hideChain(CPopupMenuUx* menu)
{
    if (!menu)
        return;
    // clearHighlights runs pending events, which may delete a menu of the chain, so guarded
    // pointers are used throughout.
    QPointer<CPopupMenuUx> first(menu);
    // Cleared before any events run, so code they trigger no longer finds this chain active.
    if (menu == s_activeMenu)
        s_activeMenu = nullptr;
    QPointer<CPopupMenuUx> m(menu);
    while (m) {
        // Read first, because the link may be gone after the events and the hiding below.
        QPointer<CPopupMenuUx> next = m->m_openChild;
        m->clearHighlights();
        if (!m)
            break;
        if (m->m_parentMenu)
            m->m_parentMenu->m_openChild = nullptr;
        qApp->removeEventFilter(m);
        m->hide();
        m = next;
    }
    // Only the flag of the menu the call started with counts; its submenus are destroyed along
    // with it.
    if (first && (first->m_flags & DeleteOnClose)) {
        first->destroySubMenus();
        // The base version is named because this class's close() would lead back into hideChain.
        first->QDialog::close();
        // Deletion waits for the event loop, so eventFilter can still emit signalItemClick after
        // the chain has closed.
        first->deleteLater();
    }
}

void CPopupMenuUx::destroySubMenus()
{
    // Both hideChain and the destructor come here; the second run must do nothing.
    if (m_tornDown)
        return;
    m_tornDown = true;
    m_hoverTimer.stop();
    // All direct children are searched rather than rows(), because rows retired by removeItem have
    // left the layout but may still hold a submenu.
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* row : children) {
        if (rowType(row) != SubMenu)
            continue;
        CPopupMenuUx* sub = rowPointer<CPopupMenuUx>(row);
        row->setProperty(kPropData, quint64(0));
        if (!sub)
            continue;
        sub->destroySubMenus();
        sub->hideOne();
        // Cut before the deferred deletion: this menu and its row may be gone by the time the
        // submenu's destructor runs and looks at them.
        sub->m_parentMenu = nullptr;
        sub->m_parentRow = nullptr;
        sub->QDialog::close();
        sub->deleteLater();
    }
    if (m_openChild)
        m_openChild = nullptr;
}

// ---- Events ----------------------------------------------------------------------------------

bool CPopupMenuUx::eventFilter(QObject* watched, QEvent* event)
{
    // Receives events bound for any object in the application. Returning true consumes the event,
    // while a break passes it to the base filter.
    switch (event->type()) {
    case QEvent::MouseMove:
        if (isVisible())
            updateHover(static_cast<QMouseEvent*>(event)->globalPos());
        break;
    case QEvent::MouseButtonPress: {
        if (!isVisible())
            break;
        const QPoint globalPos = static_cast<QMouseEvent*>(event)->globalPos();
        // The press may arrive without a move before it, so the hovered row is brought up to date
        // first.
        updateHover(globalPos);
        QWidget* row = m_hoveredRow;
        // For a press outside this menu updateHover can still name the row of the open submenu, so
        // the position is tested as well.
        if (globalRect(this).contains(globalPos) && row && row->isEnabled()) {
            const unsigned id = rowId(row);
            switch (rowType(row)) {
            case Normal:
                s_lastResult = ResultClicked;
                // The whole chain closes before the signal, so a slot that opens another menu or a
                // dialog finds none active.
                hideChain(s_activeMenu);
                emit signalItemClick(id, 0);
                event->accept();
                return true;
            case Check:
            case Radio: {
                // A press asks for the opposite state. A radio row that is on thus asks for off,
                // which setItemChecked refuses: the menu stays open and no signal is sent, but the
                // press is still consumed.
                const bool on = rowData(row) == 0;
                if (setItemChecked(id, on)) {
                    s_lastResult = ResultClicked;
                    hideChain(s_activeMenu);
                    emit signalItemClick(id, on ? 1 : 0);
                }
                event->accept();
                return true;
            }
            case Widget:
                return false; // the embedded widget takes the press
            case SubMenu:
                // A press opens the submenu at once, without the wait for three ticks.
                openSubMenuOf(row);
                event->accept();
                return true;
            default:
                break;
            }
        }
        // A press on another menu of the chain must not close it. One outside closes all menus
        // without being consumed here.
        if (!chainContains(globalPos)) {
            s_lastResult = ResultClicked;
            hideChain(s_activeMenu);
        }
        break;
    }
    case QEvent::KeyPress:
        // Caught in the filter because the menu does not take the keyboard focus. The whole chain
        // closes, not just the deepest submenu.
        if (isVisible() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            hideChain(s_activeMenu);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void CPopupMenuUx::keyPressEvent(QKeyEvent* event)
{
    QDialog::keyPressEvent(event);
}

// ---- Painting --------------------------------------------------------------------------------

void CPopupMenuUx::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    const double E = emSize();
    // Must stay the same formula as in fitSize, or the balloon's body would no longer fit the
    // margins around the rows.
    const double A = 0.3 * E + 3;
    const int t = truncated(0.75 * A);
    const double r = 0.25 * E; // corner arcs and the pointer's distance from them
    const int W = width();
    const int H = height();

    int placement = 0;
    // If several directions are set, the first in this order wins.
    for (int bit : {Below, Above, Right, Left}) {
        if (m_flags & bit) {
            placement = bit;
            break;
        }
    }
    int L = 0, T = 0, R = W, B = H;
    switch (placement) {
    case Below:
        // With an em of 16 and a window of 128 by 75, the body spans x 6 to 122 and y 7 to 69; the
        // strip above it holds the pointer.
        L = 6, T = truncated(A), R = W - 6, B = H - 6;
        break;
    case Above:
        L = 6, T = 6, R = W - 6, B = truncated(H - A);
        break;
    case Right:
        L = truncated(A), T = 6, R = W - 6, B = H - 6;
        break;
    case Left:
        L = 6, T = 6, R = truncated(W - A), B = H - 6;
        break;
    default:
        return; // no direction: placed, but no balloon
    }

    // The pointer: tip at the anchor, kept clear of the corners; base points on the body's edge.
    const QPoint a = mapFromGlobal(m_anchor);
    QPoint tip;
    QPointF base1, base2;
    if (placement == Below || placement == Above) {
        // With those numbers t is 5, so the tip is held between x 16 and 112. An anchor at x 0
        // puts the tip at 16 and the base points at 11 and 21.
        tip.setX(truncated(qBound(0.25 * E + L + t + 1, double(a.x()), R - 0.25 * E - t - 1)));
        tip.setY(placement == Below ? a.y() + 3 : a.y() - 3);
        const double edge = placement == Below ? T : B;
        // The base points stay on the straight part of the edge, between the corner arcs.
        base1 = QPointF(qBound(L + r, double(tip.x() - t), R - r), edge);
        base2 = QPointF(qBound(L + r, double(tip.x() + t), R - r), edge);
    } else {
        tip.setY(truncated(qBound(0.25 * E + T + t + 1, double(a.y()), B - 0.25 * E - t - 1)));
        tip.setX(placement == Right ? a.x() + 3 : a.x() - 3);
        const double edge = placement == Right ? L : R;
        base1 = QPointF(edge, qBound(T + r, double(tip.y() - t), B - r));
        base2 = QPointF(edge, qBound(T + r, double(tip.y() + t), B - r));
    }

    // Half-pixel offsets keep the one-pixel outline on whole pixels.
    const double l = L + 0.5, tp = T + 0.5, rt = R - 0.5, b = B - 0.5;
    const QPointF tipF(tip.x() + 0.5, tip.y() + 0.5);
    const auto edgeX = [](const QPointF& p) { return p.x() + 0.5; };
    const auto edgeY = [](const QPointF& p) { return p.y() + 0.5; };
    const double d = 2 * r;

    QPainterPath path;
    // The outline runs clockwise from just right of the top left corner. Qt counts angles
    // counterclockwise, so each corner is a sweep of -90, and the pointer is inserted into the
    // edge it belongs to.
    path.moveTo(l + r, tp);
    if (placement == Below) {
        path.lineTo(edgeX(base1), tp);
        path.lineTo(tipF);
        path.lineTo(edgeX(base2), tp);
    }
    path.lineTo(rt - r, tp);
    path.arcTo(QRectF(rt - d, tp, d, d), 90, -90);
    if (placement == Left) {
        path.lineTo(rt, edgeY(base1));
        path.lineTo(tipF);
        path.lineTo(rt, edgeY(base2));
    }
    path.lineTo(rt, b - r);
    path.arcTo(QRectF(rt - d, b - d, d, d), 0, -90);
    if (placement == Above) {
        // The bottom edge is drawn from right to left, so the base points come in reverse order;
        // otherwise the outline would cross itself.
        path.lineTo(edgeX(base2), b);
        path.lineTo(tipF);
        path.lineTo(edgeX(base1), b);
    }
    path.lineTo(l + r, b);
    path.arcTo(QRectF(l, b - d, d, d), 270, -90);
    if (placement == Right) {
        // Reversed as well, since the left edge runs upward.
        path.lineTo(l, edgeY(base2));
        path.lineTo(tipF);
        path.lineTo(l, edgeY(base1));
    }
    path.lineTo(l, tp + r);
    path.arcTo(QRectF(l, tp, d, d), 180, -90);
    path.closeSubpath();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours().border, 1));
    painter.setBrush(colours().background);
    // Body and pointer are one path, so no border line separates them.
    painter.drawPath(path);
}
