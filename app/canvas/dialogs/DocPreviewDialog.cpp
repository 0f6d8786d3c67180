#include "DocPreviewDialog.h"

#include "DocPreviewWidget.h"
#include "canvas/scene/DocScene.h"
#include "core/settings/UiParam.h"
#include "core/utils/IniFiles.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDoc.h"

#include <QFileInfo>

DocPreviewDialog::DocPreviewDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& dir)
    : FilePreviewBase(parent, caption, filter, dir)
    , m_extension(
          ostrivane::OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("DocExtensionName"), QStringLiteral("orzr")))
{
    // The work area in use, centred on the origin.
    const UiParam params = UiParam::get();
    const double w = params.workAreaWidth;
    const double h = params.workAreaHeight;
    previewPane()->setPreviewRect(QRectF(-w / 2, -h / 2, w, h));
}

DocPreviewDialog::~DocPreviewDialog() = default;

int DocPreviewDialog::exec()
{
    // A hook chooses with selectFile and answers 1 to open it.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? accept() : reject(); });
    return FilePreviewBase::exec();
}

void DocPreviewDialog::loadPreview(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.suffix() != m_extension)
        return;
    setCurrentFilePath(path);
    DocPreviewWidget* pane = previewPane();
    if (!pane->isPreviewEnabled())
        return;
    DocScene* scene = pane->scene();
    // A file the library cannot read leaves the preview as it was.
    scene->doc()->open(path.toStdWString());
    scene->syncFromDoc({});
    pane->fitPreview(10);
}
