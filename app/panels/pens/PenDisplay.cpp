/*
 * Turns stored pen and laser-set values into what the pen editors show, with colour 0 standing in
 * for an index outside the palette.
 */
#include "PenDisplay.h"

#include "core/settings/UiParam.h"

#include "doc/ColorMgr.h"

#include <algorithm>

namespace pendisplay {

QString penName(const ZurPenParam& pen)
{
    return QString::fromUtf8(pen.penName, int(qstrnlen(pen.penName, kPenNameBytes)));
}

QColor penColour(int colourIndex)
{
    static const ColorMgr palette;
    return palette.getColor(colourIndex < 0 || colourIndex > 31 ? 0 : colourIndex).toQColor();
}

int colourIndexOf(const UiParam& param, int pen)
{
    if (pen < 0 || size_t(pen) >= param.penColor.size())
        return 0;
    const int index = param.penColor[size_t(pen)];
    return index < 0 || index > 31 ? 0 : index;
}

PenRanges::Range speedRange(const ZurLaserSet& set)
{
    // The lower limit wins when the two are reversed: MinS 100 with MaxS 50 gives 100 to 100, not
    // an inverted range.
    return {double(set.MinS), double(std::max(set.MinS, set.MaxS))};
}

} // namespace pendisplay
