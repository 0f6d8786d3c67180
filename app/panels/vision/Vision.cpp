/*
 * Loads the vision plug-in once and forwards the program's calls to the object it hands out, so
 * that callers get a plain failure value when there is none. init resolves a getter, starts the
 * module and only then keeps the getter, through which module() fetches the object at every later
 * call. Calls such as locate go through requireModule, which resets the last error and can show a
 * box, while setImage or the height calibration ask module() and stay silent. Work pictures pass
 * from the module through GetWorkImg into m_image, which the canvas views draw.
 */
#include "Vision.h"

#include "DialogTemplateMarkingWindow.h"
#include "VisionApi.h"
#include "VisionMark.h"
#include "canvas/scene/DocView.h"
#include "core/translations/Translate.h"
#include "core/utils/SideLibrary.h"
#include "utils/Logger.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurDirMgr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace {

constexpr const char* kLog = "Quorix";

// QT_TRANSLATE_NOOP only marks a text for the "Vision" context. The translation happens in
// lastErrorText, so this static table can be built before a translator is installed and follows a
// later language change.
struct ErrorText {
    uint32_t code;
    const char* text;
};

// The texts of the module's error codes.
const ErrorText kErrorTexts[] = {
    {VisionError::None, QT_TRANSLATE_NOOP("Vision", "没有返回错误")},
    {VisionError::NoResult, QT_TRANSLATE_NOOP("Vision", "没有返回结果")},
    {VisionError::CalibNotInitialised, QT_TRANSLATE_NOOP("Vision", "标定失败，标定模块未初始化")},
    {VisionError::CalibUnknown, QT_TRANSLATE_NOOP("Vision", "标定失败，未知错误")},
    {VisionError::CalibTooFewPairs, QT_TRANSLATE_NOOP("Vision", "标定失败，提供的坐标点对数量过少")},
    {VisionError::CalibCountMismatch, QT_TRANSLATE_NOOP("Vision", "标定失败，提供的场景和图像坐标点的数量不匹配")},
    {VisionError::CalibNoPattern, QT_TRANSLATE_NOOP("Vision", "标定失败，在输入图像上未检测到标定图案")},
    {VisionError::CalibMatrixFailed, QT_TRANSLATE_NOOP("Vision", "标定失败，优化相机参数(矩阵)失败")},
    {VisionError::CalibFailed, QT_TRANSLATE_NOOP("Vision", "标定失败，遇到未知错误")},
    {VisionError::CameraNotCalibrated, QT_TRANSLATE_NOOP("Vision", "无法进行该操作，相机未标定")},
    {VisionError::CalibCollinear,
     QT_TRANSLATE_NOOP("Vision", "标定失败，输入点对中的大多数图像点共线，无法用于正确估计相机姿态")},
    {VisionError::CalibNoImageSize, QT_TRANSLATE_NOOP("Vision", "标定失败，图像尺寸未提供")},
    {VisionError::CalibBadAxes, QT_TRANSLATE_NOOP("Vision", "标定失败，设置的坐标轴方向非法")},
    {VisionError::CalibTooFewCorners, QT_TRANSLATE_NOOP("Vision", "标定失败，检测到的角点数不够，请改善检测条件")},
    {VisionError::CorrectionFailed, QT_TRANSLATE_NOOP("Vision", "校正失败")},
    {VisionError::CrossNotFound, QT_TRANSLATE_NOOP("Vision", "十字定位失败")},
    {VisionError::LNotFound, QT_TRANSLATE_NOOP("Vision", "L定位失败")},
    {VisionError::HorizontalAngle, QT_TRANSLATE_NOOP("Vision", "定位失败：水平角度校验不通过")},
    {VisionError::VerticalAngle, QT_TRANSLATE_NOOP("Vision", "定位失败：垂直角度校验不通过")},
    {VisionError::PhysicalConversion, QT_TRANSLATE_NOOP("Vision", "校正失败：转物理坐标发生错误")},
    {VisionError::NoCalibrationData, QT_TRANSLATE_NOOP("Vision", "校准数据不存在或未加载")},
    {VisionError::HeightFailed, QT_TRANSLATE_NOOP("Vision", "获取高度发生错误！")},
};

} // namespace

Vision::Vision()
{
    // The function given to the canvas captures this, so it must not outlive the object; the
    // destructor puts an empty function in its place. Returning the QImage by value is cheap
    // because Qt shares the pixels until one side writes.
    DocView::setCameraPicture([this] {
        QImage picture;
        copyImage(picture);
        return picture;
    });
}

Vision::~Vision()
{
    DocView::setCameraPicture({});
}

Vision* Vision::getInstance()
{
    static Vision vision;
    return &vision;
}

bool Vision::init()
{
    // The program folder, whatever the library search path says.
    return initFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/VisionModule"));
}

