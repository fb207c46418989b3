// Oracle forms that change a statement's shape: ROWNUM limits, FETCH FIRST, LISTAGG, the (+)
// outer join, UPDATE with a table alias, and calls of package functions that are not there.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "engine.h"

namespace {

using namespace hostdb::testing;

using Binds = std::vector<std::pair<const char*, text::Variant>>;

// One statement and the text that rows() must make of its result. An empty text means that no row
// came back, while one row holding a null reads "<null>", so the two cannot be confused.
struct Query {
    const char* sql;
    Binds binds;
    const char* rows;  // rows joined by "|", columns by ","
};

// A statement that must fail and what its error says. expectRefused and the LISTAGG test look for
// the text anywhere in the message; the test of missing package functions compares the whole
// message.
struct Refusal {
    const char* sql;
    const char* says;
};

// Each test gets a new fixture, hence a new database with the rows of SetUp. The expected results
// are worked out from those rows, so a change to one of them has to be followed through the tables
// of cases below.
class OracleForms : public ::testing::Test {
protected:
    void SetUp() override {
        c = openMemory();
        createTables(*c, R"(
            CREATE TABLE KORVA__CLIENTE(ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30), SEQ_CONTA NUMBER(10));
            CREATE TABLE KORVA__CONTA(SEQ NUMBER(10) PRIMARY KEY, CLIENTE NUMBER(10), NUMERO VARCHAR2(20),
                                      ATIVA CHAR(1), TIPO CHAR(1));
            CREATE TABLE KORVA__PEDIDO(ID NUMBER(10) PRIMARY KEY, CLIENTE NUMBER(10), NUMERO VARCHAR2(10),
                                       VALOR NUMBER(15,2), DATA DATE);
        )");
        using D = text::DateTime;
        // Bruno has no SEQ_CONTA, so an outer join on it finds him no account. Carla's account 30
        // carries CLIENTE 2, not 3, so a join on SEQ alone and one on SEQ and CLIENTE together
        // give different answers for her. Account 40 is the only one of TIPO P.
        insertRows(*c, "KORVA.CLIENTE", {{1, "Ana", 10}, {2, "Bruno", nullptr}, {3, "Carla", 30}, {4, "Davi", 40}});
        insertRows(*c, "KORVA.CONTA",
                   {{10, 1, "0010", "S", "C"}, {30, 2, "0030", "N", "C"}, {40, 4, "0040", "S", "P"}});
        // The orders by ID, by VALOR and by DATA all differ, so a result in the wrong order shows.
        // Pedido 4 has no date and pedido 6 no number, for the handling of nulls, and customer 4
        // has no pedido at all. Cases with ROWNUM and no sorted sub-select expect the rows to be
        // found in the order inserted here.
        insertRows(*c, "KORVA.PEDIDO",
                   {{1, 1, "P-3", 10, D{45300}}, {2, 1, "P-1", 50, D{45302}}, {3, 2, "P-2", 20, D{45301}},
                    {4, 3, "P-5", 40, nullptr}, {5, 1, "P-4", 30, D{45304}}, {6, 2, nullptr, 15, D{45303}}});
    }

