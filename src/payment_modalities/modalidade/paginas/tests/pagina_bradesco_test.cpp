// The Bradesco PagFor page on the demo database (bank 237 switched to the PagFor layout): every
// plan's names found on the page, the list's entries on the widgets in both states, the keys the
// list ignores, the code field's layout choice, the balance-enquiry time, and nothing of the page
// written before the screen saves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <string>

#include "U_Titulo_Pagar_Detalhe.h"
#include "payment_modalities/modalidade/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/modalidade/aplica_leiaute.h"
#include "payment_modalities/modalidade/tests/tela_modalidade_fixture.h"
#include "payment_modalities/regras/listas_modalidade.h"
#include "platform/ui/testing/scripted.h"

namespace {

// The tests open the screen on this title, either with one of the rows below or with id 0 for a
// new row.
constexpr std::int64_t kTitulo = 2051;   // supplier at Bradesco with its account
constexpr std::int64_t kDoc = 35001;     // DOC to another holder, at Itaú
constexpr std::int64_t kTedCip = 35002;  // TED CIP to the same holder ("D"), 10:30
constexpr std::int64_t kDda = 35003;     // DDA of an Itaú boleto

// Opens the modality screen through the base fixture's naTela and works on its Bradesco page. The
// helpers reach the live screen and its row, so the tests call them inside the function given to
// naTela.
class PaginaBradescoPagFor : public TelaModalidadeNaBaseDemo {
protected:
    void SetUp() override {
        TelaModalidadeNaBaseDemo::SetUp();
        // Runs after the base set-up, which provides the host, and before a test opens the screen:
        // bradesco() requires the screen to have read "CNAB 500".
        host.exec("UPDATE KORVA_FIN__BANCO SET LEIAUTE_PAGFOR = 'CNAB 500' WHERE CODIGO_BANCO = 237");
    }
    template <class T = QWidget>
    T* w(const char* nome) {
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. A
        // missing name is therefore reported and null is returned to the caller.
        auto* x = modal().TabBradesco->findChild<T*>(nome);
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    // A new row paid by Bradesco, as the user leaves the bank field.
    void bradesco() {
        // Setting the column moves no focus, so the field's exit handler is called by hand. A
        // failed ASSERT here ends this helper, not the test that called it.
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(237);
        modal().DBEdit2Exit(modal().DBEdit2);
        ASSERT_EQ(modal().leiaute_pagfor, "CNAB 500");
        ASSERT_EQ(modal().PageControl1->activePage(), modal().TabBradesco);
    }
    // The list's entry picked as the mouse picks it.
    void escolhe(int i) {
        ui::DBComboBox* lista = modal().TabBradesco->DBComboBox1;
        // Changing the index from code does not emit activated, which Qt keeps for the user's own
        // choice, so the signal is sent explicitly. That also makes picking the current entry
        // again run the handler.
        lista->setCurrentIndex(i);
        emit lista->activated(i);
    }
    ui::PageControl* subpaginas() { return modal().TabBradesco->Subpaginas; }
    int abasVisiveis() {
        int n = 0;
        // A visible tab adds 1 and a hidden one 0; which tab is active plays no part.
        for (int i = 0; i < subpaginas()->count(); ++i) n += subpaginas()->isTabVisible(i);
        return n;
    }
    QString legenda(const char* aba) { return subpaginas()->tabText(subpaginas()->indexOf(w(aba))); }
};

TEST_F(PaginaBradescoPagFor, EveryPlanFindsItsControlsOnThePage) {
    naTela(kTitulo, 0, [&] {
        bradesco();
        // Three supplier banks (none, another bank, Bradesco itself) times ten codes, the empty
        // one included, give 30 combinations. The trace names the pair that failed.
        for (const text::Variant& fornecedor : {text::Variant(), text::Variant(341), text::Variant(237)})
            for (const char* codigo : {"01", "02", "03", "05", "07", "08", "30", "31", "10", ""}) {
                SCOPED_TRACE(std::string(codigo) + " / " + fornecedor.toString());
                linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").setValue(fornecedor);
                linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue(codigo);
                EXPECT_NO_THROW(modal().MostraLeiautePagForExibicao());
                EXPECT_NO_THROW(modal().AjustaTelaModalidade());
            }
        // Second route to the same plans, through the list's own change handler. The index is set
        // first and the handler then called directly, without the signal that escolhe uses.
        for (int i = 0; i < int(modalidade::ListaPagFor().entradas.size()); ++i) {
            SCOPED_TRACE(i);
            modal().TabBradesco->DBComboBox1->setItemIndexSilently(i);
            EXPECT_NO_THROW(modal().DBComboBox1Change(modal().TabBradesco->DBComboBox1));
        }
    });
}

TEST_F(PaginaBradescoPagFor, ListEntriesOnTheWidgetsInInsertAndEditState) {
    // Row i describes entry i of ListaPagFor(), so both must keep the same order. For the value
    // field 1 expects read-only, 0 expects editable and -1 skips the check.
    const struct {
        const char* subpagina;
        const char* legenda;      // nullptr: the design's
        int valorSomenteLeitura;  // -1: left
    } entradas[] = {
        {"TabSheet_cc", "Crédito em Conta Corrente", 0},
        {"TabSheet_ChequeOp", "Cheque OP", 1},
        {"TabSheet_doc", "DOC - Documento de Ordem de Crédito", 0},
        {"TabSheet_cc", "Crédito em Conta Corrente Real Time", 0},
        {"TabSheet_doc", "TED CIP", 1},
        {"TabSheet_doc", "TED STR", 0},
        {"TabSheet_terceiro", "Título de Terceiro", 1},
        {"TabDDA", "Rastreamento de Titulos (DDA)", -1},
    };
    // The same picks are made on a new row and on a stored one, because two of the entries write a
    // column only while inserting.
    for (const std::int64_t id : {std::int64_t(0), kTedCip}) {
        SCOPED_TRACE(id ? "editing" : "inserting");
        naTela(kTitulo, id, [&] {
            // A stored row brings its bank with it; the assertion below checks that its page is
            // already in front.
            if (!id) bradesco();
            ASSERT_EQ(modal().PageControl1->activePage(), modal().TabBradesco);
            const bool inserindo = !id;
            for (int i = 0; i < int(std::size(entradas)); ++i) {
                const auto& e = entradas[i];
                const modalidade::EntradaModalidade& entrada = modalidade::ListaPagFor().entradas[std::size_t(i)];
                SCOPED_TRACE(entrada.texto);
                // What the entries may write, with values none of them writes.
                linhas().fieldByName("CAMPO_LIVRE").setValue("D");
                linhas().fieldByName("TIPO_DOCUMENTO").setValue("02");
                linhas().fieldByName("INSTRUCAO").setValue("pagar no caixa");
                linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").setValue(341);
                // Made editable before each pick, so that a read-only result must come from this
                // entry and not from the one before it.
                modal().TabBradesco->DBEdit1->SetReadOnly(false);
                escolhe(i);
                EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), entrada.codigo);
                EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), entrada.texto);
                EXPECT_EQ(subpaginas()->activePage()->objectName(), e.subpagina);
                EXPECT_EQ(abasVisiveis(), 1);
                EXPECT_FALSE(subpaginas()->isHidden());
                EXPECT_EQ(legenda(e.subpagina), QString::fromUtf8(e.legenda));
                if (e.valorSomenteLeitura >= 0) {
                    EXPECT_EQ(modal().TabBradesco->DBEdit1->ReadOnly(), e.valorSomenteLeitura == 1);
                }
                // Entry 0 empties the instruction in both states.
                EXPECT_EQ(campo("INSTRUCAO"), i == 0 ? "" : "pagar no caixa");
                // Entry 0 sets the type to "05" on a new row; when editing, the "02" put in above
                // must survive.
                EXPECT_EQ(campo("TIPO_DOCUMENTO"), i == 0 && inserindo ? "05" : "02");
                // Entry 4, TED CIP, turns "D" into "C" on a new row and leaves the holder type of
                // a stored row alone.
                EXPECT_EQ(campo("CAMPO_LIVRE"), i == 4 && inserindo ? "C" : "D");
                if (std::string(e.subpagina) == "TabSheet_doc") {
                    // The type's click ran: one purpose group for the holder chosen.
                    const bool mesma = campo("CAMPO_LIVRE") == "D";
                    // With "D" the fourth group shows and the third hides. For entry 4 on a new
                    // row the type has just become "C", so it is the other way round.
                    EXPECT_EQ(w("AdrockRadioGroup3")->isHidden(), mesma);
                    EXPECT_EQ(w("AdrockRadioGroup4")->isHidden(), !mesma);
                    // Entries 2, 4 and 5 share this sub-page; the time field is hidden for the DOC
                    // and shown for both TED entries.
                    EXPECT_EQ(w("AdrockDBDateTimeEdit4")->isHidden(), i == 2);
                }
                if (std::string(e.subpagina) == "TabSheet_cc") {
                    // Entries 0 and 3 share the account-credit sub-page: the plain credit hides
                    // the time, the real-time one hides the group.
                    EXPECT_EQ(w("AdrockRadioGroup5")->isHidden(), i == 3);
                    EXPECT_EQ(w("AdrockDBDateTimeEdit1")->isHidden(), i == 0);
                }
                // The supplier bank was set to 341 above, another bank than Bradesco, so the panel
                // has to show.
                if (i == 7) {
                    EXPECT_FALSE(w("Panel14")->isHidden());
                }
            }
            // The DDA panel follows the supplier's bank.
            for (const text::Variant& fornecedor : {text::Variant(237), text::Variant()}) {
                linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").setValue(fornecedor);
                // Entry 7 is already the current one, so it is the emitted signal that runs the
                // handler again with the new supplier bank.
                escolhe(7);
                EXPECT_TRUE(w("Panel14")->isHidden()) << fornecedor.toString();
            }
        });
    }
}

