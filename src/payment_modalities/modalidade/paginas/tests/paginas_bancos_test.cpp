// The bank pages of the payment-modality screen on the demo database: which page the paying bank
// shows, the layout plans put on the real widgets (every code of each bank, so that plans and
// component names agree, and sequences that keep what a layout leaves), the panels' own flags
// under a hidden page, the payee defaults of a new row, the modality choices with their
// Santander query and boxes, which change only the row's cache, and the pages' lookup fields.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <functional>
#include <string>

#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe.h"
#include "forms/C_PesquisaGlobal.h"
#include "payment_modalities/modalidade/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/modalidade/aplica_leiaute.h"
#include "payment_modalities/modalidade/tests/tela_modalidade_fixture.h"
#include "payment_modalities/regras/listas_modalidade.h"
#include "payment_modalities/regras/modalidade_leiaute.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ui::testkit::ScriptedModal;

// These are values of SEQUENCIAL_TITULO_PAGAR, the first argument of naTela. Some SQL texts below
// spell 1801 and 1804 as literals, together with the modality rows 34001 and 34004, so a changed
// constant must be changed there too.
constexpr std::int64_t kObservacao = 1801;  // supplier at Santander, an electronic-payment observation
constexpr std::int64_t kBradesco = 1802;    // supplier at Bradesco, no rows
constexpr std::int64_t kFavorecido = 1803;  // a payee of its own, at Banco do Brasil
constexpr std::int64_t kItau = 1804;        // supplier at Itaú with an e-mail key; PIX and boleto rows

// The helpers work on the modal and the row cache of the screen that naTela opens, so the tests
// call them inside its callback. They share that one screen: whatever a call leaves on the widgets
// is the starting point of the next, and several tests rely on this.
class PaginasBancos : public TelaModalidadeNaBaseDemo {
protected:
    // Looks a control up by object name. ASSERT_NE cannot be used in a function that returns a
    // value, so a missing name marks the test as failed and still returns null; a caller that
    // dereferences the result needs a name that exists.
    template <class T = QWidget>
    T* w(const char* nome) {
        auto* x = modal().findChild<T*>(nome);
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    // Reads the control's own visibility flag, not whether it is on screen, so it can be asked
    // about a tab or panel whose page is hidden. A name with no control gives false, which means a
    // misspelt name would satisfy an EXPECT_FALSE.
    bool abaVisivel(const char* nome) { return modalidade::VisivelPeloProprioFlag(modal(), nome); }

    // The paying bank and the modality as the user leaves them, the page laid out.
    void banco(double codigo, const char* modalidade = nullptr, const char* leiaute = "CNAB 240") {
        // Layout, bank and code must be in place before MostraTabBanco, since it picks the page
        // from them: bank 237 shows TabBradesco under CNAB 500 and TabBradescoCNAB240 under CNAB
        // 240.
        modal().leiaute_pagfor = leiaute;
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(codigo);
        // A null code leaves the field as the last step wrote it, while "" writes an empty code.
        // The two are not interchangeable in the sequences below.
        if (modalidade) linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue(modalidade);
        modal().MostraTabBanco();
    }
    // Changes the modality within the page already shown: it runs AjustaTelaModalidade and not
    // MostraTabBanco, so tabs and panels that the new layout does not touch keep their state. The
    // FGTS flag is written on each call, so leaving the argument out resets it to 0.
    void modalidade(const char* codigo, const text::Variant& fgts = 0) {
        linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue(codigo);
        linhas().fieldByName("PAGAMENTO_FGTS").setValue(fgts);
        modal().AjustaTelaModalidade();
    }
    // Plays the user's choice in two steps: the item is set on the list, then the handler is
    // called by hand with the list as its sender. A text that is not in the list ends this helper
    // alone, because ASSERT_GE returns from the current function; the test goes on with the
    // failure recorded.
    void escolhe(ui::DBComboBox* lista, const char* texto, const std::function<void(QObject*)>& handler) {
        const int i = lista->findText(QString::fromUtf8(texto));
        ASSERT_GE(i, 0) << texto;
        lista->setItemIndexSilently(i);
        handler(lista);
    }
};

// All the banks run on one open screen, so each case starts with the page of the case before it
// still showing. That is why the visible tabs are counted as well: a page left over from the
// previous bank would make the count 2.
TEST_F(PaginasBancos, EachPayingBankShowsItsOwnPageOnly) {
    const struct {
        double banco;
        const char* leiaute;
        const char* pagina;
    } casos[] = {{1, "CNAB 240", "TabBrasil"},
                 {33, "CNAB 240", "TabSantander"},
                 {41, "CNAB 240", "tabBanrisul"},
                 {237, "CNAB 500", "TabBradesco"},
                 {237, "CNAB 240", "TabBradescoCNAB240"},
                 {341, "CNAB 240", "TabItau"},
                 {356, "CNAB 240", "TabReal"},
                 {399, "CNAB 240", "TabHSBC"},
                 {409, "CNAB 240", "TabUnibanco"},
                 {422, "CNAB 240", "tabSafra"},
                 {637, "CNAB 240", "tabSofisa"},
                 {745, "CNAB 240", "TabCitibank"},
                 {756, "CNAB 240", "TbSSicoob"}};
    naTela(kBradesco, 0, [&] {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.pagina) + " " + c.leiaute);
            // A leftover code is planted so that the check at the end of the case can tell a
            // variable that was emptied from one that was empty all along.
            modal().V_ModalidadePagamento = "01";
            // No code: the clearing of the banks with lists from the database remembers none.
            banco(c.banco, "", c.leiaute);
            EXPECT_FALSE(modal().PageControl1->isHidden());
            EXPECT_EQ(modal().PageControl1->activePage()->objectName(), c.pagina);
            int visiveis = 0;
            // Adds the booleans up as 0 or 1, giving the number of visible tabs.
            for (int i = 0; i < modal().PageControl1->count(); ++i) visiveis += modal().PageControl1->isTabVisible(i);
            EXPECT_EQ(visiveis, 1);
            EXPECT_EQ(modal().V_ModalidadePagamento, "");
        }
        // No page: none of any page's contents either.
        for (const text::Variant& semPagina : {text::Variant(999), text::Variant()}) {
            // An unknown bank (999) and a null one must end alike. They follow the last bank of
            // the table, so there is a page to be hidden at the start.
            SCOPED_TRACE(semPagina.toString());
            linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setValue(semPagina);
            modal().MostraTabBanco();
            EXPECT_TRUE(modal().PageControl1->isHidden());
            // With no page chosen the contents have to be hidden too, not just the tab headers.
            EXPECT_FALSE(modal().TabItau->isVisible());
            for (int i = 0; i < modal().PageControl1->count(); ++i) EXPECT_FALSE(modal().PageControl1->isTabVisible(i));
        }
    });
}

