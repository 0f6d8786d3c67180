/*
 * Builds five transform pages and turns their entries into either a change of the selection
 * itself, in apply(), or changed copies of it, in applyToCopy(). Move and Rotate hand apply() to
 * the scene, while Mirror, Size and Lean run a function over the selected objects; copies are made
 * in all five by giving addTransformedCopies() a function for one shape. Points of reference come
 * from an anchor on the selection box. refresh() brings a page in line with the selection: it
 * enables or disables the page and, where fields mirror the box, refills them.
 */
#include "MatrixPages.h"

#include "core/utils/Theme.h"
#include "shape/ShapeEntity.h"
#include "shape/ShapeList.h"
#include "widgets/controls/CImageButton.h"
#include "widgets/controls/FormUtils.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Limit of the length fields, used with both signs for positions and offsets and as the upper end
// for sizes.
constexpr double kBigLength = 99999999.0;

// Degrees to radians as the pages hand them on: the factor in double, the product in float.
float radians(double degrees)
{
    // For example, 30 degrees become 30 * 0.0174533, about 0.5236.
    return float(degrees * (kPi / 180.0));
}

QLabel* label(QWidget* parent, const char* name, const QString& text, bool centred = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (centred)
        l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel* picture(QWidget* parent, const char* name, const char* file)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Shows the picture at its own size however large the label gets.
    l->setScaledContents(false);
    l->setPixmap(QPixmap(ostrivane::Theme_ImagePath(QLatin1String(file))));
    return l;
}

// A spin box rounds the ends of its range to its decimals. The 0.001 minimum of the size fields
// therefore needs three of them; with two it would turn into 0.00.
QDoubleSpinBox* doubleField(QWidget* parent, const char* name, double min, double max, int decimals)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setDecimals(decimals);
    s->setRange(min, max);
    s->setSingleStep(1);
    return s;
}

QToolButton* lockButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    // Must come before setChecked(), which a button that isn't checkable ignores. The lock starts
    // closed, so paired fields are linked from the start.
    b->setCheckable(true);
    b->setChecked(true);
    QIcon icon;
    icon.addFile(ostrivane::Theme_ImagePath(QStringLiteral("unlock.png")), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(ostrivane::Theme_ImagePath(QStringLiteral("lock.png")), QSize(), QIcon::Normal, QIcon::On);
    b->setIcon(icon);
    return b;
}

AnchorWidget* anchorWidget(QWidget* parent, const char* name)
{
    auto* a = new AnchorWidget(parent);
    a->setObjectName(QLatin1String(name));
    return a;
}

// A widget holding the anchor grid and its picture side by side.
QWidget* anchorRow(QWidget* parent, const char* name, AnchorWidget* anchor, QLabel* pic)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    // Both widgets are usually made as children of the page and move into the row here, which owns
    // them from then on.
    anchor->setParent(w);
    pic->setParent(w);
    grid->addWidget(anchor, 0, 0);
    grid->addWidget(pic, 0, 1);
    // The anchor column takes the spare width; the picture keeps its natural one.
    grid->setColumnStretch(0, 1);
    return w;
}

QSpacerItem* vSpacer()
{
    return new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

QSpacerItem* hSpacer()
{
    return new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QPointF anchorPoint(const QRectF& box, AnchorType type)
{
    return anchorPointOfRect(box, uint8_t(type));
}

// The scene and its objects take QPointF, the shapes behind them PointF2d; this bridges the two
// for the copy paths.
PointF2d toPoint(const QPointF& p)
{
    return PointF2d(p.x(), p.y());
}

} // namespace

// ---- Move ------------------------------------------------------------------------------------

MatrixMove::MatrixMove(QWidget* parent)
    : MatrixBase(parent)
{
    setObjectName(QStringLiteral("MatrixMove"));
    resize(242, 211);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    // QT_TR_NOOP only marks the text for the translation tools and returns it unchanged, so
    // translated() receives the source text and the label can start empty.
    grid->addWidget(translated(label(this, "label_29", QString()), QT_TR_NOOP("位置")), 0, 1, 1, 2);
    m_x = doubleField(this, "spin_move_x", -kBigLength, kBigLength, 2);
    m_y = doubleField(this, "spin_move_y", -kBigLength, kBigLength, 2);
    grid->addItem(hSpacer(), 1, 0);
    grid->addWidget(label(this, "label_30", QStringLiteral("X"), true), 1, 1);
    grid->addWidget(m_x, 1, 2);
    grid->addWidget(label(this, "label_33", QStringLiteral("mm")), 1, 3);
    grid->addItem(hSpacer(), 1, 4);
    grid->addWidget(label(this, "label_31", QStringLiteral("Y"), true), 2, 1);
    grid->addWidget(m_y, 2, 2);
    grid->addWidget(label(this, "label_32", QStringLiteral("mm")), 2, 3);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("widget_6"));
    auto* inner = new QGridLayout(box);
    inner->setObjectName(QStringLiteral("gridLayout"));
    m_relative = translated(new QCheckBox(box), QT_TR_NOOP("相对移动"));
    m_relative->setObjectName(QStringLiteral("check_move_relative"));
    inner->addWidget(m_relative, 0, 0, 1, 2);
    m_anchor = anchorWidget(box, "anchor_move");
    inner->addWidget(m_anchor, 1, 0);
    inner->addWidget(picture(box, "btn_move_pic_7", "plain/bitmap_p.bmp"), 1, 1);
    grid->addWidget(box, 3, 0, 1, 5);
    grid->addItem(vSpacer(), 4, 0);
    refresh();
    connect(m_relative, &QCheckBox::stateChanged, this, &MatrixMove::slot_relative_stateChanged);
}

