// The style-sheet loader on temporary sheet trees, and the shipped default theme: it loads
// without a message, defines every variable the program reads, and styles a sample window
// without a single "Could not parse stylesheet" warning.

#include "ExpectMessage.h"
#include "Near.h"
#include "ProcessorTime.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/QssLoader.h"
#include "core/utils/Theme.h"
#include "zurDI/ZurDirMgr.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ostrivane;

namespace {

using quorix::test::nearColor;

// Filled by watchStyleWarnings for as long as the handler is installed. The sample window test
// clears it just before it applies the sheet, so parse warnings from earlier tests don't count
// against the theme.
QStringList s_parseWarnings;
// The handler that was active before initTestCase. It gets each message passed on, and
// cleanupTestCase puts it back.
QtMessageHandler s_previousHandler = nullptr;

// Keeps a copy of the parse warnings but swallows nothing: matching or not, a message goes on to
// the previous handler, so checks that listen there still see the loader's own warnings.
void watchStyleWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("Could not parse")))
        s_parseWarnings << message;
    // Null until the assignment in initTestCase is done, which happens only after this function is
    // already installed.
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

QString realThemeFolder()
{
    return quorix::test::shippedDataDir() + "/res/ui/theme/default/qss";
}

// The variable has to be set before the reset and the init, so that init already finds the new
// folder. The run caches go last, so nothing cached under the old folder is used afterwards. The
// change holds for the whole process, which is why each test that depends on installed data calls
// this itself.
void useInstalledData(const QString& folder)
{
    qputenv("QUORIX_DEFAULT_DATA_DIR", folder.toLocal8Bit());
    ZurDirMgr::resetForTests();
    ZurDirMgr::init();
    Settings_ResetRunCaches();
}

// The theme variables the program reads from main.qss, with the defaults it uses.
const char* const kThemeVariables[] = {
    "$MainWindowBorderColor", "$TitleBarHeight",  "$TopEditToolLabelAlign", "$TooltipBgColor",
    "$MenuBgColor",           "$MenuBorderColor", "$MenuItemBgHoverColor",  "$MainViewPageRadius",
    "$AxisLineFlags",         "$AxisLineColor",   "$AxisSubLineColor",      "$AxisTextColor",
    "$AxisShadeColor",        "$MainViewBgColor", "$MainViewPageColor",
};

} // namespace

// Most tests write small sheets into a folder of their own, load them with a QssLoader and compare
// both the returned text and messages(). An expected loader warning is announced before the load
// that prints it. The last tests switch the installed data folder instead and run the shipped
// theme through the same loader, up to a real window whose pixels are sampled.
class TestStyleLoader : public QObject {
    Q_OBJECT

    QString m_dir; // the loader's base folder for the fixture sheets

    // Writes a fixture sheet below m_dir, replacing any earlier content, and returns its canonical
    // path, because that is the form in which the loader names files in its messages. Returns an
    // empty string if the file can't be opened.
    QString sheet(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir + "/" + name;
        // Names such as "sub/x.qss" need their folder first; an existing folder is left as it is.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(content);
        f.close();
        // canonicalFilePath() gives an empty string for a file that doesn't exist, so it is asked
        // only after the file has been written.
        return QFileInfo(path).canonicalFilePath();
    }

    // The loader prints each error it records as a warning.
    static void expectLoaderError(const QString& text)
    {
        // Must be called before the load that prints the message, once for each expected message.
        quorix::test::expectWarning(QStringLiteral(" [qss_ld] ERROR: ") + text);
    }
    static void expectLoaderError(const QRegularExpression& text)
    {
        // The brackets are escaped because "[qss_ld]" would otherwise be a character class that
        // matches one letter. Only the pattern of the given expression is carried over, not its
        // options.
        quorix::test::expectWarning(QRegularExpression(QStringLiteral(" \\[qss_ld\\] ERROR: ") + text.pattern()));
    }
    // "... in file "<one.qss>" is not defined." and the like, about the sheet loadOne writes.
    void expectOneSheetError(const char* textWithFile)
    {
        expectLoaderError(QString::fromUtf8(textWithFile).arg(m_dir + QStringLiteral("/one.qss")));
    }

    // Uses a new loader for each call, so neither variables nor messages of an earlier call can
    // leak in. The caller's list is overwritten, not extended, which lets one test reuse the same
    // list for several loads.
    QString loadOne(const QByteArray& content, QStringList* messages = nullptr)
    {
        sheet("one.qss", content);
        QssLoader loader(m_dir);
        const QString text = loader.load(m_dir + "/one.qss");
        if (messages)
            *messages = loader.messages();
        return text;
    }

private slots:
    // Runs once before the first test. Qt Test has its own message handler in place by then, and
    // chaining to it keeps its expected-message handling at work.
    void initTestCase() { s_previousHandler = qInstallMessageHandler(watchStyleWarnings); }

    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    // Qt Test calls this before each test function and each data row, so every row of
    // importsStayInTheThemeFolder, for example, starts with an empty theme folder.
    void init()
    {
        // Static, so the number grows through the whole run: sheets1, sheets2 and so on, and no
        // test sees the files of another.
        static int n = 0;
        m_dir = quorix::test::tempRoot() + QString("/sheets%1").arg(++n);
        QDir().mkpath(m_dir);
        // Made canonical after mkpath, since the folder has to exist for that. If the temporary
        // folder is reached through a link, the expected messages built from m_dir would otherwise
        // differ from the loader's.
        m_dir = QFileInfo(m_dir).canonicalFilePath();
    }

