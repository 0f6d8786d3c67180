/*
 * Fills a table with the distinct pen numbers found in a scene and turns the chosen row into a
 * selection of the matching shapes. setScene has to run before exec, since it both fills the table
 * and keeps the scene handle that the OK slot walks again. The pen number travels between the two
 * as item data under kPenRole.
 */
#include "draw/dialog/PenSelectDialog.h"
#include "ui_PenSelectDialog.h"

#include "customUi/DialogAnswerHook.h"
#include "shape/ShapeEntity.h"

#include <QTableWidgetItem>

#include <set>

namespace {

constexpr int kPenRole = Qt::UserRole;

} // namespace

PenSelectDialog::PenSelectDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString()), ui(new Ui::PenSelectDialog)
{
    ui->setupUi(this);
}

PenSelectDialog::~PenSelectDialog() = default;

void PenSelectDialog::setScene(DocSceneHandle scene)
{
    m_scene = std::move(scene);
    ui->tableWidget->setRowCount(0);
    if (!m_scene)
        return;
    // The set drops duplicates and sorts: shapes with pens 3, 1 and 3 give the rows 1 and 3.
    std::set<int> pens;
    for (const QSharedPointer<InteractiveObject>& object : m_scene->objects())
        if (object)
            if (const ShapePtr e = object->sdk_shape())
                pens.insert(e->getPenNo());
    for (int pen : pens) {
        const int row = ui->tableWidget->rowCount();
        ui->tableWidget->insertRow(row);
        auto* item = new QTableWidgetItem(QString::number(pen));
        item->setData(kPenRole, pen);
        ui->tableWidget->setItem(row, 0, item);
    }
}

int PenSelectDialog::exec()
{
    // An armed answer goes through the buttons, non-zero to OK and zero to Cancel, so it takes the
    // same path as a click.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void PenSelectDialog::on_btn_ok_clicked()
{
    // Without a current row the selection stays as it is, yet the dialog is still accepted.
    const QTableWidgetItem* item = ui->tableWidget->currentItem();
    if (item && m_scene) {
        const int pen = item->data(kPenRole).toInt();
        ObjectList chosen;
        for (const QSharedPointer<InteractiveObject>& object : m_scene->objects())
            if (object)
                if (const ShapePtr e = object->sdk_shape(); e && e->getPenNo() == pen)
                    chosen.push_back(object);
        // Through the document, so that everyone following its selection hears of it.
        m_scene->setSelection(chosen, true);
    }
    accept();
}

void PenSelectDialog::on_btn_cancel_clicked()
{
    reject();
}
