// The administrator login and the device parameter commands it guards, on the real main window
// over the simulated controller: the login dialog itself, the gate, the controller's input filter
// after a configuration page, the online page windows, the backup and its restore, and no
// administrator password in the shipped program. The controller runs firmware 1.12.

#include "AdminLogin.h"
#include "MainWindowTestKit.h"
#include "MarkWindowFixture.h"

#include "ShippedProgram.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/AppContext.h"
#include "core/context/MainActionId.h"
#include "core/settings/UiParam.h"
#include "core/users/PasswordHash.h"
#include "core/utils/IniFiles.h"
#include "panels/device/ConfigParamDlg.h"
#include "panels/device/ParamBackup.h"
#include "shell/DocViewDock.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "widgets/dialogs/AiDialog.h"
#include "zurDI/ZurDirMgr.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include <map>

using namespace marktest;

namespace {

ZurLaserSet workingSet(int source)
{
    return ZurParamMgr::instance()->getZurParam(source).getParam("default");
}

void setWorkingSet(int source, const ZurLaserSet& set)
{
    ZurParam param = ZurParamMgr::instance()->getZurParam(source);
    param.setParam(set);
    ZurParamMgr::instance()->setZurParam(param, source);
}

// Answers the program's windows: each dialog (its class name kept) through onDialog, each box (its
// text kept) with the first of OK, Yes, No and Cancel it shows, except the quit question: No, so
// that a restore leaves the window and the controller open for the next test.
struct Answers {
    QStringList dialogs;
    QStringList texts;
    std::function<int(QDialog*)> onDialog;

    void install()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            if (r.kind == BoxRequest::Dialog) {
                dialogs << QString::fromLatin1(r.box->metaObject()->className());
                return onDialog ? onDialog(qobject_cast<QDialog*>(r.box)) : 0;
            }
            texts << r.text;
            if (r.text == MainWindow::tr("确定要退出吗"))
                return int(CMessageBox::No);
            for (int code : {CMessageBox::Ok, CMessageBox::Yes, CMessageBox::No, CMessageBox::Cancel})
                if (r.buttons & code)
                    return code;
            return 0;
        });
    }
    void clear()
    {
        dialogs.clear();
        texts.clear();
    }
};

} // namespace

class TestAdminLogin : public QObject, OnSimulator {
    Q_OBJECT

    MainWindow* m_window = nullptr;
    Answers m_answers;

    void run(MainActionId id)
    {
        CAction command(m_window);
        command.setValue(idOf(id));
        connect(&command, SIGNAL(triggered(bool)), m_window, SLOT(slot_othersAct()));
        command.trigger();
    }

private slots:
    void initTestCase()
    {
        openSimulator();
        m_answers.install();
        std::shared_ptr<ZurSimController> opened;
        openWindowOnSimulator(m_window, opened);
    }

    void init()
    {
        m_answers.clear();
        m_answers.onDialog = nullptr;
        ZurDevMgr::instance()->setCurrentDev(dev);
    }

    void cleanupTestCase()
    {
        DialogAnswerHook::setForTests(nullptr);
        FilePreviewDialog::setFileNameHookForTests({});
    }

    // ---- The login dialog ---------------------------------------------------------------------------

