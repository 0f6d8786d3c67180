/*
 * Keeps the open documents as DocTab records, each tying a strip title to a scene and, for a
 * document, the view that shows it on the page stack. The scene's uuid is the key: titles send it
 * with their signals, and selecting, closing and renaming look the record up by it. openDoc()
 * builds a record and makes it current; the save methods write a document and then bring its
 * record up to date. connectSignals() must run before the first document is opened, because it
 * puts the home tab at index 0. The rest slides the side panels over the view area and keeps them
 * fitted to it.
 */
#include "DocViewDock.h"

#include "DocCommandTable.h"
#include "core/users/UserPermission.h"
#include "ui_DocViewDock.h"

#include "CApp.h"
#include "DocTitle.h"
#include "MainWindowKEV.h"
#include "ObjListDock.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/DocumentAllowance.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "canvas/tools/PencilTool.h"
#include "core/settings/ShortKeyMgr.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/Files.h"
#include "core/utils/ImageCache.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "core/utils/WaitCursor.h"
#include "panels/assets/ComponentDlg.h"
#include "panels/assets/MaterialDlg.h"
#include "panels/assets/PdfDlg.h"
#include "panels/assets/SealDlg.h"
#include "panels/editstrip/TopEditTool.h"
#include "panels/home/CHomePageDlg.h"
#include "panels/home/HomePageWidget.h"
#include "panels/home/IUiHomePage.h"
#include "panels/pens/ModifyPenName.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/vision/VisionProcessingObject.h"
#include "utils/Logger.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "widgets/controls/UiPropertyObj.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDocMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QDir>
#include <QEasingCurve>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// The dock that instance() returns: the one built last, until it is destroyed.
DocViewDock* g_dock = nullptr;
// Names new documents "Untitle1.orzr", "Untitle2.orzr", ...; never reset during a run.
unsigned g_newDocCounter = 1;

constexpr int kFileSaveRight = 11;
// Length in milliseconds of one slide, for the left-hand panels and the property panel alike.
constexpr int kSlideMs = 300;

// Our documents are JSON objects: a file of another kind is refused without reading it whole.
bool startsLikeDocument(const QString& path)
{
    // Looks at no more than the first 64 bytes, with surrounding white space dropped, so "  {..."
    // passes. A file that is empty, or holds nothing but spaces in those bytes, gives an empty
    // head and is refused.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // opening it names the real failure
    const QByteArray head = file.read(64).trimmed();
    return head.startsWith('{');
}

// Looked up at each call, so retranslate() gets the text of the language now in force.
QString homeTitle()
{
    return DocViewDock::tr("Front Page");
}

// The unit for the panels' least widths and the home icon, so that they follow the interface
// scale.
int em()
{
    return ostrivane::Style_OneEmSize();
}

QString toQString(const utils::path& p)
{
    return p.toQString();
}

// A name the user typed for a document in its own folder: no separators, no parent folder.
bool isPlainFileName(const QString& name)
{
    const QString t = name.trimmed();
    // A lone "." needs its own test, while ".." is caught by contains(), which also refuses a name
    // such as "a..b". The tests run on the trimmed text, so a caller has to use the trimmed name
    // too.
    return !t.isEmpty() && t != QLatin1String(".") && !t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char('\\'))
           && !t.contains(QLatin1String("..")) && !t.contains(QChar(0));
}

// The property panel reaches the view area's bottom: the canvas has no scroll bar there to leave
// room for, and a strip left below the panel showed the canvas beneath it.
int propPanelBottom(const QRect& area)
{
    // One past QRect::bottom(): an area with top 40 and height 600 gives 640, not 639. Callers
    // subtract a top from it to get a height, so bottom() here would leave the panel one pixel
    // short.
    return area.top() + area.height();
}

// Prepares an animation of the panel's geometry without start or end values; these are set before
// each run, from the view area as it is then. The parent owns the animation.
QPropertyAnimation* makeSlide(QWidget* panel, QObject* parent)
{
    auto* animation = new QPropertyAnimation(panel, "geometry", parent);
    animation->setDuration(kSlideMs);
    animation->setEasingCurve(QEasingCurve::InOutSine);
    return animation;
}

} // namespace

DocViewDock::DocViewDock(QWidget* parent)
    : CWidget(parent, Qt::WindowFlags(), QString())
    , ui(std::make_unique<Ui::DocViewDock>())
{
    ui->setupUi(this);
    // eventFilter() needs this to see the view area's own moves and resizes, which the dock's
    // resizeEvent() does not report.
    ui->widget_view_background->installEventFilter(this);
    initStyle();
    if (CApp* app = CApp::instance())
        connect(app, &CApp::signalLanguageChanage, this, &DocViewDock::onNotifyLanguage);
    m_titleLayout = new QHBoxLayout(ui->widget_title_container);
    m_titleLayout->setSpacing(0);
    m_titleLayout->setContentsMargins(0, 0, 0, 0);
    // The new-document button carries no text: a plain button would read as an empty text field.
    ui->btn_addNewDoc->setFlat(true);
    ui->btn_addNewDoc->setIcon(ostrivane::Icon_Cached(ostrivane::Theme_ImagePath(QStringLiteral("doc_add.svg"))));
    g_dock = this;
}

DocViewDock::~DocViewDock()
{
    // A dock built later may have taken the pointer over; it is cleared only if it still names
    // this one.
    if (g_dock == this)
        g_dock = nullptr;
    // Titles and views are held by the tab records and are also Qt children of the strip and the
    // page stack: release them here, before the children are deleted.
    for (const DocTab& tab : qAsConst(m_tabs)) {
        if (tab.view)
            ui->stacked_docView->removeWidget(tab.view.data());
        if (tab.title)
            m_titleLayout->removeWidget(tab.title.data());
    }
    // Both steps are needed to let the home tab go: m_homeTab is a second copy of its record and
    // shares the same title and scene.
    m_tabs.clear();
    m_homeTab = DocTab();
}

DocViewDock* DocViewDock::instance()
{
    return g_dock;
}

// ---- Documents --------------------------------------------------------------------------------

