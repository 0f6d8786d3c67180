/*
 * Builds the window from its form; the close button hides it, so the same window can be shown
 * again.
 */
#include "draw/dialog/MatrixDialog.h"
#include "ui_MatrixDialog.h"

MatrixDialog::MatrixDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QStringLiteral("MatrixDialog")), ui(std::make_unique<Ui::MatrixDialog>())
{
    ui->setupUi(this);
    initStyle();
    setEscapeEnabled(true);
}

MatrixDialog::~MatrixDialog() = default;

void MatrixDialog::on_btn_close_clicked()
{
    hide();
}
