/*
 * Takes a data source through marking: markOnceBegin fixes the value of a part, getData reads it,
 * and markOnceEnd uses it up by letting the concrete class advance. m_held tells whether m_value
 * is fixed; while it is false, getData works out a preview instead. A run begins with markStart,
 * repeats that pair for its parts and ends with markFinished, while emergencyStop can break in
 * from another thread. The rest saves and loads the JSON record, picks the class for a type number
 * and supplies a replaceable clock. The recursive m_mutex guards the name, value and held flag and
 * lets locked methods call one another.
 */
#include "dataSource/DataSourceEntity.h"

#include "dataSource/Sources.h"

#include <mutex>
#include <utility>

namespace {

std::mutex s_clockMutex;
std::function<QDateTime()> s_clock;

// Keys that load reads itself; other keys go to m_extra and are written back by save. A field
// added to the record belongs here too, or its loaded value would also be kept as an extra.
const char* const kRecordKeys[] = {"id", "type", "name", "param"};

bool isRecordKey(const std::string& key)
{
    for (const char* k : kRecordKeys)
        if (key == k)
            return true;
    return false;
}

} // namespace

DataSourceEntity::DataSourceEntity(DataSourceType type)
    : m_type(type)
{
}

DataSourceEntity::DataSourceEntity(const DataSourceEntity& other)
    : utils::Uuid(other)
    , m_type(other.m_type)
{
    // Copied in the body because the other source's lock must be held first. Its held value and
    // stop flag are not taken over.
    std::lock_guard<std::recursive_mutex> lock(other.m_mutex);
    m_name = other.m_name;
    m_extra = other.m_extra;
}

DataSourceEntity::~DataSourceEntity() = default;

DataSourceEntity& DataSourceEntity::operator=(const DataSourceEntity& other)
{
    // A source of another type leaves this one unchanged and reports nothing.
    if (this == &other || m_type != other.m_type)
        return *this;
    // Copy under the source's lock first, so that two threads assigning in opposite directions
    // never hold both locks.
    std::shared_ptr<DataSourceEntity> snapshot = other.clone();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    copyParamFrom(*snapshot);
    {
        std::lock_guard<std::recursive_mutex> snapLock(snapshot->m_mutex);
        m_name = snapshot->m_name;
        m_extra = snapshot->m_extra;
    }
    parametersChanged();
    return *this;
}

DataSourceEntity& DataSourceEntity::operator=(DataSourceEntity&& other)
{
    // Copies through the assignment above, so the source moved from keeps its name and parameters.
    return *this = static_cast<const DataSourceEntity&>(other);
}

SdkError DataSourceEntity::validate() const
{
    return kErrSuccess;
}

SdkError DataSourceEntity::initialize()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Validation comes last, so the old runtime state and value are gone even when the parameters
    // are refused.
    releaseRuntime();
    m_held = false;
    m_value.clear();
    m_stop = false;
    return validate();
}

SdkError DataSourceEntity::markStart()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A stop left over from an earlier run would end the waits of this one at once.
    m_stop = false;
    m_held = false;
    return validate();
}

SdkError DataSourceEntity::markLoopBegin()
{
    return kErrSuccess;
}

bool DataSourceEntity::isDataReady() const
{
    return true;
}

SdkError DataSourceEntity::markOnceBegin()
{
    std::wstring value;
    // Fetched before the lock is taken: a fetch may wait for a device or the operator, and
    // emergencyStop needs this lock to release the source.
    const SdkError err = fetchValue(value);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (err != kErrSuccess) {
        // With nothing held, the markOnceEnd of this part does not advance the source.
        m_held = false;
        return err;
    }
    m_value = std::move(value);
    m_held = true;
    return kErrSuccess;
}

SdkError DataSourceEntity::markOnceEnd()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_held)
        advance(); // a part whose value was never fixed did not use the source
    m_held = false;
    return kErrSuccess;
}

SdkError DataSourceEntity::markLoopEnd()
{
    return kErrSuccess;
}

SdkError DataSourceEntity::markFinished()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_held = false;
    return kErrSuccess;
}

void DataSourceEntity::emergencyStop()
{
    // Ends a wait of the marking thread; the flag stays until the next run starts.
    m_stop = true;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    releaseRuntime();
    m_held = false;
}

bool DataSourceEntity::stopRequested() const
{
    return m_stop.load();
}

void DataSourceEntity::setData(const std::wstring& data)
{
    // A value set here counts as fixed: getData returns it, the next successful markOnceBegin
    // replaces it, and a markOnceEnd before that advances the source.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_value = data;
    m_held = true;
}

SdkError DataSourceEntity::fetchValue(std::wstring& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return previewValue(out);
}

std::wstring DataSourceEntity::getData() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The held value comes first, so readers during one part see the same text even if the clock
    // moves on between them. Without one, a failing preview reads as empty text and its error is
    // dropped.
    if (m_held)
        return m_value;
    std::wstring value;
    if (previewValue(value) != kErrSuccess)
        value.clear();
    return value;
}