    // Runs a statement to its end and flattens the result, for example "1,50|2,20" for two rows of
    // two columns. Errors from prepare, bind or step pass to the caller, which decides whether
    // they are a failure or what the case expects.
    std::string rows(const char* sql, const Binds& binds = {}) {
        auto st = c->prepare(sql);
        for (const auto& [name, value] : binds) st->bind(name, value);
        std::string out;
        while (st->step()) {
            if (!out.empty()) out += "|";
            for (int i = 0; i < st->columnCount(); ++i) out += (i ? "," : "") + show(st->value(i));
        }
        return out;
    }
    // Takes the bounds of an array of cases. A database error is caught case by case and recorded
    // as a failure, with the engine's own text for the statement, so one bad case does not keep
    // the later ones from running.
    void expectRows(const Query* begin, const Query* end) {
        for (const Query* q = begin; q != end; ++q) {
            try {
                EXPECT_EQ(rows(q->sql, q->binds), q->rows) << q->sql << binds(q->binds);
            } catch (const db::DatabaseError& e) {
                ADD_FAILURE() << q->sql << binds(q->binds) << " -> " << e.what() << "\n  " << rewriteOrError(q->sql);
            }
        }
    }
    // Only prepares the statement and never steps it: a form counts as refused here when the error
    // comes before anything is run. An error that shows up only while rows are read needs a loop
    // that calls rows(), as in ListaggRefusesWhatItCannotJoin.
    void expectRefused(const Refusal* begin, const Refusal* end) {
        for (const Refusal* r = begin; r != end; ++r) {
            try {
                c->prepare(r->sql);
                ADD_FAILURE() << "accepted: " << r->sql << "\n  " << rewritten(*c, r->sql);
            } catch (const db::DatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find(r->says), std::string::npos) << r->sql << " -> " << e.what();
            }
        }
    }
    // Called while expectRows is already handling an error, so a statement that cannot be
    // rewritten gives back a text for the message instead of a second exception that would end the
    // loop.
    std::string rewriteOrError(const char* sql) {
        try {
            return rewritten(*c, sql);
        } catch (const db::DatabaseError& e) {
            return e.what();
        }
    }
    // Adds the bound values to a failure message, as in " :n=2". Many cases share one SQL text and
    // differ only in the value, so without this the message would not tell which of them failed.
    static std::string binds(const Binds& b) {
        std::string r;
        for (const auto& [name, value] : b) r += std::string(" :") + name + "=" + show(value);
        return r;
    }
    // Owns both the session and its database. The statements made from it are locals of the
    // helpers and tests, so they are gone before the fixture lets the connection go.
    std::unique_ptr<TestConnection> c;
};

// Oracle numbers rows as they pass the other conditions, before sorting or grouping. So "rownum <=
// 3 order by valor desc" takes pedidos 1, 2 and 3 and gives 50|20|10, where the three largest
// would be 50|40|30. In the same way the first four rows sum to 10 + 50 + 20 + 40 = 120.
TEST_F(OracleForms, RownumLimitsTheRowsBeforeTheyAreSortedOrGrouped) {
    const text::Variant null;
    // The count need not be whole: "<= 2.5" and "< 2.5" both keep two rows, "< 3" keeps two and "<
    // 1" none. "rownum = 2" finds nothing, because the first candidate is always number 1, is
    // rejected, and leaves the next one to be number 1 again. A bound count follows the same rules
    // as a literal; zero, a negative number and null give no rows, and the text "2" counts as the
    // number.
    const Query cases[] = {
        {"select id from korva.pedido where rownum = 1", {}, "1"},
        {"select id from korva.pedido where cliente = 1 and rownum <= 2", {}, "1|2"},
        {"select id from korva.pedido where rownum < 3 and cliente = 1", {}, "1|2"},
        {"select id from korva.pedido where 2 >= rownum and cliente = 1", {}, "1|2"},
        {"select id from korva.pedido where 1 = rownum", {}, "1"},
        {"select id from korva.pedido where rownum = 2", {}, ""},
        {"select id from korva.pedido where rownum < 1", {}, ""},
        {"select id from korva.pedido where rownum <= 2.5", {}, "1|2"},
        // the first three rows found, then sorted: not the three largest
        {"select valor from korva.pedido where rownum <= 3 order by valor desc", {}, "50|20|10"},
        {"select count(*), sum(valor) from korva.pedido p where rownum <= 4", {}, "4,120"},
        {"select cliente, count(*) from korva.pedido where rownum <= 3 group by cliente order by cliente",
         {},
         "1,2|2,1"},
        {"select distinct cliente from korva.pedido where rownum <= 2", {}, "1"},
        {"select p.cliente, max(p.valor) from korva.pedido p where p.valor > 10 and rownum <= 2 group by p.cliente "
         "order by 1",
         {},
         "1,50|2,20"},
        {"select max(korva.pedido.valor) from korva.pedido where rownum <= 2", {}, "50"},
        // one row kept: sorting it changes nothing, whatever the join
        {"select count(*) from (select c.nome from korva.cliente c, korva.pedido p where p.cliente = c.id "
         "and rownum = 1 order by p.valor desc)",
         {},
         "1"},
        // the first row of a sorted sub-select
        {"select * from (select id from korva.pedido order by valor desc) where rownum = 1", {}, "2"},
        {"select c.nome, (select p.numero from korva.pedido p where p.cliente = c.id and rownum = 1) primeiro "
         "from korva.cliente c order by c.id",
         {},
         "Ana,P-3|Bruno,P-2|Carla,P-5|Davi,<null>"},
        {"select c.nome, (select count(*) from korva.pedido p where p.cliente = c.id and rownum <= 2) n "
         "from korva.cliente c order by c.id",
         {},
         "Ana,2|Bruno,2|Carla,1|Davi,0"},
        // a bind parameter as the count
        {"select id from korva.pedido where rownum <= :n", {{"n", 2}}, "1|2"},
        {"select id from korva.pedido where rownum <= :n", {{"n", 0}}, ""},
        {"select id from korva.pedido where rownum <= :n", {{"n", -1}}, ""},
        {"select id from korva.pedido where rownum <= :n", {{"n", 2.5}}, "1|2"},
        {"select id from korva.pedido where rownum <= :n", {{"n", null}}, ""},
        {"select id from korva.pedido where rownum <= :n", {{"n", std::string("2")}}, "1|2"},
        {"select id from korva.pedido where rownum < :n", {{"n", 3}}, "1|2"},
        {"select id from korva.pedido where rownum < :n", {{"n", 2.5}}, "1|2"},
        {"select id from korva.pedido where rownum < :n", {{"n", 1}}, ""},
        {"select id from korva.pedido where rownum = :n", {{"n", 1}}, "1"},
        {"select id from korva.pedido where rownum = :n", {{"n", 2}}, ""},
        {"select count(*) from korva.pedido where rownum <= :n", {{"n", 3}}, "3"},
    };
    expectRows(std::begin(cases), std::end(cases));
    if (auto* lite = standIn(*c)) EXPECT_EQ(lite->rewrite("select id from korva.pedido where cliente = :c and rownum = 1"),
              "SELECT ID FROM KORVA__PEDIDO WHERE CLIENTE = :C LIMIT 1");
    // With a sort the limit has to act first, so it moves into a sub-select that keeps the alias P
    // for the outer references. NULLS FIRST is written out because Oracle puts nulls first in a
    // descending sort and SQLite, left to itself, puts them last.
    if (auto* lite = standIn(*c)) EXPECT_EQ(lite->rewrite("select valor from korva.pedido p where rownum <= 3 order by valor desc"),
              "SELECT VALOR FROM (SELECT * FROM KORVA__PEDIDO P LIMIT 3 OFFSET 0) P ORDER BY VALOR DESC NULLS FIRST");
}

