// PDF pages: any bytes as a PDF become SVG pages or are refused, never crash.
#include "FuzzSupport.h"

#include "draw/doc/PdfToSvg.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = quorix::fuzz::writeInput(QStringLiteral("input.pdf"), data, size);
    const QString pages = quorix::fuzz::scratchDir() + QStringLiteral("/pages");
    QDir().mkpath(pages);
    convertPdfToSvg(QFile::encodeName(path).constData(), QFile::encodeName(pages + QStringLiteral("/page.svg")).constData());
    // The pages of one input would pile up under the next.
    for (const QString& name : QDir(pages).entryList(QDir::Files))
        QFile::remove(pages + QLatin1Char('/') + name);
    return 0;
}
