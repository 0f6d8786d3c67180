/*
 * Edits a text object: font, style, layout, content, and an optional arc for the text to follow.
 * loadPage spreads the record m_param over the controls, and nearly every control's signal ends in
 * applyToObject, which reads all controls back and calls the object's setter if something changed.
 * Because a single apply reads the whole page, controls are mostly filled with signals blocked,
 * and values shown rounded are matched against the held ones. m_fontList ties the two directions
 * together: the font box stores positions in it.
 */
#include "TextWidget.h"
#include "ui_TextWidget.h"

#include "CodePageTools.h"
#include "TextFontTools.h"
#include "canvas/dialogs/TextPropertyDialog.h"
#include "canvas/items/TextObject.h"
#include "canvas/scene/DocScene.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "shape/TextEntity.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FormUtils.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDoc.h"

#include <QButtonGroup>
#include <QIcon>
#include <QTabBar>

#include <cmath>

namespace {

// The alignment list: "Center", then the four corners.
constexpr int kAlignOfItem[] = {3, 6, 7, 8, 9};

// Reverse lookup in the table above: 7 gives item 2, "Top Right". A value outside the table gives
// -1, which selects no item.
int itemOfAlignment(int align)
{
    for (int i = 0; i < 5; ++i) {
        if (kAlignOfItem[i] == align)
            return i;
    }
    return -1;
}

// Decides in applyToObject whether an edit changed anything.
bool sameRecord(const DS_Text& a, const DS_Text& b)
{
    return a.textParam == b.textParam && a.textContentParam == b.textContentParam && a.pathTextParam == b.pathTextParam
           && a.content == b.content && a.enableDataSource == b.enableDataSource
           && a.dataRecordParam == b.dataRecordParam && codepages::sameSources(a.dataSourceList, b.dataSourceList);
}

// A number field keeps the record's exact value while it still shows that value.
double fieldValue(double shown, double held, double tolerance)
{
    // With a tolerance of 0.0005, a held 12.34567 shown as 12.346 stays 12.34567, while an entered
    // 12.35 is taken. Without this, each apply would round the record a little.
    return std::abs(shown - held) <= tolerance ? held : shown;
}

} // namespace

TextWidget::TextWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::TextWidget>())
{
    ui->setupUi(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TextWidget"));
    initStyle();
    ostrivane::Widget_SetScaledSpacing(this, -1, 15);
    ostrivane::Widget_SetScaledSpacing(ui->widget, -1, 15);
    codepages::setButtonIcons(ui->btn_fill, ui->btn_style, ui->btn_output);
    ui->widget2->hide();
    ui->textStyleWidget->hide();
    ui->tabWidget->tabBar()->hide();
    ui->pbtnMoreSettings->hide();
    ui->widget_variant->setTextChangeNotify(true);

    {
        const QSignalBlocker block(ui->cb_alignment);
        ui->cb_alignment->clear();
        ui->cb_alignment->addItems(
            {tr("Center"), tr("Top Left"), tr("Top Right"), tr("Bottom Left"), tr("Bottom Right")});
    }
    // The ids equal the tab page indexes: 0 for straight text, 1 for text on an arc.
    m_textKind = new QButtonGroup(this);
    m_textKind->addButton(ui->radioButton_2, 0);
    m_textKind->addButton(ui->radioButton, 1);

    // Both calls come before the connections below, so filling the lists for the first time cannot
    // start an apply.
    retranslate();
    loadPage();

    connect(ui->combo_fontType, &CComboBox::currentValue_changed, this, &TextWidget::on_combo_fontType_changed);
    connect(ui->combo_font, &CComboBox::currentValue_changed, this, &TextWidget::on_combo_font_changed);
    connect(ui->widget_variant, &VariantWidget::signal_edit, this, &TextWidget::on_variant_changed);
    connect(ui->widget_variant, &VariantWidget::signal_textchanged, this, &TextWidget::on_variant_textchanged);
    connect(ui->cb_alignment, &CComboBox::currentValue_changed, this, &TextWidget::currentValue_changed);
    connect(ui->cb_style, &CComboBox::currentValue_changed, this, &TextWidget::currentValue_changed);
    for (QCheckBox* box : {ui->cb_vertical, ui->cb_horizontal, ui->cb_right2left, ui->cb_down2up,
                           ui->checkBox_direction, ui->checkBox_direction_2})
        connect(box, &QCheckBox::stateChanged, this, &TextWidget::stateChanged);
    // The casts give the list one element type, as the fields are of classes derived from
    // QLineEdit.
    for (QLineEdit* edit :
         {static_cast<QLineEdit*>(ui->le_wordSpacing), static_cast<QLineEdit*>(ui->le_lineSpacing),
          static_cast<QLineEdit*>(ui->lineEdit_radius), static_cast<QLineEdit*>(ui->lineEdit_angleBegin),
          static_cast<QLineEdit*>(ui->lineEdit_angleEnd)})
        connect(edit, &QLineEdit::editingFinished, this, &TextWidget::editingFinished);
    // buttonClicked reports user clicks only, so loadPage can check these radio buttons without an
    // apply.
    connect(m_textKind, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton* button) {
                ui->tabWidget->setCurrentIndex(button == ui->radioButton ? 1 : 0);
                applyToObject();
            });
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &TextWidget::onNotifyLanguage);
}

