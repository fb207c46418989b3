// The bank register on the stand-in database: a new bank and what it stores, the first
// remittance number, a code change found by the old code with the columns no screen shows kept,
// a change or delete of a bank other rows name refused with the row kept, the listing, and the
// routine that opens the register and forgets it afterwards.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "U_Datamodule_Library.h"
#include "host_database.h"
#include "payment_modalities/banco/U_Banco.h"
#include "payment_modalities/banco/U_Banco_Detalhe.h"
#include "payment_modalities/banco/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payment_modalities/banco/cadastro_bancos.h"
#include "platform/db/transaction.h"
#include "platform/ui/testing/scripted.h"

namespace {

using text::Variant;
using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// GoogleTest builds a new fixture object for each test, so every test starts from its own host
// database and the two seeded banks. Members are destroyed in reverse order of declaration, which
// keeps host alive until everything declared after it is gone; keep it first.
class Banco : public ::testing::Test {
protected:
    // The order matters: the application comes before the scripted boxes and modals, the global
    // DataModule_Library must point at the module before a screen asks for it, and the connection
    // is adopted before rows are seeded and queries opened.
    void SetUp() override {
        ui::testkit::ensureApp();
        boxes = std::make_unique<ScriptedMessages>();
        modal = std::make_unique<ScriptedModal>();
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        // Screens and the host helper work on one database, so a test can save through a form and
        // read the result back with host.value.
        module_->Database1.adopt(&host.connection());
        // Bank 900 carries values in the columns other programs keep; bank 910 is named by a
        // statement mapping and a barcode type.
        host.exec(R"(
            INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME, HOME_PAGE, TAXA, ENDERECO, CIDADE, CEP,
                SEQUENCIAL_CONTA_GARANTIDA, INCIDE_FLUXO, SEQUENCIAL_CONTA_COBRANCA, SEQUENCIAL_CONTA_CORRENTE,
                TIPO_NUMERACAO_BOLETO, NUMERO_DOCUMENTO_BOLETO, IMPRESSAO_OITAVOS, COLUNA_VALOR_CHEQUE2,
                PROCEDURE_IMPRIME_BOLETO, NUMERO_BOLETO, LOCAL_PAGAMENTO, DENSIDADE_GRAVACAO, LINHA_VALOR,
                DESCRICAO_VENCIMENTO, NUMERO_INICIAL_REMESSA_PAGFOR)
            VALUES (900, 'Banco Antigo', 'www.antigo.com.br', 3.25, 'Rua Um, 10', 'Campo Grande', '79000-000',
                77, 1, 78, 79, 'N', 'S', 1, 44, 'KORVA_FIN.BOLETO_900', 1234, 'Pagável em qualquer banco', '01600',
                5, 'BOM PARA ', 3);
            INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (910, 'Banco Referido');
            INSERT INTO KORVA_FIN__HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO,
                HISTORICO_CORRESPONDENTE, FORMA_BUSCA_HIST_BANCARIO, ATUALIZA_EXTRATO)
            VALUES (1, 910, 'TARIFA', 0, 1);
            INSERT INTO KORVA_FIN__TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)
            VALUES (1, 910, 'BOLETO', 1);
        )");
    }
    // The list goes first, while the data module it works with still exists. Then F_Banco is
    // cleared so the next test finds no dangling pointer, and the module is released last.
    void TearDown() override {
        // Stays null in a test that never calls criaLista, such as the one for the opening
        // routine, which releases its own form.
        if (lista) ui::destroy(lista);
        F_Banco = nullptr;
        module_.reset();
    }
    // Opens Q_Banco by hand because the form is built directly here, without going through
    // CadastrarBancos. Call it before q(), campo() or vaiPara(), which all go through lista.
    void criaLista() {
        lista = ui::createWith<TF_Banco>(nullptr, [](TF_Banco* f) { F_Banco = f; });
        lista->Q_Banco.open();
    }
    db::Query& q() { return lista->Q_Banco; }
    db::Field& campo(const char* nome) { return q().fieldByName(nome); }
    // A failed ASSERT_TRUE returns only from this helper, not from the calling test; the code
    // streamed after it tells which bank was not found.
    void vaiPara(int codigo) { ASSERT_TRUE(q().locate("CODIGO_BANCO", Variant(codigo))) << codigo; }
    // Every column of a stored bank by name.
    std::vector<std::pair<std::string, std::string>> linhaGuardada(int codigo) {
        // A query of its own reads what is stored, not what Q_Banco holds in its buffer. A bank
        // that does not exist gives an empty vector.
        db::Query l(DataBase());
        l.setSql("SELECT * FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :C");
        l.paramByName("C").setValue(Variant(codigo));
        l.open();
        std::vector<std::pair<std::string, std::string>> r;
        if (l.isEmpty()) return r;
        // Nulls become "<null>" so that a column changing between null and an empty string shows
        // up as a difference.
        for (const db::Field* f : l.fields()) r.emplace_back(f->name(), f->isNull() ? "<null>" : f->asString());
        return r;
    }

    testsupport::HostDatabase host;
    std::unique_ptr<ScriptedMessages> boxes;
    std::unique_ptr<ScriptedModal> modal;
    std::unique_ptr<TDataModule_Library> module_;
    TF_Banco* lista = nullptr;
};

