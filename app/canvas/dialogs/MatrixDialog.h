#pragma once

#include "canvas/scene/DocScene.h"
#include "widgets/controls/CDialog.h"

#include <QMap>
#include <QPair>

class CImageButton;
class MatrixBase;
class MatrixLean;
class MatrixMirror;
class MatrixMove;
class MatrixRotate;
class MatrixSize;
class QPushButton;
class QStackedWidget;

// The transform window: one page at a time (move, rotate, mirror, size, lean) over the selection
// of the current document. It stays on top without blocking; closing only hides it. The main
// window owns it, tells it the current document and the documents that close, and ends it with
// itself.
class MatrixDialog : public CDialog {
    Q_OBJECT

public:
    explicit MatrixDialog(QWidget* parent = nullptr);
    ~MatrixDialog() override;

    // The page whose button is down, or null.
    MatrixBase* currentPage() const;
    void selectPage(CImageButton* button);
    void addPage(CImageButton* button, const QString& normalImage, const QString& downImage, QWidget* page,
                 MatrixBase* widget);

    MatrixMove* movePage() const { return m_move; }
    MatrixRotate* rotatePage() const { return m_rotate; }
    MatrixMirror* mirrorPage() const { return m_mirror; }
    MatrixSize* sizePage() const { return m_size; }
    MatrixLean* leanPage() const { return m_lean; }
    QList<MatrixBase*> pages() const;

    void retranslate() override;

public slots:
    void slot_switch_page();
    void slot_apply();
    void slot_applyToCopy();
    void slot_exit();
    void on_currentDoc_changed(DocSceneHandle doc);
    void on_docChanged(QString id);
    // The document of that scene id closed: the pages let go of its scene and show disabled.
    void on_docClosed(QString id);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makePage(const char* pageName, const char* layoutName, MatrixBase* widget, const char* widgetName);

    // In table order: move, rotate, mirror, size, lean.
    QList<CImageButton*> m_order;
    QMap<CImageButton*, QPair<QWidget*, MatrixBase*>> m_pages;
    QStackedWidget* m_stack = nullptr;
    QPushButton* m_applyToCopy = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_exit = nullptr;
    MatrixMove* m_move = nullptr;
    MatrixRotate* m_rotate = nullptr;
    MatrixMirror* m_mirror = nullptr;
    MatrixSize* m_size = nullptr;
    MatrixLean* m_lean = nullptr;
    QMetaObject::Connection m_docConnection;
};
