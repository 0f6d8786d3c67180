// The news-and-videos home page of the "v1" editions on the real main window (offscreen): the
// recent-documents row (tiles, sizes, no rebuild without a list change), opening, the tile menu
// with the file manager on a private bus, rename and trash, the path tip, the arrow buttons, and
// the hidden forum sections filled from a cache written here.

#include "FakeLogin1.h"
#include "LocalHttpPeer.h"
#include "MainWindowStart.h"
#include "MainWindowTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/MainActionId.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "panels/home/CHomePageDlg.h"
#include "panels/home/DocThumbnail.h"
#include "panels/home/ForumApiTask.h"
#include "panels/home/HomePageCards.h"
#include "panels/home/RecentFileList.h"
#include "platform.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CLabelTooltip.h"
#include "widgets/controls/CPopupMenuUx.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDoc.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QThread>

#include <memory>

namespace {

// A document of one rectangle, width x height millimetres.
bool writeDocument(const QString& path, double width, double height)
{
    auto doc = std::make_shared<ZurDoc>();
    auto r = std::make_shared<RectangleEntity>("r");
    r->changeWidth(width);
    r->changeHeight(height);
    r->changePenNo(uint8_t(4));
    doc->addShape(ShapeList {r});
    return doc->saveAs(path.toStdWString()) == kErrSuccess;
}

// A move without a button at `local` of `w`, as the pointer sends it, and the cursor put there.
void moveTo(QWidget* w, const QPoint& local)
{
    const QPoint global = w->mapToGlobal(local);
    QCursor::setPos(global);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

std::vector<std::string> toStd(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

QStringList documentPaths(RecentFileList* row)
{
    QStringList out;
    for (CDocThumbnailItem* item : row->items()) {
        if (!item->isNewItem())
            out << item->path();
    }
    return out;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stands in for the desktop's file manager: records the items it is asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    void ShowItems(const QStringList& uris, const QString&)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(uris);
    }

private:
    mutable QMutex m_mutex;
    QList<QStringList> m_calls;
};

} // namespace

class TestHomePageV1 : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;
    CHomePageDlg* page = nullptr;
    RecentFileList* row = nullptr;
    kit::Answers answers;
    QString folder;
    int serial = 0;

    QString freshFolder()
    {
        const QString f = quorix::test::tempRoot() + QStringLiteral("/v1home%1").arg(++serial);
        QDir().mkpath(f);
        return f;
    }

    // Stores the list, tells the page and shows the home tab anew, as the main window does.
    void showList(const QStringList& docs)
    {
        UiParam param = UiParam::get();
        param.historyDocuments = toStd(docs);
        UiParam::instance()->set(param);
        page->updateRecentFiles(&param.historyDocuments);
        showAgain();
    }

    void showAgain()
    {
        page->hide();
        page->show();
        QTest::qWait(1); // deleted tiles go
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CDocThumbnailItem* tile(int i) const { return row->items().value(i); }

    QString trashed(const QString& fileName) const
    {
        return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash/files/") + fileName;
    }

private slots:
    void initTestCase()
    {
        answers.install();
        window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(window));
        dock = window->docViewDock();
        page = dynamic_cast<CHomePageDlg*>(dock->homePage());
        QVERIFY2(page, "the v1 edition shows the news-and-videos home page");
        row = page->recentList();
        QVERIFY(row);
    }

    void init()
    {
        folder = freshFolder();
        clearDocThumbnailCache();
        QVERIFY(dock->selectDoc(dock->homePage()->name()));
        QVERIFY(page->isVisible());
    }

    void cleanup()
    {
        while (dock->tabs().size() > 1) {
            answers.codes = {CMessageBox::No};
            QVERIFY(dock->closeDoc(QString::fromStdString(dock->tabs().last().scene->uuid())));
        }
        answers.reset();
    }

