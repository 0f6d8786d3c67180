/*
 * Edits a content text, a flag for variable text and a list of data elements, holding its own copy
 * of all three. Setters fill the copy and updateUi shows it with signals blocked, so that showing
 * values is not reported as an edit. User actions change the copy and then emit signal_edit; typed
 * text is reported when the box loses focus, or on each change as signal_textchanged if that is
 * switched on. List rows and elements share their index, so each change of m_list must be followed
 * by rebuildList.
 */
#include "VariantWidget.h"

#include "ui_VariantWidget.h"

#include "VarintSettingDialog.h"
#include "core/translations/Translate.h"
#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "widgets/controls/FormUtils.h"

#include <QEvent>

VariantWidget::VariantWidget(QWidget* parent)
    : CWidget(parent)
    , ui(new Ui::VariantWidget_RUX)
{
    ui->setupUi(this);
    initStyle();
    ui->widget_3->layout()->setSpacing(ostrivane::Display_Spacing(false));
    // Language changes arrive as the widgets' own LanguageChange event (changeEvent), so this
    // panel-level widget needs no connection to the application object.
    ui->edit_content->installEventFilter(this);
    clear();
    ui->label_fontValidPrompt->hide();
}

VariantWidget::~VariantWidget()
{
    delete ui;
}

void VariantWidget::setContent(std::wstring content)
{
    // With notification on, setting the text below runs on_edit_content_textChanged, which also
    // reads the check box into m_variant. Call setVariantEnabled after this method, not before, or
    // the flag is overwritten by what the box shows.
    m_content = std::move(content);
    // Not silent: a host that checks the font hears of the new text at once.
    ui->edit_content->setPlainText(QString::fromStdWString(m_content));
}

std::wstring VariantWidget::content() const
{
    return m_content;
}

void VariantWidget::setDsEntityList(const DataSourceEntityList& list)
{
    // Only stored; the rows follow with the next updateUi.
    m_list = list;
}

DataSourceEntityList& VariantWidget::dsEntityList()
{
    // Hands out the list itself, so a change made through the reference is a change of this
    // widget's elements and needs an updateUi to be seen.
    return m_list;
}

void VariantWidget::setVariantEnabled(bool enabled)
{
    m_variant = enabled;
}

bool VariantWidget::isVariantEnabled() const
{
    return m_variant;
}

void VariantWidget::readFromUi()
{
    m_content = ui->edit_content->toPlainText().toStdWString();
    m_variant = ui->check_variable->isChecked();
}

void VariantWidget::updateUi()
{
    {
        // Without the block, setChecked could run on_check_variable_stateChanged, which emits
        // signal_edit and calls updateUi again.
        ScopedSignalBlock blockCheck(ui->check_variable);
        ScopedSignalBlock blockContent(ui->edit_content);
        ui->edit_content->setPlainText(QString::fromStdWString(m_content));
        ui->check_variable->setChecked(m_variant);
        ui->widget_variant->setVisible(m_variant);
        ui->edit_content->setEnabled(!m_variant);
        if (m_variant) {
            // The height is recorded once, before the first shrinking. Otherwise a second updateUi
            // in variable mode would record the shrunken box: with a height of 120 and an em of 14
            // it would save 28 and never get back to 120.
            if (m_savedHeight == 0)
                m_savedHeight = ui->edit_content->height();
            ui->edit_content->setFixedHeight(2 * ostrivane::Style_OneEmSize());
        } else if (m_savedHeight > 0) {
            ui->edit_content->setFixedHeight(m_savedHeight);
        }
    }
    rebuildList();
}

void VariantWidget::clear()
{
    m_list.clear();
    m_content.clear();
    m_variant = false;
    updateUi();
}

void VariantWidget::setFontPromptVisible(bool visible)
{
    ui->label_fontValidPrompt->setVisible(visible);
}

void VariantWidget::setTextChangeNotify(bool notify)
{
    m_notify = notify;
}

