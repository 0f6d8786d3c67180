#pragma once

// Declaring the warnings a test provokes, also those of the sdk's log.

#include <QRegularExpression>
#include <QString>

namespace quorix::test {

// Declare a warning (qWarning, or the log's W) or critical message (qCritical, or the log's E) that
// the test provokes, as QTest::ignoreMessage does. The sdk's log prints its records through Qt with
// their time, level and "[category] " in front, so the text is matched with or without that head:
// `text` is the whole message after it; a regular expression must match all of it (no anchors).
void expectWarning(const QString& text);
void expectWarning(const QRegularExpression& text);
void expectCritical(const QString& text);
void expectCritical(const QRegularExpression& text);

} // namespace quorix::test
