/*
 * Fills an about box from the edition's configuration and, when a controller answers, from its
 * board. The constructor sets the texts, lets showVersions write the version labels, and hides the
 * version row last. Close, OK and a successful firmware upgrade all end the dialog through
 * accept().
 */
#include "AboutDialog.h"
#include "ui_AboutDialog.h"

#include "FpgaUpgrade.h"
#include "core/utils/AppPaths.h"
#include "core/utils/ImageCache.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "mark/MarkControl.h"
#include "utils/Version.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"

AboutDialog::AboutDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::AboutDialog>())
{
    ui->setupUi(this);
    initStyle();
    const int em = ostrivane::Style_OneEmSize();
    ui->labelLogo->setFixedSize(2 * em, 2 * em);
    ostrivane::Widget_SetImage(ui->labelLogo, ostrivane::OEMRes_FilePath(QStringLiteral("app.ico")));
    ui->label_2->setText(title());
    QString comment = ostrivane::OEMCfg_GetString(QStringLiteral("About"), QStringLiteral("Comment"));
    // The "About" section wins and "LANG" is read when it gives nothing, the same order as in
    // title().
    if (comment.isEmpty())
        comment = ostrivane::OEMCfg_GetString(QStringLiteral("LANG"), QStringLiteral("AboutComment"));
    ui->label_6->setText(comment);
    ui->labelLogo->installEventFilter(this);
    ui->btn_app_update->hide();
    showVersions();
    // Must come after showVersions: that call shows btn_fpga_update when a board answers and would
    // undo an earlier hide.
    for (QWidget* w : {static_cast<QWidget*>(ui->btn_fpga_update), static_cast<QWidget*>(ui->label_3),
                       static_cast<QWidget*>(ui->label_app_version), static_cast<QWidget*>(ui->label_4),
                       static_cast<QWidget*>(ui->label_fpga_version), static_cast<QWidget*>(ui->label_6)})
        w->hide();
}

AboutDialog::~AboutDialog() = default;

// For a one-digit day __DATE__ gives "Nov  6 2025"; simplified() folds the two blanks into one:
// "Nov 6 2025".
QString AboutDialog::buildDate()
{
    // __DATE__ pads a one-digit day with a blank.
    return QString::fromLatin1(__DATE__).simplified();
}

QString AboutDialog::title()
{
    const QString label = ostrivane::OEMCfg_GetString(QStringLiteral("About"), QStringLiteral("Label"));
    if (!label.isEmpty())
        return label;
    return ostrivane::OEMCfg_GetString(QStringLiteral("LANG"), QStringLiteral("AboutLabel"),
                                       QStringLiteral("Morvanta"));
}

void AboutDialog::showVersions()
{
    ui->label_app_bulid->setText(QStringLiteral("%1").arg(buildDate()));
    // An SDK version of "1.2" would read "Zur1.2-2.0.0".
    ui->label_app_version->setText(
        QStringLiteral("%1-%2.%3.%4")
            .arg(QStringLiteral("Zur") + QString::fromStdString(utils::Version::g_sdkBuildVersion.toString()))
            .arg(2)
            .arg(0)
            .arg(0));
    const auto device = ZurDevMgr::instance()->getCurrentDev();
    BoardInfo board;
    // Tested left to right: the null check guards isValid(), and the board is asked last. A result
    // other than 0 counts as no board and leaves the version label as it was.
    if (device && device->isValid() && device->getMarkCtrl()->getBoardInfo(board) == 0) {
        ui->label_fpga_version->setText(QString::fromStdString(board.fwVersion.toString()));
        ui->btn_fpga_update->show();
    } else {
        ui->btn_fpga_update->hide();
    }
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    return CDialog::eventFilter(watched, event);
}

int AboutDialog::exec()
{
    // The answer's value is ignored: whatever it is, the dialog ends through the Close button.
    DialogAnswerHook::arm(this, [this](int) { ui->buttonClose->click(); });
    return CDialog::exec();
}

void AboutDialog::on_buttonClose_clicked()
{
    accept();
}

void AboutDialog::on_btn_fpga_update_clicked()
{
    const auto device = ZurDevMgr::instance()->getCurrentDev();
    if (!device)
        return;
    const QString path
        = FilePreviewDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("FPGA(*.rbf *.brbf)"));
    if (path.isEmpty())
        return;
    // A run that returns false leaves the box open, so the upgrade can be started again.
    if (FpgaUpgrade::run(this, path, device, QString(), QString()))
        accept();
}

void AboutDialog::on_btn_app_update_clicked()
{
}

void AboutDialog::on_btn_ok_clicked()
{
    accept();
}
