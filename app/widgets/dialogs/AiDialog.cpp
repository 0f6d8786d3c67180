/*
 * Builds the common frame of the online service windows, a single page widget with a centred
 * notice, and the three windows that fill it in. Their instance() functions create the window on
 * the first call and return the same one afterwards. The login window differs in having no parent
 * and in preparing an automatic answer before it runs modally.
 */
#include "AiDialog.h"

#include "core/context/AppShell.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

OnlinePageDialog::OnlinePageDialog(QWidget* parent, const char* name, const QString& title, const QString& notice)
    : CDialog(parent, CDialog::defaultFlags(), QString())
{
    // The name comes in as an argument because the object is still only an OnlinePageDialog during
    // this constructor. It must be set before the style name below is taken from it.
    setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("widget"));
    grid->addWidget(m_page, 0, 0);
    auto* label = new QLabel(notice, m_page);
    label->setObjectName(QStringLiteral("label_info"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    (new QVBoxLayout(m_page))->addWidget(label);
    setWindowTitle(title);
    resize(1000, 800);
    // Styled by the name of the window, as initStyle() would from the finished class.
    setStyleName(objectName());
    applyStyleSheet(this);
    setEscapeEnabled(true);
}

OnlinePageDialog::~OnlinePageDialog() = default;

AiDialog* AiDialog::instance()
{
    static AiDialog* dialog = new AiDialog(AppShell::widgetOrNull());
    return dialog;
}

AiDialog::AiDialog(QWidget* parent)
    : OnlinePageDialog(parent, "AiDialog", tr("AI Painting"), tr("AI绘画服务暂不可用。"))
{
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
}

OnlineGalleryPageDialog* OnlineGalleryPageDialog::instance()
{
    static OnlineGalleryPageDialog* dialog = new OnlineGalleryPageDialog(AppShell::widgetOrNull());
    return dialog;
}

OnlineGalleryPageDialog::OnlineGalleryPageDialog(QWidget* parent)
    : OnlinePageDialog(parent, "OnlineGalleryPageDialog", tr("Online Gallery"), tr("在线图库暂不可用。"))
{
}

LoginPageDialog* LoginPageDialog::instance()
{
    static LoginPageDialog* dialog = new LoginPageDialog();
    return dialog;
}

LoginPageDialog::LoginPageDialog()
    : OnlinePageDialog(nullptr, "LoginPageDialog", tr("个人中心"), tr("个人中心暂不可用。"))
{
    setSizeGripEnabled(false);
}

int LoginPageDialog::exec()
{
    // Armed before exec(), which blocks until the dialog ends. Whatever the answer, the dialog is
    // rejected, as it offers nothing to accept.
    DialogAnswerHook::arm(this, [this](int) { reject(); });
    return OnlinePageDialog::exec();
}
