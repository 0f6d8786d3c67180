// Bar codes and 2-D codes: every generated code is read back by an independent decoder (ZXing)
// from a raster of its marking geometry; contents a symbology cannot hold give clear errors.

#define ZX_USE_UTF8 1
#include "TestRun.h"
#include <ZXing/ReadBarcode.h>

#include "shape/BarcodeProperty.h"
#include "shape/CodeEntities.h"
#include "shape/ShapeMgr.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <cmath>

namespace {

// Renders the marking geometry at `pxPerMM`, black on white (or white on black for an inverted
// code read as printed on dark material), with a white margin; the human-readable text is left out.
QImage render(const MultiPathsConcept& paths, double pxPerMM, bool darkMaterial = false, double moduleMM = 0.3)
{
    // The raster is sized from the bars or modules alone: the text group is skipped here just as
    // in the drawing loop below, and both loops must skip the same group, or ink could fall
    // outside the picture.
    Rect2dConcept b;
    for (const PathsConcept& g : paths.groups)
        if (g.tag != kTagCodeText)
            for (const PathF2d& p : g.paths) {
                Rect2dConcept r = p.boundingRectWith(Matrix2d());
                // A dot path holds centres, so its box is half a module short on each side. With a
                // module of 0.5 mm the box grows by 0.25 mm at each edge and by 0.5 mm in width
                // and height.
                if (p.kind == kPathDots && r.isValid()) // a dot covers its module
                    r = Rect2dConcept(r.left() - moduleMM / 2.0, r.bottom() - moduleMM / 2.0, r.width() + moduleMM,
                                      r.height() + moduleMM);
                b = b.united(r);
            }
    // Twelve modules of blank border give the decoder its quiet zone. At 12 px/mm and a module of
    // 0.5 mm that is 12 * 0.5 * 12 = 72 px. The crop for MaxiCode in matrixCodesDecode relies on
    // this figure, so change the two together.
    const int margin = int(std::ceil(12 * moduleMM * pxPerMM));
    const int w = int(std::ceil(b.width() * pxPerMM)) + 2 * margin;
    const int h = int(std::ceil(b.height() * pxPerMM)) + 2 * margin;
    // One byte per pixel, the layout that decode() announces to the decoder as luminance.
    QImage img(w, h, QImage::Format_Grayscale8);
    const QColor ink = darkMaterial ? Qt::white : Qt::black;
    img.fill(darkMaterial ? Qt::black : Qt::white);
    QPainter painter(&img);
    // Without antialiasing a pixel is either ink or background, so module edges stay sharp. The
    // blur of a camera is added separately in moduleModesStillDecode.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Maps millimetres to pixels and turns the y axis over: y grows upwards in the drawing but
    // downwards in the image, so the top of the box lands on row `margin`.
    auto map = [&](const PointF2d& p) {
        return QPointF(margin + (p.x() - b.left()) * pxPerMM, margin + (b.top() - p.y()) * pxPerMM);
    };
    QPainterPath filled;
    // The closed outlines are collected in one path and filled together, so that an outline lying
    // inside another cuts a hole. Filled one by one, the inner outline would be painted over as
    // solid ink.
    filled.setFillRule(Qt::OddEvenFill);
    for (const PathsConcept& g : paths.groups) {
        if (g.tag == kTagCodeText)
            continue;
        for (const PathF2d& p : g.paths) {
            // The test for empty points has to come before front() and back() are used below. Move
            // and construction paths leave no ink, though the box above still counts them.
            if (p.points.empty() || p.kind == kPathMove || p.kind == kPathConstruction)
                continue;
            if (p.kind == kPathDots) {
                // At 12 px/mm and a 0.5 mm module the radius is 3 px. Dots one module apart then
                // touch without overlapping, which matters because the odd-even rule would clear
                // an overlap.
                const double r = moduleMM * pxPerMM * 0.5; // a laser dot as wide as the module
                for (const PointF2d& q : p.points)
                    filled.addEllipse(map(q), r, r);
                continue;
            }
            // Closed means that the last point equals the first exactly. A path that misses this
            // is drawn as an open stroke one module wide instead of being filled.
            const bool closed = p.points.size() > 2 && p.points.front() == p.points.back();
            if (closed) {
                QPolygonF poly;
                for (const PointF2d& q : p.points)
                    poly << map(q);
                filled.addPolygon(poly);
            } else {
                // A flat cap ends the stroke at its last point. A square cap would add half a
                // module at both ends and eat into the light modules beside it.
                painter.setPen(QPen(ink, moduleMM * pxPerMM, Qt::SolidLine, Qt::FlatCap));
                for (size_t i = 1; i < p.points.size(); ++i)
                    painter.drawLine(map(p.points[i - 1]), map(p.points[i]));
            }
        }
    }
    // Open strokes were painted as they were met; the closed outlines and dots are painted here in
    // one go, once the path is complete.
    painter.fillPath(filled, ink);
    painter.end();
    return img;
}

// Returns an invalid result, not an error, when nothing is found. With `pure` set the decoder
// takes the picture to hold just an upright code with little around it, and does not search for
// one.
ZXing::Result decode(const QImage& img, bool pure = false)
{
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    // Lets shift pairs of Code 39 come back as the characters they stand for, which the "Ext39
    // a+b" row needs for its lower case letters.
    hints.setTryCode39ExtendedMode(true);
    // Keeps the start and stop letters of Codabar in the text; otherwise "A40156B" would come back
    // as "40156".
    hints.setReturnCodabarStartEnd(true);
    hints.setIsPure(pure);
    // The view borrows the pixels, so the image must outlive the read. The row stride is passed
    // because Qt pads rows to a multiple of four bytes, so it can exceed the width.
    const ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                                img.bytesPerLine());
    return ZXing::ReadBarcode(view, hints);
}

