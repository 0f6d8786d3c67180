#pragma once

// The vision module (libVisionModule.so in the program folder): it locates workpieces in camera
// pictures and calibrates the galvanometer field from pictures of marked patterns. The program
// loads it at run time, takes its module object from the export GetVisionModule and hands it one
// IVisionMark object through which the module asks for the work size and returns corrections.
//
// Both sides are built from this header: the order of the virtual entries is the contract, and
// entries that the program does not call keep their places.

#include "param/DeviceRecords.h"

#include <QList>
#include <QPixmap>
#include <QRect>

#include <cstdint>
#include <vector>

#if defined(_WIN32)
#define VISION_EXPORT __declspec(dllexport)
#else
#define VISION_EXPORT __attribute__((visibility("default")))
#endif

#define VISION_GET_MODULE_SYMBOL "GetVisionModule"

// One located workpiece: its centre in field millimetres, its angle in degrees, how well it
// matched (0..1) and its place in the module's list.
struct VisionMatch {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float score = 0.0f;
    int32_t index = 0;
};
static_assert(sizeof(VisionMatch) == 20, "five 4-byte values");

// The module's error codes (IVisionModule::lastErrorCode).
namespace VisionError {
constexpr uint32_t None = 0;
constexpr uint32_t NoResult = 1;
constexpr uint32_t CalibNotInitialised = 0x80000001;
constexpr uint32_t CalibUnknown = 0x80000002;
constexpr uint32_t CalibTooFewPairs = 0x80000003;
constexpr uint32_t CalibCountMismatch = 0x80000004;
constexpr uint32_t CalibNoPattern = 0x80000005;
constexpr uint32_t CalibMatrixFailed = 0x80000006;
constexpr uint32_t CalibFailed = 0x80000007;
constexpr uint32_t CameraNotCalibrated = 0x80000008;
constexpr uint32_t CalibCollinear = 0x80000009;
constexpr uint32_t CalibNoImageSize = 0x8000000A;
constexpr uint32_t CalibBadAxes = 0x8000000B;
constexpr uint32_t CalibTooFewCorners = 0x8000000C;
constexpr uint32_t CorrectionFailed = 0x80000011;
constexpr uint32_t CrossNotFound = 0x80000012;
constexpr uint32_t LNotFound = 0x80000013;
constexpr uint32_t HorizontalAngle = 0x80000014;
constexpr uint32_t VerticalAngle = 0x80000015;
constexpr uint32_t PhysicalConversion = 0x80000016;
constexpr uint32_t NoCalibrationData = 0x80000021;
constexpr uint32_t HeightFailed = 0x80000022;
} // namespace VisionError

// What the program does for the module. The module calls these on the GUI thread, from inside its
// own entries (init and the corrections).
class IVisionMark {
public:
    virtual ~IVisionMark() = default;
    virtual void Reserved() = 0;
    // The side of the square work area in millimetres (the field centre is (0, 0), y up).
    virtual float GetWorkerSize() = 0;
    // Switches the correction off for both light sources and writes empty correction files.
    virtual void ResetCorrection() = 0;
    // The nine measured points of the 3 x 3 pattern, rows from the top, each row from the left.
    // False when the correction could not be written (it is then not switched on).
    virtual bool SetCorrection9(const std::vector<CalData>* points) = 0;
    // The measured points of the 9 x 9 pattern, in the same order. False as above.
    virtual bool SetCorrection81(const std::vector<CalData>* points) = 0;
};

class IVisionModule {
public:
    virtual void reserved1() = 0;
    // Takes the program's callback object (kept for the rest of the run).
    virtual bool init(IVisionMark* mark) = 0;
    // Which lens the following calibrations and locates are for (true: lens B).
    virtual bool switchGalvoB(bool on) = 0;
    virtual int reserved4() = 0;
    virtual int reserved5(bool, unsigned int) = 0;
    // The code of the last failure (VisionError), 0 after a success.
    virtual uint32_t lastErrorCode() = 0;
    virtual void reserved7() = 0;
    // Measures the pixel size from a picture of the chessboard of 5 mm squares.
    virtual bool CameraCorrection(const QImage& image) = 0;
    // Finds the crosses of the marked 3 x 3 (9 x 9) pattern and hands the program the correction.
    virtual bool MarkCorrection3X3(const QImage& image, bool first, bool second) = 0;
    virtual bool MarkCorrection9X9(const QImage& image, bool first, bool second) = 0;
    virtual bool RangeRatio(const QImage& image, bool on) = 0;
    virtual bool hasCalibrationBoard(const QImage& image) = 0;
    // Crops the template from the last picture; direction marks the feature that gives the angle.
    virtual bool learnTemplate(const QRect& outline, const QRect& direction) = 0;
    // a: reference angle in degrees; b, c: offsets in millimetres; d: diameter or length in mm.
    virtual void getMatchOffset(float* a, float* b, float* c, float* d) = 0;
    virtual void prepareLocate() = 0;
    // Finds the template in the last picture. May throw.
    virtual bool locate(QList<VisionMatch>& out, bool draw) = 0;
    virtual void setImage(const QImage& image) = 0;
    virtual void updateLocate(const QImage& image) = 0;
    virtual QPixmap* firstPixmap() = 0;
    // The picture with what the last operation found drawn on it; may be null.
    virtual QPixmap* workPixmap() = 0;
    // The picture of the batch mode; may be null.
    virtual QPixmap* alternatePixmap() = 0;
    virtual int reserved22(unsigned int) = 0;
    // The height calibration: the camera moves with the Z axis and looks at the preview light's
    // spot, aimed at one field point, from a series of heights. Start forgets the heights taken so
    // far (1); capture measures the spot in the last picture (setImage) as taken heightMm above
    // the lowest Z position with the light at (lightX, lightY) in field millimetres (1 when
    // measured); continue fits how the spot's place and size follow the height (the number of
    // heights fitted). 0 is a failure, with lastErrorCode saying why.
    virtual int heightCalibStart() = 0;
    virtual int heightCalibCapture(float heightMm, float lightX, float lightY) = 0;
    // The height in micrometres above the lowest Z position at which the spot of the last picture
    // is seen, by the last completed calibration for that aim; lastErrorCode tells a failure (0)
    // from a height of 0.
    virtual int heightMeasure(float lightX, float lightY) = 0;
    virtual int heightCalibContinue() = 0;
    virtual int reserved27(float, float, float) = 0;
    virtual int reserved28(float, float) = 0;
    virtual int reserved29(float, float) = 0;

protected:
    // The module object belongs to the library; the program never deletes it.
    ~IVisionModule() = default;
};

extern "C" {
// The module object of the library, or null when it cannot work.
typedef IVisionModule* (*GetVisionModuleFn)();
VISION_EXPORT IVisionModule* GetVisionModule();
}
