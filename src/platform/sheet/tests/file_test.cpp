// The written workbook, read back by an independent reader (xlrd) and checked record by record.
#include <gtest/gtest.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/sheet/file_format.h"
#include "platform/sheet/workbook.h"

namespace sheet {
namespace {

// Runs the reader script; its JSON, or a failure with what it printed.
// With rows, only the cells of those rows come back.
QJsonObject readBack(const QString& path, const QString& rows = {}) {
    QProcess p;
    QStringList args{QString(SHEET_TEST_DIR) + "/read_xls.py", path};
    if (!rows.isEmpty()) args << "--rows" << rows;
    // QProcess starts the script without blocking, so the output and the exit code are read after
    // the wait, which allows up to 60 seconds.
    p.start("/usr/bin/python3", args);
    p.waitForFinished(60000);
    const QByteArray out = p.readAllStandardOutput();
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. If the output is not valid JSON the caller gets an empty object, and its own checks
    // run against that.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    return doc.object();
}

// Takes the row first and then the column, the reverse of the Worksheet calls, both counted from
// zero. A cell the reader did not report gives an empty object, so isEmpty() tells that there is
// no cell.
QJsonObject cellAt(const QJsonObject& sheet, int row, int col) {
    for (const auto& v : sheet["cells"].toArray()) {
        QJsonObject c = v.toObject();
        if (c["row"].toInt() == row && c["col"].toInt() == col) return c;
    }
    return {};
}

// The reader lists formulas for the whole document, apart from the cells, and the match here is on
// row and column without a sheet. It therefore suits books whose formulas sit on one sheet.
// "(none)" makes a missing formula readable in a failed comparison.
QString formulaAt(const QJsonObject& doc, int row, int col) {
    for (const auto& v : doc["formulas"].toArray()) {
        QJsonObject f = v.toObject();
        if (f["row"].toInt() == row && f["col"].toInt() == col) return f["text"].toString();
    }
    return "(none)";
}

// The layout the interest tab builds: the result name in B1, one variable a row below it,
// labels "NAME:" in column A in blue.
void defineName(Workbook& book, const std::string& name, int row) {
    // The row counts from 1 in the reference and from 0 in the cell calls, hence the row - 1
    // below. Row 2 gives the reference $B$2 and a label at (0, 1), which is A2.
    book.addName(name, book.sheet(0).name() + "!$B$" + std::to_string(row));
    book.sheet(0).setText(0, row - 1, name + ":");
    book.sheet(0).setFontColor(0, row - 1, Color::Blue);
}

// Gives each test its own empty folder and a workbook whose write() without a path goes to the
// file in it. A test fills the book, calls calculate() if it has formulas, writes, and then
// compares what readBack returns.
class WrittenFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion works in SetUp but not in a constructor; when it fails, the test body
        // does not run.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("calculos_juros_ACC_ACE.xls");
        book.setFileName(path.toStdString());
    }
    // Removes the folder with its contents when the fixture is destroyed, so the tests have no
    // cleaning up to do.
    QTemporaryDir dir;
    QString path;
    Workbook book;
};

