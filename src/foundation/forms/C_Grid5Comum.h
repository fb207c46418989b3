#pragma once
// What the list and detail bases share: the user's denials, the enabling of the generation-5
// list toolbar, and the title sorts of both generations, which rewrite a query's ORDER BY lines.
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/string_list.h"

namespace db {
class Database;
class Query;
}  // namespace db

namespace grid5 {

inline constexpr std::string_view kWhereMarker = "/* Clausula WHERE */";
inline constexpr std::string_view kOrderByMarker = "/* Clausula ORDER BY */";

inline constexpr std::string_view kDenialsSql =
    "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
    "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";

struct Denials {
    bool noInsert = false;
    bool noUpdate = false;
    bool noDelete = false;
};

// Reads the session user's denials; a flag is set exactly when its column is 1 (null: allowed).
// Errors propagate.
Denials readDenials(db::Database& database);

// A name in double quotes, an embedded double quote doubled.
std::string quoteIdentifier(std::string_view name);

// The list toolbar's enabling. A state left empty means: do not touch the button.
struct ToolbarInput {
    bool hasRow = false;
    bool alteraVisible = true, excluiVisible = true, printVisible = true;
    bool noInsert = false, noDelete = false;
};
struct ToolbarState {
    bool novo = false;
    std::optional<bool> altera, exclui, print;
};
ToolbarState toolbarState(const ToolbarInput& in);

enum class SortStyle {
    List,    // the WHERE marker is added only when the text had none
    Detail,  // the WHERE marker is added whenever no ORDER BY marker was found
    Search,  // the WHERE marker is never added (the search dialogs' wrapper has it)
};

// Title sort: drops the last ORDER BY marker line and every line after it, adds the WHERE
// marker where the style says, then the ORDER BY marker and "ORDER BY <quoted field>" with the
// direction after a blank when one is given.
void sortByTitle(text::StringList& sql, std::string_view field, SortStyle style = SortStyle::List,
                 std::string_view direction = {});

// Sorts the query by the field and opens it again, with the SQL-wait cursor meanwhile.
void sortQuery(db::Query& q, std::string_view field, SortStyle style, std::string_view direction = {});

// The grid-suite direction: "DESC" when the column is sorted ascending now, else "ASC".
std::string nextDirection(bool sortedAscending);

// The directions a generation-2 title click writes after the quoted field.
inline constexpr std::string_view kAscending2 = " ASC /* ORDER ASC */";
inline constexpr std::string_view kDescending2 = " DESC /* ORDER DESC */";

// Generation-2 title sort: cuts the text just before its last ORDER BY marker that stands outside
// parentheses, literals and other comments (the filter wraps the list's SQL, markers and all, in
// a sub-select); without one the whole text is wrapped as "SELECT * FROM (" + text + ") X". Then
// adds the marker line and "ORDER BY <quoted field>" followed directly by the direction.
void sortByTitle2(text::StringList& sql, std::string_view field, std::string_view direction = {});

// The direction of a generation-2 title click: descending when the text already sorts by the
// field ascending, else ascending.
std::string_view nextDirection2(const text::StringList& sql, std::string_view field);

}  // namespace grid5
