// The main window's own commands: the recent-document menu and the autosave timer.

#include "MainWindowKEV.h"

#include "DocViewDock.h"
#include "UiParam.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <climits>

// Puts the path first without duplicating it. A known path is rotated to the front and the others
// keep their order: with a, b, c, opening c gives c, a, b.
void MainWindow::addRecentFile(const std::string& path)
{
    std::vector<std::string> list = UiParam::get().historyDocuments;
    const auto found = std::find(list.begin(), list.end(), path);
    if (found != list.end())
        std::rotate(list.begin(), found, found + 1);
    else
        list.insert(list.begin(), path);
    updateRecentMenu(list, true);
}

void MainWindow::updateRecentMenu(const std::vector<std::string>& list, bool store)
{
    if (m_recentMenu) {
        m_recentMenu->clear();
        if (!list.empty()) {
            QAction* clear = m_recentMenu->addAction(tr("Clear"));
            // This property, not the translated text, is how slot_recentFileMenuTrigger tells the
            // clear entry from a document.
            clear->setProperty("RecentFile", 1);
            m_recentMenu->addSeparator();
        }
        for (const std::string& path : list)
            m_recentMenu->addAction(QString::fromStdString(path));
    }
    // A caller that only wants to redraw the menu passes false and leaves the stored history as it
    // is.
    if (store)
        UiParam::update([&](UiParam& p) { p.historyDocuments = list; });
    docViewDock()->refreshHomePage(&list);
}

void MainWindow::slot_recentFileMenuTrigger(QAction* act)
{
    if (!act)
        return;
    if (act->property("RecentFile").isValid()) {
        updateRecentMenu({}, true);
        return;
    }
    // The entry's text is the path itself, as updateRecentMenu added it.
    emit signal_docOpen(act->text());
}

void MainWindow::setAutoSave(bool enable, const int* minutes)
{
    // Null keeps the interval set before.
    if (minutes) {
        // Computed wide: the settings allow intervals whose milliseconds overflow an int.
        const long long ms = static_cast<long long>(*minutes) * 60000LL;
        // For example 40000 minutes are 2400000000 ms, above INT_MAX, and are cut to 2147483647.
        m_autoSaveTimer.setInterval(int(std::clamp<long long>(ms, 0, INT_MAX)));
    }
    if (enable)
        m_autoSaveTimer.start();
    else
        m_autoSaveTimer.stop();
}

void MainWindow::slot_autoSave()
{
    docViewDock()->autoSave();
}
