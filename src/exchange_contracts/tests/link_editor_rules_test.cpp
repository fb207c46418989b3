// The invoice-link editor's rules on their own: the enabling per link state, the proposed
// value, the liquidation rate and the checks before a post, in their order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text/format.h"
#include "vinculo_editor_regras.h"

namespace {

using namespace exchange_contracts::vinculo;
using text::Variant;

// Takes day, month, year as the case tables write dates and turns them round for encodeDate, so
// data(10, 3, 2026) is 10 March 2026. Swapping the arguments of a call could still give a valid
// but different date.
Variant data(int d, int m, int y) { return text::encodeDate(y, m, d); }

// The first argument is the integration flag, the second the right to edit.
TEST(LinkEditorRules, IntegrationLockNeedsTheFlagAndNoEditRight) {
    EXPECT_FALSE(bloqueioIntegracao(0, 0));
    EXPECT_FALSE(bloqueioIntegracao(1, 1));
    EXPECT_TRUE(bloqueioIntegracao(1, 0));
    // Neither argument is a plain 0/1: a flag of 2 still counts as set, while an edit right of 2
    // does not lift the lock as 1 does.
    EXPECT_TRUE(bloqueioIntegracao(2, 2));
}

TEST(LinkEditorRules, EnablingByNewOrStoredLiquidatedAndLock) {
    // Campo holds enabled first, then read-only. The two are checked apart, so a disabled field
    // must also carry the expected read-only mark: fechado and fechadoLeitura are not
    // interchangeable.
    const Campo aberto{true, false}, leitura{true, true}, fechado{false, false}, fechadoLeitura{false, true};
    struct Case {
        const char* nome;
        // In order: new, liquidated, locked by the integration.
        Estado e;
        Campo contrato, invoice, dataMov, dataLiq, valor, cotacao;
        bool buscaInvoice, adiantamento, novo, grava, desfaz;
    };
    // The rows are filled by position: the state, six fields, then five buttons and options, so a
    // member added to Case in the middle shifts the values after it. An open link keeps its
    // invoice read-only but its dates, value and rate open; once liquidated, the value stays
    // enabled for reading only, and saving gives way to the undo.
    const Case cases[] = {
        // A new link may be liquidated at once: both dates open.
        {"new", {true, false, false}, leitura, aberto, aberto, aberto, aberto, aberto, true, true, true, true, false},
        {"open",
         {false, false, false},
         leitura,
         leitura,
         aberto,
         aberto,
         aberto,
         aberto,
         false,
         false,
         true,
         true,
         false},
        {"liquidated",
         {false, true, false},
         leitura,
         leitura,
         fechadoLeitura,
         fechadoLeitura,
         leitura,
         fechadoLeitura,
         false,
         false,
         true,
         false,
         true},
        {"new, locked",
         {true, false, true},
         fechadoLeitura,
         fechado,
         fechado,
         fechadoLeitura,
         fechado,
         fechado,
         false,
         false,
         false,
         false,
         false},
        {"open, locked",
         {false, false, true},
         fechadoLeitura,
         fechadoLeitura,
         fechadoLeitura,
         fechado,
         fechado,
         fechado,
         false,
         false,
         false,
         false,
         false},
        // Under the lock the undo still follows the link's state.
        {"liquidated, locked",
         {false, true, true},
         fechadoLeitura,
         fechadoLeitura,
         fechadoLeitura,
         fechadoLeitura,
         fechadoLeitura,
         fechadoLeitura,
         false,
         false,
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const Habilitacao h = habilitacao(c.e);
        EXPECT_EQ(h.contrato, c.contrato);
        EXPECT_EQ(h.invoice, c.invoice);
        EXPECT_EQ(h.dataMovimento, c.dataMov);
        EXPECT_EQ(h.dataLiquidacao, c.dataLiq);
        EXPECT_EQ(h.valor, c.valor);
        EXPECT_EQ(h.cotacao, c.cotacao);
        // The contract search has no column in the table because it is expected off in all six
        // states.
        EXPECT_FALSE(h.buscaContrato);
        EXPECT_EQ(h.buscaInvoice, c.buscaInvoice);
        EXPECT_EQ(h.adiantamento, c.adiantamento);
        EXPECT_EQ(h.novo, c.novo);
        EXPECT_EQ(h.grava, c.grava);
        EXPECT_EQ(h.desfaz, c.desfaz);
    }
}

// A proposal needs a new link, an empty or zero value, and both balances positive after rounding
// to 2 decimals; the smaller balance is then proposed.
TEST(LinkEditorRules, ProposedValueIsTheSmallerPositiveBalanceForANewEmptyLink) {
    struct Case {
        bool novo;
        Variant valor, invoice, contrato;
        // nullopt means no proposal, which differs from proposing 0: a typed value such as 50 has
        // to stay as it is.
        std::optional<double> esperado;
    };
    const Case cases[] = {
        {true, Variant(), 800.0, 1000.0, 800.0},
        {true, 0.0, 1000.0, 600.0, 600.0},
        {true, 0.0, 1000.004, 1000.0, 1000.0},  // compared at 2 decimals
        {true, 50.0, 800.0, 1000.0, std::nullopt},
        {false, 0.0, 800.0, 1000.0, std::nullopt},
        {true, 0.0, 0.0, 1000.0, std::nullopt},
        {true, 0.0, 800.0, -5.0, std::nullopt},
        {true, 0.0, Variant(), 1000.0, std::nullopt},
        {true, 0.0, 800.0, 0.004, std::nullopt},  // nothing left at 2 decimals
    };
    for (const Case& c : cases) {
        // The rows have no name, so a failure is identified by its four inputs.
        SCOPED_TRACE(testing::Message() << c.novo << " " << c.valor << " " << c.invoice << " " << c.contrato);
        EXPECT_EQ(valorProposto(c.novo, c.valor, c.invoice, c.contrato), c.esperado);
    }
}

// The date is judged first: empty, day 0 and 31/12/2000 give no rate and consult no source.
// Otherwise liqContrato picks the contract's rate (1) or the index (0).
TEST(LinkEditorRules, LiquidationRateFromTheContractOrTheIndex) {
    struct Case {
        const char* nome;
        Variant data;
        int liqContrato;
        // An empty source means nothing was found, and the two sources differ there: a missing
        // index gives a rate of 0, while a missing contract gives no rate at all, even with an
        // index of 4.9 at hand.
        std::optional<double> contrato, indice, esperado;
        bool perguntaContrato, perguntaIndice;
    };
    const Case cases[] = {
        {"empty", Variant(), 0, 5.1, 4.9, std::nullopt, false, false},
        {"day 0", Variant(text::DateTime{0}), 1, 5.1, 4.9, std::nullopt, false, false},
        {"31/12/2000", data(31, 12, 2000), 0, 5.1, 4.9, std::nullopt, false, false},
        {"index", data(10, 3, 2026), 0, 5.1, 4.9, 4.9, false, true},
        {"no index on the date", data(10, 3, 2026), 0, 5.1, std::nullopt, 0.0, false, true},
        {"contract rate", data(10, 3, 2026), 1, 5.1, 4.9, 5.1, true, false},
        {"contract not found", data(10, 3, 2026), 1, std::nullopt, 4.9, std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        bool pc = false, pi = false;
        // The sources are passed as callbacks, each noting that it was called before it returns
        // its rate. This shows that only the chosen source is consulted, which the rate alone
        // could not prove.
        const auto taxa = taxaLiquidacao(
            c.data, c.liqContrato, [&] { return pc = true, c.contrato; }, [&] { return pi = true, c.indice; });
        EXPECT_EQ(taxa, c.esperado);
        EXPECT_EQ(pc, c.perguntaContrato);
        EXPECT_EQ(pi, c.perguntaIndice);
    }
}

// An open link of 500 on a contract with 1000 left and an invoice with 800 left, about to post.
struct LinkFixture {
    // The callbacks set below capture this fixture's address, so a copied fixture would still
    // answer from the original. Build each one in place.
    Vinculo v;
    bool existe = true, notaExiste = true;
    // The invoice's balance comes first, then the contract's.
    Saldos saldos{800.0, 1000.0};
    int consultasSaldo = 0;
    LinkFixture() {
        v.idContrato = 7;
        v.contratoExiste = [this] { return existe; };
        v.dataMovimento = data(1, 3, 2026);
        v.valor = 500.0;
        v.idInvoice = 3;
        // Counts the query and reads saldos at the time of the call, so a test may change the
        // balances after construction.
        v.saldos = [this] { return ++consultasSaldo, saldos; };
        v.localizaNota = [this] { return notaExiste; };
    }
};

// Each row starts from the link that passes and changes just what it needs to reach one outcome. A
// value of 1000 passes although the invoice has only 800 left: the invoice balance must be
// positive, but the value is measured against the contract's alone.
TEST(LinkEditorRules, ChecksInOrderWithTheirTextsAndBoxes) {
    struct Case {
        const char* nome;
        std::function<void(LinkFixture&)> muda;
        std::optional<Recusa> recusa;
        // Separate from the refusal: an unknown nota is reported both when the open link may still
        // be saved and when the liquidation is then refused for lacking one.
        bool notaNaoLocalizada = false;
    };
    // Most refusals use the error box; the nota without invoice is written out in its row because
    // it expects a warning.
    auto e = [](std::string m) { return Recusa{std::move(m), Caixa::Erro}; };
    const Case cases[] = {
        {"passes", [](LinkFixture&) {}, std::nullopt},
        {"no contract", [](LinkFixture& f) { f.existe = false, f.v.idContrato = 0; }, e(kSemContrato)},
        {"no contract id", [](LinkFixture& f) { f.existe = false, f.v.idContrato = Variant(); }, e(kSemContrato)},
        {"contract not found",
         [](LinkFixture& f) {
             // The id stays 7, so this is a contract that was given but not found. An id of 0 or
             // empty gets the text for no contract instead.
             f.existe = false;
             f.v.valor = 0.0;  // the first refusal only
         },
         e(kContratoOutraEmpresa)},
        {"liquidated before the link date",
         [](LinkFixture& f) { f.v.dataLiquidacao = data(28, 2, 2026), f.v.nota = 15; }, e(kLiquidacaoAntes)},
        {"liquidated on the link date", [](LinkFixture& f) { f.v.dataLiquidacao = data(1, 3, 2026), f.v.nota = 15; },
         std::nullopt},
        {"liquidated without nota", [](LinkFixture& f) { f.v.dataLiquidacao = data(2, 3, 2026); },
         e(kLiquidacaoSemNota)},
        {"no link date", [](LinkFixture& f) { f.v.dataMovimento = Variant(); }, e(kSemDataVinculacao)},
        {"no invoice balance", [](LinkFixture& f) { f.saldos.financeiro = 0.0; }, e(kInvoiceSemSaldo)},
        {"empty invoice balance", [](LinkFixture& f) { f.saldos.financeiro = Variant(); }, e(kInvoiceSemSaldo)},
        {"no contract balance", [](LinkFixture& f) { f.saldos.contrato = -1.0; }, e(kContratoSemSaldo)},
        {"above the contract balance", [](LinkFixture& f) { f.v.valor = 1000.5; },
         e("O  valor vinculado (1000,5)ultrapassa o Saldo disponível do Contrato (1000).")},
        {"equal to the contract balance", [](LinkFixture& f) { f.v.valor = 1000.0; }, std::nullopt},
        {"equal at 2 decimals", [](LinkFixture& f) { f.v.valor = 1000.004; }, std::nullopt},
        {"value 0", [](LinkFixture& f) { f.v.valor = 0.0; }, e(kValorZero)},
        {"no value", [](LinkFixture& f) { f.v.valor = Variant(); }, e(kValorZero)},
        {"nota without invoice", [](LinkFixture& f) { f.v.nota = 15, f.v.idInvoice = Variant(); },
         Recusa{kInvoiceObrigatoria, Caixa::Aviso}},
        {"unknown nota cleared, open link saved", [](LinkFixture& f) { f.v.nota = 15, f.notaExiste = false; },
         std::nullopt, true},
        // The invoice changed after the nota was chosen: never saved liquidated without a nota.
        {"unknown nota of a liquidation",
         [](LinkFixture& f) { f.v.dataLiquidacao = data(5, 3, 2026), f.v.nota = 15, f.notaExiste = false; },
         e(kLiquidacaoSemNota), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // A fresh fixture for each row, so one row's change cannot reach the next.
        LinkFixture f;
        c.muda(f);
        const Verificacao r = verificaVinculo(f.v);
        EXPECT_EQ(r.recusa, c.recusa);
        EXPECT_EQ(r.notaNaoLocalizada, c.notaNaoLocalizada);
    }
}

// What decides is the liquidation date already stored, not the one being entered.
TEST(LinkEditorRules, BalancesCheckedByTheStoredLiquidationDate) {
    // An open link being liquidated and raised above the balance: checked, wherever the focus went.
    LinkFixture aberto;
    // Only the entered date is set and the stored one stays empty, so the balances still count:
    // 1200 is refused against 1000. The nota is given so that its absence cannot be the refusal.
    aberto.v.dataLiquidacao = data(5, 3, 2026);
    aberto.v.nota = 15;
    aberto.v.valor = 1200.0;
    EXPECT_EQ(verificaVinculo(aberto.v).recusa->mensagem, mensagemSaldoContrato(1200, 1000));

    // A stored liquidated link is not checked against the balances again.
    LinkFixture liquidado;
    liquidado.v.dataLiquidacaoGravada = data(5, 3, 2026);
    // Zero balances would refuse an open link, so passing here shows that they were not applied.
    liquidado.saldos = {0.0, 0.0};
    EXPECT_FALSE(verificaVinculo(liquidado.v).recusa);
    // The balances are not even queried, rather than queried and ignored.
    EXPECT_EQ(liquidado.consultasSaldo, 0);
}

}  // namespace
