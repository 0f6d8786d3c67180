#include "draw/drawtool/CreateDrawTools.h"

#include "draw/drawtool/AxisTool.h"
#include "draw/drawtool/BarTool.h"
#include "draw/drawtool/BezierTool.h"
#include "draw/drawtool/CircleTool.h"
#include "draw/drawtool/ComponentTool.h"
#include "draw/drawtool/DelayTool.h"
#include "draw/drawtool/DragTool.h"
#include "draw/drawtool/DrawToolInteractive.h"
#include "draw/drawtool/EditTool.h"
#include "draw/drawtool/EllipseTool.h"
#include "draw/drawtool/HelixTool.h"
#include "draw/drawtool/ImportTools.h"
#include "draw/drawtool/InportTool.h"
#include "draw/drawtool/OutportTool.h"
#include "draw/drawtool/PencilTool.h"
#include "draw/drawtool/PickTool.h"
#include "draw/drawtool/PointTool.h"
#include "draw/drawtool/PolygonTool.h"
#include "draw/drawtool/PolylineTool.h"
#include "draw/drawtool/QRBarTool.h"
#include "draw/drawtool/RectTool.h"
#include "draw/drawtool/SealTool.h"
#include "draw/drawtool/TextTool.h"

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
    new AxisTool;
    new CircleTool;
    new DelayTool;
    new FileTool;
    new InportTool;
    new OutportTool;
    new PickTool;
    new DragTool;
    new PointTool;
    new PolylineTool;
    new RectTool;
    new BezierTool;
    new EditTool;
    new EllipseTool;
    new PolygonTool;
    new BarTool;
    new QRBarTool;
    new TextTool;
    new PictureTool;
    new HelixTool;
    new MaterialTool;
    new ComponentTool;
    new SealTool;
    new PencilTool;
    new PdfTool;
}
