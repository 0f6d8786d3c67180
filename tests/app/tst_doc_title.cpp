// The head of a document tab, on the real widget (offscreen): what it shows, which signal each
// press sends, and when it re-polishes.
#include "TestRun.h"
#include "core/utils/Theme.h"
#include "shell/CApp.h"
#include "shell/DocTitle.h"
#include "widgets/controls/WidgetUtils.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Counts the polish calls of the one widget it is set on.
class PolishCounter : public QProxyStyle {
public:
    // Tests set this back to zero before each step, because attaching the style can itself trigger
    // a polish that must not be counted.
    int count = 0;
    // Passes the call on to the base style so the widget is still polished as usual. Overriding
    // this overload hides the palette and application ones, hence the using declaration below it.
    void polish(QWidget* widget) override
    {
        ++count;
        QProxyStyle::polish(widget);
    }
    using QProxyStyle::polish;
};

// Searches all descendants by object name and gives null when none matches; callers use the result
// unchecked.
QLabel* nameLabel(DocTitle& title)
{
    return title.findChild<QLabel*>(QStringLiteral("label_docName"));
}

} // namespace

// Every test slot builds its own DocTitle, so no state passes from one to the next.
class TstDocTitle : public QObject {
    Q_OBJECT

private slots:
    void newTitleShowsOnlyItsName()
    {
        DocTitle title;
        QCOMPARE(title.objectName(), QString("DocTitle"));
        QVERIFY(title.id().isEmpty());
        QVERIFY(!title.isSelected());
        QVERIFY(!title.isModified());
        // isHidden() reads the widget's own hide state. isVisible() would be false for every child
        // here, since the title is never shown.
        QVERIFY(title.findChild<QLabel*>("label_Icon")->isHidden());
        QVERIFY(title.findChild<QLabel*>("label_ModifiedFlag")->isHidden());
        QCOMPARE(title.findChild<QLabel*>("label_ModifiedFlag")->text(), QString("*"));
        QCOMPARE(title.findChild<QWidget*>("widget_doctitle_bg")->property("class").toString(), QString());
        QVERIFY(title.isCloseVisible());
        const int em = ostrivane::Style_OneEmSize();
        // Both sides are cut to whole pixels, not rounded: an em of 12 gives 19.2 by 14.4, so 19
        // by 14.
        QCOMPARE(title.findChild<QToolButton*>("btn_docClose")->size(), QSize(int(em * 1.6), int(em * 1.2)));

        title.setIcon(QPixmap(8, 8));
        QVERIFY(!title.findChild<QLabel*>("label_Icon")->isHidden());
    }

