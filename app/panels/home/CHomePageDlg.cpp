#include "CHomePageDlg.h"

#include "DocThumbnail.h"
#include "ForumApiTask.h"
#include "HomePageCards.h"
#include "RecentFileList.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MainActionId.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Files.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "core/utils/WaitCursor.h"
#include "widgets/controls/WidgetUtils.h"

#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace homecache {

QString HomePagePicturePath(const QString& name, const QString& fallback)
{
    if (!name.isEmpty() && ostrivane::fileExists(forumapi::HomepageCachePath(name)))
        return forumapi::HomepageCachePath(name);
    // The fallback pictures ship with the theme; the cache's default folder gets its copy on
    // first use, where an installer would have put it (a file placed there is kept).
    const QString path = forumapi::DefaultResourcePath(fallback);
    if (!ostrivane::fileExists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::copy(ostrivane::Theme_ImagePath(QStringLiteral("homepage/") + fallback), path);
    }
    return path;
}

} // namespace homecache

namespace {

// -1 for an empty text or no match.
int IndexOfLabel(const QStringList& labels, const QString& label)
{
    return label.isEmpty() ? -1 : labels.indexOf(label);
}

QSettings* openCache(int type)
{
    auto* settings = new QSettings(forumapi::CacheIniPath(type), QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
}

QHBoxLayout* hbox(const char* name)
{
    auto* l = new QHBoxLayout;
    l->setObjectName(QLatin1String(name));
    l->setSpacing(0);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

QVBoxLayout* vbox(QWidget* w, const char* name)
{
    auto* l = new QVBoxLayout(w);
    l->setObjectName(QLatin1String(name));
    l->setSpacing(0);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

QFrame* hline(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setProperty("class", QStringLiteral("hline"));
    return line;
}

CImageLabel* imageLabel(QWidget* parent, const char* name, const char* cls)
{
    auto* l = new CImageLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setProperty("class", QLatin1String(cls));
    return l;
}

} // namespace

CHomePageDlg::CHomePageDlg(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Qt::WA_PaintOnScreen is not set: on X11 such a widget gets no paint engine and stays blank.

    for (CImageLabel* tag : {m_videoTag, m_hotTag}) {
        tag->SetSpacing(homeEm(0.4));
        tag->SetImageSize(homeEm(3), homeEm(0.7), false);
        tag->SetMode(CImageLabel::ImageFirst | CImageLabel::NoHoverDim);
    }
    m_videoTag->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/tagline.png")), tr("视频"));
    m_hotTag->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/tagline.png")), tr("热门"));

    m_moreVideo->SetMode(CImageLabel::TextFirst);
    m_moreHotNews->SetMode(CImageLabel::TextFirst);
    m_moreVideo->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/right.png")), tr("查看更多视频"));
    m_moreHotNews->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/right.png")),
                                   tr("查看更多热门"));
    for (CImageLabel* more : {m_moreVideo, m_moreHotNews}) {
        more->SetImageSize(homeEm(0.8), false);
        more->SetSpacing(homeEm(0.2));
        more->setCursor(Qt::PointingHandCursor);
    }
    connect(m_moreVideo, &CImageLabel::signal_click, this, &CHomePageDlg::onClickMoreVideo);
    connect(m_moreHotNews, &CImageLabel::signal_click, this, &CHomePageDlg::onClickMoreHotviews);

    QScrollBar* bar = m_hotScroll->verticalScrollBar();
    ostrivane::Style_AddClass(bar, QStringLiteral("narrow"));
    connect(bar, &QScrollBar::sliderPressed, this, [this] { m_sliderHeld = true; });
    connect(bar, &QScrollBar::sliderReleased, this, [this] { m_sliderHeld = false; });

    m_recent->SetOwnerPage(this);
    m_hotArea->hide();
    m_videoArea->hide();
    ApplySizes();

    connect(m_open, &QPushButton::clicked, this, [] {
        WaitCursorGuard wait(0, true);
        if (AppShell* shell = AppShell::instance())
            shell->runMainAct(MainActionId::OpenFile);
    });
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &CHomePageDlg::onNotifyLanguage);

    m_refreshInterval = ostrivane::OEMCfg_GetInt(QStringLiteral("UI"), QStringLiteral("ForumRefreshInterval"), 10);
    if (m_refreshInterval == 1 || m_refreshInterval == 2)
        m_refreshInterval = 3;

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CHomePageDlg::onTimer);
    m_timer->start(100);
}

