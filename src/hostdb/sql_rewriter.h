#pragma once
// Turns one Oracle-dialect statement (or BEGIN ... END; block) into SQLite statements.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace hostdb {

// What the database holds, as the rewriter needs it to tell calls from tables. Upper case.
struct Catalog {
    std::unordered_set<std::string> functions;    // registered SQLite functions, or the server's stored ones
    bool listsFunctions = false;                  // on the server: whether `functions` was read from it
    std::unordered_set<std::string> relations;    // tables and views
    std::unordered_set<std::string> dateColumns;  // column names declared DATE in some table or view
};

struct RewrittenPart {
    enum class Kind { Sql, Commit, Rollback, CreateSequence };
    Kind kind = Kind::Sql;
    std::string sql;         // Sql: SQLite text; CreateSequence: the sequence name
    std::int64_t start = 1;  // CreateSequence only
};

struct Rewritten {
    std::vector<RewrittenPart> parts;
    bool block = false;          // a BEGIN ... END; block (or a lone COMMIT/ROLLBACK)
    bool changesSchema = false;  // CREATE, DROP or ALTER
    // Result columns whose values are dates although no DATE column declares them (SYSDATE,
    // TO_DATE, date arithmetic...): the select lists are typed when the text is rewritten, and
    // every output name found to hold a date is listed here (upper case, as reported).
    std::unordered_set<std::string> dateNames;
    // Result names written in double quotes: reported as written, the others in upper case.
    std::unordered_set<std::string> quotedNames;
};

// The schemas whose objects are stored as SCHEMA__NAME.
bool isHostSchema(std::string_view upperName);

// The engine a statement is written for. On the server the schemas are real schemas, numbers
// exact and dates timestamps; the Oracle functions it lacks are ORA_* functions of its korva_sql
// schema (hostdb/server/dialect.cpp).
enum class Dialect { Sqlite, Postgres };

// Throws db::DatabaseError naming the construct for anything it cannot translate faithfully.
Rewritten rewriteOracle(std::string_view sql, const Catalog& catalog, Dialect dialect = Dialect::Sqlite);

}  // namespace hostdb
