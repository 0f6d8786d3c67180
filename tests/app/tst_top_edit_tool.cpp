// The edit strip above the canvas on the real main window: its main menu and button menus clicked
// with the mouse through to the window's commands (pen window, dialogs, language, ruler), the
// enable rules by selection, the position, size and rotation fields applied to a real document,
// quick fill, and the account picture fetched from a local server.

#include "AdminLogin.h"
#include "MainWindowStart.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PencilTool.h"
#include "core/context/MainActionId.h"
#include "core/settings/UiParam.h"
#include "panels/editstrip/TopEditTool.h"
#include "panels/marking/MarkSet.h"
#include "param/DefaultParamMgr.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"
#include "shell/CApp.h"
#include "shell/CPenMgrDock.h"
#include "shell/DocTitle.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "ui_TopEditTool.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CMenuToolButton.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CPopupMenuUx.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDoc.h"

#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

using quorix::test::centredRect;

// Gives three points in an L, (0,0), (10,0), (10,10), so the bounding box is 10 by 10.
// enableRules() uses it as a single shape that has an area but no closed outline.
ShapePtr openPolyline(const char* name)
{
    auto p = std::make_shared<PolylineEntity>(name);
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = {{0, 0}, {10, 0}, {10, 10}};
    paths.paths.push_back(path);
    p->changePaths(paths);
    // Sets the flag outright, so the open case does not depend on the state a new entity starts
    // in.
    p->changeClosed(false);
    return p;
}

// Both points share x = 5, so the bounding box is 0 wide and 20 high.
// zeroExtentWithLockResizesOneAxis() needs that zero: a ratio taken from the width would have
// nothing to divide by.
ShapePtr verticalLine(const char* name)
{
    auto p = std::make_shared<PolylineEntity>(name);
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = {{5, 0}, {5, 20}};
    paths.paths.push_back(path);
    p->changePaths(paths);
    return p;
}

// A mouse event on a view's viewport at a pixel, as the hand gives it.
void sendMouse(QWidget* viewport, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The event carries both the local and the global position, as handlers may read either one.
    // sendEvent() delivers it at once and does not take ownership, so the event can live on the
    // stack and its handlers have run when this returns.
    QMouseEvent e(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

void clickPixel(QWidget* viewport, const QPoint& at)
{
    // The held buttons follow Qt's convention: a press already counts its own button as down,
    // while a release no longer does.
    sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Installs the hook that answers every box the program asks for, so that no modal loop waits for a
// user. It stays in force until another hook replaces it, which is why cleanup() calls this again
// after each test. An empty function answers each dialog with 0.
void answerDialogs(std::function<int(QDialog*)> dialogs)
{
    DialogAnswerHook::setForTests([dialogs = std::move(dialogs)](const BoxRequest& r) {
        if (r.kind == BoxRequest::Dialog)
            return dialogs ? dialogs(r.box) : 0;
        // A message box that offers No gets No, and one without it gets Ok. A box with Yes and No
        // therefore returns No, and a plain notice returns Ok.
        return int((r.buttons & CMessageBox::No) ? CMessageBox::No : CMessageBox::Ok);
    });
}

// Moves the real pointer, because submenus open on hover and not on a click. The events are
// processed at once so that the menu under the pointer learns of the move before the caller starts
// waiting.
void moveCursor(const QPoint& global)
{
    QCursor::setPos(global);
    QCoreApplication::processEvents();
}

// Rows are found by object name, which is built from the command number: id 57 looks for
// "menu_57". The result is null when the menu has no such row, or when its rows have not been made
// yet.
QWidget* row(CPopupMenuUx* menu, unsigned id)
{
    return menu->findChild<QWidget*>(QString::asprintf("menu_%u", id));
}

// The index counts layout items from the top, separators included. In the main menu the separator
// takes index 4, so the row after it is 5. The index must lie within the layout, as the item is
// used without a check.
QWidget* rowAt(CPopupMenuUx* menu, int index)
{
    return menu->layout()->itemAt(index)->widget();
}

// The rows of a menu top to bottom: each row's text, "-" for a separator.
QStringList rowTexts(CPopupMenuUx* menu)
{
    QStringList texts;
    for (int i = 0; i < menu->layout()->count(); ++i) {
        QWidget* w = menu->layout()->itemAt(i)->widget();
        // Layout items without a widget, such as spacers, are not rows and leave no entry in the
        // list.
        if (!w)
            continue;
        // A separator is recognised by its style class property, since it has no label to read.
        if (w->property("class").toString() == QLatin1String("hline")) {
            texts << QStringLiteral("-");
            continue;
        }
        // The text label is the second item of a row's layout. A row built in another way gives
        // "?", so the caller's comparison fails with a readable list instead of a crash on a null
        // label.
        auto* text = w->layout() ? qobject_cast<QLabel*>(w->layout()->itemAt(1)->widget()) : nullptr;
        texts << (text ? text->text() : QStringLiteral("?"));
    }
    return texts;
}

// The submenu that opened from a row of `parent`.
CPopupMenuUx* openChildOf(CPopupMenuUx* parent)
{
    return parent->openChild();
}

// Writes a 64 by 32 picture of one colour to `bytes`, which must not be null, and returns the same
// picture unencoded. The single colour lets avatarFromLocalServer() check one pixel after scaling:
// its red part must still be 200.
QImage pngPicture(QByteArray* bytes)
{
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return image;
}

// A one-request-at-a-time HTTP server on 127.0.0.1 answering from a table of paths.
class LocalServer : public QTcpServer {
public:
    // A reply made without values is a 200 with an empty body.
    struct Reply {
        int status = 200;
        QByteArray body;
    };
    // Keys are request paths with their leading slash, such as "/me.png". The table is read when a
    // request arrives, so a test may fill it after the server has started listening.
    QMap<QByteArray, Reply> replies;
    // Counts requests for unknown paths too. Tests wait on this number to know that the program
    // really reached the server.
    int requests = 0;

    LocalServer()
    {
        // Port 0 lets the system pick a free port, so test runs side by side do not collide. url()
        // then asks for the port that was given.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = nextPendingConnection()) {
                // The socket is also the context object of this connection, so the lambda cannot
                // run once the socket is gone.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Each readyRead is taken as one whole request, which suits the short GET
                    // requests these tests cause.
                    const QByteArray request = socket->readAll();
                    ++requests;
                    // The path is the second word of the request line: "GET /me.png HTTP/1.1"
                    // gives "/me.png". value() returns an empty path when there is no second word,
                    // and the lookup below then answers 404.
                    const QByteArray path = request.split(' ').value(1);
                    const Reply reply = replies.value(path, Reply {404, "missing"});
                    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status)
                                      + (reply.status == 200 ? " OK" : " Error") + "\r\nContent-Length: "
                                      + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
                    socket->write(head + reply.body);
                    // disconnectFromHost() first sends what is still waiting to be written and
                    // then closes, so the body is not cut short. This also keeps the promise of
                    // the Connection: close header.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url(const char* path) const
    {
        // The path is put in last, so a percent sign inside it is not taken for a placeholder.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QString::fromLatin1(path));
    }
};

} // namespace

// All tests share one main window, started in initTestCase(), and most open a fresh document in it
// that cleanup() closes. Language, window size and stored settings outlive a test, so a test that
// changes them puts them back. Qt Test runs the slots in the order they are declared, and some of
// them depend on that order.
class TstTopEditTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each test function and after each row of a data-driven one, also
    // when the test failed half way.
    void cleanup();

    // Must stay ahead of the tests that open the strip's menus: it demands menus without rows, and
    // a menu gets its rows the first time it is opened.
    void menusMadeAtFirstOpen_data();
    void menusMadeAtFirstOpen();
    void stripSitsInTheWindow();
    void stripFitsA1280Window_data();
    void stripFitsA1280Window();
    // Needs a process in which the pen window has not been opened yet. No other test in this class
    // opens it, and a new one that does has to come later.
    void penWindowMadeWhenFirstOpened();
    void buttonPicturesDrawn();
    void menuReachesCommands_data();
    void menuReachesCommands();
    void rulerItemFollowsItsTick();
    void statusStripUnderView();
    void languageThroughTheStrip();
    void buttonMenusSendTheirCommands_data();
    void buttonMenusSendTheirCommands();
    void enableRules_data();
    void enableRules();
    void undoRedoGroupSendOnce();
    void pencilOwnsUndoRedo();

    void numberFormat_data();
    void numberFormat();
    void fieldsShowTheSelection();
    void fieldsEmptyWithoutSelection_data();
    void fieldsEmptyWithoutSelection();
    void outOfRangeIsRed();
    void resizeWithLock_data();
    void resizeWithLock();
    void zeroExtentWithLockResizesOneAxis();
    void moveByFields();
    void rotationTurnsAllAboutCentre();
    void rotationWithoutFocusChangesNothing();
    void lockButtonSendsCommands();

    void quickFillStoresDefault();

    void avatarFromLocalServer();
    void avatarRefusesOtherAddresses();

private:
    // Opens a new document and keeps it in m_scene. The helpers and tests that work on shapes
    // expect this call first.
    DocSceneHandle newDocument();
    ObjectList addAndSelect(const ShapeList& shapes);
    void openMainMenu();
    // Clicks row `id`, opening the submenu at `subIndex` of the main menu first (-1: a root row).
    void clickMainMenu(int subIndex, unsigned id);
    void typeInto(QLineEdit* edit, const QString& text);
    // The texts of X, Y, W, H and the rotation.
    QStringList fieldTexts() const;

    MainWindow* m_window = nullptr;
    // Belongs to the window and is only borrowed here.
    TopEditTool* m_top = nullptr;
    // The document of the running test. It is empty between tests, because cleanup() lets go of it
    // once the document is closed.
    DocSceneHandle m_scene;
};

void TstTopEditTool::initTestCase()
{
    initApplication();
    // Set before the window exists, so that a box asked for during start-up or login is answered
    // as well.
    answerDialogs(nullptr);
    m_window = MainWindow::instance();
    QVERIFY(kit::startMainWindow(m_window, QSize(1600, 900)));
    // The device configuration commands are the administrator's.
    QVERIFY(kit::loginAdministrator(m_window));
    m_top = m_window->topEditTool();
    QVERIFY(m_top);
    // Keyboard focus is only held in the active window, and the field tests depend on it.
    m_window->activateWindow();
}

void TstTopEditTool::cleanup()
{
    answerDialogs(nullptr);
    // A test that stopped early can leave a menu open, and that popup would take the clicks of the
    // next test.
    if (CPopupMenuUx* open = CPopupMenuUx::activeMenu())
        open->close();
    // The strokes are dropped before the tool changes. While the pencil is current, undo and redo
    // belong to its strokes, so leftovers would alter what the next test sees on those buttons.
    if (DrawToolInteractive::instance()->currentType() == ToolType::Pencil) {
        pencilTool()->reset();
        DrawToolInteractive::instance()->setTool(ToolType::Pick);
    }
    // The ids are gathered first and the documents closed afterwards, because closing one changes
    // the list of tabs that the loop walks over.
    QStringList ids;
    for (const DocTab& tab : m_window->docViewDock()->tabs()) {
        // The home tab reports 0 here and has to survive, since later tests start from it.
        if (tab.scene && tab.scene->isDocument() == 1)
            ids << QString::fromStdString(tab.scene->uuid());
    }
    for (const QString& id : ids)
        m_window->docViewDock()->closeDoc(id);
    QCoreApplication::processEvents();
    m_scene.reset();
}

DocSceneHandle TstTopEditTool::newDocument()
{
    // Opened without a file name. The scene is then taken from the current tab, so nothing may
    // switch tabs between these two calls.
    m_window->docViewDock()->openDoc(QString(), false);
    m_scene = m_window->docViewDock()->currentDoc();
    return m_scene;
}

// Adds the shapes, selects the same ones and lets the events run, so the strip already shows the
// new selection when the caller reads its buttons or fields. The returned objects are the scene's
// view of that selection.
ObjectList TstTopEditTool::addAndSelect(const ShapeList& shapes)
{
    m_scene->doc()->addShape(shapes);
    m_scene->doc()->selectShape(shapes);
    QCoreApplication::processEvents();
    return m_scene->selectedObjects(true);
}

void TstTopEditTool::openMainMenu()
{
    // The press lands where a hand puts it: on the deepest widget under the button's centre.
    QWidget* target = m_top->form()->tbtnFile;
    // The button is built from child labels, and a press there lands on the child first. Aiming at
    // the child tests that the click still gets through to the button. mapFrom() turns the centre
    // into the child's own coordinates.
    const QPoint centre = target->rect().center();
    if (QWidget* child = target->childAt(centre))
        target = child;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(m_top->form()->tbtnFile, centre));
    QTRY_VERIFY(m_top->mainMenu()->isVisible());
}

