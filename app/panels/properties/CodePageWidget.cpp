/*
 * Moves data between the controls of a code page and the record its derived class holds.
 * setUpControls has to come first, because the other methods use the control pointers it stores.
 * Showing an object goes through takeObject and loadPage, from record to controls. Editing goes
 * from a handler to applyToObject, which reads the controls into the record, has it checked, and
 * then either writes it to the object or puts the kept record back.
 */
#include "CodePageWidget.h"

#include "TextFontTools.h"
#include "VariantWidget.h"
#include "canvas/items/CodeObject.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/FormUtils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QScopedValueRollback>
#include <QSignalBlocker>

CodePageWidget::CodePageWidget(QWidget* parent)
    : PropWidget(parent)
{
}

CodePageWidget::~CodePageWidget() = default;

void CodePageWidget::setUpControls(const Controls& controls, const std::vector<BarcodeProperty>& types, FontNames names,
                                   double textOffsetY)
{
    m_ui = controls;
    m_textOffsetY = textOffsetY;
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &CodePageWidget::onNotifyLanguage);

    m_ui.hidden->setEnabled(false);
    m_ui.hidden->hide();
    {
        const QSignalBlocker block(m_ui.type);
        for (const BarcodeProperty& type : types)
            m_ui.type->addValueItem(QVariant(int(type.type)),
                                    Translate::barcodeTypeName(type.type, QString::fromStdString(type.name)));
    }
    // Runs before the handlers below are connected, so showing the first state does not reach
    // them. Without an object, as while BarWidget is being constructed, it only clears the element
    // list.
    loadPage();

    connect(m_ui.type, &CComboBox::currentValue_changed, this, &CodePageWidget::on_combo_barType_changed);
    connect(m_ui.variant, &VariantWidget::signal_edit, this, &CodePageWidget::on_variant_changed);
    connect(m_ui.variant, &VariantWidget::signal_textchanged, this, &CodePageWidget::on_variant_textchanged);

    // The values in the font box are positions in m_fontList, used by loadPage and
    // on_combo_barType_changed alike. Changing the list without refilling the box would make an
    // entry select another font.
    m_fontList = FontMgr::instance()->installedFontList();
    {
        const QSignalBlocker block(m_ui.font);
        if (names == FontNames::Short) {
            for (const auto& item : textfonts::listItems(m_fontList))
                m_ui.font->addValueItem(QVariant(item.second), item.first);
        } else {
            for (size_t i = 0; i < m_fontList.size(); ++i)
                m_ui.font->addValueItem(QVariant(int(i)), QString::fromStdString(m_fontList[i]->displayText()));
        }
    }
    fillPenComboBox(m_ui.pen);
    codepages::fillFontSizes(m_ui.size);
    for (CComboBox* box : {m_ui.font, m_ui.size, m_ui.pen})
        connect(box, &CComboBox::currentValue_changed, this, &CodePageWidget::on_combo_barType_changed);

    m_ui.moreSettings->hide();
    codepages::setButtonIcons(m_ui.fill, m_ui.style, m_ui.output);
    m_ui.variant->setTextChangeNotify(true);
    m_ui.pen->hide();
    m_ui.penLabel->hide();
}

void CodePageWidget::onNotifyLanguage()
{
    retranslate();
}

void CodePageWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    takeObject(object);
    loadPage();
}

void CodePageWidget::loadPage()
{
    const QSharedPointer<CodeObject> object = codeObject();
    if (!object) {
        m_ui.variant->clear();
        return;
    }
    const DS_Code& param = codeRecord();
    const bool textShown = recordShowsText();
    m_ui.textArea->setVisible(textShown);
    m_ui.font->setCurrentValue(QVariant(codepages::fontIndex(m_fontList, param.textParam.getFont())));
    m_ui.pen->setCurrentValue(QVariant(int(param.textPenNo)));
    const float size = param.textParam.getFontSize();
    // A size of 12 equals its whole part and is selected; 12.5 is cut to 12, differs, and leaves
    // the box on its previous entry.
    if (size == float(int(size)))
        m_ui.size->setCurrentValue(QVariant(int(size)));
    m_ui.type->setCurrentValue(QVariant(int(param.codeType)));

    m_ui.variant->setContent(param.content);
    m_ui.variant->setVariantEnabled(param.enableDataSource);
    m_ui.variant->setDsEntityList(object->dsEntityList());
    m_ui.variant->updateUi();

    // Unblocked, a changed check box would emit stateChanged, and its handler would apply the page
    // while it is still being loaded.
    const QSignalBlocker blockText(m_ui.text);
    const QSignalBlocker blockInvert(m_ui.invert);
    m_ui.text->setChecked(textShown);
    m_ui.invert->setChecked(param.reverse);
}

