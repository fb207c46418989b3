// The contract's rules on their own: no screen, no database. The save checks read a row given
// as a set of filled-in fields; the lookups they ask are counted.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "contrato_regras.h"

namespace {

using namespace exchange_contracts::regras;

TEST(ContractRules, OperationVocabulary) {
    struct Case {
        const char* codigo;
        const char* legenda;
        const char* produto;
    };
    const Case cases[] = {
        {"P", "Pronto", "CP"}, {"C", "ACC", "ACC"},
        {"E", "ACE", "ACE"},   {"F", "Pronto", "F"},  // older ready rows: shown as ready, no product code of their own
        {"X", "", "X"},        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(legendaOperacao(c.codigo), c.legenda);
        EXPECT_EQ(produtoDaOperacao(c.codigo), c.produto);
    }
    // The SQL forms say the same as the functions (the stand-in database runs them in the screens' tests).
    EXPECT_EQ(sqlCodigoOperacao("C.OPERACAO"), "DECODE(C.OPERACAO, 'F', 'P', C.OPERACAO)");
    EXPECT_EQ(sqlLegendaOperacao("C.OPERACAO"),
              "DECODE(C.OPERACAO, 'P', 'Pronto', 'F', 'Pronto', 'C', 'ACC', 'E', 'ACE')");
    EXPECT_EQ(sqlProdutoDaOperacao(":OPERACAO"), "DECODE(:OPERACAO, 'P', 'CP', 'C', 'ACC', 'E', 'ACE', :OPERACAO)");
}

TEST(ContractRules, CompanyOrHeadOfficeIsBound) {
    const std::string sql = sqlEmpresaOuMatriz("CT");
    EXPECT_EQ(sql,
              "(CT.CODIGO_EMPRESA = :EMPRESA OR CT.CODIGO_EMPRESA IN "
              "(SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))");
}

TEST(ContractRules, NewContract) {
    EXPECT_TRUE(recusaInclusao(0).has_value());  // the entry for all companies
    EXPECT_TRUE(recusaInclusao(-1).has_value());
    EXPECT_EQ(recusaInclusao(0).value_or(""),
              "A Empresa precisa ser informada! Por favor escolha uma empresa diferente de (00) Todas.");
    EXPECT_FALSE(recusaInclusao(3).has_value());
    const NovoContrato n = novoContrato(41, 3);
    EXPECT_EQ(n.id, 41);
    EXPECT_EQ(n.operacao, "P");
    EXPECT_EQ(n.empresa, 3);
}

// A contract with the given fields empty; the lookups answer as told and count their calls.
struct Linha {
    std::set<std::string> vazios;
    bool contaCorrenteEditavel = true;
    int plano = 0;
    std::int64_t objetos = 0;
    bool permitido = true;
    int consultas = 0;

    Gravacao gravacao() {
        Gravacao g;
        g.vazio = [this](std::string_view campo) { return vazios.count(std::string(campo)) > 0; };
        g.contaCorrenteEditavel = contaCorrenteEditavel;
        g.planoContasUnificado = plano;
        g.objetosDaConta = [this] {
            ++consultas;
            return objetos;
        };
        g.objetoPermitido = [this] {
            ++consultas;
            return permitido;
        };
        return g;
    }
};

// The checks run in this order; each case leaves its field and every later one empty, so only
// the order can make its refusal the one given.
TEST(ContractRules, RequiredFieldsInOrderWithTheirTabAndFocus) {
    struct Case {
        std::set<std::string> vazios;
        const char* mensagem;
        const char* controle;
        const char* aba;
    };
    const Case cases[] = {
        {{"CODIGO_BANCO", "MOEDA", "DATA_CONTRATO", "CONTA_CORRENTE", "CODIGO_CONTA_CONTABIL", "CODIGO_HISTORICO",
          "DATA_CREDITO"},
         "O banco precisa ser informado!",
         "DBEditCODIGO_BANCO",
         "tsGeral"},
        {{"MOEDA", "DATA_CONTRATO", "CONTA_CORRENTE", "CODIGO_CONTA_CONTABIL", "CODIGO_HISTORICO", "DATA_CREDITO"},
         "A moeda precisa ser informada!",
         "DBEditMOEDA",
         "tsGeral"},
        {{"DATA_CONTRATO", "CONTA_CORRENTE", "CODIGO_CONTA_CONTABIL", "CODIGO_HISTORICO", "DATA_CREDITO"},
         "A data do contrato precisa ser informada!",
         "DBDateEditDATA_CONTRATO",
         "tsGeral"},
        {{"CONTA_CORRENTE", "CODIGO_CONTA_CONTABIL", "CODIGO_HISTORICO", "DATA_CREDITO"},
         "A conta corrente precisa ser informada!",
         "DBEditCONTA_CORRENTE",
         "tsLiberacaoCredito"},
        {{"CODIGO_CONTA_CONTABIL", "CODIGO_HISTORICO", "DATA_CREDITO"},
         "A conta contábil precisa ser informada!",
         "DBEditCODIGO_CONTA_CONTABIL",
         "tsLiberacaoCredito"},
        {{"CODIGO_HISTORICO", "DATA_CREDITO"},
         "O histórico precisa ser informado!",
         "DBEditCODIGO_HISTORICO",
         "tsLiberacaoCredito"},
        {{"DATA_CREDITO"},
         "A data do movimento bancário precisa ser informada!",
         "cxDBDateEdit1",
         "tsLiberacaoCredito"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mensagem);
        Linha linha{c.vazios};
        linha.plano = 1;
        const std::optional<Recusa> r = verificaGravacao(linha.gravacao());
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, (Recusa{c.mensagem, Gravidade::Informacao, c.aba, c.controle}));
        EXPECT_EQ(linha.consultas, 0);  // a missing field refuses before any lookup
    }
    Linha cheia;
    EXPECT_EQ(verificaGravacao(cheia.gravacao()), std::nullopt);
    // Fields no check reads do not matter.
    Linha outros{{"NUMERO_CONTRATO", "OBSERVACAO", "CODIGO_OBJETO_CUSTO", "VALOR_TOTAL"}};
    EXPECT_EQ(verificaGravacao(outros.gravacao()), std::nullopt);
}

