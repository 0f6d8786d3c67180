// Texts and 2-D codes from the draw tool bar to the machine, on the real main window: a text and a
// QR code placed with their tools, the code's content typed into the text content dialog, Mark
// (F2) on the simulated controller; the job holds both outlines and the code's marked vectors,
// drawn as a picture, decode back to the typed content. The buttons whose tools are still to come
// say so.

#include "CommandName.h"
#include "MarkWindowFixture.h"
#include "MarkedCode.h"
#include "Shapes.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/QrCodeObject.h"
#include "canvas/items/TextObject.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "mark/Job.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "shape/CodeEntities.h"
#include "shape/TextEntity.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "widgets/dialogs/TextSetDialog.h"

#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace marktest;

namespace {

using quorix::test::rangeOf;

bool inside(const QRectF& r, double x, double y)
{
    const double eps = 1e-3;
    return x >= r.left() - eps && x <= r.right() + eps && y >= r.top() - eps && y <= r.bottom() + eps;
}

} // namespace

class TestTextMarking : public QObject, OnMarkWindow {
    Q_OBJECT

private slots:
    void initTestCase() { openWindow(); }

    void cleanupTestCase() { Boxes::remove(); }

    void init()
    {
        boxes.seen.clear();
        boxes.onBox = nullptr;
        DrawToolInteractive::instance()->setTool(ToolType::Pick);
    }

    // The Image, Gallery and Vector buttons tell the user their tools are not there yet; the current
    // tool and its tick stay.
    // The picture and vector file tools ask for a file; a cancelled dialog returns to the pick tool.
    void importToolsAskForAFile_data()
    {
        QTest::addColumn<ToolType>("id");
        QTest::newRow("image") << ToolType::Picture;
        QTest::newRow("vector") << ToolType::File;
    }

    void importToolsAskForAFile()
    {
        QFETCH(ToolType, id);
        QVERIFY(!window->docViewDock()->openDoc(QString(), false) || window->docViewDock()->currentDoc());
        QToolBar* bar = window->drawToolBar();
        CAction* button = commandAction(bar->actions(), id);
        CAction* pick = commandAction(bar->actions(), ToolType::Pick);
        QVERIFY(button && pick);
        int asked = 0;
        FilePreviewDialog::setFileNameHookForTests([&asked](const FilePreviewDialog::FileRequest&) {
            ++asked;
            return QString();
        });
        QTest::mouseClick(bar->widgetForAction(button), Qt::LeftButton);
        FilePreviewDialog::setFileNameHookForTests(nullptr);
        QCOMPARE(asked, 1);
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);
        QVERIFY(pick->isChecked());
    }

    void textAndCodeToTheMachine()
    {
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        view->setTransform(QTransform::fromScale(4, -4));
        view->centerOn(0, 0);
        QToolBar* bar = window->drawToolBar();

        // The text button, then a click on the page.
        CAction* textButton = commandAction(bar->actions(), ToolType::Text);
        QVERIFY(textButton);
        QTest::mouseClick(bar->widgetForAction(textButton), Qt::LeftButton);
        QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Text);
        QVERIFY(textButton->isChecked());
        leftClick(view, QPointF(-25, 12));
        QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);

        // The QR code of the code pop-up, then a click on the page.
        auto* codeButton = bar->findChild<QToolButton*>(QStringLiteral("btn_drawCode"));
        QVERIFY(codeButton && codeButton->menu());
        CAction* qrItem = commandAction(codeButton->menu()->actions(), ToolType::QRBar);
        QVERIFY(qrItem);
        qrItem->trigger();
        QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::QRBar);
        leftClick(view, QPointF(10, -12));

        const ShapeList shapes = scene->doc()->getShapeList();
        QCOMPARE(shapes.size(), size_t(2));
        const auto text = std::dynamic_pointer_cast<TextEntity>(shapes[0]);
        const auto code = std::dynamic_pointer_cast<QRcodeEntity>(shapes[1]);
        QVERIFY(text && code);
        QCOMPARE(QString::fromStdWString(text->getContent()), QStringLiteral("Hello"));
        QVERIFY(qobject_cast<TextObject*>(scene->objectOf(text.get()).data()));

        // A double click on the code: its content becomes "Quorix".
        boxes.onBox = [](const BoxRequest& r) {
            if (auto* edit = r.box ? r.box->findChild<QPlainTextEdit*>(QStringLiteral("edit_content")) : nullptr) {
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("Quorix"));
            }
        };
        int answered = 0;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            ++answered;
            if (boxes.onBox)
                boxes.onBox(r);
            return r.kind == BoxRequest::Dialog && qobject_cast<TextSetDialog*>(r.box) ? 1 : int(CMessageBox::Ok);
        });
        sendMouse(view, QEvent::MouseButtonDblClick, rangeOf(code).center(), Qt::LeftButton, Qt::LeftButton);
        boxes.install();
        QCOMPARE(answered, 1);
        QCOMPARE(QString::fromStdWString(code->getContent()), QStringLiteral("Quorix"));

        // Mark.
        MarkMgrDlgKEV* markPanel = window->getMarkMgrDlgKEV();
        QVERIFY(markPanel && markPanel->isEnabled());
        QCOMPARE(markPanel->currentDoc(), scene);
        QVERIFY(markByF2(window, sim));
        const MarkJob job = sim->lastJob();
        QVERIFY(!job.redLight);

        // Both outlines: the marked vectors of each shape lie in its range and are as long as its
        // outline.
        std::map<uint32_t, double> lengthOf;
        std::map<uint32_t, QRectF> boxOf;
        for (const JobVector& v : job.vectors) {
            if (v.kind != JobKind::Mark)
                continue;
            lengthOf[v.shape] += std::hypot(double(v.x1) - v.x0, double(v.y1) - v.y0);
            boxOf[v.shape] = boxOf[v.shape].united(QRectF(QPointF(v.x0, v.y0), QPointF(v.x1, v.y1)).normalized());
        }
        QCOMPARE(lengthOf.size(), size_t(2));
        uint32_t codeIndex = 0;
        int matched = 0;
        for (const auto& [index, box] : boxOf) {
            const ShapePtr shape
                = inside(rangeOf(code), box.left(), box.top()) && inside(rangeOf(code), box.right(), box.bottom())
                      ? ShapePtr(code)
                  : inside(rangeOf(text), box.left(), box.top()) && inside(rangeOf(text), box.right(), box.bottom())
                      ? ShapePtr(text)
                      : ShapePtr();
            QVERIFY2(shape, qPrintable(QStringLiteral("vectors of shape %1 outside both shapes").arg(index)));
            const double expected = outlineLength(shape);
            QVERIFY2(std::abs(lengthOf[index] - expected) <= 1e-3 * expected + 1e-2,
                     qPrintable(QStringLiteral("%1 marked of %2").arg(lengthOf[index]).arg(expected)));
            if (shape == code)
                codeIndex = index;
            ++matched;
        }
        QCOMPARE(matched, 2);

        // The code as marked reads back.
        const QImage picture = renderOutlines(markedPaths(job, codeIndex));
        const QString pictures = qEnvironmentVariable("QUORIX_TEST_PICTURES_DIR");
        if (!pictures.isEmpty() && QDir().mkpath(pictures))
            picture.save(QDir(pictures).filePath(QStringLiteral("marked_qr_code.png")));
        QCOMPARE(decode(picture), QStringLiteral("Quorix"));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestTextMarking test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_text_marking.moc"
