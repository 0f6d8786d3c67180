// Readable shapes (content and data sources, layout records) and the text shape.

#include "shape/TextEntity.h"

#include "../shape_private.h"
#include "font_face.h"
#include "record_reader.h"
#include "text_layout.h"

#include <QString>

#include <cmath>

using utils::JsonObject;
using utils::JsonValue;
using namespace sdk::detail;

namespace {

// Folds the characters in one after another with an xor and a multiplication, so their order
// counts as well as their values. An empty text gives the starting value.
uint64_t hashWide(const std::wstring& s)
{
    uint64_t h = 1469598103934665603ULL;
    for (wchar_t c : s) {
        // Goes through uint32_t first, as wchar_t may be signed and would then be sign-extended to
        // 64 bits.
        h ^= uint64_t(uint32_t(c));
        h *= 1099511628211ULL;
    }
    return h;
}

// Reads a nested record object; a key of another JSON type or a record error is a malformed shape.
template <class Record> SdkError readRecord(const JsonObject& obj, const char* key, Record& out)
{
    // A missing key is no error: out keeps the value the caller put there.
    const JsonValue* v = obj.value(key);
    if (!v)
        return kErrSuccess;
    if (v->type() != JsonValue::Object)
        return kErrIllegalShape;
    // Loaded into a copy, so a record that fails halfway leaves out as it was.
    Record r = out;
    if (r.load(v->toObject()))
        return kErrIllegalShape;
    out = std::move(r);
    return kErrSuccess;
}

// Counterpart of readRecord: the record writes its keys into an object of its own, so they cannot
// clash with the keys of the shape.
template <class Record> void writeRecord(JsonObject& obj, const char* key, const Record& r)
{
    JsonObject o;
    r.save(o);
    obj.set(key, o);
}

} // namespace

// ---------------------------------------------------------------- VeriableEntity

VeriableEntity::VeriableEntity(ShapeType type, const std::string& name, const std::wstring& content)
    : RealEntity(type, name)
    , m_content(content)
{
}

// The members are listed by hand, so a new field must be added here as well as in copyContent, or
// copies made by this constructor lose it.
VeriableEntity::VeriableEntity(const VeriableEntity& other)
    : RealEntity(other)
    , DataSourceReader(other)
    , m_content(other.m_content)
    , m_enableDataSource(other.m_enableDataSource)
{
}

// Gives the stored text, even while a data source supplies the one that is shown (see
// getShowContent).
std::wstring VeriableEntity::getContent(int) const
{
    return m_content;
}

SdkError VeriableEntity::changeContent(const std::wstring& content, int)
{
    // An equal text does not mark the shape as changed.
    if (content != m_content) {
        m_content = content;
        geometryChanged();
    }
    return kErrSuccess;
}

void VeriableEntity::changeEnableDataSource(bool enable)
{
    if (enable != m_enableDataSource) {
        m_enableDataSource = enable;
        geometryChanged();
    }
}

std::wstring VeriableEntity::getShowContent() const
{
    std::wstring resolved;
    // If the sources cannot be resolved, the stored content stands in, so the layout still has a
    // text to work on.
    if (hasVariableContent() && resolveDataSources(getDataSources(), resolved))
        return resolved;
    return m_content;
}

uint64_t VeriableEntity::localStamp() const
{
    // The sources' values change between marks without any edit of the shape: the geometry is
    // rebuilt whenever the text they give changes.
    const uint64_t base = RealEntity::localStamp();
    std::wstring resolved;
    // The same test as in getShowContent: where that falls back to the stored content, the stamp
    // has nothing to add to the base one. The two conditions must stay alike, or the shown text
    // could change without the stamp.
    if (!hasVariableContent() || !resolveDataSources(getDataSources(), resolved))
        return base;
    return mixStamp(base, hashWide(resolved));
}

void VeriableEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    // The cast is unchecked, so the caller must pass a shape that really is of this class.
    const auto& o = static_cast<const VeriableEntity&>(other);
    m_content = o.m_content;
    m_enableDataSource = o.m_enableDataSource;
}

void VeriableEntity::saveFields(JsonObject& obj) const
{
    RealEntity::saveFields(obj);
    // The stored content is written, not the text resolved from the sources.
    obj.set("Content", m_content);
    obj.set("EnableDataSource", m_enableDataSource);
}

