#pragma once

// The base of the variable-data sources: objects that produce the text of a readable shape while
// a job is marked (a serial number, the date, a line of a file, a value read from a peer ...).

#include "utils/Json.h"
#include "utils/SdkError.h"
#include "utils/Uuid.h"

#include <QDateTime>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The kind of a source, stored in documents. 9 and 10 are reserved; files may still carry them
// (or kinds of later versions), which the document keeps as it read them.
enum DataSourceType : uint8_t {
    kDataSourceFixed = 1,
    kDataSourceSequence = 2,
    kDataSourceDate = 3,
    kDataSourceTime = 4,
    kDataSourceShift = 5,
    kDataSourceSocket = 6,
    kDataSourceSerial = 7,
    kDataSourceFile = 8,
    kDataSourceKeyboard = 11,
};

// The base of every parameter record. Records are values: callers copy them, change the copy
// and hand it back with DataSourceEntity::changeParam.
struct DataSourceParam {
    virtual ~DataSourceParam() = default;
    virtual DataSourceType type() const = 0;

    // The record in the document file. load() refuses a value of the wrong JSON type or range
    // (kErrTypeMismatch, kErrOutOfRange) and then leaves the record as it was; a missing key
    // keeps the current value; keys this build does not know go to `extra` and are written back.
    virtual void save(utils::JsonObject& obj) const = 0;
    virtual SdkError load(const utils::JsonObject& obj) = 0;

    utils::JsonObject extra;

protected:
    DataSourceParam() = default;
    DataSourceParam(const DataSourceParam&) = default;
    DataSourceParam& operator=(const DataSourceParam&) = default;
};

// One source. The uuid (first base) is the key under which texts and documents refer to it.
//
// Marking cycle, driven by the controller's run: markStart once per run, markLoopBegin per
// repeat, then for every part markOnceBegin (the value is fixed for this part; an error stops the
// run) and markOnceEnd (the source advances), then markLoopEnd and markFinished; emergencyStop
// when the run is stopped. Between markOnceBegin and markOnceEnd getData returns the fixed value;
// otherwise it previews the value the next part would get.
//
// Threads: each call is atomic (the controller's thread steps sources while the program reads
// them). getParam returns a reference to a copy taken under the lock; it stays valid until the
// next getParam of the same entity, so callers copy it at once. Socket and serial sources use
// Qt's blocking calls on the thread that marks; emergencyStop may come from any thread and ends
// a wait within a tenth of a second.
class DataSourceEntity : public utils::Uuid {
public:
    ~DataSourceEntity() override;
    // Assignment copies the name and the parameters of a source of the same type (keeping the
    // target's uuid); a source of another type is ignored.
    virtual DataSourceEntity& operator=(DataSourceEntity&& other);
    virtual DataSourceEntity& operator=(const DataSourceEntity& other);

    // 0 when the parameters can produce values, else the reason (kErrIllegalParam,
    // kErrOutOfRange, kErrContentNotSupported ...).
    virtual SdkError validate() const;
    // Drops runtime state (connections, caches, a fixed value) and checks the parameters.
    virtual SdkError initialize();
    virtual SdkError markStart();
    virtual SdkError markLoopBegin();
    virtual bool isDataReady() const;
    virtual SdkError markOnceBegin();
    virtual SdkError markOnceEnd();
    virtual SdkError markLoopEnd();
    virtual SdkError markFinished();
    virtual void emergencyStop();
    // Replaces the current value until the part is done (markOnceEnd) or the next markOnceBegin.
    virtual void setData(const std::wstring& data);

    // { "id", "type", "name", "param": {...} } plus the keys of the stored record this build does
    // not know. load() refuses another type (kErrTypeMismatch) or a malformed record (kErrParser)
    // and then changes nothing.
    virtual void save(utils::JsonObject& obj) const;
    virtual SdkError load(const utils::JsonObject& obj);

    // An independent source of the same type, name and parameters, with a new uuid.
    virtual std::shared_ptr<DataSourceEntity> clone() const = 0;