// Runs each listed code through the layout with and without FGTS and asks only that no exception
// comes out; what becomes visible is checked in the tests that follow. A code added to a bank's
// plans needs its entry in the list here to be covered.
TEST_F(PaginasBancos, EveryPlanOfTheSixBanksFindsItsControlsOnThePage) {
    const struct {
        double banco;
        std::vector<const char*> codigos;
    } bancos[] = {
        {1, {"01", "02", "03", "04", "05", "10", "30", "31", "11", "16", "17", "18", "21", "22", "23", "24", ""}},
        {33,
         {"01", "03", "05", "10", "11", "16", "17", "18", "20", "22", "23", "24", "25", "26", "27", "30", "31", "35"}},
        {341, {"01", "02", "03", "05", "06", "07", "10", "13", "16", "17", "18", "19",
               "22", "25", "27", "28", "30", "31", "41", "43", "45", "47", "60"}},
        {356, {"01", "02", "03", "10", "11", "16", "17", "18", "19", "20",
               "22", "23", "24", "25", "26", "27", "30", "31", "41", "43"}},
        {409, {"01", "02", "03", "04", "30", "31", "05", "06", "07", ""}},
        {745, {"071", "072", "073", "081", "083"}},
    };
    naTela(kBradesco, 0, [&] {
        for (const auto& b : bancos) {
            // No code is passed, so the first layout of a bank meets the last code of the bank
            // before it: Santander starts from the empty code that ends the list of bank 1, and
            // bank 341 starts from "35".
            banco(b.banco);
            for (const char* c : b.codigos)
                for (const text::Variant& fgts : {text::Variant(0), text::Variant(1)}) {
                    SCOPED_TRACE(std::to_string(int(b.banco)) + "/" + c);
                    EXPECT_NO_THROW(modalidade(c, fgts));
                }
        }
    });
}

// The steps form one sequence on the same page. Code 11 is laid out first with FGTS and then
// without, so the second half proves that the tax tab and the FGTS panel go away again, which a
// freshly opened page could not show.
TEST_F(PaginasBancos, BancoDoBrasilTaxAndFgtsOnTheWidgets) {
    naTela(kBradesco, 0, [&] {
        banco(1, "11");
        // With FGTS the slip tab stays the active one while the tax tab is shown beside it. Code
        // 17 further down makes the tax tab itself active.
        modalidade("11", 1);
        auto* sub = modal().TabBrasil->Subpaginas;
        EXPECT_EQ(sub->activePage()->objectName(), "TabDupBancariaBB");
        EXPECT_TRUE(abaVisivel("TabTributoBB"));
        EXPECT_FALSE(abaVisivel("TabCreditoCCBB"));
        EXPECT_FALSE(w("pnlFGTSBB")->isHidden());
        EXPECT_FALSE(w("ckPagFGTSBB")->isHidden());
        EXPECT_TRUE(w("pnlDadosFavorecidoBB")->isHidden());
        modalidade("11", 0);
        EXPECT_FALSE(abaVisivel("TabTributoBB"));
        EXPECT_TRUE(w("pnlFGTSBB")->isHidden());
        EXPECT_EQ(campo("FINALIDADE_DOC"), "98");
        modalidade("17");
        EXPECT_EQ(sub->activePage()->objectName(), "TabTributoBB");
        EXPECT_EQ(w<QLabel>("lblExercicioBB")->text(), QStringLiteral("Exercício (MMAAAA)"));
        EXPECT_TRUE(w("ckPagFGTSBB")->isHidden());
        modalidade("05");
        auto* servico = w<ui::RadioGroup>("rgTipoServicoBB");
        // isEnabledTo(servico) asks about the button's state relative to its group, so a disabled
        // group or page does not blur the answer. For code 05 the first item is off and the second
        // on.
        EXPECT_FALSE(servico->button(0)->isEnabledTo(servico));
        EXPECT_TRUE(servico->button(1)->isEnabledTo(servico));
    });
}

