// The image list view on real widgets: adding files and pictures, cropping to content, captions,
// removing rows, the dragged files, the caption editor and the mouse signals.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/Theme.h"
#include "widgets/controls/ImageListModel.h"
#include "widgets/controls/ImageListView.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// A picture of the given size, white (or transparent) with a filled rectangle in `ink`.
QPixmap picture(QSize size, QRect content, QColor ink, QColor ground = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the ground has to be filled before anything is
    // drawn; ARGB32 keeps the alpha that a transparent ground needs.
    image.fill(ground);
    if (!content.isEmpty()) {
        // The painter lives in this inner block so that it has finished with the image before
        // fromImage reads it.
        QPainter p(&image);
        p.fillRect(content, ink);
    }
    return QPixmap::fromImage(image);
}

// Writes PNG data whatever the name says and returns folder + "/" + name, the same string the
// tests later compare with the stored path. Saving creates no folders, so `folder` must exist. The
// default is a 24 x 24 white picture with a 6 x 6 grey square, which has content to crop to.
QString savePicture(const QString& folder, const QString& name, QSize size = {24, 24}, QRect content = {8, 8, 6, 6})
{
    const QString path = folder + QLatin1Char('/') + name;
    picture(size, content, QColor(90, 90, 90)).save(path, "PNG");
    return path;
}

// The list's signals carry references, which QSignalSpy cannot record.
struct Emission {
    // Held by value: the signal's reference need not outlive the emission, and the tests read the
    // record afterwards.
    ImageListView::Image image;
    QString text;
    // Stays NoButton for the two text signals, while `text` stays empty for the mouse signals.
    Qt::MouseButton button = Qt::NoButton;
    int row = -1;
};

// The cast gives null for any other model class, and callers use the result unchecked, so the view
// has to own an ImageListModel from construction on.
ImageListModel* modelOf(ImageListView& view)
{
    return qobject_cast<ImageListModel*>(view.model());
}

} // namespace

// Each slot builds its own view and, where needed, its own temporary folder, so the tests share no
// state and can run alone or in any order. A slot whose name ends in _data supplies the rows for
// the slot of the same name without it.
class TestImageList : public QObject {
    Q_OBJECT
private slots:
    void cropToContent_data();
    void cropToContent();
    void addImageFile();
    void addImageCaption();
    void displayRoles();
    void removeRows_data();
    void removeRows();
    void removeAndIds();
    void addDirectory();
    void draggedPicturesAreFiles();
    void dropsAreRefused();
    void captionEditing();
    void noEditorWithoutCaptions();
    void mouseSignals();
    void gridFollowsFlagsAtSetImageSize();
};

// Each kept rectangle starts 5 pixels before the first content column and row, but not below 0.
// Its size is the last content index minus that start. For content in columns 10 to 14 and rows 8
// to 12 the start is (5, 3) and the size 14 - 5 = 9 by 12 - 3 = 9.
void TestImageList::cropToContent_data()
{
    QTest::addColumn<QPixmap>("pixmap");
    QTest::addColumn<QRect>("expected"); // the part of the picture kept

    const QColor grey(100, 100, 100);
    // An empty rectangle draws nothing, so the grey passed here never reaches the picture.
    QTest::newRow("all white: uncropped") << picture({20, 20}, {}, grey) << QRect(0, 0, 20, 20);
    QTest::newRow("transparent: uncropped") << picture({20, 16}, {}, grey, Qt::transparent) << QRect(0, 0, 20, 16);
    // Black is content as much as grey: a page's black rule beside its grey-edged letters stays in.
    QTest::newRow("pure black") << picture({30, 30}, {10, 8, 5, 5}, Qt::black) << QRect(5, 3, 9, 9);
    // Two channels of 50 do not make this content while the third is 200. The row with (1, 127,
    // 60) further down does count, so the pair brackets where a colour becomes dark enough.
    QTest::newRow("bright colour only: uncropped")
        << picture({20, 20}, {4, 4, 8, 8}, QColor(200, 50, 50)) << QRect(0, 0, 20, 20);
    // Content columns 10..14, rows 8..12: 5 pixels of margin left and top; right and bottom end
    // at the last content column and row.
    QTest::newRow("middle content") << picture({30, 30}, {10, 8, 5, 5}, grey) << QRect(5, 3, 9, 9);
    // Content columns 3 to 6 and rows 2 to 6: both starts would be negative (-2 and -3) and are
    // held at 0, so the size is 6 - 0 in each direction.
    QTest::newRow("content near the top-left corner") << picture({30, 30}, {3, 2, 4, 5}, grey) << QRect(0, 0, 6, 6);
    QTest::newRow("dark grey on transparent")
        << picture({40, 20}, {20, 10, 10, 5}, QColor(1, 127, 60), Qt::transparent) << QRect(15, 5, 14, 9);
    QPixmap ruled = picture({40, 30}, {20, 5, 5, 5}, grey);
    {
        // The painter must end before the pixmap is copied into the data row.
        QPainter p(&ruled);
        // The rule covers columns 8 to 35 and rows 20 to 23, the letters columns 20 to 24 and rows
        // 5 to 9. Together they give a start of (8 - 5, 5 - 5) = (3, 0) and a size of 35 - 3 = 32
        // by 23 - 0 = 23. Were black ignored, the crop would follow the letters alone.
        p.fillRect(QRect(8, 20, 28, 4), Qt::black);
    }
    QTest::newRow("black rule under grey letters") << ruled << QRect(3, 0, 32, 23);
}

