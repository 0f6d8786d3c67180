/*
 * Pulls the forum's hot-news or video list on a worker thread and stores it, with its pictures, in
 * the cache that the home page reads. run() calls PullProc(), which requests the JSON list, turns
 * the records into entries, downloads the missing pictures to a staging folder, moves them into
 * the cache and saves the entries to an INI file. The number of changed entries goes out with
 * signal_finished. Stop() may be called from another thread: it sets m_stop, which PullProc()
 * checks between its steps, and reaches the downloader under m_threadMutex. Name claims shared by
 * all tasks keep two pulls off the same picture file.
 */
#include "ForumApiTask.h"

#include "HttpReadThread.h"

#include "core/utils/AppPaths.h"
#include "core/utils/Files.h"
#include "core/utils/HttpGet.h"
#include "core/utils/IniFiles.h"
#include "zurDI/ZurDirMgr.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>

Q_LOGGING_CATEGORY(lcForum, "quorix.homepage.forum")

namespace forumapi {

// ---- Forum addresses ------------------------------------------------------------------------

namespace {

// These hosts appear in the built-in formats only; a format supplied by the edition replaces the
// whole address, host included.
const char kApiHost[] = "http://forum-api.quorix.example";
const char kWebHost[] = "http://forum.quorix.example";

// The format of one address: the edition's text for `key`, else the built-in one; kept once read.
class AddressFormat {
public:
    AddressFormat(const char* key, QString builtIn)
        : m_key(QString::fromLatin1(key))
        , m_builtIn(std::move(builtIn))
    {
    }

    QString get()
    {
        // Locked because list addresses are read on the task threads while reset() may be called
        // on another. An empty m_format stands for "not read yet", so the text is handed out as a
        // copy and not as a reference that reset() could clear.
        QMutexLocker lock(&m_mutex);
        if (m_format.isEmpty())
            m_format = ostrivane::OEMCfg_GetString(QStringLiteral("UI"), m_key, m_builtIn);
        return m_format;
    }