SdkError VeriableEntity::loadFields(const JsonObject& obj)
{
    if (const SdkError e = RealEntity::loadFields(obj))
        return e;
    RecordReader r(obj);
    // Read into locals and assigned only when neither value is malformed, so an error leaves both
    // members alone. The base class's fields have already been loaded by then.
    std::wstring content = m_content;
    bool enable = m_enableDataSource;
    r.read("Content", content);
    r.read("EnableDataSource", enable);
    if (r.error())
        return kErrIllegalShape;
    m_content = std::move(content);
    m_enableDataSource = enable;
    return kErrSuccess;
}

void VeriableEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    // These names must match the ones used in saveFields and loadFields; the base call has added
    // its own first.
    keys.insert(keys.end(), {"Content", "EnableDataSource"});
}

// ---------------------------------------------------------------- ReadableEntity

void ReadableEntity::changeTextContentParam(const TextContentParam& param)
{
    if (param != m_contentParam) {
        m_contentParam = param;
        geometryChanged();
    }
}

void ReadableEntity::changePathTextParam(const PathTextParam& param)
{
    if (param != m_pathParam) {
        m_pathParam = param;
        geometryChanged();
    }
}

void ReadableEntity::changeDataRecordParam(const DataRecordParam& param)
{
    if (param != m_dataRecord) {
        m_dataRecord = param;
        geometryChanged(); // not geometry, but a content change the document must see
    }
}

void ReadableEntity::copyContent(const ShapeEntity& other)
{
    VeriableEntity::copyContent(other);
    const auto& o = static_cast<const ReadableEntity&>(other);
    m_contentParam = o.m_contentParam;
    m_pathParam = o.m_pathParam;
    m_dataRecord = o.m_dataRecord;
}

void ReadableEntity::saveFields(JsonObject& obj) const
{
    VeriableEntity::saveFields(obj);
    writeRecord(obj, "TextContentParam", m_contentParam);
    writeRecord(obj, "PathTextParam", m_pathParam);
    writeRecord(obj, "DataRecordParam", m_dataRecord);
}

SdkError ReadableEntity::loadFields(const JsonObject& obj)
{
    if (const SdkError e = VeriableEntity::loadFields(obj))
        return e;
    // All three records are read into copies before the first is assigned, so one malformed record
    // leaves all three members unchanged. A missing key keeps the present value.
    TextContentParam content = m_contentParam;
    PathTextParam path = m_pathParam;
    DataRecordParam record = m_dataRecord;
    // kErrSuccess tests as false, so the chain stops at the first record that fails.
    if (readRecord(obj, "TextContentParam", content) || readRecord(obj, "PathTextParam", path)
        || readRecord(obj, "DataRecordParam", record))
        return kErrIllegalShape;
    m_contentParam = std::move(content);
    m_pathParam = std::move(path);
    m_dataRecord = std::move(record);
    return kErrSuccess;
}

void ReadableEntity::collectKeys(std::vector<std::string>& keys) const
{
    VeriableEntity::collectKeys(keys);
    keys.insert(keys.end(), {"TextContentParam", "PathTextParam", "DataRecordParam"});
}

// ---------------------------------------------------------------- TextEntity

TextEntity::TextEntity(const std::string& name, const std::wstring& content)
    : ReadableEntity(kShapeText, name, content)
{
}

ShapePtr TextEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<TextEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

bool TextEntity::supportFill() const
{
    // Stroke fonts give open lines, which have no inside to fill. The font asked is the one from
    // effectiveFont, not simply the one stored in m_text; no font or no face counts as not
    // fillable.
    const FontPtr font = effectiveFont(m_text);
    return font && font->face() && !font->face()->isStroke();
}

const TextParam& TextEntity::getTextParam(int) const
{
    return m_text;
}

void TextEntity::changeTextParam(const TextParam& param, int)
{
    // The fonts are compared separately, on top of operator==; a difference in either is enough to
    // count as a change.
    if (!(param == m_text) || param.getFont() != m_text.getFont()) {
        m_text = param;
        geometryChanged();
    }
}

void TextEntity::changeFont(FontPtr font, int index)
{
    // Like the setters that follow, this edits a copy and hands it to changeTextParam, so a single
    // place compares and marks the change.
    TextParam p = m_text;
    p.changeFont(std::move(font));
    changeTextParam(p, index);
}

SdkError TextEntity::changeFontSize(float size, int index)
{
    TextParam p = m_text;
    // A refused size ends here, before m_text is touched. The width factor and the character space
    // work the same way.
    if (const SdkError e = p.changeFontSize(size))
        return e;
    changeTextParam(p, index);
    return kErrSuccess;
}

void TextEntity::changeBold(bool bold, int index)
{
    TextParam p = m_text;
    p.changeBold(bold);
    changeTextParam(p, index);
}

