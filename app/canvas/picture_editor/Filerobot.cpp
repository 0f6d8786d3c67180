/*
 * Runs the picture editing window, from the selected image shape to the edited copy put back into
 * the document. The constructor builds the toolbar, view and tool pages; setImage then loads the
 * picture, and the slots pass tool choices, sliders and buttons on to the view or its current
 * tool. The view holds the working picture, which saving reads back from it. Finish goes through
 * writeBack, which edits a clone of the shape and swaps it in through the document, while Save As
 * writes a separate file and leaves the document alone.
 */
#include "Filerobot.h"
#include "ui_Filerobot.h"

#include "AdjustTool.h"
#include "FinetuneComponent.h"
#include "FinetuneTool.h"
#include "ImgScene.h"
#include "ImgView.h"
#include "MyQGraphicsView.h"
#include "WatermarkTool.h"
#include "canvas/dialogs/CFontComboBox.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/scene/DocScene.h"
#include "core/utils/Theme.h"
#include "param/Geometry.h"
#include "shape/Fonts.h"
#include "shape/ImageEntity.h"
#include "utils/Image.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDoc.h"

#include <QBuffer>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// The icon path pattern, resolved on the first construction and kept for the run.
QString& iconPattern()
{
    static QString pattern;
    return pattern;
}

QString iconPath(const QString& name)
{
    return iconPattern().arg(name);
}

// Empty unless a test sets it; on_saveAs_clicked then asks the hook for the name in place of the
// file dialog.
Filerobot::SaveNameHook& saveNameHook()
{
    static Filerobot::SaveNameHook hook;
    return hook;
}

// A style sheet rule that depends on a property is not evaluated again when the property changes,
// so the widget has to be unpolished and polished anew.
void restyle(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

} // namespace

Filerobot::Filerobot(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QStringLiteral("Filerobot"))
    , m_ui(std::make_unique<Ui::Filerobot>())
{
    m_ui->setupUi(this);
    if (iconPattern().isEmpty())
        iconPattern() = ostrivane::Theme_ImagePath(QStringLiteral("picEdit/%1.png"));

    m_toolBar = new QToolBar(this);
    const ActionSet tools[] = {
        {QStringLiteral("Watermark"), tr("魔术棒"), QString(), PictureEditTool::Watermark, 0},
        {QStringLiteral("Finetune"), tr("橡皮擦"), QString(), PictureEditTool::Finetune, 0},
        {QStringLiteral("Adjust"), tr("裁剪"), QString(), PictureEditTool::Adjust, 0},
        {QStringLiteral("Filters"), tr("过滤器"), QString(), PictureEditTool::Filters, 0},
    };
    // Taken by value, because the bare icon name is replaced with its full path before the action
    // is made.
    for (ActionSet act : tools) {
        act.icon = iconPath(act.icon);
        CAction* action = addToolActionWithSlot(m_toolBar, act, this, SLOT(slot_drawTool()));
        action->setCheckable(true);
    }
    m_toolBar->setOrientation(Qt::Vertical);
    m_toolBar->setIconSize(QSize(40, 40));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto* inner = new QWidget(m_ui->widget_toolbar);
    auto* innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(0, 4, 1, 2);
    innerLayout->setSpacing(1);
    innerLayout->addWidget(m_toolBar);
    auto* toolbarColumn = new QVBoxLayout(m_ui->widget_toolbar);
    toolbarColumn->setContentsMargins(0, 0, 0, 0);
    toolbarColumn->addWidget(inner);
    toolbarColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Must run first: it creates m_view, which the rest of the constructor hangs callbacks on.
    init_View();
    init_QPushButton();
    init_Adjust();
    init_Watermark();
    init_Finetune();
    init_Annotate();
    init_Resize();

    restyle(m_ui->btn_Adjust_Apply);
    // Connected after init_Adjust has filled the box, since adding the first item moves the index
    // from -1 to 0 and would otherwise call the slot during construction.
    connect(m_ui->Adjust_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Filerobot::onComboBoxIndexChanged);
    m_ui->stackedWidget->setCurrentIndex(6);
    m_view->onImageSizeChanged
        = [this](int w, int h) { m_ui->label_px->setText(QString::asprintf("%d x %d px", w, h)); };
    // The zoom arrives as a factor and is shown as a whole percentage, so 0.4 reads "40%".
    m_view->onZoomChanged
        = [this](float z) { m_ui->label_zoom_menu->setText(QString::asprintf("%.0f%%", double(z) * 100.0)); };
    connect(m_ui->zoomIn, &QPushButton::clicked, this, [this] { m_view->zoom(1.1f); });
    connect(m_ui->zoomOut, &QPushButton::clicked, this, [this] { m_view->zoom(0.9f); });

    retranslate();
    // Binds slots to child widgets by name, as on_save_clicked to the object "save". Renaming
    // either side cuts the button off without a compile error.
    QMetaObject::connectSlotsByName(this);
    initStyle();
}

