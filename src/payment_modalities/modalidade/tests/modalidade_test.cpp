// A title's payment-modality rows on the demo database, reached as the contract flows reach a
// title: the rows' query with the payee defaults and totals, the new row, the save that fails in
// the database, the opening that may not write, and the modality screen's showing, save and
// paying-bank field.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <string>

#include "platform/db/errors.h"
#include "platform/ui/testing/scripted.h"
#include "tela_modalidade_fixture.h"

namespace {

using ui::testkit::ScriptedModal;

constexpr std::int64_t kLinhas = 1751;    // rows of four banks, one rejected, one paid
constexpr std::int64_t kEntidade = 1752;  // supplier with no bank data, entity with two accounts
constexpr std::int64_t kPix = 1753;       // a person with a bank code and an e-mail key

class Modalidades : public TelaModalidadeNaBaseDemo {
protected:
    // Shows the title, for alteration or only shown, and runs `durante` while it is shown.
    void mostra(std::int64_t chave, const std::function<void()>& durante, bool ativa = true) {
        mostraTitulo(chave, durante, ativa);
    }
    bool vaiPara(std::int64_t id) { return linhas().locate("ID_TITULO_PAGAR_MODALIDADE", text::Variant(double(id))); }
};

TEST_F(Modalidades, RowQueryTakesThePayeeDefaultsLevelByLevelAndTheTitleTotals) {
    mostra(kLinhas, [&] {
        ASSERT_EQ(linhas().recordCount(), 4);
        // No account of its own: the supplier's, as text; the supplier's key type.
        ASSERT_TRUE(vaiPara(31001));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "341");
        EXPECT_EQ(campo("CODIGO_AGENCIA_FORNECEDOR"), "1500");
        EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR"), "45120");
        EXPECT_EQ(campo("DIGITO_CONTA_FORNECEDOR"), "6");
        EXPECT_EQ(campo("BANCO_CREDITO"), "Itaú Unibanco S.A.");
        EXPECT_EQ(campo("TIPO_CHAVE"), "03");
        EXPECT_EQ(campo("BANCO_MODALIDADE"), "Banco Bradesco S.A.");
        EXPECT_EQ(campo("LEIAUTE_PAGFOR"), "CNAB 240");
        // Its own account wins; a payee bank not in the register has no name.
        ASSERT_TRUE(vaiPara(31004));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "104");
        EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR"), "123456");
        EXPECT_EQ(campo("BANCO_CREDITO"), "");
        // Totals on every row: 850 launched, 100 rejected, 200 paid by the bank.
        EXPECT_EQ(campo("VALOR_TOTAL_LANCADO"), "850");
        EXPECT_EQ(campo("VALOR_TOTAL_REJEITADO"), "100");
        EXPECT_EQ(campo("VALOR_TOTAL_LIQUIDADO"), "200");
        // The 48-character line in four blocks, and the INSS parameter.
        ASSERT_TRUE(vaiPara(31003));
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO1"), "836200000005");
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO2"), "667800481000");
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO3"), "180975657313");
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BLOCO4"), "001589636081");
        EXPECT_EQ(campo("CODIGO_PARAMETRO_PAG_INSS"), "2100");
        // What the database counts: launched less rejected, and the paid rows.
        EXPECT_EQ(tela().Q_Total_Modalidade.fieldByName("VALOR_TOTAL").asFloat(), 750);
        EXPECT_EQ(tela().Q_Total_Modalidade.fieldByName("VALOR_MODALIDADE_BAIXADA").asFloat(), 150);
    });
}

TEST_F(Modalidades, SupplierWithoutBankDataTakesTheFirstActiveAccountByKey) {
    // Stored out of key order, and an inactive account of a smaller key.
    host.exec(
        "INSERT INTO KORVA_FIN__TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
        "VALOR, MODALIDADE_PAGAMENTO, CODIGO_BANCO_MODALIDADE, DIGITO_CONTA_FORNECEDOR) "
        "VALUES (31100, 1752, 100, '01', 237, '9')");
    mostra(kEntidade, [&] {
        ASSERT_EQ(linhas().recordCount(), 1);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "237");
        EXPECT_EQ(campo("CODIGO_AGENCIA_FORNECEDOR"), "0450");
        EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR"), "88888");
        EXPECT_EQ(campo("DIGITO_CONTA_FORNECEDOR"), "9");  // the row's own
        EXPECT_EQ(campo("TIPO_CHAVE"), "");
    });
}

