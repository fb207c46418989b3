// The tab "Despesas Financeiras" of the contract detail screen and its movement editor on the
// stand-in host database: the totals, the limit of the contract value, the species rule of the
// two modes, saving the contract before an add, the refusals before posting, the rights and the
// view-only look, and a save that fails in the database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_ContratoCambioDetalheMovimento.h"
#include "U_Datamodule_Library.h"
#include "contract_fixture.h"
#include "forms/C_PesquisaGlobal5.h"
#include "host_database.h"
#include "platform/ui/testing/scripted.h"

namespace {

using testsupport::date;
using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// Contract 900 (US$, value 1000, rate 5) holds two expenses, 300 US$ in the dollar account and
// 1000 R$ (200 US$) in the real one, and a bank movement of 2500 R$ (500 US$): 500 of expenses,
// 500 of movements, 500 open.
class ContractExpenses : public exchange_contracts::fixture::ContractFixture {
protected:
    void SetUp() override {
        host_.exec(R"(
            INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Exportadora Um'), (3, 'Outra');
            INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1), ('LIMITADO', 1);
            INSERT INTO KORVA__USUARIO (USUARIO, CODIGO_USUARIO, NOME, NO_INSERT, NO_UPDATE, NO_DELETE)
                VALUES ('LIMITADO', 5, 'Sem inclusão nem exclusão', 0, 0, 0);
            INSERT INTO KORVA__CONFIG_KORVA (PLANO_CONTAS_UNIFICADO) VALUES (0);
            INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Alfa');
            INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (10, 1, 'Centro');
            INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
            INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, CODIGO_EMPRESA,
                                                   SEQUENCIAL_AGENCIA, CODIGO_INDICE)
                VALUES (100, '1234-5', 'Movimento Alfa', 'S', 1, 10, 1), (101, '9999-0', 'Encerrada', 'N', 1, 10, 1),
                       (102, '5555-1', 'Dólar Alfa', 'S', 1, 10, 2), (103, '7777-7', 'De outra empresa', 'S', 3, 10, 1);
            INSERT INTO KORVA_FIN__ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO)
                VALUES (1, 'Crédito', 'C'), (2, 'Débito', 'D');
            INSERT INTO KORVA_FIN__HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO)
                VALUES (7, 'Crédito de câmbio', 1), (8, 'Tarifa de câmbio', 2), (9, 'IOF', 2);
            INSERT INTO KORVA_GER__EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)
                VALUES (4101, 'Despesas bancárias', 1, 1), (4199, 'Desativada', 0, 1), (4198, 'Fora do financeiro', 1, 0);
            INSERT INTO KORVA_FIS__CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, ATIVA, CODIGO_EMPRESA,
                                                   POSSUI_CENTRO_CUSTO)
                VALUES (1, 1102, 'Adiantamentos de câmbio', 1, 1, 0), (2, 4101, 'Despesas bancárias', 1, 1, 0);
            INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO,
                    CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, SEQUENCIAL_CONTA_CORRENTE,
                    CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, DATA_CREDITO, OBSERVACAO)
                VALUES (900, 1, 'CC-900', 'P', 1, 2, 46091, 1000, 5, 100, 1, 7, 46092, 'original'),
                       (901, 1, 'CC-901', 'P', 1, 2, 46091, 800, 5, 100, 1, 7, 46092, NULL);
            INSERT INTO KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO,
                    SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPENHO, CODIGO_HISTORICO, DATA, VALOR, TIPO)
                VALUES (51, 900, 102, 4101, 8, 46093, 300, 'D'), (52, 900, 100, 4101, 9, 46092, 1000, 'D'),
                       (53, 900, 100, 4101, 7, 46092, 2500, 'M');
            UPDATE HOSTDB_SEQUENCES SET NEXT_VALUE = 60 WHERE NAME = 'KORVA_FIN.SQ_CONTRATO_CAMBIO_MOVIMENTO';
        )");
        abreContratos(1);
        editor_ = detalhe_->F_ContratoCambioDetalheMovimento;
    }

    db::Query& mt() { return lista_->MainTable; }
    db::Query& movimentos() { return detalhe_->Q_MovimentoContrato; }
    db::Field& m(const char* name) { return movimentos().fieldByName(name); }
    std::string total(const char* campo) { return detalhe_->Q_ValidaValorMovimento.fieldByName(campo).text(); }
    int linhas(const std::string& where = "1 = 1") {
        return host_.value("SELECT COUNT(*) FROM KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO WHERE " + where).toInt();
    }
    // The footer under the expense grid, as the user reads it.
    QString rodape() const {
        auto* l = detalhe_->grdDespesasFinanceiras->findChild<QLabel*>("grdDespesasFinanceiras_Footer_VALOR");
        return l ? l->text() : QString("(no footer)");
    }
    std::string observacao(int contrato) {
        return host_.value("SELECT OBSERVACAO FROM KORVA_FIN__CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = ?", {contrato})
            .toString();
    }

    // Shows contract `id` for alteration (a new contract without one) on its expense tab and runs the script.
    void naAba(const std::function<void()>& script, std::optional<int> id = 900) {
        modal_.then(
            [&](ui::Form&) {
                abreAba();
                script();
                sai(*detalhe_);
            },
            "TF_ContratoCambioDetalhe");
        if (id) {
            ASSERT_TRUE(mt().locate("ID_CONTRATO_CAMBIO", *id));
            detalhe_->AlteraRegistro(mt());
        } else {
            detalhe_->NovoRegistro(mt());
        }
    }
    // The tab opened as a click on it opens it.
    void abreAba() {
        detalhe_->PageControl1->setActivePage(detalhe_->tsDespesasFinanceiras);
        detalhe_->PageControl1Change(detalhe_->PageControl1);
    }
    // The editor's next showing runs the script.
    void noEditor(const std::function<void()>& script) {
        modal_.then([&, script](ui::Form&) { script(); }, "TF_ContratoCambioDetalheMovimento");
    }
    // Leaves a screen still open without saving.
    void sai(TF_DetailGrid5& tela) {
        if (tela.isVisible() && !tela.modalFinished()) {
            if (tela.MainTable && !tela.SalvarBloqueado() &&
                (tela.MainTable->updatesPending() || RegistroAlterado(tela.MainTable)))
                boxes_.answer(ui::mrNo, "Deseja gravar");
            tela.B_Sair->Click();
        }
    }
    // Types into an editor field and leaves it as Tab does; false when the leave was refused.
    bool digita(QLineEdit* e, const QString& texto) {
        ui::SetFocus(e);
        e->selectAll();
        if (texto.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else QTest::keyClicks(e, texto);
        const bool saiu = editor_->SelectNext();
        ui::testkit::processEvents();
        return saiu;
    }
    // A new expense typed into the editor: account, history, budget code, date and value.
    void preenche(const QString& conta, const QString& valor, const QString& historico = "8") {
        EXPECT_TRUE(digita(editor_->DBEdit1, conta));
        EXPECT_TRUE(digita(editor_->DBEdit2, historico));
        EXPECT_TRUE(digita(editor_->DBEdit3, "4101"));
        EXPECT_TRUE(digita(editor_->DBEdit4, "15/03/2026"));
        EXPECT_TRUE(digita(editor_->DBEdit5, valor));
    }
    // The codes a search offers in column `coluna`, sorted; the dialog is left without a choice.
    std::vector<std::int64_t> oferecidos(ui::SpeedButton* botao, int coluna) {
        std::vector<std::int64_t> codigos;
        modal_.then(
            [&](ui::Form&) {
                auto& q = F_PesquisaGlobal5->Query;
                for (q.first(); !q.eof(); q.next()) codigos.push_back(q.fields()[coluna]->asInteger());
                F_PesquisaGlobal5->B_Cancela->Click();
            },
            "TF_PesquisaGlobal5");
        botao->Click();
        std::sort(codigos.begin(), codigos.end());
        return codigos;
    }

    TF_ContratoCambioDetalheMovimento* editor_ = nullptr;
};

