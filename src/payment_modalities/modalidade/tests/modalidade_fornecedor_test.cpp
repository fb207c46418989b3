// The modality screen's update of the title's supplier record on the demo database: which
// statement a row runs by paying bank and modality, the refusals before the question, the
// failures that write nothing, and the PIX key check that runs first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "U_Datamodule_Library.h"
#include "platform/db/errors.h"
#include "platform/ui/testing/scripted.h"
#include "tela_modalidade_fixture.h"

namespace {

using ui::testkit::ScriptedModal;

constexpr std::int64_t kTitulo = 2001;       // supplier 7541: account and e-mail key; four rows
constexpr std::int64_t kAgencia = 2002;      // supplier 7542: its credit row's agency is "12-3"
constexpr std::int64_t kSemCadastro = 2003;  // supplier code 7559, which has no supplier row

const QString kPergunta = QStringLiteral("Confirma a atualização dos dados referente");
const QString kFeito = QStringLiteral("Dados atualizados!");
const QString kFalha = QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!");

// Joins the seven bank and PIX columns into one string, so a single comparison covers the whole
// record. Each column goes through coalesce because one NULL would turn the entire concatenation
// into NULL; supplier 7542, without a PIX key, reads as "237|450|7|99001|3||". The text ends at
// the equals sign, ready for the supplier code.
const char* const kFornecedorSql =
    "SELECT coalesce(CODIGO_BANCO, '') || '|' || coalesce(CODIGO_AGENCIA, '') || '|' || coalesce(DIGITO_AGENCIA, '') "
    "|| '|' || coalesce(CONTA_CORRENTE_FORNECEDOR, '') || '|' || coalesce(DIGITO_CONTA_CORRENTE, '') || '|' || "
    "coalesce(TIPO_CHAVE, '') || '|' || coalesce(CHAVE_PIX, '') FROM KORVA_MAT__FORNECEDOR WHERE CODIGO_FORNECEDOR = ";
// The supplier as the demo base stores it. The UPDATE that resets supplier 7541 between cases must
// restore exactly these values, so change both together.
const std::string kDemo7541 = "1|1200|1|300400|9|02|FINANCEIRO@CAMPOALEGRE.COM.BR";
const std::string kDemo7542 = "237|450|7|99001|3||";

class AtualizaFornecedor : public TelaModalidadeNaBaseDemo {
protected:
    // Queries the supplier table itself, so it shows what was written there and not what the
    // screen's row holds.
    std::string fornecedor(int codigo) { return sql(kFornecedorSql + std::to_string(codigo)); }
    // Sets a field of the row in memory only; nothing is posted, and an existing row must be in
    // edit mode first.
    void define(const char* c, const text::Variant& v) { linhas().fieldByName(c).setValue(v); }
    void clica() { modal().B_AtualizaCadForn->Click(); }
};

// Runs each case on a freshly opened screen: prepare the row, queue the answers, click, then
// compare supplier 7541 with the expected string. The account cases must leave the key alone and
// the key cases must leave the account alone.
TEST_F(AtualizaFornecedor, PayingBankAndModalityChooseTheStatement) {
    struct Caso {
        const char* nome;
        std::int64_t linha;
        // Empty when the row is used just as the screen shows it.
        std::function<void()> prepara;
        int resposta;
        std::string depois;  // supplier 7541 afterwards
        QStringList caixas;  // after the question
    };
    const Caso casos[] = {
        {"237 with 01: the row's account, the key untouched",
         40001,
         {},
         ui::mrYes,
         "341|321|5|777001|2|02|FINANCEIRO@CAMPOALEGRE.COM.BR",
         {kFeito}},
        {"341 with 45: only the key, no box", 40002, {}, ui::mrYes, "1|1200|1|300400|9|01|+5511987654321", {}},
        {"1 with 45: the account typed on the row, not the key",
         40004,
         [this] {
             // The agency is stored as a number, so "02020" arrives as 2020. The row gives no
             // agency digit, and the supplier's old digit "1" is replaced by an empty one:
             // "104|2020||123456|0|...".
             define("CODIGO_BANCO_FORNECEDOR", 104.0);
             define("CODIGO_AGENCIA_FORNECEDOR", "02020");
             define("CONTA_CORRENTE_FORNECEDOR", "123456");
             define("DIGITO_CONTA_FORNECEDOR", "0");
         },
         ui::mrYes,
         "104|2020||123456|0|02|FINANCEIRO@CAMPOALEGRE.COM.BR",
         {kFeito}},
        {"341 with 45, a lower-case e-mail: checked and stored in upper case",
         40002,
         [this] {
             define("TIPO_CHAVE", "02");
             define("CHAVE_PIX", "Contas@Campo.com");
         },
         ui::mrYes,
         "1|1200|1|300400|9|02|CONTAS@CAMPO.COM",
         {}},
        {"No runs nothing", 40001, {}, ui::mrNo, kDemo7541, {}},
        {"No for a PIX row runs nothing", 40002, {}, ui::mrNo, kDemo7541, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        naTela(kTitulo, c.linha, [&] {
            EXPECT_TRUE(modal().B_AtualizaCadForn->isEnabled());
            // The row may already be in edit mode once the screen is up, so edit() is called only
            // when needed.
            if (!linhas().inEditMode()) linhas().edit();
            if (c.prepara) c.prepara();
            // Cleared before the answers are queued, so that the count below covers this click
            // alone.
            mensagens->clear();
            mensagens->answer(c.resposta, kPergunta);
            for (const QString& t : c.caixas) mensagens->answer(ui::mrOk, t);
            clica();
            // One question plus the listed boxes: 2 texts where the success box is expected, 1 for
            // a key update or a "No". An extra box fails the case as surely as a missing one.
            EXPECT_EQ(mensagens->texts().size(), 1 + c.caixas.size()) << mensagens->texts().join(" / ").toStdString();
            // Read while the screen is still open and B_Grava has not been pressed: the click
            // alone must have written the supplier.
            EXPECT_EQ(fornecedor(7541), c.depois);
        });
        // The cases share one database and each expects to start from kDemo7541. Without this
        // reset, the account 341|321|5|777001|2 written by the first case would show up in the
        // second, which expects 1|1200|1|300400|9.
        host.exec(
            "UPDATE KORVA_MAT__FORNECEDOR SET CODIGO_BANCO = 1, CODIGO_AGENCIA = 1200, DIGITO_AGENCIA = '1', "
            "CONTA_CORRENTE_FORNECEDOR = 300400, DIGITO_CONTA_CORRENTE = '9', TIPO_CHAVE = '02', "
            "CHAVE_PIX = 'FINANCEIRO@CAMPOALEGRE.COM.BR' WHERE CODIGO_FORNECEDOR = 7541");
    }
    // Nothing else was touched: the other supplier and every modality row as stored.
    EXPECT_EQ(fornecedor(7542), kDemo7542);
    // Both values were only typed by the cases above, so finding either in the table would mean
    // that updating the supplier had also saved the row.
    EXPECT_EQ(sql("SELECT count(*) FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 2001 AND "
                  "(CHAVE_PIX = 'CONTAS@CAMPO.COM' OR CODIGO_AGENCIA_FORNECEDOR = '02020')"),
              "0");
}

// The key is checked after the user says yes but before any statement runs, so the refusal is the
// second box and the supplier keeps its key. The first key has no "@"; the second has 12 digits,
// neither 11 nor 14.
TEST_F(AtualizaFornecedor, PixKeyCheckRunsFirstAndItsRefusalWritesNothing) {
    struct Caso {
        const char* tipo;
        const char* chave;
        QString mensagem;
    };
    for (const Caso& c :
         {Caso{"02", "contas.campo.com", QStringLiteral("O padrão do Tipo Chave E-mail está incorreto")},
          Caso{"03", "754100000001", QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14")}}) {
        SCOPED_TRACE(c.chave);
        naTela(kTitulo, 40002, [&] {
            linhas().edit();
            define("TIPO_CHAVE", c.tipo);
            define("CHAVE_PIX", c.chave);
            mensagens->clear();
            mensagens->answer(ui::mrYes, kPergunta).answer(ui::mrOk, c.mensagem);
            clica();
            // An ASSERT, because the next line reads the second entry and must not run if it is
            // absent.
            ASSERT_EQ(mensagens->shown().size(), 2u);
            EXPECT_EQ(mensagens->shown()[1].type, ui::MsgType::Error);
            EXPECT_EQ(campo("CHAVE_PIX"), c.chave);  // kept for the user to correct
        });
        EXPECT_EQ(fornecedor(7541), kDemo7541);
    }
}

TEST_F(AtualizaFornecedor, FailuresWarnAndWriteNothing) {
    // An agency that is no number.
    naTela(kAgencia, 40005, [&] {
        // Confirms the premise: the row really carries the text that cannot be read as a number.
        EXPECT_EQ(campo("CODIGO_AGENCIA_FORNECEDOR"), "12-3");
        mensagens->answer(ui::mrYes, kPergunta).answer(ui::mrOk, kFalha);
        clica();
        EXPECT_EQ(mensagens->texts().size(), 2);
    });
    EXPECT_EQ(fornecedor(7542), kDemo7542);
    // A title whose supplier code has no supplier row (whose save the title screen refuses):
    // nothing to update is no success.
    naTela(
        kSemCadastro, 0,
        [&] {
            // Fills in the paying bank and a complete account, so that the absent supplier row is
            // what makes the update fail.
            define("CODIGO_BANCO_MODALIDADE", 237.0);
            define("CODIGO_BANCO_FORNECEDOR", 341.0);
            define("CODIGO_AGENCIA_FORNECEDOR", "1500");
            define("CONTA_CORRENTE_FORNECEDOR", "45120");
            mensagens->clear();
            mensagens->answer(ui::mrYes, kPergunta).answer(ui::mrOk, kFalha);
            clica();
            EXPECT_FALSE(mensagens->texts().contains(kFeito));
        },
        false);
    // The failed update must not have inserted the supplier either.
    EXPECT_EQ(sql("SELECT count(*) FROM KORVA_MAT__FORNECEDOR WHERE CODIGO_FORNECEDOR = 7559"), "0");
    // A QR-code row: its showing empties the key, which must not erase the supplier's.
    naTela(kTitulo, 40003, [&] {
        EXPECT_EQ(campo("CHAVE_PIX"), "");
        mensagens->clear();
        mensagens->answer(ui::mrYes, kPergunta).answer(ui::mrOk, kFalha);
        clica();
        EXPECT_EQ(mensagens->texts().size(), 2);
    });
    EXPECT_EQ(fornecedor(7541), kDemo7541);
}

TEST_F(AtualizaFornecedor, ViewOnlyScreenAndTitleWithAPayeeRefuseBeforeAsking) {
    host.exec("UPDATE KORVA__USUARIO SET NO_UPDATE = 1");
    naTela(kTitulo, 40001, [&] {
        mensagens->clear();
        clica();  // the handler itself refuses, whatever the button's state
        EXPECT_TRUE(mensagens->shown().empty());
    });
    // Restores the right to update, so that the refusals below come from the payee alone.
    host.exec("UPDATE KORVA__USUARIO SET NO_UPDATE = 0");
    host.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET CODIGO_FAVORECIDO = 7542 WHERE SEQUENCIAL_TITULO_PAGAR = 2001");
    // One account row and one PIX row, since the payee must block both kinds of update.
    for (std::int64_t id : {40001, 40002}) {
        naTela(kTitulo, id, [&] {
            EXPECT_FALSE(modal().B_AtualizaCadForn->isEnabled());
            mensagens->clear();
            clica();
            EXPECT_TRUE(mensagens->shown().empty());
        });
    }
    EXPECT_EQ(fornecedor(7541), kDemo7541);
}

TEST_F(AtualizaFornecedor, SupplierUpdateFailingInTheDatabaseLeavesSupplierAndRowAsTheyWere) {
    // Makes every supplier update fail inside the database. In SQLite, ABORT undoes the failing
    // statement but leaves an enclosing transaction open.
    host.exec(
        "CREATE TRIGGER recusa_fornecedor BEFORE UPDATE ON KORVA_MAT__FORNECEDOR "
        "BEGIN SELECT RAISE(ABORT, 'fornecedor recusado'); END");
    const std::string linhaSql =
        "SELECT CODIGO_BANCO_FORNECEDOR || '|' || CODIGO_AGENCIA_FORNECEDOR || '|' || CONTA_CORRENTE_FORNECEDOR || '|' "
        "|| TIPO_CONTA FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = ";
    // Read before the screen opens, as the stored values to compare with at the end.
    const std::string antes = sql(linhaSql + "40001"), antesPix = sql(linhaSql + "40002");
    for (std::int64_t id : {40001, 40002}) {
        naTela(kTitulo, id, [&] {
            // Taken after the screen has shown the row, because showing can itself change the
            // fields; only the effect of the click is compared.
            const db::DatasetState estado = linhas().state();
            const std::string chave = campo("CHAVE_PIX"), agencia = campo("CODIGO_AGENCIA_FORNECEDOR");
            mensagens->clear();
            mensagens->answer(ui::mrYes, kPergunta).answer(ui::mrOk, kFalha);
            clica();
            EXPECT_EQ(mensagens->texts().size(), 2);
            EXPECT_EQ(linhas().state(), estado);
            EXPECT_EQ(campo("CHAVE_PIX"), chave);
            EXPECT_EQ(campo("CODIGO_AGENCIA_FORNECEDOR"), agencia);
        });
    }
    // Dropped before the last part, so that the open transaction is the only reason left for a
    // refusal there.
    host.exec("DROP TRIGGER recusa_fornecedor");
    EXPECT_EQ(fornecedor(7541), kDemo7541);
    EXPECT_EQ(sql(linhaSql + "40001"), antes);
    EXPECT_EQ(sql(linhaSql + "40002"), antesPix);
    // Inside a transaction left open by someone else it would not be committed at once: refused.
    naTela(kTitulo, 40001, [&] {
        DataBase()->startTransaction();
        mensagens->clear();
        mensagens->answer(ui::mrYes, kPergunta).answer(ui::mrOk, kFalha);
        clica();
        // Ends the transaction before the screen closes. The rollback would also undo a supplier
        // update, so the proof of the refusal is the kFalha box, not the record read afterwards.
        DataBase()->rollback();
        EXPECT_EQ(mensagens->texts().size(), 2);
    });
    EXPECT_EQ(fornecedor(7541), kDemo7541);
}

TEST_F(AtualizaFornecedor, SaveChecksTheKeyOfAPixRowFirst) {
    naTela(kTitulo, 40002, [&] {
        linhas().edit();
        define("TIPO_CHAVE", "02");
        define("CHAVE_PIX", "sem.arroba");
        mensagens->answer(ui::mrOk, "O padrão do Tipo Chave E-mail está incorreto");
        modal().B_Grava->Click();
        // The refused save leaves the row in edit mode, so the key can be corrected on the spot.
        EXPECT_EQ(linhas().state(), db::DatasetState::Edit);
        // A good key is stored in upper case.
        define("CHAVE_PIX", "Contas@Campo.com");
        // Calls the key field's exit handler directly, without moving the focus; the upper-case
        // key goes into the row in memory.
        modal().DBM_chave_pixExit(nullptr);
        EXPECT_EQ(campo("CHAVE_PIX"), "CONTAS@CAMPO.COM");
    });
    // The refused save posted nothing and the later correction was never saved, so the table still
    // holds the demo phone key.
    EXPECT_EQ(sql("SELECT CHAVE_PIX FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 40002"),
              "+5511987654321");
}

}  // namespace
