// The controller's flash store and packet channel against the simulated controller. Run by hand:
// bench_flash_store [file KiB] [transfer MiB].
// 1. The twelve configuration files (each of the given size, half of it random) saved into the
//    controller's flash and written back (median of 5 runs each).
// 2. A file written and read back over the packet channel with every pause set to 0 ms; the time
//    the protocol's own pauses would add is counted from the requests made.

#include "panels/device/FlashParamFiles.h"
#include "panels/device/PassThrough.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QByteArray content(int bytes, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b;
    b.reserve(bytes);
    while (b.size() < bytes / 2)
        b += "key = " + QByteArray::number(b.size() % 977) + "\n";
    while (b.size() < bytes)
        b += char(gen.generate() & 0xFF);
    return b.left(bytes);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    qputenv("QUORIX_DATA_DIR", folders.path().toLocal8Bit() + "/data");
    qputenv("QUORIX_CONFIG_DIR", folders.path().toLocal8Bit() + "/data/config");
    QCoreApplication app(argc, argv);
    const int fileKiB = argc > 1 ? std::atoi(argv[1]) : 64;
    const int transferMiB = argc > 2 ? std::atoi(argv[2]) : 20;

    ZurDirMgr::init();
    const auto controllers = ZurSim::instance()->controllers();
    if (controllers.empty()
        || ZurDevMgr::instance()->init(controllers.front()->devPar(), BOARD_TYPE_1000, nullptr) != kErrSuccess) {
        std::fprintf(stderr, "no simulated controller\n");
        return 1;
    }
    const auto sim = controllers.front();
    sim->setFlashBytes(16 * 1024 * 1024);
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();

    const QStringList files = deviceConfigFiles();
    for (int i = 0; i < files.size(); ++i) {
        QDir().mkpath(QFileInfo(files[i]).absolutePath());
        QFile f(files[i]);
        f.open(QIODevice::WriteOnly);
        f.write(content(fileKiB * 1024, quint32(i + 1)));
    }
    std::vector<double> saves;
    std::vector<double> loads;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        const bool saved = SaveParamToFlash();
        saves.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const bool loaded = LoadParamFromFlash();
        loads.push_back(t.nsecsElapsed() / 1e6);
        if (!saved || !loaded) {
            std::fprintf(stderr, "save %d load %d failed\n", saved, loaded);
            return 1;
        }
    }
    std::printf("twelve files of %d KiB: save %.1f ms, load %.1f ms (median of 5)\n", fileKiB, median(saves),
                median(loads));

    setPassThroughPauses({0, 0, 0, 0});
    const QByteArray data = content(transferMiB * 1024 * 1024, 99);
    QElapsedTimer t;
    t.start();
    const uint64_t before = sim->packetExchanges();
    if (!passThroughWriteFile(dev, 7, data)) {
        std::fprintf(stderr, "packet write failed\n");
        return 1;
    }
    const double writeMs = t.nsecsElapsed() / 1e6;
    const uint64_t writeExchanges = sim->packetExchanges() - before;
    t.restart();
    QByteArray back;
    if (!passThroughReadFile(dev, 7, back) || back != data) {
        std::fprintf(stderr, "packet read failed\n");
        return 1;
    }
    const double readMs = t.nsecsElapsed() / 1e6;
    const uint64_t readExchanges = sim->packetExchanges() - before - writeExchanges;
    // Every block is one request: 60 ms after each write block (18), 100 ms after each read (19).
    const PassThroughPauses protocol;
    const double blocks = std::ceil(double(data.size()) / passthrough::kMaxData);
    std::printf("packet file of %d MiB, pauses 0 ms: write %.0f ms (%llu exchanges), read %.0f ms (%llu exchanges)\n",
                transferMiB, writeMs, static_cast<unsigned long long>(writeExchanges), readMs,
                static_cast<unsigned long long>(readExchanges));
    std::printf("the protocol's pauses would add: write %.1f min, read %.1f min\n",
                (blocks + 1) * protocol.transfer / 60000.0, (blocks + 1) * protocol.record / 60000.0);
    ZurClientProcess::destroyAll();
    return 0;
}
