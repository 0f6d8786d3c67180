#pragma once

// Folders and resource paths of the program, its edition and title, logs/ui.log, and starting
// another program.

#include <QString>

namespace ostrivane {

// ---- Folders and resource paths --------------------------------------------------------------
// Computed on first use from the directory manager (backslashes become "/") and then kept.

QString Path_UiResDir(); // <installed data>/res/ui
QString Path_AppIni(); // <ui res>/app.ini
QString Path_OemIni(bool common); // true: <ui res>/OEM/oem.ini; false: the edition's own oem.ini
QString Path_UiCacheIni(); // <data>/uicache.ini
QString Path_CacheDir(); // <data>/res/cache
QString Path_MaterialDir(); // <data>/res/Material
QString Path_DefaultMaterialDir(); // <installed data>/res/Material
QString Path_UiLog(); // <data>/logs/ui.log, built on every call

QString App_EditionCode(); // app.ini UI/OEM, "QORV" when absent; read once per run
QString OEMRes_FilePath(const QString& file); // <ui res>/OEM/<edition>/<file>
QString App_Title();

// Forgets every per-run cache (paths, edition, theme name and variables, em size, ui.log's
// first-write flag) so that a test can point the program at other folders.
void Settings_ResetRunCaches();

// logs/ui.log: emptied by the first write of a run, appended afterwards.
void UiLog_Append(const QString& text, bool newline = true);

// ---- The program ----------------------------------------------------------------------------

// App_MainWindowWidget and App_RunExe act on the main window: widgets/controls/WidgetUtils.h.
bool App_Relaunch(const QString& program, bool viaRunner);

} // namespace ostrivane
