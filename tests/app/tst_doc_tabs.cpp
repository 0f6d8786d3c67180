// Document tabs on the real main window (offscreen): names of new documents, the tab limit, open
// errors, the close and save prompts with their outcomes on disk, autosave, the save right, rename
// inside the folder, and the panels that slide over the canvas.

#include "MainWindowStart.h"
#include "MainWindowTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/users/UserPermission.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "panels/assets/ComponentDlg.h"
#include "panels/assets/MaterialDlg.h"
#include "panels/assets/PdfDlg.h"
#include "panels/assets/SealDlg.h"
#include "panels/home/IUiHomePage.h"
#include "panels/marking/MarkSet.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/vision/VisionProcessingObject.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "shape/TextEntity.h"
#include "shell/CApp.h"
#include "shell/DocTitle.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QTranslator>

namespace {

using quorix::test::readBytes;

using kit::editDocument;
using kit::uuidOf;

// Gives an empty string for a tab without a title widget, so a comparison fails with a readable
// message and no null pointer is followed.
QString tabTitle(const DocTab& tab)
{
    return tab.title ? tab.title->text() : QString();
}

// Reads the list back from uiparam.cfg on disk and not from UiParam in memory, so the callers
// check what was really persisted. An unreadable file, broken JSON and an absent key all give an
// empty list, because Qt's JSON getters return empty values for them; an empty result alone does
// not tell these cases apart.
QStringList storedLastDocuments()
{
    QFile f(QDir(quorix::test::configDir()).filePath(QStringLiteral("uiparam.cfg")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList list;
    for (const QJsonValue& v :
         QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("lastDocuments")).toArray())
        list << v.toString();
    return list;
}

// Searches the dock's whole child tree for the animation that moves this panel and returns null
// when there is none. The tests read its end value to learn where a panel is heading without
// waiting for the slide to finish.
QPropertyAnimation* animationOf(DocViewDock* dock, QObject* panel)
{
    for (QPropertyAnimation* a : dock->findChildren<QPropertyAnimation*>()) {
        if (a->targetObject() == panel)
            return a;
    }
    return nullptr;
}

} // namespace

// One main window serves the whole class. Qt Test runs the private slots in the order they are
// declared, calls initTestCase once before them and cleanup after each test function or data row.
// So a slot can count on starting with the home tab alone at index 0, no scripted answers and a
// limit of 10 documents. Files in the folder do stay from slot to slot, which is why the slots use
// different file names or write their files anew.
class TestDocTabs : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;
    // The script for message boxes and file dialogs: codes are the answers given in order, files
    // the paths chosen, while seen and fileRequests record what was asked.
    kit::Answers answers;
    QString folder;

