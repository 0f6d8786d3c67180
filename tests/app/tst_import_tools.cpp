// The import tools and the file drop on a real document view: drawings scaled to the work-area
// width and selected, failures reported without touching the document, the drop's suffix table,
// PDF pages converted into the page folder, and the material/PDF tools' placing of a file.

#include "BenchDrawings.h"
#include "BenchMemory.h"
#include "CanvasTestKit.h"
#include "MainWindowTestKit.h"
#include "Near.h"
#include "PictureFixtures.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "shell/CApp.h"

#include "canvas/dialogs/ImportTipsDialog.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/items/PictureObject.h"
#include "canvas/scene/PdfToSvg.h"
#include "canvas/tools/ImportTools.h"
#include "canvas/tools/VectorImportFlag.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QByteArrayList>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

Q_DECLARE_METATYPE(SdkError)

// One failing allocation. Armed, the C++ allocations of 256 KiB or more on the chosen thread are
// counted, and the one after `skip` of them throws std::bad_alloc, as when the address space runs
// out (large blocks fail first); then it disarms. Qt's own containers take no part (malloc).
namespace failing {
std::atomic<int> armed {0}; // 0 off, 1 the GUI thread, 2 any other thread
std::atomic<int> skip {0};
std::atomic<bool> failed {false};
std::thread::id gui;
} // namespace failing

void* operator new(size_t n)
{
    const int armed = failing::armed.load(std::memory_order_relaxed);
    if (armed != 0 && n >= 262144 && (std::this_thread::get_id() == failing::gui) == (armed == 1)
        && failing::skip.fetch_sub(1) <= 0) {
        int expected = armed;
        if (failing::armed.compare_exchange_strong(expected, 0)) {
            failing::failed = true;
            throw std::bad_alloc();
        }
    }
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

using quorix::test::nearScaled;
using quorix::test::readBytes;
using quorix::test::writeAll;

// A DXF of one text of `letters` letters W.
QByteArray dxfText(int letters)
{
    return "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n2.5\n1\n" + QByteArray(letters, 'W')
           + "\n0\nENDSEC\n0\nEOF\n";
}

// A DXF text some 12% past what a small file may cost, whatever the font draws a letter in:
// within the count of segments, refused for its cost.
QByteArray dxfTextPastTheCost()
{
    const QByteArray small = dxfText(1000);
    ShapeMgr::VectorWeight weight;
    SdkError err = kErrFailed;
    ShapeMgr::importVectorData(small.constData(), size_t(small.size()), "dxf", err, nullptr, nullptr, &weight);
    const double letter = (weight.costBytes - ShapeMgr::kVectorShapeBytes) / 1000;
    return dxfText(letter > 0 ? int(1.12 * double(ShapeMgr::kVectorMaxCostBytes) / letter) : 1);
}

// What the import reports a refused drawing needs, in whole megabytes, as the message gives it.
QString neededText(const QByteArray& content, const char* suffix)
{
    ShapeMgr::VectorWeight weight;
    SdkError err = kErrFailed;
    ShapeMgr::importVectorData(content.constData(), size_t(content.size()), suffix, err, nullptr, nullptr, &weight);
    return QStringLiteral("%1 MB").arg(std::ceil(weight.costBytes / (1 << 20)), 0, 'f', 0);
}

DrawToolInteractive* tools()
{
    return DrawToolInteractive::instance();
}

QString tempPath(const QString& name)
{
    return QDir(quorix::test::tempRoot()).filePath(name);
}

// A w x h mm rectangle as SVG.
QByteArray svgRect(double w, double h)
{
    const QByteArray W = QByteArray::number(w), H = QByteArray::number(h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "mm\" height=\"" + H + "mm\" viewBox=\"0 0 " + W
           + " " + H + "\"><rect width=\"" + W + "\" height=\"" + H + "\"/></svg>";
}

QByteArray dxfRect(double w, double h)
{
    auto line = [](double x1, double y1, double x2, double y2) {
        return "0\nLINE\n10\n" + QByteArray::number(x1) + "\n20\n" + QByteArray::number(y1) + "\n11\n"
               + QByteArray::number(x2) + "\n21\n" + QByteArray::number(y2) + "\n";
    };
    return "0\nSECTION\n2\nENTITIES\n" + line(0, 0, w, 0) + line(w, 0, w, h) + line(w, h, 0, h) + line(0, h, 0, 0)
           + "0\nENDSEC\n0\nEOF\n";
}

// A PDF of `pages` pages, each with a filled square.
void writePdf(const QString& path, int pages)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A6));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(100, 100, 600 + 100 * i, 600), Qt::black);
    }
}

