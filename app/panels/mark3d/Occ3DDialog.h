#pragma once

#include "Section3DDialog.h"

// The 3-D relief dialog: a relief from a height map or an STL model, cut from the surface down
// layer by layer.
class Occ3DDialog : public Section3DDialog {
    Q_OBJECT

public:
    Occ3DDialog(std::shared_ptr<ZurClientProcess> client, QWidget* parent = nullptr);
};
