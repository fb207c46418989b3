#pragma once
// The host database on a PostgreSQL server behind the db::Connection seam: the same Oracle
// statements as the stand-in, rewritten by the front end's server target (sql_rewriter.h).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "hostdb/sql_rewriter.h"
#include "platform/db/connection.h"

struct pg_conn;
struct pg_result;

namespace hostdb::server {

class ServerStatement;
class ReadOnlyStatement;

// Whether a --db argument names a server ("postgresql://..." or "postgres://...").
bool isServerUri(const std::string& db);

// The host's text for a failed statement: the server's SQLSTATE as the ORA error the host's
// error form and KORVA.ERRO read (ORA-00001, 02291, 02292, 01400, 12899, 01438, 01722, 01426,
// 01476, 00054...); other errors keep the server's message.
std::string hostErrorText(const pg_result* result);

class ServerConnection : public db::Connection {
public:
    // uri: a libpq connection URI without a password; the password, when the server asks for
    // one, comes from `password` (the settings) or libpq's own sources (PGPASSWORD, ~/.pgpass).
    // The login user is `user` when given, else the URI's; the session's user is it in upper case.
    static std::unique_ptr<ServerConnection> open(const std::string& uri, const std::string& password = {},
                                                  const std::string& user = {});
    ~ServerConnection() override;

    std::unique_ptr<db::Statement> prepare(const std::string& sql) override;
    // One query within the scope (server_session.h), run in a read-only transaction (or
    // savepoint) of its own under the read-only role, its rows read before that ends.
    std::unique_ptr<db::Statement> prepareReadOnly(const std::string& sql, const db::ReadScope& scope) override;
    db::ReadScope readScopeOf(const std::string& sql) override;
    // From the server's description of each result column (its table and column).
    std::optional<std::vector<db::ColumnOrigin>> columnOrigins(const std::string& sql) override;
    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    // True also after the connection was lost inside a transaction, until it is rolled back: the
    // server has rolled it back, and nothing runs on a new connection before its owner knows.
    bool inTransaction() const override;
    // A row read FOR UPDATE is locked until the transaction ends.
    bool locksRows() const override { return true; }
    std::string userName() const override { return user_; }

    // A connection found lost (the server stopped, the session ended, the socket closed) is made
    // again with the same login at the next statement outside a transaction: the session's own
    // settings and tables, the fixed clock, then what the session's owner sets up (its session
    // rows, its company), which `f` does again.
    void setOnReconnect(std::function<void(ServerConnection&)> f) { onReconnect_ = std::move(f); }

    // Statements in PostgreSQL's own dialect, several in one text (schema building only).
    void executeNative(const std::string& script);
    // The server text an Oracle statement becomes (the parts of a block joined by ";\n").
    std::string rewrite(const std::string& sql);
    // The session's own tables (server_session.h), once the schema is there.
    void openSessionTables();
    // A fixed server clock for tests (SYSDATE), as day numbers; nothing for the real clock.
    void setClock(std::optional<double> days);
    pg_conn* handle() const { return conn_; }
    // Reads again which functions the host's schemas hold (after they were created).
    void loadFunctions();

private:
    explicit ServerConnection(pg_conn* conn);
    std::shared_ptr<const Rewritten> rewritten(const std::string& sql);
    // Reads the rest of the rows of the statement that holds the connection, so that another
    // statement can run.
    void releaseWire();
    std::string nextStatementName();
    void command(const char* sql);
    // The stored column a result column of the table or view (oid) reads, through views.
    db::ColumnOrigin originOf(unsigned table, int column, int depth = 0);
    // The session's settings and tables, at every login.
    void setupSession();
    // Logs in again when the connection was lost outside a transaction; refuses while the lost
    // one's transaction is not rolled back.
    void ensureSession();

    pg_conn* conn_;
    std::string user_;
    Catalog catalog_;  // the functions only: tables and columns are the server's to resolve
    std::unordered_map<std::string, std::shared_ptr<const Rewritten>> cache_;
    std::map<std::pair<unsigned, int>, db::ColumnOrigin> origins_;  // (table oid, column number)
    ServerStatement* streaming_ = nullptr;  // the statement whose rows are still on the wire
    std::uint64_t statements_ = 0;
    std::uint64_t login_ = 0;  // counts logins: a statement prepared on an earlier one is prepared again
    bool transaction_ = false;  // begun by beginTransaction and not yet ended
    std::optional<double> clock_;
    std::function<void(ServerConnection&)> onReconnect_;

    friend class ServerStatement;
    friend class ReadOnlyStatement;
};

}  // namespace hostdb::server
