// The simulated controller's storage and records: the logs of its runs and parts, its counters
// and laser shots, the parameter copy and the flash behind the executor, the packet store, and
// the state it keeps on disk.

#include "sim/SimController.h"

#include "utils/Logger.h"
#include "zurDI/ZurDirMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <utility>

namespace sdk::detail {

namespace {

// Keeps what the simulated controller remembers, in memory and on disk. Fields in memory are
// guarded by m_mutex, and a job leaving the records is handed to a list or local that outlives the
// lock, so that freeing a large one holds nobody up. The parameter copy, the flash and the state
// are files in the controller's folder, reached with m_mutex released. Setters of saved state
// therefore end their lock before calling saveState, which locks again. Counters and failure
// switches let a caller watch the storage calls and make them fail.
constexpr uint32_t kFlashFirst = 0x100000;

// The steps of the log's entries older than the newest, each job counted once where entries
// that follow each other share it (the parts of a run without sources).
template <class Entry, class JobOf> size_t olderVectors(const std::deque<Entry>& log, JobOf jobOf)
{
    size_t total = 0;
    const MarkJob* previous = nullptr;
    // The bound i + 1 < size leaves out the newest entry and also holds for an empty log, where
    // size - 1 would wrap.
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        const MarkJob* job = jobOf(log[i]).get();
        // Only neighbours are compared: for A, A, B, C the sum is A + B, while A, B, A, C counts A
        // twice.
        if (job && job != previous)
            total += job->steps();
        previous = job;
    }
    return total;
}

// Drops the log's oldest entries past its bounds; their jobs go to `released`.
template <class Entry, class JobOf> void trimLog(std::deque<Entry>& log, JobOf jobOf, std::vector<SharedJob>& released)
{
    // The vector bound looks at older entries only, so a newest job that exceeds it by itself
    // still stays in the log, alone.
    while (log.size() > SimController::kRunLogSize
           || (log.size() > 1 && olderVectors(log, jobOf) > SimController::kRunLogVectors)) {
        released.push_back(jobOf(log.front()));
        log.pop_front();
    }
}

} // namespace

// Takes no lock itself: executeRun calls it with m_mutex held and clears `released` once the lock
// has ended.
void SimController::noteRun(const SharedJob& job, std::vector<SharedJob>& released)
{
    released.push_back(std::exchange(m_lastJob, job));
    m_runLog.push_back(job);
    trimLog(
        m_runLog, [](const SharedJob& j) -> const SharedJob& { return j; }, released);
}

void SimController::notePart(PartRecord part, std::vector<SharedJob>& released)
{
    // Must come before the push: moving the part into the log empties part.job.
    released.push_back(std::exchange(m_lastJob, part.job));
    m_partLog.push_back(std::move(part));
    trimLog(
        m_partLog, [](const PartRecord& p) -> const SharedJob& { return p.job; }, released);
}

void SimController::resetCount(int value)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_partCount = value;
    }
    // Outside the block because saveState takes m_mutex itself, and a std::mutex must not be
    // locked twice by one thread.
    saveState();
}

MarkCountData SimController::countData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    MarkCountData c;
    c.markCount = m_partCount;
    c.markTimeUs = m_lastPartUs;
    // Whole milliseconds, rounded down: 1999 us gives 1.
    c.markTimeMs = static_cast<uint32_t>(m_lastPartUs / 1000u);
    return c;
}

void SimController::noteLaserShot(const ZurSimLaserShot& shot)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastShot = shot;
    ++m_shots;
}

bool SimController::lastLaserShot(ZurSimLaserShot& shot) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a shot so far, the caller's `shot` is left as it was.
    if (m_shots == 0)
        return false;
    shot = m_lastShot;
    return true;
}

int SimController::laserShots() const
{
    return locked(m_shots);
}

std::vector<SharedJob> SimController::runLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copies the shared pointers, not the jobs: a caller's jobs stay alive even after the log has
    // dropped them.
    return std::vector<SharedJob>(m_runLog.begin(), m_runLog.end());
}

