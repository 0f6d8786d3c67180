/*
 * Maps five alignment radio buttons to one alignment value and back, and keeps them in step with
 * the two arrangement buttons. No state is held beside the buttons: alignment() reads them,
 * showAlignment() writes them, and setArrangement() uses both.
 */
#include "TextArrangeButtons.h"

#include <QRadioButton>

#include <utility>

CharAlignType TextArrangeButtons::alignment() const
{
    if (top->isChecked())
        return kCharAlignTop;
    if (bottom->isChecked())
        return kCharAlignBottom;
    if (left->isChecked())
        return kCharAlignLeft;
    if (right->isChecked())
        return kCharAlignRight;
    return kCharAlignCenter;
}

void TextArrangeButtons::showAlignment(int align) const
{
    const std::pair<QRadioButton*, int> buttons[] = {{top, kCharAlignTop},
                                                     {bottom, kCharAlignBottom},
                                                     {center, kCharAlignCenter},
                                                     {left, kCharAlignLeft},
                                                     {right, kCharAlignRight}};
    // Buttons of one parent exclude each other, and a checked one cannot be unchecked by itself:
    // the exclusion is lifted while they are set.
    for (const auto& b : buttons) {
        const bool exclusive = b.first->autoExclusive();
        b.first->setAutoExclusive(false);
        // A value without a button of its own leaves all five unchecked, which alignment() then
        // reads as the centre.
        b.first->setChecked(b.second == align);
        b.first->setAutoExclusive(exclusive);
    }
}

void TextArrangeButtons::setArrangement(bool horizontal) const
{
    arrangeHorizontal->setChecked(horizontal);
    arrangeVertical->setChecked(!horizontal);
    // Read before any button is hidden, so that an alignment about to disappear is replaced: a
    // checked top button becomes the centre when the text turns horizontal.
    const CharAlignType align = alignment();
    if ((!horizontal && (align == kCharAlignLeft || align == kCharAlignRight))
        || (horizontal && (align == kCharAlignTop || align == kCharAlignBottom)))
        showAlignment(kCharAlignCenter);
    left->setVisible(horizontal);
    right->setVisible(horizontal);
    top->setVisible(!horizontal);
    bottom->setVisible(!horizontal);
}
