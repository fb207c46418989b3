/*
 * Computes what a title screen shows about a title: its net value on a day, currency captions,
 * panel layout and colours. Each function works only from its arguments and returns a plain value,
 * so no state is shared and no call order is imposed. Within the net value, dates are first cut to
 * whole days and the weekday function decides the weekend shift. The caption function also returns
 * the flag that the panel function takes.
 */
#include "titulo_historico_regras.h"

#include <cmath>
#include <cstdint>

namespace payables::historico {

namespace {

// Floor rather than truncation, so a fraction before day 0 still falls in its own day: -0.25 gives
// -1, not 0.
double diaInteiro(double dia) { return std::floor(dia); }

std::string comSimbolo(const std::string& legenda, const std::string& simbolo) {
    return legenda + " (" + simbolo + ") ";
}

}  // namespace

// Day 0 (30 December 1899) was a Saturday.
int diaDaSemana(double dia) {
    // The remainder of a negative day is negative in C++, hence the added 7; the 6 makes day 0 a
    // Saturday. Day 2 gives 15 % 7 = 1, Monday; day -1 gives 12 % 7 = 5, Friday.
    const auto d = static_cast<std::int64_t>(diaInteiro(dia));
    return static_cast<int>(((d % 7) + 7 + 6) % 7);
}

double valorLiquidoLocal(const ValoresTitulo& t, double hoje) {
    if (t.baixado) return 0;
    hoje = diaInteiro(hoje);
    const double base = t.valor - (t.abatimento > 0 ? t.abatimento : 0);

    // Without an original due date the title is never overdue.
    const bool temVencimento = t.vencimentoOriginal.has_value();
    // The 0 is only a filler and itself falls on a Saturday, so every later use of the due date
    // must also test temVencimento.
    const double original = temVencimento ? diaInteiro(*t.vencimentoOriginal) : 0;
    double vencimento = original;
    // Due Saturday day 7 and paid Monday day 9, the date moves to 9 and nothing is late. On
    // Tuesday day 10 it stays 7, so three days of late interest count.
    if (diaDaSemana(hoje) == 1) {
        if (diaDaSemana(vencimento) == 6) vencimento += 2;
        else if (diaDaSemana(vencimento) == 0) vencimento += 1;
    }
    const bool vencido = temVencimento && hoje > vencimento;
    const double multa = vencido && t.multa > 0 ? t.multa : 0;
    const double mora = vencido && t.moraDiaria > 0 ? (hoje - vencimento) * t.moraDiaria : 0;
    const double juros = t.valorJuros > 0 ? t.valorJuros : 0;
    const double soma = base + multa + mora + juros;

    double desconto = 0;
    // The discount's own date still qualifies. A percentage applies to the full value, not to the
    // abated base: 10 % of 200 is 20 even with an abatement of 50.
    if (t.dataDesconto && diaInteiro(*t.dataDesconto) >= hoje && t.desconto > 0)
        desconto = t.tipoDesconto == "%" ? t.desconto / 100 * t.valor : t.desconto;
    // Counted up to the due date as it stands, never the one moved past a weekend.
    double descontoDiario = 0;
    if (temVencimento && original > hoje && t.descontoDiario > 0) descontoDiario = t.descontoDiario * (original - hoje);

    double liquido;
    // With value 100, discount 5 and daily discounts totalling 3, no abatement gives 92. An
    // abatement of 10 gives 90 - 5 = 85, and the daily discount counts only when the other is 0.
    if (t.abatimento <= 0) liquido = soma - desconto - descontoDiario;
    else liquido = desconto > 0 ? soma - desconto : soma - descontoDiario;
    return liquido + t.taxaBoleto;
}

FechamentoCambio fechamentoCambio(const std::optional<std::string>& moedaNacional, const std::string& moedaTitulo,
                                  bool dataVazia, bool valorZero) {
    FechamentoCambio f;
    if (!moedaNacional) return f;  // hidden; a transient failure must not empty what the next save writes
    f.visivel = moedaTitulo != *moedaNacional;
    // Requires both fields to be blank before skipping the clearing; a leftover in either one is
    // enough to trigger it.
    f.limpa = !f.visivel && !(dataVazia && valorZero);
    return f;
}

LegendasMoeda legendasMoeda(const ConfiguracaoMoedas& c, const LegendasAtuais& atuais) {
    LegendasMoeda l;
    if (!c.existe) {
        l.estrangeira1Visivel = false;
        return l;
    }
    l.lbMoedaNacional = comSimbolo(atuais.moedaNacional, c.simboloNacional);
    l.lbMoedaEstrangeira = c.tituloEstrangeiro ? c.cifraMoedaTitulo : c.cifraTitulo;
    l.ajustaPaineis = c.tituloEstrangeiro;

    const bool semPagamentoEstrangeiro = !c.simboloInternacional1.has_value();
    // This test must precede the next one, which would also match an account value of 0 and show
    // the first foreign row.
    if (c.simboloEstrangeira1.empty() && c.contaMoedaInternacional == 0 && semPagamentoEstrangeiro) {
        l.estrangeira1Visivel = false;
        l.estrangeira2Visivel = false;
        return l;
    }
    if (c.contaMoedaInternacional != 1 && semPagamentoEstrangeiro) {
        l.estrangeira1Visivel = true;
        l.lbEstrangeira1 = comSimbolo(atuais.estrangeira1, c.simboloEstrangeira1);
        l.estrangeira2Visivel = false;
        return l;
    }
    // The dereference relies on the caption having been assigned above on every path that reaches
    // here.
    l.lbMoedaEstrangeira = comSimbolo(*l.lbMoedaEstrangeira, c.simboloInternacional1.value_or(""));
    l.estrangeira1Visivel = c.simboloInternacional1.has_value();
    if (c.simboloInternacional1) l.lbEstrangeira1 = comSimbolo(atuais.estrangeira1, *c.simboloInternacional1);
    l.estrangeira2Visivel = c.simboloInternacional2.has_value();
    if (c.simboloInternacional2) l.lbEstrangeira2 = comSimbolo(atuais.estrangeira2, *c.simboloInternacional2);
    return l;
}

LinhasResumo topoLinhasResumo(bool nacionalVisivel, bool estrangeira1Visivel, bool estrangeira2Visivel) {
    LinhasResumo r;
    int topo = kTopoResumo;
    // Each row gets the current top, and only a visible one advances it. With just estrangeira1
    // shown among the optional rows, the tops are 20, 38, 56, 56, 74 and 74, so a hidden row
    // shares its top with its successor.
    auto proxima = [&](int& linha, bool visivel) {
        linha = topo;
        if (visivel) topo += kAlturaLinhaResumo;
    };
    proxima(r.original, true);
    proxima(r.atualizado, true);
    proxima(r.nacional, nacionalVisivel);
    proxima(r.estrangeira1, estrangeira1Visivel);
    proxima(r.estrangeira2, estrangeira2Visivel);
    proxima(r.emAberto, true);
    return r;
}

PaineisMoeda ajustaPaineisMoeda(bool estrangeira) {
    PaineisMoeda p;
    p.estrangeira.visivel = estrangeira;
    p.cotacao.visivel = estrangeira;
    if (estrangeira) {
        for (Painel* v : {&p.cotacao, &p.estrangeira, &p.nacional}) v->frente = true;
        p.cotacao.esquerda = 602;
        p.estrangeira.esquerda = 680;
        p.nacional.esquerda = 185;
        p.legenda.esquerda = 0;
        // From 185, a width of 409 ends at 594, just before the rate panel at 602; changing one
        // number means checking the others.
        p.nacional.largura = 409;
    } else {
        p.nacional.largura = 608;
    }
    return p;
}

CorLinha corHistorico(bool selecionadaEmFoco, double estorno) {
    // Tested first, so a selected reversal is white, not red.
    if (selecionadaEmFoco) return CorLinha::Branco;
    return estorno == 1 ? CorLinha::Vermelho : CorLinha::Preto;
}

ResumoRelatorio resumoRelatorio(bool nacionalVisivel, bool estrangeiraVisivel, const std::string& legendaNacional,
                                const std::string& legendaEstrangeira) {
    ResumoRelatorio r;
    // Takes precedence when both rows are hidden: the national line then stays visible with its
    // caption. With both shown, neither branch runs and the default slots and captions remain.
    if (!estrangeiraVisivel) {
        r.estrangeira.visivel = false;
        r.emAberto.posicao = 1;
        r.nacional.legenda = legendaNacional;
    } else if (!nacionalVisivel) {
        r.nacional.visivel = false;
        r.estrangeira.posicao = 0;
        r.emAberto.posicao = 1;
        r.estrangeira.legenda = legendaEstrangeira;
    }
    return r;
}

}  // namespace payables::historico
