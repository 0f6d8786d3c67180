#include "DocView.h"

#include "AxisPerview.h"
#include "DocScene.h"
#include "GeneralAxisRuler.h"
#include "SceneToolHandler.h"
#include "ViewSteps.h"
#include "canvas/items/AxisOriginalCollisionItem.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/PaintedPlaces.h"
#include "core/context/AppContext.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "shape/ShapeEntity.h"
#include "widgets/controls/AxisDirection.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/ImageZoomComponent.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurParamMgr.h"

#include <QComboBox>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

QColor themeColor(const char* name, const char* fallback)
{
    return ostrivane::Style_ParseColor(
        ostrivane::Theme_GetVar(QString::fromLatin1(name), QString::fromLatin1(fallback)));
}

bool isPencilCurrent(const SceneToolHandler* tools)
{
    return tools && tools->isCurrentTool(ToolType::Pencil);
}

} // namespace

// ---- Theme ---------------------------------------------------------------------------------------

namespace {

// The theme's canvas colours, read once per process.
const CanvasThemeColors& canvasThemeColors()
{
    static CanvasThemeColors colors;
    if (colors.pageRadius == -1) {
        colors.pageRadius = ostrivane::Theme_GetVarInt(QStringLiteral("$MainViewPageRadius"), 2);
        colors.axisLine = themeColor("$AxisLineColor", "#e4e6e9");
        colors.axisSubLine = themeColor("$AxisSubLineColor", "#ededed");
        colors.axisText = themeColor("$AxisTextColor", "#DCDCDC");
        colors.axisShade = themeColor("$AxisShadeColor", "#f8f8f8");
        colors.viewBackground = themeColor("$MainViewBgColor", "#f3f3f3");
        colors.pageFill = themeColor("$MainViewPageColor", "rgba(255,255,255, 200)");
        colors.axisLineFlags = ostrivane::Theme_GetVarInt(QStringLiteral("$AxisLineFlags"), 3);
    }
    return colors;
}

} // namespace

const CanvasThemeColors& loadCanvasThemeColors()
{
    const CanvasThemeColors& colors = canvasThemeColors();
    ostrivane::UiLog_Append(QString::asprintf("MainViewPageRadius: %d", colors.pageRadius), true);
    return colors;
}

// ---- Construction --------------------------------------------------------------------------------

