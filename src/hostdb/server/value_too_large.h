#pragma once
// The host's ORA-12899 for a value too long for its column. The server's own error (SQLSTATE
// 22001) names only the type ("value too long for type character varying(60)"); the host names
// the column and both lengths, and the error form and KORVA.ERRO read them from its text.
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace hostdb::server {

// When the server refused a text too long for its type in the statement itself (not inside a
// routine or trigger it called, whose values the statement does not show): the type's length
// (-1 when it does not say); nothing for any other error.
std::optional<int> valueTooLongInStatement(const pg_result* error);

// The ORA-12899 of an INSERT or UPDATE of the server's dialect (`sql`, prepared as `prepared`,
// run with `values` for $1, $2...) that failed so for a type of `typeLength` characters, once its
// effects are rolled back: the first
// column, in the table's order, of the first row whose value is too long, with its length in
// characters. The values are computed again in a read-only transaction (or savepoint) that is
// rolled back. `fallback` (the code and the type's length) where no such value is found: a
// statement of another form, a value the probe cannot compute again (a sequence, a routine that
// writes), a transaction already failed.
std::string valueTooLargeText(pg_conn* conn, const std::string& sql, const std::string& prepared,
                              const std::vector<const char*>& values, int typeLength, const std::string& fallback);

}  // namespace hostdb::server
