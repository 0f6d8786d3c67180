// The picture editor window on a real document scene: Finish as one undoable document edit (pixels,
// resolution, file path), closing without Finish, an unreadable picture on Finish, Save as with and
// without a suffix and into a folder that cannot be written, the tool bar and its pages, the flip
// texts, the value rows, and the picture page's button that opens the editor.
#include "CanvasTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/picture_editor/AdjustTool.h"
#include "canvas/picture_editor/Filerobot.h"
#include "canvas/picture_editor/FiltersTool.h"
#include "canvas/picture_editor/FinetuneComponent.h"
#include "canvas/picture_editor/FinetuneTool.h"
#include "canvas/picture_editor/ImgScene.h"
#include "canvas/picture_editor/ImgView.h"
#include "canvas/picture_editor/MyQGraphicsView.h"
#include "canvas/picture_editor/WatermarkTool.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "shape/Fonts.h"
#include "shape/ImageEntity.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QLine>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

// Distinct opaque pixels, so that a changed pixel shows where it is.
QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 5) % 256, (y * 9) % 256, (x + y) % 256, 255));
    return image;
}

QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A document with one picture (read from a file, 100 dpi unless told) on a real scene.
struct Doc : kit::DocumentTab {
    std::shared_ptr<ImageEntity> picture;
    QSharedPointer<InteractiveObject> object;
    QImage original;

    explicit Doc(QSize size = QSize(60, 40), double dpi = 100)
        : original(gradient(size.width(), size.height()))
    {
        picture = std::make_shared<ImageEntity>("pic");
        picture->changeOriginalImage(utils::Image::fromQImage(original, dpi, dpi));
        picture->changeFilePath("/pictures/source.png");
        object = add(picture);
        scene->selectObject(object, true);
    }
    QImage pixels() const { return argb(picture->getOriginalImage().toQImage()); }
};

// The editor bound to the document's picture, shown without its own modal loop.
struct Editor {
    Filerobot dialog;
    explicit Editor(Doc& d)
    {
        utils::Image copy = d.picture->getOriginalImage();
        dialog.setImage(d.object, &copy);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    MyQGraphicsView* view() const { return dialog.view(); }
    Ui::Filerobot* ui() const { return dialog.ui(); }
    CAction* tool(PictureEditTool id) const
    {
        for (QAction* a : dialog.toolBar()->actions()) {
            auto* c = qobject_cast<CAction*>(a);
            if (c && c->value().toInt() == static_cast<int>(id))
                return c;
        }
        return nullptr;
    }
    // One eraser press and release on picture pixel `at`, through the view's viewport.
    void erase(QPoint at)
    {
        tool(PictureEditTool::Finetune)->trigger();
        QWidget* vp = view()->viewport();
        const QPoint pos = view()->mapFromScene(QPointF(at) + QPointF(0.5, 0.5));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^_img.format()"));
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, pos);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, pos);
    }
    QPushButton* button(const char* name) const { return dialog.findChild<QPushButton*>(QLatin1String(name)); }
    FinetuneComponent* row(const char* name) const { return dialog.findChild<FinetuneComponent*>(QLatin1String(name)); }
    int page() const { return dialog.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(); }
};

// Message boxes recorded and answered with OK.
struct Boxes {
    QStringList seen;
    Boxes()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            seen << r.text;
            return int(r.kind == BoxRequest::Dialog ? 0 : 8);
        });
    }
    ~Boxes() { DialogAnswerHook::setForTests({}); }
};

} // namespace

// Records the folders the editor asks the desktop to open.
class Opened : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    Opened() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~Opened() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestPictureEditorDialog : public QObject {
    Q_OBJECT

private slots:
    void window();
    void finishWithoutEdit();
    void finishKeepsSizeAndPlace_data();
    void finishKeepsSizeAndPlace();
    void closeAfterEraseChangesNothing();
    void finishWritesExactlyTheErasedPixels();
    void unreadablePictureOnFinish();
    void finishUnbound();
    void saveAs_data();
    void saveAs();
    void saveAsFailure();
    void saveAsCancelled();
    void toolBar();
    void flipTextsSurviveToolChanges();
    void toolsStartAfresh();
    void valueRows();
    void pageButtonOpensTheEditor();
};