    // A document saved under `name` in the test folder, open in a tab.
    DocSceneHandle savedDocument(const QString& name)
    {
        // An empty path asks openDoc for a new document; the save below then gives it a file
        // without going through a dialog. On failure the handle comes back empty, so callers
        // verify it before use.
        if (!dock->openDoc(QString(), true))
            return {};
        DocSceneHandle scene = dock->currentDoc();
        if (!dock->saveAsPath(scene, QDir(folder).filePath(name)))
            return {};
        return scene;
    }

private slots:
    void initTestCase()
    {
        // The scripted answers go in before the window starts, so they are already in place for
        // the start-up itself.
        answers.install();
        window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(window));
        dock = window->docViewDock();
        QVERIFY(dock);
        // After the start only the home tab is there. Document tabs therefore begin at index 1,
        // and the tab counts in the tests are the number of documents plus one.
        QCOMPARE(dock->tabs().size(), 1);
        folder = quorix::test::tempRoot() + QStringLiteral("/docs");
        QDir().mkpath(folder);
    }

    // Brings back the state the next slot relies on, also after a failed test, since Qt Test calls
    // cleanup in that case too.
    void cleanup()
    {
        // Every document tab goes, unsaved edits dropped.
        while (dock->tabs().size() > 1) {
            // Set again on each pass because a changed document uses up one answer. An unchanged
            // one asks nothing, and the unused code is overwritten here or dropped by the reset
            // below. If a close is refused, QVERIFY leaves the function, so the loop cannot spin
            // forever.
            answers.codes = {CMessageBox::No};
            QVERIFY(dock->closeDoc(uuidOf(dock->tabs().last().scene)));
        }
        answers.reset();
        // tabLimit lowers this application-wide setting; left at 3 it would make later tests meet
        // the limit message.
        ostrivane::AppCfg_SetInt(QStringLiteral("UI"), QStringLiteral("MaxDocNum"), 10);
    }

    void homeTabFirst()
    {
        const DocTab& home = dock->tabs().first();
        QCOMPARE(home.scene->isDocument(), 0);
        QVERIFY(dock->homePage()->isName(uuidOf(home.scene)));
        QVERIFY(!home.title->isCloseVisible());
        QCOMPARE(tabTitle(home), DocViewDock::tr("Front Page"));
        QVERIFY(!dock->currentDoc());
        // The home tab is never closed.
        QVERIFY(dock->closeDoc(uuidOf(home.scene)));
        // closeDoc answers true for the home tab although the tab stays, so the count and not the
        // return value shows that nothing was removed.
        QCOMPARE(dock->tabs().size(), 1);
    }

    // The home tab shows its page and never a canvas: no canvas view exists until the first
    // document opens, and that one shows as a document view always did.
    void homeTabHasNoCanvasView()
    {
        // A copy and not a reference, because home.title is clicked further down, after openDoc
        // has added an entry to the tab list.
        const DocTab home = dock->tabs().first();
        QVERIFY(!home.view);
        QVERIFY(!home.scene->view());
        QVERIFY(!home.scene->docView());
        // Counts over all widgets of the application and not just the stack's children, so a
        // canvas view created elsewhere or without a parent is found too.
        const auto canvasViews = [] {
            int n = 0;
            for (QWidget* w : QApplication::allWidgets())
                n += qobject_cast<DocView*>(w) ? 1 : 0;
            return n;
        };
        // Zero is reached only while no earlier slot has left a view alive, so this test belongs
        // before the ones that open documents.
        QCOMPARE(canvasViews(), 0);
        auto* stack = dock->findChild<QStackedWidget*>(QStringLiteral("stacked_docView"));
        QVERIFY(stack);
        QCOMPARE(stack->currentWidget(), dock->homePage()->widget());
        QVERIFY(dock->homePage()->widget()->isVisible());

        QVERIFY(dock->openDoc(QString(), true));
        const DocTab tab = dock->tabs().last();
        QVERIFY(tab.view);
        QCOMPARE(canvasViews(), 1);
        // The cast gives both sides of QCOMPARE the same pointer type; the scene comparison below
        // does it for the same reason.
        QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(tab.view.data()));
        QVERIFY(tab.view->isVisible());
        // Equal sizes show that the view was laid out to fill the stack and was not merely made
        // the current page.
        QCOMPARE(tab.view->size(), stack->size());
        QCOMPARE(tab.view->scene(), static_cast<QGraphicsScene*>(tab.scene.data()));
        QCOMPARE(tab.scene->docView(), tab.view.data());
        QCOMPARE(dock->currentDoc(), tab.scene);
        // Fitted to the page, then anchored under the mouse as before.
        QTRY_COMPARE_WITH_TIMEOUT(tab.view->transformationAnchor(), QGraphicsView::AnchorUnderMouse, 30000);

        // Back on the home title: its page again, and no document is current.
        QTest::mouseClick(home.title.data(), Qt::LeftButton);
        QCOMPARE(stack->currentWidget(), dock->homePage()->widget());
        QVERIFY(dock->homePage()->widget()->isVisible());
        QVERIFY(!dock->currentDoc());
    }

    // Follows the number in the names of new documents and the signal that announces the current
    // scene. The first number is read from the title and not assumed, because the counter keeps
    // running for the whole process and other slots have opened documents before.
    void newDocumentNamesCountOn()
    {
        QSignalSpy current(window, &MainWindow::signal_currentDoc_changed);
        QVERIFY(dock->openDoc(QString(), true));
        const QString first = tabTitle(dock->tabs()[1]);
        QVERIFY2(first.startsWith(QStringLiteral("Untitle")) && first.endsWith(QStringLiteral(".orzr")),
                 qPrintable(first));
        // "Untitle" has 7 characters and ".orzr" has 5, so 12 characters are not digits. For
        // "Untitle3.orzr", 13 characters long, mid(7, 1) gives "3". Text that is no number turns
        // into 0, which the next check catches.
        const int n = first.mid(7, first.size() - 12).toInt();
        QVERIFY(n >= 1);
        // Opening a document announces it exactly once, although it both adds a tab and makes that
        // tab current.
        QCOMPARE(current.count(), 1);
        QCOMPARE(current.last().at(0).value<DocSceneHandle>(), dock->tabs()[1].scene);

        QVERIFY(dock->openDoc(QString(), true));
        QCOMPARE(tabTitle(dock->tabs()[2]), QStringLiteral("Untitle%1.orzr").arg(n + 1));
        QCOMPARE(current.count(), 2);
        QCOMPARE(dock->currentDoc(), dock->tabs()[2].scene);
        QCOMPARE(dock->currentDoc()->isDocument(), 1);

        // An untouched new document closes without a question; the counter goes on.
        QVERIFY(dock->closeDoc(uuidOf(dock->tabs()[1].scene)));
        QVERIFY(answers.seen.isEmpty());
        QVERIFY(dock->openDoc(QString(), true));
        // Closing document n did not free its number: after n and n + 1 the third document gets n
        // + 2, even though only two are open.
        QCOMPARE(tabTitle(dock->tabs().last()), QStringLiteral("Untitle%1.orzr").arg(n + 2));

        // Switching by a click on a title announces that tab's scene once.
        current.clear();
        QTest::mouseClick(dock->tabs()[1].title.data(), Qt::LeftButton);
        QCOMPARE(current.count(), 1);
        QCOMPARE(current.last().at(0).value<DocSceneHandle>(), dock->tabs()[1].scene);
        QVERIFY(dock->tabs()[1].title->isSelected());
        QVERIFY(!dock->tabs()[2].title->isSelected());
        // The home title shows the home page and announces the home scene.
        QTest::mouseClick(dock->tabs()[0].title.data(), Qt::LeftButton);
        QVERIFY(!dock->currentDoc());
        // On the home tab currentDoc() is null, yet the signal carries the home scene. A receiver
        // has to ask isDocument() and cannot take a null handle as the sign for the front page.
        QCOMPARE(current.last().at(0).value<DocSceneHandle>()->isDocument(), 0);
    }

    // Sets the limit to 3 and tries a new document, a path that is already open, and the same path
    // again once there is room.
    void tabLimit()
    {
        ostrivane::AppCfg_SetInt(QStringLiteral("UI"), QStringLiteral("MaxDocNum"), 3);
        const DocSceneHandle saved = savedDocument(QStringLiteral("limit.orzr"));
        QVERIFY(saved);
        QVERIFY(dock->openDoc(QString(), true));
        QVERIFY(dock->openDoc(QString(), true));
        // Three documents and the home tab make 4 tabs: the home tab does not count towards the
        // limit.
        QCOMPARE(dock->tabs().size(), 4);
        answers.codes = {CMessageBox::Ok};
        QVERIFY(!dock->openDoc(QString(), true));
        QCOMPARE(dock->tabs().size(), 4);
        QCOMPARE(answers.texts(), QStringList {QStringLiteral("You can only open a maximum of 3 documents")});

        // At the limit an open path gets the limit message too: the limit is tested first.
        answers.reset();
        // This file is already open in a tab, and the call still ends in the message instead of
        // switching to it.
        QVERIFY(!dock->openDoc(QDir(folder).filePath(QStringLiteral("limit.orzr")), true));
        QCOMPARE(answers.seen.size(), 1);

        // Below the limit an open path only switches to its tab.
        answers.codes = {CMessageBox::No};
        QVERIFY(dock->closeDoc(uuidOf(dock->tabs().last().scene)));
        answers.reset();
        // The home tab is selected first so that the switch can be seen; otherwise the saved
        // document might be current already and the check below would prove nothing.
        dock->selectDoc(uuidOf(dock->tabs()[0].scene));
        // False here does not mean an error. openDoc returns true when it adds a tab, and merely
        // bringing an open one to the front gives false without a message.
        QVERIFY(!dock->openDoc(QDir(folder).filePath(QStringLiteral("limit.orzr")), true));
        QCOMPARE(dock->tabs().size(), 3);
        QCOMPARE(dock->currentDoc(), saved);
        QVERIFY(answers.seen.isEmpty());
    }

    // A path that fails to open must leave no trace: no tab, no entry in the stored list of last
    // documents and none in the history held in memory. Both lists are captured first and compared
    // at the end, after a missing and a corrupt file have been tried.
    void openErrors()
    {
        const QStringList before = storedLastDocuments();
        const std::vector<std::string> history = UiParam::get().historyDocuments;
        const QString missing = QDir(folder).filePath(QStringLiteral("missing.orzr"));
        answers.codes = {CMessageBox::Ok};
        QVERIFY(!dock->openDoc(missing, true));
        QCOMPARE(answers.texts(),
                 QStringList {DocViewDock::tr("Document does not exist") + QStringLiteral(":") + missing});
        QCOMPARE(dock->tabs().size(), 1);

        const QString corrupt = QDir(folder).filePath(QStringLiteral("corrupt.orzr"));
        {
            // The inner block closes the file, which flushes it to disk before openDoc reads it.
            QFile f(corrupt);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is no document");
        }
        answers.reset();
        answers.codes = {CMessageBox::Ok};
        QVERIFY(!dock->openDoc(corrupt, true));
        QCOMPARE(answers.seen.size(), 1);
        // Only the start of the error code is checked, so the test does not depend on which code
        // the reader gives for this content.
        QVERIFY2(answers.seen[0].text.contains(QStringLiteral("[Error 0x")), qPrintable(answers.seen[0].text));
        QCOMPARE(dock->tabs().size(), 1);
        QCOMPARE(storedLastDocuments(), before);
        QVERIFY(UiParam::get().historyDocuments == history);
    }

    // Follows one file through save, close and reopen, and watches two lists. The stored last
    // documents mirror the files that are open now, while the history keeps a file after its tab
    // has gone.
    void openSavedDocument()
    {
        const DocSceneHandle scene = savedDocument(QStringLiteral("reopen.orzr"));
        QVERIFY(scene);
        const QString path = QDir(folder).filePath(QStringLiteral("reopen.orzr"));
        QCOMPARE(tabTitle(dock->tabs().last()), QStringLiteral("reopen.orzr"));
        // Saving a new document under a name is enough to enter it in the list; it need not have
        // been opened from disk.
        QCOMPARE(storedLastDocuments(), QStringList {path});
        QVERIFY(dock->closeDoc(uuidOf(scene)));
        // Closing the tab takes the entry out again, so the list names open documents and not
        // recently used ones.
        QCOMPARE(storedLastDocuments(), QStringList());

        QVERIFY(dock->openDoc(path, true));
        QCOMPARE(dock->tabs().last().filePath, path);
        QCOMPARE(tabTitle(dock->tabs().last()), QStringLiteral("reopen.orzr"));
        QVERIFY(!dock->tabs().last().title->isModified());
        // The newest entry stands at the front of the history. Only the front is compared, because
        // earlier slots have left entries of their own.
        QCOMPARE(QString::fromStdString(UiParam::get().historyDocuments.front()), path);
        QCOMPARE(storedLastDocuments(), QStringList {path});
        // The same file under another letter case is another file.
        QVERIFY(!dock->isDocOpen(QDir(folder).filePath(QStringLiteral("REOPEN.orzr"))));
    }

    // A drawing opens as a new untitled document holding it; a document whose suffix is written
    // in capitals opens like any other.
    void opensDrawingsAndCapitalSuffix()
    {
        const QString svg = QDir(folder).filePath(QStringLiteral("logo.svg"));
        {
            QFile f(svg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"5mm\" viewBox=\"0 0 10 5\">"
                    "<rect width=\"10\" height=\"5\"/></svg>");
        }
        const int before = dock->tabs().size();
        QVERIFY(dock->openDoc(svg, true));
        QCOMPARE(dock->tabs().size(), before + 1);
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene);
        QCOMPARE(scene->doc()->getShapeList().size(), size_t(1));
        // The new document has no path of its own, so a later save cannot go back onto the
        // imported drawing. Only the title takes over the base name, with logo.svg becoming
        // logo.orzr.
        QVERIFY(scene->doc()->getFilePath().empty());
        QCOMPARE(tabTitle(dock->tabs().last()), QStringLiteral("logo.orzr"));
        QVERIFY(answers.seen.isEmpty());

        const DocSceneHandle saved = savedDocument(QStringLiteral("lower.orzr"));
        QVERIFY(saved);
        // The tab is closed before the file is renamed; an open tab would go on pointing to a path
        // that no longer exists.
        QVERIFY(dock->closeDoc(uuidOf(saved)));
        const QString capital = QDir(folder).filePath(QStringLiteral("A.ORZR"));
        QVERIFY(QFile::rename(QDir(folder).filePath(QStringLiteral("lower.orzr")), capital));
        // The count is taken afresh because the tab of the imported drawing is still open at this
        // point.
        const int open = dock->tabs().size();
        QVERIFY(dock->openDoc(capital, true));
        QCOMPARE(dock->tabs().size(), open + 1);
        QCOMPARE(dock->tabs().last().filePath, capital);
        QVERIFY(answers.seen.isEmpty());

        // A malformed drawing: the reason, no tab.
        const QString bad = QDir(folder).filePath(QStringLiteral("bad.dxf"));
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The text stops after group code 10, which announces the start point's X value. The
            // value itself is missing, so the reader runs into the end of the file, and that is
            // the error expected below.
            f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n");
        }
        answers.codes = {CMessageBox::Ok};
        const int tabs = dock->tabs().size();
        QVERIFY(!dock->openDoc(bad, true));
        QCOMPARE(dock->tabs().size(), tabs);
        QCOMPARE(answers.texts(), QStringList {Translate::sdkErrorText(int(kErrReachEof))});
    }

    // The last row shows that the suffix is recognised in either letter case: test3.ORZR is
    // written as typed and does not become test3.ORZR.orzr.
    void saveTypedNameWithoutSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare name gets the suffix") << "test1"
                                                   << "test1.orzr";
        QTest::newRow("suffix typed") << "test2.orzr"
                                      << "test2.orzr";
        QTest::newRow("suffix in capitals") << "test3.ORZR"
                                            << "test3.ORZR";
    }

    // The real save dialog: the name typed into it and Enter pressed.
    void saveTypedNameWithoutSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle scene = dock->currentDoc();
        editDocument(scene);
        // Takes out the hook that answers file dialogs from the script, so save() opens the real
        // one. answers.install() further down puts it back.
        FilePreviewDialog::setFileNameHookForTests(nullptr);
        bool typedIn = false;
        // Must be set up before save(), which does not return until the modal dialog is closed.
        // The callback reports false until a file dialog with a visible name field is there, and
        // true once the name has been entered. It captures locals by reference, which is sound
        // because they outlive the save() call.
        kit::whenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name || !name->isVisible())
                return false;
            // The typed names are relative, so the dialog's directory decides where the file goes.
            dialog->setDirectory(folder);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
            typedIn = true;
            return true;
        });
        const bool saved = dock->save();
        // Comes before the checks on purpose: a failing QVERIFY leaves the function at once, and
        // the hook would then stay off for the tests that follow.
        answers.install();
        // Separates a dialog that was never filled in from a save that failed after the name was
        // typed.
        QVERIFY(typedIn);
        QVERIFY(saved);
        const QString path = QDir(folder).filePath(written);
        QVERIFY2(QFileInfo::exists(path), qPrintable(QDir(folder).entryList(QDir::Files).join(QLatin1Char(' '))));
        // Both paths are cleaned so that differences in notation, such as doubled separators, do
        // not count as a different file.
        QCOMPARE(QDir::cleanPath(scene->doc()->getFilePath().toQString()), QDir::cleanPath(path));
        QVERIFY(dock->closeDoc(uuidOf(scene)));
        QVERIFY(dock->openDoc(path, true));
        QCOMPARE(dock->tabs().last().filePath, path);
        QVERIFY(answers.seen.isEmpty());
    }

    // A document is known by its content: one saved without the suffix opens; a file of another
    // kind without a suffix is refused as before.
    void opensDocumentWithoutSuffix()
    {
        const DocSceneHandle saved = savedDocument(QStringLiteral("bare-source.orzr"));
        QVERIFY(saved);
        QVERIFY(dock->closeDoc(uuidOf(saved)));
        const QString bare = QDir(folder).filePath(QStringLiteral("bare"));
        // QFile::copy does not overwrite, so a file of this name would make the copy fail.
        QFile::remove(bare);
        QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("bare-source.orzr")), bare));
        const int open = dock->tabs().size();
        QVERIFY(dock->openDoc(bare, true));
        QCOMPARE(dock->tabs().size(), open + 1);
        QCOMPARE(dock->tabs().last().filePath, bare);
        QCOMPARE(tabTitle(dock->tabs().last()), QStringLiteral("bare"));
        QVERIFY(answers.seen.isEmpty());

        const QString notes = QDir(folder).filePath(QStringLiteral("notes"));
        {
            QFile f(notes);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{ \"just\": \"json\" }");
        }
        // The first name exists already and is skipped by the check inside; the second is created
        // as a picture on its turn. So one loop covers a text file and a binary one.
        for (const QString& other : {notes, QDir(folder).filePath(QStringLiteral("picture"))}) {
            if (!QFileInfo::exists(other)) {
                QImage image(4, 4, QImage::Format_RGB32);
                image.fill(Qt::red);
                // The format is given by name because the path has no suffix from which Qt could
                // derive it.
                QVERIFY(image.save(other, "PNG"));
            }
            answers.reset();
            answers.codes = {CMessageBox::Ok};
            const int tabs = dock->tabs().size();
            QVERIFY(!dock->openDoc(other, true));
            QCOMPARE(dock->tabs().size(), tabs);
            // The refusal is compared with the text for unsupported content, so a different
            // failure, such as an unreadable file, would not pass.
            QCOMPARE(answers.texts(), QStringList {Translate::sdkErrorText(int(kErrContentNotSupported))});
        }
    }

    // One row for each way out of the prompt. "closed" is what closeDoc must return, and "written"
    // tells whether the file on disk must differ afterwards. Code 0 stands for a box closed
    // without pressing a button and has to act like Cancel.
    void closeChangedDocument_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes saves, then closes") << int(CMessageBox::Yes) << true << true;
        QTest::newRow("no drops the edits") << int(CMessageBox::No) << true << false;
        QTest::newRow("cancel keeps the tab") << int(CMessageBox::Cancel) << false << false;
        QTest::newRow("box closed keeps the tab") << 0 << false << false;
    }

    void closeChangedDocument()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        const DocSceneHandle scene = savedDocument(QStringLiteral("changed.orzr"));
        QVERIFY(scene);
        const QString path = QDir(folder).filePath(QStringLiteral("changed.orzr"));
        // The saved bytes are the reference: comparing them later shows whether the edit reached
        // the disk, whatever the tab's own state says.
        const QByteArray original = readBytes(path);
        editDocument(scene);
        // Polls because the mark in the title may follow the edit only after events have been
        // processed.
        QTRY_VERIFY(dock->tabs().last().title->isModified());

        answers.codes = {answer};
        QCOMPARE(dock->closeDoc(uuidOf(scene)), closed);
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text,
                 DocViewDock::tr("File has changed, would you like to save file") + QStringLiteral(":changed.orzr"));
        QCOMPARE(answers.seen[0].buttons, int(CMessageBox::Yes | CMessageBox::No | CMessageBox::Cancel));
        // Home tab alone after a close, home tab and document when the tab was kept.
        QCOMPARE(dock->tabs().size(), closed ? 1 : 2);
        QCOMPARE(readBytes(path) != original, written);
        if (!closed)
            QVERIFY(dock->tabs().last().title->isModified());
    }

    // Answering Yes must not lose edits when the save behind it fails: closeDoc has to notice the
    // failure, report it and leave the tab open.
    void failedSaveKeepsTheTab()
    {
        const QString sub = QDir(folder).filePath(QStringLiteral("gone"));
        QDir().mkpath(sub);
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle scene = dock->currentDoc();
        // The document gets a path here, so the Yes below goes straight to writing that file and
        // needs no save-as dialog.
        QVERIFY(dock->saveAsPath(scene, sub + QStringLiteral("/doc.orzr")));
        editDocument(scene);
        // The folder disappears: the save cannot be written.
        QVERIFY(QDir(sub).removeRecursively());
        // Two boxes are expected in this order: Yes to the question about saving, then Ok to the
        // error message.
        answers.codes = {CMessageBox::Yes, CMessageBox::Ok};
        QVERIFY(!dock->closeDoc(uuidOf(scene)));
        QCOMPARE(answers.seen.size(), 2);
        QVERIFY(answers.seen[1].text.contains(QStringLiteral("[Error 0x")));
        QCOMPARE(dock->tabs().size(), 2);
        // An undo list with entries shows that the edits themselves survived, not just the tab.
        QVERIFY(!scene->doc()->getUndoList().empty());
    }

    // A save that opening could not read back (a file past what opening reads, pictures past what
    // a document holds) is refused with why and what to do; the file on disk stays byte for byte
    // and the tab keeps its edits. The bounds are lowered to a few megabytes here.
    void saveRefusedForWhatOpeningReads_data()
    {
        QTest::addColumn<bool>("pictures"); // the bound passed: the pictures' allowance, else the file's size
        QTest::addColumn<QString>("told"); // what the message names, "|" between the parts
        QTest::newRow("file past what opening reads") << false << "1 MB|[Error 0x210000]";
        QTest::newRow("pictures past what a document holds") << true << "3 MB|4 MB|[Error 0x220001]";
    }
    void saveRefusedForWhatOpeningReads()
    {
        QFETCH(bool, pictures);
        QFETCH(QString, told);
        // The bounds are static and outlive the test. The destructor resets them on every way out,
        // including the early return of a failing QVERIFY, so no later test runs with the small
        // limits; 0 takes the test value away.
        struct Restore {
            ~Restore()
            {
                DocEntity::setMaxFileBytesForTests(0);
                ShapeMgr::setDocumentMaxPictureBytesForTests(0);
            }
        } restore;
        const DocSceneHandle scene = savedDocument(QStringLiteral("bounds.orzr"));
        QVERIFY(scene);
        const QString path = QDir(folder).filePath(QStringLiteral("bounds.orzr"));
        const QByteArray before = readBytes(path);
        // A picture of 1,000 x 1,000 pixels of noise: some 4 MB held, some 3 MB written.
        QImage noise(1000, 1000, QImage::Format_RGB32);
        // A fixed seed makes the same picture on every run, so its compressed size and the outcome
        // do not vary.
        quint32 seed = 12345;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) {
                // The unsigned arithmetic wraps at 32 bits by definition, which this generator
                // relies on. Noise hardly compresses: a million pixels at 3 bytes each stay near 3
                // MB in the file, well over the 1 MB bound, while a flat colour would shrink to
                // almost nothing and be saved.
                seed = seed * 1664525u + 1013904223u;
                noise.setPixel(x, y, seed >> 8);
            }
        auto picture = std::make_shared<ImageEntity>("noise");
        QCOMPARE(picture->changeOriginalImage(utils::Image::fromQImage(noise)), kErrSuccess);
        QCOMPARE(scene->doc()->addShape({picture}), kErrSuccess);
        QTRY_VERIFY(dock->tabs().last().title->isModified());
        // The bounds are lowered only once the picture is in the document, so it is the save that
        // meets them. In memory a pixel takes 4 bytes, 4,000,000 in all, against a picture bound
        // of 3 x 1,048,576 = 3,145,728.
        if (pictures)
            ShapeMgr::setDocumentMaxPictureBytesForTests(size_t(3) << 20);
        else
            DocEntity::setMaxFileBytesForTests(int64_t(1) << 20);

        answers.reset();
        answers.codes = {CMessageBox::Ok};
        QVERIFY(!dock->save());
        QCOMPARE(answers.seen.size(), 1);
        const QString shown = answers.seen[0].text;
        // The parts are looked up one by one, so the wording between the sizes and the code may
        // change without breaking the test.
        for (const QString& part : told.split(QLatin1Char('|')))
            QVERIFY2(shown.contains(part), qPrintable(shown + QStringLiteral(" / ") + part));
        QCOMPARE(readBytes(path), before);
        QVERIFY(scene->doc()->isContentChanged());
        QVERIFY(dock->tabs().last().title->isModified());
        // Within the bounds the same save goes.
        DocEntity::setMaxFileBytesForTests(0);
        ShapeMgr::setDocumentMaxPictureBytesForTests(0);
        answers.reset();
        // The same document saves without further edits, which shows that the refused attempt left
        // it intact and that only the bounds stood in the way.
        QVERIFY(dock->save());
        QVERIFY(answers.seen.isEmpty());
        QVERIFY(readBytes(path) != before);
    }

    void unnamedDocumentSaveAs()
    {
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle scene = dock->currentDoc();
        editDocument(scene);
        QTRY_VERIFY(dock->tabs().last().title->isModified());

        // The save-as dialog given up: the tab stays with its edits.
        answers.codes = {CMessageBox::Yes};
        QVERIFY(!dock->closeDoc(uuidOf(scene)));
        QCOMPARE(dock->tabs().size(), 2);
        // No path was queued for the file dialog, which counts as giving it up. Yes followed by no
        // file name must then keep everything as it was.
        QVERIFY(!scene->doc()->getUndoList().empty());
        // The dialog proposed the document's name in the documents folder, where Open starts too.
        QCOMPARE(answers.fileRequests.size(), 1);
        QVERIFY(answers.fileRequests[0].save);
        QCOMPARE(answers.fileRequests[0].caption, DocViewDock::tr("File Save"));
        // The proposed name is the tab's title, which already carries the suffix.
        QCOMPARE(answers.fileRequests[0].directory,
                 ZurDirMgr::docPath().toQString() + QLatin1Char('/') + tabTitle(dock->tabs().last()));
        QCOMPARE(answers.fileRequests[0].filter, Translate::documentFileFilter());

        // A name chosen: saved there, then closed.
        const QString path = QDir(folder).filePath(QStringLiteral("chosen.orzr"));
        answers.codes = {CMessageBox::Yes};
        answers.files = QStringList {path};
        QVERIFY(dock->closeDoc(uuidOf(scene)));
        QCOMPARE(dock->tabs().size(), 1);
        QVERIFY(QFileInfo::exists(path));
        SdkError err = 0;
        // The file is opened through the document manager and not through the dock, so its content
        // is checked without making another tab.
        QVERIFY(ZurDocMgr::instance()->openDoc(path.toStdWString(), err));
        QCOMPARE(err, kErrSuccess);
    }

    void closeMakesNeighbourCurrent()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(dock->openDoc(QString(), true));
        // The handles are taken before anything is closed, because each close shifts the indexes
        // of the tabs to its right.
        const DocSceneHandle a = dock->tabs()[1].scene;
        const DocSceneHandle b = dock->tabs()[2].scene;
        const DocSceneHandle c = dock->tabs()[3].scene;
        // A background tab: its right-hand neighbour becomes current.
        dock->selectDoc(uuidOf(c));
        QVERIFY(dock->closeDoc(uuidOf(a)));
        // The current tab moves from c to b although c stays open: closing a background tab
        // changes the selection too.
        QCOMPARE(dock->currentDoc(), b);
        // The last tab: the previous one.
        QVERIFY(dock->closeDoc(uuidOf(c)));
        QCOMPARE(dock->currentDoc(), b);
        // The only document: the home tab.
        QVERIFY(dock->closeDoc(uuidOf(b)));
        QVERIFY(!dock->currentDoc());
        QCOMPARE(dock->tabs().size(), 1);
        QVERIFY(dock->tabs()[0].title->isSelected());
    }

    // closeAllDocs settles what happens to the edits and returns whether quitting may go on; it
    // does not remove tabs. The three calls build on one another, since what one saves the next no
    // longer asks about.
    void closeAllDocsAtQuit()
    {
        const DocSceneHandle saved = savedDocument(QStringLiteral("quit.orzr"));
        QVERIFY(saved);
        QVERIFY(dock->openDoc(QString(), true)); // untouched: never asked about
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle unnamed = dock->currentDoc();
        editDocument(saved);
        editDocument(unnamed);

        // Cancel at the first prompt: nothing more is asked.
        answers.codes = {CMessageBox::Cancel};
        QVERIFY(!dock->closeAllDocs());
        // Two documents have edits, but only one question was asked: Cancel ends the round at
        // once.
        QCOMPARE(answers.seen.size(), 1);
        // Yes for the saved one, then the save-as dialog given up: the quit stops.
        answers.reset();
        answers.codes = {CMessageBox::Yes, CMessageBox::Yes};
        QVERIFY(!dock->closeAllDocs());
        QCOMPARE(answers.seen.size(), 2);
        // The first document was written before the second one stopped the quit, and that save is
        // not taken back.
        QVERIFY(!saved->doc()->isContentChanged());
        QVERIFY(unnamed->doc()->isContentChanged());
        // No for the rest: the quit goes on, the tabs stay.
        answers.reset();
        answers.codes = {CMessageBox::No};
        QVERIFY(dock->closeAllDocs());
        // Only the unnamed document is still changed. The saved one went to disk in the round
        // before and the untouched one has no edits, so a single No is enough.
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(dock->tabs().size(), 4);
    }

    // Autosave may write a document that has a file, and must pass over one that has none, without
    // a dialog and without inventing a name for it.
    void autoSaveWritesOnlyFiles()
    {
        const DocSceneHandle saved = savedDocument(QStringLiteral("auto.orzr"));
        QVERIFY(saved);
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle unnamed = dock->currentDoc();
        const QString path = QDir(folder).filePath(QStringLiteral("auto.orzr"));
        const QByteArray before = readBytes(path);
        editDocument(saved);
        editDocument(unnamed);
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files);

        // A very short interval makes the timer fire almost at once, so the test need not wait for
        // the usual period.
        window->autoSaveTimer()->setInterval(1);
        window->autoSaveTimer()->start();
        QTRY_VERIFY(readBytes(path) != before);
        // Stopped before the states are compared, so no further round can change them in between.
        window->autoSaveTimer()->stop();
        QVERIFY(!saved->doc()->isContentChanged());
        QVERIFY(unnamed->doc()->isContentChanged());
        QVERIFY(unnamed->doc()->getFilePath().empty());
        // The same list of names as before shows that no file was created for the unnamed
        // document.
        QCOMPARE(QDir(folder).entryList(QDir::Files), filesBefore);
    }

    // Switches off the permission of type 11 and shows that both closing with Yes and a plain save
    // are then refused, with the file untouched and the tab kept.
    void saveWithoutTheRight()
    {
        const DocSceneHandle scene = savedDocument(QStringLiteral("right.orzr"));
        QVERIFY(scene);
        editDocument(scene);
        const QString path = QDir(folder).filePath(QStringLiteral("right.orzr"));
        const QByteArray before = readBytes(path);

        UserPermission::PermissionList keep;
        QCOMPARE(UserPermission::permissions(QStringLiteral("Default"), keep), 0);
        UserPermission::PermissionList denied;
        // The items are copied by value, so "keep" stays as it was and can be put back at the end.
        for (PermissionItem item : keep) {
            if (item.type == 11)
                item.hasPermision = false;
            denied << item;
        }
        QCOMPARE(UserPermission::setPermissions(QStringLiteral("Default"), denied), 0);
        QVERIFY(UserPermission::noPermission(11));

        // Yes answers the question about saving and Ok the message that the permission is lacking.
        answers.codes = {CMessageBox::Yes, CMessageBox::Ok};
        QVERIFY(!dock->closeDoc(uuidOf(scene)));
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[1].text, UserPermission::noPermissionText(11));
        QCOMPARE(dock->tabs().size(), 2);
        QCOMPARE(readBytes(path), before);
        answers.reset();
        answers.codes = {CMessageBox::Ok};
        QVERIFY(!dock->save());

        // Permissions are shared by the whole process, so they must be restored for later tests.
        // The save that follows, now successful, shows that nothing but the permission had blocked
        // it.
        QCOMPARE(UserPermission::setPermissions(QStringLiteral("Default"), keep), 0);
        QVERIFY(dock->save());
        QVERIFY(readBytes(path) != before);
    }

    // Renaming writes the document under the new name and moves the tab to it; the file under the
    // old name remains, as the check for both files shows.
    void renameInTheSameFolder()
    {
        const DocSceneHandle scene = savedDocument(QStringLiteral("Drawing.orzr"));
        QVERIFY(scene);
        const QString drawing = QDir(folder).filePath(QStringLiteral("Drawing.orzr"));
        const QString part = QDir(folder).filePath(QStringLiteral("Part.orzr"));

        // The answer has to be arranged first, because onRenameView does not return while its
        // dialog is open.
        kit::answerLineDialog(QStringLiteral("lineEdit_penName"), QStringLiteral("Part"), QStringLiteral("btn_ok"));
        dock->onRenameView(uuidOf(scene));
        QVERIFY(QFileInfo::exists(part));
        QVERIFY(QFileInfo::exists(drawing));
        QCOMPARE(dock->tabs().last().filePath, part);
        QCOMPARE(tabTitle(dock->tabs().last()), QStringLiteral("Part.orzr"));

        // A name that already carries the extension gets no second one.
        kit::answerLineDialog(QStringLiteral("lineEdit_penName"), QStringLiteral("Third.orzr"),
                              QStringLiteral("btn_ok"));
        dock->onRenameView(uuidOf(scene));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Third.orzr"))));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Third.orzr.orzr"))));
    }

    void renameDialogShowsItsWholeTitle()
    {
        // The name dialog's form is narrow; the English title must not be cut by the window frame,
        // which needs the title's width and room for its icon and buttons.
        const DocSceneHandle scene = savedDocument(QStringLiteral("Titled.orzr"));
        QVERIFY(scene);
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/Resources/lang/tr_en.qm")));
        // Installed before the dialog is built, so its texts come out in English.
        QVERIFY(QCoreApplication::installTranslator(&english));
        QString title;
        int width = 0;
        int needed = 0;
        kit::whenModal([&](QWidget* w) {
            // The dialog is recognised by its name field, so another modal window is not measured
            // by mistake.
            if (!w->findChild<QLineEdit*>(QStringLiteral("lineEdit_penName")))
                return false;
            title = w->windowTitle();
            QFont bold = QApplication::font("QMdiSubWindowTitleBar");
            bold.setBold(true);
            const int bar = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
            // Room for the bold title plus five times the bar height for icon and buttons. With a
            // title 150 pixels wide and a bar 20 high, that is 150 + 5 x 20 = 250.
            needed = QFontMetrics(bold).horizontalAdvance(title) + 5 * bar;
            width = w->width();
            // Everything is measured before this call: closing the dialog lets onRenameView return
            // to the test.
            w->close();
            return true;
        });
        dock->onRenameView(uuidOf(scene));
        // Taken out before the comparisons, so a failure there cannot leave the English texts
        // installed for the tests that follow.
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(title, QStringLiteral("Rename the document"));
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // Names that would lead out of the folder or into another one, whichever separator is used,
    // and one made only of spaces.
    void renameRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("into a sub-folder") << QStringLiteral("sub/x");
        QTest::newRow("out of the folder") << QStringLiteral("../x");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("blank") << QStringLiteral("   ");
    }

    void renameRefusals()
    {
        QFETCH(QString, name);
        const DocSceneHandle scene = savedDocument(QStringLiteral("Keep.orzr"));
        QVERIFY(scene);
        const QStringList before = QDir(folder).entryList(QDir::Files);
        // The parent folder is listed as well, because "../x" would put its file there and the
        // test folder would look unchanged.
        const QStringList parentBefore = QDir(folder + QStringLiteral("/..")).entryList(QDir::Files);
        answers.codes = {CMessageBox::Ok};
        kit::answerLineDialog(QStringLiteral("lineEdit_penName"), name, QStringLiteral("btn_ok"));
        dock->onRenameView(uuidOf(scene));
        // One message, and the tab still on its old path: the name is refused as a whole and not
        // trimmed or corrected.
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
        QCOMPARE(QDir(folder + QStringLiteral("/..")).entryList(QDir::Files), parentBefore);
        QCOMPARE(dock->tabs().last().filePath, QDir(folder).filePath(QStringLiteral("Keep.orzr")));
    }

    // Runs the same rename twice against a foreign file, first declining and then accepting the
    // replacement. The foreign text serves as a marker that shows whether the file has been
    // overwritten.
    void renameOntoAnExistingFile()
    {
        const DocSceneHandle scene = savedDocument(QStringLiteral("Source.orzr"));
        QVERIFY(scene);
        const QString target = QDir(folder).filePath(QStringLiteral("Target.orzr"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone else's file");
        }
        // No keeps both files as they were.
        answers.codes = {CMessageBox::No};
        kit::answerLineDialog(QStringLiteral("lineEdit_penName"), QStringLiteral("Target"), QStringLiteral("btn_ok"));
        dock->onRenameView(uuidOf(scene));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].buttons, int(CMessageBox::Yes | CMessageBox::No));
        QCOMPARE(readBytes(target), QByteArray("someone else's file"));
        // After No the document also keeps its own path, so a later save goes to Source.orzr and
        // not to the file that was protected.
        QCOMPARE(dock->tabs().last().filePath, QDir(folder).filePath(QStringLiteral("Source.orzr")));
        // Yes replaces it.
        answers.reset();
        answers.codes = {CMessageBox::Yes};
        kit::answerLineDialog(QStringLiteral("lineEdit_penName"), QStringLiteral("Target"), QStringLiteral("btn_ok"));
        dock->onRenameView(uuidOf(scene));
        QVERIFY(readBytes(target) != QByteArray("someone else's file"));
        QCOMPARE(dock->tabs().last().filePath, target);
    }

    // A document that was never saved has no folder to be renamed in, so the documents folder is
    // used.
    void renameNewDocumentGoesToDocuments()
    {
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle scene = dock->currentDoc();
        kit::answerLineDialog(QStringLiteral("lineEdit_penName"), QStringLiteral("Fresh"), QStringLiteral("btn_ok"));
        dock->onRenameView(uuidOf(scene));
        const QString expected = ZurDirMgr::docPath().toQString() + QStringLiteral("/Fresh.orzr");
        QVERIFY(QFileInfo::exists(expected));
        QCOMPARE(dock->tabs().last().filePath, expected);
        // A cancelled dialog changes nothing.
        kit::answerLineDialog(QStringLiteral("lineEdit_penName"), QStringLiteral("Other"), QStringLiteral("btn_close"));
        dock->onRenameView(uuidOf(scene));
        QCOMPARE(dock->tabs().last().filePath, expected);
    }

    // The start widths lie far outside both limits, so each row is sure to hit one of them: 5000
    // is cut down to half the canvas and 10 is raised to 6 em.
    void assetPanelWidths_data()
    {
        QTest::addColumn<int>("startWidth");
        QTest::addColumn<QString>("expect");
        QTest::newRow("wider than half the canvas") << 5000 << QStringLiteral("half");
        QTest::newRow("narrower than 6 em") << 10 << QStringLiteral("6em");
    }

    void assetPanelWidths()
    {
        QFETCH(int, startWidth);
        QFETCH(QString, expect);
        QVERIFY(dock->openDoc(QString(), true));
        // The right panel came back with the document: let the layouts settle first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget* area = dock->findChild<QWidget*>(QStringLiteral("widget_view_background"));
        QVERIFY(area);
        SealDlg* panel = dock->sealDlg();
        // resize() keeps to a widget's minimum and maximum size, so both are lifted first;
        // otherwise the panel might not take the width the row asks for.
        panel->setMinimumWidth(0);
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
        panel->resize(startWidth, panel->height());
        QPropertyAnimation* slide = animationOf(dock, panel);
        QVERIFY(slide);
        dock->setSealDlgVisible(true);
        const int em = ostrivane::Style_OneEmSize();
        // The half is an integer division: a canvas 1001 pixels wide gives 500. With an em of 14
        // pixels the lower limit would be 84.
        const int width = expect == QLatin1String("half") ? area->geometry().width() / 2 : 6 * em;
        QCOMPARE(slide->endValue().toRect(),
                 QRect(area->geometry().left(), area->geometry().top(), width, area->geometry().height()));
        // The slide begins with the panel's left edge at minus its own width, just outside the
        // left side, and hiding ends at the same place.
        QCOMPARE(slide->startValue().toRect().left(), -width);
        QVERIFY(panel->isVisible());
        dock->setSealDlgVisible(false);
        QCOMPARE(slide->endValue().toRect().left(), -width);
        // Hidden means out of sight, not hidden.
        QTRY_COMPARE(slide->state(), QAbstractAnimation::Stopped);
        QVERIFY(panel->isVisible());
        // In Qt, right() is left + width - 1, so a panel 84 wide at -84 ends at -1, the last
        // column out of sight.
        QCOMPARE(panel->geometry().right(), -1);
    }

    // Asking for the state a panel already has must not restart its slide, while asking for the
    // opposite state must. The animation's clock tells the two apart.
    void repeatedShowStartsNoAnimation()
    {
        QVERIFY(dock->openDoc(QString(), true));
        QPropertyAnimation* slide = animationOf(dock, dock->componentDlg());
        dock->setComponentDlgVisible(true);
        QCOMPARE(slide->state(), QAbstractAnimation::Running);
        // Sets the clock to a known time. No events are processed between the calls, so it stays
        // there unless the animation is restarted, which would put it back to 0.
        slide->setCurrentTime(200);
        dock->setComponentDlgVisible(true);
        QCOMPARE(slide->currentTime(), 200);
        dock->setComponentDlgVisible(false);
        QCOMPARE(slide->currentTime(), 0);
        slide->setCurrentTime(150);
        dock->setComponentDlgVisible(false);
        QCOMPARE(slide->currentTime(), 150);
        slide->stop();
    }

    // The outcome of a PDF conversion decides which panel shows: with no pages the material panel
    // stays, and from one page on the PDF panel takes its place.
    void pdfPagesOpenThePdfPanel()
    {
        QVERIFY(dock->openDoc(QString(), true));
        QPropertyAnimation* material = animationOf(dock, dock->materialDlg());
        QPropertyAnimation* pdf = animationOf(dock, dock->pdfDlg());
        dock->setMaterialDlgVisible(true);
        // A PDF that could not be converted offers nothing.
        dock->onPdfOpen(0, QStringLiteral("/tmp/pages"));
        QCOMPARE(dock->pdfDlg()->pageCount(), 0);
        // The end value is set as soon as a slide starts, so it shows at once whether the panel is
        // heading in or out: left at 0 or more means shown, right below 0 means gone.
        QVERIFY(material->endValue().toRect().left() >= 0);
        QVERIFY(!dock->pdfDlg()->isVisible());

        // One page is offered like many.
        dock->onPdfOpen(1, QStringLiteral("/tmp/one"));
        QCOMPARE(dock->pdfDlg()->pageCount(), 1);
        QCOMPARE(dock->pdfDlg()->pageFolder(), QStringLiteral("/tmp/one"));
        QVERIFY(dock->pdfDlg()->isVisible());
        QVERIFY(material->endValue().toRect().right() < 0);
        // Puts the panels back to where they were, so the call with two pages has to make the same
        // exchange again.
        dock->setPdfDlgVisible(false);
        dock->setMaterialDlgVisible(true);

        dock->onPdfOpen(2, QStringLiteral("/tmp/pages"));
        QCOMPARE(dock->pdfDlg()->pageCount(), 2);
        QCOMPARE(dock->pdfDlg()->pageFolder(), QStringLiteral("/tmp/pages"));
        QVERIFY(dock->pdfDlg()->isVisible());
        QVERIFY(pdf->endValue().toRect().left() >= 0);
        QVERIFY(material->endValue().toRect().right() < 0);
        dock->setPdfDlgVisible(false);
    }

    // Placing the file handed over by the material or PDF panel returns to the pick tool, and
    // leaving the tool slides its panel out.
    void placingAFileHidesItsPanel_data()
    {
        QTest::addColumn<ToolType>("tool");
        QTest::newRow("material") << ToolType::Material;
        QTest::newRow("pdf page") << ToolType::Pdf;
    }
    void placingAFileHidesItsPanel()
    {
        QFETCH(ToolType, tool);
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle scene = dock->currentDoc();
        // The two dialogs are different types, and the conditional expression needs one common
        // type, hence the cast to QWidget on one side.
        QWidget* panel = tool == ToolType::Material ? static_cast<QWidget*>(dock->materialDlg()) : dock->pdfDlg();
        QPropertyAnimation* slide = animationOf(dock, panel);
        QVERIFY(slide);
        const QString svg = QDir(folder).filePath(QStringLiteral("placed.svg"));
        {
            QFile f(svg);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"5mm\" viewBox=\"0 0 10 5\">"
                    "<rect width=\"10\" height=\"5\"/></svg>");
        }
        DrawToolInteractive* tools = DrawToolInteractive::instance();
        // The result is null if the tool registered for this type does not place files, which the
        // next line turns into a plain failure.
        auto* placer = dynamic_cast<PlaceFileTool*>(tools->tool(tool));
        QVERIFY(placer);
        placer->setFilePath(svg);
        if (tool == ToolType::Material)
            dock->setMaterialDlgVisible(true);
        else
            dock->setPdfDlgVisible(true);
        tools->setTool(tool);
        // Taking up the tool must leave its panel in view; only then does the later check show
        // that it was the placing that sent it away.
        QVERIFY(slide->endValue().toRect().left() >= 0);

        DocView* view = dock->tabs().last().view.data();
        // The click goes to the viewport, since that is the widget that receives mouse events in a
        // QGraphicsView.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->rect().center());
        QCOMPARE(scene->doc()->getShapeList().size(), size_t(1));
        QCOMPARE(tools->currentType(), ToolType::Pick);
        // The path is used up by placing, so taking the tool again does not put the same file down
        // a second time.
        QVERIFY(placer->filePath().isEmpty());
        QVERIFY(slide->endValue().toRect().right() < 0);
    }

    void pencilDisablesSomePanels()
    {
        QVERIFY(dock->openDoc(QString(), true));
        // Shown first because visionPanel() stays null until the first show, and the checks below
        // use the pointer.
        dock->setVisionPanelVisible(true, 1);
        QSignalSpy pencil(dock, &DocViewDock::signal_view_edit_pencil);
        // The view's signal is sent by hand, so no pencil editing has to take place. The test
        // covers only what the dock and the main window do in response.
        emit dock->currentDoc()->docView()->signal_PencilEditing(true);
        QTRY_COMPARE(pencil.count(), 1);
        QVERIFY(!dock->propertyWidget()->isEnabled());
        QVERIFY(!dock->materialDlg()->isEnabled());
        QVERIFY(!dock->pdfDlg()->isEnabled());
        QVERIFY(!dock->visionPanel()->isEnabled());
        QVERIFY(dock->componentDlg()->isEnabled());
        QVERIFY(dock->sealDlg()->isEnabled());
        // The main window's edit areas follow.
        QVERIFY(!window->rightPanel()->isEnabled());
        emit dock->currentDoc()->docView()->signal_PencilEditing(false);
        QTRY_COMPARE(pencil.count(), 2);
        QVERIFY(dock->propertyWidget()->isEnabled());
        QVERIFY(window->rightPanel()->isEnabled());
        // Leaves the panel hidden. The object itself remains, which visionPanelMadeOnFirstShow
        // takes into account.
        dock->setVisionPanelVisible(false, 0);
    }

    // Opens both panels and closes the document with the button in its title, so the whole path
    // from the click to the hidden panels is exercised and not just closeDoc.
    void closingHidesThePanels()
    {
        QVERIFY(dock->openDoc(QString(), true));
        dock->setMaterialDlgVisible(true);
        dock->setPdfDlgVisible(true);
        QPropertyAnimation* material = animationOf(dock, dock->materialDlg());
        QPropertyAnimation* pdf = animationOf(dock, dock->pdfDlg());
        QSignalSpy closed(dock->tabs().last().title.data(), &DocTitle::signal_close);
        QTest::mouseClick(dock->tabs().last().title->findChild<QWidget*>(QStringLiteral("btn_docClose")),
                          Qt::LeftButton);
        // The signal is sent within the click itself, while the removal of the tab is waited for
        // below, as it may come only with later events.
        QCOMPARE(closed.count(), 1);
        QTRY_COMPARE(dock->tabs().size(), 1);
        QVERIFY(material->endValue().toRect().right() < 0);
        QVERIFY(pdf->endValue().toRect().right() < 0);
    }

    // Once the last document is closed the front page shows bare: the property panel that showed
    // a selected text does not stay over it, whether the tab's close button or the File menu's
    // Close closed the document.
    void lastDocumentClosedHidesThePropertyPanel_data()
    {
        QTest::addColumn<bool>("byCommand");
        QTest::newRow("close button") << false;
        QTest::newRow("Close command") << true;
    }
    void lastDocumentClosedHidesThePropertyPanel()
    {
        QFETCH(bool, byCommand);
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle scene = dock->currentDoc();
        // A shape is needed so that something can be selected. Adding it also changes the
        // document, which is why a No is queued before the close.
        QCOMPARE(scene->doc()->addShape(ShapeList {std::make_shared<TextEntity>("T", L"Quorix")}), kErrSuccess);
        scene->selectAll();
        ObjPropertyWidget* panel = dock->propertyWidget();
        QWidget* area = dock->findChild<QWidget*>(QStringLiteral("widget_view_background"));
        // Visibility alone is not enough, because a panel that has slid out still counts as
        // visible; its rectangle must also touch the canvas area.
        const auto overTheArea = [&] { return panel->isVisible() && panel->geometry().intersects(area->geometry()); };
        // Waits until the panel is really over the area, so that the final check cannot pass
        // merely because it never came in.
        QTRY_VERIFY(overTheArea());
        QVERIFY(panel->currentPage());

        answers.codes = {CMessageBox::No};
        if (byCommand)
            dock->on_slot_mainAct(idOf(MainActionId::CloseFile));
        else
            QTest::mouseClick(dock->tabs().last().title->findChild<QWidget*>(QStringLiteral("btn_docClose")),
                              Qt::LeftButton);
        QTRY_COMPARE(dock->tabs().size(), 1);
        QVERIFY(!dock->currentDoc());
        // Slid out (300 ms), the panel is off the front page.
        QTRY_VERIFY_WITH_TIMEOUT(!overTheArea(), 2000);
    }

    void visionPanelMadeOnFirstShow()
    {
        // Run last among the panel tests: the vision panel may exist from an earlier test.
        VisionProcessingObject* existing = dock->visionPanel();
        if (!existing) {
            // Hiding a panel that does not exist yet must not create it.
            dock->setVisionPanelVisible(false, 0);
            QVERIFY(!dock->visionPanel());
        }
        dock->setVisionPanelVisible(true, 1);
        QVERIFY(dock->visionPanel());
        QVERIFY(dock->visionPanel()->isVisible());
        QVERIFY(dock->visionPanel()->isOptionVisible());
        dock->setVisionPanelVisible(false, 0);
        // Unlike the panels that slide, this one is truly hidden, and at once, so isVisible() can
        // be asked directly.
        QVERIFY(!dock->visionPanel()->isVisible());
    }
};

int main(int argc, char** argv)
{
    // The application must exist before any widget. The test object is made after it and fetches
    // the main window only in initTestCase.
    createApplication(argc, argv);
    initApplication();
    TestDocTabs test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_doc_tabs.moc"
