#pragma once

// The row of recent documents on the news-and-videos home page: a new-project tile, then one tile
// per document with its thumbnail, name and drawing size. A press opens the document; each tile's
// menu button opens, shows in the file manager, renames in place or moves to the trash. When the
// tiles do not fit, arrow buttons at the ends scroll the row, repeatedly while held.

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QRectF>
#include <QScrollArea>

#include <cstdint>

class QHBoxLayout;
class QLabel;
class QTimer;
class CDocThumbnailItem;

// A line edit that reports Escape instead of handling it.
class CEscLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void escPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class CDocThumbnailItem : public QWidget {
    Q_OBJECT
public:
    explicit CDocThumbnailItem(QWidget* parent = nullptr);
    ~CDocThumbnailItem() override;

    void SetDocument(const QString& path, const QPixmap& pixmap, const QRectF& extent);
    void SetNewItem();
    void SetAreaRect(const QRect& rowRect) { m_areaRect = rowRect; }

    // Mouse entry points of the row (global points).
    void OnMouseEnter(const QPoint& globalPos);
    void OnMouseLeave();
    void OnMouseMove(const QPoint& globalPos);
    void OnMousePress(const QPoint& globalPos);
    bool WantsMouse(const QPoint& globalPos) const;
    bool HitRenameEditor(const QPoint& globalPos) const;

    void OpenDocument();
    void OpenLocation();
    void BeginRename();
    void EndRename(bool cancel);
    bool RenameTo(const QString& newName, bool showErrors);
    void MoveToRecycleBin();
    void UpdateNameLabel();
    void ShowPathTip();
    void Retranslate();

    QString path() const { return m_path; }
    bool isNewItem() const { return m_newItem; }
    QPushButton* contextButton() const { return m_contextButton; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* sizeLabel() const { return m_size; }
    QLabel* imageLabel() const { return m_image; }
    QLabel* newItemLabel() const { return m_newText; }
    CEscLineEdit* renameEditor() const { return m_editor; }
    QWidget* pathTip() const { return m_tip; }

    // The tile whose name is being edited, if any (one in the whole program).
    static CDocThumbnailItem* renamingItem();
    // Whether a tile's menu is open.
    static bool menuOpen();

signals:
    void signalRemoved(CDocThumbnailItem* pThis);

public slots:
    void onContextButtonClick(bool checked);
    void onMenuItemClick(uint32_t uID, int state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    bool inDescription(const QPoint& globalPos) const;

    QString m_path;
    QRect m_areaRect;
    QPointer<QWidget> m_tip;
    CEscLineEdit* m_editor = nullptr;
    bool m_newItem = false;

    QWidget* m_docFace = nullptr;
    QWidget* m_imageContainer = nullptr;
    QWidget* m_description = nullptr;
    QWidget* m_newFace = nullptr;
    QPushButton* m_contextButton = nullptr;
    QLabel* m_image = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_newIcon = nullptr;
    QLabel* m_newText = nullptr;
};

class RecentFileList : public QScrollArea {
    Q_OBJECT
public:
    // One of the two arrow buttons at the row's ends.
    class CForwardButton : public QPushButton {
    public:
        CForwardButton(int direction, QWidget* parent);
        void SetShade(const QColor& colour);
        QColor shade() const { return m_shade; }

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        int m_direction; // 1 left, 0 right
        QColor m_shade {255, 255, 255, 10};
    };

    explicit RecentFileList(QWidget* parent = nullptr);
    ~RecentFileList() override;

    void SetOwnerPage(QWidget* page) { m_owner = page; }
    bool AddItem(const QString& path, const QPixmap& thumbnail, const QRectF& extent);
    void Clear();
    bool Contains(const QString& path) const;

    // The tiles in display order, the new-project tile first.
    QList<CDocThumbnailItem*> items() const;
    CForwardButton* leftButton() const { return m_left; }
    CForwardButton* rightButton() const { return m_right; }
    CDocThumbnailItem* hoveredItem() const { return m_hovered; }
    bool longPressing() const { return m_longPress != nullptr; }

public slots:
    void onLeftwardButtonClick(bool checked);
    void onRightwardButtonClick(bool checked);
    void onThumbItemRemoved(CDocThumbnailItem* pItem);
    void OnLongPressTimer();
    void onNotifyLanguage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool HandleMouse(const QPoint& globalPos, int type);
    CDocThumbnailItem* ItemAt(const QPoint& globalPos) const;
    void ScrollStep(bool left);
    void UpdateItemAreas();
    void PlaceForwardButtons();
    void UpdateForwardShades();
    void StartLongPress();
    void StopLongPress();
    QRect globalRect() const;

    QPointer<QWidget> m_owner;
    QWidget* m_container = nullptr;
    QHBoxLayout* m_layout = nullptr;
    CForwardButton* m_left = nullptr;
    CForwardButton* m_right = nullptr;
    CDocThumbnailItem* m_hovered = nullptr;
    bool m_areasSet = false;
    QTimer* m_longPress = nullptr;
};