Filerobot::~Filerobot()
{
    // The scene first: deleting the view would delete its child scene behind the shared pointer.
    m_imgScene.reset();
    m_imgView.reset();
}

void Filerobot::retranslate()
{
    setWindowTitle(tr("图片编辑"));
    m_ui->save->setText(tr("完成"));
    m_ui->saveAs->setText(tr("另存为"));
    m_ui->FlipX->setText(tr("Flip X"));
    m_ui->FlipY->setText(tr("Flip Y"));
    m_ui->btn_Adjust_Apply->setText(tr("应用"));
    m_ui->label_8->setText(tr("按住擦除图片中需要删除的区域"));
    m_ui->btn_Finetune_Apply->setText(tr("应用"));
    for (QPushButton* b : {m_ui->pushButton_3, m_ui->pushButton_4, m_ui->pushButton_5})
        b->setText(QStringLiteral("PushButton"));
    m_ui->label_2->setText(tr("快速选择图片中相似颜色的区域"));
    m_ui->label->setText(m_ui->label_2->text());
}

int Filerobot::exec()
{
    // A test answer presses Finish (non-zero) or closes the window (0).
    DialogAnswerHook::arm(this, [this](int answer) { answer ? m_ui->save->click() : (void)close(); });
    return CDialog::exec();
}

CAction* Filerobot::addToolActionWithSlot(QToolBar* tool, ActionSet act, const QObject* recevier, const char* member,
                                          bool Visible)
{
    auto* action = new CAction(QIcon(act.icon), act.text, nullptr);
    // QToolBar::addAction does not take ownership, so the toolbar is made the parent and deletes
    // the action with itself.
    action->setParent(tool);
    // slot_drawTool reads this number back to learn which tool was chosen.
    action->setValue(static_cast<int>(act.id));
    action->setToolTip(act.tip);
    action->setVisible(Visible);
    tool->addAction(action);
    // A string-based connection: member must come from SLOT() and name a slot of the receiver, and
    // a mismatch shows up at run time as a warning, not when compiling.
    connect(action, SIGNAL(triggered(bool)), recevier, member);
    return action;
}

void Filerobot::init_View()
{
    m_imgView = QSharedPointer<ImgView>::create();
    m_imgScene = QSharedPointer<ImgScene>::create(nullptr, m_imgView.data());
    m_imgView->setScene(m_imgScene.data());
    m_view = new MyQGraphicsView;
    m_view->setForm(this);
    auto* layout = new QVBoxLayout(m_ui->view);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view was created without a parent; the layout gives it to the ui widget, which then
    // deletes it.
    layout->addWidget(m_view, 1);
    m_view->scale(0.4, 0.4);
}

void Filerobot::init_QPushButton()
{
    const char* names[] = {"redo",
                           "undo",
                           "zoomIn",
                           "zoomOut",
                           "FlipX",
                           "FlipY",
                           "Bold",
                           "Italic",
                           "LeftAlignment",
                           "CenterAlignment",
                           "RightAlignment",
                           "TextDirection",
                           "Opacity",
                           "LetterSpacing",
                           "Outline",
                           "RoundedCorners",
                           "Text",
                           "Rectangle",
                           "Ellipse",
                           "Polygon",
                           "Pen"};
    for (const char* name : names) {
        // One name serves as both the widget's object name and its icon's file name, so the two
        // have to stay equal. A name without a button is logged and skipped.
        auto* button = findChild<QPushButton*>(QLatin1String(name));
        if (!button) {
            qDebug() << "init_QPushButton  Button not found: " << name;
            continue;
        }
        const QIcon icon(iconPath(QLatin1String(name)));
        button->setIcon(icon);
        // actualSize never exceeds the size asked for, so an icon smaller than 22 by 22 keeps its
        // own size.
        button->setIconSize(icon.actualSize(QSize(22, 22)));
        button->setProperty("class", QStringLiteral("flatbutton"));
        // Needed after the "class" property was set, or style rules that select on it might not
        // take effect.
        restyle(button);
    }
}