bool DocViewDock::openDoc(const QString& path, bool addToRecent)
{
    // The home tab counts in m_tabs. With a limit of 10, ten records (home and nine documents)
    // still let one more in, and eleven are refused, which leaves room for ten documents.
    const int limit = ostrivane::AppCfg_GetInt(QStringLiteral("UI"), QStringLiteral("MaxDocNum"), 10);
    if (limit < m_tabs.size()) {
        CMessageBox::show(this, tr("You can only open a maximum of %1 documents").arg(limit), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return false;
    }
    // An open document is brought to the front instead of being loaded twice. The result is still
    // false, since true means that a new tab was added. The search cannot run past the end:
    // isDocOpen() has just made the same comparison.
    if (!path.isEmpty() && isDocOpen(path)) {
        const int i = std::find_if(m_tabs.cbegin(), m_tabs.cend(), [&](const DocTab& t) { return t.filePath == path; })
                      - m_tabs.cbegin();
        if (m_tabs[i].scene)
            selectDoc(QString::fromStdString(m_tabs[i].scene->uuid()));
        return false;
    }
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        CMessageBox::show(this, QStringLiteral("%1:%2").arg(tr("Document does not exist"), path),
                          CMessageBox::titleTip(), CMessageBox::Ok);
        return false;
    }

    WaitCursorGuard busy(10);
    QString filePath;
    QString titleText;
    ZurDocPtr doc;
    if (path.isEmpty()) {
        Logger::write(1, "Quorix", "create doc: ");
        // The number is taken before the document exists, so a creation that fails uses it up and
        // the next attempt gets a higher one.
        titleText
            = QStringLiteral("%1%2.%3").arg(unnamedDocumentName()).arg(g_newDocCounter++).arg(documentExtension());
        doc = ZurDocMgr::instance()->createDoc(nullptr);
        if (!doc) {
            CMessageBox::show(this, CMessageBox::titleOperationFailed(), CMessageBox::titleQuestion(), CMessageBox::Ok);
            return false;
        }
        doc->setZurPenArray(ZurParamMgr::instance()->getZurParam(0).pens);
        doc->setTitle(titleText.toStdString());
    } else {
        doc = loadDocument(path, filePath, titleText);
        if (!doc)
            return false;
        // Reached only for a document loaded from a path; a new one has no file to remember.
        if (addToRecent) {
            if (MainWindow* w = MainWindow::existingInstance())
                w->addRecentFile(path.toStdString());
            UiParam::update([&](UiParam& p) {
                if (!containsPath(path.toStdString(), p.lastDocuments))
                    p.lastDocuments.push_back(path.toStdString());
            });
            UiParam::instance()->save();
        }
    }

    // From here nothing returns early: the document exists, and the record is filled before it
    // joins m_tabs. The scene and the view know each other by plain pointers, while the record's
    // handles keep both alive, so neither may outlast its record.
    DocTab tab;
    tab.title = QSharedPointer<DocTitle>::create(nullptr);
    tab.view = QSharedPointer<DocView>::create(nullptr, false);
    tab.scene = DocSceneHandle::create(doc, tab.view.data());
    // Marks a real document. The home scene gets 0, and closeAllDocs() passes over scenes that are
    // not documents.
    tab.scene->setDocument(1);
    tab.filePath = filePath;
    tab.titleText = titleText;
    const UiParam param = UiParam::get();
    applyUiParamToView(tab.view.data(), param);
    tab.view->setScene(tab.scene.data());
    const QString uuid = QString::fromStdString(tab.scene->uuid());
    tab.title->setId(uuid);
    tab.title->setSelected(true);
    tab.title->setTitle(titleText);
    tab.title->addRenameAction();
    tab.scene->syncFromDoc({});
    tab.view->applyWorkArea(param);

    // The record and its page must be in place before selectDoc(), which finds the tab in m_tabs
    // and raises its view on the stack.
    m_tabs.append(tab);
    ui->stacked_docView->addWidget(tab.view.data());
    m_titleLayout->addWidget(tab.title.data());

    connect(tab.title.data(), &DocTitle::signal_clicked, this, &DocViewDock::onCurrentViewChanged);
    // Queued, because closing the tab drops the record that owns the title: a direct call could
    // delete the title while it is still emitting this signal.
    connect(tab.title.data(), &DocTitle::signal_close, this, &DocViewDock::onCloseView, Qt::QueuedConnection);
    connect(tab.title.data(), &DocTitle::signal_ReName, this, &DocViewDock::onRenameView, Qt::QueuedConnection);
    connect(tab.view.data(), &DocView::signal_scale, this, &DocViewDock::onScaleView, Qt::QueuedConnection);
    connect(tab.view.data(), &DocView::signal_zoom, this, &DocViewDock::onZoomShape, Qt::QueuedConnection);
    connect(tab.view.data(), &DocView::signal_PencilEditing, this, &DocViewDock::onPencilEditing, Qt::QueuedConnection);
    selectDoc(uuid);
    // Connected after the scene has been filled and selected, so changes it signals during that
    // setup do not reach onDocChanged() and mark a fresh tab as modified.
    connect(tab.scene.data(), &Scene::signal_doc_changed, this, &DocViewDock::onDocChanged);
    connect(tab.scene.data(), &DocScene::signal_pdf_open, this, &DocViewDock::onPdfOpen);

    tab.view->zoomArea();
    // A document view ends anchored under the mouse once it has been fitted.
    QPointer<DocView> view = tab.view.data();
    // The tab can be closed within these 10 ms. The QPointer turns null when the view is deleted,
    // and the call is then dropped.
    QTimer::singleShot(10, this, [view] {
        if (view)
            view->setAnchorMode(true);
    });
    saveOpenDocList();
    return true;
}

