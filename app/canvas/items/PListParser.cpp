/*
 * Converts between XML property lists and QVariant trees. Reading loads a DOM document and
 * descends from the first element under the root, with parseElement choosing by tag and calling
 * itself through parseDict and parseArray for containers. Writing mirrors this: appendValue
 * chooses by the variant's type and recurses into maps and lists. The two directions are not exact
 * inverses, since dates are read as date-times and reals as floats.
 */
#include "PListParser.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QDomImplementation>
#include <QIODevice>

namespace {

// Both identifiers go only into the document type that write() emits; parse() does not compare
// them with its input.
const char* const kPublicId = "-//Apple//DTD PLIST 1.0//EN";
const char* const kSystemId = "http://www.apple.com/DTDs/PropertyList-1.0.dtd";

} // namespace

QVariant PListParser::parse(QIODevice* device)
{
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    // A null device skips the parsing, so the log then shows an empty message and position 0.
    // Either failure returns an empty map, which a caller cannot tell from an empty dict.
    if (!device || !doc.setContent(device, false, &message, &line, &column)) {
        qDebug().noquote() << QStringLiteral("PListParser Warning: Could not parse PList file!");
        qDebug().noquote() << QStringLiteral("Error message: ") + message;
        qDebug().noquote() << QStringLiteral("Error line: ") + QString::number(line);
        qDebug().noquote() << QStringLiteral("Error column: ") + QString::number(column);
        return QVariantMap();
    }
    const QDomElement root = doc.documentElement();
    // A missing version counts as 1.0, and another one is only logged before parsing goes on.
    if (root.attribute(QStringLiteral("version"), QStringLiteral("1.0")) != QLatin1String("1.0"))
        qDebug().noquote() << QStringLiteral(
            "PListParser Warning: plist is using an unknown format version, parsing might fail unexpectedly");
    // Only the first child element is read. A root without one passes a null element, whose empty
    // tag ends in the invalid-tag warning and an invalid QVariant.
    return parseElement(root.firstChildElement());
}

QVariant PListParser::parseElement(const QDomElement& element)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("dict"))
        return parseDict(element);
    if (tag == QLatin1String("array"))
        return parseArray(element);
    if (tag == QLatin1String("string"))
        return element.text();
    if (tag == QLatin1String("data"))
        return QByteArray::fromBase64(element.text().toUtf8());
    // Text that is no number, or lies outside the range of int, gives 0.
    if (tag == QLatin1String("integer"))
        return element.text().toInt();
    if (tag == QLatin1String("real"))
        return element.text().toFloat();
    if (tag == QLatin1String("true"))
        return true;
    if (tag == QLatin1String("false"))
        return false;
    // Gives an invalid QDateTime when the text is not in ISO format.
    if (tag == QLatin1String("date"))
        return QDateTime::fromString(element.text(), Qt::ISODate);
    qDebug().noquote() << QStringLiteral("PListParser Warning: Invalid tag found: ") + tag << element.text();
    return QVariant();
}

QVariantMap PListParser::parseDict(const QDomElement& element)
{
    QVariantMap map;
    QString key;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("key")) {
            // The key stays in force until the next key element. Values before any key, or after
            // an empty one, are skipped; a second value under the same key replaces the first, as
            // does a repeated key.
            key = child.text();
        } else if (!key.isEmpty()) {
            map[key] = parseElement(child);
        }
    }
    return map;
}

QVariantList PListParser::parseArray(const QDomElement& element)
{
    QVariantList list;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        list.append(parseElement(child));
    return list;
}

namespace {

void appendValue(QDomDocument& doc, QDomElement& parent, const QVariant& value);

QDomElement textElement(QDomDocument& doc, const QString& tag, const QString& text)
{
    QDomElement e = doc.createElement(tag);
    // As a text node, characters such as < and & are escaped when the document is written out.
    e.appendChild(doc.createTextNode(text));
    return e;
}

void appendValue(QDomDocument& doc, QDomElement& parent, const QVariant& value)
{
    // The exact types are tested before the conversion to double at the end, because a bool, an
    // int or a string can convert to double as well and would otherwise be written as real.
    const int type = value.userType();
    if (type == QMetaType::QVariantMap) {
        QDomElement dict = doc.createElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so the dict comes out sorted whatever the order of
        // insertion.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            dict.appendChild(textElement(doc, QStringLiteral("key"), it.key()));
            appendValue(doc, dict, it.value());
        }
        parent.appendChild(dict);
    } else if (type == QMetaType::QVariantList) {
        QDomElement array = doc.createElement(QStringLiteral("array"));
        for (const QVariant& item : value.toList())
            appendValue(doc, array, item);
        parent.appendChild(array);
    } else if (type == QMetaType::Bool) {
        parent.appendChild(doc.createElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false")));
    } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QString text = type == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                      : value.toDateTime().toString(Qt::ISODate);
        parent.appendChild(textElement(doc, QStringLiteral("date"), text));
    } else if (type == QMetaType::QByteArray) {
        parent.appendChild(
            textElement(doc, QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64())));
    } else if (type == QMetaType::QString) {
        parent.appendChild(textElement(doc, QStringLiteral("string"), value.toString()));
    } else if (type == QMetaType::Int) {
        // Only a plain int is written as integer. Wider or unsigned integers fall through to the
        // real branch.
        parent.appendChild(textElement(doc, QStringLiteral("integer"), QString::number(value.toInt())));
    } else if (value.canConvert<double>()) {
        // Six significant digits are kept, so 1234567.0 becomes 1.23457e+06. A value that cannot
        // convert to double adds no element; inside a dict its key then stands alone, and
        // parseDict makes no entry for it when another key follows.
        parent.appendChild(textElement(doc, QStringLiteral("real"), QString::number(value.toDouble(), 'g', 6)));
    }
}

} // namespace

QString PListWriter::write(const QVariant& value)
{
    QDomImplementation dom;
    // The document type is handed over at construction, ahead of the nodes appended below.
    QDomDocument doc(dom.createDocumentType(QStringLiteral("plist"), QString::fromLatin1(kPublicId),
                                            QString::fromLatin1(kSystemId)));
    // Appended before the root element, since an XML declaration has to precede the content.
    doc.appendChild(
        doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("plist"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    doc.appendChild(root);
    appendValue(doc, root, value);
    // Indents by one space per nesting level.
    return doc.toString(1);
}