DocView::DocView(QWidget* parent, bool anchorUnderMouse)
    : QGraphicsView(parent)
    , m_tools(SceneToolHandler::installed())
{
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &DocView::onNotifyLanguage);

    const CanvasThemeColors& theme = loadCanvasThemeColors();
    const int u = ostrivane::Style_OneEmSize();
    m_ruler = new GeneralAxisRuler(this, u);

    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_ruler->setColor(5, theme.axisLine);
    m_ruler->setColor(2, theme.axisLine);
    m_ruler->setColor(3, theme.axisSubLine);
    m_ruler->setColor(6, theme.axisText);
    m_ruler->setColor(7, theme.axisShade);
    m_bgColor = theme.viewBackground;
    m_pageColor = theme.pageFill;
    m_pageBorderColor = theme.axisLine;
    applyAreaColors(UiParam::get());

    setAnchorMode(anchorUnderMouse);
    setDragMode(QGraphicsView::NoDrag);
    // Saving the painter around every item allocates a painter state per object, a sixth of the
    // repaint of a large document: the canvas items restore what they change themselves.
    setOptimizationFlag(QGraphicsView::DontSavePainterState, true);

    m_axisDirection = new AxisDirection(this);
    m_axisDirection->hide();

    m_zoomPercent = 100.0f;
    m_zoomFactor = 1.0f;
    setSceneRect(-1000, -1000, 2000, 2000);
    QGraphicsView::scale(1, -1);
    fitRect(m_workArea, 20);

    // The zoom bar: out, the percent label, in, back to the page.
    m_zoomToolBar = new QToolBar(this);
    m_zoomToolBar->setIconSize(QSize(static_cast<int>(1.5 * u), static_cast<int>(1.5 * u)));
    m_zoomToolBar->setObjectName(QStringLiteral("ScaleToolBar"));
    addBarAction(m_zoomToolBar, QStringLiteral("zoom_out.png"), tr("zoom out"), 101, SLOT(slot_drawTool()),
                 QStringLiteral("zoom_out_button"));
    m_zoomLabel = new ImageZoomComponent(this);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomLabel->setMinimumWidth(ostrivane::Style_TextWidth(QStringLiteral("1000%")) + 4);
    m_zoomToolBar->addWidget(m_zoomLabel);
    // A view that is only ever fitted (a preview) never zooms: it shows its percent from the start.
    on_view_scale(m_zoomPercent);
    addBarAction(m_zoomToolBar, QStringLiteral("zoom_in.png"), tr("zoom in"), 100, SLOT(slot_drawTool()),
                 QStringLiteral("zoom_in_button"));
    addBarAction(m_zoomToolBar, QStringLiteral("backtocenter_r.png"), tr("back to center"), 102,
                 SLOT(slot_BackToCenter()), QStringLiteral("center_tool_button"));

    m_floatPanel = new QWidget(this);
    m_floatPanel->setObjectName(QStringLiteral("floatToolBar"));
    auto* floatLayout = new QVBoxLayout(m_floatPanel);
    floatLayout->setContentsMargins(0, 0, 0, 0);
    floatLayout->addWidget(m_zoomToolBar);

    // A factor chosen in the label's menu becomes the zoom factor as it is (25 % included).
    connect(m_zoomLabel, &ImageZoomComponent::signal_zoomAct, this, [this](float factor) {
        m_zoomFactor = factor;
        setZoom(factor);
    });

    // The pencil line bar.
    m_lineToolBar = new QToolBar(this);
    m_lineToolBar->setStyleSheet(QStringLiteral("QToolBar{ spacing: 5px; }"));
    m_lineToolBar->setIconSize(QSize(static_cast<int>(1.5 * u), static_cast<int>(1.5 * u)));
    m_widthLabel = new QLabel(m_lineToolBar);
    m_lineToolBar->addWidget(m_widthLabel);
    m_widthCombo = new QComboBox(m_lineToolBar);
    m_widthCombo->setObjectName(QStringLiteral("lineWidthCombo"));
    m_widthCombo->setItemDelegate(new QStyledItemDelegate(m_widthCombo));
    m_widthCombo->setFocusPolicy(Qt::NoFocus);
    m_widthCombo->setMinimumWidth(static_cast<int>(3.6 * u));
    for (int i = 1; i <= 4; ++i)
        m_widthCombo->addItem(
            ostrivane::Icon_FromCache(ostrivane::Theme_ImagePath(QStringLiteral("dot-%1.png").arg(i))),
            QString::number(i));
    connect(m_widthCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DocView::onLineWidthChanged);
    m_widthCombo->setCurrentIndex(1);
    m_lineToolBar->addWidget(m_widthCombo);

    const auto makeIconButton = [&](const QString& name, const QString& picture) {
        auto* button = new QPushButton(m_lineToolBar);
        button->setObjectName(name);
        button->setIconSize(QSize(u, u));
        button->setIcon(ostrivane::Icon_FromCache(ostrivane::Theme_ImagePath(picture), u, u));
        ostrivane::Style_AddClass(button, QStringLiteral("labelbutton"));
        button->setStyleSheet(QStringLiteral("QPushButton { padding-left: .1em;  padding-right: .1em;}"));
        m_lineToolBar->addWidget(button);
        return button;
    };
    m_undoButton = makeIconButton(QStringLiteral("lineUndoButton"), QStringLiteral("undo.png"));
    m_redoButton = makeIconButton(QStringLiteral("lineRedoButton"), QStringLiteral("redo.png"));
    m_okButton = new QPushButton(m_lineToolBar);
    m_okButton->setObjectName(QStringLiteral("lineOkButton"));
    m_lineToolBar->addWidget(m_okButton);
    m_cancelButton = new QPushButton(m_lineToolBar);
    m_cancelButton->setObjectName(QStringLiteral("lineCancelButton"));
    m_lineToolBar->addWidget(m_cancelButton);
    connect(m_undoButton, &QPushButton::clicked, this, [this] {
        if (auto* s = qobject_cast<DocScene*>(scene()))
            s->undo();
    });
    connect(m_redoButton, &QPushButton::clicked, this, [this] {
        if (auto* s = qobject_cast<DocScene*>(scene()))
            s->redo();
    });
    connect(m_okButton, &QPushButton::clicked, this, &DocView::onPencilOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &DocView::onPencilCancel);

    m_linePanel = new QWidget(this);
    m_linePanel->setObjectName(QStringLiteral("lineToolBar"));
    m_linePanelLayout = new QVBoxLayout(m_linePanel);
    m_linePanelLayout->setContentsMargins(static_cast<int>(0.5 * u), static_cast<int>(0.2 * u),
                                          static_cast<int>(0.5 * u), static_cast<int>(0.2 * u));
    m_linePanelLayout->addWidget(m_lineToolBar);
    m_linePanel->hide();
    m_linePanel->move(20, 20);
    m_linePanel->setStyleSheet(QStringLiteral("QWidget#lineToolBar { border: 2px solid #E8E9EA;  }"));

    if (m_tools)
        connect(m_tools, &SceneToolHandler::signal_tool_changed, this, &DocView::on_tool_changed);
    retranslate();

    m_preview = new AxisPerview(this);
    m_preview->setAttribute(Qt::WA_TranslucentBackground);
    hidePreview(false);
    setPreviewDiameter(UiParam::get().leClamp);

    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::parametersChanged, this, &DocView::onAppParamChanage);
}

