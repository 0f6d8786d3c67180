#pragma once

// File, path and version helpers and the JSON path reader.

#include <QString>

class QJsonObject;

namespace ostrivane {

// ---- Files, paths and versions ---------------------------------------------------------------
// A separator is "/" or "\".

bool fileExists(const QString& path);
QString fileNameOfPath(const QString& path);
bool File_IsSamePath(const QString& a, const QString& b);
bool File_Remove(const QString& path, QString* errorText = nullptr);
bool File_MoveReplacing(const QString& from, const QString& to, QString* errorText = nullptr);
bool File_CopyReplacing(const QString& from, const QString& to, QString* errorText = nullptr);
bool Dir_Ensure(const QString& path);
bool File_IsValidName(const QString& name);
QString File_Suffix(const QString& path);
QString File_BaseName(const QString& path);
QString File_DirPath(const QString& path);
// Reads a whole text file as UTF-8 (a byte-order mark selects another Unicode encoding).
bool File_ReadText(const QString& path, QString& text);
bool File_ReadAllText(const QString& path, QString& text); // same as File_ReadText
QString Icon_FileSuffix();

QString Version_Tail(const QString& text);
int Version_Compare(const QString& a, const QString& b);
bool Version_HasPrefix(const QString& a, const QString& b);
QString Version_Placeholder();

// JSON file reader and path lookup ("a/b", "list[2]", "list[0]name").
bool Json_ReadFile(const QString& path, QJsonObject* root);
QJsonObject Json_ObjectAtPath(const QJsonObject& start, const QString& path);
QString Json_StringAtPath(const QJsonObject& start, const QString& path);

} // namespace ostrivane