TEST_F(PaginaBradescoPagFor, ShowingLaysTheStoredRowOutAndLeavesTheDdaTab) {
    // Nothing is picked here: the layout checked is the one that opening a stored row produces by
    // itself.
    naTela(kTitulo, kTedCip, [&] {
        EXPECT_EQ(subpaginas()->activePage()->objectName(), "TabSheet_doc");
        EXPECT_EQ(legenda("TabSheet_doc"), "TED CIP");
        EXPECT_EQ(abasVisiveis(), 1);
        // The stored type stays, and with it the purpose group of the same holder.
        EXPECT_EQ(campo("CAMPO_LIVRE"), "D");
        EXPECT_TRUE(w("AdrockRadioGroup3")->isHidden());
        EXPECT_FALSE(w("AdrockRadioGroup4")->isHidden());
        EXPECT_TRUE(modal().TabBradesco->DBEdit1->ReadOnly());
        EXPECT_EQ(modal().TabBradesco->DBComboBox1->currentText(), "TED CIP");
    });
    // Opened afresh on the DDA row, the screen must end with that sub-page in front; the supplier
    // is another bank, so its panel shows.
    naTela(kTitulo, kDda, [&] {
        EXPECT_EQ(subpaginas()->activePage()->objectName(), "TabDDA");
        EXPECT_FALSE(w("Panel14")->isHidden());
    });
}