    // Only the administrator's password logs in, letter case counting; a wrong one says so and
    // leaves the dialog open with the text typed. Five failures in a row change nothing.
    void loginDialogChecksThePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("other case") << QStringLiteral("Vrelka592") << false;
        QTest::newRow("one short") << QStringLiteral("vrelka59") << false;
        QTest::newRow("the stored hash itself")
            << ostrivane::AppCfg_GetString(QStringLiteral("Security"), QStringLiteral("LoginPassword")) << false;
        QTest::newRow("right") << kit::adminPassword() << true;
    }

    void loginDialogChecksThePassword()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        LoginNewDialog* login = LoginNewDialog::instance();
        login->setResult(0);
        login->show();
        QVERIFY(kit::answerAdminLogin(login, password));
        if (accepted) {
            QVERIFY(!login->isVisible());
            QCOMPARE(login->result(), int(QDialog::Accepted));
            QVERIFY(m_answers.texts.isEmpty());
            return;
        }
        QCOMPARE(m_answers.texts, QStringList {LoginNewDialog::tr("Password error")});
        QVERIFY(login->isVisible());
        QCOMPARE(login->findChild<QLineEdit*>(QStringLiteral("edit_password"))->text(), password);
        login->hide();
    }

    void noLockOutAfterFailures()
    {
        LoginNewDialog* login = LoginNewDialog::instance();
        login->show();
        for (int i = 0; i < 5; ++i)
            QVERIFY(kit::answerAdminLogin(login, QStringLiteral("guess%1").arg(i)));
        QCOMPARE(m_answers.texts.size(), 5);
        QVERIFY(kit::answerAdminLogin(login));
        QVERIFY(!login->isVisible());
        QCOMPARE(login->result(), int(QDialog::Accepted));
    }

    void escapeRejects()
    {
        LoginNewDialog* login = LoginNewDialog::instance();
        login->setResult(QDialog::Accepted);
        login->show();
        QTest::keyClick(login, Qt::Key_Escape);
        QVERIFY(!login->isVisible());
        QCOMPARE(login->result(), int(QDialog::Rejected));
    }

    // The user choice holds exactly the administrator, also after language changes.
    void oneAdministratorAfterLanguageChanges()
    {
        auto* users = LoginNewDialog::instance()->findChild<CComboBox*>(QStringLiteral("combo_user"));
        QVERIFY(users && AppContext::instance());
        AppContext::instance()->notifyLanguageChanged();
        AppContext::instance()->notifyLanguageChanged();
        QCOMPARE(users->count(), 1);
        QCOMPARE(users->itemText(0), LoginNewDialog::tr("Administrator"));
        QCOMPARE(users->currentValue().toInt(), 1);
    }

    // ---- The gate on the main window ----------------------------------------------------------------

    // The field settings ask for the login; a wrong password refuses the command and changes
    // nothing; the right one opens the dialog, and a later gated command does not ask again.
    void gateAsksOnceForTheAdministrator()
    {
        const ZurParam set0 = ZurParamMgr::instance()->getZurParam(0);
        const ZurParam set1 = ZurParamMgr::instance()->getZurParam(1);
        QSignalSpy others(m_window, &MainWindow::signal_othersAct);
        bool stayedOpen = false;
        m_answers.onDialog = [&stayedOpen](QDialog* d) {
            if (kit::answerAdminLogin(d, QStringLiteral("vrelka")))
                stayedOpen = d->isVisible();
            return 0;
        };
        run(MainActionId::DeviceArea);
        QCOMPARE(m_answers.dialogs, QStringList {"LoginNewDialog"});
        QCOMPARE(m_answers.texts, QStringList {LoginNewDialog::tr("Password error")});
        QVERIFY(stayedOpen);
        QVERIFY(ZurParamMgr::instance()->getZurParam(0) == set0);
        QVERIFY(ZurParamMgr::instance()->getZurParam(1) == set1);

        // Refused again for another gated command: the wrong answer was not remembered.
        m_answers.clear();
        run(MainActionId::DeviceParametersSet0);
        QCOMPARE(m_answers.dialogs, QStringList {"LoginNewDialog"});
        QCOMPARE(others.count(), 1); // the area command passed on; the refused 94 did not

        m_answers.clear();
        m_answers.onDialog = [](QDialog* d) {
            kit::answerAdminLogin(d);
            return 0;
        };
        run(MainActionId::DeviceArea);
        QCOMPARE(m_answers.dialogs, (QStringList {"LoginNewDialog", "ConfigFieldDialog"}));
        QVERIFY(m_answers.texts.isEmpty());

        m_answers.clear();
        run(MainActionId::DevicePort);
        run(MainActionId::RotationMotionTest);
        QCOMPARE(m_answers.dialogs, (QStringList {"ConfigPortDialog", "AxisSettingDialog"}));
    }

    // A cancelled device parameter dialog stores nothing and passes nothing on.
    void cancelledParameterDialogStoresNothing()
    {
        QVERIFY(kit::loginAdministrator(m_window));
        m_answers.install();
        const ZurParam set0 = ZurParamMgr::instance()->getZurParam(0);
        const int writes = sim->paramBlobWrites();
        const int filters = sim->gpiFilterCalls();
        QSignalSpy others(m_window, &MainWindow::signal_othersAct);
        const OnModal<ConfigParamDlg> cancel(
            [](ConfigParamDlg* d) { d->findChild<QAbstractButton*>(QStringLiteral("btnCancel"))->click(); });
        run(MainActionId::DeviceParametersSet0);
        QVERIFY(cancel.seen());
        QVERIFY(m_answers.dialogs.isEmpty());
        QCOMPARE(others.count(), 0);
        QVERIFY(ZurParamMgr::instance()->getZurParam(0) == set0);
        QCOMPARE(sim->paramBlobWrites(), writes);
        QCOMPARE(sim->gpiFilterCalls(), filters);
    }

    // After a configuration page the controller's input filter is set only when its second (input)
    // or fourth (filter time) value changed, once, with the new values.
    void inputFilterFollowsThePage_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("calls");
        QTest::newRow("nothing changed") << -1 << 0;
        QTest::newRow("enable changed") << 0 << 0;
        QTest::newRow("level changed") << 2 << 0;
        QTest::newRow("input changed") << 1 << 1;
        QTest::newRow("filter time changed") << 3 << 1;
    }

    void inputFilterFollowsThePage()
    {
        QFETCH(int, at);
        QFETCH(int, calls);
        QVERIFY(kit::loginAdministrator(m_window));
        m_answers.install();
        ZurLaserSet set = workingSet(0);
        const uint32_t opened[4] = {1, 4, 0, 20};
        std::copy(std::begin(opened), std::end(opened), std::begin(set.gpiFilter));
        setWorkingSet(0, set);
        const int before = sim->gpiFilterCalls();
        // The page stores its change while it is open, as its own OK or preview would.
        m_answers.onDialog = [at](QDialog*) {
            ZurLaserSet edited = workingSet(0);
            if (at >= 0)
                edited.gpiFilter[at] = 7;
            setWorkingSet(0, edited);
            return 0;
        };
        run(MainActionId::DeviceOther);
        QCOMPARE(m_answers.dialogs, QStringList {"ConfigOtherDialog"});
        QCOMPARE(sim->gpiFilterCalls() - before, calls);
        if (at == 1)
            QCOMPARE(sim->gpiFilter(7), 20);
        if (at == 3)
            QCOMPARE(sim->gpiFilter(4), 7);
    }

    // ---- Device parameters kept over a restart -----------------------------------------------------

    // A value confirmed with OK in a device parameter window of the main window is what the
    // parameter files give at the next start, also for fields the controller's copy does not carry.
    void confirmedValueIsThereAtTheNextStart_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("typed"); // empty: a check box, ticked
        QTest::addColumn<QString>("field");
        QTest::newRow("area: longest line") << idOf(MainActionId::DeviceArea) << "leLinelen"
                                            << "123"
                                            << "maxLineLength";
        QTest::newRow("area: light-off distance") << idOf(MainActionId::DeviceArea) << "leMaxCloseDist"
                                                  << "4.5"
                                                  << "lightOffDistance";
        QTest::newRow("laser: fibre PWM limit") << idOf(MainActionId::DeviceLaser) << "leMaxPWM_Fiber"
                                                << "555"
                                                << "fiberMaxPwm";
        QTest::newRow("port: one key") << idOf(MainActionId::DevicePort) << "checkBox_OneKey"
                                       << ""
                                       << "oneKeyOperation";
        QTest::newRow("port: hardware trigger") << idOf(MainActionId::DevicePort) << "chkHardWareTrigger"
                                                << ""
                                                << "hardwareTrigger";
        QTest::newRow("red source parameters: longest line") << idOf(MainActionId::DeviceParametersSet0) << "leLinelen"
                                                             << "321"
                                                             << "maxLineLength";
    }

    void confirmedValueIsThereAtTheNextStart()
    {
        QFETCH(int, command);
        QFETCH(QString, widget);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        const std::map<QString, std::function<double(const ZurLaserSet&)>> fields = {
            {"maxLineLength", [](const ZurLaserSet& s) { return double(s.maxLineLength); }},
            {"lightOffDistance", [](const ZurLaserSet& s) { return double(s.lightOffDistance); }},
            {"fiberMaxPwm", [](const ZurLaserSet& s) { return double(s.fiberMaxPwm); }},
            {"oneKeyOperation", [](const ZurLaserSet& s) { return double(s.oneKeyOperation); }},
            {"hardwareTrigger", [](const ZurLaserSet& s) { return double(s.hardwareTrigger); }},
        };
        const auto read = fields.at(field);
        const double expected = typed.isEmpty() ? 1.0 - read(workingSet(0)) : typed.toDouble();
        QVERIFY(read(workingSet(0)) != expected);
        QVERIFY(kit::loginAdministrator(m_window));
        m_answers.install();
        bool edited = false;
        const auto edit = [&](QWidget* dialog) {
            // The red source's control: on the first tab where the dialog has a tab per source.
            const QList<QWidget*> found = dialog->findChildren<QWidget*>(widget);
            QVERIFY2(!found.isEmpty(), qPrintable(widget));
            const auto* tabs = dialog->findChild<QTabWidget*>();
            QWidget* target = found.first();
            for (QWidget* w : found)
                if (tabs && tabs->widget(0)->isAncestorOf(w))
                    target = w;
            if (auto* box = qobject_cast<QAbstractButton*>(target))
                box->setChecked(!box->isChecked());
            else if (auto* line = qobject_cast<QLineEdit*>(target))
                line->setText(typed);
            edited = true;
        };
        m_answers.onDialog = [&](QDialog* d) {
            edit(d);
            return 1;
        };
        // The tabbed parameter dialog answers no hook: it is confirmed from inside its loop.
        const OnModal<ConfigParamDlg> confirm([&](ConfigParamDlg* d) {
            edit(d);
            d->findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
        });
        run(MainActionId(command));
        QVERIFY(edited);
        QCOMPARE(read(workingSet(0)), expected);

        // The next start reads the parameter files.
        ZurParamMgr::resetForTests();
        QCOMPARE(read(workingSet(0)), expected);
    }

    // ---- The online page windows --------------------------------------------------------------------

    void pageWindowsAreEmptySingletons()
    {
        const QList<QDialog*> pages
            = {AiDialog::instance(), OnlineGalleryPageDialog::instance(), LoginPageDialog::instance()};
        QCOMPARE(static_cast<QDialog*>(AiDialog::instance()), pages[0]);
        QCOMPARE(static_cast<QDialog*>(OnlineGalleryPageDialog::instance()), pages[1]);
        QCOMPARE(static_cast<QDialog*>(LoginPageDialog::instance()), pages[2]);
        QCOMPARE(pages[0]->parentWidget(), static_cast<QWidget*>(m_window));
        QCOMPARE(pages[1]->parentWidget(), static_cast<QWidget*>(m_window));
        QVERIFY(!pages[2]->parentWidget());
        for (QDialog* page : pages) {
            QCOMPARE(page->size(), QSize(1000, 800));
            auto* grid = qobject_cast<QGridLayout*>(page->layout());
            QVERIFY(grid);
            QCOMPARE(grid->contentsMargins(), QMargins());
            QWidget* widget = page->findChild<QWidget*>(QStringLiteral("widget"));
            QVERIFY(widget);
            QCOMPARE(grid->itemAtPosition(0, 0)->widget(), widget);
            // What is shown instead of a page says the service is not there.
            QVERIFY(!widget->findChild<QLabel*>()->text().isEmpty());
        }
        // The gallery opened twice is the same window, and the drawing tool stays.
        const auto tool = DrawToolInteractive::instance()->currentType();
        OnlineGalleryPageDialog::instance()->showNormal();
        OnlineGalleryPageDialog::instance()->hide();
        OnlineGalleryPageDialog::instance()->showNormal();
        QVERIFY(pages[1]->isVisible());
        QCOMPARE(DrawToolInteractive::instance()->currentType(), tool);
        pages[1]->hide();
    }

    // ---- No password in the program -----------------------------------------------------------------

    // The shipped setting is a salted hash of the administrator password, and that password is in
    // no file of the program or its installed data, in 8-bit or 16-bit text.
    void noAdministratorPasswordInTheProgram()
    {
        const QString stored = ostrivane::AppCfg_GetString(QStringLiteral("Security"), QStringLiteral("LoginPassword"));
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(kit::adminPassword(), stored));

        QStringList files = quorix::test::shippedProgramFiles();
        QDirIterator it(quorix::test::shippedDataDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        QVERIFY(files.size() > 2);
        const QString password = kit::adminPassword();
        const QByteArray wide(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
        bool hashSeen = false;
        for (const QString& path : qAsConst(files)) {
            const QByteArray content = quorix::test::readBytes(path);
            QVERIFY2(!content.contains(password.toUtf8()) && !content.contains(wide), qPrintable(path));
            hashSeen = hashSeen || content.contains(stored.toLatin1());
        }
        // The scan read what it should: the shipped hash is in the program or its settings.
        QVERIFY(hashSeen);
    }

    // ---- Reading from the controller ----------------------------------------------------------------

    // A controller on firmware 1.12 whose flash holds no parameters offers the restore from a folder
    // (the dialog starts in /home); a folder without a complete backup then ends in the failure.
    void readFromAnEmpty112ControllerOffersTheRestore()
    {
        QVERIFY(kit::loginAdministrator(m_window));
        m_answers.install();
        setRemovableDrivesForTests([] { return QStringList(); });
        const auto noDrives = qScopeGuard([] { setRemovableDrivesForTests(nullptr); });
        QTemporaryDir empty;
        QList<FilePreviewDialog::FileRequest> asked;
        FilePreviewDialog::setFileNameHookForTests([&](const FilePreviewDialog::FileRequest& r) {
            asked << r;
            return r.folder ? empty.path() : QString();
        });
        run(MainActionId::ReadParameters);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].folder);
        QCOMPARE(asked[0].directory, QStringLiteral("/home"));
        QCOMPARE(m_answers.texts.size(), 3);
        QCOMPARE(m_answers.texts[0], MainWindow::tr("确定要从设备中读取参数？该操作将覆盖本地参数。"));
        QVERIFY2(m_answers.texts[1].startsWith(MainWindow::tr("选择的文件夹下没有完整的备份参数文件！")),
                 qPrintable(m_answers.texts[1]));
        QCOMPARE(m_answers.texts[2], MainWindow::tr("读取参数失败"));
    }

    // ---- Backup and restore -------------------------------------------------------------------------

    // Backup to a folder, a pen and the other set changed and saved, restore: both sets are read
    // back, and the restart message shows (after the warning when the controller refuses the copy).
    void restoreBringsTheBackupBack_data()
    {
        QTest::addColumn<bool>("controllerRefuses");
        QTest::newRow("controller updated") << false;
        QTest::newRow("controller refuses") << true;
    }

    void restoreBringsTheBackupBack()
    {
        QFETCH(bool, controllerRefuses);
        QVERIFY(kit::loginAdministrator(m_window));
        m_answers.install();
        ZurParamMgr* mgr = ZurParamMgr::instance();
        const QString data = ZurDirMgr::getDataPath().toQString();
        for (const BackupFile& f : backupFileList())
            if (f.required && !QFileInfo::exists(data + "/" + f.path))
                QVERIFY(quorix::test::writeAll(data + "/" + f.path, "file " + f.path.toUtf8()));
        ZurParam set0 = mgr->getZurParam(0);
        QVERIFY(!set0.pens.empty());
        set0.pens[0].laserPower = 35;
        mgr->setZurParam(set0, 0);
        QCOMPARE(mgr->save(0), kErrSuccess);
        QCOMPARE(mgr->save(1), kErrSuccess);
        UiParam::instance()->save();
        const auto field1 = workingSet(1).galvoParam.galvoSize;

        setRemovableDrivesForTests([] { return QStringList(); });
        const auto noDrives = qScopeGuard([] { setRemovableDrivesForTests(nullptr); });
        QTemporaryDir folder;
        FilePreviewDialog::setFileNameHookForTests(
            [&folder](const FilePreviewDialog::FileRequest& r) { return r.folder ? folder.path() : QString(); });
        run(MainActionId::BackUpParameters);
        QCOMPARE(m_answers.texts, QStringList {MainWindow::tr("参数备份成功")});

        // The pen and the other set change, on disk as well.
        set0.pens[0].laserPower = 90;
        mgr->setZurParam(set0, 0);
        ZurLaserSet other = workingSet(1);
        other.galvoParam.galvoSize = field1 + 33;
        setWorkingSet(1, other);
        QCOMPARE(mgr->save(0), kErrSuccess);
        QCOMPARE(mgr->save(1), kErrSuccess);

        // With a document open, the quit question that follows is answered No: the window stays.
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(m_window, scene, view));
        if (controllerRefuses)
            sim->failParamWrites(10);
        const auto writesBack = qScopeGuard([this] { sim->failParamWrites(0); });
        m_answers.clear();
        run(MainActionId::RestoreFactorySettings);
        QCOMPARE(mgr->getZurParam(0).pens[0].laserPower, 35);
        QCOMPARE(workingSet(1).galvoParam.galvoSize, field1);
        QStringList expected {MainWindow::tr("已重新恢复参数,需要重新启动软件"), MainWindow::tr("确定要退出吗")};
        if (controllerRefuses)
            expected.prepend(MainWindow::tr("保存参数到板卡失败"));
        QCOMPARE(m_answers.texts, expected);
        QVERIFY(m_window->isVisible());
    }
};

int main(int argc, char** argv)
{
    // One simulated controller on firmware 1.12, whose reading of parameters has its own fallback.
    const QString config = quorix::test::tempFile(QStringLiteral("sim-112.json"));
    quorix::test::writeAll(config, "{\"controllers\": [{\"firmware\": \"1.12.4.0\"}]}");
    qputenv("QUORIX_SIM_CONFIG", QFile::encodeName(config));
    createApplication(argc, argv);
    initApplication();
    TestAdminLogin test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_admin_login.moc"