TEST_F(WrittenFile, InterestLayoutReadsBackWithItsNamesLabelsValuesAndResult) {
    // The order matters: the result name takes row 1 and these take rows 2 to 7, and the checks
    // below rely on that. VAZIA never gets a value, and the last name has accented letters.
    const char* variables[] = {"VALOR", "PERIODO", "TAC_DIA", "DATA_LIQUIDACAO", "VAZIA", "TAXA_AÇÃO"};
    defineName(book, "RESULTADO_FORMULA", 1);
    int row = 2;
    for (const char* v : variables) defineName(book, v, row++);
    book.setNameValue("VALOR", 150000.5);
    book.setNameValue("PERIODO", 45);
    // 2.5/360 has no short decimal or binary form, so reading it back unchanged shows that the
    // whole double was stored.
    book.setNameValue("TAC_DIA", 2.5 / 360);
    book.setNameValue("DATA_LIQUIDACAO", 45306);
    book.setNameValue("TAXA_AÇÃO", 1.5);
    book.setNameFormula("RESULTADO_FORMULA", "ROUND(VALOR*PERIODO*TAC_DIA/100,2)+VAZIA");
    book.calculate();
    const double result = book.nameNumber("RESULTADO_FORMULA");
    // 150000.5*45 is 6750022.5; times 2.5/360 it is 46875.15625, and a hundredth of that rounds to
    // 468.75. The empty VAZIA adds 0.
    EXPECT_DOUBLE_EQ(result, 468.75);
    book.write();

    QJsonObject doc = readBack(path);
    EXPECT_TRUE(doc["problems"].toArray().isEmpty()) << QJsonDocument(doc["problems"].toArray()).toJson().toStdString();
    // Fatal, because the code below goes on to use the first sheet.
    ASSERT_EQ(doc["sheets"].toArray().size(), 1);
    QJsonObject sheet = doc["sheets"][0].toObject();
    EXPECT_EQ(sheet["name"].toString(), "Planilha1");

    // Labels in column A, blue.
    QStringList expectedLabels{"RESULTADO_FORMULA:"};
    for (const char* v : variables) expectedLabels << QString::fromUtf8(v) + ":";
    for (int r = 0; r < expectedLabels.size(); ++r) {
        QJsonObject label = cellAt(sheet, r, 0);
        EXPECT_EQ(label["type"].toString(), "text") << r;
        EXPECT_EQ(label["value"].toString(), expectedLabels[r]);
        // Index 12 is what the cell's font stores; the next check takes the RGB value the reader
        // resolved for it, so both the index and the palette have to be right.
        EXPECT_EQ(label["colour_index"].toInt(), 12) << r;
        EXPECT_EQ(label["colour"].toArray(), (QJsonArray{0, 0, 255})) << r;
    }

    // Values in column B; the variable without a value has no cell.
    EXPECT_DOUBLE_EQ(cellAt(sheet, 1, 1)["value"].toDouble(), 150000.5);
    EXPECT_DOUBLE_EQ(cellAt(sheet, 2, 1)["value"].toDouble(), 45);
    EXPECT_DOUBLE_EQ(cellAt(sheet, 3, 1)["value"].toDouble(), 2.5 / 360);
    EXPECT_DOUBLE_EQ(cellAt(sheet, 4, 1)["value"].toDouble(), 45306);
    EXPECT_TRUE(cellAt(sheet, 5, 1).isEmpty());
    EXPECT_NE(cellAt(sheet, 1, 1)["colour_index"].toInt(), 12);  // values keep the default font

    // B1: the formula's cached result, and its tokens as the reader decodes them.
    QJsonObject b1 = cellAt(sheet, 0, 1);
    EXPECT_EQ(b1["type"].toString(), "number");
    EXPECT_DOUBLE_EQ(b1["value"].toDouble(), result);
    // xlrd shows numbers in a formula as floats, so 100 and 2 come back as 100.0 and 2.0. The
    // variables come back as names, not as cell addresses, so the formula still refers to the name
    // records.
    EXPECT_EQ(formulaAt(doc, 0, 1).toStdString(), "ROUND(VALOR*PERIODO*TAC_DIA/100.0,2.0)+VAZIA");

    // Names and the cells they refer to.
    QJsonArray names = doc["names"].toArray();
    // The result name and six variables. The names come back in the order they were added, which
    // is also their row order, so the index in the loop serves as the expected row.
    ASSERT_EQ(names.size(), 7);
    QStringList expectedNames{"RESULTADO_FORMULA"};
    for (const char* v : variables) expectedNames << QString::fromUtf8(v);
    for (int i = 0; i < names.size(); ++i) {
        QJsonObject n = names[i].toObject();
        EXPECT_EQ(n["name"].toString(), expectedNames[i]);
        EXPECT_EQ(n["scope"].toInt(), -1) << "workbook-wide";
        EXPECT_EQ(n["sheet"].toString(), "Planilha1");
        EXPECT_EQ(n["row"].toInt(), i);
        EXPECT_EQ(n["col"].toInt(), 1);
        EXPECT_EQ(n["rows"].toInt(), 1);
        EXPECT_EQ(n["cols"].toInt(), 1);
    }
}

