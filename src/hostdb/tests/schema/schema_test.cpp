#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "host_engine.h"

namespace {

using hostdb::testing::HostDatabase;
using hostdb::testing::HostOptions;

// Reads the result to its end before returning, so the caller can run further statements on the
// same connection while it walks the rows. A query without rows gives an empty vector.
std::vector<std::vector<text::Variant>> rows(db::Connection& c, const std::string& sql) {
    std::vector<std::vector<text::Variant>> out;
    auto st = c.prepare(sql);
    while (st->step()) {
        std::vector<text::Variant> row;
        for (int i = 0; i < st->columnCount(); ++i) row.push_back(st->value(i));
        out.push_back(std::move(row));
    }
    return out;
}

// SQLite's own checks of its keys and declared types.
TEST(StandInSchema, BuildsWithForeignKeysOnAndEveryReferenceNamesAKey) {
    HostDatabase db;
    EXPECT_EQ(db.value("PRAGMA foreign_keys").toInt(), 1);
    EXPECT_TRUE(rows(db.connection(), "PRAGMA foreign_key_check").empty());

    // SQLite accepts a REFERENCES clause to anything; a wrong one fails only when a row is written.
    auto fks = rows(db.connection(),
                    "SELECT M.NAME, F.\"table\", F.\"to\" FROM sqlite_schema M, pragma_foreign_key_list(M.NAME) F "
                    "WHERE M.TYPE = 'table'");
    // Without a minimum, a query that found no references would let the loop below pass without
    // checking anything.
    ASSERT_GT(fks.size(), 30u);
    for (const auto& fk : fks) {
        const std::string child = fk[0].toString(), parent = fk[1].toString(), column = fk[2].toString();
        SCOPED_TRACE(child + " -> " + parent + "." + column);
        // A parent column counts as a key if it is the whole primary key or the whole of a unique
        // index. The counts of 1 rule out a part of a wider key: with UNIQUE (A, B), a reference
        // to A alone finds no row here.
        auto key = rows(db.connection(), "SELECT 1 FROM pragma_table_info('" + parent + "') WHERE NAME = '" + column +
                                             "' AND PK > 0 AND (SELECT count(*) FROM pragma_table_info('" + parent +
                                             "') WHERE PK > 0) = 1 "
                                             "UNION SELECT 1 FROM pragma_index_list('" +
                                             parent +
                                             "') L, pragma_index_info(L.NAME) I "
                                             "WHERE L.\"unique\" = 1 AND I.NAME = '" +
                                             column + "' AND (SELECT count(*) FROM pragma_index_info(L.NAME)) = 1");
        EXPECT_FALSE(key.empty());
    }
}

TEST(StandInSchema, EveryColumnHasAnOracleTypeTheFrontEndCanClassify) {
    HostDatabase db;
    // regex_match needs the whole type to fit, so NUMBER(10,2) passes while a VARCHAR2 without a
    // length, or NUMBER(10,2) followed by anything else, fails.
    const std::regex oracle(R"(NUMBER(\(\d+(,\d+)?\))?|INTEGER|VARCHAR2\(\d+\)|CHAR\(\d+\)|DATE|CLOB|BLOB)");
    // Tables named sqlite_ are SQLite's own bookkeeping, whose columns do not carry Oracle types.
    auto columns = rows(db.connection(),
                        "SELECT M.NAME, C.NAME, C.TYPE FROM sqlite_schema M, pragma_table_info(M.NAME) C "
                        "WHERE M.TYPE = 'table' AND substr(M.NAME, 1, 7) <> 'sqlite_'");
    ASSERT_GT(columns.size(), 300u);
    for (const auto& c : columns)
        EXPECT_TRUE(std::regex_match(c[2].toString(), oracle))
            << c[0].toString() << "." << c[1].toString() << " " << c[2].toString();
}

TEST(Schema, DictionaryAnswersForStoredTables) {
    HostDatabase db;
    struct Case {
        const char* owner;
        const char* table;
        const char* column;
        const char* type;  // nullptr: no such column
    };
    // The dictionary gives the bare type name, without length or precision. The last two cases
    // miss for different reasons: a column the table lacks, and an existing table looked up under
    // the wrong owner.
    const Case cases[] = {
        {"KORVA_FIN", "CONTRATO_CAMBIO", "NUMERO_CONTRATO", "VARCHAR2"},
        {"KORVA_FIN", "CONTRATO_CAMBIO", "VALOR_TOTAL", "NUMBER"},
        {"KORVA_FIN", "CONTRATO_CAMBIO", "DATA_CONTRATO", "DATE"},
        {"KORVA_FIS", "EMPRESA", "LOGOTIPO", "BLOB"},
        {"KORVA", "KORVA_SESSION", "C_VALUE", "VARCHAR2"},
        {"KORVA", "EMPRESAS_PERMITIDAS", "CODIGO_EMPRESA", "NUMBER"},
        {"KORVA_FIN", "CONTRATO_CAMBIO", "NAO_EXISTE", nullptr},
        {"KORVA_FIS", "CONTRATO_CAMBIO", "NUMERO_CONTRATO", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + "." + c.table + "." + c.column);
        auto type =
            db.value("SELECT DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = ? AND TABLE_NAME = ? AND COLUMN_NAME = ?",
                     {c.owner, c.table, c.column});
        // A lookup that finds no row comes back as a null value, so a missing column is tested
        // with isNull.
        if (c.type) EXPECT_EQ(type.toString(), c.type);
        else EXPECT_TRUE(type.isNull());
    }
}

TEST(Schema, NumericKeysBoundAsTextFindTheirRow) {
    HostDatabase db;
    db.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
    // Each text must be compared as the number 237, so a leading zero or space makes no
    // difference.
    for (const char* key : {"237", "0237", " 237"})
        EXPECT_EQ(db.value("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :1", {key}).toString(), "Bradesco")
            << key;
    // A text that is only the beginning of the key must not match, which shows the comparison is
    // numeric and not by prefix.
    EXPECT_TRUE(db.value("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :1", {"23"}).isNull());
}

// The smallest contract the tables accept, with one invoice to link it to.
void contractWithInvoice(HostDatabase& db) {
    // Parents go in before the rows that name them: company 1 and bank 1 before contract 10, and
    // order 5 before invoice 7. The tests below rely on the ids 10 and 7.
    db.exec(R"(
        INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
        INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
        INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
        INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, OPERACAO, CODIGO_BANCO, MOEDA, VALOR_TOTAL)
            VALUES (10, 1, 'C', 1, 2, 1000);
        INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (5, 1);
        INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, VALOR_TOTAL) VALUES (7, 'INV-7', 5, 800);
    )");
}

