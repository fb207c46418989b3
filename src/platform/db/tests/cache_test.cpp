/*
 * Exercises a query with cached updates against a real database: rows are edited, inserted and
 * deleted in the dataset, applyUpdates sends the changes and commitUpdates then lets go of them.
 * Most checks compare stored(), the table's rows as text, with what the steps should have left.
 * Further tests cover saveRecord and deleteRecord, which wrap such a write in a transaction, and
 * TransactionGuard, where just the outermost guard may end the transaction. The last ones re-read
 * a single row with refreshCurrentRow while other rows keep their pending edits.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"

using namespace db;
using dbtest::Fixture;

namespace {

struct CacheTest : Fixture {
    void setNumero(const char* v) { q.fieldByName("NUMERO").setAsString(v); }
    // Goes through the dataset, so the row waits in the cache until applyUpdates. The cursor stays
    // on the new row, and tests edit or delete it right after.
    void insertRow(int id, const char* numero, double valor) {
        q.append();
        q.fieldByName("ID").setAsInteger(id);
        setNumero(numero);
        q.fieldByName("VALOR").setAsFloat(valor);
        q.post();
    }
    // A trigger that refuses rows whose number starts with "ERR".
    void refuseErr() {
        // Takes the same trigger in two dialects, SQLite first and PostgreSQL second; a change to
        // one must be made in the other. SQLite needs a trigger for each event. The message is the
        // same in both, as a test searches for it.
        hostdb::testing::native(
            *host,
            "CREATE TRIGGER RECUSA BEFORE UPDATE ON CONTRATO WHEN NEW.NUMERO LIKE 'ERR%' "
            "BEGIN SELECT RAISE(ABORT, 'ORA-20001: número recusado'); END;"
            "CREATE TRIGGER RECUSA_INS BEFORE INSERT ON CONTRATO WHEN NEW.NUMERO LIKE 'ERR%' "
            "BEGIN SELECT RAISE(ABORT, 'ORA-20001: número recusado'); END;",
            "CREATE FUNCTION RECUSA() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "  RAISE EXCEPTION 'ORA-20001: número recusado'; END $$;"
            "CREATE TRIGGER RECUSA BEFORE INSERT OR UPDATE ON CONTRATO FOR EACH ROW "
            "  WHEN (NEW.NUMERO LIKE 'ERR%') EXECUTE FUNCTION RECUSA();");
    }
    // The starting rows as ID:NUMERO:VALOR. A null VALOR leaves nothing after the last colon.
    const std::vector<std::string> original{"1:A-1:100.5", "2:B-2:200", "3:C-3:300.25"};
};

// One change of each kind waits in the cache together: row 2 modified, row 4 inserted, row 1
// deleted.
TEST_F(CacheTest, PostOnlyFillsTheCacheAndApplyWritesInCacheOrder) {
    q.open();
    q.locate("ID", 2);
    q.edit();
    setNumero("B-novo");
    q.post();
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Modified);
    insertRow(4, "D-4", 400);
    q.locate("ID", 1);
    q.deleteRecord();
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(stored(), original);  // nothing written yet
    q.applyUpdates();
    EXPECT_EQ(stored(), (std::vector<std::string>{"2:B-novo:200", "3:C-3:300.25", "4:D-4:400"}));
    EXPECT_TRUE(q.updatesPending());  // apply leaves the cache to the caller
    // Takes the changed values as the ones read, so the rows count as unmodified from here on.
    q.commitUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Unmodified);
}

TEST_F(CacheTest, EditingACachedInsertKeepsItAnInsert) {
    q.open();
    insertRow(4, "D-4", 400);
    q.edit();
    setNumero("D-editado");
    q.post();
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Inserted);
    // The row was never read from the database, so there is no old value.
    EXPECT_TRUE(q.fieldByName("NUMERO").oldValue().isNull());
    q.applyUpdates();  // one insert with the last values, no update
    q.commitUpdates();
    // Had the second edit made the row Modified, apply would have looked for an ID 4 that the
    // table does not hold yet.
    EXPECT_EQ(stored().back(), "4:D-editado:400");
}

TEST_F(CacheTest, DeletingACachedInsertWritesNothing) {
    q.open();
    // The condition is never true, so a delete sent by mistake would match no row instead of
    // quietly passing for a correct one.
    upd.deleteSql().setText("DELETE FROM CONTRATO WHERE ID = :OLD_ID AND 'nunca' = 'chamado'");
    insertRow(4, "D-4", 400);
    q.deleteRecord();
    EXPECT_FALSE(q.updatesPending());
    q.applyUpdates();
    EXPECT_EQ(stored(), original);
}

// The key goes from 1 to 10 to 11 before anything is written. The update must still look for ID 1;
// a search for 10 would find no row.
TEST_F(CacheTest, OldValuesFindTheRowAfterTheKeyChanged) {
    q.open();
    q.edit();
    q.fieldByName("ID").setAsInteger(10);
    q.post();
    q.edit();
    q.fieldByName("ID").setAsInteger(11);  // second edit: OLD_ID is still the value read
    q.post();
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_EQ(stored(), (std::vector<std::string>{"2:B-2:200", "3:C-3:300.25", "11:A-1:100.5"}));
}

TEST_F(CacheTest, CancelUpdatesUndoesEverything) {
    q.open();
    q.edit();
    setNumero("mudado");
    q.post();
    q.next();
    q.deleteRecord();
    insertRow(4, "D-4", 400);
    // The inserted row is last; its edit is left unposted, so the cancel has to end an open edit
    // as well as drop posted changes.
    q.last();
    q.edit();
    setNumero("pendente");
    q.cancelUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.state(), DatasetState::Browse);
    std::vector<std::string> rows;
    // The walk shows that the deleted row 2 is back in its place and the inserted row 4 is gone.
    for (q.first(); !q.eof(); q.next()) rows.push_back(q.fieldByName("NUMERO").asString());
    EXPECT_EQ(rows, (std::vector<std::string>{"A-1", "B-2", "C-3"}));
}

TEST_F(CacheTest, ApplyFailureLeavesCacheAndDatabaseAndARetryWritesAgain) {
    refuseErr();
    q.open();
    q.edit();
    setNumero("A-ok");
    q.post();
    q.next();
    q.edit();
    setNumero("ERR-2");
    q.post();
    {
        // Row 1 is written before row 2 is refused. The guard is left without a commit, and its
        // rollback takes row 1's update back.
        TransactionGuard t(database);
        EXPECT_THROW(q.applyUpdates(), DatabaseError);
    }  // rolled back
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(stored(), original);
    // Both rows stay pending, row 1 included although its statement had succeeded; otherwise the
    // retry would leave it out.
    EXPECT_EQ(q.updateStatusAt(0), UpdateStatus::Modified);
    EXPECT_EQ(q.updateStatusAt(1), UpdateStatus::Modified);

    // The cursor is still on row 2, so just the refused number is corrected.
    q.edit();
    setNumero("B-ok");
    q.post();
    {
        TransactionGuard t(database);
        q.applyUpdates();
        t.commit();
    }
    // Comes after the database commit, so the cache is kept until the rows are stored for good.
    q.commitUpdates();
    EXPECT_EQ(stored(), (std::vector<std::string>{"1:A-ok:100.5", "2:B-ok:200", "3:C-3:300.25"}));
}

TEST_F(CacheTest, FailedSecondStatementOfASaveWritesNothingAndKeepsTheEdit) {
    refuseErr();
    q.open();
    insertRow(4, "D-4", 400);  // first statement of the save: an insert that succeeds
    q.locate("ID", 2);
    q.edit();
    setNumero("ERR-digitado");  // second statement: the trigger refuses it
    q.fieldByName("VALOR").setAsFloat(250);
    // Counts runs of the callback that saveRecord calls after writing the rows and before
    // committing.
    int commits = 0;
    try {
        saveRecord(q, [&] { ++commits; });
        FAIL() << "the save went through";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("número recusado"), std::string::npos);
    }
    EXPECT_EQ(commits, 0);
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(stored(), original);  // no row written, not even the insert
    // The refused row is open for editing again with what was typed, so the user can correct it
    // and save once more.
    EXPECT_EQ(q.state(), DatasetState::Edit);
    EXPECT_EQ(q.fieldByName("NUMERO").asString(), "ERR-digitado");
    EXPECT_DOUBLE_EQ(q.fieldByName("VALOR").asFloat(), 250);
    EXPECT_TRUE(q.updatesPending());

    // Carries on in the same edit. The second save writes the cached insert of row 4 as well,
    // which the rollback had undone.
    setNumero("B-corrigido");
    saveRecord(q, [&] { ++commits; });
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(q.state(), DatasetState::Browse);
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(stored(), (std::vector<std::string>{"1:A-1:100.5", "2:B-corrigido:250", "3:C-3:300.25", "4:D-4:400"}));
}

TEST_F(CacheTest, SaveShapes) {
    q.open();
    // a refusal of the dataset's own checks rolls back and leaves the row being inserted
    q.events.beforePost = [](Dataset& d) {
        if (d.fieldByName("NUMERO").isNull()) silentAbort();
    };
    // NUMERO is left null, so beforePost refuses the row before any statement is sent.
    q.append();
    q.fieldByName("ID").setAsInteger(5);
    EXPECT_THROW(saveRecord(q), Abort);
    EXPECT_EQ(q.state(), DatasetState::Insert);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 5);
    setNumero("E-5");
    // an error before the commit rolls the whole save back
    EXPECT_THROW(saveRecord(q, [] { throw DatabaseError("falha no commit"); }), DatabaseError);
    EXPECT_EQ(stored(), original);
    // The post had succeeded this time, so the row comes back as an edit of a cached row, not as a
    // new insert. Its status stays Inserted, and the next save must still send an INSERT.
    EXPECT_EQ(q.state(), DatasetState::Edit);
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Inserted);
    saveRecord(q);
    EXPECT_EQ(stored().back(), "5:E-5:");

    // a caller's transaction is joined and left to the caller to commit
    database.startTransaction();
    q.edit();
    setNumero("E-dentro");
    saveRecord(q);
    // saveRecord started no transaction of its own, so it must not end this one.
    EXPECT_TRUE(database.inTransaction());
    database.commit();
    EXPECT_EQ(stored().back(), "5:E-dentro:");
}

TEST_F(CacheTest, DeleteShape) {
    q.open();
    q.locate("ID", 3);
    // The callback throws after the delete was sent, in the way a child record would refuse it at
    // commit; the rollback brings the row back.
    EXPECT_THROW(deleteRecord(q, [] { throw DatabaseError("ORA-02292: registro filho"); }), DatabaseError);
    EXPECT_EQ(stored(), original);
    EXPECT_EQ(q.recordCount(), 3);  // the cached delete was cancelled
    EXPECT_FALSE(q.updatesPending());
    // Places the cursor again rather than relying on where the cancelled delete left it.
    q.locate("ID", 3);
    deleteRecord(q);
    EXPECT_EQ(stored(), (std::vector<std::string>{"1:A-1:100.5", "2:B-2:200"}));
    EXPECT_FALSE(q.updatesPending());
}

TEST_F(CacheTest, BlankStatementsWriteNothingAndStatementsCanBeSwapped) {
    q.open();
    // Text made of comments alone counts as no statement: the change is accepted without a write
    // and without the error for a missed row. Both comment styles are tried.
    upd.modifySql().setText("/* inserido para permitir alterar */");
    upd.insertSql().setText("/* inserido para permitir inserir */");
    upd.deleteSql().setText("-- nada\n");
    q.edit();
    setNumero("so na tela");
    q.post();
    insertRow(9, "Z", 1);
    q.first();
    q.deleteRecord();
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_EQ(stored(), original);

    // swapped at run time, with a leading program comment
    upd.modifySql().setText("--PRG# 7488\nUPDATE CONTRATO SET NUMERO = :NUMERO WHERE ID = :OLD_ID");
    // Row 1 was deleted from the dataset when its blank delete was committed, so the first row is
    // now row 2. The table still has row 1, which is why the result is looked up at index 1.
    q.first();
    q.edit();
    setNumero("trocado");
    q.post();
    q.applyUpdates();
    EXPECT_EQ(stored()[1], "2:trocado:200");
}

