// The Bradesco CNAB 240 and HSBC pages of the payment-modality screen on the demo database: every
// layout finds its controls on the page, the PIX, account and service-type states on the widgets,
// the lists' choices on the row's cache (the stored tabs, the HSBC blank entry, the default bank,
// the keys the HSBC list ignores), the HSBC showing with no caption left behind, and nothing
// written to the database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "payment_modalities/modalidade/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/modalidade/aplica_leiaute.h"
#include "payment_modalities/modalidade/modalidade_boleto.h"
#include "payment_modalities/modalidade/tests/tela_modalidade_fixture.h"
#include "payment_modalities/regras/listas_modalidade.h"
#include "platform/ui/testing/scripted.h"

namespace {

constexpr std::int64_t kCnab240 = 2061;    // supplier 7566 at Bradesco with a phone key: a PIX and a credit row
constexpr std::int64_t kHsbc = 2062;       // supplier 7567 without bank data: a federal-tax and a collection row
constexpr std::int64_t kSemLinhas = 2064;  // supplier 7567, no rows
constexpr std::int64_t kCredito = 35502;   // "Crédito em Conta Corrente" with its tab
// Opens with code 34 and entry 5 of the HSBC list, the federal-tax state that two of the tests
// below start from.
constexpr std::int64_t kTributoHsbc = 35503;

// Each test opens the modal through naTela with a title, a row (0 for a new one) and a body to run
// while the screen is up. The helpers act on that open modal, so they belong inside the body; only
// gravado reads the database and also works outside it.
class PaginasCnab240Hsbc : public TelaModalidadeNaBaseDemo {
protected:
    // Finds a control by object name and type, so a control of another class than T comes back
    // null as well. The failed expectation does not stop the test: a caller that dereferences the
    // result straight away crashes right after the name has been reported.
    template <class T = QWidget>
    T* w(const char* nome) {
        auto* x = modal().findChild<T*>(nome);
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    bool abaVisivel(const char* nome) { return modalidade::VisivelPeloProprioFlag(modal(), nome); }
    // Looks at the control and its parents up to, but not including, the CNAB 240 page. A disabled
    // panel in between counts as disabled, while the state of the page itself does not. It only
    // fits controls that live on that page.
    bool habilitado(const char* nome) { return w(nome)->isEnabledTo(modal().TabBradescoCNAB240); }
    // The layout text goes in before MostraTabBanco runs because bank 237 has two pages: "CNAB
    // 240" leads to TabBradescoCNAB240 and "CNAB 500" to TabBradesco. A null modalidade leaves the
    // row's present code alone.
    void banco(double codigo, const char* modalidade = nullptr, const char* leiaute = "CNAB 240") {
        modal().leiaute_pagfor = leiaute;
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(codigo);
        if (modalidade) linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue(modalidade);
        modal().MostraTabBanco();
    }
    // Writes the code straight into the row and lays the page out again, without a choice in the
    // list. What a test sees afterwards is the work of the layout alone.
    void modalidade(const char* codigo) {
        linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue(codigo);
        modal().AjustaTelaModalidade();
    }
    // The HSBC page as the showing lays it out for a code.
    void exibeHsbc(const char* codigo) {
        linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue(codigo);
        modal().MostraLeiauteHSBCExibicao();
    }
    // An entry picked as the user picks it: the combo's activation, then the field left.
    void escolhe(ui::DBComboBox* lista, int i) {
        // Without an edit on the link the choice could not be written. The ASSERT leaves only this
        // helper, so the test body goes on after a refusal.
        ASSERT_TRUE(lista->link().beginEdit());
        // Qt does not emit activated when the index is set by code, so the signal is sent by hand
        // after the move. The updateRecord call then stands for leaving the field, which hands the
        // list's text to the row.
        lista->setCurrentIndex(i);
        Q_EMIT lista->activated(i);
        lista->updateRecord();
    }
    // Folds five stored columns into one string so that a before and after comparison covers them
    // together. The coalesce marks are needed because in standard SQL one null operand makes the
    // whole concatenation null, and a change in any other column would then go unseen.
    std::string gravado(std::int64_t id) {
        return sql(
            "SELECT coalesce(MODALIDADE_PAGAMENTO, '-') || '|' || coalesce(DESCRICAO_MODALIDADE, '-') || '|' || "
            "coalesce(CODIGO_BANCO_FORNECEDOR, -1) || '|' || coalesce(CHAVE_PIX, '-') || '|' || "
            "coalesce(FINALIDADE_DOC, '-') FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE "
            "WHERE ID_TITULO_PAGAR_MODALIDADE = " +
            std::to_string(id));
    }
};

TEST_F(PaginasCnab240Hsbc, EveryLayoutOfBothPagesFindsItsControls) {
    naTela(kSemLinhas, 0, [&] {
        banco(237);
        EXPECT_EQ(modal().PageControl1->activePage(), modal().TabBradescoCNAB240);
        // The codes run one after another on the same new row, so every layout also has to cope
        // with what the one before it left. The list ends with an empty code, which must lay out
        // without an exception too.
        for (const char* c :
             {"01", "02", "03", "04", "05", "10", "11", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25",
              "26", "27", "30", "31", "40", "41", "43", "44", "45", "47", "50", "70", "71", "72", "73", "99", ""}) {
            SCOPED_TRACE(c);
            EXPECT_NO_THROW(modalidade(c));
        }
        banco(399);
        // HSBC codes go through the showing's own layout call, not through AjustaTelaModalidade,
        // so this loop covers a different path from the Bradesco one above.
        for (const char* c : {"01", "02", "03", "05", "07", "30", "31", "34", "11", ""}) {
            SCOPED_TRACE(c);
            EXPECT_NO_THROW(exibeHsbc(c));
        }
        auto* lista = modal().TabHSBC->DBComboBox2;
        // The third path is the user's choice, taken for every entry including the blank one.
        // SCOPED_TRACE names the index, since the entries share one expectation.
        for (int i = 0; i < lista->count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NO_THROW(escolhe(lista, i));
        }
    });
}

// The controls that other families bind by name sit where their tables look for them.
TEST_F(PaginasCnab240Hsbc, BoletoAndTaxBarcodeControlsSitOnTheirSubPagesBoundToTheirColumns) {
    naTela(kSemLinhas, 0, [&] {
        for (const char* codigo : {"TabBradescoCNAB240", "TabHSBC"}) {
            SCOPED_TRACE(codigo);
            // The pointer is used after the loop has ended, so PaginasBoleto() has to return a
            // container that outlives the loop. A page missing from the table leaves it null, and
            // the ASSERT below then ends the body.
            const modalidade::PaginaBoleto* b = nullptr;
            for (const modalidade::PaginaBoleto& p : modalidade::PaginasBoleto())
                if (std::string(p.pagina) == codigo) b = &p;
            ASSERT_NE(b, nullptr);
            auto* pagina = w<modalidade::PaginaBanco>(b->pagina);
            ui::TabSheet* aba = pagina->aba(b->subpagina);
            ASSERT_NE(aba, nullptr);
            // The search runs within the sub-page and not the whole modal, so a control moved to a
            // sibling tab fails here even though its name still exists.
            for (const char* c : {b->codigo, b->leiaute, b->campoGrade})
                EXPECT_NE(aba->findChild<QWidget*>(c), nullptr) << c;
        }
        ui::TabSheet* barras = modal().TabBradescoCNAB240->aba("TabContasTributosComCodigoBarras");
        const struct {
            const char* nome;
            const char* campo;  // "" for no column
        } controles[] = {{"rgTipoLayoutBradescoCtaTriComCodigoBarra", ""},
                         {"edtCodBarraBradescoCtaTriComCodigoBarra", "CODIGO_BARRA_BOLETO"},
                         {"edtLinDig1BradescoCtaTriComCodigoBarra", "LINHA_DIGITAVEL_BLOCO1"},
                         {"edtLinDig2BradescoCtaTriComCodigoBarra", "LINHA_DIGITAVEL_BLOCO2"},
                         {"edtLinDig3BradescoCtaTriComCodigoBarra", "LINHA_DIGITAVEL_BLOCO3"},
                         {"edtLinDig4BradescoCtaTriComCodigoBarra", "LINHA_DIGITAVEL_BLOCO4"},
                         {"edtDataVencimentoCtaTriComCodigoBarra", "DATA_VENCIMENTO_BOLETO"},
                         {"edtValorCtaTriComCodigoBarra", "VALOR"},
                         {"SpeedButton27", ""},
                         {"SpeedButton13", ""}};
        for (const auto& c : controles) {
            SCOPED_TRACE(c.nome);
            QWidget* x = barras->findChild<QWidget*>(c.nome);
            ASSERT_NE(x, nullptr);
            // A radio group or button is no DBEdit, so the cast gives null and the expression an
            // empty string, which matches the "" in the table. An edit bound to the wrong column
            // shows that column's name in the failure.
            auto* e = dynamic_cast<ui::DBEdit*>(x);
            EXPECT_EQ(e ? e->link().dataField() : std::string(), c.campo);
        }
    });
}

TEST_F(PaginasCnab240Hsbc, Cnab240PixRowsShowOnlyThePixTabWithTheKeyOrTheQrCode) {
    naTela(kSemLinhas, 0, [&] {
        // Starts from a credit so that the PIX tab is known to be hidden and the credit tab shown;
        // the change to 45 then has something to turn over.
        banco(237, "01");
        EXPECT_TRUE(abaVisivel("TabCreditoCCBradesco"));
        EXPECT_FALSE(abaVisivel("TabPix"));
        modalidade("45");
        for (const char* a : {"TabCreditoCCBradesco", "TabDupBancariaBradesco", "TabTributoBradesco", "TabIpvaBradeco",
                              "TabContasTributosComCodigoBarras"})
            EXPECT_FALSE(abaVisivel(a)) << a;
        EXPECT_TRUE(abaVisivel("TabPix"));
        EXPECT_EQ(modal().TabBradescoCNAB240->Subpaginas->activePage()->objectName(), "TabPix");
        // The layout of code 45 fills the purpose itself, and the radio group bound to the page
        // follows with its first item.
        EXPECT_EQ(campo("FINALIDADE_DOC"), "01");
        EXPECT_EQ(w<ui::RadioGroup>("cxDBRG_tipo_do_pagamento")->itemIndex(), 0);
        EXPECT_TRUE(habilitado("cxDBRG_tipo_chave_pix"));
        EXPECT_TRUE(habilitado("DBM_chave_pix"));
        EXPECT_FALSE(habilitado("DBM_pix_qrcode"));
        // Overwrites the "01" left by code 45. Without this step the "01" expected after code 47
        // could be a leftover and would not prove that the layout writes it.
        linhas().fieldByName("FINALIDADE_DOC").setValue("07");
        modalidade("47");
        EXPECT_TRUE(abaVisivel("TabPix"));
        EXPECT_FALSE(abaVisivel("TabCreditoCCBradesco"));
        EXPECT_EQ(campo("FINALIDADE_DOC"), "01");
        // Code 47 is the mirror of 45: the two key controls are closed and the QR code field is
        // open.
        EXPECT_FALSE(habilitado("cxDBRG_tipo_chave_pix"));
        EXPECT_FALSE(habilitado("DBM_chave_pix"));
        EXPECT_TRUE(habilitado("DBM_pix_qrcode"));
        // Back to a credit: the PIX tab goes.
        modalidade("41");
        EXPECT_FALSE(abaVisivel("TabPix"));
        EXPECT_TRUE(abaVisivel("TabCreditoCCBradesco"));
    });
}

TEST_F(PaginasCnab240Hsbc, Cnab240AccountEditorsServiceItemsAndTaxPanelsOnTheWidgets) {
    // Four editors and their four labels, which the layout has to switch together.
    const char* const conta[] = {"dbAgFornBradesco",     "dbDigAgFornBradesco",    "dbCcFornBradesco",
                                 "dbDigCcFornBradesco",  "lblAgFornBradesco",      "lblDigAgFornBradesco",
                                 "lblContaFornBradesco", "lblDigContaFornBradesco"};
    naTela(kSemLinhas, 0, [&] {
        banco(237, "02");
        for (const char* c : conta) EXPECT_FALSE(habilitado(c)) << c;
        modalidade("10");
        for (const char* c : conta) EXPECT_FALSE(habilitado(c)) << c;
        // Comes after two codes that disable the editors, so it proves that the layout enables
        // them again and does not just leave a starting state alone.
        modalidade("05");
        for (const char* c : conta) EXPECT_TRUE(habilitado(c)) << c;
        auto* servico = w<ui::RadioGroup>("rgTipoServicoBradesco");
        // The checks below reach item 16, so the body must stop here when the group is shorter.
        ASSERT_EQ(servico->items().size(), 17);
        EXPECT_EQ(servico->items()[8], QStringLiteral("Transferência Internacional em Real"));
        // Each item is asked relative to its own group, which separates a single disabled choice
        // from a disabled group. Under code 05 items 0 and 8 are open and item 1 is closed.
        EXPECT_TRUE(servico->button(0)->isEnabledTo(servico));
        EXPECT_FALSE(servico->button(1)->isEnabledTo(servico));
        EXPECT_TRUE(servico->button(8)->isEnabledTo(servico));
        // The same item 8 that was open under 05 has to close for a tax code, while item 3 and
        // items 9 to 16 are open.
        modalidade("16");
        EXPECT_FALSE(servico->button(8)->isEnabledTo(servico));
        EXPECT_TRUE(servico->button(3)->isEnabledTo(servico));
        for (int i = 9; i < 17; ++i) EXPECT_TRUE(servico->button(i)->isEnabledTo(servico)) << i;
        EXPECT_EQ(w<QLabel>("lblExercicioBradesco")->text(), QStringLiteral("Exercício (DDMMAAAA)"));
        // isHidden reads the panel's own flag, so the answer does not depend on which tab is in
        // front. Moving from 16 to 22 hides the payment-code panel, shows the fee panel and
        // shortens the exercise mask from day, month and year to month and year.
        EXPECT_FALSE(w("pnlCodigoPagamentoBradesco")->isHidden());
        EXPECT_TRUE(w("pnlDadosFavorecidoBradesco")->isHidden());
        modalidade("22");
        EXPECT_TRUE(w("pnlCodigoPagamentoBradesco")->isHidden());
        EXPECT_FALSE(w("pnlHonorarioBradesco")->isHidden());
        EXPECT_EQ(w<QLabel>("lblExercicioBradesco")->text(), QStringLiteral("Exercício (MMAAAA)"));
        modalidade("31");
        auto* dup = w<ui::RadioGroup>("rgTipoServicoDupBradesco");
        EXPECT_TRUE(dup->button(0)->isEnabledTo(dup));
        EXPECT_FALSE(dup->button(2)->isEnabledTo(dup));
        EXPECT_EQ(modal().TabBradescoCNAB240->Subpaginas->activePage()->objectName(), "TabDupBancariaBradesco");
    });
}

TEST_F(PaginasCnab240Hsbc, Cnab240ListKeepsItsOrderSelectsOnlyTheExactStoredTextAndTakesTheSuppliersKey) {
    const std::string antes = gravado(kCredito);
    naTela(kCnab240, kCredito, [&] {
        auto* lista = modal().TabBradescoCNAB240->DBCBFormaLancamentoBradesco;
        const modalidade::ListaModalidade& tabela = *modalidade::ListaDoControle("DBCBFormaLancamentoBradesco");
        // Guards the loop below, which indexes the table by the list's positions.
        ASSERT_EQ(lista->count(), int(tabela.entradas.size()));
        for (int i = 0; i < lista->count(); ++i) EXPECT_EQ(lista->itemText(i).toStdString(), tabela.entradas[i].texto);
        EXPECT_EQ(lista->currentIndex(), 3);  // "Crédito em Conta Corrente" and its tab
        // Entry 18 carries code 45. The row takes the supplier's phone key with type "01", and the
        // supplier's bank and account are emptied, because this payment goes by key.
        escolhe(lista, 18);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "45");
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), "Pix Transferência");
        EXPECT_EQ(campo("CHAVE_PIX"), "+5519988776655");
        EXPECT_EQ(campo("TIPO_CHAVE"), "01");
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "");
        EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR"), "");
        EXPECT_EQ(campo("FINALIDADE_DOC"), "01");
        EXPECT_EQ(modal().TabBradescoCNAB240->Subpaginas->activePage()->objectName(), "TabPix");
        EXPECT_TRUE(abaVisivel("TabPix"));
        escolhe(lista, 22);  // "Tributo - DARF Normal" and its tab
        // The trailing tab belongs to the entry's text and has to reach the row unchanged, since a
        // stored text without it no longer matches the entry.
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), "Tributo - DARF Normal\t");
        EXPECT_EQ(modal().TabBradescoCNAB240->Subpaginas->activePage()->objectName(), "TabTributoBradesco");
        EXPECT_EQ(gravado(kCredito), antes);
    });
    // The same text without its tab selects nothing, quietly.
    host.exec(
        "UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET DESCRICAO_MODALIDADE = 'Crédito em Conta Corrente' "
        "WHERE ID_TITULO_PAGAR_MODALIDADE = 35502");
    // Opened again with the shortened text, the list stands at -1, yet the credit tab is shown:
    // the page's layout does not depend on the list finding its entry.
    naTela(kCnab240, kCredito, [&] {
        EXPECT_EQ(modal().TabBradescoCNAB240->DBCBFormaLancamentoBradesco->currentIndex(), -1);
        EXPECT_TRUE(abaVisivel("TabCreditoCCBradesco"));
        EXPECT_TRUE(mensagens->shown().empty());
    });
}

