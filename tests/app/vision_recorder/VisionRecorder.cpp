// A vision module for the tests of the windows that drive it: it keeps the
// picture it is handed as its work picture, answers trainings with a result the
// test sets, records every training it is asked for, and answers each locate
// with the next of the match lists the test scripted. The test reads and sets
// these through the exported recorder functions.

#include "VisionApi.h"

#include <QPixmap>
#include <QVector>

namespace {

class RecordingModule final : public IVisionModule {
public:
    void reserved1() override { }
    bool init(IVisionMark*) override { return true; }
    bool switchGalvoB(bool) override { return true; }
    int reserved4() override { return 0; }
    int reserved5(bool, unsigned int) override { return 0; }
    uint32_t lastErrorCode() override { return error; }
    void reserved7() override { }
    bool CameraCorrection(const QImage&) override { return false; }
    bool MarkCorrection3X3(const QImage&, bool, bool) override { return false; }
    bool MarkCorrection9X9(const QImage&, bool, bool) override { return false; }
    bool RangeRatio(const QImage&, bool) override { return false; }
    bool hasCalibrationBoard(const QImage&) override { return false; }
    bool learnTemplate(const QRect& outline, const QRect& direction) override
    {
        trainings.append({outline, direction});
        return learnResult;
    }
    void getMatchOffset(float* a, float*, float*, float* d) override
    {
        *a = referenceAngle;
        *d = pictures > 0 ? diameterAfter : diameterBefore;
    }
    void prepareLocate() override { ++prepares; }
    bool locate(QList<VisionMatch>& out, bool) override
    {
        ++locates;
        if (passes.isEmpty())
            return false;
        out = passes.takeFirst();
        return true;
    }
    void setImage(const QImage& image) override
    {
        ++pictures;
        work = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    }
    void updateLocate(const QImage&) override { ++updates; }
    QPixmap* firstPixmap() override { return nullptr; }
    QPixmap* workPixmap() override { return work.isNull() ? nullptr : &work; }
    QPixmap* alternatePixmap() override { return nullptr; }
    int reserved22(unsigned int) override { return 0; }
    int heightCalibStart() override
    {
        ++heightStarts;
        return 1;
    }
    int heightCalibCapture(float heightMm, float lightX, float lightY) override
    {
        captures.append({heightMm, lightX, lightY});
        return answer(captureResults.isEmpty() ? 0 : captureResults.takeFirst());
    }
    int heightMeasure(float, float) override { return 0; }
    int heightCalibContinue() override
    {
        ++heightContinues;
        return answer(continueResult);
    }
    // A height call's failure leaves the module's height error.
    int answer(int result)
    {
        error = result != 0 ? VisionError::None : VisionError::HeightFailed;
        return result;
    }
    int reserved27(float, float, float) override { return 0; }
    int reserved28(float, float) override { return 0; }
    int reserved29(float, float) override { return 0; }

    QList<QPair<QRect, QRect>> trainings;
    bool learnResult = true;
    QPixmap work;
    // The diameter a match gives before and after the next picture arrives.
    int pictures = 0;
    float diameterBefore = 0, diameterAfter = 0;
    // The answers of the next locates, first first; none left: locate fails.
    QList<QList<VisionMatch>> passes;
    float referenceAngle = 0;
    int prepares = 0, locates = 0, updates = 0;
    // The height calibration: what the next captures answer (none left: 0) and what continue
    // answers; the captures asked for as (height, light x, light y).
    QList<int> captureResults;
    int continueResult = 1;
    int heightStarts = 0, heightContinues = 0;
    QList<QVector<float>> captures;
    uint32_t error = VisionError::None;
};

RecordingModule& module()
{
    static RecordingModule m;
    return m;
}

} // namespace

extern "C" {

VISION_EXPORT IVisionModule* GetVisionModule()
{
    return &module();
}

// Moves the trainings asked for so far, as (outline, direction) pairs, into
// out.
VISION_EXPORT void VisionRecorderTakeTrainings(QList<QPair<QRect, QRect>>* out)
{
    out->clear();
    out->swap(module().trainings);
}

VISION_EXPORT void VisionRecorderSetLearnResult(bool result)
{
    module().learnResult = result;
}

// The match diameter is `before` until the module is handed a picture, then `after`; returns the
// number of pictures handed to it since the last call.
VISION_EXPORT int VisionRecorderSetDiameters(float before, float after)
{
    const int pictures = module().pictures;
    module().pictures = 0;
    module().diameterBefore = before;
    module().diameterAfter = after;
    return pictures;
}

// The match lists the next locates answer, one per call, and the reference angle of
// the matches; the counts of calls so far are reset.
VISION_EXPORT void VisionRecorderScriptMatches(const QList<QList<VisionMatch>>* passes, float referenceAngle)
{
    module().passes = *passes;
    module().referenceAngle = referenceAngle;
    module().prepares = module().locates = module().updates = 0;
}

// The calls of prepareLocate, locate and updateLocate since the last script.
VISION_EXPORT void VisionRecorderCalls(int* prepares, int* locates, int* updates)
{
    *prepares = module().prepares;
    *locates = module().locates;
    *updates = module().updates;
}

// The answers of the next height captures, one per call (none left: 0), and of the height
// calibration's continue; the height calls so far are forgotten.
VISION_EXPORT void VisionRecorderScriptHeights(const QList<int>* captureResults, int continueResult)
{
    module().captureResults = *captureResults;
    module().continueResult = continueResult;
    module().heightStarts = module().heightContinues = 0;
    module().captures.clear();
}

// The height calls since the last script: starts, continues and each capture's (height, light x,
// light y).
VISION_EXPORT void VisionRecorderHeightCalls(int* starts, int* continues, QList<QVector<float>>* captures)
{
    *starts = module().heightStarts;
    *continues = module().heightContinues;
    *captures = module().captures;
}

// Forgets the work picture, as a module that has none yet.
VISION_EXPORT void VisionRecorderDropPicture()
{
    module().work = QPixmap();
}
}
