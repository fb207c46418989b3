#include "hostdb/sql_arithmetic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "hostdb/oracle_functions.h"
#include "hostdb/session.h"
#include "hostdb/sql_tokenizer.h"

namespace hostdb {

namespace {

// ---- the text rewrite ------------------------------------------------------------------------

bool inList(const std::string& w, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

// Words after which an operand cannot have ended (so a following + - * is no binary operator).
bool isKeyword(const std::string& w) {
    return inList(
        w,
        {"SELECT",    "DISTINCT",  "ALL",       "FROM",    "WHERE",  "AND",     "OR",     "NOT",    "ON",      "WHEN",
         "THEN",      "ELSE",      "CASE",      "BY",      "IN",     "IS",      "LIKE",   "GLOB",   "REGEXP",  "MATCH",
         "BETWEEN",   "AS",        "SET",       "VALUES",  "HAVING", "DEFAULT", "LIMIT",  "OFFSET", "ESCAPE",  "EXISTS",
         "UNION",     "EXCEPT",    "INTERSECT", "USING",   "JOIN",   "RETURN",  "INTO",   "WITH",   "ORDER",   "GROUP",
         "COLLATE",   "PARTITION", "ROWS",      "RANGE",   "GROUPS", "ASC",     "DESC",   "OVER",   "FILTER",  "WINDOW",
         "PRECEDING", "FOLLOWING", "UNBOUNDED", "CURRENT", "ROW",    "UPDATE",  "INSERT", "DELETE", "REPLACE", "NULLS",
         "FIRST",     "LAST",      "LEFT",      "INNER",   "OUTER",  "CROSS",   "NATURAL"});
}

// Words that end a comparison's right operand.
bool endsComparison(const std::string& w) {
    return inList(w, {"AND",   "OR",     "THEN",  "ELSE",   "WHEN",    "END",    "FROM",      "WHERE", "GROUP",
                      "ORDER", "HAVING", "LIMIT", "OFFSET", "UNION",   "EXCEPT", "INTERSECT", "AS",    "ON",
                      "JOIN",  "LEFT",   "INNER", "CROSS",  "NATURAL", "WINDOW", "ESCAPE"});
}

// Words that may stand just before a comparison's left operand.
bool startsComparison(const std::string& w) {
    return inList(w, {"WHERE", "AND", "OR", "NOT", "ON", "WHEN", "THEN", "ELSE", "HAVING", "SELECT", "DISTINCT", "ALL",
                      "CASE", "RETURN"});
}

class ArithmeticRewrite {
public:
    explicit ArithmeticRewrite(std::string_view sql) : sql_(sql), t_(tokenize(sql)) {
        n_ = int(t_.size());
        up_.resize(t_.size());
        for (int i = 0; i < n_; ++i)
            if (t_[i].kind == TokenKind::Word) up_[i] = upperAscii(t_[i].text);
        match_ = matchGroups(t_);  // the rewriter's output: balanced
    }

    std::string run() {
        if (n_ == 0 || isTableDefinition()) return std::string(sql_);
        arithmetic();
        comparisons();
        orderBy();
        return rebuild();
    }

private:
    struct Wrap {
        int start, end;  // tokens [start, end)
        std::string open, close;
    };

    bool isP(int i, std::string_view p) const {
        return i >= 0 && i < n_ && t_[i].kind == TokenKind::Punct && t_[i].text == p;
    }
    bool isW(int i, std::string_view w) const {
        return i >= 0 && i < n_ && t_[i].kind == TokenKind::Word && up_[i] == w;
    }
    bool isName(int i) const {
        return i >= 0 && i < n_ &&
               (t_[i].kind == TokenKind::QuotedIdent || (t_[i].kind == TokenKind::Word && !isKeyword(up_[i])));
    }
    bool isTableDefinition() const {
        if (!isW(0, "CREATE") && !isW(0, "ALTER") && !isW(0, "DROP")) return false;
        return !(isW(0, "CREATE") && (isW(1, "VIEW") || ((isW(1, "TEMP") || isW(1, "TEMPORARY")) && isW(2, "VIEW"))));
    }

    bool endsOperand(int i) const {
        if (i < 0 || i >= n_) return false;
        switch (t_[i].kind) {
        case TokenKind::Word: return !isKeyword(up_[i]) || (up_[i] == "END" && match_[i] >= 0);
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
        for (auto& w : wraps_)
            if (w.start == s && w.end == e && w.close == ")" && (w.open == "ORA_NUM(" || w.open == "ORA_DIVISOR(")) {
                if (divisor) w.open = "ORA_DIVISOR(";
                return;
            }
        wraps_.push_back({s, e, divisor ? "ORA_DIVISOR(" : "ORA_NUM(", ")"});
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
                else if (divisor && lit.find_first_of(".eE") == std::string_view::npos) literalSuffix_.push_back(rs);
                continue;
            }
            wrap(rs, re, divisor);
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
                             (t_[s - 1].kind == TokenKind::Word && startsComparison(up_[s - 1]));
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
                              (t_[e].kind == TokenKind::Word && endsComparison(up_[e]));
            if (!rightBound) continue;
            // Parameters come typed from the front end; wrapping a test on them (NVL(:X, 0) = 0 OR ...)
            // keeps SQLite from settling it once per statement and doubles a list's time.
            bool parameter = false;
            for (int k = s; k < e; ++k) parameter = parameter || t_[k].kind == TokenKind::Param || isP(k, "?");
            if (parameter) continue;
            if (isBareColumn(s, i) || isBareColumn(i + 1, e) || isRowValue(s, i) || isRowValue(i + 1, e)) continue;
            wraps_.push_back({s, e, "ORA_CMP(", ") " + std::string(op) + " 0"});
            replaced_.push_back({i, ","});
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
                        wraps_.push_back({s, k, "", isW(k - 1, "DESC") ? " NULLS FIRST" : " NULLS LAST"});
                    s = k + 1;
                }
                if (end) break;
            }
        }
    }

