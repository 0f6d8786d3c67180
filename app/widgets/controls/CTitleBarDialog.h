#pragma once

// A frameless dialog with its own title bar, which drags the dialog, a drop shadow under the title
// bar, and resizing by a 5-pixel band along its edges where no child widget covers it.

#include "CDialog.h"
#include "CWindow.h"

#include <QPoint>

namespace Ui {
class CTitleBarDialog;
}

class CTitleBarDialog : public CDialog {
    Q_OBJECT
public:
    explicit CTitleBarDialog(QWidget* parent = nullptr);
    ~CTitleBarDialog() override;

    void setTitle(const QString& title);
    void setCloseButtonVisible(bool visible);
    // Where a derived dialog puts its content.
    QWidget* centerWidget() const;

    // The area of a point of a dialog of the given size (5-pixel bands; x = 0 and y = 0 are caption).
    static CWindow::HitArea hitTest(const QPoint& p, const QSize& size);
    // The area of a point of this dialog; false over a child widget.
    bool hitArea(const QPoint& p, CWindow::HitArea* area) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void onCloseClicked();

private:
    Ui::CTitleBarDialog* ui;
    bool m_dragging = false;
    QPoint m_lastGlobal;
};
