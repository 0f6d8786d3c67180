#pragma once

// The real main window marking on the simulated controller: what the tests share that build a
// drawing through the window and check what the controller was sent.

#include "MainWindowStart.h"
#include "MarkTestFixture.h"

#include "canvas/tools/DrawToolInteractive.h"
#include "mark/MarkState.h"
#include "panels/device/MarkStatusDlg.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"

#include <QMouseEvent>
#include <QTest>

#include <vector>

namespace marktest {

// Opens the first simulated controller as the current device, `count` marks a run, and shows the
// main window past its first-show work. A failure is a failed check of the calling test.
inline void openWindowOnSimulator(MainWindow*& window, std::shared_ptr<ZurSimController>& sim, int count = 1)
{
    const CApp* app = CApp::instance();
    QVERIFY(app && app->mesObject() && app->client());
    sim = ZurSim::instance()->controllers().front();
    QCOMPARE(ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
    ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    set.markCtrl = ZurMarkCtrlData();
    set.markCtrl.count = count;
    ZurParamMgr::instance()->setZurParam(set, 0);

    window = MainWindow::instance();
    QVERIFY(kit::startMainWindow(window));
}

// The window on the simulated controller with its message boxes answered: the members of the test
// objects that mark through the window.
struct OnMarkWindow {
    MainWindow* window = nullptr;
    std::shared_ptr<ZurSimController> sim;
    Boxes boxes;

    void openWindow(int count = 1)
    {
        boxes.install();
        openWindowOnSimulator(window, sim, count);
    }
};

// Mark (F2) pressed on the window: true once the marking window has shown and the controller is
// ready again after the run.
inline bool markByF2(MainWindow* window, const std::shared_ptr<ZurSimController>& sim)
{
    OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
    QTest::keyClick(window, Qt::Key_F2);
    return status.seen() && waitFor([&sim] { return sim->markState() == int(MarkStateReady); });
}

// The view of the current document tab.
inline DocView* currentView(const MainWindow* window)
{
    const DocViewDock* dock = window->docViewDock();
    for (const DocTab& tab : dock->tabs())
        if (tab.scene == dock->currentDoc())
            return tab.view.data();
    return nullptr;
}

// A new document tab, current, and the view that shows it; false when either is missing.
inline bool newDocumentTab(const MainWindow* window, DocSceneHandle& scene, DocView*& view)
{
    DocViewDock* dock = window->docViewDock();
    if (!dock->openDoc(QString(), false) && !dock->currentDoc())
        return false;
    scene = dock->currentDoc();
    view = currentView(window);
    return scene && scene->doc() && view && view->scene() == scene.data();
}

// A mouse event at a pixel of the view's viewport, as the pointer would send it.
inline void sendMousePx(DocView* view, QEvent::Type type, const QPoint& pixel, Qt::MouseButton button,
                        Qt::MouseButtons held)
{
    QMouseEvent e(type, pixel, view->viewport()->mapToGlobal(pixel), button, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
}

// The same at a scene point.
inline void sendMouse(DocView* view, QEvent::Type type, const QPointF& scenePoint, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    sendMousePx(view, type, view->mapFromScene(scenePoint), button, held);
}

inline void leftClick(DocView* view, const QPointF& p)
{
    sendMouse(view, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// A 20 x 10 mm rectangle drawn with the rectangle tool: the view shown at 4 pixels a millimetre
// about the origin, a drag of 80 x 40 pixels from (-10, 5).
inline void dragRectangle(DocView* view)
{
    view->setTransform(QTransform::fromScale(4, -4));
    view->centerOn(0, 0);
    const QPoint from = view->mapFromScene(QPointF(-10, 5));
    const QPoint to = from + QPoint(80, 40);
    DrawToolInteractive::instance()->setTool(ToolType::Rect);
    sendMousePx(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMousePx(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMousePx(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMousePx(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A left-button drag through the points.
inline void leftStroke(DocView* view, const std::vector<QPointF>& points)
{
    sendMouse(view, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
    for (size_t i = 1; i < points.size(); ++i)
        sendMouse(view, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
}

} // namespace marktest