void TestImageList::cropToContent()
{
    QFETCH(QPixmap, pixmap);
    QFETCH(QRect, expected);
    const QPixmap cropped = ImageListModel::cropToContent(pixmap);
    QCOMPARE(cropped.size(), expected.size());
    // Comparing the pixels as well catches a crop of the right size taken from the wrong place.
    QCOMPARE(cropped.toImage(), pixmap.copy(expected).toImage());
    QVERIFY(ImageListModel::cropToContent(QPixmap()).isNull());
}

void TestImageList::addImageFile()
{
    QTemporaryDir dir;
    ImageListView view;
    QSignalSpy inserted(view.model(), &QAbstractItemModel::rowsInserted);

    // The suffix promises a picture but the bytes are plain text, so the refusal has to come from
    // reading the file and not from its name.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // Must be registered before the call that logs. It also makes the message part of the test:
    // QTest fails the slot if the text never arrives.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Invalid image file: %1").arg(text)));
    QVERIFY(!view.addImageFile(text));
    QCOMPARE(view.model()->rowCount(), 0);
    QCOMPARE(inserted.count(), 0);

    const QString path = savePicture(dir.path(), QStringLiteral("logo.v2.png"), {30, 30}, {10, 8, 5, 5});
    QVERIFY(view.addImageFile(path));
    // The same path a second time is accepted and makes its own row; the ids compared at the end
    // tell the two apart.
    QVERIFY(view.addImageFile(path, QStringLiteral("Given")));
    QCOMPARE(inserted.count(), 2);
    const auto first = view.model()->index(0, 0).data(Qt::UserRole).value<ImageListView::Image>();
    QCOMPARE(first.text, QStringLiteral("logo.v2.png")); // the file name with its extension
    QCOMPARE(first.path, path);
    // The 5 x 5 square at (10, 8) is cropped as in the "middle content" row above: 9 x 9 instead
    // of 30 x 30.
    QCOMPARE(first.pixmap.size(), QSize(9, 9)); // stored cropped
    QVERIFY(first.id.startsWith(QLatin1Char('{')));
    const auto second = view.model()->index(1, 0).data(Qt::UserRole).value<ImageListView::Image>();
    QCOMPARE(second.text, QStringLiteral("Given"));
    QVERIFY(second.id != first.id);
}

void TestImageList::addImageCaption()
{
    ImageListView view;
    const QPixmap pix = picture({30, 30}, {10, 8, 5, 5}, QColor(90, 90, 90));
    // A null pixmap is refused. The paths in this test name no real files, since addImage is
    // handed the pixels and needs the path just for the caption and the record.
    QVERIFY(!view.addImage(QPixmap(), QStringLiteral("/x/null.png")));
    QVERIFY(view.addImage(pix, QStringLiteral("/x/part.v2.png")));
    QVERIFY(view.addImage(pix, QStringLiteral("/x/b.png"), QStringLiteral("Named")));
    auto* model = modelOf(view);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->imageAt(0).text, QStringLiteral("part")); // up to the first dot
    QCOMPARE(model->imageAt(0).pixmap.size(), QSize(30, 30)); // not cropped
    QCOMPARE(model->imageAt(1).text, QStringLiteral("Named"));
}