// A rewrite may wrap the table in a sub-select or turn the FROM list into a join, and the caller
// must still see DATA as a date and the other column as text.
TEST_F(OracleForms, RewrittenQueriesKeepTheirColumnsTypes) {
    // One query for each kind of rewrite: limit before sort, outer join, and limit after sort.
    // Each is chosen so that its first row has a date: the first takes pedidos 1 and 2 and starts
    // with 45302, leaving out pedido 4, whose null date would sort first and have no DateTime type
    // to check.
    for (const char* sql : {"select p.data, p.numero from korva.pedido p where rownum <= 2 order by p.data desc",
                            "select p.data, c.nome from korva.cliente c, korva.pedido p where p.cliente(+) = c.id "
                            "and p.id = 2",
                            "select data, numero from korva.pedido order by id fetch first 1 row only"}) {
        auto st = c->prepare(sql);
        // Stops the test when there is no row, since the checks after it read a value from the
        // current one.
        ASSERT_TRUE(st->step()) << sql;
        EXPECT_EQ(st->column(0).name, "DATA") << sql;
        EXPECT_EQ(st->column(0).cls, db::ColumnClass::DateTime) << sql;
        EXPECT_EQ(st->column(1).cls, db::ColumnClass::Text) << sql;
        EXPECT_EQ(st->value(0).type(), text::Variant::Type::DateTime) << sql;
    }
}

