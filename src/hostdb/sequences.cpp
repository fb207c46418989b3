#include "hostdb/sequences.h"

#include <cstring>
#include <stdexcept>

#include "hostdb/host_connection.h"
#include "hostdb/sql_tokenizer.h"

namespace hostdb {

namespace {

constexpr const char* kTable =
    "CREATE TABLE IF NOT EXISTS HOSTDB_SEQUENCES(NAME VARCHAR2(128) PRIMARY KEY, NEXT_VALUE NUMBER(18) NOT NULL) "
    "WITHOUT ROWID";

std::string canonical(const std::string& name) {
    std::size_t a = name.find_first_not_of(" \t\r\n");
    std::size_t b = name.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : upperAscii(name.substr(a, b - a + 1));
}

// One statement run to its end on the raw handle; false when it could not be prepared.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Stmt() { sqlite3_finalize(st); }
};

void nextValueFn(sqlite3_context* ctx, int, sqlite3_value** v) {
    auto* state = static_cast<SequenceState*>(sqlite3_user_data(ctx));
    const unsigned char* name = sqlite3_value_text(v[0]);
    try {
        sqlite3_result_int64(ctx, state->next(name ? reinterpret_cast<const char*>(name) : ""));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

}  // namespace

bool isMissingSequence(const std::exception& error) {
    return std::strncmp(error.what(), kMissingSequence, std::strlen(kMissingSequence)) == 0;
}

void createSequence(HostConnection& connection, const std::string& oracleName, std::int64_t start) {
    connection.executeNative(kTable);
    Stmt ins(connection.handle(), "INSERT OR IGNORE INTO HOSTDB_SEQUENCES(NAME, NEXT_VALUE) VALUES(?1, ?2)");
    std::string name = canonical(oracleName);
    sqlite3_bind_text(ins.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(ins.st, 2, start);
    if (sqlite3_step(ins.st) != SQLITE_DONE) throw db::DatabaseError(sqlite3_errmsg(connection.handle()));
}

SequenceState::SequenceState(sqlite3* db) : db_(db) {
    sqlite3_create_function_v2(db, "ORA_NEXTVAL", 1, SQLITE_UTF8, this, nextValueFn, nullptr, nullptr, nullptr);
    sqlite3_rollback_hook(
        db, [](void* p) { static_cast<SequenceState*>(p)->rolledBack_ = true; }, this);
}

SequenceState::~SequenceState() { sqlite3_rollback_hook(db_, nullptr, nullptr); }

std::string SequenceState::resolve(const std::string& written) {
    auto it = names_.find(written);
    if (it != names_.end()) return it->second;
    std::string name = canonical(written);
    // An unqualified name finds the sequence of that name in whichever schema holds it.
    Stmt q(db_,
           "SELECT NAME FROM HOSTDB_SEQUENCES WHERE NAME = ?1 OR substr(NAME, -length(?1) - 1) = '.' || ?1 "
           "ORDER BY NAME <> ?1");
    std::string found;
    if (q.st) {
        sqlite3_bind_text(q.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(q.st) == SQLITE_ROW) found = reinterpret_cast<const char*>(sqlite3_column_text(q.st, 0));
    }
    if (found.empty()) throw std::runtime_error(std::string(kMissingSequence) + ": " + name);
    names_.emplace(written, found);
    return found;
}

std::int64_t SequenceState::next(const std::string& written) {
    std::string name = resolve(written);
    auto& remembered = handedOut_[name];
    Stmt up(db_,
            "UPDATE HOSTDB_SEQUENCES SET NEXT_VALUE = max(NEXT_VALUE, ?2) + 1 WHERE NAME = ?1 "
            "RETURNING NEXT_VALUE - 1");
    if (!up.st) throw std::runtime_error(std::string(kMissingSequence) + ": " + name);
    sqlite3_bind_text(up.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(up.st, 2, remembered);
    int rc = sqlite3_step(up.st);
    if (rc != SQLITE_ROW) {
        if (rc == SQLITE_DONE) throw std::runtime_error(std::string(kMissingSequence) + ": " + name);
        throw std::runtime_error(sqlite3_errmsg(db_));
    }
    std::int64_t value = sqlite3_column_int64(up.st, 0);
    while (sqlite3_step(up.st) == SQLITE_ROW) {}
    remembered = value + 1;
    return value;
}

void SequenceState::restoreAfterRollback() {
    if (!sqlite3_get_autocommit(db_)) return;
    rolledBack_ = false;
    Stmt up(db_, "UPDATE HOSTDB_SEQUENCES SET NEXT_VALUE = max(NEXT_VALUE, ?2) WHERE NAME = ?1");
    if (!up.st) return;
    for (const auto& [name, value] : handedOut_) {
        sqlite3_bind_text(up.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(up.st, 2, value);
        sqlite3_step(up.st);
        sqlite3_reset(up.st);
    }
}

}  // namespace hostdb
