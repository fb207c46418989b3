// The Banrisul, Safra, Sofisa and Sicoob pages of the payment-modality screen on the demo
// database: every code of the four banks laid out on the real widgets, the clearing-house code
// and group after layout and clearing of new and edited Banrisul rows, the tax sub-page's
// controls and exercise editor, the Banrisul PIX row with its key type and its clearing-house
// click, and the view-driven lists' choices. The pages change only the row's cache: nothing
// reaches the database before a save.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "payment_modalities/modalidade/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/modalidade/aplica_leiaute.h"
#include "payment_modalities/modalidade/tests/tela_modalidade_fixture.h"
#include "platform/db/errors.h"
#include "platform/ui/testing/scripted.h"

namespace {

// One title for each bank's page, except that the four-bank layout test runs entirely on kBanrisul
// and changes just the bank on the row.
constexpr std::int64_t kBanrisul = 1851, kSofisa = 1852, kSicoob = 1853, kSafra = 1854;
// Rows of kBanrisul: the first is stored as "03|700|-" in the form of linhaGravada, the second
// opens on the tax sub-page.
constexpr std::int64_t kBanrisulDoc = 36001, kBanrisulDarf = 36003;

// The tests work on the row's cache through naTela and compare the stored row afterwards with
// linhaGravada or linhasDoTitulo. The one test that does save deletes its row again, because the
// others count on the rows of kBanrisul.
class PaginasLista : public TelaModalidadeNaBaseDemo {
protected:
    template <class T = QWidget>
    T* w(const char* nome) {
        // A missing control is reported by name but null is still returned, so the failure message
        // comes before the crash of a caller that uses the result.
        auto* x = modal().findChild<T*>(nome);
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    bool habilitado(const char* nome) { return ui::control(w(nome))->Enabled(); }
    // The paying bank as the user leaves it: its page shown and laid out.
    void banco(double codigo) {
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(codigo);
        modal().MostraTabBanco();
    }
    // Sets the code directly and lays the page out. The list's choice, which also writes the
    // description, is exercised by escolhe instead.
    void modalidade(const char* codigo) {
        linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue(codigo);
        modal().AjustaTelaModalidade();
    }
    // A choice of the lookup list as the user makes it.
    void escolhe(ui::DBLookupComboBox* lista, const char* descricao) {
        // findText matches the whole text with its case and gives -1 for an unknown one. The
        // ASSERT keeps that -1 from being sent to the handler as a choice, though it ends only
        // this helper and not the test.
        const int i = lista->findText(QString::fromUtf8(descricao));
        ASSERT_GE(i, 0) << descricao;
        // Only the signal is sent and the list's current index is not moved here, so the handler
        // gets the choice through the index it is passed.
        emit lista->activated(i);
    }
    // Gives code, clearing house and key type as one string, with "-" for a null, as in
    // "03|700|-". The expectations at the end of the tests are written in this form.
    std::string linhaGravada(std::int64_t id) {
        return sql(
            "SELECT MODALIDADE_PAGAMENTO || '|' || NVL(CODIGO_COMPENSACAO, '-') || '|' || "
            "NVL(TIPO_CHAVE, '-') FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = " +
            std::to_string(id));
    }
    std::string linhasDoTitulo(std::int64_t titulo) {
        return sql("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = " +
                   std::to_string(titulo));
    }
};

// Shared by Banrisul, Sofisa and Sicoob; Safra has letter codes of its own. The empty code and
// "99" are in the list so that the layouts also meet a code that no other test here uses.
const std::vector<const char*> kCodigosCnab{"01", "03", "04", "05", "10", "11", "16", "17", "18", "19",
                                            "20", "21", "22", "23", "24", "25", "26", "27", "30", "31",
                                            "41", "43", "44", "45", "47", "50", "70", "",   "99"};

TEST_F(PaginasLista, EveryCodeOfTheFourBanksFindsItsControlsNewAndEdited) {
    // Pairs each paying bank with the codes to lay out on its page.
    const struct {
        double banco;
        std::vector<const char*> codigos;
    } bancos[] = {{41, kCodigosCnab},
                  {422, {"CC", "DOC", "TED", "CHQ", "CAB", "COB", "C", ""}},
                  {637, kCodigosCnab},
                  {756, kCodigosCnab}};
    const std::string antes = linhasDoTitulo(kBanrisul);
    // Two rounds, first a new row and then the stored one in edit. Both stay on the Banrisul
    // title, because the page follows the paying bank on the row and not the title.
    for (std::int64_t linha : {std::int64_t(0), kBanrisulDoc})
        naTela(kBanrisul, linha, [&] {
            for (const auto& b : bancos) {
                banco(b.banco);
                for (const char* c : b.codigos) {
                    // Gives a trace such as "422/TED new", which is needed to tell the many runs
                    // of the same two expectations apart.
                    SCOPED_TRACE(std::to_string(int(b.banco)) + "/" + c + (linha ? " edited" : " new"));
                    EXPECT_NO_THROW(modalidade(c));
                    // The page is checked after each code, so a layout that jumps to another
                    // bank's page fails on the code that caused it.
                    EXPECT_EQ(modal().PageControl1->activePage()->objectName().toStdString(),
                              b.banco == 41    ? "tabBanrisul"
                              : b.banco == 422 ? "tabSafra"
                              : b.banco == 637 ? "tabSofisa"
                                               : "TbSSicoob");
                }
            }
        });
    // Counting the title's rows shows that no new row was stored, and the next line that the
    // edited one kept its values.
    EXPECT_EQ(linhasDoTitulo(kBanrisul), antes);
    EXPECT_EQ(linhaGravada(kBanrisulDoc), "03|700|-");
}

TEST_F(PaginasLista, BanrisulCreditCodesEndWithTheirClearingHouseNewAndEdited) {
    // For each code the clearing house and the state of its group, once for a new row and once for
    // an edited one. The columns differ for 01, 10 and 45: with 10 a new row gets "018" and a
    // closed group, while an edited row keeps its "111" and an open group.
    const struct {
        const char* codigo;
        const char* novo;
        bool grupoNovo;
        const char* editado;
        bool grupoEditado;
    } casos[] = {{"01", "", true, "111", true},      {"03", "700", false, "700", false},
                 {"05", "700", false, "700", false}, {"10", "018", false, "111", true},
                 {"41", "018", false, "018", false}, {"43", "018", false, "018", false},
                 {"45", "009", true, "009", false}};
    naTela(kBanrisul, 0, [&] {
        banco(41);
        // The new row is not reset between cases, so each code starts with the clearing house of
        // the one before. The order of the table is part of the test: 01 comes first and is
        // expected empty.
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string("new ") + c.codigo);
            modalidade(c.codigo);
            EXPECT_EQ(campo("CODIGO_COMPENSACAO"), c.novo);
            EXPECT_EQ(habilitado("rgpBanrisulCamaraCompensacao"), c.grupoNovo);
            EXPECT_TRUE(modalidade::VisivelPeloProprioFlag(modal(), "tabBanrisulContaCorrente"));
        }
    });
    naTela(kBanrisul, kBanrisulDoc, [&] {
        // The second half of the table holds for a row being edited, so the body stops if the
        // screen opened it in another state.
        ASSERT_EQ(linhas().state(), db::DatasetState::Edit);
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string("edited ") + c.codigo);
            // A value that none of these layouts writes. If "111" is still there afterwards the
            // layout kept the field, as with 01 and 10; anything else was written by it, as the
            // "700" of 03 and 05.
            linhas().fieldByName("CODIGO_COMPENSACAO").setValue("111");
            modalidade(c.codigo);
            EXPECT_EQ(campo("CODIGO_COMPENSACAO"), c.editado);
            EXPECT_EQ(habilitado("rgpBanrisulCamaraCompensacao"), c.grupoEditado);
        }
    });
    EXPECT_EQ(linhaGravada(kBanrisulDoc), "03|700|-");
}

