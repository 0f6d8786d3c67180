#pragma once

#include "widgets/controls/CDialog.h"
#include "widgets/controls/CWidget.h"

#include <QMap>
#include <QMetaType>

#include <cstdint>

class QAbstractButton;
class QPushButton;

// One of the nine reference points of a bounding box, in reading order of the 3 x 3 grid: 0 is the
// visual top left (x, y + h) since y grows upwards on the canvas, 4 the centre, 8 the bottom
// right (x + w, y). anchorPointOfRect gives the point of a box.
enum AnchorType : uint8_t {
    kAnchorTopLeft = 0,
    kAnchorTop = 1,
    kAnchorTopRight = 2,
    kAnchorLeft = 3,
    kAnchorCenter = 4,
    kAnchorRight = 5,
    kAnchorBottomLeft = 6,
    kAnchorBottom = 7,
    kAnchorBottomRight = 8,
};
Q_DECLARE_METATYPE(AnchorType)

// The 3 x 3 grid of check buttons that picks an anchor; exactly one button is checked at a time.
class AnchorWidget : public CWidget {
    Q_OBJECT

public:
    explicit AnchorWidget(QWidget* parent = nullptr);

    AnchorType anchor() const { return m_anchor; }
    // Makes the type current without a signal.
    void setAnchor(AnchorType type);
    // The button of a type (for the pages' tests and style sheets).
    QAbstractButton* button(AnchorType type) const;

signals:
    void signal_anchor_changed(AnchorType type);

public slots:
    void slot_clicked();
    void onNotifyLanguage();

protected:
    void changeEvent(QEvent* event) override;

private:
    void syncButtons();

    QMap<QAbstractButton*, AnchorType> m_buttons;
    AnchorType m_anchor = kAnchorCenter;
};

// The anchor grid with OK and Cancel.
class AnchorDialog : public CDialog {
    Q_OBJECT

public:
    explicit AnchorDialog(QWidget* parent = nullptr);

    AnchorType anchor() const;
    void setAnchor(AnchorType type);

public slots:
    void slot_ok();
    void slot_cancel();
    void onNotifyLanguage();

protected:
    void changeEvent(QEvent* event) override;

private:
    AnchorWidget* m_anchor = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
