#pragma once

// The polygon page of the object property panel: the number of sides of a regular polygon. The
// corner radius field exists but stays hidden; a radius too large for the polygon's width is
// reset to 0 at the next edit.

#include "PropWidget.h"
#include "canvas/records/DS_Polygon.h"

#include <QSharedPointer>

#include <memory>

class PolygonObject;

namespace Ui {
class PolygonWidget;
}

class PolygonWidget : public PropWidget {
    Q_OBJECT

public:
    explicit PolygonWidget(QWidget* parent = nullptr);
    ~PolygonWidget() override;

    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;

    DS_Polygon record() const { return m_param; }

    // A plain function (connected by pointer), so that the form's connect-by-name ignores it.
    void on_edit();

signals:
    void signal_apply(DS_Polygon param);

public slots:
    void on_edit_sideCount_editingFinished();
    void on_edit_arcRadius_editingFinished();
    void onNotifyLanguage();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::PolygonWidget> ui;
    QSharedPointer<PolygonObject> m_object;
    DS_Polygon m_param;
};
