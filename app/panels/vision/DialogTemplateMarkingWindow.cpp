/*
 * Takes a camera still, passes it to the vision module and turns the boxes drawn over the shown
 * picture into a learned template. Refreshing stores the still in Vision and shows the module's
 * work image stretched over the label; learning fetches that work image again for its size and
 * converts the label's boxes with toPicture. The constructor sets up lights and exposure and
 * schedules the first refresh, which also brings the two disabled buttons to life. Refreshing and
 * learning both hold a ButtonPause, so neither can start while the other waits.
 */
#include "DialogTemplateMarkingWindow.h"
#include "ui_DialogTemplateMarkingWindow.h"

#include "CameraMgr.h"
#include "Vision.h"
#include "VisionTiming.h"
#include "widgets/controls/CMessageBox.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTemplate, "quorix.template")

namespace {

// Disables the buttons for the life of a handler and enables them again a pause
// (VisionTiming) after it ends, whatever its outcome: a still waits in a nested event loop,
// during which they stay off.
class ButtonPause {
public:
    ButtonPause(QPushButton* first, QPushButton* second)
        : m_first(first)
        , m_second(second)
    {
        first->setEnabled(false);
        second->setEnabled(false);
    }
    ~ButtonPause()
    {
        // The timer's lambda outlives this object, so it needs its own copies of the guarded
        // pointers.
        const QPointer<QPushButton> first = m_first;
        const QPointer<QPushButton> second = m_second;
        if (!first)
            return; // the dialog went during the handler
        // The first button is the timer's context: if it is deleted during the pause the lambda
        // does not run, so only the second one needs a check inside.
        QTimer::singleShot(visionTiming().buttonPauseMs, first, [first, second] {
            first->setEnabled(true);
            if (second)
                second->setEnabled(true);
        });
    }
    ButtonPause(const ButtonPause&) = delete;
    ButtonPause& operator=(const ButtonPause&) = delete;

private:
    QPointer<QPushButton> m_first;
    QPointer<QPushButton> m_second;
};

} // namespace

DialogTemplateMarkingWindow::DialogTemplateMarkingWindow(QWidget* parent)
    : CDialog(parent, defaultFlags(), QString())
    , ui(std::make_unique<Ui::DialogTemplateMarkingWindow>())
{
    ui->setupUi(this);
    initStyle();
    setWindowTitle(tr("框选样本"));
    // Both stay off until the first refresh; its ButtonPause enables them even when that capture
    // fails.
    ui->pushButton_refresh->setEnabled(false);
    ui->pushButton_learn->setEnabled(false);

    CameraMgr& camera = CameraMgr::getInstance();
    camera.switchLightA(true);
    camera.switchLightB(false);
    camera.switchGalvoLight(false, false);
    // The first still once the exposure has settled.
    const int wait = camera.setExposureAwait(1);
    // With the dialog as context, the call is dropped if the dialog is deleted before the wait
    // ends.
    QTimer::singleShot(wait + visionTiming().firstStillMs, this,
                       &DialogTemplateMarkingWindow::on_pushButton_refresh_clicked);
}

DialogTemplateMarkingWindow::~DialogTemplateMarkingWindow()
{
    CameraMgr& camera = CameraMgr::getInstance();
    camera.switchLightB(true);
    camera.switchGalvoLight(true, false);
}

void DialogTemplateMarkingWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The title is set in code, so it has to be translated again here.
        setWindowTitle(tr("框选样本"));
    }
    CDialog::changeEvent(event);
}

QRect DialogTemplateMarkingWindow::toPicture(const QPoint& start, const QPoint& end, const QSize& labelSize,
                                             const QSize& imageSize)
{
    // The label shows the picture stretched on both axes, so each axis has its own factor and
    // there is no margin to subtract. A 3200 x 2400 picture on an 800 x 600 label gives 4 and 4,
    // and the point (100, 50) becomes (400, 200). A label side of 0 gives factor 0 instead of a
    // division by zero.
    const float sx = labelSize.width() > 0 ? float(imageSize.width()) / float(labelSize.width()) : 0.0f;
    const float sy = labelSize.height() > 0 ? float(imageSize.height()) / float(labelSize.height()) : 0.0f;
    const auto scaled = [sx, sy](const QPoint& p) { return QPoint(int(float(p.x()) * sx), int(float(p.y()) * sy)); };
    return QRect(scaled(start), scaled(end));
}

void DialogTemplateMarkingWindow::on_pushButton_refresh_clicked()
{
    const ButtonPause pause(ui->pushButton_refresh, ui->pushButton_learn);
    // The capture waits in an event loop in which the dialog may be deleted; self tells afterwards
    // whether the members still exist.
    const QPointer<DialogTemplateMarkingWindow> self(this);

    CameraMgr& camera = CameraMgr::getInstance();
    QImage still;
    // This branch runs before self is checked, so it must not touch the dialog: the message is
    // shown without a parent.
    if (!camera.captureSync(still, false)) {
        CMessageBox::showShared(camera.getLastError());
        return;
    }
    if (!self)
        return;
    Vision* vision = Vision::getInstance();
    vision->setImage(still);
    QImage work;
    QPixmap shown;
    // Without a work image the pixmap stays null and the label is cleared, so no outdated still
    // remains on show.
    if (vision->GetWorkImg(work, false))
        shown = QPixmap::fromImage(
            work.scaled(ui->labelVideoVision->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    ui->labelVideoVision->setPixmap(shown);
}

void DialogTemplateMarkingWindow::on_pushButton_outline_clicked()
{
    ui->labelVideoVision->setEditingOutline(true);
}

void DialogTemplateMarkingWindow::on_pushButton_direction_clicked()
{
    ui->labelVideoVision->setEditingOutline(false);
}

void DialogTemplateMarkingWindow::on_pushButton_learn_clicked()
{
    const ButtonPause pause(ui->pushButton_refresh, ui->pushButton_learn);

    Vision* vision = Vision::getInstance();
    QImage work;
    vision->GetWorkImg(work, false);
    const CustomLabel::Box& outline = ui->labelVideoVision->outlineBox();
    // Equal corners mean that no box was drawn. The outline is required, while the direction box
    // may be missing.
    if (outline.start == outline.end) {
        CMessageBox::show(this, tr("请框选外轮廓"), CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    const QSize labelSize = ui->labelVideoVision->size();
    // Boxes drawn backwards go as drawn: the module puts their corners in order.
    const QRect outlineRect = toPicture(outline.start, outline.end, labelSize, work.size());
    qCDebug(lcTemplate) << "template outline" << outlineRect;
    const CustomLabel::Box& direction = ui->labelVideoVision->directionBox();
    // A missing direction box goes as a null rectangle; converting its equal corners would give a
    // rectangle one pixel wide and high instead.
    const QRect directionRect = direction.start != direction.end
                                    ? toPicture(direction.start, direction.end, labelSize, work.size())
                                    : QRect();
    const bool learnt = vision->learnTemplate(outlineRect, directionRect);
    CMessageBox::show(this, learnt ? tr("模板训练成功") : tr("模板训练失败"), CMessageBox::titleTip(), CMessageBox::Ok);
}
