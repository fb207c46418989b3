#pragma once
// Splits Oracle-dialect SQL into tokens. Blanks and comments are dropped (the markers the
// library keeps in comments mean nothing to the engine); literals come back whole.
#include <string>
#include <string_view>
#include <vector>

namespace hostdb {

enum class TokenKind { Word, QuotedIdent, String, Number, Param, Punct };

struct Token {
    TokenKind kind;
    std::string_view text;  // a view into the statement text
};

// As SQLite reads them: a quoted name is in double quotes, backquotes or brackets; a parameter
// is ":", "$", "@" or "#" with a name (and SQLite's "(...)" suffix). Throws db::DatabaseError on
// an unterminated literal, quoted name or comment, or a parameter suffix without its ")".
std::vector<Token> tokenize(std::string_view sql);

// SQL names fold ASCII letters only (SQLite compares names that way).
std::string upperAscii(std::string_view s);

// Pairs each "(" with its ")" and each CASE with its END: the index of the other token of the
// pair, -1 for tokens of no pair. Throws db::DatabaseError for unbalanced parentheses, a CASE
// without END inside parentheses, or nesting deeper than the recursive passes allow.
std::vector<int> matchGroups(const std::vector<Token>& tokens);

// The name inside a quoted identifier, its doubled quotes made single.
std::string unquote(std::string_view quoted);

}  // namespace hostdb