TextWidget::~TextWidget() = default;

void TextWidget::retranslate()
{
    {
        // The list is emptied and refilled here; a signal on the way would rebuild the font list
        // and apply a half-filled page.
        const QSignalBlocker block(ui->combo_fontType);
        ui->combo_fontType->clear();
        ui->combo_fontType->addValueItem(QVariant(int(kFontTrueType)), Translate::fontTypeName(kFontTrueType));
        ui->combo_fontType->addValueItem(QVariant(int(kFontSingleLine)), Translate::fontTypeName(kFontSingleLine));
    }
    const QSignalBlocker blockAlign(ui->cb_alignment);
    const QSignalBlocker blockStyle(ui->cb_style);
    ui->retranslateUi(this);
}

void TextWidget::onNotifyLanguage()
{
    retranslate();
}

void TextWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    // An object that is not a text leaves m_object null after the cast, and m_param then keeps the
    // last record.
    m_object.reset();
    // The panel hands this page texts only.
    m_object = object.dynamicCast<TextObject>();
    if (m_object)
        m_param = m_object->textParam();
    loadPage();
}

void TextWidget::loadPage()
{
    // The rest of the function reads from the object, so without one only the content editor is
    // cleared and the other controls stay as they are.
    if (!m_object) {
        ui->widget_variant->clear();
        return;
    }
    // A copy, because a control that signals while it is being filled can run applyToObject, which
    // rewrites m_param.
    const DS_Text param = m_param;
    const FontPtr font = param.textParam.getFont();
    // The type is set first: the font list and the style list below both depend on it.
    if (font)
        ui->combo_fontType->setCurrentValue(QVariant(int(font->type())));
    // The installed fonts are listed again only when the type differs from the one listed; 255
    // never counts as a match.
    if (font && m_listedFontType != 255 && font->type() == m_listedFontType)
        selectRecordFont();
    else
        reloadFontList();

    // Until the user changes one of the four direction boxes, applyToObject leaves the record's
    // direction flags alone. The boxes are set with signals blocked because stateChanged would
    // raise this flag.
    m_directionTouched = false;
    {
        const ScopedSignalBlock b1(ui->cb_vertical), b2(ui->cb_horizontal), b3(ui->cb_down2up), b4(ui->cb_right2left);
        const TextContentParam& layout = param.textContentParam;
        ui->cb_vertical->setChecked(layout.getVerticalText());
        ui->cb_horizontal->setChecked(!layout.getVerticalText());
        ui->cb_down2up->setChecked(!layout.getTopToBottom());
        ui->cb_right2left->setChecked(!layout.getLeftToRight());
    }
    // A single-line font offers no point mode; the list follows the font type shown.
    {
        const int type = ui->combo_fontType->currentValue().toInt();
        const QSignalBlocker block(ui->cb_style);
        if (type == kFontSingleLine) {
            while (ui->cb_style->count() > 2)
                ui->cb_style->removeItem(2);
        } else if (ui->cb_style->count() < 3) {
            ui->cb_style->addValueItem(QVariant(2), tr("点模式"));
        }
    }
    const TextParam& style = param.textParam;
    // Bold is tested first, so a record that is both bold and dotted shows as bold.
    ui->cb_style->setCurrentIndexSilently(style.getBold() ? 1 : style.getDotted() ? 2 : 0);
    // The record's alignment when the list has it; any other value stays until the user picks one.
    ui->cb_alignment->setCurrentIndexSilently(itemOfAlignment(int(param.textContentParam.getCharAlignType())));

    // applyToObject formats the held value in the same way to see whether this field was edited,
    // so both places must use the same format.
    ui->le_wordSpacing->setText(QStringLiteral("%1").arg(style.getCharSpace()));
    ui->le_lineSpacing->setText(QStringLiteral("%1").arg(param.textContentParam.getLineSpace()));

    ui->widget_variant->setContent(param.content);
    ui->widget_variant->setVariantEnabled(param.enableDataSource);
    ui->widget_variant->setDsEntityList(m_object->dsEntityList());
    ui->widget_variant->updateUi();
    // The preview uses the text the data sources yield when they are enabled, otherwise the
    // record's own content.
    ui->combo_font->setPreviewText(param.enableDataSource
                                       ? QString::fromStdWString(m_object->dsEntityList().getContent())
                                       : QString::fromStdWString(param.content));

    const PathTextParam& arc = param.pathTextParam;
    ui->lineEdit_radius->setValue(arc.getRadius());
    ui->lineEdit_angleBegin->setValue(arc.getBaseAngle());
    showArcSpan();
    {
        // An apply at this point would read the arc radio button before it shows the new record,
        // and so could switch the arc on or off.
        const ScopedSignalBlock b1(ui->checkBox_direction), b2(ui->checkBox_direction_2);
        ui->checkBox_direction->setChecked(arc.getClockwise());
        // "Text outward": side 0 puts the characters outside the circle.
        ui->checkBox_direction_2->setChecked(arc.getSide() == 0);
    }
    ui->radioButton->setChecked(arc.getEnabled());
    ui->radioButton_2->setChecked(!arc.getEnabled());
    ui->tabWidget->setCurrentIndex(ui->radioButton->isChecked() ? 1 : 0);
    // The warning belongs to the text shown, not to the one shown before.
    checkGlyphs();
}