// The result for a PIX code depends on the layout before it, so the order of the calls is the
// subject of this test. After 01 the credit tab survives 45 and stays active; after the boleto
// code 30 the credit tab is already gone, and 47 leaves tbPIX without it.
TEST_F(PaginasBancos, ItauPixKeepsTheCreditTabALayoutBeforeLeft) {
    naTela(kBradesco, 0, [&] {
        banco(341, "01");
        auto* sub = modal().TabItau->Subpaginas;
        EXPECT_EQ(sub->activePage()->objectName(), "TabCreditoCCItau");
        EXPECT_FALSE(abaVisivel("tbPIX"));
        modalidade("45");
        EXPECT_TRUE(abaVisivel("tbPIX"));
        EXPECT_TRUE(abaVisivel("TabCreditoCCItau"));
        EXPECT_FALSE(abaVisivel("TabDupBancariaItau"));
        EXPECT_EQ(sub->activePage()->objectName(), "TabCreditoCCItau");
        // The two PIX fields are opposites for code 45: the QR code memo is off and the key memo
        // is on. The key is asked relative to TabItau, so the state of what lies above that page
        // does not count.
        EXPECT_FALSE(w("memoQRCode")->isEnabled());
        EXPECT_TRUE(w("memoChave")->isEnabledTo(modal().TabItau));
        // From a boleto the boleto tab goes, and its page with it.
        modalidade("30");
        EXPECT_FALSE(w("pnlPagadorItau")->isHidden());
        modalidade("47");
        EXPECT_FALSE(abaVisivel("TabDupBancariaItau"));
        EXPECT_FALSE(abaVisivel("TabCreditoCCItau"));
        EXPECT_TRUE(abaVisivel("tbPIX"));
        // The service items by code; the tenth and eleventh stay as designed.
        modalidade("16");
        auto* servico = w<ui::RadioGroup>("rgTipoServicoItau");
        // Button indexes start at 0 while the codes do not follow them: code 16 turns on index 3
        // and leaves 2 and 8 off.
        EXPECT_TRUE(servico->button(3)->isEnabledTo(servico));
        EXPECT_FALSE(servico->button(2)->isEnabledTo(servico));
        EXPECT_FALSE(servico->button(8)->isEnabledTo(servico));
        EXPECT_TRUE(servico->button(9)->isEnabledTo(servico));
        EXPECT_TRUE(servico->button(10)->isEnabledTo(servico));
        EXPECT_FALSE(w("pnlCodigoPagamento")->isHidden());
    });
}

// Walks through four banks on one screen. Most checks come in pairs, a code that shows or enables
// a control and one that does the opposite, so that a control stuck in its designed state cannot
// pass both.
TEST_F(PaginasBancos, SantanderRealUnibancoAndCitibankOnTheWidgets) {
    naTela(kBradesco, 0, [&] {
        banco(33, "01");
        EXPECT_EQ(modal().PageControl1->activePage(), modal().TabSantander);
        EXPECT_FALSE(w("pnlObservacao")->isHidden());
        EXPECT_TRUE(w("pnlTipoContaSantander")->isHidden());
        EXPECT_FALSE(w("dbeCodBancoFornSantander")->isEnabled());
        modalidade("35");
        EXPECT_TRUE(w("pnlObservacao")->isHidden());
        EXPECT_TRUE(w("dbeCodBancoFornSantander")->isEnabled());
        linhas().fieldByName("DESCRICAO_MODALIDADE").setValue("Tributo - DARF Normal");
        // With nothing selected in the list, the ending of the tab's caption has to come from the
        // row's DESCRICAO_MODALIDADE, written just above. The row and the list must be prepared
        // before the layout runs, because the caption is read right after it.
        modal().TabSantander->dbFormaLancamentoSantander->setItemIndexSilently(-1);
        modalidade("16");
        EXPECT_EQ(modal().TabSantander->aba("TabTributoSantander")->Caption(),
                  QStringLiteral("Tributos e Impostos SEM código de barras - Tributo - DARF Normal"));

        // Code 25 shows the instalment panel, 27 hides it and 26 brings it back, so both
        // directions are proved on the same widget.
        banco(356, "25");
        EXPECT_FALSE(w("pnlParcelaIpvaReal")->isHidden());
        modalidade("27");
        EXPECT_TRUE(w("pnlParcelaIpvaReal")->isHidden());
        modalidade("26");
        EXPECT_FALSE(w("pnlParcelaIpvaReal")->isHidden());

        // Unibanco has a layout for the empty code as well: it turns on the service items at index
        // 4 and 5 and turns off the one at index 0.
        banco(409, "");
        auto* servico = w<ui::RadioGroup>("rgTipoServicoUnb");
        EXPECT_TRUE(servico->button(4)->isEnabledTo(servico));
        EXPECT_TRUE(servico->button(5)->isEnabledTo(servico));
        EXPECT_FALSE(servico->button(0)->isEnabledTo(servico));

        // The branch panel belongs to 073 and must disappear when 081 moves the page to the slip
        // tab.
        banco(745, "073");
        EXPECT_FALSE(w("pnlFilialCCCtb")->isHidden());
        modalidade("081");
        EXPECT_EQ(modal().TabCitibank->Subpaginas->activePage()->objectName(), "TabDupBancariaCtb");
        EXPECT_TRUE(w("pnlFilialCCCtb")->isHidden());
    });
}

