#include "draw/drawtool/CreateDrawTools.h"

#include "draw/drawtool/DrawToolInteractive.h"
#include "draw/drawtool/PickTool.h"

void createDrawTools()
{
    static bool created = false;
    if (created)
        return;
    created = true;
    DrawToolInteractive::instance();
    // Each tool registers itself, so this is also the order of the registry's list: axis, circle,
    // delay, file, input port, output port, pick, drag, point, polyline, rectangle, Bezier, node
    // edit, ellipse, polygon, bar code, 2-D code, text, picture, helix, material, component, seal,
    // pencil, PDF.
    new PickTool;
}
