/*
 * Shows recent documents as a horizontal row of tiles, led by a tile that starts a new document.
 * The tiles do not handle mouse events themselves: the list filters the application's mouse
 * events, finds the tile under the global position and calls its enter, leave, move and press
 * methods. The tile being renamed and the open menu are statics shared by all tiles, so a single
 * rename runs at a time and path tips stay away meanwhile. Rename and trash change the file first
 * and the history in UiParam after it; a trashed tile announces itself with signalRemoved so that
 * the list drops its pointers before the tile is deleted.
 */
#include "RecentFileList.h"

#include "HomePageCards.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MainActionId.h"
#include "core/settings/UiParam.h"
#include "core/utils/Files.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "core/utils/WaitCursor.h"
#include "platform.h"
#include "widgets/controls/CLabelTooltip.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CPopupMenuUx.h"
#include "widgets/controls/WidgetUtils.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Null when no edit is open. Every path that ends an edit or destroys the tile must clear it,
// because commitRenameInProgress calls through it.
CDocThumbnailItem* s_renaming = nullptr; // the tile whose name is being edited
bool s_menuOpen = false;
bool s_endingRename = false; // stops the end of a rename from re-entering itself

enum MenuId : uint32_t { MenuOpen = 1, MenuLocation = 2, MenuRename = 3, MenuTrash = 4 };

// Hit tests in this code compare global positions, as the filter gets events aimed at many
// different widgets whose local coordinates differ.
QRect globalRectOf(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QWidget* translucentContainer(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setAttribute(Qt::WA_TranslucentBackground);
    return w;
}

// Ends the edit on whichever tile has it and keeps the typed name. Called before a press, a menu
// or a new edit goes ahead.
void commitRenameInProgress()
{
    if (s_renaming)
        s_renaming->EndRename(false);
}

// The recent list in memory changes with the file; when it reaches disk is up to the next save of
// the UI parameters.
void replaceRecentEntry(const QString& oldPath, const QString* newPath)
{
    // Works on a copy that is written back whole. The search compares the stored text exactly;
    // without a match nothing is set. A null newPath erases the entry, otherwise it is replaced in
    // place and keeps its position.
    UiParam param = UiParam::get();
    const std::string key = oldPath.toStdString();
    auto it = std::find(param.historyDocuments.begin(), param.historyDocuments.end(), key);
    if (it == param.historyDocuments.end())
        return;
    if (newPath)
        *it = newPath->toStdString();
    else
        param.historyDocuments.erase(it);
    UiParam::instance()->set(param);
}

} // namespace

// ---- CEscLineEdit ---------------------------------------------------------------------------------

void CEscLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape is accepted here, so it does not travel on to a parent that might react to it as
    // well. All other keys keep their normal editing effect.
    if (event->key() == Qt::Key_Escape) {
        emit escPressed();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- CDocThumbnailItem ----------------------------------------------------------------------------

CDocThumbnailItem::CDocThumbnailItem(QWidget* parent)
    : QWidget(parent)
{
    // Must come first: the connection below uses the button that it creates.
    buildForm();
    // A plain QWidget subclass does not paint a style sheet background without this attribute, so
    // the hover look would not show.
    setAttribute(Qt::WA_StyledBackground);
    // Moves without a button reach the row's filter only through a widget that tracks the mouse.
    setMouseTracking(true);
    ostrivane::Style_AddClass(this, QStringLiteral("recentfileitem"));
    connect(m_contextButton, &QPushButton::clicked, this, &CDocThumbnailItem::onContextButtonClick);
}

CDocThumbnailItem::~CDocThumbnailItem()
{
    // An open name edit refers to this tile: it ends, without renaming, before the tile goes.
    if (s_renaming == this)
        s_renaming = nullptr;
    if (m_tip)
        CLabelTooltip::closeTip(m_tip);
}

// Builds both faces of a tile, the document face and the "new" face, in one layout. SetNewItem or
// SetDocument must follow to hide the one that is not used.
void CDocThumbnailItem::buildForm()
{
    setObjectName(QStringLiteral("CDocThumbnailItem"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);

    m_docFace = translucentContainer(this, "widget_DocItemContainer");
    auto* doc = new QVBoxLayout(m_docFace);
    doc->setObjectName(QStringLiteral("verticalLayout_2"));
    doc->setSpacing(0);
    doc->setContentsMargins(0, 0, 0, 0);
    m_imageContainer = translucentContainer(m_docFace, "widget_ImageContainer");
    auto* imageLayout = new QVBoxLayout(m_imageContainer);
    imageLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    imageLayout->setSpacing(0);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    m_contextButton = new QPushButton(m_imageContainer);
    m_contextButton->setObjectName(QStringLiteral("pushButton_ContextMenu"));
    m_contextButton->setProperty("class", QStringLiteral("labelbutton"));
    m_contextButton->setText(QStringLiteral("···"));
    m_contextButton->setFocusPolicy(Qt::NoFocus);
    imageLayout->addWidget(m_contextButton, 0, Qt::AlignRight);
    m_image = new QLabel(m_imageContainer);
    m_image->setObjectName(QStringLiteral("label_Image"));
    m_image->setScaledContents(true);
    m_image->setAlignment(Qt::AlignCenter);
    imageLayout->addWidget(m_image, 0, Qt::AlignCenter);
    doc->addWidget(m_imageContainer, 1);
    auto* line = new QFrame(m_docFace);
    line->setObjectName(QStringLiteral("hline"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setProperty("class", QStringLiteral("hline"));
    doc->addWidget(line);
    m_description = translucentContainer(m_docFace, "widget_DescriptionContainer");
    auto* description = new QVBoxLayout(m_description);
    description->setObjectName(QStringLiteral("verticalLayout_DescriptionContainer"));
    description->setSpacing(0);
    description->setContentsMargins(0, 0, 0, 0);
    m_name = new QLabel(m_description);
    m_name->setObjectName(QStringLiteral("label_Name"));
    // Plain text keeps a file name with markup characters from being read as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_size = new QLabel(m_description);
    m_size->setObjectName(QStringLiteral("label_Size"));
    m_size->setProperty("class", QStringLiteral("disabled fontsmall"));
    description->addWidget(m_name);
    description->addWidget(m_size);
    doc->addWidget(m_description);
    layout->addWidget(m_docFace);

    m_newFace = translucentContainer(this, "widget_NewItemContainer");
    auto* face = new QVBoxLayout(m_newFace);
    face->setObjectName(QStringLiteral("verticalLayout_4"));
    face->setSpacing(0);
    face->setContentsMargins(0, 0, 0, 0);
    face->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_newIcon = new QLabel(m_newFace);
    m_newIcon->setObjectName(QStringLiteral("label_NewIcon"));
    m_newIcon->setScaledContents(true);
    m_newIcon->setAlignment(Qt::AlignCenter);
    face->addWidget(m_newIcon, 0, Qt::AlignHCenter);
    m_newText = new QLabel(m_newFace);
    m_newText->setObjectName(QStringLiteral("label_NewItem"));
    m_newText->setAlignment(Qt::AlignCenter);
    face->addWidget(m_newText, 0, Qt::AlignHCenter);
    face->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(m_newFace);

    // The look of the tiles is the theme's; the picture is 8 em square and every tile as large as a
    // document tile.
    m_image->setFixedSize(homeEm(8), homeEm(8));
    // With an em of 16 the tile is 146 by 200 and the picture 128 square: 128 plus two side
    // margins of 8 (0.5 em, set in SetDocument) plus the 1 pixel border on each side makes 146.
    // The fixed size lets SetDocument and UpdateNameLabel use width() before the tile is shown.
    setFixedSize(homeEm(9) + 2, homeEm(12.5));
}

void CDocThumbnailItem::SetNewItem()
{
    m_docFace->hide();
    m_newFace->show();
    // The path stays empty on this tile. OpenDocument takes that as the request for a new file,
    // and RecentFileList::Clear as the sign to keep the tile.
    m_newItem = true;
    m_newFace->layout()->setSpacing(homeEm(0.6));
    m_newIcon->setFixedSize(homeEm(1.5), homeEm(1.5));
    m_newIcon->setPixmap(ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(QStringLiteral("homepage/new.png"))));
    m_newText->setText(tr("新建项目"));
}

void CDocThumbnailItem::SetDocument(const QString& path, const QPixmap& pixmap, const QRectF& extent)
{
    m_newFace->hide();
    m_docFace->show();
    m_path = path;
    const int tb = homeEm(0.4);
    const int lr = homeEm(0.5);
    m_imageContainer->layout()->setContentsMargins(lr, tb, lr, tb);
    m_description->layout()->setContentsMargins(lr, tb, lr, tb);
    m_description->layout()->setSpacing(homeEm(0.1));

    // The menu button floats over the picture's top-right corner.
    m_imageContainer->layout()->removeWidget(m_contextButton);
    m_image->stackUnder(m_contextButton);
    m_contextButton->adjustSize();
    m_contextButton->move(width() - m_contextButton->width() - 3, 1);
    m_contextButton->raise();

    // An extent of 120 by 80.5 reads "120.00x80.50mm".
    m_size->setText(QString::asprintf("%.2fx%.2fmm", extent.width(), extent.height()));
    m_image->setPixmap(pixmap);
    UpdateNameLabel();
}

void CDocThumbnailItem::UpdateNameLabel()
{
    if (m_path.isEmpty()) {
        m_name->clear();
        return;
    }
    // The name is cut to the tile's width with an ellipsis, so the label may show less than the
    // real name. Code that needs the name takes it from m_path.
    const QFontMetrics metrics(m_name->font());
    m_name->setText(metrics.elidedText(ostrivane::File_BaseName(m_path), Qt::ElideRight, width() - homeEm(1)));
}

bool CDocThumbnailItem::inDescription(const QPoint& globalPos) const
{
    // isVisible is false for the tile of a new document, whose document face is hidden.
    return m_description->isVisible() && globalRectOf(m_description).contains(globalPos);
}

void CDocThumbnailItem::OnMouseEnter(const QPoint& globalPos)
{
    // While any tile is being renamed, enter and leave change neither the highlight nor the tip.
    if (s_renaming)
        return;
    ostrivane::Style_AddClass(this, QStringLiteral("hover"));
    if (!s_menuOpen && !m_newItem && inDescription(globalPos))
        ShowPathTip();
}

void CDocThumbnailItem::OnMouseLeave()
{
    if (s_renaming)
        return;
    ostrivane::Style_RemoveClass(this, QStringLiteral("hover"));
    // The pointer is cleared after the tip is closed, because ShowPathTip takes a set m_tip as a
    // tip that is already up.
    if (m_tip)
        CLabelTooltip::closeTip(m_tip);
    m_tip = nullptr;
}

void CDocThumbnailItem::OnMouseMove(const QPoint& globalPos)
{
    if (s_renaming || s_menuOpen || m_newItem)
        return;
    // The tip belongs to the name and size area only, so moving from there up to the picture
    // closes it although the pointer is still on the tile.
    if (inDescription(globalPos)) {
        if (!m_tip)
            ShowPathTip();
    } else if (m_tip) {
        CLabelTooltip::closeTip(m_tip);
        m_tip = nullptr;
    }
}

void CDocThumbnailItem::OnMousePress(const QPoint& globalPos)
{
    // The edit ends first, so a renamed document is opened by its new path.
    commitRenameInProgress();
    // A press on the menu button must not open the document; the button gets the event itself and
    // answers with clicked.
    if (!m_newItem && m_contextButton->isVisible() && globalRectOf(m_contextButton).contains(globalPos))
        return;
    OpenDocument();
}

bool CDocThumbnailItem::WantsMouse(const QPoint& globalPos) const
{
    // Tells the list whether to swallow the event. It must agree with OnMousePress: where that
    // leaves a press to the menu button, this returns false so that the button receives it.
    if (m_newItem)
        return true;
    return !(m_contextButton->isVisible() && globalRectOf(m_contextButton).contains(globalPos));
}

bool CDocThumbnailItem::HitRenameEditor(const QPoint& globalPos) const
{
    return m_editor && globalRectOf(m_editor).contains(globalPos);
}

void CDocThumbnailItem::ShowPathTip()
{
    if (m_tip || s_renaming)
        return;
    // The tip starts one pixel below the tile. The range holds the left and right screen limits
    // passed to it: the row's area if the list has set one, else the parent's, else the tile's own
    // width.
    const QPoint anchor = mapToGlobal(QPoint(0, height() + 1));
    int range[2];
    if (!m_areaRect.isEmpty()) {
        range[0] = m_areaRect.left();
        range[1] = m_areaRect.right();
    } else if (parentWidget()) {
        const QRect r = globalRectOf(parentWidget());
        range[0] = r.left();
        range[1] = r.right();
    } else {
        range[0] = anchor.x();
        range[1] = anchor.x() + width();
    }
    // The path is shown as text: a name with "<" or "&" must not turn into markup.
    const QString html = QStringLiteral("<span style='color:#FFFFFF;'>%1</span>").arg(m_path.toHtmlEscaped());
    m_tip = CLabelTooltip::showTip(this, anchor, 225, anchor.x(), 0, html, range);
}

void CDocThumbnailItem::onContextButtonClick(bool)
{
    // A rename still open is finished first, so the menu's commands work on the current path.
    commitRenameInProgress();
    auto* menu = new CPopupMenuUx(this, CPopupMenuUx::DeleteOnClose);
    menu->addItem(MenuOpen, tr("打开"), ostrivane::Theme_ImagePath(QStringLiteral("homepage/openfile.png")));
    menu->addItem(MenuLocation, tr("打开文件位置"), ostrivane::Theme_ImagePath(QStringLiteral("homepage/opendir.png")));
    menu->addSeparator();
    menu->addItem(MenuRename, tr("重命名"), ostrivane::Theme_ImagePath(QStringLiteral("homepage/rename.png")));
    menu->addItem(MenuTrash, tr("移至回收站"), ostrivane::Theme_ImagePath(QStringLiteral("homepage/remove.png")));
    connect(menu, &CPopupMenuUx::signalItemClick, this, &CDocThumbnailItem::onMenuItemClick);
    menu->popup(m_contextButton->mapToGlobal(m_contextButton->rect().bottomLeft()),
                CPopupMenuUx::Below | CPopupMenuUx::DeleteOnClose);
    s_menuOpen = true;
    // The reset hangs on the menu's destruction, which covers a choice as well as a dismissal. The
    // lambda has no context object and touches only the static, so it also works after the tile is
    // gone.
    connect(menu, &QObject::destroyed, [] { s_menuOpen = false; });
}

void CDocThumbnailItem::onMenuItemClick(uint32_t uID, int)
{
    switch (uID) {
    case MenuOpen:
        OpenDocument();
        break;
    case MenuLocation:
        OpenLocation();
        break;
    case MenuRename:
        BeginRename();
        break;
    case MenuTrash:
        MoveToRecycleBin();
        break;
    default:
        break;
    }
}

void CDocThumbnailItem::OpenDocument()
{
    WaitCursorGuard wait(0, true);
    AppShell* shell = AppShell::instance();
    if (!shell)
        return;
    // An empty path stands for the tile of a new document.
    if (m_path.isEmpty())
        shell->runMainAct(MainActionId::NewFile);
    else
        shell->openDocument(m_path);
}

void CDocThumbnailItem::OpenLocation()
{
    platform::showInFileManager(m_path);
}

void CDocThumbnailItem::BeginRename()
{
    // Ends an edit on another tile, or an earlier one on this tile, so that s_renaming and
    // m_editor never refer to two editors.
    commitRenameInProgress();
    m_editor = new CEscLineEdit(this);
    m_editor->setObjectName(QStringLiteral("renameEditor"));
    // The editor is a child of the tile, not of the description, so the area is mapped into tile
    // coordinates to cover name and size exactly.
    m_editor->setGeometry(QRect(m_description->mapTo(this, QPoint(0, 0)), m_description->size()));
    // Only the base name is offered for editing; RenameTo puts the folder and the suffix back.
    m_editor->setText(ostrivane::File_BaseName(m_path));
    m_editor->setCursorPosition(m_editor->text().size());
    m_editor->deselect();
    m_editor->show();
    m_editor->setFocus();
    s_renaming = this;
    // Return keeps the name and Escape drops it. Losing the focus ends nothing by itself; a press
    // outside the editor does, through RecentFileList::HandleMouse.
    connect(m_editor, &QLineEdit::returnPressed, this, [this] { EndRename(false); });
    connect(m_editor, &CEscLineEdit::escPressed, this, [this] { EndRename(true); });
}

void CDocThumbnailItem::EndRename(bool cancel)
{
    // RenameTo can show a message box that waits for an answer, and a press there reaches the
    // list's application filter, which calls this again. The flag turns that inner call away, so
    // the rename is not tried twice.
    if (!m_editor || s_endingRename)
        return;
    s_endingRename = true;
    // When the rename is refused the editor closes all the same, and the label still shows the old
    // name.
    if (!cancel && RenameTo(m_editor->text(), true))
        UpdateNameLabel();
    m_editor->close();
    // Deleted later because this often runs inside a signal of the editor itself.
    m_editor->deleteLater();
    m_editor = nullptr;
    if (s_renaming == this)
        s_renaming = nullptr;
    s_endingRename = false;
}

bool CDocThumbnailItem::RenameTo(const QString& newName, bool showErrors)
{
    // Returns true only when the file has really been renamed. The new path is the old folder, the
    // trimmed name and the old suffix: "gear" typed for D:/work/plate.orzr gives
    // D:/work/gear.orzr. With showErrors false, refusals are silent.
    const QString name = newName.trimmed();
    const QString newPath
        = ostrivane::File_DirPath(m_path) + QLatin1Char('/') + name + QLatin1Char('.') + ostrivane::File_Suffix(m_path);
    QWidget* boxParent = AppShell::widgetOrNull();
    if (QFile::exists(newPath)) {
        if (showErrors)
            CMessageBox::show(boxParent, tr("文件'%1'已存在!").arg(ostrivane::fileNameOfPath(newPath)),
                              CMessageBox::titleTip(), CMessageBox::Ok);
        return false;
    }
    // A blank name would leave only the extension (a hidden file): refused like an invalid name.
    if (name.isEmpty() || !ostrivane::File_IsValidName(name)) {
        if (showErrors)
            CMessageBox::show(boxParent, tr("'%1'不是合法的文件名!").arg(name), CMessageBox::titleTip(),
                              CMessageBox::Ok);
        return false;
    }
    if (ostrivane::File_IsSamePath(m_path, newPath))
        return false;
    qDebug().noquote() << QStringLiteral("rename: ") << m_path << QStringLiteral(">>") << newPath;
    if (!QFile::rename(m_path, newPath)) {
        if (showErrors)
            CMessageBox::show(boxParent, tr("重命名文件失败!"), CMessageBox::titleTip(), CMessageBox::Ok);
        return false;
    }
    // History and m_path follow only after the disk rename has worked. The old path is the search
    // key, so m_path must be changed last.
    replaceRecentEntry(m_path, &newPath);
    m_path = newPath;
    return true;
}

void CDocThumbnailItem::MoveToRecycleBin()
{
    if (CMessageBox::show(nullptr, tr("确定要移动该文档到回收站吗?"), CMessageBox::titleTip(),
                          CMessageBox::Yes | CMessageBox::Cancel)
        != CMessageBox::Yes)
        return;
    // A file that no longer exists skips the trash and merely loses its tile and history entry. If
    // the move to the trash fails, both stay.
    if (QFile::exists(m_path) && !platform::moveToTrash(m_path)) {
        CMessageBox::show(AppShell::widgetOrNull(), tr("移动文档到回收站失败!"), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return;
    }
    // Sent while the tile is still whole, so the list can take it out of the layout and forget it
    // as the hovered one. Deletion is deferred, which keeps m_path valid for the next line and
    // lets the menu's signal return into a live object.
    emit signalRemoved(this);
    replaceRecentEntry(m_path, nullptr);
    close();
    deleteLater();
}

void CDocThumbnailItem::Retranslate()
{
    // The document face has no translated text; its menu is built anew with current texts on each
    // click.
    if (m_newItem)
        m_newText->setText(tr("新建项目"));
}

void CDocThumbnailItem::resizeEvent(QResizeEvent*)
{
}

CDocThumbnailItem* CDocThumbnailItem::renamingItem()
{
    // Lets the list find the tile with the open editor without searching its items; null when
    // there is none.
    return s_renaming;
}

bool CDocThumbnailItem::menuOpen()
{
    return s_menuOpen;
}

// ---- RecentFileList::CForwardButton ---------------------------------------------------------------

RecentFileList::CForwardButton::CForwardButton(int direction, QWidget* parent)
    : QPushButton(parent)
    , m_direction(direction)
{
}

void RecentFileList::CForwardButton::SetShade(const QColor& colour)
{
    // The alpha is fixed at 10 of 255, a faint tint, whatever alpha the colour passed in has.
    // Comparing after that change avoids repaints for an equal shade.
    const QColor shade(colour.red(), colour.green(), colour.blue(), 10);
    if (shade == m_shade)
        return;
    m_shade = shade;
    update();
}

void RecentFileList::CForwardButton::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width() + 2, 0);
        // The left arrow (1) is white at its outer left edge and fades to the shade on the right;
        // the right arrow is the mirror image. Tiles thus seem to fade out towards the edge of the
        // row.
        if (m_direction == 1) {
            gradient.setColorAt(0, QColor(255, 255, 255));
            gradient.setColorAt(0.6, QColor(255, 255, 255, 128));
            gradient.setColorAt(1, m_shade);
        } else {
            gradient.setColorAt(1, QColor(255, 255, 255));
            gradient.setColorAt(0.4, QColor(255, 255, 255, 128));
            gradient.setColorAt(0, m_shade);
        }
        painter.setBrush(gradient);
        painter.drawRect(-1, -1, width() + 1, height() + 1);
    }
    // The button draws itself last, so its style and icon lie over the gradient.
    QPushButton::paintEvent(event);
}

// ---- RecentFileList -------------------------------------------------------------------------------

RecentFileList::RecentFileList(QWidget* parent)
    : QScrollArea(parent)
    , m_owner(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Installed on the application, the filter sees mouse events for all widgets, which is how a
    // press outside the row can end a rename. Qt removes the filter when this object is destroyed.
    qApp->installEventFilter(this);

    m_container = new QWidget;
    m_container->setObjectName(QStringLiteral("RecentFileListContainer"));
    m_container->setMouseTracking(true);
    m_layout = new QHBoxLayout(m_container);
    m_layout->setSpacing(homeEm(1));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setAlignment(Qt::AlignLeft);
    setWidget(m_container);
    // The container fills the viewport while the tiles fit and grows past it when they do not.
    // HandleMouse compares the two widths to decide whether there is anything to scroll.
    setWidgetResizable(true);

    auto* newItem = new CDocThumbnailItem(m_container);
    newItem->SetNewItem();
    m_layout->addWidget(newItem);
    // The vertical scroll bar is off, so the row must be at least one tile high to show tiles
    // whole.
    setMinimumHeight(newItem->height());

    // The arrows are children of the scroll area, not of the container, so they stay in place
    // while the tiles scroll beneath them.
    m_left = new CForwardButton(1, this);
    m_left->setObjectName(QStringLiteral("pushButton_Leftward"));
    ostrivane::Style_SetClass(m_left, QStringLiteral("forward leftforward"));
    m_left->hide();
    m_right = new CForwardButton(0, this);
    m_right->setObjectName(QStringLiteral("pushButton_Rightward"));
    ostrivane::Style_SetClass(m_right, QStringLiteral("forward rightforward"));
    m_right->hide();
    for (CForwardButton* b : {m_left, m_right}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMouseTracking(true);
        b->setFixedWidth(homeEm(2));
    }
    connect(m_left, &QPushButton::clicked, this, &RecentFileList::onLeftwardButtonClick);
    connect(m_right, &QPushButton::clicked, this, &RecentFileList::onRightwardButtonClick);
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &RecentFileList::onNotifyLanguage);
}

