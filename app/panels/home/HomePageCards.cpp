/*
 * Builds the two kinds of card on the home page, news and video, and the picture-and-text label
 * that news cards are made of. Pictures are loaded from a path, scaled to cover a label and cut to
 * a rounded or circular shape, and cut again whenever the card is resized. All lengths derive from
 * the current em size through homeEm. Each card filters its own events: a left press is turned
 * into an area number by hit testing and sent out as signal_click. A press that a child widget
 * accepts never reaches that filter, so such children report through signals of their own.
 */
#include "HomePageCards.h"

#include "ui_CHotNewsItem.h"

#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

int homeEm(double ems)
{
    return int(double(ostrivane::Style_OneEmSize()) * ems);
}

namespace {

// Loads the picture and scales it to cover `size` (cut later where it overflows).
QPixmap coverPicture(const QString& path, const QSize& size)
{
    QPixmap source(path);
    // A file that can't be loaded and a label without area both end as a null pixmap, which
    // callers test for or set as an empty picture.
    if (source.isNull() || size.isEmpty())
        return QPixmap();
    // The result is at least as large as `size` in both directions: a 400x300 source for a 100x100
    // label becomes about 133x100, and cutTo then drops the 33 columns on the right.
    return source.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

// Draws `picture` at the top-left corner of a transparent picture of `size`, only where `shape`
// is painted.
QPixmap cutTo(const QPixmap& picture, const QSize& size, const std::function<void(QPainter&)>& shape)
{
    // `picture` must cover the whole of `size`, because any part of the white shape it doesn't
    // reach would stay white.
    QPixmap out(size);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    shape(painter);
    // SourceIn keeps the picture's colour but multiplies it by the alpha already painted. The
    // white shape is therefore only a mask, and its antialiased edge gives smooth corners, which a
    // clip path would not.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawPixmap(0, 0, picture);
    return out;
}

bool inside(const QWidget* w, const QPoint& globalPos)
{
    // The test runs in global coordinates because the parts sit at different depths of the widget
    // tree. Hidden parts keep their geometry, so without the visibility test an invisible label
    // could still be hit.
    return w && w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(globalPos);
}

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// Gives a null pixmap when the file doesn't load; setting that on a label leaves it empty.
QPixmap homeRoundedPicture(const QString& path, const QSize& size, int radius)
{
    const QPixmap picture = coverPicture(path, size);
    if (picture.isNull())
        return QPixmap();
    return cutTo(picture, size, [&](QPainter& p) { p.drawRoundedRect(QRectF(QPointF(0, 0), size), radius, radius); });
}

// ---- CImageLabel ----------------------------------------------------------------------------------

CImageLabel::CImageLabel(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setAlignment(Qt::AlignLeft);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setScaledContents(true);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("label"));
    m_text->setScaledContents(true);
    m_layout->addWidget(m_image);
    m_layout->addWidget(m_text);
}

// The low byte of `mode` selects the arrangement and the bits above it are flags, so the two are
// compared separately and a change of flag alone leaves the layout untouched.
void CImageLabel::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    const int low = mode & 0xff;
    if (low != (m_mode & 0xff)) {
        m_image->setVisible(low != TextOnly);
        m_text->setVisible(low != ImageOnly);
        if (low == TextFirst) {
            // Taking a widget out of the layout keeps it as a child of this label, so it can go
            // straight back in at position 0; the other one moves behind it.
            m_layout->removeWidget(m_text);
            m_layout->insertWidget(0, m_text);
        } else if (low == ImageFirst) {
            m_layout->removeWidget(m_image);
            m_layout->insertWidget(0, m_image);
        }
    }
    if ((mode & NoHoverDim) && !(m_mode & NoHoverDim)) {
        // Undimmed for good: the opacity goes back to 1.0 before dimming is switched off.
        m_mode &= ~NoHoverDim;
        SetDimmed(false);
    }
    // Must come after the SetDimmed call above: once NoHoverDim is in m_mode, SetDimmed returns
    // before touching the effect and the label would stay at 0.8.
    m_mode = mode;
}

