// The program as the tests start it: the real start-up, plus two ways for a test to drive it from
// outside that the shipped program does not have.
//
// QUORIX_TEST_ANSWER=<code>[,<code>...]: every box the program raises (the disclaimer, message
// boxes, input boxes, wait boxes) is answered as soon as it shows: the boxes take the codes in
// order, and the last code answers every later box. Each answer is logged to the standard error
// stream as
//     test-answer: <title> | <text> -> <code>
// The codes are those of CMessageBox (8 confirms and, for the disclaimer, ticks the agreement box
// and agrees; 4 cancels and declines the disclaimer; 0 presses Escape). Two more for the
// disclaimer: -1 closes it as its title bar's close button does; 1 first presses "同意" without the
// tick (the warning box takes the next code), then ticks the box and agrees. When the disclaimer
// is answered, "test-disclaimer: main window shown=<0|1>" is logged first. A wait box logs
// "test-wait: main window shown=<0|1>" as it shows.
//
// QUORIX_TEST_SCRIPT=<step>;<step>;... runs these steps on the main window once start-up is done,
// one per event-loop turn: "new" (a new document tab), "saveas:<path>" (the current document saved
// under the path), "tabs" (prints "test-tabs: <title>|<title>|..." of every tab, the modified mark
// as "*"), "quit" (closes the window the way its close button does), and for the settings:
// "settings:<field>=<text>,..." (the settings command; each named line edit of the dialog gets its
// text, each named combo box selects the item of that value, then OK), "shortkeys" (prints "test-shortkeys:
// <function>=<keys>|..." as the settings dialog's shortcut page lists them, then Cancel), "grid" (prints "test-grid:
// <spacing> <x>,<y>", the current view's grid spacing and where the point (29, 29) snaps to) and "autosave" (prints
// "test-autosave: <on> <interval in ms>"); "libs" prints "test-libs: <n> <names>", the number of shared
// objects the process has mapped and their file names, comma-separated (the start-up benchmark
// reads the number).
//
// SIGUSR1 first prints the runs the first simulated controller started since the last listing, a
// line each, "test-job: <marks> <hash>": how many mark vectors the run's job holds and a hash of
// their ends (to 0.001 mm), so that a scenario can tell which text a run marked. Then the parts
// those runs marked, a line each, "test-part: <marks> <hash> <values>": the same for the part's
// job, and the values its sources gave it, separated by "|" (empty without sources).
//
// SIGUSR2 presses the first simulated controller's start input, as a foot switch does: the input
// the "default" laser set wires to start marking goes to its active level and back. It prints
// "test-start-input: <index>", or "test-start-input: none" when no input is wired.
//
// SIGUSR1 then lists what the windows show now (the visible windows, open menus and dialogs among
// them) against the interface language: "test-foreign: "<word>" in <where>: <text>" for each text
// with a part not of that language, then "test-texts: <number of texts> <language>".
//
// QUORIX_TEST_SLOW_BUILD_US=<microseconds>: long work that can be cancelled (a job's build, each
// picture row and each few thousand paths of it) waits that long at each of its cancellation
// points, so that a scenario has the time a person has to press Cancel in its wait box.
//
// QUORIX_TEST_CAMERA=<picture file>: the program finds one camera, a stand-in whose every still is
// that picture, in place of the machine's cameras. QUORIX_TEST_VISION_MODULE=<library without
// "lib" and suffix>: the vision module the program uses (it looks beside itself, and this program
// is not in the program folder).
//
// QUORIX_TEST_WIDGETS=<path>: on SIGUSR1 the program also writes to <path> (whole, by a rename) a JSON
// list of what it shows: every visible widget, each row of a visible menu, tab bar or item view,
// with its class, object name, text, tool tip, window title, rectangle on the screen and whether it
// is the active window. The end-to-end scenarios find what to click there instead of at fixed places.

#include "FakeCamera.h"
#include "LanguageCheck.h"
#include "ShownTexts.h"
#include "canvas/dialogs/DisclaimerDialog.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "core/users/UserPermission.h"
#include "panels/vision/Vision.h"
#include "param/DeviceRecords.h"
#include "shell/AppStartup.h"
#include "shell/DocTitle.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "utils/Cancel.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/WaitingDialog.h"
#include "zurDI/ZurParamMgr.h"
#include "zurDI/ZurSim.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStringList>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include <chrono>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <link.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A step that drives the next dialog the program opens (instead of the answer codes); it returns
// the code to press.
std::function<int(QDialog*)> s_dialogStep;

