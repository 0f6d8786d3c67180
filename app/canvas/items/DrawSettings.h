#pragma once

// Process-wide settings of the canvas objects (GUI thread): the path display that shows path
// arrows and the order links between shapes, anti-aliasing of drawn objects, the drag preview
// switch, and the running numbers that default object names end with.

#include <QString>

void setShowPathArrows(bool show);
bool isShowPathArrows();
void setAntialiasOff(bool off);
bool isAntialiasOff();
// Whether drags show a ghost before they are committed (on unless switched off).
void setDragPreviewEnabled(bool enabled);
bool isDragPreviewEnabled();

// The next running number of a shape type: 1 on the first call for the type, then one more on
// every call. One sequence per type for the life of the process.
int nextObjectNumber(int type);
// The prefix followed by the type's next running number ("Rectangle" -> "Rectangle3").
QString makeObjectName(const QString& prefix, int type);
float degToRad(float degrees);
