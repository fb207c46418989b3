/*
 * Reads SQL statements just far enough to tell which row an UPDATE or DELETE touches, which
 * columns it sets and where a query's columns come from. The readers first turn their text into
 * tokens, then walk them by index while keeping a parenthesis depth, so that commas and clause
 * words inside a function call or subquery do not split the statement. Conditions, expressions and
 * subqueries are cut from the source text by token offsets, so their spacing and literals stay as
 * written. A statement whose shape a reader does not accept gives std::nullopt. storedRowQuery
 * turns an accepted statement into a SELECT of the same row, and sameStoredValue compares a value
 * read back with the one held.
 */
#include "platform/db/row_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "platform/text/case.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"

namespace db {

namespace {

// The text is a view into the statement passed to tokens(), so that string must outlive the
// tokens. The offsets let a caller cut a whole run of tokens out of the source, with the spaces
// and comments between them.
struct Token {
    enum Kind { Word, Param, Literal, Punct } kind;
    std::string_view text;  // a parameter without its colon
    size_t begin, end;      // in the statement
};

// The dot is a word character, which makes "C.VALOR" one token. Bytes from 0x80 up count too, so a
// name with UTF-8 letters is not broken. The cast is needed because std::isalnum is undefined for
// a negative char.
bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}
// Narrower than wordChar: a parameter name ends at a dot, "$" or "#".
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Words (dotted names count as one), parameters, literals and punctuation, comments left out;
// nothing when a literal or comment is not closed.
std::optional<std::vector<Token>> tokens(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (s.compare(i, 2, "--") == 0) {
            size_t j = s.find('\n', i);
            // The newline itself is left for the whitespace branch; a line comment on the last
            // line simply ends the scan.
            i = j == std::string_view::npos ? n : j;
        } else if (s.compare(i, 2, "/*") == 0) {
            size_t j = s.find("*/", i + 2);
            if (j == std::string_view::npos) return std::nullopt;
            i = j + 2;
        } else if (c == '\'' || c == '"') {
            size_t j = i + 1;
            for (;; ++j) {
                if (j >= n) return std::nullopt;
                // A doubled quote stands for one quote inside the text, so 'a''b' is a single
                // literal. Without this a semicolon or parenthesis in the second half would be
                // read as SQL.
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            // A quoted name is a word; a quoted text is a literal.
            out.push_back({c == '"' ? Token::Word : Token::Literal, s.substr(i, j + 1 - i), i, j + 1});
            i = j + 1;
        } else if (c == ':' && i + 1 < n && nameChar(s[i + 1])) {
            // A colon with no name character after it falls through to punctuation, as in ":=",
            // which gives ':' and '='.
            size_t j = i + 1;
            while (j < n && nameChar(s[j])) ++j;
            out.push_back({Token::Param, s.substr(i + 1, j - i - 1), i, j});
            i = j;
        } else if (wordChar(c)) {
            size_t j = i;
            while (j < n && wordChar(s[j])) ++j;
            out.push_back({Token::Word, s.substr(i, j - i), i, j});
            i = j;
        } else {
            // One character for each token, so "<=" becomes two. The callers look for just
            // parentheses, commas, semicolons, '=' and '*'.
            out.push_back({Token::Punct, s.substr(i, 1), i, i + 1});
            ++i;
        }
    }
    return out;
}

// A quoted name keeps its quotes in the token, so "SET" in double quotes is not taken for the
// keyword.
bool isWord(const Token& t, std::string_view w) { return t.kind == Token::Word && text::sameText(t.text, w); }
bool isPunct(const Token& t, char c) { return t.kind == Token::Punct && t.text[0] == c; }

// Words that cannot be a table or an alias. In "UPDATE CONTRATO SET ..." this keeps SET from being
// read as the alias of CONTRATO.
bool reserved(const Token& t) {
    for (const char* w : {"SET", "WHERE", "FROM", "RETURNING"})
        if (isWord(t, w)) return true;
    return false;
}

// The table and its alias from toks[k]; k moves past them.
bool readTable(const std::vector<Token>& toks, size_t& k, RowStatement& r) {
    // On failure k has not moved and r is unchanged.
    if (k >= toks.size() || toks[k].kind != Token::Word || reserved(toks[k])) return false;
    r.table = std::string(toks[k++].text);
    if (k < toks.size() && toks[k].kind == Token::Word && !reserved(toks[k])) r.alias = std::string(toks[k++].text);
    return true;
}

// The condition after the WHERE at toks[k]: the rest of the statement, which must hold no
// second statement and no parenthesis left open.
bool readWhere(std::string_view sql, const std::vector<Token>& toks, size_t k, RowStatement& r) {
    if (k >= toks.size() || !isWord(toks[k], "WHERE")) return false;
    // One past the last token of the condition; closing semicolons are dropped here so that the
    // loop below can refuse a semicolon anywhere else.
    size_t last = toks.size();
    while (last > k + 1 && isPunct(toks[last - 1], ';')) --last;
    // A WHERE with nothing after it is refused.
    if (last <= k + 1) return false;
    int depth = 0;
    for (size_t i = k + 1; i < last; ++i) {
        if (isPunct(toks[i], ';') || isWord(toks[i], "RETURNING")) return false;
        if (isPunct(toks[i], '(')) ++depth;
        // Counting alone is not enough: "A = 1) OR (B = 2" has as many opening as closing
        // parentheses, but the depth falls to -1 at the first one and the condition is refused.
        if (isPunct(toks[i], ')') && --depth < 0) return false;
    }
    if (depth != 0) return false;
    // Cut from the first token to the end of the last one, so comments inside the condition stay
    // and a comment after it falls away.
    r.where = std::string(sql.substr(toks[k + 1].begin, toks[last - 1].end - toks[k + 1].begin));
    return true;
}

std::string unquoted(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != '"') out += c;
    return out;
}

