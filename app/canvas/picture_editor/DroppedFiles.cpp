/*
 * Collects local file paths from dropped data, taking its URL list first and falling back to its
 * text when that list is empty.
 */
#include "DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

QStringList droppedLocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    QList<QUrl> urls = data->urls();
    if (urls.isEmpty() && data->hasText()) {
        // Text drags carry one entry a line.
        const QStringList lines = data->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& raw : lines) {
            // Trimming also removes the carriage return that a split at line feeds leaves behind.
            const QString line = raw.trimmed();
            if (line.isEmpty())
                continue;
            const QUrl url(line);
            if (url.scheme().isEmpty())
                files << line;
            else
                urls << url;
        }
    }
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}
