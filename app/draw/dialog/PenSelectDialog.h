#pragma once

#include "customUi/CDialog.h"
#include "draw/doc/DocScene.h"

#include <memory>

namespace Ui {
class PenSelectDialog;
}

// Lists the pens the shapes of a document use; on OK exactly the shapes of the chosen pen become
// the document's selection.
class PenSelectDialog : public CDialog {
    Q_OBJECT

public:
    explicit PenSelectDialog(QWidget* parent = nullptr);
    ~PenSelectDialog() override;

    void setScene(DocSceneHandle scene);

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    std::unique_ptr<Ui::PenSelectDialog> ui;
    DocSceneHandle m_scene;
};