TEST_F(PaginasBancos, PanelsUnderAHiddenPageKeepTheirOwnFlag) {
    naTela(kBradesco, 0, [&] {
        banco(341, "01");
        QWidget* painel = w("pnlFavorecidoBB");
        // Qt's isVisible() is false as soon as one ancestor is hidden, which is the case for a
        // panel of Banco do Brasil while the Itaú page shows. Code that has to know what a layout
        // decided for a panel must ask its own flag, as the next line does.
        EXPECT_FALSE(painel->isVisible());  // its page is not shown
        EXPECT_TRUE(abaVisivel("pnlFavorecidoBB"));
        EXPECT_FALSE(abaVisivel("TabBrasil"));
        // An unknown name is answered with false and does not throw.
        EXPECT_FALSE(abaVisivel("sem_tal_controle"));
    });
}

TEST_F(PaginasBancos, NewRowOfATitleWithAPayeeTakesItsAccountAndATaxRowLosesIt) {
    naTela(kFavorecido, 0, [&] {
        // The defaults checked here are those of a new row, and 0 as the second argument of naTela
        // is what opens one. Without this check a screen opened on an existing row could match the
        // values by chance.
        ASSERT_EQ(linhas().state(), db::DatasetState::Insert);
        banco(1, "01");
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "1");
        EXPECT_EQ(campo("CODIGO_AGENCIA_FORNECEDOR"), "3344");
        EXPECT_EQ(campo("DIGITO_AGENCIA_FORNECEDOR"), "5");
        EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR"), "667788");
        EXPECT_EQ(campo("DIGITO_CONTA_FORNECEDOR"), "9");
        EXPECT_EQ(campo("RAZAO_SOCIAL_FAVORECIDO"), "Transportadora Serra Negra Ltda.");
        EXPECT_EQ(campo("CNPJ_CPF_FAVORECIDO"), "75040000000114");
        EXPECT_EQ(campo("TIPO_PESSOA_FAVORECIDO"), "J");
    });
    naTela(kBradesco, 0, [&] {
        // The tax code comes first on this screen: 16 leaves the payee's name and document empty,
        // and changing to 01 then fills them in. The second call therefore shows that an empty
        // payee is not final.
        banco(1, "16");
        EXPECT_EQ(campo("RAZAO_SOCIAL_FAVORECIDO"), "");
        EXPECT_EQ(campo("CNPJ_CPF_FAVORECIDO"), "");
        banco(1, "01");
        EXPECT_EQ(campo("RAZAO_SOCIAL_FAVORECIDO"), "Comercial Boa Vista Ltda.");
        EXPECT_EQ(campo("CNPJ_CPF_FAVORECIDO"), "75020000000152");
    });
    // Itaú: the payer from the title's local company, also for an edited row.
    naTela(kItau, 34004, [&] {
        // Row 34004 already exists, so this part shows that the payer is filled outside insertion
        // too. The expected name is read through the title's CODIGO_EMPRESA_LOCAL and does not
        // depend on the demo data's wording.
        banco(341, "01");
        EXPECT_EQ(campo("RAZAO_SOCIAL_PAGADOR"),
                  sql("SELECT E.RAZAO_SOCIAL FROM KORVA_FIS__EMPRESA E JOIN KORVA_FIN__TITULO_PAGAR T ON "
                      "T.CODIGO_EMPRESA_LOCAL = E.CODIGO_EMPRESA WHERE T.SEQUENCIAL_TITULO_PAGAR = 1804"));
        // Two empty strings would also be equal, so the comparison above needs this check to mean
        // something.
        EXPECT_NE(campo("RAZAO_SOCIAL_PAGADOR"), "");
    });
}

