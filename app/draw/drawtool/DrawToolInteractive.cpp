#include "draw/drawtool/DrawToolInteractive.h"

DrawToolInteractive* DrawToolInteractive::instance()
{
    static DrawToolInteractive* registry = new DrawToolInteractive();
    return registry;
}

DrawToolInteractive::DrawToolInteractive()
    : QObject(nullptr)
{
}

void createDrawTools()
{
    static bool created = false;
    if (created)
        return;
    created = true;
    // The registry exists from here on; the tools join it as the canvas tools are built.
    DrawToolInteractive::instance();
}