// A PDF written by hand: one page per content stream, each 300 x 200 pt, and the form /X that
// the contents may draw with "/X Do".
QByteArray handPdf(const QList<QByteArray>& pages, const QByteArray& form = "0 0 1 1 re f\n")
{
    QByteArray out = "%PDF-1.4\n";
    QList<int> offsets;
    auto object = [&](const QByteArray& body) {
        offsets << out.size();
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    auto stream = [](const QByteArray& dict, const QByteArray& data) {
        return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    // 1 catalogue, 2 page tree, 3 the form, then the distinct contents, then the pages (pages
    // of equal content share it, which keeps a file of many pages small).
    QList<QByteArray> distinct;
    for (const QByteArray& page : pages)
        if (!distinct.contains(page))
            distinct << page;
    const int firstPage = 4 + distinct.size();
    QByteArray kids;
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(firstPage + i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>");
    object(stream("/Type /XObject /Subtype /Form /BBox [0 0 300 200]", form));
    for (const QByteArray& content : distinct)
        object(stream(QByteArray(), content));
    for (const QByteArray& page : pages)
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /XObject << /X 3 0 R >> >> "
               "/Contents "
               + QByteArray::number(4 + distinct.indexOf(page)) + " 0 R >>");
    const int xref = out.size();
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (int o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Stands in for the object list: records what the canvas asks it to do.
struct ListSpy : ObjectListLink {
    QList<int> syncs;
    int itemCount() const override { return 0; }
    void reorderItems(int) override { }
    void syncItems(int reason) override { syncs << reason; }
    void refresh() override { }
    void followChanges(const Changes&) override { }
    void updateItems(int, int) override { }
    void removeDeletedItems() override { }
    void syncSelection() override { }
    void onObjectChanged(InteractiveObject*, QObject*) override { }
};

QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QString uiParamFile()
{
    return QDir(quorix::test::configDir()).filePath(QStringLiteral("uiparam.cfg"));
}

// "IsTips" as uiparam.cfg holds it; -1 without the key.
int storedIsTips()
{
    const QJsonObject o = QJsonDocument::fromJson(readBytes(uiParamFile())).object();
    return o.contains(QStringLiteral("IsTips")) ? o.value(QStringLiteral("IsTips")).toInt() : -1;
}

// A picture of w x h pixels at the given dots per metre.
void writePicture(const QString& path, int w, int h, int dotsPerMeterX, int dotsPerMeterY)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setDotsPerMeterX(dotsPerMeterX);
    image.setDotsPerMeterY(dotsPerMeterY);
    QVERIFY(image.save(path));
}

// The rise of the resident set's peak from now, measured from a heap given back to the system.
struct TrimmedPeak {
    long before = 0;
    TrimmedPeak()
    {
        malloc_trim(0);
        before = statusKb("VmRSS:");
        resetPeakMemory();
    }
    double mb() const { return double(statusKb("VmHWM:") - before) / 1024.0; }
};

} // namespace

class TestImportTools : public QObject {
    Q_OBJECT

    kit::Answers answers;

    // What a first canvas, import and drawing (and with `saved`, a save and an open) take once in
    // a process: a small drawing takes it, so that it is not counted against a large one.
    void warmUpDrawing(const QString& saved)
    {
        kit::CanvasFixture f;
        const QString small = tempPath(QStringLiteral("plain small.dxf"));
        writeAll(small, cadGridDxf(40));
        QVERIFY(addVectorDrawing(f.doc, parseVectorFile(small).group, PointF2d()));
        f.scene->syncFromDoc({});
        f.view.grab();
        if (saved.isEmpty())
            return;
        QCOMPARE(f.doc->saveAs(saved.toStdWString()), kErrSuccess);
        QCOMPARE(f.doc->open(saved.toStdWString()), kErrSuccess);
        f.scene->syncFromDoc({});
        f.view.grab();
    }

    ObjectList selected(kit::CanvasFixture& f) const { return f.scene->selectedObjects(true); }
    // The picture tool on `f`'s scene, its file dialog answered with `path`, clicked at `at`.
    void clickPictureTool(kit::CanvasFixture& f, const QString& path, QPointF at)
    {
        DrawToolInteractive::setCurrentSceneSource({});
        tools()->setTool(ToolType::Picture);
        Scene* scene = f.scene.get();
        DrawToolInteractive::setCurrentSceneSource([scene] { return scene; });
        answers.files << path;
        f.click(at);
    }

private slots:
    void initTestCase()
    {
        answers.install();
        QVERIFY(tools()->tool(ToolType::File));
        QVERIFY(tools()->tool(ToolType::Material));
        QVERIFY(tools()->tool(ToolType::Pdf));
        UiParam::update([](UiParam& p) { p.workAreaWidth = 100.0f; });
    }

    void init()
    {
        answers.reset();
        tools()->setTool(ToolType::Pick);
    }

    // The file tool: the drawing is scaled about its centre to fit a square of the work-area
    // width (a 10 x 5 drawing x 10, a 300 x 100 drawing x 1/3), selected, one undo step; the pick
    // tool follows.
    void fileToolScalesAndSelects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("small svg") << "small.svg" << svgRect(10, 5) << 100.0 << 50.0;
        QTest::newRow("large dxf") << "large.DXF" << dxfRect(300, 100) << 100.0 << 100.0 / 3;
    }
    void fileToolScalesAndSelects()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(double, width);
        QFETCH(double, height);
        kit::CanvasFixture f;
        const QString path = tempPath(name);
        writeAll(path, content);
        answers.files << path;
        tools()->setTool(ToolType::File);
        QCOMPARE(tools()->currentType(), ToolType::Pick);
        QCOMPARE(answers.fileRequests.size(), 1);
        // Upper-case patterns are offered too.
        QVERIFY(answers.fileRequests.first().filter.contains(QStringLiteral("*.SVG")));
        QCOMPARE(f.shapes().size(), size_t(1));
        const Rect2dConcept r = f.shapes().front()->getRange();
        QVERIFY2(nearScaled(r.width(), width) && nearScaled(r.height(), height),
                 qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
        QVERIFY(nearScaled(r.center().x(), 0) && nearScaled(r.center().y(), 0));
        QCOMPARE(selected(f).size(), size_t(1));
        QCOMPARE(selected(f).front()->sdk_shape(), f.shapes().front());
        QCOMPARE(f.undoSteps(), 1);
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(!FileTool::pdfImported());
    }

    // A drawing that holds what the import does not draw comes in, and then one message box
    // (the real one, read back as it shows) names every kind left out with how many; a drawing
    // read whole shows none.
    void leftOutToldAfterImport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("told"); // empty: no message
        const QByteArray svg = svgRect(10, 5);
        QTest::newRow("svg with a mask and filters")
            << "masked.svg"
            << QByteArray(svg).replace("<rect ", "<rect mask=\"url(#m)\" filter=\"url(#f)\"/><rect filter=\"url(#f)\" ")
            << QStringList {"mask (1)", "filter (2)"};
        QTest::newRow("dxf with dimensions")
            << "dimensioned.dxf"
            << QByteArray(dxfRect(10, 5)).replace("0\nENDSEC", "0\nDIMENSION\n0\nDIMENSION\n0\nENDSEC")
            << QStringList {"DIMENSION (2)"};
        QTest::newRow("drawing read whole") << "whole.svg" << svg << QStringList {};
    }
    void leftOutToldAfterImport()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, told);
        kit::CanvasFixture f;
        const QString path = tempPath(name);
        writeAll(path, content);
        QStringList shown; // what each message box showed
        size_t shapesThen = 0, selectedThen = 0;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            if (r.kind != BoxRequest::Message)
                return 0;
            QStringList labels;
            for (QLabel* label : r.box->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    labels << label->text();
            shown << (r.box->isVisible() ? labels.join(QLatin1Char('\n')) : QString());
            shapesThen = f.shapes().size();
            selectedThen = selected(f).size();
            // Closed through its own button, as a user closes it.
            for (QAbstractButton* button : r.box->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->isEnabled()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    break;
                }
            return int(CMessageBox::Ok);
        });
        answers.files << path;
        tools()->setTool(ToolType::File);
        answers.install();
        QCOMPARE(f.shapes().size(), size_t(1)); // the drawing came in
        QCOMPARE(f.undoSteps(), 1);
        if (told.isEmpty()) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shapesThen, size_t(1)); // told once the drawing is in and chosen
        QCOMPARE(selectedThen, size_t(1));
        for (const QString& kind : told)
            QVERIFY2(shown.first().contains(kind), qPrintable(shown.first()));
    }

    void cancelledDialogChangesNothing()
    {
        kit::CanvasFixture f;
        tools()->setTool(ToolType::File);
        QCOMPARE(tools()->currentType(), ToolType::Pick);
        QVERIFY(f.shapes().empty());
        QVERIFY(answers.messages().isEmpty());
    }

    // A file cut short: "Operation failed" with the reason, nothing added, no step.
    void badFileShowsFailure()
    {
        kit::CanvasFixture f;
        f.doc->addShape({std::make_shared<RectangleEntity>("keep")});
        const int steps = f.undoSteps();
        const QString path = tempPath(QStringLiteral("cut.svg"));
        writeAll(path, svgRect(10, 5).left(40));
        answers.files << path;
        tools()->setTool(ToolType::File);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages().first().startsWith(Translate::textOperationFailed()));
        QVERIFY(answers.messages().first().contains(Translate::sdkErrorText(int(kErrReachEof))));
        QCOMPARE(f.shapes().size(), size_t(1));
        QCOMPARE(f.undoSteps(), steps);
        QCOMPARE(tools()->currentType(), ToolType::Pick);
    }

    // A file of nothing but what the import leaves out: the failure names what it held, nothing
    // added, no step.
    void nothingDrawnNamesWhatWasLeftOut()
    {
        kit::CanvasFixture f;
        const int steps = f.undoSteps();
        const QString path = tempPath(QStringLiteral("flowed.svg"));
        writeAll(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50mm\" height=\"50mm\" viewBox=\"0 0 50 50\">"
                       "<flowRoot><flowRegion><path d=\"M0 0h50v50z\"/></flowRegion><flowPara>words</flowPara>"
                       "</flowRoot></svg>");
        answers.files << path;
        tools()->setTool(ToolType::File);
        QCOMPARE(answers.messages().size(), 1);
        const QString shown = answers.messages().first();
        QVERIFY2(shown.startsWith(Translate::textOperationFailed()), qPrintable(shown));
        QVERIFY2(shown.contains(Translate::sdkErrorText(int(kErrNoValidShape))), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("flowRoot (1)")), qPrintable(shown));
        QVERIFY(f.shapes().empty());
        QCOMPARE(f.undoSteps(), steps);
    }

    // A drawing past a bound of the import: the reason and the bound it passed, nothing added.
    void boundShowsFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<SdkError>("error");
        QTest::addColumn<QString>("bound");
        // 10^10 copies of a line through blocks inserting blocks: their segments, counted first.
        const QByteArray grid = "70\n1000\n71\n100\n44\n1\n45\n1\n";
        // The copies a small drawing may make, with the allowance they come from.
        const size_t copies = ShapeMgr::vectorMaxCopies(double(ShapeMgr::kVectorMaxCostBytes));
        const QString copiesBound
            = QString::number(copies) + QStringLiteral("|%1 MB").arg(ShapeMgr::kVectorMaxCostBytes >> 20);
        QTest::newRow("dxf blocks inserting blocks")
            << "nested.dxf"
            << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLEAF\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n"
               "0\nBLOCK\n2\nMID\n0\nINSERT\n2\nLEAF\n"
                   + grid
                   + "0\nENDBLK\n0\nENDSEC\n"
                     "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nMID\n"
                   + grid + "0\nENDSEC\n0\nEOF\n"
            << kErrTooMuchItems << QString::number(ShapeMgr::kVectorMaxSegments);
        // One copy more than the drawing may make: refused at once for the count, which the
        // message names with the allowance it comes from, not as a malformed file.
        QTest::newRow("dxf one insert of a copy too many")
            << "grid.dxf"
            << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n"
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n70\n"
                   + QByteArray::number(qulonglong(copies + 1)) + "\n44\n1\n0\nENDSEC\n0\nEOF\n"
            << kErrTooMuchItems << copiesBound;
        // 10^10 copies of a block of nothing: every copy counts, made or not.
        QTest::newRow("dxf empty blocks inserting empty blocks")
            << "empty.dxf"
            << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLEAF\n0\nENDBLK\n0\nBLOCK\n2\nMID\n0\nINSERT\n2\nLEAF\n" + grid
                   + "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nMID\n" + grid + "0\nENDSEC\n0\nEOF\n"
            << kErrTooMuchItems << copiesBound;
        // 200,000 circles of 100 mm in 162 bytes: within every count, gigabytes once drawn and saved.
        const QByteArray circles(
            "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nCIRCLE\n10\n0\n20\n0\n40\n100\n0\nENDBLK\n"
            "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n70\n500\n71\n400\n44\n250\n45\n250\n"
            "0\nENDSEC\n0\nEOF\n");
        QTest::newRow("dxf 200,000 circles")
            << "circles.dxf" << circles << kErrMemoryNotEnough << neededText(circles, "dxf");
        // A text told at what it needs whole (its glyphs), found before it is laid out.
        const QByteArray text = dxfTextPastTheCost();
        QTest::newRow("dxf text past the cost") << "text.dxf" << text << kErrMemoryNotEnough << neededText(text, "dxf");
        // A 16 million pixel picture of one colour, a few kilobytes, used until its uses pass
        // what a drawing may cost: refused at once, one picture decoded.
        QImage picture(4000, 4000, QImage::Format_Indexed8);
        picture.setColorTable({qRgb(200, 30, 30)});
        picture.fill(0);
        QByteArray png;
        QBuffer pngBuffer(&png);
        pngBuffer.open(QIODevice::WriteOnly);
        picture.save(&pngBuffer, "PNG");
        const int uses = int(double(ShapeMgr::kVectorMaxCostBytes) / ImageEntity::pictureCostBytes(4000, 4000, 3)) + 1;
        QByteArray images;
        for (int i = 0; i < uses; ++i)
            images += "<image x=\"" + QByteArray::number(i)
                      + "\" width=\"5\" height=\"5\" href=\"data:image/png;base64," + png.toBase64() + "\"/>";
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + images + "</svg>";
        QTest::newRow("svg of a large picture used many times")
            << "pictures.svg" << svg << kErrMemoryNotEnough << neededText(svg, "svg");
        QTest::newRow("svg coordinates of 1e308")
            << "far.svg"
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M-1e308 0 L1e308 0\"/></svg>")
            << kErrOutOfRange << QString::number(ShapeMgr::kVectorMaxCoordinate);
    }
    void boundShowsFailure()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(SdkError, error);
        QFETCH(QString, bound);
        kit::CanvasFixture f;
        f.doc->addShape({std::make_shared<RectangleEntity>("keep")});
        const int steps = f.undoSteps();
        const QString path = tempPath(name);
        writeAll(path, content);
        answers.files << path;
        tools()->setTool(ToolType::File);
        QCOMPARE(answers.messages().size(), 1);
        const QString shown = answers.messages().first();
        QVERIFY2(shown.startsWith(Translate::textOperationFailed()), qPrintable(shown));
        QVERIFY2(shown.contains(Translate::sdkErrorText(int(error))), qPrintable(shown));
        // Each of the bound's parts, "|" between them.
        for (const QString& part : bound.split(QLatin1Char('|')))
            QVERIFY2(shown.contains(part), qPrintable(shown + QStringLiteral(" / ") + part));
        // Past the cost, the message gives what the file needs and what it was allowed.
        if (error == kErrMemoryNotEnough)
            QVERIFY2(shown.contains(QStringLiteral("%1 MB").arg(ShapeMgr::kVectorMaxCostBytes >> 20)),
                     qPrintable(shown));
        QCOMPARE(f.shapes().size(), size_t(1));
        QCOMPARE(f.undoSteps(), steps);
    }

    // A plain CAD drawing of lines, arcs, circles and closed polylines takes, imported on the
    // import's worker, placed in a document, shown by the document scene, painted and picked, no
    // more than half again the memory the library's call that makes its shapes takes: the canvas
    // draws and picks it a member at a time, holding neither the drawing's whole path nor its
    // painter paths. Each road is measured from a heap given back to the system.
    void plainDrawingShownWithinItsImportsMemory()
    {
        const QString path = tempPath(QStringLiteral("plain grid.dxf"));
        writeAll(path, cadGridDxf(80000));
        warmUpDrawing(QString());
        QVERIFY(!QTest::currentTestFailed());
        if (!resetPeakMemory())
            QSKIP("the peak of the resident set cannot be reset here");
        double libraryMb = 0;
        {
            const TrimmedPeak peak;
            SdkError err = kErrSuccess;
            const std::shared_ptr<GroupEntity> group = ShapeMgr::importVectorFile(path.toStdString(), err);
            QVERIFY(group);
            QCOMPARE(group->members().size(), size_t(80000));
            libraryMb = peak.mb();
        }
        double programMb = 0;
        {
            const TrimmedPeak peak;
            VectorParse parsed;
            std::thread worker([&] { parsed = parseVectorFile(path); });
            worker.join();
            QVERIFY(parsed.group);
            kit::CanvasFixture f;
            const QImage empty = f.view.grab().toImage();
            const ShapePtr shape = addVectorDrawing(f.doc, parsed.group, PointF2d());
            parsed = VectorParse();
            QVERIFY(shape);
            f.scene->syncFromDoc({});
            const QImage drawn = f.view.grab().toImage();
            const QSharedPointer<InteractiveObject> object = f.scene->objectOf(shape.get());
            QVERIFY(object);
            (void)object->hitTest(object->sceneRect().center(), 3);
            programMb = peak.mb();
            // It was drawn: the view shows the drawing's lines.
            QCOMPARE(drawn.size(), empty.size());
            int changed = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    changed += drawn.pixel(x, y) != empty.pixel(x, y);
            QVERIFY2(changed > 10000, qPrintable(QString::number(changed)));
        }
        qInfo("peak: program %.0f MB, library %.0f MB", programMb, libraryMb);
        QVERIFY2(libraryMb > 20, qPrintable(QStringLiteral("library %1 MB").arg(libraryMb)));
        QVERIFY2(programMb <= 1.5 * libraryMb,
                 qPrintable(QStringLiteral("program %1 MB, library %2 MB").arg(programMb).arg(libraryMb)));
    }

    // A plain CAD drawing saved and opened again, shown and painted, takes no more than half
    // again what its import took on the same road (imported on the worker, placed, shown and
    // painted): opening reads the document's text a block at a time as it makes the shapes,
    // never holding the whole text (several times the drawing's own file) beside them. Each road
    // is measured from a heap given back to the system.
    void savedDrawingOpensWithinItsImportsMemory()
    {
        const QString path = tempPath(QStringLiteral("plain reopened.dxf"));
        const QString saved = tempPath(QStringLiteral("plain reopened.orzr"));
        writeAll(path, cadGridDxf(40000));
        warmUpDrawing(saved);
        QVERIFY(!QTest::currentTestFailed());
        if (!resetPeakMemory())
            QSKIP("the peak of the resident set cannot be reset here");
        double importMb = 0;
        {
            kit::CanvasFixture f;
            const TrimmedPeak peak;
            VectorParse parsed;
            std::thread worker([&] { parsed = parseVectorFile(path); });
            worker.join();
            QVERIFY(parsed.group);
            QVERIFY(addVectorDrawing(f.doc, parsed.group, PointF2d()));
            parsed = VectorParse();
            f.scene->syncFromDoc({});
            f.view.grab();
            importMb = peak.mb();
            QCOMPARE(f.doc->saveAs(saved.toStdWString()), kErrSuccess);
        }
        double openMb = 0;
        {
            kit::CanvasFixture f;
            const TrimmedPeak peak;
            QCOMPARE(f.doc->open(saved.toStdWString()), kErrSuccess);
            f.scene->syncFromDoc({});
            f.view.grab();
            openMb = peak.mb();
            QCOMPARE(f.shapes().size(), size_t(1));
            QCOMPARE(f.shapes().front()->getSubShapeList().size(), size_t(40000));
        }
        const double fileMb = double(QFileInfo(saved).size()) / (1 << 20);
        qInfo("peak: opened %.0f MB, imported %.0f MB, the saved file %.0f MB", openMb, importMb, fileMb);
        QVERIFY2(importMb > 10, qPrintable(QStringLiteral("import %1 MB").arg(importMb)));
        QVERIFY2(
            openMb <= 1.5 * importMb,
            qPrintable(
                QStringLiteral("opened %1 MB, imported %2 MB, the file %3 MB").arg(openMb).arg(importMb).arg(fileMb)));
    }

    // One long path or text goes the program's whole road (imported on the worker's function,
    // placed, drawn on the canvas, saved, opened again and drawn) within what the import weighed
    // it at: nothing on the way holds its points again in a form many times larger (a tree of
    // JSON values a point, the whole record's text in one string).
    void longDrawingWithinItsWeight_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("points");
        QTest::newRow("plt one stroke of 400,002 points")
            << "stroke.plt"
            << "IN;SP1;PU0,0;PR;PD" + QByteArray("4,1,4,-1,").repeated(200000) + "0,0;PU;SP0;"
            << 400002; // the start, the points and the last step of none
        QTest::newRow("svg one path of 400,000 segments")
            << "path.svg"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"200mm\" viewBox=\"0 0 200 200\">"
               "<path fill=\"none\" stroke=\"black\" d=\"M0 0l"
                   + QByteArray(".1 .1 .1 -.1 ").repeated(200000) + "\"/></svg>"
            << 400001;
        QTest::newRow("svg one path of 200,000 curves")
            << "curves.svg"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"200mm\" viewBox=\"0 0 200 200\">"
               "<path fill=\"none\" stroke=\"black\" d=\"M0 0c"
                   + QByteArray(".1 .1 .2 .1 .3 0 ").repeated(200000) + "\"/></svg>"
            << 0;
        QTest::newRow("dxf text of 20,000 letters") << "text.dxf" << dxfText(20000) << 0;
    }
    void longDrawingWithinItsWeight()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, points);
        const QString path = tempPath(name), saved = tempPath(QStringLiteral("long.orzr"));
        writeAll(path, content);
        {
            // What a first canvas, drawing and save take once in a process is not the path's.
            kit::CanvasFixture f;
            const QString small = tempPath(QStringLiteral("small.svg"));
            writeAll(small, svgRect(10, 5));
            QVERIFY(addVectorDrawing(f.doc, parseVectorFile(small).group, PointF2d()));
            f.scene->syncFromDoc({});
            f.view.grab();
            QCOMPARE(f.doc->saveAs(saved.toStdWString()), kErrSuccess);
        }
        if (!resetPeakMemory())
            QSKIP("the peak of the resident set cannot be reset here");
        const long before = statusKb("VmRSS:");
        double peakMb = 0;
        const auto step = [&] { peakMb = std::max(peakMb, double(statusKb("VmHWM:") - before) / 1024.0); };
        VectorParse parsed = parseVectorFile(path);
        QVERIFY(parsed.group);
        const double weightMb = parsed.weight.costBytes / (1 << 20);
        size_t kept = 0;
        {
            kit::CanvasFixture f;
            const ShapePtr shape = addVectorDrawing(f.doc, parsed.group, PointF2d());
            parsed = VectorParse();
            QVERIFY(shape);
            f.scene->syncFromDoc({});
            f.view.grab();
            step();
            QCOMPARE(f.doc->saveAs(saved.toStdWString()), kErrSuccess);
            step();
            for (const ShapePtr& member : shape->getSubShapeList())
                if (const auto* poly = dynamic_cast<const PolylineEntity*>(member.get()))
                    for (const PathF2d& p : poly->getPaths().paths)
                        kept += p.points.size();
        }
        if (points > 0)
            QCOMPARE(int(kept), points);
        // Opened again: the text of the file and the shapes, drawn.
        QVERIFY(resetPeakMemory());
        {
            kit::CanvasFixture f;
            QCOMPARE(f.doc->open(saved.toStdWString()), kErrSuccess);
            f.scene->syncFromDoc({});
            f.view.grab();
            step();
        }
        QVERIFY2(weightMb > 0, qPrintable(QString::number(weightMb)));
        QVERIFY2(peakMb < weightMb, qPrintable(QStringLiteral("peak %1 MB, weighed %2 MB").arg(peakMb).arg(weightMb)));
    }

    // Memory running out anywhere on an import's road (parsing on the worker, placing or
    // showing on the GUI thread) gives the out-of-memory message and leaves the document as it
    // was; the program goes on, and the same file imports afterwards.
    void importOutOfMemory_data()
    {
        QTest::addColumn<int>("thread"); // 1 the GUI thread, 2 the worker
        QTest::addColumn<int>("skip"); // large blocks that come first
        QTest::newRow("making the shapes") << 2 << 0;
        QTest::newRow("adding them to the document") << 1 << 0;
        QTest::newRow("adding them, a later block") << 1 << 1;
    }
    void importOutOfMemory()
    {
        QFETCH(int, thread);
        QFETCH(int, skip);
        kit::CanvasFixture f;
        f.doc->addShape({std::make_shared<RectangleEntity>("keep")});
        const int steps = f.undoSteps();
        const QString path = tempPath(QStringLiteral("circles.dxf"));
        writeAll(path, dxfGridOf("0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n", 250, 200, 12));
        answers.files << path;
        failing::gui = std::this_thread::get_id();
        failing::failed = false;
        failing::skip = skip;
        if (thread == 2)
            QTest::ignoreMessage(QtWarningMsg, "Background work failed: std::bad_alloc");
        failing::armed = thread;
        tools()->setTool(ToolType::File);
        failing::armed = 0;
        QVERIFY(failing::failed);
        QCOMPARE(answers.messages().size(), 1);
        const QString shown = answers.messages().first();
        QVERIFY2(shown.contains(Translate::sdkErrorText(int(kErrMemoryNotEnough))), qPrintable(shown));
        QCOMPARE(f.shapes().size(), size_t(1));
        QCOMPARE(f.undoSteps(), steps);
        QCOMPARE(f.scene->objects().size(), size_t(1));

        answers.reset();
        answers.files << path;
        tools()->setTool(ToolType::File);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('\n'))));
        QCOMPARE(f.shapes().size(), size_t(2));
    }

    // The wait box's Cancel stops a drawing's import: nothing added, no step, no message.
    void cancelledImportAddsNothing()
    {
        kit::CanvasFixture f;
        f.doc->addShape({std::make_shared<RectangleEntity>("keep")});
        const int steps = f.undoSteps();
        const QString path = tempPath(QStringLiteral("many.dxf"));
        // 100,000 copies of a line (within what a drawing may cost): a moment's work that the
        // press stops.
        writeAll(path, "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n"
                       "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n70\n400\n71\n250\n44\n2\n45\n2\n"
                       "0\nENDSEC\n0\nEOF\n");
        answers.codes << int(CMessageBox::Cancel);
        answers.files << path;
        tools()->setTool(ToolType::File);
        QVERIFY(answers.codes.isEmpty()); // the wait box took the press
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('\n'))));
        QCOMPARE(f.shapes().size(), size_t(1));
        QCOMPARE(f.undoSteps(), steps);

        // Without the press the same file comes in.
        answers.files << path;
        tools()->setTool(ToolType::File);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('\n'))));
        QCOMPARE(f.shapes().size(), size_t(2));
    }

    // Dropped drawings land centred on the drop point and are selected, several at once all of
    // them; unknown suffixes and names without one are refused.
    void dropImportsAtPoint()
    {
        kit::CanvasFixture f;
        const QString a = tempPath(QStringLiteral("drop a.SVG")), b = tempPath(QStringLiteral("drop b.plt"));
        writeAll(a, svgRect(10, 5));
        writeAll(b, "IN;PU0,0;PD400,0,400,400,0,400,0,0;PU;");
        emit f.view.signal_dropFile(a + QLatin1Char('\n') + b, PointF2d(20, -10));
        QCOMPARE(f.shapes().size(), size_t(2));
        for (const ShapePtr& s : f.shapes()) {
            const PointF2d c = s->getRange().center();
            QVERIFY(nearScaled(c.x(), 20) && nearScaled(c.y(), -10));
        }
        QCOMPARE(selected(f).size(), size_t(2));
        QVERIFY(answers.messages().isEmpty());
    }

    void dropRefusesUnknown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dwg") << "plan.dwg";
        QTest::newRow("no suffix") << "README";
    }
    void dropRefusesUnknown()
    {
        QFETCH(QString, name);
        kit::CanvasFixture f;
        const QString path = tempPath(name);
        writeAll(path, dxfRect(10, 5));
        emit f.view.signal_dropFile(path, PointF2d());
        QCOMPARE(answers.messages(), QStringList {QCoreApplication::translate("DocScene", "Unsupported file format")});
        QVERIFY(f.shapes().empty());
    }

    // A dropped document adds its first shape, whatever the case of its suffix; dropping while the
    // material tool is current returns to the pick tool.
    void dropDocumentAndLeaveMaterialTool()
    {
        kit::CanvasFixture f;
        auto source = std::make_shared<ZurDoc>();
        source->addShape({std::make_shared<RectangleEntity>("first"), std::make_shared<RectangleEntity>("second")});
        const QString path = tempPath(QStringLiteral("part.ORZR"));
        QCOMPARE(source->saveAs(path.toStdWString()), kErrSuccess);
        tools()->setTool(ToolType::Material);
        emit f.view.signal_dropFile(path, PointF2d(5, 5));
        QCOMPARE(f.shapes().size(), size_t(1));
        QCOMPARE(f.shapes().front()->getName(), std::string("first"));
        QCOMPARE(tools()->currentType(), ToolType::Pick);
    }

    // Every page of a PDF becomes an SVG file of the page folder, which holds only the last PDF's
    // pages; folder names with Chinese and accented letters work; a corrupt PDF gives 0.
    void pdfPages()
    {
        kit::CanvasFixture f;
        QSignalSpy opened(f.scene.get(), &DocScene::signal_pdf_open);
        const QString three = tempPath(QStringLiteral("图纸 é/三页.pdf"));
        writePdf(three, 3);
        QVERIFY(f.scene->importPdf(three));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(0).toInt(), 3);
        const QString folder = opened.first().at(1).toString();
        QCOMPARE(QDir(folder).absolutePath(), QDir(DocScene::pdfPageFolder()).absolutePath());
        QCOMPARE(filesIn(folder), (QStringList {"pdf1.svg", "pdf2.svg", "pdf3.svg"}));

        const QString one = tempPath(QStringLiteral("one.pdf"));
        writePdf(one, 1);
        QVERIFY(f.scene->importPdf(one));
        QCOMPARE(opened.last().at(0).toInt(), 1);
        QCOMPARE(filesIn(folder), QStringList {"pdf1.svg"});

        const QString corrupt = tempPath(QStringLiteral("corrupt.pdf"));
        writeAll(corrupt, "%PDF-1.4\nthis is no pdf\n");
        QVERIFY(!f.scene->importPdf(corrupt));
        QCOMPARE(opened.last().at(0).toInt(), 0);
    }

    // The file tool with a PDF: the pages wait in the folder and the PDF tool follows; a page
    // placed with the PDF tool lands at the click and the pick tool returns.
    void pdfThroughFileTool()
    {
        kit::CanvasFixture f;
        const QString pdf = tempPath(QStringLiteral("two.pdf"));
        writePdf(pdf, 2);
        answers.files << pdf;
        tools()->setTool(ToolType::File);
        QCOMPARE(tools()->currentType(), ToolType::Pdf);
        QVERIFY(FileTool::pdfImported());
        QVERIFY(f.shapes().empty());
        QVERIFY(answers.messages().isEmpty());

        auto* pdfTool = static_cast<PdfTool*>(tools()->tool(ToolType::Pdf));
        pdfTool->setFilePath(QDir(DocScene::pdfPageFolder()).filePath(QStringLiteral("pdf2.svg")));
        f.click(QPointF(10, 10));
        QCOMPARE(f.shapes().size(), size_t(1));
        const PointF2d c = f.shapes().front()->getRange().center();
        const QPointF at = f.at(QPointF(10, 10));
        QVERIFY2(nearScaled(c.x(), at.x(), 1e-2) && nearScaled(c.y(), at.y(), 1e-2),
                 qPrintable(QStringLiteral("%1 %2").arg(c.x()).arg(c.y())));
        QVERIFY(pdfTool->filePath().isEmpty());
        QCOMPARE(tools()->currentType(), ToolType::Pick);
        QVERIFY(answers.messages().isEmpty());
    }

    // PDFs of one and two pages through the file tool: the pages are listed, and placing any of
    // them adds one drawing of the page's true proportions, scaled to the work-area width. The
    // pages draw under "cm" matrices, which reach the drawing as SVG matrix transforms.
    void pdfPagePlaced_data()
    {
        QTest::addColumn<QByteArrayList>("pages");
        QTest::addColumn<int>("place");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // 100 x 50 stretched twice along x: 200 x 50.
        const QByteArray wide = "q 2 0 0 1 10 10 cm 0 0 100 50 re f Q\n";
        // 80 x 20 turned a quarter: 20 x 80.
        const QByteArray tall = "q 0 1 -1 0 150 20 cm 0 0 80 20 re f Q\n";
        QTest::newRow("one page") << QByteArrayList {wide} << 1 << 100.0 << 25.0;
        QTest::newRow("two pages, first") << QByteArrayList {wide, tall} << 1 << 100.0 << 25.0;
        QTest::newRow("two pages, second") << QByteArrayList {wide, tall} << 2 << 25.0 << 100.0;
    }
    void pdfPagePlaced()
    {
        QFETCH(QByteArrayList, pages);
        QFETCH(int, place);
        QFETCH(double, width);
        QFETCH(double, height);
        kit::CanvasFixture f;
        QSignalSpy opened(f.scene.get(), &DocScene::signal_pdf_open);
        const QString pdf = tempPath(QStringLiteral("pages%1.pdf").arg(pages.size()));
        writeAll(pdf, handPdf(pages));
        answers.files << pdf;
        tools()->setTool(ToolType::File);
        QCOMPARE(tools()->currentType(), ToolType::Pdf);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(0).toInt(), pages.size());
        QCoreApplication::processEvents();
        QCOMPARE(f.scene->pdfPageCount(), pages.size());
        QVERIFY(answers.messages().isEmpty());

        auto* pdfTool = static_cast<PdfTool*>(tools()->tool(ToolType::Pdf));
        pdfTool->setFilePath(QDir(DocScene::pdfPageFolder()).filePath(QStringLiteral("pdf%1.svg").arg(place)));
        ListSpy list;
        ObjectListLink* const previous = ObjectListLink::instance();
        ObjectListLink::setInstance(&list);
        f.click(QPointF(10, 10));
        ObjectListLink::setInstance(previous);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('\n'))));
        QCOMPARE(f.shapes().size(), size_t(1));
        // The placed page gets its row in the object list and is selected, as a placed picture is.
        QCOMPARE(list.syncs, QList<int> {1});
        QCOMPARE(f.doc->getSelectedShapes(), f.shapes());
        const Rect2dConcept r = f.shapes().front()->getRange();
        QVERIFY2(nearScaled(r.width(), width) && nearScaled(r.height(), height),
                 qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
        const QPointF at = f.at(QPointF(10, 10));
        QVERIFY(nearScaled(r.center().x(), at.x(), 1e-2) && nearScaled(r.center().y(), at.y(), 1e-2));
    }

    // The page files of one PDF are bounded: a small file of many heavy pages (or of very many
    // empty ones, each a file on the disk) is refused before it fills the disk, leaving no page
    // file behind; one under the bound converts whole.
    void pdfPageBound_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("drawsPerPage"); // of a form of 1,000 squares
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("count");
        const qint64 mb = 1024 * 1024;
        QTest::newRow("10,000 heavy pages") << 10000 << 20 << 16 * mb << 0;
        QTest::newRow("one page heavier than the bound") << 1 << 2000 << 4 * mb << 0;
        QTest::newRow("10,000 empty pages") << 10000 << 0 << 16 * mb << 0;
        QTest::newRow("heavy pages under the bound") << 5 << 20 << 64 * mb << 5;
        QTest::newRow("empty pages under the bound") << 1000 << 0 << 16 * mb << 1000;
    }
    void pdfPageBound()
    {
        QFETCH(int, pages);
        QFETCH(int, drawsPerPage);
        QFETCH(qint64, limit);
        QFETCH(int, count);
        QByteArray form;
        for (int i = 0; i < 1000; ++i)
            form += QByteArray::number(i % 40 * 7) + " " + QByteArray::number(i / 40 * 7) + " 5 5 re f\n";
        const QByteArray content = QByteArray("/X Do\n").repeated(drawsPerPage);
        QList<QByteArray> contents;
        for (int i = 0; i < pages; ++i)
            contents << content;
        const QByteArray bytes = handPdf(contents, form);
        QVERIFY(bytes.size() < 2 * 1024 * 1024); // a small file
        const QString pdf = tempPath(QStringLiteral("bound.pdf"));
        writeAll(pdf, bytes);
        const QString folder = tempPath(QStringLiteral("bound pages"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        bool tooLarge = false;
        QElapsedTimer clock;
        clock.start();
        const int got = convertPdfToSvg(QFile::encodeName(pdf).constData(),
                                        QFile::encodeName(QDir(folder).filePath(QStringLiteral("pdf.svg"))).constData(),
                                        limit, &tooLarge);
        QCOMPARE(got, count);
        QCOMPARE(tooLarge, count == 0);
        QCOMPARE(filesIn(folder).size(), count);
        qint64 written = 0;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
            written += std::max<qint64>(file.size(), 4096);
        QVERIFY(written <= limit);
        // Refused at the bound, not after converting everything.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    }

    // A page is stopped as what it writes passes the bound, not after the whole page was held in
    // memory (MuPDF's SVG device keeps a page until it ends): the conversion of a small file of
    // 1,500,000 strokes (some 100 MB of page) takes little more memory than the bound.
    void pdfPageStoppedAtTheBound()
    {
        const QString pdf = tempPath(QStringLiteral("strokes.pdf"));
        writeAll(pdf, deflatedStrokesPdf(1500000));
        const QString folder = tempPath(QStringLiteral("strokes pages"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const long long limit = 16 * 1024 * 1024;
        // The peak of the resident set starts again from here.
        if (!resetPeakMemory())
            QSKIP("the peak of the resident set cannot be reset here");
        const long before = statusKb("VmRSS:");
        bool tooLarge = false;
        const int got = convertPdfToSvg(QFile::encodeName(pdf).constData(),
                                        QFile::encodeName(QDir(folder).filePath(QStringLiteral("pdf.svg"))).constData(),
                                        limit, &tooLarge);
        const double addedMb = double(statusKb("VmHWM:") - before) / 1024.0;
        QCOMPARE(got, 0);
        QVERIFY(tooLarge);
        QVERIFY(filesIn(folder).isEmpty());
        QVERIFY2(addedMb < 4.0 * double(limit >> 20), qPrintable(QStringLiteral("%1 MB").arg(addedMb)));
    }

    // The scene refuses a PDF over the bound: the reason for the user, no page file, no page
    // announced, nothing added to the document.
    void pdfOverTheBoundRefused()
    {
        kit::CanvasFixture f;
        QSignalSpy opened(f.scene.get(), &DocScene::signal_pdf_open);
        const QString fine = tempPath(QStringLiteral("fine.pdf"));
        writeAll(fine, handPdf({"0 0 10 10 re f\n"}));
        QVERIFY(f.scene->importPdf(fine));
        QCOMPARE(filesIn(DocScene::pdfPageFolder()), QStringList {"pdf1.svg"});

        const QString heavy = tempPath(QStringLiteral("heavy.pdf"));
        writeAll(heavy, handPdf(QList<QByteArray>() << QByteArray("/X Do\n").repeated(3000),
                                QByteArray("0 0 1 1 re f\n").repeated(1000)));
        QString refusal;
        QVERIFY(!f.scene->importPdf(heavy, &refusal, 2 * 1024 * 1024));
        QCOMPARE(refusal, QStringLiteral("The PDF is too large to import: its pages would take more than 2 MB."));
        QVERIFY(filesIn(DocScene::pdfPageFolder()).isEmpty());
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.last().at(0).toInt(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(f.scene->pdfPageCount(), 0);
        QVERIFY(f.shapes().empty());
    }

    // A missing material file: the warning, the tool and its path stay; an empty path ends the tool.
    void materialToolMissingFile()
    {
        kit::CanvasFixture f;
        auto* material = static_cast<MaterialTool*>(tools()->tool(ToolType::Material));
        const QString missing = tempPath(QStringLiteral("gone.svg"));
        material->setFilePath(missing);
        tools()->setTool(ToolType::Material);
        f.click(QPointF(0, 0));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen.first().title, CMessageBox::titleWarning());
        QCOMPARE(tools()->currentType(), ToolType::Material);
        QCOMPARE(material->filePath(), missing);
        QVERIFY(f.shapes().empty());

        material->setFilePath(QString());
        f.click(QPointF(0, 0));
        QCOMPARE(tools()->currentType(), ToolType::Pick);
    }

    // A drawing and a picture dropped together both land and end up selected; the picture keeps
    // its size from its resolution and gets the starting picture parameters.
    void dropDrawingAndPicture()
    {
        kit::CanvasFixture f;
        const QString svg = tempPath(QStringLiteral("pair.svg")), png = tempPath(QStringLiteral("pair.PNG"));
        writeAll(svg, svgRect(10, 5));
        QImage image(100, 50, QImage::Format_RGB32);
        image.fill(Qt::black);
        image.setDotsPerMeterX(10000); // 254 dpi: 10 x 5 mm
        image.setDotsPerMeterY(10000);
        QVERIFY(image.save(png, "PNG"));
        emit f.view.signal_dropFile(svg + QLatin1Char('\n') + png, PointF2d(-20, 0));
        QCOMPARE(f.shapes().size(), size_t(2));
        QCOMPARE(selected(f).size(), size_t(2));
        auto picture = std::dynamic_pointer_cast<ImageEntity>(f.shapes().back());
        QVERIFY(picture);
        const Rect2dConcept r = picture->getRange();
        QVERIFY2(nearScaled(r.width(), 10) && nearScaled(r.height(), 5),
                 qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
        QVERIFY(nearScaled(r.center().x(), -20) && nearScaled(r.center().y(), 0));
        QCOMPARE(picture->getFilePath(), png.toStdString());
        int pictures = 0;
        for (const auto& object : f.scene->objects())
            pictures += object.dynamicCast<PictureObject>() ? 1 : 0;
        QCOMPARE(pictures, 1);
        QVERIFY(answers.messages().isEmpty());
        f.doc->undo();
        QCOMPARE(f.shapes().size(), size_t(1));
    }

    // A picture larger than the field: asked (Yes shrinks it to the field), or the remembered
    // answer is used without asking.
    void oversizedPicture_data()
    {
        QTest::addColumn<int>("remembered");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("asked, yes") << 0 << int(CMessageBox::Yes) << true << true;
        QTest::newRow("asked, no") << 0 << int(CMessageBox::No) << true << false;
        QTest::newRow("remembered shrink") << 1 << 0 << false << true;
        QTest::newRow("remembered keep") << 2 << 0 << false << false;
    }
    void oversizedPicture()
    {
        QFETCH(int, remembered);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, shrunk);
        kit::CanvasFixture f;
        UiParam::update([&](UiParam& p) { p.IsTips = remembered; });
        const ZurParam param = ZurParamMgr::instance()->copyZurParam(0);
        QVERIFY(!param.sets.empty());
        const double field = param.sets.front().currentLens().galvoSize;
        const QString png = tempPath(QStringLiteral("huge.png"));
        QImage image(int(field * 2 / 25.4 * 10), 20, QImage::Format_RGB32); // twice the field wide at 10 dpi
        image.fill(Qt::white);
        image.setDotsPerMeterX(int(10 / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(10 / 0.0254 + 0.5));
        QVERIFY(image.save(png, "PNG"));
        answers.codes = {answer};
        emit f.view.signal_dropFile(png, PointF2d());
        UiParam::update([](UiParam& p) { p.IsTips = 0; });
        QCOMPARE(answers.messages().size(), asked ? 1 : 0);
        QCOMPARE(f.shapes().size(), size_t(1));
        const double width = f.shapes().front()->getRange().width();
        if (shrunk)
            QVERIFY2(nearScaled(width, field, 1e-2), qPrintable(QString::number(width)));
        else
            QVERIFY2(width > field * 1.9, qPrintable(QString::number(width)));
    }

    // The oversized-import question on the real dialog: the answer comes from the button pressed;
    // only a ticked "remember" with Yes or No stores it as "IsTips", in memory and in uiparam.cfg;
    // Escape and the close button answer "keep" and store nothing whatever the box says.
    void importTipsDialog_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("stored");
        QTest::newRow("yes") << "yes" << false << 1 << 0;
        QTest::newRow("no") << "no" << false << 2 << 0;
        QTest::newRow("yes, remembered") << "yes" << true << 1 << 1;
        QTest::newRow("no, remembered") << "no" << true << 2 << 2;
        QTest::newRow("escape, ticked") << "escape" << true << 2 << 0;
        QTest::newRow("close button, ticked") << "close" << true << 2 << 0;
    }
    void importTipsDialog()
    {
        QFETCH(QString, press);
        QFETCH(bool, remember);
        QFETCH(int, answer);
        QFETCH(int, stored);
        UiParam::update([](UiParam& p) { p.IsTips = 0; });
        QCOMPARE(UiParam::instance()->save(), kErrSuccess);
        const QByteArray before = readBytes(uiParamFile());
        QCOMPARE(storedIsTips(), 0);

        bool shown = false, startedUnticked = false;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            auto* dialog = qobject_cast<ImportTipsDialog*>(r.box);
            if (!dialog)
                return 0;
            shown = dialog->isVisible() && !r.text.isEmpty();
            auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("remain"));
            startedUnticked = box && !box->isChecked();
            if (remember)
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            if (press == QLatin1String("yes") || press == QLatin1String("no")) {
                auto* button = dialog->findChild<QPushButton*>(QStringLiteral("pbt_") + press);
                QTest::mouseClick(button, Qt::LeftButton);
            } else if (press == QLatin1String("close")) {
                dialog->close();
            }
            return 0; // Escape, when the dialog is still open
        });
        const int got = imageTipsCallback(nullptr, 500, 500);
        answers.install();
        QVERIFY(shown);
        QVERIFY(startedUnticked);
        QCOMPARE(got, answer);
        QCOMPARE(UiParam::get().IsTips, stored);
        if (stored == 0)
            QCOMPARE(readBytes(uiParamFile()), before);
        else
            QCOMPARE(storedIsTips(), stored);
        UiParam::update([](UiParam& p) { p.IsTips = 0; });
        QCOMPARE(UiParam::instance()->save(), kErrSuccess);
    }

    // "Remember" with Yes is on disk before the picture is made, and the next oversized picture is
    // shrunk without a question.
    void rememberedShrinkAppliesToTheNextPicture()
    {
        kit::CanvasFixture f;
        UiParam::update([](UiParam& p) { p.IsTips = 0; });
        QCOMPARE(UiParam::instance()->save(), kErrSuccess);
        const ZurParam param = ZurParamMgr::instance()->copyZurParam(0);
        QVERIFY(!param.sets.empty());
        const double field = param.sets.front().currentLens().galvoSize;
        const QString png = tempPath(QStringLiteral("wide.png"));
        const int tenDpi = int(10 / 0.0254 + 0.5);
        writePicture(png, int(field * 2 / 25.4 * 10), 20, tenDpi, tenDpi); // twice the field wide

        int questions = 0, storedMeanwhile = -1;
        size_t shapesMeanwhile = 99;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            auto* dialog = qobject_cast<ImportTipsDialog*>(r.box);
            if (!dialog)
                return 0;
            ++questions;
            QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("remain")), Qt::LeftButton, Qt::NoModifier,
                              QPoint(5, 5));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbt_yes")), Qt::LeftButton);
            storedMeanwhile = storedIsTips();
            shapesMeanwhile = f.shapes().size();
            return 0;
        });
        emit f.view.signal_dropFile(png, PointF2d());
        emit f.view.signal_dropFile(png, PointF2d(30, 0));
        answers.install();
        QCOMPARE(questions, 1);
        QCOMPARE(storedMeanwhile, 1);
        QCOMPARE(shapesMeanwhile, size_t(0));
        QCOMPARE(f.shapes().size(), size_t(2));
        for (const ShapePtr& s : f.shapes())
            QVERIFY2(nearScaled(s->getRange().width(), field, 1e-2),
                     qPrintable(QString::number(s->getRange().width())));
        UiParam::update([](UiParam& p) { p.IsTips = 0; });
        QCOMPARE(UiParam::instance()->save(), kErrSuccess);
    }

    // The picture tool's click (reached when no document was open as it became current): a
    // picture wider or taller than 100 x its horizontal dots per metre is reduced to that square
    // and imported from "temp.<suffix>" in the data folder; a smaller one is imported as it is.
    // (The limit is 100 m wide; fine vertical resolutions keep the test pictures small.)
    void pictureToolClickReducesOversized_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("dotsPerMeterX");
        QTest::addColumn<int>("dotsPerMeterY");
        QTest::addColumn<QSize>("imported"); // empty: the original file is imported
        QTest::addColumn<bool>("rasterRefused"); // the reduced picture still cannot be marked
        // Reduced to 100 m wide, a picture's marking raster is past its bound: refused with a
        // message that names the bound, nothing placed.
        QTest::newRow("too wide") << "wide.png" << QSize(3000, 3) << 10 << 100000 << QSize(1000, 1) << true;
        QTest::newRow("too tall, upper-case suffix")
            << "TALL.BMP" << QSize(3, 3000) << 10 << 100000 << QSize(1, 1000) << false;
        QTest::newRow("within the limit") << "fits.png" << QSize(300, 300) << 10000 << 10000 << QSize() << false;
    }
    void pictureToolClickReducesOversized()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(int, dotsPerMeterX);
        QFETCH(int, dotsPerMeterY);
        QFETCH(QSize, imported);
        QFETCH(bool, rasterRefused);
        kit::CanvasFixture f;
        UiParam::update([](UiParam& p) { p.IsTips = 2; }); // no question about the field
        const QString path = tempPath(QStringLiteral("click/") + name);
        writePicture(path, size.width(), size.height(), dotsPerMeterX, dotsPerMeterY);
        const QString copy = QDir(quorix::test::dataDir()).filePath(QStringLiteral("temp.") + QFileInfo(name).suffix());
        QFile::remove(copy);

        DrawToolInteractive::setCurrentSceneSource({});
        tools()->setTool(ToolType::Picture);
        Scene* scene = f.scene.get();
        DrawToolInteractive::setCurrentSceneSource([scene] { return scene; });
        QCOMPARE(tools()->currentType(), ToolType::Picture);
        answers.files << path;
        f.click(QPointF(10, 10));
        UiParam::update([](UiParam& p) { p.IsTips = 0; });

        QCOMPARE(answers.fileRequests.size(), 1);
        QVERIFY(answers.fileRequests.first().filter.contains(QStringLiteral("*.BMP")));
        if (rasterRefused) {
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY2(answers.messages().first().contains(QStringLiteral("30000")),
                     qPrintable(answers.messages().first()));
            QVERIFY(f.shapes().empty());
            return;
        }
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        QCOMPARE(tools()->currentType(), ToolType::Pick);
        QCOMPARE(f.shapes().size(), size_t(1));
        auto picture = std::dynamic_pointer_cast<ImageEntity>(f.shapes().front());
        QVERIFY(picture);
        const PointF2d c = picture->getRange().center();
        const QPointF at = f.at(QPointF(10, 10));
        QVERIFY(nearScaled(c.x(), at.x(), 1e-2) && nearScaled(c.y(), at.y(), 1e-2));
        if (imported.isEmpty()) {
            QCOMPARE(QString::fromStdString(picture->getFilePath()), path);
            QVERIFY(!QFileInfo::exists(copy));
        } else {
            QCOMPARE(QString::fromStdString(picture->getFilePath()), copy);
            QCOMPARE(QImage(copy).size(), imported);
            // The same resolution over fewer dots: the picture is smaller by the same factor.
            const double expectedWidth = imported.width() / (dotsPerMeterX / 1000.0);
            QVERIFY2(nearScaled(picture->getRange().width(), expectedWidth, 1e-2),
                     qPrintable(QString::number(picture->getRange().width())));
        }
    }

    // The reduced copy cannot be written: "Operation failed", nothing imported (no earlier copy is
    // taken instead), back to the pick tool.
    void pictureToolClickCopyNotWritable()
    {
        kit::CanvasFixture f;
        const QString path = tempPath(QStringLiteral("click/blocked.png"));
        writePicture(path, 3000, 3, 10, 100000);
        const QString copy = QDir(quorix::test::dataDir()).filePath(QStringLiteral("temp.png"));
        QFile::remove(copy);
        QVERIFY(QDir().mkpath(copy)); // a folder where the copy should go

        clickPictureTool(f, path, QPointF(0, 0));
        QDir(copy).removeRecursively();

        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages().first().startsWith(Translate::textOperationFailed()));
        // The write is what failed: the import was not even tried with whatever sits there.
        QVERIFY(answers.messages().first().contains(Translate::sdkErrorText(int(kErrWrite))));
        QVERIFY(f.shapes().empty());
        QCOMPARE(f.undoSteps(), 0);
        QCOMPARE(tools()->currentType(), ToolType::Pick);
    }

    // A picture past the bounds of a bitmap (30000 pixels a side, 2^27 in all) is refused from its
    // header with the bounds in words, by the picture tool and on a drop: nothing added, no step.
    void picturesPastTheBoundsRefused_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("picture tool") << false;
        QTest::newRow("drop") << true;
    }
    void picturesPastTheBoundsRefused()
    {
        QFETCH(bool, drop);
        kit::CanvasFixture f;
        UiParam::update([](UiParam& p) { p.IsTips = 2; });
        const QString path = tempPath(QStringLiteral("click/past.png"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage wide(30001, 1, QImage::Format_Mono);
        wide.fill(0);
        QVERIFY(wide.save(path, "PNG"));

        if (drop)
            emit f.view.signal_dropFile(path, PointF2d());
        else
            clickPictureTool(f, path, QPointF(0, 0));
        UiParam::update([](UiParam& p) { p.IsTips = 0; });

        QCOMPARE(answers.messages().size(), 1);
        const QString text = answers.messages().first();
        QVERIFY2(text.contains(QStringLiteral("30000")) && text.contains(QStringLiteral("134")), qPrintable(text));
        QVERIFY(f.shapes().empty());
        QCOMPARE(f.undoSteps(), 0);
        QCOMPARE(tools()->currentType(), ToolType::Pick);
    }

    // A GIF is weighed by the larger of its logical screen and its frames before the picture
    // tool decodes it (to reduce it) or imports it: one whose screen is past the bounds, or costs
    // more than a document's pictures may, around a frame of one pixel, is refused with its
    // message, nothing added and the memory untaken.
    void gifWeighedByItsScreen_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<QString>("message"); // a part of the message
        QTest::newRow("a screen of 65535 x 4096") << quorix::test::redGif(65535, 4096, 0, 0, 1, 1) << "30000";
        QTest::newRow("a screen of 11585 x 11585")
            << quorix::test::redGif(11585, 11585, 0, 0, 1, 1)
            << QStringLiteral("%1 MB").arg(ShapeMgr::documentMaxPictureBytes() >> 20);
    }
    void gifWeighedByItsScreen()
    {
        QFETCH(QByteArray, gif);
        QFETCH(QString, message);
        kit::CanvasFixture f;
        UiParam::update([](UiParam& p) { p.IsTips = 2; });
        const QString path = tempPath(QStringLiteral("click/screen.gif"));
        QVERIFY(quorix::test::writeAll(path, gif));
        const long start = statusKb("VmRSS:");
        QVERIFY(resetPeakMemory());
        clickPictureTool(f, path, QPointF(0, 0));
        const double peakMb = double(statusKb("VmHWM:") - start) / 1024.0;
        UiParam::update([](UiParam& p) { p.IsTips = 0; });
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages().first().contains(message), qPrintable(answers.messages().first()));
        QVERIFY(f.shapes().empty());
        QCOMPARE(f.undoSteps(), 0);
        QVERIFY2(peakMb < 50, qPrintable(QStringLiteral("peak %1 MB").arg(peakMb)));
    }

    // Pictures that would take the document's past what a document may hold do not come in by
    // any road, and the user is told the allowance and what the document's pictures take: what
    // comes in can always be saved. The allowance is lowered to just under two pictures here.
    void picturesPastWhatTheDocumentHolds_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("picture tool") << "picture tool";
        QTest::newRow("drop") << "drop";
        QTest::newRow("drawing through the file tool") << "file tool";
        QTest::newRow("paste") << "paste";
        QTest::newRow("array") << "array";
    }
    void picturesPastWhatTheDocumentHolds()
    {
        QFETCH(QString, road);
        kit::CanvasFixture f;
        UiParam::update([](UiParam& p) { p.IsTips = 2; });
        QImage red(1000, 1000, QImage::Format_RGB32);
        red.fill(qRgb(200, 30, 30));
        const QString path = tempPath(QStringLiteral("allowance/red.png"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(red.save(path, "PNG"));
        auto held = std::make_shared<ImageEntity>("held");
        QCOMPARE(held->changeOriginalImage(utils::Image::fromQImage(red)), kErrSuccess);
        const auto object = f.add(held);
        const double heldBytes = f.doc->picturesCostBytes();
        QVERIFY(heldBytes > 0);
        struct Restore {
            ~Restore()
            {
                ShapeMgr::setDocumentMaxPictureBytesForTests(0);
                UiParam::update([](UiParam& p) { p.IsTips = 0; });
            }
        } restore;
        ShapeMgr::setDocumentMaxPictureBytesForTests(size_t(2 * heldBytes) - 1);
        f.scene->setSelection({object}, true);
        const int steps = f.undoSteps();

        if (road == QLatin1String("picture tool")) {
            clickPictureTool(f, path, QPointF(0, 0));
        } else if (road == QLatin1String("drop")) {
            emit f.view.signal_dropFile(path, PointF2d());
        } else if (road == QLatin1String("file tool")) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            red.save(&buffer, "PNG");
            const QString svg = tempPath(QStringLiteral("allowance/picture.svg"));
            writeAll(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" "
                          "viewBox=\"0 0 100 100\"><image width=\"50\" height=\"50\" href=\"data:image/png;base64,"
                              + png.toBase64() + "\"/></svg>");
            answers.files << svg;
            tools()->setTool(ToolType::File);
        } else if (road == QLatin1String("paste")) {
            f.scene->copySelection();
            f.scene->paste(nullptr, 1);
        } else {
            ArrayParam param;
            param.enable = 1;
            param.horCount = 2;
            f.scene->arraySelected(param, false);
        }

        QCOMPARE(answers.messages().size(), 1);
        const QString shown = answers.messages().first();
        const QString allowed = QStringLiteral("%1 MB").arg(ShapeMgr::documentMaxPictureBytes() >> 20);
        const QString taken = QStringLiteral("%1 MB").arg(std::ceil(heldBytes / (1 << 20)), 0, 'f', 0);
        QVERIFY2(shown.contains(allowed) && shown.contains(taken), qPrintable(shown));
        QCOMPARE(f.shapes(), ShapeList {held});
        QCOMPARE(f.undoSteps(), steps);

        // Within the allowance the same road brings the picture in.
        answers.reset();
        ShapeMgr::setDocumentMaxPictureBytesForTests(size_t(2 * heldBytes));
        if (road == QLatin1String("paste"))
            f.scene->paste(nullptr, 1);
        else if (road == QLatin1String("array"))
            f.scene->arraySelected(
                [] {
                    ArrayParam param;
                    param.enable = 1;
                    param.horCount = 2;
                    return param;
                }(),
                false);
        else if (road == QLatin1String("drop"))
            emit f.view.signal_dropFile(path, PointF2d());
        else
            return; // the tools' own roads are the drawings' and pictures' tests
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('\n'))));
        QCOMPARE(f.doc->picturesCostBytes(), 2 * heldBytes);
    }

    // An SVG drawing named as a picture, at the picture tool or dropped: its reader would decode
    // the pictures inside it whole and open what they name (here four of 8,000 px and one outside
    // any folder of the drawing) before telling its size. It is refused as content that is not a
    // picture, saying so, nothing of it decoded or added.
    void drawingNamedAsAPictureRefused_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("picture tool") << false;
        QTest::newRow("drop") << true;
    }
    void drawingNamedAsAPictureRefused()
    {
        QFETCH(bool, drop);
        kit::CanvasFixture f;
        UiParam::update([](UiParam& p) { p.IsTips = 2; });
        QImage large(8000, 8000, QImage::Format_Indexed8);
        large.setColorTable({qRgb(200, 30, 30)});
        large.fill(0);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(large.save(&buffer, "PNG"));
        large = QImage();
        const QString outside = tempPath(QStringLiteral("elsewhere/outside.png"));
        QDir().mkpath(QFileInfo(outside).absolutePath());
        QImage small(10, 10, QImage::Format_RGB32);
        small.fill(Qt::red);
        QVERIFY(small.save(outside, "PNG"));
        QByteArray drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                             "width=\"10\" height=\"10\"><image xlink:href=\""
                             + outside.toUtf8() + "\" width=\"10\" height=\"10\"/>";
        for (int i = 0; i < 4; ++i)
            drawing
                += "<image xlink:href=\"data:image/png;base64," + png.toBase64() + "\" width=\"10\" height=\"10\"/>";
        drawing += "</svg>";
        const QString path = tempPath(QStringLiteral("click/drawing.png"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(drawing) == drawing.size());
        out.close();

        const long start = statusKb("VmRSS:");
        QVERIFY(resetPeakMemory());
        if (drop)
            emit f.view.signal_dropFile(path, PointF2d());
        else
            clickPictureTool(f, path, QPointF(0, 0));
        const double peakMb = double(statusKb("VmHWM:") - start) / 1024.0;
        UiParam::update([](UiParam& p) { p.IsTips = 0; });

        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages().first().contains(Translate::sdkErrorText(int(kErrContentNotSupported))),
                 qPrintable(answers.messages().first()));
        QVERIFY(f.shapes().empty());
        QCOMPARE(f.undoSteps(), 0);
        // One of the pictures inside, decoded, would take 64 MB.
        QVERIFY2(peakMb < 32, qPrintable(QStringLiteral("peak %1 MB").arg(peakMb)));
    }

    // A drawing chosen at the picture tool's click is imported at the origin; the tool stays.
    void pictureToolClickTakesDrawings()
    {
        kit::CanvasFixture f;
        const QString path = tempPath(QStringLiteral("click/frame.svg"));
        writeAll(path, svgRect(10, 5));
        DrawToolInteractive::setCurrentSceneSource({});
        tools()->setTool(ToolType::Picture);
        Scene* scene = f.scene.get();
        DrawToolInteractive::setCurrentSceneSource([scene] { return scene; });
        answers.files << path;
        f.click(QPointF(20, 20));
        QCOMPARE(f.shapes().size(), size_t(1));
        const PointF2d c = f.shapes().front()->getRange().center();
        QVERIFY(nearScaled(c.x(), 0) && nearScaled(c.y(), 0));
        QCOMPARE(tools()->currentType(), ToolType::Picture);
        QVERIFY(answers.messages().isEmpty());
    }

    // The canvas keeps painting while a large drawing is parsed, and the drawing arrives once.
    void viewRepaintsDuringLongImport()
    {
        kit::CanvasFixture f;
        QByteArray svg
            = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">";
        for (int i = 0; i < 40000; ++i)
            svg += "<path d=\"M" + QByteArray::number(i % 100) + " 0 l1 1 l1 -1 z\"/>";
        svg += "</svg>";
        const QString path = tempPath(QStringLiteral("big.svg"));
        writeAll(path, svg);
        int paints = 0;
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, [&] {
            f.view.viewport()->repaint();
            ++paints;
        });
        repaint.start(1);
        answers.files << path;
        tools()->setTool(ToolType::File);
        repaint.stop();
        QCOMPARE(f.shapes().size(), size_t(1));
        QCOMPARE(f.shapes().front()->getSubShapeList().size(), size_t(40000));
        QVERIFY(paints > 0);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestImportTools test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_import_tools.moc"