TEST_F(Banco, NewBankIsStoredWithTheValuesOfANewBank) {
    criaLista();
    // The step is queued before the click because B_Novo->Click() shows the detail form modally:
    // the lambda runs inside that click, and the checks below run once the form has closed.
    modal->then(
        [&](ui::Form&) {
            EXPECT_EQ(q().state(), db::DatasetState::Insert);
            TF_Banco_Detalhe& d = *lista->Detalhe;
            EXPECT_EQ(d.activeControl(), d.DBEdit1);
            QTest::keyClicks(d.DBEdit1, "950");
            ui::SetFocus(d.DBEdit2);  // the code's exit: no bank 950, so no name to take
            QTest::keyClicks(d.DBEdit2, "Banco Novo");
            d.B_Grava->Click();
        },
        "TF_Banco_Detalhe");
    lista->B_Novo->Click();
    // The bank is entered with only a code and a name, so every other value expected here has to
    // come from the defaults of a new row. A null Variant demands that the column is really NULL,
    // not zero.
    const struct {
        const char* column;
        Variant stored;  // null: stays empty
    } expected[] = {
        {"BANCO_CORRESPONDENTE", 0},
        {"TIPO_NUMERACAO_BOLETO", "B"},
        {"NUMERO_DOCUMENTO_BOLETO", "T"},
        {"COLUNA_VALOR_CHEQUE2", 0},
        {"COLUNA_VALOR_CHEQUE3", 0},
        {"COLUNA_EXTENSO1_CHEQUE2", 0},
        {"COLUNA_EXTENSO1_CHEQUE3", 0},
        {"COLUNA_EXTENSO2_CHEQUE2", 0},
        {"COLUNA_EXTENSO2_CHEQUE3", 0},
        {"COLUNA_NOMINAL_CHEQUE2", 0},
        {"COLUNA_NOMINAL_CHEQUE3", 0},
        {"COLUNA_DATA_CHEQUE2", 0},
        {"COLUNA_DATA_CHEQUE3", 0},
        {"COLUNA_ANO_CHEQUE2", 0},
        {"COLUNA_ANO_CHEQUE3", 0},
        {"IMPRESSAO_OITAVOS", 0},
        {"LINHA_VALOR", 0},
        {"COLUNA_VALOR", 0},
        {"LINHA_EXTENSO1", 0},
        {"COLUNA_EXTENSO1", 0},
        {"LINHA_EXTENSO2", 0},
        {"COLUNA_EXTENSO2", 0},
        {"LINHA_NOMINAL", 0},
        {"COLUNA_NOMINAL", 0},
        {"LINHA_DATA", 0},
        {"COLUNA_DATA", 0},
        {"LINHA_ANO", 0},
        {"COLUNA_ANO", 0},
        {"QUANTIDADE_CHEQUES", 0},
        {"LARGURA", 0},
        {"QUANTIDADE_LINHAS", 0},
        {"ANO_QUANTIDADE_CASAS", 4},
        {"DESCRICAO_VENCIMENTO", "BOM PARA "},
        {"LEIAUTE_PAGFOR", "CNAB 240"},
        {"NUMERO_INICIAL_REMESSA_PAGFOR", 1},
        {"LINHA_VENCIMENTO", Variant()},
        {"COLUNA_VENCIMENTO", Variant()},
        {"DIGITO_IMPRESSORA_CHEQUE", Variant()},
        {"REMESSA_PAGAMENTO_ELETRONICO", Variant()},
        {"CODIGO_ISPB", Variant()},
        {"TAXA", Variant()},
        {"NOME", "Banco Novo"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        const Variant got =
            host.value(std::string("SELECT ") + e.column + " FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 950");
        // Comparing as text lets one table hold both numbers and strings. Null is tested apart, so
        // a missing value cannot pass for an empty text.
        if (e.stored.isNull()) EXPECT_TRUE(got.isNull()) << got.toString();
        else EXPECT_EQ(got.toString(), e.stored.toString());
    }
}

// Bank 900 is seeded with 3, so the first case must turn a 3 into 1. The cases share the row: each
// one edits what the case before it stored, ending with 7, which is kept as typed.
TEST_F(Banco, FirstRemittanceNumberBelowOneIsStoredAsOne) {
    criaLista();
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"0", 1}, {"-3", 1}, {"", 1}, {"7", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        vaiPara(900);
        q().edit();
        // setText takes the value as typed text, which is what allows the empty string to be one
        // of the cases.
        campo("NUMERO_INICIAL_REMESSA_PAGFOR").setText(c.typed);
        db::saveRecord(q());
        EXPECT_EQ(
            host.value("SELECT NUMERO_INICIAL_REMESSA_PAGFOR FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 900").toDouble(),
            c.stored);
    }
}