    void toolTipEqualsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "job.orzr";
        QTest::newRow("long Chinese") << QString::fromUtf8("一个非常长的文档名称用于测试标签截断显示.orzr");
        // Catches a stale tip: the earlier "before" must be replaced even by an empty name.
        QTest::newRow("empty") << "";
    }

    void toolTipEqualsText()
    {
        QFETCH(QString, text);
        DocTitle title;
        title.setWidthRange(40, 60); // narrower than the text: the tip still holds all of it
        title.setTitle("before");
        title.onDocNameChanged(text);
        QCOMPARE(title.title(), text);
        QCOMPARE(nameLabel(title)->toolTip(), text);
    }

    // Each press sends its own signal with the id, and only that one.
    void pressesSendTheirOwnSignal()
    {
        DocTitle title;
        title.setId("scene-1");
        title.setTitle("job.orzr");
        title.addRenameAction();
        title.resize(200, 42);
        title.show();
        QVERIFY(QTest::qWaitForWindowExposed(&title));
        // The spies start after the setup calls, so their counts cover only the presses below.
        QSignalSpy clicked(&title, &DocTitle::signal_clicked);
        QSignalSpy closed(&title, &DocTitle::signal_close);
        QSignalSpy renamed(&title, &DocTitle::signal_ReName);

        // The wait cursor is up while the receivers run, and gone afterwards.
        bool busyDuringEmit = false;
        // The slot runs directly inside the emit, so it samples the cursor at the moment a
        // receiver would see it.
        connect(&title, &DocTitle::signal_clicked, this, [&busyDuringEmit] {
            // overrideCursor() is null when no override is set, so that check has to come before
            // reading the shape.
            busyDuringEmit
                = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        // The press lands on the child label, which shows that the label does not swallow it.
        QTest::mousePress(nameLabel(title), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // takeFirst() also empties the spy, so the right press below brings the count to 1 again,
        // not 2.
        QCOMPARE(clicked.takeFirst().at(0).toString(), QString("scene-1"));
        QVERIFY(busyDuringEmit);
        QVERIFY(!QApplication::overrideCursor());
        // A right press makes the tab current first, as any button does.
        QTest::mousePress(&title, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(clicked.count(), 1);
        clicked.clear();

        // A full click is needed because a tool button reports its click on release. The title
        // must not also take it as a press on the tab.
        QTest::mouseClick(title.findChild<QToolButton*>("btn_docClose"), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toString(), QString("scene-1"));
        QCOMPARE(clicked.count(), 0);

        // With this policy Qt builds the menu from the widget's actions, so triggering the action
        // stands in for opening a popup.
        QCOMPARE(title.contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(title.actions().size(), 1);
        QCOMPARE(title.actions().first()->text(), DocTitle::tr("重命名"));
        title.actions().first()->trigger();
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0).at(0).toString(), QString("scene-1"));
        QCOMPARE(clicked.count(), 0);
        // Still 1 from the close click above; this spy was not cleared.
        QCOMPARE(closed.count(), 1);
    }

    // The home tab hides its close button and still renames.
    void hiddenCloseStillRenames()
    {
        DocTitle title;
        title.setId("home");
        title.setCloseVisible(false);
        title.addRenameAction();
        QVERIFY(!title.isCloseVisible());
        QSignalSpy renamed(&title, &DocTitle::signal_ReName);
        title.actions().first()->trigger();
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0).at(0).toString(), QString("home"));
    }

    // Selection re-polishes on every call; the modified mark only when it changes.
    void repolishRules()
    {
        DocTitle title;
        QLabel* name = nameLabel(title);
        auto* counter = new PolishCounter;
        // setStyle() does not take ownership, so the title is made the parent that deletes the
        // style.
        counter->setParent(&title);
        name->setStyle(counter);
        QWidget* background = title.findChild<QWidget*>("widget_doctitle_bg");
        QLabel* mark = title.findChild<QLabel*>("label_ModifiedFlag");

        counter->count = 0;
        title.setModified(false);
        QCOMPARE(counter->count, 0);
        title.setModified(true);
        // Tests only for more than zero, as one change may polish the label several times.
        QVERIFY(counter->count > 0);
        QVERIFY(ostrivane::Style_HasClass(&title, "modified"));
        QVERIFY(!mark->isHidden());
        counter->count = 0;
        title.setModified(true);
        QCOMPARE(counter->count, 0);
        title.setModified(false);
        QVERIFY(counter->count > 0);
        QVERIFY(!ostrivane::Style_HasClass(&title, "modified"));
        QVERIFY(mark->isHidden());

        counter->count = 0;
        title.setSelected(true);
        QCOMPARE(background->property("class").toString(), QString("selected"));
        // The count is kept, not reset: a setter that returned early on an unchanged value would
        // leave it equal to this.
        const int once = counter->count;
        QVERIFY(once > 0);
        title.setSelected(true);
        QVERIFY(counter->count > once);
        title.setSelected(false);
        QCOMPARE(background->property("class").toString(), QString());
        QVERIFY(!title.isSelected());
    }
};

int main(int argc, char** argv)
{
    // The application object must exist before any widget is created.
    CApp app(argc, argv);
    TstDocTitle test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_doc_title.moc"
