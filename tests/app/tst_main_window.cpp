// The main window on real widgets (offscreen): the right panel's width and splitter, home-tab
// switching, the frameless frame's hit test, resizing and title bar, the status strip's texts, the
// private run-again socket, the file association, the quit sequence with "lastDocuments", and the
// built program run twice: a document saved under a name is in its tab after a restart.

#include "LocalHttpPeer.h"
#include "MainWindowTestKit.h"
#include "ShippedProgram.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/net/CurlRequests.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "panels/device/DeviceParamCopy.h"
#include "panels/editstrip/TopEditTool.h"
#include "panels/marking/DeviceStatus.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkSet.h"
#include "shape/Entities.h"
#include "shell/AppTitleWidget.h"
#include "shell/CApp.h"
#include "shell/CPenMgrDock.h"
#include "shell/DocTitle.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowClientArea.h"
#include "shell/MainWindowKEV.h"
#include "shell/MesObject.h"
#include "shell/ObjListDock.h"
#include "shell/SingleDeviceFinderManage.h"
#include "shell/StatusDock.h"
#include "widgets/controls/SplitWidget.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurFindDev.h"
#include "zurDI/ZurParamMgr.h"
#include "zurDI/ZurSim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <thread>
#include <tuple>

#include <sys/stat.h>

namespace {

using kit::editDocument;
using kit::uuidOf;

QString uiParamFile()
{
    return QDir(quorix::test::configDir()).filePath(QStringLiteral("uiparam.cfg"));
}

// Runs the program `bin` in `home` with the answers and the step script to its end: true when it
// ended on its own with exit code 0. `out` gets what it wrote to its standard output.
bool runToEnd(const quorix::test::ProgramHome& home, const QString& bin, const QStringList& args,
              const QString& answers, const QString& script, QByteArray& out)
{
    quorix::test::ProgramRun program(home.environment(answers, script), args, bin);
    const bool clean = program.endsCleanly(60000);
    out = program.out();
    return clean;
}

QStringList lastDocumentsIn(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList list;
    for (const QJsonValue& v :
         QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("lastDocuments")).toArray())
        list << v.toString();
    return list;
}

