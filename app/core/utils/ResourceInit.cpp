/*
 * Registers two resource collections on the first call; later calls do nothing.
 */
#include "ResourceInit.h"

#include <QtGlobal>

static void initQuorixQrc()
{
    Q_INIT_RESOURCE(quorix);
    Q_INIT_RESOURCE(lang);
}

void quorixInitResources()
{
    static const bool done = (initQuorixQrc(), true);
    Q_UNUSED(done);
}
