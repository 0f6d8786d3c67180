#pragma once

// Process-wide canvas display switches (GUI thread): the path display that shows path arrows and
// the order links between shapes, and anti-aliasing of drawn objects.

void setShowPathArrows(bool show);
bool isShowPathArrows();
void setAntialiasOff(bool off);
bool isAntialiasOff();
