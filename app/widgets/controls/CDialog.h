#pragma once

#include "UiPropertyObj.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

// The base of the program's dialogs.
//
// - A dialog constructed with a name remembers its position and size in uicache.ini (group = the
//   name, key "size", "x,y,w,h"): restored 50 ms after construction, written at close and
//   destruction when it changed. Dialogs pass their class name, or an empty name for no memory.
// - Escape is swallowed until the dialog has run exec() once (or setEscapeEnabled(true)); from then
//   on it rejects the dialog as in QDialog.
// - Closing by the title bar hides the dialog without reject(): a running exec() returns 0 and
//   neither rejected() nor finished() is emitted.
// - initStyle(), called by derived constructors after building their form, applies the common style
//   sheet plus the one named after the class.
class CDialog : public QDialog, public CUiPropertyObj {
    Q_OBJECT
public:
    explicit CDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = defaultFlags(),
                     const QString& name = QString());
    ~CDialog() override;

    // Title bar with a close button, the flags most dialogs pass; and the same without close button.
    static Qt::WindowFlags defaultFlags();
    static Qt::WindowFlags defaultFlagsNoClose();

    void initStyle();
    void setEscapeEnabled(bool enabled);

    // Geometry memory; a no-op for an unnamed dialog.
    virtual void saveGeometry();
    virtual void restoreGeometry();

public slots:
    int exec() override; // enables Escape for good, then QDialog::exec

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void saveGeometryIfChanged();

    bool m_escapeEnabled = false;
    QString m_name;
    QSize m_lastSize;
    QPoint m_lastPos;
};

// Tip placement: a process-wide anchor widget under which tips appear. Without an anchor tipRect()
// is empty and placeAtTip() leaves the widget where it is.
void setTipAnchor(QWidget* anchor);
QRect tipRect();
void placeAtTip(QWidget* w);
