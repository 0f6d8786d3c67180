// "3D Relief" from the real main window's draw tool bar to the simulated controller: a height map
// of three grey steps typed into the dialog, three layers 0.5 mm apart, Mark. The controller's
// last job holds the three layers separated by Z moves, and its Z position ends at the deepest
// layer. The dialog's focus and Z requests reach the marking panel's slots.

#include "CommandName.h"
#include "MarkWindowFixture.h"
#include "PictureFixtures.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "mark/Job.h"
#include "panels/mark3d/Occ3DDialog.h"
#include "panels/marking/MarkSet.h"
#include "shell/DrawBarIds.h"
#include "utils/Crc.h"

#include <QBuffer>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace marktest;

namespace {

// Four bands of 20 × 20 pixels: white (the surface), grey 200, 120 and 40.
QString writeThreeSteps(const QTemporaryDir& dir)
{
    QImage image(80, 20, QImage::Format_Grayscale8);
    const int greys[4] = {255, 200, 120, 40};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            image.scanLine(y)[x] = uchar(greys[x / 20]);
    const QString path = dir.filePath(QStringLiteral("steps.png"));
    return image.save(path) ? path : QString();
}

void typeInto(QWidget* edit, const QString& text)
{
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit))
        spin->selectAll();
    QTest::keyClicks(edit, text);
}

// The width of the marked vectors (field mm).
double markedWidth(const std::vector<JobVector>& marks)
{
    double lo = 1e9, hi = -1e9;
    for (const JobVector& v : marks) {
        lo = std::min({lo, double(v.x0), double(v.x1)});
        hi = std::max({hi, double(v.x0), double(v.x1)});
    }
    return hi - lo;
}

} // namespace

class TestReliefMarking : public QObject {
    Q_OBJECT

    MainWindow* window = nullptr;
    std::shared_ptr<ZurSimController> sim;

private slots:
    void initTestCase()
    {
        openWindowOnSimulator(window, sim);
        if (QTest::currentTestFailed())
            return;
        // A Z axis of 200 pulses a millimetre as axis 3.
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        ExtAxisPar& z = set.extMarkerPar.axisZParExt;
        z.axset.axisId = 3;
        z.axset.pitchPulse = 1000;
        z.axset.screwPitch = 5.0f;
        z.axset.lEnable = false;
        z.runS = 50.0f;
        ZurParamMgr::instance()->setZurParam(set, 0);
        // The draw tool bar shows over a document tab.
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        QVERIFY(window->drawToolBar()->isVisible());
    }

