// Home tab and component panel benchmark. Writes 20 documents of about 500 shapes each (rectangles,
// ellipses and polylines) and 100 small component documents into a temporary folder, then times:
// the home tab's recent list built from the 20 documents with no picture kept (every document
// opened and drawn, as at start-up), the same list shown again with the kept pictures (the rebuild
// after every open and save-as), and the component panel built over the 100 components, cold and
// with the kept pictures. Then the news-and-videos home page over 50 such documents: shown after a
// list change with no picture kept (every document opened and drawn), shown after a list change
// with the kept pictures (the rebuild after an open or save-as), and shown again without a list
// change (a plain switch back to the home tab).
//
// Run by hand: bench/bench_home [rounds]
#include "core/settings/UiParam.h"
#include "panels/assets/ComponentDlg.h"
#include "panels/home/CHomePageDlg.h"
#include "panels/home/DocThumbnail.h"
#include "panels/home/HomePageWidget.h"
#include "panels/home/RecentFileList.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Figures {
    std::vector<double> values;
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void report(const char* what, const Figures& f)
{
    std::printf("%-52s median %8.1f ms, worst %8.1f ms\n", what, f.median(), f.worst());
}

bool writeDocument(const QString& path, int shapes, int seed)
{
    auto doc = std::make_shared<ZurDoc>();
    ShapeList list;
    for (int i = 0; i < shapes; ++i) {
        const double x = (i % 25) * 4.0 - 50 + seed;
        const double y = (i / 25) * 4.0 - 40;
        switch (i % 3) {
        case 0: {
            auto r = std::make_shared<RectangleEntity>("r" + std::to_string(i));
            r->changeWidth(3);
            r->changeHeight(2);
            r->translate(x, y);
            list.push_back(r);
            break;
        }
        case 1: {
            auto e = std::make_shared<EllipseEntity>("e" + std::to_string(i));
            e->changeWidth(1.5);
            e->changeHeight(1);
            e->translate(x, y);
            list.push_back(e);
            break;
        }
        default: {
            auto r = std::make_shared<RectangleEntity>("q" + std::to_string(i));
            r->changeWidth(1);
            r->changeHeight(3);
            r->changePenNo(uint8_t(i % 16));
            r->translate(x, y);
            list.push_back(r);
            break;
        }
        }
    }
    doc->addShape(list);
    return doc->saveAs(path.toStdWString()) == kErrSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QTemporaryDir temp;
    const QString recentFolder = temp.path() + QStringLiteral("/recent");
    const QString componentFolder = temp.path() + QStringLiteral("/components");
    QDir().mkpath(recentFolder);
    QDir().mkpath(componentFolder);
    std::vector<std::string> recent;
    for (int i = 0; i < 20; ++i) {
        const QString path = recentFolder + QStringLiteral("/drawing%1.orzr").arg(i);
        if (!writeDocument(path, 500, i)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        recent.push_back(path.toStdString());
    }
    for (int i = 0; i < 100; ++i) {
        const QString path = componentFolder + QStringLiteral("/part%1.orzr").arg(i);
        if (!writeDocument(path, 30, i)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    HomePageWidget page;
    page.resize(1200, 800);
    page.show();
    Figures cold, warm;
    for (int r = 0; r < rounds; ++r) {
        clearDocThumbnailCache();
        cold.values.push_back(timed([&] { page.updateRecentFiles(&recent); }));
        warm.values.push_back(timed([&] { page.updateRecentFiles(&recent); }));
    }
    std::printf("home tab, 20 recent documents of 500 shapes, %d rounds\n", rounds);
    report("  shown (every document opened and drawn)", cold);
    report("  shown again (pictures kept)", warm);

    UiParam param = UiParam::get();
    param.storeLocation = componentFolder.toStdString();
    UiParam::instance()->set(param); // in memory only: the bench writes no settings
    Figures panelCold, panelWarm;
    QWidget parent;
    parent.resize(1200, 800);
    for (int r = 0; r < rounds; ++r) {
        clearDocThumbnailCache();
        panelCold.values.push_back(timed([&] { ComponentDlg panel(&parent); }));
        panelWarm.values.push_back(timed([&] { ComponentDlg panel(&parent); }));
    }
    std::printf("component panel, 100 components of 30 shapes, %d rounds\n", rounds);
    report("  built (every component opened and drawn)", panelCold);
    report("  built again (pictures kept)", panelWarm);

    // The v1 home page reads the list from the UI parameters when it is shown after a change.
    for (int i = 20; i < 50; ++i) {
        const QString path = recentFolder + QStringLiteral("/drawing%1.orzr").arg(i);
        if (!writeDocument(path, 500, i)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        recent.push_back(path.toStdString());
    }
    param.historyDocuments = recent;
    UiParam::instance()->set(param);
    CHomePageDlg v1;
    v1.resize(1400, 900);
    const auto showAfterChange = [&] {
        v1.hide();
        v1.updateRecentFiles(&recent);
        return timed([&] { v1.show(); });
    };
    Figures v1Cold, v1Kept, v1Again;
    for (int r = 0; r < rounds; ++r) {
        clearDocThumbnailCache();
        v1Cold.values.push_back(showAfterChange());
        QApplication::processEvents(); // the replaced tiles go
        v1Kept.values.push_back(showAfterChange());
        QApplication::processEvents();
        v1.hide();
        v1Again.values.push_back(timed([&] { v1.show(); }));
    }
    const int tiles = v1.recentList()->items().size() - 1;
    std::printf("v1 home page, 50 recent documents of 500 shapes (%d tiles), %d rounds\n", tiles, rounds);
    report("  shown after a list change (every document drawn)", v1Cold);
    report("  shown after a list change (pictures kept)", v1Kept);
    report("  shown again without a list change", v1Again);
    return tiles == 50 ? 0 : 1;
}