TEST_F(PaginasLista, BanrisulClearingHouseClickRefusesPixOutsideTransfersAndPutsTheChoiceBack) {
    auto grupo = [&](const char* nome) { return w<ui::RadioGroup>(nome); };
    auto clica = [&](const char* nome, int item) {
        // QAbstractButton::click does nothing on a disabled button. The group therefore has to be
        // open before each click, or the checks would see an untouched row.
        qobject_cast<QAbstractButton*>(grupo(nome)->button(item))->click();
    };
    // Fills key and type again before each click, so that finding them empty afterwards proves the
    // click cleared them.
    auto comChave = [&] {
        linhas().fieldByName("CHAVE_PIX").setValue("pix@guaiba.com.br");
        linhas().fieldByName("TIPO_CHAVE").setValue("02");
    };
    const char* const banrisul = "rgpBanrisulCamaraCompensacao";
    naTela(kBanrisul, kBanrisulDoc, [&] {
        banco(41);
        modalidade("01");
        // "018" is item 1 of the group. It is the choice that the refusal has to put back.
        linhas().fieldByName("CODIGO_COMPENSACAO").setValue("018");
        comChave();
        ASSERT_TRUE(habilitado(banrisul));
        ASSERT_EQ(grupo(banrisul)->itemIndex(), 1);
        // The reply is queued before the click because the message appears while the click is
        // still being handled.
        mensagens->answer(ui::mrOk,
                          "Atenção: Somente é permitido PIX para Forma de Lançamento = "
                          "\"Transferências via PIX\"");
        // Item 2 is PIX, and the row is a credit with code 01. The choice is refused, the group
        // returns to item 1 with "018", and the key filled in above is removed.
        clica(banrisul, 2);
        ASSERT_EQ(mensagens->shown().size(), 1u);
        EXPECT_EQ(mensagens->shown().back().caption.toStdString(), ".:: Opção Não Disponível ::.");
        EXPECT_EQ(grupo(banrisul)->itemIndex(), 1);
        EXPECT_EQ(campo("CODIGO_COMPENSACAO"), "018");
        // The two columns are joined, so one comparison with an empty string shows that both were
        // cleared.
        EXPECT_EQ(campo("CHAVE_PIX") + campo("TIPO_CHAVE"), "");
        EXPECT_FALSE(habilitado("pnlBanrisulPix"));
        // Another house takes, and clears the key of a row that is no PIX transfer.
        comChave();
        clica(banrisul, 0);
        EXPECT_EQ(campo("CODIGO_COMPENSACAO"), "700");
        EXPECT_EQ(campo("CHAVE_PIX") + campo("TIPO_CHAVE"), "");
        // The Safra group (which its layouts keep disabled) only clears the key.
        banco(422);
        modalidade("DOC");
        comChave();
        // Opened by hand, since the click would otherwise have no effect on the group that the DOC
        // layout leaves closed.
        w("rgpSafraCamaraCompensacao")->setEnabled(true);
        clica("rgpSafraCamaraCompensacao", 1);
        EXPECT_EQ(campo("CODIGO_COMPENSACAO"), "02");
        EXPECT_EQ(campo("CHAVE_PIX") + campo("TIPO_CHAVE"), "");
        // Still the single message from Banrisul: the Safra click raised none.
        EXPECT_EQ(mensagens->shown().size(), 1u);
    });
    // A new PIX transfer: choosing "PIX" opens the key; another house closes it and keeps the key.
    naTela(kBanrisul, 0, [&] {
        banco(41);
        modalidade("45");
        ASSERT_TRUE(habilitado(banrisul));
        comChave();
        // The same item 2 that was refused for code 01 is accepted for 45. It writes "009" and
        // opens the panel, the key type and the key.
        clica(banrisul, 2);
        EXPECT_EQ(campo("CODIGO_COMPENSACAO"), "009");
        EXPECT_TRUE(habilitado("pnlBanrisulPix"));
        EXPECT_TRUE(habilitado("ckb_Banrisul_tipo_chave_pix"));
        EXPECT_FALSE(ui::control(w("edt_Banrisul_chave_pix"))->ReadOnly());
        // Leaving PIX locks the key controls but does not empty the key, unlike the same click on
        // a row whose code is no PIX transfer.
        clica(banrisul, 1);
        EXPECT_FALSE(habilitado("pnlBanrisulPix"));
        EXPECT_TRUE(ui::control(w("edt_Banrisul_chave_pix"))->ReadOnly());
        EXPECT_EQ(campo("CHAVE_PIX"), "pix@guaiba.com.br");
        EXPECT_EQ(mensagens->shown().size(), 1u);  // only the first row's refusal
    });
    EXPECT_EQ(linhaGravada(kBanrisulDoc), "03|700|-");
}