// A failed read becomes a visible marker, so that QCOMPARE shows "<not decoded>" beside the
// expected text instead of an empty string.
QString decodedText(const ZXing::Result& r)
{
    return r.isValid() ? QString::fromStdString(r.text()) : QStringLiteral("<not decoded>");
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data has filled in.
// The class has no fields: the slots build their own entities and can run alone or in another
// order. Because the class is defined in a .cpp, its moc output has to be included at the end.
class TstCodes : public QObject {
    Q_OBJECT

private slots:
    void linearCodesDecode_data();
    void linearCodesDecode();
    void matrixCodesDecode_data();
    void matrixCodesDecode();
    void moduleModesStillDecode_data();
    void moduleModesStillDecode();
    void invertedCodesDecodeOnDarkMaterial();
    void fixedSetCode128MatchesZint();
    void unholdableContentGivesClearError_data();
    void unholdableContentGivesClearError();
    void geometryFollowsModuleWidthAndHeight();
    void humanReadableTextAndMask();
    void typeListsAndCapabilities();
    void recordsRoundTrip();
};

// `expected` is what the decoder reports, not a copy of the content: check digits are added and
// the square brackets round GS1 identifiers are gone.
void TstCodes::linearCodesDecode_data()
{
    // The columns must be declared before the first row, and the values of a row must follow their
    // order and types. The format is therefore cast to int here and compared as int.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("format");

    using F = ZXing::BarcodeFormat;
    QTest::newRow("Code128") << 20 << "Quorix-128 abc"
                             << "Quorix-128 abc" << int(F::Code128);
    QTest::newRow("Code128B") << 60 << "Hello World"
                              << "Hello World" << int(F::Code128);
    QTest::newRow("Code128A fixed") << 150 << "ABC-123"
                                    << "ABC-123" << int(F::Code128);
    QTest::newRow("Code128C fixed") << 151 << "12345678"
                                    << "12345678" << int(F::Code128);
    // Identifier 01 has a fixed length of 14 digits, so no separator stands between its value and
    // the following 10.
    QTest::newRow("GS1-128 A") << 152 << "[01]12345678901231[10]ABC"
                               << "011234567890123110ABC" << int(F::Code128);
    // Identifier 10 has a variable length, so a group separator (0x1d) must end "ab12" before 21
    // begins. The literal is split there because the hex escape would otherwise take the digits of
    // "21X" into itself.
    QTest::newRow("GS1-128 B") << 153 << "[10]ab12[21]X"
                               << "10ab12\x1d"
                                  "21X"
                               << int(F::Code128);
    QTest::newRow("GS1-128 C") << 154 << "[01]12345678901231"
                               << "0112345678901231" << int(F::Code128);
    QTest::newRow("GS1-128 zint") << 16 << "[01]12345678901231"
                                  << "0112345678901231" << int(F::Code128);
    // Thirteen digits gain the identifier 01 and a check digit. Weighted 3, 1, 3, ... they sum to
    // 109, and 1 more makes 110, so the value ends in 1.
    QTest::newRow("EAN-14") << 72 << "1234567890123"
                            << "0112345678901231" << int(F::Code128);
    QTest::newRow("Code39") << 8 << "CODE39 TEST"
                            << "CODE39 TEST" << int(F::Code39);
    QTest::newRow("Code39 extended") << 9 << "Ext39 a+b"
                                     << "Ext39 a+b" << int(F::Code39);
    QTest::newRow("LOGMARS") << 50 << "LOG-123"
                             << "LOG-123" << int(F::Code39);
    QTest::newRow("Code93") << 25 << "CODE93 X"
                            << "CODE93 X" << int(F::Code93);
    QTest::newRow("Codabar") << 18 << "A40156B"
                             << "A40156B" << int(F::Codabar);
    // The check digit is added by the generator: weighted 1, 3, 1, ... the twelve digits sum to
    // 92, so 8 completes 100.
    QTest::newRow("EAN-13") << 13 << "123456789012"
                            << "1234567890128" << int(F::EAN13);
    // The same type as the EAN-13 row: the length of the content picks the symbol. Seven digits
    // give EAN-8, with check digit 0 because the weighted sum is already 60.
    QTest::newRow("EAN-8") << 13 << "1234567"
                           << "12345670" << int(F::EAN8);
    QTest::newRow("EAN-13 with check") << 14 << "1234567890128"
                                       << "1234567890128" << int(F::EAN13);
    QTest::newRow("UPC-A") << 34 << "12345678901"
                           << "123456789012" << int(F::UPCA);
    // Six digits gain the leading number system 0 and a check digit. That digit belongs to the
    // expanded number 01234500006, whose weighted sum is 36 + 9 = 45, so it is 5.
    QTest::newRow("UPC-E") << 37 << "123456"
                           << "01234565" << int(F::UPCE);
    QTest::newRow("ISBN") << 69 << "9780306406157"
                          << "9780306406157" << int(F::EAN13);
    QTest::newRow("Interleaved 2 of 5") << 3 << "12345678"
                                        << "12345678" << int(F::ITF);
    QTest::newRow("ITF-14") << 89 << "1234567890123"
                            << "12345678901231" << int(F::ITF);
    QTest::newRow("DataBar") << 29 << "0123456789012"
                             << "01234567890128" << int(F::DataBar);
    // Here the decoder reports the identifiers in round brackets, unlike in the GS1-128 rows,
    // where it gives the bare digits.
    QTest::newRow("DataBar Expanded") << 31 << "[01]98898765432106[3202]012345"
                                      << "(01)98898765432106(3202)012345" << int(F::DataBarExpanded);
}

void TstCodes::linearCodesDecode()
{
    QFETCH(int, type);
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QFETCH(int, format);

    BarCodeEntity code("code", content.toStdWString());
    code.changeCodeType(type);
    QCOMPARE(code.changeModuleWidth(0.3), kErrSuccess);
    QCOMPARE(code.changeHeight(12.0), kErrSuccess);
    QCOMPARE(code.generateLogicPath(), kErrSuccess);
    const MultiPathsConcept& paths = code.getLogicPath();
    QVERIFY(!paths.empty());

    // 4.0 / 0.3 px/mm times a module of 0.3 mm is 4 px per module. A whole number keeps the bar
    // widths in proportion when there is no antialiasing.
    const ZXing::Result r = decode(render(paths, 4.0 / 0.3));
    QCOMPARE(decodedText(r), expected);
    // The text alone would not show that the right symbology was drawn, since several of them can
    // carry the same digits.
    QCOMPARE(int(r.format()), format);
}

void TstCodes::matrixCodesDecode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("gs1");

    using F = ZXing::BarcodeFormat;
    QTest::newRow("QR") << 58 << "Quorix QR 0123"
                        << "Quorix QR 0123" << int(F::QRCode) << false;
    QTest::newRow("QR Chinese") << 58 << QString::fromUtf8("激光打标 2026") << QString::fromUtf8("激光打标 2026")
                                << int(F::QRCode) << false;
    QTest::newRow("QR long") << 58 << QString(300, QLatin1Char('x')) << QString(300, QLatin1Char('x')) << int(F::QRCode)
                             << false;
    QTest::newRow("Micro QR") << 97 << "12345"
                              << "12345" << int(F::MicroQRCode) << false;
    QTest::newRow("DataMatrix") << 71 << "Quorix DM 42"
                                << "Quorix DM 42" << int(F::DataMatrix) << false;
    QTest::newRow("DataMatrix GS1") << 71 << "[01]12345678901231[10]LOT7"
                                    << "0112345678901231"
                                       "10LOT7"
                                    << int(F::DataMatrix) << true;
    QTest::newRow("Aztec") << 92 << "Aztec quorix"
                           << "Aztec quorix" << int(F::Aztec) << false;
    QTest::newRow("PDF417") << 55 << "PDF417 quorix"
                            << "PDF417 quorix" << int(F::PDF417) << false;
    QTest::newRow("MaxiCode") << 57 << "MAXICODE 2026"
                              << "MAXICODE 2026" << int(F::MaxiCode) << false;
    // HIBC puts "+" in front and a modulo 43 check character behind. The values of
    // "+A123BJC5D6E71" sum to 145, and 145 mod 43 = 16, which is G.
    QTest::newRow("HIBC QR") << 104 << "A123BJC5D6E71"
                             << "+A123BJC5D6E71G" << int(F::QRCode) << false;
}

