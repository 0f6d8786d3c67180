/*
 * Moves one light source's laser set between the parameter manager and a page's controls, and
 * reads the height sensor on a worker thread. Loading goes from the manager to the caller's
 * record, then the page's copy, then the controls. Storing runs the same way back and ends with
 * the files and the controller. The caller's record carries the fields that the page does not
 * edit.
 */
#include "ParaBase.h"

#include "DeviceParamCopy.h"

#include "panels/peripherals/HeightModule.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurParamMgr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>

ParaBase::ParaBase(QWidget* parent)
    : CWidget(parent)
{
}

void ParaBase::keyPressEvent(QKeyEvent* e)
{
    CWidget::keyPressEvent(e);
    if (e->key() == Qt::Key_Escape)
        e->ignore();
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
    saveDeviceParamFiles();
    return SaveParamToDevice();
}

void putPageSource(QWidget* page, ZurLaserSet& record, int source)
{
    // saveParam must come before exportParam: the export reads the page's copy, which is stale
    // until the controls are read back. If the page is not a ParaBase, the record is stored as it
    // stands.
    if (auto* base = qobject_cast<ParaBase*>(page)) {
        base->saveParam();
        base->exportParam(record);
    }
    ZurParamMgr* mgr = ZurParamMgr::instance();
    // set is a local copy, so the change reaches the manager only through setZurParam.
    ZurParam set = mgr->getZurParam(source);
    set.setParam(record);
    mgr->setZurParam(set, source);
}

void readHeightModule(QWidget* owner, QPushButton* button, std::function<void(float mm)> onReading)
{
    button->setEnabled(false);
    // Both lambdas share the pair, so it outlives this call. The thread writes it before finished
    // is emitted, so the handler can read it without a lock.
    auto reading = std::make_shared<std::pair<int, float>>(kHeightNoExecutor, 0.0f);
    QThread* reader = QThread::create([reading] { reading->first = getModuleValueHeigh(reading->second); });
    QObject::connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    QObject::connect(reader, &QThread::finished, owner, [owner, button, reading, onReading] {
        button->setEnabled(true);
        const auto [result, mm] = *reading;
        if (result != kHeightOk) {
            CMessageBox::show(owner,
                              QCoreApplication::translate("ConfigOther", "获取焦距测高数据发生错误，错误码:")
                                  + QString::number(result),
                              CMessageBox::titleTip(), CMessageBox::Ok);
            return;
        }
        qInfo().noquote() << "getModuleValueHeigh: " << mm << ", result: " << result;
        if (onReading)
            onReading(mm);
    });
    reader->start();
}
