/*
 * Lets the user browse, open, save and manage files in one modal dialog. m_rootPath is the upper
 * limit of the "up" button and m_currentPath the folder shown; setRootPath() and setCurrentPath()
 * work as a pair to keep the second at or below the first. The yes button turns the name line into
 * m_results, from which selectedFile() takes the first. Copy and cut fill a clipboard shared by
 * the dialogs, and paste hands it to copyFiles(), which descends through copyFolderImpl() and
 * copyFileImpl() and asks the user when a name is taken or a step fails.
 */
#include "CFileDialog.h"
#include "ui_CFileDialog.h"

#include "CInputDialog.h"
#include "CMessageBox.h"
#include "UiPropertyObj.h"
#include "WaitingDialog.h"
#include "Worker.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Files.h"
#include "core/utils/Theme.h"
#include "platform.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDirMgr.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalBlocker>

namespace {

// The folder most recently navigated to in any of these dialogs, written by setRootPath() and
// setCurrentPath(). It lives as long as the process and is not stored.
QString s_lastFolder;

// The clipboard of copy and cut, shared by every file manager dialog (GUI thread only).
QList<QFileInfo> s_clipboardEntries;
int s_clipboardMode = 0; // 1 copy, 2 cut

const QRegularExpression& filterPatternExpression()
{
    static const QRegularExpression re(QStringLiteral("\\((.*?)\\)"));
    return re;
}

// The copy functions below belong to no dialog object, so their boxes are parented to the main
// window.
QWidget* engineParent()
{
    return ostrivane::App_MainWindowWidget();
}

QString trEngine(const char* text)
{
    // The text arrives through a variable, where the translation tools cannot see it. Callers
    // therefore mark their literals with QT_TRANSLATE_NOOP under the CFileDialog context, the one
    // tr() searches here.
    return CFileDialog::tr(text);
}

int ask(const QString& text, const QString& title, int buttons)
{
    return CMessageBox::show(engineParent(), text, title, buttons);
}

void tell(const char* text, const QString& name, const QString& title)
{
    ask(QStringLiteral("%1\n%2").arg(trEngine(text), name), title, CMessageBox::Ok);
}

// True when `inner` is `outer` or lies below it, compared by whole path components, both spelt
// absolutely and through their canonical paths (a symlinked folder is the folder it points to).
bool isSameOrBelow(const QString& outer, const QString& inner)
{
    const auto below = [](const QString& a, const QString& b) {
        // canonicalFilePath() is empty for a path that does not exist. Without this test an empty
        // `a` would become the prefix "/" and every absolute path would count as lying below it.
        if (a.isEmpty() || b.isEmpty())
            return false;
        return CFileDialog::pathPrefixCompare(a, b) >= 0;
    };
    const QString outerAbs = CFileDialog::cleanPath(QFileInfo(outer).absoluteFilePath());
    const QString innerAbs = CFileDialog::cleanPath(QFileInfo(inner).absoluteFilePath());
    return below(outerAbs, innerAbs)
           || below(QFileInfo(outer).canonicalFilePath(), QFileInfo(inner).canonicalFilePath());
}

// True when `a` and `b` both exist and, as the file system resolves them through every link, are
// one entry or one lies below the other.
bool overlapping(const QString& a, const QString& b)
{
    const QString realA = QFileInfo(a).canonicalFilePath();
    const QString realB = QFileInfo(b).canonicalFilePath();
    // A target that does not exist yet has no canonical path and so overlaps nothing; the usual
    // copy to a new name passes here.
    if (realA.isEmpty() || realB.isEmpty())
        return false;
    return CFileDialog::pathPrefixCompare(realA, realB) >= 0 || CFileDialog::pathPrefixCompare(realB, realA) >= 0;
}

bool sameExistingFile(const QString& a, const QString& b)
{
    return QFileInfo::exists(a) && QFileInfo::exists(b) && ostrivane::File_IsSamePath(a, b);
}

// Writes a copy of `source` to `target` through a temporary file beside the target; an existing
// target is replaced only when the whole copy succeeded.
bool copyReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and renames it in commit(). After cancelWriting()
    // commit() returns false, so both breaks below end in the failure return with the old target
    // untouched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    while (!in.atEnd()) {
        // Blocks of 1 << 20 = 1048576 bytes keep memory use constant for large files. An empty
        // block counts as a failure only together with an error.
        block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            break;
        }
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            break;
        }
    }
    if (!out.commit())
        return false;
    // Done after commit(), when the target stands under its final name. The result is not checked:
    // a copy whose permissions could not be set still counts as copied.
    QFile::setPermissions(target, in.permissions());
    return true;
}

// Removes a moved source: a link is removed itself, never what it points to.
bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder would pass as a folder and have its contents
    // removed; the link test has to come first.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

QString numberedName(const QDir& dir, const QString& base, const QString& suffix)
{
    // Counts up from 1 to the first free name: base "a" with suffix "tar.gz" gives "a(1).tar.gz",
    // or "a(2).tar.gz" when that is taken. The isSymLink() test is needed because exists() follows
    // links and reports a dangling one as absent.
    for (int n = 1;; ++n) {
        QString name = QStringLiteral("%1(%2)").arg(base).arg(n);
        if (!suffix.isEmpty())
            name += QLatin1Char('.') + suffix;
        if (!QFileInfo(dir.filePath(name)).exists() && !QFileInfo(dir.filePath(name)).isSymLink())
            return name;
    }
}

// Both functions return false to stop the whole operation and true to go on. `complete` is only
// ever cleared here, when the user goes on past a file that could not be copied; the caller needs
// it because the return value is true in that case, and a moved folder must then keep its source.
bool copyFileImpl(const QFileInfo& file, const QString& destination, bool move, bool& complete);
bool copyFolderImpl(const QFileInfo& folder, const QString& destination, bool move, bool& complete);

