#pragma once

// The concrete sources. Each constructor takes the type for the callers that name it; a source
// always has its own class's type.

#include "dataSource/DataSourceEntity.h"
#include "dataSource/SourceParams.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QSerialPort;
class QTcpSocket;

// Type 1: the text, or "\n" for a line break.
class FixedDataEntity : public DataSourceEntityT<FixedDataEntity, FixedDataParam> {
public:
    explicit FixedDataEntity(DataSourceType type = kDataSourceFixed);
    FixedDataEntity(const FixedDataEntity& other) = default;
    std::string getDescription() const override;

protected:
    SdkError previewValue(std::wstring& out) const override;
};

// Type 2: prefix + the current number in the radix (left-padded to `digits` with `padChar` when
// `leadZero`) + suffix. After `markCount` parts with one value it steps by `increment`, skipping
// the numbers of `filterList` (when enabled). Past `endIndex` it starts again at `startIndex` when
// `loop` is set; otherwise the next part fails with kErrAllMarked. When a daily reset time has
// passed since the last part, it starts again at `startIndex`.
class SequenceDataEntity : public DataSourceEntityT<SequenceDataEntity, SequenceDataParam> {
public:
    // Padding is limited to this many characters (validate refuses more).
    static constexpr uint64_t kMaxDigits = 256;

    explicit SequenceDataEntity(DataSourceType type = kDataSourceSequence);
    SequenceDataEntity(const SequenceDataEntity& other) = default;

    SdkError validate() const override;
    std::string getDescription() const override;

    // The operator's buttons: n values forward or back (staying within the range unless `loop`),
    // or back to the start. Each starts the marks of the new value from zero.
    void stepNext(int n = 1);
    void stepPrevious(int n = 1);
    void reset();

    // `value` written as the source writes it (radix, padding, prefix and suffix); empty with
    // kErrIllegalParam for a custom radix with fewer than two digits.
    static SdkError formatValue(const SequenceDataParam& p, int64_t value, std::wstring& out);

protected:
    SdkError previewValue(std::wstring& out) const override;
    SdkError fetchValue(std::wstring& out) override;
    void advance() override;
};

// Type 3: the marking date (moved by the offsets when enabled) by the element codes.
class DateDataEntity : public DataSourceEntityT<DateDataEntity, DateDataParam> {
public:
    explicit DateDataEntity(DataSourceType type = kDataSourceDate);
    DateDataEntity(const DateDataEntity& other) = default;

    SdkError validate() const override;
    std::string getDescription() const override;

    static SdkError formatDate(const DateDataParam& p, const QDate& date, std::wstring& out);

protected:
    SdkError previewValue(std::wstring& out) const override;
};

// Type 4: the marking time by the element codes.
class TimeDataEntity : public DataSourceEntityT<TimeDataEntity, TimeDataParam> {
public:
    explicit TimeDataEntity(DataSourceType type = kDataSourceTime);
    TimeDataEntity(const TimeDataEntity& other) = default;

    SdkError validate() const override;
    std::string getDescription() const override;

    static SdkError formatTime(const TimeDataParam& p, const QTime& time, std::wstring& out);

protected:
    SdkError previewValue(std::wstring& out) const override;
};

// Type 5: the sign of the shift that contains the marking time.
class ShiftDataEntity : public DataSourceEntityT<ShiftDataEntity, ShiftDataParam> {
public:
    explicit ShiftDataEntity(DataSourceType type = kDataSourceShift);
    ShiftDataEntity(const ShiftDataEntity& other) = default;

    SdkError validate() const override;
    std::string getDescription() const override;

protected:
    SdkError previewValue(std::wstring& out) const override;
};

namespace sdk::detail {
// Splits a byte stream into lines ending in LF, CR or CR LF.
class LineBuffer {
public:
    // Appends bytes; false (and the buffer emptied) when a line grows beyond the limit.
    bool append(const QByteArray& bytes);
    // The next complete line without its end, if there is one.
    bool takeLine(QByteArray& line);
    // Whatever is left (a last line without its end).
    bool takeRest(QByteArray& line);
    void clear();

    static constexpr int kMaxLine = 1 << 20;

private:
    QByteArray m_data;
    bool m_afterCr = false; // a LF right after a CR belongs to that line end
};
} // namespace sdk::detail