// Splits at the last dot: both "C.VALOR" and "KORVA_FIN.CONTRATO.VALOR" give "VALOR". The result
// is a view into the argument.
std::string_view baseName(std::string_view name) {
    auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// An empty text or blob counts as null, as Oracle treats an empty string; otherwise a field
// cleared to "" would differ from the null the database gives back.
bool nullish(const text::Variant& v) {
    using T = text::Variant::Type;
    if (v.isNull()) return true;
    if (v.type() == T::Text) return v.get<std::string>().empty();
    if (v.type() == T::Blob) return v.get<text::Blob>().empty();
    return false;
}

}  // namespace

// Accepts UPDATE table [alias] SET items WHERE condition. Comments before the UPDATE do no harm,
// since tokens() has dropped them.
std::optional<RowStatement> readUpdateStatement(std::string_view sql) {
    auto toks = tokens(sql);
    if (!toks || toks->empty() || !isWord((*toks)[0], "UPDATE")) return std::nullopt;
    RowStatement r;
    size_t k = 1;
    if (!readTable(*toks, k, r)) return std::nullopt;
    if (k >= toks->size() || !isWord((*toks)[k], "SET")) return std::nullopt;
    ++k;
    // The SET items, split at the commas outside parentheses, up to the WHERE. An item that is not
    // "COLUMN = value" writes what the check cannot see: the statement is not read at all.
    std::vector<Token> item;
    int depth = 0;
    bool shaped = true;
    // Turns the collected tokens into one SetItem. It reports a bad shape through `shaped` because
    // it is called from inside the loop; the function returns nothing afterwards, so a half-filled
    // r never gets out.
    auto takeItem = [&] {
        // The shortest item is three tokens: column, '=' and a value. "(A, B) = (SELECT ...)"
        // starts with punctuation and so makes the whole statement unreadable.
        if (item.size() < 3 || item[0].kind != Token::Word || !isPunct(item[1], '=')) {
            shaped = false;
            return;
        }
        // "VALOR = :VALOR * :TAXA" gives VALOR with both parameters; "VALOR = :OLD_VALOR" or a
        // constant gives VALOR with an empty list, which still tells that the column is written.
        SetItem set{std::string(item[0].text), {}};
        for (size_t i = 2; i < item.size(); ++i)
            if (item[i].kind == Token::Param && !text::startsWithText(item[i].text, "OLD_"))
                set.params.emplace_back(item[i].text);
        r.sets.push_back(std::move(set));
        item.clear();
    };
    for (; k < toks->size(); ++k) {
        const Token& t = (*toks)[k];
        // A WHERE deeper down belongs to a subquery in a SET value and does not end the list.
        if (depth == 0 && isWord(t, "WHERE")) break;
        if (isPunct(t, ';')) return std::nullopt;
        if (isPunct(t, '(')) ++depth;
        if (isPunct(t, ')')) --depth;
        // In "A = NVL(:A, 0), B = :B" the first comma is at depth 1 and stays in the item; the
        // second ends it.
        if (depth == 0 && isPunct(t, ',')) {
            takeItem();
            continue;
        }
        item.push_back(t);
    }
    // The last item has no comma after it and is still waiting here. An empty one means "SET
    // WHERE" or a comma just before the WHERE.
    if (item.empty() || depth != 0) return std::nullopt;
    takeItem();
    if (!shaped) return std::nullopt;
    // If the loop ran off the end there is no WHERE, and readWhere refuses the statement.
    if (!readWhere(sql, *toks, k, r)) return std::nullopt;
    return r;
}

