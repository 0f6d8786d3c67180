// The pen parameter window and its pen list exchange, on real widgets: rows clicked, values typed,
// buttons pressed; read back from the table, the parameter manager and the files on disk.
#include "CApp.h"
#include "customUi/DialogAnswerHook.h"
#include "CPenMgrDock.h"
#include "UiParam.h"
#include "Utils/ostrivaneapi.h"
#include "customUi/CComboBox.h"
#include "customUi/CMessageBox.h"
#include "customUi/FilePreviewDialog.h"
#include "penMgr/ALLPenPara.h"
#include "penMgr/ModifyPenName.h"

#include "zurDI/ZurParamMgr.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kGroup = QStringLiteral("CPenMgrDock");
const QString kWidthKey = QStringLiteral("PenTableColumnWidth");

// The 24 keys of a pen in the exchange file, as the file format names them.
const QStringList kPenKeys = {
    "penId",     "penName",    "bEnable",          "markCount",  "runSpeed",     "laserPower",
    "effectWaitTime", "current", "laserFreq",      "pulseWidth", "mopaPulse",    "openDelay",
    "shutDelay", "endDelay",   "cornerDelay",      "bChangeCornerDelay", "pointTime", "openBehind",
    "jumpSpeed", "jumpMinDelay", "jumpMaxDelay",   "jumpMaxDist", "LightId",     "SpeedPer"};

// Distinct values per pen, all inside the editors' ranges.
ZurPenArray samplePens()
{
    ZurPenArray pens(kPenCount);
    for (int i = 0; i < kPenCount; ++i) {
        ZurPenParam& p = pens[size_t(i)];
        p.penId = i;
        p.setName(QStringLiteral("Pen %1").arg(i).toStdString());
        p.markCount = i + 1;
        p.runSpeed = float(100 + 10 * i);
        p.laserPower = (3 * i) % 101;
        p.current = 2.0f;
        p.laserFreq = float(20 + i);
        p.pulseWidth = 1.5f;
        p.mopaPulse = 100 + i;
        p.openDelay = -100 + i;
        p.shutDelay = 200 + i;
        p.endDelay = 300 + i;
        p.cornerDelay = 400 + i;
        p.LightId = i % 2;
        p.SpeedPer = 10 + i;
        p.jumpSpeed = 3000.0f + i;
        p.bVectorDot = true; // not in the exchange file: must survive an import
        p.pointPulses = 7;
    }
    return pens;
}

void storeSet0(const ZurPenArray& pens, int laserType = 2, bool pwe = false, bool yag = false, bool uv = false,
               bool useDefault = false)
{
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam p = mgr->getZurParam(0);
    p.pens = pens;
    ZurLaserSet& set = p.laserSets().getParam("default");
    set.laserPar.Street = laserType;
    set.pwe = pwe;
    set.yagPulseSet = yag;
    set.uvPulseSet = uv;
    set.useDefaultParam = useDefault;
    set.MinS = 1;
    set.MaxS = 5000;
    QCOMPARE(mgr->setZurParam(p, 0), kErrSuccess);
    QCOMPARE(mgr->save(0), kErrSuccess);
}

// Answers every message box with OK and keeps what they said.
struct Messages {
    Messages()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            texts << r.text;
            return answer;
        });
    }
    ~Messages() { DialogAnswerHook::setForTests({}); }
    QStringList texts;
    int answer = CMessageBox::Ok;
};

// Answers the file dialogs with one path.
struct FileAnswer {
    explicit FileAnswer(const QString& path)
    {
        FilePreviewDialog::setFileNameHookForTests([this, path](const FilePreviewDialog::FileRequest& r) {
            requests.push_back(r);
            return path;
        });
    }
    ~FileAnswer() { FilePreviewDialog::setFileNameHookForTests({}); }
    std::vector<FilePreviewDialog::FileRequest> requests;
};

// Runs `act` on the dialog of type T once a modal loop shows it.
template <class T>
void whenShown(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                delete tries;
                act(dialog);
                return;
            }
        }
        if (++*tries > 500) { // 5 s: the dialog never came
            timer->stop();
            timer->deleteLater();
            delete tries;
        }
    });
    timer->start(10);
}

