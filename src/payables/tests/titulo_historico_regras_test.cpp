// The title's net value on a given day, the exchange-closing decision, the currency captions and
// rows of the summary panels, the currency panels, the history colours and the printed summary.
#include <gtest/gtest.h>

#include "titulo_historico_regras.h"

namespace {

using namespace payables::historico;

// Dates are day serials: the whole part is the day and the fraction the time of day. So kSegunda -
// 2 is the Saturday before, and kSegunda + 5 the Saturday after.
constexpr double kSegunda = 45292;  // Monday 1 January 2024
constexpr double kTerca = kSegunda + 1;
constexpr double kQuarta = kSegunda + 2;

// Base for the cases: 1000 to pay, a fine of 10 once late and 2 more for each day late. Each case
// changes only what it is about, so a title three days late comes to 1000 + 10 + 3 * 2 = 1016.
// Passing nullopt gives a title without a due date.
ValoresTitulo titulo(std::optional<double> vence) {
    ValoresTitulo t;
    t.valor = 1000;
    t.multa = 10;
    t.moraDiaria = 2;
    t.vencimentoOriginal = vence;
    return t;
}

// A title due on the weekend costs nothing extra if the day given is the Monday after. From
// Tuesday the lateness counts from the original due date, not from that Monday, so Saturday's
// title goes from 1000 straight to 1016.
TEST(ValorLiquidoLocal, AsOfTheDayGiven) {
    // The weekend cases hold only if the anchor really is a Monday, so a wrong anchor stops the
    // test here instead of failing them one by one.
    ASSERT_EQ(diaDaSemana(kSegunda), 1);
    struct Caso {
        const char* nome;
        double hoje;
        ValoresTitulo t;
        double esperado;
    };
    // Takes the title by value and returns the changed copy, which lets a case be built inside the
    // table's initializer.
    auto com = [](ValoresTitulo t, auto&& muda) {
        muda(t);
        return t;
    };
    const Caso casos[] = {
        {"Monday, due the Saturday before: moved to Monday", kSegunda, titulo(kSegunda - 2), 1000},
        {"Monday, due the Sunday before: moved to Monday", kSegunda, titulo(kSegunda - 1), 1000},
        {"Tuesday, due Saturday: 3 days late", kTerca, titulo(kSegunda - 2), 1000 + 10 + 3 * 2},
        {"Tuesday, due Sunday: 2 days late", kTerca, titulo(kSegunda - 1), 1000 + 10 + 2 * 2},
        {"Sunday, due Saturday: no shift but on Mondays", kSegunda - 1, titulo(kSegunda - 2), 1000 + 10 + 2},
        {"due today: not late, no daily discount", kQuarta, com(titulo(kQuarta), [](auto& t) { t.descontoDiario = 5; }),
         1000},
        {"due tomorrow: one day of daily discount", kQuarta,
         com(titulo(kQuarta + 1), [](auto& t) { t.descontoDiario = 5; }), 995},
        {"discount dated today applies", kQuarta,
         com(titulo(kQuarta + 3),
             [](auto& t) {
                 t.desconto = 30;
                 t.tipoDesconto = "$";
                 // The discount still holds on its own date: 1000 - 30 = 970. The due date three
                 // days off adds nothing, as no daily discount is set.
                 t.dataDesconto = kQuarta;
             }),
         970},
        {"discount dated yesterday does not", kQuarta,
         com(titulo(kQuarta + 3),
             [](auto& t) {
                 t.desconto = 30;
                 t.tipoDesconto = "$";
                 t.dataDesconto = kQuarta - 1;
             }),
         1000},
        {"\"%\" 10 on 500 takes 50", kQuarta,
         com(titulo(kQuarta + 3),
             [](auto& t) {
                 t.valor = 500;
                 t.desconto = 10;
                 // The percentage is taken on the title's value: 500 * 10 / 100 = 50, leaving 450.
                 t.tipoDesconto = "%";
                 t.dataDesconto = kQuarta + 1;
             }),
         450},
        {"abatement: the discount only, not the daily one", kQuarta,
         com(titulo(kQuarta + 4),
             [](auto& t) {
                 t.abatimento = 100;
                 t.desconto = 30;
                 t.tipoDesconto = "$";
                 t.dataDesconto = kQuarta;
                 // With an abatement, a dated discount that still holds shuts out the daily one:
                 // 1000 - 100 - 30 = 870, and the 4 * 5 = 20 is not taken.
                 t.descontoDiario = 5;
             }),
         1000 - 100 - 30},
        {"abatement without a discount: the daily one", kQuarta,
         com(titulo(kQuarta + 4),
             [](auto& t) {
                 t.abatimento = 100;
                 t.descontoDiario = 5;
             }),
         1000 - 100 - 4 * 5},
        {"no abatement: both discounts", kQuarta,
         com(titulo(kQuarta + 4),
             [](auto& t) {
                 t.desconto = 30;
                 t.tipoDesconto = "$";
                 t.dataDesconto = kQuarta;
                 // The same discounts without the abatement add up: 1000 - 30 - 20 = 950.
                 t.descontoDiario = 5;
             }),
         1000 - 30 - 4 * 5},
        {"interest and the boleto fee are added", kQuarta,
         com(titulo(kQuarta),
             [](auto& t) {
                 t.valorJuros = 15;
                 t.taxaBoleto = 3.5;
             }),
         1018.5},
        {"written off", kQuarta, com(titulo(kQuarta - 30), [](auto& t) { t.baixado = true; }), 0},
        {"no due date: no fine, no late interest", kQuarta, titulo(std::nullopt), 1000},
        {"Monday, due next Saturday: five days of daily discount", kSegunda,
         com(titulo(kSegunda + 5), [](auto& t) { t.descontoDiario = 5; }), 1000 - 5 * 5},
        {"a time of day changes nothing", kTerca + 0.9, titulo(kSegunda - 1 + 0.5), 1000 + 10 + 2 * 2},
    };
    // In the time-of-day case the raw difference is 2.4 days; only whole days may count, giving
    // 1014 and not a fraction of a day's interest.
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(valorLiquidoLocal(c.t, c.hoje), c.esperado) << c.nome;
}

// The panel shows when the title's currency differs from the national one. When they are equal it
// hides, and either a stored date or a stored value is enough to ask for clearing. An unknown
// national currency must never lead to clearing, since the title may be foreign.
TEST(FechamentoCambio, ShownForAForeignTitleAndClearedOnlyWhenThereIsSomethingToClear) {
    struct Caso {
        std::optional<std::string> nacional;
        const char* moeda;
        bool dataVazia, valorZero;
        bool visivel, limpa;
    };
    const Caso casos[] = {
        {"1", "2", false, false, true, false},  // foreign: shown, kept
        {"1", "1", false, false, false, true},  // national with a closing stored: cleared
        {"1", "1", true, false, false, true},
        {"1", "1", false, true, false, true},
        {"1", "1", true, true, false, false},             // already clear: the title is left alone
        {std::nullopt, "2", false, false, false, false},  // no configuration read: hidden, nothing lost
        {std::nullopt, "1", false, false, false, false},
    };
    for (const Caso& c : casos) {
        const FechamentoCambio f = fechamentoCambio(c.nacional, c.moeda, c.dataVazia, c.valorZero);
        EXPECT_EQ(f.visivel, c.visivel) << c.moeda << c.dataVazia << c.valorZero;
        EXPECT_EQ(f.limpa, c.limpa) << c.moeda << c.dataVazia << c.valorZero;
    }
}

// The last two arguments are the symbols of the foreign currencies payments were made in; left
// out, the title has no foreign payment.
ConfiguracaoMoedas config(int conta, std::optional<std::string> i1 = {}, std::optional<std::string> i2 = {}) {
    ConfiguracaoMoedas c;
    c.existe = true;
    c.simboloNacional = "R$";
    c.simboloEstrangeira1 = "US$";
    c.contaMoedaInternacional = conta;
    c.simboloInternacional1 = std::move(i1);
    c.simboloInternacional2 = std::move(i2);
    c.cifraTitulo = "R$";
    c.cifraMoedaTitulo = "R$";
    return c;
}

TEST(LegendasMoeda, TheForeignRowsFollowTheConfigurationAndThePaymentCurrencies) {
    struct Caso {
        const char* nome;
        ConfiguracaoMoedas c;
        std::optional<bool> e1, e2;
        std::optional<std::string> lb1, lb2;
    };
    auto semEstrangeira1 = [] {
        ConfiguracaoMoedas c = config(0);
        c.simboloEstrangeira1.clear();
        return c;
    };
    // Payment currencies win over the configured one: config(0, "€") captions the first row with €
    // although US$ is configured. The configured symbol is used only when no payment symbol is
    // given and the account flag is 0.
    const Caso casos[] = {
        {"no foreign currency anywhere: both hidden", semEstrangeira1(), false, false, {}, {}},
        {"the configuration's first foreign currency", config(0), true, false, "Liquidado (US$) ", {}},
        {"international account, no foreign payment: both hidden", config(1), false, false, {}, {}},
        {"one foreign payment currency", config(0, "€"), true, false, "Liquidado (€) ", {}},
        {"two foreign payment currencies", config(1, "US$", "€"), true, true, "Liquidado (US$) ", "Liquidado (€) "},
    };
    for (const Caso& c : casos) {
        const LegendasMoeda l = legendasMoeda(c.c, {});
        EXPECT_EQ(l.lbMoedaNacional, "Moeda Nacional (R$) ") << c.nome;
        EXPECT_EQ(l.estrangeira1Visivel, c.e1) << c.nome;
        EXPECT_EQ(l.estrangeira2Visivel, c.e2) << c.nome;
        EXPECT_EQ(l.lbEstrangeira1, c.lb1) << c.nome;
        EXPECT_EQ(l.lbEstrangeira2, c.lb2) << c.nome;
    }
}

TEST(LegendasMoeda, AForeignTitleArrangesThePanelsForItsCurrency) {
    ConfiguracaoMoedas c = config(0);
    c.tituloEstrangeiro = true;
    // Two distinct symbols show which one the caption takes: cifraMoedaTitulo while the title is
    // foreign, cifraTitulo once it is not.
    c.cifraTitulo = "?";
    c.cifraMoedaTitulo = "US$";
    LegendasMoeda l = legendasMoeda(c, {});
    EXPECT_EQ(l.ajustaPaineis, true);
    EXPECT_EQ(l.lbMoedaEstrangeira, "US$");

    c.tituloEstrangeiro = false;
    l = legendasMoeda(c, {});
    EXPECT_EQ(l.ajustaPaineis, false);
    EXPECT_EQ(l.lbMoedaEstrangeira, "?");  // the title's own symbol

    // no configuration: only the first foreign row goes
    l = legendasMoeda(ConfiguracaoMoedas{}, {});
    EXPECT_EQ(l.estrangeira1Visivel, false);
    // On an optional, || asks whether a value is held, so even an empty caption string would fail
    // here.
    EXPECT_FALSE(l.estrangeira2Visivel || l.lbMoedaNacional || l.lbMoedaEstrangeira || l.ajustaPaineis);
}

TEST(LegendasMoeda, SymbolsAreAddedToTheCaptionsAsTheyStand) {
    // which is why the close gives the plain captions back
    LegendasAtuais atuais;
    atuais.moedaNacional = "Moeda Nacional (R$) ";
    atuais.estrangeira1 = "Liquidado (US$) ";
    // The symbol is appended to whatever caption is passed in, with no check for one already
    // there. The double space is the old caption's trailing space followed by the suffix's leading
    // one.
    const LegendasMoeda l = legendasMoeda(config(0), atuais);
    EXPECT_EQ(l.lbMoedaNacional, "Moeda Nacional (R$)  (R$) ");
    EXPECT_EQ(l.lbEstrangeira1, "Liquidado (US$)  (US$) ");
}

TEST(TopoLinhasResumo, EmAbertoFollowsTheLastVisibleRow) {
    const int h = kAlturaLinhaResumo, t = kTopoResumo;
    struct Caso {
        bool e1, e2;
        int emAberto;
    };
    // "Em Aberto" sits at row 3 plus the number of foreign rows shown: 3, 4, 5 and 4.
    for (const Caso& c : {Caso{false, false, t + 3 * h}, Caso{true, false, t + 4 * h}, Caso{true, true, t + 5 * h},
                          Caso{false, true, t + 4 * h}}) {
        const LinhasResumo r = topoLinhasResumo(true, c.e1, c.e2);
        EXPECT_EQ(r.emAberto, c.emAberto) << c.e1 << c.e2;
        EXPECT_EQ(r.nacional, t + 2 * h);
        // The second foreign row moves up to row 3 when the first is hidden, leaving no gap. Its
        // top is checked only while it is shown.
        if (c.e2) {
            EXPECT_EQ(r.estrangeira2, t + (c.e1 ? 4 : 3) * h);
        }
    }
}

TEST(AjustaPaineisMoeda, TheForeignPanelsOnlyForAForeignCurrency) {
    const PaineisMoeda e = ajustaPaineisMoeda(true);
    EXPECT_TRUE(e.legenda.visivel && e.nacional.visivel && e.estrangeira.visivel && e.cotacao.visivel);
    EXPECT_EQ(e.cotacao.esquerda, 602);
    EXPECT_EQ(e.estrangeira.esquerda, 680);
    EXPECT_EQ(e.nacional.esquerda, 185);
    EXPECT_EQ(e.legenda.esquerda, 0);
    // The national panel ends at 185 + 409 = 594, just short of the rate panel at 602.
    EXPECT_EQ(e.nacional.largura, 409);
    EXPECT_TRUE(e.cotacao.frente && e.estrangeira.frente && e.nacional.frente);

    const PaineisMoeda n = ajustaPaineisMoeda(false);
    EXPECT_TRUE(n.legenda.visivel && n.nacional.visivel);
    EXPECT_FALSE(n.estrangeira.visivel || n.cotacao.visivel);
    // At this width the national panel, starting at 185, would reach 793 and cover both foreign
    // panels' positions, so it goes with those being hidden.
    EXPECT_EQ(n.nacional.largura, 608);
    EXPECT_FALSE(n.nacional.esquerda);
}

TEST(CorHistorico, ReversalsInRed) {
    EXPECT_EQ(corHistorico(false, 1), CorLinha::Vermelho);
    EXPECT_EQ(corHistorico(false, 0), CorLinha::Preto);
    // With the first flag set the text is white whether or not the row is a reversal; red applies
    // only without it.
    EXPECT_EQ(corHistorico(true, 1), CorLinha::Branco);
    EXPECT_EQ(corHistorico(true, 0), CorLinha::Branco);
}

TEST(ResumoRelatorio, HiddenRowsLeaveTheirLineOutAndTheOthersMoveUp) {
    struct Caso {
        bool nacional, estrangeira;
        bool vN, vE;
        int pN, pE, pA;
        std::optional<std::string> lN, lE;
    };
    // Positions count printed lines from 0, so "Em Aberto" takes the number of lines shown above
    // it: 2, 1, 1, 1. A caption is supplied only when a single line remains. With both flags false
    // the national line stays, so the summary keeps at least one.
    const Caso casos[] = {
        {true, true, true, true, 0, 1, 2, {}, {}},
        {true, false, true, false, 0, 1, 1, "Liquidado", {}},  // national payments only
        {false, true, false, true, 0, 0, 1, {}, "Liquidado (US$) "},
        {false, false, true, false, 0, 1, 1, "Liquidado", {}},  // the foreign rule comes first
    };
    for (const Caso& c : casos) {
        const ResumoRelatorio r = resumoRelatorio(c.nacional, c.estrangeira, "Liquidado", "Liquidado (US$) ");
        SCOPED_TRACE(std::to_string(c.nacional) + std::to_string(c.estrangeira));
        EXPECT_EQ(r.nacional.visivel, c.vN);
        EXPECT_EQ(r.estrangeira.visivel, c.vE);
        EXPECT_EQ(r.nacional.posicao, c.pN);
        // A hidden foreign line's position is not checked, so the 1 in those rows of the table is
        // only a filler.
        if (c.vE) {
            EXPECT_EQ(r.estrangeira.posicao, c.pE);
        }
        EXPECT_EQ(r.emAberto.posicao, c.pA);
        EXPECT_EQ(r.nacional.legenda, c.lN);
        EXPECT_EQ(r.estrangeira.legenda, c.lE);
    }
}

}  // namespace
