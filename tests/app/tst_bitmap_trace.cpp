// The bitmap tracer: PNM and BMP images read from memory with the black-level threshold (a table of
// hand-made files), the SVG text byte for byte and in its 75-column layout, the same text from the
// file entry (also under a long UTF-8 path), a buffer too small for the text, the backend names and
// options, and conversions that start afresh each time.

#include "TestRun.h"

#include "canvas/convert/BitmapTrace.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// ---- Building images ----------------------------------------------------------------------------

QByteArray le(quint32 v, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xff);
    return out;
}

struct BmpSpec {
    int infoSize = 40;
    qint32 w = 1, h = 1;
    int planes = 1, bits = 24, comp = 0;
    QList<quint32> palette; // 0x00RRGGBB
    QByteArray pixels;
    quint32 masks[3] = {0, 0, 0};
};

QByteArray bmpFile(const BmpSpec& s)
{
    QByteArray info;
    QByteArray pal;
    if (s.infoSize == 12) {
        info = le(12, 4) + le(quint32(s.w), 2) + le(quint32(s.h), 2) + le(s.planes, 2) + le(s.bits, 2);
        for (quint32 c : s.palette)
            pal += le(c, 3);
    } else {
        info = le(quint32(s.infoSize), 4) + le(quint32(s.w), 4) + le(quint32(s.h), 4) + le(s.planes, 2) + le(s.bits, 2)
               + le(quint32(s.comp), 4) + le(quint32(s.pixels.size()), 4) + le(2835, 4) + le(2835, 4)
               + le(quint32(s.palette.size()), 4) + le(0, 4);
        if (s.infoSize >= 108)
            info += le(s.masks[0], 4) + le(s.masks[1], 4) + le(s.masks[2], 4) + le(0, 4);
        info += QByteArray(s.infoSize - info.size(), '\0');
        for (quint32 c : s.palette)
            pal += le(c, 4);
    }
    const quint32 offset = quint32(14 + info.size() + pal.size());
    return "BM" + le(offset + quint32(s.pixels.size()), 4) + le(0, 4) + le(offset, 4) + info + pal + s.pixels;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// A 24-bit pixel from its red, green and blue.
QByteArray bgr(int r, int g, int b)
{
    return bytes({b, g, r});
}

QByteArray bmpOf(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return out;
}

// An 8 x 8 white picture with a black 4 x 4 square in its middle.
QImage squareImage()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// A disc on white with a square hole, and specks of 2 x 2 pixels (large enough to be traced).
QImage busyImage(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(size * 0.1, size * 0.1, size * 0.8, size * 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(size * 0.4, size * 0.4, size * 0.2, size * 0.2));
    p.end();
    QRandomGenerator random(7);
    for (int i = 0; i < size * size / 200; ++i) {
        const int x = int(random.bounded(size - 1)), y = int(random.bounded(size - 1));
        for (int k = 0; k < 4; ++k)
            image.setPixel(x + k % 2, y + k / 2, qRgb(0, 0, 0));
    }
    return image;
}

// The bitmap's rows top first, "#" black and "." white.
QStringList rowsOf(const potrace_bitmap_t* bm)
{
    QStringList rows;
    for (int y = bm->h - 1; y >= 0; --y) {
        QString row;
        for (int x = 0; x < bm->w; ++x)
            row += bitmapPixel(bm, x, y) ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows;
}

// ---- Running conversions -------------------------------------------------------------------------

struct Traced {
    int result = 0;
    QByteArray svg;
};

Traced traceMem(const QByteArray& image, const char* backend = "svg", const std::vector<std::string>* options = nullptr,
                int capacity = 8 * 1024 * 1024)
{
    ImgMemIn in;
    in.data = reinterpret_cast<const unsigned char*>(image.constData());
    in.size = image.size();
    // Exactly the capacity on the heap, so that a write past it is caught by the sanitizer.
    std::unique_ptr<char[]> area(new char[size_t(capacity)]());
    ImgMemOut out;
    out.buf = area.get();
    out.len = capacity;
    Traced t;
    t.result = options ? img2svg_mem_args(*options, &in, &out) : img2svg_mem(&in, &out, backend);
    t.svg = QByteArray(area.get(), out.pos);
    return t;
}

Traced traceArgs(const QByteArray& image, std::vector<std::string> options)
{
    return traceMem(image, nullptr, &options);
}

// What the process writes to one of its standard streams while `run` runs.
template <typename F> QByteArray captured(FILE* stream, F run)
{
    std::fflush(stream);
    const int fd = fileno(stream);
    const int saved = dup(fd);
    FILE* sink = std::tmpfile();
    dup2(fileno(sink), fd);
    run();
    std::fflush(stream);
    dup2(saved, fd);
    close(saved);
    std::fseek(sink, 0, SEEK_END);
    const long n = std::ftell(sink);
    std::rewind(sink);
    QByteArray text(int(n), '\0');
    if (n > 0 && std::fread(text.data(), 1, size_t(n), sink) != size_t(n))
        text.clear();
    std::fclose(sink);
    return text;
}

const char kSvgHead[] = "<?xml version=\"1.0\" standalone=\"no\"?>\n"
                        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
                        " \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
                        "<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n";

// The path data of every path element, split into its lines.
QList<QByteArray> pathLines(const QByteArray& svg)
{
    QList<QByteArray> lines;
    int at = 0;
    while ((at = svg.indexOf("<path d=\"", at)) >= 0) {
        const int end = svg.indexOf("\"/>", at);
        if (end < 0)
            break;
        lines += svg.mid(at, end - at).split('\n');
        at = end;
    }
    return lines;
}

} // namespace

class TestBitmapTrace : public QObject {
    Q_OBJECT

private slots:
    void goldenSquare();
    void fileEntryWritesTheSameBytes();
    void longOutlinesKeepTheColumns();
    void readerTable_data();
    void readerTable();
    void failedReadsFailTheConversion_data();
    void failedReadsFailTheConversion();
    void emptyPictureTracesToAPage();
    void smallBufferIsNeverOverrun();
    void growingOutputHasNoFixedCap();
    void backendLookup_data();
    void backendLookup();
    void ambiguousBackendListsTheNames();
    void backendsWithoutWriter();
    void gimppathIsOnePathElement();
    void options();
    void rotation();
    void conversionsStartAfresh();
};

// The 8 x 8 picture with its square, byte for byte: the header, a page of 8 x 8 points, the flip
// into SVG's downward y, and one outline in tenths of a pixel: from the middle of the square's
// left side (2, 4) through the middles of its other sides, one "c" for its four curves, the data
// broken after column 75 (the opening counted) and "z" attached.
void TestBitmapTrace::goldenSquare()
{
    const Traced t = traceMem(bmpOf(squareImage()));
    QCOMPARE(t.result, int(kImg2SvgOk));
    const QByteArray expected = QByteArray(kSvgHead)
                                + " width=\"8.000000pt\" height=\"8.000000pt\" viewBox=\"0 0 8.000000 8.000000\"\n"
                                  " preserveAspectRatio=\"xMidYMid meet\">\n"
                                  "<g transform=\"translate(0.000000,8.000000) scale(0.100000,-0.100000)\"\n"
                                  "fill=\"#000000\" stroke=\"none\">\n"
                                  "<path d=\"M20 40 c0 -13 7 -20 20 -20 13 0 20 7 20 20 0 13 -7 20 -20 20 -13 0\n"
                                  "-20 -7 -20 -20z\"/>\n"
                                  "</g>\n"
                                  "</svg>\n";
    QCOMPARE(t.svg, expected);
}

// The file entry reads the same picture from a file under a long folder name with non-ASCII
// characters and writes exactly the memory entry's text.
void TestBitmapTrace::fileEntryWritesTheSameBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.path();
    for (int i = 0; i < 4; ++i)
        folder += QStringLiteral("/图片矢量化-ÄÖÜ-%1-").arg(i) + QString(60, QLatin1Char('x'));
    QVERIFY(QDir().mkpath(folder));
    const QString bmp = folder + QStringLiteral("/圆.bmp"), svg = folder + QStringLiteral("/圆.svg");
    QVERIFY(svg.toUtf8().size() > 300);
    const QByteArray image = bmpOf(busyImage(120));
    {
        QFile f(bmp);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    const int r = img2svg(bmp.toStdWString().c_str(), svg.toStdWString().c_str(), nullptr);
    QCOMPARE(r, int(kImg2SvgOk));
    QFile written(svg);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray fromFile = written.readAll();
    const Traced fromMemory = traceMem(image);
    QCOMPARE(fromMemory.result, int(kImg2SvgOk));
    QVERIFY(fromFile.contains("<path d=\"M"));
    QCOMPARE(fromFile, fromMemory.svg);

    // A missing input: a message on the error stream and a failure.
    const QString missing = folder + QStringLiteral("/无.bmp");
    int missingResult = 0;
    const QByteArray err = captured(
        stderr, [&] { missingResult = img2svg(missing.toStdWString().c_str(), svg.toStdWString().c_str(), "svg"); });
    QCOMPARE(missingResult, int(kImg2SvgFailed));
    QVERIFY2(err.contains(missing.toUtf8() + ": " + QByteArray(std::strerror(ENOENT))), err.constData());
}

// A picture with long outlines: the data of each path element is cut into lines of at most 75
// characters (the element's opening counted on its first line); only a "z" sticking to the last
// number may stand in column 76, and no line starts with "z". Curves in a row share one "c".
void TestBitmapTrace::longOutlinesKeepTheColumns()
{
    const Traced t = traceMem(bmpOf(busyImage(300)));
    QCOMPARE(t.result, int(kImg2SvgOk));
    const QList<QByteArray> lines = pathLines(t.svg);
    QVERIFY(lines.size() > 100);
    QVERIFY(lines.first().startsWith("<path d=\"M"));
    int atLimit = 0;
    for (const QByteArray& line : lines) {
        QVERIFY2(line.size() <= 75 || (line.size() == 76 && line.endsWith('z')), line.constData());
        QVERIFY2(!line.startsWith('z') && !line.startsWith(' ') && !line.endsWith(' '), line.constData());
        atLimit += line.size() >= 70;
    }
    QVERIFY(atLimit > 50);

    // Tokens of the data: some "c" runs hold two or more curves (twelve or more numbers).
    const QByteArray data = t.svg.mid(t.svg.indexOf("<path d=\"") + 9);
    const QList<QByteArray> tokens = data.left(data.indexOf("\"/>")).simplified().split(' ');
    int longest = 0, run = -1;
    for (const QByteArray& token : tokens) {
        if (token.startsWith('c')) {
            run = 1;
        } else if (run >= 0 && !token.isEmpty() && (token[0] == '-' || (token[0] >= '0' && token[0] <= '9'))) {
            ++run;
        } else {
            run = -1;
        }
        longest = std::max(longest, run);
    }
    QVERIFY2(longest >= 12 && longest % 6 == 0, qPrintable(QString::number(longest)));
}

void TestBitmapTrace::readerTable_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("reason");

    const quint32 white = 0xffffff, black = 0x000000;
    auto pad = [](QByteArray row) {
        while (row.size() % 4)
            row += '\0';
        return row;
    };
    BmpSpec s;

    // 24 bits: blue + green + red of 382 is black at black level 0.5, 383 is white.
    s = BmpSpec();
    s.w = 2;
    s.pixels = pad(bgr(127, 127, 128) + bgr(127, 128, 128));
    QTest::newRow("24-bit 382 / 383") << bmpFile(s) << 0 << QStringList {"#."} << QString();
    s.bits = 32;
    s.pixels = bgr(127, 127, 128) + '\xff' + bgr(127, 128, 128) + '\xff';
    QTest::newRow("32-bit 382 / 383") << bmpFile(s) << 0 << QStringList {"#."} << QString();

    // 1 bit: the darker of the first two palette colours is black.
    s = BmpSpec();
    s.w = 8;
    s.bits = 1;
    s.palette = {white, black};
    s.pixels = pad(bytes({0xf0}));
    QTest::newRow("1-bit white first") << bmpFile(s) << 0 << QStringList {"####...."} << QString();
    s.palette = {black, white};
    QTest::newRow("1-bit black first") << bmpFile(s) << 0 << QStringList {"....####"} << QString();

    // The same 2 x 2 picture stored top first (negative height) and bottom first.
    s = BmpSpec();
    s.w = 2;
    s.h = -2;
    s.pixels = pad(bgr(0, 0, 0) + bgr(255, 255, 255)) + pad(bgr(255, 255, 255) + bgr(255, 255, 255));
    QTest::newRow("negative height") << bmpFile(s) << 0 << QStringList {"#.", ".."} << QString();
    s.h = 2;
    s.pixels = pad(bgr(255, 255, 255) + bgr(255, 255, 255)) + pad(bgr(0, 0, 0) + bgr(255, 255, 255));
    QTest::newRow("bottom first") << bmpFile(s) << 0 << QStringList {"#.", ".."} << QString();

    // Palettes of 8 and 4 bits; an index beyond the palette is white.
    s = BmpSpec();
    s.w = 4;
    s.bits = 8;
    s.palette = {white, black, 0x808080, 0x7f7f7f};
    s.pixels = pad(bytes({1, 2, 3, 9}));
    QTest::newRow("8-bit palette") << bmpFile(s) << 0 << QStringList {"#.#."} << QString();
    s.bits = 4;
    s.pixels = pad(bytes({0x10, 0x39}));
    QTest::newRow("4-bit palette") << bmpFile(s) << 0 << QStringList {"#.#."} << QString();

    // Run lengths of 8 bits: a run, the end of a row, a literal run with its fill byte, the end.
    s = BmpSpec();
    s.w = 4;
    s.h = 2;
    s.bits = 8;
    s.comp = 1;
    s.palette = {white, black};
    s.pixels = bytes({2, 1, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1});
    QTest::newRow("RLE8") << bmpFile(s) << 0 << QStringList {".#..", "##.."} << QString();
    s.pixels = bytes({0, 2, 2, 1, 1, 1, 0, 1});
    QTest::newRow("RLE8 delta") << bmpFile(s) << 0 << QStringList {"..#.", "...."} << QString();
    s.w = 2;
    s.pixels = bytes({3, 1, 0, 1});
    QTest::newRow("RLE8 run goes on in the next row") << bmpFile(s) << 0 << QStringList {"#.", "##"} << QString();

    // Run lengths of 4 bits: two alternating indices; a run stops at the end of its row.
    s.bits = 4;
    s.comp = 2;
    s.w = 4;
    s.h = 1;
    s.pixels = bytes({4, 0x10, 0, 1});
    QTest::newRow("RLE4 run") << bmpFile(s) << 0 << QStringList {"#.#."} << QString();
    s.w = 2;
    s.h = 2;
    s.pixels = bytes({4, 0x11, 0, 1});
    QTest::newRow("RLE4 run ends with its row") << bmpFile(s) << 0 << QStringList {"..", "##"} << QString();
    s.w = 4;
    s.h = 1;
    s.pixels = bytes({0, 3, 0x10, 0x10, 0, 1});
    QTest::newRow("RLE4 literal") << bmpFile(s) << 0 << QStringList {"#.#."} << QString();

    // Bit fields: each channel masked and shifted down.
    s = BmpSpec();
    s.infoSize = 108;
    s.w = 2;
    s.bits = 32;
    s.comp = 3;
    s.masks[0] = 0xff000000;
    s.masks[1] = 0x00ff0000;
    s.masks[2] = 0x0000ff00;
    s.pixels = le(0x7f7f8000, 4) + le(0x7f808000, 4);
    QTest::newRow("bit fields") << bmpFile(s) << 0 << QStringList {"#."} << QString();
    s.infoSize = 124;
    QTest::newRow("bit fields, header 124") << bmpFile(s) << 0 << QStringList {"#."} << QString();
    s.masks[1] = 0;
    QTest::newRow("bit fields with a zero mask") << bmpFile(s) << -2 << QStringList() << "invalid bmp file";
    s.infoSize = 40;
    QTest::newRow("bit fields, header 40") << bmpFile(s) << -2 << QStringList() << "invalid bmp file";

    // The old OS/2 header: 16-bit sizes, palette entries of 3 bytes.
    s = BmpSpec();
    s.infoSize = 12;
    s.w = 2;
    s.bits = 1;
    s.palette = {white, black};
    s.pixels = pad(bytes({0x80}));
    QTest::newRow("OS/2 header") << bmpFile(s) << 0 << QStringList {"#."} << QString();

    s = BmpSpec();
    s.bits = 16;
    s.pixels = pad(bytes({0, 0}));
    QTest::newRow("16-bit") << bmpFile(s) << -2 << QStringList() << "cannot handle bmp 16-bit coding";
    s = BmpSpec();
    s.planes = 2;
    s.pixels = pad(bgr(0, 0, 0));
    QTest::newRow("planes 2") << bmpFile(s) << -2 << QStringList() << "cannot handle bmp planes";
    s = BmpSpec();
    s.w = -1;
    QTest::newRow("negative width") << bmpFile(s) << -2 << QStringList() << "invalid bmp file";
    s = BmpSpec();
    s.infoSize = 20;
    QTest::newRow("unknown header size") << bmpFile(s) << -2 << QStringList() << "invalid bmp file";

    // Cut short: inside the header a format error, inside the pixel rows the rows read.
    s = BmpSpec();
    s.w = 2;
    s.h = 4;
    s.pixels = pad(bgr(0, 0, 0) + bgr(0, 0, 0)).repeated(4);
    const QByteArray whole = bmpFile(s);
    QTest::newRow("cut in the header") << whole.left(30) << -2 << QStringList() << "invalid bmp file";
    QTest::newRow("cut in the rows") << whole.left(54 + 8 + 3) << 1 << QStringList {"#.", "##"} << QString();
    QTest::newRow("cut in a row's fill") << whole.left(54 + 7) << -2 << QStringList() << "invalid bmp file";
    s.pixels = bytes({2, 1, 0, 0, 1, 1});
    s.bits = 8;
    s.comp = 1;
    s.palette = {white, black};
    QTest::newRow("RLE8 cut") << bmpFile(s) << 1 << QStringList {"#.", "##"} << QString();

    // PNM.
    QTest::newRow("PNM after blanks and a comment")
        << QByteArray("  \n# made by hand\n\tP1\n3 2\n1 0 1\n0 1 0\n") << 0 << QStringList {"#.#", ".#."} << QString();
    QTest::newRow("P2") << QByteArray("P2 3 1 255 127 128 0") << 0 << QStringList {"#.#"} << QString();
    QTest::newRow("P3") << QByteArray("P3 2 1 255 127 127 128 127 128 128") << 0 << QStringList {"#."} << QString();
    QTest::newRow("P4") << QByteArray("P4\n10 1\n") + bytes({0xa0, 0x40}) << 0 << QStringList {"#.#......#"}
                        << QString();
    QTest::newRow("P5 maximum 65535") << QByteArray("P5 2 1 65535\n") + bytes({0x7f, 0xff, 0x80, 0x00}) << 0
                                      << QStringList {"#."} << QString();
    QTest::newRow("P6") << QByteArray("P6 2 1 255\n") + bytes({127, 127, 128, 127, 128, 128}) << 0 << QStringList {"#."}
                        << QString();
    QTest::newRow("P1 cut in the rows") << QByteArray("P1 3 3 1 1 1 0 1") << 1 << QStringList {"###", ".#."}
                                        << QString();
    QTest::newRow("P1 without height") << QByteArray("P1 3") << -2 << QStringList() << "invalid pbm file";
    QTest::newRow("P2 with maximum 0") << QByteArray("P2 1 1 0 0") << -2 << QStringList() << "invalid pgm file";
    QTest::newRow("P6 without maximum") << QByteArray("P6 1 1") << -2 << QStringList() << "invalid ppm file";
    QTest::newRow("P1 width too large") << QByteArray("P1 2147483648 1") << -2 << QStringList() << "invalid pbm file";

    // Headers past the bounds of a bitmap shape (30000 a side, 2^27 pixels) are refused before
    // anything is allocated; 64 bytes once asked for gigabytes.
    s = BmpSpec();
    s.bits = 1;
    s.palette = {white, black};
    s.w = 225000;
    s.h = 225000;
    QTest::newRow("BMP of 6.3 GB in 62 bytes") << bmpFile(s) << -2 << QStringList() << "bmp image too large";
    s.w = 30001;
    s.h = 1;
    s.pixels = QByteArray(3752, '\0');
    QTest::newRow("BMP side past the bound") << bmpFile(s) << -2 << QStringList() << "bmp image too large";
    s.w = 11586;
    s.h = -11586;
    s.pixels.clear();
    QTest::newRow("BMP pixels past the bound") << bmpFile(s) << -2 << QStringList() << "bmp image too large";
    s.comp = 1;
    s.bits = 8;
    s.w = 30000;
    s.h = 30000;
    s.pixels = bytes({0, 1});
    QTest::newRow("RLE8 BMP pixels past the bound") << bmpFile(s) << -2 << QStringList() << "bmp image too large";
    QTest::newRow("P4 past the bound") << QByteArray("P4 40000 40000\n") << -2 << QStringList() << "image too large";
    QTest::newRow("P1 side past the bound") << QByteArray("P1 1 30001 1") << -2 << QStringList() << "image too large";
    // Found by fuzzing: a BMP whose height field asked for 5.5 GB, and a P4 header of 15 x 88888888
    // with NUL bytes among its separators that took seconds and hundreds of MB.
    QTest::newRow("fuzz: BMP height 0x29000002") << QByteArray::fromHex(
        "424d46000000000000003e000000280000000800000002000029010001000000000008000000130b0000130b00000200"
        "000000000000fffff70000000000f0000072000f000000")
                                                 << -2 << QStringList() << "bmp image too large";
    QTest::newRow("fuzz: P4 of 15 x 88888888") << QByteArray::fromHex(
        "50340a313500000000383838383838383850360a3220320a32359c0a0000f9f9f9f9f91efaf0e6313838383838383838"
        "3838383838383838383838383838383838383838383838383838383838383838383838383520300a")
                                               << -2 << QStringList() << "image too large";
    // Within the bounds, a header with few pixels behind it gives the rows there are
    s = BmpSpec();
    s.bits = 1;
    s.palette = {white, black};
    s.w = 30000;
    s.h = 4000;
    s.pixels = pad(QByteArray(3750, '\xff'));
    // (the row the data ends in counts as read, as for any cut picture).
    QTest::newRow("BMP header of 15 MB with one row")
        << bmpFile(s) << 1 << QStringList {QString(30000, '.'), QString(30000, '#')} << QString();

    QTest::newRow("nothing") << QByteArray() << -3 << QStringList() << QString();
    QTest::newRow("only a comment") << QByteArray(" # nothing else\n") << -3 << QStringList() << QString();
    QTest::newRow("GIF") << QByteArray("GIF89a") << -4 << QStringList() << QString();
    QTest::newRow("P7") << QByteArray("P7 1 1") << -4 << QStringList() << QString();
}