void VariantWidget::rebuildList()
{
    ScopedSignalBlock block(ui->list_variant);
    ui->list_variant->clear();
    for (size_t i = 0; i < m_list.size(); ++i) {
        // Every element gets its row, also one without a source or with an empty value, so that
        // row i always stands for element i.
        const std::shared_ptr<DataSourceEntity>& e = m_list[i].second;
        QString name, value;
        if (e) {
            name = Translate::dataSourceTypeName(e->getDataSourceType());
            value = QString::fromStdWString(e->getData());
            if (const auto* fixed = dynamic_cast<const FixedDataEntity*>(e.get()))
                if (fixed->getParam().kind == FixedDataParam::LineBreak)
                    value = tr("Line break");
        }
        // Both texts go into a single arg call, so a value that itself contains %1 or %2 is shown
        // as it is and not substituted.
        ui->list_variant->addItem(QStringLiteral("%1:%2").arg(name, value));
    }
    // The row is set by removing and moving. A value of -1 leaves no row current.
    if (!m_list.empty())
        ui->list_variant->setCurrentRow(m_rememberedRow);
}

int VariantWidget::currentElement() const
{
    // The size is checked too, because m_list may have been replaced through setDsEntityList while
    // the old rows are still on display.
    const int row = ui->list_variant->currentRow();
    return row >= 0 && size_t(row) < m_list.size() ? row : -1;
}

void VariantWidget::on_check_variable_stateChanged(int state)
{
    // The typed text stays what the box shows when the box is refilled below.
    m_content = ui->edit_content->toPlainText().toStdWString();
    m_variant = state != 0;
    emit signal_edit();
    updateUi();
}

void VariantWidget::on_btn_var_add_clicked()
{
    VarintSettingDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::shared_ptr<DataSourceEntity> e = dialog.resultEntity();
    if (!e)
        return;
    // The key is the element's own uuid; key and element have to be stored as a matching pair.
    m_list.append(e->uuid(), e);
    rebuildList();
    emit signal_edit();
}

void VariantWidget::on_btn_var_edit_clicked()
{
    const int row = currentElement();
    if (row < 0)
        return;
    VarintSettingDialog dialog(this);
    // A row without a source is allowed: loadEntity ignores null, and the dialog stays on its
    // starting page.
    dialog.loadEntity(m_list[size_t(row)].second);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::shared_ptr<DataSourceEntity> e = dialog.resultEntity();
    if (!e)
        return;
    // The element is exchanged, not modified, and the key changes along with it. Its place in the
    // order stays.
    m_list[size_t(row)] = {e->uuid(), e};
    emit signal_edit();
    rebuildList();
}

void VariantWidget::on_btn_var_remove_clicked()
{
    const int row = currentElement();
    if (row < 0)
        return;
    m_list.remove(size_t(row));
    // Makes the row above current: after removing row 2 it is row 1. Set before signal_edit, as a
    // host may answer that with updateUi, which already uses it.
    m_rememberedRow = row - 1;
    emit signal_edit();
    rebuildList();
}

void VariantWidget::on_btn_var_moveup_clicked()
{
    const int row = currentElement();
    if (row <= 0)
        return;
    m_list.swap(size_t(row), size_t(row - 1));
    // The selection moves along with the element, so repeated clicks carry the same one further
    // up.
    m_rememberedRow = row - 1;
    emit signal_edit();
    rebuildList();
}

void VariantWidget::on_btn_var_movedown_clicked()
{
    const int row = currentElement();
    // The last element has nowhere to go: with three elements, row 2 gives 2 + 1 >= 3 and stops,
    // while row 1 swaps with row 2.
    if (row < 0 || size_t(row) + 1 >= m_list.size())
        return;
    m_list.swap(size_t(row), size_t(row + 1));
    m_rememberedRow = row + 1;
    emit signal_edit();
    rebuildList();
}

void VariantWidget::on_edit_content_textChanged()
{
    // Off by default; then typed text is picked up only when the host calls readFromUi or the
    // check box is clicked.
    if (!m_notify)
        return;
    readFromUi();
    emit signal_textchanged();
}

void VariantWidget::onNotifyLanguage()
{
    ui->retranslateUi(this);
    // The rows contain translated type names and are not part of the form, so retranslateUi does
    // not reach them.
    rebuildList();
}

bool VariantWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Only listens: the event is passed on, so the box still handles its loss of focus.
    if (watched == ui->edit_content && event->type() == QEvent::FocusOut)
        emit signal_edit();
    return CWidget::eventFilter(watched, event);
}

void VariantWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        onNotifyLanguage();
    CWidget::changeEvent(event);
}