TEST_F(PaginasLista, TaxSubPageShowsReferenceAndInssOnlyForDarfAndKeepsALongerExercise) {
    naTela(kBanrisul, kBanrisulDarf, [&] {
        auto* exercicio = w<QLineEdit>("edtExercicioBanrisul");
        auto* rotulo = w<QLabel>("LblExercicioBanrisul");
        EXPECT_TRUE(modalidade::VisivelPeloProprioFlag(modal(), "tabBanrisulTributo"));
        EXPECT_FALSE(w("edtBanrisulTributoNumeroReferencia")->isHidden());
        EXPECT_FALSE(w("btnBanrisulTributoCodPagamento")->isHidden());
        EXPECT_TRUE(w("PnlBanrisulFavorecido")->isHidden());
        EXPECT_EQ(rotulo->text(), QStringLiteral("Exercício (DDMMAAAA)"));
        // Eight characters, day, month and year, which is two more than the layout of code 17 lets
        // the user type.
        linhas().fieldByName("EXERCICIO").setValue("31122025");
        EXPECT_EQ(exercicio->text(), QStringLiteral("31122025"));

        modalidade("17");
        EXPECT_EQ(rotulo->text(), QStringLiteral("Exercício (MMAAAA)"));
        // Label, editor and button of the reference and of the INSS code have to go together; a
        // forgotten one would be left alone on the page.
        for (const char* c : {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia",
                              "lblBanrisulTributoCodPagamento", "edtBanrisulTributoCodPagamento",
                              "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento"})
            EXPECT_TRUE(w(c)->isHidden()) << c;
        // The stored exercise stays whole under the shorter limit; typing takes nothing more.
        EXPECT_EQ(exercicio->text(), QStringLiteral("31122025"));
        exercicio->setFocus();
        // The cursor goes behind the last character, where a further digit would be appended if
        // the limit let it in.
        exercicio->setCursorPosition(8);
        QTest::keyClicks(exercicio, "9");
        EXPECT_EQ(exercicio->text(), QStringLiteral("31122025"));
        EXPECT_EQ(campo("EXERCICIO"), "31122025");
        exercicio->selectAll();
        QTest::keyClick(exercicio, Qt::Key_Backspace);
        // With the field empty the limit of six applies to the typing itself: of "12202599" the
        // first six characters stay, "122025".
        QTest::keyClicks(exercicio, "12202599");
        EXPECT_EQ(exercicio->text(), QStringLiteral("122025"));

        // Code 18 goes back to eight characters, so "3112202599" ends as "31122025". The limit has
        // to be raised again and not only lowered.
        modalidade("18");
        exercicio->selectAll();
        QTest::keyClick(exercicio, Qt::Key_Backspace);
        QTest::keyClicks(exercicio, "3112202599");
        EXPECT_EQ(exercicio->text(), QStringLiteral("31122025"));
    });
    // A new row: the DARF keeps the reference, GPS clears it with the INSS code.
    naTela(kBanrisul, 0, [&] {
        banco(41);
        modalidade("16");
        linhas().fieldByName("NUMERO_REFERENCIA_TRIBUTO").setValue("10020030040050");
        linhas().fieldByName("CODIGO_PARAMETRO_PAG_INSS").setValue(2100.0);
        // Laying out the same code again after the values are in place shows that a repeated
        // layout does not wipe them. They are also what code 17 has to clear below.
        modalidade("16");
        EXPECT_EQ(campo("NUMERO_REFERENCIA_TRIBUTO"), "10020030040050");
        EXPECT_FALSE(w("edtBanrisulTributoCodPagamento")->isHidden());
        modalidade("17");
        EXPECT_EQ(campo("NUMERO_REFERENCIA_TRIBUTO"), "");
        EXPECT_EQ(campo("CODIGO_PARAMETRO_PAG_INSS"), "");
        EXPECT_TRUE(w("edtBanrisulTributoCodPagamento")->isHidden());
    });
}