// Finds where the centre of the selection box has to go. In relative mode the entry is an offset:
// a box from (10, 10) to (30, 20) has its centre at (20, 15), and an entry of (5, -3) gives (25,
// 12). Otherwise the entry is the place for the chosen anchor point, and the centre is worked out
// from it. The result is narrowed to float. Callers check isValid() first.
QPointF MatrixMove::targetCentre() const
{
    const QRectF box = selectionBox();
    const QPointF entered(m_x->value(), m_y->value());
    const QPointF t = m_relative->isChecked() ? box.center() + entered
                                              : centreForAnchorPoint(box, uint8_t(m_anchor->anchor()), entered);
    return QPointF(float(t.x()), float(t.y()));
}

void MatrixMove::apply()
{
    if (!isValid())
        return;
    scene()->moveSelectionTo(targetCentre());
}

void MatrixMove::applyToCopy()
{
    if (!isValid())
        return;
    // The copies go where Apply would move the selection: the centre of their range onto the
    // target. The user's clipboard is not the page's to use.
    ShapeList sources;
    // An object that is null or has no shape adds nothing to the range.
    for (const auto& object : selection())
        if (ShapePtr shape = object ? object->sdk_shape() : nullptr)
            sources.push_back(std::move(shape));
    // The shift is measured from the range of the shapes themselves, not from selectionBox().
    // Without a valid range there is no centre to measure from, so no copies are made.
    const Rect2dConcept range = sources.getRange();
    if (!range.isValid())
        return;
    const QPointF target = targetCentre();
    // One shift serves all copies, so they keep their places relative to each other. With the
    // range centred on (10, 10) and a target of (25, 12), each moves by (15, 2).
    const double dx = target.x() - range.center().x(), dy = target.y() - range.center().y();
    addTransformedCopies([dx, dy](ShapeEntity& shape) { return shape.translate(dx, dy); });
}

void MatrixMove::refresh()
{
    setEnabled(isValid());
    // In relative mode the fields hold the user's offset, which a change of selection must not
    // overwrite. In absolute mode they show where the anchor point is now.
    if (!isValid() || m_relative->isChecked())
        return;
    const QPointF p = anchorPoint(selectionBox(), m_anchor->anchor());
    m_x->setValue(p.x());
    m_y->setValue(p.y());
}

void MatrixMove::slot_relative_stateChanged(int state)
{
    // Zero is the unchecked state. Switching to relative turns the old position into a zero
    // offset, which the refresh() below leaves alone; without the reset the position would be read
    // as a distance. Switching back lets refresh() fill in the position again, provided something
    // is selected.
    if (state != 0) {
        m_x->setValue(0);
        m_y->setValue(0);
    }
    refresh();
}

// ---- Rotate ----------------------------------------------------------------------------------

