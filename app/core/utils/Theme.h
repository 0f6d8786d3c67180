#pragma once

// The theme and the style engine that turns the program's extended style sheets into plain Qt
// sheets: theme paths and variables, font measures, colours. The style classes of widgets are
// set with widgets/controls/WidgetUtils.h.

#include <QSize>
#include <QString>

class QColor;

namespace ostrivane {

// ---- Theme files ----------------------------------------------------------------------------

QString Theme_GetName(); // read once per run (a new theme takes effect at the next start)
QString Theme_ImagePath(const QString& file); // <ui res>/theme/<theme>/images/<file>
QString Theme_QssPath(const QString& file); // <ui res>/theme/<theme>/qss/<file>

// ---- Style engine ----------------------------------------------------------------------------

// Replaces $(FontSize), $(SmallFontSize), $(LargeFontSize), $(FontName) and, unless fontsOnly,
// $(EmSize), $(THEMERES)/ and $(OEMRES)/, then resolves .SCREEN(...) blocks and ": calc(...)".
void Style_ApplyVariables(QString& text, bool fontsOnly = false);
void Style_ApplyScreenBlocks(QString& text);
void Style_ApplyCalc(QString& text);

struct ScreenBlock {
    int start = -1; // position of ".SCREEN"
    int conditionEnd = -1; // position of the ")" that closes the condition
    bool value = false; // the condition's truth value on the real display size
};
// Finds the next screen block at or after `from` whose condition is complete.
bool Style_ParseScreenBlock(const QString& text, int from, ScreenBlock* block);

int Style_FontSize(); // (level - 2) x step + default font size, in points
int Style_UserFontSize(); // same as Style_FontSize
int Style_CurrentFontSize(); // same as Style_FontSize
int Style_OneEmSize(); // pixel height of 1 em of the standard font, kept per run
QSize Style_TextSize(const QString& text);
int Style_TextWidth(const QString& text);
QColor Style_ParseColor(const QString& text);

// A variable defined in the theme's main.qss ("$Name: value;"). The theme cannot change during a
// run, so main.qss is read once and every variable is looked up (and logged) once.
QString Theme_GetVar(const QString& name, const QString& fallback = QString());
int Theme_GetVarInt(const QString& name, int fallback);

// Loads a theme sheet with its imports and variables, then applies Style_ApplyVariables.
QString Style_LoadQss(const QString& path);
// Style_LoadQss without the last step (Style_ApplyVariables, which measures fonts on the GUI
// thread): plain text work that any thread may do.
QString Style_ReadQss(const QString& path);

} // namespace ostrivane
