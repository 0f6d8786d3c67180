// Fonts and texts: the installed font list, the faces of font collections against FreeType's,
// single-line fonts, text outlines against Qt's own text path, layout settings, empty and missing
// fonts, variable content and document records.

#include "Near.h"
#include "TestRun.h"
#include "dataSource/DataSourceEntityList.h"
#include "dataSource/Sources.h"
#include "shape/Fonts.h"
#include "shape/ShapeMgr.h"
#include "shape/TextEntity.h"
#include "zurDI/ZurDoc.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainterPath>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

namespace {

using quorix::test::nearRelative;

FontPtr dejaVu()
{
    return FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType);
}

Rect2dConcept rangeOf(const std::wstring& text, const TextParam& param, TextContentParam content = TextContentParam(),
                      PathTextParam path = PathTextParam())
{
    TextEntity t("t", text);
    t.changeTextParam(param);
    t.changeTextContentParam(content);
    t.changePathTextParam(path);
    return t.getRange();
}

// A face of a font file as FreeType reads it, closed with the reader.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeFace(const std::string& file, int index)
    {
        if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), index, &face) != 0)
            face = nullptr;
    }
    ~FreeTypeFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    // A character's advance and outline box, in ems.
    bool glyph(char32_t c, double& advance, FT_BBox& box) const
    {
        if (!face || FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_SCALE) != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        advance = double(face->glyph->advance.x) / face->units_per_EM;
        return FT_Outline_Get_BBox(&face->glyph->outline, &box) == 0;
    }
};

// The installed Noto Sans CJK collection (the package list installs it).
const char* const kNotoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The index of the face of that family in a font file, as FreeType reads it; -1 when none is.
int freeTypeIndexOf(const char* file, const QString& family)
{
    const FreeTypeFace first(file, 0);
    for (int index = 0; first.face && index < int(first.face->num_faces); ++index) {
        const FreeTypeFace face(file, index);
        if (face.face && QString::fromUtf8(face.face->family_name) == family)
            return index;
    }
    return -1;
}

TextParam styled(FontPtr font, float size)
{
    TextParam p;
    p.changeFont(std::move(font));
    p.changeFontSize(size);
    return p;
}

// A small stroke font: every printable character from the space to 'Z' is blank except 'A', the
// three strokes of the simplex roman 'A' (apex at y -5, feet at 9, bar at 2; y down, offset 'R').
QByteArray strokeFontFile()
{
    QByteArray data;
    for (int c = 32; c <= 'Z'; ++c) {
        QByteArray rec = QByteArray::number(c).rightJustified(5, ' ');
        if (c == 'A')
            rec += "  9MWRMJ[ RRMZ[ RLTXT";
        else
            rec += "  1JZ";
        data += rec + "\n";
    }
    return data;
}

} // namespace

class TstText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installedFontList();
    void loadByFileName();
    void everyFaceOfACollectionListed();
    void textDrawnWithTheFaceItNames_data();
    void textDrawnWithTheFaceItNames();
    void fallbackTakesTheFaceFontconfigPuts_data();
    void fallbackTakesTheFaceFontconfigPuts();
    void outlineMatchesQtTextPath_data();
    void outlineMatchesQtTextPath();
    void capHeightIsFontSizeTimesFontMetric();
    void layoutSettings();
    void arcText();
    void styles();
    void singleLineFont();
    void emptyTextAndMissingFont();
    void unreadableFontGivesClearError();
    void variableContentThroughResolver();
    void variableContentInADocument();
    void recordsRoundTrip();
    void copiesAndAssignment();

private:
    QString m_fontFolder;
};

