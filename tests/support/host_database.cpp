#include "host_database.h"

#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "hostdb/day_numbers.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema.h"
#include "made_once.h"

namespace testsupport {

namespace {

std::string checkedName(const std::string& name) {
    if (name.empty()) throw std::invalid_argument("empty name");
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'))
            throw std::invalid_argument("not a plain name: " + name);
    return name;
}

std::string storedTable(const std::string& table) {
    auto dot = table.find('.');
    if (dot == std::string::npos) return checkedName(table);
    return checkedName(table.substr(0, dot)) + "__" + checkedName(table.substr(dot + 1));
}

namespace fs = std::filesystem;

void build(hostdb::HostConnection& conn, bool demo) {
    hostdb::createSchema(conn);
    if (demo) hostdb::loadDemoData(conn);
}

// Copies every page of the main database of `from` over the main database of `to`.
void copyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) throw std::runtime_error(sqlite3_errmsg(to));
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("copying the host database: ") + sqlite3_errstr(rc));
}

bool makeTemplate(const fs::path& file, const HostOptions& options) {
    auto conn = hostdb::HostConnection::open(":memory:", options.user);
    build(*conn, options.demo);
    sqlite3* out = nullptr;
    bool made = sqlite3_open_v2(file.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (made) {
        try {
            copyDatabase(conn->handle(), out);
        } catch (const std::exception&) {
            made = false;
        }
    }
    sqlite3_close(out);
    return made;
}

bool plainName(const std::string& name) {
    if (name.empty()) return false;
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
    return true;
}

}  // namespace

HostDatabase::HostDatabase(const HostOptions& options) : path_(options.path) {
    conn_ = hostdb::HostConnection::open(options.path, options.user);
    // Under the sanitizers, making the schema and the demo rows is a third of a screen test, and
    // every test runs in a process of its own: each kind of database is made once per program and
    // day, and copied page by page. The demo rows carry the user who made them.
    std::optional<std::filesystem::path> file;
    if (plainName(options.user))
        file = madeOnce(std::string(options.demo ? "demo-" : "schema-") + options.user + ".db", {},
                        [&](const std::filesystem::path& part) { return makeTemplate(part, options); });
    if (!file) {
        build(*conn_, options.demo);
        return;
    }
    sqlite3* from = nullptr;
    if (sqlite3_open_v2(file->c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(from);
        build(*conn_, options.demo);
        return;
    }
    try {
        copyDatabase(from, conn_->handle());
    } catch (...) {
        sqlite3_close(from);
        throw;
    }
    sqlite3_close(from);
    conn_->invalidateCatalog();
}

void HostDatabase::insert(const std::string& table, std::initializer_list<Column> columns) {
    std::string names, marks;
    for (const auto& [name, value] : columns) {
        names += (names.empty() ? "" : ", ") + checkedName(name);
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql = "INSERT INTO " + storedTable(table) + " (" + names + ") VALUES (" + marks + ")";
    hostdb::packages::Sql q(conn_->handle(), sql.c_str());
    int i = 1;
    for (const auto& column : columns) q.bind(i++, column.second);
    q.step();
}

text::Variant HostDatabase::value(const std::string& sql, std::initializer_list<text::Variant> binds) {
    auto st = conn_->prepare(sql);
    int i = 0;
    for (const auto& b : binds) st->bind(i++, b);
    return st->step() ? st->value(0) : text::Variant();
}

std::unique_ptr<hostdb::HostConnection> HostDatabase::openSession(const std::string& user) const {
    if (path_ == ":memory:") throw std::logic_error("an in-memory database has one session only");
    return hostdb::HostConnection::open(path_, user);
}

text::DateTime date(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    return {hostdb::toDayNumber({year, int(month), int(day), hour, minute, second})};
}

}  // namespace testsupport