bool copyFileImpl(const QFileInfo& fileIn, const QString& destination, bool move, bool& complete)
{
    // A new QFileInfo reads the present state from disk; the one passed in may hold what was
    // cached when the entry was copied or cut.
    const QFileInfo file(fileIn.absoluteFilePath());
    if (!file.exists() || !file.isFile())
        return false;
    QDir dest(destination);
    if (!dest.exists() && !dest.mkdir(QStringLiteral("."))) {
        tell(QT_TRANSLATE_NOOP("CFileDialog", "Failed to create folder"), dest.dirName(), CMessageBox::titleAsk());
        return false;
    }
    const QString sourcePath = file.absoluteFilePath();
    QString target = dest.filePath(file.fileName());
    bool replace = false;
    // The second test catches a dangling link, which occupies the name although exists() denies
    // it.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        const int answer = ask(
            QStringLiteral("%1\n%2").arg(
                trEngine(QT_TRANSLATE_NOOP("CFileDialog", "The file already exists, do you want to overwrite it?")),
                file.fileName()),
            CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No | CMessageBox::Cancel);
        if (answer == CMessageBox::No) {
            // "No" does not skip the file but keeps both. For "a.tar.gz" baseName() is "a" and
            // completeSuffix() "tar.gz", so the copy becomes "a(1).tar.gz".
            target = dest.filePath(numberedName(dest, file.baseName(), file.completeSuffix()));
        } else if (answer == CMessageBox::Yes) {
            // The same file under another spelling or through a link: nothing to copy, and a
            // moved source must not be removed, since it is the target.
            if (sameExistingFile(target, sourcePath))
                return true;
            replace = true;
        } else {
            return false; // Cancel, or the box closed without an answer
        }
    }

    bool copied = false;
    // QFile::rename() does not overwrite an existing file, so a replacing move is done as a copy
    // followed by the removal further down. A rename that fails falls back to the same path.
    if (move && !replace)
        copied = QFile::rename(sourcePath, target); // also across file systems (copy, then remove)
    if (!copied)
        copied = copyReplacing(sourcePath, target);
    else
        return true;
    if (!copied) {
        const int answer
            = ask(QStringLiteral("%1\n%2").arg(trEngine(QT_TRANSLATE_NOOP("CFileDialog", "Copy file failed,continue?")),
                                               file.fileName()),
                  CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No);
        if (answer == CMessageBox::Yes) {
            // Reported upwards as success so that the remaining files are still copied; the flag
            // records the gap.
            complete = false;
            return true;
        }
        return false;
    }
    // The source goes only after the copy is committed, so a failure up to here leaves it in
    // place. This matters for single files only: files inside a folder arrive with `move` false.
    if (move && !QFile::remove(sourcePath)) {
        const int answer
            = ask(QStringLiteral("%1\n%2").arg(
                      trEngine(QT_TRANSLATE_NOOP("CFileDialog", "Failed to delete the original file,continue?")),
                      file.fileName()),
                  CMessageBox::titleTip(), CMessageBox::Yes | CMessageBox::No);
        return answer == CMessageBox::Yes;
    }
    return true;
}

// A link inside a copied folder is copied as a link, so a link loop cannot make the copy endless
// and a moved tree keeps its links as they were.
bool copyLink(const QFileInfo& link, const QDir& target)
{
    const QString path = target.filePath(link.fileName());
    // An occupied name is refused without a question, also when only a dangling link holds it; the
    // folder copy then stops.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return false;
    // symLinkTarget() gives an absolute path, so a link that was relative is recreated as an
    // absolute one.
    return QFile::link(link.symLinkTarget(), path);
}

