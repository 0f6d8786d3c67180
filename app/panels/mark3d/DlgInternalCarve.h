#pragma once

#include "mark/DevPar.h"
#include "mark/MarkState.h"
#include "widgets/controls/CDialog.h"

#include <QString>

#include <cstdint>
#include <memory>

class ZurClientProcess;

namespace Ui {
class DlgInternalCarve;
}

// The 3-D internal carving (glass) dialog: a model carved layer by layer inside glass. This build
// offers no carving engine; the dialog says so, and keeps the connections the main window makes.
class DlgInternalCarve : public CDialog {
    Q_OBJECT

public:
    DlgInternalCarve(std::shared_ptr<ZurClientProcess> client, QWidget* parent = nullptr);
    ~DlgInternalCarve() override;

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
    std::unique_ptr<Ui::DlgInternalCarve> ui;
    std::shared_ptr<ZurClientProcess> m_client;
    int m_laserType = 0;
};