    void reliefFromHeightMapToTheMachine()
    {
        QTemporaryDir dir;
        const QString picture = writeThreeSteps(dir);
        QVERIFY(!picture.isEmpty());
        const double zBefore = sim->zPosition();
        const int axisBefore = sim->axisPosition(3);

        QString layerText, finalInfo;
        int layers = 0;
        bool markDone = false;
        OnModal<Occ3DDialog> relief([&](Occ3DDialog* d) {
            typeInto(d->findChild<QSpinBox*>(QStringLiteral("spin_layerCount")), QStringLiteral("3"));
            typeInto(d->findChild<QDoubleSpinBox*>(QStringLiteral("spin_layerDepth")), QStringLiteral("0.5"));
            typeInto(d->findChild<QDoubleSpinBox*>(QStringLiteral("spin_pixelSize")), QStringLiteral("0.5"));
            auto* file = d->findChild<QLineEdit*>(QStringLiteral("edit_file"));
            typeInto(file, picture);
            QTest::keyClick(file, Qt::Key_Return);
            waitFor([&] { return d->section() != nullptr; }); // sliced on a worker
            layers = d->section() ? d->section()->layerCount() : 0;
            layerText = d->findChild<QLabel*>(QStringLiteral("label_layer"))->text();
            auto* info = d->findChild<QLabel*>(QStringLiteral("label_info"));
            const QString before = info->text();
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_mark")), Qt::LeftButton);
            markDone = waitFor([&] {
                return info->text() != before && sim->markState() == int(MarkStateReady)
                       && d->findChild<QPushButton*>(QStringLiteral("btn_mark"))->isEnabled();
            });
            finalInfo = info->text();
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_close")), Qt::LeftButton);
        });
        QToolBar* bar = window->drawToolBar();
        QTest::mouseClick(bar->widgetForAction(commandAction(bar->actions(), DrawBar::Relief)), Qt::LeftButton);
        QVERIFY(relief.seen());
        QCOMPARE(layers, 3);
        QVERIFY2(layerText.startsWith(QStringLiteral("1/3")), qPrintable(layerText));
        QVERIFY2(markDone, qPrintable(finalInfo));

        // Marks of each layer, Z moves between them.
        const MarkJob job = sim->lastJob();
        std::vector<std::vector<JobVector>> marks(1);
        std::vector<JobVector> moves;
        for (const JobVector& v : job.vectors) {
            if (v.kind == JobKind::AxisMove) {
                moves.push_back(v);
                marks.emplace_back();
            } else if (v.kind == JobKind::Mark) {
                marks.back().push_back(v);
            }
        }
        QCOMPARE(moves.size(), size_t(2));
        QCOMPARE(marks.size(), size_t(3));
        for (const JobVector& m : moves) {
            QCOMPARE(int(m.pen), 3);
            QCOMPARE(m.value, -100);
        }
        // Three bands, two, one: 30, 20 and 10 mm wide.
        const double widths[3] = {30, 20, 10};
        for (size_t i = 0; i < 3; ++i)
            QVERIFY2(std::abs(markedWidth(marks[i]) - widths[i]) < 1e-3,
                     qPrintable(QString::number(markedWidth(marks[i]))));

        // The focus height and the axis end at the deepest layer: 1 mm down.
        QVERIFY2(std::abs(sim->zPosition() - (zBefore - 1.0)) < 1e-9, qPrintable(QString::number(sim->zPosition())));
        QCOMPARE(sim->axisPosition(3), axisBefore - 200);
    }