void TstCodes::matrixCodesDecode()
{
    QFETCH(int, type);
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QFETCH(int, format);
    QFETCH(bool, gs1);

    QRcodeEntity code("code", content.toStdWString());
    code.changeCodeType(type);
    code.setGS1(gs1);
    code.setGSBrackets(true);
    QCOMPARE(code.changeModuleWidth(0.5), kErrSuccess);
    QCOMPARE(code.generateLogicPath(), kErrSuccess);
    // 12 px/mm times a module of 0.5 mm gives 6 px per module. The module size has to be passed to
    // render() as well, since its default is 0.3.
    const QImage img = render(code.getLogicPath(), 6.0 / 0.5, false, 0.5);
    // MaxiCode is read from a pure picture only (no finder search in this decoder): the white
    // margin of the render (72 px here) is cut down to two pixels.
    const ZXing::Result r
        = decode(type == 57 ? img.copy(70, 70, img.width() - 140, img.height() - 140) : img, type == 57);
    QCOMPARE(decodedText(r), expected);
    QCOMPARE(int(r.format()), format);
}

void TstCodes::moduleModesStillDecode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ratio");
    QTest::newRow("rectangle") << int(kQrModeRectangle) << 100;
    // The one row with a ratio below 100: the squares no longer fill their modules, so the read
    // must cope with light gaps inside dark areas.
    QTest::newRow("smaller squares") << int(kQrModeRectangle) << 90;
    QTest::newRow("circle") << int(kQrModeCircle) << 100;
    QTest::newRow("arcuate") << int(kQrModeArcuate) << 100;
    QTest::newRow("line") << int(kQrModeLine) << 100;
    QTest::newRow("dash line") << int(kQrModeDashLine) << 100;
    QTest::newRow("dots") << int(kQrModeDot) << 100;
    QTest::newRow("bitmap") << int(kQrModeBitmap) << 100;
    QTest::newRow("fill") << int(kQrModeFill) << 100;
}

