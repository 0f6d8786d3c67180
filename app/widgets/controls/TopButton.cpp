/*
 * Stacks an icon label and a text label inside a push button and turns its mouse and focus
 * handlers into signals. The labels, not QPushButton's own icon and text, hold what is shown, so
 * the setters write to them. setIcon keeps the picture's name, from which refreshIcon can draw it
 * again. Once a menu has been set, presses go to QPushButton and applyScreenPadding takes effect.
 */
#include "TopButton.h"

#include "core/utils/Display.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"

#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

TopButton::TopButton(QWidget* parent)
    : QPushButton(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setProperty("class", QStringLiteral("toolicon"));
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_textLabel = new QLabel(this);
    m_textLabel->setAlignment(Qt::AlignCenter);
    // Layouts skip hidden widgets, so the icon takes no spacing until setText brings a non-empty
    // text.
    m_textLabel->hide();
    // eventFilter is virtual, so a subclass that overrides it sees the labels' events without
    // installing anything.
    m_iconLabel->installEventFilter(this);
    m_textLabel->installEventFilter(this);
    layout->addWidget(m_iconLabel, 0, Qt::AlignCenter);
    layout->addWidget(m_textLabel, 0, Qt::AlignCenter);
    layout->setSpacing(int(0.3 * ostrivane::Style_OneEmSize()));
    layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyleSheet);
    setAttribute(Qt::WA_StyledBackground);
    // Without tracking, hovered would come only while a mouse button is held.
    setMouseTracking(true);
    installEventFilter(this);
}

bool TopButton::eventFilter(QObject* watched, QEvent* event)
{
    return QPushButton::eventFilter(watched, event);
}

// QAbstractButton::setText is not virtual: a call through a base pointer does not reach the label.
void TopButton::setText(const QString& text)
{
    m_textLabel->setText(text);
    if (!text.isEmpty())
        m_textLabel->show();
}

QString TopButton::text() const
{
    return m_textLabel ? m_textLabel->text() : QString();
}

void TopButton::setIcon(const QString& imageName, bool apply)
{
    m_iconName = imageName;
    if (apply)
        refreshIcon();
}

void TopButton::refreshIcon()
{
    // The picture is fitted to the label's current size, so call this again after the label is
    // resized.
    if (!m_iconName.isEmpty())
        ostrivane::Widget_SetImage(m_iconLabel, ostrivane::Theme_ImagePath(m_iconName));
}

void TopButton::setMenu(QMenu* menu)
{
    QPushButton::setMenu(menu);
    if (menu) {
        m_hasMenu = true;
        // Reparenting makes the button own the menu, which QPushButton::setMenu does not. The
        // flags are passed along because setParent without them would turn the popup into an
        // embedded child.
        menu->setParent(this, menu->windowFlags());
    }
}

void TopButton::applyScreenPadding()
{
    if (!m_hasMenu)
        return;
    const double em = ostrivane::Style_OneEmSize();
    const int width = ostrivane::Display_RealSize().width();
    int right = 0;
    // With an em of 10, a screen 1600 wide gets 6 px on the right, one 1920 wide gets 3 px, and
    // from 2048 up it is 0.
    if (width < 1706)
        right = int(0.6 * em);
    else if (width < 2048)
        right = int(0.3 * em);
    setStyleSheet(QStringLiteral("padding-left: -%1px; padding-right: %2px;").arg(int(0.2 * em)).arg(right));
}

void TopButton::mousePressEvent(QMouseEvent* event)
{
    if (m_hasMenu) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // Sent at the press, not the release. Qt owns the event and it ends with this handler, so
    // receivers need a direct connection.
    emit clicked(event);
}

void TopButton::mouseMoveEvent(QMouseEvent* event)
{
    emit hovered(event);
    QPushButton::mouseMoveEvent(event);
}

void TopButton::focusInEvent(QFocusEvent* event)
{
    emit focusIn(event);
    QPushButton::focusInEvent(event);
}

void TopButton::focusOutEvent(QFocusEvent* event)
{
    emit focusOut(event);
    QPushButton::focusOutEvent(event);
}