void installAnswers()
{
    const QString spec = qEnvironmentVariable("QUORIX_TEST_ANSWER");
    if (spec.isEmpty() && qEnvironmentVariableIsEmpty("QUORIX_TEST_SCRIPT"))
        return;
    auto codes = std::make_shared<QList<int>>();
    for (const QString& t : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = t.trimmed().toInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "QUORIX_TEST_ANSWER: not a code: %s\n", t.toLocal8Bit().constData());
            std::exit(2);
        }
        codes->append(code);
    }
    DialogAnswerHook::setForTests([codes](const BoxRequest& request) {
        if (request.kind == BoxRequest::Dialog && s_dialogStep) {
            const auto step = std::move(s_dialogStep);
            s_dialogStep = nullptr;
            return step(request.box);
        }
        const int code = codes->isEmpty() ? 0 : codes->size() > 1 ? codes->takeFirst() : codes->first();
        auto* disclaimer = qobject_cast<DisclaimerDialog*>(request.box);
        if (disclaimer) {
            bool shown = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                shown = shown || (qobject_cast<MainWindow*>(w) && w->isVisible());
            std::fprintf(stderr, "test-disclaimer: main window shown=%d\n", int(shown));
        }
        std::fprintf(stderr, "test-answer: %s | %s -> %d\n", request.title.toLocal8Bit().constData(),
                     request.text.left(200).simplified().toLocal8Bit().constData(), code);
        std::fflush(stderr);
        if (!disclaimer)
            return code;
        auto* agree = disclaimer->findChild<QCheckBox*>(QStringLiteral("checkBox"));
        if (code == -1) {
            disclaimer->close();
            return 0;
        }
        if (code == CMessageBox::Yes && agree) {
            agree->setChecked(false);
            if (auto* ok = disclaimer->findChild<QPushButton*>(QStringLiteral("btn_ok")))
                ok->click();
            agree->setChecked(true);
            return int(CMessageBox::Ok);
        }
        if (code == CMessageBox::Ok && agree)
            agree->setChecked(true);
        return code;
    });
}

