#include "hostdb/sql_oracle_forms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>

#include "hostdb/sql_rewriter.h"
#include "platform/db/connection.h"

namespace hostdb {

namespace {

[[noreturn]] void unsupported(const std::string& what) {
    throw db::DatabaseError("Oracle construct not supported by the host database: " + what);
}

using Tokens = std::vector<Token>;

void append(Tokens& to, const Tokens& from) { to.insert(to.end(), from.begin(), from.end()); }

Token word(std::string_view w) { return {TokenKind::Word, w}; }
Token punct(std::string_view p) { return {TokenKind::Punct, p}; }

// A name as Oracle compares it: unquoted names in upper case.
std::string nameOf(const Token& t) { return t.kind == TokenKind::QuotedIdent ? unquote(t.text) : upperAscii(t.text); }
bool isName(const Token& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedIdent; }
// w in upper case; compared as upperAscii would fold the token, without a copy per test.
bool isWordTok(const Token& t, std::string_view w) {
    if (t.kind != TokenKind::Word || t.text.size() != w.size()) return false;
    for (std::size_t c = 0; c < w.size(); ++c)
        if ((t.text[c] >= 'a' && t.text[c] <= 'z' ? char(t.text[c] - 'a' + 'A') : t.text[c]) != w[c]) return false;
    return true;
}
bool isPunctTok(const Token& t, std::string_view p) { return t.kind == TokenKind::Punct && t.text == p; }

// "( + )" in a token list, from index i.
bool markAt(const Tokens& t, std::size_t i) {
    return i + 2 < t.size() && isPunctTok(t[i], "(") && isPunctTok(t[i + 1], "+") && isPunctTok(t[i + 2], ")");
}

// A statement element: one token, or a parenthesised group or CASE ... END already rewritten.
struct Unit {
    int first = 0, last = 0;  // the original tokens it stands for (inclusive)
    Tokens out;               // its rewritten tokens
    bool aggregate = false;   // a LISTAGG call
};
using Units = std::vector<Unit>;

// Operator, with the row number on the left of it.
std::string mirrored(const std::string& op) {
    if (op == "<") return ">";
    if (op == ">") return "<";
    if (op == "<=") return ">=";
    if (op == ">=") return "<=";
    return op;
}

bool isComparison(const Token& t) {
    if (t.kind != TokenKind::Punct) return false;
    for (std::string_view op : {"=", "<>", "!=", "<", "<=", ">", ">="})
        if (t.text == op) return true;
    return false;
}

class Forms {
public:
    Forms(Tokens t, std::deque<std::string>& store) : t_(std::move(t)), store_(store) {}

    Tokens run() {
        if (!needed() || !matchGroups()) return std::move(t_);
        Tokens out = level(0, int(t_.size()));
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (isWordTok(out[i], "ROWNUM"))
                unsupported(
                    "ROWNUM other than in a query's WHERE condition ROWNUM = 1, ROWNUM <= n or ROWNUM < n "
                    "AND-ed with the others; write FETCH FIRST n ROWS ONLY");
            if (markAt(out, i))
                unsupported(
                    "outer join operator (+) other than on the columns of one table in comparisons AND-ed in "
                    "a query's WHERE clause; write LEFT JOIN");
        }
        return out;
    }

private:
    bool needed() const {
        for (std::size_t i = 0; i < t_.size(); ++i) {
            const Token& k = t_[i];
            if (k.kind == TokenKind::Word) {
                for (std::string_view w : {"ROWNUM", "FETCH", "OFFSET", "LISTAGG", "UPDATE"})
                    if (isWordTok(k, w)) return true;
            } else if (markAt(t_, i)) {
                return true;
            }
        }
        return false;
    }

    // Pairs parentheses and CASE ... END as the rewriter does; false when they do not pair (the
    // rewriter then refuses the text with its reason).
    bool matchGroups() {
        try {
            match_ = hostdb::matchGroups(t_);
            return true;
        } catch (const db::DatabaseError&) {
            return false;
        }
    }

    bool isPunct(int i, std::string_view p) const { return i >= 0 && i < int(t_.size()) && isPunctTok(t_[i], p); }
    bool isWord(int i, std::string_view w) const { return i >= 0 && i < int(t_.size()) && isWordTok(t_[i], w); }
    int skip(int i) const {
        if ((isPunct(i, "(") || isWord(i, "CASE")) && match_[i] > i) return match_[i] + 1;
        return i + 1;
    }

    Token own(TokenKind kind, std::string text) {
        store_.push_back(std::move(text));
        return {kind, store_.back()};
    }
    Token number(long long n) { return own(TokenKind::Number, std::to_string(n)); }

    static bool isWordU(const Unit& u, std::string_view w) { return u.out.size() == 1 && isWordTok(u.out[0], w); }
    static bool isPunctU(const Unit& u, std::string_view p) { return u.out.size() == 1 && isPunctTok(u.out[0], p); }
    bool isMark(const Unit& u) const {
        return isPunct(u.first, "(") && u.last == u.first + 2 && isPunct(u.first + 1, "+");
    }
    static bool isCompound(const Unit& u) {
        return isWordU(u, "UNION") || isWordU(u, "INTERSECT") || isWordU(u, "EXCEPT") || isWordU(u, "MINUS");
    }
    static Tokens flatten(const Units& u, std::size_t a, std::size_t b) {
        Tokens r;
        std::size_t n = 0;
        for (std::size_t k = a; k < b && k < u.size(); ++k) n += u[k].out.size();
        r.reserve(n);
        for (std::size_t k = a; k < b && k < u.size(); ++k) append(r, u[k].out);
        return r;
    }