MatrixRotate::MatrixRotate(QWidget* parent)
    : MatrixBase(parent)
{
    setObjectName(QStringLiteral("MatrixRotate"));
    resize(232, 279);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(translated(label(this, "label_9", QString()), QT_TR_NOOP("角度")), 0, 1, 1, 3);
    m_angle = doubleField(this, "spin_rotate_angle", -360, 360, 2);
    // A starting value only; refresh() leaves the angle alone, so an entry outlives a change of
    // selection.
    m_angle->setValue(30);
    grid->addWidget(m_angle, 1, 1, 1, 2);
    grid->addWidget(label(this, "label_12", QStringLiteral("°")), 1, 3);
    grid->addWidget(translated(label(this, "label_6", QString()), QT_TR_NOOP("中心")), 2, 1, 1, 3);
    m_cx = doubleField(this, "spin_rotate_cx", -kBigLength, kBigLength, 2);
    m_cy = doubleField(this, "spin_rotate_cy", -kBigLength, kBigLength, 2);
    grid->addItem(hSpacer(), 3, 0);
    grid->addWidget(label(this, "label_7", QStringLiteral("X"), true), 3, 1);
    grid->addWidget(m_cx, 3, 2);
    grid->addWidget(label(this, "label_10", QStringLiteral("mm")), 3, 3);
    grid->addItem(hSpacer(), 3, 4);
    grid->addWidget(label(this, "label_8", QStringLiteral("Y"), true), 4, 1);
    grid->addWidget(m_cy, 4, 2);
    grid->addWidget(label(this, "label_11", QStringLiteral("mm")), 4, 3);
    m_relative = translated(new QCheckBox(this), QT_TR_NOOP("相对中心"));
    m_relative->setObjectName(QStringLiteral("check_rotate_relative"));
    grid->addWidget(m_relative, 5, 1, 1, 3);
    m_anchor = anchorWidget(this, "anchor_rotate");
    grid->addWidget(anchorRow(this, "widget_5", m_anchor, picture(this, "btn_move_pic_2", "plain/bitmap_a.bmp")), 6, 0,
                    1, 5);
    grid->addItem(vSpacer(), 7, 0);
    // In absolute mode the centre fields show the anchor point, so a new anchor has to refill
    // them.
    connect(m_anchor, &AnchorWidget::signal_anchor_changed, this, &MatrixRotate::slot_anchorChanged);
    connect(m_relative, &QCheckBox::stateChanged, this, &MatrixRotate::slot_relative_stateChanged);
    refresh();
}

// In relative mode the fields are an offset from the anchor point: with that point at (10, 10) and
// an entry of (5, 0), the centre is (15, 10). Without a valid selection there is no box to add,
// and the entry is returned by itself.
QPointF MatrixRotate::rotationCentre() const
{
    QPointF c(m_cx->value(), m_cy->value());
    if (m_relative->isChecked() && isValid())
        c += anchorPoint(selectionBox(), m_anchor->anchor());
    return QPointF(float(c.x()), float(c.y()));
}

void MatrixRotate::apply()
{
    if (!isValid())
        return;
    // The scene gets the angle in degrees as entered, unlike the copies, which take its sine and
    // cosine.
    scene()->rotateSelectionTo(float(m_angle->value()), rotationCentre());
}

void MatrixRotate::applyToCopy()
{
    if (!isValid())
        return;
    const PointF2d centre = toPoint(rotationCentre());
    const float theta = radians(m_angle->value());
    // Worked out once for all copies. An entry of 30 gives a sine of 0.5 and a cosine of about
    // 0.866.
    const float s = std::sin(theta), c = std::cos(theta);
    // The function refers to these local values, so it has to run before applyToCopy() returns.
    addTransformedCopies([&](ShapeEntity& shape) { return shape.rotateEx(s, c, centre); });
}

void MatrixRotate::refresh()
{
    setEnabled(isValid());
    // A relative entry is the user's offset and stays. An absolute one follows the anchor point of
    // the new selection, so a centre typed by hand lasts only until the next refresh.
    if (!isValid() || m_relative->isChecked())
        return;
    const QPointF p = anchorPoint(selectionBox(), m_anchor->anchor());
    m_cx->setValue(p.x());
    m_cy->setValue(p.y());
}

void MatrixRotate::slot_anchorChanged(AnchorType)
{
    refresh();
}

void MatrixRotate::slot_relative_stateChanged(int state)
{
    // Zero offset means turning about the anchor point itself. The reset comes before refresh(),
    // which in relative mode returns without touching the fields; when the box is unchecked,
    // refresh() puts the anchor's position back.
    if (state != 0) {
        m_cx->setValue(0);
        m_cy->setValue(0);
    }
    refresh();
}

// ---- Mirror ----------------------------------------------------------------------------------