void TestBitmapTrace::readerTable()
{
    QFETCH(QByteArray, data);
    QFETCH(int, result);
    QFETCH(QStringList, rows);
    QFETCH(QString, reason);
    ImgMemIn in;
    in.data = reinterpret_cast<const unsigned char*>(data.constData());
    in.size = data.size();
    potrace_bitmap_t* bm = nullptr;
    std::string why;
    QCOMPARE(readBitmapMem(&in, 0.5, &bm, &why), result);
    QVERIFY(in.pos <= in.size);
    if (result >= 0) {
        QVERIFY(bm);
        QCOMPARE(rowsOf(bm), rows);
        bitmapFree(bm);
    } else {
        QVERIFY(!bm);
        QCOMPARE(QString::fromStdString(why), reason);
    }
}

// A picture the reader refuses fails the conversion and writes nothing (the message names why).
void TestBitmapTrace::failedReadsFailTheConversion_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("message");
    BmpSpec s;
    s.bits = 16;
    s.pixels = bytes({0, 0, 0, 0});
    QTest::newRow("16-bit") << bmpFile(s) << QByteArray("QORV: : file format error: cannot handle bmp 16-bit coding\n");
    QTest::newRow("empty") << QByteArray() << QByteArray("QORV: : empty file\n");
    QTest::newRow("unknown") << QByteArray("GIF89a")
                             << QByteArray("QORV: : file format not recognized\n"
                                           "Possible input file formats are: pnm (pbm, pgm, ppm), bmp.\n");
}