TEST_F(PaginasLista, NewBanrisulPixRowTakesTheSuppliersKeyAndKeepsABankDataChoice) {
    naTela(kBanrisul, 0, [&] {
        banco(41);
        // Goes through the list and not through modalidade, because this test also expects the
        // description to be written.
        escolhe(w<ui::DBLookupComboBox>("cmbBanrisulModalidade"), "Transferências via PIX");
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "45");
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), "Transferências via PIX");
        EXPECT_EQ(campo("CODIGO_COMPENSACAO"), "009");
        // Type "02" and the key come from the supplier; the test has typed nothing. The account is
        // empty, since the payment goes by key.
        EXPECT_EQ(campo("TIPO_CHAVE"), "02");
        EXPECT_EQ(campo("CHAVE_PIX"), "pix@guaiba.com.br");
        EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR"), "");
        EXPECT_TRUE(habilitado("pnlBanrisulPix"));
        // A PIX by key takes no account.
        EXPECT_TRUE(w<QLineEdit>("edtBanrisulContaCorrenteFornecedor")->isReadOnly());
        EXPECT_FALSE(habilitado("btnBanrisulBancoFornecedor"));

        auto* tipo = w<ui::RadioGroup>("ckb_Banrisul_tipo_chave_pix");
        // The fifth item stores type "05", which pays by bank data instead of a key. The account
        // editor and the bank button, locked until now, open with it.
        static_cast<QAbstractButton*>(tipo->button(4))->click();
        EXPECT_EQ(campo("TIPO_CHAVE"), "05");
        EXPECT_FALSE(w<QLineEdit>("edtBanrisulContaCorrenteFornecedor")->isReadOnly());
        EXPECT_TRUE(habilitado("btnBanrisulBancoFornecedor"));
        linhas().fieldByName("CONTA_CORRENTE_FORNECEDOR").setValue("998877");
        // Laid out again, the bank-data choice and its account stay.
        modal().AjustaTelaModalidade();
        // A layout that took the supplier's key a second time would give "02" and an empty account
        // here, and the user's choice would be lost each time the page is laid out.
        EXPECT_EQ(campo("TIPO_CHAVE"), "05");
        EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR"), "998877");
        EXPECT_EQ(tipo->itemIndex(), 4);
    });
}

