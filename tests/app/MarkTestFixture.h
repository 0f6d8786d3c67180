#pragma once

// What the marking request and marking panel tests share: a document shown on a canvas, the
// simulated controller opened as the current device, message boxes answered and recorded, and a
// hand on the modal dialogs that a request opens.

#include "CanvasTestKit.h"
#include "Shapes.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "panels/device/MarkStatusDlg.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/MesObject.h"
#include "utils/Cancel.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/WaitingDialog.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"
#include "zurDI/ZurSim.h"

#include <QApplication>
#include <QByteArrayList>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace marktest {

constexpr int kWaitMs = 20000; // generous: only a failing test waits this long

// A document on a canvas whose page (the marking range) is width x height about the centre.
struct Canvas : kit::DocumentTab {
    explicit Canvas(const QRectF& page = QRectF(-55, -40, 110, 80))
    {
        view.setWorkArea(page);
        // Quick pens: the simulated runs take a few milliseconds.
        ZurPenArray pens;
        for (ZurPenParam& p : pens) {
            p.runSpeed = 1000.0f;
            p.openDelay = p.shutDelay = p.endDelay = p.cornerDelay = 0;
        }
        doc->setZurPenArray(pens);
    }

    // A rectangle whose range starts at (left, bottom).
    ShapePtr addRect(double left, double bottom, double w, double h)
    {
        const ShapePtr r = quorix::test::cornerRect(left, bottom, w, h);
        doc->addShape(ShapeList {r});
        return r;
    }
};

// Message boxes answered with their first button and recorded as "title|text".
struct Boxes {
    QStringList seen;
    std::function<void(const BoxRequest&)> onBox; // runs inside the box's modal loop
    int answerWith = 0; // the button a box that has it is answered with (0: its first)

    void install()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            seen << r.title + QLatin1Char('|') + r.text;
            if (onBox)
                onBox(r);
            if (answerWith != 0 && (r.buttons & answerWith))
                return answerWith;
            for (int code : {CMessageBox::Ok, CMessageBox::Yes, CMessageBox::No, CMessageBox::Cancel})
                if (r.buttons & code)
                    return code;
            return 0;
        });
    }
    static void remove() { DialogAnswerHook::setForTests(nullptr); }
};