std::vector<PartRecord> SimController::partLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<PartRecord>(m_partLog.begin(), m_partLog.end());
}

void SimController::clearRunLog()
{
    std::deque<SharedJob> runs; // let go after the lock
    std::deque<PartRecord> parts;
    std::lock_guard<std::mutex> lock(m_mutex);
    runs.swap(m_runLog);
    parts.swap(m_partLog);
}

// Lets go of the recorded jobs whose vectors report leavesStorage(), so that their memory can be
// freed or taken up by the next job. Smaller jobs stay in the logs, and lastJob() is null
// afterwards if its job was one of those released.
void SimController::releaseRecordedJobs()
{
    std::vector<SharedJob> released; // let go after the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_runActive)
        return; // the records of the run going on
    // The armed job is spared: the start input may still run it, so dropping it from the records
    // would free nothing.
    const auto large = [this](const SharedJob& job) {
        return job && job->vectors.leavesStorage() && !(m_hasArmed && job == m_armed.job);
    };
    if (large(m_lastJob))
        released.push_back(std::move(m_lastJob));
    for (auto it = m_runLog.begin(); it != m_runLog.end();) {
        if (large(*it)) {
            // Moved out before the erase, so that erasing destroys only an empty pointer while the
            // lock is held.
            released.push_back(std::move(*it));
            it = m_runLog.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_partLog.begin(); it != m_partLog.end();) {
        if (large(it->job)) {
            released.push_back(std::move(it->job));
            it = m_partLog.erase(it);
        } else {
            ++it;
        }
    }
}

int SimController::sharedJobChanges() const
{
    return locked(m_sharedJobChanges);
}

SharedJob SimController::lastJob() const
{
    return locked(m_lastJob);
}

uint64_t SimController::executedVectors() const
{
    return locked(m_executed);
}

uint64_t SimController::lastRunSimUs() const
{
    return locked(m_lastRunSimUs);
}

bool SimController::blobLength(uint32_t& length)
{
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_paramBlobCalls;
        error = m_paramLengthError;
    }
    if (!isOpen())
        return false;
    QFileInfo fi(folder() + QStringLiteral("/paramblob.bin"));
    // The set error shifts only the length of an existing file: 100 bytes with an error of -4 are
    // reported as 96. A missing file counts as an empty blob, with length 0 and success.
    length = fi.exists() ? static_cast<uint32_t>(fi.size() + error) : 0;
    return true;
}

bool SimController::writeBlob(const void* data, uint32_t length)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted before any check, so refused and failed calls show in the counters too.
        ++m_paramBlobCalls;
        ++m_paramBlobWrites;
    }
    if (!isOpen() || (!data && length > 0))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A planned failure is used up only by a write that passed the checks above. After
        // failParamWrites(2), the next two such writes fail and the third reaches the file.
        if (m_failParamWrites > 0) {
            --m_failParamWrites;
            return false;
        }
    }
    QDir().mkpath(folder());
    // QSaveFile writes to a temporary file and replaces the old one on commit, so a failed write
    // leaves the previous blob whole.
    QSaveFile f(folder() + QStringLiteral("/paramblob.bin"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(static_cast<const char*>(data), length) != static_cast<qint64>(length)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool SimController::readBlob(void* buffer, uint32_t length)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_paramBlobCalls;
    }
    if (!isOpen() || (!buffer && length > 0))
        return false;
    QFile f(folder() + QStringLiteral("/paramblob.bin"));
    // A file shorter than asked for is a failure; of a longer one, the first `length` bytes are
    // read.
    if (!f.open(QIODevice::ReadOnly) || f.size() < static_cast<qint64>(length))
        return false;
    return f.read(static_cast<char*>(buffer), length) == static_cast<qint64>(length);
}

void SimController::failParamWrites(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failParamWrites = std::max(count, 0);
}

void SimController::misreportParamLength(int delta)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paramLengthError = delta;
}

int SimController::paramBlobCalls() const
{
    return locked(m_paramBlobCalls);
}

