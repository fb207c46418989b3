#include "hostdb/schema/column_types.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "hostdb/host_connection.h"
#include "hostdb/sql_tokenizer.h"
#include "platform/text/rounding.h"

namespace hostdb::schema {

HostType hostType(std::string_view declared) {
    HostType t;
    const std::string d = upperAscii(declared);
    std::size_t start = d.find_first_not_of(' ');
    if (start == std::string::npos) return t;
    std::size_t end = start;
    while (end < d.size() && (std::isalnum(static_cast<unsigned char>(d[end])) || d[end] == '_')) ++end;
    const std::string name = d.substr(start, end - start);
    int first = -1, second = -1;
    if (auto open = d.find('(', end); open != std::string::npos) {
        first = std::atoi(d.c_str() + open + 1);
        auto close = d.find(')', open);
        auto comma = d.find(',', open);
        if (comma != std::string::npos && comma < close) second = std::atoi(d.c_str() + comma + 1);
    }
    if (name == "NUMBER" || name == "NUMERIC" || name == "DECIMAL") {
        t.kind = HostType::Kind::Number;
        if (first > 0) {
            t.precision = first;
            t.scale = second < 0 ? 0 : second;
        }
    } else if (name == "VARCHAR2" || name == "VARCHAR" || name == "NVARCHAR2" || name == "CHAR" || name == "NCHAR") {
        // CHAR without a length holds one character, as in the host.
        if (first > 0 || name == "CHAR" || name == "NCHAR") {
            t.kind = HostType::Kind::Text;
            t.length = first > 0 ? first : 1;
        }
    }
    return t;
}

namespace {

// What one trigger checks: the host's name of the table ("KORVA_FIN"."CONTRATO_CAMBIO") and the
// checked columns in the order of the trigger's arguments.
struct Column {
    std::string name;
    HostType type;
};
struct TableLayout {
    std::string table;
    std::vector<Column> columns;
};

// The layout the trigger passes as its first argument: table|COLUMN TYPE|COLUMN TYPE...
TableLayout parseLayout(std::string_view s) {
    TableLayout layout;
    std::size_t bar = s.find('|');
    layout.table = std::string(s.substr(0, bar));
    while (bar != std::string_view::npos) {
        std::size_t next = s.find('|', bar + 1);
        std::string_view part =
            s.substr(bar + 1, next == std::string_view::npos ? std::string_view::npos : next - bar - 1);
        std::size_t space = part.find(' ');
        layout.columns.push_back({std::string(part.substr(0, space)), hostType(part.substr(space + 1))});
        bar = next;
    }
    return layout;
}

// 10^n exactly for n up to 22, then as near as a double gets.
double powerOfTen(int n) {
    double p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Characters of UTF-8 text: every byte that does not continue a character.
std::int64_t characters(const unsigned char* p, int bytes) {
    std::int64_t n = 0;
    for (int i = 0; i < bytes; ++i)
        if ((p[i] & 0xC0) != 0x80) ++n;
    return n;
}

const char* const kPrecision = "ORA-01438: value larger than specified precision allowed for this column";
const char* const kInvalidNumber = "ORA-01722: invalid number";

bool integerFits(sqlite3_int64 v, const HostType& t) {
    const int digits = t.precision - t.scale;
    if (v == 0 || digits >= 19) return true;
    if (digits <= 0) return false;
    const std::uint64_t magnitude = v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    std::uint64_t limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    return magnitude < limit;
}

// The value rounded to the scale, as the host stores it.
double toScale(double v, int scale) { return text::roundTo(v, scale, text::Rounding::HalfAwayFromZero); }

// Parsed layouts of one connection. A trigger's program keeps its literal in place while the
// statement lives, but SQLite drops a function's aux data whenever a trigger's frame ends, so the
// layouts are kept here by the literal's address, checked against its text.
struct LayoutCache {
    struct Entry {
        std::string text;
        TableLayout layout;
    };
    std::unordered_map<const void*, Entry> entries;

    const TableLayout& get(const char* text, int bytes) {
        auto it = entries.find(text);
        if (it != entries.end() && std::string_view(it->second.text) == std::string_view(text, std::size_t(bytes)))
            return it->second.layout;
        if (entries.size() > 4096) entries.clear();
        Entry e{std::string(text, std::size_t(bytes)), parseLayout(std::string_view(text, std::size_t(bytes)))};
        return (entries[text] = std::move(e)).layout;
    }
};

// HOSTDB_COLUMN_TYPES(layout, value...): raises the host's error for a value its column refuses;
// 1 when a number needs rounding to its scale (the trigger then rounds the row), 0 otherwise.
void columnTypes(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const unsigned char* layoutText = sqlite3_value_text(argv[0]);
    if (!layoutText) {
        sqlite3_result_error(ctx, "column type check: no column layout", -1);
        return;
    }
    const TableLayout* layout = &static_cast<LayoutCache*>(sqlite3_user_data(ctx))
                                     ->get(reinterpret_cast<const char*>(layoutText), sqlite3_value_bytes(argv[0]));
    if (int(layout->columns.size()) != argc - 1) {
        sqlite3_result_error(ctx, "column type check: wrong number of values", -1);
        return;
    }
    bool round = false;
    for (int i = 1; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_NULL) continue;
        const Column& c = layout->columns[std::size_t(i - 1)];
        if (c.type.kind == HostType::Kind::Number) {
            if (type == SQLITE_TEXT) {
                // The column's numeric affinity left it text: it does not read as a number.
                sqlite3_result_error(ctx, kInvalidNumber, -1);
                return;
            }
            if (c.type.precision == 0) continue;
            if (type == SQLITE_INTEGER) {
                if (!integerFits(sqlite3_value_int64(v), c.type)) {
                    sqlite3_result_error(ctx, kPrecision, -1);
                    return;
                }
            } else if (type == SQLITE_FLOAT) {
                const double d = sqlite3_value_double(v);
                const double r = std::isfinite(d) ? toScale(d, c.type.scale) : d;
                if (!(std::fabs(r) < powerOfTen(c.type.precision - c.type.scale))) {
                    sqlite3_result_error(ctx, kPrecision, -1);
                    return;
                }
                if (r != d) round = true;
            }
        } else if (c.type.kind == HostType::Kind::Text) {
            const int bytes = sqlite3_value_bytes(v);
            if (bytes <= c.type.length) continue;
            const std::int64_t actual =
                type == SQLITE_BLOB ? bytes : characters(sqlite3_value_text(v), sqlite3_value_bytes(v));
            if (actual > c.type.length) {
                const std::string msg = "ORA-12899: value too large for column " + layout->table + ".\"" + c.name +
                                        "\" (actual: " + std::to_string(actual) +
                                        ", maximum: " + std::to_string(c.type.length) + ")";
                sqlite3_result_error(ctx, msg.c_str(), int(msg.size()));
                return;
            }
        }
    }
    sqlite3_result_int(ctx, round ? 1 : 0);
}

// HOSTDB_TO_SCALE(value, scale): a number rounded to the scale; a whole result as an integer.
void toScaleFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const double r = toScale(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1]));
    if (std::fabs(r) < 9e15 && r == std::trunc(r)) sqlite3_result_int64(ctx, sqlite3_int64(r));
    else sqlite3_result_double(ctx, r);
}