    // ---- imports ------------------------------------------------------------------------------

    void selfImportIsRefused()
    {
        // The refused import is skipped without ending the load: the text before and after it must
        // both come out, once and in order.
        const QString a = sheet("a.qss", "A{}\n@import \"a.qss\";\nB{}\n");
        QssLoader loader(m_dir);
        expectLoaderError(QString("style sheet file \"%1\" cannot be processed recursively.").arg(a));
        // A relative name is looked up in the base folder given to the constructor, not only in
        // the current directory.
        const QString text = loader.load("a.qss");
        QCOMPARE(text.count("A{}"), 1);
        QCOMPARE(text.count("B{}"), 1);
        QVERIFY(text.indexOf("A{}") < text.indexOf("B{}"));
        QCOMPARE(loader.messages(),
                 QStringList {QString("style sheet file \"%1\" cannot be processed recursively.").arg(a)});
    }

    void repeatedImportIsInlinedOnce()
    {
        const QString x = sheet("x.qss", "X{}\n");
        // Both quote styles name the same file, so the second import counts as a repeat although
        // it is spelled differently.
        sheet("main.qss", "@import \"x.qss\";\nM{}\n@import 'x.qss';\n");
        QssLoader loader(m_dir);
        const QString again = QString("style sheet file \"%1\" already processed.").arg(x);
        expectLoaderError(again);
        const QString text = loader.load("main.qss");
        QCOMPARE(text.count("X{}"), 1);
        QVERIFY(text.contains("M{}"));
        QCOMPARE(loader.messages(), QStringList {QString("style sheet file \"%1\" already processed.").arg(x)});

        // A new load starts afresh.
        expectLoaderError(again);
        // The record of processed files has to be emptied by load(); if it were kept, x.qss would
        // be refused here and the count would be 0. The messages start over too, hence 1 and not 2
        // below.
        QCOMPARE(loader.load("main.qss").count("X{}"), 1);
        QCOMPARE(loader.messages().size(), 1);
    }

    // A missing semicolon doesn't stop the import. The remark is only kept in messages(), so no
    // printed error is announced here, unlike for the refused imports.
    void importWithoutSemicolonLoadsWithNotice()
    {
        sheet("x.qss", "X{}\n");
        const QString main = sheet("main.qss", "@import \"x.qss\"\nM{}\n");
        QssLoader loader(m_dir);
        const QString text = loader.load("main.qss");
        QVERIFY(text.contains("X{}"));
        QVERIFY(text.contains("M{}"));
        QCOMPARE(loader.messages(),
                 QStringList {
                     QString("import clause for \"x.qss\" in file \"%1\" not terminated with semicolon.").arg(main)});
    }

    void importNameMayUseAVariable()
    {
        sheet("x.qss", "X{}\n");
        QssLoader loader(m_dir);
        // The variable is replaced before the name is looked up, and it has to be defined on an
        // earlier line for that.
        sheet("main.qss", "$file: x.qss;\n@import \"$file\";\n");
        QVERIFY(loader.load("main.qss").contains("X{}"));
        QVERIFY(loader.messages().isEmpty());
    }

    void importWithEmptyName()
    {
        const QString main = sheet("main.qss", "@import \"\";\nM{}\n");
        QssLoader loader(m_dir);
        // The message quotes the whole import statement, with its quotes and semicolon, so the
        // inner quotes appear unescaped in the text.
        expectLoaderError(
            QString("style sheet file \"%1\" contains empty style sheet file name in \"@import \"\";\" - ignoring...")
                .arg(main));
        QVERIFY(loader.load("main.qss").contains("M{}"));
        QCOMPARE(
            loader.messages(),
            QStringList {QString("style sheet file \"%1\" contains empty style sheet file name in \"@import \"\";\" - "
                                 "ignoring...")
                             .arg(main)});
    }

    void missingAndEmptyNames()
    {
        QssLoader loader(m_dir);
        // When a relative name isn't found in the base folder, the message gives the path it would
        // have in the current directory.
        expectLoaderError(QString("style sheet file \"%1/nothere.qss\" does not exist.").arg(QDir::currentPath()));
        QCOMPARE(loader.load("nothere.qss"), QString());
        QCOMPARE(loader.messages(),
                 QStringList {QString("style sheet file \"%1/nothere.qss\" does not exist.").arg(QDir::currentPath())});
        // The same loader is used again. The list compared below holds only the second message, so
        // each load replaces the messages of the one before.
        expectLoaderError(QString("style sheet file \"\" will be ignored - empty style sheet file name."));
        QCOMPARE(loader.load(""), QString());
        QCOMPARE(loader.messages(),
                 QStringList {"style sheet file \"\" will be ignored - empty style sheet file name."});
    }

    // For "sub/x.qss" the loader takes x.qss from the base folder if there is one, ahead of the
    // file in sub. Moving or adding a file in the base folder can therefore change what an import
    // with a folder name brings in.
    void subFolderImportFindsBaseFolderFileFirst()
    {
        sheet("x.qss", "BASE{}\n");
        sheet("sub/x.qss", "SUB{}\n");
        // inner.qss exists only in sub, so this import works only if names are also tried relative
        // to the sheet that contains them.
        sheet("sub/only.qss", "ONLY{}\n@import \"inner.qss\";\n");
        sheet("sub/inner.qss", "INNER{}\n");
        sheet("main.qss", "@import \"sub/x.qss\";\n@import \"sub/only.qss\";\n");
        QssLoader loader(m_dir);
        const QString text = loader.load(m_dir + "/main.qss");
        QVERIFY(text.contains("BASE{}"));
        QVERIFY(!text.contains("SUB{}"));
        // Not in the base folder: found where named, and its own imports relative to it.
        QVERIFY(text.contains("ONLY{}"));
        QVERIFY(text.contains("INNER{}"));
        QVERIFY(loader.messages().isEmpty());
    }

