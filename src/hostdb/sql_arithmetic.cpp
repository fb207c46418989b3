#include "hostdb/sql_arithmetic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hostdb/oracle_functions.h"
#include "hostdb/session.h"
#include "hostdb/sql_tokenizer.h"
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

namespace hostdb {

namespace {

constexpr const char* kNumericOverflow = "ORA-01426: numeric overflow";

// ---- the text rewrite ------------------------------------------------------------------------

bool inList(std::string_view w, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

// Words after which an operand cannot have ended (so a following + - * is no binary operator).
bool isKeyword(std::string_view w) {
    static const std::unordered_set<std::string_view> words = {
        "SELECT",    "DISTINCT",  "ALL",       "FROM",    "WHERE",  "AND",     "OR",     "NOT",    "ON",      "WHEN",
        "THEN",      "ELSE",      "CASE",      "BY",      "IN",     "IS",      "LIKE",   "GLOB",   "REGEXP",  "MATCH",
        "BETWEEN",   "AS",        "SET",       "VALUES",  "HAVING", "DEFAULT", "LIMIT",  "OFFSET", "ESCAPE",  "EXISTS",
        "UNION",     "EXCEPT",    "INTERSECT", "USING",   "JOIN",   "RETURN",  "INTO",   "WITH",   "ORDER",   "GROUP",
        "COLLATE",   "PARTITION", "ROWS",      "RANGE",   "GROUPS", "ASC",     "DESC",   "OVER",   "FILTER",  "WINDOW",
        "PRECEDING", "FOLLOWING", "UNBOUNDED", "CURRENT", "ROW",    "UPDATE",  "INSERT", "DELETE", "REPLACE", "NULLS",
        "FIRST",     "LAST",      "LEFT",      "INNER",   "OUTER",  "CROSS",   "NATURAL"};
    return words.count(w) > 0;
}

// Words that end a comparison's right operand.
bool endsComparison(std::string_view w) {
    return inList(w, {"AND",   "OR",     "THEN",  "ELSE",   "WHEN",    "END",    "FROM",      "WHERE", "GROUP",
                      "ORDER", "HAVING", "LIMIT", "OFFSET", "UNION",   "EXCEPT", "INTERSECT", "AS",    "ON",
                      "JOIN",  "LEFT",   "INNER", "CROSS",  "NATURAL", "WINDOW", "ESCAPE"});
}

// Words that may stand just before a comparison's left operand.
bool startsComparison(std::string_view w) {
    return inList(w, {"WHERE", "AND", "OR", "NOT", "ON", "WHEN", "THEN", "ELSE", "HAVING", "SELECT", "DISTINCT", "ALL",
                      "CASE", "RETURN"});
}

// A literal too large for any double (1e999): SQLite would read it as an infinity. One too small
// for any is zero, as the host's is.
bool beyondDoubles(std::string_view literal) {
    double d;
    if (std::from_chars(literal.data(), literal.data() + literal.size(), d).ec != std::errc::result_out_of_range)
        return false;
    const std::size_t e = literal.find_first_of("eE");
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view x = literal.substr(e + 1);
        const bool negative = !x.empty() && x.front() == '-';
        if (!x.empty() && (x.front() == '-' || x.front() == '+')) x.remove_prefix(1);
        for (char c : x) exponent = std::min(exponent * 10 + (c - '0'), 100000L);
        if (negative) exponent = -exponent;
    }
    // The place of the first significant digit: 1 for "1", -2 for "0.001".
    const std::string_view mantissa = literal.substr(0, e);
    const std::string_view whole = mantissa.substr(0, mantissa.find('.'));
    const std::size_t first = whole.find_first_not_of('0');
    long place = 0;
    if (first != std::string_view::npos) {
        place = long(whole.size() - first);
    } else if (whole.size() < mantissa.size()) {
        const std::string_view fraction = mantissa.substr(whole.size() + 1);
        place = -long(std::min(fraction.find_first_not_of('0'), fraction.size()));
    }
    return place + exponent > 0;
}

class ArithmeticRewrite {
public:
    explicit ArithmeticRewrite(std::string_view sql) : sql_(sql), t_(tokenize(sql)) {
        n_ = int(t_.size());
        keyword_.resize(t_.size());
        for (int i = 0; i < n_; ++i)
            if (t_[i].kind == TokenKind::Word) keyword_[std::size_t(i)] = isKeyword(upper(i));
        match_ = matchGroups(t_);  // the rewriter's output: balanced
        comma_.resize(t_.size());
        realLiteral_.resize(t_.size());
        nulls_.resize(t_.size());
    }

