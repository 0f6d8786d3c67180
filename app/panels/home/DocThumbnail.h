#pragma once

// A document file drawn as a 500 x 500 picture with every shape in black: the thumbnails of the
// home tab's recent documents and of the component panel.

#include <QPixmap>
#include <QString>

enum class DocThumbnailResult {
    Ok,
    CannotOpen, // the document manager could not read the file
    CannotDecode, // the document gave no picture
};

// Renders the document at `path` into `pixmap`. The document is opened only for the picture and
// closed again in the document manager afterwards. Pictures are kept in memory by path, file
// size and modification time, so an unchanged file is not opened a second time.
DocThumbnailResult renderDocThumbnail(const QString& path, QPixmap* pixmap);

// Forgets the kept pictures (tests and benchmarks measure the uncached path with it).
void clearDocThumbnailCache();
