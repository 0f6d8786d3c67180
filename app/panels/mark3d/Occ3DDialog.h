#pragma once

#include "mark/DevPar.h"
#include "mark/MarkState.h"
#include "widgets/controls/CDialog.h"

#include <QString>

#include <cstdint>
#include <memory>

class ZurClientProcess;

namespace Ui {
class Occ3DDialog;
}

// The 3-D relief dialog: a relief from a height map or an STL model, marked layer by layer.
// This build offers no relief engine; the dialog says so, and keeps the connections the main
// window makes (focus and Z moves out, device states and messages in).
class Occ3DDialog : public CDialog {
    Q_OBJECT

public:
    Occ3DDialog(std::shared_ptr<ZurClientProcess> client, QWidget* parent = nullptr);
    ~Occ3DDialog() override;

    // The laser source type of the working parameters (0 CO2, 1 YAG, 2 fibre, ...).
    void init(int laserType);
    int laserType() const { return m_laserType; }

signals:
    void signalAutoFocus();
    void signalMoveZAxis(float distance);
    // Device states and messages, relayed into the dialog.
    void signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString msg);
    void signalDevMsg(DevPar devPar, int32_t msgId, QString msg, QString param);

public slots:
    int exec() override;

private slots:
    void on_btn_close_clicked();

private:
    std::unique_ptr<Ui::Occ3DDialog> ui;
    std::shared_ptr<ZurClientProcess> m_client;
    int m_laserType = 0;
};
