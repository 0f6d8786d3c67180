#pragma once

// The strip of edit controls above the canvas: the main menu, undo and redo, the contour, array,
// group, align, flip and merge buttons, quick fill and the position, size and rotation fields of
// the selection. It holds no document data: commands leave it as command ids (signal_mainAct, or
// the two actions the main window connects to its command slots) or go straight to the current
// document's scene, and the controls' enabled states follow that scene's selection.

#include "canvas/scene/DocScene.h"
#include "widgets/controls/UiPropertyObj.h"

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CAction;
class CDoubleValidator;
class CMenuToolButton;
class CPopupMenuUx;
class QCheckBox;
class QLineEdit;
class QMenu;
class QNetworkReply;

namespace Ui {
class TopEditTool;
}

class TopEditTool : public QWidget, public CUiPropertyObj {
    Q_OBJECT

public:
    explicit TopEditTool(QWidget* parent = nullptr);
    ~TopEditTool() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void retranslate() override;

    // Switches the document controls on (a document tab is current) or off.
    void setEditAreaEnabled(bool on);
    bool isEditAreaEnabled() const { return m_editAreaEnabled; }
    // Re-applies the display-scaled margins and spacings.
    void adjustLayout();

    // The two roads to the main window's command slots; the id travels as the action's value.
    // The main window's command slots (SLOT() strings), reached by both actions and the group
    // actions; the toolbar sits below the main window and cannot name it.
    void setCommandReceiver(QObject* receiver, const char* othersSlot, const char* mainSlot);
    CAction* othersAction() const { return m_othersAct; }
    CAction* mainAction() const { return m_mainAct; }
    CAction* groupAction() const { return m_groupAct; }
    CAction* unGroupAction() const { return m_unGroupAct; }

    // The form's controls, by their object names.
    Ui::TopEditTool* form() const { return ui.get(); }
    CPopupMenuUx* mainMenu() const { return m_mainMenu; }
    CPopupMenuUx* buttonMenu(const char* buttonName) const;
    DocSceneHandle currentScene() const { return m_scene.toStrongRef(); }

    // Refreshes the fields, then the enabled states, from the current scene.
    void updateObj();

    // "12.50" for 12.5, "12" for 12 (decimals only when the value has a fraction).
    static QString formatNumber(float value, int decimals);
    // Colours the field red with the "danger" class when its text is outside its range.
    static bool checkEditRange(QLineEdit* edit, const QColor& normal);

    // Whether an account picture address may be fetched (plain web addresses only).
    static bool isFetchablePhoto(const QUrl& url);
    static constexpr qint64 kMaxAvatarBytes = 4 * 1024 * 1024;
    // The picture scaled to 40 x 40 and cut to a circle.
    static QPixmap circularAvatar(const QPixmap& picture);

signals:
    void signal_mainAct(int act);
    void signal_zoomAct(float scale);

public slots:
    void on_ShowAccount(QString name, QString photo);
    void on_currentDoc_changed(DocSceneHandle scene);
    void on_docChanged(QString id);
    void on_doMainAct();
    void on_fillSetup(bool);
    void on_FillAct(bool checked);
    void on_ToCenterAct();
    void on_LockAct(bool checked);
    void slot_signalItemClick(uint32_t uID, int state);
    void on_Avatar_Click();
    void onNotifyLanguage();
    void setPencilEditing(bool edit) { setEnabled(!edit); }

    void on_ledtX_editingFinished();
    void on_ledtY_editingFinished();
    void on_ledtWidth_editingFinished();
    void on_ledtHeight_editingFinished();
    void on_ledtRotate_editingFinished();
    void on_btnRotate_clicked();

private:
    void setupFields();
    void updateRangeTips();
    void updateButtonTexts();
    void createMainMenu();
    void createSubMenus();
    int buttonWidth(CMenuToolButton* button) const;
    bool isUserPartsInline() const;
    // The fields from the current scene's selection; with nothing selected, the start values.
    void refreshFields();
    // The values shown while nothing is selected, as at start.
    void showStartValues();
    // Each field red with the "danger" class while its text is outside its range.
    void checkFieldRanges();
    void updateEnabledStates();
    QRectF fieldsRect() const;
    void applyPosition();
    void applySize(bool widthEdited);
    bool rotateTo(float angle);
    void onAvatarReply(QNetworkReply* reply);
    void connectCommandActions();
    QCheckBox* fillCheck() const;
    QList<CMenuToolButton*> labelledButtons() const;

    bool m_initialised = false;
    bool m_hideUserLogin = true;
    bool m_editAreaEnabled = true;
    bool m_firstButtonTexts = true;
    int m_userPartsThreshold = 0;
    QColor m_colorWidth, m_colorHeight, m_colorRotate, m_colorX, m_colorY;
    CDoubleValidator* m_valWidth = nullptr;
    CDoubleValidator* m_valHeight = nullptr;
    CDoubleValidator* m_valRotate = nullptr;
    CDoubleValidator* m_valX = nullptr;
    CDoubleValidator* m_valY = nullptr;
    // Weak: a closed document must not stay alive for the strip.
    QWeakPointer<DocScene> m_scene;
    QMetaObject::Connection m_sceneConnection;
    QPointer<QMenu> m_groupMenu;
    CAction* m_groupAct = nullptr;
    CAction* m_unGroupAct = nullptr;
    CAction* m_othersAct = nullptr;
    CAction* m_mainAct = nullptr;
    QWidget* m_userParts = nullptr;
    CPopupMenuUx* m_mainMenu = nullptr;
    QList<CPopupMenuUx*> m_buttonMenus;
    // What the array menu's rows show once they are made (the selection may change before).
    bool m_arrayRowsEnabled = true;
    QPointer<QObject> m_receiver;
    const char* m_othersSlot = nullptr;
    const char* m_mainSlot = nullptr;
    std::unique_ptr<Ui::TopEditTool> ui;
};