MatrixMirror::MatrixMirror(QWidget* parent)
    : MatrixBase(parent)
{
    setObjectName(QStringLiteral("MatrixMirror"));
    resize(221, 295);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->addWidget(translated(label(this, "label_13", QString()), QT_TR_NOOP("比例")), 0, 1, 1, 3);
    m_sx = new QSpinBox(this);
    m_sx->setObjectName(QStringLiteral("spin_mirror_sx"));
    m_sy = new QSpinBox(this);
    m_sy->setObjectName(QStringLiteral("spin_mirror_sy"));
    for (QSpinBox* s : {m_sx, m_sy}) {
        // Whole percent from 1 up, so a factor can't be zero or negative by entry; the sign comes
        // from the mirror buttons alone. 100 leaves the size as it is.
        s->setRange(1, 99999999);
        s->setValue(100);
    }
    grid->addWidget(label(this, "label_14", QStringLiteral("X"), true), 1, 1);
    grid->addWidget(m_sx, 1, 2);
    grid->addWidget(label(this, "label_17", QStringLiteral("%")), 1, 3);
    grid->addWidget(label(this, "label_15", QStringLiteral("Y"), true), 2, 1);
    grid->addWidget(m_sy, 2, 2);
    grid->addWidget(label(this, "label_16", QStringLiteral("%")), 2, 3);
    auto* lockBox = new QWidget(this);
    lockBox->setObjectName(QStringLiteral("widget_4"));
    auto* lockGrid = new QGridLayout(lockBox);
    lockGrid->setContentsMargins(0, 0, 0, 0);
    m_lock = lockButton(lockBox, "tool_mirror_lock");
    lockGrid->addWidget(m_lock, 0, 0);
    // Spans both rows, so the lock sits beside the X and Y fields it links.
    grid->addWidget(lockBox, 1, 4, 2, 1);
    grid->addWidget(translated(label(this, "label_18", QString()), QT_TR_NOOP("镜像")), 3, 1, 1, 3);
    auto* mirrors = new QWidget(this);
    mirrors->setObjectName(QStringLiteral("widget_9"));
    auto* mirrorGrid = new QGridLayout(mirrors);
    m_hor = new CImageButton(mirrors);
    m_hor->setObjectName(QStringLiteral("btn_mirror_hor"));
    m_hor->addImage(ostrivane::Theme_ImagePath(QStringLiteral("mirror_x_normal.bmp")), false);
    m_hor->addImage(ostrivane::Theme_ImagePath(QStringLiteral("mirror_x_down.bmp")), true);
    m_ver = new CImageButton(mirrors);
    m_ver->setObjectName(QStringLiteral("btn_mirror_ver"));
    m_ver->addImage(ostrivane::Theme_ImagePath(QStringLiteral("mirror_y_normal.bmp")), false);
    m_ver->addImage(ostrivane::Theme_ImagePath(QStringLiteral("mirror_y_down.bmp")), true);
    mirrorGrid->addItem(hSpacer(), 0, 0);
    mirrorGrid->addWidget(m_hor, 0, 1);
    mirrorGrid->addWidget(m_ver, 0, 2);
    mirrorGrid->addItem(hSpacer(), 0, 3);
    grid->addWidget(mirrors, 4, 0, 1, 4);
    m_anchor = anchorWidget(this, "anchor_mirror");
    grid->addWidget(anchorRow(this, "widget_7", m_anchor, picture(this, "label", "plain/bitmap_p.bmp")), 5, 0, 1, 6);
    grid->addItem(vSpacer(), 6, 0);
    // Connected after the starting values are set, so setting them doesn't run the lock slots.
    connect(m_sx, qOverload<int>(&QSpinBox::valueChanged), this, &MatrixMirror::slot_x_valueChanged);
    connect(m_sy, qOverload<int>(&QSpinBox::valueChanged), this, &MatrixMirror::slot_y_valueChanged);
}

// Joins scaling and mirroring in one pair of factors. 150 % in X with the horizontal button down,
// and 100 % in Y with the other one up, give (-1.5, 1): a negative factor flips the shape about
// the pivot while scaling it.
std::pair<float, float> MatrixMirror::scaleFactors() const
{
    float sx = float(m_sx->value() / 100.0);
    float sy = float(m_sy->value() / 100.0);
    if (m_hor->currentValue().toBool())
        sx = -sx;
    if (m_ver->currentValue().toBool())
        sy = -sy;
    return {sx, sy};
}

void MatrixMirror::apply()
{
    if (!isValid())
        return;
    const auto f = scaleFactors();
    // Taken once, before any object changes. Scaling alters the selection box, and a pivot read
    // again halfway would pull the objects apart.
    const QPointF pivot = anchorPoint(selectionBox(), m_anchor->anchor());
    transformSelection([&](InteractiveObject& object) { object.scale(pivot, f.first, f.second); });
}

