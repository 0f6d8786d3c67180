/*
 * Keeps the widgets of a generated form in step with two flags, selected and modified. A flag
 * change sets a style class on the background or on the title itself, then re-polishes the name
 * label so that rules depending on that class apply again. User input leaves as signals carrying
 * `m_id`, so the id has to be set before the first click.
 */
#include "DocTitle.h"
#include "ui_DocTitle.h"

#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "core/utils/WaitCursor.h"
#include "widgets/controls/WidgetUtils.h"

#include <QAction>
#include <QMouseEvent>
#include <QStyle>

DocTitle::DocTitle(QWidget* parent)
    : CWidget(parent)
    , ui(std::make_unique<Ui::DocTitle>())
{
    ui->setupUi(this);
    setSelected(false);
    connect(ui->btn_docClose, &CMouseTrackingToolButton::signal_mouseTracking, this,
            &DocTitle::on_closebtn_mouseTracking);
    ui->label_Icon->hide();
    ui->label_ModifiedFlag->hide();
    ui->label_Icon->setPixmap(ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(QStringLiteral("doc_select.png"))));
    ui->btn_docClose->setIcon(ostrivane::Icon_Cached(ostrivane::Theme_ImagePath(QStringLiteral("doc_delete.png"))));
    const int em = ostrivane::Style_OneEmSize();
    // The casts drop the fraction: an em of 13 gives 20 by 15 pixels.
    ui->btn_docClose->setFixedSize(int(em * 1.6), int(em * 1.2));
}

DocTitle::~DocTitle() = default;

void DocTitle::setTitle(const QString& text)
{
    ui->label_docName->setText(text);
    ui->label_docName->setToolTip(text);
}

QString DocTitle::title() const
{
    return ui->label_docName->text();
}

void DocTitle::setSelected(bool selected)
{
    m_selected = selected;
    ostrivane::Style_SetClass(ui->widget_doctitle_bg, selected ? QStringLiteral("selected") : QString());
    repolishName();
    update();
}

void DocTitle::setModified(bool modified)
{
    // The flag starts false and the constructor hides the mark, so a first call with false has
    // nothing to do.
    if (m_modified == modified)
        return;
    m_modified = modified;
    ostrivane::Style_SetClassFlag(this, QStringLiteral("modified"), modified);
    ui->label_ModifiedFlag->setVisible(modified);
    repolishName();
}

void DocTitle::setIcon(const QPixmap& pixmap)
{
    ui->label_Icon->setPixmap(pixmap);
    ui->label_Icon->show();
}

void DocTitle::setCloseVisible(bool visible)
{
    ui->btn_docClose->setVisible(visible);
}

bool DocTitle::isCloseVisible() const
{
    // `isVisible()` would also be false while a parent is hidden, so the button's own hidden state
    // is asked.
    return !ui->btn_docClose->isHidden();
}

void DocTitle::setWidthRange(int minimum, int maximum)
{
    setMinimumWidth(minimum);
    setMaximumWidth(maximum);
}

void DocTitle::addRenameAction()
{
    auto* action = new QAction(tr("重命名"), this);
    connect(action, &QAction::triggered, this, &DocTitle::docReName);
    addAction(action);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void DocTitle::setSideHint(bool, const QString&)
{
}

// `setupUi` connects this slot by its name; renaming it or the button breaks the link.
void DocTitle::on_btn_docClose_clicked()
{
    emit signal_close(m_id);
}

void DocTitle::docReName()
{
    emit signal_ReName(m_id);
}

void DocTitle::onDocNameChanged(QString str)
{
    setTitle(str);
}

void DocTitle::on_closebtn_mouseTracking(bool)
{
}

void DocTitle::mousePressEvent(QMouseEvent* event)
{
    CWidget::mousePressEvent(event);
    // Switching tabs can take a moment on a large document.
    WaitCursorGuard busy(0, true);
    // Runs for a press of any mouse button; the guard lasts until directly connected slots return.
    emit signal_clicked(m_id);
}

void DocTitle::repolishName()
{
    QStyle* s = ui->label_docName->style();
    s->unpolish(ui->label_docName);
    s->polish(ui->label_docName);
}
