#include "LoginNewDialog.h"
#include "ui_LoginNewDialog.h"

#include "core/context/AppContext.h"
#include "core/users/PasswordHash.h"
#include "core/utils/IniFiles.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

namespace {

// What app.ini ships for the administrator password, also used when the key is missing.
constexpr char kShippedPasswordHash[]
    = "pbkdf2-sha256$100000$fxdfxjgZUnz+zQwRC8DaCA==$FR46S1Y0VeZiAqC5YYqLpCwOoBpxaeY0y0JKcWNx4wU=";

} // namespace

LoginNewDialog* LoginNewDialog::instance()
{
    // On the heap and never deleted: a window must not outlive the application object that a
    // static one would be destroyed after.
    static LoginNewDialog* dialog = new LoginNewDialog();
    return dialog;
}

LoginNewDialog::LoginNewDialog()
    : CDialog(nullptr, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::LoginNewDialog>())
    , m_passwordHash(ostrivane::AppCfg_GetString(QStringLiteral("Security"), QStringLiteral("LoginPassword"),
                                                 QString::fromLatin1(kShippedPasswordHash)))
{
    ui->setupUi(this);
    initStyle();
    retranslate();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &LoginNewDialog::onNotifyLanguage);
}

LoginNewDialog::~LoginNewDialog() = default;

int LoginNewDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_login->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void LoginNewDialog::retranslate()
{
    ui->retranslateUi(this);
    ui->combo_user->clearSilently();
    ui->combo_user->addValueItem(QVariant(1), tr("Administrator"));
}

void LoginNewDialog::on_btn_login_clicked()
{
    // The only user is the administrator: the password alone decides.
    if (PasswordHash::verify(ui->edit_password->text(), m_passwordHash)) {
        accept();
        return;
    }
    CMessageBox::show(this, tr("Password error"), CMessageBox::titleTip(), CMessageBox::Ok);
}

void LoginNewDialog::on_btn_cancel_clicked()
{
    reject();
}

void LoginNewDialog::onNotifyLanguage()
{
    retranslate();
}

void LoginNewDialog::keyPressEvent(QKeyEvent* event)
{
    QDialog::keyPressEvent(event);
}