// FROM may be left out, as Oracle allows. `sets` stays empty, since a delete writes no column.
std::optional<RowStatement> readDeleteStatement(std::string_view sql) {
    auto toks = tokens(sql);
    if (!toks || toks->empty() || !isWord((*toks)[0], "DELETE")) return std::nullopt;
    RowStatement r;
    size_t k = 1;
    if (k < toks->size() && isWord((*toks)[k], "FROM")) ++k;
    if (!readTable(*toks, k, r)) return std::nullopt;
    if (!readWhere(sql, *toks, k, r)) return std::nullopt;
    return r;
}

// The pieces are split, not checked: one that starts with IF comes back as it is, and
// readUpdateStatement or readDeleteStatement then turns it down. "BEGIN END" is a block of no
// statements, an empty vector rather than nothing.
std::optional<std::vector<std::string>> blockStatements(std::string_view sql) {
    auto toks = tokens(sql);
    if (!toks || toks->size() < 2 || !isWord(toks->front(), "BEGIN")) return std::nullopt;
    size_t last = toks->size();
    while (last > 1 && isPunct((*toks)[last - 1], ';')) --last;
    if (!isWord((*toks)[last - 1], "END")) return std::nullopt;
    const size_t endAt = last - 1;  // the END
    std::vector<std::string> out;
    // Takes the tokens from b up to but not including e; an empty range adds nothing, so ";;"
    // yields no blank statement.
    const auto take = [&](size_t b, size_t e) {
        if (e > b) out.emplace_back(sql.substr((*toks)[b].begin, (*toks)[e - 1].end - (*toks)[b].begin));
    };
    size_t first = 1;
    int depth = 0;
    for (size_t i = 1; i < endAt; ++i) {
        const Token& t = (*toks)[i];
        if (isPunct(t, '(')) ++depth;
        if (isPunct(t, ')')) --depth;
        if (depth == 0 && isPunct(t, ';')) {
            take(first, i);
            first = i + 1;
        }
    }
    // Picks up a last statement written without a semicolon before END.
    take(first, endAt);
    if (depth != 0) return std::nullopt;
    return out;
}

