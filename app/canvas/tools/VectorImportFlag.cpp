/*
 * Keeps one process-wide flag, false until first set.
 */
#include "VectorImportFlag.h"

namespace {

bool s_tookPdf = false;

} // namespace

bool vectorImportTookPdf()
{
    return s_tookPdf;
}

void setVectorImportTookPdf(bool pdf)
{
    s_tookPdf = pdf;
}
