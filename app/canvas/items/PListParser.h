#pragma once

// Converters between QVariant trees and XML property lists (the Apple property-list 1.0 format):
// dict <-> QVariantMap, array <-> QVariantList, string, data (Base64), integer, real, true/false
// and date.

#include <QString>
#include <QVariant>

class QDomElement;
class QIODevice;

class PListParser {
public:
    // The value of the document's top element; an empty QVariantMap when the XML cannot be read.
    static QVariant parse(QIODevice* device);

private:
    static QVariant parseElement(const QDomElement& element);
    static QVariantMap parseDict(const QDomElement& element);
    static QVariantList parseArray(const QDomElement& element);
};

class PListWriter {
public:
    // The property-list document of the value, indented by one space per level.
    static QString write(const QVariant& value);
};