// A new Banrisul PIX row to a phone key typed by the user, saved after Tab out of the key field
// (the focus then on the unchanged paying bank, whose exit the save runs) and with the focus
// still in the key field: the row keeps its key type and key.
TEST_F(PaginasLista, NewBanrisulPixKeyIsKeptByTheSaveWhereverTheFocusIs) {
    // Two rounds because the key leaves its editor in two ways: through the Tab, or through the
    // save while the cursor is still in it.
    for (const bool sai : {true, false}) {
        SCOPED_TRACE(sai ? "Tab out of the key" : "focus in the key");
        naTela(kBanrisul, 0, [&] {
            // Key clicks and focus changes need an active window, so the body does not go on until
            // the window has become active.
            modal().activateWindow();
            QApplication::setActiveWindow(&modal());
            ASSERT_TRUE(QTest::qWaitForWindowActive(&modal()));
            auto* banco = w<QLineEdit>("DBEdit2");
            ui::SetFocus(banco);
            QTest::keyClicks(banco, "41");
            // Tab leaves the bank field as a user would, so the page of bank 41 comes from the
            // field's own exit and not from the banco helper.
            QTest::keyClick(banco, Qt::Key_Tab);
            escolhe(w<ui::DBLookupComboBox>("cmbBanrisulModalidade"), "Transferências via PIX");
            auto* tipo = w<ui::RadioGroup>("ckb_Banrisul_tipo_chave_pix");
            QTest::mouseClick(static_cast<QAbstractButton*>(tipo->button(0)), Qt::LeftButton);
            auto* chave = w<QLineEdit>("edt_Banrisul_chave_pix");
            ui::SetFocus(chave);
            // Selects the whole field, so that what is typed next replaces any key already there
            // and is not added to it.
            QTest::keyClick(chave, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(chave, "51 9 9988-7766");
            // The editor formats while typing: blanks and the dash go and "+55" is put in front,
            // so "51 9 9988-7766" reads "+5551999887766".
            EXPECT_EQ(chave->text().toStdString(), "+5551999887766");
            if (sai) {
                QTest::keyClick(chave, Qt::Key_Tab);
                // Confirms the case being tested: the focus has gone round to the paying bank, so
                // the save starts from that field.
                EXPECT_EQ(QApplication::focusWidget(), banco);
            }
            QTest::mouseClick(modal().B_Grava, Qt::LeftButton);
            ui::testkit::processEvents();
            // The modal has ended, so the save went through and was not stopped by a check on the
            // way.
            EXPECT_TRUE(modal().modalFinished());
        });
        EXPECT_TRUE(mensagens->shown().empty()) << mensagens->texts().join(" / ").toStdString();
        // Row 36004 is left out of the search, so the answer describes the row this round has just
        // saved.
        EXPECT_EQ(sql("SELECT CODIGO_COMPENSACAO || '|' || TIPO_CHAVE || '|' || CHAVE_PIX FROM "
                      "KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 1851 AND "
                      "MODALIDADE_PAGAMENTO = '45' AND ID_TITULO_PAGAR_MODALIDADE <> 36004"),
                  "009|01|+5551999887766");
        // Removes the saved row, whose number lies above 36004. Otherwise the second round would
        // find two rows, and the row would remain for whatever uses the title next.
        host.exec("DELETE FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 1851 AND "
                  "ID_TITULO_PAGAR_MODALIDADE > 36004");
    }
}

TEST_F(PaginasLista, ViewDrivenListsWriteCodeAndDescriptionAndLayThePageOut) {
    // Each case names the list, the entry to pick, the code and sub-page expected, and one further
    // column with the value the choice must leave there. Picking the DOC entry of Sofisa, for
    // example, gives code "03" and clearing house "700".
    const struct {
        std::int64_t titulo;
        double banco;
        const char* lista;
        const char* descricao;
        const char* codigo;
        const char* subpagina;
        const char* coluna;
        const char* valor;
    } casos[] = {
        {kSofisa, 637, "cmbSofisaModalidade", "DOC - Documento de Crédito", "03", "tabSofisaContaCorrente",
         "CODIGO_COMPENSACAO", "700"},
        {kSofisa, 637, "cmbSofisaModalidade", "Pix QR-CODE", "47", "tabSofisaPIX", "FINALIDADE_DOC", "01"},
        {kSicoob, 756, "DBLkC_ModalidadeSicoob", "Liquidação de Títulos do Próprio Banco", "30", "TbSDupBancariaSicoob",
         "FINALIDADE_DOC", "3"},
        {kSafra, 422, "cmbSafraModalidade", "Cheque Administrativo", "CHQ", "tabSafraContaCorrente", "TIPO_DOCUMENTO",
         "OUT"},
        {kSafra, 422, "cmbSafraModalidade", "Cobrança Banco Safra", "COB", "tabSafraTitulo",
         "INDICATIVO_FORMA_PAGAMENTO", "01"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descricao);
        // Every case opens the screen anew on a new row, so a value in the checked column cannot
        // come from the case before.
        naTela(c.titulo, 0, [&] {
            banco(c.banco);
            escolhe(w<ui::DBLookupComboBox>(c.lista), c.descricao);
            EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), c.codigo);
            EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), c.descricao);
            EXPECT_TRUE(modalidade::VisivelPeloProprioFlag(modal(), c.subpagina));
            EXPECT_EQ(campo(c.coluna), c.valor);
        });
    }
    // The Safra credit page names its sub-page by the code.
    naTela(kSafra, 0, [&] {
        banco(422);
        // CHQ and TED share one sub-page. Its caption and the clearing-house panel therefore have
        // to be set by each code, and the change from CHQ to TED shows that the first caption does
        // not stay.
        modalidade("CHQ");
        EXPECT_EQ(w<ui::TabSheet>("tabSafraContaCorrente")->Caption(), QStringLiteral("Cheque Administrativo"));
        EXPECT_TRUE(w("pnlSafraCamaraCompensacao")->isHidden());
        modalidade("TED");
        EXPECT_EQ(w<ui::TabSheet>("tabSafraContaCorrente")->Caption(), QStringLiteral("DOC / TED / Crédito em Conta"));
        EXPECT_EQ(campo("CODIGO_COMPENSACAO"), "02");
        EXPECT_FALSE(habilitado("rgpSafraCamaraCompensacao"));
    });
}