TEST_F(Modalidades, NewRowStartsWithWhatIsLeftOfTheTitle) {
    mostra(kLinhas, [&] {
        db::Query& t = q();
        linhas().append();
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), "01");
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE"), "Crédito Conta Corrente");
        EXPECT_EQ(campo("SEQUENCIAL_TITULO_PAGAR"), "1751");
        // 750 counted, 150 of it paid: the updated value less 600.
        EXPECT_DOUBLE_EQ(linhas().fieldByName("VALOR").asFloat(), t.fieldByName("VALOR_ATUALIZADO").asFloat() - 600);
        EXPECT_EQ(campo("TIPO_CONTA"), "2");  // the supplier's
        EXPECT_GE(linhas().fieldByName("ID_TITULO_PAGAR_MODALIDADE").asFloat(), 1);
        linhas().cancel();
    });
}

TEST_F(Modalidades, EditedRejectedRowCannotBeRaisedAboveTheTitle) {
    mostra(kLinhas, [&] {
        ASSERT_TRUE(vaiPara(31003));  // rejected: the totals never held its 100
        const double liquido = q().fieldByName("VALOR_LIQUIDO").asFloat();
        linhas().edit();
        linhas().fieldByName("VALOR").setAsFloat(liquido - 600 + 0.01);
        mensagens->answer(ui::mrOk, "O valor a pagar não pode ser maior que o valor do título!");
        EXPECT_THROW(linhas().post(), db::Abort);
        EXPECT_EQ(linhas().state(), db::DatasetState::Edit);
        linhas().fieldByName("VALOR").setAsFloat(liquido - 600);
        linhas().post();
        linhas().cancelUpdates();
    });
}

TEST_F(Modalidades, SaveFailingInTheDatabaseRollsBackAndKeepsTheRowInEdit) {
    host.exec(
        "CREATE TRIGGER recusa_modalidade BEFORE UPDATE ON KORVA_FIN__TITULO_PAGAR_MODALIDADE "
        "BEGIN SELECT RAISE(ABORT, 'modalidade recusada'); END");
    mostra(kLinhas, [&] {
        ASSERT_TRUE(vaiPara(31001));
        modal().MainTable = &linhas();
        linhas().edit();
        linhas().fieldByName("VALOR").setAsFloat(350);
        ui::testkit::ErrorRecorder erros;
        EXPECT_ANY_THROW(modal().Grava());
        EXPECT_EQ(linhas().state(), db::DatasetState::Edit);
        EXPECT_EQ(linhas().fieldByName("VALOR").asFloat(), 350);
        linhas().cancel();
        linhas().cancelUpdates();
    });
    EXPECT_EQ(sql("SELECT VALOR FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 31001"),
              "400");
}

TEST_F(Modalidades, OpeningTheRowsWritesNothingForAViewOnlyOrReadOnlyTitle) {
    const std::string carteira =
        "SELECT coalesce(VALOR_CARTEIRA, -1) FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1752";
    const std::string antes = sql(carteira);
    auto abreAba = [&] {
        tela().PageControl1->setActivePage(tela().TabSheet4);
        tela().PageControl1Change(tela().PageControl1);
        EXPECT_TRUE(tela().SpeedButton1->isEnabled());  // still computed
    };
    // A user whose update right is denied, and a title only shown.
    host.exec("UPDATE KORVA__USUARIO SET NO_UPDATE = 1");
    mostra(kEntidade, abreAba);
    EXPECT_EQ(sql(carteira), antes);
    host.exec("UPDATE KORVA__USUARIO SET NO_UPDATE = 0");
    mostra(kEntidade, abreAba, false);
    EXPECT_EQ(sql(carteira), antes);
    // Allowed, entering the tab writes the wallet value: what is open of the title.
    mostra(kEntidade, abreAba);
    EXPECT_EQ(sql(carteira), "500");
}

TEST_F(Modalidades, WalletSaveFailingLeavesTheTitleAsStored) {
    host.exec(
        "CREATE TRIGGER recusa_titulo BEFORE UPDATE ON KORVA_FIN__TITULO_PAGAR "
        "BEGIN SELECT RAISE(ABORT, 'titulo recusado'); END");
    const std::string antes =
        sql("SELECT coalesce(VALOR_CARTEIRA, -1) FROM KORVA_FIN__TITULO_PAGAR WHERE "
            "SEQUENCIAL_TITULO_PAGAR = 1752");
    ui::testkit::ErrorRecorder erros;
    abre(kEntidade);
    tela().AtivaOuDesativa = true;
    q().edit();
    EXPECT_ANY_THROW(tela().reabreModalidades());
    q().cancel();
    EXPECT_EQ(sql("SELECT coalesce(VALOR_CARTEIRA, -1) FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "
                  "1752"),
              antes);
}

// ------------------------------------------------------------------ the screen

