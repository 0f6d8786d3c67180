// The parameter records in the document file. Each record lists its fields once; the same list
// reads and writes them. A missing key keeps the current value; a value of another JSON type or
// out of the field's range refuses the whole record, which then stays as it was.

#include "dataSource/SourceParams.h"

#include "utils/JsonFields.h"

using utils::JsonObject;

// The field lists are in the records' own (global) namespace, where the generic reader and writer
// look for them; static keeps them to this file.

template <class V> static void fields(DateElement& r, V& v)
{
    // The quoted names are the keys in the document. Renaming one makes older documents lose that
    // value without an error, because a missing key just keeps the current value.
    v("code", r.code);
}

template <class V> static void fields(TimeElement& r, V& v)
{
    v("code", r.code);
}

template <class V> static void fields(SequenceResetTime& r, V& v)
{
    // The time is kept even when the reset is disabled. 06:30:00 is stored as 6 * 3600 + 30 * 60 =
    // 23400.
    v("enabled", r.enabled);
    v("seconds", r.seconds);
}

template <class V> static void fields(ShiftEntry& r, V& v)
{
    // Uses the same count of seconds as the reset times: a shift from 22:00 is stored as 79200.
    v("startSeconds", r.startSeconds);
    v("sign", r.sign);
}

template <class V> static void fields(FixedDataParam& r, V& v)
{
    // A line break is told by kind = 1 and not by the text, so both have to be stored.
    v("text", r.text);
    v("kind", r.kind);
}

template <class V> static void fields(SequenceDataParam& r, V& v)
{
    v("startIndex", r.startIndex);
    v("endIndex", r.endIndex);
    v("increment", r.increment);
    v("markCount", r.markCount);
    // The position of the run is stored among the settings, so a reopened document goes on where
    // it stopped. With markCount 3, currentIndex 42 and markIndex 1, two more parts get 42 before
    // the number steps.
    v("currentIndex", r.currentIndex);
    v("markIndex", r.markIndex);
    v("digits", r.digits);
    v("padChar", r.padChar);
    v("prefix", r.prefix);
    v("suffix", r.suffix);
    v("loop", r.loop);
    v("leadZero", r.leadZero);
    v("filterEnabled", r.filterEnabled);
    v("filterList", r.filterList);
    v("radix", r.radix);
    v("customDigits", r.customDigits);
    v("resetList", r.resetList);
    // Needed after reopening to tell whether a daily reset time has passed since the last part.
    v("lastMarkTime", r.lastMarkTime);
}

template <class V> static void fields(DateDataParam& r, V& v)
{
    // A bit mask in one number: leading zeros and offsets together are stored as 3. The offsets
    // below are stored whether or not their bit is set.
    v("flags", r.flags);
    // A list of DateElement records, each with its own code; their order is the order in the text.
    v("elements", r.elements);
    v("yearOffset", r.yearOffset);
    v("monthOffset", r.monthOffset);
    v("dayOffset", r.dayOffset);
    v("weekdaySigns", r.weekdaySigns);
    v("monthSigns", r.monthSigns);
    v("daySigns", r.daySigns);
    v("dayOfYearSigns", r.dayOfYearSigns);
    v("weekSigns", r.weekSigns);
    v("yearSigns", r.yearSigns);
}

template <class V> static void fields(TimeDataParam& r, V& v)
{
    v("flags", r.flags);
    v("elements", r.elements);
    // Position gives the hour: the entry at index 13 is the sign from 13:00 to 14:00.
    v("periodSigns", r.periodSigns);
}

template <class V> static void fields(ShiftDataParam& r, V& v)
{
    // Each entry goes through the ShiftEntry list above.
    v("shifts", r.shifts);
}

template <class V> static void fields(SocketDataParam& r, V& v)
{
    v("serverIp", r.serverIp);
    // A 16-bit field, so 70000 is out of range and refuses the whole record, leaving the server
    // address unchanged as well.
    v("serverPort", r.serverPort);
    v("timeout", r.timeout);
    v("command", r.command);
    v("keepConnection", r.keepConnection);
}

template <class V> static void fields(SerialDataParam& r, V& v)
{
    v("portName", r.portName);
    v("baudRate", r.baudRate);
    v("dataBits", r.dataBits);
    v("parity", r.parity);
    v("stopBits", r.stopBits);
    v("timeout", r.timeout);
    v("command", r.command);
}

template <class V> static void fields(FileDataParam& r, V& v)
{
    v("fileType", r.fileType);
    v("filePath", r.filePath);
    // Counted from 0 and stored as run position, like the serial number's: 4 means that the fifth
    // line is next.
    v("currentIndex", r.currentIndex);
    v("increment", r.increment);
    v("columnIndex", r.columnIndex);
    v("markCount", r.markCount);
    v("markIndex", r.markIndex);
    v("loop", r.loop);
}

template <class V> static void fields(KeyboardDataParam& r, V& v)
{
    v("prompt", r.prompt);
    v("fixedCharCountEnabled", r.fixedCharCountEnabled);
    v("fixedCharCount", r.fixedCharCount);
    // Switches and limits are separate keys, so a limit that is switched off keeps its number. The
    // limits are unsigned, so -1 in a document is out of range.
    v("minEnabled", r.minEnabled);
    v("maxEnabled", r.maxEnabled);
    v("minValue", r.minValue);
    v("maxValue", r.maxValue);
}

// Defines save and load of one record from its field list. `extra` is passed both ways, by pointer
// on loading so that it can be filled and by value or reference on saving.
#define QUORIX_DS_RECORD_IO(P)                                                                                         \
    void P::save(JsonObject& obj) const                                                                                \
    {                                                                                                                  \
        utils::writeJsonFields(*this, obj, extra);                                                                     \
    }                                                                                                                  \
    SdkError P::load(const JsonObject& obj)                                                                            \
    {                                                                                                                  \
        return utils::readJsonFields(*this, obj, &extra);                                                              \
    }

// A new parameter type needs a field list and a line here, or its save and load overrides stay
// undefined and the program does not link. Element records such as DateElement need only the list.
QUORIX_DS_RECORD_IO(FixedDataParam)
QUORIX_DS_RECORD_IO(SequenceDataParam)
QUORIX_DS_RECORD_IO(DateDataParam)
QUORIX_DS_RECORD_IO(TimeDataParam)
QUORIX_DS_RECORD_IO(ShiftDataParam)
QUORIX_DS_RECORD_IO(SocketDataParam)
QUORIX_DS_RECORD_IO(SerialDataParam)
QUORIX_DS_RECORD_IO(FileDataParam)
QUORIX_DS_RECORD_IO(KeyboardDataParam)

#undef QUORIX_DS_RECORD_IO