TEST_F(PaginasLista, SofisaKeyControlsKeepAStoredKeyAndCheckTheExit) {
    constexpr std::int64_t kSofisaPix = 36014;  // key type "04", a random key
    naTela(kSofisa, kSofisaPix, [&] {
        EXPECT_TRUE(modalidade::VisivelPeloProprioFlag(modal(), "tabSofisaPIX"));
        auto* tipo = w<ui::RadioGroup>("ckb_Sofisa_tipo_chave_pix");
        auto* chave = w<QLineEdit>("edt_Sofisa_chave_pix");
        EXPECT_TRUE(habilitado("edt_Sofisa_chave_pix"));
        EXPECT_FALSE(habilitado("edt_sofisa_pix_qrcode"));
        // A key of 25 characters, well over the limit of 14 that the phone type brings.
        linhas().fieldByName("CHAVE_PIX").setValue("CHAVE-ALEATORIA-0001-ABCD");
        // A phone type's limit of 14 leaves the longer key whole and takes nothing more.
        static_cast<QAbstractButton*>(tipo->button(0))->click();
        EXPECT_EQ(campo("TIPO_CHAVE"), "01");
        EXPECT_EQ(chave->text(), QStringLiteral("CHAVE-ALEATORIA-0001-ABCD"));
        chave->setFocus();
        // Typing at the end shows the limit at work: the stored text is not cut, but it does not
        // grow either.
        chave->setCursorPosition(chave->text().size());
        QTest::keyClicks(chave, "1");
        EXPECT_EQ(chave->text(), QStringLiteral("CHAVE-ALEATORIA-0001-ABCD"));
        // An e-mail without "@" is refused when the key is left.
        static_cast<QAbstractButton*>(tipo->button(1))->click();
        mensagens->answer(ui::mrOk, "O padrão do Tipo Chave E-mail está incorreto");
        // The exit handler is called directly so that its exception can be seen here. The Abort is
        // what stops the user from leaving the field after the message.
        EXPECT_THROW(ui::control(chave)->OnExit(chave), db::Abort);
        EXPECT_EQ(mensagens->shown().size(), 1u);
    });
    // The type was changed twice on the screen, but the stored row still has its "04".
    EXPECT_EQ(linhaGravada(kSofisaPix), "45|-|04");
}

