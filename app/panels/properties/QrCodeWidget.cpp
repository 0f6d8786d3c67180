#include "QrCodeWidget.h"
#include "ui_QrCodeWidget.h"

#include "CodePageTools.h"
#include "canvas/dialogs/QrCodePropertyDialog.h"
#include "canvas/scene/DocScene.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "core/utils/Theme.h"
#include "shape/CodeEntities.h"
#include "widgets/controls/FormUtils.h"

#include <QIcon>
#include <QScopedValueRollback>

namespace {

bool sameRecord(const DS_QrCode& a, const DS_QrCode& b)
{
    return a.codeType == b.codeType && a.mode == b.mode && a.height == b.height && a.moduleWidth == b.moduleWidth
           && a.ratio == b.ratio && a.deleteInnerBlock == b.deleteInnerBlock
           && a.accelerateDistance == b.accelerateDistance && a.reverse == b.reverse
           && a.moduleFixDirection == b.moduleFixDirection && a.dualDirection == b.dualDirection
           && a.multiplierX == b.multiplierX && a.multiplierY == b.multiplierY && a.flags.bits == b.flags.bits
           && a.gs1 == b.gs1 && a.gsSeparator == b.gsSeparator && a.gsBrackets == b.gsBrackets
           && a.codePage == b.codePage && a.matrixSize == b.matrixSize && a.eccLevel == b.eccLevel && a.rows == b.rows
           && a.dataMask == b.dataMask && a.content == b.content && a.dataRecordParam == b.dataRecordParam
           && a.enableDataSource == b.enableDataSource && a.textParam == b.textParam
           && a.pathTextParam == b.pathTextParam && a.textFillParam == b.textFillParam && a.textPenNo == b.textPenNo
           && a.textOffset.x() == b.textOffset.x() && a.textOffset.y() == b.textOffset.y() && a.textMask == b.textMask
           && codepages::sameSources(a.dataSourceList, b.dataSourceList);
}

} // namespace

QrCodeWidget::QrCodeWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::QrCodeWidget>())
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &QrCodeWidget::onNotifyLanguage);

    ui->widget->setEnabled(false);
    ui->widget->hide();
    ui->verticalWidget->hide();
    {
        const QSignalBlocker block(ui->combo_barType);
        for (const BarcodeProperty& type : QRcodeEntity::supportTypeList())
            ui->combo_barType->addValueItem(QVariant(int(type.type)),
                                            Translate::barcodeTypeName(type.type, QString::fromStdString(type.name)));
    }
    loadPage();

    connect(ui->combo_barType, &CComboBox::currentValue_changed, this, &QrCodeWidget::on_combo_barType_changed);
    connect(ui->widget_variant, &VariantWidget::signal_edit, this, &QrCodeWidget::on_variant_changed);
    connect(ui->widget_variant, &VariantWidget::signal_textchanged, this, &QrCodeWidget::on_variant_textchanged);

    m_fontList = FontMgr::instance()->installedFontList();
    {
        // This page shows each font's whole list text.
        const QSignalBlocker block(ui->cb_SelectFont);
        for (size_t i = 0; i < m_fontList.size(); ++i)
            ui->cb_SelectFont->addValueItem(QVariant(int(i)), QString::fromStdString(m_fontList[i]->displayText()));
    }
    fillPenComboBox(ui->cb_PenNum);
    codepages::fillFontSizes(ui->cb_FontSize);
    for (CComboBox* box : {ui->cb_SelectFont, ui->cb_FontSize, ui->cb_PenNum})
        connect(box, &CComboBox::currentValue_changed, this, &QrCodeWidget::on_combo_barType_changed);

    ui->pbtnMoreSettings->hide();
    codepages::setButtonIcons(ui->btn_fill, ui->btn_style, ui->btn_output);
    ui->widget_variant->setTextChangeNotify(true);
    ui->lb_PenNum->hide();
    ui->cb_PenNum->hide();
}

QrCodeWidget::~QrCodeWidget() = default;

void QrCodeWidget::retranslate()
{
    ui->retranslateUi(this);
}

void QrCodeWidget::onNotifyLanguage()
{
    retranslate();
}

void QrCodeWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    m_object.reset();
    // The panel hands this page 2-D codes only.
    m_object = object.dynamicCast<QrCodeObject>();
    if (m_object)
        m_param = m_object->qrCodeParam();
    loadPage();
}

