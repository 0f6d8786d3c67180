/*
 * Keeps the page count and folder of the latest loadPages call, replacing earlier ones.
 */
#include "kev/PdfDlg.h"

PdfDlg::PdfDlg(QWidget* parent) : CWidget(parent, Qt::WindowFlags(), QStringLiteral("PdfDlg"))
{
    setObjectName(QStringLiteral("PdfDlg"));
}

PdfDlg::~PdfDlg() = default;

void PdfDlg::loadPages(int count, const QString& folder)
{
    m_count = count;
    m_folder = folder;
}
