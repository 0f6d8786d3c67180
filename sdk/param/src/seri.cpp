/*
 * Puts a typed layer over the JSON classes in utils: objects and arrays nest by casting to the
 * underlying JsonObject or handing over m_array, and a document adds reading from and writing to
 * disk. Setters and adders wrap a value in a JsonValue, while array getters go through one bounds
 * and type check before they touch the output. Failures come back as SdkError codes, and the `if
 * (SdkError err = ...)` tests rely on kErrSuccess being zero. File reads parse into a temporary
 * first, and writes go through QSaveFile, so a failed load or save leaves the previous content in
 * place.
 */
#include "param/Seri.h"

#include "utils/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------------
// SeriObject

SdkError SeriObject::getSeriObject(const char* key, SeriObject& out) const
{
    return get(key, static_cast<utils::JsonObject&>(out));
}

SdkError SeriObject::setSeriObject(const char* key, SeriObject&& value)
{
    if (!key)
        return kErrIllegalParam; // before anything is moved out of `value`
    // The cast selects the JsonObject base, so only that part of `value` goes into the tree.
    return setValue(key, utils::JsonValue(static_cast<utils::JsonObject&&>(value)));
}

SdkError SeriObject::getSeriArray(const char* key, SeriArray& out) const
{
    return get(key, out.m_array);
}

SdkError SeriObject::setSeriArray(const char* key, SeriArray&& value)
{
    // Checked first so that a null key leaves the caller's array intact; after this point `value`
    // ends up empty even if setValue fails.
    if (!key)
        return kErrIllegalParam;
    const SdkError err = setValue(key, utils::JsonValue(std::move(value.m_array)));
    // A moved-from container has no guaranteed content, so clearing gives the caller a known empty
    // array.
    value.m_array.clear();
    return err;
}

// ---------------------------------------------------------------------------------------------
// SeriArray

void SeriArray::add(int value)
{
    m_array.append(utils::JsonValue(value));
}

void SeriArray::add(int64_t value)
{
    m_array.append(utils::JsonValue(value));
}

SdkError SeriArray::add(double value)
{
    // JSON has no notation for NaN or infinity, so these are refused and the array keeps its
    // length.
    if (!std::isfinite(value))
        return kErrIllegalParam;
    m_array.append(utils::JsonValue(value));
    return kErrSuccess;
}

void SeriArray::add(bool value)
{
    m_array.append(utils::JsonValue(value));
}

void SeriArray::add(const char* value)
{
    // A null pointer is stored as an empty string, since building a std::string from null is
    // undefined.
    m_array.append(utils::JsonValue(std::string(value ? value : "")));
}

void SeriArray::add(std::string value)
{
    m_array.append(utils::JsonValue(std::move(value)));
}

void SeriArray::addSeriObject(SeriObject&& value)
{
    m_array.append(utils::JsonValue(static_cast<utils::JsonObject&&>(value)));
}

void SeriArray::addSeriArray(SeriArray&& value)
{
    m_array.append(utils::JsonValue(std::move(value.m_array)));
    value.m_array.clear();
}

// Shared gate for the typed getters. `found` is set only on success and points into m_array, so it
// must be used before the array changes.
SdkError SeriArray::element(size_t index, utils::JsonValue::Type type, const utils::JsonValue*& found) const
{
    if (index >= m_array.size())
        return kErrOutOfRange;
    const utils::JsonValue& v = m_array.at(index);
    // Types must match exactly, with no conversion between them.
    if (v.type() != type)
        return kErrTypeMismatch;
    found = &v;
    return kErrSuccess;
}

SdkError SeriArray::get(size_t index, int& out) const
{
    const utils::JsonValue* v = nullptr;
    if (SdkError err = element(index, utils::JsonValue::Int, v))
        return err;
    const int64_t i = v->toInt();
    // Elements are held as 64-bit: with a 32-bit int, 3000000000 exceeds 2147483647 and yields
    // kErrOutOfRange, the same code as a bad index. `out` keeps its old value.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return kErrOutOfRange;
    out = static_cast<int>(i);
    return kErrSuccess;
}