void QrCodeWidget::loadPage()
{
    if (!m_object) {
        ui->widget_variant->clear();
        return;
    }
    const DS_QrCode param = m_param;
    ui->cb_SelectFont->setCurrentValue(QVariant(codepages::fontIndex(m_fontList, param.textParam.getFont())));
    ui->cb_PenNum->setCurrentValue(QVariant(int(param.textPenNo)));
    const float size = param.textParam.getFontSize();
    if (size == float(int(size)))
        ui->cb_FontSize->setCurrentValue(QVariant(int(size)));
    ui->combo_barType->setCurrentValue(QVariant(int(param.codeType)));

    ui->widget_variant->setContent(param.content);
    ui->widget_variant->setVariantEnabled(param.enableDataSource);
    ui->widget_variant->setDsEntityList(m_object->dsEntityList());
    ui->widget_variant->updateUi();

    const QSignalBlocker blockText(ui->ckbText);
    const QSignalBlocker blockInvert(ui->ckbInvert);
    ui->ckbInvert->setChecked(param.reverse);
    ui->ckbText->setChecked(param.flags.bit(QRcodeFlag::TextShown));
    ui->verticalWidget->setVisible(param.flags.bit(QRcodeFlag::TextShown));
}

void QrCodeWidget::applyToObject()
{
    if (!m_object || m_applying)
        return;
    const QScopedValueRollback<bool> applying(m_applying, true);
    VariantWidget* variant = ui->widget_variant;
    variant->readFromUi();
    const DS_QrCode kept = m_param;

    m_param.reverse = ui->ckbInvert->isChecked();
    if (!m_param.textParam.getFont()) {
        if (m_fontList.empty()) {
            m_param = kept;
            codepages::showNoFont(this);
            return;
        }
        m_param.textParam.changeFont(m_fontList.front());
    }
    m_param.content = variant->content();
    m_param.flags.setBit(QRcodeFlag::TextShown, ui->ckbText->isChecked());
    ui->verticalWidget->setVisible(ui->ckbText->isChecked());
    m_param.codeType = ui->combo_barType->currentValue().toInt();
    m_param.enableDataSource = variant->isVariantEnabled();
    m_param.dataSourceList = variant->dsEntityList();
    m_param.textOffset.setY(-1);

    switch (codepages::checkCodeRecord<QrCodeObject>(this, m_param)) {
    case codepages::Check::PreviewFailed:
        m_param = kept;
        loadPage();
        return;
    case codepages::Check::ContentFailed:
        // The controls keep the entry, so the user can mend it.
        m_param = kept;
        return;
    case codepages::Check::Ok:
        break;
    }
    DS_QrCode written = m_param;
    written.normalizeGs1();
    // A box finished twice without a change is no empty undo step.
    if (!sameRecord(written, m_object->qrCodeParam())) {
        const QSharedPointer<QrCodeObject> object = m_object;
        object->setQrCodeParam(m_param);
    }
    variant->readFromUi();
    checkGlyphs();
}

void QrCodeWidget::checkGlyphs()
{
    codepages::updateGlyphWarning(ui->widget_variant, ui->ckbText->isChecked(), m_param.textParam.getFont());
}

void QrCodeWidget::on_combo_barType_changed(QVariant)
{
    bool isIndex = false;
    const int font = ui->cb_SelectFont->currentValue().toInt(&isIndex);
    if (isIndex && font >= 0 && font < int(m_fontList.size()))
        m_param.textParam.changeFont(m_fontList[size_t(font)]);
    bool isPen = false;
    const int pen = ui->cb_PenNum->currentValue().toInt(&isPen);
    if (isPen)
        m_param.textPenNo = uint8_t(pen);
    // The size list holds whole sizes only: a code with another size keeps it until a size is
    // picked, so choosing a symbology does not rewrite its text size.
    if (sender() == ui->cb_FontSize)
        m_param.textParam.changeFontSize(float(ui->cb_FontSize->currentValue().toInt()));
    applyToObject();
}

void QrCodeWidget::on_ckbInvert_stateChanged(int)
{
    applyToObject();
}

void QrCodeWidget::on_ckbText_stateChanged(int)
{
    applyToObject();
}

void QrCodeWidget::on_variant_changed()
{
    applyToObject();
}

void QrCodeWidget::on_variant_textchanged()
{
    checkGlyphs();
}

void QrCodeWidget::on_btn_fill_clicked()
{
    codepages::editObjectFill(this, m_object);
}

void QrCodeWidget::on_btn_output_clicked()
{
    if (m_object && codepages::editOutputFile(this, m_param.dataRecordParam))
        applyToObject();
}

void QrCodeWidget::on_btn_style_clicked()
{
    if (!m_object)
        return;
    QrCodePropertyDialog dialog(this);
    dialog.setParam(m_param);
    connect(&dialog, &QrCodePropertyDialog::signal_apply, this, &QrCodeWidget::slot_textproperty_changed);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_param = dialog.param();
    applyToObject();
}

void QrCodeWidget::on_pbtnMoreSettings_clicked()
{
    on_btn_style_clicked();
}

void QrCodeWidget::slot_textproperty_changed(DS_QrCode param)
{
    if (!m_object)
        return;
    m_param = std::move(param);
    applyToObject();
}
