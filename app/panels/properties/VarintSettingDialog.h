#pragma once

#include "widgets/controls/CDialog.h"

#include <QMap>
#include <QPair>

#include <memory>

class DataSourceEntity;
class QRadioButton;
class QVBoxLayout;
class VariantBaseWidget;
namespace Ui {
class VarintSettingDialog;
}

// The dialog "变量元素" in which one element of a variable text is created or edited: one radio
// button and one page per source type; confirming hands out a copy of the shown page's source.
// Used as: construct, optionally loadEntity, exec, and on 1 resultEntity.
class VarintSettingDialog : public CDialog {
    Q_OBJECT
public:
    explicit VarintSettingDialog(QWidget* parent = nullptr);
    ~VarintSettingDialog() override;

    // Shows an existing element for editing; the element itself is not changed.
    void loadEntity(std::shared_ptr<DataSourceEntity> entity);
    // After the dialog was accepted: a new source equal to the shown page's; null without a page.
    std::shared_ptr<DataSourceEntity> resultEntity();

    // A type button: selects the type in its property "type". Connected by pointer (its name
    // matches no child).
    void on_type_changed(bool checked);

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    void registerPage(quint8 type, VariantBaseWidget* page);
    void selectType(quint8 type);
    VariantBaseWidget* shownPage() const;

    Ui::VarintSettingDialog* ui;
    QMap<quint8, QPair<VariantBaseWidget*, QRadioButton*>> m_pages;
    QVBoxLayout* m_radioLayout;
};
