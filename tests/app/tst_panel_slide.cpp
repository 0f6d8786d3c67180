// The property panel's slide over the canvas of the real main window (offscreen), frame by frame:
// no frame repaints the canvas or its rulers (the see-through column of the panel's handle, and
// what the panel uncovers as it leaves, show a picture of them taken once), the panel's own
// widgets draw once into a picture of them rather than strip by strip, and what the window shows
// is what a full repaint draws, though what the panel shows changes during the slide.

#include "MainWindowStart.h"
#include "MainWindowTestKit.h"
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
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPaintEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <functional>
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

// Fails the test at `line` with what went wrong over a region: its area and where it lies.
void failOver(const QString& what, const QRegion& region, int line)
{
    const QRect where = region.boundingRect();
    QTest::qFail(qPrintable(QStringLiteral("%1: %2 px², within (%3, %4, %5 x %6)")
                                .arg(what)
                                .arg(areaOf(region))
                                .arg(where.x())
                                .arg(where.y())
                                .arg(where.width())
                                .arg(where.height())),
                 __FILE__, line);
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

// Whether the screen shows in `part` of `area` (its coordinates) what the area draws afresh (alike:
// drawn alone, see-through edges blend with another backdrop), but for the rows from `skipTop`
// to `skipBottom`; otherwise where it does not.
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
                *why = QStringLiteral("(%1, %2) of %5 shows %3, drawn afresh %4")
                           .arg(part.left() + x)
                           .arg(part.top() + y)
                           .arg(shown.pixel(x, y), 0, 16)
                           .arg(fresh.pixel(x, y), 0, 16)
                           .arg(area->objectName());
                return false;
            }
        }
    }
    return true;
}

// Counts the paint events that each widget within `root` gets, but while paused (a grab of the
// window draws every widget).
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* root)
        : m_root(root)
    {
        qApp->installEventFilter(this);
    }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    void setPaused(bool paused) { m_paused = paused; }
    // The widget painted most often and how often; none if nothing painted.
    QPair<QString, int> most() const
    {
        QPair<QString, int> most {QStringLiteral("none"), 0};
        for (auto it = m_counts.constBegin(); it != m_counts.constEnd(); ++it) {
            if (it.value() > most.second)
                most = {QStringLiteral("%1 \"%2\"")
                            .arg(QLatin1String(it.key()->metaObject()->className()), it.key()->objectName()),
                        it.value()};
        }
        return most;
    }
    int of(QWidget* w) const { return m_counts.value(w); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_paused && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (m_root->isAncestorOf(w))
                ++m_counts[w];
        }
        return false;
    }

private:
    QWidget* m_root;
    QHash<QWidget*, int> m_counts;
    bool m_paused = false;
};

} // namespace

class TestPanelSlide : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;
    kit::Answers answers;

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

    // Steps the slide that `select` sets going one frame (16 ms) at a time, with `atFrame` called
    // after each frame and the event loop turned a few times (what a frame set going is done),
    // then `check` (false with a message stops it); the number of frames, 0 on failure.
    int stepSlide(const std::function<void()>& select, const std::function<void(int)>& atFrame,
                  const std::function<bool(int, QString*)>& check)
    {
        select();
        if (!QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Running; }))
            return 0;
        slide->pause();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        int frames = 0;
        for (int t = 16;; t += 16) {
            slide->setCurrentTime(std::min(t, slide->duration()));
            QCoreApplication::processEvents();
            atFrame(t);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            QString why;
            if (!check(t, &why)) {
                QTest::qFail(qPrintable(QStringLiteral("frame at %1 ms: %2").arg(t).arg(why)), __FILE__, __LINE__);
                return 0;
            }
            ++frames;
            if (t >= slide->duration())
                break;
        }
        return slide->state() == QAbstractAnimation::Stopped ? frames : 0;
    }

    // The panel's widgets on the screen, where the panel is in its parent, against the same
    // widgets drawn afresh.
    bool panelShowsItsWidgets(QWidget* content, QString* why)
    {
        QWidget* parent = panel->parentWidget();
        const QPoint at = content->mapTo(parent, QPoint(0, 0));
        const QRect part = (QRect(at, content->size()) & parent->rect()).translated(-at);
        return screenShowsTheArea(window, content, part, -1, -1, why);
    }

