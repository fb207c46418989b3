// The demo's payable titles beyond those of the contracts: one title of every origin and approval
// state, in reais and in foreign currency, with payments (one reversed), modality rows, an
// electronic-payment item still without return, visa and approval events, an abatement, a
// customer's title and a payee account; plain titles enough for a listing of several pages; the
// finance users who see every title, only their own, or have no employee row. Dates are counted
// from the session's today, as the rest of the demo.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema/demo_rows.h"
#include "hostdb/schema/demo_payables.h"
#include "platform/text/format.h"

namespace hostdb::schema {

namespace {

using text::Variant;

using Linhas = DemoRows;

Variant dia(double d) { return text::DateTime{d}; }

constexpr int kReal = 1, kDolar = 2, kEuro = 3;

// The head office's logo for the listings: a small PNG, 32 x 16.
const unsigned char kLogotipo[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x20, 0x00, 0x00, 0x00, 0x10, 0x08, 0x02, 0x00, 0x00, 0x00, 0xf8, 0x62, 0xea, 0x0e, 0x00, 0x00, 0x00,
    0x30, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x10, 0xb1, 0xe9, 0xa1, 0x29, 0x62, 0x00, 0xe2, 0xd7, 0x1f,
    0x7e, 0xd1, 0x08, 0xd1, 0xd7, 0x02, 0x4c, 0xdf, 0x8d, 0x5a, 0x40, 0xa4, 0x05, 0x54, 0x4b, 0x45, 0xa3, 0x16,
    0x0c, 0x5e, 0x0b, 0x86, 0x4e, 0x32, 0x1d, 0xca, 0x65, 0x11, 0x4d, 0x11, 0x00, 0xae, 0xaf, 0xb9, 0x12, 0xac,
    0xbf, 0x7f, 0x99, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// Titles for the detail screen, numbered "DET-...": one of every origin, open and pending, with
// nothing else on it; then one for each thing the screen treats apart (the taxation link, the
// cheque asked for, payments, incoming notas, a settlement against receipts, a conversion, the
// approval states, a budget code's minimum of days). All of the trading company, in reais but for
// the converted one; the head office's listing keeps its length.
void detailTitles(HostConnection& conn, double today) {
    Linhas titulo(conn, "KORVA_FIN__TITULO_PAGAR",
                  {"SEQUENCIAL_TITULO_PAGAR",
                   "ORIGEM",
                   "SITUACAO_APROVACAO",
                   "CODIGO_EMPRESA",
                   "CODIGO_EMPRESA_LOCAL",
                   "CODIGO_INDICE",
                   "CODIGO_FORNECEDOR",
                   "VALOR",
                   "DATA_EMISSAO",
                   "DATA_VENCIMENTO_ORIGINAL",
                   "DATA_VENCIMENTO",
                   "NUMERO_TITULO",
                   "SEQUENCIAL_ESPECIE_TITULO",
                   "NUMERO_TITULO_BANCO",
                   "USUARIO_CRIACAO",
                   "CODIGO_USUARIO",
                   "MODALIDADE_PAGAMENTO",
                   "TIPO_DESCONTO",
                   "MULTA",
                   "MORA_DIARIA",
                   "SEQUENCIAL_NOTA_ENTRADA",
                   "ID_CONTRATO",
                   "DOCUMENTO",
                   "CODIGO_CLIENTE",
                   "ID_ORDEM_VENDA",
                   "SEQUENCIAL_TRIBUTACAO_ENTRADA",
                   "PEDIDO_CHEQUE",
                   "DATA_BAIXA",
                   "VALOR_PAGO",
                   "CODIGO_TIPO_BAIXA",
                   "USUARIO_BAIXA",
                   "DATA_CRIACAO"});
    struct Titulo {
        int chave;
        const char* origem;
        const char* situacao;
        int empresa, moeda, fornecedor;
        double valor, vence;
        const char* numero;
        int especie;
        Variant nota, contrato, documento, cliente, ordem, tributacao;
        int cheque = 0;
        int baixa = 0;  // the write-off kind of a title settled in full, days ago
    };
    constexpr int kCompensacao = 4, kConversao = 5;
    // Write-off kinds; a settlement against the customer's receipts is 'CD'.
    Linhas tipoBaixa(conn, "KORVA_FIN__TIPO_BAIXA", {"CODIGO_TIPO_BAIXA", "DESCRICAO", "PAGAR", "TIPO"});
    tipoBaixa.add({1, "Pagamento bancário", 1, "B"});
    tipoBaixa.add({2, "Cheque", 1, "C"});
    tipoBaixa.add({3, "Dinheiro", 1, "D"});
    tipoBaixa.add({kCompensacao, "Compensação com recebimentos", 1, "CD"});
    tipoBaixa.add({kConversao, "Conversão de títulos", 1, Variant()});

    const Titulo titulos[] = {
        {1201, "M", "N", 3, kReal, 7003, 4800.00, 20, "DET-M-1", 1},
        {1202, "T", "N", 3, kReal, 7001, 2150.00, 22, "DET-T-1", 2, {}, 1},
        {1203, "A", "N", 3, kReal, 7002, 1500.00, 8, "DET-A-1", 2},
        {1204, "D", "N", 3, kReal, 7001, 2300.00, 18, "DET-D-1", 3},
        {1205, "P", "N", 3, kReal, 7003, 7500.00, 35, "DET-P-1", 2},
        {1206, "C", "N", 3, kReal, 7004, 950.00, 12, "DET-C-1", 2, {}, {}, "501"},
        {1207, "O", "N", 3, kReal, 7002, 5616.00, 25, "DET-O-1", 2},
        {1208, "L", "N", 3, kReal, 7004, 8900.00, 3, "DET-L-1", 2},
        {1209, "D", "N", 3, kReal, 7003, 1234.56, 16, "DET-TRIB", 1, {}, {}, {}, {}, {}, 77},
        {1210, "D", "N", 3, kReal, 7001, 3320.00, 14, "DET-CHEQUE", 1, {}, {}, {}, {}, {}, {}, 1},
        {1211, "D", "N", 3, kReal, 7002, 3000.00, 10, "DET-HIST", 1},
        {1212, "M", "N", 3, kReal, 7003, 3600.00, 15, "DET-NOTA", 1, 9002},
        {1213, "M", "N", 3, kReal, 7003, 3600.00, 45, "DET-NOTA-2", 1, 9002},
        {1214, "D", "N", 3, kReal, 7002, 2100.00, 5, "DET-COMP", 1, {}, {}, {}, 8001, 1, {}, 0, kCompensacao},
        {1215, "D", "N", 3, kDolar, 7002, 1080.00, 25, "DET-CONV-ORIGEM", 1, {}, {}, {}, {}, {}, {}, 0, kConversao},
        {1216, "D", "A", 3, kReal, 7001, 4100.00, 21, "DET-APROV", 1},
        {1217, "D", "V", 3, kReal, 7003, 2640.00, 24, "DET-VISTO", 1},
        {1218, "D", "N", 3, kReal, 7002, 5200.00, 10, "DET-PRAZO", 1},
    };
    const double emissao = today - 2;
    for (const Titulo& t : titulos) {
        const bool baixado = t.baixa != 0;
        titulo.add({t.chave,
                    t.origem,
                    t.situacao,
                    t.empresa,
                    t.empresa,
                    t.moeda,
                    t.fornecedor,
                    t.valor,
                    dia(emissao),
                    dia(today + t.vence),
                    dia(today + t.vence),
                    t.numero,
                    t.especie,
                    ".",
                    "KORVA",
                    1,
                    "00",
                    "P",
                    10.0,
                    0.8,
                    t.nota,
                    t.contrato,
                    t.documento,
                    t.cliente,
                    t.ordem,
                    t.tributacao,
                    t.cheque,
                    baixado ? dia(today - 1) : Variant(),
                    baixado ? Variant(t.valor) : Variant(),
                    baixado ? Variant(t.baixa) : Variant(),
                    baixado ? Variant("KORVA") : Variant(),
                    dia(emissao + 0.375)});
    }

    // The trading company asks 5 days from emission to due date, and 20 for bank charges (4101),
    // which only the title of the minimum is charged to.
    packages::Sql minimo(conn.handle(),
                         "UPDATE KORVA_FIN__PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 5 WHERE CODIGO_EMPRESA = 3");
    minimo.step();
    Linhas parametroEmpenho(conn, "KORVA_FIN__PARAMETROS_EMPENHO",
                            {"ID_PARAMETRO", "CODIGO_EMPENHO", "DIAS_MINIMO_VENCIMENTO"});
    parametroEmpenho.add({3, 4101, 20});

    // Cost rows: the expense title's species asks for a distribution, which adds up to its value.
    Linhas historico(conn, "KORVA_FIS__HISTORICO", {"ID_HISTORICO", "CODIGO_HISTORICO", "DESCRICAO"});
    historico.add({1, 301, "Pagamento a fornecedor"});
    historico.add({2, 302, "Despesa bancária"});
    Linhas custo(conn, "KORVA_FIN__CUSTO_TITULO_PAGAR",
                 {"ID_CUSTO_TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "VALOR",
                  "OBSERVACAO", "ID_HISTORICO", "ORIGEM"});
    custo.add({1, 1204, 4102, 3, 1500.00, "Juros do trimestre", 1, Variant()});
    custo.add({2, 1204, 4103, Variant(), 800.00, Variant(), 1, Variant()});
    custo.add({3, 1216, 4102, 3, 4100.00, Variant(), 1, Variant()});
    custo.add({4, 1217, 4102, 3, 2640.00, Variant(), 1, Variant()});
    custo.add({5, 1218, 4101, 2, 5200.00, Variant(), 2, Variant()});

    // Incoming notas: the one of the first origin-M title, and one paid by two titles.
    Linhas nota(conn, "KORVA_MAT__NOTA_ENTRADA",
                {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "NOTA_ENTRADA", "ESPECIE", "SERIE",
                 "DATA_ENTRADA", "DATA_EMISSAO", "VALOR_TOTAL", "ORIGEM"});
    nota.add({9001, 1, 7001, 55120, "NFE", "1", dia(today - 9), dia(today - 10), 18450.00, "M"});
    nota.add({9002, 3, 7003, 3318, "NFE", "2", dia(today - 2), dia(today - 3), 7200.00, "M"});
    Linhas vencimento(conn, "KORVA_MAT__VENCIMENTOS_NOTA",
                      {"ID_VENCIMENTO_NOTA", "SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_TITULO_PAGAR", "DATA_VENCIMENTO",
                       "VALOR", "VALOR_PAGO"});
    vencimento.add({1, 9002, 1212, dia(today + 15), 3600.00, 0.0});
    vencimento.add({2, 9002, 1213, dia(today + 45), 3600.00, 0.0});

    // Part of the payments' history: a third paid yesterday.
    Linhas movimento(conn, "KORVA_FIN__MOVIMENTO_BANCARIO",
                     {"SEQUENCIAL_MOVIMENTO_BANCARIO", "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_ESPECIE_MOVIMENTO", "DATA",
                      "VALOR", "DOCUMENTO", "SITUACAO", "USUARIO", "DATA_CRIACAO"});
    movimento.add({95101, 301, 2, dia(today - 1), 1000.00, "880101", "C", "KORVA", dia(today - 1)});
    Linhas pagamento(conn, "KORVA_FIN__PAGAMENTO_TITULO",
                     {"ID_PAGAMENTO_TITULO", "SEQUENCIAL_TITULO_PAGAR", "SEQUENCIAL_MOVIMENTO_BANCARIO",
                      "DATA_PAGAMENTO", "VALOR", "VALOR_JUROS", "VALOR_DESCONTO", "USUARIO", "DATA_ESTORNO"});
    pagamento.add({101, 1211, 95101, dia(today - 1), 1000.00, 0.0, 0.0, "KORVA", Variant()});

    // The dollar title converted into the reais one.
    Linhas conversao(conn, "KORVA_FIN__ITEM_CONVERSAO_PAGAR",
                     {"SEQUENCIAL_ITEM_CONVERSAO", "SEQUENCIAL_CONVERSAO", "SEQUENCIAL_TITULO_ORIGEM",
                      "SEQUENCIAL_TITULO_DESTINO", "VALOR"});
    conversao.add({1, 1, 1215, 1207, 5616.00});

    // The customer's refund settled with two of its receipts.
    Linhas transacao(conn, "KORVA_FIN__TRANSACAO_RECEBER_PAGAR",
                     {"ID_TRANSACAO_RECEBER_PAGAR", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "CODIGO_INDICE", "DATA",
                      "VALOR", "USUARIO"});
    transacao.add({1, 3, 8001, kReal, dia(today - 1), 2100.00, "KORVA"});
    Linhas transacaoTitulo(
        conn, "KORVA_FIN__TRANSACAO_TITULO_PAGAR",
        {"ID_TRANSACAO_TITULO_PAGAR", "ID_TRANSACAO_RECEBER_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "VALOR"});
    transacaoTitulo.add({1, 1, 1214, 2100.00});
    Linhas liquidacao(conn, "KORVA_FIN__TRANSACAO_LIQUIDACAO",
                      {"ID_TRANSACAO_LIQUIDACAO", "ID_TRANSACAO_RECEBER_PAGAR", "ID_RECEBIMENTO_FATURA", "VALOR"});
    liquidacao.add({1, 1, 1, 1200.00});
    liquidacao.add({2, 1, 2, 900.00});
    Linhas transacaoBaixa(conn, "KORVA_FIN__TRANSACAO_TIPO_BAIXA",
                          {"ID_TRANSACAO_TIPO_BAIXA", "ID_TRANSACAO_RECEBER_PAGAR", "CODIGO_TIPO_BAIXA", "VALOR"});
    transacaoBaixa.add({1, 1, kCompensacao, 2100.00});

    // Visa and approval events of the approved and the visaed titles.
    Linhas aprovacao(conn, "KORVA_FIN__TITULO_PAGAR_APROVACAO",
                     {"ID_TITULO_PAGAR_APROVACAO", "SEQUENCIAL_TITULO_PAGAR", "TIPO", "USUARIO", "DATA"});
    aprovacao.add({101, 1216, "V", "CONSULTA", dia(today - 1 + 0.40)});
    aprovacao.add({102, 1216, "A", "KORVA", dia(today - 1 + 0.65)});
    aprovacao.add({103, 1217, "V", "KORVA", dia(today - 1 + 0.50)});
}

// The cost distribution: which cost objects the users' employees charge to and who may change a
// distribution (KORVA everything, ANALISTA not of approved or visaed titles, CONSULTA nothing);
// two distribution tables; an incoming nota whose costs its title takes ("DET-CUSTO-NE", kept by
// the nota since the nota's costs are, so its distribution is locked); a title of the species
// that asks for a distribution with part of its value distributed ("DET-RATEIO").
void costDistribution(HostConnection& conn, double today) {
    packages::Sql(conn.handle(),
                  "UPDATE KORVA_RH__FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1 WHERE USERNAME = 'KORVA'")
        .step();
    Linhas usuario(conn, "KORVA__USUARIO",
                   {"USUARIO", "CODIGO_USUARIO", "NOME", "NO_INSERT", "NO_UPDATE", "NO_DELETE"});
    usuario.add({"ANALISTA", 4, "Analista de custos", 0, 0, 0});
    Linhas usuarioEmpresa(conn, "KORVA__USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
    usuarioEmpresa.add({"ANALISTA", 1});
    Linhas especieUsuario(conn, "KORVA_FIN__ESPECIE_TITULO_USUARIO", {"ID_ESPECIE_TITULO", "USUARIO"});
    for (int e : {1, 2, 3}) especieUsuario.add({e, "ANALISTA"});
    Linhas funcionario(conn, "KORVA_RH__FUNCIONARIO",
                       {"ID_FUNCIONARIO", "NOME", "USERNAME", "VISUALIZAR_TITULO_PAGAR", "ALTERAR_DISTRIBUICAO",
                        "PERMITE_EXCLUIR_DISTRIB_FIN"});
    funcionario.add({3, "Analista de custos", "ANALISTA", 1, 0, 1});
    // KORVA charges to every object, the inactive one too; ANALISTA to two; CONSULTA to one.
    Linhas objetoFuncionario(conn, "KORVA_GER__OBJETO_CUSTO_FUNCIONARIO", {"CODIGO_OBJETO_CUSTO", "ID_FUNCIONARIO"});
    for (int o : {1, 2, 3, 4, 5}) objetoFuncionario.add({o, 1});
    objetoFuncionario.add({1, 2});
    for (int o : {1, 2}) objetoFuncionario.add({o, 3});

    Linhas tabela(conn, "KORVA_GER__TABELA_RATEIO", {"ID_TABELA_RATEIO", "DESCRICAO"});
    tabela.add({1, "Despesas bancárias por área"});
    tabela.add({2, "Juros e variação cambial"});
    Linhas item(conn, "KORVA_GER__TABELA_RATEIO_ITEM",
                {"ID_TABELA_RATEIO_ITEM", "ID_TABELA_RATEIO", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "PERCENTUAL"});
    item.add({1, 1, 4101, 1, 50.0});
    item.add({2, 1, 4101, 2, 30.0});
    item.add({3, 1, 4101, 3, 20.0});
    item.add({4, 2, 4102, 3, 70.0});
    item.add({5, 2, 4103, Variant(), 30.0});

    // Costs of incoming notas are kept by the nota from yesterday on.
    packages::Sql custoNe(conn.handle(), "UPDATE KORVA__CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = ?");
    custoNe.bind(1, dia(today - 1));
    custoNe.step();
    Linhas nota(conn, "KORVA_MAT__NOTA_ENTRADA",
                {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "NOTA_ENTRADA", "ESPECIE", "SERIE",
                 "DATA_ENTRADA", "DATA_EMISSAO", "VALOR_TOTAL", "ORIGEM"});
    nota.add({9003, 1, 7003, 4410, "NFE", "1", dia(today - 1), dia(today - 1), 4000.00, "M"});
    Linhas notaCusto(conn, "KORVA_MAT__NOTA_ENTRADA_CUSTO",
                     {"ID_NOTA_ENTRADA_CUSTO", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO",
                      "VALOR"});
    notaCusto.add({1, 9003, 4101, 1, 3000.00});
    notaCusto.add({2, 9003, 4102, 3, 1000.00});

    Linhas titulo(conn, "KORVA_FIN__TITULO_PAGAR",
                  {"SEQUENCIAL_TITULO_PAGAR", "ORIGEM", "SITUACAO_APROVACAO", "CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL",
                   "CODIGO_INDICE", "CODIGO_FORNECEDOR", "VALOR", "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL",
                   "DATA_VENCIMENTO", "NUMERO_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "NUMERO_TITULO_BANCO",
                   "USUARIO_CRIACAO", "CODIGO_USUARIO", "MODALIDADE_PAGAMENTO", "TIPO_DESCONTO",
                   "SEQUENCIAL_NOTA_ENTRADA", "DATA_CRIACAO"});
    titulo.add({1219, "M", "N", 1, 1, kReal, 7003, 2000.00, dia(today - 1), dia(today + 20), dia(today + 20),
                "DET-CUSTO-NE", 3, ".", "KORVA", 1, "00", "P", 9003, dia(today - 1 + 0.4)});
    titulo.add({1220, "D", "N", 1, 1, kReal, 7001, 1000.00, dia(today - 2), dia(today + 20), dia(today + 20),
                "DET-RATEIO", 3, ".", "KORVA", 1, "00", "P", Variant(), dia(today - 2 + 0.4)});
    Linhas custo(conn, "KORVA_FIN__CUSTO_TITULO_PAGAR",
                 {"ID_CUSTO_TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "VALOR",
                  "ID_HISTORICO"});
    custo.add({6, 1219, 4101, 1, 1500.00, Variant()});
    custo.add({7, 1219, 4102, 3, 500.00, Variant()});
    custo.add({8, 1220, 4101, 1, 600.00, 1});
}

// Titles with a payment history, numbered "HIST-...", of the head office: one in reais paid twice
// with a third payment reversed, an invoice payment abated by a goods return, one netted against a
// receivable, an invoice payment awaiting approval, a cancelled electronic payment and visa,
// approval, redirection and refusal events (charged to the first contract); one in dollars paid in
// dollars and in euros; one in euros paid once. A payment's VALOR is what it settles in the
// title's currency; its gross and net amounts are in the currency it was paid in.
void historyTitles(HostConnection& conn, double today) {
    Linhas titulo(conn, "KORVA_FIN__TITULO_PAGAR",
                  {"SEQUENCIAL_TITULO_PAGAR", "ORIGEM", "SITUACAO_APROVACAO", "CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL",
                   "CODIGO_INDICE", "CODIGO_FORNECEDOR", "VALOR", "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL",
                   "DATA_VENCIMENTO", "NUMERO_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "NUMERO_TITULO_BANCO",
                   "USUARIO_CRIACAO", "CODIGO_USUARIO", "MODALIDADE_PAGAMENTO", "TIPO_DESCONTO", "MULTA",
                   "MORA_DIARIA", "ID_CONTRATO_CAMBIO", "DATA_CRIACAO"});
    constexpr int kNacional = 1301, kDolares = 1302, kEuros = 1303;
    struct Titulo {
        int chave, moeda;
        double valor;
        const char* numero;
        Variant contrato;
    };
    for (const Titulo& t : {Titulo{kNacional, kReal, 3000.00, "HIST-NAC-1", 1},
                            Titulo{kDolares, kDolar, 2000.00, "HIST-USD-1", {}},
                            Titulo{kEuros, kEuro, 1000.00, "HIST-EUR-1", {}}})
        titulo.add({t.chave, "D", "A", 1, 1, t.moeda, 7001, t.valor, dia(today - 12), dia(today + 10), dia(today + 10),
                    t.numero, 1, ".", "KORVA", 1, "00", "P", 12.0, 0.9, t.contrato, dia(today - 12 + 0.35)});

    Linhas movimento(conn, "KORVA_FIN__MOVIMENTO_BANCARIO",
                     {"SEQUENCIAL_MOVIMENTO_BANCARIO", "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_ESPECIE_MOVIMENTO", "DATA",
                      "VALOR", "DOCUMENTO", "SITUACAO", "USUARIO", "DATA_CRIACAO"});
    Linhas pagamento(conn, "KORVA_FIN__PAGAMENTO_TITULO",
                     {"ID_PAGAMENTO_TITULO", "SEQUENCIAL_TITULO_PAGAR", "SEQUENCIAL_MOVIMENTO_BANCARIO",
                      "DATA_PAGAMENTO", "VALOR", "USUARIO", "CODIGO_TIPO_BAIXA", "ACRESCIMO1", "ACRESCIMO2",
                      "DESCONTO1", "DESCONTO2", "VALOR_LIQUIDO", "VALOR_BRUTO", "MOEDA_PAGAMENTO", "VALOR_COTACAO",
                      "OBSERVACAO", "DATA_CRIACAO"});
    struct Pagamento {
        int id, titulo, conta;
        double quando, valor;  // VALOR: settled in the title's currency
        int moeda;
        double bruto, acrescimo, desconto, cotacao;
        const char* situacao;  // of the movement: 'C' reconciled
        const char* observacao;
    };
    const Pagamento pagamentos[] = {
        {1301, kNacional, 101, -6, 1000.00, kReal, 1000.00, 0.0, 0.0, 1.0, "C", "Primeira parcela"},
        {1302, kNacional, 101, -3, 800.00, kReal, 800.00, 12.50, 2.50, 1.0, "", ""},
        {1303, kDolares, 102, -4, 500.00, kDolar, 500.00, 0.0, 0.0, 1.0, "C", "Pago em dólares"},
        {1304, kDolares, 102, -2, 300.00, kEuro, 270.00, 0.0, 0.0, 0.9, "", "Pago em euros"},
        {1305, kEuros, 101, -1, 400.00, kEuro, 400.00, 0.0, 0.0, 1.0, "C", ""},
    };
    for (const Pagamento& p : pagamentos) {
        const int mov = 96000 + p.id % 1000;
        const Variant situacao = *p.situacao ? Variant(p.situacao) : Variant();
        const double liquido = p.bruto + p.acrescimo - p.desconto;
        movimento.add({mov, p.conta, 2, dia(today + p.quando), liquido, std::to_string(770000 + p.id), situacao, "KORVA",
                       dia(today + p.quando + 0.40)});
        pagamento.add({p.id, p.titulo, mov, dia(today + p.quando), p.valor, "KORVA", 1, p.acrescimo, 0.0, p.desconto,
                       0.0, liquido, p.bruto, p.moeda, p.cotacao, *p.observacao ? Variant(p.observacao) : Variant(),
                       dia(today + p.quando + 0.40)});
    }

    // A third payment of the title in reais, reversed the next day: its movement, the reversing one
    // and what it had paid.
    movimento.add({96311, 101, 2, dia(today - 5), 500.00, "770311", "C", "KORVA", dia(today - 5 + 0.45)});
    movimento.add({96312, 101, 1, dia(today - 4), 500.00, "770312", Variant(), "CONSULTA", dia(today - 4 + 0.30)});
    Linhas estorno(conn, "KORVA_FIN__ESTORNO_PAGAMENTO",
                   {"ID_ESTORNO_PAGAMENTO", "ID_MOVIMENTO_ESTORNADO", "ID_MOVIMENTO_GERADO"});
    estorno.add({1, 96311, 96312});
    Linhas estornoTitulo(conn, "KORVA_FIN__ESTORNO_PAGAMENTO_TITULO",
                         {"ID_ESTORNO_PAGAMENTO_TITULO", "ID_ESTORNO_PAGAMENTO", "SEQUENCIAL_TITULO_PAGAR",
                          "CODIGO_TIPO_BAIXA", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2", "VALOR_LIQUIDO",
                          "VALOR_BRUTO", "MOEDA_PAGAMENTO", "VALOR_COTACAO"});
    estornoTitulo.add({1, 1, kNacional, 1, 0.0, 0.0, 0.0, 0.0, 500.00, 500.00, kReal, 1.0});

    // Invoice payments: one abated by the goods sent back, one netted against a receivable, and one
    // still awaiting approval (with one approved before, which the history no longer lists).
    Linhas fatura(conn, "KORVA_FIN__PAGAMENTO_FATURA",
                  {"ID_PAGAMENTO_FATURA", "SEQUENCIAL_TITULO_PAGAR", "DATA_PAGAMENTO", "CODIGO_TIPO_BAIXA",
                   "VALOR_LIQUIDO", "VALOR_BRUTO", "USUARIO", "DATA_CRIACAO", "ORIGEM_LANCAMENTO"});
    fatura.add({1, kNacional, dia(today - 3), 3, 150.00, 150.00, "KORVA", dia(today - 3 + 0.60), "LTP"});
    fatura.add({2, kNacional, dia(today - 2), 3, 100.00, 100.00, "KORVA", dia(today - 2 + 0.50), "LTR"});
    Linhas devolucao(conn, "KORVA_MAT__NOTA_DEVOLUCAO",
                     {"SEQUENCIAL_NOTA_DEVOLUCAO", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "NUMERO_NOTA", "DATA_EMISSAO",
                      "VALOR_TOTAL"});
    devolucao.add({1, 1, 7001, 4471, dia(today - 4), 150.00});
    Linhas abatimento(conn, "KORVA_MAT__NOTA_DEVOLUCAO_ABATIMENTO",
                      {"ID_NOTA_DEVOLUCAO_ABATIMENTO", "SEQUENCIAL_NOTA_DEVOLUCAO", "ID_PAGAMENTO_FATURA", "VALOR"});
    abatimento.add({1, 1, 1, 150.00});
    Linhas aguardando(conn, "KORVA_GER__PAGAMENTO_FATURA_WF",
                      {"ID_PAGAMENTO_FATURA_WF", "SEQUENCIAL_TITULO_PAGAR", "DATA_PAGAMENTO", "CODIGO_TIPO_BAIXA",
                       "VALOR_LIQUIDO", "VALOR_BRUTO", "USUARIO", "DATA_CRIACAO", "ORIGEM_LANCAMENTO", "SITUACAO"});
    aguardando.add({1, kNacional, dia(today - 1), 3, 200.00, 200.00, "CONSULTA", dia(today - 1 + 0.55), "LTP", "P"});
    aguardando.add({2, kNacional, dia(today - 3), 3, 150.00, 150.00, "KORVA", dia(today - 3 + 0.58), "LTP", "A"});

    // Two electronic payments of its modality row cancelled, the later one rejected by the bank.
    Linhas modalidade(conn, "KORVA_FIN__TITULO_PAGAR_MODALIDADE",
                      {"ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "MODALIDADE_PAGAMENTO",
                       "DESCRICAO_MODALIDADE", "CODIGO_BANCO", "VALOR"});
    modalidade.add({1301, kNacional, "03", "DOC/TED", 341, 1200.00});
    Linhas eletronico(conn, "KORVA_FIN__PAGAMENTO_ELETRONICO",
                      {"SEQUENCIAL_PAGAMENTO", "NUMERO_PAGAMENTO", "DATA_PAGAMENTO", "RETORNO", "DATA_BAIXA"});
    eletronico.add({1, "PF-000123", dia(today - 9), "E", Variant()});
    eletronico.add({2, "PF-000131", dia(today - 7), "R", dia(today - 6)});
    Linhas cancelamento(conn, "KORVA_FIN__HISTORICO_CANCELAMENTO_PAGFOR",
                        {"ID_HISTORICO_CANCELAMENTO_PAGFOR", "SEQUENCIAL_TITULO_PAGAR", "SEQUENCIAL_PAGAMENTO",
                         "ID_TITULO_PAGAR_MODALIDADE", "USUARIO", "DATA"});
    cancelamento.add({1, kNacional, 1, 1301, "KORVA", dia(today - 8 + 0.50)});
    cancelamento.add({2, kNacional, 2, 1301, "CONSULTA", dia(today - 6 + 0.45)});

    Linhas aprovacao(conn, "KORVA_FIN__TITULO_PAGAR_APROVACAO",
                     {"ID_TITULO_PAGAR_APROVACAO", "SEQUENCIAL_TITULO_PAGAR", "TIPO", "USUARIO", "DATA"});
    aprovacao.add({301, kNacional, "V", "CONSULTA", dia(today - 11 + 0.40)});
    aprovacao.add({302, kNacional, "R", "KORVA", dia(today - 10 + 0.50)});
    aprovacao.add({303, kNacional, "N", "CONSULTA", dia(today - 9 + 0.60)});
    aprovacao.add({304, kNacional, "A", "KORVA", dia(today - 8 + 0.30)});
}

// Occurrences and attachments: a type of each complement kind (one denied to CONSULTA), two
// contract titles for the occurrence screens (one with two instructions that change it, created a
// day apart, and a note), an incoming invoice without due dates whose titles carry a "(CVF)"
// occurrence, a logistics occurrence and a title paid through a cattle settlement, and
// attachments on a title, on the invoice and on a title of an invoice with due dates.
void occurrencesAndAttachments(HostConnection& conn, double today) {
    packages::Sql tipos(conn.handle(), "UPDATE KORVA_FIN__OCORRENCIA_PAGAR SET COMPLEMENTO = 1");
    tipos.step();
    packages::Sql exclui(conn.handle(),
                         "UPDATE KORVA_RH__FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 1 WHERE USERNAME = 'KORVA'");
    exclui.step();
    Linhas ocorrencia(conn, "KORVA_FIN__OCORRENCIA_PAGAR",
                      {"ID_OCORRENCIA_PAGAR", "DESCRICAO", "TIPO_COMPLEMENTO", "CAMPO_MODIFICACAO", "TIPO_MODIFICACAO",
                       "ATUALIZA_TITULO", "COMPLEMENTO"});
    ocorrencia.add({3, "Prorrogação de vencimento", "D", "V", "A", 1, 1});
    ocorrencia.add({4, "Número do título corrigido", "C", "U", Variant(), 0, 1});
    ocorrencia.add({5, "Número do banco informado", "C", "R", Variant(), 0, 1});
    ocorrencia.add({6, "Acordo com o fornecedor", "C", "G", Variant(), 0, 1});
    ocorrencia.add({7, "Protesto solicitado", "V", Variant(), Variant(), 0, 1});
    ocorrencia.add({8, "Título conferido", Variant(), Variant(), Variant(), 0, 0});
    ocorrencia.add({9, "Cancelamento de instrução", "C", Variant(), Variant(), 0, 1});
    Linhas negada(conn, "KORVA_FIN__OCORRENCIA_PAGAR_NEGADA", {"ID_OCORRENCIA_PAGAR", "USUARIO"});
    negada.add({9, "CONSULTA"});

    Linhas titulo(conn, "KORVA_FIN__TITULO_PAGAR",
                  {"SEQUENCIAL_TITULO_PAGAR", "ORIGEM", "SITUACAO_APROVACAO", "CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL",
                   "CODIGO_INDICE", "CODIGO_FORNECEDOR", "VALOR", "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL",
                   "DATA_VENCIMENTO", "NUMERO_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "NUMERO_TITULO_BANCO",
                   "USUARIO_CRIACAO", "CODIGO_USUARIO", "MODALIDADE_PAGAMENTO", "TIPO_DESCONTO",
                   "SEQUENCIAL_NOTA_ENTRADA", "ID_CONTRATO", "DATA_CRIACAO"});
    struct Titulo {
        int chave;
        const char* origem;
        int fornecedor;
        double valor, vence;
        const char* numero;
        Variant nota, contrato;
    };
    // The contract titles are the carrier's, under its freight contract.
    const Titulo titulos[] = {
        {1501, "T", 7001, 3150.00, 30, "OCO-T-1", {}, 1},
        {1502, "T", 7001, 2870.00, 25, "OCO-T-2", {}, 1},
        {1503, "M", 7003, 1900.00, 20, "OCO-NOTA", 9023, {}},
        {1504, "M", 7003, 2400.00, 28, "OCO-GADO", 9023, {}},
    };
    for (const Titulo& t : titulos)
        titulo.add({t.chave, t.origem, "N", 3, 3, kReal, t.fornecedor, t.valor, dia(today - 2), dia(today + t.vence),
                    dia(today + t.vence), t.numero, 2, "BB-" + std::to_string(t.chave), "KORVA", 1, "00", "P", t.nota,
                    t.contrato, dia(today - 2 + 0.375)});

    Linhas nota(conn, "KORVA_MAT__NOTA_ENTRADA",
                {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "NOTA_ENTRADA", "ESPECIE", "SERIE",
                 "DATA_ENTRADA", "DATA_EMISSAO", "VALOR_TOTAL", "ORIGEM"});
    nota.add({9023, 3, 7003, 3321, "NFE", "2", dia(today - 2), dia(today - 3), 4300.00, "M"});
    // The cattle settlement of the invoice, paid by its second title.
    Linhas acerto(conn, "KORVA_PEC__ACERTO", {"ID_ACERTO", "CODIGO_EMPRESA", "DATA_ACERTO"});
    acerto.add({1, 3, dia(today - 1)});
    Linhas forma(conn, "KORVA_PEC__ACERTO_FORMA_PAGAMENTO",
                 {"ID_ACERTO_FORMA_PAGAMENTO", "ID_ACERTO", "SEQUENCIAL_TITULO_PAGAR"});
    forma.add({1, 1, 1504});
    Linhas notaFiscal(conn, "KORVA_PEC__ACERTO_NOTA_FISCAL",
                      {"ID_ACERTO_NOTA_FISCAL", "ID_ACERTO", "SEQUENCIAL_NOTA_ENTRADA"});
    notaFiscal.add({1, 1, 9023});

    // The due date moved by 40 days as "ddmmyyyy".
    int ano = 0, mes = 0, dd = 0;
    text::decodeDate(text::DateTime{today + 40}, ano, mes, dd);
    char novoVencimento[16];
    std::snprintf(novoVencimento, sizeof novoVencimento, "%02d%02d%04d", dd, mes, ano);
    Linhas historico(conn, "KORVA_FIN__HISTORICO_OCORRENCIA",
                     {"ID_HISTORICO_OCORRENCIA", "SEQUENCIAL_TITULO_PAGAR", "ID_OCORRENCIA_PAGAR", "DATA", "USUARIO",
                      "COMPLEMENTO", "OBSERVACAO", "DATA_CRIACAO", "SEQUENCIAL_NOTA_ENTRADA", "ORIGEM"});
    historico.add({11, 1502, 2, dia(today - 3), "KORVA", "Boleto recebido por e-mail", Variant(),
                   dia(today - 3 + 0.4), Variant(), Variant()});
    historico.add({12, 1502, 1, dia(today - 2), "KORVA", "150,00", "Desconto pela avaria da carga",
                   dia(today - 2 + 0.40625), Variant(), Variant()});
    historico.add({13, 1502, 3, dia(today - 1), "KORVA", novoVencimento, Variant(), dia(today - 1 + 0.375), Variant(),
                   Variant()});
    historico.add({14, 1503, 3, dia(today - 2), "KORVA", novoVencimento,
                   "(CVF) Vencimento ajustado pela regra de vencimento em dias fixos", dia(today - 2 + 0.5), 9023,
                   "A"});
    historico.add({15, 1503, 2, dia(today - 2), "KORVA", "Carga conferida na doca", Variant(), dia(today - 2 + 0.6),
                   Variant(), Variant()});
    Linhas logistica(conn, "KORVA_FIN__OCORRENCIA_LOGISTICA",
                     {"ID_OCORRENCIA_LOGISTICA", "ID_HISTORICO_OCORRENCIA", "DESCRICAO"});
    logistica.add({71, 15, "Conferência de carga"});

    auto bytes = [](const char* texto) { return Variant(text::Blob(texto, texto + std::strlen(texto))); };
    Linhas anexo(conn, "KORVA_FIN__TITULO_PAGAR_ANEXOS",
                 {"ID_TITULO_PAGAR_ANEXOS", "SEQUENCIAL_TITULO_PAGAR", "DESCRICAO", "NOME_ARQUIVO", "ARQUIVO"});
    anexo.add({1, 1501, "Contrato de frete assinado", "contrato-frete.txt", bytes("Contrato de frete OCO-T-1\n")});
    anexo.add({2, 1503, "Boleto da nota 3321", "boleto-3321.txt", bytes("Boleto OCO-NOTA\n")});
    anexo.add({3, 1504, "Romaneio do gado", "romaneio.txt", bytes("Romaneio OCO-GADO\n")});
    anexo.add({4, 1212, "Boleto da primeira parcela", "parcela-1.txt", bytes("Parcela DET-NOTA\n")});
    Linhas anexoNota(conn, "KORVA_MAT__NOTA_ENTRADA_ANEXOS",
                     {"ID_NOTA_ENTRADA_ANEXOS", "SEQUENCIAL_NOTA_ENTRADA", "DESCRICAO", "NOME_ARQUIVO", "ARQUIVO"});
    anexoNota.add({1, 9023, "Nota fiscal digitalizada", "nf-3321.txt", bytes("Nota fiscal 3321\n")});
}

}  // namespace

void loadPayablesDemo(HostConnection& conn, double today) {
    // Users: KORVA sees every title; CONSULTA only the titles it created; ESTAGIARIO has no
    // employee row, so it too sees only its own. Each may use DUP and TIT.
    Linhas usuario(conn, "KORVA__USUARIO",
                   {"USUARIO", "CODIGO_USUARIO", "NOME", "NO_INSERT", "NO_UPDATE", "NO_DELETE"});
    usuario.add({"ESTAGIARIO", 3, "Estagiário do financeiro", 0, 0, 1});
    Linhas usuarioEmpresa(conn, "KORVA__USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
    usuarioEmpresa.add({"ESTAGIARIO", 1});
    Linhas especieUsuario(conn, "KORVA_FIN__ESPECIE_TITULO_USUARIO", {"ID_ESPECIE_TITULO", "USUARIO"});
    especieUsuario.add({2, "CONSULTA"});
    especieUsuario.add({1, "ESTAGIARIO"});
    especieUsuario.add({2, "ESTAGIARIO"});
    // KORVA may also change the distribution of approved and visaed titles; CONSULTA may not.
    Linhas funcionario(conn, "KORVA_RH__FUNCIONARIO",
                       {"ID_FUNCIONARIO", "NOME", "USERNAME", "VISUALIZAR_TITULO_PAGAR", "ALTERAR_DISTRIBUICAO"});
    funcionario.add({1, "Usuário de demonstração", "KORVA", 1, 1});
    funcionario.add({2, "Usuário de consulta", "CONSULTA", 0, 0});

    Linhas parametro(conn, "KORVA_FIS__PARAMETRO_CONTABIL", {"NOME", "VALOR_N"});
    parametro.add({"p$dias_emissao_titulo_avulso", 5});

    // Suppliers and payees of the titles, with their entities; a customer owed a refund.
    Linhas entidade(conn, "KORVA_VEN__ENTIDADE", {"ID_ENTIDADE", "RAZAO_SOCIAL", "ATIVA"});
    Linhas fornecedor(
        conn, "KORVA_MAT__FORNECEDOR",
        {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "TIPO_PESSOA", "ID_ENTIDADE", "SITUACAO",
         "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_CORRENTE"});
    struct Pessoa {
        int codigo;
        const char* nome;
        const char* fantasia;
        const char* cnpj;
    };
    const Pessoa pessoas[] = {{7001, "Transportadora Pantanal Ltda.", "Pantanal", "11222333000181"},
                              {7002, "Despachante Aduaneiro Santos Ltda.", "Despachante Santos", "22333444000172"},
                              {7003, "Agropecuária Boa Vista S.A.", "Boa Vista", "33444555000163"},
                              {7004, "Folha de Pagamento Korva", "Folha", "12345678000195"}};
    for (const Pessoa& p : pessoas) {
        entidade.add({p.codigo, p.nome, 1});
        fornecedor.add({p.codigo, p.nome, p.fantasia, p.cnpj, "J", p.codigo, "A", 237, 1200 + p.codigo % 100, "1",
                        40000 + p.codigo, "7"});
    }
    Linhas cliente(conn, "KORVA_FIN__CLIENTE", {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "CGC", "TIPO_PESSOA"});
    cliente.add({8001, "Distribuidora Mercosul de Alimentos S.A.", "44555666000154", "J"});
    // The cattle farm pays the carrier's freight: its account for the carrier's titles.
    Linhas contaEntidade(
        conn, "KORVA_FIN__CONTA_CORRENTE_ENTIDADE",
        {"ID_CONTA_CORRENTE_ENTIDADE", "ID_ENTIDADE", "ID_ENTIDADE_FAVORECIDO", "TIPO_PESSOA", "CNPJ_CPF",
         "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA", "ATIVA"});
    contaEntidade.add({1, 7001, 7003, "J", "33444555000163", 341, "0450", "2", "88812", "3", 1});

    // A supplier contract for the contract-origin title that is no exchange-contract title.
    Linhas tipoContrato(conn, "KORVA_FIN__TIPO_CONTRATO", {"ID_TIPO_CONTRATO", "DESCRICAO", "TIPO"});
    tipoContrato.add({1, "Fornecimento", "FO"});
    tipoContrato.add({2, "Locação", "LO"});
    Linhas contrato(conn, "KORVA_FIN__CONTRATO", {"ID_CONTRATO", "ID_TIPO_CONTRATO", "CODIGO_FORNECEDOR", "DESCRICAO"});
    contrato.add({1, 1, 7001, "Frete rodoviário anual"});

    // An enrolment for the academic title.
    Linhas curso(conn, "KORVA_ACAD__CURSO", {"ID_CURSO", "DESCRICAO", "CODIGO_EMPRESA"});
    curso.add({1, "Técnico em Agropecuária", 1});
    Linhas serie(conn, "KORVA_ACAD__SERIE", {"ID_SERIE", "ID_CURSO", "DESCRICAO"});
    serie.add({1, 1, "1º ano"});
    Linhas matricula(conn, "KORVA_ACAD__MATRICULA", {"ID_MATRICULA", "ID_SERIE", "ID_PESSOA_CONTRATANTE"});
    matricula.add({501, 1, 7004});

    // The titles: key, origin, approval state, company, currency, supplier, value, due in days,
    // creator; the incoming invoice (origin M), the document, the customer and the payee.
    Linhas titulo(conn, "KORVA_FIN__TITULO_PAGAR",
                  {"SEQUENCIAL_TITULO_PAGAR",
                   "ORIGEM",
                   "SITUACAO_APROVACAO",
                   "CODIGO_EMPRESA",
                   "CODIGO_EMPRESA_LOCAL",
                   "CODIGO_INDICE",
                   "CODIGO_FORNECEDOR",
                   "VALOR",
                   "DATA_EMISSAO",
                   "DATA_VENCIMENTO_ORIGINAL",
                   "DATA_VENCIMENTO",
                   "NUMERO_TITULO",
                   "SEQUENCIAL_ESPECIE_TITULO",
                   "NUMERO_TITULO_BANCO",
                   "USUARIO_CRIACAO",
                   "CODIGO_USUARIO",
                   "MODALIDADE_PAGAMENTO",
                   "TIPO_DESCONTO",
                   "SEQUENCIAL_NOTA_ENTRADA",
                   "ID_CONTRATO",
                   "DOCUMENTO",
                   "CODIGO_CLIENTE",
                   "CODIGO_FAVORECIDO",
                   "ID_CONTA_CORRENTE_ENTIDADE",
                   "MULTA",
                   "MORA_DIARIA",
                   "ABATIMENTO",
                   "DATA_BAIXA",
                   "DATA_CRIACAO"});
    struct Titulo {
        int chave;
        const char* origem;
        const char* situacao;
        int empresa, moeda, fornecedor;
        double valor, vence;
        const char* numero;
        int especie;
        const char* criador;
        Variant nota, contrato, documento, cliente, favorecido, conta;
        double abatimento = 0;
        bool baixado = false;
    };
    const Titulo titulos[] = {
        {1001, "M", "N", 1, kReal, 7001, 18450.00, 12, "NE-55120", 1, "KORVA", 9001},
        {1002, "T", "V", 1, kReal, 7001, 9600.00, 20, "FRETE-03/26", 2, "KORVA", {}, 1},
        {1003, "A", "A", 3, kReal, 7002, 4200.00, -3, "ADT-118", 2, "KORVA", {}, {}, {}, {}, {}, {}, 0, true},
        {1004, "D", "R", 3, kDolar, 7002, 2750.00, 15, "INV-DESP-77", 1, "KORVA"},
        {1005, "P", "N", 1, kReal, 7001, 12000.00, 40, "PREV-04", 2, "KORVA"},
        {1006, "C", "N", 1, kReal, 7004, 890.00, 8, "MENS-501", 2, "KORVA", {}, {}, "501"},
        {1007, "O", "A", 3, kEuro, 7002, 3100.00, 5, "CONV-9", 2, "KORVA"},
        {1008, "L", "V", 1, kReal, 7004, 56000.00, -1, "FOLHA-03", 2, "KORVA"},
        {1009, "D", "N", 1, kReal, 7002, 640.00, 6, "DEV-8001", 1, "CONSULTA", {}, {}, {}, 8001},
        {1010, "D", "N", 1, kReal, 7001, 1380.00, 9, "FRETE-AVULSO", 1, "ESTAGIARIO", {}, {}, {}, {}, 7003, 1},
        {1011, "D", "N", 2, kReal, 7003, 5300.00, -4, "BOI-2211", 1, "KORVA", {}, {}, {}, {}, {}, {}, 300},
    };
    for (const Titulo& t : titulos) {
        const double emissao = today - 10;
        const int codigoUsuario = std::string(t.criador) == "KORVA" ? 1 : std::string(t.criador) == "CONSULTA" ? 2 : 3;
        titulo.add({t.chave,
                    t.origem,
                    t.situacao,
                    t.empresa,
                    t.empresa,
                    t.moeda,
                    t.fornecedor,
                    t.valor,
                    dia(emissao),
                    dia(today + t.vence),
                    dia(today + t.vence),
                    t.numero,
                    t.especie,
                    ".",
                    t.criador,
                    codigoUsuario,
                    "00",
                    "P",
                    t.nota,
                    t.contrato,
                    t.documento,
                    t.cliente,
                    t.favorecido,
                    t.conta,
                    t.chave == 1008 ? 0.0 : 15.0,
                    t.chave == 1008 ? 0.0 : 1.2,
                    t.abatimento,
                    t.baixado ? dia(today - 2) : Variant(),
                    dia(emissao + 0.4)});
    }
    // Plain open titles of the head office and its branch, due from two weeks ago to six weeks
    // ahead, so that the list of every title fills more than one page of its listing; and one
    // title due today.
    auto simples = [&](int chave, int empresa, int fornecedor, double valor, double vence, const std::string& numero,
                       int especie) {
        titulo.add({chave,
                    "O",
                    "N",
                    empresa,
                    empresa,
                    kReal,
                    fornecedor,
                    valor,
                    dia(today + vence - 30),
                    dia(today + vence),
                    dia(today + vence),
                    numero,
                    especie,
                    ".",
                    "KORVA",
                    1,
                    "00",
                    "P",
                    Variant(),
                    Variant(),
                    Variant(),
                    Variant(),
                    Variant(),
                    Variant(),
                    15.0,
                    1.2,
                    0.0,
                    Variant(),
                    dia(today + vence - 30 + 0.4)});
    };
    simples(1012, 1, 7003, 2480.00, 0, "ENERGIA-03", 2);
    for (int i = 0; i < 40; ++i)
        simples(1101 + i, 1 + i % 2, 7001 + i % 3, 180.00 + 245.50 * i, -14 + i * 3 / 2,
                "DIV-" + std::to_string(2601 + i), 1 + i % 2);

    // The incoming invoice of the origin-M title was bought for the first export invoice.
    Linhas notaInvoice(conn, "KORVA_MAT__NOTA_ENTRADA_INVOICE", {"SEQUENCIAL_NOTA_ENTRADA", "ID_INVOICE"});
    notaInvoice.add({9001, 1});
    notaInvoice.add({9001, 2});

    // Payments through bank movements: the advance paid in full, the payroll paid and one of its
    // payments reversed, the conversion paid in part.
    Linhas movimento(conn, "KORVA_FIN__MOVIMENTO_BANCARIO",
                     {"SEQUENCIAL_MOVIMENTO_BANCARIO", "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_ESPECIE_MOVIMENTO", "DATA",
                      "VALOR", "DOCUMENTO", "SITUACAO", "USUARIO", "DATA_CRIACAO"});
    Linhas pagamento(conn, "KORVA_FIN__PAGAMENTO_TITULO",
                     {"ID_PAGAMENTO_TITULO", "SEQUENCIAL_TITULO_PAGAR", "SEQUENCIAL_MOVIMENTO_BANCARIO",
                      "DATA_PAGAMENTO", "VALOR", "VALOR_JUROS", "VALOR_DESCONTO", "USUARIO", "DATA_ESTORNO"});
    struct Pagamento {
        int id, titulo, conta;
        double valor, quando;
        bool estornado;
    };
    const Pagamento pagamentos[] = {{1, 1003, 301, 4200.00, -2, false},
                                    {2, 1008, 101, 30000.00, -1, false},
                                    {3, 1008, 111, 26000.00, -1, true},
                                    {4, 1008, 121, 26000.00, 0, false},
                                    {5, 1007, 301, 1000.00, -1, false}};
    for (const Pagamento& p : pagamentos) {
        const int mov = 95000 + p.id;
        movimento.add({mov, p.conta, 2, dia(today + p.quando), p.valor, std::to_string(880000 + p.id), "C", "KORVA",
                       dia(today + p.quando)});
        pagamento.add({p.id, p.titulo, mov, dia(today + p.quando), p.valor, 0.0, 0.0, "KORVA",
                       p.estornado ? dia(today + p.quando + 0.5) : Variant()});
    }

    // Modality rows: one description, and two (shown as "DIVERSAS").
    Linhas modalidade(conn, "KORVA_FIN__TITULO_PAGAR_MODALIDADE",
                      {"ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "MODALIDADE_PAGAMENTO",
                       "DESCRICAO_MODALIDADE", "CODIGO_BANCO", "VALOR"});
    modalidade.add({1, 1001, "31", "Boleto de outros bancos", 237, 18450.00});
    modalidade.add({2, 1005, "03", "DOC/TED", 341, 6000.00});
    modalidade.add({3, 1005, "31", "Boleto de outros bancos", 341, 6000.00});

    // Sent to the bank, no return yet.
    Linhas item(conn, "KORVA_FIN__ITEM_PAGAMENTO_ELETRONICO",
                {"ID_ITEM_PAGAMENTO_ELETRONICO", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_BANCO", "DATA_ENVIO",
                 "DATA_RETORNO", "CODIGO_RETORNO"});
    item.add({1, 1001, 237, dia(today - 1), Variant(), Variant()});

    // Visa, approval and rejection events.
    Linhas aprovacao(conn, "KORVA_FIN__TITULO_PAGAR_APROVACAO",
                     {"ID_TITULO_PAGAR_APROVACAO", "SEQUENCIAL_TITULO_PAGAR", "TIPO", "USUARIO", "DATA"});
    aprovacao.add({1, 1002, "V", "CONSULTA", dia(today - 3 + 0.45)});
    aprovacao.add({2, 1003, "V", "CONSULTA", dia(today - 5 + 0.40)});
    aprovacao.add({3, 1003, "A", "KORVA", dia(today - 4 + 0.62)});
    aprovacao.add({4, 1004, "R", "KORVA", dia(today - 2 + 0.55)});
    aprovacao.add({5, 1007, "V", "CONSULTA", dia(today - 2 + 0.35)});
    aprovacao.add({6, 1007, "A", "KORVA", dia(today - 1 + 0.70)});
    aprovacao.add({7, 1008, "V", "KORVA", dia(today - 1 + 0.30)});

    // An abatement occurrence of 300 on the cattle purchase, and a note that changes nothing.
    Linhas ocorrencia(conn, "KORVA_FIN__OCORRENCIA_PAGAR",
                      {"ID_OCORRENCIA_PAGAR", "DESCRICAO", "TIPO_COMPLEMENTO", "CAMPO_MODIFICACAO", "TIPO_MODIFICACAO",
                       "ATUALIZA_TITULO"});
    ocorrencia.add({1, "Abatimento concedido", "N", "A", "A", 1});
    ocorrencia.add({2, "Observação", "T", Variant(), Variant(), 0});
    Linhas historico(conn, "KORVA_FIN__HISTORICO_OCORRENCIA",
                     {"ID_HISTORICO_OCORRENCIA", "SEQUENCIAL_TITULO_PAGAR", "ID_OCORRENCIA_PAGAR", "DATA", "USUARIO",
                      "COMPLEMENTO"});
    historico.add({1, 1011, 1, dia(today - 3), "KORVA", "300"});
    historico.add({2, 1011, 2, dia(today - 3), "KORVA", "Peso conferido na balança"});

    detailTitles(conn, today);
    costDistribution(conn, today);
    historyTitles(conn, today);
    occurrencesAndAttachments(conn, today);

    // The head office prints its logo on the listings; the other companies have none.
    packages::Sql logo(conn.handle(), "UPDATE KORVA_FIS__EMPRESA SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 1");
    logo.bind(1, text::Blob(std::begin(kLogotipo), std::end(kLogotipo)));
    logo.step();
}

}  // namespace hostdb::schema