void TstText::initTestCase()
{
    // The program's font folder of this test run (a fresh data folder per test program).
    m_fontFolder = QString::fromStdString(FontMgr::instance()->fontFolder());
    QVERIFY(QDir().mkpath(m_fontFolder));
    QFile f(m_fontFolder + QStringLiteral("/teststroke.jhf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(strokeFontFile());
    f.close();
    FontMgr::instance()->rescan();
    QVERIFY2(dejaVu(), "DejaVu Sans is installed by the package list");
}

void TstText::installedFontList()
{
    const auto fonts = FontMgr::instance()->installedFontList(kFontTrueType);
    QVERIFY(fonts.size() >= 2);
    for (size_t i = 1; i < fonts.size(); ++i)
        QVERIFY(fonts[i - 1]->name() < fonts[i]->name());
    for (const FontPtr& f : fonts) {
        QCOMPARE(f->type(), kFontTrueType);
        QCOMPARE(f->name(), f->family() + "[" + f->style() + "]");
        QCOMPARE(f->displayText(), f->name());
        QVERIFY(!f->filePath().empty());
    }
    const FontPtr d = dejaVu();
    QVERIFY(d->hasGlyph(U'A'));
    QVERIFY(!d->hasGlyph(U'\x6FC0')); // a CJK character DejaVu lacks

    // Single-line fonts: the program's folder holds one.
    const auto strokes = FontMgr::instance()->installedFontList(kFontSingleLine);
    QVERIFY(std::any_of(strokes.begin(), strokes.end(),
                        [](const FontPtr& f) { return f->name() == "teststroke[Regular]"; }));
    QVERIFY(FontMgr::instance()->installedFontList(kFontBitmap).empty());
    QVERIFY(FontMgr::instance()->installedFontList(kFontCustom).empty());

    // The default font is an installed outline font with a regular face; a chosen default holds.
    const FontPtr def = FontMgr::instance()->getDefaultFont();
    QVERIFY(def);
    QCOMPARE(def->type(), kFontTrueType);
    QVERIFY(def->style().find("Bold") == std::string::npos);
    FontMgr::instance()->setDefaultFont(fonts.back());
    QCOMPARE(FontMgr::instance()->getDefaultFont(), fonts.back());
    FontMgr::instance()->setDefaultFont(def);
}

void TstText::loadByFileName()
{
    SdkError err = kErrFailed;
    FontPtr f = FontMgr::instance()->loadFontByFileName("DEJAVUSANS.TTF", 0, err);
    QCOMPARE(err, kErrSuccess);
    QVERIFY(f);
    QCOMPARE(f->name(), std::string("DejaVu Sans[Book]"));
    f = FontMgr::instance()->loadFontByFileName("/some/folder/TestStroke.JHF", 0, err);
    QCOMPARE(err, kErrSuccess);
    QCOMPARE(f->type(), kFontSingleLine);
    f = FontMgr::instance()->loadFontByFileName("no-such-font.ttf", 0, err);
    QCOMPARE(err, kErrNotFound);
    QVERIFY(!f);
    // A Windows font file resolves to an installed stand-in, or is reported missing: never a
    // bold or italic face for the regular file.
    f = FontMgr::instance()->loadFontByFileName("arial.ttf", 0, err);
    if (f) {
        QCOMPARE(err, kErrSuccess);
        QVERIFY(f->style().find("Bold") == std::string::npos && f->style().find("Italic") == std::string::npos);
    } else {
        QCOMPARE(err, kErrNotFound);
    }
}

// Every face of a font collection is listed under its own family and style, with its index in
// the file; FreeType reads the same names at that index.
void TstText::everyFaceOfACollectionListed()
{
    const auto fonts = FontMgr::instance()->installedFontList(kFontTrueType);
    const FreeTypeFace first(kNotoSansCjk, 0);
    QVERIFY2(first.face, kNotoSansCjk);
    QVERIFY(first.face->num_faces >= 4);
    QSet<QString> families;
    for (int index = 0; index < int(first.face->num_faces); ++index) {
        const FreeTypeFace face(kNotoSansCjk, index);
        QVERIFY(face.face);
        const std::string name = std::string(face.face->family_name) + "[" + face.face->style_name + "]";
        const FontPtr font = FontMgr::instance()->findFont(name, kFontTrueType);
        QVERIFY2(font, name.c_str());
        QCOMPARE(font->filePath(), std::string(kNotoSansCjk));
        QCOMPARE(font->faceIndex(), index);
        families.insert(QString::fromStdString(font->family()));
        // Listed once.
        QCOMPARE(
            std::count_if(fonts.begin(), fonts.end(),
                          [&](const FontPtr& f) { return f->filePath() == kNotoSansCjk && f->faceIndex() == index; }),
            1L);
    }
    for (const char* region : {"SC", "TC", "KR", "JP"})
        QVERIFY2(families.contains(QStringLiteral("Noto Sans CJK ") + QLatin1String(region)), region);
}

// Text set in a face of a collection is drawn with that face: the advance of a Chinese quote
// (half an em in the simplified Chinese face, a whole one in the Japanese) and the outline of
// characters whose forms differ by region are FreeType's of that face.
void TstText::textDrawnWithTheFaceItNames_data()
{
    QTest::addColumn<QString>("family");
    for (const char* region : {"SC", "TC", "KR", "JP"})
        QTest::newRow(region) << QStringLiteral("Noto Sans CJK ") + QLatin1String(region);
}

void TstText::textDrawnWithTheFaceItNames()
{
    QFETCH(QString, family);
    // What a text naming the face draws with (a document's text, a drawing's).
    const FontPtr font = FontMgr::instance()->resolveFont(family.toStdString() + "[Regular]", kFontTrueType);
    QVERIFY(font);
    const FreeTypeFace reference(kNotoSansCjk, freeTypeIndexOf(kNotoSansCjk, family));
    QVERIFY2(reference.face, qPrintable(family));
    const double size = 10.0;
    const TextParam param = styled(font, float(size));
    // The quote's advance: how far it moves the ideograph after it.
    double advance = 0;
    FT_BBox box;
    QVERIFY(reference.glyph(U'\x201C', advance, box));
    const double quote = rangeOf(L"\x201C\x4E2D", param).right() - rangeOf(L"\x4E2D", param).right();
    QVERIFY2(std::fabs(quote - advance * size) < 1e-3 * size,
             qPrintable(QStringLiteral("%1 vs FreeType's %2").arg(quote).arg(advance * size)));
    // 直, 骨, 角: their ink boxes.
    for (const char32_t c : {U'\x76F4', U'\x9AA8', U'\x89D2'}) {
        QVERIFY(reference.glyph(c, advance, box));
        const double em = reference.face->units_per_EM;
        const Rect2dConcept got = rangeOf(std::wstring(1, wchar_t(c)), param);
        const QString seen = QStringLiteral("U+%1: %2 %3 %4 %5 vs FreeType's %6 %7 %8 %9")
                                 .arg(uint(c), 0, 16)
                                 .arg(got.left())
                                 .arg(got.bottom())
                                 .arg(got.right())
                                 .arg(got.top())
                                 .arg(box.xMin * size / em)
                                 .arg(box.yMin * size / em)
                                 .arg(box.xMax * size / em)
                                 .arg(box.yMax * size / em);
        QVERIFY2(std::fabs(got.left() - box.xMin * size / em) < 0.005 * size, qPrintable(seen));
        QVERIFY2(std::fabs(got.right() - box.xMax * size / em) < 0.005 * size, qPrintable(seen));
        QVERIFY2(std::fabs(got.bottom() - box.yMin * size / em) < 0.005 * size, qPrintable(seen));
        QVERIFY2(std::fabs(got.top() - box.yMax * size / em) < 0.005 * size, qPrintable(seen));
    }
    // 直 differs from the Japanese face's where FreeType's outlines of the two faces differ.
    const FontPtr japanese = FontMgr::instance()->resolveFont("Noto Sans CJK JP[Regular]", kFontTrueType);
    QVERIFY(japanese);
    const FreeTypeFace japaneseReference(kNotoSansCjk,
                                         freeTypeIndexOf(kNotoSansCjk, QStringLiteral("Noto Sans CJK JP")));
    const auto freeTypePoints = [](const FreeTypeFace& f) {
        std::vector<std::pair<long, long>> points;
        if (f.face && FT_Load_Char(f.face, 0x76F4, FT_LOAD_NO_SCALE) == 0)
            for (int i = 0; i < f.face->glyph->outline.n_points; ++i)
                points.emplace_back(f.face->glyph->outline.points[i].x, f.face->glyph->outline.points[i].y);
        return points;
    };
    const auto ourPoints = [size](const FontPtr& f) {
        TextEntity t("t", L"\x76F4");
        t.changeTextParam(styled(f, float(size)));
        std::vector<PointF2d> points;
        for (const auto& group : t.getLogicPath().groups)
            for (const PathF2d& path : group.paths)
                points.insert(points.end(), path.points.begin(), path.points.end());
        return points;
    };
    const auto referencePoints = freeTypePoints(reference);
    QVERIFY(!referencePoints.empty());
    const bool sameForm = referencePoints == freeTypePoints(japaneseReference);
    QCOMPARE(ourPoints(font) == ourPoints(japanese), sameForm);
    if (family.endsWith(QLatin1String("SC")))
        QVERIFY(!sameForm);
}

// A family none of whose faces has the character falls to fontconfig's order, which puts that
// family's face first (nothing has a character of the last private plane): the font given is
// that face of the collection, at its index, not another face of the same file.
void TstText::fallbackTakesTheFaceFontconfigPuts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("file");
    const QString bold = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");
    for (const char* region : {"SC", "TC", "KR", "JP"}) {
        const QString family = QStringLiteral("Noto Sans CJK ") + QLatin1String(region);
        QTest::addRow("%s", region) << family << 400 << QString::fromLatin1(kNotoSansCjk);
        QTest::addRow("%s bold", region) << family << 700 << bold;
    }
}

void TstText::fallbackTakesTheFaceFontconfigPuts()
{
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(QString, file);
    const char32_t none = U'\x10FFFD';
    const int index = freeTypeIndexOf(file.toUtf8().constData(), family);
    QVERIFY2(index >= 0, qPrintable(family));
    const FontPtr font = FontMgr::instance()->matchFont(family.toStdString(), weight, false, none);
    QVERIFY(font);
    QVERIFY(!font->hasGlyph(none));
    QCOMPARE(QString::fromStdString(font->filePath()), file);
    QCOMPARE(font->faceIndex(), index);
    QCOMPARE(QString::fromStdString(font->family()), family);
}

void TstText::outlineMatchesQtTextPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("size");
    QTest::newRow("Hello World") << "Hello World" << 10.0;
    QTest::newRow("digits") << "0123456789" << 5.0;
    QTest::newRow("kerned pair") << "AVATAR Ty" << 20.0;
}

