#pragma once

// One of Qt's own items that leaves the painter as it found it. The canvas views do not save the
// painter around every item (see DocView): each item restores what it changes, and Qt's items set
// their pen, brush and hints without restoring them.

#include "DotBatch.h"

#include <QPainter>

template <class Item> class KeptStateItem : public Item {
public:
    using Item::Item;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        DotBatch::flush(painter); // the dots under this item first
        painter->save();
        Item::paint(painter, option, widget);
        painter->restore();
    }
};
