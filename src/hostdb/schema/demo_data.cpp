// The demo host database: three companies with their banks, accounts, ledger accounts, products,
// sales orders and invoices, and a few dozen exchange contracts of every operation with invoice
// links, liquidations, expenses, payment orders and titles. Dates are counted back from the
// session's today, so the contract list's default period always shows contracts; nothing depends
// on a random seed.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "hostdb/day_numbers.h"
#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema/create.h"
#include "hostdb/schema/demo_bancos_lista.h"
#include "hostdb/schema/demo_banks.h"
#include "hostdb/schema/demo_campos_titulo.h"
#include "hostdb/schema/demo_cnab240_hsbc.h"
#include "hostdb/schema/demo_codbar.h"
#include "hostdb/schema/demo_contract_titles.h"
#include "hostdb/schema/demo_favorecido.h"
#include "hostdb/schema/demo_modalidades.h"
#include "hostdb/schema/demo_paginas_bancos.h"
#include "hostdb/schema/demo_parcelas.h"
#include "hostdb/schema/demo_payables.h"
#include "hostdb/schema/demo_pagfor.h"
#include "hostdb/schema/demo_pix.h"
#include "hostdb/schema/demo_receipts.h"
#include "hostdb/schema/demo_rows.h"
#include "hostdb/schema/demo_tributos.h"

