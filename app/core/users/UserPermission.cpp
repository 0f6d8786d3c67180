#include "UserPermission.h"

#include "PasswordHash.h"
#include "core/context/AppContext.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppJson.h"
#include "core/utils/IniFiles.h"
#include "param/Seri.h"
#include "utils/ErrorHandle.h"
#include "utils/SafeFile.h"
#include "zurDI/ZurDirMgr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

Q_LOGGING_CATEGORY(lcUser, "quorix.user")

namespace {

constexpr const char* kFileName = "user.cfg";
// Left beside user.cfg once a table has been stored: its absence then is a loss, not a first start.
constexpr const char* kStoredMarker = "user.cfg.stored";
constexpr const char* kListKey = "s_userPermissionList";
constexpr int kRespStopOrContinue = utils::ErrorHandle::RespStop | utils::ErrorHandle::RespContinue;
constexpr int kKeyCount = 12;
const QString kDefaultUser = QStringLiteral("Default");

// The permission keys' display names, translated in the general context.
const char* const kPermissionNames[kKeyCount] = {
    QT_TRANSLATE_NOOP("QObject", "System Setting-General"),
    QT_TRANSLATE_NOOP("QObject", "System Setting-Edit"),
    QT_TRANSLATE_NOOP("QObject", "System Setting-User manage"),
    QT_TRANSLATE_NOOP("QObject", "System Setting-Shortkey"),
    QT_TRANSLATE_NOOP("QObject", "System Setting-System"),
    QT_TRANSLATE_NOOP("QObject", "Config-Laser"),
    QT_TRANSLATE_NOOP("QObject", "Config-Galvanometer"),
    QT_TRANSLATE_NOOP("QObject", "Config-IO"),
    QT_TRANSLATE_NOOP("QObject", "Config-Other"),
    QT_TRANSLATE_NOOP("QObject", "Config-Red light"),
    QT_TRANSLATE_NOOP("QObject", "File save"),
    QT_TRANSLATE_NOOP("QObject", "File edit"),
};

bool raiseStops(SdkError err)
{
    return utils::ErrorHandle::instance()->raiseError(err, kRespStopOrContinue) == utils::ErrorHandle::RespStop;
}

void raise(SdkError err)
{
    utils::ErrorHandle::instance()->raiseError(err, kRespStopOrContinue);
}

utils::path storePath()
{
    return ZurDirMgr::configPath().join(std::string(kFileName));
}

QString storedMarkerPath()
{
    return ZurDirMgr::configPath().join(std::string(kStoredMarker)).toQString();
}

void markTableStored()
{
    const QString marker = storedMarkerPath();
    if (QFileInfo::exists(marker))
        return;
    QFile f(marker);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        qCWarning(lcUser) << "cannot write" << marker;
}

struct Binding {
    QPointer<QWidget> widget; // a widget deleted without unbinding is skipped, not touched
    int key = 0;
    int mode = 0;
};

struct ModuleState {
    QList<UserInfo> users;
    QString currentUser = kDefaultUser;
    // Read by the settings helpers on any thread (the group "LANG"), so it has a lock of its own.
    QMutex languageLock;
    QString currentLanguage;
    QString qssPath;
    QString langPath;
    QStringList languageFiles;
    QHash<QWidget*, Binding> bindings;
};

ModuleState& state()
{
    static ModuleState s;
    return s;
}

// Two process-wide translators, created on first use and kept for the life of the process.
QTranslator& programTranslator()
{
    static QTranslator* const t = new QTranslator;
    return *t;
}

QTranslator& qtTranslator()
{
    static QTranslator* const t = new QTranslator;
    return *t;
}

UserInfo* findUser(const QString& name)
{
    for (UserInfo& u : state().users) {
        if (u.name == name)
            return &u;
    }
    return nullptr;
}

bool permittedByBinding(const Binding& b)
{
    // Only an entry that grants the key permits: no user or no entry means no right.
    return UserPermission::permissionState(b.widget, state().currentUser) == UserPermission::Permitted;
}

void applyBinding(const Binding& b)
{
    if (!b.widget)
        return;
    const bool permitted = permittedByBinding(b);
    if (b.mode == UserPermission::HideWhenDenied)
        b.widget->setVisible(permitted);
    else
        b.widget->setEnabled(permitted);
}

void applyAllBindings()
{
    auto& bindings = state().bindings;
    for (auto it = bindings.begin(); it != bindings.end();) {
        if (!it->widget) {
            it = bindings.erase(it);
            continue;
        }
        applyBinding(*it);
        ++it;
    }
}

// The binding of a live widget, or null.
const Binding* bindingOf(QWidget* widget)
{
    const auto it = state().bindings.constFind(widget);
    if (it == state().bindings.constEnd() || !it->widget)
        return nullptr;
    return &*it;
}

// A stored password is a hash; a plain text is left from a table written before passwords were
// hashed. An empty stored password admits nobody.
bool passwordMatches(const QString& stored, const QString& password)
{
    if (stored.isEmpty())
        return false;
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(password, stored);
    const QByteArray a = stored.toUtf8();
    const QByteArray b = password.toUtf8();
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

QString storedForm(const QString& password)
{
    return PasswordHash::isHash(password) ? password : PasswordHash::make(password);
}

// The right to manage users, which "Admin" keeps when the table is lost.
constexpr int kUserManageKey = 3;

// No right the file did not give: every user keeps its name and password and loses every right,
// except that "Admin" keeps the right to manage users, so that the table can be mended from the
// program (signing in as "Admin" still takes the edition's password).
void failClosed()
{
    for (UserInfo& u : state().users) {
        u.permission.clear();
        if (u.name == QLatin1String("Admin"))
            u.permission.append({true, kUserManageKey});
    }
    applyAllBindings();
}

// ---------------------------------------------------------------------------------------------
// user.cfg records: each failing key is raised once where it fails.

SdkError readPermission(const SeriObject& json, PermissionItem& item)
{
    SdkError err = json.get("hasPermision", item.hasPermision);
    if (err && raiseStops(err))
        return err;
    if ((err = json.get("type", item.type)))
        raise(err);
    return err;
}

SdkError writePermission(SeriObject& json, const PermissionItem& item)
{
    SdkError err = json.set("hasPermision", item.hasPermision);
    if (err && raiseStops(err))
        return err;
    if ((err = json.set("type", item.type)))
        raise(err);
    return err;
}

// A list is read into a temporary and taken only when every element was read.
SdkError readPermissionList(const SeriObject& json, UserPermission::PermissionList& out)
{
    SeriArray array(utils::JsonLoad);
    if (SdkError err = json.getSeriArray("permission", array)) {
        raise(err);
        return err;
    }
    UserPermission::PermissionList list;
    for (size_t i = 0; i < array.size(); ++i) {
        SeriObject entry(utils::JsonLoad);
        if (SdkError err = array.getSeriObject(i, entry)) {
            raise(err);
            return err;
        }
        PermissionItem item;
        if (SdkError err = readPermission(entry, item))
            return err;
        list.append(item);
    }
    out = list;
    return kErrSuccess;
}

SdkError readUser(const SeriObject& json, UserInfo& user)
{
    std::string text;
    SdkError err = json.get("user.name", text);
    if (!err)
        user.name = QString::fromStdString(text);
    else if (raiseStops(err))
        return err;
    err = json.get("user.password", text);
    if (!err)
        user.password = QString::fromStdString(text);
    else if (raiseStops(err))
        return err;
    return readPermissionList(json, user.permission);
}

SdkError writeUser(SeriObject& json, const UserInfo& user)
{
    SdkError err = json.set("user.name", user.name.toStdString());
    if (err && raiseStops(err))
        return err;
    if ((err = json.set("user.password", user.password.toStdString())) && raiseStops(err))
        return err;
    SeriArray array(utils::JsonSave);
    for (const PermissionItem& item : user.permission) {
        SeriObject entry(utils::JsonSave);
        if ((err = writePermission(entry, item)))
            return err;
        array.addSeriObject(std::move(entry));
    }
    if ((err = json.setSeriArray("permission", std::move(array))))
        raise(err);
    return err;
}

// The built-in operator's password, a setting whose shipped value is the hash of the password
// that user has always had; the same hash is the fallback when app.ini lacks the key.
QString defaultUserPassword()
{
    return ostrivane::AppCfg_GetString(
        QStringLiteral("Security"), QStringLiteral("DefaultUserPassword"),
        QStringLiteral("pbkdf2-sha256$100000$6NsQe0Ym9BUOuBjgR8YZWQ==$7ZqeDxHklRL4rkELMZC552CU8iwkeGnZ0eFnt3l3uxQ="));
}

// The edition's stored administrator password; without an edition "Admin" cannot sign in.
QString adminPassword()
{
    QString password;
    if (const IOEMObject* edition = AppContext::edition())
        edition->adminPassword(password);
    return password;
}

QString languageCode()
{
    QMutexLocker lock(&state().languageLock);
    return state().currentLanguage;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Users and permissions

void UserPermission::init(const QString& qssPath, const QString& langPath)
{
    ModuleState& s = state();
    s.qssPath = qssPath;
    s.langPath = langPath;
    s.users.clear();
    s.users.append({kDefaultUser, defaultUserPassword(), defaultPermissions()});
    s.users.append({QStringLiteral("Admin"), adminPassword(), defaultPermissions()});
    ostrivane::Ini_SetLanguageProvider(&languageCode);
    load();
    s.languageFiles = ostrivane::Dir_ListBaseNames(langPath, QStringLiteral("qm"));
    s.languageFiles.sort(Qt::CaseInsensitive);
}

// Rights fail closed: a file that cannot be read is kept aside as user.cfg.bad-<time> and every user
// loses every right, as when user.cfg is gone after a table was once stored here (recorded by
// user.cfg.stored). Only with neither do the built-in rights stand.
SdkError UserPermission::load()
{
    const utils::path path = storePath();
    if (!path.isExist()) {
        if (!QFileInfo::exists(storedMarkerPath()))
            return kErrSuccess; // never stored here: the built-in table stands
        qCWarning(lcUser) << "user.cfg is gone; every right is refused";
        failClosed();
        raise(kErrFileNotExist);
        return kErrFileNotExist;
    }
    SeriDocument doc(utils::JsonLoad, ".cfg");
    // A damaged file reports why it cannot be read, not merely that the list is missing.
    SdkError err = doc.readFromFile(path);
    SeriArray array(utils::JsonLoad);
    if (!err)
        err = doc.getSeriArray(kListKey, array);
    if (err)
        raise(err);
    QList<UserInfo> list;
    for (size_t i = 0; !err && i < array.size(); ++i) {
        SeriObject item(utils::JsonLoad);
        if ((err = array.getSeriObject(i, item))) {
            raise(err);
            break;
        }
        UserInfo user;
        if ((err = readUser(item, user)))
            break;
        list.append(user);
    }
    markTableStored();
    if (err) {
        qCWarning(lcUser, "user.cfg cannot be read (0x%x); every right is refused", err);
        utils::keepFileAside(path.toQString(), "User");
        failClosed();
        return err;
    }
    state().users = list;
    applyAllBindings();
    return kErrSuccess;
}

SdkError UserPermission::save()
{
    // A plain password of an older table is stored hashed from now on.
    for (UserInfo& u : state().users)
        u.password = storedForm(u.password);
    SeriDocument doc(utils::JsonSave, ".cfg");
    SeriArray array(utils::JsonSave);
    for (const UserInfo& u : qAsConst(state().users)) {
        SeriObject item(utils::JsonSave);
        if (SdkError err = writeUser(item, u))
            return err;
        array.addSeriObject(std::move(item));
    }
    if (SdkError err = doc.setSeriArray(kListKey, std::move(array))) {
        raise(err);
        return err;
    }
    const SdkError err = writePrivateDocument(doc, storePath());
    if (!err)
        markTableStored();
    return err;
}

QString UserPermission::currentUser(bool* loggedIn)
{
    const QString name = state().currentUser;
    if (loggedIn)
        *loggedIn = name != kDefaultUser;
    return name;
}

bool UserPermission::noPermission(int key)
{
    const UserInfo* user = findUser(state().currentUser);
    if (!user)
        return true;
    const std::optional<PermissionItem> entry = findPermission(user->permission, key);
    return !entry || !entry->hasPermision;
}

QString UserPermission::noPermissionText(int key)
{
    return QStringLiteral("%1: %2").arg(QObject::tr("The current user does not have permission"), permissionName(key));
}

QString UserPermission::permissionName(int key)
{
    if (key >= 1 && key <= kKeyCount)
        return QCoreApplication::translate("QObject", kPermissionNames[key - 1]);
    return QObject::tr("Permission%1").arg(key);
}

void UserPermission::bindWidget(QWidget* widget, int key, int mode)
{
    if (!widget)
        return;
    Binding& b = state().bindings[widget];
    b.widget = widget;
    b.key = key;
    b.mode = mode;
    applyBinding(b);
}

void UserPermission::unbindWidget(QWidget* widget)
{
    state().bindings.remove(widget);
}

int UserPermission::permissionState(QWidget* widget, const QString& user)
{
    const Binding* b = bindingOf(widget);
    const UserInfo* u = findUser(user);
    if (!b || !u)
        return NoRule;
    const std::optional<PermissionItem> entry = findPermission(u->permission, b->key);
    if (!entry)
        return NoRule;
    return entry->hasPermision ? Permitted : NotPermitted;
}

int UserPermission::setVisibleChecked(QWidget* widget, bool visible)
{
    if (!widget)
        return 0;
    const Binding* b = bindingOf(widget);
    if (b && !permittedByBinding(*b)) {
        widget->setVisible(false);
        return 1;
    }
    widget->setVisible(visible);
    return 0;
}

int UserPermission::setEnabledChecked(QWidget* widget, bool enabled)
{
    if (!widget)
        return 0;
    const Binding* b = bindingOf(widget);
    if (b && !permittedByBinding(*b)) {
        widget->setEnabled(false);
        return 1;
    }
    widget->setEnabled(enabled);
    return 0;
}

int UserPermission::login(const QString& name, const QString& password)
{
    const UserInfo* user = findUser(name);
    if (!user)
        return 2;
    if (!passwordMatches(user->password, password))
        return 1;
    state().currentUser = name;
    applyAllBindings();
    return 0;
}

void UserPermission::logout()
{
    if (state().currentUser == kDefaultUser)
        return;
    state().currentUser = kDefaultUser;
    applyAllBindings();
}

QList<UserInfo> UserPermission::users()
{
    return state().users;
}

QStringList UserPermission::userNames()
{
    QStringList names;
    for (const UserInfo& u : qAsConst(state().users))
        names.append(u.name);
    return names;
}

int UserPermission::password(const QString& name, QString& out)
{
    const UserInfo* user = findUser(name);
    if (!user)
        return 1;
    out = storedForm(user->password);
    return 0;
}

int UserPermission::setPassword(const QString& name, const QString& password)
{
    UserInfo* user = findUser(name);
    if (!user)
        return 1;
    user->password = PasswordHash::make(password);
    return 0;
}

int UserPermission::permissions(const QString& name, PermissionList& out)
{
    const UserInfo* user = findUser(name);
    if (!user)
        return 1;
    out = user->permission;
    return 0;
}

int UserPermission::setPermissions(const QString& name, const PermissionList& list)
{
    UserInfo* user = findUser(name);
    if (!user)
        return 1;
    user->permission = list;
    applyAllBindings();
    return 0;
}

int UserPermission::removeUser(const QString& name)
{
    auto& users = state().users;
    for (int i = 0; i < users.size(); ++i) {
        if (users[i].name == name) {
            users.removeAt(i);
            // The current user's rights may have gone with it.
            applyAllBindings();
            return 0;
        }
    }
    return 1;
}

UserPermission::PermissionList UserPermission::defaultPermissions()
{
    PermissionList list;
    for (int key = 1; key <= kKeyCount; ++key)
        list.append({true, key});
    return list;
}

std::optional<PermissionItem> UserPermission::findPermission(const PermissionList& list, int key)
{
    for (const PermissionItem& item : list) {
        if (item.type == key)
            return item;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Language

QString UserPermission::currentLanguage()
{
    return languageCode();
}

bool UserPermission::setCurrentLanguage(const QString& code)
{
    ModuleState& s = state();
    {
        QMutexLocker lock(&s.languageLock);
        s.currentLanguage = code;
    }
    ostrivane::Ini_SetLanguageProvider(&languageCode);
    qCDebug(lcUser) << "s_currentLanguage" << code;

    QString file = s.langPath + QLatin1Char('/') + code + QStringLiteral(".qm");
    qCDebug(lcUser) << file;
    if (!QFileInfo::exists(file))
        file = s.langPath + QStringLiteral("/tr_chs.qm");
    QTranslator& program = programTranslator();
    QCoreApplication::removeTranslator(&program);
    if (program.load(file))
        QCoreApplication::installTranslator(&program);
    else
        qCWarning(lcUser) << "no translation loaded from" << file;

    // Qt's own texts exist only in Chinese besides the source English.
    QTranslator& qt = qtTranslator();
    QCoreApplication::removeTranslator(&qt);
    if (code == QLatin1String("tr_chs")) {
        const QString qtFile = s.langPath + QStringLiteral("/qt_zh_CN.qm");
        if (qt.load(qtFile))
            QCoreApplication::installTranslator(&qt);
        else
            qCWarning(lcUser) << "no translation loaded from" << qtFile;
    }

    if (AppContext* context = AppContext::instance())
        context->notifyLanguageChanged();
    return true;
}

QStringList UserPermission::languageFiles()
{
    return state().languageFiles;
}

QString UserPermission::qssPath()
{
    return state().qssPath;
}

QString UserPermission::langPath()
{
    return state().langPath;
}

// ---------------------------------------------------------------------------------------------
