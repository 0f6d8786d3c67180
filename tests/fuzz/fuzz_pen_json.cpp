// The pen reader of the pen table exchange: any JSON object is read or refused, and never crashes.
#include "FuzzSupport.h"
#include "JsonKeys.h"

#include "param/ParamJson.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), int(size));
    if (quorix::fuzz::repeatsAKey(json))
        return -1; // Qt's reader would leak (JsonKeys.h)
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return 0;
    for (ParamJson::Form form : {ParamJson::DeviceDocument, ParamJson::ParameterFile}) {
        ZurPenParam pen;
        ParamJson::ReadContext ctx(form);
        ParamJson::readPen(doc.object(), pen, ctx);
    }
    return 0;
}
