// The error form: the ordinary path, the accounting path and the copied technical text.
#include "U_Erro.h"
#include "U_ProcessarContabilizacaoInconsistencia.h"
#include "env_guard.h"
#include "library_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class ErrorForm : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        F_Erro = ui::create<TF_Erro>(nullptr);
    }
    void TearDown() override {
        ui::destroy(F_Erro);
        EXPECT_EQ(F_Erro, nullptr);
        LibraryTest::TearDown();
    }
    // The next showing of the error form: records its text and closes it with OK.
    void expectErrorForm(QString* shown = nullptr) {
        modal_.then(
            [shown](ui::Form& f) {
                auto& e = static_cast<TF_Erro&>(f);
                if (shown) *shown = e.Memo1->text();
                e.SpeedButton1->Click();
            },
            "TF_Erro");
    }
    void translate(const std::string& message) { F_Erro->Translate(nullptr, std::runtime_error(message)); }
    void pending(const char* documento) {
        db_.insert("KORVA_FIS.INCONSISTENCIA_PENDENTE", {{"CODIGO_EMPRESA", 1},
                                                         {"DATA", testsupport::date(2024, 3, 5)},
                                                         {"CHAVE", 77},
                                                         {"ESPECIE", "NF"},
                                                         {"DOCUMENTO", documento},
                                                         {"DESCRICAO_ERRO", "Conta contábil sem vínculo"}});
    }
    int recorded() { return db_.value("SELECT count(*) FROM KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO").toInt(); }

    ui::testkit::ScriptedModal modal_;
};

TEST_F(ErrorForm, ShowsTheDatabasesTextAndCopiesBoth) {
    const std::string raw = "UNIQUE constraint failed: KORVA_FIN__BANCO.CODIGO_BANCO";
    QString clipboard;
    modal_.then(
        [&](ui::Form& f) {
            auto& e = static_cast<TF_Erro&>(f);
            EXPECT_EQ(
                e.Memo1->text().toStdString(),
                "Registro já cadastrado: já existe um registro com o mesmo valor (KORVA_FIN.BANCO.CODIGO_BANCO).");
            e.Copiarinformaestcnicas1->trigger();
            clipboard = QGuiApplication::clipboard()->text();
            e.Fechar1->trigger();
        },
        "TF_Erro");
    translate(raw);
    EXPECT_EQ(F_Erro->sMensagemTecnica, raw);
    EXPECT_EQ(clipboard.toStdString(),
              "****** Mensagem Exibida ******\n"
              "Registro já cadastrado: já existe um registro com o mesmo valor (KORVA_FIN.BANCO.CODIGO_BANCO).\n"
              "\n"
              "****** Mensagem Técnica ******\n" +
                  raw + "\n");
    EXPECT_EQ(F_Erro->modalResult(), ui::mrOk);
}

TEST_F(ErrorForm, ShowsTheRawMessageWhenTheLookupGivesNothing) {
    struct Case {
        const char* what;
        bool connected;
        std::string raw;
    };
    const Case cases[] = {
        {"the lookup fails", false, "ORA-03113: end-of-file on communication channel"},
        {"the text is empty", true, "ORA-20001: "},
        {"the marker only in lower case takes this path", true, "falha ctb_online"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.connected) {
            database().release();
            database().setConnectionFactory({});
        }
        QString shown;
        expectErrorForm(&shown);
        translate(c.raw);
        EXPECT_EQ(shown.toStdString(), c.raw);
        EXPECT_EQ(F_Erro->sMensagemTecnica, c.raw);
        database().adopt(&db_.connection());
    }
}