TEST_F(PaginaBradescoPagFor, TheListIgnoresEveryKey) {
    naTela(kTitulo, kDoc, [&] {
        ui::DBComboBox* lista = modal().TabBradesco->DBComboBox1;
        modal().activateWindow();
        lista->setFocus();
        // Lets the pending focus change take effect; the assertion then makes sure the keys go to
        // a list that really has the focus.
        ui::testkit::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), lista);
        const QString antes = lista->currentText();
        // Covers the keys that would move the selection, search by letter, erase or open the list
        // in an ordinary combo box.
        for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_T,
                                Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space})
            QTest::keyClick(lista, k);
        // Alt+Down is the usual shortcut for opening a combo box, and the typed text after it
        // would search for an entry that does exist.
        QTest::keyClick(lista, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClicks(lista, "TED CIP");
        ui::testkit::processEvents();
        EXPECT_EQ(lista->currentText(), antes);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "03");
        // The stored text lacks the "de" of the sub-page's caption, "DOC - Documento de Ordem de
        // Crédito"; finding it intact shows that the keys did not rewrite the description.
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), "DOC - Documento Ordem de Crédito");
        EXPECT_EQ(subpaginas()->activePage()->objectName(), "TabSheet_doc");
        // The mouse still picks.
        escolhe(4);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "07");
        // Only Tab passes, to leave the list.
        int key = ui::VK_TAB;
        modal().DBComboBox1KeyDown(lista, key, {});
        EXPECT_EQ(key, ui::VK_TAB);
        key = ui::VK_DOWN;
        modal().DBComboBox1KeyDown(lista, key, {});
        EXPECT_EQ(key, 0);
    });
}