void CodePageWidget::applyToObject()
{
    if (!codeObject() || m_applying)
        return;
    // The rollback clears the flag on the early returns below as well.
    const QScopedValueRollback<bool> applying(m_applying, true);
    VariantWidget* variant = m_ui.variant;
    variant->readFromUi();
    // The copy has to be taken before the first change to the record below; a missing font and a
    // failed check both put it back.
    keepRecord();
    DS_Code& param = codeRecord();

    param.reverse = m_ui.invert->isChecked();
    // A record without a font gets the first installed one even while its text is switched off, so
    // with no font installed such a code cannot be applied at all.
    if (!param.textParam.getFont()) {
        if (m_fontList.empty()) {
            restoreRecord();
            codepages::showNoFont(this);
            return;
        }
        param.textParam.changeFont(m_fontList.front());
    }
    setRecordShowsText(m_ui.text->isChecked());
    m_ui.textArea->setVisible(m_ui.text->isChecked());
    param.textOffset.setY(m_textOffsetY);
    param.codeType = m_ui.type->currentValue().toInt();
    param.content = variant->content();
    param.enableDataSource = variant->isVariantEnabled();
    param.dataSourceList = variant->dsEntityList();
    // Stands after the controls are read and before the check, so what the kind sets wins over the
    // record's earlier values and is tested with them. For an inverted bar code that is a margin
    // of 0.5 on each side.
    completeRecord();

    switch (checkRecord()) {
    case codepages::Check::PreviewFailed:
        // Here the controls go back too: loadPage shows the kept record and the object's own
        // element list in place of the refused entry.
        restoreRecord();
        loadPage();
        return;
    case codepages::Check::ContentFailed:
        // The controls keep the entry, so the user can mend it.
        restoreRecord();
        return;
    case codepages::Check::Ok:
        break;
    }
    writeRecord();
    variant->readFromUi();
    checkGlyphs();
}

void CodePageWidget::checkGlyphs()
{
    // The check box is asked and not the record, because typing in the element list calls this
    // without an apply, when the record may still be behind the controls.
    codepages::updateGlyphWarning(m_ui.variant, m_ui.text->isChecked(), codeRecord().textParam.getFont());
}

void CodePageWidget::on_combo_barType_changed(QVariant)
{
    DS_Code& param = codeRecord();
    bool isIndex = false;
    // A value that is no number or lies outside the list leaves the record's font as it is; a pen
    // value that is no number likewise leaves the pen.
    const int font = m_ui.font->currentValue().toInt(&isIndex);
    if (isIndex && font >= 0 && font < int(m_fontList.size()))
        param.textParam.changeFont(m_fontList[size_t(font)]);
    bool isPen = false;
    const int pen = m_ui.pen->currentValue().toInt(&isPen);
    if (isPen)
        param.textPenNo = uint8_t(pen);
    // The size list holds whole sizes only: a code with another size keeps it until a size is
    // picked, so choosing a symbology does not rewrite its text size.
    if (sender() == m_ui.size)
        param.textParam.changeFontSize(float(m_ui.size->currentValue().toInt()));
    applyToObject();
}

void CodePageWidget::on_ckbInvert_stateChanged(int)
{
    applyToObject();
}

void CodePageWidget::on_ckbText_stateChanged(int)
{
    applyToObject();
}

void CodePageWidget::on_variant_changed()
{
    applyToObject();
}

void CodePageWidget::on_variant_textchanged()
{
    checkGlyphs();
}

void CodePageWidget::on_btn_fill_clicked()
{
    codepages::editObjectFill(this, codeObject());
}

void CodePageWidget::on_btn_output_clicked()
{
    // No control holds these settings and applyToObject does not set them, so the dialog has to
    // put them into the record before the apply writes it.
    if (codeObject() && codepages::editOutputFile(this, codeRecord().dataRecordParam))
        applyToObject();
}

void CodePageWidget::on_btn_style_clicked()
{
    if (codeObject())
        editStyle();
}

void CodePageWidget::on_pbtnMoreSettings_clicked()
{
    on_btn_style_clicked();
}
