#pragma once
// Painting laid-out pages: onto any painter, into a PDF file, to a printer.
#include <QPainter>
#include <QPrinter>

#include "platform/report/layout.h"

namespace report {

// Paints one page. The painter's device is the paper at its own resolution with the origin at the
// paper's top-left corner (a PDF writer or a printer set up by preparePrinter).
void paintPage(QPainter& painter, const Document& doc, int pageIndex);

// Paper, orientation and full-page mode of the document, so that its margins are the report's own.
void preparePrinter(QPrinter& printer, const PageSetup& page);

// Writes every page into a PDF file; the file is replaced only when the whole document was written.
// Throws ReportError when there is no page or the file cannot be written.
void writePdf(const Document& doc, const QString& path, const QString& title = {});

// Prints the document (the printer's page range, when it has one); a document without pages
// prints nothing. Throws ReportError when the printer cannot start.
void print(const Document& doc, QPrinter& printer);

}  // namespace report
