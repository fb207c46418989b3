#include "hostdb/host_connection.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "hostdb/day_numbers.h"
#include "hostdb/oracle_functions.h"
#include "hostdb/packages.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema/column_types.h"
#include "hostdb/sequences.h"
#include "hostdb/sql_arithmetic.h"
#include "hostdb/sql_oracle_forms.h"
#include "hostdb/sql_tokenizer.h"

namespace hostdb {

namespace {

constexpr std::size_t kCacheLimit = 4096;

// The class and size of a column from the Oracle type name it is declared with.
db::ColumnInfo classify(const char* decl) {
    db::ColumnInfo info;
    if (!decl) return info;
    std::string d = upperAscii(decl);
    auto starts = [&](const char* p) { return d.rfind(p, 0) == 0; };
    int a = 0, b = -1;
    bool hasArgs = false;
    if (auto open = d.find('('); open != std::string::npos) {
        hasArgs = true;
        a = std::atoi(d.c_str() + open + 1);
        if (auto comma = d.find(',', open); comma != std::string::npos) b = std::atoi(d.c_str() + comma + 1);
    }
    using C = db::ColumnClass;
    if (starts("DATE") || starts("TIMESTAMP")) info.cls = C::DateTime;
    else if (starts("CLOB") || starts("NCLOB") || starts("LONG")) info.cls = C::Memo;
    else if (starts("BLOB") || starts("RAW")) info.cls = C::Blob;
    else if (d.find("CHAR") != std::string::npos || starts("TEXT")) {
        info.cls = C::Text;
        info.size = a;
    } else if (starts("INTEGER") || starts("INT") || starts("SMALLINT")) info.cls = C::Integer;
    else if (starts("NUMBER") || starts("NUMERIC") || starts("DECIMAL")) {
        info.cls = hasArgs && b <= 0 ? C::Integer : C::Float;
        const schema::HostType t = schema::hostType(d);
        info.precision = t.precision;
        info.scale = t.scale;
    } else if (starts("FLOAT") || starts("REAL") || starts("DOUBLE")) info.cls = C::Float;
    return info;
}

}  // namespace

int bindVariant(sqlite3_stmt* st, int i, const text::Variant& v) {
    int rc = SQLITE_OK;
    using T = text::Variant::Type;
    switch (v.type()) {
    case T::Null: rc = sqlite3_bind_null(st, i); break;
    case T::Bool:
    case T::Int:
    case T::Int64: rc = sqlite3_bind_int64(st, i, v.toInt64()); break;
    case T::Double: rc = sqlite3_bind_double(st, i, v.toDouble()); break;
    case T::DateTime: rc = sqlite3_bind_double(st, i, roundToSecond(v.toDateTime().days)); break;
    case T::Text: {
        // Oracle keeps no empty text: it is NULL.
        const auto& s = v.get<std::string>();
        rc = s.empty() ? sqlite3_bind_null(st, i) : sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case T::Blob: {
        const auto& b = v.get<text::Blob>();
        rc = b.empty() ? sqlite3_bind_null(st, i) : sqlite3_bind_blob(st, i, b.data(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    return rc;
}

namespace {

void bindValue(sqlite3* db, sqlite3_stmt* st, int i, const text::Variant& v) {
    if (bindVariant(st, i, v) != SQLITE_OK) throw db::DatabaseError(sqlite3_errmsg(db));
}

bool sameName(const char* param, const std::string& name) {
    if (!param) return false;
    if (*param == ':' || *param == '?') ++param;
    const char* n = name.c_str();
    if (*n == ':') ++n;
    return strcasecmp(param, n) == 0;
}

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        throw db::DatabaseError(msg);
    }
}

}  // namespace

class HostStatement : public db::Statement {
public:
    HostStatement(HostConnection* c, sqlite3_stmt* st, std::shared_ptr<const Rewritten> rw)
        : c_(c), db_(c->db_), st_(st), rw_(std::move(rw)) {}
    ~HostStatement() override { sqlite3_finalize(st_); }

    int parameterCount() const override { return sqlite3_bind_parameter_count(st_); }
    std::string parameterName(int index) const override {
        const char* n = sqlite3_bind_parameter_name(st_, index + 1);
        if (!n || n[0] == '?') return {};
        return n + 1;
    }
    void bind(int index, const text::Variant& v) override { bindValue(db_, st_, index + 1, v); }
    bool bind(const std::string& name, const text::Variant& v) override {
        bool found = false;
        for (int i = 1, n = sqlite3_bind_parameter_count(st_); i <= n; ++i)
            if (sameName(sqlite3_bind_parameter_name(st_, i), name)) {
                bindValue(db_, st_, i, v);
                found = true;
            }
        return found;
    }
    void clearBindings() override { sqlite3_clear_bindings(st_); }

    bool step() override {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) {
            changes_ = sqlite3_stmt_readonly(st_) ? 0 : sqlite3_changes64(db_);
            if (rw_->changesSchema) c_->invalidateCatalog();
            return false;
        }
        std::string msg = sqlite3_errmsg(db_);
        sqlite3_reset(st_);
        throw db::DatabaseError(msg);
    }
    int columnCount() const override { return sqlite3_column_count(st_); }
    db::ColumnInfo column(int index) const override {
        describe();
        return columns_.at(std::size_t(index));
    }
    text::Variant value(int index) const override {
        describe();
        bool date = columns_[std::size_t(index)].cls == db::ColumnClass::DateTime;
        switch (sqlite3_column_type(st_, index)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER:
            if (date) return text::DateTime{double(sqlite3_column_int64(st_, index))};
            return static_cast<std::int64_t>(sqlite3_column_int64(st_, index));
        case SQLITE_FLOAT:
            if (date) return text::DateTime{sqlite3_column_double(st_, index)};
            return sqlite3_column_double(st_, index);
        case SQLITE_BLOB: {
            auto p = static_cast<const unsigned char*>(sqlite3_column_blob(st_, index));
            return text::Blob(p, p + sqlite3_column_bytes(st_, index));
        }
        default: {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, index));
            int n = sqlite3_column_bytes(st_, index);
            if (n == 0) return {};
            return std::string(p, std::size_t(n));
        }
        }
    }
    void reset() override { sqlite3_reset(st_); }
    std::int64_t rowsAffected() const override { return changes_; }

private:
    // Column names and classes, worked out once per statement.
    void describe() const {
        if (described_) return;
        int n = sqlite3_column_count(st_);
        columns_.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            db::ColumnInfo info = classify(sqlite3_column_decltype(st_, i));
            const char* name = sqlite3_column_name(st_, i);
            info.name = name ? name : "";
            if (!rw_->quotedNames.count(info.name)) info.name = upperAscii(info.name);
            if (info.cls == db::ColumnClass::Unknown && rw_->dateNames.count(info.name))
                info.cls = db::ColumnClass::DateTime;
            columns_.push_back(std::move(info));
        }
        described_ = true;
    }