class TelaModalidade : public Modalidades {
protected:
    // Opens the modality screen on a new row (or the row `id`), runs `durante` on it and closes it.
    void naTela(std::int64_t titulo, std::int64_t id, const std::function<void()>& durante,
                const std::function<void()>& antes = {}) {
        mostra(titulo, [&] {
            if (antes) antes();
            naModalidade(id, durante);
        });
    }
    QWidget* w(const char* nome) { return modal().findChild<QWidget*>(nome); }
};

TEST_F(TelaModalidade, NewRowTakesTheSuppliersAccountEachFieldOnItsOwn) {
    // The agency's digit cannot be read (its column renamed away while the screen opens); the
    // other four still come.
    const std::string renomeia = "ALTER TABLE KORVA_MAT__FORNECEDOR RENAME COLUMN ";
    naTela(
        kLinhas, 0,
        [&] {
            host.exec(renomeia + "DIGITO_AGENCIA_ANTIGO TO DIGITO_AGENCIA");
            EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "341");
            EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR"), "45120");
            EXPECT_EQ(campo("DIGITO_CONTA_FORNECEDOR"), "6");
            EXPECT_EQ(campo("CODIGO_AGENCIA_FORNECEDOR"), "1500");
            EXPECT_EQ(campo("DIGITO_AGENCIA_FORNECEDOR"), "");
            EXPECT_TRUE(modal().B_AtualizaCadForn->isEnabled());
            EXPECT_EQ(modal().NovoCodBanco, 341);
            EXPECT_TRUE(modal().PageControl1->isHidden());  // no paying bank yet
        },
        [&] { host.exec(renomeia + "DIGITO_AGENCIA TO DIGITO_AGENCIA_ANTIGO"); });
}

TEST_F(TelaModalidade, ShowingAPixRowClearsTheAccountUnlessItIsPaidByBankData) {
    struct Caso {
        const char* modalidade;
        const char* tipo;
        bool contaFica;
        bool qrFica;
        bool chaveFica;
    };
    for (const Caso& c : {Caso{"45", "02", false, false, true}, Caso{"45", "05", true, false, true},
                          Caso{"47", "02", false, true, false}, Caso{"01", "02", true, true, true}}) {
        SCOPED_TRACE(std::string(c.modalidade) + "/" + c.tipo);
        host.exec(std::string("UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '") + c.modalidade +
                  "', TIPO_CHAVE = '" + c.tipo +
                  "', CHAVE_PIX = 'a@b.com', PIX_QRCODE = '000201', CODIGO_BANCO_FORNECEDOR = 104, "
                  "CONTA_CORRENTE_FORNECEDOR = '123456' WHERE ID_TITULO_PAGAR_MODALIDADE = 31004");
        naTela(kLinhas, 31004, [&] {
            EXPECT_EQ(campo("CONTA_CORRENTE_FORNECEDOR") == "123456", c.contaFica);
            EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR") == "104", c.contaFica);
            EXPECT_EQ(campo("PIX_QRCODE") == "000201", c.qrFica);
            EXPECT_EQ(campo("CHAVE_PIX") == "a@b.com", c.chaveFica);
        });
    }
}

TEST_F(TelaModalidade, TitleWithItsOwnPayeeLocksTheSuppliersAccount) {
    struct Caso {
        const char* favorecido;
        bool travado;
    };
    for (const Caso& c : {Caso{"NULL", false}, Caso{"0", false}, Caso{"5", true}}) {
        SCOPED_TRACE(c.favorecido);
        host.exec(std::string("UPDATE KORVA_FIN__TITULO_PAGAR SET CODIGO_FAVORECIDO = ") + c.favorecido +
                  " WHERE SEQUENCIAL_TITULO_PAGAR = 1751");
        naTela(kLinhas, 31001, [&] {
            EXPECT_EQ(modal().B_AtualizaCadForn->isEnabled(), !c.travado);
            auto* banco = static_cast<ui::DBEdit*>(w("DBEdit19"));
            EXPECT_EQ(banco->ReadOnly(), c.travado);
            if (c.travado) EXPECT_EQ(banco->Color(), ui::clBtnFace);
            EXPECT_EQ(modal().TabBrasil->rgTipoPessoaBB->ReadOnly(), c.travado);
            EXPECT_FALSE(static_cast<ui::DBEdit*>(w("DBEdit1"))->ReadOnly());
        });
    }
}

