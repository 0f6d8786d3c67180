#pragma once

// The document commands of menus, tool bars and shortcuts as one table: each row names a command
// id and the shortcut id that shares it, the dispatching slot(s) of the document tabs that know it
// (the main road, `on_slot_mainAct`, the others road, `on_slot_othersAct`, or both), what it needs
// to act, and the action itself. Both slots of DocViewDock only look their id up here. An id no
// row of that road names does nothing; a row whose need is not met does nothing and says nothing.

#include "canvas/scene/DocScene.h"
#include "core/context/MainActionId.h"
#include "param/ShapeRecords.h"

#include <QString>

#include <cstdint>
#include <vector>

class QWidget;

// What the commands use of the document tabs.
class DocCommandHost {
public:
    virtual ~DocCommandHost() = default;
    // The scene of the document tab on top; null on the home tab.
    virtual DocSceneHandle currentDoc() const = 0;
    // The scenes of all tabs, the home tab's included.
    virtual std::vector<DocSceneHandle> docList() const = 0;
    // Empty path: a new document.
    virtual bool openDoc(const QString& path, bool addToRecent) = 0;
    virtual bool save() = 0;
    virtual bool saveAs() = 0;
    virtual bool closeDoc(const QString& uuid) = 0;
    // The 3-D dialog of the main window, given the chosen model file.
    virtual void open3DDialog(const QString& file) = 0;
    // The paste counter: 1 after each cut or copy, one more after each paste.
    virtual int& pasteCount() = 0;
    // The parent of the dialogs the commands open.
    virtual QWidget* dialogParent() = 0;
};

enum class CommandRoad : uint8_t {
    Main = 1, // DocViewDock::on_slot_mainAct
    Others = 2, // DocViewDock::on_slot_othersAct
    Both = 3,
};

enum class CommandNeeds : uint8_t {
    Nothing, // acts also on the home tab
    Document, // a document tab on top
    SelectedShapes, // ... whose document has selected shapes
    SelectedRange, // ... whose unlocked selection has a bounding rectangle
    Objects, // ... whose scene shows objects
};

struct DocCommandContext;

struct DocCommand {
    MainActionId id; // the command; None for a shortcut of its own
    MainActionId shortcutId; // the shortcut sharing the row; None for none
    CommandRoad road;
    CommandNeeds needs;
    const char* name; // the command text, or what the row does
    void (*action)(DocCommandContext& context);
};

// What an action gets: the host, the id that arrived (a command or a shortcut id), the road, and
// the scene of the current document when the row needs one (null otherwise).
struct DocCommandContext {
    DocCommandHost& host;
    int act;
    CommandRoad road;
    DocSceneHandle scene;
};

// Values the commands remember between calls: process-wide, in memory only, shared by both roads.
struct DocCommandMemory {
    ArrayParam lastArray; // Array and ArrayOff
    float autoConnectGap = 1.0f; // AutoConnect, mm
    float crossGap = 1.0f; // RemoveIntersections, mm
    float dashLength = 1.0f; // ConvertToDashedLine, mm
    float dashSpace = 0.5f; // ConvertToDashedLine, mm
};

class DocCommandTable {
public:
    static const std::vector<DocCommand>& rows();
    // The row of the id (command or shortcut id) on that road; null when there is none.
    static const DocCommand* find(int act, CommandRoad road);
    // Whether the row's need is met for the host's current document.
    static bool needsMet(const DocCommand& row, const DocSceneHandle& scene);
    // Looks the id up and runs the row's action when its need is met; false when nothing ran.
    static bool dispatch(DocCommandHost& host, int act, CommandRoad road);

    static DocCommandMemory& memory();
    // Back to the values of a program start (tests).
    static void resetMemory();

    // The built-in fill: the first layer on as dual lines over the whole object at 0 degrees and
    // 0.03 mm, no contour; the other fields stay as given.
    static void applyBuiltInFill(FillParam& fill);

    // Where Open and Save As start: the folder of the document on top when it has a file, else
    // the program's documents folder.
    static QString startFolder(const DocSceneHandle& scene);
};