// These forms are refused with a message that names the reason, so that a caller never gets rows
// chosen by another rule than Oracle's.
TEST_F(OracleForms, RownumFormsThatCannotBeCarriedOverAreRefused) {
    // The kind of message depends on where ROWNUM stands: an OR at the top of the WHERE clause is
    // named as such, while one inside parentheses falls under "ROWNUM other than". The sorted join
    // with "rownum <= 2" is refused, yet the same kind of join with "rownum = 1" is accepted in
    // the test of limits above, since a single row needs no sorting.
    const Refusal cases[] = {
        {"select rownum, id from korva.pedido", "ROWNUM other than"},
        {"select id from korva.pedido order by rownum", "ROWNUM other than"},
        {"select id from korva.pedido where rownum > 1", "ROWNUM > n"},
        {"select id from korva.pedido where 1 < rownum", "ROWNUM > n"},
        {"select id from korva.pedido where rownum <> 1", "ROWNUM <> n"},
        {"select id from korva.pedido where id = 1 or rownum = 1", "joined with OR"},
        {"select id from korva.pedido where (rownum = 1 or id = 2)", "ROWNUM other than"},
        {"select id from korva.pedido where rownum <= id", "ROWNUM in a condition other than"},
        {"select id from korva.pedido where rownum = 1 and rownum <= 2", "more than one ROWNUM"},
        {"delete from korva.pedido where rownum = 1", "ROWNUM other than"},
        {"select id from korva.pedido where rownum = 1 union select id from korva.cliente", "UNION"},
        {"select c.nome from korva.cliente c, korva.pedido p where p.cliente = c.id and rownum <= 2 order by p.valor",
         "more than one table"},
        {"select id from korva.pedido where rownum <= 2 order by id fetch first 1 rows only", "FETCH FIRST"},
    };
    expectRefused(std::begin(cases), std::end(cases));
}

// FETCH FIRST counts after the sort, the opposite of ROWNUM: the first two by VALOR are pedidos 2
// (50) and 4 (40), and skipping one before taking two gives 4 and 5. After a union it applies to
// the whole: 1, 2, 5 and 1, 2, 3, 4 sorted downwards start with 5, 4, 3.
TEST_F(OracleForms, FetchFirstLimitsTheSortedRows) {
    // Passed as a bind value. A null count or a null offset gives no rows at all, whereas an
    // offset of -3 is taken as zero and still gives pedido 2. A count of 2.9 is cut to 2, and a
    // negative count gives none.
    const text::Variant null;
    // VALOR from the largest: pedidos 2, 4, 5, 3, 6, 1
    const Query cases[] = {
        {"select id from korva.pedido order by valor desc fetch first 2 rows only", {}, "2|4"},
        {"select id from korva.pedido order by valor desc fetch first 1 row only", {}, "2"},
        {"select id from korva.pedido order by valor desc fetch next 2 rows only", {}, "2|4"},
        {"select id from korva.pedido order by valor desc fetch first row only", {}, "2"},
        {"select id from korva.pedido order by valor desc fetch first 0 rows only", {}, ""},
        {"select id from korva.pedido order by valor desc offset 1 rows fetch next 2 rows only", {}, "4|5"},
        {"select id from korva.pedido order by valor desc offset 4 rows", {}, "6|1"},
        {"select id from korva.pedido order by valor desc fetch first :n rows only", {{"n", 2}}, "2|4"},
        {"select id from korva.pedido order by valor desc fetch first :n rows only", {{"n", 2.9}}, "2|4"},
        {"select id from korva.pedido order by valor desc fetch first :n rows only", {{"n", 0}}, ""},
        {"select id from korva.pedido order by valor desc fetch first :n rows only", {{"n", -2}}, ""},
        {"select id from korva.pedido order by valor desc fetch first :n rows only", {{"n", null}}, ""},
        {"select id from korva.pedido order by valor desc offset :m rows fetch first 1 row only", {{"m", 1}}, "4"},
        {"select id from korva.pedido order by valor desc offset :m rows fetch first 1 row only", {{"m", -3}}, "2"},
        {"select id from korva.pedido order by valor desc offset :m rows fetch first 1 row only", {{"m", null}}, ""},
        // after the union, as Oracle applies it
        {"select id from korva.pedido where cliente = 1 union all select id from korva.cliente "
         "order by 1 desc fetch first 3 rows only",
         {},
         "5|4|3"},
        {"select count(*) from korva.pedido where id in (select id from korva.pedido order by valor "
         "fetch first 2 rows only)",
         {},
         "2"},
    };
    expectRows(std::begin(cases), std::end(cases));
    // Here the limit stays outside the sort, and Oracle's order of offset then count is turned
    // round into LIMIT 2 OFFSET 1.
    if (auto* lite = standIn(*c)) EXPECT_EQ(lite->rewrite("select id from korva.pedido order by valor desc offset 1 rows fetch next 2 rows only"),
              "SELECT ID FROM KORVA__PEDIDO ORDER BY VALOR DESC NULLS FIRST LIMIT 2 OFFSET 1");
    // Neither form is a fixed number of rows: a percentage depends on how many there are, and ties
    // depend on the sort values of the last row kept. A plain LIMIT can express neither.
    const Refusal refused[] = {
        {"select id from korva.pedido order by valor fetch first 50 percent rows only", "PERCENT"},
        {"select id from korva.pedido order by valor fetch first 2 rows with ties", "WITH TIES"},
    };
    expectRefused(std::begin(refused), std::end(refused));
}