void TestImageList::displayRoles()
{
    ImageListView view;
    view.setImageSize(QSize(16, 16));
    QVERIFY(view.addImage(picture({40, 20}, {}, Qt::gray), QStringLiteral("/p/wide.png"), QStringLiteral("Cap")));
    QVERIFY(view.addImage(picture({8, 8}, {}, Qt::gray), QString(), QStringLiteral("NoPath")));
    // Both indexes are reused to the end of the test, which holds because no row is added or
    // removed after this point.
    const QModelIndex a = view.model()->index(0, 0);
    const QModelIndex b = view.model()->index(1, 0);

    // Flags start at 0: no caption, no tool tip; the edit role always has the caption.
    QCOMPARE(view.displayFlags(), 0);
    QVERIFY(!a.data(Qt::DisplayRole).isValid());
    QVERIFY(!a.data(Qt::ToolTipRole).isValid());
    QCOMPARE(a.data(Qt::EditRole).toString(), QStringLiteral("Cap"));
    // The 40 x 20 picture is fitted into the 16 x 16 box with its proportions kept: the factor is
    // 16 / 40 = 0.4, giving 16 x 8.
    QCOMPARE(a.data(Qt::DecorationRole).value<QPixmap>().size(), QSize(16, 8));

    view.setDisplayFlag(ImageListView::ShowText | ImageListView::ShowToolTip, true);
    // ShowText and ShowToolTip are separate bits that add up to 3, so clearing one below leaves
    // the other set.
    QCOMPARE(view.displayFlags(), 3);
    QCOMPARE(a.data(Qt::DisplayRole).toString(), QStringLiteral("Cap"));
    QCOMPARE(a.data(Qt::ToolTipRole).toString(), QStringLiteral("/p/wide.png"));
    QCOMPARE(b.data(Qt::ToolTipRole).toString(), QStringLiteral("NoPath")); // no path: the caption

    // An empty caption falls back to the path.
    QVERIFY(view.setTextAt(QString(), a));
    QCOMPARE(a.data(Qt::DisplayRole).toString(), QStringLiteral("/p/wide.png"));
    QVERIFY(!view.setTextAt(QStringLiteral("x"), QModelIndex()));

    view.setDisplayFlag(ImageListView::ShowToolTip, false);
    QCOMPARE(view.displayFlags(), int(ImageListView::ShowText));
    QVERIFY(!a.data(Qt::ToolTipRole).isValid());
    QVERIFY(!a.data(Qt::WhatsThisRole).isValid());
}

// The request is the range row to row + count - 1, cut down to the rows that exist. On 8 rows, 5
// and 10 ask for 5 to 14 and remove 5 to 7; -2 and 3 ask for -2 to 0 and remove row 0. If nothing
// is left after the cut, as for -2 to -1 or for a start at 8, the call answers false and the list
// is unchanged.
void TestImageList::removeRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("left");

    const QStringList all {"0", "1", "2", "3", "4", "5", "6", "7"};
    QTest::newRow("5,10 on 8 removes 5..7") << 5 << 10 << true << QStringList {"0", "1", "2", "3", "4"};
    QTest::newRow("2,2") << 2 << 2 << true << QStringList {"0", "1", "4", "5", "6", "7"};
    QTest::newRow("-2,3 removes row 0") << -2 << 3 << true << QStringList {"1", "2", "3", "4", "5", "6", "7"};
    QTest::newRow("-2,2 refused") << -2 << 2 << false << all;
    QTest::newRow("8,1 refused") << 8 << 1 << false << all;
}

