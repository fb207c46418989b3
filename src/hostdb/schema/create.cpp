#include "hostdb/schema/create.h"

#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/schema/catalog.h"
#include "hostdb/schema/column_types.h"
#include "hostdb/sequences.h"

namespace hostdb::schema {

void create(HostConnection& conn) {
    conn.executeNative("BEGIN");
    try {
        for (const SchemaDdl* s : all()) conn.executeNative(s->tables);
        conn.executeNative(sessionTables(false));
        for (const SchemaDdl* s : all())
            if (*s->views) conn.executeNative(s->views);
        enforceColumnTypes(conn);
        conn.executeNative("COMMIT");
    } catch (...) {
        conn.executeNative("ROLLBACK");
        throw;
    }
    // Sequences stay outside the data transaction: they never roll back.
    restartSequences(conn);
}

std::int64_t nextFreeKey(HostConnection& conn, const Sequence& seq) {
    const std::string sql = std::string("SELECT coalesce(max(") + seq.key + "), 0) + 1 FROM " + seq.table;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(conn.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw db::DatabaseError(sqlite3_errmsg(conn.handle()));
    std::int64_t next = 1;
    if (sqlite3_step(st) == SQLITE_ROW) next = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return next;
}

// createSequence leaves an existing sequence as it is; after rows with keys of their own were
// loaded (the demo data), its counter is moved past them in the front end's sequence table.
void restartSequences(HostConnection& conn) {
    for (const SchemaDdl* s : all())
        for (const Sequence& seq : s->sequences) {
            const std::int64_t next = nextFreeKey(conn, seq);
            createSequence(conn, seq.oracleName, next);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(conn.handle(),
                                   "UPDATE HOSTDB_SEQUENCES SET NEXT_VALUE = max(NEXT_VALUE, ?) WHERE NAME = ?", -1,
                                   &st, nullptr) != SQLITE_OK)
                throw db::DatabaseError(sqlite3_errmsg(conn.handle()));
            sqlite3_bind_int64(st, 1, next);
            sqlite3_bind_text(st, 2, seq.oracleName, -1, SQLITE_STATIC);
            const int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) throw db::DatabaseError(sqlite3_errmsg(conn.handle()));
        }
}

}  // namespace hostdb::schema
