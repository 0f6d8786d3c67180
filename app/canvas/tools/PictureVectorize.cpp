// The picture tool's conversion of pictures into traced vector drawings.

#include "ImportTools.h"

#include "canvas/convert/BitmapTrace.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/items/PictureObject.h"
#include "canvas/scene/DocScene.h"
#include "core/context/AppShell.h"
#include "core/translations/Translate.h"
#include "doc/ActionGroupGuard.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/WaitingDialog.h"
#include "widgets/controls/Worker.h"
#include "zurDI/ZurDoc.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The most SVG text a trace may give: the text grows as it is written, and a page of dithered
// photograph (an A4 page at 300 dpi, half covered, gives 14.5 MB) fits many times over, while a
// picture of nothing but noise stops here rather than filling the memory.
constexpr size_t kSvgLimit = size_t(256) << 20;

std::shared_ptr<ImageEntity> imageEntityOf(PictureObject* picture)
{
    return picture ? std::dynamic_pointer_cast<ImageEntity>(picture->sdk_shape()) : nullptr;
}

// The bitmap the tracer reads: the processed picture, over white where it is transparent.
QImage tracedImageOf(PictureObject* picture)
{
    const std::shared_ptr<ImageEntity> entity = imageEntityOf(picture);
    return entity ? entity->getImage().toQImage() : QImage();
}

QImage overWhite(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image;
    std::printf("_img.hasAlphaChannel\n");
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

} // namespace

QByteArray pictureBitmapBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!overWhite(image).save(&buffer, "BMP"))
        bytes.clear();
    return bytes;
}

bool imageToSvgBytes(const QImage& image, QByteArray& out)
{
    out.clear();
    if (image.isNull())
        return true;
    const QByteArray bmp = pictureBitmapBytes(image);
    if (bmp.isEmpty())
        return false;
    ImgMemIn in;
    in.data = reinterpret_cast<const unsigned char*>(bmp.constData());
    in.size = bmp.size();
    std::string text;
    ImgMemOut svg;
    svg.grow = &text;
    svg.limit = kSvgLimit;
    const int d = img2svg_mem(&in, &svg, "svg");
    if (d != 0) {
        std::printf("img2svg_mem error:%d \n", d);
        return false;
    }
    std::printf("infile.mem_len:%d outfile.pos:%d\n", in.size, svg.pos);
    out = QByteArray(text.data(), int(text.size()));
    return true;
}

bool pictureToSvgBytes(PictureObject* picture, QByteArray& out)
{
    return imageToSvgBytes(tracedImageOf(picture), out);
}

QString pictureToSvgFile(PictureObject* picture)
{
    const QImage image = tracedImageOf(picture);
    if (image.isNull())
        return QString();
    // A folder of our own: names in the shared temporary folder could be taken by anyone first.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qorv_kev-XXXXXX"));
    if (!dir.isValid())
        return QString();
    const QString bmp = dir.filePath(QStringLiteral("%1.bmp").arg(QDateTime::currentMSecsSinceEpoch()));
    if (!overWhite(image).save(bmp, "BMP"))
        return QString();
    const QFileInfo info(bmp);
    const QString base = QDir::toNativeSeparators(info.absolutePath()) + QDir::separator() + info.completeBaseName();
    QString svg = base + QStringLiteral(".svg");
    for (int i = 1; QFile::exists(svg); ++i)
        svg = base + QString::number(i) + QStringLiteral(".svg");
    const int j = img2svg(bmp.toStdWString().c_str(), svg.toStdWString().c_str(), "svg");
    std::printf("img2svg ret:%d\n", j);
    QFile::remove(bmp);
    if (j != 0)
        return QString(); // the folder goes with everything in it
    dir.setAutoRemove(false);
    return svg;
}

std::vector<TracedPicture> convertPicturesTask(std::vector<QImage> images)
{
    std::printf("ictureTool::convertToVectors\n");
    std::vector<TracedPicture> out;
    for (const QImage& image : images) {
        TracedPicture traced;
        traced.picture = !image.isNull();
        if (traced.picture) {
            QByteArray svg;
            SdkError err = kErrSuccess;
            if (imageToSvgBytes(image, svg) && !svg.isEmpty())
                traced.drawing = ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err);
            // A white picture traces to no outline: nothing to put in its place.
            traced.ok = traced.drawing && traced.drawing->getRange().width() > 0;
        } else {
            traced.ok = true;
        }
        out.push_back(traced);
        if (!traced.ok)
            break;
    }
    return out;
}

bool PictureTool::convertToVectors(DocScene* scene, const ObjectList& objects)
{
    const ZurDocPtr doc = scene ? scene->doc() : nullptr;
    if (!doc)
        return false;
    // The bitmaps are read here: the document and its pictures belong to the GUI thread.
    std::vector<QImage> images;
    std::vector<std::shared_ptr<ImageEntity>> entities;
    for (const QSharedPointer<InteractiveObject>& object : objects) {
        auto* picture = qobject_cast<PictureObject*>(object.data());
        entities.push_back(imageEntityOf(picture));
        images.push_back(entities.back() ? tracedImageOf(picture) : QImage());
    }

    Worker<std::vector<TracedPicture>, std::vector<QImage>> worker;
    worker.setFunction(&convertPicturesTask, images);
    WaitingDialog::execWorker(&worker,
                              QCoreApplication::translate("PictureTool", "Converting file, please wait for a minute"),
                              WaitingDialog::trWaiting(), AppShell::widgetOrNull());
    const std::vector<TracedPicture> traced = worker.result();

    // Each drawing takes its picture's place, one undo step each, up to the first failure.
    bool ok = traced.size() == objects.size();
    for (size_t i = 0; i < traced.size(); ++i) {
        if (!traced[i].ok) {
            ok = false;
            break;
        }
        const std::shared_ptr<ImageEntity>& picture = entities[i];
        if (!traced[i].picture || !picture)
            continue;
        const Rect2dConcept r = picture->getRange();
        const PointF2d c = r.center();
        ActionGroupGuard guard(doc);
        const ShapePtr shape = doc->addImportedGroup(traced[i].drawing, ShapePtr(), &c);
        if (!shape) {
            ok = false;
            break;
        }
        // The worker made sure the drawing has a width.
        const double k = r.width() / shape->getRange().width();
        doc->translateTo({shape}, c.x(), c.y());
        if (std::isfinite(k) && k > 0)
            doc->scale({shape}, k, k, c);
        doc->delShape({picture});
    }

    scene->syncFromDoc({});
    if (ObjectListLink* list = ObjectListLink::instance())
        list->refresh();
    if (!ok)
        CMessageBox::show(AppShell::widgetOrNull(), Translate::textOperationFailed(), CMessageBox::titleTip(),
                          CMessageBox::Ok);
    return ok;
}