void MatrixMirror::applyToCopy()
{
    if (!isValid())
        return;
    const auto f = scaleFactors();
    // Uses the same factors and pivot as apply(), so the copies land where the selection itself
    // would have gone.
    const PointF2d pivot = toPoint(anchorPoint(selectionBox(), m_anchor->anchor()));
    addTransformedCopies([&](ShapeEntity& shape) { return shape.scaleEx(f.first, f.second, pivot); });
}

void MatrixMirror::refresh()
{
    // The percentages don't come from the selection, so they stay as entered and only the enabled
    // state follows it.
    setEnabled(isValid());
}

// With the lock closed both fields hold the same percentage. The other field is set with its
// signals blocked, so its slot doesn't answer. Closing the lock doesn't level the fields by
// itself; that waits for the next edit.
void MatrixMirror::slot_x_valueChanged(int d)
{
    if (!m_lock->isChecked())
        return;
    ScopedSignalBlock block(m_sy);
    m_sy->setValue(d);
}

void MatrixMirror::slot_y_valueChanged(int d)
{
    if (!m_lock->isChecked())
        return;
    ScopedSignalBlock block(m_sx);
    m_sx->setValue(d);
}

// ---- Size ------------------------------------------------------------------------------------

MatrixSize::MatrixSize(QWidget* parent)
    : MatrixBase(parent)
{
    setObjectName(QStringLiteral("MatrixSize"));
    resize(234, 184);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(translated(label(this, "label_19", QString()), QT_TR_NOOP("尺寸")), 0, 1, 1, 3);
    // The minimum above zero keeps the entered size positive, so scaleFactors() can't shrink the
    // selection to nothing or flip it.
    m_width = doubleField(this, "spin_size_width", 0.001, kBigLength, 3);
    m_height = doubleField(this, "spin_size_height", 0.001, kBigLength, 3);
    grid->addWidget(label(this, "label_20", QStringLiteral("X"), true), 1, 1);
    grid->addWidget(m_width, 1, 2);
    grid->addWidget(label(this, "label_23", QStringLiteral("mm")), 1, 3);
    grid->addWidget(label(this, "label_21", QStringLiteral("Y"), true), 2, 1);
    grid->addWidget(m_height, 2, 2);
    grid->addWidget(label(this, "label_22", QStringLiteral("mm")), 2, 3);
    auto* lockBox = new QWidget(this);
    lockBox->setObjectName(QStringLiteral("widget_4"));
    auto* lockGrid = new QGridLayout(lockBox);
    lockGrid->setContentsMargins(0, 0, 0, 0);
    m_lock = lockButton(lockBox, "tool_size_lock");
    lockGrid->addWidget(m_lock, 0, 0);
    grid->addWidget(lockBox, 1, 4, 2, 1);
    m_anchor = anchorWidget(this, "anchor_size");
    grid->addWidget(anchorRow(this, "widget_10", m_anchor, picture(this, "btn_move_pic_4", "plain/bitmap_p.bmp")), 3, 0,
                    1, 4);
    grid->addItem(vSpacer(), 4, 0);
    connect(m_width, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &MatrixSize::slot_x_valueChanged);
    connect(m_height, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &MatrixSize::slot_y_valueChanged);
}

// Turns the wanted size into factors against the present box: a box of 40 x 20 with entries of 60
// and 30 gives (1.5, 1.5).
std::pair<float, float> MatrixSize::scaleFactors() const
{
    const float w = float(m_width->value()), h = float(m_height->value());
    const QRectF box = selectionBox();
    // A box without width, such as that of a vertical line, has nothing to divide by; factor 1
    // leaves that direction alone whatever the field says. The height is treated likewise.
    const float sx = box.width() > 0 ? float(w / box.width()) : 1.0f;
    const float sy = box.height() > 0 ? float(h / box.height()) : 1.0f;
    return {sx, sy};
}

void MatrixSize::apply()
{
    if (!isValid())
        return;
    const auto f = scaleFactors();
    // Read before the objects change, so all of them scale about one fixed point although the box
    // grows or shrinks.
    const QPointF pivot = anchorPoint(selectionBox(), m_anchor->anchor());
    transformSelection([&](InteractiveObject& object) { object.scale(pivot, f.first, f.second); });
}