// Null values are left out together with their separator, so pedido 6 is missing from the lists of
// NUMERO. A null sort key still counts: pedido 4, without a date, comes last in ascending order
// and first in descending, unless NULLS FIRST says otherwise. When no row is left the result is
// null, not an empty list. 10 - 9.5 is written ",5", without a leading zero.
TEST_F(OracleForms, ListaggJoinsTheValuesInTheOrderAsked) {
    // DATA by day: pedidos 1, 3, 2, 6, 5, and 4 without a date
    const Query cases[] = {
        {"select listagg(numero, ', ') within group (order by numero) from korva.pedido",
         {},
         "P-1, P-2, P-3, P-4, P-5"},
        {"select listagg(numero, ', ') within group (order by numero desc) from korva.pedido",
         {},
         "P-5, P-4, P-3, P-2, P-1"},
        {"select listagg(id, ';') within group (order by data) from korva.pedido", {}, "1;3;2;6;5;4"},
        {"select listagg(id, ';') within group (order by data desc) from korva.pedido", {}, "4;5;6;2;3;1"},
        {"select listagg(id, ';') within group (order by data asc nulls first) from korva.pedido", {}, "4;1;3;2;6;5"},
        {"select listagg(id, ',') within group (order by cliente desc, valor) from korva.pedido", {}, "4,6,3,1,5,2"},
        {"select cliente, listagg(numero, ',') within group (order by valor desc) lista from korva.pedido "
         "group by cliente order by cliente",
         {},
         "1,P-1,P-4,P-3|2,P-2|3,P-5"},
        {"select listagg(cliente) within group (order by cliente) from korva.pedido", {}, "111223"},
        {"select listagg(distinct cliente, ', ') within group (order by cliente) from korva.pedido", {}, "1, 2, 3"},
        // numbers written as || writes them, in the session's decimal character
        {"select listagg(valor - 9.5, ' ') within group (order by id) from korva.pedido where id <= 2", {}, ",5 40,5"},
        {"select listagg(numero, ',') within group (order by numero) from korva.pedido where id > 100", {}, "<null>"},
        {"select c.nome, (select listagg(p.id, '+') within group (order by p.id) from korva.pedido p "
         "where p.cliente = c.id) from korva.cliente c where c.id <= 2 order by c.id",
         {},
         "Ana,1+2+5|Bruno,3+6"},
        {"select substr(listagg(numero, ',') within group (order by numero), 1, 7) from korva.pedido", {}, "P-1,P-2"},
    };
    expectRows(std::begin(cases), std::end(cases));
    // An expression without an alias is named by its own source text, in capitals and without
    // blanks. The name must come from the statement as asked and not from its rewritten form, and
    // it is known before the first step.
    auto st = c->prepare("select listagg(numero, ',') within group (order by numero) from korva.pedido");
    EXPECT_EQ(st->column(0).name, "LISTAGG(NUMERO,',')WITHINGROUP(ORDERBYNUMERO)");
}

