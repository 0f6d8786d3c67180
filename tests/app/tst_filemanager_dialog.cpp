// The file manager dialog on real widgets (offscreen): locations from an injected volume table,
// navigation, selection, typed names, and the operations started from the list.
#include "Children.h"
#include "platform.h"
#include "shell/CApp.h"
#include "widgets/controls/CFileDialog.h"
#include "widgets/controls/CInputDialog.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDirMgr.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Installs a scripted reply to every box the hook intercepts, for as long as the object lives. The
// hook's lambda holds `this`, so the object must stay at its address. Declare it after whatever
// `f` captures by reference: locals die in reverse order, so the hook is cleared before those
// captures go.
struct Answers {
    explicit Answers(std::function<int(const BoxRequest&)> f)
    {
        DialogAnswerHook::setForTests([this, f](const BoxRequest& r) {
            // Recorded before `f` runs, so the text is in the list whatever the reply is. Tests
            // compare the whole list to prove how many boxes appeared, not just which.
            texts << r.text;
            return f(r);
        });
    }
    ~Answers() { DialogAnswerHook::setForTests({}); }
    QStringList texts;
};

// Creates missing parent folders first, since opening a file for writing does not. The file holds
// one byte and is closed when `f` leaves scope.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Runs the dialog modally; `body` acts on it while it shows, then it is closed if still open.
int runDialog(CFileDialog& dialog, const std::function<void()>& body)
{
    // A zero timer fires once exec() has shown the dialog and started its event loop, so `body`
    // works on a visible, modal dialog. Capturing by reference holds because exec() blocks until
    // the dialog closes.
    QTimer::singleShot(0, &dialog, [&] {
        body();
        // A failed QVERIFY or QCOMPARE inside `body` returns from that lambda alone. Control still
        // arrives here, and without this reject() exec() would go on waiting for a user. If `body`
        // already accepted the dialog, its result code is left as it is.
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

using quorix::test::child;

// Goes through the view, so the test sees the same model the user's list shows.
QFileSystemModel* modelOf(CFileDialog& d)
{
    return qobject_cast<QFileSystemModel*>(child<QAbstractItemView>(d, "list_file")->model());
}

// Selects the named rows of the shown folder, once the model has listed them.
bool selectNames(CFileDialog& d, const QStringList& names)
{
    auto* view = child<QAbstractItemView>(d, "list_file");
    QFileSystemModel* model = modelOf(d);
    // Starting from nothing makes the final selection exactly `names`, whatever an earlier call
    // left selected.
    view->clearSelection();
    for (const QString& n : names) {
        const QString path = QDir(d.currentPath()).filePath(n);
        // QFileSystemModel reads folders in the background, so a file on disk may not have a row
        // yet. Each name gets up to 5 seconds; a name that does not turn up ends the call with
        // false and leaves the earlier names selected.
        if (!QTest::qWaitFor([&] { return model->index(path).isValid(); }, 5000))
            return false;
        // Select without Clear adds to the rows chosen so far, and Rows extends the choice over
        // all columns, as a click on a row does.
        view->selectionModel()->select(model->index(path), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return true;
}

// Returns the names loaded at this moment, which may be fewer than the folder holds while the
// model is still reading. Callers therefore poll it with QTRY_COMPARE. Sorting makes the result
// independent of the view's own order.
QStringList listed(CFileDialog& d)
{
    auto* view = child<QAbstractItemView>(d, "list_file");
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int i = 0; i < view->model()->rowCount(root); ++i)
        names << view->model()->index(i, 0, root).data().toString();
    names.sort();
    return names;
}

// Every entry below `root` with the target of each link, links not followed, sorted.
QStringList entriesBelow(const QString& root)
{
    QStringList out;
    // Without FollowSymlinks the iterator reports a link but does not descend into it, so a link
    // back to a parent folder cannot cause a loop. System also brings in links whose target is
    // gone.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = QDir(root).relativeFilePath(info.filePath());
        // A link to `loc` at usb/sub becomes "usb/sub -> " plus the absolute path of `loc`, so a
        // link that was replaced or redirected changes the list as much as a missing file does.
        out << (info.isSymLink() ? name + QStringLiteral(" -> ") + info.symLinkTarget() : name);
    }
    out.sort();
    return out;
}

} // namespace

class TstFileManagerDialog : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    // Turns a path relative to the test's temporary folder into a full one; valid between init()
    // and cleanup().
    QString p(const QString& rel) const { return m_dir->filePath(rel); }
    // Pairs of path and label. The tests that start in a location rely on `loc` being first, as
    // that is the row the dialog opens on.
    CFileDialog::Locations locs() const { return {{p("loc"), "Loc"}, {p("usb"), "usb"}}; }

private slots:
    // Qt Test runs this before each test function and each data row, so every case gets its own
    // tree and may rename or delete freely. The listings expected below spell out the contents of
    // `loc`; a file added here must be added there too.
    void init()
    {
        m_dir = new QTemporaryDir(quorix::test::tempRoot() + QStringLiteral("/fmd-XXXXXX"));
        touch(p("loc/job1.orzr"));
        touch(p("loc/job2.orzr"));
        touch(p("loc/job3.orzr"));
        touch(p("loc/notes.txt"));
        // A folder with a dot in its name, used to show that the suffix rule looks at the typed
        // name and not at the whole path.
        touch(p("loc/v1.2/inner.orzr"));
        touch(p("loc/sub/deep.orzr"));
        touch(p("usb/stick.orzr"));
    }
    // Runs after a failed case as well, so neither a scripted answer nor a volume table can leak
    // into the next one. Deleting the QTemporaryDir removes the tree from disk.
    void cleanup()
    {
        DialogAnswerHook::setForTests({});
        platform::setVolumeSourceForTests({});
        delete m_dir;
    }

    // Standard locations: the data folders, documents, home and only real drives.
    void standardLocationsFromVolumeTable()
    {
        const QString usb = p("usb");
        // Of these four volumes just the last should become a location: the root file system,
        // /proc and /run must be left out. The path is captured by value, so the source does not
        // depend on this function's locals.
        platform::setVolumeSourceForTests([usb] {
            return QList<platform::Volume> {
                {QStringLiteral("/"), QStringLiteral("/dev/sda1"), QStringLiteral("ext4"), true, false},
                {QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("proc"), true, false},
                {QStringLiteral("/run"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), true, false},
                {usb, QStringLiteral("/dev/sdb1"), QStringLiteral("vfat"), true, true},
            };
        });
        // No setLocations() here: the list under test is the one the dialog puts together itself.
        CFileDialog dialog;
        QStringList names, paths;
        for (const auto& l : dialog.locations()) {
            names << l.second;
            paths << l.first;
        }
        // Order counts as well as content. Seven fixed entries take indexes 0 to 6, so Home is
        // paths[6] and the drive, labelled with its folder name, is row 7 of 8.
        QCOMPARE(names, QStringList({"User data", "System", "Log", "Font", "Plugin", "Documents", "Home", "usb"}));
        QCOMPARE(paths.first(), QDir::cleanPath(QString::fromStdString(ZurDirMgr::userPath().getPathA())));
        QCOMPARE(paths.last(), usb);
        QCOMPARE(paths[6], QDir::homePath());

        runDialog(dialog, [&] {
            auto* list = child<QListWidget>(dialog, "list_dev");
            QCOMPARE(list->count(), 8);
            QCOMPARE(list->item(7)->data(Qt::ToolTipRole).toString(), usb);
            // Clicking a location shows it.
            emit list->itemClicked(list->item(7));
            QCOMPARE(dialog.rootPath(), usb);
            QCOMPARE(child<QLabel>(dialog, "label_pathValue")->text(), usb);
            // The clicked location is now the root itself, so there is nowhere to go up to.
            QVERIFY(!child<QPushButton>(dialog, "btn_dirUp")->isEnabled());
        });
    }

    void navigation()
    {
        CFileDialog dialog;
        dialog.setMode(CFileDialog::Open);
        dialog.setLocations(locs());
        runDialog(dialog, [&] {
            QCOMPARE(dialog.rootPath(), p("loc"));
            QCOMPARE(child<QListWidget>(dialog, "list_dev")->currentRow(), 0);
            // Polled, because the model fills the folder in the background after the dialog is
            // shown.
            QTRY_COMPARE(listed(dialog),
                         QStringList({"job1.orzr", "job2.orzr", "job3.orzr", "notes.txt", "sub", "v1.2"}));
            QVERIFY(!child<QPushButton>(dialog, "btn_dirUp")->isEnabled());
            // Activating a folder enters it; up goes back, never above the root.
            emit child<QAbstractItemView>(dialog, "list_file")->activated(modelOf(dialog)->index(p("loc/sub")));
            QCOMPARE(dialog.currentPath(), p("loc/sub"));
            QVERIFY(child<QPushButton>(dialog, "btn_dirUp")->isEnabled());
            QTest::mouseClick(child<QPushButton>(dialog, "btn_dirUp"), Qt::LeftButton);
            QCOMPARE(dialog.currentPath(), p("loc"));
            // A folder outside the root becomes the root, and no location row is current.
            dialog.setCurrentPath(p("loc/../usb/.."));
            // The path resolves step by step: loc/.. is the temporary folder, then usb, then ..
            // back to the temporary folder. That is the parent of root `loc`, hence outside it,
            // and the root must come out in its cleaned form.
            QCOMPARE(dialog.rootPath(), m_dir->path());
            QCOMPARE(child<QListWidget>(dialog, "list_dev")->currentRow(), -1);
            // A sibling whose name extends the root's lies outside it.
            QDir().mkpath(p("locx"));
            // Puts the root back to `loc` first. "locx" begins with the same characters, so a
            // plain prefix comparison would take it for a folder inside the root and leave the
            // root unchanged.
            dialog.setRootPath(p("loc"));
            dialog.setCurrentPath(p("locx"));
            QCOMPARE(dialog.rootPath(), p("locx"));
        });
        // The next dialog opens where this one was.
        QCOMPARE(CFileDialog::lastFolder(), p("locx"));
        // Given neither locations nor a path, so its start folder can come from nothing but the
        // remembered one.
        CFileDialog next;
        QCOMPARE(next.currentPath(), p("locx"));
    }

    // Typed names and their implied suffix in save mode.
    void saveNames_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("suffix added") << "loc"
                                      << "Jobs (*.orzr)"
                                      << "job"
                                      << "loc/job.orzr";
        // The dot in "v1.2" belongs to the folder, so "job" still counts as having no suffix and
        // becomes job.orzr.
        QTest::newRow("dotted folder") << "loc/v1.2"
                                       << "Jobs (*.orzr)"
                                       << "job"
                                       << "loc/v1.2/job.orzr";
        QTest::newRow("dotted name kept") << "loc"
                                          << "Jobs (*.orzr)"
                                          << "job.v2"
                                          << "loc/job.v2";
        // `sub` exists as a folder in `loc`, so the name is returned as typed instead of as
        // sub.orzr.
        QTest::newRow("existing folder") << "loc"
                                         << "Jobs (*.orzr)"
                                         << "sub"
                                         << "loc/sub";
        QTest::newRow("no filter: no suffix") << "loc"
                                              << ""
                                              << "job"
                                              << "loc/job";
        // With two patterns there is no single suffix to pick, so the name stays bare.
        QTest::newRow("two patterns: no suffix") << "loc"
                                                 << "Any (*.orzr *.txt)"
                                                 << "job"
                                                 << "loc/job";
        // The pattern stands without a description and parentheses, and no suffix is taken from
        // it.
        QTest::newRow("bare pattern list") << "loc"
                                           << "*.orzr"
                                           << "job"
                                           << "loc/job";
    }
    void saveNames()
    {
        QFETCH(QString, folder);
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        CFileDialog::Options o;
        o.locations = locs();
        // An empty filter has to become an empty list; a list holding one empty string would be a
        // different input.
        o.nameFilters = filter.isEmpty() ? QStringList() : QStringList {filter};
        o.path = p(folder);
        CFileDialog dialog;
        dialog.setMode(CFileDialog::Save);
        dialog.setOptions(o);
        const int code = runDialog(dialog, [&] {
            auto* edit = child<QLineEdit>(dialog, "edit_fileName");
            QVERIFY(edit->isVisible());
            // Typed as key events, so the text takes the same path through the line edit as a
            // user's.
            QTest::keyClicks(edit, typed);
            QTest::mouseClick(child<QPushButton>(dialog, "btn_yes"), Qt::LeftButton);
        });
        // Save mode accepts names of files that do not exist yet, and the existing folder from the
        // "sub" row too.
        QCOMPARE(code, int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFile(), p(result));
    }

    void filtersAndTypeBox()
    {
        CFileDialog dialog;
        dialog.setLocations(locs());
        dialog.setMode(CFileDialog::Open);
        runDialog(dialog, [&] {
            auto* box = child<QComboBox>(dialog, "combo_fileType");
            QCOMPARE(box->count(), 1);
            // With no filters set the box still has one entry, which lets everything through.
            QCOMPARE(box->itemText(0), QStringLiteral("(*.*)"));
            QTRY_COMPARE(listed(dialog),
                         QStringList({"job1.orzr", "job2.orzr", "job3.orzr", "notes.txt", "sub", "v1.2"}));
        });
        CFileDialog two;
        two.setLocations(locs());
        two.setMode(CFileDialog::Open);
        // One string holding two filters: it is split at ";;", and the double space after "Text"
        // is reduced to one in the box.
        two.setNameFilters({"Text  (*.txt);;Jobs (*.orzr)"});
        runDialog(two, [&] {
            auto* box = child<QComboBox>(two, "combo_fileType");
            QCOMPARE(box->count(), 2);
            QCOMPARE(box->itemText(0), QStringLiteral("Text (*.txt)"));
            // The filter applies to files; `sub` and `v1.2` stay listed so that the user can still
            // move into them.
            QTRY_COMPARE(listed(two), QStringList({"notes.txt", "sub", "v1.2"}));
            box->setCurrentIndex(1); // as the user's choice
            QCOMPARE(two.nameFilter(), QStringLiteral("Jobs (*.orzr)"));
            QTRY_COMPARE(listed(two), QStringList({"job1.orzr", "job2.orzr", "job3.orzr", "sub", "v1.2"}));
        });
    }

    // Selecting files fills the name field; confirming returns them; open mode wants files.
    void openSelection()
    {
        CFileDialog dialog;
        dialog.setLocations(locs());
        dialog.setMode(CFileDialog::Open);
        dialog.setNameFilters({"Jobs (*.orzr)"});
        QStringList emitted;
        connect(&dialog, &CFileDialog::currentChanged, &dialog, [&](const QString& s) { emitted << s; });
        const int code = runDialog(dialog, [&] {
            auto* edit = child<QLineEdit>(dialog, "edit_fileName");
            QVERIFY(selectNames(dialog, {"sub"}));
            QCOMPARE(edit->text(), QString()); // folders give no name
            QVERIFY(selectNames(dialog, {"job1.orzr"}));
            QCOMPARE(edit->text(), QStringLiteral("job1.orzr"));
            QVERIFY(selectNames(dialog, {"job1.orzr", "job2.orzr", "job3.orzr"}));
            // Several names are each quoted and separated by a space, while a single name stands
            // unquoted as above. Confirming must turn this back into three full paths.
            QCOMPARE(edit->text(), QStringLiteral("\"job1.orzr\" \"job2.orzr\" \"job3.orzr\""));
            QVERIFY(!emitted.isEmpty());
            QTest::mouseClick(child<QPushButton>(dialog, "btn_yes"), Qt::LeftButton);
        });
        QCOMPARE(code, int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFiles(), QStringList({p("loc/job1.orzr"), p("loc/job2.orzr"), p("loc/job3.orzr")}));
    }

    // The first row shows that the suffix is added before the check, as "nothere" is reported as
    // nothere.orzr. In the second, an empty name stands for the shown folder, which exists but is
    // not a file and is refused with the same message.
    void openRefusesMissingAndFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reported");
        QTest::newRow("missing") << "nothere"
                                 << "loc/nothere.orzr";
        QTest::newRow("empty: the folder itself") << ""
                                                  << "loc";
    }
    void openRefusesMissingAndFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reported);
        Answers answers([](const BoxRequest&) { return int(CMessageBox::Ok); });
        CFileDialog dialog;
        dialog.setLocations(locs());
        dialog.setMode(CFileDialog::Open);
        dialog.setNameFilters({"Jobs (*.orzr)"});
        bool stayedOpen = false;
        runDialog(dialog, [&] {
            QTest::keyClicks(child<QLineEdit>(dialog, "edit_fileName"), typed);
            QTest::mouseClick(child<QPushButton>(dialog, "btn_yes"), Qt::LeftButton);
            // Read inside the body, because runDialog() closes a dialog that is still open and it
            // would be hidden afterwards in either case.
            stayedOpen = dialog.isVisible();
        });
        QVERIFY(stayedOpen);
        // Comparing the whole list also proves that one box was shown and no second one followed.
        QCOMPARE(answers.texts, QStringList {CFileDialog::tr("File does not exist") + ":" + p(reported)});
        QVERIFY(dialog.selectedFiles().isEmpty());
    }

    void manageModeHidesNameRow()
    {
        // setMode() is not called, so this is the dialog's default mode.
        CFileDialog dialog;
        dialog.setLocations(locs());
        QStringList emitted;
        connect(&dialog, &CFileDialog::currentChanged, &dialog, [&](const QString& s) { emitted << s; });
        runDialog(dialog, [&] {
            QVERIFY(!child<QWidget>(dialog, "widget_fileType")->isVisible());
            // The selection has to succeed, or the check for no emitted signals would hold without
            // testing anything.
            QVERIFY(selectNames(dialog, {"job1.orzr"}));
        });
        QVERIFY(emitted.isEmpty());
        QCOMPARE(dialog.windowTitle(), CFileDialog::tr("File manage"));
    }

    // Operations from the list: new folder, rename (refusals), remove, copy and paste by keys.
    void operationsFromTheList()
    {
        CFileDialog dialog;
        dialog.setLocations(locs());
        QStringList inputs;
        QString nextName;
        Answers answers([&](const BoxRequest& r) {
            if (r.kind == BoxRequest::Input) {
                // Keeps the text the box opened with before it is overwritten, so the test can
                // check what name was offered.
                inputs << r.input;
                auto* line = r.box->findChild<QLineEdit*>();
                line->setText(nextName);
                return 2;
            }
            // Questions are confirmed; a box that only informs is closed with its OK.
            return int((r.buttons & CMessageBox::Yes) ? CMessageBox::Yes : CMessageBox::Ok);
        });
        runDialog(dialog, [&] {
            auto* view = child<QAbstractItemView>(dialog, "list_file");
            // The name is taken from what already exists: the first call makes NewFolder, the
            // second finds it and makes NewFolder(1), the third makes NewFolder(2).
            dialog.newFolder();
            dialog.newFolder();
            dialog.newFolder();
            QVERIFY(QFileInfo(p("loc/NewFolder")).isDir());
            QVERIFY(QFileInfo(p("loc/NewFolder(1)")).isDir());
            QVERIFY(QFileInfo(p("loc/NewFolder(2)")).isDir());

            for (const QString& bad : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("..")}) {
                // Selected anew each round, so every bad name is tried on the same single file.
                QVERIFY(selectNames(dialog, {"notes.txt"}));
                nextName = bad;
                dialog.renameSelected();
                QVERIFY2(QFileInfo::exists(p("loc/notes.txt")), qPrintable(bad));
                // From `loc`, "../x" would land at `x` in the temporary folder, so this is where
                // an escaped rename would show up.
                QVERIFY(!QFileInfo::exists(p("x")));
                QVERIFY(answers.texts.last().startsWith(CFileDialog::tr("Invalid file name")));
            }
            // The rename box opens with the file's current name filled in.
            QCOMPARE(inputs.first(), QStringLiteral("notes.txt"));
            nextName = QStringLiteral("renamed.txt");
            QVERIFY(selectNames(dialog, {"notes.txt"}));
            dialog.renameSelected();
            QVERIFY(QFileInfo::exists(p("loc/renamed.txt")));
            QVERIFY(!QFileInfo::exists(p("loc/notes.txt")));

            // Ctrl+C in the list, then Ctrl+V inside "sub": the copy runs behind the wait dialog.
            QVERIFY(selectNames(dialog, {"job1.orzr", "job2.orzr"}));
            view->setFocus();
            QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
            // The clipboard is asked through the class and not the dialog, and it must survive the
            // change of folder that follows.
            QVERIFY(CFileDialog::hasClipboard());
            dialog.setCurrentPath(p("loc/sub"));
            QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
            // Checked at once, without polling: the paste key must not return until the copy has
            // finished.
            QVERIFY(QFileInfo::exists(p("loc/sub/job1.orzr")));
            QVERIFY(QFileInfo::exists(p("loc/sub/job2.orzr")));
            // The source is still there, which tells a copy from a move.
            QVERIFY(QFileInfo::exists(p("loc/job1.orzr")));

            // Delete removes the selected rows after the question.
            dialog.setCurrentPath(p("loc"));
            QVERIFY(selectNames(dialog, {"job1.orzr", "job2.orzr", "job3.orzr"}));
            QTest::keyClick(view, Qt::Key_Delete);
            QVERIFY(answers.texts.contains(CFileDialog::tr("Sure to remove selected files?")));
            QVERIFY(!QFileInfo::exists(p("loc/job1.orzr")));
            QVERIFY(!QFileInfo::exists(p("loc/job3.orzr")));
            // The copies in `sub` share the names of the removed files, so this shows that removal
            // went by path within the shown folder.
            QVERIFY(QFileInfo::exists(p("loc/sub/job1.orzr")));
        });
    }

    // The folder "sub" cut or copied, then pasted by keys where a link leads back into it: a link
    // of its name to itself, to the folder holding it or to a folder inside it, or the link
    // itself opened as the destination. Refused with the message; nothing moves, nothing is
    // copied, nothing goes.
    void pasteFolderIntoItselfThroughLink_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("linkTo");
        QTest::addColumn<bool>("pasteInsideLink"); // else into the folder that holds the link
        // Five link layouts, each cut and copied, make ten rows. The link itself is at usb/sub in
        // all of them; `linkTo` is what it points to. Pasting `sub` into `usb` would write to
        // usb/sub, which is really loc/sub, its parent or its child. Pasting inside the link makes
        // the destination itself loc/sub or loc/sub/inner.
        for (const bool cut : {true, false}) {
            const char* op = cut ? "cut" : "copy";
            QTest::addRow("%s, link of its name to the folder", op) << cut << "loc/sub" << false;
            QTest::addRow("%s, link of its name to its parent", op) << cut << "loc" << false;
            QTest::addRow("%s, link of its name to its child", op) << cut << "loc/sub/inner" << false;
            QTest::addRow("%s, into a link to the folder", op) << cut << "loc/sub" << true;
            QTest::addRow("%s, into a link to its child", op) << cut << "loc/sub/inner" << true;
        }
    }
    void pasteFolderIntoItselfThroughLink()
    {
        QFETCH(bool, cut);
        QFETCH(QString, linkTo);
        QFETCH(bool, pasteInsideLink);
        // Creates `inner` before the link that may point to it, and gives it a file whose loss
        // would show in the comparison.
        touch(p("loc/sub/inner/leaf.orzr"));
        QVERIFY(QFile::link(p(linkTo), p("usb/sub")));
        // Taken after the link is made and over the whole temporary folder, so a change at the
        // source, the destination or the link is noticed.
        const QStringList before = entriesBelow(m_dir->path());
        CFileDialog dialog;
        dialog.setLocations(locs());
        QStringList messages; // the wait box of the paste aside
        Answers answers([&](const BoxRequest& r) {
            if (r.kind == BoxRequest::Message)
                messages << r.text;
            // Agrees to any question, so a confirmation cannot be what stopped the paste; the
            // refusal has to come from the dialog itself.
            return int((r.buttons & CMessageBox::Yes) ? CMessageBox::Yes : CMessageBox::Ok);
        });
        runDialog(dialog, [&] {
            auto* view = child<QAbstractItemView>(dialog, "list_file");
            dialog.setCurrentPath(p("loc"));
            QVERIFY(selectNames(dialog, {"sub"}));
            view->setFocus();
            QTest::keyClick(view, cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
            dialog.setCurrentPath(p(pasteInsideLink ? "usb/sub" : "usb"));
            QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        });
        // Compares names and link targets, not file contents.
        QCOMPARE(entriesBelow(m_dir->path()), before);
        QCOMPARE(messages, QStringList {CFileDialog::tr("Cannot copy parent folder to child folder")});
    }

    void removeAnsweredNoKeepsAll()
    {
        CFileDialog dialog;
        dialog.setLocations(locs());
        Answers answers([](const BoxRequest&) { return int(CMessageBox::No); });
        runDialog(dialog, [&] {
            QVERIFY(selectNames(dialog, {"job1.orzr", "job2.orzr"}));
            dialog.removeSelected();
        });
        // Two files, one question: the removal is confirmed for the selection as a whole.
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY(QFileInfo::exists(p("loc/job1.orzr")));
        QVERIFY(QFileInfo::exists(p("loc/job2.orzr")));
    }
};

// The application object comes first because Qt needs one before any widget is created. The result
// of exec() becomes the exit code that tells the test runner about failures.
int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TstFileManagerDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_filemanager_dialog.moc"
