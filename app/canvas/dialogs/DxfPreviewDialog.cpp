/*
 * Imports the drawing picked in a file dialog into the preview pane's document and fits the pane
 * to it, or puts the importer's error in a label there. The base calls loadPreview when the
 * selection changes and when the preview is switched on, so a path is stored even while nothing is
 * drawn.
 */
#include "DxfPreviewDialog.h"

#include "DocPreviewWidget.h"
#include "canvas/scene/DocScene.h"
#include "core/translations/Translate.h"
#include "shape/ShapeMgr.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDoc.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

DxfPreviewDialog::DxfPreviewDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& dir)
    : FilePreviewBase(parent, caption, filter, dir)
{
    m_notice = new QLabel(previewPane());
    m_notice->setObjectName(QStringLiteral("label_previewNotice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(previewPane()->layout()))
        grid->addWidget(m_notice, 2, 0, 1, 2);
    // The label is the connection's context object, so the lambda cannot run after the label is
    // gone.
    if (auto* box = previewPane()->findChild<QCheckBox*>(QStringLiteral("check_previewEnable")))
        connect(box, &QCheckBox::toggled, m_notice, [this](bool on) {
            if (!on)
                m_notice->hide();
        });
}

DxfPreviewDialog::~DxfPreviewDialog() = default;

int DxfPreviewDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? accept() : reject(); });
    return FilePreviewBase::exec();
}

void DxfPreviewDialog::loadPreview(const QString& path)
{
    // Folders stop here, and so does the empty path the base passes before a file was accepted;
    // the last accepted file stays current.
    if (!QFileInfo(path).isFile())
        return;
    // Stored before the test of the switch, so a file picked while the preview is off is drawn
    // once it goes on.
    setCurrentFilePath(path);
    DocPreviewWidget* pane = previewPane();
    m_notice->hide();
    if (!pane->isPreviewEnabled())
        return;
    // The drawing replaces what the pane showed; a file the importer refuses shows why instead.
    SdkError err = kErrSuccess;
    const std::shared_ptr<GroupEntity> group = ShapeMgr::importVectorFile(path.toUtf8().toStdString(), err);
    DocScene* scene = pane->scene();
    const ZurDocPtr doc = scene->doc();
    // Cleared after a failed import too, or the previous drawing would stay beside the error text.
    doc->delShape(doc->getShapeList());
    if (group)
        doc->adoptImportedGroup(group); // also forgets the removal: the pane has no undo
    scene->syncFromDoc({});
    if (!group) {
        m_notice->setText(tr("无法预览该文件：%1（%2）").arg(QFileInfo(path).fileName(), Translate::sdkErrorText(err)));
        m_notice->show();
        return;
    }
    bool ok = false;
    const QRectF drawn = scene->boundingRectOf(scene->objects(), &ok);
    if (ok)
        pane->setPreviewRect(drawn);
}
