// What the panels of the real main window (offscreen, the program's style sheet) show after a
// selection of each kind: the marking panel's rows, the top edit strip's fields and buttons, the
// property panel's page and the object list. Each kind is checked for the controls that tell it
// apart, and the whole of what the panels show (every named control: shown, enabled, where, its
// text, value, check and style) must not depend on what was selected before: a listener that skips work
// when nothing it shows changed must land where a full refresh lands.

#include "MainWindowStart.h"
#include "ObjListRows.h"
#include "Shapes.h"
#include "TestRun.h"
#include "canvas/scene/DocScene.h"
#include "core/context/MainActionId.h"
#include "panels/editstrip/TopEditTool.h"
#include "panels/marking/MarkSet.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/properties/PropWidget.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/TextEntity.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "shell/ObjListDock.h"
#include "zurDI/ZurDoc.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <map>

using quorix::test::centredRect;

namespace {

// One line per named control under root: where it is and what it shows.
QStringList shown(QWidget* root)
{
    QStringList lines;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QStringList path;
        for (const QWidget* p = w; p && p != root; p = p->parentWidget())
            path.prepend(p->objectName());
        QString line = path.join(QLatin1Char('/')) + QStringLiteral(": ");
        line += w->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden");
        if (!w->isVisible()) {
            lines << line;
            continue;
        }
        line += w->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled");
        const QRect at(w->mapTo(root, QPoint(0, 0)), w->size());
        line += QStringLiteral(" at %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        if (!w->toolTip().isEmpty())
            line += QStringLiteral(" tip=") + w->toolTip();
        if (!w->styleSheet().isEmpty())
            line += QStringLiteral(" style=") + w->styleSheet();
        if (auto* label = qobject_cast<QLabel*>(w))
            line += QStringLiteral(" text=%1 colour=%2 font=%3")
                        .arg(label->text(), label->palette().color(label->foregroundRole()).name())
                        .arg(label->font().pointSizeF());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            line += QStringLiteral(" text=%1 max=%2").arg(edit->text()).arg(edit->maxLength());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            line += QStringLiteral(" text=%1 checked=%2").arg(button->text()).arg(button->isChecked());
        else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
            line += QStringLiteral(" value=%1 in %2..%3")
                        .arg(slider->value())
                        .arg(slider->minimum())
                        .arg(slider->maximum());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            line += QStringLiteral(" current=%1 of %2").arg(combo->currentText()).arg(combo->count());
        lines << line;
    }
    lines.sort();
    return lines;
}

// The lines of b that a lacks, and the other way round, for a failure's message.
QString difference(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (const QString& line : a)
        if (!b.contains(line))
            out << QStringLiteral("- ") + line;
    for (const QString& line : b)
        if (!a.contains(line))
            out << QStringLiteral("+ ") + line;
    return out.mid(0, 30).join(QLatin1Char('\n'));
}

// With nothing selected the strip's fields keep what they last showed: that one thing depends on
// the path.
QStringList withoutKeptFields(QStringList lines)
{
    for (QString& line : lines)
        for (const char* name : {"/ledtX:", "/ledtY:", "/ledtWidth:", "/ledtHeight:", "/ledtRotate:"})
            if (line.startsWith(QLatin1String("TopEditTool:")) && line.contains(QLatin1String(name)))
                line = line.left(line.indexOf(QLatin1String(" text=")));
    return lines;
}

// Hands every event of the program to a function while it lives.
class EventWatch : public QObject {
public:
    explicit EventWatch(std::function<void(QObject*, QEvent*)> see)
        : m_see(std::move(see))
    {
        qApp->installEventFilter(this);
    }
    ~EventWatch() override { qApp->removeEventFilter(this); }
    EventWatch(const EventWatch&) = delete;
    EventWatch& operator=(const EventWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        m_see(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_see;
};

std::shared_ptr<TextEntity> text(const char* name)
{
    auto t = std::make_shared<TextEntity>(name, L"Quorix");
    TextParam param = t->getTextParam();
    param.changeFont(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType));
    param.changeFontSize(5);
    t->changeTextParam(param);
    return t;
}

std::shared_ptr<ImageEntity> picture(const char* name)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::darkGray);
    auto p = std::make_shared<ImageEntity>(name);
    p->changeOriginalImage(utils::Image::fromQImage(img, 254, 254));
    return p;
}

std::shared_ptr<GroupEntity> group(const char* name)
{
    auto g = std::make_shared<GroupEntity>(name);
    g->changeSubShapeList(ShapeList {centredRect("g1", -40, 40), centredRect("g2", -20, 40)});
    return g;
}

} // namespace

class TestSelectionPanels : public QObject {
    Q_OBJECT

private:
    MainWindow* window = nullptr;
    DocViewDock* dock = nullptr;
    DocSceneHandle scene;
    std::map<QString, ShapeList> kinds;