// The rows added first are there to make one list too long. "NUMERO-1" to "NUMERO-400" hold 2800
// characters of prefix and 1092 digits, 3892 in all, and the 399 commas bring them to 4291, over
// the 4000 bytes Oracle allows a VARCHAR2 by default. With clearly fewer rows the first case would
// return a list instead of an error.
TEST_F(OracleForms, ListaggRefusesWhatItCannotJoin) {
    c->beginTransaction();
    auto ins = c->prepare("INSERT INTO KORVA.PEDIDO(ID, CLIENTE, NUMERO) VALUES (100 + :I, 9, 'NUMERO-' || :I)");
    for (int i = 1; i <= 400; ++i) {
        // The one prepared statement is used for all the rows, so it goes back to its start before
        // each new value is bound.
        ins->reset();
        ins->bind("I", i);
        ins->step();
    }
    c->commit();
    const Refusal cases[] = {
        {"select listagg(numero, ',') within group (order by numero) from korva.pedido where cliente = 9",
         "ORA-01489: result of string concatenation is too long"},
        {"select listagg(numero, ',') from korva.pedido", "LISTAGG without WITHIN GROUP"},
        {"select listagg(numero, ',') within group (order by numero) over (partition by cliente) from korva.pedido",
         "OVER"},
        {"select listagg(numero, ',' on overflow truncate) within group (order by numero) from korva.pedido",
         "ON OVERFLOW"},
    };
    // Not expectRefused, because the length of a list is known only once its rows are read: rows()
    // steps the statement, and an error from prepare ends in the same catch.
    for (const auto& r : cases) {
        try {
            rows(r.sql);
            ADD_FAILURE() << "accepted: " << r.sql;
        } catch (const db::DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << r.sql << " -> " << e.what();
        }
    }
}

// A table marked with (+) is optional: the other side's row is kept with nulls when nothing
// matches. Bruno, with a null SEQ_CONTA, stays as "2,<null>".
TEST_F(OracleForms, OuterJoinMarksBecomeLeftJoins) {
    // Where the mark stands decides the result. "k.tipo(+) = 'C'" belongs to the join, so Davi
    // stays and only loses account 40, which is of TIPO P. The unmarked "k.tipo = 'C'" filters
    // afterwards and removes both Davi and Bruno, leaving "1,0010|3,0030". With CLIENTE also in
    // the join, Carla finds no account, since number 30 carries customer 2.
    const Query cases[] = {
        // a list of every customer with its account, or none
        {"SELECT * FROM (SELECT C.ID, C.NOME, K.NUMERO FROM KORVA.CLIENTE C, KORVA.CONTA K "
         "WHERE K.SEQ(+) = C.SEQ_CONTA ORDER BY C.ID)",
         {},
         "1,Ana,0010|2,Bruno,<null>|3,Carla,0030|4,Davi,0040"},
        // the optional table written first
        {"select c.id, k.numero from korva.conta k, korva.cliente c where k.seq (+) = c.seq_conta order by c.id",
         {},
         "1,0010|2,<null>|3,0030|4,0040"},
        {"select c.id, k.numero from korva.cliente c, korva.conta k where c.id = k.cliente(+) "
         "and c.seq_conta = k.seq(+) order by c.id",
         {},
         "1,0010|2,<null>|3,<null>|4,0040"},
        // a constant in the join, and an unmarked condition that filters after it
        {"select c.id, k.numero from korva.cliente c, korva.conta k where c.seq_conta = k.seq(+) "
         "and k.tipo(+) = 'C' order by c.id",
         {},
         "1,0010|2,<null>|3,0030|4,<null>"},
        {"select c.id, k.numero from korva.cliente c, korva.conta k where c.seq_conta = k.seq(+) "
         "and k.tipo = 'C' order by c.id",
         {},
         "1,0010|3,0030"},
        {"select c.id from korva.cliente c, korva.conta k where c.seq_conta = k.seq(+) and k.seq is null", {}, "2"},
        {"select c.id, k.numero from korva.cliente c, korva.conta k where c.seq_conta = k.seq(+) "
         "and k.ativa(+) = :ativa order by c.id",
         {{"ativa", std::string("S")}},
         "1,0010|2,<null>|3,<null>|4,0040"},
        // inner joins beside it, and an optional table joined to another optional one
        {"select p.id, c.nome, k.numero from korva.pedido p, korva.cliente c, korva.conta k "
         "where p.cliente = c.id and c.seq_conta = k.seq(+) and p.valor >= 30 order by p.id",
         {},
         "2,Ana,0010|4,Carla,0030|5,Ana,0010"},
        {"select c.id, k.numero, d.nome from korva.cliente d, korva.conta k, korva.cliente c "
         "where c.seq_conta = k.seq(+) and k.cliente = d.id(+) order by c.id",
         {},
         "1,0010,Ana|2,<null>,<null>|3,0030,Bruno|4,0040,Davi"},
        // inside a sub-select
        {"select count(*) from korva.cliente x where exists (select 1 from korva.cliente c, korva.conta k "
         "where c.id = x.id and c.seq_conta = k.seq(+) and k.seq is null)",
         {},
         "1"},
        {"select korva.cliente.nome, korva.conta.numero from korva.cliente, korva.conta "
         "where korva.conta.seq(+) = korva.cliente.seq_conta and korva.cliente.id = 2",
         {},
         "Bruno,<null>"},
    };
    expectRows(std::begin(cases), std::end(cases));
    // Marked conditions go into ON and the unmarked one stays in WHERE. If "K.TIPO = 'C'" were put
    // in WHERE, customers without such an account would drop out and the join would act as an
    // inner one.
    if (auto* lite = standIn(*c)) EXPECT_EQ(lite->rewrite("select c.nome, k.numero from korva.cliente c, korva.conta k "
                         "where c.seq_conta = k.seq(+) and k.tipo(+) = 'C' and c.id > 1"),
              "SELECT C.NOME, K.NUMERO FROM KORVA__CLIENTE C LEFT JOIN KORVA__CONTA K ON C.SEQ_CONTA = K.SEQ "
              "AND K.TIPO = 'C' WHERE C.ID > 1");
}

