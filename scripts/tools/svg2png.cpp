// Renders SVG pictures of the theme to PNG files of a given size (the theme loads PNGs by name).
// With --bmp first, writes BMP files on white instead, for the pictures the theme loads as BMP.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int first = 1;
    const bool bmp = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--bmp");
    if (bmp)
        ++first;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: svg2png [--bmp] SIZE file.svg...\n");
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
        image.fill(bmp ? Qt::white : Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        QString out = in;
        out.replace(QRegExp(QStringLiteral("\\.svg$")), bmp ? QStringLiteral(".bmp") : QStringLiteral(".png"));
        if (!(bmp ? image.convertToFormat(QImage::Format_RGB888).save(out, "BMP") : image.save(out))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
