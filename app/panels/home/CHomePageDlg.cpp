/*
 * Builds the home page from its form and keeps three sections current: recent documents, forum
 * videos and hot news. Recent documents are only counted as pending by updateRecentFiles() and
 * rendered at the next show event. A forum pull runs in a ForumApiTask that writes an INI cache;
 * when it reports changed entries, FillHotNewsList() or FillVideoList() rebuilds the cards from
 * that cache, and a timer then arranges the next pull. The type number 1 for hot news and 0 for
 * videos selects the cache file, the request and the fill method alike. A 100 ms timer drives the
 * hover effects from the cursor position.
 */
#include "CHomePageDlg.h"

#include "ui_CHomePageDlg.h"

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
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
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
        // QFile::copy() does not create folders, so the target folder has to be made first. The
        // path is returned whether or not the copy succeeded.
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

// The caller owns the result. The codec has to match the one PullProc() sets when it writes the
// file, or Chinese titles and names would be read back garbled.
QSettings* openCache(int type)
{
    auto* settings = new QSettings(forumapi::CacheIniPath(type), QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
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

} // namespace

CHomePageDlg::CHomePageDlg(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CHomePageDlg>())
{
    ui->setupUi(this);
    // Qt::WA_PaintOnScreen is not set: on X11 such a widget gets no paint engine and stays blank.

    for (CImageLabel* tag : {ui->label_VideoTag, ui->label_HotnewsTag}) {
        tag->SetSpacing(homeEm(0.4));
        tag->SetImageSize(homeEm(3), homeEm(0.7), false);
        tag->SetMode(CImageLabel::ImageFirst | CImageLabel::NoHoverDim);
    }
    ui->label_VideoTag->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/tagline.png")), tr("视频"));
    ui->label_HotnewsTag->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/tagline.png")),
                                          tr("热门"));

    ui->pushButton_MoreVideo->SetMode(CImageLabel::TextFirst);
    ui->pushButton_MoreHotNews->SetMode(CImageLabel::TextFirst);
    ui->pushButton_MoreVideo->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/right.png")),
                                              tr("查看更多视频"));
    ui->pushButton_MoreHotNews->SetImageAndText(ostrivane::Theme_ImagePath(QStringLiteral("homepage/right.png")),
                                                tr("查看更多热门"));
    for (CImageLabel* more : {ui->pushButton_MoreVideo, ui->pushButton_MoreHotNews}) {
        more->SetImageSize(homeEm(0.8), false);
        more->SetSpacing(homeEm(0.2));
        more->setCursor(Qt::PointingHandCursor);
    }
    connect(ui->pushButton_MoreVideo, &CImageLabel::signal_click, this, &CHomePageDlg::onClickMoreVideo);
    connect(ui->pushButton_MoreHotNews, &CImageLabel::signal_click, this, &CHomePageDlg::onClickMoreHotviews);

    QScrollBar* bar = ui->scrollArea_HotNews->verticalScrollBar();
    ostrivane::Style_AddClass(bar, QStringLiteral("narrow"));
    // Tracked because a drag may carry the cursor outside the scroll area; onTimer() keeps the bar
    // visible for as long as the slider is held.
    connect(bar, &QScrollBar::sliderPressed, this, [this] { m_sliderHeld = true; });
    connect(bar, &QScrollBar::sliderReleased, this, [this] { m_sliderHeld = false; });

    ui->widget_RecentFileList->SetOwnerPage(this);
    ui->widget_HotArea->hide();
    ui->widget_VideoArea->hide();
    // Must come after setupUi(), because it reaches the layouts through the form's widgets.
    ApplySizes();

    connect(ui->pushButton_Open, &QPushButton::clicked, this, [] {
        WaitCursorGuard wait(0, true);
        if (AppShell* shell = AppShell::instance())
            shell->runMainAct(MainActionId::OpenFile);
    });
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &CHomePageDlg::onNotifyLanguage);

    // In seconds. Values of 1 and 2 are raised to 3; zero or a negative value stays as it is and
    // makes startForumTask() schedule no further pull.
    m_refreshInterval = ostrivane::OEMCfg_GetInt(QStringLiteral("UI"), QStringLiteral("ForumRefreshInterval"), 10);
    if (m_refreshInterval == 1 || m_refreshInterval == 2)
        m_refreshInterval = 3;

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CHomePageDlg::onTimer);
    m_timer->start(100);
}

