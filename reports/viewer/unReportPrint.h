// reports/viewer/unReportPrint.h
#pragma once
#include "viewer/unReportViewer.h"

class QPdfWriter;
class QPrinter;
class TPhysicalPage;

// A printer as the report's page sees it: pages begin at the page's margins within the printer's
// printable area, at the printer's resolution.
TPrintTarget PrinterTarget(QPrinter& printer, TPhysicalPage& page);

// A PDF of the page's sheet (its size and orientation, no margins of its own) at 720 pixels an
// inch, so that a report unit is one pixel; pages begin at the page's margins.
TPrintTarget PdfTarget(QPdfWriter& pdf, TPhysicalPage& page, const QString& title);

// Every page of the viewer's report into a PDF file. The file is written under a temporary name
// and replaces fileName only when complete: a failure keeps what was there and says so.
void WritePdf(TReportViewer& viewer, const QString& fileName);
