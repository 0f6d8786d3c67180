// The vision bridge and the program's callbacks: the module missing or failing to start, the
// error texts of a scripted module, the work image file, the calibration patterns marked on the
// simulated controller and the corrections written into the lens in use.

#include "DeviceSetTestKit.h"
#include "MarkTestFixture.h"
#include "Near.h"

#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/translations/Translate.h"
#include "executor/CalibFunc.h"
#include "mark/Job.h"
#include "panels/vision/DialogTemplateMarkingWindow.h"
#include "panels/vision/Vision.h"
#include "panels/vision/VisionMark.h"
#include "zurDI/ZurDirMgr.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <dlfcn.h>
#include <zlib.h>

#include <cmath>
#include <functional>

using namespace devicetest;
using namespace marktest;

namespace {

// Takes the one Vision object through its life: first without a module, then through failed
// starts, then loaded and answering from a script file or from real pictures. Results come back as
// return values, error texts, message boxes and files, while corrections and patterns pass through
// VisionMark into the laser sets and the simulator. The loaded state outlives a test and cannot be
// undone, so the order of the slots matters. Parameters, recorded jobs, boxes and the script are
// reset before each test. Expected texts go through the same translation context as the shown
// ones.
QString visionText(const char* text)
{
    return QCoreApplication::translate("Vision", text);
}

// Every test talks to this same object. Whatever a test changes in it, such as source mode, lens
// or galvo index, stays for the next one unless it is put back.
Vision* vision()
{
    return Vision::getInstance();
}

// Makes the module answer from `entries` (an empty object: work on the pictures).
void script(const QJsonObject& entries)
{
    QJsonObject s = entries;
    s.insert(QStringLiteral("format"), QStringLiteral("quorix-vision-script"));
    s.insert(QStringLiteral("version"), 1);
    const QString path = quorix::test::tempFile(QStringLiteral("vision-script.json"));
    QVERIFY(quorix::test::writeAll(path, QJsonDocument(s).toJson()));
    qputenv("QUORIX_VISION_SCRIPT", QFile::encodeName(path));
}

// Builds a script with one entry, keyed by the module call it answers for; the inner object says
// how, for example by throwing or by returning given values.
QJsonObject entry(const char* name, const QJsonObject& value)
{
    return QJsonObject {{QLatin1String(name), value}};
}

QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Returns a copy of the lens that the set has selected, A or B. It is a snapshot, so fetch it
// after the call under test.
GalvoParam lensInUse(int set)
{
    return workingSet(set).currentLens();
}

// The points are numbered rather than laid out as a real grid, so each is distinct and a swap or
// loss shows. With shift 0.25, point 2 is {2, -2, 2.25, -2.25}.
std::vector<CalData> grid(int count, float shift)
{
    std::vector<CalData> points;
    for (int i = 0; i < count; ++i)
        points.push_back({float(i), float(-i), float(i) + shift, float(-i) - shift});
    return points;
}

bool near(const MarkPathPoint& p, double x, double y)
{
    return quorix::test::nearXY(p, x, y, 1e-6);
}

} // namespace

// QObject has to stay the first base for moc. The slots run from top to bottom, and missingModule
// must stay ahead of moduleThatCannotStart, which ends by loading the module for the rest of the
// run.
class TestVisionBridge : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

    // The job of the last run, once it has ended; false when none was started.
    bool lastJob(MarkJob& job)
    {
        // Marking runs on after the call that started it, so the list is read only once the
        // simulator is idle. A timeout also gives false, and `job` is then left as it was.
        if (!ZurSim::instance()->waitIdle(kWaitMs))
            return false;
        const auto jobs = sim->runJobs();
        if (jobs.empty())
            return false;
        job = jobs.back();
        return true;
    }

    void setWorkSize(double work, bool lensB)
    {
        // Changes a copy and stores it back; only the chosen lens gets the new size, while the
        // flag decides which lens the set uses.
        ZurLaserSet set = workingSet(0);
        set.IsGALVO_B = lensB;
        (lensB ? set.galvo2Param : set.galvoParam).workSizeW = work;
        setWorkingSet(0, set);
    }

