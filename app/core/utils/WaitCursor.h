#pragma once

// The busy cursor for a stretch of work, and a stopwatch for the debug output.

#include <QtGlobal>

// Shows the busy cursor while it lives; the destructor waits delayMs before restoring it.
class WaitCursorGuard {
public:
    explicit WaitCursorGuard(int delayMs = 10, bool enabled = true);
    ~WaitCursorGuard();
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;

private:
    int m_delayMs;
    bool m_enabled;
};

// Writes "<name>>>MSecsElapse: <n>ms" to the debug output on report().
class MSecsElapseTimer {
public:
    explicit MSecsElapseTimer(const char* name);
    qint64 elapsed() const;
    void report() const;

private:
    char m_name[64];
    qint64 m_startMs;
};
