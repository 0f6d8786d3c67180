#pragma once

// What a drop onto an image view names: local files by their own paths (QUrl::toLocalFile, so
// "file:///home/u/a.png" is "/home/u/a.png" and percent escapes are decoded). Links of any other
// kind are not files of this machine and are left out; a plain text that is no link stands as the
// path it is.

#include <QStringList>

class QMimeData;

QStringList droppedLocalFiles(const QMimeData* data);
