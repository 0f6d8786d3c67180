#include "UiParam.h"

#include "param/Seri.h"
#include "utils/ErrorHandle.h"
#include "utils/Json.h"
#include "utils/SafeFile.h"
#include "zurDI/ZurDirMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcUiParam, "quorix.uiparam")

namespace {

constexpr const char* kFileName = "uiparam.cfg";
constexpr const char* kTokenFileName = "token.secret";
constexpr int kRespStopOrContinue = utils::ErrorHandle::RespStop | utils::ErrorHandle::RespContinue;

// The handler decides whether a record goes on after a failing key.
bool raiseStops(SdkError err)
{
    return utils::ErrorHandle::instance()->raiseError(err, kRespStopOrContinue) == utils::ErrorHandle::RespStop;
}

// Guards the instance's fields. Recursive, so that a record read inside update() or an error
// policy that reads the store on the same thread does not dead-lock.
std::recursive_mutex& dataLock()
{
    static std::recursive_mutex s_lock;
    return s_lock;
}

// Orders whole saves, so that the file always ends with the latest snapshot.
std::mutex& saveLock()
{
    static std::mutex s_lock;
    return s_lock;
}

utils::path storePath(const char* name)
{
    return ZurDirMgr::configPath().join(std::string(name));
}

// ---------------------------------------------------------------------------------------------
// The key table: one row per key of uiparam.cfg, in file order.

struct KeyRow {
    const char* key;
    SdkError (*read)(const utils::JsonObject& json, const char* key, UiParam& p);
    SdkError (*write)(utils::JsonObject& json, const char* key, const UiParam& p);
};

template <auto Member> SdkError readValue(const utils::JsonObject& json, const char* key, UiParam& p)
{
    return json.get(key, p.*Member);
}

template <auto Member> SdkError writeValue(utils::JsonObject& json, const char* key, const UiParam& p)
{
    return json.set(key, p.*Member);
}

// A list is replaced only when every element was read; the first failing element ends it.
template <auto Member> SdkError readStringList(const utils::JsonObject& json, const char* key, UiParam& p)
{
    SeriArray array(utils::JsonLoad);
    utils::JsonArray items;
    if (SdkError err = json.get(key, items))
        return err;
    array.setArray(std::move(items));
    std::vector<std::string> list;
    list.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i) {
        std::string item;
        if (SdkError err = array.get(i, item))
            return err;
        list.push_back(std::move(item));
    }
    p.*Member = std::move(list);
    return kErrSuccess;
}

template <auto Member> SdkError writeStringList(utils::JsonObject& json, const char* key, const UiParam& p)
{
    SeriArray array(utils::JsonSave);
    array.reserve((p.*Member).size());
    for (const std::string& item : p.*Member)
        array.add(item);
    return json.set(key, array.array());
}

// At most as many numbers as the record holds, from the start of the stored array; the rest keep
// their values. As for lists, nothing changes unless every element read was a number.
SdkError readPenColors(const utils::JsonObject& json, const char* key, UiParam& p)
{
    SeriArray array(utils::JsonLoad);
    utils::JsonArray items;
    if (SdkError err = json.get(key, items))
        return err;
    array.setArray(std::move(items));
    auto colors = p.penColor;
    const size_t n = std::min(array.size(), colors.size());
    for (size_t i = 0; i < n; ++i) {
        if (SdkError err = array.get(i, colors[i]))
            return err;
    }
    p.penColor = colors;
    return kErrSuccess;
}

SdkError writePenColors(utils::JsonObject& json, const char* key, const UiParam& p)
{
    SeriArray array(utils::JsonSave);
    array.reserve(p.penColor.size());
    for (int c : p.penColor)
        array.add(c);
    return json.set(key, array.array());
}

// The sign-in token never goes into uiparam.cfg; the key keeps its place with an empty text.
SdkError writeNoToken(utils::JsonObject& json, const char* key, const UiParam&)
{
    return json.set(key, std::string());
}

template <auto Member> constexpr KeyRow value(const char* key)
{
    return {key, &readValue<Member>, &writeValue<Member>};
}

// The field size is what the file keeps; loading fills the work area in use.
template <auto ReadMember, auto WriteMember> constexpr KeyRow crossed(const char* key)
{
    return {key, &readValue<ReadMember>, &writeValue<WriteMember>};
}

template <auto Member> constexpr KeyRow stringList(const char* key)
{
    return {key, &readStringList<Member>, &writeStringList<Member>};
}