// Each case goes in its own row of column D, so the row number ties a formula to what is read back
// for it. Three things are compared: the decoded tokens, the type of the cached result and its
// value.
TEST_F(WrittenFile, FormulaTokensAndCachedResultsOfEveryKind) {
    Worksheet& s = book.sheet(0);
    s.setNumber(0, 0, 10);
    s.setNumber(0, 1, 20);
    s.setText(0, 2, "abc");
    book.addName("TAXA", "Planilha1!$A$1");
    // Truth values come back from the reader as 1 and 0, so those rows hold numbers and the type
    // column tells them apart from real ones.
    struct Case {
        const char* formula;
        const char* decoded;  // as xlrd writes it back (numbers as floats, error constants quoted)
        const char* type;
        QJsonValue value;
    };
    // IFERROR is written as IF(ISERROR(x),y,x), so its first argument appears twice in the decoded
    // text. TAXA is A1, which makes SUM(A1:A3,TAXA) 10+20+10 = 40. The rounding row adds
    // 3.33+2+1+1+2. Day 1 is 31 December 1899, hence the 12 and 31 in the date row, and day 31 is
    // 30 January, 30 days later by both DAYS360 methods.
    const Case cases[] = {
        {"-2^2", "-2.0^2.0", "number", 4.0},
        {"2^3^2", "2.0^3.0^2.0", "number", 64.0},
        {"(1+2)*3", "(1.0+2.0)*3.0", "number", 9.0},
        {"50%", "50.0%", "number", 0.5},
        {"1.5E+300*1", "1.5e+300*1.0", "number", 1.5e300},
        {"70000+0.25", "70000.0+0.25", "number", 70000.25},
        {"$A$1+A$2+$A2+A1", "$A$1+A$2+$A2+A1", "number", 60.0},
        {"SUM(A1:A3,TAXA)", "SUM(A1:A3,TAXA)", "number", 40.0},
        {"IF(A1>5,\"grande\",\"pequeno\")", "IF(A1>5.0,\"grande\",\"pequeno\")", "text", "grande"},
        {"\"ação\"&A3", "\"ação\"&A3", "text", "açãoabc"},
        {"\"\"&\"\"", "\"\"&\"\"", "text", ""},
        {"A1<>A2", "A1<>A2", "bool", 1},
        {"NOT(TRUE)", "NOT(TRUE)", "bool", 0},
        {"1/0", "1.0/0.0", "error", "#DIV/0!"},
        {"NADA*2", "NADA*2.0", "error", "#NAME?"},
        {"IFERROR(1/0,A2)", "IF(ISERROR(1.0/0.0),A2,1.0/0.0)", "number", 20.0},
        {"ROUND(A1/3;2)+ROUNDUP(1.1,0)+ROUNDDOWN(1.9,0)+TRUNC(1.5)+INT(2.5)",
         "ROUND(A1/3.0,2.0)+ROUNDUP(1.1,0.0)+ROUNDDOWN(1.9,0.0)+TRUNC(1.5)+INT(2.5)", "number", 3.33 + 2 + 1 + 1 + 2},
        {"ABS(-1)+SIGN(-1)+SQRT(4)+EXP(0)+LN(1)+LOG10(10)+MOD(7,4)+POWER(2,3)",
         "ABS(-1.0)+SIGN(-1.0)+SQRT(4.0)+EXP(0.0)+LN(1.0)+LOG10(10.0)+MOD(7.0,4.0)+POWER(2.0,3.0)", "number", 15.0},
        {"MIN(A1:A2)+MAX(A1,A2)+AVERAGE(A1:A2)", "MIN(A1:A2)+MAX(A1,A2)+AVERAGE(A1:A2)", "number", 45.0},
        {"AND(TRUE,A1>1)=OR(FALSE,TRUE())", "AND(TRUE,A1>1.0)=OR(FALSE,TRUE())", "bool", 1},
        {"YEAR(DATE(2024,1,15))+MONTH(1)+DAY(1)+DAYS360(1,31)+DAYS360(1,31,TRUE)",
         "YEAR(DATE(2024.0,1.0,15.0))+MONTH(1.0)+DAY(1.0)+DAYS360(1.0,31.0)+DAYS360(1.0,31.0,TRUE)", "number",
         2024 + 12 + 31 + 30 + 30},
        {"#N/A", "\"#N/A\"", "error", "#N/A"},
        {"1<=2", "1.0<=2.0", "bool", 1},
    };
    int row = 0;
    for (const auto& c : cases) s.setFormula(3, row++, c.formula);
    s.setFormula(4, 0, "D1");  // never calculated below: written as 0, recalculated on opening
    book.calculate();
    // Setting the formula again after calculate() leaves it without a result. D1 is 4 by then, so
    // the 0 read back for this cell shows that a pending formula is written as 0 and not with its
    // earlier result.
    s.setFormula(4, 0, "D1");
    book.write();

    QJsonObject doc = readBack(path);
    EXPECT_TRUE(doc["problems"].toArray().isEmpty());
    QJsonObject sheet = doc["sheets"][0].toObject();
    row = 0;
    for (const auto& c : cases) {
        QJsonObject cell = cellAt(sheet, row, 3);
        EXPECT_EQ(formulaAt(doc, row, 3).toStdString(), c.decoded) << c.formula;
        EXPECT_EQ(cell["type"].toString().toStdString(), c.type) << c.formula;
        // Numbers are allowed a relative error of 1e-9. For an expected 0, such as a false truth
        // value, that leaves no tolerance at all. Texts and error names must match exactly.
        if (c.value.isDouble())
            EXPECT_NEAR(cell["value"].toDouble(), c.value.toDouble(), 1e-9 * std::abs(c.value.toDouble())) << c.formula;
        else EXPECT_EQ(cell["value"], c.value) << c.formula;
        ++row;
    }
    EXPECT_EQ(cellAt(sheet, 0, 4)["value"].toDouble(), 0);
    bool undefinedName = false;
    // NADA was never passed to addName; it appears solely in the formula NADA*2. The name token
    // needs a record to refer to, even though the cached result is #NAME?.
    for (const auto& n : doc["names"].toArray()) undefinedName |= n.toObject()["name"].toString() == "NADA";
    EXPECT_TRUE(undefinedName) << "a formula's undefined name still gets its record";
}

