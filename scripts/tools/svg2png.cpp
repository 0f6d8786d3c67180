// Renders SVG pictures of the theme to PNG files of a given size (the theme loads PNGs by name).
// With --bmp first, writes BMP files on white instead, for the pictures the theme loads as BMP;
// with --bmp-alpha, BMP files that keep the transparency (cursors), which Qt writes without.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// A 32-bit BMP with a version 4 header whose alpha mask Qt's reader honours.
bool saveBmpWithAlpha(const QImage& source, const QString& path)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const quint32 headerSize = 108;
    const quint32 pixelBytes = quint32(image.width()) * quint32(image.height()) * 4;
    const quint32 offset = 14 + headerSize;
    QByteArray out("BM");
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, headerSize);
    put32(out, quint32(image.width()));
    put32(out, quint32(image.height())); // bottom-up rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 3); // bit fields
    put32(out, pixelBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0x00ff0000);
    put32(out, 0x0000ff00);
    put32(out, 0x000000ff);
    put32(out, 0xff000000);
    put32(out, 0x73524742); // sRGB
    out.append(QByteArray(48, '\0')); // end points and gamma, unused with sRGB
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            put32(out, row[x]);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int first = 1;
    const QString option = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool alpha = option == QLatin1String("--bmp-alpha");
    const bool bmp = alpha || option == QLatin1String("--bmp");
    if (bmp)
        ++first;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: svg2png [--bmp|--bmp-alpha] SIZE file.svg...\n");
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[first]).toInt();
    int failures = 0;
    for (int i = first + 1; i < argc; ++i) {
        const QString in = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer renderer(in);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "not a valid SVG: %s\n", argv[i]);
            ++failures;
            continue;
        }
        QSize s = renderer.defaultSize();
        s.scale(size, size, Qt::KeepAspectRatio);
        QImage image(s, QImage::Format_ARGB32_Premultiplied);
        image.fill(bmp && !alpha ? Qt::white : Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        QString out = in;
        out.replace(QRegExp(QStringLiteral("\\.svg$")), bmp ? QStringLiteral(".bmp") : QStringLiteral(".png"));
        const bool saved = alpha ? saveBmpWithAlpha(image, out)
                           : bmp ? image.convertToFormat(QImage::Format_RGB888).save(out, "BMP")
                                 : image.save(out);
        if (!saved) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
