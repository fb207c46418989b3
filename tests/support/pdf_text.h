#pragma once
// What a generated PDF says, read back with poppler's command-line tools: the text of a page as
// laid out, its words with their boxes, its page count and size, the pictures on a page.
// A tool that fails records a test failure and gives an empty answer.
#include <QSizeF>
#include <QString>
#include <vector>

namespace testsupport {

struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;  // points from the page's top left
};

// The text of one page (counted from 1), or of every page with page 0, in its printed layout.
QString pdfText(const QString& pdf, int page = 0);
// -1 when the file cannot be read.
int pdfPageCount(const QString& pdf);
// The size of the first page in points; empty when the file cannot be read.
QSizeF pdfPageSize(const QString& pdf);
std::vector<PdfWord> pdfWords(const QString& pdf, int page);
// The first word that starts with the text (a label and its value may touch), nullptr when none.
const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& start);
// How many pictures one page draws.
int pdfImageCount(const QString& pdf, int page);

}  // namespace testsupport