void Filerobot::init_Adjust()
{
    // The order matters: the row number is handed to AdjustTool::setRatio, where 0 is the free
    // rectangle and 1 the ellipse. The texts below must follow the same order.
    const QStringList icons {QStringLiteral("Custom"), QStringLiteral("Ellipse")};
    const QStringList texts {tr("自由比例"), tr("椭圆")};
    if (icons.size() != texts.size()) {
        qDebug() << "Error: PNG file names and item texts count mismatch!";
        return;
    }
    for (int i = 0; i < icons.size(); ++i)
        m_ui->Adjust_comboBox->addItem(QIcon(iconPath(icons[i])), texts[i]);
}

void Filerobot::init_Watermark()
{
    m_ui->widget_Watermark->setRange(1, 110, 1);
    m_ui->widget_Watermark->setLabelText(tr("色差"));
    connect(m_ui->widget_Watermark, &FinetuneComponent::valueChanage, this, [this](int value) {
        qDebug() << "Filerobot::init_Watermark:" << value;
        // The cast gives null when no tool or a different one is current, and the new value is
        // then dropped.
        if (auto* wand = dynamic_cast<WatermarkTool*>(m_view->currentTool()))
            wand->setTolerance(value);
    });
}

void Filerobot::init_Finetune()
{
    m_ui->widget_Finetune_1->setLabelText(tr("大小"));
    m_ui->widget_Finetune_1->setRange(10, 110, 1);
    m_ui->btn_Finetune_Apply->hide();
    connect(m_ui->widget_Finetune_1, &FinetuneComponent::valueChanage, this, [this](int value) {
        qDebug() << "Filerobot::init_Finetune:" << value;
        if (auto* eraser = dynamic_cast<FinetuneTool*>(m_view->currentTool()))
            eraser->setSize(value);
    });
    m_ui->pushButton_3->hide();
    m_ui->pushButton_4->hide();
    m_ui->pushButton_5->hide();
}

void Filerobot::init_Annotate()
{
    if (auto* text = findChild<QPushButton*>(QStringLiteral("Text")))
        text->hide();
    init_Annotate_hide();
    const std::vector<FontPtr> fonts = FontMgr::instance()->installedFontList(0);
    // Each face by its family, with its style where the family has several ("Foo Bold").
    const QStringList texts = CFontComboBox::itemTexts(fonts);
    for (size_t i = 0; i < fonts.size(); ++i) {
        // The stored value is the index into the font list, not the row. Missing fonts are
        // skipped, so with fonts[1] null the second row carries the value 2.
        if (fonts[i])
            m_ui->combo_font->addValueItem(int(i), texts[int(i)]);
    }
}

// Puts the annotate page back to its bare state; the handlers for text, shapes and pen call it
// before showing what they need.
void Filerobot::init_Annotate_hide()
{
    for (const char* name : {"Bold", "Italic", "LeftAlignment", "CenterAlignment", "RightAlignment", "TextDirection",
                             "Opacity", "LetterSpacing", "Outline", "RoundedCorners"}) {
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
            w->hide();
        else
            qDebug() << "init_Annotate_hide  Button not found: " << name;
    }
    m_ui->widget_text->hide();
}

void Filerobot::init_Resize()
{
    m_ui->widget_Resize->setLabelText(tr("容差"));
    m_ui->widget_Resize->setRange(1, 100, 1);
}

void Filerobot::setImage(QSharedPointer<InteractiveObject> object, utils::Image* image)
{
    // Kept for writeBack, which needs the object to find the shape and its document; with a null
    // object, finishing just closes the window.
    m_object = std::move(object);
    QImage picture;
    if (image) {
        // The picture crosses over to QImage as an in-memory PNG, which loses no pixel data. A
        // null image or a failed encoding leaves a null QImage, and that is still passed to the
        // view.
        const std::vector<uint8_t> png = image->writeToMemory(".png");
        if (!png.empty())
            picture.loadFromData(png.data(), int(png.size()), "png");
    }
    if (!picture.isNull() && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    m_view->loadImage(picture);
}

void Filerobot::slot_drawTool()
{
    // sender() is set just while a signal is being delivered, so a direct call of this slot
    // returns here without effect.
    auto* action = qobject_cast<CAction*>(sender());
    if (!action || !action->hasValue())
        return;
    const auto tool = static_cast<PictureEditTool>(action->value().toInt());
    // The enum value doubles as the page index of the stacked widget, so the enum and the page
    // order have to change together.
    m_ui->stackedWidget->setCurrentIndex(static_cast<int>(tool));
    // Clicking the active tool again would toggle it off, hence the clearing of the whole bar and
    // the explicit check below. setChecked does not emit triggered, so this slot is not entered
    // again.
    for (QAction* a : m_toolBar->actions())
        a->setChecked(false);
    action->setChecked(true);
    switch (tool) {
    case PictureEditTool::Adjust:
        m_view->useAdjustTool();
        break;
    case PictureEditTool::Finetune:
        m_view->useFinetuneTool();
        break;
    case PictureEditTool::Filters:
        m_view->useFiltersTool(m_ui->lw_page_Filters);
        break;
    case PictureEditTool::Watermark:
        m_view->useWatermarkTool();
        break;
    case PictureEditTool::Annotate:
        // Opening this page picks no tool yet; its own buttons start the pen or the rectangle.
        m_view->clearTool();
        break;
    default:
        break;
    }
}

void Filerobot::on_Text_clicked()
{
    init_Annotate_hide();
    m_ui->widget_text->show();
    // Outline and RoundedCorners are absent from this list and stay hidden after the reset above.
    for (const char* name : {"Bold", "Italic", "LeftAlignment", "CenterAlignment", "RightAlignment", "TextDirection",
                             "Opacity", "LetterSpacing"}) {
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name)))
            w->show();
    }
}

