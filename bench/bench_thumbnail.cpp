// What a document's thumbnail costs when it holds a large picture: DocEntity::toImage of a document
// of one grey picture (side x side pixels, 120 mm), drawn at the home page's side (500 pixels) and
// at the PDF panel's (256), each round on a document made afresh, as a recent document is opened
// for its thumbnail (no processed picture kept from before), then once more on the same document.
//
//   bench_thumbnail [side, default 5000] [rounds, default 5] [dither]
//
// With "dither" the picture is marked in dots by error diffusion (the costlier processing).
//
// Processor time of the calling thread (the GUI thread in the program), medians over the rounds.
#include "BenchCpuTimer.h"
#include "BenchGreyPicture.h"
#include "doc/DocEntity.h"
#include "shape/ImageEntity.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int side = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const bool dither = argc > 3 && std::strcmp(argv[3], "dither") == 0;
    for (const int thumbnail : {500, 256}) {
        std::vector<double> fresh, again;
        for (int r = 0; r < rounds; ++r) {
            const ZurDocPtr doc = greyPictureDoc(side);
            const ShapeList shapes = doc->getShapeList();
            if (dither) {
                const auto picture = std::dynamic_pointer_cast<ImageEntity>(shapes.front());
                SegmentParam segment = picture->getSegment();
                segment.method = 7;
                picture->changeSegment(segment);
                picture->changeMarkMode(kImageMarkBinary);
            }
            SdkError err = kErrSuccess;
            BenchCpuTimer timer;
            const utils::Image first = doc->toImage(shapes, thumbnail, thumbnail, Rect2dConcept(0, 0, -1, -1),
                                                    Point2dConcept<int>(5, 5), err);
            fresh.push_back(timer.ms());
            timer.start();
            const utils::Image second = doc->toImage(shapes, thumbnail, thumbnail, Rect2dConcept(0, 0, -1, -1),
                                                     Point2dConcept<int>(5, 5), err);
            again.push_back(timer.ms());
            if (err != kErrSuccess || first.isNull() || second.isNull()) {
                std::printf("toImage failed\n");
                return 1;
            }
        }
        std::printf("%s picture %d x %d, thumbnail %d: fresh document %.1f ms, again %.1f ms (medians of %d)\n",
                    dither ? "dithered" : "grey", side, side, thumbnail, median(fresh), median(again), rounds);
    }
    return 0;
}
