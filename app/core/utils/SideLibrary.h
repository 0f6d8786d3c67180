#pragma once

// Libraries the program loads when first needed: the picture and network libraries beside the
// program's core library, and the plug-ins (vision, 3-D marking, update check) in the program's
// folder. Every one is loaded through here; none is ever unloaded, since what a library hands out
// (objects, widgets, tables of calls) runs its code for as long as the program keeps it.

#include <QString>

namespace ostrivane {

// Loads the library `path` (as QLibrary names it: a path with or without the platform's prefix
// and suffix). False, with the loader's text in `*error`, when it cannot.
bool Library_Load(const QString& path, QString* error);

// Loads the library `path` as Library_Load does and resolves `symbol` in it. Null, with the
// loader's text in `*error`, when the library does not load or lacks the symbol.
void* Library_Resolve(const QString& path, const char* symbol, QString* error);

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
