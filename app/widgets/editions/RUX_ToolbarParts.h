#pragma once

#include <QWidget>

#include <memory>

class ToolbarPartsHandle;

namespace Ui {
class RUX_ToolbarParts;
}

// The RUX edition's strip of brand buttons in the edit tool bar above the canvas: share to the
// community, the community's project gallery, help, announcements and the online shop. Each
// opens the brand's web page in the system's browser.
class RUX_ToolbarParts : public QWidget {
    Q_OBJECT

public:
    explicit RUX_ToolbarParts(QWidget* parent = nullptr);
    ~RUX_ToolbarParts() override;

    // Re-applies the texts after a language change; the sizes of the first adjustment stay.
    void retranslate();

    // The strip as the RUX edition keeps it (CRUXObject::setToolbarPartsFactory).
    static std::unique_ptr<ToolbarPartsHandle> createForEdition(QWidget* parent);

private slots:
    void on_buttonShare_clicked();
    void on_buttonProjects_clicked();
    void on_buttonHelp_clicked();
    void on_buttonNotice_clicked();
    void on_buttonShopping_clicked();

private:
    // Sizes the pictures once the form's geometry has settled.
    void adjustButtons();

    Ui::RUX_ToolbarParts* ui;
};