void TstTopEditTool::clickMainMenu(int subIndex, unsigned id)
{
    openMainMenu();
    CPopupMenuUx* menu = m_top->mainMenu();
    // The submenu opens by hovering over its row. `menu` then moves on to the submenu, so the id
    // below is looked for there. The indexes in use are 1 for view, 2 for language, 3 for advanced
    // and 5 for parameters; the separator at 4 counts too.
    if (subIndex >= 0) {
        QWidget* r = rowAt(menu, subIndex);
        moveCursor(r->mapToGlobal(r->rect().center()));
        QTRY_VERIFY(openChildOf(menu) && openChildOf(menu)->isVisible());
        menu = openChildOf(menu);
    }
    // Looked up only now because a menu's rows may be made when it opens. Before that the search
    // would find nothing.
    QWidget* target = row(menu, id);
    QVERIFY2(target, qPrintable(QStringLiteral("no row %1").arg(id)));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

void TstTopEditTool::typeInto(QLineEdit* edit, const QString& text)
{
    // A field cannot take the focus while its window is inactive, and a menu or dialog used
    // earlier may have taken the activation away.
    QApplication::setActiveWindow(m_window);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // With the old text selected, the first key replaces it. Without this, typing 20 into a field
    // showing 10 would add to the old digits.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Return makes the field commit its text. Typing alone does not count as finished input.
    QTest::keyClick(edit, Qt::Key_Return);
}

// ---- The strip and its menus -----------------------------------------------------------------------

// The strip's menus are made when first opened: from the start each button has its menu (its
// indicator shows and counts in the button's width) but the menu has no rows yet; the first click
// shows the rows the strip always had, in their order, sized for their content.
void TstTopEditTool::menusMadeAtFirstOpen_data()
{
    // The expected texts pass through the strip's own translation, so they match whichever
    // language is loaded when the rows are built.
    const auto t = [](const char* text) { return TopEditTool::tr(text); };
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("texts");
    // The positions in this list are the ones clickMainMenu() takes as subIndex. A row added or
    // moved here shifts the numbers used by the other tests.
    QTest::newRow("main") << "tbtnFile"
                          << QStringList {t("文件"), t("视图"),     t("语言"),   t("高级"),     QStringLiteral("-"),
                                          t("参数"), t("系统设置"), t("快捷键"), t("设备信息"), t("关于")};
    QTest::newRow("align") << "tbtnAlign" << QStringList {t("左对齐"), t("水平居中"), t("右对齐"),
                                                          t("上对齐"), t("垂直居中"), t("下对齐")};
    QTest::newRow("flip") << "tbtnInvert" << QStringList {t("水平翻转"), t("垂直翻转")};
    QTest::newRow("merge") << "tbtnMerge" << QStringList {t("合并图形"), t("图形相交"), t("排除顶层"), t("排除相交")};
    QTest::newRow("array") << "tbtnArray" << QStringList {t("Rectangular"), t("Circular")};
    QTest::newRow("contour") << "tbtnOutline" << QStringList {t("内外轮廓")};
}

void TstTopEditTool::menusMadeAtFirstOpen()
{
    QFETCH(QString, button);
    QFETCH(QStringList, texts);
    auto* b = m_top->findChild<CMenuToolButton*>(button);
    QVERIFY(b);
    auto* menu = qobject_cast<CPopupMenuUx*>(b->menu());
    QVERIFY(menu);
    // Checked before any click: the menu object exists, but it still has its content to build and
    // holds no label.
    QVERIFY(menu->hasPendingContent());
    QVERIFY(menu->findChildren<QLabel*>().isEmpty());
    auto* indicator = b->findChild<QLabel*>(QStringLiteral("label_Indicator"));
    QVERIFY(indicator && indicator->isVisible());

    // Reached with a click, as a hand does (the edit buttons need a selection to be on).
    if (button != QLatin1String("tbtnFile")) {
        // The edit buttons need a fitting selection. The array button is on for a single shape and
        // off for two, while align and merge need two, as the table in enableRules_data() shows.
        newDocument();
        addAndSelect(button == QLatin1String("tbtnArray") || button == QLatin1String("tbtnOutline")
                         ? ShapeList {centredRect("A", 0, 0, 10, 10)}
                         : ShapeList {centredRect("A", 0, 0, 10, 10), centredRect("B", 30, 0, 10, 10)});
    }
    QTRY_VERIFY_WITH_TIMEOUT(b->isEnabled(), 30000);
    QWidget* target = b;
    const QPoint centre = b->rect().center();
    if (QWidget* child = b->childAt(centre))
        target = child;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(b, centre));
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 30000);
    QVERIFY(!menu->hasPendingContent());
    QCOMPARE(rowTexts(menu), texts);
    // Sums the heights of all rows, separators included. A menu lower than this sum would have
    // been sized before its rows were there, and would cut some of them off.
    int rowsHeight = 0;
    for (int i = 0; i < menu->layout()->count(); ++i) {
        QWidget* w = menu->layout()->itemAt(i)->widget();
        QVERIFY(w && w->isVisible() && w->isEnabled());
        QVERIFY(w->width() > 0 && w->height() > 0);
        rowsHeight += w->height();
    }
    QVERIFY(menu->height() >= rowsHeight);
    // Its text rows are as wide as their longest text needs.
    for (QLabel* label : menu->findChildren<QLabel*>()) {
        // Labels without text, such as those that carry a picture or a tick, have no width to
        // compare.
        if (!label->text().isEmpty())
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
    }
    menu->close();
}