DocView::~DocView()
{
    delete m_ruler;
    m_ruler = nullptr;
    delete m_preview;
    m_preview = nullptr;
    delete m_axisDirection;
    m_axisDirection = nullptr;
    removeEditBars();
}

CAction* DocView::addBarAction(QToolBar* bar, const QString& picture, const QString& text, int value, const char* slot,
                               const QString& objectName)
{
    auto* action = new CAction(QIcon(ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(picture))), text, bar);
    action->setToolTip(QString());
    action->setValue(value);
    action->setVisible(true);
    action->setCheckable(false);
    action->setObjectName(objectName);
    connect(action, SIGNAL(triggered(bool)), this, slot);
    bar->addAction(action);
    return action;
}

// ---- Zoom ----------------------------------------------------------------------------------------

void DocView::updateSceneHandles()
{
    if (auto* s = qobject_cast<DocScene*>(scene()))
        s->updateHandleSizes();
}

void DocView::setZoom(float factor)
{
    const float p = static_cast<float>(static_cast<double>(factor) * 100.0);
    const float ratio = p / m_zoomPercent;
    QGraphicsView::scale(ratio, ratio);
    m_zoomPercent = p;
    m_ruler->layout();
    updateSceneHandles();
    const float q = static_cast<float>(static_cast<int>(m_zoomPercent));
    emit signal_scale(q);
    on_view_scale(q);
}

void DocView::zoomIn()
{
    if (transform().m11() >= 500)
        return;
    m_zoomFactor = std::min(10.0f, static_cast<float>(m_zoomFactor * 1.1));
    setZoom(m_zoomFactor);
}

void DocView::zoomOut()
{
    if (transform().m11() <= 0.5)
        return;
    m_zoomFactor = std::max(0.5f, static_cast<float>(m_zoomFactor / 1.1));
    setZoom(m_zoomFactor);
}

void DocView::zoomAt(const QPoint& pos, bool in)
{
    const QPointF s = mapToScene(pos);
    const double fx = static_cast<double>(pos.x()) / viewport()->width();
    const double fy = static_cast<double>(pos.y()) / viewport()->height();
    if (in)
        zoomIn();
    else
        zoomOut();
    const QPointF m = transform().map(s);
    horizontalScrollBar()->setValue(static_cast<int>(m.x() - fx * viewport()->width()));
    verticalScrollBar()->setValue(static_cast<int>(m.y() - fy * viewport()->height()));
}

void DocView::zoomArea(int)
{
    qDebug() << "zoomArea size:" << width() << " - " << height();
    const float factor = static_cast<float>(height() / (m_workArea.height() * 5));
    m_zoomFactor = factor;
    if (!m_zoomLabel)
        return;
    m_zoomLabel->setFitScale(factor);
    // Centring comes before scaling, so callers that want the page centred run this twice.
    centerOn(m_workArea.center());
    setZoom(factor);
}

void DocView::fitRect(const QRectF& sceneRect, int margin)
{
    const int inset = 2 * (margin + m_ruler->thickness());
    if (!(sceneRect.width() > 0) || !(sceneRect.height() > 0))
        return; // no scale shows an empty rectangle
    // No room (a view not laid out yet) would give a scale of zero or below, which turns the
    // picture over: the fit waits for a size.
    if (width() <= inset || height() <= inset) {
        m_pendingFit = sceneRect;
        m_pendingFitMargin = margin;
        return;
    }
    m_pendingFit = QRectF();
    const float sx = static_cast<float>(width() - inset) / static_cast<float>(sceneRect.width());
    const float sy = static_cast<float>(height() - inset) / static_cast<float>(sceneRect.height());
    const float s = sy < sx ? sy : sx;
    setTransform(QTransform::fromScale(s, -s));
    centerOn(sceneRect.center());
    updateSceneHandles();
}

double DocView::sceneLength(int pixels) const
{
    return viewSceneLength(this, pixels);
}

void DocView::setAnchorMode(bool anchorUnderMouse)
{
    setViewAnchors(this, anchorUnderMouse);
}