CHomePageDlg::~CHomePageDlg() = default;

void CHomePageDlg::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CHomePageDlg"));
    resize(565, 560);
    auto* main = new QHBoxLayout(this);
    main->setObjectName(QStringLiteral("horizontalLayout"));
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);

    m_leftPanel = new QWidget(this);
    m_leftPanel->setObjectName(QStringLiteral("widget_LeftPanel"));
    QVBoxLayout* left = vbox(m_leftPanel, "verticalLayout");
    QHBoxLayout* logoRow = hbox("horizontalLayout_LogoContainer");
    m_logo = new QLabel(m_leftPanel);
    m_logo->setObjectName(QStringLiteral("label_Logo"));
    m_logo->setScaledContents(true);
    logoRow->addWidget(m_logo);
    left->addLayout(logoRow);
    left->addWidget(hline(m_leftPanel, "frame_2"));
    m_pageButtons = new QVBoxLayout;
    m_pageButtons->setObjectName(QStringLiteral("verticalLayout_PageButtons"));
    m_pageButtons->setSpacing(0);
    m_pageButtons->setContentsMargins(0, 0, 0, 0);
    m_mainPage = new QPushButton(m_leftPanel);
    m_mainPage->setObjectName(QStringLiteral("pushButton_MainPage"));
    m_mainPage->setProperty("class", QStringLiteral("selected"));
    m_open = new QPushButton(m_leftPanel);
    m_open->setObjectName(QStringLiteral("pushButton_Open"));
    m_open->setProperty("class", QString());
    m_pageButtons->addWidget(m_mainPage);
    m_pageButtons->addWidget(m_open);
    left->addLayout(m_pageButtons);
    left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    main->addWidget(m_leftPanel);

    m_rightPanel = new QWidget(this);
    m_rightPanel->setObjectName(QStringLiteral("widget_RightPanel"));
    QVBoxLayout* right = vbox(m_rightPanel, "verticalLayout_2");
    QHBoxLayout* recentRow = hbox("horizontalLayout_RecentFile");
    m_recent = new RecentFileList(m_rightPanel);
    m_recent->setObjectName(QStringLiteral("widget_RecentFileList"));
    recentRow->addWidget(m_recent);
    right->addLayout(recentRow);
    QHBoxLayout* lineRow = hbox("horizontalLayout_Line");
    lineRow->addWidget(hline(m_rightPanel, "frame"));
    m_lineLayout = lineRow;
    right->addLayout(lineRow);

    m_videoArea = new QWidget(m_rightPanel);
    m_videoArea->setObjectName(QStringLiteral("widget_VideoArea"));
    QVBoxLayout* video = vbox(m_videoArea, "verticalLayout_VideoArea");
    video->setContentsMargins(0, 0, 0, 1);
    QHBoxLayout* videoTitle = hbox("horizontalLayout_5");
    m_videoTag = imageLabel(m_videoArea, "label_VideoTag", "fontbold");
    m_moreVideo = imageLabel(m_videoArea, "pushButton_MoreVideo", "fontsmall");
    videoTitle->addWidget(m_videoTag, 0, Qt::AlignLeft);
    videoTitle->addWidget(m_moreVideo, 0, Qt::AlignRight);
    video->addLayout(videoTitle);
    m_videoContainer = new QWidget(m_videoArea);
    m_videoContainer->setObjectName(QStringLiteral("widget_VideoContainer"));
    video->addWidget(m_videoContainer);
    right->addWidget(m_videoArea);

    m_hotArea = new QWidget(m_rightPanel);
    m_hotArea->setObjectName(QStringLiteral("widget_HotArea"));
    QVBoxLayout* hot = vbox(m_hotArea, "verticalLayout_HotArea");
    hot->setContentsMargins(0, 0, 0, 1);
    QHBoxLayout* hotTitle = hbox("horizontalLayout_HotTitle");
    m_hotTag = imageLabel(m_hotArea, "label_HotnewsTag", "fontbold");
    m_moreHotNews = imageLabel(m_hotArea, "pushButton_MoreHotNews", "fontsmall");
    hotTitle->addWidget(m_hotTag, 0, Qt::AlignLeft);
    hotTitle->addWidget(m_moreHotNews, 0, Qt::AlignRight | Qt::AlignVCenter);
    hot->addLayout(hotTitle);
    m_hotScroll = new QScrollArea(m_hotArea);
    m_hotScroll->setObjectName(QStringLiteral("scrollArea_HotNews"));
    m_hotScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hotScroll->setWidgetResizable(true);
    m_hotContainer = new QWidget;
    m_hotContainer->setObjectName(QStringLiteral("widget_HotContainer"));
    m_hotContainer->setGeometry(0, 0, 468, 69);
    m_hotScroll->setWidget(m_hotContainer);
    hot->addWidget(m_hotScroll);
    right->addWidget(m_hotArea, 1);
    main->addWidget(m_rightPanel, 1, Qt::AlignTop);

    retranslate();
}

