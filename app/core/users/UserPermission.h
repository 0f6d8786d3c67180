#pragma once

// The local users and their rights, the binding of widgets to rights, and the current language
// with its translators: process-wide state of the user interface that every level reads.

#include "utils/SdkError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// One right of a user: the permission key (1 to 12) and whether it is granted.
struct PermissionItem {
    bool hasPermision = false;
    int type = 0;

    bool operator==(const PermissionItem& o) const { return hasPermision == o.hasPermision && type == o.type; }
};

// A local user. `password` holds the stored form: a salted hash ("pbkdf2-sha256$..."), or the
// plain text of a table written before passwords were hashed, which the next save hashes.
struct UserInfo {
    QString name;
    QString password;
    QList<PermissionItem> permission;
};

// Process-wide state of the user interface: the local users and their rights (user.cfg), the
// binding of widgets to permission keys, and the current language with its translators. A
// right is granted only by an entry that says so: an unknown user or a missing entry has none.
// GUI thread only.
class UserPermission {
public:
    using PermissionList = QList<PermissionItem>;

    // Widget binding modes.
    enum BindMode { HideWhenDenied = 1, DisableWhenDenied = 2 };
    // permissionState results.
    enum State { Permitted = 0, NotPermitted = 1, NoRule = 2 };

    // Start-up: the style-sheet and language folders, the built-in users "Default" and "Admin"
    // with every key granted, then user.cfg, then the list of translation files.
    static void init(const QString& qssPath, const QString& langPath);

    // user.cfg in the configuration folder. load replaces the user list only when the whole
    // file was read; save writes it readable by the user alone, every password hashed.
    static SdkError load();
    static SdkError save();

    // The current user's name; *loggedIn tells whether that is someone other than "Default".
    static QString currentUser(bool* loggedIn = nullptr);

    // True when the current user may not use the key (1 to 12).
    static bool noPermission(int key);
    static bool isDenied(int key) { return noPermission(key); }
    // Same truth value as noPermission: true means the right is missing.
    static bool hasPermission(int key) { return noPermission(key); }
    // "<refusal>: <key name>", shown with the title tr("Tip") instead of acting.
    static QString noPermissionText(int key);
    static QString permissionName(int key);

    // Binds (or rebinds) a widget to a key and applies it at once: a widget is usable only when
    // the current user holds the key; otherwise HideWhenDenied hides it, any other mode disables it.
    static void bindWidget(QWidget* widget, int key, int mode);
    static void unbindWidget(QWidget* widget);
    // Permitted, NotPermitted, or NoRule (the widget is not bound, the user is unknown or has
    // no entry for the bound key).
    static int permissionState(QWidget* widget, const QString& user);
    // Shows (enables) the widget as asked unless its binding denies the current user, in which
    // case it is hidden (disabled) and 1 is returned.
    static int setVisibleChecked(QWidget* widget, bool visible);
    static int setEnabledChecked(QWidget* widget, bool enabled);

    // 0 signed in, 1 wrong password, 2 no such user. Letter case counts in both.
    static int login(const QString& name, const QString& password);
    // Back to "Default".
    static void logout();

    // The user table in memory (save writes it). The int results are 0 done, 1 no such user.
    static QList<UserInfo> users();
    static QStringList userNames();
    static int password(const QString& name, QString& out); // the stored hash, never a plain text
    static int setPassword(const QString& name, const QString& password);
    static int permissions(const QString& name, PermissionList& out);
    static int setPermissions(const QString& name, const PermissionList& list);
    static int removeUser(const QString& name);
    static PermissionList defaultPermissions();
    static std::optional<PermissionItem> findPermission(const PermissionList& list, int key);

    // Language: the code (such as "tr_en") names the translation file in the language folder.
    static QString currentLanguage();
    // Loads the translators for the code (the Chinese one when the code has no file) and
    // announces the change through AppContext::languageChanged (the application re-raises it).
    static bool setCurrentLanguage(const QString& code);
    static QStringList languageFiles();
    static QStringList languages() { return languageFiles(); }
    static QString qssPath();
    static QString langPath();
};