void MatrixSize::applyToCopy()
{
    if (!isValid())
        return;
    const auto f = scaleFactors();
    const PointF2d pivot = toPoint(anchorPoint(selectionBox(), m_anchor->anchor()));
    addTransformedCopies([&](ShapeEntity& shape) { return shape.scaleEx(f.first, f.second, pivot); });
}

// Shows the size of the present box. The fields can't go below 0.001, so a side of zero length
// shows as that.
void MatrixSize::refresh()
{
    setEnabled(isValid());
    const QRectF box = selectionBox();
    // Both fields are set from the box itself. Unblocked, setting the width would make the lock
    // slot work out a height before the real one is written.
    ScopedSignalBlock blockWidth(m_width);
    ScopedSignalBlock blockHeight(m_height);
    m_width->setValue(box.width());
    m_height->setValue(box.height());
}

// With the lock closed, works out the height that keeps the proportions of the box: for a box of
// 40 x 20, a width of 60 gives 20 * 60 / 40 = 30. The ratio comes from the box and not from the
// fields, so rounding doesn't build up over several edits. Without a valid selection, or with a
// box of no width, the height stays.
void MatrixSize::slot_x_valueChanged(double d)
{
    // Stops the rounded result from driving the field being edited. For a box of 30 x 10, a width
    // of 10 gives a height of 3.333, and sent back that would turn the width into 9.999.
    ScopedSignalBlock block(m_height);
    const QRectF box = selectionBox();
    if (isValid() && m_lock->isChecked() && box.width() > 0)
        m_height->setValue(float(box.height() * d / box.width()));
}

// The counterpart for the height: it takes the width from the same box ratio, and a box of no
// height leaves the width alone.
void MatrixSize::slot_y_valueChanged(double d)
{
    ScopedSignalBlock block(m_width);
    const QRectF box = selectionBox();
    if (isValid() && m_lock->isChecked() && box.height() > 0)
        m_width->setValue(float(box.width() * d / box.height()));
}

// ---- Lean ------------------------------------------------------------------------------------

MatrixLean::MatrixLean(QWidget* parent)
    : MatrixBase(parent)
{
    setObjectName(QStringLiteral("MatrixLean"));
    resize(223, 201);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(translated(label(this, "label_24", QString()), QT_TR_NOOP("倾斜")), 0, 1, 1, 2);
    // Both angles start at 0, which means no slant. They are read only when a transform is
    // applied, so no slots are connected to them.
    m_x = doubleField(this, "spin_lean_x", -360, 360, 2);
    m_y = doubleField(this, "spin_lean_y", -360, 360, 2);
    grid->addItem(hSpacer(), 1, 0);
    grid->addWidget(label(this, "label_25", QStringLiteral("X"), true), 1, 1);
    grid->addWidget(m_x, 1, 2);
    grid->addWidget(label(this, "label_28", QStringLiteral("°")), 1, 3);
    grid->addItem(hSpacer(), 1, 4);
    grid->addWidget(label(this, "label_26", QStringLiteral("Y"), true), 2, 1);
    grid->addWidget(m_y, 2, 2);
    grid->addWidget(label(this, "label_27", QStringLiteral("°")), 2, 3);
    m_anchor = anchorWidget(this, "anchor_lean");
    grid->addWidget(anchorRow(this, "widget_12", m_anchor, picture(this, "btn_move_pic_5", "plain/bitmap_p.bmp")), 3, 0,
                    1, 3);
    grid->addItem(vSpacer(), 4, 0);
}

void MatrixLean::apply()
{
    if (!isValid())
        return;
    const float ax = float(m_x->value()), ay = float(m_y->value());
    const QPointF pivot = anchorPoint(selectionBox(), m_anchor->anchor());
    // The objects take the angles in degrees as entered; the copies below need them as tangents.
    transformSelection([&](InteractiveObject& object) { object.shear(pivot, ax, ay); });
}

void MatrixLean::applyToCopy()
{
    if (!isValid())
        return;
    // A shear factor is the tangent of its angle: 0 gives 0, and 45 gives about 1, which shifts a
    // point by as much as its distance from the pivot line. The factor grows very large near 90
    // and repeats every 180 degrees, so 225 acts like 45.
    const float tx = std::tan(radians(m_x->value())), ty = std::tan(radians(m_y->value()));
    const PointF2d pivot = toPoint(anchorPoint(selectionBox(), m_anchor->anchor()));
    addTransformedCopies([&](ShapeEntity& shape) { return shape.shearEx(tx, ty, pivot); });
}

void MatrixLean::refresh()
{
    // The angles are the user's own and stay from one selection to the next.
    setEnabled(isValid());
}
