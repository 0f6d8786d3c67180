// The document loader: any bytes as a document file open or are refused, and never crash.
#include "FuzzSupport.h"

#include "zurDI/ZurDoc.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = quorix::fuzz::writeInput(QStringLiteral("input.orzr"), data, size);
    auto doc = std::make_shared<ZurDoc>();
    doc->open(path.toStdWString());
    return 0;
}
