#include "Mark3DBinding.h"

#include "RunCaches_p.h"

#include <QCoreApplication>
#include <QLibrary>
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

    // Never unload()ed (destroying the QLibrary object leaves the library loaded): the widget the
    // library makes runs the library's code for as long as it lives.
    QLibrary library(libraryBase);
    if (!library.load()) {
        qCDebug(lcOstrivane).noquote() << QStringLiteral("Mark3DDll not loaded: %1").arg(library.errorString());
        return -1;
    }
    const auto create = reinterpret_cast<CreateWidgetFn>(library.resolve("QORVCreateMark3dWidget"));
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