    HostConnection* c_;
    sqlite3* db_;
    sqlite3_stmt* st_;
    std::shared_ptr<const Rewritten> rw_;
    std::int64_t changes_ = 0;
    mutable bool described_ = false;
    mutable std::vector<db::ColumnInfo> columns_;
};

// A BEGIN ... END; block (or a lone COMMIT / ROLLBACK): its statements run in order on one step,
// sharing the parameters by name. The block is atomic: a failing statement takes back the
// statements before it, except what a COMMIT of the block already made permanent.
class BlockStatement : public db::Statement {
public:
    BlockStatement(HostConnection* c, std::shared_ptr<const Rewritten> rw) : c_(c), db_(c->db_), rw_(std::move(rw)) {
        try {
            for (const auto& part : rw_->parts) {
                sqlite3_stmt* st = nullptr;
                if (part.kind == RewrittenPart::Kind::Sql) {
                    if (sqlite3_prepare_v2(db_, part.sql.c_str(), int(part.sql.size()), &st, nullptr) != SQLITE_OK)
                        throw db::DatabaseError(sqlite3_errmsg(db_));
                    for (int i = 1, n = sqlite3_bind_parameter_count(st); i <= n; ++i) {
                        const char* pn = sqlite3_bind_parameter_name(st, i);
                        std::string name = pn && pn[0] != '?' ? std::string(pn + 1) : std::string();
                        std::size_t k = 0;
                        while (k < names_.size() && (name.empty() || names_[k] != name)) ++k;
                        if (k == names_.size()) {
                            names_.push_back(name);
                            targets_.emplace_back();
                        }
                        targets_[k].push_back({st, i});
                    }
                }
                stmts_.push_back(st);
            }
        } catch (...) {
            for (auto* st : stmts_) sqlite3_finalize(st);
            throw;
        }
    }
    ~BlockStatement() override {
        for (auto* st : stmts_) sqlite3_finalize(st);
    }

