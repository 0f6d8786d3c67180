#pragma once

#include "mark3d/Section3DEntity.h"
#include "utils/SdkError.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace mark3d {

// How a model becomes layers: `layerCount` layers `layerDepth` millimetres apart, the first at
// the surface (height 0), each next one deeper. With `bottomUp` the same layers come deepest
// first (carving inside glass starts far from the lens, so the beam never crosses a marked layer).
struct SliceParam {
    int layerCount = 10;
    double layerDepth = 0.1; // mm
    bool bottomUp = false;
};

// Bounds of the inputs: larger pictures are scaled down to this many pixels a side before
// slicing; models with more triangles or larger files are refused.
constexpr int kMaxHeightMapSide = 2048;
constexpr size_t kMaxStlTriangles = 5000000;
constexpr size_t kMaxStlBytes = size_t(512) << 20;
constexpr int kMaxLayers = 10000;

// Told before each layer (and once at the end) how many layers are done of how many, and again
// every 64 rows within a height map's layer, so a large one stops soon; false stops the slicing
// with kErrUserCancel, `out` untouched. Called on the slicing thread.
using SliceProgress = std::function<bool(int done, int total)>;

// A grey height map: white is the surface, black the deepest. Layer i (from the surface) holds
// the pixels darker than 255 · (n − i) / n (grey · n < 255 · (n − i)), so a darker pixel is cut in
// more layers. The picture is `pixelSize` millimetres a pixel, centred on (0, 0), y up. Outlines
// are the pixel borders (corners only), traced into disjoint rings: outer borders counter-clockwise,
// holes clockwise; a layer's area is exactly its pixels' count times a pixel's area. Pixels that
// touch only at a corner are apart. kErrIllegalParam for a null picture, a
// layer count outside 1..kMaxLayers or a size or depth that is not positive.
SdkError sliceHeightMap(const QImage& image, double pixelSize, const SliceParam& param,
                        std::vector<Section3DLayer>& out, const SliceProgress& progress = SliceProgress());

// A triangle of a model, millimetres.
struct Triangle {
    float v[3][3];
};

// Binary or text STL (told apart by the binary size rule, then by the "solid"/"facet" words).
// kErrParser for malformed or cut-short text, kErrIllegalLength for a binary count that does not
// match the size, kErrOutOfRange past the bounds or for a coordinate that is not finite,
// kErrNoValidShape for a model without a triangle.
SdkError readStl(const QByteArray& data, std::vector<Triangle>& out);
// The same from a file: kErrFileNotExist, kErrRead as well.
SdkError readStlFile(const std::string& path, std::vector<Triangle>& out);

// Plane sections of a model, top down: layer i is the section half a layer below the model's top
// minus i layers, centred on the model's (x, y) centre. A layer count of 0 takes as many layers
// as the model's height holds. kErrIllegalParam as sliceHeightMap; kErrNoValidShape when no
// section holds an outline.
SdkError sliceModel(const std::vector<Triangle>& model, const SliceParam& param, std::vector<Section3DLayer>& out,
                    const SliceProgress& progress = SliceProgress());

// The area a layer's outlines enclose (non-zero rule), mm².
double layerArea(const Section3DLayer& layer);

} // namespace mark3d