TEST_F(WrittenFile, ManySheetsStringsAndRowsStayConsistent) {
    // Enough text to need continuation records, enough rows for several row blocks.
    Worksheet& second = book.addSheet("Segunda");
    // A BIFF8 record holds at most 8,224 bytes, so 9,000 characters cannot fit in one and the text
    // has to be split.
    std::string longText(9000, 'x');
    book.sheet(0).setText(0, 0, longText);
    book.sheet(0).setText(1, 0, std::string(5000, 'y') + "ção");
    // The rows start at index 5 and the texts repeat after 50, so many cells share the same
    // string. The last pass, r = 299, fills row index 304 with "linha 49" and 299, and that row is
    // B305 for the name ULTIMA.
    for (int r = 0; r < 300; ++r) {
        second.setText(0, r + 5, "linha " + std::to_string(r % 50));
        second.setNumber(1, r + 5, r);
    }
    second.setFontColor(3, 400, Color::Red);  // a formatted empty cell
    book.addName("ULTIMA", "Segunda!$B$305");
    book.sheet(0).setFormula(2, 0, "A1&A1&\"!\"");  // a cached text longer than one record
    book.calculate();
    book.write();

    QJsonObject doc = readBack(path);
    EXPECT_TRUE(doc["problems"].toArray().isEmpty()) << QJsonDocument(doc["problems"].toArray()).toJson().toStdString();
    ASSERT_EQ(doc["sheets"].toArray().size(), 2);
    QJsonObject first = doc["sheets"][0].toObject();
    EXPECT_EQ(cellAt(first, 0, 0)["value"].toString().toStdString(), longText);
    EXPECT_EQ(cellAt(first, 0, 1)["value"].toString(), QString(5000, 'y') + QString::fromUtf8("ção"));
    // 9,000 characters twice and the "!" make 18,001, which has to come back whole from the
    // formula's cached result.
    EXPECT_EQ(cellAt(first, 0, 2)["value"].toString().toStdString(), longText + longText + "!");
    QJsonObject sheet2 = doc["sheets"][1].toObject();
    EXPECT_EQ(sheet2["name"].toString(), "Segunda");
    EXPECT_EQ(cellAt(sheet2, 304, 0)["value"].toString(), "linha 49");
    EXPECT_EQ(cellAt(sheet2, 304, 1)["value"].toDouble(), 299);
    // The cell was given a colour but no content, so it comes back as a blank cell that keeps its
    // format; index 10 is the red set above.
    EXPECT_EQ(cellAt(sheet2, 400, 3)["type"].toString(), "blank");
    EXPECT_EQ(cellAt(sheet2, 400, 3)["colour_index"].toInt(), 10);
    EXPECT_EQ(doc["names"][0]["sheet"].toString(), "Segunda");
    EXPECT_EQ(doc["names"][0]["row"].toInt(), 304);
}