namespace hostdb::schema {

namespace {

using text::Variant;

using Rows = DemoRows;

// Wraps a day number as a date, so that the row holds a date value; a bare double passed to a row
// stays a plain number, as the amounts do.
Variant day(double d) { return text::DateTime{d}; }
// Rounds to two decimals, halves away from zero: 1.239 becomes 1.24. Amounts computed from rates
// or fractions go through it before they are stored.
double cents(double v) { return std::round(v * 100) / 100; }

// Deterministic wobble in [-1, 1] for the k-th day or item.
double wobble(std::int64_t k, int a, int m) { return double(((k * a) % m + m) % m - m / 2) / (m / 2); }

// The demo's daily values: dollar around 5.10, euro around 5.55, CDI at 13.65 % a year.
double dollarOn(double d) { return std::round((5.10 + 0.08 * wobble(std::int64_t(d), 37, 41)) * 10000) / 10000; }
// With m = 47 the wobble's remainder runs from 0 to 46, less 23, over 23, so it stays in [-1, 1]
// and the euro between 5.46 and 5.64. A day number divisible by 47 gives remainder 0, wobble -1
// and 5.4600. The same day always gives the same value, which lets a contract's rate match the
// stored quote of its date.
double euroOn(double d) { return std::round((5.55 + 0.09 * wobble(std::int64_t(d), 53, 47)) * 10000) / 10000; }

// Keys of KORVA_FIN__INDICE. The same numbers are written as the currency of accounts, orders and
// contracts (MOEDA), and contracts() joins accounts to contracts on them, so they must agree
// everywhere. The CDI is a rate in percent, kept in the same table as the currencies.
constexpr int kReal = 1, kDolar = 2, kEuro = 3, kCdi = 4;

// A bank of the register. Its code does more than name the bank: reference() also uses it as the
// key of the bank's branch and of its entity.
struct Bank {
    // Must be unique in kBanks, and stay clear of 9001, the key of the inactive entity.
    int code;
    const char* name;
};
// Every code in kContractBanks has to appear here: the supplier loop in reference() looks the bank
// up by code, and a code it does not find gets no supplier, while contracts() still writes titles
// for supplier 5000 + code.
const Bank kBanks[] = {{1, "Banco do Brasil S.A."},
                       {33, "Banco Santander (Brasil) S.A."},
                       {41, "Banco do Estado do Rio Grande do Sul S.A."},
                       {237, "Banco Bradesco S.A."},
                       {341, "Itaú Unibanco S.A."},
                       {399, "HSBC Bank Brasil S.A."},
                       {409, "Unibanco S.A."},
                       {422, "Banco Safra S.A."},
                       {637, "Banco Sofisa S.A."},
                       {745, "Banco Citibank S.A."},
                       {756, "Banco Cooperativo Sicoob S.A."}};

// Banks where the exporting companies keep accounts and take exchange contracts.
const int kContractBanks[] = {1, 237, 341};

// One exporting company; all fields but the code end up unchanged in its KORVA_FIS__EMPRESA row.
struct Company {
    // Goes into the account keys as the hundreds and into the ledger keys as the thousands, so a
    // new company needs a code that keeps both apart.
    int code;
    const char* name;
    const char* uf;
    const char* city;
    // Digits without punctuation, fourteen of them. Companies 1 and 2 share the first eight,
    // 12345678, and differ in the next four, 0001 and 0002, as a head office and its branch do.
    const char* cnpj;
};
// The order matters only for the order in which rows are written; the code, not the position, is
// used to build keys.
const Company kCompanies[] = {{1, "Frigorífico Korva S.A.", "MS", "Campo Grande", "12345678000195"},
                              {2, "Frigorífico Korva S.A. - Filial Sul", "RS", "Porto Alegre", "12345678000276"},
                              {3, "Korva Trading Exportadora Ltda.", "SP", "Santos", "23456789000110"}};

// Company 2 is a branch of 1 and uses its ledger accounts.
int ledgerCompany(int company) { return company == 2 ? 1 : company; }

// Keys of the accounts: company c, contract bank b (index), currency (0 real, 1 dollar).
int accountKey(int company, int bankIndex, int foreign) { return company * 100 + bankIndex * 10 + foreign + 1; }
// Company 1's account n = 3 has key 1003 and company 3's has 3003; for the branch 2, ledgerKey(2,
// 3) is again 1003. The scheme holds while n stays below 1000.
int ledgerKey(int company, int n) { return ledgerCompany(company) * 1000 + n; }

// Writes the registers on which contracts and titles rest. It has to run first: the later loaders
// use its keys by formula (accountKey, ledgerKey, 5000 + bank) without looking them up, and others
// query its accounts and products.
void reference(HostConnection& conn, double today) {
    Rows indice(conn, "KORVA_FIN__INDICE", {"CODIGO_INDICE", "DESCRICAO", "CIFRA", "MASCARA"});
    indice.add({kReal, "Real", "R$", "#,##0.00"});
    indice.add({kDolar, "Dólar Americano", "US$", "#,##0.00"});
    indice.add({kEuro, "Euro", "€", "#,##0.00"});
    indice.add({kCdi, "CDI", "%", "#,##0.0000"});

    // One row per index and day, from 120 days back up to today inclusive, so 121 days. The oldest
    // contracts made in these functions are dated 100 days back and so still find a quote. No
    // value is written for future days.
    Rows movimento(conn, "KORVA_FIN__MOVIMENTO_INDICE", {"CODIGO_INDICE", "DATA", "VALOR"});
    for (double d = today - 120; d <= today; ++d) {
        movimento.add({kReal, day(d), 1.0});
        // The function that contracts() calls for its rates, so a contract's VALOR_CAMBIO equals
        // the quote stored for its date.
        movimento.add({kDolar, day(d), dollarOn(d)});
        movimento.add({kEuro, day(d), euroOn(d)});
        // A constant on purpose of the arithmetic: interest over the CDI then depends on the
        // number of days and the product, not on which days they are. discountInterest() later
        // removes one of these rows.
        movimento.add({kCdi, day(d), 13.65});
    }

    Rows banco(conn, "KORVA_FIN__BANCO", {"CODIGO_BANCO", "NOME"});
    for (const Bank& b : kBanks) banco.add({b.code, b.name});
    // The branch's key is the bank code, which is why the accounts below can pass the bank where
    // SEQUENCIAL_AGENCIA is expected. The visible branch code is 1000 plus the remainder of code *
    // 7 by 9000: bank 341 gives 2387 + 1000 = 3387.
    Rows agencia(conn, "KORVA_FIN__AGENCIA", {"SEQUENCIAL_AGENCIA", "CODIGO_BANCO", "CODIGO_AGENCIA", "NOME"});
    for (const Bank& b : kBanks)
        agencia.add({b.code, b.code, std::to_string(1000 + b.code * 7 % 9000), "Agência Centro"});

    Rows empresa(conn, "KORVA_FIS__EMPRESA",
                 {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "UF", "CIDADE", "CODIGO_INDICE", "CGC",
                  "TIPO_PESSOA", "INSCRICAO_ESTADUAL"});
    // The state registration is "28" followed by the code times 1234567, so company 2 gets
    // "282469134". Every company has the real as its own currency.
    for (const Company& c : kCompanies)
        empresa.add(
            {c.code, c.name, "Korva", c.uf, c.city, kReal, c.cnpj, "J", "28" + std::to_string(c.code * 1234567)});
    // The same relation that ledgerCompany() has built in; changing one without the other would
    // leave the branch with ledger keys of a company it does not belong to.
    Rows filial(conn, "KORVA_FIS__FILIAL", {"CODIGO_EMPRESA", "CODIGO_EMPRESA_FILIAL"});
    filial.add({1, 2});

    // Entities: the banks (as account holders) and the customers abroad.
    Rows entidade(conn, "KORVA_VEN__ENTIDADE", {"ID_ENTIDADE", "RAZAO_SOCIAL", "ATIVA"});
    // The entity takes the bank's code as its key, so accounts and suppliers can give the bank
    // code as ID_ENTIDADE.
    for (const Bank& b : kBanks) entidade.add({b.code, b.name, 1});
    // A row with ATIVA = 0, so that there is an entity for a filter on active ones to leave out.
    entidade.add({9001, "Entidade inativa", 0});
    Rows fornecedor(conn, "KORVA_MAT__FORNECEDOR",
                    {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "TIPO_PESSOA", "ID_ENTIDADE",
                     "SITUACAO", "CODIGO_BANCO"});
    // The inner loop only finds the name for the code. The supplier's key is 5000 + code, for
    // example 5341 for bank 341, and contracts() writes that same sum as the supplier of the
    // bank's titles.
    for (int b : kContractBanks)
        for (const Bank& bank : kBanks)
            if (bank.code == b)
                fornecedor.add({5000 + b, bank.name, "", std::to_string(60000000000000LL + b), "J", b, "A", b});

    // Keys 1 and 2 are what the bank histories below refer to: those numbered from 101 are credits
    // and those from 201 are debits.
    Rows especie(conn, "KORVA_FIN__ESPECIE_MOVIMENTO", {"CODIGO_ESPECIE_MOVIMENTO", "DESCRICAO", "TIPO"});
    especie.add({1, "Crédito", "C"});
    especie.add({2, "Débito", "D"});
    Rows historico(conn, "KORVA_FIN__HISTORICO_BANCARIO",
                   {"CODIGO_HISTORICO_BANCARIO", "DESCRICAO", "CODIGO_ESPECIE_MOVIMENTO"});
    historico.add({101, "Crédito de contrato de câmbio", 1});
    historico.add({102, "Liquidação de câmbio de exportação", 1});
    historico.add({201, "Tarifa bancária de câmbio", 2});
    historico.add({202, "IOF sobre câmbio", 2});
    historico.add({203, "Juros de ACC/ACE", 2});
    historico.add({204, "Corretagem de câmbio", 2});

    // Each company has two accounts at each contract bank, one in reals and one in dollars, with
    // the keys of accountKey(). Company 3 at the third bank has 321 and 322.
    Rows conta(conn, "KORVA_FIN__CONTA_CORRENTE",
               {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME", "ATIVA", "CODIGO_EMPRESA", "SEQUENCIAL_AGENCIA",
                "CODIGO_INDICE", "ID_ENTIDADE"});
    for (const Company& c : kCompanies)
        for (int bi = 0; bi < 3; ++bi) {
            const int company = c.code;
            const int bank = kContractBanks[bi];
            // The number is 10000 + company * 1000 + bank, and after the dash the last digit of
            // company + bank: company 1 at bank 1 gives "11001-2", company 3 at bank 341 gives
            // "13341-4". The dollar account repeats it with "-US".
            const std::string number =
                std::to_string(10000 + company * 1000 + bank) + "-" + std::to_string((company + bank) % 10);
            conta.add({accountKey(company, bi, 0), number, std::string("Conta movimento ") + std::to_string(bank), "S",
                       company, bank, kReal, bank});
            // At the third bank the dollar account is inactive. Contracts there therefore get no
            // brokerage in dollars, since the query at the end of contracts() asks for ATIVA =
            // 'S'.
            conta.add({accountKey(company, bi, 1), number + "-US",
                       std::string("Conta em dólar ") + std::to_string(bank), bi == 2 ? "N" : "S", company, bank,
                       kDolar, bank});
        }

    // Cost objects and the unified chart: numbers are both ledger accounts and budget codes.
    Rows objeto(conn, "KORVA_GER__OBJETO_CUSTO", {"CODIGO_OBJETO_CUSTO", "DESCRICAO", "ATIVO"});
    // Key 3 is the cost object written on the contracts, and it is among the objects allowed for
    // ledger account 3 below. Key 5 is inactive and no ledger account refers to it.
    objeto.add({1, "Administrativo", 1});
    objeto.add({2, "Comercial Exportação", 1});
    objeto.add({3, "Financeiro", 1});
    objeto.add({4, "Industrial Frigorífico", 1});
    objeto.add({5, "Projeto encerrado", 0});
    Rows grupo(conn, "KORVA_GER__GRUPO_EMPENHO", {"ID_GRUPO_EMPENHO", "DESCRICAO", "TIPO"});
    grupo.add({1, "Ativo", "A"});
    grupo.add({2, "Despesas", "D"});
    grupo.add({3, "Não Operacionais", "I"});
    // One line of the unified chart. It becomes a budget code once, and a ledger account for each
    // company that keeps its own books.
    struct Ledger {
        // n is the position used by ledgerKey() and conta the number shown; parent is the n of the
        // account above, 0 for a root; centre is written as POSSUI_CENTRO_CUSTO; group is a key of
        // KORVA_GER__GRUPO_EMPENHO.
        int n, conta, parent, centre, group;
        const char* name;
        // Cost objects allowed for the account, by key; may be empty even where centre is 1, as
        // for 1103.
        std::vector<int> objects;
    };
    // Parents stand before their children, so each parent row is written first. Other code depends
    // on two things here: n = 3 is the ledger account of every contract, and the numbers 1102 and
    // 4101 are used as budget codes by the contract movements. Renumbering means changing those
    // too.
    const Ledger ledgers[] = {
        {1, 11, 0, 0, 1, "Ativo circulante", {}},
        {2, 1101, 1, 0, 1, "Bancos conta movimento", {}},
        {3, 1102, 1, 1, 1, "Adiantamentos de contratos de câmbio", {3}},
        {4, 1103, 1, 1, 1, "Cambiais entregues", {}},
        {5, 41, 0, 0, 2, "Despesas financeiras", {}},
        {6, 4101, 5, 1, 2, "Despesas bancárias de câmbio", {1, 2, 3}},
        {7, 4102, 5, 1, 2, "Juros sobre ACC/ACE", {3}},
        {8, 4103, 5, 0, 3, "Variação cambial passiva", {}},
    };
    Rows contabil(conn, "KORVA_FIS__CONTA_CONTABIL",
                  {"CODIGO_CONTA_CONTABIL", "CONTA", "DESCRICAO", "ATIVA", "CODIGO_EMPRESA", "POSSUI_CENTRO_CUSTO",
                   "CODIGO_CONTA_CONTABIL_PAI"});
    Rows contabilObjeto(conn, "KORVA_FIS__CONTA_CONTABIL_OBJETO_CUSTO",
                        {"CODIGO_CONTA_CONTABIL", "CODIGO_OBJETO_CUSTO"});
    Rows empenho(conn, "KORVA_GER__EMPENHO",
                 {"CODIGO_EMPENHO", "DESCRICAO", "ATIVO", "TIPO_EMPENHO_FINANCEIRO", "ID_GRUPO_EMPENHO"});
    Rows empenhoConta(conn, "KORVA_GER__EMPENHO_CONTA", {"CODIGO_EMPENHO", "CODIGO_EMPRESA", "CODIGO_OBJETO_CUSTO"});
    // The budget code is written once per account because its key, the account number, is shared
    // by the companies; the ledger accounts have a key per company and are written in the inner
    // loop.
    for (const Ledger& l : ledgers) {
        empenho.add({l.conta, l.name, 1, 1, l.group});
        // Company 2 is left out because ledgerKey() maps it to company 1: a third pass would
        // produce the keys 1001 to 1008 again.
        for (int company : {1, 3}) {
            // A root gets a null parent, not the key of account 0. For 1102 in company 3 the row
            // has key 3003 and parent 3001.
            contabil.add({ledgerKey(company, l.n), l.conta, l.name, 1, company, l.centre,
                          l.parent ? Variant(ledgerKey(company, l.parent)) : Variant()});
            // Each allowed object is recorded twice, once against the ledger account and once
            // against the budget code for the company, so that both ways of choosing an account
            // offer the same objects.
            for (int o : l.objects) {
                contabilObjeto.add({ledgerKey(company, l.n), o});
                empenhoConta.add({l.conta, company, o});
            }
        }
    }
    // Two budget codes without a ledger account, each failing one condition: 4199 is inactive,
    // 4198 is active but not of the financial type. Both numbers lie outside those in the chart
    // above.
    empenho.add({4199, "Despesa desativada", 0, 1, 2});
    empenho.add({4198, "Despesa fora do financeiro", 1, 0, 2});

    Rows rotina(conn, "KORVA_FIN__ROTINA_CALCULO", {"ID_ROTINA_CALCULO", "NOME_ROTINA", "FORMULA", "FORMULA_VALIDA"});
    // Worked with 100000 for 60 days at 100 % of a CDI of 13.65 and a spread of 2.5: 100000 * 60 *
    // (0.1365 + 0.025) / 360 = 2691.67. The line break is part of the stored formula.
    rotina.add(
        {1, "Juros ACC/ACE sobre CDI", "=VALOR*PERIODO*\n(PERCENTUAL_CDI/100*VALOR_CDI/100+SPREAD/100)/360", "S"});
    rotina.add({2, "Juros pela TAC", "=VALOR*PERIODO*TAC_DIA/100", "S"});
    // The parenthesis is left open on purpose and the row is marked 'N', to have a formula that
    // cannot be computed. Its user is the product "ACE descontinuado", which discountInterest()
    // finds by this routine's key.
    rotina.add({3, "Rotina em revisão", "=VALOR*(PERIODO", "N"});
    // The names a formula may use. Those in the three formulas above are all in this list, with
    // the name serving as its own description.
    Rows variavel(conn, "KORVA_FIN__VARIAVEL_CALCULO_CUSTO", {"NOME", "OPERACAO", "DESCRICAO"});
    for (const char* v : {"VALOR", "PERIODO", "DIAS_ANTECIPACAO", "TAC_DIA", "VALOR_CAMBIO", "PERCENTUAL_CDI", "SPREAD",
                          "VALOR_CDI", "TAC", "OUTRAS_TAXAS", "TARIFA_TITULO", "OUTRAS_TARIFAS"})
        variavel.add({v, "ACE_ACC_CP", v});

    // Products for each real account and operation: one in force for a year, and for ACC at the
    // first bank a newer one that replaces it from 20 days ago.
    Rows produto(conn, "KORVA_FIN__PRODUTO_FINANCEIRO",
                 {"ID_PRODUTO_FINANCEIRO", "DESCRICAO", "OPERACAO", "CODIGO_BANCO", "SEQUENCIAL_CONTA_CORRENTE",
                  "INICIO_VIGENCIA", "TAXA", "TAC", "TARIFA", "PERCENTUAL_CDI", "SPREAD", "OUTRAS_TARIFAS",
                  "ID_ROTINA_CALCULO", "ATIVO"});
    // Runs on through all companies and banks: ten products for each company (three for each of
    // three banks, and the promotional one), so the discontinued product at the end gets 31.
    int productKey = 1;
    for (const Company& c : kCompanies)
        for (int bi = 0; bi < 3; ++bi) {
            const int company = c.code;
            const int bank = kContractBanks[bi];
            for (const char* op : {"CP", "ACC", "ACE"}) {
                const bool spot = std::string(op) == "CP";
                // A spot product has no calculation routine, and zero TAC, CDI percentage and
                // spread, as there is no advance to charge interest on. Advances use routine 1 at
                // the first two banks and routine 2 at the third, so both valid formulas are in
                // use.
                produto.add(
                    {productKey++, std::string(op) + " " + std::to_string(bank) + " - " + std::to_string(company), op,
                     bank, accountKey(company, bi, 0), day(today - 365), 0.5, spot ? 0.0 : 1.2, 150.0,
                     spot ? 0.0 : 100.0, spot ? 0.0 : 2.5, 35.0, spot ? Variant() : Variant(bi == 2 ? 2 : 1), 1});
            }
            // Both ACC products of the first bank stay active; what decides is the latest start
            // not after the contract's date. A contract dated 30 days back gets the yearly product
            // and one dated 10 days back gets this one.
            if (bi == 0)
                produto.add({productKey++, "ACC promocional " + std::to_string(bank) + " - " + std::to_string(company),
                             "ACC", bank, accountKey(company, bi, 0), day(today - 20), 0.4, 1.0, 120.0, 100.0, 2.0,
                             35.0, 1, 1});
        }
    // Inactive, so the update in loadDemo() passes it over; contracts of ACE get the yearly
    // product. Its start, 400 days back, is before the contract of discountInterest() that does
    // take it.
    produto.add({productKey++, "ACE descontinuado", "ACE", 1, accountKey(1, 0, 0), day(today - 400), 0.5, 1.5, 150.0,
                 100.0, 3.0, 0.0, 3, 0});

    Rows parametros(
        conn, "KORVA_FIN__PARAMETROS",
        {"ID_PARAMETRO", "CODIGO_EMPRESA", "PRODUTO_FINANCEIRO_COD_INDICE", "CODIGO_EMPRESA_LOCAL_TIT_PAGAR",
         "DIAS_VENCIMENTO_FUTURO_PAGAR", "ALTERA_TITULO_PAGAR", "DIAS_MINIMO_VENCIMENTO", "QTDE_APROVACAO_FINANCEIRA"});
    // The company's code is also the key of its parameter row, and the index for financial
    // products is the CDI.
    for (const Company& c : kCompanies) parametros.add({c.code, c.code, kCdi, c.code, 365, 1, 0, 1});

    Rows exportacao(conn, "KORVA_VEN__PARAMETRO_EXPORTACAO",
                    {"CODIGO_EMPRESA", "MASCARA_CONTRATO_CAMBIO", "UTILIZA_INTEGRACAO_PRUX",
                     "PRUX_PERMITE_EDITAR_CONTRATO", "UTILIZA_LIQ_INVOICE_CONTRATO", "PERMITE_INVOICE_OUTRA_EMPRESA"});
    // Three cases of mask, one per company. The numbers that contracts() makes for company 1 have
    // nine digits, like 100007331, and are stored without the dots of this mask.
    exportacao.add({1, "999.999.999", 0, 0, 0, 0});
    // A null mask, for contract numbers of free form.
    exportacao.add({2, Variant(), 0, 0, 0, 0});
    // Two letters and six digits, stored without the dash: contracts() makes numbers like EX200074
    // for this company. It alone has the last two flags set.
    exportacao.add({3, ">LL-999999", 0, 0, 1, 1});

    // The single row of general settings. The currencies are given by the index keys above, and
    // the unified chart is switched on, in keeping with the budget codes and ledger accounts that
    // share their numbers.
    Rows config(conn, "KORVA__CONFIG_KORVA",
                {"PLANO_CONTAS_UNIFICADO", "MOEDA_NACIONAL", "MOEDA_ESTRANGEIRA1", "MOEDA_ESTRANGEIRA2",
                 "CONTA_MOEDA_INTERNACIONAL", "UTILIZA_REPLICACAO_DADOS", "UTILIZA_ACADEMICO", "APROVACAO_PAGAMENTO",
                 "RECIBO_TITULO_PAGAR", "IMPRIME_RECIBO_PAGAR", "CALCULO_FATURAMENTO", "VALIDAR_CNPJ_CPF",
                 "MASCARA_CNPJ", "MASCARA_CPF"});
    config.add(
        {1, kReal, kDolar, kEuro, 0, 0, 0, 0, 1, "LAYOUT_A", Variant(), 1, "99.999.999/9999-99;0", "999.999.999-99;0"});

    // KORVA may do everything in every company; CONSULTA only looks, and only at the head office.
    Rows usuario(conn, "KORVA__USUARIO", {"USUARIO", "CODIGO_USUARIO", "NOME", "NO_INSERT", "NO_UPDATE", "NO_DELETE"});
    // The last three columns are denials, so 0 permits and 1 forbids.
    usuario.add({"KORVA", 1, "Usuário de demonstração", 0, 0, 0});
    usuario.add({"CONSULTA", 2, "Usuário de consulta", 1, 1, 1});
    Rows usuarioEmpresa(conn, "KORVA__USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
    // Access to a company is a row of its own: a new company in kCompanies is opened to KORVA by
    // this loop, but CONSULTA keeps the single one below.
    for (const Company& c : kCompanies) usuarioEmpresa.add({"KORVA", c.code});
    usuarioEmpresa.add({"CONSULTA", 1});

    // Titles refer to these keys: contracts() writes 2 on the banks' and the charged expense
    // titles and 1 on the open expenses. Key 3 is the one that requires a cost apportionment.
    Rows especieTitulo(conn, "KORVA_FIN__ESPECIE_TITULO",
                       {"SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "DESCRICAO", "OBRIGATORIO_RATEIO_CUSTO_PAGAR"});
    especieTitulo.add({1, "DUP", "Duplicata", 0});
    especieTitulo.add({2, "TIT", "Título", 0});
    especieTitulo.add({3, "NF", "Nota Fiscal", 1});
    Rows especieUsuario(conn, "KORVA_FIN__ESPECIE_TITULO_USUARIO", {"ID_ESPECIE_TITULO", "USUARIO"});
    for (int e : {1, 2, 3}) especieUsuario.add({e, "KORVA"});
    // The looking user has the right to one species, so most titles of the contracts, being of
    // species 2, are outside it.
    especieUsuario.add({1, "CONSULTA"});
}

// The contracts with everything that hangs on them.
void contracts(HostConnection& conn, double today) {
    Rows ordem(conn, "KORVA_VEN__ORDEM_VENDA",
               {"ID_ORDEM_VENDA", "DESCRICAO", "NUMERO_REFERENCIA_FRIGORIFICO", "NUMERO_REFERENCIA_CLIENTE",
                "CODIGO_EMPRESA", "CODIGO_INDICE", "DATA"});
    Rows invoice(conn, "KORVA_VEN__INVOICE",
                 {"ID_INVOICE", "NUMERO_INVOICE", "ID_ORDEM_VENDA", "DATA_EMISSAO", "VALOR_TOTAL"});
    Rows container(
        conn, "KORVA_VEN__CONTAINER",
        {"ID_CONTAINER", "ID_INVOICE", "SEQUENCIAL_PEDIDO", "NUMERO_CONTAINER", "VALOR_TAXA_CAMBIO", "CAMBIO"});
    Rows produtoContainer(conn, "KORVA_VEN__CONTAINER_PRODUTO",
                          {"ID_CONTAINER_PRODUTO", "ID_CONTAINER", "DESCRICAO", "PESO_EXPEDIDO", "QUANTIDADE_EXPEDIDA",
                           "QUANTIDADE_PEDIDA", "VALOR_UNITARIO", "TIPO_UNIDADE"});
    Rows nota(conn, "KORVA_MAT__NOTA_SAIDA",
              {"SEQUENCIAL_NOTA_SAIDA", "CODIGO_EMPRESA", "NUMERO_NOTA", "SERIE", "SEQUENCIAL_PEDIDO", "SITUACAO",
               "DATA_EMISSAO", "CODIGO_INDICE", "VALOR_TOTAL"});
    Rows contrato(conn, "KORVA_FIN__CONTRATO_CAMBIO",
                  {"ID_CONTRATO_CAMBIO",
                   "CODIGO_EMPRESA",
                   "NUMERO_CONTRATO",
                   "OPERACAO",
                   "CODIGO_BANCO",
                   "MOEDA",
                   "DATA_CONTRATO",
                   "VALOR_TOTAL",
                   "VALOR_CAMBIO",
                   "DATA_ENTREGA_DOCUMENTOS",
                   "DATA_VALIDADE",
                   "DATA_ENCERRAMENTO",
                   "SEQUENCIAL_CONTA_CORRENTE",
                   "CODIGO_CONTA_CONTABIL",
                   "CODIGO_HISTORICO",
                   "OBSERVACAO",
                   "DATA_CREDITO",
                   "CODIGO_OBJETO_CUSTO",
                   "ID_PRODUTO_FINANCEIRO",
                   "VALOR_DESAGIO",
                   "SEQUENCIAL_TITULO_PAGAR"});
    Rows vinculo(conn, "KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO",
                 {"ID_MOVIMENTO_CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", "ID_INVOICE", "CODIGO_EMPRESA", "DATA_CRIACAO",
                  "USUARIO_CRIACAO", "DATA_MOVIMENTO", "VALOR", "ADIANTAMENTO", "DATA_LIQUIDACAO", "TAXA_CONVERSAO",
                  "SEQUENCIAL_NOTA_SAIDA"});
    Rows receber(conn, "KORVA_FIN__TITULO_RECEBER",
                 {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPRESA", "NUMERO_TITULO", "DATA_EMISSAO", "DATA_VENCIMENTO",
                  "VALOR", "CODIGO_INDICE", "VALOR_FECHAMENTO_CAMBIO"});
    Rows recebimento(
        conn, "KORVA_FIN__RECEBIMENTO_FATURA",
        {"ID_RECEBIMENTO_FATURA", "ID_MOVIMENTO_CONTRATO_CAMBIO", "SEQUENCIAL_TITULO_RECEBER", "DATA_RECEBIMENTO",
         "VALOR", "TAXA_CAMBIO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"});
    Rows movimento(conn, "KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO",
                   {"ID_CONTRATO_CAMBIO_MOVIMENTO", "ID_CONTRATO_CAMBIO", "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_EMPENHO",
                    "CODIGO_HISTORICO", "DATA", "VALOR", "TIPO"});
    Rows titulo(conn, "KORVA_FIN__TITULO_PAGAR",
                {"SEQUENCIAL_TITULO_PAGAR",
                 "CODIGO_FORNECEDOR",
                 "DATA_EMISSAO",
                 "DATA_VENCIMENTO_ORIGINAL",
                 "DATA_VENCIMENTO",
                 "VALOR",
                 "NUMERO_TITULO",
                 "SEQUENCIAL_ESPECIE_TITULO",
                 "ORIGEM",
                 "CODIGO_EMPRESA",
                 "CODIGO_EMPRESA_LOCAL",
                 "CODIGO_INDICE",
                 "NUMERO_TITULO_BANCO",
                 "USUARIO_CRIACAO",
                 "CODIGO_USUARIO",
                 "MODALIDADE_PAGAMENTO",
                 "ID_CONTRATO_CAMBIO",
                 "SITUACAO_APROVACAO",
                 "DATA_CRIACAO",
                 "VALOR_PAGO",
                 "DATA_BAIXA"});
    Rows ordemPagamento(
        conn, "KORVA_FIN__ORDEM_PAGAMENTO",
        {"ID_ORDEM_PAGAMENTO", "CODIGO_EMPRESA", "DATA", "NUMERO_ORDEM_PAGAMENTO", "CODIGO_BANCO", "CODIGO_INDICE"});
    Rows ordemItem(
        conn, "KORVA_FIN__ORDEM_PAGAMENTO_ITEM",
        {"ID_ORDEM_PAGAMENTO_ITEM", "ID_ORDEM_PAGAMENTO", "ID_ORDEM_VENDA", "ID_INVOICE", "VALOR_VINCULADO"});
    Rows ordemContrato(
        conn, "KORVA_FIN__ORDEM_PAGAMENTO_CONTRATO",
        {"ID_ORDEM_PAGAMENTO_CONTRATO", "ID_ORDEM_PAGAMENTO_ITEM", "ID_CONTRATO_CAMBIO", "VALOR_VINCULADO"});

    // The keys count from 1 within this function, which is why it must come before the loaders
    // that take max + 1 from the same tables. The counters are raised just before use, so each
    // holds the key of the last row written; the link loop relies on that for the nota and the
    // orders.
    int orderKey = 0, containerKey = 0, productKey = 0, notaKey = 0, linkKey = 0, receivableKey = 0, movementKey = 0,
        titleKey = 0, paymentOrderKey = 0, paymentItemKey = 0, paymentLinkKey = 0;

    // A sales order with one invoice (and its container, products and issued nota when shipped).
    auto newInvoice = [&](int company, double date, double value, int currency, bool shipped) {
        // Order and invoice always get the same number, which later lines use when they pass an
        // order key as an invoice key. An invoice made with shipped = false stops there, with no
        // container, product or nota.
        ++orderKey;
        ordem.add({orderKey, "Exportação de carne bovina - pedido " + std::to_string(orderKey),
                   "PF-" + std::to_string(2600 + orderKey), "PO-" + std::to_string(88000 + orderKey * 3), company,
                   currency, day(date - 10)});
        const int inv = orderKey;
        invoice.add(
            {inv, "INV-" + std::to_string(company) + "-" + std::to_string(4000 + inv), orderKey, day(date), value});
        if (shipped) {
            ++containerKey;
            // Every third container carries an exchange rate of its own, the dollar of the invoice
            // date, with 'N' as CAMBIO; the others have a null rate and 'S'.
            container.add({containerKey, inv, orderKey, "MSKU" + std::to_string(7000000 + containerKey * 13),
                           containerKey % 3 == 0 ? Variant(dollarOn(date)) : Variant(),
                           containerKey % 3 == 0 ? "N" : "S"});
            // The weight is chosen so that the price comes out near 6.2 a unit: a value of 31000
            // gives 5000 and a price of 6.20. Quantities are the weight over 25, here 200.
            const double weight = std::round(value / 6.2);
            produtoContainer.add({++productKey, containerKey, "Carne bovina desossada congelada", weight, weight / 25,
                                  weight / 25, cents(value / weight), "P"});
            // Elements in braces are evaluated from left to right, so the nota's number already
            // uses the raised key. notaKey keeps pointing at this nota after the return, which is
            // how the caller learns it.
            nota.add({++notaKey, company, 10000 + notaKey, "1", orderKey, "I", day(date), currency, value});
        }
        return inv;
    };

    // 36 contracts over the last 90 days: operations P, C and E in turn (one spot row of two weeks
    // ago stored as 'F', as older rows are), at the three contract banks, for companies 1, 3 and the
    // branch 2. Companies go in fours and operations in threes, so that every company has contracts
    // of every operation in the list's default period (the last 30 days).
    const int companyOf[] = {1, 3, 1, 2};
    // The dates are spread by i * 89 / 35, so contract 1 is dated today and contract 36 is 89 days
    // back. The first twelve, i = 0 to 11, fall within the last 28 days.
    for (int i = 0; i < 36; ++i) {
        const int key = i + 1;
        // The cycles of four companies and three operations have no common factor, so any twelve
        // contracts in a row hold each pairing once. Bank and operation, however, share the same
        // cycle: spot is always at the first bank, ACC at the second and ACE at the third.
        const int company = companyOf[i % 4];
        const int bi = i % 3;
        const int bank = kContractBanks[bi];
        static const char* const kOperations[] = {"P", "C", "E"};
        // i = 6 would be 'P' in the turn, so the 'F' replaces a spot contract and the flag below
        // has to accept both letters.
        const char* operation = i == 6 ? "F" : kOperations[i % 3];
        const bool spot = operation[0] == 'P' || operation[0] == 'F';
        // Every fifth contract is in euros, starting with the fifth. The brokerage at the end
        // skips these, as it asks for dollars.
        const int currency = i % 5 == 4 ? kEuro : kDolar;
        // Floors to a whole day, so that the date equals a DATA of the index table: for i = 1 the
        // shift is 2.54 days and the contract is dated three days back.
        const double dated = std::floor(today - (i * 89) / 35.0);
        const double rate = currency == kEuro ? euroOn(dated) : dollarOn(dated);
        // Between 50,000 and 500,000 in steps of 10,000. For i = 1 the remainder of 7919 by 46 is
        // 7, so the value is 120,000; for i = 0 it is 50,000.
        const double value = 50000.0 + ((i * 7919) % 46) * 10000.0;
        // Shaped for the masks in the export parameters: letters and six digits for company 3,
        // nine digits for the other two. Contract 1 is 100007331 and contract 2 is EX200074.
        const std::string number =
            company == 3 ? "EX" + std::to_string(200000 + key * 37) : std::to_string(100000000 + key * 7331);
        const int accountBase = accountKey(company, bi, 0);
        // Stays null for spot contracts, which have no title of the bank; the contract row then
        // stores a null SEQUENCIAL_TITULO_PAGAR.
        Variant automaticTitle;
        if (!spot) {
            // The bank's title for the advance, numbered like the contract (the contract points at it).
            automaticTitle = ++titleKey;
            // Written before the contract because the contract's row carries this key. The title's
            // own ID_CONTRATO_CAMBIO stays null, so for these the relation is found from the
            // contract's side. The value is in reals: the currency value times the rate of the
            // day.
            titulo.add({titleKey,
                        5000 + bank,
                        day(dated),
                        day(dated + 180),
                        day(dated + 180),
                        cents(value * rate),
                        number,
                        2,
                        "T",
                        company,
                        company,
                        kReal,
                        ".",
                        "KORVA",
                        1,
                        "00",
                        Variant(),
                        "A",
                        day(dated),
                        Variant(),
                        Variant()});
        }
        const bool closed = i % 9 == 8;
        // The product is left null here and filled by the update in loadDemo(), once all these
        // contracts exist. The discount is 0.4 % of the value in reals, and zero for spot: 120,000
        // at a rate of 5.10 would give 2,448.00.
        contrato.add({key,
                      company,
                      number,
                      operation,
                      bank,
                      currency,
                      day(dated),
                      value,
                      rate,
                      day(dated + 15),
                      day(dated + (spot ? 30 : 180)),
                      closed ? Variant(day(dated + 60)) : Variant(),
                      accountBase,
                      ledgerKey(company, 3),
                      101,
                      i % 4 == 0 ? Variant("Contrato de demonstração") : Variant(),
                      day(dated + 2),
                      3,
                      Variant(),
                      spot ? 0.0 : cents(value * rate * 0.004),
                      automaticTitle});

        // Invoice links: none for every seventh contract, else up to three.
        const int links = i % 7 == 5 ? 0 : 1 + i % 3;
        // What of the contract is not linked yet; the loop also ends if nothing remains.
        double left = value;
        for (int l = 0; l < links && left > 0; ++l) {
            // Each link takes value / (links + 1), but the last link of an even i takes all that
            // is left. With i = 1, two links of 40,000 leave 40,000 of 120,000 open; with i = 2,
            // links of 47,500, 47,500 and 95,000 use up the 190,000. So there are both exhausted
            // contracts and ones with a balance.
            const double linkValue = l == links - 1 && i % 2 == 0 ? left : cents(value / (links + 1));
            left -= linkValue;
            // Links come 3, 8 and 13 days after the contract, but never after today: the contract
            // dated today has its link today as well.
            const double linkDate = std::min(today, dated + 3 + l * 5);
            // The invoice is dated two days before its link and is worth 5, 10 or 15 % more than
            // the linked value, so a part of it always remains unlinked.
            const int inv =
                newInvoice(company, linkDate - 2, cents(linkValue * (1.0 + 0.05 * (l + 1))), currency, true);
            ++linkKey;
            // Paid some days after the link (never in the future).
            const bool liquidated = l % 2 == 0 && linkDate <= today - 3;
            // A link qualifies when it is at least three days old, so yesterday, the upper bound
            // here, is still after the link date.
            const double liquidation = std::min(today - 1, linkDate + 15);
            // The quote of the payment day, not the contract's rate, so a liquidated link shows an
            // exchange difference.
            const double liquidationRate = currency == kEuro ? euroOn(liquidation) : dollarOn(liquidation);
            // notaKey is the nota that newInvoice() has just issued, which holds because it was
            // called with shipped = true. The second link is the one flagged as an advance, and as
            // an odd l it is never liquidated. The creation date has a time of day, 0.4 of a day
            // after the movement's date.
            vinculo.add({linkKey, key, inv, company, day(linkDate + 0.4), "KORVA", day(linkDate), linkValue,
                         l == 1 ? 1 : 0, liquidated ? Variant(day(liquidation)) : Variant(),
                         liquidated ? Variant(liquidationRate) : Variant(), liquidated ? Variant(notaKey) : Variant()});
            if (liquidated) {
                // Title and receipt are made together and share one key. The raised key is also
                // used in "CR-", which works because the braces are evaluated in order.
                receber.add({++receivableKey, company, "CR-" + std::to_string(receivableKey), day(linkDate),
                             day(liquidation), linkValue, currency, liquidationRate});
                // The receipt points back to the link as well as to the title. Some receipts have
                // an addition of 25.00 or a discount of 12.50 and the rest have nulls, so sums
                // over these columns must cope with null.
                recebimento.add({receivableKey, linkKey, receivableKey, day(liquidation), linkValue, liquidationRate,
                                 l == 0 && i % 4 == 0 ? Variant(25.0) : Variant(), Variant(),
                                 i % 5 == 0 ? Variant(12.5) : Variant(), Variant()});
            }
        }

        // Financial expenses (in the real account) and, for advances, the credit movement.
        if (i % 4 != 3) {
            // Skipped when i % 4 is 3, which is exactly the contracts of the branch, so those have
            // no bank fee or tax. The fee grows with i, from 150.00 for the first contract; the
            // tax is 0.38 % of the value in reals.
            movimento.add({++movementKey, key, accountBase, 4101, 201, day(dated + 2), cents(150 + i * 3.5), "D"});
            movimento.add(
                {++movementKey, key, accountBase, 4101, 202, day(dated + 2), cents(value * rate * 0.0038), "D"});
        }
        // Half of the value in reals, with type 'M' and not 'D', so it can be told from the
        // expenses on the same contract.
        if (!spot)
            movimento.add({++movementKey, key, accountBase, 1102, 101, day(dated + 2), cents(value * rate * 0.5), "M"});
        // i = 1, 7, 13 and so on: all of them ACC contracts, of companies 3 and 2. Unlike the
        // bank's title, this one names its contract in ID_CONTRATO_CAMBIO and adds "-1" to the
        // contract's number.
        if (i % 6 == 1) {
            // An expense title charged to the contract.
            titulo.add({++titleKey,
                        5000 + bank,
                        day(dated + 5),
                        day(dated + 35),
                        day(dated + 35),
                        cents(300 + i * 10),
                        number + "-1",
                        2,
                        "D",
                        company,
                        company,
                        kReal,
                        ".",
                        "KORVA",
                        1,
                        "00",
                        key,
                        "N",
                        day(dated + 5),
                        Variant(),
                        Variant()});
        }

        // Payment orders on the sales order of the first linked invoice of every fifth contract.
        if (i % 5 == 0 && links > 0) {
            ++paymentOrderKey;
            ordemPagamento.add({paymentOrderKey, company, day(dated + 4), "OP-" + std::to_string(700 + paymentOrderKey),
                                bank, currency});
            // Each link created exactly one order, so with three links and orderKey at 12 the
            // first was 10. This breaks if newInvoice() is called for anything else between the
            // links and this line.
            const int firstOrder = orderKey - links + 1;
            // The order key stands for the invoice too, since the two are numbered alike. Of this
            // item's quarter of the contract value, half is tied to the contract by the next row,
            // so the item keeps a balance.
            ordemItem.add({++paymentItemKey, paymentOrderKey, firstOrder, firstOrder, cents(value / 4)});
            ordemContrato.add({++paymentLinkKey, paymentItemKey, key, cents(value / 8)});
            // A second item for the sales order alone, with a null invoice and no link to any
            // contract.
            ordemItem.add({++paymentItemKey, paymentOrderKey, firstOrder, Variant(), cents(value / 10)});
        }
    }

    // Invoices not yet linked, for new links, and open expense titles that a contract may take.
    for (int company : {1, 2, 3})
        for (int k = 0; k < 6; ++k)
            newInvoice(company, today - 5 - k * 9, 40000.0 + k * 15000, k == 5 ? kEuro : kDolar, k % 2 == 0);
    // DESP-1 to DESP-6, in turn for companies 1 and 3. Two of them differ from the rest: the fifth
    // has the approval status 'R' and the sixth a settlement date, yesterday, so not all six are
    // open in the same way.
    for (int k = 0; k < 6; ++k) {
        const int company = k % 2 == 0 ? 1 : 3;
        titulo.add({++titleKey,
                    5001,
                    day(today - 10 + k),
                    day(today + 20 + k),
                    day(today + 20 + k),
                    250.0 + k * 40,
                    "DESP-" + std::to_string(k + 1),
                    1,
                    "D",
                    company,
                    company,
                    kReal,
                    ".",
                    "KORVA",
                    1,
                    "00",
                    Variant(),
                    k == 4 ? "R" : "N",
                    day(today - 10 + k),
                    Variant(),
                    k == 5 ? Variant(day(today - 1)) : Variant()});
    }

    // --- payment orders linked elsewhere -----------------------------------------------------
    // On the sales order of contract 1's first invoice link, the order "OP-901" with two items:
    // one already linked to contract 11 for its whole value (contract 1 finds no balance left in
    // it), and one with the invoice, larger than what contract 1 has left to link.
    {
        // Reads back the rows written above, so this block must stay after the contract loop.
        // Contract 1 always has one link here, as i = 0 gives a link count of 1.
        packages::Sql primeiro(conn.handle(),
                               "SELECT I.ID_ORDEM_VENDA, I.ID_INVOICE FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO M "
                               "JOIN KORVA_VEN__INVOICE I ON I.ID_INVOICE = M.ID_INVOICE "
                               "WHERE M.ID_CONTRATO_CAMBIO = 1 ORDER BY M.ID_MOVIMENTO_CONTRATO_CAMBIO LIMIT 1");
        if (primeiro.step()) {
            const Variant venda = primeiro.value(0), fatura = primeiro.value(1);
            ordemPagamento.add({++paymentOrderKey, 1, day(today - 1), "OP-901", 1, kDolar});
            ordemItem.add({++paymentItemKey, paymentOrderKey, venda, Variant(), 20000.0});
            // The link equals the item's 20,000, which leaves the item without a balance. Contract
            // 11 is also of company 1.
            ordemContrato.add({++paymentLinkKey, paymentItemKey, 11, 20000.0});
            // 60,000 against a contract whose whole value is 50,000, so the item cannot be linked
            // in full.
            ordemItem.add({++paymentItemKey, paymentOrderKey, venda, fatura, 60000.0});
        }
    }

    // --- financial expenses in the contract's own currency
    // The other expenses are in the real accounts and are converted by the contract's rate; a
    // dollar contract whose bank holds an active dollar account of its company also pays the
    // brokerage there, in dollars, three days after its date.
    {
        // The few columns of a contract that the brokerage movement needs, with the account that
        // pays it.
        struct Proprio {
            Variant contrato, conta;
            double data, valor;
        };
        // The result is collected completely before anything is written, so the query has ended
        // its work when the movements are inserted.
        std::vector<Proprio> proprios;
        packages::Sql conta(conn.handle(), R"(
            SELECT C.ID_CONTRATO_CAMBIO, CC.SEQUENCIAL_CONTA_CORRENTE, C.DATA_CONTRATO, C.VALOR_TOTAL
              FROM KORVA_FIN__CONTRATO_CAMBIO C
              JOIN KORVA_FIN__CONTA_CORRENTE CC ON CC.CODIGO_EMPRESA = C.CODIGO_EMPRESA AND CC.CODIGO_INDICE = C.MOEDA
                                               AND CC.ATIVA = 'S'
              JOIN KORVA_FIN__AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA AND A.CODIGO_BANCO = C.CODIGO_BANCO
             WHERE C.MOEDA = ?
             ORDER BY C.ID_CONTRATO_CAMBIO)");
        // Restricts the contracts to dollars; the join then requires the account to have the same
        // currency, company and bank. Since there is at most one such active account, a contract
        // appears once. Contracts at the third bank drop out because of the inactive account.
        conta.bind(1, kDolar);
        while (conta.step()) proprios.push_back({conta.value(0), conta.value(1), *conta.number(2), *conta.number(3)});
        // 0.12 % of the contract's value, without conversion: contract 2, of 120,000 dollars, pays
        // 144.00 dollars. The amount is in the currency of the account, unlike the movements in
        // reals above.
        for (const Proprio& p : proprios)
            movimento.add(
                {++movementKey, p.contrato, p.conta, 4101, 204, day(p.data + 3), cents(p.valor * 0.0012), "D"});
    }
}

// ------------------------------------------------------------------ invoice links: re-invoiced notas
// The first shipped invoice of company 1 not linked yet was returned and re-invoiced: an
// occurrence on its container's order, a new order for the re-invoice and that order's issued
// nota, which the link editor's nota lookup reaches through the two occurrence tables. (Company
// 3's export parameters allow another company's invoices, which the demo has unlinked.)
void reinvoicedNotas(HostConnection& conn, double today) {
    // Looks for an invoice with a container and no link, so it can pick only from those that
    // contracts() adds after its main loop. If the links were created later, the wrong invoice
    // might be taken.
    packages::Sql alvo(
        conn.handle(),
        "SELECT C.SEQUENCIAL_PEDIDO, V.CODIGO_INDICE FROM KORVA_VEN__CONTAINER C "
        "JOIN KORVA_VEN__INVOICE I ON I.ID_INVOICE = C.ID_INVOICE "
        "JOIN KORVA_VEN__ORDEM_VENDA V ON V.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA "
        "WHERE V.CODIGO_EMPRESA = 1 AND NOT EXISTS (SELECT 1 FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO M "
        "WHERE M.ID_INVOICE = I.ID_INVOICE) ORDER BY I.ID_INVOICE LIMIT 1");
    // Without such an invoice nothing at all is written, so no occurrence is left without its
    // order.
    if (!alvo.step()) return;
    const Variant pedido = alvo.value(0), moeda = alvo.value(1);
    // The next free keys, read once before any insert. The order's maximum needs no coalesce, as
    // the row just found proves that there is an order; the notas get one, so an empty table gives
    // 1.
    packages::Sql chaves(conn.handle(),
                         "SELECT (SELECT max(ID_ORDEM_VENDA) FROM KORVA_VEN__ORDEM_VENDA) + 1, "
                         "(SELECT coalesce(max(SEQUENCIAL_NOTA_SAIDA), 0) FROM KORVA_MAT__NOTA_SAIDA) + 1, "
                         "(SELECT coalesce(max(NUMERO_NOTA), 0) FROM KORVA_MAT__NOTA_SAIDA) + 1");
    chaves.step();
    const Variant novoPedido = chaves.value(0), novaNota = chaves.value(1), numero = chaves.value(2);
    Rows ordem(
        conn, "KORVA_VEN__ORDEM_VENDA",
        {"ID_ORDEM_VENDA", "DESCRICAO", "NUMERO_REFERENCIA_FRIGORIFICO", "CODIGO_EMPRESA", "CODIGO_INDICE", "DATA"});
    // Keeps the currency of the original order, so both notas can be compared without conversion.
    ordem.add({novoPedido, "Refaturamento", "PF-REF-1", 1, moeda, day(today - 3)});
    Rows ocorrencia(conn, "KORVA_VEN__BOLETIM_OCORRENCIA_DEV",
                    {"ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_PEDIDO", "DATA"});
    // The chain that a lookup follows: the container's order, this occurrence, the row of the new
    // order below, and from there the nota. The dates follow the same sequence, the return one day
    // before the re-invoice.
    ocorrencia.add({1, pedido, day(today - 4)});
    Rows refaturado(conn, "KORVA_VEN__BOLETIM_PEDIDO_REFATURADO",
                    {"ID_BOLETIM_PEDIDO_REFATURADO", "ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_PEDIDO"});
    refaturado.add({1, 1, novoPedido});
    Rows nota(conn, "KORVA_MAT__NOTA_SAIDA",
              {"SEQUENCIAL_NOTA_SAIDA", "CODIGO_EMPRESA", "NUMERO_NOTA", "SERIE", "SEQUENCIAL_PEDIDO", "SITUACAO",
               "DATA_EMISSAO", "CODIGO_INDICE", "VALOR_TOTAL"});
    // Series "2" sets it apart from the notas of contracts(), which are all of series "1".
    nota.add({novaNota, 1, numero, "2", novoPedido, "I", day(today - 3), moeda, 52500.0});
}

// ------------------------------------------------------------------ discount interest
// Three contracts of company 1 older than the others (so the list's default period is not
// theirs), at a fixed rate and on fixed terms, so their interest does not move with the day:
// an ACC whose routine computes, with a link paid 60 days after the credit; an ACE whose product
// has the routine under revision; and an ACC released on a day without a CDI value.
void discountInterest(HostConnection& conn, double today) {
    // The next free key of a table, 1 if it is empty. Table and column names cannot be bound as
    // parameters, so they are joined into the text; the callers pass fixed names.
    auto next = [&](const char* table, const char* key) {
        packages::Sql max(conn.handle(), (std::string("SELECT coalesce(max(") + key + "), 0) FROM " + table).c_str());
        max.step();
        return int(*max.number(0)) + 1;
    };
    // The product matching the condition with the latest start not after the date. It does not
    // look at ATIVO, and must not: the ACE contract below takes the discontinued product through
    // it.
    auto product = [&](const std::string& condition, const Variant& date) {
        packages::Sql p(conn.handle(), ("SELECT ID_PRODUTO_FINANCEIRO FROM KORVA_FIN__PRODUTO_FINANCEIRO WHERE " +
                                        condition + " AND INICIO_VIGENCIA <= ? ORDER BY INICIO_VIGENCIA DESC LIMIT 1")
                                           .c_str());
        p.bind(1, date);
        p.step();
        return p.value(0);
    };
    int contractKey = next("KORVA_FIN__CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO");
    // One counter serves order and invoice, so it starts above the highest key of either table.
    // The receivable and its receipt are treated the same way below.
    int orderKey = std::max(next("KORVA_VEN__ORDEM_VENDA", "ID_ORDEM_VENDA"), next("KORVA_VEN__INVOICE", "ID_INVOICE"));
    int linkKey = next("KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO", "ID_MOVIMENTO_CONTRATO_CAMBIO");
    int receivableKey = std::max(next("KORVA_FIN__TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER"),
                                 next("KORVA_FIN__RECEBIMENTO_FATURA", "ID_RECEBIMENTO_FATURA"));

    Rows contrato(conn, "KORVA_FIN__CONTRATO_CAMBIO",
                  {"ID_CONTRATO_CAMBIO", "CODIGO_EMPRESA", "NUMERO_CONTRATO", "OPERACAO", "CODIGO_BANCO", "MOEDA",
                   "DATA_CONTRATO", "VALOR_TOTAL", "VALOR_CAMBIO", "DATA_ENTREGA_DOCUMENTOS", "DATA_VALIDADE",
                   "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_CONTA_CONTABIL", "CODIGO_HISTORICO", "DATA_CREDITO",
                   "CODIGO_OBJETO_CUSTO", "ID_PRODUTO_FINANCEIRO", "VALOR_DESAGIO"});
    Rows ordem(conn, "KORVA_VEN__ORDEM_VENDA",
               {"ID_ORDEM_VENDA", "DESCRICAO", "NUMERO_REFERENCIA_FRIGORIFICO", "NUMERO_REFERENCIA_CLIENTE",
                "CODIGO_EMPRESA", "CODIGO_INDICE", "DATA"});
    Rows invoice(conn, "KORVA_VEN__INVOICE",
                 {"ID_INVOICE", "NUMERO_INVOICE", "ID_ORDEM_VENDA", "DATA_EMISSAO", "VALOR_TOTAL"});
    Rows vinculo(conn, "KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO",
                 {"ID_MOVIMENTO_CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", "ID_INVOICE", "CODIGO_EMPRESA", "DATA_CRIACAO",
                  "USUARIO_CRIACAO", "DATA_MOVIMENTO", "VALOR", "ADIANTAMENTO", "DATA_LIQUIDACAO", "TAXA_CONVERSAO"});
    Rows receber(conn, "KORVA_FIN__TITULO_RECEBER",
                 {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPRESA", "NUMERO_TITULO", "DATA_EMISSAO", "DATA_VENCIMENTO",
                  "VALOR", "CODIGO_INDICE", "VALOR_FECHAMENTO_CAMBIO"});
    Rows recebimento(conn, "KORVA_FIN__RECEBIMENTO_FATURA",
                     {"ID_RECEBIMENTO_FATURA", "ID_MOVIMENTO_CONTRATO_CAMBIO", "SEQUENCIAL_TITULO_RECEBER",
                      "DATA_RECEBIMENTO", "VALOR", "TAXA_CAMBIO"});

    // Fixed instead of taken from the daily quotes, so the amounts in reals are the same whatever
    // today is. Payments below use 5.2, also fixed.
    constexpr double kRate = 5.0;
    const int account = accountKey(1, 0, 0);
    // An invoice link of a contract, with the days on which it was linked and paid.
    struct Link {
        // The 0 is tested as false further down, where it leaves the payment columns null and
        // creates no receivable.
        double value, linked, paid;  // paid: 0 when not yet
    };
    // What differs between the three contracts; value, rate, bank, company and account are the
    // same for all and are given in the loop.
    struct Contract {
        const char* number;
        const char* operation;
        // Day numbers of the contract and of its credit. They are kept apart because the first
        // contract is credited 40 days after its date, from which its interest days follow.
        double dated, credit;
        Variant product;
        std::vector<Link> links;
    };
    // The first contract is credited 60 days back and its first link is paid today, which gives
    // the 60 days. The products are looked up by contract date, all earlier than the promotional
    // product's start 20 days back, so both ACC contracts get the yearly one.
    const Contract contracts[] = {
        {"300000001",
         "C",
         today - 100,
         today - 60,
         product("OPERACAO = 'ACC' AND CODIGO_BANCO = 1 AND "
                 "SEQUENCIAL_CONTA_CORRENTE = " +
                     std::to_string(account),
                 day(today - 100)),
         {{40000, today - 30, today}, {25000, today - 30, 0}}},
        {"300000002",
         "E",
         today - 98,
         today - 96,
         product("ID_ROTINA_CALCULO = 3", day(today - 98)),
         {{30000, today - 90, today - 70}}},
        {"300000003",
         "C",
         today - 96,
         today - 94,
         product("OPERACAO = 'ACC' AND CODIGO_BANCO = 1 AND "
                 "SEQUENCIAL_CONTA_CORRENTE = " +
                     std::to_string(account),
                 day(today - 96)),
         {{20000, today - 30, today}}},
    };
    // Counts across the contracts, giving 9001 to 9004 for the four links, independent of the
    // keys, which depend on how many rows were loaded before.
    int numbered = 0;
    for (const Contract& c : contracts) {
        const double value = 100000;
        // The discount is 100,000 * 5.0 * 0.004 = 2,000.00. The row has no automatic title, as
        // that column is not among those written here.
        contrato.add({contractKey, 1, c.number, c.operation, 1, kDolar, day(c.dated), value, kRate, day(c.dated + 15),
                      day(c.dated + 180), account, ledgerKey(1, 3), 101, day(c.credit), 3, c.product,
                      cents(value * kRate * 0.004)});
        for (const Link& l : c.links) {
            // Numbered apart from the other orders, so the flows can name them.
            const std::string n = std::to_string(9000 + ++numbered);
            ordem.add({orderKey, "Exportação de carne bovina - pedido " + std::to_string(orderKey), "PF-" + n,
                       "PO-" + n, 1, kDolar, day(l.linked - 12)});
            // 5 % above the linked value: the link of 40,000 stands on an invoice of 42,000.00.
            invoice.add({orderKey, "INV-1-" + n, orderKey, day(l.linked - 2), cents(l.value * 1.05)});
            vinculo.add({linkKey, contractKey, orderKey, 1, day(l.linked + 0.4), "KORVA", day(l.linked), l.value, 0,
                         l.paid ? Variant(day(l.paid)) : Variant(), l.paid ? Variant(5.2) : Variant()});
            // The receivable key advances only when a payment is written, while order and link
            // keys advance for every link.
            if (l.paid) {
                receber.add({receivableKey, 1, "CR-" + std::to_string(receivableKey), day(l.linked), day(l.paid),
                             l.value, kDolar, 5.2});
                recebimento.add({receivableKey, linkKey, receivableKey, day(l.paid), l.value, 5.2});
                ++receivableKey;
            }
            ++orderKey;
            ++linkKey;
        }
        ++contractKey;
    }
    // The day the third contract's credit was released has no CDI value.
    packages::Sql gap(conn.handle(), "DELETE FROM KORVA_FIN__MOVIMENTO_INDICE WHERE CODIGO_INDICE = ? AND DATA = ?");
    // 94 days back is the third contract's credit day. It must be the same day as in the table
    // above, or that contract would find its CDI value. The value was written by reference(), so
    // this has to run after it.
    gap.bind(1, kCdi).bind(2, day(today - 94));
    gap.step();
}

// ------------------------------------------------------------------ invoiced values of links
// An ACC of company 1 in dollars, older than the list's default period, whose two links show how
// an invoice's original value is found: one invoice with a container whose order has issued notas
// (and a cancelled one) and a container without notas, valued by its products (by weight, by the
// expedited quantity, and by the ordered quantity where none was expedited), linked and
// liquidated at 5,25 with its receipt; and an open link on an invoice whose container has no nota.
void linkedInvoiceValues(HostConnection& conn, double today) {
    auto next = [&](const char* table, const char* key) {
        packages::Sql max(conn.handle(), (std::string("SELECT coalesce(max(") + key + "), 0) FROM " + table).c_str());
        max.step();
        return int(*max.number(0)) + 1;
    };
    // These keys follow whatever is there, including the rows of discountInterest() if it has run
    // before.
    const int contract = next("KORVA_FIN__CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO");
    int order = std::max(next("KORVA_VEN__ORDEM_VENDA", "ID_ORDEM_VENDA"), next("KORVA_VEN__INVOICE", "ID_INVOICE"));
    int container = next("KORVA_VEN__CONTAINER", "ID_CONTAINER");
    int product = next("KORVA_VEN__CONTAINER_PRODUTO", "ID_CONTAINER_PRODUTO");
    int nota = next("KORVA_MAT__NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA");
    int link = next("KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO", "ID_MOVIMENTO_CONTRATO_CAMBIO");
    const int receivable = std::max(next("KORVA_FIN__TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER"),
                                    next("KORVA_FIN__RECEBIMENTO_FATURA", "ID_RECEBIMENTO_FATURA"));

    Rows contrato(conn, "KORVA_FIN__CONTRATO_CAMBIO",
                  {"ID_CONTRATO_CAMBIO", "CODIGO_EMPRESA", "NUMERO_CONTRATO", "OPERACAO", "CODIGO_BANCO", "MOEDA",
                   "DATA_CONTRATO", "VALOR_TOTAL", "VALOR_CAMBIO", "DATA_ENTREGA_DOCUMENTOS", "DATA_VALIDADE",
                   "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_CONTA_CONTABIL", "CODIGO_HISTORICO", "DATA_CREDITO",
                   "CODIGO_OBJETO_CUSTO", "ID_PRODUTO_FINANCEIRO", "VALOR_DESAGIO"});
    Rows ordem(conn, "KORVA_VEN__ORDEM_VENDA",
               {"ID_ORDEM_VENDA", "DESCRICAO", "NUMERO_REFERENCIA_FRIGORIFICO", "NUMERO_REFERENCIA_CLIENTE",
                "CODIGO_EMPRESA", "CODIGO_INDICE", "DATA"});
    Rows invoice(conn, "KORVA_VEN__INVOICE",
                 {"ID_INVOICE", "NUMERO_INVOICE", "ID_ORDEM_VENDA", "DATA_EMISSAO", "VALOR_TOTAL"});
    Rows conteiner(
        conn, "KORVA_VEN__CONTAINER",
        {"ID_CONTAINER", "ID_INVOICE", "SEQUENCIAL_PEDIDO", "NUMERO_CONTAINER", "VALOR_TAXA_CAMBIO", "CAMBIO"});
    Rows produto(conn, "KORVA_VEN__CONTAINER_PRODUTO",
                 {"ID_CONTAINER_PRODUTO", "ID_CONTAINER", "DESCRICAO", "PESO_EXPEDIDO", "QUANTIDADE_EXPEDIDA",
                  "QUANTIDADE_PEDIDA", "VALOR_UNITARIO", "TIPO_UNIDADE"});
    Rows notaSaida(conn, "KORVA_MAT__NOTA_SAIDA",
                   {"SEQUENCIAL_NOTA_SAIDA", "CODIGO_EMPRESA", "NUMERO_NOTA", "SERIE", "SEQUENCIAL_PEDIDO", "SITUACAO",
                    "DATA_EMISSAO", "CODIGO_INDICE", "VALOR_TOTAL"});
    Rows vinculo(conn, "KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO",
                 {"ID_MOVIMENTO_CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", "ID_INVOICE", "CODIGO_EMPRESA", "DATA_CRIACAO",
                  "USUARIO_CRIACAO", "DATA_MOVIMENTO", "VALOR", "ADIANTAMENTO", "DATA_LIQUIDACAO", "TAXA_CONVERSAO",
                  "SEQUENCIAL_NOTA_SAIDA"});
    Rows receber(conn, "KORVA_FIN__TITULO_RECEBER",
                 {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPRESA", "NUMERO_TITULO", "DATA_EMISSAO", "DATA_VENCIMENTO",
                  "VALOR", "CODIGO_INDICE", "VALOR_FECHAMENTO_CAMBIO"});
    Rows recebimento(conn, "KORVA_FIN__RECEBIMENTO_FATURA",
                     {"ID_RECEBIMENTO_FATURA", "ID_MOVIMENTO_CONTRATO_CAMBIO", "SEQUENCIAL_TITULO_RECEBER",
                      "DATA_RECEBIMENTO", "VALOR", "TAXA_CAMBIO"});

    const double dated = today - 92;
    const int account = accountKey(1, 0, 0);
    // Here the product must be active, unlike in discountInterest(). At 92 days back the
    // promotional ACC has not started, so the yearly product is found.
    packages::Sql inForce(conn.handle(),
                          "SELECT ID_PRODUTO_FINANCEIRO FROM KORVA_FIN__PRODUTO_FINANCEIRO WHERE OPERACAO = 'ACC' "
                          "AND CODIGO_BANCO = 1 AND SEQUENCIAL_CONTA_CORRENTE = ? AND INICIO_VIGENCIA <= ? "
                          "AND coalesce(ATIVO, 1) = 1 ORDER BY INICIO_VIGENCIA DESC LIMIT 1");
    inForce.bind(1, account).bind(2, day(dated));
    inForce.step();
    contrato.add({contract, 1, "300000010", "C", 1, kDolar, day(dated), 100000.0, 5.0, day(dated + 15),
                  day(dated + 180), account, ledgerKey(1, 3), 101, day(dated + 2), 3, inForce.value(0), 2000.0});
    // Writes the order under the current key, returns that key and moves on. The counter was
    // started above both tables, so the returned key can be used for an invoice as well.
    auto newOrder = [&](const std::string& n) {
        ordem.add({order, "Exportação de carne bovina - pedido " + std::to_string(order), "PF-" + n, "PO-" + n, 1,
                   kDolar, day(dated - 10)});
        return order++;
    };

    // The first invoice: its own order with a container whose nota was issued (and one cancelled),
    // and a second order's container without a nota, valued by its products.
    const int first = newOrder("9101");
    // The invoice's own total of 30,000 matches neither nota nor products, so a value taken from
    // the wrong source can be noticed.
    invoice.add({first, "INV-1-9101", first, day(dated), 30000.0});
    const int shipped = container++;
    conteiner.add({shipped, first, first, "MSKU9101001", Variant(), "S"});
    produto.add({product++, shipped, "Carne bovina desossada congelada", 4000.0, 160.0, 160.0, 4.5, "P"});
    // The key is kept because the liquidated link names this nota as its own.
    const int issued = nota++;
    notaSaida.add({issued, 1, 19101, "1", first, "I", day(dated + 1), kDolar, 18000.0});
    // Cancelled and of another value, 17,500 against 18,000, so a sum that wrongly counted it
    // would differ.
    notaSaida.add({nota++, 1, 19100, "1", first, "C", day(dated), kDolar, 17500.0});
    const int second = newOrder("9102");
    const int unbilled = container++;
    // Belongs to the first invoice but to the second order. As notas hang on orders, the nota of
    // the first order does not cover this container, and its value has to come from the products.
    conteiner.add({unbilled, first, second, "MSKU9102001", Variant(), "S"});
    // By weight: 1250.5 * 6.3333 = 7,919.79. Multiplying by the 50 units expedited would give a
    // far smaller figure.
    produto.add({product++, unbilled, "Picanha congelada (kg)", 1250.5, 50.0, 52.0, 6.3333, "P"});
    // By expedited quantity: 310 * 12.3456 = 3,827.14; the 300 ordered would give 3,703.68.
    produto.add({product++, unbilled, "Miúdos em caixas", 3100.0, 310.0, 300.0, 12.3456, "C"});
    // The expedited quantity is null, so the ordered one counts: 9 * 101.2345 = 911.11.
    produto.add({product++, unbilled, "Sebo em tambores", 1800.0, Variant(), 9.0, 101.2345, "U"});

    // The second invoice: one container, no nota.
    const int open = newOrder("9103");
    invoice.add({open, "INV-1-9103", open, day(dated + 5), 12000.0});
    const int pending = container++;
    conteiner.add({pending, open, open, "MSKU9103001", Variant(), "S"});
    // 2000 * 5.9876 = 11,975.20, close to the invoice's 12,000.00 but not equal, so it shows which
    // of the two was used.
    produto.add({product++, pending, "Carne bovina com osso (kg)", 2000.0, 80.0, 80.0, 5.9876, "P"});

    const double liquidated = dated + 40;
    // 25,000 of the invoice's 30,000, linked three days after the contract and liquidated 40 days
    // after it, with the key of the issued nota.
    vinculo.add({link, contract, first, 1, day(dated + 3.4), "KORVA", day(dated + 3), 25000.0, 0, day(liquidated), 5.25,
                 issued});
    receber.add(
        {receivable, 1, "CR-" + std::to_string(receivable), day(dated + 3), day(liquidated), 25000.0, kDolar, 5.25});
    // The receipt repeats the day, value and rate of the link and of the receivable; the three
    // rows must be changed together to stay consistent.
    recebimento.add({receivable, link, receivable, day(liquidated), 25000.0, 5.25});
    // The open link is an advance with null date, rate and nota, and takes the next key after the
    // first.
    vinculo.add({link + 1, contract, open, 1, day(dated + 8.4), "KORVA", day(dated + 8), 10000.0, 1, Variant(),
                 Variant(), Variant()});
}

}  // namespace

// Loads the whole demo in one transaction. The order of the calls is part of the design: registers
// first, then the contracts, then the loaders that look for rows already there or count on from
// their keys.
void loadDemo(HostConnection& conn) {
    // The session's clock, when it is set, takes the place of the local time, so that the demo can
    // be loaded as of a chosen day. It is read once and passed on, so that all loaders count from
    // the same day, even across midnight.
    const double today = dayOf(conn.session().clockDays ? *conn.session().clockDays : localNow());
    conn.executeNative("BEGIN");
    try {
        // The update further down also depends on this call, as it picks from the products written
        // here.
        reference(conn, today);
        contracts(conn, today);
        // Must follow contracts(), whose unlinked invoices it searches.
        reinvoicedNotas(conn, today);
        loadPayablesDemo(conn, today);
        loadReceiptsDemo(conn, today);
        // Each contract takes the product in force on its date for its bank, account and operation.
        conn.executeNative(R"(
            UPDATE KORVA_FIN__CONTRATO_CAMBIO SET ID_PRODUTO_FINANCEIRO = (
                SELECT P.ID_PRODUTO_FINANCEIRO FROM KORVA_FIN__PRODUTO_FINANCEIRO P
                 WHERE P.OPERACAO = CASE KORVA_FIN__CONTRATO_CAMBIO.OPERACAO WHEN 'C' THEN 'ACC' WHEN 'E' THEN 'ACE'
                                    ELSE 'CP' END
                   AND P.CODIGO_BANCO = KORVA_FIN__CONTRATO_CAMBIO.CODIGO_BANCO
                   AND P.SEQUENCIAL_CONTA_CORRENTE = KORVA_FIN__CONTRATO_CAMBIO.SEQUENCIAL_CONTA_CORRENTE
                   AND P.INICIO_VIGENCIA <= KORVA_FIN__CONTRATO_CAMBIO.DATA_CONTRATO
                   AND coalesce(P.ATIVO, 1) = 1
                 ORDER BY P.INICIO_VIGENCIA DESC LIMIT 1);
        )");
        // Stays after the update above: that one sets the product of every contract in the table
        // and would replace the discontinued product chosen here for the second contract with an
        // active one.
        discountInterest(conn, today);
        linkedInvoiceValues(conn, today);
        // Copies contracts 8 and 6 with their products, so it too needs the update done. It also
        // uses the fixed contract keys 101 and 102; run before the two calls above, it would push
        // their max + 1 keys past those numbers.
        loadContractTitlesDemo(conn, today);
        loadBanksDemo(conn);
        loadCodBarDemo(conn);
        loadInstalmentsDemo(conn, today);
        loadTitleFieldsDemo(conn, today);
        loadFavorecidoDemo(conn, today);
        loadModalidadesDemo(conn, today);
        loadBancosListaDemo(conn, today);
        loadPixDemo(conn, today);
        loadPaginasBancosDemo(conn, today);
        loadPagForDemo(conn, today);
        loadCnab240HsbcDemo(conn, today);
        loadTributosDemo(conn);
        conn.executeNative("COMMIT");
    } catch (...) {
        // Undoes everything since BEGIN, so a failed load leaves no half of a demo behind; the
        // exception then goes on to the caller.
        conn.executeNative("ROLLBACK");
        throw;
    }
    // Outside the transaction and reached only after a commit, as a failure has already left
    // through the throw.
    restartSequences(conn);
}

}  // namespace hostdb::schema