void print(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void openSettings(MainWindow* window, std::function<int(QDialog*)> step)
{
    s_dialogStep = std::move(step);
    if (auto* action = window->findChild<QAction*>(QStringLiteral("action_systemSetting")))
        action->trigger();
    if (s_dialogStep) {
        s_dialogStep = nullptr;
        std::fprintf(stderr, "QUORIX_TEST_SCRIPT: the settings dialog did not open\n");
        std::fflush(stderr);
    }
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
    } else if (step.startsWith(QLatin1String("settings:"))) {
        const QStringList fields = step.mid(9).split(QLatin1Char(','), Qt::SkipEmptyParts);
        openSettings(window, [fields](QDialog* dialog) {
            for (const QString& field : fields) {
                const QString name = field.section(QLatin1Char('='), 0, 0);
                const QString value = field.section(QLatin1Char('='), 1);
                auto* combo = dialog->findChild<QComboBox*>(name);
                auto* edit = dialog->findChild<QLineEdit*>(name);
                if (combo && combo->findData(value) >= 0) {
                    combo->setCurrentIndex(combo->findData(value));
                } else if (edit) {
                    edit->setText(value);
                } else {
                    std::fprintf(stderr, "QUORIX_TEST_SCRIPT: no field %s for %s\n", name.toLocal8Bit().constData(),
                                 value.toLocal8Bit().constData());
                    std::fflush(stderr);
                    return 0;
                }
            }
            return 1;
        });
    } else if (step == QLatin1String("shortkeys")) {
        openSettings(window, [](QDialog* dialog) {
            QStringList rows;
            if (auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tableWidget"))) {
                for (int row = 0; row < table->rowCount(); ++row) {
                    auto* name = qobject_cast<QLabel*>(table->cellWidget(row, 0));
                    auto* keys = qobject_cast<QLabel*>(table->cellWidget(row, 1));
                    rows << (name ? name->text() : QString()) + QLatin1Char('=') + (keys ? keys->text() : QString());
                }
            }
            print(QStringLiteral("test-shortkeys: ") + rows.join(QLatin1Char('|')));
            return 0;
        });
    } else if (step == QLatin1String("grid")) {
        const DocSceneHandle scene = dock->currentDoc();
        DocView* view = scene ? qobject_cast<DocView*>(scene->views().value(0)) : nullptr;
        QPointF snapped(-1, -1);
        if (view)
            view->snapPoint(QPointF(29, 29), &snapped);
        print(QStringLiteral("test-grid: %1 %2,%3")
                  .arg(view ? view->ruler()->gridSpacing() : -1)
                  .arg(snapped.x())
                  .arg(snapped.y()));
    } else if (step == QLatin1String("autosave")) {
        print(QStringLiteral("test-autosave: %1 %2")
                  .arg(int(window->autoSaveTimer()->isActive()))
                  .arg(window->autoSaveTimer()->interval()));
    } else if (step == QLatin1String("libs")) {
        QStringList names;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* list) {
                const QString path = QFile::decodeName(info->dlpi_name);
                static_cast<QStringList*>(list)->append(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
                return 0;
            },
            &names);
        print(QStringLiteral("test-libs: %1 %2").arg(names.size()).arg(names.join(QLatin1Char(','))));
    } else if (step == QLatin1String("transform")) {
        // The transform window, as the canvas menu's Transform... opens it.
        emit window->signal_mainAct(idOf(MainActionId::Transform));
    } else if (step == QLatin1String("quit")) {
        window->close();
    } else {
        std::fprintf(stderr, "QUORIX_TEST_SCRIPT: unknown step %s\n", step.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    QTimer::singleShot(0, window, [window, steps] { runStep(window, steps); });
}

// The signal handler only writes a byte; the listing runs in the event loop.
int s_textPipe[2] = {-1, -1};

void onTextSignal(int)
{
    const char byte = 1;
    (void)!write(s_textPipe[1], &byte, 1);
}

void listTexts()
{
    const QString language = UserPermission::currentLanguage();
    const QStringList texts = quorix::test::textsOnScreen();
    MainWindow* window = MainWindow::instance();
    const QStringList documents = window ? quorix::test::documentNames(window) : QStringList();
    for (const QString& entry : texts) {
        const QString text = entry.mid(entry.indexOf(QStringLiteral(": ")) + 2);
        const QString foreign = documents.contains(text) ? QString() : quorix::test::foreignPart(text, language);
        if (!foreign.isEmpty())
            print(QLatin1String("test-foreign: ") + QStringLiteral("\"%1\" in %2").arg(foreign, entry));
    }
    print(QLatin1String("test-texts: ") + QStringLiteral("%1 %2").arg(texts.size()).arg(language));
}

void writeWidgets(const QString& path);

// "<marks> <hash>" of a job's mark vectors.
QString markedDigest(const MarkJob& job)
{
    size_t marks = 0;
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    job.forEachStep([&](const JobVector& v) {
        if (v.kind != JobKind::Mark && v.kind != JobKind::Dot)
            return true;
        ++marks;
        for (const float c : {v.x0, v.y0, v.x1, v.y1}) {
            hash ^= static_cast<uint64_t>(static_cast<int64_t>(std::llround(c * 1000.0)));
            hash *= 1099511628211ull;
        }
        return true;
    });
    return QStringLiteral("%1 %2").arg(marks).arg(hash, 16, 16, QLatin1Char('0'));
}

void listJobs()
{
    const std::vector<std::shared_ptr<ZurSimController>> controllers = ZurSim::instance()->controllers();
    if (controllers.empty())
        return;
    const std::shared_ptr<ZurSimController>& sim = controllers.front();
    for (const MarkJob& job : sim->runJobs())
        print(QStringLiteral("test-job: ") + markedDigest(job));
    for (const ZurSimPart& part : sim->partJobs()) {
        QStringList values;
        for (const std::wstring& v : part.values)
            values << QString::fromStdWString(v);
        print(QStringLiteral("test-part: %1 %2").arg(markedDigest(*part.job), values.join(QLatin1Char('|'))));
    }
    sim->clearRunJobs();
}

int s_inputPipe[2] = {-1, -1};

void onInputSignal(int)
{
    const char byte = 1;
    (void)!write(s_inputPipe[1], &byte, 1);
}

// The start input pressed and let go, on the event loop.
void installStartInput()
{
    if (pipe(s_inputPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(s_inputPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        (void)!read(s_inputPipe[0], &byte, 1);
        const std::vector<std::shared_ptr<ZurSimController>> controllers = ZurSim::instance()->controllers();
        const GpiPar start = ZurParamMgr::instance()->copyZurParam(0).getParam("default").startMarkGpi;
        if (controllers.empty() || !start.bEnable || start.index < 0) {
            print(QStringLiteral("test-start-input: none"));
            return;
        }
        controllers.front()->setInput(start.index, start.bLevel);
        controllers.front()->setInput(start.index, !start.bLevel);
        print(QStringLiteral("test-start-input: %1").arg(start.index));
    });
    struct sigaction action = {};
    action.sa_handler = onInputSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR2, &action, nullptr);
}

// The signal only wakes the event loop; the lists are made from there.
void installShownListing()
{
    if (pipe(s_textPipe) != 0)
        return;
    const QString widgetsPath = qEnvironmentVariable("QUORIX_TEST_WIDGETS");
    auto* notifier = new QSocketNotifier(s_textPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [widgetsPath] {
        char byte = 0;
        (void)!read(s_textPipe[0], &byte, 1);
        listJobs();
        listTexts();
        if (!widgetsPath.isEmpty())
            writeWidgets(widgetsPath);
    });
    struct sigaction action = {};
    action.sa_handler = onTextSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

void runScript(MainWindow* window)
{
    const QStringList steps = qEnvironmentVariable("QUORIX_TEST_SCRIPT").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!steps.isEmpty())
        QTimer::singleShot(0, window, [window, steps] { runStep(window, steps); });
}

QJsonObject shown(const QString& kind, const QString& name, const QString& text, const QString& tip,
                  const QWidget* owner, const QRect& local)
{
    const QPoint at = owner->mapToGlobal(local.topLeft());
    return QJsonObject {{QStringLiteral("class"), kind},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("text"), text},
                        {QStringLiteral("tip"), tip},
                        {QStringLiteral("window"), owner->window()->windowTitle()},
                        {QStringLiteral("rect"), QJsonArray {at.x(), at.y(), local.width(), local.height()}},
                        {QStringLiteral("active"), owner->isWindow() && owner->isActiveWindow()},
                        {QStringLiteral("enabled"), owner->isEnabled()}};
}

