/*
 * Creates shapes from a type number or from a JSON record. One process-wide table maps type
 * numbers to factories; create looks the factory up and runs it, and registerType replaces or
 * removes entries, the built-in ones included. createFromJson builds on create and puts an
 * UnknownEntity in its place when that gives no shape of the right type, so a record of an
 * unfamiliar type can still be read. Each access to the table after its construction holds its
 * mutex.
 */
#include "shape/ShapeMgr.h"

#include "shape/CodeEntities.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeReading.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"
#include "shape_private.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    std::map<int, ShapeMgr::Factory> factories;

    Registry()
    {
        factories[kShapeBezier] = [] { return std::make_shared<BezierEntity>(); };
        factories[kShapeEllipse] = [] { return std::make_shared<EllipseEntity>(); };
        factories[kShapePolyline] = [] { return std::make_shared<PolylineEntity>(); };
        factories[kShapeRectangle] = [] { return std::make_shared<RectangleEntity>(); };
        factories[kShapePolygon] = [] { return std::make_shared<PolygonEntity>(); };
        factories[kShapeText] = [] { return std::make_shared<TextEntity>(); };
        factories[kShapeBarcode] = [] { return std::make_shared<BarCodeEntity>(); };
        factories[kShapeQRcode] = [] { return std::make_shared<QRcodeEntity>(); };
        factories[kShapeImage] = [] { return std::make_shared<ImageEntity>(); };
        factories[kShapeInput] = [] { return std::make_shared<InputEntity>(); };
        factories[kShapeOutput] = [] { return std::make_shared<OutputEntity>(); };
        factories[kShapeTimer] = [] { return std::make_shared<TimerEntity>(); };
        factories[kShapeAxis] = [] { return std::make_shared<AxisEntity>(); };
        factories[kShapeSpiral] = [] { return std::make_shared<SpiralEntity>(); };
        factories[kShapeNurbs] = [] { return std::make_shared<NurbsEntity>(); };
        factories[kShapePoint] = [] { return std::make_shared<PointEntity>(); };
        factories[kShapeGroup] = [] { return std::make_shared<GroupEntity>(); };
    }
};

Registry& registry()
{
    // Built on the first call; C++ runs this initialisation once even when several threads arrive
    // together, so the built-in types are in place before anyone searches.
    static Registry r;
    return r;
}

} // namespace

ShapePtr ShapeMgr::create(ShapeType type)
{
    Factory f;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.factories.find(type);
        if (it == r.factories.end())
            return nullptr;
        // The factory is copied out and run after the lock is released, so it may call ShapeMgr
        // itself without locking the mutex a second time.
        f = it->second;
    }
    return f ? f() : nullptr;
}

void ShapeMgr::registerType(ShapeType type, Factory factory)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // An empty factory withdraws the type, after which create returns null for it.
    if (factory)
        r.factories[type] = std::move(factory);
    else
        r.factories.erase(type);
}

bool ShapeMgr::isRegistered(ShapeType type)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.factories.count(type) != 0;
}

ShapePtr ShapeMgr::createFromJson(const utils::JsonObject& record, SdkError& err, bool keepId)
{
    return createFromJson(record, err, keepId, ShapeReading());
}

ShapePtr ShapeMgr::createFromJson(const utils::JsonObject& record, SdkError& err, bool keepId,
                                  const ShapeReading& reading)
{
    const utils::JsonValue* type = record.value("type");
    // A type must be an Int from 0 to 255: 256 or a string ends here as kErrIllegalShape, while an
    // unregistered number within the range goes on as an UnknownEntity.
    if (!type || type->type() != utils::JsonValue::Int || type->toInt() < 0 || type->toInt() > 255) {
        err = kErrIllegalShape;
        return nullptr;
    }
    const ShapeType t = static_cast<ShapeType>(type->toInt());
    ShapePtr shape = create(t);
    // Covers an unregistered type, a factory that returned null and one that made a shape of
    // another type.
    if (!shape || shape->type() != t)
        shape = std::make_shared<UnknownEntity>(t);
    // Nobody sees the shape yet, and it is dropped on failure: read in place.
    if (const SdkError e = shape->loadRecord(record, reading, true)) {
        err = e == kErrIllegalShapeType ? kErrIllegalShape : e;
        return nullptr;
    }
    // loadRecord is not told about keepId; the clone is what drops the record's id.
    if (!keepId)
        shape = shape->clone(false);
    err = kErrSuccess;
    return shape;
}