void TstCodes::moduleModesStillDecode()
{
    QFETCH(int, mode);
    QFETCH(int, ratio);
    QRcodeEntity code("code", L"MODE TEST 7");
    QCOMPARE(code.changeMode(mode), kErrSuccess);
    QCOMPARE(code.changeRatio(uint8_t(ratio)), kErrSuccess);
    code.changeDualDirection(true);
    QCOMPARE(code.changeModuleWidth(0.5), kErrSuccess);
    QCOMPARE(code.generateLogicPath(), kErrSuccess);
    const MultiPathsConcept& paths = code.getLogicPath();
    // Line modes are open strokes, dot modes kind 2 points, the others closed outlines.
    for (const PathF2d& p : paths.groups.front().paths) {
        // The first point must be repeated exactly at the end, the same test by which render()
        // chooses between filling and stroking.
        if (mode == kQrModeDot || mode == kQrModeBitmap)
            QCOMPARE(int(p.kind), int(kPathDots));
        else if (mode != kQrModeLine && mode != kQrModeDashLine)
            QCOMPARE(p.points.front(), p.points.back());
    }
    // Read as a camera sees a marked code: at about three pixels per module, so the gaps between
    // dots and rounded modules blur into the dark modules around them.
    const QImage sharp = render(paths, 18.0, false, 0.5);
    // 18 px/mm is 9 px per module, and a third of that is 3 px. Smooth scaling averages the gaps
    // into grey; the result is converted back because decode() reads one byte per pixel and
    // scaling may change the format.
    const QImage seen
        = sharp.scaled(sharp.width() / 3, sharp.height() / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_Grayscale8);
    const ZXing::Result r = decode(seen);
    QCOMPARE(decodedText(r), QStringLiteral("MODE TEST 7"));

    if (mode == kQrModeFill) {
        // Merged regions: far fewer outlines than dark modules.
        QRcodeEntity squares("code", L"MODE TEST 7");
        // The path is asked for without generateLogicPath(), so getLogicPath() has to build it on
        // demand. The module width is left at its default, as the number of outlines does not
        // depend on it.
        squares.changeMode(kQrModeRectangle);
        // Fewer than a third as many outlines; multiplying by 3 avoids the rounding of an integer
        // division.
        QVERIFY(paths.groups.front().paths.size() * 3 < squares.getLogicPath().groups.front().paths.size());
    }
}