    // The page as built: interface cast, hidden forum sections, no paint-on-screen, a picture.
    void pageAsBuilt()
    {
        QCOMPARE(qobject_cast<IUiHomePage*>(static_cast<QObject*>(page)), static_cast<IUiHomePage*>(page));
        QVERIFY(!page->videoArea()->isVisible());
        QVERIFY(!page->hotArea()->isVisible());
        QVERIFY(!page->testAttribute(Qt::WA_PaintOnScreen));
        QVERIFY(page->isName(page->name().toUpper()));
        const QImage grab = page->grab().toImage();
        QVERIFY(!grab.isNull());
        QSet<QRgb> colours;
        for (int y = 0; y < grab.height(); y += 7)
            for (int x = 0; x < grab.width(); x += 7)
                colours.insert(grab.pixel(x, y));
        QVERIFY2(colours.size() > 3, "the page paints something");
    }

    // [a, b, missing, a through a link, c]: the new-project tile, then a, b, c with names and sizes.
    void recentRowFromTheList()
    {
        const QString a = folder + QStringLiteral("/a.orzr");
        const QString b = folder + QStringLiteral("/plan.old.orzr");
        const QString c = folder + QStringLiteral("/c.orzr");
        QVERIFY(writeDocument(a, 40, 20));
        QVERIFY(writeDocument(b, 12.5, 7.25));
        QVERIFY(writeDocument(c, 3, 4));
        const QString link = folder + QStringLiteral("/link.orzr");
        QVERIFY(QFile::link(a, link));
        showList({a, b, folder + QStringLiteral("/missing.orzr"), link, c});

        QVERIFY(tile(0)->isNewItem());
        QCOMPARE(documentPaths(row), (QStringList {a, b, c}));
        QCOMPARE(tile(1)->nameLabel()->text(), QStringLiteral("a"));
        QCOMPARE(tile(2)->nameLabel()->text(), QStringLiteral("plan.old"));
        QCOMPARE(tile(1)->sizeLabel()->text(), QStringLiteral("40.00x20.00mm"));
        QCOMPARE(tile(2)->sizeLabel()->text(), QStringLiteral("12.50x7.25mm"));
        QCOMPARE(tile(1)->imageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(400, 400));

        // Shown again without a list change: the same tiles, nothing rebuilt.
        const QList<CDocThumbnailItem*> before = row->items();
        showAgain();
        QCOMPARE(row->items(), before);
        QCOMPARE(page->pendingRecentUpdates(), 0);

        // All files missing: only the new-project tile.
        showList({folder + QStringLiteral("/x.orzr"), folder + QStringLiteral("/y.orzr")});
        QCOMPARE(row->items().size(), 1);
        QVERIFY(tile(0)->isNewItem());
    }