void TestBitmapTrace::failedReadsFailTheConversion()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, message);
    Traced t;
    const QByteArray out = captured(stdout, [&] { t = traceMem(data); });
    QCOMPARE(t.result, int(kImg2SvgFailed));
    QCOMPARE(t.svg, QByteArray());
    QVERIFY2(out.contains(message), out.constData());
}

// A 0 x 0 picture: no outline, a page of 1 x 1.
void TestBitmapTrace::emptyPictureTracesToAPage()
{
    BmpSpec s;
    s.w = 0;
    s.h = 0;
    const Traced t = traceMem(bmpFile(s));
    QCOMPARE(t.result, int(kImg2SvgOk));
    QVERIFY(t.svg.contains(" width=\"1.000000pt\" height=\"1.000000pt\" viewBox=\"0 0 1.000000 1.000000\"\n"));
    QVERIFY(!t.svg.contains("<path"));
    QVERIFY(t.svg.endsWith("</g>\n</svg>\n"));
}

// A buffer too small for the text: its own result, what fits is the start of the whole text, and
// nothing lands past the capacity (the area is exactly that large: run under AddressSanitizer).
void TestBitmapTrace::smallBufferIsNeverOverrun()
{
    const QByteArray image = bmpOf(busyImage(200));
    const Traced whole = traceMem(image);
    QCOMPARE(whole.result, int(kImg2SvgOk));
    QVERIFY(whole.svg.size() > 4096);
    for (int capacity : {1024, 1, whole.svg.size() - 1}) {
        const Traced cut = traceMem(image, "svg", nullptr, capacity);
        QCOMPARE(cut.result, int(kImg2SvgOutputTooLarge));
        QVERIFY(cut.svg.size() <= capacity);
        QVERIFY(whole.svg.startsWith(cut.svg));
    }
    // Exactly large enough is enough.
    const Traced exact = traceMem(image, "svg", nullptr, whole.svg.size());
    QCOMPARE(exact.result, int(kImg2SvgOk));
    QCOMPARE(exact.svg, whole.svg);
}