    // Selects the shapes of a kind as the canvas does (the object list follows) and waits until
    // the window is at rest: the property panel's slide over and every posted event handled.
    bool select(const QString& kind)
    {
        ObjectList objects;
        for (const ShapePtr& shape : kinds.at(kind))
            for (const QSharedPointer<InteractiveObject>& object : scene->objects())
                if (object->sdk_shape() == shape)
                    objects.push_back(object);
        if (objects.size() != kinds.at(kind).size())
            return false;
        scene->setSelection(objects, true);
        const bool still = QTest::qWaitFor([&] {
            for (QPropertyAnimation* a : dock->findChildren<QPropertyAnimation*>())
                if (a->state() != QAbstractAnimation::Stopped)
                    return false;
            return true;
        });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return still;
    }

    QStringList panels() const
    {
        QStringList all;
        for (QWidget* root : std::initializer_list<QWidget*> {window->markSet(), window->topEditTool(),
                                                              dock->propertyWidget(), window->objListDock()})
            for (const QString& line : shown(root))
                all << root->objectName() + QLatin1Char(':') + line;
        return all;
    }

    QWidget* control(QWidget* root, const char* name) const
    {
        QWidget* w = root->findChild<QWidget*>(QLatin1String(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }

private slots:
    void initTestCase()
    {
        window = MainWindow::instance();
        QVERIFY(kit::startStyledMainWindow(window));
        dock = window->docViewDock();
        QVERIFY(dock->openDoc(QString(), false));
        scene = dock->currentDoc();
        const ShapePtr rect = centredRect("rect", 0, 0, 20, 10);
        const ShapePtr rect2 = centredRect("rect2", 30, 0, 10, 10);
        const ShapePtr words = text("text");
        const ShapePtr pic = picture("picture");
        const ShapePtr grouped = group("group");
        QCOMPARE(scene->doc()->addShape(ShapeList {rect, rect2, words, pic, grouped}), kErrSuccess);
        dock->onMainAct(static_cast<int>(MainActionId::ViewAll));
        window->objListDock()->syncItems(1);
        kinds = {{QStringLiteral("rectangle"), {rect}},
                 {QStringLiteral("text"), {words}},
                 {QStringLiteral("picture"), {pic}},
                 {QStringLiteral("group"), {grouped}},
                 {QStringLiteral("none"), {}},
                 {QStringLiteral("several"), {rect, words, pic}},
                 {QStringLiteral("two rectangles"), {rect, rect2}}};
    }

    // The controls that tell the kinds apart.
    void eachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("penRows"); // the marking panel's power, passes, frequency rows
        QTest::addColumn<bool>("material"); // the material choice
        QTest::addColumn<bool>("fields"); // the strip's position and size fields
        QTest::addColumn<bool>("group"); // the strip's group and ungroup buttons
        QTest::addColumn<bool>("ungroup");
        QTest::addColumn<QString>("page"); // the property panel's page, "" when it is away
        QTest::addColumn<int>("listSelected"); // rows the object list shows selected
        QTest::newRow("rectangle") << "rectangle" << true << true << true << false << false << "RectWidget" << 1;
        QTest::newRow("text") << "text" << true << true << true << false << false << "TextWidget" << 1;
        QTest::newRow("picture") << "picture" << true << true << true << false << false << "ImageWidget" << 1;
        QTest::newRow("group") << "group" << true << true << true << false << true << "" << 1;
        QTest::newRow("none") << "none" << false << false << false << false << false << "" << 0;
        QTest::newRow("several") << "several" << false << true << true << false << false << "" << 3;
        QTest::newRow("two rectangles") << "two rectangles" << false << true << true << true << false << "" << 2;
    }

    void eachKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, penRows);
        QFETCH(bool, material);
        QFETCH(bool, fields);
        QFETCH(bool, group);
        QFETCH(bool, ungroup);
        QFETCH(QString, page);
        QFETCH(int, listSelected);
        QVERIFY(select(QStringLiteral("none")));
        QVERIFY(select(kind));

