#pragma once

#include "param/ShapeRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class ArrayDialog;
}

// Edits one array record on two pages, rows and columns or copies on a circle, and hands it back
// with the internal-array choice. It computes nothing: OK writes both pages into the record (the
// array always on), Cancel leaves the record as it was given.
class ArrayDialog : public CDialog {
    Q_OBJECT

public:
    explicit ArrayDialog(QWidget* parent = nullptr);
    ~ArrayDialog() override;

    // Hides the box "check_disableSerialModify"; its value still travels with the record.
    void setSerialLockHidden(bool hidden);
    // Shows the record; values outside a field's range are shown clamped into it.
    void setParam(ArrayParam param);
    // The record as confirmed (the one given until the dialog was accepted).
    ArrayParam getParam() const { return m_param; }
    // The state of "check_InnerArray" when the dialog was accepted; false before.
    bool isInnerArray() const { return m_inner; }

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void slot_typeChanged();
    void on_edit_rect_horCount_textEdited(const QString& text);
    void on_edit_rect_verCount_textEdited(const QString& text);
    void on_edit_circle_count_textEdited(const QString& text);
    void onNotifyLanguage();

private:
    void refresh();
    void showType(int type);

    std::unique_ptr<Ui::ArrayDialog> ui;
    ArrayParam m_param;
    bool m_inner = false;
};
