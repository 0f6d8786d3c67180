#pragma once

// Run-time binding of the 3-D marking widget library (libMark3DDll.so in the program folder).

class QString;

namespace ostrivane {

// Sets *widget to null, loads the library from the program folder and, when it and its export
// "QORVCreateMark3dWidget" are found, calls the export with `widget` and returns its result.
// Otherwise returns -1 with *widget null. The library stays loaded for the rest of the run.
int Mark3D_CreateWidget(void** widget);

// The same with the library looked up at `libraryBase` (a path without the "lib" prefix and the
// suffix, e.g. "<folder>/Mark3DDll"); Mark3D_CreateWidget passes the program folder's.
int Mark3D_CreateWidgetFrom(const QString& libraryBase, void** widget);

} // namespace ostrivane
