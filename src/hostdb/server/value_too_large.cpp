#include "hostdb/server/value_too_large.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "hostdb/sql_tokenizer.h"

namespace hostdb::server {

namespace {

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::string field(const PGresult* r, int code) {
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? v : "";
}

// What an INSERT or UPDATE sets, read from its text: where its rows come from and, for each
// column set, the expression of its value (one per row of a VALUES list).
struct Assigned {
    enum class Source { None, Values, Select, Update };
    Source source = Source::None;
    std::string with;                                      // a WITH clause ahead of the statement
    std::string relation;                                  // the target as written
    std::vector<std::string> columns;                      // INSERT: the column list (upper case); empty: all
    std::vector<std::vector<std::string>> rows;            // INSERT ... VALUES: the expressions of each row
    std::string query;                                     // INSERT ... SELECT: the query
    std::string target;                                    // UPDATE: the target with its alias
    std::vector<std::pair<std::string, std::string>> set;  // UPDATE: column (upper case), expression
    std::string from, where;                               // UPDATE: its FROM list and condition
};

class Reader {
public:
    explicit Reader(std::string_view sql) : sql_(sql), t_(tokenize(sql)), match_(matchGroups(t_)) {}

    Assigned read() {
        Assigned a;
        int i = 0;
        if (word(0, "WITH")) {
            while (i < size() && !word(i, "INSERT") && !word(i, "UPDATE")) i = after(i);
            a.with = text(0, i);
        }
        if (word(i, "INSERT") && word(i + 1, "INTO")) readInsert(i + 2, a);
        else if (word(i, "UPDATE")) readUpdate(i + 1, a);
        return a;
    }

private:
    int size() const { return int(t_.size()); }
    bool word(int i, const char* w) const {
        return i < size() && t_[i].kind == TokenKind::Word && upperAscii(t_[i].text) == w;
    }
    bool punct(int i, const char* p) const { return i < size() && t_[i].kind == TokenKind::Punct && t_[i].text == p; }
    bool name(int i) const {
        return i < size() && (t_[i].kind == TokenKind::Word || t_[i].kind == TokenKind::QuotedIdent);
    }
    std::string nameAt(int i) const {
        return upperAscii(t_[i].kind == TokenKind::QuotedIdent ? unquote(t_[i].text) : std::string(t_[i].text));
    }
    std::size_t begin(int i) const { return i < size() ? std::size_t(t_[i].text.data() - sql_.data()) : sql_.size(); }
    // The text of tokens [from, to).
    std::string text(int from, int to) const {
        if (to <= from) return {};
        const std::size_t b = begin(from), e = begin(to - 1) + t_[to - 1].text.size();
        return std::string(sql_.substr(b, e - b));
    }
    // The token after i, past the group i opens.
    int after(int i) const { return match_[i] > i ? match_[i] + 1 : i + 1; }
    // The first token from i, outside groups, that is one of the words (or the end).
    int until(int i, std::initializer_list<const char*> words) const {
        for (; i < size(); i = after(i))
            for (const char* w : words)
                if (word(i, w)) return i;
        return size();
    }
    // A schema-qualified name from i; the token after it.
    int chain(int i) const {
        if (!name(i)) return -1;
        ++i;
        while (punct(i, ".") && name(i + 1)) i += 2;
        return i;
    }
    // The items of the group opened at i, split at its commas, as token ranges.
    std::vector<std::pair<int, int>> items(int open) const {
        std::vector<std::pair<int, int>> out;
        const int close = match_[open];
        int from = open + 1;
        for (int k = from; k <= close; k = k == close ? close + 1 : after(k))
            if (k == close || punct(k, ",")) {
                out.emplace_back(from, k);
                from = k + 1;
            }
        return out;
    }

