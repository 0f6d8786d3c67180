// The slide compositor on real widgets (offscreen): a panel with a see-through column and a page of
// its own slides over a backdrop in a window, its geometry animated and stepped frame by frame as
// the document dock does. Each frame shows what a full repaint of the window draws; the backdrop is
// not drawn again as the panel crosses it, nor the page strip by strip; a slide turned back half
// way ends as one that was not; and the panel at rest is what it was before it slid.

#include "TestRun.h"
#include "widgets/controls/SlideCompositor.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <utility>

namespace {

// Stripes of colours, opaque, as a canvas is.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    int shift = 0; // moves the stripes: what the backdrop shows changes

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        for (const QRect& r : event->region()) {
            for (int x = r.left() - (r.left() % 10); x <= r.right(); x += 10) {
                const int band = ((x + shift) / 10) % 3;
                painter.fillRect(QRect(x, r.top(), 10, r.height()) & r, band == 0   ? QColor(200, 40, 40)
                                                                        : band == 1 ? QColor(40, 160, 40)
                                                                                    : QColor(30, 30, 190));
            }
        }
    }
};

// Counts the paint events of some widgets, but while paused (a grab of the window draws them all).
class PaintCount : public QObject {
public:
    explicit PaintCount(QList<QWidget*> widgets)
        : m_widgets(std::move(widgets))
    {
        for (QWidget* w : qAsConst(m_widgets))
            w->installEventFilter(this);
    }
    ~PaintCount() override
    {
        for (QWidget* w : qAsConst(m_widgets))
            w->removeEventFilter(this);
    }
    bool paused = false;
    int take() { return std::exchange(m_count, 0); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!paused && event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    QList<QWidget*> m_widgets;
    int m_count = 0;
};

constexpr int kColumn = 16;

} // namespace

class TestSlideCompositor : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    Backdrop* backdrop = nullptr;
    QWidget* panel = nullptr;
    QWidget* page = nullptr;
    QLabel* title = nullptr;
    QLineEdit* field = nullptr;
    std::unique_ptr<SlideCompositor> slide;
    QPropertyAnimation* animation = nullptr;
    bool shown = false;
    int flashTime = 0;

    QRect target() const { return QRect(window->width() - 200, 0, 200, window->height()); }
    QRect hidden() const { return QRect(target().topRight() + QPoint(50, 0), target().size()); }

    // As the document dock slides its panel: from its place out of sight or at rest (a slide that
    // turns back starts there too).
    void startSlide(bool in)
    {
        shown = in;
        const QRect from = in ? hidden() : target();
        panel->setGeometry(from);
        animation->stop();
        animation->setStartValue(from);
        animation->setEndValue(in ? target() : hidden());
        if (in)
            panel->show();
        slide->setSliding(true, target().united(hidden()));
        animation->start();
        animation->pause();
    }

    // The window on the screen against the window drawn afresh; why not in `why`.
    bool showsWhatARepaintDraws(QString* why) const
    {
        const QImage screen = window->windowHandle()
                                  ->screen()
                                  ->grabWindow(window->winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (screen.size() != fresh.size()) {
            *why = QStringLiteral("sizes differ");
            return false;
        }
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                if (screen.pixel(x, y) != fresh.pixel(x, y)) {
                    *why = QStringLiteral("(%1, %2) shows %3, drawn afresh %4")
                               .arg(x)
                               .arg(y)
                               .arg(screen.pixel(x, y), 0, 16)
                               .arg(fresh.pixel(x, y), 0, 16);
                    return false;
                }
            }
        }
        return true;
    }

