// Stand-ins of KORVA_FIN that answer for one payable title: its payee, species and amounts on a
// day, and the release of a short due date.
#include <cmath>
#include <optional>

#include "hostdb/day_numbers.h"
#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"
#include "platform/text/rounding.h"

namespace hostdb::packages {

namespace {

struct Title {
    std::optional<double> baixa, vencimentoOriginal, dataDesconto;
    double valor = 0, abatimento = 0, multa = 0, moraDiaria = 0, juros = 0, desconto = 0, descontoDiario = 0,
           taxaBoleto = 0, valorPago = 0;
    std::string tipoDesconto;
    std::optional<std::int64_t> indice;
};

std::optional<Title> fetchTitle(Call& c, std::int64_t key) {
    Sql q(c,
          "SELECT DATA_BAIXA, DATA_VENCIMENTO_ORIGINAL, DATA_DESCONTO, VALOR, ABATIMENTO, MULTA, MORA_DIARIA, "
          "VALOR_JUROS, DESCONTO, DESCONTO_DIARIO, TAXA_BOLETO, VALOR_PAGO, TIPO_DESCONTO, CODIGO_INDICE "
          "FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?");
    q.bind(1, key);
    if (!q.step()) return std::nullopt;
    Title t;
    t.baixa = q.number(0);
    t.vencimentoOriginal = q.number(1);
    t.dataDesconto = q.number(2);
    double* amounts[] = {&t.valor,    &t.abatimento,     &t.multa,      &t.moraDiaria, &t.juros,
                         &t.desconto, &t.descontoDiario, &t.taxaBoleto, &t.valorPago};
    for (int i = 0; i < 9; ++i) *amounts[i] = q.number(3 + i).value_or(0);
    t.tipoDesconto = q.value(12).toString();
    if (auto i = q.number(13)) t.indice = std::int64_t(*i);
    return t;
}

// The title read last, with the version of the data it was read from: a list's row calls several
// of these functions on one title, and each would read it again.
struct LastTitle {
    std::int64_t key = 0;
    DataVersion version;
    std::optional<Title> title;
};

std::optional<Title> readTitle(Call& c, std::int64_t key) {
    const auto version = c.dataVersion();
    std::any& kept = c.kept().shared("KORVA_FIN.TITULO_PAGAR");
    auto* last = std::any_cast<LastTitle>(&kept);
    if (version && last && last->key == key && last->version == *version) return last->title;
    auto title = fetchTitle(c, key);
    if (version) kept = LastTitle{key, *version, title};
    else kept.reset();
    return title;
}

// 0 = Sunday ... 6 = Saturday; day 0 (30 December 1899) was a Saturday.
int weekday(double day) { return int((std::int64_t(dayOf(day)) % 7 + 6) % 7); }

// What would be paid on `day`: the net value the title screens compute on the workstation
// (fine and late interest after the due date, none without a due date, discount until its date,
// daily discount before the due date, one discount only with an abatement, plus the boleto fee);
// 0 once written off.
double updatedValue(const Title& t, double day) {
    const double today = dayOf(day);
    if (t.baixa) return 0;
    const double base = t.valor - (t.abatimento > 0 ? t.abatimento : 0);
    const double original = t.vencimentoOriginal ? dayOf(*t.vencimentoOriginal) : 0;
    double due = original;
    if (weekday(today) == 1) {
        if (weekday(due) == 6) due += 2;
        else if (weekday(due) == 0) due += 1;
    }
    const bool late = t.vencimentoOriginal && today > due;
    const double fine = late && t.multa > 0 ? t.multa : 0;
    const double lateInterest = late && t.moraDiaria > 0 ? (today - due) * t.moraDiaria : 0;
    const double interest = t.juros > 0 ? t.juros : 0;
    const double sum = base + fine + lateInterest + interest;
    double discount = 0;
    if (t.dataDesconto && dayOf(*t.dataDesconto) >= today && t.desconto > 0)
        discount = t.tipoDesconto == "P" ? t.desconto / 100 * t.valor : t.desconto;
    double daily = 0;
    if (t.vencimentoOriginal && original > today && t.descontoDiario > 0) daily = t.descontoDiario * (original - today);
    double net;
    if (t.abatimento <= 0) net = sum - discount - daily;
    else net = discount > 0 ? sum - discount : sum - daily;
    return net + t.taxaBoleto;
}

text::Variant valorAtualizado(Call& c) {
    auto key = c.integer(0);
    if (!key) return 0.0;
    auto t = readTitle(c, *key);
    return t ? updatedValue(*t, c.number(1).value_or(c.now())) : 0.0;
}

// (title[, day]): the nominal amount still owed (value less abatement less what was paid), never
// below 0; 0 once written off on or before the day (today when no day is given).
text::Variant valorAberto(Call& c) {
    auto key = c.integer(0);
    if (!key) return 0.0;
    auto t = readTitle(c, *key);
    if (!t) return 0.0;
    const double day = dayOf(c.count() > 1 && !c.isNull(1) ? *c.number(1) : c.now());
    if (t->baixa && dayOf(*t->baixa) <= day) return 0.0;
    const double open = t->valor - (t->abatimento > 0 ? t->abatimento : 0) - t->valorPago;
    return open > 0 ? open : 0.0;
}

// (title): what has been paid on the title (VALOR_PAGO, kept in step with its payments), 0 when nothing.
text::Variant valorPago(Call& c) {
    auto key = c.integer(0);
    if (!key) return 0.0;
    auto t = readTitle(c, *key);
    return t ? t->valorPago : 0.0;
}

// (title, day, currency): what has been paid, in the given currency: as stored when the title is
// in that currency, else converted through both currencies' values on the day (0 without them).
text::Variant valorLiquidado(Call& c) {
    auto key = c.integer(0);
    if (!key) return 0.0;
    auto t = readTitle(c, *key);
    if (!t || t->valorPago == 0) return 0.0;
    auto currency = c.integer(2);
    if (!currency || !t->indice || *currency == *t->indice) return t->valorPago;
    const double day = c.number(1).value_or(c.now());
    const double from = valorIndice(c, *t->indice, day);
    const double to = valorIndice(c, *currency, day);
    if (from <= 0 || to <= 0) return 0.0;
    return text::roundTo(t->valorPago * from / to, 2, text::Rounding::HalfAwayFromZero);  // the package's ROUND(x, 2)
}

// The payee shown for the title: its own payee name, else its customer's name for a customer's
// title, else its supplier's name.
text::Variant descricaoTitulo(Call& c) {
    auto key = c.integer(0);
    if (!key) return {};
    Sql q(c,
          "SELECT coalesce(T.RAZAO_SOCIAL_FAVORECIDO, CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN L.RAZAO_SOCIAL "
          "END, F.RAZAO_SOCIAL) FROM KORVA_FIN__TITULO_PAGAR T "
          "LEFT JOIN KORVA_FIN__CLIENTE L ON L.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
          "LEFT JOIN KORVA_MAT__FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
          "WHERE T.SEQUENCIAL_TITULO_PAGAR = ?");
    q.bind(1, *key);
    return q.step() ? q.value(0) : text::Variant();
}

// The species code (CODIGO_ESPECIE) of a species key.
text::Variant especie(Call& c) {
    auto key = c.integer(0);
    if (!key) return {};
    Sql q(c, "SELECT CODIGO_ESPECIE FROM KORVA_FIN__ESPECIE_TITULO WHERE SEQUENCIAL_ESPECIE_TITULO = ?");
    q.bind(1, *key);
    return q.step() ? q.value(0) : text::Variant();
}

// 1 when KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR releases that due date (or an earlier one) of the
// title for the user, else 0.
text::Variant liberacaoVencimento(Call& c) {
    auto company = c.integer(0);
    auto supplier = c.integer(1);
    auto number = c.text(2);
    auto user = c.text(3);
    auto due = c.number(4);
    if (!company || !supplier || !number || !user || !due) return 0;
    Sql q(c,
          "SELECT 1 FROM KORVA_FIN__LIBERACAO_VENCIMENTO_PAGAR WHERE CODIGO_EMPRESA = ? AND CODIGO_FORNECEDOR = ? "
          "AND NUMERO_TITULO = ? AND upper(trim(USUARIO_LIBERADO)) = upper(trim(?)) AND DATA_VENCIMENTO < ?");
    q.bind(1, *company).bind(2, *supplier).bind(3, *number).bind(4, *user).bind(5, dayOf(*due) + 1);
    return q.step() ? 1 : 0;
}

// (title): the net value a receipt prints: what is owed today for an open title, what was owed on
// its liquidation day for a liquidated one (the same formula as VALOR_ATUALIZADO on that day).
text::Variant valorLiquidoPagar(Call& c) {
    auto key = c.integer(0);
    if (!key) return 0.0;
    auto t = readTitle(c, *key);
    if (!t) return 0.0;
    const double day = t->baixa ? *t->baixa : c.now();
    t->baixa.reset();
    return updatedValue(*t, day);
}

}  // namespace

void registerTituloPagar(HostConnection& conn) {
    define(conn, "KORVA_FIN__VALOR_LIQUIDO_PAGAR", 1, &valorLiquidoPagar);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__VALOR_ATUALIZADO", 2, &valorAtualizado);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__VALOR_ABERTO", 1, &valorAberto);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__VALOR_ABERTO", 2, &valorAberto);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__VALOR_PAGO", 1, &valorPago);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__VALOR_LIQUIDADO", 3, &valorLiquidado);
    define(conn, "KORVA_FIN__PKG_TITULO_PAGAR__LIBERACAOVENCIMENTOPAGAR", 5, &liberacaoVencimento);
    define(conn, "KORVA_FIN__DESCRICAO_TITULO", 1, &descricaoTitulo);
    define(conn, "KORVA_FIN__ESPECIE", 1, &especie);
}

}  // namespace hostdb::packages