    // ---- levels ------------------------------------------------------------------------------

    Tokens level(int a, int b) {
        Units u = units(a, b);
        statements(u);
        return flatten(u, 0, u.size());
    }

    Units units(int a, int b) {
        Units u;
        u.reserve(unitCount(a, b));
        for (int i = a; i < b;) {
            if (isWord(i, "LISTAGG") && isPunct(i + 1, "(")) {
                u.push_back(listagg(i));
                i = u.back().last + 1;
            } else if ((isPunct(i, "(") || isWord(i, "CASE")) && match_[i] > i) {
                int m = match_[i];
                Unit x{i, m, {t_[i]}, false};
                append(x.out, level(i + 1, m));
                x.out.push_back(t_[m]);
                u.push_back(std::move(x));
                i = m + 1;
            } else {
                u.push_back({i, i, {t_[i]}, false});
                ++i;
            }
        }
        return u;
    }

    // The number of units units(a, b) makes (a LISTAGG without its WITHIN GROUP counts as one
    // token: it is refused there).
    std::size_t unitCount(int a, int b) const {
        std::size_t n = 0;
        for (int i = a; i < b; ++n) {
            if (isWord(i, "LISTAGG") && isPunct(i + 1, "(") && match_[i + 1] > i && isPunct(match_[i + 1] + 3, "(") &&
                match_[match_[i + 1] + 3] > i)
                i = match_[match_[i + 1] + 3] + 1;
            else i = skip(i);
        }
        return n;
    }

    // Into a new list, so that a level of many queries (a long UNION) costs its length once.
    void statements(Units& u) {
        if (!u.empty() && isWordU(u[0], "SELECT")) {
            // A level that is one query (the common case) is rewritten in place of a copy.
            std::size_t e = 1;
            while (e < u.size() && !isCompound(u[e]) && !isPunctU(u[e], ";") && !isWordU(u[e], "END")) ++e;
            if (e == u.size()) {
                u = select(std::move(u), false);
                return;
            }
        }
        Units out;
        out.reserve(u.size());
        for (std::size_t k = 0; k < u.size();) {
            if (isWordU(u[k], "SELECT")) {
                std::size_t e = k + 1;
                while (e < u.size() && !isCompound(u[e]) && !isPunctU(u[e], ";") && !isWordU(u[e], "END")) ++e;
                std::size_t before = out.size();
                if (before > 0 && (isWordU(out[before - 1], "ALL") || isWordU(out[before - 1], "DISTINCT"))) --before;
                bool compound = (before > 0 && isCompound(out[before - 1])) || (e < u.size() && isCompound(u[e]));
                Units seg(std::make_move_iterator(u.begin() + long(k)), std::make_move_iterator(u.begin() + long(e)));
                Units done = select(std::move(seg), compound);
                out.insert(out.end(), std::make_move_iterator(done.begin()), std::make_move_iterator(done.end()));
                k = e;
                continue;
            }
            if (isWordU(u[k], "UPDATE") && (out.empty() || isPunctU(out.back(), ";") || isWordU(out.back(), "BEGIN")))
                update(u, k);
            out.push_back(std::move(u[k]));
            ++k;
        }
        u = std::move(out);
    }

    // ---- LISTAGG -----------------------------------------------------------------------------

    std::vector<std::pair<int, int>> split(int a, int b) const {
        std::vector<std::pair<int, int>> parts;
        int s = a;
        for (int k = a; k <= b; k = (k == b ? b + 1 : skip(k)))
            if (k == b || isPunct(k, ",")) {
                parts.push_back({s, k});
                s = k + 1;
            }
        return parts;
    }

    Unit listagg(int i) {
        int open = i + 1, close = match_[open];
        if (!(isWord(close + 1, "WITHIN") && isWord(close + 2, "GROUP") && isPunct(close + 3, "(")))
            unsupported("LISTAGG without WITHIN GROUP (ORDER BY ...)");
        int g = close + 3, gEnd = match_[g];
        if (!(isWord(g + 1, "ORDER") && isWord(g + 2, "BY"))) unsupported("LISTAGG ... WITHIN GROUP without ORDER BY");
        if (isWord(gEnd + 1, "OVER")) unsupported("LISTAGG ... OVER (...), the analytic form");
        int s = open + 1;
        std::string_view mode = "'A'";
        if (isWord(s, "DISTINCT")) {
            mode = "'D'";
            ++s;
        } else if (isWord(s, "ALL")) {
            ++s;
        }
        for (int k = s; k < close; k = skip(k))
            if (isWord(k, "ON") && isWord(k + 1, "OVERFLOW")) unsupported("LISTAGG ... ON OVERFLOW");
        auto args = split(s, close);
        if (args.size() > 2 || args[0].first == args[0].second || (args.size() == 2 && args[1].first == args[1].second))
            unsupported("LISTAGG with other than a value and a separator");
        Unit x{i, gEnd, {}, true};
        Tokens& o = x.out;
        o = {word("ORA_LISTAGG"), punct("("), {TokenKind::String, mode}, punct(",")};
        // The value as text the way || writes it.
        o.push_back(punct("("));
        append(o, level(args[0].first, args[0].second));
        append(o, {punct(")"), punct("||"), {TokenKind::String, "''"}, punct(",")});
        if (args.size() == 2) append(o, level(args[1].first, args[1].second));
        else o.push_back(word("NULL"));
        for (auto [ks, ke] : split(g + 3, gEnd)) {
            bool desc = false;
            std::string_view nulls;
            if (ke - ks >= 2 && isWord(ke - 2, "NULLS") && (isWord(ke - 1, "FIRST") || isWord(ke - 1, "LAST"))) {
                nulls = isWord(ke - 1, "FIRST") ? "F" : "L";
                ke -= 2;
            }
            if (ke > ks && (isWord(ke - 1, "ASC") || isWord(ke - 1, "DESC"))) {
                desc = isWord(ke - 1, "DESC");
                --ke;
            }
            if (ke <= ks) unsupported("LISTAGG ... WITHIN GROUP with an empty ORDER BY item");
            // Oracle puts nulls last in ascending order and first in descending order.
            if (nulls.empty()) nulls = desc ? "F" : "L";
            o.push_back(punct(","));
            o.push_back(own(TokenKind::String, std::string("'") + (desc ? "D" : "A") + std::string(nulls) + "'"));
            o.push_back(punct(","));
            o.push_back(punct("("));
            append(o, level(ks, ke));
            o.push_back(punct(")"));
        }
        o.push_back(punct(")"));
        return x;
    }

