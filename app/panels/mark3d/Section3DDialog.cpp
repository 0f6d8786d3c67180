/*
 * Slices a height map picture or an STL model into layers, previews them and marks them on the
 * current device. loadFile() keeps either m_heightMap or m_model, and slice() hands it to a worker
 * thread that reports through a shared SliceRun. A timer polls that state for the progress
 * display, and slicingFinished() turns the result into m_section, which the preview and the mark
 * button depend on. A non-null m_sliceThread means a slicing is under way; a change of input then
 * cancels it and a new one starts once the worker has ended.
 */
#include "Section3DDialog.h"
#include "ui_Section3DDialog.h"

#include "core/utils/PictureFile.h"
#include "mark/Job.h"
#include "panels/device/PreparedRun.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// A layer's outlines as one painter path (document millimetres, y up).
QPainterPath layerPath(const Section3DLayer& layer)
{
    QPainterPath path;
    // With odd-even filling an outline inside another becomes a hole: a point within two outlines
    // is counted twice and stays empty.
    path.setFillRule(Qt::OddEvenFill);
    for (const PathF2d& p : layer.paths.paths) {
        // front() needs at least one point, so empty outlines are passed over.
        if (p.points.empty())
            continue;
        // The painter's y grows downwards, so y is negated: the document point (3, 5) is drawn at
        // (3, -5).
        path.moveTo(p.points.front().x(), -p.points.front().y());
        for (size_t i = 1; i < p.points.size(); ++i)
            path.lineTo(p.points[i].x(), -p.points[i].y());
        path.closeSubpath();
    }
    return path;
}

} // namespace

// What the worker and the dialog share while a model is sliced.
struct Section3DDialog::SliceRun {
    // Set by the dialog; the worker's progress callback reads it and answers false, which asks the
    // slicer to stop.
    std::atomic<bool> cancel {false};
    std::atomic<int> done {0};
    std::atomic<int> total {0};
    // Written by the worker, read once it has finished.
    SdkError result = kErrFailed;
    std::vector<Section3DLayer> layers;
};

// The client may be null: loading, slicing and previewing do not use it, and the mark and stop
// handlers check it.
Section3DDialog::Section3DDialog(std::shared_ptr<ZurClientProcess> client, bool bottomUp, const QString& title,
                                 QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::Section3DDialog>())
    , m_client(std::move(client))
    , m_bottomUp(bottomUp)
{
    ui->setupUi(this);
    setWindowTitle(title);
    initStyle();
    setEscapeEnabled(true);
    // Enter in the path field loads the file; it must not press a button as well.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    connect(ui->edit_file, &QLineEdit::returnPressed, this, [this] { loadFile(ui->edit_file->text().trimmed()); });
    // A new count or depth slices the loaded model again.
    connect(ui->spin_layerCount, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { slice(); });
    connect(ui->spin_layerDepth, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] { slice(); });
    connect(ui->spin_pixelSize, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] { slice(); });
    ui->btn_stop->setEnabled(false);
    ui->progress_slice->hide();
    ui->btn_cancelSlice->hide();
    // Runs from startSlicing() to slicingFinished() only, refreshing the progress ten times a
    // second.
    m_sliceTimer = new QTimer(this);
    m_sliceTimer->setInterval(100);
    connect(m_sliceTimer, &QTimer::timeout, this, [this] { showSliceProgress(); });
    showLayer(0);
    showInfo(tr("请打开灰度高度图或STL模型。"));
}

Section3DDialog::~Section3DDialog()
{
    // The worker stops at its next check (each layer, every 64 rows of a height map); it must be
    // gone before what it reads is.
    if (m_sliceThread) {
        // m_sliceRun is set whenever m_sliceThread is, so it needs no check of its own.
        m_sliceRun->cancel = true;
        m_sliceThread->wait();
        // The thread has no parent, so the dialog deletes it, and only after wait(): destroying a
        // running QThread aborts the program.
        delete m_sliceThread;
    }
}

void Section3DDialog::init(int laserType)
{
    m_laserType = laserType;
}

int Section3DDialog::exec()
{
    // The answer's value is ignored: each one presses the close button, so a running mark is told
    // to stop on this way out too.
    DialogAnswerHook::arm(this, [this](int) { ui->btn_close->click(); });
    return CDialog::exec();
}