const KeyRow kKeys[] = {
    stringList<&UiParam::historyDocuments>("historyDocuments"),
    stringList<&UiParam::lastDocuments>("lastDocuments"),
    value<&UiParam::mainViewValue>("mainViewValue"),
    value<&UiParam::isSnapGrid>("isSnapGrid"),
    value<&UiParam::showGrid>("showGrid"),
    value<&UiParam::showRuler>("showRuler"),
    value<&UiParam::anchorType>("anchorType"),
    value<&UiParam::appStartOpenFile>("appStartOpenFile"),
    crossed<&UiParam::workAreaWidth, &UiParam::fieldWidth>("workAreaWidth"),
    value<&UiParam::workAreaFactor>("workAreaFactor"),
    crossed<&UiParam::workAreaHeight, &UiParam::fieldHeight>("workAreaHeight"),
    value<&UiParam::pasteOffsetX>("pasteOffsetX"),
    value<&UiParam::pasteOffsetY>("pasteOffsetY"),
    value<&UiParam::autoSaveEnable>("autoSaveEnable"),
    value<&UiParam::autoSaveInterval>("autoSaveInterval"),
    value<&UiParam::keyboardSmallMoveStep>("keyboardSmallMoveStep"),
    value<&UiParam::keyboardLargeMoveStep>("keyboardLargeMoveStep"),
    value<&UiParam::keyboardRotate>("keyboardRotate"),
    value<&UiParam::keyboardScale>("keyboardScale"),
    value<&UiParam::currentLang>("currentLang"),
    value<&UiParam::bEnableJM>("bEnableJM"),
    value<&UiParam::workAreaColor>("workAreaColor"),
    value<&UiParam::freeAreaColor>("freeAreaColor"),
    value<&UiParam::gridStyle>("gridStyle"),
    value<&UiParam::fixGridInterval>("fixGridInterval"),
    value<&UiParam::painterRenderHint>("painterRenderHint"),
    value<&UiParam::serverUrl>("serverUrl"),
    value<&UiParam::shopUrl>("shopUrl"),
    value<&UiParam::lastConnectedBoard>("lastConnectedBoard"),
    value<&UiParam::storeLocation>("storeLocation"),
    {"penColor", &readPenColors, &writePenColors},
    value<&UiParam::markType>("markType"),
    value<&UiParam::borderWidth>("borderWidth"),
    value<&UiParam::borderWidth_show>("borderWidth_show"),
    {"token", &readValue<&UiParam::token>, &writeNoToken},
    value<&UiParam::leClamp>("leClamp"),
    value<&UiParam::IsTips>("IsTips"),
    value<&UiParam::IsDisclaimerStatus>("IsDisclaimerStatus"),
    value<&UiParam::fBestFocalDistance>("fBestFocalDistance"),
    value<&UiParam::fBestFocalDistance_B>("fBestFocalDistance_B"),
    value<&UiParam::fAdjustHeightModuleValue>("fAdjustHeightModuleValue"),
    value<&UiParam::debugStatus>("debugStatus"),
    value<&UiParam::fpgaAppVer>("fpgaAppVer"),
    value<&UiParam::fpgaAppVerUrl>("fpgaAppVerUrl"),
    value<&UiParam::redSignal_checkbox>("redSignal_checkbox"),
};
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == 45, "uiparam.cfg holds 45 keys");

