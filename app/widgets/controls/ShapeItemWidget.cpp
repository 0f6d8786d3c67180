/*
 * Keeps a row's labels, icon and toggles in step with the state held in its members. The setters
 * redraw what they concern, while isSelected() redoes the label style and the images together,
 * because each depends on the selection. A click on a toggle goes to the object list's handler
 * with the new checked state; the row's own hidden and locked flags change only through
 * setHiddenState() and setLockState().
 */
#include "ShapeItemWidget.h"
#include "ui_ShapeItemWidget.h"

#include "IObjListRowHandler.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"

#include <QFontMetrics>
#include <QSignalBlocker>
#include <QStyle>

namespace {

const QString kSelectedClass = QStringLiteral("selected");
const QString kWhite = QStringLiteral("_white");

// Truncated to whole pixels: an em of 16 gives 12.8, so 12.
int imageSide()
{
    return int(0.8 * ostrivane::Style_OneEmSize());
}

} // namespace

ShapeItemWidget::ShapeItemWidget(QSharedPointer<InteractiveObject> object, QWidget* parent)
    : CWidget(parent, Qt::WindowFlags(), QString())
    , m_object(std::move(object))
    , ui(new Ui::ShapeItemWidget)
{
    ui->setupUi(this);
    ui->btn_hidden->setCheckable(true);
    ui->btn_lock->setCheckable(true);
    // clicked() comes from a click and not from setChecked(), so states set by code never reach
    // the handler. Without a handler, a click changes only the button's own check state.
    connect(ui->btn_hidden, &QPushButton::clicked, this, [this](bool checked) {
        if (IObjListRowHandler* list = IObjListRowHandler::instance())
            list->onRowVisibleClicked(this, checked);
    });
    connect(ui->btn_lock, &QPushButton::clicked, this, [this](bool checked) {
        if (IObjListRowHandler* list = IObjListRowHandler::instance())
            list->onRowLockClicked(this, checked);
    });
    // A plain QWidget subclass needs this to paint the background its style sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_StyleSheetTarget);
}

ShapeItemWidget::~ShapeItemWidget()
{
    delete ui;
}

void ShapeItemWidget::setName(const QString& name)
{
    // The tool tip doubles as the store of the full name, so an unchanged name costs no new
    // layout.
    if (ui->label_name->toolTip() == name)
        return;
    ui->label_name->setToolTip(name);
    elideName();
}

void ShapeItemWidget::elideName()
{
    // Starts from the full name, since the label's text may already be cut.
    QString text = ui->label_name->toolTip();
    // Each character becomes one space, so a "\r\n" leaves two.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetrics metrics(ui->label_name->font());
    ui->label_name->setText(metrics.elidedText(text, Qt::ElideRight, ui->label_name->width()));
}

QString ShapeItemWidget::nameText() const
{
    return ui->label_name->text();
}

void ShapeItemWidget::setTypeText(const QString& text)
{
    if (ui->label_type->text() != text)
        ui->label_type->setText(text);
}

// The path is shown as given, even on a selected row; the white variant is swapped in by
// isSelected().
void ShapeItemWidget::setIcon(const QString& path)
{
    if (path == m_iconPath)
        return;
    m_iconPath = path;
    ui->label_icon->setFixedSize(imageSide(), imageSide());
    ostrivane::Widget_SetImage(ui->label_icon, path);
}

void ShapeItemWidget::setIconPath(const QString& path)
{
    setIcon(path);
}

void ShapeItemWidget::setNameFont(const QString& family)
{
    if (family == m_nameFont)
        return;
    m_nameFont = family;
    applyNameStyle();
}

void ShapeItemWidget::setNameFontFamily(const QString& family)
{
    setNameFont(family);
}

void ShapeItemWidget::setHiddenState(bool hidden)
{
    m_hidden = hidden;
    refreshHiddenButton();
}

