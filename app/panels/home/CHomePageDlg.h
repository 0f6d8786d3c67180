#pragma once

// The news-and-videos home page of the editions whose oem.ini says HomePageClass = v1: a left
// panel with the open button, and on the right the recent documents as a row of thumbnails, then a
// video section and a hot-news section. The two forum sections are built hidden; they are filled
// from the home-page cache that the forum client writes.

#include "IUiHomePage.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;
class QTimer;
class CHotNewsItem;
class CImageLabel;
class CVideoItemWidget;
class RecentFileList;

namespace Ui {
class CHomePageDlg;
}

// The cards read the forum client's cache (forumapi::CacheIniPath and the picture folders).
namespace homecache {
// The cached picture `name` when it exists, otherwise the fallback picture `fallback`.
QString HomePagePicturePath(const QString& name, const QString& fallback);
} // namespace homecache

class CHomePageDlg : public QWidget, public IUiHomePage {
    Q_OBJECT
    Q_INTERFACES(IUiHomePage)

public:
    explicit CHomePageDlg(QWidget* parent = nullptr);
    ~CHomePageDlg() override;

    const QString& name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    bool isName(const QString& name) const override { return name.compare(m_name, Qt::CaseInsensitive) == 0; }
    // The list is read again from the UI parameters when the page is next shown.
    void updateRecentFiles(const std::vector<std::string>* paths) override;
    QWidget* widget() override { return this; }

    RecentFileList* recentList() const;
    QWidget* videoArea() const;
    QWidget* hotArea() const;
    QWidget* videoContainer() const;
    QWidget* hotContainer() const;
    CImageLabel* moreVideo() const;
    CImageLabel* moreHotNews() const;
    QPushButton* openButton() const;
    int refreshInterval() const { return m_refreshInterval; }
    int pendingRecentUpdates() const { return m_pending; }

    // Fill the two sections from the cache (when a forum pull reports changes).
    void FillHotNewsList();
    void FillVideoList();
    void LayoutVideoItems();
    static bool OpenUrl(const QString& url);
    // One forum pull of the list on its own thread; a pull that changed the cache refills the
    // section, and with a refresh interval the next pull follows that long after this one ended.
    // Nothing in the program starts the first pull.
    void StartHotNewsTask();
    void StartVideoTask();

public slots:
    void onNotifyLanguage();
    void onTimer();
    void onClickMoreVideo();
    void onClickMoreHotviews();
    void onClickVideoItem(CVideoItemWidget* p, int pos);
    void onClickHotnewsItem(CHotNewsItem* p, int pos);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplySizes();
    void FillRecentFiles(const std::vector<std::string>& paths);
    void UpdateVideoHover();
    CVideoItemWidget* VideoItemAt(const QPoint& globalPos) const;
    void startForumTask(int type);

    std::unique_ptr<Ui::CHomePageDlg> ui;
    QString m_name;
    QTimer* m_timer = nullptr;
    int m_refreshInterval = 10;
    int m_pending = 0;
    QPointer<CVideoItemWidget> m_hoveredVideo;
    bool m_scrollBarShown = false;
    bool m_sliderHeld = false;
};
