#pragma once

#include "utils/Path.h"

#include <string>

// The program's folders, fixed once by init(). Every getter is valid after init(); before it,
// init() is called on first use. QUORIX_DATA_DIR, QUORIX_CONFIG_DIR and QUORIX_DEFAULT_DATA_DIR
// move the data, configuration and installed-data folders (tests run in temporary folders).
class ZurDirMgr {
public:
    // Fixes every folder (idempotent), creates the writable ones and copies the installed
    // default config/ into an empty configuration folder.
    static void init();

    static const utils::path& getProgramPath(); // the program's folder
    static const utils::path& getDefaultDataPath(); // installed data: <program>/data
    static const utils::path& getDataPath(); // writable per-user data
    static const utils::path& getDataPath2() { return getDataPath(); }
    static const utils::path& configPath(); // data/config unless overridden
    static const utils::path& userPath(); // data/user
    static const utils::path& systemPath(); // data/system
    static const utils::path& logPath(); // data/logs
    static const utils::path& fontPath(); // data/fonts
    static const utils::path& pluginPath(); // <program>/plugins
    static const utils::path& docPath(); // Documents/Quorix (data/documents when overridden)
    static const utils::path& tempPath(); // data/temp

    static utils::path filePath(const utils::path& folder, const std::string& name);

    // Forgets the fixed folders so that a test can change the overrides and call init() again.
    static void resetForTests();
};