void TstText::outlineMatchesQtTextPath()
{
    QFETCH(QString, text);
    QFETCH(double, size);
    // Independent truth: Qt's own text path of the same face at a 1000-pixel em.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath ref;
    ref.addText(0, 0, font, text);
    const QRectF r = ref.boundingRect();
    const double scale = size / 1000.0;

    const Rect2dConcept got = rangeOf(text.toStdWString(), styled(dejaVu(), float(size)));
    QVERIFY(got.isValid());
    QVERIFY2(nearRelative(got.width(), r.width() * scale, 0.01),
             qPrintable(QString("%1 vs %2").arg(got.width()).arg(r.width() * scale)));
    QVERIFY2(nearRelative(got.height(), r.height() * scale, 0.01),
             qPrintable(QString("%1 vs %2").arg(got.height()).arg(r.height() * scale)));
    // Left-aligned with the baseline on y = 0: the same place as Qt's path (y mirrored).
    QVERIFY(std::fabs(got.left() - r.left() * scale) < 0.01 * size);
    QVERIFY(std::fabs(got.top() + r.top() * scale) < 0.01 * size);
}

void TstText::capHeightIsFontSizeTimesFontMetric()
{
    // DejaVu Sans: capital height 1493 of 2048 units per em; the font size is the em height.
    const Rect2dConcept h = rangeOf(L"H", styled(dejaVu(), 10.0f));
    QVERIFY2(nearRelative(h.height(), 10.0 * 1493.0 / 2048.0, 0.01), qPrintable(QString::number(h.height())));
    QVERIFY(std::fabs(h.bottom()) < 1e-6); // on the baseline
}

