// The style-sheet loader: any bytes load (or are refused as too large) quickly, and never crash.
#include "FuzzSupport.h"

#include "core/utils/QssLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = quorix::fuzz::writeInput(QStringLiteral("input.qss"), data, size);
    QssLoader loader(quorix::fuzz::scratchDir());
    loader.load(path);
    return 0;
}