bool Vision::initFrom(const QString& libraryBase)
{
    m_lastError.clear();
    // Once a module is ready libraryBase is not looked at, so a later call with another path keeps
    // the first module and returns true.
    if (module())
        return true;
    GetVisionModuleFn getter = nullptr;
    try {
        // Never unloaded: the module object and what it handed out live as long as the program.
        QString error;
        if (!ostrivane::Library_Load(libraryBase, &error)) {
            m_lastError = tr("视觉初始化：加载视觉模块失败！");
            Logger::write(Logger::Error, kLog, "load library failed:%s", qUtf8Printable(error));
            return false;
        }
        // The cast has to agree with the signature the library exports, since nothing checks it at
        // run time. A getter that is null gets past this block and is reported by the interface
        // check below.
        getter = reinterpret_cast<GetVisionModuleFn>(
            ostrivane::Library_Resolve(libraryBase, VISION_GET_MODULE_SYMBOL, nullptr));
    } catch (const std::exception& e) {
        m_lastError = tr("视觉初始化：加载视觉模块异常！");
        Logger::write(Logger::Error, kLog, "load library exception:%s", e.what());
        return false;
    }
    IVisionModule* object = getter ? getter() : nullptr;
    if (!object) {
        m_lastError = tr("视觉初始化：获取视觉模块接口失败！");
        return false;
    }
    try {
        // The module receives VisionMark as its callback object here, before any other call
        // reaches it. The catch takes every type, because an exception from the plug-in need not
        // derive from std::exception.
        object->init(&VisionMark::instance());
    } catch (...) {
        m_lastError = tr("视觉初始化：加载参数失败！");
        return false;
    }
    // Kept only now, so that a module whose start failed is tried again by the next init.
    m_getter = getter;
    return true;
}

IVisionModule* Vision::requireModule(bool show)
{
    // Each call through here wipes the earlier message, so getLastError has to be read before the
    // next one. It is filled here only when the module is missing; a failure inside a loaded
    // module leaves it empty, and lastErrorText then gives the reason.
    m_lastError.clear();
    IVisionModule* object = module();
    if (!object) {
        m_lastError = tr("视觉模块未加载");
        if (show)
            CMessageBox::showShared(m_lastError);
    }
    return object;
}

QString Vision::lastErrorText()
{
    IVisionModule* object = module();
    if (!object)
        return tr("视觉模块未加载");
    // Both sides are compared as signed 32-bit values, so codes with the top bit set still match
    // the unsigned table. An unlisted code is printed signed as well: 0xFFFFFFFF appears as
    // "Code:-1".
    const auto code = static_cast<int32_t>(object->lastErrorCode());
    for (const ErrorText& e : kErrorTexts) {
        if (static_cast<int32_t>(e.code) == code)
            return tr(e.text);
    }
    return tr("未知错误") + QStringLiteral("Code:%1").arg(code);
}

bool Vision::switchGalvoB(bool on)
{
    Logger::write(Logger::Info, kLog, "switch galvo B %d", on ? 1 : 0);
    // Stored before the module is asked, so galvoB() tells the lens last requested even when this
    // call returns false.
    m_galvoB = on;
    IVisionModule* object = requireModule(true);
    return object && object->switchGalvoB(on);
}

bool Vision::CameraCorrection(const QImage& image)
{
    IVisionModule* object = requireModule(true);
    if (!object)
        return false;
    Logger::write(Logger::Info, kLog, "Vision::CameraCorrection");
    return object->CameraCorrection(image);
}

bool Vision::MarkCorrection3X3(const QImage& image, bool first, bool second)
{
    IVisionModule* object = requireModule(true);
    if (!object)
        return false;
    const bool done = object->MarkCorrection3X3(image, first, second);
    Logger::write(Logger::Info, kLog, "%s", done ? "MarkCorrection3X3成功" : "MarkCorrection3X3失败");
    return done;
}

bool Vision::MarkCorrection9X9(const QImage& image, bool first, bool second)
{
    IVisionModule* object = requireModule(true);
    return object && object->MarkCorrection9X9(image, first, second);
}

bool Vision::RangeRatio(const QImage& image, bool on)
{
    IVisionModule* object = requireModule(true);
    return object && object->RangeRatio(image, on);
}

bool Vision::hasCalibrationBoard(const QImage& image)
{
    // False means either no board or no module; the last error is set only in the second case.
    IVisionModule* object = requireModule(true);
    return object && object->hasCalibrationBoard(image);
}

bool Vision::learnTemplate(const QRect& outline, const QRect& direction)
{
    IVisionModule* object = requireModule(true);
    return object && object->learnTemplate(outline, direction);
}

