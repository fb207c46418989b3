// The contract list's statement over the demo database on the server: the rows of the stand-in.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "U_ContratoCambio.h"
#include "hostdb/server/tests/engines.h"

namespace {

using namespace hostdb::server::testing;

// A row as text; numbers to ten significant digits (the engines' last binary digit may differ).
std::vector<std::string> listRows(db::Connection& c, std::int64_t company, const char* tipo,
                                  std::vector<std::string>& columns) {
    // Both engines run this same statement with parameters bound by name, so a difference in the
    // rows can only come from the engine or its data.
    auto st = c.prepare(exchange_contracts::kContratoCambioSql);
    st->bind("CODIGO_EMPRESA", text::Variant(company));
    st->bind("TIPO", text::Variant(tipo));
    st->bind("DATA_INICIAL", text::Variant(text::DateTime{hostdb::toDayNumber({2000, 1, 1, 0, 0, 0})}));
    st->bind("DATA_FINAL", text::Variant(text::DateTime{hostdb::toDayNumber({2100, 12, 31, 0, 0, 0})}));
    std::vector<std::string> rows;
    columns.clear();
    for (int i = 0; i < st->columnCount(); ++i) columns.push_back(st->column(i).name);
    while (st->step()) {
        std::string row;
        for (int i = 0; i < st->columnCount(); ++i) {
            const text::Variant v = st->value(i);
            // 0.1 + 0.2 held as 0.30000000000000004 prints as 0.3, so both engines give the same
            // text.
            if (v.type() == text::Variant::Type::Double) {
                char buf[40];
                std::snprintf(buf, sizeof buf, "%.10g", v.get<double>());
                row += buf;
            } else {
                row += show(v);
            }
            // The bar closes every value, so "1", "23" gives "1|23|" and can't be mistaken for
            // "12", "3", which gives "12|3|".
            row += "|";
        }
        rows.push_back(row);
    }
    // Sorting makes the comparison independent of the order in which each engine returns its rows;
    // the order itself is therefore not compared.
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(ContractListOnTheServer, TheListsStatementGivesTheStandInsRows) {
    if (!haveServer()) GTEST_SKIP() << "no PostgreSQL cluster: run inside scripts/pg-cluster (KORVA_TEST_PG)";
    // Declared before the connection, so that it is destroyed after it.
    ServerDatabase database;
    auto server = hostdb::server::ServerConnection::open(database.uri());
    hostdb::server::loadServerDemo(*server);
    auto lite = hostdb::HostConnection::open(":memory:", "KORVA");
    hostdb::createSchema(*lite);
    hostdb::loadDemoData(*lite);
    // Four runs: company 0 and company 1, each with both values of TIPO.
    for (std::int64_t company : {0, 1})
        for (const char* tipo : {"E", "V"}) {
            SCOPED_TRACE(std::to_string(company) + " " + tipo);
            std::vector<std::string> liteColumns, serverColumns;
            const auto a = listRows(*lite, company, tipo, liteColumns);
            const auto b = listRows(*server, company, tipo, serverColumns);
            // Two empty lists would compare equal, so the demo data must yield at least one row in
            // each run.
            EXPECT_FALSE(a.empty());
            EXPECT_EQ(liteColumns, serverColumns);
            EXPECT_EQ(a, b);
        }
}

}  // namespace