RecentFileList::~RecentFileList()
{
    StopLongPress();
}

QList<CDocThumbnailItem*> RecentFileList::items() const
{
    // Collected from the layout on each call, in display order from left to right and with the
    // new-document tile included, so there is no second list to keep in step.
    QList<CDocThumbnailItem*> out;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto* item = qobject_cast<CDocThumbnailItem*>(m_layout->itemAt(i)->widget()))
            out << item;
    }
    return out;
}

QRect RecentFileList::globalRect() const
{
    return globalRectOf(this);
}

bool RecentFileList::AddItem(const QString& path, const QPixmap& thumbnail, const QRectF& extent)
{
    // Appends at the right end and returns true in every case. A path that is already listed gets
    // a second tile; Contains can tell beforehand.
    auto* item = new CDocThumbnailItem(m_container);
    item->SetDocument(path, thumbnail, extent);
    item->SetAreaRect(globalRect());
    m_layout->addWidget(item);
    m_container->adjustSize();
    connect(item, &CDocThumbnailItem::signalRemoved, this, &RecentFileList::onThumbItemRemoved);
    return true;
}

void RecentFileList::Clear()
{
    // Dropped first, so no later mouse event calls OnMouseLeave on a deleted tile.
    m_hovered = nullptr;
    bool removed = false;
    // Runs backwards because takeAt shifts the indexes of the items behind it. The tile with the
    // empty path, the one for a new document, is passed over and stays.
    for (int i = m_layout->count() - 1; i >= 0; --i) {
        auto* item = qobject_cast<CDocThumbnailItem*>(m_layout->itemAt(i)->widget());
        if (!item || item->path().isEmpty())
            continue;
        // A name edit on a tile that goes ends without renaming.
        item->EndRename(true);
        // This deletes only the layout's item; the tile itself goes through deleteLater, since
        // Clear can be reached from the tile's own press while a document is being opened.
        delete m_layout->takeAt(i);
        item->close();
        item->deleteLater();
        removed = true;
    }
    if (removed)
        m_container->adjustSize();
}

