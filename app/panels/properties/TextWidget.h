#pragma once

// The text page of the object property panel: font type and font, style, alignment, writing
// direction, spacing, plain or arc text, and the content with its variable-data elements (the
// embedded element list). Every finished edit is one undo step of the text; while the user types,
// only the check that the font can draw every character runs.

#include "PropWidget.h"
#include "canvas/items/TextObject.h"
#include "canvas/records/DS_Text.h"
#include "shape/Fonts.h"

#include <QSharedPointer>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace Ui {
class TextWidget;
}

class TextWidget : public PropWidget {
    Q_OBJECT

public:
    explicit TextWidget(QWidget* parent = nullptr);
    ~TextWidget() override;

    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;
    void retranslate() override;

    const DS_Text& record() const { return m_param; }
    const std::vector<FontPtr>& fontList() const { return m_fontList; }
    // 255 until a font list has been loaded.
    uint8_t listedFontType() const { return m_listedFontType; }

    // Handlers connected by pointer (their names match no form signal, so the form's
    // connect-by-name must not see them as slots).
    void on_combo_fontType_changed(QVariant var);
    void on_combo_font_changed(QVariant var);
    void on_variant_changed();
    void on_variant_textchanged();

public slots:
    void on_btn_fill_clicked();
    void on_btn_style_clicked();
    void on_btn_output_clicked();
    void slot_textproperty_changed(DS_Text param);
    void slot_more_settings();
    void currentValue_changed(QVariant val);
    void stateChanged(int state);
    void on_pbtnMoreSettings_clicked();
    void editingFinished();
    void onNotifyLanguage();

private:
    void loadPage();
    void reloadFontList();
    // Selects the record's font in the font list and makes it the default font for new texts;
    // a font the list does not hold leaves both as they are.
    void selectRecordFont();
    void applyAlignmentToList();
    void checkGlyphs();
    // Shows the text angle: the span the text covers on its arc.
    void showArcSpan();

    std::unique_ptr<Ui::TextWidget> ui;
    QButtonGroup* m_textKind = nullptr;
    DS_Text m_param;
    QSharedPointer<TextObject> m_object;
    std::vector<FontPtr> m_fontList;
    uint8_t m_listedFontType = 255;
    // A direction box was changed since the page was loaded: only then does an apply write the
    // direction (the exclusive boxes cannot show every combination of the flags).
    bool m_directionTouched = false;
    // The text angle as the page shows it: the span the text covers on its arc.
    double m_shownSweep = 0.0;
};
