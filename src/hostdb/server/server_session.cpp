/*
 * Builds the SQL that prepares a server session and judges, from a query's text alone, what the
 * query reads and calls. The two script functions only return text for the caller to run; the
 * roles script goes first, because the session tables are granted only where the roles already
 * exist. The two scope functions share one token walk: readScopeOfText gathers the names it
 * reports into lists, and refusedByScope holds another query's names against such lists and gives
 * the first reason to refuse. One-word calls that merely compute are neither listed nor refused.
 */
#include "hostdb/server/server_session.h"

#include <algorithm>
#include <regex>
#include <unordered_set>

#include "hostdb/schema/catalog.h"
#include "hostdb/sql_rewriter.h"
#include "hostdb/sql_tokenizer.h"

namespace hostdb::server {

// The script may run again: functions are replaced, and roles and the schema are made only where
// missing. GRANT ... ON ALL TABLES reaches just the tables that exist at that moment, so a table
// created later has no rights until the script runs again. set_role passes false to set_config,
// which makes the role last for the session and not only for the current transaction.
const char* rolesScript() {
    return R"SQL(
-- UID: the user's number of the host's user register, else the login role's own.
CREATE OR REPLACE FUNCTION korva_sql.ora_uid() RETURNS bigint
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT COALESCE((SELECT CAST(u.codigo_usuario AS bigint) FROM korva.usuario u
                    WHERE u.usuario = upper(CAST(session_user AS text))),
                  (SELECT CAST(oid AS bigint) FROM pg_roles WHERE rolname = session_user))
$$;
CREATE SCHEMA IF NOT EXISTS dbms_session;
-- DBMS_SESSION.SET_ROLE('KORVA_USER IDENTIFIED BY ...'): PostgreSQL keeps no role password, so
-- the login user's membership of the role decides; the password is never repeated in an error.
CREATE OR REPLACE FUNCTION dbms_session.set_role(cmd text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
DECLARE
  m text[] := regexp_match(cmd, '^([A-Za-z][A-Za-z0-9_]*) IDENTIFIED BY .');
BEGIN
  IF m IS NULL OR upper(m[1]) <> 'KORVA_USER' THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role' USING ERRCODE = 'KR979';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower(m[1]))
     OR NOT pg_has_role(session_user, lower(m[1]), 'MEMBER') THEN
    RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', upper(m[1]) USING ERRCODE = 'KR924';
  END IF;
  PERFORM set_config('role', lower(m[1]), false);
END $$;
DO $$
DECLARE s text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korva_user') THEN CREATE ROLE korva_user NOLOGIN; END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korva_consulta') THEN CREATE ROLE korva_consulta NOLOGIN; END IF;
  FOR s IN SELECT nspname FROM pg_namespace WHERE nspname LIKE 'korva%' OR nspname = 'dbms_session' LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO korva_user, korva_consulta', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO korva_user', s);
    EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO korva_user', s);
    -- Reads only: no sequence, and no write even where a function would try one.
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO korva_consulta', s);
  END LOOP;
  IF NOT pg_has_role(session_user, 'korva_user', 'MEMBER') THEN
    EXECUTE format('GRANT korva_user, korva_consulta TO %I', session_user);
  END IF;
END $$;
)SQL";
}

std::string sessionTablesScript() {
    std::string body;
    static const std::regex table(R"(CREATE TABLE IF NOT EXISTS (([A-Z_]+)__([A-Z_]+)))");
    const std::string ddl = schema::sessionTables(false);
    // Each one whose table the schema holds (a database may hold some of them only).
    for (std::sregex_iterator it(ddl.begin(), ddl.end(), table), end; it != end; ++it) {
        // KORVA__CLAUSULA_IN splits at its double underscore into owner KORVA and name
        // CLAUSULA_IN; the stored name stays whole and becomes the temporary table's name.
        const std::string stored = (*it)[1].str(), owner = (*it)[2].str(), name = (*it)[3].str();
        // to_regclass gives null for a missing table where a plain reference would raise an error,
        // so the block skips it. IF NOT EXISTS lets the script run twice in one session. INCLUDING
        // ALL brings defaults, checks and indexes along, but LIKE never copies foreign keys.
        body += "  IF to_regclass('" + owner + "." + name + "') IS NOT NULL THEN\n"
                "    CREATE TEMP TABLE IF NOT EXISTS " + stored + " (LIKE " + owner + "." + name +
                " INCLUDING ALL);\n"
                "    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korva_consulta') THEN\n"
                "      GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp." + stored + " TO korva_user;\n"
                "      GRANT SELECT ON pg_temp." + stored + " TO korva_consulta;\n"
                "    END IF;\n  END IF;\n";
    }
    return "DO $$ BEGIN\n" + body + "END $$";
}