namespace {

bool anyWord(const Token& t, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (isWord(t, w)) return true;
    return false;
}

// These words can stand between two sources, so they are skipped before a source and never taken
// as the alias of the one before.
bool joinWord(const Token& t) {
    return anyWord(t, {"JOIN", "LEFT", "RIGHT", "FULL", "INNER", "OUTER", "CROSS", "NATURAL"});
}

// The sources of a FROM list: tables with their aliases and aliased subqueries.
std::vector<SelectSource> readSources(std::string_view sql, const std::vector<Token>& toks, size_t from, size_t to) {
    // Example: "CONTRATO C LEFT JOIN MOEDA M ON M.ID = C.MOEDA" gives CONTRATO with alias C and
    // MOEDA with alias M; the ON condition is passed over.
    std::vector<SelectSource> out;
    size_t k = from;
    while (k < to) {
        while (k < to && (joinWord(toks[k]) || isPunct(toks[k], ','))) ++k;
        if (k >= to) break;
        SelectSource s;
        if (isPunct(toks[k], '(')) {
            const size_t open = k;
            int depth = 0;
            for (; k < to; ++k) {
                if (isPunct(toks[k], '(')) ++depth;
                if (isPunct(toks[k], ')') && --depth == 0) break;
            }
            // The outer parentheses are left out, so the text can be given to readSelectList
            // again. Empty or unclosed parentheses leave it empty.
            if (k < to && k > open + 1)
                s.subquery = std::string(sql.substr(toks[open + 1].begin, toks[k - 1].end - toks[open + 1].begin));
            ++k;
        } else if (toks[k].kind == Token::Word) {
            s.table = std::string(toks[k++].text);
        } else {
            // Any other token is stepped over; without the step the outer loop would stay on it
            // forever.
            ++k;
            continue;
        }
        if (k < to && isWord(toks[k], "AS")) ++k;
        if (k < to && toks[k].kind == Token::Word && !joinWord(toks[k]) && !anyWord(toks[k], {"ON", "USING"}))
            s.alias = unquoted(toks[k++].text);
        out.push_back(std::move(s));
        // The rest of this source (a join's condition) up to the next one.
        int depth = 0;
        // Stops at a comma or JOIN outside parentheses, so a comma in "ON F(A, B) = 1" does not
        // start a new source.
        for (; k < to; ++k) {
            if (isPunct(toks[k], '(')) ++depth;
            if (isPunct(toks[k], ')')) --depth;
            if (depth == 0 && (isPunct(toks[k], ',') || isWord(toks[k], "JOIN"))) break;
        }
    }
    return out;
}

}  // namespace

