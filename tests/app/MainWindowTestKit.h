#pragma once

// Shared by the main-window and document-tab tests: the scripted answers of message boxes, and the
// modal dialogs (file, name) answered from a timer.

#include "customUi/BoxRequest.h"
#include "customUi/DialogAnswerHook.h"
#include "customUi/CMessageBox.h"
#include "customUi/FilePreviewDialog.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace kit {

// Answers every box with the next queued code (Escape when the queue is empty) and every file
// dialog with the next queued path (cancelled when none is queued), and keeps what each asked.
struct Answers {
    struct Seen {
        QString title;
        QString text;
        int buttons = 0;
    };
    QList<int> codes;
    QList<Seen> seen;
    QStringList files;
    QList<FilePreviewDialog::FileRequest> fileRequests;

    void install()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            seen.append({r.title, r.text, r.buttons});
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
};

// Runs `act` on the first modal widget that shows up (checked every 10 ms for up to 5 s); act
// returns true once it has dealt with it.
inline void whenModal(std::function<bool(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget* w = QApplication::activeModalWidget();
        if ((w && act(w)) || ++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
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
