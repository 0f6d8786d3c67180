#include "WatermarkTool.h"
#include "MyQGraphicsView.h"
#include "core/utils/ImageConvert.h"

#include <QDebug>
#include <QGraphicsScene>

#include <opencv2/imgproc.hpp>

void WatermarkTool::activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture)
{
    m_scene = scene;
    m_view = view;
    m_picture = picture;
}

void WatermarkTool::resetImage(const QImage& picture)
{
    m_picture = picture;
}

QImage WatermarkTool::eraseArea(const QImage& picture, QPoint seed, int tolerance, bool* changed)
{
    if (changed)
        *changed = false;
    if (!picture.rect().contains(seed) || qAlpha(picture.pixel(seed)) == 0)
        return picture;
    cv::Mat colours = imageToBgrMat(picture.convertToFormat(QImage::Format_ARGB32));
    if (colours.empty())
        return picture;
    cv::Mat mask = cv::Mat::zeros(colours.rows + 2, colours.cols + 2, CV_8UC1);
    cv::Rect filled;
    const cv::Scalar diff(tolerance, tolerance, tolerance, 0);
    // 4-connected, mask value 127, compared with the seed's colour, only the mask written.
    const int flags = 4 | (127 << 8) | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY;
    cv::floodFill(colours, mask, cv::Point(seed.x(), seed.y()), cv::Scalar(255, 255, 255, 0), &filled, diff, diff,
                  flags);
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    bool any = false;
    for (int y = filled.y; y < filled.y + filled.height; ++y) {
        const uchar* marks = mask.ptr<uchar>(y + 1) + 1;
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = filled.x; x < filled.x + filled.width; ++x) {
            if (marks[x] != 0 && row[x] != 0) {
                row[x] = qRgba(0, 0, 0, 0);
                any = true;
            }
        }
    }
    if (changed)
        *changed = any;
    return any ? out : picture;
}

void WatermarkTool::mousePress(QPoint pos, QPoint, Qt::MouseButtons buttons)
{
    if (buttons != Qt::LeftButton)
        return;
    qDebug() << "Qt::MouseButton::LeftButton:" << pos;
    bool changed = false;
    const QImage result = eraseArea(m_picture, pos, static_cast<int>(m_tolerance), &changed);
    // A click outside the picture or on a transparent pixel changes nothing and records no step.
    if (!changed)
        return;
    m_picture = result;
    m_view->setImage(m_picture, false);
    m_scene->update();
}
