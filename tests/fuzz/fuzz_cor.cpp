// The correction file reader: any bytes load or are refused, and a refused file leaves the lens
// as it was.
#include "FuzzSupport.h"
#include "JsonKeys.h"

#include "executor/CalibFunc.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (quorix::fuzz::repeatsAKey(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size))))
        return -1; // Qt's reader would leak (JsonKeys.h)
    const QString path = quorix::fuzz::writeInput(QStringLiteral("input.cor"), data, size);
    GalvoParam lens;
    lens.galvoSize = 123.5;
    lens.stackDataList.push_back(StackData {1, 0, {CalData {1, 2, 3, 4}}});
    const GalvoParam before = lens;
    if (!CalibFunc::loadUcf(path.toUtf8().constData(), lens) && !(lens == before))
        std::abort();
    return 0;
}
