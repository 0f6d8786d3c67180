#pragma once

// Libraries the program loads when first needed (the picture and network libraries), built and
// installed beside the program's core library.

#include <QString>

namespace ostrivane {

// Loads the library `baseName` ("libquorix_net") from the folder of the core library and
// resolves `symbol` in it; the library stays loaded for the rest of the process. Null when it
// cannot, with the loader's text in `*error`.
void* Library_ResolveBeside(const QString& baseName, const char* symbol, QString* error);

// The same for a library whose entry `symbol` is a function without arguments that hands out the
// library's table of calls: that table, or null with the loader's text in `*error`.
template <typename Table> const Table* Library_TableBeside(const QString& baseName, const char* symbol, QString* error)
{
    using Entry = const Table* (*)();
    const auto entry = reinterpret_cast<Entry>(Library_ResolveBeside(baseName, symbol, error));
    return entry ? entry() : nullptr;
}

} // namespace ostrivane