TEST_F(WrittenFile, MalformedUtf8StillGivesAValidFile) {
    const std::string bad = std::string(300, '\x80') + "\xff";  // decodes to more characters than it counts
    // The byte F3 is "ó" in Latin-1, but in UTF-8 it opens a four-byte sequence, which the
    // following "t" breaks off.
    book.sheet(0).setText(0, 0, "r\xf3tulo " + bad);
    // The same bytes inside a quoted text of a formula, so the tokens and the cached result have
    // to cope with them as well as the cell text.
    book.sheet(0).setFormula(1, 0, "\"" + bad + "\"&\"x\"");
    book.calculate();
    book.write();
    QJsonObject doc = readBack(path);
    EXPECT_TRUE(doc["problems"].toArray().isEmpty());
    QJsonObject sheet = doc["sheets"][0].toObject();
    EXPECT_EQ(cellAt(sheet, 0, 0)["type"].toString(), "text");
    EXPECT_EQ(cellAt(sheet, 0, 1)["type"].toString(), "text");
    // What the bad bytes turn into is left open. The text after them must still decode, which it
    // would not if the length written for the first text disagreed with its characters.
    EXPECT_TRUE(formulaAt(doc, 0, 1).endsWith("&\"x\""));
}

// Neither addSheet nor calculate() is called: a new workbook already has its Planilha1, and
// write() accepts it without cells.
TEST_F(WrittenFile, AnEmptyWorkbookIsStillAValidFile) {
    book.write();
    QJsonObject doc = readBack(path);
    EXPECT_TRUE(doc["problems"].toArray().isEmpty());
    EXPECT_EQ(doc["sheets"][0]["name"].toString(), "Planilha1");
    EXPECT_TRUE(doc["sheets"][0]["cells"].toArray().isEmpty());
}