bool RecentFileList::Contains(const QString& path) const
{
    if (path.isEmpty())
        return false;
    for (CDocThumbnailItem* item : items()) {
        // Compares with File_IsSamePath and not by text. Tiles without a path are left out, and an
        // empty path is never found.
        if (!item->path().isEmpty() && ostrivane::File_IsSamePath(item->path(), path))
            return true;
    }
    return false;
}

void RecentFileList::onThumbItemRemoved(CDocThumbnailItem* pItem)
{
    m_layout->removeWidget(pItem);
    // Otherwise the next mouse move would call OnMouseLeave on a tile that is about to be deleted.
    if (m_hovered == pItem)
        m_hovered = nullptr;
    m_container->adjustSize();
}

bool RecentFileList::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // isWidgetType leaves out the window object, which receives each mouse event before the widget
    // does; without it the same press would be handled twice.
    if ((type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && m_owner
        && m_owner->isVisible() && watched->isWidgetType()) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint pos = me->globalPos();
        // True swallows the event, so a press that a tile has used does not reach the widget
        // beneath the pointer.
        if (HandleMouse(pos, type))
            return true;
        // A press on an arrow is not swallowed, so the button still gets its click; the timer only
        // adds repeated steps while it is held. A release anywhere stops them.
        if (type == QEvent::MouseButtonPress
            && ((m_left->isVisible() && globalRectOf(m_left).contains(pos))
                || (m_right->isVisible() && globalRectOf(m_right).contains(pos))))
            StartLongPress();
        else if (type == QEvent::MouseButtonRelease)
            StopLongPress();
    }
    return QScrollArea::eventFilter(watched, event);
}