void DocView::slot_drawTool()
{
    auto* action = qobject_cast<CAction*>(sender());
    if (!action || !action->hasValue())
        return;
    if (m_tools && m_tools->currentType() != ToolType::Pick)
        m_tools->finishCurrentTool();
    const QPoint centre = viewport()->geometry().center();
    switch (action->value().toInt()) {
    case 100:
        zoomAt(centre, true);
        break;
    case 101:
        zoomAt(centre, false);
        break;
    case 102:
        zoomArea();
        zoomArea();
        break;
    default:
        break;
    }
}

void DocView::slot_BackToCenter()
{
    zoomArea();
    zoomArea();
}

void DocView::on_view_scale(float scale)
{
    if (!m_zoomLabel)
        return;
    const bool blocked = m_zoomLabel->blockSignals(true);
    m_zoomLabel->setText(QString::number(scale, 'f', 0) + QStringLiteral("%"));
    m_zoomLabel->blockSignals(blocked);
}

// ---- Page, rulers and grid -----------------------------------------------------------------------

void DocView::applyWorkArea(UiParam p)
{
    const auto placeOrigin = [this](int mode) {
        auto* s = qobject_cast<DocScene*>(scene());
        if (!s || !s->originItem())
            return;
        s->originItem()->setMode(mode);
        s->originItem()->setPos(0, 0, true);
    };
    if (p.markType == 0 || p.markType == 5) {
        setAxisDirectionVisible(false);
        const float w = p.workAreaWidth;
        const float h = p.workAreaHeight;
        setWorkArea(QRectF(-w / 2, -h / 2, w, h));
        placeOrigin(0);
        return;
    }
    const ZurParam device = ZurParamMgr::instance()->getZurParam(0);
    const auto axisPage = [&](const ZurRotMoveCtrlData& axis, const char* logText) {
        setAxisDirectionVisible(true);
        qDebug() << logText << axis.nProjectType;
        const float c = static_cast<float>(p.leClamp * 3.141592653589793);
        const float w = axis.nProjectType == 0 ? p.workAreaWidth : c;
        const float h = axis.nProjectType == 0 ? c : p.workAreaHeight;
        setAxisDirection(axis.nProjectType);
        setWorkArea(QRectF(-w / 2, -h / 2, w, h));
        placeOrigin(0);
    };
    if (p.markType == 1 || p.markType == 6)
        axisPage(device.extMarkerPar.rollerPar, "0 exPara.nProjectType:");
    if (p.markType == 3 || p.markType == 6)
        axisPage(device.extMarkerPar.clampPar, "1 exPara.nProjectType:");
    if (p.markType == 2) {
        setAxisDirectionVisible(true);
        const float w = device.extMarkerPar.rotMovePar.workAreaWidth_WhirlHit;
        const float h = p.workAreaHeight;
        setAxisDirection(1);
        // The page begins at x = 0 and extends to the right.
        setWorkArea(QRectF(0, -h / 2, w, h));
        if (auto* s = qobject_cast<DocScene*>(scene()); s && s->originItem()) {
            std::fputs("param.markType==UI_MARK_TYPE_ROTMOVE\n", stdout);
            placeOrigin(1);
        }
    }
}

void DocView::setWorkArea(const QRectF& rect)
{
    // The same page again (a language change, a refill of the marking modes) keeps the user's zoom
    // and scroll: fitting it again would move the view away from what the user looks at.
    if (rect == m_workArea && !rect.isEmpty())
        return;
    m_workArea = rect;
    zoomArea();
}

void DocView::setRulerOption(int kind, bool on)
{
    m_ruler->setOption(kind, on ? 1 : 0);
}

void DocView::setFixedGrid(bool on)
{
    m_ruler->setFixedGrid(on);
    m_ruler->layout();
}

void DocView::setGridSpacing(int spacing)
{
    m_ruler->setGridSpacing(spacing);
}

void DocView::refresh()
{
    m_ruler->layout();
    viewport()->update();
}

bool DocView::snapPoint(const QPointF& scenePoint, QPointF* out) const
{
    return m_ruler->snapPoint(scenePoint, out);
}

void DocView::showSelectionOnRuler(const QRectF& selectionBounds)
{
    m_ruler->setSelectionRange(selectionBounds);
}

void DocView::showSelectionOnPreview(const QRectF& bounds)
{
    if (m_preview)
        m_preview->setSpan(static_cast<float>(bounds.left()), static_cast<float>(bounds.width()));
}

void DocView::setPreviewDiameter(float diameter)
{
    if (m_preview)
        m_preview->setDiameter(diameter);
}

void DocView::setAxisDirection(int orientation)
{
    if (!m_axisDirection)
        return;
    m_axisDirection->setOrientation(orientation);
    if (orientation == 0)
        m_axisDirection->setGeometry(20, 20, width(), 40);
    else
        m_axisDirection->setGeometry(20, 20, 40, height());
}

