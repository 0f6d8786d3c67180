// The real main window as a new user meets it, offscreen: every text it shows (widgets, the edit
// strip's menus, the draw bar, the object list, the canvas context menu) is in the language chosen;
// the windows without another way in are reached from the menus; and the window's finish: the
// maximise button's symbol by state, the strip at a narrow width, the size fields at 1280 x 800,
// the panels opaque at 1280 x 895, and where Open and Save As start.

#include "LanguageCheck.h"
#include "MainWindowStart.h"
#include "MainWindowTestKit.h"
#include "ShownTexts.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/MatrixDialog.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PickTool.h"
#include "core/context/MainActionId.h"
#include "core/utils/Theme.h"
#include "panels/editstrip/TopEditTool.h"
#include "panels/marking/MarkSet.h"
#include "panels/pens/ALLPenPara.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "shape/CodeEntities.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"
#include "shell/CApp.h"
#include "shell/CPenMgrDock.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "shell/StatusDock.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CMenuToolButton.h"
#include "widgets/controls/CPopupMenuUx.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/SplitWidget.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDoc.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using quorix::test::textsUnder;

// The rows of a test run in each language.
void languageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << "tr_chs";
    QTest::newRow("English") << "tr_en";
}

// The pen table's column of the light source.
constexpr int kLightColumn = 4;

PickTool* pickTool()
{
    return static_cast<PickTool*>(DrawToolInteractive::instance()->tool(ToolType::Pick));
}

// How wide the text a field shows is on the screen: the field scrolls a value too wide for it to
// show its end, where the cursor stands after the value is set, so the cursor there is then less
// than the value's width from where it stands at the value's start.
int shownWidth(QLineEdit* edit)
{
    const int cursor = edit->cursorPosition();
    edit->setCursorPosition(edit->text().size());
    edit->grab();
    const int atEnd = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(0);
    edit->grab();
    const int atStart = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(cursor);
    return atEnd - atStart;
}

// What of the texts and values under `root` does not show whole: a text needing more width than
// its control gives it (labels, buttons, group titles, a list's current row, a number, a table's
// column titles), or a control reaching out at the side of `frame`, the part of the window that
// shows it.
QStringList cutUnder(QWidget* root, const QRect& frame)
{
    QStringList cut;
    const auto report = [&cut](QWidget* w, const QString& text, int needs, int has) {
        cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(w->objectName(), text).arg(needs).arg(has);
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || !w->isVisible())
            continue;
        const QRect placed(w->mapTo(root->window(), QPoint(0, 0)), w->size());
        const bool shows = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                           || qobject_cast<QComboBox*>(w) || qobject_cast<QGroupBox*>(w);
        if (shows && (placed.left() < frame.left() || placed.right() > frame.right()))
            cut << QStringLiteral("%1 reaches out at the side, %2 to %3 of %4 to %5")
                       .arg(w->objectName())
                       .arg(placed.left())
                       .arg(placed.right())
                       .arg(frame.left())
                       .arg(frame.right());
        const QFontMetrics fm = w->fontMetrics();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    report(label, label->text(), label->heightForWidth(label->width()), label->height());
            } else if (label->minimumSizeHint().width() > label->width()) {
                report(label, label->text(), label->minimumSizeHint().width(), label->width());
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QStyle::SubElement contents = qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                : qobject_cast<QCheckBox*>(button)  ? QStyle::SE_CheckBoxContents
                                                                                    : QStyle::SE_PushButtonContents;
            const int has = button->style()->subElementRect(contents, &option, button).width();
            int needs = fm.horizontalAdvance(button->text().remove(QLatin1Char('&')));
            if (!button->icon().isNull())
                needs += button->iconSize().width() + 4;
            if (needs > has)
                report(button, button->text(), needs, has);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
            if (edit->text().isEmpty())
                continue;
            const int needs = fm.horizontalAdvance(text);
            const int has = shownWidth(edit);
            if (needs > has)
                report(edit, text, needs, has);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->currentText().isEmpty())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.currentText = combo->currentText();
            option.editable = combo->isEditable();
            const int has = combo->style()
                                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                                .width();
            const int needs = fm.horizontalAdvance(combo->currentText());
            if (needs > has)
                report(combo, combo->currentText(), needs, has);
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            for (int i = 0; i < header->count(); ++i) {
                const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
                if (text.isEmpty() || header->isSectionHidden(i))
                    continue;
                // The label's room inside the section, as the header paints it.
                QStyleOptionHeader option;
                option.initFrom(header);
                option.rect = QRect(header->sectionViewportPosition(i), 0, header->sectionSize(i), header->height());
                option.section = i;
                option.text = text;
                option.orientation = Qt::Horizontal;
                option.textAlignment = header->defaultAlignment();
                const int has = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
                const int needs = fm.horizontalAdvance(text);
                if (needs > has)
                    report(header, text, needs, has);
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (group->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect label
                = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            const int has = std::min(label.width(), group->width() - label.left());
            const int needs = group->fontMetrics().horizontalAdvance(group->title());
            if (needs > has)
                report(group, group->title(), needs, has);
        }
    }
    return cut;
}
} // namespace

