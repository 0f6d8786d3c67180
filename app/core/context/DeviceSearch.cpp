/*
 * Registers the search on construction; the latest one made replaces any earlier one.
 */
#include "DeviceSearch.h"

namespace {

DeviceSearch* s_search = nullptr;

} // namespace

DeviceSearch::DeviceSearch()
    : QObject(nullptr)
{
    s_search = this;
}

DeviceSearch::~DeviceSearch()
{
    if (s_search == this)
        s_search = nullptr;
}

DeviceSearch* DeviceSearch::instance()
{
    return s_search;
}
