#include "draw/drawtool/CreateDrawTools.h"

#include "draw/drawtool/DrawToolInteractive.h"

void createDrawTools()
{
    static bool created = false;
    if (created)
        return;
    created = true;
    // The registry exists from here on; each tool is constructed here, in the registry's order,
    // as the canvas tools are added.
    DrawToolInteractive::instance();
}