TEST_F(CacheTest, AStatementThatMissesItsRowIsAnError) {
    q.open();
    // Deleted behind the dataset's back: the update finds no row, and that must not pass as a
    // success.
    hostdb::testing::run(*host, {"DELETE FROM CONTRATO WHERE ID = 1"});  // gone meanwhile
    q.edit();
    setNumero("perdido");
    q.post();
    EXPECT_THROW(q.applyUpdates(), DatabaseError);
    // The failed apply left the change in the cache, so the next call runs this new statement for
    // the same row.
    upd.modifySql().setText("UPDATE CONTRATO SET NUMERO = :NUMERO WHERE ID = :OLD_NADA");
    EXPECT_THROW(q.applyUpdates(), DatasetError);  // a parameter without a field is not bound as null
}

// Counts the transaction calls that reach the database.
class CountingConnection : public Connection {
public:
    // Holds a reference and does not own the connection, which must outlive this wrapper.
    explicit CountingConnection(Connection& c) : c_(c) {}
    std::unique_ptr<Statement> prepare(const std::string& sql) override { return c_.prepare(sql); }
    void beginTransaction() override {
        // Counted before the call is passed on, so an attempt that throws is counted too.
        ++begins;
        c_.beginTransaction();
    }
    void commit() override {
        ++commits;
        c_.commit();
    }
    void rollback() override {
        ++rollbacks;
        c_.rollback();
    }
    bool inTransaction() const override { return c_.inTransaction(); }
    std::string userName() const override { return c_.userName(); }
    int begins = 0, commits = 0, rollbacks = 0;

private:
    Connection& c_;
};

