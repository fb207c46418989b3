#include "hostdb/packages/support.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "hostdb/day_numbers.h"
#include "hostdb/host_connection.h"

namespace hostdb::packages {

namespace {

// One per registered name, owned by SQLite and freed through release. The state lives here, so it
// lasts from call to call and is separate for each function; the session and kept pointers are
// borrowed from the connection.
struct Registration {
    Session* session;
    Kept* kept;
    Impl impl;
    std::any state;
};

void invoke(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* reg = static_cast<Registration*>(sqlite3_user_data(ctx));
    try {
        Call call(ctx, argc, argv, *reg->session, reg->state, *reg->kept);
        const text::Variant r = reg->impl(call);
        using T = text::Variant::Type;
        switch (r.type()) {
        case T::Null: sqlite3_result_null(ctx); break;
        case T::Bool:
        case T::Int:
        case T::Int64: sqlite3_result_int64(ctx, r.toInt64()); break;
        case T::Double: sqlite3_result_double(ctx, r.toDouble()); break;
        case T::DateTime: sqlite3_result_double(ctx, r.toDateTime().days); break;
        case T::Text: {
            const auto& s = r.get<std::string>();
            // Empty text leaves as null, matching Oracle, where the two are the same; Sql::bind
            // and Call::text keep the same rule.
            if (s.empty()) sqlite3_result_null(ctx);
            else sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case T::Blob: {
            const auto& b = r.get<text::Blob>();
            sqlite3_result_blob(ctx, b.data(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    } catch (const std::exception& e) {
        // The exception has to stop here, as it must not unwind through SQLite's C frames. SQLite
        // copies the message, so it may outlive e.
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void release(void* p) { delete static_cast<Registration*>(p); }

}  // namespace

// An index past the last argument reads as null instead of running off argv.
bool Call::isNull(int i) const { return i >= argc_ || sqlite3_value_type(argv_[i]) == SQLITE_NULL; }

std::optional<double> Call::number(int i) const {
    if (isNull(i)) return std::nullopt;
    sqlite3_value* v = argv_[i];
    int type = sqlite3_value_type(v);
    if (type == SQLITE_TEXT) {
        const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
        std::string t(s ? s : "");
        // Text made only of spaces is erased whole here, and the next erase then starts at 0
        // because npos + 1 wraps round; the result counts as null.
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        if (t.empty()) return std::nullopt;
        double d = 0;
        // from_chars does not accept a leading plus, so it is skipped: "+5" reads as 5. The whole
        // text must be consumed, so "1,5" stops at the comma and raises the error.
        const char* first = t.data() + (t[0] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(first, t.data() + t.size(), d);
        if (ec != std::errc() || end != t.data() + t.size())
            throw std::runtime_error("ORA-01722: número inválido ('" + t + "')");
        return d;
    }
    return sqlite3_value_double(v);
}

std::optional<std::int64_t> Call::integer(int i) const {
    auto d = number(i);
    if (!d) return std::nullopt;
    // The fraction is cut off towards zero: 7.9 gives 7.
    return static_cast<std::int64_t>(*d);
}

std::optional<std::string> Call::text(int i) const {
    if (isNull(i)) return std::nullopt;
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv_[i]));
    std::string t(s ? s : "", sqlite3_value_bytes(argv_[i]));
    if (t.empty()) return std::nullopt;
    return t;
}

std::string Call::user() const {
    std::string u = session_.user;
    u.erase(0, u.find_first_not_of(' '));
    u.erase(u.find_last_not_of(' ') + 1);
    // The unsigned char parameter keeps bytes above 127 from reaching toupper as negative values,
    // which would be undefined.
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::toupper(c); });
    return u;
}

double Call::now() const { return session_.clockDays ? roundToSecond(*session_.clockDays) : localNow(); }

std::optional<DataVersion> Call::dataVersion() const {
    if (sqlite3_txn_state(db(), "main") != SQLITE_TXN_READ) return std::nullopt;
    DataVersion v;
    sqlite3_file_control(db(), "main", SQLITE_FCNTL_DATA_VERSION, &v.file);
    // Both figures take part in the comparison: with the same file version, going from 10 to 11
    // changed rows already makes permissaoEmpresa read its companies again.
    v.changes = sqlite3_total_changes64(db());
    return v;
}

Kept::~Kept() {
    for (auto& [sql, e] : statements_) sqlite3_finalize(e.statement);
}

Kept::Use Kept::acquire(std::string_view sql) {
    auto it = statements_.find(sql);
    // A statement in use is in the middle of its rows; handing it out again would let an inner
    // call reset its outer caller's cursor.
    if (it != statements_.end() && !it->second.inUse) {
        it->second.inUse = true;
        return {it->second.statement, &it->second.inUse};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // Text that is empty or only a comment prepares without error but yields no statement.
    if (!st) throw std::runtime_error("empty SQL statement");
    if (it != statements_.end()) return {st, nullptr};
    // References to unordered_map elements survive rehashing, so the mark's address stays valid
    // while further statements are added.
    auto& e = statements_.emplace(std::string(sql), Entry{st, true}).first->second;
    return {st, &e.inUse};
}

void Kept::release(const Use& use) {
    if (!use.inUse) {
        sqlite3_finalize(use.statement);
        return;
    }
    // The reset ends the statement's read, so an unfinished cursor does not hold the transaction
    // open; the mark is cleared only once the statement is ready for reuse.
    sqlite3_reset(use.statement);
    sqlite3_clear_bindings(use.statement);
    *use.inUse = false;
}

void define(HostConnection& connection, const char* name, int nArg, Impl impl) {
    auto* reg = new Registration{&connection.session(), &connection.packageState(), impl, {}};
    // No deterministic flag is given, since results depend on tables and the session. SQLite calls
    // release even when registration fails, so the error path must not delete reg.
    int rc = sqlite3_create_function_v2(connection.handle(), name, nArg, SQLITE_UTF8, reg, &invoke, nullptr, nullptr,
                                        &release);
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("cannot register ") + name);
}

Sql::Sql(Call& call, std::string_view sql) : db_(call.db()), kept_(&call.kept()) {
    const Kept::Use use = kept_->acquire(sql);
    st_ = use.statement;
    inUse_ = use.inUse;
}

Sql::Sql(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so cleanup happens here.
        sqlite3_finalize(st_);
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

Sql::~Sql() {
    if (kept_) kept_->release({st_, inUse_});
    else sqlite3_finalize(st_);
}

Sql& Sql::bind(int index, const text::Variant& v) {
    int rc = SQLITE_OK;
    using T = text::Variant::Type;
    switch (v.type()) {
    case T::Null: rc = sqlite3_bind_null(st_, index); break;
    case T::Bool:
    case T::Int:
    case T::Int64: rc = sqlite3_bind_int64(st_, index, v.toInt64()); break;
    case T::Double: rc = sqlite3_bind_double(st_, index, v.toDouble()); break;
    case T::DateTime: rc = sqlite3_bind_double(st_, index, v.toDateTime().days); break;
    case T::Text: {
        const auto& s = v.get<std::string>();
        // An empty text bound to "= ?" therefore matches no row.
        rc = s.empty() ? sqlite3_bind_null(st_, index)
                       : sqlite3_bind_text(st_, index, s.data(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case T::Blob: {
        const auto& b = v.get<text::Blob>();
        rc = sqlite3_bind_blob(st_, index, b.data(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    // Binding after step() without a reset() in between ends up here, as SQLite refuses it.
    if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    return *this;
}

// A statement without rows, such as an INSERT, does its work in the first call and returns false.
// Failures carry SQLite's own wording, which userMessage searches for.
bool Sql::step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(sqlite3_errmsg(db_));
}

void Sql::reset() { sqlite3_reset(st_); }

// Values are copied out because SQLite's column pointers expire at the next step or reset.
text::Variant Sql::value(int c) const {
    switch (sqlite3_column_type(st_, c)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(st_, c));
    case SQLITE_FLOAT: return sqlite3_column_double(st_, c);
    case SQLITE_BLOB: {
        auto p = static_cast<const unsigned char*>(sqlite3_column_blob(st_, c));
        return text::Blob(p, p + sqlite3_column_bytes(st_, c));
    }
    default:
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)), sqlite3_column_bytes(st_, c));
    }
}

std::optional<double> Sql::number(int c) const {
    // Without this test a null would read as 0.0, and callers could not choose their own default.
    if (sqlite3_column_type(st_, c) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(st_, c);
}

}  // namespace hostdb::packages
