/*
 * Turns plain values handed in by the caller into the receipt's decisions and wording, keeping no
 * state between calls. The configured text becomes a Leiaute, and that value then answers how many
 * copies to print, whether a date is asked and how titles are grouped. The typed date is bounded
 * before it reaches a query, and the payment rows and liquidation flag choose the sentences.
 */
#include "recibo_regras.h"

#include <algorithm>
#include <cmath>

#include "platform/text/format.h"
#include "platform/text/trim.h"

namespace payables::recibo {

// The row count is tested before the selection, so a grid without rows gives SemTitulos and not a
// refusal.
Selecao confereSelecao(int linhas, const std::vector<std::uint64_t>& selecionadas, std::uint64_t atual) {
    if (linhas <= 0) return Selecao::SemTitulos;
    if (selecionadas.empty()) return Selecao::Recusada;
    return std::find(selecionadas.begin(), selecionadas.end(), atual) == selecionadas.end() ? Selecao::Recusada
                                                                                                 : Selecao::Aceita;
}

Leiaute leiauteDe(const text::Variant& v) {
    if (v.isNull()) return Leiaute::A;
    // The match is exact, case included: "layout_b" ends up as A, just as null does.
    const std::string s = v.toString();
    if (s == "LAYOUT_B") return Leiaute::B;
    if (s == "LAYOUT_C") return Leiaute::C;
    if (s == "LAYOUT_D") return Leiaute::D;
    if (s == "LAYOUT_E") return Leiaute::E;
    if (s == "LAYOUT_F") return Leiaute::F;
    return Leiaute::A;
}

bool pedeData(Leiaute l) { return l == Leiaute::C || l == Leiaute::D; }
int vias(Leiaute l) { return l == Leiaute::A || l == Leiaute::D ? 1 : 2; }
bool porFornecedor(Leiaute l) { return l != Leiaute::A; }

std::optional<text::DateTime> dataDoRecibo(std::optional<text::DateTime> digitada, text::DateTime hoje) {
    if (!digitada) return std::nullopt;
    // Both bounds are compared as whole days, so 18:00 on the last accepted day still passes; the
    // date returned keeps its time.
    const double dia = std::floor(digitada->days);
    const double inicio = text::encodeDate(1970, 1, 1).days;
    const double fim = std::floor(hoje.days) + 3650;
    if (dia < inicio || dia > fim) return std::nullopt;
    return digitada;
}

const char* recusaData(std::optional<text::DateTime> digitada) {
    return digitada ? nullptr : "Informe uma data válida !";
}

std::string textoPagamento(int qtdBaixas, std::optional<text::DateTime> dataBaixa, text::DateTime dataPagamento) {
    if (qtdBaixas <= 0) return {};
    const bool mesmoDia = dataBaixa && std::floor(dataBaixa->days) == std::floor(dataPagamento.days);
    if (!mesmoDia) return "referente ao pagamento parcial do(s):";
    return qtdBaixas == 1 ? "referente ao pagamento total do(s):" : "referente ao pagamento final do(s):";
}

Listas listaPagamentos(const std::vector<Pagamento>& pagamentos, int limite) {
    Listas l;
    const auto cabe = [limite](std::size_t n) { return limite < 0 || n < static_cast<std::size_t>(limite); };
    for (const Pagamento& p : pagamentos)
        if (cabe(l.descricoes.size())) l.descricoes.push_back(p.descricao);
    std::optional<long long> anterior;
    for (const Pagamento& p : pagamentos) {
        // The limit counts notes kept, not payments read: with limite 2 and the notes "", "x",
        // "y", both x and y are listed.
        if (!cabe(l.observacoes.size())) break;
        if (text::trim(p.observacao).empty()) continue;
        l.observacoes.push_back(p.observacao);
        // Notes of titles 7, 7, 9, 7 get number, blank, number, number; a payment skipped for its
        // empty note leaves anterior as it was.
        l.numeros.push_back(anterior && *anterior == p.titulo ? std::string() : p.numeroTitulo);
        anterior = p.titulo;
    }
    return l;
}

std::string fraseFinal(const text::Variant& baixaLiquidada) {
    // The query gives 0 or 1; an empty value is not taken for a discharge.
    const bool liquidada = baixaLiquidada.type() == text::Variant::Type::Text
                               ? baixaLiquidada.toString() != "0" && !baixaLiquidada.toString().empty()
                               : !baixaLiquidada.isNull() && text::toFloat(baixaLiquidada) != 0;
    if (liquidada)
        return "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais "
               "tendo a receber. ";
    return "Por ser verdade, firmo o presente recibo. ";
}

}  // namespace payables::recibo
