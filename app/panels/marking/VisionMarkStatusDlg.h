#pragma once

#include "widgets/controls/CDialog.h"

#include <QPointer>

#include <memory>

class MarkMgrDlgKEV;
class QLabel;
class QPushButton;
class ZurDoc;

// The status dialog of batch vision marking: the marking panel opens it modally with itself and
// the current document. The marking loop that finds workpieces with the camera and marks each
// one through the panel comes with the vision module; until then the dialog shows its state and
// Stop closes it.
class VisionMarkStatusDlg : public CDialog {
    Q_OBJECT

public:
    VisionMarkStatusDlg(QWidget* parent, MarkMgrDlgKEV* panel, std::shared_ptr<ZurDoc> doc);
    ~VisionMarkStatusDlg() override;

    MarkMgrDlgKEV* panel() const { return m_panel; }
    std::shared_ptr<ZurDoc> document() const { return m_doc; }

    void retranslate() override;

private:
    QPointer<MarkMgrDlgKEV> m_panel;
    std::shared_ptr<ZurDoc> m_doc;
    QLabel* m_status = nullptr;
    QPushButton* m_stop = nullptr;
};
