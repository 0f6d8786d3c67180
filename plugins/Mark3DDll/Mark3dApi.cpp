#include "Mark3dApi.h"

#include "ReliefPreviewWidget.h"

#include <QApplication>

extern "C" MARK3D_EXPORT int QORVCreateMark3dWidget(void** widget)
{
    if (!widget)
        return 1;
    *widget = nullptr;
    // A widget needs the program's QApplication, on its GUI thread.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 2;
    *widget = static_cast<QWidget*>(new ReliefPreviewWidget);
    return 0;
}
