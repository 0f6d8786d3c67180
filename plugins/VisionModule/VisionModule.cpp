/*
 * Calibrates a camera against printed boards and mark grids, finds a learned template in its
 * pictures and measures height from a light spot, all on one shared object. A picture enters
 * through showPicture, which keeps it in colour, in grey and as pixmaps; template search, grid
 * search and spot search then read that stored state. CameraCorrection sets the millimetres per
 * pixel that later positions are scaled by, so it belongs before them. Template search needs a
 * stored picture and learnTemplate first, and height measurement needs start, captures at several
 * heights, then continue. Many entries first ask a JSON script, whose answer replaces the picture
 * work.
 */
#include "VisionModule.h"
#include "VisionScript.h"

#include <opencv2/imgproc.hpp>

#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kBoardSquareMm = 5.0; // the calibration chessboard
// On the -1..1 correlation scale. The coarse pass of locateTemplate uses the lower of 0.5 and
// this, so places weakened by reduction still reach the full-size check.
constexpr double kMinScore = 0.8;
// Two degrees means 180 coarse rotations, from -180 to 178; halving the step doubles that work.
// The reported angle is finer than the step because a parabola is fitted through neighbouring
// scores.
constexpr double kAngleStep = 2.0;
// Height calibration: samples within this of each other are one height or one aim; a fitted
// relation must give every sample's height within the tolerance; heights beyond the limit are
// no measurement (the spot is not the one calibrated).
constexpr double kSameHeightMm = 0.001;
constexpr double kSameAimMm = 0.001;
constexpr double kHeightToleranceMm = 0.5;
// heightMeasure returns thousandths of a millimetre in an int, and this limit keeps the value
// within 2000000 either way.
constexpr double kMaxHeightMm = 2000;

uint32_t code(const QJsonValue& v)
{
    // Passing through 64 bits keeps codes above the signed 32-bit range: 4294967295 survives, and
    // -1 becomes the same value. A missing or non-numeric entry gives 0.
    return static_cast<uint32_t>(static_cast<int64_t>(v.toDouble()));
}

// Pixmaps exist only beside a GUI application.
QPixmap pixmapOf(const QImage& image)
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QPixmap::fromImage(image) : QPixmap();
}

} // namespace

// Built on the first call and kept until the program ends, so calibration, template and picture
// are shared by all callers.
VisionModule& VisionModule::instance()
{
    static VisionModule module;
    return module;
}

// True means the script holds an object for this entry and the caller must answer from `out`.
// Otherwise `out` and m_error stay as they were. The error is stored before a scripted exception
// is thrown, so it can still be read after the catch.
bool VisionModule::scripted(const char* entry, QJsonObject& out)
{
    const QJsonValue v = vision::script().value(QLatin1String(entry));
    if (!v.isObject())
        return false;
    out = v.toObject();
    m_error = code(out.value(QStringLiteral("error")));
    if (out.value(QStringLiteral("throw")).toBool())
        throw std::runtime_error(std::string("scripted failure of ") + entry);
    return true;
}

bool VisionModule::init(IVisionMark* mark)
{
    QJsonObject s;
    // The answer is ignored here: a scripted exception leaves m_mark unchanged, and anything else
    // goes on to store it.
    scripted("init", s);
    m_mark = mark;
    return succeed();
}

bool VisionModule::switchGalvoB(bool on)
{
    m_galvoB = on;
    return succeed();
}

uint32_t VisionModule::lastErrorCode()
{
    // A code at the top level of the script overrides whatever the last call recorded.
    const QJsonObject script = vision::script();
    if (script.contains(QStringLiteral("lastErrorCode")))
        return code(script.value(QStringLiteral("lastErrorCode")));
    return m_error;
}

// The origin moves to the picture's middle and y turns upwards. In a picture 1001 pixels wide at
// 0.1 mm per pixel, x = 600 gives (600 - 500) * 0.1 = 10 mm. The point must come from the current
// m_gray, whose size sets the middle.
cv::Point2d VisionModule::toField(const cv::Point2d& px) const
{
    return cv::Point2d((px.x - (m_gray.cols - 1) / 2.0) * m_mmPerPx, ((m_gray.rows - 1) / 2.0 - px.y) * m_mmPerPx);
}

void VisionModule::showPicture(const QImage& image)
{
    m_image = image;
    m_gray = vision::toGray(image);
    m_first = pixmapOf(image);
    m_work = m_first;
    // Outlines drawn for the previous picture must not be offered with the new one.
    m_alternate = QPixmap();
}

