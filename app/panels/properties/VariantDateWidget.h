#pragma once

#include "VariantBaseWidget.h"

#include <QPair>

#include <map>
#include <memory>

class DateDataEntity;
class QModelIndex;
class QRadioButton;
namespace Ui {
class VariantDateWidget;
}

// The page of a date element: which part of the date (year, month, day, weekday, day or week of
// the year), as a number or through a table of signs, leading zeros and an offset of the date.
class VariantDateWidget : public VariantBaseWidget {
    Q_OBJECT
public:
    explicit VariantDateWidget(QWidget* parent = nullptr);
    ~VariantDateWidget() override;

    void loadFromEntity() override;
    void applyToEntity() override;
    std::shared_ptr<DataSourceEntity> entity() override;

    // A code button: selects the code in its property "type". A double click on a sign row: edits
    // that sign. Both are connected by pointer: their names match no child, and the form's
    // auto-connection would warn about them as slots.
    void on_type_clicked(bool checked);
    void on_list_clicked(const QModelIndex& index);

private:
    void selectCode(int code);

    Ui::VariantDateWidget* ui;
    std::shared_ptr<DateDataEntity> m_entity;
    // Code -> (button, sign page or null), in ascending code order.
    std::map<int, QPair<QRadioButton*, QWidget*>> m_codes;
};