void TestPictureEditorDialog::window()
{
    Doc d;
    Editor e(d);
    QCOMPARE(e.dialog.windowModality(), Qt::ApplicationModal);
    QCOMPARE(e.dialog.objectName(), QStringLiteral("Filerobot"));
    QCOMPARE(e.dialog.toolBar()->orientation(), Qt::Vertical);
    QCOMPARE(e.dialog.toolBar()->actions().size(), 4);
    // No tool yet: the empty page.
    QCOMPARE(e.page(), 6);
    QVERIFY(!e.view()->currentTool());
    // The picture and its size are shown; the history is empty.
    QCOMPARE(argb(e.view()->image()), d.original);
    QCOMPARE(e.view()->undoCount(), 0);
    QCOMPARE(e.dialog.findChild<QLabel*>(QStringLiteral("label_px"))->text(), QStringLiteral("60 x 40 px"));
    // Zoom buttons step by 10 % and the label follows.
    QLabel* zoom = e.dialog.findChild<QLabel*>(QStringLiteral("label_zoom_menu"));
    const float before = e.view()->zoomValue();
    e.button("zoomIn")->click();
    QVERIFY(qAbs(e.view()->zoomValue() - before * 1.1f) < 1e-4f);
    QCOMPARE(zoom->text(), QString::asprintf("%.0f%%", double(e.view()->zoomValue()) * 100.0));
    // Every tool and icon button shows a picture of the theme.
    for (QAction* a : e.dialog.toolBar()->actions())
        QVERIFY2(!a->icon().availableSizes().isEmpty(), qPrintable(a->text()));
    for (const char* name : {"undo", "redo", "zoomIn", "zoomOut", "FlipX", "FlipY"})
        QVERIFY2(!e.button(name)->icon().availableSizes().isEmpty(), name);
    // The annotation page's font list: each installed face by the family part of its name (up to
    // the first "["), with its style where the family has several faces; every item its own,
    // keeping its index in the font manager's list.
    auto* fonts = e.dialog.findChild<CComboBox*>(QStringLiteral("combo_font"));
    const std::vector<FontPtr> installed = FontMgr::instance()->installedFontList(0);
    QCOMPARE(fonts->count(), int(installed.size()));
    QHash<QString, int> faces;
    for (const FontPtr& font : installed) {
        const QString name = QString::fromStdString(font->name());
        ++faces[name.left(name.indexOf(QLatin1Char('[')))];
    }
    bool cut = false;
    QSet<QString> shown;
    for (int i = 0; i < fonts->count(); ++i) {
        const QString name = QString::fromStdString(installed[size_t(i)]->name());
        const QString family = name.left(name.indexOf(QLatin1Char('[')));
        const QString face = family + QLatin1Char(' ') + QString::fromStdString(installed[size_t(i)]->style());
        QCOMPARE(fonts->itemValue(i).toInt(), i);
        QCOMPARE(fonts->itemText(i), faces.value(family) > 1 ? face : family);
        QVERIFY2(!shown.contains(fonts->itemText(i)), qPrintable(fonts->itemText(i)));
        shown.insert(fonts->itemText(i));
        cut = cut || name.contains(QLatin1Char('['));
    }
    QVERIFY2(cut, "the test fonts include a face name with \"[\"");
    QVERIFY(fonts->findText(QStringLiteral("DejaVu Sans Book")) >= 0);
    QVERIFY(fonts->findText(QStringLiteral("DejaVu Sans Bold")) >= 0);
    // The image view and scene are kept beside the editing view: the view shows the scene, owns
    // it as its QObject child, and neither is placed in the window or shown.
    QVERIFY(e.dialog.imgView() && e.dialog.imgScene());
    QCOMPARE(e.dialog.imgView()->scene(), static_cast<QGraphicsScene*>(e.dialog.imgScene()));
    QCOMPARE(e.dialog.imgScene()->parent(), static_cast<QObject*>(e.dialog.imgView()));
    QVERIFY(!e.dialog.imgView()->parentWidget());
    QVERIFY(!e.dialog.imgView()->isVisible());
    QVERIFY(e.dialog.imgScene()->objects().empty());
    // The hidden controls stay hidden.
    QVERIFY(e.button("btn_Finetune_Apply")->isHidden());
    QVERIFY(e.button("Text")->isHidden());
    QVERIFY(e.button("Bold")->isHidden());
}

