/*
 * Adds a text notice to the preview pane of the file dialog. Selecting an existing file makes it
 * current and, while the preview is switched on, names it in the notice; switching the preview off
 * hides the notice.
 */
#include "draw/dialog/DxfPreviewDialog.h"

#include "customUi/DialogAnswerHook.h"
#include "draw/dialog/DocPreviewWidget.h"
#include "draw/doc/DocScene.h"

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
    // With m_notice as the context object, the connection ends when the label is destroyed, so the
    // lambda never touches a dead label.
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
    if (!QFileInfo(path).isFile())
        return;
    // Set before the preview test, so the file becomes current even with the preview off.
    setCurrentFilePath(path);
    DocPreviewWidget* pane = previewPane();
    if (!pane->isPreviewEnabled()) {
        m_notice->hide();
        return;
    }
    m_notice->setText(tr("矢量文件预览尚不可用：%1").arg(QFileInfo(path).fileName()));
    m_notice->show();
}
