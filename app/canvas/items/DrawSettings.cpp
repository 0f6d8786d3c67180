#include "DrawSettings.h"

#include <map>

namespace {
bool g_showPathArrows = false;
bool g_antialiasOff = false;
bool g_dragPreview = true;

std::map<int, int>& objectNumbers()
{
    static std::map<int, int> numbers;
    return numbers;
}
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

void setDragPreviewEnabled(bool enabled)
{
    g_dragPreview = enabled;
}

bool isDragPreviewEnabled()
{
    return g_dragPreview;
}

int nextObjectNumber(int type)
{
    // operator[] starts a new type at 0, so the first call gives 1.
    return ++objectNumbers()[type];
}

QString makeObjectName(const QString& prefix, int type)
{
    return prefix + QString::number(nextObjectNumber(type));
}

float degToRad(float degrees)
{
    return degrees * 0.017453292f;
}