// Needs a held object; both callers make sure of that.
void TextWidget::showArcSpan()
{
    // The angle the text covers: without a fixed span it follows from the text's length.
    const PathTextParam& arc = m_param.pathTextParam;
    const auto text = std::dynamic_pointer_cast<TextEntity>(m_object->sdk_shape());
    // The span is measured on the shape only when the angle is not fixed and the shape is a text;
    // otherwise the record's angle is shown. A measured span of 0 or less falls back to that angle
    // too.
    const double span = !arc.getEnableFixedAngle() && text ? text->getArcSpan() : arc.getFixedAngle();
    ui->lineEdit_angleEnd->setValue(span > 0.0 ? span : arc.getFixedAngle());
    // Read back from the field and not taken from span, so that rounding in the field is not
    // mistaken for a number the user entered.
    m_shownSweep = ui->lineEdit_angleEnd->value();
}

// Looks for the record's font by type and name and selects the first match. If there is none, the
// box and the default font stay as they are.
void TextWidget::selectRecordFont()
{
    const FontPtr font = m_param.textParam.getFont();
    if (!font)
        return;
    for (size_t i = 0; i < m_fontList.size(); ++i) {
        const FontPtr& entry = m_fontList[i];
        if (entry && entry->type() == font->type() && entry->name() == font->name()) {
            // Showing a text thus also makes its font the default of the font manager.
            FontMgr::instance()->setDefaultFont(entry);
            // The item's value is the position in m_fontList, which applyToObject uses to get the
            // font back.
            ui->combo_font->setCurrentValue(QVariant(int(i)));
            return;
        }
    }
}

