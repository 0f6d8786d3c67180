#pragma once

#include "widgets/controls/CDialog.h"

#include "param/DeviceRecords.h"

#include <memory>

namespace Ui {
class PenParamLibrary;
}

// The pen parameter library ("笔号参数库"): named pen records kept in the "default" laser set of
// parameter set 0. The user stores the caller's pen under a name, deletes entries and picks one
// to take over. Entry 0 stands for the default pen: it always shows the first pen of the default
// pen list, cannot be deleted, and what it holds when the dialog closes becomes that pen. Both
// closing buttons hand the library back to the parameter manager (memory only, no file).
//
// Use: construct, setPenParam(), initList(), exec(); on 1, penParam() is the chosen entry (or the
// caller's pen when none was chosen).
class PenParamLibrary : public CDialog {
    Q_OBJECT
public:
    explicit PenParamLibrary(QWidget* parent = nullptr);
    ~PenParamLibrary() override;

    void setPenParam(const ZurPenParam& pen) { m_pen = pen; }
    ZurPenParam penParam() const { return m_pen; }
    // Fills the list and makes its first row current.
    void initList();

    // The library as the dialog holds it.
    const ZurPenArray& library() const { return m_list; }

    void retranslate() override;

private slots:
    void on_btn_curParamSaveAs_clicked();
    void on_btn_delCurParam_clicked();
    void on_btn_OK_clicked();
    void on_btn_Close_clicked();

private:
    void refreshList();
    void storeLibrary();

    ZurPenParam m_pen;
    int m_row = -1;
    ZurPenArray m_list;
    std::unique_ptr<Ui::PenParamLibrary> ui;
};
