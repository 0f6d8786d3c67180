#pragma once

// What an action of the draw tool bar stands for: a tool (ToolType::) or one of the bar's entries that
// choose no tool (DrawBar::), the two buttons that pop up a menu of tools and the entries that open
// a dialog. The bar's actions carry it as their value, a number (DrawBarId::value()); the numbers
// of the entries are none of a tool's.

#include "canvas/scene/ToolType.h"

enum class DrawBar : int {
    PaintingMenu = 24, // the pop-up of the shapes drawn by hand
    CodeMenu = 25, // the pop-up of the bar and 2-D codes
    AiPainting = 26, // the AI painting dialog
    Relief = 28, // the 3-D relief dialog
    InternalCarve = 32, // the 3-D glass (internal carving) dialog
};

class DrawBarId {
public:
    constexpr DrawBarId(ToolType tool)
        : m_value(toolValue(tool))
    {
    }
    constexpr DrawBarId(DrawBar entry)
        : m_value(static_cast<int>(entry))
        , m_isTool(false)
    {
    }

    // The id of an action's value: one of the bar's entries, else a tool (one still to come too).
    static constexpr DrawBarId fromValue(int value)
    {
        constexpr DrawBar entries[]
            = {DrawBar::PaintingMenu, DrawBar::CodeMenu, DrawBar::AiPainting, DrawBar::Relief, DrawBar::InternalCarve};
        for (DrawBar entry : entries) {
            if (value == static_cast<int>(entry))
                return DrawBarId(entry);
        }
        return DrawBarId(toolFromValue(value));
    }

    // The action's value.
    constexpr int value() const { return m_value; }
    constexpr bool isTool() const { return m_isTool; }
    // The tool; ToolType::None for an entry of the bar's own.
    constexpr ToolType tool() const { return m_isTool ? toolFromValue(m_value) : ToolType::None; }

    friend constexpr bool operator==(DrawBarId a, DrawBarId b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(DrawBarId a, DrawBarId b) { return a.m_value != b.m_value; }

private:
    int m_value;
    bool m_isTool = true;
};
