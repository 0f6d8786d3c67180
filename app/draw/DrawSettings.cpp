/*
 * Holds two display switches as unlocked globals, both off at start; the setters just store and
 * repaint nothing.
 */
#include "draw/DrawSettings.h"

namespace {
bool g_showPathArrows = false;
bool g_antialiasOff = false;
} // namespace

void setShowPathArrows(bool show)
{
    g_showPathArrows = show;
}

bool isShowPathArrows()
{
    return g_showPathArrows;
}

void setAntialiasOff(bool off)
{
    g_antialiasOff = off;
}

bool isAntialiasOff()
{
    return g_antialiasOff;
}
