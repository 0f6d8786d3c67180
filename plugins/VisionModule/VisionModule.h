#pragma once

// The module object: the last picture, the trained template, the camera scale and what the last
// operation found. In the tests' build of the module a script of canned results (VisionScript.h)
// may replace the picture work of the entries it names.

#include "VisionAlgorithms.h"
#include "VisionApi.h"

#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QRect>

class VisionModule final : public IVisionModule {
public:
    static VisionModule& instance();

    void reserved1() override { }
    bool init(IVisionMark* mark) override;
    bool switchGalvoB(bool on) override;
    int reserved4() override { return 0; }
    int reserved5(bool, unsigned int) override { return 0; }
    uint32_t lastErrorCode() override;
    void reserved7() override { }
    bool CameraCorrection(const QImage& image) override;
    bool MarkCorrection3X3(const QImage& image, bool first, bool second) override;
    bool MarkCorrection9X9(const QImage& image, bool first, bool second) override;
    bool RangeRatio(const QImage& image, bool on) override;
    bool hasCalibrationBoard(const QImage& image) override;
    bool learnTemplate(const QRect& outline, const QRect& direction) override;
    void getMatchOffset(float* a, float* b, float* c, float* d) override;
    void prepareLocate() override;
    bool locate(QList<VisionMatch>& out, bool draw) override;
    void setImage(const QImage& image) override;
    void updateLocate(const QImage& image) override;
    QPixmap* firstPixmap() override;
    QPixmap* workPixmap() override;
    QPixmap* alternatePixmap() override;
    int reserved22(unsigned int) override { return 0; }
    int heightCalibStart() override;
    int heightCalibCapture(float heightMm, float lightX, float lightY) override;
    int heightMeasure(float lightX, float lightY) override;
    int heightCalibContinue() override;
    int reserved27(float, float, float) override { return 0; }
    int reserved28(float, float) override { return 0; }
    int reserved29(float, float) override { return 0; }

private:
    VisionModule() = default;
    ~VisionModule() = default;

    bool fail(uint32_t code)
    {
        m_error = code;
        return false;
    }
    bool succeed()
    {
        m_error = VisionError::None;
        return true;
    }
    // The canned result of `entry`, if the script names it (its "error" becomes the last error;
    // "throw": true throws).
    bool scripted(const char* entry, QJsonObject& out);
    bool markCorrection(const QImage& image, int count, const char* entry);
    bool measureBoard(const QImage& image, double& mmPerPx);
    // Picture pixels to field millimetres: the picture's centre is the field's, y up.
    cv::Point2d toField(const cv::Point2d& px) const;
    void showPicture(const QImage& image);
    // The light spot of the last picture; false (with the last error) when there is none.
    bool lastSpot(cv::Point2d& centre, double& diameter);
    bool sameAim(const cv::Point2d& a, float x, float y) const;

    IVisionMark* m_mark = nullptr;
    bool m_galvoB = false;
    uint32_t m_error = VisionError::None;
    QImage m_image;
    cv::Mat m_gray;
    QPixmap m_first;
    QPixmap m_work;
    QPixmap m_alternate;
    cv::Mat m_template;
    QRect m_outline;
    double m_referenceAngle = 0;
    double m_mmPerPx = 0.05; // until a chessboard was measured
    // The height calibration under way (since heightCalibStart) and the last completed one.
    bool m_heightStarted = false;
    std::vector<vision::HeightSample> m_heightSamples;
    cv::Point2d m_heightAim;
    bool m_heightCalibrated = false;
    vision::HeightRelation m_height;
    cv::Point2d m_heightCalibratedAim;
};
