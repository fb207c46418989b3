#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "host_database.h"
#include "hostdb/schema/column_types.h"

namespace {

using testsupport::HostDatabase;
using text::Variant;

const char* const kPrecision = "ORA-01438: value larger than specified precision allowed for this column";

// A host table of every constrained kind, with its type triggers.
struct TypedTable : testing::Test {
    HostDatabase db;
    TypedTable() {
        db.exec(R"(CREATE TABLE KORVA__TIPOS (
            ID     NUMBER(10) NOT NULL PRIMARY KEY,
            VALOR  NUMBER(15,2),
            TAXA   NUMBER(15,6),
            QTDE   NUMBER(3),
            LIVRE  NUMBER,
            NOME   VARCHAR2(5),
            SIGLA  CHAR(2),
            TEXTO  CLOB,
            DATA   DATE))");
        hostdb::schema::enforceColumnTypes(db.connection());
    }

    // The stored value as "type:text", or the error's text.
    std::string store(const std::string& column, const Variant& v) {
        db.exec("DELETE FROM KORVA__TIPOS");
        try {
            db.insert("KORVA__TIPOS", {{"ID", 1}, {column, v}});
        } catch (const std::exception& e) {
            return e.what();
        }
        return stored(column);
    }
    std::string stored(const std::string& column) {
        // CAST keeps SQLite's own text of a number (the front end's || writes the pt-BR form).
        return db.value("SELECT typeof(" + column + ") || ':' || CAST(" + column + " AS TEXT) FROM KORVA__TIPOS")
            .toString();
    }
};

