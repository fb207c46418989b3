// Stand-ins for a payable title's cost distribution: the ledger account a budget code charges
// with a cost object, and the two procedures that write a title's cost rows (from its incoming
// nota fiscal, from a distribution table). The procedures never commit: the library's block does.
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"
#include "platform/text/rounding.h"

namespace hostdb::packages {

namespace {

// The account number (KORVA_FIS.CONTA_CONTABIL.CONTA) that a budget code charges in a company with
// a cost object: the code itself when the company (or its head office) has it as a ledger account
// and the code takes that object in KORVA_GER.EMPENHO_CONTA; null otherwise.
text::Variant procuraContaEmpenho(Call& c) {
    auto empenho = c.integer(0), empresa = c.integer(1), objeto = c.integer(2);
    if (!empenho || !empresa || !objeto) return {};
    Sql q(c,
          "SELECT CC.CONTA FROM KORVA_FIS__CONTA_CONTABIL CC, KORVA_GER__EMPENHO_CONTA EC "
          "WHERE CC.CONTA = ?1 AND EC.CODIGO_EMPENHO = ?1 AND EC.CODIGO_EMPRESA = ?2 AND EC.CODIGO_OBJETO_CUSTO = ?3 "
          "AND (CC.CODIGO_EMPRESA = ?2 OR CC.CODIGO_EMPRESA IN "
          "(SELECT F.CODIGO_EMPRESA FROM KORVA_FIS__FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = ?2)) LIMIT 1");
    q.bind(1, *empenho).bind(2, *empresa).bind(3, *objeto);
    return q.step() ? q.value(0) : text::Variant();
}

struct Parte {
    text::Variant empenho, objeto;
    double peso = 0;
};

// Replaces the title's cost rows by its value split by the weights, at 2 decimals; the last row
// takes what the rounding left over, so that the rows add up to the value.
void reparte(Call& c, std::int64_t titulo, const std::vector<Parte>& partes) {
    Sql valor(c, "SELECT VALOR FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?");
    valor.bind(1, titulo);
    if (!valor.step()) throw std::runtime_error("ORA-01403: no data found");
    const double total = valor.number(0).value_or(0);
    double pesos = 0;
    for (const Parte& p : partes) pesos += p.peso;
    // Nothing to split by (a table without items, a nota without costs): the rows stay.
    if (partes.empty() || pesos == 0) return;
    Sql(c, "DELETE FROM KORVA_FIN__CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?").bind(1, titulo).step();
    Sql ins(c,
            "INSERT INTO KORVA_FIN__CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
            "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (ORA_NEXTVAL('KORVA_FIN.SQ_CUSTO_TITULO_PAGAR'), ?, ?, "
            "?, ?)");
    double distribuido = 0;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        const bool ultima = i + 1 == partes.size();
        const double v = ultima ? text::roundTo(total - distribuido, 2, text::Rounding::HalfAwayFromZero)
                                : text::roundTo(total * partes[i].peso / pesos, 2, text::Rounding::HalfAwayFromZero);
        distribuido += v;
        ins.reset();
        ins.bind(1, titulo).bind(2, partes[i].empenho).bind(3, partes[i].objeto).bind(4, v);
        ins.step();
    }
}

std::vector<Parte> partes(Sql& q) {
    std::vector<Parte> r;
    while (q.step()) r.push_back({q.value(0), q.value(1), q.number(2).value_or(0)});
    return r;
}

// GERA_CUSTO_TITULO_PAGAR(nota, titulo, vencimento): writes the title's cost rows as the nota's
// cost rows (KORVA_MAT.NOTA_ENTRADA_CUSTO) in proportion to the title's value.
text::Variant geraCustoTituloPagar(Call& c) {
    auto nota = c.integer(0), titulo = c.integer(1);
    if (!nota || !titulo) return {};
    Sql q(c,
          "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR FROM KORVA_MAT__NOTA_ENTRADA_CUSTO "
          "WHERE SEQUENCIAL_NOTA_ENTRADA = ? ORDER BY ID_NOTA_ENTRADA_CUSTO");
    q.bind(1, *nota);
    reparte(c, *titulo, partes(q));
    return {};
}

// INCLUIR_CUSTO_TITULO_PAGAR(tabela, titulo): writes the title's cost rows as the table's items,
// each its percentage of the title's value.
text::Variant incluirCustoTituloPagar(Call& c) {
    auto tabela = c.integer(0), titulo = c.integer(1);
    if (!tabela || !titulo) return {};
    Sql q(c,
          "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM KORVA_GER__TABELA_RATEIO_ITEM "
          "WHERE ID_TABELA_RATEIO = ? ORDER BY ID_TABELA_RATEIO_ITEM");
    q.bind(1, *tabela);
    reparte(c, *titulo, partes(q));
    return {};
}

}  // namespace

void registerCustoTitulo(HostConnection& conn) {
    define(conn, "KORVA_FIN__PROCURA_CONTA_EMPENHO", 3, &procuraContaEmpenho);
    define(conn, "KORVA_MAT__PKG_NOTA_ENTRADA_CUSTO__GERA_CUSTO_TITULO_PAGAR", 3, &geraCustoTituloPagar);
    define(conn, "KORVA_GER__PKG_TABELA_RATEIO_ITEM__INCLUIR_CUSTO_TITULO_PAGAR", 2, &incluirCustoTituloPagar);
}

}  // namespace hostdb::packages
