#pragma once

// The device client's callbacks as the device tests see them: every callback recorded with the
// thread it came on, and waits for what a run is expected to report.

#include "zurDI/ZurMsg.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorix::test {

// How long a device test waits for a callback at most: only a failing test waits this long.
constexpr int kDeviceWaitMs = 20000;

struct DeviceEvent {
    enum Kind {
        State,
        Data,
        Msg,
        Link,
        Attach,
        Detach,
        Door,
        Focus,
        FocusFail,
        Flame,
        Gpio,
        Key,
        DocChanged,
        Upgrade,
        Error,
        Keyboard
    };
    DeviceEvent(Kind k = State, int a_ = 0, int b_ = 0, uint64_t value_ = 0, std::string text_ = {}, DevPar dev_ = {},
                std::thread::id thread_ = {}, std::string param_ = {})
        : kind(k)
        , a(a_)
        , b(b_)
        , value(value_)
        , text(std::move(text_))
        , dev(std::move(dev_))
        , thread(thread_)
        , param(std::move(param_))
    {
    }

    Kind kind;
    int a = 0;
    int b = 0;
    uint64_t value = 0;
    std::string text;
    DevPar dev;
    std::thread::id thread;
    std::string param; // a device message's parameter text
};

class DeviceRecorder : public ZurMsg {
public:
    using Predicate = std::function<bool(const DeviceEvent&)>;

    // Where the record stands: pass it to the calls below to see only what came after.
    size_t mark()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events.size();
    }
    std::vector<DeviceEvent> since(size_t from)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::vector<DeviceEvent>(m_events.begin() + static_cast<long>(std::min(from, m_events.size())),
                                        m_events.end());
    }
    // Waits until an event after `from` satisfies the predicate.
    bool waitFor(size_t from, const Predicate& pred, int ms = kDeviceWaitMs) { return waitCount(from, pred, 1, ms); }
    // Waits until `count` events after `from` satisfy the predicate.
    bool waitCount(size_t from, const Predicate& pred, int count, int ms = kDeviceWaitMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            int n = 0;
            for (size_t i = from; i < m_events.size(); ++i)
                n += pred(m_events[i]) ? 1 : 0;
            return n >= count;
        });
    }
    bool waitState(size_t from, int state, int ms = kDeviceWaitMs)
    {
        return waitFor(
            from, [state](const DeviceEvent& e) { return e.kind == DeviceEvent::State && e.a == state; }, ms);
    }
    int count(size_t from, DeviceEvent::Kind kind)
    {
        int n = 0;
        for (const DeviceEvent& e : since(from))
            n += e.kind == kind ? 1 : 0;
        return n;
    }
    // The (current, previous) pairs of the state changes after `from`.
    std::vector<std::pair<int, int>> states(size_t from)
    {
        std::vector<std::pair<int, int>> out;
        for (const DeviceEvent& e : since(from))
            if (e.kind == DeviceEvent::State)
                out.emplace_back(e.a, e.b);
        return out;
    }

    // Called for every event on the thread that raised it, outside the recorder's lock.
    // Returns once no call of the hook it replaces runs any more (on a device thread): what that
    // one captured, often the test function's locals, may then end.
    void setHook(std::function<void(const DeviceEvent&)> hook)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
        if (!t_inHook)
            m_cv.wait(lock, [this] { return m_hookCalls == 0; });
    }
    // The answer the operator gives to a keyboard source (none, or false: cancel).
    void setKeyboard(std::function<bool(const KeyboardDataParam&, std::wstring&)> answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keyboard = std::move(answer);
    }

    void comKey(const DevPar& d, int key, int event) override { add({DeviceEvent::Key, key, event, 0, {}, d, {}}); }
    void devLink(const DevPar& d, bool ok) override { add({DeviceEvent::Link, ok ? 1 : 0, 0, 0, {}, d, {}}); }
    void gpioChanged(const DevPar& d, int type, uint64_t v) override
    {
        add({DeviceEvent::Gpio, type, 0, v, {}, d, {}});
    }
    void devMarkState(const DevPar& d, int cur, int pre, const char* msg) override
    {
        add({DeviceEvent::State, cur, pre, 0, msg ? msg : "", d, {}});
    }
    void devMarkDataChanged(const DevPar& d, MarkDataType t) override
    {
        add({DeviceEvent::Data, int(t), 0, 0, {}, d, {}});
    }
    void devMarkError(DevPar d, int32_t type, const char* str) override
    {
        add({DeviceEvent::Error, type, 0, 0, str ? str : "", d, {}});
    }
    void devMsg(const DevPar& d, int32_t id, const char* msg, const char* param) override
    {
        add({DeviceEvent::Msg, id, 0, 0, msg ? msg : "", d, {}, param ? param : ""});
    }
    void devAttach(const DevPar& d) override { add({DeviceEvent::Attach, 0, 0, 0, {}, d, {}}); }
    void devUpgradeFpgaMsg(const DevPar& d, int percent, const char*) override
    {
        add({DeviceEvent::Upgrade, percent, 0, 0, {}, d, {}});
    }
    void devDetach(const DevPar& d) override { add({DeviceEvent::Detach, 0, 0, 0, {}, d, {}}); }
    void devDoorStatus(const DevPar& d, int s) override { add({DeviceEvent::Door, s, 0, 0, {}, d, {}}); }
    void devFocusStatus(const DevPar& d, int s) override { add({DeviceEvent::Focus, s, 0, 0, {}, d, {}}); }
    void devFlameStatus(const DevPar& d, int s) override { add({DeviceEvent::Flame, s, 0, 0, {}, d, {}}); }
    void devFcousFailStatus(const DevPar& d, int s) override { add({DeviceEvent::FocusFail, s, 0, 0, {}, d, {}}); }
    void docShapeChanged(ZurDocPtr, ShapeList list) override
    {
        add({DeviceEvent::DocChanged, static_cast<int>(list.size()), 0, 0, {}, DevPar(), {}});
    }
    bool keyboardInput(const KeyboardDataParam& request, std::wstring& value) override
    {
        add({DeviceEvent::Keyboard, 0, 0, 0, request.prompt, DevPar(), {}});
        std::function<bool(const KeyboardDataParam&, std::wstring&)> answer;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            answer = m_keyboard;
        }
        return answer ? answer(request, value) : false;
    }

private:
    void add(DeviceEvent e)
    {
        e.thread = std::this_thread::get_id();
        std::function<void(const DeviceEvent&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(e);
            hook = m_hook;
            if (hook)
                ++m_hookCalls;
        }
        if (hook) {
            struct Calling {
                DeviceRecorder& rec;
                explicit Calling(DeviceRecorder& r)
                    : rec(r)
                {
                    t_inHook = true;
                }
                ~Calling()
                {
                    t_inHook = false;
                    std::lock_guard<std::mutex> lock(rec.m_mutex);
                    --rec.m_hookCalls;
                }
            } calling(*this);
            hook(e);
        }
        m_cv.notify_all();
    }

    static inline thread_local bool t_inHook = false;
    int m_hookCalls = 0; // calls of a hook under way

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<DeviceEvent> m_events;
    std::function<void(const DeviceEvent&)> m_hook;
    std::function<bool(const KeyboardDataParam&, std::wstring&)> m_keyboard;
};

} // namespace quorix::test
