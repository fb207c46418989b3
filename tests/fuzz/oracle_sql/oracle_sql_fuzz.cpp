// libFuzzer target: the stand-in host database's Oracle front end. An input is one statement as
// a screen would send it. It is rewritten into SQLite text and prepared on an in-memory host
// database with the demo data; a query is also run (a few rows, every value read), a statement
// that would write is only prepared. Anything the front end cannot take must be refused with
// db::DatabaseError, never by a crash, a hang, another exception or a date out of the calendar.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/schema.h"
#include "platform/db/connection.h"
#include "platform/text/format.h"

namespace {

// 01/01/2024 09:30, so that SYSDATE and the demo's dates give the same results on every run.
constexpr double kClock = 45292.395833333336;

hostdb::HostConnection& host() {
    static std::unique_ptr<hostdb::HostConnection> c = [] {
        auto conn = hostdb::HostConnection::open(":memory:", "KORVA");
        hostdb::createSchema(*conn);
        hostdb::loadDemoData(*conn);
        return conn;
    }();
    return *c;
}

constexpr double kFirstDay = -693593;  // 01/01/0001
constexpr double kLastDay = 2958465;   // 31/12/9999

bool inCalendar(double days) { return days >= kFirstDay && days < kLastDay + 1; }

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// A statement runs for a bounded number of engine steps: a recursive query may loop forever in
// Oracle too, but a function of ours must not.
int budget = 0;
int progress(void*) { return --budget < 0; }

// Whether SQLite would only read (and call functions) for the statement.
int onlyReads(void* self, int action, const char*, const char*, const char*, const char*) {
    if (action != SQLITE_SELECT && action != SQLITE_READ && action != SQLITE_FUNCTION && action != SQLITE_RECURSIVE)
        *static_cast<bool*>(self) = false;
    return SQLITE_OK;
}

// What SQLite makes of the rewritten text: a query (one statement that only reads), another
// statement, or nothing it can prepare (the front end would only refuse it).
enum class Kind { Invalid, Query, Other };

Kind kindOf(sqlite3* db, const std::string& sql) {
    bool reads = true;
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    sqlite3_set_authorizer(db, &onlyReads, &reads);
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    while (tail != nullptr && (*tail == ' ' || *tail == '\n' || *tail == '\t' || *tail == '\r' || *tail == ';')) ++tail;
    // The parts of a block are joined by ";\n".
    const bool query = rc == SQLITE_OK && st != nullptr && reads && sqlite3_stmt_readonly(st) &&
                       sqlite3_stmt_isexplain(st) == 0 && (tail == nullptr || *tail == '\0');
    sqlite3_finalize(st);
    return rc != SQLITE_OK ? Kind::Invalid : query ? Kind::Query : Kind::Other;
}

// Parameters get values the screens' statements expect of such names.
text::Variant valueFor(const std::string& name) {
    if (name.find("DATA") != std::string::npos)
        return text::DateTime{name.find("INICIAL") != std::string::npos ? 36526.0 : 2958465.0};
    if (name.find("TIPO") != std::string::npos) return std::string("V");
    return 1;
}

void run(hostdb::HostConnection& c, const std::string& sql) {
    std::string native;
    try {
        native = c.rewrite(sql);
    } catch (const db::DatabaseError&) {
        return;
    }
    try {
        // Skipped when SQLite refuses the text: prepare would only refuse it too, after reading
        // the whole catalog again (hundreds of tables), which would make most inputs slow.
        const Kind kind = kindOf(c.handle(), native);
        if (kind == Kind::Invalid) return;
        auto st = c.prepare(sql);
        if (kind != Kind::Query) return;
        for (int i = 0; i < st->parameterCount(); ++i) st->bind(i, valueFor(st->parameterName(i)));
        for (int row = 0; row < 20 && st->step(); ++row)
            for (int i = 0; i < st->columnCount(); ++i) {
                const db::ColumnClass cls = st->column(i).cls;
                const text::Variant v = st->value(i);
                // A date the database makes lies in the calendar (01/01/0001 to 31/12/9999);
                // beyond it the statement fails instead.
                if (v.type() == text::Variant::Type::DateTime) check(inCalendar(v.get<text::DateTime>().days));
                if ((cls == db::ColumnClass::Date || cls == db::ColumnClass::DateTime) && v.isNumber())
                    check(inCalendar(v.toDouble()));
                try {
                    (void)text::toText(v);  // as a grid shows it
                } catch (const text::ConversionError&) {}
            }
    } catch (const db::DatabaseError&) {}
}

}  // namespace

// The database is made before the first input, so that its time is not counted as the input's.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hostdb::HostConnection& c = host();
    c.session().clockDays = kClock;
    c.session().company = 1;
    budget = 200;
    sqlite3_progress_handler(c.handle(), 1000, &progress, nullptr);
    run(c, std::string(reinterpret_cast<const char*>(data), size));
    sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr);
    if (c.inTransaction()) c.rollback();
    return 0;
}