// Altering: the account edit is locked, so a contract stored without an account is not asked for
// one; the next check speaks instead.
TEST(ContractRules, AccountOnlyWhileItsEditIsOpen) {
    Linha linha{{"CONTA_CORRENTE", "CODIGO_CONTA_CONTABIL"}};
    linha.contaCorrenteEditavel = false;
    EXPECT_EQ(verificaGravacao(linha.gravacao()).value().controle, "DBEditCODIGO_CONTA_CONTABIL");
    Linha soConta{{"CONTA_CORRENTE"}};
    soConta.contaCorrenteEditavel = false;
    EXPECT_EQ(verificaGravacao(soConta.gravacao()), std::nullopt);
}

// The cost-object check of the unified chart: only an account listing several objects refuses
// one it does not list; the answer is an error box that leaves the user where they are.
TEST(ContractRules, CostObjectOfTheUnifiedChart) {
    struct Case {
        const char* name;
        int plano;
        std::int64_t objetos;
        bool permitido;
        bool recusado;
        int consultas;  // lookups asked
    };
    const Case cases[] = {
        {"several listed, not this one", 1, 3, false, true, 2},
        {"several listed, this one", 1, 3, true, false, 2},
        {"one listed: the screen fills it in", 1, 1, false, false, 1},
        {"none listed", 1, 0, false, false, 1},
        {"budget codes: no check", 0, 3, false, false, 0},
        {"another setting: no check", 2, 3, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Linha linha;
        linha.plano = c.plano;
        linha.objetos = c.objetos;
        linha.permitido = c.permitido;
        const std::optional<Recusa> r = verificaGravacao(linha.gravacao());
        EXPECT_EQ(r.has_value(), c.recusado);
        if (r) {
            EXPECT_EQ(*r,
                      (Recusa{"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ",
                              Gravidade::Erro, "", ""}));
        }
        EXPECT_EQ(linha.consultas, c.consultas);
    }
}

TEST(ContractRules, WhichChildActionsSaveTheContractFirst) {
    using A = AcaoFilha;
    using E = EstadoContrato;
    const GravacaoAntes nao{false, false}, gravaEdita{true, true}, soGrava{true, false};
    struct Caso {
        A acao;
        GravacaoAntes incluindo, alterando;
    };
    const Caso casos[] = {
        {A::IncluiDespesa, gravaEdita, gravaEdita},
        {A::AlteraDespesa, nao, nao},
        {A::ExcluiDespesa, nao, nao},
        {A::IncluiOrdemPagamento, gravaEdita, nao},
        {A::AlteraOrdemPagamento, gravaEdita, gravaEdita},
        {A::ExcluiOrdemPagamento, gravaEdita, gravaEdita},
        {A::IncluiInvoice, gravaEdita, gravaEdita},
        {A::AlteraInvoice, gravaEdita, gravaEdita},
        {A::ExcluiInvoice, gravaEdita, gravaEdita},
        {A::IncluiTitulo, gravaEdita, gravaEdita},
        {A::VinculaTitulo, gravaEdita, gravaEdita},
        {A::DesvinculaTitulo, gravaEdita, gravaEdita},
        {A::ExcluiTitulo, gravaEdita, gravaEdita},
        {A::AlteraTitulo, nao, soGrava},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.acao));
        EXPECT_EQ(gravacaoAntes(c.acao, E::Incluindo), c.incluindo);
        EXPECT_EQ(gravacaoAntes(c.acao, E::Alterando), c.alterando);
        // A stored contract that is only browsed has nothing to save.
        EXPECT_EQ(gravacaoAntes(c.acao, E::Gravado), nao);
    }
}

}  // namespace