// Takes a snapshot of the whole row before the change and compares it column by column with the
// row found under the new code.
TEST_F(Banco, CodeChangeUpdatesTheBankByItsOldCodeAndKeepsWhatNoScreenShows) {
    const auto antes = linhaGuardada(900);
    ASSERT_FALSE(antes.empty());
    criaLista();
    vaiPara(900);
    q().edit();
    campo("CODIGO_BANCO").setAsInteger(901);
    campo("NOME").setAsString("Banco Renomeado");
    db::saveRecord(q());
    // The old code must have no row left: the change moves the one row to 901 and does not add a
    // second one beside it.
    EXPECT_TRUE(linhaGuardada(900).empty());
    const auto depois = linhaGuardada(901);
    // Both snapshots come from the same SELECT *, so index i is the same column in each. The size
    // check is an ASSERT because the loop indexes depois by the length of antes.
    ASSERT_EQ(depois.size(), antes.size());
    for (size_t i = 0; i < antes.size(); ++i) {
        SCOPED_TRACE(antes[i].first);
        if (antes[i].first == "CODIGO_BANCO") EXPECT_EQ(depois[i].second, "901");
        else if (antes[i].first == "NOME") EXPECT_EQ(depois[i].second, "Banco Renomeado");
        else EXPECT_EQ(depois[i].second, antes[i].second);
    }
}

