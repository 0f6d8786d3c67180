#pragma once

// The program's own tooltip: a borderless balloon with rich text and clickable links beside a
// widget, optionally with a small arrow pointing at a screen position. It stays open while the
// mouse is over its owner or over the balloon, so that its links can be clicked, and deletes
// itself after it closes.

#include <QDialog>
#include <QPoint>
#include <QPointer>

class QHBoxLayout;
class QTextBrowser;
class QUrl;

class CLabelTooltip : public QDialog {
    Q_OBJECT
public:
    enum TipFlags {
        TipBelow = 0x01, // balloon below the point, arrow on its top side (the default)
        TipAbove = 0x02, // balloon above the point, arrow on its bottom side
        TipCentered = 0x04, // centred horizontally on the point
        TipNoArrow = 0x20,
        TipNaturalWidth = 0x40, // unwrapped text up to 1500 pixels; implied by a width <= 0
        TipEmMargins = 0x80, // margins 0.5 em left and right, 0.3 em top and bottom
    };

    CLabelTooltip(QWidget* owner, int flags);

    // Creates, sizes, places and shows a balloon. `point` is the arrow point (global); `x` the left
    // edge wanted unless centred; `width` the text width wanted (<= 0: natural width); `xRange`,
    // when given, the global {left, right} that the balloon must stay within.
    static CLabelTooltip* showTip(QWidget* owner, QPoint point, int flags, int x, int width, const QString& html,
                                  const int* xRange = nullptr);
    static CLabelTooltip* showTipAt(QWidget* owner, QPoint point, const QString& html);
    static CLabelTooltip* showTipAtCursor(QWidget* owner, const QString& html);
    // Closes the balloon at once and deletes it 100 ms later.
    static void closeTip(QWidget* balloon);

    // Colours of later balloons (read from the theme's "$TooltipBgColor" at the first one).
    static void setBackgroundColor(const QColor& colour);
    static void setBorderColor(const QColor& colour);

    // Lays the text out and returns the size the balloon needs without arrow.
    QSize layoutText(const QString& html, int width);

    int flags() const { return m_flags; }
    QPoint arrowPoint() const { return m_arrowPoint; }
    int arrowHeight() const;
    QTextBrowser* textBrowser() const { return m_browser; }

signals:
    void signalHlinkClick(QString target);

public slots:
    void onAnchorClicked(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTextBrowser* m_browser = nullptr;
    QHBoxLayout* m_layout = nullptr;
    // The owner may go away while the balloon is open; the balloon then closes.
    QPointer<QWidget> m_owner;
    QPoint m_arrowPoint;
    int m_flags = 0;
};