void typeInto(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text); // as an input method commits it; key events carry ASCII only
    QTest::keyClick(edit, Qt::Key_Return);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// One shown pen window, reloaded as the main window does at start-up.
struct PenWindow {
    PenWindow()
    {
        dock.reloadParams();
        dock.show();
        exposed = QTest::qWaitForWindowExposed(&dock);
    }

    template <class T>
    T* child(const char* name)
    {
        T* w = dock.findChild<T*>(QLatin1String(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }
    QTableWidget* table() { return child<QTableWidget>("tabWgt_penTable"); }
    QSpinBox* spin(const char* name) { return child<QSpinBox>(name); }
    QDoubleSpinBox* dspin(const char* name) { return child<QDoubleSpinBox>(name); }
    QString cell(int row, int column)
    {
        const QTableWidgetItem* item = table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    void clickRow(int row)
    {
        QTableWidget* t = table();
        t->scrollToItem(t->item(row, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(row, 1)).center());
    }
    void clickSave() { QTest::mouseClick(child<QPushButton>("pushButton"), Qt::LeftButton); }

    CPenMgrDock dock;
    bool exposed = false;
};

QString nameOf(const ZurPenParam& pen)
{
    return QString::fromUtf8(pen.penName, int(qstrnlen(pen.penName, kPenNameBytes)));
}

} // namespace

class TstPenWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        storeSet0(samplePens());
        UiParam ui = UiParam::get();
        for (size_t i = 0; i < ui.penColor.size(); ++i)
            ui.penColor[i] = int(i % 16);
        UiParam::instance()->set(ui);
        ostrivane::UiCache_SetString(kGroup, kWidthKey, QString());
        ostrivane::UiCache_SetString(kGroup, QStringLiteral("size"), QString());
    }

    // ---- Table and editors -------------------------------------------------------------------

    void tableListsThePensOfSet0()
    {
        PenWindow w;
        QVERIFY(w.exposed);
        QCOMPARE(w.table()->rowCount(), kPenCount);
        QCOMPARE(w.table()->columnCount(), 6);
        for (int row : {0, 1, 17, 31}) {
            QCOMPARE(w.cell(row, 0), QString::number(row));
            QCOMPARE(w.cell(row, 1), QStringLiteral("Pen %1").arg(row));
            QCOMPARE(w.cell(row, 2), QString::number(row + 1));
            QCOMPARE(w.cell(row, 3), QString::number((3 * row) % 101));
            QCOMPARE(w.cell(row, 4), row % 2 ? QStringLiteral("红光") : QStringLiteral("蓝光"));
        }
        // The first row is selected and its pen is in the editors.
        QCOMPARE(w.child<QLineEdit>("lineEdit_penID")->text(), QStringLiteral("0"));
        w.clickRow(17);
        QCOMPARE(w.child<QLineEdit>("lineEdit_penID")->text(), QStringLiteral("17"));
        QCOMPARE(w.child<QLineEdit>("lineEdit_penName")->text(), QStringLiteral("Pen 17"));
        QCOMPARE(w.spin("spinBox_markNum")->value(), 18);
        QCOMPARE(w.dspin("spinBox_speed")->value(), 270.0);
        QCOMPARE(w.spin("spinBox_Axispeed")->value(), 27);
        QCOMPARE(w.spin("spinBox_power")->value(), 51);
        QCOMPARE(w.child<QDoubleSpinBox>("doubleSpinBox_frequency")->value(), 37.0);
        QCOMPARE(w.spin("spinBox_pulseWidth")->value(), 117);
        QCOMPARE(w.spin("spinBox_openDelay")->value(), -83);
        QCOMPARE(w.spin("spinBox_cornerDelay")->value(), 417);
        QVERIFY(w.child<QRadioButton>("rb_red")->isChecked());
        // The speed editor follows the source's speed limits.
        QCOMPARE(w.dspin("spinBox_speed")->minimum(), 1.0);
        QCOMPARE(w.dspin("spinBox_speed")->maximum(), 5000.0);
        QCOMPARE(w.dspin("spinBox_current")->minimum(), 0.0);
        QCOMPARE(w.dspin("spinBox_current")->maximum(), 100.0);
        // Controls of features the window does not offer stay hidden.
        for (const char* hidden : {"chk_usrDefaultPara", "btn_selectpara", "btn_setParaToDefault", "widget_2"})
            QVERIFY2(w.child<QWidget>(hidden)->isHidden(), hidden);
    }