bool copyFolderImpl(const QFileInfo& folderIn, const QString& destination, bool move, bool& complete)
{
    const QFileInfo folder(folderIn.absoluteFilePath());
    if (!folder.exists() || !folder.isDir())
        return false;
    const QString sourcePath = CFileDialog::cleanPath(folder.absoluteFilePath());
    QString name = folder.fileName();
    const QDir parent = folder.absoluteDir();
    const auto refuse = [] {
        ask(CFileDialog::tr("Cannot copy parent folder to child folder"), CMessageBox::titleAsk(), CMessageBox::Ok);
        return false;
    };
    // A folder pasted into its own parent gets the next numbered name. The whole name serves as
    // base and there is no suffix, so "v1.2" becomes "v1.2(1)" and not "v1(1).2".
    if (parent == QDir(destination))
        name = numberedName(parent, name, QString());
    else if (isSameOrBelow(sourcePath, destination))
        return refuse();

    const QString targetPath = QDir(destination).filePath(name);
    // An existing target may be the source itself, lie inside it or hold it (a link of its name, or
    // a folder of its name above it): the copy would write into the tree it reads, and a move would
    // then remove what it copied.
    if (overlapping(sourcePath, targetPath))
        return refuse();
    // The quick way is tried only for a real folder going to a free name in an existing
    // destination. A link to a folder takes the long way: the entries it leads to are copied, then
    // removeEntry() takes away just the link. A failed rename, for instance to another file
    // system, also goes on to the copy below.
    if (move && !folder.isSymLink() && !QFileInfo(targetPath).exists() && !QFileInfo(targetPath).isSymLink()
        && QDir(destination).exists() && QDir().rename(sourcePath, targetPath))
        return true; // same file system: the whole tree moves at once

    QDir target(targetPath);
    // A folder that already exists under this name is merged into: its other contents stay, and
    // each file whose name is taken asks for itself in copyFileImpl().
    if (!target.exists() && !target.mkpath(QStringLiteral("."))) {
        tell(QT_TRANSLATE_NOOP("CFileDialog", "Failed to create folder"), target.dirName(), CMessageBox::titleAsk());
        return false;
    }
    // A move carries hidden entries along, since the source goes afterwards; a copy leaves them.
    QDir::Filters filters = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot;
    if (move)
        filters |= QDir::Hidden | QDir::System;
    // The list is read in full before the first entry is written, so the loop works on a fixed
    // set.
    const QFileInfoList entries = QDir(sourcePath).entryInfoList(filters, QDir::NoSort);
    bool treeComplete = true;
    for (const QFileInfo& entry : entries) {
        // Catches links to folders and dangling links. A link to a file goes on to copyFileImpl(),
        // which copies the content it points to into an ordinary file.
        if (entry.isSymLink() && (entry.isDir() || !entry.exists())) {
            if (!copyLink(entry, target)) {
                tell(QT_TRANSLATE_NOOP("CFileDialog", "Failed to copy folder"), entry.fileName(),
                     CMessageBox::titleTip());
                return false;
            }
        } else if (entry.isDir()) {
            // Children are copied with `move` false even in a move: the source tree is removed as
            // a whole at the end, so stopping halfway leaves it undiminished. treeComplete gathers
            // the gaps from all levels below.
            if (!copyFolderImpl(entry, target.absolutePath(), false, treeComplete)) {
                tell(QT_TRANSLATE_NOOP("CFileDialog", "Failed to copy folder"), entry.fileName(),
                     CMessageBox::titleTip());
                return false;
            }
        } else if (!copyFileImpl(entry, target.absolutePath(), false, treeComplete)) {
            tell(QT_TRANSLATE_NOOP("CFileDialog", "Failed to copy file"), entry.fileName(), CMessageBox::titleTip());
            return false;
        }
    }
    if (!treeComplete) {
        complete = false;
        return true; // the user chose to go on past a failed file; a moved source stays whole
    }
    // Reached only when every listed entry was copied. Yes or no here decides just whether the
    // operation goes on; what could not be deleted stays beside the copy.
    if (move && !removeEntry(sourcePath)) {
        const int answer
            = ask(QStringLiteral("%1\n%2").arg(
                      trEngine(QT_TRANSLATE_NOOP("CFileDialog", "Failed to delete the original file,continue?")),
                      folder.fileName()),
                  CMessageBox::titleTip(), CMessageBox::Yes | CMessageBox::No);
        return answer == CMessageBox::Yes;
    }
    return true;
}

} // namespace

// ---- CFileIconProvider --------------------------------------------------------------------------

QIcon CFileIconProvider::icon(IconType type) const
{
    if (type == Folder)
        return QIcon(ostrivane::Theme_ImagePath(QStringLiteral("file_folder.svg")));
    if (type == File)
        return QIcon(ostrivane::Theme_ImagePath(QStringLiteral("file_file.svg")));
    return QFileIconProvider::icon(type);
}

QIcon CFileIconProvider::icon(const QFileInfo& info) const
{
    // isDir() follows links, so a link to a folder gets the folder picture; everything else gets
    // the file picture.
    return icon(info.isDir() ? Folder : File);
}

// ---- CFileListView ------------------------------------------------------------------------------

CFileListView::CFileListView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
    , m_iconProvider(new CFileIconProvider)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selection is one unbroken range of rows; separate rows cannot be picked together.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Folders do not open in place. Entering one changes the view's root index instead, in
    // CFileDialog::showFolder(), so the tree is used as a flat list.
    setItemsExpandable(false);
    setRootIsDecorated(false);
    setIndentation(0);
    // The read-only model refuses in-place edits, so a rename has to go through
    // CFileDialog::renameSelected() and its name checks.
    m_model->setReadOnly(true);
    // Files that do not match the name filter are hidden; the model's default would show them
    // greyed out.
    m_model->setNameFilterDisables(false);
    m_model->setIconProvider(m_iconProvider);
    setModel(m_model);
    header()->setStretchLastSection(true);
    setColumnWidth(0, scaleByScreenWidth(200));
}

CFileListView::~CFileListView()
{
    // The order matters: the view lets go of the model first, then the model goes before the icon
    // provider, which it uses through a plain pointer and does not own. Left to the parent, the
    // model would outlive the provider.
    setModel(nullptr);
    delete m_model;
    delete m_iconProvider;
}

QSize CFileListView::sizeHint() const
{
    return QAbstractScrollArea::sizeHint();
}

void CFileListView::mouseReleaseEvent(QMouseEvent* e)
{
    // The owner's answer is not used, so the view handles the event as well. For a right click the
    // owner's menu runs to its end before the view sees the release.
    if (m_owner)
        m_owner->onListMouseRelease(e);
    QTreeView::mouseReleaseEvent(e);
}

void CFileListView::keyPressEvent(QKeyEvent* e)
{
    if (m_owner)
        m_owner->onListKeyPress(e);
    QTreeView::keyPressEvent(e);
}

// ---- CFileDialog: construction and entry points -------------------------------------------------

CFileDialog::CFileDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::CFileDialog)
{
    // setupUi() also connects the on_btn_... slots by name; renaming a button or its slot loses
    // the connection without a compile error.
    ui->setupUi(this);
    initStyle();
    m_currentPath = s_lastFolder;
    ui->list_file->setOwner(this);
    ui->widget_custom->hide();
    m_customLayout = new QHBoxLayout(ui->widget_custom);
    m_customLayout->setContentsMargins(0, 0, 0, 0);
    ui->btn_dirUp->setIcon(QIcon(ostrivane::Theme_ImagePath(QStringLiteral("dir_up.svg"))));

    // The mode must be set before setTitle(), which derives the text for an empty title from it.
    m_mode = Manage;
    setTitle(QString());
    setLocations({});
    m_operations = OpAll;
    // AllDirs exempts folders from the name filters, so they stay listed and can be entered while
    // only "*.png" files are shown.
    setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);

    connect(ui->list_dev, &QListWidget::itemClicked, this, &CFileDialog::slot_deviceList_clicked);
    connect(ui->list_file, &QAbstractItemView::activated, this, &CFileDialog::slot_enter_directory);
    // Connected to the selection model that came with the list's own setModel() call; giving the
    // view another model would replace it and silence this connection.
    connect(ui->list_file->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CFileDialog::slot_currentChanged);
    // Only a user's choice reaches the slot: the box is refilled and selected with signals blocked.
    connect(ui->combo_fileType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { slot_combo_fileType_valueChanged(ui->combo_fileType->itemData(index)); });
}