void DocView::setAxisDirectionVisible(bool visible)
{
    if (m_axisDirection)
        m_axisDirection->setVisible(visible);
}

void DocView::hidePreview(bool keep)
{
    if (!keep && m_preview)
        m_preview->hide();
}

// ---- Tools and pencil editing --------------------------------------------------------------------

void DocView::setToolCursor(ToolType tool)
{
    m_toolType = tool;
    setCursor(cursorForTool(tool));
}

void DocView::on_tool_changed(ToolType tool)
{
    if (tool == ToolType::Pencil)
        beginPencilEditing();
    else
        endPencilEditing();
}

void DocView::beginPencilEditing()
{
    if (!m_linePanel)
        return;
    emit signal_PencilEditing(true);
    m_widthCombo->setCurrentIndex(1);
    if (m_tools)
        m_tools->setPencilWidthIndex(m_widthCombo->currentIndex());
    m_pencilActive = true;
    m_linePanel->setVisible(true);
    zoomArea();
    zoomArea();
}

void DocView::endPencilEditing()
{
    if (!m_linePanel)
        return;
    emit signal_PencilEditing(false);
    m_pencilActive = false;
    m_linePanel->hide();
}

void DocView::onLineWidthChanged(int index)
{
    if (isPencilCurrent(m_tools))
        m_tools->setPencilWidthIndex(index);
}

void DocView::onPencilOk()
{
    endPencilEditing();
    if (isPencilCurrent(m_tools)) {
        // The pencil's quit turns its strokes into one picture shape.
        m_tools->quitCurrentTool();
        m_tools->setTool(ToolType::Pick);
    }
}

void DocView::onPencilCancel()
{
    endPencilEditing();
    if (isPencilCurrent(m_tools)) {
        m_tools->resetPencil();
        m_tools->setTool(ToolType::Pick);
    }
}

void DocView::drawForeground(QPainter* painter, const QRectF& rect)
{
    QGraphicsView::drawForeground(painter, rect);
    if (m_tools)
        m_tools->paintCurrentTool(painter);
}

void DocView::removeEditBars()
{
    delete m_linePanelLayout;
    m_linePanelLayout = nullptr;
    delete m_lineToolBar;
    m_lineToolBar = nullptr;
    m_widthCombo = nullptr;
    m_widthLabel = nullptr;
    m_undoButton = m_redoButton = m_okButton = m_cancelButton = nullptr;
    delete m_linePanel;
    m_linePanel = nullptr;
    if (m_zoomLabel) {
        m_zoomToolBar->hide();
        m_floatPanel->hide();
    }
}

void DocView::retranslate()
{
    if (m_zoomLabel) {
        // Value, text, tooltip; the label turns a value into its factor.
        struct Step {
            int value;
            QString text;
            QString toolTip;
        };
        const QList<Step> steps = {
            {0, tr("Fit Size"), tr("Fit Image to Window")},
            {1, tr("Actual Size(100%)"), tr("Show Image at Actual Size")},
            {2, QStringLiteral("25%"), tr("Scale Image to 25%")},
            {3, QStringLiteral("50%"), tr("Scale Image to 50%")},
            {4, QStringLiteral("75%"), tr("Scale Image to 75%")},
            {5, QStringLiteral("125%"), tr("Scale Image to 125%")},
            {6, QStringLiteral("150%"), tr("Scale Image to 150%")},
            {7, QStringLiteral("175%"), tr("Scale Image to 175%")},
            {8, QStringLiteral("200%"), tr("Scale Image to 200%")},
            {9, QStringLiteral("300%"), tr("Scale Image to 300%")},
            {10, QStringLiteral("400%"), tr("Scale Image to 400%")},
            {11, QStringLiteral("500%"), tr("Scale Image to 500%")},
            {12, QStringLiteral("600%"), tr("Scale Image to 600%")},
            {13, QStringLiteral("700%"), tr("Scale Image to 700%")},
            {14, QStringLiteral("800%"), tr("Scale Image to 800%")},
            {15, QStringLiteral("900%"), tr("Scale Image to 900%")},
            {16, QStringLiteral("1000%"), tr("Scale Image to 1000%")},
        };
        QMenu* menu = m_zoomLabel->zoomMenu();
        menu->clear();
        for (const Step& step : steps)
            ImageZoomComponent::addZoomAction(menu, {QString(), step.text, step.toolTip, step.value}, m_zoomLabel,
                                              SLOT(slot_drawTool()));
    }
    if (m_linePanel) {
        m_widthLabel->setText(tr("width") + QStringLiteral(":"));
        m_okButton->setText(tr("Ok"));
        m_cancelButton->setText(tr("Cancel"));
    }
}

void DocView::onNotifyLanguage()
{
    retranslate();
}