TEST_F(ContractExpenses, TabListsTheExpensesWithTheTotalsInTheContractCurrency) {
    EXPECT_EQ(editor_->owner(), detalhe_);  // made with the contract screen and kept
    naAba([&] {
        EXPECT_EQ(detalhe_->lblValorContrato->text(), "Valor Contrato (US$)");
        EXPECT_EQ(detalhe_->lblValorMovimentoBancario->text(), "Valor Movimento Bancário (US$)");
        EXPECT_EQ(detalhe_->lblValorDespesasFinanceiras->text(), "Valor Despesas Financeiras (US$)");
        EXPECT_EQ(detalhe_->lblValorAberto->text(), "Valor Aberto (US$)");
        // Only the expenses are listed, by date; the bank movement counts in the totals only.
        EXPECT_EQ(movimentos().recordCount(), 2);
        movimentos().first();
        EXPECT_EQ(m("ID_CONTRATO_CAMBIO_MOVIMENTO").asInteger(), 52);
        EXPECT_EQ(m("DESCRICAO_HISTORICO").asString(), "IOF");
        EXPECT_EQ(m("CIFRA_MOEDA_CONTA").asString(), "R$");
        EXPECT_EQ(detalhe_->edtValorContrato->text(), "1.000,00");
        EXPECT_EQ(detalhe_->edtValorDespesasFinanceiras->text(), "500,00");
        EXPECT_EQ(detalhe_->edtValorMovimentoBancario->text(), "500,00");
        EXPECT_EQ(detalhe_->edtValorAberto->text(), "500,00");
        // The footer sums the accounts' own values, in the current row's account currency.
        EXPECT_EQ(rodape(), "(R$) 1.300,00");
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// The expenses may reach the contract value exactly, not a cent more; bank movements lower
// "Valor Aberto" but leave the expenses' room alone. An account in the contract's currency adds
// its value, another one its value divided by the rate.
TEST_F(ContractExpenses, LimitOfTheContractValueOnAdding) {
    struct Case {
        const char* conta;
        const char* valor;
        const char* excesso;  // nullptr: accepted
    };
    const Case cases[] = {
        {"5555-1", "500,01", "( US$  1000,01 ) está maior que o valor do contrato ( US$  1000,00 ). "},
        {"1234-5", "2500,05", "( US$  1000,01 ) está maior que o valor do contrato ( US$  1000,00 ). "},
        {"1234-5", "2500", nullptr},
        {"5555-1", "500", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conta) + " " + c.valor);
        host_.exec("DELETE FROM KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO WHERE ID_CONTRATO_CAMBIO_MOVIMENTO >= 60");
        const int antes = linhas();
        naAba([&] {
            noEditor([&] {
                preenche(c.conta, c.valor);
                if (c.excesso) boxes_.answer(ui::mrOk, QString::fromUtf8(c.excesso));
                editor_->B_Grava->Click();
                if (c.excesso) {
                    ASSERT_EQ(boxes_.shown().size(), 1u);
                    EXPECT_EQ(boxes_.shown()[0].type, ui::MsgType::Error);
                    EXPECT_TRUE(boxes_.shown()[0].text.startsWith("O valor total da(s) despesa(s) financeiras(s) ( "));
                    EXPECT_EQ(editor_->activeControl(), editor_->DBEdit5);
                    EXPECT_EQ(movimentos().state(), db::DatasetState::Insert);
                    EXPECT_EQ(linhas(), antes);
                    sai(*editor_);
                }
            });
            boxes_.clear();
            detalhe_->b_AdicionaDespesa->Click();
            EXPECT_EQ(detalhe_->edtValorAberto->text(), "500,00");
            EXPECT_EQ(detalhe_->edtValorDespesasFinanceiras->text(), c.excesso ? "500,00" : "1.000,00");
        });
        EXPECT_EQ(linhas(), antes + (c.excesso ? 0 : 1));
    }
    // The saved row: its own key, the contract, an expense, the value in the account's currency.
    EXPECT_EQ(host_
                  .value("SELECT ID_CONTRATO_CAMBIO || '/' || SEQUENCIAL_CONTA_CORRENTE || '/' || CODIGO_HISTORICO || "
                         "'/' || CODIGO_EMPENHO || '/' || VALOR || '/' || TIPO "
                         "FROM KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO WHERE ID_CONTRATO_CAMBIO_MOVIMENTO >= 60")
                  .toString(),
              "900/102/8/4101/500/D");
    EXPECT_EQ(
        host_.value("SELECT DATA FROM KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO WHERE ID_CONTRATO_CAMBIO_MOVIMENTO >= 60")
            .toDouble(),
        date(2026, 3, 15).days);
    EXPECT_TRUE(errors_.errors().empty());
}

// The expense converted by the editor rounds halves to the even digit; the database's sum of
// the other rows rounds them away from zero. Contract 901 at rate 10 with one other expense of
// 1,25 R$: it counts 0,13, the new 1,25 R$ counts 0,12.
TEST_F(ContractExpenses, ConversionOfTheNewRowAndTheDatabaseSumOfTheOthers) {
    host_.exec(
        "UPDATE KORVA_FIN__CONTRATO_CAMBIO SET VALOR_CAMBIO = 10 WHERE ID_CONTRATO_CAMBIO = 901;"
        "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO,"
        " SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPENHO, CODIGO_HISTORICO, DATA, VALOR, TIPO)"
        " VALUES (54, 901, 100, 4101, 8, 46092, 1.25, 'D')");
    mt().close();
    mt().open();
    struct Case {
        double valorContrato;
        const char* excesso;
    };
    const Case cases[] = {
        {0.24, "( US$  0,25 ) está maior que o valor do contrato ( US$  0,24 ). "},
        {0.25, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valorContrato);
        naAba(
            [&] {
                mt().fieldByName("VALOR_TOTAL").setAsFloat(c.valorContrato);
                detalhe_->AtualizaTotalMovimento();
                EXPECT_EQ(total("VALOR_DESPESA_CONTRATO"), "0,13");
                noEditor([&] {
                    preenche("1234-5", "1,25");
                    if (c.excesso) boxes_.answer(ui::mrOk, QString::fromUtf8(c.excesso));
                    editor_->B_Grava->Click();
                    sai(*editor_);
                });
                detalhe_->b_AdicionaDespesa->Click();
            },
            901);
    }
    EXPECT_EQ(linhas("ID_CONTRATO_CAMBIO = 901"), 2);
    EXPECT_TRUE(errors_.errors().empty());
}

// Altering an expense compares the others and its new value: 300 US$ raised to 800 fills the
// contract with the 200 US$ of the other one; a cent more is refused. Altering never saves the
// contract, and the account and date stay as stored.
TEST_F(ContractExpenses, AlteredExpenseLeavesItselfOutAndTheContractUnsaved) {
    naAba([&] {
        mt().fieldByName("OBSERVACAO").setAsString("alterada na tela");
        ASSERT_TRUE(movimentos().locate("ID_CONTRATO_CAMBIO_MOVIMENTO", 51));
        noEditor([&] {
            EXPECT_EQ(editor_->windowTitle(), "Contrato Câmbio - Detalhes Despesa Financeira");
            EXPECT_TRUE(editor_->vDespesasFinanceiras);
            EXPECT_TRUE(editor_->DBEdit1->isReadOnly());
            EXPECT_EQ(editor_->DBEdit1->Color(), ui::clMenu);
            EXPECT_FALSE(editor_->b_PesquisaConta->isEnabled());
            EXPECT_FALSE(editor_->DBEdit4->isEnabled());
            EXPECT_EQ(editor_->LabelValor->text(), "Valor (US$)");
            EXPECT_EQ(editor_->lbEmpenho->text(), "Empenho");
            boxes_.answer(ui::mrOk, "( US$  1000,01 )");
            EXPECT_TRUE(digita(editor_->DBEdit5, "800,01"));
            editor_->B_Grava->Click();
            EXPECT_EQ(movimentos().state(), db::DatasetState::Edit);
            EXPECT_TRUE(digita(editor_->DBEdit5, "800"));
            editor_->B_Grava->Click();
            ui::testkit::processEvents();
            EXPECT_TRUE(editor_->modalFinished());
        });
        detalhe_->b_AlteraDespesa->Click();
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);
        EXPECT_EQ(detalhe_->edtValorDespesasFinanceiras->text(), "1.000,00");
        EXPECT_EQ(observacao(900), "original");
    });
    EXPECT_EQ(
        host_.value("SELECT VALOR FROM KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO WHERE ID_CONTRATO_CAMBIO_MOVIMENTO = 51")
            .toDouble(),
        800);
    EXPECT_EQ(observacao(900), "original");
    EXPECT_EQ(boxes_.texts().filter("O valor total").size(), 1);  // 800 fits
    EXPECT_TRUE(errors_.errors().empty());
}

// Adding saves the contract first, as its own save button would, and puts it back into edit; a
// contract that fails its own checks stops the add before the editor opens.
TEST_F(ContractExpenses, AddingSavesTheContractFirstAndStopsWhenItsChecksFail) {
    naAba([&] {
        mt().fieldByName("OBSERVACAO").setAsString("gravada antes");
        noEditor([&] {
            EXPECT_EQ(observacao(900), "gravada antes");
            EXPECT_EQ(mt().state(), db::DatasetState::Edit);
            EXPECT_EQ(movimentos().state(), db::DatasetState::Insert);
            EXPECT_EQ(m("ID_CONTRATO_CAMBIO").asInteger(), 900);
            EXPECT_EQ(m("TIPO").asString(), "D");
            EXPECT_EQ(m("ID_CONTRATO_CAMBIO_MOVIMENTO").asInteger(), 60);
            EXPECT_EQ(editor_->activeControl(), editor_->DBEdit1);
            sai(*editor_);
        });
        detalhe_->b_AdicionaDespesa->Click();
        EXPECT_EQ(modal_.shownCount(), 2);

        mt().fieldByName("OBSERVACAO").setAsString("não gravada");
        mt().fieldByName("DATA_CREDITO").clear();
        boxes_.answer(ui::mrOk, "A data do movimento bancário precisa ser informada!");
        detalhe_->b_AdicionaDespesa->Click();
        EXPECT_EQ(modal_.shownCount(), 2);  // the editor did not open
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);
        EXPECT_EQ(observacao(900), "gravada antes");
        mt().fieldByName("DATA_CREDITO").setAsDateTime(date(2026, 3, 11));
    });
    EXPECT_EQ(linhas(), 3);
    EXPECT_TRUE(errors_.errors().empty());
}

