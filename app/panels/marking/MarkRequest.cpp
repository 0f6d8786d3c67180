/*
 * Works out what a marking request needs without holding any state: each function takes shapes, a
 * parameter copy, a laser set or a message text from its caller and hands the outcome back. The
 * range check walks the shape list and reports a position in it. The axis preparation edits the
 * caller's parameter copy and fills the run record beside it. The counter function turns a
 * device's running count into new parts, and the message functions map a controller's text to a
 * request or a notice.
 */
#include "MarkRequest.h"

#include "core/translations/Translate.h"
#include "shape/ShapeEntity.h"
#include "shape/ShapeList.h"
#include "utils/SdkError.h"

#include <QDebug>

#include <cstring>
#include <iterator>

namespace MarkRequest {

int firstShapeOutOfRange(const ShapeList& shapes, float width, float height, int mode)
{
    // The allowance is added in double precision and kept as a float, as the work size is.
    const float w = static_cast<float>(static_cast<double>(width) + kRangeAllowance);
    const float h = static_cast<float>(static_cast<double>(height) + kRangeAllowance);
    const float halfW = w / 2.0f;
    const float halfH = h / 2.0f;
    int index = 0;
    for (const ShapePtr& shape : shapes) {
        // A null entry is passed over but still counted, so the returned index is a position in
        // the whole list.
        if (shape) {
            const Rect2dConcept r = shape->getRange();
            const double left = r.left();
            const double right = r.left() + r.width();
            const double bottom = r.bottom();
            const double top = r.bottom() + r.height();
            bool outside = bottom < -halfH || top > halfH;
            // With a width of 100 mm, mode 33 accepts x from -0.1 to about 100.0001, while the
            // other modes accept about -50.00005 to 50.00005. The vertical check above is centred
            // in both cases.
            if (mode == kModeExpansion) {
                qDebug() << "rect.left():" << left << " rect.right():" << right;
                outside = outside || left < -0.1 || right > w;
            } else {
                outside = outside || left < -halfW || right > halfW;
            }
            if (outside)
                return index;
        }
        ++index;
    }
    return -1;
}

float circumference(float diameter)
{
    return static_cast<float>(static_cast<double>(diameter) * 3.141592653589793);
}

bool prepareAxisRun(ZurParam& param, int markType, float docCircumference, AxisRun& run)
{
    ZurLaserSet set = param.getParam("default");
    ZurExtMarkerParam& ext = param.extMarkerPar;
    // Returns a pointer into the local copy `set`, so the record can still be adjusted before the
    // set is written back. An id outside extAxes changes nothing and gives null.
    const auto replaceAxis = [&set](int id, const ExtAxisPar& axis) -> ExtAxisPar* {
        if (id < 0 || id >= static_cast<int>(set.extAxes.size()))
            return nullptr;
        set.extAxes[static_cast<size_t>(id)] = axis;
        return &set.extAxes[static_cast<size_t>(id)];
    };
    switch (markType) {
    case MarkTypeExpansion: {
        const int id = ext.rotMovePar.axisId;
        replaceAxis(id, ext.rotMoveParExt);
        run.control = ext.rotMovePar;
        run.control.axisId = id;
        run.control.bExtFlag = false;
        run.axisKind = 0;
        qDebug() << "rotMovePar" << id;
        break;
    }
    case MarkTypeRoller: {
        const int id = ext.rollerPar.axisId;
        replaceAxis(id, ext.rollerParExt);
        run.control = ext.rollerPar;
        run.axisKind = 1;
        qDebug() << id << "rollerPar" << id;
        break;
    }
    case MarkTypeClamp: {
        const int id = ext.clampPar.axisId;
        // The clamp turns the workpiece itself: one turn moves the surface by its circumference.
        if (ExtAxisPar* axis = replaceAxis(id, ext.clampParExt))
            axis->axset.screwPitch = docCircumference;
        ext.clampPar.axisId = id;
        run.control = ext.clampPar;
        run.axisKind = 2;
        qDebug() << id << "clampPar" << id;
        break;
    }
    default:
        return false;
    }
    // The axis record was replaced in a local copy; this call is what puts it into `param`.
    param.setParam(set);
    return true;
}

void addMarkingReport(ZurLaserSet& set, int32_t count, uint32_t timeMs, int32_t lastCount)
{
    if (timeMs == 0 || count <= 0)
        return;
    // After a count of 10, a report of 12 adds 2 parts and a report of 3 adds 3. The time below is
    // divided in whole numbers, so 1999 ms add 1 second.
    const int32_t parts = count >= lastCount ? count - lastCount : count;
    set.totalMarkTime += static_cast<int32_t>(timeMs / 1000u);
    set.totalPartCount += parts;
}

namespace {

struct TriggerKeyword {
    const char* keyword;
    Trigger trigger;
};

// Tested in this order: the first keyword that begins the text decides.
constexpr TriggerKeyword kTriggerKeywords[] = {
    {"redSigTripOneKey", Trigger::PreviewOneKey},
    {"markSigTripOneKey", Trigger::MarkOneKey},
    {"redToMarkSigTrip", Trigger::RedToMark},
    {"redSigTripStop", Trigger::StopRed},
    {"stopRedStartMarkSigTrip", Trigger::StopRedStartMark},
    {"markSigTripPause", Trigger::Pause},
    {"markSigTripContinue", Trigger::Resume},
    {"redSigTrip", Trigger::Preview},
};

} // namespace

Trigger triggerOf(const QByteArray& message)
{
    for (const TriggerKeyword& k : kTriggerKeywords) {
        if (message.startsWith(k.keyword))
            return k.trigger;
    }
    return Trigger::InputPort;
}

QString stopSignalText(const QString& message, const ZurLaserSet& set)
{
    bool ok = false;
    int n = message.toInt(&ok, 10);
    if (!ok)
        n = 0;
    QString text = Translate::sdkErrorText(static_cast<int>(kErrStopSignal));
    // A number outside the names, such as -1, leaves the stop text alone.
    if (n >= 0 && n < static_cast<int>(std::size(set.stopMarkNames)))
        text += QString::fromStdString(set.stopMarkNames[n]);
    return text;
}

} // namespace MarkRequest