bool RecentFileList::HandleMouse(const QPoint& globalPos, int type)
{
    // Tiles act on the press, so releases pass through untouched.
    if (type == QEvent::MouseButtonRelease)
        return false;
    const QRect row = globalRect();
    const bool inRow = row.contains(globalPos);
    if (!m_areasSet)
        UpdateItemAreas();

    if (CDocThumbnailItem* renaming = CDocThumbnailItem::renamingItem()) {
        if (type == QEvent::MouseButtonPress) {
            // The press belongs to the editor, which needs it to place the cursor, so no tile
            // handles it.
            if (renaming->HitRenameEditor(globalPos))
                return false;
            // A press anywhere else ends the edit and keeps the name typed.
            renaming->EndRename(false);
        }
    }

    QScrollBar* bar = horizontalScrollBar();
    bool leftDue = false;
    bool rightDue = false;
    bool arrowHit = false;
    // An arrow is due only with the pointer in the row, more tiles than fit and room left on that
    // side. With 1000 pixels of tiles in a viewport of 600 the value runs from 0 to 400: at 0 only
    // the right arrow is due, at 400 only the left.
    if (inRow && m_container->width() > viewport()->width()) {
        leftDue = bar->value() > bar->minimum();
        rightDue = bar->value() < bar->maximum();
        const QRect leftZone(globalRectOf(m_left).left(), row.top(), m_left->width(), row.height());
        // right() of a QRect is left + width - 1, so this sum gives back the arrow's left edge.
        // The zones span the row's full height.
        const QRect rightZone(globalRectOf(m_right).right() - m_right->width() + 1, row.top(), m_right->width(),
                              row.height());
        arrowHit = (leftDue && leftZone.contains(globalPos)) || (rightDue && rightZone.contains(globalPos));
    }
    // The arrows appear and vanish on moves only, so a press does not change the button under the
    // pointer.
    if (type == QEvent::MouseMove) {
        if (m_left->isVisible() != leftDue)
            m_left->setVisible(leftDue);
        if (m_right->isVisible() != rightDue)
            m_right->setVisible(rightDue);
    }
    // Under an arrow the tile beneath is neither hovered nor pressed; the event goes on to the
    // button.
    if (arrowHit)
        return false;

    CDocThumbnailItem* item = inRow ? ItemAt(globalPos) : nullptr;
    // Leave is sent before enter, so at most one tile of the row is the hovered one. Outside the
    // row item is null and the old tile is simply left.
    if (item != m_hovered) {
        if (m_hovered)
            m_hovered->OnMouseLeave();
        m_hovered = item;
        if (item)
            item->OnMouseEnter(globalPos);
        UpdateForwardShades();
    }
    if (!item)
        return false;
    if (type == QEvent::MouseButtonPress)
        item->OnMousePress(globalPos);
    else
        item->OnMouseMove(globalPos);
    // The press may have removed the tile (a new document replaced the list).
    return m_layout->indexOf(item) >= 0 && item->WantsMouse(globalPos);
}