    // The relief's job is built as every run's, behind the wait box: Cancel there while it is
    // built starts nothing, and the dialog stays ready to mark.
    void markCancelledInItsWaitBox()
    {
        QTemporaryDir dir;
        const QString picture = writeThreeSteps(dir);
        QVERIFY(!picture.isEmpty());
        Occ3DDialog d(CApp::instance()->client());
        d.show();
        QVERIFY(d.loadFile(picture));
        QTRY_VERIFY_WITH_TIMEOUT(d.section() != nullptr, kWaitMs);
        auto* mark = d.findChild<QPushButton*>(QStringLiteral("btn_mark"));
        QTRY_VERIFY(mark->isEnabled());
        auto* info = d.findChild<QLabel*>(QStringLiteral("label_info"));
        const QString infoBefore = info->text();
        CancelWhileBuilding cancel;
        QStringList others;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            if (!cancel.answer(r))
                others << r.text;
            return 0;
        });
        sim->clearRunJobs();

        QTest::mouseClick(mark, Qt::LeftButton);
        quorix::test::waitPast(50);
        DialogAnswerHook::setForTests(nullptr);

        QVERIFY(cancel.reached());
        QCOMPARE(cancel.boxes(), QStringList {CancelWhileBuilding::expectedBox()});
        QCOMPARE(others, QStringList());
        QCOMPARE(sim->runJobs().size(), size_t(0));
        QCOMPARE(sim->markState(), int(MarkStateReady));
        QVERIFY(mark->isEnabled());
        QCOMPARE(info->text(), infoBefore);
    }

    // A fine-grained height map is sliced on a worker: the dialog shows the layers done and stays
    // usable; Cancel stops the slicing, and a new count cancels the running one and slices again.
    void slicingRunsOnAWorkerAndCancels()
    {
        QTemporaryDir dir;
        QImage noise(512, 512, QImage::Format_Grayscale8);
        QRandomGenerator rng(11);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.scanLine(y)[x] = uchar(rng.bounded(256));
        const QString path = dir.filePath(QStringLiteral("noise.png"));
        QVERIFY(noise.save(path));

        Occ3DDialog d(nullptr);
        d.show();
        auto* count = d.findChild<QSpinBox*>(QStringLiteral("spin_layerCount"));
        auto* progress = d.findChild<QProgressBar*>(QStringLiteral("progress_slice"));
        auto* cancel = d.findChild<QPushButton*>(QStringLiteral("btn_cancelSlice"));
        auto* info = d.findChild<QLabel*>(QStringLiteral("label_info"));
        auto* mark = d.findChild<QPushButton*>(QStringLiteral("btn_mark"));
        typeInto(count, QStringLiteral("1000"));
        QVERIFY(d.loadFile(path));
        QVERIFY(progress->isVisible());
        QVERIFY(cancel->isVisible());
        QVERIFY(!mark->isEnabled());
        QTRY_VERIFY(progress->value() > 0); // the event loop runs while layers are made
        // The layers done of the whole count, in whichever language the run shows.
        QVERIFY2(info->text().contains(QStringLiteral("/1000")) || info->text().contains(QStringLiteral("of 1000")),
                 qPrintable(info->text()));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(!progress->isVisible());
        QCOMPARE(info->text(), Section3DDialog::tr("分层已取消。"));
        QVERIFY(!d.section());
        QVERIFY(!mark->isEnabled());

        // A count typed while slicing replaces the slicing under way.
        typeInto(count, QStringLiteral("1000"));
        QTRY_VERIFY(progress->value() > 0);
        typeInto(count, QStringLiteral("4"));
        QTRY_VERIFY_WITH_TIMEOUT(d.section() != nullptr, 20000);
        QCOMPARE(d.section()->layerCount(), 4);
        QVERIFY(!progress->isVisible());
        QCOMPARE(info->text(), Section3DDialog::tr("共%1层。").arg(4));
    }

    // What the dialog cannot read whole without waiting or decoding first is refused at once with
    // its message: a FIFO named as a height map or a model, a drawing named as a height map (Qt's
    // drawing reader would open what it names: here a FIFO), and a picture whose header
    // states more pixels than a picture may hold (only its header is there to decode), a GIF
    // by its screen. Should the reading wait all the same, the FIFO's other end is opened after a
    // deadline so that the test fails rather than hangs.
    void fileRefusedWithoutWaiting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: a FIFO
        QTest::addColumn<QString>("message");
        const QString onlyPictures = Section3DDialog::tr("无法读取高度图：%1")
                                         .arg(Section3DDialog::tr("只能读取PNG、JPEG、BMP或GIF图片文件。"));
        QTest::newRow("FIFO as a height map") << QStringLiteral("pipe.png") << QByteArray() << onlyPictures;
        QTest::newRow("FIFO as a model") << QStringLiteral(
            "pipe.stl") << QByteArray() << Section3DDialog::tr("无法读取STL模型（错误码 0x%1）。").arg(kErrRead, 0, 16);
        QTest::newRow("drawing as a height map")
            << QStringLiteral("drawing.png")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"10\" height=\"10\"><image xlink:href=\"@DIR@/pipe.png\" width=\"10\" "
                          "height=\"10\"/></svg>")
            << onlyPictures;
        // A one-pixel PNG whose header is made to state 20000 x 7000 pixels.
        QImage pixel(1, 1, QImage::Format_Grayscale8);
        pixel.fill(0);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(pixel.save(&buffer, "PNG"));
        qToBigEndian<quint32>(20000, png.data() + 16);
        qToBigEndian<quint32>(7000, png.data() + 20);
        qToBigEndian<quint32>(utils::crc32(png.constData() + 12, 17), png.data() + 29);
        QTest::newRow("stated past a picture's pixels")
            << QStringLiteral("large.png") << png
            << Section3DDialog::tr("无法读取高度图：%1")
                   .arg(Section3DDialog::tr("图片过大（%1 x %2 像素）。").arg(20000).arg(7000));
        // A GIF's reader states its frame's size, its decoder fills the whole screen: a screen past
        // a picture's pixels, or costing more than a document's pictures may, around one pixel.
        for (const QSize screen : {QSize(65535, 4096), QSize(11585, 11585)})
            QTest::newRow(qPrintable(QStringLiteral("GIF screen of %1 x %2").arg(screen.width()).arg(screen.height())))
                << QStringLiteral("screen.gif") << quorix::test::redGif(screen.width(), screen.height(), 0, 0, 1, 1)
                << Section3DDialog::tr("无法读取高度图：%1")
                       .arg(Section3DDialog::tr("图片过大（%1 x %2 像素）。").arg(screen.width()).arg(screen.height()));
    }

    void fileRefusedWithoutWaiting()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QStringList pipes {QStringLiteral("pipe.png"), QStringLiteral("pipe.stl")};
        for (const QString& pipe : pipes)
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(pipe)).constData(), 0600), 0);
        const QString path = dir.filePath(name);
        if (!content.isEmpty())
            QVERIFY(quorix::test::writeAll(path, QByteArray(content).replace("@DIR@", QFile::encodeName(dir.path()))));
        Occ3DDialog d(nullptr);
        d.show();
        std::atomic<bool> done {false};
        std::atomic<bool> waited {false};
        std::thread deadline([&] {
            for (int i = 0; i < 300 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!done) {
                // A reader waiting in open(): a writer that comes and goes lets it read nothing.
                for (const QString& pipe : pipes) {
                    const int writer = ::open(QFile::encodeName(dir.filePath(pipe)).constData(), O_WRONLY | O_NONBLOCK);
                    if (writer >= 0) {
                        waited = true;
                        ::close(writer);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const bool loaded = d.loadFile(path);
        done = true;
        deadline.join();
        QVERIFY2(!waited, "the dialog waited on a FIFO");
        QVERIFY(!loaded);
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("label_info"))->text(), message);
        QVERIFY(!d.section());
        QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("btn_mark"))->isEnabled());
    }

    void focusAndZRequestsReachThePanel()
    {
        // The window connects the dialog's requests to the marking panel's slots (a disconnect
        // finds them); the buttons then send them.
        bool focusLinked = false, zLinked = false;
        OnModal<Occ3DDialog> relief([&](Occ3DDialog* d) {
            MarkSet* panel = window->markSet();
            focusLinked
                = disconnect(d, &Occ3DDialog::signalAutoFocus, panel, &MarkSet::on_pushButton_AutoFocus_clicked);
            zLinked = disconnect(d, &Occ3DDialog::signalMoveZAxis, panel, &MarkSet::slotMoveZAxis);
            QSignalSpy focus(d, &Occ3DDialog::signalAutoFocus);
            QSignalSpy zMove(d, &Occ3DDialog::signalMoveZAxis);
            typeInto(d->findChild<QDoubleSpinBox*>(QStringLiteral("spin_zMove")), QStringLiteral("1.5"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_moveZ")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_autoFocus")), Qt::LeftButton);
            QCOMPARE(focus.count(), 1);
            QCOMPARE(zMove.count(), 1);
            QCOMPARE(zMove.first().first().toFloat(), 1.5f);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_close")), Qt::LeftButton);
        });
        QToolBar* bar = window->drawToolBar();
        QTest::mouseClick(bar->widgetForAction(commandAction(bar->actions(), DrawBar::Relief)), Qt::LeftButton);
        QVERIFY(relief.seen());
        QVERIFY(focusLinked);
        QVERIFY(zLinked);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestReliefMarking test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_relief_marking.moc"