    // The thumbnail is the default home tab's picture at 400 pixels: every pen black.
    void thumbnailIsSharedAndBlack()
    {
        const QString a = folder + QStringLiteral("/pen.orzr");
        QVERIFY(writeDocument(a, 40, 40));
        showList({a});
        const QImage shown = tile(1)->imageLabel()->pixmap(Qt::ReturnByValue).toImage();
        QPixmap direct;
        QCOMPARE(renderDocThumbnail(a, &direct, 400), DocThumbnailResult::Ok);
        QCOMPARE(shown, direct.toImage());
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor col = shown.pixelColor(x, y);
                QVERIFY(col.red() == col.green() && col.green() == col.blue());
                dark += col.red() < 160;
            }
        }
        QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    }

    void pressesOpen_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }

    // Any button on a document tile opens it; the new-project tile asks for a new document.
    void pressesOpen()
    {
        QFETCH(int, button);
        const QString a = folder + QStringLiteral("/open me.orzr");
        QVERIFY(writeDocument(a, 10, 10));
        showList({a});
        QSignalSpy opened(window, &MainWindow::signal_docOpen);
        QTest::mousePress(tile(1), Qt::MouseButton(button), {}, QPoint(tile(1)->width() / 2, tile(1)->height() / 2));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), a);

        QVERIFY(dock->selectDoc(dock->homePage()->name()));
        QSignalSpy acts(window, &MainWindow::signal_mainAct);
        QTest::mousePress(tile(0), Qt::MouseButton(button), {}, QPoint(10, 10));
        QVERIFY(acts.count() >= 1);
        QCOMPARE(acts.at(0).at(0).toInt(), int(MainActionId::NewFile));
    }

    // The menu button: four rows; a right press on it does nothing; "打开文件位置" asks the file
    // manager on the bus to show the file.
    void menuAndFileManager()
    {
        const QString a = folder + QStringLiteral("/shown.orzr");
        QVERIFY(writeDocument(a, 10, 10));
        showList({a});
        QPushButton* button = tile(1)->contextButton();
        QVERIFY(button->isVisible());
        QSignalSpy opened(window, &MainWindow::signal_docOpen);
        QTest::mousePress(button, Qt::RightButton, {}, button->rect().center());
        QTest::mouseRelease(button, Qt::RightButton, {}, button->rect().center());
        QVERIFY(!CPopupMenuUx::activeMenu());
        QCOMPARE(opened.count(), 0);

        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        CPopupMenuUx* menu = CPopupMenuUx::activeMenu();
        QVERIFY(menu);
        QVERIFY(CDocThumbnailItem::menuOpen());
        QStringList texts;
        for (QLabel* l : menu->findChildren<QLabel*>()) {
            if (!l->text().isEmpty())
                texts << l->text();
        }
        for (const char* t : {"打开", "打开文件位置", "重命名", "移至回收站"})
            QVERIFY2(texts.contains(CDocThumbnailItem::tr(t)), t);
        QCOMPARE(opened.count(), 0);

        if (!quorix::test::PrivateBus::available())
            QSKIP("dbus-daemon is not installed");
        quorix::test::PrivateBus bus(quorix::test::tempRoot() + QStringLiteral("/fmbus"));
        QVERIFY(!bus.address().isEmpty());
        QThread thread;
        thread.start();
        auto* fake = new FakeFileManager;
        fake->moveToThread(&thread);
        {
            QDBusConnection service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("fake-fm"));
            QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), fake,
                                           QDBusConnection::ExportAllSlots));
            QVERIFY(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        }
        platform::setFileManagerBusForTests(bus.address());
        emit menu->signalItemClick(2, 0);
        menu->close();
        platform::setFileManagerBusForTests(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-fm"));
        const QList<QStringList> calls = fake->calls();
        QMetaObject::invokeMethod(
            fake, [fake] { delete fake; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0), QStringList {QUrl::fromLocalFile(a).toString()});
        QTRY_VERIFY(!CDocThumbnailItem::menuOpen());
    }

    // The path tip shows the path as text, markup characters included.
    void pathTipShowsThePathLiterally()
    {
        const QString a = folder + QStringLiteral("/a<b>&amp.orzr");
        QVERIFY(writeDocument(a, 10, 10));
        showList({a});
        CDocThumbnailItem* item = tile(1);
        QWidget* description = item->findChild<QWidget*>(QStringLiteral("widget_DescriptionContainer"));
        moveTo(description, description->rect().center());
        QVERIFY(item->pathTip());
        auto* tip = qobject_cast<CLabelTooltip*>(item->pathTip());
        QVERIFY(tip);
        QCOMPARE(tip->textBrowser()->toPlainText().trimmed(), a);
        moveTo(item->imageLabel(), QPoint(5, 5));
        QVERIFY(!item->pathTip());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result"); // the new file name, or the start of the refusal
        QTest::newRow("new name") << "final"
                                  << "final.orzr";
        QTest::newRow("colon") << "a:b" << CDocThumbnailItem::tr("'%1'不是合法的文件名!").arg(QStringLiteral("a:b"));
        QTest::newRow("existing") << "taken"
                                  << CDocThumbnailItem::tr("文件'%1'已存在!").arg(QStringLiteral("taken.orzr"));
        QTest::newRow("same after trim")
            << "plan.old " << CDocThumbnailItem::tr("文件'%1'已存在!").arg(QStringLiteral("plan.old.orzr"));
        QTest::newRow("empty") << "" << CDocThumbnailItem::tr("'%1'不是合法的文件名!").arg(QString());
        QTest::newRow("blank") << "   " << CDocThumbnailItem::tr("'%1'不是合法的文件名!").arg(QString());
    }

    // Rename in place through the editor: a new name renames the file and the in-memory list entry;
    // every refusal says why and leaves the file and the list as they were.
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        const QString plan = folder + QStringLiteral("/plan.old.orzr");
        const QString taken = folder + QStringLiteral("/taken.orzr");
        QVERIFY(writeDocument(plan, 10, 10));
        QVERIFY(writeDocument(taken, 20, 10));
        const QByteArray takenBytes = bytesOf(taken);
        showList({taken, plan});
        CDocThumbnailItem* item = tile(2);
        QCOMPARE(item->path(), plan);

        item->onMenuItemClick(3, 0);
        CEscLineEdit* editor = item->renameEditor();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("plan.old"));
        QCOMPARE(CDocThumbnailItem::renamingItem(), item);
        editor->setText(typed);
        answers.codes = {CMessageBox::Ok};
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!item->renameEditor());
        QVERIFY(!CDocThumbnailItem::renamingItem());

        if (result.endsWith(QLatin1String(".orzr"))) {
            const QString renamed = folder + QLatin1Char('/') + result;
            QVERIFY(answers.seen.isEmpty());
            QVERIFY(!QFile::exists(plan));
            QVERIFY(QFile::exists(renamed));
            QCOMPARE(item->path(), renamed);
            QCOMPARE(item->nameLabel()->text(), QFileInfo(renamed).completeBaseName());
            QCOMPARE(UiParam::get().historyDocuments, toStd({taken, renamed}));
            return;
        }
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen.at(0).text, result);
        QVERIFY(QFile::exists(plan));
        QCOMPARE(bytesOf(taken), takenBytes);
        QCOMPARE(item->path(), plan);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        QCOMPARE(UiParam::get().historyDocuments, toStd({taken, plan}));
    }

    // Escape ends the edit without renaming; a press outside the editor commits it.
    void renameEndsByEscapeAndPress()
    {
        const QString a = folder + QStringLiteral("/a.orzr");
        QVERIFY(writeDocument(a, 10, 10));
        showList({a});
        CDocThumbnailItem* item = tile(1);
        item->BeginRename();
        item->renameEditor()->setText(QStringLiteral("b"));
        QTest::keyClick(item->renameEditor(), Qt::Key_Escape);
        QVERIFY(!item->renameEditor());
        QVERIFY(QFile::exists(a));

        item->BeginRename();
        item->renameEditor()->setText(QStringLiteral("c"));
        QTest::mousePress(page->openButton()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!item->renameEditor());
        QVERIFY(QFile::exists(folder + QStringLiteral("/c.orzr")));
    }

    void trash_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("trashBroken");
        QTest::newRow("yes") << int(CMessageBox::Yes) << false;
        QTest::newRow("cancel") << int(CMessageBox::Cancel) << false;
        QTest::newRow("refused") << int(CMessageBox::Yes) << true;
    }

    // Yes moves the file into the user's trash and takes the tile and the in-memory entry away;
    // Cancel changes nothing; a failed move says so and keeps the tile.
    void trash()
    {
        QFETCH(int, answer);
        QFETCH(bool, trashBroken);
        const QString a = folder + QStringLiteral("/first.orzr");
        const QString b = folder + QStringLiteral("/binned.orzr");
        const QString c = folder + QStringLiteral("/last.orzr");
        for (const QString& p : {a, b, c})
            QVERIFY(writeDocument(p, 10, 10));
        showList({a, b, c});
        const QString trashDir = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
        QDir(trashDir).removeRecursively();
        // Without a home trash Qt moves the file into one in the working directory, and the program
        // moves it back out. The working directory lies beside the documents: were it on another
        // file system (the test's temporary folder may be in memory), that move would fail and
        // leave Qt's two empty folders behind.
        const QString workingDir = QDir::currentPath();
        const auto restoreWorkingDir = qScopeGuard([&workingDir] { QDir::setCurrent(workingDir); });
        QVERIFY(QDir().mkpath(quorix::test::tempFile(QStringLiteral("work"))));
        QVERIFY(QDir::setCurrent(quorix::test::tempFile(QStringLiteral("work"))));
        if (trashBroken) {
            QFile blocker(trashDir); // a file where the trash folder should be
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Unable to establish trash directory")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The trash could not be used")));
        }
        answers.codes = {answer, CMessageBox::Ok};
        tile(2)->onMenuItemClick(4, 0);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (trashBroken)
            QFile::remove(trashDir);

        QCOMPARE(answers.seen.at(0).text, CDocThumbnailItem::tr("确定要移动该文档到回收站吗?"));
        if (answer == CMessageBox::Yes && !trashBroken) {
            QCOMPARE(answers.seen.size(), 1);
            QVERIFY(!QFile::exists(b));
            QVERIFY(QFile::exists(trashed(QStringLiteral("binned.orzr"))));
            QCOMPARE(documentPaths(row), (QStringList {a, c}));
            QCOMPARE(UiParam::get().historyDocuments, toStd({a, c}));
            return;
        }
        if (trashBroken) {
            // Nothing was "trashed" into the working directory either.
            QVERIFY(!QDir(QStringLiteral("files")).exists());
            QVERIFY(!QDir(QStringLiteral("info")).exists());
            QCOMPARE(answers.seen.size(), 2);
            QCOMPARE(answers.seen.at(1).text, CDocThumbnailItem::tr("移动文档到回收站失败!"));
        } else {
            QCOMPARE(answers.seen.size(), 1);
        }
        QVERIFY(QFile::exists(b));
        QCOMPARE(documentPaths(row), (QStringList {a, b, c}));
        QCOMPARE(UiParam::get().historyDocuments, toStd({a, b, c}));
    }

    // Arrow buttons: none while the tiles fit; scrolled fully left only the right one, and holding
    // it scrolls step by step until the end, where it goes. A page of its own, small enough for the
    // cursor to reach its ends on the offscreen screen; the main window is hidden meanwhile.
    void arrowButtons()
    {
        // Enough tiles for a dozen steps of the scroll bar, one each 50 ms of holding.
        QStringList many;
        for (int i = 0; i < 5; ++i) {
            many << folder + QStringLiteral("/m%1.orzr").arg(i);
            QVERIFY(writeDocument(many.last(), 5 + i, 5));
        }
        window->hide();
        CHomePageDlg small;
        small.setGeometry(0, 0, 760, 560);
        RecentFileList* strip = small.recentList();
        const auto showStrip = [&](const QStringList& docs) {
            UiParam param = UiParam::get();
            param.historyDocuments = toStd(docs);
            UiParam::instance()->set(param);
            small.updateRecentFiles(&param.historyDocuments);
            small.hide();
            small.show();
            QVERIFY(QTest::qWaitForWindowExposed(&small));
        };
        const QPoint middle(strip->width() / 2, strip->height() / 2);

        showStrip(many.mid(0, 1));
        moveTo(strip->viewport(), middle);
        QVERIFY(!strip->leftButton()->isVisible());
        QVERIFY(!strip->rightButton()->isVisible());

        showStrip(many);
        QScrollBar* bar = strip->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        moveTo(strip->viewport(), middle);
        QVERIFY(!strip->leftButton()->isVisible());
        QVERIFY(strip->rightButton()->isVisible());

        RecentFileList::CForwardButton* right = strip->rightButton();
        const QPoint onRight = right->rect().center();
        moveTo(right, onRight);
        QTest::mousePress(right, Qt::LeftButton, {}, onRight);
        QVERIFY(strip->longPressing());
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), 20000);
        QVERIFY(!right->isVisible());
        QTest::mouseRelease(right, Qt::LeftButton, {}, onRight);
        QVERIFY(!strip->longPressing());
        moveTo(strip->viewport(), middle);
        QVERIFY(strip->leftButton()->isVisible());
        QVERIFY(!right->isVisible());

        small.hide();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    // ---- Forum sections and cards ---------------------------------------------------------------

    void refreshInterval_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("interval");
        QTest::newRow("missing") << QString() << 10;
        QTest::newRow("1") << "1" << 3;
        QTest::newRow("2") << "2" << 3;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("-4") << "-4" << -4;
        QTest::newRow("30") << "30" << 30;
    }

    void refreshInterval()
    {
        QFETCH(QString, stored);
        QFETCH(int, interval);
        {
            QSettings ini(ostrivane::Path_OemIni(false), QSettings::IniFormat);
            if (stored.isNull())
                ini.remove(QStringLiteral("UI/ForumRefreshInterval"));
            else
                ini.setValue(QStringLiteral("UI/ForumRefreshInterval"), stored);
        }
        CHomePageDlg other;
        QCOMPARE(other.refreshInterval(), interval);
    }

    // Groups 0 and 2 titled, 1 untitled: two cards in order 0, 2 with one line between; label
    // colours follow the list of label texts; counts are plain digits.
    // A card without its cached picture shows the fallback, which the theme ships: the first use
    // puts it into the cache's default folder; a picture already there is kept.
    void fallbackPictures_data()
    {
        QTest::addColumn<QString>("fallback");
        for (const char* name : {"defaulthotnews.png", "user.png", "loadfail.png"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void fallbackPictures()
    {
        QFETCH(QString, fallback);
        const QString path = forumapi::DefaultResourcePath(fallback);
        QFile::remove(path);
        QCOMPARE(homecache::HomePagePicturePath(QStringLiteral("missing.png"), fallback), path);
        QImage shipped(path);
        QVERIFY2(!shipped.isNull(), qPrintable(path));

        QImage own(3, 2, QImage::Format_RGB32);
        own.fill(Qt::red);
        QFile::remove(path);
        QVERIFY(own.save(path, "PNG"));
        QCOMPARE(homecache::HomePagePicturePath(QString(), fallback), path);
        QCOMPARE(QImage(path).size(), QSize(3, 2));
    }

    void hotNewsFromTheCache()
    {
        const QString ini = forumapi::CacheIniPath(1);
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QFile::remove(ini);
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setIniCodec("UTF-8");
            s.setValue(QStringLiteral("HOTNEWS_0/title"), QStringLiteral("first <b>news</b>"));
            s.setValue(QStringLiteral("HOTNEWS_0/id"), QStringLiteral("11"));
            s.setValue(QStringLiteral("HOTNEWS_0/labelName0"), QStringLiteral("A"));
            s.setValue(QStringLiteral("HOTNEWS_0/pv"), 12345);
            s.setValue(QStringLiteral("HOTNEWS_1/id"), QStringLiteral("12"));
            s.setValue(QStringLiteral("HOTNEWS_2/title"), QStringLiteral("third"));
            s.setValue(QStringLiteral("HOTNEWS_2/labelName0"), QStringLiteral("B"));
        }
        page->FillHotNewsList();
        QLayout* layout = page->hotContainer()->layout();
        QVERIFY(layout);
        QCOMPARE(layout->count(), 3);
        auto* first = qobject_cast<CHotNewsItem*>(layout->itemAt(0)->widget());
        auto* line = qobject_cast<QFrame*>(layout->itemAt(1)->widget());
        auto* second = qobject_cast<CHotNewsItem*>(layout->itemAt(2)->widget());
        QVERIFY(first && line && second);
        QCOMPARE(first->id(), QStringLiteral("11"));
        QCOMPARE(first->counter(0)->Text(), QStringLiteral("12345"));
        QCOMPARE(first->counter(1)->Text(), QStringLiteral("0"));
        // A, "", "" | B, "", "": B is the fourth text of the label list.
        QVERIFY(ostrivane::Style_HasClass(first->badge(0), QStringLiteral("primarybadge")));
        QVERIFY(ostrivane::Style_HasClass(second->badge(0), QStringLiteral("successbadge")));
        QVERIFY(!first->badge(1)->isVisibleTo(first));
        QVERIFY(!page->moreHotNews()->isHidden());
        QVERIFY(!page->hotArea()->isVisible());
    }

    // A pull from the forum fills the section from the cache it wrote; an unchanged second pull
    // leaves the cards as they are. (A page of its own with refresh interval 0: no pull follows.)
    void forumPullFillsTheSection()
    {
        qRegisterMetaType<forumapi::ForumApiTask*>("forumapi::ForumApiTask*");
        QDir(forumapi::HomepageCachePath(QString())).removeRecursively();
        const QByteArray list = R"({"success":true,"result":{"size":2,"records":[)"
                                R"({"id":"7","title":"pulled","createTime":"2026-12-01","pv":5}]}})";
        int listRequests = 0;
        quorix::test::LocalHttpPeer peer(false, [&](const quorix::test::HttpExchange& request) {
            quorix::test::HttpAnswer answer;
            ++listRequests;
            answer.body = request.path == "/api/article" ? list : QByteArray();
            return answer;
        });
        QVERIFY(peer.isListening());
        ostrivane::OEMCfg_SetString("UI", "Url_HotnewsList", peer.url("/api/article?pageSize=%d"));
        forumapi::ResetAddressFormats();
        const auto restore = qScopeGuard([] {
            ostrivane::OEMCfg_SetString("UI", "Url_HotnewsList", QString());
            forumapi::ResetAddressFormats();
        });
        {
            QSettings ini(ostrivane::Path_OemIni(false), QSettings::IniFormat);
            ini.setValue(QStringLiteral("UI/ForumRefreshInterval"), QStringLiteral("0"));
        }
        CHomePageDlg pulled;
        QCOMPARE(pulled.refreshInterval(), 0);
        const auto firstCard = [&pulled]() -> CHotNewsItem* {
            QLayout* layout = pulled.hotContainer()->layout();
            return layout && layout->count() > 0 ? qobject_cast<CHotNewsItem*>(layout->itemAt(0)->widget()) : nullptr;
        };
        QVERIFY(!firstCard());

        pulled.StartHotNewsTask();
        QTRY_VERIFY_WITH_TIMEOUT(firstCard() && firstCard()->id() == QStringLiteral("7"), 10000);
        QCOMPARE(listRequests, 1);
        QVERIFY(!pulled.moreHotNews()->isHidden());
        const QPointer<CHotNewsItem> shown = firstCard();
        pulled.StartHotNewsTask();
        QTRY_COMPARE_WITH_TIMEOUT(listRequests, 2, 10000);
        QTest::qWait(300); // the finished signal of the second pull has been handled
        QVERIFY(shown);
        QCOMPARE(firstCard(), shown.data());
    }

    void badgeClasses_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("cls");
        const char* table[8] = {"primarybadge", "warningbadge", "secondarybadge", "successbadge",
                                "dangerbadge",  "badge",        "primarybadge",   "warningbadge"};
        for (int i = 0; i < 8; ++i)
            QTest::addRow("%d", i) << i << QString::fromLatin1(table[i]);
    }

    void badgeClasses()
    {
        QFETCH(int, index);
        QFETCH(QString, cls);
        HotNewsCardData d;
        d.labels[0] = QStringLiteral("x");
        d.labelIndexes[0] = index;
        CHotNewsItem card(d);
        QVERIFY(ostrivane::Style_HasClass(card.badge(0), QStringLiteral("badge")));
        QVERIFY(ostrivane::Style_HasClass(card.badge(0), cls));
        QVERIFY(!card.badge(1)->isVisibleTo(&card));
    }

    // Six cards always; placed in a row of equal widths one em apart; placeholders never show the
    // play button, a card with an id does.
    void videoCards()
    {
        const QString ini = forumapi::CacheIniPath(0);
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QFile::remove(ini);
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("VIDEO_1/id"), QStringLiteral("v1"));
            s.setValue(QStringLiteral("VIDEO_1/title"), QStringLiteral("a video"));
        }
        page->FillVideoList();
        page->videoContainer()->setFixedWidth(650);
        page->LayoutVideoItems();
        QList<CVideoItemWidget*> cards = page->videoContainer()->findChildren<CVideoItemWidget*>();
        QCOMPARE(cards.size(), 6);
        const int em = ostrivane::Style_OneEmSize();
        const int w = cards.at(0)->width();
        QVERIFY(w > 0);
        QVERIFY(w * 6 + em * 5 <= 650);
        QVERIFY((w + 1) * 6 + em * 5 > 650);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(cards.at(i)->width(), w);
            QCOMPARE(cards.at(i)->x(), (w + em) * i);
            const int thumb = cards.at(i)->findChild<QLabel*>(QStringLiteral("videothumb"))->height();
            QCOMPARE(thumb, w * 73 / 98);
        }
        QVERIFY(!page->moreVideo()->isHidden());
        cards.at(0)->ShowPlayButton();
        QVERIFY(!cards.at(0)->playButton()->isVisibleTo(cards.at(0)));
        cards.at(1)->ShowPlayButton();
        QVERIFY(cards.at(1)->playButton()->isVisibleTo(cards.at(1)));
        // Two placeholder titles are grey blocks, three lines each.
        const QString placeholder = cards.at(0)->findChild<QLabel*>(QStringLiteral("videolabel"))->text();
        QCOMPARE(placeholder.count(QLatin1Char('\n')), 2);
        QVERIFY(placeholder.split(QLatin1Char('\n')).at(0).size() >= 18);
    }

    // A right press on a card emits nothing; any button on an image label clicks it; a label that
    // does not dim stays at full opacity.
    void cardClicks()
    {
        VideoCardData v {QStringLiteral("id"), QStringLiteral("t"), QString()};
        CVideoItemWidget card(v);
        card.resize(200, 200);
        card.show();
        QSignalSpy clicks(&card, &CVideoItemWidget::signal_click);
        auto* thumb = card.findChild<QLabel*>(QStringLiteral("videothumb"));
        QTest::mousePress(thumb, Qt::RightButton, {}, QPoint(3, 3));
        QCOMPARE(clicks.count(), 0);
        QTest::mousePress(&card, Qt::LeftButton, {}, thumb->geometry().center());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(1).toInt(), 1);

        CImageLabel label;
        QSignalSpy labelClicks(&label, &CImageLabel::signal_click);
        QTest::mousePress(&label, Qt::RightButton);
        QCOMPARE(labelClicks.count(), 1);
        label.SetMode(CImageLabel::ImageFirst | CImageLabel::NoHoverDim);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&label, &leave);
        QCOMPARE(label.opacity(), 1.0);
        CImageLabel dimming;
        QApplication::sendEvent(&dimming, &leave);
        QCOMPARE(dimming.opacity(), 0.8);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    ostrivane::OEMCfg_SetString(QStringLiteral("UI"), QStringLiteral("HomePageClass"), QStringLiteral("v1"));
    TestHomePageV1 test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_home_page_v1.moc"