    // The name Oracle gives an unaliased select item: its text in upper case, without blanks.
    std::string itemName(int a, int b) const {
        std::string name;
        for (int k = a; k <= b; ++k) {
            if (t_[k].kind == TokenKind::Word || t_[k].kind == TokenKind::Param || t_[k].kind == TokenKind::String)
                name += upperAscii(t_[k].text);
            else name += t_[k].text;
        }
        std::string q = "\"";
        for (char c : name) {
            q += c;
            if (c == '"') q += '"';
        }
        return q + "\"";
    }

    // ---- queries -----------------------------------------------------------------------------

    struct Range {
        std::size_t a = 0, b = 0;
        bool empty() const { return a >= b; }
    };

    std::size_t findClause(const Units& s, std::size_t from, std::initializer_list<std::string_view> words) const {
        for (std::size_t k = from; k < s.size(); ++k)
            for (auto w : words)
                if (isWordU(s[k], w)) return k;
        return s.size();
    }

    // Conditions AND-ed at the top of [a, b); sets orTop when an OR joins them.
    std::vector<Range> conjuncts(const Units& s, Range r, bool& orTop) const {
        std::vector<Range> out;
        int between = 0;
        std::size_t start = r.a;
        for (std::size_t k = r.a; k < r.b; ++k) {
            if (isWordU(s[k], "BETWEEN")) ++between;
            else if (isWordU(s[k], "OR")) orTop = true;
            else if (isWordU(s[k], "AND")) {
                if (between > 0) {
                    --between;
                    continue;
                }
                out.push_back({start, k});
                start = k + 1;
            }
        }
        out.push_back({start, r.b});
        return out;
    }

    struct FromItem {
        std::vector<Unit> units;
        std::string alias;               // upper case unless quoted; empty without an alias
        std::vector<std::string> chain;  // the table's name parts, when it is a plain name
        bool join = false;               // holds JOIN, ON or USING
    };

    std::vector<FromItem> fromItems(const Units& s, Range r) const {
        std::vector<FromItem> items(1);
        for (std::size_t k = r.a; k < r.b; ++k) {
            if (isPunctU(s[k], ",")) {
                items.emplace_back();
                continue;
            }
            items.back().units.push_back(s[k]);
        }
        for (auto& it : items) {
            auto& u = it.units;
            for (const auto& x : u)
                for (std::string_view w : {"JOIN", "ON", "USING", "NATURAL"})
                    if (isWordU(x, w)) it.join = true;
            std::size_t n = u.size();
            std::size_t nameEnd = n;
            if (n >= 2 && u[n - 1].out.size() == 1 && isName(u[n - 1].out[0]) && !isPunctU(u[n - 2], ".")) {
                it.alias = nameOf(u[n - 1].out[0]);
                nameEnd = n - 1;
                if (nameEnd >= 2 && isWordU(u[nameEnd - 1], "AS")) --nameEnd;
            }
            bool plain = nameEnd % 2 == 1;
            for (std::size_t k = 0; k < nameEnd && plain; ++k)
                plain = k % 2 == 0 ? u[k].out.size() == 1 && isName(u[k].out[0]) : isPunctU(u[k], ".");
            if (plain)
                for (std::size_t k = 0; k < nameEnd; k += 2) it.chain.push_back(nameOf(u[k].out[0]));
        }
        return items;
    }

