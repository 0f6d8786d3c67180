#pragma once

// The main window's central widget. In frameless mode it carries the program's own title bar,
// resizes the window from a 5-pixel band along the window's own edges (the status strip below it
// included) and paints a thin border while the window is in normal state; with the system frame
// it is a plain container.

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QVector>
#include <QWidget>

class AppTitleWidget;
class QMouseEvent;
class QWindow;

// What the title bar asks of the window that holds it.
class IAppTitleContainer {
public:
    virtual ~IAppTitleContainer() = default;
    // 0 minimize, 1 maximize, 2 restore to normal, 3 close.
    virtual void titleButton(int code) = 0;
    // Moves the window so that its frame's top-left corner is at that global point.
    virtual void moveWindow(const QPoint& topLeft) = 0;
};

class MainWindowClientArea : public QWidget, public IAppTitleContainer {
    Q_OBJECT

public:
    // Resize zones of hitTest.
    enum Zone { Top = 0, Bottom, Left, Right, TopLeft, BottomLeft, BottomRight, TopRight, NoZone };

    explicit MainWindowClientArea(QWidget* parent = nullptr);
    ~MainWindowClientArea() override;

    // Frameless with the own title bar when wanted and the theme gives the bar a height;
    // otherwise the system frame stays. Decided once at start-up.
    void initTitleBar(bool wanted);
    bool isFrameless() const { return m_frameless; }
    AppTitleWidget* titleBar() const { return m_titleBar; }
    int borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }

    void titleButton(int code) override;
    // The border follows the window's state, whichever road changed it (the title bar, the window
    // manager, a call): 2 px in normal state, none maximised or full screen; a minimised window
    // keeps the border it had, so that a restore brings back the size it had.
    void followWindowState();
    void moveWindow(const QPoint& topLeft) override;
    // A normal window whose size changed (a restore, its start, a size asked for, a least size
    // that grew) is moved, if it must be, so that the whole of it is on the available screen.
    // A window the screens hold together (one placed across two) stays where it is. An edge drag
    // is left to the pointer.
    void keepOnScreen();
    // The screens' available areas in place of the platform's (the offscreen platform has one
    // screen); empty gives the platform's back.
    static void setScreensForTests(const QVector<QRect>& available);

    // Its content's least size, no wider than the available width of the screen it is on.
    QSize minimumSizeHint() const override;

    // The resize zone of a global point, along the window's own edges.
    int hitTest(const QPoint& global) const;
    // The zone of a point given the window's global top-left and bottom-right pixels.
    static int hitTest(const QPoint& p, const QPoint& topLeft, const QPoint& bottomRight);

    void setCapture(Qt::CursorShape shape);
    void releaseCapture();
    bool isCaptured() const { return m_captured; }
    bool isResizing() const { return m_resizing; }
    int zone() const { return m_zone; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Hover: captures with the zone's cursor; true inside a zone.
    bool updateHoverZone(const QPoint& global);
    // A press in a zone starts an edge drag; true when it did.
    bool startResize(const QMouseEvent* event);
    // The window's mouse events before any widget sees them: the band along its edges lies over
    // the status strip and the panels too, whose widgets would otherwise take the pointer. True
    // when the frame took the event.
    bool frameMouseEvent(QMouseEvent* event);
    // Watches the window's native window, made when it is first shown (and anew with some flags).
    void followNativeWindow();
    QWidget* frameWindow() const;
    void setBorderWidth(int width);

    // Where an edge drag's press was, and the window's geometry then.
    QPoint m_pressPos;
    QRect m_pressGeometry;
    bool m_resizing = false;
    int m_zone = NoZone;
    bool m_captured = false;
    int m_cursorShape = Qt::ArrowCursor;
    QColor m_borderColor;
    int m_borderWidth = 0;
    QWidget* m_window = nullptr;
    // The native window whose events frameMouseEvent sees (made anew when the window is).
    QPointer<QWindow> m_handle;
    AppTitleWidget* m_titleBar = nullptr;
    bool m_frameless = true;
};