void mouse(QWidget* w, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A pointer event at a place of the screen as the window system hands it to the native window,
// which passes it to the widget under it or to the one grabbing the pointer.
void pointer(QWindow* handle, QEvent::Type type, const QPoint& global, Qt::MouseButton button = Qt::NoButton,
             Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent e(type, handle->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;
    kit::Answers answers;
    // The account service of the stored token, over https: the token goes nowhere else.
    quorix::test::LocalHttpPeer accountService {true, [](const quorix::test::HttpExchange&) {
                                                    quorix::test::HttpAnswer a;
                                                    a.body
                                                        = R"({"code":0,"data":{"name":"Ada","token":"T","photo":""}})";
                                                    return a;
                                                }};

    void closeDocuments()
    {
        while (dock->tabs().size() > 1) {
            answers.codes = {CMessageBox::No};
            dock->closeDoc(uuidOf(dock->tabs().last().scene));
        }
        answers.reset();
    }

private slots:
    void initTestCase()
    {
        const QString authority = quorix::test::makeTestAuthority();
        QVERIFY(!authority.isEmpty());
        ostrivane::Net_SetCaFileForTests(authority);
        answers.install();
        UiParam::update([this](UiParam& p) {
            p.token = "T";
            p.serverUrl = accountService.url(QStringLiteral("/")).toStdString();
        });
        window = MainWindow::instance();
        window->initUi();
        // The account lookup runs on its own thread: the start did not wait for the service.
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("label_UserId")));
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("label_UserId"))->text() != QLatin1String("Ada"));
        dock = window->docViewDock();

        // A knock before the window was ever shown changes nothing; the server still ends the
        // connection.
        QLocalSocket early;
        early.connectToServer(MainWindow::runAgainSocketPath());
        QVERIFY(early.waitForConnected(2000));
        QTRY_COMPARE(early.state(), QLocalSocket::UnconnectedState);
        QVERIFY(!window->isVisible());

        window->resize(1400, 900);
        window->show();
        window->onFirstShow();
        QVERIFY(MainWindow::hasBeenShown());
        // The marking panel restores its stored mode half a second after it was made (clearing
        // the selection of the current document): let that happen before any test selects.
        QVERIFY(quorix::test::waitForTimer(window->markSet(), QStringLiteral("markModeRestoreTimer")));
    }

    void cleanup() { closeDocuments(); }

    // The account of the stored token reaches the top toolbar.
    void accountShownInTheToolbar()
    {
        QTRY_COMPARE(window->findChild<QLabel*>(QStringLiteral("label_UserId"))->text(), QStringLiteral("Ada"));
        QCOMPARE(accountService.received.size(), 1);
        QCOMPARE(accountService.received.first().path, QByteArray("//app/user/getUserByToken"));
    }

    void formAndPanels()
    {
        QVERIFY(window->clientArea());
        QCOMPARE(window->centralWidget(), static_cast<QWidget*>(window->clientArea()));
        QVERIFY(!window->menuBar()->isVisible());
        // The status strip shows: it is where a run's part count and time appear.
        QVERIFY(window->statusBar()->isVisible());
        QVERIFY(window->statusDock() && window->statusDock()->isVisible());
        QCOMPARE(window->rightPanel()->objectName(), QStringLiteral("rightPanel"));
        QWidget* content = window->rightPanel()->findChild<QWidget*>(QStringLiteral("ContentPanel"));
        QVERIFY(content);
        auto* column = qobject_cast<QVBoxLayout*>(content->layout());
        QVERIFY(column);
        QCOMPARE(column->itemAt(0)->widget(), static_cast<QWidget*>(window->deviceStatus()));
        QCOMPARE(column->itemAt(1)->widget(), static_cast<QWidget*>(window->objListDock()));
        QCOMPARE(column->itemAt(2)->widget(), static_cast<QWidget*>(window->markSet()));
        QCOMPARE(column->itemAt(3)->widget(), static_cast<QWidget*>(window->getMarkMgrDlgKEV()));
        QCOMPARE(window->objListDock()->minimumHeight(), 180);
        QCOMPARE(window->splitter()->property("class").toString(), QStringLiteral("vsplitbar"));
        // The pen window is a window of its own, not docked.
        QVERIFY(window->penMgrDock()->isWindow());
        QVERIFY(!window->penMgrDock()->isVisible());
        QCOMPARE(ObjListDock::instance(), window->objListDock());
        QCOMPARE(DocViewDock::instance(), dock);
    }

    void rightPanelInitialWidth_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("initialEm");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("expected");
        // em = 10 pixels.
        QTest::newRow("stored width") << "300,700"
                                      << "20" << 1200 << 300;
        QTest::newRow("stored 0 falls back to em") << "0,700"
                                                   << "25" << 1200 << 250;
        QTest::newRow("nothing stored") << ""
                                        << "20" << 1200 << 200;
        QTest::newRow("fraction of em truncated") << ""
                                                  << "20.55" << 1200 << 205;
        QTest::newRow("cut to a third") << "900,700"
                                        << "20" << 1200 << 400;
        QTest::newRow("raised to 16 em") << "100,700"
                                         << "20" << 1200 << 160;
        QTest::newRow("16 em wins over a third") << ""
                                                 << "20" << 300 << 160;
    }

    void rightPanelInitialWidth()
    {
        QFETCH(QString, stored);
        QFETCH(QString, initialEm);
        QFETCH(int, windowWidth);
        QFETCH(int, expected);
        QCOMPARE(MainWindow::initialRightPanelWidth(stored, initialEm, windowWidth, 10), expected);
    }

    void rightPanelAtStart()
    {
        const int expected
            = MainWindow::initialRightPanelWidth(QString(), QStringLiteral("20"), 1000, ostrivane::Style_OneEmSize());
        // Built before the first document: the home tab has it collapsed, its width kept.
        QCOMPARE(window->rightPanel()->property("orgsize").toInt(), expected);
        QCOMPARE(window->rightPanel()->width(), 0);
    }

    void homeTabSwitching()
    {
        QVERIFY(dock->openDoc(QString(), true));
        const int width = window->rightPanel()->property("orgsize").toInt();
        QCOMPARE(window->rightPanel()->width(), width);
        QVERIFY(window->rightPanel()->isEnabled());
        QVERIFY(window->objListDock()->isEnabled());
        QVERIFY(window->markSet()->isEnabled());
        QVERIFY(window->getMarkMgrDlgKEV()->isEnabled());
        QVERIFY(window->topEditTool()->isEditAreaEnabled());
        QCOMPARE(window->currentDoc(), dock->currentDoc());

        // A new width while a document is current is kept through the home tab.
        window->rightPanel()->setFixedWidth(width + 37);
        QTest::mouseClick(dock->tabs()[0].title.data(), Qt::LeftButton);
        QCOMPARE(window->rightPanel()->width(), 0);
        QCOMPARE(window->rightPanel()->property("orgsize").toInt(), width + 37);
        QVERIFY(!window->rightPanel()->isEnabled());
        QVERIFY(!window->objListDock()->isEnabled());
        QVERIFY(!window->markSet()->isEnabled());
        QVERIFY(!window->getMarkMgrDlgKEV()->isEnabled());
        QVERIFY(!window->topEditTool()->isEditAreaEnabled());
        QCOMPARE(window->currentDoc()->isDocument(), 0);

        QTest::mouseClick(dock->tabs()[1].title.data(), Qt::LeftButton);
        QCOMPARE(window->rightPanel()->width(), width + 37);
        QVERIFY(window->objListDock()->isEnabled());
        window->rightPanel()->setFixedWidth(width);
        window->rightPanel()->setProperty("orgsize", width);
    }

    void splitterDrag()
    {
        QVERIFY(dock->openDoc(QString(), true));
        QWidget* panel = window->rightPanel();
        QWidget* parent = panel->parentWidget();
        SplitWidget* split = window->splitter();
        QTRY_VERIFY(panel->width() > 0);
        const int start = panel->width();
        const int hint = panel->sizeHint().width();
        const int right = panel->frameGeometry().right();
        const int y = panel->height() / 2;
        const auto global = [&](int x) { return parent->mapToGlobal(QPoint(x + split->width() / 2, y)); };

        // Widths the handle may give: at least the size hint plus 2, at most half the parent.
        const int wide = std::max(start, hint + 2) + 40;
        const int narrower = wide - 15;
        QVERIFY2(wide <= parent->width() / 2, "the window is too small for this test");

        emit split->signal_mousemove(1, global(panel->x()));
        emit split->signal_mousemove(2, global(right - wide));
        QCOMPARE(panel->width(), wide);
        // Wider than half the parent: refused.
        emit split->signal_mousemove(2, global(right - parent->width() / 2 - 20));
        QCOMPARE(panel->width(), wide);
        // Towards the right edge: held at the size hint plus 2.
        emit split->signal_mousemove(2, global(right - 1));
        QCOMPARE(panel->width(), hint + 2);
        emit split->signal_mousemove(2, global(right - narrower));
        QCOMPARE(panel->width(), narrower);
        emit split->signal_mousemove(0, global(right - narrower));
        QCOMPARE(ostrivane::UiCache_GetString(QStringLiteral("MainWindow"), QStringLiteral("RightPanel_size")),
                 QStringLiteral("%1,%2").arg(narrower).arg(panel->frameGeometry().height()));
        QCOMPARE(panel->property("orgsize").toInt(), narrower);
    }

    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("zone");
        // The window from (100, 100) to (899, 699), both pixels included.
        QTest::newRow("5 inside left, 3 below top") << QPoint(105, 103) << 4;
        QTest::newRow("6 inside left, 3 below top") << QPoint(106, 103) << 0;
        QTest::newRow("top-left pixel") << QPoint(100, 100) << 4;
        QTest::newRow("bottom-right pixel") << QPoint(899, 699) << 6;
        QTest::newRow("bottom-left") << QPoint(102, 697) << 5;
        QTest::newRow("top-right") << QPoint(897, 102) << 7;
        QTest::newRow("left edge") << QPoint(103, 400) << 2;
        QTest::newRow("right edge") << QPoint(894, 400) << 3;
        QTest::newRow("6 inside right") << QPoint(893, 400) << 8;
        QTest::newRow("bottom edge") << QPoint(400, 694) << 1;
        QTest::newRow("6 above bottom") << QPoint(400, 693) << 8;
        QTest::newRow("below the area") << QPoint(400, 700) << 8;
        QTest::newRow("left test ignores y") << QPoint(102, 2000) << 2;
        QTest::newRow("top test ignores x") << QPoint(2000, 104) << 0;
        QTest::newRow("inside") << QPoint(400, 400) << 8;
    }

    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(int, zone);
        QCOMPARE(MainWindowClientArea::hitTest(point, QPoint(100, 100), QPoint(899, 699)), zone);
    }

    void framelessFrame()
    {
        MainWindowClientArea* area = window->clientArea();
        QVERIFY(area->isFrameless());
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        AppTitleWidget* bar = area->titleBar();
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), QStringLiteral("app_title_widget"));
        QCOMPARE(area->layout()->itemAt(0)->widget(), static_cast<QWidget*>(bar));
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), ostrivane::App_Title());

        // Without the wish, or without a title-bar height in the theme, the system frame stays.
        MainWindowClientArea plain;
        new QVBoxLayout(&plain);
        plain.initTitleBar(false);
        QVERIFY(!plain.isFrameless());
        QVERIFY(!plain.titleBar());
        QVERIFY(!plain.findChild<AppTitleWidget*>());
    }

    // The band along each of the window's own edges and corners, with the status strip shown (the
    // default) and hidden, at the window's outermost pixel and at the band's innermost one: the
    // pointer comes through the native window, as a hand's does, so that over the status strip it
    // meets the strip's widgets. The edges held follow the pointer move after move, the others
    // stay, and dragged past the window's least size the held edges stop there.
    void edgeDrag_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("cursor");
        const std::tuple<const char*, int, Qt::CursorShape> zones[] = {
            {"top", MainWindowClientArea::Top, Qt::SizeVerCursor},
            {"bottom", MainWindowClientArea::Bottom, Qt::SizeVerCursor},
            {"left", MainWindowClientArea::Left, Qt::SizeHorCursor},
            {"right", MainWindowClientArea::Right, Qt::SizeHorCursor},
            {"top left", MainWindowClientArea::TopLeft, Qt::SizeFDiagCursor},
            {"bottom left", MainWindowClientArea::BottomLeft, Qt::SizeBDiagCursor},
            {"bottom right", MainWindowClientArea::BottomRight, Qt::SizeFDiagCursor},
            {"top right", MainWindowClientArea::TopRight, Qt::SizeBDiagCursor},
        };
        for (const auto& [name, zone, cursor] : zones) {
            for (const int depth : {0, 5}) {
                QTest::addRow("%s, strip shown, %d px in", name, depth) << zone << true << depth << int(cursor);
                QTest::addRow("%s, strip hidden, %d px in", name, depth) << zone << false << depth << int(cursor);
            }
        }
    }

    void edgeDrag()
    {
        QFETCH(int, zone);
        QFETCH(bool, strip);
        QFETCH(int, depth);
        QFETCH(int, cursor);
        MainWindowClientArea* area = window->clientArea();
        window->setStatusStripVisible(strip, false);
        const auto showStrip = qScopeGuard([&] { window->setStatusStripVisible(true, false); });
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        const QRect available = window->screen()->availableGeometry();
        window->setGeometry(available);
        QTRY_COMPARE(window->geometry(), available);
        QCOMPARE(window->statusBar()->isVisible(), strip);
        // The window's last rows are the strip's while it shows, else the client area's.
        QWidget* last = strip ? static_cast<QWidget*>(window->statusBar()) : area;
        QTRY_COMPARE(last->geometry().bottom(), window->height() - 1);
        const QSize least = window->minimumSize();
        QVERIFY2(least.width() + 20 < available.width() && least.height() + 20 < available.height(),
                 "no room to drag in");

        const bool left = zone == MainWindowClientArea::Left || zone == MainWindowClientArea::TopLeft
                          || zone == MainWindowClientArea::BottomLeft;
        const bool right = zone == MainWindowClientArea::Right || zone == MainWindowClientArea::TopRight
                           || zone == MainWindowClientArea::BottomRight;
        const bool top = zone == MainWindowClientArea::Top || zone == MainWindowClientArea::TopLeft
                         || zone == MainWindowClientArea::TopRight;
        const bool bottom = zone == MainWindowClientArea::Bottom || zone == MainWindowClientArea::BottomLeft
                            || zone == MainWindowClientArea::BottomRight;
        // On the window's own pixels.
        const QRect g = window->geometry();
        const QPoint grab(left    ? g.left() + depth
                          : right ? g.right() - depth
                                  : g.center().x(),
                          top      ? g.top() + depth
                          : bottom ? g.bottom() - depth
                                   : g.center().y());
        // Inwards, for whichever edges are held.
        const QPoint in(left ? 1 : right ? -1 : 0, top ? 1 : bottom ? -1 : 0);
        QWindow* handle = window->windowHandle();
        QVERIFY(handle);

        // Hovering in the band takes the zone's resize cursor.
        pointer(handle, QEvent::MouseMove, grab);
        QVERIFY2(area->isCaptured(), "no resize zone under the pointer");
        QCOMPARE(area->zone(), zone);
        QCOMPARE(int(area->cursor().shape()), cursor);
        pointer(handle, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(area->isResizing());
        for (const int step : {7, 20}) {
            pointer(handle, QEvent::MouseMove, grab + in * step, Qt::NoButton, Qt::LeftButton);
            const QRect expected
                = available.adjusted(left ? step : 0, top ? step : 0, right ? -step : 0, bottom ? -step : 0);
            QTRY_COMPARE(window->geometry(), expected);
        }
        // Far past the least size: the held edges stop there, the others stay.
        pointer(handle, QEvent::MouseMove, grab + in * 2000, Qt::NoButton, Qt::LeftButton);
        QRect expected = available;
        if (left)
            expected.setLeft(available.right() + 1 - least.width());
        if (right)
            expected.setWidth(least.width());
        if (top)
            expected.setTop(available.bottom() + 1 - least.height());
        if (bottom)
            expected.setHeight(least.height());
        QTRY_COMPARE(window->geometry(), expected);
        pointer(handle, QEvent::MouseButtonRelease, grab + in * 2000, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!area->isResizing());
        QVERIFY(!area->isCaptured());
        QCOMPARE(area->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(window->geometry(), expected);
        // Away from the edges the pointer is the window's content's again.
        pointer(handle, QEvent::MouseMove, window->geometry().center());
        QVERIFY(!area->isCaptured());
    }

    // A pixel inside the band (six from the edge), the pointer is the content's: nothing is
    // captured there, status strip shown or hidden.
    void insideTheBandIsContent_data()
    {
        QTest::addColumn<bool>("strip");
        QTest::newRow("strip shown") << true;
        QTest::newRow("strip hidden") << false;
    }

    void insideTheBandIsContent()
    {
        QFETCH(bool, strip);
        MainWindowClientArea* area = window->clientArea();
        window->setStatusStripVisible(strip, false);
        const auto showStrip = qScopeGuard([&] { window->setStatusStripVisible(true, false); });
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        const QRect available = window->screen()->availableGeometry();
        window->setGeometry(available);
        QTRY_COMPARE(window->geometry(), available);
        QWindow* handle = window->windowHandle();
        const QRect g = window->geometry();
        for (const QPoint& p : {QPoint(g.center().x(), g.bottom() - 6), QPoint(g.left() + 6, g.center().y()),
                                QPoint(g.right() - 6, g.center().y()), QPoint(g.center().x(), g.top() + 6)}) {
            pointer(handle, QEvent::MouseMove, p);
            QVERIFY2(!area->isCaptured(), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
            QCOMPARE(area->hitTest(p), int(MainWindowClientArea::NoZone));
        }
        QCOMPARE(window->geometry(), g);
    }

    void titleBarButtons()
    {
        MainWindowClientArea* area = window->clientArea();
        AppTitleWidget* bar = area->titleBar();
        auto* max = bar->findChild<QPushButton*>(QStringLiteral("btnWinMax"));
        window->showNormal();
        window->setGeometry(200, 100, 1000, 700);
        QTRY_VERIFY(!window->isMaximized());
        quorix::test::waitPast(150); // the title bar takes the window 100 ms after it was made

        // Dragging the title moves the normal window.
        const QPoint grab = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
        const QPoint before = window->frameGeometry().topLeft();
        mouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        mouse(bar, QEvent::MouseMove, grab + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        mouse(bar, QEvent::MouseButtonRelease, grab + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(window->frameGeometry().topLeft(), before + QPoint(30, 20));
        QCOMPARE(area->borderWidth(), 2);

        // The button offers what it does: restore a maximised window, maximise a normal one.
        QCOMPARE(max->property("class").toString(), QStringLiteral("wbtn_max"));
        max->click();
        QTRY_VERIFY(window->isMaximized());
        QCOMPARE(max->property("class").toString(), QStringLiteral("wbtn_normal"));
        QCOMPARE(area->borderWidth(), 0);
        // Maximized: no resize cursor at the edge, and the title does not drag.
        const QPoint edge = area->mapToGlobal(QPoint(1, area->height() / 2));
        mouse(area, QEvent::MouseMove, edge, Qt::NoButton, Qt::NoButton);
        QVERIFY(!area->isCaptured());
        const QPoint maxPos = window->frameGeometry().topLeft();
        mouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        mouse(bar, QEvent::MouseMove, grab + QPoint(40, 40), Qt::NoButton, Qt::LeftButton);
        mouse(bar, QEvent::MouseButtonRelease, grab + QPoint(40, 40), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(window->frameGeometry().topLeft(), maxPos);

        // A double click restores it.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &dbl);
        QTRY_VERIFY(!window->isMaximized());
        QCOMPARE(max->property("class").toString(), QStringLiteral("wbtn_max"));
        QVERIFY(!titleActionInProgress);
    }

    // The window never makes itself wider than its screen: with every document tab open, content
    // wider than the screen is cut at the right edge, through a change of language, a maximise and
    // a restore, and a window asked for less than its content needs takes the screen's width.
    void windowStaysWithinTheScreen()
    {
        const int available = window->screen()->availableGeometry().width();
        const std::string language = UiParam::get().currentLang;
        const auto restoreLanguage = qScopeGuard([&] { window->setLanguage(QString::fromStdString(language)); });
        while (dock->tabs().size() < 11) // the home tab and the most documents allowed
            QVERIFY(dock->openDoc(QString(), false));
        // A right-hand column widened as the splitter does.
        const int column = window->rightPanel()->width();
        const auto restoreColumn = qScopeGuard([&] { window->rightPanel()->setFixedWidth(column); });
        window->rightPanel()->setFixedWidth(available * 5 / 8);
        QCoreApplication::processEvents();
        QVERIFY2(window->clientArea()->layout()->totalMinimumSize().width() > available,
                 "the content fits the screen: nothing to show");

        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        window->resize(available - 100, 500);
        QCoreApplication::processEvents();
        QVERIFY2(window->width() <= available, qPrintable(QString::number(window->width())));
        QVERIFY(window->minimumWidth() <= available);
        const QSize normal = window->size();

        for (const char* code : {"tr_chs", "tr_en"}) {
            window->setLanguage(QLatin1String(code));
            QCoreApplication::processEvents();
            QVERIFY2(window->width() <= available, code);
        }
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        QVERIFY(window->width() <= available);
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(window->size(), normal);
    }

    // A window placed where the program starts it (a tenth of the screen in, four fifths of it
    // wide), maximised, given ten documents whose tabs make its content wider than the screen and
    // restored, by the title bar or the window manager: the whole of it is on the available screen,
    // moved there as it grew, and stays there through a change of language and a size asked for.
    void restoredWindowStaysOnTheScreen_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("title bar") << true;
        QTest::newRow("window manager") << false;
    }

    void restoredWindowStaysOnTheScreen()
    {
        QFETCH(bool, byButton);
        MainWindowClientArea* area = window->clientArea();
        const QRect available = window->screen()->availableGeometry();
        const std::string language = UiParam::get().currentLang;
        const auto restoreLanguage = qScopeGuard([&] { window->setLanguage(QString::fromStdString(language)); });
        const int column = window->rightPanel()->width();
        const auto restoreColumn = qScopeGuard([&] { window->rightPanel()->setFixedWidth(column); });
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        window->setGeometry(available.x() + available.width() / 10, available.y() + available.height() / 10,
                            available.width() * 8 / 10, available.height() * 8 / 10);
        QCoreApplication::processEvents();
        QVERIFY(available.contains(window->frameGeometry()));

        area->titleButton(1);
        QTRY_VERIFY(window->isMaximized());
        while (dock->tabs().size() < 11) // the home tab and ten documents
            QVERIFY(dock->openDoc(QString(), false));
        window->rightPanel()->setFixedWidth(available.width() * 5 / 8);
        QCoreApplication::processEvents();
        QVERIFY2(area->layout()->totalMinimumSize().width() > available.width(),
                 "the content fits the screen: nothing to show");

        if (byButton) {
            area->titleButton(2);
        } else {
            window->setWindowState(Qt::WindowNoState);
            QShowEvent shown;
            QCoreApplication::sendEvent(window, &shown);
        }
        QTRY_VERIFY(!window->isMaximized());
        QTRY_VERIFY2(available.contains(window->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(window->frameGeometry().x())
                                    .arg(window->frameGeometry().y())
                                    .arg(window->frameGeometry().width())
                                    .arg(window->frameGeometry().height())));
        QCOMPARE(window->width(), available.width());

        for (const char* code : {"tr_chs", "tr_en"}) {
            window->setLanguage(QLatin1String(code));
            QCoreApplication::processEvents();
            QVERIFY2(available.contains(window->frameGeometry()), code);
        }
        // Asked for a size from the start's place: it grows to its least width, on the screen.
        window->move(available.topLeft() + QPoint(available.width() / 10, available.height() / 10));
        window->resize(available.width() / 2, available.height() / 2);
        QTRY_VERIFY(available.contains(window->frameGeometry()));
        QCOMPARE(window->width(), available.width());
    }

    // With a second screen beside or below the first, a window placed across the two stays where
    // it is, placed and then asked for another size; one that reaches past both (the second
    // screen shorter) is moved wholly onto the screen that holds its centre.
    void windowAcrossScreens_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("stays");
        QTest::newRow("side by side") << "right" << true;
        QTest::newRow("one above the other") << "below" << true;
        QTest::newRow("past the shorter second screen") << "right, shorter" << false;
    }

    void windowAcrossScreens()
    {
        QFETCH(QString, second);
        QFETCH(bool, stays);
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        const QRect first = window->screen()->availableGeometry();
        const QSize size = (window->minimumSize() + QSize(40, 40)).boundedTo(first.size());
        QRect other
            = first.translated(second == QLatin1String("below") ? QPoint(0, first.height()) : QPoint(first.width(), 0));
        if (second == QLatin1String("right, shorter"))
            other.setHeight(size.height() / 2);
        MainWindowClientArea::setScreensForTests({first, other});
        const auto oneScreen = qScopeGuard([] { MainWindowClientArea::setScreensForTests({}); });
        // A third on the second screen, its centre on the first.
        const QPoint place = second == QLatin1String("below")
                                 ? QPoint(first.left() + 10, first.bottom() + 1 - size.height() * 2 / 3)
                                 : QPoint(first.right() + 1 - size.width() * 2 / 3, first.top());
        const QRect across(place, size);
        QVERIFY(!first.contains(across) && !other.contains(across));
        const QRect expected = stays ? across : QRect(QPoint(first.right() + 1 - size.width(), first.top()), size);

        // From another size, so that the placing is a resize too.
        window->setGeometry(QRect(first.topLeft(), size - QSize(0, 5)));
        QCoreApplication::processEvents();
        window->setGeometry(across);
        QCoreApplication::processEvents();
        QTRY_COMPARE(window->frameGeometry(), expected);
        window->resize(size - QSize(0, 10));
        QCoreApplication::processEvents();
        QTRY_COMPARE(window->frameGeometry(), QRect(expected.topLeft(), size - QSize(0, 10)));
    }

    // Maximise, un-maximise, minimise and restore by every road (the title bar's buttons, the
    // window manager's state changes and its show event on restore) from a window at its least
    // size: each restore brings back the size the window had, and the frame's border follows the
    // state (2 px when normal, none when maximised) whichever road got there.
    void restoreBringsBackTheSize_data()
    {
        QTest::addColumn<bool>("maximiseByButton");
        QTest::addColumn<bool>("unmaximiseByButton");
        QTest::addColumn<bool>("minimiseByButton");
        QTest::newRow("title buttons") << true << true << true;
        QTest::newRow("window manager") << false << false << false;
        QTest::newRow("button up, manager down") << true << false << true;
        QTest::newRow("manager up, button down") << false << true << false;
    }

    void restoreBringsBackTheSize()
    {
        QFETCH(bool, maximiseByButton);
        QFETCH(bool, unmaximiseByButton);
        QFETCH(bool, minimiseByButton);
        MainWindowClientArea* area = window->clientArea();
        QVERIFY(area->isFrameless());
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        // At its least width, where a border that comes back adds to the window.
        window->resize(1, 600);
        QCoreApplication::processEvents();
        QCOMPARE(area->borderWidth(), 2);
        const QSize least = window->size();

        const auto restoreByManager = [&] {
            window->setWindowState(Qt::WindowNoState);
            QShowEvent shown; // the window system's show as the window comes back
            QCoreApplication::sendEvent(window, &shown);
            QCoreApplication::processEvents();
        };
        for (int round = 0; round < 2; ++round) {
            if (maximiseByButton)
                area->titleButton(1);
            else
                window->setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY(window->isMaximized());
            QCOMPARE(area->borderWidth(), 0);
            if (unmaximiseByButton)
                area->titleButton(2);
            else
                restoreByManager();
            QTRY_VERIFY(!window->isMaximized());
            QCOMPARE(area->borderWidth(), 2);
            QTRY_COMPARE(window->size(), least);

            if (minimiseByButton)
                area->titleButton(0);
            else
                window->setWindowState(Qt::WindowMinimized);
            QTRY_VERIFY(window->isMinimized());
            restoreByManager();
            QTRY_VERIFY(!window->isMinimized());
            QCOMPARE(area->borderWidth(), 2);
            QCOMPARE(window->size(), least);
        }
    }

    void statusStripTexts()
    {
        StatusDock* status = window->statusDock();
        auto* position = status->findChild<QLabel*>(QStringLiteral("label_position"));
        emit DrawToolInteractive::instance()->signal_mousePositionChanged(QPointF(1.23456, -7));
        QCOMPARE(position->text(), QStringLiteral("(1.235,-7.000)"));

        QCOMPARE(StatusDock::formatMarkTime(3723004), QStringLiteral("1:2:3:004"));
        QCOMPARE(StatusDock::formatMarkTime(75042), QStringLiteral("0:1:15:042"));

        auto* part = status->findChild<QLineEdit*>(QStringLiteral("edit_Part"));
        auto* time = status->findChild<QLineEdit*>(QStringLiteral("edit_Time"));
        part->setText(QStringLiteral("12"));
        QTest::mouseClick(status->findChild<QPushButton*>(QStringLiteral("btn_Reset")), Qt::LeftButton);
        QCOMPARE(part->text(), QStringLiteral("0"));
        QCOMPARE(time->text(), QStringLiteral("0:0:0:000"));
        // No device: a mark-data event reads zeros.
        part->setText(QStringLiteral("5"));
        status->slot_devMarkDataChanged(DevPar(), MarkDataCountTime);
        QCOMPARE(part->text(), QStringLiteral("0"));
        QCOMPARE(time->text(), QStringLiteral("0:0:0:000"));
    }

    void partTotal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("text") << "abc" << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-4" << 1;
        QTest::newRow("valid") << "25" << 25;
    }

    void partTotal()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        auto* count = window->statusDock()->findChild<QLineEdit*>(QStringLiteral("edit_Count"));
        count->setText(typed);
        emit count->editingFinished();
        QCOMPARE(count->text(), stored == 1 ? QStringLiteral("1") : typed);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).partTotal, stored);
        // Written at once, as a restart reads it.
        const ZurParam inMemory = ZurParamMgr::instance()->getZurParam(0);
        QCOMPARE(ZurParamMgr::instance()->load(0), kErrSuccess);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).partTotal, stored);
        ZurParamMgr::instance()->setZurParam(inMemory, 0);
    }

    void commandLineDocument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opens");
        QTest::newRow("our extension") << "/tmp/a.orzr" << true;
        QTest::newRow("in capitals") << "/tmp/a.ORZR" << true;
        QTest::newRow("another suffix") << "/tmp/a.dxf" << false;
        QTest::newRow("no suffix") << "/tmp/orzr" << false;
        QTest::newRow("empty") << "" << false;
    }

    void commandLineDocument()
    {
        QFETCH(QString, path);
        QFETCH(bool, opens);
        QCOMPARE(MainWindow::isDocumentArgument(path), opens);
    }

    void runAgainSocket()
    {
        const QString path = MainWindow::runAgainSocketPath();
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(CApp::runDir()).absoluteFilePath());
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(int(st.st_mode & 077), 0);

        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        QLocalSocket knock;
        knock.connectToServer(path);
        QVERIFY(knock.waitForConnected(2000));
        QTRY_VERIFY(window->isMaximized());
        QVERIFY(window->isMaximizedEx());
        // The server ends every connection itself.
        QTRY_COMPARE(knock.state(), QLocalSocket::UnconnectedState);
    }

    void secondStartKeepsWindowState_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("maximised");

        QTest::newRow("maximised") << "maximised" << true;
        QTest::newRow("minimised from maximised") << "minimised" << true;
        QTest::newRow("normal") << "normal" << false;
    }

    // A later start of the program brings the running window back as the user left it.
    void secondStartKeepsWindowState()
    {
        QFETCH(QString, before);
        QFETCH(bool, maximised);
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        if (before != QLatin1String("normal")) {
            window->showMaximizedEx();
            QTRY_VERIFY(window->isMaximized());
        }
        if (before == QLatin1String("minimised")) {
            window->showMinimized();
            QTRY_VERIFY(window->isMinimized());
        }
        emit CApp::instance()->signalRunAgain();
        QTRY_VERIFY(!window->isMinimized());
        QCOMPARE(window->isMaximized(), maximised);
        QCOMPARE(window->isMaximizedEx(), maximised);
        QVERIFY(window->isVisible());
    }

    void fileAssociation()
    {
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        const QString desktop = data + QStringLiteral("/applications/ostrivane.desktop");
        const QString mime = data + QStringLiteral("/mime/packages/ostrivane.xml");
        QFile d(desktop);
        QVERIFY(d.open(QIODevice::ReadOnly));
        const QByteArray entry = d.readAll();
        d.close();
        QVERIFY(entry.contains("MimeType=application/x-ostrivane"));
        QVERIFY(entry.contains(QFile::encodeName(QCoreApplication::applicationFilePath())));
        QFile m(mime);
        QVERIFY(m.open(QIODevice::ReadOnly));
        QVERIFY(m.readAll().contains("*.orzr"));
        m.close();

        // Registering again writes nothing when nothing changed.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        for (const QString& f : {desktop, mime}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QVERIFY(window->registerFileAssociation(QStringLiteral("ostrivane"), QCoreApplication::applicationFilePath(),
                                                QStringLiteral(".orzr"), MainWindow::tr("激光打标")));
        QCOMPARE(QFileInfo(desktop).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        QCOMPARE(QFileInfo(mime).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    }

    void flameWarning()
    {
        answers.codes = {CMessageBox::Ok, CMessageBox::Ok};
        window->slot_devFlameStatus(DevPar(), false);
        QVERIFY(answers.seen.isEmpty());
        window->slot_devFlameStatus(DevPar(), true);
        QTRY_COMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, MainWindow::tr("检测到高温或者设备倾斜"));
        answers.reset();
    }

    void autoSaveInterval()
    {
        int minutes = 10;
        window->setAutoSave(true, &minutes);
        QCOMPARE(window->autoSaveTimer()->interval(), 600000);
        QVERIFY(window->autoSaveTimer()->isActive());
        minutes = 40000; // more milliseconds than an int holds
        window->setAutoSave(true, &minutes);
        QCOMPARE(window->autoSaveTimer()->interval(), INT_MAX);
        QVERIFY(window->autoSaveTimer()->isActive());
        window->setAutoSave(false, nullptr);
        QVERIFY(!window->autoSaveTimer()->isActive());
        QCOMPARE(window->autoSaveTimer()->interval(), INT_MAX);
    }

    void recentFiles()
    {
        UiParam::update([](UiParam& p) { p.historyDocuments = {"/a.orzr", "/b.orzr", "/c.orzr"}; });
        window->addRecentFile("/c.orzr");
        QVERIFY((UiParam::get().historyDocuments == std::vector<std::string> {"/c.orzr", "/a.orzr", "/b.orzr"}));
        window->addRecentFile("/c.orzr");
        QVERIFY((UiParam::get().historyDocuments == std::vector<std::string> {"/c.orzr", "/a.orzr", "/b.orzr"}));
        window->addRecentFile("/d.orzr");
        QCOMPARE(UiParam::get().historyDocuments.front(), std::string("/d.orzr"));
        window->updateRecentMenu({}, true);
        QVERIFY(UiParam::get().historyDocuments.empty());
    }

    // With the theme's style sheet, as the program runs: the tab names stand apart, the new-document
    // button is a picture and not an empty field, and the texts on the dark chrome can be read.
    void themedChrome()
    {
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
        QVERIFY(dock->openDoc(QString(), true));
        QCoreApplication::processEvents();

        // Tab names: the home tab's text ends well before the document's begins.
        QStringList names;
        QList<QRect> texts;
        for (const DocTab& tab : dock->tabs()) {
            auto* label = tab.title->findChild<QLabel*>(QStringLiteral("label_docName"));
            const QRect box = label->contentsRect();
            const int advance = label->fontMetrics().horizontalAdvance(label->text());
            names << label->text();
            texts << QRect(label->mapTo(window, box.topLeft()), QSize(advance, box.height()));
        }
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[1].left() - texts[0].right() >= 8, qPrintable(QStringLiteral("%1 | %2: %3 px apart")
                                                                         .arg(names[0], names[1])
                                                                         .arg(texts[1].left() - texts[0].right())));

        auto* add = dock->findChild<QPushButton*>(QStringLiteral("btn_addNewDoc"));
        QVERIFY(!add->icon().isNull());
        QVERIFY(add->isFlat());

        // The program's name in the own title bar and the zoom percentage stand out of their
        // backgrounds.
        auto* title = window->clientArea()->titleBar()->findChild<QLabel*>(QStringLiteral("lblTitle"));
        QCOMPARE(title->text(), ostrivane::App_Title());
        QVERIFY(!title->text().isEmpty());
        auto* zoom
            = dock->currentDoc()->docView()->findChild<QToolBar*>(QStringLiteral("ScaleToolBar"))->findChild<QLabel*>();
        QVERIFY(zoom && zoom->text().endsWith(QLatin1Char('%')));
        for (QLabel* label : {title, zoom}) {
            const QImage image = label->grab().toImage();
            const int ground = qGray(image.pixel(0, 0));
            int contrast = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    contrast = std::max(contrast, std::abs(qGray(image.pixel(x, y)) - ground));
            QVERIFY2(contrast >= 100, qPrintable(QStringLiteral("%1: contrast %2").arg(label->text()).arg(contrast)));
        }
    }

    // The device status panel on the running window: the finder opens the plugged simulated
    // controller; unplugged, the panel shows the unlinked state; plugged in again, it links, reads
    // the controller's parameter copy into the local sets and the lamp shows idle.
    void deviceStatusFollowsThePluggedController()
    {
        const auto sim = ZurSim::instance()->controllers().front();
        DeviceStatus* status = window->deviceStatus();
        auto* text = status->findChild<QLabel*>(QStringLiteral("lblText"));
        QVERIFY(text);
        const auto cleanupDevice = qScopeGuard([] {
            ZurFindDev::instance()->unInit();
            if (const auto cur = ZurDevMgr::instance()->getCurrentDev())
                ZurDevMgr::instance()->removeDev(cur);
        });
        QCOMPARE(text->text(), DeviceStatus::tr("未连接设备"));
        QVERIFY(SingleDeviceFinderManage::instance()->start(CommUsb));
        QTRY_COMPARE_WITH_TIMEOUT(status->linkType(), 1, 20000);
        QCOMPARE(text->text(), DeviceStatus::tr("设备已连接"));

        const auto setMaxSpeed = [](int value) {
            ZurParam set = ZurParamMgr::instance()->getZurParam(0);
            ZurLaserSet laser = set.getParam("default");
            laser.MaxS = value;
            set.setParam(laser);
            ZurParamMgr::instance()->setZurParam(set, 0);
        };
        setMaxSpeed(4321);
        QVERIFY(SaveParamToDevice());
        setMaxSpeed(1234);

        sim->unplug();
        MesObject* relay = CApp::instance()->mesObject();
        std::thread([relay, d = sim->devPar()] { relay->devDetach(d); }).join();
        QTRY_COMPARE_WITH_TIMEOUT(status->linkType(), -1, 20000);
        QCOMPARE(text->text(), DeviceStatus::tr("未连接设备"));
        QVERIFY(status->property("class").toString().contains(QLatin1String("disconnect")));

        answers.reset();
        sim->plug();
        QTRY_COMPARE_WITH_TIMEOUT(status->linkType(), 1, 20000);
        QCOMPARE(text->text(), DeviceStatus::tr("设备已连接"));
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).getParam("default").MaxS, 4321);
        QVERIFY2(!answers.texts().contains(DeviceStatus::tr("读取参数失败")), qPrintable(answers.texts().join(';')));
        QCOMPARE(sim->lamp(), 1);
    }

    // ---- Quit: these close the window, so they run last ------------------------------------

    void quitCancelledKeepsEverything()
    {
        window->show();
        const QString folder = quorix::test::tempRoot() + QStringLiteral("/quit");
        QDir().mkpath(folder);
        QVERIFY(dock->openDoc(QString(), true));
        QVERIFY(dock->saveAsPath(dock->currentDoc(), folder + QStringLiteral("/one.orzr")));
        editDocument(dock->currentDoc());
        QTRY_VERIFY(dock->tabs().last().title->isModified());
        const QStringList stored = lastDocumentsIn(uiParamFile());
        QCOMPARE(stored, QStringList {folder + QStringLiteral("/one.orzr")});

        // No to the question: nothing else is asked.
        answers.codes = {CMessageBox::No};
        QVERIFY(!window->close());
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, MainWindow::tr("确定要退出吗"));
        QCOMPARE(answers.seen[0].buttons, int(CMessageBox::Yes | CMessageBox::No));
        // Yes, then Cancel at the save prompt: the program keeps running with everything open.
        answers.reset();
        answers.codes = {CMessageBox::Yes, CMessageBox::Cancel};
        QVERIFY(!window->close());
        QCOMPARE(answers.seen.size(), 2);
        QVERIFY(window->isVisible());
        QCOMPARE(dock->tabs().size(), 2);
        QVERIFY(dock->tabs().last().title->isModified());
        QCOMPARE(lastDocumentsIn(uiParamFile()), stored);
    }

    void quitStoresOpenDocuments()
    {
        window->show();
        const QString folder = quorix::test::tempRoot() + QStringLiteral("/quit2");
        QDir().mkpath(folder);
        QVERIFY(dock->openDoc(QString(), true));
        QVERIFY(dock->saveAsPath(dock->currentDoc(), folder + QStringLiteral("/b.orzr")));
        QVERIFY(dock->openDoc(QString(), true)); // never saved
        editDocument(dock->currentDoc());
        QVERIFY(dock->openDoc(QString(), true));
        QVERIFY(dock->saveAsPath(dock->currentDoc(), folder + QStringLiteral("/a.orzr")));
        UiParam::update([](UiParam& p) { p.lastDocuments.clear(); });

        answers.codes = {CMessageBox::Yes, CMessageBox::No};
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(lastDocumentsIn(uiParamFile()),
                 (QStringList {folder + QStringLiteral("/b.orzr"), folder + QStringLiteral("/a.orzr")}));
    }

    void quitWithOnlyTheHomeTabAsksNothing()
    {
        window->show();
        // The documents of the earlier quit are still open: close them first.
        closeDocuments();
        answers.reset();
        QVERIFY(window->close());
        QVERIFY(answers.seen.isEmpty());
        QCOMPARE(lastDocumentsIn(uiParamFile()), QStringList());
    }

    // ---- The built program -----------------------------------------------------------------

    void programReopensItsDocument()
    {
        quorix::test::ProgramHome home;
        // A copy under a name of its own, so that this run is told apart from other test programs'
        // runs by its process name.
        const QString bin = home.programCopy(QStringLiteral("QuorixReopen"));
        QVERIFY2(!bin.isEmpty(), qPrintable(quorix::test::scriptedProgram()));
        const QString doc = home.path("Drawing.orzr");

        // The first run agrees to the disclaimer (8); every run confirms the quit (1).
        QByteArray out;
        QVERIFY(
            runToEnd(home, bin, {}, QStringLiteral("8,1"), QStringLiteral("new;saveas:%1;tabs;quit").arg(doc), out));
        QVERIFY(QFileInfo::exists(doc));
        QVERIFY2(out.contains("|Drawing.orzr\n"), out.constData());
        QCOMPARE(lastDocumentsIn(home.uiParamFile()), QStringList {doc});

        QVERIFY(runToEnd(home, bin, {doc}, QStringLiteral("1"), QStringLiteral("tabs;quit"), out));
        QVERIFY2(out.contains("test-tabs: "), out.constData());
        const QByteArray tabs = out.mid(out.indexOf("test-tabs: "));
        QVERIFY2(tabs.startsWith("test-tabs: ") && tabs.contains("|Drawing.orzr\n"), out.constData());
        QCOMPARE(tabs.count('|'), 1);
        QCOMPARE(lastDocumentsIn(home.uiParamFile()), QStringList {doc});
    }

    // Closing the main window ends the program with its tool windows: the transform window left
    // open keeps it running no more.
    void programEndsWithTheTransformWindowOpen()
    {
        quorix::test::ProgramHome home;
        const QString bin = home.programCopy(QStringLiteral("QuorixTransformQuit"));
        QVERIFY2(!bin.isEmpty(), qPrintable(quorix::test::scriptedProgram()));
        QByteArray out;
        QVERIFY2(runToEnd(home, bin, {}, QStringLiteral("8,1"), QStringLiteral("new;transform;quit"), out),
                 out.constData());
    }

    // Settings changed in the dialog are there after a restart: the grid of a new document's view
    // and the autosave interval; the shortcut page still lists marking (F2) before preview (F1).
    void programKeepsItsSettings()
    {
        quorix::test::ProgramHome home;
        const QString bin = home.programCopy(QStringLiteral("QuorixSettings"));
        QVERIFY2(!bin.isEmpty(), qPrintable(quorix::test::scriptedProgram()));

        const auto line = [](const QByteArray& out, const QByteArray& tag) {
            const int at = out.indexOf(tag);
            return at < 0 ? QString()
                          : QString::fromUtf8(out.mid(at + tag.size(), out.indexOf('\n', at) - at - tag.size()));
        };

        // First run: the disclaimer (8), the settings (grid 25, autosave every 3 minutes, the
        // Chinese texts from the next start on), quit (1).
        QByteArray out;
        QVERIFY(
            runToEnd(home, bin, {}, QStringLiteral("8,1"),
                     QStringLiteral(
                         "new;grid;settings:edit_fixGrid=25,edit_saveInterval=3,combo_lang=tr_chs;grid;autosave;quit"),
                     out));
        QVERIFY2(line(out, "test-grid: ") == QStringLiteral("10 30,30"), out.constData());
        QCOMPARE(line(out.mid(out.indexOf("test-grid: ") + 1), "test-grid: "), QStringLiteral("25 25,25"));
        QCOMPARE(line(out, "test-autosave: "), QStringLiteral("0 180000"));
        const QJsonObject stored = home.uiParams();
        QCOMPARE(stored.value(QStringLiteral("fixGridInterval")).toInt(), 25);
        QCOMPARE(stored.value(QStringLiteral("autoSaveInterval")).toInt(), 3);
        QCOMPARE(stored.value(QStringLiteral("currentLang")).toString(), QStringLiteral("tr_chs"));

        // Second run: both kept; the shortcut table in id order.
        QVERIFY(runToEnd(home, bin, {}, QStringLiteral("1"), QStringLiteral("new;grid;autosave;shortkeys;quit"), out));
        QCOMPARE(line(out, "test-grid: "), QStringLiteral("25 25,25"));
        QCOMPARE(line(out, "test-autosave: "), QStringLiteral("0 180000"));
        const QStringList rows = line(out, "test-shortkeys: ").split(QLatin1Char('|'));
        QVERIFY2(rows.size() >= 27, out.constData());
        QCOMPARE(rows.mid(0, 2), (QStringList {QStringLiteral("标刻=F2"), QStringLiteral("预览=F1")}));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestMainWindow test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_main_window.moc"
