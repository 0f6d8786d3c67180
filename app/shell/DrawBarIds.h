#pragma once

// The ids of the draw tool bar's entries that choose no tool: the two buttons that pop up a menu of
// tools and the entries that open a dialog. The bar's actions carry them as their values beside the
// ids of the tools (Tool::), which none of them is.

#include "canvas/scene/ToolType.h"

namespace DrawBar {
enum : ToolType {
    PaintingMenu = 24, // the pop-up of the shapes drawn by hand
    CodeMenu = 25, // the pop-up of the bar and 2-D codes
    AiPainting = 26, // the AI painting dialog
    Relief = 28, // the 3-D relief dialog
    InternalCarve = 32, // the 3-D glass (internal carving) dialog
};
} // namespace DrawBar