// A growing output takes text of any size, byte for byte what a large enough buffer gets, up to
// its limit, where it stops like a full buffer with the start of the text.
void TestBitmapTrace::growingOutputHasNoFixedCap()
{
    const QByteArray image = bmpOf(busyImage(200));
    const Traced whole = traceMem(image);
    QCOMPARE(whole.result, int(kImg2SvgOk));
    for (size_t limit : {size_t(whole.svg.size()), size_t(1) << 30, size_t(1024), size_t(whole.svg.size() - 1)}) {
        ImgMemIn in;
        in.data = reinterpret_cast<const unsigned char*>(image.constData());
        in.size = image.size();
        std::string text = "kept ";
        ImgMemOut out;
        out.grow = &text;
        out.limit = limit + 5;
        const int result = img2svg_mem(&in, &out, "svg");
        QCOMPARE(out.pos, int(text.size()));
        QVERIFY(text.size() <= limit + 5);
        QVERIFY(text.compare(0, 5, "kept ") == 0);
        const QByteArray svg = QByteArray::fromStdString(text.substr(5));
        if (limit >= size_t(whole.svg.size())) {
            QCOMPARE(result, int(kImg2SvgOk));
            QCOMPARE(svg, whole.svg);
        } else {
            QCOMPARE(result, int(kImg2SvgOutputTooLarge));
            QVERIFY(whole.svg.startsWith(svg));
        }
    }
}