void CImageLabel::SetImage(const QString& path, bool applyDim)
{
    // Setting the same path again does nothing, not even the dimming, so a file replaced on disk
    // under an unchanged path isn't reloaded here.
    if (path.compare(m_path, Qt::CaseInsensitive) == 0)
        return;
    m_path = path;
    UpdatePixmap();
    if (applyDim)
        SetDimmed(m_dimmed);
}

void CImageLabel::SetText(const QString& text, bool applyDim)
{
    m_text->setText(text);
    if (applyDim)
        SetDimmed(m_dimmed);
}

QString CImageLabel::Text() const
{
    return m_text ? m_text->text() : QString();
}

void CImageLabel::SetImageAndText(const QString& path, const QString& text)
{
    // Both parts are set without dimming so that the opacity effect is rebuilt once, not twice.
    SetImage(path, false);
    SetText(text, false);
    SetDimmed(m_dimmed);
}

void CImageLabel::SetImageSize(const QSize& size, bool circle)
{
    // The size has to be fixed before SetCircular, which redraws the picture from the file at the
    // size m_image has at that moment. This is also why a picture may be set first and sized
    // later, as the news card does.
    m_image->setFixedSize(size);
    SetCircular(circle);
}

void CImageLabel::SetImageSize(int width, int height, bool circle)
{
    SetImageSize(QSize(width, height), circle);
}

void CImageLabel::SetImageSize(int side, bool circle)
{
    SetImageSize(QSize(side, side), circle);
}

void CImageLabel::SetCircular(bool circle)
{
    m_circle = circle;
    if (!m_path.isEmpty())
        UpdatePixmap();
}

void CImageLabel::SetSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void CImageLabel::SetDimmed(bool dimmed)
{
    // Recorded even when NoHoverDim blocks the effect, so m_dimmed can differ from what opacity()
    // reports.
    m_dimmed = dimmed;
    if (m_mode & NoHoverDim)
        return;
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(dimmed ? 0.8 : 1.0);
    setGraphicsEffect(effect); // deletes the one before
}

double CImageLabel::opacity() const
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// Reads the file afresh each time, so scaling never starts from an already reduced picture.
// Without a path the label keeps the pixmap it has; with a path that doesn't load it is emptied.
void CImageLabel::UpdatePixmap()
{
    if (m_path.isEmpty())
        return;
    const QSize size = m_image->size();
    const QPixmap picture = coverPicture(m_path, size);
    if (!m_circle || picture.isNull()) {
        m_image->setPixmap(picture);
        return;
    }
    // The ellipse fills the label's rectangle, so it is a true circle only when width and height
    // are equal.
    m_image->setPixmap(cutTo(picture, size, [&](QPainter& p) { p.drawEllipse(QRect(QPoint(0, 0), size)); }));
}

void CImageLabel::enterEvent(QEvent* event)
{
    SetDimmed(false);
    QWidget::enterEvent(event);
}

void CImageLabel::leaveEvent(QEvent* event)
{
    SetDimmed(true);
    QWidget::leaveEvent(event);
}

void CImageLabel::mousePressEvent(QMouseEvent* event)
{
    emit signal_click();
    // Accepting the press stops it from travelling up to the parent, so a card containing this
    // label has to listen to signal_click.
    event->accept();
}

// ---- CHotNewsItem ---------------------------------------------------------------------------------

namespace {
const char* const kBadgeClasses[6] = {"badge primarybadge", "badge warningbadge", "badge secondarybadge",
                                      "badge successbadge", "badge dangerbadge",  "badge"};
} // namespace

