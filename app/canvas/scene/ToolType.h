#pragma once

// The ids of the canvas drawing tools, for the scenes and views that follow the current tool
// without knowing the tools themselves.

class QCursor;

// The integer id of a drawing tool (1 pick, 2 node edit, 3 rectangle, ...; 0 no tool). It stays a
// plain int: the main window's draw tool bar and the picture editor pass values of their own too.
using ToolType = int;

// The ToolType of each tool. 9 and 24 to 28 have no tool.
namespace Tool {
enum : ToolType {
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
} // namespace Tool

// The cursor of a tool: an arrow for the pick tool, pictures of the theme for the others.
QCursor cursorForTool(ToolType type);
