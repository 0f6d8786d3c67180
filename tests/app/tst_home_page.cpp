// The home tab on the real main window (offscreen): recent documents as black thumbnails in list
// order with duplicates and missing files left out, the document manager left as it was, the
// buttons, opening by double click, the context menu, and renaming by the caption.

#include "MainWindowStart.h"
#include "MainWindowTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/MainActionId.h"
#include "core/settings/UiParam.h"
#include "panels/home/DocThumbnail.h"
#include "panels/home/HomePageWidget.h"
#include "panels/home/IUiHomePage.h"
#include "panels/marking/MarkSet.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/ImageListView.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A document of one rectangle of the given size in the given pen.
bool writeDocument(const QString& path, double width, int pen)
{
    auto doc = std::make_shared<ZurDoc>();
    auto r = std::make_shared<RectangleEntity>("r");
    r->changeWidth(width);
    r->changeHeight(width / 2);
    r->changePenNo(uint8_t(pen));
    doc->addShape(ShapeList {r});
    return doc->saveAs(path.toStdWString()) == kErrSuccess;
}

ImageListView::Image imageAt(ImageListView* list, int row)
{
    return list->model()->index(row, 0).data(Qt::UserRole).value<ImageListView::Image>();
}

QStringList paths(ImageListView* list)
{
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        out << imageAt(list, i).path;
    return out;
}

QStringList captions(ImageListView* list)
{
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        out << list->model()->index(i, 0).data(Qt::DisplayRole).toString();
    return out;
}

QPoint centreOf(ImageListView* list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

QStringList actionTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

// Chooses the action with this text as a user does (keyboard activation), or closes the menu.
void choose(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text) {
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    menu->close();
}

std::vector<std::string> toStd(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

} // namespace

class TestHomePage : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;
    HomePageWidget* page = nullptr;
    ImageListView* list = nullptr;
    kit::Answers answers;
    QString folder;
    int serial = 0;

    // A fresh folder per test, so names never collide with an earlier test's files.
    QString freshFolder()
    {
        const QString f = quorix::test::tempRoot() + QStringLiteral("/home%1").arg(++serial);
        QDir().mkpath(f);
        return f;
    }

    void showList(const QStringList& docs)
    {
        const std::vector<std::string> v = toStd(docs);
        UiParam param = UiParam::get();
        param.historyDocuments = v;
        UiParam::instance()->set(param);
        page->updateRecentFiles(&v);
    }

    // Edits the caption of the row through the list's own editor, as a user types it.
    void typeCaption(int row, const QString& text)
    {
        const QModelIndex index = list->model()->index(row, 0);
        list->edit(index);
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!list->viewport()->findChild<QLineEdit*>()
                    || !list->viewport()->findChild<QLineEdit*>()->isVisible());
    }

