#include "hostdb/sql_tokenizer.h"

#include "platform/db/connection.h"

namespace hostdb {

namespace {

// Names and literals are read as SQLite reads them, so that no quote, bracket or parenthesis can
// mean one thing to the rewriting and another to the engine.
bool isWordStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool isWordChar(unsigned char c) { return isWordStart(c) || (c >= '0' && c <= '9') || c == '$'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The end of a parameter that starts at i ($, @, # or : and a name), as SQLite's own reading
// has it: "::" inside the name and a parenthesised suffix up to ")" belong to it. 0: none.
std::size_t parameterEnd(std::string_view s, std::size_t i) {
    const std::size_t n = s.size();
    auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
    std::size_t k = i + 1, letters = 0;
    while (k < n) {
        const unsigned char c = at(k);
        if (isWordChar(c)) {
            ++letters;
            ++k;
        } else if (c == '(' && letters > 0) {
            ++k;
            while (k < n && !isSpace(at(k)) && at(k) != ')') ++k;
            if (at(k) != ')') throw db::DatabaseError("unrecognized parameter in SQL text");
            return k + 1;
        } else if (c == ':' && at(k + 1) == ':') {
            k += 2;
        } else {
            break;
        }
    }
    return letters > 0 ? k : 0;
}

}  // namespace

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

std::string unquote(std::string_view q) {
    if (q.size() < 2) return {};
    if (q.front() == '[') return std::string(q.substr(1, q.size() - 2));
    const char quote = q.front();
    std::string r;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        r += q[i];
        if (q[i] == quote && i + 2 < q.size() && q[i + 1] == quote) ++i;
    }
    return r;
}

std::vector<int> matchGroups(const std::vector<Token>& t) {
    // Deeper nesting than this is refused before a recursive pass could exhaust the stack.
    constexpr std::size_t kMaxDepth = 200;
    auto is = [&](std::size_t i, TokenKind kind, std::string_view text) {
        if (t[i].kind != kind || t[i].text.size() != text.size()) return false;
        if (kind == TokenKind::Punct) return t[i].text == text;
        for (std::size_t c = 0; c < text.size(); ++c)
            if ((t[i].text[c] & ~0x20) != text[c]) return false;  // text: upper-case letters
        return true;
    };
    std::vector<int> match(t.size(), -1);
    std::vector<int> parens;
    std::vector<std::vector<int>> cases(1);
    std::size_t openCases = 0;  // at every level: a CASE in a CASE in parentheses nests as deep
    for (std::size_t k = 0; k < t.size(); ++k) {
        const int i = int(k);
        if (is(k, TokenKind::Punct, "(")) {
            if (parens.size() + openCases >= kMaxDepth) throw db::DatabaseError("SQL text nested too deeply");
            parens.push_back(i);
            cases.emplace_back();
        } else if (is(k, TokenKind::Punct, ")")) {
            if (parens.empty()) throw db::DatabaseError("unbalanced parentheses in SQL text");
            match[std::size_t(parens.back())] = i;
            match[k] = parens.back();
            parens.pop_back();
            if (!cases.back().empty()) throw db::DatabaseError("CASE without END in SQL text");
            cases.pop_back();
        } else if (is(k, TokenKind::Word, "CASE")) {
            if (parens.size() + openCases >= kMaxDepth) throw db::DatabaseError("SQL text nested too deeply");
            cases.back().push_back(i);
            ++openCases;
        } else if (is(k, TokenKind::Word, "END") && !cases.back().empty()) {
            match[std::size_t(cases.back().back())] = i;
            match[k] = cases.back().back();
            cases.back().pop_back();
            --openCases;
        }
    }
    if (!parens.empty()) throw db::DatabaseError("unbalanced parentheses in SQL text");
    return match;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    out.reserve(s.size() / 2 + 8);  // dense text ("1=1 and 1=1") has a token for every two bytes
    const std::size_t n = s.size();
    std::size_t i = 0;
    auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
    while (i < n) {
        unsigned char c = at(i);
        if (isSpace(c)) {
            ++i;
        } else if (c == '-' && at(i + 1) == '-') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            std::size_t e = s.find("*/", i + 2);
            if (e == std::string_view::npos) throw db::DatabaseError("unterminated comment in SQL text");
            i = e + 2;
        } else if (c == '[') {
            // SQLite's bracketed name: everything up to the first "]", quotes included.
            const std::size_t e = s.find(']', i + 1);
            if (e == std::string_view::npos) throw db::DatabaseError("unterminated quoted name in SQL text");
            out.push_back({TokenKind::QuotedIdent, s.substr(i, e + 1 - i)});
            i = e + 1;
        } else if (c == '\'' || c == '"' || c == '`') {
            std::size_t k = i + 1;
            for (;;) {
                if (k >= n)
                    throw db::DatabaseError(c == '\'' ? "unterminated text literal in SQL text"
                                                      : "unterminated quoted name in SQL text");
                if (static_cast<unsigned char>(s[k]) == c) {
                    if (at(k + 1) == c) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            out.push_back({c == '\'' ? TokenKind::String : TokenKind::QuotedIdent, s.substr(i, k + 1 - i)});
            i = k + 1;
        } else if (isDigit(c) || (c == '.' && isDigit(at(i + 1)))) {
            std::size_t k = i;
            while (isDigit(at(k))) ++k;
            if (at(k) == '.') {
                ++k;
                while (isDigit(at(k))) ++k;
            }
            if ((at(k) == 'e' || at(k) == 'E') &&
                (isDigit(at(k + 1)) || ((at(k + 1) == '+' || at(k + 1) == '-') && isDigit(at(k + 2))))) {
                k += 2;
                while (isDigit(at(k))) ++k;
            }
            out.push_back({TokenKind::Number, s.substr(i, k - i)});
            i = k;
        } else if (isWordStart(c)) {
            std::size_t k = i + 1;
            while (isWordChar(at(k))) ++k;
            out.push_back({TokenKind::Word, s.substr(i, k - i)});
            i = k;
        } else if ((c == ':' || c == '$' || c == '@' || c == '#') && at(i + 1) != ':' && parameterEnd(s, i) > 0) {
            const std::size_t k = parameterEnd(s, i);
            out.push_back({TokenKind::Param, s.substr(i, k - i)});
            i = k;
        } else {
            static constexpr std::string_view two[] = {
                "||", "<=", ">=", "<>", "!=", ":=", "=>", "::", "<<", ">>", "=="};
            std::size_t len = 1;
            for (auto t : two)
                if (s.substr(i, 2) == t) {
                    len = 2;
                    break;
                }
            out.push_back({TokenKind::Punct, s.substr(i, len)});
            i += len;
        }
    }
    return out;
}

}  // namespace hostdb
