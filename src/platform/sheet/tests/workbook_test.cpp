// The workbook model: names that refer to cells, recalculation order, circular references.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sheet/workbook.h"

namespace sheet {
namespace {

TEST(Workbook, NamesReferToCellsThatTakeFormulasAndValues) {
    Workbook book;
    const std::string sheet = book.sheet(0).name();
    book.addName("RESULTADO_FORMULA", sheet + "!$B$1");
    book.addName("VALOR", sheet + "!$B$2");
    book.addName("PERIODO", sheet + "!$B$3");
    book.addName("TAC_DIA", sheet + "!$B$4");
    book.setNameValue("VALOR", 100000);
    book.setNameValue("PERIODO", 45);
    book.setNameValue("TAC_DIA", 2.5 / 360);
    book.setNameFormula("RESULTADO_FORMULA", "ROUND(VALOR * PERIODO * TAC_DIA / 100, 2)");
    book.calculate();
    EXPECT_DOUBLE_EQ(book.nameNumber("RESULTADO_FORMULA"), 312.5);
    EXPECT_DOUBLE_EQ(book.sheet(0).value(1, 1).number(), 100000);  // B2
    EXPECT_EQ(book.sheet(0).cell(1, 0)->kind, Cell::Kind::Formula);

    // Changing a variable needs a new calculation, as in a spreadsheet with manual recalculation.
    book.setNameValue("periodo", 90);
    EXPECT_DOUBLE_EQ(book.nameNumber("RESULTADO_FORMULA"), 312.5);
    book.calculate();
    EXPECT_DOUBLE_EQ(book.nameNumber("resultado_formula"), 625);
}

TEST(Workbook, ClearingTheSheetKeepsTheNamesAndEmptiesTheirCells) {
    Workbook book;
    book.addName("X", "Planilha1!$B$2");
    book.addName("R", "Planilha1!$B$1");
    book.setNameValue("X", 7);
    book.sheet(0).setText(0, 1, "X:");
    book.setNameFormula("R", "X*2");
    book.calculate();
    EXPECT_DOUBLE_EQ(book.nameNumber("R"), 14);
    book.sheet(0).clear();
    EXPECT_TRUE(book.sheet(0).cells().empty());
    EXPECT_TRUE(book.nameValue("X").isEmpty());
    EXPECT_DOUBLE_EQ(book.nameNumber("R"), 0);  // an empty cell reads as 0
    book.setNameFormula("R", "X*2+1");
    book.calculate();
    EXPECT_DOUBLE_EQ(book.nameNumber("R"), 1);
}

TEST(Workbook, RedefiningANameMovesIt) {
    Workbook book;
    book.addName("Taxa", "Planilha1!$B$2");
    book.addName("TAXA", "'Planilha1'!C3");
    ASSERT_EQ(book.names().size(), 1u);
    EXPECT_EQ(book.names()[0].name, "Taxa");
    EXPECT_EQ(book.names()[0].col, 2);
    EXPECT_EQ(book.names()[0].row, 2u);
    book.setNameValue("taxa", 3);
    EXPECT_DOUBLE_EQ(book.sheet(0).value(2, 2).number(), 3);
}

TEST(Workbook, RefusesBadNamesDefinitionsAndCells) {
    Workbook book;
    book.addSheet("Outra Folha");
    book.addName("OK", "'Outra Folha'!$A$1");
    for (const char* name : {"A1", "$B$2", "TRUE", "false", "1X", "X Y", "", "X!Y", "IV65536"})
        EXPECT_THROW(book.addName(name, "Planilha1!$A$1"), SheetError) << name;
    for (const char* definition : {"Planilha1!B", "Nenhuma!$A$1", "$A$1", "Planilha1!$IW$1", "Planilha1!$A$65537",
                                   "'Planilha1!$A$1", "Planilha1!$A$1:$A$2", "Planilha1!"})
        EXPECT_THROW(book.addName("N", definition), SheetError) << definition;
    EXPECT_THROW(book.setNameValue("NAO_DEFINIDO", 1), SheetError);
    EXPECT_THROW(book.setNameFormula("NAO_DEFINIDO", "1"), SheetError);
    EXPECT_THROW(book.nameNumber("NAO_DEFINIDO"), SheetError);
    EXPECT_THROW(book.sheet(0).setText(256, 0, "x"), SheetError);
    EXPECT_THROW(book.sheet(0).setNumber(0, 65536, 1), SheetError);
    EXPECT_THROW(book.sheet(0).setFontColor(-1, 0, Color::Blue), SheetError);
    EXPECT_THROW(book.sheet(0).setNumber(0, 0, std::nan("")), SheetError);
    EXPECT_THROW(book.setNameValue("OK", HUGE_VAL), SheetError);
    EXPECT_THROW(book.sheet(2), SheetError);
    EXPECT_THROW(book.addSheet("outra folha"), SheetError);
    EXPECT_THROW(book.addSheet("a/b"), SheetError);
}

TEST(Workbook, ARefusedFormulaLeavesTheCellAsItWas) {
    Workbook book;
    book.addName("R", "Planilha1!$B$1");
    book.setNameValue("R", 5);
    EXPECT_THROW(book.setNameFormula("R", "ROUND(1;2"), FormulaError);
    EXPECT_THROW(book.setNameFormula("R", "XYZ(1)"), FormulaError);
    EXPECT_DOUBLE_EQ(book.nameNumber("R"), 5);
}

TEST(Workbook, ReadingANameAsANumber) {
    Workbook book;
    book.addName("R", "Planilha1!$A$1");
    struct Case {
        const char* formula;
        double number;
        bool refused;
    };
    const Case cases[] = {
        {"2.5", 2.5, false}, {"TRUE", 1, false}, {"1/0", 0, true}, {"\"abc\"", 0, true}, {"NADA", 0, true},
    };
    for (const auto& c : cases) {
        book.setNameFormula("R", c.formula);
        book.calculate();
        if (c.refused) {
            EXPECT_THROW(book.nameNumber("R"), SheetError) << c.formula;
        } else {
            EXPECT_DOUBLE_EQ(book.nameNumber("R"), c.number) << c.formula;
        }
    }
    try {
        book.setNameFormula("R", "1/0");
        book.calculate();
        book.nameNumber("R");
    } catch (const SheetError& e) {
        EXPECT_NE(std::string(e.what()).find("#DIV/0!"), std::string::npos) << e.what();
    }
}

TEST(Workbook, CalculatesInDependencyOrder) {
    Workbook book;
    Worksheet& s = book.sheet(0);
    s.setFormula(0, 0, "A2*2");  // A1 needs A2, which needs A3 and the name
    s.setFormula(0, 1, "A3+SUM(C1:C3)");
    s.setFormula(0, 2, "5");
    s.setNumber(2, 0, 1);
    s.setFormula(2, 1, "C1+1");  // C2 = 2, inside the range A2 sums
    book.addName("N", "Planilha1!$D$1");
    s.setFormula(3, 0, "A1+1");  // D1 through a name
    s.setFormula(4, 0, "N*10");
    book.calculate();
    EXPECT_EQ(s.value(0, 0), Value(16.0));
    EXPECT_EQ(s.value(0, 1), Value(8.0));
    EXPECT_EQ(s.value(3, 0), Value(17.0));
    EXPECT_EQ(s.value(4, 0), Value(170.0));
}

TEST(Workbook, CircularReferencesGiveAnErrorInsteadOfHanging) {
    Workbook book;
    Worksheet& s = book.sheet(0);
    s.setFormula(0, 0, "B1+1");
    s.setFormula(1, 0, "A1+1");
    s.setFormula(2, 0, "C1");  // itself
    s.setFormula(3, 0, "SUM(D2:D3)");
    s.setFormula(3, 2, "D1");              // D3 reads D1, whose range holds D3
    s.setFormula(4, 0, "IFERROR(A1,-1)");  // outside the circle, catching its error
    s.setFormula(5, 0, "A1*2");
    book.calculate();
    for (int col : {0, 1, 2, 3, 5}) EXPECT_EQ(s.value(col, 0), Value(ErrorCode::Ref)) << col;
    EXPECT_EQ(s.value(3, 2), Value(ErrorCode::Ref));
    EXPECT_EQ(s.value(4, 0), Value(-1.0));

    book.addName("SELF", "Planilha1!$A$5");
    book.setNameFormula("SELF", "SELF+1");
    book.calculate();
    EXPECT_EQ(book.nameValue("SELF"), Value(ErrorCode::Ref));
}

TEST(Workbook, LongChainsOfFormulasDoNotExhaustTheStack) {
    Workbook book;
    Worksheet& s = book.sheet(0);
    const int rows = 30000;
    for (int r = 0; r < rows - 1; ++r) s.setFormula(0, r, "A" + std::to_string(r + 2) + "+1");
    s.setNumber(0, rows - 1, 0);
    book.calculate();
    EXPECT_EQ(s.value(0, 0), Value(static_cast<double>(rows - 1)));
}

TEST(Workbook, FormulasTooLongToStoreAreRefused) {
    Workbook book;
    std::string sum = "1";
    while (sum.size() + 2 <= kMaxFormulaLength) sum += "+1";
    EXPECT_NO_THROW(Formula::parse(sum));
    EXPECT_THROW(book.sheet(0).setFormula(0, 0, sum), FormulaError);  // 4,096 numbers exceed a cell record
    // Each IFERROR repeats its first argument when stored: deep nesting must not blow up.
    std::string nested = "1";
    for (int i = 0; i < 60; ++i) nested = "IFERROR(" + nested + ",0)";
    EXPECT_THROW(book.sheet(0).setFormula(0, 0, nested), FormulaError);
    EXPECT_EQ(book.sheet(0).cell(0, 0), nullptr);
}

}  // namespace
}  // namespace sheet