private slots:
    // A blinking caret changes what the window shows by the clock: a blink between a frame and its
    // check would fail the check on a busy machine. The caret is held shown, still drawn in every
    // frame.
    void initTestCase()
    {
        flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    void cleanupTestCase() { QApplication::setCursorFlashTime(flashTime); }

    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 240);
        backdrop = new Backdrop(window.get());
        backdrop->setGeometry(window->rect());
        // The panel: a see-through column down its left edge, its page beside it.
        panel = new QWidget(window.get());
        panel->setGeometry(target());
        page = new QWidget(panel);
        page->setAutoFillBackground(true);
        page->setGeometry(kColumn, 0, target().width() - kColumn, target().height());
        auto* layout = new QVBoxLayout(page);
        title = new QLabel(QStringLiteral("Width"), page);
        field = new QLineEdit(QStringLiteral("12.5"), page);
        layout->addWidget(title);
        layout->addWidget(field);
        layout->addStretch();
        slide = std::make_unique<SlideCompositor>(panel);
        slide->setBackdrop(backdrop);
        slide->setSeeThroughColumn([this] { return QRect(0, 0, kColumn, panel->height()); });
        slide->setOwnPart([this] { return QRect(kColumn, 0, panel->width() - kColumn, panel->height()); });
        animation = new QPropertyAnimation(panel, "geometry", window.get());
        animation->setDuration(300);
        animation->setEasingCurve(QEasingCurve::InOutSine);
        connect(animation, &QPropertyAnimation::finished, this, [this] {
            slide->setSliding(false);
            if (!shown)
                panel->hide();
        });
        panel->hide();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        slide.reset();
        window.reset();
    }

    // Slides in, out, in turned back half way, out turned back, and in while the page changes
    // (its title, then the backdrop beneath): every frame is what a full repaint draws, the
    // backdrop is drawn again in no frame but one (its picture, where the panel hid it; a turn
    // and its jump may take more) and the last (what the slide uncovered), the page's widgets a few times
    // in all (into their picture, and at rest), not at every frame.
    void slideShowsWhatARepaintDraws_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("in") << true << QString();
        QTest::newRow("out") << false << QString();
        QTest::newRow("in, turned back") << true << QStringLiteral("turn");
        QTest::newRow("out, turned back") << false << QStringLiteral("turn");
        QTest::newRow("in, the title changes") << true << QStringLiteral("title");
        QTest::newRow("in, the backdrop changes") << true << QStringLiteral("backdrop");
    }
    void slideShowsWhatARepaintDraws()
    {
        QFETCH(bool, in);
        QFETCH(QString, meanwhile);
        if (!in) {
            panel->setGeometry(target());
            panel->show();
            shown = true;
        }
        QCoreApplication::processEvents();
        const QImage atRest = panel->isVisible() ? panel->grab().toImage() : QImage();
        PaintCount beneath({backdrop});
        PaintCount widgets({title, field});
        startSlide(in);
        QVERIFY(slide->isSliding());
        bool turned = false;
        int backdropFrames = 0;
        int frames = 0;
        for (int t = 16;; t += 16) {
            const bool last = t >= animation->duration();
            animation->setCurrentTime(std::min(t, animation->duration()));
            if (animation->state() == QAbstractAnimation::Stopped)
                QVERIFY(!slide->isSliding());
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            if (beneath.take() > 0 && !(last && animation->state() == QAbstractAnimation::Stopped))
                ++backdropFrames;
            beneath.paused = widgets.paused = true;
            QString why;
            const bool same = showsWhatARepaintDraws(&why);
            beneath.paused = widgets.paused = false;
            if (!same)
                QFAIL(qPrintable(QStringLiteral("frame at %1 ms: %2").arg(t).arg(why)));
            ++frames;
            if (t == 128 && meanwhile == QLatin1String("turn") && !turned) {
                turned = true;
                in = !in;
                startSlide(in);
                t = 0;
                continue;
            }
            if (t == 128 && meanwhile == QLatin1String("title"))
                title->setText(QStringLiteral("Height of the shape"));
            if (t == 128 && meanwhile == QLatin1String("backdrop")) {
                backdrop->shift = 5;
                backdrop->update();
                ++backdropFrames; // that frame draws the backdrop for its change, not for the slide
            }
            if (last)
                break;
        }
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        QVERIFY(!slide->isSliding());
        const int allowed = meanwhile == QLatin1String("backdrop") ? 3 : meanwhile == QLatin1String("turn") ? 3 : 1;
        QVERIFY2(
            backdropFrames <= allowed,
            qPrintable(QStringLiteral("the backdrop was drawn in %1 of %2 frames").arg(backdropFrames).arg(frames)));
        QCOMPARE(panel->isVisible(), in);
        if (in) {
            QCOMPARE(panel->geometry(), target());
            // Into the page's picture once, and at rest; a changed title once more.
            const int painted = widgets.take();
            // Two widgets: each into the picture and at rest, once more for a change or a turn.
            QVERIFY2(
                painted <= (meanwhile.isEmpty() || meanwhile == QLatin1String("backdrop") ? 4 : 6),
                qPrintable(QStringLiteral("the page's widgets drew %1 times over %2 frames").arg(painted).arg(frames)));
        }
        // At rest nothing of the slide is left: no stand-in shown, the panel see-through again.
        QVERIFY(!panel->testAttribute(Qt::WA_OpaquePaintEvent));
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w != backdrop && w != panel && !panel->isAncestorOf(w))
                QVERIFY2(!w->isVisible(), "a stand-in stayed in the window");
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (w->isVisible())
                QVERIFY2(w == page || page->isAncestorOf(w), "a cover stayed over the page");
        QString why;
        QVERIFY2(showsWhatARepaintDraws(&why), qPrintable(why));
        // The panel at rest draws what it drew before it slid, but for what the page itself changed.
        if (in && !atRest.isNull() && meanwhile != QLatin1String("title"))
            QVERIFY(panel->grab().toImage() == atRest);
        QCOMPARE(field->text(), QStringLiteral("12.5"));
    }

    // A click on the page's field while the panel slides in reaches the field, which shows itself
    // from then on; the slide ends as any other.
    void inputHandsTheSlideToThePage()
    {
        bool clicked = false;
        startSlide(true);
        for (int t = 16;; t += 16) {
            const bool last = t >= animation->duration();
            animation->setCurrentTime(std::min(t, animation->duration()));
            QCoreApplication::processEvents();
            const QPoint centre = field->mapTo(window.get(), field->rect().center());
            if (!last && window->rect().contains(centre) && !clicked) {
                clicked = true;
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
            }
            QString why;
            if (!showsWhatARepaintDraws(&why))
                QFAIL(qPrintable(QStringLiteral("frame at %1 ms: %2").arg(t).arg(why)));
            if (last)
                break;
        }
        QVERIFY(clicked);
        QVERIFY(!slide->isSliding());
        QCOMPARE(panel->geometry(), target());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    }
};

QUORIX_TEST_MAIN(TestSlideCompositor)
#include "tst_slide_compositor.moc"