void DocView::onAppParamChanage()
{
    applyAreaColors(UiParam::get());
}

void DocView::applyAreaColors(const UiParam& param)
{
    // The untouched default leaves the theme's colours; any colour the user chose replaces them
    // (the settings page stores it with an opaque alpha byte, which the RGB part drops).
    const CanvasThemeColors& theme = canvasThemeColors();
    const auto chosen = [](int value, const QColor& themed) {
        return value == UiParam().workAreaColor ? themed : QColor(QRgb(value) | 0xFF000000u);
    };
    m_pageColor = chosen(param.workAreaColor, theme.pageFill);
    m_bgColor = chosen(param.freeAreaColor, theme.viewBackground);
    viewport()->update();
}

// ---- Input ---------------------------------------------------------------------------------------

void DocView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Never scroll the view; the parent widget gets the arrows.
        QWidget::keyPressEvent(event);
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void DocView::mousePressEvent(QMouseEvent* event)
{
    m_panning = m_toolType == ToolType::Drag;
    m_pencilActive = m_toolType == ToolType::Pencil;
    if (event->button() == Qt::MiddleButton) {
        m_panAnchor = event->pos();
        m_panning = true;
    } else if (event->button() == Qt::LeftButton && m_panning) {
        m_panAnchor = event->pos();
    }
    QGraphicsView::mousePressEvent(event);
}

void DocView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton && m_pencilActive)
        viewport()->update();
    if ((event->buttons() == Qt::MiddleButton || event->buttons() == Qt::LeftButton) && m_panning) {
        panViewStep(this, &m_panAnchor, event->pos());
        m_ruler->layout();
    }
    m_ruler->updateBars(event->pos());
    QGraphicsView::mouseMoveEvent(event);
}

void DocView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pencilActive = false;
    if (event->button() == Qt::MiddleButton)
        m_panning = false;
    QGraphicsView::mouseReleaseEvent(event);
}

void DocView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGraphicsView::mouseDoubleClickEvent(event);
}

void DocView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (event->modifiers() == Qt::ControlModifier) {
        emit signal_zoom(delta > 0);
        return;
    }
    zoomAt(event->position().toPoint(), delta > 0);
}

void DocView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    if (auto* canvas = qobject_cast<Scene*>(scene()))
        canvas->paintedPlaces()->scrolled(viewport(), dx, dy);
    m_ruler->layout();
}

void DocView::resizeEvent(QResizeEvent* event)
{
    const int u = ostrivane::Style_OneEmSize();
    if (m_floatPanel)
        m_floatPanel->move(2 * u, height() - 2 * u - m_floatPanel->height());
    if (m_linePanel)
        m_linePanel->move(20, 20);
    if (m_preview)
        m_preview->move(width() / 2 - verticalScrollBar()->width() / 2 - m_preview->width() / 2,
                        height() - m_preview->height() - 20);
    if (m_axisDirection)
        setAxisDirection(m_axisDirection->orientation());
    // Anchored under the mouse, Qt puts the scene point of the view's last mouse move under the
    // pointer, a point that is stale when the pointer came back over the view without moving in it
    // (a language chosen from a menu row over the canvas, whose new words lay the window out
    // again): the work area would jump out of view. Nothing over the canvas resizes the view, so
    // the middle of what it shows stays.
    const QSize oldSize = event->oldSize();
    const bool anchored = resizeAnchor() == AnchorUnderMouse && oldSize.isValid();
    QPointF middle;
    if (anchored) {
        middle = mapToScene(QPoint(oldSize.width() / 2, oldSize.height() / 2));
        setResizeAnchor(NoAnchor);
    }
    QGraphicsView::resizeEvent(event);
    if (anchored) {
        setResizeAnchor(AnchorUnderMouse);
        const QPointF moved = mapFromScene(middle) - QPointF(width() / 2, height() / 2);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(moved.x())));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(moved.y())));
    }
    m_ruler->relayout();
    if (!m_pendingFit.isNull()) {
        const QRectF pending = m_pendingFit; // fitRect clears the member
        fitRect(pending, m_pendingFitMargin);
    }
}

// ---- Drops ---------------------------------------------------------------------------------------

void DocView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText() || event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DocView::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void DocView::dropEvent(QDropEvent* event)
{
    event->accept();
    // Local files by their own paths (a "file:///" prefix cut off would lose the root "/"), one a
    // line; anything else as the text it is.
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    const QString text = files.isEmpty() ? event->mimeData()->text() : files.join(QLatin1Char('\n'));
    setToolCursor(ToolType::Pick);
    const QPointF p = mapToScene(event->pos());
    emit signal_dropFile(text, PointF2d(p.x(), p.y()));
}