CFileDialog::CFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
    : CFileDialog(parent)
{
    setTitle(title);
    setCurrentPath(folder);
    setNameFilters(QStringList {filter});
}

CFileDialog::~CFileDialog()
{
    delete m_customWidget;
    m_customWidget = nullptr;
}

QString CFileDialog::getOpenFileName(const Options& options, QWidget* parent)
{
    // setMode() comes before setOptions(), because the latter sets the title and an empty one is
    // chosen by mode. A dialog that is not accepted returns an empty string; of several chosen
    // files only the first is returned.
    CFileDialog dialog(parent);
    dialog.setMode(Open);
    dialog.setOptions(options);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFile() : QString();
}

QString CFileDialog::getSaveFileName(const Options& options, QWidget* parent)
{
    CFileDialog dialog(parent);
    dialog.setMode(Save);
    dialog.setOptions(options);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFile() : QString();
}

void CFileDialog::manage(const Options& options, QWidget* parent)
{
    CFileDialog dialog(parent);
    dialog.setMode(Manage);
    dialog.setOptions(options);
    dialog.exec();
}

QString CFileDialog::getOpenFileName(const QString& filter, const QString& path, const QString& title, QWidget* parent)
{
    Options options;
    options.title = title;
    // One string may hold several filters; setNameFilters() splits it.
    options.nameFilters = QStringList {filter};
    options.path = path;
    return getOpenFileName(options, parent);
}

QString CFileDialog::getSaveFileName(const QString& filter, const QString& path, const QString& title, QWidget* parent)
{
    Options options;
    options.title = title;
    options.nameFilters = QStringList {filter};
    options.path = path;
    return getSaveFileName(options, parent);
}

// ---- Settings -----------------------------------------------------------------------------------

void CFileDialog::setOperation(int bits, bool on)
{
    m_operations = on ? (m_operations | bits) : (m_operations & ~bits);
}

void CFileDialog::setFilter(QDir::Filters filter)
{
    m_filter = filter;
    ui->list_file->fileModel()->setFilter(filter);
}

CFileDialog::Locations CFileDialog::standardLocations(bool withVolumes)
{
    Locations result;
    const auto add = [&result](const QString& path, const QString& name) {
        // A location without a path is dropped here, so it does not appear as a dead entry in the
        // list.
        const QString clean = cleanPath(path);
        if (!clean.isEmpty())
            result.emplace_back(clean, name);
    };
    add(QString::fromStdString(ZurDirMgr::userPath().getPathA()), tr("User data"));
    add(QString::fromStdString(ZurDirMgr::systemPath().getPathA()), tr("System"));
    add(QString::fromStdString(ZurDirMgr::logPath().getPathA()), tr("Log"));
    add(QString::fromStdString(ZurDirMgr::fontPath().getPathA()), tr("Font"));
    add(QString::fromStdString(ZurDirMgr::pluginPath().getPathA()), tr("Plugin"));
    add(QString::fromStdString(ZurDirMgr::docPath().getPathA()), tr("Documents"));
    add(QDir::homePath(), tr("Home"));
    if (withVolumes) {
        const QList<platform::Volume> volumes = platform::mountedDrives();
        for (const platform::Volume& v : volumes) {
            const QString path = cleanPath(v.rootPath);
            const QString name = QDir(path).dirName();
            // The file system root has an empty directory name and is listed under its path
            // instead.
            add(path, name.isEmpty() ? path : name);
        }
    }
    return result;
}

QString CFileDialog::lastFolder()
{
    return s_lastFolder;
}

void CFileDialog::setLocations(const Locations& locations)
{
    // An empty list stands for the standard locations with the mounted volumes, not for no
    // locations at all.
    m_locations.clear();
    addLocations(locations.empty() ? standardLocations(true) : locations);
}

void CFileDialog::addLocations(const Locations& locations)
{
    for (const Location& l : locations)
        m_locations.emplace_back(cleanPath(l.first), l.second);
}

static QStringList splitFilterString(const QString& text)
{
    if (text.isEmpty())
        return {};
    // ";;" has precedence; line breaks separate only where it does not occur. "A (*.a);;B (*.b)"
    // gives two filters, and an empty text gives none, not one empty filter.
    QString separator = QStringLiteral(";;");
    if (!text.contains(separator) && text.contains(QLatin1Char('\n')))
        separator = QStringLiteral("\n");
    return text.split(separator);
}

void CFileDialog::setNameFilters(const QStringList& filters)
{
    QStringList all;
    for (const QString& entry : filters)
        all += splitFilterString(entry);
    // Reduces runs of white space to single blanks, so that applyModelNameFilters() can split the
    // patterns at one blank. The type box stores the same reduced text, which selectNameFilter()
    // has to match exactly.
    for (QString& f : all)
        f = f.simplified();
    m_nameFilters = all;
}

void CFileDialog::setTitle(const QString& title)
{
    QString text = title;
    if (text.isEmpty()) {
        switch (m_mode) {
        case Open:
            text = tr("Open file");
            break;
        case Save:
            text = tr("Save file");
            break;
        case Manage:
            text = tr("File manage");
            break;
        default:
            text = tr("File dialog");
            break;
        }
    }
    setWindowTitle(text);
}

