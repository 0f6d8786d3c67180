/*
 * Connects the vision module to the lens parameters and to the marking device. The single object
 * answers the request for the work size and writes corrections into parameter set m_index: both
 * correction entry points check their points and end in writeCorrection, which fills a copy of the
 * lens, saves and reloads its file, and only then hands the copy to ZurParamMgr. markPattern uses
 * the same set, builds its figure with patternFigure and sends both to the current device.
 * setGalvoIndex therefore has to come before a correction or pattern meant for the other set.
 */
#include "VisionMark.h"

#include "core/context/AppContext.h"
#include "executor/CalibFunc.h"
#include "utils/Logger.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kLog = "Quorix";

MarkPathGroup singlePath(std::vector<MarkPathPoint> points)
{
    MarkPath path;
    path.type = MarkPath::Mark;
    path.points = std::move(points);
    MarkPathGroup group;
    group.paths.push_back(std::move(path));
    return group;
}

MarkPathPoint pt(double x, double y)
{
    MarkPathPoint p;
    p.x = x;
    p.y = y;
    return p;
}

void logPoints(const std::vector<CalData>& points, size_t count)
{
    // There is no bounds check here: count must not exceed points.size(). The caller passes the
    // size itself, or 9 after SetCorrection9 has tested for it.
    for (size_t i = 0; i < count; ++i) {
        const CalData& p = points[i];
        Logger::write(Logger::Info, kLog, "%zu   (*ptr)[i].xA%f  (*ptr)[i].xA%f  (*ptr)[i].xT%f  (*ptr)[i].yT%f", i,
                      double(p.xA), double(p.yA), double(p.xT), double(p.yT));
    }
}

} // namespace

// Built with the program; the vision module keeps its address for the rest of the run.
VisionMark VisionMark::s_object;

VisionMark& VisionMark::instance()
{
    return s_object;
}

float VisionMark::GetWorkerSize()
{
    // Always the first light source's lens: both sources share the camera's field.
    const ZurLaserSet& set = ZurParamMgr::instance()->getZurParam(0).getParam("default");
    const float size = float(set.currentLens().workSizeW);
    std::printf("float GetWorkerSize() %f\n", double(size));
    return size;
}

std::string VisionMark::correctionFile(int set, bool lensB)
{
    const char* name = set == 0 ? (lensB ? "/lcsparam_b.cor" : "/lcsparam.cor")
                                : (lensB ? "/lcsparam_red_b.cor" : "/lcsparam_red.cor");
    return ZurDirMgr::getDataPath().getPathA() + name;
}

void VisionMark::ResetCorrection()
{
    ZurParamMgr* manager = ZurParamMgr::instance();
    for (int index = 0; index < 2; ++index) {
        ZurParam param = manager->getZurParam(index);
        ZurLaserSet set = param.getParam("default");
        // lens refers into the local set, so the changes below reach the manager only through
        // setParam and then setZurParam, in that order.
        GalvoParam& lens = set.currentLens();
        lens.szCorFile = correctionFile(index, set.IsGALVO_B);
        lens.calPt9 = CalDataPt9();
        lens.stackDataList.clear();
        lens.bUseCorFile = false;
        // Correction is off whether or not the emptied file could be written.
        if (!CalibFunc::saveUcf(lens.szCorFile.c_str(), lens, CalVer96))
            Logger::write(Logger::Error, kLog, "cannot write the correction file %s", lens.szCorFile.c_str());
        param.setParam(set);
        manager->setZurParam(param, index);
    }
}

bool VisionMark::SetCorrection9(const std::vector<CalData>* points)
{
    if (!points || points->size() < 9) {
        Logger::write(Logger::Error, kLog, "9-point correction refused: %zu points", points ? points->size() : 0);
        return false;
    }
    return writeCorrection("9", *points, false);
}

bool VisionMark::SetCorrection81(const std::vector<CalData>* points)
{
    if (!points || points->empty()) {
        Logger::write(Logger::Error, kLog, "81-point correction refused: no points");
        return false;
    }
    return writeCorrection("81", *points, true);
}

bool VisionMark::writeCorrection(const char* what, const std::vector<CalData>& points, bool grid)
{
    ZurParamMgr* manager = ZurParamMgr::instance();
    ZurParam param = manager->getZurParam(m_index);
    ZurLaserSet set = param.getParam("default");
    GalvoParam& lens = set.currentLens();
    Logger::write(Logger::Info, kLog, "%s场镜 %s点矫正   %s", set.IsGALVO_B ? "B" : "A", what, lens.szCorFile.c_str());

    // Both kinds of correction drop the earlier grid; only the nine-point one overwrites calPt9.
    lens.stackDataList.clear();
    if (grid) {
        StackData data;
        data.n = 9;
        data.points = points;
        lens.stackDataList.push_back(std::move(data));
    } else {
        for (int i = 0; i < 9; ++i)
            lens.calPt9.pt[i] = points[size_t(i)];
    }
    logPoints(points, grid ? points.size() : 9);
    lens.bUseCorFile = true;
    // Switched on only with its file written and read back: the controller marks from the file.
    if (!CalibFunc::saveUcf(lens.szCorFile.c_str(), lens, CalVer96)
        || !CalibFunc::loadUcf(lens.szCorFile.c_str(), lens)) {
        Logger::write(Logger::Error, kLog, "cannot write the correction file %s; correction unchanged",
                      lens.szCorFile.c_str());
        return false;
    }
    param.setParam(set);
    manager->setZurParam(param, m_index);
    return true;
}

