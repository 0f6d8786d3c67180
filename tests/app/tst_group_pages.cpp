// The two pages for group objects on real widgets over a real document. The scripted page loads
// a QML page from a temporary program folder's res/component (or res/seal), answers its property
// requests with the member shapes' values and makes each write one undo step; names that are not
// plain names, or whose file lies outside those folders, load nothing and stay in the user data;
// the QML engine reaches no server. The vector-file page's enable rules, and a drawing chosen in
// its file dialog loaded into the group and fitted into its place as the kept settings say.
#include "CanvasTestKit.h"
#include "Children.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/GroupObject.h"
#include "canvas/scene/DocScene.h"
#include "panels/properties/GroupWidget.h"
#include "panels/properties/VectorWidget.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using quorix::test::centredRect;

// A group "G" of the rectangles "title" (20 x 10) and "titleFix" (24 x 12), both centred on the origin.
struct GroupCanvas : kit::CanvasFixture {
    // Filled in by createShapeGroup in the constructor, and null until then.
    ShapePtr group;
    GroupCanvas()
    {
        // The larger rectangle encloses the smaller, so the group spans 24 x 12 around the origin:
        // left -12, bottom -6. The expected ranges of the vector-file tests are worked out from
        // this place, so changing either size changes them too.
        const auto title = centredRect("title", 0, 0, 20, 10);
        const auto fix = centredRect("titleFix", 0, 0, 24, 12);
        doc->addShape(ShapeList {title, fix});
        doc->createShapeGroup(ShapeList {title, fix}, group);
        group->changeName("G");
    }
    // The cast gives null when the canvas object is of another type.
    QSharedPointer<GroupObject> groupObject() const { return object(group).objectCast<GroupObject>(); }
    QString scriptName() const
    {
        // The marker tells a missing entry from one that exists but is empty, a difference
        // missingScriptIsForgotten depends on.
        std::wstring name = L"(none)";
        groupObject()->stringUserData("scriptName", &name, L"(none)");
        return QString::fromStdWString(name);
    }
};

// The QML page of the tests. The program's pages import QtQuick; this one gets the same item
// type under the tests' own name, so that it needs no QML module installed.
const char* const kBadge = R"(import QuorixTest 1.0
Item {
    property string uuid
    property string name
    property var fonts
    property int loads: 0
    signal sigQmlSetProp(string objectName, string value)
    signal sigQmlGetProp(string objectName, string propName)
    signal sigQmlStyling(string shapeName1, string shapeName2, int type)
    signal sigQmlLoadPropImp()
    onSigQmlLoadPropImp: {
        loads = loads + 1
        sigQmlGetProp("title_width", "value")
        sigQmlGetProp("title_borderSize", "value")
    }
    Item { objectName: "title_width"; property string value }
    Item { objectName: "title_borderSize"; property string value }
}
)";

// Fixed two-decimal text gives one comparable string in the order left, bottom, width, height, and
// rounds away small floating-point noise.
QString rangeText(const Rect2dConcept& r)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(r.left(), 0, 'f', 2)
        .arg(r.bottom(), 0, 'f', 2)
        .arg(r.width(), 0, 'f', 2)
        .arg(r.height(), 0, 'f', 2);
}

using quorix::test::child;

} // namespace

// The program folder is built once for the whole run, while the tests make their own canvas and
// page, so no document state passes between them. Slots ending in _data supply the rows for the
// slot whose name they extend.
class TestGroupPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void scriptedPageAnswersRequests_data();
    void scriptedPageAnswersRequests();
    void scriptedPageWritesOneStep();
    void scriptNameRefused_data();
    void scriptNameRefused();
    void missingScriptIsForgotten();
    void scriptedPageHasNoNetwork();

    void vectorEnableRules_data();
    void vectorEnableRules();
    void vectorBothSizesLockTheRatio();
    void vectorLoadFitsTheDrawing_data();
    void vectorLoadFitsTheDrawing();

private:
    // Deletes its directory when the test object is destroyed, which is after cleanupTestCase has
    // run.
    QTemporaryDir m_program;
    QString m_outside;
};

