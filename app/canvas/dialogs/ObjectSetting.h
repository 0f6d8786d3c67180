#pragma once

// A form that describes a processing type for a shape (line or fill marking, material, light
// source, power, speed, passes, density, scan mode). It carries no behaviour: it reads and writes
// no record.

#include <QWidget>

#include <memory>

namespace Ui {
class ObjectSetting;
}

class ObjectSetting : public QWidget {
    Q_OBJECT

public:
    explicit ObjectSetting(QWidget* parent = nullptr);
    ~ObjectSetting() override;

private:
    std::unique_ptr<Ui::ObjectSetting> ui;
};
