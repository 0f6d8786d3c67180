// The axis, focus and camera tools of the marking-parameter panel: the workpiece diameter of roller
// and clamp marking, the hidden height row, the help balloons, and the slots of the axis moves, the
// auto focus and the camera locate.
#include "MarkSet.h"

#include "ui_MarkSet.h"

#include "AxisTurnDialog.h"
#include "canvas/scene/DocView.h"
#include "core/context/AppShell.h"
#include "core/settings/UiParam.h"
#include "core/utils/Theme.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/Vision.h"
#include "panels/vision/VisionTiming.h"
#include "utils/Logger.h"
#include "widgets/controls/CLabelTooltip.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurParamMgr.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QTimer>

#include <algorithm>

namespace {

constexpr double kPi = 3.14159; // as the diameter and circumference fields show it

ExtAxisPar zAxis()
{
    return ZurParamMgr::instance()->getZurParam(0).extMarkerPar.axisZParExt;
}

} // namespace

// ---- Workpiece diameter --------------------------------------------------------------------------

void MarkSet::on_leClamp_textEdited(QString text)
{
    const float diameter = std::max(text.toFloat(), 1.0f);
    UiParam::update([diameter](UiParam& p) { p.leClamp = diameter; });
    syncWorkAreaSize();
    if (hasBoundDocument())
        if (DocView* view = scene->docView())
            view->setPreviewDiameter(diameter);
}

void MarkSet::on_lineEdit_Clamp_textEdited(QString text)
{
    const double diameter = std::max(text.toDouble(), 1.0);
    const QString shown = QString::number(diameter, 'f', 2);
    ui->leClamp->setText(shown);
    on_leClamp_textEdited(shown);
    ui->lineEdit_Roller->setText(QString::number(diameter * kPi, 'f', 2));
}

void MarkSet::on_lineEdit_Roller_textEdited(QString text)
{
    const double circumference = std::max(text.toDouble(), kPi);
    const QString shown = QString::number(circumference / kPi, 'f', 2);
    ui->lineEdit_Clamp->setText(shown);
    ui->leClamp->setText(shown);
    on_leClamp_textEdited(shown);
}

void MarkSet::on_radioButton_Clamp_clicked()
{
    ui->label_Clamp->setEnabled(true);
    ui->lineEdit_Clamp->setEnabled(true);
    ui->label_Roller->setEnabled(false);
    ui->lineEdit_Roller->setEnabled(false);
    ui->radioButton_Roller->setChecked(false);
}

void MarkSet::on_radioButton_Roller_clicked()
{
    ui->label_Roller->setEnabled(true);
    ui->lineEdit_Roller->setEnabled(true);
    ui->label_Clamp->setEnabled(false);
    ui->lineEdit_Clamp->setEnabled(false);
    ui->radioButton_Clamp->setChecked(false);
}

void MarkSet::on_borderWidth_textEdited(QString text)
{
    const int height = text.toInt();
    UiParam::update([height](UiParam& p) { p.borderWidth = height; });
}

// ---- Axis moves, focus and camera ----------------------------------------------------------------
// Every move runs in the axis-move dialog, which turns the distance into pulses on its worker.

ExtAxisPar MarkSet::turnAxis(bool withRotary, bool& rotary) const
{
    rotary = false;
    const ZurExtMarkerParam& axes = ZurParamMgr::instance()->getZurParam(0).extMarkerPar;
    switch (UiParam::get().markType) {
    case 1:
        return axes.rollerParExt;
    case 3:
        rotary = withRotary;
        return axes.clampParExt;
    default:
        return ExtAxisPar();
    }
}

void MarkSet::startAxisMove(const ExtAxisPar& axis, bool rotary, int direction, float distance)
{
    if (!AxisTurnDialog::currentDeviceOrTip())
        return;
    // Held here while exec runs; turnDialog keeps it until the next request.
    const std::shared_ptr<AxisTurnDialog> dialog = AxisTurnDialog::create();
    turnDialog = dialog;
    dialog->setAxisPar(axis);
    dialog->rotary = rotary;
    const bool started = direction > 0   ? dialog->moveAxisForward(distance)
                         : direction < 0 ? dialog->moveAxisReverse(distance)
                                         : true;
    if (started)
        dialog->exec();
}

