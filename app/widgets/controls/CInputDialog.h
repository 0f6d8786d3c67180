#pragma once

#include "BoxRequest.h"
#include "CDialog.h"

#include <QRect>

#include <memory>

namespace Ui {
class CInputDialog;
}

// The program's one-line input box, callable from any thread.
//
//     CInputDialog::InputSet set;
//     set.title = tr("Rename");
//     set.text = currentName;
//     QString name;
//     if (CInputDialog::getInput(set, &name, this) == 2) ...
//
// getInput returns 2 on Confirm (the text is written to *textOut) and 1 on any other ending (*textOut
// is left as it was). Off the GUI thread the call blocks until the user has answered.
class CInputDialog : public CDialog {
    Q_OBJECT
public:
    // One input request.
    struct InputSet {
        InputSet();
        int buttons = 3; // bit 0 shows Cancel ("btn_no"), bit 1 Confirm ("btn_yes")
        QString noText; // Cancel's caption
        QString yesText; // Confirm's caption
        QString title;
        QString hint; // the prompt above the line
        QString text; // the line's initial text
        QString inputMask; // a QLineEdit input mask; empty for none
        QRect geometry; // the dialog's geometry; an invalid rectangle keeps the placement
        bool password = false; // echo as a password
    };

    explicit CInputDialog(QWidget* parent = nullptr);
    CInputDialog(const InputSet& set, QString* textOut, QWidget* parent);
    ~CInputDialog() override;

    void applyInputSet(const InputSet& set);
    QString inputText() const;
    int resultCode() const { return m_resultCode; } // 2 after Confirm, otherwise 1
    void retranslate() override;

    static int getInput(const InputSet& set, QString* textOut, QWidget* parent);

public slots:
    int exec() override;

private slots:
    void on_btn_yes_clicked();
    void on_btn_no_clicked();

private:
    BoxRequest request() const;
    bool press(int code);

    std::unique_ptr<Ui::CInputDialog> ui;
    int m_resultCode = 1;
    QString* m_textOut = nullptr;
};
