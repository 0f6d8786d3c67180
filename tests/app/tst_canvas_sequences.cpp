// Random sequences of edits among 300 shapes on the real main window (see CanvasSequences.h).
#include "CanvasSequences.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "shell/CApp.h"

// Runs one data-driven Qt test on a main window that initTestCase() starts once and all seeds
// share, so cleanup(), which Qt Test calls after each row, has to ready it for the next.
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
    m_window = sequences::startWindow();
    QVERIFY(m_window);
}

void TestCanvasSequences::cleanup()
{
    sequences::cleanUp(m_window);
}

void TestCanvasSequences::editsShowAFreshLoad_data()
{
    QTest::addColumn<quint32>("seed");
    // The row name carries the seed, so a failing row such as "seed 11" can be rerun alone.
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
    // Declared before the test object, so it is destroyed after it.
    CApp app(argc, argv);
    TestCanvasSequences test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_canvas_sequences.moc"