void TestImageList::removeRows()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, ok);
    QFETCH(QStringList, left);

    ImageListView view;
    const QPixmap pix = picture({4, 4}, {}, Qt::gray);
    // Each caption is the row's first number, so the captions left over show which rows went and
    // not merely how many.
    for (int i = 0; i < 8; ++i)
        QVERIFY(view.addImage(pix, QString(), QString::number(i)));
    QCOMPARE(view.model()->removeRows(row, count), ok);
    QStringList captions;
    for (int i = 0; i < view.model()->rowCount(); ++i)
        captions << view.model()->index(i, 0).data(Qt::EditRole).toString();
    QCOMPARE(captions, left);
    // The list is flat, so an item has no rows beneath it to remove. Row 0 exists in every case,
    // as at least five rows remain.
    QVERIFY(!view.model()->removeRows(0, 1, view.model()->index(0, 0))); // a valid parent
}

void TestImageList::removeAndIds()
{
    ImageListView view;
    const QPixmap pix = picture({4, 4}, {}, Qt::gray);
    for (const char* name : {"a", "b", "c"})
        QVERIFY(view.addImage(pix, QString(), QLatin1String(name)));
    auto* model = modelOf(view);
    // Taken once and used throughout: the id must survive a change of caption and stop matching
    // once its row is gone.
    const QString idB = model->imageAt(1).id;

    QCOMPARE(view.imageById(idB).text, QStringLiteral("b"));
    // An unknown id gives back an Image with an empty id, which is how a caller tells a miss.
    QVERIFY(view.imageById(QStringLiteral("{nope}")).id.isEmpty());
    QVERIFY(view.setTextById(idB, QStringLiteral("B")));
    QCOMPARE(view.imageById(idB).text, QStringLiteral("B"));
    QVERIFY(!view.setTextById(QStringLiteral("{nope}"), QStringLiteral("x")));

    // With three rows, 3 is the first row past the end.
    QVERIFY(!view.removeImage(3));
    QVERIFY(!view.removeImage(-1));
    QVERIFY(view.removeImageById(idB));
    QVERIFY(!view.removeImageById(idB));
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(view.removeImage(0));
    // After "b" went the rows were a and c; removing row 0 moves c up to it.
    QCOMPARE(model->imageAt(0).text, QStringLiteral("c"));

    // The spy starts after the earlier removals, with one row left, so the single notification
    // counted below belongs to the first clear().
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    view.clear();
    QCOMPARE(model->rowCount(), 0);
    view.clear(); // nothing to remove: no notification
    QCOMPARE(removed.count(), 1);
}

void TestImageList::addDirectory()
{
    QTemporaryDir dir;
    // Creates both folder levels before any picture is saved into them.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub/deeper")));
    savePicture(dir.path(), QStringLiteral("a.png"));
    savePicture(dir.path(), QStringLiteral("b.png"));
    savePicture(dir.path() + QStringLiteral("/sub"), QStringLiteral("c.png"));
    savePicture(dir.path() + QStringLiteral("/sub/deeper"), QStringLiteral("d.png"));
    QFile text(dir.filePath(QStringLiteral("readme.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Invalid image file: .*readme.txt$")));
    ImageListView flat;
    // Two pictures come in although the call returns 0, so the result is not a count of pictures
    // added; the model's row count tells that.
    QCOMPARE(flat.addDirectory(dir.path(), false), 0);
    QCOMPARE(flat.model()->rowCount(), 2);

    // An ignored message is used up by one occurrence, so the second walk over readme.txt needs
    // its own entry.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Invalid image file: .*readme.txt$")));
    ImageListView deep;
    deep.addDirectory(dir.path(), true);
    QStringList names;
    for (int i = 0; i < deep.model()->rowCount(); ++i)
        names << modelOf(deep)->imageAt(i).text;
    // Sorted so that the order in which the folders are walked does not matter.
    names.sort();
    QCOMPARE(names, (QStringList {"a.png", "b.png", "c.png", "d.png"}));
}

