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
        while (st->step()) {
        }
    }
    HostDatabase db_;
    const double today_ = testsupport::date(2026, 3, 16).days;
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
    EXPECT_EQ(db_.value("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1").toInt(), 1);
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
    const char* sql = "SELECT /*PRG# 3496*/ 1 FROM ALL_TAB_COLUMNS WHERE OWNER = 'KORVA_FIN' "
                      "AND TABLE_NAME = 'CONTRATO_CAMBIO' AND COLUMN_NAME = :COLUMN_NAME";
    EXPECT_EQ(db_.value(sql, {"VALOR_DESAGIO"}).toInt(), 1);
    EXPECT_TRUE(db_.value(sql, {"valor_desagio"}).isNull());  // names compare as stored, in upper case
}

TEST_F(OracleStatements, InconsistencyBlocks) {
    db_.exec("INSERT INTO KORVA_FIS__INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, ESPECIE, DESCRICAO_ERRO) "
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

// The contract list's main query, with the joins and conditions the list needs.
const char* const kContractList = R"(
SELECT C.ID_CONTRATO_CAMBIO, C.CODIGO_EMPRESA, C.NUMERO_CONTRATO,
       DECODE(C.OPERACAO, 'F', 'P', C.OPERACAO) OPERACAO,
       C.DATA_CONTRATO, C.DATA_VALIDADE, C.VALOR_TOTAL, C.VALOR_CAMBIO,
       CC.NUMERO_CONTA CONTA_CORRENTE, CC.NOME DESC_CONTA_CORRENTE, CC.CODIGO_INDICE CODIGO_INDICE_CC, ICC.CIFRA CIFRA_CC,
       L.CONTA, L.DESCRICAO DESC_CONTA_CONTABIL, H.DESCRICAO DESC_HISTORICO, B.NOME BANCO, I.DESCRICAO INDICE, I.CIFRA,
       O.DESCRICAO DESC_OBJETO_CUSTO, P.DESCRICAO PRODUTO_FINANCEIRO,
       DECODE(C.OPERACAO, 'C', 'ACC', 'E', 'ACE', 'Pronto') DESCRICAO_OPERACAO,
       NVL((SELECT SUM(M.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
             WHERE M.ID_CONTRATO_CAMBIO = C.ID_CONTRATO_CAMBIO), 0) VALOR_APLICADO,
       NVL((SELECT SUM(D.VALOR) FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO D
             WHERE D.ID_CONTRATO_CAMBIO = C.ID_CONTRATO_CAMBIO AND D.TIPO = 'D'), 0) / NVL(C.VALOR_CAMBIO, 1) VALOR_DESPESA,
       V.VALOR_VINCULADO, V.VALOR_LIQUIDACAO
  FROM KORVA_FIN.CONTRATO_CAMBIO C
  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO
  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.MOEDA
  LEFT JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR
  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = C.SEQUENCIAL_MOVIMENTO_BANCARIO
  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KORVA_FIN.INDICE ICC ON ICC.CODIGO_INDICE = CC.CODIGO_INDICE
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL L ON L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL
  LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = C.CODIGO_HISTORICO
  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO
  LEFT JOIN KORVA_FIN.PRODUTO_FINANCEIRO P ON P.ID_PRODUTO_FINANCEIRO = C.ID_PRODUTO_FINANCEIRO
  LEFT JOIN (SELECT M.ID_CONTRATO_CAMBIO, SUM(M.VALOR) VALOR_VINCULADO,
                    SUM(CASE WHEN R.ID_MOVIMENTO_CONTRATO_CAMBIO IS NOT NULL THEN M.VALOR END) VALOR_LIQUIDACAO
               FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
               JOIN KORVA_VEN.INVOICE IV ON IV.ID_INVOICE = M.ID_INVOICE
               JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IV.ID_ORDEM_VENDA
               LEFT JOIN (SELECT DISTINCT RF.ID_MOVIMENTO_CONTRATO_CAMBIO FROM KORVA_FIN.RECEBIMENTO_FATURA RF
                           LEFT JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT
                                  ON RT.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER) R
                      ON R.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO
              GROUP BY M.ID_CONTRATO_CAMBIO) V ON V.ID_CONTRATO_CAMBIO = C.ID_CONTRATO_CAMBIO
 WHERE (NVL(:CODIGO_EMPRESA, 0) = 0 OR C.CODIGO_EMPRESA = :CODIGO_EMPRESA)
   AND KORVA.PERMISSAO_EMPRESA(C.CODIGO_EMPRESA) = 1
   AND TRUNC(DECODE(:TIPO, 'V', C.DATA_VALIDADE, C.DATA_CONTRATO)) BETWEEN :DATA_INICIAL AND :DATA_FINAL
)";

TEST_F(OracleStatements, ContractListShowsEveryOperationInTheDefaultPeriod) {
    auto st = db_.connection().prepare(kContractList);
    st->bind("CODIGO_EMPRESA", 0);
    st->bind("TIPO", "E");
    st->bind("DATA_INICIAL", text::DateTime{today_ - 30});
    st->bind("DATA_FINAL", text::DateTime{today_});
    std::set<std::string> operations;
    int rows = 0, withLinks = 0, liquidated = 0;
    while (st->step()) {
        ++rows;
        operations.insert(st->value(3).toString());
        if (st->value(21).toDouble() > 0) ++withLinks;
        if (!st->value(24).isNull()) ++liquidated;
        EXPECT_FALSE(st->value(15).isNull());  // bank
        EXPECT_FALSE(st->value(16).isNull());  // currency
    }
    EXPECT_GE(rows, 10);
    EXPECT_EQ(operations, (std::set<std::string>{"P", "C", "E"}));
    EXPECT_GE(withLinks, 5);
    EXPECT_GE(liquidated, 1);

    // The user who may see only the head office sees only its contracts.
    db_.setUser("CONSULTA");
    st->reset();
    std::set<std::int64_t> companies;
    while (st->step()) companies.insert(st->value(1).toInt64());
    EXPECT_EQ(companies, (std::set<std::int64_t>{1}));
}

}  // namespace