SdkError TextEntity::changeCharWidthFactor(double factor, int index)
{
    TextParam p = m_text;
    if (const SdkError e = p.changeCharWidthFactor(factor))
        return e;
    changeTextParam(p, index);
    return kErrSuccess;
}

SdkError TextEntity::changeCharSpace(double space, int index)
{
    TextParam p = m_text;
    if (const SdkError e = p.changeCharSpace(space))
        return e;
    changeTextParam(p, index);
    return kErrSuccess;
}

void TextEntity::changeFixedSize(bool fixed)
{
    // The switch lives in the content parameters, the two target sizes in this class.
    // buildLocalPath scales only with the switch on and at least one size above 0.
    TextContentParam p = getTextContentParam();
    p.changeFixedSize(fixed);
    changeTextContentParam(p);
}

SdkError TextEntity::changeFixedSizeX(double width)
{
    // The finite test also catches NaN, which the comparison with 0 would let through. 0 is legal
    // and means that no width is asked for.
    if (!std::isfinite(width) || width < 0.0)
        return kErrIllegalParam;
    if (width != m_fixedSizeX) {
        m_fixedSizeX = width;
        geometryChanged();
    }
    return kErrSuccess;
}

SdkError TextEntity::changeFixedSizeY(double height)
{
    // 0 is legal here too: the height then follows the scale of the width, if one is set.
    if (!std::isfinite(height) || height < 0.0)
        return kErrIllegalParam;
    if (height != m_fixedSizeY) {
        m_fixedSizeY = height;
        geometryChanged();
    }
    return kErrSuccess;
}

void TextEntity::copyContent(const ShapeEntity& other)
{
    ReadableEntity::copyContent(other);
    const auto& o = static_cast<const TextEntity&>(other);
    m_text = o.m_text;
    m_fixedSizeX = o.m_fixedSizeX;
    m_fixedSizeY = o.m_fixedSizeY;
}

double TextEntity::getArcSpan() const
{
    // Straight text has no span, and the layout is not run for it.
    if (!getPathTextParam().getEnabled())
        return 0.0;
    std::vector<PathF2d> paths;
    double span = 0.0;
    // The whole layout is run just to learn the span; the paths are thrown away.
    if (layoutText(getShowContent(), m_text, getTextContentParam(), getPathTextParam(), paths, nullptr, &span)
        != kErrSuccess)
        return 0.0;
    return span;
}

SdkError TextEntity::buildLocalPath(MultiPathsConcept& out) const
{
    PathsConcept group;
    if (const SdkError e = layoutText(getShowContent(), m_text, getTextContentParam(), getPathTextParam(), group.paths))
        return e;
    // A text that draws nothing is no error; it simply adds no group.
    if (group.paths.empty())
        return kErrSuccess;
    if (getFixedSize() && (m_fixedSizeX > 0.0 || m_fixedSizeY > 0.0)) {
        MultiPathsConcept tmp;
        tmp.groups.push_back(group);
        const Rect2dConcept b = tmp.bounds();
        // A factor of 0 means "not given", either because the size is 0 or because the block has
        // no extent that way, and then takes the other factor so the proportions stay. A block 20
        // wide and 10 high with sizes 40 and 0 gets fx = 2 and fy = 0, then fy = 2, and ends up 40
        // by 20. With sizes 40 and 5 the factors are 2 and 0.5. If both stay 0 the block is left
        // unscaled.
        double fx = b.width() > 0.0 && m_fixedSizeX > 0.0 ? m_fixedSizeX / b.width() : 0.0;
        double fy = b.height() > 0.0 && m_fixedSizeY > 0.0 ? m_fixedSizeY / b.height() : 0.0;
        if (fx == 0.0)
            fx = fy;
        if (fy == 0.0)
            fy = fx;
        if (fx > 0.0 && fy > 0.0) {
            // Scaled about the block's lower-left corner, which stays where it was.
            for (PathF2d& p : group.paths)
                for (PointF2d& q : p.points)
                    q = PointF2d(b.left() + (q.x() - b.left()) * fx, b.bottom() + (q.y() - b.bottom()) * fy);
        }
    }
    out.groups.push_back(std::move(group));
    return kErrSuccess;
}

