/*
 * Builds the home page in code and passes its clicks on to the AppShell. Recent files arrive as
 * full paths; each list item shows the file name and keeps the path as user data, which openItem
 * reads back on a double click. The button texts are set once at construction and again at each
 * language change.
 */
#include "kev/HomePageWidget.h"

#include "misc/AppContext.h"
#include "misc/AppShell.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

HomePageWidget::HomePageWidget(QWidget* parent)
    : CWidget(parent),
      m_btnNew(new QPushButton(this)),
      m_btnOpen(new QPushButton(this)),
      m_recent(new QListWidget(this))
{
    setObjectName(QStringLiteral("HomePageWidget"));
    setProperty("class", QStringLiteral("tabdlg"));
    m_btnNew->setObjectName(QStringLiteral("btnNew"));
    m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
    m_recent->setObjectName(QStringLiteral("lvwRecentFiles"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_btnNew);
    buttons->addWidget(m_btnOpen);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_recent, 1);

    // Queued, so the action runs from the event loop after the button has finished handling its
    // click.
    connect(m_btnNew, &QPushButton::clicked, this, &HomePageWidget::slot_new_clicked, Qt::QueuedConnection);
    connect(m_btnOpen, &QPushButton::clicked, this, &HomePageWidget::slot_open_clicked);
    connect(m_recent, &QListWidget::itemDoubleClicked, this, &HomePageWidget::openItem);
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &HomePageWidget::onNotifyLanguage);
    retranslate();
}

HomePageWidget::~HomePageWidget() = default;

void HomePageWidget::updateRecentFiles(const std::vector<std::string>* paths)
{
    // Null leaves the list as it is, whereas an empty vector clears it.
    if (!paths)
        return;
    m_recent->clear();
    for (const std::string& p : *paths) {
        const QString path = QString::fromStdString(p);
        // Giving the list as parent appends the item and hands over its ownership, so clear()
        // deletes it.
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), m_recent);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
}

void HomePageWidget::retranslate()
{
    m_btnNew->setText(tr("新建"));
    m_btnOpen->setText(tr("打开"));
}

void HomePageWidget::onNotifyLanguage()
{
    retranslate();
}

void HomePageWidget::slot_new_clicked()
{
    // The shell tells the actions apart by number: 1 is sent by New, 2 by Open. Without a shell
    // the click does nothing.
    if (AppShell* shell = AppShell::instance())
        shell->runMainAct(1);
}

void HomePageWidget::slot_open_clicked()
{
    if (AppShell* shell = AppShell::instance())
        shell->runMainAct(2);
}

void HomePageWidget::openItem(QListWidgetItem* item)
{
    if (AppShell* shell = AppShell::instance())
        shell->openDocument(item->data(Qt::UserRole).toString());
}