CHomePageDlg::~CHomePageDlg() = default;

RecentFileList* CHomePageDlg::recentList() const
{
    return ui->widget_RecentFileList;
}

QWidget* CHomePageDlg::videoArea() const
{
    return ui->widget_VideoArea;
}

QWidget* CHomePageDlg::hotArea() const
{
    return ui->widget_HotArea;
}

QWidget* CHomePageDlg::videoContainer() const
{
    return ui->widget_VideoContainer;
}

QWidget* CHomePageDlg::hotContainer() const
{
    return ui->widget_HotContainer;
}

CImageLabel* CHomePageDlg::moreVideo() const
{
    return ui->pushButton_MoreVideo;
}

CImageLabel* CHomePageDlg::moreHotNews() const
{
    return ui->pushButton_MoreHotNews;
}

QPushButton* CHomePageDlg::openButton() const
{
    return ui->pushButton_Open;
}

// Replaces the form's margins and spacings with em-based ones. Where only some sides are given,
// the others are read back from the layout first, since setContentsMargins() sets all four at
// once.
void CHomePageDlg::ApplySizes()
{
    QLayout* left = ui->widget_LeftPanel->layout();
    left->setSpacing(homeEm(1));
    const int m = homeEm(1.5);
    left->setContentsMargins(m, m, m, m);
    ui->verticalLayout_PageButtons->setSpacing(homeEm(1.5));
    QMargins pm = ui->verticalLayout_PageButtons->contentsMargins();
    ui->verticalLayout_PageButtons->setContentsMargins(pm.left(), homeEm(1), pm.right(), pm.bottom());
    const int r = homeEm(1);
    ui->widget_RightPanel->layout()->setContentsMargins(r, r, r, r);
    QMargins lm = ui->horizontalLayout_Line->contentsMargins();
    ui->horizontalLayout_Line->setContentsMargins(lm.left(), homeEm(1), lm.right(), homeEm(1));
    QLayout* hot = ui->widget_HotArea->layout();
    QMargins hm = hot->contentsMargins();
    hot->setContentsMargins(hm.left(), homeEm(1), hm.right(), hm.bottom());
    hot->setSpacing(homeEm(0.8));
    ui->widget_VideoArea->layout()->setSpacing(homeEm(0.8));
}

// The list passed in is ignored: showEvent() reads the current one from the UI parameters. A call
// made while the page is visible also waits for the next show event.
void CHomePageDlg::updateRecentFiles(const std::vector<std::string>*)
{
    ++m_pending;
}

void CHomePageDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pending <= 0)
        return;
    // However many updates came in, one refill covers them: three calls while hidden leave
    // m_pending at 3, and the next show rebuilds once and sets it to 0.
    m_pending = 0;
    const UiParam param = UiParam::get();
    FillRecentFiles(param.historyDocuments);
}

// Rebuilds the whole row in the order of `paths`. A document that cannot be opened or drawn is
// logged and left out, and the loop goes on with the next one.
void CHomePageDlg::FillRecentFiles(const std::vector<std::string>& paths)
{
    ui->widget_RecentFileList->Clear();
    for (const std::string& entry : paths) {
        const QString path = QString::fromStdString(entry);
        // Tested before rendering, so a missing file or a repeated path costs no document opening;
        // of repeated paths the first keeps its place.
        if (!ostrivane::fileExists(path) || ui->widget_RecentFileList->Contains(path))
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
        ui->widget_RecentFileList->AddItem(path, pixmap, extent);
    }
}

// The card width is a share of the container's width, so each resize needs a new layout.
void CHomePageDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutVideoItems();
}

void CHomePageDlg::onTimer()
{
    UpdateVideoHover();
    QScrollBar* bar = ui->scrollArea_HotNews->verticalScrollBar();
    // The rectangle is built in global coordinates because QCursor::pos() is global. The style
    // class is changed only when the state flips, which spares a restyle on each of the ten ticks
    // a second.
    const bool shown = m_sliderHeld
                       || QRect(ui->scrollArea_HotNews->mapToGlobal(QPoint(0, 0)), ui->scrollArea_HotNews->size())
                              .contains(QCursor::pos());
    if (shown != m_scrollBarShown) {
        m_scrollBarShown = shown;
        ostrivane::Style_SetClassFlag(bar, QStringLiteral("transparent"), !shown);
    }
}

