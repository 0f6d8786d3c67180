// The SVG drawing's pictures, and the masks that make their alpha.

#include "import/svg_handler.h"

#include "image/image_proc.h"
#include "shape/ImageEntity.h"
#include "utils/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace sdk::vecimport {

// Walks outward from the innermost mask through the outer links until -1. The told flag sits on
// the mask's use, so a group of many pictures under one failed mask reports it once rather than
// once per picture.
void SvgHandler::tellMasks(int index)
{
    for (int k = index; k >= 0; k = m_masks[size_t(k)].outer)
        if (!m_masks[size_t(k)].told) {
            m_masks[size_t(k)].told = true;
            m_out->leaveOut("mask");
        }
}

// Turns a reference into a cache key and, for a linked picture, the file to read. An inline
// picture is its own key and leaves file as the caller passed it, so callers start with an empty
// one: pictureBytes takes an empty file to mean inline data. Returns false for inline data without
// a comma, and for a link outside the folder or one that cannot be resolved.
bool SvgHandler::pictureSource(const QByteArray& ref, QByteArray& key, QString& file)
{
    if (ref.startsWith("data:")) {
        key = ref;
        return ref.indexOf(',') >= 0;
    }
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(ref));
    // A link beside the drawing may lead anywhere: what it names must lie in the folder too.
    const QString folder
        = m_out->folder.empty() ? QString() : QFileInfo(QString::fromStdString(m_out->folder)).canonicalFilePath();
    // First test, on the text alone: a colon rules out URLs with a scheme and drive letters, and
    // cleaning the path first catches "a/../../b", which becomes "../b". Without a known folder no
    // link is accepted.
    const bool named = !folder.isEmpty() && !path.isEmpty() && !path.contains(QLatin1Char(':'))
                       && !QDir::isAbsolutePath(path) && !QDir::cleanPath(path).startsWith(QLatin1String(".."));
    // The canonical path has symbolic links resolved, so the prefix test below sees where the file
    // really lies. It is empty when the file does not exist.
    file = named ? QFileInfo(QDir(folder).filePath(QDir::cleanPath(path))).canonicalFilePath() : QString();
    // The slash is added before comparing so that "/art/set2/a.png" does not count as inside
    // "/art/set". A root folder already ends with one.
    if (!named
        || (!file.isEmpty()
            && !file.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')))) {
        qWarning("SVG import: the picture \"%s\" is not beside the drawing; left out", ref.constData());
        return false;
    }
    if (file.isEmpty()) {
        qWarning("SVG import: the picture \"%s\" cannot be read; left out", ref.constData());
        return false;
    }
    // Two spellings of one link, such as "a.png" and "./a.png", give the same canonical path and
    // so share one decoded picture.
    key = file.toUtf8();
    return true;
}

// Fetches the encoded bytes for what pictureSource accepted. An empty result stands for failure,
// and picture then skips the decoder.
QByteArray SvgHandler::pictureBytes(const QByteArray& ref, const QString& file)
{
    if (file.isEmpty()) {
        const int comma = ref.indexOf(',');
        // The 5 skips "data:". For "data:image/png;base64,AAAA" the comma is at 21, so the header
        // is the 16 characters "image/png;base64". pictureSource has made sure there is a comma.
        const QByteArray header = ref.mid(5, comma - 5);
        const QByteArray body = ref.mid(comma + 1);
        return header.endsWith(";base64") ? QByteArray::fromBase64(body) : QByteArray::fromPercentEncoding(body);
    }
    QFile in(file);
    // The size is checked before anything is read, so an oversized file is not loaded into memory
    // first.
    if (!utils::openRegularFile(in) || in.size() > qint64(ShapeMgr::kVectorMaxFileBytes)) {
        qWarning("SVG import: the picture \"%s\" is not a file that can be read; left out", ref.constData());
        return QByteArray();
    }
    return in.readAll();
}