    static int itemOf(const std::vector<FromItem>& items, const std::vector<std::string>& qualifier) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& it = items[i];
            if (!it.alias.empty()) {
                if (qualifier.size() == 1 && qualifier[0] == it.alias) return int(i);
            } else if (!it.chain.empty() &&
                       (qualifier == it.chain || (qualifier.size() == 1 && qualifier[0] == it.chain.back()))) {
                return int(i);
            }
        }
        return -1;
    }

    // The FROM items a stretch of tokens names columns of (alias.column, table.column).
    static void referenced(const Tokens& t, const std::vector<FromItem>& items, std::unordered_set<int>& into) {
        for (std::size_t k = 0; k + 2 < t.size(); ++k) {
            if (!isName(t[k]) || (k > 0 && isPunctTok(t[k - 1], "."))) continue;
            std::vector<std::string> parts{nameOf(t[k])};
            std::size_t j = k + 1;
            while (j + 1 < t.size() && isPunctTok(t[j], ".") && isName(t[j + 1])) {
                parts.push_back(nameOf(t[j + 1]));
                j += 2;
            }
            if (parts.size() < 2) continue;
            parts.pop_back();
            int i = itemOf(items, parts);
            if (i >= 0) into.insert(i);
        }
    }

    // Rewrites the (+) marks of the WHERE conditions into LEFT JOINs of the FROM clause.
    void outerJoins(Units& s, Range fromR, std::vector<Range>& conds, bool orTop, Units& fromOut,
                    std::vector<Units>& condOut) {
        auto hasMark = [&](Range c) {
            for (std::size_t k = c.a; k < c.b; ++k)
                if (isMark(s[k])) return true;
            return false;
        };
        bool any = false;
        for (auto c : conds) any = any || hasMark(c);
        fromOut.assign(s.begin() + long(fromR.a), s.begin() + long(fromR.b));
        condOut.reserve(conds.size());
        if (!any) {
            // Nothing below reads the conditions again: moved, not copied.
            for (auto c : conds)
                condOut.emplace_back(std::make_move_iterator(s.begin() + long(c.a)),
                                     std::make_move_iterator(s.begin() + long(c.b)));
            return;
        }
        for (auto c : conds) condOut.push_back(Units(s.begin() + long(c.a), s.begin() + long(c.b)));
        if (orTop) unsupported("outer join operator (+) in a condition joined with OR");
        auto items = fromItems(s, fromR);
        for (const auto& it : items) {
            if (it.units.empty()) throw db::DatabaseError("empty item in a FROM clause");
            if (it.join) unsupported("outer join operator (+) in a query that also writes JOIN");
        }
        struct Optional {
            std::vector<Units> on;
            std::unordered_set<int> deps;
        };
        std::vector<Optional> opt(items.size());
        std::vector<bool> isOpt(items.size(), false);
        std::vector<Units> kept;
        for (std::size_t ci = 0; ci < conds.size(); ++ci) {
            Range c = conds[ci];
            if (!hasMark(c)) {
                kept.push_back(std::move(condOut[ci]));
                continue;
            }
            std::size_t op = c.b;
            for (std::size_t k = c.a; k < c.b; ++k)
                if (s[k].out.size() == 1 && isComparison(s[k].out[0])) {
                    if (op != c.b) unsupported("outer join operator (+) in a condition with more than one comparison");
                    op = k;
                }
            if (op == c.b) unsupported("outer join operator (+) in a condition other than a comparison");
            int table = -1;
            int markedSide = -1;
            Units cleaned;
            for (std::size_t k = c.a; k < c.b; ++k) {
                if (!isMark(s[k])) {
                    cleaned.push_back(s[k]);
                    continue;
                }
                int side = k < op ? 0 : 1;
                if (markedSide >= 0 && markedSide != side)
                    unsupported("outer join operator (+) on both sides of a condition");
                markedSide = side;
                std::vector<std::string> parts;
                std::size_t j = k;
                if (j > c.a && s[j - 1].out.size() == 1 && isName(s[j - 1].out[0])) {
                    parts.insert(parts.begin(), nameOf(s[j - 1].out[0]));
                    j -= 1;
                    while (j >= c.a + 2 && isPunctU(s[j - 1], ".") && s[j - 2].out.size() == 1 &&
                           isName(s[j - 2].out[0])) {
                        parts.insert(parts.begin(), nameOf(s[j - 2].out[0]));
                        j -= 2;
                    }
                }
                if (parts.empty()) unsupported("outer join operator (+) after something other than a column");
                if (parts.size() < 2)
                    unsupported("outer join operator (+) on column " + parts[0] + " without its table's name or alias");
                parts.pop_back();
                int it = itemOf(items, parts);
                if (it < 0) unsupported("outer join operator (+) on a table that is not in the FROM clause");
                if (table >= 0 && table != it)
                    unsupported("outer join operator (+) on the columns of two tables in one condition");
                table = it;
            }
            for (const auto& u : cleaned)
                for (std::size_t k = 0; k < u.out.size(); ++k)
                    if (markAt(u.out, k)) unsupported("outer join operator (+) inside an expression");
            // The tables the unmarked side names must come before the optional one.
            std::unordered_set<int> refs;
            std::size_t otherA = markedSide == 0 ? op + 1 : c.a, otherB = markedSide == 0 ? c.b : op;
            referenced(flatten(s, otherA, otherB), items, refs);
            refs.erase(table);
            opt[std::size_t(table)].deps.insert(refs.begin(), refs.end());
            opt[std::size_t(table)].on.push_back(std::move(cleaned));
            isOpt[std::size_t(table)] = true;
        }
        // Inner tables first, as written, then each optional one behind the tables it joins to.
        std::vector<int> order;
        std::vector<bool> placed(items.size(), false);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!isOpt[i]) {
                order.push_back(int(i));
                placed[i] = true;
            }
        if (order.empty()) unsupported("outer join operator (+) on every table of the FROM clause");
        for (bool progress = true; progress;) {
            progress = false;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (placed[i]) continue;
                bool ready = true;
                for (int d : opt[i].deps) ready = ready && placed[std::size_t(d)];
                if (!ready) continue;
                order.push_back(int(i));
                placed[i] = progress = true;
            }
        }
        if (order.size() != items.size())
            unsupported("outer join operators (+) that join tables to each other both ways");
        fromOut.clear();
        for (std::size_t n = 0; n < order.size(); ++n) {
            std::size_t i = std::size_t(order[n]);
            // An inner table joins ON 1 = 1 rather than after a comma: a LEFT JOIN's condition may
            // name any table before it, which a comma's operand does not let PostgreSQL see.
            if (isOpt[i]) {
                fromOut.push_back(tokenUnit(word("LEFT")));
                fromOut.push_back(tokenUnit(word("JOIN")));
            } else if (n > 0) {
                fromOut.push_back(tokenUnit(word("JOIN")));
            }
            for (auto& u : items[i].units) fromOut.push_back(u);
            if (!isOpt[i] && n > 0) {
                fromOut.push_back(tokenUnit(word("ON")));
                fromOut.push_back(tokenUnit(number(1)));
                fromOut.push_back(tokenUnit(punct("=")));
                fromOut.push_back(tokenUnit(number(1)));
            }
            if (!isOpt[i]) continue;
            fromOut.push_back(tokenUnit(word("ON")));
            for (std::size_t k = 0; k < opt[i].on.size(); ++k) {
                if (k) fromOut.push_back(tokenUnit(word("AND")));
                for (auto& u : opt[i].on[k]) fromOut.push_back(u);
            }
        }
        condOut = std::move(kept);
    }

    static Unit tokenUnit(Token t) { return {-1, -1, {t}, false}; }
    static Unit tokensUnit(Tokens t) { return {-1, -1, std::move(t), false}; }

    // The number of rows a ROWNUM condition keeps: a literal count, or an expression of a bind.
    struct Limit {
        Tokens expr;
        bool literal = false;
        long long value = 0;
    };

    Limit rownumLimit(const Units& c) {
        std::size_t at = 0;
        while (at < c.size() && !isWordU(c[at], "ROWNUM")) ++at;
        auto operand = [](const Unit& u) {
            return u.out.size() == 1 && (u.out[0].kind == TokenKind::Number || u.out[0].kind == TokenKind::Param);
        };
        if (c.size() != 3 || (at != 0 && at != 2) || c[1].out.size() != 1 || !isComparison(c[1].out[0]) ||
            !operand(c[2 - at]))
            unsupported(
                "ROWNUM in a condition other than ROWNUM = 1, ROWNUM <= n or ROWNUM < n "
                "(n a number or a bind parameter)");
        std::string op(c[1].out[0].text);
        if (at == 2) op = mirrored(op);
        if (op != "=" && op != "<=" && op != "<")
            unsupported("ROWNUM " + op + " n: only ROWNUM = 1, ROWNUM <= n and ROWNUM < n keep rows");
        const Token& v = c[2 - at].out[0];
        Limit l;
        if (v.kind == TokenKind::Number) {
            double n = std::strtod(std::string(v.text).c_str(), nullptr);
            double rows = op == "=" ? (n == 1 ? 1 : 0) : op == "<=" ? std::floor(n) : std::ceil(n) - 1;
            l.literal = true;
            l.value = rows < 0 ? 0 : rows > 1e18 ? 1000000000000000000LL : static_cast<long long>(rows);
            l.expr = {number(l.value)};
            return l;
        }
        auto castTo = [&](std::string_view type) {
            return Tokens{word("CAST"), punct("("), v, word("AS"), word(type), punct(")")};
        };
        Tokens& e = l.expr;
        if (op == "=") {
            e = {word("CASE"), word("WHEN")};
            append(e, castTo("REAL"));
            append(e, {punct("="), number(1), word("THEN"), number(1), word("ELSE"), number(0), word("END")});
            return l;
        }
        // A fraction counts the rows below it; a null or negative count keeps none.
        e = {word("MAX"), punct("("), word("COALESCE"), punct("(")};
        append(e, castTo("INTEGER"));
        if (op == "<") {
            append(e, {punct("-"), word("CASE"), word("WHEN")});
            append(e, castTo("INTEGER"));
            e.push_back(punct("="));
            append(e, castTo("REAL"));
            append(e, {word("THEN"), number(1), word("ELSE"), number(0), word("END")});
        }
        append(e, {punct(","), number(0), punct(")"), punct(","), number(0), punct(")")});
        return l;
    }

    // A row count of the row-limiting clause: truncated, negative or null counting as none.
    Tokens rowCount(const Units& s, std::size_t a, std::size_t b, bool& isNullable) {
        isNullable = false;
        if (b == a + 1 && s[a].out.size() == 1 && s[a].out[0].kind == TokenKind::Number) {
            double n = std::strtod(std::string(s[a].out[0].text).c_str(), nullptr);
            double rows = std::floor(n);
            return {number(rows < 0 ? 0 : rows > 1e18 ? 1000000000000000000LL : static_cast<long long>(rows))};
        }
        isNullable = true;
        Tokens e = {word("MAX"), punct("("), word("COALESCE"), punct("("), word("CAST"), punct("("), punct("(")};
        append(e, flatten(s, a, b));
        append(e, {punct(")"), word("AS"), word("INTEGER"), punct(")"), punct(","), number(0), punct(")"), punct(","),
                   number(0), punct(")")});
        return e;
    }

    bool hasAggregate(const Units& s, std::size_t a, std::size_t b) const {
        for (std::size_t k = a; k < b; ++k) {
            if (s[k].aggregate) return true;
            if (s[k].first < 0) continue;
            for (int i = s[k].first; i <= s[k].last;
                 i = (isPunct(i, "(") && isWord(i + 1, "SELECT")) ? skip(i) : i + 1) {
                if (isWord(i, "OVER") && isPunct(i + 1, "(")) return true;
                for (std::string_view f : {"COUNT", "SUM", "AVG", "MIN", "MAX", "LISTAGG", "GROUP_CONCAT", "STDDEV",
                                           "VARIANCE", "MEDIAN", "TOTAL"})
                    if (isWord(i, f) && isPunct(i + 1, "(")) return true;
            }
        }
        return false;
    }

    Units select(Units s, bool compound) {
        const std::size_t n = s.size();
        std::size_t from = findClause(s, 1, {"FROM"});
        std::size_t listStart =
            n > 1 && (isWordU(s[1], "DISTINCT") || isWordU(s[1], "UNIQUE") || isWordU(s[1], "ALL")) ? 2 : 1;
        bool distinct = listStart == 2 && !isWordU(s[1], "ALL");
        // An unaliased LISTAGG item keeps the name Oracle gives it.
        for (std::size_t k = listStart, item = listStart; k <= from; ++k) {
            if (k < from && !isPunctU(s[k], ",")) continue;
            if (k == item + 1 && s[item].aggregate)
                s[item].out.push_back(own(TokenKind::QuotedIdent, itemName(s[item].first, s[item].last)));
            item = k + 1;
        }
        if (from == n) return s;
        std::size_t fetch = n;
        for (std::size_t k = from + 1; k < n && fetch == n; ++k) {
            if (isWordU(s[k], "FETCH") && k + 1 < n && (isWordU(s[k + 1], "FIRST") || isWordU(s[k + 1], "NEXT")))
                fetch = k;
            if (isWordU(s[k], "OFFSET") && findClause(s, k + 1, {"ROW", "ROWS"}) < n) fetch = k;
        }
        std::size_t where = findClause(s, from + 1, {"WHERE"});
        if (where > fetch) where = n;
        std::size_t afterWhere =
            std::min(fetch, findClause(s, (where < n ? where : from) + 1,
                                       {"GROUP", "HAVING", "ORDER", "CONNECT", "START", "FOR", "LIMIT", "WINDOW",
                                        "UNION", "INTERSECT", "MINUS", "EXCEPT"}));
        Range fromR{from + 1, where < n ? where : afterWhere};
        bool orTop = false;
        std::vector<Range> conds;
        if (where < n) conds = conjuncts(s, {where + 1, afterWhere}, orTop);

        bool marks = false, rownum = false;
        for (auto c : conds)
            for (std::size_t k = c.a; k < c.b; ++k) {
                marks = marks || isMark(s[k]);
                rownum = rownum || isWordU(s[k], "ROWNUM");
            }
        if (!marks && !rownum && fetch == n) return s;

        Units fromOut;
        std::vector<Units> condOut;
        std::size_t fromItemCount = fromItems(s, fromR).size();
        bool fromJoin = false;
        for (const auto& it : fromItems(s, fromR)) fromJoin = fromJoin || it.join;
        outerJoins(s, fromR, conds, orTop, fromOut, condOut);

        // The ROWNUM condition comes out of the WHERE clause and becomes a LIMIT.
        std::optional<Limit> limit;
        for (std::size_t k = 0; k < condOut.size();) {
            bool has = false;
            for (const auto& u : condOut[k]) has = has || isWordU(u, "ROWNUM");
            if (!has) {
                ++k;
                continue;
            }
            if (orTop) unsupported("ROWNUM in a condition joined with OR");
            if (limit) unsupported("more than one ROWNUM condition in a query");
            limit = rownumLimit(condOut[k]);
            condOut.erase(condOut.begin() + long(k));
        }
        if (limit && compound) unsupported("ROWNUM in a query joined to another by UNION, INTERSECT or MINUS");
        if (limit && fetch < n) unsupported("ROWNUM together with FETCH FIRST in one query");

        auto whereUnits = [&](Units& into) {
            if (condOut.empty()) return;
            into.push_back(tokenUnit(word("WHERE")));
            for (std::size_t k = 0; k < condOut.size(); ++k) {
                if (k) into.push_back(tokenUnit(word("AND")));
                for (auto& u : condOut[k]) into.push_back(std::move(u));
            }
        };
        // Moved: what is read of s below (its FROM items, the part behind the row limit, the
        // original token ranges) lies outside these.
        Units out;
        out.reserve(s.size() + 16);  // the query's length and the few units a limit or a join adds
        out.insert(out.end(), std::make_move_iterator(s.begin()), std::make_move_iterator(s.begin() + long(from) + 1));
        Units tail(std::make_move_iterator(s.begin() + long(afterWhere)),
                   std::make_move_iterator(s.begin() + long(fetch)));
        Units limitUnits;
        if (limit) {
            std::size_t order = findClause(tail, 0, {"ORDER"});
            std::size_t group = findClause(tail, 0, {"GROUP", "HAVING"});
            bool grouping = group < tail.size() || hasAggregate(s, listStart, from);
            bool ordered = order < tail.size();
            // Oracle numbers the rows before it groups, sorts or removes duplicates. Without any of
            // those, or keeping at most one row, a LIMIT on the whole query gives the same rows.
            if ((!grouping && !ordered && !distinct) || (!grouping && limit->literal && limit->value <= 1)) {
                limitUnits.push_back(tokenUnit(word("LIMIT")));
                limitUnits.push_back(tokensUnit(limit->expr));
            } else if (fromItemCount == 1 && !fromJoin) {
                // One table: the limit goes into a sub-select standing for it under the same name.
                FromItem item = fromItems(s, fromR)[0];
                Tokens sub = {punct("("), word("SELECT"), punct("*"), word("FROM")};
                append(sub, flatten(fromOut, 0, fromOut.size()));
                Units w;
                whereUnits(w);
                append(sub, flatten(w, 0, w.size()));
                // OFFSET 0 keeps SQLite from merging the sub-select into the query, which would
                // move its LIMIT behind the ORDER BY.
                sub.push_back(word("LIMIT"));
                append(sub, limit->expr);
                append(sub, {word("OFFSET"), number(0), punct(")")});
                if (!item.alias.empty()) {
                    sub.push_back(item.units.back().out[0]);
                } else if (item.chain.size() == 2 && isHostSchema(item.chain[0])) {
                    sub.push_back(item.chain[0] == "KORVA" && item.chain[1] == "DUAL"
                                      ? word("DUAL")
                                      : own(TokenKind::Word, item.chain[0] + "__" + item.chain[1]));
                } else if (item.chain.size() == 1 || item.chain.size() == 2) {
                    sub.push_back(item.units[item.units.size() - 1].out[0]);
                } else if (!item.chain.empty()) {
                    unsupported("ROWNUM on a table named with more than two parts");
                }
                fromOut = {tokensUnit(std::move(sub))};
                condOut.clear();
            } else {
                unsupported(
                    "ROWNUM with ORDER BY, GROUP BY, DISTINCT or an aggregate over more than one table; "
                    "number the rows of a sub-select");
            }
        }
        for (auto& u : fromOut) out.push_back(std::move(u));
        whereUnits(out);
        for (auto& u : tail) out.push_back(std::move(u));
        for (auto& u : limitUnits) out.push_back(std::move(u));
        if (fetch < n) rowLimit(s, fetch, out);
        return out;
    }

    // [OFFSET m ROW[S]] [FETCH FIRST|NEXT [n] ROW[S] ONLY] -> LIMIT n OFFSET m.
    void rowLimit(const Units& s, std::size_t k, Units& out) {
        const std::size_t n = s.size();
        Tokens offset, offsetRaw, count;
        bool offsetNullable = false, countNullable = false;
        bool hasOffset = false, hasCount = false;
        if (isWordU(s[k], "OFFSET")) {
            std::size_t rows = findClause(s, k + 1, {"ROW", "ROWS"});
            if (rows == k + 1) unsupported("OFFSET without a row count");
            offset = rowCount(s, k + 1, rows, offsetNullable);
            offsetRaw = flatten(s, k + 1, rows);
            hasOffset = true;
            k = rows + 1;
        }
        if (k < n && isWordU(s[k], "FETCH")) {
            std::size_t rows = findClause(s, k + 2, {"ROW", "ROWS"});
            if (rows >= n) unsupported("FETCH FIRST without ROWS ONLY");
            for (std::size_t j = k + 2; j < rows; ++j)
                if (isWordU(s[j], "PERCENT")) unsupported("FETCH FIRST ... PERCENT");
            if (rows + 1 < n && isWordU(s[rows + 1], "WITH")) unsupported("FETCH FIRST ... WITH TIES");
            if (!(rows + 1 < n && isWordU(s[rows + 1], "ONLY"))) unsupported("FETCH FIRST without ROWS ONLY");
            count = rows == k + 2 ? Tokens{number(1)} : rowCount(s, k + 2, rows, countNullable);
            hasCount = true;
            k = rows + 2;
        }
        if (!hasCount) count = {punct("-"), number(1)};
        if (hasOffset && offsetNullable) {
            // A null offset keeps no rows.
            Tokens e = {word("CASE"), word("WHEN"), punct("(")};
            append(e, offsetRaw);
            append(e, {punct(")"), word("IS"), word("NULL"), word("THEN"), number(0), word("ELSE")});
            append(e, count);
            e.push_back(word("END"));
            count = std::move(e);
        }
        out.push_back(tokenUnit(word("LIMIT")));
        out.push_back(tokensUnit(count));
        if (hasOffset) {
            out.push_back(tokenUnit(word("OFFSET")));
            out.push_back(tokensUnit(offset));
        }
        for (; k < n; ++k) out.push_back(s[k]);
    }

    // ---- UPDATE t alias SET ------------------------------------------------------------------

    void update(Units& u, std::size_t k) {
        std::size_t j = k + 1;
        std::vector<std::string> chain;
        while (j < u.size() && u[j].out.size() == 1 && isName(u[j].out[0])) {
            chain.push_back(nameOf(u[j].out[0]));
            if (j + 1 < u.size() && isPunctU(u[j + 1], ".")) j += 2;
            else {
                ++j;
                break;
            }
        }
        if (chain.empty() || j >= u.size()) return;
        std::string alias;
        if (u[j].out.size() == 1 && isName(u[j].out[0]) && !isWordU(u[j], "SET")) {
            alias = nameOf(u[j].out[0]);
            u.insert(u.begin() + long(j), tokenUnit(word("AS")));
            j += 2;
        }
        if (j >= u.size() || !isWordU(u[j], "SET")) return;
        auto qualifies = [&](const std::vector<std::string>& q) {
            if (!alias.empty()) return q.size() == 1 && q[0] == alias;
            return q == chain || (q.size() == 1 && q[0] == chain.back());
        };
        // SQLite names the columns it sets without their table: drop the alias there.
        auto strip = [&](Tokens& t, std::size_t at) -> std::size_t {
            std::vector<std::string> q;
            std::size_t e = at;
            while (e + 2 < t.size() && isName(t[e]) && isPunctTok(t[e + 1], ".") && isName(t[e + 2])) {
                q.push_back(nameOf(t[e]));
                e += 2;
            }
            if (!q.empty() && qualifies(q)) t.erase(t.begin() + long(at), t.begin() + long(e));
            return at;
        };
        bool start = true;
        for (std::size_t p = j + 1; p < u.size() && !isWordU(u[p], "WHERE") && !isPunctU(u[p], ";"); ++p) {
            if (isPunctU(u[p], ",")) {
                start = true;
                continue;
            }
            if (!start) continue;
            start = false;
            if (isPunct(u[p].first, "(") && u[p].out.size() > 2) {
                // (a.x, a.y) = (SELECT ...)
                Tokens& t = u[p].out;
                for (std::size_t q = 1; q < t.size(); ++q)
                    if (isPunctTok(t[q - 1], "(") || isPunctTok(t[q - 1], ",")) strip(t, q);
                continue;
            }
            Tokens target;
            std::size_t e = p;
            while (e < u.size() && (u[e].out.size() == 1 && (isName(u[e].out[0]) || isPunctU(u[e], ".")))) {
                target.push_back(u[e].out[0]);
                ++e;
            }
            std::size_t before = target.size();
            strip(target, 0);
            if (target.size() != before) u.erase(u.begin() + long(p), u.begin() + long(p + before - target.size()));
        }
    }

    Tokens t_;
    std::vector<int> match_;
    std::deque<std::string>& store_;
};