ShapeList TextEntity::splitCharacters() const
{
    std::vector<PathF2d> paths;
    std::vector<GlyphPlacement> placements;
    if (layoutText(getShowContent(), m_text, getTextContentParam(), getPathTextParam(), paths, &placements)
        != kErrSuccess)
        return ShapeList();
    // The fixed size scales the laid-out block about its lower-left corner (see buildLocalPath).
    Matrix2dConcept<double> fixed;
    // These factors must be worked out just as in buildLocalPath, or the pieces would not land on
    // the characters of the whole text.
    if (getFixedSize() && (m_fixedSizeX > 0.0 || m_fixedSizeY > 0.0) && !paths.empty()) {
        MultiPathsConcept tmp;
        tmp.groups.emplace_back();
        tmp.groups.back().paths = paths;
        const Rect2dConcept b = tmp.bounds();
        double fx = b.width() > 0.0 && m_fixedSizeX > 0.0 ? m_fixedSizeX / b.width() : 0.0;
        double fy = b.height() > 0.0 && m_fixedSizeY > 0.0 ? m_fixedSizeY / b.height() : 0.0;
        if (fx == 0.0)
            fx = fy;
        if (fy == 0.0)
            fy = fx;
        // The leftmost matrix applies first: move the corner to the origin, scale, move back. With
        // b.left() = 3 and fx = 2, x = 13 goes to 10, 20 and then 23, the same as in
        // buildLocalPath.
        if (fx > 0.0 && fy > 0.0)
            fixed = Matrix2dConcept<double>::fromTranslate(-b.left(), -b.bottom())
                    * Matrix2dConcept<double>::fromScale(fx, fy)
                    * Matrix2dConcept<double>::fromTranslate(b.left(), b.bottom());
    }

    // Each piece holds one character, and its matrix carries the position, so the arrangement
    // options are reset rather than applied a second time. The fixed size in particular has to go
    // off: buildLocalPath would otherwise stretch every single character to the size of the whole
    // block.
    TextContentParam content = getTextContentParam();
    content.changeCharAlignType(kCharAlignLeft);
    content.changeVerticalText(false);
    content.changeLeftToRight(true);
    content.changeTopToBottom(true);
    content.changeFixedSize(false);
    PathTextParam path = getPathTextParam();
    path.changeEnabled(false);
    TextParam text = m_text;
    text.changeMonoSpaced(false);

    ShapeList pieces;
    for (const GlyphPlacement& g : placements) {
        // The id is not kept, since many pieces come from one shape. The clone supplies everything
        // that is not overwritten below.
        auto piece = std::static_pointer_cast<TextEntity>(clone(false));
        // The character it shows now is its own content, not a source's value.
        piece->changeEnableDataSource(false);
        piece->changeDataSources({});
        // A piece that refuses its character, or its matrix below, is left out, so the result can
        // be shorter than the placements.
        if (piece->changeContent(std::wstring(1, static_cast<wchar_t>(g.ch))) != kErrSuccess)
            continue;
        piece->changeTextContentParam(content);
        piece->changePathTextParam(path);
        piece->changeTextParam(text);
        // From right to left in the text's history, from left to right in effect: the glyph goes
        // to its place in the block, the block takes its fixed size, and the shape's own matrix
        // comes last.
        if (piece->changeMatrix(g.toText * fixed * getMatrix()) != kErrSuccess)
            continue;
        pieces.push_back(piece);
    }
    return pieces;
}

void TextEntity::saveFields(JsonObject& obj) const
{
    ReadableEntity::saveFields(obj);
    writeRecord(obj, "TextParam", m_text);
    obj.set("FixedSizeX", m_fixedSizeX);
    obj.set("FixedSizeY", m_fixedSizeY);
}

SdkError TextEntity::loadFields(const JsonObject& obj)
{
    if (const SdkError e = ReadableEntity::loadFields(obj))
        return e;
    TextParam text = m_text;
    if (readRecord(obj, "TextParam", text))
        return kErrIllegalShape;
    RecordReader r(obj);
    double fx = m_fixedSizeX, fy = m_fixedSizeY;
    r.read("FixedSizeX", fx);
    r.read("FixedSizeY", fy);
    // Negative sizes are refused as in the setters. The members are assigned only after this last
    // check.
    if (r.error() || fx < 0.0 || fy < 0.0)
        return kErrIllegalShape;
    m_text = std::move(text);
    m_fixedSizeX = fx;
    m_fixedSizeY = fy;
    return kErrSuccess;
}

void TextEntity::collectKeys(std::vector<std::string>& keys) const
{
    ReadableEntity::collectKeys(keys);
    // A key added to saveFields and loadFields belongs here too.
    keys.insert(keys.end(), {"TextParam", "FixedSizeX", "FixedSizeY"});
}