// The text must begin with SELECT, so a query that opens with WITH is refused. Unlike the row
// statements, a semicolon outside parentheses refuses it even at the very end.
std::optional<SelectList> readSelectList(std::string_view sql) {
    auto toks = tokens(sql);
    if (!toks || toks->empty() || !isWord((*toks)[0], "SELECT")) return std::nullopt;
    const auto& t = *toks;
    SelectList out;
    size_t k = 1;
    if (k < t.size() && anyWord(t[k], {"DISTINCT", "ALL", "UNIQUE"})) ++k;
    // A compound query's rows come from more than one select list.
    {
        // Runs over the entire statement before any item is read; a UNION inside a subquery is at
        // depth 1 or more and is allowed.
        int depth = 0;
        for (size_t i = k; i < t.size(); ++i) {
            if (isPunct(t[i], '(')) ++depth;
            if (isPunct(t[i], ')') && --depth < 0) return std::nullopt;
            if (depth == 0 && (anyWord(t[i], {"UNION", "INTERSECT", "MINUS", "EXCEPT"}) || isPunct(t[i], ';')))
                return std::nullopt;
        }
        if (depth != 0) return std::nullopt;
    }
    // Reads the item made of tokens b up to but not including e; false for an empty item, which
    // makes the whole list unreadable.
    auto takeItem = [&](size_t b, size_t e) {
        if (b >= e) return false;
        SelectItem item;
        const size_t n = e - b;
        // The tokenizer gives "C.*" as the word "C." followed by '*', because the dot is a word
        // character; hence the two-token form and the dot cut off the qualifier.
        if ((n == 1 && isPunct(t[b], '*')) ||
            (n == 2 && t[b].kind == Token::Word && t[b].text.back() == '.' && isPunct(t[b + 1], '*'))) {
            item.star = true;
            if (n == 2) item.qualifier = unquoted(t[b].text.substr(0, t[b].text.size() - 1));
            out.items.push_back(std::move(item));
            return true;
        }
        size_t exprEnd = e;
        const Token& last = t[e - 1];
        // Decides whether the last word is an alias. "SUM(V) TOTAL" and "A * B TOTAL" have one,
        // after ')' and after a word; "A + B" has none, since B follows an operator. A closing END
        // or NULL belongs to the expression, as in "CASE ... END".
        if (n >= 2 && last.kind == Token::Word && !anyWord(last, {"END", "NULL"})) {
            const Token& before = t[e - 2];
            if (isWord(before, "AS")) exprEnd = e - 2;
            else if (before.kind != Token::Punct || isPunct(before, ')')) exprEnd = e - 1;
            if (exprEnd < e) item.name = unquoted(last.text);
        }
        if (exprEnd <= b) return false;
        // A single word is read as a plain column: "C.NUMERO N" gives column NUMERO, qualifier C
        // and name N, and without the alias the name is NUMERO too.
        if (exprEnd == b + 1 && t[b].kind == Token::Word) {
            const auto dot = t[b].text.rfind('.');
            item.column = unquoted(baseName(t[b].text));
            if (dot != std::string_view::npos) item.qualifier = unquoted(t[b].text.substr(0, dot));
            if (item.name.empty()) item.name = item.column;
        }
        for (size_t i = b; i < exprEnd; ++i)
            if (t[i].kind == Token::Param) item.hasParams = true;
        item.expression = std::string(sql.substr(t[b].begin, t[exprEnd - 1].end - t[b].begin));
        out.items.push_back(std::move(item));
        return true;
    };
    int depth = 0;
    size_t start = k;
    for (; k < t.size(); ++k) {
        if (isPunct(t[k], '(')) ++depth;
        if (isPunct(t[k], ')')) --depth;
        // A FROM or comma inside parentheses belongs to the item, as in "EXTRACT(YEAR FROM D)".
        if (depth != 0) continue;
        if (isWord(t[k], "FROM")) break;
        if (isPunct(t[k], ',')) {
            if (!takeItem(start, k)) return std::nullopt;
            start = k + 1;
        }
    }
    // A SELECT without a FROM is refused; otherwise the item before the FROM is taken here, as no
    // comma follows it.
    if (k >= t.size() || !takeItem(start, k)) return std::nullopt;
    const size_t from = k + 1;
    size_t to = from;
    // The source list runs to the first clause word outside parentheses, or to the end of the
    // text.
    for (depth = 0; to < t.size(); ++to) {
        if (isPunct(t[to], '(')) ++depth;
        if (isPunct(t[to], ')')) --depth;
        if (depth == 0 && anyWord(t[to], {"WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "FOR", "OFFSET",
                                          "FETCH", "LIMIT"}))
            break;
    }
    out.sources = readSources(sql, t, from, to);
    return out;
}

// "C.VALOR * :TAXA" from C to S becomes "S.VALOR * :TAXA", and with an empty `to` "VALOR * :TAXA".
// Literals, parameters and unqualified names are copied unchanged; an expression that cannot be
// split into tokens comes back as it was.
std::string requalified(std::string_view expression, std::string_view from, std::string_view to) {
    auto toks = tokens(expression);
    if (!toks || from.empty()) return std::string(expression);
    std::string out;
    size_t at = 0;
    for (const Token& t : *toks) {
        if (t.kind != Token::Word) continue;
        const auto dot = t.text.rfind('.');
        // The whole qualifier must match: in "KORVA_FIN.C.VALOR" it is "KORVA_FIN.C", not C.
        if (dot == std::string_view::npos || !text::sameText(unquoted(t.text.substr(0, dot)), unquoted(from))) continue;
        out += expression.substr(at, t.begin - at);
        if (!to.empty()) out += std::string(to) + ".";
        out += t.text.substr(dot + 1);
        // `at` marks the first source character not yet copied, so the text between replaced names
        // is carried over whole.
        at = t.end;
    }
    return out + std::string(expression.substr(at));
}

