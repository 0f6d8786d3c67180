// Random sequences of edits among 21,000 shapes on the real main window (see CanvasSequences.h):
// past 20,000 objects the canvas draws in batches and the view repaints small regions itself.
#include "CanvasSequences.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "shell/CApp.h"

class TestCanvasSequencesLarge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void editsShowAFreshLoad_data();
    void editsShowAFreshLoad();

private:
    MainWindow* m_window = nullptr;
};

void TestCanvasSequencesLarge::initTestCase()
{
    initApplication();
    m_window = sequences::startWindow();
    QVERIFY(m_window);
}

void TestCanvasSequencesLarge::cleanup()
{
    sequences::cleanUp(m_window);
}

void TestCanvasSequencesLarge::editsShowAFreshLoad_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {5u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestCanvasSequencesLarge::editsShowAFreshLoad()
{
    QFETCH(quint32, seed);
    sequences::run(sequences::Window {m_window}, 21000, seed, 24);
}

int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TestCanvasSequencesLarge test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_canvas_sequences_large.moc"