MarkData VisionMark::patternFigure(int count, float workSize)
{
    MarkData figure;
    // One cross has no spacing, and count - 1 below would divide by zero.
    if (count < 2)
        return figure;
    const double w = workSize;
    const double d = w / (count - 1);
    double f = 0;
    // f is the full length of a cross stroke and m half of it. Dense grids on small fields shorten
    // it to fit the spacing: nine crosses over 50 mm lie d = 6.25 apart, so f = 3.25 and m =
    // 1.625. Over 110 mm f is 4.
    if (count >= 9)
        f = w < 60 ? d - 3 : w < 100 ? d - 4 : w <= 150 ? 4 : 6;
    else
        f = w <= 150 ? 4 : 6;
    const double m = f / 2;
    // The circle normally has radius f, twice the half stroke. In the tight grids it shrinks to
    // just outside the stroke ends, 1.625 + 0.5 = 2.125 in the 50 mm case, so that circles 6.25
    // apart do not overlap.
    double radius = f;
    if (count >= 9 && w < 60)
        radius = m + 0.5;
    else if (count >= 9 && w < 100)
        radius = m + 1;

    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            // Rows run from the top down and columns from left to right, centred on the origin:
            // three crosses over 100 mm have xc = -50, 0, 50 and yc = 50, 0, -50.
            const double xc = j * d - w / 2;
            const double yc = w / 2 - i * d;
            for (double y : {yc, yc + 0.1, yc - 0.1})
                figure.groups.push_back(singlePath({pt(xc - m, y), pt(xc + m, y)}));
            for (double x : {xc, xc + 0.1, xc - 0.1})
                figure.groups.push_back(singlePath({pt(x, yc - m), pt(x, yc + m)}));
            // The three rings form one path. Each ring has 73 points, because 0 and 360 degrees
            // are both included to close it, and the path then steps 0.1 outward to the next ring.
            std::vector<MarkPathPoint> circles;
            for (double r : {radius, radius + 0.1, radius + 0.2}) {
                for (int deg = 0; deg <= 360; deg += 5) {
                    const double a = deg * 3.1415925 / 180;
                    circles.push_back(pt(xc - 0.1 + r * std::cos(a), yc + r * std::sin(a)));
                }
            }
            figure.groups.push_back(singlePath(std::move(circles)));
        }
    }
    if (count == 3) {
        // The L in the upper right quarter tells the camera the pattern's orientation.
        const double g = w / 4;
        figure.groups.push_back(singlePath({pt(g, g + f), pt(g, g - f), pt(g + f, g - f)}));
        figure.groups.push_back(
            singlePath({pt(g - 0.1, g + f), pt(g - 0.1, g - 0.1 - f), pt(g + 0.1 + f, g - 0.1 - f)}));
        figure.groups.push_back(
            singlePath({pt(g + 0.1, g + f), pt(g + 0.1, g + 0.1 - f), pt(g - 0.1 + f, g + 0.1 - f)}));
    }
    return figure;
}

SdkError VisionMark::markPattern(int count, int mode)
{
    const float work = GetWorkerSize();
    const MarkData figure = patternFigure(count, work);
    std::printf("Mark workSize:%0.2f fDalt:%0.2f\n", double(work), count > 1 ? double(work) / (count - 1) : 0.0);

    ZurParam param = ZurParamMgr::instance()->getZurParam(m_index);
    // These settings apply to this job only, as param is not passed to setZurParam. Mode 0 becomes
    // 1 and mode 1 becomes 2 in the control record.
    param.markCtrl.mode = mode + 1;
    param.markCtrl.flag = true;
    param.markCtrl.count = 1;
    param.markCtrl.continuous = false;
    param.markCtrl.selectionOnly = false;
    // The light id is the reverse of the set index: set 0 gives pen 0 the id 1, set 1 gives it 0.
    // Without pens there is nothing to write.
    if (!param.pens.empty())
        param.pens[0].LightId = m_index == 0 ? 1 : 0;
    ZurLaserSet set = param.getParam("default");
    const GalvoParam& lens = set.currentLens();
    const char* name = set.IsGALVO_B ? "galvo2Param" : "galvoParam";
    Logger::write(Logger::Info, kLog, "   打标 l.%s.szCorFile:%s", name, lens.szCorFile.c_str());
    Logger::write(Logger::Info, kLog, "   打标 l.%s.bUseCorFile:%d", name, lens.bUseCorFile ? 1 : 0);

    // No device: nothing to send the pattern to (the client would pick whatever is current later).
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    if (!dev || !client)
        return kErrDeviceNotFound;
    return client->doPathMark(dev, param, figure);
}
