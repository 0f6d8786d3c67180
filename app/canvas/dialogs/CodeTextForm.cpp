/*
 * Prepares the text controls shared by the code dialogs, finds a record's font and edits its fill.
 * The caller must keep the vector setUp returns, since load and read use it to turn fonts into
 * combo indexes and back.
 */
#include "CodeTextForm.h"

#include "FillDialog.h"
#include "widgets/controls/FormUtils.h"

#include <QSignalBlocker>

namespace codetext {

std::vector<FontPtr> setUp(CComboBox* fonts, CComboBox* pens, QGroupBox* fill, CNumberDoubleEdit* height,
                           std::initializer_list<CNumberDoubleEdit*> spans)
{
    std::vector<FontPtr> list = FontMgr::instance()->installedFontList();
    {
        // Keeps the combo's signals quiet while it is filled.
        const QSignalBlocker block(fonts);
        for (size_t i = 0; i < list.size(); ++i)
            fonts->addValueItem(QVariant(int(i)), QString::fromStdString(list[i]->name()));
    }
    fillPenComboBox(pens);
    fill->hide();
    height->setRange(1, 20, 0);
    for (CNumberDoubleEdit* edit : spans)
        edit->setRange(-1000, 1000, 2);
    return list;
}

int fontIndex(const std::vector<FontPtr>& fonts, const FontPtr& font)
{
    // A null font ends the loop at once and gives 0, the first entry.
    for (size_t i = 0; font && i < fonts.size(); ++i) {
        if (fonts[i] && fonts[i]->type() == font->type() && fonts[i]->name() == font->name())
            return int(i);
    }
    return 0;
}

void editFill(QWidget* parent, FillParam& fill)
{
    FillDialog dialog(parent);
    dialog.setParam(FillDialogParam(fill));
    if (dialog.exec() == QDialog::Accepted)
        fill = FillParam(dialog.getParam());
}

} // namespace codetext
