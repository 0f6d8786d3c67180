// What the slide of a side panel costs at the least, with nothing of the program in it: a plain
// opaque panel of the property panel's size slides over a plain canvas the size of the canvas area,
// as the property panel does (its "geometry" animated from just off the right edge to its place at
// rest and back, 300 ms, in-out sine), in a bare window of the same size. Qt moves the panel's
// picture in the window's backing store at each frame and draws the strip that the move uncovers;
// the figures are what that alone takes of the GUI thread's processor time, the floor under what
// a selection change with its slide can cost in the program.
//
// Run by hand (offscreen):
//   bench/bench_slide_floor [slides, default 20] [panel width, default 224] [height, default 740]
//                           [canvas width, default 1167]
#include "BenchCpuTimer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class Plain : public QWidget {
public:
    Plain(QWidget* parent, QColor colour)
        : QWidget(parent)
        , m_colour(colour)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    int moves = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        for (const QRect& r : event->region())
            painter.fillRect(r, m_colour);
    }
    void moveEvent(QMoveEvent*) override { ++moves; }

private:
    QColor m_colour;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int slides = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    const int width = argc > 2 ? std::max(16, std::atoi(argv[2])) : 224;
    const int height = argc > 3 ? std::max(16, std::atoi(argv[3])) : 740;
    const int canvasWidth = argc > 4 ? std::max(width, std::atoi(argv[4])) : 1167;

    QWidget window;
    window.resize(canvasWidth, height);
    Plain canvas(&window, Qt::white);
    canvas.setGeometry(0, 0, canvasWidth, height);
    Plain panel(&window, QColor(0xf0, 0xf0, 0xf0));
    const QRect target(canvasWidth - width, 0, width, height);
    const QRect hidden(target.topRight() + QPoint(50, 0), target.size());
    panel.setGeometry(hidden);
    panel.hide();
    window.show();
    wait(300);

    // What the idle program spends, taken off each slide for the time it ran.
    const double idleStart = BenchCpuTimer::now();
    QElapsedTimer idleClock;
    idleClock.start();
    wait(1000);
    const double idlePerMs = (BenchCpuTimer::now() - idleStart) / double(std::max<qint64>(1, idleClock.elapsed()));

    QPropertyAnimation slide(&panel, "geometry");
    slide.setDuration(300);
    slide.setEasingCurve(QEasingCurve::InOutSine);
    std::vector<double> in, out, frames;
    for (int i = 0; i < slides; ++i) {
        const bool showing = i % 2 == 0;
        panel.moves = 0;
        QElapsedTimer clock;
        clock.start();
        const double cpu = BenchCpuTimer::now();
        if (showing)
            panel.show();
        slide.setStartValue(showing ? hidden : target);
        slide.setEndValue(showing ? target : hidden);
        QEventLoop loop;
        QObject::connect(&slide, &QAbstractAnimation::finished, &loop, &QEventLoop::quit);
        slide.start();
        loop.exec();
        // The last frame's repaint.
        QCoreApplication::processEvents();
        const double spent = BenchCpuTimer::now() - cpu - idlePerMs * double(clock.elapsed());
        (showing ? in : out).push_back(spent);
        frames.push_back(panel.moves);
        wait(50);
    }
    const double frameCount = median(frames);
    std::printf("a plain %d x %d panel sliding over a plain %d px wide canvas, 300 ms, medians of %d slides\n", width,
                height, canvasWidth, slides / 2);
    std::printf("slide in:  %6.2f ms of processor time\n", median(in));
    std::printf("slide out: %6.2f ms of processor time\n", median(out));
    std::printf("frames:    %6.0f (%.3f ms a frame)\n", frameCount,
                frameCount > 0 ? (median(in) + median(out)) / 2.0 / frameCount : 0.0);
    return 0;
}
