/*
 * Fills the choice boxes of a serial port page and copies their values to and from a
 * SerialDataEntity owned by the page. The ports are asked of the machine once, in the constructor,
 * so one plugged in later shows up only in a newly made page. Boxes are matched by the value
 * behind an item, not by its text, and must therefore be filled before loadFromEntity runs.
 * Nothing reaches the entity until applyToEntity is called.
 */
#include "VariantSerialPortWidget.h"

#include "ui_VariantSerialPortWidget.h"

#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "panels/device/HardInterface.h"

namespace {

// Fits into the uint32_t that the timeout is stored as.
constexpr double kMaxTimeout = 999999999;

const unsigned kBaudRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

struct CodeItem {
    int value;
    const char* text;
};

// The value is a code, not the number of bits: 3 stands for one and a half stop bits, so the
// stored number must not be used for arithmetic.
const CodeItem kStopBits[] = {{1, "1"}, {2, "2"}, {3, "1.5"}};

const CodeItem kParities[] = {
    {0, QT_TRANSLATE_NOOP("VariantSerialPortWidget", "Parity None")},
    {1, QT_TRANSLATE_NOOP("VariantSerialPortWidget", "Parity Odd")},
    {2, QT_TRANSLATE_NOOP("VariantSerialPortWidget", "Parity Even")},
};

} // namespace

VariantSerialPortWidget::VariantSerialPortWidget(QWidget* parent)
    : VariantBaseWidget(parent)
    , ui(new Ui::VariantSerialPortWidget)
    , m_entity(std::make_shared<SerialDataEntity>(kDataSourceSerial))
{
    ui->setupUi(this);

    QStringList names;
    QStringList ports;
    HardInterface().getSerialPortNames(names, ports);
    // The two lists run in parallel: names[i] describes ports[i]. Only the port is kept as the
    // item's value; the name is there for the reader.
    for (int i = 0; i < ports.size(); ++i)
        ui->combo_port->addValueItem(QVariant(ports[i]), QStringLiteral("%1 %2").arg(ports[i], names[i]));
    for (const unsigned rate : kBaudRates)
        ui->combo_baud->addValueItem(QVariant(rate), QString::number(rate));
    for (int bits = 5; bits <= 8; ++bits)
        ui->combo_databit->addValueItem(QVariant(bits), QString::number(bits));
    for (const CodeItem& item : kStopBits)
        ui->combo_stopbit->addValueItem(QVariant(item.value), QString::fromLatin1(item.text));
    for (const CodeItem& item : kParities)
        ui->combo_parity->addValueItem(QVariant(item.value), tr(item.text));

    ui->edit_timeout->setRange(0, kMaxTimeout, 0);
    loadFromEntity();
}

VariantSerialPortWidget::~VariantSerialPortWidget()
{
    delete ui;
}

void VariantSerialPortWidget::loadFromEntity()
{
    const SerialDataParam p = m_entity->getParam();
    // A value that no item holds leaves its box as it is.
    ui->combo_port->setCurrentValue(QVariant(QString::fromStdString(p.portName)));
    // The casts give the variant the same type that the constructor used for the items: unsigned
    // for the rate, int for the other codes.
    ui->combo_baud->setCurrentValue(QVariant(unsigned(p.baudRate)));
    ui->combo_databit->setCurrentValue(QVariant(int(p.dataBits)));
    ui->combo_parity->setCurrentValue(QVariant(int(p.parity)));
    ui->combo_stopbit->setCurrentValue(QVariant(int(p.stopBits)));
    ui->edit_timeout->setValue(double(p.timeout));
    ui->edit_cmd->setText(QString::fromStdString(p.command));
}

void VariantSerialPortWidget::applyToEntity()
{
    // Reads the whole record first, so parameters without a field on this page pass through
    // unchanged.
    SerialDataParam p = m_entity->getParam();
    // Without a serial port on the machine no item is current: the name is stored empty.
    p.portName = ui->combo_port->currentValue().toString().toStdString();
    p.baudRate = ui->combo_baud->currentValue().toUInt();
    // The narrowing is harmless for the items offered: data bits end at 8, the parity and stop bit
    // codes at 2 and 3.
    p.dataBits = uint8_t(ui->combo_databit->currentValue().toInt());
    p.parity = uint8_t(ui->combo_parity->currentValue().toInt());
    p.stopBits = uint8_t(ui->combo_stopbit->currentValue().toInt());
    p.command = ui->edit_cmd->text().toStdString();
    p.timeout = uint32_t(ui->edit_timeout->value());
    m_entity->changeParam(p);
}

std::shared_ptr<DataSourceEntity> VariantSerialPortWidget::entity()
{
    return m_entity;
}
