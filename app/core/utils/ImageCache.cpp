// Process-wide caches of scaled pixmaps and icons, and the widget image helpers built on them.

#include "ImageCache.h"
#include "Files.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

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

int contentSide(QWidget* widget)
{
    const QRect r = widget->contentsRect();
    return qMin(r.width(), r.height());
}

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

QIcon Icon_ForWidget(QWidget* widget, const QString& path)
{
    if (!widget)
        return QIcon();
    const int s = contentSide(widget);
    return Icon_Cached(path, s, s);
}

void Widget_SetImage(QWidget* widget, const QString& path)
{
    if (!widget)
        return;
    const int s = contentSide(widget);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setPixmap(Pixmap_Cached(path, s, s, Qt::KeepAspectRatio));
    } else if (qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget)) {
        auto* button = static_cast<QAbstractButton*>(widget);
        button->setIcon(Icon_ForWidget(widget, path));
        button->setIconSize(QSize(s, s));
    }
}

void Label_SetStretchedImage(QLabel* label, const QString& path)
{
    if (label)
        label->setPixmap(Pixmap_Cached(path, label->width(), label->height(), Qt::IgnoreAspectRatio));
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

void Widget_SetImagePair(QWidget* widget, const QString& pathA, const QString& pathB)
{
    if (!(qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget)))
        return;
    const int s = contentSide(widget);
    auto* button = static_cast<QAbstractButton*>(widget);
    button->setIcon(Icon_CachedPair(pathA, pathB, s, s));
    button->setIconSize(QSize(s, s));
}

} // namespace ostrivane
