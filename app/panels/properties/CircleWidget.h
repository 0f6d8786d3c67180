#pragma once

// The circle page of the object property panel: start angle, sweep angle and direction of a
// circle, ellipse or arc.

#include "PropWidget.h"
#include "canvas/records/DS_Circle.h"

#include <QSharedPointer>

#include <memory>

class CircleObject;

namespace Ui {
class CircleWidget;
}

class CircleWidget : public PropWidget {
    Q_OBJECT

public:
    explicit CircleWidget(QWidget* parent = nullptr);
    ~CircleWidget() override;

    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;

    DS_Circle record() const { return m_param; }

    // Plain functions (connected by pointer), so that the form's connect-by-name ignores them.
    void on_edit();
    void onNotifyLanguage();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::CircleWidget> ui;
    QSharedPointer<CircleObject> m_object;
    DS_Circle m_param;
};
