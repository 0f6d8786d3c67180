// The property panel's slide over the canvas of the real main window (offscreen), frame by frame:
// each frame repaints of the canvas only the strip that the panel uncovered or covered (and the
// see-through part of its handle), and what the window shows is what a full repaint draws.

#include "MainWindowStart.h"
#include "TestRun.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/context/MainActionId.h"
#include "core/utils/Theme.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/SplitWidget.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <vector>

namespace {

QPropertyAnimation* animationOf(DocViewDock* dock, QObject* panel)
{
    for (QPropertyAnimation* a : dock->findChildren<QPropertyAnimation*>()) {
        if (a->targetObject() == panel)
            return a;
    }
    return nullptr;
}

qint64 areaOf(const QRegion& region)
{
    qint64 area = 0;
    for (const QRect& r : region)
        area += qint64(r.width()) * r.height();
    return area;
}

// Notes what the canvas repaints.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }
    ~PaintLog() override { m_viewport->removeEventFilter(this); }
    QRegion take()
    {
        const QRegion r = m_region;
        m_region = QRegion();
        return r;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint)
            m_region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QWidget* m_viewport;
    QRegion m_region;
};

// The window as it is on the screen against the window drawn afresh.
bool showsWhatARepaintDraws(QWidget* window, QString* why)
{
    const QImage shown
        = window->windowHandle()->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != fresh.size()) {
        *why = QStringLiteral("sizes differ");
        return false;
    }
    int differ = 0;
    QRect where;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if (a[x] != b[x]) {
                ++differ;
                where |= QRect(x, y, 1, 1);
            }
        }
    }
    if (differ)
        *why = QStringLiteral("%1 pixels differ within (%2, %3, %4 x %5)")
                   .arg(differ)
                   .arg(where.x())
                   .arg(where.y())
                   .arg(where.width())
                   .arg(where.height());
    return differ == 0;
}

} // namespace

class TestPanelSlide : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;

private slots:
    void initTestCase()
    {
        // The program's style sheet, as at start-up: the panel's look at rest and in the slide.
        const QString sheet = ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss")));
        QVERIFY(!sheet.isEmpty());
        qApp->setStyleSheet(sheet);
        window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(window));
        dock = window->docViewDock();
        QVERIFY(dock);
    }

    // The panel slides in when one object is picked and out when it is let go; the animation is
    // stepped by hand, one frame at a time.
    void slideRepaintsOnlyTheStripItCrosses()
    {
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle scene = dock->currentDoc();
        // Shapes all over the canvas: a repaint under the panel has something to draw.
        ShapeList shapes;
        for (int i = 0; i < 40; ++i) {
            auto r = std::make_shared<RectangleEntity>("r");
            r->changeWidth(8);
            r->changeHeight(30);
            r->translate(i * 10.0, (i % 4) * 12.0);
            shapes.push_back(r);
        }
        QCOMPARE(scene->doc()->addShape(shapes), kErrSuccess);
        dock->onMainAct(static_cast<int>(MainActionId::ViewAll));
        DocView* view = dock->tabs().last().view.data();
        QVERIFY(view);
        ObjPropertyWidget* panel = dock->propertyWidget();
        QPropertyAnimation* slide = animationOf(dock, panel);
        QVERIFY(slide);
        auto* handle = panel->findChild<SplitWidget*>();
        QVERIFY(handle);
        QTRY_COMPARE(slide->state(), QAbstractAnimation::Stopped);
        // What the new document set going for later (its fit, its anchoring) is done once its view
        // has gone ten turns of the event loop without a repaint.
        {
            PaintLog settling(view->viewport());
            int quiet = 0;
            QVERIFY(QTest::qWaitFor([&] {
                quiet = settling.take().isEmpty() ? quiet + 1 : 0;
                return quiet >= 10;
            }));
        }
        PaintLog log(view->viewport());

        // False with a message on the first frame that repaints too much or shows a stale picture.
        const auto stepThrough = [&](const char* what) {
            if (!QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Running; }))
                return false;
            slide->pause();
            // The repaint of the selection itself comes before the slide.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            log.take();
            int frames = 0;
            for (int t = 16;; t += 16) {
                const QRect before = panel->geometry();
                slide->setCurrentTime(std::min(t, slide->duration()));
                QCoreApplication::processEvents();
                const QRect after = panel->geometry();
                const QRegion painted = log.take();
                // What the move uncovered or covered, and the handle's see-through column; the
                // last frame, where the panel turns see-through again, at most what is under it.
                const bool last = t >= slide->duration();
                const qint64 allowed = last ? qint64(panel->width() + 2) * (panel->height() + 2)
                                            : qint64(std::abs(after.left() - before.left()) + handle->width() + 2)
                                                  * (panel->height() + 2);
                const qint64 area = areaOf(painted);
                if (area > allowed) {
                    QTest::qFail(
                        qPrintable(QStringLiteral("%1, frame at %2 ms: %3 px² of the canvas repainted, at most "
                                                  "%4 px² expected (the panel moved %5 px)")
                                       .arg(QLatin1String(what))
                                       .arg(t)
                                       .arg(area)
                                       .arg(allowed)
                                       .arg(after.left() - before.left())),
                        __FILE__, __LINE__);
                    return false;
                }
                QString why;
                const bool same = showsWhatARepaintDraws(window, &why);
                log.take(); // the fresh drawing's own
                if (!same) {
                    QTest::qFail(
                        qPrintable(QStringLiteral("%1, frame at %2 ms: %3").arg(QLatin1String(what)).arg(t).arg(why)),
                        __FILE__, __LINE__);
                    return false;
                }
                ++frames;
                if (last)
                    break;
            }
            return slide->state() == QAbstractAnimation::Stopped && frames > 10;
        };

        scene->doc()->selectShape(ShapeList {shapes[20]});
        QVERIFY(stepThrough("sliding in"));
        QVERIFY(panel->isVisible());
        QWidget* area = dock->findChild<QWidget*>(QStringLiteral("widget_view_background"));
        QVERIFY(area);
        QCOMPARE(panel->geometry().right(), area->geometry().right());

        scene->doc()->selectShape(ShapeList());
        QVERIFY(stepThrough("sliding out"));
        QVERIFY(!panel->isVisible());
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestPanelSlide test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_panel_slide.moc"