void MarkSet::on_pushButton_AutoFocus_clicked()
{
    // The height module focuses by itself on the axis-setting command 1.
    if (AppShell* shell = AppShell::instance())
        shell->setAxisSetting(1, 0);
}

void MarkSet::slotMoveZAxis(float fHeight)
{
    if (fHeight > 0)
        startAxisMove(zAxis(), false, 1, fHeight);
    else
        startAxisMove(zAxis(), false, -1, -fHeight);
}

void MarkSet::on_pbTurn_clicked()
{
    bool rotary = false;
    startAxisMove(turnAxis(false, rotary), false, 0, 0.0f);
}

void MarkSet::on_btn_test_zheng_clicked()
{
    bool rotary = false;
    const ExtAxisPar axis = turnAxis(true, rotary);
    startAxisMove(axis, rotary, 1, float(ui->edit_test_distance->value()));
}

void MarkSet::on_btn_test_fan_clicked()
{
    bool rotary = false;
    const ExtAxisPar axis = turnAxis(true, rotary);
    startAxisMove(axis, rotary, -1, float(ui->edit_test_distance->value()));
}

void MarkSet::on_btn_test_zheng_2_clicked()
{
    startAxisMove(zAxis(), false, 1, float(ui->lineEdit_FocusDistance->value()));
}

void MarkSet::on_btn_test_fan_2_clicked()
{
    startAxisMove(zAxis(), false, -1, float(ui->lineEdit_FocusDistance->value()));
}

// The hidden height row: a focus move of the Z axis, held only while its dialog runs.
void MarkSet::on_borderWidth_ptn_clicked()
{
    if (!AxisTurnDialog::currentDeviceOrTip())
        return;
    if (!(ui->borderWidth->value() > 0.1))
        ui->borderWidth->setValue(0.1);
    const std::shared_ptr<AxisTurnDialog> dialog = AxisTurnDialog::create();
    dialog->setAxisPar(zAxis());
    dialog->setFocusMode(true);
    if (dialog->moveAxisReverse(float(ui->borderWidth->value())))
        dialog->exec();
}

void MarkSet::showMatchedDiameter()
{
    float a = 0, b = 0, c = 0, d = 0;
    Vision::getInstance()->getMatchOffset(&a, &b, &c, &d);
    const double diameter = std::max(1.0, double(d));
    ui->leClamp->setText(QString::number(diameter, 'f', 2));
    ui->lineEdit_Clamp->setText(QString::number(diameter, 'f', 2));
    ui->lineEdit_Roller->setText(QString::number(diameter * kPi, 'f', 2));
}

void MarkSet::on_pushButton_CameraLocate_Refresh_clicked()
{
    const auto repaint = [this] {
        if (scene)
            scene->update();
    };
    if (currentMarkMode() == 5) { // batch marking locates in the module's own picture
        Logger::write(Logger::Info, "Quorix", "Vision::getInstance().RefreshImage()");
        Vision::getInstance()->refreshImage();
        repaint();
        showMatchedDiameter();
        return;
    }
    CameraMgr& camera = CameraMgr::getInstance();
    if (camera.cameraList().isEmpty()) {
        // Said at once, as the vision settings say it, not as a still that failed seconds later.
        CMessageBox::showShared(QCoreApplication::translate("DialogVisionParam", "未找到相机"));
        return;
    }
    camera.switchLightA(true);
    camera.switchLightB(false);
    camera.switchGalvoLight(false, false);
    const QList<QPushButton*> buttons {ui->pushButton_AutoFocus, ui->pushButton_HCalib,
                                       ui->pushButton_CameraLocate_Refresh};
    for (QPushButton* button : buttons)
        button->setEnabled(false);
    const int wait = camera.setExposureAwait(1);
    QTimer::singleShot(wait > 0 ? wait : visionTiming().checkPauseMs, this, [this, buttons, repaint] {
        CameraMgr& camera = CameraMgr::getInstance();
        QImage image;
        if (camera.captureSync(image, false)) {
            Vision::getInstance()->setImage(image);
            const bool ok = Vision::getInstance()->refreshImage();
            Logger::write(Logger::Info, "Quorix", "on_pushButton_CameraLocate_Refresh_clicked %d", ok ? 1 : 0);
            repaint();
            // The diameter of the match on this picture, not of the one before it.
            if (ok)
                showMatchedDiameter();
        } else {
            CMessageBox::showShared(camera.getLastError());
        }
        camera.switchLightB(true);
        camera.switchGalvoLight(true, false);
        for (QPushButton* button : buttons)
            button->setEnabled(true);
    });
}