    std::string run() {
        if (n_ == 0 || isTableDefinition()) return std::string(sql_);
        for (const Token& t : t_)
            if (t.kind == TokenKind::Number && beyondDoubles(t.text)) throw db::DatabaseError(kNumericOverflow);
        arithmetic();
        results();
        comparisons();
        orderBy();
        return rebuild();
    }

private:
    // A call around tokens [start, end): ORA_NUM(...), or ORA_CMP(a, b) op 0 with the comparison
    // operator at token op. Small, as a long statement has one for nearly every comparison.
    enum class Call : std::uint8_t { Num, Divisor, Finite, Cmp };
    struct Wrap {
        int start, end;
        int op;  // ORA_CMP's operator token; -1 for the others
        Call call;
    };
    static std::string_view opening(Call c) {
        switch (c) {
        case Call::Num: return "ORA_NUM(";
        case Call::Divisor: return "ORA_DIVISOR(";
        case Call::Finite: return "ORA_FINITE(";
        case Call::Cmp: return "ORA_CMP(";
        }
        return {};
    }

    // A word in upper case, for the word lists (none of their words is long).
    std::string_view upper(int i) const {
        const std::string_view w = t_[std::size_t(i)].text;
        if (w.size() > sizeof word_) return {};
        for (std::size_t c = 0; c < w.size(); ++c) word_[c] = w[c] >= 'a' && w[c] <= 'z' ? char(w[c] - 32) : w[c];
        return std::string_view(word_, w.size());
    }
    static bool sameWord(std::string_view text, std::string_view upperWord) {
        if (text.size() != upperWord.size()) return false;
        for (std::size_t c = 0; c < text.size(); ++c)
            if ((text[c] >= 'a' && text[c] <= 'z' ? char(text[c] - 32) : text[c]) != upperWord[c]) return false;
        return true;
    }

    bool isP(int i, std::string_view p) const {
        return i >= 0 && i < n_ && t_[i].kind == TokenKind::Punct && t_[i].text == p;
    }
    bool isW(int i, std::string_view w) const {
        return i >= 0 && i < n_ && t_[i].kind == TokenKind::Word && sameWord(t_[i].text, w);
    }
    bool isName(int i) const {
        return i >= 0 && i < n_ &&
               (t_[i].kind == TokenKind::QuotedIdent || (t_[i].kind == TokenKind::Word && !keyword_[std::size_t(i)]));
    }
    bool isTableDefinition() const {
        if (!isW(0, "CREATE") && !isW(0, "ALTER") && !isW(0, "DROP")) return false;
        return !(isW(0, "CREATE") && (isW(1, "VIEW") || ((isW(1, "TEMP") || isW(1, "TEMPORARY")) && isW(2, "VIEW"))));
    }

    bool endsOperand(int i) const {
        if (i < 0 || i >= n_) return false;
        switch (t_[i].kind) {
        case TokenKind::Word: return !keyword_[std::size_t(i)] || (isW(i, "END") && match_[i] >= 0);
        case TokenKind::QuotedIdent:
        case TokenKind::String:
        case TokenKind::Number:
        case TokenKind::Param: return true;
        case TokenKind::Punct: return t_[i].text == ")" || t_[i].text == "?";
        }
        return false;
    }
    bool isArithmetic(int i) const { return isP(i, "+") || isP(i, "-") || isP(i, "*") || isP(i, "/"); }
    bool isBinary(int i) const { return endsOperand(i - 1); }