    void importsStayInTheThemeFolder_data()
    {
        QTest::addColumn<QString>("import"); // %1: the folder outside the theme folder
        QTest::addColumn<QString>("link"); // made in the theme folder, pointing to the outside folder
        QTest::addColumn<QString>("target"); // what the link points to, below the outside folder
        // The test function puts the outside folder in place of %1, because that path is known
        // only at run time.
        QTest::newRow("absolute path") << "%1/evil.qss" << QString() << QString();
        QTest::newRow("parent steps") << "../outside-theme/evil.qss" << QString() << QString();
        // The doubled backslashes are single ones in the sheet, so the loader must treat them as
        // separators even where the system doesn't.
        QTest::newRow("parent steps with backslashes")
            << "sub\\..\\..\\outside-theme\\evil.qss" << QString() << QString();
        // Once the steps are worked out, this path ends inside the theme folder, and still it is
        // refused. Here evil.qss isn't in the theme folder at all, yet the expected message is the
        // refusal and not "does not exist".
        QTest::newRow("parent steps that come back") << "sub/../evil.qss" << QString() << QString();
        // The name itself looks harmless in this row and the next; only following the link shows
        // that the file lies outside.
        QTest::newRow("link to a file outside") << "linked.qss"
                                                << "linked.qss"
                                                << "evil.qss";
        QTest::newRow("link to a folder outside") << "there/evil.qss"
                                                  << "there" << QString();
    }
    void importsStayInTheThemeFolder()
    {
        QFETCH(QString, import);
        QFETCH(QString, link);
        QFETCH(QString, target);
        // A sibling of m_dir, which is what the "../outside-theme" rows rely on. All rows share it
        // and rewrite the same file.
        const QString outside = QFileInfo(m_dir).path() + "/outside-theme";
        QVERIFY(QDir().mkpath(outside));
        QFile evil(outside + "/evil.qss");
        QVERIFY(evil.open(QIODevice::WriteOnly | QIODevice::Truncate));
        evil.write("EVIL{}\n");
        evil.close();
        sheet("sub/keep.qss", "KEEP{}\n");
        // QFile::link takes the existing file first and the name of the link second. An empty
        // target means that the link points to the outside folder itself.
        if (!link.isEmpty())
            QVERIFY(QFile::link(target.isEmpty() ? outside : outside + "/" + target, m_dir + "/" + link));
        // arg() is applied only where there is a %1, since Qt prints a warning of its own when the
        // marker is missing.
        const QString name = import.contains("%1") ? import.arg(outside) : import;
        sheet("main.qss", "@import \"" + name.toUtf8() + "\";\n@import \"sub/keep.qss\";\nM{}\n");

        QssLoader loader(m_dir);
        expectLoaderError(QRegularExpression("style sheet file \".*\" leaves the theme folder - refused\\."));
        const QString text = loader.load(m_dir + "/main.qss");
        QVERIFY2(!text.contains("EVIL{}"), qPrintable(text));
        QVERIFY(text.contains("KEEP{}")); // imports inside still load
        QVERIFY(text.contains("M{}"));
        // One message in total: the refused import is reported once, and the import that stays
        // inside adds nothing.
        QCOMPARE(loader.messages().size(), 1);
    }

    // The name runs from the first quote of the line to the last one, so both imports on the first
    // line become a single odd file name. The two lines after it then load the files normally. As
    // no "already processed" message turns up, the first line has loaded neither of them.
    void twoImportsOnOneLineReadAsOneName()
    {
        sheet("a.qss", "A{}\n");
        sheet("b.qss", "B{}\n");
        sheet("main.qss", "@import \"a.qss\"; @import \"b.qss\";\n@import \"a.qss\";\n@import \"b.qss\";\n");
        QssLoader loader(m_dir);
        expectLoaderError(QRegularExpression("style sheet file \".*/a\\.qss\"; @import \"b\\.qss\" does not exist\\."));
        const QString text = loader.load("main.qss");
        QCOMPARE(text.count("A{}"), 1);
        QCOMPARE(text.count("B{}"), 1);
        QCOMPARE(loader.messages().size(), 1);
        QVERIFY2(loader.messages().first().endsWith("a.qss\"; @import \"b.qss\" does not exist."),
                 qPrintable(loader.messages().first()));
    }

    void sizeLimit()
    {
        QByteArray exact = "X{}\n";
        // "X{}\n" takes 4 bytes, so 999,996 blanks bring the sheet to exactly 1,000,000 bytes, the
        // largest size that still loads.
        exact += QByteArray(1000000 - exact.size(), ' ');
        QCOMPARE(exact.size(), 1000000);
        QStringList messages;
        QVERIFY(loadOne(exact, &messages).contains("X{}"));
        QVERIFY(messages.isEmpty());

        // One byte more, 1,000,001 in all, and the sheet is refused as a whole: load() returns an
        // empty string, not the part within the limit.
        const QString path = sheet("one.qss", exact + " ");
        QssLoader loader(m_dir);
        // %L1 writes the number with the group separators of the default locale, so the expected
        // text follows the locale as the loader's does.
        expectLoaderError(
            QString("style sheet file \"%1\" exceeds limit of %2 bytes.").arg(path, QString("%L1").arg(1000000)));
        QCOMPARE(loader.load(path), QString());
        QCOMPARE(
            loader.messages(),
            QStringList {
                QString("style sheet file \"%1\" exceeds limit of %2 bytes.").arg(path, QString("%L1").arg(1000000))});
    }