class TestWindowWalk : public QObject {
    Q_OBJECT

    MainWindow* window = nullptr;
    DocSceneHandle scene;
    ShapePtr rectangle;
    QStringList dialogs; // class names of the dialogs that opened
    QStringList boxes; // texts of the message boxes

    // Every text of the windows in `roots` (visible widgets), of the edit strip's menus, and of
    // the canvas context menu on the selection, with where it shows.
    QStringList allTexts()
    {
        QStringList found;
        const auto walk = [&found](QWidget* root, bool visibleOnly) { found << textsUnder(root, visibleOnly); };
        walk(window, true);
        // The strip's menus make their rows when first opened and show on a click: every row
        // counts, so they are made here.
        TopEditTool* strip = window->topEditTool();
        for (CPopupMenuUx* menu : strip->findChildren<CPopupMenuUx*>()) {
            menu->ensureContent();
            walk(menu, false);
        }
        strip->mainMenu()->ensureContent();
        walk(strip->mainMenu(), false);
        for (const QString& name :
             {QStringLiteral("tbtnAlign"), QStringLiteral("tbtnInvert"), QStringLiteral("tbtnMerge"),
              QStringLiteral("tbtnArray"), QStringLiteral("tbtnOutline")})
            if (CPopupMenuUx* menu = strip->buttonMenu(name.toLatin1().constData())) {
                menu->ensureContent();
                walk(menu, false);
            }
        for (QAction* action : strip->findChildren<QAction*>())
            if (!action->iconText().isEmpty() && action->menu() == nullptr && action->isVisible())
                found << QStringLiteral("strip action: ") + action->iconText();
        // The canvas context menu, on the selected rectangle and on nothing.
        for (bool selected : {true, false}) {
            scene->setObjectsSelected(scene->objects(), selected);
            PickTool::setMenuHookForTests([&found](QMenu& menu) -> QAction* {
                for (QAction* action : menu.actions())
                    if (!action->isSeparator())
                        found << QStringLiteral("canvas menu: ") + action->text();
                return nullptr;
            });
            pickTool()->showContextMenu(QPoint(10, 10), scene.data());
            PickTool::setMenuHookForTests({});
        }
        scene->setObjectsSelected(scene->objects(), true);
        return found;
    }

    void setLanguage(const QString& code)
    {
        window->setLanguage(code);
        QCoreApplication::processEvents();
        // The strip rebuilds its menus on the change (their rows made when first needed).
        QTRY_VERIFY([this] {
            CPopupMenuUx* menu = window->topEditTool()->mainMenu();
            menu->ensureContent();
            return !menu->findChildren<QLabel*>().isEmpty();
        }());
        QTest::qWait(50);
    }

    void selectRectangle() { scene->setSelection({scene->objectOf(rectangle.get())}, true); }

