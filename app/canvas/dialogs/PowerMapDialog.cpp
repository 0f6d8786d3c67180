/*
 * Edits 256 power values held in m_map, with the table and the chart as two views of it. A cell
 * edit is read from the table into m_map and then redrawn, while the ramp buttons compute m_map
 * first and redraw both views from it. refresh is the one place that writes powers to the views,
 * and readTable the one that takes them back. The picture is only shown, stretched to its view.
 */
#include "PowerMapDialog.h"

#include "widgets/controls/CInputDialog.h"
#include "widgets/controls/CLineChart.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/UiPropertyObj.h"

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

namespace {

// The ramps and the chart axis use 255, the last index, as a plain number, so they must change
// together with this count.
constexpr int kLevels = 256;

// A right-aligned row of buttons in a container of its own.
QWidget* buttonRow(QWidget* parent, const char* name, std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    for (QPushButton* b : buttons) {
        // button() creates its buttons without a parent; here the row becomes their owner and
        // deletes them with itself.
        b->setParent(row);
        layout->addWidget(b);
    }
    return row;
}

QPushButton* button(const QString& text, const char* name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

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
    grid->addWidget(m_view, 0, 0);
    m_chart = new CLineChart(this);
    m_chart->setObjectName(QStringLiteral("widget_chart"));
    m_chart->setPointLabelsFormat(QString());
    m_chart->setPointEditable(false);
    grid->addWidget(m_chart, 1, 0);
    m_table = new QTableWidget(kLevels, 2, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({tr("灰度"), tr("功率")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, scaleByScreenWidth(50));
    m_table->setMinimumWidth(scaleByScreenWidth(150));
    for (int g = 0; g < kLevels; ++g) {
        auto* grey = new QTableWidgetItem(QString::number(g));
        // The grey level is the row index, so its column must not be edited.
        grey->setFlags(grey->flags() & ~Qt::ItemIsEditable);
        grey->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(g, 0, grey);
        auto* power = new QTableWidgetItem();
        power->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(g, 1, power);
    }
    // Spans the picture and chart rows, which share the height equally through the row stretches
    // below.
    grid->addWidget(m_table, 0, 1, 2, 1);
    m_min = button(tr("最小值"), "btn_min");
    m_max = button(tr("最大值"), "btn_max");
    grid->addWidget(buttonRow(this, "widget", {m_min, m_max}), 2, 1);
    m_ok = button(tr("确认"), "btn_ok");
    m_cancel = button(tr("取消"), "btn_cancel");
    grid->addWidget(buttonRow(this, "widget_2", {m_ok, m_cancel}), 3, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    // Connected only after all cells exist: setItem also emits cellChanged, and the slot would
    // then reach refresh while later rows still had no item, which refresh dereferences unchecked.
    connect(m_table, &QTableWidget::cellChanged, this, &PowerMapDialog::on_table_changed);
    connect(m_min, &QPushButton::clicked, this, &PowerMapDialog::on_btn_min_clicked);
    connect(m_max, &QPushButton::clicked, this, &PowerMapDialog::on_btn_max_clicked);
    connect(m_ok, &QPushButton::clicked, this, &PowerMapDialog::on_btn_ok_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &PowerMapDialog::on_btn_cancel_clicked);
    initStyle();
    refresh();
}

PowerMapDialog::~PowerMapDialog() = default;

int PowerMapDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? m_ok->click() : m_cancel->click(); });
    return CDialog::exec();
}

void PowerMapDialog::setImage(const QImage& image)
{
    if (m_item) {
        // removeItem hands ownership back to the caller, so the old picture has to be deleted
        // here.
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

// Takes the powers as displayed, with two decimals: a ramp value of 0.3922 shown as 0.39 comes
// back as 0.39.
void PowerMapDialog::readTable()
{
    for (int g = 0; g < kLevels; ++g) {
        const QTableWidgetItem* item = m_table->item(g, 1);
        // A text that is no number counts as 0.
        m_map[g] = item ? item->text().toFloat() : 0.0f;
    }
}

void PowerMapDialog::refresh()
{
    ChartSetting setting;
    setting.xAxis.axisTitle = tr("Gray");
    setting.xAxis.tickCount = 2;
    setting.xAxis.min = 0;
    setting.xAxis.max = 255;
    setting.yAxis.axisTitle = tr("Power");
    setting.yAxis.tickCount = 2;
    setting.yAxis.min = 0;
    setting.yAxis.max = 100;
    setting.points.reserve(kLevels);
    // Without this block the first setText would run on_table_changed, which would read a
    // half-updated table over m_map and call refresh again.
    const QSignalBlocker block(m_table);
    for (int g = 0; g < kLevels; ++g) {
        setting.points.emplace_back(float(g), m_map[g]);
        m_table->item(g, 1)->setText(QString::number(double(m_map[g]), 'f', 2));
    }
    m_chart->setChartSetting(setting);
}

void PowerMapDialog::on_table_changed()
{
    readTable();
    refresh();
}

bool PowerMapDialog::askPower(const QString& prompt, double* value)
{
    CInputDialog::InputSet set;
    set.title = windowTitle();
    set.hint = prompt;
    QString text;
    // Only answer 2 counts as confirmed; with any other, *value stays untouched and the callers
    // leave the map alone.
    if (CInputDialog::getInput(set, &text, this) != 2)
        return false;
    *value = text.toDouble();
    return true;
}

// A straight line from the entered power at grey 0 to the unchanged power of grey 255.
void PowerMapDialog::on_btn_min_clicked()
{
    double a = 0;
    if (!askPower(tr("Minimum value"), &a))
        return;
    const float m255 = m_map[255];
    const float span = m255 - float(a);
    for (int g = 0; g < kLevels; ++g)
        m_map[g] = float(double(span) * g / 255.0 + a);
    refresh();
}

// A straight line from the unchanged power of grey 0 to the entered power at grey 255.
void PowerMapDialog::on_btn_max_clicked()
{
    double a = 0;
    if (!askPower(tr("Maximum value"), &a))
        return;
    const float m0 = m_map[0];
    const float span = float(a) - m0;
    for (int g = 0; g < kLevels; ++g)
        m_map[g] = float(double(span) * g / 255.0 + double(m0));
    refresh();
}

void PowerMapDialog::on_btn_ok_clicked()
{
    readTable();
    accept();
}

void PowerMapDialog::on_btn_cancel_clicked()
{
    reject();
}

void PowerMapDialog::fitImage()
{
    // A resize or show can come before setImage, when there is no picture to fit.
    if (m_item)
        m_view->fitInView(m_item, Qt::IgnoreAspectRatio);
}

void PowerMapDialog::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    // A fit made by setImage before the dialog was shown used the view's size before layout, so it
    // is repeated here.
    fitImage();
}

void PowerMapDialog::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    fitImage();
}