void Filerobot::on_Rectangle_clicked()
{
    init_Annotate_hide();
    qDebug() << "绘制矩形";
    m_view->useRectTool();
}

void Filerobot::on_Ellipse_clicked()
{
    on_Rectangle_clicked();
}

void Filerobot::on_Polygon_clicked()
{
    on_Rectangle_clicked();
}

void Filerobot::on_Pen_clicked()
{
    init_Annotate_hide();
    qDebug() << "手绘模式";
    m_view->usePenTool();
}

void Filerobot::on_FlipX_clicked()
{
    m_flipX = !m_flipX;
    m_view->flipX();
    m_ui->FlipX->setText(m_flipX ? tr("Flip X") : tr("Un-Flip X"));
}

void Filerobot::on_FlipY_clicked()
{
    m_flipY = !m_flipY;
    m_view->flipY();
    m_ui->FlipY->setText(m_flipY ? tr("Flip Y") : tr("Un-Flip Y"));
}

void Filerobot::on_undo_clicked()
{
    m_view->undo();
}

void Filerobot::on_redo_clicked()
{
    m_view->redo();
}

void Filerobot::setSaveNameHookForTests(SaveNameHook hook)
{
    saveNameHook() = std::move(hook);
}

void Filerobot::on_saveAs_clicked()
{
    const QImage img = m_view->image();
    QString name;
    if (saveNameHook())
        name = saveNameHook()(this);
    else
        name = QFileDialog::getSaveFileName(this, tr("Save Image"), QString(),
                                            tr("png (*.png);;Image Files (*.png *.jpg *.bmp)"));
    // An empty name means that the dialog was cancelled.
    if (name.isEmpty())
        return;
    QFileInfo info(name);
    if (info.suffix().isEmpty()) {
        // QImage::save picks the format from the suffix, so a name without one gets ".png":
        // "/tmp/photo" and "/tmp/photo." both become "/tmp/photo.png". A suffix that was typed is
        // kept, even one that save cannot write, which ends in the message below.
        name = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".png");
        info.setFile(name);
    }
    if (!img.save(name)) {
        // Nothing was written: say so, and open no folder that holds no picture.
        CMessageBox::show(this, tr("图片保存失败：%1").arg(QDir::toNativeSeparators(name)),
                          CMessageBox::titleOperationFailed(), CMessageBox::Ok);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

// Returns false just when the edited picture could not be taken over, so that the window stays
// open. Having nothing to write to, such as no object, no image shape or no document, counts as
// done and returns true.
bool Filerobot::writeBack()
{
    const std::shared_ptr<ImageEntity> source
        = m_object ? std::dynamic_pointer_cast<ImageEntity>(m_object->sdk_shape()) : nullptr;
    const std::shared_ptr<ZurDoc> doc = m_object ? m_object->document() : nullptr;
    if (!source || !doc)
        return true;
    // The edit goes into a clone, so a failure further down leaves the shape in the document as it
    // was.
    auto copy = std::dynamic_pointer_cast<ImageEntity>(source->clone(false));
    if (!copy)
        return true;

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        m_view->image().save(&buffer, "PNG");
    }
    // The picture keeps its resolution, so that its size stays; a crop keeps the scale of the
    // part kept (its pixels are the same size) and its place.
    const utils::Image& before = source->getOriginalImage();
    // The source is not modified here, so its resolution and old size are still available after
    // the clone has received the new picture. A null original has no resolution to keep and falls
    // back to the default.
    const double dpiX = before.isNull() ? utils::Image::getDefaultDPI() : before.dpiX();
    const double dpiY = before.isNull() ? utils::Image::getDefaultDPI() : before.dpiY();
    utils::Image picture;
    // Both calls report success as 0, and the order counts: the clone is given the picture after
    // it has been decoded.
    if (picture.readFromMemory(bytes.constData(), size_t(bytes.size()), dpiX, dpiY) != 0
        || copy->changeOriginalImage(picture) != 0) {
        // Writing the old picture back under an empty path would lose the file link for nothing:
        // leave the document alone and keep the edit in the window.
        qDebug() << "imgOld.readFromMemory error";
        CMessageBox::show(this, tr("无法读取编辑后的图片，文档未修改。"), CMessageBox::titleOperationFailed(),
                          CMessageBox::Ok);
        return false;
    }
    // The new pixels no longer match the file on disk, so the path is emptied, the cached base
    // path dropped and the logic range marked for renewal before the logic path is generated
    // below.
    copy->changeFilePath(std::string());
    copy->setBasePathDirty(true);
    copy->clearBasePath();
    copy->setLogicRangeDirty(true);
    if (!before.isNull()) {
        // The kept part's centre, from the old centre, in the picture's millimetres; rows go down
        // while the drawing's y axis goes up.
        const QPoint origin = m_view->origin();
        // Example: a 1000 x 800 picture at 254 dpi is cropped to 400 x 300 with its origin at
        // (100,50). dx is (100 + 200 - 500) / 254 * 25.4 = -20 and dy is -(50 + 150 - 400) / 254 *
        // 25.4 = 20, so the centre moves 20 mm left and 20 mm up. An uncropped picture gives zero
        // for both and is not moved.
        const double dx = (origin.x() + picture.width() / 2.0 - before.width() / 2.0) / dpiX * 25.4;
        const double dy = -(origin.y() + picture.height() / 2.0 - before.height() / 2.0) / dpiY * 25.4;
        const PointF2d shift = copy->getMatrix().mapVector(PointF2d(dx, dy));
        if (shift.x() != 0.0 || shift.y() != 0.0)
            copy->translate(shift.x(), shift.y());
    }
    // Comes after the picture, paths and position are settled, since it builds on the finished
    // clone.
    copy->generateLogicPath();
    // The one step that changes the document: the clone takes the place of the source shape.
    doc->editShape(ShapeList {source}, copy, DataSourceEntityList());
    return true;
}

