/*
 * Offers fonts in a combo box and draws a sample beside the open list. The highlighted signal
 * leads to slot_selectedItemChanged, which has ensurePreview build the canvas on first use, then
 * replaces its content with the preview text in that font; hidePopup hides the window again. The
 * static itemTexts stands apart from this and only works out the labels for a list of fonts.
 */
#include "CFontComboBox.h"

#include "canvas/items/TextObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "shape/TextEntity.h"
#include "zurDI/ZurDoc.h"

#include <QHash>

CFontComboBox::CFontComboBox(QWidget* parent)
    : CComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::highlighted), this, &CFontComboBox::slot_selectedItemChanged);
}

void CFontComboBox::ensurePreview()
{
    // A canvas of its own: made when a font is first highlighted, not with every text page.
    if (m_view)
        return;
    m_view = new DocView(nullptr, true);
    m_scene = new DocScene(std::make_shared<ZurDoc>(), m_view);
    // The tool tip type makes the view a window of its own, so it can float outside the combo box;
    // its position is therefore given in global coordinates.
    m_view->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setContentsMargins(2, 2, 2, 2);
    for (int kind = 0; kind < 3; ++kind)
        m_view->setRulerOption(kind, false);
    m_view->setFixedSize(200, 40);
    m_scene->setOriginVisible(false);
    m_view->hide();
    m_view->setStyleSheet(QStringLiteral("QWidget{ border: 1px solid #000000;}"));
    // No page frame behind the sample.
    m_view->setWorkArea(QRectF());
}

CFontComboBox::~CFontComboBox()
{
    // The scene refers to the view: it goes first, taking its private document with it.
    delete m_scene;
    delete m_view;
}

QString CFontComboBox::familyText(const std::string& utf8Name)
{
    // Without a "[" find returns npos, and substr then keeps the whole name.
    return QString::fromStdString(utf8Name.substr(0, utf8Name.find('['))).trimmed();
}

// Works in two passes: the first adds the style where a family has several faces, the second where
// a finished label still clashes. Given "A" in Regular, "A" in Bold and a family "A Bold" in
// Regular, the first pass gives "A Regular", "A Bold", "A Bold"; the second turns the last into "A
// Bold Regular".
QStringList CFontComboBox::itemTexts(const std::vector<std::shared_ptr<FontEntity>>& fonts)
{
    QStringList families;
    QHash<QString, int> faces;
    for (const auto& font : fonts) {
        families << (font ? familyText(font->name()) : QString());
        ++faces[families.back()];
    }
    // Dereferences the font, so it must not be called for a null one; those have an empty family,
    // which both callers rule out first.
    const auto withStyle = [&](int i) {
        const QString style = QString::fromStdString(fonts[size_t(i)]->style()).trimmed();
        return style.isEmpty() ? families[i] : families[i] + QLatin1Char(' ') + style;
    };
    QStringList texts;
    QHash<QString, int> uses;
    for (int i = 0; i < families.size(); ++i) {
        texts << (families[i].isEmpty() || faces.value(families[i]) < 2 ? families[i] : withStyle(i));
        ++uses[texts.back()];
    }
    // A lone face may read like another family's face ("X Bold" beside "X" in Bold): it shows its
    // style too.
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty() && uses.value(texts[i]) > 1 && faces.value(families[i]) < 2)
            texts[i] = withStyle(i);
    return texts;
}

void CFontComboBox::setFontList(std::vector<std::shared_ptr<FontEntity>> fonts)
{
    m_fonts = std::move(fonts);
}

void CFontComboBox::setPreviewText(const QString& text)
{
    m_previewText = text;
}

void CFontComboBox::showPopup()
{
    QComboBox::showPopup();
}

void CFontComboBox::hidePopup()
{
    if (m_view)
        m_view->hide();
    QComboBox::hidePopup();
}

void CFontComboBox::slot_selectedItemChanged(int index)
{
    ensurePreview();
    // Cleared before the index check, so an index outside the list leaves no sample of the earlier
    // font.
    m_scene->clearObjects();
    if (index < 0 || index >= int(m_fonts.size()))
        return;
    auto object = QSharedPointer<TextObject>::create();
    DS_Text record;
    record.textParam.changeFontSize(10.0f);
    record.textParam.changeFont(m_fonts[size_t(index)]);
    record.content = m_previewText.toStdWString();
    TextObject::applyTextRecord(std::dynamic_pointer_cast<TextEntity>(object->sdk_shape()), record);
    m_scene->addObject(object, false);
    m_view->fitRect(object->sceneRect(), 5);
    // Puts the window 10 pixels past the right edge: for a box 150 wide, 160 from its left edge.
    m_view->move(mapToGlobal(QPoint(10, 0)) + QPoint(width(), 0));
    m_view->show();
}
