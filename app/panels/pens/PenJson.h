#pragma once

#include "param/DeviceRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

// The pen list exchange file: UTF-8 JSON, an array with one object per pen, in list order, each
// with the 24 pen keys (the dot and jitter values of a pen stay out of the file).
//
// Reading is strict because the values go straight into laser parameters: a file is taken whole
// or not at all. It is refused when it is no JSON array, holds no pens, has an element that is no
// object, a value of the wrong JSON type, or a value outside the accepted range of its key; the
// problem text names the pen and the key. A key the file leaves out gives the pen default.
namespace PenJson {

// The accepted values of one key, inclusive.
struct Range {
    double min = 0.0;
    double max = 0.0;
};
// Accepted ranges by key, narrower than the pen ranges the documents share (PenRanges, which
// every key of a number without an entry here accepts), such as the speed limits of the source.
using Limits = QMap<QString, Range>;

QJsonObject penObject(const ZurPenParam& pen);
// Indented JSON text of the whole list.
QByteArray write(const ZurPenArray& pens);

// Overwrites the first pens of `pens` from the file text; pens beyond the file keep their values
// and elements beyond the list are ignored. Returns the number of pens overwritten, or 0 with
// `problem` set (and `pens` unchanged) when the text is refused.
int read(const QByteArray& text, const Limits& limits, ZurPenArray& pens, QString* problem = nullptr);

// The same on files. writeFile replaces the file atomically and returns the bytes written, 0 on
// failure; readFile returns 0 also when the file cannot be read.
qint64 writeFile(const QString& path, const ZurPenArray& pens, QString* problem = nullptr);
int readFile(const QString& path, const Limits& limits, ZurPenArray& pens, QString* problem = nullptr);

} // namespace PenJson
