/*
 * Keeps one registered context and forwards static lookups to it, giving null when there is none.
 */
#include "AppContext.h"

namespace {

QPointer<AppContext>& registered()
{
    static QPointer<AppContext> context;
    return context;
}

} // namespace

AppContext::AppContext(QObject* parent)
    : QObject(parent)
{
}

AppContext::~AppContext()
{
    // Clears the entry before the members go, as QPointer itself resets only in the QObject
    // destructor. A different context registered since stays registered.
    if (registered() == this)
        registered() = nullptr;
}

AppContext* AppContext::instance()
{
    return registered();
}

void AppContext::setInstance(AppContext* context)
{
    registered() = context;
}

std::shared_ptr<ZurClientProcess> AppContext::deviceClient()
{
    const AppContext* context = instance();
    return context ? context->client() : nullptr;
}

MesSignals* AppContext::relay()
{
    const AppContext* context = instance();
    return context ? context->mesSignals() : nullptr;
}

IOEMObject* AppContext::edition()
{
    const AppContext* context = instance();
    return context ? context->oemObject() : nullptr;
}
