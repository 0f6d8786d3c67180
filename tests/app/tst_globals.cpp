// Values the process-wide statics of the application core hold when main() starts.

#include "TestRun.h"
#include "core/context/EncodingNames.h"
#include "core/utils/Display.h"
#include "core/utils/QssLoader.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextCodec>

using namespace ostrivane;

// Pins down the start values of the display functions, then the style sheet loader's default
// folder and regular expressions, then the table of encoding names. Qt Test runs private slots in
// the order they are declared, and the display check relies on that because it reads process-wide
// state. The two later slots do not depend on each other.
class TestGlobals : public QObject {
    Q_OBJECT

private slots:
    // Runs first: nothing has computed the display state yet.
    void displayStateBeforeInit()
    {
        // A default QSize is -1 x -1, so this expects an invalid size, not 0 x 0.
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
        // An empty folder falls back to the default, while "/x" is kept as given, with no slash
        // added.
        QCOMPARE(QssLoader("").baseFolder(), QString(":/StyleSheets/"));
        QCOMPARE(QssLoader("/x").baseFolder(), QString("/x"));

        // What each pattern finds in style sheet text.
        const auto whole = [](const QRegularExpression& re, const QString& text) {
            // A match on only part of the text counts as a refusal here, so the bad names below
            // fail even if a piece of them fits.
            const QRegularExpressionMatch m = re.match(text);
            return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == text.size();
        };
        const QRegularExpression& name = QssLoader::variableNamePattern();
        for (const char* ok : {"$Accent", "$a-b_1", "$Chrome-Hover"})
            QVERIFY2(whole(name, QString::fromLatin1(ok)), ok);
        for (const char* bad : {"$1x", "$-a", "Accent", "$"})
            QVERIFY2(!whole(name, QString::fromLatin1(bad)), bad);

        // The groups keep the indentation, the name with its dollar sign and the value without the
        // spaces around it. A property without the dollar sign is no definition.
        const QRegularExpressionMatch definition = QssLoader::definitionPattern().match("  $Accent : #4fc3f7 ; ");
        QVERIFY(definition.hasMatch());
        QCOMPARE(definition.captured(1), QString("  "));
        QCOMPARE(definition.captured(2), QString("$Accent"));
        QCOMPARE(definition.captured(3), QString("#4fc3f7"));
        QVERIFY(!QssLoader::definitionPattern().match("color: red;").hasMatch());

        const QRegularExpressionMatch import = QssLoader::importPattern().match("@import \"chrome.qss\";");
        QVERIFY(import.hasMatch());
        QCOMPARE(import.captured(3), QString("chrome.qss"));
        QCOMPARE(import.captured(4), QString(";"));
        // Indentation, single quotes and a missing semicolon are accepted, but the closing quote
        // has to be the same kind as the opening one.
        const QRegularExpressionMatch single = QssLoader::importPattern().match("  @import 'a b.qss'");
        QVERIFY(single.hasMatch());
        QCOMPARE(single.captured(3), QString("a b.qss"));
        QVERIFY(!QssLoader::importPattern().match("@import \"mixed.qss';").hasMatch());

        // The comment spanning two lines goes as a whole and leaves the spaces on both sides,
        // hence the double space. The unclosed one at the end stays.
        QString sheet = "a { x: 1; } /* one\n * two */ b { y: 2; } /* open";
        sheet.remove(QssLoader::commentPattern());
        QCOMPARE(sheet, QString("a { x: 1; }  b { y: 2; } /* open"));
        QCOMPARE(QssLoader::commentPattern().patternOptions(), QRegularExpression::MultilineOption);

        QString line = "color: red;   ";
        line.remove(QssLoader::trailingSpacePattern());
        QCOMPARE(line, QString("color: red;"));

        const QRegularExpressionMatch call = QssLoader::functionCallPattern().match(" darker ( $Accent, 120 )");
        QVERIFY(call.hasMatch());
        QCOMPARE(call.captured(1), QString("darker"));
        // The arguments come back as one raw piece, with outer spaces and commas still in it.
        QCOMPARE(call.captured(2), QString(" $Accent, 120 "));
        for (const QRegularExpression* re :
             {&QssLoader::commentPattern(), &QssLoader::trailingSpacePattern(), &QssLoader::variableNamePattern(),
              &QssLoader::definitionPattern(), &QssLoader::importPattern(), &QssLoader::functionCallPattern()}) {
            // An invalid pattern matches nothing, which would let the negative checks above pass
            // for the wrong reason.
            QVERIFY2(re->isValid(), qPrintable(re->errorString()));
            // Comparing addresses works because the accessor returns a reference to the same
            // object on each call.
            if (re != &QssLoader::commentPattern())
                QCOMPARE(re->patternOptions(), QRegularExpression::NoPatternOption);
        }
    }

    // Every encoding the program names is one that Qt can read and write, each named once.
    void encodingNamesAreKnownToQt()
    {
        QSet<QByteArray> seen;
        for (const std::string& name : s_encodingNames) {
            const QByteArray bytes = QByteArray::fromStdString(name);
            QVERIFY2(QTextCodec::codecForName(bytes), bytes.constData());
            // Names are compared in lower case, so "UTF-8" and "utf-8" would count as a duplicate.
            QVERIFY2(!seen.contains(bytes.toLower()), bytes.constData());
            seen.insert(bytes.toLower());
        }
    }
};

QUORIX_TEST_MAIN(TestGlobals)
#include "tst_globals.moc"