void TestGroupPages::initTestCase()
{
    QVERIFY(m_program.isValid());
    // Has to come before the first page is loaded, or the import line in kBadge would not resolve.
    qmlRegisterType<QQuickItem>("QuorixTest", 1, 0, "Item");
    // Qt Quick picks its backend when the first QQuickWindow is created, so this has to precede
    // the first GroupWidget. The software renderer needs no graphics driver.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    const QDir root(m_program.path());
    QVERIFY(root.mkpath(QStringLiteral("res/component")) && root.mkpath(QStringLiteral("res/seal")));
    QVERIFY(quorix::test::writeAll(root.filePath(QStringLiteral("res/component/badge.qml")), kBadge));
    // The name "stamp" exists only in this folder and "badge" only in the other, so loading both
    // by name shows that both folders are searched.
    QVERIFY(quorix::test::writeAll(root.filePath(QStringLiteral("res/seal/stamp.qml")), kBadge));
    // A page outside the folders, reachable by a relative name and by a link inside one.
    m_outside = root.filePath(QStringLiteral("outside.qml"));
    QVERIFY(quorix::test::writeAll(m_outside, kBadge));
    // "escape" is a plain name and its file exists, so only the place the link leads to can be the
    // ground for refusing it.
    QVERIFY(QFile::link(m_outside, root.filePath(QStringLiteral("res/component/escape.qml"))));
    GroupWidget::setProgramFolderForTests(m_program.path());
}

void TestGroupPages::cleanupTestCase()
{
    // The folder is static and outlives this object, so it is replaced before m_program deletes
    // the directory.
    GroupWidget::setProgramFolderForTests(QString());
}

void TestGroupPages::cleanup()
{
    // The hook set by vectorLoadFitsTheDrawing refers to that test's local variables. Qt Test
    // calls cleanup even after a failed check has left the test early, so no later test can run
    // the hook on variables that are gone.
    DialogAnswerHook::setForTests(nullptr);
}

// ---- Scripted page ---------------------------------------------------------------------------------

void TestGroupPages::scriptedPageAnswersRequests_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("component") << "badge";
    QTest::newRow("seal") << "stamp";
}

void TestGroupPages::scriptedPageAnswersRequests()
{
    QFETCH(QString, script);
    GroupCanvas canvas;
    const auto object = canvas.groupObject();
    QVERIFY(object);
    // The name has to be stored before setObject, which picks the page to load from it. The undo
    // count is taken after this write so that set-up does not count.
    object->setStringUserData("scriptName", script.toStdWString(), true);
    const int steps = canvas.undoSteps();

    GroupWidget page;
    page.setObject(object);
    QQuickItem* root = page.quickWidget()->rootObject();
    QVERIFY(root);
    QCOMPARE(root->property("uuid").toString(), QString::fromStdString(canvas.group->uuid()));
    QCOMPARE(root->property("name").toString(), script);
    QCOMPARE(root->property("fonts").toList(), page.fontNames());
    // kBadge adds one to "loads" each time it is asked to load its properties, so 1 means it was
    // asked exactly once.
    QCOMPARE(root->property("loads").toInt(), 1);
    // Object names join shape and property with an underscore: "title_width" is the width of the
    // shape "title", 20 in GroupCanvas.
    QObject* width = root->findChild<QObject*>(QStringLiteral("title_width"));
    QObject* border = root->findChild<QObject*>(QStringLiteral("title_borderSize"));
    QVERIFY(width && border);
    // The answers arrive queued.
    QTRY_COMPARE(width->property("value").toString(), QStringLiteral("20.00"));
    QTRY_COMPARE(border->property("value").toString(), QStringLiteral("4.00"));

    // Shown again for the same group, the page stays loaded and only asks again.
    page.setObject(object);
    // The same root pointer shows that nothing was reloaded. A fresh page would also start
    // counting from 0 and report 1 instead of 2.
    QCOMPARE(page.quickWidget()->rootObject(), root);
    QCOMPARE(root->property("loads").toInt(), 2);
    // Reading writes nothing.
    QCOMPARE(canvas.undoSteps(), steps);
    QCOMPARE(canvas.scriptName(), script);
}

