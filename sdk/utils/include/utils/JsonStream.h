#pragma once

// A JSON object with one large array member (a document's shapes), read and written an item at a
// time so that the array never exists as a whole tree: reading keeps the file text and one item,
// writing keeps one item and a buffer of text.

#include "utils/Json.h"
#include "utils/SdkError.h"

#include <cstddef>
#include <functional>

namespace utils {

// Takes the items of the streamed array. begin() starts each array of that key (a repeated key
// replaces the earlier one's items, as the last value of a repeated key counts); item() gets
// each item with its index and may move from it (it is dropped after the call).
class JsonItemReader {
public:
    virtual ~JsonItemReader() = default;
    virtual void begin() { }
    virtual SdkError item(size_t index, JsonValue& item) = 0;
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

// Writes `top` exactly as top.toJson(compact, indent) would, except that the value of its member
// `arrayKey` (present in `top` to give its place; its value is not read) is an array of `count`
// objects that `makeItem` fills one at a time. The text goes to `sink` in pieces of about
// `chunk` bytes; false from `sink` stops the writing and is returned. A number JSON has no text
// for (NaN, infinity) stops it too and gives false: what was written would not read back.
using JsonItemWriter = std::function<void(size_t index, JsonObject& item)>;
using JsonTextSink = std::function<bool(const char* data, size_t size)>;
bool writeJsonStreaming(const JsonObject& top, bool compact, int indent, const char* arrayKey, size_t count,
                        const JsonItemWriter& makeItem, const JsonTextSink& sink, size_t chunk = size_t(1) << 20);

} // namespace utils
