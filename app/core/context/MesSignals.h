#pragma once

#include "mark/DevPar.h"
#include "mark/MarkState.h"
#include "zurDI/DevPar.h"
#include "zurDI/ZurDoc.h"

#include <QObject>
#include <QString>

#include <cstdint>

// The signals of the device client's message relay. The relay itself (the client's callback
// object) belongs to the application; windows at every level connect to these signals through
// AppContext::mesSignals() without knowing it. Each signal carries copies of its arguments and
// arrives queued on the GUI thread.
class MesSignals : public QObject {
    Q_OBJECT

public:
    explicit MesSignals(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void signal_Com_Key(DevPar devPar, int key, int event);
    void signal_devLink(DevPar devPar, bool bOk);
    // By reference: a move of everything names every shape, and a receiver on this thread needs
    // no copy of the list (one queued elsewhere still gets its own).
    void signal_docShapeChanged(ZurDocPtr pDoc, const ShapeList& changedList);
    void signal_selectedShapeChanged(ZurDocPtr pDoc);
    void signal_gpio_changed(DevPar devPar, int type, uint64_t value);
    void signal_key_changed(DevPar devPar, int type, int value);
    void signal_laserio_changed(DevPar devPar, uint64_t value);
    void signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString msg);
    void signal_devMarkstateMulit(DevPar devPar, MarkState curState, MarkState preState, QString msg);
    void signal_devMarkError(DevPar devPar, int32_t errorType, QString str);
    void signal_devMarkDataChanged(DevPar devPar, MarkDataType type);
    void signal_devMsg(DevPar devPar, int32_t msgId, QString msg, QString param);
    void signal_devAttachDetach(DevPar devPar, bool attach);
    void signal_devDoorStatus(DevPar devPar, bool status);
    void signal_devFocusStatus(DevPar devPar, bool status);
    void signal_devFlameStatus(DevPar devPar, bool status);
    void signal_devFcousFailStatus(DevPar devPar, bool status);
    // Declared for the screen link; nothing raises it.
    void signal_fpga_comm(DevPar devPar, int index);
    void signal_PenSwitchEvent(DevPar devPar, int index);
};
