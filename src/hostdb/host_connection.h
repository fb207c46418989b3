#pragma once
// The stand-in host database: one SQLite file behind the db::Connection seam, speaking the
// Oracle dialect that the library sends (see sql_rewriter.h).
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "hostdb/session.h"
#include "hostdb/sql_rewriter.h"
#include "platform/db/connection.h"

namespace hostdb {

class SequenceState;
namespace packages {
class Kept;
}

// Binds a value as the front end does: empty text and empty blobs as NULL, dates as day numbers
// rounded to the second. Returns SQLite's result code.
int bindVariant(sqlite3_stmt* statement, int index, const text::Variant& value);

class HostConnection : public db::Connection {
public:
    // path ":memory:" gives a private in-memory database.
    static std::unique_ptr<HostConnection> open(const std::string& path, const std::string& user);
    ~HostConnection() override;

    std::unique_ptr<db::Statement> prepare(const std::string& sql) override;
    std::unique_ptr<db::Statement> prepareReadOnly(const std::string& sql, const db::ReadScope& scope) override;
    db::ReadScope readScopeOf(const std::string& sql) override;
    // Tables as the statements name them (column_origins.cpp); nothing for a compound query.
    std::optional<std::vector<db::ColumnOrigin>> columnOrigins(const std::string& sql) override;
    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    std::string userName() const override { return session_.user; }

    Session& session() { return session_; }
    // What the stored-package stand-ins keep on this connection (their prepared statements).
    packages::Kept& packageState() { return *packageState_; }
    sqlite3* handle() const { return db_; }
    // Runs a script of statements in SQLite's own dialect (schema building only).
    void executeNative(const std::string& script);

    // The SQLite text an Oracle statement becomes (the parts of a block joined by ";\n").
    std::string rewrite(const std::string& sql);
    // Forget what is known of tables and functions (after registering functions directly on handle()).
    void invalidateCatalog();

private:
    HostConnection(sqlite3* db, std::string user);
    std::shared_ptr<const Rewritten> rewritten(const std::string& sql);
    // The SQLite text of a query that is one plain statement (what a read-only guard can judge).
    std::string singleQuery(const std::string& sql);
    const Catalog& catalog();

    sqlite3* db_;
    Session session_;
    std::unique_ptr<SequenceState> sequences_;
    std::unique_ptr<packages::Kept> packageState_;
    std::optional<Catalog> catalog_;
    std::unordered_map<std::string, std::shared_ptr<const Rewritten>> cache_;

    friend class HostStatement;
    friend class BlockStatement;
};

}  // namespace hostdb