// Reads each source once and keeps the outcome, failures included, in m_pictures. Null means the
// drawing has failed or may not afford the picture, and the caller must stop; otherwise the status
// in the result says whether there are pixels to use. Callers such as paintedMask keep pointers to
// the pixels while more pictures are read, so the container must not move or drop its entries.
const SvgHandler::Picture* SvgHandler::picture(const QByteArray& ref)
{
    QByteArray key;
    QString file;
    if (!pictureSource(ref, key, file)) {
        static const Picture none;
        return &none;
    }
    const auto known = m_pictures.find(key);
    if (known != m_pictures.end()) {
        const utils::Image& p = known->second.pixels;
        // A picture found in the cache is weighed again for each use, since the decoder's own cost
        // check ran on the first read alone.
        if (known->second.read == kErrSuccess
            && !m_out->pictureFits(ImageEntity::pictureCostBytes(p.width(), p.height(), p.channels())))
            return nullptr;
        return &known->second;
    }
    Picture read;
    const QByteArray bytes = pictureBytes(ref, file);
    if (!bytes.isEmpty())
        read.read = sdk::detail::readHeldPicture(
            bytes, [this](double cost) { return m_out->pictureFits(cost); }, utils::Image::getDefaultDPI(),
            utils::Image::getDefaultDPI(), read.pixels);
    // Checked before the result is stored, so a read that was cut short by the cost limit does not
    // enter the cache as an ordinary decoding failure.
    if (m_out->failed())
        return nullptr;
    return &m_pictures.emplace(key, std::move(read)).first->second;
}

// Handles one image element. True means go on with the drawing, even when this picture was skipped
// or reported as left out; false stops it.
bool SvgHandler::image(AttributeSource& at)
{
    const Frame& f = m_stack.back();
    if (m_inClip || !f.style.visible)
        return true;
    // The plain href wins over the older xlink:href when both are present.
    Bytes href = at.utf8("href");
    if (href.empty())
        href = at.utf8("xlink:href");
    if (href.empty())
        return true;
    const QByteArray ref = QByteArray(href.p, int(href.size())).trimmed();
    const Picture* read = picture(ref);
    if (!read)
        return false; // past what the drawing may cost
    if (read->read == kErrOutOfRange) {
        // Past the bounds of a picture: refused as the picture import refuses it.
        m_out->refuse(kErrOutOfRange);
        return false;
    }
    if (read->read == kErrMemoryNotEnough) {
        qWarning("SVG import: the picture \"%.200s\" does not fit in memory; left out", ref.constData());
        m_out->leaveOut("image (out of memory)");
        return true;
    }
    if (read->read == kErrContentNotSupported) {
        // Only raster pictures are read: a drawing's reader would open the names inside it.
        qWarning("SVG import: the picture \"%.200s\" is an SVG drawing, not read as a picture; left out",
                 ref.constData());
        m_out->leaveOut("image (SVG drawing)");
        return true;
    }
    if (read->read != kErrSuccess) {
        if (read->read != kErrRead)
            qWarning("SVG import: a picture cannot be decoded; left out");
        m_out->leaveOut("image");
        return true;
    }
    const utils::Image& image = read->pixels;
    // A missing or "auto" size falls back to the pixel size, one pixel to one unit of the drawing;
    // a missing position is 0.
    double x = 0, y = 0, w = image.width(), h = image.height();
    const Bytes xs = at.value("x"), ys = at.value("y"), ws = at.value("width"), hs = at.value("height");
    if ((!xs.empty() && !parseLength(xs, x)) || (!ys.empty() && !parseLength(ys, y))
        || (!ws.empty() && !ws.is("auto") && !parseLength(ws, w))
        || (!hs.empty() && !hs.is("auto") && !parseLength(hs, h)))
        return malformed();
    if (!(w > 0 && h > 0))
        return true; // not drawn
    // Pixels to the drawing: the picture's box in the element's box, then the element's place.
    const std::vector<double> box {0.0, 0.0, double(image.width()), double(image.height())};
    // Matrices here apply from left to right: fit the pixels in the element's box, move it to x
    // and y, then apply the element's transform. Swapping the last two would leave x and y
    // unscaled by the transform.
    const Matrix pixels = viewBoxMatrix(box, w, h, at.value("preserveAspectRatio")) * Matrix::fromTranslate(x, y) * f.m;
    return placePicture(image, pixels, f);
}