void Vision::getMatchOffset(float* a, float* b, float* c, float* d)
{
    // Nothing tells the caller that the values were left alone, so it should preset them, as
    // markPass does with zeros.
    if (IVisionModule* object = requireModule(true))
        object->getMatchOffset(a, b, c, d);
}

void Vision::prepareLocate()
{
    if (IVisionModule* object = module())
        object->prepareLocate();
}

bool Vision::locate(QList<VisionMatch>& out, bool draw)
{
    IVisionModule* object = requireModule(true);
    if (!object)
        return false;
    // An exception becomes the same false as a failed search. The list is not cleared here before
    // or after, so it should be read only when the result is true.
    try {
        return object->locate(out, draw);
    } catch (...) {
        return false;
    }
}

bool Vision::prepareAndLocate(QList<VisionMatch>& out)
{
    IVisionModule* object = requireModule(true);
    if (!object)
        return false;
    // One try covers both steps: if the preparation throws, no search runs on a half-prepared
    // module.
    try {
        object->prepareLocate();
        return object->locate(out, true);
    } catch (...) {
        return false;
    }
}

void Vision::setImage(const QImage& image)
{
    // Without a module the picture is dropped with no box and no change to the last error; the
    // next locate reports the missing module.
    if (IVisionModule* object = module())
        object->setImage(image);
}

void Vision::updateLocate(const QImage& image)
{
    if (IVisionModule* object = module())
        object->updateLocate(image);
}

QString Vision::workImagePath()
{
    return ZurDirMgr::getDataPath().toQString() + QStringLiteral("/ccd/work.jpg");
}

bool Vision::GetWorkImg(QImage& out, bool alternate)
{
    IVisionModule* object = requireModule(true);
    if (!object)
        return false;
    // In batch mode the alternate picture; in a mode the module does not know, out as it is.
    const bool fromModule = !(alternate && m_sourceMode != 0 && m_sourceMode != 1);
    if (fromModule) {
        // With alternate false the work picture is taken in every mode. With it true, mode 0 gives
        // the work picture and mode 1 the alternate one, while a mode such as 5 skips this block,
        // so refreshImage writes out the picture m_image already held.
        const bool work = !(alternate && m_sourceMode == 1);
        const QPixmap* pixmap = work ? object->workPixmap() : object->alternatePixmap();
        // Leaving before the conversion keeps both the caller's picture and the file on disk as
        // they were.
        if (!pixmap || pixmap->isNull())
            return false;
        out = pixmap->toImage();
        if (work)
            qDebug() << "Vision::getInstance().GetWorkImg()";
    }
    const QString path = workImagePath();
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes to a temporary file and replaces the old one at commit, so a reader does
    // not meet half a picture. If a step fails, the previous file stays and only a warning is
    // logged, since the caller already has its picture in memory.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !out.save(&file, "jpg") || !file.commit())
        Logger::write(Logger::Warning, kLog, "cannot write the work image %s", qUtf8Printable(path));
    return true;
}

void Vision::setGalvo(int index)
{
    m_galvo = index;
    // The index is remembered as given but passed on as 0 or 1: setGalvo(3) makes galvo() return 3
    // while VisionMark gets 1.
    VisionMark::instance().setGalvoIndex(index != 0 ? 1 : 0);
}

bool Vision::MarkPoint(int kind, int mode)
{
    qDebug() << "Vision::MarkPoint";
    m_lastError.clear();
    // Starting from success makes an unknown kind, such as 2, return true without marking. The
    // mode matters for kind 0 only.
    SdkError result = kErrSuccess;
    if (kind == 0)
        result = VisionMark::instance().markPattern3x3(mode);
    else if (kind == 1)
        result = VisionMark::instance().markPattern9x9();
    if (result == kErrSuccess)
        return true;
    m_lastError = Translate::sdkErrorText(static_cast<int>(result));
    return false;
}

bool Vision::resetCorrection()
{
    VisionMark::instance().ResetCorrection();
    return false;
}

int Vision::heightCalibStart()
{
    // A missing module gives 0, the failure value, without a box or a text in the last error, so
    // the caller has to report it.
    IVisionModule* object = module();
    return object ? object->heightCalibStart() : 0;
}

int Vision::heightCalibCapture(float heightMm, float lightX, float lightY)
{
    IVisionModule* object = module();
    return object ? object->heightCalibCapture(heightMm, lightX, lightY) : 0;
}

int Vision::heightCalibContinue()
{
    IVisionModule* object = module();
    return object ? object->heightCalibContinue() : 0;
}

bool Vision::trainTemplate()
{
    if (!requireModule(true))
        return false;
    DialogTemplateMarkingWindow dialog(nullptr);
    // The call returns when the dialog closes. True says only that it was shown, whatever the user
    // did in it.
    dialog.exec();
    return true;
}
