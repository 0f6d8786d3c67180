#include "Mark3DBinding.h"

#include "RunCaches_p.h"
#include "SideLibrary.h"

#include <QCoreApplication>
#include <QString>

namespace ostrivane {

namespace {

using CreateWidgetFn = int (*)(void**);

} // namespace

int Mark3D_CreateWidgetFrom(const QString& libraryBase, void** widget)
{
    if (!widget)
        return -1;
    *widget = nullptr;

    // Never unloaded: the widget the library makes runs the library's code for as long as it lives.
    QString error;
    if (!Library_Load(libraryBase, &error)) {
        qCDebug(lcOstrivane).noquote() << QStringLiteral("Mark3DDll not loaded: %1").arg(error);
        return -1;
    }
    const auto create
        = reinterpret_cast<CreateWidgetFn>(Library_Resolve(libraryBase, "QORVCreateMark3dWidget", nullptr));
    if (!create) {
        qCDebug(lcOstrivane).noquote() << QStringLiteral("Mark3DDll lacks QORVCreateMark3dWidget");
        return -1;
    }
    return create(widget);
}

int Mark3D_CreateWidget(void** widget)
{
    return Mark3D_CreateWidgetFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/Mark3DDll"), widget);
}

} // namespace ostrivane
