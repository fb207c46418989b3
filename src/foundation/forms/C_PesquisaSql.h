#pragma once
// The statements of the search dialogs: the first generation's search value and title sort,
// and the wrapper, search condition and title sort of the second and fifth generations.
#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/field_class.h"
#include "platform/text/string_list.h"
#include "platform/text/variant.h"

namespace pesquisa {

// --- generation 1 ---------------------------------------------------------------------------
enum class WordMode { Conteudo, IniciadoPor, FinalizadoPor };

// The typed text in upper case, trimmed, with "%" placed by the mode.
std::string wordSearchValue(const QString& typed, WordMode mode);

// The title sort of the first generation's query text (its lines joined, each ending with a
// line break): the condition after the first "where" is kept, the order after the first
// "order by" is replaced by the clicked field, and repeated clicks alternate ASC and DESC.
// The caller's line breaks stay, and the new order goes on a line of its own, so that a line
// comment in the caller's text cannot swallow it.
std::string sortGen1(std::string_view sqlText, std::string_view field);

// --- generations 2 and 5 --------------------------------------------------------------------
enum class Generation { G2, G5 };

// Values the caller's statement takes as bind parameters (name without the colon), kept while
// the dialog searches and sorts.
using Vinculos = std::vector<std::pair<std::string, text::Variant>>;

// The operators of the dialog, in the list's order.
const std::vector<QString>& operators(Generation g);

enum class CaseMode { Maiusculas, Minusculas, Identico };

// The parameter that carries the typed value.
inline constexpr std::string_view kValueParam = "PESQUISA_VALOR";

// The caller's SELECT wrapped so that the dialog can add its condition and order; with a sort
// column (generation 5) an ORDER BY on it.
text::StringList wrapSql(std::string_view callerSql, std::string_view sortColumn = {});

struct Condition {
    std::string line;     // "WHERE <column expression> <predicate>"
    text::Variant value;  // bound to kValueParam
    db::FieldClass type = db::FieldClass::String;
};

// The condition for a column of that field class. LIKE operators and text columns compare
// text in the case mode; the comparisons on number and date columns compare the typed value
// read as a number or a date (the case mode does not apply to them). Throws
// text::ConversionError when the text is not a number or date the column needs, and
// std::invalid_argument for an operator not in the list.
Condition buildCondition(Generation g, std::string_view column, db::FieldClass cls, const QString& op, CaseMode mode,
                         const QString& typed);

// Puts the condition line after the last WHERE marker, replacing the previous condition
// (every line between that marker and the ORDER BY marker after it).
void applyCondition(text::StringList& sql, const std::string& conditionLine);

// The title sort of generations 2 and 5: always ascending, the condition stays.
void sortTitle(text::StringList& sql, std::string_view field);

// A 1-based position into a list of that size, as a 0-based index kept inside the list
// (-1 for an empty list).
int clampPosition(int oneBased, int count);

}  // namespace pesquisa