// Reads a file in one of three ways, chosen by suffix and content, and reports a failure itself,
// so the caller just stops on null. For an imported drawing filePath stays empty: the tab is not
// tied to the drawing's file, isDocOpen() does not match it, and opening the same drawing again
// gives a second tab.
ZurDocPtr DocViewDock::loadDocument(const QString& path, QString& filePath, QString& titleText)
{
    const QFileInfo info(path);
    SdkError err = kErrSuccess;
    ZurDocPtr doc;
    QByteArray logLine = "open doc: " + path.toUtf8();
    Logger::write(1, "Quorix", "%s", logLine.constData());
    const bool documentSuffix = info.suffix().compare(documentExtension(), Qt::CaseInsensitive) == 0;
    if (!documentSuffix && isVectorSuffix(info.suffix())) {
        // Drawings become a new untitled document through the document library's importers.
        titleText = QStringLiteral("%1.%2").arg(info.completeBaseName(), documentExtension());
        doc = ZurDocMgr::instance()->importDocFile(utils::path(path), err);
        if (doc)
            doc->setZurPenArray(ZurParamMgr::instance()->getZurParam(0).defaultPens);
    } else if (!documentSuffix && !startsLikeDocument(path)) {
        // The library is not called at all here; the error set by hand leads to the common message
        // below.
        err = kErrContentNotSupported;
    } else {
        // A document is known by its content: a name saved without the suffix (or with it in
        // capitals) opens too.
        QString slashed = path;
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
        doc = ZurDocMgr::instance()->openDoc(slashed.toStdWString(), err);
        // With a foreign suffix, a parse or type error means that the file is no document, so the
        // user is told that its content is not supported. With the document suffix the library's
        // own error stays, since it tells more about a damaged document.
        if (!documentSuffix && (err == kErrTypeMismatch || err == kErrParser))
            err = kErrContentNotSupported;
        filePath = slashed;
        titleText = info.fileName();
    }
    if (err != kErrSuccess || !doc) {
        // A null document can come with a success code; it is then reported as kErrFailed, so that
        // the message does not speak of success.
        CMessageBox::show(this, Translate::sdkErrorText(int(err != kErrSuccess ? err : kErrFailed)),
                          CMessageBox::titleQuestion(), CMessageBox::Ok);
        return nullptr;
    }
    return doc;
}

// Builds the front page and the tab standing for it, and does nothing once the page exists. It
// must run while m_tabs is empty, because retranslate() takes index 0 for the home tab.
void DocViewDock::createHomeTab()
{
    if (m_homePage)
        return;
    const QString kind = ostrivane::OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("HomePageClass"));
    // The "v1" editions show the news-and-videos home page; every other edition the document one.
    if (kind == QLatin1String("v1"))
        m_homePage = new CHomePageDlg(nullptr);
    else
        m_homePage = new HomePageWidget(nullptr);

    ZurDocPtr doc = ZurDocMgr::instance()->createDoc(nullptr);
    if (!doc) {
        CMessageBox::show(this, CMessageBox::titleOperationFailed(), CMessageBox::titleQuestion(), CMessageBox::Ok);
        return;
    }
    doc->setZurPenArray(ZurParamMgr::instance()->getZurParam(0).defaultPens);

    // The home tab shows its page, never a canvas: its scene has no view (a view with its rulers
    // and bars was a sizeable part of the start). The canvas colours are still read now, once.
    loadCanvasThemeColors();
    DocTab tab;
    tab.scene = DocSceneHandle::create(doc, nullptr);
    // The page takes its scene's uuid as its name. This is the link by which selectDoc() finds the
    // page and isHomeTab() knows the tab, so it must be set before either of them is used.
    m_homePage->setName(QString::fromStdString(tab.scene->uuid()));
    tab.scene->syncFromDoc({});
    tab.scene->setDocument(0);

    tab.title = QSharedPointer<DocTitle>::create(nullptr);
    tab.title->setId(m_homePage->name());
    tab.title->setSelected(true);
    tab.title->setTitle(tab.titleText);
    tab.title->setCloseVisible(false);
    tab.title->addRenameAction();
    // The icon is square, 0.8 em a side: 16 pixels where an em is 20.
    const int side = int(em() * 0.8);
    tab.title->setIcon(ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(QStringLiteral("home.png")), side, side));
    ostrivane::Style_AddClass(tab.title.data(), QStringLiteral("homepage"));

    m_homeTab = tab;
    m_tabs.append(tab);
    // Gives the new tab its title; until now titleText is empty. It writes through m_tabs[0] and
    // copies the text to m_homeTab, so both records must be filled first.
    retranslate();
    ui->stacked_docView->addWidget(m_homePage->widget());
    m_titleLayout->addWidget(tab.title.data());
    connect(tab.title.data(), &DocTitle::signal_clicked, this, &DocViewDock::onCurrentViewChanged);
    connect(tab.title.data(), &DocTitle::signal_close, this, &DocViewDock::onCloseView, Qt::QueuedConnection);
    selectDoc(m_homePage->name());
    m_homePage->widget()->show();
}

// Makes the tab with this uuid current: marks its title, raises its page, tells the main window,
// then returns to the Pick tool and rebuilds the object list. For an unknown uuid all titles lose
// their mark, the page on top stays, and the result is false.
bool DocViewDock::selectDoc(const QString& uuid)
{
    // While this is set, setPropWidgetVisible() hides the property panel at once instead of
    // sliding it out, so a listener that closes it on a change of document leaves no panel moving
    // over the new page.
    m_switching = true;
    bool matched = false;
    MainWindow* window = MainWindow::existingInstance();
    for (int i = 0; i < m_tabs.size(); ++i) {
        // A copy, not a reference: its handles keep the scene, title and view alive while the
        // listeners of the signal below run.
        const DocTab tab = m_tabs[i];
        if (tab.scene && QString::fromStdString(tab.scene->uuid()) == uuid) {
            matched = true;
            if (tab.title)
                tab.title->setSelected(true);
            // The home tab has no view, so its page comes from m_homePage. Other tabs show their
            // own view.
            QWidget* page = (m_homePage && m_homePage->isName(uuid)) ? m_homePage->widget() : tab.view.data();
            if (page)
                ui->stacked_docView->setCurrentWidget(page);
            if (window)
                emit window->signal_currentDoc_changed(tab.scene);
        } else if (tab.title) {
            tab.title->setSelected(false);
        }
    }
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    if (ObjListDock* list = ObjListDock::instance())
        list->rebuild();
    m_switching = false;
    return matched;
}

// Goes by the page on top of the stack, not by the marked title. The front page belongs to no
// view, so the result is empty while it shows, and callers must test for that.
DocSceneHandle DocViewDock::currentDoc() const
{
    QWidget* top = ui->stacked_docView->currentWidget();
    if (!top)
        return {};
    for (const DocTab& tab : m_tabs) {
        if (tab.view && tab.view.data() == top)
            return tab.scene;
    }
    return {};
}

// Includes the home tab's scene, which has a document but no file; callers that want saved
// documents have to test the path, as saveOpenDocList() does.
std::vector<DocSceneHandle> DocViewDock::docList() const
{
    std::vector<DocSceneHandle> list;
    for (const DocTab& tab : m_tabs) {
        if (tab.scene)
            list.push_back(tab.scene);
    }
    return list;
}

bool DocViewDock::isDocOpen(const QString& path) const
{
    return std::any_of(m_tabs.cbegin(), m_tabs.cend(), [&](const DocTab& t) { return t.filePath == path; });
}