void TstCodes::invertedCodesDecodeOnDarkMaterial()
{
    QRcodeEntity qr("qr", L"INVERTED QR");
    qr.changeReverse(true);
    qr.changeModuleWidth(0.5);
    QCOMPARE(qr.generateLogicPath(), kErrSuccess);
    // A reversed code marks the light modules. With white ink on black the picture has its usual
    // polarity again, so the decoder needs no option for inverted codes.
    QCOMPARE(decodedText(decode(render(qr.getLogicPath(), 12.0, true, 0.5))), QStringLiteral("INVERTED QR"));
    // The border of one module: the code grows by two modules each way.
    QRcodeEntity plain("qr", L"INVERTED QR");
    plain.changeModuleWidth(0.5);
    // Two modules of 0.5 mm make the 1.0 mm. QCOMPARE compares doubles with a relative tolerance,
    // so rounding does no harm.
    QCOMPARE(qr.getRange().width(), plain.getRange().width() + 1.0);

    BarCodeEntity bar("bar", L"INVERTED-128");
    bar.changeReverse(true);
    // The sizes checked below show the order: the first two margins add to the height (1 + 1 = 2
    // mm), the last two to the width (3 + 3 = 6 mm).
    bar.changeMargin(std::array<double, 4> {1.0, 1.0, 3.0, 3.0});
    QCOMPARE(bar.generateLogicPath(), kErrSuccess);
    QCOMPARE(decodedText(decode(render(bar.getLogicPath(), 4.0 / 0.3, true))), QStringLiteral("INVERTED-128"));
    BarCodeEntity plainBar("bar", L"INVERTED-128");
    plainBar.changeEnableText(false);
    // Text is turned off on both codes so that the ranges measure bars and margins alone.
    // getRange() must take account of the change without another generateLogicPath().
    bar.changeEnableText(false);
    QVERIFY(std::fabs(bar.getRange().width() - (plainBar.getRange().width() + 6.0)) < 1e-6);
    QVERIFY(std::fabs(bar.getRange().height() - (plainBar.getRange().height() + 2.0)) < 1e-6);
}

void TstCodes::fixedSetCode128MatchesZint()
{
    // Our fixed set C and zint's Code 128, which also takes set C for an even run of digits, draw
    // the same bars: the pattern table and the check character are checked bar by bar.
    auto bars = [](int type, const std::wstring& text) {
        BarCodeEntity c("c", text);
        c.changeCodeType(type);
        c.changeEnableText(false);
        c.generateLogicPath();
        std::vector<std::pair<double, double>> xs;
        // One pair for each bar: the x of its first two corners. The pair spans the bar's width as
        // long as an outline starts along a horizontal side, and both types must list their bars
        // in the same order to be compared.
        for (const PathF2d& p : c.getLogicPath().groups.front().paths)
            xs.emplace_back(p.points[0].x(), p.points[1].x());
        return xs;
    };
    // Sixteen digits make eight set C symbols. With start, check and stop that is 10 * 11 + 13 =
    // 123 modules and 10 * 3 + 4 = 34 bars.
    const auto ours = bars(151, L"0123456789987654");
    const auto zints = bars(20, L"0123456789987654");
    // Two empty lists would be equal and pass the comparison below without checking anything.
    QVERIFY(!ours.empty());
    QCOMPARE(ours.size(), zints.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        QVERIFY(std::fabs(ours[i].first - zints[i].first) < 1e-9);
        QVERIFY(std::fabs(ours[i].second - zints[i].second) < 1e-9);
    }
}

// `matrixSize` is applied to the 2-D rows alone, where 0 leaves the choice of size to the
// generator. Linear rows carry a 0 merely to fill the column.
void TstCodes::unholdableContentGivesClearError_data()
{
    QTest::addColumn<bool>("twoD");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("matrixSize");
    QTest::addColumn<uint>("error");

    QTest::newRow("EAN letters") << false << 13 << "12A" << 0 << uint(kErrContentNotSupported);
    // The right check digit of 123456789012 is 8, so a final 7 must be refused rather than
    // silently replaced.
    QTest::newRow("EAN wrong check") << false << 14 << "1234567890127" << 0 << uint(kErrIllegalChecksum);
    QTest::newRow("EAN too long") << false << 13 << "12345678901234567890" << 0 << uint(kErrIllegalLength);
    QTest::newRow("empty Code128") << false << 20 << "" << 0 << uint(kErrIllegalLength);
    QTest::newRow("Code128C odd") << false << 151 << "123" << 0 << uint(kErrIllegalLength);
    // The length is even on purpose, so that the letters cause the error and not the odd count
    // tested in the row above.
    QTest::newRow("Code128C letters") << false << 151 << "12AB" << 0 << uint(kErrContentNotSupported);
    QTest::newRow("Code128A lower case") << false << 150 << "abc" << 0 << uint(kErrContentNotSupported);
    QTest::newRow("GS1 bad brackets") << false << 154 << "[01" << 0 << uint(kErrContentNotSupported);
    QTest::newRow("composite without part") << false << 130 << "1234567" << 0 << uint(kErrContentNotSupported);
    QTest::newRow("unknown type") << false << 5 << "1234" << 0 << uint(kErrNotSupported);
    QTest::newRow("colour Ultracode") << true << 144 << "ULTRA" << 0 << uint(kErrNotSupported);
    // Even version 40 at its lowest correction level holds 4296 alphanumeric characters, so no
    // size can take 8000.
    QTest::newRow("QR too long") << true << 58 << QString(8000, QLatin1Char('A')) << 0 << uint(kErrIllegalLength);
    // Lower case needs byte mode, in which version 1 holds at most 17 characters. A chosen size
    // must not be enlarged silently to fit the 60.
    QTest::newRow("QR version too small")
        << true << 58 << QString(60, QLatin1Char('a')) << 1 << uint(kErrIllegalLength);
    // The content would fit easily; the size itself is refused, since versions end at 40. Hence a
    // parameter error and not a length error.
    QTest::newRow("QR version outside list") << true << 58 << "A" << 41 << uint(kErrIllegalParam);
    QTest::newRow("empty QR") << true << 58 << "" << 0 << uint(kErrIllegalLength);
}

