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
    imageList()->addDirectory(folder, false);
    showCount();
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
