#pragma once

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>

class QLabel;
class QVBoxLayout;

// The program's own drop-down menu: a frameless, translucent window that paints itself as a
// balloon with a pointer aimed at the point it was opened at. Rows carry an icon, a text and an
// indicator (check, radio or submenu arrow); separators divide groups; a row may open a submenu
// of the same class beside it. A click on a row closes the whole open chain and emits
// signalItemClick from the menu that holds the row.
//
// One chain is open at a time for the whole program (activeMenu), and lastResult tells how the
// last chain ended. Sizes follow E, the pixel height of one em of the standard font.
class CPopupMenuUx : public QDialog {
    Q_OBJECT

public:
    enum PopupFlags {
        Below = 0x01, // hangs below the anchor, pointer on the top edge
        Above = 0x02, // bottom edge at the anchor, pointer on the bottom edge
        Right = 0x04, // left edge at the anchor, pointer on the left edge (submenus)
        Left = 0x08, // right edge at the anchor, pointer on the right edge
        Centered = 0x10, // centred on the anchor along the pointer's edge
        DeleteOnClose = 0x100,
        NarrowIcon = 0x200,
    };
    enum PopupItemType { Normal = 0, SubMenu = 1, Check = 2, Radio = 3, Widget = 4, Separator = 5 };
    enum PopupResult { ResultNone = 0, ResultClosed = 1, ResultClicked = 2 };

    // `owner` is recorded only (the menu has no Qt parent); `options` are DeleteOnClose and NarrowIcon.
    explicit CPopupMenuUx(QWidget* owner = nullptr, int options = 0);
    ~CPopupMenuUx() override;

    // A Normal row, or a SubMenu row when `subMenu` is given; this menu then owns the submenu.
    // `iconPath` is a full path, empty for none.
    void addItem(unsigned id, const QString& text, const QString& iconPath = QString(),
                 CPopupMenuUx* subMenu = nullptr);
    void addCheckItem(unsigned id, const QString& text, bool on);
    void addRadioItem(unsigned id, const QString& text, unsigned groupId, bool on);
    void addIconItem(unsigned id, const QString& iconPath);
    // The widget becomes the row (it must have a layout); presses reach it as usual.
    void addWidgetItem(unsigned id, QWidget* widget);
    void addSeparator();

    // Rows made by `build` only when first needed (the menu shown, or a row changed): a menu that
    // may never open makes none of its widgets. A builder not yet run is replaced.
    void setContentBuilder(std::function<void(CPopupMenuUx&)> build);
    // Runs a builder still waiting; nothing when there is none.
    void ensureContent();
    bool hasPendingContent() const { return bool(m_builder); }

    // Rows are found by id; rows added with id 0 (other than widget rows) cannot be reached.
    bool setItemChecked(unsigned id, bool on);
    bool setItemEnabled(unsigned id, bool on);
    bool setItemVisible(unsigned id, bool on);
    bool removeItem(unsigned id);

    // Shows the menu as the root of a new chain at a global point; `placement` is a PopupFlags
    // combination (0 hangs the menu's top-left corner at the point and paints it as Below).
    void popup(const QPoint& globalAnchor, int placement);
    void popupAtCursor();
    // Closes the chain that starts at this menu.
    void close();

    static int lastResult();
    static CPopupMenuUx* activeMenu();

    QWidget* owner() const { return m_owner; }
    CPopupMenuUx* parentMenu() const { return m_parentMenu; }
    CPopupMenuUx* openChild() const { return m_openChild; }
    int flags() const { return m_flags; }
    QPoint anchor() const { return m_anchor; }

signals:
    // state: 0 for Normal rows, the new on/off state for Check and Radio rows.
    void signalItemClick(uint32_t uID, int state);

public slots:
    void OnTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* newRow(unsigned id, PopupItemType type, quint64 data, const QString& text, const QString& iconPath);
    void appendRow(QWidget* row);
    QWidget* findRow(unsigned id) const;
    QList<QWidget*> rows() const;
    QLabel* rowPart(QWidget* row, const char* suffix) const;
    void setIndicator(QWidget* row, int type, bool on);
    void setRowHighlight(QWidget* row, bool on);
    void clearHighlights();
    void fitSize();
    void showAt(const QPoint& globalAnchor, int placement);
    void updateHover(const QPoint& globalPos);
    void openSubMenuOf(QWidget* row);
    void openAsSubMenu();
    bool chainContains(const QPoint& globalPos) const;
    void hideOne();
    void destroySubMenus();
    static void hideChain(CPopupMenuUx* menu);

    int m_flags = 0;
    bool m_tornDown = false;
    QPointer<QWidget> m_owner;
    QPoint m_anchor;
    QPointer<QWidget> m_hoveredRow;
    QPointer<CPopupMenuUx> m_openChild;
    QPointer<CPopupMenuUx> m_parentMenu;
    QPointer<QWidget> m_parentRow;
    int m_hoverTicks = 0;
    QTimer m_hoverTimer {this}; // runs while the menu is shown
    QVBoxLayout* m_layout = nullptr;
    std::function<void(CPopupMenuUx&)> m_builder;
};
