/*
 * Runs poppler's tools on a PDF and parses what they print. Each query starts its own process
 * through one helper, which reports a failure to the test without stopping it and returns an empty
 * string. The parsers turn that into -1, an empty size, an empty list or zero.
 */
#include "pdf_text.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

namespace testsupport {

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A tool gets 30 seconds; one that does not start, crashes or exits with a non-zero code ends
    // up here too.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pageRange(int page) {
    // Page 3 becomes -f 3 -l 3; zero or less passes no range, so the tool covers the whole
    // document.
    if (page <= 0) return {};
    return {"-f", QString::number(page), "-l", QString::number(page)};
}

}  // namespace

QString pdfText(const QString& pdf, int page) {
    return run("pdftotext", pageRange(page) + QStringList{"-layout", pdf, "-"});
}

int pdfPageCount(const QString& pdf) {
    const QRegularExpressionMatch m = QRegularExpression(R"(Pages:\s+(\d+))").match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSize(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

std::vector<PdfWord> pdfWords(const QString& pdf, int page) {
    const QString html = run("pdftotext", pageRange(page) + QStringList{"-bbox", pdf, "-"});
    std::vector<PdfWord> out;
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return out;
}

// The result points into the caller's vector, which must outlive it and stay unchanged while it is
// used.
const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& start) {
    for (const PdfWord& w : words)
        if (w.text.startsWith(start)) return &w;
    return nullptr;
}

int pdfImageCount(const QString& pdf, int page) {
    // One line per picture under a two-line heading; the first column is the page.
    const QStringList lines = run("pdfimages", pageRange(page) + QStringList{"-list", pdf}).split('\n');
    int n = 0;
    // Starting at 2 skips the heading, and the blank test drops the empty piece after the last
    // newline: five printed lines give 3.
    for (int i = 2; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty()) ++n;
    return n;
}

}  // namespace testsupport