// Leaves m_mmPerPx alone, so a board can be checked without changing the scale in use. Squares 50
// pixels wide give 5 / 50 = 0.1 mm per pixel.
bool VisionModule::measureBoard(const QImage& image, double& mmPerPx)
{
    const cv::Mat gray = vision::toGray(image);
    if (gray.empty())
        return fail(VisionError::CalibNoImageSize);
    double square = 0;
    int corners = 0;
    if (!vision::chessboardSquare(gray, square, corners))
        return fail(VisionError::CalibNoPattern);
    mmPerPx = kBoardSquareMm / square;
    return succeed();
}

bool VisionModule::CameraCorrection(const QImage& image)
{
    QJsonObject s;
    if (scripted("CameraCorrection", s))
        return s.value(QStringLiteral("result")).toBool();
    double mmPerPx = 0;
    if (!measureBoard(image, mmPerPx))
        return false;
    // Stored only once the board has been measured; a failed correction keeps the earlier scale
    // and picture.
    m_mmPerPx = mmPerPx;
    showPicture(image);
    return true;
}

bool VisionModule::hasCalibrationBoard(const QImage& image)
{
    QJsonObject s;
    if (scripted("hasCalibrationBoard", s))
        return s.value(QStringLiteral("result")).toBool();
    double mmPerPx = 0;
    return measureBoard(image, mmPerPx);
}

bool VisionModule::RangeRatio(const QImage& image, bool)
{
    QJsonObject s;
    if (scripted("RangeRatio", s))
        return s.value(QStringLiteral("result")).toBool();
    // The board still measures the scale the camera was corrected to (within 1 %).
    double mmPerPx = 0;
    if (!measureBoard(image, mmPerPx))
        return false;
    return std::abs(mmPerPx / m_mmPerPx - 1) <= 0.01 ? succeed() : fail(VisionError::CorrectionFailed);
}

bool VisionModule::MarkCorrection3X3(const QImage& image, bool, bool)
{
    return markCorrection(image, 3, "MarkCorrection3X3");
}

bool VisionModule::MarkCorrection9X9(const QImage& image, bool, bool)
{
    return markCorrection(image, 9, "MarkCorrection9X9");
}

bool VisionModule::markCorrection(const QImage& image, int count, const char* entry)
{
    std::vector<CalData> points;
    QJsonObject s;
    if (scripted(entry, s)) {
        // Scripted points replace only the measurement and still go to m_mark below; without them
        // the scripted result is the whole answer.
        if (!s.contains(QStringLiteral("points")))
            return s.value(QStringLiteral("result")).toBool();
        for (const QJsonValue& v : s.value(QStringLiteral("points")).toArray()) {
            const QJsonArray p = v.toArray();
            // The order is nominal x, nominal y, measured x, measured y, as in the measured
            // branch. Values absent from a short array become 0.
            points.push_back({float(p.at(0).toDouble()), float(p.at(1).toDouble()), float(p.at(2).toDouble()),
                              float(p.at(3).toDouble())});
        }
    } else {
        if (!m_mark)
            return fail(VisionError::CalibNotInitialised);
        // Must come before toField, which takes the picture's size from m_gray.
        showPicture(image);
        std::vector<cv::Point2d> centres;
        if (m_gray.empty())
            return fail(VisionError::CalibNoImageSize);
        if (!vision::findMarkGrid(m_gray, count, centres))
            return fail(VisionError::CrossNotFound);
        const double work = m_mark->GetWorkerSize();
        if (!(work > 0))
            return fail(VisionError::PhysicalConversion);
        // The outer marks lie on the field's edges, so there is one gap fewer than marks: a 100 mm
        // field has steps of 50 mm for 3 marks and 12.5 mm for 9.
        const double step = work / (count - 1);
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                // The circles about each cross are drawn 0.1 mm to its left.
                const cv::Point2d actual = toField(centres[size_t(i * count + j)]) + cv::Point2d(0.1, 0);
                // findMarkGrid lists rows from the top and each row from the left, so i lowers y
                // and j raises x. With 3 marks over 100 mm, i = 1 and j = 2 give the nominal point
                // (50, 0).
                points.push_back(
                    {float(j * step - work / 2), float(work / 2 - i * step), float(actual.x), float(actual.y)});
            }
        }
    }
    if (!m_mark)
        return fail(VisionError::CalibNotInitialised);
    const bool stored = count == 3 ? m_mark->SetCorrection9(&points) : m_mark->SetCorrection81(&points);
    return stored ? succeed() : fail(VisionError::CorrectionFailed);
}

