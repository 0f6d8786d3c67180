#pragma once

#include "param/DeviceRecords.h"
#include "widgets/controls/CWidget.h"

#include <functional>

class QKeyEvent;
class QPushButton;

// The base of the device parameter pages (field, laser source, IO ports, red light, other). A page
// works on its own copy of one light source's working laser set: setParam hands the set and the
// source in and shows it, saveParam reads the controls back into the copy, and exportParam copies
// only the fields the page edits into its owner's set. Owners find a page among their widgets by
// qobject_cast<ParaBase*>.
class ParaBase : public CWidget {
    Q_OBJECT

public:
    explicit ParaBase(QWidget* parent = nullptr);

    // Copies the set, keeps the source (0 or 1), then loadParam().
    void setParam(const ZurLaserSet& set, int sourceIndex);

    // Copies the fields this page edits from its copy into target; target's other fields stay.
    virtual void exportParam(ZurLaserSet& target) = 0;
    // Shows the copy in the controls.
    virtual void loadParam() = 0;
    // Reads the controls back into the copy.
    virtual void saveParam() = 0;

protected:
    // Escape goes on to the dialog that holds the page, which closes on it (the widget base would
    // keep it).
    void keyPressEvent(QKeyEvent* e) override;

    ZurLaserSet param;
    int sourceIndex = 0;
};

// What the single-page device dialogs share. loadPageSource copies the working set of parameter
// set `source` into `record` and loads `page` (when it is a ParaBase) from it. storePageSource
// reads `page` back into `record`, puts `record` into parameter set `source` of the manager,
// writes the parameter files and the controller copy; it returns whether the controller write
// succeeded (SaveParamToDevice; a failed file write says so itself).
void loadPageSource(QWidget* page, ZurLaserSet& record, int source);
// storePageSource without the writes.
void putPageSource(QWidget* page, ZurLaserSet& record, int source);
bool storePageSource(QWidget* page, ZurLaserSet& record, int source);

// Reads the current controller's height sensor off the GUI thread (the pass-through waits 200 ms at
// least), with `button` off until it answers. A failed read is told with its code in a box over
// `owner`; a reading (mm) goes to onReading. Nothing happens after `owner` is gone.
void readHeightModule(QWidget* owner, QPushButton* button, std::function<void(float mm)> onReading);
