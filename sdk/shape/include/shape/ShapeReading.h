#pragma once

#include "shape/ImageEntity.h"

// What one reading of shape records (a document's) hands down the calls that read a record: the
// budget its pictures are weighed against together, and the record's picture text, decoded as
// the parser reached it. Given with each record, never kept beside it: a record read apart from
// the reading, on its thread or another, meets none of it. One reading's records are read one at
// a time.
class ShapeReading {
public:
    // A record read alone: each picture within the bounds of one, its text where it stands.
    ShapeReading() = default;
    explicit ShapeReading(ImageEntity::PictureBudget* pictures, ImageEntity::PictureText* pictureText = nullptr)
        : m_pictures(pictures)
        , m_pictureText(pictureText)
    {
    }

    ImageEntity::PictureBudget* pictures() const { return m_pictures; }
    // The text of the record's own "Image", which must be the empty string the parser left there.
    ImageEntity::PictureText* pictureText() const { return m_pictureText; }
    // The reading of a record inside this one (a group's member): the same pictures, its own text.
    ShapeReading member() const { return ShapeReading(m_pictures); }

private:
    ImageEntity::PictureBudget* m_pictures = nullptr;
    ImageEntity::PictureText* m_pictureText = nullptr;
};