void CHomePageDlg::retranslate()
{
    setWindowTitle(QStringLiteral("Form"));
    m_logo->setText(QString());
    m_mainPage->setText(tr(" 主页"));
    m_open->setText(tr(" 打开"));
}

void CHomePageDlg::ApplySizes()
{
    QLayout* left = m_leftPanel->layout();
    left->setSpacing(homeEm(1));
    const int m = homeEm(1.5);
    left->setContentsMargins(m, m, m, m);
    m_pageButtons->setSpacing(homeEm(1.5));
    QMargins pm = m_pageButtons->contentsMargins();
    m_pageButtons->setContentsMargins(pm.left(), homeEm(1), pm.right(), pm.bottom());
    const int r = homeEm(1);
    m_rightPanel->layout()->setContentsMargins(r, r, r, r);
    QMargins lm = m_lineLayout->contentsMargins();
    m_lineLayout->setContentsMargins(lm.left(), homeEm(1), lm.right(), homeEm(1));
    QLayout* hot = m_hotArea->layout();
    QMargins hm = hot->contentsMargins();
    hot->setContentsMargins(hm.left(), homeEm(1), hm.right(), hm.bottom());
    hot->setSpacing(homeEm(0.8));
    m_videoArea->layout()->setSpacing(homeEm(0.8));
}

void CHomePageDlg::updateRecentFiles(const std::vector<std::string>*)
{
    ++m_pending;
}

void CHomePageDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pending <= 0)
        return;
    m_pending = 0;
    const UiParam param = UiParam::get();
    FillRecentFiles(param.historyDocuments);
}

void CHomePageDlg::FillRecentFiles(const std::vector<std::string>& paths)
{
    m_recent->Clear();
    for (const std::string& entry : paths) {
        const QString path = QString::fromStdString(entry);
        if (!ostrivane::fileExists(path) || m_recent->Contains(path))
            continue;
        QPixmap pixmap;
        QRectF extent;
        // The same drawing, with the same kept pictures, as the default home tab's thumbnails.
        const DocThumbnailResult result = renderDocThumbnail(path, &pixmap, 400, &extent);
        if (result == DocThumbnailResult::CannotOpen) {
            qDebug().noquote() << QStringLiteral("Failed to open file: ") + path;
            continue;
        }
        if (result == DocThumbnailResult::CannotDecode) {
            qDebug().noquote() << QStringLiteral("Failed to load page file: ") + path;
            continue;
        }
        m_recent->AddItem(path, pixmap, extent);
    }
}

void CHomePageDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutVideoItems();
}

void CHomePageDlg::onTimer()
{
    UpdateVideoHover();
    QScrollBar* bar = m_hotScroll->verticalScrollBar();
    const bool shown
        = m_sliderHeld || QRect(m_hotScroll->mapToGlobal(QPoint(0, 0)), m_hotScroll->size()).contains(QCursor::pos());
    if (shown != m_scrollBarShown) {
        m_scrollBarShown = shown;
        ostrivane::Style_SetClassFlag(bar, QStringLiteral("transparent"), !shown);
    }
}