TEST_F(PaginasBancos, SantanderQueryTakesTheFirstBankFoundLevelByLevel) {
    // Within this test the name hides the fixture's own banco. The query is opened afresh on each
    // call and so sees the updates made between the calls. "no row" and an empty string are kept
    // apart: the first is a title that does not exist, the second a title for which no level holds
    // a bank.
    auto banco = [&](const char* titulo, const char* modalidade) {
        auto q = AbreConsulta(modalidade::kBancoFornecedorSantanderSql,
                              {{"titulo", text::Variant(titulo)}, {"titulo_modalidade", text::Variant(modalidade)}});
        return q->isEmpty() ? std::string("no row") : q->fieldByName("CODIGO_BANCO_FORNECEDOR").value().toString();
    };
    naTela(kObservacao, 34001, [&] {
        // What the rows hold, put back before the screen saves the row it read.
        host.exec(
            "CREATE TEMP TABLE GUARDADO AS SELECT M.CODIGO_BANCO_FORNECEDOR, T.CODIGO_FORNECEDOR "
            "FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE M, KORVA_FIN__TITULO_PAGAR T "
            "WHERE M.ID_TITULO_PAGAR_MODALIDADE = 34001 AND T.SEQUENCIAL_TITULO_PAGAR = 1801;"
            "CREATE TEMP TABLE CONTAS AS SELECT ID_CONTA_CORRENTE_ENTIDADE, ATIVA "
            "FROM KORVA_FIN__CONTA_CORRENTE_ENTIDADE WHERE ID_ENTIDADE = 7452;");
        // The levels are switched off one after another, from the saved row downwards: 104 from
        // the row, then 33 from the supplier, then 237 from the entity's accounts, then nothing.
        // Each update leaves the ones before it in force, so the steps cannot be reordered.
        host.exec(
            "UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 104 "
            "WHERE ID_TITULO_PAGAR_MODALIDADE = 34001");
        EXPECT_EQ(banco("1801", "34001"), "104");  // the saved row
        host.exec(
            "UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = NULL "
            "WHERE ID_TITULO_PAGAR_MODALIDADE = 34001");
        EXPECT_EQ(banco("1801", "34001"), "33");  // the supplier
        // Id 0 matches no saved modality, so the query goes on to the supplier's bank instead of
        // returning nothing.
        EXPECT_EQ(banco("1801", "0"), "33");      // a new row
        // The supplier without a bank: its entity's first active account by key, 237.
        host.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET CODIGO_FORNECEDOR = 7452 WHERE SEQUENCIAL_TITULO_PAGAR = 1801");
        EXPECT_EQ(banco("1801", "34001"), "237");
        // All the accounts of the entity are made inactive, since with one of them left active the
        // query would still find a bank.
        host.exec("UPDATE KORVA_FIN__CONTA_CORRENTE_ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 7452");
        EXPECT_EQ(banco("1801", "34001"), "");  // a row, with no bank at any level
        EXPECT_EQ(banco("999999", "34001"), "no row");
        // The accounts are restored one by one through their key, so each gets back its own ATIVA
        // rather than a common value. This must happen inside the callback, while the screen is
        // still open.
        host.exec(
            "UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = "
            "(SELECT CODIGO_BANCO_FORNECEDOR FROM GUARDADO) WHERE ID_TITULO_PAGAR_MODALIDADE = 34001;"
            "UPDATE KORVA_FIN__TITULO_PAGAR SET CODIGO_FORNECEDOR = (SELECT CODIGO_FORNECEDOR FROM GUARDADO) "
            "WHERE SEQUENCIAL_TITULO_PAGAR = 1801;"
            "UPDATE KORVA_FIN__CONTA_CORRENTE_ENTIDADE SET ATIVA = (SELECT C.ATIVA FROM CONTAS C WHERE "
            "C.ID_CONTA_CORRENTE_ENTIDADE = KORVA_FIN__CONTA_CORRENTE_ENTIDADE.ID_CONTA_CORRENTE_ENTIDADE) "
            "WHERE ID_ENTIDADE = 7452;");
    });
}

TEST_F(PaginasBancos, SantanderCreditAtAnotherBankShowsItsMessageAndWritesOnlyTheCache) {
    // Row 34001 as the database holds it, in one string such as "237|03". The coalesce is needed
    // because joining text to NULL gives NULL, which would lose the modality as well.
    const std::string gravado =
        "SELECT coalesce(CODIGO_BANCO_FORNECEDOR, -1) || '|' || MODALIDADE_PAGAMENTO FROM "
        "KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 34001";
    // The row is changed before naTela opens the screen, so that bank 237 and code 03 are what the
    // screen reads. A later update would reach the table but not the cache.
    host.exec(
        "UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 237, MODALIDADE_PAGAMENTO = "
        "'03', DESCRICAO_MODALIDADE = 'Transferências para outros bancos (DOC, TED CIP e TED STR)' "
        "WHERE ID_TITULO_PAGAR_MODALIDADE = 34001");
    naTela(kObservacao, 34001, [&] {
        auto* lista = modal().TabSantander->dbFormaLancamentoSantander;
        // The saved modality stands at the second item, so choosing the credit item next is a real
        // change.
        EXPECT_EQ(lista->currentIndex(), 1);
        // The answer has to be queued before the handler runs, because the handler shows the
        // message itself and the script replies to it during the call.
        mensagens->answer(ui::mrOk, "É necessário que o fornecedor, possua uma conta no Banco Santander");
        escolhe(lista, "Crédito em Conta Corrente", [&](QObject* s) { modal().dbFormaLancamentoSantanderChange(s); });
        ASSERT_EQ(mensagens->shown().size(), 1u);
        EXPECT_EQ(mensagens->shown()[0].caption, QStringLiteral(".:: Somente Transferência Bancária ::."));
        // The credit choice moves the bank in the cache from 237 to 33, and the query at the end
        // of this step still finds 237|03 in the table.
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "33");
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "01");
        EXPECT_EQ(campo("CODIGO_COMPENSACAO"), "000");
        EXPECT_FALSE(w("pnlObservacao")->isHidden());
        EXPECT_EQ(sql(gravado), "237|03");
        // A tax entry: the title's observation cannot go with it.
        mensagens->clear();
        mensagens->answer(ui::mrOk, "O Título possui observação Pagamento Eletrônico");
        escolhe(lista, "Tributo - DARF Normal", [&](QObject* s) { modal().dbFormaLancamentoSantanderChange(s); });
        EXPECT_EQ(mensagens->shown().size(), 1u);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "16");
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "237");  // the saved row's
        EXPECT_EQ(modal().TabSantander->Subpaginas->activePage()->objectName(), "TabTributoSantander");
        EXPECT_EQ(sql(gravado), "237|03");
    });
}