void TstTopEditTool::stripSitsInTheWindow()
{
    // The strip fills the box right of the document tabs and shows its buttons.
    QVERIFY(m_top->isVisible());
    QVERIFY(m_top->window() == m_window);
    QVERIFY(m_top->width() > 400);
    for (CMenuToolButton* b : {m_top->form()->tbtnFile, m_top->form()->tbtnUndo, m_top->form()->tbtnAlign,
                               m_top->form()->tbtnArray, m_top->form()->tbtnMerge})
        QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
    // These parts stay hidden in the strip's normal state, with no account shown and no fill panel
    // in use.
    QVERIFY(!m_top->form()->tbtnFilling->isVisible());
    QVERIFY(!m_top->form()->fillWidget->isVisible());
    QVERIFY(!m_top->form()->widget_Avatar->isVisible());
    // The home tab is current: the field groups are off.
    QVERIFY(!m_top->form()->locationWidget->isEnabled());
    newDocument();
    QVERIFY(m_top->form()->locationWidget->isEnabled() || m_top->isEditAreaEnabled());
    QVERIFY(m_top->isEditAreaEnabled());
}

void TstTopEditTool::stripFitsA1280Window_data()
{
    QTest::addColumn<unsigned>("language");
    // The numbers are the row ids in the language submenu, and the test clicks them as they are.
    QTest::newRow("English") << 86u;
    QTest::newRow("Chinese") << 85u;
}

// In a window 1280 pixels wide the whole strip shows, up to the rotation field at its right end,
// in either language, under the theme's style sheet as the program runs.
void TstTopEditTool::stripFitsA1280Window()
{
    QFETCH(unsigned, language);
    const QSize before = m_window->size();
    // The guard removes the style sheet however the function ends. A failed check returns from the
    // middle, and the tests that follow expect the plain style.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
    clickMainMenu(2, language);
    QTRY_COMPARE(UiParam::get().currentLang, std::string(language == 85u ? "tr_chs" : "tr_en"));
    newDocument();
    m_window->resize(1280, 800);
    QTRY_COMPARE(m_window->width(), 1280);
    QCoreApplication::processEvents();
    const Ui::TopEditTool* form = m_top->form();
    for (QWidget* w : std::initializer_list<QWidget*> {form->ledtRotate, form->btnRotate, form->label_Rotate,
                                                       form->ledtHeight, form->btnLockWH}) {
        // The widget's right edge in window coordinates. A field starting at 1200 and 60 wide ends
        // at 1260 and fits into 1280. One that was pushed out would still count as visible, so
        // visibility alone proves nothing.
        const int right = w->mapTo(m_window, QPoint(w->width(), 0)).x();
        QVERIFY2(w->isVisible() && right <= m_window->width(),
                 qPrintable(QStringLiteral("%1 ends at %2, the strip needs %3")
                                .arg(w->objectName())
                                .arg(right)
                                .arg(m_top->minimumSizeHint().width())));
    }
    // Being inside the window is not enough if the field was squeezed to get there. Its inner
    // width must still hold the longest usual angle, "360.0".
    QVERIFY(form->ledtRotate->contentsRect().width()
            >= form->ledtRotate->fontMetrics().horizontalAdvance(QStringLiteral("360.0")));
    // Back to English and to the old size, because later tests compare English texts and expect
    // the wide window.
    clickMainMenu(2, 86);
    QTRY_COMPARE(UiParam::get().currentLang, std::string("tr_en"));
    m_window->resize(before);
}

// The pen window is made when it is first opened from the strip's main menu (Advanced > Material
// parameters), and looks as one made with the main window: under the theme's style sheet its rows
// are the 18 pixels the window asks for, not the height of the unstyled font.
void TstTopEditTool::penWindowMadeWhenFirstOpened()
{
    // Searches all top-level widgets, hidden ones included, so a pen window that was made but not
    // shown would be found as well.
    const auto penWindows = [] {
        QList<CPenMgrDock*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* pens = qobject_cast<CPenMgrDock*>(w))
                found << pens;
        return found;
    };
    QVERIFY(penWindows().isEmpty());
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));

    clickMainMenu(3, unsigned(idOf(MainActionId::MaterialParameters)));
    QTRY_COMPARE_WITH_TIMEOUT(penWindows().size(), 1, 30000);
    CPenMgrDock* pens = penWindows().first();
    QCOMPARE(m_window->penMgrDock(), pens);
    QTRY_VERIFY_WITH_TIMEOUT(pens->isVisible(), 30000);
    QCOMPARE(pens->windowTitle(), QStringLiteral("Material parameter settings"));
    auto* table = pens->findChild<QTableWidget*>(QStringLiteral("tabWgt_penTable"));
    QVERIFY(table);
    const ZurPenArray& set0 = pens->penArray();
    QCOMPARE(table->rowCount(), int(set0.size()));
    // Column 0 holds the pen's id and column 3 its laser power. Comparing both with the first pen
    // shows that the table was filled from the window's own array.
    QCOMPARE(table->item(0, 0)->text(), QString::number(set0.front().penId));
    QCOMPARE(table->item(0, 3)->text(), QString::number(set0.front().laserPower));
    // A header never makes a row lower than its minimum section size. If the style sets that to
    // 24, the rows are 24 and not 18, so the larger value is expected. The first two rows and the
    // last stand for the rest.
    for (int row : {0, 1, table->rowCount() - 1})
        QCOMPARE(table->rowHeight(row), qMax(18, table->verticalHeader()->minimumSectionSize()));

    // Escape only hides the window. The same object stays alive, and `pens` is used again below.
    QTest::keyClick(pens, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!pens->isVisible(), 30000);
    // Opened again, it is the same window.
    clickMainMenu(3, unsigned(idOf(MainActionId::MaterialParameters)));
    QTRY_VERIFY_WITH_TIMEOUT(pens->isVisible(), 30000);
    QCOMPARE(penWindows().size(), 1);
    QTest::keyClick(pens, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!pens->isVisible(), 30000);
}

