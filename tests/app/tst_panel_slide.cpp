// The property panel's slide over the canvas of the real main window (offscreen), frame by frame:
// no frame repaints the canvas or its rulers (the see-through column of the panel's handle, and
// what the panel uncovers as it leaves, show a picture of them taken once), and what the window
// shows is what a full repaint draws.

#include "MainWindowStart.h"
#include "TestRun.h"
#include "canvas/scene/AxisBar.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/context/MainActionId.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/SplitWidget.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QImage>
#include <QList>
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

// Notes what some widgets repaint, in the coordinates of `base`.
class PaintLog : public QObject {
public:
    PaintLog(QList<QWidget*> widgets, QWidget* base)
        : m_widgets(std::move(widgets))
        , m_base(base)
    {
        for (QWidget* w : qAsConst(m_widgets))
            w->installEventFilter(this);
    }
    ~PaintLog() override
    {
        for (QWidget* w : qAsConst(m_widgets))
            w->removeEventFilter(this);
    }
    QRegion take()
    {
        const QRegion r = m_region;
        m_region = QRegion();
        return r;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(watched);
            m_region += static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(m_base, QPoint(0, 0)));
        }
        return false;
    }

private:
    QList<QWidget*> m_widgets;
    QWidget* m_base;
    QRegion m_region;
};

// Two colours that differ by no more than the canvas's own drawing of a region differs from its
// drawing of a larger one (a few levels of a channel where an antialiased edge crosses).
bool alike(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12
           && std::abs(qBlue(a) - qBlue(b)) <= 12;
}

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

// Runs the event loop until the widgets have gone `turns` turns of it without a repaint (what
// was set going for later is drawn).
bool quietFor(const QList<QWidget*>& widgets, QWidget* base, int turns)
{
    PaintLog settling(widgets, base);
    int quiet = 0;
    return QTest::qWaitFor([&] {
        quiet = settling.take().isEmpty() ? quiet + 1 : 0;
        return quiet >= turns;
    });
}

// Whether the screen shows in `part` of `area` (its coordinates) what the area draws afresh, but
// for the rows from `skipTop` to `skipBottom`; otherwise where it does not.
bool screenShowsTheArea(QWidget* window, QWidget* area, const QRect& part, int skipTop, int skipBottom, QString* why)
{
    if (part.isEmpty())
        return true;
    const QImage shown = window->windowHandle()
                             ->screen()
                             ->grabWindow(window->winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(QRect(area->mapTo(window, part.topLeft()), part.size()));
    const QImage fresh = area->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(part);
    for (int y = 0; y < part.height(); ++y) {
        if (part.top() + y >= skipTop && part.top() + y <= skipBottom)
            continue;
        for (int x = 0; x < part.width(); ++x) {
            if (!alike(shown.pixel(x, y), fresh.pixel(x, y))) {
                *why = QStringLiteral("(%1, %2) shows %3, the canvas is %4")
                           .arg(part.left() + x)
                           .arg(part.top() + y)
                           .arg(shown.pixel(x, y), 0, 16)
                           .arg(fresh.pixel(x, y), 0, 16);
                return false;
            }
        }
    }
    return true;
}

} // namespace

class TestPanelSlide : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;

    // What a slide test works with, set by openCanvas().
    DocView* view = nullptr;
    DocSceneHandle scene;
    ObjPropertyWidget* panel = nullptr;
    QPropertyAnimation* slide = nullptr;
    SplitWidget* handle = nullptr;
    QWidget* area = nullptr;

    // A new document with shapes all over its canvas (a repaint under the panel has something to
    // draw), fitted into its view, the panel at rest; false on failure.
    bool openCanvas(ShapeList* shapes)
    {
        if (!dock->openDoc(QString(), true))
            return false;
        scene = dock->currentDoc();
        for (int i = 0; i < 40; ++i) {
            auto r = std::make_shared<RectangleEntity>("r");
            r->changeWidth(8);
            r->changeHeight(30);
            r->translate(i * 10.0, (i % 4) * 12.0);
            shapes->push_back(r);
        }
        if (scene->doc()->addShape(*shapes) != kErrSuccess)
            return false;
        dock->onMainAct(static_cast<int>(MainActionId::ViewAll));
        view = dock->tabs().last().view.data();
        panel = dock->propertyWidget();
        slide = animationOf(dock, panel);
        handle = panel ? panel->findChild<SplitWidget*>() : nullptr;
        area = dock->findChild<QWidget*>(QStringLiteral("widget_view_background"));
        if (!view || !slide || !handle || !area)
            return false;
        return QTest::qWaitFor([this] { return slide->state() == QAbstractAnimation::Stopped; });
    }

