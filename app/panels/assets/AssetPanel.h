#pragma once

// What the four asset panels over the canvas (material pictures, components, seals, PDF pages)
// share: a thumbnail list beside a resize handle, the hand-over of a pressed entry to the panel's
// drawing tool, the switch to the pick tool when an entry is dragged out, and the width set by
// the handle within the panel's limits and remembered under the panel's name.

#include "widgets/controls/CWidget.h"
#include "widgets/controls/ImageListView.h"

#include <QPoint>

#include <initializer_list>

class QGridLayout;
class QLabel;
class SplitWidget;

class AssetPanel : public CWidget {
    Q_OBJECT

public:
    ImageListView* imageList() const { return m_list; }
    SplitWidget* splitHandle() const { return m_split; }
    int smallestWidth() const { return m_smallestWidth; }

public slots:
    void onNotifyLanguage();
    // The handle: 1 a drag began, 2 it moved to the global point pt, 0 it ended.
    void onSplitMousePos(int flag, QPoint pt);
    virtual void slot_rightKey_clicked(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index);

protected:
    // name: the class name, under which the size is remembered; smallestWidth: the narrowest the
    // handle makes the panel.
    AssetPanel(QWidget* parent, const QString& name, int smallestWidth);

    // Connects the list and the handle; dragOut: an entry dragged out of the list switches to the
    // pick tool.
    void connectList(bool dragOut);
    // The title row: the panel's label, then `buttons`, in row 0 of the list's block. Returns the label.
    QLabel* addTitleRow(std::initializer_list<QWidget*> buttons = {});
    // The initial width from the edition's oem.ini (group "UI"), in em.
    void applyInitialWidth(const QString& key, const QString& fallback);
    // The entry's file goes to the current tool when that is the panel's tool.
    virtual void handOver(const QString& path) = 0;
    // The context menu with its one action "delete" (text translated by the panel): the file is
    // removed from the disk and, when that worked, from the list.
    void runDeleteMenu(const QString& deleteText, const ImageListView::Image& img, const QModelIndex& index);

    QGridLayout* m_titleArea = nullptr; // row 0 of the list's block, filled by the panel
    QWidget* m_background = nullptr;

private:
    ImageListView* m_list = nullptr;
    SplitWidget* m_split = nullptr;
    int m_smallestWidth = 200;
};