// ---- Painting ------------------------------------------------------------------------------------

namespace {

DocView::CameraPicture& cameraPictureSource()
{
    static DocView::CameraPicture source;
    return source;
}

} // namespace

void DocView::setCameraPicture(CameraPicture source)
{
    cameraPictureSource() = std::move(source);
}

void DocView::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->save();
    painter->fillRect(rect, m_bgColor);
    QPen pen = painter->pen();
    pen.setColor(m_pageBorderColor);
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(QBrush(m_pageColor, Qt::SolidPattern));
    painter->drawRect(m_workArea);
    painter->restore();
    // The camera's picture over the page in the plane and batch vision modes, mirrored about
    // the page's middle: its first row at the top of the y-up page, upright as the camera sees.
    if (const CameraPicture& source = cameraPictureSource()) {
        const QImage picture = source();
        if (!picture.isNull()) {
            const int markType = UiParam::get().markType;
            if (markType == 0 || markType == 5) {
                painter->save();
                painter->translate(0.0, m_workArea.top() + m_workArea.bottom());
                painter->scale(1.0, -1.0);
                painter->setRenderHint(QPainter::SmoothPixmapTransform);
                painter->drawImage(m_workArea, picture);
                painter->restore();
            }
        }
    }
    m_ruler->drawGrid(painter, m_workArea, canvasThemeColors().axisLineFlags);
    // The items come next (the foreground closes the batch).
    if (auto* canvas = qobject_cast<Scene*>(scene()))
        canvas->openDotBatch(painter);
}

namespace {

// A region of at most this many rectangles covering at most a third of the viewport is drawn here:
// the handles of a moved object make dozens of rectangles, and a panel over the canvas that shows
// or hides bares a strip whose items cost less to find in the grid than Qt's walk over all.
constexpr int kSmallRegionRects = 64;
constexpr qint64 kSmallRegionShare = 3;

// One item to draw: where, and over which view rectangle (Qt's measure).
struct ItemDrawing {
    QGraphicsItem* item;
    QTransform transform;
    QRect viewRect;
};

// Qt's walk from the item down (QGraphicsScene's drawing of a subtree) for the items it would
// draw in the region, in its order; false when the subtree asks for what this walk does not do
// (clipping, opacity, effects, pixmap caches, widgets) or holds an item of an unknown kind, whose
// changes would not tell the view where it drew it.
bool collectDrawing(QGraphicsItem* item, const QTransform& view, const QRegion& region, int adjust,
                    std::vector<ItemDrawing>* out)
{
    if (!item->isVisible())
        return true;
    const QGraphicsItem::GraphicsItemFlags flags = item->flags();
    if (flags
            & (QGraphicsItem::ItemClipsToShape | QGraphicsItem::ItemClipsChildrenToShape
               | QGraphicsItem::ItemContainsChildrenInShape | QGraphicsItem::ItemIgnoresParentOpacity
               | QGraphicsItem::ItemDoesntPropagateOpacityToChildren | QGraphicsItem::ItemUsesExtendedStyleOption)
        || item->opacity() != 1.0 || item->graphicsEffect() || item->cacheMode() != QGraphicsItem::NoCache
        || item->isWidget())
        return false;
    const bool hasContents = !(flags & QGraphicsItem::ItemHasNoContents);
    const QList<QGraphicsItem*> children = item->childItems();
    if (!hasContents && children.isEmpty())
        return true;
    int i = 0;
    // Children sorted in stacking order: those stacked behind their parent first.
    for (; i < children.size() && (children.at(i)->flags() & QGraphicsItem::ItemStacksBehindParent); ++i)
        if (!collectDrawing(children.at(i), view, region, adjust, out))
            return false;
    if (hasContents) {
        const QTransform transform = item->deviceTransform(view);
        const QRect viewRect
            = transform.mapRect(item->boundingRect()).toAlignedRect().adjusted(-adjust, -adjust, adjust, adjust);
        if (region.intersects(viewRect)) {
            if (!dynamic_cast<InteractiveObject*>(item) && !dynamic_cast<CollisionItem*>(item))
                return false;
            out->push_back(ItemDrawing {item, transform, viewRect});
        }
    }
    for (; i < children.size(); ++i)
        if (!collectDrawing(children.at(i), view, region, adjust, out))
            return false;
    return true;
}

} // namespace

void DocView::paintEvent(QPaintEvent* event)
{
    if (paintSmallRegion(event->region()))
        return;
    QGraphicsView::paintEvent(event);
    // Qt's walk visits every item (the objects hang under layer items, which any index finds)
    // and notes where it drew each.
    if (auto* canvas = qobject_cast<Scene*>(scene()))
        canvas->paintedPlaces()->forget(viewport());
}

