#pragma once
// What the package stand-ins share: typed access to a call's arguments, registration on a
// connection, small reads on the connection's own handle and the session's clock.
#include <sqlite3.h>

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "hostdb/session.h"
#include "platform/text/variant.h"

namespace hostdb {
class HostConnection;
}

namespace hostdb::packages {

// What the stand-ins keep on one connection: their statements, each prepared once (reset and its
// bindings cleared after each use), and values several functions share. The connection destroys
// it before it closes, which finalizes the statements.
class Kept {
public:
    explicit Kept(sqlite3* db) : db_(db) {}
    ~Kept();
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    struct Use {
        sqlite3_stmt* statement;
        bool* inUse;  // the kept statement's mark; null for a statement prepared for this use only
    };
    // The kept statement of `sql`, marked in use; one for this use only while the kept one is in
    // use by a call further out (a function reached again through its own statement).
    Use acquire(std::string_view sql);
    // Resets the kept statement and clears its bindings, or finalizes one prepared for this use.
    void release(const Use& use);
    // A value kept under `name` for the functions of several files (empty at first).
    std::any& shared(const std::string& name) { return shared_[name]; }

private:
    struct Entry {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    sqlite3* db_;
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> statements_;
    std::map<std::string, std::any> shared_;
};

// The data a read sees: while it stays the same, what was read before is still what is stored.
struct DataVersion {
    unsigned int file = 0;             // SQLITE_FCNTL_DATA_VERSION: changes with every commit, any connection's
    std::int64_t changes = 0;          // rows this connection changed
    bool operator==(const DataVersion&) const = default;
};

// One call of a stand-in function.
class Call {
public:
    Call(sqlite3_context* ctx, int argc, sqlite3_value** argv, Session& session, std::any& state, Kept& kept)
        : ctx_(ctx), argc_(argc), argv_(argv), session_(session), state_(state), kept_(kept) {}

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
    Kept& kept() const { return kept_; }
    // The version of the data this call reads, for values kept between calls: it changes whenever
    // the data may have changed, through this connection or another. Empty unless the connection
    // holds a read transaction and no write one: with no transaction the next read may see another
    // connection's commit, and inside a write one a row may change within a statement that has not
    // ended (whose changes are not counted yet) or be restored by a rollback to a savepoint.
    std::optional<DataVersion> dataVersion() const;

private:
    sqlite3_context* ctx_;
    int argc_;
    sqlite3_value** argv_;
    Session& session_;
    std::any& state_;
    Kept& kept_;
};

using Impl = text::Variant (*)(Call&);

// Registers `name` (SCHEMA__PACKAGE__NAME) with nArg arguments (-1: any number). A C++ exception
// thrown by impl becomes the statement's error with the exception's text.
void define(HostConnection& connection, const char* name, int nArg, Impl impl);

// A statement on the connection's own handle, for the reads the stand-ins make. Built from a
// call, it is the connection's kept statement of that text; from a bare handle (schema building,
// benchmarks), one prepared for this use.
class Sql {
public:
    Sql(Call& call, std::string_view sql);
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
    Kept* kept_ = nullptr;
    bool* inUse_ = nullptr;
};

}  // namespace hostdb::packages