void TestPictureEditorDialog::finishWithoutEdit()
{
    Doc d;
    const int steps = d.undoSteps();
    ImageEntity* address = d.picture.get();
    {
        Editor e(d);
        e.button("save")->click();
        QVERIFY(!e.dialog.isVisible());
    }
    QCOMPARE(d.undoSteps(), steps + 1);
    QCOMPARE(d.doc->getShapeList().front().get(), static_cast<ShapeEntity*>(address));
    QCOMPARE(d.pixels(), d.original);
    // The resolution stays, and with it the size.
    QCOMPARE(d.picture->getOriginalImage().dpiX(), 100.0);
    QCOMPARE(d.picture->getOriginalImage().dpiY(), 100.0);
    QVERIFY(d.picture->getFilePath().empty());

    // One undo gives the original back: its resolution and its file.
    d.doc->undo();
    QCOMPARE(d.undoSteps(), steps);
    QCOMPARE(d.picture->getOriginalImage().dpiX(), 100.0);
    QCOMPARE(d.picture->getFilePath(), std::string("/pictures/source.png"));
    QCOMPARE(d.pixels(), d.original);
}

// A picture of 600 x 400 pixels at 300 dpi (50.80 x 33.87 mm), placed at twice its width and 1.5
// times its height: Finish keeps its size and place; a crop keeps the part kept where it was, at
// its scale; a crop taken back leaves nothing moved.
void TestPictureEditorDialog::finishKeepsSizeAndPlace_data()
{
    QTest::addColumn<QList<QLine>>("drags"); // crop edges dragged, in picture pixels
    QTest::addColumn<QSize>("cropped"); // the picture after the crop
    QTest::addColumn<bool>("undoCrop");
    QTest::addColumn<QRect>("kept"); // in the picture's pixels
    QTest::newRow("no edit") << QList<QLine>() << QSize() << false << QRect(0, 0, 600, 400);
    QTest::newRow("top-left part") << QList<QLine> {QLine(600, 200, 200, 200), QLine(100, 400, 100, 100)}
                                   << QSize(200, 100) << false << QRect(0, 0, 200, 100);
    QTest::newRow("inner part") << QList<QLine> {QLine(0, 200, 150, 200), QLine(300, 0, 300, 50),
                                                 QLine(600, 150, 450, 150), QLine(300, 400, 300, 300)}
                                << QSize(300, 250) << false << QRect(150, 50, 300, 250);
    QTest::newRow("crop taken back") << QList<QLine> {QLine(0, 200, 150, 200)} << QSize(450, 400) << true
                                     << QRect(0, 0, 600, 400);
}

void TestPictureEditorDialog::finishKeepsSizeAndPlace()
{
    QFETCH(QList<QLine>, drags);
    QFETCH(QSize, cropped);
    QFETCH(bool, undoCrop);
    QFETCH(QRect, kept);
    Doc d(QSize(600, 400), 300);
    QCOMPARE(d.doc->scale(ShapeList {d.picture}, 2.0, 1.5, PointF2d(0, 0)), kErrSuccess);
    QCOMPARE(d.doc->translate(ShapeList {d.picture}, 12.0, -7.0), kErrSuccess);
    const Rect2dConcept before = d.picture->getRange();
    const double mm = 25.4 / 300;
    QVERIFY(std::abs(d.picture->widthMM() - 50.80) < 0.01 && std::abs(d.picture->heightMM() - 33.87) < 0.01);
    {
        Editor e(d);
        if (!drags.isEmpty()) {
            e.tool(PictureEditTool::Adjust)->trigger();
            auto* adjust = dynamic_cast<AdjustTool*>(e.view()->currentTool());
            QVERIFY(adjust);
            for (const QLine& drag : drags) {
                adjust->mousePress(drag.p1(), drag.p1(), Qt::LeftButton);
                adjust->mouseMove(drag.p1(), drag.p1(), Qt::LeftButton); // takes the edge
                adjust->mouseMove(drag.p2(), drag.p1(), Qt::LeftButton);
                adjust->mouseRelease(drag.p2(), drag.p2(), Qt::NoButton);
            }
            e.button("btn_Adjust_Apply")->click();
            QCOMPARE(e.view()->image().size(), cropped);
            if (undoCrop)
                e.button("undo")->click();
        }
        QCOMPARE(e.view()->image().size(), kept.size());
        e.button("save")->click();
    }
    QCOMPARE(argb(d.picture->getOriginalImage().toQImage()), d.original.copy(kept));
    QVERIFY(std::abs(d.picture->widthMM() - kept.width() * mm) < 1e-9);
    QVERIFY(std::abs(d.picture->heightMM() - kept.height() * mm) < 1e-9);
    // The drawing's y axis goes up: the picture's top row is at the range's top.
    const Rect2dConcept after = d.picture->getRange();
    const double left = before.left() + kept.left() * 2.0 * mm, top = before.top() - kept.top() * 1.5 * mm;
    const double right = left + kept.width() * 2.0 * mm, bottom = top - kept.height() * 1.5 * mm;
    QVERIFY2(
        std::abs(after.left() - left) < 1e-6 && std::abs(after.right() - right) < 1e-6
            && std::abs(after.top() - top) < 1e-6 && std::abs(after.bottom() - bottom) < 1e-6,
        qPrintable(
            QStringLiteral("%1 %2 %3 %4").arg(after.left()).arg(after.top()).arg(after.right()).arg(after.bottom())));
}

