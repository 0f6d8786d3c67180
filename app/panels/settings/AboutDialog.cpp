#include "AboutDialog.h"
#include "ui_AboutDialog.h"

#include "core/utils/AppPaths.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QDate>
#include <QLocale>

AboutDialog::AboutDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::AboutDialog>())
{
    ui->setupUi(this);
    initStyle();
    const int em = ostrivane::Style_OneEmSize();
    ui->labelLogo->setFixedSize(2 * em, 2 * em);
    ostrivane::Widget_SetImage(ui->labelLogo, ostrivane::OEMRes_FilePath(QStringLiteral("app.ico")));
    ui->label_2->setText(ostrivane::App_Title());
    ui->label_app_bulid->setText(buildDate());
}

AboutDialog::~AboutDialog() = default;

QString AboutDialog::buildDate()
{
    // __DATE__ is "Mmm dd yyyy" in English, with a blank before a one-digit day.
    const QString text = QString::fromLatin1(__DATE__).simplified();
    const QDate date = QLocale::c().toDate(text, QStringLiteral("MMM d yyyy"));
    return date.isValid() ? date.toString(Qt::ISODate) : text;
}

int AboutDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int) { ui->pushButton_close->click(); });
    return CDialog::exec();
}

void AboutDialog::on_pushButton_close_clicked()
{
    accept();
}
