/*
 * Keeps the registered handler in one atomic pointer, null until set and not owned.
 */
#include "IObjListRowHandler.h"

#include <atomic>

namespace {

std::atomic<IObjListRowHandler*> s_handler {nullptr};

} // namespace

IObjListRowHandler* IObjListRowHandler::instance()
{
    return s_handler.load();
}

void IObjListRowHandler::setInstance(IObjListRowHandler* handler)
{
    s_handler.store(handler);
}
