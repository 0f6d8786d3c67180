// The file preview dialogs of the open command, on real widgets (offscreen): the run-wide on/off
// switch, which files are drawn, the fit, and that the preview canvas never feeds a drawing tool.
#include "CanvasTestKit.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/DocPreviewDialog.h"
#include "canvas/dialogs/DocPreviewWidget.h"
#include "canvas/dialogs/DxfPreviewDialog.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using quorix::test::centredRect;

// A saved document of `count` rectangles in the folder.
QString writeDocument(const QString& path, int count)
{
    auto doc = std::make_shared<ZurDoc>();
    ShapeList shapes;
    for (int i = 0; i < count; ++i)
        shapes.push_back(centredRect(i * 3.0, 0, 2, 2));
    doc->addShape(shapes);
    if (doc->saveAs(path.toStdWString()) != kErrSuccess)
        return QString();
    return path;
}

QCheckBox* previewBox(FilePreviewBase& dialog)
{
    return dialog.previewPane()->findChild<QCheckBox*>(QStringLiteral("check_previewEnable"));
}

int objectCount(FilePreviewBase& dialog)
{
    return int(dialog.previewPane()->scene()->objects().size());
}

} // namespace

class TstPreviewDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir {quorix::test::tempRoot() + QStringLiteral("/preview-XXXXXX")};

    QString file(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(!writeDocument(file("three.orzr"), 3).isEmpty());
        QVERIFY(!writeDocument(file("five.orzr"), 5).isEmpty());
        QVERIFY(QFile::copy(file("three.orzr"), file("upper.ORZR")));
        QVERIFY(QFile::copy(file("three.orzr"), file("other.txt")));
        QVERIFY(QDir(m_dir.path()).mkdir("folder.orzr"));
    }

    // Runs first: the switch is off at the start of a run, and each new dialog takes the state
    // the last one was left in.
    void switchIsSharedByTheRun()
    {
        {
            DocPreviewDialog first(nullptr, QString(), "Jobs (*.orzr)", m_dir.path());
            QVERIFY(!FilePreviewBase::isPreviewEnabledForRun());
            QVERIFY(!previewBox(first)->isChecked());
            QVERIFY(first.previewPane()->view()->isHidden());
            QCOMPARE(first.previewWidget(), first.previewPane());
            previewBox(first)->click();
            QVERIFY(previewBox(first)->isChecked());
            QVERIFY(!first.previewPane()->view()->isHidden());
        }
        {
            DocPreviewDialog second(nullptr, QString(), "Jobs (*.orzr)", m_dir.path());
            QVERIFY(previewBox(second)->isChecked());
            QVERIFY(!second.previewPane()->view()->isHidden());
            DxfPreviewDialog vector(nullptr, "Open File", "VectorFile (*.dxf *.plt *.ai *.svg)", QString());
            QVERIFY(previewBox(vector)->isChecked());
            previewBox(second)->click();
            QVERIFY(second.previewPane()->view()->isHidden());
        }
        DocPreviewDialog third(nullptr, QString(), "Jobs (*.orzr)", m_dir.path());
        QVERIFY(!previewBox(third)->isChecked());
    }

    // Only an existing file with exactly the document extension is drawn; anything else keeps
    // the previous preview and the previous current file.
    void documentSelection_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("document") << "five.orzr" << true;
        QTest::newRow("suffix in capitals") << "upper.ORZR" << false;
        QTest::newRow("another suffix") << "other.txt" << false;
        QTest::newRow("a folder") << "folder.orzr" << false;
        QTest::newRow("missing") << "gone.orzr" << false;
    }

    void documentSelection()
    {
        QFETCH(QString, name);
        QFETCH(bool, drawn);
        DocPreviewDialog dialog(nullptr, QString(), "Jobs (*.orzr)", m_dir.path());
        dialog.setPreviewEnabled(true);
        // Through the dialog's own signal, as a click in the file list sends it.
        emit dialog.currentChanged(file("three.orzr"));
        QCOMPARE(objectCount(dialog), 3);
        emit dialog.currentChanged(m_dir.filePath(name));
        QCOMPARE(objectCount(dialog), drawn ? 5 : 3);
        QCOMPARE(dialog.currentFilePath(), drawn ? m_dir.filePath(name) : file("three.orzr"));
        dialog.setPreviewEnabled(false);
    }

    // A file chosen while the preview is off is drawn as soon as it is switched on; switching off
    // only hides the canvas.
    void selectedWhileOffDrawnWhenOn()
    {
        DocPreviewDialog dialog(nullptr, QString(), "Jobs (*.orzr)", m_dir.path());
        QVERIFY(!previewBox(dialog)->isChecked());
        emit dialog.currentChanged(file("five.orzr"));
        QCOMPARE(dialog.currentFilePath(), file("five.orzr"));
        QCOMPARE(objectCount(dialog), 0);
        previewBox(dialog)->click();
        QCOMPARE(objectCount(dialog), 5);
        previewBox(dialog)->click();
        QVERIFY(dialog.previewPane()->view()->isHidden());
        QCOMPARE(objectCount(dialog), 5);
    }

    // A real selection in the file list reaches the preview.
    void listSelectionDrawsTheDocument()
    {
        DocPreviewDialog dialog(nullptr, QString(), "Jobs (*.orzr)", m_dir.path());
        dialog.setPreviewEnabled(true);
        dialog.resize(700, 600);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A click on the file's row in the list, once the folder has been read.
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(list);
        QModelIndex row;
        QTRY_VERIFY((row = dialog.findChild<QFileSystemModel*>()->index(file("three.orzr"))).isValid()
                    && list->visualRect(list->model() == row.model() ? row : QModelIndex()).isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(row).center());
        QTRY_COMPARE(objectCount(dialog), 3);
        dialog.setPreviewEnabled(false);
    }

    // The whole work area (centred on the origin) is fitted, not the drawing.
    void fittedToTheWorkArea()
    {
        UiParam::update([](UiParam& p) {
            p.workAreaWidth = 200;
            p.workAreaHeight = 120;
        });
        DocPreviewDialog dialog(nullptr, QString(), "Jobs (*.orzr)", m_dir.path());
        QCOMPARE(dialog.previewPane()->previewRect(), QRectF(-100, -60, 200, 120));
        dialog.setPreviewEnabled(true);
        dialog.resize(700, 600);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        emit dialog.currentChanged(file("three.orzr"));
        DocView* view = dialog.previewPane()->view();
        const QPointF centre = view->mapToScene(view->viewport()->rect().center());
        QVERIFY2(std::abs(centre.x()) < 2 && std::abs(centre.y()) < 2,
                 qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
        // The work area's width or height fills the view less the margins; the drawing (a few
        // millimetres) would have given a much larger scale.
        const QRect area = view->mapFromScene(QRectF(-100, -60, 200, 120)).boundingRect();
        QVERIFY(view->viewport()->rect().adjusted(-1, -1, 1, 1).contains(area));
        QVERIFY(area.width() > view->viewport()->width() / 2 || area.height() > view->viewport()->height() / 2);
        dialog.setPreviewEnabled(false);
        UiParam::update([](UiParam& p) {
            p.workAreaWidth = 100;
            p.workAreaHeight = 100;
        });
    }

    // Drawing tools never see the preview's mouse input, even when the tool registry points at
    // its scene; a scene with tools on would have taken the rectangle.
    void mouseNeverReachesTheTools_data()
    {
        QTest::addColumn<bool>("toolsOn");
        QTest::newRow("preview") << false;
        QTest::newRow("control: tools on") << true;
    }

    void mouseNeverReachesTheTools()
    {
        QFETCH(bool, toolsOn);
        DocPreviewDialog dialog(nullptr, QString(), "Jobs (*.orzr)", m_dir.path());
        dialog.setPreviewEnabled(true);
        dialog.resize(700, 600);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DocScene* scene = dialog.previewPane()->scene();
        QVERIFY(!scene->toolsEnabled());
        scene->setToolsEnabled(toolsOn);
        DrawToolInteractive::setCurrentSceneSource([scene] { return scene; });
        DrawToolInteractive::instance()->setTool(ToolType::Rect);

        DocView* view = dialog.previewPane()->view();
        const auto send = [view](QEvent::Type type, const QPointF& p, Qt::MouseButton button, Qt::MouseButtons held) {
            const QPoint pos = view->mapFromScene(p);
            QMouseEvent e(type, pos, view->viewport()->mapToGlobal(pos), button, held, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &e);
        };
        send(QEvent::MouseButtonPress, QPointF(-20, -20), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPointF(0, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPointF(20, 20), Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();

        DrawToolInteractive::instance()->setTool(ToolType::Pick);
        DrawToolInteractive::setCurrentSceneSource({});
        QCOMPARE(int(scene->doc()->getShapeList().size()), toolsOn ? 1 : 0);
        dialog.setPreviewEnabled(false);
    }

    // The preview's document is its own: what it opens reaches no open document.
    void previewDocumentIsItsOwn()
    {
        kit::CanvasFixture tab;
        tab.doc->addShape(ShapeList {centredRect(0, 0, 4, 4)});
        DocPreviewDialog dialog(nullptr, QString(), "Jobs (*.orzr)", m_dir.path());
        dialog.setPreviewEnabled(true);
        emit dialog.currentChanged(file("five.orzr"));
        QCOMPARE(objectCount(dialog), 5);
        QVERIFY(dialog.previewPane()->scene()->doc() != tab.doc);
        QCOMPARE(int(tab.doc->getShapeList().size()), 1);
        QVERIFY(tab.doc->getFilePath().empty());
        dialog.setPreviewEnabled(false);
    }

    // The selected drawing is imported into the pane's own document and fitted; a file the
    // importer refuses empties the pane and says why; nothing reaches the open documents.
    void vectorPreviewDrawsTheDrawing()
    {
        QFile svg(file("shape.svg"));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='40mm' height='20mm' viewBox='0 0 40 20'>"
                  "<rect x='5' y='5' width='20' height='10'/></svg>");
        svg.close();
        QFile broken(file("broken.svg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<svg xmlns='http://www.w3.org/2000/svg'><rect width='10' height");
        broken.close();

        DxfPreviewDialog dialog(nullptr, "Open File", "VectorFile (*.dxf *.plt *.ai *.svg)", QString());
        auto* notice = dialog.previewPane()->findChild<QLabel*>(QStringLiteral("label_previewNotice"));
        QVERIFY(notice);
        DocScene* scene = dialog.previewPane()->scene();
        emit dialog.currentChanged(file("missing.svg"));
        QVERIFY(dialog.currentFilePath().isEmpty());
        emit dialog.currentChanged(file("shape.svg"));
        QCOMPARE(dialog.currentFilePath(), file("shape.svg"));
        QCOMPARE(int(scene->objects().size()), 0); // off: nothing is read

        previewBox(dialog)->click();
        QVERIFY(notice->isHidden());
        QCOMPARE(int(scene->objects().size()), 1);
        const QRectF shown = dialog.previewPane()->previewRect();
        QVERIFY2(qAbs(shown.width() - 20.0) < 0.05 && qAbs(shown.height() - 10.0) < 0.05,
                 qPrintable(QString("%1 x %2").arg(shown.width()).arg(shown.height())));
        QCOMPARE(int(scene->doc()->getUndoList().size()), 0);

        // The same file again replaces the drawing instead of adding a second one.
        emit dialog.currentChanged(file("shape.svg"));
        QCOMPARE(int(scene->objects().size()), 1);

        emit dialog.currentChanged(file("broken.svg"));
        QVERIFY(!notice->isHidden());
        QVERIFY(notice->text().contains("broken.svg"));
        QCOMPARE(int(scene->objects().size()), 0);

        emit dialog.currentChanged(file("shape.svg"));
        QVERIFY(notice->isHidden());
        QCOMPARE(int(scene->objects().size()), 1);
        previewBox(dialog)->click();
        QVERIFY(notice->isHidden());
    }

    // Selecting a drawing of 10^10 copies of a block of nothing, a few hundred bytes, tells that it
    // passes the import's bound instead of holding the window for weeks: the preview asks the
    // import, whose refusal of such files costs a bounded processor time (tst_vector_import's
    // hostile files), and shows its refusal with nothing drawn.
    void vectorPreviewRefusesEmptyCopiesAtOnce()
    {
        QFile dxf(file("copies.dxf"));
        QVERIFY(dxf.open(QIODevice::WriteOnly));
        const QByteArray grid = "70\n1000\n71\n100\n44\n1\n45\n1\n";
        dxf.write("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLEAF\n0\nENDBLK\n0\nBLOCK\n2\nMID\n0\nINSERT\n2\nLEAF\n" + grid
                  + "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nMID\n" + grid
                  + "0\nENDSEC\n0\nEOF\n");
        dxf.close();
        DxfPreviewDialog dialog(nullptr, "Open File", "VectorFile (*.dxf *.plt *.ai *.svg)", QString());
        auto* notice = dialog.previewPane()->findChild<QLabel*>(QStringLiteral("label_previewNotice"));
        QVERIFY(notice);
        if (!dialog.previewPane()->isPreviewEnabled())
            previewBox(dialog)->click();
        QVERIFY(dialog.previewPane()->isPreviewEnabled());
        emit dialog.currentChanged(file("copies.dxf"));
        QVERIFY(!notice->isHidden());
        QVERIFY(notice->text().contains(QStringLiteral("copies.dxf")));
        QVERIFY(notice->text().contains(Translate::sdkErrorText(int(kErrTooMuchItems))));
        QCOMPARE(int(dialog.previewPane()->scene()->objects().size()), 0);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TstPreviewDialogs test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_preview_dialogs.moc"