QString CFileDialog::rootLocationFor(const QString& path) const
{
    for (const Location& l : m_locations) {
        if (pathPrefixCompare(path, l.first) >= 0)
            return l.first;
    }
    return path;
}

void CFileDialog::setOptions(const Options& options)
{
    setLocations(options.locations);
    setNameFilters(options.nameFilters);
    setTitle(options.title);
    m_operations = options.operations;
    const QFileInfo info(options.path);
    if (info.isFile())
        ui->edit_fileName->setText(info.fileName());
    if (!options.path.isEmpty() && info.exists()) {
        // A file names its folder as the place to start.
        const QString folder = cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        m_currentPath = folder;
        m_rootPath = rootLocationFor(folder);
    }
}

void CFileDialog::setCustomWidget(QWidget* widget)
{
    // The dialog owns its custom widget: the previous one is deleted here, the last one in the
    // destructor. Null only removes the old widget and hides the area.
    if (m_customWidget) {
        m_customLayout->removeWidget(m_customWidget);
        delete m_customWidget;
    }
    m_customWidget = widget;
    ui->widget_custom->setVisible(widget != nullptr);
    if (widget)
        m_customLayout->addWidget(widget, 0);
}

// ---- Name filters ---------------------------------------------------------------------------------

void CFileDialog::fillTypeBox()
{
    // Clearing and adding items changes the current index; unblocked, that would apply a filter in
    // the middle of the refill.
    const QSignalBlocker block(ui->combo_fileType);
    ui->combo_fileType->clear();
    if (m_nameFilters.isEmpty()) {
        ui->combo_fileType->addItem(QStringLiteral("(*.*)"), QStringLiteral("(*.*)"));
    } else {
        for (const QString& f : qAsConst(m_nameFilters))
            ui->combo_fileType->addItem(f, f);
    }
}

void CFileDialog::selectNameFilter(const QString& filter)
{
    QString f = filter;
    // An empty filter means the entry now selected in the box, which after fillTypeBox() is the
    // first one. prepareToShow() relies on this when no filter was chosen before.
    if (f.isEmpty()) {
        const QVariant data = ui->combo_fileType->currentData();
        if (data.isValid())
            f = data.toString();
    }
    m_nameFilter = f;
    {
        const QSignalBlocker block(ui->combo_fileType);
        const int index = ui->combo_fileType->findData(f);
        // A filter that is not in the box is still applied to the file list; the box then keeps
        // its former selection.
        if (index >= 0)
            ui->combo_fileType->setCurrentIndex(index);
    }
    applyModelNameFilters(f);
}

void CFileDialog::applyModelNameFilters(const QString& filter)
{
    QStringList patterns;
    const QRegularExpressionMatch match = filterPatternExpression().match(filter);
    if (match.hasMatch()) {
        const QStringList parts = match.captured(1).trimmed().split(QLatin1Char(' '));
        for (const QString& p : parts) {
            // Only patterns of the form "*.something" are passed on. "Images (*.png *.jpg)" gives
            // two patterns; "All (*)" or a filter without parentheses gives an empty list, and the
            // model then shows every file.
            if (!p.isEmpty() && p != QLatin1String("*") && p.startsWith(QLatin1String("*.")))
                patterns << p;
        }
    }
    ui->list_file->fileModel()->setNameFilters(patterns);
}

QString CFileDialog::impliedSuffix() const
{
    const QRegularExpressionMatch match = filterPatternExpression().match(ui->combo_fileType->currentData().toString());
    if (!match.hasMatch())
        return QString();
    QStringList kept;
    // Splitting at "*." leaves the bare suffixes: "*.png" gives "" and "png", so "png" is implied.
    // "*.png *.jpg" leaves two and implies none, since the choice would be arbitrary. "*.*" leaves
    // only "*", which is dropped.
    const QStringList parts = match.captured(1).trimmed().split(QStringLiteral("*."));
    for (const QString& p : parts) {
        if (!p.isEmpty() && p != QLatin1String("*"))
            kept << p;
    }
    return kept.size() == 1 ? kept.first() : QString();
}

QString CFileDialog::completePath(const QString& path) const
{
    // With "png" implied, "shot" becomes "shot.png" while "shot.bak" and the name of an existing
    // folder stay as they are. The result is always joined to a folder: a relative path is placed
    // below m_rootPath.
    QString a = cleanPath(path);
    const QString suffix = impliedSuffix();
    // Only the name itself decides: a dot in a folder name ("v1.2") is no suffix.
    if (!suffix.isEmpty() && !QFileInfo(a).isDir() && !QFileInfo(a).fileName().contains(QLatin1Char('.')))
        a += QLatin1Char('.') + suffix;
    if (QDir::isAbsolutePath(a))
        return a;
    // A root of "/" already ends in a slash and must not get a second one.
    return m_rootPath.endsWith(QLatin1Char('/')) ? m_rootPath + a : m_rootPath + QLatin1Char('/') + a;
}

// ---- Paths and navigation -------------------------------------------------------------------------

QString CFileDialog::cleanPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    // Works on the text alone and follows no links: "/a//b/../c/" becomes "/a/c". The paths
    // compared by pathPrefixCompare() need this common form.
    return QDir::cleanPath(QDir::fromNativeSeparators(QDir::toNativeSeparators(path)));
}

int CFileDialog::pathPrefixCompare(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    // The added slash makes whole components count: for "/data/a" the path "/data/a/x" gives 1,
    // but "/data/ab" gives -1. 0 means equal. The comparison is one-way, so `a` has to be the
    // outer path.
    const QString prefix = a.endsWith(QLatin1Char('/')) ? a : a + QLatin1Char('/');
    return b.startsWith(prefix) ? 1 : -1;
}

