#pragma once
// An in-memory host database with one small table, and a query over it with its statements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostdb/host_connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace dbtest {

inline std::unique_ptr<hostdb::HostConnection> makeHost() {
    auto c = hostdb::HostConnection::open(":memory:", "KORVA");
    c->executeNative(
        "CREATE TABLE CONTRATO (ID NUMBER(10) PRIMARY KEY, NUMERO VARCHAR2(40), VALOR NUMBER(15,2), "
        "DATA_CONTRATO DATE, OBS CLOB, ARQUIVO BLOB);"
        "INSERT INTO CONTRATO VALUES (1, 'A-1', 100.5, 45356, 'primeiro', NULL);"
        "INSERT INTO CONTRATO VALUES (2, 'B-2', 200, 45357, NULL, NULL);"
        "INSERT INTO CONTRATO VALUES (3, 'C-3', 300.25, NULL, NULL, NULL);");
    return c;
}

struct Fixture : testing::Test {
    std::unique_ptr<hostdb::HostConnection> host = makeHost();
    db::Database database;
    db::UpdateSql upd;
    db::Query q{&database};

    Fixture() {
        database.adopt(host.get());
        q.setName("Q_Contrato");
        q.setSql("SELECT ID, NUMERO, VALOR, DATA_CONTRATO, OBS FROM CONTRATO ORDER BY ID");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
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
