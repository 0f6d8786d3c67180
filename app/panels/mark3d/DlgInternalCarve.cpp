/*
 * Sets up the shared section dialog for internal carving, passing true as its flag.
 */
#include "DlgInternalCarve.h"

DlgInternalCarve::DlgInternalCarve(std::shared_ptr<ZurClientProcess> client, QWidget* parent)
    : Section3DDialog(std::move(client), true, tr("3D内雕"), parent)
{
}