TEST(Schema, InvoiceLinkIsStampedWithTheSessionUserAndClock) {
    HostDatabase db(HostOptions{.user = "ANA"});
    contractWithInvoice(db);
    // The clock must be set before the insert, since the stamp is taken when the row is written.
    // The 14:30 shows that the time of day is kept and not cut to the date.
    db.setClock(hostdb::testing::date(2026, 3, 2, 14, 30));
    // The insert names neither USUARIO_CRIACAO nor DATA_CRIACAO, so the values read back below are
    // filled in by the database.
    db.insert("KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO",
              {{"ID_MOVIMENTO_CONTRATO_CAMBIO", 1}, {"ID_CONTRATO_CAMBIO", 10}, {"ID_INVOICE", 7}, {"VALOR", 100.0}});
    EXPECT_EQ(db.value("SELECT USUARIO_CRIACAO FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO").toString(), "ANA");
    EXPECT_DOUBLE_EQ(db.value("SELECT DATA_CRIACAO FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO").toDouble(),
                     hostdb::testing::date(2026, 3, 2, 14, 30).days);
}

TEST(Schema, ContractWithLinksCannotBeDeletedAndLinkNeedsAnExistingInvoice) {
    HostDatabase db;
    contractWithInvoice(db);
    db.insert("KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO",
              {{"ID_MOVIMENTO_CONTRATO_CAMBIO", 1}, {"ID_CONTRATO_CAMBIO", 10}, {"ID_INVOICE", 7}, {"VALOR", 100.0}});
    // Link 1 still names contract 10, so the delete is refused and the links do not vanish along
    // with the contract.
    EXPECT_THROW(db.exec("DELETE FROM KORVA_FIN.CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 10"), db::DatabaseError);
    EXPECT_THROW(db.insert("KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO",
                           {{"ID_MOVIMENTO_CONTRATO_CAMBIO", 2}, {"ID_CONTRATO_CAMBIO", 10}, {"ID_INVOICE", 99}}),
                 std::exception);
    // The refused delete must leave the contract row in place.
    EXPECT_EQ(db.value("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO").toInt(), 1);
}

// SQLite's plans of the list's lookups.
TEST(StandInSchema, ListQueryReadsLinksThroughIndexes) {
    HostDatabase db;
    // What the contract list does per contract: sum its links, its expenses and their receipts.
    const char* lookups[] = {
        "SELECT sum(VALOR) FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 1",
        "SELECT sum(VALOR) FROM KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO WHERE ID_CONTRATO_CAMBIO = 1 AND TIPO = 'D'",
        "SELECT 1 FROM KORVA_FIN__RECEBIMENTO_FATURA WHERE ID_MOVIMENTO_CONTRATO_CAMBIO = 1",
        "SELECT 1 FROM KORVA_FIN__TITULO_PAGAR WHERE ID_CONTRATO_CAMBIO = 1",
        "SELECT 1 FROM KORVA_FIN__CONTRATO_CAMBIO WHERE DATA_CONTRATO BETWEEN 1 AND 2",
        "SELECT 1 FROM KORVA_FIN__CONTRATO_CAMBIO WHERE DATA_VALIDADE BETWEEN 1 AND 2",
    };
    for (const char* sql : lookups) {
        std::string plan;
        for (const auto& r : rows(db.connection(), std::string("EXPLAIN QUERY PLAN ") + sql))
            plan += r[3].toString() + "\n";
        // Both checks are needed: a plan of "SCAN ... USING COVERING INDEX" names an index but
        // still walks all of it, so only the absence of SCAN shows a real lookup.
        EXPECT_NE(plan.find("USING"), std::string::npos) << sql << "\n" << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << sql << "\n" << plan;
    }
}

