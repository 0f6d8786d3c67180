#pragma once

// The ini settings: app.ini, the edition and common oem.ini, uicache.ini.

#include <QString>

class QSettings;

namespace ostrivane {

// ---- Ini files -------------------------------------------------------------------------------
// UTF-8 ini files read and written through QSettings, one file access per call. A missing or
// malformed file reads as empty (every read gives its fallback) and is never written by a read.
// Writes replace the whole file atomically; a file that exists but cannot be parsed is left as it
// is rather than rewritten from the part that could be read.

QString Ini_GetString(const QString& file, const QString& group, const QString& key,
                      const QString& fallback = QString());
int Ini_GetInt(const QString& file, const QString& group, const QString& key, int fallback = 0);
void Ini_SetString(const QString& file, const QString& group, const QString& key, const QString& value);
void Ini_SetInt(const QString& file, const QString& group, const QString& key, int value);
// Enters `group`; "LANG" stands for "L_<language>", and when reading falls back to "L_tr_en"
// if the file has no group for the current language.
void Ini_BeginGroup(QSettings& settings, const QString& group, bool reading);
// The integer rule of the ini files: decimal, or hexadecimal after "0x"; reading stops at the
// first character that does not belong to the number; no number gives 0; the unsigned 32-bit
// result is taken as a signed int ("-5" reads as -5).
int Ini_ParseInt(const QString& text);

// The current language code ("tr_en") that the group "LANG" stands for comes from the user
// module; until it registers its getter the code is empty.
using LanguageProvider = QString (*)();
void Ini_SetLanguageProvider(LanguageProvider provider);
QString Ini_CurrentLanguage();

QString AppCfg_GetString(const QString& group, const QString& key, const QString& fallback = QString());
int AppCfg_GetInt(const QString& group, const QString& key, int fallback = 0);
void AppCfg_SetString(const QString& group, const QString& key, const QString& value);
void AppCfg_SetInt(const QString& group, const QString& key, int value);

// The edition's oem.ini first; only a key missing there is looked up in the common oem.ini.
QString OEMCfg_GetString(const QString& group, const QString& key, const QString& fallback = QString());
int OEMCfg_GetInt(const QString& group, const QString& key, int fallback = 0);
void OEMCfg_SetString(const QString& group, const QString& key, const QString& value);
void OEMCfg_SetInt(const QString& group, const QString& key, int value);

QString UiCache_GetString(const QString& group, const QString& key, const QString& fallback = QString());
int UiCache_GetInt(const QString& group, const QString& key, int fallback = 0);
void UiCache_SetString(const QString& group, const QString& key, const QString& value);
void UiCache_SetInt(const QString& group, const QString& key, int value);

} // namespace ostrivane