void writeWidgets(const QString& path)
{
    QJsonArray rows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* w : widgets) {
            // A dialog with a parent is a top level of its own: its widgets are listed there once.
            if (!w->isVisible() || w->window() != top)
                continue;
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                text = button->text();
            else if (auto* label = qobject_cast<QLabel*>(w))
                text = label->text();
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                text = edit->text();
            rows.append(shown(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text, w->toolTip(), w,
                              w->rect()));
            if (auto* menu = qobject_cast<QMenu*>(w)) {
                for (QAction* action : menu->actions()) {
                    if (action->isVisible() && !action->isSeparator())
                        rows.append(shown(QStringLiteral("QAction"), action->objectName(), action->text(),
                                          action->toolTip(), menu, menu->actionGeometry(action)));
                }
            } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < tabs->count(); ++i)
                    rows.append(shown(QStringLiteral("tab"), w->objectName(), tabs->tabText(i), tabs->tabToolTip(i),
                                      tabs, tabs->tabRect(i)));
            } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
                const QAbstractItemModel* model = view->model();
                for (int r = 0; r < model->rowCount(view->rootIndex()) && r < 200; ++r) {
                    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                        const QModelIndex index = model->index(r, c, view->rootIndex());
                        const QRect cell = view->visualRect(index);
                        if (cell.isValid() && view->viewport()->rect().intersects(cell))
                            rows.append(shown(QStringLiteral("item"), w->objectName(), index.data().toString(),
                                              index.data(Qt::ToolTipRole).toString(), view->viewport(), cell));
                    }
                }
            }
        }
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(rows).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

} // namespace

// Whether the main window is there when a wait box shows (the start-up's order).
class WaitBoxWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<WaitingDialog*>(watched)) {
            const QWidget* window = MainWindow::existingInstance();
            std::fprintf(stderr, "test-wait: main window shown=%d\n", int(window && window->isVisible()));
            std::fflush(stderr);
        }
        return false;
    }
};

// QUORIX_TEST_SLOW_BUILD_US, before any work that can be cancelled runs.
void installSlowBuild()
{
    bool ok = false;
    const int us = qEnvironmentVariableIntValue("QUORIX_TEST_SLOW_BUILD_US", &ok);
    if (!ok || us <= 0)
        return;
    utils::setCancellationProbe([us](uint64_t) { std::this_thread::sleep_for(std::chrono::microseconds(us)); });
}

// The stand-in camera of QUORIX_TEST_CAMERA, before the program looks for a camera.
void installCamera()
{
    const QString file = qEnvironmentVariable("QUORIX_TEST_CAMERA");
    if (file.isEmpty())
        return;
    const QImage picture(file);
    if (picture.isNull()) {
        std::fprintf(stderr, "QUORIX_TEST_CAMERA: no picture in %s\n", file.toLocal8Bit().constData());
        return;
    }
    const QString module = qEnvironmentVariable("QUORIX_TEST_VISION_MODULE");
    if (!module.isEmpty() && !Vision::getInstance()->initFrom(module))
        std::fprintf(stderr, "QUORIX_TEST_VISION_MODULE: %s\n",
                     Vision::getInstance()->getLastError().toLocal8Bit().constData());
    auto state = std::make_shared<cameratest::FakeCameraState>();
    state->names = QStringList {QStringLiteral("stand-in")};
    state->picture = [picture](int) { return picture; };
    CameraMgr::getInstance().setBackendForTests(std::make_unique<cameratest::FakeCameraBackend>(state));
}

int main(int argc, char* argv[])
{
    StartupHooks hooks;
    hooks.beforeFirstBox = [] {
        installSlowBuild();
        installCamera();
        installShownListing();
        installStartInput();
        installAnswers();
        qApp->installEventFilter(new WaitBoxWatch(qApp));
    };
    hooks.started = runScript;
    return runQuorix(argc, argv, hooks);
}