    void reset()
    {
        QMutexLocker lock(&m_mutex);
        m_format.clear();
    }

private:
    QString m_key;
    QString m_builtIn;
    QString m_format;
    QMutex m_mutex;
};

// The order must match the rows of the table in format(), which is indexed with these values;
// AddressCount stays last because it gives the table its size.
enum Address { HotnewsList, VideoList, HotnewsDetail, Video, HotnewsMore, VideoMore, AddressCount };

AddressFormat& format(Address which)
{
    const QString api = QString::fromLatin1(kApiHost);
    const QString web = QString::fromLatin1(kWebHost);
    // Built once, on the first call, and safely so when two threads arrive together, as the
    // language guarantees for local statics. In the built-in texts "%d" takes the page size and
    // "%s" an item's id.
    static AddressFormat formats[AddressCount] = {
        {"Url_HotnewsList", api
                                + QStringLiteral("/bbs/forum/article?state=1&auditState=1&pageNumber=1&pageSize=%d"
                                                 "&categoryId=&isNew=false&isHot=true&isFollow=false")},
        {"Url_VideoList", api
                              + QStringLiteral("/bbs/forum/video?notConvert=&order=&pageNumber=0&pageSize=%d"
                                               "&sort=&title=&titlePic=&videoPath=")},
        {"Url_HotnewsDetail", web + QStringLiteral("/detail/%s")},
        {"Url_Video", web + QStringLiteral("/?videoId=%s")},
        {"Url_HotnewsMore", web + QStringLiteral("/forum")},
        {"Url_VideoMore", web + QStringLiteral("/video")},
    };
    return formats[which];
}

// printf-style filling of a format that an edition may supply: "%%" gives "%", the first "%d" or
// "%s" gives `value`, anything else stays as written. Unlike asprintf, a format with more or other
// conversions than expected cannot read past its argument.
QString fillFormat(const QString& format, const QString& value)
{
    QString out;
    out.reserve(format.size() + value.size());
    bool filled = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
        // Tested before the conversions, so "%%d" gives a literal "%d" and is not filled. A "%" at
        // the very end has a null `next` and is copied as it is.
        if (c == QLatin1Char('%') && next == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
        } else if (c == QLatin1Char('%') && !filled && (next == QLatin1Char('d') || next == QLatin1Char('s'))) {
            // The value goes straight to the output and is not scanned again, so a "%s" inside an
            // id stays text. With the value 6, "n=%d&m=%d" becomes "n=6&m=%d".
            out += value;
            filled = true;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString GetHotnewsListUrl(int pageSize)
{
    return fillFormat(format(HotnewsList).get(), QString::number(pageSize));
}

QString GetVideoListUrl(int pageSize)
{
    return fillFormat(format(VideoList).get(), QString::number(pageSize));
}

QString GetHotnewsDetailUrl(const QString& id)
{
    // An empty id gives an empty address, which the page's OpenUrl() declines, instead of a detail
    // link that points at no article.
    return id.isEmpty() ? QString() : fillFormat(format(HotnewsDetail).get(), id);
}

QString GetVideoUrl(const QString& id)
{
    return id.isEmpty() ? QString() : fillFormat(format(Video).get(), id);
}

QString GetHotnewsMoreUrl()
{
    return format(HotnewsMore).get();
}

QString GetVideoMoreUrl()
{
    return format(VideoMore).get();
}

void ResetAddressFormats()
{
    // The next get() of each address reads the edition's settings again.
    for (int which = 0; which < AddressCount; ++which)
        format(Address(which)).reset();
}

// ---- The home-page cache --------------------------------------------------------------------

QString HomepageCachePath(const QString& name)
{
    // An empty name gives the folder itself with a trailing slash; CachedPicturePath() and
    // PullProc() use it that way.
    return ostrivane::Path_CacheDir() + QStringLiteral("/homepage/") + name;
}

QString CacheIniPath(int type)
{
    if (type == 1)
        return HomepageCachePath(QStringLiteral("hotnewslist.ini"));
    if (type == 0)
        return HomepageCachePath(QStringLiteral("videolist.ini"));
    // HttpPullData() refuses the same unknown types, so PullProc() has already failed before it
    // would open a cache with this empty path.
    return QString();
}

QString PictureName(const QString& url)
{
    const QString name = ostrivane::fileNameOfPath(url);
    // These names would denote a folder and not a picture; callers take the empty result as a
    // refusal.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

namespace {

// `folder`/`name` when that path lies directly inside `folder`; "" otherwise.
QString pathInside(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return QString();
    // cleanPath() resolves ".." in the text alone, and the parent folders are then compared. With
    // the base /c/homepage, "../x" becomes /c/x, whose parent /c differs, and "a/b.png" has the
    // parent /c/homepage/a; both are refused. The added "/x" makes absolutePath() yield the base
    // itself.
    const QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (QFileInfo(path).absolutePath() != QFileInfo(base + QStringLiteral("/x")).absolutePath())
        return QString();
    return path;
}

} // namespace

QString CachedPicturePath(const QString& url)
{
    return pathInside(HomepageCachePath(QString()), PictureName(url));
}

// Pictures are downloaded here and moved into the cache once complete. The page only tests whether
// a cached file exists, so a half-written one in the cache would be shown as it is.
QString StagingPath()
{
    return QDir(ZurDirMgr::getDataPath().toQString()).filePath(QStringLiteral("download/homepage"));
}

// Uses the same PictureName() as CachedPicturePath(), so a staged file and its cached counterpart
// share one name.
QString StagedPicturePath(const QString& url)
{
    return pathInside(StagingPath(), PictureName(url));
}

QString DefaultResourcePath(const QString& name)
{
    return ostrivane::Path_CacheDir() + QStringLiteral("/default/") + name;
}

int IndexOfNoCase(const QStringList& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// ---- List entries ---------------------------------------------------------------------------

ForumApiTask::CTaskItem::CTaskItem()
    : tasks {nullptr, nullptr, nullptr, nullptr}
{
}

// The entry owns the tasks that HttpReadThread::Add() returned for it, so entries may be freed
// only while the download thread is not running.
ForumApiTask::CTaskItem::~CTaskItem()
{
    for (TASK* task : tasks)
        delete task;
}

namespace {

// Walks the keys of one cache group in their order; from the first key whose stored value differs
// from the entry's on, every key is written.
class GroupWriter {
public:
    // The group stays open for this object's lifetime. Each Save() therefore uses its own writer,
    // which closes the group before the next entry opens another.
    GroupWriter(QSettings& settings, const QString& group)
        : m_settings(settings)
    {
        m_settings.beginGroup(group);
    }
    ~GroupWriter() { m_settings.endGroup(); }

    // Once m_writing is set, no further comparison is made. If only the title of a news entry
    // changed, "id" to "createTime" are compared and left alone, while "title" and all keys after
    // it are written.
    void text(const char* key, const QString& value)
    {
        const QString k = QString::fromLatin1(key);
        if (!m_writing)
            m_writing = m_settings.value(k).toString() != value;
        if (m_writing)
            m_settings.setValue(k, value);
    }

    void number(const char* key, int value)
    {
        const QString k = QString::fromLatin1(key);
        // A missing key reads as 0, so a new count of 0 alone does not mark the entry as changed.
        if (!m_writing)
            m_writing = m_settings.value(k).toInt() != value;
        if (m_writing)
            m_settings.setValue(k, value);
    }

    bool wrote() const { return m_writing; }

private:
    QSettings& m_settings;
    bool m_writing = false;
};

} // namespace

// The keys must keep the spelling that CHomePageDlg::FillHotNewsList() reads. Pictures are stored
// as bare file names because the page looks them up in the cache folder. `index` is the place in
// the reply, so a new article at the top shifts the others and makes their groups count as changed
// too.
bool ForumApiTask::CHotnewsItem::Save(QSettings& settings, int index) const
{
    GroupWriter group(settings, QStringLiteral("HOTNEWS_%1").arg(index));
    group.text("id", id);
    group.text("createByName", createByName);
    group.text("createByPicture", PictureName(createByPicture));
    group.text("createTime", createTime);
    group.text("title", title);
    group.text("titleMap", PictureName(titleMap));
    group.text("content", content);
    group.text("labelName0", labels[0]);
    group.text("labelName1", labels[1]);
    group.text("labelName2", labels[2]);
    group.number("pv", pv);
    group.number("likeCount", likeCount);
    group.number("commentCount", commentCount);
    return group.wrote();
}

// The two times are not shown on the page, but a new "updateTime" still makes the entry count as
// changed and so leads to a refill.
bool ForumApiTask::CVideoItem::Save(QSettings& settings, int index) const
{
    GroupWriter group(settings, QStringLiteral("VIDEO_%1").arg(index));
    group.text("id", id);
    group.text("createTime", createTime);
    group.text("updateTime", updateTime);
    group.text("title", title);
    group.text("titlePic", PictureName(titlePic));
    return group.wrote();
}

// ---- List requests --------------------------------------------------------------------------

namespace {

// The "records" array of a list reply, or false when the reply is refused.
bool replyRecords(const QByteArray& body, QJsonArray* records)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCDebug(lcForum).noquote() << parseError.errorString();
        return false;
    }
    if (!document.isObject())
        return false;
    const QJsonObject root = document.object();
    // Only an explicit false refuses the reply; one without a "success" field goes on to the next
    // checks.
    if (root.value(QStringLiteral("success")) == QJsonValue(false))
        return false;
    const QJsonValue result = root.value(QStringLiteral("result"));
    if (!result.isObject())
        return false;
    // toInt() gives 0 for a missing or non-numeric "size" as well, so such a reply is refused like
    // an empty one. The pull then fails and the cache keeps its earlier entries.
    if (result.toObject().value(QStringLiteral("size")).toInt() == 0)
        return false;
    const QJsonValue list = result.toObject().value(QStringLiteral("records"));
    if (!list.isArray())
        return false;
    *records = list.toArray();
    return true;
}

// One list request and its "records". The video service's reply is first cut at its first zero
// byte, with malformed UTF-8 turned into replacement characters.
bool fetchRecords(const QString& url, const char* logPrefix, bool videos, QString* error, QJsonArray* records)
{
    // Addresses are redacted before they reach the log, here and in the other log lines of the
    // pull.
    qCDebug(lcForum).noquote() << QString::fromLatin1(logPrefix) + ostrivane::Http_RedactUrls(url);
    QByteArray body;
    if (!ostrivane::Http_GetBlocking(url, &body, error))
        return false;
    if (videos) {
        const int zero = body.indexOf('\0');
        if (zero >= 0)
            body.truncate(zero);
        // fromJson() rejects a text with invalid UTF-8 as a whole, so without this round trip a
        // single bad byte would cost the entire list.
        body = QString::fromUtf8(body).toUtf8();
    }
    return replyRecords(body, records);
}

QString textOf(const QJsonObject& record, const char* key)
{
    // A missing key and a value that is not a string both give an empty text; a numeric id would
    // therefore come out empty.
    return record.value(QString::fromLatin1(key)).toString();
}

int numberOf(const QJsonObject& record, const char* key)
{
    return record.value(QString::fromLatin1(key)).toInt();
}

} // namespace

// Appends one entry per record, in the order of the reply; that position later becomes the cache
// group's number. The entries belong to the task from then on and are freed by ReleaseEntries().
// On failure `entries` is left untouched.
bool ForumApiTask::HttpGetHotnewsList(QList<CTaskItem*>& entries, int pageSize, QString* error)
{
    QJsonArray records;
    if (!fetchRecords(GetHotnewsListUrl(pageSize), "HttpGetHotnewsList: ", false, error, &records))
        return false;
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        auto* item = new CHotnewsItem;
        item->id = textOf(record, "id");
        item->createByName = textOf(record, "createByName");
        item->createByPicture = textOf(record, "createByPicture");
        item->createTime = textOf(record, "createTime");
        item->title = textOf(record, "title");
        item->titleMap = textOf(record, "titleMap");
        item->content = textOf(record, "content");
        const QJsonArray labels = record.value(QStringLiteral("labelList")).toArray();
        // An entry has room for three labels. Further ones are dropped, and with fewer the
        // remaining places stay empty.
        for (int i = 0; i < labels.size() && i < 3; ++i)
            item->labels[i] = labels.at(i).toObject().value(QStringLiteral("labelName")).toString();
        item->pv = numberOf(record, "pv");
        item->likeCount = numberOf(record, "likeCount");
        item->commentCount = numberOf(record, "commentCount");
        entries.append(item);
    }
    return true;
}

bool ForumApiTask::HttpGetVideoList(QList<CTaskItem*>& entries, int pageSize, QString* error)
{
    QJsonArray records;
    if (!fetchRecords(GetVideoListUrl(pageSize), "HttpGetVideoList: ", true, error, &records))
        return false;
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        auto* item = new CVideoItem;
        item->id = textOf(record, "id");
        item->createTime = textOf(record, "createTime");
        item->updateTime = textOf(record, "updateTime");
        item->title = textOf(record, "title");
        item->titlePic = textOf(record, "titlePic");
        entries.append(item);
    }
    return true;
}

// ---- The task -------------------------------------------------------------------------------

namespace {

// Picture names being fetched by a running pull. The news and the video task may run at once and
// share the staging and cache folders: a name claimed by one is left to it by the other, so no
// file is written by two downloads at once.
QMutex s_claimMutex;
QSet<QString> s_claimedNames;

// Holds the claims of one pull. m_names lists just its own names, so the destructor gives those
// back on whichever path PullProc() returns and leaves the other pull's claims in place.
class NameClaims {
public:
    ~NameClaims()
    {
        QMutexLocker lock(&s_claimMutex);
        for (const QString& name : m_names)
            s_claimedNames.remove(name);
    }