void TstTopEditTool::buttonPicturesDrawn()
{
    // The pictures come from the theme's style sheet alone: with it, as the program runs, every
    // labelled button shows its picture above its title.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
    QCoreApplication::processEvents();
    for (const char* name : {"tbtnFile", "tbtnUndo", "tbtnRedo", "tbtnOutline", "tbtnArray", "tbtnGroup", "tbtnGroupUn",
                             "tbtnAlign", "tbtnInvert", "tbtnMerge"}) {
        auto* b = m_top->findChild<CMenuToolButton*>(QString::fromLatin1(name));
        QVERIFY(b);
        auto* icon = b->findChild<QLabel*>(QStringLiteral("label_Icon"));
        QVERIFY(icon);
        QTRY_VERIFY(icon->isVisible());
        // A label without its picture shrinks to almost nothing, so a box of at least 12 by 12
        // shows that the style sheet gave it one.
        QVERIFY2(
            icon->width() >= 12 && icon->height() >= 12,
            qPrintable(QStringLiteral("%1: picture box %2 x %3").arg(name).arg(icon->width()).arg(icon->height())));
        // Within the button, and not over its title.
        const QRect box(icon->mapTo(m_window, QPoint(0, 0)), icon->size());
        // Both rectangles are in window coordinates, which lets them be compared although the
        // label, the title and the button have different parents.
        QVERIFY2(QRect(b->mapTo(m_window, QPoint(0, 0)), b->size()).contains(box), name);
        QLabel* title = b->titleLabel();
        if (title->isVisible())
            QVERIFY2(!box.intersects(QRect(title->mapTo(m_window, QPoint(0, 0)), title->size())), name);

        // Grabbed from the window and not from the label, so the picture is seen on its real
        // background, with anything that covers it.
        const QImage shot = m_window->grab(box).toImage();
        const QColor ground = shot.pixelColor(0, 0);
        // Counts the pixels that stand out from the corner pixel, which is taken as background.
        // The three channel differences are summed and must exceed 120: grey 200 on grey 240 gives
        // exactly 120 and does not count, grey 199 gives 123 and does. The comparison binds
        // tighter than +=, so each such pixel adds 1.
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                ink += std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                           + std::abs(c.blue() - ground.blue())
                       > 120;
            }
        }
        // Asks for a handful of clear pixels only, enough to tell a thin line picture from an
        // empty box.
        QVERIFY2(ink >= 15, qPrintable(QStringLiteral("%1: %2 picture pixels").arg(name).arg(ink)));
    }
}

void TstTopEditTool::menuReachesCommands_data()
{
    QTest::addColumn<int>("subIndex");
    QTest::addColumn<MainActionId>("id");
    QTest::addColumn<QString>("dialog");
    // -1 clicks a row of the main menu itself, other numbers open that submenu first. The last
    // column is the class name of the dialog the command must open.
    QTest::newRow("program settings") << -1 << MainActionId::ProgramSettings << "SettingDialog";
    QTest::newRow("shortcut keys") << -1 << MainActionId::ShortcutKeys << "ShortcutKeysDialog";
    QTest::newRow("device information") << -1 << MainActionId::DeviceInfo << "DeviceSettings";
    QTest::newRow("about") << -1 << MainActionId::About << "AboutDialog";
    QTest::newRow("indicator light") << 3 << MainActionId::DeviceIndicatorLight << "ConfigRedLightDialog";
    QTest::newRow("other device settings") << 3 << MainActionId::DeviceOther << "ConfigOtherDialog";
    QTest::newRow("laser source") << 3 << MainActionId::DeviceLaser << "ConfigLaserControlDialog";
    QTest::newRow("area") << 3 << MainActionId::DeviceArea << "ConfigFieldDialog";
    // An empty class name means that the command asks through a message box and opens no dialog.
    QTest::newRow("save parameters (asks first)") << 5 << MainActionId::SaveParameters << "";
    QTest::newRow("extension axes") << 5 << MainActionId::RotationMotionTest << "AxisSettingDialog";
}

void TstTopEditTool::menuReachesCommands()
{
    QFETCH(int, subIndex);
    QFETCH(MainActionId, id);
    QFETCH(QString, dialog);
    QStringList seenDialogs;
    QStringList seenBoxes;
    // Records what the program asks for and answers 0, which for a QDialog is Rejected, so no
    // dialog counts as confirmed. The lambda refers to the two lists above and is only good while
    // this function runs; cleanup() puts a new hook in its place.
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        if (r.kind == BoxRequest::Dialog)
            seenDialogs << r.box->metaObject()->className();
        else
            seenBoxes << r.text;
        return 0;
    });
    QSignalSpy others(m_window, &MainWindow::signal_othersAct);
    clickMainMenu(subIndex, unsigned(idOf(id)));
    // One click must send exactly one command. A count of 2 would mean that a row is connected
    // twice.
    QTRY_COMPARE(others.count(), 1);
    QCOMPARE(MainActionId(others.first().first().toInt()), id);
    QVERIFY(!m_top->mainMenu()->isVisible());
    if (dialog.isEmpty()) {
        QCOMPARE(seenDialogs, QStringList());
        QCOMPARE(seenBoxes.size(), 1);
    } else {
        QCOMPARE(seenDialogs, QStringList {dialog});
        QVERIFY(seenBoxes.isEmpty());
    }
}

void TstTopEditTool::rulerItemFollowsItsTick()
{
    newDocument();
    // Changes one value in a copy and stores the whole record back, so the other settings stay as
    // they were and the ruler has a known starting state.
    UiParam record = UiParam::get();
    record.showRuler = true;
    UiParam::instance()->set(record);
    m_top->onNotifyLanguage(); // menus pick up the stored value on a rebuild
    QCoreApplication::processEvents();

    // Each click flips the stored value: from on to off here, and back to on with the second
    // click, which leaves the setting as the test set it.
    clickMainMenu(1, 82);
    QTRY_VERIFY(!UiParam::get().showRuler);
    clickMainMenu(1, 82);
    QTRY_VERIFY(UiParam::get().showRuler);
}

// The status strip (part count, marking time) shows from the start; View turns it off and on,
// and the choice is kept for the next start.
void TstTopEditTool::statusStripUnderView()
{
    QStatusBar* strip = m_window->statusBar();
    QVERIFY(strip->isVisible());
    clickMainMenu(1, 130);
    QTRY_VERIFY(!strip->isVisible());
    // The last argument is the opposite of the expected value: 1 here, 0 in the second check. A
    // fallback for a missing entry would thus fail the comparison, so only a value that was really
    // stored passes.
    QCOMPARE(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("StatusBar"), 1), 0);
    clickMainMenu(1, 130);
    QTRY_VERIFY(strip->isVisible());
    QCOMPARE(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("StatusBar"), 0), 1);
}

void TstTopEditTool::languageThroughTheStrip()
{
    const std::string before = UiParam::get().currentLang;
    // The test has to begin in English, since it returns to English at the end and compares the
    // label with the one read here.
    QCOMPARE(before, std::string("tr_en"));
    const QString undoLabel = m_top->form()->tbtnUndo->text();
    clickMainMenu(2, 85);
    QTRY_COMPARE(UiParam::get().currentLang, std::string("tr_chs"));
    // The text in the strip changes without a restart. This label is the untranslated source text.
    QTRY_COMPARE(m_top->form()->tbtnUndo->text(), QStringLiteral("撤销"));
    QCoreApplication::processEvents();
    // Rebuilt menus carry the new tick; back to English through them.
    clickMainMenu(2, 86);
    QTRY_COMPARE(UiParam::get().currentLang, std::string("tr_en"));
    QTRY_COMPARE(m_top->form()->tbtnUndo->text(), undoLabel);
}

void TstTopEditTool::buttonMenusSendTheirCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("id");
    // The number serves twice: it finds the row in the button's menu and it is the command
    // expected in the window's signal.
    QTest::newRow("align left") << "tbtnAlign" << 57;
    QTest::newRow("flip vertically") << "tbtnInvert" << 50;
    QTest::newRow("merge") << "tbtnMerge" << 107;
    QTest::newRow("contour") << "tbtnOutline" << 112;
}

void TstTopEditTool::buttonMenusSendTheirCommands()
{
    QFETCH(QString, button);
    QFETCH(int, id);
    newDocument();
    addAndSelect({centredRect("A", 0, 0, 10, 10), centredRect("B", 30, 0, 10, 10)});
    auto* b = m_top->findChild<CMenuToolButton*>(button);
    QVERIFY(b && b->isEnabled());
    QSignalSpy others(m_window, &MainWindow::signal_othersAct);
    // A command may open a dialog of its own. Answering 0 closes it without confirming, so the
    // click comes back.
    answerDialogs([](QDialog*) { return 0; });
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    auto* menu = qobject_cast<CPopupMenuUx*>(b->menu());
    QTRY_VERIFY(menu && menu->isVisible());
    QTest::mouseClick(row(menu, unsigned(id)), Qt::LeftButton);
    QTRY_COMPARE(others.count(), 1);
    QCOMPARE(others.first().first().toInt(), id);
    if (id == 57) {
        // Align left reached the document.
        const ShapeList shapes = m_scene->doc()->getShapeList();
        // The rectangles are 10 wide with centres at 0 and 30, so their left edges start at -5 and
        // 25. After the command the difference must be zero, whichever of the two was moved.
        QTRY_VERIFY(std::fabs(shapes.back()->getRange().left() - shapes.front()->getRange().left()) < 1e-6);
    }
}

