#pragma once

#include "utils/SdkError.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SeriDocument;
namespace utils {
class JsonObject;
class path;
} // namespace utils

// The program's own user-interface settings, one record kept in uiparam.cfg of the
// configuration folder. A single instance lives for the whole process; consumers read a copy
// (get), change fields and store the copy back whole (set), then save when the change must
// survive. Worker threads change single fields through update(), which cannot lose a change
// made meanwhile by another thread. The instance is guarded by one lock: read and change it
// only through get, set, update, load and save, never through its fields directly.
class UiParam {
public:
    UiParam();
    UiParam(const UiParam&) = default;
    UiParam& operator=(const UiParam&) = default;

    // The single record, created on first use: defaults, then the stored file.
    static UiParam* instance();

    // A copy of the whole record (of the instance when store is null).
    static UiParam get(const UiParam* store = nullptr);

    // Replaces the whole record.
    void set(UiParam value);

    // Runs fn on the instance under the lock, so that a thread changes only the fields it
    // touches. fn must not save, nor wait for another thread that uses the store.
    static void update(const std::function<void(UiParam&)>& fn);

    // uiparam.cfg: save writes the record whole; load reads it into the record when the file
    // exists. Both return the library's error code (0 = success).
    SdkError save();
    SdkError load();

    // Every key in file order; a failing key is raised through the error handler, whose answer
    // 1 stops the record with that code (any other answer goes on with the next key).
    SdkError toJson(utils::JsonObject& json) const;
    SdkError fromJson(const utils::JsonObject& json);

    // Member order as in the record; the JSON key is the member name, except that fieldWidth and
    // fieldHeight are written under "workAreaWidth" and "workAreaHeight", which load back into
    // workAreaWidth and workAreaHeight.
    std::vector<std::string> historyDocuments; // newest first
    std::vector<std::string> lastDocuments;
    int mainViewValue = 16777215;
    bool isSnapGrid = false;
    bool showGrid = true;
    bool showRuler = true;
    uint8_t anchorType = 4;
    int appStartOpenFile = 0;
    float workAreaWidth = 100.0f; // millimetres
    float workAreaHeight = 100.0f;
    float fieldWidth = 100.0f; // galvanometer field
    float fieldHeight = 100.0f;
    int workAreaFactor = 1;
    int workAreaColor = 0xFFFFFF;
    int freeAreaColor = 0xFFFFFF;
    int gridStyle = 0;
    int fixGridInterval = 10;
    float pasteOffsetX = 5.0f;
    float pasteOffsetY = 5.0f;
    bool autoSaveEnable = false;
    int autoSaveInterval = 10; // minutes
    float keyboardSmallMoveStep = 0.5f;
    float keyboardLargeMoveStep = 10.0f;
    float keyboardRotate = 30.0f; // degrees
    float keyboardScale = 15.0f;
    std::string currentLang = "tr_en";
    bool bEnableJM = false;
    int painterRenderHint = 0;
    std::array<int, 32> penColor {}; // colour index of each pen
    int markType = 0;
    int borderWidth = 0;
    bool borderWidth_show = false;
    // Kept out of uiparam.cfg (written there empty): the file is copied to the controller and to
    // backups, so the token lives in a file of its own that only the user can read.
    std::string token;
    std::string shopUrl;
    std::string serverUrl;
    int lastConnectedBoard = 1000;
    std::string storeLocation;
    float leClamp = 20.0f;
    int IsTips = 0;
    bool IsDisclaimerStatus = false;
    float fBestFocalDistance = 277.0f;
    float fBestFocalDistance_B = 381.0f;
    float fAdjustHeightModuleValue = 0.0f;
    bool debugStatus = false;
    std::string fpgaAppVer;
    std::string fpgaAppVerUrl;
    bool redSignal_checkbox = false;

    // In memory only (never in uiparam.cfg): set while the internal-carving dialog runs.
    bool internalCarve = false;
};

// Exact, case-sensitive comparison with every entry.
bool containsPath(const std::string& path, const std::vector<std::string>& list);

// Writes a document atomically to a file that only the user can read (also while it is being
// written): the sign-in token and the user table.
SdkError writePrivateDocument(const SeriDocument& doc, const utils::path& path);
