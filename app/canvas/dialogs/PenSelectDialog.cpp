/*
 * Collects the distinct pens used by a scene's objects into a table and, on OK, selects by the
 * chosen pen. setDocScene must run before exec, since it both fills the table and keeps the scene
 * that OK acts on. The pen number travels inside the table item as its type, so no text has to be
 * parsed back.
 */
#include "PenSelectDialog.h"
#include "ui_PenSelectDialog.h"

#include "canvas/items/InteractiveObject.h"
#include "doc/ColorMgr.h"
#include "shape/ShapeEntity.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QTableWidgetItem>

#include <vector>

namespace {

constexpr int kLastPen = 31;

} // namespace

PenSelectDialog::PenSelectDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::PenSelectDialog)
{
    ui->setupUi(this);
}

PenSelectDialog::~PenSelectDialog() = default;

void PenSelectDialog::setDocScene(DocSceneHandle scene)
{
    m_scene = std::move(scene);
    m_objects.clear();
    ui->tableWidget->setRowCount(0);
    // With no scene the table stays empty and OK selects nothing.
    if (!m_scene)
        return;
    for (const QSharedPointer<InteractiveObject>& object : m_scene->objects())
        m_objects.push_back(object);

    std::vector<int> pens;
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        const ShapePtr entity = object ? object->sdk_shape() : ShapePtr();
        if (!entity)
            continue;
        const int pen = entity->getPenNo();
        // Shapes with pens 3, 0, 3 give two rows, 3 then 0; pens above 31 are left out.
        if (pen <= kLastPen && std::find(pens.begin(), pens.end(), pen) == pens.end())
            pens.push_back(pen);
    }
    // The program's fixed pen colours, as a fresh palette holds them.
    static const ColorMgr palette;
    // The rows must exist first, because setItem ignores a row outside the table.
    ui->tableWidget->setRowCount(int(pens.size()));
    for (int row = 0; row < int(pens.size()); ++row) {
        const int pen = pens[size_t(row)];
        ui->tableWidget->setItem(row, 0, new QTableWidgetItem(QString::number(pen), pen));
        auto* colour = new QTableWidgetItem(pen);
        colour->setBackground(palette.getColor(pen).toQColor());
        ui->tableWidget->setItem(row, 1, colour);
    }
}

int PenSelectDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void PenSelectDialog::on_btn_ok_clicked()
{
    const int row = ui->tableWidget->currentRow();
    // With no current row (-1) the scene's selection stays as it is, and the dialog is still
    // accepted.
    if (row >= 0 && m_scene)
        if (const QTableWidgetItem* item = ui->tableWidget->item(row, 0))
            m_scene->selectByPen(item->type());
    accept();
}

void PenSelectDialog::on_btn_cancel_clicked()
{
    reject();
}
