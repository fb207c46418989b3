#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "host_engine.h"
#include "hostdb/schema/column_types.h"

namespace {

using hostdb::testing::HostDatabase;
using hostdb::testing::HostOptions;
using hostdb::testing::show;
using text::Variant;

const char* const kPrecision = "ORA-01438: value larger than specified precision allowed for this column";

// A host table of every constrained kind (on the stand-in with its type triggers).
struct TypedTable : testing::Test {
    HostDatabase db;
    TypedTable() {
        hostdb::testing::createTables(db.connection(), R"(CREATE TABLE KORVA__TIPOS (
            ID     NUMBER(10) NOT NULL PRIMARY KEY,
            VALOR  NUMBER(15,2),
            TAXA   NUMBER(15,6),
            QTDE   NUMBER(3),
            LIVRE  NUMBER,
            NOME   VARCHAR2(5),
            SIGLA  CHAR(2),
            TEXTO  CLOB,
            DATA   DATE))");
        if (auto* lite = hostdb::testing::standIn(db.connection())) hostdb::schema::enforceColumnTypes(*lite);
    }

    // The stored value as its text (show), or the error's text.
    std::string store(const std::string& column, const Variant& v) {
        db.exec("DELETE FROM KORVA.TIPOS");
        try {
            db.insert("KORVA.TIPOS", {{"ID", 1}, {column, v}});
        } catch (const std::exception& e) {
            return e.what();
        }
        return show(db.value("SELECT " + column + " FROM KORVA.TIPOS"));
    }
};

