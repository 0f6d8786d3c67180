// The file manager's copy engine on folder trees made inside the test's temporary folder, with
// scripted answers to its questions.
#include "shell/CApp.h"
#include "widgets/controls/CFileDialog.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using quorix::test::readAll;
using quorix::test::writeAll;

// Answers every box with the next scripted code (Escape when the script has run out) and keeps the
// texts the boxes showed.
struct ScriptedAnswers {
    explicit ScriptedAnswers(std::vector<int> script)
        : answers(std::move(script))
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            texts << r.text;
            return next < answers.size() ? answers[next++] : 0;
        });
    }
    ~ScriptedAnswers() { DialogAnswerHook::setForTests({}); }

    std::vector<int> answers;
    size_t next = 0;
    QStringList texts;
};

// Relative paths of every entry below root (hidden ones too, links not followed), sorted.
QStringList tree(const QString& root)
{
    QStringList out;
    const std::function<void(const QString&, const QString&)> walk = [&](const QString& dir, const QString& rel) {
        const QFileInfoList entries = QDir(dir).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& e : entries) {
            const QString name = rel.isEmpty() ? e.fileName() : rel + QLatin1Char('/') + e.fileName();
            out << name;
            if (e.isDir() && !e.isSymLink())
                walk(e.absoluteFilePath(), name);
        }
    };
    walk(root, QString());
    out.sort();
    return out;
}

const int Yes = CMessageBox::Yes, No = CMessageBox::No, Cancel = CMessageBox::Cancel;

} // namespace

