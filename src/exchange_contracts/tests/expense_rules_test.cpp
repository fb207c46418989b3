// A contract's financial expenses on their own: no screen, no database. The conversion into the
// contract currency, the limit of the contract value and the checks before a row is posted, in
// their order, with the lookups counted.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "despesa_regras.h"

namespace {

using namespace exchange_contracts::despesa;

// The amount is divided by the rate and the quotient rounded to two decimals, a tie going to the
// even digit: 1.25 / 10 is 0.125 and gives 0.12. The limit check below rounds ties differently, so
// the two roundings can't be swapped for each other.
TEST(ExpenseRules, ConversionIntoTheContractCurrency) {
    struct Case {
        const char* name;
        double valor;
        bool mesmaMoeda;
        std::optional<double> cambio;
        // No value means the conversion is impossible; a missing rate and a rate of 0 both end
        // there, so nothing is divided by zero.
        std::optional<double> esperado;
    };
    const Case cases[] = {
        {"an exact half goes to the even digit", 1.25, false, 10, 0.12},
        {"an exact half goes up to the even digit", 0.375, false, 1, 0.38},
        {"just below a half in binary goes down", 2.675, false, 1, 2.67},
        {"divided by the rate", 1000, false, 4, 250},
        {"a third", 100, false, 3, 33.33},
        {"the contract's own currency: unchanged, not rounded", 2.675, true, 10, 2.675},
        {"the contract's own currency needs no rate", 80, true, std::nullopt, 80},
        {"no rate to divide by", 80, false, std::nullopt, std::nullopt},
        {"a rate of 0", 80, false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> v = valorNaMoedaDoContrato(c.valor, c.mesmaMoeda, c.cambio);
        // This has to stop the test on a mismatch, because the next check dereferences the
        // expected value whenever a result came back.
        ASSERT_EQ(v.has_value(), c.esperado.has_value());
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.esperado);
        }
    }
}

TEST(ExpenseRules, LimitOfTheContractValue) {
    // Only a total above the contract value is refused; an equal one passes and gives no message.
    EXPECT_EQ(excedeContrato(1000, 1000, "US$"), std::nullopt);
    EXPECT_EQ(excedeContrato(999.99, 1000, "US$"), std::nullopt);
    // Sums of binary fractions compare as the cents they show.
    EXPECT_EQ(excedeContrato(0.1 + 0.2, 0.3, "US$"), std::nullopt);
    // 1000.004 shows as 1000,00, so it counts as equal to the limit.
    EXPECT_EQ(excedeContrato(1000.004, 1000, "US$"), std::nullopt);
    // The fallback to an empty text makes a missing refusal fail the comparison instead of
    // throwing.
    EXPECT_EQ(excedeContrato(1000.01, 1000, "US$").value_or(""),
              "O valor total da(s) despesa(s) financeiras(s) ( US$  1000,01 ) está maior que o valor do contrato "
              "( US$  1000,00 ). ");
    // "0.00" rounds halves away from zero: half a cent over is a cent over.
    EXPECT_TRUE(excedeContrato(1000.005, 1000, "€").has_value());
}

// A row that passes every check; each lookup counts its calls.
struct Linha {
    // Account currency as the lookup reports it; no value stands for an account that was not
    // found. It equals the contract's currency by default, so the row needs no conversion.
    std::optional<std::int64_t> moedaDaConta = 2;
    bool historico = true;
    std::optional<Empenho> empenho = Empenho{};
    // The other expenses, without this row: 900 plus the row's own 100 lands exactly on the
    // contract value of 1000, so one more cent is refused.
    double outras = 900;
    int contaCalls = 0, historicoCalls = 0, empenhoCalls = 0, outrasCalls = 0;
    Movimento m;

    // The lookups capture this object and read its fields when called, so a field changed after
    // construction still takes effect. A copied Linha would carry lookups that still read and
    // count on the original; use it in place or by reference.
    Linha() {
        m.moedaDaConta = [this] {
            ++contaCalls;
            return moedaDaConta;
        };
        m.historicoExiste = [this] {
            ++historicoCalls;
            return historico;
        };
        m.empenho = [this] {
            ++empenhoCalls;
            return empenho;
        };
        m.despesasSemEsta = [this] {
            ++outrasCalls;
            return outras;
        };
        m.temData = true;
        m.valor = 100;
        m.moedaContrato = 2;
        m.cambio = 5;
        m.valorContrato = 1000;
        m.cifraContrato = "US$";
    }
};

