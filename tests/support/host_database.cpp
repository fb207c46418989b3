#include "host_database.h"

#include <sqlite3.h>

#include <cctype>
#include <stdexcept>

#include "hostdb/day_numbers.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema.h"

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

}  // namespace

HostDatabase::HostDatabase(const HostOptions& options) : path_(options.path) {
    conn_ = hostdb::HostConnection::open(options.path, options.user);
    hostdb::createSchema(*conn_);
    if (options.demo) hostdb::loadDemoData(*conn_);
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
