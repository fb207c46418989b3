// The statements the screens send, in the Oracle dialect, against the schema and the demo data.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host_database.h"
#include "hostdb/schema.h"

namespace {

using testsupport::HostDatabase;

class OracleStatements : public ::testing::Test {
protected:
    void SetUp() override {
        db_.setClock(testsupport::date(2026, 3, 16, 10, 15));
        hostdb::loadDemoData(db_.connection());
    }
    void run(const std::string& sql, std::initializer_list<std::pair<const char*, text::Variant>> binds = {}) {
        auto st = db_.connection().prepare(sql);
        for (const auto& [name, value] : binds) st->bind(name, value);
        while (st->step()) {}
    }
    HostDatabase db_;
};

TEST_F(OracleStatements, DenialsPerUser) {
    const char* denials =
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";
    for (auto [user, denied] : {std::pair{"KORVA", 0}, {"CONSULTA", 1}, {"OUTRO", 0}}) {
        db_.setUser(user);
        auto st = db_.connection().prepare(denials);
        ASSERT_TRUE(st->step());
        EXPECT_EQ(st->column(0).name, "NO_INSERT");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(st->value(i).toInt(), denied) << user << " " << st->column(i).name;
    }
}

TEST_F(OracleStatements, CompanyOfTheSessionAndPermittedCompanies) {
    run("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    run("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", 3}});
    EXPECT_EQ(db_.value("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual").toInt(), 3);
    EXPECT_EQ(db_.value("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")
                  .toString(),
              "Korva Trading Exportadora Ltda.");
    db_.setUser("CONSULTA");
    std::set<std::int64_t> permitted;
    auto st = db_.connection().prepare("SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS");
    while (st->step()) permitted.insert(st->value(0).toInt64());
    EXPECT_EQ(permitted, (std::set<std::int64_t>{1}));
    EXPECT_EQ(
        db_.value("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1").toInt(),
        1);
}

TEST_F(OracleStatements, ErrorTextOfARealFailure) {
    std::string raw;
    try {
        run("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:1, :2)", {{"1", 237}, {"2", "Outro"}});
    } catch (const db::DatabaseError& e) {
        raw = e.what();
    }
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(db_.value("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual", {raw}).toString(),
              "Registro já cadastrado: já existe um registro com o mesmo valor (KORVA_FIN.BANCO.CODIGO_BANCO).");
}

TEST_F(OracleStatements, DictionaryLookupOfAColumn) {
    const char* sql =
        "SELECT /*PRG# 3496*/ 1 FROM ALL_TAB_COLUMNS WHERE OWNER = 'KORVA_FIN' "
        "AND TABLE_NAME = 'CONTRATO_CAMBIO' AND COLUMN_NAME = :COLUMN_NAME";
    EXPECT_EQ(db_.value(sql, {"VALOR_DESAGIO"}).toInt(), 1);
    EXPECT_TRUE(db_.value(sql, {"valor_desagio"}).isNull());  // names compare as stored, in upper case
}

TEST_F(OracleStatements, InconsistencyBlocks) {
    db_.exec(
        "INSERT INTO KORVA_FIS__INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, ESPECIE, DESCRICAO_ERRO) "
        "VALUES (1, 46097, 'CTB', 'Conta sem histórico')");
    run("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    auto st = db_.connection().prepare(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao from korva_fis.inconsistencia_contabilizacao i "
        "order by i.data, i.especie");
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->value(st->columnCount() - 1).toString(), "Conta sem histórico");
    EXPECT_FALSE(st->step());
    st.reset();
    run("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(db_.value("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
}

TEST_F(OracleStatements, SequencesStartAfterTheDemoKeys) {
    struct Case {
        const char* sequence;
        const char* maxKey;
    };
    const Case cases[] = {
        {"KORVA_FIN.SQ_CONTRATO_CAMBIO", "SELECT MAX(ID_CONTRATO_CAMBIO) FROM KORVA_FIN.CONTRATO_CAMBIO"},
        {"korva_fin.sq_contrato_cambio_movimento",
         "SELECT MAX(ID_CONTRATO_CAMBIO_MOVIMENTO) FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO"},
        {"KORVA_FIN.SQ_MOVIMENTO_CONTRATO_CAMBIO",
         "SELECT MAX(ID_MOVIMENTO_CONTRATO_CAMBIO) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO"},
        {"KORVA_FIN.SQ_ORDEM_PAGAMENTO_CONTRATO",
         "SELECT MAX(ID_ORDEM_PAGAMENTO_CONTRATO) FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO"},
        {"KORVA_FIN.SQ_TITULO_PAGAR", "SELECT MAX(SEQUENCIAL_TITULO_PAGAR) FROM KORVA_FIN.TITULO_PAGAR"},
    };
    for (const auto& c : cases) {
        const auto max = db_.value(c.maxKey).toInt64();
        EXPECT_GT(max, 0) << c.sequence;
        EXPECT_EQ(db_.value(std::string("SELECT ") + c.sequence + ".NEXTVAL SEQUENCIAL FROM DUAL").toInt64(), max + 1)
            << c.sequence;
    }
}

}  // namespace
