// The instalment generator's rules without widgets or a database: the refusals before anything is
// created, the due dates of each mode, the numbers, the last instalment's value and the cost rows
// copied to an instalment.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "parcela_regras.h"
#include "platform/text/format.h"
#include "platform/text/variant.h"

namespace {

using namespace payables::parcela;

// Dates are plain day counts in these tests. The function data turns them back into text, so a
// failed comparison shows readable dates.
double dia(int ano, int mes, int d) { return text::encodeDate(ano, mes, d).days; }
std::string data(double d) { return text::dateToStr(text::DateTime{d}); }

TEST(ParcelaRegras, TheCountAndTheInsertRightAreCheckedBeforeTheQuestion) {
    const Recusa quantidade{Caixa::Erro, "Digite a quantidade de parcelas !", "Edit1"};
    const Recusa negada{Caixa::Aviso, "Usuário não possui permissão para incluir Títulos a Pagar!", ""};
    struct Caso {
        const char* texto;
        bool negada;
        std::optional<Recusa> recusa;
    };
    const Caso casos[] = {
        {"3", false, std::nullopt}, {"0", false, quantidade},  {"", false, quantidade},
        {" ", true, quantidade},    {"-2", false, quantidade}, {"1", true, negada},
    };
    // The call is qualified because the local refusal named quantidade hides the function. Blank
    // text is read as no instalments and gets the same refusal as 0 or -2. The case " " with the
    // right denied shows that the count is checked before the right.
    for (const Caso& c : casos)
        EXPECT_EQ(recusaAntesDaPergunta(payables::parcela::quantidade(c.texto), c.negada), c.recusa) << c.texto;
    // Text that is not a whole number raises the conversion error instead of returning a refusal,
    // so the caller has to be ready for it.
    EXPECT_THROW(payables::parcela::quantidade("2,5"), text::ConversionError);
    EXPECT_THROW(payables::parcela::quantidade("dois"), text::ConversionError);
}

TEST(ParcelaRegras, TheDataAreCheckedInTheirOrderAndThePermissionOnlyForAGivenLocalCompany) {
    const double hoje = dia(2025, 3, 10);
    int perguntas = 0;
    // Stands for the permission lookup: it allows company "1" alone and counts its calls. Since it
    // compares exactly, the case " 1 " passes only if the rule trims the text before asking.
    auto so1 = [&](std::string_view e) {
        ++perguntas;
        return e == "1";
    };
    auto texto = [](const std::optional<Recusa>& r) { return r ? r->texto : std::string("-"); };
    struct Caso {
        const char* nome;
        Dados d;
        const char* recusa;
        int perguntas;
    };
    // The second case lacks all three data and hears about the base date, so that comes first. A
    // missing emission date is reported with no question asked, so the permission comes last and
    // is not looked up for data that will be refused anyway.
    const Caso casos[] = {
        {"keeping the origin, nothing else is asked", {hoje, false, "9", std::nullopt}, "-", 0},
        {"no base date", {std::nullopt, true, "", std::nullopt}, "É necessário informar a data de vencimento!  ", 0},
        {"forecast without a local company", {hoje, true, "  ", hoje}, "É necessário informar a Empresa Local!  ", 0},
        {"forecast without an emission date",
         {hoje, true, "1", std::nullopt},
         "É necessário informar data de Emissão!  ",
         0},
        {"forecast of a company not the user's", {hoje, true, "9", hoje}, kLocalNaoPermitido, 1},
        {"forecast of a permitted company", {hoje, true, " 1 ", hoje}, "-", 1},
    };
    for (const Caso& c : casos) {
        perguntas = 0;
        EXPECT_EQ(texto(recusaDosDados(c.d, so1)), c.recusa) << c.nome;
        EXPECT_EQ(perguntas, c.perguntas) << c.nome;
    }
    // Keeping the origin spares the forecast's data but not the base date.
    const std::optional<Recusa> semBase = recusaDosDados({std::nullopt, false, "", std::nullopt}, so1);
    ASSERT_TRUE(semBase);
    EXPECT_EQ(semBase->caixa, Caixa::Erro);
}

TEST(ParcelaRegras, DueDatesOfEachModeWithTheDatabasesMonthArithmetic) {
    struct Caso {
        const char* nome;
        Prazo prazo;
        double base;
        std::int64_t dias;
        std::vector<std::string> datas;
    };
    // The fixed day starts one month after the base, and a base on the last day of its month stays
    // on the last day: 30 April gives 31 May, not 30 May. The projection adds the days from one
    // instalment to the next: 31 January plus 30 is 2 March, and 30 more is 1 April. The fixed
    // date ignores the 30 it is given.
    const Caso casos[] = {
        {"fixed date: the base for each",
         Prazo::DataFixa,
         dia(2025, 5, 15),
         30,
         {"15/05/2025", "15/05/2025", "15/05/2025"}},
        {"fixed day from 31 January", Prazo::DiaFixo, dia(2025, 1, 31), 0, {"28/02/2025", "31/03/2025", "30/04/2025"}},
        {"fixed day from 31 January of a leap year",
         Prazo::DiaFixo,
         dia(2024, 1, 31),
         0,
         {"29/02/2024", "31/03/2024", "30/04/2024"}},
        {"fixed day from 30 April: the month's end stays the end",
         Prazo::DiaFixo,
         dia(2025, 4, 30),
         0,
         {"31/05/2025", "30/06/2025", "31/07/2025"}},
        {"fixed day from 28 February 2023",
         Prazo::DiaFixo,
         dia(2023, 2, 28),
         0,
         {"31/03/2023", "30/04/2023", "31/05/2023"}},
        {"fixed day from the 15th, across the year",
         Prazo::DiaFixo,
         dia(2025, 11, 15),
         0,
         {"15/12/2025", "15/01/2026", "15/02/2026"}},
        {"projected 30 days", Prazo::ProjecaoDias, dia(2025, 1, 31), 30, {"02/03/2025", "01/04/2025", "01/05/2025"}},
        {"projected 0 days", Prazo::ProjecaoDias, dia(2025, 1, 31), 0, {"31/01/2025", "31/01/2025", "31/01/2025"}},
    };
    for (const Caso& c : casos) {
        std::vector<std::string> datas;
        for (double d : vencimentos(c.prazo, c.base, 3, c.dias)) datas.push_back(data(d));
        EXPECT_EQ(datas, c.datas) << c.nome;
    }
    // The first projected date is already one interval after the base, not the base itself.
    EXPECT_EQ(vencimentos(Prazo::ProjecaoDias, dia(2025, 1, 1), 1, 30), std::vector<double>{dia(2025, 1, 31)});
    EXPECT_TRUE(vencimentos(Prazo::DiaFixo, dia(2025, 1, 1), 0, 30).empty());
    // the time of day goes with the date, as the database's keeps it
    EXPECT_DOUBLE_EQ(adicionaMeses(dia(2025, 1, 31) + 0.25, 1), dia(2025, 2, 28) + 0.25);
    // Going backwards follows the same rule of the month's end.
    EXPECT_DOUBLE_EQ(adicionaMeses(dia(2025, 3, 31), -1), dia(2025, 2, 28));
}

TEST(ParcelaRegras, NumbersSplitAtTheirFirstTwoSeparators) {
    struct Caso {
        const char* numero;
        Numero partes;
        std::vector<std::string> parcelas;
    };
    // The third part is all that follows the second separator, with its own slashes turned into
    // hyphens: 1/2/3/4 gives "3-4". A number without separators goes whole into the second part,
    // so its copies start with a hyphen. Blanks are trimmed from the second part but kept in the
    // first, as "77 " shows.
    const Caso casos[] = {
        {"1234/1", {"1234", "1", std::nullopt}, {"1234-2", "1234-3"}},
        {"1234-1/3", {"1234", "1", "3"}, {"1234-2/3", "1234-3/3"}},
        {"5678", {"", "5678", std::nullopt}, {"-5679", "-5680"}},
        {"NF-A", {"NF", "A", std::nullopt}, {"NF-1", "NF-2"}},
        {"12-", {"12", "", std::nullopt}, {"12-2", "12-3"}},
        {"A/B/C", {"A", "B", "C"}, {"A-1/C", "A-2/C"}},
        {"77 / 2 /4", {"77 ", "2", "4"}, {"77 -3/4", "77 -4/4"}},
        {"1/2/3/4", {"1", "2", "3-4"}, {"1-3/3-4", "1-4/3-4"}},
        {"-9", {"", "9", std::nullopt}, {"-10", "-11"}},
        {"000123456789012", {"", "000123456789012", std::nullopt}, {"-123456789013", "-123456789014"}},
    };
    for (const Caso& c : casos) {
        const Numero n = divide(c.numero);
        EXPECT_EQ(n, c.partes) << c.numero;
        // The count goes on from the second part: 1 gives 2. Letters give 1, and an empty part
        // gives 2. Leading zeros are lost, and 123456789013 does not fit in 32 bits, hence the
        // 64-bit counter.
        const std::int64_t primeiro = primeiroContador(n);
        EXPECT_EQ((std::vector<std::string>{numeroParcela(n, primeiro), numeroParcela(n, primeiro + 1)}), c.parcelas)
            << c.numero;
    }
}

TEST(ParcelaRegras, TheLastInstalmentTakesWhatTheInvoiceStillLacks) {
    struct Caso {
        const char* nome;
        double valor;
        std::optional<double> nota;
        double soma;
        double ultima;
    };
    // What is left is the invoice less the sum: 1000 less 800 gives 200. When nothing is left, or
    // the titles already exceed the invoice, the instalment keeps its own value, so it is not
    // created with zero or less.
    const Caso casos[] = {
        {"1,000 with 400 and 400 already", 400.00, 1000.00, 800.00, 200.00},
        {"999,99 in three thirds: nothing is left", 333.33, 999.99, 333.33 + 333.33 + 333.33, 333.33},
        {"one cent left", 333.33, 1000.00, 333.33 + 333.33 + 333.33, 0.01},
        {"the titles beyond the invoice", 500.00, 1000.00, 1200.00, 500.00},
        {"a title without an invoice", 640.00, std::nullopt, 0, 640.00},
    };
    // The sum of three 333.33 carries a binary error, so the rule has to round to cents: otherwise
    // a tiny remainder could pass for money left, and 1000 less 999.99 would not be close enough
    // to 0.01.
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(valorUltima(c.valor, c.nota, c.soma), c.ultima) << c.nome;
}

TEST(ParcelaRegras, TheCopiedCostRowsAddUpToTheInstalmentWithoutARowOfZeroOrLess) {
    using Copia = std::vector<std::optional<double>>;
    struct Caso {
        const char* nome;
        std::vector<double> origem;
        double total;
        Copia copia;
    };
    // The difference is settled from the last row upwards. For 500, 30 and 20 with a total of 100,
    // the excess is 450: the 20 and the 30 are given up whole and the first row drops by the
    // remaining 400. A shortage goes to the last row: 450.50 against 400 turns 100 into 150.50.
    const Caso casos[] = {
        {"the same value", {250.00, 150.00}, 400.00, {250.00, 150.00}},
        {"the last row of 300 takes 200 less", {100.00, 300.00}, 200.00, {100.00, 100.00}},
        {"the last row gives all and the one before the rest", {300.00, 100.00}, 200.00, {200.00, std::nullopt}},
        {"the last row takes the cents", {333.33, 333.33, 333.34}, 999.99, {333.33, 333.33, 333.33}},
        {"a larger instalment", {300.00, 100.00}, 450.50, {300.00, 150.50}},
        {"three rows, two given up", {500.00, 30.00, 20.00}, 100.00, {100.00, std::nullopt, std::nullopt}},
        {"no rows", {}, 500.00, {}},
    };
    for (const Caso& c : casos) {
        const Copia copia = copiaCusto(c.origem, c.total);
        // A row given up keeps its place as an empty value, so the copy still lines up with the
        // source rows.
        EXPECT_EQ(copia, c.copia) << c.nome;
        // Without source rows there is nothing to carry the total, so the sum below would not
        // hold.
        if (c.origem.empty()) continue;
        double soma = 0;
        for (const auto& v : copia) {
            if (!v) continue;
            EXPECT_GT(*v, 0) << c.nome;
            soma += *v;
        }
        // The tolerance of a tenth of a cent absorbs the binary error of the sum, yet a missing
        // cent still fails.
        EXPECT_NEAR(soma, c.total, 0.001) << c.nome;
    }
}

}  // namespace
