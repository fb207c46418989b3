// The host's schema on the server, from the same DDL sources as the stand-in's (schema/catalog.h):
// the stand-in's SCHEMA__NAME become real schemas, NUMBER numeric, VARCHAR2 varchar, DATE
// timestamp(0), BLOB bytea; the views and the triggers' statements go through the rewriter's
// server target. The demo rows are the stand-in's, copied.
#include "hostdb/server/server_schema.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "hostdb/host_connection.h"
#include "hostdb/schema.h"
#include "hostdb/schema/catalog.h"
#include "hostdb/server/dialect.h"
#include "hostdb/server/packages.h"
#include "hostdb/server/server_connection.h"
#include "hostdb/server/server_session.h"
#include "hostdb/sql_rewriter.h"
#include "hostdb/sql_tokenizer.h"

namespace hostdb::server {

namespace {

// "KORVA_FIN__BANCO" -> "KORVA_FIN.BANCO"; other words unchanged.
std::string serverName(std::string_view word) {
    const std::string up = upperAscii(word);
    const auto sep = up.find("__");
    if (sep == std::string::npos || sep == 0 || !isHostSchema(up.substr(0, sep))) return std::string(word);
    return up.substr(0, sep) + "." + up.substr(sep + 2);
}

// The word to match must be given in upper case, since only the token's text is folded. A string
// or quoted identifier with the same letters does not match.
bool isWord(const Token& t, std::string_view w) { return t.kind == TokenKind::Word && upperAscii(t.text) == w; }

// The text to run together with a label that createServerSchema puts in front of the server's
// message when the statement fails.
struct Ddl {
    std::string sql;
    std::string what;  // for messages: the statement's first words
};

// The words of tokens [a, b) with the stand-in's names made the server's; the stand-in's calls
// SYSDATE() and USER() are the Oracle words again.
std::string serverText(const std::vector<Token>& t, std::size_t a, std::size_t b) {
    std::string out;
    for (std::size_t k = a; k < b; ++k) {
        const Token& tk = t[k];
        // The test against b keeps the look-ahead inside the range, so a call cut off by the
        // range's end is copied word by word.
        if (tk.kind == TokenKind::Word && (isWord(tk, "SYSDATE") || isWord(tk, "USER")) && k + 2 < b &&
            t[k + 1].text == "(" && t[k + 2].text == ")") {
            out += upperAscii(tk.text) + ' ';
            k += 2;
            continue;
        }
        // Only unquoted words are renamed; strings, numbers and quoted identifiers pass as they
        // are. The space after each token keeps neighbours from running together.
        out += (tk.kind == TokenKind::Word ? serverName(tk.text) : std::string(tk.text)) + ' ';
    }
    return out;
}

// An Oracle statement in the server's dialect, through the rewriter's server target.
std::string oracleToServer(const std::string& sql) {
    static const Catalog none;
    std::string out;
    for (const RewrittenPart& p : rewriteOracle(sql, none, Dialect::Postgres).parts) {
        if (p.kind != RewrittenPart::Kind::Sql) throw db::DatabaseError("not a statement of a trigger or view: " + sql);
        // The separator goes between parts only. The last one stays open, so that callers can end
        // it with their own semicolon or wrap the text in parentheses, as serverTrigger does with
        // its condition.
        out += (out.empty() ? "" : ";\n") + p.sql;
    }
    return out;
}

// A stand-in trigger (tokens i..end, end its END): CREATE TRIGGER name BEFORE|AFTER event ON table
// [WHEN condition] BEGIN statements END, as a PL/pgSQL function in the table's schema and the row
// trigger that calls it. The condition may read other tables, so the function tests it.
std::vector<Ddl> serverTrigger(const std::vector<Token>& t, std::size_t i, std::size_t end) {
    // The token at i is CREATE and the next is TRIGGER, so the name stands at i + 2, or three
    // tokens further when IF NOT EXISTS comes first.
    std::size_t k = i + 2;
    if (isWord(t[k], "IF")) k += 3;  // IF NOT EXISTS
    const std::string name = serverName(t[k].text);
    // PostgreSQL takes a trigger's name without a schema, because the trigger belongs to its
    // table; the function keeps the full name. For a name without a dot, find gives npos, and npos
    // + 1 wraps to 0, which leaves the whole name.
    const std::string shortName = name.substr(name.find('.') + 1);
    const std::string timing = upperAscii(t[++k].text);
    if (timing != "BEFORE" && timing != "AFTER")
        throw db::DatabaseError("trigger " + name + ": only BEFORE and AFTER triggers are translated");
    std::string event;
    // The event is copied word by word, column list included, and ends in a space, which the
    // CREATE TRIGGER text below relies on when it appends ON directly.
    for (++k; k < end && !isWord(t[k], "ON"); ++k) event += std::string(t[k].text) + ' ';
    const std::string table = serverName(t[++k].text);
    ++k;
    if (isWord(t[k], "FOR")) k += 3;  // FOR EACH ROW
    std::string condition;
    if (isWord(t[k], "WHEN")) {
        std::size_t b = k + 1;
        while (b < end && !isWord(t[b], "BEGIN")) ++b;
        // The rewriter works on whole statements, so the bare condition is dressed as a query on
        // DUAL. That query then fits unchanged into the IF EXISTS test around the body.
        condition = oracleToServer("SELECT 1 FROM DUAL WHERE " + serverText(t, k + 1, b));
        k = b;
    }
    std::string body;
    // Statements are cut at semicolons between BEGIN and END. The loop runs to e == end so that
    // the closing END also finishes a last statement, and empty stretches are passed over by the e
    // > s test.
    for (std::size_t s = k + 1, e = s; e <= end; ++e) {
        if (e < end && t[e].text != ";") continue;
        if (e > s) {
            if (isWord(t[s], "SELECT") && e - s >= 6 && isWord(t[s + 1], "RAISE") && t[s + 5].kind == TokenKind::String)
                body += "  RAISE EXCEPTION USING MESSAGE = " + std::string(t[s + 5].text) + ";\n";
            else
                body += "  " + oracleToServer(serverText(t, s, e)) + ";\n";
        }
        s = e + 1;
    }
    // Only the statements are put under the condition. The RETURN stays outside, so a row for
    // which the condition is false still goes through.
    if (!condition.empty()) body = "  IF EXISTS (" + condition + ") THEN\n" + body + "  END IF;\n";
    // In a BEFORE row trigger a null result cancels the operation. A delete has no NEW row, so it
    // must return OLD, and an insert or update must return NEW. The result of an AFTER trigger is
    // ignored.
    const std::string result = timing == "AFTER" ? "NULL" : upperAscii(event).rfind("DELETE", 0) == 0 ? "OLD" : "NEW";
    // The function comes first in the list because the trigger refers to it. The $korva$ quoting
    // lets the body hold string literals without doubling their quotes, and the fixed search_path
    // makes its unqualified names resolve the same way whatever the caller's session has set.
    return {{"CREATE OR REPLACE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql "
             "SET search_path = korva_sql, pg_catalog AS $korva$\nBEGIN\n" + body + "  RETURN " + result +
             ";\nEND $korva$",
             "CREATE FUNCTION " + name},
            {"CREATE OR REPLACE TRIGGER " + shortName + " " + timing + " " + event + "ON " + table +
             " FOR EACH ROW EXECUTE FUNCTION " + name + "()",
             "CREATE TRIGGER " + name}};
}

// A stand-in view script's views (CREATE VIEW SCHEMA__NAME AS ...) in the server's dialect; the
// stand-in's dictionary views, which read SQLite's own catalogue, are the server's own there
// (storedPackagesScript).
std::vector<Ddl> serverViews(const std::string& script) {
    const std::vector<Token> t = tokenize(script);
    std::vector<Ddl> out;
    for (std::size_t i = 0, e = 0; i < t.size(); i = e + 1) {
        for (e = i; e < t.size() && t[e].text != ";"; ++e) {
        }
        if (e - i < 3) continue;
        const std::string name = serverName(t[i + 2].text);
        // An unchanged name has no host schema in it, which marks a dictionary view; those are
        // left out here.
        if (name == t[i + 2].text) continue;
        out.push_back({oracleToServer(serverText(t, i, e)), "CREATE VIEW " + name});
    }
    return out;
}

// The statements of a stand-in script in the server's dialect; its triggers into `triggers`.
std::vector<Ddl> serverStatements(const std::string& script, std::vector<Ddl>* triggers = nullptr) {
    const std::vector<Token> t = tokenize(script);
    std::vector<Ddl> out;
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t end = i;
        const bool trigger = isWord(t[i], "CREATE") && i + 1 < t.size() && isWord(t[i + 1], "TRIGGER");
        if (trigger) {
            // To the END that closes the body (a CASE's END is followed by more words).
            int cases = 0;
            // A trigger's body has semicolons of its own, so the scan looks for an END followed by
            // a semicolon while no CASE is open. In "SET X = CASE WHEN A THEN B END; END;" the
            // first END only brings the count from 1 to 0, and the second ends the trigger.
            while (end < t.size()) {
                if (isWord(t[end], "CASE")) ++cases;
                else if (isWord(t[end], "END")) {
                    if (cases == 0 && end + 1 < t.size() && t[end + 1].text == ";") break;
                    if (cases > 0) --cases;
                }
                ++end;
            }
            // Without a list, as when serverDdl calls, triggers are skipped and not translated.
            if (triggers)
                for (auto& d : serverTrigger(t, i, end)) triggers->push_back(std::move(d));
            // Steps over both the END and its semicolon.
            i = end + 2;
            continue;
        }
        while (end < t.size() && !(t[end].kind == TokenKind::Punct && t[end].text == ";")) ++end;
        const bool table = isWord(t[i], "CREATE") && i + 1 < t.size() && isWord(t[i + 1], "TABLE");
        const bool index = isWord(t[i], "CREATE") && i + 2 < t.size() &&
                           (isWord(t[i + 1], "INDEX") || (isWord(t[i + 1], "UNIQUE") && isWord(t[i + 2], "INDEX")));
        std::string sql, tableName, column, fk;
        std::vector<std::string> alters;  // the foreign keys, added once every table exists
        // Where the next token is written: the statement itself, or fk while a REFERENCES clause
        // is being read.
        std::string* sink = &sql;
        int depth = 0;
        bool elementStart = false;
        std::size_t indexName = 0, skipDot = 0;
        if (index) {
            indexName = isWord(t[i + 1], "UNIQUE") ? i + 3 : i + 2;
            if (isWord(t[indexName], "IF")) indexName += 3;
        }
        for (std::size_t k = i; k < end; ++k) {
            const Token& tk = t[k];
            if (tk.kind == TokenKind::Punct) {
                if (tk.text == "(") ++depth;
                // At depth 1 a comma or closing parenthesis ends a column or constraint. The test
                // comes before depth is lowered, so the table's last parenthesis counts, while
                // those of NUMBER(10,2) or of the referenced column are at depth 2 and do not.
                // From "BANCO_ID NUMBER(5) REFERENCES KORVA_FIN__BANCO(ID)," the table keeps
                // "BANCO_ID NUMERIC ( 5 ) ," and an ALTER TABLE gets the key. DEFERRABLE is what
                // lets copyRows postpone the checks.
                if (table && depth == 1 && (tk.text == "," || tk.text == ")")) {
                    if (!fk.empty())
                        alters.push_back("ALTER TABLE " + tableName + " ADD FOREIGN KEY (" + column + ") " + fk +
                                         " DEFERRABLE");
                    fk.clear();
                    // Must come before the token is written: the comma or parenthesis belongs to
                    // the table, not to the key.
                    sink = &sql;
                }
                if (tk.text == ")") --depth;
                if (!(index && skipDot && k == skipDot)) *sink += std::string(tk.text) + ' ';
                if (table && depth == 1 && (tk.text == "(" || tk.text == ",")) elementStart = true;
                continue;
            }
            if (tk.kind != TokenKind::Word) {
                *sink += std::string(tk.text) + ' ';
                continue;
            }
            const std::string up = upperAscii(tk.text);
            // For "main.NAME" both the qualifier and its dot are dropped, and the position of the
            // index name moves two tokens on to the real name.
            if (index && k == indexName && (up == "MAIN" || up == "TEMP") && k + 1 < end && t[k + 1].text == ".") {
                skipDot = k + 1;  // the name follows the stand-in's "main."
                indexName = k + 2;
                continue;
            }
            // The name is not passed through serverName: PostgreSQL refuses a schema in the name
            // of a new index, so the double underscore stays.
            if (index && k == indexName) {
                sql += up + ' ';  // an index is named in its table's schema
                continue;
            }
            // The table's name is the first word after TABLE that is not part of IF NOT EXISTS. It
            // is needed later for the ALTER TABLE statements.
            if (table && depth == 0 && tableName.empty() && k > i + 1 && !isWord(tk, "IF") && !isWord(tk, "NOT") &&
                !isWord(tk, "EXISTS"))
                tableName = serverName(tk.text);
            if (table && elementStart) {
                column = up;
                elementStart = false;
            }
            // Parents and children name each other: the key waits for the ALTER TABLE.
            if (table && depth == 1 && up == "REFERENCES") sink = &fk;
            // A type follows the column's name, so only a word right after another word or quoted
            // identifier is translated. In ", DATE DATE" the first DATE follows a comma and stays
            // a column name; the second becomes TIMESTAMP(0), which keeps the time of day to the
            // second as Oracle's DATE does.
            const bool typePlace = table && k > i && (t[k - 1].kind == TokenKind::Word ||
                                                      t[k - 1].kind == TokenKind::QuotedIdent);
            if (typePlace && up == "NUMBER") *sink += "NUMERIC";
            else if (typePlace && up == "VARCHAR2") *sink += "VARCHAR";
            else if (typePlace && up == "DATE") *sink += "TIMESTAMP(0)";
            else if (typePlace && up == "BLOB") *sink += "BYTEA";
            else if (typePlace && up == "CLOB") *sink += "TEXT";
            else *sink += serverName(tk.text);
            *sink += ' ';
        }
        if (end > i) {
            std::string what;
            for (std::size_t k = i; k < end && k < i + 3; ++k) what += std::string(t[k].text) + " ";
            out.push_back({sql, what});
            for (auto& a : alters) out.push_back({a, "ALTER TABLE " + tableName});
        }
        i = end + 1;
    }
    return out;
}

// Runs one statement that returns no rows and gives its SQLSTATE, or an empty string on success;
// message is set only on failure. When the failure carries no state, as when the connection is
// gone, 08000 (connection exception) stands in, so a failure is not taken for success.
std::string sqlState(pg_conn* conn, const std::string& sql, std::string& message) {
    PGresult* r = PQexec(conn, sql.c_str());
    std::string state;
    if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) {
        const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        state = s ? s : "08000";
        message = r ? hostErrorText(r) : PQerrorMessage(conn);
    }
    PQclear(r);
    return state;
}

}  // namespace