int SimController::paramBlobWrites() const
{
    return locked(m_paramBlobWrites);
}

void SimController::corruptParamBlob()
{
    QFile f(folder() + QStringLiteral("/paramblob.bin"));
    if (!f.open(QIODevice::ReadWrite))
        return;
    QByteArray bytes = f.readAll();
    // Flips bits in bytes 4, 7, 10 and so on; the first four bytes and the file's length stay as
    // they were. XOR undoes itself, so a second call restores the content.
    for (int i = 4; i < bytes.size(); i += 3)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    // readAll left the position at the end; without the seek the changed bytes would be appended.
    f.seek(0);
    f.write(bytes);
}

bool SimController::flashRange(uint32_t& first, uint32_t& last) const
{
    const uint32_t bytes = locked(m_flashBytes);
    first = kFlashFirst;
    // The last address is inclusive: 0x1000 bytes give 0x100000 to 0x100FFF. With no flash the
    // result is false and the range means nothing.
    last = kFlashFirst + bytes - 1;
    return bytes > 0;
}

void SimController::failFlashIo(bool fail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failFlash = fail;
}

void SimController::setFlashBytes(uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flashBytes = bytes;
}

std::vector<std::pair<uint32_t, uint32_t>> SimController::flashWrites() const
{
    return locked(m_flashWrites);
}

void SimController::clearFlashWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flashWrites.clear();
}

// Offsets count from the start of the flash area, not from the first address that flashRange
// reports.
bool SimController::readFlash(uint32_t offset, void* dest, uint32_t length)
{
    uint32_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failFlash || !m_open)
            return false;
        bytes = m_flashBytes;
    }
    // Added in 64 bits, since a large offset plus length could wrap in 32 bits and pass the check.
    if ((!dest && length > 0) || static_cast<uint64_t>(offset) + length > bytes)
        return false;
    // Erased flash reads as 0xFF.
    std::memset(dest, 0xFF, length);
    QFile f(folder() + QStringLiteral("/flash.bin"));
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The file may be shorter than the flash. With 100 bytes in it, a read of 20 at offset 90
    // takes 10 from the file and leaves 10 as 0xFF.
    if (f.size() > offset) {
        f.seek(offset);
        const qint64 n = std::min<qint64>(length, f.size() - offset);
        if (f.read(static_cast<char*>(dest), n) != n)
            return false;
    }
    return true;
}

bool SimController::writeFlash(uint32_t offset, const void* src, uint32_t length)
{
    uint32_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failFlash || !m_open)
            return false;
        bytes = m_flashBytes;
    }
    if ((!src && length > 0) || static_cast<uint64_t>(offset) + length > bytes)
        return false;
    QDir().mkpath(folder());
    QFile f(folder() + QStringLiteral("/flash.bin"));
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // Grow with erased bytes up to the written range only: a large area costs nothing until used.
    const qint64 end = static_cast<qint64>(offset) + length;
    // Writing 16 bytes at offset 200 to a file of 100 appends 116 bytes of 0xFF, the last 16 of
    // which are then overwritten.
    if (f.size() < end) {
        const qint64 old = f.size();
        f.seek(old);
        const QByteArray fill(static_cast<int>(end - old), static_cast<char>(0xFF));
        if (f.write(fill) != fill.size())
            return false;
    }
    f.seek(offset);
    // The flush hands buffered bytes to the system, so that an error there fails the call before
    // the write is recorded.
    if (f.write(static_cast<const char*>(src), length) != static_cast<qint64>(length) || !f.flush())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flashWrites.emplace_back(offset, length);
    // Keeps the latest 4096 successful writes; the oldest goes first.
    if (m_flashWrites.size() > 4096)
        m_flashWrites.erase(m_flashWrites.begin());
    return true;
}

int SimController::exchangePacket(const uint8_t* tx, uint16_t txLen, uint8_t* rx, uint16_t rxCapacity)
{
    if (!isOpen())
        return -1;
    return m_packets.exchange(tx, txLen, rx, rxCapacity);
}