TEST_F(PaginaBradescoPagFor, LayoutChoiceRelabelsTheCodeFieldAndRebuildsTheGrid) {
    naTela(kTitulo, 0, [&] {
        bradesco();
        escolhe(6);
        ASSERT_EQ(subpaginas()->activePage()->objectName(), "TabSheet_terceiro");
        // Without a supplier bank the first part tests the label and the grid alone; the bank is
        // filled in further down.
        linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").clear();
        linhas().fieldByName("ID_TIPO_CODBAR").setAsFloat(1);
        auto* grupo = w<ui::RadioGroup>("rg_Linha_Barra");
        // Ending on item 0 makes the later click on item 1 a real change of choice again.
        for (const int item : {1, 0}) {
            SCOPED_TRACE(item);
            // Closed before each click, so an active query afterwards proves that the click itself
            // opened it.
            modal().Q_Grid.close();
            static_cast<QAbstractButton*>(grupo->button(item))->click();
            EXPECT_EQ(w<QLabel>("lb_Linha_Barra")->text(), grupo->items().at(item));
            ASSERT_TRUE(modal().Q_Grid.active());
            EXPECT_GT(modal().Q_Grid.rowCount(), 0);
        }
        // With a supplier bank the bank field's exit runs: its name shows.
        linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").setAsFloat(341);
        static_cast<QAbstractButton*>(grupo->button(1))->click();
        EXPECT_EQ(w<QLabel>("lb_Linha_Barra")->text(), "Linha Digitável");
        // Compared with the name stored in the database, so the test does not depend on how the
        // demo data spells it.
        EXPECT_EQ(w<QLabel>("lbbanco")->text().toStdString(),
                  sql("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 341"));
    });
}

TEST_F(PaginaBradescoPagFor, BalanceEnquiryTimeReadAndWrittenThroughItsControl) {
    naTela(kTitulo, kTedCip, [&] {
        auto* hora = w<ui::DBTimeEdit>("AdrockDBDateTimeEdit4");
        EXPECT_EQ(hora->text(), "10:30");
        // Selects the old time so that the typed one replaces it.
        QTest::keyClick(hora, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(hora, "14:45");
        // Hands the typed text to the column explicitly, as the focus does not leave the field
        // here.
        hora->updateRecord();
        const double dia = linhas().fieldByName("HORA_CONSULTA_SALDO").asFloat();
        // The whole part of the value is the date and the fraction the time of day: 14:45 is 885
        // of 1440 minutes, about 0.614583. The tolerance of 1e-6 of a day is under a tenth of a
        // second.
        EXPECT_NEAR(dia - std::floor(dia), (14 * 60 + 45) / 1440.0, 1e-6);
        // Both sub-pages' editors show the same column.
        EXPECT_EQ(w<ui::DBTimeEdit>("AdrockDBDateTimeEdit1")->text(), "14:45");
    });
}

TEST_F(PaginaBradescoPagFor, ThePageWritesNothingBeforeTheScreenSaves) {
    // Joins the columns that the picks can change into one string, so a single comparison covers
    // them; NVL turns an empty type or instruction into a visible "-".
    const std::string linhaSalva =
        "SELECT MODALIDADE_PAGAMENTO || '|' || DESCRICAO_MODALIDADE || '|' || CAMPO_LIVRE || '|' || "
        "NVL(TIPO_DOCUMENTO, '-') || '|' || NVL(INSTRUCAO, '-') FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE "
        "WHERE ID_TITULO_PAGAR_MODALIDADE = 35002";
    const std::string antes = sql(linhaSalva);
    const std::string quantas = "SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE";
    const std::string total = sql(quantas);
    naTela(kTitulo, kTedCip, [&] {
        for (int i = 0; i < int(modalidade::ListaPagFor().entradas.size()); ++i) escolhe(i);
        static_cast<QAbstractButton*>(w<ui::RadioGroup>("rg_Linha_Barra")->button(1))->click();
        // The last entry picked left "30" in the row on screen, so the picks did take effect; the
        // next check shows that the stored row has not followed them.
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "30");
        EXPECT_EQ(sql(linhaSalva), antes);
    });
    naTela(kTitulo, 0, [&] {
        bradesco();
        escolhe(4);
        // A new row that was filled in but not saved must not raise the table's count.
        EXPECT_EQ(sql(quantas), total);
    });
    // Read once more after both screens have closed, since closing without saving must not write
    // the row either.
    EXPECT_EQ(sql(linhaSalva), antes);
}

}  // namespace
