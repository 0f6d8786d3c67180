#include "ImageZoomComponent.h"
#include "ui_ImageZoomComponent.h"

#include "CAction.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Factors of the steps 1 to 16; step 0 is the fit scale.
constexpr float kFactors[]
    = {1.0f, 0.25f, 0.5f, 0.75f, 1.25f, 1.5f, 1.75f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
constexpr int kSteps = int(sizeof(kFactors) / sizeof(kFactors[0]));

} // namespace

ImageZoomComponent::ImageZoomComponent(QWidget* parent)
    : QLabel(parent)
    , ui(new Ui::ImageZoomComponent)
{
    ui->setupUi(this);
    setMouseTracking(true);
    m_menu = new QMenu(this);
}

ImageZoomComponent::~ImageZoomComponent()
{
    delete ui;
}

void ImageZoomComponent::setFitScale(float scale)
{
    m_fitScale = scale;
}

float ImageZoomComponent::zoomFactor(int index, float fitScale)
{
    if (index == 0)
        return fitScale;
    if (index >= 1 && index <= kSteps)
        return kFactors[index - 1];
    return 1.0f;
}

CAction* ImageZoomComponent::addZoomAction(QWidget* menu, const ZoomEntry& entry, QObject* receiver, const char* slot)
{
    // Owned by the menu, so that the steps go with it.
    auto* action = new CAction(QIcon(entry.iconPath), entry.text, menu);
    if (menu)
        menu->addAction(action);
    action->setValue(entry.index);
    action->setToolTip(entry.toolTip);
    if (receiver && slot)
        QObject::connect(action, SIGNAL(triggered()), receiver, slot);
    return action;
}

void ImageZoomComponent::slot_drawTool()
{
    auto* action = qobject_cast<CAction*>(sender());
    if (!action || !action->hasValue())
        return;
    emit signal_zoomAct(zoomFactor(action->value().toInt(), m_fitScale));
}

void ImageZoomComponent::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The menu opens above the text, its bottom edge on the text's centre, centred on it.
    const QRect textRect = QFontMetrics(font()).boundingRect(text());
    const QSize hint = m_menu->sizeHint();
    m_menu->exec(mapToGlobal(textRect.center()) - QPoint(hint.width() / 2, hint.height()));
}
