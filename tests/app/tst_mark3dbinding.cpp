// The run-time binding of the 3-D widget library: the real plug-in built beside the program, an
// empty folder, a library without the export, and the program folder of this test (which holds no
// plug-in).

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/Mark3DBinding.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <dlfcn.h>
#include <zlib.h>

#include <memory>
#include <set>

namespace {

QString binDir()
{
    return QString::fromLocal8Bit(qgetenv("QUORIX_BIN_DIR"));
}

// A real shared library that does not export the widget function: a private copy of zlib.
QString copyOfLibraryWithoutExport(const QString& folder)
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&zlibVersion), &info) || !info.dli_fname)
        return {};
    const QString target = folder + QStringLiteral("/libMark3DDll.so");
    return QFile::copy(QString::fromLocal8Bit(info.dli_fname), target) ? target : QString();
}

void* const kGarbage = reinterpret_cast<void*>(quintptr(0x1234));

} // namespace

class TestMark3DBinding : public QObject {
    Q_OBJECT
private slots:
    void missingLibraryGivesMinusOne_data();
    void missingLibraryGivesMinusOne();
    void pluginCreatesReliefWidget();
    void programFolderWithoutPlugin();
};

void TestMark3DBinding::missingLibraryGivesMinusOne_data()
{
    QTest::addColumn<bool>("withForeignLibrary");
    QTest::newRow("empty folder") << false;
    QTest::newRow("library without the export") << true;
}

void TestMark3DBinding::missingLibraryGivesMinusOne()
{
    QFETCH(bool, withForeignLibrary);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (withForeignLibrary)
        QVERIFY(!copyOfLibraryWithoutExport(folder.path()).isEmpty());

    void* widget = kGarbage;
    QCOMPARE(ostrivane::Mark3D_CreateWidgetFrom(folder.path() + QStringLiteral("/Mark3DDll"), &widget), -1);
    QCOMPARE(widget, nullptr);
}

void TestMark3DBinding::pluginCreatesReliefWidget()
{
    QVERIFY2(QFile::exists(binDir() + QStringLiteral("/libMark3DDll.so")), "the plug-in is built beside the program");

    void* raw = kGarbage;
    QCOMPARE(ostrivane::Mark3D_CreateWidgetFrom(binDir() + QStringLiteral("/Mark3DDll"), &raw), 0);
    QVERIFY(raw);
    std::unique_ptr<QWidget> widget(static_cast<QWidget*>(raw));
    QCOMPARE(widget->objectName(), QStringLiteral("ReliefPreviewWidget"));
    QVERIFY(!widget->parent());

    // It shows a lit relief: the picture has light and shadow, not one flat colour.
    widget->resize(200, 200);
    const QImage shot = widget->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y));
    QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));

    // A second call makes a second, independent widget (the library stays loaded).
    void* second = nullptr;
    QCOMPARE(ostrivane::Mark3D_CreateWidgetFrom(binDir() + QStringLiteral("/Mark3DDll"), &second), 0);
    QVERIFY(second && second != raw);
    delete static_cast<QWidget*>(second);
}

void TestMark3DBinding::programFolderWithoutPlugin()
{
    // This test program lives in its own folder, without the plug-in beside it.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libMark3DDll.so")));
    void* widget = kGarbage;
    QCOMPARE(ostrivane::Mark3D_CreateWidget(&widget), -1);
    QCOMPARE(widget, nullptr);
}

QUORIX_TEST_MAIN(TestMark3DBinding)
#include "tst_mark3dbinding.moc"
