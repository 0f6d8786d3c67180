/*
 * Keeps the one registered list without owning it; a destroyed list clears only its own
 * registration.
 */
#include "ObjectListLink.h"

namespace {

ObjectListLink* s_link = nullptr;

} // namespace

ObjectListLink::~ObjectListLink()
{
    if (s_link == this)
        s_link = nullptr;
}

ObjectListLink* ObjectListLink::instance()
{
    return s_link;
}

void ObjectListLink::setInstance(ObjectListLink* link)
{
    s_link = link;
}