void TextWidget::reloadFontList()
{
    // Cleared without a signal, since an apply now would find the box empty and the old m_fontList
    // still in place.
    ui->combo_font->clearSilently();
    const int type = ui->combo_fontType->currentValue().toInt();
    m_fontList = FontMgr::instance()->installedFontList(type);
    for (const auto& item : textfonts::listItems(m_fontList))
        ui->combo_font->addValueItem(QVariant(item.second), item.first);
    ui->combo_font->setFontList(m_fontList);
    selectRecordFont();
    // Lets loadPage skip this reload while the type stays the same.
    m_listedFontType = uint8_t(type);
}

void TextWidget::applyToObject()
{
    if (!m_object)
        return;
    VariantWidget* variant = ui->widget_variant;
    // Has to come before the content and the data sources are taken from the editor further down.
    variant->readFromUi();

    TextParam& style = m_param.textParam;
    const int fontType = ui->combo_fontType->currentValue().toInt();
    // Every type other than TrueType is treated as single-line here.
    const bool singleLine = fontType != kFontTrueType;
    if (singleLine)
        style.changeBold(false);
    {
        // Changing the items can move the current index; the block keeps that from calling
        // applyToObject again from within itself.
        const QSignalBlocker block(ui->cb_style);
        if (fontType == kFontSingleLine) {
            // Point mode is left before its item is removed, so that the style falls back to the
            // first item.
            if (ui->cb_style->currentIndex() == 2)
                ui->cb_style->setCurrentIndex(0);
            if (ui->cb_style->count() == 3)
                ui->cb_style->removeItem(2);
        } else if (ui->cb_style->count() < 3) {
            ui->cb_style->addValueItem(QVariant(2), tr("点模式"));
        }
    }
    // Without this flag an empty box would read as 0 and pick the first font; with it, the record
    // keeps its font.
    bool isIndex = false;
    const int fontIndex = ui->combo_font->currentValue().toInt(&isIndex);
    if (isIndex && fontIndex >= 0 && fontIndex < int(m_fontList.size()))
        style.changeFont(m_fontList[size_t(fontIndex)]);

    m_param.dataSourceList = variant->dsEntityList();
    m_param.content = variant->content();
    m_param.enableDataSource = variant->isVariantEnabled();

    TextContentParam& layout = m_param.textContentParam;
    const int alignItem = ui->cb_alignment->currentIndex();
    // With no item selected the index is -1, and an alignment that the list cannot show survives
    // the apply.
    if (alignItem >= 0 && alignItem < 5)
        layout.changeCharAlignType(kAlignOfItem[alignItem]);

    // Bold and point mode exclude each other, so each case clears the flag it does not set. With
    // no item selected the flags stay as they are.
    switch (ui->cb_style->currentIndex()) {
    case 0:
        style.changeBold(false);
        style.changeDotted(false);
        style.changeItalic(false);
        break;
    case 1:
        style.changeBold(true);
        style.changeDotted(false);
        style.changeItalic(false);
        break;
    case 2:
        style.changeDotted(true);
        style.changeBold(false);
        style.changeItalic(false);
        break;
    default:
        break;
    }
    // A single-line font has no bold face, whatever the style list said.
    if (singleLine && style.getBold()) {
        style.changeBold(false);
        ui->cb_style->setCurrentIndexSilently(0);
    }

    // The two lower boxes name the reverse of what the record stores: right-to-left checked means
    // left-to-right false.
    if (m_directionTouched) {
        layout.changeVerticalText(ui->cb_vertical->isChecked());
        layout.changeLeftToRight(!ui->cb_right2left->isChecked());
        layout.changeTopToBottom(!ui->cb_down2up->isChecked());
    }

    // The fields show the values rounded; a field left as it was keeps the exact value.
    const auto spacing = [](const QLineEdit* edit, double held) {
        // A held 0.12345678 is shown as 0.123457. While the text still reads so, the held value is
        // returned; any other text is parsed as a number.
        return edit->text() == QStringLiteral("%1").arg(held) ? held : double(edit->text().toFloat());
    };
    style.changeCharSpace(spacing(ui->le_wordSpacing, style.getCharSpace()));
    layout.changeLineSpace(spacing(ui->le_lineSpacing, layout.getLineSpace()));

    PathTextParam& arc = m_param.pathTextParam;
    const double radius = fieldValue(float(ui->lineEdit_radius->value()), arc.getRadius(), 5e-4);
    const double begin = fieldValue(float(ui->lineEdit_angleBegin->value()), arc.getBaseAngle(), 5e-4);
    // The text angle field shows the span the text covers. Left as shown it keeps the text's own
    // choice, so that an apply of another field fixes no span; a number entered fixes the span
    // to it once it is above 1 degree, even the number the record already holds.
    const double typed = float(ui->lineEdit_angleEnd->value());
    // Suppose the field shows a measured span of 47. Left at 47, the record keeps its fixed angle
    // and its flag. Entering 90 fixes the span to 90, and entering 0.5 stores 0.5 but leaves the
    // span free.
    const bool sweepKept = std::abs(typed - m_shownSweep) <= 5e-4;
    const double sweep = sweepKept ? arc.getFixedAngle() : typed;
    arc.changeEnabled(ui->radioButton->isChecked());
    arc.changeClockwise(ui->checkBox_direction->isChecked());
    const bool fixedSpan = sweepKept ? arc.getEnableFixedAngle() : sweep > 1.0;
    // Follows changeClockwise, because the direction passed here is read back from the record.
    arc.setCirclePath(radius, arc.getClockwise(), fixedSpan, begin, sweep);
    arc.changeSide(ui->checkBox_direction_2->isChecked() ? 0 : 1);

    const std::shared_ptr<ShapeEntity> entity = m_object->sdk_shape();
    // Switching to a single-line font turns an enabled fill off. That counts as a change even when
    // the record is equal, and it goes to the setter in the same call.
    const bool fillOff = singleLine && entity && entity->getFillParam().isFillEnabled();
    // An edit that leaves everything as it was (a field left without a change) is no undo step.
    if (fillOff || !sameRecord(m_param, m_object->textParam())) {
        // The setter can lead to a refresh that calls setObject on this page and resets m_object;
        // the local pointer keeps the object alive until the call returns.
        const QSharedPointer<TextObject> object = m_object;
        object->setTextParam(m_param, std::nullopt, fillOff);
    }
    // Tested again because the refresh may have left the page without an object. The span is shown
    // anew since new text or spacing changes the length on the arc.
    if (m_object)
        showArcSpan();
    checkGlyphs();
}