// Goes through the list's handler and not through modalidade, and the outcome differs: here 45
// after 01 activates tbPIX and hides the credit tab, whereas the bare layout keeps that tab
// visible and active. Both behaviours are fixed by tests, so a change to one must not be carried
// over to the other.
TEST_F(PaginasBancos, ItauPixChoiceFillsTheKeyFromTheSupplierAndShowsThePixPage) {
    naTela(kItau, 0, [&] {
        banco(341, "01");
        auto* lista = modal().TabItau->dbFormaLancamentoItau;
        escolhe(lista, "PIX TRANSFERÊNCIA", [&](QObject* s) { modal().dbFormaLancamentoItauChange(s); });
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "45");
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), "PIX TRANSFERÊNCIA");
        EXPECT_EQ(campo("CHAVE_PIX"), "maria.souza@exemplo.com.br");
        EXPECT_EQ(campo("TIPO_CHAVE"), "02");
        // The choice fills the key and its type but leaves the supplier's bank empty, although
        // this supplier has one.
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "");
        EXPECT_EQ(campo("FINALIDADE_DOC"), "20");
        EXPECT_EQ(modal().TabItau->Subpaginas->activePage()->objectName(), "tbPIX");
        EXPECT_FALSE(abaVisivel("TabCreditoCCItau"));
        EXPECT_TRUE(w<ui::RadioGroup>("cxDBRG_itau_pix")->itemIndex() == 2);
    });
}

// ------------------------------------------------------------------ lookup fields of the pages

TEST_F(PaginasBancos, SupplierBankEditorsWriteTheBanksNameByTheirVariant) {
    const std::string brasil = sql("SELECT NOME FROM KORVA_FIN__BANCO WHERE CODIGO_BANCO = 1");
    // One editor with the bank it is left with. compensacaoLimpa tells whether CODIGO_COMPENSACAO
    // must be empty afterwards; where it is false, the value seeded before the exit must still be
    // there.
    struct Caso {
        const char* editor;
        text::Variant banco;
        std::string nome;
        bool compensacaoLimpa;
    };
    const Caso casos[] = {
        {"dbeCodBancoForn", text::Variant(1.0), brasil, true},  // bank 1 empties the clearing house
        {"dbeCodBancoForn", text::Variant(), "antigo", false},  // an emptied bank keeps the name here
        {"dbeCodBancoFornReal", text::Variant(), "", false},    // ... and clears it here
        {"dbeCodBancoFornItau", text::Variant(999.0), "", false},
        {"dbeCodBancoFornSantander", text::Variant(1.0), brasil, false},
    };
    naTela(kBradesco, 0, [&] {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.editor) + " " + c.banco.toString());
            // The three fields are written anew for each case, so no case inherits the result of
            // another. "antigo" and "018" serve as marks: finding them afterwards means the editor
            // left the field alone. Bank 1 shows the difference, as dbeCodBancoForn empties the
            // "018" and dbeCodBancoFornSantander keeps it.
            linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").setValue(c.banco);
            linhas().fieldByName("BANCO_CREDITO").setValue("antigo");
            linhas().fieldByName("CODIGO_COMPENSACAO").setValue("018");
            QWidget* editor = w(c.editor);
            // The exit handler is called directly, so the test needs no focus change and works for
            // editors of pages that are not shown.
            ui::control(editor)->OnExit(editor);
            EXPECT_EQ(campo("BANCO_CREDITO"), c.nome);
            EXPECT_EQ(campo("CODIGO_COMPENSACAO").empty(), c.compensacaoLimpa);
        }
    });
}

TEST_F(PaginasBancos, SupplierBankSearchWritesTheChosenBankAndF3FollowsItsGuard) {
    naTela(kBradesco, 0, [&] {
        banco(356, "01");
        linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").clear();
        ScriptedModal m;
        // Plays the user in the search form: moves to the row whose second column is 341 and
        // confirms. If that row is missing, ASSERT_TRUE leaves the lambda before the click on OK,
        // so the form is not confirmed with another bank.
        auto escolhe341 = [](ui::Form&) {
            TF_PesquisaGlobal& p = PesquisaGlobal();
            ASSERT_TRUE(p.Query.locate(p.Query.field(1).name(), text::Variant(341.0)));
            p.B_OK->Click();
        };
        // The steps are used up in order, the first click on the button choosing 341 and the
        // second cancelling. The cancelled search therefore starts with 341 in the row and must
        // leave it there.
        m.then(escolhe341, "TF_PesquisaGlobal");
        m.then([](ui::Form&) { PesquisaGlobal().B_Cancela->Click(); }, "TF_PesquisaGlobal");
        // Enabled by hand, so that the click does not depend on what the layout for 01 did to the
        // button.
        w("psqBancoReal1")->setEnabled(true);
        ui::control(w("psqBancoReal1"))->Click();
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "341");
        EXPECT_EQ(campo("BANCO_CREDITO"), sql("SELECT NOME FROM KORVA_FIN__BANCO WHERE CODIGO_BANCO = 341"));
        ui::control(w("psqBancoReal1"))->Click();  // cancelled: nothing changes
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "341");
        EXPECT_EQ(m.shownCount(), 2);
        // F3 in the Real credit editor only while its button is enabled.
        w("psqBancoReal1")->setEnabled(false);
        int f3 = ui::VK_F3;
        QWidget* editor = w("dbeCodBancoFornReal");
        ui::control(editor)->OnKeyDown(editor, f3, {});
        // The count stays at the 2 of the earlier clicks, which shows that F3 opened no form while
        // the button was disabled.
        EXPECT_EQ(m.shownCount(), 2);
    });
}

