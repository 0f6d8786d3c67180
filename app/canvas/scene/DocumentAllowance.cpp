/*
 * Words the refusals for pictures or a file past what one document may hold. Two texts take a byte
 * count from the caller, while the save text is chosen from the error code and the document's own
 * picture cost. Units are 2^20 bytes throughout.
 */
#include "DocumentAllowance.h"

#include "doc/DocEntity.h"
#include "shape/ShapeMgr.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Rounds up, while the allowance rounds down, so a size just past the allowance never reads as
// equal to it: 1048577 bytes give 2.
QString megabytes(double bytes)
{
    return QString::number(std::ceil(bytes / (1 << 20)), 'f', 0);
}

QString allowedPictureMegabytes()
{
    return QString::number(ShapeMgr::documentMaxPictureBytes() >> 20);
}

} // namespace

namespace documentAllowance {

QString picturesRefusedText(double heldBytes)
{
    return QCoreApplication::translate("DocumentAllowance",
                                       "一个文档中的图片最多可占 %1 MB 内存，本文档的图片已占 %2 MB，"
                                       "加入这些图片后将无法保存；未添加。请删除或缩小一些图片后再试。")
        .arg(allowedPictureMegabytes(), megabytes(heldBytes));
}

QString drawingPicturesRefusedText(double neededBytes)
{
    return QCoreApplication::translate("DocumentAllowance",
                                       "该图形中的图片至少需要 %1 MB 内存，超过一个文档中的图片允许的 %2 MB；未导入。")
        .arg(megabytes(neededBytes), allowedPictureMegabytes());
}

QString saveRefusedText(const DocEntity& doc, SdkError err)
{
    if (err == kErrIllegalLength)
        return QCoreApplication::translate(
                   "DocumentAllowance", "文档将超过 %1 MB，更大的文件无法再次打开，因此未保存；磁盘上的文件保持不变。"
                                        "请删除一些图形或图片，或将其分成几个文档后再保存。")
            .arg(DocEntity::maxFileBytes() >> 20);
    // The error code alone does not blame the pictures, so their cost must also exceed the
    // allowance; at exactly the allowance the text stays empty.
    const double pictures = doc.picturesCostBytes();
    if (err == kErrMemoryNotEnough && pictures > double(ShapeMgr::documentMaxPictureBytes()))
        return QCoreApplication::translate("DocumentAllowance",
                                           "文档中的图片需要 %1 MB 内存，超过一个文档允许的 %2 MB，无法再次打开，"
                                           "因此未保存；磁盘上的文件保持不变。请删除或缩小一些图片后再保存。")
            .arg(megabytes(pictures), allowedPictureMegabytes());
    return QString();
}

} // namespace documentAllowance
