#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QMouseEvent;
class QTimer;

namespace Ui {
class CMenuToolButton;
}

// The large tool button of the edit tool bar: an icon (or a check box) above a title, with a
// small indicator when it has a popup (a QMenu or a CPopupMenuUx). A press opens the popup; once
// one is open, moving the mouse onto another such button moves the popup there, as in a menu
// bar (see CMenuToolButtonWatcher). A split button acts separately on its upper part and title.
class CMenuToolButton : public QWidget {
    Q_OBJECT

public:
    explicit CMenuToolButton(QWidget* parent = nullptr);
    ~CMenuToolButton() override;

    // A QMenu or a CPopupMenuUx; `mode` is the CPopupMenuUx placement (0 stands for 0x11, centred
    // below). With `owns` the button deletes the popup when it gets another one or goes.
    void setMenu(QWidget* popup, int mode = 0, bool owns = false);
    QWidget* menu() const { return m_popup; }
    bool hasMenu() const { return m_popup != nullptr; }

    // The theme image file name of the icon; "-" clears the name without loading anything.
    void setIcon(const QString& name, bool load = true);
    void setIconName(const QString& name, bool load = true) { setIcon(name, load); }
    QString iconName() const { return m_iconName; }
    void updateIcon();
    void showCheckBox();
    void setCheckMode() { showCheckBox(); }

    void setTitleText(const QString& text);
    void setText(const QString& text) { setTitleText(text); }
    QString titleText() const;
    QString text() const { return titleText(); }
    QLabel* titleLabel() const;
    QCheckBox* checkBox() const;

    void setSplitMenu(bool split);
    bool isSplitMenu() const { return m_split; }

    void setEnabled(bool enabled);
    void setDisabled(bool disabled) { setEnabled(!disabled); }

    // False when disabled or without popup; true otherwise (also for a popup of another kind).
    bool showPopup();
    void hidePopup();
    bool isPopupVisible() const;

    void enterHover();
    void leaveHover();
    void updateSplitHover();

    // Style hook the tool bar calls on each of its buttons after building its form.
    static void initStyle(QWidget* button);

signals:
    void clicked(QMouseEvent* ev);
    void labelClicked(bool checked);
    void checked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Ui::CMenuToolButton* ui;
    QPointer<QWidget> m_popup;
    bool m_ownsPopup = false;
    int m_popupMode = 0;
    QString m_iconName;
    bool m_split = false;
};

// One per process: polls the cursor every 50 ms while a registered button is shown, gives the
// button under it the hover look and, in menu-bar mode (a popup was opened by a press and no
// press or Escape has happened since), moves the open popup to the button under the cursor.
class CMenuToolButtonWatcher : public QObject {
    Q_OBJECT

public:
    static CMenuToolButtonWatcher* instance();

    void watch(CMenuToolButton* button);
    void onButtonPressed(CMenuToolButton* button);
    // The first visible registered button under the point; null unless the main window is active.
    CMenuToolButton* buttonAt(const QPoint& globalPos) const;

    int openCount() const { return m_openCount; }
    CMenuToolButton* openButton() const { return m_openButton; }
    CMenuToolButton* hoverButton() const { return m_hoverButton; }
    bool isPolling() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void OnTimer();

private:
    CMenuToolButtonWatcher();
    bool anyButtonShown() const;

    // Guarded pointers: a deleted button simply drops out of the poll.
    QList<QPointer<CMenuToolButton>> m_buttons;
    QTimer* m_timer = nullptr;
    QPointer<CMenuToolButton> m_openButton;
    QPointer<CMenuToolButton> m_hoverButton;
    int m_openCount = 0;
};
