// The document scene's file drop and PDF import.

#include "DocScene.h"

#include "widgets/controls/CMessageBox.h"
#include "canvas/items/InteractiveObject.h"
#include "ObjectListLink.h"
#include "canvas/tools/ComponentTool.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "PdfToSvg.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

QString DocScene::pdfPageFolder()
{
    return QDir(ZurDirMgr::getDataPath2().toQString()).filePath(QStringLiteral("temp"));
}

bool DocScene::importPdf(const QString& path, QString* refusal, long long maxBytes)
{
    const QString folder = pdfPageFolder();
    QDir dir(folder);
    if (dir.exists()) {
        if (dir.removeRecursively())
            qDebug() << "目录已成功删除";
        else
            qDebug() << "无法删除目录";
    }
    QDir().mkpath(folder);
    const QByteArray output = QDir(folder).filePath(QStringLiteral("pdf.svg")).toUtf8();
    // File names go to MuPDF as the file system spells them (UTF-8 here).
    const QByteArray input = QFile::encodeName(path);
    bool tooLarge = false;
    const int count = convertPdfToSvg(input.constData(), output.constData(), maxBytes, &tooLarge);
    if (tooLarge && refusal) {
        const long long mb = maxBytes / (1024 * 1024);
        *refusal = tr("The PDF is too large to import: its pages would take more than %1 MB.").arg(mb);
    }
    emit signal_pdf_open(count, QString::fromUtf8(QFile::encodeName(folder)));
    // The scene's items belong to its own thread: the notice is posted there.
    QPointer<DocScene> self(this);
    QMetaObject::invokeMethod(this, [self, count] {
        if (!self)
            return;
        self->setPdfPageCount(count);
        self->notifyDocChanged();
    }, Qt::QueuedConnection);
    return count > 0;
}

void DocScene::on_signal_dropFile(QString file, PointF2d p)
{
    const QStringList files = file.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ObjectList imported;
    for (const QString& raw : files) {
        const QString path = raw.trimmed();
        if (path.isEmpty())
            continue;
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (isVectorSuffix(suffix) || suffix == QLatin1String("pdf")) {
            ShapePtr added;
            if (!doc())
                continue;
            runVectorImport(path, this, p, false, &added);
            if (added)
                for (const auto& object : objects())
                    if (object && object->sdk_shape() == added)
                        imported.push_back(object);
        } else if (isPictureSuffix(suffix)) {
            if (importPictureFile(path, this, p, false, 0)) {
                syncFromDoc({});
                const ShapeList chosen = doc()->getSelectedShapes();
                for (const auto& object : objects())
                    if (object && !chosen.empty() && object->sdk_shape() == chosen.back())
                        imported.push_back(object);
            } else if (doc()) {
                showPictureImportFailure(ZurDoc::lastImportError());
            }
        } else if (suffix == QLatin1String("orzr")) {
            importComponentFile(path, this, QPointF(p.x(), p.y()), 0);
        } else {
            CMessageBox::show(nullptr, tr("Unsupported file format"), CMessageBox::titleTip(), CMessageBox::Ok);
        }
    }
    if (!imported.empty()) {
        setSelection(imported, true);
        if (ObjectListLink* list = ObjectListLink::instance())
            list->syncItems(1);
    }
    if (DrawTool* tool = DrawToolInteractive::instance()->currentTool())
        if (tool->toolType() == Tool::Material)
            tool->finish();
    updateSelectionBox();
}
