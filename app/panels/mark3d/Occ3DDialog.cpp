/*
 * Relief counterpart of the carving dialog: same base, but the flag is false.
 */
#include "Occ3DDialog.h"

Occ3DDialog::Occ3DDialog(std::shared_ptr<ZurClientProcess> client, QWidget* parent)
    : Section3DDialog(std::move(client), false, tr("3D浮雕"), parent)
{
}