// A hit result of 1 is the same position that onClickVideoItem() accepts, so the play button shows
// just where a click opens the video.
CVideoItemWidget* CHomePageDlg::VideoItemAt(const QPoint& globalPos) const
{
    for (QObject* child : ui->widget_VideoContainer->children()) {
        auto* card = qobject_cast<CVideoItemWidget*>(child);
        if (card && card->isVisible() && card->HitTest(globalPos) == 1)
            return card;
    }
    return nullptr;
}

void CHomePageDlg::UpdateVideoHover()
{
    QWidget* window = AppShell::widgetOrNull();
    // With the application window inactive or absent no card counts as hovered, so a play button
    // that was showing is hidden at the next tick.
    CVideoItemWidget* card = window && window->isActiveWindow() ? VideoItemAt(QCursor::pos()) : nullptr;
    if (card == m_hoveredVideo)
        return;
    if (m_hoveredVideo)
        m_hoveredVideo->HidePlayButton();
    m_hoveredVideo = card;
    if (card)
        card->ShowPlayButton();
}

// Rebuilds the section from the cache groups HOTNEWS_0 to HOTNEWS_5, matching the page size of 6
// that startForumTask() requests. It works in two passes: the first reads the records and gathers
// their labels, the second numbers the labels and creates the cards.
void CHomePageDlg::FillHotNewsList()
{
    qDebug() << "CHomePageDlg::FillHotNewsList()";
    auto* layout = qobject_cast<QVBoxLayout*>(ui->widget_HotContainer->layout());
    if (layout) {
        // takeAt() hands over the layout item but not its widget, so both are disposed of
        // separately. close() hides the widget at once, while deleteLater() frees it when control
        // is back in the event loop. The layout itself is kept for the new cards.
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->close();
                w->deleteLater();
            }
            delete item;
        }
    } else {
        layout = new QVBoxLayout(ui->widget_HotContainer);
        layout->setSpacing(homeEm(1));
        layout->setContentsMargins(0, 0, 0, 0);
    }

    std::unique_ptr<QSettings> cache(openCache(1));
    QList<HotNewsCardData> records;
    QStringList labels;
    for (int n = 0; n < 6; ++n) {
        cache->beginGroup(QStringLiteral("HOTNEWS_%1").arg(n));
        const QString title = cache->value(QStringLiteral("title")).toString();
        // A group without a title is treated as unused and gives no card.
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
    // Equal label texts get equal indexes across the cards: if the first record has A, B and C,
    // they become 0, 1 and 2, and a B in a later record becomes 1 again.
    for (int j = 0; j < records.size(); ++j) {
        HotNewsCardData& d = records[j];
        for (int i = 0; i < 3; ++i)
            d.labelIndexes[i] = IndexOfLabel(labels, d.labels[i]);
        // Separators go between cards, so there is none above the first.
        if (j > 0)
            layout->addWidget(hline(ui->widget_HotContainer, "frame"));
        auto* card = new CHotNewsItem(d, ui->widget_HotContainer);
        layout->addWidget(card);
        connect(card, &CHotNewsItem::signal_click, this, &CHomePageDlg::onClickHotnewsItem);
    }
    ui->pushButton_MoreHotNews->setVisible(!records.isEmpty());
}

// Replaces the video cards with six new ones read from VIDEO_0 to VIDEO_5. Unlike the hot news, an
// empty group still gets a card, with the fallback picture, so the row keeps its six places.
void CHomePageDlg::FillVideoList()
{
    qDebug() << "CHomePageDlg::FillVideoList()";
    const bool hadChildren = !ui->widget_VideoContainer->children().isEmpty();
    for (QObject* child : ui->widget_VideoContainer->children()) {
        if (auto* card = qobject_cast<CVideoItemWidget*>(child)) {
            card->close();
            card->deleteLater();
        }
    }
    // The old cards still exist until their deferred deletion, so the QPointer has not cleared
    // itself yet; without this the next timer tick could call HidePlayButton() on a closed card.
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
        auto* card = new CVideoItemWidget(d, ui->widget_VideoContainer);
        connect(card, &CVideoItemWidget::signal_click, this, &CHomePageDlg::onClickVideoItem);
        anyId = anyId || !d.id.isEmpty();
    }
    ui->pushButton_MoreVideo->setVisible(anyId);
    // The old cards stay children of the container until deleteLater() takes effect, and
    // LayoutVideoItems() places cards by child index. The 50 ms let them go first, so they do not
    // push the new cards to the right.
    if (hadChildren)
        QTimer::singleShot(50, this, &CHomePageDlg::LayoutVideoItems);
}