void TestBitmapTrace::backendLookup_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("selected");
    QTest::newRow("null") << QByteArray() << true << 0 << "svg";
    QTest::newRow("svg") << QByteArray("svg") << false << 0 << "svg";
    QTest::newRow("SVG") << QByteArray("SVG") << false << 0 << "svg";
    QTest::newRow("sv") << QByteArray("sv") << false << 0 << "svg";
    QTest::newRow("ps exactly") << QByteArray("ps") << false << 0 << "ps";
    QTest::newRow("pdf exactly") << QByteArray("pdf") << false << 0 << "pdf";
    QTest::newRow("PDF: two begin so") << QByteArray("PDF") << false << 2 << QString();
    QTest::newRow("gimp") << QByteArray("gimp") << false << 0 << "gimppath";
    QTest::newRow("p") << QByteArray("p") << false << 2 << QString();
    QTest::newRow("unknown") << QByteArray("png") << false << 1 << QString();
}

void TestBitmapTrace::backendLookup()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, isNull);
    QFETCH(int, result);
    QFETCH(QString, selected);
    std::string chosen;
    QCOMPARE(img2svg_find_backend(isNull ? nullptr : name.constData(), &chosen), result);
    QCOMPARE(QString::fromStdString(chosen), selected);
    if (result != 0)
        return;
    // A backend name the lookup takes converts in memory when it is svg's.
    const Traced t = traceMem(bmpOf(squareImage()), isNull ? nullptr : name.constData());
    QCOMPARE(t.result, selected == QLatin1String("svg") ? int(kImg2SvgOk) : int(kImg2SvgBadOption));
}