CHotNewsItem::CHotNewsItem(const HotNewsCardData& data, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CHotNewsItem>())
{
    ui->setupUi(this);
    setMouseTracking(true);
    // The card is its own event filter. Presses on plain child labels, which don't accept them,
    // travel up to the card and arrive here.
    installEventFilter(this);

    m_id = data.id;
    for (CImageLabel* l : {ui->label_User, ui->label_See, ui->label_Like, ui->label_Comment})
        l->SetMode(CImageLabel::ImageFirst | CImageLabel::NoHoverDim);
    ui->label_More->SetMode(CImageLabel::ImageOnly);

    m_picture = data.picture;
    // The picture label still has its size from the form here; resizeEvent cuts the picture again
    // for the final size.
    UpdateImage();

    for (int i = 0; i < 3; ++i) {
        QLabel* label = badge(i);
        label->setText(data.labels[i]);
        // Brings any index, negative ones included, into 0 to 5: 7 gives 1, and -1 gives -1, then
        // 5, then 5. A plain % would keep the minus sign and read before the start of the table.
        const int colour = ((data.labelIndexes[i] % 6) + 6) % 6;
        ostrivane::Style_SetClassFlag(label, QLatin1String(kBadgeClasses[colour]), true);
        // An empty label is hidden rather than left as a coloured badge without text.
        label->setVisible(!data.labels[i].isEmpty());
    }

    ui->label_Title->setText(data.title);
    ui->label_Description->setText(data.content);
    ui->label_Time->setText(data.time);
    ui->label_User->SetImageAndText(data.authorPicture, data.authorName);

    ui->label_See->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/view.png")),
                                   QString::number(data.views));
    ui->label_Like->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/like.png")),
                                    QString::number(data.likes));
    ui->label_Comment->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/comments.png")),
                                       QString::number(data.comments));
    ui->label_More->SetImage(ostrivane::Theme_ImagePath(QStringLiteral("homepage/more.png")), true);

    for (CImageLabel* l : {ui->label_See, ui->label_Like, ui->label_Comment})
        l->setStyleSheet(QStringLiteral("QLabel {color: #999999;}"));
    ui->label_User->setStyleSheet(QStringLiteral("QLabel {color: #808080;}"));
    ui->label_Time->setStyleSheet(QStringLiteral("QLabel {color: #808080;}"));
    for (QWidget* w :
         std::initializer_list<QWidget*> {ui->label_Title, ui->label_Description, ui->label_Image, ui->label_More})
        w->setCursor(Qt::PointingHandCursor);

    // This label accepts its own presses, so the card's filter doesn't see them. The 8 is the
    // number HitTest gives label_More and must change along with the order of its table.
    connect(ui->label_More, &CImageLabel::signal_click, this, [this] { emit signal_click(this, 8); });
    // The border radius uses the same 0.3 em as the cut in UpdateImage; if they differ, the frame
    // and the picture's corners no longer match.
    ui->widget_ImageContainer->setStyleSheet(
        QStringLiteral("QLabel { border-radius: %1px; border: 1px solid #eeeeee;}").arg(homeEm(0.3)));

    SetHoverStyle(false);
    ApplySizes();
}

CHotNewsItem::~CHotNewsItem() = default;

QLabel* CHotNewsItem::badge(int i) const
{
    QLabel* const badges[3] = {ui->label_Badge0, ui->label_Badge1, ui->label_Badge2};
    return badges[i];
}

QLabel* CHotNewsItem::imageLabel() const
{
    return ui->label_Image;
}

CImageLabel* CHotNewsItem::counter(int i) const
{
    return i == 0 ? ui->label_See : i == 1 ? ui->label_Like : ui->label_Comment;
}