void TestGroupPages::scriptedPageWritesOneStep()
{
    GroupCanvas canvas;
    const auto object = canvas.groupObject();
    object->setStringUserData("scriptName", L"badge", true);
    GroupWidget page;
    page.setObject(object);
    QQuickItem* root = page.quickWidget()->rootObject();
    QVERIFY(root);
    const int steps = canvas.undoSteps();

    // Invoking a signal by name emits it, just as the script inside the page would. The outcome is
    // polled for, since it need not be there when the call returns.
    QVERIFY(QMetaObject::invokeMethod(root, "sigQmlSetProp", Q_ARG(QString, QStringLiteral("title_width")),
                                      Q_ARG(QString, QStringLiteral("30"))));
    QTRY_COMPARE(canvas.undoSteps(), steps + 1);
    // The shape name has to match in full: "title" goes from 20 to 30, while "titleFix", which
    // merely begins the same way, keeps its 24.
    QCOMPARE(object->qmlProperty(QStringLiteral("title"), QStringLiteral("width")).toString(), QStringLiteral("30.00"));
    QCOMPARE(object->qmlProperty(QStringLiteral("titleFix"), QStringLiteral("width")).toString(),
             QStringLiteral("24.00"));

    // A name without a property part asks for nothing.
    QVERIFY(QMetaObject::invokeMethod(root, "sigQmlSetProp", Q_ARG(QString, QStringLiteral("title")),
                                      Q_ARG(QString, QStringLiteral("5"))));
    // Nothing signals that a request was ignored, and a polling check would pass at once with the
    // old count. The wait gives a queued request time to do its work before the count is compared.
    QTest::qWait(20);
    QCOMPARE(canvas.undoSteps(), steps + 1);

    // A styling request reaches the document: 5 renames a top-level shape.
    QVERIFY(QMetaObject::invokeMethod(root, "sigQmlStyling", Q_ARG(QString, QStringLiteral("G")),
                                      Q_ARG(QString, QStringLiteral("Badge")), Q_ARG(int, 5)));
    QTRY_COMPARE(QString::fromStdString(canvas.group->getName()), QStringLiteral("Badge"));

    // Choosing another page through the page itself loads it.
    QVERIFY(QMetaObject::invokeMethod(root, "sigQmlSetProp", Q_ARG(QString, QStringLiteral("G_scriptName")),
                                      Q_ARG(QString, QStringLiteral("stamp"))));
    // The group is called "Badge" by now, yet the request still names it "G", so a scriptName
    // request does not depend on the group's current name.
    QTRY_COMPARE(canvas.scriptName(), QStringLiteral("stamp"));
    // The root is fetched again because the earlier pointer belongs to the page that was replaced.
    QVERIFY(page.quickWidget()->rootObject());
    QCOMPARE(page.quickWidget()->rootObject()->property("name").toString(), QStringLiteral("stamp"));
}

void TestGroupPages::scriptNameRefused_data()
{
    QTest::addColumn<QString>("name");
    // From res/component this path leads to outside.qml, which does exist, so the refusal cannot
    // come from a missing file.
    QTest::newRow("parent folders") << "../../outside";
    QTest::newRow("sub-folder") << "a/b";
    // The file badge.qml exists too, but the name is to be given without its suffix.
    QTest::newRow("suffix") << "badge.qml";
    QTest::newRow("absolute") << "/etc/passwd";
    QTest::newRow("too long") << QString(65, QLatin1Char('a'));
    QTest::newRow("link out of the folder") << "escape";
}

void TestGroupPages::scriptNameRefused()
{
    QFETCH(QString, name);
    GroupCanvas canvas;
    const auto object = canvas.groupObject();
    GroupWidget page;
    // A page shown before is taken down: it must not write to the new group.
    object->setStringUserData("scriptName", L"badge", true);
    page.setObject(object);
    // Kept to show two things: a refused request leaves this very page standing, and a refused
    // name from the document takes it down.
    QQuickItem* before = page.quickWidget()->rootObject();
    QVERIFY(before);
    // Asked for by the page, the name is not even written.
    QVERIFY(QMetaObject::invokeMethod(before, "sigQmlSetProp", Q_ARG(QString, QStringLiteral("G_scriptName")),
                                      Q_ARG(QString, name)));
    // As a refusal shows no sign of its own, the event loop runs for a moment before the values
    // are checked.
    QTest::qWait(20);
    QCOMPARE(canvas.scriptName(), QStringLiteral("badge"));
    QCOMPARE(page.quickWidget()->rootObject(), before);

    // Coming with the document, it loads nothing and stays as it is.
    object->setStringUserData("scriptName", name.toStdWString(), true);
    page.setObject(object);
    QVERIFY(!page.quickWidget()->rootObject());
    // A refused name is left untouched, unlike the name of a script that does not exist, which
    // missingScriptIsForgotten expects to be emptied.
    QCOMPARE(canvas.scriptName(), name);
}

