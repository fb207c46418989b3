#include "platform/db/row_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/text/case.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"

namespace db {

namespace {

struct Token {
    enum Kind { Word, Param, Literal, Punct } kind;
    std::string_view text;  // a parameter without its colon
    size_t begin, end;      // in the statement
};

bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}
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
            i = j == std::string_view::npos ? n : j;
        } else if (s.compare(i, 2, "/*") == 0) {
            size_t j = s.find("*/", i + 2);
            if (j == std::string_view::npos) return std::nullopt;
            i = j + 2;
        } else if (c == '\'' || c == '"') {
            size_t j = i + 1;
            for (;; ++j) {
                if (j >= n) return std::nullopt;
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
            out.push_back({Token::Punct, s.substr(i, 1), i, i + 1});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, std::string_view w) { return t.kind == Token::Word && text::sameText(t.text, w); }
bool isPunct(const Token& t, char c) { return t.kind == Token::Punct && t.text[0] == c; }

bool reserved(const Token& t) {
    for (const char* w : {"SET", "WHERE", "FROM", "RETURNING"})
        if (isWord(t, w)) return true;
    return false;
}

// The table and its alias from toks[k]; k moves past them.
bool readTable(const std::vector<Token>& toks, size_t& k, RowStatement& r) {
    if (k >= toks.size() || toks[k].kind != Token::Word || reserved(toks[k])) return false;
    r.table = std::string(toks[k++].text);
    if (k < toks.size() && toks[k].kind == Token::Word && !reserved(toks[k])) r.alias = std::string(toks[k++].text);
    return true;
}

// The condition after the WHERE at toks[k]: the rest of the statement, which must hold no
// second statement and no parenthesis left open.
bool readWhere(std::string_view sql, const std::vector<Token>& toks, size_t k, RowStatement& r) {
    if (k >= toks.size() || !isWord(toks[k], "WHERE")) return false;
    size_t last = toks.size();
    while (last > k + 1 && isPunct(toks[last - 1], ';')) --last;
    if (last <= k + 1) return false;
    int depth = 0;
    for (size_t i = k + 1; i < last; ++i) {
        if (isPunct(toks[i], ';') || isWord(toks[i], "RETURNING")) return false;
        if (isPunct(toks[i], '(')) ++depth;
        if (isPunct(toks[i], ')') && --depth < 0) return false;
    }
    if (depth != 0) return false;
    r.where = std::string(sql.substr(toks[k + 1].begin, toks[last - 1].end - toks[k + 1].begin));
    return true;
}

std::string unquoted(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != '"') out += c;
    return out;
}

std::string_view baseName(std::string_view name) {
    auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

bool nullish(const text::Variant& v) {
    using T = text::Variant::Type;
    if (v.isNull()) return true;
    if (v.type() == T::Text) return v.get<std::string>().empty();
    if (v.type() == T::Blob) return v.get<text::Blob>().empty();
    return false;
}

}  // namespace

std::optional<RowStatement> readUpdateStatement(std::string_view sql) {
    auto toks = tokens(sql);
    if (!toks || toks->empty() || !isWord((*toks)[0], "UPDATE")) return std::nullopt;
    RowStatement r;
    size_t k = 1;
    if (!readTable(*toks, k, r)) return std::nullopt;
    if (k >= toks->size() || !isWord((*toks)[k], "SET")) return std::nullopt;
    ++k;
    // The SET items, split at the commas outside parentheses, up to the WHERE.
    std::vector<Token> item;
    int depth = 0;
    auto takeItem = [&] {
        if (item.size() == 3 && item[0].kind == Token::Word && isPunct(item[1], '=') && item[2].kind == Token::Param &&
            !text::startsWithText(item[2].text, "OLD_"))
            r.sets.emplace_back(std::string(item[0].text), std::string(item[2].text));
        item.clear();
    };
    bool any = false;
    for (; k < toks->size(); ++k) {
        const Token& t = (*toks)[k];
        if (depth == 0 && isWord(t, "WHERE")) break;
        if (isPunct(t, ';')) return std::nullopt;
        if (isPunct(t, '(')) ++depth;
        if (isPunct(t, ')')) --depth;
        if (depth == 0 && isPunct(t, ',')) {
            takeItem();
            continue;
        }
        item.push_back(t);
        any = true;
    }
    if (!any || depth != 0) return std::nullopt;
    takeItem();
    if (!readWhere(sql, *toks, k, r)) return std::nullopt;
    return r;
}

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

std::string storedRowQuery(const RowStatement& s, const std::vector<std::string>& columns) {
    std::string sql = "SELECT ";
    if (columns.empty()) sql += "1";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
    sql += " FROM " + s.table;
    if (!s.alias.empty()) sql += " " + s.alias;
    return sql + " WHERE " + s.where;
}

bool sameTableName(std::string_view a, std::string_view b) { return text::sameText(unquoted(a), unquoted(b)); }

bool sameColumnName(std::string_view a, std::string_view b) {
    return text::sameText(unquoted(baseName(a)), unquoted(baseName(b)));
}

bool sameStoredValue(FieldClass cls, const text::Variant& stored, const text::Variant& held) {
    const bool a = nullish(stored), b = nullish(held);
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
            return x == y || std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
        }
        case FieldClass::DateTime:
            return std::fabs(text::toDateTime(stored).days - text::toDateTime(held).days) < 0.5 / 86400;
        case FieldClass::Date:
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