TEST_F(PaginasBancos, F3InEveryLookupFieldPressesItsSearchOnlyAsItsGuardAllows) {
    // What must hold for F3 to open the search: nothing for Sempre, an enabled editor for Editor,
    // an enabled button for Botao, a button that is not hidden for Visivel, and both button
    // conditions for BotaoEVisivel.
    enum Guarda { Sempre, Editor, Botao, Visivel, BotaoEVisivel };
    const struct {
        const char* campo;
        const char* botao;
        Guarda guarda;
    } campos[] = {
        // the supplier-bank editors
        {"edBanco", "B_Banco_Pagfor", Sempre},
        {"dbeCodBancoForn", "psqBancoBB1", Sempre},
        {"dbtCodBancoFornBB", "psqBancoBB", Editor},
        {"dbeCodBancoFornReal", "psqBancoReal1", Botao},
        {"dbtCodBancoFornReal", "psqBancoReal", Editor},
        {"dbeCodBancoFornUnb", "psqBancoUnb1", Sempre},
        {"dbtCodBancoFornUnb", "psqBancoUnb", Editor},
        {"dbeCodBancoFornCtb", "psqBancoCtb1", Sempre},
        {"dbtCodBancoFornCtb", "psqBancoCtb", Editor},
        {"dbeCodBancoFornItau", "psqBancoItau1", Sempre},
        {"dbtCodBancoFornItau", "psqBancoItau", Editor},
        {"dbeCodBancoFornSantander", "psqBancoSantander1", Sempre},
        {"dbtCodBancoFornSantander", "psqBancoSantander", Editor},
        {"dbeCodBancoFornBradesco", "psqBancoBradesco", Sempre},
        {"dbtCodBancoFornBradesco", "psqBancoBradesco1", Editor},
        {"edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", Sempre},
        {"edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT", Sempre},
        {"edtSafraBancoFornecedor", "btnSafraBancoFornecedor", Sempre},
        {"edtSafraBancoFornecedorTT", "btnSafraBancoTT", Sempre},
        {"edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", Sempre},
        {"edtSofisaBancoFornecedorTT", "btnSofisaBancoTT", Sempre},
        {"DBEdtCodBancoFornSicoob", "SpBBancoFornSicoob", Sempre},
        // the other bank fields, the INSS codes, GPS, document type and branch
        {"DBEdit19", "SpeedButton2", Sempre},
        {"DBEdit26", "SpeedButton3", Sempre},
        {"DBEdit115", "SpeedButton4", Sempre},
        {"DBEdit6", "SpeedButton8", Sempre},
        {"DBEdit13", "SpeedButton10", Sempre},
        {"DBEdit156", "SpeedButton29", Sempre},
        {"DBEdit11", "SpeedButton9", Sempre},
        {"dbtCodigoPagamentoItau", "psqCodigoPagamentoItau", BotaoEVisivel},
        {"dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco", BotaoEVisivel},
        {"edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", BotaoEVisivel},
        {"edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", BotaoEVisivel},
        {"Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", BotaoEVisivel},
        {"dbeCodReceitaUnb", "psqCodPagGPSUnb", Visivel},
        {"dbeTipoDocUnb", "psqTipoDocUnb", Visivel},
        {"dbeFilialCitiBank", "psqFilialCitiBank", Sempre},
    };
    naTela(kBradesco, 0, [&] {
        for (const auto& c : campos) {
            // Hides the fixture's campo within the loop; here it is the editor widget and not a
            // field's text.
            QWidget* campo = w(c.campo);
            QWidget* botao = w(c.botao);
            ASSERT_TRUE(campo && botao);
            // Every state after the first switches off exactly one condition, so a failing trace
            // points at the guard that is wrong.
            const struct {
                const char* estado;
                bool editor, habilitado, visivel;
            } estados[] = {{"all on", true, true, true},
                           {"editor disabled", false, true, true},
                           {"button disabled", true, false, true},
                           {"button hidden", true, true, false}};
            for (const auto& e : estados) {
                SCOPED_TRACE(std::string(c.campo) + ", " + e.estado);
                // All three properties are set in each state, so nothing is carried over from the
                // state before or from the designed form.
                campo->setEnabled(e.editor);
                botao->setEnabled(e.habilitado);
                botao->setHidden(!e.visivel);
                // Each bracket lets the search through if its condition is on or the guard does
                // not ask for it. For dbeCodBancoFornReal, guarded by Botao, "button disabled"
                // fails the second bracket and no form is expected, while "button hidden" passes
                // all three and one form is.
                const bool pesquisa = (e.editor || c.guarda != Editor) &&
                                      (e.habilitado || (c.guarda != Botao && c.guarda != BotaoEVisivel)) &&
                                      (e.visivel || (c.guarda != Visivel && c.guarda != BotaoEVisivel));
                ScriptedModal m;
                // A new script per state starts its count at 0. The cancelling step is queued only
                // where a form is due, and the count below then has to be 1 or 0 to match.
                if (pesquisa) m.then([](ui::Form&) { PesquisaGlobal().B_Cancela->Click(); }, "TF_PesquisaGlobal");
                int f3 = ui::VK_F3;
                ui::control(campo)->OnKeyDown(campo, f3, {});
                EXPECT_EQ(m.shownCount(), pesquisa ? 1 : 0);
            }
        }
    });
}

