#pragma once

// The program's whole binding to the update-check library (libDllUpdateCheck.so in the program
// folder), loaded at run time so that the program also runs without it, and the writer of the
// look keys of updater.ini, through which the library learns how to show itself.

#include <QString>

namespace ostrivane {

// The program folder followed by "/DllUpdateCheck" (QLibrary adds "lib" and ".so").
QString Update_DllPath();
// Tests point the binding at a stand-in library; an empty path restores the program folder's.
void Update_SetDllPathForTests(const QString& path);
// updater.ini in the configuration folder.
QString Update_IniPath();
// The installed version: updater.ini group "UpdateVer" key "LocalVer", which the update
// component writes; empty when absent.
QString Update_LocalVer();
// "zh_CN" for the language "tr_chs", "en_US" for every other.
QString Update_LanguageCode();

// The library's check (mode 3 at start-up, 16 from the device settings); parent is the calling
// widget. The export's result, 0 when the library or the export is missing (updater.ini is then
// left alone).
int Update_CheckUpdate(unsigned int mode, void* parent, const QString& language);
// The latest version the library knows (at most 127 characters) into `version`; the export's
// result, false (version untouched) when the library or the export is missing. Callable from any
// thread.
bool Update_GetLatestVer(QString& version);
// Nothing in the program calls it; 0 when missing.
int Update_UpdateToVer(void* parent, const QString& first, const QString& second);
// Writes "Icon", "StyleSheet", "FontSize" and "FontName" of group "UpdateVer", keeping every other key.
void Update_WriteUpdaterIni();

} // namespace ostrivane