    // Whether the window has come to rest: no panel sliding, the strip's buttons given their
    // widths (the first time the strip is labelled it sizes them once the theme has settled).
    bool settled() const
    {
        for (QPropertyAnimation* slide : window->findChildren<QPropertyAnimation*>())
            if (slide->state() == QAbstractAnimation::Running)
                return false;
        for (CMenuToolButton* button : window->topEditTool()->findChildren<CMenuToolButton*>())
            if (button->isVisible() && button->minimumWidth() != button->maximumWidth())
                return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        installAnswers();
        window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(window, QSize(1400, 900)));
        DocViewDock* dock = window->docViewDock();
        QVERIFY(dock->openDoc(QString(), false) || dock->currentDoc());
        scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(123.456);
        r->changeHeight(78.9);
        scene->doc()->addShape(ShapeList {r});
        rectangle = r;
        selectRectangle();
        QCoreApplication::processEvents();
    }

    void cleanupTestCase() { DialogAnswerHook::setForTests(nullptr); }

    void init()
    {
        dialogs.clear();
        boxes.clear();
    }

    // ---- Language ------------------------------------------------------------------------------

    void everyTextInTheLanguage_data() { languageRows(); }

    void everyTextInTheLanguage()
    {
        QFETCH(QString, language);
        setLanguage(language);
        const QStringList texts = allTexts();
        QVERIFY2(texts.size() > 60, qPrintable(QString::number(texts.size())));
        // The names of the open documents are the user's.
        const QStringList documents = quorix::test::documentNames(window);
        QStringList faults;
        for (const QString& entry : texts) {
            const QString text = entry.mid(entry.lastIndexOf(QStringLiteral(": ")) + 2);
            if (documents.contains(text))
                continue;
            const QString foreign = quorix::test::foreignPart(text, language);
            if (!foreign.isEmpty())
                faults << QStringLiteral("\"%1\" in %2").arg(foreign, entry);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // ---- Windows reached from the menus ----------------------------------------------------------

    // The selection's context menu opens the transform window and the dashed-line dialog.
    void contextMenuReachesTransformAndDashes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("transform") << int(PickTool::Transform) << "MatrixDialog";
        QTest::newRow("dashed line") << int(PickTool::DashedLine) << "ConvertDotlineDialog";
    }

    void contextMenuReachesTransformAndDashes()
    {
        QFETCH(int, code);
        QFETCH(QString, dialog);
        selectRectangle();
        PickTool::setMenuHookForTests([code](QMenu& menu) -> QAction* {
            for (QAction* action : menu.actions())
                if (action->property("type").toInt() == code && !action->isSeparator())
                    return action;
            return nullptr;
        });
        pickTool()->showContextMenu(QPoint(10, 10), scene.data());
        PickTool::setMenuHookForTests({});
        if (dialog == QLatin1String("MatrixDialog")) {
            // The transform window stays open beside the canvas, without blocking.
            QWidget* shown = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("MatrixDialog") && w->isVisible())
                    shown = w;
            QVERIFY(shown);
            shown->close();
        } else {
            QCOMPARE(dialogs, QStringList {dialog});
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    }

    // ---- Window finish ---------------------------------------------------------------------------

    // The middle title button offers what a click does: restore a maximised window, maximise any
    // other, however the state changed.
    void maximiseButtonFollowsTheState()
    {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("btnWinMax"));
        QVERIFY(button);
        window->showNormal();
        QTRY_COMPARE(button->property("class").toString(), QStringLiteral("wbtn_max"));
        window->showMaximized();
        QTRY_COMPARE(button->property("class").toString(), QStringLiteral("wbtn_normal"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!window->isMaximized());
        QCOMPARE(button->property("class").toString(), QStringLiteral("wbtn_max"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(window->isMaximized());
        QCOMPARE(button->property("class").toString(), QStringLiteral("wbtn_normal"));
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
    }

    // At 659 px the strip's labelled buttons and field titles do not overlap one another.
    void stripLabelsApartWhenNarrow_data() { languageRows(); }

    void stripLabelsApartWhenNarrow()
    {
        QFETCH(QString, language);
        setLanguage(language);
        window->showNormal();
        window->resize(659, 700);
        QTRY_VERIFY(settled());
        QCoreApplication::processEvents();
        TopEditTool* strip = window->topEditTool();
        QList<QWidget*> items;
        for (QWidget* w : strip->findChildren<QWidget*>())
            if (w->isVisible()
                && (w->inherits("CMenuToolButton") || w->objectName().startsWith(QLatin1String("label_"))))
                items << w;
        QVERIFY(items.size() > 5);
        QStringList overlaps;
        for (int i = 0; i < items.size(); ++i) {
            for (int j = i + 1; j < items.size(); ++j) {
                if (items[i]->isAncestorOf(items[j]) || items[j]->isAncestorOf(items[i]))
                    continue;
                const QRect a(items[i]->mapTo(strip, QPoint(0, 0)), items[i]->size());
                const QRect b(items[j]->mapTo(strip, QPoint(0, 0)), items[j]->size());
                if (a.intersects(b))
                    overlaps << items[i]->objectName() + QStringLiteral(" and ") + items[j]->objectName();
            }
        }
        window->resize(1400, 900);
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join('\n')));
    }

    // At 1280 x 800 the position and size fields show their whole values.
    void sizeFieldsShowTheirValues()
    {
        setLanguage(QStringLiteral("tr_chs"));
        window->showNormal();
        window->resize(1280, 800);
        selectRectangle();
        QTRY_VERIFY(settled());
        QCoreApplication::processEvents();
        for (const char* name : {"ledtX", "ledtY", "ledtWidth", "ledtHeight"}) {
            auto* edit = window->topEditTool()->findChild<QLineEdit*>(QLatin1String(name));
            QVERIFY(edit && edit->isVisible());
            QVERIFY2(!edit->text().isEmpty(), name);
            const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
            const QRect room = edit->contentsRect().marginsRemoved(edit->textMargins());
            QVERIFY2(needed <= room.width() - 4, qPrintable(QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                                                                .arg(QLatin1String(name), edit->text())
                                                                .arg(needed)
                                                                .arg(room.width())));
        }
        window->resize(1400, 900);
    }

    // With the Z axis fitted, the marking panel's manual Z distance shows its whole value in the
    // program's theme at the window widths of common screens.
    void zDistanceShowsItsValue_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("1280 x 800") << QSize(1280, 800) << QStringLiteral("tr_chs");
        QTest::newRow("1600 x 900") << QSize(1600, 900) << QStringLiteral("tr_chs");
        QTest::newRow("1280 x 800, English") << QSize(1280, 800) << QStringLiteral("tr_en");
        QTest::newRow("1600 x 900, English") << QSize(1600, 900) << QStringLiteral("tr_en");
    }
    void zDistanceShowsItsValue()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
        setLanguage(language);
        auto* marking = window->findChild<MarkSet*>();
        QVERIFY(marking);
        marking->setZAxisPanelVisible(true);
        const auto unfitted = qScopeGuard([marking] { marking->setZAxisPanelVisible(false); });
        window->showNormal();
        window->resize(size);
        // Spaced as the program spaces the panel at its start on a screen of that size.
        marking->applyScaledLayout();
        const auto respaced = qScopeGuard([marking] { marking->applyScaledLayout(); });
        QTRY_VERIFY(settled());
        QCoreApplication::processEvents();
        auto* edit = marking->findChild<QLineEdit*>(QStringLiteral("lineEdit_FocusDistance"));
        QVERIFY(edit);
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(!edit->text().isEmpty());
        // The field scrolls a value too wide for it to show its end, where the cursor stands
        // after the value is set: the cursor there is then less than the value's width from
        // where it stands at the value's start.
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
        const int shown = shownWidth(edit);
        QVERIFY2(shown >= needed, qPrintable(QStringLiteral("\"%1\" needs %2 px, shows %3 (field %4 px)")
                                                 .arg(edit->text())
                                                 .arg(needed)
                                                 .arg(shown)
                                                 .arg(edit->width())));
        window->resize(1400, 900);
        QCoreApplication::processEvents();
    }

    // Restored at 1280 x 895 with an object selected, the property panel covers the right of the
    // view area down to its bottom with pixels of its own: nothing of the canvas (its grid, its
    // objects) shows in that column. The right panel's margins show the theme's work-area
    // background, as the document area's title strip does, not the platform's window grey.
    void panelsOpaqueAtRestoredSize()
    {
        // In the program's theme, which gives the panels their backgrounds.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
        setLanguage(QStringLiteral("tr_chs"));
        window->showNormal();
        window->resize(1280, 895);
        selectRectangle();
        auto* panel = window->findChild<ObjPropertyWidget*>();
        auto* area = window->findChild<QWidget*>(QStringLiteral("widget_view_background"));
        QVERIFY(panel && area);
        QTRY_VERIFY(panel->isVisible() && panel->currentPage());
        QTRY_VERIFY(settled());
        QCoreApplication::processEvents();

        const QImage shown = window->grab().toImage();
        const QRect view(area->mapTo(window, QPoint(0, 0)), area->size());
        const QRect placed(panel->mapTo(window, QPoint(0, 0)), panel->size());
        QCOMPARE(placed.right(), view.right());
        QCOMPARE(placed.top(), view.top());
        QVERIFY2(
            placed.bottom() >= view.bottom(),
            qPrintable(
                QStringLiteral("the panel ends %1 px above the view's bottom").arg(view.bottom() - placed.bottom())));
        // The column looks the same without the canvas beneath it: nothing of it shows through.
        auto* canvas = qobject_cast<QWidget*>(scene->views().value(0));
        QVERIFY(canvas && canvas->isVisible());
        canvas->hide();
        QCoreApplication::processEvents();
        const QImage without = window->grab().toImage();
        canvas->show();
        QCoreApplication::processEvents();
        // The panel's column from its handle's strip (the handle's tab stands out over the canvas
        // left of it) to the view's right edge, from the view's top to its bottom.
        auto* handle = panel->findChild<SplitWidget*>(QStringLiteral("vsplit"));
        QVERIFY(handle);
        const int left = handle->mapTo(window, handle->dragRect().topLeft()).x();
        const QRect column(left, view.top(), view.right() - left + 1, view.height());
        int differing = 0;
        for (int y = column.top(); y <= column.bottom(); ++y)
            for (int x = column.left(); x <= column.right(); ++x)
                differing += shown.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
        QCOMPARE(differing, 0);
        // ... while the canvas does show beside the panel.
        const QRect beside(view.topLeft(), QSize(placed.left() - view.left(), view.height()));
        QVERIFY(shown.copy(beside) != without.copy(beside));

        auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("rightPanelScroll"));
        QVERIFY(scroll && scroll->isVisible() && scroll->widget());
        const QMargins margins = scroll->widget()->layout()->contentsMargins();
        QVERIFY(margins.right() > 2);
        const QPoint inMargin = scroll->viewport()->mapTo(
            window, QPoint(scroll->viewport()->width() - 2, scroll->viewport()->height() / 2));
        auto* title = window->findChild<QWidget*>(QStringLiteral("widget_title_background"));
        QVERIFY(title);
        const QPoint inTitle = title->mapTo(window, QPoint(title->width() - 2, 2));
        QCOMPARE(QColor(shown.pixel(inMargin)), QColor(shown.pixel(inTitle)));
        QVERIFY(QColor(shown.pixel(inMargin)) != window->palette().color(QPalette::Window));
        window->resize(1400, 900);
    }

    // The window resized while the property panel slides in: at rest the panel sits at the view
    // area's right edge as it is then, not where the area was when the slide began.
    void panelFollowsAResizeDuringItsSlide()
    {
        window->showNormal();
        window->resize(1400, 900);
        scene->setObjectsSelected(scene->objects(), false);
        auto* panel = window->findChild<ObjPropertyWidget*>();
        auto* area = window->findChild<QWidget*>(QStringLiteral("widget_view_background"));
        QVERIFY(panel && area);
        QTRY_VERIFY(!panel->isVisible() && settled());
        selectRectangle();
        QTRY_VERIFY(panel->isVisible());
        // The resize comes while the panel's slide runs.
        const QList<QPropertyAnimation*> slides = window->findChildren<QPropertyAnimation*>();
        const auto running = std::find_if(slides.begin(), slides.end(), [panel](QPropertyAnimation* a) {
            return a->targetObject() == panel && a->state() == QAbstractAnimation::Running;
        });
        QVERIFY(running != slides.end());
        window->resize(1280, 895);
        QCoreApplication::processEvents();
        QTRY_VERIFY(settled());
        const QRect view(area->mapTo(window, QPoint(0, 0)), area->size());
        const QRect placed(panel->mapTo(window, QPoint(0, 0)), panel->size());
        QCOMPARE(placed.right(), view.right());
        QCOMPARE(placed.top(), view.top());
        window->resize(1400, 900);
    }

    // Every page of the property panel at the window's least size, in the program's theme and in
    // both languages: each label, button, group title, list and number field gets the width its
    // whole text needs, inside the panel.
    void propertyPagesShowWhole_data() { languageRows(); }

    void propertyPagesShowWhole()
    {
        QFETCH(QString, language);
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
        setLanguage(language);
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        window->resize(1, 1);
        QCoreApplication::processEvents();
        QCOMPARE(window->size(), window->minimumSize());
        auto* panel = window->findChild<ObjPropertyWidget*>();
        auto* area = window->findChild<QWidget*>(QStringLiteral("widget_view_background"));
        QVERIFY(panel && area);

        // One object of each kind a page shows, with values of its own.
        auto helix = std::make_shared<SpiralEntity>("helix");
        helix->changeOuterRingCount(7);
        auto axis = std::make_shared<AxisEntity>("axis");
        AxisEntityParam move;
        move.distance = 1234.5f;
        axis->changeAxisParam(move);
        auto delay = std::make_shared<TimerEntity>("delay");
        delay->changeTime(321);
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        auto image = std::make_shared<ImageEntity>("picture");
        image->changeOriginalImage(utils::Image::fromQImage(picture, 254, 254));
        auto circle = std::make_shared<EllipseEntity>("circle");
        circle->changeWidth(20);
        circle->changeHeight(20);
        const ShapeList kinds = {std::make_shared<RectangleEntity>("rectangle"),
                                 circle,
                                 std::make_shared<PolygonEntity>("polygon"),
                                 std::make_shared<TextEntity>("text", L"Q7"),
                                 std::make_shared<BarCodeEntity>("bar code", L"ABC123"),
                                 std::make_shared<QRcodeEntity>("2-D code", L"ABC123"),
                                 image,
                                 axis,
                                 delay,
                                 std::make_shared<InputEntity>("input"),
                                 std::make_shared<OutputEntity>("output"),
                                 helix};
        QCOMPARE(scene->doc()->addShape(kinds), SdkError(0));
        const auto removed = qScopeGuard([&] {
            scene->doc()->delShape(kinds);
            window->resize(1400, 900);
            selectRectangle();
        });
        QStringList cut;
        for (const ShapePtr& kind : kinds) {
            scene->setSelection({scene->objectOf(kind.get())}, true);
            QTRY_VERIFY2(panel->isVisible() && panel->currentPage() && settled(), kind->getName().c_str());
            QCoreApplication::processEvents();
            QVERIFY2(!panel->isCollapsed(), kind->getName().c_str());
            // What shows of the panel: the part over the view area.
            const QRect frame = QRect(panel->mapTo(window, QPoint(0, 0)), panel->size())
                                    .intersected(QRect(area->mapTo(window, QPoint(0, 0)), area->size()));
            for (const QString& c : cutUnder(panel->currentPage(), frame))
                cut << QString::fromStdString(kind->getName()) + QStringLiteral(": ") + c;
        }
        if (!cut.isEmpty())
            qWarning().noquote() << cut.join(QLatin1Char('\n'));
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("at %1 x %2:\n").arg(window->width()).arg(window->height())
                                           + cut.join(QLatin1Char('\n'))));
    }

    // The pen window's all-parameters dialog at its least size, in the program's theme and in both
    // languages: each label, button, group title and number field gets the width its whole text
    // needs, inside the dialog.
    void advancedPenDialogShowsWhole_data() { languageRows(); }

    void advancedPenDialogShowsWhole()
    {
        QFETCH(QString, language);
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
        setLanguage(language);
        // Opened as the main menu's entry opens it.
        CAction command(window);
        command.setValue(idOf(MainActionId::MaterialParameters));
        connect(&command, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
        command.trigger();
        CPenMgrDock* pens = window->penMgrDock();
        const auto closed = qScopeGuard([pens] { pens->close(); });
        QVERIFY(pens->isVisible());
        QStringList cut;
        QSize least;
        bool seen = false;
        // Inside the dialog's modal loop, once it shows.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<ALLPenPara*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            dialog->resize(1, 1);
            QCoreApplication::processEvents();
            least = dialog->size();
            cut = cutUnder(dialog, dialog->rect());
            dialog->reject();
        });
        QTest::mouseClick(pens->findChild<QPushButton*>(QStringLiteral("btn_advancedSetting")), Qt::LeftButton);
        QVERIFY(seen);
        if (!cut.isEmpty())
            qWarning().noquote() << cut.join(QLatin1Char('\n'));
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("at %1 x %2:\n").arg(least.width()).arg(least.height())
                                           + cut.join(QLatin1Char('\n'))));
    }

    // The status strip's marking time and the pen table's column titles, at the window's least
    // width and at 1280 px, in the program's theme and in both languages: each shows whole.
    void timeAndPenTitlesShowWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width"); // 0: the window's least
        for (const char* language : {"tr_chs", "tr_en"})
            for (int width : {0, 1280})
                QTest::addRow("%s at %d", language, width) << QString::fromLatin1(language) << width;
    }

    void timeAndPenTitlesShowWhole()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
        setLanguage(language);
        window->showNormal();
        QTRY_VERIFY(!window->isMaximized());
        window->resize(width > 0 ? QSize(width, 800) : QSize(1, 1));
        const auto restored = qScopeGuard([this] { window->resize(1400, 900); });
        QTRY_VERIFY(settled());
        QCoreApplication::processEvents();
        if (width == 0)
            QCOMPARE(window->size(), window->minimumSize());
        StatusDock* strip = window->statusDock();
        QVERIFY(strip && strip->isVisible());
        auto* time = strip->findChild<QLineEdit*>(QStringLiteral("edit_Time"));
        QVERIFY(time && time->isVisible());
        QStringList cut;
        // A run of 46 minutes, and the longest the controller counts (2^32 - 1 microseconds).
        for (quint64 ms : {46 * 60000ull + 42431, 4294967ull}) {
            time->setText(StatusDock::formatMarkTime(ms));
            QCoreApplication::processEvents();
            cut << cutUnder(time->parentWidget(), window->rect());
        }
        time->setText(StatusDock::formatMarkTime(0));

        // The pen window as the main menu's entry opens it.
        CAction command(window);
        command.setValue(idOf(MainActionId::MaterialParameters));
        connect(&command, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
        command.trigger();
        CPenMgrDock* pens = window->penMgrDock();
        const auto closed = qScopeGuard([pens] { pens->close(); });
        QVERIFY(pens->isVisible());
        QCoreApplication::processEvents();
        auto* table = pens->findChild<QTableWidget*>(QStringLiteral("tabWgt_penTable"));
        QVERIFY(table && table->isVisible());
        cut << cutUnder(table, QRect(table->mapTo(table->window(), QPoint(0, 0)), table->size()));
        // The light column's cells, red and blue (the first pen turned blue for a moment, then
        // back): the text each needs inside the margins the view paints it with.
        const auto lightCells = [&] {
            const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
            for (int row = 0; row < table->rowCount(); ++row) {
                QTableWidgetItem* item = table->item(row, kLightColumn);
                if (!item || item->text().isEmpty())
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(table->viewport());
                option.rect = table->visualItemRect(item);
                option.text = item->text();
                option.features = QStyleOptionViewItem::HasDisplay;
                const int has
                    = table->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, table).width() - 2 * margin;
                const int needs = table->fontMetrics().horizontalAdvance(item->text());
                if (needs > has)
                    cut << QStringLiteral("pen %1 \"%2\": needs %3 px, has %4")
                               .arg(row)
                               .arg(item->text())
                               .arg(needs)
                               .arg(has);
            }
        };
        table->selectRow(0);
        auto* blue = pens->findChild<QRadioButton*>(QStringLiteral("rb_blue"));
        auto* red = pens->findChild<QRadioButton*>(QStringLiteral("rb_red"));
        QVERIFY(blue && red);
        QAbstractButton* was = red->isChecked() ? static_cast<QAbstractButton*>(red) : blue;
        blue->click();
        lightCells();
        const QString blueText = table->item(0, kLightColumn)->text();
        red->click();
        lightCells();
        QVERIFY(table->item(0, kLightColumn)->text() != blueText);
        was->click();
        if (!cut.isEmpty())
            qWarning().noquote() << cut.join(QLatin1Char('\n'));
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("at %1 x %2:\n").arg(window->width()).arg(window->height())
                                           + cut.join(QLatin1Char('\n'))));
    }

    // Open and Save As start in the same folder: the document's own when it has one, else the
    // documents folder.
    void openAndSaveAsStartTogether()
    {
        QStringList starts;
        FilePreviewDialog::setFileNameHookForTests([&starts](const FilePreviewDialog::FileRequest& r) {
            starts << QFileInfo(r.directory).absolutePath();
            return QString();
        });
        DialogAnswerHook::setForTests([&starts](const BoxRequest& r) {
            if (auto* dialog = qobject_cast<QFileDialog*>(r.box))
                starts << dialog->directory().absolutePath();
            return 0;
        });
        const auto run = [this](int id) {
            CAction command(window);
            command.setValue(id);
            connect(&command, SIGNAL(triggered(bool)), window, SLOT(slot_mainAct()));
            command.trigger();
        };
        run(4); // Save As of a new document
        run(2); // Open
        QCOMPARE(starts.size(), 2);
        QCOMPARE(starts[0], QDir(ZurDirMgr::docPath().toQString()).absolutePath());
        QCOMPARE(starts[1], starts[0]);

        // Once saved elsewhere, both start where the document is.
        const QString folder = quorix::test::tempRoot() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(scene->doc()->saveAs((folder + QStringLiteral("/job.orzr")).toStdWString()), SdkError(0));
        starts.clear();
        run(4);
        run(2);
        FilePreviewDialog::setFileNameHookForTests({});
        installAnswers();
        QCOMPARE(starts, (QStringList {QDir(folder).absolutePath(), QDir(folder).absolutePath()}));
    }

private:
    // Dialogs are cancelled and boxes closed; both are recorded.
    void installAnswers()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            if (r.kind == BoxRequest::Dialog)
                dialogs << QString::fromLatin1(r.box->metaObject()->className());
            else
                boxes << r.text;
            return 0;
        });
    }
};

int main(int argc, char** argv)
{
    CApp app(argc, argv);
    initApplication();
    TestWindowWalk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}
#include "tst_window_walk.moc"