    int parameterCount() const override { return int(names_.size()); }
    std::string parameterName(int index) const override { return names_.at(std::size_t(index)); }
    void bind(int index, const text::Variant& v) override {
        for (auto [st, i] : targets_.at(std::size_t(index))) bindValue(db_, st, i, v);
    }
    bool bind(const std::string& name, const text::Variant& v) override {
        bool found = false;
        for (std::size_t k = 0; k < names_.size(); ++k)
            if (sameName(names_[k].c_str(), name)) {
                bind(int(k), v);
                found = true;
            }
        return found;
    }
    void clearBindings() override {
        for (auto* st : stmts_)
            if (st) sqlite3_clear_bindings(st);
    }

    bool step() override {
        changes_ = 0;
        bool savepoint = false;
        auto open = [&] {
            exec(db_, "SAVEPOINT HOSTDB_BLOCK");
            savepoint = true;
        };
        try {
            for (std::size_t k = 0; k < rw_->parts.size(); ++k) {
                const auto& part = rw_->parts[k];
                switch (part.kind) {
                case RewrittenPart::Kind::Sql: {
                    if (!savepoint && rw_->parts.size() > 1) open();
                    sqlite3_stmt* st = stmts_[k];
                    int rc;
                    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
                    if (rc != SQLITE_DONE) {
                        std::string msg = sqlite3_errmsg(db_);
                        sqlite3_reset(st);
                        throw db::DatabaseError(msg);
                    }
                    if (!sqlite3_stmt_readonly(st)) changes_ += sqlite3_changes64(db_);
                    sqlite3_reset(st);
                    break;
                }
                case RewrittenPart::Kind::Commit:
                    if (!sqlite3_get_autocommit(db_)) exec(db_, "COMMIT");
                    savepoint = false;
                    break;
                case RewrittenPart::Kind::Rollback:
                    if (!sqlite3_get_autocommit(db_)) c_->rollback();
                    savepoint = false;
                    break;
                case RewrittenPart::Kind::CreateSequence: createSequence(*c_, part.sql, part.start); break;
                }
            }
            if (savepoint) exec(db_, "RELEASE HOSTDB_BLOCK");
        } catch (...) {
            if (savepoint) {
                sqlite3_exec(db_, "ROLLBACK TO HOSTDB_BLOCK; RELEASE HOSTDB_BLOCK", nullptr, nullptr, nullptr);
            }
            throw;
        }
        return false;
    }
    int columnCount() const override { return 0; }
    db::ColumnInfo column(int) const override { throw db::DatabaseError("a PL/SQL block returns no columns"); }
    text::Variant value(int) const override { throw db::DatabaseError("a PL/SQL block returns no columns"); }
    void reset() override {
        for (auto* st : stmts_)
            if (st) sqlite3_reset(st);
    }
    std::int64_t rowsAffected() const override { return changes_; }

private:
    HostConnection* c_;
    sqlite3* db_;
    std::shared_ptr<const Rewritten> rw_;
    std::vector<sqlite3_stmt*> stmts_;  // nullptr for the parts that are not SQL
    std::vector<std::string> names_;
    std::vector<std::vector<std::pair<sqlite3_stmt*, int>>> targets_;
    std::int64_t changes_ = 0;
};

HostConnection::HostConnection(sqlite3* db, std::string user)
    : db_(db), packageState_(std::make_unique<packages::Kept>(db)) {
    session_.user = std::move(user);
}

std::unique_ptr<HostConnection> HostConnection::open(const std::string& path, const std::string& user) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw db::DatabaseError(msg);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, 5000);
    auto c = std::unique_ptr<HostConnection>(new HostConnection(db, user));
    // Pages of 16 KB keep the tables and indexes of a year's volume (a few hundred thousand rows)
    // at two levels, where 4 KB pages need three: every keyed read of a list (a correlated sum
    // per row) would otherwise descend one page more once the data grows. Only a database not
    // yet written takes it; it must come before WAL.
    c->executeNative("PRAGMA page_size=16384;");
    c->executeNative("PRAGMA foreign_keys=ON; PRAGMA case_sensitive_like=ON;");
    if (path != ":memory:") c->executeNative("PRAGMA journal_mode=WAL;");
    registerOracleFunctions(db, &c->session_);
    registerOracleFormFunctions(db);
    registerHostArithmetic(db, &c->session_);
    schema::registerColumnTypeFunctions(db);
    c->sequences_ = std::make_unique<SequenceState>(db);
    // Oracle's one-row DUAL, private to the session so that "UPDATE DUAL" touches nothing shared.
    c->executeNative(
        "CREATE TEMP TABLE IF NOT EXISTS DUAL(DUMMY VARCHAR2(1));"
        "INSERT INTO temp.DUAL SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM temp.DUAL);");
    registerPackages(*c);
    c->invalidateCatalog();
    return c;
}

