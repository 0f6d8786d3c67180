#pragma once

#include "shape/ShapeEntity.h"
#include "utils/Json.h"
#include "utils/SdkError.h"

#include <functional>

// The factory of shapes by kind, used by the document reader.
class ShapeMgr {
public:
    using Factory = std::function<ShapePtr()>;

    // A new default shape of that kind; null for a kind without a class.
    static ShapePtr create(ShapeType type);
    // Adds or replaces the class of a kind (libraries above the shape library register theirs).
    static void registerType(ShapeType type, Factory factory);
    static bool isRegistered(ShapeType type);

    // A shape from its document record (ShapeEntity::save). A kind without a class gives an
    // UnknownEntity that keeps the record; a record without a numeric "type" in 0..255 or with a
    // malformed field gives null and kErrIllegalShape. keepId false gives new uuids.
    static ShapePtr createFromJson(const utils::JsonObject& record, SdkError& err, bool keepId = true);
};
