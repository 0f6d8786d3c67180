#pragma once

// Enumerations of the shape side, one byte each. Their numbers are stored in documents and passed
// by the program's dialogs as plain integers, so they are unscoped with a fixed underlying type.

#include <cstdint>

// Reference for aligning several shapes (the reference is the range of the whole list).
enum ShapeAlignType : uint8_t {
    kAlignTop = 0,
    kAlignBottom = 1,
    kAlignLeft = 2,
    kAlignRight = 3,
    kAlignHorizontal = 4, // equal centre y
    kAlignVertical = 5, // equal centre x
    kDistributeHorizontal = 6,
    kDistributeVertical = 7,
    kAlignCenter = 8,
};

// Boolean operation between two closed outlines.
enum ClipType : uint8_t {
    kClipIntersect = 1,
    kClipUnion = 2,
    kClipExcludeTop = 3, // A - B
    kClipExcludeIntersection = 4, // A xor B
};

// Corner joint of offsets.
enum OffsetJointType : uint8_t {
    kJointStraight = 0, // miter
    kJointRound = 1,
    kJointOblique = 2, // square
};

// Character spacing of texts.
enum CharSpaceType : uint8_t {
    kCharSpaceAuto = 0,
    kCharSpaceMargin = 1, // gap between glyph boxes
    kCharSpaceCenter = 2, // centre distance (pitch)
};

// Alignment of text lines.
enum CharAlignType : uint8_t {
    kCharAlignLeft = 1,
    kCharAlignTop = 2,
    kCharAlignCenter = 3,
    kCharAlignBottom = 4,
    kCharAlignRight = 5,
    kCharAlignTopLeft = 6,
    kCharAlignTopRight = 7,
    kCharAlignBottomLeft = 8,
    kCharAlignBottomRight = 9,
};

// Pitch of a spiral from its inner end outward: constant, growing from the minimum to the maximum
// distance, or shrinking from the maximum to the minimum distance.
enum SpiralDistType : uint8_t {
    kSpiralDistConstant = 0,
    kSpiralDistGrowing = 1,
    kSpiralDistShrinking = 2,
};

// Direction of a spiral path.
enum SpiralDirType : uint8_t {
    kSpiralInward = 0,
    kSpiralOutward = 1,
};

// How a bitmap is marked.
enum ImageMarkMode : uint8_t {
    kImageMarkBinary = 0, // dots on or off
    kImageMarkGrey = 1, // power from the power map
};