// A new contract is inserted before its first expense; the expense takes its key.
TEST_F(ContractExpenses, FirstExpenseOfANewContractInsertsTheContract) {
    const int contratos = host_.value("SELECT COUNT(*) FROM KORVA_FIN__CONTRATO_CAMBIO").toInt();
    std::int64_t id = 0;
    naAba(
        [&] {
            auto f = [&](const char* n) -> db::Field& { return mt().fieldByName(n); };
            f("CODIGO_BANCO").setAsInteger(1);
            f("MOEDA").setAsInteger(2);
            f("CIFRA").setAsString("US$");
            f("DATA_CONTRATO").setAsDateTime(date(2026, 3, 10));
            f("NUMERO_CONTRATO").setAsString("CC-NOVO");
            f("VALOR_TOTAL").setAsFloat(100);
            f("VALOR_CAMBIO").setAsFloat(5);
            f("CONTA_CORRENTE").setAsString("1234-5");
            f("SEQUENCIAL_CONTA_CORRENTE").setAsInteger(100);
            f("CODIGO_CONTA_CONTABIL").setAsInteger(1);
            f("CODIGO_HISTORICO").setAsInteger(7);
            f("DATA_CREDITO").setAsDateTime(date(2026, 3, 12));
            id = f("ID_CONTRATO_CAMBIO").asInteger();
            abreAba();
            EXPECT_EQ(movimentos().recordCount(), 0);
            noEditor([&] {
                preenche("5555-1", "100");
                editor_->B_Grava->Click();
            });
            detalhe_->b_AdicionaDespesa->Click();
            EXPECT_EQ(mt().state(), db::DatasetState::Edit);
            EXPECT_EQ(detalhe_->edtValorDespesasFinanceiras->text(), "100,00");
        },
        std::nullopt);
    EXPECT_EQ(host_.value("SELECT COUNT(*) FROM KORVA_FIN__CONTRATO_CAMBIO").toInt(), contratos + 1);
    EXPECT_EQ(linhas("ID_CONTRATO_CAMBIO = " + std::to_string(id)), 1);
    EXPECT_TRUE(errors_.errors().empty());
}

