// Formula evaluation with spreadsheet rules, as tables of formula and expected value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/sheet/workbook.h"

namespace sheet {
namespace {

// A1=10, A2=20, A3="abc", A4 empty; names TAXA (0.05), VAZIO (an empty cell) and JUROS_AÇÃO (2).
class Evaluate : public ::testing::Test {
protected:
    // Cell calls take a zero-based column and then a zero-based row, so (0, 1) is A2, while a
    // name's reference is A1-style text, so $B$1 is column 1, row 0. Sheet 0 is used without an
    // addSheet call, and the references count on it being called Planilha1. "Vazio" gets a name
    // but no value, which makes it a named empty cell.
    Evaluate() {
        Worksheet& s = book.sheet(0);
        s.setNumber(0, 0, 10);
        s.setNumber(0, 1, 20);
        s.setText(0, 2, "abc");
        book.addName("TAXA", "Planilha1!$B$1");
        book.addName("Vazio", "Planilha1!$B$2");
        // The names are looked up here in another case than they were added in, "taxa" for "TAXA"
        // and "juros_ação" for "JUROS_AÇÃO", so the fixture itself depends on names ignoring case,
        // accented letters included.
        book.setNameValue("taxa", 0.05);
        book.addName("JUROS_AÇÃO", "Planilha1!$B$3");
        book.setNameValue("juros_ação", 2);
    }
    // Puts the formula in E1, recalculates the book and returns E1's value. Each call overwrites
    // the formula before it, so a whole table runs in one workbook. Keep table formulas away from
    // E1, which would refer to itself, and keep test data out of that cell.
    Value eval(const std::string& formula) {
        book.sheet(0).setFormula(4, 0, formula);
        book.calculate();
        return book.sheet(0).value(4, 0);
    }
    Workbook book;
};

// One row of a table. The expected value is a Value, so the literal in the row also fixes the type
// the result must have: 4.0 for a number, "3x" for text, true for a truth value, an ErrorCode for
// an error.
struct Case {
    const char* formula;
    Value expected;
};

// Two numbers may differ by 1e-12 of the expected size, and by 1e-12 outright when the expected
// value is below 1: about 4.5e-8 for 45306, 1e-12 for 0.06. Anything else must match exactly, so a
// number where an error or a text is expected fails. The formula is passed in to label the
// failure.
void expectValue(const Value& got, const Value& expected, const std::string& formula) {
    if (expected.isNumber() && got.isNumber())
        EXPECT_NEAR(got.number(), expected.number(), 1e-12 * std::max(1.0, std::fabs(expected.number()))) << formula;
    else EXPECT_EQ(got, expected) << formula << " gave " << got.toString();
}

// The sign binds tighter than the power, so -2^2 is (-2)^2 = 4, and powers group from the left, so
// 2^3^2 is 8^2 = 64. The percent sign comes before the power: 50%^2 is 0.5^2. Joining comes after
// adding and comparing comes last, so 1+2&"x" is "3x". Text that reads as a number is converted,
// surrounding spaces included.
TEST_F(Evaluate, OperatorsFollowSpreadsheetPrecedence) {
    const Case cases[] = {
        {"-2^2", 4.0},
        {"2^3^2", 64.0},
        {"2+3*4", 14.0},
        {"(2+3)*4", 20.0},
        {"10-4-3", 3.0},
        {"12/3/2", 2.0},
        {"2*3%", 0.06},
        {"50%^2", 0.25},
        {"-50%", -0.5},
        {"2^-1", 0.5},
        {"--3", 3.0},
        {"+\"abc\"", "abc"},
        {"1+2&\"x\"", "3x"},
        {"1+2=3", true},
        {"\"a\"&1=\"a1\"", true},
        {"= 2 * ( 3 + 1 ) ", 8.0},
        {"\n1\t+\r\n2", 3.0},
        {".5+1", 1.5},
        {"1e3+2.5E-1", 1000.25},
        {"TRUE+1", 2.0},
        {"\"3\"*2", 6.0},
        {"\" 4 \"+1", 5.0},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// An empty cell equals 0, "" and FALSE alike, taking the kind of whatever it meets. Returned on
// its own it becomes the number 0, and joined to text it adds nothing. A name that refers to an
// empty cell behaves the same way.
TEST_F(Evaluate, EmptyCellsCountAsZeroOrEmptyText) {
    const Case cases[] = {
        {"A4+1", 1.0},  {"A4", 0.0},       {"VAZIO*2", 0.0},   {"VAZIO", 0.0}, {"A4&\"x\"", "x"},
        {"A4=0", true}, {"A4=\"\"", true}, {"A4=FALSE", true}, {"-A4", 0.0},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// Across kinds, a number sorts below a text and a text below a truth value, whatever they contain:
// 1<"a", "z"<TRUE and TRUE>1 all hold. Texts compare without regard to case.
TEST_F(Evaluate, ComparisonsOrderNumbersTextsAndTruthValues) {
    const Case cases[] = {
        {"\"abc\"=\"ABC\"", true}, {"\"b\">\"a\"", true}, {"1<\"a\"", true}, {"\"z\"<TRUE", true}, {"TRUE>1", true},
        {"2<>2", false},           {"2<=2", true},        {"3>=4", false},   {"A1<A2", true},      {"A3=\"ABC\"", true},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// Numbers compare at the 15 significant digits a spreadsheet keeps, in every comparison.
TEST_F(Evaluate, NumbersCompareAtFifteenSignificantDigits) {
    // In binary 0.1+0.2 is 0.30000000000000004, which is 0.3 at 15 digits. 1+1E-15 would need 16
    // digits and collapses to 1, while 1+1E-14 needs exactly 15 and stays apart. The digits are
    // significant ones, not decimal places: 1E-300 still differs from 0, and 1E5 vanishes beside
    // 1E20, where the 15th digit is worth 1E6.
    const Case cases[] = {
        {"0.1+0.2=0.3", true},
        {"0.1+0.2<>0.3", false},
        {"0.1+0.2>0.3", false},
        {"0.1+0.2<=0.3", true},
        {"0.3>=0.1+0.2", true},
        {"0.3<0.1+0.2", false},
        {"-0.1-0.2=-0.3", true},
        {"0.1*3=0.3", true},
        {"(0.1+0.2)*3=0.9", true},
        {"1+1E-15=1", true},
        {"1+1E-14=1", false},
        {"1+1E-14>1", true},
        {"1E20+1E5=1E20", true},
        {"1E-300=0", false},
        {"1E-300>0", true},
        {"-1E-300<0", true},
        {"1/3*3=1", true},
        {"2/3<0.666666666666667", false},
        {"IF(0.1+0.2=0.3,\"igual\",\"diferente\")", "igual"},
        {"AND(0.7+0.1=0.8,NOT(0.1+0.2<>0.3))", true},
        {"A1/3*3=A1", true},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// MOD is n - d*INT(n/d) on the quotient at 15 digits; the result takes the divisor's sign.
TEST_F(Evaluate, ModTakesTheQuotientAtFifteenDigits) {
    // MOD(-7;3) has quotient -2.33, INT takes it down to -3, and -7+9 leaves 2. In binary 0.3/0.1
    // is 2.9999999999999996; unrounded, INT would give 2 and a remainder near 0.1, while 15 digits
    // make it 3. MOD(1E14+1;2) still works because its quotient 50000000000000.5 has just 15
    // digits. Quotients that are far too large give Num, and an empty divisor counts as zero.
    const Case cases[] = {
        {"MOD(10;0.1)", 0.0},
        {"MOD(-10;0.1)", 0.0},
        {"MOD(10;-0.1)", 0.0},
        {"MOD(0.3;0.1)", 0.0},
        {"MOD(1;0.2)", 0.0},
        {"MOD(0.7;0.1)", 0.0},
        {"MOD(7;3)", 1.0},
        {"MOD(-7;3)", 2.0},
        {"MOD(7;-3)", -2.0},
        {"MOD(-7;-3)", -1.0},
        {"MOD(2.5;1)", 0.5},
        {"MOD(-2.5;1)", 0.5},
        {"MOD(5.75;0.25)", 0.0},
        {"MOD(1;0.3)", 0.1},
        {"MOD(45306.75;1)", 0.75},
        {"MOD(0;5)", 0.0},
        {"MOD(3;5)", 3.0},
        {"MOD(-3;5)", 2.0},
        {"MOD(1E-300;1)", 1e-300},
        {"MOD(1E14+1;2)", 1.0},
        {"MOD(1E20;3)", ErrorCode::Num},
        {"MOD(1E300;1E-300)", ErrorCode::Num},
        {"MOD(1;0)", ErrorCode::Div0},
        {"MOD(0;0)", ErrorCode::Div0},
        {"MOD(A4;A4)", ErrorCode::Div0},
        {"MOD(A3;2)", ErrorCode::Value},
    };
    for (const auto& c : cases) {
        const Value got = eval(c.formula);
        expectValue(got, c.expected, c.formula);
        // The tolerance in expectValue would let a tiny residue through: 0.3-0.1*3 is about
        // -5.6E-17 in binary. Where the table expects zero, the result must therefore equal zero
        // exactly.
        if (c.expected.isNumber() && c.expected.number() == 0 && got.isNumber()) {
            EXPECT_EQ(got.number(), 0.0) << c.formula << " left " << got.number();
        }
    }
}

// A number joined to text is written as a spreadsheet's General format writes it: 15
// significant digits, plain from 1E-9 up to 20 integer digits, an exponent beyond.
TEST_F(Evaluate, NumbersJoinedToTextAreWrittenAsGeneral) {
    // Joining to "" forces the number into text. 123456789012345678 has 18 digits, so it is
    // rounded to 123456789012346 and filled up with three zeros. 99999999999999900000 has 20
    // integer digits and stays plain; 1E20 has 21 and takes an exponent. In the last row the
    // division comes before the joining, so 262.75 is what gets written.
    const Case cases[] = {
        {"1E-05&\"\"", "0.00001"},
        {"-1E-05&\"\"", "-0.00001"},
        {"0.000123&\"\"", "0.000123"},
        {"1.5E-9&\"\"", "0.0000000015"},
        {"1E-10&\"\"", "1E-10"},
        {"-2.5E-12&\"\"", "-2.5E-12"},
        {"1E-300&\"\"", "1E-300"},
        {"1/3&\"\"", "0.333333333333333"},
        {"-1/3&\"\"", "-0.333333333333333"},
        {"2/3&\"\"", "0.666666666666667"},
        {"0.1*3&\"\"", "0.3"},
        {"1E15&\"\"", "1000000000000000"},
        {"-1E15&\"\"", "-1000000000000000"},
        {"123456789012345678&\"\"", "123456789012346000"},
        {"99999999999999900000&\"\"", "99999999999999900000"},
        {"1E20&\"\"", "1E+20"},
        {"1.5E+300&\"\"", "1.5E+300"},
        {"-1.23456789012345678E+25&\"\"", "-1.23456789012346E+25"},
        {"12345.678&\"\"", "12345.678"},
        {"1000000&\"\"", "1000000"},
        {"-7&\"\"", "-7"},
        {"0.5&\"\"", "0.5"},
        {"\"R$ \"&1051/4", "R$ 262.75"},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// With two errors in one operation the left one wins: (1/0)+NAO_EXISTE gives Div0, not Name. IF
// ignores an error in the branch it does not take, but an error in its condition is the result.
// Without a third argument a false condition gives FALSE. A range of several cells where one value
// is needed, as in A1:A2+1, gives Value.
TEST_F(Evaluate, ErrorsPropagateAndOnlyTheChosenBranchCounts) {
    const Case cases[] = {
        {"1/0", ErrorCode::Div0},
        {"A3+1", ErrorCode::Value},
        {"NAO_EXISTE+1", ErrorCode::Name},
        {"SQRT(-1)", ErrorCode::Num},
        {"(1/0)+NAO_EXISTE", ErrorCode::Div0},
        {"ROUND(1/0,2)*3", ErrorCode::Div0},
        {"IF(1/0,1,2)", ErrorCode::Div0},
        {"0^0", ErrorCode::Num},
        {"0^-1", ErrorCode::Div0},
        {"(-8)^(1/3)", ErrorCode::Num},
        {"10^400", ErrorCode::Num},
        {"#REF!+1", ErrorCode::Ref},
        {"#n/a", ErrorCode::NA},
        {"\"x\"&1/0", ErrorCode::Div0},
        {"1/0=1", ErrorCode::Div0},
        {"IFERROR(1/0,7)", 7.0},
        {"IFERROR(2,7)", 2.0},
        {"IFERROR(NAO_EXISTE,\"sem\")", "sem"},
        {"IF(TRUE,1,1/0)", 1.0},
        {"IF(FALSE,1/0,2)", 2.0},
        {"IF(FALSE,1)", false},
        {"IF(\"x\",1,2)", ErrorCode::Value},
        {"SUM(A1,1/0)", ErrorCode::Div0},
        {"-\"x\"", ErrorCode::Value},
        {"A1:A2+1", ErrorCode::Value},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// 1.005 is stored slightly below its decimal form, so rounding the binary value would give 1.00;
// rounding its 15-digit form gives 1.01. For the same reason ROUNDUP(0.1+0.2,1) stays at 0.3 and
// INT((0.1+0.7)*10) is 8. Halves go away from zero. The digit count is itself cut to a whole
// number, so 1.9 means 1, and a negative count rounds left of the point. INT goes down, TRUNC
// towards zero.
TEST_F(Evaluate, RoundingWorksOnTheDecimalFormASpreadsheetShows) {
    const Case cases[] = {
        {"ROUND(2.5,0)", 3.0},
        {"ROUND(-2.5,0)", -3.0},
        {"ROUND(1.005,2)", 1.01},
        {"ROUND(0.285,2)", 0.29},
        {"ROUND(-1.005,2)", -1.01},
        {"ROUND(1234.5678,-2)", 1200.0},
        {"ROUND(1234.5678,1.9)", 1234.6},
        {"ROUND(0.1+0.2,15)", 0.3},
        {"ROUND(5,-1)", 10.0},
        {"ROUND(4.9,-1)", 0.0},
        {"ROUND(0.0001234,5)", 0.00012},
        {"ROUNDUP(0.1+0.2,1)", 0.3},
        {"ROUNDUP(1.201,2)", 1.21},
        {"ROUNDUP(-1.201,2)", -1.21},
        {"ROUNDUP(0.0001,-2)", 100.0},
        {"ROUNDDOWN(1.299,2)", 1.29},
        {"ROUNDDOWN(-1.299,2)", -1.29},
        {"TRUNC(8.9)", 8.0},
        {"TRUNC(-8.9)", -8.0},
        {"TRUNC(3.14159,3)", 3.141},
        {"INT(-0.5)", -1.0},
        {"INT(8.9)", 8.0},
        {"INT((0.1+0.7)*10)", 8.0},
        {"INT(-3)", -3.0},
        {"ROUND(\"2.5\",0)", 3.0},
        {"ROUND(A3,0)", ErrorCode::Value},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// Arguments outside a function's domain and results too large for a double both give Num: LN(0)
// and EXP(1000). POWER(0,0) agrees with the 0^0 operator, which is Num too. 360/30 is 12, hence
// the std::pow in the expected column.
TEST_F(Evaluate, MathematicalFunctions) {
    const Case cases[] = {
        {"ABS(-3)", 3.0},
        {"SIGN(-2)", -1.0},
        {"SIGN(0)", 0.0},
        {"SIGN(7)", 1.0},
        {"SQRT(16)", 4.0},
        {"EXP(0)", 1.0},
        {"LN(EXP(2))", 2.0},
        {"LOG10(1000)", 3.0},
        {"LN(0)", ErrorCode::Num},
        {"LOG10(-1)", ErrorCode::Num},
        {"EXP(1000)", ErrorCode::Num},
        {"POWER(2,10)", 1024.0},
        {"POWER(0,0)", ErrorCode::Num},
        {"POWER(1.01,360/30)", std::pow(1.01, 12)},
        {"MOD(7,3)", 1.0},
        {"MOD(-7,3)", 2.0},
        {"MOD(7,-3)", -2.0},
        {"MOD(1,0)", ErrorCode::Div0},
        {"MOD(6,3)", 0.0},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// What matters is where the text comes from. Text in a cell is skipped, even through a single
// reference, so SUM(A3) is 0; typed text is converted, so "5" adds 5 and "x" gives Value.
// AVERAGE(A1:A4) divides 30 by the two numbers it finds, and a typed TRUE counts as 1: (10+1)/2 =
// 5.5. With no number at all, AVERAGE gives Div0 but MIN gives 0. The corners of a range may come
// in either order.
TEST_F(Evaluate, AggregatesSkipTextInRangesButNotTypedText) {
    const Case cases[] = {
        {"SUM(A1:A3)", 30.0},
        {"SUM(A1,\"5\")", 15.0},
        {"SUM(\"x\")", ErrorCode::Value},
        {"SUM(A3)", 0.0},
        {"SUM()", 0.0},
        {"SUM(A2:A1)", 30.0},
        {"SUM($A$1:A$2,TAXA)", 30.05},
        {"AVERAGE(A1:A4)", 15.0},
        {"AVERAGE(A4:A4)", ErrorCode::Div0},
        {"AVERAGE(A1,TRUE)", 5.5},
        {"MIN(A1:A2)", 10.0},
        {"MAX(A1:A2,25)", 25.0},
        {"MIN(A3:A4)", 0.0},
        {"MAX(-1,-5)", -1.0},
        {"SUM(A1:A2)/2", 15.0},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// Text in a range is skipped here as well, so OR(A1:A3) looks at 10 and 20. When nothing usable is
// left, as in AND(A3:A4), the result is Value rather than a default. An error beside a TRUE still
// decides the result of OR.
TEST_F(Evaluate, LogicalFunctions) {
    const Case cases[] = {
        {"AND(TRUE,1)", true},
        {"AND(TRUE,0)", false},
        {"OR(FALSE,0)", false},
        {"OR(A1:A3)", true},
        {"NOT(0)", true},
        {"NOT(A4)", true},
        {"AND(\"x\")", ErrorCode::Value},
        {"AND(A3:A4)", ErrorCode::Value},
        {"OR(1/0,TRUE)", ErrorCode::Div0},
        {"IF(A1>5,\"big\",\"small\")", "big"},
        {"IF(A1>50,\"big\",\"small\")", "small"},
        {"TRUE()", true},
        {"FALSE()", false},
        {"IF(AND(A1>0,A2>0),A1*A2,0)", 200.0},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// Day 0 is 30 December 1899, so DAY(0) is 30, and a fraction of a day is dropped. Excess days roll
// on: 29 February 2023 becomes 1 March. DAYS360 counts months of 30 days. From 15 to 31 January
// the default method keeps the 31 and gives 16, while TRUE turns it into 30 and gives 15. The
// default also treats the last day of February as a 30th, which is why 29/02/2024 to 31/03/2024
// gives 30 and not 31.
TEST_F(Evaluate, DatesAreDayNumbersFrom1899_12_30) {
    const Case cases[] = {
        {"DATE(2024,1,15)", 45306.0},
        {"DATE(2024,13,1)", 45658.0},  // month past December rolls the year
        {"DATE(2024,3,0)", 45351.0},   // day 0: last day of February (leap year)
        {"DATE(2024,0,1)", 45261.0},   // month 0: December of the year before
        {"DATE(24,1,1)", 8767.0},      // short years count from 1900
        {"DATE(10000,1,1)", ErrorCode::Num},
        {"YEAR(45306)", 2024.0},
        {"MONTH(45306)", 1.0},
        {"DAY(45306.75)", 15.0},
        {"YEAR(-1)", ErrorCode::Num},
        {"DAY(DATE(2023,2,29))", 1.0},
        {"DATE(1900,2,28)", 60.0},  // the library's calendar: no 29/02/1900
        {"DATE(1900,2,29)", 61.0},
        {"DAY(61)", 1.0},
        {"DAY(45351.75)", 29.0},
        {"YEAR(2958465)", 9999.0},
        {"YEAR(2958466)", ErrorCode::Num},
        {"DAY(0)", 30.0},
        {"DATE(2024,1,31)-DATE(2023,12,31)", 31.0},
        {"DAYS360(DATE(2024,1,31),DATE(2024,3,31))", 60.0},
        {"DAYS360(DATE(2024,2,29),DATE(2024,3,31))", 30.0},
        {"DAYS360(DATE(2024,2,29),DATE(2024,3,31),TRUE)", 31.0},
        {"DAYS360(DATE(2024,1,15),DATE(2024,1,31))", 16.0},
        {"DAYS360(DATE(2024,1,15),DATE(2024,1,31),TRUE)", 15.0},
        {"DAYS360(DATE(2023,2,28),DATE(2023,3,31))", 30.0},
        {"DAYS360(DATE(2024,3,1),DATE(2024,1,1))", -60.0},
        {"DAYS360(DATE(2024,1,1),DATE(2025,1,1))", 360.0},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// A doubled quote inside a text stands for one quote. A zero is written without a sign, even when
// it was typed as -0. The sum in 0.1+0.2&"" is made before the joining and then written at 15
// digits.
TEST_F(Evaluate, TextJoinAndNumberText) {
    const Case cases[] = {
        {"\"a\"\"b\"", "a\"b"},
        {"0.1+0.2&\"\"", "0.3"},
        {"1E+20&\"\"", "1E+20"},
        {"TRUE&\"\"", "TRUE"},
        {"1/3&\"\"", "0.333333333333333"},
        {"-0&\"\"", "0"},
        {"\"R$ \"&ROUND(2.345,2)", "R$ 2.35"},
        {"\"ação\"&\"ões\"", "açãoões"},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
    // A text past what a cell holds is an error, as in a spreadsheet.
    book.sheet(0).setText(5, 0, std::string(20000, 'x'));
    // F1 lies outside the E1 that eval overwrites, so the long text survives both calls. 20,001
    // characters still fit in a cell. The third argument names the formula in a failure message.
    expectValue(eval("F1&\"y\""), std::string(20000, 'x') + "y", "F1&y");
    // 40,000 characters are more than a cell holds; the result is Value, not a shortened text.
    expectValue(eval("F1&F1"), ErrorCode::Value, "F1&F1");
}

// Comma and semicolon may be mixed within one call: Sum(1,2;3) is 6. Dollar signs leave the value
// of a reference alone, so $A$1+A$2+$A2 is 10+20+20.
TEST_F(Evaluate, FunctionNamesAndNamesIgnoreCaseAndSemicolonsSeparate) {
    const Case cases[] = {
        {"round(2.5;0)", 3.0}, {"Sum(1,2;3)", 6.0},    {"taxa*100", 5.0},
        {"TAXA*A1", 0.5},      {"Juros_Ação*3", 6.0},  {"if(a1=10;\"dez\";\"outro\")", "dez"},
        {"true", true},        {"$A$1+A$2+$A2", 50.0},
    };
    for (const auto& c : cases) expectValue(eval(c.formula), c.expected, c.formula);
}

// A formula the parser must refuse. The position counts from 1, includes a leading "=", and may
// lie one past the end when something is missing: 3 for "1+". An empty says marks a formula that
// must be accepted, and its position is then not looked at.
struct Refused {
    std::string formula;
    std::size_t position;
    const char* says;
};

// For a wrong argument count or an unknown function the position is that of the function's name,
// not of the bracket or the argument. An unknown function is refused here at parsing, whereas an
// unknown name parses and turns into a Name error when it is evaluated.
TEST(FormulaParse, RefusesBadFormulasSayingWhere) {
    const Refused cases[] = {
        {"1+", 3, "fim inesperado"},
        {"ROUND(1", 8, "falta \")\""},
        {"FOO(1)", 1, "função desconhecida \"FOO\""},
        {"=1+ação(2)", 4, "função desconhecida \"ação\""},
        {"ROUND(1)", 1, "ROUND pede 2 argumentos"},
        {"TRUNC(1,2,3)", 1, "TRUNC pede 1 ou 2 argumentos"},
        {"NOT()", 1, "NOT pede 1 argumento"},
        {"1 2", 3, "símbolo inesperado \"2\""},
        {"\"abc", 1, "texto sem aspas de fechamento"},
        {"(1", 3, "falta \")\""},
        {"1)", 2, "símbolo inesperado \")\""},
        {"SUM(1,,2)", 7, "argumento vazio"},
        {"", 1, "fórmula vazia"},
        {"=", 2, "fórmula vazia"},
        {"A1:", 4, "referência inválida"},
        {"A1:B", 4, "referência inválida"},
        {"2A", 1, "número inválido"},
        {"1e", 1, "número inválido"},
        {"1e999", 1, "número fora dos limites"},
        {"=1+@", 4, "símbolo inesperado \"@\""},
        {"Planilha1!A1", 10, "símbolo inesperado \"!\""},
        {"$A+1", 1, "nome ou referência inválida"},
        {"IV1+IW1", 5, ""},  // IW is past the last column: read as a name, which is fine
        {"1,2", 2, "símbolo inesperado \",\""},
        {"\"" + std::string(256, 'x') + "\"", 1, "texto com mais de 255 caracteres"},
    };
    for (const auto& c : cases) {
        if (std::string(c.says).empty()) {
            EXPECT_NO_THROW(Formula::parse(c.formula)) << c.formula;
            continue;
        }
        // The failure is reached if parse returns normally. An exception of another type is not
        // caught here, so it fails the test as well.
        try {
            Formula::parse(c.formula);
            ADD_FAILURE() << c.formula << " was accepted";
        } catch (const FormulaError& e) {
            EXPECT_EQ(e.position(), c.position) << c.formula << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.formula << ": " << e.what();
            // The message must state the same position that position() returns, so a user who sees
            // just the text can find the spot.
            EXPECT_NE(std::string(e.what()).find("posição " + std::to_string(c.position)), std::string::npos)
                << e.what();
        }
    }
}

TEST(FormulaParse, LengthAndNestingLimitsRefuseCleanly) {
    // Starting from one character and adding two at a time, the loop stops at the limit, or one
    // short of it if the limit is even. In both cases one more "+1" goes past it.
    std::string longest = "1";
    while (longest.size() + 2 <= kMaxFormulaLength) longest += "+1";
    EXPECT_NO_THROW(Formula::parse(longest));
    EXPECT_THROW(Formula::parse(longest + "+1"), FormulaError);

    // Wraps a 1 in depth copies of open and close: depth 2 with "ABS(" and ")" gives ABS(ABS(1)).
    // An empty close suits prefix signs, giving --1.
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += "1";
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    EXPECT_NO_THROW(Formula::parse(nested(kMaxNesting, "(", ")")));
    EXPECT_NO_THROW(Formula::parse(nested(kMaxNesting, "ABS(", ")")));
    // Brackets, calls and signs each count towards the same limit. The two texts of about 8,000
    // characters stay within the length limit, so it is the nesting check that must stop them. The
    // one made of open brackets must also report its depth before the missing ")".
    const std::string tooDeep[] = {
        nested(kMaxNesting + 1, "(", ")"), nested(kMaxNesting + 1, "ABS(", ")"),
        nested(kMaxNesting + 1, "-", ""),  std::string(8000, '('),
        std::string(8000, '-') + "1",
    };
    for (const auto& f : tooDeep) {
        try {
            Formula::parse(f);
            ADD_FAILURE() << "accepted nesting of " << f.size();
        } catch (const FormulaError& e) {
            // Both limits throw FormulaError, so the message is what shows that the nesting limit
            // was the one that applied.
            EXPECT_NE(std::string(e.what()).find("níveis de aninhamento"), std::string::npos) << e.what();
        }
    }
}

TEST(FormulaParse, TextLengthCountsCharactersNotBytes) {
    std::string accented;
    for (int i = 0; i < 255; ++i) accented += "ç";
    // "ç" takes two bytes in UTF-8, so these 255 characters are 510 bytes; a limit on bytes would
    // refuse them. The 256th character is the one too many.
    EXPECT_NO_THROW(Formula::parse("\"" + accented + "\""));
    EXPECT_THROW(Formula::parse("\"" + accented + "ç\""), FormulaError);
    // The formula limit counts characters too: 8,191 of them here, in more than 10,000 bytes.
    std::string fits = "\"ç\"";
    // The first quoted letter is 3 characters and each of the 2,047 repeats adds 4, which makes
    // 3+8188 = 8191. In bytes it is 4+2047*5 = 10,239.
    for (int i = 1; i < 2048; ++i) fits += "&\"ç\"";
    EXPECT_NO_THROW(Formula::parse(fits));
    EXPECT_THROW(Formula::parse(fits + "&1"), FormulaError);
}

}  // namespace
}  // namespace sheet
