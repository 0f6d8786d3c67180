// The multi-point field correction at its largest grid, 65 x 65, on the simulated controller. Run
// by hand (offscreen): bench_fit_correction [runs].
// 1. The point table rebuilt from a stored 65 x 65 grid entry (4225 rows x 5 cells), by switching
//    the grid size with the dialog shown, and by a reset to the ideal grid (median of the runs).
// 2. The CalPoints figure of the grid (8,456 strokes) built, and marked: the device client's call
//    that turns it into a controller job and starts it (median of the runs).

#include "panels/device/CalFigures.h"
#include "panels/device/FitCorrection.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurMsg.h"
#include "zurDI/ZurParamMgr.h"
#include "zurDI/ZurSim.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Two timing passes share one parameter set. The first feeds a hand-made grid entry to the dialog
// and drives its combo box and reset button, checking the row count after each switch. The second
// builds the stroke figure, then hands its last build to the device client with the same set. Each
// run adds one sample to a vector, and the middle sample is printed; with an even count it is the
// upper of the two middle ones, so 1, 2, 3, 4 gives 3. An empty vector must not reach this.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    qputenv("QUORIX_DATA_DIR", folders.path().toLocal8Bit() + "/data");
    qputenv("QUORIX_CONFIG_DIR", folders.path().toLocal8Bit() + "/data/config");
    // A platform already chosen in the environment wins. This has to precede the QApplication,
    // which loads its platform plugin on construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least one run, so the medians have a sample: no argument gives 5, and "0" or a word,
    // which atoi turns into 0, gives 1.
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    ZurDirMgr::init();

    // 1. The table.
    constexpr int n = 65;
    ZurLaserSet set = ZurParamMgr::instance()->getZurParam(0).getParam("default");
    // A reference into the set, so the edits below reach both the dialog and the marking
    // parameters.
    GalvoParam& lens = set.galvoParam;
    lens.galvoSize = 110;
    lens.workSizeW = lens.workSizeH = 100;
    lens.szCorFile.clear();
    StackData grid;
    grid.n = n;
    // 65 points span 64 gaps, so the step is 100 / 64 = 1.5625.
    const float d = 100.0f / (n - 1);
    // Rows run from the top down, columns from left to right. The second pair is the first shifted
    // by (-0.01, +0.01): the first point is (-50, 50) with (-50.01, 50.01).
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            grid.points.push_back({j * d - 50, 50 - i * d, j * d - 50.01f, 50.01f - i * d});
    lens.stackDataList = {grid};
    set.calMarkSize = 1;

    // Nobody is there to answer a message box during the run.
    DialogAnswerHook::setForTests([](const BoxRequest&) { return int(CMessageBox::Yes); });
    FitCorrection dialog;
    dialog.setParam(set, 0);
    dialog.initDialog();
    dialog.show();
    QApplication::processEvents();
    auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("cmbPointCount"));
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tabWCalPoint"));
    std::vector<double> switches;
    std::vector<double> resets;
    for (int run = 0; run < runs; ++run) {
        // Moved away first, outside the timing: a combo box signals no change when its current
        // index is set again.
        sizes->setCurrentIndex(0);
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        sizes->setCurrentIndex(6);
        QApplication::processEvents(); // laid out and painted
        switches.push_back(msSince(t));
        // Stops the benchmark if index 6 did not yield all 4225 rows, so a partial rebuild is not
        // reported as a fast one.
        if (table->rowCount() != n * n) {
            std::fprintf(stderr, "the table shows %d rows\n", table->rowCount());
            return 1;
        }
        t.restart();
        dialog.findChild<QPushButton*>(QStringLiteral("btnReset"))->click();
        QApplication::processEvents();
        resets.push_back(msSince(t));
    }
    std::printf("65 x 65 point table (%d rows): rebuilt from the grid entry %.1f ms, reset to the ideal grid %.1f ms "
                "(median of %d)\n",
                table->rowCount(), median(switches), median(resets), runs);

    // 2. The figure.
    std::vector<double> builds;
    MarkData figure;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        buildCalFigure(CalFigure::CalPoints, {110, 100, n, 1}, figure);
        builds.push_back(msSince(t));
    }
    const auto controllers = ZurSim::instance()->controllers();
    if (controllers.empty()
        || ZurDevMgr::instance()->init(controllers.front()->devPar(), BOARD_TYPE_1000, nullptr) != kErrSuccess) {
        std::fprintf(stderr, "no simulated controller\n");
        return 1;
    }
    const auto sim = controllers.front();
    ZurMsg messages;
    const std::shared_ptr<ZurClientProcess> client = ZurClientProcess::createClient(&messages);
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    param.markCtrl.mode = 2;
    param.setParam(set);
    std::vector<double> marks;
    size_t vectors = 0;
    for (int run = 0; run < runs; ++run) {
        // Waits out the job stopped in the previous run before the timer starts.
        ZurSim::instance()->waitIdle(60000);
        QElapsedTimer t;
        t.start();
        const SdkError e = client->doPathMark(dev, param, figure);
        marks.push_back(msSince(t));
        if (e != kErrSuccess) {
            std::fprintf(stderr, "marking failed: 0x%x\n", unsigned(e));
            return 1;
        }
        // The count of the last run is the one printed.
        vectors = sim->lastJob().steps();
        client->stopMark(dev);
    }
    ZurSim::instance()->waitIdle(60000);
    std::printf("CalPoints figure of 65 x 65: %zu strokes built in %.2f ms; marked (job of %zu vectors built and "
                "started) in %.1f ms (median of %d)\n",
                figure.groups.size(), median(builds), vectors, median(marks), runs);
    DialogAnswerHook::setForTests(nullptr);
    // Called while the message object and the application still exist.
    ZurClientProcess::destroyAll();
    return 0;
}