// Masks, then fades, a copy of the picture and hands it over as an entity. pixels maps picture
// pixels to the drawing. When a step gives up on this picture, the result is whether the whole
// import may go on, so a picture that does not fit in memory need not end it.
bool SvgHandler::placePicture(const utils::Image& image, const Matrix& pixels, const Frame& f)
{
    utils::Image shown = image;
    if (f.mask >= 0 && !maskPicture(f.mask, pixels, shown))
        return !m_out->failed();
    if (f.opacity < 1.0 && !fadePicture(f.opacity, shown))
        return !m_out->failed();
    auto entity = std::make_shared<ImageEntity>();
    if (entity->changeOriginalImage(shown) != kErrSuccess)
        return true;
    // The entity's own rectangle (millimetres, centred, y up) to pixels.
    const double sx = image.dpiX() / 25.4, sy = image.dpiY() / 25.4;
    // At 254 dpi there are 10 pixels to a millimetre, so a picture 100 pixels wide is 10 mm wide.
    // Its left edge at -5 mm becomes -50, and the shift by half the width brings it to pixel 0.
    // The negative y scale puts the top edge on row 0.
    const Matrix local = Matrix::fromScale(sx, -sy) * Matrix::fromTranslate(image.width() / 2.0, image.height() / 2.0);
    if (entity->changeMatrix(local * pixels) != kErrSuccess)
        return true;
    if (f.clip >= 0)
        m_out->leaveOut("clip-path on image"); // the picture comes in whole
    m_out->addPicture(std::move(entity));
    return !m_out->failed();
}

// Turns a shape under a mask made of pictures into a picture: its area is painted into an image,
// which then goes through placePicture like any other. f.mask must be a valid index. drawn tells
// the caller the shape has been dealt with; when false is returned with drawn unset, nothing was
// added to the drawing.
bool SvgHandler::maskedShape(Bytes name, AttributeSource& at, const Frame& f, bool& drawn)
{
    drawn = false;
    const MaskUse& use = m_masks[size_t(f.mask)];
    if (use.content->pictures.empty())
        return false;
    // The shape's area in its own coordinates.
    Builder shape;
    if (!readElement(name, at, shape, m_numbers) || shape.failed())
        return false;
    shape.endElement();
    ClipperLib::Paths area;
    shape.region(area);
    const QPainterPath areaPath = clipPath(area);
    const QRectF bounds = areaPath.boundingRect();
    const double x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    if (!(w > 0 && h > 0))
        return false;
    const MaskPicture& first = use.content->pictures.front();
    Node& node = const_cast<Node&>(*first.image);
    Bytes href = node.utf8("href");
    if (href.empty())
        href = node.utf8("xlink:href");
    const Picture* read = picture(QByteArray(href.p, int(href.size())).trimmed());
    if (!read) {
        drawn = true; // refused
        return true;
    }
    double mw = 0, mh = 0;
    const Bytes ws = node.value("width"), hs = node.value("height");
    bool invertible = false;
    const Matrix fromDrawing = f.m.inverted(&invertible);
    if (read->read != kErrSuccess || !parseLength(ws, mw) || !parseLength(hs, mh) || !(mw > 0 && mh > 0) || !invertible)
        return false;
    // The size of the mask's pixels in the shape's coordinates.
    const Matrix toShape = first.m * use.m * fromDrawing;
    // The length of the transformed x axis times the width gives the mask picture's width as the
    // shape sees it, whatever the rotation. A mask picture of 200 pixels shown 100 units wide
    // gives 0.5 units a pixel, so a shape 30 units wide gets 60 columns. Only the first mask
    // picture sets this resolution.
    const double pw = std::hypot(toShape.m[0], toShape.m[1]) * mw / read->pixels.width();
    const double ph = std::hypot(toShape.m[2], toShape.m[3]) * mh / read->pixels.height();
    const double columns = std::max(1.0, std::round(w / pw)), rows = std::max(1.0, std::round(h / ph));
    // The counts are still doubles here and must be bounded before the casts below. A zero pixel
    // size has made them infinite by now, which these tests also turn away.
    if (!(pw > 0 && ph > 0) || !(columns < 1e9 && rows < 1e9)
        || !ImageEntity::fitsPictureBounds(int64_t(columns), int64_t(rows)))
        return false;
    if (!m_out->pictureFits(ImageEntity::pictureCostBytes(int64_t(columns), int64_t(rows), 4))) {
        drawn = true;
        return true;
    }
    QImage paint(int(columns), int(rows), QImage::Format_ARGB32_Premultiplied);
    if (paint.isNull())
        return false;
    paint.fill(Qt::transparent);
    // The two matrices run opposite ways: pixels takes the paint to the drawing for placePicture,
    // toPaint takes the shape's coordinates to the paint.
    const Matrix pixels = Matrix::fromScale(w / columns, h / rows) * Matrix::fromTranslate(x, y) * f.m;
    const QTransform toPaint = QTransform::fromTranslate(-x, -y) * QTransform::fromScale(columns / w, rows / h);
    {
        // The inner scope ends the painter before the paint is converted.
        QPainter painter(&paint);
        painter.setRenderHint(QPainter::Antialiasing);
        if (f.clip >= 0) {
            // The clip is held in the drawing's coordinates, so it is set under its own transform.
            // Qt fixes the clip when it is set, and changing the transform afterwards for the fill
            // does not move it.
            painter.setTransform(qtTransform(fromDrawing) * toPaint);
            painter.setClipPath(clipPath(m_clips[size_t(f.clip)]));
        }
        painter.setTransform(toPaint);
        painter.fillPath(areaPath, Qt::black);
    }
    utils::Image held = utils::Image::fromQImage(paint.convertToFormat(QImage::Format_ARGB32));
    if (held.isNull())
        return false;
    drawn = true;
    // Clearing the clip in this copy also keeps placePicture from reporting it as left out.
    Frame cut = f;
    cut.clip = -1; // the clip is in the paint
    cut.opacity *= f.style.fillOpacity; // the fill's own strength, in the alpha as the opacity is
    return placePicture(held, pixels, cut);
}

