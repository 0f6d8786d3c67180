#include "param/DefaultParamMgr.h"

#include "utils/Logger.h"

#include <QFileInfo>

namespace {

constexpr const char* kFormat = "quorix-defaults";
constexpr int64_t kVersion = 1;
constexpr const char* kValues = "values";

} // namespace

DefaultParamMgr* DefaultParamMgr::instance()
{
    static DefaultParamMgr mgr;
    return &mgr;
}

void DefaultParamMgr::setStoreFolder(const utils::path& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folder = folder;
}

utils::path DefaultParamMgr::storePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folder.empty() ? utils::path() : m_folder.join(std::string(kFileName));
}

SdkError DefaultParamMgr::readStore(utils::JsonObject& top) const
{
    if (m_folder.empty())
        return kErrNotInitialized;
    const utils::path file = m_folder.join(std::string(kFileName));
    if (!QFileInfo::exists(file.toQString())) {
        top.clear();
        return kErrSuccess;
    }
    SeriDocument doc(utils::JsonLoad);
    if (const SdkError err = doc.readFromFile(file))
        return err;
    std::string format;
    if (doc.get("format", format) != kErrSuccess || format != kFormat)
        return kErrTypeMismatch;
    int64_t version = 0;
    if (doc.get("version", version) != kErrSuccess || version < 1 || version > kVersion)
        return kErrIllegalVersion;
    if (!doc.isNull(kValues)) {
        const utils::JsonValue* values = doc.value(kValues);
        if (!values || values->type() != utils::JsonValue::Object)
            return kErrTypeMismatch;
    }
    top = std::move(static_cast<utils::JsonObject&>(doc));
    return kErrSuccess;
}

SdkError DefaultParamMgr::getDefaultValue(const std::string& key, SeriObject& out) const
{
    if (key.empty())
        return kErrIllegalParam;
    std::lock_guard<std::mutex> lock(m_mutex);
    utils::JsonObject top;
    if (const SdkError err = readStore(top)) {
        Logger::write(Logger::Warning, "param", "defaults: cannot read %s (0x%x)",
                      m_folder.join(std::string(kFileName)).getPathA().c_str(), err);
        return err;
    }
    utils::JsonObject values;
    if (top.get(kValues, values) != kErrSuccess)
        return kErrNotFound;
    const utils::JsonValue* value = values.value(key.c_str());
    if (!value)
        return kErrNotFound;
    if (value->type() != utils::JsonValue::Object)
        return kErrTypeMismatch;
    static_cast<utils::JsonObject&>(out) = value->toObject();
    return kErrSuccess;
}

SdkError DefaultParamMgr::setDefaultValue(const std::string& key, SeriObject& value)
{
    if (key.empty())
        return kErrIllegalParam;
    std::lock_guard<std::mutex> lock(m_mutex);
    utils::JsonObject top;
    if (const SdkError err = readStore(top)) {
        // Someone else's file, or one we cannot read: leave it for the user to look at.
        Logger::write(Logger::Warning, "param", "defaults: %s is not replaced (0x%x)",
                      m_folder.join(std::string(kFileName)).getPathA().c_str(), err);
        return err;
    }
    utils::JsonObject values;
    top.get(kValues, values); // none yet: an empty object
    values.set(key.c_str(), static_cast<const utils::JsonObject&>(value));

    SeriDocument doc(utils::JsonSave);
    doc.set("format", kFormat);
    doc.set("version", kVersion);
    doc.set(kValues, values);
    // Top-level keys this version does not write itself go back as they were read.
    for (const auto& item : top.items())
        if (!doc.contains(item.first.c_str()))
            doc.setValue(item.first.c_str(), item.second);
    return doc.writeToFile(m_folder.join(std::string(kFileName)));
}