// True for a document that has no file and no edit to undo or redo. The redo list counts as well:
// a stroke drawn and then undone leaves the undo list empty but can still be brought back, so such
// a document is not untouched.
bool DocViewDock::isUntouchedNew(const ZurDocPtr& doc)
{
    return doc && doc->getFilePath().empty() && doc->getUndoList().empty() && doc->getRedoList().empty();
}

// Returns true when the tab is gone or there was nothing to close (an unknown uuid, or the home
// tab, which stays), and false when the user cancels or the save fails. On false the tab remains.
bool DocViewDock::closeDoc(const QString& uuid)
{
    const int index = indexOfUuid(uuid);
    if (index < 0 || isHomeTab(m_tabs[index])) {
        saveOpenDocList();
        return true;
    }
    // The copy holds the title, view and scene to the end of this method, beyond the removal of
    // the record, so the steps below and the listeners of signal_docClosed run before they can be
    // deleted.
    DocTab tab = m_tabs[index];
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    // The pencil may hold an unfinished edit on this view; it is reset before the view goes.
    if (tab.view && tools->currentType() == ToolType::Pencil) {
        if (PencilTool* pencil = pencilTool())
            pencil->reset();
        tools->setTool(ToolType::Pick);
    }

    ZurDocPtr doc = tab.scene ? tab.scene->doc() : nullptr;
    // An untouched new document is dropped without a question, even if the library reports its
    // content as changed.
    if (doc && doc->isContentChanged() && !isUntouchedNew(doc)) {
        const int answer = CMessageBox::show(
            this, QStringLiteral("%1:%2").arg(tr("File has changed, would you like to save file"), tab.titleText),
            CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No | CMessageBox::Cancel);
        if (answer == CMessageBox::Yes) {
            // The tab goes only once its edits are on disk.
            if (!saveTab(index))
                return false;
        } else if (answer != CMessageBox::No) {
            return false;
        }
    }

    // The tools are told while the scene and its document still exist, so this comes before
    // closeDoc() on the document.
    if (tab.scene)
        tools->sceneClosing(tab.scene.data());
    if (doc)
        ZurDocMgr::instance()->closeDoc(doc);
    if (tab.view)
        ui->stacked_docView->removeWidget(tab.view.data());
    if (tab.title)
        m_titleLayout->removeWidget(tab.title.data());

    // The neighbour becomes current: the next tab, or the previous one after the last.
    const int current = indexOfUuid(uuid);
    // With tabs 0 to 3, closing 1 selects 2 and closing 3 selects 2. Closing the one document
    // beside the home tab selects index 0, the front page.
    const int neighbour = current + 1 < m_tabs.size() ? current + 1 : current - 1;
    if (neighbour >= 0 && m_tabs[neighbour].scene)
        selectDoc(QString::fromStdString(m_tabs[neighbour].scene->uuid()));

    // Removed after the neighbour has been selected, so the index worked out above still fitted
    // the list and the closing title was unmarked like the rest. The stored list is written
    // afterwards and so leaves this document out.
    m_tabs.remove(indexOfUuid(uuid));
    saveOpenDocList();
    emit signal_docClosed(uuid);
    return true;
}

// Closes no tab: it asks about each document with unsaved edits and returns true when the
// application may quit. The answers take effect at once, so a document saved early stays saved
// even if a later question is cancelled.
bool DocViewDock::closeAllDocs()
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        const DocTab tab = m_tabs[i];
        if (!tab.scene || !tab.view || !tab.scene->isDocument())
            continue;
        ZurDocPtr doc = tab.scene->doc();
        if (!doc)
            continue;
        const bool hasFile = !doc->getFilePath().empty();
        // Two kinds pass without a question: a document whose file is up to date, and a new one
        // nobody has worked on. A document without a file is asked about once it has an undo or
        // redo entry, whatever isContentChanged() says.
        if ((hasFile && !doc->isContentChanged()) || isUntouchedNew(doc))
            continue;
        const int answer = CMessageBox::show(
            this, QStringLiteral("%1:%2").arg(tr("File has changed, would you like to save file"), tab.titleText),
            CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No | CMessageBox::Cancel);
        if (answer == CMessageBox::No)
            continue;
        if (answer != CMessageBox::Yes)
            return false;
        // A save that did not happen stops the quit like a cancel: the edits stay.
        if (!saveTab(i))
            return false;
    }
    return true;
}

