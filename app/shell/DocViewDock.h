#pragma once

// The centre of the main window: a strip of tab titles above a stack of pages, one page per open
// document and the home page first. The dock creates, opens, imports, renames, saves and closes
// documents, knows which one is current and announces every change of it through the main window,
// keeps the stored list of open documents, owns the panels that slide over the canvas and applies
// menu, tool-bar and shortcut commands to the current document.
//
// A tab is known everywhere by the text of its scene's uuid. The home tab is never closed; while
// it is on top there is no current document.
//
// The command dispatch (onMainAct, onOthersAct) lives in DocViewDockCommands.cpp; the
// view's zoom slots (onZoomAct, onZoomShape) are defined with the tabs.

#include "canvas/scene/DocScene.h"
#include "widgets/controls/CWidget.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class DocViewDock;
}

class ComponentDlg;
class DocEntity;
class DocTitle;
class DocView;
class IUiHomePage;
class MaterialDlg;
class ObjPropertyWidget;
class PdfDlg;
class QHBoxLayout;
class QPropertyAnimation;
class QResizeEvent;
class SealDlg;
class UiParam;
class VisionProcessingObject;
struct ZurPenArray;

// One tab: its title widget, its view (for a document tab also its page), its scene, the file it
// came from or was last saved as ("/" separators; empty for a new or imported document) and the
// text of its title.
struct DocTab {
    QSharedPointer<DocTitle> title;
    QSharedPointer<DocView> view;
    DocSceneHandle scene;
    QString filePath;
    QString titleText;
};

class DocViewDock : public CWidget {
    Q_OBJECT

public:
    explicit DocViewDock(QWidget* parent = nullptr);
    ~DocViewDock() override;

    // The dock made last (the main window makes exactly one), or null.
    static DocViewDock* instance();

    // ---- Documents --------------------------------------------------------------------------
    // An empty path creates a new document; any other opens it (the document extension) or
    // imports it (other suffixes). False when nothing was opened, also when the path was open
    // already (its tab is made current then).
    bool openDoc(const QString& path, bool addToRecent);
    // Builds the home tab once.
    void createHomeTab();
    // Makes the tab of that scene uuid current; true when a tab matched.
    bool selectDoc(const QString& uuid);
    // The scene of the tab on top; null while the home page is on top.
    DocSceneHandle currentDoc() const;
    // The scenes of every tab in tab order, the home tab's included.
    std::vector<DocSceneHandle> docList() const;
    // Whether a tab was opened from or saved as exactly that path (letter case counts).
    bool isDocOpen(const QString& path) const;
    // Closes the tab, asking to save a changed document first; false when the user cancelled or
    // the save did not succeed (the tab then stays open with its edits).
    bool closeDoc(const QString& uuid);
    // Offers to save every changed document before the program ends; false when the user
    // cancelled or a save did not succeed. The tabs stay open.
    bool closeAllDocs();
    // Saves the current document (asks for a name when it has no file).
    bool save();
    // Saves that document to its file.
    bool saveDocument(DocSceneHandle scene);
    // Saves the current document under a name the user chooses.
    bool saveAs();
    // Saves that document under the path and retitles its tab.
    bool saveAsPath(DocSceneHandle scene, const QString& path);
    // Saves every tab that has a file.
    void autoSave();
    // Stores the file paths of the open documents ("lastDocuments").
    void saveOpenDocList();
    // Grid, ruler and work-area settings for every view.
    void applyUiParam(const UiParam& param);
    // Hands a recent-file list (null: the stored one) to the home page.
    void refreshHomePage(const std::vector<std::string>* list = nullptr);
    // Creates the side panels and the home tab and connects the dock to the main window.
    void connectSignals();
    // Gives every tab's document the same pens.
    void setPenArrayForAll(const ZurPenArray& pens);

    // The tabs in order, the home tab first (for the main window and tests).
    const QVector<DocTab>& tabs() const { return m_tabs; }
    IUiHomePage* homePage() const { return m_homePage; }

    // ---- Side panels ------------------------------------------------------------------------
    void setPropWidgetVisible(bool visible);
    void setMaterialDlgVisible(bool visible);
    void setComponentDlgVisible(bool visible);
    void setSealDlgVisible(bool visible);
    void setPdfDlgVisible(bool visible);
    // The vision batch-fill panel at the dock's right edge (created on its first show).
    void setVisionPanelVisible(bool show, int mode);
    // The property panel's display-scaled margins.
    void applyScaledSizes();

    ObjPropertyWidget* propertyWidget() const { return m_propWidget; }
    MaterialDlg* materialDlg() const { return m_materialDlg; }
    ComponentDlg* componentDlg() const { return m_componentDlg; }
    SealDlg* sealDlg() const { return m_sealDlg; }
    PdfDlg* pdfDlg() const { return m_pdfDlg; }
    VisionProcessingObject* visionPanel() const { return m_visionPanel; }