// What the editor refuses before the row is posted, each with its box and its field: nothing is
// written and the editor stays open on the row.
TEST_F(ContractExpenses, RefusalsBeforePostingWriteNothing) {
    struct Case {
        const char* name;
        std::function<void()> muda;
        const char* mensagem;
        ui::MsgType tipo;
        const char* foco;  // the control that has the focus after the box
    };
    const Case cases[] = {
        {"inactive account", [this] { m("NUMERO_CONTA").setAsString("9999-0"); },
         "Conta corrente inexistente ou não está ativa !", ui::MsgType::Error, "DBEdit1"},
        {"another company's account", [this] { m("NUMERO_CONTA").setAsString("7777-7"); },
         "Conta corrente inexistente ou não está ativa !", ui::MsgType::Error, "DBEdit1"},
        {"unknown history", [this] { m("CODIGO_HISTORICO").setAsInteger(99); }, "Histórico Bancário inexistente!",
         ui::MsgType::Warning, "DBEdit2"},
        {"unknown budget code", [this] { m("CODIGO_EMPENHO").setAsInteger(4000); }, "Empenho inexistente!!",
         ui::MsgType::Warning, "DBEdit3"},
        {"no date", [this] { m("DATA").clear(); }, "A data precisa ser informada!", ui::MsgType::Warning, "DBEdit4"},
        {"no value", [this] { m("VALOR").clear(); }, "O valor precisa ser informado!", ui::MsgType::Warning, "DBEdit5"},
        {"rate 0 for another currency",
         [this] {
             m("NUMERO_CONTA").setAsString("1234-5");
             mt().fieldByName("VALOR_CAMBIO").setAsFloat(0);
         },
         "A cotação do contrato precisa ser informada para converter a despesa!", ui::MsgType::Error, "DBEdit5"},
        {"no rate for another currency",
         [this] {
             m("NUMERO_CONTA").setAsString("1234-5");
             mt().fieldByName("VALOR_CAMBIO").clear();
         },
         "A cotação do contrato precisa ser informada para converter a despesa!", ui::MsgType::Error, "DBEdit5"},
        {"inactive budget code", [this] { m("CODIGO_EMPENHO").setAsInteger(4199); }, "Empenho desativado!!",
         ui::MsgType::Warning, "DBEdit3"},
        {"budget code not for finance", [this] { m("CODIGO_EMPENHO").setAsInteger(4198); },
         "Empenho não ativado para o Financeiro!!", ui::MsgType::Warning, "DBEdit3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int antes = linhas();
        naAba([&] {
            noEditor([&] {
                preenche("5555-1", "10");
                c.muda();
                ui::SetFocus(editor_->DBEdit5);
                boxes_.clear();
                boxes_.answer(ui::mrOk, QString::fromUtf8(c.mensagem));
                editor_->B_Grava->Click();
                ASSERT_EQ(boxes_.shown().size(), 1u);
                EXPECT_EQ(boxes_.shown()[0].type, c.tipo);
                ASSERT_TRUE(editor_->activeControl());
                EXPECT_EQ(editor_->activeControl()->objectName(), c.foco);
                EXPECT_FALSE(editor_->modalFinished());
                EXPECT_EQ(movimentos().state(), db::DatasetState::Insert);
                EXPECT_EQ(linhas(), antes);
                sai(*editor_);
            });
            detalhe_->b_AdicionaDespesa->Click();
            mt().fieldByName("VALOR_CAMBIO").setAsFloat(5);
        });
        EXPECT_EQ(linhas(), antes);
    }
    EXPECT_TRUE(errors_.errors().empty());
}

// With the unified chart the budget code is a ledger account: the label and the words of the
// refusals say so.
TEST_F(ContractExpenses, UnifiedChartSpeaksOfLedgerAccounts) {
    host_.exec("UPDATE KORVA__CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1");
    naAba([&] {
        noEditor([&] {
            EXPECT_EQ(editor_->lbEmpenho->text(), "Conta Contábil");
            preenche("5555-1", "10");
            m("CODIGO_EMPENHO").setAsInteger(4000);
            boxes_.answer(ui::mrOk, "Conta contábil inexistente!!");
            editor_->B_Grava->Click();
            m("CODIGO_EMPENHO").setAsInteger(4199);
            boxes_.answer(ui::mrOk, "Conta contábil desativada!!");
            editor_->B_Grava->Click();
            sai(*editor_);
        });
        detalhe_->b_AdicionaDespesa->Click();
    });
    ASSERT_GE(boxes_.texts().size(), 2);
    EXPECT_EQ(boxes_.texts()[0], "Conta contábil inexistente!!");
    EXPECT_EQ(boxes_.texts()[1], "Conta contábil desativada!!");
}

// In expense mode only debit histories are offered and a credit history typed is refused; the
// context menu and the double click open the same editor in bank-movement mode, where it is
// accepted and the row stays an expense.
TEST_F(ContractExpenses, CreditHistoryRefusedForAnExpenseAcceptedInBankMovementMode) {
    naAba([&] {
        noEditor([&] {
            EXPECT_EQ(oferecidos(editor_->b_PesquisaHistorico, 1), (std::vector<std::int64_t>{8, 9}));
            boxes_.answer(ui::mrOk, "Histórico bancário não permitido! Informe históricos com Espécie Débito.");
            EXPECT_FALSE(digita(editor_->DBEdit2, "7"));
            ASSERT_EQ(boxes_.shown().size(), 1u);
            EXPECT_EQ(boxes_.shown()[0].caption, "Atenção");
            EXPECT_EQ(boxes_.shown()[0].type, ui::MsgType::Warning);
            EXPECT_TRUE(m("CODIGO_HISTORICO").isNull());
            EXPECT_EQ(editor_->activeControl(), editor_->DBEdit2);
            // A history not found only clears the description.
            EXPECT_TRUE(digita(editor_->DBEdit2, "99"));
            EXPECT_TRUE(m("DESCRICAO_HISTORICO").isNull());
            sai(*editor_);
        });
        detalhe_->b_AdicionaDespesa->Click();

        noEditor([&] {
            EXPECT_EQ(editor_->windowTitle(), "Contrato Câmbio - Detalhes Movimento Bancário");
            EXPECT_FALSE(editor_->vDespesasFinanceiras);
            EXPECT_EQ(oferecidos(editor_->b_PesquisaHistorico, 1), (std::vector<std::int64_t>{7, 8, 9}));
            preenche("5555-1", "10", "7");
            EXPECT_EQ(m("DESCRICAO_HISTORICO").asString(), "Crédito de câmbio");
            editor_->B_Grava->Click();
        });
        detalhe_->Adiciona1->trigger();

        noEditor([&] {
            EXPECT_EQ(editor_->windowTitle(), "Contrato Câmbio - Detalhes Movimento Bancário");
            EXPECT_EQ(m("CODIGO_HISTORICO").asInteger(), 7);
            EXPECT_TRUE(digita(editor_->DBEdit5, "20"));
            editor_->B_Grava->Click();
        });
        ASSERT_TRUE(movimentos().locate("CODIGO_HISTORICO", 7));
        // As a user's double click arrives: a click first.
        auto* grade = detalhe_->grdDespesasFinanceiras;
        const QPoint em = grade->visualRect(grade->model()->index(movimentos().currentRow(), 0)).center();
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, em);
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, em);
    });
    EXPECT_EQ(
        host_
            .value("SELECT VALOR || TIPO FROM KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO WHERE CODIGO_HISTORICO = 7 AND "
                   "ID_CONTRATO_CAMBIO_MOVIMENTO >= 60")
            .toString(),
        "20D");
    EXPECT_EQ(modal_.shownCount(), 6);  // three editors and the two searches besides the contract
    EXPECT_TRUE(errors_.errors().empty());
}