// Gives tables, indexes and the other statements, each table followed by its foreign keys;
// triggers are left out.
std::vector<std::string> serverDdl(const std::string& script) {
    std::vector<std::string> out;
    for (auto& d : serverStatements(script)) out.push_back(d.sql);
    return out;
}

// The steps depend on their order. Tables, packages, views and triggers are made inside one
// transaction, which a failure rolls back. The dialect script runs before it begins, and the
// sequences, roles and session tables come after the commit, so a failure there does not undo the
// tables.
void createServerSchema(ServerConnection& conn) {
    conn.executeNative(dialectScript());
    conn.beginTransaction();
    try {
        std::vector<Ddl> pending, triggers;
        for (const schema::SchemaDdl* s : schema::all()) {
            conn.executeNative("CREATE SCHEMA IF NOT EXISTS " + std::string(s->owner));
            for (auto& d : serverStatements(s->tables, &triggers)) pending.push_back(std::move(d));
        }
        for (auto& d : serverStatements(schema::sessionTables(false))) pending.push_back(std::move(d));
        // Foreign keys move behind everything else, so both tables of a key are made first. The
        // partition has to be stable to keep an index after the table it was written after.
        std::stable_partition(pending.begin(), pending.end(),
                              [](const Ddl& d) { return d.sql.rfind("ALTER TABLE", 0) != 0; });
        // The sources name a parent before or after its children: what names a table not yet
        // there waits for the next round.
        while (!pending.empty()) {
            std::vector<Ddl> later;
            std::string lastError;
            for (auto& d : pending) {
                // PostgreSQL refuses further statements in a transaction after an error. The
                // savepoint limits a failed statement to itself, so the rest of the round can go
                // on.
                conn.executeNative("SAVEPOINT korva_ddl");
                std::string message;
                const std::string state = sqlState(conn.handle(), d.sql, message);
                if (state.empty()) {
                    conn.executeNative("RELEASE SAVEPOINT korva_ddl");
                    continue;
                }
                conn.executeNative("ROLLBACK TO SAVEPOINT korva_ddl");
                // 42P01 is the state for an undefined table, the one failure that a later round
                // can cure. Any other error ends the build at once.
                if (state != "42P01") throw db::DatabaseError(d.what + ": " + message);
                if (lastError.empty()) lastError = d.what + ": " + message;
                later.push_back(std::move(d));
            }
            // A round that placed nothing will not do better next time. Without this test a table
            // that no source creates would keep the loop running for ever. The first error of the
            // round is the one reported.
            if (later.size() == pending.size()) throw db::DatabaseError(lastError);
            pending = std::move(later);
        }
        conn.executeNative(packagesScript());
        conn.executeNative(storedPackagesScript());
        // The views call the packages; the triggers come last, once every table and function exists.
        std::vector<Ddl> objects;
        for (const schema::SchemaDdl* s : schema::all())
            for (auto& d : serverViews(s->views)) objects.push_back(std::move(d));
        for (auto& d : triggers) objects.push_back(std::move(d));
        // There are no savepoints or further rounds here: the first failure ends the build, so a
        // view must come after any view it reads.
        for (const Ddl& d : objects) {
            std::string message;
            if (!sqlState(conn.handle(), d.sql, message).empty()) throw db::DatabaseError(d.what + ": " + message);
        }
        conn.commit();
    } catch (...) {
        if (conn.inTransaction()) conn.rollback();
        throw;
    }
    // IF NOT EXISTS keeps a sequence that is already there, with its position. The restart below
    // then moves it past the keys in its table.
    for (const schema::SchemaDdl* s : schema::all())
        for (const schema::Sequence& q : s->sequences)
            conn.executeNative("CREATE SEQUENCE IF NOT EXISTS " + std::string(q.oracleName));
    restartServerSequences(conn);
    // Last: the roles' rights reach every object made before.
    conn.executeNative(rolesScript());
    conn.openSessionTables();
    // The functions created above are not yet in the connection's catalogue, which the rewriter
    // uses.
    conn.loadFunctions();
}

