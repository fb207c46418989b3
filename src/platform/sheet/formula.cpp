#include "platform/sheet/formula.h"

#include <array>
#include <charconv>
#include <cmath>

namespace sheet {

namespace {

// Function numbers of the file format's function table.
constexpr std::array<FunctionInfo, 29> kFunctions{{
    {"ABS", Function::Abs, 1, 1, 24, true, false},
    {"AND", Function::And, 1, 30, 36, false, true},
    {"AVERAGE", Function::Average, 1, 30, 5, false, true},
    {"DATE", Function::Date, 3, 3, 65, true, false},
    {"DAY", Function::Day, 1, 1, 67, true, false},
    {"DAYS360", Function::Days360, 2, 3, 220, false, false},
    {"EXP", Function::Exp, 1, 1, 21, true, false},
    {"FALSE", Function::False, 0, 0, 35, true, false},
    {"IF", Function::If, 2, 3, 1, false, false},
    // Newer than the file format: stored as IF(ISERROR(a),b,a).
    {"IFERROR", Function::IfError, 2, 2, -1, true, false},
    {"INT", Function::Int, 1, 1, 25, true, false},
    {"LN", Function::Ln, 1, 1, 22, true, false},
    {"LOG10", Function::Log10, 1, 1, 23, true, false},
    {"MAX", Function::Max, 1, 30, 7, false, true},
    {"MIN", Function::Min, 1, 30, 6, false, true},
    {"MOD", Function::Mod, 2, 2, 39, true, false},
    {"MONTH", Function::Month, 1, 1, 68, true, false},
    {"NOT", Function::Not, 1, 1, 38, true, false},
    {"OR", Function::Or, 1, 30, 37, false, true},
    {"POWER", Function::Power, 2, 2, 337, true, false},
    {"ROUND", Function::Round, 2, 2, 27, true, false},
    {"ROUNDDOWN", Function::RoundDown, 2, 2, 213, true, false},
    {"ROUNDUP", Function::RoundUp, 2, 2, 212, true, false},
    {"SIGN", Function::Sign, 1, 1, 26, true, false},
    {"SQRT", Function::Sqrt, 1, 1, 20, true, false},
    {"SUM", Function::Sum, 0, 30, 4, false, true},
    {"TRUE", Function::True, 0, 0, 34, true, false},
    {"TRUNC", Function::Trunc, 1, 2, 197, false, false},
    {"YEAR", Function::Year, 1, 1, 69, true, false},
}};

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool isWordStart(char c) { return isAsciiLetter(c) || c == '_' || c == '\\' || c == '$' || isHigh(c); }
bool isWordChar(char c) { return isWordStart(c) || isDigit(c) || c == '.'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Characters (not bytes) before a byte offset of UTF-8 text.
std::size_t charCount(std::string_view s, std::size_t end) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < end && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

const FunctionInfo* findFunction(std::string_view name) {
    const std::string upper = upperCase(name);
    for (const auto& f : kFunctions)
        if (f.name == upper) return &f;
    return nullptr;
}

const FunctionInfo& functionInfo(Function id) {
    for (const auto& f : kFunctions)
        if (f.id == id) return f;
    return kFunctions[0];  // unreachable: every Function is in the table
}

std::string upperCase(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < out.size()) {
            // UTF-8 of U+00E0..U+00FE (à..þ, not ÷): the capital is 0x20 lower
            auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && upperCase(a) == upperCase(b);
}

bool parseCellRef(std::string_view t, CellRef& out) {
    std::size_t i = 0;
    CellRef r;
    if (i < t.size() && t[i] == '$') {
        r.absCol = true;
        ++i;
    }
    int col = 0, letters = 0;
    while (i < t.size() && isAsciiLetter(t[i]) && letters < 4) {
        col = col * 26 + (t[i] >= 'a' ? t[i] - 'a' : t[i] - 'A') + 1;
        ++i;
        ++letters;
    }
    if (letters == 0 || letters > 3 || col > kMaxColumns) return false;
    if (i < t.size() && t[i] == '$') {
        r.absRow = true;
        ++i;
    }
    if (i >= t.size() || !isDigit(t[i]) || t[i] == '0') return false;
    long row = 0;
    for (; i < t.size(); ++i) {
        if (!isDigit(t[i])) return false;
        row = row * 10 + (t[i] - '0');
        if (row > kMaxRows) return false;
    }
    r.col = static_cast<std::uint16_t>(col - 1);
    r.row = static_cast<std::uint32_t>(row - 1);
    out = r;
    return true;
}

bool isValidName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (!(isAsciiLetter(name[0]) || name[0] == '_' || name[0] == '\\' || isHigh(name[0]))) return false;
    for (char c : name)
        if (!isWordChar(c) || c == '$') return false;
    CellRef ignored;
    if (parseCellRef(name, ignored)) return false;
    return !equalsIgnoreCase(name, "TRUE") && !equalsIgnoreCase(name, "FALSE");
}

class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Formula run() {
        if (charCount(s_, s_.size()) > kMaxFormulaLength)
            throw FormulaError("A fórmula tem mais de " + std::to_string(kMaxFormulaLength) + " caracteres", 1);
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == '=') ++pos_;
        skipBlanks();
        if (pos_ >= s_.size()) fail("fórmula vazia");
        parseComparison();
        skipBlanks();
        if (pos_ < s_.size()) unexpected();
        return std::move(out_);
    }

private:
    [[noreturn]] void fail(const std::string& what) { failAt(pos_, what); }
    [[noreturn]] void failAt(std::size_t at, const std::string& what) {
        std::size_t p = charCount(s_, at) + 1;
        throw FormulaError("Erro na fórmula, posição " + std::to_string(p) + ": " + what, p);
    }
    [[noreturn]] void unexpected() {
        if (pos_ >= s_.size()) fail("fim inesperado da fórmula");
        std::size_t n = 1;
        while (pos_ + n < s_.size() && (static_cast<unsigned char>(s_[pos_ + n]) & 0xC0) == 0x80) ++n;
        fail("símbolo inesperado \"" + std::string(s_.substr(pos_, n)) + "\"");
    }

