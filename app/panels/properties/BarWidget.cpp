#include "BarWidget.h"
#include "ui_BarWidget.h"

#include "CodePageTools.h"
#include "TextFontTools.h"
#include "canvas/dialogs/BarPropertyDialog.h"
#include "canvas/scene/DocScene.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "core/utils/Theme.h"
#include "shape/CodeEntities.h"
#include "widgets/controls/FormUtils.h"

#include <QIcon>
#include <QScopedValueRollback>

namespace {

bool sameRecord(const DS_BarCode& a, const DS_BarCode& b)
{
    return a.codeType == b.codeType && a.flags.bits == b.flags.bits && a.height == b.height
           && a.moduleWidth == b.moduleWidth && a.margin == b.margin && a.reverse == b.reverse && a.content == b.content
           && a.dataRecordParam == b.dataRecordParam && a.enableDataSource == b.enableDataSource
           && a.textParam == b.textParam && a.pathTextParam == b.pathTextParam && a.textFillParam == b.textFillParam
           && a.textPenNo == b.textPenNo && a.textOffset.x() == b.textOffset.x() && a.textOffset.y() == b.textOffset.y()
           && a.textMask == b.textMask && codepages::sameSources(a.dataSourceList, b.dataSourceList);
}

} // namespace

BarWidget::BarWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::BarWidget>())
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &BarWidget::onNotifyLanguage);

    ui->widget->setEnabled(false);
    ui->widget->hide();
    {
        const QSignalBlocker block(ui->combo_barType);
        for (const BarcodeProperty& type : BarCodeEntity::supportTypeList())
            ui->combo_barType->addValueItem(QVariant(int(type.type)),
                                            Translate::barcodeTypeName(type.type, QString::fromStdString(type.name)));
    }
    loadPage();

    connect(ui->combo_barType, &CComboBox::currentValue_changed, this, &BarWidget::on_combo_barType_changed);
    connect(ui->widget_variant, &VariantWidget::signal_edit, this, &BarWidget::on_variant_changed);
    connect(ui->widget_variant, &VariantWidget::signal_textchanged, this, &BarWidget::on_variant_textchanged);

    m_fontList = FontMgr::instance()->installedFontList();
    {
        const QSignalBlocker block(ui->cb_SelectFont);
        for (const auto& item : textfonts::listItems(m_fontList))
            ui->cb_SelectFont->addValueItem(QVariant(item.second), item.first);
    }
    fillPenComboBox(ui->cb_PenNum);
    codepages::fillFontSizes(ui->cb_FontSize);
    for (CComboBox* box : {ui->cb_SelectFont, ui->cb_FontSize, ui->cb_PenNum})
        connect(box, &CComboBox::currentValue_changed, this, &BarWidget::on_combo_barType_changed);

    ui->pbtnMoreSettings->hide();
    codepages::setButtonIcons(ui->btn_fill, ui->btn_style, ui->btn_output);
    ui->widget_variant->setTextChangeNotify(true);
    ui->cb_PenNum->hide();
    ui->label_3->hide();
}

BarWidget::~BarWidget() = default;

void BarWidget::retranslate()
{
    ui->retranslateUi(this);
}

void BarWidget::onNotifyLanguage()
{
    retranslate();
}

void BarWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    m_object.reset();
    // The panel hands this page bar codes only.
    m_object = object.dynamicCast<BarCodeObject>();
    if (m_object)
        m_param = m_object->barCodeParam();
    loadPage();
}

void BarWidget::loadPage()
{
    if (!m_object) {
        ui->widget_variant->clear();
        return;
    }
    const DS_BarCode param = m_param;
    const bool textShown = param.flags.bit(BarCodeFlag::TextShown);
    ui->wg_FontSetting->setVisible(textShown);
    const int font = codepages::fontIndex(m_fontList, param.textParam.getFont());
    ui->cb_SelectFont->setCurrentValue(QVariant(font));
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
    ui->ckbText->setChecked(textShown);
    ui->ckbInvert->setChecked(param.reverse);
}

void BarWidget::applyToObject()
{
    if (!m_object || m_applying)
        return;
    const QScopedValueRollback<bool> applying(m_applying, true);
    VariantWidget* variant = ui->widget_variant;
    variant->readFromUi();
    const DS_BarCode kept = m_param;

    m_param.reverse = ui->ckbInvert->isChecked();
    // An inverted code needs a quiet zone to show its spaces against.
    if (m_param.reverse)
        m_param.margin = {0.5, 0.5, 0.5, 0.5};
    if (!m_param.textParam.getFont()) {
        if (m_fontList.empty()) {
            m_param = kept;
            codepages::showNoFont(this);
            return;
        }
        m_param.textParam.changeFont(m_fontList.front());
    }
    m_param.flags.setBit(BarCodeFlag::TextShown, ui->ckbText->isChecked());
    m_param.textOffset.setY(-2);
    m_param.codeType = ui->combo_barType->currentValue().toInt();
    m_param.content = variant->content();
    m_param.enableDataSource = variant->isVariantEnabled();
    m_param.dataSourceList = variant->dsEntityList();

    switch (codepages::checkCodeRecord<BarCodeObject>(this, m_param)) {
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
    ui->wg_FontSetting->setVisible(m_param.flags.bit(BarCodeFlag::TextShown));
    // A box finished twice without a change is no empty undo step.
    if (!sameRecord(m_param, m_object->barCodeParam())) {
        const QSharedPointer<BarCodeObject> object = m_object;
        object->setBarCodeParam(m_param);
    }
    checkGlyphs();
}

void BarWidget::checkGlyphs()
{
    codepages::updateGlyphWarning(ui->widget_variant, ui->ckbText->isChecked(), m_param.textParam.getFont());
}

void BarWidget::on_combo_barType_changed(QVariant)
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

void BarWidget::on_ckbInvert_stateChanged(int)
{
    applyToObject();
}

void BarWidget::on_ckbText_stateChanged(int)
{
    applyToObject();
}

void BarWidget::on_variant_changed()
{
    applyToObject();
}

void BarWidget::on_variant_textchanged()
{
    checkGlyphs();
}

void BarWidget::on_btn_fill_clicked()
{
    codepages::editObjectFill(this, m_object);
}

void BarWidget::on_btn_output_clicked()
{
    if (m_object && codepages::editOutputFile(this, m_param.dataRecordParam))
        applyToObject();
}

void BarWidget::on_btn_style_clicked()
{
    if (!m_object)
        return;
    BarPropertyDialog dialog(this);
    dialog.setParam(m_param);
    connect(&dialog, &BarPropertyDialog::signal_apply, this, &BarWidget::slot_textproperty_changed);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_param = dialog.param();
    applyToObject();
}

void BarWidget::on_pbtnMoreSettings_clicked()
{
    on_btn_style_clicked();
}

void BarWidget::slot_textproperty_changed(DS_BarCode param)
{
    if (!m_object)
        return;
    m_param = std::move(param);
    applyToObject();
}