TEST_F(WrittenFile, AFailedWriteLeavesNoFileBehindAndKeepsTheOldOne) {
    defineName(book, "R", 1);
    book.setNameValue("R", 1);
    book.write();
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // Kept to compare with the file after the second successful write.
    const QByteArray before = old.readAll();
    old.close();

    // The folder in this path does not exist. write() must throw and must not create the folder on
    // the way.
    EXPECT_THROW(book.write(dir.filePath("sem_pasta/arquivo.xls").toStdString()), SheetError);
    EXPECT_FALSE(QDir(dir.filePath("sem_pasta")).exists());
    // A folder now occupies the target name, so a file cannot take its place and write() has to
    // throw.
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.xls"));
    EXPECT_THROW(book.write(dir.filePath("pasta.xls").toStdString()), SheetError);
    Workbook unnamed;
    // Without a path argument and without setFileName there is nowhere to write to, which is an
    // error and not a default name.
    EXPECT_THROW(unnamed.write(), SheetError);

    // The target and nothing else: no temporary file stays in the folder.
    book.setNameValue("R", 2);
    book.write();
    // QDir::Files leaves out folders, so pasta.xls is not listed. A leftover temporary file from
    // the failed writes or the good ones would be.
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{"calculos_juros_ACC_ACE.xls"});
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // R went from 1 to 2 between the two writes, so equal bytes would mean that the old file had
    // not been replaced. The next line checks for the eight-byte signature that opens a compound
    // file.
    EXPECT_NE(old.readAll(), before);
    EXPECT_EQ(before.left(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

// The size worked out in advance must equal the bytes that encoding produces. The list varies what
// can change a token's length: 1 fits a 16-bit integer and 70000 does not, and "€" lies outside
// Latin-1 while "ação" lies inside. Nested IFERROR matters most, since its first argument is
// written twice and the copies multiply with depth.
TEST(FormulaTokens, SizeIsKnownBeforeEncoding) {
    const char* formulas[] = {
        "1",
        "70000",
        "1.5",
        "\"\"",
        "\"ação\"",
        "\"€\"",
        "TRUE",
        "#N/A",
        "A1",
        "$B$2:C3",
        "NOME",
        "-(1%)",
        "IFERROR(1/0,2)",
        "IFERROR(IFERROR(A1,\"x\"),IFERROR(B1,C1))+IFERROR(SUM(A1:A3),0)",
        "IF(A1>0,ROUND(A1,2),TRUNC(A1))",
        "DAYS360(1,2)*POWER(2,3)&\"z\"",
    };
    for (const char* text : formulas) {
        Formula f = Formula::parse(text);
        // The callback supplies the index of a name. Returning 1 for any name is enough here,
        // because the index has a fixed 16-bit width and its value cannot change the size.
        EXPECT_EQ(encodedFormulaSize(f), encodeFormula(f, [](const std::string&) { return std::uint16_t{1}; }).size())
            << text;
    }
}

// The compound format keeps streams below 4,096 bytes in a separate mini stream. Padding a short
// stream to 4,096 keeps it in ordinary sectors, and the directory must then record the padded
// size: 10 becomes 4096, while 4097 stays as it is.
TEST(CompoundFile, SmallStreamsArePaddedPastTheMiniStreamCutoff) {
    for (std::size_t size : {std::size_t{10}, std::size_t{4096}, std::size_t{4097}, std::size_t{70000}}) {
        std::vector<std::uint8_t> stream(size, 0xAB);
        std::vector<std::uint8_t> file = compoundFile(u"Workbook", stream);
        ASSERT_EQ(file.size() % 512, 0u);
        // Reads a little-endian 32-bit value. The top byte is made unsigned before the shift,
        // because a value above 127 shifted by 24 would not fit in a signed int.
        auto u32 = [&](std::size_t at) {
            return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
        };
        const std::uint32_t dirSector = u32(48);
        // Sector n starts at byte 512 * (1 + n), since the header takes the first 512. Directory
        // entries are 128 bytes long, so adding 128 skips the root entry and lands on the stream's
        // own. Within an entry the first sector is at 116 and the size at 120.
        const std::size_t entry = 512 * (1 + dirSector) + 128;
        const std::uint32_t streamSize = u32(entry + 120);
        EXPECT_GE(streamSize, 4096u) << size;
        EXPECT_EQ(streamSize, std::max<std::size_t>(size, 4096)) << size;
        EXPECT_EQ(u32(entry + 116), 0u);  // first sector
        // The stream begins in sector 0, at byte 512, so its last original byte is at 512 + size -
        // 1: byte 521 for a stream of 10.
        EXPECT_EQ(file[512 + size - 1], 0xAB);
    }
}

TEST_F(WrittenFile, AFullHeightSheetPastTheHeadersAllocationSectorsReadsBack) {
    // 65,536 rows past the 109 allocation-table sectors the header lists (7.1 MB). Long
    // distinct texts fill the file with few cells, which keeps the test quick.
    auto text = [](int r) {
        // The row number makes each text different, so the strings cannot be shared and each one
        // takes up space in the file.
        return "linha " + std::to_string(r) + " " + std::string(80, static_cast<char>('a' + r % 26));
    };
    Worksheet& s = book.sheet(0);
    for (int r = 0; r < kMaxRows; ++r) {
        s.setNumber(0, r, r);
        s.setText(1, r, text(r));
        s.setNumber(2, r, -r / 4.0);
    }
    book.write();
    // 109 sectors of 128 entries cover 13,952 sectors of 512 bytes, 7,143,424 bytes in all. A
    // smaller file would pass the checks below without testing the extra sectors.
    EXPECT_GT(QFileInfo(path).size(), 109 * 128 * 512) << "the file must need extra allocation-table sectors";

    // The first, a middle and the last row are enough to show that the file holds together, and
    // they keep the JSON small. The row count checked below still covers the whole sheet.
    QJsonObject doc = readBack(path, "0,32767,65535");
    EXPECT_TRUE(doc["problems"].toArray().isEmpty()) << QJsonDocument(doc["problems"].toArray()).toJson().toStdString();
    QJsonObject sheet = doc["sheets"][0].toObject();
    EXPECT_EQ(sheet["rows"].toInt(), 65536);
    for (int r : {0, 32767, 65535}) {
        EXPECT_EQ(cellAt(sheet, r, 0)["value"].toDouble(), r);
        EXPECT_EQ(cellAt(sheet, r, 1)["value"].toString().toStdString(), text(r));
        EXPECT_EQ(cellAt(sheet, r, 2)["value"].toDouble(), -r / 4.0);
    }
}

// Reads a compound file by the format's rules, checking its allocation structures on the way.
class CompoundReader {
public:
    // Keeps a reference and not a copy, so the vector must outlive the reader.
    explicit CompoundReader(const std::vector<std::uint8_t>& file) : file_(file) {}

    std::uint32_t u32(std::size_t at) const {
        return file_[at] | file_[at + 1] << 8 | file_[at + 2] << 16 | static_cast<std::uint32_t>(file_[at + 3]) << 24;
    }
    // The header is not a sector, hence the minus one. The division assumes a file of whole
    // sectors, which the test asserts before it builds a reader.
    std::size_t sectors() const { return file_.size() / 512 - 1; }
    std::size_t at(std::uint32_t sector) const { return 512 * (1 + static_cast<std::size_t>(sector)); }

    // The allocation-table sectors the header and the DIFAT chain list, in order.
    std::vector<std::uint32_t> fatSectors() {
        std::vector<std::uint32_t> out;
        // Header offsets: 44 holds the number of allocation-table sectors, 76 the first 109 of
        // their ids, 68 the first DIFAT sector and 72 how many of those there are.
        const std::uint32_t count = u32(44);
        for (std::uint32_t i = 0; i < 109; ++i) {
            const std::uint32_t id = u32(76 + 4 * i);
            if (i < count) out.push_back(id);
            else EXPECT_EQ(id, kFree) << "header slot " << i << " past the count";
        }
        std::uint32_t next = u32(68);
        for (std::uint32_t d = 0; d < u32(72); ++d) {
            EXPECT_LT(next, sectors()) << "DIFAT sector " << d;
            // The check above does not stop the function, so this return prevents a read outside
            // the file.
            if (next >= sectors()) return out;
            difat_.push_back(next);
            // A DIFAT sector holds 127 ids, and its last four bytes give the next DIFAT sector:
            // 128 * 4 = 512.
            for (std::uint32_t k = 0; k < 127; ++k) {
                const std::uint32_t id = u32(at(next) + 4 * k);
                if (out.size() < count) out.push_back(id);
                else EXPECT_EQ(id, kFree) << "DIFAT slot past the count";
            }
            next = u32(at(next) + 4 * 127);
        }
        EXPECT_EQ(next, kEnd) << "the DIFAT chain ends with ENDOFCHAIN";
        EXPECT_EQ(out.size(), count) << "the header's count of allocation-table sectors";
        return out;
    }

    // Joins the allocation table from its sectors, checks how it marks special sectors and then
    // follows the stream's chain. A break in the structure is reported and gives an empty vector,
    // which then also differs from the expected stream. Call it once per reader, because
    // fatSectors() appends to difat_.
    std::vector<std::uint8_t> stream() {
        const std::vector<std::uint32_t> fatIds = fatSectors();
        std::vector<std::uint32_t> fat;
        for (std::uint32_t id : fatIds) {
            EXPECT_LT(id, sectors());
            if (id >= sectors()) return {};
            for (int k = 0; k < 128; ++k) fat.push_back(u32(at(id) + 4 * k));
        }
        EXPECT_GE(fat.size(), sectors()) << "every sector has its entry";
        if (fat.size() < sectors()) return {};
        // The table also describes its own sectors and the DIFAT sectors, each with a special mark
        // in place of a next sector. The size check above makes these lookups stay inside the
        // table.
        for (std::uint32_t id : fatIds) EXPECT_EQ(fat[id], 0xFFFFFFFDu) << "FATSECT";
        for (std::uint32_t id : difat_) EXPECT_EQ(fat[id], 0xFFFFFFFCu) << "DIFSECT";
        for (std::size_t i = sectors(); i < fat.size(); ++i)
            EXPECT_EQ(fat[i], kFree) << "entry " << i << " past the file";

        const std::size_t dir = at(u32(48));
        // The directory's entry is an end mark at once, so the directory takes exactly one sector.
        EXPECT_EQ(fat[u32(48)], kEnd);
        const std::uint32_t size = u32(dir + 128 + 120);
        std::vector<std::uint8_t> out;
        std::vector<bool> seen(sectors(), false);
        // The entry of a sector holds the number of the next one. The seen flags end the walk if
        // the chain returns to a sector, which would otherwise loop for ever.
        for (std::uint32_t s = u32(dir + 128 + 116); s != kEnd; s = fat[s]) {
            EXPECT_LT(s, sectors());
            if (s >= sectors() || seen[s]) {
                ADD_FAILURE() << "broken chain at " << s;
                return {};
            }
            seen[s] = true;
            out.insert(out.end(), file_.begin() + static_cast<std::ptrdiff_t>(at(s)),
                       file_.begin() + static_cast<std::ptrdiff_t>(at(s) + 512));
        }
        EXPECT_EQ((out.size() + 511) / 512, (size + 511) / 512) << "the chain's length fits the size";
        // Drops the filler in the last sector. The min keeps a chain that is too short from being
        // lengthened with zeros.
        out.resize(std::min<std::size_t>(size, out.size()));
        return out;
    }

    std::size_t difatSectors() const { return difat_.size(); }

private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE;
    const std::vector<std::uint8_t>& file_;
    // DIFAT sectors in chain order, filled while fatSectors() walks the chain; stream() checks
    // their marks and difatSectors() counts them.
    std::vector<std::uint32_t> difat_;
};

TEST(CompoundFile, AllocationSectorsPastTheHeadersAreChainedThroughDifatSectors) {
    // 13,842 stream sectors are the most the header's 109 allocation sectors address with the
    // directory and themselves; one more needs an index sector; 16 MB need two, the second partly used.
    struct Case {
        std::size_t size;
        std::size_t fatSectors, difatSectors;
    };
    // 109 allocation sectors hold 13,952 entries, which is 13,842 for the stream, 1 for the
    // directory and 109 for themselves. 16 MB is 32,768 stream sectors; with the directory, 259
    // allocation sectors and 2 index sectors that makes 33,030, and 259 * 128 = 33,152 covers it.
    // Of the 259, the header lists 109, the first index sector 127 and the second 23.
    const Case cases[] = {
        {70000, 2, 0},
        {13842 * 512, 109, 0},
        {13842 * 512 + 1, 110, 1},
        {16u << 20, 259, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> stream(c.size);
        // i * 7 alone repeats after 256 bytes and would make the sectors identical. Adding i / 512
        // makes neighbouring sectors differ, so a wrong order shows up.
        for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i * 7 + i / 512);
        const std::vector<std::uint8_t> file = compoundFile(u"Workbook", stream);
        ASSERT_EQ(file.size() % 512, 0u);
        CompoundReader reader(file);
        EXPECT_EQ(reader.u32(44), c.fatSectors) << c.size;
        EXPECT_EQ(reader.u32(72), c.difatSectors) << c.size;
        // With DIFAT sectors present the value is compared with itself, so this line tests just
        // the case without them. Where the chain really starts is checked by the walk in stream().
        EXPECT_EQ(reader.u32(68), c.difatSectors ? reader.u32(68) : 0xFFFFFFFEu) << "no DIFAT: ENDOFCHAIN";
        // Nothing past the stream, the directory and the allocation structures.
        EXPECT_EQ(reader.sectors(), (c.size + 511) / 512 + 1 + c.fatSectors + c.difatSectors) << c.size;
        // Has to run before difatSectors(), which reports what this walk collected and would be 0
        // without it.
        const std::vector<std::uint8_t> back = reader.stream();
        EXPECT_EQ(reader.difatSectors(), c.difatSectors) << c.size;
        EXPECT_TRUE(back == stream) << c.size;
    }
}

}  // namespace
}  // namespace sheet
