/*
 * Keeps value-ordered entries and offers them in a drop-down menu. Entries come first through
 * addItem(), then rebuildMenu() turns them into actions carrying their values and connects the
 * choice to on_menu_triggered(). A choice goes through setCurrentValue() before the signal, so a
 * receiver already reads the new current value.
 */
#include "CDropButton.h"

#include "CMenu.h"
#include "UiPropertyObj.h"

#include <QAction>

namespace {
const char kValueProperty[] = "drop_value";
}

bool CDropButton::VariantLess::operator()(const QVariant& a, const QVariant& b) const
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return a < b;
    QT_WARNING_POP
}

CDropButton::CDropButton(QWidget* parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setPopupMode(QToolButton::MenuButtonPopup);
}

CDropButton::~CDropButton()
{
    // The menu the button made has no parent.
    if (m_ownsMenu)
        delete m_menu;
}

void CDropButton::addItem(const QIcon& icon, const QVariant& value, const QString& text)
{
    if (value.isNull())
        return;
    const bool wasEmpty = m_items.empty();
    m_items[value] = Entry {icon, text};
    if (wasEmpty)
        setCurrentValue(value);
}

void CDropButton::rebuildMenu()
{
    if (!m_menu) {
        m_menu = new CMenu(nullptr);
        m_ownsMenu = true;
        QToolButton::setMenu(m_menu);
    }
    // After setMenu() this empties and refills the caller's menu, since m_menu then points to it.
    m_menu->clear();
    for (const auto& item : m_items) {
        QAction* action = m_menu->addAction(item.second.icon, item.second.text);
        action->setData(item.first);
    }
    // The unique connection keeps a repeated rebuild from reporting one choice twice.
    connect(this, &QToolButton::triggered, this, &CDropButton::on_menu_triggered, Qt::UniqueConnection);
}

void CDropButton::setMenu(QMenu* menu)
{
    // Only a menu made by rebuildMenu() is deleted; one passed in stays the caller's.
    if (m_ownsMenu && m_menu != menu)
        delete m_menu;
    m_ownsMenu = false;
    m_menu = menu;
    QToolButton::setMenu(menu);
}

void CDropButton::setCurrentValue(const QVariant& value)
{
    const auto it = m_items.find(value);
    if (it == m_items.end())
        return;
    setProperty(kValueProperty, value);
    setIcon(it->second.icon);
    // An entry without text leaves the button's previous text standing.
    if (!it->second.text.isEmpty())
        setText(it->second.text);
}

QVariant CDropButton::currentValue() const
{
    return property(kValueProperty);
}

QIcon CDropButton::itemIcon(const QVariant& value) const
{
    const auto it = m_items.find(value);
    return it == m_items.end() ? QIcon() : it->second.icon;
}

bool CDropButton::contains(const QVariant& value) const
{
    return m_items.find(value) != m_items.end();
}

void CDropButton::setScaledIconSize(const QSize& designSize)
{
    setIconSize(scaleSizeByScreen(designSize));
}

void CDropButton::on_menu_triggered(QAction* act)
{
    if (!act)
        return;
    const QVariant value = act->data();
    setCurrentValue(value);
    // A valid value that matches no entry is still reported, though the current value stays.
    if (value.isValid())
        emit signal_currentValueChanged(value);
}