void MarkSet::onDeviceFocusKey(int event)
{
    if (event == 2) {
        if (focusDialogShown)
            return;
        // Closed by the device's next focus key, by the focus reports or by the user.
        std::unique_ptr<AxisTurnDialog> dialog = std::make_unique<AxisTurnDialog>();
        dialog->setAutoFocusTitle();
        dialog->setAxisPar(zAxis());
        focusDialog = dialog.get();
        focusDialogShown = true;
        const QPointer<MarkSet> self(this);
        dialog->exec();
        if (self && focusDialog == dialog.get()) {
            // Closed by the user or the reports: the next focusing opens a new one.
            focusDialog = nullptr;
            focusDialogShown = false;
        }
        return;
    }
    focusDialogShown = false;
    if (focusDialog) {
        AxisTurnDialog* dialog = focusDialog;
        focusDialog = nullptr;
        if (event == 1)
            dialog->endedByDevice = true;
        dialog->close();
    }
}

// The height measurement button stays hidden, and the manual Z distance is read when a move starts.
void MarkSet::on_pushButton_HCalib_clicked()
{
}

void MarkSet::on_lineEdit_FocusDistance_textEdited(QString)
{
}

// ---- Help balloons -------------------------------------------------------------------------------

bool MarkSet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lineEdit_FocusDistance
        && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange
            || event->type() == QEvent::StyleChange)) {
        fitZDistanceField();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    struct Balloon {
        QWidget* widget;
        const char* html;
        QWidget* panel; // null: below the widget at its natural width
    };
    const Balloon balloons[] = {
        {ui->label_AutoFocus_Help,
         "<span style='color:#FFFFFF;'>用罩子遮挡光线，对焦更精准</span><a href='AutoFocus_Help' "
         "style='color:#5C68FF;'>了解更多</a>",
         ui->widget_AutoFocusPanel},
        {ui->label_ManulFocus_Help,
         "<span style='color:#FFFFFF;'>手动调焦，点击Z+ 激光头上升，点击Z- 激光头下降</span>",
         ui->widget_ManualFocusPanel},
        {ui->label_CameraLocate_Help,
         "<span style='color:#FFFFFF;'>拍照前，确保材料平整并完成 对焦，有利于提升定位精度</span>",
         ui->widget_CamelLocatePanel},
        {ui->btn_test_zheng_2, "<span style='color:#FFFFFF;'>移动Z-</span>", nullptr},
        {ui->btn_test_fan_2, "<span style='color:#FFFFFF;'>移动Z+</span>", nullptr},
    };
    for (const Balloon& b : balloons) {
        if (watched != b.widget)
            continue;
        CLabelTooltip* tip = nullptr;
        if (b.panel) {
            const QPoint centre(b.widget->width() / 2, (b.widget->height() - ostrivane::Style_OneEmSize()) / 2);
            const int left = b.panel->mapToGlobal(QPoint(0, 0)).x();
            tip = CLabelTooltip::showTip(b.widget, b.widget->mapToGlobal(centre), CLabelTooltip::TipAbove, left,
                                         b.panel->width(), QString::fromUtf8(b.html));
        } else {
            const QPoint bottom(b.widget->width() / 2, b.widget->height());
            tip = CLabelTooltip::showTip(b.widget, b.widget->mapToGlobal(bottom),
                                         CLabelTooltip::TipBelow | CLabelTooltip::TipCentered, 0, 0,
                                         QString::fromUtf8(b.html));
        }
        if (tip)
            connect(tip, &CLabelTooltip::signalHlinkClick, this, &MarkSet::OnTooltipHlinkClick, Qt::UniqueConnection);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MarkSet::OnTooltipHlinkClick(QString url)
{
    // The "learn more" link of the auto-focus balloon has no page to open yet.
    if (url == QLatin1String("AutoFocus_Help"))
        return;
}
