#pragma once

// The ids of the canvas drawing tools, for the scenes and views that follow the current tool
// without knowing the tools themselves.

#include <QMetaType>

class QCursor;

// The id of a drawing tool. A scoped enum so that a number where a tool is meant does not compile;
// the numbers are those an action of the draw bar carries as its value (toolFromValue). 9 and 24
// to 28 have no tool.
enum class ToolType : int {
    None = 0,
    Pick = 1,
    Edit = 2,
    Rect = 3,
    Point = 4,
    Circle = 5,
    Ellipse = 6,
    Polyline = 7,
    Pencil = 8,
    Bezier = 10,
    Text = 11,
    Bar = 12,
    QRBar = 13,
    Polygon = 14,
    Helix = 15,
    Inport = 16,
    Outport = 17,
    Delay = 18,
    File = 19,
    Picture = 20,
    Axis = 21,
    Material = 22,
    Pdf = 23,
    Component = 29,
    Seal = 30,
    Drag = 31,
};

Q_DECLARE_METATYPE(ToolType)

// The number of a tool where it leaves C++ (an action's value), and the tool of such a number.
constexpr int toolValue(ToolType tool)
{
    return static_cast<int>(tool);
}
constexpr ToolType toolFromValue(int value)
{
    return static_cast<ToolType>(value);
}

// The cursor of a tool: an arrow for the pick tool, pictures of the theme for the others.
QCursor cursorForTool(ToolType type);
