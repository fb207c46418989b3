// Where the result columns of a query come from, for the dataset layer's check before a save.
#include "hostdb/host_connection.h"
#include "hostdb/sql_tokenizer.h"

namespace hostdb {

namespace {

// "KORVA_FIN__BANCO" as the statements name it: "KORVA_FIN.BANCO".
std::string oracleTableName(const std::string& stored) {
    const auto sep = stored.find("__");
    if (sep != std::string::npos && isHostSchema(upperAscii(stored.substr(0, sep))))
        return stored.substr(0, sep) + "." + stored.substr(sep + 2);
    return stored;
}

// A compound query reports the origin of one of its arms only: none is trusted.
bool compound(const std::string& sql) {
    for (const Token& t : tokenize(sql))
        if (t.kind == TokenKind::Word) {
            const std::string w = upperAscii(t.text);
            if (w == "UNION" || w == "INTERSECT" || w == "EXCEPT" || w == "MINUS") return true;
        }
    return false;
}

}  // namespace

std::optional<std::vector<db::ColumnOrigin>> HostConnection::columnOrigins(const std::string& sql) {
    auto rw = rewritten(sql);
    if (rw->block || rw->parts.size() != 1 || rw->parts[0].kind != RewrittenPart::Kind::Sql) return std::nullopt;
    const std::string& text = rw->parts[0].sql;
    if (compound(text)) return std::nullopt;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), int(text.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    std::vector<db::ColumnOrigin> out;
    for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
        db::ColumnOrigin o;
        const char* table = sqlite3_column_table_name(st, i);
        const char* column = sqlite3_column_origin_name(st, i);
        if (table && column) {
            o.table = oracleTableName(table);
            o.column = column;
        }
        out.push_back(std::move(o));
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace hostdb
