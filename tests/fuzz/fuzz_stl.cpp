// The model reader of the 3-D relief: any bytes are read or refused, and a model read can be sliced.
#include "FuzzSupport.h"

#include "mark3d/Slicers.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<mark3d::Triangle> model;
    if (mark3d::readStl(QByteArray(reinterpret_cast<const char*>(data), int(size)), model) != kErrSuccess)
        return 0;
    // A fixed count and the count the model's height holds: both paths of the slicer.
    for (const mark3d::SliceParam& param : {mark3d::SliceParam {3, 0.5, false}, mark3d::SliceParam {0, 1.0, true}}) {
        std::vector<Section3DLayer> layers;
        if (mark3d::sliceModel(model, param, layers) == kErrSuccess)
            for (const Section3DLayer& layer : layers)
                mark3d::layerArea(layer);
    }
    return 0;
}
