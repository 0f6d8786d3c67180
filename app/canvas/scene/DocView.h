#pragma once

// The view through which the user sees and edits one canvas scene. Scene units are millimetres
// with the y axis up (every transform set here has a negative y scale). Around the scene the view
// keeps the zoom, the rulers with grid and snapping, the page of the machine's work area drawn
// under the design, the pencil line bar, the axis-direction marker and the rotary preview, and
// handles panning, wheel zoom and file drops.

#include "ToolType.h"
#include "param/Geometry.h"
#include "widgets/controls/UiPropertyObj.h"

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QPoint>
#include <QRectF>

#include <cstdint>
#include <functional>

class AxisDirection;
class AxisPerview;
class CAction;
class GeneralAxisRuler;
class ImageZoomComponent;
class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;
class SceneToolHandler;
class QVBoxLayout;
class UiParam;

class DocView : public QGraphicsView, public CUiPropertyObj {
    Q_OBJECT

public:
    // Document tabs pass false (zoom about the view centre); previews pass true.
    explicit DocView(QWidget* parent = nullptr, bool anchorUnderMouse = false);
    ~DocView() override;

    // The camera picture that every view draws stretched over its work area in the plane and
    // batch vision modes (the vision module hands it; the canvas does not reach the camera).
    // Empty, or a null picture: none is drawn.
    using CameraPicture = std::function<QImage()>;
    static void setCameraPicture(CameraPicture source);

    // ---- Zoom and placement --------------------------------------------------------------------
    // Applies a zoom factor (1.0 is 100 %) by scaling the current transform by the ratio of the
    // new percent to the old one.
    void setZoom(float factor);
    // One step of 1.1 within 50 % and 1000 %.
    void zoomIn();
    void zoomOut();
    // One step that keeps the scene point under the view position in place.
    void zoomAt(const QPoint& pos, bool in);
    // Fits the page; run twice to centre it as well.
    void zoomArea(int unused = 0);
    // Shows the rectangle with a pixel margin; the zoom factor and percent stay as they were. A
    // view that has no room yet (not laid out) fits at its next resize instead of flipping.
    void fitRect(const QRectF& sceneRect, int margin);
    void setScale(float factor) { m_zoomFactor = factor; }
    float zoomFactor() const { return m_zoomFactor; }
    float zoomPercent() const { return m_zoomPercent; }
    // The scene length of `pixels` view pixels.
    double sceneLength(int pixels) const;
    void setAnchorMode(bool anchorUnderMouse);

    // ---- Page, rulers and grid -----------------------------------------------------------------
    // Page size and place from the marking mode of the UI parameters and the device's axis
    // records.
    void applyWorkArea(UiParam param);
    void setWorkArea(const QRectF& rect);
    QRectF workArea() const { return m_workArea; }
    // Kinds: 0 rulers shown, 1 grid lines, 2 sub-grid lines.
    void setRulerOption(int kind, bool on);
    void setFixedGrid(bool on);
    void setGridSpacing(int spacing);
    // Lays the rulers out and repaints.
    void refresh();
    // The nearest grid crossing; false (out untouched) when there are no grid lines.
    bool snapPoint(const QPointF& scenePoint, QPointF* out) const;
    void showSelectionOnRuler(const QRectF& selectionBounds);
    void showSelectionOnPreview(const QRectF& bounds);
    void setPreviewDiameter(float diameter);
    void setAxisDirection(int orientation);
    void setAxisDirectionVisible(bool visible);
    void hidePreview(bool keep);

    // ---- Tools ---------------------------------------------------------------------------------
    void setToolCursor(ToolType tool);
    ToolType toolType() const { return m_toolType; }
    void setPanning(bool on) { m_panning = on; }
    bool isPanning() const { return m_panning; }
    void beginPencilEditing();
    void endPencilEditing();
    // Preview views drop the pencil bar and hide the zoom bar.
    void removeEditBars();

    GeneralAxisRuler* ruler() const { return m_ruler; }
    AxisPerview* rotaryPreview() const { return m_preview; }
    AxisDirection* axisDirectionMarker() const { return m_axisDirection; }
    ImageZoomComponent* zoomLabel() const { return m_zoomLabel; }
    QColor backgroundColor() const { return m_bgColor; }
    QColor pageColor() const { return m_pageColor; }
    QColor pageBorderColor() const { return m_pageBorderColor; }

    // How many repaints of small regions the view drew itself (see paintSmallRegion).
    uint64_t ownRepaints() const { return m_ownRepaints; }

    void retranslate() override;

signals:
    // The truncated zoom percent after every zoom.
    void signal_scale(float scale);
    // Dropped files (one local path a line) or text, at the scene point of the drop.
    void signal_dropFile(QString sFile, PointF2d p);
    // A wheel turn with Ctrl alone: true forward.
    void signal_zoom(bool zoom);
    void signal_PencilEditing(bool editing);

public slots:
    void slot_drawTool();
    void slot_BackToCenter();
    void on_view_scale(float scale);
    void on_tool_changed(ToolType tool);
    void onNotifyLanguage();
    void onAppParamChanage();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void paintEvent(QPaintEvent* event) override;
    // What the current tool paints over the canvas (the pencil's strokes).
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    CAction* addBarAction(QToolBar* bar, const QString& picture, const QString& text, int value, const char* slot,
                          const QString& objectName);
    void updateSceneHandles();
    // Draws a small region of the canvas as Qt would, from the items near it only; false
    // (nothing drawn) where Qt's own walk over every item has to.
    bool paintSmallRegion(const QRegion& region);
    // The work-area and surrounding colours of the UI parameters over the theme's.
    void applyAreaColors(const UiParam& param);
    void onLineWidthChanged(int index);
    void onPencilOk();
    void onPencilCancel();

    // The drawing tools' handler installed when the view was made; null without one.
    SceneToolHandler* m_tools;
    QColor m_bgColor = QColor(237, 238, 240);
    QColor m_pageColor = QColor(255, 255, 255);
    QColor m_pageBorderColor = QColor(227, 229, 232);
    GeneralAxisRuler* m_ruler = nullptr;
    QRectF m_workArea = QRectF(-50, -50, 100, 100);
    QRectF m_pendingFit; // a fit asked for while the view had no room
    int m_pendingFitMargin = 0;
    QPoint m_panAnchor = QPoint(0, 0);
    QToolBar* m_zoomToolBar = nullptr;
    QWidget* m_floatPanel = nullptr;
    QComboBox* m_widthCombo = nullptr;
    QToolBar* m_lineToolBar = nullptr;
    QWidget* m_linePanel = nullptr;
    QVBoxLayout* m_linePanelLayout = nullptr;
    QLabel* m_widthLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_undoButton = nullptr;
    QPushButton* m_redoButton = nullptr;
    bool m_panning = false;
    float m_zoomPercent = 100.0f;
    float m_zoomFactor = 1.0f;
    ToolType m_toolType = ToolType::Pick;
    bool m_pencilActive = false;
    ImageZoomComponent* m_zoomLabel = nullptr;
    AxisPerview* m_preview = nullptr;
    AxisDirection* m_axisDirection = nullptr;
    uint64_t m_ownRepaints = 0;
};

// The canvas colours of the theme, read once per process.
struct CanvasThemeColors {
    int pageRadius = -1; // -1 until read
    QColor axisLine;
    QColor axisSubLine;
    QColor axisText;
    QColor axisShade;
    QColor viewBackground;
    QColor pageFill;
    int axisLineFlags = 3;
};
// Reads the theme's canvas variables on the first call and logs the page radius on every call.
const CanvasThemeColors& loadCanvasThemeColors();