    void editAndSaveWritesTheParameterFile()
    {
        PenWindow w;
        QSignalSpy changed(&w.dock, &CPenMgrDock::signal_pen_changed);
        w.clickRow(3);
        typeInto(w.spin("spinBox_power"), QStringLiteral("70"));
        QCOMPARE(w.cell(3, 3), QStringLiteral("70"));
        typeInto(w.spin("spinBox_markNum"), QStringLiteral("12"));
        QCOMPARE(w.cell(3, 4), QStringLiteral("红光"));
        QRadioButton* blue = w.child<QRadioButton>("rb_blue");
        QTest::mouseClick(blue, Qt::LeftButton, {}, QPoint(5, blue->height() / 2)); // on its indicator
        QCOMPARE(w.cell(3, 2), QStringLiteral("12"));
        QCOMPARE(w.cell(3, 4), QStringLiteral("蓝光"));
        // Nothing reaches the parameter manager before Save.
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[3].laserPower, 9);

        w.clickSave();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!w.dock.isVisible());
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[3].laserPower, 70);

        // Read back from the file: the manager forgets its sets and reads them again.
        ZurParamMgr::resetForTests();
        const ZurPenParam& stored = ZurParamMgr::instance()->getZurParam(0).pens[3];
        QCOMPARE(stored.laserPower, 70);
        QCOMPARE(stored.markCount, 12);
        QCOMPARE(stored.LightId, 0);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[4].laserPower, 12);
    }

    void reloadDropsUnsavedEdits()
    {
        PenWindow w;
        w.clickRow(5);
        typeInto(w.spin("spinBox_power"), QStringLiteral("99"));
        QCOMPARE(w.cell(5, 3), QStringLiteral("99"));
        w.dock.reloadParams();
        QCOMPARE(w.cell(5, 3), QStringLiteral("15"));
        QCOMPARE(w.spin("spinBox_power")->value(), 15); // the selected row stays
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[5].laserPower, 15);
    }

    void failedSaveIsReportedAndTheWindowStays()
    {
        // A folder where the parameter file should be: the file cannot be replaced.
        const QString file = ZurParamMgr::paramFilePath(0);
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        PenWindow w;
        w.clickRow(2);
        typeInto(w.spin("spinBox_power"), QStringLiteral("44"));
        {
            Messages messages;
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("\\[Param\\] could not write " + QRegularExpression::escape(file)
                                                    + " \\(0x220003\\)$"));
            w.clickSave();
            QCOMPARE(messages.texts.size(), 1);
            QVERIFY2(messages.texts.first().startsWith(QStringLiteral("材质参数保存失败")),
                     qPrintable(messages.texts.first()));
        }
        QVERIFY(w.dock.isVisible());
        QVERIFY(QDir(file).removeRecursively());
    }

    void laserTypeViews_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("pulseSwitch");
        // shown (s) and enabled (e) of: pulse width (ns), current, Q pulse width, power
        QTest::addColumn<QString>("expected");
        QTest::newRow("CO2") << 0 << false << "pulse se, current -, q -, power s";
        QTest::newRow("fibre") << 2 << true << "pulse s, current -, q -, power s";
        QTest::newRow("MOPA switch off") << 3 << false << "pulse s, current -, q -, power s";
        QTest::newRow("MOPA switch on") << 3 << true << "pulse se, current -, q -, power s";
        QTest::newRow("YAG switch off") << 1 << false << "pulse -, current se, q s, power -";
        QTest::newRow("YAG switch on") << 1 << true << "pulse -, current se, q se, power -";
        QTest::newRow("UV switch off") << 4 << false << "pulse -, current s, q -, power s";
        QTest::newRow("UV switch on") << 4 << true << "pulse -, current se, q -, power s";
    }

    void laserTypeViews()
    {
        QFETCH(int, type);
        QFETCH(bool, pulseSwitch);
        QFETCH(QString, expected);
        // Start from another source's view: the view must not depend on what was shown before.
        storeSet0(samplePens(), type == 1 ? 0 : 1, true, true, true);
        PenWindow w;
        storeSet0(samplePens(), type, pulseSwitch, pulseSwitch, pulseSwitch);
        w.dock.reloadParams();

        const auto state = [&](const char* label, const char* editor) {
            const QWidget* l = w.child<QWidget>(label);
            const QWidget* e = w.child<QWidget>(editor);
            if (l->isHidden() != e->isHidden())
                return QStringLiteral("label and editor differ");
            if (e->isHidden())
                return QStringLiteral("-");
            return e->isEnabled() ? QStringLiteral("se") : QStringLiteral("s");
        };
        QString seen = QStringLiteral("pulse %1, current %2, q %3, power %4")
                                 .arg(state("label_pulseWidth", "spinBox_pulseWidth"),
                                      state("label_current", "spinBox_current"),
                                      state("label_QPulseWidth", "doubleSpinBox_QPulseWidth"),
                                      state("label_power", "spinBox_power"));
        // Power is always enabled; "se" for power would only say so again.
        QCOMPARE(seen.replace(QStringLiteral("power se"), QStringLiteral("power s")), expected);
    }

    void useDefaultFlagLocksTheEditors()
    {
        storeSet0(samplePens(), 2, false, false, false, true);
        PenWindow w;
        QVERIFY(!w.child<QGroupBox>("gbox_penPara")->isEnabled());
        storeSet0(samplePens());
        w.dock.reloadParams();
        QVERIFY(w.child<QGroupBox>("gbox_penPara")->isEnabled());
    }

    void selectedRowIsEditedWhateverItsNumber()
    {
        ZurPenArray pens = samplePens();
        pens[0].penId = 99;
        pens[2].penId = 7;
        storeSet0(pens);
        PenWindow w;
        QCOMPARE(w.cell(0, 0), QStringLiteral("99"));

        w.clickRow(2);
        QCOMPARE(w.child<QLineEdit>("lineEdit_penID")->text(), QStringLiteral("7"));
        QCOMPARE(w.spin("spinBox_power")->value(), 6);
        typeInto(w.spin("spinBox_power"), QStringLiteral("42"));
        QCOMPARE(w.dock.penArray()[2].laserPower, 42);
        QCOMPARE(w.dock.penArray()[7].laserPower, 21);
        QCOMPARE(w.dock.currentIndex(), 2);

        w.clickRow(0);
        QCOMPARE(w.child<QLineEdit>("lineEdit_penID")->text(), QStringLiteral("99"));
        typeInto(w.spin("spinBox_power"), QStringLiteral("43"));
        QCOMPARE(w.dock.penArray()[0].laserPower, 43);
        QCOMPARE(w.cell(0, 3), QStringLiteral("43"));
        QCOMPARE(w.dock.penArray()[0].penId, 99);
    }

    void valuesTheEditorsCannotShowSurviveOtherEdits()
    {
        ZurPenArray pens = samplePens();
        pens[1].current = 1.5f;
        pens[1].runSpeed = 1234.5f;
        pens[1].laserFreq = 0.1f;
        pens[1].pulseWidth = 0.0004f; // below the editor's three decimals
        storeSet0(pens, 1);           // YAG: current and Q pulse width are shown
        PenWindow w;
        w.clickRow(1);
        // Current and speed are fractional: the stored fractions show.
        QCOMPARE(w.dspin("spinBox_current")->value(), 1.5);
        QCOMPARE(w.dspin("spinBox_speed")->value(), 1234.5);
        QVERIFY2(w.dspin("spinBox_current")->text().startsWith(QLatin1String("1.5")),
                 qPrintable(w.dspin("spinBox_current")->text()));
        QVERIFY2(w.dspin("spinBox_speed")->text().startsWith(QLatin1String("1234.5")),
                 qPrintable(w.dspin("spinBox_speed")->text()));

        typeInto(w.spin("spinBox_markNum"), QStringLiteral("5"));
        typeInto(w.spin("spinBox_offDelay"), QStringLiteral("350"));
        const ZurPenParam& pen = w.dock.penArray()[1];
        QCOMPARE(pen.markCount, 5);
        QCOMPARE(pen.shutDelay, 350);
        QCOMPARE(pen.current, 1.5f);
        QCOMPARE(pen.runSpeed, 1234.5f);
        QCOMPARE(pen.laserFreq, 0.1f);
        QCOMPARE(pen.pulseWidth, 0.0004f);

        // A value the user does change is taken as the editor holds it.
        typeInto(w.dspin("spinBox_current"), QStringLiteral("2.25"));
        QCOMPARE(w.dock.penArray()[1].current, 2.25f);
        QCOMPARE(w.dock.penArray()[1].runSpeed, 1234.5f);
        typeInto(w.dspin("spinBox_speed"), QStringLiteral("1500.75"));
        QCOMPARE(w.dock.penArray()[1].runSpeed, 1500.75f);
        QCOMPARE(w.dock.penArray()[1].current, 2.25f);
        w.clickSave();
        ZurParamMgr::resetForTests();
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[1].runSpeed, 1500.75f);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[1].current, 2.25f);
    }

    void names()
    {
        PenWindow w;
        w.clickRow(1);
        QLineEdit* name = w.child<QLineEdit>("lineEdit_penName");
        // Typed: taken with 1 to 30 characters only.
        typeInto(name, QString(31, QLatin1Char('a')));
        QCOMPARE(nameOf(w.dock.penArray()[1]), QStringLiteral("Pen 1"));
        QCOMPARE(name->text(), QStringLiteral("Pen 1"));
        typeInto(name, QStringLiteral("钢板"));
        QCOMPARE(nameOf(w.dock.penArray()[1]), QStringLiteral("钢板"));
        QCOMPARE(w.cell(1, 1), QStringLiteral("钢板"));

        // Through the name dialog: any length, cut to whole characters within 31 bytes.
        const QString eleven = QStringLiteral("不锈钢拉丝面板激光打标");
        QCOMPARE(eleven.size(), 11);
        bool seenInitial = false;
        whenShown<ModifyPenName>([&](ModifyPenName* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_penName"));
            seenInitial = edit->text() == QStringLiteral("钢板");
            edit->setText(eleven);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
        });
        QTest::mouseClick(w.child<QPushButton>("btn_modifyPenName"), Qt::LeftButton);
        QVERIFY(seenInitial);
        QCOMPARE(nameOf(w.dock.penArray()[1]), eleven.left(10));
        QCOMPARE(qstrlen(w.dock.penArray()[1].penName), size_t(30));
        QCOMPARE(name->text(), eleven.left(10));

        // Cancelled: nothing changes.
        whenShown<ModifyPenName>([](ModifyPenName* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_penName"))->setText(QStringLiteral("x"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_close")), Qt::LeftButton);
        });
        QTest::mouseClick(w.child<QPushButton>("btn_modifyPenName"), Qt::LeftButton);
        QCOMPARE(nameOf(w.dock.penArray()[1]), eleven.left(10));
    }

    void colours()
    {
        UiParam ui = UiParam::get();
        ui.penColor[3] = 40;
        ui.penColor[4] = -2;
        ui.penColor[5] = 20;
        UiParam::instance()->set(ui);
        PenWindow w;
        const auto background = [&](int row) { return w.table()->item(row, 0)->background().color(); };
        QCOMPARE(background(2), QColor(255, 0, 0));
        QCOMPARE(background(3), QColor(0, 0, 0));
        QCOMPARE(background(4), QColor(0, 0, 0));
        QCOMPARE(background(5), QColor(125, 125, 125));
        auto* combo = w.child<CComboBox>("comboBoxColor");
        QCOMPARE(combo->count(), 16);
        w.clickRow(3);
        QCOMPARE(combo->currentIndex(), 0);

        // The user picks the next colour for pen 6 (index 6): index 7 goes to the UI store.
        w.clickRow(6);
        QCOMPARE(combo->currentIndex(), 6);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 7);
        QCOMPARE(UiParam::get().penColor[6], 7);
        const QImage swatch = w.table()->item(6, 0)->background().texture().toImage();
        QCOMPARE(swatch.pixelColor(8, 8), QColor(255, 0, 255));
        QCOMPARE(UiParam::get().penColor[7], 7); // other pens keep theirs
    }

    void advancedSettings()
    {
        PenWindow w;
        w.clickRow(2);
        whenShown<ALLPenPara>([](ALLPenPara* dialog) {
            typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_frequency")), QStringLiteral("55.5"));
            typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_jumpSpeed")), QStringLiteral("1500"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_OK")), Qt::LeftButton);
        });
        QTest::mouseClick(w.child<QPushButton>("btn_advancedSetting"), Qt::LeftButton);
        const ZurPenParam& pen = w.dock.penArray()[2];
        QCOMPARE(pen.laserFreq, 55.5f);
        QCOMPARE(pen.jumpSpeed, 1500.0f);
        QCOMPARE(pen.penId, 2);
        QCOMPARE(w.child<QDoubleSpinBox>("doubleSpinBox_frequency")->value(), 55.5);

        // Closed without OK: the pen keeps its values although the dialog's copy was edited.
        whenShown<ALLPenPara>([](ALLPenPara* dialog) {
            typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_power")), QStringLiteral("99"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_Close")), Qt::LeftButton);
        });
        QTest::mouseClick(w.child<QPushButton>("btn_advancedSetting"), Qt::LeftButton);
        QCOMPARE(w.dock.penArray()[2].laserPower, 6);
    }

    // ---- Column widths -------------------------------------------------------------------------

    void columnWidthsAreKeptAcrossWindows()
    {
        const int widths[5] = {61, 131, 71, 51, 41};
        {
            PenWindow w;
            for (int i = 0; i < 5; ++i)
                w.table()->setColumnWidth(i, widths[i]);
            QVERIFY(w.dock.close());
        }
        QCOMPARE(ostrivane::UiCache_GetString(kGroup, kWidthKey), QStringLiteral("61,131,71,51,41"));
        PenWindow again;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(again.table()->columnWidth(i), widths[i]);
    }

    void escapeStoresNothing()
    {
        PenWindow w;
        w.dock.setEscapeEnabled(true);
        w.table()->setColumnWidth(0, 77);
        QTest::keyClick(&w.dock, Qt::Key_Escape);
        QVERIFY(!w.dock.isVisible());
        QCOMPARE(ostrivane::UiCache_GetString(kGroup, kWidthKey), QString());
    }

    void malformedColumnWidthsSetOnlyWhatParses()
    {
        ostrivane::UiCache_SetString(kGroup, kWidthKey, QStringLiteral("80,,x"));
        PenWindow w;
        QCOMPARE(w.table()->columnWidth(0), 80);
        QCOMPARE(w.table()->columnWidth(1), ostrivane::Display_PointsToPixels(120));
        QCOMPARE(w.table()->columnWidth(2), ostrivane::Display_PointsToPixels(80));
        QCOMPARE(w.table()->columnWidth(3), ostrivane::Display_PointsToPixels(50));
        QCOMPARE(w.table()->columnWidth(4), ostrivane::Display_PointsToPixels(40));
    }

    // ---- Pen list exchange ---------------------------------------------------------------------

    void exportThenImportKeepsEveryPen()
    {
        ZurPenArray pens = samplePens();
        pens[1].runSpeed = 1234.5f;
        pens[1].current = 1.5f;
        pens[1].laserFreq = 0.1f;
        pens[2].setName("激光");
        pens[3].bEnable = false;
        pens[3].jumpMaxDist = 12.25f;
        storeSet0(pens);
        PenWindow w;
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("pens.json"));
        {
            Messages messages;
            FileAnswer file(path);
            QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_export_clicked"));
            QCOMPARE(messages.texts, QStringList{QStringLiteral("导出材质参数成功")});
            QCOMPARE(int(file.requests.size()), 1);
            QVERIFY(file.requests[0].save);
            QCOMPARE(file.requests[0].directory, QDir::homePath());
            QCOMPARE(file.requests[0].filter, QStringLiteral("Json Files (*.json)"));
        }

        // The file: a JSON array, one object of exactly the 24 keys per pen.
        const QByteArray text = readFile(path);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().size(), kPenCount);
        QStringList expectedKeys = kPenKeys;
        expectedKeys.sort();
        for (const QJsonValue& v : doc.array()) {
            QStringList keys = v.toObject().keys();
            keys.sort();
            QCOMPARE(keys, expectedKeys);
        }
        const QJsonObject pen1 = doc.array().at(1).toObject();
        QCOMPARE(pen1.value(QStringLiteral("runSpeed")).toDouble(), 1234.5);
        QCOMPARE(pen1.value(QStringLiteral("penName")).toString(), QStringLiteral("Pen 1"));
        QVERIFY(text.contains("0.10000000149011612")); // the single-precision 0.1, widened exactly
        QCOMPARE(doc.array().at(2).toObject().value(QStringLiteral("penName")).toString(), QStringLiteral("激光"));

        // Other pens in the window, then the file back in: every pen as exported.
        storeSet0(samplePens());
        w.dock.reloadParams();
        QCOMPARE(w.cell(2, 1), QStringLiteral("Pen 2"));
        {
            Messages messages;
            FileAnswer file(path);
            QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_import_clicked"));
            QCOMPARE(messages.texts, QStringList{QStringLiteral("导入材质参数成功")});
            QVERIFY(!file.requests.at(0).save);
        }
        QVERIFY(w.dock.penArray() == pens);
        QCOMPARE(w.cell(2, 1), QStringLiteral("激光"));
        // Only the window changed; the parameter manager gets the pens with Save.
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[1].runSpeed, 110.0f);
        w.clickSave();
        ZurParamMgr::resetForTests();
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[1].runSpeed, 1234.5f);
    }

    void exportFailureAndCancel()
    {
        PenWindow w;
        {
            Messages messages;
            FileAnswer file(QDir(quorix::test::tempRoot()).filePath(QStringLiteral("no/such/folder/p.json")));
            QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_export_clicked"));
            QCOMPARE(messages.texts, QStringList{QStringLiteral("导出材质参数失败")});
        }
        {
            Messages messages;
            FileAnswer cancelled{QString()};
            QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_export_clicked"));
            QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_import_clicked"));
            QVERIFY(messages.texts.isEmpty());
        }
    }

    void refusedImportsLeaveThePens_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not JSON") << QByteArray("pens: none") << "not valid JSON";
        QTest::newRow("truncated") << QByteArray("[{\"laserPower\": 5}") << "not valid JSON";
        QTest::newRow("top-level object") << QByteArray("{\"laserPower\": 5}") << "JSON array";
        QTest::newRow("empty array") << QByteArray("[]") << "no pens";
        QTest::newRow("power 150") << QByteArray("[{\"laserPower\": 150}]") << "Pen 0: \"laserPower\" is 150";
        QTest::newRow("markCount 0") << QByteArray("[{\"markCount\": 0}]") << "Pen 0: \"markCount\" is 0";
        QTest::newRow("speed above the source's limit")
            << QByteArray("[{\"runSpeed\": 6000}]") << "\"runSpeed\" is 6000, outside the range 1 to 5000";
        QTest::newRow("open delay below -500") << QByteArray("[{}, {\"openDelay\": -501}]") << "Pen 1: \"openDelay\"";
        QTest::newRow("light source 2") << QByteArray("[{\"LightId\": 2}]") << "\"LightId\" is 2";
        QTest::newRow("frequency above 2000") << QByteArray("[{\"laserFreq\": 2000.5}]") << "\"laserFreq\"";
        QTest::newRow("number as text") << QByteArray("[{\"laserPower\": \"50\"}]") << "not a whole number";
        QTest::newRow("fraction for a count") << QByteArray("[{\"markCount\": 1.5}]") << "not a whole number";
        QTest::newRow("null current") << QByteArray("[{\"current\": null}]") << "\"current\" is not a number";
        QTest::newRow("number for a switch") << QByteArray("[{\"bEnable\": 0}]") << "not true or false";
        QTest::newRow("number for a name") << QByteArray("[{\"penName\": 7}]") << "not a text";
        QTest::newRow("element not an object") << QByteArray("[{}, 5]") << "Pen 1 is not a JSON object";
    }

    void refusedImportsLeaveThePens()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("refused.json"));
        writeFile(path, content);
        PenWindow w;
        w.clickRow(1);
        const ZurPenArray before = w.dock.penArray();
        Messages messages;
        FileAnswer file(path);
        QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_import_clicked"));
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].startsWith(QStringLiteral("导入材质参数失败\n")), qPrintable(messages.texts[0]));
        QVERIFY2(messages.texts[0].contains(problem), qPrintable(messages.texts[0]));
        QVERIFY(w.dock.penArray() == before);
        QCOMPARE(w.cell(0, 3), QStringLiteral("0"));
        QCOMPARE(w.cell(1, 3), QStringLiteral("3"));
        QCOMPARE(w.spin("spinBox_power")->value(), 3);
        QCOMPARE(w.dock.importPenJson(path), 0);
    }

    void missingFileIsRefused()
    {
        PenWindow w;
        QString problem;
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("none.json"));
        QCOMPARE(w.dock.importPenJson(path, &problem), 0);
        QVERIFY2(problem.contains(QStringLiteral("cannot be opened")), qPrintable(problem));
        QVERIFY(w.dock.penArray() == samplePens());
    }

    void importOverwritesTheFirstPens_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("overwritten");
        QTest::newRow("longer than the list") << 40 << kPenCount;
        QTest::newRow("shorter than the list") << 3 << 3;
    }

    void importOverwritesTheFirstPens()
    {
        QFETCH(int, elements);
        QFETCH(int, overwritten);
        QJsonArray array;
        for (int i = 0; i < elements; ++i)
            array.append(QJsonObject{{"laserPower", 33}, {"penName", QStringLiteral("imported %1").arg(i)},
                                     {"penId", i}, {"runSpeed", 2500.25}});
        // An element leaves keys out: they take the pen defaults.
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("many.json"));
        writeFile(path, QJsonDocument(array).toJson());
        PenWindow w;
        QCOMPARE(w.dock.importPenJson(path), overwritten);
        const ZurPenArray pens = w.dock.penArray();
        const ZurPenParam defaults;
        const ZurPenArray sample = samplePens();
        for (int i = 0; i < kPenCount; ++i) {
            const ZurPenParam& p = pens[size_t(i)];
            if (i < overwritten) {
                QCOMPARE(p.laserPower, 33);
                QCOMPARE(nameOf(p), QStringLiteral("imported %1").arg(i));
                QCOMPARE(p.runSpeed, 2500.25f);
                QCOMPARE(p.markCount, defaults.markCount);
                QCOMPARE(p.current, defaults.current);
                QCOMPARE(p.LightId, defaults.LightId);
                QCOMPARE(p.bVectorDot, true); // not in the file format: kept
            } else {
                QVERIFY(p == sample[size_t(i)]);
            }
        }
        // The window shows them once the import slot has run.
        Messages messages;
        FileAnswer file(path);
        QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_import_clicked"));
        QCOMPARE(w.cell(overwritten - 1, 1), QStringLiteral("imported %1").arg(overwritten - 1));
        QCOMPARE(w.cell(overwritten - 1, 3), QStringLiteral("33"));
    }

    void importedNamesAreCutAtWholeCharacters()
    {
        const QString eleven = QStringLiteral("不锈钢拉丝面板激光打标");
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("names.json"));
        writeFile(path, QJsonDocument(QJsonArray{QJsonObject{{"penName", eleven}}}).toJson());
        PenWindow w;
        QCOMPARE(w.dock.importPenJson(path), 1);
        const ZurPenParam& pen = w.dock.penArray()[0];
        QCOMPARE(qstrlen(pen.penName), size_t(30));
        QCOMPARE(nameOf(pen), eleven.left(10));
    }
};

int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TstPenWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_pen_window.moc"
