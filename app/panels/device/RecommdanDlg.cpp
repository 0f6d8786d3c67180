/*
 * Turns the measured sizes of a marked box into suggested correction values for a lens. The
 * constructor keeps the present values in m_current, fills the edits and starts the receiver,
 * whose measurements land in the same edits a user types in. Producing reads the edits, computes
 * from m_measured and m_current, and shows the outcome only once it has passed the range check.
 * The static ask() wraps this in one modal run and copies the final edits into the caller's array
 * on acceptance.
 */
#include "RecommdanDlg.h"
#include "ui_RecommdanDlg.h"

#include "MeasureReceiver.h"
#include "ParaPageDialog.h"

#include "core/utils/Theme.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurParamMgr.h"

#include <algorithm>

namespace {

// Both ends are excluded: 0.8 and 1.2 fail, 1.0 passes. A NaN fails too, since comparisons with it
// are false.
bool inDistortionRange(double v)
{
    return v > 0.8 && v < 1.2;
}

} // namespace

RecommdanDlg::RecommdanDlg(const RecommendValues& values, QWidget* parent, float theoryX, float theoryY)
    : CDialog(parent, defaultFlags(), QStringLiteral("RecommdanDlg"))
    , ui(std::make_unique<Ui::RecommdanDlg>())
{
    // Braces fill by position, so this order has to stay in step with the members of CalPar.
    m_current = {values.scaleX, values.scaleY, values.bucketX, values.bucketY,
                 values.prrlX,  values.prrlY,  values.trapeX,  values.trapeY};
    m_galvoSize = values.galvoSize;
    m_measured.X = theoryX;
    m_measured.Y = theoryY;
    ui->setupUi(this);
    initStyle();
    ui->label_3->setPixmap(QPixmap(ostrivane::Theme_ImagePath(QStringLiteral("plain/recommdan.bmp"))));
    const QPixmap barrel(ostrivane::Theme_ImagePath(QStringLiteral("plain/barrel_distortion.bmp")));
    const QPixmap parallel(ostrivane::Theme_ImagePath(QStringLiteral("plain/parallelogram_distortion.bmp")));
    const QPixmap trapezoid(ostrivane::Theme_ImagePath(QStringLiteral("plain/trapezoida_distortion.bmp")));
    ui->lblDistor1->setPixmap(barrel);
    ui->label_16->setPixmap(barrel);
    ui->lblHover1->setPixmap(parallel);
    ui->label_17->setPixmap(parallel);
    ui->lblTrapeDistor1->setPixmap(trapezoid);
    ui->label_18->setPixmap(trapezoid);

    m_receiver = new MeasureReceiver(MeasureReceiver::Box, this);
    connect(m_receiver, &MeasureReceiver::boxMeasured, this, [this](const QStringList& v) {
        CNumberDoubleEdit* edits[7] = {ui->leA, ui->leX1, ui->leX2, ui->leX3, ui->leY1, ui->leY2, ui->leY3};
        // A short list fills only the leading edits and surplus entries are ignored. The order is
        // A, X1 to X3, Y1 to Y3; leX and leY are not touched.
        for (int i = 0; i < 7 && i < v.size(); ++i)
            edits[i]->setText(v[i]);
    });
    syncValues(false);
    m_receiver->startServer();
    // The theoretical box is the work area of the first light source's lens.
    const GalvoParam& lens = ZurParamMgr::instance()->getZurParam(0).getParam("default").galvoParam;
    ui->leX->setValue(lens.workSizeW);
    ui->leY->setValue(lens.workSizeH);
}

RecommdanDlg::~RecommdanDlg() = default;

int RecommdanDlg::exec()
{
    armDialogButtons(this, QStringLiteral("btnOk"), QStringLiteral("btnClose"));
    return CDialog::exec();
}