void TstText::layoutSettings()
{
    const TextParam p = styled(dejaVu(), 5.0f);
    const Rect2dConcept one = rangeOf(L"ABC", p);

    // Alignment: left starts at 0, right ends at 0, centre straddles 0.
    TextContentParam right;
    right.changeCharAlignType(kCharAlignRight);
    QVERIFY(rangeOf(L"ABC", p, right).right() <= 0.01);
    TextContentParam centre;
    centre.changeCharAlignType(kCharAlignCenter);
    const Rect2dConcept c = rangeOf(L"ABC", p, centre);
    QVERIFY(c.left() < 0.0 && c.right() > 0.0);

    // Two lines: one line pitch lower, more with extra line space; bottom-to-top goes up.
    const Rect2dConcept two = rangeOf(L"ABC\nABC", p);
    QVERIFY(two.height() > one.height() + 4.0);
    TextContentParam spaced;
    spaced.changeLineSpace(3.0);
    QVERIFY(std::fabs(rangeOf(L"ABC\nABC", p, spaced).height() - (two.height() + 3.0)) < 1e-6);
    TextContentParam up;
    up.changeTopToBottom(false);
    QVERIFY(rangeOf(L"ABC\nABC", p, up).top() > one.top() + 4.0);
    QCOMPARE(rangeOf(L"ABC\r\n", p).width(), one.width()); // a carriage return draws nothing

    // Character spacing: automatic adds to each advance; margin sets the gap between glyph boxes;
    // centre distance sets the pitch.
    TextParam wide = p;
    wide.changeCharSpace(2.0);
    QVERIFY(std::fabs(rangeOf(L"ABC", wide).width() - (one.width() + 4.0)) < 1e-6);
    TextParam margin = wide;
    margin.changeCharSpaceType(kCharSpaceMargin);
    margin.changeCharSpace(1.0);
    const Rect2dConcept a = rangeOf(L"A", p), b = rangeOf(L"B", p);
    QVERIFY(std::fabs(rangeOf(L"AB", margin).width() - (a.width() + 1.0 + b.width())) < 1e-6);
    TextParam pitch = p;
    pitch.changeCharSpaceType(kCharSpaceCenter);
    pitch.changeCharSpace(10.0);
    QVERIFY(rangeOf(L"II", pitch).width() > 10.0 && rangeOf(L"II", pitch).width() < 11.0);

    // Width factor stretches horizontally only.
    TextParam stretched = p;
    stretched.changeCharWidthFactor(2.0);
    const Rect2dConcept s = rangeOf(L"ABC", stretched);
    QVERIFY(std::fabs(s.width() - 2.0 * one.width()) < 1e-6);
    QVERIFY(std::fabs(s.height() - one.height()) < 1e-9);

    // Vertical text: a column, taller than wide.
    TextContentParam vertical;
    vertical.changeVerticalText(true);
    const Rect2dConcept v = rangeOf(L"ABCD", p, vertical);
    QVERIFY(v.height() > 3.0 * 5.0 && v.width() < 5.0);

    // Fixed size: scaled into the given box.
    TextEntity fixed("t", L"ABC");
    fixed.changeTextParam(p);
    fixed.changeFixedSize(true);
    QCOMPARE(fixed.changeFixedSizeX(30.0), kErrSuccess);
    QCOMPARE(fixed.changeFixedSizeY(8.0), kErrSuccess);
    QVERIFY(std::fabs(fixed.getRange().width() - 30.0) < 1e-6);
    QVERIFY(std::fabs(fixed.getRange().height() - 8.0) < 1e-6);
    QCOMPARE(fixed.changeFixedSizeX(-1.0), kErrIllegalParam);
}