// Everything follows from the em size. With an em of 14, homeEm(8) is 112 and the height is 112 *
// 0.7069 = 79.17, so 79; the card and its picture share that height.
void CHotNewsItem::ApplySizes()
{
    const int h = int(double(homeEm(8)) * double(0.70689654f));
    setFixedHeight(h);
    layout()->setSpacing(homeEm(1));
    ui->label_Image->setFixedSize(homeEm(8), h);
    ui->widget_DetailContainer->layout()->setSpacing(homeEm(0.3));
    const QMargins m = ui->widget_DetailContainer->layout()->contentsMargins();
    // Only the top and bottom margins scale; left and right stay as the form set them.
    ui->widget_DetailContainer->layout()->setContentsMargins(m.left(), homeEm(0.4), m.right(), homeEm(0.4));
    ui->widget_TitleContainer->setFixedHeight(homeEm(1));
    ui->widget_TitleContainer->layout()->setSpacing(homeEm(0.6));
    ui->horizontalLayout_BadgeContainer->setSpacing(homeEm(0.2));
    ui->widget_InfoContainer->setFixedHeight(homeEm(1));
    ui->widget_InfoContainer->layout()->setSpacing(homeEm(1));
    // Sizing also redraws: the author picture, set earlier in the constructor, is cut to a circle
    // at its final size here.
    ui->label_User->SetImageSize(homeEm(1), true);
    ui->label_User->SetSpacing(homeEm(0.5));
    for (CImageLabel* l : {ui->label_See, ui->label_Like, ui->label_Comment}) {
        l->SetImageSize(homeEm(0.8), false);
        l->SetSpacing(homeEm(0.3));
    }
    ui->label_More->SetImageSize(homeEm(0.8), false);
}

void CHotNewsItem::UpdateImage()
{
    if (m_picture.isEmpty())
        return;
    ui->label_Image->setPixmap(homeRoundedPicture(m_picture, ui->label_Image->size(), homeEm(0.3)));
}

void CHotNewsItem::SetHoverStyle(bool hovered)
{
    setStyleSheet(hovered ? QStringLiteral("QLabel#label_Description {color: #b0b0b0;} QLabel.title{color: #000000;}")
                          : QStringLiteral("QLabel#label_Description {color: #909090;} QLabel.title{color: #333333;}"));
}

int CHotNewsItem::HitTest(const QPoint& globalPos) const
{
    // The position in this table plus one is the area number sent with signal_click, so a press on
    // the title gives 2. Reordering the entries changes what receivers are told; 0 is kept for a
    // press outside all parts.
    const QWidget* parts[8] = {ui->label_Image, ui->label_Title, ui->label_Description, ui->label_User,
                               ui->label_See,   ui->label_Like,  ui->label_Comment,     ui->label_More};
    for (int i = 0; i < 8; ++i) {
        if (inside(parts[i], globalPos))
            return i + 1;
    }
    return 0;
}

bool CHotNewsItem::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            const int area = HitTest(me->globalPos());
            if (area != 0) {
                emit signal_click(this, area);
                // A press that hit a part is consumed here. Other buttons and presses between the
                // parts go on through normal handling.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CHotNewsItem::enterEvent(QEvent* event)
{
    SetHoverStyle(false);
    QWidget::enterEvent(event);
}

void CHotNewsItem::leaveEvent(QEvent* event)
{
    SetHoverStyle(true);
    QWidget::leaveEvent(event);
}

void CHotNewsItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Cutting again at the new size keeps the corner radius constant, where stretching the old
    // pixmap would distort it.
    UpdateImage();
}

// ---- CVideoItemWidget -----------------------------------------------------------------------------

