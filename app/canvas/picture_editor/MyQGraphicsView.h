#pragma once

// The picture editor's working surface: the picture over a checkerboard, zoom and Ctrl-drag
// panning, the current tool, and the edit history as two stacks of whole pictures.

#include <QGraphicsView>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStack>

#include <functional>

class IDrawTool;
class QGraphicsPixmapItem;
class QListWidget;

class MyQGraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    explicit MyQGraphicsView(QWidget* parent = nullptr);
    ~MyQGraphicsView() override;

    // Filled by the editor dialog: the zoom value after each accepted step, the picture's size
    // after each change.
    std::function<void(float)> onZoomChanged;
    std::function<void(int, int)> onImageSizeChanged;

    // The editor dialog whose controls the tool switches read and set (not owned; may be none):
    // the crop-shape combo box "Adjust_comboBox" and the value rows "widget_Finetune_1" and
    // "widget_Watermark" (an invokable setValue(int)).
    void setForm(QWidget* form) { m_form = form; }

    // Commits an edited picture: the one shown goes onto the undo stack, the redo stack empties.
    // `shift` is where the new picture's top-left pixel lay in the one shown (a crop's corner).
    void setImage(const QImage& image, bool fit, QPoint shift = QPoint());
    // Shows the first picture of an editing run, without a history entry.
    void loadImage(const QImage& image);
    QImage image() const { return m_image; }
    // Where the working picture's top-left pixel lies in the first picture: crops move it, so that
    // the kept part can stay where it was.
    QPoint origin() const { return m_origin; }
    IDrawTool* currentTool() const { return m_tool; }
    int undoCount() const { return m_undo.size(); }
    int redoCount() const { return m_redo.size(); }
    float zoomValue() const { return m_zoom; }

    void undo();
    void redo();
    void zoom(float factor);

    // Each "use" deletes the current tool and starts a fresh one.
    void useAdjustTool();
    void useFinetuneTool();
    void useFiltersTool(QListWidget* list);
    void useWatermarkTool();
    void usePenTool();
    void useRectTool();
    void clearTool();
    void applyTool();
    void flipX();
    void flipY();

    QGraphicsPixmapItem* backgroundItem() const { return m_background; }
    QGraphicsPixmapItem* imageItem() const { return m_imageItem; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshBackground(bool fit);
    static QImage checkerboard(int width, int height, int cell);
    void showImage(const QImage& image);
    // Deletes the current tool and makes `tool` current and active; false when the tool or the
    // view did not outlive its activation (a tool may let events run).
    bool startTool(IDrawTool* tool);
    static bool stillCurrent(const QPointer<MyQGraphicsView>& self, quint64 serial);
    bool resetToolImage();
    void setFormRow(const char* name, int value);

    QWidget* m_form = nullptr;
    QGraphicsPixmapItem* m_imageItem = nullptr;
    QGraphicsScene* m_scene = nullptr;
    IDrawTool* m_tool = nullptr;
    quint64 m_toolSerial = 0; // counts tool changes
    QGraphicsPixmapItem* m_background = nullptr;
    QRect m_imageRect;
    QImage m_image;
    QPoint m_panAnchor;
    float m_zoom = 0.6f;
    QPoint m_origin;
    struct Step {
        QImage image;
        QPoint origin;
    };
    QStack<Step> m_undo;
    QStack<Step> m_redo;
};
