#pragma once

// The 2-D code page of the object property panel: symbology, inverted look, the human-readable
// text with its font and size, and the content with its variable-data elements (the embedded
// element list). Every change is first tried on a scratch code; what the symbology cannot hold is
// refused with a message and leaves the object as it was, everything else is one undo step.

#include "PropWidget.h"
#include "canvas/items/QrCodeObject.h"
#include "canvas/records/DS_QrCode.h"
#include "shape/Fonts.h"

#include <QSharedPointer>
#include <QVariant>

#include <memory>
#include <vector>

namespace Ui {
class QrCodeWidget;
}

class QrCodeWidget : public PropWidget {
    Q_OBJECT

public:
    explicit QrCodeWidget(QWidget* parent = nullptr);
    ~QrCodeWidget() override;

    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;
    void retranslate() override;

    const DS_QrCode& record() const { return m_param; }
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
    void slot_textproperty_changed(DS_QrCode param);
    void onNotifyLanguage();

private:
    void loadPage();
    void checkGlyphs();

    // Set while an apply runs: a box it shows takes the focus from the content box, whose
    // focus-out must not apply (and ask) a second time.
    bool m_applying = false;
    std::unique_ptr<Ui::QrCodeWidget> ui;
    std::vector<FontPtr> m_fontList;
    QSharedPointer<QrCodeObject> m_object;
    DS_QrCode m_param;
};