// Puts the mask of an element in force by linking a new use to the one around it. A mask that
// cannot be used is reported and f.mask stays as it was, so the outer masks still apply. False is
// returned only for a malformed or failed drawing.
bool SvgHandler::useMask(uint32_t id, Frame& f)
{
    const Node* node = id != 0 ? m_defs.find(m_strings.at(id)) : nullptr;
    const MaskContent* content = node && node->name == "mask" ? maskContent(*node) : nullptr;
    if (m_malformed || m_out->failed())
        return false;
    if (!content) {
        if (unreadType(node)) {
            qWarning("SVG import: the mask \"#%s\" is of a mask-type not read; left out", m_strings.at(id).c_str());
            m_out->leaveOut("mask (type not read)");
        } else {
            m_out->leaveOut("mask");
        }
        return true;
    }
    // The element's frame holds the masks in force around it, all of them below the new one.
    Q_ASSERT(f.mask < int(m_masks.size()));
    // The transform is stored with the use, because the same content may be referred to from
    // elements placed differently.
    m_masks.push_back(MaskUse {content, f.m, f.mask, false});
    f.mask = int(m_masks.size() - 1);
    return true;
}

// Reads a mask's definition once and remembers whether it can be used. Null means it cannot. It
// holds the pictures and settings but no pixels, which paintedMask fetches later.
const SvgHandler::MaskContent* SvgHandler::maskContent(const Node& mask)
{
    const auto known = m_maskContents.find(&mask);
    if (known != m_maskContents.end())
        return known->second.usable ? &known->second : nullptr;
    // Masks inside masks are read inside each other: as deep as their pictures may be painted.
    if (m_maskNesting >= kMostMaskLayers) {
        qWarning("SVG import: masks inside masks more than %zu deep; the outer masks are left out", kMostMaskLayers);
        return nullptr;
    }
    // The entry is stored before the children are read, and counts as unusable until the end. A
    // mask that refers to itself therefore finds this entry and is turned down instead of
    // recursing. The reference is held while inner masks add entries of their own, so the
    // container must keep it valid.
    MaskContent& content = m_maskContents[&mask];
    Node& node = const_cast<Node&>(mask);
    SvgStyle style;
    SvgOwn own;
    computeStyle(bytesOf(mask.name), node, SvgStyle(), style, own);
    content.type = own.maskType;
    content.unreadType = own.maskType == SvgOwn::UnreadMaskType;
    if (content.unreadType)
        return nullptr;
    if (node.value("data-luminance").is("pdf")) {
        // A PDF turns colour to grey as 0.30 R + 0.59 G + 0.11 B.
        content.weights[0] = 77;
        // The weights are parts of 256 and add up to 256, so after the shift by 8 in applyMask
        // full white still gives 255.
        content.weights[1] = 151;
        content.weights[2] = 28;
    }
    if (node.value("maskContentUnits").is("objectBoundingBox"))
        return nullptr;
    const Bytes xs = node.value("x"), ys = node.value("y"), ws = node.value("width"), hs = node.value("height");
    if (node.value("maskUnits").is("userSpaceOnUse")) {
        // Where not given, the region is the viewport and a tenth of it around.
        content.region = true;
        // With a viewport 100 wide the region runs from -10 to 110. Attributes that are given
        // overwrite these values one by one.
        content.x = -0.1 * m_viewWidth;
        content.y = -0.1 * m_viewHeight;
        content.w = 1.2 * m_viewWidth;
        content.h = 1.2 * m_viewHeight;
        if ((!xs.empty() && !parseLength(xs, content.x, m_viewWidth))
            || (!ys.empty() && !parseLength(ys, content.y, m_viewHeight))
            || (!ws.empty() && !parseLength(ws, content.w, m_viewWidth))
            || (!hs.empty() && !parseLength(hs, content.h, m_viewHeight)))
            return nullptr;
    } else if (!xs.empty() || !ys.empty() || !ws.empty() || !hs.empty()) {
        return nullptr; // a region around the bounding box of what the mask is on, not known here
    }
    // One budget covers the whole tree of this mask, including what its use elements bring in.
    size_t budget = kMostMaskElements;
    std::vector<InnerMask> masks;
    // gatherMask comes back to maskContent for masks inside this one, and the counter measures
    // that depth.
    ++m_maskNesting;
    bool ok = true;
    // The first child that cannot be read ends the loop and makes the whole mask unusable, rather
    // than leaving a mask with parts missing.
    for (size_t i = 0; ok && i < mask.children.size(); ++i)
        ok = gatherMask(*mask.children[i], Matrix(), -1, 1.0, masks, content, 0, budget);
    --m_maskNesting;
    if (!ok)
        return nullptr;
    content.usable = true;
    return &content;
}

