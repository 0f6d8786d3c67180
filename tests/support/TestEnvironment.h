#pragma once

#include <QString>

// Folders every test program gets: one temporary root, removed when the program ends.
namespace quorix::test {

QString tempRoot();
QString dataDir();      // $QUORIX_DATA_DIR inside tempRoot()
QString configDir();    // $QUORIX_CONFIG_DIR inside tempRoot()
QString sourceFixture(const QString& relative); // tests/fixtures/<relative> in the source tree

} // namespace quorix::test