struct NestedTransactionTest : CacheTest {
    CountingConnection counting{*host};
    // From here the database works through the counter, while `host` stays the real connection
    // beneath it. The counter shows calls that the final table contents could not, such as a
    // second rollback.
    NestedTransactionTest() { database.adopt(&counting); }
    // Writes directly, outside the dataset's cache, so what remains of it depends on the
    // transaction alone.
    void deleteId(int id) {
        Params p;
        p.add("ID", FieldClass::Integer, text::Variant(std::int64_t{id}));
        database.execute("DELETE FROM CONTRATO WHERE ID = :ID", &p);
    }
};

TEST_F(NestedTransactionTest, AnInnerGuardLeavesCommitAndRollbackToTheOuterOne) {
    {
        TransactionGuard outer(database);
        deleteId(3);
        {
            TransactionGuard inner(database);
            // The guard found a transaction open and joined it; its commit and rollback then reach
            // no connection.
            EXPECT_FALSE(inner.startedHere());
            deleteId(2);
            inner.commit();
        }
        EXPECT_TRUE(database.inTransaction());
        {
            TransactionGuard inner(database);
            inner.rollback();  // not its transaction either
        }
        EXPECT_TRUE(database.inTransaction());
        // Row 2's delete was "committed" by one inner guard and another was rolled back, yet
        // neither call went through.
        EXPECT_EQ(counting.commits + counting.rollbacks, 0);
        deleteId(1);
    }  // the outer one was not committed: nothing of the three stays
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(stored(), original);
    EXPECT_EQ(counting.rollbacks, 1);

    {
        TransactionGuard outer(database);
        deleteId(3);
        {
            TransactionGuard inner(database);
            deleteId(2);
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(stored(), (std::vector<std::string>{"1:A-1:100.5"}));
    // The counts cover both blocks: two outer guards began a transaction, the three inner ones
    // none, and the single rollback is still the one from the first block.
    EXPECT_EQ(counting.begins, 2);
    EXPECT_EQ(counting.commits, 1);
    EXPECT_EQ(counting.rollbacks, 1);
}

TEST_F(NestedTransactionTest, AFailureInsideTheInnerGuardRollsEverythingBackOnceAtTheOuter) {
    // the error passes through both guards
    try {
        // Unwinding destroys the inner guard first and the outer one second. If both rolled back,
        // the second would do so with no transaction open.
        TransactionGuard outer(database);
        deleteId(3);
        TransactionGuard inner(database);
        deleteId(2);
        throw DatabaseError("ORA-20001: recusado");
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "ORA-20001: recusado");  // not a second rollback's complaint
    }
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(stored(), original);
    EXPECT_EQ(counting.rollbacks, 1);

    // the outer owner catches it and goes on: what it writes next is still in its transaction
    {
        TransactionGuard outer(database);
        deleteId(3);
        try {
            TransactionGuard inner(database);
            deleteId(2);
            throw DatabaseError("ORA-20001: recusado");
        } catch (const DatabaseError&) {}
        // An assertion rather than an expectation: with the transaction already ended, the next
        // delete would commit on its own and the rest would prove nothing.
        ASSERT_TRUE(database.inTransaction());
        deleteId(1);
    }
    EXPECT_EQ(stored(), original);
    // One rollback from each of the two parts; the inner guards added none.
    EXPECT_EQ(counting.rollbacks, 2);
    EXPECT_EQ(counting.commits, 0);
}

TEST_F(NestedTransactionTest, AFailedSaveInsideACallersTransactionLeavesItToTheCaller) {
    refuseErr();
    q.open();
    TransactionGuard caller(database);
    deleteId(3);
    q.locate("ID", 1);
    q.edit();
    setNumero("ERR-digitado");
    // The save joins the caller's transaction and fails in it. PostgreSQL refuses further
    // statements in a transaction after an error until it is rolled back, so the table is read
    // after caller.rollback().
    EXPECT_THROW(saveRecord(q), DatabaseError);
    EXPECT_TRUE(database.inTransaction());
    EXPECT_EQ(counting.rollbacks, 0);
    EXPECT_EQ(q.state(), DatasetState::Edit);  // the row is back in edit as on its own
    EXPECT_EQ(q.fieldByName("NUMERO").asString(), "ERR-digitado");
    caller.rollback();
    // The caller's rollback also brings back row 3, deleted before the save.
    EXPECT_EQ(stored(), original);
    EXPECT_EQ(counting.rollbacks, 1);
}

TEST_F(CacheTest, TransactionGuard) {
    {
        TransactionGuard t(database);
        EXPECT_TRUE(t.startedHere());
        database.execute("DELETE FROM CONTRATO");
    }
    EXPECT_EQ(stored(), original);
    {
        TransactionGuard t(database);
        database.execute("DELETE FROM CONTRATO WHERE ID = 3");
        t.commit();
    }
    EXPECT_EQ(stored().size(), 2u);
    // There is no transaction left to commit, as the guard above has ended its own.
    EXPECT_THROW(database.commit(), DatasetError);
    database.startTransaction();
    // A direct second start is refused, which is why nested code uses a guard that joins instead.
    // The rollback below closes the first start.
    EXPECT_THROW(database.startTransaction(), DatasetError);
    database.rollback();
}

// The row as the database holds it now, as name and value pairs (what a re-read hands over).
std::vector<std::pair<std::string, text::Variant>> readRow(Database& database, int id, const char* columns) {
    // A query of its own, so reading the row moves neither the cursor nor the cache of the query
    // under test. The pairs hold their own names and values and remain usable after it is gone.
    Query r(&database);
    r.setSql(std::string("SELECT ") + columns + " FROM CONTRATO WHERE ID = :ID");
    r.paramByName("ID").setAsInteger(id);
    r.open();
    std::vector<std::pair<std::string, text::Variant>> out;
    for (const Field* f : r.fields()) out.emplace_back(f->name(), f->value());
    return out;
}

struct RefreshTest : CacheTest {
    // Every row the update statements write, as "ID:I" or "ID:U", in order.
    void logWrites() {
        // Again SQLite first and PostgreSQL second. PostgreSQL tells the two events apart by
        // TG_OP, and its function may return NULL because the result of an AFTER row trigger is
        // ignored. SEQ keeps the order of writing.
        hostdb::testing::native(
            *host,
            "CREATE TABLE ESCRITAS (SEQ INTEGER PRIMARY KEY AUTOINCREMENT, TXT VARCHAR2(20));"
            "CREATE TRIGGER LOG_U AFTER UPDATE ON CONTRATO BEGIN INSERT INTO ESCRITAS (TXT) VALUES (NEW.ID || ':U'); "
            "END;"
            "CREATE TRIGGER LOG_I AFTER INSERT ON CONTRATO BEGIN INSERT INTO ESCRITAS (TXT) VALUES (NEW.ID || ':I'); "
            "END;",
            "CREATE TABLE ESCRITAS (SEQ serial PRIMARY KEY, TXT varchar(20));"
            "CREATE FUNCTION LOG_ESCRITA() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "  INSERT INTO ESCRITAS (TXT) VALUES (NEW.ID || CASE TG_OP WHEN 'INSERT' THEN ':I' ELSE ':U' END); "
            "  RETURN NULL; END $$;"
            "CREATE TRIGGER LOG_ESCRITA AFTER INSERT OR UPDATE ON CONTRATO FOR EACH ROW EXECUTE FUNCTION LOG_ESCRITA();");
    }
    std::vector<std::string> writes() {
        std::vector<std::string> out;
        auto st = host->prepare("SELECT TXT FROM ESCRITAS ORDER BY SEQ");
        while (st->step()) out.push_back(st->value(0).toString());
        return out;
    }
    // Must return void: ASSERT_TRUE returns from the function it stands in. A failure here ends
    // this helper, not the test that called it.
    void editRow(int id, const char* numero, double valor) {
        ASSERT_TRUE(q.locate("ID", id));
        q.edit();
        setNumero(numero);
        q.fieldByName("VALOR").setAsFloat(valor);
        q.post();
    }
};

TEST_F(RefreshTest, TakesTheStoredValuesAndLeavesOnlyThatRowsEditOutOfTheCache) {
    q.open();
    editRow(1, "A-editado", 101);
    editRow(2, "B-editado", 222);
    editRow(3, "C-editado", 333);
    insertRow(4, "D-4", 400);
    // Someone else changes rows 1 and 2 meanwhile (of row 2 only what is read again below: a
    // value changed and not read again would make its save refused).
    hostdb::testing::run(*host, {"UPDATE CONTRATO SET NUMERO = 'A-banco', VALOR = 111, OBS = NULL WHERE ID = 1",
                                 "UPDATE CONTRATO SET NUMERO = 'B-banco' WHERE ID = 2"});
    // Installed after the direct updates above, so the log holds just what the dataset writes.
    logWrites();

    ASSERT_TRUE(q.locate("ID", 1));
    // All five columns are read again, so the pending 'A-editado' and 101 give way to the stored
    // 'A-banco' and 111, and nothing is left to write for this row.
    q.refreshCurrentRow(readRow(database, 1, "ID, NUMERO, VALOR, DATA_CONTRATO, OBS"));
    EXPECT_EQ(q.state(), DatasetState::Browse);
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Unmodified);
    for (const char* f : {"NUMERO", "VALOR", "OBS"})
        EXPECT_EQ(q.fieldByName(f).oldValue(), q.fieldByName(f).value()) << f;
    EXPECT_EQ(q.fieldByName("NUMERO").asString(), "A-banco");
    EXPECT_EQ(q.fieldByName("VALOR").asFloat(), 111);
    EXPECT_TRUE(q.fieldByName("OBS").isNull());

    // Only the number re-read: the value typed into the row is still a pending change.
    ASSERT_TRUE(q.locate("ID", 2));
    q.refreshCurrentRow(readRow(database, 2, "NUMERO"));
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(q.fieldByName("NUMERO").oldValue(), text::Variant("B-banco"));
    // The old value is still the 200 read at open and the current one the 222 typed. The stored
    // value is also 200, so the save below finds it unchanged.
    EXPECT_EQ(q.fieldByName("VALOR").oldValue().toDouble(), 200);
    EXPECT_EQ(q.fieldByName("VALOR").asFloat(), 222);

    // Refreshing changes the dataset and sends no statement to the table.
    EXPECT_TRUE(writes().empty());
    // Positions count from 0: 2 is the row with ID 3, and 3 is the inserted row with ID 4.
    EXPECT_EQ(q.updateStatusAt(2), UpdateStatus::Modified);
    EXPECT_EQ(q.updateStatusAt(3), UpdateStatus::Inserted);
    q.applyUpdates();
    q.commitUpdates();
    // No "1:U": the refreshed row has left the pending changes, and the others are written in the
    // order they have in the dataset.
    EXPECT_EQ(writes(), (std::vector<std::string>{"2:U", "3:U", "4:I"}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"1:A-banco:111", "2:B-banco:222", "3:C-editado:333", "4:D-4:400"}));
}