    void skipBlanks() {
        while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_;
    }
    bool peek(char c) {
        skipBlanks();
        return pos_ < s_.size() && s_[pos_] == c;
    }
    std::uint32_t mark() const { return static_cast<std::uint32_t>(out_.tokens_.size()); }
    Token& emit(TokenKind kind, std::uint32_t first) {
        Token t;
        t.kind = kind;
        t.first = first;
        out_.tokens_.push_back(t);
        return out_.tokens_.back();
    }

    struct Nest {
        Parser& p;
        explicit Nest(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxNesting) p.fail("mais de " + std::to_string(kMaxNesting) + " níveis de aninhamento");
        }
        ~Nest() { --p.depth_; }
    };

    // Binary operators by level, loosest first; each level is left-associative, ^ included
    // (2^3^2 is 64, as spreadsheets have it).
    enum Level { Comparison, Join, Additive, Multiplicative, Exponent, Operand };
    struct OperatorText {
        std::string_view text;
        TokenKind kind;
        Level level;
    };
    static constexpr OperatorText kOperators[] = {
        {"<=", TokenKind::LessEqual, Comparison}, {">=", TokenKind::GreaterEqual, Comparison},
        {"<>", TokenKind::NotEqual, Comparison},  {"<", TokenKind::Less, Comparison},
        {">", TokenKind::Greater, Comparison},    {"=", TokenKind::Equal, Comparison},
        {"&", TokenKind::Concat, Join},           {"+", TokenKind::Add, Additive},
        {"-", TokenKind::Sub, Additive},          {"*", TokenKind::Mul, Multiplicative},
        {"/", TokenKind::Div, Multiplicative},    {"^", TokenKind::Power, Exponent},
    };

    void parseComparison() { parseLevel(Comparison); }

    void parseLevel(Level level) {
        if (level == Operand) {
            parsePercent();
            return;
        }
        const auto next = static_cast<Level>(level + 1);
        std::uint32_t start = mark();
        parseLevel(next);
        for (;;) {
            skipBlanks();
            const OperatorText* op = nullptr;
            for (const auto& o : kOperators)
                if (o.level == level && s_.substr(pos_).starts_with(o.text)) {
                    op = &o;
                    break;
                }
            if (!op) return;
            pos_ += op->text.size();
            parseLevel(next);
            emit(op->kind, start);
        }
    }

    void parsePercent() {
        std::uint32_t start = mark();
        parseUnary();
        while (peek('%')) {
            ++pos_;
            emit(TokenKind::Percent, start);
        }
    }

    // Signs bind tighter than ^: -2^2 is 4.
    void parseUnary() {
        skipBlanks();
        if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) {
            TokenKind kind = s_[pos_] == '-' ? TokenKind::Negate : TokenKind::UnaryPlus;
            Nest nest(*this);
            ++pos_;
            std::uint32_t start = mark();
            parseUnary();
            emit(kind, start);
            return;
        }
        parsePrimary();
    }

    void parsePrimary() {
        skipBlanks();
        if (pos_ >= s_.size()) unexpected();
        char c = s_[pos_];
        std::uint32_t start = mark();
        if (c == '(') {
            Nest nest(*this);
            ++pos_;
            parseComparison();
            if (!peek(')')) {
                if (pos_ >= s_.size()) fail("falta \")\"");
                unexpected();
            }
            ++pos_;
            emit(TokenKind::Paren, start);
        } else if (isDigit(c) || (c == '.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]))) {
            parseNumber();
        } else if (c == '"') {
            parseText();
        } else if (c == '#') {
            parseErrorLiteral();
        } else if (isWordStart(c)) {
            parseWord();
        } else {
            unexpected();
        }
    }

    void parseNumber() {
        std::size_t begin = pos_;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            std::size_t e = pos_ + 1;
            if (e < s_.size() && (s_[e] == '+' || s_[e] == '-')) ++e;
            if (e >= s_.size() || !isDigit(s_[e])) failAt(begin, "número inválido");
            pos_ = e;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        }
        if (pos_ < s_.size() && (isWordChar(s_[pos_]) && s_[pos_] != '.')) failAt(begin, "número inválido");
        double v = 0;
        auto [ptr, ec] = std::from_chars(s_.data() + begin, s_.data() + pos_, v);
        if (ec != std::errc() || ptr != s_.data() + pos_ || !std::isfinite(v)) failAt(begin, "número fora dos limites");
        emit(TokenKind::Number, mark()).number = v;
    }

    void parseText() {
        std::size_t begin = pos_++;
        std::string text;
        for (;;) {
            if (pos_ >= s_.size()) failAt(begin, "texto sem aspas de fechamento");
            if (s_[pos_] == '"') {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
                    text += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            text += s_[pos_++];
        }
        if (utf16Length(text) > kMaxTextLength)
            failAt(begin, "texto com mais de " + std::to_string(kMaxTextLength) + " caracteres");
        emit(TokenKind::Text, mark()).text = addText(std::move(text));
    }

    void parseErrorLiteral() {
        static constexpr std::pair<std::string_view, std::uint8_t> kErrors[] = {
            {"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
            {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A},
        };
        for (auto [text, code] : kErrors) {
            if (s_.size() - pos_ >= text.size() && equalsIgnoreCase(s_.substr(pos_, text.size()), text)) {
                pos_ += text.size();
                emit(TokenKind::Error, mark()).number = code;
                return;
            }
        }
        unexpected();
    }

    void parseWord() {
        std::size_t begin = pos_;
        while (pos_ < s_.size() && isWordChar(s_[pos_])) ++pos_;
        std::string_view word = s_.substr(begin, pos_ - begin);
        if (peek('(')) {
            parseCall(word, begin);
            return;
        }
        CellRef a;
        if (parseCellRef(word, a)) {
            if (peek(':')) {
                ++pos_;
                skipBlanks();
                std::size_t second = pos_;
                while (pos_ < s_.size() && isWordChar(s_[pos_])) ++pos_;
                CellRef b;
                if (!parseCellRef(s_.substr(second, pos_ - second), b)) failAt(second, "referência inválida");
                Token& t = emit(TokenKind::Area, mark());
                t.a = a;
                t.b = b;
                if (t.b.row < t.a.row) std::swap(t.a.row, t.b.row), std::swap(t.a.absRow, t.b.absRow);
                if (t.b.col < t.a.col) std::swap(t.a.col, t.b.col), std::swap(t.a.absCol, t.b.absCol);
                return;
            }
            emit(TokenKind::Ref, mark()).a = a;
            return;
        }
        if (equalsIgnoreCase(word, "TRUE") || equalsIgnoreCase(word, "FALSE")) {
            emit(TokenKind::Bool, mark()).number = equalsIgnoreCase(word, "TRUE") ? 1 : 0;
            return;
        }
        if (!isValidName(word)) failAt(begin, "nome ou referência inválida \"" + std::string(word) + "\"");
        emit(TokenKind::Name, mark()).text = addText(upperCase(word));
    }

    void parseCall(std::string_view word, std::size_t begin) {
        const FunctionInfo* f = findFunction(word);
        if (!f) failAt(begin, "função desconhecida \"" + std::string(word) + "\"");
        Nest nest(*this);
        std::uint32_t start = mark();
        ++pos_;  // "("
        int argc = 0;
        if (!peek(')')) {
            for (;;) {
                skipBlanks();
                if (pos_ < s_.size() && (s_[pos_] == ',' || s_[pos_] == ';' || s_[pos_] == ')'))
                    fail("argumento vazio");
                parseComparison();
                ++argc;
                if (argc > f->maxArgs) break;
                if (peek(',') || peek(';')) {
                    ++pos_;
                    continue;
                }
                if (peek(')')) break;
                if (pos_ >= s_.size()) fail("falta \")\"");
                unexpected();
            }
        }
        if (argc < f->minArgs || argc > f->maxArgs) failAt(begin, argumentCountText(*f));
        ++pos_;  // ")"
        Token& t = emit(TokenKind::Call, start);
        t.function = f->id;
        t.argc = static_cast<std::uint8_t>(argc);
    }

    static std::string argumentCountText(const FunctionInfo& f) {
        std::string name(f.name);
        auto args = [](int n) { return std::to_string(n) + (n == 1 ? " argumento" : " argumentos"); };
        if (f.minArgs == f.maxArgs) return name + " pede " + args(f.minArgs);
        if (f.maxArgs == 30) return name + " pede de " + std::to_string(f.minArgs) + " a " + args(f.maxArgs);
        return name + " pede " + std::to_string(f.minArgs) + " ou " + args(f.maxArgs);
    }

    std::uint32_t addText(std::string text) {
        out_.texts_.push_back(std::move(text));
        return static_cast<std::uint32_t>(out_.texts_.size() - 1);
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    Formula out_;
};

Formula Formula::parse(std::string_view text) { return Parser(text).run(); }

}  // namespace sheet
