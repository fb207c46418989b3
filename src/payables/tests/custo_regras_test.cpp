// The cost distribution's rules without widgets or a database: the distribution against the
// title's value, the user's rights, the warning of what is left, when a nota's costs are generated,
// what a ledger account does to the row's cost object, the table code and the minimum due days.
#include <gtest/gtest.h>

#include <string>

#include "custo_regras.h"
#include "platform/text/format.h"
#include "platform/text/variant.h"

namespace {

using namespace payables::custo;

// Both amounts are judged as they are printed, with two decimals. 333.333 * 3 is 999.999, which
// prints as 1.000,00 and is accepted, while 999,99 is refused.
TEST(CustoRegras, TheDistributionMustAddUpToTheValueAsTheTotalsShowIt) {
    const std::string falta = "O total do rateio custo ( 999,99 ) não confere com o \nvalor do título ( 1.000,00 ) !";
    struct Caso {
        const char* nome;
        Rateio r;
        std::optional<std::string> recusa;
    };
    // The values of r are, in order: whether the title is open for entry, its value, whether its
    // species has the rule, and the total distributed, empty when there are no rows. An empty
    // total is refused as 0,00, and a title of value 0 is not checked even with 10,00 distributed.
    const Caso casos[] = {
        {"one cent short", {true, 1000.00, true, 999.99}, falta},
        {"no rows at all",
         {true, 1000.00, true, std::nullopt},
         "O total do rateio custo ( 0,00 ) não confere com o \nvalor do título ( 1.000,00 ) !"},
        {"three thirds read as the value", {true, 1000.00, true, 333.333 * 3}, std::nullopt},
        {"the same amount", {true, 1000.00, true, 1000.00}, std::nullopt},
        {"a species without the rule", {true, 1000.00, false, 999.99}, std::nullopt},
        {"a title only shown", {false, 1000.00, true, 999.99}, std::nullopt},
        {"a title of no value", {true, 0, true, 10.00}, std::nullopt},
        {"large amounts keep their grouping",
         {true, 1234567.89, true, 1234567.8},
         "O total do rateio custo ( 1.234.567,80 ) não confere com o \nvalor do título ( 1.234.567,89 ) !"},
    };
    for (const Caso& c : casos) EXPECT_EQ(recusaRateio(c.r), c.recusa) << c.nome;
}

TEST(CustoRegras, WhatIsLeftIsWrittenAsAPlainNumberOfCents) {
    struct Caso {
        double valor;
        const char* texto;
    };
    // Unlike the refusal of the distribution, this text has no thousands separator and drops
    // trailing zeros: 1234567.5 gives 1234567,5. Binary residue goes with the rounding to cents,
    // so 0.1 + 0.2 gives 0,3, and half a cent rounds up to 0,01.
    const Caso casos[] = {
        {400.0, "400"},           {399.99, "399,99"},     {1000.0 - 600.01, "399,99"}, {0.1 + 0.2, "0,3"},
        {1234567.5, "1234567,5"}, {2000000.0, "2000000"}, {1000.0 / 3, "333,33"},      {0.005, "0,01"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(avisoFaltam(c.valor),
                  std::string("Atenção! Faltam ") + c.texto + " a serem distribuídos na apuração dos custos!!!")
            << c.valor;
}

// A new row proposes what is left in cents: the difference of two amounts in binary floating
// point is not (1000 - 999.99 is 0.00999999999999091), and the row would take it as typed.
TEST(CustoRegras, ANewRowProposesWhatIsLeftInCents) {
    struct Caso {
        const char* nome;
        // Empty means that nothing has been distributed yet, and the title's value is proposed in
        // its place; a null title value then stays null. That differs from a difference of 0,
        // which proposes 0.
        std::optional<text::Variant> aDistribuir;
        text::Variant valorTitulo;
        text::Variant proposto;
    };
    const Caso casos[] = {
        {"what is left of 1.000,00 after 999,99", text::Variant(1000.0 - 999.99), 1000.0, 0.01},
        {"what is left of 0,30 after 0,10", text::Variant(0.3 - 0.1), 0.3, 0.2},
        {"nothing distributed yet: the title's value", std::nullopt, 1380.0, 1380.0},
        {"all of it distributed", text::Variant(1000.0 - 1000.0), 1000.0, 0.0},
        {"more than the value distributed", text::Variant(1000.0 - 1000.01), 1000.0, -0.01},
        {"a title without value", std::nullopt, text::Variant(), text::Variant()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const text::Variant v = valorProposto(c.aDistribuir, c.valorTitulo);
        // Null must match null before the numbers are compared, and the check ends the test here
        // because the lines below read both values as doubles.
        ASSERT_EQ(v.isNull(), c.proposto.isNull());
        if (v.isNull()) continue;
        // Equality is exact on purpose: 0.3 - 0.1 is 0.19999999999999998 in binary, and the
        // proposal has to be the very double that the literal 0.2 gives. A comparison with a
        // tolerance would let the unrounded difference through.
        EXPECT_EQ(v.toDouble(), c.proposto.toDouble());
        EXPECT_EQ(text::floatToStr(v.toDouble()), text::floatToStr(c.proposto.toDouble()));
    }
}

TEST(CustoRegras, TheRightsOverTheDistribution) {
    // The first flag is the right to change the distribution, the second the right to do so on
    // approved titles. nenhum has only the second, which shows that it does not make up for the
    // first.
    const Funcionario pleno{true, true}, semAprovados{true, false}, nenhum{false, true};
    const std::string semDireito = "Usuário não possui permissão para alterar a Distribuição Financeira !";
    const std::string aprovados =
        "Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou Vistados !";
    struct Caso {
        const char* nome;
        Permissao p;
        std::optional<std::string> recusa;
    };
    // After the employee come whether approvals are in use, the title's approval state and its
    // kind. The approval refusal needs approvals in use, state A or V, a kind other than the
    // forecast P, and a user without the second right. A forecast escapes only that refusal:
    // without the first right it is still turned down.
    const Caso casos[] = {
        {"no employee row", {std::nullopt, false, "N", "D"}, semDireito},
        {"the right off", {nenhum, false, "N", "D"}, semDireito},
        {"the right off, even for a forecast", {nenhum, true, "A", "P"}, semDireito},
        {"no approvals in use", {semAprovados, false, "A", "D"}, std::nullopt},
        {"a title neither approved nor visaed", {semAprovados, true, "N", "D"}, std::nullopt},
        {"an approved title", {semAprovados, true, "A", "D"}, aprovados},
        {"a visaed title", {semAprovados, true, "V", "M"}, aprovados},
        {"an approved forecast", {semAprovados, true, "A", "P"}, std::nullopt},
        {"a user who may change approved ones", {pleno, true, "A", "D"}, std::nullopt},
    };
    for (const Caso& c : casos) EXPECT_EQ(recusaPermissao(Acao::Alterar, c.p), c.recusa) << c.nome;
    // Every action names itself; the right named for deleting gates all three.
    for (auto [acao, verbo] : {std::pair{Acao::Adicionar, "adicionar"}, std::pair{Acao::Alterar, "alterar"},
                               std::pair{Acao::Excluir, "excluir"}})
        EXPECT_EQ(recusaPermissao(acao, {nenhum, false, "N", "D"}),
                  std::string("Usuário não possui permissão para ") + verbo + " a Distribuição Financeira !");
}

TEST(CustoRegras, ANotasCostsAreGeneratedOnlyWhileTheNotaKeepsThem) {
    struct Caso {
        const char* nome;
        Geracao g;
        bool gera;
    };
    // The values of g are, in order: a nota exists, no rows yet, the value changed, the day from
    // which the nota's costs are kept, and the emission day. Either of the second and third is
    // reason enough to generate, provided the last two are present and the emission is not
    // earlier: 100 against 100 passes, 121 against 120 does not.
    const Caso casos[] = {
        {"no rows yet", {true, true, false, 100.0, 100.0}, true},
        {"the value changed", {true, false, true, 100.0, 120.0}, true},
        {"rows and the same value", {true, false, false, 100.0, 120.0}, false},
        {"no nota", {false, true, true, 100.0, 120.0}, false},
        {"the nota's costs not kept", {true, true, false, std::nullopt, 120.0}, false},
        {"kept only from after the emission", {true, true, false, 121.0, 120.0}, false},
        {"no emission date", {true, true, false, 100.0, std::nullopt}, false},
    };
    for (const Caso& c : casos) EXPECT_EQ(geraCustoDaNota(c.g), c.gera) << c.nome;

    // The function given as nota counts its calls, so the test can tell a question not asked from
    // one answered with false.
    int perguntas = 0;
    auto nota = [&] {
        ++perguntas;
        return true;
    };
    EXPECT_TRUE(distribuicaoDaNota(true, "M", nota));
    EXPECT_FALSE(distribuicaoDaNota(true, "D", nota));
    EXPECT_FALSE(distribuicaoDaNota(false, "M", nota));
    EXPECT_EQ(perguntas, 1);  // the nota is read only for a title that has one and origin M
    EXPECT_FALSE(distribuicaoDaNota(true, "M", [] { return false; }));
}

TEST(CustoRegras, TheLedgerAccountDecidesTheRowsCostObject) {
    struct Caso {
        const char* nome;
        std::optional<ContaContabil> conta;
        bool origemA;
        ObjetoDaConta esperado;
    };
    // ContaContabil holds the cost centre flag and the number of cost objects. One object is
    // filled in and locked whatever the origin, while with two the origin decides: A keeps the row
    // as it is, another origin frees it. Without a cost centre the count is ignored, so {0, 3}
    // clears and locks like a missing account.
    const Caso casos[] = {
        {"a cost centre with one object", ContaContabil{1, 1}, false, ObjetoDaConta::PreencheEBloqueia},
        {"the same for origin A", ContaContabil{1, 1}, true, ObjetoDaConta::PreencheEBloqueia},
        {"a cost centre with two objects", ContaContabil{1, 2}, false, ObjetoDaConta::Libera},
        {"two objects, origin A", ContaContabil{1, 2}, true, ObjetoDaConta::Mantem},
        {"a cost centre with none listed", ContaContabil{1, 0}, false, ObjetoDaConta::Libera},
        {"no cost centre", ContaContabil{0, 3}, false, ObjetoDaConta::LimpaEBloqueia},
        {"no ledger account", std::nullopt, false, ObjetoDaConta::LimpaEBloqueia},
    };
    for (const Caso& c : casos) EXPECT_EQ(objetoDaConta(c.conta, c.origemA), c.esperado) << c.nome;
}

TEST(CustoRegras, TheTableCodeAsTyped) {
    EXPECT_EQ(codigoTabela(""), std::nullopt);
    EXPECT_EQ(codigoTabela("   "), std::nullopt);
    EXPECT_EQ(codigoTabela("12"), 12);
    EXPECT_EQ(codigoTabela(" 7 "), 7);
    // A code that is not a whole number raises and is not cut short: "12a" does not become 12, nor
    // "1,5" become 1. Blank text is no error and gives no code.
    for (const char* t : {"abc", "1,5", "12a"}) EXPECT_THROW(codigoTabela(t), text::ConversionError) << t;
    EXPECT_EQ(perguntaTabela("Despesas por área"),
              "Deseja incluir a Distribuição Financeira com base na Tabela Despesas por área?");
}

TEST(CustoRegras, TheMinimumDueDaysOfACostRow) {
    const std::string curto = "O prazo de vencimento deve ser maior que 5 dias!";
    // Makes the function that says whether the user is released from the minimum; l is captured by
    // value, so the function stays valid inside the table of cases.
    auto liberado = [](bool l) { return [l] { return l; }; };
    struct Caso {
        const char* nome;
        PrazoCusto p;
        std::optional<std::string> recusa;
    };
    // The values of p are, in order: the company's minimum, the row's days, whether the title is
    // paid, the budget code's minimum with -1 for none, and the release. Days equal to the minimum
    // pass, as 5 of 5 does. With 10 days, a company minimum of 5 and a budget minimum of 20, the
    // 20 decides and is the number shown. A budget minimum of 0 also replaces the company's 5, so
    // 3 days pass.
    const Caso casos[] = {
        {"short of the company's minimum", {5, 3, false, -1, liberado(false)}, curto},
        {"released for the user", {5, 3, false, -1, liberado(true)}, std::nullopt},
        {"long enough", {5, 5, false, -1, liberado(false)}, std::nullopt},
        {"no minimum", {0, 0, false, -1, liberado(false)}, std::nullopt},
        {"a paid title asks none of its own", {5, 3, true, -1, liberado(false)}, std::nullopt},
        // the budget code's minimum replaces the company's, for a paid title too
        {"the budget code's minimum",
         {5, 10, false, 20, liberado(false)},
         "O prazo de vencimento deve ser maior que 20 dias!"},
        {"a paid title and the budget code's minimum", {5, 3, true, 5, liberado(false)}, curto},
        {"the budget code asks none", {5, 3, false, 0, liberado(false)}, std::nullopt},
    };
    for (const Caso& c : casos) EXPECT_EQ(recusaPrazo(c.p), c.recusa) << c.nome;
}

}  // namespace
