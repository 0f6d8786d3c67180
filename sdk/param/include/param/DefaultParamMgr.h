#pragma once

// Stored default records: the values a command starts from when the user has not chosen any yet
// (the fill dialog's last accepted fill, ...). Each record is kept under a fixed key as a JSON object
// in one file of the configuration folder, <folder>/defaults.json:
//
//   { "format": "quorix-defaults", "version": 1, "values": { "struct FillParam": { ... }, ... } }
//
// The file is read at every call and written whole and atomically at every change, so a value set
// is at once what the next get (also of another process) returns. A file that cannot be read as
// ours (broken text, another format, a newer version) is reported and never overwritten; keys and
// values this version does not know are written back as they were read.

#include "param/Seri.h"
#include "param/ShapeRecords.h"
#include "utils/Path.h"
#include "utils/SdkError.h"

#include <mutex>
#include <string>

// The key of the stored default fill; the canvas, the top edit toolbar and the command dispatch
// share it.
constexpr const char* kFillParamDefaultKey = "struct FillParam";

// The key under which records of type T are stored; specialised once per storable record.
template <typename T> struct SeriTypeKey;

template <> struct SeriTypeKey<FillParam> {
    static constexpr const char* value = kFillParamDefaultKey;
};

class DefaultParamMgr {
public:
    static constexpr const char* kFileName = "defaults.json";

    static DefaultParamMgr* instance();

    // The folder of the file; the directory manager sets the configuration folder. Until a folder
    // is set every call answers kErrNotInitialized.
    void setStoreFolder(const utils::path& folder);
    utils::path storePath() const;

    // The value stored under the key, copied into `out` (whose mode stays). kErrIllegalParam for an
    // empty key, kErrNotFound when nothing is stored under it (also without a file), the reading
    // error of a file that is not ours (kErrRead, kErrParser, kErrTypeMismatch, kErrIllegalVersion);
    // `out` is untouched on failure.
    SdkError getDefaultValue(const std::string& key, SeriObject& out) const;
    // Stores the value under the key, replacing what was there: kErrIllegalParam for an empty key,
    // the reading error of a file that is not ours, kErrWrite when the file cannot be written; on
    // failure the stored values stay as they were.
    SdkError setDefaultValue(const std::string& key, SeriObject& value);

    // The stored record of type T, read over `out` (the record's own reader: keys missing from the
    // stored value keep out's values, a malformed value leaves out unchanged with the reader's code).
    template <typename T> static SdkError getDefault(T& out)
    {
        SeriObject object(utils::JsonLoad);
        if (const SdkError err = instance()->getDefaultValue(SeriTypeKey<T>::value, object))
            return err;
        return out.load(object);
    }

    // Stores the record as the default of type T.
    template <typename T> static SdkError setDefault(const T& value)
    {
        SeriObject object(utils::JsonSave);
        if (const SdkError err = value.save(object))
            return err;
        return instance()->setDefaultValue(SeriTypeKey<T>::value, object);
    }

private:
    DefaultParamMgr() = default;

    // The file's top-level object: empty without a file; kErrNotInitialized without a folder.
    SdkError readStore(utils::JsonObject& top) const;

    mutable std::mutex m_mutex; // one read-modify-write at a time
    utils::path m_folder;
};
