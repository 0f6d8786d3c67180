// Picture import: any bytes as a picture file become a bitmap shape or are refused, never crash.
#include "FuzzSupport.h"

#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No suffix: the picture's kind comes from its bytes, as for a file whose name says nothing.
    const QString path = quorix::fuzz::writeInput(QStringLiteral("input"), data, size);
    SdkError err = kErrSuccess;
    ShapeMgr::importBitmapFile(path.toStdString(), std::string(), nullptr, err);
    return 0;
}
