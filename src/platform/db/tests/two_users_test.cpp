// Two users on one database file: a save never puts back what another user wrote meanwhile, and
// it waits for another user's write instead of failing at once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "hostdb/tests/engine.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/row_check.h"
#include "platform/db/transaction.h"

using namespace db;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// One database file, user A's dataset over it and user B's own connection. Rounding and a
// creation date are kept by triggers, as the host's column triggers do; DESAGIO and SITUACAO are
// read through expressions that differ from what is stored.
struct Users {
    // Declared before the connections opened from it, so it is destroyed after them.
    hostdb::testing::TestDatabase host{hostdb::testing::TestDatabase::Tables::Own, true};
    // The fixture owns both connections. The database and query work over a; b stands apart from
    // them, so it sees A's writes only once they are committed.
    std::unique_ptr<db::Connection> a, b;
    Database database;
    UpdateSql upd;
    Query q{&database};

    // The order matters: tables, then triggers, then rows, so the seed rows pass through the
    // insert trigger too. B's connection is opened last, when the tables and rows are already
    // there.
    Users() {
        using namespace hostdb::testing;
        a = host.open("ANA");
        createTables(*a,
                     "CREATE TABLE CONTRATO (ID NUMBER(10) PRIMARY KEY, NUMERO VARCHAR2(40), VALOR NUMBER(15,2), "
                     "DATA_CONTRATO DATE, OBS VARCHAR2(200), DESAGIO NUMBER(15,2), SITUACAO VARCHAR2(1), CRIADO DATE, "
                     "EXTRA VARCHAR2(20));"
                     "CREATE TABLE PARCELA (ID NUMBER(10), CONTRATO_ID NUMBER(10), VALOR NUMBER(15,2));");
        // The first text is for SQLite, the second for the PostgreSQL server. SQLite corrects the
        // row with a second UPDATE after the write, while plpgsql changes NEW before it; both must
        // leave the same stored row. The two creation stamps agree as well: day 46000.25 is
        // 2025-12-09 at 06:00.
        native(*a,
               "CREATE TRIGGER CONTRATO_INCLUSAO AFTER INSERT ON CONTRATO BEGIN "
               "  UPDATE CONTRATO SET VALOR = round(NEW.VALOR, 2), CRIADO = coalesce(NEW.CRIADO, 46000.25) "
               "   WHERE ID = NEW.ID; END;"
               "CREATE TRIGGER CONTRATO_ALTERACAO AFTER UPDATE OF VALOR ON CONTRATO "
               " WHEN NEW.VALOR <> round(NEW.VALOR, 2) BEGIN "
               "  UPDATE CONTRATO SET VALOR = round(NEW.VALOR, 2) WHERE ID = NEW.ID; END;",
               "CREATE FUNCTION CONTRATO_INCLUSAO() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "  NEW.VALOR := round(NEW.VALOR, 2); "
               "  NEW.CRIADO := coalesce(NEW.CRIADO, TIMESTAMP '2025-12-09 06:00:00'); RETURN NEW; END $$;"
               "CREATE TRIGGER CONTRATO_INCLUSAO BEFORE INSERT ON CONTRATO FOR EACH ROW "
               "  EXECUTE FUNCTION CONTRATO_INCLUSAO();"
               "CREATE FUNCTION CONTRATO_ALTERACAO() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "  NEW.VALOR := round(NEW.VALOR, 2); RETURN NEW; END $$;"
               "CREATE TRIGGER CONTRATO_ALTERACAO BEFORE UPDATE OF VALOR ON CONTRATO FOR EACH ROW "
               "  EXECUTE FUNCTION CONTRATO_ALTERACAO();");
        using D = text::DateTime;
        // CRIADO is given here because the insert trigger would otherwise stamp 46000.25. Row 1
        // carries the values that read differently from how they are stored: SITUACAO 'F' and a
        // null DESAGIO. Row 3 is null in every column the trigger or the test does not fill.
        insertRows(*a, "CONTRATO",
                   {{1, "A-1", 100.5, D{45356}, "primeiro", nullptr, "F", D{45000}, nullptr},
                    {2, "B-2", 200, D{45357}, nullptr, 12.5, "P", D{45000}, nullptr},
                    {3, "C-3", 300.25, nullptr, nullptr, nullptr, nullptr, D{45000}, nullptr}});
        insertRows(*a, "PARCELA", {{1, 1, 40}, {2, 1, 60.5}});
        b = host.open("BETO");
        database.adopt(a.get());
        q.setName("Q_Contrato");
        // What the dataset holds is not what the table stores: for row 1, DESAGIO null comes as 0
        // and SITUACAO 'F' as 'P'. A check that compared the raw columns with the fields would see
        // a change where nobody made one.
        q.setSql(
            "SELECT C.ID, C.NUMERO, C.VALOR, C.DATA_CONTRATO, C.OBS, NVL(C.DESAGIO, 0) DESAGIO, "
            "DECODE(C.SITUACAO, 'F', 'P', C.SITUACAO) SITUACAO, C.CRIADO FROM CONTRATO C ORDER BY C.ID");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        // Writes every column the query reads except the key, changed or not, so saving any field
        // of row 1 also stores DESAGIO 0 and SITUACAO 'P'. EXTRA is left out on purpose of the
        // tests that let B change it.
        upd.modifySql().setText(
            "UPDATE /*PRG# 1*/ CONTRATO SET\n  NUMERO = :NUMERO,\n  VALOR = :VALOR,\n  DATA_CONTRATO = "
            ":DATA_CONTRATO,\n"
            "  OBS = :OBS,\n  DESAGIO = :DESAGIO,\n  SITUACAO = :SITUACAO,\n  CRIADO = :CRIADO\nWHERE ID = :OLD_ID");
        // CRIADO is not sent, which leaves it to the insert trigger to stamp.
        upd.insertSql().setText(
            "INSERT INTO CONTRATO (ID, NUMERO, VALOR, DATA_CONTRATO, OBS, DESAGIO, SITUACAO) "
            "VALUES (:ID, :NUMERO, :VALOR, :DATA_CONTRATO, :OBS, :DESAGIO, :SITUACAO)");
        upd.deleteSql().setText("DELETE /*PRG# 1*/ FROM CONTRATO WHERE ID = :OLD_ID");
    }
    ~Users() {
        // The database was lent a raw pointer to the connection, so it has to let go before a is
        // destroyed. The host follows last, as a member.
        database.release();
        a.reset();
        b.reset();
    }

