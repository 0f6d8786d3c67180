#pragma once

// A JSON object with one large array member (a document's shapes), read and written an item at a
// time so that the array never exists as a whole tree: reading keeps the file text and one item,
// writing keeps one item and a buffer of text.

#include "utils/Json.h"
#include "utils/SdkError.h"

#include <cstddef>
#include <functional>
#include <string>

namespace utils {

// Takes the items of the streamed array. begin() starts each array of that key (a repeated key
// replaces the earlier one's items, as the last value of a repeated key counts); item() gets
// each item with its index and may move from it (it is dropped after the call).
//
// An item that is an object may have a large array member of its own (a group's members): for
// each array member met, nested() is asked with the member's key and the item's members read so
// far (the keys before it). A reader it returns gets that array's items the same way (and may
// nest again); the item then holds an empty array in the member's place. The returned reader is
// the caller's and must live until item() is called for the object that holds the array. A
// failure of a nested reader is its own to keep: it stops that array's handing over only.
class JsonTextReader;
class JsonItemReader {
public:
    virtual ~JsonItemReader() = default;
    virtual void begin() { }
    virtual SdkError item(size_t index, JsonValue& item) = 0;
    virtual JsonItemReader* nested(const std::string& key, const JsonObject& before)
    {
        (void)key;
        (void)before;
        return nullptr;
    }
    // The same for an item's string member named textKey() (a picture's base64 text; no member
    // when null): a reader returned gets the string's text as it is read, and the item holds an
    // empty string in its place.
    virtual const char* textKey() const { return nullptr; }
    virtual JsonTextReader* text(const std::string& key, const JsonObject& before)
    {
        (void)key;
        (void)before;
        return nullptr;
    }
};

// Takes the text of a string member, unescaped, in pieces of whole UTF-8 sequences as the parser
// reaches them, so that it is never held whole. False from piece() stops the handing over (the
// reader keeps its failure); the rest of the string is still read through.
class JsonTextReader {
public:
    virtual ~JsonTextReader() = default;
    virtual bool piece(const char* data, size_t size) = 0;
};

// Parses the object `text` like JsonObject::fromJson, except that when its member `arrayKey` is
// an array, its items go one by one to `reader`; `top` then holds an empty array under that key,
// in its place. A member of another type is kept in `top` as usual.
//
// A failure from item() is kept and no further items of that array are handed over, but the
// rest of the text is still read: malformed or cut text gives kErrParser (and kErrTypeMismatch
// a top level that is not an object) even after such a failure, and `top` is then unchanged.
// Otherwise `top` holds the object and the kept failure, if any, is returned, so that the caller
// can still check the other members first.
SdkError parseJsonStreaming(const char* text, size_t size, const char* arrayKey, JsonItemReader& reader,
                            JsonObject& top);
// The same over a text of at most `size` bytes that `read` hands a block at a time (read(into,
// max) puts up to max bytes at `into` and says how many, 0 at its end): read as the parser reaches
// it, and given back to the system once passed, so that a large file's text is never held whole.
// A string handed to a JsonTextReader comes in pieces that end where a block does.
// kErrMemoryNotEnough when the address space for `size` bytes cannot be had.
using JsonTextSource = std::function<size_t(char* into, size_t max)>;
SdkError parseJsonStreaming(const JsonTextSource& read, size_t size, const char* arrayKey, JsonItemReader& reader,
                            JsonObject& top);

// Writes `top` exactly as top.toJson(compact, indent) would, except that the value of its member
// `arrayKey` (present in `top` to give its place; its value is not read) is an array of `count`
// objects that `makeItem` fills one at a time. The text goes to `sink` in pieces of about
// `chunk` bytes; false from `sink` stops the writing and is returned. A number JSON has no text
// for (NaN, infinity) stops it too and gives false: what was written would not read back.
using JsonItemWriter = std::function<void(size_t index, JsonObject& item)>;
using JsonTextSink = std::function<bool(const char* data, size_t size)>;
bool writeJsonStreaming(const JsonObject& top, bool compact, int indent, const char* arrayKey, size_t count,
                        const JsonItemWriter& makeItem, const JsonTextSink& sink, size_t chunk = size_t(1) << 20);

// Where a streamed item writes itself: as one record, or as a record whose own large array member
// (a group's members, a path's points) is written an item at a time the same way. Each item
// writes exactly one record or value; the text is that of the record with the array in place.
class JsonRecordWriter;
using JsonRecordItem = std::function<bool(size_t index, JsonRecordWriter& out)>;
class JsonRecordWriter {
public:
    virtual ~JsonRecordWriter() = default;
    // False once the writing stopped (the sink failed, or a number JSON has no text for).
    virtual bool record(const JsonObject& record) = 0;
    // `record` with its member `arrayKey` (present to give its place; its value is not read) an
    // array of `count` items, each written by writeItem in turn.
    virtual bool record(const JsonObject& record, const char* arrayKey, size_t count, const JsonRecordItem& writeItem)
        = 0;
    // An item that is a value of its own rather than a record (a point of a long path): the text
    // is that of the value.
    virtual bool value(const JsonValue& value) = 0;
    // `record` with its member `stringKey` (present to give its place; its value is not read) a
    // string whose text `writeText` hands, in pieces of whole UTF-8 sequences, to the function it
    // is given (a picture's base64 text, never held whole). False from either stops the writing.
    using TextPiece = std::function<bool(const char* data, size_t size)>;
    using StringPieces = std::function<bool(const TextPiece& piece)>;
    virtual bool record(const JsonObject& record, const char* stringKey, const StringPieces& writeText) = 0;
};

// writeJsonStreaming whose items write themselves, and may stream arrays of their own.
bool writeJsonStreaming(const JsonObject& top, bool compact, int indent, const char* arrayKey, size_t count,
                        const JsonRecordItem& writeItem, const JsonTextSink& sink, size_t chunk = size_t(1) << 20);

} // namespace utils