CVideoItemWidget::CVideoItemWidget(const VideoCardData& data, QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(homeEm(0.5));
    layout->setContentsMargins(0, 0, 0, 0);

    m_thumb = makeLabel(this, "videothumb");
    m_thumb->setScaledContents(true);
    // The stretch of 1 gives spare height to the thumbnail, while the title takes only what it
    // needs.
    layout->addWidget(m_thumb, 1);
    m_thumbnail = data.thumbnail;

    // A card without a title shows block characters in its place, which the pale colour added to
    // the style sheet below turns into grey bars.
    const QString title = data.title.isEmpty() ? MakePlaceholderText(18, 18, 2) : data.title;
    m_title = makeLabel(this, "videolabel");
    // Plain text makes a title containing markup characters appear literally instead of being
    // rendered.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setWordWrap(true);
    m_title->setText(title);
    layout->addWidget(m_title);

    // Created after the thumbnail and title, so the button is stacked above them and can be seen
    // over the picture.
    CreatePlayButton();
    UpdateThumbnail();

    // The same 0.6 em is the corner radius in UpdateThumbnail; keep the two equal so that the
    // frame follows the picture's corners.
    QString sheet
        = QStringLiteral("QLabel#videothumb { border-radius: %1px; border: 1px solid #eeeeee;}").arg(homeEm(0.6));
    if (data.title.isEmpty())
        sheet += QStringLiteral("QLabel#videolabel { color:  #f0f0f0; border-radius: 5px;}");
    setStyleSheet(sheet);

    m_id = data.id;
    ostrivane::Style_AddClass(this, QStringLiteral("videoitem"));
    m_thumb->setCursor(Qt::PointingHandCursor);
    m_play->setCursor(Qt::PointingHandCursor);
}

void CVideoItemWidget::CreatePlayButton()
{
    m_play = new QPushButton(this);
    m_play->setObjectName(QStringLiteral("pushButton_Play"));
    ostrivane::Style_SetClassFlag(m_play, QStringLiteral("playbutton"), true);
    m_play->hide();
    // Sends the same area number as a press on the thumbnail, so receivers treat both alike. The
    // button takes its own presses, so the card's filter doesn't report them a second time.
    connect(m_play, &QPushButton::clicked, this, [this] { emit signal_click(this, 1); });
}

void CVideoItemWidget::UpdateThumbnail()
{
    if (m_thumbnail.isEmpty())
        return;
    m_thumb->setPixmap(homeRoundedPicture(m_thumbnail, m_thumb->size(), homeEm(0.6)));
}

// `lines` counts the lines after the first. For (18, 18, 2) the text has three: the first with 18
// to 35 blocks, the other two with 2 to 27 each (2, plus 0 to 8, plus 0 to 17).
QString CVideoItemWidget::MakePlaceholderText(int count, int spread, int lines)
{
    QRandomGenerator* random = QRandomGenerator::global();
    const QChar block(0x2588);
    // A bound of zero or less gives 0 without asking the generator, which needs a positive range.
    auto below = [random](int n) { return n > 0 ? int(random->bounded(n)) : 0; };
    QString text(count + below(spread), block);
    for (int i = 0; i < lines; ++i) {
        text += QLatin1Char('\n');
        text += QString(2 + below(count / 2) + below(spread), block);
    }
    return text;
}

// Area 1 is the thumbnail and 2 the title; 0 means neither, and the press is then left to normal
// handling.
int CVideoItemWidget::HitTest(const QPoint& globalPos) const
{
    if (inside(m_thumb, globalPos))
        return 1;
    if (inside(m_title, globalPos))
        return 2;
    return 0;
}

void CVideoItemWidget::ShowPlayButton()
{
    if (!m_id.isEmpty()) {
        // Centres the button on the thumbnail: a 40x40 button over a 200x120 picture starts at
        // (80, 40). The position is computed on each call, so it fits the thumbnail's size at that
        // time.
        const QPoint topLeft((m_thumb->width() - m_play->width()) / 2, (m_thumb->height() - m_play->height()) / 2);
        // The button is a child of the card, not of the thumbnail, so the point has to be
        // converted into the card's coordinates.
        m_play->move(m_thumb->mapTo(this, topLeft));
    }
    // A card without an id has nothing to play, and its button stays hidden.
    m_play->setVisible(!m_id.isEmpty());
}

void CVideoItemWidget::HidePlayButton()
{
    m_play->hide();
}

bool CVideoItemWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            const int area = HitTest(me->globalPos());
            if (area != 0) {
                emit signal_click(this, area);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CVideoItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Reloads and cuts the thumbnail for the label's present size, so the rounded corners aren't
    // stretched by the label's scaled contents.
    UpdateThumbnail();
}