namespace {

// Calls of one word that only compute a value from their arguments (or read the clock or the
// session's user); any other call of one word is refused.
bool computesOnly(const std::string& up) {
    // Names must arrive in upper case, as nameAt makes them. A name added here passes in every
    // condition without being listed in the scope, so it must have no side effect and read no
    // table.
    static const std::unordered_set<std::string> names = {
        "NVL",     "NVL2",   "DECODE",   "GREATEST", "LEAST",   "ROUND",    "TRUNC",     "TO_CHAR",
        "TO_DATE", "TO_NUMBER", "ADD_MONTHS", "LAST_DAY", "MONTHS_BETWEEN", "LPAD", "RPAD", "SUBSTR",
        "INSTR",   "UPPER",  "LOWER",    "TRIM",     "LTRIM",   "RTRIM",    "REPLACE",   "CHR",
        "ABS",     "COALESCE", "NULLIF", "LENGTH",   "MAX",     "MIN",      "COUNT",     "SUM",
        "AVG",     "MOD",    "SIGN",     "CEIL",     "FLOOR",   "POWER",    "LISTAGG",   "INITCAP",
    };
    return names.count(up) > 0;
}

// Words that a "(" may follow without a call.
bool isKeyword(const std::string& up) {
    // Only names of one part are looked up here. Without this list, the "(" in "CODIGO IN (1, 2)"
    // would make IN look like a function, and refusedByScope would turn the query down.
    static const std::unordered_set<std::string> words = {
        "IN",    "EXISTS", "AND",   "OR",     "NOT",       "AS",     "FROM",  "JOIN",     "ON",   "WHERE",
        "SELECT", "THEN",  "ELSE",  "WHEN",   "VALUES",    "OVER",   "BY",    "USING",    "ALL",  "ANY",
        "SOME",  "UNION",  "MINUS", "INTERSECT", "EXCEPT", "CASE",   "WITHIN", "GROUP",   "LIKE", "IS",
        "BETWEEN", "DISTINCT", "HAVING", "ORDER", "PARTITION", "ESCAPE", "WITH", "NULLS",   "ASC",  "DESC",
        "FIRST", "LAST",   "ROWS",  "ONLY",   "FETCH",     "OFFSET", "NEXT",  "CAST",     "END",
    };
    return words.count(up) > 0;
}

// A dotted name of the host (SCHEMA.NAME...), in upper case, with the index behind it.
struct Name {
    std::vector<std::string> parts;
    // Index of the token after the last part, where the walk goes on.
    std::size_t end = 0;
    bool call = false;
};

// t[i] must be a word or a quoted name. For KORVA.PKG_KORVA.GET_EMPRESA the index moves two tokens
// per dot, giving three parts and an end five tokens after i. A dot with no name behind it is left
// out, and the name ends before it.
Name nameAt(const std::vector<Token>& t, std::size_t i) {
    Name n;
    std::size_t k = i;
    for (;;) {
        const Token& p = t[k];
        n.parts.push_back(p.kind == TokenKind::QuotedIdent ? upperAscii(unquote(p.text)) : upperAscii(p.text));
        if (k + 2 < t.size() && t[k + 1].kind == TokenKind::Punct && t[k + 1].text == "." &&
            (t[k + 2].kind == TokenKind::Word || t[k + 2].kind == TokenKind::QuotedIdent)) {
            k += 2;
            continue;
        }
        break;
    }
    n.end = k + 1;
    n.call = n.end < t.size() && t[n.end].kind == TokenKind::Punct && t[n.end].text == "(";
    return n;
}

std::string joinedName(const Name& n) {
    std::string r;
    for (const auto& p : n.parts) r += (r.empty() ? "" : ".") + p;
    return r;
}

bool isSequenceUse(const Name& n) {
    // At least two parts are asked for, so a lone column named NEXTVAL is not taken for a
    // sequence.
    return n.parts.size() >= 2 && (n.parts.back() == "NEXTVAL" || n.parts.back() == "CURRVAL");
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
    // Only the list's entries are converted, so the name looked for must already be in upper case.
    return std::any_of(names.begin(), names.end(), [&](const std::string& x) { return upperAscii(x) == name; });
}

// Walks the names of a query: relations and calls of the host, with the calls of one word.
template <typename OnRelation, typename OnCall, typename OnWordCall>
void walk(const std::string& sql, OnRelation relation, OnCall call, OnWordCall wordCall) {
    const std::vector<Token> t = tokenize(sql);
    for (std::size_t i = 0; i < t.size();) {
        if (t[i].kind != TokenKind::Word && t[i].kind != TokenKind::QuotedIdent) {
            ++i;
            continue;
        }
        const Name n = nameAt(t, i);
        // An alias with a column, such as B.NOME, has two parts as well; the schema check keeps it
        // from being reported as a table.
        const bool host = n.parts.size() >= 2 && isHostSchema(n.parts[0]);
        if (host && (n.call || isSequenceUse(n))) {
            Name f = n;
            // KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL is reported as KORVA_FIN.SQ_TITULO_PAGAR, so
            // NEXTVAL and CURRVAL of one sequence need a single entry in the scope.
            if (isSequenceUse(n)) f.parts.pop_back();
            call(joinedName(f));
        } else if (host) {
            // Only the first two parts count: KORVA_FIN.BANCO.NOME, a column written in full,
            // reports the table KORVA_FIN.BANCO.
            relation(n.parts[0] + "." + n.parts[1]);
        } else if (n.call && n.parts.size() >= 2) {
            call(joinedName(n));
        } else if (n.call && !isKeyword(n.parts[0])) {
            wordCall(n.parts[0]);
        }
        // Jumps over the whole name; stepping by one token would read its later parts as names of
        // their own.
        i = n.end;
    }
}

}  // namespace

