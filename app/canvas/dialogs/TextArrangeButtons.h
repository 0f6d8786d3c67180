#pragma once

// The arrangement and alignment radio buttons of the text forms: horizontal or vertical writing,
// and the alignments each arrangement allows (left and right for a horizontal text, top and
// bottom for a vertical one, the centre for both).

#include "param/Enums.h"

class QRadioButton;

struct TextArrangeButtons {
    QRadioButton* arrangeHorizontal = nullptr;
    QRadioButton* arrangeVertical = nullptr;
    QRadioButton* center = nullptr;
    QRadioButton* top = nullptr;
    QRadioButton* bottom = nullptr;
    QRadioButton* left = nullptr;
    QRadioButton* right = nullptr;

    // The first checked of top, bottom, left and right; the centre when none of them is.
    CharAlignType alignment() const;
    // Checks the button of `align` and unchecks the others (all five for a corner alignment).
    void showAlignment(int align) const;
    // Checks the arrangement; an alignment it does not allow becomes the centre, and only the
    // alignments it allows stay visible.
    void setArrangement(bool horizontal) const;
};
