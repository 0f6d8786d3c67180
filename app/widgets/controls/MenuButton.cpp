/*
 * Pairs a main button, whose click is passed on as a signal, with a menu button that pops up the
 * actions added to its menu.
 */
#include "MenuButton.h"

#include "ui_MenuButton.h"

#include "core/utils/Theme.h"

#include <QIcon>
#include <QMenu>

MenuButton::MenuButton(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::MenuButton)
{
    ui->setupUi(this);
    setContentsMargins(0, 0, 0, 0);
    connect(ui->pbtnMenu, &QPushButton::clicked, this, &MenuButton::slot_menubtn_clicked);
    m_menu = new QMenu(this);
    ui->pbtnMenu->hide();
    ui->pbtnMenu->setIcon(QIcon(ostrivane::Theme_ImagePath(QStringLiteral("up.png"))));
}

MenuButton::~MenuButton()
{
    delete ui;
}

QString MenuButton::text() const
{
    return ui->pbtnMain->text();
}

void MenuButton::setText(const QString& text)
{
    ui->pbtnMain->setText(text);
}

int MenuButton::menuWidth() const
{
    return ui->pbtnMenu->width();
}

void MenuButton::setMenuWidth(int width)
{
    ui->pbtnMenu->setMinimumWidth(width);
}

void MenuButton::addMenuAction(QAction* action)
{
    m_menu->addAction(action);
}

void MenuButton::slot_menubtn_clicked(bool checked)
{
    Q_UNUSED(checked)
    // Opens above the menu part, right-aligned with it.
    const QSize hint = m_menu->sizeHint();
    // With a button 20 wide and a menu of 120 by 80, the offset is (-100, -80): right edges align
    // and the menu ends at the button's top.
    m_menu->exec(ui->pbtnMenu->mapToGlobal(QPoint(ui->pbtnMenu->width() - hint.width(), -hint.height())));
}

// Connected by its name through setupUi(), so renaming this slot silently cuts the connection.
void MenuButton::on_pbtnMain_clicked()
{
    emit signal_mainclick();
}
