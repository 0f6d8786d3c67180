/*
 * Helpers for the steps of a code page that do not depend on the kind of code. sameSources feeds
 * sameCodeFields, which helps a page tell whether its record differs from the object's. The font
 * functions pick a list entry and switch the missing-character prompt, and the dialog functions
 * change something only when their dialog is accepted. No state is kept here between calls; what
 * the functions work on comes in as arguments.
 */
#include "CodePageTools.h"

#include "core/utils/Theme.h"
#include "widgets/controls/CComboBox.h"

#include "TextFontTools.h"
#include "VariantWidget.h"
#include "canvas/dialogs/FillDialog.h"
#include "canvas/dialogs/OutputFileDialog.h"
#include "canvas/scene/DocScene.h"
#include "dataSource/DataSourceEntity.h"
#include "shape/ShapeEntity.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QSignalBlocker>

namespace codepages {

bool sameSources(const DataSourceEntityList& a, const DataSourceEntityList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Order counts: the same elements in another order make the lists different. An entry may
        // hold a null pointer, which matches only a null at the same position.
        if (a[i].first != b[i].first || bool(a[i].second) != bool(b[i].second))
            return false;
        // Two nulls or one shared object need no comparison, and skipping nulls here keeps save
        // from being called through a null pointer below.
        if (!a[i].second || a[i].second == b[i].second)
            continue;
        // Distinct objects are equal when they save the same JSON, so a copy of an element with
        // unchanged settings does not count as a change.
        utils::JsonObject ja, jb;
        a[i].second->save(ja);
        b[i].second->save(jb);
        if (!(ja == jb))
            return false;
    }
    return true;
}

bool sameCodeFields(const DS_Code& a, const DS_Code& b)
{
    // The element lists stand last because && stops at the first difference: elements are saved to
    // JSON only when the cheaper fields agree.
    return a.codeType == b.codeType && a.height == b.height && a.moduleWidth == b.moduleWidth && a.reverse == b.reverse
           && a.content == b.content && a.dataRecordParam == b.dataRecordParam
           && a.enableDataSource == b.enableDataSource && a.textParam == b.textParam
           && a.pathTextParam == b.pathTextParam && a.textFillParam == b.textFillParam && a.textPenNo == b.textPenNo
           && a.textOffset.x() == b.textOffset.x() && a.textOffset.y() == b.textOffset.y() && a.textMask == b.textMask
           && sameSources(a.dataSourceList, b.dataSourceList);
}

int fontIndex(const std::vector<FontPtr>& fonts, const FontPtr& font)
{
    if (!font)
        return 0;
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontPtr& entry = fonts[i];
        if (entry && entry->type() == font->type() && entry->name() == font->name())
            return int(i);
    }
    // 0 is also the result for a match in first place, and for an empty list it is no valid index,
    // so a caller has to check it against the list size before using it.
    return 0;
}

void updateGlyphWarning(VariantWidget* variant, bool textShown, const FontPtr& font)
{
    if (!variant)
        return;
    if (!textShown) {
        variant->setFontPromptVisible(false);
        return;
    }
    if (!font)
        return;
    variant->setFontPromptVisible(textfonts::lacksGlyph(*font, variant->content()));
}

void setButtonIcons(QAbstractButton* fill, QAbstractButton* style, QAbstractButton* output)
{
    fill->setIcon(QIcon(ostrivane::Theme_ImagePath(QStringLiteral("fill.png"))));
    style->setIcon(QIcon(ostrivane::Theme_ImagePath(QStringLiteral("font.png"))));
    output->setIcon(QIcon(ostrivane::Theme_ImagePath(QStringLiteral("file_save.png"))));
}

void fillFontSizes(CComboBox* box)
{
    const QSignalBlocker block(box);
    for (int size = 1; size <= 20; ++size)
        box->addValueItem(QVariant(size), QString::number(size));
}

bool editOutputFile(QWidget* page, DataRecordParam& record)
{
    OutputFileDialog dialog(page);
    dialog.setParam(record);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record = dialog.getParam();
    return true;
}

void showNoFont(QWidget* page)
{
    CMessageBox::show(page, QCoreApplication::translate("CodePage", "没有安装字体，条码的文字无法设置"),
                      CMessageBox::titleTip(), CMessageBox::Ok);
}

void editObjectFill(QWidget* page, const QSharedPointer<InteractiveObject>& object)
{
    if (!object)
        return;
    const std::shared_ptr<ShapeEntity> entity = object->sdk_shape();
    if (!entity)
        return;
    FillDialog dialog(page);
    dialog.setParam(FillDialogParam(entity->getFillParam(), FillDialog::keepObj));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const FillDialogParam param = dialog.getParam();
    // The fill is applied by the scene, not by the object. For an object in no scene, or in one
    // that is no DocScene, the cast gives null and nothing is filled.
    if (auto* scene = dynamic_cast<DocScene*>(object->scene()))
        scene->fillObjects(object, FillParam(param), true);
}

} // namespace codepages
