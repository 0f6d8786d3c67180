/*
 * Reduces a JSON object to a 64-bit value by folding its keys and values, in the order items()
 * gives them, into a running hash. Arrays recurse item by item, while a nested object is
 * fingerprinted on its own and folded in as one word. Equal fingerprints suggest equal content but
 * do not prove it.
 */
#include "utils/JsonFingerprint.h"

#include <cstring>
#include <functional>
#include <string>

namespace utils {

namespace {

uint64_t mixFingerprint(uint64_t h, uint64_t v)
{
    // Folds one word in (a golden-ratio combine, then an FNV prime multiply).
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0x100000001b3ULL;
}

uint64_t textFingerprint(uint64_t h, const std::string& text)
{
    // std::hash is only promised to repeat within one run of the program, so results from
    // different runs may not be comparable.
    return mixFingerprint(h, std::hash<std::string>()(text));
}

uint64_t valueFingerprint(uint64_t h, const JsonValue& value)
{
    // The type goes in first, so that true and the integer 1 do not feed the same words.
    h = mixFingerprint(h, static_cast<uint64_t>(value.type()));
    switch (value.type()) {
    case JsonValue::Bool:
        return mixFingerprint(h, value.toBool() ? 1 : 0);
    case JsonValue::Int:
        return mixFingerprint(h, static_cast<uint64_t>(value.toInt()));
    case JsonValue::Double: {
        const double d = value.toDouble();
        uint64_t bits = 0;
        // The bits count, not the numeric value: 0.0 and -0.0 give different words.
        std::memcpy(&bits, &d, sizeof bits);
        return mixFingerprint(h, bits);
    }
    case JsonValue::String:
        return textFingerprint(h, value.toString());
    case JsonValue::Array:
        // The count marks where a nested array ends, telling [[1],2] from [[1,2]].
        h = mixFingerprint(h, value.toArray().size());
        for (const JsonValue& item : value.toArray().items())
            h = valueFingerprint(h, item);
        return h;
    case JsonValue::Object:
        return mixFingerprint(h, jsonFingerprint(value.toObject()));
    default:
        return h;
    }
}

} // namespace

uint64_t jsonFingerprint(const utils::JsonObject& object)
{
    uint64_t h = 0xcbf29ce484222325ULL ^ object.size();
    for (const auto& item : object.items()) {
        h = textFingerprint(h, item.first);
        h = valueFingerprint(h, item.second);
    }
    return h;
}

} // namespace utils
