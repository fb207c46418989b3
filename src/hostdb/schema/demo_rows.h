#pragma once

#include <initializer_list>
#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "platform/db/connection.h"
#include "platform/text/variant.h"

namespace hostdb::schema {

// One prepared INSERT of the demo data, run once per row.
class DemoRows {
public:
    DemoRows(HostConnection& conn, const std::string& table, std::initializer_list<const char*> columns)
        : sql_(conn.handle(), statement(table, columns).c_str()), count_(int(columns.size())) {}

    void add(std::initializer_list<text::Variant> values) {
        if (int(values.size()) != count_) throw db::DatabaseError("demo data: wrong number of values");
        sql_.reset();
        int i = 1;
        for (const text::Variant& v : values) sql_.bind(i++, v);
        sql_.step();
    }

private:
    static std::string statement(const std::string& table, std::initializer_list<const char*> columns) {
        std::string names, marks;
        for (const char* c : columns) {
            names += (names.empty() ? "" : ", ") + std::string(c);
            marks += marks.empty() ? "?" : ", ?";
        }
        return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    }
    packages::Sql sql_;
    int count_;
};

}  // namespace hostdb::schema