// Every key in file order into `p`, as fromJson says; `failedKeys` counts the keys present but
// unreadable (a missing key loses nothing, one that holds something unreadable would).
SdkError readKeys(const utils::JsonObject& json, UiParam& p, int& failedKeys)
{
    std::lock_guard<std::recursive_mutex> lock(dataLock());
    for (const KeyRow& row : kKeys) {
        if (SdkError err = row.read(json, row.key, p)) {
            if (err != kErrNotFound)
                ++failedKeys;
            if (raiseStops(err))
                return err;
        }
    }
    // Recent documents whose files are gone disappear.
    for (size_t i = p.historyDocuments.size(); i-- > 0;) {
        if (!QFileInfo::exists(QString::fromStdString(p.historyDocuments[i])))
            p.historyDocuments.erase(p.historyDocuments.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return kErrSuccess;
}

// ---------------------------------------------------------------------------------------------
// The token file: {"token": "..."}, readable by the user only.

std::string readTokenFile()
{
    const utils::path path = storePath(kTokenFileName);
    if (!path.isExist())
        return {};
    SeriDocument doc(utils::JsonLoad, ".cfg");
    std::string token;
    if (SdkError err = doc.readFromFile(path); err || doc.get("token", token)) {
        // Kept aside rather than left for the next save to delete; a new file comes with the
        // next sign-in.
        qCWarning(lcUiParam) << "the token file cannot be read; the account stays signed out";
        utils::keepFileAside(path.toQString(), "UiParam");
        return {};
    }
    return token;
}

SdkError writeTokenFile(const std::string& token)
{
    const utils::path path = storePath(kTokenFileName);
    if (token.empty()) {
        // Signed out: nothing to keep.
        if (path.isExist() && !QFile::remove(path.toQString()))
            return kErrWrite;
        return kErrSuccess;
    }
    SeriDocument doc(utils::JsonSave, ".cfg");
    if (SdkError err = doc.set("token", token))
        return err;
    return writePrivateDocument(doc, path);
}

} // namespace

// ---------------------------------------------------------------------------------------------

SdkError writePrivateDocument(const SeriDocument& doc, const utils::path& path)
{
    const QString name = path.toQString();
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The atomic write keeps the permissions of the file it replaces and makes its temporary file
    // owner-only when there is one, so an owner-only file in place keeps every byte private.
    const bool existed = QFileInfo::exists(name);
    if (!existed) {
        QFile placeholder(name);
        if (!placeholder.open(QIODevice::WriteOnly))
            return kErrWrite;
        placeholder.close();
    }
    if (!QFile::setPermissions(name, ownerOnly)) {
        if (!existed)
            QFile::remove(name);
        return kErrWrite;
    }
    const SdkError err = doc.writeToFile(path);
    if (err && !existed)
        QFile::remove(name);
    return err;
}

bool containsPath(const std::string& path, const std::vector<std::string>& list)
{
    for (const std::string& entry : list) {
        if (entry == path)
            return true;
    }
    return false;
}

UiParam::UiParam()
{
    shopUrl = "https://shop.quorix.example/";
    serverUrl = "https://account.quorix.example/";
    for (size_t i = 0; i < penColor.size(); ++i)
        penColor[i] = static_cast<int>(i % 16);
}

UiParam* UiParam::instance()
{
    static UiParam* const s_instance = [] {
        auto* p = new UiParam;
        // The first load keeps the defaults for whatever it cannot read.
        if (SdkError err = p->load())
            qCWarning(lcUiParam, "uiparam.cfg not loaded: error 0x%x", err);
        return p;
    }();
    return s_instance;
}

UiParam UiParam::get(const UiParam* store)
{
    if (!store)
        store = instance();
    std::lock_guard<std::recursive_mutex> lock(dataLock());
    return *store;
}

void UiParam::set(UiParam value)
{
    std::lock_guard<std::recursive_mutex> lock(dataLock());
    *this = std::move(value);
}

void UiParam::update(const std::function<void(UiParam&)>& fn)
{
    UiParam* store = instance();
    std::lock_guard<std::recursive_mutex> lock(dataLock());
    fn(*store);
}

SdkError UiParam::toJson(utils::JsonObject& json) const
{
    std::lock_guard<std::recursive_mutex> lock(dataLock());
    for (const KeyRow& row : kKeys) {
        if (SdkError err = row.write(json, row.key, *this)) {
            if (raiseStops(err))
                return err;
        }
    }
    return kErrSuccess;
}

SdkError UiParam::fromJson(const utils::JsonObject& json)
{
    int failedKeys = 0;
    return readKeys(json, *this, failedKeys);
}

SdkError UiParam::save()
{
    std::lock_guard<std::mutex> ordered(saveLock());
    SeriDocument doc(utils::JsonSave, ".cfg");
    std::string tokenCopy;
    {
        std::lock_guard<std::recursive_mutex> lock(dataLock());
        if (SdkError err = toJson(doc))
            return err;
        tokenCopy = token;
    }
    if (SdkError err = writeTokenFile(tokenCopy))
        return err;
    return doc.writeToFile(storePath(kFileName));
}

// A file that cannot be read, or holds a key that cannot, is kept aside as uiparam.cfg.bad-<time>
// before a save can replace it (whole-file failures are raised through the error handler); the
// token file is never touched by a failed load of uiparam.cfg (an unreadable one is kept aside as
// token.secret.bad-<time>).
SdkError UiParam::load()
{
    // Taken first and kept whatever becomes of uiparam.cfg: the token lives in a file of its own.
    const std::string storedToken = readTokenFile();
    {
        std::lock_guard<std::recursive_mutex> lock(dataLock());
        token = storedToken;
    }
    const utils::path path = storePath(kFileName);
    if (!path.isExist())
        return kErrSuccess;
    SeriDocument doc(utils::JsonLoad, ".cfg");
    if (SdkError err = doc.readFromFile(path)) {
        // The next save would put defaults in its place: keep what it held, and say so.
        qCWarning(lcUiParam, "uiparam.cfg cannot be read: error 0x%x", err);
        utils::keepFileAside(path.toQString(), "UiParam");
        utils::ErrorHandle::instance()->raiseError(err, utils::ErrorHandle::RespStop);
        return err;
    }

    // A token still in the file (written before it moved out) is taken over once.
    std::string fileToken;
    const bool moveToken = doc.get("token", fileToken) == kErrSuccess && !fileToken.empty();
    SdkError result = kErrSuccess;
    int failedKeys = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(dataLock());
        result = readKeys(doc, *this, failedKeys);
        token = moveToken ? fileToken : storedToken;
    }
    if (failedKeys > 0) {
        // The handler has heard of each key; a later save would write defaults for them.
        utils::keepFileAside(path.toQString(), "UiParam");
        return result;
    }
    if (moveToken) {
        if (SdkError err = save())
            qCWarning(lcUiParam, "the token could not be moved out of uiparam.cfg: error 0x%x", err);
    }
    return result;
}