void TstText::arcText()
{
    const TextParam p = styled(dejaVu(), 4.0f);
    PathTextParam arc;
    arc.changeEnabled(true);
    QCOMPARE(arc.setCirclePath(20.0, true, false, 90.0, 0.0), kErrSuccess);
    TextEntity t("t", L"CIRCULAR TEXT");
    t.changeTextParam(p);
    t.changePathTextParam(arc);
    const MultiPathsConcept& paths = t.getLogicPath();
    QVERIFY(!paths.empty());
    // Outside the circle (side 0): every point between the radius and radius + the em height.
    for (const PathF2d& path : paths.groups.front().paths)
        for (const PointF2d& q : path.points) {
            const double r = std::hypot(q.x(), q.y());
            QVERIFY2(r > 20.0 - 0.5 && r < 20.0 + 4.0 + 0.1, qPrintable(QString::number(r)));
        }
    // Starting at 90 degrees and running clockwise: the text lies right of the top.
    QVERIFY(t.getRange().left() > -1.0);
    QVERIFY(t.getRange().top() > 20.0);

    // Inside: every point within the radius.
    arc.changeSide(1);
    t.changePathTextParam(arc);
    for (const PathF2d& path : t.getLogicPath().groups.front().paths)
        for (const PointF2d& q : path.points)
            QVERIFY(std::hypot(q.x(), q.y()) < 20.0 + 0.1);

    // A fixed span: the text covers the given angle, whatever its length.
    arc.changeSide(0);
    QCOMPARE(arc.setCirclePath(20.0, false, true, 0.0, 180.0), kErrSuccess);
    t.changePathTextParam(arc);
    const Rect2dConcept half = t.getRange();
    QVERIFY(half.left() < -19.0 && half.right() > 19.0 && half.bottom() > -1.0);
    QCOMPARE(arc.setCirclePath(0.0, false, true, 0.0, 180.0), kErrIllegalParam);
}

