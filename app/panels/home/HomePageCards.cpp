#include "HomePageCards.h"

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
#include <QSpacerItem>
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
    if (source.isNull() || size.isEmpty())
        return QPixmap();
    return source.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

// Draws `picture` at the top-left corner of a transparent picture of `size`, only where `shape`
// is painted.
QPixmap cutTo(const QPixmap& picture, const QSize& size, const std::function<void(QPainter&)>& shape)
{
    QPixmap out(size);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    shape(painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawPixmap(0, 0, picture);
    return out;
}

bool inside(const QWidget* w, const QPoint& globalPos)
{
    return w && w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(globalPos);
}

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QWidget* makeContainer(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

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

void CImageLabel::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    const int low = mode & 0xff;
    if (low != (m_mode & 0xff)) {
        m_image->setVisible(low != TextOnly);
        m_text->setVisible(low != ImageOnly);
        if (low == TextFirst) {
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
    m_mode = mode;
}

void CImageLabel::SetImage(const QString& path, bool applyDim)
{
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
    SetImage(path, false);
    SetText(text, false);
    SetDimmed(m_dimmed);
}

void CImageLabel::SetImageSize(const QSize& size, bool circle)
{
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
    event->accept();
}

// ---- CHotNewsItem ---------------------------------------------------------------------------------

namespace {
const char* const kBadgeClasses[6] = {"badge primarybadge", "badge warningbadge", "badge secondarybadge",
                                      "badge successbadge", "badge dangerbadge",  "badge"};
} // namespace

CHotNewsItem::CHotNewsItem(const HotNewsCardData& data, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CHotNewsItem"));
    resize(886, 300);
    auto* card = new QHBoxLayout(this);
    card->setObjectName(QStringLiteral("horizontalLayout"));
    card->setSpacing(0);
    card->setContentsMargins(0, 0, 0, 0);

    m_imageContainer = makeContainer(this, "widget_ImageContainer");
    auto* imageLayout = new QHBoxLayout(m_imageContainer);
    imageLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    imageLayout->setSpacing(0);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    m_image = makeLabel(m_imageContainer, "label_Image");
    m_image->setScaledContents(true);
    imageLayout->addWidget(m_image);
    card->addWidget(m_imageContainer);

    m_detail = makeContainer(this, "widget_DetailContainer");
    auto* detail = new QVBoxLayout(m_detail);
    detail->setObjectName(QStringLiteral("verticalLayout"));
    detail->setSpacing(0);
    detail->setContentsMargins(0, 0, 0, 0);
    card->addWidget(m_detail, 1);

    m_titleContainer = makeContainer(m_detail, "widget_TitleContainer");
    auto* titleRow = new QHBoxLayout(m_titleContainer);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_badgeRow = new QHBoxLayout;
    m_badgeRow->setObjectName(QStringLiteral("horizontalLayout_BadgeContainer"));
    const QMargins dm = m_badgeRow->contentsMargins();
    m_badgeRow->setContentsMargins(dm.left(), dm.top(), 0, dm.bottom());
    const char* badgeNames[3] = {"label_Badge0", "label_Badge1", "label_Badge2"};
    for (int i = 0; i < 3; ++i) {
        m_badges[i] = makeLabel(m_titleContainer, badgeNames[i]);
        m_badgeRow->addWidget(m_badges[i]);
    }
    titleRow->addLayout(m_badgeRow);
    m_title = makeLabel(m_titleContainer, "label_Title");
    m_title->setProperty("class", QStringLiteral("title"));
    titleRow->addWidget(m_title);
    detail->addWidget(m_titleContainer);

    QWidget* description = makeContainer(m_detail, "widget_DescriptionContanier");
    auto* descriptionLayout = new QHBoxLayout(description);
    descriptionLayout->setObjectName(QStringLiteral("horizontalLayout_1"));
    descriptionLayout->setSpacing(0);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    m_description = makeLabel(description, "label_Description");
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setWordWrap(true);
    descriptionLayout->addWidget(m_description);
    detail->addWidget(description, 1);

    m_info = makeContainer(m_detail, "widget_InfoContainer");
    auto* info = new QHBoxLayout(m_info);
    info->setObjectName(QStringLiteral("hboxLayout"));
    info->setSpacing(0);
    info->setContentsMargins(0, 0, 0, 0);
    m_user = new CImageLabel(m_info);
    m_user->setObjectName(QStringLiteral("label_User"));
    m_time = makeLabel(m_info, "label_Time");
    m_time->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_see = new CImageLabel(m_info);
    m_see->setObjectName(QStringLiteral("label_See"));
    m_like = new CImageLabel(m_info);
    m_like->setObjectName(QStringLiteral("label_Like"));
    m_comment = new CImageLabel(m_info);
    m_comment->setObjectName(QStringLiteral("label_Comment"));
    m_more = new CImageLabel(m_info);
    m_more->setObjectName(QStringLiteral("label_More"));
    info->addWidget(m_user);
    info->addWidget(m_time);
    info->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    info->addWidget(m_see, 0, Qt::AlignRight);
    info->addWidget(m_like, 0, Qt::AlignRight);
    info->addWidget(m_comment, 0, Qt::AlignRight);
    info->addWidget(m_more);
    detail->addWidget(m_info);

    setMouseTracking(true);
    installEventFilter(this);

    m_id = data.id;
    for (CImageLabel* l : {m_user, m_see, m_like, m_comment})
        l->SetMode(CImageLabel::ImageFirst | CImageLabel::NoHoverDim);
    m_more->SetMode(CImageLabel::ImageOnly);

    m_picture = data.picture;
    UpdateImage();

    for (int i = 0; i < 3; ++i) {
        m_badges[i]->setText(data.labels[i]);
        const int colour = ((data.labelIndexes[i] % 6) + 6) % 6;
        ostrivane::Style_SetClassFlag(m_badges[i], QLatin1String(kBadgeClasses[colour]), true);
        m_badges[i]->setVisible(!data.labels[i].isEmpty());
    }

    m_title->setText(data.title);
    m_description->setText(data.content);
    m_time->setText(data.time);
    m_user->SetImageAndText(data.authorPicture, data.authorName);

    m_see->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/view.png")),
                           QString::number(data.views));
    m_like->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/like.png")),
                            QString::number(data.likes));
    m_comment->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/comments.png")),
                               QString::number(data.comments));
    m_more->SetImage(ostrivane::Theme_ImagePath(QStringLiteral("homepage/more.png")), true);

    for (CImageLabel* l : {m_see, m_like, m_comment})
        l->setStyleSheet(QStringLiteral("QLabel {color: #999999;}"));
    m_user->setStyleSheet(QStringLiteral("QLabel {color: #808080;}"));
    m_time->setStyleSheet(QStringLiteral("QLabel {color: #808080;}"));
    for (QWidget* w : std::initializer_list<QWidget*> {m_title, m_description, m_image, m_more})
        w->setCursor(Qt::PointingHandCursor);

    connect(m_more, &CImageLabel::signal_click, this, [this] { emit signal_click(this, 8); });
    m_imageContainer->setStyleSheet(
        QStringLiteral("QLabel { border-radius: %1px; border: 1px solid #eeeeee;}").arg(homeEm(0.3)));

    SetHoverStyle(false);
    ApplySizes();
}