private slots:
    void initTestCase()
    {
        // The program's style sheet, as at start-up: the panel's look at rest and in the slide.
        window = MainWindow::instance();
        QVERIFY(kit::startStyledMainWindow(window));
        dock = window->docViewDock();
        QVERIFY(dock);
    }

    // The panel slides in when one object is picked and out when it is let go; the animation is
    // stepped by hand, one frame at a time.
    void slideRepaintsOnlyTheStripItCrosses()
    {
        ShapeList shapes;
        QVERIFY(openCanvas(&shapes));
        // The canvas and its rulers, in the coordinates of the panel's parent.
        QList<QWidget*> beneath {view->viewport()};
        for (AxisBar* bar : view->findChildren<AxisBar*>())
            beneath.append(bar);
        QVERIFY(beneath.size() >= 3);
        QWidget* parent = panel->parentWidget();
        // What the new document set going for later (its fit, its anchoring) is done once its view
        // has gone ten turns of the event loop without a repaint.
        QVERIFY(quietFor(beneath, parent, 10));
        PaintLog log(beneath, parent);

        // False with a message on the first frame that repaints too much or shows a stale picture.
        const auto stepThrough = [&](const char* what, bool in) {
            if (!QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Running; }))
                return false;
            slide->pause();
            // The repaint of the selection itself comes before the slide.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            log.take();
            int frames = 0;
            int pictures = 0;
            for (int t = 16;; t += 16) {
                const QRect before = panel->geometry();
                slide->setCurrentTime(std::min(t, slide->duration()));
                QCoreApplication::processEvents();
                const QRect after = panel->geometry();
                const QRegion painted = log.take();
                const bool last = t >= slide->duration();
                // Beneath the panel nothing: where it goes, the column of its handle shows a
                // picture of the canvas taken once, and so does a stand-in where it leaves. When it
                // comes to rest, the column (and the edge the last step moved, see-through again)
                // or what it left is drawn by the canvas itself.
                const QRect travel = slide->startValue().toRect().united(slide->endValue().toRect());
                QRegion allowed;
                if (last && in) {
                    const int step = std::abs(after.left() - before.left()) + 1;
                    allowed
                        = QRegion(
                              QRect(after.left(), after.top(), handle->width(), after.height()).adjusted(-1, -1, 1, 1))
                          + QRect(after.right() - step, after.top(), step + 1, after.height()).adjusted(-1, -1, 1, 1);
                } else if (last) {
                    allowed = travel.adjusted(-1, -1, 1, 1);
                }
                const QRegion extra = painted - allowed;
                const bool picture
                    = !extra.isEmpty() && pictures == 0 && (painted - travel.adjusted(-1, -1, 1, 1)).isEmpty();
                pictures += picture ? 1 : 0;
                if (!extra.isEmpty() && !picture) {
                    QTest::qFail(qPrintable(QStringLiteral("%1, frame at %2 ms: %3 px² of the canvas and its rulers "
                                                           "repainted where none was expected (the panel moved "
                                                           "%4 px), within (%5, %6, %7 x %8)")
                                                .arg(QLatin1String(what))
                                                .arg(t)
                                                .arg(areaOf(extra))
                                                .arg(after.left() - before.left())
                                                .arg(extra.boundingRect().x())
                                                .arg(extra.boundingRect().y())
                                                .arg(extra.boundingRect().width())
                                                .arg(extra.boundingRect().height())),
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
        QVERIFY(stepThrough("sliding in", true));
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry().right(), area->geometry().right());

        scene->doc()->selectShape(ShapeList());
        QVERIFY(stepThrough("sliding out", false));
        QVERIFY(!panel->isVisible());
    }

    // What the handle's see-through column, and where the panel left, show while the panel slides
    // is the canvas as it is now, though the canvas changes during the slide: the object picked
    // moves where the column is yet to pass, the view zooms while the panel leaves. (A change
    // hidden beneath the sliding panel is not seen: the column shows it when the slide ends.)
    void columnShowsTheCanvasThatChangesDuringTheSlide()
    {
        ShapeList shapes;
        QVERIFY(openCanvas(&shapes));

        // The screen against the area drawn afresh along the column, but for the rows of the
        // handle's tab (drawn over it).
        const auto columnShowsTheCanvas = [&](QString* why) {
            const QRect tab = handle->tabRect();
            const QPoint at = handle->mapTo(panel->parentWidget(), QPoint(0, 0)) - area->pos();
            const QRect column = QRect(at, QSize(handle->dragRect().left(), handle->height())) & area->rect();
            return screenShowsTheArea(window, area, column, at.y() + tab.top() - tab.width(),
                                      at.y() + tab.bottom() + tab.width(), why);
        };

        // The rightmost shape: it lies where the panel comes to rest.
        scene->doc()->selectShape(ShapeList {shapes.back()});
        QVERIFY(QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Running; }));
        slide->pause();
        int moves = 0;
        for (int t = 16;; t += 16) {
            slide->setCurrentTime(std::min(t, slide->duration()));
            QCoreApplication::processEvents();
            // While the column crosses the canvas but has yet to reach the shape, the shape moves a
            // few times (half a millimetre each).
            const int shapeRight
                = view->viewport()->mapTo(area, view->mapFromScene(QPointF(400.0 + 0.5 * moves, 0))).x();
            const int left = panel->geometry().left() - area->x();
            if (left < area->width() && left > shapeRight + 4 && moves < 3) {
                dock->onMainAct(static_cast<int>(MainActionId::KeyMoveRight));
                ++moves;
                QCoreApplication::processEvents();
            }
            // What the move set going later (the selection's marks follow it) is drawn: the canvas
            // and the panel are quiet for five turns of the event loop.
            QVERIFY(quietFor({view->viewport(), panel}, panel->parentWidget(), 5));
            QString why;
            if (!columnShowsTheCanvas(&why))
                QFAIL(qPrintable(QStringLiteral("frame at %1 ms: the column at %2").arg(t).arg(why)));
            if (t >= slide->duration())
                break;
        }
        QVERIFY(moves > 0);
        QCOMPARE(slide->state(), QAbstractAnimation::Stopped);

        // Let go, the panel slides out; half-way the view zooms in. Where the panel was, the
        // screen shows the canvas as it is now.
        scene->doc()->selectShape(ShapeList());
        QVERIFY(QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Running; }));
        slide->pause();
        bool zoomed = false;
        for (int t = 16;; t += 16) {
            slide->setCurrentTime(std::min(t, slide->duration()));
            QCoreApplication::processEvents();
            if (!zoomed && t >= slide->duration() / 2) {
                dock->onMainAct(static_cast<int>(MainActionId::ZoomIn));
                zoomed = true;
            }
            QVERIFY(quietFor({view->viewport(), panel}, panel->parentWidget(), 5));
            const QRect left = QRect(area->width() - panel->width() - 1, 0, panel->width() + 1, area->height())
                                   .intersected(QRect(QPoint(0, 0), panel->geometry().topLeft() - area->pos()
                                                                        + QPoint(-1, area->height() - 1)));
            QString why;
            if (!screenShowsTheArea(window, area, left, -1, -1, &why))
                QFAIL(qPrintable(QStringLiteral("frame at %1 ms: what the panel left at %2").arg(t).arg(why)));
            if (t >= slide->duration())
                break;
        }
        QVERIFY(zoomed);
        QTRY_COMPARE(slide->state(), QAbstractAnimation::Stopped);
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
