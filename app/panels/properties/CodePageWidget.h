#pragma once

// The base of the bar code and 2-D code pages of the object property panel: symbology, inverted
// look, the human-readable text with its font and size, and the content with its variable-data
// elements (the embedded element list). Every change is first tried on a scratch code; what the
// symbology cannot hold is refused with a message and leaves the object as it was, everything else
// is one undo step. CodePage (CodePage.h) holds the kind's object and record; a page adds its
// form and what its kind does differently.

#include "CodePageTools.h"
#include "PropWidget.h"
#include "shape/BarcodeProperty.h"
#include "shape/Fonts.h"

#include <QSharedPointer>
#include <QVariant>

#include <vector>

class CComboBox;
class CodeObject;
class QAbstractButton;
class QCheckBox;
class QWidget;
class VariantWidget;
struct DS_Code;

class CodePageWidget : public PropWidget {
    Q_OBJECT

public:
    ~CodePageWidget() override;

    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;

    const std::vector<FontPtr>& fontList() const { return m_fontList; }

    // Handlers connected by pointer (their names match no form signal).
    void on_combo_barType_changed(QVariant var);
    void on_variant_changed();
    void on_variant_textchanged();

public slots:
    void on_ckbInvert_stateChanged(int state);
    void on_ckbText_stateChanged(int state);
    void on_btn_fill_clicked();
    void on_btn_output_clicked();
    void on_btn_style_clicked();
    void on_pbtnMoreSettings_clicked();
    void onNotifyLanguage();

protected:
    // The controls both forms have.
    struct Controls {
        CComboBox* type;
        QCheckBox* invert;
        QCheckBox* text;
        QWidget* textArea; // the font, pen and size rows, shown with the text
        CComboBox* font;
        CComboBox* pen;
        QWidget* penLabel;
        CComboBox* size;
        VariantWidget* variant;
        QAbstractButton* fill;
        QAbstractButton* style;
        QAbstractButton* output;
        QAbstractButton* moreSettings;
        QWidget* hidden; // a block of the form no page shows
    };
    // How the font list names a font: cut before "[", or its whole list text.
    enum class FontNames { Short, Whole };

    explicit CodePageWidget(QWidget* parent);
    // Fills and connects the controls once the form stands. The page writes `textOffsetY` as the
    // text's vertical offset.
    void setUpControls(const Controls& controls, const std::vector<BarcodeProperty>& types, FontNames names,
                       double textOffsetY);

    // ---- What CodePage provides for the kind
    virtual QSharedPointer<CodeObject> codeObject() const = 0;
    // Holds the object when it is a code of the page's kind and reads its record; drops it
    // otherwise.
    virtual void takeObject(const QSharedPointer<InteractiveObject>& object) = 0;
    virtual DS_Code& codeRecord() = 0;
    virtual bool recordShowsText() const = 0;
    virtual void setRecordShowsText(bool on) = 0;
    virtual void keepRecord() = 0;
    virtual void restoreRecord() = 0;
    // What the kind sets itself once the controls are read.
    virtual void completeRecord() { }
    // The record tried on a scratch code (with the message the user sees).
    virtual codepages::Check checkRecord() = 0;
    // Writes the record unless the object holds it already.
    virtual void writeRecord() = 0;
    // The style dialog over the record; applies what it confirms or applies on the way.
    virtual void editStyle() = 0;

    void loadPage();

private:
    void checkGlyphs();

    Controls m_ui {};
    double m_textOffsetY = 0.0;
    // Set while an apply runs: a box it shows takes the focus from the content box, whose
    // focus-out must not apply (and ask) a second time.
    bool m_applying = false;
    std::vector<FontPtr> m_fontList;
};
