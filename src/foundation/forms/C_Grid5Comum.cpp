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

namespace {
// Where the last ORDER BY marker outside parentheses, literals and other comments begins;
// npos when there is none.
std::size_t lastTopLevelOrderMarker(std::string_view t) {
    std::size_t found = std::string_view::npos;
    int depth = 0;
    const std::size_t n = t.size();
    auto skipQuoted = [&](std::size_t i, char q) {  // i at the opening quote; a doubled quote stays inside
        for (++i; i < n; ++i) {
            if (t[i] != q) continue;
            if (i + 1 < n && t[i + 1] == q) ++i;
            else return i + 1;
        }
        return n;
    };
    std::size_t i = 0;
    while (i < n) {
        const char c = t[i];
        if (c == '\'' || c == '"') {
            i = skipQuoted(i, c);
        } else if (t.compare(i, 2, "--") == 0) {
            const std::size_t e = t.find('\n', i);
            i = e == std::string_view::npos ? n : e + 1;
        } else if (t.compare(i, 2, "/*") == 0) {
            if (depth == 0 && t.compare(i, kOrderByMarker.size(), kOrderByMarker) == 0) found = i;
            const std::size_t e = t.find("*/", i + 2);
            i = e == std::string_view::npos ? n : e + 2;
        } else {
            if (c == '(') ++depth;
            else if (c == ')' && depth > 0) --depth;
            ++i;
        }
    }
    return found;
}
}  // namespace

void sortByTitle2(text::StringList& sql, std::string_view fieldName, std::string_view direction) {
    // Changing the lines closes the query, and the name may be one of its fields'.
    const std::string field(fieldName);
    std::string t = sql.text();
    const std::size_t marker = lastTopLevelOrderMarker(t);
    if (marker != std::string::npos) {
        t.erase(marker);
        // What stood before the marker on its line stays; blanks alone do not make a line.
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    } else {
        t = "SELECT * FROM (" + t + ") X";
    }
    text::StringList out;
    out.setText(t);
    out.add(kOrderByMarker);
    out.add("ORDER BY " + quoteIdentifier(field) + std::string(direction));
    sql = out;
}

std::string_view nextDirection2(const text::StringList& sql, std::string_view field) {
    const std::string ascending = "ORDER BY " + quoteIdentifier(field) + std::string(kAscending2);
    return sql.contains(ascending) ? kDescending2 : kAscending2;
}

}  // namespace grid5
