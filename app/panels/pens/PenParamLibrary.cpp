/*
 * Edits a working copy of the pen library and writes it back as a whole when one of the two
 * closing buttons is pressed. The constructor loads the copy and puts the current first default
 * pen into entry 0. The slots change only that copy and rebuild the list widget from it, so a row
 * number is also an index into the copy. The constructor leaves the widget empty, which is why
 * initList has to run before the dialog is shown.
 */
#include "PenParamLibrary.h"
#include "ui_PenParamLibrary.h"

#include "ModifyPenName.h"
#include "PenDisplay.h"
#include "widgets/controls/CMessageBox.h"

#include "zurDI/ZurParamMgr.h"

#include <QByteArray>
#include <QListWidget>

namespace {

const char* const kWorkingSet = "default";

// The length is bounded by the array size because a name that fills the array has no terminating
// zero.
QByteArray nameBytes(const ZurPenParam& pen)
{
    return QByteArray(pen.penName, int(qstrnlen(pen.penName, kPenNameBytes)));
}

} // namespace

PenParamLibrary::PenParamLibrary(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , m_list(kPenCount)
    , ui(new Ui::PenParamLibrary)
{
    ui->setupUi(this);
    initStyle();

    const ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    const std::vector<ZurPenParam>& stored = param.laserSets().getParam(kWorkingSet).penLibrary;
    m_list.assign(stored.begin(), stored.end());
    // A library that was never stored is empty; it still has its default entry.
    if (m_list.empty())
        m_list.emplace_back();
    if (!param.defaultPens.empty())
        m_list[0] = param.defaultPens[0];

    ui->btn_setCurParamToDefault->hide();
}

PenParamLibrary::~PenParamLibrary() = default;

void PenParamLibrary::retranslate()
{
    ui->retranslateUi(this);
}

void PenParamLibrary::refreshList()
{
    QListWidget* list = ui->lwt_PenList;
    list->clear();
    for (const ZurPenParam& entry : m_list)
        list->addItem(pendisplay::penName(entry));
    // No row is selected after a rebuild, so pressing OK straight after saving or deleting keeps
    // the caller's pen.
    list->setCurrentRow(-1);
}

void PenParamLibrary::initList()
{
    refreshList();
    ui->lwt_PenList->setCurrentRow(0);
}

void PenParamLibrary::on_btn_curParamSaveAs_clicked()
{
    ModifyPenName dialog(this, pendisplay::penName(m_pen));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QByteArray name = dialog.penName().toUtf8();

    // Names are compared as UTF-8 bytes, so upper and lower case count as different, and the first
    // match is taken.
    int match = -1;
    for (size_t i = 0; i < m_list.size(); ++i) {
        if (nameBytes(m_list[i]) == name) {
            match = int(i);
            break;
        }
    }
    ZurPenParam entry = m_pen;
    entry.setName(name.toStdString());
    if (match >= 0) {
        const int answer
            = CMessageBox::show(this, tr("The Parameter Name Already Exists! Do You Cover The Old Parameters?"),
                                CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No);
        if (answer != CMessageBox::Yes)
            return;
        entry.penId = match;
        // Overwriting entry 0 also changes the default pen, because storeLibrary copies that entry
        // there.
        m_list[size_t(match)] = entry;
    } else {
        entry.penId = int(m_list.size());
        m_list.push_back(entry);
    }
    refreshList();
}

void PenParamLibrary::on_btn_delCurParam_clicked()
{
    m_row = ui->lwt_PenList->currentRow();
    if (m_row < 0 || m_row >= int(m_list.size())) {
        CMessageBox::show(this, tr("Please Select A Parameter First"), CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    if (m_row == 0) {
        CMessageBox::show(this, tr("Cannot Delete Default Configs, Please Re-Select"), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return;
    }
    // The later entries keep their pen numbers.
    m_list.erase(m_list.begin() + m_row);
    refreshList();
}

void PenParamLibrary::on_btn_OK_clicked()
{
    m_row = ui->lwt_PenList->currentRow();
    // Row 0, which initList makes current, is no choice: OK on it leaves m_pen as the caller set
    // it.
    if (m_row > 0 && m_row < int(m_list.size()))
        m_pen = m_list[size_t(m_row)];
    storeLibrary();
    accept();
}

void PenParamLibrary::on_btn_Close_clicked()
{
    // Saved and deleted entries are kept on this way out too; only the takeover into m_pen is left
    // out.
    storeLibrary();
    reject();
}

void PenParamLibrary::storeLibrary()
{
    ZurParamMgr* mgr = ZurParamMgr::instance();
    // Fetched again instead of kept from the constructor, so that other parameters changed in the
    // meantime are not overwritten with old values. Both this and the laser set are copies: the
    // edits reach the manager only through setParam followed by setZurParam.
    ZurParam param = mgr->getZurParam(0);
    ZurLaserSet set = param.laserSets().getParam(kWorkingSet);
    set.penLibrary.assign(m_list.begin(), m_list.end());
    if (!param.defaultPens.empty() && !m_list.empty())
        param.defaultPens[0] = m_list[0];
    param.laserSets().setParam(set);
    mgr->setZurParam(param, 0);
}