    void readInsert(int i, Assigned& a) {
        const int start = i;
        i = chain(i);
        if (i < 0) return;
        a.relation = text(start, i);
        if (word(i, "AS")) i += 2;
        if (punct(i, "(") && !word(i + 1, "SELECT") && !word(i + 1, "WITH") && !word(i + 1, "VALUES")) {
            for (auto [b, e] : items(i)) {
                if (e != b + 1 || !name(b)) return;  // not a plain column
                a.columns.push_back(nameAt(b));
            }
            i = match_[i] + 1;
        }
        if (word(i, "VALUES")) {
            for (++i; punct(i, "("); i += 2) {
                std::vector<std::string> row;
                for (auto [b, e] : items(i))
                    row.push_back(e == b + 1 && word(b, "DEFAULT") ? std::string() : text(b, e));
                a.rows.push_back(std::move(row));
                i = match_[i];
                if (!punct(i + 1, ",")) break;
            }
            a.source = Assigned::Source::Values;
        } else if (word(i, "SELECT") || word(i, "WITH") || punct(i, "(")) {
            int end = i;
            while (end < size() && !word(end, "RETURNING") && !(word(end, "ON") && word(end + 1, "CONFLICT")))
                end = after(end);
            a.query = text(i, end);
            a.source = Assigned::Source::Select;
        }
    }

    void readUpdate(int i, Assigned& a) {
        if (word(i, "ONLY")) ++i;
        const int start = i;
        i = chain(i);
        if (i < 0) return;
        a.relation = text(start, i);
        if (word(i, "AS")) i += 2;
        else if (name(i) && !word(i, "SET")) ++i;
        a.target = text(start, i);
        if (!word(i, "SET")) return;
        const int end = until(i + 1, {"FROM", "WHERE", "RETURNING"});
        for (int from = i + 1, k = from; k <= end; k = k == end ? end + 1 : after(k)) {
            if (k != end && !punct(k, ",")) continue;
            assignment(from, k, a);
            from = k + 1;
        }
        i = end;
        if (word(i, "FROM")) {
            const int e = until(i + 1, {"WHERE", "RETURNING"});
            a.from = text(i + 1, e);
            i = e;
        }
        if (word(i, "WHERE")) {
            if (word(i + 1, "CURRENT")) return;
            a.where = text(i + 1, until(i + 1, {"RETURNING"}));
        }
        a.source = Assigned::Source::Update;
    }

    // COLUMN = expression, or (A, B) = (expression, expression); other forms are left out.
    void assignment(int b, int e, Assigned& a) const {
        if (name(b) && punct(b + 1, "=") && e > b + 2) {
            a.set.emplace_back(nameAt(b), text(b + 2, e));
            return;
        }
        if (!punct(b, "(") || !punct(match_[b] + 1, "=")) return;
        const int right = match_[b] + 2;
        if (!punct(right, "(") || match_[right] != e - 1 || word(right + 1, "SELECT")) return;
        const auto names = items(b), values = items(right);
        if (names.size() != values.size()) return;
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (names[k].second != names[k].first + 1 || !name(names[k].first)) return;
            a.set.emplace_back(nameAt(names[k].first), text(values[k].first, values[k].second));
        }
    }

    std::string_view sql_;
    std::vector<Token> t_;
    std::vector<int> match_;
};

struct Column {
    std::string name;  // upper case
    int length = 0;    // 0: not a text of limited length
};

struct Table {
    std::string schema, name;  // as the host names them
    std::vector<Column> columns;
};

// The target's columns in their order, from the catalog.
std::optional<Table> tableOf(pg_conn* conn, const std::string& relation) {
    const char* values[] = {relation.c_str()};
    ResultPtr r(PQexecParams(conn,
                             "SELECT upper(n.nspname), upper(c.relname), c.relpersistence = 't', upper(a.attname),"
                             " CASE WHEN a.atttypid IN (1042, 1043) AND a.atttypmod > 4 THEN a.atttypmod - 4 ELSE 0 END"
                             " FROM pg_catalog.pg_attribute a"
                             " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
                             " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                             " WHERE a.attrelid = pg_catalog.to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped"
                             " ORDER BY a.attnum",
                             1, nullptr, values, nullptr, nullptr, 0),
                &PQclear);
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) == 0) return std::nullopt;
    Table t;
    t.schema = PQgetvalue(r.get(), 0, 0);
    t.name = PQgetvalue(r.get(), 0, 1);
    // A session's own table is stored as SCHEMA__NAME among the session's temporary tables.
    const auto split = t.name.find("__");
    if (PQgetvalue(r.get(), 0, 2)[0] == 't' && split != std::string::npos && split > 0) {
        t.schema = t.name.substr(0, split);
        t.name = t.name.substr(split + 2);
    }
    for (int k = 0, n = PQntuples(r.get()); k < n; ++k)
        t.columns.push_back({PQgetvalue(r.get(), k, 3), std::atoi(PQgetvalue(r.get(), k, 4))});
    return t;
}

