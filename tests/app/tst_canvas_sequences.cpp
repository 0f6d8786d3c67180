// Random sequences of edits among 300 shapes on the real main window (see CanvasSequences.h).
#include "CanvasSequences.h"
#include "MainWindowStart.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

class TestCanvasSequences : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void editsShowAFreshLoad_data();
    void editsShowAFreshLoad();

private:
    MainWindow* m_window = nullptr;
};

void TestCanvasSequences::initTestCase()
{
    initApplication();
    kit::checkEveryChange();
    // "Save changes?" is answered No when a test closes its documents.
    DialogAnswerHook::setForTests(
        [](const BoxRequest& r) { return int((r.buttons & CMessageBox::No) ? CMessageBox::No : CMessageBox::Ok); });
    m_window = MainWindow::instance();
    QVERIFY(kit::startMainWindow(m_window));
}

void TestCanvasSequences::cleanup()
{
    DrawToolInteractive::instance()->setTool(Tool::Pick);
    QStringList ids;
    for (const DocTab& tab : m_window->docViewDock()->tabs())
        if (tab.scene && tab.scene->isDocument() == 1)
            ids << QString::fromStdString(tab.scene->uuid());
    for (const QString& id : ids)
        m_window->docViewDock()->closeDoc(id);
    QCoreApplication::processEvents();
    DocScene::clearClipboard();
}

void TestCanvasSequences::editsShowAFreshLoad_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {3u, 11u, 29u, 101u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestCanvasSequences::editsShowAFreshLoad()
{
    QFETCH(quint32, seed);
    sequences::run(sequences::Window {m_window}, 300, seed, 40);
}

int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TestCanvasSequences test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_canvas_sequences.moc"