CDocThumbnailItem* RecentFileList::ItemAt(const QPoint& globalPos) const
{
    for (CDocThumbnailItem* item : items()) {
        if (globalRectOf(item).contains(globalPos))
            return item;
    }
    return nullptr;
}

void RecentFileList::ScrollStep(bool left)
{
    QScrollBar* bar = horizontalScrollBar();
    // One single step of the scroll bar, which keeps the value within its range; at the end the
    // arrow has nothing left to do and hides at once.
    bar->triggerAction(left ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    if (left && bar->value() <= bar->minimum())
        m_left->hide();
    if (!left && bar->value() >= bar->maximum())
        m_right->hide();
    // The tiles have moved under a pointer that may be still and sends no event, so a move is
    // played at the cursor position to refresh hover and arrows.
    HandleMouse(QCursor::pos(), QEvent::MouseMove);
}

void RecentFileList::onLeftwardButtonClick(bool)
{
    ScrollStep(true);
}

void RecentFileList::onRightwardButtonClick(bool)
{
    ScrollStep(false);
}

void RecentFileList::OnLongPressTimer()
{
    // The position is read afresh on each tick: steps pause when the pointer slides off the arrow
    // and resume when it returns, until the button is released. A hidden arrow, as at the end of
    // the row, causes none.
    const QPoint pos = QCursor::pos();
    if (m_left->isVisible() && globalRectOf(m_left).contains(pos))
        ScrollStep(true);
    else if (m_right->isVisible() && globalRectOf(m_right).contains(pos))
        ScrollStep(false);
}

void RecentFileList::StartLongPress()
{
    // One press can pass the filter several times as it travels up the parent widgets; this keeps
    // it to a single timer.
    if (m_longPress)
        return;
    m_longPress = new QTimer(this);
    connect(m_longPress, &QTimer::timeout, this, &RecentFileList::OnLongPressTimer);
    // A tick every 50 ms gives up to 20 scroll steps a second.
    m_longPress->start(50);
}

void RecentFileList::StopLongPress()
{
    if (!m_longPress)
        return;
    m_longPress->stop();
    // Deferred deletion allows a stop while the timer's own signal is being handled; clearing the
    // pointer lets the next press start a new one.
    m_longPress->deleteLater();
    m_longPress = nullptr;
}

void RecentFileList::UpdateForwardShades()
{
    for (CForwardButton* b : {m_left, m_right}) {
        if (!b->isVisible())
            continue;
        // Looks up the tile beneath a point 10 pixels inside the arrow's corner. The arrow takes
        // that tile's background colour only if it is the hovered one, so the fade matches the
        // highlight; otherwise it is white.
        CDocThumbnailItem* under = ItemAt(b->mapToGlobal(QPoint(10, 10)));
        b->SetShade(under && under == m_hovered ? under->palette().color(QPalette::Window) : QColor(Qt::white));
    }
}

void RecentFileList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The right arrow is placed from the new width, and UpdateItemAreas gives both arrows the new
    // height.
    PlaceForwardButtons();
    UpdateItemAreas();
}

void RecentFileList::PlaceForwardButtons()
{
    m_left->move(0, 0);
    m_right->move(width() - m_right->width(), 0);
}

void RecentFileList::UpdateItemAreas()
{
    // Set here so that HandleMouse makes this call itself only if no resize has come before the
    // first mouse event.
    m_areasSet = true;
    // The tiles get the row's screen area as the limit for their path tips, replacing the one
    // AddItem passed when they were created.
    const QRect row = globalRect();
    for (CDocThumbnailItem* item : items())
        item->SetAreaRect(row);
    m_left->setFixedHeight(height());
    m_right->setFixedHeight(height());
}

void RecentFileList::onNotifyLanguage()
{
    const QList<CDocThumbnailItem*> all = items();
    for (int i = all.size() - 1; i >= 0; --i)
        all[i]->Retranslate();
}
