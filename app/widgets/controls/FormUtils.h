#pragma once

// Small helpers that the forms of several windows share: a signal guard for filling controls,
// the nine anchor points of a rectangle, the IO port lists, the pen list, the default texts of a
// date source and a bit-mask builder. None of them keeps state.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>

class CComboBox;
class QComboBox;
class QObject;
class DataSourceEntity;
struct DateDataParam;

// Blocks a widget's signals while a form fills it. The destructor unblocks the object whatever
// its state was before, so an inner guard's end unblocks an object an outer guard still holds.
class ScopedSignalBlock {
public:
    explicit ScopedSignalBlock(QObject* object);
    ~ScopedSignalBlock();
    ScopedSignalBlock(const ScopedSignalBlock&) = delete;
    ScopedSignalBlock& operator=(const ScopedSignalBlock&) = delete;

private:
    QObject* m_object;
};

// The anchor's point of `rect` (0 bottomLeft, 1 bottom centre, 2 bottomRight, 3 left centre,
// 4 center, 5 right centre, 6 topLeft, 7 top centre, 8 topRight); the centre for any other anchor.
QPointF anchorPointOfRect(const QRectF& rect, uint8_t anchor);

// Fills `box` with the 32 pens of device parameter set 0: a 16 x 16 swatch of the pen's colour,
// the pen's name and the pen index as value, without change signals.
void fillPenComboBox(QComboBox* box);

namespace ostrivane {

// The centre `rect` must take so that its anchor point lands on `target`.
QPointF Rect_CenterForAnchor(const QRectF& rect, uint8_t anchor, const QPointF& target);

// "Close" (-1), then IN1..IN32 for the bits set in `mask`; IN1 has the port value 1 and IN2 the
// value 0 (the first two inputs are swapped), INn from 3 on the value n - 1.
void Combo_FillInputPortsByMask(CComboBox* box, int mask);
void Combo_FillInputPorts(CComboBox* box, int count);
// "Close" (-1), then OUTn with the value n - 1 for each bit n - 1 set in `mask`.
void Combo_FillOutputPortsByMask(CComboBox* box, int mask);
void Combo_FillOutputPorts(CComboBox* box, int count);

// `initial` with bit (v AND 31) set for each of the `count` int arguments v that follow.
int Bits_MakeMask(int initial, int count, ...);

// The defaults of a date record's sign texts: months "1".."12", weekdays "07", "01".."06",
// days of the month, days of the year and weeks of the year their number from 1. Texts that are
// set stay.
void DateParam_FillDefaultTexts(DateDataParam& param);
// Gives every empty sign text of a date source its default and hands the record back to the
// source. A null pointer, or a source that is not a date source, is left alone.
void DateSource_FillDefaultTexts(const std::shared_ptr<DataSourceEntity>& source);

} // namespace ostrivane

// Names other windows' descriptions use for the same helpers.
inline QPointF centreForAnchorPoint(const QRectF& rect, uint8_t anchor, const QPointF& target)
{
    return ostrivane::Rect_CenterForAnchor(rect, anchor, target);
}
inline void fillInputPortComboBox(CComboBox* box, int mask)
{
    ostrivane::Combo_FillInputPortsByMask(box, mask);
}
inline void fillOutputPortComboBox(CComboBox* box, int mask)
{
    ostrivane::Combo_FillOutputPortsByMask(box, mask);
}
inline void fillDateSignDefaults(const std::shared_ptr<DataSourceEntity>& source)
{
    ostrivane::DateSource_FillDefaultTexts(source);
}

// The swatch colour of a pen of fillPenComboBox (0xRRGGBB, opaque).
uint32_t penSwatchColour(int pen);