    // First token of the primary that ends at k (a name, a call with its window, a group, a literal).
    int primaryStart(int k) const {
        int s = k;
        if (isName(k) && isW(k - 1, "OVER")) s = k - 1;  // OVER window-name
        else if ((isP(k, ")") || isW(k, "END")) && match_[k] >= 0) s = match_[k];
        if (isW(s - 1, "OVER") && isP(s, "(")) s = s - 1;
        if (isW(s, "OVER") && isP(s - 1, ")") && match_[s - 1] >= 0) s = match_[s - 1];
        if (isP(s, "(") && isName(s - 1)) --s;
        while (isP(s - 1, ".") && isName(s - 2)) s -= 2;
        if (t_[s].kind == TokenKind::Number && isP(s - 1, "?")) --s;
        return s;
    }
    // Index behind the primary that starts at s.
    int primaryEnd(int s) const {
        if (s >= n_) return s;
        if ((isP(s, "(") || isW(s, "CASE")) && match_[s] >= 0) return match_[s] + 1;
        if (isP(s, "?")) return s + 1 < n_ && t_[s + 1].kind == TokenKind::Number ? s + 2 : s + 1;
        if (t_[s].kind != TokenKind::Word && t_[s].kind != TokenKind::QuotedIdent) return s + 1;
        int e = s + 1;
        while (isP(e, ".") && (isName(e + 1) || isP(e + 1, "*"))) e += 2;
        if (isP(e, "(") && match_[e] >= 0) e = match_[e] + 1;
        if (isW(e, "FILTER") && isP(e + 1, "(") && match_[e + 1] >= 0) e = match_[e + 1] + 1;
        if (isW(e, "OVER")) e = isP(e + 1, "(") && match_[e + 1] >= 0 ? match_[e + 1] + 1 : e + 2;
        return std::min(e, n_);
    }
    int skipSigns(int s) const {
        while (isP(s, "-") || isP(s, "+")) ++s;
        return s;
    }

    // Calls that give a number or null, never text.
    bool givesNumber(int s) const {
        return (isW(s, "SYSDATE") || isW(s, "COUNT") || isW(s, "LENGTH")) && isP(s + 1, "(");
    }

    void wrap(int s, int e, bool divisor) {
        if (!divisor && givesNumber(s)) return;
        // One operand may be wrapped twice (the right of one operator, the left of the next).
        const auto key = (std::uint64_t(std::uint32_t(s)) << 32) | std::uint32_t(e);
        auto [at, added] = operandWraps_.try_emplace(key, wraps_.size());
        if (!added) {
            if (divisor) wraps_[at->second].call = Call::Divisor;
            return;
        }
        wraps_.push_back({s, e, -1, divisor ? Call::Divisor : Call::Num});
    }

    void arithmetic() {
        for (int i = 0; i < n_; ++i) {
            if (!isArithmetic(i) || !isBinary(i)) continue;
            int ls = primaryStart(i - 1);
            if (t_[ls].kind != TokenKind::Number) wrap(ls, i, false);
            int rs = skipSigns(i + 1);
            if (rs >= n_) continue;
            int re = primaryEnd(rs);
            bool divisor = isP(i, "/");
            if (t_[rs].kind == TokenKind::Number && re == rs + 1) {
                // A literal divisor other than zero needs no call, only to be REAL.
                std::string_view lit = t_[rs].text;
                bool zero = lit.find_first_not_of("0.") == std::string_view::npos;
                if (divisor && zero) wrap(rs, re, true);
                else if (divisor && lit.find_first_of(".eE") == std::string_view::npos) realLiteral_[std::size_t(rs)] = true;
                continue;
            }
            wrap(rs, re, divisor);
        }
    }