TEST_F(PaginasBancos, InssCodeBranchAndGpsLookups) {
    naTela(kBradesco, 0, [&] {
        banco(341, "17");
        // The known code 2100 goes first and fills the id and the description. The unknown 1234
        // thus finds values to clear, and the two empty checks prove that it removed them.
        QWidget* inss = w("dbtCodigoPagamentoItau");
        linhas().fieldByName("CODIGO_PARAMETRO_PAG_INSS").setAsFloat(2100);
        ui::control(inss)->OnExit(inss);
        EXPECT_EQ(campo("ID_PARAMETRO_PAGAMENTO_INSS"), "31001");
        EXPECT_EQ(campo("DESCRICAO_PARAMETRO_PAG_INSS"), "Empresas em Geral CNPJ");
        linhas().fieldByName("CODIGO_PARAMETRO_PAG_INSS").setAsFloat(1234);
        mensagens->answer(ui::mrOk, "Código de Pagamento não localizado!");
        ui::control(inss)->OnExit(inss);  // the field may be left
        EXPECT_EQ(mensagens->shown().size(), 1u);
        EXPECT_EQ(campo("ID_PARAMETRO_PAGAMENTO_INSS"), "");
        EXPECT_EQ(campo("DESCRICAO_PARAMETRO_PAG_INSS"), "");

        banco(745, "01");
        QWidget* filial = w("dbeFilialCitiBank");
        // The branch with a name comes first, so a caption that was merely left standing would
        // still read CURITUBA for 002 and for the empty code.
        for (auto [codigo, nome] : {std::pair{"010", "CURITUBA"}, {"002", ""}, {"", ""}}) {
            linhas().fieldByName("CODIGO_FILIAL").setValue(codigo);
            ui::control(filial)->OnExit(filial);
            EXPECT_EQ(ui::control(w("lblFilialCitiBank"))->Caption().toStdString(), nome) << codigo;
        }

        // The GPS code and its document type come from one constant list.
        banco(409, "17");
        ScriptedModal m;
        // Serves both searches, as each has the code 2100 in its first column. The two buttons
        // take different values from it: one writes 2100 as the tax code, the other 3 as the
        // document type.
        auto escolhe2100 = [](ui::Form&) {
            TF_PesquisaGlobal& p = PesquisaGlobal();
            ASSERT_TRUE(p.Query.locate(p.Query.field(0).name(), text::Variant(2100.0)));
            p.B_OK->Click();
        };
        m.then(escolhe2100, "TF_PesquisaGlobal").then(escolhe2100, "TF_PesquisaGlobal");
        ui::control(w("psqCodPagGPSUnb"))->Click();
        ui::control(w("psqTipoDocUnb"))->Click();
        EXPECT_EQ(campo("CODIGO_RECEITA_TRIBUTO"), "2100");
        EXPECT_EQ(campo("TIPO_DOCUMENTO"), "3");
    });
}

TEST_F(PaginasBancos, FgtsBoxOfANewRowSetsTheContributorAndLaysThePageOut) {
    naTela(kBradesco, 0, [&] {
        banco(1, "11");
        // Set to 1 beforehand so that the 2 expected after the click is a visible change.
        linhas().fieldByName("TIPO_CONTRIBUINTE").setValue("1");
        auto* caixa = w<ui::DBCheckBox>("ckPagFGTSBB");
        // click() toggles the box, so it must start unchecked; otherwise the click would turn FGTS
        // off and the checks below would test the opposite case.
        ASSERT_FALSE(caixa->isChecked());
        caixa->click();
        EXPECT_EQ(campo("PAGAMENTO_FGTS"), "1");
        EXPECT_EQ(campo("TIPO_CONTRIBUINTE"), "2");
        EXPECT_TRUE(abaVisivel("TabTributoBB"));  // laid out again for an FGTS payment
    });
}

// The script expects a form of class TF_Banco and closes it at once. The count of 1 shows that the
// button opened the register and that the call came back afterwards.
TEST_F(PaginasBancos, RegisterButtonOfAPageOpensTheBankRegister) {
    naTela(kBradesco, 0, [&] {
        banco(1, "30");
        ScriptedModal m;
        m.then([](ui::Form& f) { f.Close(); }, "TF_Banco");
        ui::control(w("cadBanco"))->Click();
        EXPECT_EQ(m.shownCount(), 1);
    });
}

}  // namespace