void TestImageList::draggedPicturesAreFiles()
{
    ImageListView view;
    const QPixmap pix = picture({4, 4}, {}, Qt::gray);
    for (const char* path : {"/m/one.png", "/m/two.png", "/m/three.png"})
        QVERIFY(view.addImage(pix, QLatin1String(path)));
    QCOMPARE(view.model()->mimeTypes(), QStringList {QStringLiteral("image/x-zur-image")});
    QCOMPARE(view.model()->supportedDropActions(), Qt::CopyAction);
    QVERIFY(view.model()->flags(view.model()->index(0, 0)) & Qt::ItemIsDragEnabled);
    QVERIFY(view.model()->flags(view.model()->index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(view.model()->flags(QModelIndex()) & Qt::ItemIsDragEnabled));

    // Two selected pictures, selected in the order 2 then 0, become two files in that order.
    view.selectionModel()->select(view.model()->index(2, 0), QItemSelectionModel::Select);
    // The Select flag adds to the selection instead of replacing it, so row 2 stays selected
    // beside row 0.
    view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::Select);
    const QModelIndexList dragged = view.selectionModel()->selectedIndexes();
    // mimeData hands a new object to the caller, who has to delete it.
    std::unique_ptr<QMimeData> mime(view.model()->mimeData(dragged));
    QCOMPARE(mime->urls(), (QList<QUrl> {QUrl::fromLocalFile("/m/three.png"), QUrl::fromLocalFile("/m/one.png")}));
}

void TestImageList::dropsAreRefused()
{
    ImageListView view;
    QSignalSpy entered(&view, &ImageListView::imagedragEnter);
    QMimeData mime;
    // The type is the one the model itself offers for its drags, so even the list's own format is
    // turned away.
    mime.setData(QStringLiteral("image/x-zur-image"), QByteArray());
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Item views receive drags on the viewport. sendEvent delivers before it returns and leaves
    // the event with the caller, so it can live on the stack and be examined next.
    QApplication::sendEvent(view.viewport(), &event);
    QCOMPARE(entered.count(), 1);
    QVERIFY(!event.isAccepted());
}

void TestImageList::captionEditing()
{
    ImageListView view;
    // Without the caption flag no editor opens, as noEditorWithoutCaptions checks.
    view.setDisplayFlag(ImageListView::ShowText, true);
    view.resize(300, 200);
    QVERIFY(view.addImage(picture({8, 8}, {}, Qt::gray), QStringLiteral("/p/x.png"), QStringLiteral("Old")));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto* model = modelOf(view);
    QList<Emission> edited, changed;
    // The model's textEdited and the view's textChanged are recorded apart, so the test can see
    // that one edit passes through both exactly once.
    QObject::connect(model, &ImageListModel::textEdited,
                     [&](ImageListView::Image& img, QString text, QModelIndex& index) {
                         edited << Emission {img, text, Qt::NoButton, index.row()};
                     });
    QObject::connect(&view, &ImageListView::textChanged,
                     [&](ImageListView::Image& img, QString text, QModelIndex& index) {
                         changed << Emission {img, text, Qt::NoButton, index.row()};
                     });
    const QModelIndex index = view.model()->index(0, 0);

    // The same text: nothing is emitted.
    QVERIFY(model->setData(index, QStringLiteral("Old"), Qt::EditRole));
    QCOMPARE(edited.count(), 0);
    // Other roles change nothing and still answer true; an invalid index answers false.
    QVERIFY(model->setData(index, QStringLiteral("Zzz"), Qt::DisplayRole));
    QCOMPARE(model->imageAt(0).text, QStringLiteral("Old"));
    QVERIFY(!model->setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));

    // Through the editor: a strip along the bottom of the cell.
    view.edit(index);
    // The delegate's editor is created as a child of the viewport, which is where it can be found.
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Old"));
    const QRect cell = view.visualRect(index);
    // The strip is 20 pixels high and starts 20 above the cell's bottom edge; an inset of 3 on
    // each side makes it 6 narrower than the cell.
    QCOMPARE(editor->geometry(), QRect(cell.x() + 3, cell.bottom() - 20, cell.width() - 6, 20));
    QVERIFY(!editor->hasFrame());
    // Typing then replaces the old caption instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("New name"));
    QTest::keyClick(editor, Qt::Key_Return);

    QTRY_COMPARE(edited.count(), 1); // the delegate commits from a queued call
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).text, QStringLiteral("New name"));
    // The image passed with the signal already carries the new caption, so a receiver need not
    // look it up again.
    QCOMPARE(changed.at(0).image.text, QStringLiteral("New name"));
    QCOMPARE(changed.at(0).row, 0);
    QCOMPARE(model->imageAt(0).text, QStringLiteral("New name"));
}