// A column the value may be too long for, and the expression of its value (per row for VALUES,
// or the query's column for INSERT ... SELECT).
struct Candidate {
    const Column* column;
    std::size_t position;  // in the column list or the query's columns; the SET item for UPDATE
};

std::string lengths(const std::string& e) {
    // The length in characters, and that without the trailing blanks the server drops.
    const std::string t = "CAST((" + e + ") AS pg_catalog.text)";
    return "pg_catalog.char_length(" + t + "), pg_catalog.char_length(pg_catalog.rtrim(" + t + ", ' '))";
}

// The query that computes the lengths of the candidates' values and keeps the first row with
// one too long.
std::string probeOf(const Assigned& a, const std::vector<Candidate>& candidates) {
    std::string names, over, select;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const std::string n = std::to_string(k);
        names += (k ? ", " : "") + ("korva_a" + n + ", korva_t" + n);
        over += (k ? " OR " : "") + ("korva_t" + n + " > " + std::to_string(candidates[k].column->length));
    }
    std::string from;
    switch (a.source) {
    case Assigned::Source::Values:
        from = "(VALUES ";
        for (std::size_t r = 0; r < a.rows.size(); ++r) {
            from += r ? ", (" : "(";
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                const std::size_t p = candidates[k].position;
                const bool given = p < a.rows[r].size() && !a.rows[r][p].empty();
                from += (k ? ", " : "") +
                        (given ? lengths(a.rows[r][p]) : std::string("CAST(NULL AS integer), CAST(NULL AS integer)"));
            }
            from += ")";
        }
        from += ")";
        break;
    case Assigned::Source::Select: {
        std::size_t width = 0;
        for (const Candidate& c : candidates) width = std::max(width, c.position + 1);
        std::string columns;
        for (std::size_t p = 0; p < width; ++p) columns += (p ? ", korva_" : "korva_") + std::to_string(p);
        for (std::size_t k = 0; k < candidates.size(); ++k)
            select += (k ? ", " : "") + lengths("korva_source.korva_" + std::to_string(candidates[k].position));
        from = "(SELECT " + select + " FROM (" + a.query + ") AS korva_source(" + columns + "))";
        break;
    }
    case Assigned::Source::Update:
        for (std::size_t k = 0; k < candidates.size(); ++k)
            select += (k ? ", " : "") + lengths(a.set[candidates[k].position].second);
        from = "(SELECT " + select + " FROM " + a.target + (a.from.empty() ? "" : ", " + a.from) +
               (a.where.empty() ? "" : " WHERE " + a.where) + ")";
        break;
    case Assigned::Source::None: return {};
    }
    return a.with + (a.with.empty() ? "" : " ") + "SELECT * FROM " + from + " AS korva_probe(" + names + ") WHERE " +
           over + " LIMIT 1";
}