        MarkSet* marks = window->markSet();
        for (const char* name : {"sliderPower", "labelPower", "labelTimes", "rb_blue", "rb_Red"})
            QCOMPARE(control(marks, name)->isVisible(), penRows);
        // One speed row at a time, with the pen rows.
        const int speedRows = int(control(marks, "sliderDeep")->isVisible())
                              + int(control(marks, "sliderDeep2")->isVisible())
                              + int(control(marks, "labelDeep3")->isVisible());
        QCOMPARE(speedRows, penRows ? 1 : 0);
        QCOMPARE(control(marks, "comboMaterial")->isVisible(), material);
        // Its rows stand where a layout made afresh puts them.
        const QStringList rows = shown(marks);
        for (QLayout* layout : marks->findChildren<QLayout*>()) {
            QVERIFY2(layout->isEnabled(), qPrintable(layout->objectName()));
            layout->invalidate();
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QStringList afresh = shown(marks);
        QVERIFY2(rows == afresh, qPrintable(difference(rows, afresh)));

        TopEditTool* strip = window->topEditTool();
        for (const char* name : {"ledtX", "ledtY", "ledtWidth", "ledtHeight", "btnLockWH"})
            QCOMPARE(control(strip, name)->isEnabled(), fields);
        // The edits' grey captions follow them, in the colour they are drawn in.
        for (const char* name : {"ledtX", "ledtHeight", "ledtRotate"}) {
            for (QLabel* caption : control(strip, name)->findChildren<QLabel*>()) {
                const QString colour = fields ? QStringLiteral("#a0a0a0") : QStringLiteral("#dddddd");
                QCOMPARE(caption->isEnabled(), fields);
                QCOMPARE(caption->palette().color(caption->foregroundRole()).name(), colour);
            }
        }
        QCOMPARE(control(strip, "tbtnGroup")->isEnabled(), group);
        QCOMPARE(control(strip, "tbtnGroupUn")->isEnabled(), ungroup);

        ObjPropertyWidget* panel = dock->propertyWidget();
        QCOMPARE(panel->isVisible(), !page.isEmpty());
        if (!page.isEmpty()) {
            QStringList pages;
            for (PropWidget* p : panel->findChildren<PropWidget*>())
                if (p->isVisible())
                    pages << QString::fromLatin1(p->metaObject()->className());
            QCOMPARE(pages, QStringList {page});
        }

        const ObjListDock& list = *window->objListDock();
        QCOMPARE(list.listWidget()->selectedItems().size(), listSelected);
        QCOMPARE(rowsDiffer(list, *scene), QString());
    }

    // A change of selection lays out and restyles only what changes with it: the right-hand
    // column keeps its width (the object list's rows are not laid out again) and the edit
    // strip's field captions keep their style, whichever way the kinds turn.
    void selectionKeepsTheColumnAndTheCaptions()
    {
        // A column narrower than its panels (its content scrolls sideways), as in a window of
        // 1600 pixels.
        auto* column = window->findChild<QWidget*>(QStringLiteral("rightPanel"));
        auto* content = window->findChild<QWidget*>(QStringLiteral("ContentPanel"));
        QVERIFY(column && content);
        const int columnWidth = column->width();
        const auto restore = qScopeGuard([&] { column->setFixedWidth(columnWidth); });
        column->setFixedWidth(column->width() - content->parentWidget()->width() + content->minimumSizeHint().width()
                              - 16);
        // The pen rows have shown and gone once.
        QVERIFY(select(QStringLiteral("rectangle")));
        QVERIFY(select(QStringLiteral("none")));
        QVERIFY(content->width() > content->parentWidget()->width());
        QWidget* list = window->objListDock()->listWidget();
        QList<QObject*> captions;
        for (const char* name : {"ledtX", "ledtY", "ledtWidth", "ledtHeight", "ledtRotate"})
            for (QLabel* caption : control(window->topEditTool(), name)->findChildren<QLabel*>())
                captions << caption;
        QCOMPARE(captions.size(), 10);
        QStringList seen;
        EventWatch watch([&](QObject* watched, QEvent* event) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w)
                return;
            // Its height gives way to the marking panel's rows; its width stays.
            if (event->type() == QEvent::Resize && (w == list || list->isAncestorOf(w))) {
                const auto* resize = static_cast<QResizeEvent*>(event);
                if (resize->oldSize().width() != resize->size().width())
                    seen << QStringLiteral("%1 from %2 to %3 wide")
                                .arg(QLatin1String(w->metaObject()->className()))
                                .arg(resize->oldSize().width())
                                .arg(resize->size().width());
            }
            if (event->type() == QEvent::StyleChange && captions.contains(w))
                seen << QStringLiteral("restyled caption of %1").arg(w->parentWidget()->objectName());
        });
        for (const char* kind : {"rectangle", "none", "text", "several", "none", "group", "rectangle", "none"})
            QVERIFY(select(QLatin1String(kind)));
        seen.removeDuplicates();
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QStringLiteral(", "))));
    }

    // Whatever came before, a kind shows the same.
    void shownStateDoesNotDependOnThePath_data()
    {
        QTest::addColumn<QString>("kind");
        for (const auto& k : kinds)
            QTest::newRow(qPrintable(k.first)) << k.first;
    }

    void shownStateDoesNotDependOnThePath()
    {
        QFETCH(QString, kind);
        QVERIFY(select(QStringLiteral("none")));
        QVERIFY(select(kind));
        const bool none = kind == QLatin1String("none");
        const QStringList reference = none ? withoutKeptFields(panels()) : panels();
        QVERIFY(reference.size() > 100);
        for (const auto& before : kinds) {
            for (int twice = 0; twice < 2; ++twice)
                QVERIFY(select(before.first));
            QVERIFY(select(kind));
            const QStringList now = none ? withoutKeptFields(panels()) : panels();
            if (now != reference)
                QFAIL(
                    qPrintable(QStringLiteral("%1 after %2:\n%3").arg(kind, before.first, difference(reference, now))));
        }
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestSelectionPanels test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_selection_panels.moc"
