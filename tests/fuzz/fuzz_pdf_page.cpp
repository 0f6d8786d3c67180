// PDF pages: any bytes as a PDF become SVG pages or are refused, never crash; each page written
// imports as the program imports it (the import ends, whatever the page's masks).
#include "FuzzSupport.h"

#include "canvas/scene/PdfToSvg.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = quorix::fuzz::writeInput(QStringLiteral("input.pdf"), data, size);
    const QString pages = quorix::fuzz::scratchDir() + QStringLiteral("/pages");
    QDir().mkpath(pages);
    // A low bound: the heavy seeds reach it within a page or two, so one input stays quick under
    // the sanitizers while the stop at the bound is still run.
    constexpr long long kFuzzPagesMaxBytes = 2LL * 1024 * 1024;
    convertPdfToSvg(QFile::encodeName(path).constData(),
                    QFile::encodeName(pages + QStringLiteral("/page.svg")).constData(), kFuzzPagesMaxBytes);
    // The pages of one input would pile up under the next.
    for (const QString& name : QDir(pages).entryList(QDir::Files)) {
        const QString page = pages + QLatin1Char('/') + name;
        SdkError err = kErrSuccess;
        const auto group = ShapeMgr::importVectorFile(QFile::encodeName(page).toStdString(), err);
        if (group)
            group->getLogicPath();
        QFile::remove(page);
    }
    return 0;
}
