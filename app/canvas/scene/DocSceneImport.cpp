// The document scene's PDF import, and the file drop it hands to the tools' importers.

#include "DocScene.h"

#include "PdfToSvg.h"
#include "SceneToolHandler.h"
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
    // MuPDF opens the name it is given, and would wait on a FIFO for ever.
    const bool regular = QFileInfo(path).isFile();
    const int count = regular ? convertPdfToSvg(input.constData(), output.constData(), maxBytes, &tooLarge) : 0;
    if (!regular && refusal)
        *refusal = tr("\"%1\" is not a file that can be read; it was not imported.").arg(path);
    if (tooLarge && refusal) {
        const long long mb = maxBytes / (1024 * 1024);
        *refusal = tr("The PDF is too large to import: its pages would take more than %1 MB.").arg(mb);
    }
    emit signal_pdf_open(count, QString::fromUtf8(QFile::encodeName(folder)));
    // The scene's items belong to its own thread: the notice is posted there.
    QPointer<DocScene> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, count] {
            if (!self)
                return;
            self->setPdfPageCount(count);
            self->notifyDocChanged();
        },
        Qt::QueuedConnection);
    return count > 0;
}

void DocScene::on_signal_dropFile(QString file, PointF2d p)
{
    if (SceneToolHandler* tools = toolHandler())
        tools->importDroppedFiles(this, file, p);
}