// A mark is carried over only when it names one optional table in a comparison within WHERE;
// anything else is refused when the statement is prepared.
TEST_F(OracleForms, OuterJoinFormsThatCannotBeMappedAreRefused) {
    // "both ways" and "every table" differ in what is left over. With pedido in the list there is
    // still a table that is not optional, but cliente and conta are each optional to the other;
    // with only those two tables nothing is left to start the join from. The last cases put the
    // mark in a select list, an ON clause and an UPDATE, where it has no meaning to carry over.
    const Refusal cases[] = {
        {"select c.id from korva.cliente c, korva.conta k where c.seq_conta = k.seq(+) or c.id = 1", "joined with OR"},
        {"select c.id from korva.cliente c, korva.conta k where c.seq_conta(+) = k.seq(+)", "both sides"},
        {"select c.id from korva.cliente c, korva.conta k, korva.pedido p where k.seq(+) + p.id(+) = c.id",
         "two tables in one condition"},
        {"select c.id from korva.cliente c, korva.conta k where seq(+) = c.seq_conta", "without its table's name"},
        {"select c.id from korva.cliente c, korva.conta k where x.seq(+) = c.seq_conta", "not in the FROM clause"},
        {"select c.id from korva.cliente c join korva.pedido p on p.cliente = c.id, korva.conta k "
         "where c.seq_conta = k.seq(+)",
         "also writes JOIN"},
        {"select c.id from korva.cliente c, korva.conta k, korva.pedido p where p.cliente = c.id "
         "and c.seq_conta(+) = k.seq and k.cliente(+) = c.id",
         "both ways"},
        {"select c.id from korva.cliente c, korva.conta k where c.seq_conta(+) = k.seq and k.cliente(+) = c.id",
         "every table"},
        {"select c.id from korva.cliente c, korva.conta k where nvl(k.seq(+), 0) = c.seq_conta", "(+)"},
        {"select c.id from korva.cliente c, korva.conta k where k.seq(+) in (10, 30)", "other than a comparison"},
        {"select k.seq(+) from korva.conta k", "(+)"},
        {"select c.id from korva.cliente c left join korva.conta k on c.seq_conta = k.seq(+)", "(+)"},
        {"update korva.conta k set ativa = 'N' where k.seq(+) = 1", "(+)"},
    };
    expectRefused(std::begin(cases), std::end(cases));
}

