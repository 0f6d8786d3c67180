/*
 * Edits a socket source that the page creates and keeps: server address, port, timeout and
 * command. Loading fills the controls from the record, and applying writes them into a copy that
 * replaces it.
 */
#include "VariantNetworkWidget.h"

#include "ui_VariantNetworkWidget.h"

#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"

namespace {

// Stays below 4294967295, the largest uint32_t, to which the timeout is converted on apply.
constexpr double kMaxTimeout = 999999999;

} // namespace

VariantNetworkWidget::VariantNetworkWidget(QWidget* parent)
    : VariantBaseWidget(parent)
    , ui(new Ui::VariantNetworkWidget)
    , m_entity(std::make_shared<SocketDataEntity>(kDataSourceSocket))
{
    ui->setupUi(this);
    // 65535 is the largest port number and also the largest value the uint16_t field can hold.
    ui->edit_serverPort->setRange(1, 65535, 0);
    ui->edit_timeout->setRange(0, kMaxTimeout, 0);
    // Hidden but still in use: load stores the record's flag in it and apply reads it back, so the
    // setting survives an edit.
    ui->check_persistentConnection->hide();
    loadFromEntity();
}

VariantNetworkWidget::~VariantNetworkWidget()
{
    delete ui;
}

void VariantNetworkWidget::loadFromEntity()
{
    const SocketDataParam p = m_entity->getParam();
    ui->edit_serverIp->setText(QString::fromStdString(p.serverIp));
    ui->edit_serverPort->setValue(double(p.serverPort));
    ui->edit_timeout->setValue(double(p.timeout));
    ui->edit_cmd->setText(QString::fromStdString(p.command));
    ui->check_persistentConnection->setChecked(p.keepConnection);
}

void VariantNetworkWidget::applyToEntity()
{
    SocketDataParam p = m_entity->getParam();
    p.serverIp = ui->edit_serverIp->text().toStdString();
    p.serverPort = uint16_t(ui->edit_serverPort->value());
    p.timeout = uint32_t(ui->edit_timeout->value());
    p.command = ui->edit_cmd->text().toStdString();
    p.keepConnection = ui->check_persistentConnection->isChecked();
    m_entity->changeParam(p);
}

std::shared_ptr<DataSourceEntity> VariantNetworkWidget::entity()
{
    return m_entity;
}