HostConnection::~HostConnection() {
    if (sequences_ && sequences_->needsRestore()) sequences_->restoreAfterRollback();
    sequences_.reset();
    packageState_.reset();  // finalizes the stand-ins' statements, which would keep the handle open
    sqlite3_close_v2(db_);
}

const Catalog& HostConnection::catalog() {
    if (catalog_) return *catalog_;
    Catalog c;
    auto collect = [&](const char* sql, std::unordered_set<std::string>& into) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(st) == SQLITE_ROW)
            if (auto p = sqlite3_column_text(st, 0)) into.insert(upperAscii(reinterpret_cast<const char*>(p)));
        sqlite3_finalize(st);
    };
    collect("SELECT name FROM pragma_function_list", c.functions);
    collect(
        "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
        "UNION ALL SELECT name FROM sqlite_temp_master WHERE type IN ('table','view')",
        c.relations);
    collect(
        "SELECT p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
        "WHERE m.type IN ('table','view') AND (p.type LIKE 'DATE%' OR p.type LIKE 'date%' "
        "OR p.type LIKE 'TIMESTAMP%' OR p.type LIKE 'timestamp%')",
        c.dateColumns);
    catalog_ = std::move(c);
    return *catalog_;
}

void HostConnection::invalidateCatalog() {
    catalog_.reset();
    cache_.clear();
}

std::shared_ptr<const Rewritten> HostConnection::rewritten(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second;
    auto rw = std::make_shared<const Rewritten>(rewriteOracle(sql, catalog()));
    if (cache_.size() >= kCacheLimit) cache_.clear();
    cache_.emplace(sql, rw);
    return rw;
}

std::string HostConnection::rewrite(const std::string& sql) {
    auto rw = rewritten(sql);
    std::string out;
    for (const auto& p : rw->parts) {
        if (!out.empty()) out += ";\n";
        switch (p.kind) {
        case RewrittenPart::Kind::Sql: out += p.sql; break;
        case RewrittenPart::Kind::Commit: out += "COMMIT"; break;
        case RewrittenPart::Kind::Rollback: out += "ROLLBACK"; break;
        case RewrittenPart::Kind::CreateSequence: out += "CREATE SEQUENCE " + p.sql; break;
        }
    }
    return out;
}

