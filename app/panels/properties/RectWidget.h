#pragma once

// The rectangle page of the object property panel: the rounding of the four corners (percent of
// half the shorter side) and the drawing direction. With "一致性" checked the first field sets
// all four corners in one step.

#include "PropWidget.h"
#include "canvas/records/DS_Rect.h"

#include <QSharedPointer>

#include <memory>

class RectObject;

namespace Ui {
class RectWidget;
}

class RectWidget : public PropWidget {
    Q_OBJECT

public:
    explicit RectWidget(QWidget* parent = nullptr);
    ~RectWidget() override;

    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;

    // The record as the page last showed or gathered it.
    DS_Rect record() const { return m_param; }

    // Plain functions (connected by pointer), so that the form's connect-by-name ignores them.
    void on_edit();
    void on_applyModeChanged(int state);
    void onNotifyLanguage();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::RectWidget> ui;
    QSharedPointer<RectObject> m_object;
    DS_Rect m_param;
};