// One table serves both directions: true copies the edits into the members, false the members into
// the edits. A new field needs a single row here to take part in both.
void RecommdanDlg::syncValues(bool fromControls)
{
    struct Binding {
        double* value;
        CNumberDoubleEdit* edit;
    };
    const Binding bindings[] = {
        {&m_measured.X, ui->leX},
        {&m_measured.Y, ui->leY},
        {&m_measured.A, ui->leA},
        {&m_measured.X1, ui->leX1},
        {&m_measured.X2, ui->leX2},
        {&m_measured.X3, ui->leX3},
        {&m_measured.Y1, ui->leY1},
        {&m_measured.Y2, ui->leY2},
        {&m_measured.Y3, ui->leY3},
        {&m_recommended.scaleX, ui->leScale1},
        {&m_recommended.scaleY, ui->leScale2},
        {&m_recommended.bucketX, ui->leDistor1},
        {&m_recommended.bucketY, ui->leDistor2},
        {&m_recommended.prrlX, ui->leHover1},
        {&m_recommended.prrlY, ui->leHover2},
        {&m_recommended.trapeX, ui->leTrapeDistor1},
        {&m_recommended.trapeY, ui->leTrapeDistor2},
    };
    for (const Binding& b : bindings) {
        if (fromControls)
            *b.value = b.edit->value();
        else
            b.edit->setValue(*b.value);
    }
}

// Reads the edits once more, so a value typed over a produced one is what the caller gets.
RecommendValues RecommdanDlg::result()
{
    syncValues(true);
    RecommendValues r;
    r.scaleX = m_recommended.scaleX;
    r.scaleY = m_recommended.scaleY;
    r.bucketX = m_recommended.bucketX;
    r.bucketY = m_recommended.bucketY;
    r.prrlX = m_recommended.prrlX;
    r.prrlY = m_recommended.prrlY;
    r.trapeX = m_recommended.trapeX;
    r.trapeY = m_recommended.trapeY;
    return r;
}

void RecommdanDlg::on_btnProduce_clicked()
{
    syncValues(true);
    CalibFunc::CalPar out;
    // The outcome goes to a local and m_current is not replaced by it, so pressing the button
    // twice starts from the same values instead of stacking one correction on another.
    if (!CalibFunc::getRecManParas(m_measured, m_galvoSize, m_current, out)) {
        CMessageBox::show(this, tr("Failed to find recommended values, please check!"),
                          CMessageBox::titleOperationFailed(), CMessageBox::Yes);
        return;
    }
    // The scales are percentages and need only be positive. One factor outside the range, say
    // bucketX = 1.25, rejects the whole set and leaves the edits as they were.
    const bool accepted = out.scaleX > 0 && out.scaleY > 0 && inDistortionRange(out.bucketX)
                          && inDistortionRange(out.bucketY) && inDistortionRange(out.prrlX)
                          && inDistortionRange(out.prrlY) && inDistortionRange(out.trapeX)
                          && inDistortionRange(out.trapeY);
    if (!accepted) {
        CMessageBox::show(this, tr("The recommended value parameter is out of range, please check!"),
                          CMessageBox::titleOperationFailed(), CMessageBox::Yes);
        return;
    }
    m_recommended = out;
    syncValues(false);
}

void RecommdanDlg::on_btnOk_clicked()
{
    accept();
}

void RecommdanDlg::on_btnClose_clicked()
{
    reject();
}

// On rejection the array stays untouched. The ninth entry, the galvo size, is input only: the copy
// below stops after eight.
bool RecommdanDlg::ask(QWidget* parent, double (&values)[9], float workWidth, float workHeight)
{
    const RecommendValues given {values[0], values[1], values[2], values[3], values[4],
                                 values[5], values[6], values[7], values[8]};
    RecommdanDlg dialog(given, parent, workWidth, workHeight);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const RecommendValues r = dialog.result();
    const double chosen[8] = {r.scaleX, r.scaleY, r.bucketX, r.bucketY, r.prrlX, r.prrlY, r.trapeX, r.trapeY};
    std::copy(chosen, chosen + 8, values);
    return true;
}