void TextWidget::checkGlyphs()
{
    const FontPtr font = m_param.textParam.getFont();
    if (!font)
        return;
    // Uses the editor's content and not m_param's, so the warning follows the typing before an
    // edit is finished.
    ui->widget_variant->setFontPromptVisible(textfonts::lacksGlyph(*font, ui->widget_variant->content()));
}

void TextWidget::on_combo_fontType_changed(QVariant)
{
    // The list comes first: the positions in the box must refer to the fonts of the new type when
    // applyToObject looks one up.
    reloadFontList();
    applyToObject();
}

void TextWidget::on_combo_font_changed(QVariant)
{
    applyToObject();
}

void TextWidget::on_variant_changed()
{
    applyToObject();
}

void TextWidget::on_variant_textchanged()
{
    // Typing updates only the warning; the object is written when the editor reports a finished
    // edit.
    checkGlyphs();
}

void TextWidget::currentValue_changed(QVariant)
{
    applyToObject();
}

void TextWidget::stateChanged(int)
{
    // The same slot serves the two arc boxes, which must not mark the writing direction as
    // changed.
    const QObject* box = sender();
    if (box == ui->cb_vertical || box == ui->cb_horizontal || box == ui->cb_down2up || box == ui->cb_right2left)
        m_directionTouched = true;
    applyToObject();
}

