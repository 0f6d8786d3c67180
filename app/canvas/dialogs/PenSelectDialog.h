#pragma once

#include "canvas/scene/DocScene.h"
#include "widgets/controls/CDialog.h"

#include <QSharedPointer>
#include <QVector>

#include <memory>

class InteractiveObject;

namespace Ui {
class PenSelectDialog;
}

// Lists the pens (0 to 31) the shapes of a document use, in the order they first occur, each with
// its colour; on OK exactly the shapes of the chosen pen become the scene's selection. The list is
// read once, when the scene is given.
class PenSelectDialog : public CDialog {
    Q_OBJECT

public:
    explicit PenSelectDialog(QWidget* parent = nullptr);
    ~PenSelectDialog() override;

    void setDocScene(DocSceneHandle scene);

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    std::unique_ptr<Ui::PenSelectDialog> ui;
    DocSceneHandle m_scene;
    QVector<QSharedPointer<InteractiveObject>> m_objects;
};