void TestPictureEditorDialog::closeAfterEraseChangesNothing()
{
    Doc d;
    const int steps = d.undoSteps();
    {
        Editor e(d);
        e.erase(QPoint(30, 20));
        QCOMPARE(e.view()->undoCount(), 1);
        QVERIFY(argb(e.view()->image()) != d.original);
        e.dialog.close();
    }
    QCOMPARE(d.undoSteps(), steps);
    QCOMPARE(d.pixels(), d.original);
    QCOMPARE(d.picture->getFilePath(), std::string("/pictures/source.png"));
}

void TestPictureEditorDialog::finishWritesExactlyTheErasedPixels()
{
    Doc d;
    const int steps = d.undoSteps();
    QImage edited;
    {
        Editor e(d);
        e.erase(QPoint(30, 20));
        edited = argb(e.view()->image());
        e.button("save")->click();
    }
    QCOMPARE(d.undoSteps(), steps + 1);
    const QImage now = d.pixels();
    QCOMPARE(now, edited);
    int changed = 0;
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) {
            if (now.pixel(x, y) != d.original.pixel(x, y)) {
                ++changed;
                // Only transparency is taken away.
                QVERIFY(qAlpha(now.pixel(x, y)) < 255);
            }
        }
    }
    QVERIFY(changed > 0);
    QVERIFY(changed < now.width() * now.height() / 2);
    QCOMPARE(qAlpha(now.pixel(30, 20)), 0);
    QCOMPARE(now.pixel(2, 2), d.original.pixel(2, 2));
    d.doc->undo();
    QCOMPARE(d.pixels(), d.original);
}

// An empty working picture (a picture that could not be read in) cannot be written back: the
// document keeps its picture and file, the user is told, and the window stays with the edit.
void TestPictureEditorDialog::unreadablePictureOnFinish()
{
    Doc d;
    const int steps = d.undoSteps();
    Boxes boxes;
    Editor e(d);
    e.view()->setImage(QImage(), false);
    e.button("save")->click();
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY(e.dialog.isVisible());
    QCOMPARE(e.view()->undoCount(), 1);
    QCOMPARE(d.undoSteps(), steps);
    QCOMPARE(d.pixels(), d.original);
    QCOMPARE(d.picture->getFilePath(), std::string("/pictures/source.png"));
    // Undo in the window brings the picture back, and Finish then works.
    e.button("undo")->click();
    e.button("save")->click();
    QVERIFY(!e.dialog.isVisible());
    QCOMPARE(d.undoSteps(), steps + 1);
    QCOMPARE(d.pixels(), d.original);
}

void TestPictureEditorDialog::finishUnbound()
{
    Filerobot dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QPushButton*>(QStringLiteral("save"))->click();
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.view()->image().isNull());
}

void TestPictureEditorDialog::saveAs_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("no suffix") << "pic"
                               << "pic.png" << QByteArray("png");
    QTest::newRow("jpg") << "pic.jpg"
                         << "pic.jpg" << QByteArray("jpeg");
    QTest::newRow("trailing dot") << "pic."
                                  << "pic.png" << QByteArray("png");
    QTest::newRow("bmp") << "pic.bmp"
                         << "pic.bmp" << QByteArray("bmp");
}