class TstFileManager : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    QString p(const QString& rel) const { return m_dir->filePath(rel); }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir(quorix::test::tempRoot() + QStringLiteral("/fm-XXXXXX"));
        QVERIFY(m_dir->isValid());
        writeAll(p("data/a.tar.gz"), "archive");
        writeAll(p("data/sub/deep/x.txt"), "deep");
        writeAll(p("data/sub/y.txt"), "y");
        writeAll(p("data/.hidden"), "h");
        QVERIFY(QDir().mkpath(p("database")));
        QVERIFY(QDir().mkpath(p("dest")));
    }
    void cleanup()
    {
        DialogAnswerHook::setForTests({});
        delete m_dir;
        m_dir = nullptr;
    }

    // A file pasted into its own folder: the overwrite question decides.
    void fileIntoOwnFolder_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("files");
        const QStringList both {"a(1).tar.gz", "a.tar.gz"};
        const QStringList one {"a.tar.gz"};
        QTest::newRow("yes: same file, left alone") << Yes << false << true << one;
        QTest::newRow("cut, yes: the only copy is kept") << Yes << true << true << one;
        QTest::newRow("no: numbered name") << No << false << true << both;
        QTest::newRow("cancel: stop") << Cancel << false << false << one;
        QTest::newRow("closed without answer: stop") << 0 << false << false << one;
    }
    void fileIntoOwnFolder()
    {
        QFETCH(int, answer);
        QFETCH(bool, move);
        QFETCH(bool, result);
        QFETCH(QStringList, files);
        ScriptedAnswers script({answer});
        QCOMPARE(CFileDialog::copyFiles({QFileInfo(p("data/a.tar.gz"))}, p("data"), move), result);
        QCOMPARE(script.texts, QStringList {"The file already exists, do you want to overwrite it?\na.tar.gz"});
        QCOMPARE(QDir(p("data")).entryList(QDir::Files, QDir::Name), files);
        for (const QString& f : files)
            QCOMPARE(readAll(p("data/") + f), QByteArray("archive"));
    }

    // Where a folder may go, and under which name.
    void folderPlaces_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("expected"); // a file that must exist afterwards; empty: refused
        QTest::newRow("into its sibling whose name extends it") << "data"
                                                                << "database" << true << "database/data/sub/deep/x.txt";
        QTest::newRow("into itself") << "data"
                                     << "data" << false << "";
        QTest::newRow("into its own subfolder") << "data"
                                                << "data/sub" << false << "";
        QTest::newRow("into its parent: numbered") << "data"
                                                   << "." << true << "data(1)/sub/y.txt";
        QTest::newRow("dotted name kept whole") << "data.old"
                                                << "dest" << true << "dest/data.old/z.txt";
    }
    void folderPlaces()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, result);
        QFETCH(QString, expected);
        writeAll(p("data.old/z.txt"), "z");
        const QStringList before = tree(p("."));
        ScriptedAnswers script({});
        QCOMPARE(CFileDialog::copyFiles({QFileInfo(p(source))}, QDir::cleanPath(p(destination)), false), result);
        if (result) {
            QVERIFY2(QFileInfo::exists(p(expected)), qPrintable(tree(p(".")).join(' ')));
            QVERIFY(script.texts.isEmpty());
        } else {
            QCOMPARE(script.texts, QStringList {"Cannot copy parent folder to child folder"});
            QCOMPARE(tree(p(".")), before);
        }
    }

    // A folder cut and pasted where the folder of its name holds it ("data/data" into the test
    // folder): the walk would copy into the tree it reads and the move then remove what it copied.
    void folderIntoTheFolderOfItsNameHoldingIt()
    {
        writeAll(p("data/data/data/f.txt"), "f");
        const QStringList before = tree(p("."));
        ScriptedAnswers script({});
        const bool pasted = CFileDialog::copyFiles({QFileInfo(p("data/data"))}, m_dir->path(), true);
        QCOMPARE(tree(p(".")), before);
        QVERIFY(!pasted);
        QCOMPARE(script.texts, QStringList {"Cannot copy parent folder to child folder"});
    }

    void folderIntoParentTwice()
    {
        ScriptedAnswers script({});
        QVERIFY(CFileDialog::copyFiles({QFileInfo(p("data"))}, m_dir->path(), false));
        QVERIFY(CFileDialog::copyFiles({QFileInfo(p("data"))}, m_dir->path(), false));
        QVERIFY(QFileInfo(p("data(1)")).isDir());
        QVERIFY(QFileInfo(p("data(2)")).isDir());
        // A copy leaves hidden files behind.
        QCOMPARE(tree(p("data(2)")), QStringList({"a.tar.gz", "sub", "sub/deep", "sub/deep/x.txt", "sub/y.txt"}));
    }

    // Cut and paste of a folder moves the whole tree, hidden files included, and leaves no source;
    // both the whole-tree rename and the copy-then-remove way (the target folder exists already).
    void cutFolderMovesTree_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("rename") << false;
        QTest::newRow("copy, then remove") << true;
    }
    void cutFolderMovesTree()
    {
        QFETCH(bool, targetExists);
        if (targetExists)
            QVERIFY(QDir().mkpath(p("dest/data")));
        const QStringList before = tree(p("data"));
        ScriptedAnswers script({});
        QVERIFY(CFileDialog::copyFiles({QFileInfo(p("data"))}, p("dest"), true));
        QVERIFY(script.texts.isEmpty());
        QVERIFY(!QFileInfo::exists(p("data")));
        QCOMPARE(tree(p("dest/data")), before);
        QCOMPARE(readAll(p("dest/data/sub/deep/x.txt")), QByteArray("deep"));
    }

    // A copy that fails half-way leaves the cut source whole.
    void failingMoveKeepsSource()
    {
        writeAll(p("dest/data/sub"), "a file where the folder must go");
        const QStringList before = tree(p("data"));
        ScriptedAnswers script({});
        QVERIFY(!CFileDialog::copyFiles({QFileInfo(p("data"))}, p("dest"), true));
        QVERIFY(script.texts.contains("Failed to create folder\nsub"));
        QVERIFY(script.texts.contains("Failed to copy folder\nsub"));
        QCOMPARE(tree(p("data")), before);
        QCOMPARE(readAll(p("dest/data/sub")), QByteArray("a file where the folder must go"));
    }

    // Going on past a failed file must not make a move delete what was not copied.
    void continuedFailureKeepsMovedSource()
    {
        QVERIFY(QDir().mkpath(p("dest/data/a.tar.gz/inside"))); // the file cannot replace a folder
        const QStringList before = tree(p("data"));
        ScriptedAnswers script({Yes, Yes}); // overwrite: yes; copy failed, continue: yes
        QVERIFY(CFileDialog::copyFiles({QFileInfo(p("data"))}, p("dest"), true));
        QCOMPARE(tree(p("data")), before);
        QVERIFY(QFileInfo(p("dest/data/a.tar.gz/inside")).isDir());
        QCOMPARE(readAll(p("dest/data/sub/y.txt")), QByteArray("y"));
    }

    // An overwrite keeps the old target until the copy has succeeded.
    void overwrite_data()
    {
        QTest::addColumn<bool>("targetIsFolder");
        QTest::newRow("replaced") << false;
        QTest::newRow("copy fails: old target kept") << true;
    }
    void overwrite()
    {
        QFETCH(bool, targetIsFolder);
        if (targetIsFolder)
            writeAll(p("dest/a.tar.gz/keep.txt"), "old");
        else
            writeAll(p("dest/a.tar.gz"), "old");
        ScriptedAnswers script({Yes, No});
        const bool ok = CFileDialog::copyFiles({QFileInfo(p("data/a.tar.gz"))}, p("dest"), false);
        QCOMPARE(ok, !targetIsFolder);
        QCOMPARE(readAll(p("data/a.tar.gz")), QByteArray("archive"));
        if (targetIsFolder) {
            QCOMPARE(script.texts.last(), CFileDialog::tr("Copy file failed,continue?") + QStringLiteral("\na.tar.gz"));
            QCOMPARE(readAll(p("dest/a.tar.gz/keep.txt")), QByteArray("old"));
        } else {
            QCOMPARE(script.texts.size(), 1);
            QCOMPARE(readAll(p("dest/a.tar.gz")), QByteArray("archive"));
        }
        QCOMPARE(QDir(p("dest")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList {"a.tar.gz"}); // no temporary file left behind
    }

    // The same file reached through a link is never deleted as the "other" file.
    void sameFileThroughLink_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("cut") << true;
    }
    void sameFileThroughLink()
    {
        QFETCH(bool, move);
        QVERIFY(QFile::link(p("data"), p("link")));
        ScriptedAnswers script({Yes});
        QVERIFY(CFileDialog::copyFiles({QFileInfo(p("data/a.tar.gz"))}, p("link"), move));
        QCOMPARE(script.texts.size(), 1);
        QCOMPARE(readAll(p("data/a.tar.gz")), QByteArray("archive"));
        // Another spelling of the same folder.
        ScriptedAnswers again({Yes});
        QVERIFY(CFileDialog::copyFiles({QFileInfo(p("data/a.tar.gz"))}, p("data/sub/.."), move));
        QCOMPARE(readAll(p("data/a.tar.gz")), QByteArray("archive"));
    }

    // Links inside a copied folder stay links; a loop does not make the copy endless; moving a
    // folder link removes the link, never what it points to.
    void linksInsideFolders()
    {
        QVERIFY(QFile::link(p("data"), p("data/sub/loop")));
        ScriptedAnswers script({});
        QVERIFY(CFileDialog::copyFiles({QFileInfo(p("data"))}, p("dest"), false));
        QVERIFY(QFileInfo(p("dest/data/sub/loop")).isSymLink());
        QCOMPARE(QFileInfo(p("dest/data/sub/loop")).symLinkTarget(), QFileInfo(p("data")).absoluteFilePath());

        QVERIFY(QFile::link(p("data/sub"), p("sublink")));
        QVERIFY(CFileDialog::copyFiles({QFileInfo(p("sublink"))}, p("database"), true));
        QVERIFY(!QFileInfo(p("sublink")).isSymLink());
        QCOMPARE(readAll(p("data/sub/y.txt")), QByteArray("y"));
        QCOMPARE(readAll(p("database/sublink/y.txt")), QByteArray("y"));
    }

    // A destination that cannot be made (its parent is a file): the source is untouched.
    void unwritableDestination()
    {
        writeAll(p("plain"), "plain");
        ScriptedAnswers script({});
        QVERIFY(!CFileDialog::copyFiles({QFileInfo(p("data/a.tar.gz"))}, p("plain/sub"), true));
        QCOMPARE(script.texts, QStringList {"Failed to create folder\nsub"});
        QCOMPARE(readAll(p("data/a.tar.gz")), QByteArray("archive"));
        QVERIFY(!CFileDialog::copyFiles({QFileInfo(p("data"))}, p("plain/sub"), true));
        QCOMPARE(readAll(p("data/sub/y.txt")), QByteArray("y"));
    }

    // Entries gone since the copy are skipped; the first failure stops the rest.
    void listOrderAndStop()
    {
        writeAll(p("dest/a.tar.gz"), "old");
        writeAll(p("data/b.txt"), "b");
        ScriptedAnswers script({Cancel});
        const QList<QFileInfo> entries {QFileInfo(p("gone.txt")), QFileInfo(p("data/a.tar.gz")),
                                        QFileInfo(p("data/b.txt"))};
        QVERIFY(!CFileDialog::copyFiles(entries, p("dest"), false));
        QVERIFY(!QFileInfo::exists(p("dest/b.txt")));
        QCOMPARE(readAll(p("dest/a.tar.gz")), QByteArray("old"));
    }

    void pathCompare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        QTest::newRow("equal") << "/d/data"
                               << "/d/data" << 0;
        QTest::newRow("below") << "/d/data"
                               << "/d/data/x" << 1;
        QTest::newRow("sibling extending the name") << "/d/data"
                                                    << "/d/database" << -1;
        QTest::newRow("root") << "/"
                              << "/d" << 1;
        QTest::newRow("outside") << "/d/data/x"
                                 << "/d/data" << -1;
    }
    void pathCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        QCOMPARE(CFileDialog::pathPrefixCompare(a, b), result);
    }
};

int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TstFileManager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_filemanager.moc"
