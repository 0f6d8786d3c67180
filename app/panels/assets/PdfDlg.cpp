#include "PdfDlg.h"

#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"
#include "utils/Image.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kThumbnailSide = 256; // the longer side of a page's thumbnail, in pixels

bool holdsPicture(const ShapeEntity& shape)
{
    if (shape.type() == kShapeImage)
        return true;
    const ShapeList members = shape.getSubShapeList();
    return std::any_of(members.begin(), members.end(),
                       [](const ShapePtr& member) { return member && holdsPicture(*member); });
}

// A converted page holding pictures as it shows once placed: read as the PDF tool places it
// (pictures under soft masks with their alpha) and drawn as the canvas draws it, in a new
// document's pen colours. Null when the page cannot be read or holds no picture: a page of
// lines and fills alone is drawn better by the picture reader, its fills filled.
QPixmap pageAsPlaced(const QString& path)
{
    SdkError err = kErrSuccess;
    const std::shared_ptr<GroupEntity> page = ShapeMgr::importVectorFile(QFile::encodeName(path).toStdString(), err);
    if (!page || err != kErrSuccess || !holdsPicture(*page))
        return QPixmap();
    const Rect2dConcept range = page->getRange();
    if (!range.isValid())
        return QPixmap();
    // The drawing's own aspect, the longer side kThumbnailSide.
    const double longer = std::max({range.width(), range.height(), 1e-9});
    const int w = std::max(1, int(std::lround(kThumbnailSide * range.width() / longer)));
    const int h = std::max(1, int(std::lround(kThumbnailSide * range.height() / longer)));
    const ZurDoc colours;
    const utils::Image image = colours.toImage(ShapeList {page}, w, h, range, Point2dConcept<int>(0, 0), err);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image.toQImage());
}

} // namespace

PdfDlg::PdfDlg(QWidget* parent)
    : AssetPanel(parent, QStringLiteral("PdfDlg"), 200)
{
    setWindowTitle(QString());
    auto* title = new QWidget(m_background);
    title->setObjectName(QStringLiteral("widget"));
    title->setProperty("widget_style", QStringLiteral("block_title"));
    auto* grid = new QGridLayout(title);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(6, 3, 3, 3);
    m_lbPageCount = new QLabel(title);
    m_lbPageCount->setObjectName(QStringLiteral("lbPageCount"));
    m_btnAddFile = new QPushButton(title);
    m_btnAddFile->setObjectName(QStringLiteral("btnAddFile"));
    m_btnAddFile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    grid->addWidget(m_lbPageCount, 1, 0);
    grid->addWidget(m_btnAddFile, 1, 1);
    m_titleArea->addWidget(title, 0, 0);
    retranslate();
    connect(m_btnAddFile, &QPushButton::clicked, this, &PdfDlg::on_btnAddFile_clicked);
    connectList(false);
    m_btnAddFile->hide();
    imageList()->setDisplayFlag(ImageListView::ShowText, true);
    // The grid follows the captions only when the size is set: room for a page's whole name.
    imageList()->setImageSize(imageList()->imageSize());
}

PdfDlg::~PdfDlg() = default;

void PdfDlg::retranslate()
{
    m_btnAddFile->setText(tr("添加"));
    showCount();
}

void PdfDlg::showCount()
{
    m_lbPageCount->setText(tr("页总数: ") + QString::number(m_count));
}

void PdfDlg::loadPages(int count, const QString& folder)
{
    m_count = count;
    m_folder = folder;
    // The pages of this PDF alone: those of an earlier one are gone from the folder.
    imageList()->clear();
    for (const QString& page : pagesInOrder(folder)) {
        // A page the converter wrote is shown as it is placed: a picture reader draws it
        // otherwise (a picture under a soft mask as a black square).
        const QPixmap placed = isVectorSuffix(QFileInfo(page).suffix()) ? pageAsPlaced(page) : QPixmap();
        if (placed.isNull())
            imageList()->addImageFile(page, QString());
        else
            imageList()->addImage(placed, page, QFileInfo(page).fileName());
    }
    showCount();
}

QStringList PdfDlg::pagesInOrder(const QString& folder)
{
    // The converter numbers the pages' files (pdf1.svg, pdf2.svg, ...); the file system lists
    // them in an order of its own, and by name "pdf10" comes before "pdf2".
    static const QRegularExpression number(QStringLiteral("(\\d+)\\.[^.]*$"));
    struct Page {
        qulonglong number;
        QString path;
    };
    std::vector<Page> pages;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        const QRegularExpressionMatch m = number.match(file.fileName());
        bool ok = false;
        const qulonglong n = m.hasMatch() ? m.captured(1).toULongLong(&ok) : 0;
        pages.push_back({ok ? n : std::numeric_limits<qulonglong>::max(), file.absoluteFilePath()});
    }
    std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.number < b.number; });
    QStringList out;
    for (const Page& page : pages)
        out << page.path;
    return out;
}

void PdfDlg::on_btnAddFile_clicked()
{
    const QString file
        = FilePreviewDialog::getOpenFileName(this, QCoreApplication::translate("QObject", "Open File"), QString(),
                                             QStringLiteral("Images (*.png *.bmp *.jpg *.jpeg *.svg)"));
    if (file.isEmpty())
        return;
    const QString target = m_folder + QDir::separator() + QFileInfo(file).fileName();
    if (QFile::copy(file, target))
        imageList()->addImageFile(target, QString());
}

void PdfDlg::slot_rightKey_clicked(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index)
{
    if (button == Qt::RightButton)
        runDeleteMenu(tr("delete"), img, index);
}

void PdfDlg::handOver(const QString& path)
{
    // The page is placed by the PDF tool, which stays current.
    if (auto* tool = dynamic_cast<PdfTool*>(DrawToolInteractive::instance()->currentTool()))
        tool->setFilePath(path);
}
