// The four asset panels over the canvas, on the real main window (offscreen) and on folders the
// test makes: what each lists, the hand-over of a pressed entry to the panel's tool, the pick tool
// when an entry is dragged out, the handle's width limits and the remembered size, and the
// material library's Add, Delete and storage folder. Lists come in file-system order, so entries
// are compared as sets.

#include "MainWindowStart.h"
#include "MainWindowTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/scene/PdfToSvg.h"
#include "canvas/tools/ComponentTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "canvas/tools/SealTool.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"
#include "panels/assets/ComponentDlg.h"
#include "panels/assets/MaterialDlg.h"
#include "panels/assets/PdfDlg.h"
#include "panels/assets/SealDlg.h"
#include "panels/home/DocThumbnail.h"
#include "panels/marking/MarkSet.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/ImageListView.h"
#include "widgets/controls/SplitWidget.h"
#include "zurDI/ZurDoc.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

DrawToolInteractive* tools()
{
    return DrawToolInteractive::instance();
}

bool writePicture(const QString& path, const QColor& colour = QColor(40, 40, 40))
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 20; ++x)
            image.setPixelColor(x, y, colour);
    return image.save(path);
}

bool writeDocument(const QString& path)
{
    auto doc = std::make_shared<ZurDoc>();
    auto r = std::make_shared<RectangleEntity>("r");
    r->changeWidth(30);
    r->changeHeight(10);
    doc->addShape(ShapeList {r});
    return doc->saveAs(path.toStdWString()) == kErrSuccess;
}

QStringList paths(ImageListView* list)
{
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        out << list->model()->index(i, 0).data(Qt::UserRole).value<ImageListView::Image>().path;
    return out;
}

QSet<QString> asSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

QStringList filesOf(const QString& folder)
{
    QStringList out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        out << f.absoluteFilePath();
    return out;
}

