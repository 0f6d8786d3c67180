/*
 * Shows rich text in a frameless, translucent window that paints its own outline and arrow.
 * showTip measures the text off-screen with layoutText, adds the arrow's height, moves the text
 * clear of the arrow, then places and shows the balloon. From then on an application-wide event
 * filter watches the mouse and calls closeTip, which hides the balloon and deletes it a little
 * later. All balloons draw with one shared pair of colours.
 */
#include "CLabelTooltip.h"

#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

struct TipColours {
    bool loaded = false;
    QColor fill;
    QColor border;
};

// paintEvent reads this shared pair, so a changed colour also reaches an open balloon at its next
// repaint.
TipColours& colours()
{
    static TipColours c;
    return c;
}

} // namespace

CLabelTooltip::CLabelTooltip(QWidget* owner, int flags)
    : QDialog(nullptr)
    , m_owner(owner)
    , m_flags(flags)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills just the outline, and this keeps the strip beside the arrow see-through.
    setAttribute(Qt::WA_TranslucentBackground);

    TipColours& c = colours();
    if (!c.loaded) {
        const QColor colour = ostrivane::Style_ParseColor(
            ostrivane::Theme_GetVar(QStringLiteral("$TooltipBgColor"), QStringLiteral("#434343")));
        c.fill = colour;
        c.border = colour;
        c.loaded = true;
    }

    m_browser = new QTextBrowser(this);
    m_browser->setFrameStyle(QFrame::NoFrame);
    // The balloon is sized to its text; a scroll bar would only change the wrapping.
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_browser);
    if (m_flags & TipEmMargins) {
        const int em = ostrivane::Style_OneEmSize();
        const int h = int(0.5 * em);
        const int v = int(0.3 * em);
        m_layout->setContentsMargins(h, v, h, v);
    } else {
        ostrivane::Layout_SetScaledMargins(
            m_layout, -1, ostrivane::SideTop | ostrivane::SideLeft | ostrivane::SideBottom | ostrivane::SideRight);
    }

    // Installed on the application because moves outside the balloon are delivered to other
    // widgets. Qt drops the filter when the balloon is destroyed.
    qApp->installEventFilter(this);
    setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));

    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { closeTip(this); });
}

int CLabelTooltip::arrowHeight() const
{
    // Truncated to whole pixels: an em of 16 gives int(4.8), an arrow 4 pixels high.
    return (m_flags & TipNoArrow) ? 0 : int(0.3 * ostrivane::Style_OneEmSize());
}

void CLabelTooltip::setBackgroundColor(const QColor& colour)
{
    colours().fill = colour;
    colours().loaded = true;
}

void CLabelTooltip::setBorderColor(const QColor& colour)
{
    colours().border = colour;
    colours().loaded = true;
}

CLabelTooltip* CLabelTooltip::showTip(QWidget* owner, QPoint point, int flags, int x, int width, const QString& html,
                                      const int* xRange)
{
    if (!(flags & (TipBelow | TipAbove)))
        flags |= TipBelow;
    auto* balloon = new CLabelTooltip(owner, flags);
    balloon->m_arrowPoint = point;

    QSize size = balloon->layoutText(html, width);
    const int a = balloon->arrowHeight();
    // layoutText leaves the arrow out, so its height is added here, and the same amount goes into
    // the margin on the arrow's side below. The text thus keeps the room that was measured for it.
    size.setHeight(int(double(size.height()) + a));
    balloon->setFixedSize(size);

    if (!(flags & TipNoArrow)) {
        // Keep the text clear of the arrow.
        QMargins m = balloon->m_layout->contentsMargins();
        if (flags & TipBelow)
            m.setTop(m.top() + a);
        else if (flags & TipAbove)
            m.setBottom(m.bottom() + a);
        balloon->m_layout->setContentsMargins(m);
    }

    // The edge that carries the arrow lies on the point: the top edge for a balloon below it, the
    // bottom edge for one above.
    int y = point.y();
    if (flags & TipAbove)
        y = point.y() - balloon->height();
    if (flags & TipCentered)
        x = point.x() - balloon->width() / 2;
    // The left limit is applied last and wins when the balloon is wider than the range: with a
    // range of 0 to 300 and a width of 400, x becomes -100 and then 0.
    if (xRange) {
        if (x + balloon->width() > xRange[1])
            x = xRange[1] - balloon->width();
        if (x < xRange[0])
            x = xRange[0];
    }
    balloon->move(x, y);
    balloon->show();
    return balloon;
}

CLabelTooltip* CLabelTooltip::showTipAt(QWidget* owner, QPoint point, const QString& html)
{
    return showTip(owner, point, TipBelow, point.x(), 0, html, nullptr);
}