// "p" begins five names: refused with the list of names broken before "gimppath" (column 70).
void TestBitmapTrace::ambiguousBackendListsTheNames()
{
    Traced t;
    const QByteArray out = captured(stdout, [&] { t = traceMem(bmpOf(squareImage()), "p"); });
    QCOMPARE(t.result, int(kImg2SvgBadOption));
    QCOMPARE(t.svg, QByteArray());
    QVERIFY2(out.contains("QORV: ambiguous backend -- p\n"
                          "Use one of: svg, pdf, pdfpage, eps, postscript, ps, dxf, geojson, pgm, \n"
                          "gimppath, xfig.\n"),
             out.constData());
    const QByteArray unknown = captured(stdout, [&] { t = traceMem(bmpOf(squareImage()), "png"); });
    QCOMPARE(t.result, int(kImg2SvgBadOption));
    QVERIFY2(unknown.contains("QORV: unrecognized backend -- png\nUse one of: svg,"), unknown.constData());
}

// The rows whose writers are not in the tracing library fail with a clear message; gimppath has
// no writer to memory.
void TestBitmapTrace::backendsWithoutWriter()
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("in.bmp")), out = dir.filePath(QStringLiteral("out.pdf"));
    {
        QFile f(bmp);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bmpOf(squareImage()));
    }
    for (const char* name : {"pdf", "eps", "ps", "dxf", "geojson", "pgm", "xfig"}) {
        int r = 0;
        const QByteArray err
            = captured(stderr, [&] { r = img2svg(bmp.toStdWString().c_str(), out.toStdWString().c_str(), name); });
        QCOMPARE(r, int(kImg2SvgBadOption));
        QVERIFY2(err.contains(QByteArray("QORV: backend not available -- ") + name), err.constData());
        QVERIFY(!QFile::exists(out));
        Traced t;
        const QByteArray msg = captured(stdout, [&] { t = traceMem(bmpOf(squareImage()), name); });
        QCOMPARE(t.result, int(kImg2SvgBadOption));
        QCOMPARE(t.svg, QByteArray());
        QVERIFY(msg.contains("backend not available"));
    }
    QCOMPARE(traceMem(bmpOf(squareImage()), "gimppath").result, int(kImg2SvgBadOption));
}