    std::string rebuild() const {
        std::vector<std::vector<const Wrap*>> opens(t_.size()), closes(t_.size());
        for (const auto& w : wraps_) {
            opens[std::size_t(w.start)].push_back(&w);
            closes[std::size_t(w.end - 1)].push_back(&w);
        }
        std::string out;
        out.reserve(sql_.size() + wraps_.size() * 12);
        std::size_t at = 0;
        for (int i = 0; i < n_; ++i) {
            std::size_t begin = std::size_t(t_[i].text.data() - sql_.data());
            auto r = std::find_if(replaced_.begin(), replaced_.end(), [&](const auto& p) { return p.first == i; });
            if (r == replaced_.end()) out.append(sql_.substr(at, begin - at));  // "a, b", not "a , b"
            auto& o = opens[std::size_t(i)];
            std::stable_sort(o.begin(), o.end(), [](const Wrap* a, const Wrap* b) { return a->end > b->end; });
            for (const Wrap* w : o) out += w->open;
            out += r != replaced_.end() ? std::string_view(r->second) : t_[i].text;
            if (std::find(literalSuffix_.begin(), literalSuffix_.end(), i) != literalSuffix_.end()) out += ".0";
            auto& c = closes[std::size_t(i)];
            std::stable_sort(c.begin(), c.end(), [](const Wrap* a, const Wrap* b) { return a->start > b->start; });
            for (const Wrap* w : c) out += w->close;
            at = begin + t_[i].text.size();
        }
        out.append(sql_.substr(at));
        return out;
    }

    std::string_view sql_;
    std::vector<Token> t_;
    int n_ = 0;
    std::vector<std::string> up_;
    std::vector<int> match_;
    std::vector<Wrap> wraps_;
    std::vector<std::pair<int, std::string>> replaced_;
    std::vector<int> literalSuffix_;
};

// ---- the functions ---------------------------------------------------------------------------

constexpr const char* kInvalidNumber = "ORA-01722: invalid number";
constexpr const char* kDivisorZero = "ORA-01476: divisor is equal to zero";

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
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_result_value(ctx, v[0]);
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
    sqlite3_result_double(ctx, d);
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

// SUM as SQLite 3.40 adds (an integer sum while every value is whole and fits, a double sum
// otherwise), but a text that is no number raises ORA-01722 instead of counting as 0.
struct SumState {
    sqlite3_int64 count;
    sqlite3_int64 whole;
    double real;
    bool approximate;
};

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
    } else if (t != SQLITE_TEXT || !textNumber(ctx, v, d, integral)) {
        return sqlite3_result_error(ctx, kInvalidNumber, -1);
    } else if (integral) {
        if (std::fabs(d) < 9e15) i = sqlite3_int64(d);
        else integral = false;
    }
    s->count += sign;
    s->real += sign * d;
    if (!integral) s->approximate = true;
    else if (!s->approximate && (sign > 0 ? __builtin_add_overflow(s->whole, i, &s->whole)
                                          : __builtin_sub_overflow(s->whole, i, &s->whole)))
        s->approximate = true;
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** v) { sumAdd(ctx, v[0], 1); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** v) { sumAdd(ctx, v[0], -1); }
void sumValue(sqlite3_context* ctx) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0) return sqlite3_result_null(ctx);
    if (s->approximate) sqlite3_result_double(ctx, s->real);
    else sqlite3_result_int64(ctx, s->whole);
}

}  // namespace

std::string withHostArithmetic(std::string_view sqlite) { return ArithmeticRewrite(sqlite).run(); }

void registerHostArithmetic(sqlite3* db, Session* session) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "ORA_NUM", 1, flags, session, fnNum, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_DIVISOR", 1, flags, session, fnDivisor, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_CMP", 2, flags, session, fnCmp, nullptr, nullptr, nullptr);
    sqlite3_create_window_function(db, "SUM", 1, flags, session, sumStep, sumValue, sumValue, sumInverse, nullptr);
}

}  // namespace hostdb