TEST_F(TypedTable, InsertKeepsNumbersAndTextsWithinTheirDeclaredTypes) {
    struct Case {
        const char* column;
        Variant value;
        std::string stored;  // "type:text" or the error
    };
    const std::string tooLong6 =
        "ORA-12899: value too large for column \"KORVA\".\"TIPOS\".\"NOME\" (actual: 6, maximum: 5)";
    const Case cases[] = {
        // NUMBER(15,2): 13 digits before the point, 2 after.
        {"VALOR", 9999999999999.99, "real:9999999999999.99"},
        {"VALOR", std::int64_t{9999999999999}, "integer:9999999999999"},
        {"VALOR", -9999999999999.99, "real:-9999999999999.99"},
        {"VALOR", 1e13, kPrecision},
        {"VALOR", std::int64_t{10000000000000}, kPrecision},
        {"VALOR", -1e13, kPrecision},
        {"VALOR", 1e20, kPrecision},
        {"VALOR", std::string("99999999999999999999"), kPrecision},
        {"VALOR", 1e308, kPrecision},
        {"VALOR", -1e308, kPrecision},
        // More decimals than the scale: rounded, halves away from zero, on the decimal the double shows.
        {"VALOR", 0.001, "integer:0"},
        {"VALOR", 0.005, "real:0.01"},
        {"VALOR", -0.005, "real:-0.01"},
        {"VALOR", 2.675, "real:2.68"},
        {"VALOR", 1051.755, "real:1051.76"},
        {"VALOR", 1000.0, "integer:1000"},
        {"VALOR", 1051.5, "real:1051.5"},
        {"VALOR", std::string("12.345"), "real:12.35"},
        {"VALOR", std::string("doze"), "ORA-01722: invalid number"},
        {"VALOR", Variant(), "null:"},
        // NUMBER(15,6): 9 digits before the point.
        {"TAXA", 5.1234565, "real:5.123457"},
        {"TAXA", 999999999.999999, "real:999999999.999999"},
        {"TAXA", 1e9, kPrecision},
        // NUMBER(3): scale 0, so rounding comes first and may pass the precision.
        {"QTDE", 999.4, "integer:999"},
        {"QTDE", -999.4, "integer:-999"},
        {"QTDE", 999.5, kPrecision},
        {"QTDE", std::int64_t{1000}, kPrecision},
        {"QTDE", 0.5, "integer:1"},
        // NUMBER without precision takes any number as it comes.
        {"LIVRE", 1e308, "real:1.0e+308"},
        {"LIVRE", 0.0012345, "real:0.0012345"},
        // VARCHAR2(5) and CHAR(2) count characters, not bytes.
        {"NOME", std::string("ÁÉÍÓÚ"), "text:ÁÉÍÓÚ"},
        {"NOME", std::string("ÁÉÍÓÚÇ"), tooLong6},
        {"NOME", std::string("abcdef"), tooLong6},
        {"NOME", std::int64_t{123456}, tooLong6},
        {"SIGLA", std::string("SP"), "text:SP"},
        {"SIGLA", std::string("SPX"),
         "ORA-12899: value too large for column \"KORVA\".\"TIPOS\".\"SIGLA\" (actual: 3, maximum: 2)"},
        {"TEXTO", std::string(5000, 'x'), "text:" + std::string(5000, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(store(c.column, c.value), c.stored) << c.column << " " << c.value.toString();
}

TEST_F(TypedTable, UpdateIsCheckedAndRoundedLikeInsertAndARefusalChangesNothing) {
    db.insert("KORVA__TIPOS", {{"ID", 1}, {"VALOR", 10.0}, {"NOME", std::string("Ana")}});
    db.insert("KORVA__TIPOS", {{"ID", 2}, {"VALOR", 20.0}, {"NOME", std::string("Bia")}});
    auto& c = db.connection();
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
    EXPECT_EQ(db.value("SELECT VALOR FROM KORVA__TIPOS WHERE ID = 1").toString(), "10.01");
    // One row of two too large: the whole statement fails and both rows stay as they were.
    EXPECT_EQ(run("UPDATE KORVA.TIPOS SET VALOR = VALOR * 5e11"), kPrecision);
    EXPECT_EQ(db.value("SELECT group_concat(VALOR, ' ') FROM KORVA__TIPOS").toString(), "10.01 20");
    EXPECT_EQ(run("UPDATE KORVA.TIPOS SET NOME = NOME || 'stácio' WHERE ID = 1"),
              "ORA-12899: value too large for column \"KORVA\".\"TIPOS\".\"NOME\" (actual: 9, maximum: 5)");
    EXPECT_EQ(db.value("SELECT NOME FROM KORVA__TIPOS WHERE ID = 1").toString(), "Ana");
    EXPECT_EQ(run("UPDATE KORVA.TIPOS SET QTDE = 12.5, NOME = 'Élia' WHERE ID = 2"), "");
    EXPECT_EQ(db.value("SELECT QTDE || ' ' || typeof(QTDE) || ' ' || NOME FROM KORVA__TIPOS WHERE ID = 2").toString(),
              "13 integer Élia");
}

// The host's own tables: statements as the screens send them, through the front end.
TEST(HostColumnTypes, TheContractTableRefusesWhatTheHostRefuses) {
    HostDatabase db({.demo = true});
    auto& c = db.connection();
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
                   " FROM KORVA_FIN__CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = "
                   "(SELECT MIN(ID_CONTRATO_CAMBIO) FROM KORVA_FIN__CONTRATO_CAMBIO)")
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
        EXPECT_STREQ(e.what(),
                     "ORA-12899: value too large for column \"KORVA_FIS\".\"INCONSISTENCIA_PENDENTE\".\"ESPECIE\" "
                     "(actual: 13, maximum: 10)");
    }
}

// Every host table with a constrained column has both triggers; the demo data fits its types.
TEST(HostColumnTypes, EveryConstrainedTableIsGuarded) {
    HostDatabase db({.demo = true});
    const auto unguarded = db.value(R"(
        SELECT group_concat(M.NAME, ', ') FROM sqlite_schema M
         WHERE M.TYPE = 'table' AND instr(M.NAME, '__') > 1
           AND EXISTS (SELECT 1 FROM pragma_table_info(M.NAME) C
                        WHERE C.TYPE LIKE 'NUMBER(%' OR C.TYPE LIKE 'VARCHAR2(%' OR C.TYPE LIKE 'CHAR(%')
           AND (SELECT count(*) FROM sqlite_schema T
                 WHERE T.TYPE = 'trigger' AND T.TBL_NAME = M.NAME AND T.NAME LIKE 'HOSTDB_TYPES_%') <> 2)");
    EXPECT_TRUE(unguarded.isNull()) << unguarded.toString();
    EXPECT_GT(db.value("SELECT count(*) FROM KORVA_FIN__CONTRATO_CAMBIO").toInt(), 10);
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
