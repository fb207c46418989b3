/*
 * Gives each test a fresh CONTRATO table of three rows and a dataset that edits it through cached
 * updates. The fixture owns the host connection and lends it to the database; the query works
 * through that database and takes its write statements from the UpdateSql. Changes made in the
 * query have to be applied before stored(), which reads over the host connection itself, can show
 * them.
 */
#pragma once
// An in-memory host database with one small table, and a query over it with its statements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostdb/tests/engine.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace dbtest {

// On the test program's engine (hostdb/tests/engine.h).
inline std::unique_ptr<hostdb::testing::TestConnection> makeHost() {
    auto c = hostdb::testing::openTest();
    hostdb::testing::createTables(*c,
                                  "CREATE TABLE CONTRATO (ID NUMBER(10) PRIMARY KEY, NUMERO VARCHAR2(40), "
                                  "VALOR NUMBER(15,2), DATA_CONTRATO DATE, OBS CLOB, ARQUIVO BLOB)");
    using D = text::DateTime;
    // Row 2 has no OBS and row 3 neither OBS nor date, so nulls are covered without further setup.
    hostdb::testing::insertRows(*c, "CONTRATO",
                                {{1, "A-1", 100.5, D{45356}, "primeiro", nullptr},
                                 {2, "B-2", 200, D{45357}, nullptr, nullptr},
                                 {3, "C-3", 300.25, nullptr, nullptr, nullptr}});
    return c;
}

struct Fixture : testing::Test {
    // Declared first and so destroyed last: the database is given a raw pointer to it, and the
    // query the address of the database.
    std::unique_ptr<hostdb::testing::TestConnection> host = makeHost();
    db::Database database;
    db::UpdateSql upd;
    db::Query q{&database};

    Fixture() {
        database.adopt(host.get());
        q.setName("Q_Contrato");
        q.setSql("SELECT ID, NUMERO, VALOR, DATA_CONTRATO, OBS FROM CONTRATO ORDER BY ID");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        // SET takes :ID and WHERE takes :OLD_ID, so a row whose key was edited is still found by
        // its old one.
        upd.modifySql().setText(
            "UPDATE CONTRATO SET ID = :ID, NUMERO = :NUMERO, VALOR = :VALOR, DATA_CONTRATO = :DATA_CONTRATO, "
            "OBS = :OBS WHERE ID = :OLD_ID");
        upd.insertSql().setText(
            "INSERT INTO CONTRATO (ID, NUMERO, VALOR, DATA_CONTRATO, OBS) "
            "VALUES (:ID, :NUMERO, :VALOR, :DATA_CONTRATO, :OBS)");
        upd.deleteSql().setText("DELETE FROM CONTRATO WHERE ID = :OLD_ID");
    }

    // Rows of the table as "ID:NUMERO:VALOR", in key order.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        auto st = host->prepare("SELECT ID, NUMERO, VALOR FROM CONTRATO ORDER BY ID");
        while (st->step())
            out.push_back(st->value(0).toString() + ":" + st->value(1).toString() + ":" + st->value(2).toString());
        return out;
    }
};

}  // namespace dbtest