bool Section3DDialog::loadFile(const QString& path)
{
    ui->edit_file->setText(path);
    // The old model goes before the new file is read. After a failed read neither kind is left,
    // and a later change of count or depth finds nothing to slice.
    m_heightMap = QImage();
    m_model.reset();
    m_section.reset();
    m_path = path;
    // The suffix alone chooses the reader, in either case of letters: "part.STL" goes to the STL
    // reader, while every other name is tried as a picture.
    if (QFileInfo(path).suffix().compare(QLatin1String("stl"), Qt::CaseInsensitive) == 0) {
        auto model = std::make_shared<std::vector<mark3d::Triangle>>();
        const SdkError e = mark3d::readStlFile(QFile::encodeName(path).toStdString(), *model);
        if (e != kErrSuccess) {
            showLayer(0);
            showInfo(tr("无法读取STL模型（错误码 0x%1）。").arg(e, 0, 16));
            return false;
        }
        // Held as shared const data: the worker takes its own reference, so loading another file
        // cannot remove triangles it is still reading.
        m_model = std::move(model);
    } else {
        // A picture is weighed by the size its header states before it is decoded, as the
        // import weighs its pictures; the window reads it, so nothing may hold it waiting.
        QFile file(path);
        QImageReader reader;
        QSize size;
        bool fits = false;
        if (!openStatedPicture(file, reader, size, fits)) {
            showLayer(0);
            showInfo(tr("无法读取高度图：%1").arg(tr("只能读取PNG、JPEG、BMP或GIF图片文件。")));
            return false;
        }
        // When the size is not valid there are no dimensions to quote, and the reader's own error
        // text is shown instead.
        if (!fits) {
            showLayer(0);
            showInfo(tr("无法读取高度图：%1")
                         .arg(size.isValid() ? tr("图片过大（%1 x %2 像素）。").arg(size.width()).arg(size.height())
                                             : reader.errorString()));
            return false;
        }
        // Pictures past the slicer's size are scaled down as they are read.
        if (std::max(size.width(), size.height()) > mark3d::kMaxHeightMapSide)
            reader.setScaledSize(
                size.scaled(mark3d::kMaxHeightMapSide, mark3d::kMaxHeightMapSide, Qt::KeepAspectRatio));
        m_heightMap = reader.read();
        if (m_heightMap.isNull()) {
            showLayer(0);
            showInfo(tr("无法读取高度图：%1").arg(reader.errorString()));
            return false;
        }
    }
    slice();
    return true;
}

void Section3DDialog::slice()
{
    // The spin boxes can change before a file has been loaded.
    if (m_heightMap.isNull() && !m_model)
        return;
    // Dropped at once, not when the new layers arrive, so that layers of older values can be
    // neither fetched nor marked meanwhile.
    m_section.reset();
    if (m_sliceThread) {
        // The running slicing is of an older model or count: it stops, then this one starts.
        m_sliceRun->cancel = true;
        // Changes made while the worker stops merge into one restart, which reads the boxes
        // afresh: a count going 10, 11, 12 during a run leads to one further run with 12.
        m_sliceAgain = true;
        return;
    }
    startSlicing();
}

void Section3DDialog::startSlicing()
{
    m_sliceAgain = false;
    mark3d::SliceParam param;
    param.layerCount = ui->spin_layerCount->value();
    param.layerDepth = ui->spin_layerDepth->value();
    param.bottomUp = m_bottomUp;
    const double pixelSize = ui->spin_pixelSize->value();
    // Each run gets its own state. The worker captures a reference to it, so the state outlives
    // whichever side lets go first.
    auto run = std::make_shared<SliceRun>();
    // Filled before the thread starts, so the first display reads 0/20 for 20 layers and not 0/0.
    run->total = param.layerCount;
    m_sliceRun = run;
    // Everything is captured by value and the boxes were read above, because widgets may be used
    // on the GUI thread only.
    m_sliceThread = QThread::create([run, map = m_heightMap, model = m_model, param, pixelSize] {
        const mark3d::SliceProgress progress = [&run](int done, int total) {
            run->done = done;
            run->total = total;
            return !run->cancel.load();
        };
        // An exception leaving the thread's function would end the program; running out of memory
        // becomes an error code that slicingFinished() can show.
        try {
            run->result = map.isNull() ? mark3d::sliceModel(*model, param, run->layers, progress)
                                       : mark3d::sliceHeightMap(map, pixelSize, param, run->layers, progress);
        } catch (const std::bad_alloc&) {
            run->result = kErrMemoryNotEnough;
        }
    });
    // With the dialog as context object the handler is queued to the GUI thread, where it may
    // touch widgets.
    connect(m_sliceThread, &QThread::finished, this, [this] { slicingFinished(); });
    m_sliceThread->start();
    ui->progress_slice->setRange(0, param.layerCount);
    ui->progress_slice->setValue(0);
    ui->progress_slice->show();
    ui->btn_cancelSlice->setEnabled(true);
    ui->btn_cancelSlice->show();
    m_sliceTimer->start();
    // Comes after m_sliceThread is set, which keeps the mark button disabled while the preview is
    // cleared.
    showLayer(0);
    showSliceProgress();
}