void Filerobot::on_save_clicked()
{
    // A failed write keeps the window open with the edit still in it.
    if (writeBack())
        close();
}

void Filerobot::on_btn_Adjust_Apply_clicked()
{
    // There is no tool until one has been chosen, so the pointer is checked before use.
    if (IDrawTool* tool = m_view->currentTool())
        tool->apply();
}

void Filerobot::on_btn_Finetune_Apply_clicked()
{
    m_view->applyTool();
}

void Filerobot::onComboBoxIndexChanged(int /*v*/)
{
    // The row is read from the box again, so the signal's argument is not needed. With another
    // tool current, the choice does not reach a tool here.
    if (auto* adjust = dynamic_cast<AdjustTool*>(m_view->currentTool()))
        adjust->setRatio(m_ui->Adjust_comboBox->currentIndex());
}

// Without a scene the current document's scene is used. The result tells whether the dialog was
// shown, not whether the picture was changed.
bool Filerobot::editSelectedPicture(DocScene* scene)
{
    const DocSceneHandle current = scene ? DocSceneHandle() : CurrentDocScene::instance()->current();
    if (!scene)
        scene = current.data();
    if (!scene)
        return false;
    const ObjectList unlocked = scene->selectedObjects(false);
    if (unlocked.empty())
        return false;
    // Just the first selected object counts: if it is not an image the call returns false, even
    // when an image follows it in the selection.
    const QSharedPointer<InteractiveObject> object = unlocked.front();
    const auto entity = std::dynamic_pointer_cast<ImageEntity>(object ? object->sdk_shape() : nullptr);
    if (!entity)
        return false;
    // A local copy is enough, because setImage encodes it at once and does not keep the pointer.
    utils::Image picture = entity->getOriginalImage();
    Filerobot dialog;
    dialog.setImage(object, &picture);
    // Blocks until the window closes; by then on_save_clicked has already written any finished
    // edit to the document.
    dialog.exec();
    return true;
}
