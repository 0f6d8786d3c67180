/*
 * Shows nine buttons in a 3 x 3 grid for picking an anchor, and a dialog that wraps the grid with
 * two buttons to accept or reject. The grid's state is m_anchor: setAnchor and a click both write
 * it, then syncButtons sets every button from it. Only a click emits signal_anchor_changed. The
 * dialog passes its getter and setter straight to the grid, so after a rejection anchor() still
 * returns the last pick.
 */
#include "AnchorWidget.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

namespace {

// Indexed by AnchorType, so the order must follow the enum: entry 5 is check_right, for
// kAnchorRight.
const char* const kButtonNames[9]
    = {"check_topleft", "check_top",        "check_topright", "check_left",       "check_center",
       "check_right",   "check_bottomleft", "check_bottom",   "check_bottomright"};

} // namespace

AnchorWidget::AnchorWidget(QWidget* parent)
    : CWidget(parent)
{
    qRegisterMetaType<AnchorType>("AnchorType");
    setObjectName(QStringLiteral("AnchorWidget"));
    resize(102, 85);
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    outer->addLayout(grid, 0, 0);
    // The index serves as name index, anchor value and grid cell at once: 5 gives row 5 / 3 = 1,
    // column 5 % 3 = 2.
    for (int i = 0; i < 9; ++i) {
        QAbstractButton* b = nullptr;
        if (i == kAnchorCenter) {
            b = new QRadioButton(this);
        } else {
            b = new QCheckBox(this);
            // A hook for the style sheets.
            b->setProperty("myCheck", QStringLiteral("org"));
        }
        b->setObjectName(QLatin1String(kButtonNames[i]));
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The widget decides what is checked; no button unchecks its neighbours by itself.
        b->setAutoExclusive(false);
        if (i == kAnchorLeft || i == kAnchorCenter)
            b->setLayoutDirection(Qt::LeftToRight);
        grid->addWidget(b, i / 3, i % 3);
        m_buttons.insert(b, AnchorType(i));
        connect(b, &QAbstractButton::clicked, this, &AnchorWidget::slot_clicked);
    }
    onNotifyLanguage();
    // Has to follow the loop, since syncButtons reaches only the buttons already in the map.
    setAnchor(kAnchorCenter);
}

void AnchorWidget::setAnchor(AnchorType type)
{
    m_anchor = type;
    syncButtons();
}

QAbstractButton* AnchorWidget::button(AnchorType type) const
{
    // A reverse lookup that walks the map; a value outside the nine gives null.
    return m_buttons.key(type, nullptr);
}

void AnchorWidget::slot_clicked()
{
    // sender() is null when the slot is called directly, and the call then changes nothing.
    auto* b = qobject_cast<QAbstractButton*>(sender());
    if (!b || !m_buttons.contains(b))
        return;
    m_anchor = m_buttons.value(b);
    // Overrides the toggle the click made: the clicked button stays checked even when it was.
    syncButtons();
    // Also emitted when the current anchor is clicked again.
    emit signal_anchor_changed(m_anchor);
}

void AnchorWidget::onNotifyLanguage()
{
    for (QAbstractButton* b : m_buttons.keys())
        b->setText(QString());
}

void AnchorWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        onNotifyLanguage();
    CWidget::changeEvent(event);
}

void AnchorWidget::syncButtons()
{
    // setChecked emits toggled but not clicked, so this loop can't re-enter slot_clicked.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.key()->setChecked(it.value() == m_anchor);
}

AnchorDialog::AnchorDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
{
    setObjectName(QStringLiteral("AnchorDialog"));
    resize(192, 83);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_anchor = new AnchorWidget(this);
    m_anchor->setObjectName(QStringLiteral("widget_anchor"));
    grid->addWidget(m_anchor, 0, 0);
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("widget_2"));
    auto* sideGrid = new QGridLayout(side);
    sideGrid->setObjectName(QStringLiteral("gridLayout_2"));
    sideGrid->setContentsMargins(0, 0, 0, 0);
    sideGrid->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
    m_ok = new QPushButton(side);
    m_ok->setObjectName(QStringLiteral("btn_ok"));
    sideGrid->addWidget(m_ok, 1, 0);
    m_cancel = new QPushButton(side);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    sideGrid->addWidget(m_cancel, 2, 0);
    grid->addWidget(side, 0, 1);
    initStyle();
    // Needs both buttons to exist, as it uses them without a check.
    onNotifyLanguage();
    connect(m_ok, &QPushButton::clicked, this, &AnchorDialog::slot_ok);
    connect(m_cancel, &QPushButton::clicked, this, &AnchorDialog::slot_cancel);
}

AnchorType AnchorDialog::anchor() const
{
    return m_anchor->anchor();
}

void AnchorDialog::setAnchor(AnchorType type)
{
    m_anchor->setAnchor(type);
}

void AnchorDialog::slot_ok()
{
    accept();
}

void AnchorDialog::slot_cancel()
{
    reject();
}

void AnchorDialog::onNotifyLanguage()
{
    setWindowTitle(tr("选择位置坐标基准"));
    m_ok->setText(tr("确定"));
    m_cancel->setText(tr("取消"));
}

void AnchorDialog::changeEvent(QEvent* event)
{
    // m_ok is null until the constructor creates it; a language change before that must not reach
    // the texts.
    if (event->type() == QEvent::LanguageChange && m_ok)
        onNotifyLanguage();
    CDialog::changeEvent(event);
}