void TstCodes::unholdableContentGivesClearError()
{
    QFETCH(bool, twoD);
    QFETCH(int, type);
    QFETCH(QString, content);
    QFETCH(int, matrixSize);
    QFETCH(uint, error);

    // Held through the base class so that the checks below serve both kinds. The matrix size is
    // set while the pointer still has the 2-D type.
    std::shared_ptr<CodeEntity> code;
    if (twoD) {
        auto qr = std::make_shared<QRcodeEntity>("c", content.toStdWString());
        qr->changeMatrixSize(int16_t(matrixSize));
        code = qr;
    } else {
        code = std::make_shared<BarCodeEntity>("c", content.toStdWString());
    }
    code->changeCodeType(type);
    QCOMPARE(uint(code->generateLogicPath()), error);
    // The error must be remembered by the shape as well as returned, and a failed build must leave
    // an empty path and an invalid range rather than older geometry.
    QCOMPARE(uint(code->logicPathError()), error);
    QVERIFY(code->getLogicPath().empty());
    QVERIFY(!code->getRange().isValid());

    // The same shape with content it can hold builds again.
    if (type == 13) {
        // Applies to the two rows of type 13. Twelve digits are valid for it, so an earlier error
        // must not stick to the shape once its content changes.
        code->changeContent(L"123456789012");
        QCOMPARE(code->generateLogicPath(), kErrSuccess);
        QVERIFY(!code->getLogicPath().empty());
    }
}

void TstCodes::geometryFollowsModuleWidthAndHeight()
{
    // Code 128 "A": start B + 'A' + check + stop = 11 + 11 + 11 + 13 = 46 modules.
    BarCodeEntity bar("b", L"A");
    // Without text the range is that of the bars alone, so 46 * 0.25 = 11.5 mm and the height of 8
    // mm can be checked exactly.
    bar.changeEnableText(false);
    bar.changeModuleWidth(0.25);
    bar.changeHeight(8.0);
    QCOMPARE(bar.generateLogicPath(), kErrSuccess);
    const Rect2dConcept r = bar.getRange();
    QVERIFY(std::fabs(r.width() - 46 * 0.25) < 1e-9);
    QVERIFY(std::fabs(r.height() - 8.0) < 1e-9);
    // The code is built centred on the origin, which the check of the translated QR code below
    // also relies on.
    QVERIFY(std::fabs(r.center().x()) < 1e-9 && std::fabs(r.center().y()) < 1e-9);
    for (const PathF2d& p : bar.getLogicPath().groups.front().paths) {
        // Four corners and the first one again, which makes each bar a closed outline that can be
        // filled.
        QCOMPARE(p.points.size(), size_t(5));
        QCOMPARE(p.points.front(), p.points.back());
    }
    QVERIFY(bar.supportFill());

    // QR version 1 is 21 x 21 modules.
    QRcodeEntity qr("q", L"1");
    qr.changeModuleWidth(0.4);
    qr.changeMatrixSize(1);
    QCOMPARE(qr.generateLogicPath(), kErrSuccess);
    QVERIFY(std::fabs(qr.getRange().width() - 21 * 0.4) < 1e-9);
    QVERIFY(std::fabs(qr.getRange().height() - 21 * 0.4) < 1e-9);

    // The placement matrix moves the whole code.
    qr.translate(100.0, 50.0);
    // getRange() answers in placed coordinates: the centre was at 0, so after the move its x is
    // the shift itself.
    QVERIFY(std::fabs(qr.getRange().center().x() - 100.0) < 1e-9);
}