TEST(Schema, TwoSessionsKeepTheirSessionRowsApartAndShareTheRest) {
    HostDatabase first(HostOptions{.user = "ANA", .shared = true});
    // Declared after first, so it is destroyed before the database that opened it.
    auto second = first.openSession("BRUNO");
    auto count = [](db::Connection& c, const char* table) {
        auto st = c.prepare(std::string("SELECT count(*) FROM ") + table);
        st->step();
        return st->value(0).toInt();
    };
    for (const char* table : {"KORVA.KORVA_SESSION", "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "KORVA.CLAUSULA_IN"}) {
        SCOPED_TRACE(table);
        const std::string t = table;
        // The tables share no column name, so one that takes the text literal is chosen for each.
        const std::string column = t == "KORVA.KORVA_SESSION" ? "NAME"
                                   : t == "KORVA.CLAUSULA_IN" ? "CARACTER"
                                                              : "DOCUMENTO";
        first.exec(std::string("INSERT INTO ") + table + " (" + column + ") VALUES ('*BDE*LANGUAGE')");
        EXPECT_EQ(count(first.connection(), table), 1);
        EXPECT_EQ(count(*second, table), 0);
        // With no WHERE clause, this would also remove the first session's row if the sessions
        // shared them; the count that follows shows it survives.
        second->prepare(std::string("DELETE FROM ") + table)->step();
        EXPECT_EQ(count(first.connection(), table), 1);
    }

    // Shared tables are shared: a company granted in one session is permitted in the other at once.
    first.exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz')");
    auto permitted = [&] {
        auto st = second->prepare("SELECT KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) FROM KORVA_FIS.EMPRESA");
        st->step();
        return st->value(0).toInt();
    };
    EXPECT_EQ(permitted(), 0);
    // Asking again before the grant gives a remembered 0 the chance to show itself: if the session
    // reused its earlier answer, the check after the grant would fail.
    EXPECT_EQ(permitted(), 0);
    first.exec("INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('BRUNO', 1)");
    EXPECT_EQ(permitted(), 1);
}


// A new database takes 16 KB pages (the file one too, whose WAL would fix the size if it came
// first); a database made with other pages opens with them and its rows.
TEST(StandInSchema, NewDatabasesTakeWidePagesAndOldOnesKeepTheirs) {
    // Goes straight to the sqlite3 API through the connection's handle, so the answers are
    // SQLite's own. The text belongs to the statement and is copied before finalize releases it.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    auto native = [](hostdb::HostConnection& c, const char* sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(c.handle(), sql, -1, &st, nullptr), SQLITE_OK) << sql;
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << sql;
        const std::string value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return value;
    };
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korva_pages_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block closes this connection before the directory is removed.
        auto fresh = hostdb::HostConnection::open((dir / "nova.db").string(), "ANA");
        EXPECT_EQ(native(*fresh, "PRAGMA page_size"), "16384");
        EXPECT_EQ(native(*fresh, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(native(*hostdb::HostConnection::open(":memory:", "ANA"), "PRAGMA page_size"), "16384");
    }
    const std::string oldPath = (dir / "antiga.db").string();
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(oldPath.c_str(), &old), SQLITE_OK);
    // The page size has to be set before the first table, because SQLite fixes it once the file
    // has content. The file is made with plain sqlite3 calls so that HostConnection's own settings
    // do not reach it.
    ASSERT_EQ(sqlite3_exec(old,
                           "PRAGMA page_size=4096; CREATE TABLE KORVA_FIN__NOTA (ID NUMBER(10) PRIMARY KEY); "
                           "INSERT INTO KORVA_FIN__NOTA VALUES (7);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closing first makes the next open find a finished file, as it would find one left by an
    // earlier run.
    sqlite3_close(old);
    {
        auto reopened = hostdb::HostConnection::open(oldPath, "ANA");
        EXPECT_EQ(native(*reopened, "PRAGMA page_size"), "4096");
        EXPECT_EQ(native(*reopened, "SELECT ID FROM KORVA_FIN__NOTA"), "7");
    }
    std::filesystem::remove_all(dir);
}
}  // namespace
