#pragma once

// A small stay-on-top tip that hides itself after a number of seconds.

#include "CDialog.h"

#include <QTimer>

namespace Ui {
class CTipMessageBox;
}

class CTipMessageBox : public CDialog {
    Q_OBJECT
public:
    explicit CTipMessageBox(QWidget* parent = nullptr);
    ~CTipMessageBox() override;

    void setText(const QString& text);
    void setSeconds(int seconds);
    // Shows the tip and (re)starts its count.
    void popup();
    bool isShowing() const { return m_showing; }
    // Milliseconds still to go, for the owner's and tests' eyes; -1 when not counting.
    int remainingMs() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }

    // Shows `text` in the one process-wide tip (a child of the main window) for `seconds`; a call
    // while it shows replaces the text and starts the count again. Returns 0.
    static int showTip(const QString& text, int seconds);
    // The process-wide tip, null before the first showTip.
    static CTipMessageBox* sharedTip();

private slots:
    void onCountEnded();

private:
    Ui::CTipMessageBox* ui;
    int m_seconds = 2;
    QTimer m_timer {this}; // a child named "tipCount", so that a test can see the count

    bool m_showing = false;
};
