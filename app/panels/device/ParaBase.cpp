#include "ParaBase.h"

#include "DeviceParamCopy.h"

#include "zurDI/ZurParamMgr.h"

ParaBase::ParaBase(QWidget* parent)
    : CWidget(parent)
{
}

void ParaBase::setParam(const ZurLaserSet& set, int index)
{
    param = set;
    sourceIndex = index;
    loadParam();
}

void loadPageSource(QWidget* page, ZurLaserSet& record, int source)
{
    record = ZurParamMgr::instance()->getZurParam(source).getParam("default");
    if (auto* base = qobject_cast<ParaBase*>(page)) {
        base->setParam(record, source);
        base->loadParam();
    }
}

bool storePageSource(QWidget* page, ZurLaserSet& record, int source)
{
    putPageSource(page, record, source);
    return SaveParamToDevice();
}

void putPageSource(QWidget* page, ZurLaserSet& record, int source)
{
    if (auto* base = qobject_cast<ParaBase*>(page)) {
        base->saveParam();
        base->exportParam(record);
    }
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam set = mgr->getZurParam(source);
    set.setParam(record);
    mgr->setZurParam(set, source);
}
