#include "hostdb/sql_rewriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <functional>
#include <unordered_map>

#include "hostdb/sql_arithmetic.h"
#include "hostdb/schema/catalog.h"
#include "hostdb/sql_oracle_forms.h"
#include "hostdb/sql_tokenizer.h"
#include "platform/db/connection.h"

namespace hostdb {

namespace {

[[noreturn]] void unsupported(const std::string& what) {
    throw db::DatabaseError("Oracle construct not supported by the host database: " + what);
}

bool isOneOf(std::string_view w, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

// Words after which an expression continues, so a following word is no alias.
bool isOperatorWord(std::string_view w) {
    return isOneOf(w,
                   {"AND",  "OR",   "NOT",    "IS",       "IN",  "LIKE",   "GLOB",    "BETWEEN", "THEN",   "ELSE",
                    "WHEN", "CASE", "SELECT", "DISTINCT", "ALL", "ESCAPE", "COLLATE", "AS",      "EXISTS", "UNIQUE"});
}

// Words that end a select item but can never be an alias.
bool isReservedTail(std::string_view w) {
    return isOneOf(w, {"END",  "NULL", "AND",      "OR",  "NOT", "IS",   "IN",     "LIKE", "BETWEEN", "THEN", "ELSE",
                       "WHEN", "CASE", "DISTINCT", "ALL", "ASC", "DESC", "ESCAPE", "FROM", "SYSDATE", "USER", "UID"});
}

bool isClauseWord(std::string_view w) {
    return isOneOf(w, {"FROM", "INTO", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INTERSECT", "EXCEPT", "MINUS",
                       "LIMIT", "WINDOW", "CONNECT", "START"});
}

std::string quoteName(const std::string& name) {
    std::string r = "\"";
    for (char c : name) {
        r += c;
        if (c == '"') r += '"';
    }
    return r + "\"";
}

class Rewriter {
public:
    // The tokens are views into sql, except those the structural forms added.
    Rewriter(std::string_view sql, std::vector<Token> tokens, const Catalog& catalog, Dialect dialect)
        : src_(sql), upper_(upperAscii(sql)), t_(std::move(tokens)), cat_(catalog), pg_(dialect == Dialect::Postgres) {
        for (std::size_t i = 0; i < t_.size(); ++i)
            if ((t_[i].kind == TokenKind::Word || t_[i].kind == TokenKind::Param) && !inSource(t_[i].text))
                addedUp_.try_emplace(t_[i].text, upperAscii(t_[i].text));
        match_ = matchGroups(t_);
    }

    Rewritten run() {
        Rewritten r;
        int n = int(t_.size());
        while (n > 0 && isPunct(n - 1, ";")) --n;
        if (n == 0) throw db::DatabaseError("empty SQL statement");
        const std::string_view first = up(0);
        if (first == "BEGIN" && !(n > 1 && isOneOf(up(1), {"TRANSACTION", "DEFERRED", "IMMEDIATE", "EXCLUSIVE"}))) {
            r.block = true;
            block(0, n, r);
            return r;
        }
        if (first == "DECLARE") unsupported("PL/SQL DECLARE block");
        for (int i = 0; i < n; ++i)
            if (isPunct(i, ";")) throw db::DatabaseError("only one statement may be sent at a time");
        if ((first == "COMMIT" || first == "ROLLBACK") && !(n > 1 && (up(1) == "TO"))) {
            r.block = true;
            r.parts.push_back({first == "COMMIT" ? RewrittenPart::Kind::Commit : RewrittenPart::Kind::Rollback, {}, 0});
            return r;
        }
        if (first == "CREATE" && n > 1 && up(1) == "SEQUENCE") {
            r.parts.push_back(createSequence(n));
            r.changesSchema = true;
            return r;
        }
        r.changesSchema = isOneOf(first, {"CREATE", "DROP", "ALTER"});
        r.parts.push_back({RewrittenPart::Kind::Sql, statement(0, n, r), 0});
        return r;
    }

private:
    bool inSource(std::string_view text) const {
        const std::less<const char*> before;
        return !before(text.data(), src_.data()) && before(text.data(), src_.data() + src_.size());
    }
    // A word or parameter in upper case (a view into the upper-case copy of the text); empty for
    // the other tokens.
    std::string_view up(int i) const {
        const Token& k = t_[std::size_t(i)];
        if (k.kind != TokenKind::Word && k.kind != TokenKind::Param) return {};
        if (!inSource(k.text)) return addedUp_.find(k.text)->second;
        return std::string_view(upper_).substr(std::size_t(k.text.data() - src_.data()), k.text.size());
    }

    bool isPunct(int i, std::string_view p) const {
        return i >= 0 && i < int(t_.size()) && t_[i].kind == TokenKind::Punct && t_[i].text == p;
    }
    bool isWord(int i, std::string_view w) const {
        return i >= 0 && i < int(t_.size()) && t_[i].kind == TokenKind::Word && up(i) == w;
    }
    // Index just behind a group that starts at i (a parenthesis or CASE), else i + 1.
    int skip(int i) const {
        if ((isPunct(i, "(") || isWord(i, "CASE")) && match_[i] >= 0) return match_[i] + 1;
        return i + 1;
    }
    bool endsOperand(int i) const {
        if (i < 0) return false;
        switch (t_[i].kind) {
        case TokenKind::Word: return !isOperatorWord(up(i));
        case TokenKind::QuotedIdent:
        case TokenKind::String:
        case TokenKind::Number:
        case TokenKind::Param: return true;
        case TokenKind::Punct: return t_[i].text == ")";
        }
        return false;
    }

    // ---- names -------------------------------------------------------------------------------

    // The token indexes of a dotted name's parts: every other token from the first.
    struct Parts {
        int first = 0;
        std::size_t count = 1;
        std::size_t size() const { return count; }
        int operator[](std::size_t j) const { return first + 2 * int(j); }
        int back() const { return (*this)[count - 1]; }
    };
    struct Chain {
        int end = 0;        // index behind the last part
        Parts parts;        // token indexes of the parts
        bool plain = true;  // every part an unquoted word
        bool call = false;  // followed by "("
    };
    Chain chainAt(int i) const {
        Chain c;
        c.parts.first = i;
        int k = i + 1;
        while (isPunct(k, ".") && k + 1 < int(t_.size()) &&
               (t_[k + 1].kind == TokenKind::Word || t_[k + 1].kind == TokenKind::QuotedIdent)) {
            ++c.parts.count;
            k += 2;
        }
        for (std::size_t j = 0; j < c.parts.size(); ++j)
            if (t_[c.parts[j]].kind != TokenKind::Word) c.plain = false;
        c.end = k;
        c.call = isPunct(k, "(");
        return c;
    }
    std::string joined(const Chain& c, std::size_t count, std::string_view sep) const {
        std::string r;
        for (std::size_t j = 0; j < count; ++j) {
            if (j) r += sep;
            r += up(c.parts[j]);
        }
        return r;
    }
    // The stored function a dotted name calls, or "".
    std::string functionOf(const Chain& c) const {
        if (!c.plain || c.parts.size() < 2 || c.parts.size() > 3) return {};
        std::string name = joined(c, c.parts.size(), "__");
        if (!cat_.functions.count(name)) return {};
        if (!c.call && cat_.relations.count(name)) return {};
        return name;
    }
    // SCHEMA__PACKAGE__NAME as the server names it: SCHEMA.PACKAGE__NAME.
    static std::string serverFunction(const std::string& fn) {
        std::string r = fn;
        r.replace(r.find("__"), 2, ".");
        return r;
    }
    std::string lastName(const Chain& c) const {
        int p = c.parts.back();
        return t_[p].kind == TokenKind::QuotedIdent ? unquote(t_[p].text) : std::string(up(p));
    }

    // ---- statements --------------------------------------------------------------------------

    std::string statement(int a, int b, Rewritten& r) {
        // Select items are typed from inner selects outwards; a second pass sees the inner names.
        std::string out;
        for (int pass = 0; pass < 4; ++pass) {
            std::size_t before = r.dateNames.size();
            out.clear();
            emit(a, b, out, r);
            if (r.dateNames.size() == before) break;
        }
        return out;
    }

    void block(int a, int n, Rewritten& r) {
        if (!isWord(n - 1, "END")) unsupported("PL/SQL block without END");
        int s = a + 1;
        for (int i = s; i <= n - 1; i = skip(i)) {
            if (i == n - 1 || isPunct(i, ";")) {
                if (i > s) blockStatement(s, i, r);
                s = i + 1;
            }
        }
    }

    void blockStatement(int a, int b, Rewritten& r) {
        for (int i = a; i < b; ++i)
            if (isPunct(i, ":=")) unsupported("PL/SQL assignment (:=)");
        const std::string_view w = up(a);
        if (t_[a].kind != TokenKind::Word) unsupported("PL/SQL statement starting with " + std::string(t_[a].text));
        if (isOneOf(w, {"INSERT", "UPDATE", "DELETE", "WITH"})) {
            r.parts.push_back({RewrittenPart::Kind::Sql, statement(a, b, r), 0});
            return;
        }
        if (w == "SELECT") unsupported("SELECT inside a PL/SQL block");
        if (w == "COMMIT" || w == "ROLLBACK") {
            if (b - a > 1 && !isWord(a + 1, "WORK"))
                unsupported(std::string(w) + " " + std::string(up(a + 1)) + " inside a PL/SQL block");
            r.parts.push_back({w == "COMMIT" ? RewrittenPart::Kind::Commit : RewrittenPart::Kind::Rollback, {}, 0});
            return;
        }
        if (w == "NULL" && b - a == 1) return;
        Chain c = chainAt(a);
        int end = c.call ? match_[c.end] + 1 : c.end;
        if (end != b) unsupported("PL/SQL statement " + std::string(w));
        std::string fn =
            c.parts.size() == 1 && c.plain && cat_.functions.count(std::string(w)) ? std::string(w) : functionOf(c);
        // A session's catalog lists the server's stored functions as the stand-in's are listed (a
        // missing one is refused in the host's words); the schema's own triggers and views are
        // rewritten without one, the server resolving their calls.
        if (pg_ && !cat_.listsFunctions && c.plain && c.parts.size() <= 3 && c.parts.size() >= 2 && isHostSchema(w))
            fn = joined(c, c.parts.size(), "__");
        if (pg_ && !fn.empty() && fn.find("__") != std::string::npos) fn = serverFunction(fn);
        // On the server a routine SCHEMA.NAME of another schema (DBMS_SESSION) is a function of it.
        if (fn.empty() && pg_ && c.plain && c.parts.size() == 2 && !isHostSchema(w)) fn = joined(c, 2, ".");
        if (fn.empty()) throw db::DatabaseError("procedure " + joined(c, c.parts.size(), ".") + " is not defined");
        std::string sql = "SELECT " + fn + "(";
        if (c.call) emit(c.end + 1, match_[c.end], sql, r);
        sql += ")";
        r.parts.push_back({RewrittenPart::Kind::Sql, sql, 0});
    }

    RewrittenPart createSequence(int n) {
        if (n < 3 || t_[2].kind != TokenKind::Word) unsupported("CREATE SEQUENCE without a name");
        Chain c = chainAt(2);
        if (!c.plain || c.parts.size() > 2) unsupported("CREATE SEQUENCE of this name");
        RewrittenPart p{RewrittenPart::Kind::CreateSequence, joined(c, c.parts.size(), "."), 1};
        for (int i = c.end; i < n; ++i) {
            if (isWord(i, "START") && isWord(i + 1, "WITH") && i + 2 < n && t_[i + 2].kind == TokenKind::Number) {
                auto txt = t_[i + 2].text;
                auto res = std::from_chars(txt.data(), txt.data() + txt.size(), p.start);
                if (res.ec != std::errc() || res.ptr != txt.data() + txt.size())
                    unsupported("CREATE SEQUENCE START WITH " + std::string(txt));
                i += 2;
            } else if (isWord(i, "INCREMENT") && isWord(i + 1, "BY") && i + 2 < n && t_[i + 2].text == "1") {
                i += 2;
            } else if (isWord(i, "NOCACHE") || isWord(i, "NOCYCLE") || isWord(i, "NOORDER") || isWord(i, "ORDER")) {
            } else if (isWord(i, "CACHE") && i + 1 < n && t_[i + 1].kind == TokenKind::Number) {
                ++i;
            } else {
                unsupported("CREATE SEQUENCE option " + std::string(t_[i].text));
            }
        }
        return p;
    }

    // ---- expressions -------------------------------------------------------------------------

    // First index of the operand that ends at e (inclusive), not before a.
    int operandStart(int a, int e) const {
        if (e < a) throw db::DatabaseError("|| without a left operand");
        int s = e;
        if ((isPunct(e, ")") || isWord(e, "END")) && match_[e] >= 0) s = match_[e];
        if (isPunct(s, "(") && s - 1 >= a &&
            (t_[s - 1].kind == TokenKind::Word || t_[s - 1].kind == TokenKind::QuotedIdent) &&
            !isOperatorWord(up(s - 1)))
            --s;
        while (s - 2 >= a && isPunct(s - 1, ".") &&
               (t_[s - 2].kind == TokenKind::Word || t_[s - 2].kind == TokenKind::QuotedIdent))
            s -= 2;
        if (s - 1 >= a && (isPunct(s - 1, "-") || isPunct(s - 1, "+")) && !endsOperand(s - 2)) --s;
        return s;
    }
    // Index behind the operand that starts at s, not beyond b.
    int operandEnd(int s, int b) const {
        while (s < b && (isPunct(s, "-") || isPunct(s, "+"))) ++s;
        if (s >= b) throw db::DatabaseError("|| without a right operand");
        if (isPunct(s, "(") || isWord(s, "CASE")) return skip(s);
        if (t_[s].kind == TokenKind::Word || t_[s].kind == TokenKind::QuotedIdent) {
            Chain c = chainAt(s);
            return c.call ? match_[c.end] + 1 : c.end;
        }
        return s + 1;
    }

    struct ConcatChain {
        int start, end;
        std::vector<std::pair<int, int>> operands;
    };
    std::vector<ConcatChain> concatChains(int a, int b) const {
        std::vector<ConcatChain> chains;
        for (int i = a; i < b; i = skip(i)) {
            if (!isPunct(i, "||")) continue;
            int ls = operandStart(a, i - 1);
            int re = operandEnd(i + 1, b);
            if (!chains.empty() && chains.back().end == i) {
                chains.back().operands.push_back({i + 1, re});
                chains.back().end = re;
            } else {
                chains.push_back({ls, re, {{ls, i}, {i + 1, re}}});
            }
            i = re - 1;  // continue behind the right operand
            if (i < a) i = a;
        }
        return chains;
    }

    // A quoted name on the server: Oracle stores an unquoted name in upper case, so "VALOR" is
    // VALOR there; the server stores it in lower case ("valor"). A name with a lower-case letter
    // ("Razão Social") is the same on both.
    std::string quotedName(int i) const {
        std::string text(t_[i].text);
        if (!pg_ || text.front() != '"' || std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            return text;
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return text;
    }

    void emitTokenText(int i, std::string& out) const {
        switch (t_[i].kind) {
        case TokenKind::QuotedIdent: out += quotedName(i); break;
        case TokenKind::Word:
        case TokenKind::Param: out += up(i); break;
        case TokenKind::String: out += t_[i].text == "''" ? std::string_view("NULL") : t_[i].text; break;
        default: out += t_[i].text;
        }
    }
    static void space(std::string& out) {
        if (!out.empty() && out.back() != ' ' && out.back() != '(' && out.back() != '.') out += ' ';
    }

    void emit(int a, int b, std::string& out, Rewritten& r) {
        auto chains = concatChains(a, b);
        std::size_t next = 0;
        int i = a;
        while (i < b) {
            if (next < chains.size() && chains[next].start == i) {
                const auto& ch = chains[next++];
                space(out);
                if (pg_) {
                    // Oracle's ||: a null operand counts as empty text, and empty text is null.
                    out += "NULLIF(CONCAT(";
                    for (std::size_t k = 0; k < ch.operands.size(); ++k) {
                        out += k ? ", ORA_TEXT(" : "ORA_TEXT(";
                        emit(ch.operands[k].first, ch.operands[k].second, out, r);
                        out += ")";
                    }
                    out += "), '')";
                    i = ch.end;
                    continue;
                }
                out += "ORA_CONCAT(";
                for (std::size_t k = 0; k < ch.operands.size(); ++k) {
                    if (k) out += ", ";
                    bool date = isDate(ch.operands[k].first, ch.operands[k].second, r);  // written as TO_CHAR writes it
                    if (date) out += "ORA_TO_CHAR_DATE(";
                    emit(ch.operands[k].first, ch.operands[k].second, out, r);
                    if (date) out += ")";
                }
                out += ")";
                i = ch.end;
                continue;
            }
            i = emitOne(i, b, out, r);
        }
    }

    // Emits the element at i; returns the index behind it.
    int emitOne(int i, int b, std::string& out, Rewritten& r) {
        const Token& tk = t_[i];
        // Oracle has no "@" parameters: "@" names a database link ("T@REMOTO" reads as T and @REMOTO).
        if (tk.text.front() == '@' && (tk.kind == TokenKind::Punct || tk.kind == TokenKind::Param))
            unsupported("database link (@)");
        if (tk.kind == TokenKind::Punct) {
            if (tk.text == "(") {
                int m = match_[i];
                checkOuterJoin(i);
                space(out);
                out += "(";
                emit(i + 1, m, out, r);
                out += ")";
                // The server wants a name for every subquery in FROM; Oracle does not.
                if (pg_ && isWord(i + 1, "SELECT") && inFromList(i) && !hasAlias(m + 1))
                    out += " KORVA_SUB" + std::to_string(i);
                return m + 1;
            }
            if (tk.text == ":=") unsupported("PL/SQL assignment (:=)");
            if (tk.text == "," || tk.text == ")" || tk.text == ".") {
                out += tk.text;
                return i + 1;
            }
            space(out);
            out += tk.text;
            return i + 1;
        }
        if (tk.kind != TokenKind::Word) {
            space(out);
            emitTokenText(i, out);
            return i + 1;
        }
        const std::string_view w = up(i);
        if (w == "CASE" && match_[i] >= 0) {
            space(out);
            out += "CASE";
            emit(i + 1, match_[i], out, r);
            out += " END";
            return match_[i] + 1;
        }
        if (w == "SELECT") return selectList(i, b, out, r);
        if (w == "ROWNUM") unsupported("ROWNUM other than in a query's WHERE condition; write FETCH FIRST n ROWS ONLY");
        if (w == "CONNECT" && isWord(i + 1, "BY")) unsupported("CONNECT BY");
        if (w == "START" && isWord(i + 1, "WITH")) unsupported("START WITH");
        if (w == "MERGE" && i == 0) unsupported("MERGE");
        if (w == "FOR" && isWord(i + 1, "UPDATE") && !pg_) unsupported("SELECT ... FOR UPDATE");
        if (w == "RETURNING" && i > 0) unsupported("RETURNING ... INTO");
        // The row limit of the Oracle forms (sql_oracle_forms.h) counts "no limit" as -1.
        if (pg_ && w == "LIMIT" && isPunct(i + 1, "-") && i + 2 < int(t_.size()) && t_[i + 2].text == "1") {
            space(out);
            out += "LIMIT ALL";
            return i + 3;
        }
        if (w == "MINUS") {
            space(out);
            out += "EXCEPT";
            return i + 1;
        }
        if (w == "DELETE" && !isWord(i + 1, "FROM")) {
            space(out);
            out += "DELETE FROM";
            return i + 1;
        }
        Chain c = chainAt(i);
        if (pg_ && c.call && c.parts.size() == 1 && c.plain && (w == "DECODE" || w == "NVL2"))
            return caseOf(c, out, r);
        if (pg_ && c.call && c.parts.size() == 1 && c.plain && w == "ORA_LISTAGG") return listaggOf(c, out, r);
        std::string head = expressionHead(c);
        if (pg_) head = serverName(c, head);
        else if (head == "TO_CHAR" && c.call && isDate(c.end + 1, argumentEnd(c.end), r)) head = "ORA_TO_CHAR_DATE";
        space(out);
        out += head;
        if (c.call) {
            int m = match_[c.end];
            checkOuterJoin(c.end);
            if (c.parts.size() == 1 && isOneOf(w, {"TRIM", "EXTRACT"}))
                for (int k = c.end + 1; k < m; k = skip(k))
                    if (isWord(k, "FROM")) unsupported(std::string(w) + "(... FROM ...)");
            if (c.parts.size() == 1 && isOneOf(w, {"FROM", "IN", "EXISTS", "ON", "JOIN", "WHERE", "AND", "OR", "NOT",
                                                   "AS", "THEN", "ELSE", "WHEN", "UNION", "ALL", "BY", "USING"}))
                out += " ";
            out += "(";
            emit(c.end + 1, m, out, r);
            out += ")";
            if (pg_ && c.parts.size() == 1 && isOneOf(w, {"FROM", "JOIN"}) && isWord(c.end + 1, "SELECT") &&
                !hasAlias(m + 1))
                out += " KORVA_SUB" + std::to_string(c.end);
            return m + 1;
        }
        if (isPseudo(c) || !functionOf(c).empty()) out += "()";
        return c.end;
    }

    // DECODE and NVL2 on the server: a CASE (DECODE's null matches a null, as in Oracle).
    int caseOf(const Chain& c, std::string& out, Rewritten& r) {
        const std::string_view w = up(c.parts[0]);
        auto args = arguments(c.end);
        space(out);
        auto arg = [&](std::size_t k) {
            out += "(";
            emit(args[k].first, args[k].second, out, r);
            out += ")";
        };
        if (w == "NVL2") {
            if (args.size() != 3) throw db::DatabaseError("ORA-00909: invalid number of arguments");
            out += "CASE WHEN ";
            arg(0);
            out += " IS NOT NULL THEN ";
            arg(1);
            out += " ELSE ";
            arg(2);
            out += " END";
            return match_[c.end] + 1;
        }
        if (args.size() < 3) throw db::DatabaseError("ORA-00938: not enough arguments for function DECODE");
        out += "CASE";
        std::size_t k = 1;
        for (; k + 1 < args.size(); k += 2) {
            out += " WHEN ";
            arg(0);
            out += " IS NOT DISTINCT FROM ";
            arg(k);
            out += " THEN ";
            arg(k + 1);
        }
        if (k < args.size()) {
            out += " ELSE ";
            arg(k);
        }
        out += " END";
        return match_[c.end] + 1;
    }

    // LISTAGG on the server, from the aggregate the Oracle forms make of it (sql_oracle_forms.h):
    // string_agg in the WITHIN GROUP order; DISTINCT keeps the first of equal values in that order.
    // ORA_LISTAGG checks the host's 4000-byte limit of a text.
    int listaggOf(const Chain& c, std::string& out, Rewritten& r) {
        auto args = arguments(c.end);
        if (args.size() < 3 || args.size() % 2 == 0 || t_[args[0].first].kind != TokenKind::String)
            unsupported("ORA_LISTAGG");
        const bool distinct = t_[args[0].first].text == "'D'";
        auto arg = [&](std::size_t k) {
            out += "(";
            emit(args[k].first, args[k].second, out, r);
            out += ")";
        };
        std::string order;
        for (std::size_t k = 3; k + 1 < args.size(); k += 2) {
            const std::string_view o = t_[args[k].first].text;
            order += order.empty() ? " ORDER BY " : ", ";
            std::string key;
            emit(args[k + 1].first, args[k + 1].second, key, r);
            order += "(" + key + ")";
            order += o.size() == 4 && o[1] == 'D' ? " DESC" : " ASC";
            order += o.size() == 4 && o[2] == 'F' ? " NULLS FIRST" : " NULLS LAST";
        }
        space(out);
        out += distinct ? "ORA_LISTAGG_DISTINCT(ARRAY_AGG(" : "ORA_LISTAGG(STRING_AGG(";
        arg(1);
        if (!distinct) {
            out += ", COALESCE(";
            arg(2);
            out += ", '')";
        }
        out += order + ")";
        if (distinct) {
            out += ", ";
            arg(2);
        }
        out += ")";
        return match_[c.end] + 1;
    }

    // The server's name for a call or pseudo column: NVL is COALESCE; the Oracle functions that
    // PostgreSQL lacks or computes otherwise are ORA_* functions of the korva_sql schema.
    std::string serverName(const Chain& c, const std::string& head) const {
        // A sequence named without its schema is the host's; a missing one fails as the host's.
        if (head.rfind("NEXTVAL('", 0) == 0) return "ORA_" + head;
        if (c.parts.size() != 1 || !c.plain) return head;
        const std::string_view w = up(c.parts[0]);
        if (isPseudo(c)) return "ORA_" + std::string(w);
        if (!c.call) return head;
        if (w == "NVL") return "COALESCE";
        // MAX and MIN of several values (the Oracle forms' row counts) are GREATEST and LEAST.
        if (w == "MAX" || w == "MIN") {
            for (int k = c.end + 1; k < match_[c.end]; k = skip(k))
                if (isPunct(k, ",")) return w == "MAX" ? "ORA_GREATEST" : "ORA_LEAST";
            return head;
        }
        if (w == "GREATEST" || w == "LEAST") return "ORA_" + std::string(w);
        if (isOneOf(w, {"TO_CHAR", "TO_DATE", "TO_NUMBER", "TRUNC", "ROUND", "SUBSTR", "INSTR", "LPAD", "RPAD",
                        "ADD_MONTHS", "LAST_DAY", "MONTHS_BETWEEN", "LENGTH", "TRIM", "LTRIM", "RTRIM"}))
            return "ORA_" + std::string(w);
        return head;
    }

    // Whether the group opening at i stands in a FROM list (after FROM, JOIN or a comma of one).
    bool inFromList(int i) const {
        for (int k = i - 1; k >= 0; --k) {
            if ((isPunct(k, ")") || isWord(k, "END")) && match_[k] >= 0) {
                k = match_[k];
                continue;
            }
            if (isPunct(k, "(")) return false;
            if (t_[k].kind != TokenKind::Word) {
                if (isPunct(k, ",")) continue;
                if (k == i - 1) return false;
                continue;
            }
            if (k == i - 1) return isOneOf(up(k), {"FROM", "JOIN"});
            if (up(k) == "FROM") return isPunct(i - 1, ",");
            if (isClauseWord(up(k)) || up(k) == "SELECT" || up(k) == "ON") return false;
        }
        return false;
    }
    bool hasAlias(int k) const {
        if (k >= int(t_.size())) return false;
        if (t_[k].kind == TokenKind::QuotedIdent) return true;
        return t_[k].kind == TokenKind::Word &&
               !isOneOf(up(k), {"WHERE",  "GROUP", "ORDER",   "UNION", "INTERSECT", "EXCEPT",  "MINUS",  "JOIN",
                                "LEFT",   "RIGHT", "INNER",   "FULL",  "CROSS",     "NATURAL", "ON",     "LIMIT",
                                "OFFSET", "FETCH", "CONNECT", "START", "FOR",       "HAVING",  "WINDOW", "USING"});
    }

    bool isOuterJoinMark(int open) const { return match_[open] == open + 2 && isPunct(open + 1, "+"); }
    void checkOuterJoin(int open) const {
        if (isOuterJoinMark(open)) unsupported("outer join operator (+) in this form; write LEFT JOIN");
    }

    bool isPseudo(const Chain& c) const {
        return c.parts.size() == 1 && c.plain && !c.call && isOneOf(up(c.parts[0]), {"SYSDATE", "USER", "UID"});
    }
    // Whether the chain is rewritten into something other than the same name.
    bool isMapped(const Chain& c) const {
        if (isPseudo(c)) return true;
        if (c.parts.size() < 2 || !c.plain) return false;
        const std::string_view last = up(c.parts.back());
        return last == "NEXTVAL" || !functionOf(c).empty();
    }
    // The text for a name chain (without call arguments).
    std::string expressionHead(const Chain& c) const {
        std::size_t n = c.parts.size();
        if (n == 1)
            return t_[c.parts[0]].kind == TokenKind::Word ? std::string(up(c.parts[0]))
                                                          : std::string(t_[c.parts[0]].text);
        if (c.plain) {
            const std::string_view last = up(c.parts.back());
            if (last == "CURRVAL" && !pg_) unsupported("CURRVAL");
            if (last == "NEXTVAL" || last == "CURRVAL") {
                if (n > 3) unsupported("sequence name " + joined(c, n, "."));
                if (pg_) return std::string(last) + "('" + joined(c, n - 1, ".") + "')";
                return "ORA_NEXTVAL('" + joined(c, n - 1, ".") + "')";
            }
            std::string fn = functionOf(c);
            if (!fn.empty()) return pg_ ? serverFunction(fn) : fn;
            if (isHostSchema(up(c.parts[0])) && pg_) {
                // Real schemas on the server, whose functions the server itself resolves.
                if (n > 3) unsupported("name " + joined(c, n, "."));
                if (up(c.parts[0]) == "KORVA" && up(c.parts[1]) == "DUAL")
                    return n == 3 ? "DUAL." + std::string(up(c.parts[2])) : "DUAL";
                // The session's own rows (key lists, session parameters): temporary tables of the
                // session, named as the stand-in stores them.
                if (schema::isSessionTable(up(c.parts[0]), up(c.parts[1])))
                    return "PG_TEMP." + std::string(up(c.parts[0])) + "__" + std::string(up(c.parts[1])) +
                           (n == 3 ? "." + std::string(up(c.parts[2])) : "");
                // A function of the host's schemas that the session's catalog does not list is
                // missing (without a catalog, the server resolves it).
                if (!cat_.listsFunctions) return n == 3 && c.call ? serverFunction(joined(c, n, "__")) : joined(c, n, ".");
                int before = c.parts[0] - 1;
                bool tableContext = before >= 0 && t_[before].kind == TokenKind::Word &&
                                    isOneOf(up(before), {"INTO", "TABLE", "ON", "REFERENCES", "VIEW", "INDEX"});
                if (c.call && n == 2 && !tableContext)
                    throw db::DatabaseError("function " + joined(c, n, ".") + " is not defined");
                if (c.call && n == 3 && !isOuterJoinMark(c.end))
                    throw db::DatabaseError("function " + joined(c, n, ".") + " does not exist");
                return joined(c, n, ".");
            }
            if (isHostSchema(up(c.parts[0]))) {
                if (n > 3) unsupported("name " + joined(c, n, "."));
                std::string rel = up(c.parts[0]) == "KORVA" && up(c.parts[1]) == "DUAL"
                                      ? std::string("DUAL")
                                      : std::string(up(c.parts[0])) + "__" + std::string(up(c.parts[1]));
                // A table name may be followed by its column list (INSERT INTO T(...), ON T(...)).
                int before = c.parts[0] - 1;
                bool tableContext = before >= 0 && t_[before].kind == TokenKind::Word &&
                                    isOneOf(up(before), {"INTO", "TABLE", "ON", "REFERENCES", "VIEW", "INDEX"});
                if (c.call && n == 2 && !tableContext && !cat_.relations.count(rel))
                    throw db::DatabaseError("function " + joined(c, n, ".") + " is not defined");
                if (c.call && n == 3 && !isOuterJoinMark(c.end))
                    throw db::DatabaseError("function " + joined(c, n, ".") + " does not exist");
                return n == 3 ? rel + "." + std::string(up(c.parts[2])) : rel;
            }
        }
        // SQLite has no call of a dotted name: it is a package function that is not there.
        int before = c.parts[0] - 1;
        bool tableContext = before >= 0 && t_[before].kind == TokenKind::Word &&
                            isOneOf(up(before), {"INTO", "TABLE", "ON", "REFERENCES", "VIEW", "INDEX"});
        if (c.plain && c.call && !isOuterJoinMark(c.end) && !tableContext)
            throw db::DatabaseError("function " + joined(c, n, ".") + " does not exist");
        std::string r;
        for (std::size_t j = 0; j < n; ++j) {
            if (j) r += ".";
            int p = c.parts[j];
            r += t_[p].kind == TokenKind::Word ? up(p) : t_[p].text;
        }
        return r;
    }

    // ---- select lists ------------------------------------------------------------------------

    int selectList(int i, int b, std::string& out, Rewritten& r) {
        space(out);
        out += "SELECT";
        int j = i + 1;
        if (j < b && (isWord(j, "DISTINCT") || isWord(j, "ALL") || isWord(j, "UNIQUE"))) {
            out += isWord(j, "ALL") ? " ALL" : " DISTINCT";
            ++j;
        }
        int e = j;
        while (e < b && !isPunct(e, ";") && !(t_[e].kind == TokenKind::Word && isClauseWord(up(e)))) e = skip(e);
        int s = j;
        for (int k = j; k <= e; k = (k == e ? e + 1 : skip(k))) {
            if (k == e || isPunct(k, ",")) {
                if (k == s) throw db::DatabaseError("empty item in a select list");
                if (s > j) out += ",";
                selectItem(s, k, out, r);
                s = k + 1;
            }
        }
        return e;
    }

    void selectItem(int s, int e, std::string& out, Rewritten& r) {
        int exprEnd = e;
        std::string name;
        bool hasAlias = false;
        int last = e - 1;
        if (e - s >= 2 && (t_[last].kind == TokenKind::QuotedIdent ||
                           (t_[last].kind == TokenKind::Word && !isReservedTail(up(last))))) {
            if (isWord(last - 1, "AS")) {
                hasAlias = true;
                exprEnd = last - 1;
            } else if (endsOperand(last - 1) && !isPunct(last - 1, ".")) {
                hasAlias = true;
                exprEnd = last;
            }
        }
        if (hasAlias) name = t_[last].kind == TokenKind::QuotedIdent ? unquote(t_[last].text) : std::string(up(last));
        bool plainColumn = false;
        if (!hasAlias) {
            if (isPunct(s, "*") && e == s + 1) plainColumn = true;
            if ((t_[s].kind == TokenKind::Word || t_[s].kind == TokenKind::QuotedIdent)) {
                Chain c = chainAt(s);
                if (!c.call && !isMapped(c)) {
                    if (c.end == e) {
                        plainColumn = true;
                        name = lastName(c);
                    } else if (c.end + 2 == e && isPunct(c.end, ".") && isPunct(c.end + 1, "*")) {
                        plainColumn = true;
                    }
                }
            }
            if (!plainColumn) {
                // Oracle names an unaliased expression by its text, in upper case and without blanks.
                for (int k = s; k < e; ++k) {
                    if (t_[k].kind == TokenKind::Word || t_[k].kind == TokenKind::Param) name += up(k);
                    else if (t_[k].kind == TokenKind::String) name += upperAscii(t_[k].text);
                    else name += t_[k].text;
                }
            }
        }
        // A date the statement computes (arithmetic, a CASE, NVL...) is checked against the
        // calendar where it leaves the statement; a column and SYSDATE are dates as they stand.
        const bool dateArithmetic = !pg_ && isDate(s, exprEnd, r) && !isColumnOrPseudo(s, exprEnd);
        if (dateArithmetic) {
            space(out);
            out += "ORA_DATE(";
        }
        emit(s, exprEnd, out, r);
        if (dateArithmetic) out += ")";
        if (hasAlias) {
            out += " AS ";
            out += t_[last].kind == TokenKind::QuotedIdent ? quotedName(last) : std::string(up(last));
        } else if (!plainColumn) {
            out += " AS " + quoteName(name);
        }
        if (!name.empty() && isDate(s, exprEnd, r)) r.dateNames.insert(name);
        if ((hasAlias || plainColumn) && t_[last].kind == TokenKind::QuotedIdent) r.quotedNames.insert(name);
    }

    // ---- date typing -------------------------------------------------------------------------

    bool isColumnOrPseudo(int s, int e) const {
        if (t_[s].kind != TokenKind::Word && t_[s].kind != TokenKind::QuotedIdent) return false;
        const Chain c = chainAt(s);
        return c.end == e && !c.call && (isPseudo(c) || !isMapped(c));
    }

    std::vector<std::pair<int, int>> arguments(int open) const {
        std::vector<std::pair<int, int>> args;
        int close = match_[open];
        int s = open + 1;
        for (int k = s; k <= close; k = (k == close ? close + 1 : skip(k)))
            if (k == close || isPunct(k, ",")) {
                if (k > s) args.push_back({s, k});
                s = k + 1;
            }
        return args;
    }

    // Index behind the first argument of the call whose "(" is at open.
    int argumentEnd(int open) const {
        int k = open + 1;
        while (k < match_[open] && !isPunct(k, ",")) k = skip(k);
        return k;
    }

    bool isDate(int s, int e, const Rewritten& r) const {
        if (s >= e) return false;
        bool result = false;
        bool firstOperand = true;
        char op = '+';
        int k = s;
        while (k < e) {
            if (!firstOperand) {
                if (isPunct(k, "+")) op = '+';
                else if (isPunct(k, "-")) op = '-';
                else return false;
                ++k;
            } else if (isPunct(k, "-") || isPunct(k, "+")) {
                return false;
            }
            if (k >= e) return false;
            int end = operandEnd(k, e);
            bool d = operandIsDate(k, end, r);
            if (isWord(end, "OVER") && isPunct(end + 1, "(")) end = match_[end + 1] + 1;  // an analytic call
            for (; end < e && (isPunct(end, "*") || isPunct(end, "/")); d = false) end = operandEnd(end + 1, e);
            if (firstOperand) result = d;
            else if (op == '+') result = result != d;
            else result = result && !d;
            firstOperand = false;
            k = end;
        }
        return result;
    }

    bool operandIsDate(int s, int e, const Rewritten& r) const {
        if (isPunct(s, "(")) {
            if (match_[s] + 1 != e) return false;
            if (!isWord(s + 1, "SELECT")) return isDate(s + 1, e - 1, r);
            // A scalar subquery: typed by its first item.
            int a = s + 2, b = a;
            while (b < e - 1 && !isPunct(b, ",") && !(t_[b].kind == TokenKind::Word && isClauseWord(up(b))))
                b = skip(b);
            if (b - a >= 2 && t_[b - 1].kind == TokenKind::Word && !isReservedTail(up(b - 1)) && endsOperand(b - 2))
                b -= isWord(b - 2, "AS") ? 2 : 1;
            return isDate(a, b, r);
        }
        if (isWord(s, "CASE")) {
            for (int k = s + 1; k < e - 1; k = skip(k))
                if (isWord(k, "THEN")) {
                    int v = k + 1;
                    while (v < e - 1 && !isWord(v, "WHEN") && !isWord(v, "ELSE")) v = skip(v);
                    return isDate(k + 1, v, r);
                }
            return false;
        }
        if (t_[s].kind != TokenKind::Word && t_[s].kind != TokenKind::QuotedIdent) return false;
        Chain c = chainAt(s);
        if (!c.call) {
            if (isPseudo(c)) return up(s) == "SYSDATE";
            if (isMapped(c)) return false;
            std::string n = lastName(c);
            return cat_.dateColumns.count(n) || r.dateNames.count(n);
        }
        std::string_view f = c.parts.size() == 1 ? up(s) : std::string_view();
        auto args = arguments(c.end);
        auto argDate = [&](std::size_t i) { return i < args.size() && isDate(args[i].first, args[i].second, r); };
        if (isOneOf(f, {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "SYSDATE"})) return true;
        if (isOneOf(f, {"TRUNC", "ROUND", "NVL", "COALESCE", "IFNULL", "GREATEST", "LEAST", "MAX", "MIN"}))
            return argDate(0);
        if (f == "NVL2") return argDate(1);
        if (f == "DECODE") return argDate(2);
        return false;
    }

    std::string_view src_;
    std::string upper_;  // src_ in upper case
    std::vector<Token> t_;
    // The added words in upper case, by their text: the forms add many of a few words (AND).
    std::unordered_map<std::string_view, std::string> addedUp_;
    std::vector<int> match_;
    const Catalog& cat_;
    const bool pg_;  // written for the server (see Dialect)
};

}  // namespace

bool isHostSchema(std::string_view n) {
    static constexpr std::array<std::string_view, 10> schemas = {"KORVA",     "KORVA_FIN", "KORVA_VEN", "KORVA_FIS",
                                                                 "KORVA_MAT", "KORVA_RH",  "KORVA_GER", "KORVA_PEC",
                                                                 "KORVA_PCP", "KORVA_ACAD"};
    return std::find(schemas.begin(), schemas.end(), n) != schemas.end();
}

Rewritten rewriteOracle(std::string_view sql, const Catalog& catalog, Dialect dialect) {
    std::deque<std::string> added;  // the texts of the tokens the structural forms add
    Rewritten r = Rewriter(sql, rewriteOracleForms(tokenize(sql), added), catalog, dialect).run();
    // The server's numbers are exact and its errors its own: no arithmetic rewriting there.
    if (dialect == Dialect::Postgres) return r;
    for (auto& part : r.parts)
        if (part.kind == RewrittenPart::Kind::Sql) part.sql = withHostArithmetic(part.sql);
    return r;
}

}  // namespace hostdb
