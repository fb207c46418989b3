// The title list's rules without screens or a database: the search request from the boxes, how
// the boxes follow one another, the operators per column, the row colour, the edit decision and
// the listing's totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/format.h"
#include "titulo_lista_regras.h"
#include "titulo_regras.h"

namespace {

using namespace payables::lista;
using text::Variant;

// The order is open, liquidated, overdue, PagFor, so estados(true, false, true, true) has all but
// the liquidated box ticked.
Estados estados(bool a, bool l, bool v, bool p) { return Estados{a, l, v, p}; }

// Both functions take the boxes after the click has flipped one of them and return the state the
// screen should then show. The rule is lopsided: ticking PagFor rewrites the other three boxes,
// while clearing it leaves them alone.
TEST(TituloListaFiltros, PagForAndLiquidadosFollowEachOther) {
    struct Caso {
        const char* clique;
        Estados antes;  // with the clicked box already in its new state
        Estados depois;
    };
    const Caso casos[] = {
        // PagFor ticked forces open and overdue, clears liquidated
        {"PagFor", estados(false, true, false, true), estados(true, false, true, true)},
        {"PagFor", estados(true, false, false, true), estados(true, false, true, true)},
        // PagFor cleared changes nothing else
        {"PagFor", estados(false, true, true, false), estados(false, true, true, false)},
        // Liquidados, ticked or cleared, clears PagFor
        {"Liquidados", estados(true, true, true, true), estados(true, true, true, false)},
        {"Liquidados", estados(true, false, true, true), estados(true, false, true, false)},
        {"Liquidados", estados(false, true, false, false), estados(false, true, false, false)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clique);
        // Names other than "PagFor" go to clicaLiquidados, so a case for a third box would need
        // its own branch here.
        const Estados r = std::string(c.clique) == "PagFor" ? clicaPagFor(c.antes) : clicaLiquidados(c.antes);
        EXPECT_EQ(r, c.depois);
    }
}

// Each ticked state box becomes "S" and each cleared one "N", in the order open, liquidated,
// overdue. PagFor becomes the closing 1 or 0. Company 0 goes into the request unchanged.
TEST(TituloListaPedido, FromCompanyBoxesAndPagFor) {
    struct Caso {
        std::int64_t empresa;
        Estados e;
        Pedido esperado;
    };
    const Caso casos[] = {
        {0, estados(true, false, false, false), {0, "KORVA", 0, "S", "N", "N", 0}},
        {2, estados(false, true, true, false), {2, "KORVA", 0, "N", "S", "S", 0}},
        {3, estados(true, false, true, true), {3, "KORVA", 0, "S", "N", "S", 1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empresa);
        EXPECT_EQ(pedidoPesquisa(c.empresa, "KORVA", c.e), c.esperado);
    }
}

// pedidoEmpresa takes the PagFor value of the last search as a separate argument, because the box
// may have been clicked since then without a new search.
TEST(TituloListaPedido, CompanyChoiceKeepsThePagForOfTheLastSearch) {
    // PagFor ticked after the last search (which had it off): the company choice keeps 0; and the
    // other way round.
    EXPECT_EQ(pedidoEmpresa(2, "KORVA", estados(true, false, true, true), 0).retornoPagfor, 0);
    // The box is clear but the last search had PagFor on, so the argument 1 wins over the tick.
    EXPECT_EQ(pedidoEmpresa(2, "KORVA", estados(true, false, false, false), 1).retornoPagfor, 1);
    // The state boxes are read as they are now.
    const Pedido p = pedidoEmpresa(1, "KORVA", estados(false, true, false, false), 1);
    // Joining the three flags checks them at once: open "N", liquidated "S", overdue "N", as the
    // boxes were passed.
    EXPECT_EQ(p.aberto + p.liquidado + p.vencido, "NSN");
    EXPECT_EQ(p.empresa, 1);
    EXPECT_EQ(p.chave, 0);
}

TEST(TituloListaPedido, PagForSearchSwitchesOnOpenAndPendingReturnBlocks) {
    // The click turns liquidated plus PagFor into open, overdue and PagFor, so the request carries
    // "S", "N", "S" and 1. That is why the A and R blocks must be active and the D block must not.
    const Estados e = clicaPagFor(estados(false, true, false, true));
    const Pedido p = pedidoPesquisa(0, "KORVA", e);
    // The list's request and the dataset's filter are separate types, so the fields are carried
    // over one by one. A field left out here would keep its default and could change the active
    // blocks.
    payables::regras::Filtro f;
    f.chave = p.chave;
    f.aberto = p.aberto;
    f.liquidado = p.liquidado;
    f.vencido = p.vencido;
    f.empresa = p.empresa;
    f.retornoPagfor = p.retornoPagfor;
    const std::vector<std::string> blocos = payables::regras::blocosAtivos(f);
    const std::set<std::string> s(blocos.begin(), blocos.end());
    EXPECT_TRUE(s.count("CRITERIO-A"));
    EXPECT_TRUE(s.count("CRITERIO-R"));
    EXPECT_FALSE(s.count("CRITERIO-D"));
}

// Guards the link between the operator box and the query: an operator offered for a column but
// unknown to operadorSql would fail only once the user searched.
TEST(TituloListaOperadores, ComparisonsOnlyForKeyDatesAndValue) {
    const std::vector<std::string> todos{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    const std::vector<std::string> comparacoes{"=", "<", "<=", ">", ">=", "<>"};
    for (int coluna = 0; coluna < 14; ++coluna) {
        SCOPED_TRACE(coluna);
        // Column 1 and columns 6 to 9 lose the three text operators; the other nine of the 14
        // columns keep the full list, in this order.
        const bool so = coluna == 1 || (coluna >= 6 && coluna <= 9);
        EXPECT_EQ(operadoresDaColuna(coluna), so ? comparacoes : todos);
        // whatever a column offers, the dataset takes it
        for (const std::string& op : operadoresDaColuna(coluna)) EXPECT_NO_THROW(payables::regras::operadorSql(op));
    }
    // 14 and -1 lie just outside the valid range 0 to 13 and must throw instead of falling back to
    // some list.
    EXPECT_THROW(operadoresDaColuna(14), std::out_of_range);
    EXPECT_THROW(operadoresDaColuna(-1), std::out_of_range);
}

TEST(TituloListaCor, FromLiquidationDueDateAndToday) {
    // Today carries a time, 15:30, on purpose. Compared with its time, a title due on 10 March at
    // 00:00 would already look overdue; the expected blue shows that whole days are compared.
    const text::DateTime hoje = text::withTime(text::encodeDate(2026, 3, 10), text::encodeTime(15, 30, 0));
    const Variant ontem = text::encodeDate(2026, 3, 9);
    const Variant hojeCedo = text::encodeDate(2026, 3, 10);
    const Variant hojeTarde = text::withTime(text::encodeDate(2026, 3, 10), text::encodeTime(23, 0, 0));
    const Variant amanha = text::encodeDate(2026, 3, 11);
    const Variant baixa = text::encodeDate(2026, 3, 1);
    struct Caso {
        const char* nome;
        Variant baixa, vencimento;
        bool selecionada;
        Cor cor;
    };
    // The cases fix the precedence: selection gives white whatever the dates, then a liquidation
    // date gives the default colour, and the due date decides between red and blue for the rest.
    // An empty text counts as no liquidation.
    const Caso casos[] = {
        {"open, due yesterday", Variant(), ontem, false, Cor::Vermelho},
        {"open, due today", Variant(), hojeCedo, false, Cor::Azul},
        {"open, due today late", Variant(), hojeTarde, false, Cor::Azul},
        {"open, due tomorrow", Variant(), amanha, false, Cor::Azul},
        {"open, empty liquidation text", Variant(""), ontem, false, Cor::Vermelho},
        {"liquidated, due yesterday", baixa, ontem, false, Cor::Padrao},
        {"liquidated, due tomorrow", baixa, amanha, false, Cor::Padrao},
        {"selected overdue", Variant(), ontem, true, Cor::Branco},
        {"selected liquidated", baixa, ontem, true, Cor::Branco},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(corDaLinha(c.baixa, c.vencimento, hoje, c.selecionada), c.cor);
    }
}

// With approval and visa both 0 the title is editable and the parameter is not asked for.
// Otherwise a missing row counts like 0 and allows viewing only, while 1 and 2 both allow editing.
TEST(TituloListaAlteracao, ApprovalOrVisaAgainstTheCompanyParameter) {
    struct Caso {
        double aprovacao, visto;
        std::optional<double> parametro;  // none: the company has no parameter row
        Abertura abertura;
        bool perguntaParametro;
    };
    const Caso casos[] = {
        {0, 0, 0.0, Abertura::Edita, false},
        {0, 0, std::nullopt, Abertura::Edita, false},
        {1, 0, 1.0, Abertura::Edita, true},
        {1, 0, 0.0, Abertura::SoVisualiza, true},
        {1, 0, std::nullopt, Abertura::SoVisualiza, true},
        {0, 2, 1.0, Abertura::Edita, true},
        {0, 2, 0.0, Abertura::SoVisualiza, true},
        {0, 2, std::nullopt, Abertura::SoVisualiza, true},
        {3, 1, 2.0, Abertura::Edita, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.aprovacao << "/" << c.visto << "/"
                                        << (c.parametro ? std::to_string(*c.parametro) : "no row"));
        // Set inside the callback, so it shows whether decideAlteracao asked for the parameter at
        // all and not just what it decided.
        bool perguntou = false;
        const Abertura a = decideAlteracao(c.aprovacao, c.visto, [&] {
            perguntou = true;
            return c.parametro;
        });
        EXPECT_EQ(a, c.abertura);
        EXPECT_EQ(perguntou, c.perguntaParametro);
    }
}

TEST(TituloListaTotais, SumsTheFourColumnsEmptyCountsAsNothing) {
    const Totais t = totaliza(
        {{100.5, 100.5, 110.25, Variant()}, {Variant(), 0.0, Variant(""), 20.0}, {1234.56, 34.56, 40.0, 1200.0}});
    // The first column adds 100.5 and 1234.56, the empty middle row giving nothing. The others
    // work the same way, such as 110.25 + 40 = 150.25 for the third.
    EXPECT_DOUBLE_EQ(t.valor, 1335.06);
    EXPECT_DOUBLE_EQ(t.aberto, 135.06);
    EXPECT_DOUBLE_EQ(t.atualizado, 150.25);
    EXPECT_DOUBLE_EQ(t.pago, 1220.0);
    const Totais vazio = totaliza({});
    EXPECT_EQ(vazio.valor + vazio.aberto + vazio.atualizado + vazio.pago, 0.0);
}

// The hour has no leading zero while minutes and seconds keep theirs, so 09:05:07 prints as
// 9:05:07.
TEST(TituloListaRodape, PrintDateMonthFirst) {
    EXPECT_EQ(dataEmissaoRodape(text::withTime(text::encodeDate(2026, 3, 4), text::encodeTime(9, 5, 7))),
              "03/04/2026 9:05:07");
    // Day 25 cannot be a month, so this case settles the order of the first two numbers, which
    // 03/04 leaves open to the eye.
    EXPECT_EQ(dataEmissaoRodape(text::withTime(text::encodeDate(2026, 12, 25), text::encodeTime(18, 0, 0))),
              "12/25/2026 18:00:00");
}

}  // namespace