void TstCodes::humanReadableTextAndMask()
{
    BarCodeEntity bar("b", L"12345678901");
    bar.changeCodeType(34); // UPC-A adds its check digit 2
    bar.changeEnableText(true);
    QCOMPARE(bar.generateLogicPath(), kErrSuccess);
    QCOMPARE(bar.humanReadableText(), std::wstring(L"123456789012"));
    const MultiPathsConcept& paths = bar.getLogicPath();
    // Group 0 holds the bars and group 1 the text. The checks below index the groups by this
    // order.
    QCOMPARE(paths.groups.size(), size_t(2));
    QCOMPARE(int(paths.groups[1].tag), int(kTagCodeText));
    // The text lies under the bars.
    MultiPathsConcept bars, text;
    bars.groups.push_back(paths.groups[0]);
    text.groups.push_back(paths.groups[1]);
    // With y growing upwards, lying under the bars means that the top of the text is no higher
    // than their bottom edge.
    QVERIFY(text.bounds().top() <= bars.bounds().bottom() + 1e-9);
    // The offset moves it.
    const double before = text.bounds().bottom();
    // `before` was stored as a number first, because the offset makes the next getLogicPath()
    // build new geometry. The bottom must then drop by exactly 2 mm.
    bar.changeTextOffset(PointF2d(0.0, -2.0));
    MultiPathsConcept moved;
    moved.groups.push_back(bar.getLogicPath().groups[1]);
    QVERIFY(std::fabs(moved.bounds().bottom() - (before - 2.0)) < 1e-6);

    // Mask: "#" next, "?" skip, "%" check digit, "/" line break, literal characters.
    bar.changeEnableTextMask(true);
    // Traced over 12345678901 with check digit 2: "#" gives 1, "?" drops the 2, "##" gives 34, "-"
    // stays, "%" gives 2, "/" breaks the line and X stays, hence "134-2", a new line and "X".
    bar.changeTextMask(L"#?##-%/X");
    // Called for its effect: it rebuilds the code, and with it the text that humanReadableText()
    // returns under the new mask.
    bar.getLogicPath();
    QCOMPARE(bar.humanReadableText(), std::wstring(L"134-2\nX"));

    // Text off: one group only.
    bar.changeEnableText(false);
    QCOMPARE(bar.getLogicPath().groups.size(), size_t(1));

    // A 2-D code prints its content.
    QRcodeEntity qr("q", L"HELLO");
    qr.changeEnableText(true);
    QCOMPARE(qr.generateLogicPath(), kErrSuccess);
    QCOMPARE(qr.getLogicPath().groups.size(), size_t(2));
    QCOMPARE(qr.humanReadableText(), std::wstring(L"HELLO"));
}

void TstCodes::typeListsAndCapabilities()
{
    // Every type of the 100-row table is in exactly one list.
    QCOMPARE(BarcodeProperty::allTypes().size(), size_t(100));
    const auto linear = BarCodeEntity::supportTypeList();
    const auto matrix = QRcodeEntity::supportTypeList();
    QCOMPARE(linear.size() + matrix.size(), size_t(99)); // Ultracode cannot be marked in one colour
    auto has = [](const std::vector<BarcodeProperty>& l, int t) {
        return std::any_of(l.begin(), l.end(), [t](const BarcodeProperty& p) { return p.type == t; });
    };
    // QVERIFY2 carries the type number, as a failure inside the loop would not otherwise tell
    // which type is absent.
    for (int t : {1, 20, 60, 89, 150, 151, 152, 153, 154})
        QVERIFY2(has(linear, t), qPrintable(QString::number(t)));
    for (int t : {55, 58, 71, 92, 97, 115, 116, 145})
        QVERIFY2(has(matrix, t), qPrintable(QString::number(t)));

    // Option lists: QR has ECC, 40 versions and 8 masks, each list led by "Auto" = 0.
    const CapabilityList ecc = BarcodeProperty::supportedECCOptions(58);
    // A list can be null, which means that the type does not offer the option; the checks with "!"
    // below rely on that. It must be tested before it is dereferenced.
    QVERIFY(ecc);
    // "Auto" and the four correction levels L, M, Q and H.
    QCOMPARE(ecc->size(), size_t(5));
    QCOMPARE(ecc->front()->value, 0);
    QCOMPARE(BarcodeProperty::supportedSizeOptions(58)->size(), size_t(41));
    // With "Auto" at index 0, index 1 is version 1, so an index in this list equals the value that
    // changeMatrixSize() takes.
    QCOMPARE(QString::fromUtf8(BarcodeProperty::supportedSizeOptions(58)->at(1)->name), QStringLiteral("1 (21x21)"));
    QCOMPARE(BarcodeProperty::supportedMaskOptions(58)->size(), size_t(9));
    QVERIFY(!BarcodeProperty::supportedECCOptions(71));
    QVERIFY(!BarcodeProperty::supportedRowsOptions(58));
    QCOMPARE(BarcodeProperty::supportedRowsOptions(55)->back()->value, 90);

    // Each listed DataMatrix size gives a symbol of that size.
    QRcodeEntity dm("dm", L"1");
    dm.changeCodeType(71);
    dm.changeModuleWidth(1.0);
    // The square DataMatrix sizes begin 10, 12, 14, so entry 3 is 14 x 14. With a module of 1 mm
    // the width in millimetres is the number of modules.
    dm.changeMatrixSize(3);
    QCOMPARE(dm.generateLogicPath(), kErrSuccess);
    QCOMPARE(dm.getRange().width(), 14.0);

    // A mask chosen from the list is applied: different masks give different symbols, both readable.
    QRcodeEntity m1("m", L"MASK"), m2("m", L"MASK");
    m1.changeModuleWidth(0.5);
    m2.changeModuleWidth(0.5);
    // Value 0 is "Auto", so 1 and 6 are the first and sixth fixed masks, and neither leaves the
    // choice to the generator.
    m1.changeDataMask(1);
    m2.changeDataMask(6);
    QVERIFY(m1.getLogicPath() != m2.getLogicPath());
    QCOMPARE(decodedText(decode(render(m2.getLogicPath(), 12.0, false, 0.5))), QStringLiteral("MASK"));
}

