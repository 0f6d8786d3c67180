#pragma once

// The program's one door to the vision module: the plug-in library that locates workpieces in
// camera pictures and calibrates the galvanometer field. Every call of the module goes through
// here; each first makes sure the module is loaded. The object also keeps the last work picture
// for the canvas, the image-source mode of the marking panel, the lens of the calibration and the
// text of its last failure.

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

// Declared in VisionApi.h (plugins/include), which the callers that read matches include.
class IVisionModule;
struct VisionMatch;

class Vision : public QObject {
    Q_OBJECT

public:
    static Vision* getInstance();

    // Loads the module from the program folder and hands it the program's callback object. True
    // when the module is ready; otherwise getLastError says why. Repeatable after a failure.
    bool init();
    // The same from another library (its path without "lib" and suffix, e.g. "<folder>/VisionModule").
    bool initFrom(const QString& libraryBase);
    bool isLoaded() const { return module() != nullptr; }
    // isLoaded, and when not, the "not loaded" text in the last error and the shared box.
    bool checkModule() { return requireModule(true) != nullptr; }
    // The same without the box.
    bool hasModule() { return requireModule(false) != nullptr; }

    const QString& getLastError() const { return m_lastError; }
    // The text of the module's last error code.
    QString lastErrorText();

    // Which lens the module works for (true: lens B); false without a module.
    bool switchGalvoB(bool on);
    bool galvoB() const { return m_galvoB; }

    bool CameraCorrection(const QImage& image);
    bool MarkCorrection3X3(const QImage& image, bool first, bool second);
    bool MarkCorrection9X9(const QImage& image, bool first, bool second);
    bool RangeRatio(const QImage& image, bool on);
    bool hasCalibrationBoard(const QImage& image);
    bool learnTemplate(const QRect& outline, const QRect& direction);
    // a: angle offset in degrees; d: diameter or length in millimetres. Untouched without a module.
    void getMatchOffset(float* a, float* b, float* c, float* d);

    void prepareLocate();
    // False also when the module throws.
    bool locate(QList<VisionMatch>& out, bool draw);
    bool prepareAndLocate(QList<VisionMatch>& out);
    void setImage(const QImage& image);
    void updateLocate(const QImage& image);

    // The module's work picture (or, with alternate in batch mode, its alternate picture) into out,
    // also written to the work image file. False without a module or picture.
    bool GetWorkImg(QImage& out, bool alternate);
    bool refreshImage() { return GetWorkImg(m_image, true); }
    void copyImage(QImage& out) const { out = m_image; }
    void clearImage() { m_image = QImage(); }
    // <data>/ccd/work.jpg
    static QString workImagePath();

    // 0: the camera picture; 1: the alternate picture of batch vision marking.
    void setSourceMode(int mode) { m_sourceMode = mode; }
    int sourceMode() const { return m_sourceMode; }

    // The parameter set the calibration works on (0 the first light source, else the second).
    void setGalvo(int index);
    int galvo() const { return m_galvo; }

    // Kind 0: the 3 x 3 calibration pattern in `mode`; kind 1: the 9 x 9 pattern; other kinds mark
    // nothing. False, with the reason in getLastError, when the controller refused the pattern.
    bool MarkPoint(int kind, int mode);
    // Switches the correction of both light sources off. Always false.
    bool resetCorrection();

    // The height calibration (0 without a module): start, one capture of the last picture handed
    // by setImage as taken heightMm above the lowest Z position with the preview light aimed at
    // (lightX, lightY) mm, and the fit once all heights are taken. 0 is a failure.
    int heightCalibStart();
    int heightCalibCapture(float heightMm, float lightX, float lightY);
    int heightCalibContinue();

    // Trains a workpiece template on a still of the camera.
    bool trainTemplate();

private:
    // Hands the canvas views the work picture to draw over their pages.
    Vision();
    ~Vision() override;
    Vision(const Vision&) = delete;
    Vision& operator=(const Vision&) = delete;

    IVisionModule* module() const { return m_getter ? m_getter() : nullptr; }
    // The module, or null with the last error "not loaded" (also in the shared box when `show`).
    IVisionModule* requireModule(bool show);

    IVisionModule* (*m_getter)() = nullptr;
    QImage m_image;
    int m_sourceMode = 0;
    int m_galvo = 0;
    bool m_galvoB = false;
    QString m_lastError;
};
