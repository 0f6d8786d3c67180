#pragma once

// What the device configuration tests share: the working sets of the parameter manager, and
// finding and typing into the controls of a page or dialog by name.

#include "Children.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurParamMgr.h"

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QList>
#include <QTest>

#include <functional>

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

// The device parameter document the controller stores (empty when it cannot be read).
inline QJsonObject storedParamDocument(const std::shared_ptr<ZurDev>& dev)
{
    Executor* exec = dev->getMarkCtrl()->getExecutor();
    uint32_t length = 0;
    if (!exec->getParamBlobLength(length))
        return QJsonObject();
    QByteArray blob(int(length), '\0');
    if (!exec->readParamBlob(blob.data(), length))
        return QJsonObject();
    return QJsonDocument::fromJson(qUncompress(blob)).object();
}

using quorix::test::child;

// Replaces the field's text by typing.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// How a device test answers the windows it opens (a base of its test object): each dialog runs
// onDialog in its modal loop, whose result presses OK (non-zero) or Cancel; each message box is
// kept in boxes and answered with the first of OK, Yes, No and Cancel it shows.
struct DialogAnswers {
    QList<BoxRequest> boxes;
    std::function<int(QDialog*)> onDialog;

    void installAnswers()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            if (r.kind == BoxRequest::Dialog)
                return onDialog ? onDialog(qobject_cast<QDialog*>(r.box)) : 0;
            boxes.append(r);
            for (int code : {CMessageBox::Ok, CMessageBox::Yes, CMessageBox::No, CMessageBox::Cancel})
                if (r.buttons & code)
                    return code;
            return 0;
        });
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const BoxRequest& r : boxes)
            texts << r.text;
        return texts;
    }
};

} // namespace devicetest