// Tells why a mask was turned down. The answer comes from what maskContent recorded, so it must be
// asked after maskContent has seen the node.
bool SvgHandler::unreadType(const Node* mask) const
{
    const auto known = mask ? m_maskContents.find(mask) : m_maskContents.end();
    return known != m_maskContents.end() && known->second.unreadType;
}

// Visits one element of a mask, adding its transform, clip, opacity and own mask to what it
// inherits, and passes it to gatherDrawn, which calls back here for children. False makes the
// whole mask unusable.
bool SvgHandler::gatherMask(const Node& n, const Matrix& m, int clip, double opacity, std::vector<InnerMask>& masks,
                            MaskContent& out, size_t depth, size_t& budget)
{
    if (n.name.empty())
        return true; // character data
    if (budget == 0)
        return false;
    // Each visit is charged, also for an element reached again through use. Nested uses that
    // double at every level thus run out of budget instead of growing without end.
    --budget;
    // Clip paths and masks are drawn only where they are referred to.
    static const char* const silent[] = {"title", "desc", "metadata", "defs", "style", "script", "clipPath", "mask"};
    for (const char* name : silent)
        if (n.name == name)
            return true;
    Node& node = const_cast<Node&>(n);
    SvgStyle style;
    SvgOwn own;
    computeStyle(bytesOf(n.name), node, SvgStyle(), style, own);
    if (own.displayNone)
        return true;
    Matrix local;
    const Bytes t = node.transform();
    // The depth limit also ends a use element that leads back to itself.
    if (depth >= kMostReferenceDepth || (!t.empty() && !parseTransform(t, local)))
        return false;
    const Matrix placed = local * m;
    if (own.clip != 0) {
        Frame cf;
        // The clip is read in the element's place and with the clip already in force, as for an
        // element of the drawing.
        cf.m = placed;
        cf.clip = clip;
        clip = clipRegion(own.clip, cf);
        if (clip == kClipRefused)
            return false;
    }
    if (own.mask) {
        const Node* inner = own.maskId != 0 ? m_defs.find(m_strings.at(own.maskId)) : nullptr;
        const MaskContent* content = inner && inner->name == "mask" ? maskContent(*inner) : nullptr;
        if (!content) {
            // The reason is passed outward, so useMask can name the unread type even when it
            // belongs to an inner mask.
            out.unreadType = out.unreadType || unreadType(inner);
            return false;
        }
        masks.push_back(InnerMask {content, placed});
    }
    const bool ok = gatherDrawn(n, placed, clip, opacity * own.opacity, masks, out, depth, budget);
    // Taken off again so that the next sibling is not masked by it.
    if (own.mask)
        masks.pop_back();
    return ok;
}

