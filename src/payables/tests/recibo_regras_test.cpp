/*
 * Checks the receipt rules as plain functions, with every value passed in and no database or
 * dialog involved. The cases cover whether a selection may be receipted, which layout a
 * configuration value means and whether a payment date can be used, then the wording, the lists
 * and the closing sentence. Dates are day numbers whose fraction is the time of day, and several
 * cases differ only in that fraction. The tests share helpers but no state, so each can run alone.
 */
#include <gtest/gtest.h>

#include "platform/text/format.h"
#include "recibo_regras.h"

using namespace payables::recibo;

namespace {

text::DateTime dia(int y, int m, int d) { return text::encodeDate(y, m, d); }

// The arguments are the number of titles, the selected rows and the current row, counted from 0.
// An empty grid has its own result, while an empty selection is refused even though row 0 is
// current.
TEST(ReciboSelecao, TheCurrentRowMustBeAmongTheSelected) {
    EXPECT_EQ(confereSelecao(0, {}, 0), Selecao::SemTitulos);
    EXPECT_EQ(confereSelecao(3, {}, 0), Selecao::Recusada);
    EXPECT_EQ(confereSelecao(3, {1, 2}, 0), Selecao::Recusada);
    EXPECT_EQ(confereSelecao(3, {0, 2}, 2), Selecao::Aceita);
}

// The match is exact and case-sensitive: "layout_b" falls back to A just as a null value does.
// Only C and D ask for a date, and only A and D print a single copy.
TEST(ReciboLeiaute, ConfigurationNamesTheLayoutAndAnythingElseIsA) {
    struct Caso {
        text::Variant valor;
        Leiaute leiaute;
        bool data;
        int vias;
    } casos[] = {
        {text::Variant("LAYOUT_B"), Leiaute::B, false, 2}, {text::Variant("LAYOUT_C"), Leiaute::C, true, 2},
        {text::Variant("LAYOUT_D"), Leiaute::D, true, 1},  {text::Variant("LAYOUT_E"), Leiaute::E, false, 2},
        {text::Variant("LAYOUT_F"), Leiaute::F, false, 2}, {text::Variant("LAYOUT_A"), Leiaute::A, false, 1},
        {text::Variant("layout_b"), Leiaute::A, false, 1}, {text::Variant(), Leiaute::A, false, 1},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(leiauteDe(c.valor), c.leiaute) << c.valor.toString();
        EXPECT_EQ(pedeData(c.leiaute), c.data) << c.valor.toString();
        EXPECT_EQ(vias(c.leiaute), c.vias) << c.valor.toString();
    }
}

TEST(ReciboData, OutsideTheYearsOfTheSystemTheDateIsNotUsed) {
    // The fraction .75 checks that the limit counts whole days. Subtracting the raw values would
    // give 3650.9 - 0.75 = 3650.15, past the limit, yet that date must be accepted; 3651 is the
    // first day refused.
    const text::DateTime hoje{dia(2026, 12, 16).days + 0.75};  // in the evening
    struct Caso {
        text::DateTime digitada;
        bool usada;
    } casos[] = {
        {dia(1969, 12, 31), false},
        {dia(1970, 1, 1), true},
        {text::DateTime{dia(2026, 12, 16).days + 3650 + 0.9}, true},  // today + 3650, late in the day
        {text::DateTime{dia(2026, 12, 16).days + 3651}, false},
    };
    for (const Caso& c : casos) {
        const auto d = dataDoRecibo(c.digitada, hoje);
        EXPECT_EQ(d.has_value(), c.usada) << c.digitada.days;
        if (d) EXPECT_EQ(d->days, c.digitada.days) << "the bound value is the typed date";
    }
    EXPECT_FALSE(dataDoRecibo(std::nullopt, hoje));
    EXPECT_STREQ(recusaData(std::nullopt), "Informe uma data válida !");
    EXPECT_EQ(recusaData(dia(2026, 1, 5)), nullptr);
}

// No payments give an empty text. Otherwise the payment must fall on the liquidation day to be
// "total" (one payment) or "final" (two); another day, or no liquidation, makes it "parcial".
TEST(ReciboTexto, PartialTotalOrFinalByTheCountAndTheLiquidationDay) {
    const text::DateTime pago = dia(2026, 11, 10);
    const text::DateTime pagoTarde{pago.days + 0.6};
    const text::DateTime outro = dia(2026, 11, 3);
    struct Caso {
        int qtd;
        std::optional<text::DateTime> baixa;
        text::DateTime pagamento;
        const char* texto;
    } casos[] = {
        {0, pago, pago, ""},
        {0, std::nullopt, pago, ""},
        {1, pagoTarde, pago, "referente ao pagamento total do(s):"},  // compared as days
        {1, outro, pago, "referente ao pagamento parcial do(s):"},
        {1, std::nullopt, pago, "referente ao pagamento parcial do(s):"},
        {2, pago, pago, "referente ao pagamento final do(s):"},
        {2, outro, pago, "referente ao pagamento parcial do(s):"},
        {2, std::nullopt, pago, "referente ao pagamento parcial do(s):"},
        // a title paid in two parts, the second one liquidating it: receipted on either date
        {2, pago, outro, "referente ao pagamento parcial do(s):"},
        {2, pago, pagoTarde, "referente ao pagamento final do(s):"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(textoPagamento(c.qtd, c.baixa, c.pagamento), c.texto)
            << c.qtd << " " << (c.baixa ? c.baixa->days : -1) << " " << c.pagamento.days;
}

// The second payment has no note, and title 10 comes back after title 11, so skipping and title
// changes both show in the lists.
std::vector<Pagamento> historico() {
    return {
        {"Cheque Nº 1 do Banco 1 - Brasil", "primeira parte", 10, "Título No. A-1: "},
        {"TED Nº 2 do Banco 1 - Brasil", "", 10, "Título No. A-1: "},
        {"Cheque Nº 3 do Banco 1 - Brasil", "segunda parte", 10, "Título No. A-1: "},
        {"Cheque Nº 4 do Banco 341 - Itaú", "frete", 11, "Título No. B-7: "},
        {"Dinheiro do Banco 1 - Brasil", "saldo", 10, "Título No. A-1: "},
        {"Cheque Nº 6 do Banco 1 - Brasil", "sobra", 10, "Título No. A-1: "},
    };
}

TEST(ReciboListas, LayoutCListsFourDescriptionsAndFourNotesNamingEachTitleOnce) {
    const Listas l = listaPagamentos(historico(), 4);
    EXPECT_EQ(l.descricoes,
              (std::vector<std::string>{"Cheque Nº 1 do Banco 1 - Brasil", "TED Nº 2 do Banco 1 - Brasil",
                                        "Cheque Nº 3 do Banco 1 - Brasil", "Cheque Nº 4 do Banco 341 - Itaú"}));
    // The payment without a note is skipped, not counted.
    EXPECT_EQ(l.observacoes, (std::vector<std::string>{"primeira parte", "segunda parte", "frete", "saldo"}));
    // The numbers run parallel to the notes, not to the descriptions. A title is named when it
    // differs from the previous note's title and left blank otherwise, so A-1 returns after B-7.
    EXPECT_EQ(l.numeros, (std::vector<std::string>{"Título No. A-1: ", "", "Título No. B-7: ", "Título No. A-1: "}));
}

TEST(ReciboListas, LayoutDListsEveryDescription) {
    // A limit of -1 means no limit.
    const Listas l = listaPagamentos(historico(), -1);
    ASSERT_EQ(l.descricoes.size(), 6u);
    EXPECT_EQ(l.descricoes.back(), "Cheque Nº 6 do Banco 1 - Brasil");
    EXPECT_TRUE(listaPagamentos({}, 4).descricoes.empty());
}

// The flag may arrive as an integer, a float or text, and null counts as not liquidated. Both
// sentences end in a space, which is part of the expected text.
TEST(ReciboFrase, FullDischargeOnlyForALiquidatedGroup) {
    const std::string quitacao =
        "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a "
        "receber. ";
    const std::string simples = "Por ser verdade, firmo o presente recibo. ";
    EXPECT_EQ(fraseFinal(text::Variant(1)), quitacao);
    EXPECT_EQ(fraseFinal(text::Variant(1.0)), quitacao);
    EXPECT_EQ(fraseFinal(text::Variant("1")), quitacao);
    EXPECT_EQ(fraseFinal(text::Variant(0)), simples);
    EXPECT_EQ(fraseFinal(text::Variant(0.0)), simples);
    EXPECT_EQ(fraseFinal(text::Variant("0")), simples);
    EXPECT_EQ(fraseFinal(text::Variant()), simples);
}

}  // namespace