private slots:
    void initTestCase()
    {
        // The program's style sheet, as at start-up: the panel's look at rest and in the slide.
        window = MainWindow::instance();
        QVERIFY(kit::startStyledMainWindow(window));
        dock = window->docViewDock();
        QVERIFY(dock);
        answers.install();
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
            // The repaint of the selection itself comes before the slide: the object's handles,
            // the rulers' marks, nothing of the canvas where the panel comes to rest.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            const QRegion selectionRepaint = log.take();
            if (in) {
                bool ok = false;
                const QRectF picked = scene->selectionBoundingRect(&ok);
                const QRect handles = view->mapFromScene(picked)
                                          .boundingRect()
                                          .translated(view->viewport()->mapTo(parent, QPoint(0, 0)))
                                          .adjusted(-16, -16, 16, 16);
                QRegion rulers;
                for (AxisBar* bar : view->findChildren<AxisBar*>())
                    rulers += QRect(bar->mapTo(parent, QPoint(0, 0)), bar->size());
                const QRegion underRest = (selectionRepaint & slide->endValue().toRect()) - handles - rulers;
                if (!underRest.isEmpty()) {
                    failOver(QStringLiteral("%1: the selection repainted the canvas where the panel comes to rest")
                                 .arg(QLatin1String(what)),
                             underRest, __LINE__);
                    return false;
                }
            }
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
                // Sliding in, what the window shows of the canvas is copied into the picture: only
                // what the panel hides is drawn.
                const QRegion drawnShown = picture && in ? extra - before.adjusted(-1, -1, 1, 1) - after : QRegion();
                if (!drawnShown.isEmpty()) {
                    failOver(QStringLiteral("%1, frame at %2 ms: the picture drew the canvas that the window shows")
                                 .arg(QLatin1String(what))
                                 .arg(t),
                             drawnShown, __LINE__);
                    return false;
                }
                if (!extra.isEmpty() && !picture) {
                    failOver(QStringLiteral("%1, frame at %2 ms: the canvas and its rulers repainted where none was "
                                            "expected (the panel moved %3 px)")
                                 .arg(QLatin1String(what))
                                 .arg(t)
                                 .arg(after.left() - before.left()),
                             extra, __LINE__);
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

    // As the panel slides in, its widgets draw into a picture of it once and once more when they
    // take over at rest, not at each frame for the strip it shows anew; the handle, whose column
    // shows the canvas at each step, aside. Each frame is what a full repaint draws.
    // At rest, the panel follows an edit of the object it shows by setting its values again, its
    // page staying: the canvas beneath is drawn again only where fields changed (the panel is
    // see-through at rest, for its handle's column), not beneath the whole page.
    void restingPanelLeavesTheCanvasBeneathItsPage()
    {
        ShapeList shapes;
        QVERIFY(openCanvas(&shapes));
        scene->doc()->selectShape(ShapeList {shapes[3]});
        QVERIFY(QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Running; }));
        QVERIFY(QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Stopped; }));
        QVERIFY(panel->isVisible());
        QWidget* parent = panel->parentWidget();
        const QList<QWidget*> canvas {view->viewport()};
        QVERIFY(quietFor(canvas, parent, 10));
        const QRect page = panel->geometry().adjusted(handle->geometry().right() + 1, 0, 0, 0);
        bool ok = false;
        const QRect object = view->mapFromScene(scene->selectionBoundingRect(&ok))
                                 .boundingRect()
                                 .translated(view->viewport()->mapTo(parent, QPoint(0, 0)))
                                 .adjusted(-40, -40, 40, 40);
        QVERIFY(ok);
        QVERIFY2(!object.intersects(page), "the object lies clear of the panel");
        PaintLog log(canvas, parent);
        for (int i = 0; i < 3; ++i) {
            scene->moveSelectedBy(1.0f, 0.0f);
            QVERIFY(quietFor(canvas, parent, 5));
        }
        const QRegion beneath = log.take() & page;
        if (areaOf(beneath) * 4 > qint64(page.width()) * page.height())
            failOver(QStringLiteral("the canvas was drawn again beneath the resting panel's page"), beneath, __LINE__);
    }

    // Closing a document puts the panel away first; kept open after all (the question to save it
    // cancelled), its object still selected, the panel comes back at the next edit of the object,
    // though its page is the one it had.
    void panelComesBackAfterACancelledClose()
    {
        ShapeList shapes;
        QVERIFY(openCanvas(&shapes));
        scene->doc()->selectShape(ShapeList {shapes[3]});
        QVERIFY(QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Stopped && panel->isVisible(); }));
        answers.codes = {CMessageBox::Cancel};
        dock->onCloseView(QString::fromStdString(scene->uuid()));
        QVERIFY(QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Stopped && !panel->isVisible(); }));
        QCOMPARE(dock->currentDoc(), scene);
        QVERIFY(shapes[3]->isSelected());
        scene->moveSelectedBy(1.0f, 0.0f);
        QVERIFY(QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Stopped && panel->isVisible(); }));
        QCOMPARE(panel->geometry().right(), area->geometry().right());
    }

    void panelWidgetsPaintOncePerSlide()
    {
        ShapeList shapes;
        QVERIFY(openCanvas(&shapes));
        QWidget* content = panel->findChild<QWidget*>(QStringLiteral("widget_obj_background"));
        QVERIFY(content);
        PaintCount count(content);
        const int frames = stepSlide([&] { scene->doc()->selectShape(ShapeList {shapes[20]}); }, [](int) {},
                                     [&](int, QString* why) {
                                         count.setPaused(true);
                                         const bool same = showsWhatARepaintDraws(window, why);
                                         count.setPaused(false);
                                         return same;
                                     });
        QVERIFY(frames > 10);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry().right(), area->geometry().right());
        // Something was drawn: the page and its title are on the screen.
        QVERIFY(count.of(panel->currentPage()) > 0);
        const QPair<QString, int> most = count.most();
        QVERIFY2(
            most.second <= 2,
            qPrintable(
                QStringLiteral("%1 painted %2 times over %3 frames").arg(most.first).arg(most.second).arg(frames)));

        // At rest the widgets draw themselves: a change shows at once.
        auto* edit = panel->currentPage()->findChild<QLineEdit*>();
        QVERIFY(edit);
        edit->setText(QStringLiteral("12.5"));
        QVERIFY(quietFor({content}, content, 3));
        QString why;
        QVERIFY2(panelShowsItsWidgets(content, &why), qPrintable(why));

        scene->doc()->selectShape(ShapeList());
        QTRY_COMPARE(slide->state(), QAbstractAnimation::Stopped);
        QVERIFY(!panel->isVisible());
    }

    // What the panel shows changes while it slides in (a page comes in place of another, the
    // values of the object shown change, another object of the kind is shown, a field is
    // clicked): every frame shows the panel's widgets as they draw now.
    void contentChangesDuringTheSlideShow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another page") << QStringLiteral("page");
        QTest::newRow("values refreshed") << QStringLiteral("values");
        QTest::newRow("another object of the kind") << QStringLiteral("object");
        QTest::newRow("a field clicked") << QStringLiteral("click");
    }
    void contentChangesDuringTheSlideShow()
    {
        QFETCH(QString, change);
        ShapeList shapes;
        QVERIFY(openCanvas(&shapes));
        auto ellipse = std::make_shared<EllipseEntity>("e");
        ellipse->changeWidth(20);
        ellipse->changeHeight(10);
        QCOMPARE(scene->doc()->addShape(ShapeList {ellipse}), kErrSuccess);
        QWidget* content = panel->findChild<QWidget*>(QStringLiteral("widget_obj_background"));
        QVERIFY(content);
        // Corners that differ from one object to the next, shown by the page in its fields.
        const auto radii = [](int i) {
            RectangleEntity::ArcRadii r;
            for (int k = 0; k < 4; ++k)
                r[k] = PointF2d(0.5 * i + k, 0.5 * i + k);
            return r;
        };
        for (int i = 1; i < 6; ++i) {
            auto r = std::static_pointer_cast<RectangleEntity>(shapes[20 + i]);
            QCOMPARE(r->changeArcRadius(radii(i)), kErrSuccess);
            r->changeClockwise(i % 2 == 1);
        }
        QWidget* firstPage = nullptr;
        QLineEdit* clicked = nullptr;
        int changes = 0;
        QSet<QWidget*> pages;

        const auto atFrame = [&](int t) {
            if (t % 64 != 0 || t >= slide->duration() - 16)
                return;
            ++changes;
            if (change == QLatin1String("page")) {
                // Back and forth between the kinds.
                scene->doc()->selectShape(changes % 2 ? ShapeList {ellipse} : ShapeList {shapes[20]});
            } else if (change == QLatin1String("values")) {
                // The object shown changes and the document says so.
                auto r = std::static_pointer_cast<RectangleEntity>(shapes[20]);
                r->changeArcRadius(radii(changes));
                r->changeClockwise(changes % 2 == 1);
                scene->notifyDocChanged();
            } else if (change == QLatin1String("object")) {
                scene->doc()->selectShape(ShapeList {shapes[20 + changes]});
            } else if (!clicked) {
                // The first field of the page that the panel shows on the screen, clicked where
                // the window shows it.
                QWidget* parent = panel->parentWidget();
                for (QLineEdit* edit : panel->currentPage()->findChildren<QLineEdit*>()) {
                    const QPoint centre = edit->mapTo(parent, edit->rect().center());
                    if (edit->isVisible() && edit->isEnabled() && parent->rect().contains(centre)) {
                        clicked = edit;
                        break;
                    }
                }
                if (clicked)
                    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                      clicked->mapTo(window, clicked->rect().center()));
            }
        };
        const int frames = stepSlide(
            [&] {
                scene->doc()->selectShape(ShapeList {shapes[20]});
                firstPage = panel->currentPage();
            },
            atFrame,
            [&](int, QString* why) {
                pages.insert(panel->currentPage());
                return panelShowsItsWidgets(content, why);
            });
        QVERIFY(frames > 10);
        QVERIFY(changes >= 3);
        if (change == QLatin1String("page"))
            QVERIFY(pages.size() >= 2 && pages.contains(firstPage));
        if (change == QLatin1String("click")) {
            QVERIFY(clicked);
            QCOMPARE(window->focusWidget(), static_cast<QWidget*>(clicked));
        }
        QString why;
        QVERIFY2(showsWhatARepaintDraws(window, &why), qPrintable(why));

        scene->doc()->selectShape(ShapeList());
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