void TextWidget::editingFinished()
{
    applyToObject();
}

void TextWidget::on_btn_fill_clicked()
{
    codepages::editObjectFill(this, m_object);
}

void TextWidget::on_btn_output_clicked()
{
    // Applied only when the helper reports true; without an object the dialog is not opened at
    // all.
    if (m_object && codepages::editOutputFile(this, m_param.dataRecordParam))
        applyToObject();
}

void TextWidget::on_btn_style_clicked()
{
    if (!m_object)
        return;
    TextPropertyDialog dialog(this);
    dialog.setParam(m_param);
    // exec keeps this function waiting, and meanwhile each apply in the dialog reaches the object
    // through this slot.
    connect(&dialog, &TextPropertyDialog::signal_apply, this, &TextWidget::slot_textproperty_changed);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_param = dialog.getParam();
    applyToObject();
}

// Applies a record from the open dialog and, if alignment or direction changed, moves the text so
// that its anchor lies where the centre of its range was before. Text on an arc is not moved.
void TextWidget::slot_textproperty_changed(DS_Text param)
{
    if (!m_object)
        return;
    // The old values are saved before m_param is overwritten, as they decide later whether the
    // text has to move.
    const int oldAlign = int(m_param.textContentParam.getCharAlignType());
    const bool oldTopToBottom = m_param.textContentParam.getTopToBottom();
    const bool oldLeftToRight = m_param.textContentParam.getLeftToRight();
    const bool wasOnArc = m_param.pathTextParam.getEnabled();
    const bool layoutChanged = int(param.textContentParam.getCharAlignType()) != oldAlign
                               || param.textContentParam.getTopToBottom() != oldTopToBottom
                               || param.textContentParam.getLeftToRight() != oldLeftToRight;
    m_param = std::move(param);
    std::shared_ptr<ShapeEntity> entity = m_object->sdk_shape();
    if (!entity)
        return;
    // Measured before the apply, which can change the extent of the shape.
    const Rect2dConcept range = entity->getRange();
    const float cx = float((range.left() + range.right()) / 2);
    const float cy = float((range.bottom() + range.top()) / 2);
    applyToObject();
    if (!layoutChanged || wasOnArc)
        return;
    // The shape is fetched again, because the apply may have given the object a different one.
    auto text = std::dynamic_pointer_cast<TextEntity>(m_object->sdk_shape());
    const std::shared_ptr<ZurDoc> doc = m_object->document();
    // The path is generated before the anchor is read below; if that fails, the text stays where
    // the apply put it.
    if (!text || !doc || text->generateLogicPath() != kErrSuccess)
        return;
    const PointF2d anchor = text->getAnchorPoint();
    // With the old centre at (50, 20) and the anchor now at (40, 20), the text moves by (10, 0).
    text->translate(cx - anchor.x(), cy - anchor.y());
    // translate acts on the shape directly and not through the object's setter, so the document is
    // notified here.
    doc->notifyShapeChanged(ShapeList());
}

void TextWidget::slot_more_settings()
{
    on_btn_style_clicked();
}

void TextWidget::on_pbtnMoreSettings_clicked()
{
    on_btn_style_clicked();
}
