#pragma once
// What the benchmarks' database builders share: one prepared INSERT for many rows, and a day
// number as the stand-in stores dates.
#include "hostdb/packages/support.h"
#include "platform/text/variant.h"

namespace bench {

class Rows {
public:
    Rows(sqlite3* db, const char* sql) : sql_(db, sql) {}
    template <class... V>
    void add(const V&... values) {
        sql_.reset();
        int i = 1;
        (sql_.bind(i++, text::Variant(values)), ...);
        sql_.step();
    }

private:
    hostdb::packages::Sql sql_;
};

inline text::Variant day(double d) { return text::DateTime{d}; }

}  // namespace bench