int CFileDialog::locationOf(const QString& path) const
{
    const QString p = cleanPath(path);
    // Returns 0 for a location itself, 1 for a path below one and -1 otherwise. Exact matches get
    // a loop of their own: with "/home" listed before "/home/u", the path "/home/u" must give 0,
    // not 1 for lying below the first.
    for (const Location& l : m_locations) {
        if (l.first == p)
            return 0;
    }
    for (const Location& l : m_locations) {
        if (pathPrefixCompare(l.first, p) > 0)
            return 1;
    }
    return -1;
}

void CFileDialog::setRootPath(const QString& path)
{
    const QString p = cleanPath(path);
    if (!p.isEmpty() && QFileInfo(p).isDir()) {
        // m_rootPath has to change before setCurrentPath() is called. That method then finds the
        // path equal to the root and shows it; in the opposite order it would call back here
        // without end.
        m_rootPath = p;
        s_lastFolder = p;
        ui->list_file->fileModel()->setRootPath(p);
        setCurrentPath(p);
    }
    // Marks the matching row without signals. A root that is no listed location leaves row -1,
    // which clears the mark.
    const QSignalBlocker block(ui->list_dev);
    int row = -1;
    for (int i = 0; i < int(m_locations.size()); ++i) {
        if (m_locations[size_t(i)].first == p)
            row = i;
    }
    ui->list_dev->setCurrentRow(row);
}

void CFileDialog::setCurrentPath(const QString& path)
{
    const QString p = cleanPath(path);
    if (p.isEmpty() || !QFileInfo(p).isDir())
        return;
    // A folder outside the present root becomes the new root. setRootPath() then calls back with a
    // path that passes this test, so the lines below run in that second call.
    if (m_rootPath.isEmpty() || pathPrefixCompare(m_rootPath, p) < 0) {
        setRootPath(p);
        return;
    }
    s_lastFolder = p;
    m_currentPath = p;
    showFolder();
}

void CFileDialog::showFolder()
{
    // Cleared before the root index changes, so that rows of the folder being left cannot be taken
    // as the selection by copy, rename or remove.
    ui->list_file->selectionModel()->clearSelection();
    ui->list_file->setRootIndex(ui->list_file->fileModel()->index(m_currentPath));
    ui->label_pathValue->setText(m_currentPath);
    // "Up" stops at the root: with root "/data" it is enabled in "/data/a" and disabled in "/data"
    // itself.
    ui->btn_dirUp->setEnabled(pathPrefixCompare(m_rootPath, m_currentPath) > 0);
}

void CFileDialog::on_btn_dirUp_clicked()
{
    QDir dir(m_currentPath);
    if (dir.cdUp())
        setCurrentPath(dir.absolutePath());
}

void CFileDialog::enterDirectory(const QModelIndex& index)
{
    QModelIndex i = index;
    // Called without an index, as from the menu's Open, it takes the first selected row.
    if (!i.isValid()) {
        const QModelIndexList rows = selectedRows();
        if (rows.isEmpty())
            return;
        i = rows.first();
    }
    const QString path = i.data(QFileSystemModel::FilePathRole).toString();
    if (ui->list_file->fileModel()->isDir(i))
        setCurrentPath(path);
}

void CFileDialog::slot_enter_directory(const QModelIndex& index)
{
    // Activating a file does nothing here; it neither enters nor accepts.
    if (index.isValid() && ui->list_file->fileModel()->isDir(index))
        enterDirectory(index);
}

void CFileDialog::slot_deviceList_clicked(QListWidgetItem* item)
{
    if (item)
        setRootPath(item->data(Qt::ToolTipRole).toString());
}

void CFileDialog::slot_combo_fileType_valueChanged(const QVariant& value)
{
    if (value.isValid())
        selectNameFilter(value.toString());
}

// ---- Showing and results ------------------------------------------------------------------------

int CFileDialog::exec()
{
    prepareToShow();
    return CDialog::exec();
}

void CFileDialog::prepareToShow()
{
    ui->widget_fileType->setVisible(m_mode != Manage);
    fillLocationList();
    // The box is filled before the filter is selected, because an empty m_nameFilter takes its
    // value from the box.
    fillTypeBox();
    selectNameFilter(m_nameFilter);
    if (!m_rootPath.isEmpty() && QFileInfo(m_rootPath).isDir())
        setRootPath(m_rootPath);
    else if (!m_locations.empty())
        setRootPath(m_locations.front().first);
    if (!m_currentPath.isEmpty() && QFileInfo(m_currentPath).isDir())
        setCurrentPath(m_currentPath);
}

void CFileDialog::fillLocationList()
{
    const QSignalBlocker block(ui->list_dev);
    ui->list_dev->clear();
    const QIcon icon(ostrivane::Theme_ImagePath(QStringLiteral("file_dev.svg")));
    for (const Location& l : m_locations) {
        auto* item = new QListWidgetItem(icon, l.second, ui->list_dev);
        // The tooltip doubles as the storage for the path: slot_deviceList_clicked() reads it back
        // from this role.
        item->setData(Qt::ToolTipRole, l.first);
    }
}

QModelIndexList CFileDialog::selectedRows() const
{
    return ui->list_file->selectionModel()->selectedRows(0);
}