std::unique_ptr<db::Statement> HostConnection::prepare(const std::string& sql) {
    if (sequences_->needsRestore()) sequences_->restoreAfterRollback();
    for (int attempt = 0;; ++attempt) {
        bool catalogKnown = catalog_.has_value();
        try {
            auto rw = rewritten(sql);
            if (!rw->block && rw->parts.size() == 1 && rw->parts[0].kind == RewrittenPart::Kind::Sql) {
                const std::string& text = rw->parts[0].sql;
                sqlite3_stmt* st = nullptr;
                const char* tail = nullptr;
                if (sqlite3_prepare_v2(db_, text.c_str(), int(text.size()), &st, &tail) != SQLITE_OK)
                    throw db::DatabaseError(sqlite3_errmsg(db_));
                if (!st) throw db::DatabaseError("empty SQL statement");
                while (tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
                if (tail && *tail && *tail != ';') {
                    sqlite3_finalize(st);
                    throw db::DatabaseError("only one statement may be sent at a time");
                }
                return std::make_unique<HostStatement>(this, st, std::move(rw));
            }
            return std::make_unique<BlockStatement>(this, std::move(rw));
        } catch (const db::DatabaseError&) {
            // A table or function may have come since the catalog was read: read it again, once.
            if (attempt > 0 || !catalogKnown) throw;
            Catalog before = std::move(*catalog_);
            catalog_.reset();
            const Catalog& now = catalog();
            if (now.functions == before.functions && now.relations == before.relations &&
                now.dateColumns == before.dateColumns)
                throw;
            cache_.clear();
        }
    }
}

void HostConnection::executeNative(const std::string& script) {
    exec(db_, script.c_str());
    invalidateCatalog();
}

// Immediate: the write lock is taken here, waiting for another writer up to the busy timeout. A
// deferred transaction that read first could not wait at its first write and failed at once.
void HostConnection::beginTransaction() { exec(db_, "BEGIN IMMEDIATE"); }
void HostConnection::commit() { exec(db_, "COMMIT"); }
void HostConnection::rollback() {
    exec(db_, "ROLLBACK");
    sequences_->restoreAfterRollback();
}
bool HostConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace hostdb

// ------------------------------------------------------------------ read-only statements

namespace hostdb {

namespace {

// What a condition may call, by name (an allow-list: any other function is refused, whatever it
// does). Functions that compute a value from their arguments only: the Oracle stand-ins, the
// helpers the rewriting writes into statements, and SQLite's own pure functions.
bool computesOnly(const std::string& up) {
    static const std::unordered_set<std::string> names = {
        "NVL",     "NVL2",        "DECODE",    "GREATEST",    "LEAST",    "ROUND",      "TRUNC",
        "TO_CHAR", "TO_DATE",     "TO_NUMBER", "ADD_MONTHS",  "LAST_DAY", "LPAD",       "RPAD",
        "SUBSTR",  "INSTR",       "UPPER",     "LOWER",       "TRIM",     "LTRIM",      "RTRIM",
        "REPLACE", "CHR",         "SYSDATE",   "USER",        "UID",      "ORA_CONCAT", "ORA_TO_CHAR_DATE",
        "ORA_NUM", "ORA_DIVISOR", "ORA_CMP",   "ORA_LISTAGG", "ORA_FINITE", "ABS",      "COALESCE",   "IFNULL",
        "IIF",     "NULLIF",      "LENGTH",    "LIKE",        "GLOB",     "MAX",        "MIN",
        "COUNT",   "SUM",         "TOTAL",     "AVG",         "TYPEOF",   "MOD",        "SIGN",
        "CEIL",    "CEILING",     "FLOOR",     "POWER",       "LIKELY",   "UNLIKELY",   "LIKELIHOOD",
    };
    return names.count(up) > 0;
}

// The package functions that only read. Those that read the session itself may be called in
// any condition; those that read data only where the list's own statement calls them, since
// their reads are out of the authorizer's sight. Anything else in a package (a setter, a routine
// that records or clears, a sequence) is never called by a condition.
enum class Reader { No, Session, Data };
Reader packageReader(const std::string& up) {
    static const std::unordered_set<std::string> session = {
        "KORVA__PKG_KORVA__GET_EMPRESA",   "KORVA__PKG_KORVA__GET_NO_INSERT", "KORVA__PKG_KORVA__GET_NO_UPDATE",
        "KORVA__PKG_KORVA__GET_NO_DELETE", "KORVA__PERMISSAO_EMPRESA",
    };
    static const std::unordered_set<std::string> data = {
        "KORVA__PKG_ERRO__MENSAGEM_ERRO",
        "KORVA_FIN__VALOR_INDICE",
        "KORVA_FIN__PKG_MOVIMENTO_CONTRATO_CAMBIO__RETORNA_SALDO_CONTRATO",
        "KORVA_FIN__PKG_MOVIMENTO_CONTRATO_CAMBIO__RETORNA_SALDO_INVOICE_FINANC",
        "KORVA_FIN__PKG_MOVIMENTO_CONTRATO_CAMBIO__RETORNA_SALDO_APLICACAO",
        "KORVA_FIN__PKG_MOVIMENTO_CONTRATO_CAMBIO__RETORNA_SALDO_INVOICE",
        "KORVA_FIN__PKG_RECEBIMENTO_FATURA__VALOR_RECEBIMENTO_MOEDA",
        "KORVA_FIS__PKG_CONTA_CONTABIL__POSSUI_FILHOS",
        "KORVA_FIN__PKG_TITULO_PAGAR__VALOR_ATUALIZADO",
        "KORVA_FIN__PKG_TITULO_PAGAR__VALOR_ABERTO",
        "KORVA_FIN__PKG_TITULO_PAGAR__VALOR_PAGO",
        "KORVA_FIN__PKG_TITULO_PAGAR__VALOR_LIQUIDADO",
        "KORVA_FIN__PKG_TITULO_PAGAR__LIBERACAOVENCIMENTOPAGAR",
        "KORVA_FIN__DESCRICAO_TITULO",
        "KORVA_FIN__ESPECIE",
    };
    if (session.count(up)) return Reader::Session;
    if (data.count(up)) return Reader::Data;
    return Reader::No;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    const std::string up = upperAscii(name);
    for (const std::string& n : names)
        if (upperAscii(n) == up) return true;
    return false;
}

void addOnce(std::vector<std::string>& names, const char* name) {
    if (name && !contains(names, name)) names.emplace_back(name);
}

// Quoting and parameter forms that only SQLite knows ([name], `name`, $name, @name, #name, a
// parameter's "(...)" suffix): a statement that runs text a user wrote needs none of them.
// The text is read as SQLite reads it; a NUL would end SQLite's reading early.
std::string foreignForm(const std::string& sql) {
    if (sql.find('\0') != std::string::npos) return "holds a NUL character";
    for (const Token& t : tokenize(sql)) {
        if (t.kind == TokenKind::QuotedIdent && t.text.front() != '"')
            return "quotes a name other than in double quotes";
        if (t.kind == TokenKind::Param && (t.text.front() != ':' || t.text.find('(') != std::string_view::npos))
            return "has a parameter other than :name";
    }
    return {};
}

// Judges each step of a statement as SQLite compiles it: reads and the calls of a query only.
struct ReadGuard {
    const db::ReadScope* allowed = nullptr;  // nullptr: only record what is read
    db::ReadScope seen;
    std::string refused;

    static int check(void* self, int action, const char* a, const char* b, const char*, const char* inner) {
        auto& g = *static_cast<ReadGuard*>(self);
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE: return SQLITE_OK;
        case SQLITE_READ:
            addOnce(g.seen.tables, a);
            if (g.allowed && !contains(g.allowed->tables, a ? a : "")) {
                g.refused = std::string("reads the table ") + (a ? a : "?");
                return SQLITE_DENY;
            }
            return SQLITE_OK;
        case SQLITE_FUNCTION: {
            if (!b) return SQLITE_OK;
            const std::string up = upperAscii(b);
            if (computesOnly(up)) return SQLITE_OK;
            addOnce(g.seen.functions, b);
            // A view's own calls are the schema's, not the statement's text.
            if (!g.allowed || inner) return SQLITE_OK;
            const Reader reader = packageReader(up);
            if (reader == Reader::Session || (reader == Reader::Data && contains(g.allowed->functions, b)))
                return SQLITE_OK;
            g.refused = std::string("calls the function ") + b;
            return SQLITE_DENY;
        }
        default: g.refused = "does more than read"; return SQLITE_DENY;
        }
    }
};

}  // namespace

std::string HostConnection::singleQuery(const std::string& sql) {
    auto rw = rewritten(sql);
    if (rw->block || rw->parts.size() != 1 || rw->parts[0].kind != RewrittenPart::Kind::Sql)
        throw db::DatabaseError("a read-only statement must be one query");
    return rw->parts[0].sql;
}

std::unique_ptr<db::Statement> HostConnection::prepareReadOnly(const std::string& sql, const db::ReadScope& scope) {
    if (sequences_->needsRestore()) sequences_->restoreAfterRollback();
    auto rw = rewritten(sql);
    const std::string text = singleQuery(sql);
    if (const std::string why = foreignForm(text); !why.empty())
        throw db::DatabaseError("read-only statement refused: it " + why);
    ReadGuard guard;
    guard.allowed = &scope;
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    sqlite3_set_authorizer(db_, &ReadGuard::check, &guard);
    const int rc = sqlite3_prepare_v2(db_, text.c_str(), int(text.size()), &st, &tail);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (!guard.refused.empty()) throw db::DatabaseError("read-only statement refused: it " + guard.refused);
        throw db::DatabaseError(sqlite3_errmsg(db_));
    }
    if (!st) throw db::DatabaseError("empty SQL statement");
    while (tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
    if ((tail && *tail && *tail != ';') || !sqlite3_stmt_readonly(st)) {
        sqlite3_finalize(st);
        throw db::DatabaseError("read-only statement refused: it does more than read");
    }
    return std::make_unique<HostStatement>(this, st, std::move(rw));
}

db::ReadScope HostConnection::readScopeOf(const std::string& sql) {
    const std::string text = singleQuery(sql);
    ReadGuard guard;
    sqlite3_stmt* st = nullptr;
    sqlite3_set_authorizer(db_, &ReadGuard::check, &guard);
    const int rc = sqlite3_prepare_v2(db_, text.c_str(), int(text.size()), &st, nullptr);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    const bool query = rc == SQLITE_OK && st && sqlite3_stmt_readonly(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) throw db::DatabaseError(sqlite3_errmsg(db_));
    if (!query || !guard.refused.empty()) throw db::DatabaseError("the statement is not a query");
    return guard.seen;
}

}  // namespace hostdb