    bool isChainOperator(int i) const { return (isArithmetic(i) || isP(i, "%")) && isBinary(i); }
    bool isMultiplicative(int i) const { return isP(i, "*") || isP(i, "/") || isP(i, "%"); }

    // A result the host cannot hold (an infinity: SQLite makes a NaN a null) raises ORA-01426.
    // The operands are finite (ORA_NUM, ORA_DIVISOR and the literals see to that), so a sum that
    // overflows stays infinite to its end and one check where the chain of operators ends serves;
    // a product is checked at each step, since a factor of zero or a remainder would hide it.
    void results() {
        std::vector<std::pair<int, int>> products;
        for (int i = 0; i < n_; ++i) {
            if (!isChainOperator(i)) continue;
            int start = primaryStart(i - 1);
            while ((isP(start - 1, "-") || isP(start - 1, "+")) && !endsOperand(start - 2)) --start;
            if (isChainOperator(start - 1)) continue;  // inside a chain seen from its start
            products.clear();
            bool additive = false, ended = false;
            int term = start, end = n_;
            for (int k = i;;) {
                const bool product = isMultiplicative(k);
                if (!product) {
                    additive = true;
                    term = k + 1;
                }
                const int rs = skipSigns(k + 1);
                if (rs >= n_) break;
                const int re = primaryEnd(rs);
                if (product) products.push_back({term, re});
                if (!isChainOperator(re)) {
                    end = re;
                    ended = true;
                    break;
                }
                k = re;
            }
            if (!ended) continue;  // an operator without its right operand: SQLite reports it
            for (auto [s, e] : products)
                if (additive || e != end) wraps_.push_back({s, e, -1, Call::Finite});
            wraps_.push_back({start, end, -1, Call::Finite});
        }
    }

    // A group "( a, b )" that is a row value, not a scalar.
    bool isRowValue(int s, int e) const {
        if (!(isP(s, "(") && match_[s] == e - 1) || isW(s + 1, "SELECT")) return false;
        for (int k = s + 1; k < e - 1; k = (isP(k, "(") || isW(k, "CASE")) && match_[k] >= 0 ? match_[k] + 1 : k + 1)
            if (isP(k, ",")) return true;
        return false;
    }
    bool isBareColumn(int s, int e) const {
        if (!isName(s) || isW(s, "NULL")) return false;
        int k = s + 1;
        while (isP(k, ".") && isName(k + 1)) k += 2;
        return k == e;
    }

    void comparisons() {
        for (int i = 0; i < n_; ++i) {
            if (t_[i].kind != TokenKind::Punct) continue;
            std::string_view op = t_[i].text;
            if (op != "=" && op != "==" && op != "<>" && op != "!=" && op != "<" && op != "<=" && op != ">" &&
                op != ">=")
                continue;
            // The left operand: primaries joined by arithmetic, back to what starts the comparison.
            int s = i;
            for (int k = i - 1;;) {
                if (!endsOperand(k)) {
                    s = -1;
                    break;
                }
                s = primaryStart(k);
                while ((isP(s - 1, "-") || isP(s - 1, "+")) && !endsOperand(s - 2)) --s;
                if ((isArithmetic(s - 1) || isP(s - 1, "||")) && endsOperand(s - 2)) {
                    k = s - 2;
                    continue;
                }
                break;
            }
            if (s < 0) continue;
            bool leftBound = s == 0 || isP(s - 1, "(") || isP(s - 1, ",") ||
                             (t_[s - 1].kind == TokenKind::Word && startsComparison(upper(s - 1)));
            if (!leftBound) continue;
            // The right operand.
            int e = i + 1;
            for (;;) {
                int p = skipSigns(e);
                if (p >= n_) {
                    e = -1;
                    break;
                }
                e = primaryEnd(p);
                if ((isArithmetic(e) || isP(e, "||")) && e + 1 < n_) {
                    ++e;
                    continue;
                }
                break;
            }
            if (e < 0) continue;
            bool rightBound = e == n_ || isP(e, ")") || isP(e, ",") || isP(e, ";") ||
                              (t_[e].kind == TokenKind::Word && endsComparison(upper(e)));
            if (!rightBound) continue;
            // Parameters come typed from the front end; wrapping a test on them (NVL(:X, 0) = 0 OR ...)
            // keeps SQLite from settling it once per statement and doubles a list's time.
            bool parameter = false;
            for (int k = s; k < e; ++k) parameter = parameter || t_[k].kind == TokenKind::Param || isP(k, "?");
            if (parameter) continue;
            if (isBareColumn(s, i) || isBareColumn(i + 1, e) || isRowValue(s, i) || isRowValue(i + 1, e)) continue;
            wraps_.push_back({s, e, i, Call::Cmp});
            comma_[std::size_t(i)] = true;
        }
    }

