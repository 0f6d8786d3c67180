// File, path and version helpers, the pencil-sketch effect and the small text tools.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/Files.h"
#include "core/utils/ImageCache.h"
#include "core/utils/ImageMat.h"
#include "core/utils/TextTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTextCodec>

#include <unistd.h>

using namespace ostrivane;

namespace {

using quorix::test::readBytes;
using quorix::test::writeAll;

// Checks the version, path, file, image, calculator, icon and scrambling helpers, with tables of
// cases where one rule has several inputs. Tests that touch the disk start from tempFolder, which
// deletes the folder of an earlier run and makes it anew, so two tests must not share a folder
// name. Files are written there, passed to the helper under test and then read back, after
// failures as well, to show that no data was lost. The picture tests and the main icon test draw
// on samplePicture. The icon tests also go through a cache that outlives a single call, so they
// need paths of their own.
QString tempFolder(const QString& name)
{
    const QString path = quorix::test::tempRoot() + "/files/" + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// A picture with structure, so that the sketch has edges to find.
QImage samplePicture(int w, int h, QImage::Format format)
{
    // Drawn in RGB32 and converted last, because setPixel takes a colour here but a palette index
    // in an indexed format. The cells are 10 pixels wide: x 0, y 0 gives 0 and the light colour, x
    // 10, y 0 gives 1 and the dark one.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x / 10 + y / 10) % 2 ? qRgb(30, 60, 90) : qRgb(230, 220, 200));
    }
    return image.convertToFormat(format);
}

} // namespace

// Each private slot is a test, and a slot with a partner ending in _data runs once for each of its
// rows. A failed QVERIFY or QCOMPARE returns from the slot at once, so whatever a test changes
// outside itself has to be put back before its first check.
class TestFileUtils : public QObject {
    Q_OBJECT

private slots:
    // ---- versions -----------------------------------------------------------------------------

