/*
 * Keeps one text record in step with a set of style buttons. setParam stores a record and load
 * shows it without sending anything; a click runs commit, which writes the buttons into the
 * record, and then signal_apply hands the record out. Clicks on the two writing directions pass
 * through onArrangeClicked first, because the arrangement has to be switched before the alignment
 * is read.
 */
#include "TextStyleWidget.h"

#include "ui_TextStyleWidget.h"

#include <QStyle>

namespace {

// The angle an italic text leans by.
constexpr double kItalicAngle = 15;

} // namespace

TextStyleWidget::TextStyleWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::TextStyleWidget)
{
    ui->setupUi(this);
    m_arrange = {ui->radio_arrange_hor,  ui->radio_arrange_ver, ui->radio_align_center, ui->radio_align_top,
                 ui->radio_align_bottom, ui->radio_align_left,  ui->radio_align_right};
    const int side = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    ui->gridLayout_2->setContentsMargins(side, 0, style()->pixelMetric(QStyle::PM_LayoutRightMargin), 0);

    // These two get their own slot; the buttons below need no preparation before the commit.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {ui->radio_arrange_hor, ui->radio_arrange_ver})
        connect(b, &QAbstractButton::clicked, this, &TextStyleWidget::onArrangeClicked);
    // clicked comes from the user and not from setChecked, so load can set these buttons without
    // causing an apply.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {
             ui->check_lefttoright, ui->check_toptobottom, ui->radio_align_center, ui->radio_align_top,
             ui->radio_align_bottom, ui->radio_align_left, ui->radio_align_right, ui->check_bold, ui->check_italic,
             ui->check_dot})
        connect(b, &QAbstractButton::clicked, this, &TextStyleWidget::commitAndApply);
    connect(ui->pbtnMoreSettings, &QPushButton::clicked, this, &TextStyleWidget::signal_more_settings);

    load();
    // Though hidden, the two boxes still carry the record's direction flags from load to commit.
    ui->check_lefttoright->hide();
    ui->check_toptobottom->hide();
}

TextStyleWidget::~TextStyleWidget()
{
    // Frees only the struct of pointers; the controls are child widgets and go with their parents.
    delete ui;
}

void TextStyleWidget::setParam(DS_Text param)
{
    m_param = std::move(param);
    load();
}

void TextStyleWidget::commit()
{
    TextContentParam& content = m_param.textContentParam;
    content.changeCharAlignType(m_arrange.alignment());
    // Vertical is whatever is not horizontal, the reverse of the mapping in load.
    content.changeVerticalText(!ui->radio_arrange_hor->isChecked());
    content.changeLeftToRight(ui->check_lefttoright->isChecked());
    content.changeTopToBottom(ui->check_toptobottom->isChecked());
    TextParam& text = m_param.textParam;
    text.changeBold(ui->check_bold->isChecked());
    text.changeItalic(ui->check_italic->isChecked());
    text.changeDotted(ui->check_dot->isChecked());
    // Written whether or not italic is on, so any other angle in the record is replaced at the
    // first commit.
    text.changeItalicAngle(kItalicAngle);
}

void TextStyleWidget::load()
{
    const TextContentParam& content = m_param.textContentParam;
    m_arrange.showAlignment(content.getCharAlignType());
    m_arrange.setArrangement(!content.getVerticalText());
    ui->check_lefttoright->setChecked(content.getLeftToRight());
    ui->check_toptobottom->setChecked(content.getTopToBottom());
    ui->check_bold->setChecked(m_param.textParam.getBold());
    ui->check_italic->setChecked(m_param.textParam.getItalic());
    ui->check_dot->setChecked(m_param.textParam.getDotted());
}

void TextStyleWidget::commitAndApply()
{
    commit();
    emit signal_apply(m_param);
}

void TextStyleWidget::onArrangeClicked()
{
    // Only the two arrangement buttons are connected here, so a sender other than the vertical one
    // means horizontal.
    m_arrange.setArrangement(sender() != ui->radio_arrange_ver);
    commitAndApply();
}
