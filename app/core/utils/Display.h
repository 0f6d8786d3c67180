#pragma once

// Display scaling: the app.ini display table, levels, margins and spacings per direction, and
// point to pixel conversions.

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ostrivane {

// ---- Display scaling (GUI thread) ------------------------------------------------------------

// One list of the display table: numbers with an optional bracketed text per position.
struct DisplayList {
    QVector<int> values;
    QStringList brackets; // trimmed bracket text per position, empty when there was none
};
DisplayList Display_ParseList(const QString& text);
// The value of `values` at the first "DPI" threshold >= size, refined by the bracketed thresholds
// on the other dimension; `fallback` when no threshold matches.
int Display_Lookup(int size, int other, const DisplayList& values, int fallback);

void Display_Init();
void Display_SetRealSize(const QSize& size = QSize());
QSize Display_RealSize();
QSize Display_ScreenSize(); // logical screen size measured by Display_Init
int Style_DefaultFontSize();
int Display_FontSizeStep(); // points per font-size level
int Display_DpiLevel(bool horizontal);
bool Display_IsLowDpiLevel(bool horizontal);
int Display_Margin(bool horizontal);
int Display_Spacing(bool horizontal);

// The sides of the scaled margins of widgets/controls/WidgetUtils.h.
enum MarginSide { SideTop = 1, SideLeft = 2, SideBottom = 4, SideRight = 8 };

int Display_PointsToPixels(double points);
int Display_PointsToPixelsY(double points);
int Display_PointsToPixelsAvg(double points);
enum DpiAxis { DpiOverall = 0, DpiHorizontal = 1, DpiVertical = 2 };
double Display_PixelsToPoints(double pixels, int axis = DpiOverall);

} // namespace ostrivane