void TestPictureEditorDialog::saveAs()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Doc d;
    const int steps = d.undoSteps();
    Opened opened;
    Editor e(d);
    e.erase(QPoint(10, 10));
    Filerobot::setSaveNameHookForTests([&](QWidget*) { return dir.filePath(typed); });
    e.button("saveAs")->click();
    Filerobot::setSaveNameHookForTests({});

    const QString path = dir.filePath(written);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    const QImage saved = reader.read();
    QCOMPARE(saved.size(), QSize(60, 40));
    if (format == "png")
        QCOMPARE(argb(saved), argb(e.view()->image()));
    QCOMPARE(opened.urls, QList<QUrl> {QUrl::fromLocalFile(QFileInfo(path).absolutePath())});
    // The window stays and the document is untouched.
    QVERIFY(e.dialog.isVisible());
    QCOMPARE(d.undoSteps(), steps);
    QCOMPARE(d.pixels(), d.original);
}

void TestPictureEditorDialog::saveAsFailure()
{
    Doc d;
    const int steps = d.undoSteps();
    Opened opened;
    Boxes boxes;
    Editor e(d);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder that does not exist, and a suffix that names no picture format.
    const QStringList names {dir.filePath(QStringLiteral("missing/pic.png")), dir.filePath(QStringLiteral("pic.txt"))};
    for (const QString& name : names) {
        Filerobot::setSaveNameHookForTests([&](QWidget*) { return name; });
        e.button("saveAs")->click();
    }
    Filerobot::setSaveNameHookForTests({});
    QCOMPARE(boxes.seen.size(), 2);
    for (int i = 0; i < 2; ++i)
        QVERIFY2(boxes.seen[i].contains(QDir::toNativeSeparators(names[i])), qPrintable(boxes.seen[i]));
    QVERIFY(!QFile::exists(names[0]));
    QVERIFY(!QFile::exists(names[1]));
    QVERIFY(opened.urls.isEmpty());
    QVERIFY(e.dialog.isVisible());
    QCOMPARE(d.undoSteps(), steps);
}

void TestPictureEditorDialog::saveAsCancelled()
{
    Doc d;
    Opened opened;
    Editor e(d);
    int asked = 0;
    Filerobot::setSaveNameHookForTests([&](QWidget* parent) {
        ++asked;
        return parent == &e.dialog ? QString() : QStringLiteral("/tmp/wrong-parent.png");
    });
    e.button("saveAs")->click();
    Filerobot::setSaveNameHookForTests({});
    QCOMPARE(asked, 1);
    QVERIFY(opened.urls.isEmpty());
    QVERIFY(e.dialog.isVisible());
}

void TestPictureEditorDialog::toolBar()
{
    Doc d;
    Editor e(d);
    // Tool-bar order: wand, eraser, crop, filters; each shows the page of its id.
    using T = PictureEditTool;
    const QList<T> ids {T::Watermark, T::Finetune, T::Adjust, T::Filters, T::Finetune, T::Finetune, T::Watermark};
    QList<int> order;
    for (QAction* a : e.dialog.toolBar()->actions())
        order << qobject_cast<CAction*>(a)->value().toInt();
    QCOMPARE(order, (QList<int> {3, 1, 0, 2}));
    for (T id : ids) {
        e.tool(id)->trigger();
        QCOMPARE(e.page(), static_cast<int>(id));
        int checked = 0;
        for (QAction* a : e.dialog.toolBar()->actions())
            checked += a->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
        QVERIFY(e.tool(id)->isChecked());
        QVERIFY(e.view()->currentTool());
    }
    e.tool(PictureEditTool::Adjust)->trigger();
    QVERIFY(dynamic_cast<AdjustTool*>(e.view()->currentTool()));
    e.tool(PictureEditTool::Filters)->trigger();
    QVERIFY(dynamic_cast<FiltersTool*>(e.view()->currentTool()));
    QVERIFY(e.dialog.findChild<QListWidget*>(QStringLiteral("lw_page_Filters"))->count() > 0);
}

void TestPictureEditorDialog::flipTextsSurviveToolChanges()
{
    Doc d;
    Editor e(d);
    e.tool(PictureEditTool::Adjust)->trigger();
    QPushButton* flipX = e.button("FlipX");
    const QString plain = flipX->text();
    flipX->click();
    const QString unflip = flipX->text();
    QVERIFY(unflip != plain);
    // The flip went through the crop tool: the picture's columns are mirrored once applied.
    e.button("btn_Adjust_Apply")->click();
    QCOMPARE(argb(e.view()->image()).pixel(0, 0), d.original.pixel(59, 0));
    // Another tool and back: the text stays, the next click gives the plain text again.
    e.tool(PictureEditTool::Finetune)->trigger();
    e.tool(PictureEditTool::Adjust)->trigger();
    QCOMPARE(flipX->text(), unflip);
    flipX->click();
    QCOMPARE(flipX->text(), plain);
    // The crop shape follows the combo box.
    auto* combo = e.dialog.findChild<CComboBox*>(QStringLiteral("Adjust_comboBox"));
    QCOMPARE(combo->count(), 2);
    combo->setCurrentIndex(1);
    QCOMPARE(static_cast<AdjustTool*>(e.view()->currentTool())->ratio(), 1);
}