    // What another user does, on their own connection.
    void byB(const std::string& sql) {
        auto st = b->prepare(sql);
        // The statement is stepped to its end, whether or not it returns rows. No transaction is
        // begun here, so the tests can count on A seeing the change right after the call.
        while (st->step()) {}
    }
    // A stored row as "NUMERO|VALOR|DATA_CONTRATO|OBS|DESAGIO|SITUACAO|CRIADO" (dates as day
    // numbers), "" when gone.
    std::string row(int id) {
        // Reads the plain columns, without the NVL and DECODE of the dataset's query, and over B's
        // connection, so a write that A has not committed does not show up.
        auto st = b->prepare(
            "SELECT NUMERO, VALOR, DATA_CONTRATO, OBS, DESAGIO, SITUACAO, CRIADO FROM CONTRATO WHERE ID = :ID");
        st->bind("ID", std::int64_t{id});
        if (!st->step()) return {};
        std::string out;
        for (int i = 0; i < st->columnCount(); ++i) {
            const text::Variant v = st->value(i);
            std::string cell;
            // Text is copied as it is and numbers and dates go through %.10g, which drops trailing
            // zeros and floating-point noise: 100.5 stays 100.5 and day 45000 has no decimals. A
            // null leaves its cell empty, so it looks the same as an empty text.
            if (v.type() == text::Variant::Type::Text) {
                cell = v.toString();
            } else if (!v.isNull()) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.10g",
                              v.type() == text::Variant::Type::DateTime ? v.toDateTime().days : v.toDouble());
                cell = buf;
            }
            out += (i ? "|" : "") + cell;
        }
        return out;
    }
    void editValor(int id, double valor) {
        // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on. The edit is
        // not posted here: the dataset stays in Edit with the new value, and the save or an
        // explicit post() takes it from there.
        ASSERT_TRUE(q.locate("ID", id));
        q.edit();
        q.fieldByName("VALOR").setAsFloat(valor);
    }
};

// The save is refused with the user's message; true when it was.
::testing::AssertionResult refused(const std::function<void()>& save) {
    // Three outcomes are told apart: the expected refusal with exactly the user's message, some
    // other error, and a save that went through. The RowChangedError handler must come before the
    // std::exception one, which would otherwise take it and report the refusal as another error.
    try {
        save();
    } catch (const RowChangedError& e) {
        if (std::string(e.what()) != kRowChangedByOtherUser)
            return ::testing::AssertionFailure() << "message: " << e.what();
        return ::testing::AssertionSuccess();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "another error: " << e.what();
    }
    return ::testing::AssertionFailure() << "the save went through";
}

