#include "forms/C_Grid5Comum.h"

#include "platform/db/query.h"
#include "platform/ui/wait_cursor.h"

namespace grid5 {

Denials readDenials(db::Database& database) {
    db::Query q(&database);
    q.setSql(kDenialsSql);
    q.open();
    auto flag = [&](const char* name) {
        const auto& f = q.fieldByName(name);
        return !f.isNull() && f.asInteger() == 1;
    };
    return {flag("NO_INSERT"), flag("NO_UPDATE"), flag("NO_DELETE")};
}

std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

ToolbarState toolbarState(const ToolbarInput& in) {
    ToolbarState s;
    s.novo = !in.noInsert;
    if (in.alteraVisible) s.altera = in.hasRow;
    if (in.excluiVisible) s.exclui = in.hasRow && !in.noDelete;
    if (in.printVisible) s.print = in.hasRow;
    return s;
}

void sortByTitle(text::StringList& sql, std::string_view fieldName, SortStyle style, std::string_view direction) {
    // Changing the lines closes the query, and the name may be one of its fields'.
    const std::string field(fieldName);
    const bool hadWhere = sql.contains(kWhereMarker);
    const int order = sql.lastIndexContaining(kOrderByMarker);
    if (order >= 0) sql.removeFrom(order);
    const bool addWhere = style == SortStyle::List ? !hadWhere : style == SortStyle::Detail ? order < 0 : false;
    if (addWhere) sql.add(kWhereMarker);
    sql.add(kOrderByMarker);
    std::string line = "ORDER BY " + quoteIdentifier(field);
    if (!direction.empty()) {
        line += ' ';
        line += direction;
    }
    sql.add(line);
}

void sortQuery(db::Query& q, std::string_view field, SortStyle style, std::string_view direction) {
    ui::WaitCursor wait(ui::WaitCursor::Sql);
    sortByTitle(q.sql(), field, style, direction);
    q.close();
    q.open();
}

std::string nextDirection(bool sortedAscending) { return sortedAscending ? "DESC" : "ASC"; }

}  // namespace grid5
