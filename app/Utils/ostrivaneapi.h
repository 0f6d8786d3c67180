#pragma once

// Free helpers of the application core: ini settings (app.ini, the edition and common oem.ini,
// uicache.ini), resource folders and paths, the scaled pixmap and icon caches, the style engine
// that turns the program's extended style sheets into plain Qt sheets, display scaling, and small
// file, version and path utilities.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QSize>
#include <Qt>

class QColor;
class QIcon;
class QImage;
class QJsonObject;
class QLabel;
class QLayout;
class QPixmap;
class QSettings;
class QWidget;

namespace ostrivane {

// ---- Folders and resource paths --------------------------------------------------------------
// Computed on first use from the directory manager (backslashes become "/") and then kept.

QString Path_UiResDir();             // <installed data>/res/ui
QString Path_AppIni();               // <ui res>/app.ini
QString Path_OemIni(bool common);    // true: <ui res>/OEM/oem.ini; false: the edition's own oem.ini
QString Path_UiCacheIni();           // <data>/uicache.ini
QString Path_CacheDir();             // <data>/res/cache
QString Path_MaterialDir();          // <data>/res/Material
QString Path_DefaultMaterialDir();   // <installed data>/res/Material
QString Path_UiLog();                // <data>/logs/ui.log, built on every call

QString App_EditionCode();           // app.ini UI/OEM, "QORV" when absent; read once per run
QString OEMRes_FilePath(const QString& file);   // <ui res>/OEM/<edition>/<file>
QString Theme_GetName();             // read once per run (a new theme takes effect at the next start)
QString Theme_ImagePath(const QString& file);   // <ui res>/theme/<theme>/images/<file>
QString Theme_QssPath(const QString& file);     // <ui res>/theme/<theme>/qss/<file>
QString App_Title();

// Forgets every per-run cache (paths, edition, theme name and variables, em size, ui.log's
// first-write flag) so that a test can point the program at other folders.
void Settings_ResetRunCaches();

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

// ---- Pixmap and icon caches (GUI thread) -----------------------------------------------------
// One entry per path (plus "_<w>x<h>" when both are positive), built on the first request and
// shared for the rest of the run, also when the file could not be read.

const QPixmap& Pixmap_Cached(const QString& path, int w = 0, int h = 0,
                             Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
const QIcon& Icon_CacheEntry(const QString& path, int w = 0, int h = 0);
QIcon Icon_Cached(const QString& path, int w = 0, int h = 0);
QIcon Icon_FromCache(const QString& path, int w = 0, int h = 0);   // same as Icon_Cached
QIcon Icon_ForWidget(QWidget* widget, const QString& path);
void Widget_SetImage(QWidget* widget, const QString& path);
void Label_SetStretchedImage(QLabel* label, const QString& path);
QIcon Icon_CachedPair(const QString& pathA, const QString& pathB, int w, int h);
void Widget_SetImagePair(QWidget* widget, const QString& pathA, const QString& pathB);

// ---- Style engine ----------------------------------------------------------------------------

// Replaces $(FontSize), $(SmallFontSize), $(LargeFontSize), $(FontName) and, unless fontsOnly,
// $(EmSize), $(THEMERES)/ and $(OEMRES)/, then resolves .SCREEN(...) blocks and ": calc(...)".
void Style_ApplyVariables(QString& text, bool fontsOnly = false);
void Style_ApplyScreenBlocks(QString& text);
void Style_ApplyCalc(QString& text);

struct ScreenBlock {
    int start = -1;          // position of ".SCREEN"
    int conditionEnd = -1;   // position of the ")" that closes the condition
    bool value = false;      // the condition's truth value on the real display size
};
// Finds the next screen block at or after `from` whose condition is complete.
bool Style_ParseScreenBlock(const QString& text, int from, ScreenBlock* block);

int Style_FontSize();                    // (level - 2) x step + default font size, in points
int Style_UserFontSize();                // same as Style_FontSize
int Style_CurrentFontSize();             // same as Style_FontSize
int Style_OneEmSize();                   // pixel height of 1 em of the standard font, kept per run
QSize Style_TextSize(const QString& text);
int Style_TextWidth(const QString& text);
QColor Style_ParseColor(const QString& text);

// A variable defined in the theme's main.qss ("$Name: value;"). The theme cannot change during a
// run, so main.qss is read once and every variable is looked up (and logged) once.
QString Theme_GetVar(const QString& name, const QString& fallback = QString());
int Theme_GetVarInt(const QString& name, int fallback);

void Style_AddClass(QWidget* widget, const QString& name);
void Style_RemoveClass(QWidget* widget, const QString& name);
void Style_SetClassFlag(QWidget* widget, const QString& name, bool add);
void Style_SetClass(QWidget* widget, const QString& name);
bool Style_HasClass(QWidget* widget, const QString& name);
void Widget_SetRoundCorners(QWidget* widget);
void Widget_ResetSizeConstraints(QWidget* widget);

// logs/ui.log: emptied by the first write of a run, appended afterwards.
void UiLog_Append(const QString& text, bool newline = true);

// Loads a theme sheet with its imports and variables, then applies Style_ApplyVariables.
QString Style_LoadQss(const QString& path);

// ---- Display scaling (GUI thread) ------------------------------------------------------------

// One list of the display table: numbers with an optional bracketed text per position.
struct DisplayList {
    QVector<int> values;
    QStringList brackets;   // trimmed bracket text per position, empty when there was none
};
DisplayList Display_ParseList(const QString& text);
// The value of `values` at the first "DPI" threshold >= size, refined by the bracketed thresholds
// on the other dimension; `fallback` when no threshold matches.
int Display_Lookup(int size, int other, const DisplayList& values, int fallback);

void Display_Init();
void Display_SetRealSize(const QSize& size = QSize());
QSize Display_RealSize();
QSize Display_ScreenSize();              // logical screen size measured by Display_Init
int Style_DefaultFontSize();
int Display_FontSizeStep();              // points per font-size level
int Display_DpiLevel(bool horizontal);
bool Display_IsLowDpiLevel(bool horizontal);
int Display_Margin(bool horizontal);
int Display_Spacing(bool horizontal);

enum MarginSide { SideTop = 1, SideLeft = 2, SideBottom = 4, SideRight = 8 };
void Layout_SetScaledMargins(QLayout* layout, int value, int sides);
void Widget_SetScaledMargins(QWidget* widget, int value, int sides);
void Layout_SetScaledSpacing(QLayout* layout, int value, int orientation);
void Widget_SetScaledSpacing(QWidget* widget, int value, int orientation);

int Display_PointsToPixels(double points);
int Display_PointsToPixelsY(double points);
int Display_PointsToPixelsAvg(double points);
enum DpiAxis { DpiOverall = 0, DpiHorizontal = 1, DpiVertical = 2 };
double Display_PixelsToPoints(double pixels, int axis = DpiOverall);

QWidget* App_MainWindowWidget();
// Starts a program with an argument list (never through a shell) after closing the main window.
bool App_RunExe(const QString& path, const QString& arguments);
bool App_Relaunch(const QString& program, bool viaRunner);

// ---- Files, paths and versions ---------------------------------------------------------------
// A separator is "/" or "\".

bool fileExists(const QString& path);
QString fileNameOfPath(const QString& path);
bool File_IsSamePath(const QString& a, const QString& b);
bool File_Remove(const QString& path, QString* errorText = nullptr);
bool File_MoveReplacing(const QString& from, const QString& to, QString* errorText = nullptr);
bool File_CopyReplacing(const QString& from, const QString& to, QString* errorText = nullptr);
bool Dir_Ensure(const QString& path);
bool File_IsValidName(const QString& name);
QString File_Suffix(const QString& path);
QString File_BaseName(const QString& path);
QString File_DirPath(const QString& path);
// Reads a whole text file as UTF-8 (a byte-order mark selects another Unicode encoding).
bool File_ReadText(const QString& path, QString& text);
bool File_ReadAllText(const QString& path, QString& text);   // same as File_ReadText
QString Icon_FileSuffix();

QString Version_Tail(const QString& text);
int Version_Compare(const QString& a, const QString& b);
bool Version_HasPrefix(const QString& a, const QString& b);
QString Version_Placeholder();

// Pencil-sketch effect of bitmap objects: a black-and-white picture cropped to multiples of 4.
QImage Image_PencilSketch(const QImage& image, bool invert);
QImage Image_Sketch(const QImage& image, bool invert);   // same as Image_PencilSketch

// JSON file reader and path lookup ("a/b", "list[2]", "list[0]name").
bool Json_ReadFile(const QString& path, QJsonObject* root);
QJsonObject Json_ObjectAtPath(const QJsonObject& start, const QString& path);
QString Json_StringAtPath(const QJsonObject& start, const QString& path);

// One binary operator over two numbers ("3*4", " 7 | 8"); 0 when the text holds none.
double Calc_Simple(const wchar_t* text);

// Reversible obfuscation of a text as hexadecimal (not protection: never for passwords or
// tokens). The key comes from app.ini [Security] ScrambleKey.
QString Text_Scramble(const QString& text);
QString Text_Unscramble(const QString& hex);
QString Text_Scramble(const QString& text, quint32 key);
QString Text_Unscramble(const QString& hex, quint32 key);

} // namespace ostrivane

// Shows the busy cursor while it lives; the destructor waits delayMs before restoring it.
class WaitCursorGuard {
public:
    explicit WaitCursorGuard(int delayMs = 10, bool enabled = true);
    ~WaitCursorGuard();
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;

private:
    int m_delayMs;
    bool m_enabled;
};

// Writes "<name>>>MSecsElapse: <n>ms" to the debug output on report().
class MSecsElapseTimer {
public:
    explicit MSecsElapseTimer(const char* name);
    qint64 elapsed() const;
    void report() const;

private:
    char m_name[64];
    qint64 m_startMs;
};
