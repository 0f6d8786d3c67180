#include "PdfDlg.h"

#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "widgets/controls/FilePreviewDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <vector>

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
    for (const QString& page : pagesInOrder(folder))
        imageList()->addImageFile(page, QString());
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
