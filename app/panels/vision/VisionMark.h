#pragma once

// What the program does for the vision module: the work size it asks for, the corrections it
// hands back (written into the lens in use and its correction file) and the calibration patterns
// marked for the camera to photograph.

#include "VisionApi.h"

#include "mark/MarkRecords.h"
#include "utils/SdkError.h"

#include <vector>

class VisionMark : public IVisionMark {
public:
    // The one callback object, built at program start.
    static VisionMark& instance();

    void Reserved() override { }
    // The work size of the lens in use of the first light source.
    float GetWorkerSize() override;
    void ResetCorrection() override;
    // False, with nothing changed, for fewer than nine points or a correction file that could not
    // be written and read back.
    bool SetCorrection9(const std::vector<CalData>* points) override;
    // False, with nothing changed, for no point or a file that could not be written and read back.
    bool SetCorrection81(const std::vector<CalData>* points) override;

    // The parameter set that corrections go to and patterns are marked with (0 or 1).
    void setGalvoIndex(int index) { m_index = index; }
    int galvoIndex() const { return m_index; }

    // Marks count x count crosses with circles over the work area on the current device; mode 0
    // marks with the laser, mode 1 traces with the preview light.
    SdkError markPattern(int count, int mode);
    SdkError markPattern3x3(int mode) { return markPattern(3, mode); }
    SdkError markPattern9x9() { return markPattern(9, 0); }
    // The figure of that pattern over a work area of `workSize` millimetres.
    static MarkData patternFigure(int count, float workSize);

    // The correction file of a parameter set's lens A or B.
    static std::string correctionFile(int set, bool lensB);

private:
    VisionMark() = default;
    static VisionMark s_object;
    bool writeCorrection(const char* what, const std::vector<CalData>& points, bool grid);

    int m_index = 0;
};