TEST_F(PaginasCnab240Hsbc, HsbcFederalTaxLocksPurposeAndAccountAndNoCaptionOutlivesItsCode) {
    naTela(kHsbc, kTributoHsbc, [&] {
        EXPECT_EQ(modal().PageControl1->activePage(), modal().TabHSBC);
        EXPECT_EQ(modal().TabHSBC->aba("TabSheet1")->Caption(), QStringLiteral("Arrecadação de Tributos Federeais"));
        EXPECT_TRUE(abaVisivel("TabSheet1"));
        EXPECT_FALSE(abaVisivel("TabSheet2"));
        // A locked editor shows two signs, the read-only flag and the menu colour, and both have
        // to be undone later when another code comes.
        for (const char* e : {"DBEdit7", "DBEdit9", "DBEdit8", "DBEdit10"}) {
            EXPECT_TRUE(ui::control(w(e))->ReadOnly()) << e;
            EXPECT_EQ(ui::control(w(e))->Color(), ui::clMenu) << e;
        }
        EXPECT_TRUE(ui::control(w("AdrockDBRadioGroup12"))->ReadOnly());
        for (const char* i : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"}) EXPECT_FALSE(w(i)->isHidden()) << i;
        // To Bradesco PagFor and back: the new code sets its own caption and states.
        banco(237, "01", "CNAB 500");
        EXPECT_EQ(modal().PageControl1->activePage(), modal().TabBradesco);
        banco(399);
        // Code 07 uses the same TabSheet1 as the federal tax, so a caption, a lock or a visible
        // tax control left from code 34 would show here.
        exibeHsbc("07");
        EXPECT_EQ(modal().TabHSBC->aba("TabSheet1")->Caption(), QStringLiteral("Emissão de Cheque Salário"));
        EXPECT_FALSE(ui::control(w("AdrockDBRadioGroup12"))->ReadOnly());
        for (const char* i : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"}) EXPECT_TRUE(w(i)->isHidden()) << i;
        exibeHsbc("01");
        EXPECT_EQ(modal().TabHSBC->aba("TabSheet1")->Caption(), QStringLiteral("Crédito em Conta Corrente"));
        // DBEdit3 joins the four editors that the tax had locked; under code 01 all five must be
        // writable and white.
        for (const char* e : {"DBEdit7", "DBEdit9", "DBEdit8", "DBEdit10", "DBEdit3"}) {
            EXPECT_FALSE(ui::control(w(e))->ReadOnly()) << e;
            EXPECT_EQ(ui::control(w(e))->Color(), ui::clWhite) << e;
        }
        exibeHsbc("31");
        EXPECT_TRUE(abaVisivel("TabSheet2"));
        EXPECT_FALSE(abaVisivel("TabSheet1"));
        // The showing and the list word this caption differently: here it is "em Carteira em
        // outros Bancos", while choosing entry 7 gives "em Carteira de Cobrança em outros Bancos".
        // Making the two alike would break one of the tests.
        EXPECT_EQ(modal().TabHSBC->aba("TabSheet2")->Caption(),
                  QStringLiteral("Liquidação de Títulos em Carteira em outros Bancos"));
    });
}

TEST_F(PaginasCnab240Hsbc, HsbcListDefaultBankTheBlankEntryAndTheKeysItIgnores) {
    // The bank's name comes from the demo table, so the label checks below follow the data and
    // hold no second copy of the name.
    const std::string hsbc = sql("SELECT NOME FROM KORVA_FIN__BANCO WHERE CODIGO_BANCO = 399");
    naTela(kSemLinhas, 0, [&] {
        banco(399);
        ASSERT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "");  // the supplier has no bank
        auto* lista = modal().TabHSBC->DBComboBox2;
        // With the supplier's bank empty, this choice fills in 399 and the label shows the name
        // that goes with it.
        escolhe(lista, 6);  // the HSBC's own collection
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "399");
        EXPECT_EQ(w<QLabel>("Label21")->text().toStdString(), hsbc);
        EXPECT_TRUE(abaVisivel("TabSheet2"));
        EXPECT_FALSE(abaVisivel("TabSheet1"));
        EXPECT_EQ(campo("TIPO_CONTA"), "1");
        EXPECT_EQ(campo("FINALIDADE_DOC"), "1");
        escolhe(lista, 7);  // other banks': 399 goes
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "");
        EXPECT_EQ(modal().TabHSBC->aba("TabSheet2")->Caption(),
                  QStringLiteral("Liquidação de Títulos em Carteira de Cobrança em outros Bancos"));
        // The same entry with another bank in place: 237 stays. Entry 7 removes 399 but is no
        // general clearing of the field.
        linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").setAsFloat(237);
        escolhe(lista, 7);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "237");
        // Empties the bank again so that the 399 expected after entry 5 must come from that
        // choice.
        linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").clear();
        escolhe(lista, 5);  // federal taxes
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "399");
        EXPECT_EQ(campo("BANCO_CREDITO"), hsbc);
        EXPECT_EQ(campo("FINALIDADE_DOC"), "95");
        EXPECT_TRUE(ui::control(w("DBEdit8"))->ReadOnly());
        EXPECT_FALSE(w("DBEdit11")->isHidden());

        // The blank entry: neither code nor text, and the list shows the row's entry again.
        const std::string descricao = campo("DESCRICAO_MODALIDADE");
        // The row still holds code 34 from entry 5, so a blank choice that wrote anything would
        // show in the code, in the text or in the list's position.
        escolhe(lista, 8);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "34");
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), descricao);
        EXPECT_EQ(lista->currentText().toStdString(), descricao);

        // Keys change nothing: typing, arrows, the list's own keys.
        modal().activateWindow();
        lista->setFocus();
        ui::testkit::processEvents();
        // Qt's hasFocus also answers true for a widget's focus proxy, so the keys go to the widget
        // that really has the focus.
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(lista->hasFocus());
        for (const auto tecla : {Qt::Key_Down, Qt::Key_Up, Qt::Key_A, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_End,
                                 Qt::Key_PageDown, Qt::Key_Delete})
            QTest::keyClick(foco, tecla);
        // Alt+Down is the usual key for opening a combo's list, hence its own line with the
        // modifier.
        QTest::keyClick(foco, Qt::Key_Down, Qt::AltModifier);
        // Runs the field's write-back before the checks. An index moved by one of the keys would
        // otherwise stay in the widget and not show in the row.
        lista->updateRecord();
        EXPECT_EQ(lista->currentIndex(), 5);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "34");
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), descricao);
    });
}