TEST_F(PaginasLista, MovingANewRowFromCollectionToCreditResetsTheBarcodeTypeOnThePage) {
    naTela(kBanrisul, 0, [&] {
        banco(41);
        // Begins on the collection sub-page, since the reset below belongs to the move away from
        // it.
        modalidade("30");
        EXPECT_TRUE(modalidade::VisivelPeloProprioFlag(modal(), "tabBanrisulTT"));
        auto* codigo = w<ui::Edit>("edtBanrisulCodBarraTT");
        auto* rotuloBanco = w<QLabel>("LblBancoFornBanrisul");
        auto* rotuloTipo = w<QLabel>("LblTipoCodigoBarraBanrisul");
        // Barcode, bank label and type label are filled by hand, so that finding them empty after
        // the move to code 01 proves the reset and not an empty start.
        codigo->setTextSilently(QStringLiteral("0419"));
        rotuloBanco->setText(QStringLiteral("Banrisul"));
        rotuloTipo->setText(QStringLiteral("Boleto"));
        linhas().fieldByName("ID_TIPO_CODBAR").setValue(4101.0);
        modalidade("01");
        EXPECT_EQ(campo("ID_TIPO_CODBAR"), "");
        EXPECT_TRUE(codigo->text().isEmpty());
        EXPECT_TRUE(rotuloBanco->text().isEmpty());
        EXPECT_TRUE(rotuloTipo->text().isEmpty());
        // The grid's query must be closed as well once the barcode type is gone.
        EXPECT_FALSE(modal().Q_Grid.active());
        // From one credit code to another the type stays.
        linhas().fieldByName("ID_TIPO_CODBAR").setValue(4101.0);
        // The move to 01 emptied column and label, so both are filled again. Going from 01 to 03
        // must then leave them alone: the reset depends on the code the row comes from, not only
        // on the one it goes to.
        rotuloTipo->setText(QStringLiteral("Boleto"));
        modalidade("03");
        EXPECT_EQ(campo("ID_TIPO_CODBAR"), "4101");
        EXPECT_EQ(rotuloTipo->text(), QStringLiteral("Boleto"));
    });
}

}  // namespace
