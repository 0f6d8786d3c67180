#pragma once

// The zoom label of the canvas view's zoom tool bar: shows the zoom text the view gives it and,
// when clicked, offers a menu of zoom steps; a chosen step is reported with its scale factor.

#include <QLabel>
#include <QString>

class CAction;
class QMenu;

namespace Ui {
class ImageZoomComponent;
}

class ImageZoomComponent : public QLabel {
    Q_OBJECT
public:
    // One zoom step of the menu; `index` selects the factor (0 is the fit scale).
    struct ZoomEntry {
        QString iconPath;
        QString text;
        QString toolTip;
        int index = 0;
    };

    explicit ImageZoomComponent(QWidget* parent = nullptr);
    ~ImageZoomComponent() override;

    // The factor of the "fit" step, kept current by the owner.
    void setFitScale(float scale);
    float fitScale() const { return m_fitScale; }
    QMenu* zoomMenu() const { return m_menu; }

    // Adds one zoom step to `menu`; its triggered signal goes to receiver's `slot`.
    static CAction* addZoomAction(QWidget* menu, const ZoomEntry& entry, QObject* receiver, const char* slot);
    // The factor of a step: the table's for 1 to 16, `fitScale` for 0, 1 for any other.
    static float zoomFactor(int index, float fitScale);

signals:
    void signal_zoomAct(float fScale);

public slots:
    void slot_drawTool();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Ui::ImageZoomComponent* ui;
    QMenu* m_menu = nullptr;
    float m_fitScale = 1.0f;
};
