// The narrow ways by which the levels below the application reach it, on the real application
// object and main window (offscreen): the context's notifications re-raised by the application,
// the current document announced to the panels and held only weakly, and the main window and
// object list registered for as long as they live.

#include "MainWindowTestKit.h"
#include "TestRun.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MainActionId.h"
#include "core/context/MesSignals.h"
#include "core/editions/IOEMObject.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "shell/MesObject.h"
#include "shell/ObjListDock.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/editions/RUX_ToolbarParts.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using kit::uuidOf;

class TestAppLevels : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;
    kit::Answers answers;

    void closeDocumentTabs()
    {
        while (dock->tabs().size() > 1) {
            answers.codes = {CMessageBox::No};
            QVERIFY(dock->closeDoc(uuidOf(dock->tabs().last().scene)));
        }
    }

private slots:
    void initTestCase()
    {
        answers.install();
        window = MainWindow::instance();
        window->initUi();
        window->resize(1400, 900);
        window->show();
        window->onFirstShow();
        dock = window->docViewDock();
        QVERIFY(dock);
    }

    void cleanup()
    {
        closeDocumentTabs();
        answers.reset();
    }

    // ---- The application's context ---------------------------------------------------------------

    void contextIsTheApplications()
    {
        CApp* app = CApp::instance();
        QVERIFY(app);
        QVERIFY(AppContext::instance());
        QCOMPARE(AppContext::instance(), app->context());
        // What start-up created is what the lower levels find.
        QVERIFY(app->client());
        QCOMPARE(AppContext::deviceClient(), app->client());
        QCOMPARE(AppContext::relay(), static_cast<MesSignals*>(app->mesObject()));
        QCOMPARE(AppContext::edition(), app->oemObject());
    }

    void shellReRaisesContextNotifications_data()
    {
        QTest::addColumn<bool>("language");
        QTest::newRow("language changed") << true;
        QTest::newRow("parameters changed") << false;
    }

    void shellReRaisesContextNotifications()
    {
        QFETCH(bool, language);
        CApp* app = CApp::instance();
        QSignalSpy languageSpy(app, &CApp::signalLanguageChanage);
        QSignalSpy paramSpy(app, &CApp::signalAppParamChanage);
        if (language)
            AppContext::instance()->notifyLanguageChanged();
        else
            AppContext::instance()->notifyParametersChanged();
        // Once, under the application's own name, and the other notification not at all.
        QCOMPARE(languageSpy.count(), language ? 1 : 0);
        QCOMPARE(paramSpy.count(), language ? 0 : 1);
    }

    void relaySignalsReachListenersOfTheContext()
    {
        // A window below the application connects through MesSignals; the relay raises them.
        QSignalSpy spy(AppContext::relay(), &MesSignals::signal_devFlameStatus);
        emit CApp::instance()->mesObject()->signal_devFlameStatus(DevPar(), true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(1).toBool(), true);
    }

    // ---- The current document ------------------------------------------------------------------

    void currentDocumentIsAnnouncedAndNotKeptAlive()
    {
        QSignalSpy announced(CurrentDocScene::instance(), &CurrentDocScene::changed);
        QVERIFY(dock->openDoc(QString(), true));
        DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene);
        QVERIFY(!announced.isEmpty());
        QCOMPARE(announced.last().at(0).value<DocSceneHandle>(), scene);
        QCOMPARE(CurrentDocScene::instance()->current(), scene);
        // The marking panel followed the announcement without knowing the main window.
        QCOMPARE(window->getMarkMgrDlgKEV()->currentDoc(), scene);

        QWeakPointer<DocScene> weak = scene.toWeakRef();
        const QString uuid = uuidOf(scene);
        announced.clear();
        scene.reset();
        answers.codes = {CMessageBox::No};
        QVERIFY(dock->closeDoc(uuid));
        // The home tab is on top again: announced, and it is no document.
        QVERIFY(!announced.isEmpty());
        const DocSceneHandle after = announced.last().at(0).value<DocSceneHandle>();
        QVERIFY(!after || !after->isDocument());
        QCOMPARE(CurrentDocScene::instance()->current(), after);
        announced.clear(); // the spy keeps copies of the handles it saw
        QTRY_VERIFY(weak.isNull());
    }

    void announcerHoldsTheSceneWeakly()
    {
        DocView view;
        DocSceneHandle scene(new DocScene(nullptr, &view));
        QSignalSpy announced(CurrentDocScene::instance(), &CurrentDocScene::changed);
        CurrentDocScene::instance()->announce(scene);
        QCOMPARE(announced.count(), 1);
        QCOMPARE(CurrentDocScene::instance()->current(), scene);
        QWeakPointer<DocScene> weak = scene.toWeakRef();
        announced.clear(); // the spy keeps a copy of the handle
        scene.reset();
        QVERIFY(weak.isNull());
        QVERIFY(!CurrentDocScene::instance()->current());
        CurrentDocScene::instance()->announce(DocSceneHandle());
    }

    // ---- Registrations -------------------------------------------------------------------------

    void mainWindowIsTheShell()
    {
        QCOMPARE(AppShell::instance(), static_cast<AppShell*>(window));
        QCOMPARE(AppShell::widgetOrNull(), static_cast<QWidget*>(window));
    }

    void applicationBuildsTheEditionStrip()
    {
        // The RUX edition (core) gets its brand strip from the widgets level through the factory
        // the application object installs.
        QWidget parent;
        IOEMObject* rux = createOEMObject("RUX");
        QWidget* strip = rux->createToolbarParts(&parent);
        QVERIFY(qobject_cast<RUX_ToolbarParts*>(strip));
        QCOMPARE(strip->parentWidget(), &parent);
        QPointer<QWidget> watched = strip;
        rux->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);
    }

    void homePageNewOpensDocumentThroughShell()
    {
        // The home page (a panel) asks the shell for a new document.
        QCOMPARE(dock->tabs().size(), 1);
        auto* newButton = window->findChild<QPushButton*>(QStringLiteral("btnNew"));
        QVERIFY(newButton);
        QSignalSpy mainAct(window, &MainWindow::signal_mainAct);
        newButton->click();
        QTRY_COMPARE(mainAct.count(), 1);
        QCOMPARE(MainActionId(mainAct.at(0).at(0).toInt()), MainActionId::NewFile);
        QTRY_COMPARE(dock->tabs().size(), 2);
        QVERIFY(dock->currentDoc() && dock->currentDoc()->isDocument());
    }

    void objectListRegistersForItsLifetime()
    {
        ObjListDock* windowList = window->objListDock();
        QCOMPARE(ObjectListLink::instance(), static_cast<ObjectListLink*>(windowList));
        {
            ObjListDock another;
            QCOMPARE(ObjectListLink::instance(), static_cast<ObjectListLink*>(&another));
        }
        // Gone with the list: the canvas finds no list rather than a dangling one.
        QVERIFY(!ObjectListLink::instance());
        ObjectListLink::setInstance(windowList);
    }

    void closeProgramClosesTheShellWindow()
    {
        // A lower level ends the program through the shell: its window closes the normal way,
        // then the exit code is handed on.
        QList<int> exits;
        AppShell::setExitFunctionForTests([&exits](int code) { exits << code; });
        QVERIFY(window->isVisible());
        QVERIFY(AppShell::closeProgram(3));
        QCOMPARE(exits, QList<int> {3});
        QVERIFY(!window->isVisible());
        AppShell::setExitFunctionForTests(nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestAppLevels test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_app_levels.moc"