    virtual std::wstring getData() const;
    virtual std::string getName() const;
    virtual void changeName(std::string name);
    virtual void changeName(const char* name);
    // A short English summary, e.g. "Sequence 1 to 9999 step 1".
    virtual std::string getDescription() const;
    virtual const DataSourceParam& getParam() const = 0;
    // Takes every member of a record of the source's own type (kErrTypeMismatch otherwise).
    virtual SdkError changeParam(const DataSourceParam& param) = 0;

    DataSourceType getDataSourceType() const { return m_type; }

    // A new source of the type (null and kErrIllegalParam for 9, 10 and unknown types).
    static std::shared_ptr<DataSourceEntity> create(DataSourceType type, SdkError& err);
    // A source read from its document record (see load); an unknown type gives kErrNotSupported.
    static std::shared_ptr<DataSourceEntity> createFromJson(const utils::JsonObject& obj, SdkError& err);

    // The time the sources read (date, time, shift, reset times). A null function restores the
    // system's local time; tests install fixed times.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

protected:
    explicit DataSourceEntity(DataSourceType type);
    // Copies identity, name and unknown keys; the derived copy constructors copy the parameters.
    // Runtime state (connections, caches, a fixed value) is never copied.
    DataSourceEntity(const DataSourceEntity& other);

    // For the derived classes. previewValue and the hooks after it run under m_mutex.
    // The value the next part would get, without side effects.
    virtual SdkError previewValue(std::wstring& out) const = 0;
    // The value of this part; may change state (normalise a counter, read a peer). Runs without
    // the lock: implementations take m_mutex for their state but never hold it while they wait
    // for a peer or the operator, so that the program can still read the source meanwhile.
    virtual SdkError fetchValue(std::wstring& out);
    // After a part: step counters.
    virtual void advance() { }
    // Close connections and forget caches; must not wait for a running read.
    virtual void releaseRuntime() { }
    virtual void copyParamFrom(const DataSourceEntity& other) = 0;
    virtual void saveParam(utils::JsonObject& obj) const = 0;
    virtual SdkError loadParam(const utils::JsonObject& obj) = 0;
    // After the parameters changed by changeParam, assignment or load.
    void parametersChanged();

    bool stopRequested() const;

    mutable std::recursive_mutex m_mutex;

private:
    DataSourceType m_type;
    std::string m_name;
    utils::JsonObject m_extra;
    std::wstring m_value; // the value fixed by markOnceBegin or setData
    bool m_held = false;
    std::atomic<bool> m_stop {false};
};

using DataSourceEntityPtr = std::shared_ptr<DataSourceEntity>;

// The parameter handling shared by the concrete sources.
template <class Derived, class Param> class DataSourceEntityT : public DataSourceEntity {
public:
    const Param& getParam() const override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_view = m_param;
        return m_view;
    }

    SdkError changeParam(const DataSourceParam& param) override
    {
        const Param* p = dynamic_cast<const Param*>(&param);
        if (!p)
            return kErrTypeMismatch;
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_param = *p;
        parametersChanged();
        return kErrSuccess;
    }

    std::shared_ptr<DataSourceEntity> clone() const override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto copy = std::make_shared<Derived>(static_cast<const Derived&>(*this));
        copy->regenerateUuid();
        return copy;
    }

protected:
    DataSourceEntityT()
        : DataSourceEntity(Param().type())
    {
    }
    DataSourceEntityT(const DataSourceEntityT& other)
        : DataSourceEntity(other)
        , m_param(other.m_param)
    {
    }
    DataSourceEntityT& operator=(const DataSourceEntityT& other)
    {
        DataSourceEntity::operator=(other);
        return *this;
    }

    void copyParamFrom(const DataSourceEntity& other) override
    {
        m_param = static_cast<const DataSourceEntityT&>(other).m_param;
    }
    void saveParam(utils::JsonObject& obj) const override { m_param.save(obj); }
    SdkError loadParam(const utils::JsonObject& obj) override
    {
        Param p;
        const SdkError err = p.load(obj);
        if (err == kErrSuccess)
            m_param = std::move(p);
        return err;
    }

    Param m_param;

private:
    mutable Param m_view;
};