// The checks in their order: each case breaks one thing of a row that breaks the later ones
// too, so the first refusal is the one named.
TEST(ExpenseRules, ChecksBeforePostingInTheirOrder) {
    struct Case {
        const char* name;
        // Takes the row by reference and alters it before the check runs.
        std::function<void(Linha&)> quebra;
        std::optional<Recusa> recusa;
    };
    // Breaks everything after the account check, which still passes. A case then repairs just the
    // items that come before the check it names.
    auto semTudo = [](Linha& l) {
        l.historico = false;
        l.empenho.reset();
        l.m.temData = false;
        l.m.valor.reset();
        l.m.cambio.reset();
        l.outras = 5000;
    };
    const Case cases[] = {
        {"account",
         [&](Linha& l) {
             semTudo(l);
             l.moedaDaConta.reset();
         },
         Recusa{"Conta corrente inexistente ou não está ativa !", Caixa::Erro, "DBEdit1"}},
        {"history", semTudo, Recusa{"Histórico Bancário inexistente!", Caixa::Aviso, "DBEdit2"}},
        {"budget code",
         [&](Linha& l) {
             semTudo(l);
             l.historico = true;
         },
         Recusa{"Empenho inexistente!!", Caixa::Aviso, "DBEdit3"}},
        {"ledger account with the unified chart",
         [&](Linha& l) {
             semTudo(l);
             l.historico = true;
             // The unified chart changes the wording of the refusal; the lookup and the field
             // named stay the same.
             l.m.planoContasUnificado = 1;
         },
         Recusa{"Conta contábil inexistente!!", Caixa::Aviso, "DBEdit3"}},
        {"date",
         [&](Linha& l) {
             semTudo(l);
             l.historico = true;
             // The budget code now exists but is inactive. The date is still refused first:
             // existence is checked before the date, the code's flags only after the limit.
             l.empenho = Empenho{false, false};
         },
         Recusa{"A data precisa ser informada!", Caixa::Aviso, "DBEdit4"}},
        {"value",
         [&](Linha& l) {
             semTudo(l);
             l.historico = true;
             l.empenho = Empenho{false, false};
             l.m.temData = true;
         },
         Recusa{"O valor precisa ser informado!", Caixa::Aviso, "DBEdit5"}},
        {"rate, for an account in another currency",
         [](Linha& l) {
             l.moedaDaConta = 1;
             // A rate of 0 is refused like a missing one. The limit, also broken here by the 5000,
             // comes later because it needs the converted amount.
             l.m.cambio = 0;
             l.outras = 5000;
             l.empenho = Empenho{false, false};
         },
         Recusa{"A cotação do contrato precisa ser informada para converter a despesa!", Caixa::Erro, ""}},
        {"limit, after the conversion",
         [](Linha& l) {
             l.moedaDaConta = 1;
             // With the other 900 the total is 1000,01, one cent over. Unconverted, the sum would
             // be 1400,05, so the message also proves that the converted amount is used.
             l.m.valor = 500.05;  // 100,01 at rate 5
             l.empenho = Empenho{false, false};
         },
         Recusa{"O valor total da(s) despesa(s) financeiras(s) ( US$  1000,01 ) está maior que o valor do contrato "
                "( US$  1000,00 ). ",
                Caixa::Erro, "DBEdit5"}},
        {"budget code inactive",
         [](Linha& l) {
             l.empenho = Empenho{false, false};
         },
         Recusa{"Empenho desativado!!", Caixa::Aviso, "DBEdit3"}},
        {"budget code not for finance",
         [](Linha& l) {
             // The first flag passes and the second fails; with both false, as in the case before,
             // the inactive message wins.
             l.empenho = Empenho{true, false};
         },
         Recusa{"Empenho não ativado para o Financeiro!!", Caixa::Aviso, "DBEdit3"}},
        {"ledger account inactive",
         [](Linha& l) {
             l.m.planoContasUnificado = 1;
             l.empenho = Empenho{false, false};
         },
         Recusa{"Conta contábil desativada!!", Caixa::Aviso, "DBEdit3"}},
        {"ledger account not for finance",
         [](Linha& l) {
             l.m.planoContasUnificado = 1;
             l.empenho = Empenho{true, false};
         },
         Recusa{"Conta contábil não ativada para o Financeiro!!", Caixa::Aviso, "DBEdit3"}},
        {"exactly the contract value", [](Linha&) {}, std::nullopt},
        {"the contract's own currency needs no rate", [](Linha& l) { l.m.cambio.reset(); }, std::nullopt},
        {"a bank movement does not count against the limit",
         [](Linha& l) {
             // 5000 plus 100 is far over the contract value of 1000, yet the row passes because it
             // is not an expense.
             l.m.despesa = false;
             l.outras = 5000;
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh row for each case keeps the counters at zero and one case's damage out of the
        // next.
        Linha l;
        c.quebra(l);
        EXPECT_EQ(verificaGravacao(l.m), c.recusa);
        EXPECT_LE(l.contaCalls, 1);
        EXPECT_LE(l.historicoCalls, 1);
        // The budget code is checked twice, for existence and later for its flags, but both checks
        // must share one lookup.
        EXPECT_LE(l.empenhoCalls, 1);
        EXPECT_LE(l.outrasCalls, 1);
    }
}

// A refusal asks nothing after it: no lookup of the later checks runs.
TEST(ExpenseRules, LookupsStopAtTheFirstRefusal) {
    Linha semConta;
    semConta.moedaDaConta.reset();
    verificaGravacao(semConta.m);
    // With the account refused, the other three lookups must not run at all.
    EXPECT_EQ(semConta.historicoCalls + semConta.empenhoCalls + semConta.outrasCalls, 0);

    Linha semValor;
    semValor.m.valor.reset();
    verificaGravacao(semValor.m);
    // The sum of the other expenses is needed only for the limit, which can't be checked without a
    // value.
    EXPECT_EQ(semValor.outrasCalls, 0);

    Linha valida;
    EXPECT_EQ(verificaGravacao(valida.m), std::nullopt);
    // A valid row goes through all the checks; as the test above allows each lookup at most one
    // call for such a row, a total of 4 means each ran once.
    EXPECT_EQ(valida.contaCalls + valida.historicoCalls + valida.empenhoCalls + valida.outrasCalls, 4);
}

}  // namespace
