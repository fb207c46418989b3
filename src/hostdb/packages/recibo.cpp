// Stand-ins the payment receipts call: the formatting of taxpayer numbers and the texts of the
// selected titles of one supplier. The receipt passes no key list to the texts: they read the
// titles that the connection put under key 0 of KORVA.CLAUSULA_IN, as the host's package does.
#include <cstdio>
#include <string>

#include "hostdb/day_numbers.h"
#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"

namespace hostdb::packages {

namespace {

std::string digits(const std::string& s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// Digits laid into a mask where '#' takes the next digit; a text of another length stays as typed.
text::Variant masked(Call& c, std::size_t length, const char* mask) {
    auto raw = c.text(0);
    if (!raw) return {};
    const std::string d = digits(*raw);
    if (d.size() != length) return *raw;
    std::string out;
    std::size_t i = 0;
    for (const char* m = mask; *m; ++m) out += *m == '#' ? d[i++] : *m;
    return out;
}

// KORVA.FORMATA_CNPJ(text): "12.345.678/0001-90" from 14 digits.
text::Variant formataCnpj(Call& c) { return masked(c, 14, "##.###.###/####-##"); }
// KORVA.FORMATA_CPF(text): "123.456.789-01" from 11 digits.
text::Variant formataCpf(Call& c) { return masked(c, 11, "###.###.###-##"); }
// KORVA.FORMATA_RG_INSCRICAO(text): the digits in groups of three from the left, "123.456.789.012";
// a text without digits ("ISENTO") stays as it is.
text::Variant formataRgInscricao(Call& c) {
    auto raw = c.text(0);
    if (!raw) return {};
    const std::string d = digits(*raw);
    if (d.empty()) return *raw;
    std::string out;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && i % 3 == 0) out += '.';
        out += d[i];
    }
    return out;
}

// The selected titles of the supplier (a customer's code for a customer's title) in permitted
// companies, by number; under the layouts of one payment date only those paid on the day given.
enum class Coluna { Numero, Emissao, Vencimento, Observacao };
text::Variant concatena(Call& c, Coluna coluna, const char* separador) {
    auto fornecedor = c.integer(0);
    if (!fornecedor) return {};
    const std::optional<double> dia = c.count() > 1 ? c.number(1) : std::nullopt;
    Sql q(c,
          "SELECT T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.OBSERVACAO FROM KORVA_FIN__TITULO_PAGAR T "
          "WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KORVA__CLAUSULA_IN WHERE CHAVE = 0) "
          "AND coalesce(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) = ? AND KORVA__PERMISSAO_EMPRESA(T.CODIGO_EMPRESA) = 1 "
          "AND (coalesce((SELECT IMPRIME_RECIBO_PAGAR FROM KORVA__CONFIG_KORVA LIMIT 1), '-') "
          "NOT IN ('LAYOUT_C', 'LAYOUT_D') OR EXISTS (SELECT 1 FROM KORVA_FIN__PAGAMENTO_TITULO P "
          "WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND P.DATA_PAGAMENTO >= ? "
          "AND P.DATA_PAGAMENTO < ? + 1)) "
          "ORDER BY T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_PAGAR");
    q.bind(1, *fornecedor);
    if (dia) q.bind(2, dayOf(*dia)).bind(3, dayOf(*dia));
    std::string out;
    while (q.step()) {
        std::string item;
        switch (coluna) {
        case Coluna::Numero: item = q.value(0).toString(); break;
        case Coluna::Emissao:
        case Coluna::Vencimento:
            if (auto d = q.number(coluna == Coluna::Emissao ? 1 : 2)) {
                const CivilTime t = fromDayNumber(*d);
                char buf[16];
                std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.day, t.month, t.year);
                item = buf;
            }
            break;
        case Coluna::Observacao: item = q.value(3).toString(); break;
        }
        if (item.empty()) continue;
        if (!out.empty()) out += separador;
        out += item;
    }
    if (out.empty()) return {};
    return out;
}

// (supplier, day): the numbers of the selected titles, "A-1, B-2".
text::Variant concatenaNumero(Call& c) { return concatena(c, Coluna::Numero, ", "); }
// (supplier, day): their emission dates, "dd/mm/yyyy, dd/mm/yyyy".
text::Variant concatenaEmissao(Call& c) { return concatena(c, Coluna::Emissao, ", "); }
// (supplier, day): their due dates, "dd/mm/yyyy, dd/mm/yyyy".
text::Variant concatenaVencimento(Call& c) { return concatena(c, Coluna::Vencimento, ", "); }
// (supplier, day): their notes, those that have one, separated by "; ".
text::Variant concatenaObservacao(Call& c) { return concatena(c, Coluna::Observacao, "; "); }

}  // namespace

void registerRecibo(HostConnection& conn) {
    define(conn, "KORVA__FORMATA_CNPJ", 1, &formataCnpj);
    define(conn, "KORVA__FORMATA_CPF", 1, &formataCpf);
    define(conn, "KORVA__FORMATA_RG_INSCRICAO", 1, &formataRgInscricao);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_NUMERO_TITULO", 2, &concatenaNumero);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_DATA_EMISSAO", 2, &concatenaEmissao);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_DATA_VENCIMENTO", 2, &concatenaVencimento);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_OBS_TITULO_RECIBO", 2, &concatenaObservacao);
}

}  // namespace hostdb::packages