QString SimController::folder() const
{
    QString mac = QString::fromStdString(m_cfg.mac);
    // A slash would split the name into nested folders: "a/b" becomes "a_b".
    mac.replace(QLatin1Char('/'), QLatin1Char('_'));
    return ZurDirMgr::getDataPath().join(std::string("device")).join(mac.toStdString()).toQString();
}

// A missing, unreadable or empty state file leaves the fields as they were. Takes no lock, so it
// must run while no other thread uses these fields.
void SimController::loadState()
{
    QFile f(folder() + QStringLiteral("/state.json"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.isEmpty())
        return;
    // Read as a double because a mask with bit 31 set, such as 2147483648, does not fit an int,
    // and toInt would return its default.
    m_outputs = static_cast<uint32_t>(o.value("outputs").toDouble(0));
    m_lamp = o.value("lamp").toInt(1);
    m_redLight = o.value("redLight").toBool(false);
    const QJsonArray axes = o.value("axes").toArray();
    // Axes beyond the saved array keep their positions, and surplus saved entries are ignored.
    for (int i = 0; i < std::min(axes.size(), kExtAxisCount); ++i)
        m_axisPos[i] = axes.at(i).toInt(0);
    m_zPosition = o.value("zPosition").toDouble(0.0);
    m_peripherals.setCalibration(QByteArray::fromHex(o.value("heightCalibration").toString().toLatin1()));
    m_focusDone = o.value("focusDone").toBool(false);
    m_partCount = o.value("partCount").toInt(0);
    m_totalTimeUs = static_cast<uint64_t>(o.value("totalTimeUs").toDouble(0));
    FirmwareVersion fw;
    // Text that does not parse as a version leaves m_firmware unchanged.
    if (FirmwareVersion::fromString(o.value("firmware").toString().toStdString(), fw))
        m_firmware = fw;
    // A file without this key keeps the current mask; the configured one stands in only for a
    // value that is not a number.
    if (o.contains("portIn"))
        m_portIn = static_cast<uint32_t>(o.value("portIn").toDouble(m_cfg.portIn));
    if (o.contains("portOut"))
        m_portOut = static_cast<uint32_t>(o.value("portOut").toDouble(m_cfg.portOut));
}

void SimController::saveState()
{
    QJsonObject o;
    o.insert("heightCalibration", QString::fromLatin1(m_peripherals.calibration().toHex()));
    {
        // The fields are gathered under one lock, so that they belong together; the file is
        // written after it, so that no thread waits for the disk.
        std::lock_guard<std::mutex> lock(m_mutex);
        o.insert("outputs", static_cast<double>(m_outputs));
        o.insert("lamp", m_lamp);
        o.insert("redLight", m_redLight);
        QJsonArray axes;
        for (int p : m_axisPos)
            axes.append(p);
        o.insert("axes", axes);
        o.insert("zPosition", m_zPosition);
        o.insert("focusDone", m_focusDone);
        o.insert("partCount", m_partCount);
        o.insert("totalTimeUs", static_cast<double>(m_totalTimeUs));
        o.insert("firmware", QString::fromStdString(m_firmware.toString()));
        o.insert("portIn", static_cast<double>(m_portIn));
        o.insert("portOut", static_cast<double>(m_portOut));
        // Set when the values are gathered, not when the file is written: a failed write also
        // holds back the next throttled save.
        m_lastSave = Clock::now();
    }
    QDir().mkpath(folder());
    QSaveFile f(folder() + QStringLiteral("/state.json"));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
    if (!f.commit())
        Logger::write(Logger::Warning, "Device", "could not write the state of the simulated controller %s",
                      m_cfg.mac.c_str());
}

// For changes that come in quick succession, such as the part counts of a run. A skipped save is
// not made up for here: the values wait in memory for the next save, and executeRun ends with a
// full saveState.
void SimController::saveStateThrottled()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Clock::now() - m_lastSave < std::chrono::seconds(1))
            return;
    }
    saveState();
}

} // namespace sdk::detail