    void retranslate() override;

signals:
    // The current view's zoom percent.
    void signal_view_scale(float scale);
    // True while the pencil edits a picture on the current view.
    void signal_view_edit_pencil(bool edit);
    // The others road's Open chose a 3-D model (STL): the main window's 3-D dialog takes it.
    void signal_open3DDialog(QString file);
    // A document tab closed; its scene is no longer in the dock.
    void signal_docClosed(QString uuid);

public slots:
    void on_btn_addNewDoc_clicked();
    void onDocOpen(QString filePath);
    void onCurrentViewChanged(QString id);
    void onCloseView(QString id);
    void onRenameView(QString id);
    // A null handle means the current document.
    void onSaveDoc(DocSceneHandle doc);
    void onSaveDocAs(DocSceneHandle doc, QString filtPath);
    void onDocChanged(QString id);
    void onDocNameChange(QString str);
    void onCurrentDocChanged(DocSceneHandle doc);
    void onScaleView(float scale);

    // Command dispatch of menu, tool-bar and shortcut ids (DocViewDockCommands.cpp).
    void onMainAct(int act);
    void onOthersAct(int act);
    // Zoom of the current view to the factor; enlarging or shrinking the selection.
    void onZoomAct(float fScale);
    void onZoomShape(bool zoom);

    // Side panels.
    void onPencilEditing(bool editing);
    void onPropWidgetVisible(bool visible);
    void onMaterialDlgVisible(bool visible);
    void onComponentDlgVisible(bool visible);
    void onSealDlgVisible(bool visible);
    void onPdfDlgVisible(bool visible);
    void onPdfOpen(int count, QString sPdf);

    void onNotifyLanguage();

public:
    // The command roads under the names other windows call them by; plain functions, so that the
    // form's connect-by-name does not look for objects of those names.
    void on_slot_mainAct(int act) { onMainAct(act); }
    void on_slot_othersAct(int act) { onOthersAct(act); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Follows the view area once the layout has placed it: the side panels sit on it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the property panel and the side panels on the view area where it is now.
    void followViewArea();
    // Keeps the view area at least as wide as the property panel's page needs while it shows.
    void holdPropPage();
    // The property panel's width in the view area `area`, from the width it would take.
    int propPanelWidth(const QRect& area, int width) const;
    // Index of the tab whose scene has that uuid, -1 when none.
    int indexOfUuid(const QString& uuid) const;
    int indexOfScene(const DocScene* scene) const;
    bool isHomeTab(const DocTab& tab) const;
    // Asks where to save a document without a file; empty when the user gave up.
    QString askSavePath(const DocTab& tab);
    // Saves the tab's document the way save() saves the current one.
    bool saveTab(int index);
    // Tells the user why a save of `doc` failed with `err`.
    void showSaveFailure(const DocEntity& doc, SdkError err);
    // Opened or imported document for the path; null after the message was shown.
    ZurDocPtr loadDocument(const QString& path, QString& filePath, QString& titleText);
    // True when the document was never saved and holds no edit.
    static bool isUntouchedNew(const ZurDocPtr& doc);
    void applyUiParamToView(DocView* view, const UiParam& param) const;
    void slidePanel(QWidget* panel, QPropertyAnimation* animation, bool& shown, bool visible);

    std::unique_ptr<Ui::DocViewDock> ui;
    QHBoxLayout* m_titleLayout = nullptr;
    QVector<DocTab> m_tabs;
    DocTab m_homeTab;
    IUiHomePage* m_homePage = nullptr;
    // Counts pastes of the current clipboard (the command dispatch).
    int pasteCount = 1;

    ObjPropertyWidget* m_propWidget = nullptr;
    MaterialDlg* m_materialDlg = nullptr;
    ComponentDlg* m_componentDlg = nullptr;
    SealDlg* m_sealDlg = nullptr;
    PdfDlg* m_pdfDlg = nullptr;
    VisionProcessingObject* m_visionPanel = nullptr;
    QPropertyAnimation* m_propAnimation = nullptr;
    QPropertyAnimation* m_materialAnimation = nullptr;
    QPropertyAnimation* m_componentAnimation = nullptr;
    QPropertyAnimation* m_sealAnimation = nullptr;
    QPropertyAnimation* m_pdfAnimation = nullptr;
    bool m_propShown = false;
    bool m_materialShown = false;
    bool m_componentShown = false;
    bool m_sealShown = false;
    bool m_pdfShown = false;
    // Set while selectDoc switches tabs.
    bool m_switching = false;
};
