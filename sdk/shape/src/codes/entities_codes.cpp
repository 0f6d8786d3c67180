// Bar codes and 2-D codes: encoding requests, module drawing, inversion and the human-readable text.

#include "shape/CodeEntities.h"

#include "../geom/curves.h"
#include "../shape_private.h"
#include "../text/font_face.h"
#include "../text/record_reader.h"
#include "../text/text_layout.h"
#include "code_engine.h"
#include "shape/Canvas2d.h"

#include <QString>

#include <polyclipping/clipper.hpp>
#include <zint.h>

#include <algorithm>
#include <cmath>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;
using namespace sdk::detail;

namespace {

constexpr double kClip = 10000.0; // Clipper units per millimetre

std::string toUtf8(const std::wstring& s)
{
    return QString::fromStdWString(s).toStdString();
}

std::wstring fromUtf8(const std::string& s)
{
    return QString::fromStdString(s).toStdWString();
}

// The first corner is repeated at the end, which is how outlines are closed throughout this code.
PathF2d closedRect(double x0, double y0, double x1, double y1)
{
    PathF2d p;
    p.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    return p;
}

PathF2d closedCircle(const PointF2d& c, double r)
{
    PathF2d p;
    // At least eight segments, however coarse the tolerance is.
    const int n = std::max(8, arcSegmentCount(r, 2.0 * kGeomPi, Canvas2d::smoothTolerance()));
    p.points.reserve(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        // The modulo makes the last point use angle 0 again, so it equals the first exactly and no
        // gap from rounding remains.
        const double a = 2.0 * kGeomPi * (i % n) / n;
        p.points.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return p;
}

// Rounds to whole Clipper units, so 1.23456 mm becomes 12346 and comes back as 1.2346. The
// repeated closing point is removed, because Clipper closes polygons by itself; appendClipped()
// puts it back.
ClipperLib::Path toClip(const std::vector<PointF2d>& pts)
{
    ClipperLib::Path p;
    p.reserve(pts.size());
    for (const PointF2d& q : pts)
        p.emplace_back(ClipperLib::cInt(std::llround(q.x() * kClip)), ClipperLib::cInt(std::llround(q.y() * kClip)));
    if (p.size() > 1 && p.front() == p.back())
        p.pop_back();
    return p;
}

void appendClipped(const ClipperLib::Paths& in, std::vector<PathF2d>& out)
{
    for (const ClipperLib::Path& p : in) {
        // Fewer than three points enclose no area, and the check also keeps front() below from
        // meeting an empty path.
        if (p.size() < 3)
            continue;
        PathF2d path;
        path.points.reserve(p.size() + 1);
        for (const ClipperLib::IntPoint& q : p)
            path.points.emplace_back(double(q.X) / kClip, double(q.Y) / kClip);
        path.points.push_back(path.points.front());
        out.push_back(std::move(path));
    }
}

// The union of closed outlines (non-zero), as closed outlines.
std::vector<PathF2d> unite(const std::vector<PathF2d>& shapes)
{
    ClipperLib::Clipper c;
    for (const PathF2d& s : shapes)
        c.AddPath(toClip(s.points), ClipperLib::ptSubject, true);
    ClipperLib::Paths res;
    c.Execute(ClipperLib::ctUnion, res, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    std::vector<PathF2d> out;
    appendClipped(res, out);
    return out;
}

// The box less the shapes: what an inverted code marks.
std::vector<PathF2d> invert(const Rect2dConcept& box, const std::vector<PathF2d>& shapes)
{
    ClipperLib::Clipper c;
    c.AddPath(toClip(closedRect(box.left(), box.bottom(), box.right(), box.top()).points), ClipperLib::ptSubject, true);
    for (const PathF2d& s : shapes)
        c.AddPath(toClip(s.points), ClipperLib::ptClip, true);
    ClipperLib::Paths res;
    // The shapes are cut with the even-odd rule so that two concentric circles act as a ring: the
    // band between them is removed from the box while the disc inside the inner circle stays
    // marked.
    c.Execute(ClipperLib::ctDifference, res, ClipperLib::pftNonZero, ClipperLib::pftEvenOdd);
    std::vector<PathF2d> out;
    appendClipped(res, out);
    return out;
}

Rect2dConcept boundsOf(const std::vector<PathF2d>& paths)
{
    MultiPathsConcept m;
    m.groups.emplace_back();
    m.groups.back().paths = paths;
    return m.bounds();
}

// Option checked against the type's list: 0 is always "Auto"; a type without the option ignores it.
SdkError checkOption(const CapabilityList& list, int value, bool& use)
{
    // The flag tells the caller whether to pass the value on; it stays false for "Auto" and for a
    // type without the option. A value missing from the list is an error: level 4 for Micro QR,
    // whose list ends at 3, gives kErrIllegalParam.
    use = false;
    if (value == 0 || !list)
        return kErrSuccess;
    for (const CapabilityItem* item : *list)
        if (item->value == value) {
            use = true;
            return kErrSuccess;
        }
    return kErrIllegalParam;
}

// Extended channel interpretation of a Windows code page (zint converts the UTF-8 input to it).
bool eciOfCodePage(int codePage, int& eci)
{
    // Pairs of code page and ECI number. Code page 0 is treated like 65001, both giving 26 for
    // UTF-8; 1252 gives 23. A page outside the table makes the lookup fail.
    static const int table[][2]
        = {{0, 26},    {65001, 26}, {28591, 3}, {28592, 4}, {932, 20}, {1250, 21},  {1251, 22},
           {1252, 23}, {1256, 24},  {950, 28},  {936, 29},  {949, 30}, {54936, 32}, {20127, 27}};
    for (const auto& row : table)
        if (row[0] == codePage) {
            eci = row[1];
            return true;
        }
    return false;
}

bool isAscii(const std::string& s)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// ================================================================ CodeEntity

CodeEntity::CodeEntity(ShapeType type, const std::string& name, const std::wstring& content, barcodeType codeType,
                       double height, double moduleWidth)
    : ReadableEntity(type, name, content)
    , m_codeType(codeType)
    , m_height(height)
    , m_moduleWidth(moduleWidth)
{
    m_text.changeFontSize(3.0f);
    m_text.changeCharSpaceType(kCharSpaceMargin);
}

// The type is not checked here. One that cannot be encoded shows up as an error of
// buildLocalPath(), when encodeSymbol() refuses it.
void CodeEntity::changeCodeType(barcodeType type)
{
    if (type != m_codeType) {
        m_codeType = type;
        geometryChanged();
    }
}

SdkError CodeEntity::changeHeight(double height)
{
    // The finite test is needed on its own, because a NaN makes both comparisons false and would
    // slip through.
    if (!std::isfinite(height) || height <= 0.0 || height > 100000.0)
        return kErrIllegalParam;
    if (height != m_height) {
        m_height = height;
        geometryChanged();
    }
    return kErrSuccess;
}

// Besides scaling the symbol, this changes the height asked for in modules, which is height
// divided by module width: 10 mm at 0.5 mm asks for 20 modules, at 0.25 mm for 40.
SdkError CodeEntity::changeModuleWidth(double width)
{
    if (!std::isfinite(width) || width <= 0.0 || width > 10000.0)
        return kErrIllegalParam;
    if (width != m_moduleWidth) {
        m_moduleWidth = width;
        geometryChanged();
    }
    return kErrSuccess;
}

void CodeEntity::changeReverse(bool reverse)
{
    if (reverse != m_reverse) {
        m_reverse = reverse;
        geometryChanged();
    }
}

// There is a single text setting for a code, so the index is ignored here and in
// changeTextParam().
const TextParam& CodeEntity::getTextParam(int) const
{
    return m_text;
}

void CodeEntity::changeTextParam(const TextParam& param, int)
{
    // The font is compared in addition to the parameter's own operator, so a change of font alone
    // rebuilds the shape too.
    if (!(param == m_text) || param.getFont() != m_text.getFont()) {
        m_text = param;
        geometryChanged();
    }
}

void CodeEntity::changeTextFillParam(const FillParam& fill)
{
    if (fill != m_textFill) {
        m_textFill = fill;
        geometryChanged();
    }
}

void CodeEntity::changeTextPenNo(uint8_t pen)
{
    if (pen != m_textPen) {
        m_textPen = pen;
        geometryChanged();
    }
}

SdkError CodeEntity::changeTextOffset(PointF2d offset)
{
    // Checked before the comparison: a NaN is unequal to itself and would otherwise be stored and
    // sent into the text coordinates.
    if (!isFinite(offset))
        return kErrIllegalParam;
    if (offset != m_textOffset) {
        m_textOffset = offset;
        geometryChanged();
    }
    return kErrSuccess;
}

void CodeEntity::changeTextMask(const std::wstring& mask)
{
    if (mask != m_textMask) {
        m_textMask = mask;
        geometryChanged();
    }
}

// Decides what is printed under the code: nothing when text is off, the content run through the
// mask when one is active, otherwise the symbol's own text. buildLocalPath() has to store that
// text first, so it calls appendText() after encoding.
std::wstring CodeEntity::humanReadableText() const
{
    if (!textEnabled())
        return std::wstring();
    const std::wstring source = getShowContent();
    if (textMaskEnabled() && !m_textMask.empty()) {
        // The check digit: what the symbol prints after the content it was given.
        const std::wstring printed = symbolText();
        std::wstring check;
        // The check digit is known only if the printed text starts with the content:
        // "123456789012" printed as "1234567890128" gives "8". If the symbol prints the content in
        // another form, check stays empty and a % in the mask adds nothing.
        if (printed.size() > source.size() && printed.compare(0, source.size(), source) == 0)
            check = printed.substr(source.size());
        std::wstring out;
        size_t next = 0;
        // A # copies the next character, a ? skips one, a % inserts the check digits, a / breaks
        // the line and other characters are copied as they are. Mask "##-?#%" with content "1234"
        // and check digit "9" gives "12-49". Once the content is used up, # and ? do nothing;
        // content beyond the mask is not printed.
        for (wchar_t m : m_textMask) {
            switch (m) {
            case L'#':
                if (next < source.size())
                    out.push_back(source[next++]);
                break;
            case L'?':
                if (next < source.size())
                    ++next;
                break;
            case L'%':
                out += check;
                break;
            case L'/':
                out.push_back(L'\n');
                break;
            default:
                out.push_back(m);
            }
        }
        return out;
    }
    const std::wstring printed = symbolText();
    // Some symbols come back without text of their own; the content is shown for those.
    return printed.empty() ? source : printed;
}

// Lays out the readable text and adds it to out as a group of its own, tagged as code text. Having
// no text to print counts as success and adds no group.
SdkError CodeEntity::appendText(const Rect2dConcept& codeBounds, MultiPathsConcept& out) const
{
    const std::wstring text = humanReadableText();
    if (text.empty())
        return kErrSuccess;
    TextContentParam layout;
    layout.changeCharAlignType(kCharAlignCenter);
    PathsConcept group;
    group.tag = kTagCodeText;
    if (const SdkError e = layoutText(text, m_text, layout, getPathTextParam(), group.paths))
        return e;
    // Text along a path keeps the position the layout gave it, so neither the code's bounds nor
    // the text offset is applied then.
    if (!getPathTextParam().getEnabled()) {
        // The top of the em square touches the bottom of the code; the offset moves it from there.
        const FontPtr font = effectiveFont(m_text);
        // Without a usable font face the ascent counts as 0.
        const double ascent = font && font->face() ? font->face()->ascent() * m_text.getFontSize() : 0.0;
        const double dx = codeBounds.center().x() + m_textOffset.x();
        // With the code's bottom at -5 and an ascent of 0.8 em at size 3, the text moves to y = -5
        // - 2.4 = -7.4 before the offset is added.
        const double dy = codeBounds.bottom() - ascent + m_textOffset.y();
        for (PathF2d& p : group.paths)
            for (PointF2d& q : p.points)
                q = PointF2d(q.x() + dx, q.y() + dy);
    }
    if (!group.paths.empty())
        out.groups.push_back(std::move(group));
    return kErrSuccess;
}

void CodeEntity::copyContent(const ShapeEntity& other)
{
    ReadableEntity::copyContent(other);
    // The cast is unchecked: other has to be a CodeEntity, and in the overrides below an entity of
    // the same class.
    const auto& o = static_cast<const CodeEntity&>(other);
    m_codeType = o.m_codeType;
    m_height = o.m_height;
    m_moduleWidth = o.m_moduleWidth;
    m_reverse = o.m_reverse;
    m_text = o.m_text;
    m_textFill = o.m_textFill;
    m_textPen = o.m_textPen;
    m_textOffset = o.m_textOffset;
    m_textMask = o.m_textMask;
    // Copied along with the settings, so the copy knows its printed text without being encoded
    // again.
    m_lastSymbolText = o.m_lastSymbolText;
}

// Keys written here have to match those read in loadFields() and listed in collectKeys(); the text
// and fill parameters are nested as objects.
void CodeEntity::saveFields(JsonObject& obj) const
{
    ReadableEntity::saveFields(obj);
    obj.set("CodeType", static_cast<int>(m_codeType));
    obj.set("Height", m_height);
    obj.set("ModuleWidth", m_moduleWidth);
    obj.set("Reverse", m_reverse);
    JsonObject text;
    m_text.save(text);
    obj.set("TextParam", text);
    JsonObject fill;
    m_textFill.save(fill);
    obj.set("TextFillParam", fill);
    obj.set("TextPenNo", static_cast<int>(m_textPen));
    obj.set("TextOffset", pointToJson(m_textOffset));
    obj.set("TextMask", m_textMask);
}

SdkError CodeEntity::loadFields(const JsonObject& obj)
{
    // The base fields are loaded first and are not rolled back if something below fails.
    if (const SdkError e = ReadableEntity::loadFields(obj))
        return e;
    RecordReader r(obj);
    // Values are read into locals that start from the present state and are stored only after all
    // checks have passed, so a bad record leaves the members of this class unchanged.
    int type = m_codeType;
    double height = m_height, module = m_moduleWidth;
    bool reverse = m_reverse;
    uint8_t pen = m_textPen;
    PointF2d offset = m_textOffset;
    std::wstring mask = m_textMask;
    r.readInt("CodeType", type, 0, 100000);
    r.read("Height", height);
    r.read("ModuleWidth", module);
    r.read("Reverse", reverse);
    r.readIntegral("TextPenNo", pen);
    r.read("TextOffset", offset);
    r.read("TextMask", mask);
    // Written as a negated comparison so that a NaN is refused as well.
    if (r.error() || !(height > 0.0) || !(module > 0.0))
        return kErrIllegalShape;
    TextParam text = m_text;
    FillParam fill = m_textFill;
    // A missing entry keeps the present parameter; one that is not an object, or that fails to
    // load, rejects the record.
    if (const JsonValue* v = obj.value("TextParam"))
        if (v->type() != JsonValue::Object || text.load(v->toObject()))
            return kErrIllegalShape;
    if (const JsonValue* v = obj.value("TextFillParam"))
        if (v->type() != JsonValue::Object || fill.load(v->toObject()))
            return kErrIllegalShape;
    m_codeType = type;
    m_height = height;
    m_moduleWidth = module;
    m_reverse = reverse;
    m_textPen = pen;
    m_textOffset = offset;
    m_textMask = std::move(mask);
    m_text = std::move(text);
    m_textFill = std::move(fill);
    return kErrSuccess;
}

void CodeEntity::collectKeys(std::vector<std::string>& keys) const
{
    // Appends to the keys of the base class; callers may pass a list that already has entries.
    ReadableEntity::collectKeys(keys);
    keys.insert(keys.end(), {"CodeType", "Height", "ModuleWidth", "Reverse", "TextParam", "TextFillParam", "TextPenNo",
                             "TextOffset", "TextMask"});
}

// ================================================================ BarCodeEntity

BarCodeEntity::BarCodeEntity(const std::string& name, const std::wstring& content)
    : CodeEntity(kShapeBarcode, name, content, 20, 10.0, 0.3)
{
}

ShapePtr BarCodeEntity::clone(bool keepId) const
{
    // The copy constructor takes over the members; finishClone() then completes the copy according
    // to keepId.
    auto copy = std::make_shared<BarCodeEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

std::vector<BarcodeProperty> BarCodeEntity::supportTypeList()
{
    std::vector<BarcodeProperty> out;
    // Types from 150 on have their own encoder and are unknown to zint, so asking
    // ZBarcode_ValidID() about them would drop them from the list.
    for (const BarcodeProperty& p : BarcodeProperty::allTypes())
        if (!p.is2D && (p.type >= 150 || ZBarcode_ValidID(p.type)))
            out.push_back(p);
    return out;
}

void BarCodeEntity::changeFlags(BarCodeFlags flags)
{
    // Compares the whole bit mask, so setting a switch to the state it already has does not
    // rebuild the shape. The four switches below change one bit in a copy and come through here.
    if (flags.bits != m_flags.bits) {
        m_flags = flags;
        geometryChanged();
    }
}

void BarCodeEntity::changeEnableText(bool on)
{
    BarCodeFlags f = m_flags;
    f.setBit(BarCodeFlag::TextShown, on);
    changeFlags(f);
}

void BarCodeEntity::changeEnableTextMask(bool on)
{
    BarCodeFlags f = m_flags;
    f.setBit(BarCodeFlag::TextMask, on);
    changeFlags(f);
}

void BarCodeEntity::changeEnableTextStandaloneFill(bool on)
{
    BarCodeFlags f = m_flags;
    f.setBit(BarCodeFlag::TextStandaloneFill, on);
    changeFlags(f);
}

void BarCodeEntity::changeCheckDigit(bool on)
{
    BarCodeFlags f = m_flags;
    f.setBit(BarCodeFlag::CheckDigit, on);
    changeFlags(f);
}

// The order is top, bottom, left, right, as buildLocalPath() uses it; the margins matter only for
// a reversed code. All four are checked before one is stored, so a bad value changes nothing.
SdkError BarCodeEntity::changeMargin(const std::array<double, 4>& margin)
{
    for (double m : margin)
        if (!std::isfinite(m) || m < 0.0)
            return kErrIllegalParam;
    if (margin != m_margin) {
        m_margin = margin;
        geometryChanged();
    }
    return kErrSuccess;
}

// The pointer has to lead to four readable values; it is not checked.
SdkError BarCodeEntity::changeMargin(const double margin[4])
{
    return changeMargin(std::array<double, 4> {margin[0], margin[1], margin[2], margin[3]});
}

void BarCodeEntity::copyContent(const ShapeEntity& other)
{
    CodeEntity::copyContent(other);
    const auto& o = static_cast<const BarCodeEntity&>(other);
    m_flags = o.m_flags;
    m_margin = o.m_margin;
}

// Translates the settings into a CodeRequest, encodes it, scales the modules to millimetres around
// (0, 0), inverts the result if asked and appends the text. The code's group is already in out if
// laying out the text then fails.
SdkError BarCodeEntity::buildLocalPath(MultiPathsConcept& out) const
{
    CodeRequest req;
    req.type = getCodeType();
    req.data = toUtf8(getShowContent());
    // Height in modules: 10 mm at 0.3 mm per module is about 33.3.
    req.heightModules = getHeight() / getModuleWidth();
    if (req.type >= BARCODE_EANX_CC && req.type <= BARCODE_DBAR_EXPSTK_CC) {
        // Composite codes: "linear part|2-D part".
        const size_t bar = req.data.find('|');
        // Both parts are needed, so content without a bar is refused. The first bar splits:
        // "123|AB|C" gives the linear part "123" and the 2-D part "AB|C".
        if (bar == std::string::npos)
            return kErrContentNotSupported;
        req.primary = req.data.substr(0, bar);
        req.data = req.data.substr(bar + 1);
    }
    // Horizontal bearer bars instead of zint's default frame: the frame's sides stand in the quiet
    // zone where scanners look for the start of the bars.
    if (req.type == BARCODE_ITF14)
        req.outputOptions |= BARCODE_BIND;
    const bool check = getEnableCheckDigit();
    // The switch has an effect only for the types listed here; for the others option2 stays 0 and
    // the encoder decides.
    switch (req.type) {
    case BARCODE_CODE11:
        req.option2 = check ? 1 : 2; // one check digit, or none
        break;
    case BARCODE_C25STANDARD:
    case BARCODE_C25INTER:
    case BARCODE_C25IATA:
    case BARCODE_C25LOGIC:
    case BARCODE_C25IND:
    case BARCODE_CODE39:
    case BARCODE_EXCODE39:
    case BARCODE_CODABAR:
        req.option2 = check ? 1 : 0;
        break;
    default:
        break;
    }
    CodeSymbol sy;
    // Cleared before encoding, so a failure cannot leave the text of an earlier symbol behind.
    m_lastSymbolText.clear();
    if (const SdkError e = encodeSymbol(req, sy))
        return e;
    m_lastSymbolText = fromUtf8(sy.text);

    const double mw = getModuleWidth();
    // Shifts the lower-left origin of the symbol so that its centre falls on (0, 0): 100 modules
    // of 0.3 mm run from -15 to 15.
    const double ox = -sy.width * mw / 2.0, oy = -sy.height * mw / 2.0;
    std::vector<PathF2d> bars;
    bars.reserve(sy.rects.size());
    for (const CodeRect& r : sy.rects)
        bars.push_back(closedRect(ox + r.x * mw, oy + r.y * mw, ox + (r.x + r.w) * mw, oy + (r.y + r.h) * mw));
    for (const CodeCircle& c : sy.circles)
        bars.push_back(closedCircle(PointF2d(ox + c.x * mw, oy + c.y * mw), c.diameter * mw / 2.0));
    const Rect2dConcept symbolBox(ox, oy, sy.width * mw, sy.height * mw);

    PathsConcept group;
    if (getReverse()) {
        // What gets marked is the symbol box widened by the margins, less the bars; with margins
        // of 0 the box ends exactly at the symbol's edges.
        const Rect2dConcept box(symbolBox.left() - m_margin[2], symbolBox.bottom() - m_margin[1],
                                symbolBox.width() + m_margin[2] + m_margin[3],
                                symbolBox.height() + m_margin[0] + m_margin[1]);
        group.paths = invert(box, bars);
    } else {
        group.paths = std::move(bars);
    }
    const Rect2dConcept codeBounds = group.paths.empty() ? symbolBox : boundsOf(group.paths);
    out.groups.push_back(std::move(group));
    // The text hangs below what is marked when the code is reversed, so that a bottom margin
    // pushes it down; otherwise it hangs below the symbol itself.
    return appendText(getReverse() ? codeBounds : symbolBox, out);
}

void BarCodeEntity::saveFields(JsonObject& obj) const
{
    CodeEntity::saveFields(obj);
    obj.set("Flags", static_cast<int>(m_flags.bits));
    // Saved as a plain array in the order of m_margin; loadFields() depends on that order.
    JsonArray margin;
    for (double m : m_margin)
        margin.append(JsonValue(m));
    obj.set("Margin", margin);
}

SdkError BarCodeEntity::loadFields(const JsonObject& obj)
{
    if (const SdkError e = CodeEntity::loadFields(obj))
        return e;
    RecordReader r(obj);
    BarCodeFlags flags = m_flags;
    r.readIntegral("Flags", flags.bits);
    if (r.error())
        return kErrIllegalShape;
    // Collected in a copy, so a bad fourth value does not leave three new margins in place.
    std::array<double, 4> margin = m_margin;
    if (const JsonValue* v = obj.value("Margin")) {
        if (v->type() != JsonValue::Array || v->toArray().size() != 4)
            return kErrIllegalShape;
        for (size_t i = 0; i < 4; ++i) {
            const JsonValue& e = v->toArray().at(i);
            // Whole numbers are accepted beside decimals. The negated comparison refuses a NaN and
            // the finite test an infinity.
            if ((e.type() != JsonValue::Double && e.type() != JsonValue::Int) || !(e.toDouble() >= 0.0)
                || !std::isfinite(e.toDouble()))
                return kErrIllegalShape;
            margin[i] = e.toDouble();
        }
    }
    m_flags = flags;
    m_margin = margin;
    return kErrSuccess;
}

void BarCodeEntity::collectKeys(std::vector<std::string>& keys) const
{
    CodeEntity::collectKeys(keys);
    keys.insert(keys.end(), {"Flags", "Margin"});
}

// ================================================================ QRcodeEntity

QRcodeEntity::QRcodeEntity(const std::string& name, const std::wstring& content)
    : CodeEntity(kShapeQRcode, name, content, 58, 10.0, 0.33)
{
}

// A field added to Data has to be added here too, or two settings that differ only in it compare
// as equal.
bool QRcodeEntity::Data::operator==(const Data& o) const
{
    return mode == o.mode && ratio == o.ratio && deleteInnerBlock == o.deleteInnerBlock
           && accelerateDistance == o.accelerateDistance && moduleFixDirection == o.moduleFixDirection
           && dualDirection == o.dualDirection && multiplierX == o.multiplierX && multiplierY == o.multiplierY
           && gs1 == o.gs1 && gsSeparator == o.gsSeparator && gsBrackets == o.gsBrackets && codePage == o.codePage
           && matrixSize == o.matrixSize && eccLevel == o.eccLevel && rows == o.rows && dataMask == o.dataMask;
}

ShapePtr QRcodeEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<QRcodeEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

std::vector<BarcodeProperty> QRcodeEntity::supportTypeList()
{
    std::vector<BarcodeProperty> out;
    // Ultracode is in the type table but left out here, because encodeSymbol() refuses it.
    for (const BarcodeProperty& p : BarcodeProperty::allTypes())
        if (p.is2D && p.type != BARCODE_ULTRA && ZBarcode_ValidID(p.type))
            out.push_back(p);
    return out;
}

// Makes a setter that stores the value and reports a geometry change only if it differs. These
// setters do not check ranges: the values depend on the code type, so buildLocalPath() checks them
// against the type's lists.
#define QR_SETTER(Name, member, Type)                                                                                  \
    void QRcodeEntity::Name(Type v)                                                                                    \
    {                                                                                                                  \
        if (v != m_d.member) {                                                                                         \
            m_d.member = v;                                                                                            \
            geometryChanged();                                                                                         \
        }                                                                                                              \
    }

QR_SETTER(changeDeleteInnerBlock, deleteInnerBlock, uint8_t)
QR_SETTER(changeModuleFixDirection, moduleFixDirection, bool)
QR_SETTER(changeDualDirection, dualDirection, bool)
QR_SETTER(setGS1, gs1, bool)
QR_SETTER(setGSSepar, gsSeparator, bool)
QR_SETTER(setGSBrackets, gsBrackets, bool)
QR_SETTER(changeCodePage, codePage, uint16_t)
QR_SETTER(changeMatrixSize, matrixSize, int16_t)
QR_SETTER(changeEccLevel, eccLevel, int8_t)
QR_SETTER(changeRows, rows, uint8_t)
QR_SETTER(changeDataMask, dataMask, uint16_t)
#undef QR_SETTER

SdkError QRcodeEntity::changeMode(int mode)
{
    // Checked as an int before the cast, so m_d.mode holds only modes within the enum's range.
    if (mode < kQrModeRectangle || mode > kQrModeFill)
        return kErrIllegalParam;
    if (mode != m_d.mode) {
        m_d.mode = QRcodeMode(mode);
        geometryChanged();
    }
    return kErrSuccess;
}

// Percentage of the cell that a drawn module fills: 80 with a module width of 0.5 mm gives shapes
// 0.4 mm wide. The line, dot and bitmap modes do not use it.
SdkError QRcodeEntity::changeRatio(uint8_t ratio)
{
    if (ratio < 1 || ratio > 100)
        return kErrIllegalParam;
    if (ratio != m_d.ratio) {
        m_d.ratio = ratio;
        geometryChanged();
    }
    return kErrSuccess;
}

// Length of the run-in before each line in the two line modes; 0 turns it off.
SdkError QRcodeEntity::changeAccelerateDistence(double distance)
{
    if (!std::isfinite(distance) || distance < 0.0 || distance > 10000.0)
        return kErrIllegalParam;
    if (distance != m_d.accelerateDistance) {
        m_d.accelerateDistance = distance;
        geometryChanged();
    }
    return kErrSuccess;
}

SdkError QRcodeEntity::changeMultiplierX(uint8_t m)
{
    // The dot mode places this many dots across each module, so 0 would draw nothing at all.
    if (m < 1)
        return kErrIllegalParam;
    if (m != m_d.multiplierX) {
        m_d.multiplierX = m;
        geometryChanged();
    }
    return kErrSuccess;
}

// Number of dot rows or scan lines per module row. It applies to the dot mode and to both line
// modes, whereas the X multiplier applies to dots only.
SdkError QRcodeEntity::changeMultiplierY(uint8_t m)
{
    if (m < 1)
        return kErrIllegalParam;
    if (m != m_d.multiplierY) {
        m_d.multiplierY = m;
        geometryChanged();
    }
    return kErrSuccess;
}

void QRcodeEntity::changeFlags(QRcodeFlags flags)
{
    // Same scheme as for bar codes: the three switches below edit a copy of the bits and come
    // through here, so an unchanged state causes no rebuild.
    if (flags.bits != m_flags.bits) {
        m_flags = flags;
        geometryChanged();
    }
}

void QRcodeEntity::changeEnableText(bool on)
{
    QRcodeFlags f = m_flags;
    f.setBit(QRcodeFlag::TextShown, on);
    changeFlags(f);
}

void QRcodeEntity::changeEnableTextMask(bool on)
{
    QRcodeFlags f = m_flags;
    f.setBit(QRcodeFlag::TextMask, on);
    changeFlags(f);
}

void QRcodeEntity::changeEnableTextStandaloneFill(bool on)
{
    QRcodeFlags f = m_flags;
    f.setBit(QRcodeFlag::TextStandaloneFill, on);
    changeFlags(f);
}

void QRcodeEntity::copyContent(const ShapeEntity& other)
{
    CodeEntity::copyContent(other);
    const auto& o = static_cast<const QRcodeEntity&>(other);
    // The 2-D settings sit together in one struct, so a field added to it is copied here without
    // further work.
    m_d = o.m_d;
    m_flags = o.m_flags;
}

namespace {

// Draws a module grid in one of the module modes. Cells are mw wide and rowHeight * mw tall; the
// grid's lower-left corner is at (ox, oy).
class GridPainter {
public:
    // Works out the top edge and height of each row in advance, from the top down, since rows may
    // differ in height. Heights 1, 1 and 2 with mw 0.5 and oy -1 give the tops 1, 0.5 and 0.
    GridPainter(const std::vector<std::vector<bool>>& grid, const std::vector<double>& rowHeights, double mw, double ox,
                double oy)
        : m_grid(grid)
        , m_mw(mw)
        , m_ox(ox)
    {
        double total = 0.0;
        for (double h : rowHeights)
            total += h;
        double top = oy + total * mw;
        for (double h : rowHeights) {
            m_rowTop.push_back(top);
            m_rowHeight.push_back(h * mw);
            top -= h * mw;
        }
    }

    // Picks the drawing by mode: merged regions, scan lines, dots, or one outline per dark module.
    // The flag dots marks a DotCode symbol, whose modules have to stay separate.
    void paint(const QRcodeEntity& e, bool dots, std::vector<PathF2d>& out) const
    {
        const int mode = e.getMode();
        const double ratio = e.getRatio() / 100.0;
        const int mx = e.getMultiplierX(), my = e.getMultiplierY();
        const size_t rows = m_grid.size();
        // DotCode skips this branch and falls through to the circles at the end, because merging
        // would join neighbouring dots.
        if (mode == kQrModeFill && !dots) {
            // Runs of each row as rectangles, merged into regions.
            std::vector<PathF2d> rects;
            forRuns([&](size_t r, size_t c0, size_t c1) {
                rects.push_back(closedRect(x(c0), m_rowTop[r] - m_rowHeight[r], x(c1), m_rowTop[r]));
            });
            const std::vector<PathF2d> merged = unite(rects);
            out.insert(out.end(), merged.begin(), merged.end());
            return;
        }
        if (mode == kQrModeLine || mode == kQrModeDashLine) {
            for (size_t r = 0; r < rows; ++r) {
                for (int k = 0; k < my; ++k) {
                    // Lines are spread evenly inside the row: with two per row they lie at a
                    // quarter and three quarters of its height, measured from the top.
                    const double y = m_rowTop[r] - m_rowHeight[r] * (k + 0.5) / my;
                    // Lines are numbered across the whole symbol, r * my + k, and the odd ones run
                    // backwards, so the path snakes on without a return stroke, also from one row
                    // to the next.
                    const bool reversed = e.getDualDirection() && ((r * size_t(my) + size_t(k)) % 2 == 1);
                    std::vector<std::pair<double, double>> segs;
                    // The line mode joins neighbouring dark modules and the dash mode keeps one
                    // stroke per module: the row 1 1 0 1 gives two strokes or three.
                    if (mode == kQrModeLine) {
                        forRunsOfRow(r, [&](size_t c0, size_t c1) { segs.emplace_back(x(c0), x(c1)); });
                    } else {
                        for (size_t c = 0; c < m_grid[r].size(); ++c)
                            if (m_grid[r][c])
                                segs.emplace_back(x(c), x(c + 1));
                    }
                    // Both the order of the strokes and the ends of each one have to be swapped;
                    // either alone would leave jumps back and forth within the line.
                    if (reversed) {
                        std::reverse(segs.begin(), segs.end());
                        for (auto& s : segs)
                            std::swap(s.first, s.second);
                    }
                    for (const auto& s : segs)
                        addLine(PointF2d(s.first, y), PointF2d(s.second, y), e.getAccelerateDistence(), out);
                }
            }
            return;
        }
        if (mode == kQrModeDot || mode == kQrModeBitmap) {
            // The bitmap mode is the dot mode held to one dot per module, whatever the multipliers
            // say.
            const int nx = mode == kQrModeDot ? mx : 1, ny = mode == kQrModeDot ? my : 1;
            for (size_t r = 0; r < rows; ++r) {
                for (int k = 0; k < ny; ++k) {
                    // Each dot row becomes one path of kind kPathDots, whose points are separate
                    // dots and not the corners of a line.
                    PathF2d p;
                    p.kind = kPathDots;
                    const double y = m_rowTop[r] - m_rowHeight[r] * (k + 0.5) / ny;
                    // Dots sit at the centres of equal parts of the module: a width of 0.4 with
                    // two dots puts them at 0.1 and 0.3 from its left edge.
                    for (size_t c = 0; c < m_grid[r].size(); ++c)
                        if (m_grid[r][c])
                            for (int j = 0; j < nx; ++j)
                                p.points.emplace_back(x(c) + m_mw * (j + 0.5) / nx, y);
                    if (e.getDualDirection() && (r * size_t(ny) + size_t(k)) % 2 == 1)
                        std::reverse(p.points.begin(), p.points.end());
                    // A row without dark modules would give a path without points, so it is
                    // dropped.
                    if (!p.points.empty())
                        out.push_back(std::move(p));
                }
            }
            return;
        }
        // Counts the dark modules drawn so far; the spiral mode uses it to alternate.
        size_t n = 0;
        for (size_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c < m_grid[r].size(); ++c) {
                if (!m_grid[r][c])
                    continue;
                const double cx = x(c) + m_mw / 2.0, cy = m_rowTop[r] - m_rowHeight[r] / 2.0;
                const double w = m_mw * ratio, h = m_rowHeight[r] * ratio;
                if (dots || mode == kQrModeCircle) {
                    // DotCode dots take 0.8 of the smaller cell side so that neighbours do not
                    // touch: cells of 0.5 mm at ratio 100 give dots of 0.4 mm. In the circle mode
                    // the ratio alone sets the size.
                    const double d
                        = dots && mode != kQrModeCircle ? 0.8 * std::min(m_mw, m_rowHeight[r]) * ratio : std::min(w, h);
                    out.push_back(closedCircle(PointF2d(cx, cy), d / 2.0));
                } else if (mode == kQrModeArcuate) {
                    out.push_back(roundedSquare(cx, cy, w, h));
                } else if (mode == kQrModeRetrogression) {
                    // Each second spiral is mirrored, unless a fixed direction is set.
                    const bool flip = !e.getModuleFixDirection() && (n % 2 == 1);
                    out.push_back(spiral(cx, cy, w, h, flip));
                } else {
                    out.push_back(closedRect(cx - w / 2.0, cy - h / 2.0, cx + w / 2.0, cy + h / 2.0));
                }
                ++n;
            }
        }
    }

private:
    double x(size_t col) const { return m_ox + double(col) * m_mw; }

    // Calls f with the first column of a run and the column after its last one: the row 0 1 1 0 1
    // gives (1, 3) and (4, 5). Those numbers can go straight into x() as left and right edges.
    template <class F> void forRunsOfRow(size_t r, F&& f) const
    {
        const auto& row = m_grid[r];
        size_t c = 0;
        while (c < row.size()) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const size_t start = c;
            while (c < row.size() && row[c])
                ++c;
            f(start, c);
        }
    }

    template <class F> void forRuns(F&& f) const
    {
        for (size_t r = 0; r < m_grid.size(); ++r)
            forRunsOfRow(r, [&](size_t c0, size_t c1) { f(r, c0, c1); });
    }

    static void addLine(const PointF2d& a, const PointF2d& b, double runIn, std::vector<PathF2d>& out)
    {
        if (runIn > 0.0) {
            // A positioning run-in, so the mirrors reach marking speed before the line starts.
            const double len = pointDistance2d(a, b);
            // A line without length has no direction, and dividing by its length would fail.
            if (len > 0.0) {
                PathF2d move;
                move.kind = kPathMove;
                // Steps back from the start against the line's direction: a line from (0, 0) to
                // (2, 0) with a run-in of 0.5 gets a move from (-0.5, 0) to (0, 0).
                move.points = {a - (b - a) * (runIn / len), a};
                out.push_back(std::move(move));
            }
        }
        PathF2d line;
        line.points = {a, b};
        out.push_back(std::move(line));
    }

    // Four quarter arcs, anticlockwise from the lower-left corner; the straight sides appear
    // between the end of one arc and the start of the next. The radius is a quarter of the shorter
    // side.
    static PathF2d roundedSquare(double cx, double cy, double w, double h)
    {
        const double r = 0.25 * std::min(w, h);
        const double tol = Canvas2d::smoothTolerance();
        PathF2d p;
        const double x0 = cx - w / 2.0, x1 = cx + w / 2.0, y0 = cy - h / 2.0, y1 = cy + h / 2.0;
        appendEllipseArc(p.points, PointF2d(x0 + r, y0 + r), r, r, 180.0, 90.0, tol);
        appendEllipseArc(p.points, PointF2d(x1 - r, y0 + r), r, r, 270.0, 90.0, tol);
        appendEllipseArc(p.points, PointF2d(x1 - r, y1 - r), r, r, 0.0, 90.0, tol);
        appendEllipseArc(p.points, PointF2d(x0 + r, y1 - r), r, r, 90.0, 90.0, tol);
        p.points.push_back(p.points.front());
        return p;
    }

    // An inward square spiral covering the module, four turns.
    static PathF2d spiral(double cx, double cy, double w, double h, bool mirror)
    {
        PathF2d p;
        // Each turn moves every side inwards by one step, which takes two steps off the width: 8
        // by 8 has step 1 and turns of width 8, 6, 4 and 2.
        const double step = std::min(w, h) / 8.0;
        double x0 = cx - w / 2.0, x1 = cx + w / 2.0, y0 = cy - h / 2.0, y1 = cy + h / 2.0;
        p.points.emplace_back(x0, y0);
        // Comparing with half a step instead of zero keeps rounding errors from adding a further,
        // degenerate turn.
        while (x1 - x0 > step / 2.0 && y1 - y0 > step / 2.0) {
            p.points.emplace_back(x1, y0);
            p.points.emplace_back(x1, y1);
            p.points.emplace_back(x0, y1);
            // The lower edge moves up before the turn's last point is added, so the path stops one
            // step above its start and leads into the next turn instead of closing.
            y0 += step;
            p.points.emplace_back(x0, y0);
            x0 += step;
            x1 -= step;
            y1 -= step;
            if (x1 - x0 <= step / 2.0)
                break;
            p.points.emplace_back(x0, y0);
        }
        // Reflects the points about the vertical line through the module's centre, so the path
        // starts at the lower right and turns the other way.
        if (mirror)
            for (PointF2d& q : p.points)
                q.setX(2.0 * cx - q.x());
        return p;
    }

    // Only a reference: the grid given to the constructor has to outlive the painter.
    const std::vector<std::vector<bool>>& m_grid;
    double m_mw;
    double m_ox;
    std::vector<double> m_rowTop;
    std::vector<double> m_rowHeight;
};

// Diameter is measured across the corners, so half of it is the distance to each corner. Rotations
// of 90 and 270 put a corner on the right, the others put one at the top; the seventh point
// repeats the first to close the outline.
PathF2d hexagon(const PointF2d& c, double diameter, int rotation)
{
    PathF2d p;
    const double r = diameter / 2.0;
    const double start = rotation == 90 || rotation == 270 ? 0.0 : 90.0;
    for (int k = 0; k <= 6; ++k) {
        const double a = (start + 60.0 * (k % 6)) * kGeomPi / 180.0;
        p.points.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return p;
}

} // namespace

// Checks the options against the type, encodes, and draws either the module grid or, for MaxiCode,
// its hexagons and rings, all centred on (0, 0). The printed text is stored before appendText()
// needs it. On a failed check or encoding, out is left as it was.
SdkError QRcodeEntity::buildLocalPath(MultiPathsConcept& out) const
{
    const int type = getCodeType();
    CodeRequest req;
    req.type = type;
    req.data = toUtf8(getShowContent());
    req.wantGrid = true;
    req.heightModules = getHeight() / getModuleWidth();

    // Set anew by each checkOption() call below, so every result has to be used before the next
    // call.
    bool use = false;
    if (const SdkError e = checkOption(BarcodeProperty::supportedECCOptions(type), m_d.eccLevel, use))
        return e;
    if (use)
        req.option1 = (type == BARCODE_PDF417 || type == BARCODE_PDF417COMP || type == BARCODE_HIBC_PDF)
                          ? m_d.eccLevel - 1
                          : m_d.eccLevel;
    if (const SdkError e = checkOption(BarcodeProperty::supportedSizeOptions(type), m_d.matrixSize, use))
        return e;
    if (use)
        req.option2 = m_d.matrixSize;
    // Rows and mask both travel in option3 without a clash, because no type has both lists.
    if (const SdkError e = checkOption(BarcodeProperty::supportedRowsOptions(type), m_d.rows, use))
        return e;
    if (use)
        req.option3 = m_d.rows;
    if (const SdkError e = checkOption(BarcodeProperty::supportedMaskOptions(type), m_d.dataMask, use))
        return e;
    // A mask shown as 3 is stored as 4 and becomes 4 << 8 = 1024.
    if (use)
        req.option3 |= int(m_d.dataMask) << 8; // zint takes mask + 1 in bits 8 to 11
    // A type without GS1 support ignores the setting and is treated as ordinary text by the next
    // branch.
    if (m_d.gs1 && ZBarcode_Cap(type, ZINT_CAP_GS1)) {
        // Replaces the default input mode. With gsBrackets off, parentheses mark the application
        // identifiers instead of square brackets.
        req.inputMode = GS1_MODE | (m_d.gsBrackets ? 0 : GS1PARENS_MODE);
        if (m_d.gsSeparator)
            req.outputOptions |= GS1_GS_SEPARATOR;
    } else if (!isAscii(req.data) && ZBarcode_Cap(type, ZINT_CAP_ECI)) {
        int eci = 0;
        if (!eciOfCodePage(m_d.codePage, eci))
            return kErrIllegalParam;
        req.eci = eci;
    }

    CodeSymbol sy;
    m_lastSymbolText.clear();
    if (const SdkError e = encodeSymbol(req, sy))
        return e;
    m_lastSymbolText = fromUtf8(sy.text);

    const double mw = getModuleWidth();
    PathsConcept group;
    Rect2dConcept codeBounds;
    if (!sy.grid.empty()) {
        std::vector<std::vector<bool>> grid = sy.grid;
        std::vector<double> rowHeights = sy.rowHeights;
        if (getReverse()) {
            // Light modules are marked, inside a dark border of at least one module.
            const size_t border = std::max<size_t>(1, m_d.deleteInnerBlock);
            const size_t w = grid.front().size() + 2 * border;
            // Cells start as marked, which makes the border; the loop then overwrites the inner
            // part with the opposite of each module. A 21x21 symbol with a border of 1 becomes
            // 23x23.
            std::vector<std::vector<bool>> inv(grid.size() + 2 * border, std::vector<bool>(w, true));
            for (size_t r = 0; r < grid.size(); ++r)
                for (size_t c = 0; c < grid[r].size(); ++c)
                    inv[r + border][c + border] = !grid[r][c];
            grid = std::move(inv);
            // The border rows need heights as well: GridPainter looks up the top and height of
            // each grid row by its index. They are one module high.
            rowHeights.insert(rowHeights.begin(), border, 1.0);
            rowHeights.insert(rowHeights.end(), border, 1.0);
        }
        double total = 0.0;
        for (double h : rowHeights)
            total += h;
        const double width = double(grid.front().size()) * mw, height = total * mw;
        // The painter refers to the local grid, which lives until the end of this block.
        GridPainter painter(grid, rowHeights, mw, -width / 2.0, -height / 2.0);
        painter.paint(*this, sy.dotModules, group.paths);
        codeBounds = Rect2dConcept(-width / 2.0, -height / 2.0, width, height);
    } else {
        // MaxiCode: hexagons and the rings of the finder.
        const double ox = -sy.width * mw / 2.0, oy = -sy.height * mw / 2.0;
        std::vector<PathF2d> shapes;
        for (const CodeHexagon& h : sy.hexagons)
            shapes.push_back(hexagon(PointF2d(ox + h.x * mw, oy + h.y * mw), h.diameter * mw, h.rotation));
        for (const CodeCircle& c : sy.circles) {
            const PointF2d centre(ox + c.x * mw, oy + c.y * mw);
            // The diameter runs along the middle of the ring's band, so the edges lie half a ring
            // width to either side: diameter 6 and ring width 2 give radii of 4 and 2 modules. The
            // two circles become a ring through an even-odd fill.
            if (c.ringWidth > 0.0) {
                shapes.push_back(closedCircle(centre, (c.diameter + c.ringWidth) * mw / 2.0));
                shapes.push_back(closedCircle(centre, std::max(0.0, c.diameter - c.ringWidth) * mw / 2.0));
            } else {
                shapes.push_back(closedCircle(centre, c.diameter * mw / 2.0));
            }
        }
        for (const CodeRect& r : sy.rects)
            shapes.push_back(closedRect(ox + r.x * mw, oy + r.y * mw, ox + (r.x + r.w) * mw, oy + (r.y + r.h) * mw));
        codeBounds = Rect2dConcept(ox, oy, sy.width * mw, sy.height * mw);
        if (getReverse()) {
            // The border is given in modules and counts as at least one, as for the grid above,
            // but here it is needed in millimetres.
            const double b = std::max<double>(1, m_d.deleteInnerBlock) * mw;
            codeBounds = Rect2dConcept(ox - b, oy - b, codeBounds.width() + 2 * b, codeBounds.height() + 2 * b);
            group.paths = invert(codeBounds, shapes);
        } else {
            group.paths = std::move(shapes);
        }
    }
    // An empty drawing is reported as an error instead of passing for a finished code.
    if (group.paths.empty())
        return kErrGenerate;
    out.groups.push_back(std::move(group));
    // The bounds include the border of a reversed code, so the text does not run into it.
    return appendText(codeBounds, out);
}

void QRcodeEntity::saveFields(JsonObject& obj) const
{
    CodeEntity::saveFields(obj);
    obj.set("Mode", static_cast<int>(m_d.mode));
    obj.set("Ratio", static_cast<int>(m_d.ratio));
    obj.set("DeleteInnerBlock", static_cast<int>(m_d.deleteInnerBlock));
    // The spelling of this key is part of the stored format and has to stay the same in
    // loadFields() and collectKeys().
    obj.set("AccelerateDistence", m_d.accelerateDistance);
    obj.set("ModuleFixDirection", m_d.moduleFixDirection);
    obj.set("DualDirection", m_d.dualDirection);
    obj.set("MultiplierX", static_cast<int>(m_d.multiplierX));
    obj.set("MultiplierY", static_cast<int>(m_d.multiplierY));
    obj.set("GS1", m_d.gs1);
    obj.set("GSSepar", m_d.gsSeparator);
    obj.set("GSBrackets", m_d.gsBrackets);
    obj.set("CodePage", static_cast<int>(m_d.codePage));
    obj.set("MatrixSize", static_cast<int>(m_d.matrixSize));
    obj.set("EccLevel", static_cast<int>(m_d.eccLevel));
    obj.set("Rows", static_cast<int>(m_d.rows));
    obj.set("DataMask", static_cast<int>(m_d.dataMask));
    obj.set("Flags", static_cast<int>(m_flags.bits));
}

SdkError QRcodeEntity::loadFields(const JsonObject& obj)
{
    if (const SdkError e = CodeEntity::loadFields(obj))
        return e;
    // A working copy: the settings and flags are replaced only when the whole record has been
    // accepted. The CodeEntity fields have been stored by then and stay even if this part fails.
    Data d = m_d;
    QRcodeFlags flags = m_flags;
    RecordReader r(obj);
    int mode = d.mode;
    r.readInt("Mode", mode, kQrModeRectangle, kQrModeFill);
    r.readIntegral("Ratio", d.ratio);
    r.readIntegral("DeleteInnerBlock", d.deleteInnerBlock);
    r.read("AccelerateDistence", d.accelerateDistance);
    r.read("ModuleFixDirection", d.moduleFixDirection);
    r.read("DualDirection", d.dualDirection);
    r.readIntegral("MultiplierX", d.multiplierX);
    r.readIntegral("MultiplierY", d.multiplierY);
    r.read("GS1", d.gs1);
    r.read("GSSepar", d.gsSeparator);
    r.read("GSBrackets", d.gsBrackets);
    r.readIntegral("CodePage", d.codePage);
    r.readIntegral("MatrixSize", d.matrixSize);
    r.readIntegral("EccLevel", d.eccLevel);
    r.readIntegral("Rows", d.rows);
    r.readIntegral("DataMask", d.dataMask);
    r.readIntegral("Flags", flags.bits);
    // These limits repeat those of the setters, which loading bypasses. Size, level, rows and mask
    // are not compared with the type here; buildLocalPath() does that.
    if (r.error() || d.ratio < 1 || d.multiplierX < 1 || d.multiplierY < 1 || d.accelerateDistance < 0.0)
        return kErrIllegalShape;
    // The cast is fine at this point, because readInt() was given the enum's bounds and its error
    // has been tested.
    d.mode = QRcodeMode(mode);
    m_d = d;
    m_flags = flags;
    return kErrSuccess;
}

void QRcodeEntity::collectKeys(std::vector<std::string>& keys) const
{
    // Base keys come first; a key added to saveFields() belongs in this list too.
    CodeEntity::collectKeys(keys);
    keys.insert(keys.end(), {"Mode", "Ratio", "DeleteInnerBlock", "AccelerateDistence", "ModuleFixDirection",
                             "DualDirection", "MultiplierX", "MultiplierY", "GS1", "GSSepar", "GSBrackets", "CodePage",
                             "MatrixSize", "EccLevel", "Rows", "DataMask", "Flags"});
}