// ---- ORA_LISTAGG ---------------------------------------------------------------------------

struct ListAgg {
    struct Row {
        std::string value;
        std::vector<sqlite3_value*> keys;
    };
    std::vector<Row> rows;
    std::string separator;
    std::string orders;  // two letters per key
    bool distinct = false;
    bool started = false;
    ~ListAgg() {
        for (auto& r : rows)
            for (auto* v : r.keys) sqlite3_value_free(v);
    }
};

std::string textOf(sqlite3_value* v) {
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string(p, std::size_t(sqlite3_value_bytes(v))) : std::string();
}

// SQLite's order of values: numbers, then text (binary), then blobs.
int compareValues(sqlite3_value* a, sqlite3_value* b) {
    auto cls = [](sqlite3_value* v) {
        int t = sqlite3_value_type(v);
        return t == SQLITE_INTEGER || t == SQLITE_FLOAT ? 0 : t == SQLITE_TEXT ? 1 : 2;
    };
    int ca = cls(a), cb = cls(b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) {
        if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER) {
            auto x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const void* pa = ca == 1 ? static_cast<const void*>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
    const void* pb = ca == 1 ? static_cast<const void*>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
    int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
    int c = na && nb ? std::memcmp(pa, pb, std::size_t(std::min(na, nb))) : 0;
    if (c) return c < 0 ? -1 : 1;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

void listaggStep(sqlite3_context* ctx, int n, sqlite3_value** v) {
    try {
        if (n < 3 || n % 2 == 0) return sqlite3_result_error(ctx, "ORA_LISTAGG: wrong number of arguments", -1);
        auto slot = static_cast<ListAgg**>(sqlite3_aggregate_context(ctx, sizeof(ListAgg*)));
        if (!slot) return sqlite3_result_error_nomem(ctx);
        if (!*slot) *slot = new ListAgg;
        ListAgg& st = **slot;
        if (!st.started) {
            st.started = true;
            st.distinct = textOf(v[0]) == "D";
            st.separator = textOf(v[2]);
            for (int k = 3; k + 1 < n; k += 2) {
                std::string o = textOf(v[k]);
                st.orders += o.size() == 2 ? o : "AL";
            }
        }
        if (sqlite3_value_type(v[1]) == SQLITE_NULL) return;  // nulls are left out
        ListAgg::Row row;
        row.value = textOf(v[1]);
        row.keys.reserve(std::size_t(n - 3) / 2);
        for (int k = 4; k < n; k += 2) row.keys.push_back(sqlite3_value_dup(v[k]));
        st.rows.push_back(std::move(row));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

void listaggFinal(sqlite3_context* ctx) {
    auto slot = static_cast<ListAgg**>(sqlite3_aggregate_context(ctx, 0));
    std::unique_ptr<ListAgg> st(slot ? *slot : nullptr);
    if (slot) *slot = nullptr;
    if (!st || st->rows.empty()) return sqlite3_result_null(ctx);
    try {
        const std::string& orders = st->orders;
        std::stable_sort(st->rows.begin(), st->rows.end(), [&](const ListAgg::Row& a, const ListAgg::Row& b) {
            for (std::size_t k = 0; k < a.keys.size() && k < b.keys.size(); ++k) {
                bool an = !a.keys[k] || sqlite3_value_type(a.keys[k]) == SQLITE_NULL;
                bool bn = !b.keys[k] || sqlite3_value_type(b.keys[k]) == SQLITE_NULL;
                bool nullsFirst = orders[2 * k + 1] == 'F';
                int c = an && bn ? 0 : an ? (nullsFirst ? -1 : 1) : bn ? (nullsFirst ? 1 : -1) : 0;
                if (!an && !bn) {
                    c = compareValues(a.keys[k], b.keys[k]);
                    if (orders[2 * k] == 'D') c = -c;
                }
                if (c) return c < 0;
            }
            return false;
        });
        std::string r;
        std::unordered_set<std::string> seen;
        bool first = true;
        for (const auto& row : st->rows) {
            if (st->distinct && !seen.insert(row.value).second) continue;
            if (!first) r += st->separator;
            r += row.value;
            first = false;
        }
        // The host's text values hold at most 4000 bytes.
        if (r.size() > 4000)
            return sqlite3_result_error(ctx, "ORA-01489: result of string concatenation is too long", -1);
        if (r.empty()) return sqlite3_result_null(ctx);
        sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

}  // namespace

std::vector<Token> rewriteOracleForms(std::vector<Token> tokens, std::deque<std::string>& storage) {
    return Forms(std::move(tokens), storage).run();
}

void registerOracleFormFunctions(sqlite3* db) {
    sqlite3_create_function_v2(db, "ORA_LISTAGG", -1, SQLITE_UTF8, nullptr, nullptr, listaggStep, listaggFinal,
                               nullptr);
}

}  // namespace hostdb
