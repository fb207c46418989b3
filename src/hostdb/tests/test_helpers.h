#pragma once
// Small helpers shared by the front-end tests: scalar queries and functions defined by a test.
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostdb/day_numbers.h"
#include "hostdb/host_connection.h"

namespace hostdb::testing {

inline text::Variant scalar(db::Connection& c, const std::string& sql) {
    auto st = c.prepare(sql);
    if (!st->step()) return {};
    return st->value(0);
}

// Dates as dd/mm/yyyy hh:nn:ss, null as <null>, everything else in its text form.
inline std::string show(const text::Variant& v) {
    if (v.isNull()) return "<null>";
    if (v.type() == text::Variant::Type::DateTime) return formatDayNumber(v.toDateTime().days);
    return v.toString();
}

using TestFunction = std::function<text::Variant(const std::vector<text::Variant>&)>;

// Defines (or replaces) an SQLite function on the connection, as the package stand-ins are defined.
inline void defineFunction(HostConnection& c, const std::string& name, int args, TestFunction f) {
    auto call = [](sqlite3_context* ctx, int n, sqlite3_value** v) {
        std::vector<text::Variant> in;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_value_type(v[i])) {
            case SQLITE_INTEGER: in.emplace_back(std::int64_t(sqlite3_value_int64(v[i]))); break;
            case SQLITE_FLOAT: in.emplace_back(sqlite3_value_double(v[i])); break;
            case SQLITE_TEXT:
                in.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v[i]))));
                break;
            default: in.emplace_back();
            }
        }
        text::Variant r = (*static_cast<TestFunction*>(sqlite3_user_data(ctx)))(in);
        if (r.isNull()) sqlite3_result_null(ctx);
        else if (r.isNumber()) sqlite3_result_double(ctx, r.toDouble());
        else sqlite3_result_text(ctx, r.toString().c_str(), -1, SQLITE_TRANSIENT);
    };
    sqlite3_create_function_v2(c.handle(), name.c_str(), args, SQLITE_UTF8, new TestFunction(std::move(f)), call,
                               nullptr, nullptr, [](void* p) { delete static_cast<TestFunction*>(p); });
    c.invalidateCatalog();
}

}  // namespace hostdb::testing
