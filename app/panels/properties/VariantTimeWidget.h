#pragma once

#include "VariantBaseWidget.h"

#include <QPair>

#include <map>
#include <memory>

class QListWidget;
class QModelIndex;
class QRadioButton;
class TimeDataEntity;
namespace Ui {
class VariantTimeWidget;
}

// The page of a time element: the hour (24- or 12-hour clock), the minute, the second, or the
// sign of the hour-long period of the day, with leading zeros.
class VariantTimeWidget : public VariantBaseWidget {
    Q_OBJECT
public:
    explicit VariantTimeWidget(QWidget* parent = nullptr);
    ~VariantTimeWidget() override;

    void loadFromEntity() override;
    void applyToEntity() override;
    std::shared_ptr<DataSourceEntity> entity() override;

    // Connected by pointer, as on the date page.
    void on_type_clicked(bool checked);
    void on_list_clicked(const QModelIndex& index);

    // "00:00==>01:00" for hour 0 ... "23:00==>00:00" for hour 23.
    static QString periodLabel(int hour);

private:
    void selectCode(int code);

    Ui::VariantTimeWidget* ui;
    std::shared_ptr<TimeDataEntity> m_entity;
    std::map<int, QPair<QRadioButton*, QListWidget*>> m_codes;
};