// Places the cards in one row by hand, since the container's height has to follow from the card
// width. It runs on each resize and shortly after a refill.
void CHomePageDlg::LayoutVideoItems()
{
    const QObjectList children = ui->widget_VideoContainer->children();
    if (children.isEmpty()) {
        ui->widget_VideoContainer->setFixedHeight(0);
        return;
    }
    // Six cards and five gaps fill the width. With a container of 1000, homeEm(5) = 100 and
    // homeEm(1) = 20, a card is (1000 - 100) / 6 = 150 wide; card 2 starts at 170 * 2 = 340 and
    // card 5 ends at 850 + 150 = 1000.
    const int w = (ui->widget_VideoContainer->width() - homeEm(5)) / 6;
    int t = homeEm(1);
    const QFontMetrics metrics(font());
    QList<CVideoItemWidget*> cards;
    for (QObject* child : children) {
        if (auto* card = qobject_cast<CVideoItemWidget*>(child)) {
            cards << card;
            // Relies on the card's layout holding the picture as item 0 and the title as item 1.
            // One title wider than a card gives all cards the taller title height, so the row
            // stays even; that is why this loop finishes before any card is sized.
            auto* title = qobject_cast<QLabel*>(card->layout()->itemAt(1)->widget());
            if (title && metrics.horizontalAdvance(title->text()) > w)
                t = homeEm(2);
        }
    }
    int height = 0;
    for (CVideoItemWidget* card : cards) {
        const int i = children.indexOf(card);
        // The picture height is a fixed share of the width, cut to whole pixels: 150 * 0.74489796
        // = 111.7 gives 111.
        const int thumb = int(float(w) * 0.74489796f);
        card->layout()->itemAt(0)->widget()->setFixedHeight(thumb);
        card->layout()->itemAt(1)->widget()->setFixedHeight(t);
        card->setFixedSize(w, int(thumb + t + double(ostrivane::Style_OneEmSize()) * 0.5));
        card->move((w + homeEm(1)) * i, 0);
        card->show();
        height = card->height();
    }
    ui->widget_VideoContainer->setFixedHeight(height);
}

// Returns false for an empty address, which is what the address functions give for an item without
// an id.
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

// Starts one pull for six entries. The task has no parent and deletes itself when its thread has
// finished, so closing the page does not wait for a running download.
void CHomePageDlg::startForumTask(int type)
{
    auto* task = new forumapi::ForumApiTask(type, 6, true);
    // Bound to the page: the handler runs on the GUI thread, and not at all once the page is gone.
    connect(task, &forumapi::ForumApiTask::signal_finished, this, [this, type](int number) {
        if (number > 0)
            type == 1 ? FillHotNewsList() : FillVideoList();
        // Runs after a failed pull (-1) and an unchanged one (0) as well, so a network error does
        // not end the cycle. The delay counts from the end of the pull, so pulls in one cycle do
        // not overlap; an interval of 10 gives 10000 ms. The page is the timer's context, so
        // nothing fires after its destruction.
        if (m_refreshInterval > 0)
            QTimer::singleShot(m_refreshInterval * 1000, this,
                               type == 1 ? &CHomePageDlg::StartHotNewsTask : &CHomePageDlg::StartVideoTask);
    });
    task->start(QThread::InheritPriority);
}

// Positions other than those listed here are ignored, as is a null card.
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

// retranslateUi() covers the form's own texts. These four were set in the constructor and have to
// be set again, with the same source strings so that the translation lookup still finds them.
void CHomePageDlg::onNotifyLanguage()
{
    ui->retranslateUi(this);
    ui->label_VideoTag->SetText(tr("视频"), true);
    ui->label_HotnewsTag->SetText(tr("热门"), true);
    ui->pushButton_MoreVideo->SetText(tr("查看更多视频"), true);
    ui->pushButton_MoreHotNews->SetText(tr("查看更多热门"), true);
}