private slots:
    void initTestCase()
    {
        answers.install();
        window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(window));
        dock = window->docViewDock();
        QVERIFY(dock);
        page = dynamic_cast<HomePageWidget*>(dock->homePage());
        QVERIFY(page);
        list = page->findChild<ImageListView*>(QStringLiteral("lvwRecentFiles"));
        QVERIFY(list);
        QCOMPARE(list, page->recentList());
    }

    void init()
    {
        folder = freshFolder();
        clearDocThumbnailCache();
        QVERIFY(dock->selectDoc(dock->homePage()->name()));
    }

    void cleanup()
    {
        while (dock->tabs().size() > 1) {
            answers.codes = {CMessageBox::No};
            QVERIFY(dock->closeDoc(QString::fromStdString(dock->tabs().last().scene->uuid())));
        }
        answers.reset();
    }

    void formAsBuilt()
    {
        // The page is found by its interface, like the other edition's page.
        QCOMPARE(qobject_cast<IUiHomePage*>(static_cast<QObject*>(page)), static_cast<IUiHomePage*>(page));
        auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabHomePage"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), HomePageWidget::tr("Recent Files"));
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnNew"))->isVisible());
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnOpen"))->isVisible());
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("btnHelp"))->isVisible());
        // The first texts carry two blanks each side.
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("btnNew"))->text(),
                 QStringLiteral("  %1  ").arg(HomePageWidget::tr("新建")));
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("btnRecentFile"))->isVisible());
        QVERIFY(list->displayFlags() & ImageListView::ShowText);
        QVERIFY(list->displayFlags() & ImageListView::ShowToolTip);
        QVERIFY(dock->homePage()->isName(dock->homePage()->name()));
        QVERIFY(!dock->homePage()->isName(dock->homePage()->name().toUpper() + QStringLiteral("x")));
    }

    // Four paths: one missing and two spellings of one file give two entries in the list's order,
    // one log line, captions with the extension and tool tips with the path as listed.
    void recentListShowsThumbnails()
    {
        const QString a = folder + QStringLiteral("/a.orzr");
        const QString b = folder + QStringLiteral("/图纸 b.orzr");
        const QString missing = folder + QStringLiteral("/gone.orzr");
        QVERIFY(writeDocument(a, 40, 3));
        QVERIFY(writeDocument(b, 10, 7));
        const QString bAgain = folder + QStringLiteral("/./图纸 b.orzr");
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Failed to open file: ") + missing));
        showList({b, missing, a, bAgain});
        QCOMPARE(paths(list), (QStringList {b, a}));
        QCOMPARE(captions(list), (QStringList {QStringLiteral("图纸 b.orzr"), QStringLiteral("a.orzr")}));
        QCOMPARE(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(), b);
    }

    // Every shape is drawn black at 500 x 500, whatever its pen's colour.
    void thumbnailsAreBlack()
    {
        const QString a = folder + QStringLiteral("/pens.orzr");
        QVERIFY(writeDocument(a, 40, 5));
        showList({a});
        QCOMPARE(list->model()->rowCount(), 1);
        const QImage image = imageAt(list, 0).pixmap.toImage();
        QCOMPARE(image.size(), QSize(500, 500));
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                QVERIFY2(c.red() == c.green() && c.green() == c.blue(),
                         qPrintable(QStringLiteral("coloured pixel at %1,%2: %3").arg(x).arg(y).arg(c.name())));
                if (c.red() < 64)
                    ++dark;
            }
        }
        QVERIFY(dark > 100);
    }

    // A document's pictures show their pixels as the canvas shows them, their transparent part
    // white: a picture 40 x 20 mm whose left half is grey 80 and right half clear fills the
    // thumbnail's width (490 pixels inside the margin), its left half grey, its right half
    // white. Before, the thumbnail drew the picture's frame alone: a white square.
    void thumbnailsShowPictures()
    {
        QImage pixels(80, 40, QImage::Format_ARGB32);
        pixels.fill(Qt::transparent);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                pixels.setPixel(x, y, qRgba(80, 80, 80, 255));
        auto doc = std::make_shared<ZurDoc>();
        auto picture = std::make_shared<ImageEntity>("picture");
        QCOMPARE(picture->changeOriginalImage(utils::Image::fromQImage(pixels, 50.8, 50.8)), kErrSuccess);
        picture->changeFixDPI(false); // shown pixel for pixel: the grey stays 80
        QCOMPARE(doc->addShape(ShapeList {picture}), kErrSuccess);
        const QString path = folder + QStringLiteral("/picture.orzr");
        QCOMPARE(doc->saveAs(path.toStdWString()), kErrSuccess);
        showList({path});
        QCOMPARE(list->model()->rowCount(), 1);
        const QImage image = imageAt(list, 0).pixmap.toImage();
        QCOMPARE(image.size(), QSize(500, 500));
        // The picture lies over x 5 to 495 and y 127.5 to 372.5; a pixel in from its edges.
        int grey = 0, white = 0;
        for (int y = 129; y < 371; ++y)
            for (int x = 6; x < 494; ++x) {
                if (x >= 249 && x <= 251)
                    continue; // the edge between the halves
                const QColor c = image.pixelColor(x, y);
                grey += x < 250 && std::abs(c.red() - 80) <= 2 && c.red() == c.blue() ? 1 : 0;
                white += x >= 250 && c == QColor(Qt::white) ? 1 : 0;
            }
        QCOMPARE(grey, 243 * 242);
        QCOMPARE(white, 242 * 242);
    }

    // The thumbnail documents are closed again: ten rebuilds leave the manager's list as it was.
    void rebuildsLeaveNoDocumentOpen()
    {
        QStringList docs;
        for (int i = 0; i < 3; ++i) {
            docs << folder + QStringLiteral("/d%1.orzr").arg(i);
            QVERIFY(writeDocument(docs.last(), 10 + i, 1));
        }
        const size_t before = ZurDocMgr::instance()->docs().size();
        for (int i = 0; i < 10; ++i) {
            clearDocThumbnailCache(); // every rebuild opens the documents again
            showList(docs);
            QCOMPARE(list->model()->rowCount(), 3);
        }
        QCOMPARE(ZurDocMgr::instance()->docs().size(), before);
    }

    // A file saved again after its thumbnail was made shows its new drawing.
    void changedFileIsRenderedAgain()
    {
        const QString a = folder + QStringLiteral("/grow.orzr");
        QVERIFY(writeDocument(a, 40, 1));
        showList({a});
        const QImage before = imageAt(list, 0).pixmap.toImage();
        auto doc = std::make_shared<ZurDoc>();
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(40);
        r->changeHeight(40);
        auto c = std::make_shared<EllipseEntity>("c");
        c->changeWidth(5);
        c->changeHeight(5);
        doc->addShape(ShapeList {r, c});
        QTest::qWait(20); // a later modification time
        QVERIFY(doc->saveAs(a.toStdWString()) == kErrSuccess);
        showList({a});
        QVERIFY(imageAt(list, 0).pixmap.toImage() != before);
    }

    void corruptAndNullAndEmptyLists()
    {
        const QString a = folder + QStringLiteral("/a.orzr");
        const QString bad = folder + QStringLiteral("/bad.orzr");
        QVERIFY(writeDocument(a, 20, 1));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a document");
        f.close();
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Failed to open file: ") + bad));
        showList({bad, a});
        QCOMPARE(paths(list), QStringList {a});

        page->updateRecentFiles(nullptr);
        QCOMPARE(paths(list), QStringList {a});
        const std::vector<std::string> none;
        page->updateRecentFiles(&none);
        QCOMPARE(list->model()->rowCount(), 0);
    }

    // The main window's recent list reaches the page: newest first.
    void mainWindowListReachesThePage()
    {
        const QString a = folder + QStringLiteral("/a.orzr");
        const QString b = folder + QStringLiteral("/b.orzr");
        QVERIFY(writeDocument(a, 20, 1));
        QVERIFY(writeDocument(b, 30, 1));
        window->updateRecentMenu(toStd({a, b}), true);
        QCOMPARE(paths(list), (QStringList {a, b}));
        window->addRecentFile(b.toStdString());
        QCOMPARE(paths(list), (QStringList {b, a}));
        // Clear in the recent-file menu empties the page.
        window->recentMenu()->actions().first()->trigger();
        QCOMPARE(list->model()->rowCount(), 0);
    }

    void buttonsRunNewAndOpen()
    {
        QSignalSpy acts(window, &MainWindow::signal_mainAct);
        page->findChild<QPushButton*>(QStringLiteral("btnNew"))->click();
        QTRY_COMPARE(acts.count(), 1); // queued
        QCOMPARE(MainActionId(acts.at(0).at(0).toInt()), MainActionId::NewFile);
        QTRY_COMPARE(dock->tabs().size(), 2);
        QVERIFY(dock->selectDoc(dock->homePage()->name()));
        page->findChild<QPushButton*>(QStringLiteral("btnOpen"))->click();
        QCOMPARE(acts.count(), 2);
        QCOMPARE(MainActionId(acts.at(1).at(0).toInt()), MainActionId::OpenFile);
    }

    void doubleClickOpens()
    {
        const QString a = folder + QStringLiteral("/open me.orzr");
        QVERIFY(writeDocument(a, 20, 1));
        showList({a});
        QSignalSpy opened(window, &MainWindow::signal_docOpen);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, 0));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), a);
        QCOMPARE(dock->tabs().size(), 2);
        QVERIFY(dock->isDocOpen(a));
    }

    // A document open in a tab offers only Open; others also Rename and Delete. Other buttons
    // offer nothing.
    void contextMenuFollowsOpenTabs()
    {
        const QString a = folder + QStringLiteral("/a.orzr");
        const QString b = folder + QStringLiteral("/b.orzr");
        QVERIFY(writeDocument(a, 20, 1));
        QVERIFY(writeDocument(b, 20, 1));
        showList({a, b});
        QVERIFY(dock->openDoc(a, true));
        QVERIFY(dock->selectDoc(dock->homePage()->name()));

        QStringList seen;
        kit::onNextMenu([&](QMenu* m) {
            seen = actionTexts(m);
            m->close();
        });
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, 0));
        QTRY_COMPARE(seen, QStringList {HomePageWidget::tr("Open")});

        seen.clear();
        kit::onNextMenu([&](QMenu* m) {
            seen = actionTexts(m);
            m->close();
        });
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, 1));
        QTRY_COMPARE(seen, (QStringList {HomePageWidget::tr("Open"), HomePageWidget::tr("Rename"),
                                         HomePageWidget::tr("Delete")}));

        // A left or middle release shows no menu.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
            QTest::mouseClick(list->viewport(), button, {}, centreOf(list, 1));
            QTest::qWait(30);
            QVERIFY(!QApplication::activePopupWidget());
        }
    }

    void menuOpenOpensTheDocument()
    {
        const QString a = folder + QStringLiteral("/a.orzr");
        QVERIFY(writeDocument(a, 20, 1));
        showList({a});
        QSignalSpy opened(window, &MainWindow::signal_docOpen);
        kit::onNextMenu([](QMenu* m) { choose(m, HomePageWidget::tr("Open")); });
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, 0));
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), a);
    }

    // Delete removes the entry and the recent-list entry; the file stays and nothing is written.
    void menuDeleteKeepsTheFile()
    {
        const QString a = folder + QStringLiteral("/a.orzr");
        const QString b = folder + QStringLiteral("/b.orzr");
        QVERIFY(writeDocument(a, 20, 1));
        QVERIFY(writeDocument(b, 20, 1));
        showList({a, b});
        kit::onNextMenu([](QMenu* m) { choose(m, HomePageWidget::tr("Delete")); });
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, 0));
        QTRY_COMPARE(paths(list), QStringList {b});
        QVERIFY(QFile::exists(a));
        QCOMPARE(UiParam::get().historyDocuments, toStd({b}));
    }

    void menuRenameEditsTheCaption()
    {
        const QString a = folder + QStringLiteral("/a.orzr");
        QVERIFY(writeDocument(a, 20, 1));
        showList({a});
        kit::onNextMenu([](QMenu* m) { choose(m, HomePageWidget::tr("Rename")); });
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, 0));
        QTRY_VERIFY(list->viewport()->findChild<QLineEdit*>()
                    && list->viewport()->findChild<QLineEdit*>()->isVisible());
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        editor->setText(QStringLiteral("menu named"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(folder + QStringLiteral("/menu named.orzr")));
        QVERIFY(!QFile::exists(a));
    }

    void renameByCaption_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file"); // the file afterwards, relative to the folder; empty: refused

        QTest::newRow("plain name") << "b"
                                    << "b.orzr";
        QTest::newRow("Chinese name") << "零件"
                                      << "零件.orzr";
        QTest::newRow("extension typed too, kept as the part says") << "b.orzr"
                                                                    << "b.orzr.orzr";
        QTest::newRow("existing file") << "taken"
                                       << "";
        QTest::newRow("another folder") << "sub/b"
                                        << "";
        QTest::newRow("parent folder") << "../b"
                                       << "";
        QTest::newRow("backslash") << "x\\b"
                                   << "";
        QTest::newRow("blank") << "  "
                               << "";
    }

    void renameByCaption()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QDir().mkpath(folder + QStringLiteral("/sub"));
        const QString a = folder + QStringLiteral("/a.orzr");
        const QString other = folder + QStringLiteral("/other.orzr");
        const QString taken = folder + QStringLiteral("/taken.orzr");
        QVERIFY(writeDocument(a, 20, 1));
        QVERIFY(writeDocument(other, 20, 1));
        QVERIFY(writeDocument(taken, 30, 1));
        const QByteArray takenBytes = [&] {
            QFile f(taken);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        showList({other, a});

        typeCaption(1, typed);
        if (file.isEmpty()) {
            QVERIFY(QFile::exists(a));
            QCOMPARE(captions(list).at(1), QStringLiteral("a.orzr"));
            QCOMPARE(paths(list).at(1), a);
            QCOMPARE(UiParam::get().historyDocuments, toStd({other, a}));
            QFile f(taken);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), takenBytes);
            QVERIFY(QDir(folder + QStringLiteral("/sub")).entryList(QDir::Files).isEmpty());
            QVERIFY(!QFile::exists(quorix::test::tempRoot() + QStringLiteral("/b.orzr")));
            return;
        }
        const QString renamed = folder + QLatin1Char('/') + file;
        QVERIFY(!QFile::exists(a));
        QVERIFY(QFile::exists(renamed));
        QCOMPARE(captions(list).at(1), typed);
        QCOMPARE(paths(list).at(1), renamed);
        // Only the matching recent entry changes, in place, and only in memory.
        QCOMPARE(UiParam::get().historyDocuments, toStd({other, renamed}));
        // The entry now stands for the new file: a double click opens it.
        QSignalSpy opened(window, &MainWindow::signal_docOpen);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, 1));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), renamed);
    }

    // A language change sets the plain texts again (the first ones had two blanks each side).
    void retranslateSetsPlainTexts()
    {
        auto* btnNew = page->findChild<QPushButton*>(QStringLiteral("btnNew"));
        page->retranslate();
        QCOMPARE(btnNew->text(), HomePageWidget::tr("新建"));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestHomePage test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_home_page.moc"