// Notices every dialog of type T that shows and runs `f` on it from inside its modal loop while
// it is still open (a dialog that a quick run closes at once is noticed, but not handed to `f`).
// `atShow` is handed the dialog as it first shows, before its loop runs: what a quick run's
// window says is read there, since the window may have closed before `f` would come.
template <typename T> class OnModal : public QObject {
public:
    explicit OnModal(std::function<void(T*)> f, std::function<void(T*)> atShow = nullptr)
        : m_f(std::move(f))
        , m_atShow(std::move(atShow))
    {
        qApp->installEventFilter(this);
    }
    ~OnModal() override { qApp->removeEventFilter(this); }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (T* dialog = qobject_cast<T*>(watched)) {
                if (!m_seen) {
                    m_seen = true;
                    if (m_atShow)
                        m_atShow(dialog);
                    QPointer<T> guard(dialog);
                    QTimer::singleShot(0, this, [this, guard] {
                        if (guard && guard->isVisible())
                            m_f(guard.data());
                    });
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(T*)> m_f;
    std::function<void(T*)> m_atShow;
    bool m_seen = false;
};

// Emits a device callback from a thread of its own, as the device client does.
inline void onDeviceThread(const std::function<void()>& f)
{
    std::thread t(f);
    t.join();
}

inline bool waitFor(const std::function<bool()>& done, int ms = kWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(2);
    }
    return true;
}

// On a worker thread (no events turn): waits until another thread sets `flag`; its value then.
inline bool waitForFlag(const std::atomic<bool>& flag, int ms = kWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (!flag.load() && t.elapsed() < ms)
        QThread::msleep(5);
    return flag.load();
}

// The "default" laser set of parameter set 0 changed in memory.
inline void editDefaultSet(const std::function<void(ZurLaserSet&)>& edit)
{
    ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    ZurLaserSet laser = set.getParam("default");
    edit(laser);
    set.setParam(laser);
    ZurParamMgr::instance()->setZurParam(set, 0);
}

// The Z axis of parameter set 0 spanning zMin to zMax: axis 2, 1000 pulses a turn of 5 mm (a 2 mm
// step is 400 pulses), no limit switches, quick, and stored in move mode 3.
inline void setZAxis(float zMin, float zMax)
{
    ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    ExtAxisPar& z = set.extMarkerPar.axisZParExt;
    z.mvMode = 3;
    z.axset.axisId = 2;
    z.axset.pitchPulse = 1000;
    z.axset.screwPitch = 5.0f;
    z.axset.lEnable = false;
    z.axset.lLeftP = zMin;
    z.axset.lRightP = zMax;
    z.runS = 50.0f;
    ZurParamMgr::instance()->setZurParam(set, 0);
}

// The program's relay and client, and the first simulated controller opened as the current device:
// the members of the test objects that mark on the simulated controller.
struct OnSimulator {
    MesObject* relay = nullptr;
    std::shared_ptr<ZurClientProcess> client;
    std::shared_ptr<ZurSimController> sim;
    std::shared_ptr<ZurDev> dev;

    // A failure is a failed check of the calling test.
    void openSimulator()
    {
        const CApp* app = CApp::instance();
        QVERIFY(app && app->mesObject() && app->client());
        relay = app->mesObject();
        client = app->client();
        const auto controllers = ZurSim::instance()->controllers();
        QVERIFY(!controllers.empty());
        sim = controllers.front();
        QCOMPARE(ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
        dev = ZurDevMgr::instance()->getCurrentDev();
        QVERIFY(dev && dev->isValid());
    }

    // The controller opened again as the current device when a test removed it.
    bool reopenDevice()
    {
        if (!ZurDevMgr::instance()->getCurrentDev()
            && ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr) != kErrSuccess)
            return false;
        dev = ZurDevMgr::instance()->getCurrentDev();
        return dev != nullptr;
    }

    // Stops a preview once the red light runs (its status dialog then closes).
    std::unique_ptr<OnModal<MarkStatusDlg>> previewStopper()
    {
        return std::make_unique<OnModal<MarkStatusDlg>>([this](MarkStatusDlg*) {
            QVERIFY(waitFor([this] { return sim->markState() == MarkStatePreview; }));
            client->stopMark(nullptr);
        });
    }
};

// The frames the touch screen would have received, each as upper-case hex; `keep`, when given,
// chooses which.
class ScreenRecorder {
public:
    explicit ScreenRecorder(std::function<bool(const QByteArray& hex)> keep = nullptr)
        : m_keep(std::move(keep))
    {
    }
    void add(const QByteArray& frame)
    {
        const QByteArray hex = frame.toHex().toUpper();
        if (m_keep && !m_keep(hex))
            return;
        QMutexLocker lock(&m_mutex);
        m_frames.append(hex);
    }
    QByteArrayList take()
    {
        QMutexLocker lock(&m_mutex);
        QByteArrayList out;
        out.swap(m_frames);
        return out;
    }

private:
    std::function<bool(const QByteArray&)> m_keep;
    QMutex m_mutex;
    QByteArrayList m_frames;
};

// The relay's mark states as they reach the GUI thread, read like a signal spy. The controller's
// thread emits them: a spy filled there would grow while the test reads or clears it here.
class StateLog : public QObject {
public:
    explicit StateLog(MesObject* relay)
    {
        connect(
            relay, &MesObject::signal_devMarkState, this,
            [this](const DevPar&, MarkState cur, MarkState pre, const QString& msg) {
                m_seen.append(QList<QVariant> {QVariant(), QVariant::fromValue(cur), QVariant::fromValue(pre), msg});
            },
            Qt::QueuedConnection);
    }
    // Each read takes in first what was emitted until then.
    int count() const { return taken().count(); }
    void clear()
    {
        taken();
        m_seen.clear();
    }
    QList<QList<QVariant>>::const_iterator begin() const { return taken().cbegin(); }
    QList<QList<QVariant>>::const_iterator end() const { return m_seen.cend(); }

private:
    const QList<QList<QVariant>>& taken() const
    {
        QCoreApplication::sendPostedEvents(const_cast<StateLog*>(this), QEvent::MetaCall);
        return m_seen;
    }
    QList<QList<QVariant>> m_seen;
};

// Cancel pressed in a run's wait box while its job is being built: the builder waits at its first
// cancellation point (utils::setCancellationProbe) until the box is up and its Cancel was
// pressed, then goes on as a build does once the user gave up. The test's answer hook passes
// every box to answer().
class CancelWhileBuilding {
public:
    CancelWhileBuilding()
    {
        utils::setCancellationProbe([this](uint64_t passed) {
            if (passed != 1)
                return;
            m_reached = true;
            waitForFlag(m_pressed);
        });
    }
    ~CancelWhileBuilding() { utils::setCancellationProbe(nullptr); }
    CancelWhileBuilding(const CancelWhileBuilding&) = delete;
    CancelWhileBuilding& operator=(const CancelWhileBuilding&) = delete;

    // Presses Cancel in a wait box and records the box ("title|text", then its line afterwards);
    // false for any other box.
    bool answer(const BoxRequest& r)
    {
        if (r.kind != BoxRequest::Wait)
            return false;
        auto* cancel = r.box->findChild<QPushButton*>(QStringLiteral("btn_cancel"));
        if (!cancel)
            return false;
        QTest::mouseClick(cancel, Qt::LeftButton);
        m_boxes << r.title + QLatin1Char('|') + r.text + QLatin1Char('|')
                       + r.box->findChild<QLabel*>(QStringLiteral("label_hint"))->text();
        m_pressed = true;
        return true;
    }
    // The wait boxes cancelled: "title|message|line after Cancel".
    QStringList boxes() const { return m_boxes; }
    // A build reached its first cancellation point.
    bool reached() const { return m_reached; }
    // What each cancelled box should have shown.
    static QString expectedBox()
    {
        return WaitingDialog::trWaiting() + QLatin1Char('|')
               + QCoreApplication::translate("MarkMgrDlgKEV", "正在生成打标数据，请稍候…") + QLatin1Char('|')
               + QCoreApplication::translate("WaitingDialog", "Cancelling...");
    }

private:
    std::atomic<bool> m_reached {false};
    std::atomic<bool> m_pressed {false};
    QStringList m_boxes;
};

} // namespace marktest