// gimppath: the svg text with all outlines in one path element.
void TestBitmapTrace::gimppathIsOnePathElement()
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("in.bmp")), out = dir.filePath(QStringLiteral("out.svg"));
    const QByteArray image = bmpOf(busyImage(100));
    {
        QFile f(bmp);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    QCOMPARE(img2svg(bmp.toStdWString().c_str(), out.toStdWString().c_str(), "gimppath"), int(kImg2SvgOk));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray gimp = f.readAll();
    const QByteArray svg = traceMem(image).svg;
    QVERIFY(svg.count("<path d=\"") > 3);
    QCOMPARE(gimp.count("<path d=\""), 1);
    // The same outlines: every absolute start of the svg text is in the single element.
    const QRegularExpression start(QStringLiteral("M\\d+ \\d+"));
    auto it = start.globalMatch(QString::fromLatin1(svg));
    int starts = 0;
    while (it.hasNext()) {
        const QString m = it.next().captured();
        QVERIFY2(gimp.simplified().contains(m.toLatin1() + ' '), qPrintable(m));
        ++starts;
    }
    QCOMPARE(starts, int(svg.count("<path d=\"")));
    QVERIFY(gimp.startsWith(svg.left(svg.indexOf("<path"))));
}

void TestBitmapTrace::options()
{
    const QByteArray image = bmpOf(busyImage(60));
    Traced t;
    QByteArray out = captured(stdout, [&] { t = traceArgs(image, {"-a", "1.5x"}); });
    QCOMPARE(t.result, int(kImg2SvgBadOption));
    QCOMPARE(t.svg, QByteArray());
    QVERIFY2(out.contains("QORV: invalid alphamax -- 1.5x\n"), out.constData());

    // alphamax 0 makes every joint a corner: no curve left.
    const Traced smooth = traceArgs(image, {"-a", "1.5"});
    const Traced corners = traceArgs(image, {"-a", "0"});
    QCOMPARE(smooth.result, int(kImg2SvgOk));
    QCOMPARE(corners.result, int(kImg2SvgOk));
    QVERIFY(smooth.svg.contains(" c") || smooth.svg.contains("\nc"));
    QVERIFY(!QString::fromLatin1(corners.svg).contains(QRegularExpression(QStringLiteral("[\\s\"]c-?\\d"))));

    out = captured(stdout, [&] { t = traceArgs(image, {"-W", "5"}); });
    QCOMPARE(t.result, int(kImg2SvgBadOption));
    QVERIFY2(out.contains("QORV: Unimplemented option -- W\n"), out.constData());
    out = captured(stdout, [&] { t = traceArgs(image, {"--tight"}); });
    QCOMPARE(t.result, int(kImg2SvgBadOption));
    QVERIFY2(out.contains("QORV: Unimplemented option -- tight\n"), out.constData());
    captured(stderr, [&] { out = captured(stdout, [&] { t = traceArgs(image, {"--no-such-option"}); }); });
    QCOMPARE(t.result, int(kImg2SvgBadOption));
    QVERIFY2(out.contains("Try --help for more info\n"), out.constData());

    // Long names reach the same options.
    QCOMPARE(traceArgs(image, {"--alphamax", "1.5"}).svg, smooth.svg);
    QCOMPARE(traceArgs(image, {"--backend", "svg"}).svg, traceMem(image).svg);
}

