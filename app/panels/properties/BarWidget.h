#pragma once

// The bar code page of the object property panel (the page itself: CodePageWidget). An inverted
// bar code gets quiet zones.

#include "CodePage.h"
#include "canvas/dialogs/BarPropertyDialog.h"
#include "canvas/items/BarCodeObject.h"
#include "canvas/records/DS_BarCode.h"

#include <memory>

namespace Ui {
class BarWidget;
}

class BarWidget : public CodePage<BarCodeObject, DS_BarCode, BarPropertyDialog> {
    Q_OBJECT

public:
    explicit BarWidget(QWidget* parent = nullptr);
    ~BarWidget() override;

    void retranslate() override;

protected:
    void completeRecord() override;

private:
    std::unique_ptr<Ui::BarWidget> ui;
};