    void orderBy() {
        for (int i = 0; i + 1 < n_; ++i) {
            if (!isW(i, "ORDER") || !isW(i + 1, "BY")) continue;
            int s = i + 2;
            for (int k = s;; k = (isP(k, "(") || isW(k, "CASE")) && match_[k] >= 0 ? match_[k] + 1 : k + 1) {
                bool end = k >= n_ || isP(k, ")") || isP(k, ";") || isW(k, "LIMIT") || isW(k, "OFFSET") ||
                           isW(k, "ROWS") || isW(k, "RANGE") || isW(k, "GROUPS");
                if (end || isP(k, ",")) {
                    if (k > s && !(isW(k - 2, "NULLS") && (isW(k - 1, "FIRST") || isW(k - 1, "LAST"))))
                        nulls_[std::size_t(k - 1)] = isW(k - 1, "DESC") ? kNullsFirst : kNullsLast;
                    s = k + 1;
                }
                if (end) break;
            }
        }
    }

    // Each token once, with the wraps that open before it and close after it: wider ones outside,
    // and of two over the same tokens the one added first.
    std::string rebuild() const {
        std::vector<std::uint32_t> opens(wraps_.size()), closes(wraps_.size());
        for (std::uint32_t k = 0; k < wraps_.size(); ++k) opens[k] = closes[k] = k;
        std::sort(opens.begin(), opens.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Wrap &x = wraps_[a], &y = wraps_[b];
            return x.start != y.start ? x.start < y.start : x.end != y.end ? x.end > y.end : a < b;
        });
        std::sort(closes.begin(), closes.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Wrap &x = wraps_[a], &y = wraps_[b];
            return x.end != y.end ? x.end < y.end : x.start != y.start ? x.start > y.start : a > b;
        });
        std::string out;
        out.reserve(sql_.size() + wraps_.size() * 16);  // the longest call with its ") <= 0"
        std::size_t at = 0, o = 0, c = 0;
        for (int i = 0; i < n_; ++i) {
            const std::size_t ti = std::size_t(i);
            std::size_t begin = std::size_t(t_[i].text.data() - sql_.data());
            if (!comma_[ti]) out.append(sql_.substr(at, begin - at));  // "a, b", not "a , b"
            for (; o < opens.size() && wraps_[opens[o]].start == i; ++o) out += opening(wraps_[opens[o]].call);
            out += comma_[ti] ? std::string_view(",") : t_[i].text;
            if (realLiteral_[ti]) out += ".0";
            for (; c < closes.size() && wraps_[closes[c]].end == i + 1; ++c) {
                const Wrap& w = wraps_[closes[c]];
                out += ')';
                if (w.op < 0) continue;
                out += ' ';
                out += t_[std::size_t(w.op)].text;
                out += " 0";
            }
            if (nulls_[ti]) out += nulls_[ti] == kNullsFirst ? " NULLS FIRST" : " NULLS LAST";
            at = begin + t_[i].text.size();
        }
        out.append(sql_.substr(at));
        return out;
    }