bool plainName(const std::string& s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
    return true;
}

std::vector<std::pair<std::string, std::string>> columnsOf(sqlite3* db, const std::string& table,
                                                           const std::string& database) {
    std::vector<std::pair<std::string, std::string>> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1, ?2) ORDER BY cid", -1, &st, nullptr) !=
        SQLITE_OK)
        throw db::DatabaseError(sqlite3_errmsg(db));
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, database.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int i) {
            auto p = sqlite3_column_text(st, i);
            return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
        };
        out.emplace_back(text(0), text(1));
    }
    sqlite3_finalize(st);
    return out;
}

// The insert and update triggers of one table; empty when no column is constrained.
std::string triggersFor(sqlite3* db, const std::string& table, const std::string& database) {
    const auto split = table.find("__");
    std::string layout = "\"";
    layout.append(table, 0, split).append("\".\"").append(table, split + 2).append("\"");
    std::string values, columns, rounding;
    for (const auto& [name, declared] : columnsOf(db, table, database)) {
        const HostType t = hostType(declared);
        if (t.kind == HostType::Kind::Other || !plainName(name)) continue;
        layout.append("|").append(upperAscii(name)).append(" ").append(upperAscii(declared));
        values.append(", NEW.").append(name);
        columns.append(columns.empty() ? "" : ", ").append(name);
        if (t.kind == HostType::Kind::Number && t.precision > 0)
            rounding.append(rounding.empty() ? "" : ", ")
                .append(name)
                .append(" = HOSTDB_TO_SCALE(")
                .append(name)
                .append(", ")
                .append(std::to_string(t.scale))
                .append(")");
    }
    if (columns.empty()) return {};
    for (char& ch : layout)
        if (ch == '\'') ch = ' ';
    // Named in its database, so that a main table shadowed by a session's TEMP table of the same
    // name gets its own trigger.
    const std::string create =
        database == "temp" ? "CREATE TEMP TRIGGER IF NOT EXISTS " : "CREATE TRIGGER IF NOT EXISTS main.";
    std::string when = " WHEN HOSTDB_COLUMN_TYPES('";
    when.append(layout).append("'").append(values).append(")\nBEGIN\n    ");
    std::string body = "SELECT 1";
    if (!rounding.empty()) body = "UPDATE " + table + " SET " + rounding + " WHERE rowid = NEW.rowid";
    body += ";\nEND;\n";
    std::string out;
    out.append(create).append("HOSTDB_TYPES_INSERT__").append(table).append(" AFTER INSERT ON ").append(table);
    out.append(when).append(body);
    out.append(create).append("HOSTDB_TYPES_UPDATE__").append(table).append(" AFTER UPDATE OF ").append(columns);
    out.append(" ON ").append(table).append(when).append(body);
    return out;
}

}  // namespace

void registerColumnTypeFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(db, "HOSTDB_COLUMN_TYPES", -1, flags, new LayoutCache, columnTypes, nullptr, nullptr,
                                   [](void* p) { delete static_cast<LayoutCache*>(p); }) != SQLITE_OK ||
        sqlite3_create_function_v2(db, "HOSTDB_TO_SCALE", 2, flags, nullptr, toScaleFunction, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        throw db::DatabaseError(sqlite3_errmsg(db));
}

void enforceColumnTypes(HostConnection& conn, const std::string& database) {
    if (database != "main" && database != "temp") throw db::DatabaseError("no such database: " + database);
    sqlite3* db = conn.handle();
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    const std::string sql =
        "SELECT name FROM " + database + ".sqlite_schema WHERE type = 'table' AND instr(name, '__') > 1 ORDER BY name";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw db::DatabaseError(sqlite3_errmsg(db));
    while (sqlite3_step(st) == SQLITE_ROW)
        if (auto p = sqlite3_column_text(st, 0)) tables.emplace_back(reinterpret_cast<const char*>(p));
    sqlite3_finalize(st);
    std::string script;
    for (const auto& t : tables)
        if (plainName(t)) script += triggersFor(db, t, database);
    if (!script.empty()) conn.executeNative(script);
}

}  // namespace hostdb::schema