// Selections the enable rules are checked on.
enum Case { OneHidden, Nothing, TwoWithImage, OpenPolyline, OneGroup, OneRect, TwoRects };

void TstTopEditTool::enableRules_data()
{
    QTest::addColumn<int>("selection");
    // Expected states, in order: group, ungroup, contour, array, align, merge, flip, fill,
    // position field, rotation group, rotation field, array items.
    QTest::addColumn<QList<bool>>("expected");
    using L = QList<bool>;
    // A hidden shape is selected but cannot be edited. Only the rotation group and the array items
    // stay on, which sets this case apart from an empty selection.
    QTest::newRow("one hidden") << int(OneHidden)
                                << L {false, false, false, false, false, false, false, false, false, true, false, true};
    QTest::newRow("nothing") << int(Nothing)
                             << L {false, false, false, false, false, false, false, false, false, false, false, false};
    QTest::newRow("two, one an image") << int(TwoWithImage) << L {false, false, false, false, true, false,
                                                                  false, false, true,  true,  true, false};
    // Differs from one rectangle in two places: ungroup is on, and fill is off because an open
    // line encloses no area.
    QTest::newRow("open polyline") << int(OpenPolyline)
                                   << L {false, true, true, true, false, false, true, false, true, true, true, true};
    QTest::newRow("one group") << int(OneGroup)
                               << L {false, true, true, true, false, false, true, true, true, true, true, true};
    QTest::newRow("one rectangle") << int(OneRect)
                                   << L {false, false, true, true, false, false, true, true, true, true, true, true};
    // Two shapes turn on group, align and merge, and turn off the array button with its items,
    // which work on a single object.
    QTest::newRow("two rectangles") << int(TwoRects)
                                    << L {true, false, true, false, true, true, true, true, true, true, true, false};
}