bool VisionModule::learnTemplate(const QRect& outline, const QRect& direction)
{
    QJsonObject s;
    if (scripted("learnTemplate", s))
        return s.value(QStringLiteral("result")).toBool();
    if (m_gray.empty())
        return fail(VisionError::NoResult);
    // Boxes drawn from right to left or bottom to top arrive with negative sizes.
    const QRect box = outline.normalized() & QRect(0, 0, m_gray.cols, m_gray.rows);
    // 12 is the smallest side whose central square reaches the 8 pixels locateTemplate requires:
    // 12 / 1.414 rounds down to 8, 11 / 1.414 to 7.
    if (box.width() < 12 || box.height() < 12)
        return fail(VisionError::NoResult);
    // The copy owns its pixels, so the template outlives the picture it was cut from.
    m_template = m_gray(cv::Rect(box.x(), box.y(), box.width(), box.height())).clone();
    m_outline = box;
    m_referenceAngle = 0;
    const QRect mark = direction.normalized();
    if (mark.isValid()) {
        const QPointF d = QRectF(mark).center() - QRectF(box).center();
        // Picture y runs down, hence the minus: a direction box 10 pixels right of and 10 above
        // the outline's centre gives 45 degrees. An invalid box leaves the angle at 0.
        m_referenceAngle = std::atan2(-d.y(), d.x()) * 180 / M_PI;
    }
    return succeed();
}

void VisionModule::getMatchOffset(float* a, float* b, float* c, float* d)
{
    QJsonObject s;
    // The width is converted with the scale in force now, so a camera correction made after
    // learning changes it.
    float values[4] = {float(m_referenceAngle), 0.0f, 0.0f, float(m_outline.width() * m_mmPerPx)};
    if (scripted("getMatchOffset", s)) {
        const QJsonArray v = s.value(QStringLiteral("values")).toArray();
        for (int i = 0; i < 4; ++i)
            values[i] = float(v.at(i).toDouble());
    }
    float* out[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        if (out[i])
            *out[i] = values[i];
    }
}

void VisionModule::prepareLocate()
{
    m_error = VisionError::None;
}

bool VisionModule::locate(QList<VisionMatch>& out, bool draw)
{
    out.clear();
    QJsonObject s;
    if (scripted("locate", s)) {
        for (const QJsonValue& v : s.value(QStringLiteral("matches")).toArray()) {
            const QJsonArray m = v.toArray();
            VisionMatch match;
            match.x = float(m.at(0).toDouble());
            match.y = float(m.at(1).toDouble());
            match.angle = float(m.at(2).toDouble());
            match.score = 1.0f;
            match.index = int32_t(out.size());
            out.append(match);
        }
        // Without an explicit result, the call succeeds exactly when the script lists a match.
        return s.value(QStringLiteral("result")).toBool(!out.isEmpty());
    }
    if (m_gray.empty() || m_template.empty())
        return fail(VisionError::NoResult);
    const std::vector<vision::TemplateHit> hits = vision::locateTemplate(m_gray, m_template, kMinScore, kAngleStep);
    for (const vision::TemplateHit& hit : hits) {
        const cv::Point2d at = toField(hit.centre);
        VisionMatch match;
        match.x = float(at.x);
        match.y = float(at.y);
        // This is the turn from the learned pose; the reference angle is not added here but handed
        // out by getMatchOffset.
        match.angle = float(hit.angle);
        match.score = float(hit.score);
        match.index = int32_t(out.size());
        out.append(match);
    }
    if (draw && !m_image.isNull()) {
        // Each workpiece's outline where it was found.
        QImage shown = m_image.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&shown);
        painter.setPen(QPen(Qt::green, std::max(2, shown.width() / 800)));
        for (const vision::TemplateHit& hit : hits) {
            painter.save();
            painter.translate(hit.centre.x, hit.centre.y);
            // QPainter turns clockwise for positive angles, while hits count counter-clockwise.
            painter.rotate(-hit.angle);
            painter.drawRect(
                QRectF(-m_outline.width() / 2.0, -m_outline.height() / 2.0, m_outline.width(), m_outline.height()));
            painter.restore();
        }
        // Painting has to end before the image is read for the pixmap. m_first keeps the picture
        // without outlines.
        painter.end();
        m_work = pixmapOf(shown);
        m_alternate = m_work;
    }
    return out.isEmpty() ? fail(VisionError::NoResult) : succeed();
}

void VisionModule::setImage(const QImage& image)
{
    showPicture(image);
}

void VisionModule::updateLocate(const QImage& image)
{
    showPicture(image);
    QList<VisionMatch> found;
    // The return value is dropped; the outcome shows in the recorded error and the pixmaps. A
    // scripted answer returns before drawing, so the picture then stays plain.
    locate(found, true);
}

QPixmap* VisionModule::firstPixmap()
{
    return &m_first;
}

