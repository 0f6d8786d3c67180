#pragma once

// The export of the 3-D marking widget library (libMark3DDll.so in the program folder), which the
// program binds at run time so that it also starts without the library.

#if defined(_WIN32)
#define MARK3D_EXPORT __declspec(dllexport)
#else
#define MARK3D_EXPORT __attribute__((visibility("default")))
#endif

#define MARK3D_CREATE_WIDGET_SYMBOL "QORVCreateMark3dWidget"

extern "C" {

// Creates the library's 3-D preview widget, without parent, and stores it in *widget (a QWidget*;
// the caller takes ownership). Returns 0 on success; on failure *widget stays null and the result
// is non-zero.
typedef int (*QORVCreateMark3dWidgetFn)(void** widget);

MARK3D_EXPORT int QORVCreateMark3dWidget(void** widget);
}