void Section3DDialog::showSliceProgress()
{
    if (!m_sliceRun)
        return;
    const int done = m_sliceRun->done, total = m_sliceRun->total;
    ui->progress_slice->setMaximum(total);
    ui->progress_slice->setValue(done);
    showInfo(tr("正在分层：%1/%2 层……").arg(done).arg(total));
}

void Section3DDialog::slicingFinished()
{
    // finished is emitted shortly before the thread has really ended, so wait() must come before
    // the delete.
    m_sliceThread->wait();
    delete m_sliceThread;
    // Cleared before showLayer() is called below, since that enables the mark button only when no
    // slicing runs.
    m_sliceThread = nullptr;
    m_sliceTimer->stop();
    const std::shared_ptr<SliceRun> run = std::move(m_sliceRun);
    // Checked ahead of the result: even a run that completed is thrown away here, because it
    // belongs to older values.
    if (m_sliceAgain) {
        startSlicing();
        return;
    }
    ui->progress_slice->hide();
    ui->btn_cancelSlice->hide();
    if (run->result == kErrUserCancel) {
        showLayer(0);
        showInfo(tr("分层已取消。"));
        return;
    }
    if (run->result != kErrSuccess) {
        showLayer(0);
        showInfo(tr("无法分层（错误码 0x%1）。").arg(run->result, 0, 16));
        return;
    }
    // Only the last suffix is cut from the name: "relief.v2.png" gives "relief.v2".
    auto section = std::make_shared<Section3DEntity>(QFileInfo(m_path).completeBaseName().toStdString());
    section->changeLayers(std::move(run->layers));
    m_section = section;
    // The slider keeps its place where it can: standing at index 8 when a section of 5 layers
    // arrives, it drops to 4. The explicit showLayer() covers the case where the value does not
    // change and no signal comes.
    ui->slider_layer->setMaximum(section->layerCount() - 1);
    showLayer(ui->slider_layer->value());
    showInfo(tr("共%1层。").arg(section->layerCount()));
}

void Section3DDialog::on_btn_cancelSlice_clicked()
{
    if (!m_sliceThread)
        return;
    // This only asks the worker to stop; slicingFinished() reports the end. Clearing m_sliceAgain
    // also gives up a restart that was waiting, and startSlicing() enables the button again.
    m_sliceRun->cancel = true;
    m_sliceAgain = false;
    ui->btn_cancelSlice->setEnabled(false);
}

// Brings the slider, mark button, label and picture in line with the section. The index counts
// from 0 and is clamped to the existing layers; without a section the picture is emptied and the
// label reads 0/0.
void Section3DDialog::showLayer(int index)
{
    const int count = m_section ? m_section->layerCount() : 0;
    ui->slider_layer->setEnabled(count > 1);
    ui->btn_mark->setEnabled(count > 0 && !m_marking && !m_sliceThread);
    if (count == 0) {
        ui->label_layer->setText(QStringLiteral("0/0"));
        ui->label_preview->setPixmap(QPixmap());
        return;
    }
    index = std::clamp(index, 0, count - 1);
    m_section->changeCurrentLayer(index);
    const Section3DLayer& layer = m_section->getLayers()[size_t(index)];
    ui->label_layer->setText(QStringLiteral("%1/%2  Z %3 mm").arg(index + 1).arg(count).arg(layer.z, 0, 'f', 3));

    // The layer filled, the whole section's extent as the frame, so layers keep one scale.
    QRectF extent;
    for (const Section3DLayer& l : m_section->getLayers())
        extent = extent.united(layerPath(l).boundingRect());
    const QSize size = ui->label_preview->minimumSize();
    QPixmap picture(size);
    picture.fill(Qt::white);
    // An extent without width or height would mean a division by zero below; the picture then
    // stays white.
    if (extent.width() > 0 && extent.height() > 0) {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves 4 pixels free on each side and takes the smaller ratio so both directions fit. An
        // extent of 100 x 50 mm in a 208 x 208 picture gives min(2, 4) = 2, thus 200 x 100 pixels.
        const double scale = std::min((size.width() - 8) / extent.width(), (size.height() - 8) / extent.height());
        // The steps act on a point in reverse order: the extent's centre moves to the origin, then
        // comes the scaling, then the shift to the middle of the picture.
        p.translate(size.width() / 2.0, size.height() / 2.0);
        p.scale(scale, scale);
        p.translate(-extent.center());
        // Width 0 makes a cosmetic pen, one pixel wide at every scale; another width would be
        // scaled as millimetres.
        p.setPen(QPen(Qt::darkBlue, 0));
        p.setBrush(QColor(70, 110, 200));
        p.drawPath(layerPath(layer));
    }
    ui->label_preview->setPixmap(picture);
}

