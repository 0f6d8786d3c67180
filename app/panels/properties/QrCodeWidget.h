#pragma once

// The 2-D code page of the object property panel (the page itself: CodePageWidget). The font list
// shows whole font names; GS1 settings are compared as the object keeps them.

#include "CodePage.h"
#include "canvas/dialogs/QrCodePropertyDialog.h"
#include "canvas/items/QrCodeObject.h"
#include "canvas/records/DS_QrCode.h"

#include <memory>

namespace Ui {
class QrCodeWidget;
}

class QrCodeWidget : public CodePage<QrCodeObject, DS_QrCode, QrCodePropertyDialog> {
    Q_OBJECT

public:
    explicit QrCodeWidget(QWidget* parent = nullptr);
    ~QrCodeWidget() override;

    void retranslate() override;

private:
    std::unique_ptr<Ui::QrCodeWidget> ui;
};