// The context menu's shortcuts work on the grid and win over the screen's own Insert (new
// contract): Insert adds, Enter alters, Ctrl+Delete deletes.
TEST_F(ContractExpenses, GridShortcutsRunTheContextMenu) {
    naAba([&] {
        auto* grade = detalhe_->grdDespesasFinanceiras;
        // Keys typed on the grid of the active screen (a closed editor gave the activation back).
        auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
            QApplication::setActiveWindow(detalhe_);
            ASSERT_TRUE(QTest::qWaitForWindowActive(detalhe_));
            ui::SetFocus(grade);
            QTest::keyClick(grade, k, mods);
        };
        noEditor([&] {
            EXPECT_EQ(editor_->windowTitle(), "Contrato Câmbio - Detalhes Movimento Bancário");
            EXPECT_EQ(movimentos().state(), db::DatasetState::Insert);
            sai(*editor_);
        });
        tecla(Qt::Key_Insert);
        ASSERT_TRUE(movimentos().locate("ID_CONTRATO_CAMBIO_MOVIMENTO", 51));
        noEditor([&] {
            EXPECT_EQ(movimentos().state(), db::DatasetState::Edit);
            EXPECT_EQ(m("ID_CONTRATO_CAMBIO_MOVIMENTO").asInteger(), 51);
            sai(*editor_);
        });
        tecla(Qt::Key_Return);
        boxes_.answer(ui::mrNo, "Deseja excluir registro?");
        tecla(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);  // the contract is neither saved nor a new one
    });
    EXPECT_EQ(modal_.shownCount(), 3);
    EXPECT_EQ(boxes_.texts().filter("Deseja excluir").size(), 1);
    EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(ContractExpenses, DeleteAsksThenRemovesTheRowAndRereadsTheTotals) {
    naAba([&] {
        ASSERT_TRUE(movimentos().locate("ID_CONTRATO_CAMBIO_MOVIMENTO", 51));
        boxes_.answer(ui::mrNo, "Deseja excluir registro?");
        detalhe_->b_ExcluirDespesa->Click();
        EXPECT_EQ(linhas(), 3);
        boxes_.answer(ui::mrYes, "Deseja excluir registro?");
        detalhe_->Exclui1->trigger();
        EXPECT_EQ(linhas("ID_CONTRATO_CAMBIO_MOVIMENTO = 51"), 0);
        EXPECT_EQ(movimentos().recordCount(), 1);
        EXPECT_EQ(detalhe_->edtValorDespesasFinanceiras->text(), "200,00");
        EXPECT_EQ(rodape(), "(R$) 1.000,00");
        EXPECT_EQ(observacao(900), "original");
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// Alter and delete on a contract without expenses do nothing, by button, menu or double click.
TEST_F(ContractExpenses, ActionsWithoutARowDoNothing) {
    naAba(
        [&] {
            EXPECT_EQ(movimentos().recordCount(), 0);
            detalhe_->b_AlteraDespesa->Click();
            detalhe_->b_ExcluirDespesa->Click();
            detalhe_->Modifica1->trigger();
            detalhe_->Exclui1->trigger();
            detalhe_->grdDespesasFinanceirasDblClick(detalhe_->grdDespesasFinanceiras);
        },
        901);
    EXPECT_EQ(modal_.shownCount(), 1);
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_TRUE(errors_.errors().empty());
}

// A user who may not insert or delete gets no editor and no question, and the contract is not
// saved for an add that could not happen.
TEST_F(ContractExpenses, DeniedInsertOrDeleteStopsBeforeTheContractIsSaved) {
    host_.exec("UPDATE KORVA__USUARIO SET NO_INSERT = 1, NO_DELETE = 1 WHERE USUARIO = 'LIMITADO'");
    host_.setUser("LIMITADO");
    naAba([&] {
        mt().fieldByName("OBSERVACAO").setAsString("não gravada");
        detalhe_->b_AdicionaDespesa->Click();
        detalhe_->Adiciona1->trigger();
        ASSERT_TRUE(movimentos().locate("ID_CONTRATO_CAMBIO_MOVIMENTO", 51));
        detalhe_->b_ExcluirDespesa->Click();
        EXPECT_EQ(observacao(900), "original");
    });
    EXPECT_EQ(modal_.shownCount(), 1);
    EXPECT_EQ(linhas(), 3);
    EXPECT_TRUE(errors_.errors().empty());
}

// Update denied: a contract opened for alteration is view-only and every way into the tab's
// actions does nothing; an expense of a new contract opens view-only in the editor.
TEST_F(ContractExpenses, UpdateDenied) {
    host_.exec("UPDATE KORVA__USUARIO SET NO_UPDATE = 1 WHERE USUARIO = 'LIMITADO'");
    host_.setUser("LIMITADO");
    naAba([&] {
        detalhe_->FormActivate(detalhe_);  // the view-only look comes with the activation
        for (QWidget* b : std::initializer_list<QWidget*>{detalhe_->b_AdicionaDespesa, detalhe_->b_AlteraDespesa,
                                                          detalhe_->b_ExcluirDespesa})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QAction* a : std::initializer_list<QAction*>{detalhe_->Adiciona1, detalhe_->Modifica1, detalhe_->Exclui1})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        ASSERT_TRUE(movimentos().locate("ID_CONTRATO_CAMBIO_MOVIMENTO", 51));
        // Code's clicks run a disabled control's handler: the handler itself refuses.
        detalhe_->b_AdicionaDespesa->Click();
        detalhe_->b_AlteraDespesa->Click();
        detalhe_->b_ExcluirDespesa->Click();
        detalhe_->Adiciona1->Click();
        detalhe_->grdDespesasFinanceirasDblClick(detalhe_->grdDespesasFinanceiras);
    });
    EXPECT_EQ(modal_.shownCount(), 1);
    EXPECT_EQ(linhas(), 3);

    host_.exec(
        "UPDATE KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO SET ID_CONTRATO_CAMBIO = 901 WHERE ID_CONTRATO_CAMBIO = 900");
    naAba(
        [&] {
            // A new contract is not view-only: its first expense is added, then opened view-only.
            auto f = [&](const char* n) -> db::Field& { return mt().fieldByName(n); };
            f("CODIGO_BANCO").setAsInteger(1);
            f("MOEDA").setAsInteger(2);
            f("DATA_CONTRATO").setAsDateTime(date(2026, 3, 10));
            f("VALOR_TOTAL").setAsFloat(100);
            f("CONTA_CORRENTE").setAsString("1234-5");
            f("CODIGO_CONTA_CONTABIL").setAsInteger(1);
            f("CODIGO_HISTORICO").setAsInteger(7);
            f("DATA_CREDITO").setAsDateTime(date(2026, 3, 12));
            noEditor([&] {
                preenche("5555-1", "10");
                editor_->B_Grava->Click();
            });
            detalhe_->b_AdicionaDespesa->Click();
            noEditor([&] {
                editor_->FormActivate(editor_);
                EXPECT_FALSE(editor_->B_Grava->isEnabled());
                EXPECT_TRUE(editor_->B_Sair->isEnabled());
                m("VALOR").setAsFloat(20);
                editor_->B_Grava->Click();  // refused by the base
                editor_->B_Sair->Click();
            });
            detalhe_->b_AlteraDespesa->Click();
        },
        std::nullopt);
    EXPECT_EQ(
        host_
            .value("SELECT MAX(VALOR) FROM KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO WHERE ID_CONTRATO_CAMBIO_MOVIMENTO "
                   ">= 60")
            .toDouble(),
        10);
    EXPECT_TRUE(errors_.errors().empty());
}

// A save that the database refuses (a trigger raises) is rolled back: no row, the totals as they
// were, the editor still open on the row in insert; the retried save writes it once.
TEST_F(ContractExpenses, FailedApplyLeavesNothingAndTheRetryWritesOnce) {
    host_.exec(
        "CREATE TRIGGER FALHA_DESPESA BEFORE INSERT ON KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO "
        "BEGIN SELECT RAISE(ABORT, 'gravação recusada pelo banco'); END;");
    naAba([&] {
        noEditor([&] {
            preenche("5555-1", "100");
            editor_->B_Grava->Click();
            ui::testkit::processEvents();
            EXPECT_EQ(errors_.errors().size(), 1u);
            EXPECT_FALSE(editor_->modalFinished());
            EXPECT_TRUE(movimentos().inEditMode());
            EXPECT_EQ(linhas(), 3);
            EXPECT_EQ(total("VALOR_DESPESA_CONTRATO"), "500,00");
            EXPECT_EQ(total("VALOR_ABERTO"), "500,00");
            host_.exec("DROP TRIGGER FALHA_DESPESA");
            editor_->B_Grava->Click();
            ui::testkit::processEvents();
            EXPECT_TRUE(editor_->modalFinished());
        });
        detalhe_->b_AdicionaDespesa->Click();
        EXPECT_EQ(detalhe_->edtValorDespesasFinanceiras->text(), "600,00");
    });
    EXPECT_EQ(linhas(), 4);
    EXPECT_EQ(linhas("ID_CONTRATO_CAMBIO_MOVIMENTO = 60 AND VALOR = 100"), 1);
    EXPECT_EQ(errors_.errors().size(), 1u);
}

}  // namespace
