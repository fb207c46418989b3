#pragma once
// The host's numbers, comparisons and null order on SQLite text that the rewriter produced.
//
// SQLite divides two integers as integers, reads a text that is no number as 0 in arithmetic,
// compares a text with a number as unequal and sorts nulls first in ascending order; the host
// divides exactly, raises ORA-01476 and ORA-01722, converts the text to a number and sorts nulls
// last (first in descending order). withHostArithmetic rewrites one statement so that SQLite does
// what the host does:
//   a / b        ->  ORA_NUM(a) / ORA_DIVISOR(b)      (a REAL divisor; zero raises ORA-01476)
//   a + b        ->  ORA_NUM(a) + ORA_NUM(b)          (text that is no number raises ORA-01722)
//   f(x) = 10    ->  ORA_CMP(f(x), 10) = 0            (only where neither side is a bare column, whose
//                                                      affinity and index serve, nor holds a parameter)
//   a * b + c    ->  ORA_FINITE(ORA_FINITE(a * b) + c) (a result no number holds raises ORA-01426)
//   ORDER BY x   ->  ORDER BY x NULLS LAST            (DESC gets NULLS FIRST; explicit ones stay)
// Table definitions (CREATE TABLE, ALTER, indexes) are left as they are.
#include <sqlite3.h>

#include <string>
#include <string_view>

namespace hostdb {

struct Session;

std::string withHostArithmetic(std::string_view sqlite);

// ORA_NUM, ORA_DIVISOR, ORA_CMP, ORA_FINITE, and SUM and AVG as the host adds its decimal numbers
// (SQLite's own add doubles and count a text that is no number as 0).
void registerHostArithmetic(sqlite3* db, Session* session);

}  // namespace hostdb
