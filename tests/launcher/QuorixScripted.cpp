// The program as the tests start it: the real start-up, plus two ways for a test to drive it from
// outside that the shipped program does not have.
//
// QUORIX_TEST_ANSWER=<code>[,<code>...]: every box the program raises (the disclaimer, message
// boxes, input boxes, wait boxes) is answered as soon as it shows: the boxes take the codes in
// order, and the last code answers every later box. Each answer is logged to the standard error
// stream as
//     test-answer: <title> | <text> -> <code>
// The codes are those of CMessageBox (8 confirms and, for the disclaimer, ticks the agreement box
// and agrees; 4 cancels and declines the disclaimer; 0 presses Escape).
//
// QUORIX_TEST_SCRIPT=<step>;<step>;... runs these steps on the main window once start-up is done,
// one per event-loop turn: "new" (a new document tab), "saveas:<path>" (the current document saved
// under the path), "tabs" (prints "test-tabs: <title>|<title>|..." of every tab, the modified mark
// as "*"), "quit" (closes the window the way its close button does).

#include "AppStartup.h"
#include "customUi/DialogAnswerHook.h"
#include "DocTitle.h"
#include "DocViewDock.h"
#include "MainWindowKEV.h"
#include "customUi/BoxRequest.h"
#include "customUi/CMessageBox.h"
#include "draw/dialog/DisclaimerDialog.h"

#include <QCheckBox>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void installAnswers()
{
    const QString spec = qEnvironmentVariable("QUORIX_TEST_ANSWER");
    if (spec.isEmpty())
        return;
    auto codes = std::make_shared<QList<int>>();
    for (const QString& t : spec.split(QLatin1Char(','))) {
        bool ok = false;
        const int code = t.trimmed().toInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "QUORIX_TEST_ANSWER: not a code: %s\n", t.toLocal8Bit().constData());
            std::exit(2);
        }
        codes->append(code);
    }
    DialogAnswerHook::setForTests([codes](const BoxRequest& request) {
        const int code = codes->size() > 1 ? codes->takeFirst() : codes->first();
        std::fprintf(stderr, "test-answer: %s | %s -> %d\n", request.title.toLocal8Bit().constData(),
                     request.text.left(200).simplified().toLocal8Bit().constData(), code);
        std::fflush(stderr);
        if (code == CMessageBox::Ok && qobject_cast<DisclaimerDialog*>(request.box)) {
            if (auto* agree = request.box->findChild<QCheckBox*>(QStringLiteral("checkBox")))
                agree->setChecked(true);
        }
        return code;
    });
}

void runStep(MainWindow* window, QStringList steps)
{
    if (steps.isEmpty())
        return;
    const QString step = steps.takeFirst();
    DocViewDock* dock = window->docViewDock();
    if (step == QLatin1String("new")) {
        dock->openDoc(QString(), true);
    } else if (step.startsWith(QLatin1String("saveas:"))) {
        dock->saveAsPath(dock->currentDoc(), step.mid(7));
    } else if (step == QLatin1String("tabs")) {
        QStringList titles;
        for (const DocTab& tab : dock->tabs())
            titles << tab.titleText + (tab.title && tab.title->isModified() ? QStringLiteral("*") : QString());
        std::fprintf(stdout, "test-tabs: %s\n", titles.join(QLatin1Char('|')).toLocal8Bit().constData());
        std::fflush(stdout);
    } else if (step == QLatin1String("quit")) {
        window->close();
    } else {
        std::fprintf(stderr, "QUORIX_TEST_SCRIPT: unknown step %s\n", step.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    QTimer::singleShot(0, window, [window, steps] { runStep(window, steps); });
}

void runScript(MainWindow* window)
{
    const QStringList steps = qEnvironmentVariable("QUORIX_TEST_SCRIPT").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!steps.isEmpty())
        QTimer::singleShot(0, window, [window, steps] { runStep(window, steps); });
}

} // namespace

int main(int argc, char* argv[])
{
    StartupHooks hooks;
    hooks.beforeFirstBox = installAnswers;
    hooks.started = runScript;
    return runQuorix(argc, argv, hooks);
}
