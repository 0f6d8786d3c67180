#pragma once

#include "VariantBaseWidget.h"

#include <memory>

class SocketDataEntity;
namespace Ui {
class VariantNetworkWidget;
}

// The page of a network element: the server this machine asks as a client, the command it
// sends and how long it waits for the answer.
class VariantNetworkWidget : public VariantBaseWidget {
    Q_OBJECT
public:
    explicit VariantNetworkWidget(QWidget* parent = nullptr);
    ~VariantNetworkWidget() override;

    void loadFromEntity() override;
    void applyToEntity() override;
    std::shared_ptr<DataSourceEntity> entity() override;

private:
    Ui::VariantNetworkWidget* ui;
    std::shared_ptr<SocketDataEntity> m_entity;
};