CLabelTooltip* CLabelTooltip::showTipAtCursor(QWidget* owner, const QString& html)
{
    return showTipAt(owner, QCursor::pos(), html);
}

void CLabelTooltip::closeTip(QWidget* balloon)
{
    if (!balloon)
        return;
    balloon->close();
    // Deletion waits because the balloon closes itself from inside its own event filter. As the
    // timer's context, a balloon destroyed sooner cancels the call.
    QTimer::singleShot(100, balloon, [balloon] { balloon->deleteLater(); });
}

QSize CLabelTooltip::layoutText(const QString& html, int width)
{
    QTextDocument* doc = m_browser->document();
    doc->setDocumentMargin(0);
    doc->setIndentWidth(0);
    const QMargins m = m_layout->contentsMargins();

    move(-1000, -1000);
    if (width <= 0)
        m_flags |= TipNaturalWidth;
    if (m_flags & TipNaturalWidth) {
        // No text width is set here, so lines wrap at this window width at the latest, and the
        // ideal width read below is that of the widest line.
        setFixedWidth(1500);
    } else {
        setFixedWidth(width);
        doc->setTextWidth(width - m.left() - m.right());
    }

    // Links are not followed by the browser; onAnchorClicked passes their target on as a signal.
    // The unique connection keeps a second layout from reporting each click twice.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setHtml(html);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CLabelTooltip::onAnchorClicked, Qt::UniqueConnection);

    show(); // off-screen, so that the layout settles
    // With side margins of 8 and an ideal text width of 120.2, the natural width is 8 + 121 + 8 =
    // 137.
    QSize result = frameSize();
    // Rounded up: a balloon a fraction of a pixel narrower than the text would wrap its last word.
    if (m_flags & TipNaturalWidth)
        result.setWidth(m.left() + int(std::ceil(doc->idealWidth())) + m.right());
    result.setHeight(int(m.top() + doc->size().height() + m.bottom()));
    hide();
    return result;
}

void CLabelTooltip::onAnchorClicked(const QUrl& url)
{
    emit signalHlinkClick(url.toString());
}

bool CLabelTooltip::eventFilter(QObject* watched, QEvent* event)
{
    // The visibility test matters because the filter is active before the first show and remains
    // so between closing and deletion.
    if (event->type() == QEvent::MouseMove && isVisible()) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        const bool overOwner = m_owner && QRect(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size()).contains(global);
        if (!overOwner && !geometry().contains(global)) {
            // The move that closes the balloon is consumed here and does not reach its receiver.
            event->accept();
            closeTip(this);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        // The press still reaches its receiver, so a press on a link still works.
        if (geometry().contains(static_cast<QMouseEvent*>(event)->globalPos()))
            closeTip(this);
    }
    return QDialog::eventFilter(watched, event);
}

void CLabelTooltip::paintEvent(QPaintEvent*)
{
    const int w = frameSize().width();
    const int h = frameSize().height();
    const int a = arrowHeight();
    // showTip put the arrow point on the window's edge, so in local coordinates it lies beyond the
    // body by the arrow's height, and that selects the arrow branch below. Without an arrow the
    // height is 0, the point is not outside the body, and a plain rectangle results.
    QPoint p = mapFromGlobal(m_arrowPoint);
    const bool below = m_flags & TipBelow;
    const int top = below ? a : 0;
    const int bottom = below ? h : h - a;
    const int base = int(a * 1.5);
    // An arrow height of 5 gives a base of 7 and a half of 3. The second corner is therefore
    // computed from half and base together, 3 pixels to one side and 4 to the other, which keeps
    // the odd pixel.
    const int half = base / 2;

    // Keep the tip on the balloon.
    if (p.x() < 0 || p.x() > w)
        p.setY(std::clamp(p.y(), half, std::max(half, h - half)));
    else if (p.y() < top || p.y() > bottom)
        p.setX(std::clamp(p.x(), half, std::max(half, w - half)));

    // The outline runs clockwise from the top left, so an upper arrow comes before the right side
    // and a lower one after it.
    QPainterPath path;
    path.moveTo(0, top);
    if (p.y() < top) {
        path.lineTo(p.x() - half, top);
        path.lineTo(p);
        path.lineTo(p.x() - half + base, top);
        path.lineTo(w, top);
        path.lineTo(w, bottom);
    } else if (p.y() > bottom) {
        path.lineTo(w, top);
        path.lineTo(w, bottom);
        path.lineTo(p.x() + half, bottom);
        path.lineTo(p);
        path.lineTo(p.x() + half - base, bottom);
    } else {
        path.lineTo(w, top);
        path.lineTo(w, bottom);
    }
    path.lineTo(0, bottom);
    path.lineTo(0, top);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colours().border);
    painter.setBrush(colours().fill);
    painter.drawPath(path);
}