bool DocView::paintSmallRegion(const QRegion& region)
{
    // Qt walks every item for any repaint, however small (a nudge of one object among 100,000),
    // with its tree index too: the index finds the layers, and the walk goes through every
    // object under them.
    auto* canvas = qobject_cast<Scene*>(scene());
    if (!canvas || region.isEmpty() || region.rectCount() > kSmallRegionRects || (cacheMode() & CacheBackground)
        || dragMode() == RubberBandDrag || canvas->minimumRenderSize() > 0.0 || InteractiveObject::cachedObjects() != 0)
        return false;
    qint64 area = 0;
    for (const QRect& r : region)
        area += qint64(r.width()) * r.height();
    const QRect whole = viewport()->rect();
    if (area * kSmallRegionShare > qint64(whole.width()) * whole.height())
        return false;

    // Qt's measure of an item: its bounding rectangle in view pixels, aligned, grown by two pixels
    // (one without the adjustment for antialiasing).
    const int adjust = (optimizationFlags() & DontAdjustForAntialiasing) ? 1 : 2;
    const QRect bounds = region.boundingRect();
    std::vector<QRectF> nearScene;
    for (const QRect& r : region)
        nearScene.push_back(mapToScene(r.adjusted(-adjust - 1, -adjust - 1, adjust + 1, adjust + 1)).boundingRect());
    std::vector<QGraphicsItem*> tops;
    if (!canvas->topItemsNear(nearScene, &tops))
        return false;
    // In Qt's stacking order: top-level items by z value, then the order they came in, which is
    // not to be had; the children of one (the objects under their layer) after it, by theirs.
    // Two items that both draw here and whose order Qt alone knows send the repaint to Qt.
    const auto topZ = [](const QGraphicsItem* item) {
        const QGraphicsItem* parent = item->parentItem();
        return parent ? parent->zValue() : item->zValue();
    };
    const auto ownZ = [](const QGraphicsItem* item) {
        return item->parentItem() ? item->zValue() : -std::numeric_limits<qreal>::infinity();
    };
    std::sort(tops.begin(), tops.end(), [&](const QGraphicsItem* a, const QGraphicsItem* b) {
        const qreal ta = topZ(a), tb = topZ(b);
        return ta < tb || (ta == tb && ownZ(a) < ownZ(b));
    });
    const bool transformed = isTransformed();
    const QTransform view = transformed ? viewportTransform() : QTransform();
    std::vector<ItemDrawing> drawings;
    const QGraphicsItem* lastDrawn = nullptr;
    for (QGraphicsItem* item : tops) {
        const size_t before = drawings.size();
        if (!collectDrawing(item, view, region, adjust, &drawings))
            return false;
        if (drawings.size() == before)
            continue;
        if (lastDrawn && topZ(lastDrawn) == topZ(item)
            && (lastDrawn->parentItem() != item->parentItem() || lastDrawn->zValue() == item->zValue()))
            return false;
        lastDrawn = item;
    }

    // What QGraphicsView::paintEvent does, with the items found here.
    const QRectF exposedSceneRect = mapToScene(bounds).boundingRect();
    QPainter painter(viewport());
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(renderHints(), true);
    if (transformed)
        painter.setWorldTransform(view);
    const bool saveState = !(optimizationFlags() & DontSavePainterState);
    if (saveState)
        painter.save();
    drawBackground(&painter, exposedSceneRect);
    if (saveState)
        painter.restore();
    QGraphicsItem* grabber = canvas->mouseGrabberItem();
    QStyleOptionGraphicsItem option;
    for (const ItemDrawing& drawing : drawings) {
        QGraphicsItem* item = drawing.item;
        // The style state as Qt sets it, but for the hover and selected states, which no canvas
        // item draws (the selection is the document's; no item is selectable in Qt's sense).
        const QRectF brect = item->boundingRect();
        option.state = QStyle::State_None;
        option.rect = brect.toRect();
        option.exposedRect = brect;
        if (item->isEnabled())
            option.state |= QStyle::State_Enabled;
        if (item->hasFocus())
            option.state |= QStyle::State_HasFocus;
        if (item == grabber)
            option.state |= QStyle::State_Sunken;
        painter.setWorldTransform(drawing.transform);
        if (saveState)
            painter.save();
        painter.setOpacity(1.0);
        item->paint(&painter, &option, viewport());
        if (saveState)
            painter.restore();
        canvas->paintedPlaces()->drawn(item, viewport(), drawing.viewRect);
    }
    if (!saveState)
        painter.setOpacity(1.0);
    painter.setWorldTransform(view);
    drawForeground(&painter, exposedSceneRect);
    ++m_ownRepaints;
    return true;
}
