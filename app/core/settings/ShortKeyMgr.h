#pragma once

#include "utils/SdkError.h"

#include <QList>
#include <QObject>

class QKeyEvent;
class SeriObject;

// The keyboard shortcut table. The main window hands every key press to handleKeyPress; the
// first enabled entry that matches emits signal_shortkeyTriggered with its id. The table lives
// in shortkey.cfg of the configuration folder.
class ShortKeyMgr : public QObject {
    Q_OBJECT

public:
    struct KeyData {
        int id = 0; // shortcut function id (0x1001.., 0x2001.., 0x3001..)
        int key = 0; // Qt::Key
        int modifier = 0; // Qt::KeyboardModifiers as int
        bool enabled = false;
        bool disabledFocusInEdit = true; // silent while a text or number field has the focus

        bool isValid() const { return key != 0; }
        bool sameKeyAs(const KeyData& other) const { return key == other.key && modifier == other.modifier; }

        // The keys "id", "key", "modifier", "enabled", "disabledFocusInEdit" in this order; each
        // failing key is raised through the error handler.
        SdkError toJson(SeriObject& json) const;
        SdkError fromJson(const SeriObject& json);

        bool operator==(const KeyData& o) const
        {
            return id == o.id && key == o.key && modifier == o.modifier && enabled == o.enabled
                   && disabledFocusInEdit == o.disabledFocusInEdit;
        }
    };

    static ShortKeyMgr* instance();

    void handleKeyPress(QKeyEvent* event);
    void keyPressEvent(QKeyEvent* event) { handleKeyPress(event); }

    QList<KeyData> keyDataList() const { return m_keyDataList; }
    // Replaces the table and saves it.
    SdkError setKeyDataList(const QList<KeyData>& list);
    // Rebuilds the default table and saves it.
    SdkError resetToDefaults();

    SdkError save();
    // Reads shortkey.cfg when it exists. A file that cannot be read whole leaves the table as
    // it was (the defaults at start) and is reported through the error handler.
    SdkError load();

    // The default table; the focus entry (F3) only for an edition that offers it.
    static QList<KeyData> defaultKeyDataList(bool withFocus);
    // Whether the running edition offers the focus shortcut (the generic edition's choice, offered,
    // without an edition object).
    static bool focusShortcutOffered();

signals:
    void signal_shortkeyTriggered(int id);

private:
    ShortKeyMgr();

    QList<KeyData> m_keyDataList;
};