// Type 6: at each part connects to the server (or reuses the kept connection), sends `command`
// with CR LF when it is not empty and reads one line; its text (UTF-8) is the value. Waiting
// longer than `timeout` gives kErrTimeout; a refused or lost connection kErrFailedFetchData.
class SocketDataEntity : public DataSourceEntityT<SocketDataEntity, SocketDataParam> {
public:
    explicit SocketDataEntity(DataSourceType type = kDataSourceSocket);
    SocketDataEntity(const SocketDataEntity& other);
    SocketDataEntity& operator=(const SocketDataEntity& other);
    ~SocketDataEntity() override;

    SdkError validate() const override;
    SdkError markFinished() override;
    std::string getDescription() const override;

protected:
    SdkError previewValue(std::wstring& out) const override;
    SdkError fetchValue(std::wstring& out) override;
    void releaseRuntime() override;

private:
    // The connection belongs to the reading thread while it reads (m_io); releaseRuntime from
    // another thread only asks for it to be dropped when the read is busy.
    std::mutex m_io;
    std::atomic<bool> m_drop {false};
    std::unique_ptr<QTcpSocket> m_socket;
    sdk::detail::LineBuffer m_lines;
    std::wstring m_last;
};

// Type 7: the same over a serial port, opened at the first part of a run and closed at its end.
class SerialDataEntity : public DataSourceEntityT<SerialDataEntity, SerialDataParam> {
public:
    explicit SerialDataEntity(DataSourceType type = kDataSourceSerial);
    SerialDataEntity(const SerialDataEntity& other);
    SerialDataEntity& operator=(const SerialDataEntity& other);
    ~SerialDataEntity() override;

    SdkError validate() const override;
    SdkError markFinished() override;
    std::string getDescription() const override;

protected:
    SdkError previewValue(std::wstring& out) const override;
    SdkError fetchValue(std::wstring& out) override;
    void releaseRuntime() override;

private:
    // The connection belongs to the reading thread while it reads (m_io); releaseRuntime from
    // another thread only asks for it to be dropped when the read is busy.
    std::mutex m_io;
    std::atomic<bool> m_drop {false};
    std::unique_ptr<QSerialPort> m_port;
    sdk::detail::LineBuffer m_lines;
    std::wstring m_last;
};

// Type 8: line `currentIndex` of a text file, or the cell (`currentIndex`, `columnIndex`) of a
// spreadsheet; advancing as the serial number does. Past the last line the reading starts again at
// the first when `loop` is set; otherwise the next part fails with kErrAllMarked. The file is read
// again whenever it changed on disk.
class FileDataEntity : public DataSourceEntityT<FileDataEntity, FileDataParam> {
public:
    explicit FileDataEntity(DataSourceType type = kDataSourceFile);
    FileDataEntity(const FileDataEntity& other);
    FileDataEntity& operator=(const FileDataEntity& other);
    ~FileDataEntity() override;

    SdkError validate() const override;
    SdkError markStart() override;
    std::string getDescription() const override;

    // The number of lines (rows) of the file, for the program's display.
    SdkError rowCount(uint64_t& count) const;

protected:
    SdkError previewValue(std::wstring& out) const override;
    SdkError fetchValue(std::wstring& out) override;
    void advance() override;
    void releaseRuntime() override;

private:
    struct Cache;
    SdkError loadRows() const;
    mutable std::shared_ptr<Cache> m_cache;
};

// Type 11: asks the operator through the input callback at each part. The answer must have
// `fixedCharCount` characters when that is enabled (kErrIllegalLength), and must be a decimal
// integer within the enabled limits when a limit is enabled (kErrIllegalParam, kErrOutOfRange).
class KeyboardDataEntity : public DataSourceEntityT<KeyboardDataEntity, KeyboardDataParam> {
public:
    // Returns false when the operator cancels; runs on the marking thread and may block.
    using InputCallback = std::function<bool(const KeyboardDataParam&, std::wstring&)>;

    explicit KeyboardDataEntity(DataSourceType type = kDataSourceKeyboard);
    KeyboardDataEntity(const KeyboardDataEntity& other) = default;

    SdkError validate() const override;
    std::string getDescription() const override;

    // Process-wide; without one a part fails with kErrCallbackNotSet.
    static void setInputCallback(InputCallback callback);

    // 0 when `answer` meets the limits of `p`.
    static SdkError checkAnswer(const KeyboardDataParam& p, const std::wstring& answer);

protected:
    SdkError previewValue(std::wstring& out) const override;
    SdkError fetchValue(std::wstring& out) override;

private:
    std::wstring m_last;
};
