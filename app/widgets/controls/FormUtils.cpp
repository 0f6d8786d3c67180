/*
 * Fills combo boxes with pens and IO ports, computes anchor positions of rectangles, supplies
 * default date texts and packs bit numbers into a mask. The box fillers return early on a null
 * box. The port lists start with an entry of value -1 and then append one entry per port, pairing
 * the stored value with a translated name. Date defaults are written into a copy of the source's
 * record, which then goes back through changeParam.
 */
#include "FormUtils.h"

#include "CComboBox.h"
#include "core/translations/Translate.h"
#include "dataSource/DataSourceEntity.h"
#include "dataSource/SourceParams.h"
#include "zurDI/ZurParamMgr.h"

#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>

#include <cstdarg>
#include <string>

namespace {

// Pens 16 to 31 share the last grey.
const uint32_t kPenColours[16] = {
    0x000000, 0x0000FF, 0xFF0000, 0x00FF00, 0xD0D000, 0xFF8000, 0x00F4F4, 0xFF00FF,
    0x007D7D, 0xCD7D00, 0x007DC3, 0xFF007D, 0xFF7DFF, 0x919100, 0x7D7DFF, 0x7D007D,
};
const uint32_t kPenColourRest = 0x7D7D7D;

// Port value of input n (1-based): IN1 and IN2 are swapped.
int inputPortValue(int n)
{
    if (n == 1)
        return 1;
    if (n == 2)
        return 0;
    // From input 3 on the value is zero-based: 3 gives 2 and 32 gives 31. Together with the
    // swapped pair, inputs 1 to 32 map one to one onto the values 0 to 31.
    return n - 1;
}

} // namespace

ScopedSignalBlock::ScopedSignalBlock(QObject* object)
    : m_object(object)
{
    // A null object makes the guard do nothing. The pointer is not owned, and the object must
    // outlive the guard because the destructor uses it again.
    if (m_object)
        m_object->blockSignals(true);
}

ScopedSignalBlock::~ScopedSignalBlock()
{
    if (m_object)
        m_object->blockSignals(false);
}

QPointF anchorPointOfRect(const QRectF& rect, uint8_t anchor)
{
    const QPointF c = rect.center();
    // Anchors count in rows of three from the bottom up: anchor / 3 picks the row and anchor % 3
    // the column. Anchor 5 is row 1, column 2, the right centre.
    switch (anchor) {
    case 0:
        return rect.bottomLeft();
    case 1:
        return QPointF(c.x(), rect.bottom());
    case 2:
        return rect.bottomRight();
    case 3:
        return QPointF(rect.left(), c.y());
    case 4:
        return c;
    case 5:
        return QPointF(rect.right(), c.y());
    case 6:
        return rect.topLeft();
    case 7:
        return QPointF(c.x(), rect.top());
    case 8:
        return rect.topRight();
    default:
        return c;
    }
}

uint32_t penSwatchColour(int pen)
{
    // The range test comes before the table access, so a negative or large pen number cannot index
    // outside the 16 entries.
    return pen >= 0 && pen < 16 ? kPenColours[pen] : kPenColourRest;
}

void fillPenComboBox(QComboBox* box)
{
    if (!box)
        return;
    const ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    // Null for a plain QComboBox, which then takes the addItem branch with the pen index as user
    // data.
    auto* valueBox = qobject_cast<CComboBox*>(box);
    // QSignalBlocker restores the previous blocking state, unlike ScopedSignalBlock, so a block
    // the caller already holds survives this call.
    const QSignalBlocker blocker(box);
    // Keeps at() below within the list when the parameter set holds fewer than kPenCount pens.
    const int count = qMin<int>(kPenCount, int(param.pens.size()));
    for (int i = 0; i < count; ++i) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor(QRgb(0xFF000000u | penSwatchColour(i))));
        const QString name = QString::fromStdString(param.pens.at(size_t(i)).name());
        if (valueBox)
            valueBox->addIconItem(QIcon(swatch), i, name);
        else
            box->addItem(QIcon(swatch), name, i);
    }
}

namespace ostrivane {

QPointF Rect_CenterForAnchor(const QRectF& rect, uint8_t anchor, const QPointF& target)
{
    // Shifts the centre by the anchor's distance to the target. A 10 x 20 rectangle at (0, 0) has
    // its bottom left at (0, 20); for target (100, 100) the centre (5, 10) moves by (100, 80) to
    // (105, 90).
    return rect.center() + (target - anchorPointOfRect(rect, anchor));
}

void Combo_FillInputPortsByMask(CComboBox* box, int mask)
{
    if (!box)
        return;
    box->addValueItem(-1, Translate::inputPortName(-1));
    for (int n = 1; n <= 32; ++n) {
        // The unsigned cast lets bit 31, the sign bit of the int, be tested like the others. Mask
        // 5 adds IN1 with value 1 and IN3 with value 2.
        if (uint32_t(mask) & (1u << (n - 1)))
            box->addValueItem(inputPortValue(n), Translate::inputPortName(n));
    }
}

void Combo_FillInputPorts(CComboBox* box, int count)
{
    if (!box)
        return;
    box->addValueItem(-1, Translate::inputPortName(-1));
    // A count of zero or less leaves just the -1 entry.
    for (int n = 1; n <= count; ++n)
        box->addValueItem(inputPortValue(n), Translate::inputPortName(n));
}

void Combo_FillOutputPortsByMask(CComboBox* box, int mask)
{
    if (!box)
        return;
    box->addValueItem(-1, Translate::outputPortName(-1));
    for (int i = 0; i < 32; ++i) {
        // Outputs are not swapped: mask 5 adds the values 0 and 2, named as ports 1 and 3.
        if (uint32_t(mask) & (1u << i))
            box->addValueItem(i, Translate::outputPortName(i + 1));
    }
}

void Combo_FillOutputPorts(CComboBox* box, int count)
{
    if (!box)
        return;
    box->addValueItem(-1, Translate::outputPortName(-1));
    for (int i = 0; i < count; ++i)
        box->addValueItem(i, Translate::outputPortName(i + 1));
}

void DateParam_FillDefaultTexts(DateDataParam& param)
{
    const auto fill = [](auto& list, const auto& text) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].empty())
                list[i] = text(int(i));
        }
    };
    const auto number = [](int i) { return std::to_string(i + 1); };
    fill(param.monthSigns, number);
    // Index 0 becomes "07" and index 6 "06". The fixed "0" prefix gives two digits only while the
    // index stays below 10.
    fill(param.weekdaySigns, [](int i) { return i == 0 ? std::string("07") : "0" + std::to_string(i); });
    fill(param.daySigns, number);
    fill(param.dayOfYearSigns, number);
    fill(param.weekSigns, number);
}

void DateSource_FillDefaultTexts(const std::shared_ptr<DataSourceEntity>& source)
{
    if (!source)
        return;
    const auto* current = dynamic_cast<const DateDataParam*>(&source->getParam());
    if (!current)
        return;
    DateDataParam param = *current; // getParam's record lives only until the next call
    DateParam_FillDefaultTexts(param);
    source->changeParam(param);
}

int Bits_MakeMask(int initial, int count, ...)
{
    uint32_t mask = uint32_t(initial);
    va_list args;
    va_start(args, count);
    // Exactly int arguments are read, so the caller must pass at least `count` of them. Masking
    // with 31 keeps the shift defined: initial 1 with arguments 3 and 33 sets bits 3 and 1 and
    // returns 11.
    for (int i = 0; i < count; ++i)
        mask |= 1u << (uint32_t(va_arg(args, int)) & 31u);
    va_end(args);
    return int(mask);
}

} // namespace ostrivane
