#pragma once

// The program's device search as the windows below the application use it: start a search and
// hear of its end. The application's finder implements it and registers itself when it is made;
// without one (a window tested alone) instance() is null.

#include "mark/DevPar.h"

#include <QMetaType>
#include <QObject>

#include <map>
#include <string>

// The controllers a search found, keyed by the library's device key.
using DevParMap = std::map<std::string, DevPar>;
Q_DECLARE_METATYPE(DevParMap)

class DeviceSearch : public QObject {
    Q_OBJECT

public:
    // The registered search, or null.
    static DeviceSearch* instance();

    // Starts a search of the communication type (0: one search, no background search after it).
    virtual bool startSearch(int commType) = 0;

signals:
    // Raised on the thread that ended the search; connect queued or automatically.
    void signal_SearchEnd(std::map<std::string, DevPar> dev);

protected:
    DeviceSearch();
    ~DeviceSearch() override;
};
