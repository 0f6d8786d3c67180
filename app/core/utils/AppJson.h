#pragma once

// Reader of the application description file configure.json in the data folder, and two folder
// listings that select files by extension.

#include <QString>
#include <QStringList>

class QJsonObject;

namespace ostrivane {

// Loads configure.json once; a failed load is logged and tried again at the next use.
bool AppJson_Load();
// The first element of the file's "Language" array whose "Name" is `name`; empty when none.
QJsonObject AppJson_FindLanguage(const QJsonObject& root, const QString& name);
QJsonObject AppJson_FindLanguage(const QString& name);
// Lookups in the "zh-CN" entry: "a/b" descends, "list[i]" takes an element.
QString AppJson_StringAt(const QString& path);
QJsonObject AppJson_ObjectAt(const QString& path);
QString AppJson_ResourceDir();
QString AppJson_AppTitle();
QString AppJson_AppVersion();
QString AppJson_ImagePath(const QString& name, const char* extension);
QString AppJson_IconPath(const QString& name);
QString AppJson_AppIconPath();

// Plain, visible files of `folder` whose name ends in "." + extension (any letter case), in the
// order the folder lists them: their base names (up to the first ".") or absolute paths.
QStringList Dir_ListBaseNames(const QString& folder, const QString& extension);
QStringList Dir_ListFilePaths(const QString& folder, const QString& extension);

} // namespace ostrivane
