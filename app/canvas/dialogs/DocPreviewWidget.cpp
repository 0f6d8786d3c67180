/*
 * Draws a document on a small canvas with a box that switches the preview on and off. A click on
 * the box goes to the owner, while setPreviewEnabled sets box and view together. The rectangle
 * given to setPreviewRect is kept, so fitPreview can fit the view to it again.
 */
#include "DocPreviewWidget.h"
#include "ui_DocPreviewWidget.h"

#include "FilePreviewBase.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/context/AppContext.h"
#include "zurDI/ZurDoc.h"

#include <QSignalBlocker>

DocPreviewWidget::DocPreviewWidget(FilePreviewBase* owner, QWidget* parent)
    : CWidget(parent)
    , ui(std::make_unique<Ui::DocPreviewWidget>())
    , m_owner(owner)
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &DocPreviewWidget::onNotifyLanguage);
    ui->view->setAnchorMode(true);
    ui->view->removeEditBars();
    // A document of its own, shared with nobody but this scene.
    m_scene = new DocScene(std::make_shared<ZurDoc>(), ui->view, nullptr);
    m_scene->setToolsEnabled(false);
    ui->view->setScene(m_scene);
    ui->view->setRulerOption(0, false);
    ui->view->setRulerOption(2, false);
    setPreviewEnabled(false);
}

DocPreviewWidget::~DocPreviewWidget()
{
    // Detaches the scene first, because the view belongs to the form and is still alive when the
    // scene is deleted.
    ui->view->setScene(nullptr);
    delete m_scene;
}

DocView* DocPreviewWidget::view() const
{
    return ui->view;
}

bool DocPreviewWidget::isPreviewEnabled() const
{
    return ui->check_previewEnable->isChecked();
}

void DocPreviewWidget::setPreviewEnabled(bool on)
{
    {
        // Without the blocker setChecked would fire the state slot, which calls the owner again.
        const QSignalBlocker quiet(ui->check_previewEnable);
        ui->check_previewEnable->setChecked(on);
        ui->view->setVisible(on);
    }
    fitPreview(10);
}

void DocPreviewWidget::setPreviewRect(const QRectF& rect)
{
    m_rect = rect;
    ui->view->fitRect(m_rect, 20);
}

void DocPreviewWidget::fitPreview(int margin)
{
    ui->view->fitRect(m_rect, margin);
}

void DocPreviewWidget::on_check_previewEnable_stateChanged(int state)
{
    // Any state but unchecked (0) counts as on; without an owner the click is not passed on.
    if (m_owner)
        m_owner->setPreviewEnabled(state != 0);
}

void DocPreviewWidget::retranslate()
{
    ui->check_previewEnable->setText(tr("显示预览效果"));
}

void DocPreviewWidget::onNotifyLanguage()
{
    retranslate();
}