// -r turns every bitmap: 1 a quarter turn clockwise (a 6 x 4 picture gives a 4 x 6 page), 2.9
// counts as 2, 0 and 4 leave it. Each turned trace equals the trace of the picture turned by hand.
// The code stays for later conversions until -r sets it again.
void TestBitmapTrace::rotation()
{
    // Black 2 x 2 at the top left.
    const QByteArray image("P1 6 4 110000 110000 000000 000000");
    const QByteArray clockwise("P1 4 6 0011 0011 0000 0000 0000 0000");
    const QByteArray halfTurn("P1 6 4 000000 000000 000011 000011");

    const Traced plain = traceArgs(image, {"-r", "0"});
    QCOMPARE(plain.result, int(kImg2SvgOk));
    QVERIFY(plain.svg.contains(" width=\"6.000000pt\" height=\"4.000000pt\""));
    QVERIFY(plain.svg.contains("<path d=\"M"));
    QCOMPARE(traceArgs(image, {"-r", "4"}).svg, plain.svg);
    const Traced byHand = traceMem(clockwise);
    const Traced halfByHand = traceMem(halfTurn);

    const Traced quarter = traceArgs(image, {"-r", "1"});
    QCOMPARE(quarter.result, int(kImg2SvgOk));
    QVERIFY(quarter.svg.contains(" width=\"4.000000pt\" height=\"6.000000pt\""));
    QCOMPARE(quarter.svg, byHand.svg);
    // Still turned without -r.
    QCOMPARE(traceMem(image).svg, quarter.svg);

    QCOMPARE(traceArgs(image, {"-r", "2.9"}).svg, halfByHand.svg);
    QCOMPARE(traceArgs(image, {"--resolution", "2"}).svg, halfByHand.svg);
    const Traced counterByHand = traceArgs("P1 4 6 0000 0000 0000 0000 1100 1100", {"-r", "0"});
    QCOMPARE(traceArgs(image, {"-r", "3"}).svg, counterByHand.svg);

    QCOMPARE(traceArgs(image, {"-r", "-1"}).svg, plain.svg);
    QCOMPARE(traceMem(image).svg, plain.svg);
}

// Every conversion starts from the same defaults: an option of one call (-n, a refused backend) does
// not reach the next.
void TestBitmapTrace::conversionsStartAfresh()
{
    const QByteArray image = bmpOf(busyImage(80));
    const Traced first = traceMem(image);
    QCOMPARE(first.result, int(kImg2SvgOk));
    const Traced longCurves = traceArgs(image, {"-n"});
    QCOMPARE(longCurves.result, int(kImg2SvgOk));
    QVERIFY(longCurves.svg != first.svg);
    QCOMPARE(traceMem(image).svg, first.svg);
    captured(stdout, [&] { QCOMPARE(traceMem(image, "nothing").result, int(kImg2SvgBadOption)); });
    QCOMPARE(traceMem(image, nullptr).svg, first.svg);
    QCOMPARE(traceMem(image).svg, first.svg);
}

QUORIX_TEST_GUILESS_MAIN(TestBitmapTrace)

#include "tst_bitmap_trace.moc"
