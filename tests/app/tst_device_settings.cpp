// The accessory tile on real widgets: its signals and its picture.
#include "AdminLogin.h"
#include "MainWindowStart.h"
#include "MarkTestFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/DisclaimerDialog.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/IniFiles.h"
#include "panels/marking/MarkSet.h"
#include "panels/settings/AxisShowWidget.h"
#include "panels/settings/DeviceSettings.h"
#include "panels/settings/RotaryModeDialog.h"
#include "panels/vision/Vision.h"
#include "shell/CApp.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CComboBox.h"

#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>

using namespace marktest;

namespace {

// An edition with the features named, all others off.
class FeatureEdition final : public IOEMObject {
public:
    explicit FeatureEdition(QStringList on)
        : m_on(std::move(on))
    {
    }
    const char* name() const override { return "TEST"; }
    bool adminPassword(QString&) const override { return false; }
    QVariant value(const QString& key) const override { return m_on.contains(key) ? 1 : 0; }
    QWidget* createToolbarParts(QWidget*) override { return nullptr; }
    void retranslateToolbarParts() override { }
    void release() override { delete this; }

private:
    QStringList m_on;
};

const QStringList kEveryAccessory {QStringLiteral("ModeSupportROLLER"), QStringLiteral("ModeSupportAxisZ"),
                                   QStringLiteral("ModeSupportCLAMP"), QStringLiteral("AxisShowWidget_img")};

template <typename T> T* child(const QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

QString captionOf(const QWidget* tile)
{
    return child<QLabel>(tile, "label")->text();
}

} // namespace

class TestDeviceSettings : public QObject, OnSimulator {
    Q_OBJECT

    ZurParam m_set0, m_set1;
    QStringList m_seen; // class names of the dialogs and texts of the boxes shown
    std::function<int(const BoxRequest&)> m_onBox;

    bool output(int port) const { return (sim->outputs() >> port) & 1u; }

private slots:
    void initTestCase()
    {
        CApp::instance()->setOemObject(new FeatureEdition(kEveryAccessory));
        openSimulator();
        m_set0 = ZurParamMgr::instance()->getZurParam(0);
        m_set1 = ZurParamMgr::instance()->getZurParam(1);
    }

    void init()
    {
        CApp::instance()->setOemObject(new FeatureEdition(kEveryAccessory));
        ZurParamMgr::instance()->setZurParam(m_set0, 0);
        ZurParamMgr::instance()->setZurParam(m_set1, 1);
        m_seen.clear();
        m_onBox = nullptr;
        DialogAnswerHook::setForTests([this](const BoxRequest& r) -> int {
            m_seen << (r.kind == BoxRequest::Dialog ? QString::fromLatin1(r.box->metaObject()->className()) : r.text);
            if (m_onBox)
                return m_onBox(r);
            return r.kind == BoxRequest::Dialog ? 0 : int(CMessageBox::Ok);
        });
    }

    void cleanup() { DialogAnswerHook::setForTests(nullptr); }

    // ---- The tile -------------------------------------------------------------------------------

    void tileSignalsOnlyOnClicks()
    {
        AxisShowWidget tile;
        tile.setup(QString(), QStringLiteral("Roller"), false, true);
        tile.show();
        QSignalSpy changed(&tile, &AxisShowWidget::signal_CheckedChange);
        QSignalSpy setting(&tile, &AxisShowWidget::signal_setting_clicked);
        auto* check = child<QRadioButton>(&tile, "isChecked");
        tile.setChecked(true);
        QVERIFY(check->isChecked());
        QCOMPARE(changed.count(), 0);
        check->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false);
        check->click();
        QCOMPARE(changed.at(1).at(0).toBool(), true);
        QCOMPARE(captionOf(&tile), QStringLiteral("Roller"));
        QTest::mouseClick(child<QPushButton>(&tile, "setting"), Qt::LeftButton);
        QCOMPARE(setting.count(), 1);
    }

    void tileWithoutSettingsButton()
    {
        AxisShowWidget tile;
        tile.setup(QString(), QStringLiteral("Door"), true, false);
        tile.show();
        auto* button = child<QPushButton>(&tile, "setting");
        QVERIFY(!button->isVisible());
        QVERIFY(!button->isVisibleTo(&tile));
        QVERIFY(child<QRadioButton>(&tile, "isChecked")->isChecked());
    }

    void tilePictureFollowsTheEdition_data()
    {
        QTest::addColumn<bool>("wanted");
        QTest::newRow("edition with pictures") << true;
        QTest::newRow("edition without") << false;
    }
    void tilePictureFollowsTheEdition()
    {
        QFETCH(bool, wanted);
        CApp::instance()->setOemObject(
            new FeatureEdition(wanted ? QStringList {QStringLiteral("AxisShowWidget_img")} : QStringList()));
        AxisShowWidget tile;
        tile.setup(QString(), QStringLiteral("Clamp"), false, true);
        QCOMPARE(!child<QLabel>(&tile, "img")->pixmap(Qt::ReturnByValue).isNull(), wanted);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDeviceSettings test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_device_settings.moc"