TEST_F(OracleForms, UpdateWithATableAlias) {
    // The statements run in this order on the same rows, and each must change exactly one. The
    // last builds on the one before: customer 2 has pedidos 3 and 6, the condition leaves out 3,
    // and the VALOR of 6, just set to 3, becomes 4.
    const std::pair<const char*, Binds> updates[] = {
        {"UPDATE KORVA.PEDIDO P SET P.VALOR = P.VALOR * 2 WHERE P.ID = :id", {{"id", 1}}},
        {"update korva.pedido p set numero = (select c.nome from korva.cliente c where c.id = p.cliente) "
         "where p.id = 3",
         {}},
        {"update korva.pedido p set (p.numero, p.valor) = (select 'X', 7 from dual) where p.id = 4", {}},
        {"update korva.pedido pd set pd.valor = 1, pd.numero = 'Y' where pd.id = 5", {}},
        {"update korva.pedido set pedido.valor = 3 where id = 6", {}},
        {"BEGIN UPDATE korva.pedido p SET p.valor = p.valor + 1 WHERE p.cliente = :c AND p.id <> 3; END;", {{"c", 2}}},
    };
    for (const auto& [sql, b] : updates) {
        try {
            auto st = c->prepare(sql);
            for (const auto& [name, value] : b) st->bind(name, value);
            st->step();
            // The count also has to come through from the UPDATE inside the BEGIN ... END block,
            // not just from a plain statement.
            EXPECT_EQ(st->rowsAffected(), 1) << sql;
        } catch (const db::DatabaseError& e) {
            ADD_FAILURE() << sql << " -> " << e.what();
        }
    }
    // Checks the stored values as well as the counts: pedido 1 went from 10 to 20, pedido 3 took
    // its customer's name and kept VALOR 20, and pedido 2, named by no statement, is as it was
    // inserted.
    EXPECT_EQ(rows("select id, numero, valor from korva.pedido order by id"),
              "1,P-3,20|2,P-1,50|3,Bruno,20|4,X,7|5,Y,1|6,<null>,4");
    // SQLite takes only a bare column name on the left of SET, so the alias is dropped there; it
    // stays in WHERE, where P.ID is still a valid reference.
    if (auto* lite = standIn(*c)) EXPECT_EQ(lite->rewrite("UPDATE KORVA.PEDIDO P SET P.VALOR = 1 WHERE P.ID = :ID"),
              "UPDATE KORVA__PEDIDO AS P SET VALOR = 1 WHERE P.ID = :ID");
}

// Uses the host's schema instead of the fixture's tables, because the statements read
// korva.usuario and call a package function that does exist.
TEST(OracleFormsOfTheHost, CallOfAMissingPackageFunctionSaysSo) {
    auto c = openTest("ANA", TestDatabase::Tables::Host);
    // Shows first that a package function which is there can be called, so the errors below come
    // from the missing name and not from the form of the call. This one takes "ORA-20005: " off
    // the front and gives back "x".
    EXPECT_EQ(scalar(*c, "select korva.pkg_erro.mensagem_erro('ORA-20005: x') from dual").toString(), "x");
    // The message gives the name in capitals however it was written, and with a schema only when
    // the call had one: "pkg_x.y" is reported as PKG_X.Y. A call inside a block is found at
    // prepare too, before its UPDATE could run.
    const Refusal cases[] = {
        {"select korva_fin.pkg_x.y(1) from dual", "function KORVA_FIN.PKG_X.Y does not exist"},
        {"select * from korva.usuario where no_insert > Korva_Fin.Pkg_X.y(codigo_usuario)",
         "function KORVA_FIN.PKG_X.Y does not exist"},
        {"BEGIN UPDATE korva.usuario SET nome = korva_fin.pkg_x.y(1); END;",
         "function KORVA_FIN.PKG_X.Y does not exist"},
        {"select pkg_x.y(1) from dual", "function PKG_X.Y does not exist"},
    };
    for (const auto& r : cases) {
        try {
            c->prepare(r.sql);
            ADD_FAILURE() << "accepted: " << r.sql;
        } catch (const db::DatabaseError& e) {
            // The message must be equal to the expected text, not just contain it, so nothing from
            // the engine may be added before or after it.
            EXPECT_EQ(std::string(e.what()), r.says) << r.sql;
        }
    }
}

}  // namespace
