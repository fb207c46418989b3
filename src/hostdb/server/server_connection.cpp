#include "hostdb/server/server_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <regex>

#include "hostdb/day_numbers.h"
#include "hostdb/server/server_schema.h"
#include "hostdb/server/server_session.h"
#include "hostdb/server/value_too_large.h"
#include "hostdb/sql_tokenizer.h"

namespace hostdb::server {

namespace {

// Type oids of the server's catalog (pg_type), fixed since its first releases.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
              kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
              kTimestampTz = 1184, kNumeric = 1700;

std::string field(const PGresult* r, int code) {
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? v : "";
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::string quotedName(const std::string& schema, const std::string& table, const std::string& column) {
    return "\"" + upperAscii(schema) + "\".\"" + upperAscii(table) + "\".\"" + upperAscii(column) + "\"";
}

std::string lostText(const std::string& why) { return "ORA-03113: end-of-file on communication channel (" + why + ")"; }

// A failed result's text; a connection that is gone says so as the host does, with the server's
// or libpq's own words.
std::string errorText(const PGresult* r, pg_conn* conn) {
    const bool gone = !conn || PQstatus(conn) == CONNECTION_BAD;
    if (!r) return lostText(trimmed(conn ? PQerrorMessage(conn) : "no connection"));
    // libpq's own failure on a closed socket has no SQLSTATE: its message says what happened.
    if (gone && field(r, PG_DIAG_SQLSTATE).empty()) {
        std::string own = PQresultErrorMessage(r);
        if (own.empty()) own = PQerrorMessage(conn);
        return lostText(trimmed(own.substr(0, own.find('\n'))));  // its first line says it
    }
    std::string text = hostErrorText(r);
    if (gone && text.rfind("ORA-", 0) != 0) text = lostText(text);
    return text;
}

[[noreturn]] void fail(const PGresult* r, pg_conn* conn) { throw db::DatabaseError(errorText(r, conn)); }

struct Result {
    PGresult* r = nullptr;
    explicit Result(PGresult* p = nullptr) : r(p) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result() { PQclear(r); }
};

void check(pg_conn* conn, PGresult* r) {
    Result owned(r);
    const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) fail(r, conn);
}

// "YYYY-MM-DD HH:MM:SS" as the server writes timestamps (ISO), to a day number.
text::Variant parseTimestamp(const char* s) {
    CivilTime t;
    double fraction = 0;
    int n = std::sscanf(s, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
    if (n < 3 || std::strstr(s, " BC")) throw db::DatabaseError(kDateOutOfRange);
    if (const char* dot = std::strchr(s, '.')) fraction = std::atof(dot);
    double days = toDayNumber(t);
    return text::DateTime{roundToSecond(days + fraction / 86400.0)};
}

// A number as the stand-in reports it: a whole value as an integer, otherwise a double.
text::Variant parseNumber(const char* s) {
    std::string_view v(s);
    std::string_view whole = v;
    if (auto dot = v.find('.'); dot != std::string_view::npos) {
        bool zeros = v.find_first_not_of('0', dot + 1) == std::string_view::npos;
        if (!zeros) return std::strtod(s, nullptr);
        whole = v.substr(0, dot);
    }
    if (v.find_first_of("eEN") != std::string_view::npos) return std::strtod(s, nullptr);
    std::int64_t i = 0;
    auto res = std::from_chars(whole.data(), whole.data() + whole.size(), i);
    if (res.ec == std::errc() && res.ptr == whole.data() + whole.size()) return i;
    return std::strtod(s, nullptr);
}

db::ColumnInfo describeColumn(const PGresult* r, int i, const Rewritten& rw) {
    db::ColumnInfo info;
    const char* name = PQfname(r, i);
    info.name = name ? name : "";
    if (!rw.quotedNames.count(info.name)) info.name = upperAscii(info.name);
    const Oid type = PQftype(r, i);
    const int mod = PQfmod(r, i);
    using C = db::ColumnClass;
    switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8: info.cls = C::Integer; break;
    case kFloat4:
    case kFloat8: info.cls = C::Float; break;
    case kNumeric:
        info.cls = C::Float;
        if (mod >= 4) {
            info.precision = ((mod - 4) >> 16) & 0xffff;
            info.scale = (mod - 4) & 0xffff;
            if (info.scale == 0) info.cls = C::Integer;
        }
        break;
    case kDate:
    case kTimestamp:
    case kTimestampTz: info.cls = C::DateTime; break;
    case kBpchar:
    case kVarchar:
        info.cls = C::Text;
        if (mod >= 4) info.size = mod - 4;
        break;
    case kText: info.cls = PQftable(r, i) != InvalidOid ? C::Memo : C::Text; break;
    case kBytea: info.cls = C::Blob; break;
    default: info.cls = C::Unknown;
    }
    return info;
}

// A parameter value in the server's text form; nothing for null (empty text is null, as on
// the host). The type is what a statement prepared for these values declares.
struct Wire {
    std::optional<std::string> text;
    Oid type = 0;
};
Wire wireOf(const text::Variant& v) {
    using T = text::Variant::Type;
    switch (v.type()) {
    case T::Null: return {};
    case T::Bool: return {v.get<bool>() ? "1" : "0", kInt8};
    case T::Int:
    case T::Int64: return {std::to_string(v.toInt64()), kInt8};
    case T::Double: {
        const double d = v.get<double>();
        if (!std::isfinite(d)) throw db::DatabaseError("ORA-01722: invalid number");
        // Plain digits, the shortest that reads back as the same double: an integer's place on
        // the server takes 100000, not 1e+05.
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        return {std::string(buf, r.ptr), kNumeric};
    }
    case T::DateTime: {
        const CivilTime t = fromDayNumber(checkedDayNumber(roundToSecond(v.get<text::DateTime>().days)));
        char buf[40];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        return {std::string(buf), kTimestamp};
    }
    case T::Text: {
        const auto& s = v.get<std::string>();
        if (s.empty()) return {};
        return {s, kText};
    }
    case T::Blob: {
        const auto& b = v.get<text::Blob>();
        if (b.empty()) return {};
        static const char* hex = "0123456789abcdef";
        std::string s = "\\x";
        for (unsigned char c : b) {
            s += hex[c >> 4];
            s += hex[c & 15];
        }
        return {s, kBytea};
    }
    }
    return {};
}

bool sameParam(const std::string& a, const std::string& b) {
    std::string_view x(a), y(b);
    if (!y.empty() && y.front() == ':') y.remove_prefix(1);
    return upperAscii(x) == upperAscii(y);
}

}  // namespace

bool isServerUri(const std::string& db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::string hostErrorText(const PGresult* r) {
    const std::string state = field(r, PG_DIAG_SQLSTATE);
    const std::string msg = trimmed(field(r, PG_DIAG_MESSAGE_PRIMARY));
    const std::string schema = upperAscii(field(r, PG_DIAG_SCHEMA_NAME));
    const std::string table = field(r, PG_DIAG_TABLE_NAME);
    const std::string column = field(r, PG_DIAG_COLUMN_NAME);
    const std::string constraint = upperAscii(field(r, PG_DIAG_CONSTRAINT_NAME));
    if (msg.rfind("ORA-", 0) == 0) return msg;  // raised by the server's own routines
    if (state == "23505") return "ORA-00001: unique constraint (" + schema + "." + constraint + ") violated";
    if (state == "23503") {
        if (msg.rfind("update or delete", 0) == 0)
            return "ORA-02292: integrity constraint (" + schema + "." + constraint + ") violated - child record found";
        return "ORA-02291: integrity constraint (" + schema + "." + constraint + ") violated - parent key not found";
    }
    if (state == "23502") return "ORA-01400: cannot insert NULL into (" + quotedName(schema, table, column) + ")";
    if (state == "22001") {
        // The server names the type, not the column: "value too long for type character varying(10)".
        static const std::regex length("\\(([0-9]+)\\)");
        std::smatch m;
        std::string maximum = std::regex_search(msg, m, length) ? m[1].str() : "?";
        return "ORA-12899: value too large for column (maximum: " + maximum + ")";
    }
    if (state == "22003") {
        if (msg.find("numeric field overflow") != std::string::npos)
            return "ORA-01438: value larger than specified precision allowed for this column";
        return "ORA-01426: numeric overflow";
    }
    if (state == "22P02") {
        for (const char* t : {"type numeric", "type integer", "type bigint", "type smallint", "type double", "type real"})
            if (msg.find(t) != std::string::npos) return "ORA-01722: invalid number";
    }
    if (state == "22012") return "ORA-01476: divisor is equal to zero";
    if (state == "22008" && msg.find("timestamp out of range") != std::string::npos) return kDateOutOfRange;
    if (state == "55P03") return "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
    if (state == "40P01") return "ORA-00060: deadlock detected while waiting for resource";
    if (state == "25006") return "ORA-01456: may not perform insert/delete/update operation inside a READ ONLY transaction";
    if (state == "42501") return "ORA-01031: insufficient privileges";
    // A connection failure, or the server ending the session (shut down, the session terminated).
    if (state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03")
        return lostText(msg);
    return msg.empty() ? std::string("database error") : msg;
}

// ---- statements ------------------------------------------------------------------------------

// One statement of the server, or the statements of a block run in order on one step. The
// parameters are the distinct names of the text (each "?" one of its own), as $1, $2... on the
// server. A statement is prepared on the server once; when the server cannot type a parameter
// from the text alone, it is prepared again for the types of the values bound.
class ServerStatement : public db::Statement {
public:
    ServerStatement(ServerConnection* c, std::shared_ptr<const Rewritten> rw)
        : c_(c), rw_(std::move(rw)), login_(c->login_) {
        for (const auto& part : rw_->parts) {
            Part p;
            p.kind = part.kind;
            p.start = part.start;
            if (part.kind == RewrittenPart::Kind::Sql) p.sql = numbered(part.sql, p.slots);
            else p.sql = part.sql;
            parts_.push_back(std::move(p));
        }
        values_.resize(names_.size());
        for (auto& p : parts_)
            if (p.kind == RewrittenPart::Kind::Sql) prepareUntyped(p);
        if (parts_.size() == 1 && parts_[0].kind == RewrittenPart::Kind::Sql && parts_[0].described)
            columns_ = parts_[0].columns;
    }
    ~ServerStatement() override {
        discard();
        c_->releaseWire();
        // The names of an earlier login are gone with it.
        if (login_ != c_->login_ || PQstatus(c_->conn_) == CONNECTION_BAD) return;
        for (auto& p : parts_)
            for (auto& [sig, name] : p.names) {
                if (c_->conn_ && PQtransactionStatus(c_->conn_) != PQTRANS_INERROR)
                    PQclear(PQexec(c_->conn_, ("DEALLOCATE " + name).c_str()));
            }
    }

    int parameterCount() const override { return int(names_.size()); }
    std::string parameterName(int index) const override { return names_.at(std::size_t(index)); }
    void bind(int index, const text::Variant& v) override { values_.at(std::size_t(index)) = v; }
    bool bind(const std::string& name, const text::Variant& v) override {
        bool found = false;
        for (std::size_t k = 0; k < names_.size(); ++k)
            if (!names_[k].empty() && sameParam(names_[k], name)) {
                values_[k] = v;
                found = true;
            }
        return found;
    }
    void clearBindings() override {
        for (auto& v : values_) v = text::Variant();
    }

    bool step() override {
        if (!started_) {
            started_ = true;
            if (single()) {
                start(parts_[0]);
            } else {
                runBlock();
                return false;
            }
        }
        if (!single()) return false;
        PQclear(row_);
        row_ = nullptr;
        if (!buffered_.empty()) {
            row_ = buffered_.front();
            buffered_.pop_front();
            return true;
        }
        if (!pendingError_.empty()) {
            const std::string error = std::move(pendingError_);
            pendingError_.clear();
            throw db::DatabaseError(error);
        }
        if (!onWire_) return false;
        return fetch();
    }
    int columnCount() const override {
        ensureColumns();
        return int(columns_.size());
    }
    db::ColumnInfo column(int index) const override {
        ensureColumns();
        return columns_.at(std::size_t(index));
    }
    text::Variant value(int index) const override {
        if (!row_ || index < 0 || index >= PQnfields(row_)) throw db::DatabaseError("no row to read");
        if (PQgetisnull(row_, 0, index)) return {};
        const char* s = PQgetvalue(row_, 0, index);
        switch (PQftype(row_, index)) {
        case kBool: return std::int64_t(s[0] == 't' ? 1 : 0);
        case kInt2:
        case kInt4:
        case kInt8: return std::int64_t(std::strtoll(s, nullptr, 10));
        case kNumeric: return parseNumber(s);
        case kFloat4:
        case kFloat8: return std::strtod(s, nullptr);
        case kDate:
        case kTimestamp:
        case kTimestampTz: return parseTimestamp(s);
        case kBytea: {
            std::size_t n = 0;
            unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
            if (!b) throw db::DatabaseError("out of memory");
            text::Blob blob(b, b + n);
            PQfreemem(b);
            if (blob.empty()) return {};
            return blob;
        }
        default:
            if (!*s) return {};
            return std::string(s);
        }
    }
    void reset() override {
        discard();
        started_ = false;
    }
    std::int64_t rowsAffected() const override { return changes_; }

    // Reads what is left of the rows into memory, so that the connection is free; an error of
    // the statement comes when its rows read before it have been stepped through.
    void drain() {
        try {
            while (onWire_) {
                PGresult* r = next();
                if (!r) break;
                buffered_.push_back(r);
            }
        } catch (const db::DatabaseError& e) {
            pendingError_ = e.what();
        }
    }

    // A statement whose rows were on the wire of a connection that was lost.
    void abandon() {
        onWire_ = false;
        savepoint_ = false;
        if (pendingError_.empty()) pendingError_ = lostText("the connection was lost while its rows were read");
    }

    // The server's description of the result (for columnOrigins).
    const PGresult* description() const {
        return single() && !parts_[0].description.empty() ? parts_[0].description.front().get() : nullptr;
    }

private:
    struct Part {
        RewrittenPart::Kind kind = RewrittenPart::Kind::Sql;
        std::string sql;
        std::int64_t start = 1;
        std::vector<std::size_t> slots;              // $k is the statement's parameter slots[k-1]
        std::map<std::string, std::string> names;    // prepared names by the types they were prepared for
        bool untyped = false;                        // prepared without types
        std::vector<Oid> untypedParams;              // the types the server gave them then
        bool described = false;
        std::vector<db::ColumnInfo> columns;
        std::vector<std::shared_ptr<PGresult>> description;
    };

    bool single() const { return parts_.size() == 1 && parts_[0].kind == RewrittenPart::Kind::Sql && !rw_->block; }

    // On a connection made again since the statement was prepared: logged in, and prepared on
    // the new login.
    void renew() {
        c_->ensureSession();
        if (login_ == c_->login_) return;
        login_ = c_->login_;
        for (auto& p : parts_) {
            if (p.kind != RewrittenPart::Kind::Sql) continue;
            p.names.clear();
            p.untyped = false;
            prepareUntyped(p);
        }
    }

    // The text with its parameters numbered for the server.
    std::string numbered(const std::string& sql, std::vector<std::size_t>& slots) {
        std::string out;
        std::size_t from = 0;
        for (const Token& t : tokenize(sql)) {
            const bool positional = t.kind == TokenKind::Punct && t.text == "?";
            if (t.kind != TokenKind::Param && !positional) continue;
            if (t.kind == TokenKind::Param && t.text.front() != ':')
                throw db::DatabaseError("parameter " + std::string(t.text) + " is not of the host's form (:NAME)");
            const std::string name = positional ? std::string() : upperAscii(t.text.substr(1));
            std::size_t k = names_.size();
            if (!name.empty())
                for (std::size_t j = 0; j < names_.size(); ++j)
                    if (names_[j] == name) k = j;
            if (k == names_.size()) names_.push_back(name);
            std::size_t number = 0;
            for (std::size_t j = 0; j < slots.size(); ++j)
                if (slots[j] == k && !name.empty()) number = j + 1;
            if (!number) {
                slots.push_back(k);
                number = slots.size();
            }
            const std::size_t at = std::size_t(t.text.data() - sql.data());
            out.append(sql, from, at - from);
            out += "$" + std::to_string(number);
            from = at + t.text.size();
        }
        out.append(sql, from, std::string::npos);
        return out;
    }

    // A statement the server refuses to prepare leaves an open transaction as it was, as the
    // host's failed statement does: the attempt runs under a savepoint of its own.
    PGresult* guardedPrepare(const std::string& name, const std::string& sql, int n, const Oid* types) {
        const bool guard = c_->inTransaction();
        if (guard) c_->command("SAVEPOINT korva_prepare");
        PGresult* r = PQprepare(c_->conn_, name.c_str(), sql.c_str(), n, types);
        if (guard) {
            const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(PQexec(c_->conn_, ok ? "RELEASE SAVEPOINT korva_prepare"
                                         : "ROLLBACK TO SAVEPOINT korva_prepare; RELEASE SAVEPOINT korva_prepare"));
        }
        return r;
    }

    void prepareUntyped(Part& p) {
        c_->releaseWire();
        const std::string name = c_->nextStatementName();
        Result r(guardedPrepare(name, p.sql, int(p.slots.size()), nullptr));
        if (!r.r || PQresultStatus(r.r) != PGRES_COMMAND_OK) {
            const std::string state = field(r.r, PG_DIAG_SQLSTATE);
            // A parameter the text leaves untyped, or types by its first place against a later
            // one (TRUNC(:D) read as text before NVL(:D, SYSDATE)): the values bound will type it
            // (a function that is missing for every type fails here when the text has no parameter).
            if (state == "42P18" || state == "42P08" || state == "42725" ||
                ((state == "42883" || state == "42804") && !p.slots.empty()))
                return;
            fail(r.r, c_->conn_);
        }
        p.names[""] = name;
        p.untyped = true;
        describe(p, name);
        const PGresult* d = p.description.front().get();
        for (int i = 0, n = PQnparams(d); i < n; ++i) p.untypedParams.push_back(PQparamtype(d, i));
    }

    static bool fractionInIntegerPlace(const Part& p, const std::vector<Wire>& wire) {
        for (std::size_t i = 0; i < wire.size() && i < p.untypedParams.size(); ++i) {
            if (wire[i].type != kNumeric || !wire[i].text || wire[i].text->find('.') == std::string::npos) continue;
            const Oid t = p.untypedParams[i];
            if (t == kInt2 || t == kInt4 || t == kInt8) return true;
        }
        return false;
    }

    void describe(Part& p, const std::string& name) {
        PGresult* d = PQdescribePrepared(c_->conn_, name.c_str());
        if (!d || PQresultStatus(d) != PGRES_COMMAND_OK) {
            Result owned(d);
            fail(d, c_->conn_);
        }
        p.description.assign(1, std::shared_ptr<PGresult>(d, PQclear));
        p.columns.clear();
        for (int i = 0, n = PQnfields(d); i < n; ++i) p.columns.push_back(describeColumn(d, i, *rw_));
        p.described = true;
    }

    // The prepared name for the values bound now.
    const std::string& preparedFor(Part& p, std::vector<Wire>& wire) {
        wire.clear();
        for (std::size_t slot : p.slots) wire.push_back(wireOf(values_[slot]));
        // A number with a fraction bound where the text alone made an integer (NVL(:V, 1)) goes
        // to a statement prepared for the values' types, as the host computes in NUMBER.
        if (p.untyped && !fractionInIntegerPlace(p, wire)) return p.names[""];
        std::string sig;
        for (const Wire& w : wire) sig += std::to_string(w.type) + ",";
        auto it = p.names.find(sig);
        if (it != p.names.end()) return it->second;
        std::vector<Oid> types;
        for (const Wire& w : wire) types.push_back(w.type);
        const std::string name = c_->nextStatementName();
        Result r(guardedPrepare(name, p.sql, int(types.size()), types.data()));
        if (!r.r || PQresultStatus(r.r) != PGRES_COMMAND_OK) {
            // A null tells no type: where the text leaves such a parameter open (TRUNC(:D) is a
            // date's or a number's), the first type that makes the text prepare serves.
            const std::string state = field(r.r, PG_DIAG_SQLSTATE);
            const bool open =
                state == "42P18" || state == "42P08" || state == "42725" || state == "42883" || state == "42804";
            // A text bound beside it goes untyped first, so that the place types it as the host
            // converts it (a key given as text where a number goes).
            bool prepared = false;
            if (open && std::find(types.begin(), types.end(), Oid(0)) != types.end())
                for (bool textOpen : {true, false})
                    for (Oid guess : {kTimestamp, kNumeric, kText}) {
                        if (prepared) break;
                        std::vector<Oid> t = types;
                        std::replace(t.begin(), t.end(), Oid(0), guess);
                        if (textOpen)
                            for (std::size_t k = 0; k < t.size(); ++k)
                                if (types[k] == kText) t[k] = 0;
                        Result again(guardedPrepare(name, p.sql, int(t.size()), t.data()));
                        prepared = again.r && PQresultStatus(again.r) == PGRES_COMMAND_OK;
                    }
            if (!prepared) fail(r.r, c_->conn_);
        }
        describe(p, name);
        if (single()) columns_ = p.columns;
        return p.names[sig] = name;
    }

    void ensureColumns() const {
        if (!single() || parts_[0].described) return;
        auto* self = const_cast<ServerStatement*>(this);
        std::vector<Wire> wire;
        self->renew();
        self->c_->releaseWire();
        self->preparedFor(self->parts_[0], wire);
    }

    // Sends the statement with the values bound; its rows come one by one as they are read.
    void start(Part& p) {
        renew();
        c_->releaseWire();
        changes_ = 0;
        std::vector<Wire> wire;
        const std::string name = preparedFor(p, wire);
        std::vector<const char*> values;
        for (const Wire& w : wire) values.push_back(w.text ? w.text->c_str() : nullptr);
        sent_ = &p;
        sentName_ = name;
        savepoint_ = c_->inTransaction();
        if (savepoint_) c_->command("SAVEPOINT korva_statement");
        if (!PQsendQueryPrepared(c_->conn_, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0)) {
            rollbackStatement();
            fail(nullptr, c_->conn_);
        }
        PQsetSingleRowMode(c_->conn_);
        onWire_ = true;
        c_->streaming_ = this;
        // The first result: an error or a command's end comes here, before any row is asked for.
        PGresult* r = next();
        if (r) buffered_.push_back(r);
    }

    // The next row from the wire, or nothing at the end (the statement's end or its error).
    PGresult* next() {
        PGresult* r = PQgetResult(c_->conn_);
        if (!r) {
            finish(nullptr);
            return nullptr;
        }
        const ExecStatusType s = PQresultStatus(r);
        if (s == PGRES_SINGLE_TUPLE) return r;
        if (s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK) {
            if (s == PGRES_COMMAND_OK) {
                const char* n = PQcmdTuples(r);
                changes_ = n && *n ? std::strtoll(n, nullptr, 10) : 0;
            }
            PQclear(r);
            finish(nullptr);
            return nullptr;
        }
        finish(r);  // throws
        return nullptr;
    }

    // After the last result: the rest of the wire read, the savepoint released or rolled back.
    void finish(PGresult* error) {
        while (PGresult* extra = PQgetResult(c_->conn_)) PQclear(extra);
        onWire_ = false;
        if (c_->streaming_ == this) c_->streaming_ = nullptr;
        if (error) {
            Result owned(error);
            std::string text = errorText(error, c_->conn_);
            rollbackStatement();
            if (const auto length = valueTooLongInStatement(error); length && sent_)
                text = tooLargeText(*sent_, sentName_, *length, text);
            throw db::DatabaseError(text);
        }
        if (savepoint_) {
            savepoint_ = false;
            c_->command("RELEASE SAVEPOINT korva_statement");
        }
    }

    // The column and lengths of a value too long, which the server's error does not give; asked
    // once the statement's effects are rolled back.
    std::string tooLargeText(const Part& p, const std::string& name, int typeLength, const std::string& fallback) {
        std::vector<Wire> wire;
        std::vector<const char*> values;
        for (std::size_t slot : p.slots) wire.push_back(wireOf(values_[slot]));
        for (const Wire& w : wire) values.push_back(w.text ? w.text->c_str() : nullptr);
        return valueTooLargeText(c_->conn_, p.sql, name, values, typeLength, fallback);
    }

    void rollbackStatement() {
        if (!savepoint_) return;
        savepoint_ = false;
        PQclear(PQexec(c_->conn_, "ROLLBACK TO SAVEPOINT korva_statement"));
        PQclear(PQexec(c_->conn_, "RELEASE SAVEPOINT korva_statement"));
    }

    bool fetch() {
        row_ = next();
        return row_ != nullptr;
    }

    void discard() {
        PQclear(row_);
        row_ = nullptr;
        if (onWire_) drain();
        for (PGresult* r : buffered_) PQclear(r);
        buffered_.clear();
        pendingError_.clear();
    }

    // A block: atomic in a transaction of its own (or a savepoint of the open one), except what a
    // COMMIT of the block made permanent.
    void runBlock() {
        renew();
        c_->releaseWire();
        changes_ = 0;
        bool guarded = false, own = false;
        const Part* tooLong = nullptr;  // the part refused for a value too long, and its prepared name
        std::string tooLongName;
        int typeLength = -1;
        auto guard = [&] {
            if (guarded) return;
            own = !c_->inTransaction();
            c_->command(own ? "BEGIN" : "SAVEPOINT korva_block");
            guarded = true;
        };
        try {
            for (auto& p : parts_) {
                switch (p.kind) {
                case RewrittenPart::Kind::Sql: {
                    // Inside a transaction even one statement has a savepoint: its failure takes
                    // back only itself, as a statement's does.
                    if (parts_.size() > 1 || c_->inTransaction()) guard();
                    std::vector<Wire> wire;
                    const std::string name = preparedFor(p, wire);
                    std::vector<const char*> values;
                    for (const Wire& w : wire) values.push_back(w.text ? w.text->c_str() : nullptr);
                    Result r(PQexecPrepared(c_->conn_, name.c_str(), int(values.size()), values.data(), nullptr,
                                            nullptr, 0));
                    if (!r.r || (PQresultStatus(r.r) != PGRES_COMMAND_OK && PQresultStatus(r.r) != PGRES_TUPLES_OK)) {
                        if (const auto length = valueTooLongInStatement(r.r)) {
                            tooLong = &p;
                            tooLongName = name;
                            typeLength = *length;
                        }
                        fail(r.r, c_->conn_);
                    }
                    if (PQresultStatus(r.r) == PGRES_COMMAND_OK) {
                        const char* n = PQcmdTuples(r.r);
                        if (n && *n) changes_ += std::strtoll(n, nullptr, 10);
                    }
                    break;
                }
                case RewrittenPart::Kind::Commit:
                    if (c_->inTransaction()) c_->commit();
                    guarded = false;
                    break;
                case RewrittenPart::Kind::Rollback:
                    if (c_->inTransaction()) c_->rollback();
                    guarded = false;
                    break;
                case RewrittenPart::Kind::CreateSequence:
                    c_->command(("CREATE SEQUENCE " + p.sql + " START WITH " + std::to_string(p.start)).c_str());
                    break;
                }
            }
            if (guarded) c_->command(own ? "COMMIT" : "RELEASE SAVEPOINT korva_block");
        } catch (const db::DatabaseError& e) {
            undo(guarded, own);
            if (tooLong) throw db::DatabaseError(tooLargeText(*tooLong, tooLongName, typeLength, e.what()));
            throw;
        } catch (...) {
            undo(guarded, own);
            throw;
        }
    }

    // What a failed block did is taken back.
    void undo(bool guarded, bool own) {
        if (guarded)
            PQclear(PQexec(c_->conn_, own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT korva_block; RELEASE SAVEPOINT korva_block"));
    }

    ServerConnection* c_;
    std::shared_ptr<const Rewritten> rw_;
    std::uint64_t login_;  // the connection's login the statement is prepared on
    std::vector<Part> parts_;
    std::vector<std::string> names_;
    std::vector<text::Variant> values_;
    mutable std::vector<db::ColumnInfo> columns_;
    bool started_ = false;
    bool onWire_ = false;
    bool savepoint_ = false;
    PGresult* row_ = nullptr;
    std::deque<PGresult*> buffered_;
    std::string pendingError_;
    std::int64_t changes_ = 0;
    const Part* sent_ = nullptr;  // the statement last sent, and its prepared name
    std::string sentName_;

    friend class ServerConnection;
};

// ---- the connection --------------------------------------------------------------------------

ServerConnection::ServerConnection(pg_conn* conn) : conn_(conn) {
    const char* u = PQuser(conn);
    user_ = upperAscii(u ? u : "");
}

ServerConnection::~ServerConnection() {
    releaseWire();
    PQfinish(conn_);
}

std::unique_ptr<ServerConnection> ServerConnection::open(const std::string& uri, const std::string& password,
                                                        const std::string& user) {
    char* err = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &err);
    if (!options) {
        std::string msg = err ? trimmed(err) : "invalid connection text";
        PQfreemem(err);
        throw db::DatabaseError("ORA-12154: could not resolve the connect identifier (" + msg + ")");
    }
    bool hasPassword = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) hasPassword = true;
    PQconninfoFree(options);
    // A password written into the connection text would show in process lists and logs.
    if (hasPassword)
        throw db::DatabaseError("the connection text carries a password: it belongs in the settings, not in the URI");
    // A server that does not answer is given up within bounds (the URI may set its own): the
    // login within 10 s, a silent TCP peer within about a minute.
    const char* keys[] = {"connect_timeout", "keepalives_idle", "keepalives_interval", "keepalives_count", "dbname",
                          "user", "password", "application_name", "client_encoding", nullptr};
    const char* values[] = {"10", "30", "10", "3", uri.c_str(), user.empty() ? nullptr : user.c_str(),
                            password.empty() ? nullptr : password.c_str(), "korva", "UTF8", nullptr};
    pg_conn* conn = PQconnectdbParams(keys, values, 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        std::string msg = conn ? trimmed(PQerrorMessage(conn)) : "out of memory";
        PQfinish(conn);
        throw db::DatabaseError("ORA-12541: TNS:no listener (" + msg + ")");
    }
    std::unique_ptr<ServerConnection> c(new ServerConnection(conn));
    c->setupSession();
    c->loadFunctions();
    return c;
}

void ServerConnection::setupSession() {
    // korva_sql first: its operators win over the server's own for the same operand types.
    executeNative(
        "SET search_path = korva_sql, pg_catalog, public; SET datestyle = 'ISO, YMD'; SET intervalstyle = 'postgres';"
        "SET lock_timeout = '5s'; SET client_min_messages = warning; SET extra_float_digits = 1");
    openSessionTables();
}

void ServerConnection::ensureSession() {
    if (PQstatus(conn_) != CONNECTION_BAD) return;
    // The server rolled the transaction back with the session; its owner learns it first.
    if (transaction_) throw db::DatabaseError(lostText("the connection was lost inside a transaction: it was rolled back"));
    if (streaming_) {
        streaming_->abandon();
        streaming_ = nullptr;
    }
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw db::DatabaseError("ORA-03114: not connected to ORACLE (" + trimmed(PQerrorMessage(conn_)) + ")");
    ++login_;
    setupSession();
    if (clock_) setClock(clock_);
    if (onReconnect_) onReconnect_(*this);
}

// The stored functions of the host's schemas, as the rewriter names them (SCHEMA__PACKAGE__NAME):
// a function called without parentheses is told from a column by this list.
void ServerConnection::loadFunctions() {
    ensureSession();
    releaseWire();
    Result r(PQexec(conn_,
                    "SELECT DISTINCT upper(n.nspname) || '__' || upper(p.proname) FROM pg_catalog.pg_proc p"
                    " JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                    " WHERE n.nspname LIKE 'korva%' AND n.nspname <> 'korva_sql'"
                    " AND p.prorettype <> CAST('pg_catalog.trigger' AS pg_catalog.regtype)"));
    if (!r.r || PQresultStatus(r.r) != PGRES_TUPLES_OK) fail(r.r, conn_);
    catalog_.functions.clear();
    for (int i = 0, n = PQntuples(r.r); i < n; ++i) catalog_.functions.insert(PQgetvalue(r.r, i, 0));
    catalog_.listsFunctions = true;
    cache_.clear();
}

void ServerConnection::openSessionTables() { executeNative(sessionTablesScript()); }

void ServerConnection::command(const char* sql) { check(conn_, PQexec(conn_, sql)); }

void ServerConnection::executeNative(const std::string& script) {
    ensureSession();
    releaseWire();
    check(conn_, PQexec(conn_, script.c_str()));
}

std::string ServerConnection::nextStatementName() { return "korva_" + std::to_string(++statements_); }

void ServerConnection::releaseWire() {
    if (streaming_) {
        ServerStatement* s = streaming_;
        s->drain();
    }
}

std::shared_ptr<const Rewritten> ServerConnection::rewritten(const std::string& sql) {
    if (auto it = cache_.find(sql); it != cache_.end()) return it->second;
    auto rw = std::make_shared<const Rewritten>(rewriteOracle(sql, catalog_, Dialect::Postgres));
    if (cache_.size() > 4096) cache_.clear();
    cache_.emplace(sql, rw);
    return rw;
}

std::string ServerConnection::rewrite(const std::string& sql) {
    std::string out;
    for (const auto& p : rewritten(sql)->parts) {
        if (!out.empty()) out += ";\n";
        out += p.kind == RewrittenPart::Kind::Sql ? p.sql : p.kind == RewrittenPart::Kind::Commit ? "COMMIT" : "ROLLBACK";
    }
    return out;
}

std::unique_ptr<db::Statement> ServerConnection::prepare(const std::string& sql) {
    ensureSession();
    // A table the host's client creates (NUMBER, VARCHAR2, DATE) takes the server's types, as the
    // schema's own tables do.
    const std::size_t first = sql.find_first_not_of(" \t\r\n");
    const bool create = first != std::string::npos && upperAscii(sql.substr(first, 6)) == "CREATE";
    const std::vector<Token> t = create ? tokenize(sql) : std::vector<Token>{};
    if (t.size() > 2 && upperAscii(t[1].text) == "TABLE") {
        auto rw = std::make_shared<Rewritten>();
        rw->changesSchema = true;
        for (auto& ddl : serverDdl(sql)) rw->parts.push_back({RewrittenPart::Kind::Sql, ddl, 1});
        rw->block = rw->parts.size() > 1;
        return std::make_unique<ServerStatement>(this, rw);
    }
    return std::make_unique<ServerStatement>(this, rewritten(sql));
}

// A query run read-only: in a transaction (or a savepoint of the open one) that is read-only and
// under the read-only role, rolled back once its rows are read, so that nothing it did stays.
class ReadOnlyStatement : public db::Statement {
public:
    ReadOnlyStatement(ServerConnection* c, std::unique_ptr<ServerStatement> s) : c_(c), s_(std::move(s)) {}
    int parameterCount() const override { return s_->parameterCount(); }
    std::string parameterName(int index) const override { return s_->parameterName(index); }
    void bind(int index, const text::Variant& v) override { s_->bind(index, v); }
    bool bind(const std::string& name, const text::Variant& v) override { return s_->bind(name, v); }
    void clearBindings() override { s_->clearBindings(); }
    bool step() override {
        if (started_) return s_->step();
        started_ = true;
        c_->ensureSession();
        c_->releaseWire();
        const bool nested = c_->inTransaction();
        c_->command(nested ? "SAVEPOINT korva_read_only" : "BEGIN");
        bool row = false;
        try {
            c_->command((std::string("SET LOCAL ROLE ") + kReadOnlyRole + "; SET LOCAL transaction_read_only = on").c_str());
            row = s_->step();
            s_->drain();
        } catch (...) {
            end(nested);
            throw;
        }
        end(nested);
        return row;
    }
    int columnCount() const override { return s_->columnCount(); }
    db::ColumnInfo column(int index) const override { return s_->column(index); }
    text::Variant value(int index) const override { return s_->value(index); }
    void reset() override {
        s_->reset();
        started_ = false;
    }
    std::int64_t rowsAffected() const override { return 0; }

private:
    void end(bool nested) {
        PQclear(PQexec(c_->conn_, nested ? "ROLLBACK TO SAVEPOINT korva_read_only; RELEASE SAVEPOINT korva_read_only"
                                         : "ROLLBACK"));
    }
    ServerConnection* c_;
    std::unique_ptr<ServerStatement> s_;
    bool started_ = false;
};

std::unique_ptr<db::Statement> ServerConnection::prepareReadOnly(const std::string& sql, const db::ReadScope& scope) {
    ensureSession();
    auto rw = rewritten(sql);
    if (rw->block || rw->parts.size() != 1 || rw->parts[0].kind != RewrittenPart::Kind::Sql)
        throw db::DatabaseError("a read-only statement must be one query");
    const std::vector<Token> t = tokenize(rw->parts[0].sql);
    if (t.empty() || !(upperAscii(t[0].text) == "SELECT" || upperAscii(t[0].text) == "WITH"))
        throw db::DatabaseError("read-only statement refused: it does more than read");
    if (const std::string why = refusedByScope(sql, scope); !why.empty())
        throw db::DatabaseError("read-only statement refused: it " + why);
    return std::make_unique<ReadOnlyStatement>(this, std::make_unique<ServerStatement>(this, rw));
}

db::ReadScope ServerConnection::readScopeOf(const std::string& sql) {
    rewritten(sql);  // a text the front end refuses is refused here too
    return readScopeOfText(sql);
}

std::optional<std::vector<db::ColumnOrigin>> ServerConnection::columnOrigins(const std::string& sql) {
    ensureSession();
    ServerStatement st(this, rewritten(sql));
    const PGresult* d = st.description();
    if (!d) return std::nullopt;
    std::vector<db::ColumnOrigin> out;
    for (int i = 0, n = PQnfields(d); i < n; ++i) {
        const Oid table = PQftable(d, i);
        const int column = PQftablecol(d, i);
        if (table == InvalidOid || column <= 0) {
            out.push_back({});
            continue;
        }
        out.push_back(originOf(unsigned(table), column));
    }
    return out;
}

db::ColumnOrigin ServerConnection::originOf(unsigned table, int column, int depth) {
    auto key = std::make_pair(table, column);
    if (auto it = origins_.find(key); it != origins_.end()) return it->second;
    const std::string t = std::to_string(table), col = std::to_string(column);
    const char* values[] = {t.c_str(), col.c_str()};
    Result r(PQexecParams(conn_,
                          "SELECT upper(n.nspname), upper(c.relname), upper(a.attname),"
                          " CASE WHEN c.relkind = 'v' THEN pg_catalog.pg_get_viewdef(c.oid) END"
                          " FROM pg_catalog.pg_class c"
                          " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                          " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid"
                          " WHERE c.oid = $1::oid AND a.attnum = $2::int2",
                          2, nullptr, values, nullptr, nullptr, 0));
    if (!r.r || PQresultStatus(r.r) != PGRES_TUPLES_OK) fail(r.r, conn_);
    db::ColumnOrigin o;
    if (PQntuples(r.r) == 1 && !PQgetisnull(r.r, 0, 3)) {
        // A view's column reads what its query's column reads (nothing for an expression), as
        // the stand-in reads through a view to its table.
        const bool guard = inTransaction();
        if (guard) command("SAVEPOINT korva_origins");
        Result prepared(PQprepare(conn_, "", PQgetvalue(r.r, 0, 3), 0, nullptr));
        Result d(prepared.r && PQresultStatus(prepared.r) == PGRES_COMMAND_OK ? PQdescribePrepared(conn_, "")
                                                                               : nullptr);
        if (guard)
            PQclear(PQexec(conn_, d.r && PQresultStatus(d.r) == PGRES_COMMAND_OK
                                      ? "RELEASE SAVEPOINT korva_origins"
                                      : "ROLLBACK TO SAVEPOINT korva_origins; RELEASE SAVEPOINT korva_origins"));
        if (!d.r || PQresultStatus(d.r) != PGRES_COMMAND_OK) fail(d.r ? d.r : prepared.r, conn_);
        if (column <= PQnfields(d.r) && depth < 16) {
            const Oid base = PQftable(d.r, column - 1);
            const int baseColumn = PQftablecol(d.r, column - 1);
            if (base != InvalidOid && baseColumn > 0) o = originOf(unsigned(base), baseColumn, depth + 1);
        }
    } else if (PQntuples(r.r) == 1) {
        // A table outside the host's schemas is named as the statements name it, alone.
        o = {isHostSchema(PQgetvalue(r.r, 0, 0)) ? std::string(PQgetvalue(r.r, 0, 0)) + "." + PQgetvalue(r.r, 0, 1)
                                                 : std::string(PQgetvalue(r.r, 0, 1)),
             PQgetvalue(r.r, 0, 2)};
    }
    return origins_.emplace(key, o).first->second;
}

void ServerConnection::beginTransaction() {
    ensureSession();
    releaseWire();
    command("BEGIN");
    transaction_ = true;
}
void ServerConnection::commit() {
    releaseWire();
    try {
        command("COMMIT");
    } catch (...) {
        // A commit the server refused has ended the transaction; one on a lost connection waits
        // for its rollback.
        if (PQstatus(conn_) != CONNECTION_BAD) transaction_ = false;
        throw;
    }
    transaction_ = false;
}
void ServerConnection::rollback() {
    transaction_ = false;
    if (PQstatus(conn_) == CONNECTION_BAD) return;  // the server rolled it back with the session
    releaseWire();
    command("ROLLBACK");
}
bool ServerConnection::inTransaction() const {
    if (transaction_ && PQstatus(conn_) == CONNECTION_BAD) return true;
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || (s == PQTRANS_ACTIVE && streaming_ && streaming_->savepoint_);
}

void ServerConnection::setClock(std::optional<double> days) {
    ensureSession();
    clock_ = days;
    std::string value;
    if (days) {
        const CivilTime t = fromDayNumber(*days);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        value = buf;
    }
    const char* values[] = {value.c_str()};
    releaseWire();
    check(conn_, PQexecParams(conn_, "SELECT set_config('korva.clock', $1, false)", 1, nullptr, values, nullptr,
                              nullptr, 0));
}

}  // namespace hostdb::server