CImageLabel* CHotNewsItem::counter(int i) const
{
    return i == 0 ? m_see : i == 1 ? m_like : m_comment;
}

void CHotNewsItem::ApplySizes()
{
    const int h = int(double(homeEm(8)) * double(0.70689654f));
    setFixedHeight(h);
    layout()->setSpacing(homeEm(1));
    m_image->setFixedSize(homeEm(8), h);
    m_detail->layout()->setSpacing(homeEm(0.3));
    const QMargins m = m_detail->layout()->contentsMargins();
    m_detail->layout()->setContentsMargins(m.left(), homeEm(0.4), m.right(), homeEm(0.4));
    m_titleContainer->setFixedHeight(homeEm(1));
    m_titleContainer->layout()->setSpacing(homeEm(0.6));
    m_badgeRow->setSpacing(homeEm(0.2));
    m_info->setFixedHeight(homeEm(1));
    m_info->layout()->setSpacing(homeEm(1));
    m_user->SetImageSize(homeEm(1), true);
    m_user->SetSpacing(homeEm(0.5));
    for (CImageLabel* l : {m_see, m_like, m_comment}) {
        l->SetImageSize(homeEm(0.8), false);
        l->SetSpacing(homeEm(0.3));
    }
    m_more->SetImageSize(homeEm(0.8), false);
}

void CHotNewsItem::UpdateImage()
{
    if (m_picture.isEmpty())
        return;
    m_image->setPixmap(homeRoundedPicture(m_picture, m_image->size(), homeEm(0.3)));
}

void CHotNewsItem::SetHoverStyle(bool hovered)
{
    setStyleSheet(hovered ? QStringLiteral("QLabel#label_Description {color: #b0b0b0;} QLabel.title{color: #000000;}")
                          : QStringLiteral("QLabel#label_Description {color: #909090;} QLabel.title{color: #333333;}"));
}

int CHotNewsItem::HitTest(const QPoint& globalPos) const
{
    const QWidget* parts[8] = {m_image, m_title, m_description, m_user, m_see, m_like, m_comment, m_more};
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
    layout->addWidget(m_thumb, 1);
    m_thumbnail = data.thumbnail;

    const QString title = data.title.isEmpty() ? MakePlaceholderText(18, 18, 2) : data.title;
    m_title = makeLabel(this, "videolabel");
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setWordWrap(true);
    m_title->setText(title);
    layout->addWidget(m_title);

    CreatePlayButton();
    UpdateThumbnail();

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
    connect(m_play, &QPushButton::clicked, this, [this] { emit signal_click(this, 1); });
}

void CVideoItemWidget::UpdateThumbnail()
{
    if (m_thumbnail.isEmpty())
        return;
    m_thumb->setPixmap(homeRoundedPicture(m_thumbnail, m_thumb->size(), homeEm(0.6)));
}

QString CVideoItemWidget::MakePlaceholderText(int count, int spread, int lines)
{
    QRandomGenerator* random = QRandomGenerator::global();
    const QChar block(0x2588);
    auto below = [random](int n) { return n > 0 ? int(random->bounded(n)) : 0; };
    QString text(count + below(spread), block);
    for (int i = 0; i < lines; ++i) {
        text += QLatin1Char('\n');
        text += QString(2 + below(count / 2) + below(spread), block);
    }
    return text;
}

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
        const QPoint topLeft((m_thumb->width() - m_play->width()) / 2, (m_thumb->height() - m_play->height()) / 2);
        m_play->move(m_thumb->mapTo(this, topLeft));
    }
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
    UpdateThumbnail();
}
