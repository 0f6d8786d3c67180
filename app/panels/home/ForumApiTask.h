#pragma once

// The forum client of the home page: one pull of the hot-news or video list from the forum API
// service, the pictures the list names fetched into the home-page cache, and every entry written
// into an ini cache that the home page fills its cards from. Also the forum addresses.

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

class QSettings;
class HttpReadThread;
struct TASK;

namespace forumapi {

// ---- Forum addresses ------------------------------------------------------------------------
// Each format is read once from the edition's oem.ini (group "UI") with a built-in default and
// then kept; an empty format is read again on the next call. Keys: "Url_HotnewsList",
// "Url_VideoList", "Url_HotnewsDetail", "Url_Video", "Url_HotnewsMore", "Url_VideoMore".
QString GetHotnewsListUrl(int pageSize);
QString GetVideoListUrl(int pageSize);
QString GetHotnewsDetailUrl(const QString& id); // "" for an empty id
QString GetVideoUrl(const QString& id); // "" for an empty id
QString GetHotnewsMoreUrl();
QString GetVideoMoreUrl();
// Forgets the kept formats, so that a changed oem.ini is read again.
void ResetAddressFormats();

// ---- The home-page cache --------------------------------------------------------------------
// <cache>/homepage/ followed by `name`; with an empty name the cache folder itself.
QString HomepageCachePath(const QString& name);
// hotnewslist.ini (type 1) or videolist.ini (type 0) in the cache folder; "" for other types.
QString CacheIniPath(int type);
// The name a picture URL is cached under: the text after its last '/' or '\'. "", "." and ".."
// name no file and give "".
QString PictureName(const QString& url);
// Where a picture URL is cached and where it is staged while it downloads; "" when PictureName
// refuses the URL.
QString CachedPicturePath(const QString& url);
QString StagedPicturePath(const QString& url);
QString StagingPath(); // <data>/download/homepage
QString DefaultResourcePath(const QString& name); // <cache>/default/<name>
// Index of `text` in `list` compared without regard to case; -1 when absent.
int IndexOfNoCase(const QStringList& list, const QString& text);

class ForumApiTask : public QThread {
    Q_OBJECT
public:
    // One list entry.
    class CTaskItem {
    public:
        CTaskItem();
        virtual ~CTaskItem();
        virtual int PictureCount() const = 0;
        virtual QString PictureUrl(int index) const = 0;
        // Writes the group of entry `index`, only from the first key that differs on; true when
        // anything was written.
        virtual bool Save(QSettings& settings, int index) const = 0;

        TASK* tasks[4]; // slot i: the download of picture i, null when it was not queued (owned)
    };

    class CHotnewsItem : public CTaskItem {
    public:
        int PictureCount() const override { return 2; }
        QString PictureUrl(int index) const override { return index == 0 ? createByPicture : titleMap; }
        bool Save(QSettings& settings, int index) const override;

        QString id;
        QString createByName;
        QString createByPicture;
        QString createTime;
        QString title;
        QString titleMap;
        QString content;
        QString labels[3];
        int pv = 0;
        int likeCount = 0;
        int commentCount = 0;
    };

    class CVideoItem : public CTaskItem {
    public:
        int PictureCount() const override { return 1; }
        QString PictureUrl(int) const override { return titlePic; }
        bool Save(QSettings& settings, int index) const override;

        QString id;
        QString createTime;
        QString updateTime;
        QString title;
        QString titlePic;
    };

    // type 1: hot news, 0: videos. With `autoDelete` the task deletes itself once its thread ended.
    ForumApiTask(int type, int pageSize, bool autoDelete);
    ~ForumApiTask() override;

    void Stop();
    // The whole pull: the count of cache groups that changed, 0 when none did or the pull was
    // stopped, -1 when it failed.
    int PullProc();

    bool HttpPullData(QString* error);
    static bool HttpGetHotnewsList(QList<CTaskItem*>& entries, int pageSize, QString* error);
    static bool HttpGetVideoList(QList<CTaskItem*>& entries, int pageSize, QString* error);
    static bool OnHttpResult(int phase, TASK* task, QObject* owner);

signals:
    void signal_error(forumapi::ForumApiTask* task, int nItem, QString error);
    void signal_finished(int number);

protected:
    void run() override;

private:
    int Fail(const QString& error);
    void ReleaseDownloadThread();
    void ReleaseEntries();

    int m_type = 0;
    int m_pageSize = 0;
    bool m_autoDelete = false;
    std::atomic<bool> m_stop {false};
    QMutex m_threadMutex; // guards m_downloadThread against Stop from another thread
    std::unique_ptr<HttpReadThread> m_downloadThread;
    QList<CTaskItem*> m_entries;
};

} // namespace forumapi
