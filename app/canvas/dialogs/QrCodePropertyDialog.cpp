#include "QrCodePropertyDialog.h"

#include "canvas/items/QrCodeObject.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QrCodePropertyDialog::QrCodePropertyDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
{
    setObjectName(QStringLiteral("QrCodePropertyDialog"));
    auto* layout = new QVBoxLayout(this);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("edit_note"));
    m_note->setReadOnly(true);
    layout->addWidget(m_note);
    m_pending = new QLabel(this);
    m_pending->setObjectName(QStringLiteral("label_pending"));
    m_pending->setWordWrap(true);
    layout->addWidget(m_pending);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("btn_apply"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("btn_ok"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    for (QPushButton* b : {m_apply, m_ok, m_cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (check())
            emit signal_apply(m_param);
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (check())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    initStyle();
    retranslate();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &QrCodePropertyDialog::onNotifyLanguage);
}

QrCodePropertyDialog::~QrCodePropertyDialog() = default;

int QrCodePropertyDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? m_ok->click() : m_cancel->click(); });
    return CDialog::exec();
}

void QrCodePropertyDialog::retranslate()
{
    setWindowTitle(tr("二维码属性"));
    m_pending->setText(tr("二维码的更多设置尚未提供"));
    m_apply->setText(tr("应用"));
    m_ok->setText(tr("确认"));
    m_cancel->setText(tr("取消"));
}

void QrCodePropertyDialog::onNotifyLanguage()
{
    retranslate();
}

void QrCodePropertyDialog::setParam(const DS_QrCode& param)
{
    m_param = param;
    m_param.normalizeGs1();
    QString note = Translate::barcodeDescription(m_param.codeType);
    if (note.isEmpty())
        note = Translate::barcodeTypeName(m_param.codeType, QString());
    m_note->setPlainText(note);
}

bool QrCodePropertyDialog::check()
{
    const SdkError err = QrCodeObject::checkParam(m_param);
    if (err == kErrSuccess)
        return true;
    CMessageBox::show(this, Translate::sdkErrorText(err), CMessageBox::titleTip(), CMessageBox::Ok);
    return false;
}