QPixmap* VisionModule::workPixmap()
{
    return m_work.isNull() ? nullptr : &m_work;
}

QPixmap* VisionModule::alternatePixmap()
{
    return m_alternate.isNull() ? nullptr : &m_alternate;
}

int VisionModule::heightCalibStart()
{
    QJsonObject s;
    if (scripted("heightCalibStart", s))
        return s.value(QStringLiteral("result")).toInt();
    m_heightStarted = true;
    // Only the samples are dropped: a finished calibration keeps serving heightMeasure until
    // heightCalibContinue replaces it.
    m_heightSamples.clear();
    succeed();
    return 1;
}

bool VisionModule::lastSpot(cv::Point2d& centre, double& diameter)
{
    if (m_image.isNull())
        return fail(VisionError::CalibNoImageSize);
    // Works on the colour picture, not m_gray, because a pure blue spot is dark in grey but has
    // full brightness by its strongest channel.
    if (!vision::findLightSpot(vision::toBrightness(m_image), centre, diameter))
        return fail(VisionError::HeightFailed);
    return true;
}

bool VisionModule::sameAim(const cv::Point2d& a, float x, float y) const
{
    return std::hypot(a.x - x, a.y - y) < kSameAimMm;
}

int VisionModule::heightCalibCapture(float heightMm, float lightX, float lightY)
{
    QJsonObject s;
    if (scripted("heightCalibCapture", s))
        return s.value(QStringLiteral("result")).toInt();
    if (!m_heightStarted)
        return fail(VisionError::CalibNotInitialised);
    // One calibration is for one aim of the light: elsewhere the spot follows other lines.
    if (!m_heightSamples.empty() && !sameAim(m_heightAim, lightX, lightY))
        return fail(VisionError::HeightFailed);
    vision::HeightSample sample;
    sample.heightMm = heightMm;
    if (!lastSpot(sample.centre, sample.diameter))
        return 0;
    m_heightAim = cv::Point2d(lightX, lightY);
    // A picture taken again at a height replaces the one before.
    const auto same = std::find_if(m_heightSamples.begin(), m_heightSamples.end(), [&](const vision::HeightSample& h) {
        // Heights of 10 and 10.0005 mm count as one. Near-equal heights would add samples without
        // the spread the fit needs.
        return std::abs(h.heightMm - sample.heightMm) < kSameHeightMm;
    });
    if (same != m_heightSamples.end())
        *same = sample;
    else
        m_heightSamples.push_back(sample);
    succeed();
    return 1;
}

int VisionModule::heightCalibContinue()
{
    QJsonObject s;
    if (scripted("heightCalibContinue", s))
        return s.value(QStringLiteral("result")).toInt();
    if (!m_heightStarted)
        return fail(VisionError::CalibNotInitialised);
    vision::HeightRelation relation;
    double worst = 0;
    // A relation that misses its own samples by more than the tolerance is no calibration; the
    // one completed before stays.
    if (!vision::fitHeightRelation(m_heightSamples, relation, worst) || worst > kHeightToleranceMm)
        return fail(VisionError::HeightFailed);
    m_height = relation;
    m_heightCalibratedAim = m_heightAim;
    m_heightCalibrated = true;
    // Reached only on success, so after a failed fit more heights can be captured and this called
    // again. After success, new captures need heightCalibStart.
    m_heightStarted = false;
    succeed();
    return int(m_heightSamples.size());
}

int VisionModule::heightMeasure(float lightX, float lightY)
{
    QJsonObject s;
    if (scripted("heightMeasure", s))
        return s.value(QStringLiteral("result")).toInt();
    if (!m_heightCalibrated)
        return fail(VisionError::NoCalibrationData);
    if (!sameAim(m_heightCalibratedAim, lightX, lightY))
        return fail(VisionError::HeightFailed);
    cv::Point2d centre;
    double diameter = 0;
    if (!lastSpot(centre, diameter))
        return 0;
    const double mm = vision::heightOf(m_height, centre, diameter);
    // The relation divides by a diameter that may come from the spot's place, so the result can be
    // infinite or absurdly large for a spot off the calibrated line.
    if (!std::isfinite(mm) || std::abs(mm) > kMaxHeightMm)
        return fail(VisionError::HeightFailed);
    succeed();
    // Thousandths of a millimetre: 12.3456 mm returns 12346. Since 0 is also a valid height, 0
    // alone does not mean failure.
    return int(std::lround(mm * 1000));
}

// C linkage keeps the exported name plain, so it can be looked up in the library at run time. The
// object is static, so callers must not delete it.
extern "C" VISION_EXPORT IVisionModule* GetVisionModule()
{
    return &VisionModule::instance();
}