std::string DataSourceEntity::getName() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_name;
}

void DataSourceEntity::changeName(std::string name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_name = std::move(name);
}

void DataSourceEntity::changeName(const char* name)
{
    changeName(std::string(name ? name : ""));
}

std::string DataSourceEntity::getDescription() const
{
    return std::string();
}

// Takes no lock itself; the assignment and load call it with m_mutex held.
void DataSourceEntity::parametersChanged()
{
    // New parameters: a fixed value or an open connection may belong to the old ones.
    releaseRuntime();
    m_held = false;
}

void DataSourceEntity::save(utils::JsonObject& obj) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    obj.set("id", uuid());
    obj.set("type", static_cast<int>(m_type));
    obj.set("name", m_name);
    utils::JsonObject param;
    saveParam(param);
    obj.set("param", param);
    // The record's own keys are set first and win; an extra is written only where its key is still
    // free.
    for (const auto& kv : m_extra.items())
        if (!obj.contains(kv.first.c_str()))
            obj.setValue(kv.first.c_str(), kv.second);
}

// Parses into locals first and calls loadParam before the other members change, so a refused
// record leaves uuid, name and extras as they were. A missing id keeps the present uuid and an
// empty one is refused, but a missing name clears the name.
SdkError DataSourceEntity::load(const utils::JsonObject& obj)
{
    int64_t type = 0;
    if (obj.get("type", type) != kErrSuccess)
        return kErrParser;
    if (type != m_type)
        return kErrTypeMismatch;
    std::string id;
    if (obj.contains("id") && (obj.get("id", id) != kErrSuccess || id.empty()))
        return kErrParser;
    std::string name;
    if (obj.contains("name") && obj.get("name", name) != kErrSuccess)
        return kErrParser;
    utils::JsonObject param;
    if (obj.contains("param") && obj.get("param", param) != kErrSuccess)
        return kErrParser;
    utils::JsonObject extra;
    for (const auto& kv : obj.items())
        if (!isRecordKey(kv.first))
            extra.setValue(kv.first.c_str(), kv.second);

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (loadParam(param) != kErrSuccess)
        return kErrParser;
    if (!id.empty())
        setUuid(id);
    m_name = std::move(name);
    m_extra = std::move(extra);
    parametersChanged();
    return kErrSuccess;
}

std::shared_ptr<DataSourceEntity> DataSourceEntity::create(DataSourceType type, SdkError& err)
{
    err = kErrSuccess;
    switch (type) {
    case kDataSourceFixed:
        return std::make_shared<FixedDataEntity>();
    case kDataSourceSequence:
        return std::make_shared<SequenceDataEntity>();
    case kDataSourceDate:
        return std::make_shared<DateDataEntity>();
    case kDataSourceTime:
        return std::make_shared<TimeDataEntity>();
    case kDataSourceShift:
        return std::make_shared<ShiftDataEntity>();
    case kDataSourceSocket:
        return std::make_shared<SocketDataEntity>();
    case kDataSourceSerial:
        return std::make_shared<SerialDataEntity>();
    case kDataSourceFile:
        return std::make_shared<FileDataEntity>();
    case kDataSourceKeyboard:
        return std::make_shared<KeyboardDataEntity>();
    }
    // Reached by a number without a case, such as 9, which the cast in createFromJson can produce.
    err = kErrIllegalParam;
    return nullptr;
}

std::shared_ptr<DataSourceEntity> DataSourceEntity::createFromJson(const utils::JsonObject& obj, SdkError& err)
{
    int64_t type = 0;
    if (obj.get("type", type) != kErrSuccess) {
        err = kErrParser;
        return nullptr;
    }
    // Checked before the cast, so a number such as 257 or -1 cannot be narrowed into a valid type.
    if (type < 0 || type > 255) {
        err = kErrNotSupported;
        return nullptr;
    }
    std::shared_ptr<DataSourceEntity> entity = create(static_cast<DataSourceType>(type), err);
    if (!entity) {
        // Replaces create's kErrIllegalParam, so a caller can tell an unknown type from a
        // malformed record.
        err = kErrNotSupported;
        return nullptr;
    }
    err = entity->load(obj);
    return err == kErrSuccess ? entity : nullptr;
}

void DataSourceEntity::setClock(std::function<QDateTime()> clock)
{
    // An empty function brings back the system time.
    std::lock_guard<std::mutex> lock(s_clockMutex);
    s_clock = std::move(clock);
}

QDateTime DataSourceEntity::now()
{
    std::function<QDateTime()> clock;
    {
        std::lock_guard<std::mutex> lock(s_clockMutex);
        // Copied here and called after the lock is released, so a clock that itself calls setClock
        // does not deadlock on this non-recursive mutex.
        clock = s_clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}
