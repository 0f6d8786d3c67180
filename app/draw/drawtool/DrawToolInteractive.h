#pragma once

#include <QObject>

// The process-wide registry of the canvas drawing tools: every tool registers itself here when it
// is created, and the registry knows which tool type is current (0: none). It lives on the GUI
// thread from start-up to the end of the process.
class DrawToolInteractive : public QObject {
    Q_OBJECT

public:
    // Created on first use, never deleted.
    static DrawToolInteractive* instance();

    // The current tool type; 0 while no tool is current.
    int currentType() const { return m_current; }

private:
    DrawToolInteractive();

    int m_current = 0;
};

// Creates one instance of every drawing tool, each of which registers itself with the registry.
// Only the first call does anything.
void createDrawTools();