TEST_F(TypedTable, InsertKeepsNumbersAndTextsWithinTheirDeclaredTypes) {
    struct Case {
        const char* column;
        Variant value;
        std::string stored;  // the stored value's text, or the error
    };
    const std::string tooLong6 =
        "ORA-12899: value too large for column \"KORVA\".\"TIPOS\".\"NOME\" (actual: 6, maximum: 5)";
    const Case cases[] = {
        // NUMBER(15,2): 13 digits before the point, 2 after.
        {"VALOR", 9999999999999.99, "9999999999999.99"},
        {"VALOR", std::int64_t{9999999999999}, "9999999999999"},
        {"VALOR", -9999999999999.99, "-9999999999999.99"},
        {"VALOR", 1e13, kPrecision},
        {"VALOR", std::int64_t{10000000000000}, kPrecision},
        {"VALOR", -1e13, kPrecision},
        {"VALOR", 1e20, kPrecision},
        {"VALOR", std::string("99999999999999999999"), kPrecision},
        {"VALOR", 1e308, kPrecision},
        {"VALOR", -1e308, kPrecision},
        // More decimals than the scale: rounded, halves away from zero, on the decimal the double shows.
        {"VALOR", 0.001, "0"},
        {"VALOR", 0.005, "0.01"},
        {"VALOR", -0.005, "-0.01"},
        {"VALOR", 2.675, "2.68"},
        {"VALOR", 1051.755, "1051.76"},
        {"VALOR", 1000.0, "1000"},
        {"VALOR", 1051.5, "1051.5"},
        {"VALOR", std::string("12.345"), "12.35"},
        {"VALOR", std::string("doze"), "ORA-01722: invalid number"},
        {"VALOR", Variant(), "<null>"},
        // NUMBER(15,6): 9 digits before the point.
        {"TAXA", 5.1234565, "5.123457"},
        {"TAXA", 999999999.999999, "999999999.999999"},
        {"TAXA", 1e9, kPrecision},
        // NUMBER(3): scale 0, so rounding comes first and may pass the precision.
        {"QTDE", 999.4, "999"},
        {"QTDE", -999.4, "-999"},
        {"QTDE", 999.5, kPrecision},
        {"QTDE", std::int64_t{1000}, kPrecision},
        {"QTDE", 0.5, "1"},
        // NUMBER without precision takes any number as it comes.
        {"LIVRE", 1e308, "1e+308"},
        {"LIVRE", 0.0012345, "0.0012345"},
        // VARCHAR2(5) and CHAR(2) count characters, not bytes.
        {"NOME", std::string("ÁÉÍÓÚ"), "ÁÉÍÓÚ"},
        {"NOME", std::string("ÁÉÍÓÚÇ"), tooLong6},
        {"NOME", std::string("abcdef"), tooLong6},
        {"NOME", std::int64_t{123456}, tooLong6},
        {"SIGLA", std::string("SP"), "SP"},
        {"SIGLA", std::string("SPX"),
         "ORA-12899: value too large for column \"KORVA\".\"TIPOS\".\"SIGLA\" (actual: 3, maximum: 2)"},
        {"TEXTO", std::string(5000, 'x'), std::string(5000, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store(c.column, c.value), c.stored) << c.column << " " << c.value.toString();
}

// SQLite keeps a whole number as an integer and a fraction as a real, as the rounding left it.
using StandInTypedTable = TypedTable;
TEST_F(StandInTypedTable, RoundedValuesKeepSQLitesStorageClass) {
    const std::pair<const char*, Variant> cases[] = {
        {"VALOR", 9999999999999.99},
        {"VALOR", std::int64_t{9999999999999}},
        {"VALOR", 0.001},
        {"VALOR", 1000.0},
        {"VALOR", std::string("12.345")},
        {"QTDE", 999.4},
        {"LIVRE", 1e308},
        {"NOME", std::int64_t{12345}},
    };
    const char* stored[] = {"real:9999999999999.99", "integer:9999999999999", "integer:0", "integer:1000", "real:12.35",
                            "integer:999",           "real:1.0e+308",         "text:12345"};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::string column = cases[k].first;
        store(column, cases[k].second);
        // CAST keeps SQLite's own text of a number (the front end's || writes the pt-BR form).
        EXPECT_EQ(db.value("SELECT typeof(" + column + ") || ':' || CAST(" + column + " AS TEXT) FROM KORVA__TIPOS")
                      .toString(),
                  stored[k])
            << column << " " << cases[k].second.toString();
    }
}

TEST_F(TypedTable, UpdateIsCheckedAndRoundedLikeInsertAndARefusalChangesNothing) {
    db.insert("KORVA.TIPOS", {{"ID", 1}, {"VALOR", 10.0}, {"NOME", std::string("Ana")}});
    db.insert("KORVA.TIPOS", {{"ID", 2}, {"VALOR", 20.0}, {"NOME", std::string("Bia")}});
    db::Connection& c = db.connection();
    auto run = [&](const std::string& sql) {
        try {
            auto st = c.prepare(sql);
            st->step();
        } catch (const db::DatabaseError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(run("UPDATE KORVA.TIPOS SET VALOR = VALOR + 0.005 WHERE ID = 1"), "");
    auto valores = [&] {
        std::string all;
        auto st = db.connection().prepare("SELECT VALOR FROM KORVA.TIPOS ORDER BY ID");
        while (st->step()) all += (all.empty() ? "" : " ") + show(st->value(0));
        return all;
    };
    EXPECT_EQ(show(db.value("SELECT VALOR FROM KORVA.TIPOS WHERE ID = 1")), "10.01");
    // One row of two too large: the whole statement fails and both rows stay as they were.
    EXPECT_EQ(run("UPDATE KORVA.TIPOS SET VALOR = VALOR * 5e11"), kPrecision);
    EXPECT_EQ(valores(), "10.01 20");
    EXPECT_EQ(run("UPDATE KORVA.TIPOS SET NOME = NOME || 'stácio' WHERE ID = 1"),
              "ORA-12899: value too large for column \"KORVA\".\"TIPOS\".\"NOME\" (actual: 9, maximum: 5)");
    EXPECT_EQ(db.value("SELECT NOME FROM KORVA.TIPOS WHERE ID = 1").toString(), "Ana");
    EXPECT_EQ(run("UPDATE KORVA.TIPOS SET QTDE = 12.5, NOME = 'Élia' WHERE ID = 2"), "");
    EXPECT_EQ(show(db.value("SELECT QTDE FROM KORVA.TIPOS WHERE ID = 2")), "13");
    EXPECT_EQ(db.value("SELECT NOME FROM KORVA.TIPOS WHERE ID = 2").toString(), "Élia");
}

// The refusal names the column and both lengths whatever form of statement carried the value.
TEST_F(TypedTable, ATooLongTextNamesItsColumnInEveryFormOfStatement) {
    db.insert("KORVA.TIPOS", {{"ID", 1}, {"NOME", std::string("Ana")}, {"SIGLA", std::string("SP")}});
    db::Connection& c = db.connection();
    auto run = [&](const std::string& sql, const Variant& v) {
        try {
            auto st = c.prepare(sql);
            if (st->parameterCount() > 0) st->bind("V", v);
            st->step();
        } catch (const db::DatabaseError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    struct Case {
        const char* sql;
        Variant bound;  // :V
        const char* column;
        int actual, maximum;
    };
    const Case cases[] = {
        // The second of two text columns.
        {"INSERT INTO KORVA.TIPOS (ID, NOME, SIGLA) VALUES (5, 'Bia', 'SPX')", {}, "SIGLA", 3, 2},
        // Characters, not bytes (12 of UTF-8); the columns listed in another order than the table's.
        {"INSERT INTO KORVA.TIPOS (SIGLA, NOME, ID) VALUES ('RJ', :V, 5)", std::string("ÁÉÍÓÚÇ"), "NOME", 6, 5},
        // Two too long: the first in the table's order.
        {"INSERT INTO KORVA.TIPOS (ID, SIGLA, NOME) VALUES (5, 'SPX', 'abcdefg')", {}, "NOME", 7, 5},
        {"INSERT INTO KORVA.TIPOS (ID, NOME) VALUES (5, 'Bia'), (6, 'Carolina')", {}, "NOME", 8, 5},
        // A key from a sequence beside the text.
        {"INSERT INTO KORVA.TIPOS (ID, NOME) VALUES (KORVA_FIN.SQ_CONTRATO_CAMBIO.NEXTVAL + 100, :V)",
         std::string("Fernanda"), "NOME", 8, 5},
        {"INSERT INTO KORVA.TIPOS (ID, NOME) SELECT ID + 50, NOME || ' Maria' FROM KORVA.TIPOS", {}, "NOME", 9, 5},
        // As the screens write their saves, with the program's marker.
        {"UPDATE /*PRG# 3467*/ KORVA.TIPOS SET\n       SIGLA = :V\n WHERE ID = 1", std::string("SPX"), "SIGLA", 3, 2},
        {"UPDATE KORVA.TIPOS SET VALOR = 1, NOME = SUBSTR(:V, 1, 6) WHERE ID = 1", std::string("abcdefgh"), "NOME", 6,
         5},
        {"BEGIN UPDATE KORVA.TIPOS SET VALOR = 2 WHERE ID = 1; UPDATE KORVA.TIPOS SET NOME = :V WHERE ID = 1; END;",
         std::string("Cristina"), "NOME", 8, 5},
        // A stored function's result.
        {"UPDATE KORVA.TIPOS SET NOME = KORVA.FORMATA_CNPJ(:V) WHERE ID = 1", std::string("12345678000190"), "NOME", 18,
         5},
        // A block of one statement: in a transaction it takes back only itself.
        {"BEGIN UPDATE KORVA.TIPOS SET SIGLA = :V WHERE ID = 1; END;", std::string("SPX"), "SIGLA", 3, 2},
    };
    auto expected = [](const Case& k) {
        return std::string("ORA-12899: value too large for column \"KORVA\".\"TIPOS\".\"") + k.column +
               "\" (actual: " + std::to_string(k.actual) + ", maximum: " + std::to_string(k.maximum) + ")";
    };
    auto rows = [&] {
        return db.value("SELECT COUNT(*) || ' ' || MAX(NOME) || ' ' || MAX(SIGLA) || ' ' || NVL(MAX(VALOR), 0) "
                        "FROM KORVA.TIPOS")
            .toString();
    };
    for (const Case& k : cases) {
        EXPECT_EQ(run(k.sql, k.bound), expected(k)) << k.sql;
        EXPECT_EQ(rows(), "1 Ana SP 0") << k.sql;
    }
    // Inside a transaction, which goes on after the refusal.
    c.beginTransaction();
    db.insert("KORVA.TIPOS", {{"ID", 20}, {"NOME", std::string("Bia")}});
    for (const Case& k : cases) EXPECT_EQ(run(k.sql, k.bound), expected(k)) << "in a transaction: " << k.sql;
    db.insert("KORVA.TIPOS", {{"ID", 30}, {"NOME", std::string("Caio")}});
    c.commit();
    EXPECT_EQ(rows(), "3 Caio SP 0");
}

// The host's own tables: statements as the screens send them, through the front end.
TEST(HostColumnTypes, TheContractTableRefusesWhatTheHostRefuses) {
    HostDatabase db({.demo = true});
    db::Connection& c = db.connection();
    auto update = [&](const std::string& column, const Variant& v) {
        auto st = c.prepare(
            "UPDATE KORVA_FIN.CONTRATO_CAMBIO SET " + column +
            " = :V WHERE ID_CONTRATO_CAMBIO = (SELECT MIN(ID_CONTRATO_CAMBIO) FROM KORVA_FIN.CONTRATO_CAMBIO)");
        st->bind("V", v);
        try {
            st->step();
        } catch (const db::DatabaseError& e) {
            return std::string(e.what());
        }
        return db
            .value("SELECT " + column +
                   " FROM KORVA_FIN.CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = "
                   "(SELECT MIN(ID_CONTRATO_CAMBIO) FROM KORVA_FIN.CONTRATO_CAMBIO)")
            .toString();
    };
    EXPECT_EQ(update("OBSERVACAO", std::string(5000, 'a')),
              "ORA-12899: value too large for column \"KORVA_FIN\".\"CONTRATO_CAMBIO\".\"OBSERVACAO\" "
              "(actual: 5000, maximum: 2000)");
    EXPECT_EQ(update("OBSERVACAO", std::string(2000, 'a')), std::string(2000, 'a'));
    EXPECT_EQ(update("VALOR_TOTAL", 99999999999999999999.0), kPrecision);
    EXPECT_EQ(update("VALOR_TOTAL", 1e308), kPrecision);
    EXPECT_EQ(update("VALOR_CAMBIO", 1e308), kPrecision);
    EXPECT_EQ(update("VALOR_TOTAL", 0.001), "0");
    EXPECT_EQ(update("VALOR_CAMBIO", 5.16804449), "5.168044");

    // The session's own tables (TEMP, one per connection) are checked as well.
    try {
        db.insert("KORVA_FIS.INCONSISTENCIA_PENDENTE", {{"ESPECIE", std::string("ESPECIE LONGA")}});
        ADD_FAILURE() << "a text too long went into a session table";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ORA-12899: value too large for column \"KORVA_FIS\".\"INCONSISTENCIA_PENDENTE\".\"ESPECIE\" "
                  "(actual: 13, maximum: 10)");
    }
}

// Every host table with a constrained column has both of the stand-in's type triggers; the demo
// data fits its types.
TEST(StandInHostColumnTypes, EveryConstrainedTableIsGuarded) {
    HostDatabase db({.demo = true});
    const auto unguarded = db.value(R"(
        SELECT group_concat(M.NAME, ', ') FROM sqlite_schema M
         WHERE M.TYPE = 'table' AND instr(M.NAME, '__') > 1
           AND EXISTS (SELECT 1 FROM pragma_table_info(M.NAME) C
                        WHERE C.TYPE LIKE 'NUMBER(%' OR C.TYPE LIKE 'VARCHAR2(%' OR C.TYPE LIKE 'CHAR(%')
           AND (SELECT count(*) FROM sqlite_schema T
                 WHERE T.TYPE = 'trigger' AND T.TBL_NAME = M.NAME AND T.NAME LIKE 'HOSTDB_TYPES_%') <> 2)");
    EXPECT_TRUE(unguarded.isNull()) << unguarded.toString();
    EXPECT_GT(db.value("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO").toInt(), 10);
}

TEST(HostColumnTypes, DeclaredTypesAsTheFrontEndReadsThem) {
    using hostdb::schema::hostType;
    using K = hostdb::schema::HostType::Kind;
    struct Case {
        const char* declared;
        K kind;
        int precision, scale, length;
    };
    const Case cases[] = {
        {"NUMBER(15,2)", K::Number, 15, 2, 0},
        {"number(3)", K::Number, 3, 0, 0},
        {"NUMBER", K::Number, 0, 0, 0},
        {"NUMBER(15, 6)", K::Number, 15, 6, 0},
        {"VARCHAR2(2000)", K::Text, 0, 0, 2000},
        {"CHAR(1)", K::Text, 0, 0, 1},
        {"VARCHAR2(10 CHAR)", K::Text, 0, 0, 10},
        {"DATE", K::Other, 0, 0, 0},
        {"CLOB", K::Other, 0, 0, 0},
        {"INTEGER", K::Other, 0, 0, 0},
        {"", K::Other, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto t = hostType(c.declared);
        EXPECT_EQ(t.kind, c.kind) << c.declared;
        EXPECT_EQ(t.precision, c.precision) << c.declared;
        EXPECT_EQ(t.scale, c.scale) << c.declared;
        EXPECT_EQ(t.length, c.length) << c.declared;
    }
}

}  // namespace