std::vector<Candidate> candidatesOf(const Assigned& a, const Table& t, int typeLength) {
    std::vector<Candidate> out;
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
        const Column& c = t.columns[k];
        if (c.length <= 0 || (typeLength > 0 && c.length != typeLength)) continue;
        std::optional<std::size_t> at;
        if (a.source == Assigned::Source::Update) {
            for (std::size_t s = 0; s < a.set.size(); ++s)
                if (a.set[s].first == c.name) at = s;
        } else if (a.columns.empty()) {
            at = k;
        } else {
            for (std::size_t s = 0; s < a.columns.size(); ++s)
                if (a.columns[s] == c.name) at = s;
        }
        if (at) out.push_back({&c, *at});
    }
    return out;
}

std::string found(pg_conn* conn, const std::string& sql, const std::string& prepared,
                  const std::vector<const char*>& values, int typeLength) {
    Assigned a;
    try {
        a = Reader(sql).read();
    } catch (const std::exception&) {
        return {};
    }
    if (a.source == Assigned::Source::None) return {};
    const std::optional<Table> table = tableOf(conn, a.relation);
    if (!table) return {};
    const std::vector<Candidate> candidates = candidatesOf(a, *table, typeLength);
    if (candidates.empty()) return {};
    // The values as the statement had them: the same parameters, of the types it was prepared for.
    ResultPtr d(PQdescribePrepared(conn, prepared.c_str()), &PQclear);
    if (!d || PQresultStatus(d.get()) != PGRES_COMMAND_OK || PQnparams(d.get()) != int(values.size())) return {};
    std::vector<Oid> types;
    for (int k = 0; k < PQnparams(d.get()); ++k) types.push_back(PQparamtype(d.get(), k));
    ResultPtr r(PQexecParams(conn, probeOf(a, candidates).c_str(), int(values.size()), types.data(), values.data(),
                             nullptr, nullptr, 0),
                &PQclear);
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return {};
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const int actual = int(2 * k), trimmed = actual + 1;
        if (PQgetisnull(r.get(), 0, trimmed) ||
            std::atoi(PQgetvalue(r.get(), 0, trimmed)) <= candidates[k].column->length)
            continue;
        return "ORA-12899: value too large for column \"" + table->schema + "\".\"" + table->name + "\".\"" +
               candidates[k].column->name + "\" (actual: " + PQgetvalue(r.get(), 0, actual) +
               ", maximum: " + std::to_string(candidates[k].column->length) + ")";
    }
    return {};
}

}  // namespace

std::optional<int> valueTooLongInStatement(const PGresult* error) {
    if (field(error, PG_DIAG_SQLSTATE) != "22001" || !field(error, PG_DIAG_CONTEXT).empty()) return std::nullopt;
    // In the server's words: "value too long for type character varying(60)".
    const std::string msg = field(error, PG_DIAG_MESSAGE_PRIMARY);
    const auto open = msg.rfind('(');
    if (open == std::string::npos) return -1;
    char* end = nullptr;
    const long n = std::strtol(msg.c_str() + open + 1, &end, 10);
    return end && *end == ')' && n > 0 ? int(n) : -1;
}

std::string valueTooLargeText(pg_conn* conn, const std::string& sql, const std::string& prepared,
                              const std::vector<const char*>& values, int typeLength, const std::string& fallback) {
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    if (status != PQTRANS_IDLE && status != PQTRANS_INTRANS) return fallback;
    const bool nested = status == PQTRANS_INTRANS;
    // Read-only, so that computing the values again changes nothing (a sequence refuses).
    ResultPtr begun(
        PQexec(conn, nested ? "SAVEPOINT korva_too_large; SET LOCAL transaction_read_only = on" : "BEGIN READ ONLY"),
        &PQclear);
    std::string text;
    if (begun && PQresultStatus(begun.get()) == PGRES_COMMAND_OK) text = found(conn, sql, prepared, values, typeLength);
    PQclear(
        PQexec(conn, nested ? "ROLLBACK TO SAVEPOINT korva_too_large; RELEASE SAVEPOINT korva_too_large" : "ROLLBACK"));
    return text.empty() ? fallback : text;
}

}  // namespace hostdb::server
