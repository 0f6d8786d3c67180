#pragma once

// Whether the file that the vector import tool took last was a PDF; the tool clears it when it
// starts again and sets it once it knows the file. The main window reads it to open the PDF
// page panel after a vector import. GUI thread only.
bool vectorImportTookPdf();
void setVectorImportTookPdf(bool pdf);