void TstCodes::recordsRoundTrip()
{
    QRcodeEntity qr("qr", L"ROUND");
    qr.changeCodeType(71);
    // The settings from here on are mostly distinctive values, so that one lost in saving or
    // loading shows up in the comparisons below.
    qr.changeMode(kQrModeCircle);
    qr.changeRatio(80);
    qr.changeMultiplierX(2);
    qr.setGS1(false);
    qr.changeCodePage(936);
    qr.changeEnableText(true);
    qr.changeTextMask(L"#/#");
    qr.changeTextOffset(PointF2d(0.5, -1.0));
    qr.changeEnableDataSource(true);
    qr.changeDataSources({"{a}", "{b}"});
    utils::JsonObject rec;
    qr.save(rec);
    // Starts as a failure, so the comparison with success passes only if createFromJson() really
    // writes the result.
    SdkError err = kErrFailed;
    ShapePtr back = ShapeMgr::createFromJson(rec, err);
    QCOMPARE(err, kErrSuccess);
    // The record itself must tell the factory which class to build; the cast gives null if another
    // kind came back.
    auto copy = std::dynamic_pointer_cast<QRcodeEntity>(back);
    QVERIFY(copy);
    utils::JsonObject again;
    copy->save(again);
    // Saving the copy again and comparing the whole text covers each stored field, including those
    // not checked through a getter below.
    QCOMPARE(QString::fromStdString(again.toJson()), QString::fromStdString(rec.toJson()));
    QCOMPARE(copy->getMode(), kQrModeCircle);
    QCOMPARE(copy->getCodePage(), uint16_t(936));
    QCOMPARE(copy->getLogicPath(), qr.getLogicPath());

    BarCodeEntity bar("bar", L"ROUND-1");
    // The last two margins differ, so mixing them up in the record would show in the check of
    // index 3.
    bar.changeMargin(std::array<double, 4> {0.5, 0.5, 1.5, 2.5});
    bar.changeCheckDigit(true);
    bar.changeCodeType(8);
    utils::JsonObject brec;
    bar.save(brec);
    back = ShapeMgr::createFromJson(brec, err);
    QCOMPARE(err, kErrSuccess);
    auto bcopy = std::dynamic_pointer_cast<BarCodeEntity>(back);
    QVERIFY(bcopy);
    QVERIFY(bcopy->getEnableCheckDigit());
    QCOMPARE(bcopy->getMargin()[3], 2.5);
    QCOMPARE(bcopy->getLogicPath(), bar.getLogicPath());

    // A malformed value is refused and leaves the shape as it was.
    utils::JsonObject bad = brec;
    bad.set("Margin", std::string("wide"));
    // Loads into the existing shape, with nothing but the margin spoilt. The refusal must not
    // leave it half changed, so the old 2.5 is read back next.
    QCOMPARE(bcopy->load(bad), kErrIllegalShape);
    QCOMPARE(bcopy->getMargin()[3], 2.5);
    bad = rec;
    // Right in kind but outside the known modes. Through the factory a refused record yields no
    // shape at all, and the reason comes back in `err`.
    bad.set("Mode", 12);
    QVERIFY(ShapeMgr::createFromJson(bad, err) == nullptr);
    QCOMPARE(err, kErrIllegalShape);
}

QUORIX_TEST_MAIN(TstCodes)
#include "tst_codes.moc"