    std::string_view sql_;
    std::vector<Token> t_;
    int n_ = 0;
    std::vector<bool> keyword_;
    mutable char word_[16];
    std::vector<int> match_;
    std::vector<Wrap> wraps_;
    std::unordered_map<std::uint64_t, std::size_t> operandWraps_;  // ORA_NUM / ORA_DIVISOR by tokens
    std::vector<bool> comma_;        // a comparison operator that became ORA_CMP's comma
    std::vector<bool> realLiteral_;  // an integer divisor written as a REAL
    static constexpr std::uint8_t kNullsFirst = 1, kNullsLast = 2;
    std::vector<std::uint8_t> nulls_;  // the null order behind an ORDER BY item's last token
};

// ---- the functions ---------------------------------------------------------------------------

constexpr const char* kInvalidNumber = "ORA-01722: invalid number";
constexpr const char* kDivisorZero = "ORA-01476: divisor is equal to zero";

void resultFinite(sqlite3_context* ctx, double d) {
    if (!std::isfinite(d)) return sqlite3_result_error(ctx, kNumericOverflow, -1);
    sqlite3_result_double(ctx, d);
}

// An operator's result: a number the host cannot hold (an infinity) raises ORA-01426.
void fnFinite(sqlite3_context* ctx, int, sqlite3_value** v) {
    if (sqlite3_value_type(v[0]) == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(v[0])))
        return sqlite3_result_error(ctx, kNumericOverflow, -1);
    sqlite3_result_value(ctx, v[0]);
}

// A text as the host reads it where a number is expected (the session's decimal character or '.').
bool textNumber(sqlite3_context* ctx, sqlite3_value* v, double& d, bool& integral) {
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const std::string_view s = p ? std::string_view(p, std::size_t(sqlite3_value_bytes(v))) : std::string_view();
    return readNumber(s, static_cast<Session*>(sqlite3_user_data(ctx))->decimalSeparator, d, integral) &&
           std::isfinite(d);
}

// Stores a converted text as the stand-in stores numbers: whole values as integers.
void resultParsed(sqlite3_context* ctx, double d, bool integral) {
    if (integral && std::fabs(d) < 9e15) sqlite3_result_int64(ctx, sqlite3_int64(d));
    else sqlite3_result_double(ctx, d);
}