CVideoItemWidget* CHomePageDlg::VideoItemAt(const QPoint& globalPos) const
{
    for (QObject* child : m_videoContainer->children()) {
        auto* card = qobject_cast<CVideoItemWidget*>(child);
        if (card && card->isVisible() && card->HitTest(globalPos) == 1)
            return card;
    }
    return nullptr;
}

void CHomePageDlg::UpdateVideoHover()
{
    QWidget* window = AppShell::widgetOrNull();
    CVideoItemWidget* card = window && window->isActiveWindow() ? VideoItemAt(QCursor::pos()) : nullptr;
    if (card == m_hoveredVideo)
        return;
    if (m_hoveredVideo)
        m_hoveredVideo->HidePlayButton();
    m_hoveredVideo = card;
    if (card)
        card->ShowPlayButton();
}

void CHomePageDlg::FillHotNewsList()
{
    qDebug() << "CHomePageDlg::FillHotNewsList()";
    auto* layout = qobject_cast<QVBoxLayout*>(m_hotContainer->layout());
    if (layout) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->close();
                w->deleteLater();
            }
            delete item;
        }
    } else {
        layout = new QVBoxLayout(m_hotContainer);
        layout->setSpacing(homeEm(1));
        layout->setContentsMargins(0, 0, 0, 0);
    }

    std::unique_ptr<QSettings> cache(openCache(1));
    QList<HotNewsCardData> records;
    QStringList labels;
    for (int n = 0; n < 6; ++n) {
        cache->beginGroup(QStringLiteral("HOTNEWS_%1").arg(n));
        const QString title = cache->value(QStringLiteral("title")).toString();
        if (!title.isEmpty()) {
            HotNewsCardData d;
            for (int i = 0; i < 3; ++i) {
                d.labels[i] = cache->value(QStringLiteral("labelName%1").arg(i)).toString();
                if (IndexOfLabel(labels, d.labels[i]) < 0)
                    labels << d.labels[i];
            }
            d.id = cache->value(QStringLiteral("id")).toString();
            d.picture = homecache::HomePagePicturePath(cache->value(QStringLiteral("titleMap")).toString(),
                                                       QStringLiteral("defaulthotnews.png"));
            d.title = title;
            d.content = cache->value(QStringLiteral("content")).toString();
            d.authorPicture = homecache::HomePagePicturePath(cache->value(QStringLiteral("createByPicture")).toString(),
                                                             QStringLiteral("user.png"));
            d.authorName = cache->value(QStringLiteral("createByName")).toString();
            d.time = cache->value(QStringLiteral("createTime")).toString();
            d.views = cache->value(QStringLiteral("pv")).toInt();
            d.likes = cache->value(QStringLiteral("likeCount")).toInt();
            d.comments = cache->value(QStringLiteral("commentCount")).toInt();
            records << d;
        }
        cache->endGroup();
    }
    for (int j = 0; j < records.size(); ++j) {
        HotNewsCardData& d = records[j];
        for (int i = 0; i < 3; ++i)
            d.labelIndexes[i] = IndexOfLabel(labels, d.labels[i]);
        if (j > 0)
            layout->addWidget(hline(m_hotContainer, "frame"));
        auto* card = new CHotNewsItem(d, m_hotContainer);
        layout->addWidget(card);
        connect(card, &CHotNewsItem::signal_click, this, &CHomePageDlg::onClickHotnewsItem);
    }
    m_moreHotNews->setVisible(!records.isEmpty());
}