TEST_F(PaginasCnab240Hsbc, HsbcChoicesWriteOnlyTheRowsCache) {
    const std::string antes = gravado(kTributoHsbc);
    naTela(kHsbc, kTributoHsbc, [&] {
        auto* lista = modal().TabHSBC->DBComboBox2;
        EXPECT_EQ(lista->currentIndex(), 5);
        // A description put in by code moves the list and runs no choice.
        linhas().fieldByName("DESCRICAO_MODALIDADE").setValue("Crédito Administrativo");
        // Only the list's position follows the text. Code 34, purpose 95 and the tax caption stay,
        // which shows that the choice handler has not run.
        EXPECT_EQ(lista->currentIndex(), 1);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "34");
        EXPECT_EQ(campo("FINALIDADE_DOC"), "95");
        EXPECT_EQ(modal().TabHSBC->aba("TabSheet1")->Caption(), QStringLiteral("Arrecadação de Tributos Federeais"));
        // Entry 8 is the blank one and writes nothing, so the code expected below is the 31 that
        // entry 7 left.
        for (int i : {0, 3, 6, 7, 8}) escolhe(lista, i);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "31");
        EXPECT_EQ(gravado(kTributoHsbc), antes);
    });
    // The same comparison as inside the body, repeated because closing the screen must not write
    // the row either.
    EXPECT_EQ(gravado(kTributoHsbc), antes);
}

}  // namespace
