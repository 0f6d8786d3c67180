#pragma once

#include "utils/SdkError.h"
#include "zurDI/DevPar.h"

#include <map>
#include <memory>
#include <string>

// The device search: a thread that looks for controllers every second while a search is needed,
// reports controllers that appear (devAttach) and disappear (devDetach) and calls the search-end
// callback after each search. Maps are keyed by the controller's mac text.
class ZurFindDev {
public:
    using SearchEndCB = void (*)(void* context, std::map<std::string, DevPar>& found);

    static ZurFindDev* instance();

    // Starts the search thread; true when it runs.
    bool init(CommType type, bool periodic, bool reportAttach);
    void setSearchEndCB(SearchEndCB cb, void* context);
    // One search on the caller's thread.
    SdkError searchCard(CommType type, std::map<std::string, DevPar>& found, bool, bool, bool, uint16_t);
    void setNeedFind(bool need);
    // The next search reports every present controller as new.
    void setNeedClear(bool clear);
    void setFindType(CommType type);
    CommType getFindType() const;
    // Stops the search thread.
    void unInit();

    ~ZurFindDev();

private:
    ZurFindDev();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