bool nullish(sqlite3_value* v) {
    int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

void fnNum(sqlite3_context* ctx, int, sqlite3_value** v) {
    switch (sqlite3_value_type(v[0])) {
    case SQLITE_INTEGER: return sqlite3_result_value(ctx, v[0]);
    case SQLITE_FLOAT: return fnFinite(ctx, 1, v);
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_TEXT: {
        if (nullish(v[0])) return sqlite3_result_null(ctx);
        double d;
        bool integral;
        if (!textNumber(ctx, v[0], d, integral)) return sqlite3_result_error(ctx, kInvalidNumber, -1);
        return resultParsed(ctx, d, integral);
    }
    default: return sqlite3_result_error(ctx, kInvalidNumber, -1);
    }
}

void fnDivisor(sqlite3_context* ctx, int, sqlite3_value** v) {
    double d = 0;
    switch (sqlite3_value_type(v[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: d = sqlite3_value_double(v[0]); break;
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_TEXT: {
        if (nullish(v[0])) return sqlite3_result_null(ctx);
        bool integral;
        if (!textNumber(ctx, v[0], d, integral)) return sqlite3_result_error(ctx, kInvalidNumber, -1);
        break;
    }
    default: return sqlite3_result_error(ctx, kInvalidNumber, -1);
    }
    if (d == 0) return sqlite3_result_error(ctx, kDivisorZero, -1);
    resultFinite(ctx, d);
}

// -1, 0 or 1 as the host compares: a text with a number as numbers, two texts as texts.
void fnCmp(sqlite3_context* ctx, int, sqlite3_value** v) {
    if (nullish(v[0]) || nullish(v[1])) return sqlite3_result_null(ctx);
    int ta = sqlite3_value_type(v[0]), tb = sqlite3_value_type(v[1]);
    bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT, nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    auto sign = [&](auto x, auto y) { sqlite3_result_int(ctx, x < y ? -1 : x > y ? 1 : 0); };
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) return sign(sqlite3_value_int64(v[0]), sqlite3_value_int64(v[1]));
    if (na || nb) {
        double x, y;
        bool integral;
        if (na) x = sqlite3_value_double(v[0]);
        else if (ta != SQLITE_TEXT || !textNumber(ctx, v[0], x, integral))
            return sqlite3_result_error(ctx, kInvalidNumber, -1);
        if (nb) y = sqlite3_value_double(v[1]);
        else if (tb != SQLITE_TEXT || !textNumber(ctx, v[1], y, integral))
            return sqlite3_result_error(ctx, kInvalidNumber, -1);
        return sign(x, y);
    }
    auto pa =
        static_cast<const unsigned char*>(ta == SQLITE_BLOB ? sqlite3_value_blob(v[0]) : sqlite3_value_text(v[0]));
    int la = sqlite3_value_bytes(v[0]);
    auto pb =
        static_cast<const unsigned char*>(tb == SQLITE_BLOB ? sqlite3_value_blob(v[1]) : sqlite3_value_text(v[1]));
    int lb = sqlite3_value_bytes(v[1]);
    int c = std::memcmp(pa, pb, std::size_t(std::min(la, lb)));
    sign(c == 0 ? la : c, c == 0 ? lb : 0);
}

// ---- SUM and AVG -------------------------------------------------------------------------------

// The host adds its NUMBERs exactly: each value is the decimal the host holds for it (its 15
// significant digits, the rule ROUND and TRUNC read values by), and a sum of values of scale s has
// scale s. The sum is kept in units of 10^-scale, the largest scale seen so far; beyond what 128
// bits hold (no amount of money comes near) it goes on in extended precision, as does a value of
// more decimals than the host's numbers keep.
using Wide = __int128;
constexpr int kMaxScale = 38;

bool timesPowerOfTen(Wide& v, int n) {
    for (; n > 0; --n)
        if (__builtin_mul_overflow(v, Wide(10), &v)) return false;
    return true;
}

// SQLite's aggregate memory is aligned for 8 bytes: the 16-byte values are copied in and out.
struct SumState {
    sqlite3_int64 count;
    unsigned char units[sizeof(Wide)];
    unsigned char approximate[sizeof(long double)];  // the sum in extended precision
    int scale;
    bool inexact;  // the sum went beyond 128 bits: only `approximate` holds it
    bool real;     // a value was no whole number: the result is REAL
};

template <class T>
T load(const unsigned char* bytes) {
    T v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}
template <class T>
void store(unsigned char* bytes, T v) {
    std::memcpy(bytes, &v, sizeof v);
}
Wide unitsOf(const SumState& s) { return load<Wide>(s.units); }
long double approximateOf(const SumState& s) { return load<long double>(s.approximate); }

// The value as a multiple of 10^-scale, or false when it has no exact place in 128 bits.
bool exactValue(double d, bool integral, sqlite3_int64 whole, Wide& m, int& scale) {
    scale = 0;
    m = whole;
    if (integral) return true;
    const text::detail::Decimal dec = text::detail::Decimal::host(d);
    m = 0;
    for (char c : dec.digits) m = m * 10 + (c - '0');  // at most 15 digits
    if (dec.neg) m = -m;
    scale = int(dec.digits.size()) - dec.exp;
    if (scale < 0) {
        const bool fits = timesPowerOfTen(m, -scale);
        scale = 0;
        return fits;
    }
    return scale <= kMaxScale;
}

void sumAdd(sqlite3_context* ctx, sqlite3_value* v, int sign) {
    int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL || nullish(v)) return;
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s) return sqlite3_result_error_nomem(ctx);
    double d = 0;
    bool integral = false;
    sqlite3_int64 i = 0;
    if (t == SQLITE_INTEGER) {
        i = sqlite3_value_int64(v);
        d = double(i);
        integral = true;
    } else if (t == SQLITE_FLOAT) {
        d = sqlite3_value_double(v);
        if (!std::isfinite(d)) return sqlite3_result_error(ctx, kNumericOverflow, -1);
    } else if (t != SQLITE_TEXT || !textNumber(ctx, v, d, integral)) {
        return sqlite3_result_error(ctx, kInvalidNumber, -1);
    } else if (integral) {
        if (std::fabs(d) < 9e15) i = sqlite3_int64(d);
        else integral = false;
    }
    s->count += sign;
    store(s->approximate,
          approximateOf(*s) + sign * (integral ? static_cast<long double>(i) : static_cast<long double>(d)));
    if (!integral) s->real = true;
    if (s->inexact) return;
    Wide m, sum = unitsOf(*s);
    int scale;
    bool exact = exactValue(d, integral, i, m, scale);
    if (exact && scale > s->scale) {
        exact = timesPowerOfTen(sum, scale - s->scale);
        s->scale = scale;
    } else if (exact) {
        exact = timesPowerOfTen(m, s->scale - scale);
    }
    if (exact) exact = !(sign > 0 ? __builtin_add_overflow(sum, m, &sum) : __builtin_sub_overflow(sum, m, &sum));
    if (!exact) s->inexact = true;
    else store(s->units, sum);
}

