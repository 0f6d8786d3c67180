// The settings file uiparam.cfg: any bytes load or are refused (and kept aside), never crash.
#include "FuzzSupport.h"

#include "core/settings/UiParam.h"
#include "zurDI/ZurDirMgr.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString config = ZurDirMgr::configPath().toQString();
    quorix::fuzz::writeInput(QStringLiteral("data/config/uiparam.cfg"), data, size);
    UiParam p;
    p.load();
    // A kept-aside copy per input would fill the folder.
    for (const QString& name : QDir(config).entryList({QStringLiteral("uiparam.cfg.bad-*")}))
        QFile::remove(config + QLatin1Char('/') + name);
    return 0;
}
