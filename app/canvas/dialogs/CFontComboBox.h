#pragma once

// The font chooser of the text page: a value combo box whose items stand for the fonts of a list
// the owner hands over (item data i = element i). While the list is open, a small window beside
// it shows the preview text set in the highlighted font, drawn by the canvas itself. It lives
// with the canvas because the preview is a canvas.

#include "widgets/controls/CComboBox.h"
#include "shape/Fonts.h"

#include <memory>
#include <vector>

class DocScene;
class DocView;

class CFontComboBox : public CComboBox {
    Q_OBJECT

public:
    explicit CFontComboBox(QWidget* parent = nullptr);
    ~CFontComboBox() override;

    void setFontList(std::vector<std::shared_ptr<FontEntity>> fonts);
    const std::vector<std::shared_ptr<FontEntity>>& fontList() const { return m_fonts; }
    void setPreviewText(const QString& text);
    QString previewText() const { return m_previewText; }

    // The preview window (hidden until an item is highlighted in the open list).
    DocView* previewView() const { return m_view; }
    DocScene* previewScene() const { return m_scene; }

    void showPopup() override;
    void hidePopup() override;

public slots:
    void slot_selectedItemChanged(int index);

private:
    QString m_previewText;
    std::vector<std::shared_ptr<FontEntity>> m_fonts;
    DocView* m_view = nullptr;
    DocScene* m_scene = nullptr;
};
