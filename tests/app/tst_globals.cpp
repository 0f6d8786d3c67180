// Values the process-wide statics of the application core hold when main() starts.

#include "TestRun.h"
#include "Utils/QssLoader.h"
#include "Utils/Display.h"
#include "misc/EncodingNames.h"

#include <QRegularExpression>
#include <QTest>

using namespace ostrivane;

class TestGlobals : public QObject {
    Q_OBJECT

private slots:
    // Runs first: nothing has computed the display state yet.
    void displayStateBeforeInit()
    {
        QCOMPARE(Display_RealSize(), QSize());
        QCOMPARE(Display_ScreenSize(), QSize());
        QCOMPARE(Style_DefaultFontSize(), 10);
        QCOMPARE(Display_FontSizeStep(), 0);
        for (bool horizontal : {true, false}) {
            QCOMPARE(Display_DpiLevel(horizontal), 0);
            QCOMPARE(Display_Margin(horizontal), 0);
            QCOMPARE(Display_Spacing(horizontal), 0);
        }
        // The table is empty: every lookup gives its fallback.
        QCOMPARE(Display_Lookup(1920, 1080, Display_ParseList("1,2,3"), 77), 77);
    }

    void loaderStatics()
    {
        QCOMPARE(QssLoader::defaultBaseFolder(), QString(":/StyleSheets/"));
        QCOMPARE(QssLoader().baseFolder(), QString(":/StyleSheets/"));
        QCOMPARE(QssLoader("").baseFolder(), QString(":/StyleSheets/"));
        QCOMPARE(QssLoader("/x").baseFolder(), QString("/x"));

        const QString variable = "\\$[A-Za-z](?:-?[_0-9A-Za-z]+)*";
        QCOMPARE(QssLoader::variableNamePattern().pattern(), variable);
        QCOMPARE(QssLoader::definitionPattern().pattern(), "^(\\s*)(" + variable + ")\\s*:\\s*(.+?)\\s*;\\s*");
        // The "%1" inside the quoted-name part is not replaced: the name may hold anything.
        QCOMPARE(QssLoader::importPattern().pattern(), QString("^(\\s*)@import\\s*([\"'])((?:(?!\\%1).)*)\\2\\s*(;?)\\s*"));
        QCOMPARE(QssLoader::commentPattern().pattern(), QString("/\\*(?>(?:(?>[^*]+)|\\*(?!/))*)\\*/"));
        QCOMPARE(QssLoader::commentPattern().patternOptions(), QRegularExpression::MultilineOption);
        QCOMPARE(QssLoader::trailingSpacePattern().pattern(), QString("\\s+$"));
        QCOMPARE(QssLoader::functionCallPattern().pattern(), QString("\\s*(\\w+)\\s*\\((.*)\\)"));
        for (const QRegularExpression* re :
             {&QssLoader::commentPattern(), &QssLoader::trailingSpacePattern(), &QssLoader::variableNamePattern(),
              &QssLoader::definitionPattern(), &QssLoader::importPattern(), &QssLoader::functionCallPattern()}) {
            QVERIFY2(re->isValid(), qPrintable(re->errorString()));
            if (re != &QssLoader::commentPattern())
                QCOMPARE(re->patternOptions(), QRegularExpression::NoPatternOption);
        }
    }

    void sharedConstants()
    {
        QCOMPARE(int(sizeof(s_encodingNames) / sizeof(s_encodingNames[0])), 18);
        QCOMPARE(QString::fromStdString(s_encodingNames[0]), QString("windows-874"));
        QCOMPARE(QString::fromStdString(s_encodingNames[7]), QString("windows-1250"));
        QCOMPARE(QString::fromStdString(s_encodingNames[8]), QString("windows-1252"));
        QCOMPARE(QString::fromStdString(s_encodingNames[17]), QString("UTF-8"));
        QCOMPARE(int(s_pairZeros.first), 0);
        QCOMPARE(int(s_pairZeros.second), 0);
        QCOMPARE(int(s_pairOnes.first), 1);
        QCOMPARE(int(s_pairOnes.second), 1);
    }
};

QUORIX_TEST_MAIN(TestGlobals)
#include "tst_globals.moc"
