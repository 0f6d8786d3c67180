/*
 * Builds the form in code and turns what the user does in the recent list into shell actions or
 * changes to the document history in the settings. The constructor creates the widgets, fills in
 * their texts and then connects the signals; updateRecentFiles later refills the list with a
 * rendered thumbnail per path. Renaming and removing touch two stores that must agree: the list's
 * own records and historyDocuments in UiParam, which is copied, changed and set back as a whole.
 * Opening and creating documents goes through AppShell and does nothing while there is no shell.
 */
#include "HomePageWidget.h"

#include "DocThumbnail.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MainActionId.h"
#include "core/settings/UiParam.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The caption typed for a document in its own folder: no separators, no parent folder.
bool isPlainName(const QString& name)
{
    // The tests run on the trimmed text, so a caption of blanks counts as empty. The ".." test
    // looks anywhere in the name: "part..2" is refused just like "..". Both separators are refused
    // on every platform.
    const QString t = name.trimmed();
    return !t.isEmpty() && t != QLatin1String(".") && !t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char('\\'))
           && !t.contains(QLatin1String("..")) && !t.contains(QChar(0));
}

// One key for every spelling of a file's path: separators of either kind, "." and ".." steps
// and doubled separators all lead to the same file.
QString recentKey(const QString& path)
{
    // The key is only compared, never opened: C:\docs\.\a.orzr and C:/docs//a.orzr both become
    // C:/docs/a.orzr. Backslashes go first because cleanPath would not treat them as separators on
    // every platform. A relative path is taken from the current directory.
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QFileInfo(p).absoluteFilePath());
}

// The "class" value is a dynamic property that style sheet selectors can match, so it has to be
// set before the sheet is applied at the end of the constructor.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& cls)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("class", cls);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return b;
}

QWidget* makeBlock(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

HomePageWidget::HomePageWidget(QWidget* parent)
    : CWidget(parent)
{
    // The form comes first, since retranslate and the connections below use its widgets without a
    // null check.
    buildForm();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &HomePageWidget::onNotifyLanguage);
    // Called during construction, this virtual call runs the version of this class even if a
    // subclass overrides it.
    retranslate();
    // Only the first texts get the two blanks each side; a later language change sets the plain ones.
    m_btnNew->setText(QStringLiteral("  %1  ").arg(m_btnNew->text()));
    m_btnOpen->setText(QStringLiteral("  %1  ").arg(m_btnOpen->text()));

    // Queued: the slot runs from the event loop after the button has finished handling its click.
    // sender() still names the button in a queued call, which slot_new_clicked depends on.
    connect(m_btnNew, &QPushButton::clicked, this, &HomePageWidget::slot_new_clicked, Qt::QueuedConnection);
    connect(m_btnClickNewFile, &QPushButton::clicked, this, &HomePageWidget::slot_new_clicked);
    connect(m_btnOpen, &QPushButton::clicked, this, &HomePageWidget::slot_open_clicked);
    connect(m_btnHelp, &QPushButton::clicked, this, &HomePageWidget::on_btnHelp_clicked);
    connect(m_list, &ImageListView::imageDblClicked, this, &HomePageWidget::slot_double_clicked);
    connect(m_list, &ImageListView::imageReleased, this, &HomePageWidget::slot_rightKey_clicked);
    connect(m_list, &ImageListView::textChanged, this, &HomePageWidget::slot_text_changed);

    setStyleName(QStringLiteral("HomePageWidget"));
    applyStyleSheet(this);
}

HomePageWidget::~HomePageWidget() = default;

