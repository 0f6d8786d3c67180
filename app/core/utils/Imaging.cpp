/*
 * Forwards the picture calls to a table of function pointers that api() fetches on first use, from
 * a linked entry point or from the library beside this one. Without a table each call falls back
 * to a null picture, or for eraseArea to the unchanged input, so callers need no check of their
 * own.
 */
#include "Imaging.h"
#include "ImageCache.h"
#include "ImagingApi.h"
#include "PictureFilters.h"

#include <QLoggingCategory>

#include <atomic>

#ifndef QUORIX_IMAGING_LINKED
#include "SideLibrary.h"
#endif

Q_LOGGING_CATEGORY(lcImaging, "quorix.imaging")

namespace {

std::atomic<bool> s_loaded {false};

const ImagingApi* load()
{
#ifdef QUORIX_IMAGING_LINKED
    const ImagingApi* api = quorixImagingApi();
#else
    // Beside this library, where the build and the installation put it.
    QString error;
    const ImagingApi* api
        = ostrivane::Library_TableBeside<ImagingApi>(QStringLiteral("libquorix_imaging"), "quorixImagingApi", &error);
    if (!api) {
        qCWarning(lcImaging).noquote() << "the picture functions are not available:" << error;
        return nullptr;
    }
#endif
    s_loaded = true;
    return api;
}

const ImagingApi* api()
{
    // A static local runs load() once, even when threads race here. A failure stays as null, so it
    // is neither retried nor logged again.
    static const ImagingApi* const table = load();
    return table;
}

} // namespace

namespace Imaging {

QImage halfSize(const QImage& image)
{
    const ImagingApi* a = api();
    return a ? a->halfSize(image) : QImage();
}

QImage eraseArea(const QImage& picture, QPoint seed, int tolerance, bool* changed)
{
    // Set before the table is asked for, so the caller's flag is defined also without the library.
    if (changed)
        *changed = false;
    const ImagingApi* a = api();
    return a ? a->eraseArea(picture, seed, tolerance, changed) : picture;
}

bool isLoaded()
{
    // Reads the flag rather than calling api(), so asking does not itself load the library.
    return s_loaded;
}

} // namespace Imaging

namespace ostrivane {

QImage Image_PencilSketch(const QImage& image, bool invert)
{
    const ImagingApi* a = api();
    return a ? a->pencilSketch(image, invert) : QImage();
}

QImage Image_Sketch(const QImage& image, bool invert)
{
    return Image_PencilSketch(image, invert);
}

} // namespace ostrivane

QImage PictureFilters::version(const QImage& picture, int which)
{
    const ImagingApi* a = api();
    return a ? a->filterVersion(picture, which) : QImage();
}
