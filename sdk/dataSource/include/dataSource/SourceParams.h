#pragma once

// The parameter records of the sources, one per type. Text members that the program edits as
// wide text are std::wstring; signs, paths and commands are UTF-8 std::string.

#include "dataSource/DataSourceEntity.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Type 1: a constant text, or a line break inside a variable text.
struct FixedDataParam : DataSourceParam {
    enum Kind : uint8_t { Text = 0, LineBreak = 1 };

    std::wstring text;
    uint8_t kind = Text;

    DataSourceType type() const override { return kDataSourceFixed; }
    void save(utils::JsonObject& obj) const override;
    SdkError load(const utils::JsonObject& obj) override;
};

// A daily time at which a serial number starts again.
struct SequenceResetTime {
    bool enabled = false;
    int32_t seconds = 0; // time of day, hour * 3600 + minute * 60 + second
};

// Type 2: a serial number.
struct SequenceDataParam : DataSourceParam {
    enum Radix : uint8_t { Octal = 1, Decimal = 2, HexLower = 3, HexUpper = 4, Base64 = 5, Custom = 255 };

    int64_t startIndex = 1;
    int64_t endIndex = 9999;
    int64_t increment = 1;
    int64_t markCount = 1; // parts marked with one value
    int64_t currentIndex = 1; // the value of the next part
    int64_t markIndex = 0; // parts already marked with the current value
    uint64_t digits = 4; // width with leading zeros
    std::wstring padChar = L"0";
    std::wstring prefix;
    std::wstring suffix;
    bool loop = false;
    bool leadZero = false;
    bool filterEnabled = false;
    std::vector<std::wstring> filterList; // decimal numbers that are skipped
    uint8_t radix = Decimal;
    std::wstring customDigits; // the digits of the custom system, lowest first
    std::vector<SequenceResetTime> resetList;
    int64_t lastMarkTime = 0; // seconds since the epoch of the last part marked; 0 = none

    DataSourceType type() const override { return kDataSourceSequence; }
    void save(utils::JsonObject& obj) const override;
    SdkError load(const utils::JsonObject& obj) override;
};

struct DateElement {
    enum Code : uint8_t {
        Year = 1,
        YearShort = 2,
        YearSign = 3,
        Month = 10,
        MonthSign = 11,
        Day = 21,
        DaySign = 22,
        Weekday = 31,
        WeekdaySign = 32,
        DayOfYear = 41,
        Week = 51,
        WeekSign = 52,
    };
    uint8_t code = Year;
};

// Type 3: a part of the marking date.
struct DateDataParam : DataSourceParam {
    enum Flags : uint8_t { LeadingZeros = 0x01, OffsetEnabled = 0x02 };

    uint8_t flags = 0;
    std::vector<DateElement> elements; // joined in order; none reads as the full year
    int32_t yearOffset = 0;
    int32_t monthOffset = 0;
    int32_t dayOffset = 0;
    std::array<std::string, 7> weekdaySigns; // index 0 Sunday, 1 Monday ... 6 Saturday
    std::array<std::string, 12> monthSigns; // January first
    std::array<std::string, 31> daySigns; // day 1 first
    std::array<std::string, 366> dayOfYearSigns; // day 1 first
    std::array<std::string, 53> weekSigns; // ISO week 1 first
    std::array<std::string, 100> yearSigns; // by year modulo 100

    DataSourceType type() const override { return kDataSourceDate; }
    void save(utils::JsonObject& obj) const override;
    SdkError load(const utils::JsonObject& obj) override;
};

struct TimeElement {
    enum Code : uint8_t { Hour24 = 1, Hour12 = 2, PeriodSign = 3, Minute = 11, Second = 21 };
    uint8_t code = Hour24;
};

// Type 4: a part of the marking time.
struct TimeDataParam : DataSourceParam {
    enum Flags : uint8_t { LeadingZeros = 0x01 };

    uint8_t flags = 0;
    std::vector<TimeElement> elements; // joined in order; none reads as the 24-hour hour
    std::array<std::string, 24> periodSigns; // the hour from h:00 to the next full hour

    DataSourceType type() const override { return kDataSourceTime; }
    void save(utils::JsonObject& obj) const override;
    SdkError load(const utils::JsonObject& obj) override;
};

struct ShiftEntry {
    int32_t startSeconds = 0; // time of day at which the shift begins
    std::string sign;
};

// Type 5: the sign of the shift the marking time falls in. A shift lasts until the next one
// begins; before the earliest start the last shift of the previous day still runs.
struct ShiftDataParam : DataSourceParam {
    std::vector<ShiftEntry> shifts;

    DataSourceType type() const override { return kDataSourceShift; }
    void save(utils::JsonObject& obj) const override;
    SdkError load(const utils::JsonObject& obj) override;
};

// Type 6: one line read from a TCP server (this machine is the client).
struct SocketDataParam : DataSourceParam {
    std::string serverIp;
    uint16_t serverPort = 0;
    uint32_t timeout = 3000; // ms, for connecting, sending and the answer each
    std::string command; // sent with CR LF before each read when not empty
    bool keepConnection = false;

    DataSourceType type() const override { return kDataSourceSocket; }
    void save(utils::JsonObject& obj) const override;
    SdkError load(const utils::JsonObject& obj) override;
};

// Type 7: one line read from a serial port.
struct SerialDataParam : DataSourceParam {
    std::string portName; // "ttyUSB0" or a full device path
    uint32_t baudRate = 9600;
    uint8_t dataBits = 8;
    uint8_t parity = 0; // 0 none, 1 odd, 2 even
    uint8_t stopBits = 1; // 1, 2, 3 = 1.5
    uint32_t timeout = 3000;
    std::string command;

    DataSourceType type() const override { return kDataSourceSerial; }
    void save(utils::JsonObject& obj) const override;
    SdkError load(const utils::JsonObject& obj) override;
};

// Type 8: a line of a text file or a cell of a spreadsheet (CSV or the first sheet of .xlsx).
struct FileDataParam : DataSourceParam {
    enum FileType : uint8_t { Text = 1, Spreadsheet = 3 };

    uint8_t fileType = Text;
    std::string filePath;
    uint64_t currentIndex = 0; // line (row) of the next part, from 0
    uint64_t increment = 1;
    uint64_t columnIndex = 0; // spreadsheet column, from 0
    uint64_t markCount = 1;
    uint64_t markIndex = 0;
    bool loop = false;

    DataSourceType type() const override { return kDataSourceFile; }
    void save(utils::JsonObject& obj) const override;
    SdkError load(const utils::JsonObject& obj) override;
};

// Type 11: a value typed by the operator for each part.
struct KeyboardDataParam : DataSourceParam {
    std::string prompt;
    bool fixedCharCountEnabled = false;
    uint32_t fixedCharCount = 0;
    bool minEnabled = false;
    bool maxEnabled = false;
    uint64_t minValue = 0;
    uint64_t maxValue = 0;

    DataSourceType type() const override { return kDataSourceKeyboard; }
    void save(utils::JsonObject& obj) const override;
    SdkError load(const utils::JsonObject& obj) override;
};
