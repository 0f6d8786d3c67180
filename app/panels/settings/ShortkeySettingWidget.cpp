/*
 * Builds the list of shortcuts and draws it as a table of labels. loadShortcuts fills m_keys from
 * the page's own defaults and lays the shortcut manager's records over them; refreshTable then
 * draws m_keys and asks the manager nothing. Whoever changes the manager's table therefore has to
 * call both, in that order, as the constructor and the reset do.
 */
#include "ShortkeySettingWidget.h"
#include "ui_ShortkeySettingWidget.h"

#include "core/context/MainActionId.h"
#include "core/translations/Translate.h"
#include "widgets/controls/CMessageBox.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>

#include <algorithm>
#include <iterator>

namespace {

using A = MainActionId;

// The manager's functions this page does not show.
constexpr MainActionId kNotShown[] = {A::KeyRemoveSelection, A::KeyCombine, A::KeySplit, A::KeyConvertToBezier};

// What the page shows for a function the manager lacks: the manager's default, but centring shows
// "C" without Shift and zooming out is not silent in a field.
ShortkeySettingWidget::KeyTable pageDefaults()
{
    ShortkeySettingWidget::KeyTable table;
    for (ShortKeyMgr::KeyData k : ShortKeyMgr::defaultKeyDataList(ShortKeyMgr::focusShortcutOffered())) {
        if (std::find_if(std::begin(kNotShown), std::end(kNotShown), [&](MainActionId id) { return idOf(id) == k.id; })
            != std::end(kNotShown))
            continue;
        if (k.id == idOf(A::KeyMoveToOrigin))
            k.modifier = Qt::NoModifier;
        if (k.id == idOf(A::KeyScaleDown))
            k.disabledFocusInEdit = false;
        table[k.id] = k;
    }
    return table;
}

// The label starts without a parent; setCellWidget hands it to the table, which then owns it.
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
    // Has to come before refreshTable, since m_keys is empty until then.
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
    m_keys = pageDefaults();
    for (const ShortKeyMgr::KeyData& k : ShortKeyMgr::instance()->keyDataList()) {
        const auto shown = m_keys.find(k.id);
        // Only ids already on the page are replaced, so a manager record for one of the kNotShown
        // functions is dropped here. The whole record is taken over: the page's own changes to
        // centring and zooming out survive only where the manager has no record.
        if (shown != m_keys.end())
            shown->second = k;
    }
}

void ShortkeySettingWidget::refreshTable()
{
    QTableWidget* table = ui->tableWidget;
    table->clearContents();
    // The rows must exist before the loop, as setCellWidget cannot place a widget in a cell
    // outside the table.
    table->setRowCount(int(m_keys.size()));
    table->setColumnWidth(0, 260);
    table->setColumnWidth(1, 260);
    table->setColumnWidth(2, 150);
    int row = 0;
    for (const auto& [id, k] : m_keys) {
        table->setCellWidget(row, 0, centredLabel(Translate::shortcutName(id)));
        // Qt keeps modifier bits above the key codes, so the sum is one combined code: Ctrl
        // (0x04000000) plus C (0x43) gives 0x04000043, shown as "Ctrl+C" on Windows. Key and
        // modifier both 0 give an empty text.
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
    // The manager changes first; m_keys is a copy and shows the defaults only after it is loaded
    // and drawn again.
    ShortKeyMgr::instance()->resetToDefaults();
    loadShortcuts();
    refreshTable();
}

void ShortkeySettingWidget::on_tableWidget_cellDoubleClicked(int, int)
{
    // The table is for reading only.
}
