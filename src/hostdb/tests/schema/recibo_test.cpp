#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "host_database.h"

namespace {

using testsupport::date;
using testsupport::HostDatabase;
using testsupport::HostOptions;

TEST(ReciboStandIn, FormatsTaxpayerNumbers) {
    HostDatabase db;
    struct Caso {
        const char* funcao;
        const char* entrada;
        const char* saida;
    } casos[] = {
        {"KORVA__FORMATA_CNPJ", "12345678000190", "12.345.678/0001-90"},
        {"KORVA__FORMATA_CNPJ", "12.345.678/0001-90", "12.345.678/0001-90"},
        {"KORVA__FORMATA_CNPJ", "1234", "1234"},  // not a CNPJ: as typed
        {"KORVA__FORMATA_CPF", "12345678901", "123.456.789-01"},
        {"KORVA__FORMATA_RG_INSCRICAO", "110042490114", "110.042.490.114"},
        {"KORVA__FORMATA_RG_INSCRICAO", "ISENTO", "ISENTO"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(db.value(std::string("SELECT ") + c.funcao + "(?)", {c.entrada}).toString(), c.saida)
            << c.funcao << " " << c.entrada;
    EXPECT_TRUE(db.value("SELECT KORVA__FORMATA_CPF(NULL)").isNull());
}

void titulos(HostDatabase& db) {
    db.exec(R"(
        INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz'), (2, 'Filial');
        INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('ANA', 1), ('BRUNO', 1), ('BRUNO', 2);
        INSERT INTO KORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (7, 'Fornecedor Sete');
        INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO,
               DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, OBSERVACAO)
        VALUES (1, 1, 7, 'A-1', 46000, 46030, 46030, 100, 'frete'),
               (2, 1, 7, 'A-2', 46001, 46031, 46031, 200, NULL),
               (3, 2, 7, 'B-1', 46002, 46032, 46032, 300, 'juros');
    )");
}

struct TempFile {
    TempFile() : path(std::filesystem::temp_directory_path() / ("recibo-" + std::to_string(getpid()) + ".db")) {}
    ~TempFile() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    }
    std::filesystem::path path;
};

std::string texto(hostdb::HostConnection& c, const std::string& sql) {
    auto st = c.prepare(sql);
    return st->step() ? st->value(0).toString() : std::string("<sem linha>");
}

TEST(ReciboStandIn, TwoSessionsEachReadTheirOwnSelectionUnderKeyZero) {
    TempFile file;
    HostDatabase ana(HostOptions{.user = "ANA", .path = file.path.string()});
    titulos(ana);
    auto bruno = ana.openSession("BRUNO");
    ana.exec("INSERT INTO KORVA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)");
    bruno->executeNative("INSERT INTO KORVA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 2), (0, 3)");
    const std::string numeros = "SELECT KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_NUMERO_TITULO(7, NULL)";
    EXPECT_EQ(texto(ana.connection(), numeros), "A-1");
    EXPECT_EQ(texto(*bruno, numeros), "A-2, B-1");
    // Clearing one session's list leaves the other's.
    bruno->executeNative("DELETE FROM KORVA__CLAUSULA_IN WHERE CHAVE = 0");
    EXPECT_EQ(texto(ana.connection(), numeros), "A-1");
    EXPECT_EQ(texto(*bruno, numeros), "");
}

TEST(ReciboStandIn, TextsOfTheSelectedTitlesOfOneSupplier) {
    HostDatabase db(HostOptions{.user = "ANA"});
    titulos(db);
    db.exec("INSERT INTO KORVA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1), (0, 2), (0, 3), (5, 3)");
    auto f = [&](const char* nome, const text::Variant& dia = {}) {
        return db.value(std::string("SELECT trim(KORVA_FIN__PKG_TITULO_PAGAR__") + nome + "(7, ?))", {dia}).toString();
    };
    // Title 3 belongs to a company ANA may not see.
    EXPECT_EQ(f("CONCATENA_NUMERO_TITULO"), "A-1, A-2");
    EXPECT_EQ(f("CONCATENA_DATA_EMISSAO"), "09/12/2025, 10/12/2025");
    EXPECT_EQ(f("CONCATENA_DATA_VENCIMENTO"), "08/01/2026, 09/01/2026");
    EXPECT_EQ(f("CONCATENA_OBS_TITULO_RECIBO"), "frete");

    // Under a layout of one payment date, only the titles paid that day.
    db.exec(R"(
        UPDATE KORVA__CONFIG_KORVA SET IMPRIME_RECIBO_PAGAR = 'LAYOUT_C';
        INSERT INTO KORVA__CONFIG_KORVA (IMPRIME_RECIBO_PAGAR) SELECT 'LAYOUT_C' WHERE NOT EXISTS (SELECT 1 FROM KORVA__CONFIG_KORVA);
        INSERT INTO KORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR)
        VALUES (1, 2, 46040.5, 50);
    )");
    EXPECT_EQ(f("CONCATENA_NUMERO_TITULO", date(2026, 1, 18)), "A-2");
    EXPECT_EQ(f("CONCATENA_NUMERO_TITULO", date(2026, 1, 19)), "");
    EXPECT_EQ(f("CONCATENA_NUMERO_TITULO"), "");
}

TEST(ReciboStandIn, NetValueOfTheViewAgreesWithTheUpdatedValue) {
    HostDatabase db;
    titulos(db);
    db.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET MULTA = 10, MORA_DIARIA = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    db.setClock(date(2026, 1, 18));  // ten days after the due date
    for (int chave : {1, 2}) {
        SCOPED_TRACE(chave);
        const double atualizado =
            db.value("SELECT KORVA_FIN__PKG_TITULO_PAGAR__VALOR_ATUALIZADO(?, NULL)", {chave}).toDouble();
        EXPECT_DOUBLE_EQ(db.value("SELECT KORVA_FIN__VALOR_LIQUIDO_PAGAR(?)", {chave}).toDouble(), atualizado);
        EXPECT_DOUBLE_EQ(
            db.value("SELECT VALOR_LIQUIDO FROM KORVA_FIN__V_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?", {chave})
                .toDouble(),
            atualizado);
    }
    EXPECT_DOUBLE_EQ(db.value("SELECT KORVA_FIN__VALOR_LIQUIDO_PAGAR(1)").toDouble(), 100 + 10 + 10);
    // Liquidated five days late: what was owed that day, not the 0 still owed now.
    db.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET DATA_BAIXA = 46035 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    EXPECT_DOUBLE_EQ(db.value("SELECT KORVA_FIN__VALOR_LIQUIDO_PAGAR(1)").toDouble(), 100 + 10 + 5);
}

}  // namespace
