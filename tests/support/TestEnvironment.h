#pragma once

#include <QString>

// Folders every test program gets: one temporary root, removed when the program ends.
namespace quorix::test {

QString tempRoot();
QString dataDir();      // $QUORIX_DATA_DIR inside tempRoot()
QString configDir();    // $QUORIX_CONFIG_DIR inside tempRoot()
QString sourceFixture(const QString& relative); // tests/fixtures/<relative> in the source tree
// The build's installed data folder (bin/data), as the program ships it.
QString shippedDataDir();
// Makes the shipped data folder the installed defaults the program reads (settings, theme pictures,
// style sheets), for test programs that must look as the program does. Call first in main(),
// before the application object reads the folders.
void useShippedData();

} // namespace quorix::test
