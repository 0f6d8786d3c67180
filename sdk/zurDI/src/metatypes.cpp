/*
 * Registers the SDK's value types with Qt's meta-type system, by name, so that queued signal
 * connections can copy them from one thread to another.
 */
#include "zurDI/ZurMetaTypes.h"

#include "zurDI/ZurDoc.h"

#include <mutex>

void registerZurMetaTypes()
{
    static std::once_flag once;
    // Repeated and concurrent calls are fine: a caller arriving while the list is being registered
    // waits until it is done.
    std::call_once(once, [] {
        qRegisterMetaType<DevPar>("DevPar");
        qRegisterMetaType<MarkState>("MarkState");
        qRegisterMetaType<int32_t>("int32_t");
        qRegisterMetaType<uint32_t>("uint32_t");
        qRegisterMetaType<MarkDataType>("MarkDataType");
        qRegisterMetaType<CommType>("CommType");
        qRegisterMetaType<KeyboardDataParam>("KeyboardDataParam");
        qRegisterMetaType<DatabaseCBDataParam>("DatabaseCBDataParam");
        qRegisterMetaType<ZurDocPtr>("ZurDocPtr");
        qRegisterMetaType<ShapeList>("ShapeList");
        qRegisterMetaType<uint64_t>("uint64_t");
        qRegisterMetaType<fpga_comm_temp>("fpga_comm_temp");
        qRegisterMetaType<PointF2d>("PointF2d");
    });
}
