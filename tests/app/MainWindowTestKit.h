#pragma once

// Shared by the main-window and document-tab tests: the scripted answers of message boxes, and the
// modal dialogs (file, name) answered from a timer.

#include "canvas/scene/DocScene.h"
#include "shape/Entities.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/FilePreviewDialog.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace kit {

// The identity of a document tab's scene, as the dock names its tabs.
inline QString uuidOf(const DocSceneHandle& scene)
{
    return QString::fromStdString(scene->uuid());
}

// One undoable edit: the document counts as changed.
inline void editDocument(const DocSceneHandle& scene)
{
    auto r = std::make_shared<RectangleEntity>("r");
    r->changeWidth(10);
    r->changeHeight(5);
    scene->doc()->addShape(ShapeList {r});
}

// Answers every box with the next queued code (Escape when the queue is empty) and every file
// dialog with the next queued path (cancelled when none is queued), and keeps what each asked.
struct Answers {
    struct Seen {
        QString title;
        QString text;
        int buttons = 0;
        BoxRequest::Kind kind = BoxRequest::Message;
    };
    QList<int> codes;
    QList<Seen> seen;
    QStringList files;
    QList<FilePreviewDialog::FileRequest> fileRequests;

    void install()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            seen.append({r.title, r.text, r.buttons, r.kind});
            return codes.isEmpty() ? 0 : codes.takeFirst();
        });
        FilePreviewDialog::setFileNameHookForTests([this](const FilePreviewDialog::FileRequest& r) {
            fileRequests.append(r);
            return files.isEmpty() ? QString() : files.takeFirst();
        });
    }
    void reset()
    {
        codes.clear();
        seen.clear();
        files.clear();
        fileRequests.clear();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Seen& s : seen)
            t << s.text;
        return t;
    }
    // What the boxes said, leaving out wait boxes (which come and go with any longer work).
    QStringList messages() const
    {
        QStringList t;
        for (const Seen& s : seen)
            if (!s.text.isEmpty() && s.kind != BoxRequest::Wait)
                t << s.text;
        return t;
    }
};

// Runs `act` on what `current` returns (checked every 10 ms for up to 5 s); act returns true once
// it has dealt with it.
inline void whenShown(std::function<QWidget*()> current, std::function<bool(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, current, act] {
        QWidget* w = current();
        if ((w && act(w)) || ++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Runs `act` on the first modal widget that shows up; act returns true once it has dealt with it.
inline void whenModal(std::function<bool(QWidget*)> act)
{
    whenShown([] { return QApplication::activeModalWidget(); }, std::move(act));
}

// The same for the pop-up widget that shows up.
inline void whenPopup(std::function<bool(QWidget*)> act)
{
    whenShown([] { return QApplication::activePopupWidget(); }, std::move(act));
}

// Runs `act` on the next pop-up menu that shows (checked every 10 ms for up to 5 s).
inline void onNextMenu(std::function<void(QMenu*)> act)
{
    whenPopup([act](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu || !menu->isVisible())
            return false;
        act(menu);
        return true;
    });
}

// The next dialog with a line edit named `editName` gets the text and its button `okName` is
// clicked; an empty button name closes it instead.
inline void answerLineDialog(const QString& editName, const QString& text, const QString& okName)
{
    whenModal([=](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>(editName);
        if (!edit)
            return false;
        edit->setText(text);
        if (okName.isEmpty()) {
            w->close();
        } else if (auto* ok = w->findChild<QPushButton*>(okName)) {
            ok->click();
        }
        return true;
    });
}

} // namespace kit
