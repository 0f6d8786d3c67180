#pragma once

// The ostrivane helpers that act on widgets: style classes, scaled layout margins and spacings,
// pictures of labels and buttons, and the main window. The measures and caches they use live in
// core/utils (Theme.h, Display.h, ImageCache.h).

#include <QString>

class QIcon;
class QLabel;
class QLayout;
class QWidget;

namespace ostrivane {

// ---- Style classes (the "class" property the style sheets select on) -------------------------

void Style_AddClass(QWidget* widget, const QString& name);
void Style_RemoveClass(QWidget* widget, const QString& name);
void Style_SetClassFlag(QWidget* widget, const QString& name, bool add);
void Style_SetClass(QWidget* widget, const QString& name);
bool Style_HasClass(QWidget* widget, const QString& name);
void Widget_SetRoundCorners(QWidget* widget);
void Widget_ResetSizeConstraints(QWidget* widget);

// ---- Scaled margins and spacings (sides: Display.h's MarginSide; -1: the display's own) -----

void Layout_SetScaledMargins(QLayout* layout, int value, int sides);
void Widget_SetScaledMargins(QWidget* widget, int value, int sides);
void Layout_SetScaledSpacing(QLayout* layout, int value, int orientation);
void Widget_SetScaledSpacing(QWidget* widget, int value, int orientation);

// ---- Pictures of labels and buttons, from the caches of ImageCache.h -------------------------

QIcon Icon_ForWidget(QWidget* widget, const QString& path);
void Widget_SetImage(QWidget* widget, const QString& path);
void Label_SetStretchedImage(QLabel* label, const QString& path);
void Widget_SetImagePair(QWidget* widget, const QString& pathA, const QString& pathB);

// ---- The main window -------------------------------------------------------------------------

QWidget* App_MainWindowWidget();
// Starts a program with an argument list (never through a shell) after closing the main window.
bool App_RunExe(const QString& path, const QString& arguments);

} // namespace ostrivane