TEST_F(RefreshTest, RefusesWithoutAStoredCurrentRowAndLeavesTheRowAsItWas) {
    // setUp brings the dataset into the state to be refused; `values` is what the refresh is then
    // given.
    struct Case {
        const char* what;
        std::function<void(Query&)> setUp;
        std::vector<std::pair<std::string, text::Variant>> values;
    };
    const std::vector<Case> cases{
        {"edit",
         [](Query& d) {
             d.edit();
             d.fieldByName("NUMERO").setAsString("digitado");
         },
         {{"NUMERO", "X"}}},
        {"insert",
         [](Query& d) {
             d.append();
             d.fieldByName("NUMERO").setAsString("digitado");
         },
         {{"NUMERO", "X"}}},
        {"unknown field", [](Query&) {}, {{"NUMERO", "X"}, {"NAO_EXISTE", 1}}},
        {"empty",
         [](Query& d) {
             while (!d.isEmpty()) d.deleteRecord();
         },
         {{"NUMERO", "X"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        q.close();
        q.open();
        c.setUp(q);
        // Taken after setUp, so a text typed but not posted is part of what must survive the
        // refusal. In the unknown field case NUMERO comes first in the list, so a refresh that
        // stored values before checking the names would show here.
        const DatasetState state = q.state();
        const text::Variant before = q.fieldByName("NUMERO").value();
        EXPECT_THROW(q.refreshCurrentRow(c.values), DatasetError);
        EXPECT_EQ(q.state(), state);
        EXPECT_EQ(q.fieldByName("NUMERO").value(), before);
        // Drops the open edit and the cached deletes, so nothing is pending when the next case
        // reopens the query.
        q.cancelUpdates();
    }
    q.close();
    // A closed dataset has no current row either and is refused in the same way.
    EXPECT_THROW(q.refreshCurrentRow({{"NUMERO", "X"}}), DatasetError);
}

}  // namespace