QPoint centreOf(ImageListView* list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

int rowOf(ImageListView* list, const QString& path)
{
    return paths(list).indexOf(path);
}

void chooseFirst(QMenu* menu)
{
    menu->setActiveAction(menu->actions().first());
    QTest::keyClick(menu, Qt::Key_Return);
}

QJsonObject storedUiParams()
{
    QFile f(QDir(quorix::test::configDir()).filePath(QStringLiteral("uiparam.cfg")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

void setStoreLocation(const QString& folder)
{
    UiParam p = UiParam::get();
    p.storeLocation = folder.toStdString();
    UiParam::instance()->set(p);
}

// A drag of the handle by real mouse events to the global x.
void dragHandle(SplitWidget* split, int globalX, bool release)
{
    const QPoint start = split->dragRect().center();
    const QPoint startGlobal = split->mapToGlobal(start);
    QMouseEvent press(QEvent::MouseButtonPress, start, startGlobal, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(split, &press);
    const QPoint endGlobal(globalX, startGlobal.y());
    QMouseEvent move(QEvent::MouseMove, split->mapFromGlobal(endGlobal), endGlobal, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(split, &move);
    if (release) {
        QMouseEvent up(QEvent::MouseButtonRelease, split->mapFromGlobal(endGlobal), endGlobal, Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(split, &up);
    }
}

} // namespace

class TestAssetPanels : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;
    kit::Answers answers;
    QString folder;
    int serial = 0;

    QString freshFolder(const QString& name)
    {
        const QString f = quorix::test::tempRoot() + QStringLiteral("/assets%1/").arg(++serial) + name;
        QDir().mkpath(f);
        return f;
    }

    static ImageListView* listOf(QWidget* panel)
    {
        return panel->findChild<ImageListView*>(QStringLiteral("lvwImages"));
    }

private slots:
    void initTestCase()
    {
        answers.install();
        window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(window));
        dock = window->docViewDock();
        QVERIFY(dock && dock->materialDlg() && dock->componentDlg() && dock->sealDlg() && dock->pdfDlg());
        QVERIFY(dock->openDoc(QString(), true)); // the tools act on a document
    }

    void init()
    {
        answers.reset();
        tools()->setTool(ToolType::Pick);
        folder = freshFolder(QStringLiteral("work"));
    }

    void cleanupTestCase()
    {
        tools()->setTool(ToolType::Pick);
        setStoreLocation(QString());
    }

    // Without a storage folder the material panel lists the installed material folder, then the
    // library folder of the data folder; Location points at the first.
    void materialDefaultFolders()
    {
        MaterialDlg* panel = dock->materialDlg();
        setStoreLocation(QString());
        const QString installed = ostrivane::Path_DefaultMaterialDir();
        QDir().mkpath(installed);
        QVERIFY(writePicture(installed + QStringLiteral("/shipped.png")));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("GetMaterialDefaultPath: ") + installed));
        panel->reload();
        QVERIFY(paths(listOf(panel)).contains(QDir(installed).absoluteFilePath(QStringLiteral("shipped.png"))));
        QCOMPARE(panel->libraryFolder(), ostrivane::Path_MaterialDir());
        QVERIFY(QDir(panel->libraryFolder()).exists());
        QCOMPARE(panel->findChild<QPushButton*>(QStringLiteral("btnLocation"))->toolTip(), installed);
        QVERIFY(!(listOf(panel)->displayFlags() & ImageListView::ShowText));
        QFile::remove(installed + QStringLiteral("/shipped.png"));
    }

    // Without a storage folder the panels read the program's component folder and the installed
    // material folder; they create neither (the program writes inside its data folders alone).
    void panelsCreateNoFolderOutsideTheData()
    {
        setStoreLocation(QString());
        const QString installed = ostrivane::Path_DefaultMaterialDir();
        const QString components = QCoreApplication::applicationDirPath() + QStringLiteral("/res/component");
        QVERIFY(QDir(installed).removeRecursively());
        QDir().rmdir(components); // only when empty: a build may ship files there
        const bool componentsThere = QDir(components).exists();
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("GetMaterialDefaultPath: ") + installed));
        dock->materialDlg()->reload();
        QTest::ignoreMessage(QtDebugMsg, qPrintable(components));
        QWidget parent;
        ComponentDlg panel(&parent);
        QCOMPARE(panel.componentFolder(), components);
        QVERIFY(!QDir(installed).exists());
        QCOMPARE(QDir(components).exists(), componentsThere);
        if (!componentsThere)
            QCOMPARE(listOf(&panel)->model()->rowCount(), 0);
        // The library folder is the data folder's.
        QVERIFY(dock->materialDlg()->libraryFolder().startsWith(quorix::test::dataDir()));
        QVERIFY(QDir(dock->materialDlg()->libraryFolder()).exists());
    }

    // Location: the chosen folder is stored in uiparam.cfg, and the list shows its pictures
    // followed by the library's; files that are no pictures are left out; cancelling changes nothing.
    void materialStorageFolder()
    {
        MaterialDlg* panel = dock->materialDlg();
        const QString store = freshFolder(QStringLiteral("store 素材"));
        QVERIFY(writePicture(store + QStringLiteral("/one.png")));
        QVERIFY(writePicture(store + QStringLiteral("/two.jpg")));
        QFile note(store + QStringLiteral("/readme.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("text");
        note.close();
        const QString library = panel->libraryFolder();
        for (const QString& f : filesOf(library))
            QFile::remove(f);
        QVERIFY(writePicture(library + QStringLiteral("/lib.png")));

        answers.files = QStringList {store};
        QTest::ignoreMessage(
            QtDebugMsg, qPrintable(QStringLiteral("Invalid image file: ") + store + QStringLiteral("/readme.txt")));
        panel->findChild<QPushButton*>(QStringLiteral("btnLocation"))->click();
        QCOMPARE(answers.fileRequests.size(), 1);
        QVERIFY(answers.fileRequests.first().folder);
        QCOMPARE(UiParam::get().storeLocation, store.toStdString());
        QCOMPARE(storedUiParams().value(QStringLiteral("storeLocation")).toString(), store);
        const QStringList listed = paths(listOf(panel));
        QCOMPARE(listed.size(), 3);
        QCOMPARE(asSet(listed.mid(0, 2)),
                 asSet({store + QStringLiteral("/one.png"), store + QStringLiteral("/two.jpg")}));
        QCOMPARE(listed.at(2), library + QStringLiteral("/lib.png"));
        QCOMPARE(panel->findChild<QPushButton*>(QStringLiteral("btnLocation"))->toolTip(), store);

        // A cancelled choice changes nothing; the next dialog starts in the storage folder.
        panel->findChild<QPushButton*>(QStringLiteral("btnLocation"))->click();
        QCOMPARE(answers.fileRequests.last().directory, store);
        QCOMPARE(paths(listOf(panel)), listed);
        QCOMPARE(UiParam::get().storeLocation, store.toStdString());
    }

    // Add copies into the library; a name already there gets "_<seconds>" before the suffix (the
    // base name up to the first dot); a cancelled dialog or a failed copy changes nothing.
    void materialAdd()
    {
        MaterialDlg* panel = dock->materialDlg();
        setStoreLocation(freshFolder(QStringLiteral("emptyStore")));
        panel->reload();
        const QString library = panel->libraryFolder();
        for (const QString& f : filesOf(library))
            QFile::remove(f);
        panel->reload();
        QCOMPARE(listOf(panel)->model()->rowCount(), 0);
        const QString source = folder + QStringLiteral("/logo.png");
        const QString dotted = folder + QStringLiteral("/a.b.png");
        QVERIFY(writePicture(source));
        QVERIFY(writePicture(dotted));
        auto* add = panel->findChild<QPushButton*>(QStringLiteral("btnAddFile"));

        answers.files = QStringList {source};
        add->click();
        QCOMPARE(answers.fileRequests.last().filter, QStringLiteral("Images (*.png *.bmp *.jpg *.jpeg *.svg)"));
        QVERIFY(QFile::exists(library + QStringLiteral("/logo.png")));
        QCOMPARE(paths(listOf(panel)), QStringList {library + QStringLiteral("/logo.png")});

        const qint64 from = QDateTime::currentSecsSinceEpoch();
        answers.files = QStringList {source};
        add->click();
        const qint64 to = QDateTime::currentSecsSinceEpoch();
        QStringList added = filesOf(library);
        added.removeAll(library + QStringLiteral("/logo.png"));
        QCOMPARE(added.size(), 1);
        const QString second = QFileInfo(added.first()).fileName();
        QVERIFY2(second.startsWith(QStringLiteral("logo_")) && second.endsWith(QStringLiteral(".png")),
                 qPrintable(second));
        const qint64 secs = second.mid(5, second.size() - 9).toLongLong();
        QVERIFY(secs >= from && secs <= to);
        QCOMPARE(paths(listOf(panel)).last(), added.first());

        // a.b.png twice: the second is a_<seconds>.png.
        answers.files = QStringList {dotted, dotted};
        add->click();
        add->click();
        QVERIFY(QFile::exists(library + QStringLiteral("/a.b.png")));
        bool found = false;
        for (const QString& f : QDir(library).entryList(QDir::Files))
            found = found || (f.startsWith(QStringLiteral("a_")) && f.endsWith(QStringLiteral(".png")));
        QVERIFY(found);
        QCOMPARE(listOf(panel)->model()->rowCount(), 4);

        // Cancelled, or a source that is gone: nothing changes, nothing is shown.
        const QStringList before = filesOf(library);
        add->click();
        answers.files = QStringList {folder + QStringLiteral("/gone.png")};
        add->click();
        QCOMPARE(filesOf(library), before);
        QCOMPARE(listOf(panel)->model()->rowCount(), 4);
        QVERIFY(answers.seen.isEmpty());
    }

    // The right button's "delete" removes the file at once, without a question; other buttons
    // show no menu.
    void deleteByMenu_data()
    {
        QTest::addColumn<QString>("panelName");
        QTest::newRow("material") << "MaterialDlg";
        QTest::newRow("pdf") << "PdfDlg";
    }

    void deleteByMenu()
    {
        QFETCH(QString, panelName);
        const QString pictures = freshFolder(QStringLiteral("pictures"));
        QVERIFY(writePicture(pictures + QStringLiteral("/keep.png")));
        QVERIFY(writePicture(pictures + QStringLiteral("/drop.png")));
        QWidget* panel = nullptr;
        if (panelName == QLatin1String("MaterialDlg")) {
            setStoreLocation(pictures);
            dock->materialDlg()->reload();
            dock->setMaterialDlgVisible(true);
            panel = dock->materialDlg();
        } else {
            dock->pdfDlg()->imageList()->clear();
            dock->onPdfOpen(2, pictures);
            panel = dock->pdfDlg();
        }
        ImageListView* list = listOf(panel);
        QTRY_VERIFY(list->isVisible());
        const QString drop = pictures + QStringLiteral("/drop.png");
        QVERIFY(rowOf(list, drop) >= 0);

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, rowOf(list, drop)));
        QTest::qWait(30);
        QVERIFY(!QApplication::activePopupWidget());

        QStringList texts;
        kit::onNextMenu([&](QMenu* m) {
            for (QAction* a : m->actions())
                texts << a->text();
            chooseFirst(m);
        });
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, rowOf(list, drop)));
        QTRY_VERIFY(!QFile::exists(drop));
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first(), QCoreApplication::translate(qPrintable(panelName), "delete"));
        QCOMPARE(rowOf(list, drop), -1);
        QVERIFY(rowOf(list, pictures + QStringLiteral("/keep.png")) >= 0);
        QVERIFY(answers.seen.isEmpty());
        dock->setMaterialDlgVisible(false);
        dock->setPdfDlgVisible(false);
    }

    // A press hands the entry's file to the panel's tool when that tool is current (and the
    // material, component and seal panels make it current); with another tool nothing happens.
    void pressHandsFileToTool_data()
    {
        QTest::addColumn<ToolType>("tool");
        QTest::newRow("material") << ToolType::Material;
        QTest::newRow("component") << ToolType::Component;
        QTest::newRow("seal") << ToolType::Seal;
        QTest::newRow("pdf") << ToolType::Pdf;
    }

    void pressHandsFileToTool()
    {
        QFETCH(ToolType, tool);
        const QString picture = folder + QStringLiteral("/entry.png");
        QVERIFY(writePicture(picture));
        QWidget* panel = nullptr;
        std::function<QString()> filePath;
        switch (tool) {
        case ToolType::Material:
            panel = dock->materialDlg();
            filePath = [] { return static_cast<MaterialTool*>(tools()->tool(ToolType::Material))->filePath(); };
            break;
        case ToolType::Component:
            panel = dock->componentDlg();
            filePath = [] { return static_cast<ComponentTool*>(tools()->tool(ToolType::Component))->filePath(); };
            break;
        case ToolType::Seal:
            panel = dock->sealDlg();
            filePath = [] { return static_cast<SealTool*>(tools()->tool(ToolType::Seal))->filePath(); };
            break;
        default:
            panel = dock->pdfDlg();
            filePath = [] { return static_cast<PdfTool*>(tools()->tool(ToolType::Pdf))->filePath(); };
            break;
        }
        ImageListView* list = listOf(panel);
        list->clear();
        QVERIFY(list->addImageFile(picture));
        panel->show();
        panel->raise();
        QVERIFY(QTest::qWaitForWindowExposed(panel->window()));

        // Another tool is current: nothing.
        tools()->setTool(ToolType::Pick);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, 0));
        QCOMPARE(tools()->currentType(), ToolType::Pick);
        QVERIFY(filePath() != picture);

        tools()->setTool(tool);
        QCOMPARE(tools()->currentType(), tool);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, 0));
        QCOMPARE(filePath(), picture);
        QCOMPARE(tools()->currentType(), tool);
        tools()->setTool(ToolType::Pick);
        list->clear();
        panel->hide();
    }

    // A drag that starts in the list switches to the pick tool (not in the PDF panel).
    void dragOutPicksTheDropTool_data()
    {
        QTest::addColumn<QString>("panelName");
        QTest::addColumn<ToolType>("tool");
        QTest::addColumn<ToolType>("after");
        QTest::newRow("material") << "MaterialDlg" << ToolType::Material << ToolType::Pick;
        QTest::newRow("component") << "ComponentDlg" << ToolType::Component << ToolType::Pick;
        QTest::newRow("seal") << "SealDlg" << ToolType::Seal << ToolType::Pick;
        QTest::newRow("pdf") << "PdfDlg" << ToolType::Pdf << ToolType::Pdf;
    }

    void dragOutPicksTheDropTool()
    {
        QFETCH(QString, panelName);
        QFETCH(ToolType, tool);
        QFETCH(ToolType, after);
        QWidget* panel = dock->findChild<QWidget*>(panelName);
        QVERIFY(panel);
        tools()->setTool(tool);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/x.png"))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(listOf(panel)->viewport(), &enter);
        QCOMPARE(tools()->currentType(), after);
    }

    // The handle sets widths from the smallest (250 for material pictures, 200 for the others) to
    // half the parent; the size is saved when the drag ends, not before.
    void handleResizes_data()
    {
        QTest::addColumn<QString>("panelName");
        QTest::addColumn<int>("smallest");
        QTest::newRow("material") << "MaterialDlg" << 250;
        QTest::newRow("component") << "ComponentDlg" << 200;
        QTest::newRow("seal") << "SealDlg" << 200;
        QTest::newRow("pdf") << "PdfDlg" << 200;
    }

    void handleResizes()
    {
        QFETCH(QString, panelName);
        QFETCH(int, smallest);
        auto* panel = dock->findChild<CWidget*>(panelName);
        QVERIFY(panel);
        // No slide may move the panel during the drag.
        for (QPropertyAnimation* a : dock->findChildren<QPropertyAnimation*>())
            QTRY_COMPARE(a->state(), QAbstractAnimation::Stopped);
        panel->show();
        panel->raise();
        panel->setFixedWidth(300);
        QApplication::processEvents();
        auto* split = panel->findChild<SplitWidget*>(QStringLiteral("vsplit"));
        QVERIFY(split);
        const int left = panel->mapToGlobal(QPoint(0, 0)).x();
        const int half = panel->parentWidget()->width() / 2;
        QVERIFY(half > smallest + 20);
        auto xFor = [&](int width) { return left + width - split->width() / 2; };
        const QString storedBefore = ostrivane::UiCache_GetString(panelName, QStringLiteral("size"));

        dragHandle(split, xFor(smallest - 1), false);
        QCOMPARE(panel->width(), 300);
        dragHandle(split, xFor(half + 1), false);
        QCOMPARE(panel->width(), 300);
        dragHandle(split, xFor(smallest), false);
        QCOMPARE(panel->width(), smallest);
        dragHandle(split, xFor(half), false);
        QCOMPARE(panel->width(), half);
        QCOMPARE(ostrivane::UiCache_GetString(panelName, QStringLiteral("size")), storedBefore);

        dragHandle(split, xFor(smallest + 10), true);
        QCOMPARE(panel->width(), smallest + 10);
        QCOMPARE(ostrivane::UiCache_GetString(panelName, QStringLiteral("size")),
                 QStringLiteral("%1,%2").arg(smallest + 10).arg(panel->height()));
        panel->hide();
    }

    // Components: every ".orzr" document of the storage folder (the material panel's), rendered and
    // captioned with the file name; upper-case suffixes, other files and broken documents are left out.
    void componentList()
    {
        const QString store = freshFolder(QStringLiteral("components"));
        QVERIFY(writeDocument(store + QStringLiteral("/gear.orzr")));
        QVERIFY(writeDocument(store + QStringLiteral("/齿轮.orzr")));
        QVERIFY(writeDocument(store + QStringLiteral("/UPPER.ORZR")));
        QVERIFY(writePicture(store + QStringLiteral("/picture.png")));
        QDir().mkpath(store + QStringLiteral("/folder.orzr"));
        QFile broken(store + QStringLiteral("/broken.orzr"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{ not a document");
        broken.close();
        setStoreLocation(store);
        clearDocThumbnailCache();

        QWidget parent;
        parent.resize(900, 600);
        QTest::ignoreMessage(
            QtDebugMsg, qPrintable(QStringLiteral("Failed to open file: ") + store + QStringLiteral("/broken.orzr")));
        ComponentDlg panel(&parent);
        QCOMPARE(panel.componentFolder(), store);
        ImageListView* list = listOf(&panel);
        QCOMPARE(asSet(paths(list)),
                 asSet({store + QStringLiteral("/gear.orzr"), store + QStringLiteral("/齿轮.orzr")}));
        QStringList captions;
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            captions << list->model()->index(i, 0).data(Qt::DisplayRole).toString();
            QCOMPARE(list->model()->index(i, 0).data(Qt::UserRole).value<ImageListView::Image>().pixmap.size(),
                     QSize(500, 500));
        }
        QCOMPARE(asSet(captions), asSet({QStringLiteral("gear.orzr"), QStringLiteral("齿轮.orzr")}));
        // No context menu on the component list.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(list, 0));
        QTest::qWait(30);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void sealListIsEmpty()
    {
        QWidget parent;
        SealDlg panel(&parent);
        QCOMPARE(listOf(&panel)->model()->rowCount(), 0);
        QVERIFY(listOf(&panel)->displayFlags() & ImageListView::ShowText);
    }

    // The pages of a PDF are listed in page order, whatever order the file system lists their
    // files in, each with its whole name under its picture.
    void pdfPagesInPageOrder_data()
    {
        QTest::addColumn<QList<int>>("written"); // the page files in the order they are written
        QTest::newRow("two pages") << QList<int> {2, 1};
        QList<int> seventeen;
        for (int i = 0; i < 17; ++i)
            seventeen << (i * 7) % 17 + 1; // 1, 8, 15, 5, 12, ...
        QTest::newRow("seventeen pages") << seventeen;
    }
    void pdfPagesInPageOrder()
    {
        QFETCH(QList<int>, written);
        PdfDlg* panel = dock->pdfDlg();
        const QString pages = freshFolder(QStringLiteral("ordered"));
        for (const int page : written)
            QVERIFY(writePicture(pages + QStringLiteral("/pdf%1.png").arg(page)));
        dock->onPdfOpen(int(written.size()), pages);
        ImageListView* list = panel->imageList();
        QStringList want;
        for (int page = 1; page <= written.size(); ++page)
            want << pages + QStringLiteral("/pdf%1.png").arg(page);
        QCOMPARE(paths(list), want);

        QTRY_VERIFY(list->isVisible());
        QCoreApplication::processEvents();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QString caption = index.data(Qt::DisplayRole).toString();
            QCOMPARE(caption, QStringLiteral("pdf%1.png").arg(row + 1));
            const int needed = list->fontMetrics().horizontalAdvance(caption);
            QVERIFY2(needed <= list->visualRect(index).width(), qPrintable(QStringLiteral("\"%1\" needs %2 px, has %3")
                                                                               .arg(caption)
                                                                               .arg(needed)
                                                                               .arg(list->visualRect(index).width())));
        }
        dock->setPdfDlgVisible(false);
    }

    // A page whose picture is under a soft mask (black through a disc whose alpha falls from the
    // middle to nothing at its rim) shows in its thumbnail as it shows placed: a disc fading
    // from black to white, not the black square a picture reader draws of it without its mask.
    void pdfPageThumbnailShowsTheMaskedPicture()
    {
        PdfDlg* panel = dock->pdfDlg();
        const QString pages = freshFolder(QStringLiteral("masked"));
        const QByteArray pdf
            = QFile::encodeName(quorix::test::sourceFixture(QStringLiteral("soft_masks/gs_alpha-black.pdf")));
        QCOMPARE(convertPdfToSvg(pdf.constData(), QFile::encodeName(pages + QStringLiteral("/pdf.svg")).constData()),
                 1);
        dock->onPdfOpen(1, pages);
        ImageListView* list = panel->imageList();
        QCOMPARE(paths(list), QStringList {pages + QStringLiteral("/pdf1.svg")});
        const QImage thumbnail
            = list->model()->index(0, 0).data(Qt::UserRole).value<ImageListView::Image>().pixmap.toImage();
        QVERIFY(!thumbnail.isNull());
        int inked = 0, black = 0, middle = 0;
        for (int y = 0; y < thumbnail.height(); ++y)
            for (int x = 0; x < thumbnail.width(); ++x) {
                const int grey = qGray(thumbnail.pixel(x, y));
                inked += grey < 250 ? 1 : 0;
                black += grey < 32 ? 1 : 0;
                middle += grey >= 64 && grey <= 192 ? 1 : 0;
            }
        // Of a linear fade over the disc, a twelfth of its radius is below grey 32 (1/64 of its
        // area), half of it between 64 and 192 (a third of its area).
        const QString counts = QStringLiteral("%1 inked, %2 black, %3 mid grey").arg(inked).arg(black).arg(middle);
        QVERIFY2(inked > 1000, qPrintable(counts));
        QVERIFY2(black < inked / 10, qPrintable(counts));
        QVERIFY2(middle > inked / 4, qPrintable(counts));
        dock->setPdfDlgVisible(false);
    }

    // A page of fills alone shows them filled, four times as wide as high as the page draws it:
    // drawn as placed, its fills were outlines in a new document's pen colour.
    void pdfPageThumbnailShowsItsFills()
    {
        PdfDlg* panel = dock->pdfDlg();
        const QString pages = freshFolder(QStringLiteral("filled"));
        QFile page(pages + QStringLiteral("/pdf1.svg"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200pt\" height=\"100pt\" "
                   "viewBox=\"0 0 200 100\"><rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" "
                   "fill=\"white\"/><rect x=\"20\" y=\"30\" width=\"160\" height=\"40\"/></svg>");
        page.close();
        dock->onPdfOpen(1, pages);
        ImageListView* list = panel->imageList();
        QCOMPARE(paths(list), QStringList {page.fileName()});
        const QImage thumbnail
            = list->model()->index(0, 0).data(Qt::UserRole).value<ImageListView::Image>().pixmap.toImage();
        QVERIFY(!thumbnail.isNull());
        QRect black;
        int inked = 0;
        for (int y = 0; y < thumbnail.height(); ++y)
            for (int x = 0; x < thumbnail.width(); ++x)
                if (qGray(thumbnail.pixel(x, y)) < 32) {
                    black |= QRect(x, y, 1, 1);
                    ++inked;
                }
        const QString seen = QStringLiteral("%1 black pixels within (%2, %3) %4 x %5 of %6 x %7")
                                 .arg(inked)
                                 .arg(black.x())
                                 .arg(black.y())
                                 .arg(black.width())
                                 .arg(black.height())
                                 .arg(thumbnail.width())
                                 .arg(thumbnail.height());
        QVERIFY2(black.width() > thumbnail.width() / 2, qPrintable(seen));
        QVERIFY2(black.width() >= 3 * black.height() && black.width() <= 5 * black.height(), qPrintable(seen));
        QVERIFY2(inked > black.width() * black.height() * 9 / 10, qPrintable(seen)); // filled, not an outline
        dock->setPdfDlgVisible(false);
    }

    // PDF pages: the page pictures with the count in the title; a further PDF shows its own pages
    // alone, whatever the earlier one listed.
    void pdfPages()
    {
        PdfDlg* panel = dock->pdfDlg();
        panel->imageList()->clear();
        const QString pages = freshFolder(QStringLiteral("pages"));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(writePicture(pages + QStringLiteral("/pdf%1.png").arg(i)));
        dock->onPdfOpen(5, pages);
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("lbPageCount"))->text(),
                 PdfDlg::tr("页总数: ") + QStringLiteral("5"));
        QCOMPARE(paths(panel->imageList()).size(), 5);
        QCOMPARE(panel->pageFolder(), pages);
        QVERIFY(!panel->findChild<QPushButton*>(QStringLiteral("btnAddFile"))->isVisible());

        const QString more = freshFolder(QStringLiteral("pages2"));
        QVERIFY(writePicture(more + QStringLiteral("/pdf1.png")));
        QVERIFY(writePicture(more + QStringLiteral("/pdf2.png")));
        dock->onPdfOpen(2, more);
        const QStringList listed = paths(panel->imageList());
        QCOMPARE(asSet(listed), asSet({more + QStringLiteral("/pdf1.png"), more + QStringLiteral("/pdf2.png")}));
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("lbPageCount"))->text(),
                 PdfDlg::tr("页总数: ") + QStringLiteral("2"));

        // The hidden Add button copies a picture into the page folder; an existing name fails.
        const QString extra = folder + QStringLiteral("/extra.png");
        QVERIFY(writePicture(extra));
        auto* add = panel->findChild<QPushButton*>(QStringLiteral("btnAddFile"));
        answers.files = QStringList {extra, extra};
        add->click();
        QVERIFY(QFile::exists(more + QStringLiteral("/extra.png")));
        QCOMPARE(paths(panel->imageList()).last(), more + QStringLiteral("/extra.png"));
        add->click();
        QCOMPARE(paths(panel->imageList()).size(), 3);
        dock->setPdfDlgVisible(false);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestAssetPanels test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_asset_panels.moc"