// The form shows and copies a message as it was raised, whatever passwords are configured: a
// text that holds a guess of a password looks the same whether the guess is right or not, and
// a short password garbles nothing. Secrets are kept out where messages are made.
TEST_F(ErrorForm, ShowsEveryMessageAsRaisedWhateverThePasswords) {
    struct Case {
        const char* rolePassword;
        const char* sessionPassword;
        std::string message;
    };
    const Case cases[] = {
        {"Papel#2024", "senha-da-sessao", "ORA-01722: número inválido ('Papel#2024')"},
        {"Papel#2024", "senha-da-sessao", "ORA-01722: número inválido ('Papel#2025')"},
        {"a", "e", "Valor inválido: 'abacate'; a data é obrigatória."},
        {"x", "senha", "SET ROLE KORVA_USER IDENTIFIED BY outra; PASSWORD=senha-da-sessao"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EnvGuard role("KORVA_CAMBIO_ROLE_PASSWORD", c.rolePassword);
        const text::StringList kept = database().params();
        database().params().add(std::string("PASSWORD=") + c.sessionPassword);
        QString shown, clipboard;
        modal_.then(
            [&](ui::Form& f) {
                auto& e = static_cast<TF_Erro&>(f);
                shown = e.Memo1->text();
                e.Copiarinformaestcnicas1->trigger();
                clipboard = QGuiApplication::clipboard()->text();
                e.SpeedButton1->Click();
            },
            "TF_Erro");
        translate(c.message);
        EXPECT_EQ(F_Erro->sMensagemTecnica, c.message);
        EXPECT_TRUE(clipboard.contains(QString::fromStdString(c.message))) << clipboard.toStdString();
        EXPECT_FALSE(shown.contains("***")) << shown.toStdString();
        database().params() = kept;
    }
}

TEST_F(ErrorForm, ASecondErrorWaitsUntilTheFormCloses) {
    QString second;
    modal_.then(
        [&](ui::Form& f) {
            F_Erro->Translate(nullptr, std::runtime_error("segundo"));
            static_cast<TF_Erro&>(f).SpeedButton1->Click();
        },
        "TF_Erro");
    expectErrorForm(&second);
    translate("primeiro");
    EXPECT_EQ(second, "segundo");
    EXPECT_EQ(modal_.shownCount(), 2);
}

TEST_F(ErrorForm, AccountingErrorListsTheInconsistenciesAndClearsThem) {
    db_.insert("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Matriz"}});
    db_.setClock(testsupport::date(2024, 3, 5, 16, 0, 0));
    pending("NF 10");
    pending("NF 11");
    modal_.then(
        [&](ui::Form& f) {
            auto& list = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
            EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, &list);
            EXPECT_EQ(list.sEmpresaContabil, "MATRIZ");
            EXPECT_EQ(list.sPeriodoContabil, "05/03/2024 a 05/03/2024");
            EXPECT_EQ(list.cxGrid1->model()->rowCount(), 2);
            EXPECT_EQ(list.cxGrid1->model()->headerData(5, Qt::Horizontal).toString(), "Descrição");
            EXPECT_EQ(list.cxGrid1->model()->index(0, 4).data().toString(), "NF 10");
            EXPECT_EQ(list.Total->text(), "Total:2");
            EXPECT_EQ(recorded(), 2);
            list.Close();
        },
        "TF_ProcessarContabilizacaoInconsistencia");
    translate("ORA-20100: CTB_ONLINE: lançamento sem conta");
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_TRUE(F_Erro->sMensagemTecnica.empty()) << "the error form was not used";
}

TEST_F(ErrorForm, AccountingErrorWithNothingRecordedDoesNotLookLikeSuccess) {
    QString shown;
    expectErrorForm(&shown);
    translate("CTB_ONLINE");
    EXPECT_EQ(shown.toStdString(), kContabilizacaoSemInconsistencias);
    EXPECT_EQ(F_Erro->sMensagemTecnica, "CTB_ONLINE");
    EXPECT_EQ(recorded(), 0);
}

TEST_F(ErrorForm, AFailingListStillClearsAndShowsTheError) {
    pending("NF 12");
    modal_.then([](ui::Form&) { throw std::runtime_error("a tela falhou"); },
                "TF_ProcessarContabilizacaoInconsistencia");
    QString shown;
    expectErrorForm(&shown);
    translate("CTB_ONLINE falhou");
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(db_.value("SELECT count(*) FROM KORVA_FIS__INCONSISTENCIA_PENDENTE").toInt(), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(shown, "CTB_ONLINE falhou");
}

}  // namespace
