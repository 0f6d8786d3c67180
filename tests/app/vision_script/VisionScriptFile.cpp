#include "VisionScript.h"

// The tests' module reads its script from $QUORIX_VISION_SCRIPT at every call, so that a test may
// change it:
//   {"format": "quorix-vision-script", "version": 1,
//    "lastErrorCode": <code>,                       the code lastErrorCode answers, whatever happened
//    "<entry>": {"result": <bool or int>,           what the entry returns
//                "error": <code>,                   the last error it leaves
//                "throw": true,                     it throws instead
//                "matches": [[x, y, angle], ...],   locate: the workpieces found (mm, degrees)
//                "values": [a, b, c, d],            getMatchOffset
//                "points": [[xT, yT, xA, yA], ...]} MarkCorrection3X3/9X9: handed to the program;
//                                                   the result is then the program's answer
// Entries the script does not name work on the pictures.

#include <QFile>
#include <QJsonDocument>

#include <cstdio>

QJsonObject vision::script()
{
    const QByteArray path = qgetenv("QUORIX_VISION_SCRIPT");
    if (path.isEmpty())
        return {};
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject script = QJsonDocument::fromJson(file.readAll()).object();
    if (script.value(QStringLiteral("format")).toString() != QLatin1String("quorix-vision-script")
        || script.value(QStringLiteral("version")).toInt() != 1) {
        std::fprintf(stderr, "VisionModule: %s is no vision script of version 1, ignored\n", path.constData());
        return {};
    }
    return script;
}
