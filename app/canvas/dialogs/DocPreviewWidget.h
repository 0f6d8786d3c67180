#pragma once

// The preview pane of the file preview dialogs: a canvas over a document of its own and a check
// box that switches the preview on and off. The canvas is look-only: its scene hands no mouse
// input to the drawing tools, and nothing it opens reaches the documents of the open tabs.

#include "widgets/controls/CWidget.h"

#include <QRectF>

#include <memory>

namespace Ui {
class DocPreviewWidget;
}

class DocScene;
class DocView;
class FilePreviewBase;

class DocPreviewWidget : public CWidget {
    Q_OBJECT

public:
    DocPreviewWidget(FilePreviewBase* owner, QWidget* parent);
    ~DocPreviewWidget() override;

    // Sets the box without telling the owner, shows or hides the view and fits the rectangle.
    void setPreviewEnabled(bool on);
    bool isPreviewEnabled() const;
    // Stores the rectangle (scene units) and fits it with margin 20.
    void setPreviewRect(const QRectF& rect);
    QRectF previewRect() const { return m_rect; }
    void fitPreview(int margin);

    DocScene* scene() const { return m_scene; }
    DocView* view() const;

    void retranslate() override;

public slots:
    void on_check_previewEnable_stateChanged(int state);
    void onNotifyLanguage();

private:
    std::unique_ptr<Ui::DocPreviewWidget> ui;
    DocScene* m_scene = nullptr;
    FilePreviewBase* m_owner;
    QRectF m_rect {-50, -50, 100, 100};
};
