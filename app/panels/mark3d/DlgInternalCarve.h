#pragma once

#include "Section3DDialog.h"

// The 3-D internal carving (glass) dialog: a model carved inside glass layer by layer, the
// deepest layer first so that the beam never crosses a carved layer.
class DlgInternalCarve : public Section3DDialog {
    Q_OBJECT

public:
    DlgInternalCarve(std::shared_ptr<ZurClientProcess> client, QWidget* parent = nullptr);
};
