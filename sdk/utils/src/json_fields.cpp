/*
 * Copies out the members of an object whose keys are not in a given list, comparing each key with
 * the list exactly, case included.
 */
#include "utils/JsonFields.h"

namespace utils {

JsonObject unknownKeys(const JsonObject& obj, const std::vector<std::string>& known)
{
    JsonObject extra;
    for (const auto& item : obj.items()) {
        bool isKnown = false;
        for (const std::string& k : known)
            if (k == item.first) {
                isKnown = true;
                break;
            }
        if (!isKnown)
            extra.setValue(item.first.c_str(), item.second);
    }
    return extra;
}

} // namespace utils
