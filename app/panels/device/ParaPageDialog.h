#pragma once

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"

// The base of the single-page device dialogs: one ParaBase page (the form's "widget") between OK
// ("btnOK") and Cancel ("btnCancel"), working on the working set of light source 0. OK stores the
// page into the parameter manager and the controller copy, and says so when the controller copy
// could not be written; Cancel, Escape and the close button store nothing.
// Lets the test hook answer a device dialog: a non-zero answer clicks the child button named
// okName, 0 the one named cancelName; a dialog without that button (or an empty name) is
// rejected.
void armDialogButtons(QDialog* dialog, const QString& okName, const QString& cancelName);

class ParaPageDialog : public CDialog {
    Q_OBJECT

public:
    int exec() override;

protected:
    ParaPageDialog(QWidget* parent, const QString& name);

    // Loads the working set of parameter set `source` into the page.
    void loadSource(int source);
    // Stores the page into parameter set `source` and writes the controller copy; false when that
    // write failed.
    bool storeSource(int source);

    // One working set per light source; the dialogs use index 0.
    ZurLaserSet params[2];

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    QWidget* page() const;
};
