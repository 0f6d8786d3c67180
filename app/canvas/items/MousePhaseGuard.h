#pragma once

// The mouse-phase word of a canvas scene: 1 press, 2 move, 3 release, 4 double click while the
// matching handler runs, 0 otherwise. A guard writes the phase when it is made and, when it ends,
// the value it was given (not the one it found), so a handler that runs inside another one leaves
// the word at rest rather than at the outer phase.

class MousePhaseGuard {
public:
    enum Phase { kIdle = 0, kPress = 1, kMove = 2, kRelease = 3, kDoubleClick = 4 };

    MousePhaseGuard(int* word, int phase, int restore = kIdle)
        : m_word(word)
        , m_restore(restore)
    {
        if (m_word)
            *m_word = phase;
    }
    ~MousePhaseGuard()
    {
        if (m_word)
            *m_word = m_restore;
    }
    MousePhaseGuard(const MousePhaseGuard&) = delete;
    MousePhaseGuard& operator=(const MousePhaseGuard&) = delete;

private:
    int* m_word;
    int m_restore;
};