TEST_F(Banco, ChangeOrDeleteOfABankOtherRowsNameFailsAndKeepsTheRow) {
    // SetUp puts one row naming bank 910 in each table, so the sum is 1 + 1 = 2 and has to remain
    // 2 after both refused operations.
    const std::string filhos =
        "SELECT (SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE CODIGO_BANCO = 910) + "
        "(SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 910) FROM DUAL";
    criaLista();
    {
        SCOPED_TRACE("code change");
        // Each block has its own recorder, so the single error expected in the delete block is not
        // mixed with the one from the code change.
        ErrorRecorder errors;
        vaiPara(910);
        modal->then([&](ui::Form&) {
            TF_Banco_Detalhe& d = *lista->Detalhe;
            // Selects the 910 already in the edit so that the typed 911 replaces it instead of
            // being added to it.
            QTest::keyClick(d.DBEdit1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.DBEdit1, "911");
            ui::SetFocus(d.DBEdit2);
            QTest::keyClicks(d.DBEdit2, "Nome Digitado");
            d.B_Grava->Click();
            // Rolled back: the screen stays, the row in edit with what was typed.
            EXPECT_FALSE(lista->Detalhe->modalFinished());
            EXPECT_EQ(errors.errors().size(), 1u);
            EXPECT_EQ(q().state(), db::DatasetState::Edit);
            EXPECT_EQ(campo("CODIGO_BANCO").asInteger(), 911);
            EXPECT_EQ(campo("NOME").asString(), "Nome Digitado");
            // The answer is queued before B_Sair is clicked, since the question comes up during
            // that click. Answering No drops the typed values, so the screen can close without
            // trying to save again.
            boxes->answer(ui::mrNo, "Dados alterados. Deseja gravar o registro?");
            lista->Detalhe->B_Sair->Click();
        });
        lista->B_Altera->Click();
        // Read from the database rather than from q(), which held the typed values a moment ago.
        // No row under 911 gives a null value.
        EXPECT_EQ(host.value("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 910").toString(), "Banco Referido");
        EXPECT_TRUE(host.value("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 911").isNull());
        EXPECT_EQ(host.value(filhos).toDouble(), 2);
    }
    {
        SCOPED_TRACE("delete");
        ErrorRecorder errors;
        vaiPara(910);
        // Yes lets the delete go on to the database, where the rows naming bank 910 make it fail.
        boxes->answer(ui::mrYes, "Deseja excluir registro?");
        lista->B_Exclui->Click();
        EXPECT_EQ(errors.errors().size(), 1u);
        EXPECT_EQ(host.value("SELECT COUNT(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 910").toDouble(), 1);
        EXPECT_EQ(host.value(filhos).toDouble(), 2);
        EXPECT_EQ(campo("CODIGO_BANCO").asInteger(), 910);  // still in the list, and current
        // The refused delete must not stay queued in the dataset, where a later save could send it
        // again.
        EXPECT_FALSE(q().updatesPending());
    }
}

TEST_F(Banco, PrintListsTheGridUnderTheRegistersCaption) {
    criaLista();
    std::vector<std::pair<QObject*, QString>> listed;
    // Replaces the listing hook with one that only records the grid and the title, so the test can
    // check what B_Print hands over.
    entrygrid2::setListagem(
        [&](ui::DBGrid& view, entrygrid2::ViewKind, const QString& title) { listed.emplace_back(&view, title); });
    // Runs even when the ASSERT below leaves the test early. Without it the hook would keep a
    // reference to listed after that vector is gone. Being declared after listed, it is also
    // destroyed before it.
    ui::ScopeExit restore{[] { entrygrid2::setListagem({}); }};
    EXPECT_TRUE(lista->B_Print->Enabled());
    lista->B_Print->Click();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].first, lista->DBGrid1);
    EXPECT_EQ(listed[0].second, "Listagem Banco");
}

// Runs the routine three times: a normal close, a showing that throws, and a normal close again,
// which proves that the failure in between left nothing behind that stops the register from
// opening.
TEST_F(Banco, OpeningRoutineKeepsTheRegisterWhileShownAndForgetsItAfterwards) {
    for (const bool falha : {false, true, false}) {
        SCOPED_TRACE(falha ? "the showing fails" : "closed by the user");
        // A QPointer turns null by itself when its object is destroyed, so it can tell after the
        // call whether the form was released, where a raw pointer could not.
        QPointer<ui::Form> aberta;
        modal->then(
            [&](ui::Form& f) {
                aberta = &f;
                EXPECT_EQ(F_Banco, &f);
                // With no owner to delete the form, the routine itself has to release it, on the
                // failing path too.
                EXPECT_EQ(f.owner(), nullptr);
                EXPECT_EQ(F_Banco->Detalhe.data(), F_Banco_Detalhe);
                EXPECT_NE(F_Banco_Detalhe_Extrato_Bancario, nullptr);
                EXPECT_TRUE(F_Banco->Q_Banco.active());
                // Thrown from inside the modal step, so it has to pass through CadastrarBancos and
                // still come out to the caller after the cleanup.
                if (falha) throw std::runtime_error("falha ao mostrar");
                F_Banco->B_Sair->Click();
            },
            "TF_Banco");
        if (falha) EXPECT_THROW(CadastrarBancos(), std::runtime_error);
        else CadastrarBancos();
        // The three globals are checked after every round; one left set would point at a destroyed
        // form.
        EXPECT_EQ(F_Banco, nullptr);
        EXPECT_EQ(F_Banco_Detalhe, nullptr);
        EXPECT_EQ(F_Banco_Detalhe_Extrato_Bancario, nullptr);
        EXPECT_TRUE(aberta.isNull());  // released
    }
}

}  // namespace