void CFileDialog::slot_currentChanged(const QItemSelection&, const QItemSelection&)
{
    const QModelIndexList rows = selectedRows();
    QStringList names;
    for (const QModelIndex& i : rows) {
        // While files are listed, a selected folder does not put its name into the name line; it
        // is a place to enter.
        if ((m_filter & QDir::Files) && ui->list_file->fileModel()->isDir(i))
            continue;
        names << i.data(Qt::DisplayRole).toString();
    }
    // A single name stays bare; several are written as "a.txt" "b.txt", the form
    // on_btn_yes_clicked() takes apart again.
    if (names.size() > 1) {
        for (QString& n : names)
            n = QLatin1Char('"') + n + QLatin1Char('"');
    }
    const QString text = names.join(QLatin1Char(' '));
    // The name line is left alone while the user is typing in it, and when only folders are
    // selected. currentChanged is not emitted in these cases either.
    if (text.isEmpty() || ui->edit_fileName->hasFocus() || !ui->edit_fileName->isVisible())
        return;
    ui->edit_fileName->setText(text);
    emit currentChanged(QDir(m_currentPath).filePath(rows.first().data(Qt::DisplayRole).toString()));
}

void CFileDialog::on_btn_yes_clicked()
{
    m_results.clear();
    // Without a folder on display the dialog is accepted with no results, so selectedFile()
    // returns an empty string.
    if (!QFileInfo(m_currentPath).isDir()) {
        accept();
        return;
    }
    const QString text = ui->edit_fileName->text();
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        // Splitting at the quotes puts the names at the odd places: "a.txt" "b.txt" gives an empty
        // part, a.txt, a blank, b.txt and an empty part, so 1 and 3 are taken.
        const QStringList parts = text.split(QLatin1Char('"'));
        for (int i = 1; i < parts.size(); i += 2)
            names << parts[i];
    } else {
        names << text;
    }
    // filePath() joins a plain name to the folder shown and leaves a typed absolute path as it is.
    for (const QString& n : qAsConst(names))
        m_results << cleanPath(completePath(QDir(m_currentPath).filePath(n)));
    if (m_mode != Open) {
        accept();
        return;
    }
    // Opening needs existing files; the folder itself (an empty name) is no file to open.
    const QStringList results = m_results;
    // The walk uses a copy because m_results is cleared inside the loop while `r` is still needed
    // for the message. One missing file refuses the whole choice and leaves the dialog open.
    for (const QString& r : results) {
        if (!QFileInfo(r).isFile()) {
            m_results.clear();
            CMessageBox::show(this, QStringLiteral("%1:%2").arg(tr("File does not exist"), r), CMessageBox::titleTip(),
                              CMessageBox::Ok);
            return;
        }
    }
    accept();
}

void CFileDialog::on_btn_no_clicked()
{
    m_results.clear();
    reject();
}

QString CFileDialog::selectedFile() const
{
    return m_results.isEmpty() ? QString() : m_results.first();
}

QFileInfo CFileDialog::currentFileInfo() const
{
    const QModelIndexList rows = selectedRows();
    if (rows.isEmpty())
        return QFileInfo();
    return QFileInfo(rows.first().data(QFileSystemModel::FilePathRole).toString());
}

QList<QFileInfo> CFileDialog::selectedFileInfos() const
{
    QList<QFileInfo> infos;
    const QModelIndexList rows = selectedRows();
    const QModelIndex root = ui->list_file->rootIndex();
    // The entries come out from the last row to the first, and a later paste works through them in
    // that order.
    for (int i = rows.size() - 1; i >= 0; --i) {
        if (!rows[i].isValid() || rows[i] == root)
            continue;
        infos << QFileInfo(rows[i].data(QFileSystemModel::FilePathRole).toString());
    }
    return infos;
}

// ---- File operations ----------------------------------------------------------------------------

bool CFileDialog::onListKeyPress(QKeyEvent* e)
{
    // The keypad flag is masked out, so the Delete key of the number pad counts as well. Other
    // modifiers must match exactly: Ctrl+Shift+C is no copy.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (e->key()) {
        case Qt::Key_C:
            copySelected();
            return true;
        case Qt::Key_X:
            cutSelected();
            return true;
        case Qt::Key_V:
            paste();
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return false;
}

bool CFileDialog::onListMouseRelease(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton)
        return false;
    showContextMenu(ui->list_file->mapTo(this, e->pos()));
    return true;
}

void CFileDialog::showContextMenu(const QPoint& pos)
{
    if (m_operations == 0)
        return;
    const QModelIndexList rows = selectedRows();
    const int count = rows.size();
    const bool oneFolder = count == 1 && ui->list_file->fileModel()->isDir(rows.first());
    struct Entry {
        int bit;
        QString text;
        bool enabled;
    };
    const Entry entries[] = {
        {OpOpen, tr("Open"), oneFolder},        {OpNewFolder, tr("New folder"), true},
        {OpRename, tr("Rename"), count == 1},   {OpCopy, tr("Copy"), count > 0},
        {OpCut, tr("Cut"), count > 0},          {OpRemove, tr("Remove"), count > 0},
        {OpPaste, tr("Paste"), hasClipboard()},
    };
    QMenu menu;
    menu.setObjectName(QStringLiteral("fileMenu"));
    for (const Entry& entry : entries) {
        // An operation that is not allowed is missing from the menu, while one that merely does
        // not fit the selection is shown disabled.
        if (!(m_operations & entry.bit))
            continue;
        QAction* action = menu.addAction(entry.text);
        // The bit travels with the action and selects the case below, so the order and wording of
        // the table can change freely.
        action->setProperty("Act", entry.bit);
        action->setEnabled(entry.enabled);
    }
    QAction* chosen = menu.exec(mapToGlobal(pos));
    if (!chosen)
        return;
    switch (chosen->property("Act").toInt()) {
    case OpOpen:
        enterDirectory();
        break;
    case OpNewFolder:
        newFolder();
        break;
    case OpRename:
        renameSelected();
        break;
    case OpCopy:
        copySelected();
        break;
    case OpCut:
        cutSelected();
        break;
    case OpRemove:
        removeSelected();
        break;
    case OpPaste:
        paste();
        break;
    default:
        break;
    }
}