// Saves any tab, on top or not, and reports whether the document was written. One with a file goes
// back to it; one without needs a path from the user, and no path means no save. The index must be
// valid: it is not checked.
bool DocViewDock::saveTab(int index)
{
    const DocTab tab = m_tabs[index];
    ZurDocPtr doc = tab.scene ? tab.scene->doc() : nullptr;
    if (!doc)
        return false;
    if (!doc->getFilePath().empty())
        return saveDocument(tab.scene);
    if (UserPermission::hasPermission(kFileSaveRight)) {
        CMessageBox::show(this, UserPermission::noPermissionText(kFileSaveRight), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return false;
    }
    const QString path = askSavePath(tab);
    if (path.isEmpty())
        return false;
    return saveAsPath(tab.scene, path);
}

// Proposes the present file name, or the title for a document that has no file yet. It writes
// nothing; callers take an empty result as "do not save".
QString DocViewDock::askSavePath(const DocTab& tab)
{
    ZurDocPtr doc = tab.scene ? tab.scene->doc() : nullptr;
    QString name = doc ? ostrivane::fileNameOfPath(toQString(doc->getFilePath())) : QString();
    if (name.isEmpty() && doc)
        name = QString::fromStdString(doc->getTitle());
    return FilePreviewDialog::getSaveFileName(this, tr("File Save"),
                                              DocCommandTable::startFolder(tab.scene) + QLatin1Char('/') + name,
                                              Translate::documentFileFilter());
}

// Saves the document on top. Without a file it turns to saveAs(), which asks for a path; with the
// front page on top there is nothing to save and the result is false.
bool DocViewDock::save()
{
    DocSceneHandle scene = currentDoc();
    if (!scene || !scene->doc())
        return false;
    if (scene->doc()->getFilePath().empty())
        return saveAs();
    return saveDocument(scene);
}

// Puts the explanation first and the code's text on the next line; without an explanation the
// code's text stands alone.
void DocViewDock::showSaveFailure(const DocEntity& doc, SdkError err)
{
    // A file that could not be opened again says why and what to do; the code stays for the rest.
    const QString why = documentAllowance::saveRefusedText(doc, err);
    const QString code = Translate::sdkErrorText(int(err));
    CMessageBox::show(this, why.isEmpty() ? code : why + QLatin1Char('\n') + code, CMessageBox::titleTip(),
                      CMessageBox::Ok);
}

bool DocViewDock::saveDocument(DocSceneHandle scene)
{
    if (UserPermission::hasPermission(kFileSaveRight)) {
        CMessageBox::show(this, UserPermission::noPermissionText(kFileSaveRight), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return false;
    }
    WaitCursorGuard busy(10);
    // Looked up before scene is dereferenced: a null scene gives -1 and ends the method here.
    // Callers such as onSaveDoc() can pass one when the front page is on top.
    const int index = indexOfScene(scene.data());
    if (index < 0 || !scene->doc())
        return false;
    const SdkError err = scene->doc()->save();
    if (err != kErrSuccess) {
        showSaveFailure(*scene->doc(), err);
        return false;
    }
    // Cleared after a successful write, so a failed save leaves the title marked as modified.
    m_tabs[index].title->setModified(false);
    return true;
}

bool DocViewDock::saveAs()
{
    DocSceneHandle scene = currentDoc();
    if (!scene || !scene->doc())
        return false;
    if (UserPermission::hasPermission(kFileSaveRight)) {
        CMessageBox::show(this, UserPermission::noPermissionText(kFileSaveRight), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return false;
    }
    const int index = indexOfScene(scene.data());
    if (index < 0)
        return false;
    const QString path = askSavePath(m_tabs[index]);
    if (path.isEmpty())
        return false;
    return saveAsPath(scene, path);
}

// Writes the document to path and moves its tab there. The record, title, recent files and stored
// list change after the write has succeeded, so a failure leaves the tab under its old name. It
// asks nothing about an existing file; the caller must have done that.
bool DocViewDock::saveAsPath(DocSceneHandle scene, const QString& path)
{
    if (UserPermission::hasPermission(kFileSaveRight)) {
        CMessageBox::show(this, UserPermission::noPermissionText(kFileSaveRight), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return false;
    }
    WaitCursorGuard busy(10);
    const int index = scene ? indexOfScene(scene.data()) : -1;
    if (index < 0 || !scene->doc())
        return false;
    const SdkError err = scene->doc()->saveAs(path.toStdWString());
    if (err != kErrSuccess) {
        showSaveFailure(*scene->doc(), err);
        return false;
    }
    // A reference into m_tabs, so no tab may be added or removed while it is in use.
    DocTab& tab = m_tabs[index];
    tab.filePath = path;
    tab.titleText = ostrivane::fileNameOfPath(path);
    tab.title->setModified(false);
    tab.title->setTitle(tab.titleText);
    if (MainWindow* w = MainWindow::existingInstance())
        w->addRecentFile(path.toStdString());
    saveOpenDocList();
    return true;
}

// Writes back each open document that has a file, changed or not. New documents are left out, as
// saving them would need a path from the user. A failure shows its message and the loop goes on
// with the next tab.
void DocViewDock::autoSave()
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        const DocTab tab = m_tabs[i];
        if (tab.view && tab.scene && tab.scene->doc() && !tab.scene->doc()->getFilePath().empty())
            saveDocument(tab.scene);
    }
}

// Replaces the stored list with the files now open, in tab order. Documents without a file are not
// listed. It has to run after each change to the tabs or their paths.
void DocViewDock::saveOpenDocList()
{
    std::vector<std::string> paths;
    for (const DocSceneHandle& scene : docList()) {
        if (scene->doc() && !scene->doc()->getFilePath().empty())
            paths.push_back(scene->doc()->getFilePath().getPathA());
    }
    UiParam::update([&](UiParam& p) { p.lastDocuments = paths; });
    UiParam::instance()->save();
}

void DocViewDock::applyUiParam(const UiParam& param)
{
    for (const DocTab& tab : qAsConst(m_tabs)) {
        if (tab.view)
            applyUiParamToView(tab.view.data(), param);
    }
}

void DocViewDock::applyUiParamToView(DocView* view, const UiParam& param) const
{
    view->applyWorkArea(param);
    view->setRulerOption(0, param.showRuler);
    // Options 1 and 2 are switched together: both follow showGrid.
    view->setRulerOption(1, param.showGrid);
    view->setRulerOption(2, param.showGrid);
    view->setFixedGrid(param.gridStyle == 0);
    view->setGridSpacing(param.fixGridInterval);
    view->refresh();
    view->viewport()->update();
}

// Passes the given list on, or the stored history when list is null. An empty list is not null: it
// is passed on as it is.
void DocViewDock::refreshHomePage(const std::vector<std::string>* list)
{
    if (!m_homePage)
        return;
    if (list) {
        m_homePage->updateRecentFiles(list);
        return;
    }
    const std::vector<std::string> stored = UiParam::get().historyDocuments;
    // The pointer is to a local copy and holds for the length of this call.
    m_homePage->updateRecentFiles(&stored);
}

// Second stage of construction: makes the panels, the home tab and the links to the main window.
// Run it once; a second run would make new panels and connect the slots twice, so each action
// would happen twice.
void DocViewDock::connectSignals()
{
    m_propWidget = new ObjPropertyWidget(ui->widget_docDock_background);
    m_propWidget->setBackdrop(ui->widget_view_background);
    m_propWidget->hide();
    createHomeTab();

    // The tools work on the scene of the tab on top (none while the home page is on top), and
    // pastes step by the user's paste offset.
    QPointer<DocViewDock> self(this);
    // The source stays registered with the tools and can be called after the dock is gone; the
    // QPointer then makes it return null.
    DrawToolInteractive::setCurrentSceneSource(
        [self]() -> Scene* { return self ? self->currentDoc().data() : nullptr; });
    const UiParam param = UiParam::get();
    DocScene::setPasteOffset(param.pasteOffsetX, param.pasteOffsetY);

    MainWindow* window = MainWindow::instance();
    connect(window, &MainWindow::signal_docOpen, this, &DocViewDock::onDocOpen);
    connect(window, &MainWindow::signal_saveDoc, this, &DocViewDock::onSaveDoc);
    connect(window, &MainWindow::signal_saveDocAs, this, &DocViewDock::onSaveDocAs);
    connect(window, &MainWindow::signal_mainAct, this, &DocViewDock::onMainAct);
    connect(window, &MainWindow::signal_othersAct, this, &DocViewDock::onOthersAct);
    if (TopEditTool* top = window->topEditTool()) {
        connect(top, &TopEditTool::signal_mainAct, this, &DocViewDock::onMainAct);
        connect(top, &TopEditTool::signal_zoomAct, this, &DocViewDock::onZoomAct);
        connect(this, &DocViewDock::signal_view_edit_pencil, top, &TopEditTool::setPencilEditing);
    }
    connect(ShortKeyMgr::instance(), &ShortKeyMgr::signal_shortkeyTriggered, this, &DocViewDock::onMainAct);
    connect(m_propWidget, &ObjPropertyWidget::signal_visible, this, &DocViewDock::onPropWidgetVisible);
    connect(window, &MainWindow::signal_setMaterialDlgVisible, this, &DocViewDock::onMaterialDlgVisible);
    connect(window, &MainWindow::signal_setComponentDlgVisible, this, &DocViewDock::onComponentDlgVisible);
    connect(window, &MainWindow::signal_setSealDlgVisible, this, &DocViewDock::onSealDlgVisible);
    connect(window, &MainWindow::signal_setPdfDlgVisible, this, &DocViewDock::onPdfDlgVisible);

    // Matches the hidden state in which the panels start. The flags must agree with what is on
    // show, since a request equal to its flag is ignored.
    m_propShown = m_materialShown = m_componentShown = m_sealShown = m_pdfShown = false;
    m_propAnimation = makeSlide(m_propWidget, this);
    // Slid out, the panel goes: its place off the area's right edge is computed before the slide,
    // and the area widens when the front page comes (the right-hand panel folds away), so the
    // panel would stay over the front page.
    // Slid in, it takes its place at rest: the area may have changed size during the slide, whose
    // end was computed before it.
    connect(m_propAnimation, &QPropertyAnimation::finished, this, [this] {
        m_propWidget->setSliding(false);
        if (!m_propShown)
            m_propWidget->hide();
        else
            followViewArea();
    });
    // The panels are placed by the view area's geometry without mapping it, so they must use the
    // same coordinates as the view area.
    QWidget* background = ui->widget_docDock_background;
    m_materialDlg = new MaterialDlg(background);
    m_materialDlg->hide();
    m_materialAnimation = makeSlide(m_materialDlg, this);
    m_componentDlg = new ComponentDlg(background);
    m_componentDlg->hide();
    m_componentAnimation = makeSlide(m_componentDlg, this);
    m_sealDlg = new SealDlg(background);
    m_sealDlg->hide();
    m_sealAnimation = makeSlide(m_sealDlg, this);
    m_pdfDlg = new PdfDlg(background);
    m_pdfDlg->hide();
    m_pdfAnimation = makeSlide(m_pdfDlg, this);

    ui->widgetLeftRight->hide();
}

// Reaches the home tab's document too, as it is in m_tabs with a document of its own.
void DocViewDock::setPenArrayForAll(const ZurPenArray& pens)
{
    for (const DocTab& tab : qAsConst(m_tabs)) {
        if (tab.scene && tab.scene->doc())
            tab.scene->doc()->setZurPenArray(pens);
    }
}

void DocViewDock::retranslate()
{
    if (m_tabs.isEmpty())
        return;
    // Index 0 is the home tab. m_homeTab has its own copy of the text, brought into line below;
    // the title widget is shared by both records and needs setting once.
    m_tabs[0].titleText = homeTitle();
    if (m_tabs[0].title)
        m_tabs[0].title->setTitle(m_tabs[0].titleText);
    m_homeTab.titleText = m_tabs[0].titleText;
}

// ---- Slots ----------------------------------------------------------------------------------

void DocViewDock::on_btn_addNewDoc_clicked()
{
    // An empty path makes openDoc() create a document, and the second argument then has no effect.
    // No connect() names this slot: setupUi() ties it to the button by its name, so renaming
    // either one breaks the link.
    openDoc(QString(), true);
}

void DocViewDock::onDocOpen(QString filePath)
{
    openDoc(filePath, true);
}

void DocViewDock::onCurrentViewChanged(QString id)
{
    selectDoc(id);
}

void DocViewDock::onCloseView(QString id)
{
    // The panels go first, so they close even if the user then cancels the question in closeDoc().
    setPropWidgetVisible(false);
    setMaterialDlgVisible(false);
    setPdfDlgVisible(false);
    closeDoc(id);
}

// Renames by saving the document under the new name with saveAsPath(), which then moves the tab to
// that path. No step here removes the file under the old name.
void DocViewDock::onRenameView(QString id)
{
    const int index = indexOfUuid(id);
    if (index < 0)
        return;
    // Brings the tab to the front without selectDoc(), so the main window gets no signal of a
    // changed document and the tool in hand stays.
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].title)
            m_tabs[i].title->setSelected(i == index);
    }
    const DocTab tab = m_tabs[index];
    if (tab.view)
        ui->stacked_docView->setCurrentWidget(tab.view.data());
    if (!tab.scene || isHomeTab(tab))
        return;

    QString proposed = tab.title ? tab.title->text() : tab.titleText;
    // Offers the name without its last suffix: "plan.v2.orzr" is shown as "plan.v2".
    const int dot = proposed.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        proposed.truncate(dot);
    ModifyPenName dialog(this, proposed);
    dialog.setWindowTitle(tr("文档重命名"));
    if (dialog.exec() != 1)
        return;
    const QString name = dialog.penName().trimmed();
    // The document stays in its folder under a plain name.
    if (!isPlainFileName(name)) {
        CMessageBox::show(this, tr("The name must not be empty nor contain \"/\", \"\\\" or \"..\""),
                          CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    // A document that has no file yet goes to the general document folder.
    const QString folder
        = !tab.filePath.isEmpty() ? QFileInfo(tab.filePath).absolutePath() : toQString(ZurDirMgr::docPath());
    QString newPath = folder + QLatin1Char('/') + name;
    // Compares what follows the last dot. "plan" and "plan.v2" both get the suffix, while
    // "plan.orzr" is kept. If the last dot is in a folder name, as in "/a.b/plan", the rest is
    // "b/plan", which does not match, so the suffix is added as it should be.
    if (newPath.mid(newPath.lastIndexOf(QLatin1Char('.')) + 1) != QLatin1String("orzr"))
        newPath += QStringLiteral(".orzr");
    // Keeping the present name is a plain save to the same file and needs no question.
    if (newPath != tab.filePath && QFileInfo::exists(newPath)) {
        const int answer = CMessageBox::show(
            this, QStringLiteral("%1:%2").arg(tr("The file already exists, do you want to replace it"), newPath),
            CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No);
        if (answer != CMessageBox::Yes)
            return;
    }
    // The general document folder may not exist yet, and the save needs it.
    QDir().mkpath(folder);
    const QString oldPath = tab.filePath;
    if (saveAsPath(tab.scene, newPath)) {
        std::printf("onRenameView:%s to %s\n", oldPath.toLocal8Bit().constData(), newPath.toLocal8Bit().constData());
        std::fflush(stdout);
    }
}

void DocViewDock::onSaveDoc(DocSceneHandle doc)
{
    // An empty handle stands for the document on top.
    saveDocument(doc ? doc : currentDoc());
}

void DocViewDock::onSaveDocAs(DocSceneHandle doc, QString filtPath)
{
    saveAsPath(doc ? doc : currentDoc(), filtPath);
}

void DocViewDock::onDocChanged(QString id)
{
    const int index = indexOfUuid(id);
    if (index < 0)
        return;
    const DocTab& tab = m_tabs[index];
    ZurDocPtr doc = tab.scene ? tab.scene->doc() : nullptr;
    if (!doc || !tab.title)
        return;
    // A document without a file is marked by its undo list, so undoing all edits clears the mark.
    // With a file, the library's comparison decides.
    const bool modified = doc->getFilePath().empty() ? !doc->getUndoList().empty() : doc->isContentChanged();
    tab.title->setModified(modified);
}

void DocViewDock::onDocNameChange(QString str)
{
    if (DocSceneHandle scene = currentDoc(); scene && scene->doc())
        scene->doc()->setTitle(str.toStdString());
}

void DocViewDock::onCurrentDocChanged(DocSceneHandle)
{
    qDebug("DocViewDock::onCurrentDocChanged");
}

// Passes the view's scale on to the dock's listeners; onZoomAct() is the other direction, from the
// edit bar to the view.
void DocViewDock::onScaleView(float scale)
{
    emit signal_view_scale(scale);
}

void DocViewDock::onZoomAct(float fScale)
{
    DocSceneHandle scene = currentDoc();
    DocView* view = scene ? scene->docView() : nullptr;
    if (!view)
        return;
    view->setScale(fScale);
    view->setZoom(fScale);
}

void DocViewDock::onZoomShape(bool zoom)
{
    DocSceneHandle scene = currentDoc();
    if (!scene)
        return;
    // Resizes the selected objects, not the view; the viewport is then redrawn to show them.
    if (zoom)
        scene->enlargeSelection();
    else
        scene->shrinkSelection();
    if (DocView* view = scene->docView())
        view->viewport()->update();
}

void DocViewDock::onNotifyLanguage()
{
    retranslate();
}

// ---- Side panels ------------------------------------------------------------------------------

void DocViewDock::slidePanel(QWidget* panel, QPropertyAnimation* animation, bool& shown, bool visible)
{
    if (!panel || visible == shown)
        return;
    shown = visible;
    const QRect area = ui->widget_view_background->geometry();
    int width = panel->width();
    // In an area 1000 wide, a panel of 700 opens at 500. The floor of 6 em is applied last and
    // wins: with an em of 20, an area 200 wide gives 100 and then 120, more than half.
    if (visible)
        width = std::min(width, area.width() / 2);
    width = std::max(width, 6 * em());
    const QRect target(area.left(), area.top(), width, area.height());
    // Lies wholly left of the parent's edge: a width of 500 covers -500 to -1. These panels are
    // not hidden after sliding out; they stay shown widgets out of sight.
    const QRect hidden(-width, area.top(), width, area.height());
    // A slide still running is cut off, and the new one starts from its full start position, not
    // from where the panel had got to.
    animation->stop();
    animation->setStartValue(visible ? hidden : target);
    animation->setEndValue(visible ? target : hidden);
    if (visible)
        panel->show();
    animation->start();
}

void DocViewDock::setMaterialDlgVisible(bool visible)
{
    slidePanel(m_materialDlg, m_materialAnimation, m_materialShown, visible);
}

void DocViewDock::setComponentDlgVisible(bool visible)
{
    slidePanel(m_componentDlg, m_componentAnimation, m_componentShown, visible);
}

void DocViewDock::setSealDlgVisible(bool visible)
{
    slidePanel(m_sealDlg, m_sealAnimation, m_sealShown, visible);
}

void DocViewDock::setPdfDlgVisible(bool visible)
{
    slidePanel(m_pdfDlg, m_pdfAnimation, m_pdfShown, visible);
}

void DocViewDock::holdPropPage()
{
    // While the panel shows, the view area, and with it the window, is no narrower than its page
    // needs: a narrower window would cut the page's labels and numbers.
    ui->widget_view_background->setMinimumWidth(m_propShown ? m_propWidget->leastOpenWidth() : 0);
}

// In an area 300 wide with an em of 20, a wish of 150 and a page needing 320 give 320, cut to 300.
// In an area 1000 wide the same panel gets 320.
int DocViewDock::propPanelWidth(const QRect& area, int width) const
{
    // At least 14 em and what its page needs whole, never wider than the area.
    return std::min(std::max({width, 14 * em(), m_propWidget->leastOpenWidth()}), area.width());
}

// Slides the property panel in from the right or out again. A tab switch or a collapsed panel
// skips the slide out and hides the panel at once.
void DocViewDock::setPropWidgetVisible(bool visible)
{
    if (!m_propWidget || visible == m_propShown)
        return;
    m_propShown = visible;
    // Reads m_propShown, so the flag must be set before this call.
    holdPropPage();
    const QRect area = ui->widget_view_background->geometry();
    int width = m_propWidget->width();
    // The half-width limit applies on opening; a panel on its way out keeps the width it has.
    if (visible)
        width = std::min(width, area.width() / 2);
    width = propPanelWidth(area, width);
    const int right = area.left() + area.width();
    const QRect target(right - width, area.top(), width, propPanelBottom(area) - area.top());
    // With the area from 200 to 1199 and a panel 400 wide, target starts at 800 and hidden at 1199
    // + 50 = 1249, clear of the area's right edge.
    const QRect hidden(target.topRight() + QPoint(50, 0), target.size());
    // A panel about to slide in is shown where the slide starts: shown at its place at rest first,
    // it would have the canvas there drawn again for nothing.
    m_propWidget->placeIn(visible ? hidden : target, true);

    m_propAnimation->stop();
    // Stopping a slide halfway emits no finished(), so the clearing up that its handler does is
    // done here.
    if (!visible && (m_propWidget->isCollapsed() || m_switching)) {
        m_propWidget->setSliding(false);
        m_propWidget->hide();
        return;
    }
    m_propAnimation->setStartValue(visible ? hidden : target);
    m_propAnimation->setEndValue(visible ? target : hidden);
    if (visible)
        m_propWidget->show();
    // Gets the rectangle spanning both ends of the slide, so the panel knows the whole strip it
    // will cross.
    m_propWidget->setSliding(true, target.united(hidden));
    m_propAnimation->start();
}

void DocViewDock::setVisionPanelVisible(bool show, int mode)
{
    // The panel is made when first shown, and hiding one that was never made does nothing. Its
    // position is set at that moment alone; later calls leave it where it is.
    if (!m_visionPanel) {
        if (!show)
            return;
        m_visionPanel = new VisionProcessingObject(this);
        const QRect frame = frameGeometry();
        m_visionPanel->move(frame.right() - m_visionPanel->frameGeometry().width(),
                            (frame.height() - m_visionPanel->frameGeometry().height()) / 2);
    }
    m_visionPanel->setVisible(show);
    m_visionPanel->setOptionVisible(mode != 0);
}

void DocViewDock::applyScaledSizes()
{
    if (m_propWidget)
        m_propWidget->applyScaledMargins();
}

void DocViewDock::onPencilEditing(bool editing)
{
    // The panels are disabled, not hidden, while the pencil edits. The vision panel is null until
    // first used, hence the test. The casts give the list one element type.
    for (QWidget* w : {static_cast<QWidget*>(m_propWidget), static_cast<QWidget*>(m_materialDlg),
                       static_cast<QWidget*>(m_pdfDlg), static_cast<QWidget*>(m_visionPanel)}) {
        if (w)
            w->setEnabled(!editing);
    }
    emit signal_view_edit_pencil(editing);
}

void DocViewDock::onPropWidgetVisible(bool visible)
{
    // Another page in the panel on show: its width follows the page.
    if (visible && m_propShown) {
        holdPropPage();
        followViewArea();
    }
    // Does nothing if the panel is already on show, which is why its width had to be fitted above.
    setPropWidgetVisible(visible);
}

void DocViewDock::onMaterialDlgVisible(bool visible)
{
    setMaterialDlgVisible(visible);
}

void DocViewDock::onComponentDlgVisible(bool visible)
{
    setComponentDlgVisible(visible);
}

void DocViewDock::onSealDlgVisible(bool visible)
{
    setSealDlgVisible(visible);
}

void DocViewDock::onPdfDlgVisible(bool visible)
{
    setPdfDlgVisible(visible);
}

void DocViewDock::onPdfOpen(int count, QString sPdf)
{
    if (count < 1)
        return;
    // The material and PDF panels slide into the same place at the area's left edge, so one goes
    // before the other comes.
    setMaterialDlgVisible(false);
    setPdfDlgVisible(true);
    if (m_pdfDlg)
        m_pdfDlg->loadPages(count, sPdf);
}

void DocViewDock::resizeEvent(QResizeEvent* event)
{
    followViewArea();
    // Lets the title strip shrink freely and caps it at the dock's width, so that many titles do
    // not push the dock wider.
    ui->widget_title_background->setMinimumWidth(0);
    ui->widget_title_background->setMaximumWidth(width());
    CWidget::resizeEvent(event);
}

bool DocViewDock::eventFilter(QObject* watched, QEvent* event)
{
    // The dock's own resize comes before its layout moves the view area; the area's own resize or
    // move comes after, so the panels follow where it really is.
    if (watched == ui->widget_view_background && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        followViewArea();
    // The event is observed, not swallowed: the view area still handles it.
    return CWidget::eventFilter(watched, event);
}

// Refits the panels after the view area has moved or changed size. Resizes can come before
// connectSignals() has made the panels, and then there is nothing to do.
void DocViewDock::followViewArea()
{
    if (m_propWidget) {
        const QRect area = ui->widget_view_background->geometry();
        const QRect frame = m_propWidget->frameGeometry();
        const bool sliding = m_propAnimation && m_propAnimation->state() == QAbstractAnimation::Running;
        // At rest it takes the width it shows in, whole within the area: left wider, it reached
        // past the area's right edge under the panels beside it.
        const int width = sliding || m_propWidget->isCollapsed()
                              ? frame.width()
                              : propPanelWidth(area, std::min(frame.width(), area.width() / 2));
        const int right = area.left() + area.width();
        // A panel that is not wanted is put just past the area's right edge, so a growing area
        // does not bring it into view.
        const int left = m_propShown ? right - width : right;
        // While it slides, the animation owns its top; at rest it sits on the area's top.
        const int top = sliding ? frame.top() : area.top();
        const QRect r(left, top, width, propPanelBottom(area) - top);
        m_propWidget->placeIn(r, !sliding && !m_propWidget->isCollapsed());
        for (QWidget* panel : {static_cast<QWidget*>(m_materialDlg), static_cast<QWidget*>(m_componentDlg),
                               static_cast<QWidget*>(m_sealDlg), static_cast<QWidget*>(m_pdfDlg)}) {
            if (panel)
                panel->setFixedHeight(area.height());
        }
    }
}

// ---- Helpers ----------------------------------------------------------------------------------

int DocViewDock::indexOfUuid(const QString& uuid) const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].scene && QString::fromStdString(m_tabs[i].scene->uuid()) == uuid)
            return i;
    }
    return -1;
}

int DocViewDock::indexOfScene(const DocScene* scene) const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        // A null scene matches nothing, so the result is -1; the save methods rely on this to stop
        // before using it.
        if (scene && m_tabs[i].scene.data() == scene)
            return i;
    }
    return -1;
}

bool DocViewDock::isHomeTab(const DocTab& tab) const
{
    // Compares the uuid with the name that createHomeTab() gave the page. Without a home page no
    // tab counts as home.
    return m_homePage && tab.scene && m_homePage->isName(QString::fromStdString(tab.scene->uuid()));
}
