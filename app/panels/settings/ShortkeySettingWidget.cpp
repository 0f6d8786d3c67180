#include "ShortkeySettingWidget.h"
#include "ui_ShortkeySettingWidget.h"

#include "widgets/controls/CMessageBox.h"
#include "core/translations/Translate.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>

namespace {

constexpr int kNone = Qt::NoModifier;
constexpr int kShift = Qt::ShiftModifier;
constexpr int kCtrl = Qt::ControlModifier;
constexpr int kFocusId = 0x1003;

struct PageRow {
    int id;
    int key;
    int modifier;
    bool disabledFocusInEdit;
};

// The functions this page shows, with the combination each shows when the manager lacks it.
constexpr PageRow kPageRows[] = {
    {0x1001, Qt::Key_F2, kNone, false},         {0x1002, Qt::Key_F1, kNone, false},
    {kFocusId, Qt::Key_F3, kNone, false},       {0x2001, Qt::Key_N, kCtrl, false},
    {0x2002, Qt::Key_O, kCtrl, false},          {0x2003, Qt::Key_S, kCtrl, false},
    {0x2004, Qt::Key_S, kCtrl | kShift, false}, {0x3002, Qt::Key_Up, kNone, true},
    {0x3003, Qt::Key_Down, kNone, true},        {0x3004, Qt::Key_Left, kNone, true},
    {0x3005, Qt::Key_Right, kNone, true},       {0x3006, Qt::Key_Up, kShift, true},
    {0x3007, Qt::Key_Down, kShift, true},       {0x3008, Qt::Key_Left, kShift, true},
    {0x3009, Qt::Key_Right, kShift, true},      {0x300A, Qt::Key_C, kNone, true},
    {0x300D, Qt::Key_G, kCtrl, true},           {0x300E, Qt::Key_U, kCtrl, true},
    {0x3011, Qt::Key_L, kCtrl, true},           {0x3014, Qt::Key_A, kCtrl, true},
    {0x3015, Qt::Key_I, kCtrl, true},           {0x3016, Qt::Key_C, kCtrl, true},
    {0x3017, Qt::Key_X, kCtrl, true},           {0x3018, Qt::Key_V, kCtrl, true},
    {0x3019, Qt::Key_Z, kCtrl, true},           {0x301A, Qt::Key_Y, kCtrl, true},
    {0x301B, Qt::Key_PageUp, kShift, true},     {0x301C, Qt::Key_PageDown, kShift, false},
};

QLabel* centredLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ShortkeySettingWidget::ShortkeySettingWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ShortkeySettingWidget>())
{
    ui->setupUi(this);
    ui->tableWidget->setColumnCount(3);
    ui->tableWidget->setHorizontalHeaderLabels({tr("Function"), tr("Short key"), tr("Edit-disabled")});
    loadShortcuts();
    refreshTable();
    ui->tableWidget->setColumnHidden(2, true);
    ui->btn_reset->hide();
    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
}

ShortkeySettingWidget::~ShortkeySettingWidget() = default;

void ShortkeySettingWidget::loadShortcuts()
{
    m_keys.clear();
    std::map<int, ShortKeyMgr::KeyData> manager;
    for (const ShortKeyMgr::KeyData& k : ShortKeyMgr::instance()->keyDataList())
        manager.emplace(k.id, k);

    const bool withFocus = ShortKeyMgr::focusShortcutOffered();
    for (const PageRow& row : kPageRows) {
        if (row.id == kFocusId && !withFocus)
            continue;
        ShortKeyMgr::KeyData k;
        k.id = row.id;
        k.key = row.key;
        k.modifier = row.modifier;
        k.enabled = true;
        k.disabledFocusInEdit = row.disabledFocusInEdit;
        m_keys[row.id] = k;
    }
    for (auto& [id, key] : m_keys) {
        const auto found = manager.find(id);
        if (found != manager.end())
            key = found->second;
    }
}

void ShortkeySettingWidget::refreshTable()
{
    QTableWidget* table = ui->tableWidget;
    table->clearContents();
    table->setRowCount(int(m_keys.size()));
    table->setColumnWidth(0, 260);
    table->setColumnWidth(1, 260);
    table->setColumnWidth(2, 150);
    int row = 0;
    for (const auto& [id, k] : m_keys) {
        table->setCellWidget(row, 0, centredLabel(Translate::shortcutName(id)));
        QLabel* keys = centredLabel(QKeySequence(k.key + k.modifier).toString(QKeySequence::NativeText));
        keys->setProperty("KEYID", id);
        table->setCellWidget(row, 1, keys);
        table->setCellWidget(row, 2,
                             centredLabel(k.disabledFocusInEdit ? QStringLiteral("Yes") : QStringLiteral("No")));
        ++row;
    }
}

void ShortkeySettingWidget::on_btn_reset_clicked()
{
    if (CMessageBox::show(this, tr("Sure to reset shortcut keys?"), CMessageBox::titleTip(),
                          CMessageBox::Yes | CMessageBox::No)
        != CMessageBox::Yes)
        return;
    ShortKeyMgr::instance()->resetToDefaults();
    loadShortcuts();
    refreshTable();
}

void ShortkeySettingWidget::on_tableWidget_cellDoubleClicked(int, int)
{
    // The table is for reading only.
}