// Lays out two grid columns: logo and buttons on the left, the tab with the recent list on the
// right. Parents and layouts own all the widgets, so the member pointers are plain references that
// live as long as the page.
void HomePageWidget::buildForm()
{
    setObjectName(QStringLiteral("HomePageWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(966, 669);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setProperty("class", QStringLiteral("tabdlg"));

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    grid->setContentsMargins(0, 0, 0, 0);

    // Left column: the logo over the button column.
    QWidget* left = makeBlock(this, "widget");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setObjectName(QStringLiteral("verticalLayout"));
    leftLayout->setSpacing(0);
    m_labelLogo = new QLabel(left);
    m_labelLogo->setObjectName(QStringLiteral("labelLogo"));
    m_labelLogo->setScaledContents(false);
    m_labelLogo->setAlignment(Qt::AlignCenter);
    leftLayout->addWidget(m_labelLogo, 0, Qt::AlignHCenter);

    QWidget* buttons = makeBlock(left, "widget_3");
    auto* buttonGrid = new QGridLayout(buttons);
    buttonGrid->setObjectName(QStringLiteral("gridLayout_2"));
    buttonGrid->setHorizontalSpacing(0);
    buttonGrid->setVerticalSpacing(20);
    buttonGrid->setContentsMargins(10, 0, 10, 10);
    m_btnNew = makeButton(buttons, "btnNew", QStringLiteral("flatbutton imagebutton"));
    m_btnRecentFile = makeButton(buttons, "btnRecentFile", QStringLiteral("flatbutton"));
    m_btnRecentFile->setDefault(true);
    // Hidden widgets take no room in a layout, so New and Open stand together although a row lies
    // between them. The hidden ones still get their texts from retranslate.
    m_btnRecentFile->hide();
    m_btnOpen = makeButton(buttons, "btnOpen", QStringLiteral("flatbutton"));
    m_btnHelp = makeButton(buttons, "btnHelp", QStringLiteral("flatbutton"));
    m_btnHelp->hide();
    buttonGrid->addWidget(m_btnNew, 0, 0);
    buttonGrid->addWidget(m_btnRecentFile, 1, 0);
    buttonGrid->addWidget(m_btnOpen, 2, 0);
    buttonGrid->addWidget(m_btnHelp, 3, 0);
    // The expanding spacer in the last row takes the spare height and keeps the buttons at the
    // top.
    buttonGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    leftLayout->addWidget(buttons);
    grid->addWidget(left, 0, 0);

    // Right column: the hidden "new file" strip, then the recent-file tab.
    QWidget* right = makeBlock(this, "widget_2");
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    // Only the left margin becomes 0; the other three are read back from the layout and so keep
    // the values the style gave them. The layouts below do the same.
    rightLayout->setContentsMargins(0, rightLayout->contentsMargins().top(), rightLayout->contentsMargins().right(),
                                    rightLayout->contentsMargins().bottom());
    QWidget* strip = makeBlock(right, "widget_4");
    strip->setFixedHeight(100);
    auto* stripGrid = new QGridLayout(strip);
    stripGrid->setObjectName(QStringLiteral("gridLayout"));
    stripGrid->setContentsMargins(0, stripGrid->contentsMargins().top(), stripGrid->contentsMargins().right(),
                                  stripGrid->contentsMargins().bottom());
    m_btnClickNewFile = makeButton(strip, "btnClickNewFile", QStringLiteral("flatbutton"));
    m_btnClickNewFile->setIconSize(QSize(32, 32));
    m_btnClickNewFile->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    stripGrid->addWidget(m_btnClickNewFile, 0, 0);
    strip->hide();
    rightLayout->addWidget(strip);

    QWidget* rest = makeBlock(right, "widget_5");
    auto* restLayout = new QVBoxLayout(rest);
    restLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    restLayout->setContentsMargins(0, restLayout->contentsMargins().top(), restLayout->contentsMargins().right(),
                                   restLayout->contentsMargins().bottom());
    QWidget* heading = makeBlock(rest, "widget_6");
    heading->setFixedHeight(50);
    auto* headingLayout = new QHBoxLayout(heading);
    headingLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    headingLayout->setContentsMargins(0, headingLayout->contentsMargins().top(),
                                      headingLayout->contentsMargins().right(),
                                      headingLayout->contentsMargins().bottom());
    m_lblRecentFiles = new QLabel(heading);
    m_lblRecentFiles->setObjectName(QStringLiteral("lblRecentFiles"));
    QFont font = m_lblRecentFiles->font();
    font.setPointSize(12);
    m_lblRecentFiles->setFont(font);
    headingLayout->addWidget(m_lblRecentFiles);
    headingLayout->addItem(new QSpacerItem(599, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    heading->hide();
    restLayout->addWidget(heading);

    m_tabs = new QTabWidget(rest);
    m_tabs->setObjectName(QStringLiteral("tabHomePage"));
    m_tabs->setTabShape(QTabWidget::Rounded);
    m_tabs->setElideMode(Qt::ElideMiddle);
    m_tabs->tabBar()->setExpanding(true);
    // Created without a parent because addTab below hands it to the tab widget.
    m_tab = new QWidget;
    m_tab->setObjectName(QStringLiteral("tab"));
    auto* tabGrid = new QGridLayout(m_tab);
    tabGrid->setObjectName(QStringLiteral("gridLayout_3"));
    m_list = new ImageListView(m_tab);
    m_list->setObjectName(QStringLiteral("lvwRecentFiles"));
    m_list->setDisplayFlag(ImageListView::ShowText, true);
    m_list->setDisplayFlag(ImageListView::ShowToolTip, true);
    m_list->setSpacing(0);
    tabGrid->addWidget(m_list, 0, 0);
    // A temporary caption: retranslate replaces it, finding the tab through m_tab and not through
    // a fixed index.
    m_tabs->addTab(m_tab, QStringLiteral("Tab 1"));
    m_tabs->setCurrentIndex(0);
    restLayout->addWidget(m_tabs);
    rightLayout->addWidget(rest);
    grid->addWidget(right, 0, 1);
}

void HomePageWidget::updateRecentFiles(const std::vector<std::string>* paths)
{
    if (!paths)
        return;
    // The old entries go before the first thumbnail is rendered, so the list is rebuilt from
    // nothing on each call and an empty vector leaves it empty.
    m_list->clear();
    QSet<QString> seen;
    for (const std::string& entry : *paths) {
        const QString path = QString::fromStdString(entry);
        // A second spelling of a listed file adds nothing.
        const QString key = recentKey(path);
        // The check stands before the rendering, so a repeated path costs no second thumbnail. The
        // first spelling in the vector is the one that is shown and later opened.
        if (seen.contains(key))
            continue;
        QPixmap pixmap;
        const DocThumbnailResult result = renderDocThumbnail(path, &pixmap);
        // Not yet in `seen` at this point: if this path cannot be opened, a later spelling of it
        // still gets its own try.
        if (result == DocThumbnailResult::CannotOpen) {
            qDebug().noquote() << QStringLiteral("Failed to open file: ") + path;
            continue;
        }
        // Remembered before the decode result is looked at. A file that opens but cannot be
        // decoded gets no entry, and its other spellings are not rendered again.
        seen.insert(key);
        if (result == DocThumbnailResult::CannotDecode) {
            qDebug().noquote() << QStringLiteral("Failed to load page file: ") + path;
            continue;
        }
        // The caption is the file name with its extension.
        m_list->addImage(pixmap, path, QFileInfo(path).fileName());
    }
}

void HomePageWidget::retranslate()
{
    m_btnNew->setText(tr("新建"));
    m_btnRecentFile->setText(tr("最近文件"));
    m_btnOpen->setText(tr("打开"));
    m_btnHelp->setText(tr("帮助"));
    m_btnClickNewFile->setText(tr("  点击创建新文件"));
    m_lblRecentFiles->setText(tr("最近的文件"));
    m_tabs->setTabText(m_tabs->indexOf(m_tab), tr("Recent Files"));
}

void HomePageWidget::onNotifyLanguage()
{
    retranslate();
}

void HomePageWidget::slot_new_clicked()
{
    // Acts only when a button's signal made the call; a direct call has no sender and does
    // nothing.
    if (!qobject_cast<QPushButton*>(sender()))
        return;
    if (AppShell* shell = AppShell::instance())
        shell->runMainAct(MainActionId::NewFile);
}

void HomePageWidget::slot_open_clicked()
{
    if (AppShell* shell = AppShell::instance())
        shell->runMainAct(MainActionId::OpenFile);
}

void HomePageWidget::slot_double_clicked(ImageListView::Image& img, Qt::MouseButton, QModelIndex&)
{
    if (AppShell* shell = AppShell::instance())
        shell->openDocument(img.path);
}

void HomePageWidget::slot_rightKey_clicked(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index)
{
    if (button != Qt::RightButton)
        return;
    // Path and index are copied because menu.exec below runs an event loop in which the list can
    // change. The reference img could then point at a lost record, while the persistent index
    // follows its row or turns invalid.
    const QString path = img.path;
    const QPersistentModelIndex row(index);
    AppShell* shell = AppShell::instance();
    const bool open = shell && shell->isDocumentOpen(path);

    QMenu menu(this);
    QAction* openAct = menu.addAction(tr("Open"));
    // A document that is open in the shell can be neither renamed nor removed here, so the menu
    // then offers Open alone.
    QAction* renameAct = open ? nullptr : menu.addAction(tr("Rename"));
    QAction* deleteAct = open ? nullptr : menu.addAction(tr("Delete"));
    QAction* chosen = menu.exec(QCursor::pos());
    // This return also protects the comparisons below: a dismissed menu gives null, which would
    // equal renameAct and deleteAct when those were not created.
    if (!chosen)
        return;
    if (chosen == openAct) {
        if (AppShell* s = AppShell::instance())
            s->openDocument(path);
    } else if (chosen == renameAct && row.isValid()) {
        // Only starts the edit in place; the new caption arrives later in slot_text_changed, which
        // renames the file.
        m_list->edit(row);
    } else if (chosen == deleteAct && row.isValid()) {
        removeEntry(path, row);
    }
}

void HomePageWidget::removeEntry(const QString& path, const QModelIndex& index)
{
    // Takes the entry out of the list and the history; the file on disk is left alone. A path that
    // the history does not hold leaves the settings unset.
    m_list->removeImage(index.row());
    UiParam param = UiParam::get();
    const std::string key = path.toStdString();
    auto it = std::find(param.historyDocuments.begin(), param.historyDocuments.end(), key);
    if (it != param.historyDocuments.end()) {
        param.historyDocuments.erase(it);
        UiParam::instance()->set(param);
    }
}

void HomePageWidget::slot_text_changed(ImageListView::Image& img, QString text, QModelIndex& index)
{
    // A copy, since img.path is overwritten at the end while the old path is still needed for the
    // history search.
    const QString oldPath = img.path;
    const QFileInfo oldInfo(oldPath);
    // Whatever the caption holds, the document keeps the extension.
    const QString newPath = oldInfo.absolutePath() + QLatin1Char('/') + text + QStringLiteral(".orzr");
    // The document stays in its folder: a caption that names another folder is refused like a
    // failed rename.
    if (!isPlainName(text) || !QFile::rename(oldPath, newPath)) {
        // Nothing has changed on disk, so the caption goes back to the old file name and list and
        // history stay as they were. QFile::rename also fails when the target exists; it does not
        // overwrite.
        m_list->setImageText(oldInfo.fileName(), index);
        return;
    }
    UiParam param = UiParam::get();
    const std::string oldKey = oldPath.toStdString();
    // The entry is replaced where it stands, so the renamed document keeps its place in the recent
    // order.
    auto it = std::find(param.historyDocuments.begin(), param.historyDocuments.end(), oldKey);
    if (it != param.historyDocuments.end()) {
        *it = newPath.toStdString();
        UiParam::instance()->set(param);
    }
    // img is the list's own record: the entry now stands for the renamed file.
    img.path = newPath;
}

void HomePageWidget::on_btnHelp_clicked()
{
    if (AppShell* shell = AppShell::instance())
        shell->openOcc3DDialog();
}
