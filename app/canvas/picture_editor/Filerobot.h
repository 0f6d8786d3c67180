#pragma once

// The picture editor: a modal window around the editing view with four tools (magic wand, eraser,
// crop and flip, filters), undo and redo, zoom, "Finish" that writes the edited picture back into
// the document as one undoable edit, and "Save as" that writes it to an image file.

#include "widgets/controls/CDialog.h"

#include <QSharedPointer>
#include <QString>

#include <functional>

class CAction;
class DocScene;
class ImgScene;
class ImgView;
class InteractiveObject;
class MyQGraphicsView;
class QToolBar;
class QWidget;

namespace utils {
class Image;
}

// A tool of the editor's tool bar. Its number is the value its action carries and the page of the
// dialog's stack that it shows.
enum class PictureEditTool : int { Adjust = 0, Finetune = 1, Filters = 2, Watermark = 3, Annotate = 4 };

// One tool-bar action: icon (a name, then the full path), text, tip and tool (the action's value).
struct ActionSet {
    QString icon;
    QString text;
    QString tip;
    PictureEditTool id = PictureEditTool::Adjust;
    int reserved = 0;
};

namespace Ui {
class Filerobot;
}

class Filerobot : public CDialog {
    Q_OBJECT
public:
    explicit Filerobot(QWidget* parent = nullptr);
    ~Filerobot() override;

    // Binds the dialog to the picture object and shows a copy of `image`. Once, before exec().
    void setImage(QSharedPointer<InteractiveObject> object, utils::Image* image);

    Q_INVOKABLE CAction* addToolActionWithSlot(QToolBar* tool, ActionSet act, const QObject* recevier,
                                               const char* member, bool Visible = true);

    MyQGraphicsView* view() const { return m_view; }
    // The image scene and view the editor keeps beside its editing view (neither is shown).
    ImgView* imgView() const { return m_imgView.data(); }
    ImgScene* imgScene() const { return m_imgScene.data(); }
    QToolBar* toolBar() const { return m_toolBar; }
    Ui::Filerobot* ui() const { return m_ui.get(); }

    // Opens the editor on the first unlocked selected object of `scene` (the current document's
    // when null) when it is a picture; false when there is none. The canvas menu and the picture
    // page both use it.
    static bool editSelectedPicture(DocScene* scene = nullptr);

    // Tests answer the "Save as" file question here instead of the file dialog (empty: cancel).
    using SaveNameHook = std::function<QString(QWidget* parent)>;
    static void setSaveNameHookForTests(SaveNameHook hook);

public slots:
    int exec() override;

    void slot_drawTool();
    void on_Text_clicked();
    void on_Rectangle_clicked();
    void on_Ellipse_clicked();
    void on_Polygon_clicked();
    void on_Pen_clicked();
    void on_FlipX_clicked();
    void on_FlipY_clicked();
    void on_undo_clicked();
    void on_redo_clicked();
    void on_saveAs_clicked();
    void on_save_clicked();
    void on_btn_Adjust_Apply_clicked();
    void on_btn_Finetune_Apply_clicked();
    void onComboBoxIndexChanged(int v);

private:
    void init_View();
    void init_QPushButton();
    void init_Adjust();
    void init_Watermark();
    void init_Finetune();
    void init_Annotate();
    void init_Annotate_hide();
    void init_Resize();
    void retranslate();
    // Writes the working picture into the bound object's document; false (with a message) when
    // the picture cannot be turned back into the document's image type.
    bool writeBack();

    std::unique_ptr<Ui::Filerobot> m_ui;
    QToolBar* m_toolBar = nullptr;
    bool m_flipX = true;
    bool m_flipY = true;
    QSharedPointer<InteractiveObject> m_object;
    MyQGraphicsView* m_view = nullptr;
    // The view is the scene's QObject parent: the scene must go first (see the destructor).
    QSharedPointer<ImgView> m_imgView;
    QSharedPointer<ImgScene> m_imgScene;
};
