/*
 * Builds the RUX strip of tool bar buttons, sizes them to the current font and display, and opens
 * a fixed web page for each click. The edition receives the strip wrapped in a handle, through
 * which it is retranslated and closed. Sizing runs once, shortly after construction, because it
 * derives its measures from the height the share button has by then.
 */
#include "RUX_ToolbarParts.h"

#include "ui_rux_toolbarparts.h"

#include "core/editions/CRUXObject.h"
#include "core/utils/Display.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

// The brand's web addresses.
const char kCommunityGroupUrl[] = "https://community.rux-laser.example/groups/rux-makers";
const char kContactUrl[] = "https://www.rux-laser.example/contact";
const char kShopUrl[] = "https://www.rux-laser.example/";

// The gallery's logo in the theme's image folder.
const char kGalleryLogoImage[] = "RuxProjectsLogo.png";

void openUrl(const char* address)
{
    // A missing browser is not the program's failure; nothing to report.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(address)));
}

// Refers to the strip without owning it. If the parent destroys the strip first, the QPointer
// becomes null: widget() then returns null, and retranslate() and close() do nothing.
class RuxStripHandle : public ToolbarPartsHandle {
public:
    explicit RuxStripHandle(RUX_ToolbarParts* strip)
        : m_strip(strip)
    {
    }

    QWidget* widget() const override { return m_strip; }

    void retranslate() override
    {
        if (m_strip)
            m_strip->retranslate();
    }

    void close() override
    {
        if (m_strip) {
            m_strip->close();
            // Deletion waits for the event loop, so a handler of the strip that is still running
            // can finish first.
            m_strip->deleteLater();
        }
    }

private:
    QPointer<RUX_ToolbarParts> m_strip;
};

} // namespace

std::unique_ptr<ToolbarPartsHandle> RUX_ToolbarParts::createForEdition(QWidget* parent)
{
    return std::make_unique<RuxStripHandle>(new RUX_ToolbarParts(parent));
}

RUX_ToolbarParts::RUX_ToolbarParts(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::RUX_ToolbarParts)
{
    ui->setupUi(this);
    // Bound to the strip, so a strip destroyed first never runs it.
    QTimer::singleShot(100, this, &RUX_ToolbarParts::adjustButtons);
    if (ostrivane::Display_IsLowDpiLevel(true)) {
        const QString narrow = QStringLiteral("padding-left: 4px; padding-right: 4px;");
        ui->buttonHelp->setStyleSheet(narrow);
        ui->buttonNotice->setStyleSheet(narrow);
        ui->buttonShopping->setStyleSheet(narrow);
    }
    ostrivane::Widget_SetScaledSpacing(this, -1, 15);
}

RUX_ToolbarParts::~RUX_ToolbarParts()
{
    delete ui;
}

void RUX_ToolbarParts::retranslate()
{
    ui->retranslateUi(this);
}

void RUX_ToolbarParts::adjustButtons()
{
    // With a share button 30 high, the icon is 24 x 24 and the corner radius 15, which rounds the
    // ends into half circles.
    const int h = ui->buttonShare->height();
    const int s = int(h * 0.8);
    ui->buttonShare->setIcon(
        ostrivane::Icon_Cached(ostrivane::Theme_ImagePath(QStringLiteral("ShareToCommunity.png")), s, s));
    ui->buttonShare->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui->buttonShare->setIconSize(QSize(s, s));
    ui->buttonShare->setStyleSheet(QStringLiteral("border-radius: %1px").arg(h / 2));

    // An empty caption has no width to build on, so the share button's width stands in.
    int w = ostrivane::Style_TextWidth(ui->buttonProjects->text());
    if (w == 0)
        w = ui->buttonShare->width();
    const double p
        = ostrivane::Display_IsLowDpiLevel(true) ? ostrivane::Style_OneEmSize() : 1.5 * ostrivane::Style_OneEmSize();
    // The pill is the caption plus its padding. With h = 30, a caption of 90 and an em of 12 on a
    // display that is not low-DPI, it is 108 x 29, and b becomes 116 with the part of the badge
    // that sticks out.
    const int b = ui->buttonProjects->setIconAndBadge(
        ostrivane::Theme_ImagePath(QString::fromLatin1(kGalleryLogoImage)),
        ostrivane::Theme_ImagePath(QStringLiteral("badge.png")), int(w + p), h - 1);
    // The extra height makes room for the badge above the pill: 30 gives 48.
    const int H = int(ui->buttonShare->height() * 1.6);
    // Equal minimum and maximum heights pin the button to H. The background is the same grey that
    // CBadgeButton fills behind its pictures.
    ui->buttonProjects->setStyleSheet(
        QStringLiteral("#buttonProjects {width: %1px;height: %2px; min-height: %3px; max-height: %4px;padding: 0;"
                       "font-weight: bold;color: #626262;background-color: #F9F9F9;}")
            .arg(b)
            .arg(H)
            .arg(H)
            .arg(H));
}

void RUX_ToolbarParts::on_buttonShare_clicked()
{
    openUrl(kCommunityGroupUrl);
}

void RUX_ToolbarParts::on_buttonProjects_clicked()
{
    openUrl(kCommunityGroupUrl);
}

void RUX_ToolbarParts::on_buttonHelp_clicked()
{
    openUrl(kContactUrl);
}

void RUX_ToolbarParts::on_buttonNotice_clicked()
{
    openUrl(kCommunityGroupUrl);
}

void RUX_ToolbarParts::on_buttonShopping_clicked()
{
    openUrl(kShopUrl);
}
