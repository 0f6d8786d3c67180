#include "PowerMapDialog.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

PowerMapDialog::PowerMapDialog(QWidget* parent)
    : CDialog(parent, defaultFlags(), QStringLiteral("PowerMapDialog"))
    , m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("PowerMapDialog"));
    resize(640, 490);
    setWindowTitle(tr("点功率映射"));
    auto* grid = new QGridLayout(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("graphicsView"));
    grid->addWidget(m_view, 0, 0, 2, 1);
    m_table = new QTableWidget(256, 2, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({tr("灰度"), tr("功率")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 50);
    m_table->setMinimumWidth(150);
    for (int g = 0; g < 256; ++g) {
        auto* grey = new QTableWidgetItem(QString::number(g));
        grey->setFlags(grey->flags() & ~Qt::ItemIsEditable);
        grey->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(g, 0, grey);
        auto* power = new QTableWidgetItem();
        power->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(g, 1, power);
    }
    grid->addWidget(m_table, 0, 1, 2, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_ok = new QPushButton(tr("确认"), this);
    m_ok->setObjectName(QStringLiteral("btn_ok"));
    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(m_table, &QTableWidget::cellChanged, this, [this] {
        readTable();
        refresh();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        readTable();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    initStyle();
    refresh();
}

PowerMapDialog::~PowerMapDialog() = default;

void PowerMapDialog::setImage(const QImage& image)
{
    if (m_item) {
        m_scene->removeItem(m_item);
        delete m_item;
    }
    m_item = m_scene->addPixmap(QPixmap::fromImage(image));
    fitImage();
}

void PowerMapDialog::setPowerMap(PointPowerMap map)
{
    m_map = map;
    refresh();
}

void PowerMapDialog::readTable()
{
    for (int g = 0; g < 256; ++g) {
        const QTableWidgetItem* item = m_table->item(g, 1);
        // A text that is no number counts as 0.
        m_map[g] = item ? item->text().toFloat() : 0.0f;
    }
}

void PowerMapDialog::refresh()
{
    const QSignalBlocker block(m_table);
    for (int g = 0; g < 256; ++g)
        m_table->item(g, 1)->setText(QString::number(double(m_map[g]), 'f', 2));
}

void PowerMapDialog::fitImage()
{
    if (m_item)
        m_view->fitInView(m_item, Qt::IgnoreAspectRatio);
}

void PowerMapDialog::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    fitImage();
}

void PowerMapDialog::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    fitImage();
}