void TestImageList::noEditorWithoutCaptions()
{
    ImageListView view;
    view.resize(300, 200);
    QVERIFY(view.addImage(picture({8, 8}, {}, Qt::gray), QStringLiteral("/p/x.png"), QStringLiteral("Old")));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex index = view.model()->index(0, 0);
    view.edit(index);
    // Both ways in are tried, the direct call and the F2 edit key. The item is flagged editable
    // even with no display flags set, as draggedPicturesAreFiles shows, so the item flags are not
    // what prevents the editor.
    QTest::keyClick(view.viewport(), Qt::Key_F2);
    QVERIFY(!view.viewport()->findChild<QLineEdit*>());
    QCOMPARE(modelOf(view)->imageAt(0).text, QStringLiteral("Old"));
}

void TestImageList::mouseSignals()
{
    ImageListView view;
    view.setDisplayFlag(ImageListView::ShowText, true);
    view.resize(300, 200);
    QVERIFY(view.addImage(picture({8, 8}, {}, Qt::gray), QStringLiteral("/p/x.png"), QStringLiteral("Pic")));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QList<Emission> pressed, released, doubled;
    // Builds one slot for each list. `into` is itself a reference, so capturing it by reference
    // binds to the caller's list, which is still there after this helper has returned.
    const auto record = [](QList<Emission>& into) {
        return [&into](ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index) {
            into << Emission {img, QString(), button, index.row()};
        };
    };
    QObject::connect(&view, &ImageListView::imagePressed, record(pressed));
    QObject::connect(&view, &ImageListView::imageReleased, record(released));
    QObject::connect(&view, &ImageListView::imageDblClicked, record(doubled));
    const QPoint onPicture = view.visualRect(view.model()->index(0, 0)).center();
    // Has to lie inside the 300 x 200 view yet outside the one picture's cell.
    const QPoint empty(290, 190);

    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, onPicture);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);
    QCOMPARE(pressed.at(0).image.text, QStringLiteral("Pic"));
    QCOMPARE(pressed.at(0).button, Qt::RightButton);
    QCOMPARE(pressed.at(0).row, 0);
    QCOMPARE(released.at(0).button, Qt::RightButton);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    // Still 1: a click on empty ground reports nothing.
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);

    // A simulated double click also sends ordinary presses and releases, so the other two counts
    // are not compared after it.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onPicture);
    QCOMPARE(doubled.count(), 1);
    QCOMPARE(doubled.at(0).button, Qt::LeftButton);
    QVERIFY(!view.viewport()->findChild<QLineEdit*>()); // a double click starts no editing
}

void TestImageList::gridFollowsFlagsAtSetImageSize()
{
    const int em = ostrivane::Style_OneEmSize();
    // The expected sizes are multiples of the em, and with an em of 0 several of them would
    // collapse to 0 and prove little.
    QVERIFY(em > 0);
    ImageListView view;
    QCOMPARE(view.spacing(), em / 2);
    QCOMPARE(view.imageSize(), QSize(3 * em, 3 * em));
    QCOMPARE(view.iconSize(), QSize(3 * em, 3 * em));
    const int s = view.spacing();

    view.setImageSize(QSize(40, 30));
    // The picture plus one spacing on each side. With an em of 16 the spacing is 8 and the cell 56
    // x 46.
    QCOMPARE(view.gridSize(), QSize(40 + 2 * s, 30 + 2 * s));
    view.setDisplayFlag(ImageListView::ShowText, true);
    QCOMPARE(view.gridSize(), QSize(40 + 2 * s, 30 + 2 * s)); // not until the next setImageSize
    // The size is the one already set, so setImageSize must not return early for an unchanged
    // value: this call is what brings the caption flag into the grid.
    view.setImageSize(QSize(40, 30));
    // With captions the picture's width counts twice, and the height gains a third spacing and two
    // ems for the text. With an em of 16 that is 80 + 16 = 96 by 30 + 24 + 32 = 86.
    QCOMPARE(view.gridSize(), QSize(80 + 2 * s, 30 + 3 * s + 2 * em));
    QCOMPARE(view.viewMode(), QListView::IconMode);
    QVERIFY(view.dragEnabled());
}

// The test class has Q_OBJECT in a source file, so the code moc generates for it has to be
// included below, after the class is complete.
QUORIX_TEST_MAIN(TestImageList)
#include "tst_imagelist.moc"
