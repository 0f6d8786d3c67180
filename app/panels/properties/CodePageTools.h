#pragma once

// What the text, bar code and 2-D code pages share: comparing element lists, finding a record's
// font in a font list, the glyph warning of the element list, and the check of a code record on a
// scratch code before it is written.

#include "canvas/records/DS_Code.h"
#include "core/translations/Translate.h"
#include "dataSource/DataSourceEntityList.h"
#include "param/ShapeRecords.h"
#include "shape/Fonts.h"
#include "utils/SdkError.h"
#include "widgets/controls/CMessageBox.h"

#include <QSharedPointer>

#include <string>
#include <vector>

class CComboBox;
class InteractiveObject;
class QAbstractButton;
class QWidget;
class VariantWidget;

namespace codepages {

// Same ids and, element by element, the same saved settings.
bool sameSources(const DataSourceEntityList& a, const DataSourceEntityList& b);

// The fields every code record has are the same (the element lists by sameSources).
bool sameCodeFields(const DS_Code& a, const DS_Code& b);

// The position of the first listed font of the same type and name as `font`; 0 when none is.
int fontIndex(const std::vector<FontPtr>& fonts, const FontPtr& font);

// The element list's warning for the text the code shows: hidden while no text is shown; left as
// it is without a font; otherwise shown exactly when the font lacks a character of the content.
void updateGlyphWarning(VariantWidget* variant, bool textShown, const FontPtr& font);

// The pictures of the fill, style and output buttons of the text and code pages.
void setButtonIcons(QAbstractButton* fill, QAbstractButton* style, QAbstractButton* output);

// The code pages' text sizes, 1 to 20, filled without announcing a change.
void fillFontSizes(CComboBox* box);

// The pages' output button: the output-to-file dialog over `record`; true with the record changed
// when it was confirmed.
bool editOutputFile(QWidget* page, DataRecordParam& record);

// Tells the user that no font is installed, so the code's text has none.
void showNoFont(QWidget* page);

// The pages' fill button: the fill dialog over the object's own fill; on OK the object is filled
// through its scene as one undo step. Nothing without an object or on Cancel.
void editObjectFill(QWidget* page, const QSharedPointer<InteractiveObject>& object);

enum class Check { Ok, PreviewFailed, ContentFailed };

// Tries a code record on a scratch code. With variable data and elements, their preview must be
// encodable first (the library's own error is shown); then the content to mark must be, else
// "Content not supported" is shown whatever the library said.
template <class Object, class Record> Check checkCodeRecord(QWidget* page, const Record& record)
{
    std::wstring content = record.content;
    if (record.enableDataSource && !record.dataSourceList.empty()) {
        content = record.dataSourceList.getContent();
        const SdkError err = Object::checkParam(record, content);
        if (err != kErrSuccess) {
            CMessageBox::show(page, Translate::sdkErrorText(err), CMessageBox::titleTip(), CMessageBox::Ok);
            return Check::PreviewFailed;
        }
    }
    if (Object::checkParam(record, content) != kErrSuccess) {
        CMessageBox::show(page, Translate::sdkErrorText(kErrContentNotSupported), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return Check::ContentFailed;
    }
    return Check::Ok;
}

} // namespace codepages