bool CFileDialog::hasClipboard()
{
    return !s_clipboardEntries.isEmpty();
}

void CFileDialog::copySelected()
{
    // Replaces the earlier contents; with nothing selected the clipboard ends up empty.
    s_clipboardEntries = selectedFileInfos();
    s_clipboardMode = 1;
}

void CFileDialog::cutSelected()
{
    s_clipboardEntries = selectedFileInfos();
    s_clipboardMode = 2;
}

void CFileDialog::paste()
{
    if (s_clipboardEntries.isEmpty() || !QFileInfo(m_currentPath).isDir())
        return;
    Worker<bool, QList<QFileInfo>, QString, bool> worker;
    // The clipboard is kept after a paste, so copied entries can be pasted again. After a cut, the
    // entries that were moved no longer exist at their old paths and copyFiles() skips them.
    worker.setFunction(&CFileDialog::copyFiles, s_clipboardEntries, m_currentPath, s_clipboardMode == 2);
    WaitingDialog::execWorker(&worker, tr("Please wait for the copy file to complete"), tr("Copy file"), this);
}

void CFileDialog::removeSelected()
{
    const QModelIndexList rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (CMessageBox::show(this, tr("Sure to remove selected files?"), CMessageBox::titleAsk(),
                          CMessageBox::Yes | CMessageBox::No)
        != CMessageBox::Yes)
        return;
    // Removing a row shifts the rows below it, so the walk goes from the bottom up on paths.
    QStringList paths;
    const QModelIndex root = ui->list_file->rootIndex();
    for (int i = rows.size() - 1; i >= 0; --i) {
        if (rows[i].isValid() && rows[i] != root)
            paths << rows[i].data(QFileSystemModel::FilePathRole).toString();
    }
    QFileSystemModel* model = ui->list_file->fileModel();
    for (const QString& path : qAsConst(paths)) {
        const QModelIndex index = model->index(path);
        // The index is looked up afresh for each path, since earlier removals shift rows. An entry
        // the model does not know is removed directly.
        const bool removed = index.isValid() ? model->remove(index) : removeEntry(path);
        if (!removed) {
            const int answer = CMessageBox::show(
                this, QStringLiteral("%1:%2").arg(tr("Remove file failed, continue?"), QFileInfo(path).fileName()),
                CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No);
            // Any answer but yes ends the loop; what was removed before stays removed.
            if (answer != CMessageBox::Yes)
                return;
        }
    }
}

void CFileDialog::renameSelected()
{
    const QFileInfo info = currentFileInfo();
    if (info.filePath().isEmpty() && !info.exists())
        return;
    CInputDialog::InputSet set;
    set.title = tr("Rename");
    set.text = info.fileName();
    QString name;
    // 2 is the confirm button of the input box. An unchanged name ends here too, without a
    // needless rename.
    if (CInputDialog::getInput(set, &name, this) != 2 || name == info.fileName())
        return;
    // The new name stays a name inside the current folder: no separators, no "." or "..".
    const bool onlyDots = !name.isEmpty() && name.count(QLatin1Char('.')) == name.size();
    bool control = false;
    for (const QChar c : qAsConst(name))
        control = control || c.category() == QChar::Other_Control;
    // ".." has two dots in two characters and is refused, while "a..b" has two in four and passes.
    // Both kinds of slash are refused, whatever the platform's separator is.
    if (name.trimmed().isEmpty() || onlyDots || control || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\'))) {
        CMessageBox::show(this, QStringLiteral("%1:%2").arg(tr("Invalid file name"), name), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return;
    }
    const QString target = QDir(m_currentPath).filePath(name);
    // QFile::rename() fails when the new name is taken, so an existing entry is not overwritten
    // but reported.
    if (!QFile::rename(info.absoluteFilePath(), target)) {
        CMessageBox::show(this, QStringLiteral("%1:%2").arg(tr("Rename failed"), name), CMessageBox::titleTip(),
                          CMessageBox::Ok);
    }
}

void CFileDialog::newFolder()
{
    QDir dir(m_currentPath);
    if (m_currentPath.isEmpty() || !dir.exists())
        return;
    QString name = QStringLiteral("NewFolder");
    // Tries "NewFolder", then "NewFolder(1)", "NewFolder(2)" and so on; a dangling link counts as
    // taken.
    for (int n = 1; QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink(); ++n)
        name = QStringLiteral("NewFolder(%1)").arg(n);
    dir.mkdir(name);
}

// ---- Copy engine --------------------------------------------------------------------------------

bool CFileDialog::copyFiles(const QList<QFileInfo>& entries, const QString& destination, bool move)
{
    for (const QFileInfo& entry : entries) {
        const QFileInfo current(entry.absoluteFilePath());
        if (!current.exists() && !current.isSymLink())
            continue; // gone since it was copied or cut
        // The first refusal or failure ends the run; entries already copied or moved stay at the
        // destination.
        if (!copyEntry(current, destination, move))
            return false;
    }
    return true;
}

bool CFileDialog::copyEntry(const QFileInfo& entry, const QString& destination, bool move)
{
    // isDir() and isFile() follow links. A dangling link is neither and returns false, which ends
    // the run in copyFiles().
    if (entry.isDir())
        return copyFolder(entry, destination, move);
    if (entry.isFile())
        return copyFile(entry, destination, move);
    return false;
}

bool CFileDialog::copyFolder(const QFileInfo& folder, const QString& destination, bool move)
{
    // The flag is not read at this level: copyFolderImpl() has already kept the source of an
    // incomplete move, and going on past a failed file counts as success.
    bool complete = true;
    return copyFolderImpl(folder, destination, move, complete);
}

bool CFileDialog::copyFile(const QFileInfo& file, const QString& destination, bool move)
{
    bool complete = true;
    return copyFileImpl(file, destination, move, complete);
}