// A reads and edits row 1, B then changes it, and only after that does A save. The edit lives in
// the dataset alone until the save, so B is not held up by it.
TEST(TwoUsers, AnEditSavedOverAnotherUsersChangeIsRefusedAndWritesNothing) {
    struct Case {
        const char* what;
        const char* byB;
    };
    // The first four change a column that A's update also writes, the second of them the very
    // column A edited. The last two leave no row with ID 1, so the check has to treat a missing
    // row as changed.
    const Case cases[] = {
        {"a new observation", "UPDATE CONTRATO SET OBS = 'observação de B' WHERE ID = 1"},
        {"the same value", "UPDATE CONTRATO SET VALOR = 150 WHERE ID = 1"},
        {"a date", "UPDATE CONTRATO SET DATA_CONTRATO = DATA_CONTRATO + 1 WHERE ID = 1"},
        {"a text cleared", "UPDATE CONTRATO SET OBS = NULL WHERE ID = 1"},
        {"the row deleted", "DELETE FROM CONTRATO WHERE ID = 1"},
        {"its key changed", "UPDATE CONTRATO SET ID = 9 WHERE ID = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Users u;
        u.q.open();
        u.editValor(1, 999.99);
        u.byB(c.byB);
        // Taken after B's write, as that is the state to be kept. When B deleted the row or
        // changed its key this is an empty string, and it must still be empty after A's save.
        const std::string afterB = u.row(1);
        EXPECT_TRUE(refused([&] { saveRecord(u.q); }));
        // The refusal has to end the transaction the save opened, or A's connection would go on
        // holding its locks.
        EXPECT_FALSE(u.database.inTransaction());
        EXPECT_EQ(u.row(1), afterB);  // nothing of A's written, B's change kept
        EXPECT_EQ(u.q.state(), DatasetState::Edit);
        EXPECT_DOUBLE_EQ(u.q.fieldByName("VALOR").asFloat(), 999.99);  // A's value still on the screen
        // Saving again changes nothing: only reading the row again does.
        EXPECT_TRUE(refused([&] { saveRecord(u.q); }));
        // Had the refused save taken B's values as its new basis for comparison, the second one
        // would have found no difference and written over them.
        EXPECT_EQ(u.row(1), afterB);
    }
}

// A delete compares the row too, although it writes no values: the user decided on what was shown,
// and B has changed that since.
TEST(TwoUsers, ADeleteOfARowAnotherUserChangedIsRefusedAndTheRowStays) {
    for (const char* change : {"UPDATE CONTRATO SET OBS = 'observação de B' WHERE ID = 2",
                               "UPDATE CONTRATO SET NUMERO = 'B-novo', VALOR = 210 WHERE ID = 2"}) {
        SCOPED_TRACE(change);
        Users u;
        u.q.open();
        ASSERT_TRUE(u.q.locate("ID", 2));
        u.byB(change);
        const std::string afterB = u.row(2);
        EXPECT_TRUE(refused([&] { deleteRecord(u.q); }));
        EXPECT_EQ(u.row(2), afterB);
        EXPECT_EQ(u.q.recordCount(), 3);  // back on the screen
        // The delete must also leave the cache, or the next save of this dataset would send it
        // again.
        EXPECT_FALSE(u.q.updatesPending());
    }
}

TEST(TwoUsers, OwnWritesTriggersAndReadExpressionsAreNoChangeOfAnotherUser) {
    Users u;
    u.q.open();
    // Row 1 is read with SITUACAO 'F' shown as 'P' and a null DESAGIO shown as 0.
    ASSERT_TRUE(u.q.locate("ID", 1));
    u.q.edit();
    u.q.fieldByName("NUMERO").setAsString("A-editado");
    saveRecord(u.q);
    // Only NUMERO was edited, but the update writes all its columns, hence DESAGIO 0 and SITUACAO
    // 'P' in place of null and 'F'. The save passes because the stored row is compared as the
    // query reads it: NVL(null, 0) equals the 0 held.
    EXPECT_EQ(u.row(1), "A-editado|100.5|45356|primeiro|0|P|45000");

    // Inserted, then edited and deleted on the same screen: the trigger rounded the value and
    // stamped the creation date after the dataset sent them.
    u.q.append();
    u.q.fieldByName("ID").setAsInteger(4);
    u.q.fieldByName("NUMERO").setAsString("D-4");
    u.q.fieldByName("VALOR").setAsFloat(10.006);
    saveRecord(u.q);
    // The trigger rounded 10.006 to 10.01 and stamped the creation date; the four cells between
    // were never filled.
    EXPECT_EQ(u.row(4), "D-4|10.01|||||46000.25");
    // The row is edited without being read again. Its stored value and creation date are not the
    // ones this screen sent, and the check must still take them as the result of its own insert.
    u.q.edit();
    u.q.fieldByName("OBS").setAsString("depois de incluir");
    saveRecord(u.q);
    u.q.edit();
    u.q.fieldByName("VALOR").setAsFloat(20.333);  // rounded again by the trigger
    saveRecord(u.q);
    EXPECT_EQ(u.row(4), "D-4|20.33||depois de incluir|||");  // the creation date was sent empty
    deleteRecord(u.q);
    EXPECT_EQ(u.row(4), "");

    // A column the modify statement does not write is not the screen's business.
    u.byB("UPDATE CONTRATO SET EXTRA = 'de B' WHERE ID = 3");
    // Only columns in the modify statement are compared, so B's EXTRA does not stop this save, and
    // it is not written over either.
    u.editValor(3, 333);
    saveRecord(u.q);
    EXPECT_EQ(u.row(3), "C-3|333|||0||45000");

    // Applied twice inside one transaction before the cache is committed: the first write is ours.
    u.database.startTransaction();
    u.editValor(3, 334);
    u.q.post();
    u.q.applyUpdates();
    // The table now holds 334 inside the open transaction, while the cache has not been told that
    // its updates are final. The second apply must compare with 334, its own earlier write, and
    // not with the 333 read before.
    u.editValor(3, 335);
    u.q.post();
    u.q.applyUpdates();
    u.database.commit();
    // Comes after the commit: until the transaction is through, the cache still needs its pending
    // changes in case the write is undone.
    u.q.commitUpdates();
    EXPECT_EQ(u.row(3), "C-3|335|||0||45000");

    // One save that changes two rows, the first write's trigger touching the second row.
    hostdb::testing::native(*u.a,
                            "CREATE TRIGGER VIZINHO AFTER UPDATE OF NUMERO ON CONTRATO WHEN NEW.ID = 1 BEGIN "
                            "  UPDATE CONTRATO SET OBS = 'tocado' WHERE ID = 2; END;",
                            "CREATE FUNCTION VIZINHO() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "  UPDATE CONTRATO SET OBS = 'tocado' WHERE ID = 2; RETURN NULL; END $$;"
                            "CREATE TRIGGER VIZINHO AFTER UPDATE OF NUMERO ON CONTRATO FOR EACH ROW "
                            "  WHEN (NEW.ID = 1) EXECUTE FUNCTION VIZINHO();");
    u.q.close();
    u.q.open();
    ASSERT_TRUE(u.q.locate("ID", 1));
    u.q.edit();
    u.q.fieldByName("NUMERO").setAsString("A-outra-vez");
    // Posting keeps row 1 in the cache without sending it, so the save below has two rows to write
    // in one go.
    u.q.post();
    u.editValor(2, 222);
    saveRecord(u.q);
    // Row 1's write made the trigger set row 2's OBS to 'tocado' in the same save. That is not
    // taken as another user's change, and row 2's own update then writes the empty OBS it held.
    EXPECT_EQ(u.row(2), "B-2|222|45357||12.5|P|45000");
}

// Each case pairs a way of reading or writing the columns with a change by B that must still be
// noticed. The check therefore has to find, for each written column, the expression the query
// reads it through, and apply that to the stored row.
TEST(TwoUsers, EveryWrittenColumnIsComparedWhateverTheQueryAndHowItReadsTheColumn) {
    const char* const standard = nullptr;  // the fixture's own query or modify statement
    struct Case {
        const char* what;
        const char* query;
        const char* modify;
        const char* byB;
    };
    // Worked through for the NVL case: A read null as 0, B stores 5, and NVL(5, 0) is 5, which
    // differs from 0. For TRUNC, B moves the date by a whole day, which truncating does not hide.
    // The joined UNION ALL lies inside parentheses, so the outer query is still a simple one. In
    // the alias case the query has no alias and the update uses K, so names must be carried from
    // one to the other.
    const Case cases[] = {
        {"a UNION ALL inside a joined subquery",
         "SELECT C.ID, C.NUMERO, C.VALOR, C.DATA_CONTRATO, C.OBS, NVL(C.DESAGIO, 0) DESAGIO, C.SITUACAO, C.CRIADO, "
         "P.TOTAL FROM CONTRATO C LEFT JOIN (SELECT CONTRATO_ID, SUM(VALOR) TOTAL FROM PARCELA GROUP BY CONTRATO_ID "
         "UNION ALL SELECT -1, 0 FROM DUAL) P ON P.CONTRATO_ID = C.ID ORDER BY C.ID",
         standard, "UPDATE CONTRATO SET OBS = 'observação de B' WHERE ID = 1"},
        {"a null read through NVL", standard, standard, "UPDATE CONTRATO SET DESAGIO = 5 WHERE ID = 1"},
        {"a code read through DECODE", standard, standard, "UPDATE CONTRATO SET SITUACAO = 'X' WHERE ID = 1"},
        {"a date read through TRUNC",
         "SELECT C.ID, C.NUMERO, C.VALOR, TRUNC(C.DATA_CONTRATO) DATA_CONTRATO, C.OBS, C.DESAGIO, C.SITUACAO, "
         "C.CRIADO FROM CONTRATO C",
         standard, "UPDATE CONTRATO SET DATA_CONTRATO = DATA_CONTRATO + 1 WHERE ID = 1"},
        {"columns written through NVL and TRUNC", standard,
         "UPDATE CONTRATO SET VALOR = :VALOR, DESAGIO = NVL(:DESAGIO, 0), DATA_CONTRATO = TRUNC(:DATA_CONTRATO) "
         "WHERE ID = :OLD_ID",
         "UPDATE CONTRATO SET DATA_CONTRATO = DATA_CONTRATO - 3 WHERE ID = 1"},
        {"a table without alias, an aliased update", "SELECT ID, NUMERO, VALOR, OBS FROM CONTRATO",
         "UPDATE CONTRATO K SET K.VALOR = :VALOR, K.OBS = :OBS WHERE K.ID = :OLD_ID",
         "UPDATE CONTRATO SET OBS = 'de B' WHERE ID = 1"},
        {"a row written by a block", standard,
         "BEGIN\n  UPDATE CONTRATO SET VALOR = :VALOR, OBS = :OBS WHERE ID = :OLD_ID;\n"
         "  INSERT INTO PARCELA (ID, CONTRATO_ID, VALOR) VALUES (9, :ID, :VALOR);\nEND;",
         "UPDATE CONTRATO SET OBS = 'observação de B' WHERE ID = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Users u;
        // Statements are replaced before open(), as the fields and the values compared later come
        // from the query that was run.
        if (c.query) u.q.setSql(c.query);
        if (c.modify) u.upd.modifySql().setText(c.modify);
        u.q.open();
        u.editValor(1, 999.99);
        u.byB(c.byB);
        const std::string afterB = u.row(1);
        EXPECT_TRUE(refused([&] { saveRecord(u.q); }));
        EXPECT_EQ(u.row(1), afterB);
        {
            // The inner scope ends this read before A saves again, so that B has no statement open
            // on the table while A writes.
            auto parcelas = u.b->prepare("SELECT COUNT(*) FROM PARCELA");
            ASSERT_TRUE(parcelas->step());
            // The fixture stores two rows in PARCELA. The INSERT in the block would make a third,
            // so the refusal must come before the block is sent at all.
            EXPECT_EQ(parcelas->value(0).toInt64(), 2);  // nothing of the block ran
        }
        EXPECT_EQ(u.q.state(), DatasetState::Edit);
        EXPECT_DOUBLE_EQ(u.q.fieldByName("VALOR").asFloat(), 999.99);

        // Read again, the same save goes through and a later one is no change of another user's.
        u.q.cancel();
        u.q.close();
        // Opening again reads B's values, which become the new basis for comparison; cancelling
        // the edit alone would not do that.
        u.q.open();
        u.editValor(1, 999.99);
        saveRecord(u.q);
        u.editValor(1, 555);
        // The second save compares with what the first one wrote, without reading again in
        // between. In the block case both saves insert a PARCELA row with ID 9, which works
        // because that table has no primary key.
        saveRecord(u.q);
        auto st = u.b->prepare("SELECT VALOR FROM CONTRATO WHERE ID = 1");
        ASSERT_TRUE(st->step());
        EXPECT_DOUBLE_EQ(st->value(0).toDouble(), 555);
    }
}

// When the check cannot tell how a written column was read, or which row is written, the save has
// to stop with an error of its own. Writing unchecked could lose another user's change, and the
// message about another user would be untrue, as B does nothing here.
TEST(TwoUsers, ASaveThatCannotCompareWhatItWritesRefusesToRunAndWritesNothing) {
    const char* const standard = nullptr;
    struct Case {
        const char* what;
        const char* query;
        const char* modify;
        const char* message;
    };
    // In the first five the query is the obstacle: the field comes from PARCELA, depends on a
    // parameter, belongs to a UNION, or mixes in P.VALOR, which a read of CONTRATO alone cannot
    // supply. In the last two the query is the fixture's and the statement is the obstacle, since
    // it holds no UPDATE with a WHERE to find the row by. Each message is a fragment of the
    // expected text.
    const Case cases[] = {
        {"a written field read from another table",
         "SELECT C.ID, C.VALOR, (SELECT MAX(P.VALOR) FROM PARCELA P WHERE P.CONTRATO_ID = C.ID) DESAGIO "
         "FROM CONTRATO C",
         "UPDATE CONTRATO SET VALOR = :VALOR, DESAGIO = :DESAGIO WHERE ID = :OLD_ID", "não lê a coluna DESAGIO"},
        {"a written field read from a joined table",
         "SELECT C.ID, C.VALOR, P.VALOR DESAGIO FROM CONTRATO C JOIN PARCELA P ON P.CONTRATO_ID = C.ID",
         "UPDATE CONTRATO SET VALOR = :VALOR, DESAGIO = :DESAGIO WHERE ID = :OLD_ID", "não lê a coluna DESAGIO"},
        {"a written field read with a parameter",
         "SELECT C.ID, C.VALOR, NVL(C.DESAGIO, :PADRAO) DESAGIO FROM CONTRATO C",
         "UPDATE CONTRATO SET VALOR = :VALOR, DESAGIO = :DESAGIO WHERE ID = :OLD_ID", "lido com parâmetros"},
        {"a written field of a compound query",
         "SELECT ID, VALOR FROM CONTRATO WHERE ID = 1 UNION ALL SELECT ID, VALOR FROM CONTRATO WHERE ID = 2",
         "UPDATE CONTRATO SET VALOR = :VALOR WHERE ID = :OLD_ID", "não se sabe como o campo VALOR"},
        {"a written expression that reads another table's column",
         "SELECT C.ID, NVL(C.VALOR, P.VALOR) VALOR FROM CONTRATO C LEFT JOIN PARCELA P ON P.ID = C.ID",
         "UPDATE CONTRATO SET VALOR = :VALOR WHERE ID = :OLD_ID", "a leitura do registro gravado falhou"},
        {"an update without WHERE", standard, "UPDATE CONTRATO SET VALOR = :VALOR", "não é um UPDATE"},
        {"a block that only calls a routine", standard, "BEGIN KORVA.PKG_GRAVA(:ID, :VALOR); END;",
         "não é um UPDATE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Users u;
        if (c.query) u.q.setSql(c.query);
        if (c.modify) u.upd.modifySql().setText(c.modify);
        // Only one of the queries has this parameter, so it is looked up first and set just where
        // it exists.
        if (u.q.params().find("PADRAO")) u.q.paramByName("PADRAO").setAsFloat(0);
        u.q.open();
        const std::string before = u.row(1);
        u.editValor(1, 999.99);
        try {
            saveRecord(u.q);
            ADD_FAILURE() << "the save went through";
        } catch (const RowChangedError& e) {
            ADD_FAILURE() << "refused as a change of another user's: " << e.what();
        } catch (const DatasetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The dataset's name must be in the message, so that whoever reads it can find the
            // statement concerned.
            EXPECT_NE(std::string(e.what()).find("Q_Contrato"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(u.database.inTransaction());
        EXPECT_EQ(u.row(1), before);
        EXPECT_EQ(u.q.state(), DatasetState::Edit);
        EXPECT_DOUBLE_EQ(u.q.fieldByName("VALOR").asFloat(), 999.99);
    }
}

// B holds the write lock of row 1 (its transaction wrote it) and gives it up after `holdMs`.
// (The stand-in's lock is the whole file's; the server's that of the row.)
struct WriteLock {
    // Runs the commit on B's connection, so nothing else may use b until the destructor has joined
    // it. The tests close the lock's scope before they read a row through b.
    std::thread release;
    WriteLock(db::Connection& b, int holdMs, const char* sql = "UPDATE CONTRATO SET EXTRA = 'de B' WHERE ID = 1") {
        b.beginTransaction();
        // The write runs on the calling thread before the other one starts, so the lock is already
        // held when the constructor returns and the save that follows is sure to meet it.
        auto st = b.prepare(sql);
        while (st->step()) {}
        // The connection is captured by reference and must outlive the thread; the destructor's
        // join sees to that as long as the lock is declared in a scope inside that of the Users.
        release = std::thread([&b, holdMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            // Commits rather than rolls back, so whatever the given statement changed is there for
            // A's check to read once the lock goes.
            b.commit();
        });
    }
    ~WriteLock() { release.join(); }
};

// A save that reads before it writes, as the screens' saves do (a sequence, a check).
void readsBeforeWriting(Users& u) {
    // The handler runs on A's connection before the post. Reading first is the harder case on
    // SQLite, where a transaction that has read and then wants to write may be turned down without
    // the busy wait. It holds u by reference and so must not be called after u has gone.
    u.q.events.beforePost = [&u](Dataset&) {
        auto st = u.a->prepare("SELECT COUNT(*) FROM CONTRATO");
        st->step();
    };
}

TEST(TwoUsers, ASaveUnderAnotherWritersLockWaitsAndWritesWhenItGoes) {
    Users u;
    u.q.open();
    readsBeforeWriting(u);
    u.editValor(1, 111);
    const auto start = Clock::now();
    {
        WriteLock lock(*u.b, 400);
        // B's transaction changes only EXTRA, which A's update does not write, so after the wait
        // the check finds no difference and the save goes through.
        saveRecord(u.q);
    }
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(350));
    // A's value is in, along with the 0 and 'P' that the query showed for the stored null and 'F'.
    EXPECT_EQ(u.row(1), "A-1|111|45356|primeiro|0|P|45000");
    EXPECT_EQ(u.q.state(), DatasetState::Browse);
}

// B's change is still open when A saves, and B commits it while A's save goes on: A's check
// waits for B (a row lock on the server, the file's write lock on the stand-in) and reads what
// B committed, so A's save is refused instead of writing over it.
TEST(TwoUsers, AChangeCommittedWhileASaveWaitsForItIsNotWrittenOver) {
    // Each change is B's open transaction. The check must read the row only after B has committed;
    // a read from before that would show the old values and let A's update through.
    for (const char* change : {"UPDATE CONTRATO SET OBS = 'observação de B' WHERE ID = 1",
                               "UPDATE CONTRATO SET DESAGIO = 7 WHERE ID = 1",
                               "UPDATE CONTRATO SET ID = 9 WHERE ID = 1", "DELETE FROM CONTRATO WHERE ID = 1"}) {
        SCOPED_TRACE(change);
        Users u;
        u.q.open();
        u.editValor(1, 999.99);
        const auto start = Clock::now();
        {
            WriteLock lock(*u.b, 400, change);
            EXPECT_TRUE(refused([&] { saveRecord(u.q); }));
        }
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(350));
        EXPECT_FALSE(u.database.inTransaction());
        // Nothing of A's written over B's change.
        auto st = u.b->prepare("SELECT COUNT(*) FROM CONTRATO WHERE VALOR = 999.99");
        st->step();
        // The search goes by value instead of by key, since two of the changes leave no row 1: one
        // moves it to ID 9 and one deletes it.
        EXPECT_EQ(st->value(0).toInt64(), 0);
        EXPECT_EQ(u.q.state(), DatasetState::Edit);
        EXPECT_DOUBLE_EQ(u.q.fieldByName("VALOR").asFloat(), 999.99);
    }
}

TEST(TwoUsers, ASaveUnderALockHeldPastTheTimeoutFailsOnlyThenAndKeepsTheEdit) {
    Users u;
    // Only A's connection gets the short wait of 300 ms, well below the 1500 ms that B holds the
    // lock. standIn() gives null when the tests run on the server, where the same limit is a
    // session setting.
    if (auto* lite = hostdb::testing::standIn(*u.a)) sqlite3_busy_timeout(lite->handle(), 300);
    else hostdb::testing::serverOf(*u.a)->executeNative("SET lock_timeout = '300ms'");
    u.q.open();
    readsBeforeWriting(u);
    u.editValor(1, 111);
    const auto start = Clock::now();
    {
        WriteLock lock(*u.b, 1500);
        try {
            saveRecord(u.q);
            ADD_FAILURE() << "the save went through";
        } catch (const DatabaseError& e) {
            // The engine's own text: SQLite's, or the host's lock wait (ORA-00054) on the server.
            const char* says = hostdb::testing::standIn(*u.a) ? "database is locked" : "ORA-00054";
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
        // Measured inside the scope, before the lock's destructor waits for B, so the rest of B's
        // 1500 ms does not count. The limit is the 300 ms timeout less 50 ms of tolerance.
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    }
    // B has committed by now, as the scope has closed, but touched only EXTRA, so the columns
    // shown are the seeded ones.
    EXPECT_EQ(u.row(1), "A-1|100.5|45356|primeiro||F|45000");
    EXPECT_EQ(u.q.state(), DatasetState::Edit);
    EXPECT_DOUBLE_EQ(u.q.fieldByName("VALOR").asFloat(), 111);
    // The edit is saved as it stands, without another edit() or a new read: the failed attempt
    // must have left the dataset ready to try again.
    saveRecord(u.q);  // the lock has gone
    EXPECT_EQ(u.row(1), "A-1|111|45356|primeiro|0|P|45000");
}

TEST(RowStatements, WhatTheCheckReadsOfAnUpdateOrADelete) {
    auto m = readUpdateStatement(
        "UPDATE /*PRG# 7488*/ KORVA_FIN.CONTRATO_CAMBIO C SET\n  C.OBSERVACAO = :OBSERVACAO,\n"
        "  VALOR_DESAGIO = NVL(:VALOR_DESAGIO, 0), DATA = TRUNC(:DATA), X = :OLD_X, \"Nome\" = :NOME,\n"
        "  TEXTO = 'a, b = :c'\nWHERE C.ID = :OLD_ID AND (A = 1 OR B = 2);");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->table, "KORVA_FIN.CONTRATO_CAMBIO");
    EXPECT_EQ(m->alias, "C");
    // Each entry is a column as written and the parameters that give its new value. X has none,
    // because :OLD_X stands for the old value, and neither has TEXTO, whose ':c' is inside a
    // literal. The commas in NVL(...) and in 'a, b = :c' do not split the list.
    EXPECT_EQ(m->sets, (std::vector<SetItem>{{"C.OBSERVACAO", {"OBSERVACAO"}},
                                             {"VALOR_DESAGIO", {"VALOR_DESAGIO"}},
                                             {"DATA", {"DATA"}},
                                             {"X", {}},
                                             {"\"Nome\"", {"NOME"}},
                                             {"TEXTO", {}}}));
    // The condition is kept word for word, with its alias and parentheses, but without the closing
    // semicolon.
    EXPECT_EQ(m->where, "C.ID = :OLD_ID AND (A = 1 OR B = 2)");
    // The row is read back with the update's own WHERE, so the check looks at the same row the
    // update would write.
    EXPECT_EQ(storedRowQuery(*m, {"C.OBSERVACAO", "NVL(C.VALOR_DESAGIO, 0)"}, "C"),
              "SELECT C.OBSERVACAO, NVL(C.VALOR_DESAGIO, 0) FROM KORVA_FIN.CONTRATO_CAMBIO C WHERE C.ID = :OLD_ID AND "
              "(A = 1 OR B = 2)");

    // FROM is optional in the host's DELETE, and there is no alias here.
    auto d = readDeleteStatement("DELETE KORVA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->table, "KORVA_FIN.BANCO");
    EXPECT_EQ(d->alias, "");
    // With no expressions to read, the query selects 1 and so tells only whether the row is still
    // there.
    EXPECT_EQ(storedRowQuery(*d, {}, ""), "SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");

    // Statements the check leaves to be written as they are.
    for (const char* sql :
         {"BEGIN UPDATE T SET A = :A WHERE ID = :OLD_ID; END;", "UPDATE T SET A = :A", "UPDATE T WHERE ID = :OLD_ID",
          "UPDATE T SET A = :A WHERE ID = :OLD_ID; DELETE FROM T", "UPDATE T SET A = :A WHERE (ID = :OLD_ID",
          "UPDATE T SET (A, B) = (SELECT 1, 2 FROM DUAL) WHERE ID = :OLD_ID", "UPDATE T SET A = :A, WHERE ID = 1",
          "INSERT INTO T (A) VALUES (:A)", "UPDATE T SET A = :A /* WHERE ID = :OLD_ID"})
        EXPECT_FALSE(readUpdateStatement(sql)) << sql;
    // Refused are a block, a delete with no condition or an empty one, and a statement of another
    // kind, none of which name a row to compare.
    for (const char* sql : {"BEGIN DELETE FROM T WHERE ID = :OLD_ID; END;", "DELETE FROM T", "DELETE FROM T WHERE",
                            "UPDATE T SET A = :A WHERE ID = :OLD_ID"})
        EXPECT_FALSE(readDeleteStatement(sql)) << sql;
}

TEST(RowStatements, WhatTheCheckReadsOfABlockAndOfAQuery) {
    // Semicolons split the block only outside literals and comments: 'a;b' stays whole and the
    // comment before DELETE is dropped. The last statement may go without its semicolon.
    EXPECT_EQ(blockStatements("BEGIN\n  UPDATE T SET A = :A WHERE ID = :OLD_ID;\n  INSERT INTO L (X) VALUES ('a;b');\n"
                              "  /* ; */ DELETE FROM U WHERE ID = (:OLD_ID)\nEND;"),
              (std::vector<std::string>{"UPDATE T SET A = :A WHERE ID = :OLD_ID", "INSERT INTO L (X) VALUES ('a;b')",
                                        "DELETE FROM U WHERE ID = (:OLD_ID)"}));
    EXPECT_FALSE(blockStatements("UPDATE T SET A = :A WHERE ID = :OLD_ID"));
    // A block without its END is refused rather than read as far as it goes.
    EXPECT_FALSE(blockStatements("BEGIN UPDATE T SET A = :A WHERE ID = :OLD_ID;"));

    auto s = readSelectList(
        "SELECT /*PRG #1*/ T.ID, SUBSTR(T.OBS, 1, 255) OBS, NVL(T.V, 0) AS \"Valor\", T.*, *, "
        "CASE WHEN T.A = 1 THEN 'x' END, TO_CHAR(:HOJE) HOJE, X.TOTAL SOMA\n"
        "  FROM KORVA_FIN.TITULO T, KORVA_FIN.INDICE I\n"
        "  LEFT JOIN (SELECT 1 ID FROM DUAL UNION ALL SELECT 2 FROM DUAL) X ON X.ID = T.ID\n"
        "  JOIN KORVA_FIN.BANCO ON BANCO.CODIGO = T.BANCO\n"
        " WHERE T.ID IN (SELECT ID FROM A UNION SELECT ID FROM B) ORDER BY 1");
    ASSERT_TRUE(s);
    std::vector<std::string> items;
    // Each item is written as name=expression, with " (:)" after it when the expression uses a
    // parameter, so one list comparison covers all the fields. T.* and * both show as a star.
    for (const auto& i : s->items)
        items.push_back(i.star ? "*" : i.name + "=" + i.expression + (i.hasParams ? " (:)" : ""));
    // An item's name is its alias, without quotes, or else the column's own name, as for T.ID. The
    // CASE has neither, so its name is empty.
    EXPECT_EQ(items, (std::vector<std::string>{"ID=T.ID", "OBS=SUBSTR(T.OBS, 1, 255)", "Valor=NVL(T.V, 0)", "*", "*",
                                               "=CASE WHEN T.A = 1 THEN 'x' END", "HOJE=TO_CHAR(:HOJE) (:)",
                                               "SOMA=X.TOTAL"}));
    std::vector<std::string> sources;
    for (const auto& src : s->sources) sources.push_back(src.table + " " + src.alias);
    // The joined subquery has an alias but no table, hence " X", while BANCO has a table and no
    // alias. Its UNION ALL and the one in the WHERE lie in parentheses and do not make the query a
    // compound one.
    EXPECT_EQ(sources, (std::vector<std::string>{"KORVA_FIN.TITULO T", "KORVA_FIN.INDICE I", " X", "KORVA_FIN.BANCO "}));
    // Refused are the compound queries, unbalanced parentheses, a statement that is no SELECT, and
    // a second statement after the first.
    for (const char* sql : {"SELECT A FROM T UNION SELECT B FROM U", "SELECT A FROM T MINUS SELECT A FROM U",
                            "SELECT (A FROM T", "UPDATE T SET A = 1 WHERE ID = 1", "SELECT A FROM T; SELECT 1"})
        EXPECT_FALSE(readSelectList(sql)) << sql;

    // The alias is matched whatever its case, so t.x becomes K.x, while the schema and package in
    // KORVA_FIN.PKG.F stay.
    EXPECT_EQ(requalified("NVL(T.VALOR, KORVA_FIN.PKG.F(T.ID)) + t.x", "T", "K"),
              "NVL(K.VALOR, KORVA_FIN.PKG.F(K.ID)) + K.x");
    // An empty new alias drops the qualifier along with its dot, and the text inside the literal
    // is left alone.
    EXPECT_EQ(requalified("DECODE(T.S, 'T.S', 1)", "T", ""), "DECODE(S, 'T.S', 1)");
    EXPECT_TRUE(readsColumn("NVL(T.DESAGIO, 0)", "T", "DESAGIO"));
    // A column without qualifier counts as one of the table's, case is ignored, and so is the
    // qualifier on the name asked for. I.DESAGIO below belongs to another source and does not
    // count.
    EXPECT_TRUE(readsColumn("TRUNC(data)", "T", "C.DATA"));
    EXPECT_FALSE(readsColumn("NVL(I.DESAGIO, 0)", "T", "DESAGIO"));
    EXPECT_FALSE(readsColumn("'DESAGIO'", "T", "DESAGIO"));
    EXPECT_EQ(unquotedBaseName("C.\"Valor\""), "Valor");
}

TEST(RowStatements, StoredValuesAreComparedAsTheFieldHoldsThem) {
    struct Case {
        FieldClass cls;
        text::Variant stored, held;
        bool same;
    };
    // The comparison follows the field's class. A null text equals an empty one, but a null number
    // is not 0. Floats tolerate rounding noise, as 0.1 + 0.2 against 0.3, yet 100.5 and 100.51
    // differ. An Integer field takes 100.4 as 100. A DateTime differs by a whole second but not by
    // a fifth of one, and a Date ignores the time, so 45356.75 equals 45356.
    const Case cases[] = {
        {FieldClass::String, {}, std::string(), true},
        {FieldClass::String, std::string("a"), {}, false},
        {FieldClass::String, std::string("a"), std::string("A"), false},
        {FieldClass::Float, std::int64_t{200}, 200.0, true},
        {FieldClass::Float, 0.1 + 0.2, 0.3, true},
        {FieldClass::Float, 100.5, 100.51, false},
        {FieldClass::Float, {}, 0.0, false},
        {FieldClass::Integer, 100.4, std::int64_t{100}, true},
        {FieldClass::Integer, 101.0, std::int64_t{100}, false},
        {FieldClass::Float, std::string("abc"), std::string("abc"), true},
        {FieldClass::DateTime, text::DateTime{45356.5}, text::DateTime{45356.5 + 0.2 / 86400}, true},
        {FieldClass::DateTime, text::DateTime{45356.5}, text::DateTime{45356.5 + 1.0 / 86400}, false},
        {FieldClass::Date, text::DateTime{45356.75}, text::DateTime{45356}, true},
        {FieldClass::Date, text::DateTime{45357}, text::DateTime{45356}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameStoredValue(c.cls, c.stored, c.held), c.same)
            << fieldClassName(c.cls) << " " << c.stored.toString() << " / " << c.held.toString();
}

}  // namespace