void TstTopEditTool::enableRules()
{
    QFETCH(int, selection);
    QFETCH(QList<bool>, expected);
    newDocument();
    // Lives until the function ends, so the picture file is still there while the states are
    // checked.
    QTemporaryDir dir;
    switch (Case(selection)) {
    case OneHidden: {
        auto objects = addAndSelect({centredRect("A", 0, 0, 10, 10)});
        m_scene->setSelectedVisible(false);
        // Selected once more after hiding, so the strip is judged on a selection whose only member
        // is hidden.
        m_scene->doc()->selectShape(m_scene->doc()->getShapeList());
        break;
    }
    case Nothing:
        // The shape is added but not selected. This gives the document an undo step, which the
        // last check of the test needs, while the selection stays empty.
        m_scene->doc()->addShape({centredRect("A", 0, 0, 10, 10)});
        m_scene->doc()->selectShape(ShapeList());
        break;
    case TwoWithImage: {
        QByteArray png;
        pngPicture(&png);
        const QString path = dir.filePath(QStringLiteral("p.png"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(png);
        // Closed before the entity gets the path, so the complete file is on disk when it is read.
        f.close();
        auto picture = std::make_shared<ImageEntity>("P");
        picture->changeFilePath(path.toStdString());
        addAndSelect({centredRect("A", 0, 0, 10, 10), picture});
        break;
    }
    case OpenPolyline:
        addAndSelect({openPolyline("L")});
        break;
    case OneGroup:
        addAndSelect({centredRect("A", 0, 0, 10, 10), centredRect("B", 30, 0, 10, 10)});
        m_scene->combineSelected();
        // Grouping replaces the two rectangles in the document, so the selection is made anew from
        // the document's current list and not from the old pointers.
        m_scene->doc()->selectShape(m_scene->doc()->getShapeList());
        break;
    case OneRect:
        addAndSelect({centredRect("A", 0, 0, 10, 10)});
        break;
    case TwoRects:
        addAndSelect({centredRect("A", 0, 0, 10, 10), centredRect("B", 30, 0, 10, 10)});
        break;
    }
    QCoreApplication::processEvents();
    auto* arrayMenu = qobject_cast<CPopupMenuUx*>(m_top->form()->tbtnArray->menu());
    // Its rows are made on first use: made now, they show what the selection asks for.
    arrayMenu->ensureContent();
    // The order must match the columns of the expected list, because the two are compared by
    // position only. The last entry is one row of the array menu, standing for its items.
    const QList<bool> got {m_top->form()->tbtnGroup->isEnabled(),   m_top->form()->tbtnGroupUn->isEnabled(),
                           m_top->form()->tbtnOutline->isEnabled(), m_top->form()->tbtnArray->isEnabled(),
                           m_top->form()->tbtnAlign->isEnabled(),   m_top->form()->tbtnMerge->isEnabled(),
                           m_top->form()->tbtnInvert->isEnabled(),  m_top->form()->tbtnCheckFill->isEnabled(),
                           m_top->form()->ledtX->isEnabled(),       m_top->form()->rotateWidget->isEnabled(),
                           m_top->form()->ledtRotate->isEnabled(),  row(arrayMenu, 119)->isEnabled()};
    QCOMPARE(got, expected);
    // A fill box that is merely greyed could still show the tick of an earlier selection.
    if (Case(selection) == Nothing)
        QVERIFY(!m_top->form()->tbtnCheckFill->checkBox()->isChecked());
    // Undo follows the document: something was added in every case.
    QVERIFY(m_top->form()->tbtnUndo->isEnabled());
}

void TstTopEditTool::undoRedoGroupSendOnce()
{
    newDocument();
    addAndSelect({centredRect("A", 0, 0, 10, 10), centredRect("B", 30, 0, 10, 10)});
    // A language change rebuilds the menus and the group actions: still one command per click.
    m_top->onNotifyLanguage();
    // Called twice on purpose: if each rebuild added connections without dropping the old ones, a
    // click would now send several commands.
    m_top->onNotifyLanguage();
    QCoreApplication::processEvents();
    // Two spies, because the commands take different ways: undo and redo leave through the strip's
    // own signal, group arrives at the window's signal.
    QSignalSpy main(m_top, &TopEditTool::signal_mainAct);
    QSignalSpy others(m_window, &MainWindow::signal_othersAct);
    QTest::mouseClick(m_top->form()->tbtnUndo, Qt::LeftButton, {}, m_top->form()->tbtnUndo->rect().center());
    QCOMPARE(main.count(), 1);
    // takeFirst() also empties the spy, so the count for redo starts from zero again.
    QCOMPARE(MainActionId(main.takeFirst().first().toInt()), MainActionId::Undo);
    QTRY_VERIFY(m_top->form()->tbtnRedo->isEnabled());
    QTest::mouseClick(m_top->form()->tbtnRedo, Qt::LeftButton, {}, m_top->form()->tbtnRedo->rect().center());
    QCOMPARE(main.count(), 1);
    QCOMPARE(MainActionId(main.takeFirst().first().toInt()), MainActionId::Redo);
    // Undo and redo took the shapes out and put them back, so they are selected again from the
    // document. Group is only on with both selected.
    m_scene->doc()->selectShape(m_scene->doc()->getShapeList());
    QCoreApplication::processEvents();
    QVERIFY(m_top->form()->tbtnGroup->isEnabled());
    QTest::mouseClick(m_top->form()->tbtnGroup, Qt::LeftButton, {}, m_top->form()->tbtnGroup->rect().center());
    QCOMPARE(others.count(), 1);
    QCOMPARE(MainActionId(others.first().first().toInt()), MainActionId::Group);
    QTRY_COMPARE(int(m_scene->doc()->getShapeList().size()), 1);
}

void TstTopEditTool::pencilOwnsUndoRedo()
{
    newDocument();
    addAndSelect({centredRect("A", 0, 0, 10, 10)});
    QVERIFY(m_top->form()->tbtnUndo->isEnabled());
    QVERIFY(!m_top->form()->tbtnRedo->isEnabled());

    // With the pencil current the strokes decide: none drawn yet, so nothing to undo although
    // the document has a step.
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    // Changing the tool has to refresh the buttons by itself, as no updateObj() follows before the
    // checks.
    tools->setTool(ToolType::Pencil);
    QVERIFY(!m_top->form()->tbtnUndo->isEnabled());
    QVERIFY(!m_top->form()->tbtnRedo->isEnabled());

    // A stroke by the mouse on the document's view.
    QWidget* viewport = m_scene->view()->viewport();
    const QPoint from = viewport->rect().center();
    const QPoint to = from + QPoint(40, 30);
    auto send = [viewport](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // During a move no button changes, so the event names none and lists the left one as held.
    // Without that the pencil would see a plain hover and draw nothing.
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(pencilTool()->strokes().size(), size_t(1));
    // Remembered so that the undo below can be shown to take back the stroke and leave the
    // document's own steps alone.
    const size_t documentSteps = m_scene->doc()->getUndoList().size();
    m_top->updateObj();
    QVERIFY(m_top->form()->tbtnUndo->isEnabled());
    QVERIFY(!m_top->form()->tbtnRedo->isEnabled());

    // Goes through the scene like the normal command. With the pencil current it removes the
    // stroke, which then becomes the one thing that can be redone.
    m_scene->undo();
    QCOMPARE(m_scene->doc()->getUndoList().size(), documentSteps);
    m_top->updateObj();
    QVERIFY(!m_top->form()->tbtnUndo->isEnabled());
    QVERIFY(m_top->form()->tbtnRedo->isEnabled());

    // Thrown away with the pick tool chosen: the document's own steps count again at once.
    pencilTool()->reset();
    // The buttons must follow the document again straight after this call, without a refresh from
    // outside.
    tools->setTool(ToolType::Pick);
    QVERIFY(m_top->form()->tbtnUndo->isEnabled());
    QVERIFY(!m_top->form()->tbtnRedo->isEnabled());
}

// ---- Fields ---------------------------------------------------------------------------------------

void TstTopEditTool::numberFormat_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // A whole number drops its decimals and any other keeps all of them: 12.0 gives "12", but 12.5
    // gives "12.50". The rotation field uses one decimal, so 12.34 becomes "12.3".
    QTest::newRow("fraction") << 12.5f << 2 << "12.50";
    QTest::newRow("whole") << 12.0f << 2 << "12";
    QTest::newRow("negative fraction") << -0.25f << 2 << "-0.25";
    QTest::newRow("rotation") << 30.0f << 1 << "30";
    QTest::newRow("rotation fraction") << 12.34f << 1 << "12.3";
}

void TstTopEditTool::numberFormat()
{
    QFETCH(float, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(TopEditTool::formatNumber(value, decimals), text);
}

void TstTopEditTool::fieldsShowTheSelection()
{
    newDocument();
    addAndSelect({centredRect("A", 12.5, 3, 10, 5)});
    // X and Y show the centre of the selection's box and not a corner: the rectangle was made
    // around (12.5, 3).
    QCOMPARE(m_top->form()->ledtX->text(), QStringLiteral("12.50"));
    QCOMPARE(m_top->form()->ledtY->text(), QStringLiteral("3"));
    QCOMPARE(m_top->form()->ledtWidth->text(), QStringLiteral("10"));
    QCOMPARE(m_top->form()->ledtHeight->text(), QStringLiteral("5"));
    // Two objects: the common box; the rotation keeps its text.
    m_scene->doc()->addShape({centredRect("B", 32.5, 3, 10, 5)});
    // A spans 7.5 to 17.5 and B 27.5 to 37.5. The common box runs from 7.5 to 37.5, which makes it
    // 30 wide with its centre at 22.5, the numbers checked below.
    m_scene->doc()->selectShape(m_scene->doc()->getShapeList());
    QCoreApplication::processEvents();
    // Written by hand as a marker. The refresh that follows must leave it alone, since two objects
    // have no common angle to show.
    m_top->form()->ledtRotate->setText(QStringLiteral("7"));
    m_scene->notifyDocChanged();
    QCoreApplication::processEvents();
    QCOMPARE(m_top->form()->ledtX->text(), QStringLiteral("22.50"));
    QCOMPARE(m_top->form()->ledtWidth->text(), QStringLiteral("30"));
    QCOMPARE(m_top->form()->ledtRotate->text(), QStringLiteral("7"));
}

QStringList TstTopEditTool::fieldTexts() const
{
    QStringList texts;
    const Ui::TopEditTool* form = m_top->form();
    // The order is relied on by callers: they compare with a list of start values and cut off the
    // rotation with mid(0, 4).
    for (const FieldEdit* edit : {form->ledtX, form->ledtY, form->ledtWidth, form->ledtHeight, form->ledtRotate})
        texts << edit->text();
    return texts;
}

// The ways a selection can end or a greyed field can be refreshed. The values travel through the
// data table as plain integers.
enum WayToNothing { ClickBeside, ClickThenLanguage, DrawnThenClickBeside, RedThenClickBeside, HomeTab };

// However the selection went, the greyed fields show the start values, not the last selection's,
// and none of them stays red; a new selection shows its values again.
void TstTopEditTool::fieldsEmptyWithoutSelection_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("a click on empty canvas") << int(ClickBeside);
    QTest::newRow("a click on empty canvas, then a language switch") << int(ClickThenLanguage);
    QTest::newRow("drawn in a fresh document, then a click on empty canvas") << int(DrawnThenClickBeside);
    QTest::newRow("a red width, then a click on empty canvas") << int(RedThenClickBeside);
    QTest::newRow("the home tab") << int(HomeTab);
}

void TstTopEditTool::fieldsEmptyWithoutSelection()
{
    QFETCH(int, way);
    // In the order of fieldTexts(). Width and height start at 0.01 and not at 0.
    const QStringList startValues {"0", "0", "0.01", "0.01", "0"};
    newDocument();
    QWidget* viewport = m_scene->view()->viewport();
    const QPoint centre = viewport->rect().center();
    // Draws with the rectangle tool instead of adding a shape through the document, so the fields
    // are filled by the drawing itself. The tool must be back at pick afterwards, or the click on
    // empty canvas would start another shape.
    if (way == DrawnThenClickBeside) {
        DrawToolInteractive::instance()->setTool(ToolType::Rect);
        sendMouse(viewport, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, centre + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, centre + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, centre + QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(int(m_scene->selectedObjects(true).size()), 1);
        QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);
    } else {
        // 6000 lies outside what the width field accepts and turns it red, while 10 is an ordinary
        // width.
        const double width = way == RedThenClickBeside ? 6000 : 10;
        addAndSelect({centredRect("A", 12.5, 3, width, 5)});
        if (way == RedThenClickBeside)
            QVERIFY(ostrivane::Style_HasClass(m_top->form()->ledtWidth, QStringLiteral("danger")));
    }
    const QStringList shown = fieldTexts();
    // Makes sure the fields really showed something else first, or the later comparison would
    // prove nothing. Rotation is left out because an unturned shape shows "0", the same as the
    // start value.
    QVERIFY2(shown.mid(0, 4) != startValues.mid(0, 4), qPrintable(shown.join(' ')));
    QVERIFY(m_top->form()->ledtX->isEnabled());

    if (way == HomeTab) {
        // Tab 0 is the home tab. Leaving for it keeps the document's selection but makes the strip
        // work without a document.
        QTest::mouseClick(m_window->docViewDock()->tabs()[0].title.data(), Qt::LeftButton);
        QCOMPARE(m_window->currentDoc()->isDocument(), 0);
    } else {
        // Far from the shape: the canvas's top left corner.
        clickPixel(viewport, QPoint(8, 8));
        QTRY_VERIFY(m_scene->selectedObjects(true).empty());
    }
    QCoreApplication::processEvents();
    QCOMPARE(fieldTexts(), startValues);
    for (FieldEdit* edit :
         {m_top->form()->ledtX, m_top->form()->ledtY, m_top->form()->ledtWidth, m_top->form()->ledtHeight}) {
        QVERIFY2(!edit->isEnabled(), qPrintable(edit->objectName()));
        // Both signs of the warning are checked, the style class and the text colour, as one could
        // be cleared without the other.
        QVERIFY2(!ostrivane::Style_HasClass(edit, QStringLiteral("danger")), qPrintable(edit->objectName()));
        QVERIFY2(edit->palette().color(QPalette::Text) != QColor(Qt::red), qPrintable(edit->objectName()));
    }
    // A language switch fills the fields again. The old values must not come back with it, in
    // either direction.
    if (way == ClickThenLanguage) {
        clickMainMenu(2, 85);
        QTRY_COMPARE(UiParam::get().currentLang, std::string("tr_chs"));
        QCOMPARE(fieldTexts(), startValues);
        clickMainMenu(2, 86);
        QTRY_COMPARE(UiParam::get().currentLang, std::string("tr_en"));
        QCOMPARE(fieldTexts(), startValues);
    }

    // Selected again: its values again.
    if (way == HomeTab)
        QTest::mouseClick(m_window->docViewDock()->tabs()[1].title.data(), Qt::LeftButton);
    // For the home tab case the document has just been brought back as tab 1, the one document
    // open. Selecting its shape must bring the first four texts back exactly as they were.
    m_scene->doc()->selectShape(m_scene->doc()->getShapeList());
    QCoreApplication::processEvents();
    QCOMPARE(fieldTexts().mid(0, 4), shown.mid(0, 4));
}

void TstTopEditTool::outOfRangeIsRed()
{
    newDocument();
    // Read before anything is selected, so the return to the normal colour can be compared with
    // the real one of the current style.
    const QColor normal = m_top->form()->ledtWidth->palette().color(QPalette::Text);
    const ShapePtr wide = centredRect("W", 0, 0, 6000, 5);
    const ShapePtr small = centredRect("S", 0, 50, 10, 5);
    addAndSelect({wide, small});
    // Only the wide shape is selected, because the common box of both would be judged instead. The
    // height of 5 is in range, so the warning must stay on the width alone.
    m_scene->doc()->selectShape({wide});
    QCoreApplication::processEvents();
    QCOMPARE(m_top->form()->ledtWidth->text(), QStringLiteral("6000"));
    QCOMPARE(m_top->form()->ledtWidth->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(ostrivane::Style_HasClass(m_top->form()->ledtWidth, QStringLiteral("danger")));
    QVERIFY(!ostrivane::Style_HasClass(m_top->form()->ledtHeight, QStringLiteral("danger")));
    m_scene->doc()->selectShape({small});
    QCoreApplication::processEvents();
    QCOMPARE(m_top->form()->ledtWidth->palette().color(QPalette::Text), normal);
    QVERIFY(!ostrivane::Style_HasClass(m_top->form()->ledtWidth, QStringLiteral("danger")));
}

void TstTopEditTool::resizeWithLock_data()
{
    QTest::addColumn<bool>("lock");
    QTest::addColumn<QSizeF>("result");
    // A width of 20 on a 10 by 5 rectangle is a factor of 2. With the lock the height follows to
    // 10, without it the height stays at 5.
    QTest::newRow("locked") << true << QSizeF(20, 10);
    QTest::newRow("free") << false << QSizeF(20, 5);
}

void TstTopEditTool::resizeWithLock()
{
    QFETCH(bool, lock);
    QFETCH(QSizeF, result);
    newDocument();
    addAndSelect({centredRect("A", 0, 0, 10, 5)});
    // Clicks only if the state differs, since a click toggles the lock and the starting state is
    // not fixed here.
    if (m_top->form()->btnLockWH->isChecked() != lock)
        QTest::mouseClick(m_top->form()->btnLockWH, Qt::LeftButton);
    QCOMPARE(m_top->form()->btnLockWH->isChecked(), lock);
    typeInto(m_top->form()->ledtWidth, QStringLiteral("20"));
    bool ok = false;
    const QRectF box = m_scene->selectionBoundingRect(&ok);
    QVERIFY(ok);
    QVERIFY2(std::fabs(box.width() - result.width()) < 1e-3 && std::fabs(box.height() - result.height()) < 1e-3,
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    QCOMPARE(m_top->form()->ledtWidth->text(), QStringLiteral("20"));
    QCOMPARE(m_top->form()->ledtHeight->text(), QString::number(result.height()));
}

void TstTopEditTool::zeroExtentWithLockResizesOneAxis()
{
    newDocument();
    addAndSelect({verticalLine("V")});
    if (!m_top->form()->btnLockWH->isChecked())
        QTest::mouseClick(m_top->form()->btnLockWH, Qt::LeftButton);
    // Confirms the premise that the selection has no width at all.
    QCOMPARE(m_top->form()->ledtWidth->text(), QStringLiteral("0"));
    typeInto(m_top->form()->ledtHeight, QStringLiteral("40"));
    bool ok = false;
    const QRectF box = m_scene->selectionBoundingRect(&ok);
    QVERIFY(ok);
    // A scale taken from the zero width would be infinite or not a number, and that would spread
    // into the shape's box. Here the height goes from 20 to 40 and the width stays 0.
    QVERIFY(std::isfinite(box.width()) && std::isfinite(box.height()));
    QVERIFY(std::fabs(box.height() - 40) < 1e-3);
    QVERIFY(std::fabs(box.width()) < 1e-6);
    QCOMPARE(m_top->form()->ledtHeight->text(), QStringLiteral("40"));
}

void TstTopEditTool::moveByFields()
{
    newDocument();
    addAndSelect({centredRect("A", 0, 0, 10, 5)});
    // The fields are committed one after the other. The move along Y must keep the X that was just
    // set, which the checks on the centre prove.
    typeInto(m_top->form()->ledtX, QStringLiteral("-12.5"));
    typeInto(m_top->form()->ledtY, QStringLiteral("30"));
    bool ok = false;
    const QRectF box = m_scene->selectionBoundingRect(&ok);
    QVERIFY(ok);
    QVERIFY(std::fabs(box.center().x() + 12.5) < 1e-3);
    QVERIFY(std::fabs(box.center().y() - 30) < 1e-3);
    QCOMPARE(m_top->form()->ledtX->text(), QStringLiteral("-12.50"));
    // An empty field is not final input: Return changes nothing.
    m_top->form()->ledtX->selectAll();
    // The text is selected, so one Backspace empties the field.
    QTest::keyClick(m_top->form()->ledtX, Qt::Key_Backspace);
    QTest::keyClick(m_top->form()->ledtX, Qt::Key_Return);
    QVERIFY(std::fabs(m_scene->selectionBoundingRect(&ok).center().x() + 12.5) < 1e-3);
    // Past the range the validator takes no more digits.
    typeInto(m_top->form()->ledtX, QStringLiteral("9000"));
    // Only the limit is checked and not which digits remain, as that depends on how far the typing
    // got.
    QVERIFY(m_top->form()->ledtX->text().toDouble() <= 5000);
}

void TstTopEditTool::rotationTurnsAllAboutCentre()
{
    newDocument();
    const ShapePtr a = centredRect("A", -20, 0, 10, 4);
    const ShapePtr b = centredRect("B", 20, 0, 10, 4);
    a->rotate(10, a->getRange().origin); // the first shape stands at 10 degrees
    addAndSelect({a, b});
    // Selected again in this order, because the first shape is the one whose angle the field shows
    // and sets.
    m_scene->doc()->selectShape({a, b});
    QCoreApplication::processEvents();
    bool ok = false;
    // Taken before the turn. The box of turned shapes has another size and centre, so measuring
    // from a later one would give other distances.
    const QPointF centre = m_scene->selectionBoundingRect(&ok).center();
    const double bBefore = b->getRotatedAngle();
    auto centreOf = [](const ShapePtr& shape) {
        const Rect2dConcept r = shape->getRange();
        return QPointF(r.origin.x() + r.size.x() / 2, r.origin.y() + r.size.y() / 2);
    };
    auto distance = [](const QPointF& p, const QPointF& q) { return std::hypot(p.x() - q.x(), p.y() - q.y()); };
    const double aDistance = distance(centreOf(a), centre);
    const double bDistance = distance(centreOf(b), centre);
    // The field sets the angle of the first shape, and the difference is applied to all. A stands
    // at 10, so typing 30 turns everything by 20, and B ends at its old angle plus 20.
    typeInto(m_top->form()->ledtRotate, QStringLiteral("30"));
    const ShapeList shapes = m_scene->doc()->getShapeList();
    QTRY_VERIFY(std::fabs(shapes.front()->getRotatedAngle() - 30) < 1e-3);
    QVERIFY2(std::fabs(shapes.back()->getRotatedAngle() - (bBefore + 20)) < 1e-3,
             qPrintable(QString::number(shapes.back()->getRotatedAngle())));
    // Turned about the selection's centre: each shape keeps its distance from it, and B moved.
    QVERIFY(std::fabs(distance(centreOf(shapes.front()), centre) - aDistance) < 1e-3);
    QVERIFY(std::fabs(distance(centreOf(shapes.back()), centre) - bDistance) < 1e-3);
    // Rules out that each shape merely turned about its own centre. B lies about 20 from the
    // common centre, so a turn by 20 degrees lifts or lowers it by nearly 7.
    QVERIFY(std::fabs(centreOf(shapes.back()).y()) > 1);

    // The button sets the first shape back to 0, which is a turn of -30 for the whole selection. B
    // should then stand at its starting angle + 20 - 30, so 10 below it.
    QTest::mouseClick(m_top->form()->btnRotate, Qt::LeftButton);
    const ShapeList again = m_scene->doc()->getShapeList();
    QVERIFY(std::fabs(again.front()->getRotatedAngle()) < 1e-3);
    // The others turned by the same -30 degrees.
    const double bNow = std::fmod(again.back()->getRotatedAngle() - (bBefore - 10) + 720.0, 360.0);
    // Angles may come back as -10 or as 350. Adding 720 before the remainder keeps the number
    // positive, and a result close to 0 or close to 360 both mean the same angle. With a start of
    // 0 and a reading of 350, the sum is 1080 and the remainder 0.
    QVERIFY2(bNow < 1e-3 || bNow > 360 - 1e-3, qPrintable(QString::number(again.back()->getRotatedAngle())));
}

void TstTopEditTool::rotationWithoutFocusChangesNothing()
{
    newDocument();
    const ShapePtr a = centredRect("A", 0, 0, 10, 4);
    addAndSelect({a});
    QApplication::setActiveWindow(m_window);
    // Puts the focus on another field on purpose, so the rotation field is certain not to have it.
    m_top->form()->ledtWidth->setFocus();
    QTRY_VERIFY(m_top->form()->ledtWidth->hasFocus());
    m_top->form()->ledtRotate->setText(QStringLiteral("45"));
    // setText() does not send this signal, so it is sent by hand. The strip must ignore it because
    // the field has no focus: the text was not typed by a user.
    emit m_top->form()->ledtRotate->editingFinished();
    QVERIFY(std::fabs(m_scene->doc()->getShapeList().front()->getRotatedAngle()) < 1e-6);
}

void TstTopEditTool::lockButtonSendsCommands()
{
    newDocument();
    addAndSelect({centredRect("A", 0, 0, 10, 4)});
    QSignalSpy main(m_top, &TopEditTool::signal_mainAct);
    // The expected commands depend on the starting state: a locked object first sends unlock and
    // then lock, a free one the other way round. Two clicks end where they began.
    const bool was = m_top->form()->btnLockWH->isChecked();
    QTest::mouseClick(m_top->form()->btnLockWH, Qt::LeftButton);
    QTest::mouseClick(m_top->form()->btnLockWH, Qt::LeftButton);
    QCOMPARE(main.count(), 2);
    QCOMPARE(MainActionId(main.at(0).first().toInt()), was ? MainActionId::UnlockSize : MainActionId::LockSize);
    QCOMPARE(MainActionId(main.at(1).first().toInt()), was ? MainActionId::LockSize : MainActionId::UnlockSize);
    // The state reached the object and comes back with the next refresh.
    QCOMPARE(m_scene->selectedObjects(false).front()->isSizeLocked(), was);
    QCOMPARE(m_top->form()->btnLockWH->isChecked(), was);
}

// ---- Quick fill -------------------------------------------------------------------------------------

void TstTopEditTool::quickFillStoresDefault()
{
    FillParam none;
    {
        // Start without a stored default fill.
        const QString store = DefaultParamMgr::instance()->storePath().toQString();
        // The store path may name a folder or the file itself, and for a folder the file name is
        // added. A file that does not exist is no problem, as the next check only wants no default
        // to be found.
        QFile::remove(QFileInfo(store).isDir() ? QDir(store).filePath(QLatin1String(DefaultParamMgr::kFileName))
                                               : store);
    }
    QVERIFY(DefaultParamMgr::getDefault<FillParam>(none) != kErrSuccess);
    newDocument();
    addAndSelect({centredRect("A", 0, 0, 10, 10)});
    QCheckBox* check = m_top->form()->tbtnCheckFill->checkBox();
    QVERIFY(check->isEnabled() && !check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    // Read from the document after the click, so the check sees the shape as the document now
    // holds it.
    const ShapePtr shape = m_scene->doc()->getShapeList().front();
    QVERIFY(shape->getFillParam().isFillEnabled());
    QCOMPARE(shape->getFillParam().layers[0].type, 1);
    FillParam stored;
    // Ticking the box with nothing stored both fills the shape and saves that fill as the default,
    // so the same lookup that failed at the start now succeeds.
    QCOMPARE(DefaultParamMgr::getDefault<FillParam>(stored), kErrSuccess);
    QVERIFY(stored.layers[0].enable);
    QVERIFY(check->isChecked());
    // Unchecking takes the fill off.
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!m_scene->doc()->getShapeList().front()->getFillParam().isFillEnabled());
    QVERIFY(!check->isChecked());
}

// ---- Account picture ------------------------------------------------------------------------------

void TstTopEditTool::avatarFromLocalServer()
{
    LocalServer server;
    QVERIFY(server.isListening());
    QByteArray png;
    pngPicture(&png);
    // Both replies are in place before the first request, since any other path would get a 404.
    server.replies["/me.png"] = {200, png};
    server.replies["/broken.png"] = {500, "no"};

    m_top->on_ShowAccount(QStringLiteral("ada"), server.url("/me.png"));
    QCOMPARE(m_top->form()->label_UserId->text(), QStringLiteral("ada"));
    // The name is set at once, but the picture only comes after a round trip through the event
    // loop, so it has to be waited for.
    QTRY_VERIFY(!m_top->form()->label_Avatar->pixmap(Qt::ReturnByValue).isNull());
    const QImage shown = m_top->form()->label_Avatar->pixmap(Qt::ReturnByValue).toImage();
    // The source is 64 by 32, so a square result shows that it was fitted to the label and not
    // just passed on.
    QCOMPARE(shown.size(), QSize(40, 40));
    // Circular: the corners are transparent, the middle is the picture.
    QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    // The centre of the 40 by 40 picture lies inside the circle, so it keeps the source's red of
    // 200.
    QCOMPARE(QColor(shown.pixel(20, 20)).red(), 200);

    // An error reply leaves the picture and is logged.
    const qint64 before = shown.cacheKey();
    Q_UNUSED(before);
    // Registered before the call that causes the message. Qt Test also fails the test if the
    // announced message never comes, so this line checks that the error is logged.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(".+")));
    m_top->on_ShowAccount(QStringLiteral("bob"), server.url("/broken.png"));
    QTRY_COMPARE(server.requests, 2);
    // The count rises when the server reads the request, which is before the program has handled
    // the reply. The pause gives a wrong picture time to appear before the comparison.
    quorix::test::waitPast(100);
    QCOMPARE(m_top->form()->label_Avatar->pixmap(Qt::ReturnByValue).toImage(), shown);
}

void TstTopEditTool::avatarRefusesOtherAddresses()
{
    LocalServer server;
    // 1024 bytes over the limit. The content need not be a picture, because the size alone must
    // stop it.
    QByteArray big(TopEditTool::kMaxAvatarBytes + 1024, 'x');
    server.replies["/big.png"] = {200, big};
    // Drops the picture left by an earlier test, so an empty label at the end means that nothing
    // was shown.
    m_top->form()->label_Avatar->clear();

    // Each expected refusal needs its own announcement, as one call covers one message.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("refused")));
    m_top->on_ShowAccount(QStringLiteral("eve"), QStringLiteral("file:///etc/hostname"));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("refused")));
    m_top->on_ShowAccount(QStringLiteral("eve"), QStringLiteral("qrc:/images/app.png"));
    // No network object was created, so the two addresses were turned down before any request was
    // made.
    QVERIFY(m_top->findChildren<QNetworkAccessManager*>().isEmpty());

    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(".+")));
    m_top->on_ShowAccount(QStringLiteral("eve"), server.url("/big.png"));
    QTRY_COMPARE(server.requests, 1);
    // The network object goes away when the transfer ends, whatever its result. Waiting for that
    // makes the last check final: no later reply can still set a picture.
    QTRY_VERIFY(m_top->findChildren<QNetworkAccessManager*>().isEmpty());
    QVERIFY(m_top->form()->label_Avatar->pixmap(Qt::ReturnByValue).isNull());
}

int main(int argc, char** argv)
{
    // The application object has to exist before any widget and must outlive the test object, so
    // it is declared first and destroyed last.
    CApp app(argc, argv);
    TstTopEditTool test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_top_edit_tool.moc"
