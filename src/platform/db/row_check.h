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

// An UPDATE or DELETE of one table, as far as the check needs it.
struct RowStatement {
    std::string table;  // as written ("KORVA_FIN.CONTRATO_CAMBIO")
    std::string alias;  // empty when none
    // "COLUMN = :FIELD" items of an UPDATE's SET list, as written; items of any other shape
    // (an expression, :OLD_FIELD) are left out.
    std::vector<std::pair<std::string, std::string>> sets;
    std::string where;  // the condition after WHERE, parameters as written
};

// Nothing for a statement of another shape: a BEGIN ... END block, an INSERT, no SET list, no
// WHERE, a second statement.
std::optional<RowStatement> readUpdateStatement(std::string_view sql);
std::optional<RowStatement> readDeleteStatement(std::string_view sql);

// "SELECT <columns> FROM <table> [alias] WHERE <where>"; "SELECT 1 ..." when no column is given.
std::string storedRowQuery(const RowStatement& s, const std::vector<std::string>& columns);

// Whether two names of a table or column are the same (case and double quotes aside); a column
// may be qualified ("C.VALOR").
bool sameTableName(std::string_view a, std::string_view b);
bool sameColumnName(std::string_view a, std::string_view b);

// Whether the value a column holds is the field's value as the dataset has it: null and empty
// text alike, numbers as numbers, date and time to the second, a date field by its day.
bool sameStoredValue(FieldClass cls, const text::Variant& stored, const text::Variant& held);

}  // namespace db
