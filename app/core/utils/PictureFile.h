#pragma once

// Picture files read outside the import (which weighs its own): only a regular file, and only kinds
// whose header states the size they decode, so that a picture can be weighed before it is decoded.

class QFile;
class QImageReader;
class QSize;

// Opens `file` (its name set) and sets `reader` on it for its kind alone, nothing decoded: true for
// a regular file holding a PNG, JPEG, BMP or GIF picture. False for anything else: a FIFO or a
// device would hold the reader waiting, an SVG drawing renders what it names to tell its size, an
// icon hides its entry's. `size`: the size the reader decodes, from the header
// (ImageEntity::statedPictureSize: a GIF's screen where its frames are smaller), invalid where it
// states none; `fits`: that picture is within a picture's bounds and decoding it within what a
// document's pictures may cost, as the import weighs it.
bool openStatedPicture(QFile& file, QImageReader& reader, QSize& size, bool& fits);
