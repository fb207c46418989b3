#pragma once
// What the package stand-ins share: typed access to a call's arguments, registration on a
// connection, small reads on the connection's own handle and the session's clock.
#include <sqlite3.h>

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "hostdb/session.h"
#include "platform/text/variant.h"

namespace hostdb {
class HostConnection;
}

namespace hostdb::packages {

// One call of a stand-in function.
class Call {
public:
    Call(sqlite3_context* ctx, int argc, sqlite3_value** argv, Session& session, std::any& state)
        : ctx_(ctx), argc_(argc), argv_(argv), session_(session), state_(state) {}

    int count() const { return argc_; }
    bool isNull(int i) const;
    // A number, also from text that reads as one (keys are often bound as text); empty when null.
    // Text that is no number raises an error naming the argument.
    std::optional<double> number(int i) const;
    std::optional<std::int64_t> integer(int i) const;
    std::optional<std::string> text(int i) const;  // empty text counts as null

    Session& session() const { return session_; }
    sqlite3* db() const { return sqlite3_context_db_handle(ctx_); }
    // The session user as the host stores it in the user tables: trimmed, upper case.
    std::string user() const;
    // The server's date and time as a day number, as SYSDATE gives it (the session clock when set).
    double now() const;
    // What this function keeps on this connection between calls (empty at first).
    std::any& state() const { return state_; }
    // Changes whenever this database's data may have changed, through this connection or another;
    // empty while the statement holds no read transaction on the database (the count may be stale).
    std::optional<std::uint64_t> dataVersion() const;

private:
    sqlite3_context* ctx_;
    int argc_;
    sqlite3_value** argv_;
    Session& session_;
    std::any& state_;
};

using Impl = text::Variant (*)(Call&);

// Registers `name` (SCHEMA__PACKAGE__NAME) with nArg arguments (-1: any number). A C++ exception
// thrown by impl becomes the statement's error with the exception's text.
void define(HostConnection& connection, const char* name, int nArg, Impl impl);

// A statement on the connection's own handle, for the reads the stand-ins make.
class Sql {
public:
    Sql(sqlite3* db, const char* sql);
    ~Sql();
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    Sql& bind(int index, const text::Variant& value);  // index from 1; empty text binds null
    bool step();                                       // true while there is a row
    void reset();                                      // to run again, bindings kept
    text::Variant value(int column) const;
    std::optional<double> number(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace hostdb::packages
