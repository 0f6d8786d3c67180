// Arrays from the real main window to the machine: a text selected on a document tab, the Array
// command of the menu with 3 columns and 2 rows of real copies typed into its dialog, then Mark (F2)
// on the simulated controller: the job holds six texts, each at its expected centre. An array the
// user declines at the size warning, and a cancelled dialog, leave the document as it was.

#include "MarkWindowFixture.h"
#include "core/context/MainActionId.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/ArrayDialog.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/utils/IniFiles.h"
#include "mark/Job.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkSet.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CNumberDoubleEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <map>

using namespace marktest;

namespace {

QPointF centreOf(const ShapePtr& e)
{
    const Rect2dConcept r = e->getRange();
    return QPointF(r.center().x(), r.center().y());
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class TestArrayMarking : public QObject {
    Q_OBJECT

    MainWindow* window = nullptr;
    std::shared_ptr<ZurSimController> sim;

    // Answers the array dialog: `columns` and `rows`, 20 mm and 10 mm between centres, real copies.
    // Every other window (message boxes) gets `boxAnswer`.
    void answerArray(int dialogAnswer, int boxAnswer, QStringList* boxesSeen, int columns = 3, int rows = 2)
    {
        DialogAnswerHook::setForTests([=](const BoxRequest& r) {
            if (r.kind == BoxRequest::Dialog) {
                if (auto* dialog = qobject_cast<ArrayDialog*>(r.box)) {
                    dialog->findChild<QRadioButton*>(QStringLiteral("radio_rect"))->click();
                    typeInto(dialog->findChild<CNumberDoubleEdit*>(QStringLiteral("edit_rect_horCount")),
                             QString::number(columns));
                    typeInto(dialog->findChild<CNumberDoubleEdit*>(QStringLiteral("edit_rect_verCount")),
                             QString::number(rows));
                    typeInto(dialog->findChild<CNumberDoubleEdit*>(QStringLiteral("edit_rect_horSpace")),
                             QStringLiteral("20"));
                    typeInto(dialog->findChild<CNumberDoubleEdit*>(QStringLiteral("edit_rect_verSpace")),
                             QStringLiteral("10"));
                    dialog->findChild<QRadioButton*>(QStringLiteral("radio_rect_center"))->click();
                    dialog->findChild<QCheckBox*>(QStringLiteral("check_InnerArray"))->setChecked(false);
                }
                return dialogAnswer;
            }
            if (boxesSeen)
                *boxesSeen << r.text;
            return boxAnswer;
        });
    }

    // A new document tab with one selected text.
    std::shared_ptr<TextEntity> documentWithText()
    {
        DocViewDock* dock = window->docViewDock();
        if (!dock->openDoc(QString(), false) && !dock->currentDoc())
            return nullptr;
        const DocSceneHandle scene = dock->currentDoc();
        auto text = std::make_shared<TextEntity>("T", L"Q7");
        TextParam param = text->getTextParam();
        param.changeFont(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType));
        param.changeFontSize(5);
        text->changeTextParam(param);
        text->translate(-30, 10);
        scene->doc()->addShape(ShapeList {text});
        scene->doc()->selectShape(ShapeList {text});
        return text;
    }

    // The array command on the window's main command road, as a menu item carrying it runs it.
    void runArrayCommand()
    {
        CAction command(window);
        command.setValue(idOf(MainActionId::Array));
        connect(&command, SIGNAL(triggered(bool)), window, SLOT(slot_mainAct()));
        command.trigger();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType),
                 "DejaVu Sans is installed by the package list");
        openWindowOnSimulator(window, sim);
        if (QTest::currentTestFailed())
            return;
        // The marking panel brings its stored mode back once the window has settled, clearing the
        // bound document's selection; let that happen before the tests select.
        QVERIFY(quorix::test::waitForTimer(window->markSet(), QStringLiteral("markModeRestoreTimer")));
    }

    void cleanupTestCase() { DialogAnswerHook::setForTests(nullptr); }

    void init() { DrawToolInteractive::instance()->setTool(ToolType::Pick); }

    void arrayOfATextToTheMachine()
    {
        const std::shared_ptr<TextEntity> text = documentWithText();
        QVERIFY(text);
        const DocSceneHandle scene = window->docViewDock()->currentDoc();
        const QPointF first = centreOf(text);
        const size_t steps = scene->doc()->getUndoList().size();

        answerArray(1, CMessageBox::Ok, nullptr);
        runArrayCommand();

        const ShapeList shapes = scene->doc()->getShapeList();
        QCOMPARE(shapes.size(), size_t(6));
        QCOMPARE(scene->doc()->getUndoList().size(), steps + 1);
        // Rows run left to right from the top left, 20 mm and 10 mm between centres.
        std::vector<QPointF> expected;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                expected.push_back(first + QPointF(20.0 * column, -10.0 * row));
        for (size_t i = 0; i < shapes.size(); ++i) {
            QVERIFY(std::dynamic_pointer_cast<TextEntity>(shapes[i]));
            const QPointF c = centreOf(shapes[i]);
            QVERIFY2(std::hypot(c.x() - expected[i].x(), c.y() - expected[i].y()) < 1e-6,
                     qPrintable(QStringLiteral("%1: (%2, %3)").arg(i).arg(c.x()).arg(c.y())));
        }

        // Mark.
        DialogAnswerHook::setForTests([](const BoxRequest&) { return int(CMessageBox::Ok); });
        MarkMgrDlgKEV* markPanel = window->getMarkMgrDlgKEV();
        QVERIFY(markPanel && markPanel->isEnabled());
        QCOMPARE(markPanel->currentDoc(), scene);
        QVERIFY(markByF2(window, sim));
        const MarkJob job = sim->lastJob();

        // Six shapes marked, each the same text: the centre of its marked vectors' box is the
        // copy's expected centre, less the text's own offset of ink against its range.
        std::map<uint32_t, QRectF> boxOf;
        for (const JobVector& v : job.vectors) {
            if (v.kind != JobKind::Mark)
                continue;
            boxOf[v.shape] = boxOf[v.shape].united(QRectF(QPointF(v.x0, v.y0), QPointF(v.x1, v.y1)).normalized());
        }
        QCOMPARE(boxOf.size(), size_t(6));
        std::vector<QPointF> marked;
        for (const auto& entry : boxOf)
            marked.push_back(entry.second.center());
        const QPointF inkOffset = marked.front() - expected.front();
        for (const QPointF& e : expected) {
            const auto hit = std::find_if(marked.begin(), marked.end(), [&](const QPointF& m) {
                return std::hypot(m.x() - inkOffset.x() - e.x(), m.y() - inkOffset.y() - e.y()) < 0.01;
            });
            QVERIFY2(hit != marked.end(),
                     qPrintable(QStringLiteral("no text marked at (%1, %2)").arg(e.x()).arg(e.y())));
            marked.erase(hit);
        }
        QVERIFY(std::abs(inkOffset.x()) < 0.5 && std::abs(inkOffset.y()) < 0.5);
    }

    // Above 2000 copies (app.ini "WarnArrayShapeNum") the command asks first; declining there, or
    // cancelling the dialog, leaves the document as it was.
    void declinedArrayChangesNothing_data()
    {
        QTest::addColumn<int>("dialogAnswer");
        QTest::addColumn<int>("warnings");
        QTest::newRow("warning declined") << 1 << 1;
        QTest::newRow("dialog cancelled") << 0 << 0;
    }
    void declinedArrayChangesNothing()
    {
        QFETCH(int, dialogAnswer);
        QFETCH(int, warnings);
        QCOMPARE(ostrivane::AppCfg_GetInt(QStringLiteral("UI"), QStringLiteral("WarnArrayShapeNum"), 2000), 2000);
        const std::shared_ptr<TextEntity> text = documentWithText();
        QVERIFY(text);
        const DocSceneHandle scene = window->docViewDock()->currentDoc();
        const size_t steps = scene->doc()->getUndoList().size();
        const QPointF before = centreOf(text);
        QStringList boxes;
        answerArray(dialogAnswer, CMessageBox::Cancel, &boxes, 50, 41); // 2050 copies
        runArrayCommand();
        QCOMPARE(boxes.size(), warnings);
        if (warnings)
            QCOMPARE(boxes.first(),
                     QCoreApplication::translate(
                         "DocScene", "This operation will take a long time to complete. Do you want to continue?"));
        QCOMPARE(scene->doc()->getShapeList(), ShapeList {text});
        QCOMPARE(scene->doc()->getUndoList().size(), steps);
        QCOMPARE(centreOf(text), before);
        QCOMPARE(int(text->getArrayParam().enable), 0);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestArrayMarking test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_array_marking.moc"