std::string digitsOf(Wide u) {  // u >= 0
    std::string r;
    do {
        r += char('0' + int(u % 10));
        u /= 10;
    } while (u > 0);
    std::reverse(r.begin(), r.end());
    return r;
}

// The double nearest to units * 10^-scale / divisor: the quotient's decimals are worked out well
// beyond the 17 digits a double tells apart.
double nearestDouble(Wide units, int scale, sqlite3_int64 divisor) {
    const bool negative = units < 0;
    const Wide u = negative ? -units : units;
    std::string text = negative ? "-" : "";
    text += digitsOf(u / divisor);
    Wide rest = u % divisor;
    if (rest != 0) {
        text += '.';
        for (int k = 0; k < 25; ++k) {
            rest *= 10;
            text += char('0' + int(rest / divisor));
            rest %= divisor;
        }
    }
    text += "e-" + std::to_string(scale);
    return std::strtod(text.c_str(), nullptr);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** v) { sumAdd(ctx, v[0], 1); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** v) { sumAdd(ctx, v[0], -1); }

void sumValue(sqlite3_context* ctx) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0) return sqlite3_result_null(ctx);
    if (s->inexact) return resultFinite(ctx, double(approximateOf(*s)));
    const Wide sum = unitsOf(*s);
    if (!s->real && s->scale == 0 && sum >= INT64_MIN && sum <= INT64_MAX)
        return sqlite3_result_int64(ctx, sqlite3_int64(sum));
    resultFinite(ctx, nearestDouble(sum, s->scale, 1));
}

void avgValue(sqlite3_context* ctx) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count <= 0) return sqlite3_result_null(ctx);
    if (s->inexact) return resultFinite(ctx, double(approximateOf(*s) / static_cast<long double>(s->count)));
    resultFinite(ctx, nearestDouble(unitsOf(*s), s->scale, s->count));
}

}  // namespace

std::string withHostArithmetic(std::string_view sqlite) { return ArithmeticRewrite(sqlite).run(); }

void registerHostArithmetic(sqlite3* db, Session* session) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "ORA_NUM", 1, flags, session, fnNum, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_DIVISOR", 1, flags, session, fnDivisor, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_CMP", 2, flags, session, fnCmp, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_FINITE", 1, flags, session, fnFinite, nullptr, nullptr, nullptr);
    sqlite3_create_window_function(db, "SUM", 1, flags, session, sumStep, sumValue, sumValue, sumInverse, nullptr);
    sqlite3_create_window_function(db, "AVG", 1, flags, session, sumStep, avgValue, avgValue, sumInverse, nullptr);
}

}  // namespace hostdb