    // True when `name` is now this pull's; false when this pull or another one has it already.
    bool claim(const QString& name)
    {
        QMutexLocker lock(&s_claimMutex);
        if (s_claimedNames.contains(name))
            return false;
        s_claimedNames.insert(name);
        m_names.insert(name);
        return true;
    }

    // For a picture that will not be downloaded after all, so that another pull can take the name
    // without waiting for this one to end.
    void release(const QString& name)
    {
        QMutexLocker lock(&s_claimMutex);
        s_claimedNames.remove(name);
        m_names.remove(name);
    }

private:
    QSet<QString> m_names;
};

} // namespace

ForumApiTask::ForumApiTask(int type, int pageSize, bool autoDelete)
    : m_type(type)
    , m_pageSize(pageSize)
    , m_autoDelete(autoDelete)
{
    // Deleted once the thread has really ended; a delete posted from inside run() could reach
    // the object while its thread is still winding down.
    if (m_autoDelete)
        connect(this, &QThread::finished, this, &QObject::deleteLater);
}

// run() works on m_entries, so the thread has to end before they are freed. No stop is requested
// here: destroying a task in mid-pull blocks until the pull is over, unless Stop() was called
// before.
ForumApiTask::~ForumApiTask()
{
    wait();
    ReleaseEntries();
}

void ForumApiTask::run()
{
    // Emitted for each outcome, failures included (after signal_error), which lets the page
    // schedule its next pull in any case.
    emit signal_finished(PullProc());
}

void ForumApiTask::Stop()
{
    // The flag is set before the pointer is looked at. If the downloader does not exist yet,
    // PullProc() meets the flag at its next check; if it does, the call below reaches it. The
    // mutex keeps it from being deleted during that call.
    m_stop = true;
    QMutexLocker lock(&m_threadMutex);
    if (m_downloadThread)
        m_downloadThread->Stop();
}

void ForumApiTask::ReleaseDownloadThread()
{
    // Called only once the download thread has ended or when it never started.
    QMutexLocker lock(&m_threadMutex);
    m_downloadThread.reset();
}

void ForumApiTask::ReleaseEntries()
{
    qDeleteAll(m_entries);
    m_entries.clear();
}

// Ends a failed pull: frees what it held, then reports -1 in place of an entry number, since the
// error concerns the whole pull. `error` must not refer to a text inside an entry, because the
// entries are gone before it is emitted.
int ForumApiTask::Fail(const QString& error)
{
    ReleaseDownloadThread();
    ReleaseEntries();
    emit signal_error(this, -1, error);
    return -1;
}

bool ForumApiTask::HttpPullData(QString* error)
{
    if (m_type == 0)
        return HttpGetVideoList(m_entries, m_pageSize, error);
    if (m_type == 1)
        return HttpGetHotnewsList(m_entries, m_pageSize, error);
    return false;
}

bool ForumApiTask::OnHttpResult(int phase, TASK* task, QObject* owner)
{
    qCDebug(lcForum).noquote() << QStringLiteral("OnHttpResult: (%1): %2, %3 => %4")
                                      .arg(phase)
                                      .arg(task->error)
                                      .arg(ostrivane::Http_RedactUrls(task->url), task->file);
    // Any error other than a timeout returns true below, so a picture the server does not have
    // costs that one picture and the pull goes on.
    if (task->error != 0) {
        if (auto* forum = qobject_cast<ForumApiTask*>(owner))
            emit forum->signal_error(forum, task->item, task->errorString);
    }
    // A silent server ends the whole pull rather than holding it for every further picture.
    return task->error != int(QNetworkReply::TimeoutError);
}

// Returns -1 on failure, 0 when nothing changed or the pull was stopped, and otherwise the number
// of entries that differ from the cache. Both folders are ensured before the first request, so an
// unusable disk costs no network traffic.
int ForumApiTask::PullProc()
{
    qCDebug(lcForum) << "ForumApiTask: PullProc()";
    ReleaseEntries();
    QString error;

    const QString cacheDir = HomepageCachePath(QString());
    if (!ostrivane::Dir_Ensure(cacheDir)) {
        error = tr("Failed to create resource directory '%1'!").arg(cacheDir);
        qCDebug(lcForum).noquote() << "EnsurePathExist Failed: " + error;
        return Fail(error);
    }
    const QString stagingDir = StagingPath();
    if (!ostrivane::Dir_Ensure(stagingDir)) {
        error = tr("Failed to create temporary directory '%1'!").arg(stagingDir);
        qCDebug(lcForum).noquote() << "EnsurePathExist Failed: " + error;
        return Fail(error);
    }
    if (!HttpPullData(&error)) {
        qCDebug(lcForum).noquote() << "HttpPullData Failed: " + error;
        return Fail(error);
    }

    HttpReadThread* downloads = new HttpReadThread(&ForumApiTask::OnHttpResult, this);
    {
        // m_downloadThread owns the object and is shared with Stop(), hence the lock. The plain
        // pointer serves this method, which is the one that later releases it.
        QMutexLocker lock(&m_threadMutex);
        m_downloadThread.reset(downloads);
    }
    // Ends a stopped pull with 0, so the page does not refill its section. It may run only before
    // the downloader starts or after wait() has returned.
    const auto stopped = [this] {
        ReleaseDownloadThread();
        ReleaseEntries();
        return 0;
    };

    // Queue the pictures the cache lacks, each URL (and each file name) once.
    NameClaims claims;
    QStringList queued;
    int count = 0;
    for (int n = 0; n < m_entries.size(); ++n) {
        if (m_stop)
            return stopped();
        CTaskItem* entry = m_entries.at(n);
        // The bound of 4 is the size of the entry's `tasks` array.
        for (int i = 0; i < entry->PictureCount() && i < 4; ++i) {
            const QString url = entry->PictureUrl(i);
            if (url.isEmpty())
                continue;
            const QString cached = CachedPicturePath(url);
            const QString staged = StagedPicturePath(url);
            if (cached.isEmpty() || staged.isEmpty()) {
                qCDebug(lcForum).noquote() << "picture name refused: " + ostrivane::Http_RedactUrls(url);
                continue;
            }
            // A picture counts as present by its file name alone; one already in the cache is not
            // fetched again.
            if (ostrivane::fileExists(cached) || IndexOfNoCase(queued, url) >= 0)
                continue;
            // Refused when another URL of this pull has the same file name or the other task is
            // fetching it. The entry then has no task for this picture, but its name is still
            // saved, and the page shows the fallback until the file is there.
            if (!claims.claim(PictureName(url)))
                continue;
            QString removeError;
            // Clears what an earlier, interrupted pull may have left under this name.
            if (!ostrivane::File_Remove(staged, &removeError)) {
                qCDebug(lcForum).noquote() << "RemoveFile Failed: " + staged + ", error: " + removeError;
                emit signal_error(this, n, removeError);
                claims.release(PictureName(url));
                continue;
            }
            queued.append(url);
            // Stored at the picture's own index, so the pass below can pair tasks[i] with
            // PictureUrl(i) again.
            entry->tasks[i] = downloads->Add(url, staged, n);
            ++count;
        }
    }
    if (m_stop)
        return stopped();

    if (count > 0) {
        downloads->start();
        // Blocks this worker thread and not the GUI. After it returns, the tasks can be read
        // without a lock because nothing writes to them any more.
        downloads->wait();
        if (m_stop)
            return stopped();
        for (CTaskItem* entry : qAsConst(m_entries)) {
            for (TASK* task : entry->tasks) {
                // One timeout gives up the whole pull before anything is moved or saved, so the
                // cache stays as it was and a later pull starts the downloads afresh.
                if (task && task->error == int(QNetworkReply::TimeoutError)) {
                    // Copied because Fail() takes a reference and frees the entries, and the tasks
                    // with them, before it emits the text.
                    const QString timedOut = task->errorString;
                    return Fail(timedOut);
                }
            }
        }
    }

    QSettings settings(CacheIniPath(m_type), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    int changed = 0;
    // A stop during this pass takes effect after the current entry; entries saved until then stay
    // in the cache and are counted.
    for (int n = 0; n < m_entries.size() && !m_stop; ++n) {
        CTaskItem* entry = m_entries.at(n);
        for (int i = 0; i < entry->PictureCount() && i < 4; ++i) {
            const TASK* task = entry->tasks[i];
            const QString url = entry->PictureUrl(i);
            // A picture that was already cached, or left to another pull, has no task and needs no
            // move.
            if (url.isEmpty() || !task || task->error != 0)
                continue;
            QString moveError;
            // Moved before the entry is saved, so a new name in the INI file normally has its
            // picture in place. A failed move is reported, but the entry is saved all the same and
            // the page falls back to its default picture.
            if (!ostrivane::File_MoveReplacing(StagedPicturePath(url), CachedPicturePath(url), &moveError)) {
                qCDebug(lcForum).noquote() << "MoveFile Failed: " + moveError;
                emit signal_error(this, n, moveError);
            }
        }
        if (entry->Save(settings, n))
            ++changed;
    }

    ReleaseEntries();
    // Written out before the method returns, because run() then emits the count that makes the
    // page open the same file.
    settings.sync();
    ReleaseDownloadThread();
    return changed;
}

} // namespace forumapi