    void versionCompare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The sign of the comparison: -1 when a is older than b, 0 when they are equal, 1 when a
        // is newer.
        QTest::addColumn<int>("expected");
        QTest::newRow("trailing zero part") << "1.2"
                                            << "1.2.0" << 0;
        QTest::newRow("numeric, not text") << "1.10"
                                           << "1.9" << 1;
        // With the letter gone, 1.3 is filled up to 1.3.0, which is below 1.3.1.
        QTest::newRow("prefix letters dropped") << "V1.3"
                                                << "1.3.1" << -1;
        // A text without any number ranks as version 0 instead of being an error.
        QTest::newRow("no version text") << "abc"
                                         << "0" << 0;
        QTest::newRow("equal") << "V2.1.3"
                               << "2.1.3" << 0;
        QTest::newRow("smaller") << "2.0.9"
                                 << "2.1" << -1;
        QTest::newRow("empty part counts 0") << "1..2"
                                             << "1.0.2" << 0;
        // The second part is beyond the 32-bit limit of 2147483647. It must still rank above 2, so
        // it may neither wrap around nor fall back to 0.
        QTest::newRow("huge part") << "1.99999999999"
                                   << "1.2" << 1;
        // Letters after the digits spoil the version: Version_Tail gives an empty text for 2.1.3b,
        // and here 1.5beta ranks below 1.4 although 5 is more than 4.
        QTest::newRow("text after the number") << "1.5beta"
                                               << "1.4" << -1;
        QTest::newRow("installed against a newer offer") << "2.1.0"
                                                         << "V2.1.0.3" << -1;
        QTest::newRow("installed is the offer") << "2.1.0.3"
                                                << "2.1.0.3" << 0;
        QTest::newRow("parts are numbers") << "2.10.0"
                                           << "2.9.9" << 1;
    }
    void versionCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(Version_Compare(a, b), expected);
        // Swapping the sides must flip the sign, so each row also tests its mirror image, and a
        // rule applied to one argument only would show up here.
        QCOMPARE(Version_Compare(b, a), -expected);
    }

    void versionTailAndPrefix()
    {
        QCOMPARE(Version_Tail("V2.1.3"), QString("2.1.3"));
        QCOMPARE(Version_Tail("2.1.3b"), QString());
        // The tail is the number that ends the text, so a product name and a blank in front of it
        // are dropped.
        QCOMPARE(Version_Tail("Quorix 10"), QString("10"));
        // The first argument is the prefix and the second the full version. The order matters: 1.2
        // is a prefix of 1.2.7, but 1.2.7 is not one of 1.2.
        QVERIFY(Version_HasPrefix("1.2", "1.2.7"));
        // Equal versions count as a prefix too, and leading letters are ignored.
        QVERIFY(Version_HasPrefix("V1.2", "1.2"));
        QVERIFY(!Version_HasPrefix("1.2.7", "1.2"));
        QVERIFY(!Version_HasPrefix("1.3", "1.2.7"));
        QCOMPARE(Version_Placeholder(), QString("-.-.-"));
    }

    // ---- path texts ---------------------------------------------------------------------------

    void pathParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("dirPath");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "/a/b/file.orzr"
                               << "orzr"
                               << "file"
                               << "/a/b"
                               << "file.orzr";
        // The backslash separates folders on every platform here, and only the last dot counts, so
        // x.tar.gz splits into x.tar and gz.
        QTest::newRow("backslashes") << "C:\\jobs\\x.tar.gz"
                                     << "gz"
                                     << "x.tar"
                                     << "C:\\jobs"
                                     << "x.tar.gz";
        // The suffix is whatever follows the last dot of the whole path, so the dot in v1.2 yields
        // 2/job. The base name is cut from the file name alone and stays job.
        QTest::newRow("dot only in folder") << "/a/v1.2/job"
                                            << "2/job"
                                            << "job"
                                            << "/a/v1.2"
                                            << "job";
        // A leading dot is treated like any other: nothing stands before it, so the base name is
        // empty and the rest is the suffix.
        QTest::newRow("hidden-style name") << "/home/.hidden"
                                           << "hidden"
                                           << ""
                                           << "/home"
                                           << ".hidden";
        QTest::newRow("bare hidden name") << ".hidden"
                                          << "hidden"
                                          << ""
                                          << ""
                                          << ".hidden";
        QTest::newRow("no separator") << "name.txt"
                                      << "txt"
                                      << "name"
                                      << ""
                                      << "name.txt";
        QTest::newRow("neither") << "README"
                                 << ""
                                 << "README"
                                 << ""
                                 << "README";
        // Whichever separator comes last ends the folder part, and the earlier one is kept as it
        // was written.
        QTest::newRow("mixed separators") << "a/b\\c.d"
                                          << "d"
                                          << "c"
                                          << "a/b"
                                          << "c.d";
    }
    void pathParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        QFETCH(QString, baseName);
        QFETCH(QString, dirPath);
        QFETCH(QString, fileName);
        QCOMPARE(File_Suffix(path), suffix);
        QCOMPARE(File_BaseName(path), baseName);
        QCOMPARE(File_DirPath(path), dirPath);
        QCOMPARE(fileNameOfPath(path), fileName);
    }

    void validNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // An empty name contains no forbidden character and passes, so a caller that needs a name
        // has to test for emptiness itself.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("plain") << "job 1.orzr" << true;
        QTest::newRow("chinese") << QString::fromUtf8("\xe6\x96\x87\xe4\xbb\xb6") << true;
        // These are the characters that Windows refuses in file names, tested on every platform.
        // Each text also serves as the name of its row.
        for (const char* bad : {"a/b", "a\\b", "c:", "x*", "q?", "say\"hi\"", "<a", "b>", "a|b"})
            QTest::newRow(bad) << QString(bad) << false;
        QTest::newRow("control character") << QString("a\tb") << false;
    }
    void validNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(File_IsValidName(name), valid);
    }

    // ---- files --------------------------------------------------------------------------------

    void removeFiles()
    {
        const QString dir = tempFolder("remove");
        // A file that is already gone counts as removed, and the error argument may be left out.
        QVERIFY(File_Remove(dir + "/missing.txt"));
        writeAll(dir + "/a.txt", "a");
        QString error;
        QVERIFY(File_Remove(dir + "/a.txt", &error));
        QVERIFY(!QFile::exists(dir + "/a.txt"));
        QDir().mkpath(dir + "/folder/inner");
        QVERIFY(!File_Remove(dir + "/folder", &error)); // not a file: fails, says why
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(dir + "/folder").isDir());
    }

    void moveReplacesExistingTarget()
    {
        const QString dir = tempFolder("move");
        writeAll(dir + "/from.txt", "new");
        writeAll(dir + "/to.txt", "old");
        QString error;
        // QFile::rename refuses to overwrite an existing file, so a replacing move has to deal
        // with the old target itself.
        QVERIFY(File_MoveReplacing(dir + "/from.txt", dir + "/to.txt", &error));
        QVERIFY(!QFile::exists(dir + "/from.txt"));
        QCOMPARE(readBytes(dir + "/to.txt"), QByteArray("new"));
    }

    void moveOntoUndeletableTargetKeepsBoth()
    {
        const QString dir = tempFolder("move-blocked");
        writeAll(dir + "/from.txt", "new");
        QDir().mkpath(dir + "/to.txt/sub"); // a folder in the way cannot be deleted as a file
        QString error;
        QVERIFY(!File_MoveReplacing(dir + "/from.txt", dir + "/to.txt", &error));
        QVERIFY(!error.isEmpty());
        // A failed move must leave the source complete, since it may be the only copy of the new
        // data.
        QCOMPARE(readBytes(dir + "/from.txt"), QByteArray("new"));
        QVERIFY(QFileInfo(dir + "/to.txt/sub").isDir());
    }

    void moveIntoReadOnlyFolderFails()
    {
        // The superuser could write into the locked folder, so the move would succeed and the
        // checks below would fail for no good reason.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        const QString dir = tempFolder("move-readonly");
        QDir().mkpath(dir + "/locked");
        writeAll(dir + "/from.txt", "new");
        writeAll(dir + "/locked/to.txt", "old");
        // Adding or removing an entry needs write permission on the folder, not on the file. The
        // execute permission stays, so that the path inside can still be reached.
        QFile::setPermissions(dir + "/locked", QFile::ReadOwner | QFile::ExeOwner);
        QString error;
        const bool moved = File_MoveReplacing(dir + "/from.txt", dir + "/locked/to.txt", &error);
        // Unlocked before the first check: a failing check leaves the slot, and a folder left
        // locked could not be cleared by tempFolder in the next run.
        QFile::setPermissions(dir + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!moved);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(dir + "/from.txt"), QByteArray("new"));
        QCOMPARE(readBytes(dir + "/locked/to.txt"), QByteArray("old"));
    }

    void moveOrCopyOntoItselfKeepsTheFile()
    {
        // The same file under another spelling: deleting the "target" first would delete the data.
        const QString dir = tempFolder("same");
        QDir().mkpath(dir + "/real");
        writeAll(dir + "/real/a.txt", "data");
        // The link makes real and alias two names of one folder, so the two paths differ as text
        // but lead to the same file.
        QVERIFY(QFile::link(dir + "/real", dir + "/alias"));
        QVERIFY(File_IsSamePath(dir + "/real/a.txt", dir + "/alias/a.txt"));
        QVERIFY(File_MoveReplacing(dir + "/real/a.txt", dir + "/alias/a.txt"));
        QCOMPARE(readBytes(dir + "/real/a.txt"), QByteArray("data"));
        // The detour through .. gives a third spelling, this time without a link. A copy that
        // emptied its target first would lose the data here.
        QVERIFY(File_CopyReplacing(dir + "/real/../real/a.txt", dir + "/real/a.txt"));
        QCOMPARE(readBytes(dir + "/real/a.txt"), QByteArray("data"));
    }

    void copyReplacesExistingTarget()
    {
        const QString dir = tempFolder("copy");
        writeAll(dir + "/from.txt", "new");
        writeAll(dir + "/to.txt", "old");
        QVERIFY(File_CopyReplacing(dir + "/from.txt", dir + "/to.txt"));
        QCOMPARE(readBytes(dir + "/from.txt"), QByteArray("new"));
        QCOMPARE(readBytes(dir + "/to.txt"), QByteArray("new"));
        QString error;
        QVERIFY(!File_CopyReplacing(dir + "/missing.txt", dir + "/x.txt", &error));
        QVERIFY(!error.isEmpty());
    }

    void samePathAndFolders()
    {
        const QString dir = tempFolder("paths");
        writeAll(dir + "/a.txt", "a");
        writeAll(dir + "/b.txt", "b");
        QVERIFY(File_IsSamePath(dir + "/a.txt", dir + "/./a.txt"));
        QVERIFY(!File_IsSamePath(dir + "/a.txt", dir + "/b.txt"));
        // Two different missing files count as the same path, so a true answer proves something
        // only when the files exist.
        QVERIFY(File_IsSamePath(dir + "/missing1", dir + "/missing2")); // both without canonical path
        QVERIFY(fileExists(dir + "/a.txt"));
        // A folder is not a file to fileExists, even though the path exists.
        QVERIFY(!fileExists(dir));
        QVERIFY(Dir_Ensure(dir + "/x/y/z"));
        QVERIFY(QFileInfo(dir + "/x/y/z").isDir());
        // Asking for a folder that is already there succeeds, so callers need no check beforehand.
        QVERIFY(Dir_Ensure(dir + "/x/y/z"));
        // A regular file stands where a parent folder would be needed, so the folder cannot be
        // made.
        QVERIFY(!Dir_Ensure(dir + "/a.txt/sub"));
    }

    // Both readers must decode by the content of the file and not by the codec of the system. The
    // test swaps in a codec that would garble the text and reads one UTF-8 and one UTF-16 file
    // under it.
    void readTextIsUtf8WhateverTheLocale()
    {
        const QString dir = tempFolder("text");
        const QString chinese = QString::fromUtf8("\xe5\x85\x8d\xe8\xb4\xa3\xe5\xa3\xb0\xe6\x98\x8e\nline 2");
        writeAll(dir + "/utf8.txt", chinese.toUtf8());
        QFile utf16(dir + "/utf16.txt");
        QVERIFY(utf16.open(QIODevice::WriteOnly));
        utf16.write("\xff\xfe", 2); // byte-order mark, little endian
        // A QString holds 16-bit units, so the byte count is twice its size: four Chinese
        // characters, the line break and the six characters of the second line make 11 units, or
        // 22 bytes.
        utf16.write(reinterpret_cast<const char*>(chinese.utf16()), chinese.size() * 2);
        utf16.close();

        QTextCodec* const previous = QTextCodec::codecForLocale();
        // ISO-8859-1 turns each byte into one character, so a reader that followed the locale
        // would give twelve wrong characters for the first four.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        QString text;
        const bool ok8 = File_ReadText(dir + "/utf8.txt", text);
        // Kept aside because the second read puts its result into the same variable.
        const QString text8 = text;
        const bool ok16 = File_ReadAllText(dir + "/utf16.txt", text);
        // The locale codec belongs to the whole process, so it is restored before any check can
        // leave the slot.
        QTextCodec::setCodecForLocale(previous);
        QVERIFY(ok8);
        QCOMPARE(text8, chinese);
        QVERIFY(ok16);
        QCOMPARE(text, chinese);

        QString untouched = "keep";
        // A failed read must not touch the output text, so a caller can preset a fallback.
        QVERIFY(!File_ReadText(dir + "/missing.txt", untouched));
        QCOMPARE(untouched, QString("keep"));
        QCOMPARE(Icon_FileSuffix(), QString("ico"));
    }

    // ---- images -------------------------------------------------------------------------------

    void pencilSketch_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("RGB32") << int(QImage::Format_RGB32);
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
        QTest::newRow("premultiplied") << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("RGB888") << int(QImage::Format_RGB888);
        QTest::newRow("grey (converted)") << int(QImage::Format_Grayscale8);
        QTest::newRow("indexed (converted)") << int(QImage::Format_Indexed8);
    }
    void pencilSketch()
    {
        QFETCH(int, format);
        // The odd size tests the row layout as well: 103 pixels of RGB888 take 309 bytes, which
        // QImage pads to 312, so code that ignored the padding would drift sideways from row to
        // row.
        const QImage source = samplePicture(103, 57, QImage::Format(format));
        const QImage sketch = Image_PencilSketch(source, false);
        // Both sides are rounded down to a multiple of 4: 103 becomes 100 and 57 becomes 56.
        QCOMPARE(sketch.size(), QSize(100, 56));
        int black = 0;
        int white = 0;
        for (int y = 0; y < sketch.height(); ++y) {
            for (int x = 0; x < sketch.width(); ++x) {
                const int grey = qGray(sketch.pixel(x, y));
                // The sketch is thresholded, so no grey in between may remain. The message names
                // the pixel, because a bare failure inside the loops would not tell where it was.
                QVERIFY2(grey == 0 || grey == 255, qPrintable(QString("pixel %1,%2 = %3").arg(x).arg(y).arg(grey)));
                (grey == 0 ? black : white)++;
            }
        }
        // An all-white or all-black result would pass the loop above, so both colours have to
        // occur.
        QVERIFY(black > 0);
        QVERIFY(white > 0);

        // With the flag set the result must be the exact negative, 0 against 255, at every pixel
        // of the same size.
        const QImage inverted = Image_Sketch(source, true);
        QCOMPARE(inverted.size(), sketch.size());
        for (int y = 0; y < sketch.height(); ++y) {
            for (int x = 0; x < sketch.width(); ++x)
                QCOMPARE(qGray(inverted.pixel(x, y)), 255 - qGray(sketch.pixel(x, y)));
        }
    }

    void pencilSketchOfFlatColourIsWhite()
    {
        // Colour dodge of a flat picture: grey / grey = 1, every pixel above the threshold.
        QImage flat(40, 24, QImage::Format_RGB32);
        flat.fill(qRgb(120, 90, 60));
        const QImage sketch = Image_PencilSketch(flat, false);
        // 40 and 24 are already multiples of 4, so nothing is cut off.
        QCOMPARE(sketch.size(), QSize(40, 24));
        for (int y = 0; y < sketch.height(); ++y) {
            for (int x = 0; x < sketch.width(); ++x)
                QCOMPARE(qGray(sketch.pixel(x, y)), 255);
        }
    }

    void pencilSketchOfTinyImageIsEmpty()
    {
        // A width of 3 rounds down to 0, which leaves no pixels however tall the picture is.
        QVERIFY(Image_PencilSketch(samplePicture(3, 40, QImage::Format_RGB32), false).isNull());
        QVERIFY(Image_PencilSketch(QImage(), false).isNull());
    }

    // Covers the conversion between QImage and cv::Mat in both directions. A matrix may point into
    // the image it was made from, so the image has to outlive it and must not be changed or freed
    // meanwhile.
    void imageToMat()
    {
        QImage rgb32 = samplePicture(7, 5, QImage::Format_RGB32);
        const cv::Mat m4 = Image_ToMat(rgb32);
        QCOMPARE(m4.channels(), 4);
        QCOMPARE(m4.cols, 7);
        QCOMPARE(m4.rows, 5);
        QVERIFY(m4.data == rgb32.constBits()); // shares the image's pixels
        // The matrix must take over the row length of the image, padding included, or its rows
        // would start at the wrong bytes.
        QCOMPARE(int(m4.step), rgb32.bytesPerLine());

        QImage rgb888 = samplePicture(7, 5, QImage::Format_RGB888);
        const cv::Mat m3 = Image_ToMat(rgb888);
        QCOMPARE(m3.channels(), 3);
        const QRgb p = rgb888.pixel(0, 0);
        // RGB888 stores red first, whereas the matrix is expected to hold blue first. The top left
        // pixel is the light colour, so element 0 is 200 and element 2 is 230, and a missed swap
        // would be seen.
        QCOMPARE(int(m3.at<cv::Vec3b>(0, 0)[0]), qBlue(p)); // blue, green, red
        QCOMPARE(int(m3.at<cv::Vec3b>(0, 0)[2]), qRed(p));

        QImage indexed = samplePicture(7, 5, QImage::Format_Indexed8);
        QCOMPARE(Image_ToMat(indexed).channels(), 1);
        // A Mono image packs eight pixels into a byte, which a matrix of whole-byte elements
        // cannot describe, so the result is empty.
        QVERIFY(Image_ToMat(samplePicture(7, 5, QImage::Format_Mono)).empty());

        const QImage back = Image_FromMat(m3);
        QCOMPARE(back.size(), QSize(7, 5));
        // The way back has to undo the channel order, otherwise red and blue would come out
        // exchanged.
        QCOMPARE(back.pixel(0, 0), p);
        QVERIFY(Image_FromMat(cv::Mat()).isNull());
    }

    // ---- text tools ---------------------------------------------------------------------------

    void simpleCalculator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("product") << "3*4" << 12.0;
        QTest::newRow("blanks") << "  2.5 + 1" << 3.5;
        QTest::newRow("difference") << "10-4" << 6.0;
        QTest::newRow("quotient") << "7/2" << 3.5;
        // Division by zero gives 0 and not infinity.
        QTest::newRow("by zero") << "7/0" << 0.0;
        // The bit operators cut their operands to integers first: 5.9 becomes 5, and 5 with 2
        // gives 7.
        QTest::newRow("or on integers") << "5.9|2" << 7.0;
        QTest::newRow("and on integers") << "6&3" << 2.0;
        QTest::newRow("first operator in the fixed order") << "2-3*4" << 8.0; // "*" first: "2-3" reads as 2
        // Without an operator the result is 0, not the number itself, so 42 and a true zero look
        // alike to the caller.
        QTest::newRow("none") << "42" << 0.0;
    }
    void simpleCalculator()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // The temporary wide string lives until the end of the full expression, so the pointer is
        // valid for the whole call.
        QCOMPARE(Calc_Simple(text.toStdWString().c_str()), expected);
    }

    // ---- icons read when first used ---------------------------------------------------------------

    // An icon read when first used draws, measures and tests for null exactly as the cached icon of
    // the same file and size, in every mode and state.
    void iconCachedWhenUsed_data()
    {
        QTest::addColumn<QString>("file");
        // A side of 0 asks for the picture in its own size, 40 by 30.
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::newRow("scaled, normal") << "pattern.png" << 16 << int(QIcon::Normal) << int(QIcon::Off);
        QTest::newRow("scaled, disabled") << "pattern.png" << 24 << int(QIcon::Disabled) << int(QIcon::Off);
        QTest::newRow("scaled, selected and on") << "pattern.png" << 20 << int(QIcon::Selected) << int(QIcon::On);
        QTest::newRow("own size, active") << "pattern.png" << 0 << int(QIcon::Active) << int(QIcon::Off);
        QTest::newRow("missing file") << "missing.png" << 16 << int(QIcon::Normal) << int(QIcon::Off);
    }

    void iconCachedWhenUsed()
    {
        QFETCH(QString, file);
        QFETCH(int, side);
        QFETCH(int, mode);
        QFETCH(int, state);
        // The row name is part of the folder, so every row has a path of its own and cannot meet
        // an icon cached for another row.
        const QString folder = tempFolder(QStringLiteral("icons-") + QTest::currentDataTag());
        QVERIFY(samplePicture(40, 30, QImage::Format_ARGB32).save(folder + "/pattern.png"));
        const QString path = folder + "/" + file;
        const auto m = QIcon::Mode(mode);
        const auto st = QIcon::State(state);

        // The icon under test is made first, while nothing has been requested for this path yet.
        const QIcon later = Icon_CachedWhenUsed(path, side, side);
        const QIcon now = Icon_Cached(path, side, side);
        QCOMPARE(later.isNull(), now.isNull());
        // The last size is larger than the 40 by 30 picture in both directions, so the answers are
        // also compared where an icon would have to be enlarged.
        for (const QSize& asked : {QSize(16, 16), QSize(24, 24), QSize(48, 36)}) {
            QCOMPARE(later.actualSize(asked, m, st), now.actualSize(asked, m, st));
            QCOMPARE(later.pixmap(asked, m, st).toImage(), now.pixmap(asked, m, st).toImage());
        }
        QCOMPARE(later.availableSizes(m, st), now.availableSizes(m, st));

        QImage drawnLater(40, 40, QImage::Format_ARGB32_Premultiplied);
        // The copy only takes over size and format. Both images are then filled, because a new
        // QImage starts with undefined pixels that would upset the comparison.
        QImage drawnNow = drawnLater;
        drawnLater.fill(Qt::transparent);
        drawnNow.fill(Qt::transparent);
        {
            // The inner block ends both painters before the images are compared.
            QPainter a(&drawnLater);
            // The rectangle lies off centre and leaves a margin inside the 40 by 40 image, so a
            // shifted or overflowing icon would make the images differ.
            later.paint(&a, QRect(2, 3, 30, 28), Qt::AlignCenter, m, st);
            QPainter b(&drawnNow);
            now.paint(&b, QRect(2, 3, 30, 28), Qt::AlignCenter, m, st);
        }
        QCOMPARE(drawnLater, drawnNow);
    }

    // The file is read at the first use, not when the icon is made; from then on the icon is the
    // shared cached one, and a later request hands out that same entry.
    void iconCachedWhenUsedReadsAtFirstUse()
    {
        const QString folder = tempFolder(QStringLiteral("icons-first-use"));
        const QString path = folder + "/late.png";
        QImage red(8, 8, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(path));

        const QIcon icon = Icon_CachedWhenUsed(path, 8, 8);
        QImage blue = red;
        blue.fill(Qt::blue);
        QVERIFY(blue.save(path)); // changed before the icon is first used
        // Blue proves that making the icon did not read the file, which was red at that moment.
        QCOMPARE(icon.pixmap(8, 8).toImage().pixel(4, 4), qRgb(0, 0, 255));

        QVERIFY(red.save(path)); // the cache holds what was read
        QCOMPARE(icon.pixmap(8, 8).toImage().pixel(4, 4), qRgb(0, 0, 255));
        QCOMPARE(Icon_Cached(path, 8, 8).pixmap(8, 8).toImage().pixel(4, 4), qRgb(0, 0, 255));
        // Equal cache keys mean that both icons share one set of data, which is stricter than
        // looking alike.
        QCOMPARE(Icon_CachedWhenUsed(path, 8, 8).cacheKey(), Icon_Cached(path, 8, 8).cacheKey());
    }

    void scrambler()
    {
        const QString text = QString::fromUtf8("Quorix \xe6\xbf\x80\xe5\x85\x89");
        const QString hex = Text_Scramble(text, 0x11223344u);
        QVERIFY(QRegularExpression("^[0-9A-F]+$").match(hex).hasMatch());
        // Two hex digits stand for each UTF-8 byte, not for each character: seven ASCII bytes and
        // two characters of three bytes make 13 bytes, or 26 digits.
        QCOMPARE(hex.size(), text.toUtf8().size() * 2);
        // The first byte is combined with the highest byte of the key: 0x51 with 0x11 gives 0x40,
        // so the text starts with 40.
        QCOMPARE(hex.left(2), QString::asprintf("%02X", 'Q' ^ 0x11));
        QCOMPARE(Text_Unscramble(hex, 0x11223344u), text);
        QVERIFY(Text_Scramble(text, 0x55667788u) != hex);
        // Without a key both functions fall back to a default, and the two defaults have to agree.
        QCOMPARE(Text_Unscramble(Text_Scramble(text)), text);
        // An odd number of digits cannot form whole bytes, and the next line has characters that
        // are not hex digits. Both give an empty text instead of a partial one.
        QCOMPARE(Text_Unscramble("ABC", 1), QString());
        QCOMPARE(Text_Unscramble("ZZ", 1), QString());
    }
};

QUORIX_TEST_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
