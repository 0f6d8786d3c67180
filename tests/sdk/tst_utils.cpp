#include "utils/Path.h"

#include <QTest>

class TestPath : public QObject {
    Q_OBJECT
private slots:
    void join_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/a/b" << "c.cfg" << "/a/b/c.cfg";
        QTest::newRow("trailing slash") << "/a/b/" << "c" << "/a/b/c";
        QTest::newRow("leading slash in name") << "/a" << "/c" << "/a/c";
        QTest::newRow("backslashes") << "C:\\x" << "y\\z" << "C:/x/y/z";
        QTest::newRow("empty base") << "" << "c" << "c";
    }
    void join()
    {
        QFETCH(QString, base);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(utils::path(base).join(name.toStdString()).toQString(), expected);
    }
};

QTEST_GUILESS_MAIN(TestPath)
#include "tst_utils.moc"