void TstText::styles()
{
    const TextParam p = styled(dejaVu(), 10.0f);
    const Rect2dConcept plain = rangeOf(L"lll", p);

    TextParam bold = p;
    bold.changeBold(true);
    QVERIFY(rangeOf(L"lll", bold).width() > plain.width() * 1.05); // the bold face's wider strokes

    TextParam italic = p;
    italic.changeItalic(true);
    italic.changeItalicAngle(15.0);
    const Rect2dConcept it = rangeOf(L"l", italic), up = rangeOf(L"l", p);
    QVERIFY(it.right() - up.right() > 0.2 * up.height()); // the top leans right by tan 15

    TextParam dotted = p;
    dotted.changeDotted(true);
    TextEntity d("d", L"O");
    d.changeTextParam(dotted);
    for (const PathF2d& path : d.getLogicPath().groups.front().paths) {
        QCOMPARE(int(path.kind), int(kPathDots));
        for (size_t i = 1; i < path.points.size(); ++i)
            QVERIFY(pointDistance2d(path.points[i - 1], path.points[i]) < 1.0 + 1e-6); // every 0.1 em
    }

    TextParam mono = p;
    mono.changeMonoSpaced(true);
    // Every character takes the widest advance of the text: the last W ends where it would after
    // three W's.
    QVERIFY(std::fabs(rangeOf(L"iiiW", mono).right() - rangeOf(L"WWWW", mono).right()) < 1e-9);
    QVERIFY(rangeOf(L"iiii", p).width() < rangeOf(L"WWWW", p).width() / 2.0);

    // Outline texts are closed and fillable.
    TextEntity t("t", L"O");
    t.changeTextParam(p);
    QVERIFY(t.supportFill());
    for (const PathF2d& path : t.getLogicPath().groups.front().paths)
        QCOMPARE(path.points.front(), path.points.back());
    QCOMPARE(t.getLogicPath().groups.front().paths.size(), size_t(2)); // outer contour and hole
}

void TstText::singleLineFont()
{
    const FontPtr stroke = FontMgr::instance()->findFont("teststroke[Regular]", kFontSingleLine);
    QVERIFY(stroke);
    QVERIFY(stroke->hasGlyph(U'A'));
    QVERIFY(!stroke->hasGlyph(U'a'));
    TextEntity t("t", L"A");
    t.changeTextParam(styled(stroke, 29.0f)); // 29 mm: one Hershey unit per millimetre
    QCOMPARE(t.generateLogicPath(), kErrSuccess);
    const auto& paths = t.getLogicPath().groups.front().paths;
    QCOMPARE(paths.size(), size_t(3)); // two legs and the bar, open strokes
    for (const PathF2d& p : paths) {
        QCOMPARE(p.points.size(), size_t(2));
        QVERIFY(p.points.front() != p.points.back());
    }
    const Rect2dConcept r = t.getRange();
    QVERIFY(std::fabs(r.height() - 14.0) < 1e-9); // apex -5 to feet 9
    QVERIFY(std::fabs(r.width() - 16.0) < 1e-9);
    QVERIFY(std::fabs(r.top() - 14.0) < 1e-9); // feet on the baseline
    QVERIFY(!t.supportFill());
    // Two A's are one advance (10 units) apart.
    t.changeContent(L"AA");
    QVERIFY(std::fabs(t.getRange().width() - 26.0) < 1e-9);
}

void TstText::emptyTextAndMissingFont()
{
    TextEntity empty("e", L"");
    empty.changeTextParam(styled(dejaVu(), 5.0f));
    QCOMPARE(empty.generateLogicPath(), kErrSuccess);
    QVERIFY(empty.getLogicPath().empty());
    QVERIFY(!empty.getRange().isValid());
    empty.changeContent(L"\n\r\n");
    QCOMPARE(empty.generateLogicPath(), kErrSuccess);
    QVERIFY(empty.getLogicPath().empty());

    // A font that is not installed: drawn with a stand-in, its name kept for the file.
    utils::JsonObject rec;
    TextEntity t("t", L"Missing");
    t.changeTextParam(styled(dejaVu(), 5.0f));
    t.save(rec);
    utils::JsonObject textParam;
    QCOMPARE(rec.get("TextParam", textParam), kErrSuccess);
    utils::JsonObject font;
    font.set("name", std::string("Gone Sans[Regular]"));
    font.set("type", 0);
    textParam.set("Font", font);
    rec.set("TextParam", textParam);
    SdkError err = kErrFailed;
    ShapePtr loaded = ShapeMgr::createFromJson(rec, err);
    QCOMPARE(err, kErrSuccess);
    auto text = std::dynamic_pointer_cast<TextEntity>(loaded);
    QVERIFY(text);
    QVERIFY(text->getFont()->isSubstitute());
    QCOMPARE(text->getFont()->name(), std::string("Gone Sans[Regular]"));
    QCOMPARE(text->generateLogicPath(), kErrSuccess);
    QVERIFY(!text->getLogicPath().empty());
    utils::JsonObject again;
    text->save(again);
    QCOMPARE(QString::fromStdString(again.toJson()), QString::fromStdString(rec.toJson()));
    // Loading it twice gives the same substitute.
    ShapePtr second = ShapeMgr::createFromJson(rec, err);
    QCOMPARE(std::dynamic_pointer_cast<TextEntity>(second)->getFont(), text->getFont());

    // No font in the record: the default font draws it.
    TextEntity noFont("n", L"Default");
    QVERIFY(!noFont.getFont());
    QCOMPARE(noFont.generateLogicPath(), kErrSuccess);
    QVERIFY(!noFont.getLogicPath().empty());
}

