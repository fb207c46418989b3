// Stand-ins of schema KORVA_FIN: index values and the balances of exchange contracts and invoices.
#include <cmath>
#include <string>

#include "hostdb/day_numbers.h"
#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"

namespace hostdb::packages {

double valorIndice(Call& c, std::int64_t index, double day) {
    const double d = dayOf(day);
    Sql q(c,
          "SELECT VALOR FROM KORVA_FIN__MOVIMENTO_INDICE WHERE CODIGO_INDICE = ? AND DATA >= ? AND DATA < ? "
          "ORDER BY DATA LIMIT 1");
    q.bind(1, index).bind(2, d).bind(3, d + 1);
    if (q.step()) return q.number(0).value_or(0);
    Sql national(c, "SELECT 1 FROM KORVA__CONFIG_KORVA WHERE MOEDA_NACIONAL = ?");
    national.bind(1, index);
    return national.step() ? 1.0 : 0.0;
}

namespace {

// The value stored for the index on that day (the time of day ignored); 0 when there is none,
// except that the national currency is always worth 1.
text::Variant valorIndiceFn(Call& c) {
    auto index = c.integer(0);
    auto day = c.number(1);
    if (!index || !day) return {};
    return valorIndice(c, *index, *day);
}

// The value of a contract or an invoice less its links, the link being edited left out.
double balance(Call& c, const char* table, const char* key, std::optional<std::int64_t> link, std::int64_t id) {
    const std::string sql = std::string(
                                "SELECT coalesce(P.VALOR_TOTAL, 0) - coalesce((SELECT sum(M.VALOR) FROM "
                                "KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO M WHERE M.") +
                            key + " = P." + key + " AND M.ID_MOVIMENTO_CONTRATO_CAMBIO IS NOT ?), 0) FROM " + table +
                            " P WHERE P." + key + " = ?";
    Sql q(c, sql.c_str());
    q.bind(1, link ? text::Variant(*link) : text::Variant()).bind(2, id);
    return q.step() ? q.number(0).value_or(0) : 0.0;
}
double contractBalance(Call& c, std::optional<std::int64_t> link, std::int64_t contract) {
    return balance(c, "KORVA_FIN__CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", link, contract);
}
double invoiceBalance(Call& c, std::optional<std::int64_t> link, std::int64_t invoice) {
    return balance(c, "KORVA_VEN__INVOICE", "ID_INVOICE", link, invoice);
}

// (link, contract): the contract value less every other link of the contract; 0 for no contract.
text::Variant saldoContrato(Call& c) {
    auto contract = c.integer(1);
    if (!contract) return 0.0;
    return contractBalance(c, c.integer(0), *contract);
}

// (link, invoice, date): the invoice value less every other link of the invoice, whatever its
// date, so that an invoice is never linked beyond its value; 0 for no invoice.
text::Variant saldoInvoiceFinanc(Call& c) {
    auto invoice = c.integer(1);
    if (!invoice) return 0.0;
    return invoiceBalance(c, c.integer(0), *invoice);
}

// (invoice, link): the same balance as RETORNA_SALDO_INVOICE_FINANC.
text::Variant saldoAplicacao(Call& c) {
    auto invoice = c.integer(0);
    if (!invoice) return 0.0;
    return invoiceBalance(c, c.integer(1), *invoice);
}

// (link, invoice, date, operation): the same balance, for any operation of the contract.
text::Variant saldoInvoice(Call& c) {
    auto invoice = c.integer(1);
    if (!invoice) return 0.0;
    return invoiceBalance(c, c.integer(0), *invoice);
}

// The receipt's value in the national currency: its value times the rate it was received at
// (1 when no rate is stored), to the cent.
text::Variant valorRecebimentoMoeda(Call& c) {
    auto receipt = c.integer(0);
    if (!receipt) return {};
    Sql q(c,
          "SELECT round(coalesce(VALOR, 0) * coalesce(TAXA_CAMBIO, 1), 2) FROM KORVA_FIN__RECEBIMENTO_FATURA "
          "WHERE ID_RECEBIMENTO_FATURA = ?");
    q.bind(1, *receipt);
    return q.step() ? q.value(0) : text::Variant();
}

// (occurrence type): 1 when the session user may record occurrences of that type, 0 when the type
// is denied to the user (a row in OCORRENCIA_PAGAR_NEGADA); a null type gives 0.
text::Variant permissaoOcorrencia(Call& c) {
    auto tipo = c.integer(0);
    if (!tipo) return std::int64_t(0);
    Sql q(c, "SELECT 1 FROM KORVA_FIN__OCORRENCIA_PAGAR_NEGADA WHERE ID_OCORRENCIA_PAGAR = ? AND USUARIO = ?");
    q.bind(1, *tipo).bind(2, c.user());
    return std::int64_t(q.step() ? 0 : 1);
}

}  // namespace

void registerKorvaFin(HostConnection& conn) {
    define(conn, "KORVA_FIN__VALOR_INDICE", 2, &valorIndiceFn);
    define(conn, "KORVA_FIN__PKG_MOVIMENTO_CONTRATO_CAMBIO__RETORNA_SALDO_CONTRATO", 2, &saldoContrato);
    define(conn, "KORVA_FIN__PKG_MOVIMENTO_CONTRATO_CAMBIO__RETORNA_SALDO_INVOICE_FINANC", 3, &saldoInvoiceFinanc);
    define(conn, "KORVA_FIN__PKG_MOVIMENTO_CONTRATO_CAMBIO__RETORNA_SALDO_APLICACAO", 2, &saldoAplicacao);
    define(conn, "KORVA_FIN__PKG_MOVIMENTO_CONTRATO_CAMBIO__RETORNA_SALDO_INVOICE", 4, &saldoInvoice);
    define(conn, "KORVA_FIN__PKG_RECEBIMENTO_FATURA__VALOR_RECEBIMENTO_MOEDA", 1, &valorRecebimentoMoeda);
    define(conn, "KORVA_FIN__PKG_OCORRENCIA_PAGAR__PERMISSAO_USUARIO", 1, &permissaoOcorrencia);
}

}  // namespace hostdb::packages