    // ---- lines, comments and variables --------------------------------------------------------

    void lines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error"); // the loader's, "%1" the sheet
        const QString none;
        // Both definitions disappear together with their line, while the empty line after them is
        // kept. The newline at the end of the content leaves one more empty line, which is why the
        // result ends in two newlines.
        QTest::newRow("definitions leave no line")
            << QByteArray("$a: 1px; $b: 2px;\n\nQ { m: $a $b; }\n") << "\nQ { m: 1px 2px; }\n\n"
            << none;
        // The comment is cut out across three lines and what remains is joined. The blank before
        // it and the blank after it both stay, giving two blanks between A and B.
        QTest::newRow("block comment joins lines") << QByteArray("A /* x\ny\nz */ B\nC") << "A  B\nC\n" << none;
        QTest::newRow("trailing blanks dropped") << QByteArray("A  \t\nB") << "A\nB\n" << none;
        QTest::newRow("definition value trimmed") << QByteArray("$c:   #fff   ;\nQ{c:$c;}") << "Q{c:#fff;}\n" << none;
        QTest::newRow("definition uses earlier ones")
            << QByteArray("$a: 2px;\n$b: $a solid;\nQ{b:$b;}") << "Q{b:2px solid;}\n"
            << none;
        // The name is read as a-b. If the dash ended it, the loader would look for $a and report
        // it as undefined.
        QTest::newRow("dash joins name parts") << QByteArray("$a-b: 1;\nQ{x:$a-b;}") << "Q{x:1;}\n" << none;
        // "$(" doesn't start a sheet variable. Such names are left for the later step in
        // Style_LoadQss, where loadQssAppliesTheEngine expects $(FontSize) to become a number.
        QTest::newRow("built-in variables pass") << QByteArray("Q{f:$(FontSize)pt;}") << "Q{f:$(FontSize)pt;}\n"
                                                 << none;
        // The undefined name is replaced by nothing, and the line left blank by that is dropped.
        // This differs from a line that was empty in the source, which the first row shows being
        // kept.
        QTest::newRow("statement that becomes blank")
            << QByteArray("$nothing\nQ{}") << "Q{}\n"
            << "style sheet variable $nothing in \"$nothing\" in file \"%1\" is not defined.";
        QTest::newRow("indented definition") << QByteArray("  $a: 1;\nQ{x:$a;}") << "Q{x:1;}\n" << none;
    }
    void lines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        if (!error.isEmpty())
            expectOneSheetError(qPrintable(error));
        QCOMPARE(loadOne(content), expected);
    }

    // The value of $a is worked out when its line is read. $b is unknown at that point, so $a
    // becomes empty and stays so, even though $b is defined on the very next line.
    void forwardReferenceIsUndefined()
    {
        QStringList messages;
        expectOneSheetError("style sheet variable $b in \"$a: $b;\" in file \"%1\" is not defined.");
        const QString text = loadOne("$a: $b;\n$b: red;\nQ { color: $a; }\n", &messages);
        QCOMPARE(text, QString("Q { color: ; }\n\n"));
        QCOMPARE(messages, QStringList {QString("style sheet variable $b in \"$a: $b;\" in file \"%1\" is not defined.")
                                            .arg(m_dir + "/one.qss")});
    }

    // The first definition wins, and the second is reported with its full statement. An imported
    // sheet therefore can't override a variable that has been set before it.
    void secondDefinitionIsIgnored()
    {
        QStringList messages;
        expectOneSheetError("style sheet variable $a in \"$a: 2;\" in file \"%1\" is already defined.");
        const QString text = loadOne("$a: 1;\n$a: 2;\nQ{w:$a;}", &messages);
        QCOMPARE(text, QString("Q{w:1;}\n"));
        QCOMPARE(messages,
                 QStringList {QString("style sheet variable $a in \"$a: 2;\" in file \"%1\" is already defined.")
                                  .arg(m_dir + "/one.qss")});
    }

    // An undefined variable costs only its own text: the rest of the statement is kept, here with
    // an empty value.
    void undefinedInStatement()
    {
        QStringList messages;
        expectOneSheetError("style sheet variable $nope in \"Q { c: $nope; }\" in file \"%1\" is not defined.");
        QCOMPARE(loadOne("Q { c: $nope; }", &messages), QString("Q { c: ; }\n"));
        QCOMPARE(messages,
                 QStringList {QString("style sheet variable $nope in \"Q { c: $nope; }\" in file \"%1\" is not "
                                      "defined.")
                                  .arg(m_dir + "/one.qss")});
    }

    // Definitions built from definitions grow geometrically: the sheet is refused, at once.
    void expansionBeyondTheLimitIsRefused()
    {
        QByteArray content = "$a0: xxxxxxxxxxxxxxxx;\n";
        // Each definition repeats the one before it four times, so $a15 would hold 4^15 copies of
        // $a0, more than a thousand million. arg(i) fills %1 and the second arg() fills all four
        // %2.
        for (int i = 1; i < 16; ++i)
            content += QString("$a%1: $a%2$a%2$a%2$a%2;\n").arg(i).arg(i - 1).toLatin1();
        content += "Q{x:$a15;}\nR{y:1;}\n";
        QStringList messages;
        const QString refused = QString("style sheet file \"%1\" expands beyond the limit of %2 characters - refused.")
                                    .arg(m_dir + "/one.qss", QString("%L1").arg(QssLoader::kMaxExpandedSize));
        expectLoaderError(refused);
        const qint64 started = quorix::test::cpuMs();
        // The refusal takes the whole sheet: the rule for R, which needs no variable, is not
        // returned either. The time check below shows that the loader gives up early and doesn't
        // first build the huge text.
        QCOMPARE(loadOne(content, &messages), QString());
        QVERIFY2(quorix::test::cpuMs() - started < 5000, qPrintable(QString::number(quorix::test::cpuMs() - started)));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.last(),
                 QString("style sheet file \"%1\" expands beyond the limit of %2 characters - refused.")
                     .arg(m_dir + "/one.qss", QString("%L1").arg(QssLoader::kMaxExpandedSize)));

        // Up to the limit it loads; one reference more is refused.
        const int size = int(QssLoader::kMaxExpandedSize / 32);
        const QByteArray define = "$b: " + QByteArray(size, 'y') + ";\n";
        // The 8 extra characters are "Q{x:" with 4, ";}" with 2, the newline of the line and the
        // empty line that the final newline leaves.
        QCOMPARE(loadOne(define + "Q{x:" + QByteArray("$b").repeated(32) + ";}\n", &messages).size(), 32 * size + 8);
        QVERIFY(messages.isEmpty());
        expectLoaderError(refused);
        QCOMPARE(loadOne(define + "Q{x:" + QByteArray("$b").repeated(33) + ";}\n", &messages), QString());
        QCOMPARE(messages.size(), 1);
    }

    // Each reference is replaced once, in one pass over the line: a value is never scanned again,
    // and many references cost no more than their length.
    void referencesAreReplacedInOnePass()
    {
        QStringList messages;
        // The value spells a reference once put beside "$"; it stays as written.
        QCOMPARE(loadOne("$x: a;\n$a: no;\nQ{v:$$x;}", &messages), QString("Q{v:$a;}\n"));
        QVERIFY(messages.isEmpty());

        // 100,000 references on a single line. Starting again from the beginning of the line for
        // each one would make the time grow with the square of their number, which the time check
        // is there to catch.
        QByteArray many = "$r: 1;\nQ{";
        for (int i = 0; i < 100000; ++i)
            many += "$r ";
        many += "}\n";
        const qint64 started = quorix::test::cpuMs();
        const QString text = loadOne(many, &messages);
        QVERIFY2(quorix::test::cpuMs() - started < 3000, qPrintable(QString::number(quorix::test::cpuMs() - started)));
        QCOMPARE(text.count(QLatin1String("1 ")), 100000);
        QVERIFY(messages.isEmpty());
    }

    // Imports share one set of variables, filled in the order in which the files are read. use.qss
    // comes before vars.qss and gets nothing, while use2.qss comes after it and sees the value.
    void variablesFollowFileOrderAcrossImports()
    {
        sheet("vars.qss", "$c: #123456;\n");
        sheet("use.qss", "U{c:$c;}\n");
        sheet("main.qss", "@import \"use.qss\";\n@import \"vars.qss\";\n@import \"use2.qss\";\n");
        sheet("use2.qss", "V{c:$c;}\n");
        QssLoader loader(m_dir);
        expectLoaderError(
            QString("style sheet variable $c in \"U{c:$c;}\" in file \"%1/use.qss\" is not defined.").arg(m_dir));
        const QString text = loader.load("main.qss");
        QVERIFY(text.contains("U{c:;}"));
        QVERIFY(text.contains("V{c:#123456;}"));
        QCOMPARE(loader.messages().size(), 1);
    }

    void rgbaRewrite_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // The hex pairs become decimal numbers: 33 is 51, 66 is 102 and 99 is 153. The alpha is
        // passed through.
        QTest::newRow("hex and alpha") << "c: rgba(#336699, 0.5);"
                                       << "c: rgba(51, 102, 153, 0.5);";
        // Alpha is limited to the range 0 to 1 and written with a decimal, so 2 becomes 1.0 and,
        // in the next row, -1 becomes 0.0.
        QTest::newRow("alpha above 1") << "c: rgba(#336699, 2);"
                                       << "c: rgba(51, 102, 153, 1.0);";
        QTest::newRow("negative alpha") << "c: rgba(#336699, -1);"
                                        << "c: rgba(51, 102, 153, 0.0);";
        QTest::newRow("any letter case") << "c: RGBA( #336699 ,0 );"
                                         << "c: rgba(51, 102, 153, 0.0);";
        // Only the last six characters count, here 336699. The leading ff is ignored and not taken
        // as an alpha value.
        QTest::newRow("last six characters") << "c: rgba(0xff336699, 0.5);"
                                             << "c: rgba(51, 102, 153, 0.5);";
        // Whatever isn't a hex colour with a numeric alpha is passed on as written and without a
        // message; this row and the three after it cover the ways in which a call can fail to
        // match.
        QTest::newRow("four numbers unchanged") << "c: rgba(1, 2, 3, 4);"
                                                << "c: rgba(1, 2, 3, 4);";
        QTest::newRow("named colour unchanged") << "c: rgba(red, 0.5);"
                                                << "c: rgba(red, 0.5);";
        QTest::newRow("bad hex unchanged") << "c: rgba(#33669g, 0.5);"
                                           << "c: rgba(#33669g, 0.5);";
        QTest::newRow("bad alpha unchanged") << "c: rgba(#336699, x);"
                                             << "c: rgba(#336699, x);";
        QTest::newRow("two calls") << "a: rgba(#000000, 0.2); b: rgba(#ffffff, 0.8);"
                                   << "a: rgba(0, 0, 0, 0.2); b: rgba(255, 255, 255, 0.8);";
        QTest::newRow("other functions unchanged") << "i: url(x.png); w: calc(1)px;"
                                                   << "i: url(x.png); w: calc(1)px;";
        // Only calls at the outer level are rewritten. An rgba() inside another call, such as a
        // gradient, keeps its hex colour.
        QTest::newRow("inside another call unchanged") << "b: qlineargradient(x1:0, stop:0 rgba(#ffffff, 0.5));"
                                                       << "b: qlineargradient(x1:0, stop:0 rgba(#ffffff, 0.5));";
        // Brackets that are never closed further on must not keep the complete call before them
        // from being rewritten.
        QTest::newRow("call before an unclosed tail") << "a: rgba(#000000, 0.2); b: f(x; c: g(y"
                                                      << "a: rgba(0, 0, 0, 0.2); b: f(x; c: g(y";
        QTest::newRow("unclosed calls only") << "b: f(x; c: g(y"
                                             << "b: f(x; c: g(y";
        // Here a ")" comes before the only "(", so there is no complete call, and the text must
        // come back unchanged.
        QTest::newRow("closing before the only opening") << "b: x); c: rgba(#ffffff, 0.8"
                                                         << "b: x); c: rgba(#ffffff, 0.8";
    }
    void rgbaRewrite()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(loadOne(statement.toUtf8()), expected + "\n");
    }

    void rgbaWithVariable()
    {
        // Variables are replaced before rgba() is rewritten, so the rewrite sees #2f8ae5: 2f is
        // 47, 8a is 138 and e5 is 229.
        QCOMPARE(loadOne("$accent: #2f8ae5;\nQ{c: rgba($accent, 0.4);}"), QString("Q{c: rgba(47, 138, 229, 0.4);}\n"));
    }

    // Variables outlive a load on the same loader, unlike the messages and the record of processed
    // files, which start afresh.
    void variablesCarryOverToAFurtherLoad()
    {
        sheet("vars.qss", "$c: blue;\n");
        sheet("use.qss", "U{c:$c;}\n");
        QssLoader loader(m_dir);
        loader.load("vars.qss");
        QCOMPARE(loader.load("use.qss"), QString("U{c:blue;}\n\n"));
    }

    // ---- Style_LoadQss and theme variables -----------------------------------------------------

    void loadQssAppliesTheEngine()
    {
        const QString installed = quorix::test::tempRoot() + "/installed";
        const QString qss = installed + "/res/ui/theme/default/qss";
        QDir().mkpath(qss);
        useInstalledData(installed);
        // Deleted before Display_Init, so the values checked below can't come from a file that an
        // earlier run or test left there.
        QFile::remove(quorix::test::dataDir() + "/uicache.ini");
        Display_Init();
        // A width of 1920 makes the condition "width > 1600" in the sheet true, so its content W{}
        // must stay while the .SCREEN wrapper around it goes.
        Display_SetRealSize(QSize(1920, 1080));
        // Points sheet() at the theme folder of the made-up installation. init() gives m_dir a
        // fresh folder again before the next test.
        m_dir = qss;
        sheet("main.qss", "$MenuBgColor: #010203;\n@import \"more.qss\";\n"
                          "Q { font-size: $(FontSize)pt; m: calc(7/2)px; c: $MenuBgColor; }\n"
                          ".SCREEN(width > 1600){ W{} }\n");
        sheet("more.qss", "$AxisLineColor: #040506;\nM { c: $AxisLineColor; }\n");
        const QString text = Style_LoadQss(Theme_QssPath("main.qss"));
        // Covers three replacements in one line: the built-in font size, the calc() result, where
        // 7/2 gives 3 because the fraction is dropped, and the sheet's own variable.
        QVERIFY2(text.contains("Q { font-size: 10pt; m: 3px; c: #010203; }"), qPrintable(text));
        QVERIFY(text.contains("M { c: #040506; }"));
        QVERIFY(text.contains(" W{} "));
        QVERIFY(!text.contains(".SCREEN"));

        // Code reads theme variables from main.qss itself, not from its imports.
        QCOMPARE(Theme_GetVar("$MenuBgColor", "#ffffff"), QString("#010203"));
        QCOMPARE(Theme_GetVar("$AxisLineColor", "#e4e6e9"), QString("#e4e6e9"));

        QCOMPARE(Style_LoadQss(qss + "/missing.qss"), QString());
    }

    // ---- the shipped default theme -------------------------------------------------------------

    void realThemeLoadsWithoutMessages()
    {
        // The loader is used directly here, because its messages are needed and Style_LoadQss
        // returns only the text.
        QssLoader loader(realThemeFolder());
        QString text = loader.load(realThemeFolder() + "/main.qss");
        QVERIFY2(loader.messages().isEmpty(), qPrintable(loader.messages().join('\n')));
        // A floor for the size, so that a sheet which is nearly empty can't pass the checks for
        // leftovers below.
        QVERIFY(text.size() > 2000);
        useInstalledData(quorix::test::installedDataDir());
        Display_Init();
        Style_ApplyVariables(text, false);
        // Each of these would mean that a step was left undone: a variable, a screen condition, a
        // calculation, an import or a comment that is still in the finished sheet.
        for (const char* leftover : {"$", ".SCREEN", "calc(", "@import", "/*"})
            QVERIFY2(!text.contains(QLatin1String(leftover)), leftover);
        // Every image the sheet names exists.
        const QRegularExpression url("url\\(([^)]*)\\)");
        int images = 0;
        for (auto it = url.globalMatch(text); it.hasNext(); ++images) {
            const QString path = it.next().captured(1);
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
            // Loading the image also catches a file that exists but that Qt can't decode.
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        }
        // Without a minimum the loop would pass with no match at all, for example after a change
        // in how the sheet writes its URLs.
        QVERIFY(images >= 10);
    }

    void realThemeDefinesEveryVariableTheProgramReads()
    {
        useInstalledData(quorix::test::installedDataDir());
        for (const char* name : kThemeVariables) {
            const QString value = Theme_GetVar(name, "<none>");
            QVERIFY2(value != "<none>" && !value.isEmpty(), name);
            // Names that end in "Color" must also parse as a colour; the others are checked one by
            // one below.
            if (QString(name).endsWith("Color"))
                QVERIFY2(Style_ParseColor(value).isValid(), qPrintable(QString(name) + "=" + value));
        }
        // The defaults here and in the next two checks are chosen to fail them: 0 is not above 0,
        // -1 is below 0, and 0 is not Qt::AlignCenter. A missing variable therefore can't pass
        // through its default.
        QVERIFY(Theme_GetVarInt("$TitleBarHeight", 0) > 0);
        QVERIFY(Theme_GetVarInt("$MainViewPageRadius", -1) >= 0);
        QCOMPARE(Theme_GetVarInt("$TopEditToolLabelAlign", 0), int(Qt::AlignCenter));
        // The page colour has to be partly transparent, with 200 of 255, so an opaque colour in
        // the theme fails here.
        QCOMPARE(Style_ParseColor(Theme_GetVar("$MainViewPageColor")).alpha(), 200);
    }

    void realThemeStylesASampleWindow()
    {
        useInstalledData(quorix::test::installedDataDir());
        Display_Init();
        s_parseWarnings.clear();
        const QString sheetText = Style_LoadQss(Theme_QssPath("main.qss"));
        QVERIFY(!sheetText.isEmpty());
        // Set for the whole application, so it reaches the menus and popups, which are windows of
        // their own, as well as the main window.
        qApp->setStyleSheet(sheetText);

        // Lives on the stack and owns the widgets put into it, so everything created with new
        // below is deleted together with it at the end of the test.
        QMainWindow window;
        window.resize(1100, 720);
        QMenu* fileMenu = window.menuBar()->addMenu("File");
        QAction* snap = fileMenu->addAction("Snap to grid");
        snap->setCheckable(true);
        snap->setChecked(true);
        fileMenu->addSeparator();
        fileMenu->addMenu("Recent")->addAction("job.orzr");
        window.menuBar()->addMenu("Edit");

        QToolBar* tools = window.addToolBar("Tools");
        for (const char* name : {"Pick", "Rect", "Text"}) {
            QAction* a = tools->addAction(name);
            a->setCheckable(true);
        }
        tools->actions().first()->setChecked(true);
        tools->addSeparator();
        auto* menuButton = new QToolButton;
        menuButton->setText("Align");
        menuButton->setMenu(fileMenu);
        menuButton->setPopupMode(QToolButton::MenuButtonPopup);
        tools->addWidget(menuButton);

        auto* central = new QWidget;
        // Selectors on dynamic properties are matched when a widget is polished. The properties
        // are therefore set before the window is shown; a later change would not restyle the
        // widget by itself.
        central->setProperty("widget_style", "background");
        auto* grid = new QGridLayout(central);
        auto* panel = new QWidget;
        panel->setProperty("widget_style", "block");
        auto* form = new QVBoxLayout(panel);
        auto* title = new QLabel("Pen parameters");
        title->setProperty("class", "title");
        form->addWidget(title);
        auto* ok = new QPushButton("Mark");
        ok->setDefault(true);
        form->addWidget(ok);
        form->addWidget(new QPushButton("Preview"));
        // The buttons, check boxes and edits come in several states, since a rule for a state such
        // as disabled, checked or read-only matters only on a widget that is in it.
        auto* disabled = new QPushButton("Disabled");
        disabled->setEnabled(false);
        form->addWidget(disabled);
        auto* checkedButton = new QPushButton("Checked");
        checkedButton->setCheckable(true);
        checkedButton->setChecked(true);
        form->addWidget(checkedButton);
        auto* edit = new QLineEdit("12.5");
        edit->setProperty("Edit", "Number");
        form->addWidget(edit);
        auto* readOnly = new QLineEdit("read only");
        readOnly->setReadOnly(true);
        form->addWidget(readOnly);
        auto* combo = new QComboBox;
        combo->addItems({"Fiber", "CO2", "UV"});
        form->addWidget(combo);
        form->addWidget(new QSpinBox);
        form->addWidget(new QDoubleSpinBox);
        auto* check = new QCheckBox("Continuous");
        check->setChecked(true);
        form->addWidget(check);
        auto* partial = new QCheckBox("Partial");
        partial->setTristate(true);
        partial->setCheckState(Qt::PartiallyChecked);
        form->addWidget(partial);
        auto* toggle = new QCheckBox("Switch");
        toggle->setProperty("class", "ucheck");
        toggle->setChecked(true);
        form->addWidget(toggle);
        auto* radio = new QRadioButton("Plane");
        radio->setChecked(true);
        form->addWidget(radio);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setValue(40);
        form->addWidget(slider);
        auto* progress = new QProgressBar;
        progress->setValue(60);
        form->addWidget(progress);
        grid->addWidget(panel, 0, 0, 2, 1);

        auto* tabs = new QTabWidget;
        tabs->setTabsClosable(true);
        // 30 rows, like the 80 lines of text further down, are more than fits, so the scroll bars
        // are shown and styled too.
        auto* table = new QTableWidget(30, 4);
        table->setHorizontalHeaderLabels({"No.", "Name", "Power", "Speed"});
        table->setAlternatingRowColors(true);
        table->selectRow(1);
        tabs->addTab(table, "Pens");
        auto* tree = new QTreeWidget;
        auto* top = new QTreeWidgetItem(tree, {"Group"});
        new QTreeWidgetItem(top, {"Text"});
        tree->expandAll();
        tabs->addTab(tree, "Objects");
        grid->addWidget(tabs, 0, 1);

        auto* group = new QGroupBox("Options");
        auto* groupLayout = new QVBoxLayout(group);
        auto* list = new QListWidget;
        list->addItems({"Default", "Admin"});
        groupLayout->addWidget(list);
        auto* text = new QTextEdit;
        text->setPlainText(QString("line\n").repeated(80));
        groupLayout->addWidget(text);
        auto* splitMenu = new QPushButton("Split");
        splitMenu->setProperty("class", "splitmenu hover");
        groupLayout->addWidget(splitMenu);
        grid->addWidget(group, 1, 1);
        window.setCentralWidget(central);

        auto* dock = new QDockWidget("Properties");
        auto* dockBody = new QWidget;
        dockBody->setProperty("widget_style", "dialog_background");
        dock->setWidget(dockBody);
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        window.statusBar()->addWidget(new QLabel("Ready"));

        window.show();
        // The window must really be on the screen before the popups open and before pixels are
        // read from it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // popup() returns at once, whereas exec() would block the test. The menu and the combo
        // list are opened so that their styles are used as well.
        fileMenu->popup(window.mapToGlobal(QPoint(10, 10)));
        combo->showPopup();
        // Lets the popups lay themselves out and paint before the pictures are taken; they are
        // closed again only after that.
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        const QImage menuShot = fileMenu->grab().toImage();
        combo->hidePopup();
        fileMenu->close();

        // Saved ahead of the checks, so there is a picture to look at when one of them fails.
        QVERIFY(shot.save(quorix::test::picturePath("default_theme.png")));
        QVERIFY(menuShot.save(quorix::test::picturePath("default_theme_menu.png")));

        QVERIFY2(s_parseWarnings.isEmpty(), qPrintable(s_parseWarnings.join('\n')));

        // The look: dark tool areas, light work areas, accent on the default button.
        const QColor chrome("#1f2a36");
        // The sample points are picked on bare background, here near the right end of the tool bar
        // and away from its buttons. Each is mapped to window coordinates because the picture
        // shows the whole window. nearColor gets a tolerance of 6.
        const QPoint inToolBar = tools->mapTo(&window, QPoint(tools->width() - 5, tools->height() / 2));
        QVERIFY(nearColor(shot.pixel(inToolBar), chrome, 6));
        // 30 pixels in from the right edge, to stay clear of the size grip that a status bar can
        // show in its corner.
        const QPoint inStatus = window.statusBar()->mapTo(&window, QPoint(window.statusBar()->width() - 30, 10));
        QVERIFY(nearColor(shot.pixel(inStatus), chrome, 6));
        const QPoint inMenuBar = window.menuBar()->mapTo(&window, QPoint(window.menuBar()->width() - 5, 5));
        QVERIFY(nearColor(shot.pixel(inMenuBar), chrome, 6));
        // The lower left corner of the central widget lies in the margin of its grid layout, so
        // its own background is visible there and not that of the panel.
        const QPoint inCanvas = central->mapTo(&window, QPoint(2, central->height() - 2));
        QVERIFY(nearColor(shot.pixel(inCanvas), QColor("#eef1f4"), 6));
        const QPoint inPanel = panel->mapTo(&window, QPoint(panel->width() - 3, panel->height() - 3));
        QVERIFY(nearColor(shot.pixel(inPanel), QColor("#ffffff"), 6));
        // Close to the left edge of the button, where the centred text doesn't reach. "Mark" was
        // made the default button, so this checks the accent colour.
        const QPoint inDefault = ok->mapTo(&window, QPoint(4, ok->height() / 2));
        QVERIFY(nearColor(shot.pixel(inDefault), QColor("#2f8ae5"), 6));
        QVERIFY(nearColor(menuShot.pixel(menuShot.width() - 3, menuShot.height() / 2), QColor("#ffffff"), 6));
        // The sheet belongs to the application and not to the window, so it would stay in force
        // after this test if it weren't cleared.
        qApp->setStyleSheet(QString());
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the generated moc
// file has to be included after it; without that the class doesn't link.
QUORIX_TEST_MAIN(TestStyleLoader)
#include "tst_styleloader.moc"