// Handles what may be drawn in a mask: pictures, groups and references to them. Any other element,
// a rect or path for example, makes the mask unusable.
bool SvgHandler::gatherDrawn(const Node& n, const Matrix& placed, int clip, double opacity,
                             std::vector<InnerMask>& masks, MaskContent& out, size_t depth, size_t& budget)
{
    if (n.name == "image") {
        // Counts paintings, not elements. A picture under two inner masks of one and two plain
        // pictures takes 1 + 1 + 2 = 4.
        size_t painted = 1;
        for (const InnerMask& inner : masks)
            painted += inner.content->painted;
        out.painted += painted;
        if (out.painted > kMostMaskLayers)
            return false;
        out.pictures.push_back(MaskPicture {&n, placed, clip, masks, opacity});
        return true;
    }
    if (n.name == "g") {
        for (const auto& child : n.children)
            if (!gatherMask(*child, placed, clip, opacity, masks, out, depth + 1, budget))
                return false;
        return true;
    }
    if (n.name == "use") {
        Node& node = const_cast<Node&>(n);
        Bytes href = node.utf8("href");
        if (href.empty())
            href = node.utf8("xlink:href");
        const Node* target = href.size() > 1 && *href.p == '#' ? m_defs.find(std::string(href.p + 1, href.e)) : nullptr;
        double x = 0, y = 0;
        const Bytes xs = node.value("x"), ys = node.value("y");
        if (!target || (!xs.empty() && !parseLength(xs, x)) || (!ys.empty() && !parseLength(ys, y)))
            return false;
        // The x and y of a use move its target before the transform of the use itself applies.
        return gatherMask(*target, Matrix::fromTranslate(x, y) * placed, clip, opacity, masks, out, depth + 1, budget);
    }
    return false;
}

// Both types take the row vector on the left, so the six numbers carry over in order and products
// are written the same way round.
QTransform SvgHandler::qtTransform(const Matrix& a)
{
    return QTransform(a.m[0], a.m[1], a.m[2], a.m[3], a.m[4], a.m[5]);
}

// Turns a region in Clipper's whole-number units back into a path in drawing units.
QPainterPath SvgHandler::clipPath(const ClipperLib::Paths& region)
{
    QPainterPath path;
    // With the winding rule, a hole whose ring runs against its outer ring sums to zero and stays
    // open.
    path.setFillRule(Qt::WindingFill);
    const double unit = 1.0 / Builder::kClipUnitsPerMm;
    for (const ClipperLib::Path& polygon : region) {
        if (polygon.empty())
            continue;
        path.moveTo(double(polygon[0].X) * unit, double(polygon[0].Y) * unit);
        for (size_t i = 1; i < polygon.size(); ++i)
            path.lineTo(double(polygon[i].X) * unit, double(polygon[i].Y) * unit);
        path.closeSubpath();
    }
    return path;
}

// Fetches the pixels of a mask's pictures and works out where they land on the picture to be
// masked, inner masks included. Returns 1 when ready, 0 when the mask must be left out, and -1
// when the import must stop. Nothing is painted yet, so maskPicture can still drop all masks
// together.
int SvgHandler::paintedMask(const MaskContent& content, const QTransform& toPicture, PaintedMask& out)
{
    out.content = &content;
    out.toPicture = toPicture;
    for (const MaskPicture& mp : content.pictures) {
        Node& node = const_cast<Node&>(*mp.image);
        Bytes href = node.utf8("href");
        if (href.empty())
            href = node.utf8("xlink:href");
        const Picture* read = picture(QByteArray(href.p, int(href.size())).trimmed());
        if (!read)
            return -1;
        if (read->read != kErrSuccess) {
            if (read->read != kErrRead)
                qWarning("SVG import: a mask's picture cannot be decoded; the mask is left out");
            return 0;
        }
        const utils::Image& image = read->pixels;
        double x = 0, y = 0, w = image.width(), h = image.height();
        const Bytes xs = node.value("x"), ys = node.value("y"), ws = node.value("width"), hs = node.value("height");
        if ((!xs.empty() && !parseLength(xs, x)) || (!ys.empty() && !parseLength(ys, y))
            || (!ws.empty() && !ws.is("auto") && !parseLength(ws, w))
            || (!hs.empty() && !hs.is("auto") && !parseLength(hs, h)))
            return 0;
        // A picture without area does not spoil the mask; it adds nothing to it.
        if (!(w > 0 && h > 0))
            continue; // paints nothing
        const std::vector<double> box {0.0, 0.0, double(image.width()), double(image.height())};
        const Matrix placed
            = viewBoxMatrix(box, w, h, node.value("preserveAspectRatio")) * Matrix::fromTranslate(x, y) * mp.m;
        // The clip index stays beside the item untransformed: it is in the mask's coordinates, and
        // paintMask sets it under the mask's transform.
        PaintedMask::Item item {&image, qtTransform(placed) * toPicture, mp.clip, mp.opacity, {}};
        for (const InnerMask& inner : mp.masks) {
            item.masks.emplace_back();
            const int ready = paintedMask(*inner.content, qtTransform(inner.m) * toPicture, item.masks.back());
            if (ready <= 0)
                return ready;
        }
        out.items.push_back(std::move(item));
    }
    return 1;
}