void TstText::unreadableFontGivesClearError()
{
    QFile f(m_fontFolder + QStringLiteral("/broken.jhf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is not a font\n");
    f.close();
    FontMgr::instance()->rescan();
    const FontPtr broken = FontMgr::instance()->findFont("broken[Regular]", kFontSingleLine);
    QVERIFY(broken);
    TextEntity t("t", L"AB");
    t.changeTextParam(styled(broken, 5.0f));
    QCOMPARE(t.generateLogicPath(), kErrNotLoaded);
    QVERIFY(t.getLogicPath().empty());
    QVERIFY(!broken->hasGlyph(U'A'));
    QFile::remove(m_fontFolder + QStringLiteral("/broken.jhf"));
    FontMgr::instance()->rescan();
}

void TstText::variableContentThroughResolver()
{
    TextEntity t("t", L"FIXED");
    t.changeTextParam(styled(dejaVu(), 5.0f));
    const double fixedWidth = t.getRange().width();
    QCOMPARE(t.getShowContent(), std::wstring(L"FIXED"));

    // A holder whose every source gives the same value.
    struct Holder : DataSourceResolver {
        std::wstring value = L"1";
        std::wstring resolve(const std::vector<std::string>& ids) const override
        {
            std::wstring out;
            for (size_t i = 0; i < ids.size(); ++i)
                out += value;
            return out;
        }
    };
    auto holder = std::make_shared<Holder>();
    std::wstring& value = holder->value;
    t.setDataSourceResolver(holder);
    // Sources off, or no ids: the stored content.
    QCOMPARE(t.getShowContent(), std::wstring(L"FIXED"));
    t.changeEnableDataSource(true);
    QCOMPARE(t.getShowContent(), std::wstring(L"FIXED"));
    t.changeDataSources({"{one}", "{two}"});
    QVERIFY(t.hasVariableContent());
    QCOMPARE(t.getShowContent(), std::wstring(L"11"));
    QCOMPARE(t.getContent(), std::wstring(L"FIXED")); // the stored content is not replaced
    const double w11 = t.getRange().width();
    QVERIFY(w11 < fixedWidth);
    // A new value of the sources rebuilds the outline without any edit of the shape.
    value = L"1234";
    QVERIFY(t.getRange().width() > 3.0 * w11);

    // Copies do not take the holder's resolver; a holder that is gone leaves the stored content.
    auto copy = std::static_pointer_cast<TextEntity>(t.clone(false));
    QVERIFY(!copy->dataSourceResolver());
    QCOMPARE(copy->getShowContent(), std::wstring(L"FIXED"));
    TextEntity assigned("a", L"OTHER");
    assigned = *copy;
    QVERIFY(!assigned.dataSourceResolver());
    *copy = t;
    QVERIFY(!copy->dataSourceResolver());
    holder.reset();
    QCOMPARE(t.getShowContent(), std::wstring(L"FIXED"));
}

void TstText::variableContentInADocument()
{
    auto doc = std::make_shared<ZurDoc>();
    auto text = std::make_shared<TextEntity>("t", L"typed");
    text->changeTextParam(styled(dejaVu(), 5.0f));
    QCOMPARE(doc->addShape({text}), kErrSuccess);

    auto prefix = std::make_shared<FixedDataEntity>();
    FixedDataParam fp;
    fp.text = L"SN-";
    prefix->changeParam(fp);
    auto serial = std::make_shared<SequenceDataEntity>();
    SequenceDataParam sp = serial->getParam();
    sp.startIndex = sp.currentIndex = 7;
    sp.endIndex = 100;
    sp.leadZero = false;
    serial->changeParam(sp);
    DataSourceEntityList list;
    list.append(prefix->uuid(), prefix);
    list.append(serial->uuid(), serial);

    // As the property page commits it: a clone with the ids and the sources, one edit.
    auto edited = std::static_pointer_cast<TextEntity>(text->clone(true));
    edited->changeDataSources(list.getDsIdList());
    edited->changeEnableDataSource(true);
    QCOMPARE(doc->editShape({text}, edited, list), kErrSuccess);
    QCOMPARE(text->getShowContent(), std::wstring(L"SN-7"));
    QCOMPARE(text->getContent(), std::wstring(L"typed"));
    const double before = text->getRange().width();

    QCOMPARE(doc->sequenceStepNext({text}, 5), kErrSuccess);
    QCOMPARE(text->getShowContent(), std::wstring(L"SN-12"));
    QVERIFY(text->getRange().width() > before); // one digit more

    // Removed from the document: the stored content again.
    QCOMPARE(doc->delShape({text}), kErrSuccess);
    QCOMPARE(text->getShowContent(), std::wstring(L"typed"));
}

void TstText::recordsRoundTrip()
{
    TextEntity t("Text1", L"Round\ntrip 激光");
    TextParam p = styled(dejaVu(), 7.5f);
    p.changeBold(true);
    p.changeItalic(true);
    p.changeItalicAngle(15.0);
    p.changeCharSpace(0.25);
    p.changeCharSpaceType(kCharSpaceMargin);
    p.changeCharWidthFactor(1.5);
    p.extra.set("futureKey", 3);
    t.changeTextParam(p);
    TextContentParam c;
    c.changeCharAlignType(kCharAlignBottomRight);
    c.changeLineSpace(1.25);
    c.changeLeftToRight(false);
    t.changeTextContentParam(c);
    PathTextParam a;
    a.setCirclePath(12.5, false, true, 45.0, 270.0);
    a.changeSide(1);
    t.changePathTextParam(a);
    DataRecordParam d;
    d.enable = true;
    d.filePath = "/tmp/records.txt";
    t.changeDataRecordParam(d);
    t.changeEnableDataSource(true);
    t.changeFixedSizeX(12.0);

    utils::JsonObject rec;
    t.save(rec);
    SdkError err = kErrFailed;
    auto back = std::dynamic_pointer_cast<TextEntity>(ShapeMgr::createFromJson(rec, err));
    QCOMPARE(err, kErrSuccess);
    QVERIFY(back);
    QCOMPARE(back->getContent(), t.getContent());
    QVERIFY(back->getTextParam() == t.getTextParam());
    QCOMPARE(back->getFont(), dejaVu()); // the installed font itself
    QVERIFY(back->getTextContentParam() == c);
    QVERIFY(back->getPathTextParam() == a);
    QVERIFY(back->getDataRecordParam() == d);
    QVERIFY(back->getEnableDataSource());
    QCOMPARE(back->getFixedSizeX(), 12.0);
    QCOMPARE(back->uuid(), t.uuid());
    QCOMPARE(back->getLogicPath(), t.getLogicPath());
    utils::JsonObject again;
    back->save(again);
    QCOMPARE(QString::fromStdString(again.toJson()), QString::fromStdString(rec.toJson()));

    // Malformed records are refused; the shape stays as it was.
    utils::JsonObject bad = rec;
    utils::JsonObject badParam;
    rec.get("TextParam", badParam);
    badParam.set("FontSize", -3.0);
    bad.set("TextParam", badParam);
    QCOMPARE(back->load(bad), kErrIllegalShape);
    QCOMPARE(back->getFontSize(), 7.5f);
    bad = rec;
    bad.set("Content", 5);
    QCOMPARE(back->load(bad), kErrIllegalShape);
    QCOMPARE(back->getContent(), t.getContent());
}

void TstText::copiesAndAssignment()
{
    TextEntity a("a", L"one");
    a.changeTextParam(styled(dejaVu(), 5.0f));
    auto b = std::static_pointer_cast<TextEntity>(a.clone(false));
    QVERIFY(b->uuid() != a.uuid());
    b->changeContent(L"two");
    QCOMPARE(a.getContent(), std::wstring(L"one"));
    const std::string id = a.uuid();
    a = *b;
    QCOMPARE(a.getContent(), std::wstring(L"two"));
    QCOMPARE(a.uuid(), id);
    QCOMPARE(a.changeContent(L"x", 3), kErrSuccess); // every index addresses the one content
    QCOMPARE(a.getContent(7), std::wstring(L"x"));
    QCOMPARE(a.changeFontSize(0.0f), kErrIllegalParam);
    QCOMPARE(a.getFontSize(), 5.0f);
}

QUORIX_TEST_MAIN(TstText)
#include "tst_text.moc"