void TestPictureEditorDialog::toolsStartAfresh()
{
    Doc d;
    Editor e(d);
    FinetuneComponent* size = e.row("widget_Finetune_1");
    FinetuneComponent* tolerance = e.row("widget_Watermark");
    e.tool(PictureEditTool::Finetune)->trigger();
    size->setValue(77);
    QCOMPARE(static_cast<FinetuneTool*>(e.view()->currentTool())->size(), 77.0f);
    e.tool(PictureEditTool::Finetune)->trigger();
    QCOMPARE(size->value(), 10);
    QCOMPARE(static_cast<FinetuneTool*>(e.view()->currentTool())->size(), 10.0f);

    e.tool(PictureEditTool::Watermark)->trigger();
    tolerance->setValue(90);
    QCOMPARE(static_cast<WatermarkTool*>(e.view()->currentTool())->tolerance(), 90.0f);
    e.tool(PictureEditTool::Watermark)->trigger();
    QCOMPARE(tolerance->value(), 30);
    QCOMPARE(static_cast<WatermarkTool*>(e.view()->currentTool())->tolerance(), 30.0f);
}

void TestPictureEditorDialog::valueRows()
{
    Doc d;
    Editor e(d);
    e.tool(PictureEditTool::Finetune)->trigger();
    FinetuneComponent* size = e.row("widget_Finetune_1");
    QCOMPARE(size->slider()->minimum(), 10);
    QCOMPARE(size->slider()->maximum(), 110);
    // The slider moves the spin box and the eraser.
    size->slider()->setValue(55);
    QCOMPARE(size->spinBox()->value(), 55.0);
    QCOMPARE(static_cast<FinetuneTool*>(e.view()->currentTool())->size(), 55.0f);
    // And the spin box the slider; values outside the range are held at its ends.
    size->spinBox()->setValue(500);
    QCOMPARE(size->slider()->value(), 110);
    QCOMPARE(static_cast<FinetuneTool*>(e.view()->currentTool())->size(), 110.0f);

    // A fresh row counts its slider in hundredths until it is given a range.
    FinetuneComponent row;
    row.setValue(3);
    QCOMPARE(row.slider()->value(), row.slider()->maximum());
    row.setRange(1, 100, 5);
    row.setValue(42);
    QCOMPARE(row.slider()->value(), 42);
    QCOMPARE(row.spinBox()->decimals(), 0);
    QCOMPARE(row.slider()->pageStep(), 1);
}

// The picture page's button opens the editor on the selected picture; closing it changes nothing,
// Finish makes one document step.
void TestPictureEditorDialog::pageButtonOpensTheEditor()
{
    Doc d;
    CurrentDocScene::instance()->announce(d.scene);
    const int steps = d.undoSteps();
    QList<Filerobot*> opened;
    int answer = 0;
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        if (auto* editor = qobject_cast<Filerobot*>(r.box)) {
            opened << editor;
            // The editor shows the selected picture, application-modal.
            if (argb(editor->view()->image()) != d.original || !editor->isModal())
                return 0;
        }
        return answer;
    });
    QVERIFY(Filerobot::editSelectedPicture());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(d.undoSteps(), steps);
    answer = 1;
    QVERIFY(Filerobot::editSelectedPicture());
    QCOMPARE(opened.size(), 2);
    QCOMPARE(d.undoSteps(), steps + 1);
    // Nothing selected: nothing opens.
    d.scene->setObjectsSelected(d.scene->selectedObjects(false), false);
    QVERIFY(!Filerobot::editSelectedPicture());
    QCOMPARE(opened.size(), 2);
    DialogAnswerHook::setForTests({});
    CurrentDocScene::instance()->announce(DocSceneHandle());
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestPictureEditorDialog test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_picture_editor_dialog.moc"