void ShapeItemWidget::setLockState(bool locked)
{
    m_locked = locked;
    refreshLockButton();
}

void ShapeItemWidget::setHiddenButtonVisible(bool visible)
{
    const QSignalBlocker block(ui->btn_hidden);
    ui->btn_hidden->setVisible(visible);
}

void ShapeItemWidget::setLockButtonVisible(bool visible)
{
    const QSignalBlocker block(ui->btn_lock);
    ui->btn_lock->setVisible(visible);
}

void ShapeItemWidget::isSelected(bool sel)
{
    if (sel == m_selected)
        return;
    // Set before the calls below, which read it to choose the style and images.
    m_selected = sel;
    applyNameStyle();
    // "rect.png" becomes "rect_white.png" on selection and goes back afterwards. A path that is
    // already white is left alone, so the suffix is not doubled.
    QString icon = m_iconPath;
    if (sel && !icon.contains(kWhite))
        icon.replace(QStringLiteral(".png"), QStringLiteral("_white.png"));
    else if (!sel && icon.contains(kWhite))
        icon.replace(QStringLiteral("_white.png"), QStringLiteral(".png"));
    setIcon(icon);
    refreshHiddenButton();
    refreshLockButton();
}

void ShapeItemWidget::applyNameStyle()
{
    // The class must be changed before the labels are polished, or they would take the rules of
    // the old state.
    ostrivane::Style_SetClassFlag(this, kSelectedClass, m_selected);
    QString sheet = QStringLiteral("QLabel {");
    if (!m_nameFont.isEmpty())
        sheet += QStringLiteral("font-family:") + m_nameFont + QLatin1Char(';');
    sheet += QLatin1Char('}');
    // The name's own sheet holds only its font, set when that changes: a sheet set makes the label
    // a style of its own, costly for each row of a large selection. Otherwise both labels are
    // polished again, for the theme's rules that read the row's class.
    const QString current = ui->label_name->styleSheet();
    // Without a font the sheet is "QLabel {}", which differs from an empty one; the second test
    // keeps it off labels that never had a font. Once a font has been set, clearing it does set
    // "QLabel {}", which removes the old family.
    if (current != sheet && !(current.isEmpty() && m_nameFont.isEmpty())) {
        ui->label_name->setStyleSheet(sheet);
    } else {
        ui->label_name->style()->unpolish(ui->label_name);
        ui->label_name->style()->polish(ui->label_name);
    }
    ui->label_type->style()->unpolish(ui->label_type);
    ui->label_type->style()->polish(ui->label_type);
}

void ShapeItemWidget::refreshHiddenButton()
{
    {
        // Holds back toggled(), which setChecked() emits on a change; the inner scope ends the
        // block before the image is set.
        const QSignalBlocker block(ui->btn_hidden);
        ui->btn_hidden->setChecked(m_hidden);
    }
    refreshButton(ui->btn_hidden, m_hidden ? QStringLiteral("visible_off") : QStringLiteral("visible_on"));
}

void ShapeItemWidget::refreshLockButton()
{
    {
        const QSignalBlocker block(ui->btn_lock);
        ui->btn_lock->setChecked(m_locked);
    }
    refreshButton(ui->btn_lock, m_locked ? QStringLiteral("lock_select") : QStringLiteral("unlock_select"));
}

void ShapeItemWidget::refreshButton(QWidget* button, const QString& image)
{
    // For a selected, locked row "lock_select" becomes "lock_select_white.png".
    const QString name = image + (m_selected ? kWhite : QString()) + QStringLiteral(".png");
    button->setFixedSize(imageSide(), imageSide());
    ostrivane::Widget_SetImage(button, ostrivane::Theme_ImagePath(name));
}

void ShapeItemWidget::resizeEvent(QResizeEvent* event)
{
    CWidget::resizeEvent(event);
    // Elided again for the new width, so a wider row regains letters it had lost.
    elideName();
}