SdkError SeriArray::get(size_t index, int64_t& out) const
{
    const utils::JsonValue* v = nullptr;
    if (SdkError err = element(index, utils::JsonValue::Int, v))
        return err;
    out = v->toInt();
    return kErrSuccess;
}

SdkError SeriArray::get(size_t index, double& out) const
{
    const utils::JsonValue* v = nullptr;
    // An Int element gives kErrTypeMismatch here, even if its number would fit a double.
    if (SdkError err = element(index, utils::JsonValue::Double, v))
        return err;
    out = v->toDouble();
    return kErrSuccess;
}

SdkError SeriArray::get(size_t index, bool& out) const
{
    const utils::JsonValue* v = nullptr;
    if (SdkError err = element(index, utils::JsonValue::Bool, v))
        return err;
    out = v->toBool();
    return kErrSuccess;
}

SdkError SeriArray::get(size_t index, std::string& out) const
{
    const utils::JsonValue* v = nullptr;
    if (SdkError err = element(index, utils::JsonValue::String, v))
        return err;
    out = v->toString();
    return kErrSuccess;
}

SdkError SeriArray::getSeriObject(size_t index, SeriObject& out) const
{
    const utils::JsonValue* v = nullptr;
    if (SdkError err = element(index, utils::JsonValue::Object, v))
        return err;
    utils::JsonObject copy(v->toObject());
    static_cast<utils::JsonObject&>(out) = std::move(copy);
    return kErrSuccess;
}

SdkError SeriArray::getSeriArray(size_t index, SeriArray& out) const
{
    const utils::JsonValue* v = nullptr;
    if (SdkError err = element(index, utils::JsonValue::Array, v))
        return err;
    // `out` may be this very array, and assigning straight from `v` could destroy the source
    // midway; the full copy avoids that.
    utils::JsonArray copy(v->toArray());
    out.m_array = std::move(copy);
    return kErrSuccess;
}

// ---------------------------------------------------------------------------------------------
// SeriDocument

SeriDocument::SeriDocument(utils::JsonMode mode, const char* ext)
    : SeriObject(mode)
    , m_ext(ext ? ext : "")
{
}

SdkError SeriDocument::readFromFile(const utils::path& path, void* /*reserved*/)
{
    if (path.empty())
        return kErrIllegalPath;
    const QString name = path.toQString();
    const QFileInfo info(name);
    if (!info.exists())
        return kErrFileNotExist;
    if (info.isDir())
        return kErrRead;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return kErrRead;
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got and has no error result of its own, so a partial read shows
    // up only here.
    if (file.error() != QFileDevice::NoError)
        return kErrRead;

    utils::JsonObject parsed;
    if (SdkError err = utils::JsonObject::fromJson(bytes.toStdString(), parsed))
        return err;
    // Replaces just the JsonObject part; m_ext stays as constructed.
    static_cast<utils::JsonObject&>(*this) = std::move(parsed);
    return kErrSuccess;
}

SdkError SeriDocument::writeToFile(const utils::path& path, SeriOption option) const
{
    if (path.empty())
        return kErrIllegalPath;
    const QString name = path.toQString();
    // A missing folder is made; one that cannot be (a file in the way, no rights) fails below.
    QDir().mkpath(QFileInfo(name).absolutePath());

    std::string text = toJson(option.compact, option.indent);
    text += '\n';
    // QSaveFile collects the data in a temporary file and replaces the target only on commit, so
    // an earlier return keeps the old file.
    QSaveFile file(name);
    if (!utils::openPrivateSave(file))
        return kErrWrite;
    const qint64 size = static_cast<qint64>(text.size());
    // A short write counts as failure too, otherwise truncated JSON could be committed.
    if (file.write(text.data(), size) != size) {
        file.cancelWriting();
        return kErrWrite;
    }
    return file.commit() ? kErrSuccess : kErrWrite;
}
