// Process-wide caches of scaled pixmaps and icons, and the widget image helpers built on them.

#include "ImageCache.h"
#include "Files.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <unordered_map>

namespace ostrivane {

namespace {

struct QStringHasher {
    size_t operator()(const QString& s) const { return qHash(s); }
};

// The entries are handed out by reference and live until the process ends, so the maps are
// never destroyed: no pixmap is released after the application object is gone.
using PixmapMap = std::unordered_map<QString, QPixmap*, QStringHasher>;
using IconMap = std::unordered_map<QString, QIcon*, QStringHasher>;
PixmapMap* const s_pixmapCache = new PixmapMap;
IconMap* const s_iconCache = new IconMap;

QString cacheKey(const QString& path, int w, int h)
{
    if (w > 0 && h > 0)
        return path + QString::asprintf("_%dx%d", w, h);
    return path;
}

// Hands every request to the cached icon of its file, which it looks up on the first request.
class CachedWhenUsedEngine final : public QIconEngine {
public:
    CachedWhenUsedEngine(const QString& path, int w, int h)
        : m_path(path)
        , m_w(w)
        , m_h(h)
    {
    }

    // As the cached icon's own engine draws: the rect is already fitted to the picture, so it is
    // filled without being fitted again (which could round a pixel off).
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, icon().pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new CachedWhenUsedEngine(m_path, m_w, m_h); }
    QString key() const override { return QStringLiteral("CachedWhenUsed"); }
    void virtual_hook(int id, void* data) override
    {
        if (id == IsNullHook) {
            *static_cast<bool*>(data) = icon().isNull();
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }

private:
    const QIcon& icon() const
    {
        if (!m_icon)
            m_icon = &Icon_CacheEntry(m_path, m_w, m_h);
        return *m_icon;
    }

    QString m_path;
    int m_w;
    int m_h;
    mutable const QIcon* m_icon = nullptr;
};

} // namespace

const QPixmap& Pixmap_Cached(const QString& path, int w, int h, Qt::AspectRatioMode mode)
{
    const QString key = cacheKey(path, w, h);
    const auto it = s_pixmapCache->find(key);
    if (it != s_pixmapCache->end())
        return *it->second;
    auto* pixmap = new QPixmap(path);
    if (w > 0 && h > 0 && !pixmap->isNull())
        *pixmap = pixmap->scaled(w, h, mode, Qt::SmoothTransformation);
    s_pixmapCache->emplace(key, pixmap);
    return *pixmap;
}

const QIcon& Icon_CacheEntry(const QString& path, int w, int h)
{
    const QString key = cacheKey(path, w, h);
    const auto it = s_iconCache->find(key);
    if (it != s_iconCache->end())
        return *it->second;
    auto* icon = new QIcon(Pixmap_Cached(path, w, h, Qt::KeepAspectRatio));
    s_iconCache->emplace(key, icon);
    return *icon;
}

QIcon Icon_Cached(const QString& path, int w, int h)
{
    return Icon_CacheEntry(path, w, h);
}

QIcon Icon_FromCache(const QString& path, int w, int h)
{
    return Icon_Cached(path, w, h);
}

QIcon Icon_CachedWhenUsed(const QString& path, int w, int h)
{
    const auto it = s_iconCache->find(cacheKey(path, w, h));
    if (it != s_iconCache->end() || path.isEmpty())
        return Icon_CacheEntry(path, w, h);
    return QIcon(new CachedWhenUsedEngine(path, w, h));
}

QIcon Icon_CachedPair(const QString& pathA, const QString& pathB, int w, int h)
{
    const QString key = cacheKey(pathA + QLatin1Char('_') + fileNameOfPath(pathB), w, h);
    const auto it = s_iconCache->find(key);
    if (it != s_iconCache->end())
        return *it->second;
    auto* icon = new QIcon;
    icon->addPixmap(Pixmap_Cached(pathA, w, h, Qt::KeepAspectRatio), QIcon::Selected, QIcon::Off);
    icon->addPixmap(Pixmap_Cached(pathB, w, h, Qt::KeepAspectRatio), QIcon::Selected, QIcon::On);
    s_iconCache->emplace(key, icon);
    return *icon;
}

} // namespace ostrivane