void CHomePageDlg::FillVideoList()
{
    qDebug() << "CHomePageDlg::FillVideoList()";
    const bool hadChildren = !m_videoContainer->children().isEmpty();
    for (QObject* child : m_videoContainer->children()) {
        if (auto* card = qobject_cast<CVideoItemWidget*>(child)) {
            card->close();
            card->deleteLater();
        }
    }
    m_hoveredVideo = nullptr;

    std::unique_ptr<QSettings> cache(openCache(0));
    bool anyId = false;
    for (int n = 0; n < 6; ++n) {
        cache->beginGroup(QStringLiteral("VIDEO_%1").arg(n));
        VideoCardData d;
        d.id = cache->value(QStringLiteral("id")).toString();
        d.title = cache->value(QStringLiteral("title")).toString();
        d.thumbnail = homecache::HomePagePicturePath(cache->value(QStringLiteral("titlePic")).toString(),
                                                     QStringLiteral("loadfail.png"));
        cache->endGroup();
        auto* card = new CVideoItemWidget(d, m_videoContainer);
        connect(card, &CVideoItemWidget::signal_click, this, &CHomePageDlg::onClickVideoItem);
        anyId = anyId || !d.id.isEmpty();
    }
    m_moreVideo->setVisible(anyId);
    if (hadChildren)
        QTimer::singleShot(50, this, &CHomePageDlg::LayoutVideoItems);
}

void CHomePageDlg::LayoutVideoItems()
{
    const QObjectList children = m_videoContainer->children();
    if (children.isEmpty()) {
        m_videoContainer->setFixedHeight(0);
        return;
    }
    const int w = (m_videoContainer->width() - homeEm(5)) / 6;
    int t = homeEm(1);
    const QFontMetrics metrics(font());
    QList<CVideoItemWidget*> cards;
    for (QObject* child : children) {
        if (auto* card = qobject_cast<CVideoItemWidget*>(child)) {
            cards << card;
            auto* title = qobject_cast<QLabel*>(card->layout()->itemAt(1)->widget());
            if (title && metrics.horizontalAdvance(title->text()) > w)
                t = homeEm(2);
        }
    }
    int height = 0;
    for (CVideoItemWidget* card : cards) {
        const int i = children.indexOf(card);
        const int thumb = int(float(w) * 0.74489796f);
        card->layout()->itemAt(0)->widget()->setFixedHeight(thumb);
        card->layout()->itemAt(1)->widget()->setFixedHeight(t);
        card->setFixedSize(w, int(thumb + t + double(ostrivane::Style_OneEmSize()) * 0.5));
        card->move((w + homeEm(1)) * i, 0);
        card->show();
        height = card->height();
    }
    m_videoContainer->setFixedHeight(height);
}

bool CHomePageDlg::OpenUrl(const QString& url)
{
    if (url.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl(url));
}

void CHomePageDlg::StartHotNewsTask()
{
    startForumTask(1);
}

void CHomePageDlg::StartVideoTask()
{
    startForumTask(0);
}

void CHomePageDlg::startForumTask(int type)
{
    auto* task = new forumapi::ForumApiTask(type, 6, true);
    // Bound to the page: the handler runs on the GUI thread, and not at all once the page is gone.
    connect(task, &forumapi::ForumApiTask::signal_finished, this, [this, type](int number) {
        if (number > 0)
            type == 1 ? FillHotNewsList() : FillVideoList();
        if (m_refreshInterval > 0)
            QTimer::singleShot(m_refreshInterval * 1000, this,
                               type == 1 ? &CHomePageDlg::StartHotNewsTask : &CHomePageDlg::StartVideoTask);
    });
    task->start(QThread::InheritPriority);
}

void CHomePageDlg::onClickHotnewsItem(CHotNewsItem* p, int pos)
{
    if (p && (pos == 1 || pos == 2 || pos == 3 || pos == 8))
        OpenUrl(forumapi::GetHotnewsDetailUrl(p->id()));
}

void CHomePageDlg::onClickVideoItem(CVideoItemWidget* p, int pos)
{
    if (p && pos == 1)
        OpenUrl(forumapi::GetVideoUrl(p->id()));
}

void CHomePageDlg::onClickMoreHotviews()
{
    OpenUrl(forumapi::GetHotnewsMoreUrl());
}

void CHomePageDlg::onClickMoreVideo()
{
    OpenUrl(forumapi::GetVideoMoreUrl());
}

void CHomePageDlg::onNotifyLanguage()
{
    retranslate();
    m_videoTag->SetText(tr("视频"), true);
    m_hotTag->SetText(tr("热门"), true);
    m_moreVideo->SetText(tr("查看更多视频"), true);
    m_moreHotNews->SetText(tr("查看更多热门"), true);
}
