#pragma once
// The stand-in host database: one SQLite file behind the db::Connection seam.
#include <sqlite3.h>

#include <memory>
#include <string>

#include "hostdb/session.h"
#include "platform/db/connection.h"

namespace hostdb {

class HostConnection : public db::Connection {
public:
    // path ":memory:" gives a private in-memory database.
    static std::unique_ptr<HostConnection> open(const std::string& path, const std::string& user);
    ~HostConnection() override;

    std::unique_ptr<db::Statement> prepare(const std::string& sql) override;
    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    std::string userName() const override { return session_.user; }

    Session& session() { return session_; }
    sqlite3* handle() const { return db_; }
    // Runs a script of statements in SQLite's own dialect (schema building only).
    void executeNative(const std::string& script);

private:
    HostConnection(sqlite3* db, std::string user) : db_(db) { session_.user = std::move(user); }
    sqlite3* db_;
    Session session_;
};

}  // namespace hostdb
