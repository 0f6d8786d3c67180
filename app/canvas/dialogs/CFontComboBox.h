#pragma once

// The font chooser of the text page: a value combo box whose items stand for the fonts of a list
// the owner hands over (item data i = element i). While the list is open, a small window beside
// it shows the preview text set in the highlighted font, drawn by the canvas itself. It lives
// with the canvas because the preview is a canvas.

#include "shape/Fonts.h"
#include "widgets/controls/CComboBox.h"

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class DocScene;
class DocView;

class CFontComboBox : public CComboBox {
    Q_OBJECT

public:
    explicit CFontComboBox(QWidget* parent = nullptr);
    ~CFontComboBox() override;

    // The family part of a font name ("DejaVu Sans" of "DejaVu Sans[Bold]"): before the first "[",
    // trimmed.
    static QString familyText(const std::string& utf8Name);
    // What a list shows for each font, in list order: the family part alone when no other font of
    // the list has it, else family and style ("DejaVu Sans Bold"), so that every item names its own
    // face. Empty for a null font or one whose family part is empty (such a font gets no item).
    static QStringList itemTexts(const std::vector<std::shared_ptr<FontEntity>>& fonts);

    void setFontList(std::vector<std::shared_ptr<FontEntity>> fonts);
    const std::vector<std::shared_ptr<FontEntity>>& fontList() const { return m_fonts; }
    void setPreviewText(const QString& text);
    QString previewText() const { return m_previewText; }

    // The preview window and its scene: none until an item is first highlighted in the open list,
    // hidden again when the list closes.
    DocView* previewView() const { return m_view; }
    DocScene* previewScene() const { return m_scene; }

    void showPopup() override;
    void hidePopup() override;

public slots:
    void slot_selectedItemChanged(int index);

private:
    void ensurePreview();

    QString m_previewText;
    std::vector<std::shared_ptr<FontEntity>> m_fonts;
    DocView* m_view = nullptr;
    DocScene* m_scene = nullptr;
};