// Multiplies the first rows of band by the mask's share at each pixel. Both images must be 32 bits
// a pixel, as wide as each other and at least that many rows high. Set alphaOnly for plain ARGB,
// where colours do not carry the alpha; premultiplied pixels need all four channels scaled.
void SvgHandler::applyMask(const QImage& mask, const MaskContent& content, QImage& band, int rows, bool alphaOnly)
{
    const bool byAlpha = content.type == SvgOwn::Alpha;
    const int r = content.weights[0], g = content.weights[1], b = content.weights[2];
    const int w = band.width();
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(band.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Premultiplied: the luminance already carries the alpha.
            const QRgb m = in[x];
            const int share = byAlpha ? qAlpha(m) : (r * qRed(m) + g * qGreen(m) + b * qBlue(m)) >> 8;
            // Adding 127 rounds to the nearest: 200 at a share of 128 is 25727 / 255 = 100. A
            // share of 255 leaves the value unchanged.
            const auto times = [share](int c) { return (c * share + 127) / 255; };
            const int alpha = times(qAlpha(out[x]));
            out[x] = alphaOnly ? (out[x] & 0x00FFFFFFu) | (QRgb(alpha) << 24)
                               : qRgba(times(qRed(out[x])), times(qGreen(out[x])), times(qBlue(out[x])), alpha);
        }
    }
}

// Paints the rows of a mask from top onwards into band, which the caller has cleared. It calls
// itself for inner masks, each with a smaller tree. False means an image could not be allocated.
bool SvgHandler::paintMask(const PaintedMask& mask, QImage& band, int top)
{
    const QTransform toBand = mask.toPicture * QTransform::fromTranslate(0, -top);
    const MaskContent& c = *mask.content;
    for (const PaintedMask::Item& item : mask.items) {
        // A picture under masks of its own is painted alone first, then joins the band.
        QImage alone;
        if (!item.masks.empty()) {
            alone = QImage(band.size(), QImage::Format_ARGB32_Premultiplied);
            if (alone.isNull())
                return false;
            alone.fill(Qt::transparent);
        }
        {
            // The painter must be finished before applyMask writes to the same pixels, hence the
            // scope.
            QPainter painter(item.masks.empty() ? &band : &alone);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(item.opacity);
            // Region and clip are set in the mask's coordinates, before the transform changes to
            // the picture's own for drawing.
            painter.setTransform(toBand);
            if (c.region)
                painter.setClipRect(QRectF(c.x, c.y, c.w, c.h));
            if (item.clip >= 0)
                painter.setClipPath(clipPath(m_clips[size_t(item.clip)]),
                                    c.region ? Qt::IntersectClip : Qt::ReplaceClip);
            painter.setTransform(item.toPicture * QTransform::fromTranslate(0, -top));
            painter.drawImage(QPointF(0, 0), item.image->toQImage());
        }
        if (item.masks.empty())
            continue;
        QImage shares(band.size(), QImage::Format_ARGB32_Premultiplied);
        if (shares.isNull())
            return false;
        for (const PaintedMask& inner : item.masks) {
            // Each inner mask starts from an empty image and is multiplied in by itself, so two
            // masks of one half leave a quarter.
            shares.fill(Qt::transparent);
            if (!paintMask(inner, shares, top))
                return false;
            applyMask(shares, *inner.content, alone, alone.height(), false);
        }
        QPainter painter(&band);
        painter.drawImage(QPointF(0, 0), alone);
    }
    return true;
}

