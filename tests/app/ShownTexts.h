#pragma once

// The texts the program's windows show a user, with where each shows: for the walks over the
// windows that check the interface language (the offscreen walk and the end-to-end one).

#include "canvas/scene/DocScene.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "zurDI/ZurDoc.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

namespace quorix::test {

// Widgets whose text is the user's data rather than the program's words: document and file names,
// pen and material names (the pen window's table of them too) and font families, the user's name,
// numbers typed.
inline bool isData(const QWidget* w)
{
    static const QStringList names = {
        QStringLiteral("comboMaterial"), QStringLiteral("tabWgt_penTable"), QStringLiteral("combo_font"),
        QStringLiteral("label_user"),    QStringLiteral("label_UserId"),    QStringLiteral("lblTitle"),
    };
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (names.contains(p->objectName()))
            return true;
    return false;
}

// The texts a widget shows on screen.
inline QStringList shownTexts(QWidget* w)
{
    QStringList texts;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        texts << label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const auto* tool = qobject_cast<QToolButton*>(w);
        if (!tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
            texts << button->text();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text().isEmpty())
            texts << edit->placeholderText();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        texts << group->title();
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->index(row, column).data(Qt::DisplayRole).toString();
    } else if (auto* menu = qobject_cast<QMenu*>(w)) {
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isVisible())
                texts << action->text();
    }
    texts.removeAll(QString());
    return texts;
}

inline QString pathOf(const QWidget* w)
{
    QStringList parts;
    for (const QWidget* p = w; p; p = p->parentWidget())
        parts.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return parts.join(QLatin1Char('/'));
}

// "where: text" for every text of a widget and its children (the visible ones only when asked).
inline QStringList textsUnder(QWidget* root, bool visibleOnly)
{
    QStringList found;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if ((visibleOnly && !w->isVisible()) || isData(w))
            continue;
        for (const QString& text : shownTexts(w))
            found << pathOf(w) + QStringLiteral(": ") + text;
    }
    return found;
}

// Every text on screen now: the visible windows (open menus and dialogs among them) with their
// visible children, and the dialogs' titles.
inline QStringList textsOnScreen()
{
    QStringList found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        found << textsUnder(window, true);
        if (qobject_cast<QDialog*>(window) && !window->windowTitle().isEmpty())
            found << pathOf(window) + QStringLiteral(" title: ") + window->windowTitle();
    }
    return found;
}

// The names of the open documents, which are the user's: as the document holds it and as its tab
// shows it.
inline QStringList documentNames(MainWindow* window)
{
    QStringList names;
    for (const DocTab& tab : window->docViewDock()->tabs())
        if (tab.scene && tab.scene->isDocument() == 1 && tab.scene->doc())
            names << QString::fromStdString(tab.scene->doc()->getTitle()) << tab.titleText;
    return names;
}

} // namespace quorix::test
