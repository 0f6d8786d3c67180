#pragma once

// The right-hand object property panel over the canvas. It holds one property page per shape
// kind; until pages are added it is empty and asks to stay hidden.

#include "customUi/CWidget.h"

#include <QRect>

class ObjPropertyWidget : public CWidget {
    Q_OBJECT

public:
    explicit ObjPropertyWidget(QWidget* parent = nullptr);
    ~ObjPropertyWidget() override;

    // Moves to the rectangle's top-left and takes its size (fixedSize) or only its height.
    void place(const QRect& rect, bool fixedSize);
    // True while the panel holds no property page.
    bool isEmpty() const;
    void applyScaledMargins();

signals:
    void signal_visible(bool visible);
};