void TestGroupPages::missingScriptIsForgotten()
{
    GroupCanvas canvas;
    const auto object = canvas.groupObject();
    // A plain name for which neither folder has a file.
    object->setStringUserData("scriptName", L"nosuch", true);
    const int steps = canvas.undoSteps();
    GroupWidget page;
    page.setObject(object);
    QVERIFY(!page.quickWidget()->rootObject());
    // The entry is still there but empty; had it been absent, the result would be "(none)". The
    // clearing adds no undo step, so merely viewing a group does not show up in the user's
    // history.
    QCOMPARE(canvas.scriptName(), QString());
    QCOMPARE(canvas.undoSteps(), steps);
    // Without an object requests do nothing.
    page.setObject(nullptr);
    // The slots are called directly because no page is loaded that could emit the signals.
    page.slotQmlSetProp(QStringLiteral("title_width"), QStringLiteral("1"));
    page.slotQmlStyling(QStringLiteral("G"), QStringLiteral("H"), 5);
    QCOMPARE(canvas.undoSteps(), steps);
    QCOMPARE(QString::fromStdString(canvas.group->getName()), QStringLiteral("G"));
}

void TestGroupPages::scriptedPageHasNoNetwork()
{
    QTcpServer server;
    // With no port given, the system picks a free one. The server really listens, so a request
    // that got out would connect.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    GroupWidget page;
    // This is the manager the QML engine itself uses to fetch pages and images, so what it refuses
    // is refused to scripts too.
    QNetworkAccessManager* manager = page.quickWidget()->engine()->networkAccessManager();
    QVERIFY(manager);
    // The caller owns the reply. Being declared after the page, it is destroyed first, while the
    // manager that made it still exists.
    std::unique_ptr<QNetworkReply> reply(
        manager->get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/page.qml").arg(server.serverPort())))));
    QTRY_VERIFY(reply->isFinished());
    QVERIFY(reply->error() != QNetworkReply::NoError);
    QTest::qWait(50);
    // An error alone could also arise after a connection was made. After the wait, an empty queue
    // shows that the request never reached the server.
    QVERIFY(!server.hasPendingConnections());
}

// ---- Vector-file page ------------------------------------------------------------------------------

void TestGroupPages::vectorEnableRules_data()
{
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<bool>("fixX");
    QTest::addColumn<bool>("fixY");
    QTest::addColumn<bool>("centre");
    // Enabled: keep ratio, fix X, fix Y, centre box, size X, size Y, centre X/Y, anchor group.
    QTest::addColumn<QString>("enabled");
    // With dynamic loading off nothing can be edited, even though the other three settings are all
    // on.
    QTest::newRow("static") << false << true << true << true << "- - - - - - - -";
    QTest::newRow("dynamic") << true << false << false << false << "ratio fixX fixY centre - - - anchor";
    QTest::newRow("fix X") << true << true << false << false << "ratio fixX fixY centre sizeX - - anchor";
    QTest::newRow("fix Y") << true << false << true << false << "ratio fixX fixY centre - sizeY - anchor";
    // Two fixed sizes already determine the shape, so the ratio box is switched off while both
    // size fields open.
    QTest::newRow("fix both") << true << true << true << false << "- fixX fixY centre sizeX sizeY - anchor";
    // An entered centre and an anchor exclude each other: the coordinate fields open and the
    // anchor group closes.
    QTest::newRow("centre") << true << false << false << true << "ratio fixX fixY centre - - centreXY -";
}

void TestGroupPages::vectorEnableRules()
{
    QFETCH(bool, dynamic);
    QFETCH(bool, fixX);
    QFETCH(bool, fixY);
    QFETCH(bool, centre);
    QFETCH(QString, enabled);
    GroupCanvas canvas;
    const auto object = canvas.groupObject();
    DS_Vector param;
    param.dyload.dynamicLoad = dynamic;
    param.dyload.fixWidth = fixX;
    param.dyload.fixHeight = fixY;
    param.dyload.keepRatio = true;
    // Anchor 9 means that the centre is entered by hand. The value 2 stands here for the anchors 0
    // to 8, which place the drawing within the group's old bounds.
    param.dyload.anchor = centre ? 9 : 2;
    object->setVectorFileParam(param);
    VectorWidget page;
    page.setObject(object);
    page.show();
    // Gives the word for an enabled control and a dash for a disabled one, so a failing row shows
    // the state of the whole page in a single line.
    const auto on = [&](const char* name, const char* word) {
        return page.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled() ? QString::fromLatin1(word)
                                                                                : QStringLiteral("-");
    };
    const QString shown
        = QStringList {on("chk_keepRate", "ratio"),       on("chk_keepX", "fixX"),    on("chk_keepY", "fixY"),
                       on("chk_fixCenterPos", "centre"),  on("edit_sizeX", "sizeX"),  on("edit_sizeY", "sizeY"),
                       on("edit_fixCenterX", "centreXY"), on("gBox_fixPos", "anchor")}
              .join(QLatin1Char(' '));
    QCOMPARE(shown, enabled);
    // The expected text has one word for both centre fields, so the Y field is checked against the
    // X field separately.
    QCOMPARE(child<QWidget>(&page, "edit_fixCenterY")->isEnabled(),
             child<QWidget>(&page, "edit_fixCenterX")->isEnabled());
    // Both sizes fixed leave no ratio to keep.
    QCOMPARE(child<QCheckBox>(&page, "chk_keepRate")->isChecked(), !(fixX && fixY));
    QCOMPARE(child<QCheckBox>(&page, "chk_fixCenterPos")->isChecked(), centre);
}

void TestGroupPages::vectorBothSizesLockTheRatio()
{
    GroupCanvas canvas;
    const auto object = canvas.groupObject();
    DS_Vector param;
    param.dyload.dynamicLoad = true;
    param.dyload.keepRatio = true;
    object->setVectorFileParam(param);
    VectorWidget page;
    page.setObject(object);
    page.show();
    auto* ratio = child<QCheckBox>(&page, "chk_keepRate");
    // The click goes near the left edge, onto the box itself. The default is the middle of the
    // widget, which can lie beyond the label, where a check box does not react.
    QTest::mouseClick(child<QCheckBox>(&page, "chk_keepX"), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QVERIFY(ratio->isEnabled() && ratio->isChecked());
    QVERIFY(child<QWidget>(&page, "edit_sizeX")->isEnabled());
    QTest::mouseClick(child<QCheckBox>(&page, "chk_keepY"), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QVERIFY(!ratio->isEnabled() && !ratio->isChecked());
    QTest::mouseClick(child<QCheckBox>(&page, "chk_keepX"), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    // Releasing one size makes the ratio available again but does not tick it: the earlier tick is
    // not remembered.
    QVERIFY(ratio->isEnabled() && !ratio->isChecked());
    QVERIFY(!child<QWidget>(&page, "edit_sizeX")->isEnabled());
    QTest::mouseClick(child<QCheckBox>(&page, "chk_fixCenterPos"), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    QVERIFY(child<QWidget>(&page, "edit_fixCenterX")->isEnabled());
    QVERIFY(!child<QWidget>(&page, "gBox_fixPos")->isEnabled());

    // The apply writes what the page shows, as one step.
    child<QLineEdit>(&page, "edit_sizeY")->setText(QStringLiteral("12.5"));
    child<QLineEdit>(&page, "edit_fixCenterX")->setText(QStringLiteral("-3"));
    // Counted after the texts are set, so the one new step can only come from on_edit.
    const int steps = canvas.undoSteps();
    page.on_edit();
    QCOMPARE(canvas.undoSteps(), steps + 1);
    const DyLoad kept = object->vectorFileParam().dyload;
    // The flags follow the clicks: X was ticked and released, Y stayed ticked, and ticking both
    // cleared the ratio.
    QVERIFY(kept.dynamicLoad && !kept.keepRatio && !kept.fixWidth && kept.fixHeight);
    QCOMPARE(kept.size.y(), 12.5);
    QCOMPARE(int(kept.anchor), 9);
    QCOMPARE(kept.center.x(), -3.0);
}

void TestGroupPages::vectorLoadFitsTheDrawing_data()
{
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<bool>("ratio");
    QTest::addColumn<double>("fixX");
    QTest::addColumn<double>("fixY");
    QTest::addColumn<int>("anchor");
    // Y grows upwards, so bottom is the smaller value and the group's place reaches from -6 to 6.
    QTest::addColumn<QString>("range"); // left bottom width height
    // The drawing is a 40 x 40 square; the group's place is 24 x 12 around the origin.
    QTest::newRow("not dynamic: own size, old centre")
        << false << false << 0.0 << 0.0 << 4 << "-20.00 -20.00 40.00 40.00";
    // The smaller of 24/40 and 12/40 is 0.3, which gives 12 x 12. Placed at the left edge -12 and
    // the top edge 6, its bottom lies at -6.
    QTest::newRow("ratio into the place, top left") << true << true << 0.0 << 0.0 << 0 << "-12.00 -6.00 12.00 12.00";
    // Without the ratio the axes scale on their own, by 0.6 and 0.3, and fill the place exactly.
    QTest::newRow("stretched into the place") << true << false << 0.0 << 0.0 << 4 << "-12.00 -6.00 24.00 12.00";
    // The width 30 gives a scale of 0.75, so the height becomes 30 as well. The right edge stays
    // at 12 and the bottom at -6, hence left is 12 - 30 = -18, and the drawing rises above the old
    // place.
    QTest::newRow("fixed width with ratio, bottom right")
        << true << true << 30.0 << 0.0 << 8 << "-18.00 -6.00 30.00 30.00";
    // A size of 30 x 6 around the entered centre (5, 7) gives left 5 - 15 = -10 and bottom 7 - 3 =
    // 4.
    QTest::newRow("both fixed, entered centre") << true << false << 30.0 << 6.0 << 9 << "-10.00 4.00 30.00 6.00";
}

void TestGroupPages::vectorLoadFitsTheDrawing()
{
    QFETCH(bool, dynamic);
    QFETCH(bool, ratio);
    QFETCH(double, fixX);
    QFETCH(double, fixY);
    QFETCH(int, anchor);
    QFETCH(QString, range);
    const QString svg = QDir(m_program.path()).filePath(QStringLiteral("square.svg"));
    // The size in millimetres equals the view box, so one drawing unit is one millimetre and the
    // square measures 40 x 40.
    QVERIFY(quorix::test::writeAll(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='40mm' height='40mm' "
                                        "viewBox='0 0 40 40'><rect x='0' y='0' width='40' height='40'/></svg>"));
    GroupCanvas canvas;
    const auto object = canvas.groupObject();
    object->setStringUserData("scriptName", L"badge", false);
    DS_Vector param;
    param.dyload.dynamicLoad = dynamic;
    param.dyload.keepRatio = ratio;
    // A size of 0 in a row means that this side is not fixed.
    param.dyload.fixWidth = fixX > 0;
    param.dyload.fixHeight = fixY > 0;
    param.dyload.size = PointF2d(fixX, fixY);
    param.dyload.anchor = uint8_t(anchor);
    // Set in every row but used only with anchor 9; the other expected ranges show that it has no
    // effect there.
    param.dyload.center = PointF2d(5, 7);
    object->setVectorFileParam(param);
    VectorWidget page;
    page.setObject(object);
    page.show();

    QStringList asked; // the titles of the dialogs asked
    // Stands in for the user: it notes the title of the box, picks the file if it is a file
    // dialog, and accepts. An unexpected extra box, such as an error message, would lengthen the
    // list and fail the comparison below.
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        asked << r.box->windowTitle();
        if (auto* dialog = qobject_cast<QFileDialog*>(r.box))
            dialog->selectFile(svg);
        // The value of QDialog::Accepted.
        return 1;
    });
    const int steps = canvas.undoSteps();
    QTest::mouseClick(child<QPushButton>(&page, "btn_loadVector"), Qt::LeftButton);
    QCOMPARE(asked, QStringList {QStringLiteral("Open File")});
    QCOMPARE(child<QLineEdit>(&page, "edit_vectorPath")->text(), svg);

    QCOMPARE(canvas.undoSteps(), steps + 1);
    // The drawing has to end up inside the group; a second top-level shape would mean that it was
    // added beside it.
    QCOMPARE(canvas.shapes().size(), size_t(1));
    // Taken from the document and not from canvas.group, so the checks look at the shape that is
    // there after loading.
    const ShapePtr group = canvas.shapes().front();
    QCOMPARE(rangeText(group->getRange()), range);
    // The group keeps its name, its script and its fit, and now names the file.
    QCOMPARE(QString::fromStdString(group->getName()), QStringLiteral("G"));
    QCOMPARE(canvas.scriptName(), QStringLiteral("badge"));
    const DS_Vector kept = object->vectorFileParam();
    QCOMPARE(QString::fromStdWString(kept.fileName), svg);
    // The settings are compared as entered: fitting the drawing must not write the computed size
    // or centre back into them.
    QCOMPARE(kept.dyload, param.dyload);

    // One undo gives the old content back.
    canvas.scene->undo();
    QCOMPARE(rangeText(canvas.shapes().front()->getRange()), QStringLiteral("-12.00 -6.00 24.00 12.00"));
}

int main(int argc, char** argv)
{
    // The tests create widgets, which need an application object, so both calls come before any
    // test runs.
    createApplication(argc, argv);
    initApplication();
    TestGroupPages test;
    // Kept in a variable so that the client processes are ended before the result is returned as
    // the exit code.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_group_pages.moc"
