#include "hostdb/host_connection.h"

#include "hostdb/packages.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace hostdb {

namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

db::ColumnClass classOf(const char* decl) {
    if (!decl) return db::ColumnClass::Unknown;
    std::string d = upper(decl);
    if (d.rfind("DATE", 0) == 0 || d.rfind("TIMESTAMP", 0) == 0) return db::ColumnClass::DateTime;
    if (d.find("CHAR") != std::string::npos) return db::ColumnClass::Text;
    if (d == "CLOB" || d == "LONG") return db::ColumnClass::Memo;
    if (d == "BLOB") return db::ColumnClass::Blob;
    if (d.rfind("INTEGER", 0) == 0) return db::ColumnClass::Integer;
    return db::ColumnClass::Float;
}

class HostStatement : public db::Statement {
public:
    HostStatement(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {}
    ~HostStatement() override { sqlite3_finalize(st_); }

    int parameterCount() const override { return sqlite3_bind_parameter_count(st_); }
    std::string parameterName(int index) const override {
        const char* n = sqlite3_bind_parameter_name(st_, index + 1);
        if (!n || n[0] == '?') return {};
        return n + 1;
    }
    void bind(int index, const text::Variant& v) override {
        int rc = SQLITE_OK;
        int i = index + 1;
        using T = text::Variant::Type;
        switch (v.type()) {
        case T::Null: rc = sqlite3_bind_null(st_, i); break;
        case T::Bool:
        case T::Int:
        case T::Int64: rc = sqlite3_bind_int64(st_, i, v.toInt64()); break;
        case T::Double: rc = sqlite3_bind_double(st_, i, v.toDouble()); break;
        case T::DateTime: rc = sqlite3_bind_double(st_, i, v.toDateTime().days); break;
        case T::Text: {
            const auto& s = v.get<std::string>();
            rc = s.empty() ? sqlite3_bind_null(st_, i)
                           : sqlite3_bind_text(st_, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case T::Blob: {
            const auto& b = v.get<text::Blob>();
            rc = sqlite3_bind_blob(st_, i, b.data(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) throw db::DatabaseError(sqlite3_errmsg(db_));
    }
    bool bind(const std::string& name, const text::Variant& v) override {
        bool found = false;
        for (int i = 0; i < parameterCount(); ++i)
            if (upper(parameterName(i)) == upper(name)) {
                bind(i, v);
                found = true;
            }
        return found;
    }
    void clearBindings() override { sqlite3_clear_bindings(st_); }

    bool step() override {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) {
            changes_ = sqlite3_changes64(db_);
            return false;
        }
        std::string msg = sqlite3_errmsg(db_);
        sqlite3_reset(st_);
        throw db::DatabaseError(msg);
    }
    int columnCount() const override { return sqlite3_column_count(st_); }
    db::ColumnInfo column(int index) const override {
        return {upper(sqlite3_column_name(st_, index)), classOf(sqlite3_column_decltype(st_, index)), 0};
    }
    text::Variant value(int index) const override {
        switch (sqlite3_column_type(st_, index)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: {
            auto v = text::Variant(static_cast<std::int64_t>(sqlite3_column_int64(st_, index)));
            if (column(index).cls == db::ColumnClass::DateTime) return text::DateTime{v.toDouble()};
            return v;
        }
        case SQLITE_FLOAT: {
            double d = sqlite3_column_double(st_, index);
            if (column(index).cls == db::ColumnClass::DateTime) return text::DateTime{d};
            return d;
        }
        case SQLITE_BLOB: {
            auto p = static_cast<const unsigned char*>(sqlite3_column_blob(st_, index));
            return text::Blob(p, p + sqlite3_column_bytes(st_, index));
        }
        default:
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st_, index)),
                               sqlite3_column_bytes(st_, index));
        }
    }
    void reset() override { sqlite3_reset(st_); }
    std::int64_t rowsAffected() const override { return changes_; }

private:
    sqlite3* db_;
    sqlite3_stmt* st_;
    std::int64_t changes_ = 0;
};

}  // namespace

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
    auto c = std::unique_ptr<HostConnection>(new HostConnection(db, user));
    c->executeNative("PRAGMA foreign_keys=ON;");
    if (path != ":memory:") c->executeNative("PRAGMA journal_mode=WAL;");
    registerPackages(*c);
    return c;
}

HostConnection::~HostConnection() { sqlite3_close_v2(db_); }

std::unique_ptr<db::Statement> HostConnection::prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, &tail) != SQLITE_OK)
        throw db::DatabaseError(sqlite3_errmsg(db_));
    if (!st) throw db::DatabaseError("empty statement");
    while (tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
    if (tail && *tail && *tail != ';') {
        sqlite3_finalize(st);
        throw db::DatabaseError("only one statement may be sent at a time");
    }
    return std::make_unique<HostStatement>(db_, st);
}

void HostConnection::executeNative(const std::string& script) {
    char* err = nullptr;
    if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        throw db::DatabaseError(msg);
    }
}

void HostConnection::beginTransaction() { executeNative("BEGIN"); }
void HostConnection::commit() { executeNative("COMMIT"); }
void HostConnection::rollback() { executeNative("ROLLBACK"); }
bool HostConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace hostdb