private slots:
    void initTestCase()
    {
        // A script path inherited from the calling shell would otherwise steer the first calls.
        qunsetenv("QUORIX_VISION_SCRIPT");
        openSimulator();
        installAnswers();
    }

    void init()
    {
        ZurParamMgr::resetForTests();
        // markPointWithoutDevice leaves no current device behind, so the device is set again
        // before each test.
        ZurDevMgr::instance()->setCurrentDev(dev);
        // Wait first, clear second: a job still running from the previous test could otherwise be
        // recorded after the clearing and be taken for this test's own.
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        sim->clearRunJobs();
        // The index lives in a singleton, and a test that fails halfway may not have set it back
        // to 0.
        VisionMark::instance().setGalvoIndex(0);
        boxes.clear();
        script(QJsonObject());
    }

    void cleanupTestCase() { DialogAnswerHook::setForTests(nullptr); }

    // ---- Without the module (before it is loaded) ---------------------------------------------------

    void missingModule()
    {
        // This test program's folder holds no module; nor does an empty folder.
        QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libVisionModule.so")));
        const QRegularExpression loadFailed(QStringLiteral("load library failed:.*"));
        // The expected message is announced before the call that logs it, and once per failing
        // load, as each attempt writes its own line.
        quorix::test::expectCritical(loadFailed);
        QVERIFY(!vision()->init());
        QCOMPARE(vision()->getLastError(), visionText("视觉初始化：加载视觉模块失败！"));
        QTemporaryDir empty;
        quorix::test::expectCritical(loadFailed);
        // The path is given without prefix and suffix: "VisionModule" stands for
        // libVisionModule.so in that folder. The next test relies on the same rule when it places
        // a file there.
        QVERIFY(!vision()->initFrom(empty.path() + QStringLiteral("/VisionModule")));
        QCOMPARE(vision()->getLastError(), visionText("视觉初始化：加载视觉模块失败！"));
        QVERIFY(!vision()->isLoaded());

        // The calls that show the failure, each once in the shared box.
        const QImage picture = filled(20, 20, Qt::gray);
        QList<VisionMatch> found;
        QImage out = picture;
        // Kept as a table so that one loop can hold all these calls to the same contract: return
        // false, show exactly one box, and leave the same text as last error.
        const std::vector<std::function<bool()>> shown = {
            [&] { return vision()->CameraCorrection(picture); },
            [&] { return vision()->MarkCorrection3X3(picture, true, false); },
            [&] { return vision()->MarkCorrection9X9(picture, true, false); },
            [&] { return vision()->RangeRatio(picture, true); },
            [&] { return vision()->hasCalibrationBoard(picture); },
            [&] { return vision()->learnTemplate(QRect(0, 0, 5, 5), QRect()); },
            [&] { return vision()->locate(found, true); },
            [&] { return vision()->prepareAndLocate(found); },
            [&] { return vision()->GetWorkImg(out, false); },
            [&] { return vision()->refreshImage(); },
            [&] { return vision()->switchGalvoB(true); },
            [&] { return vision()->trainTemplate(); },
        };
        for (size_t i = 0; i < shown.size(); ++i) {
            // Emptied for each call, so the comparison below proves one box per call and not just
            // one in total.
            boxes.clear();
            QVERIFY2(!shown[i](), qPrintable(QString::number(i)));
            QCOMPARE(boxTexts(), QStringList {visionText("视觉模块未加载")});
            QCOMPARE(vision()->getLastError(), visionText("视觉模块未加载"));
        }
        // GetWorkImg was handed `out` while it failed; the caller's picture must come back
        // unchanged.
        QCOMPARE(out, picture);

        // Quiet ones.
        boxes.clear();
        float a = 7, b = 7, c = 7, d = 7;
        // This call has no return value. Its failure shows in the box and in the four numbers,
        // which must keep the 7 they came with, so callers should set them beforehand.
        vision()->getMatchOffset(&a, &b, &c, &d);
        QCOMPARE(boxTexts(), QStringList {visionText("视觉模块未加载")});
        QVERIFY(a == 7 && b == 7 && c == 7 && d == 7);
        // From here on no box may appear. These calls do nothing, or answer 0, and lastErrorText
        // hands over the text without showing it.
        boxes.clear();
        vision()->prepareLocate();
        vision()->setImage(picture);
        vision()->updateLocate(picture);
        QCOMPARE(vision()->heightCalibStart(), 0);
        QCOMPARE(vision()->heightCalibContinue(), 0);
        QCOMPARE(vision()->lastErrorText(), visionText("视觉模块未加载"));
        QVERIFY(boxes.isEmpty());
    }

    // A library without the entry point, and a module whose start throws: both may be retried.
    void moduleThatCannotStart()
    {
        QTemporaryDir folder;
        Dl_info info {};
        // Looks up which file the running zlib was loaded from. Copied under the module's name, it
        // is a library that loads properly but lacks the module's entry point, so the failure
        // comes one step later than with a missing file.
        QVERIFY(dladdr(reinterpret_cast<void*>(&zlibVersion), &info) && info.dli_fname);
        QVERIFY(
            QFile::copy(QString::fromLocal8Bit(info.dli_fname), folder.filePath(QStringLiteral("libVisionModule.so"))));
        QVERIFY(!vision()->initFrom(folder.filePath(QStringLiteral("VisionModule"))));
        QCOMPARE(vision()->getLastError(), visionText("视觉初始化：获取视觉模块接口失败！"));

        // Here the library loads and its entry point is found, but its init throws. The exception
        // must end as false with a text of its own and must not leave the module marked as loaded.
        script(entry("init", {{QStringLiteral("throw"), true}}));
        QVERIFY(!vision()->initFrom(QStringLiteral(QUORIX_VISION_SCRIPTED)));
        QCOMPARE(vision()->getLastError(), visionText("视觉初始化：加载参数失败！"));
        QVERIFY(!vision()->isLoaded());

        script(QJsonObject());
        // The same path that just failed now works, so a failed start leaves nothing that blocks a
        // retry, and success clears the old error text. All later tests need this load.
        QVERIFY(vision()->initFrom(QStringLiteral(QUORIX_VISION_SCRIPTED)));
        QVERIFY(vision()->getLastError().isEmpty());
        QVERIFY(vision()->isLoaded());
        // Loaded once, loaded for good.
        QVERIFY(vision()->initFrom(QStringLiteral("/nowhere/VisionModule")));
    }

    // ---- With the module --------------------------------------------------------------------------

    void lastErrorText_data()
    {
        // 64 bits wide, so that codes from 0x80000000 up can be written as positive numbers. In
        // the unknown-error text they appear as signed 32-bit values: 0x80000010 is 2147483664,
        // less 4294967296 gives -2147483632.
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << visionText("没有返回错误");
        QTest::newRow("no result") << qint64(1) << visionText("没有返回结果");
        QTest::newRow("no pattern") << qint64(0x80000005) << visionText("标定失败，在输入图像上未检测到标定图案");
        QTest::newRow("too few corners") << qint64(0x8000000C)
                                         << visionText("标定失败，检测到的角点数不够，请改善检测条件");
        QTest::newRow("correction") << qint64(0x80000011) << visionText("校正失败");
        QTest::newRow("height") << qint64(0x80000022) << visionText("获取高度发生错误！");
        // The known codes have a hole between 0x8000000C and 0x80000011. This row and the next
        // take its last and first code, where a range check that is off by one would pick a
        // neighbour's text.
        QTest::newRow("in the gap") << qint64(0x80000010)
                                    << visionText("未知错误") + QStringLiteral("Code:-2147483632");
        QTest::newRow("after the gap start")
            << qint64(0x8000000D) << visionText("未知错误") + QStringLiteral("Code:-2147483635");
        QTest::newRow("positive unknown") << qint64(0x12345) << visionText("未知错误") + QStringLiteral("Code:74565");
    }
    void lastErrorText()
    {
        QFETCH(qint64, code);
        QFETCH(QString, text);
        // JSON numbers are doubles, which hold any 32-bit code exactly, so nothing is lost on the
        // way to the module.
        script({{QStringLiteral("lastErrorCode"), double(code)}});
        QCOMPARE(vision()->lastErrorText(), text);
    }

    // The module's own failures reach the caller as their texts, without a box.
    void moduleFailuresHaveTheirTexts()
    {
        // The script is empty after init(), so the module really examines the picture. A plain
        // grey one has neither a calibration pattern nor crosses, and each call reports its own
        // reason.
        QVERIFY(!vision()->CameraCorrection(filled(400, 300, Qt::gray)));
        QCOMPARE(vision()->lastErrorText(), visionText("标定失败，在输入图像上未检测到标定图案"));
        QVERIFY(!vision()->MarkCorrection3X3(filled(400, 300, Qt::gray), true, false));
        QCOMPARE(vision()->lastErrorText(), visionText("十字定位失败"));
        QVERIFY(boxes.isEmpty());
    }

    void locateThrowsOrAnswers()
    {
        QList<VisionMatch> found;
        script(entry("locate", {{QStringLiteral("throw"), true}}));
        // An exception inside the module has to stop at the bridge and turn into false, both for
        // the plain call and for the one that prepares first.
        QVERIFY(!vision()->locate(found, true));
        QVERIFY(!vision()->prepareAndLocate(found));

        // Each match is a triple of x, y and angle. The numbers used are exact in float, so plain
        // comparison works.
        script(entry("locate",
                     {{QStringLiteral("matches"), QJsonArray {QJsonArray {1.5, -2.5, 30}, QJsonArray {4, 5, -90}}}}));
        QVERIFY(vision()->prepareAndLocate(found));
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].x, 1.5f);
        QCOMPARE(found[0].y, -2.5f);
        QCOMPARE(found[1].angle, -90.0f);
        QVERIFY(boxes.isEmpty());

        // The four values arrive in the order of the arguments: 12 in the first, 30 in the last.
        // The zeros between would expose a shifted order.
        script(entry("getMatchOffset", {{QStringLiteral("values"), QJsonArray {12, 0, 0, 30}}}));
        float a = 0, b = 0, c = 0, d = 0;
        vision()->getMatchOffset(&a, &b, &c, &d);
        QCOMPARE(a, 12.0f);
        QCOMPARE(d, 30.0f);
        // A result other than 0 is needed here, as 0 is also what the call answers without a
        // module.
        script(entry("heightCalibStart", {{QStringLiteral("result"), 3}}));
        QCOMPARE(vision()->heightCalibStart(), 3);
    }

    // The work picture per source mode, and the work image file it leaves.
    void workImage_data()
    {
        QTest::addColumn<bool>("alternate");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QColor>("expected"); // invalid: out untouched and no file
        // Red is the picture given through setImage, blue the one `out` holds before the call.
        // Mode 2 with the alternate source is thus expected to keep the caller's picture, and mode
        // 0 to ignore the alternate wish.
        QTest::newRow("work picture") << false << 1 << true << QColor(Qt::red);
        QTest::newRow("alternate in mode 0") << true << 0 << true << QColor(Qt::red);
        QTest::newRow("alternate in mode 1, none yet") << true << 1 << false << QColor();
        QTest::newRow("alternate in mode 2") << true << 2 << true << QColor(Qt::blue);
    }
    void workImage()
    {
        QFETCH(bool, alternate);
        QFETCH(int, mode);
        QFETCH(bool, result);
        QFETCH(QColor, expected);
        const QString file = ZurDirMgr::getDataPath().toQString() + QStringLiteral("/ccd/work.jpg");
        QCOMPARE(Vision::workImagePath(), file);
        // The whole folder goes, so a file found later was written by this call, which also had to
        // create the folder.
        QDir(QFileInfo(file).path()).removeRecursively();
        vision()->setImage(filled(64, 48, Qt::red));
        vision()->setSourceMode(mode);
        QImage out = filled(40, 30, Qt::blue);
        QCOMPARE(vision()->GetWorkImg(out, alternate), result);
        // The mode stays in the shared object, so it is put back before the branch below, which
        // may leave early.
        vision()->setSourceMode(0);
        if (!expected.isValid()) {
            QCOMPARE(out, filled(40, 30, Qt::blue));
            QVERIFY(!QFile::exists(file));
            return;
        }
        QCOMPARE(out.pixelColor(5, 5), expected);
        const QImage written(file);
        // The file must match the picture handed out, whichever source it came from: 64 x 48 for
        // the red one, 40 x 30 for the blue one.
        QCOMPARE(written.size(), out.size());
        const QColor c = written.pixelColor(written.width() / 2, written.height() / 2);
        // JPEG is lossy, so a colour comes back only roughly; less than 16 steps of 255 still
        // tells red from blue.
        QVERIFY2(std::abs(c.red() - expected.red()) < 16 && std::abs(c.blue() - expected.blue()) < 16,
                 qPrintable(c.name()));
    }

    void refreshCopyAndClear()
    {
        vision()->setImage(filled(32, 24, Qt::green));
        QImage copy = filled(2, 2, Qt::black);
        vision()->clearImage();
        vision()->copyImage(copy);
        // Copying when there is no picture overwrites the target with a null image; the black 2 x
        // 2 picture does not survive.
        QVERIFY(copy.isNull());
        // Clearing drops the picture that copyImage hands out but not the source behind it: a
        // refresh brings back the 32 x 24 green one without another setImage.
        QVERIFY(vision()->refreshImage());
        vision()->copyImage(copy);
        QCOMPARE(copy.size(), QSize(32, 24));
        QCOMPARE(copy.pixelColor(3, 3), QColor(Qt::green));
        vision()->clearImage();
        vision()->copyImage(copy);
        QVERIFY(copy.isNull());
    }

    void trainTemplateOpensTheTrainingDialog()
    {
        QPointer<QWidget> seen;
        bool modal = false;
        // trainTemplate does not return while its dialog is open, so the timer is set first and
        // fires inside the dialog's own event loop. It notes what it sees and closes the dialog;
        // without that the call would hang.
        QTimer::singleShot(50, [&] {
            seen = QApplication::activeModalWidget();
            // Type and modality are read while the dialog exists, since the pointer is null by the
            // time the call returns.
            modal = qobject_cast<DialogTemplateMarkingWindow*>(seen.data()) && seen->isModal();
            if (seen)
                seen->close();
        });
        QVERIFY(vision()->trainTemplate());
        QVERIFY(modal);
        QVERIFY(seen.isNull()); // a dialog of the call, gone with it
        QVERIFY(boxes.isEmpty());
    }

    void switchGalvoB()
    {
        QVERIFY(vision()->switchGalvoB(true));
        QVERIFY(vision()->galvoB());
        // Put back to lens A, as the choice stays in the shared object.
        QVERIFY(vision()->switchGalvoB(false));
        QVERIFY(boxes.isEmpty());
    }

    // ---- Callbacks --------------------------------------------------------------------------------

    void workSizeOfTheLensInUse_data()
    {
        QTest::addColumn<bool>("lensB");
        QTest::newRow("lens A") << false;
        QTest::newRow("lens B") << true;
    }
    void workSizeOfTheLensInUse()
    {
        QFETCH(bool, lensB);
        ZurLaserSet set = workingSet(0);
        set.galvoParam.workSizeW = 110;
        set.galvo2Param.workSizeW = 70;
        set.IsGALVO_B = lensB;
        setWorkingSet(0, set);
        ZurLaserSet other = workingSet(1);
        // A third size for the second light source: if the index picked the set, 33 would be
        // returned instead of 70 or 110.
        other.galvoParam.workSizeW = other.galvo2Param.workSizeW = 33;
        setWorkingSet(1, other);
        vision()->setGalvo(1);
        QCOMPARE(VisionMark::instance().galvoIndex(), 1);
        // Always the first light source's lens.
        QCOMPARE(VisionMark::instance().GetWorkerSize(), lensB ? 70.0f : 110.0f);
        // Later tests count on index 0, and the index is kept outside the parameters that this
        // test changes.
        vision()->setGalvo(0);
        QCOMPARE(VisionMark::instance().galvoIndex(), 0);
    }

    void resetCorrection_data()
    {
        QTest::addColumn<bool>("lensB0");
        QTest::addColumn<bool>("lensB1");
        QTest::newRow("both lens A") << false << false;
        QTest::newRow("both lens B") << true << true;
        QTest::newRow("A and B") << false << true;
    }
    void resetCorrection()
    {
        QFETCH(bool, lensB0);
        QFETCH(bool, lensB1);
        const QString data = ZurDirMgr::getDataPath().toQString();
        for (int s = 0; s < 2; ++s) {
            ZurLaserSet set = workingSet(s);
            set.IsGALVO_B = s == 0 ? lensB0 : lensB1;
            // A reference into the local copy, so the three changes below take effect only with
            // setWorkingSet. They give the lens something to lose: a flag, a nine-point entry and
            // a stack.
            GalvoParam& lens = set.IsGALVO_B ? set.galvo2Param : set.galvoParam;
            lens.bUseCorFile = true;
            lens.calPt9.pt[4] = {1, 2, 3, 4};
            lens.stackDataList.push_back({9, 1, grid(81, 0.5f)});
            setWorkingSet(s, set);
        }
        // With old files gone, the count of two further down shows that one file per light source
        // was written, for the lens in use and not for the other.
        for (const QString& old : QDir(data).entryList({QStringLiteral("*.cor")}, QDir::Files))
            QVERIFY(QFile::remove(data + QLatin1Char('/') + old));
        // The call answers false although the checks below find both lenses reset, so do not read
        // its result as a failed reset.
        QVERIFY(!vision()->resetCorrection());
        // The name is built from two parts: "_red" for the second light source, then "_b" for lens
        // B. Both together give lcsparam_red_b.cor.
        const QString names[2] = {lensB0 ? QStringLiteral("lcsparam_b.cor") : QStringLiteral("lcsparam.cor"),
                                  lensB1 ? QStringLiteral("lcsparam_red_b.cor") : QStringLiteral("lcsparam_red.cor")};
        QCOMPARE(QDir(data).entryList({QStringLiteral("*.cor")}, QDir::Files, QDir::Name).size(), 2);
        for (int s = 0; s < 2; ++s) {
            const GalvoParam lens = lensInUse(s);
            QCOMPARE(QString::fromStdString(lens.szCorFile), data + QLatin1Char('/') + names[s]);
            QVERIFY(QFile::exists(data + QLatin1Char('/') + names[s]));
            // The file is written and its path entered, yet the lens does not use it: the flag
            // comes on only with a real correction.
            QVERIFY(!lens.bUseCorFile);
            QVERIFY(lens.stackDataList.empty());
            QVERIFY(lens.calPt9 == CalDataPt9());
        }
    }

    void correction81()
    {
        // Gives the lens a file path that can be written and an empty stack, so the single entry
        // found below comes from this correction.
        vision()->resetCorrection();
        const std::vector<CalData> points = grid(81, 0.25f);
        QVERIFY(VisionMark::instance().SetCorrection81(&points));
        const GalvoParam lens = lensInUse(0);
        QVERIFY(lens.bUseCorFile);
        QCOMPARE(lens.stackDataList.size(), size_t(1));
        // n counts the points along one side, so the 81 points are stored as 9.
        QCOMPARE(lens.stackDataList.front().n, 9);
        QVERIFY(lens.stackDataList.front().points == points);
        // The file holds what the lens holds.
        GalvoParam read;
        QVERIFY(CalibFunc::loadUcf(lens.szCorFile.c_str(), read));
        QVERIFY(read.stackDataList == lens.stackDataList);
        // The index is 0, so the second light source must stay uncorrected.
        QVERIFY(!lensInUse(1).bUseCorFile);
    }

    // Through the module: the nine points of its 3 x 3 correction go to the set of the index.
    void correction9ThroughTheModule_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("first light source") << 0;
        QTest::newRow("second light source") << 1;
    }
    void correction9ThroughTheModule()
    {
        QFETCH(int, index);
        vision()->resetCorrection();
        ZurLaserSet set = workingSet(index);
        // A leftover grid correction: the nine points replace it, and the stack has to be empty
        // afterwards so that the two kinds are not mixed.
        set.galvoParam.stackDataList.push_back({9, 1, grid(81, 0.5f)});
        setWorkingSet(index, set);
        QJsonArray points;
        for (int i = 0; i < 10; ++i) // a tenth point is not read
            points.append(QJsonArray {i, -i, i + 0.5, -i - 0.5});
        script(entry("MarkCorrection3X3", {{QStringLiteral("points"), points}}));
        vision()->setGalvo(index);
        // The script supplies the points, so an empty picture is enough. The module passes them
        // back through the program's callback, which stores them in the set chosen by setGalvo.
        QVERIFY(vision()->MarkCorrection3X3(QImage(), true, false));
        vision()->setGalvo(0);
        const GalvoParam lens = lensInUse(index);
        QVERIFY(lens.bUseCorFile);
        QVERIFY(lens.stackDataList.empty());
        for (int i = 0; i < 9; ++i)
            QVERIFY(lens.calPt9.pt[i] == (CalData {float(i), float(-i), i + 0.5f, -i - 0.5f}));
        QVERIFY(!lensInUse(1 - index).bUseCorFile);
    }

    // Refused: too few points, or a file that cannot be written. Nothing changes, and the module
    // reports the failure.
    void refusedCorrections_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("logged");
        const QString unwritable = QStringLiteral("cannot write the correction file .*/lens.cor; correction unchanged");
        // The first two rows are refused for their count before a file matters; the last two have
        // enough points and fail at writing.
        QTest::newRow("eight points") << 8 << false << true << QStringLiteral("9-point correction refused: 8 points");
        QTest::newRow("no grid point") << 0 << true << true << QStringLiteral("81-point correction refused: no points");
        QTest::newRow("nine points, file not writable") << 9 << false << false << unwritable;
        QTest::newRow("grid, file not writable") << 81 << true << false << unwritable;
    }
    void refusedCorrections()
    {
        QFETCH(int, count);
        // This local flag hides the helper of the same name, which is why the points are built by
        // hand further down.
        QFETCH(bool, grid);
        QFETCH(bool, writable);
        QFETCH(QString, logged);
        ZurLaserSet set = workingSet(0);
        set.galvoParam.bUseCorFile = false;
        // A path below a file: no user can write it.
        const QString blocker = quorix::test::tempFile(QStringLiteral("not-a-folder"));
        QVERIFY(quorix::test::writeAll(blocker, "x"));
        set.galvoParam.szCorFile
            = writable ? VisionMark::correctionFile(0, false) : (blocker + "/lens.cor").toStdString();
        setWorkingSet(0, set);
        // Taken after the test's own changes were stored, so the comparison at the end covers the
        // whole parameter block and finds even a half-applied correction.
        const ZurParam before = ZurParamMgr::instance()->getZurParam(0);

        QJsonArray points;
        for (int i = 0; i < count; ++i)
            points.append(QJsonArray {i, i, i, i});
        const char* name = grid ? "MarkCorrection9X9" : "MarkCorrection3X3";
        quorix::test::expectCritical(QRegularExpression(logged));
        script(entry(name, {{QStringLiteral("points"), points}}));
        QVERIFY(grid ? !vision()->MarkCorrection9X9(QImage(), true, false)
                     : !vision()->MarkCorrection3X3(QImage(), true, false));
        // The refusal travels back into the module, which then reports its general correction
        // error; the exact reason is only in the log.
        QCOMPARE(vision()->lastErrorText(), visionText("校正失败"));
        QVERIFY(ZurParamMgr::instance()->getZurParam(0) == before);
        QVERIFY(!lensInUse(0).bUseCorFile);
        quorix::test::expectCritical(QStringLiteral("9-point correction refused: 0 points"));
        // A null list counts as zero points and is refused with the same kind of message.
        QVERIFY(!VisionMark::instance().SetCorrection9(nullptr));
    }

    // ---- Patterns ---------------------------------------------------------------------------------

    void patternGeometry_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("work");
        QTest::addColumn<double>("cross");
        QTest::addColumn<double>("radius");
        // `cross` is the full length of a bar, so 4.0 means 2 to each side of the centre; `radius`
        // belongs to the innermost circle. On the 9 x 9 pattern of 50 and 80 the two differ, in
        // the other rows they are equal.
        QTest::newRow("3 x 3 of 100") << 3 << 100.0 << 4.0 << 4.0;
        QTest::newRow("3 x 3 of 200") << 3 << 200.0 << 6.0 << 6.0;
        QTest::newRow("9 x 9 of 50") << 9 << 50.0 << 3.25 << 2.125;
        QTest::newRow("9 x 9 of 80") << 9 << 80.0 << 6.0 << 4.0;
        QTest::newRow("9 x 9 of 120") << 9 << 120.0 << 4.0 << 4.0;
        QTest::newRow("9 x 9 of 150") << 9 << 150.0 << 4.0 << 4.0;
        QTest::newRow("9 x 9 of 160") << 9 << 160.0 << 6.0 << 6.0;
    }
    void patternGeometry()
    {
        QFETCH(int, count);
        QFETCH(double, work);
        QFETCH(double, cross);
        QFETCH(double, radius);
        const MarkData figure = VisionMark::patternFigure(count, float(work));
        // Seven groups per position: three horizontal bars, three vertical ones and one for the
        // circles. The 3 x 3 pattern adds three more, so 9 * 7 + 3 = 66; the 9 x 9 pattern has 81
        // * 7 = 567.
        QCOMPARE(int(figure.groups.size()), count * count * 7 + (count == 3 ? 3 : 0));
        for (const MarkPathGroup& g : figure.groups) {
            QCOMPARE(g.paths.size(), size_t(1));
            QCOMPARE(g.paths.front().type, uint8_t(MarkPath::Mark));
        }
        const double d = work / (count - 1);
        const double m = cross / 2;
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                // Rows run from the top down and columns from left to right. For 3 x 3 of 100 the
                // spacing is 50: the first cross lies at (-50, 50), and row 1, column 2 at (50,
                // 0), with its groups starting at (1 * 3 + 2) * 7 = 35.
                const double xc = j * d - work / 2, yc = work / 2 - i * d;
                const auto group = figure.groups.begin() + (i * count + j) * 7;
                // Each bar is drawn three times, in the middle and 0.1 to either side, in exactly
                // this order.
                const double dy[3] = {0, 0.1, -0.1};
                for (int k = 0; k < 3; ++k) {
                    const auto& h = group[k].paths.front().points;
                    QVERIFY(h.size() == 2 && near(h[0], xc - m, yc + dy[k]) && near(h[1], xc + m, yc + dy[k]));
                    const auto& v = group[3 + k].paths.front().points;
                    QVERIFY(v.size() == 2 && near(v[0], xc + dy[k], yc - m) && near(v[1], xc + dy[k], yc + m));
                }
                const auto& circles = group[6].paths.front().points;
                // Three circles follow one another in a single path. Each has 73 points, a step of
                // 5 degrees with the start repeated at the end, so point 18 is at 90 degrees.
                QCOMPARE(circles.size(), size_t(3 * 73));
                for (int r = 0; r < 3; ++r) {
                    const MarkPathPoint& start = circles[size_t(r * 73)];
                    // The circles grow by 0.1 each, and their common centre is 0.1 to the left of
                    // the cross.
                    QVERIFY(near(start, xc - 0.1 + radius + 0.1 * r, yc));
                    const MarkPathPoint& quarter = circles[size_t(r * 73 + 18)]; // 90 degrees
                    QVERIFY(std::abs(quarter.x - (xc - 0.1)) < 1e-5
                            && std::abs(quarter.y - (yc + radius + 0.1 * r)) < 1e-5);
                }
            }
        }
        if (count == 3) {
            // An L in the upper right quarter breaks the symmetry of the nine crosses. For 100
            // with a bar of 4 it runs (25, 29), (25, 21), (29, 21); the last copy is shifted
            // inwards and ends at (28.9, 21.1).
            const double g = work / 4, f = cross;
            const auto& l = figure.groups[size_t(count * count * 7)].paths.front().points;
            QVERIFY(l.size() == 3 && near(l[0], g, g + f) && near(l[1], g, g - f) && near(l[2], g + f, g - f));
            const auto& l3 = figure.groups.back().paths.front().points;
            QVERIFY(near(l3[0], g + 0.1, g + f) && near(l3[2], g - 0.1 + f, g + 0.1 - f));
        }
    }

    // MarkPoint on the simulated controller: kind 0 the 3 x 3 pattern (mode 1 traced with the
    // preview light), kind 1 the 9 x 9 pattern marked, other kinds nothing.
    void markPoint_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("paths"); // -1: no run
        QTest::addColumn<bool>("traced");
        // The path counts are the group counts of the figure, as each group holds one path. Kind 1
        // is marked even with mode 1, so only kind 0 follows the mode.
        QTest::newRow("3 x 3 traced") << 0 << 1 << 66 << true;
        QTest::newRow("3 x 3 marked") << 0 << 0 << 66 << false;
        QTest::newRow("9 x 9") << 1 << 1 << 567 << false;
        QTest::newRow("kind 2") << 2 << 0 << -1 << false;
    }
    void markPoint()
    {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(int, paths);
        QFETCH(bool, traced);
        setWorkSize(100, false);
        // True is expected for kind 2 as well: an unknown kind starts nothing but is not an error.
        QVERIFY(vision()->MarkPoint(kind, mode));
        MarkJob job;
        if (paths < 0) {
            QVERIFY(!lastJob(job));
            return;
        }
        QVERIFY(lastJob(job));
        QCOMPARE(job.redLight, traced);
        // For a traced run only the preview light is checked; the paths below are compared for
        // marked runs.
        if (traced)
            return;
        QCOMPARE(int(job.markPaths().size()), paths);
        // The crosses with their circles span the work area.
        double left = 1e9, right = -1e9;
        for (const auto& path : job.markPaths())
            for (const PointF2d& p : path) {
                left = std::min(left, p.x());
                right = std::max(right, p.x());
            }
        // The outermost points belong to the largest circle, radius 4 + 0.2, whose centre is 0.1
        // to the left: -50 - 0.1 - 4.2 = -54.3 and 50 - 0.1 + 4.2 = 54.1.
        QVERIFY2(std::abs(left - (-50 - 4.3)) < 0.01 && std::abs(right - (50 + 4.1)) < 0.01,
                 qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    }

    void markPointWithoutDevice()
    {
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        // The missing device is reported twice over: MarkPoint gives false and leaves the SDK's
        // text, while the direct pattern call returns the error code itself.
        QVERIFY(!vision()->MarkPoint(0, 1));
        QCOMPARE(vision()->getLastError(), Translate::sdkErrorText(int(kErrDeviceNotFound)));
        QCOMPARE(VisionMark::instance().markPattern9x9(), kErrDeviceNotFound);
        MarkJob job;
        QVERIFY(!lastJob(job));
        // A kind that marks nothing succeeds even without a device, so the device is needed only
        // once there is a pattern to run.
        QVERIFY(vision()->MarkPoint(2, 0));
    }
};

// The application object has to exist before the test object and its dialogs. The client processes
// are ended after the last test and before main returns, with the test's result kept in between.
int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestVisionBridge test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_vision_bridge.moc"
