#pragma once

// The twelve device configuration files kept in the controller's flash store, so that the
// configuration travels with the controller. Both calls run on the caller's (GUI) thread and block
// it while the controller is read or written.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The twelve full paths in their fixed order: the position is the flash entry index.
QStringList deviceConfigFiles();
// The name a file is stored under: its bare name, with "calib1_" or "calib2_" in front of camera
// files (names holding "calib" or "ccd") of those folders.
QByteArray flashFileName(const QString& path);
// qCompress at level 5; qUncompress reverses it.
QByteArray compressParamData(const QByteArray& data);

// Empties the flash store, then stores every local file that is there and not empty under its
// index. True when at least one file was stored and no store failed; a failure stops at once.
bool SaveParamToFlash();
// Writes every stored file back over its local file and then reloads both device parameter sets.
// An entry is checked and uncompressed before its local file is replaced (atomically), so a bad
// entry fails the load and leaves that file as it was. True when at least one file was written
// and nothing failed.
bool LoadParamFromFlash();
