#pragma once
// What a save checks before it changes or deletes a row: the row statement's table, the columns
// it sets from fields and the condition that finds the row, and whether a stored value is still
// the one the dataset holds as read.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/field_class.h"
#include "platform/text/variant.h"

namespace db {

// One "COLUMN = value" item of an UPDATE's SET list.
struct SetItem {
    std::string column;               // as written ("C.OBSERVACAO")
    std::vector<std::string> params;  // the value's parameters but :OLD_ ones, as written
    bool operator==(const SetItem&) const = default;
};

// An UPDATE or DELETE of one table, as far as the check needs it.
struct RowStatement {
    std::string table;  // as written ("KORVA_FIN.CONTRATO_CAMBIO")
    std::string alias;  // empty when none
    std::vector<SetItem> sets;
    std::string where;  // the condition after WHERE, parameters as written
};

// Nothing for a statement of another shape: a BEGIN ... END block, an INSERT, no SET list, no
// WHERE, a second statement.
std::optional<RowStatement> readUpdateStatement(std::string_view sql);
std::optional<RowStatement> readDeleteStatement(std::string_view sql);

// The statements of a "BEGIN ... END;" block, in order, without their semicolons; nothing when
// the text is no block.
std::optional<std::vector<std::string>> blockStatements(std::string_view sql);

// A query's result columns and the sources of its FROM, as far as the check needs them.
struct SelectItem {
    std::string expression;  // as written
    std::string name;        // the result's name (alias or column), unquoted; empty when unnamed
    bool star = false;       // "*" or "X.*"
    bool hasParams = false;  // the expression holds a parameter
    // For a column read as it is ("X.NAME", "NAME") and for "X.*": X, unquoted; empty when none.
    std::string qualifier;
    std::string column;  // NAME, unquoted; empty for anything but a column
};
struct SelectSource {
    std::string table;     // empty for a subquery
    std::string alias;     // empty when none
    std::string subquery;  // the text inside a subquery's parentheses
};
struct SelectList {
    std::vector<SelectItem> items;
    std::vector<SelectSource> sources;
};
// Nothing when the text is no single SELECT (a compound query at its top, a statement not closed).
std::optional<SelectList> readSelectList(std::string_view sql);

// The expression with the qualifier `from` of its column names turned into `to`.
std::string requalified(std::string_view expression, std::string_view from, std::string_view to);
// Whether the expression reads the column, qualified by `qualifier` (or by nothing).
bool readsColumn(std::string_view expression, std::string_view qualifier, std::string_view column);

// "SELECT <expressions> FROM <table> <alias> WHERE <where>"; "SELECT 1 ..." when none is given.
std::string storedRowQuery(const RowStatement& s, const std::vector<std::string>& expressions,
                           std::string_view alias);

// Whether two names of a table or column are the same (case and double quotes aside); a column
// may be qualified ("C.VALOR").
bool sameTableName(std::string_view a, std::string_view b);
bool sameColumnName(std::string_view a, std::string_view b);
// A column's name without its qualifier and quotes ("C.\"Valor\"" is "Valor").
std::string unquotedBaseName(std::string_view name);

// Whether the value a column holds is the field's value as the dataset has it: null and empty
// text alike, numbers as numbers, date and time to the second, a date field by its day.
bool sameStoredValue(FieldClass cls, const text::Variant& stored, const text::Variant& held);

}  // namespace db