void Section3DDialog::showInfo(const QString& text)
{
    ui->label_info->setText(text);
}

void Section3DDialog::on_slider_layer_valueChanged(int index)
{
    showLayer(index);
}

void Section3DDialog::on_btn_open_clicked()
{
    const QString file = FilePreviewDialog::getOpenFileName(
        this, QObject::tr("Open File"), QString(),
        QStringLiteral("Models (*.png *.bmp *.jpg *.jpeg *.tif *.tiff *.stl *.STL)"));
    if (!file.isEmpty())
        loadFile(file);
}

void Section3DDialog::on_btn_mark_clicked()
{
    if (!m_section || m_section->layerCount() == 0) {
        showInfo(tr("请打开灰度高度图或STL模型。"));
        return;
    }
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    if (!m_client || !dev) {
        showInfo(tr("未连接设备。"));
        return;
    }
    // The section alone, in a document of its own, marked with the first working pen.
    const ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    auto doc = std::make_shared<ZurDoc>();
    doc->setZurPenArray(param.pens);
    // A clone goes in, because showLayer() changes the current layer of m_section whenever the
    // slider moves.
    doc->addShape(ShapeList {m_section->clone(false)});
    ZurMarkCtrlData ctrl;
    ctrl.count = 1;
    // Built on a worker behind the wait box: a relief of many layers takes long, and Cancel there
    // starts nothing.
    PreparedMark job(ctrl, doc);
    const SdkError e = PreparedRun::buildAndStart(job, this, m_client, dev);
    if (e == kErrMarkCancelled)
        return;
    if (e != kErrSuccess) {
        showInfo(tr("标刻失败（错误码 0x%1）。").arg(e, 0, 16));
        return;
    }
    // Set only after a successful start; until then signal_devMarkState() ignores the device's
    // reports.
    m_marking = true;
    ui->btn_mark->setEnabled(false);
    ui->btn_stop->setEnabled(true);
    showInfo(tr("标刻中..."));
}

void Section3DDialog::on_btn_stop_clicked()
{
    if (m_client)
        m_client->stopMark(ZurDevMgr::instance()->getCurrentDev());
}

void Section3DDialog::on_btn_close_clicked()
{
    // The stop is sent without waiting for its outcome, and the dialog closes right after it.
    if (m_marking)
        on_btn_stop_clicked();
    accept();
}

void Section3DDialog::on_btn_autoFocus_clicked()
{
    emit signalAutoFocus();
}

void Section3DDialog::on_btn_moveZ_clicked()
{
    emit signalMoveZAxis(float(ui->spin_zMove->value()));
}

void Section3DDialog::signal_devMarkState(DevPar, MarkState curState, MarkState, QString msg)
{
    // States that arrive while this dialog has no mark running belong to other work and must not
    // change its buttons.
    if (!m_marking)
        return;
    if (curState == MarkStateReady || curState == MarkStatePrepareExit) {
        m_marking = false;
        ui->btn_stop->setEnabled(false);
        // The section is checked again because a new slicing may have dropped it during the mark.
        ui->btn_mark->setEnabled(m_section && m_section->layerCount() > 0 && !m_sliceThread);
        // The device's own message comes first; without one, Ready is shown as completed and
        // PrepareExit as stopped.
        showInfo(msg.isEmpty() ? (curState == MarkStateReady ? tr("标刻完成。") : tr("标刻已停止。")) : msg);
    }
}

void Section3DDialog::signalDevMsg(DevPar, int32_t msgId, QString msg, QString)
{
    if (m_marking && msgId != 0 && !msg.isEmpty())
        showInfo(msg);
}