// Multiplies the alpha of a picture by the masks from index outward. True with the picture
// unchanged means the masks were dropped and reported, or the placement has no inverse; false
// means the picture is not to be placed. masked is replaced at the very end, so a failure leaves
// it as it was.
bool SvgHandler::maskPicture(int index, const Matrix& pixels, utils::Image& masked)
{
    bool invertible = false;
    const Matrix toPicture = pixels.inverted(&invertible);
    if (!invertible)
        return true;
    // Each mask's pictures and where they land on the picture's pixels.
    std::vector<PaintedMask> layers;
    size_t painted = 0;
    for (int k = index; k >= 0; k = m_masks[size_t(k)].outer) {
        const MaskUse& use = m_masks[size_t(k)];
        // All masks on the chain share one limit. Every mask is prepared before any pixel changes,
        // so one unusable mask drops them all instead of leaving some applied.
        painted += use.content->painted;
        if (layers.size() >= kMostMaskLayers || painted > kMostMaskLayers) {
            qWarning("SVG import: a picture under more than %zu masks or mask pictures; the masks are left out",
                     kMostMaskLayers);
            tellMasks(index);
            return true;
        }
        layers.emplace_back();
        const int ready = paintedMask(*use.content, qtTransform(use.m * toPicture), layers.back());
        if (ready < 0)
            return false;
        if (ready == 0) {
            tellMasks(index);
            return true;
        }
    }
    const int w = masked.width(), h = masked.height();
    // The masked copy is weighed as a picture of its own before it is made.
    if (!m_out->pictureFits(ImageEntity::pictureCostBytes(w, h, 4)))
        return false;
    QImage shown = masked.toQImage().convertToFormat(QImage::Format_ARGB32);
    // The masks are painted a band of rows at a time: a large picture needs no second
    // picture's worth of memory.
    constexpr int kBandRows = 64;
    QImage band(w, std::min(h, kBandRows), QImage::Format_ARGB32_Premultiplied);
    if (shown.isNull() || band.isNull())
        return pictureOutOfMemory();
    // A picture of 150 rows is done in bands of 64, 64 and 22. The band image keeps its full
    // height for the last one, and the row count stops applyMask at the picture's end.
    for (int top = 0; top < h; top += kBandRows) {
        if (m_out->cancelled())
            return false;
        const int rows = std::min(kBandRows, h - top);
        for (const PaintedMask& layer : layers) {
            band.fill(Qt::transparent);
            if (!paintMask(layer, band, top))
                return pictureOutOfMemory();
            // This image is a view on the rows of shown, without a copy, so applyMask changes
            // shown directly. It needs the line length of shown and must not outlive it.
            QImage rowsShown(shown.scanLine(top), w, rows, shown.bytesPerLine(), QImage::Format_ARGB32);
            applyMask(band, *layer.content, rowsShown, rows, true);
        }
    }
    utils::Image held = utils::Image::fromQImage(std::move(shown), masked.dpiX(), masked.dpiY());
    if (held.isNull())
        return pictureOutOfMemory();
    masked = std::move(held);
    return true;
}

// Scales the alpha by opacity, which must lie from 0 to 1 for the result to fit its 8 bits. The
// colours stay, since the format is not premultiplied: at 0.5 an alpha of 255 becomes 128. False
// means the picture is not to be placed, and it is then unchanged.
bool SvgHandler::fadePicture(double opacity, utils::Image& picture)
{
    // The faded copy is weighed as a picture of its own before it is made.
    if (!m_out->pictureFits(ImageEntity::pictureCostBytes(picture.width(), picture.height(), 4)))
        return false;
    QImage shown = picture.toQImage().convertToFormat(QImage::Format_ARGB32);
    if (shown.isNull())
        return pictureOutOfMemory();
    for (int y = 0; y < shown.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (QRgb(std::lround(qAlpha(row[x]) * opacity)) << 24);
    }
    utils::Image held = utils::Image::fromQImage(std::move(shown), picture.dpiX(), picture.dpiY());
    if (held.isNull())
        return pictureOutOfMemory();
    picture = std::move(held);
    return true;
}

// Reports the loss and returns false, so that callers can return its result directly as their own
// failure.
bool SvgHandler::pictureOutOfMemory()
{
    qWarning("SVG import: a masked or faded picture does not fit in memory; left out");
    m_out->leaveOut("image (out of memory)");
    return false;
}

} // namespace sdk::vecimport
