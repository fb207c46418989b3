/*
 * Exercises the dataset layer through its public calls: opening and field typing, state changes,
 * event order, text conversion, navigation, bookmarks, SQL parameters, change listeners,
 * connections and writes. The query cases start from the fixture's three CONTRATO rows, with IDs
 * 1, 2 and 3, and work on its shared query, update object and database; in-memory tables cover the
 * cases that need no SQL. Statements and declared fields are set before the open, and the checks
 * then follow one chain of calls, so later steps in a test usually depend on the rows and state
 * left by earlier ones.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "platform/text/format.h"

using namespace db;
using dbtest::Fixture;

namespace {

// Adds an event log to the fixture. A test that wants the log calls record() itself, so the others
// can install handlers of their own.
struct DatasetTest : Fixture {
    std::vector<std::string> log;
    // Replaces the listed handlers of q with ones that append their name to log. Called after an
    // open, it leaves that open out of the log. The lambdas keep the bare name pointer, so pass
    // string literals, which outlive the handlers.
    void record() {
        auto add = [this](const char* name) { return [this, name](Dataset&) { log.push_back(name); }; };
        q.events.beforeOpen = add("beforeOpen");
        q.events.afterOpen = add("afterOpen");
        q.events.beforeInsert = add("beforeInsert");
        q.events.onNewRecord = add("newRecord");
        q.events.afterInsert = add("afterInsert");
        q.events.beforeEdit = add("beforeEdit");
        q.events.afterEdit = add("afterEdit");
        q.events.beforePost = add("beforePost");
        q.events.afterPost = add("afterPost");
        q.events.beforeCancel = add("beforeCancel");
        q.events.afterCancel = add("afterCancel");
        q.events.beforeDelete = add("beforeDelete");
        q.events.afterDelete = add("afterDelete");
        q.events.beforeScroll = add("beforeScroll");
        q.events.afterScroll = add("afterScroll");
    }
};

TEST_F(DatasetTest, OpenReadsEveryRowWithTypedFields) {
    q.open();
    EXPECT_EQ(q.state(), DatasetState::Browse);
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldCount(), 5);
    // Field names are matched without regard to case: "numero" and "Id" both find their columns.
    EXPECT_EQ(q.fieldByName("numero").fieldClass(), FieldClass::String);
    EXPECT_EQ(q.fieldByName("numero").size(), 40);
    EXPECT_EQ(q.fieldByName("Id").fieldClass(), FieldClass::Float);  // every NUMBER is a float
    EXPECT_EQ(q.fieldByName("DATA_CONTRATO").fieldClass(), FieldClass::DateTime);
    EXPECT_EQ(q.fieldByName("OBS").fieldClass(), FieldClass::Memo);
    EXPECT_EQ(q.fieldByName("ID").value(), text::Variant(1.0));
    EXPECT_EQ(q.fieldByName("DATA_CONTRATO").asString(), "05/03/2024");
    // The two lookups differ on a missing name: findField returns null, while fieldByName throws
    // with the name in its message.
    EXPECT_EQ(q.findField("NADA"), nullptr);
    try {
        q.fieldByName("NADA");
        // Reached when nothing was thrown; without it a missing exception would let the test pass.
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_STREQ(e.what(), "Campo 'NADA' não encontrado");
    }
    std::vector<double> ids;
    for (q.first(); !q.eof(); q.next()) ids.push_back(q.fieldByName("ID").asFloat());
    EXPECT_EQ(ids, (std::vector<double>{1, 2, 3}));
    // last() sets eof at once, although row 3 is current, so the prior() below goes to row 2 and
    // not back to row 3.
    q.last();
    EXPECT_TRUE(q.eof());
    q.prior();
    EXPECT_EQ(q.recNo(), 2);
    // A move past the start stops at the first row and sets bof: from row 2, -5 ends on 1.
    q.moveBy(-5);
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    // Buffer rows count from 0 while recNo counts from 1, so 2 is the third row, with ID 3, and 3
    // is already out of range.
    q.setCurrentRow(2);  // a view's click
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    EXPECT_THROW(q.setCurrentRow(3), DatasetError);
}

// Sizes, precisions and scales come from the declared column types, also through a sub-select
// (the contract list reads its table inside one); an expression has none; a declared field's own win.
TEST_F(DatasetTest, FieldsTakeTheDeclaredSizeAndPrecisionOfTheirColumns) {
    q.setSql("SELECT X.*, X.VALOR * 2 DOBRO FROM (SELECT ID, NUMERO, VALOR, OBS FROM CONTRATO) X");
    // The 12 differs on purpose from the 40 that the column reports, so the check shows which of
    // the two wins.
    FieldDef numero("NUMERO", FieldClass::Unknown, 12);
    q.declareField(numero);
    FieldDef obs("OBS");
    obs.precision = 5;
    obs.scale = 1;
    q.declareField(obs);
    q.open();
    struct Case {
        const char* field;
        int size, precision, scale;
    };
    // ID and VALOR get 10,0 and 15,2 from the table through the sub-select. NUMERO shows its
    // declared 12, DOBRO is an expression and stays at zeros, and OBS takes the declared 5,1.
    const Case cases[] = {
        {"ID", 0, 10, 0}, {"VALOR", 0, 15, 2}, {"NUMERO", 12, 0, 0}, {"DOBRO", 0, 0, 0}, {"OBS", 0, 5, 1},
    };
    for (const Case& c : cases) {
        const Field& f = q.fieldByName(c.field);
        EXPECT_EQ(f.size(), c.size) << c.field;
        EXPECT_EQ(f.precision(), c.precision) << c.field;
        EXPECT_EQ(f.scale(), c.scale) << c.field;
    }
    q.close();
    // A different statement over the same query: the field definition belongs to the dataset, not
    // to the SQL that was set when it was declared.
    q.setSql("SELECT NUMERO, OBS FROM CONTRATO");
    q.open();
    EXPECT_EQ(q.fieldByName("NUMERO").size(), 12) << "the declared size stays over openings";

    EXPECT_TRUE(q.fieldByName("NUMERO").fitsPrecision(1e300)) << "no precision: anything fits";
}

// fitsPrecision rounds to the scale first and counts digits afterwards, so a value can fail just
// because rounding carries it into one more digit.
TEST(FieldPrecision, ANumberFitsOnceRoundedToTheScale) {
    MemTable t;
    FieldDef def("VALOR", FieldClass::Float);
    def.precision = 15;
    def.scale = 2;
    t.declareField(def);
    FieldDef qtde("QTDE", FieldClass::Float);
    qtde.precision = 3;
    t.declareField(qtde);
    t.open();
    struct Case {
        const char* field;
        double value;
        bool fits;
    };
    // Precision 15 with scale 2 leaves 13 digits before the decimal point: 9999999999999.99 fits,
    // and 1e13 needs 14. 0.001 rounds to 0.00 and fits. QTDE has scale 0 and 3 digits: 999.4
    // rounds to 999, but 999.5 rounds to 1000. The sign takes no digit.
    const Case cases[] = {
        {"VALOR", 9999999999999.99, true},
        {"VALOR", -9999999999999.99, true},
        {"VALOR", 1e13, false},
        {"VALOR", -1e13, false},
        {"VALOR", 1e308, false},
        {"VALOR", 0.001, true},
        {"QTDE", 999.4, true},
        {"QTDE", 999.5, false},
        {"QTDE", -999.5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.fieldByName(c.field).fitsPrecision(c.value), c.fits) << c.field << " " << c.value;
}

TEST_F(DatasetTest, NoOpRulesOfTheStates) {
    q.open();
    // Installed after the open, so the log is still empty when the first no-op calls are checked.
    record();
    q.post();    // browse: nothing
    q.cancel();  // browse: nothing
    EXPECT_TRUE(log.empty());
    q.edit();
    q.edit();  // edit in edit: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"beforeEdit", "afterEdit"}));
    q.cancel();
    // Drops the edit and cancel events, so that the count below sees just what insert and the edit
    // after it raise.
    log.clear();
    q.insert();
    q.edit();  // edit in insert: nothing
    EXPECT_EQ(q.state(), DatasetState::Insert);
    EXPECT_EQ(std::count(log.begin(), log.end(), "beforeEdit"), 0);
    q.cancel();
    EXPECT_EQ(q.recordCount(), 3);

    q.close();
    // A condition that is false for each row opens the dataset with its columns but no records,
    // which is the state the next calls need.
    q.setSql("SELECT ID FROM CONTRATO WHERE 1 = 0");
    q.open();
    EXPECT_TRUE(q.isEmpty());
    try {
        q.deleteRecord();
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_STREQ(e.what(), "Não é possível executar esta operação em um conjunto de dados vazio");
    }
    q.edit();  // on an empty dataset edit inserts
    EXPECT_EQ(q.state(), DatasetState::Insert);

    // A query that was never opened: navigation throws instead of acting as on an empty set.
    Query closed(&database);
    EXPECT_THROW(closed.first(), DatasetError);
}

// One row of the event table: a label for failure messages, the action, and the whole log it must
// leave, in order. An extra event fails the case just as a missing one does.
struct EventCase {
    const char* name;
    std::function<void(Query&)> act;
    std::vector<std::string> expected;
};

// Runs each action on a freshly opened query and compares the complete log. Inserting raises
// afterScroll without beforeScroll, because the new row becomes current without a move.
TEST_F(DatasetTest, EventOrder) {
    std::vector<EventCase> cases = {
        {"insert", [](Query& d) { d.insert(); }, {"beforeInsert", "newRecord", "afterInsert", "afterScroll"}},
        {"append then post",
         [](Query& d) {
             d.append();
             d.fieldByName("ID").setAsInteger(9);
             d.post();
         },
         {"beforeInsert", "newRecord", "afterInsert", "afterScroll", "beforePost", "afterPost"}},
        {"edit then post",
         [](Query& d) {
             d.edit();
             d.fieldByName("NUMERO").setAsString("X");
             d.post();
         },
         {"beforeEdit", "afterEdit", "beforePost", "afterPost"}},
        {"edit then cancel",
         [](Query& d) {
             d.edit();
             d.cancel();
         },
         {"beforeEdit", "afterEdit", "beforeCancel", "afterCancel"}},
        {"insert then cancel",
         [](Query& d) {
             // Giving up a new row makes another row current, hence the second afterScroll. The
             // cancelled edit above stays on its row and raises none.
             d.insert();
             d.cancel();
         },
         {"beforeInsert", "newRecord", "afterInsert", "afterScroll", "beforeCancel", "afterCancel", "afterScroll"}},
        {"delete", [](Query& d) { d.deleteRecord(); }, {"beforeDelete", "afterDelete", "afterScroll"}},
        {"moving while editing posts a change",
         [](Query& d) {
             // Leaving a row settles the pending edit before the scroll starts, so the post events
             // come before beforeScroll. In the next case nothing was assigned, and the same
             // next() cancels instead of posting.
             d.edit();
             d.fieldByName("NUMERO").setAsString("Y");
             d.next();
         },
         {"beforeEdit", "afterEdit", "beforePost", "afterPost", "beforeScroll", "afterScroll"}},
        {"moving while editing cancels no change",
         [](Query& d) {
             d.edit();
             d.next();
         },
         {"beforeEdit", "afterEdit", "beforeCancel", "afterCancel", "beforeScroll", "afterScroll"}},
        {"locate", [](Query& d) { d.locate("ID", text::Variant(3.0)); }, {"beforeScroll", "afterScroll"}},
        {"a move that goes nowhere", [](Query& d) { d.moveBy(0); }, {}},
        {"reopen",
         [](Query& d) {
             // This action opens the query itself, with the handlers already installed, so here
             // the open events do reach the log; afterScroll follows afterOpen.
             d.close();
             d.open();
         },
         {"beforeOpen", "afterOpen", "afterScroll"}},
    };
    for (auto& c : cases) {
        // The reopen puts the query on the first row in browse state, whatever the previous action
        // left behind. Handlers are installed and the log cleared after it, so that this setup
        // stays out of the comparison.
        q.close();
        q.open();
        record();
        log.clear();
        c.act(q);
        EXPECT_EQ(log, c.expected) << c.name;
        // Takes the handlers off, so the close and open that start the next round run without
        // them.
        q.events = {};
    }
}

// The exception from a beforeScroll handler reaches whoever asked for the move, and it is raised
// before the position changes. Both a single step and a jump must leave row 1 current.
TEST_F(DatasetTest, AbortBeforeScrollKeepsTheCurrentRow) {
    q.open();
    q.events.beforeScroll = [](Dataset&) { silentAbort(); };
    EXPECT_THROW(q.next(), Abort);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_THROW(q.last(), Abort);
    EXPECT_EQ(q.fieldByName("ID").asFloat(), 1);
}

// A handler that aborts inside post() must leave the dataset as the user had it: still in Edit,
// with the typed values and those the handler itself set. The threshold of 1000 refuses 5000 first
// and lets 10 through on the second try, from the same edit.
TEST_F(DatasetTest, SilentAbortInBeforePostKeepsTheTypedValues) {
    q.open();
    q.events.beforePost = [](Dataset& d) {
        d.fieldByName("OBS").setAsString("conferido");  // a step that ran before the refusal
        if (d.fieldByName("VALOR").asFloat() > 1000) silentAbort();
    };
    q.edit();
    q.fieldByName("NUMERO").setAsString("NOVO");
    q.fieldByName("VALOR").setAsFloat(5000);
    EXPECT_THROW(q.post(), Abort);
    EXPECT_EQ(q.state(), DatasetState::Edit);
    EXPECT_EQ(q.fieldByName("NUMERO").asString(), "NOVO");
    EXPECT_EQ(q.fieldByName("OBS").asString(), "conferido");
    // The refused post recorded nothing as a pending update; the successful one below does.
    EXPECT_FALSE(q.updatesPending());
    q.fieldByName("VALOR").setAsFloat(10);
    q.post();
    EXPECT_EQ(q.state(), DatasetState::Browse);
    EXPECT_TRUE(q.updatesPending());

    // in the new-record handler the abort takes the new row away
    q.events.onNewRecord = [](Dataset&) { silentAbort(); };
    EXPECT_THROW(q.insert(), Abort);
    EXPECT_EQ(q.state(), DatasetState::Browse);
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(DatasetTest, AssignmentNeedsEditAndConvertsToTheFieldClass) {
    q.open();
    // In browse state an assignment is refused; nothing starts an edit implicitly.
    EXPECT_THROW(q.fieldByName("NUMERO").setAsString("x"), DatasetError);
    q.edit();
    auto& numero = q.fieldByName("NUMERO");
    numero.setAsString("");
    EXPECT_TRUE(numero.isNull());  // empty text is null
    numero.setText("");
    EXPECT_TRUE(numero.isNull());
    numero.setValue(std::string());
    EXPECT_TRUE(numero.isNull());
    auto& valor = q.fieldByName("VALOR");
    // Typed text uses the point for thousands and the comma for decimals, so this is 1234.56.
    valor.setText("1.234,56");
    EXPECT_DOUBLE_EQ(valor.asFloat(), 1234.56);
    valor.setText("");
    EXPECT_TRUE(valor.isNull());
    // The conversion fails before the value is stored, so the field keeps the null from the step
    // above.
    EXPECT_THROW(valor.setText("abc"), text::ConversionError);
    EXPECT_TRUE(valor.isNull());
    auto& data = q.fieldByName("DATA_CONTRATO");
    data.setText("31/12/2024");
    EXPECT_EQ(data.asDateTime(), text::encodeDate(2024, 12, 31));
    // An untouched date mask holds just its separators and blanks; it counts as empty and not as a
    // bad date. A complete but impossible date such as 31/02 is an error and isn't rolled over
    // into March.
    data.setText("  /  /    ");
    EXPECT_TRUE(data.isNull());
    EXPECT_THROW(data.setText("31/02/2024"), text::ConversionError);
    // Read-only wins even in Edit state, where the same call worked above.
    numero.setReadOnly(true);
    EXPECT_THROW(numero.setAsString("x"), DatasetError);
}

// Separates the forms a field has: text() for display, editText() for typing, and textAt() for any
// buffer row. Setting a format or a mask on an open field takes effect at once.
TEST_F(DatasetTest, TextFormsFollowFormatsAndMasks) {
    q.open();
    auto& valor = q.fieldByName("VALOR");
    EXPECT_EQ(valor.text(), "100,5");
    // The pattern is written with comma and point in their pattern roles, while the output uses
    // the local ones: 1234567.5 becomes 1.234.567,50. editText() leaves out both the grouping and
    // the padded zero.
    valor.setDisplayFormat("##,###,##0.00");
    q.last();
    q.edit();
    valor.setAsFloat(1234567.5);
    EXPECT_EQ(valor.text(), "1.234.567,50");
    EXPECT_EQ(valor.editText(), "1234567,5");
    // Reads buffer row 0 while the last row is being edited: the format applies to 100.5 there,
    // and the current row doesn't move.
    EXPECT_EQ(valor.textAt(0), "100,50");
    auto& numero = q.fieldByName("NUMERO");
    // With this mask the point is a literal that isn't stored: "12.345" is kept as 12345, and
    // text() puts the point back.
    numero.setEditMask("99.999;0;_");
    numero.setText("12.345");
    EXPECT_EQ(numero.asString(), "12345");
    EXPECT_EQ(numero.text(), "12.345");
    EXPECT_EQ(numero.editText(), "12345");
    auto& data = q.fieldByName("DATA_CONTRATO");
    // The whole part is the day, here 05/03/2024, and the fraction is the time of day, so .5 is
    // noon. Without a format the time is shown; a date-only format hides it but doesn't change the
    // value.
    data.setValue(text::DateTime{45356.5});
    EXPECT_EQ(data.text(), "05/03/2024 12:00:00");
    data.setDisplayFormat("dd/mm/yyyy");
    EXPECT_EQ(data.text(), "05/03/2024");
    EXPECT_EQ(numero.displayLabel(), "NUMERO");
    numero.setDisplayLabel("Nro. Contrato");
    EXPECT_EQ(numero.displayLabel(), "Nro. Contrato");
}

TEST_F(DatasetTest, OldValueAndValidation) {
    q.open();
    auto& numero = q.fieldByName("NUMERO");
    std::vector<std::string> changes;
    // The handler already sees the new value through the field, which is how it can compare it.
    // When it throws, the field goes back to the previous value, Z-9, and onChange isn't called
    // for the refused one.
    numero.onValidate = [](Field& f) {
        if (f.asString() == "PROIBIDO") throw DatasetError("Número inválido");
    };
    numero.onChange = [&](Field& f) { changes.push_back(f.asString()); };
    q.edit();
    numero.setAsString("Z-9");
    EXPECT_EQ(numero.oldValue(), text::Variant("A-1"));
    EXPECT_THROW(numero.setAsString("PROIBIDO"), DatasetError);
    EXPECT_EQ(numero.asString(), "Z-9");
    EXPECT_EQ(changes, (std::vector<std::string>{"Z-9"}));
    q.post();
    EXPECT_EQ(numero.oldValue(), text::Variant("A-1"));  // the value read, while cached
    q.insert();
    // A new row was never read from the database, so it has no old value.
    EXPECT_TRUE(numero.oldValue().isNull());
}

TEST_F(DatasetTest, LocateBookmarksAndLookup) {
    q.open();
    // Key values are compared by the field's class, so an integer 3 finds the 3 that is held as a
    // float.
    EXPECT_TRUE(q.locate("ID", 3));
    EXPECT_EQ(q.fieldByName("NUMERO").asString(), "C-3");
    Bookmark b = q.bookmark();
    // The first option ignores case and the second accepts the start of the value: "b-" finds B-2
    // with both set. Without options, "b-2" doesn't match it.
    EXPECT_TRUE(q.locate("numero", std::string("b-"), {true, true}));
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_FALSE(q.locate("NUMERO", std::string("b-2")));
    q.edit();
    q.fieldByName("NUMERO").setAsString("Ação");
    q.post();
    // Ignoring case must also work for accented letters: the key in capitals matches Ação.
    EXPECT_TRUE(q.locate("NUMERO", std::string("AÇÃO"), {true, false}));
    EXPECT_EQ(q.recNo(), 2);
    // Several fields are separated by semicolons and take one value each, in the same order. The
    // text "1" still matches the number 1.
    EXPECT_TRUE(q.locate("ID;NUMERO", {text::Variant(std::string("1")), text::Variant("A-1")}));
    EXPECT_TRUE(q.locate("DATA_CONTRATO", text::Variant(std::string("06/03/2024"))));
    EXPECT_EQ(q.recNo(), 2);
    // A null key is a real search: it finds the row whose date is null, the third one.
    EXPECT_TRUE(q.locate("DATA_CONTRATO", text::Variant()));
    EXPECT_EQ(q.recNo(), 3);
    q.first();
    q.insert();  // rows move; the bookmark still finds its row
    q.cancel();
    q.gotoBookmark(b);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    q.deleteRecord();
    EXPECT_FALSE(q.bookmarkValid(b));
    EXPECT_THROW(q.gotoBookmark(b), DatasetError);
    EXPECT_EQ(q.lookup("ID", {2}, "NUMERO"), text::Variant("Ação"));
    // A key that isn't found gives null, not an exception.
    EXPECT_TRUE(q.lookup("ID", {7}, "NUMERO").isNull());
}

// A view keeps rows by their bookmarks: each row keeps its own while rows come and go before it,
// and a reopen gives new ones, so a mark kept from before never names a row read again.
TEST_F(DatasetTest, BookmarksOfBufferRowsStayWithTheirRowsAndAreNewAfterAReopen) {
    q.open();
    std::vector<Bookmark> before;
    for (int r = 0; r < q.rowCount(); ++r) before.push_back(q.bookmarkAt(r));
    EXPECT_EQ(q.bookmarkAt(q.currentRow()), q.bookmark());
    // Indexes just outside the buffer give 0 instead of throwing, so 0 stands for no row and must
    // not be given to a real one.
    EXPECT_EQ(q.bookmarkAt(-1), 0u);
    EXPECT_EQ(q.bookmarkAt(q.rowCount()), 0u);
    q.first();
    q.insert();
    // The insert on the first row goes in at index 0 and pushes the old first row to index 1. The
    // pending row has a mark of its own as well.
    EXPECT_EQ(q.bookmarkAt(1), before[0]) << "the row pushed down keeps its mark";
    EXPECT_NE(q.bookmarkAt(0), 0u);
    q.cancel();
    q.close();
    q.open();
    for (int r = 0; r < q.rowCount(); ++r)
        EXPECT_EQ(std::find(before.begin(), before.end(), q.bookmarkAt(r)), before.end()) << r;
    EXPECT_FALSE(q.bookmarkValid(before[0]));
}

// A view (a grid's click, a print's walk) names a buffer row; it must land on that row, also when
// leaving a pending insert or edit moves the rows first.
TEST_F(DatasetTest, SetCurrentRowLandsOnTheRowNamedAfterInsertsDeletesAndPendingEdits) {
    q.open();
    // Reads the IDs straight from the buffer with valueAt, so checking the order doesn't move the
    // current row or disturb a pending change.
    auto ids = [this] {
        std::vector<int> out;
        for (int r = 0; r < q.rowCount(); ++r) out.push_back(q.fieldByName("ID").valueAt(r).toInt());
        return out;
    };
    auto currentId = [this] { return q.fieldByName("ID").asInteger(); };
    q.setCurrentRow(1);
    q.deleteRecord();  // rows 1, 3
    q.setCurrentRow(1);
    EXPECT_EQ(currentId(), 3);
    // Kept as a bookmark, so the check after the insert proves that the same row is meant and not
    // just an equal index.
    const Bookmark three = q.bookmark();
    q.first();
    q.insert();  // posted at the top: 9, 1, 3
    q.fieldByName("ID").setAsInteger(9);
    q.post();
    ASSERT_EQ(ids(), (std::vector<int>{9, 1, 3}));
    q.setCurrentRow(2);
    EXPECT_EQ(q.bookmark(), three);

    struct Case {
        const char* what;
        int from;     // current row before the pending change
        bool typed;   // something was typed: the change is posted, else given up
        int target;   // row named, counted while the new row is still in the buffer
        int landsOn;  // id of the row it must land on
        int landsAt;  // and where that row is afterwards
    };
    // The cases run in this order on rows 9, 1, 3. In the first, the insert gives new, 9, 1, 3;
    // index 3 names ID 3, which is at index 2 once the new row is gone. In the third, 9, new, 1, 3
    // makes index 2 name ID 1, which ends at 1. The last posts ID 7 and leaves 9, 7, 1, 3, so it
    // must stay last.
    const Case cases[] = {
        {"new row given up above the target", 0, false, 3, 3, 2},
        {"new row given up below the target", 2, false, 0, 9, 0},
        {"new row given up, target just past it", 1, false, 2, 1, 1},
        {"new row posted above the target", 1, true, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        q.setCurrentRow(c.from);
        q.insert();
        if (c.typed) q.fieldByName("ID").setAsInteger(7);
        q.setCurrentRow(c.target);
        EXPECT_EQ(q.state(), DatasetState::Browse);
        EXPECT_EQ(currentId(), c.landsOn);
        EXPECT_EQ(q.currentRow(), c.landsAt);
    }
    ASSERT_EQ(ids(), (std::vector<int>{9, 7, 1, 3}));

    // A pending edit is posted and stays on its row.
    q.setCurrentRow(2);
    q.edit();
    q.fieldByName("NUMERO").setAsString("editado");
    q.setCurrentRow(0);
    EXPECT_EQ(currentId(), 9);
    EXPECT_EQ(q.fieldByName("NUMERO").valueAt(2), text::Variant("editado"));
    EXPECT_EQ(q.updateStatusAt(2), UpdateStatus::Modified);

    // A walk over every row visits each once, in order, one scroll each.
    int scrolls = 0;
    q.events.afterScroll = [&scrolls](Dataset&) { ++scrolls; };
    std::vector<int> walked;
    for (int r = 0; r < q.rowCount(); ++r) {
        q.setCurrentRow(r);
        walked.push_back(currentId());
    }
    EXPECT_EQ(walked, ids());
    EXPECT_EQ(scrolls, q.rowCount() - 1);  // the first row was current already
}

TEST_F(DatasetTest, DeclaredFieldsOverrideAndCalculatedFieldsAreNeverWritten) {
    q.setSql("SELECT ID, NUMERO, VALOR * 2 DOBRO FROM CONTRATO ORDER BY ID");
    q.declareField("ID", FieldClass::Integer);
    // An Unknown class leaves the class to the column, while the size and the label come from this
    // declaration.
    FieldDef numero("NUMERO", FieldClass::Unknown, 40);
    numero.displayLabel = "Número";
    q.declareField(numero);
    Field& marca = q.declareField("MARCA", FieldClass::String, 1, FieldKind::Calculated);
    EXPECT_EQ(&q.fieldByName("marca"), &marca);  // declared fields exist before the open
    upd.modifySql().setText("UPDATE CONTRATO SET NUMERO = :NUMERO WHERE ID = :OLD_ID");
    q.open();
    EXPECT_EQ(q.fieldByName("ID").fieldClass(), FieldClass::Integer);
    // The declared Integer class also changes how the value is held: an integer here, where the
    // undeclared field gave 1.0.
    EXPECT_EQ(q.fieldByName("ID").value(), text::Variant(std::int64_t{1}));
    EXPECT_EQ(q.fieldByName("NUMERO").size(), 40);
    EXPECT_EQ(q.fieldByName("NUMERO").displayLabel(), "Número");
    EXPECT_EQ(q.fieldByName("DOBRO").fieldClass(), FieldClass::Float);  // computed: known by its values
    EXPECT_DOUBLE_EQ(q.fieldByName("DOBRO").asFloat(), 201);
    EXPECT_EQ(&q.fieldByName("MARCA"), &marca);
    // Calculated fields come after the columns of the statement: ID, NUMERO and DOBRO take 0 to 2,
    // though MARCA was declared before DOBRO was known.
    EXPECT_EQ(marca.index(), 3);
    marca.setAsString("X");  // in browse, without an edit
    EXPECT_EQ(q.state(), DatasetState::Browse);
    EXPECT_FALSE(q.updatesPending());
    q.close();
    q.open();
    // Reopening keeps the same field object, so references taken before the close stay usable.
    EXPECT_EQ(&q.fieldByName("MARCA"), &marca);

    q.close();
    // A declared field that isn't calculated must be in the result. Here it isn't, so the open
    // fails and the dataset stays closed.
    q.declareField("NAO_EXISTE");
    EXPECT_THROW(q.open(), DatasetError);
    EXPECT_FALSE(q.active());
}

TEST_F(DatasetTest, SqlChangesKeepParameterValuesByName) {
    q.setSql("SELECT ID, NUMERO FROM CONTRATO WHERE ID >= :MINIMO AND NUMERO <> :FORA");
    EXPECT_EQ(q.params().count(), 2);
    // With 2 and C-3 the conditions leave just row 2, so a count of 1 also proves that both values
    // were used, and again after the ORDER BY is added.
    q.paramByName("minimo").setAsInteger(2);
    q.paramByName("FORA").setAsString("C-3");
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    q.sql().add("ORDER BY ID");  // closes and keeps the values
    EXPECT_FALSE(q.active());
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    // MINIMO is in both statements and keeps its 2, which now lets rows 2 and 3 through. FORA is
    // no longer in the text, so its parameter is gone.
    q.setSql("SELECT ID FROM CONTRATO WHERE ID >= :MINIMO");
    EXPECT_EQ(q.params().count(), 1);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_THROW(q.paramByName("FORA"), DatasetError);

    // an unset parameter is null; the open fails cleanly on a bad statement
    q.close();
    // With :N null the second condition is true for each row, so all three come back.
    q.setSql("SELECT ID FROM CONTRATO WHERE NUMERO = :N OR :N IS NULL");
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
    q.close();
    q.setSql("SELECT NADA FROM CONTRATO");
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_FALSE(q.active());
}

// Records each notification as its kind plus the row, when there is one, and compares the whole
// sequence at the end.
TEST_F(DatasetTest, ChangesReachTheViews) {
    std::vector<std::string> seen;
    int id = q.addListener([&](const DatasetChange& c) {
        // Indexed by the numeric value of the kind, so the names must stay in the order of the
        // enumeration.
        static const char* names[] = {"Opened",       "Closed",       "Reset",          "RowInserted",
                                      "RowRemoved",   "RowChanged",   "CurrentChanged", "StateChanged",
                                      "FieldChanged", "UpdateRecord", "Destroyed"};
        seen.push_back(std::string(names[c.kind]) + (c.row >= 0 ? std::to_string(c.row) : ""));
    });
    q.open();
    q.next();
    q.insert();
    // a bound control writes its pending text when the post asks for it
    int control = q.addListener([&](const DatasetChange& c) {
        if (c.kind == DatasetChange::UpdateRecord) q.fieldByName("NUMERO").setText("digitado");
    });
    q.fieldByName("ID").setAsInteger(10);
    // The post first sends UpdateRecord, and the control answers by writing the field, which gives
    // the second FieldChanged1. RowChanged1 and StateChanged follow, so the late text is part of
    // the posted row.
    q.post();
    EXPECT_EQ(q.fieldByName("NUMERO").asString(), "digitado");
    q.removeListener(control);
    // While controls are disabled the move sends nothing. Enabling them sends one Reset and the
    // current row, which is how a view catches up.
    q.disableControls();
    q.next();
    q.enableControls();
    // Removed before the close, so the expected list has no Closed entry.
    q.removeListener(id);
    q.close();
    EXPECT_EQ(seen, (std::vector<std::string>{"Opened", "CurrentChanged1", "RowInserted1", "CurrentChanged1",
                                              "StateChanged", "FieldChanged1", "UpdateRecord1", "FieldChanged1",
                                              "RowChanged1", "StateChanged", "Reset", "CurrentChanged2"}));
}

TEST_F(DatasetTest, DatabaseRegistryParametersAndOwnConnection) {
    db::Query other(&database);
    other.setSql("SELECT ID FROM CONTRATO");
    q.open();
    other.open();
    EXPECT_EQ(database.datasets().size(), 2u);
    database.closeDatasets();
    EXPECT_FALSE(q.active());
    EXPECT_FALSE(other.active());
    // Names are matched without regard to case, and the first of two equal names wins: 3 and not
    // 1.
    database.params().assign({"LANGUAGE=3", "USER NAME=x", "LANGUAGE=1"});
    EXPECT_EQ(database.params().value("language"), "3");

    // an adopted connection survives release; an own one comes from the factory
    database.release();
    EXPECT_FALSE(database.connected());
    // The fixture still owns the adopted connection, so it must go on working after the database
    // lets go of it.
    EXPECT_NO_THROW(host->prepare("SELECT 1"));
    int connects = 0;
    database.setConnectionFactory([](Database&) -> std::unique_ptr<Connection> { return dbtest::makeHost(); });
    // Runs after the connection is made but before the query reads, so q already sees the changed
    // NUMERO.
    database.afterConnect = [&](Database& d) {
        ++connects;
        d.execute("UPDATE CONTRATO SET NUMERO = 'conectado' WHERE ID = 1");
    };
    q.open();  // opens the database on demand
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(q.fieldByName("NUMERO").asString(), "conectado");
    // Taking over another handle closes the datasets that were open on the previous one.
    database.adopt(host.get());
    EXPECT_EQ(connects, 1);  // not for an adopted handle
    EXPECT_FALSE(q.active());

    Database failing;
    failing.setConnectionFactory([](Database&) -> std::unique_ptr<Connection> { return dbtest::makeHost(); });
    // An exception from this handler makes the whole open fail, and the new connection isn't kept.
    failing.afterConnect = [](Database&) { throw DatabaseError("ORA-01017"); };
    EXPECT_THROW(failing.open(), DatabaseError);
    EXPECT_FALSE(failing.connected());
    // With neither a factory nor an adopted handle there is nothing to connect with, so the open
    // throws.
    Database none;
    EXPECT_THROW(none.open(), DatabaseError);
}

TEST_F(DatasetTest, MemTableHoldsRowsInMemory) {
    MemTable t;
    t.declareField("conector", FieldClass::String, 2);
    t.declareField("valor1", FieldClass::String, 40);
    t.open();
    EXPECT_TRUE(t.isEmpty());
    // The name keeps the spelling of its declaration, while lookups ignore case.
    EXPECT_EQ(t.field(0).name(), "conector");
    t.append();
    t.fieldByName("CONECTOR").setAsString("E");
    t.fieldByName("VALOR1").setAsString("x");
    t.post();
    t.append();
    t.fieldByName("CONECTOR").setAsString("OU");
    t.post();
    EXPECT_EQ(t.recordCount(), 2);
    t.first();
    t.deleteRecord();
    // Deleting the first row makes the one after it current.
    EXPECT_EQ(t.fieldByName("CONECTOR").asString(), "OU");
    // Closing drops the rows, but the declared fields remain, so the table can be opened again at
    // once.
    t.close();
    t.open();
    EXPECT_TRUE(t.isEmpty());
}

TEST_F(DatasetTest, ReadOnlyWithoutCacheOrStatements) {
    // Uses queries of its own, because the fixture's q keeps posted changes pending instead of
    // writing them.
    db::Query plain(&database);
    plain.setSql("SELECT ID FROM CONTRATO");
    plain.open();
    EXPECT_FALSE(plain.canModify());
    EXPECT_THROW(plain.edit(), DatasetError);
    EXPECT_THROW(plain.insert(), DatasetError);
    EXPECT_THROW(plain.applyUpdates(), DatasetError);

    // without the cache, the update statements write at once
    db::Query live(&database);
    live.setSql("SELECT ID, NUMERO, VALOR, DATA_CONTRATO, OBS FROM CONTRATO ORDER BY ID");
    live.setUpdateObject(&upd);
    live.open();
    live.edit();
    live.fieldByName("NUMERO").setAsString("direto");
    live.post();
    // Reads the table itself, as ID, NUMERO and VALOR, so it proves that the post was written
    // without applyUpdates.
    EXPECT_EQ(stored()[0], "1:direto:100.5");
    live.edit();
    live.fieldByName("ID").setAsInteger(99);  // dropped with the row: the delete finds it by the key read
    live.deleteRecord();
    EXPECT_EQ(stored(), (std::vector<std::string>{"2:B-2:200", "3:C-3:300.25"}));
}

TEST_F(DatasetTest, ExecSqlAndDirectStatements) {
    db::Query cmd(&database);
    cmd.setSql("UPDATE CONTRATO SET VALOR = :V WHERE ID > :ID");
    cmd.paramByName("V").setAsFloat(1);
    cmd.paramByName("ID").setAsInteger(1);
    cmd.execSql();
    // ID > 1 matches rows 2 and 3. The direct statement below returns its affected count itself, 1
    // for the single ID it names.
    EXPECT_EQ(cmd.rowsAffected(), 2);
    Params ps;
    ps.add("N", FieldClass::String, std::string("x"));
    EXPECT_EQ(database.execute("UPDATE CONTRATO SET NUMERO = :N WHERE ID = 1", &ps), 1);
    EXPECT_EQ(stored(), (std::vector<std::string>{"1:x:100.5", "2:B-2:1", "3:C-3:1"}));
}

}  // namespace
