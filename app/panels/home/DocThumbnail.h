#pragma once

// A document file drawn as a square picture (500 x 500 unless asked otherwise) with every shape
// in black: the thumbnails of the home tab's recent documents and of the component panel.

#include <QPixmap>
#include <QRectF>
#include <QString>

enum class DocThumbnailResult {
    Ok,
    CannotOpen, // the document manager could not read the file
    CannotDecode, // the document gave no picture
};

// Renders the document at `path` into `pixmap`. The document is opened only for the picture and
// closed again in the document manager afterwards. Pictures are kept in memory by path, file
// size and modification time, so an unchanged file is not opened a second time.
// `side` is the picture's width and height; `extent`, when given, receives the drawing's
// bounding rectangle in millimetres (empty for a document without shapes).
DocThumbnailResult renderDocThumbnail(const QString& path, QPixmap* pixmap, int side = 500, QRectF* extent = nullptr);

// Forgets the kept pictures (tests and benchmarks measure the uncached path with it).
void clearDocThumbnailCache();