// Each name is kept once, in the order the text first shows it.
db::ReadScope readScopeOfText(const std::string& sql) {
    db::ReadScope scope;
    auto add = [](std::vector<std::string>& names, const std::string& n) {
        if (!listed(names, n)) names.push_back(n);
    };
    // The calls of one word are listed too: a condition may call what the list's own text calls.
    walk(
        sql, [&](const std::string& r) { add(scope.tables, r); }, [&](const std::string& f) { add(scope.functions, f); },
        [&](const std::string& f) {
            if (!computesOnly(f)) add(scope.functions, f);
        });
    return scope;
}

std::string refusedByScope(const std::string& sql, const db::ReadScope& scope) {
    // C interfaces end a string at a NUL, so the text checked here could be longer than the text
    // that runs.
    if (sql.find('\0') != std::string::npos) return "holds a NUL character";
    for (const Token& t : tokenize(sql)) {
        if (t.kind == TokenKind::QuotedIdent && t.text.front() != '"') return "quotes a name other than in double quotes";
        if (t.kind == TokenKind::Param && (t.text.front() != ':' || t.text.find('(') != std::string_view::npos))
            return "has a parameter other than :name";
    }
    // The walk cannot be stopped from a callback, so each one tests why.empty() and the first
    // reason found is the one returned.
    std::string why;
    walk(
        sql,
        [&](const std::string& r) {
            if (why.empty() && !listed(scope.tables, r)) why = "reads the table " + r;
        },
        [&](const std::string& f) {
            // The session's readers may be called in any condition.
            static const std::unordered_set<std::string> session = {
                "KORVA.PKG_KORVA.GET_EMPRESA", "KORVA.PKG_KORVA.GET_NO_INSERT", "KORVA.PKG_KORVA.GET_NO_UPDATE",
                "KORVA.PKG_KORVA.GET_NO_DELETE", "KORVA.PERMISSAO_EMPRESA"};
            if (why.empty() && !session.count(f) && !listed(scope.functions, f)) why = "calls the function " + f;
        },
        [&](const std::string& f) {
            if (why.empty() && !computesOnly(f) && !listed(scope.functions, f)) why = "calls the function " + f;
        });
    return why;
}

}  // namespace hostdb::server
