/*
 * Builds a row of picture buttons over a stack of pages and sends the apply buttons to the page
 * whose picture button is down. addPage() ties each button to its page in m_order and m_pages; the
 * page lookups, selectPage() and the document slots all work from those two, so pages must be
 * registered before any of these runs. A document arrives through on_currentDoc_changed(), which
 * gives its scene to the pages and listens to it. From then on, on_docChanged() passes on that
 * scene's selection, matched by scene id, until on_docClosed() makes the pages let go.
 */
#include "MatrixDialog.h"

#include "MatrixPages.h"
#include "core/utils/Theme.h"
#include "widgets/controls/CImageButton.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

CImageButton* pageButton(QWidget* parent, const char* name, const QString& formText)
{
    auto* b = new CImageButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(formText);
    return b;
}

QPushButton* pushButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

} // namespace

MatrixDialog::MatrixDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
{
    setObjectName(QStringLiteral("MatrixDialog"));
    resize(291, 312);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("widget_3"));
    // A dynamic property that a Qt style sheet can select on; it is set before initStyle() runs.
    block->setProperty("widget_style", QStringLiteral("block"));
    outer->addWidget(block);
    auto* blockGrid = new QGridLayout(block);
    blockGrid->setObjectName(QStringLiteral("gridLayout_2"));
    blockGrid->setSpacing(0);
    blockGrid->setContentsMargins(9, 9, 9, 9);

    auto* bar = new QWidget(block);
    bar->setObjectName(QStringLiteral("widget"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setObjectName(QStringLiteral("horizontalLayout"));
    barLayout->setSpacing(2);
    barLayout->setContentsMargins(0, 0, 0, 0);
    // The form texts show until the pictures replace them.
    CImageButton* move = pageButton(bar, "btn_move", QStringLiteral("移动"));
    CImageButton* rotate = pageButton(bar, "btn_rotate", QStringLiteral("旋转"));
    CImageButton* mirror = pageButton(bar, "btn_mirror", QStringLiteral("镜像"));
    CImageButton* size = pageButton(bar, "btn_size", QStringLiteral("尺寸"));
    CImageButton* lean = pageButton(bar, "btn_lean", QStringLiteral("倾斜"));
    // The expanding spacers at both ends share the spare width and keep the buttons centred.
    barLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (CImageButton* b : {move, rotate, mirror, size, lean})
        barLayout->addWidget(b);
    barLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    blockGrid->addWidget(bar, 0, 0);

    m_stack = new QStackedWidget(block);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // The pages start without a parent; makePage() gives each one its owner.
    m_move = new MatrixMove;
    m_rotate = new MatrixRotate;
    m_mirror = new MatrixMirror;
    m_size = new MatrixSize;
    m_lean = new MatrixLean;
    QWidget* pageMove = makePage("page_move", "gridLayout_3", m_move, "widget_move");
    QWidget* pageRotate = makePage("page_rotate", "gridLayout_5", m_rotate, "widget_rotate");
    QWidget* pageMirror = makePage("page_mirror", "gridLayout_7", m_mirror, "widget_mirror");
    QWidget* pageSize = makePage("page_size", "gridLayout_10", m_size, "widget_size");
    QWidget* pageLean = makePage("page_lean", "gridLayout_12", m_lean, "widget_lean");
    blockGrid->addWidget(m_stack, 1, 0);

    auto* buttons = new QWidget(block);
    buttons->setObjectName(QStringLiteral("widget_2"));
    auto* buttonGrid = new QGridLayout(buttons);
    buttonGrid->setObjectName(QStringLiteral("gridLayout"));
    // Only the top and bottom margins go to zero; left and right keep what the style gave the
    // layout.
    buttonGrid->setContentsMargins(buttonGrid->contentsMargins().left(), 0, buttonGrid->contentsMargins().right(), 0);
    buttonGrid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_applyToCopy = pushButton(buttons, "btn_applyToCopy");
    m_apply = pushButton(buttons, "btn_apply");
    m_exit = pushButton(buttons, "btn_exit");
    buttonGrid->addWidget(m_applyToCopy, 0, 1);
    buttonGrid->addWidget(m_apply, 0, 2);
    buttonGrid->addWidget(m_exit, 0, 3);
    blockGrid->addWidget(buttons, 2, 0);

    // Needs the three push buttons, so it can't run before they exist.
    retranslate();

    // Qt hides a visible window when its flags change, so this belongs here, before the first
    // show. The hint is added to the flags CDialog set, not put in their place.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    initStyle();

    // The order of these calls is the order of m_order, and so of pages(). The picture names don't
    // follow the page names: mirror uses the scale_ files, size the resize_ files and lean the
    // slope_ files.
    addPage(move, QStringLiteral("move_normal.bmp"), QStringLiteral("move_down.bmp"), pageMove, m_move);
    addPage(rotate, QStringLiteral("rotate_normal.bmp"), QStringLiteral("rotate_down.bmp"), pageRotate, m_rotate);
    addPage(mirror, QStringLiteral("scale_normal.bmp"), QStringLiteral("scale_down.bmp"), pageMirror, m_mirror);
    addPage(size, QStringLiteral("resize_normal.bmp"), QStringLiteral("resize_down.bmp"), pageSize, m_size);
    addPage(lean, QStringLiteral("slope_normal.bmp"), QStringLiteral("slope_down.bmp"), pageLean, m_lean);
    // Works only after addPage() has registered the button: an unknown button would leave every
    // button up and the stack where it was.
    selectPage(move);

    // No document until the main window names one.
    on_currentDoc_changed(DocSceneHandle());

    connect(m_apply, &QPushButton::clicked, this, &MatrixDialog::slot_apply);
    connect(m_applyToCopy, &QPushButton::clicked, this, &MatrixDialog::slot_applyToCopy);
    connect(m_exit, &QPushButton::clicked, this, &MatrixDialog::slot_exit);
    // An explicit hide() lasts: showing the dialog later doesn't bring the button back.
    m_exit->hide();
}

MatrixDialog::~MatrixDialog() = default;

// The Chinese texts are the translation keys as well as the fallback: tr() returns them unchanged
// when no translation is loaded. Any text set once in the constructor would stay in the old
// language, so translatable texts of the window belong here.
void MatrixDialog::retranslate()
{
    setWindowTitle(tr("变换"));
    m_applyToCopy->setText(tr("应用复制"));
    m_apply->setText(tr("应用"));
    m_exit->setText(tr("退出"));
}

void MatrixDialog::changeEvent(QEvent* event)
{
    // The window lives through language changes: it speaks the language in use, as the main window does.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    CDialog::changeEvent(event);
}

// Wraps a transform widget in a stack page with its own grid. The page belongs to the stack and
// the widget to the page, so Qt deletes both with the dialog. The returned page is what addPage()
// pairs with a button.
QWidget* MatrixDialog::makePage(const char* pageName, const char* layoutName, MatrixBase* widget,
                                const char* widgetName)
{
    auto* page = new QWidget(m_stack);
    page->setObjectName(QLatin1String(pageName));
    auto* grid = new QGridLayout(page);
    grid->setObjectName(QLatin1String(layoutName));
    widget->setParent(page);
    widget->setObjectName(QLatin1String(widgetName));
    grid->addWidget(widget, 0, 0);
    m_stack->addWidget(page);
    return page;
}

// Follows m_order because m_pages is sorted by pointer, which says nothing of the order on screen.
// addPage() fills both together, so the lookup finds an entry for each button.
QList<MatrixBase*> MatrixDialog::pages() const
{
    QList<MatrixBase*> list;
    for (CImageButton* b : m_order)
        list << m_pages.value(b).second;
    return list;
}

// Reads the state from the buttons instead of keeping a separate index. selectPage() leaves at
// most one button down, so the first hit is the answer.
MatrixBase* MatrixDialog::currentPage() const
{
    for (CImageButton* b : m_order) {
        if (b->currentValue().toBool())
            return m_pages.value(b).second;
    }
    return nullptr;
}

// Puts the given button down and the others up, then shows its page. Null or an unregistered
// button releases them all while the visible page stays; currentPage() is then null and both apply
// slots do nothing.
void MatrixDialog::selectPage(CImageButton* button)
{
    for (CImageButton* b : m_order)
        b->setCurrentValue(b == button);
    if (m_pages.contains(button))
        m_stack->setCurrentWidget(m_pages.value(button).first);
}

// The pictures are keyed by false and true, the same values selectPage() sets and currentPage()
// reads. Call it once per button: a second call would list the button twice in m_order and connect
// its click twice.
void MatrixDialog::addPage(CImageButton* button, const QString& normalImage, const QString& downImage, QWidget* page,
                           MatrixBase* widget)
{
    button->addImage(ostrivane::Theme_ImagePath(normalImage), false);
    button->addImage(ostrivane::Theme_ImagePath(downImage), true);
    m_order << button;
    m_pages.insert(button, qMakePair(page, widget));
    connect(button, &CImageButton::clicked, this, &MatrixDialog::slot_switch_page);
}

void MatrixDialog::slot_switch_page()
{
    // sender() is null when the slot is called directly and not by a signal; then nothing changes.
    if (auto* b = qobject_cast<CImageButton*>(sender()); b && m_pages.contains(b))
        selectPage(b);
}

void MatrixDialog::slot_apply()
{
    MatrixBase* page = currentPage();
    if (page && page->isValid())
        page->apply();
}

void MatrixDialog::slot_applyToCopy()
{
    MatrixBase* page = currentPage();
    if (page && page->isValid())
        page->applyToCopy();
}

void MatrixDialog::slot_exit()
{
    reject();
}

void MatrixDialog::on_currentDoc_changed(DocSceneHandle doc)
{
    // The home tab's scene is no document to transform: the pages keep the last document.
    if (doc && doc->isDocument() != 1)
        return;
    // Listens to one scene at a time.
    disconnect(m_docConnection);
    // The connection is kept so that the next call can cut exactly this one. Since the old one
    // goes first, naming the same document twice doesn't double the updates.
    if (doc)
        m_docConnection = connect(doc.data(), &Scene::signal_doc_changed, this, &MatrixDialog::on_docChanged);
    for (MatrixBase* page : pages())
        page->setScene(doc);
    // The signal only reports later changes, so the present selection is fetched here. The scenes
    // must be set first, as on_docChanged() looks for pages whose scene has this id.
    if (doc)
        on_docChanged(QString::fromStdString(doc->uuid()));
}

// Gives the selection to the pages holding the scene with this id and clears the others, including
// those without a scene.
void MatrixDialog::on_docChanged(QString id)
{
    for (MatrixBase* page : pages()) {
        const DocSceneHandle scene = page->scene();
        if (scene && QString::fromStdString(scene->uuid()) == id)
            page->setSelection(scene->selectedObjects(false));
        else
            page->clear();
    }
}

void MatrixDialog::on_docClosed(QString id)
{
    // The closed document need not be the one shown. If the pages hold A and B closes, no id
    // matches, and the connection to A has to survive.
    bool dropped = false;
    for (MatrixBase* page : pages()) {
        const DocSceneHandle scene = page->scene();
        if (scene && QString::fromStdString(scene->uuid()) == id) {
            page->clear();
            page->refresh();
            dropped = true;
        }
    }
    if (dropped)
        disconnect(m_docConnection);
}
