#pragma once

#include "param/DeviceRecords.h"
#include "param/PenRanges.h"

#include <QColor>
#include <QString>

class UiParam;

// How the pen windows show a pen: its name and its swatch colour. Pen names are 32-byte UTF-8
// fields; colours come from the 32-entry pen colour table through the "penColor" list of the UI
// parameters, one colour index per pen position.
namespace pendisplay {

// The name field read as UTF-8, up to its terminator (or the whole field when there is none).
QString penName(const ZurPenParam& pen);

// The pen colour table; an index outside 0 to 31 shows colour 0.
QColor penColour(int colourIndex);

// The colour index stored for pen position `pen`; a position outside the list or a stored index
// outside 0 to 31 gives 0.
int colourIndexOf(const UiParam& param, int pen);

// The marking speeds a pen editor accepts: the laser set's galvanometer limits "MinS" to "MaxS"
// (only "MinS" when the maximum lies below it).
PenRanges::Range speedRange(const ZurLaserSet& set);

} // namespace pendisplay
