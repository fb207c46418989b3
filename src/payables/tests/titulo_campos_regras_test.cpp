// The title detail's field rules without a screen: the title number's characters, the money and
// date exits over a row, the discount date against the due date, a new title's amounts, the
// supplier's refusals, the local collection company and the companies of the approval parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/text/variant.h"
#include "titulo_campos_regras.h"

namespace {

using namespace payables::campos;

// Both sides are compared as plain bytes. Accented vowels lose their accent in either case, while
// ç and ñ pass untouched, so "NF-Ação$1" keeps its ç, turns ã into a, and has the $ replaced by a
// dot. Each symbol outside the accepted set gives one dot, so the length in characters stays the
// same; hyphen, slash and space are accepted.
TEST(TituloCampos, TheTitleNumberLosesAccentsAndSymbols) {
    const struct {
        const char* digitado;
        const char* gravado;
    } casos[] = {
        {"NF-Ação$1", "NF-Açao.1"},
        {"ÇçÑñ-12", "ÇçÑñ-12"},
        {"1ª 2º a´b c~d e`f g@h i^j", "1. 2. a.b c.d e.f g.h i.j"},
        {"ÀÁÂÃÄ ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ", "AAAAA EEEE IIII OOOOO UUUU"},
        {"àáâãä èéêë ìíîï òóôõö ùúûü", "aaaaa eeee iiii ooooo uuuu"},
        // A decomposed accent is a letter and a combining mark: neither is in the table.
        {"Sa\xCC\x83o", "Sa\xCC\x83o"},
        {"", ""},
        {"FAT/2024-001", "FAT/2024-001"},
    };
    for (const auto& c : casos) EXPECT_EQ(numeroTitulo(c.digitado), c.gravado) << c.digitado;
}

// Looks up what an exit wrote to a column. A null comes back as NaN so that an emptied column
// can't be mistaken for a written 0, and an absent column fails the test without stopping it; the
// 0 returned after that has no meaning of its own.
double valorDe(const Saida& s, const std::string& coluna) {
    for (const auto& [c, v] : s.alteracoes)
        if (c == coluna) return v.isNull() ? std::nan("") : v.toDouble();
    ADD_FAILURE() << coluna << " not written";
    return 0;
}

// Answers whether the column was written at all. Unlike valorDe, it does not fail on an absent
// column, so it suits cases that expect no write.
bool escreve(const Saida& s, const std::string& coluna) {
    for (const auto& a : s.alteracoes)
        if (a.first == coluna) return true;
    return false;
}

// Percentages are stored as whole points: 1500 at 2 gives a fine of 1500 * 2 / 100 = 30, and 1500
// at 0.033 gives a late interest of 0.495 a day.
TEST(TituloCampos, TheFineAndLateInterestPercentagesOfTheValue) {
    const Linha linha{{"VALOR", 1500.0}, {"JUROS_MULTA", 2.0}, {"JUROS_MORA", 0.033}, {"VALOR_JUROS", 12.0}};
    const Saida multa = saida(Campo::MultaPerc, linha, true);
    EXPECT_DOUBLE_EQ(valorDe(multa, "MULTA"), 30.0);
    EXPECT_TRUE(multa.recalcula);
    const Saida mora = saida(Campo::MoraPerc, linha, true);
    // Compared in thousandths after rounding, because 0.495 has no exact binary form.
    EXPECT_EQ(std::round(valorDe(mora, "MORA_DIARIA") * 1000), 495);
    // A daily late interest excludes the fixed interest.
    EXPECT_DOUBLE_EQ(valorDe(mora, "VALOR_JUROS"), 0);
    EXPECT_TRUE(mora.recalcula);

    // No percentage: nothing computed, the net value still recalculated for the fine.
    const Linha semPercentual{{"VALOR", 1500.0}, {"MORA_DIARIA", 0.0}, {"VALOR_JUROS", 12.0}};
    // The percentage columns are missing from this row, which counts as no percentage. For the
    // late interest, a MORA_DIARIA of 0 also means that the fixed interest of 12 is not cleared.
    EXPECT_TRUE(saida(Campo::MultaPerc, semPercentual, true).alteracoes.empty());
    EXPECT_TRUE(saida(Campo::MoraPerc, semPercentual, true).alteracoes.empty());
    // A late interest already there still clears the fixed interest.
    const Saida moraExistente =
        saida(Campo::MoraPerc, {{"VALOR", 1500.0}, {"MORA_DIARIA", 1.0}, {"VALOR_JUROS", 12.0}}, true);
    // The row has no JUROS_MORA, so it is the daily 1.0 already present that causes this write,
    // not a freshly computed amount.
    EXPECT_DOUBLE_EQ(valorDe(moraExistente, "VALOR_JUROS"), 0);
}

TEST(TituloCampos, TheExclusiveInterestsAndDiscounts) {
    // A day number; the exits below depend on whether a discount date is present, not on which day
    // it is.
    const text::DateTime data{45000};
    // The fixed interest clears the late interest and its percentage.
    const Saida juros =
        saida(Campo::ValorJuros, {{"VALOR_JUROS", 5.0}, {"MORA_DIARIA", 0.5}, {"JUROS_MORA", 0.1}}, true);
    EXPECT_DOUBLE_EQ(valorDe(juros, "MORA_DIARIA"), 0);
    EXPECT_DOUBLE_EQ(valorDe(juros, "JUROS_MORA"), 0);
    // With no late interest in the row there is nothing to clear, so the exit lists no write
    // instead of writing zeros over empty columns.
    EXPECT_TRUE(saida(Campo::ValorJuros, {{"VALOR_JUROS", 5.0}}, true).alteracoes.empty());

    // A daily discount clears the fixed discount and its date.
    const Saida diario =
        saida(Campo::DescontoDiario, {{"DESCONTO_DIARIO", 2.0}, {"DESCONTO", 50.0}, {"DATA_DESCONTO", data}}, true);
    EXPECT_DOUBLE_EQ(valorDe(diario, "DESCONTO"), 0);
    // The amount is cleared to 0 but the date to null, which valorDe reports as NaN.
    EXPECT_TRUE(std::isnan(valorDe(diario, "DATA_DESCONTO")));

    // A fixed discount clears the daily one and opens its date and kind, the kind taking the focus.
    const Saida fixo = saida(Campo::Desconto, {{"DESCONTO", 50.0}, {"DESCONTO_DIARIO", 2.0}}, true);
    EXPECT_DOUBLE_EQ(valorDe(fixo, "DESCONTO_DIARIO"), 0);
    EXPECT_EQ(fixo.dataDescontoHabilitada, true);
    EXPECT_EQ(fixo.tipoDescontoHabilitado, true);
    EXPECT_EQ(fixo.foco, "DBComboBox1");
    // No discount: its date emptied and closed, the kind closed, the daily discount focused.
    const Saida sem = saida(Campo::Desconto, {{"DESCONTO", 0.0}, {"DATA_DESCONTO", data}}, true);
    EXPECT_TRUE(std::isnan(valorDe(sem, "DATA_DESCONTO")));
    EXPECT_EQ(sem.dataDescontoHabilitada, false);
    EXPECT_EQ(sem.tipoDescontoHabilitado, false);
    EXPECT_EQ(sem.foco, "DBEdit16");
}

// The amount in DESCONTO decides the branch. With 10 the date opens and takes the focus, and a
// daily discount such as 1.5 is cleared; with 0 the date closes, loses its value if it had one,
// and the focus goes to the daily discount. Columns that are already empty are not written.
TEST(TituloCampos, TheDiscountKindOpensOrClosesTheDiscountDate) {
    const text::DateTime data{45000};
    const struct {
        const char* caso;
        Linha linha;
        bool habilitada;
        const char* foco;
        bool limpaDiario, limpaData;
    } casos[] = {
        {"an amount", {{"DESCONTO", 10.0}, {"DESCONTO_DIARIO", 1.5}}, true, "DBDateEdit4", true, false},
        {"an amount, no daily discount", {{"DESCONTO", 10.0}}, true, "DBDateEdit4", false, false},
        {"0 with a date", {{"DESCONTO", 0.0}, {"DATA_DESCONTO", data}}, false, "DBEdit16", false, true},
        {"0 without a date", {{"DESCONTO", 0.0}}, false, "DBEdit16", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Saida s = saida(Campo::TipoDesconto, c.linha, true);
        EXPECT_EQ(s.dataDescontoHabilitada, c.habilitada);
        EXPECT_FALSE(s.tipoDescontoHabilitado);  // the kind's own combo stays as it is
        EXPECT_EQ(s.foco, c.foco);
        // escreve is used here because half of these cases expect the column to be absent, which
        // valorDe would report as a failure.
        EXPECT_EQ(escreve(s, "DESCONTO_DIARIO"), c.limpaDiario);
        EXPECT_EQ(escreve(s, "DATA_DESCONTO"), c.limpaData);
        EXPECT_TRUE(s.recalcula);
    }
}

TEST(TituloCampos, ATitleInBrowseIsLeftAloneWhereTheExitsSaySo) {
    // The row gives every exit in the loop something to do: in edit each would write at least one
    // column. An empty result below therefore comes from the false passed as the last argument,
    // not from a lack of data.
    const Linha linha{{"VALOR", 1500.0},    {"JUROS_MULTA", 2.0}, {"JUROS_MORA", 0.033},   {"VALOR_JUROS", 5.0},
                      {"MORA_DIARIA", 0.5}, {"DESCONTO", 50.0},   {"DESCONTO_DIARIO", 2.0}};
    // Nothing at all, not even the net value.
    for (Campo c : {Campo::MoraPerc, Campo::ValorJuros, Campo::DescontoDiario, Campo::Desconto, Campo::TipoDesconto}) {
        const Saida s = saida(c, linha, false);
        EXPECT_TRUE(s.alteracoes.empty());
        EXPECT_FALSE(s.recalcula);
        EXPECT_FALSE(s.dataDescontoHabilitada);
        EXPECT_TRUE(s.foco.empty());
    }
    // The fine's percentage computes nothing, the net value is recalculated all the same.
    const Saida multa = saida(Campo::MultaPerc, linha, false);
    EXPECT_TRUE(multa.alteracoes.empty());
    EXPECT_TRUE(multa.recalcula);
    // The fine and the discount date check the date in any state.
    EXPECT_TRUE(saida(Campo::Multa, linha, false).verificaDataDesconto);
    // The row carries no dates, so the flag depends on which field was left. It asks for the
    // check; the comparison itself belongs to descontoDepoisDoVencimento.
    EXPECT_TRUE(saida(Campo::DataDesconto, linha, false).verificaDataDesconto);
    EXPECT_FALSE(saida(Campo::MoraDiaria, linha, false).verificaDataDesconto);
}

// Whole days are compared, so 45010.75 still falls on the due day 45010 and passes, while 45011
// does not. A null on either side means there is nothing to compare and the answer is false.
TEST(TituloCampos, ADiscountDateAfterTheDueDate) {
    const text::DateTime venc{45010};
    const struct {
        const char* caso;
        text::Variant vencimento, desconto;
        bool depois;
    } casos[] = {
        {"a day after", venc, text::DateTime{45011}, true},
        {"the same day", venc, text::DateTime{45010}, false},
        {"the same day, later in it", venc, text::DateTime{45010.75}, false},
        {"before", venc, text::DateTime{45001}, false},
        {"no discount date", venc, text::Variant(), false},
        {"no due date", text::Variant(), text::DateTime{45011}, false},
    };
    for (const auto& c : casos) EXPECT_EQ(descontoDepoisDoVencimento(c.vencimento, c.desconto), c.depois) << c.caso;
}

TEST(TituloCampos, ANewTitlesAmountsInItsCurrencies) {
    // Arguments are the typed value, the currency index and the rate. With index 1 the total is
    // the converted amount, 1000 * 5.1 = 5100, and the title keeps 1000.
    const ValorNovo um = valorNovoTitulo(1000, 1.0, 5.1);
    EXPECT_DOUBLE_EQ(um.valorTotal, 5100);
    EXPECT_DOUBLE_EQ(um.valorTitulo, 1000);
    EXPECT_DOUBLE_EQ(um.valorAtualizado, 5100);
    EXPECT_DOUBLE_EQ(um.valorAberto, 1000);
    // Another number, a number held as text and a null all take the second branch, where total and
    // title swap places. The updated amount stays the converted one and the open amount stays the
    // typed one in both branches.
    for (const text::Variant indice : {text::Variant(2.0), text::Variant(std::string("3")), text::Variant()}) {
        const ValorNovo outro = valorNovoTitulo(1000, indice, 5.1);
        EXPECT_DOUBLE_EQ(outro.valorTotal, 1000);
        EXPECT_DOUBLE_EQ(outro.valorTitulo, 5100);
        EXPECT_DOUBLE_EQ(outro.valorAtualizado, 5100);
        EXPECT_DOUBLE_EQ(outro.valorAberto, 1000);
    }
}

TEST(TituloCampos, TheSuppliersChecksInTheirOrder) {
    // An empty optional stands for a supplier that was not found. That is no refusal: the name is
    // emptied and the other columns are left out of the result.
    const SaidaFornecedor ausente = saidaFornecedor(std::nullopt);
    // ASSERT stops the test here, since the lines below index the list.
    ASSERT_EQ(ausente.alteracoes.size(), 1u);
    EXPECT_EQ(ausente.alteracoes[0].first, "RAZAO_SOCIAL_FORNECEDOR");
    EXPECT_TRUE(ausente.alteracoes[0].second.isNull());
    EXPECT_EQ(ausente.recusa, Recusa::Nenhuma);

    // The last case fails both checks and shows their order: an inactive entity is reported before
    // a blocked supplier.
    const struct {
        const char* caso;
        bool ativa;
        const char* situacao;
        Recusa recusa;
    } casos[] = {
        {"active", true, "A", Recusa::Nenhuma},
        {"inactive entity", false, "A", Recusa::EntidadeInativa},
        {"blocked", true, "B", Recusa::Bloqueado},
        {"blocked with an inactive entity", false, "B", Recusa::EntidadeInativa},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const SaidaFornecedor s =
            saidaFornecedor(Fornecedor{"Transportes Ltda.", "11222333000181", "J", c.ativa, c.situacao});
        EXPECT_EQ(s.recusa, c.recusa);
        // The supplier's columns are written before any refusal.
        ASSERT_EQ(s.alteracoes.size(), 3u);
        EXPECT_EQ(s.alteracoes[0].second.toString(), "Transportes Ltda.");
        EXPECT_EQ(s.alteracoes[1].second.toString(), "11222333000181");
        EXPECT_EQ(s.alteracoes[2].second.toString(), "J");
    }
}

// The result separates three situations: no value when the origin is not M and the rule does not
// apply, a value with both flags false when the user has no configured row, and a value that locks
// the field otherwise. Filling needs an insert, or a local company of 0 or null; an insert is
// filled even over an existing 2.
TEST(TituloCampos, TheUsersLocalCollectionCompany) {
    const struct {
        const char* caso;
        const char* origem;
        bool configurado, inserindo;
        text::Variant local;
        std::optional<LocalCobranca> esperado;
    } casos[] = {
        {"M inserted", "M", true, true, 2.0, LocalCobranca{true, true}},
        {"M edited, local 0", "M", true, false, 0.0, LocalCobranca{true, true}},
        {"M edited, local empty", "M", true, false, text::Variant(), LocalCobranca{true, true}},
        {"M edited, local set", "M", true, false, 2.0, LocalCobranca{false, true}},
        {"M without a row", "M", false, true, 0.0, LocalCobranca{false, false}},
        {"D", "D", true, true, 0.0, std::nullopt},
        {"T", "T", false, true, 0.0, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r = localCobranca(c.origem, c.configurado, c.inserindo, c.local);
        // The presence check must come first and must stop the test, because both optionals are
        // dereferenced below.
        ASSERT_EQ(r.has_value(), c.esperado.has_value());
        if (!r) continue;
        EXPECT_EQ(r->preenche, c.esperado->preenche);
        EXPECT_EQ(r->bloqueia, c.esperado->bloqueia);
    }
}

TEST(TituloCampos, TheCompaniesOfTheApprovalParametersAndTheContractCheck) {
    // Null, 0 and empty text are three ways of naming no company, and each selects all of them.
    EXPECT_TRUE(todasEmpresas(text::Variant()));
    EXPECT_TRUE(todasEmpresas(0.0));
    EXPECT_TRUE(todasEmpresas(std::string()));
    EXPECT_FALSE(todasEmpresas(3.0));

    // The check needs both origin T and a contract that is not blank; spaces alone count as blank.
    EXPECT_TRUE(verificaContrato("T", "12"));
    EXPECT_FALSE(verificaContrato("T", ""));
    EXPECT_FALSE(verificaContrato("T", "  "));
    for (const char* origem : {"M", "D", "A", "P", "C", "O", "L", ""}) EXPECT_FALSE(verificaContrato(origem, "12"));
}

}  // namespace
