#pragma once

#include <functional>

class QString;
class QWidget;

namespace MainActions {
enum class MainActionId : int; // MainActionId.h
}
using MainActions::MainActionId;

// What the panels and windows below the application ask of the main window. The main window
// implements it with its own functions of these names and registers itself while it lives;
// without one (a panel tested alone) instance() is null and the caller does without.
class AppShell {
public:
    virtual ~AppShell();

    // The registered shell, or null.
    static AppShell* instance();
    static void setInstance(AppShell* shell);
    // The registered shell's window, or null: the parent of boxes that belong to the program.
    static QWidget* widgetOrNull();

    // True when the process runs inside a development environment (variable "DevEnvDir"); the
    // touch screen is then left alone.
    static bool isDevEnvRun();

    // Closes the registered shell's window the normal way (its save prompts), then ends the
    // program with `exitCode`; without a shell it only ends the program. False when the window
    // stayed open (the user kept a document).
    static bool closeProgram(int exitCode);
    // Tests see the exit request here instead of the event loop ending; null restores it.
    static void setExitFunctionForTests(std::function<void(int)> exitFunction);

    virtual QWidget* shellWidget() = 0;
    // Closes shellWidget() the normal way (its save prompts); false when it stayed open.
    virtual bool closeShellWidget() = 0;
    // Switches snapping to the grid, keeping the view action's tick with it; store: into the UI
    // parameters as well.
    virtual void setSnapGrid(bool on, bool store) = 0;
    // The work area as the galvo field of the working laser set, handed to every open view.
    virtual void syncWorkAreaSize() = 0;
    // The axis settings and the command `mode` (2 when axisMode is not 0) to the height module and
    // the screen.
    virtual void setAxisSetting(int mode, int axisMode) = 0;
    // The administrator gate of the device settings: true once an administrator has logged in
    // during this run; until then each call asks for the login.
    virtual bool checkAdminLogin() = 0;
    // The relief (3-D carving) dialog.
    virtual void openOcc3DDialog() = 0;
    // The pen window shows the pens of parameter set 0 again.
    virtual void reloadPenParams() = 0;
    // One of the main commands, as the main tool bar runs it.
    virtual void runMainAct(MainActionId act) = 0;
    // Opens a document file in a new tab.
    virtual void openDocument(const QString& path) = 0;
    // Whether a document tab holds exactly this path (letter case included).
    virtual bool isDocumentOpen(const QString& path) = 0;
    // The document dock's vision panel; notBatch 1 for the single-shot form.
    virtual void setVisionPanelVisible(bool show, int notBatch) = 0;
    // The document dock's material and PDF page panels (signal_setMaterialDlgVisible and
    // signal_setPdfDlgVisible of the main window).
    virtual void setMaterialPanelVisible(bool show) = 0;
    virtual void setPdfPanelVisible(bool show) = 0;
};