TEST_F(TelaModalidade, BanrisulSaveNeedsAPixModalityAndItsKey) {
    struct Caso {
        const char* nome;
        int banco;
        const char* compensacao;
        const char* modalidade;
        const char* tipo;
        const char* chave;
        bool grava;
    };
    const Caso casos[] = {
        {"PIX clearing house with 41", 41, "009", "41", "", "", false},
        {"45 by bank data, empty key", 41, "009", "45", "05", "", true},
        {"45 e-mail, blank key", 41, "009", "45", "02", "  ", false},
        {"another bank with leftover clearing-house data", 422, "009", "41", "", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        naTela(kLinhas, 31001, [&] {
            // The paying bank left as the user leaves it (its page laid out), then the row's values.
            linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(c.banco);
            modal().DBEdit2Exit(modal().DBEdit2);
            linhas().fieldByName("CODIGO_COMPENSACAO").setValue(c.compensacao);
            linhas().fieldByName("MODALIDADE_PAGAMENTO").setValue(c.modalidade);
            linhas().fieldByName("TIPO_CHAVE").setValue(c.tipo);
            linhas().fieldByName("CHAVE_PIX").setValue(c.chave);
            linhas().fieldByName("RAZAO_SOCIAL_FAVORECIDO").clear();
            if (!c.grava) mensagens->answer(ui::mrOk, "Atenção:");
            if (c.grava) EXPECT_NO_THROW(modal().Grava());
            else EXPECT_THROW(modal().Grava(), db::Abort);
            EXPECT_EQ(mensagens->shown().empty() ||
                          mensagens->shown().back().caption != QStringLiteral(".:: Opção Não Disponível ::."),
                      c.grava);
            mensagens->clear();
        });
        host.exec(
            "UPDATE KORVA_FIN__TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 237, "
            "CODIGO_COMPENSACAO = NULL, MODALIDADE_PAGAMENTO = '01' WHERE ID_TITULO_PAGAR_MODALIDADE = 31001");
    }
}

TEST_F(TelaModalidade, PayingBankWithoutElectronicPaymentHidesEveryPageAndKeepsTheField) {
    host.exec("UPDATE KORVA_FIN__BANCO SET REMESSA_PAGAMENTO_ELETRONICO = NULL WHERE CODIGO_BANCO = 745");
    naTela(kLinhas, 31001, [&] {
        EXPECT_TRUE(modal().TabBradescoCNAB240->isVisibleTo(modal().PageControl1));
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(745);
        mensagens->answer(ui::mrOk, "Banco não Localizado! Por favor, verifique!");
        EXPECT_THROW(modal().DBEdit2Exit(modal().DBEdit2), db::Abort);
        EXPECT_TRUE(modal().PageControl1->isHidden());
        EXPECT_EQ(campo("BANCO_MODALIDADE"), "");
        // A bank with electronic payment shows its page again; the stored row's supplier bank comes back.
        linhas().fieldByName("CODIGO_BANCO_MODALIDADE").setAsFloat(341);
        linhas().fieldByName("CODIGO_BANCO_FORNECEDOR").setAsFloat(1);
        modal().DBEdit2Exit(modal().DBEdit2);
        EXPECT_FALSE(modal().PageControl1->isHidden());
        EXPECT_EQ(modal().PageControl1->activePage(), modal().TabItau);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), "341");
        EXPECT_EQ(campo("BANCO_MODALIDADE"), "Itaú Unibanco S.A.");
    });
}

TEST_F(TelaModalidade, ViewOnlyUserSeesTheRowWithEveryButtonButExitDisabled) {
    host.exec("UPDATE KORVA__USUARIO SET NO_UPDATE = 1");
    const std::string valor =
        "SELECT VALOR FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 31001";
    const std::string antes = sql(valor);
    naTela(kLinhas, 31001, [&] {
        // The supplier-update button too, although the showing enabled it: it writes the supplier.
        for (ui::SpeedButton* b : {modal().B_AtualizaCadForn, modal().B_Leitor, modal().B_Grava, modal().B_Novo,
                                   modal().SpeedButton6, modal().SpeedButton7})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(modal().B_Sair->isEnabled());
        linhas().fieldByName("VALOR").setAsFloat(1.0);
        EXPECT_THROW(modal().Grava(), db::Abort);
    });
    EXPECT_EQ(sql(valor), antes);
}

TEST_F(TelaModalidade, BoletoFieldGridTakesNoNewRow) {
    naTela(kLinhas, 31001, [&] {
        modal().Q_Grid.setSql("SELECT 'a' DESCRICAO_CAMPO, 'b' VALOR_CAMPO, 'c' NOME_CAMPO FROM DUAL");
        modal().Q_Grid.open();
        EXPECT_THROW(modal().Q_Grid.append(), db::Abort);
        EXPECT_EQ(modal().Q_Grid.recordCount(), 1);
    });
}

}  // namespace
