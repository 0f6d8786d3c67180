// The document loader: any bytes as a document file open or are refused, and never crash. A
// document that opens is drawn (the paths of its shapes), built into a marking job, saved (the
// text the whole-tree writer gives, though groups' members are written one at a time) and opened
// again.
#include "FuzzSupport.h"

#include "mark/Job.h"
#include "shape/ShapeEntity.h"
#include "utils/Json.h"
#include "zurDI/ZurDoc.h"

#include <QByteArray>
#include <QFile>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = quorix::fuzz::writeInput(QStringLiteral("input.orzr"), data, size);
    auto doc = std::make_shared<ZurDoc>();
    if (doc->open(path.toStdWString()) != kErrSuccess)
        return 0;
    const ShapeList shapes = doc->getShapeList();
    for (const ShapePtr& shape : shapes)
        ZurDoc::getShapeLogicPath(shape);
    MarkJob job;
    if (JobBuilder::build(shapes, doc->getZurPenArray(), JobContext(), job) == kErrSuccess)
        job.markPaths();

    const QString copy = quorix::fuzz::scratchDir() + QStringLiteral("/saved.orzr");
    if (doc->saveAs(copy.toStdWString()) != kErrSuccess)
        return 0;
    {
        QFile saved(copy);
        if (!saved.open(QIODevice::ReadOnly))
            __builtin_trap();
        const QByteArray bytes = saved.readAll();
        utils::JsonObject top;
        if (utils::JsonObject::fromJson(bytes.toStdString(), top) != kErrSuccess)
            __builtin_trap();
        utils::JsonArray records;
        for (const ShapePtr& shape : doc->getShapeList()) {
            utils::JsonObject record;
            shape->save(record);
            records.append(utils::JsonValue(std::move(record)));
        }
        top.setValue("shapes", utils::JsonValue(std::move(records)));
        if (bytes.toStdString() != top.toJson() + "\n")
            __builtin_trap();
    }
    auto again = std::make_shared<ZurDoc>();
    // What the program wrote it must read back.
    if (again->open(copy.toStdWString()) != kErrSuccess)
        __builtin_trap();
    return 0;
}
