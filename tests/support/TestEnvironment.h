#pragma once

#include <QByteArray>
#include <QString>

// Folders every test program gets: one temporary root, removed when the program ends.
namespace quorix::test {

QString tempRoot();
QString tempFile(const QString& name); // `name` inside tempRoot()
QString dataDir(); // $QUORIX_DATA_DIR inside tempRoot()
QString configDir(); // $QUORIX_CONFIG_DIR inside tempRoot()
QString sourceFixture(const QString& relative); // tests/fixtures/<relative> in the source tree
// The build's installed data folder (bin/data), as the program ships it. Read it, never write it:
// other test programs run at the same time.
QString shippedDataDir();
// This program's own copy of the shipped data folder, made before main() and pointed at by
// $QUORIX_DEFAULT_DATA_DIR: what the program reads as its installed defaults, and what a test may
// change (oem.ini, app.ini, theme files) without touching the build or another test program.
QString installedDataDir();
// Copies the tree below `from` into `to` (created as needed); false on the first file it cannot copy.
bool copyTree(const QString& from, const QString& to);
// Where a test saves a picture it grabs for people to look at: $QUORIX_TEST_PICTURES_DIR (the
// build's tests/pictures under CTest), created on first use.
QString picturePath(const QString& fileName);

// The file's bytes, or "<unreadable>" (which no fixture holds) when it cannot be read.
QByteArray readAll(const QString& path);
// The file's bytes; empty when it cannot be read, as for a file that is not there.
QByteArray readBytes(const QString& path);
// Writes `bytes` over the file, in a folder made as needed. A failure fails the running test
// function; the result says whether it wrote them.
bool writeAll(const QString& path, const QByteArray& bytes);
// The same in a folder made as needed, and the file gets a modification time of its own, later than
// the last one given: QSettings notices a changed file by its size and time.
void writeStamped(const QString& path, const QByteArray& bytes);
// The file as UTF-8 text; empty when it cannot be read.
QString readText(const QString& path);

} // namespace quorix::test