void restartServerSequences(ServerConnection& conn) {
    for (const schema::SchemaDdl* s : schema::all())
        for (const schema::Sequence& q : s->sequences) {
            const std::string table = serverName(q.table);
            // The next value is the larger of the highest key plus one and what the sequence would
            // give anyway, so it does not go back. With a highest key of 41 and 50 already handed
            // out, that is the larger of 42 and 51, so 51; an empty table and an unused sequence
            // starting at 1 give 1. The final false makes nextval return this very number, not the
            // one after it.
            conn.executeNative("SELECT setval('" + std::string(q.oracleName) + "', CAST(GREATEST((SELECT COALESCE(MAX(" +
                               q.key + "), 0) + 1 FROM " + table + "), (SELECT CASE WHEN is_called THEN last_value + 1 "
                               "ELSE last_value END FROM " + q.oracleName + ")) AS bigint), false)");
        }
}

void copyRows(HostConnection& from, ServerConnection& to) {
    sqlite3* db = from.handle();
    std::vector<std::string> tables;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_schema WHERE type = 'table' ORDER BY name", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            // Only tables named with a host schema are copied; SQLite's own and others have no
            // counterpart by this naming.
            if (serverName(name) != name) tables.push_back(name);
        }
        sqlite3_finalize(st);
    }
    to.beginTransaction();
    try {
        to.executeNative("SET CONSTRAINTS ALL DEFERRED");
        // The rows come with what the triggers wrote on the stand-in: the triggers stay quiet.
        std::vector<std::string> triggered;
        {
            // Internal triggers are the ones PostgreSQL uses to enforce foreign keys. They are
            // left out here, and DISABLE TRIGGER USER does not touch them either, so the keys are
            // still checked.
            PGresult* r = PQexec(to.handle(),
                                 "SELECT DISTINCT CAST(CAST(tgrelid AS regclass) AS text) FROM pg_catalog.pg_trigger "
                                 "WHERE NOT tgisinternal");
            if (PQresultStatus(r) == PGRES_TUPLES_OK)
                for (int k = 0; k < PQntuples(r); ++k) triggered.push_back(PQgetvalue(r, k, 0));
            PQclear(r);
        }
        for (const std::string& table : triggered) to.executeNative("ALTER TABLE " + table + " DISABLE TRIGGER USER");
        // The rows the schema's own scripts wrote are among those copied.
        for (const std::string& table : tables) to.executeNative("DELETE FROM " + serverName(table));
        // All tables have been emptied before the first insert, so a delete that cascades cannot
        // take copied rows with it.
        for (const std::string& table : tables) {
            std::vector<std::string> columns;
            // SQLite has no date type and keeps these values as plain day numbers. Only the
            // declared column type tells them from ordinary numbers.
            std::vector<bool> dates;
            sqlite3_stmt* info = nullptr;
            sqlite3_prepare_v2(db, ("SELECT name, upper(type) FROM pragma_table_info('" + table + "')").c_str(), -1,
                               &info, nullptr);
            while (sqlite3_step(info) == SQLITE_ROW) {
                columns.push_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
                const char* type = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
                dates.push_back(type && (std::string_view(type) == "DATE"));
            }
            sqlite3_finalize(info);
            std::string names, marks, select;
            for (std::size_t k = 0; k < columns.size(); ++k) {
                names += (k ? ", " : "") + columns[k];
                marks += k ? ", ?" : "?";
                select += (k ? ", \"" : "\"") + columns[k] + "\"";
            }
            // The insert goes through prepare, and so through the rewriter, as an Oracle statement
            // with one mark per column. It is prepared once for each table and run again for each
            // row.
            auto insert = to.prepare("INSERT INTO " + serverName(table) + " (" + names + ") VALUES (" + marks + ")");
            sqlite3_stmt* rows = nullptr;
            if (sqlite3_prepare_v2(db, ("SELECT " + select + " FROM main.\"" + table + "\" ORDER BY rowid").c_str(), -1,
                                   &rows, nullptr) != SQLITE_OK)
                throw db::DatabaseError(sqlite3_errmsg(db));
            while (sqlite3_step(rows) == SQLITE_ROW) {
                insert->reset();
                for (int k = 0; k < int(columns.size()); ++k) {
                    // Made anew for each column, so a NULL, which no case below handles, is bound
                    // as the empty value and not as the value of the column before.
                    text::Variant v;
                    switch (sqlite3_column_type(rows, k)) {
                    case SQLITE_INTEGER:
                        // A day number in a DATE column must be bound as a date: 45000 becomes
                        // DateTime{45000.0}, while in any other column it stays an integer.
                        if (dates[std::size_t(k)]) v = text::DateTime{double(sqlite3_column_int64(rows, k))};
                        else v = std::int64_t(sqlite3_column_int64(rows, k));
                        break;
                    case SQLITE_FLOAT:
                        if (dates[std::size_t(k)]) v = text::DateTime{sqlite3_column_double(rows, k)};
                        else v = sqlite3_column_double(rows, k);
                        break;
                    case SQLITE_TEXT:
                        // The length is given in bytes, so text with a zero byte inside is not cut
                        // short.
                        v = std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, k)),
                                        std::size_t(sqlite3_column_bytes(rows, k)));
                        break;
                    case SQLITE_BLOB: {
                        // For a blob of length zero SQLite returns a null pointer; with a length
                        // of 0 the range is empty and so is the blob.
                        auto p = static_cast<const unsigned char*>(sqlite3_column_blob(rows, k));
                        v = text::Blob(p, p + sqlite3_column_bytes(rows, k));
                        break;
                    }
                    default: break;
                    }
                    insert->bind(k, v);
                }
                // The server's message may not say which table was being copied, so the name is
                // put in front. The SQLite statement is finalized first because the throw leaves
                // the loop.
                try {
                    insert->step();
                } catch (const db::DatabaseError& e) {
                    sqlite3_finalize(rows);
                    throw db::DatabaseError(table + ": " + e.what());
                }
            }
            sqlite3_finalize(rows);
        }
        // The keys are checked before the triggers come back (no table changes with checks pending).
        to.executeNative("SET CONSTRAINTS ALL IMMEDIATE");
        for (const std::string& table : triggered) to.executeNative("ALTER TABLE " + table + " ENABLE TRIGGER USER");
        to.commit();
    } catch (...) {
        if (to.inTransaction()) to.rollback();
        throw;
    }
    // The copied rows brought their own keys without using the sequences, which must now be moved
    // past them.
    restartServerSequences(to);
}

// The demo is built in an in-memory SQLite database that lasts only for this call, then copied,
// which replaces the rows in the server's tables of the same names. The schema must already be on
// the server. The clock is set before the scripts run, so that what they take from it follows
// clockDays.
void loadServerDemo(ServerConnection& conn, std::optional<double> clockDays) {
    auto demo = HostConnection::open(":memory:", "KORVA");
    demo->session().clockDays = clockDays;
    createSchema(*demo);
    loadDemoData(*demo);
    copyRows(*demo, conn);
}

}  // namespace hostdb::server
