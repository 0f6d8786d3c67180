#include "ShortkeySettingWidget.h"
#include "ui_ShortkeySettingWidget.h"

#include "core/context/MainActionId.h"
#include "core/translations/Translate.h"
#include "widgets/controls/CMessageBox.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>

namespace {

constexpr int kNone = Qt::NoModifier;
constexpr int kShift = Qt::ShiftModifier;
constexpr int kCtrl = Qt::ControlModifier;
using A = MainActionId;

struct PageRow {
    MainActionId id;
    int key;
    int modifier;
    bool disabledFocusInEdit;
};

// The functions this page shows, with the combination each shows when the manager lacks it.
constexpr PageRow kPageRows[] = {
    {A::KeyMark, Qt::Key_F2, kNone, false},
    {A::KeyPreview, Qt::Key_F1, kNone, false},
    {A::KeyFocus, Qt::Key_F3, kNone, false},
    {A::KeyNewFile, Qt::Key_N, kCtrl, false},
    {A::KeyOpenFile, Qt::Key_O, kCtrl, false},
    {A::KeySaveFile, Qt::Key_S, kCtrl, false},
    {A::KeySaveFileAs, Qt::Key_S, kCtrl | kShift, false},
    {A::KeyMoveUp, Qt::Key_Up, kNone, true},
    {A::KeyMoveDown, Qt::Key_Down, kNone, true},
    {A::KeyMoveLeft, Qt::Key_Left, kNone, true},
    {A::KeyMoveRight, Qt::Key_Right, kNone, true},
    {A::KeyMoveUpCoarsely, Qt::Key_Up, kShift, true},
    {A::KeyMoveDownCoarsely, Qt::Key_Down, kShift, true},
    {A::KeyMoveLeftCoarsely, Qt::Key_Left, kShift, true},
    {A::KeyMoveRightCoarsely, Qt::Key_Right, kShift, true},
    {A::KeyMoveToOrigin, Qt::Key_C, kNone, true},
    {A::KeyGroup, Qt::Key_G, kCtrl, true},
    {A::KeyUnGroup, Qt::Key_U, kCtrl, true},
    {A::KeyFill, Qt::Key_L, kCtrl, true},
    {A::KeySelectAll, Qt::Key_A, kCtrl, true},
    {A::KeyReverseSelection, Qt::Key_I, kCtrl, true},
    {A::KeyCopy, Qt::Key_C, kCtrl, true},
    {A::KeyCut, Qt::Key_X, kCtrl, true},
    {A::KeyPaste, Qt::Key_V, kCtrl, true},
    {A::KeyUndo, Qt::Key_Z, kCtrl, true},
    {A::KeyRedo, Qt::Key_Y, kCtrl, true},
    {A::KeyScaleUp, Qt::Key_PageUp, kShift, true},
    {A::KeyScaleDown, Qt::Key_PageDown, kShift, false},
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
        if (row.id == A::KeyFocus && !withFocus)
            continue;
        ShortKeyMgr::KeyData k;
        k.id = idOf(row.id);
        k.key = row.key;
        k.modifier = row.modifier;
        k.enabled = true;
        k.disabledFocusInEdit = row.disabledFocusInEdit;
        m_keys[k.id] = k;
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
