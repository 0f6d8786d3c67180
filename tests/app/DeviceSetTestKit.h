#pragma once

// What the device configuration tests share: the working sets of the parameter manager, and
// finding and typing into the controls of a page or dialog by name.

#include "zurDI/ZurParamMgr.h"

#include <QLineEdit>
#include <QTest>

namespace devicetest {

// The working ("default") set of parameter set `source`.
inline ZurLaserSet workingSet(int source)
{
    return ZurParamMgr::instance()->getZurParam(source).getParam("default");
}

inline void setWorkingSet(int source, const ZurLaserSet& set)
{
    ZurParam param = ZurParamMgr::instance()->getZurParam(source);
    param.setParam(set);
    ZurParamMgr::instance()->setZurParam(param, source);
}

// The child of that name; a warning names it when there is none.
template <class T> T* child(QObject* parent, const char* name)
{
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qWarning("no %s", name);
    return w;
}

// Replaces the field's text by typing.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace devicetest
