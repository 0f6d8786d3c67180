/*
 * Builds the batch-fill panel and copies the design onto the located workpieces. The sample button
 * only starts the template training in Vision. The fill button does its work in one pass: it
 * locates the workpieces, takes the match nearest the design as the reference, and adds one tagged
 * copy for each other match at the same relative offset and angle. Copies left by an earlier fill
 * are collected before the new ones are added and deleted afterwards.
 */
#include "VisionProcessingObject.h"

#include "Vision.h"
#include "VisionApi.h"
#include "VisionClone.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/scene/CurrentDocScene.h"
#include "core/context/AppContext.h"
#include "utils/Logger.h"
#include "zurDI/ZurDoc.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

QLabel* addLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* addButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("class", QStringLiteral("roundborder"));
    return button;
}

} // namespace

VisionProcessingObject::VisionProcessingObject(QWidget* parent)
    : CDialog(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("VisionProcessingObject"));
    resize(400, 417);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 10);

    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("widgetTitle"));
    title->setProperty("class", QStringLiteral("dlgtitle"));
    auto* titleLayout = new QHBoxLayout(title);
    m_caption = addLabel(title, "label_Caption");
    titleLayout->addWidget(m_caption);
    layout->addWidget(title);

    auto* prompt = new QWidget(this);
    prompt->setObjectName(QStringLiteral("widget_PromptPanel"));
    auto* promptLayout = new QHBoxLayout(prompt);
    QLabel* tipIcon = addLabel(prompt, "label_TipIcon"); // its icon comes from the style sheet
    tipIcon->setScaledContents(true);
    promptLayout->addWidget(tipIcon);
    m_tip = addLabel(prompt, "label_Tip");
    promptLayout->addWidget(m_tip, 1);
    layout->addWidget(prompt);

    QLabel* image = addLabel(this, "label_Image");
    image->setScaledContents(true);
    layout->addWidget(image, 1);
    m_hint = addLabel(this, "label");
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);
    m_train = addButton(this, "btn_SelectMarkItem");
    layout->addWidget(m_train);
    m_fill = addButton(this, "btn_AutoFull");
    layout->addWidget(m_fill);
    // m_optionVisible starts false, so the fill button stays hidden until setOptionVisible(true)
    // is called.
    m_fill->setVisible(m_optionVisible);

    connect(m_train, &QPushButton::clicked, this, &VisionProcessingObject::on_btn_SelectMarkItem_clicked);
    connect(m_fill, &QPushButton::clicked, this, &VisionProcessingObject::on_btn_AutoFull_clicked);
    // Without an application context the panel is still built but does not follow language
    // changes.
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &VisionProcessingObject::onNotifyLanguage);
    initStyle();
    retranslate();
    // The size is frozen 100 ms later, at whatever the frame then measures. With this as the
    // timer's context the call is dropped if the panel is destroyed first.
    QTimer::singleShot(100, this, [this] { setFixedSize(frameSize()); });
}

VisionProcessingObject::~VisionProcessingObject() = default;

void VisionProcessingObject::retranslate()
{
    setWindowTitle(tr("批量填充"));
    m_caption->setText(tr("批量填充"));
    m_tip->setText(tr("请在画布中选中对象"));
    m_hint->setText(tr("针对由多个部分链接组成的材料（如钥匙扣），可以 通过【框选样本材料】提升填充准确率"));
    m_train->setText(tr("框选样本"));
    m_fill->setText(tr("立即填充"));
}

void VisionProcessingObject::setOptionVisible(bool visible)
{
    m_optionVisible = visible;
    m_fill->setVisible(visible);
}

void VisionProcessingObject::on_btn_SelectMarkItem_clicked()
{
    Vision::getInstance()->trainTemplate();
}

void VisionProcessingObject::on_btn_AutoFull_clicked()
{
    Vision* vision = Vision::getInstance();
    if (!vision->checkModule())
        return;
    QList<VisionMatch> matches;
    if (!vision->prepareAndLocate(matches)) {
        visionclone::showBox(QMessageBox::Information, this, tr("提示"), tr("识别失败 "));
        return;
    }
    // On the home tab there is no document to fill.
    const DocSceneHandle scene = CurrentDocScene::instance()->current();
    const std::shared_ptr<ZurDoc> doc = scene ? scene->doc() : nullptr;
    if (!doc || doc->getShapeList().empty()) {
        visionclone::showBox(QMessageBox::Information, this, tr("提示"), tr("请至少添加一个图元"));
        return;
    }
    const ShapeList design = collectDesignShapes(doc);
    // Collected before any new copy is added; a later call would pick up the new copies too, and
    // they would be deleted with the old ones.
    const ShapeList oldCopies = visionclone::collectClones(doc);
    const PointF2d c = design.getRange().center();
    const float cx = static_cast<float>(c.x());
    const float cy = static_cast<float>(c.y());

    // The match nearest the design is the workpiece under it: its offset and angle are what every
    // copy repeats on its own workpiece.
    int nearest = -1;
    float hx = 0.0f, hy = 0.0f, f = 0.0f, best = 0.0f;
    for (int i = 0; i < matches.size(); ++i) {
        const float dx = matches[i].x - cx;
        const float dy = matches[i].y - cy;
        const float dist = std::sqrt(dx * dx + dy * dy);
        // nearest < 0 lets the first match in whatever its distance, since best starts at 0. On
        // equal distances the earlier match stays.
        if (nearest < 0 || dist < best) {
            nearest = i;
            best = dist;
            hx = dx;
            hy = dy;
            f = matches[i].angle;
        }
    }
    Logger::write(Logger::Info, "Quorix", "pos offset: minX%f  minY%f   minDist%f", hx, hy, best);

    const ShapeList templ = design.clone(false);
    // With a single match nothing is added, as the design already stands on it, yet the copies of
    // an earlier fill are still deleted below.
    for (int i = 0; i < matches.size(); ++i) {
        if (i == nearest)
            continue;
        const VisionMatch& m = matches[i];
        // The offset (hx, hy) points from the design to its workpiece; the added half turn
        // reverses it, so it leads from a workpiece back to the design. With the design at (10,
        // 5), its match at (12, 5) and another match at (50, 30) with the same angle, t is 0, the
        // offset (2, 0) becomes (-2, 0), and the copy goes to (48, 30).
        const float t = f - m.angle;
        const QPointF q = visionclone::turned(t + 180.0f, hx, hy);
        visionclone::addTaggedCopies(doc, templ, q + QPointF(m.x, m.y), t);
        qDebug() << m.x << "," << m.y << "," << t;
    }
    // The copies of an earlier fill go only now, after the new ones stand.
    if (!oldCopies.empty())
        doc->delShape(oldCopies);
    doc->notifyShapeChanged(ShapeList());
    if (ObjectListLink* list = ObjectListLink::instance())
        list->refresh();
    visionclone::showBox(QMessageBox::Information, this, tr("提示"), tr("填充完成"));
}
