#pragma once
// Formulas in the spreadsheet syntax users type (English function names, "." decimals,
// "," or ";" between arguments), parsed into tokens in reverse Polish order: the order
// the evaluator runs them in and the order the workbook file stores them in.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// Bounds of the file format; a formula past them is refused when it is set.
inline constexpr std::size_t kMaxFormulaLength = 8192;  // characters
inline constexpr int kMaxNesting = 64;                  // parentheses, calls and signs inside each other
inline constexpr std::size_t kMaxTextLength = 255;      // characters of a text constant
inline constexpr std::size_t kMaxCellText = 32767;      // characters of a cell's text
inline constexpr int kMaxColumns = 256;
inline constexpr int kMaxRows = 65536;

// Refused formula; what() says what and where ("... na posição 7").
class FormulaError : public std::runtime_error {
public:
    FormulaError(const std::string& message, std::size_t position) : std::runtime_error(message), position_(position) {}
    // 1-based character position of the fault in the formula text.
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

enum class Function : std::uint8_t {
    Round,
    RoundUp,
    RoundDown,
    Trunc,
    Int,
    Abs,
    Sign,
    Min,
    Max,
    Sum,
    Average,
    If,
    And,
    Or,
    Not,
    IfError,
    Power,
    Sqrt,
    Exp,
    Ln,
    Log10,
    Mod,
    Date,
    Year,
    Month,
    Day,
    Days360,
    True,
    False,
};

struct FunctionInfo {
    std::string_view name;
    Function id;
    std::uint8_t minArgs;
    std::uint8_t maxArgs;
    std::int16_t fileIndex;  // function number in the file format; -1: written as an equivalent
    bool fixedArgs;          // stored without an argument count
    bool takesRanges;        // its arguments may be ranges (SUM, MIN, ...)
};

// By name, case-insensitive; nullptr when unknown.
const FunctionInfo* findFunction(std::string_view name);
const FunctionInfo& functionInfo(Function f);

struct CellRef {
    std::uint32_t row = 0;  // 0-based
    std::uint16_t col = 0;  // 0-based
    bool absRow = false;
    bool absCol = false;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

enum class TokenKind : std::uint8_t {
    Number,
    Text,
    Bool,
    Error,
    Ref,
    Area,
    Name,
    Paren,
    Negate,
    UnaryPlus,
    Percent,
    Add,
    Sub,
    Mul,
    Div,
    Power,
    Concat,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Call,
};

struct Token {
    TokenKind kind = TokenKind::Number;
    Function function = Function::Sum;  // Call
    std::uint8_t argc = 0;              // Call
    std::uint32_t first = 0;            // index of the first token of the expression this one closes
    double number = 0;                  // Number; Bool as 0/1; Error as its code
    std::uint32_t text = 0;             // Text, Name: index into Formula::texts
    CellRef a, b;                       // Ref: a; Area: a to b
};

class Formula {
public:
    // Throws FormulaError. A leading "=" is optional; blanks between tokens do not count.
    static Formula parse(std::string_view text);

    const std::vector<Token>& tokens() const { return tokens_; }
    // Text constants as written; names in upper case (names are case-insensitive).
    const std::vector<std::string>& texts() const { return texts_; }

private:
    friend class Parser;
    std::vector<Token> tokens_;
    std::vector<std::string> texts_;
};

// UTF-16 code units of UTF-8 text: the unit the file format counts text in.
std::size_t utf16Length(std::string_view s);

// Upper case of the ASCII and Latin-1 letters (names and function names ignore case).
std::string upperCase(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// A workbook name must look like this and must not read as a cell reference or a truth value.
bool isValidName(std::string_view name);
// Parses "A1", "$A$1", ... as a whole; false when it is not a cell reference in the sheet's bounds.
bool parseCellRef(std::string_view text, CellRef& out);

}  // namespace sheet
