#include "CreateDrawTools.h"

#include "AxisTool.h"
#include "BarTool.h"
#include "BezierTool.h"
#include "CircleTool.h"
#include "ComponentTool.h"
#include "DelayTool.h"
#include "DragTool.h"
#include "DrawToolInteractive.h"
#include "EditTool.h"
#include "EllipseTool.h"
#include "HelixTool.h"
#include "ImportTools.h"
#include "InportTool.h"
#include "OutportTool.h"
#include "PencilTool.h"
#include "PickTool.h"
#include "PointTool.h"
#include "PolygonTool.h"
#include "PolylineTool.h"
#include "QRBarTool.h"
#include "RectTool.h"
#include "SealTool.h"
#include "TextTool.h"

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