// An unqualified name counts as a match whichever table it belongs to, because the text alone
// cannot tell. An expression that cannot be split into tokens reads nothing.
bool readsColumn(std::string_view expression, std::string_view qualifier, std::string_view column) {
    auto toks = tokens(expression);
    if (!toks) return false;
    for (const Token& t : *toks) {
        if (t.kind != Token::Word) continue;
        const auto dot = t.text.rfind('.');
        const std::string_view base = dot == std::string_view::npos ? t.text : t.text.substr(dot + 1);
        if (!text::sameText(unquoted(base), unquoted(baseName(column)))) continue;
        if (dot == std::string_view::npos ||
            (!qualifier.empty() && text::sameText(unquoted(t.text.substr(0, dot)), unquoted(qualifier))))
            return true;
    }
    return false;
}

// The alias comes from the argument, not from s.alias, so it must agree with the qualifiers used
// in the expressions and in the condition. Parameters in the condition stay in the text for the
// caller to bind.
std::string storedRowQuery(const RowStatement& s, const std::vector<std::string>& expressions,
                           std::string_view alias) {
    std::string sql = "SELECT ";
    if (expressions.empty()) sql += "1";
    for (size_t i = 0; i < expressions.size(); ++i) sql += (i ? ", " : "") + expressions[i];
    sql += " FROM " + s.table;
    if (!alias.empty()) sql += " " + std::string(alias);
    return sql + " WHERE " + s.where;
}

// Here the qualifier counts: "KORVA_FIN.CONTRATO" and "CONTRATO" are different names, while
// sameColumnName takes "C.VALOR" and "VALOR" as the same.
bool sameTableName(std::string_view a, std::string_view b) { return text::sameText(unquoted(a), unquoted(b)); }

bool sameColumnName(std::string_view a, std::string_view b) {
    return text::sameText(unquoted(baseName(a)), unquoted(baseName(b)));
}

std::string unquotedBaseName(std::string_view name) { return unquoted(baseName(name)); }

bool sameStoredValue(FieldClass cls, const text::Variant& stored, const text::Variant& held) {
    const bool a = nullish(stored), b = nullish(held);
    // Null equals just null; a value on one side alone is a change. From here on both sides hold
    // something.
    if (a || b) return a && b;
    try {
        switch (cls) {
        case FieldClass::Integer:
            // The dataset keeps a number read into an integer field rounded to a whole one.
            if (stored.type() != text::Variant::Type::Text && held.type() != text::Variant::Type::Text)
                return stored.toInt64() == held.toInt64();
            [[fallthrough]];
        case FieldClass::Float:
        case FieldClass::Boolean: {
            const double x = text::toFloat(stored), y = text::toFloat(held);
            // The margin is 1e-9 up to a magnitude of 1 and grows with the value above it: for
            // 1,000,000 it is 0.001. The plain comparison comes first because the difference of
            // two equal infinities is not a number.
            return x == y || std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
        }
        case FieldClass::DateTime:
            // Values are in days, so 0.5 / 86400 is half a second: a fraction lost in storing
            // passes, a whole second's difference is a change.
            return std::fabs(text::toDateTime(stored).days - text::toDateTime(held).days) < 0.5 / 86400;
        case FieldClass::Date:
            // The time is dropped from both sides, so 10:00 and 23:59 of one day are the same
            // date.
            return text::dateOf(text::toDateTime(stored)).days == text::dateOf(text::toDateTime(held)).days;
        case FieldClass::Blob: return stored.toBlob() == held.toBlob();
        default: break;
        }
    } catch (const text::ConversionError&) {
        // A value the class cannot read (text in a number column) is compared as text.
    }
    return text::toText(stored) == text::toText(held);
}

}  // namespace db
