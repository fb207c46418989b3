// The contract detail screen on the stand-in host database: the save checks in their order, the
// financial-product choice, locking, the field lookups and their refusals, the cost-object rules
// of the unified chart and the currency captions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "contract_fixture.h"
#include "forms/C_PesquisaGlobal5.h"
#include "host_database.h"
#include "platform/ui/testing/scripted.h"

#include <QTest>
#include <algorithm>

namespace {

using testsupport::date;
using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// Fixture for driving the modal detail screen by script. The tests queue the expected boxes and
// dialogs, open the screen through detalhe(), act inside its script, and then check the fields,
// the database and the boxes shown. The detail screen edits the list's own MainTable, so f() reads
// the same record inside the script and after the screen has closed. A script has to end with a
// save that succeeds or with sai(), because the screen is modal.
class ContractDetail : public exchange_contracts::fixture::ContractFixture {
protected:
    // The rows go in before the list is opened for company 1, so that the list and the screens
    // behind it find them.
    void SetUp() override {
        seed();
        // A new contract takes the company chosen in the list.
        abreContratos(1);
    }

    // The rows are built around refusals: company 2 is the head office of company 1, and the bank
    // accounts include one inactive (101), one of another bank (102) and one of another company
    // (103). Ledger accounts carry two numbers: the key CODIGO_CONTA_CONTABIL (1 to 5) and the
    // CONTA a user types (3101 to 3105). Changing a row here shifts the expected values of several
    // tests.
    void seed() {
        // Dates are stored as day numbers, 46091 being 2026-03-10. Products 1, 2 and 3 differ only
        // in description and starting day, so a contract date alone decides between them. Contract
        // 900 is complete, while 901 has no bank account, ledger account, cost object or product.
        host_.exec(R"(
            INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Exportadora Um'), (2, 'Matriz Dois');
            INSERT INTO KORVA_FIS__FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (2, 1);
            INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1), ('KORVA', 2);
            INSERT INTO KORVA__CONFIG_KORVA (PLANO_CONTAS_UNIFICADO) VALUES (1);
            INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Alfa'), (2, 'Banco Beta');
            INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (10, 1, 'Centro'), (20, 2, 'Porto');
            INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$'),
                                                                                  (3, 'Sem Cifra', NULL);
            INSERT INTO KORVA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, 46091, 5.25);
            INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, CODIGO_EMPRESA,
                                                   SEQUENCIAL_AGENCIA, CODIGO_INDICE)
                VALUES (100, '1234-5', 'Movimento Alfa', 'S', 1, 10, 1), (101, '9999-0', 'Encerrada', 'N', 1, 10, 1),
                       (102, '5555-1', 'Movimento Beta', 'S', 1, 20, 2), (103, '7777-7', 'Da Matriz', 'S', 2, 10, 1);
            INSERT INTO KORVA_FIN__PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO, OPERACAO, CODIGO_BANCO,
                                                       SEQUENCIAL_CONTA_CORRENTE, INICIO_VIGENCIA, ATIVO)
                VALUES (1, 'Pronto antigo', 'CP', 1, 100, 46024, 1),     -- 2026-01-02
                       (2, 'Pronto de março', 'CP', 1, 100, 46091, 1),   -- 2026-03-10
                       (3, 'Pronto futuro', 'CP', 1, 100, 46092, 1),     -- 2026-03-11
                       (4, 'ACC Alfa', 'ACC', 1, 100, 46023, NULL),
                       (5, 'Pronto Beta', 'CP', 2, 102, 46023, 1),
                       (6, 'Pronto inativo', 'CP', 1, 100, 46023, 0);
            INSERT INTO KORVA_FIN__HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO) VALUES (7, 'Crédito de câmbio');
            INSERT INTO KORVA_GER__EMPENHO (CODIGO_EMPENHO, DESCRICAO)
                VALUES (3101, 'Receita'), (3102, 'Despesa'), (3103, 'Banco'), (3104, 'Aberta'), (3105, 'Antiga');
            INSERT INTO KORVA_GER__OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO)
                VALUES (50, 'Exportação', 1), (51, 'Logística', 1), (52, 'Inativo', 0), (53, 'Fora da tabela', 1);
            INSERT INTO KORVA_FIS__CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, ATIVA, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO)
                VALUES (1, 3101, 'Receita de exportação', 1, 1, 1), (2, 3102, 'Despesa da matriz', 1, 2, 1),
                       (3, 3103, 'Bancos', 1, 1, 0), (4, 3104, 'Sem tabela', 1, 1, 1), (5, 3105, 'Antiga', 0, 1, 0);
            INSERT INTO KORVA_FIS__CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)
                VALUES (1, 50), (2, 50), (2, 51), (2, 52);
            INSERT INTO KORVA_GER__EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO) VALUES (3103, 1, 51);
            INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO, CODIGO_BANCO,
                    MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL,
                    CODIGO_HISTORICO, DATA_CREDITO, CODIGO_OBJETO_CUSTO, ID_PRODUTO_FINANCEIRO)
                VALUES (900, 1, 'CC-900', 'P', 1, 2, 46091, 1000, 5, 100, 1, 7, 46092, 50, 1),
                       (901, 1, 'CC-901', 'C', 1, 2, 46091, 500, 5, NULL, NULL, 7, 46092, NULL, NULL);
        )");
    }

    // This is the list's table and not a copy, so its current record is the one the detail screen
    // is editing, or has just saved.
    db::Query& mt() { return lista_->MainTable; }
    db::Field& f(const char* name) { return mt().fieldByName(name); }
    // The condition is pasted into the SQL as it stands. Without an argument, "1 = 1" counts all
    // contracts.
    int contratos(const std::string& where = "1 = 1") {
        return host_.value("SELECT COUNT(*) FROM KORVA_FIN__CONTRATO_CAMBIO WHERE " + where).toInt();
    }
    // 1 selects the unified chart of accounts and 0 the budget codes. The tests call this before
    // opening the screen, whose Label18 caption already depends on it.
    void plano(int valor) {
        host_.exec("UPDATE KORVA__CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = " + std::to_string(valor));
    }

    // A new contract that passes every check.
    void preenche() {
        // The values go straight into the fields and no edit is left, so no exit looks anything
        // up. Whatever an exit would have filled in has to be set here too, such as the bank's
        // name beside its code.
        f("CODIGO_BANCO").setAsInteger(1);
        f("BANCO").setAsString("Banco Alfa");
        f("MOEDA").setAsInteger(2);
        f("DATA_CONTRATO").setAsDateTime(date(2026, 3, 10));
        f("NUMERO_CONTRATO").setAsString("CC-1");
        f("VALOR_TOTAL").setAsFloat(2000);
        // Differs from the stored rate of 5.25, so a test can tell which one was used: 1500
        // converts to 7650 with this rate and to 7875 with the stored one.
        f("VALOR_CAMBIO").setAsFloat(5.1);
        f("CONTA_CORRENTE").setAsString("1234-5");
        // The key has to match the typed number above it: account 100 is '1234-5', active, and
        // belongs to bank 1 and company 1.
        f("SEQUENCIAL_CONTA_CORRENTE").setAsInteger(100);
        // Key 1 and CONTA 3101 are the same ledger account. Its only permitted cost object is 50,
        // the one set below, so the cost-object check leaves the record as it is.
        f("CODIGO_CONTA_CONTABIL").setAsInteger(1);
        f("CONTA").setAsInteger(3101);
        f("CODIGO_HISTORICO").setAsInteger(7);
        f("DATA_CREDITO").setAsDateTime(date(2026, 3, 12));
        f("CODIGO_OBJETO_CUSTO").setAsInteger(50);
    }

    // Runs the script on the detail screen shown for a new contract, or for contract `id`.
    void detalhe(const std::function<void()>& script, std::optional<int> id = std::nullopt) {
        // The script is queued first because the call that shows the screen returns only once the
        // screen has closed. For the same reason the script may be captured by reference.
        modal_.then([&](ui::Form&) { script(); }, "TF_ContratoCambioDetalhe");
        if (id) {
            // AlteraRegistro works on the current row, so the table has to be positioned first. A
            // failing ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(mt().locate("ID_CONTRATO_CAMBIO", *id));
            detalhe_->AlteraRegistro(mt());
        } else {
            detalhe_->NovoRegistro(mt());
        }
    }
    // Presses a search button and answers the dialog: the codes offered in column `coluna`
    // (sorted), choosing the row with the code `escolha` (or the first row).
    std::vector<std::int64_t> pesquisa(ui::SpeedButton* botao, int coluna, std::optional<std::int64_t> escolha = {}) {
        // Filled by the queued script while the dialog is open, which happens inside
        // botao->Click(). It is therefore complete when that call returns.
        std::vector<std::int64_t> oferecidos;
        modal_.then(
            [&](ui::Form&) {
                // Columns are read by position, because the code sits in a different place from
                // one search to another: column 0 for products, column 1 for ledger accounts and
                // cost objects.
                auto& q = F_PesquisaGlobal5->Query;
                for (q.first(); !q.eof(); q.next()) oferecidos.push_back(q.fields()[coluna]->asInteger());
                // The loop has run past the last row, so the cursor must be put back on a row
                // before B_OK takes the choice.
                if (escolha) q.locate(q.fields()[coluna]->name(), *escolha);
                else q.first();
                F_PesquisaGlobal5->B_OK->Click();
            },
            "TF_PesquisaGlobal5");
        botao->Click();
        // Sorting makes the comparison independent of the order in which the search lists its
        // rows.
        std::sort(oferecidos.begin(), oferecidos.end());
        return oferecidos;
    }
    // Leaves the screen without saving.
    void sai() {
        // The question about saving is answered only when the record has changes, since otherwise
        // the screen closes without asking. The answer is No, so nothing is written.
        if (mt().updatesPending() || RegistroAlterado(&mt())) boxes_.answer(ui::mrNo, "Deseja gravar");
        detalhe_->B_Sair->Click();
    }
    // Types into an edit (its tab shown) and leaves it as Tab does; false when the leave was refused.
    bool digita(QLineEdit* e, const QString& texto) {
        // Walks up through all the parents and brings each enclosing tab to the front, because a
        // control on a hidden page cannot take the focus.
        for (QWidget* p = e->parentWidget(); p; p = p->parentWidget())
            if (auto* aba = dynamic_cast<ui::TabSheet*>(p)) aba->pageControl()->setActivePage(aba);
        ui::SetFocus(e);
        // With everything selected, the typed text replaces the old content. Typing an empty text
        // would send no key at all, so that case deletes the selection instead.
        e->selectAll();
        if (texto.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else QTest::keyClicks(e, texto);
        // Moving to the next control is what runs the edit's exit. The result is kept before the
        // pending events are processed, so that callers can then check which control ended up with
        // the focus.
        const bool saiu = detalhe_->SelectNext();
        ui::testkit::processEvents();
        return saiu;
    }
};

// The save checks themselves are the rules' (contract_rules_test.cpp); here the screen shows a
// refusal as the rules give it: the box, the tab, the focus, and nothing written.
TEST_F(ContractDetail, SaveRefusalShowsItsBoxTabAndFocusWritingNothing) {
    struct Case {
        const char* fields;  // cleared, ';'-separated
        const char* message;
        const char* focus;  // the control that gets the focus
        const char* tab;
    };
    // The first row clears two required fields and expects only the currency's message, which
    // shows that the currency is checked before the credit date.
    const Case cases[] = {
        {"MOEDA;DATA_CREDITO", "A moeda precisa ser informada!", "DBEditMOEDA", "tsGeral"},
        {"DATA_CREDITO", "A data do movimento bancário precisa ser informada!", "cxDBDateEdit1", "tsLiberacaoCredito"},
    };
    const int antes = contratos();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        detalhe([&] {
            preenche();
            // The fields are cleared after preenche(), so the listed ones are the only reason for
            // a refusal.
            for (const QString& name : QString(c.fields).split(';')) f(name.toStdString().c_str()).clear();
            // Start from the other tab: the refusal must bring its own.
            detalhe_->PageControl1->setActivePage(std::string(c.tab) == "tsGeral" ? detalhe_->tsLiberacaoCredito
                                                                                  : detalhe_->tsGeral);
            // Drops the boxes of the previous case, so the count below covers this save alone.
            boxes_.clear();
            boxes_.answer(ui::mrOk, QString::fromUtf8(c.message));
            detalhe_->B_Grava->Click();
            // Exactly one box: the checks stop at the first refusal and do not go on to report the
            // second empty field.
            ASSERT_EQ(boxes_.shown().size(), 1u);
            EXPECT_EQ(boxes_.shown()[0].type, ui::MsgType::Information);
            EXPECT_EQ(detalhe_->PageControl1->activePage()->objectName(), c.tab);
            ASSERT_TRUE(detalhe_->activeControl());
            EXPECT_EQ(detalhe_->activeControl()->objectName(), c.focus);
            // The record is still being inserted and the screen is still open, so the user can
            // correct the field without typing everything again.
            EXPECT_EQ(mt().state(), db::DatasetState::Insert);
            EXPECT_FALSE(detalhe_->modalFinished());
            EXPECT_EQ(contratos(), antes);
            sai();
        });
    }
    EXPECT_TRUE(errors_.errors().empty());
}

// Altering: the account edit is locked, so a contract stored without an account is not asked for
// one; the next check speaks instead.
TEST_F(ContractDetail, AccountCheckOnlyForNewContracts) {
    detalhe(
        [&] {
            // Contract 901 has neither a bank account nor a ledger account. If the bank account
            // were checked here, its message would come before the one queued below.
            EXPECT_FALSE(detalhe_->DBEditCONTA_CORRENTE->isEnabled());
            boxes_.answer(ui::mrOk, "A conta contábil precisa ser informada!");
            detalhe_->B_Grava->Click();
            EXPECT_EQ(mt().state(), db::DatasetState::Edit);
            sai();
        },
        901);
    // One box in the whole run: nothing was changed, so sai() met no question about saving.
    EXPECT_EQ(boxes_.texts().size(), 1);
}

// A successful save closes the screen by itself, so the script has no sai(). The columns are then
// read back from the database and the operation's caption from the list's table.
TEST_F(ContractDetail, SavedContractWritesItsColumnsAndOperationText) {
    detalhe([&] {
        preenche();
        f("OPERACAO").setAsString("E");
        detalhe_->B_Grava->Click();
    });
    ASSERT_EQ(contratos("NUMERO_CONTRATO = 'CC-1'"), 1);
    // Joining the columns with || makes the whole result null if one of them is null, so a single
    // comparison also catches a column that was not written.
    EXPECT_EQ(
        host_
            .value("SELECT OPERACAO || '/' || CODIGO_BANCO || '/' || MOEDA || '/' || CODIGO_OBJETO_CUSTO || '/' || "
                   "SEQUENCIAL_CONTA_CORRENTE FROM KORVA_FIN__CONTRATO_CAMBIO WHERE NUMERO_CONTRATO = 'CC-1'")
            .toString(),
        "E/1/2/50/100");
    // The table still stands on the saved record, and the stored code E shows there as the text
    // ACE.
    EXPECT_EQ(f("DESCRICAO_OPERACAO").asString(), "ACE");
    EXPECT_EQ(errors_.errors(), std::vector<std::string>{});
}

// The cost-object check of the unified chart on saving (ledger accounts 3101: one allowed
// object, 50; 3102: three listed, 52 of them inactive; 3103: no cost centre).
TEST_F(ContractDetail, CostObjectCheckOnSaving) {
    // contaContabil is the key and conta the number of the same ledger account, so each row has to
    // give a matching pair, such as 2 with 3102.
    struct Case {
        const char* name;
        int plano;
        int contaContabil, conta;
        std::optional<int> objeto;
        bool refused;
        std::optional<int> saved;  // the cost object written
    };
    // Account 2 lists objects 50, 51 and 52. Object 53 is refused as unlisted and 52 as inactive,
    // while 51 passes. Account 1 lists only 50, so 53 is replaced by 50 without a message. Account
    // 3 has no cost centre, so 51 is cleared. With budget codes the same 53 that was refused first
    // is written unchanged.
    const Case cases[] = {
        {"several allowed, unlisted", 1, 2, 3102, 53, true, {}},
        {"several allowed, listed but inactive", 1, 2, 3102, 52, true, {}},
        {"several allowed, empty", 1, 2, 3102, {}, true, {}},
        {"several allowed, listed", 1, 2, 3102, 51, false, 51},
        {"one allowed: filled in, no error", 1, 1, 3101, 53, false, 50},
        {"no cost centre: cleared", 1, 3, 3103, 51, false, {}},
        {"budget codes: no check", 0, 2, 3102, 53, false, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plano(c.plano);
        // Counted again for each case, because the accepted ones add a contract each.
        const int antes = contratos();
        detalhe([&] {
            preenche();
            f("CODIGO_CONTA_CONTABIL").setAsInteger(c.contaContabil);
            f("CONTA").setAsInteger(c.conta);
            if (c.objeto) f("CODIGO_OBJETO_CUSTO").setAsInteger(*c.objeto);
            else f("CODIGO_OBJETO_CUSTO").clear();
            boxes_.clear();
            if (c.refused)
                boxes_.answer(ui::mrOk,
                              "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
            detalhe_->B_Grava->Click();
            // Only a refusal leaves the screen open, so only then does the script have to close
            // it.
            if (c.refused) {
                ASSERT_EQ(boxes_.shown().size(), 1u);
                EXPECT_EQ(boxes_.shown()[0].type, ui::MsgType::Error);
                EXPECT_EQ(contratos(), antes);
                sai();
            }
        });
        if (!c.refused) {
            EXPECT_EQ(contratos(), antes + 1);
            // The new contract is found by the key that the table's current record holds after
            // saving. A null cost object reads as an empty string, which is what an empty c.saved
            // is compared with.
            EXPECT_EQ(
                host_
                    .value("SELECT CODIGO_OBJETO_CUSTO FROM KORVA_FIN__CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = ?",
                           {f("ID_CONTRATO_CAMBIO").value()})
                    .toString(),
                c.saved ? std::to_string(*c.saved) : std::string());
        }
    }
    EXPECT_TRUE(errors_.errors().empty());
}

// The automatic choice on a new contract: a stored product is kept; an empty one becomes the
// newest product in force on the contract day for its bank, account and operation.
TEST_F(ContractDetail, AutomaticProductChoice) {
    struct Case {
        const char* name;
        const char* operacao;
        int banco, conta;
        std::optional<text::DateTime> data;
        std::optional<int> armazenado;
        std::optional<int> escolhido;
    };
    // For bank 1 and account 100 the active CP products start on 2, 10 and 11 March or January:
    // product 1 on 2 January, 2 on 10 March, 3 on 11 March. A contract of 9 March gets 1, of 10
    // March gets 2 and of 11 March gets 3. Contract operation P looks for CP products and C for
    // ACC. Bank and account must both match, so bank 1 with account 102 finds none.
    const Case cases[] = {
        {"stored product kept", "P", 1, 100, date(2026, 3, 10), 1, 1},
        {"starting on the contract day", "P", 1, 100, date(2026, 3, 10), {}, 2},
        {"time of day on the contract date", "P", 1, 100, date(2026, 3, 10, 17, 30), {}, 2},
        {"the day before: the older one", "P", 1, 100, date(2026, 3, 9), {}, 1},
        {"the next day: the newest", "P", 1, 100, date(2026, 3, 11), {}, 3},
        {"before every product", "P", 1, 100, date(2025, 12, 31), {}, {}},
        {"ACC contract", "C", 1, 100, date(2026, 3, 10), {}, 4},
        {"ACE: none", "E", 1, 100, date(2026, 3, 10), {}, {}},
        {"other bank's account", "P", 2, 102, date(2026, 3, 10), {}, 5},
        {"account of another bank", "P", 1, 102, date(2026, 3, 10), {}, {}},
        {"no contract date", "P", 1, 100, {}, {}, {}},
    };
    // No screen is opened here. The detail screen is handed the list's table directly, which is
    // all the choice needs.
    detalhe_->MainTable = &mt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh record and cancels it at the end, so no contract is written and
        // no value carries over to the next case.
        mt().insert();
        f("OPERACAO").setAsString(c.operacao);
        f("CODIGO_BANCO").setAsInteger(c.banco);
        f("SEQUENCIAL_CONTA_CORRENTE").setAsInteger(c.conta);
        if (c.data) f("DATA_CONTRATO").setAsDateTime(*c.data);
        if (c.armazenado) {
            f("ID_PRODUTO_FINANCEIRO").setAsInteger(*c.armazenado);
            // A text that no product has. It keeps a case with a stored product apart from one
            // whose description was looked up.
            f("PRODUTO_FINANCEIRO").setAsString("guardado");
        }
        detalhe_->alimentaInformacoesProduto();
        EXPECT_EQ(f("ID_PRODUTO_FINANCEIRO").isNull(), !c.escolhido);
        if (c.escolhido) {
            EXPECT_EQ(f("ID_PRODUTO_FINANCEIRO").asInteger(), *c.escolhido);
        }
        if (!c.escolhido) {
            EXPECT_TRUE(f("PRODUTO_FINANCEIRO").isNull());
        }
        // Only a product chosen by the call is compared with its description in the database,
        // because the stored case holds the made-up text.
        if (c.escolhido && !c.armazenado) {
            EXPECT_EQ(f("PRODUTO_FINANCEIRO").asString(),
                      host_
                          .value("SELECT DESCRICAO FROM KORVA_FIN__PRODUTO_FINANCEIRO WHERE ID_PRODUTO_FINANCEIRO = ?",
                                 {*c.escolhido})
                          .toString());
        }
        mt().cancel();
    }
}

// The typed product and the search accept the same days: validity starting on the contract
// date or before, for the contract's bank, account and operation; the search also leaves out
// inactive products.
TEST_F(ContractDetail, TypedProductAndSearchAgree) {
    detalhe([&] {
        preenche();
        // Product 2 starts on 10 March, the contract date that preenche() sets, so the starting
        // day itself counts as valid.
        EXPECT_TRUE(digita(detalhe_->NumEditProdutoFinanceiro, "2"));
        EXPECT_EQ(f("PRODUTO_FINANCEIRO").asString(), "Pronto de março");

        boxes_.answer(ui::mrOk, "Produto Financeiro não encontrado para esse Banco, Conta Corrente e Data Validade.");
        // Product 3 starts one day after the contract date. The result of digita() is not used, as
        // the focus check below shows that the leave was refused.
        digita(detalhe_->NumEditProdutoFinanceiro, "3");
        EXPECT_TRUE(f("ID_PRODUTO_FINANCEIRO").isNull());
        EXPECT_TRUE(f("PRODUTO_FINANCEIRO").isNull());
        EXPECT_EQ(boxes_.shown().back().type, ui::MsgType::Warning);
        EXPECT_EQ(detalhe_->activeControl(), detalhe_->NumEditProdutoFinanceiro);  // sent back to it

        // Of the six products, 3 starts too late, 4 is an ACC product, 5 belongs to bank 2 and 6
        // is inactive, which leaves 1 and 2.
        EXPECT_EQ(pesquisa(detalhe_->BtnBuscaProdutoFinanceiro, 0, 2), (std::vector<std::int64_t>{1, 2}));
        EXPECT_EQ(f("ID_PRODUTO_FINANCEIRO").asInteger(), 2);
        EXPECT_EQ(f("PRODUTO_FINANCEIRO").asString(), "Pronto de março");

        // Prerequisites come first, the bank before the account. The product field still has the
        // focus: going to the bank leaves it, and its own check of the product says so once more.
        f("CODIGO_BANCO").clear();
        f("SEQUENCIAL_CONTA_CORRENTE").clear();
        const std::size_t antes = boxes_.shown().size();
        boxes_.answer(ui::mrOk, "O Banco não foi informado. Por favor Verifique!");
        boxes_.answer(ui::mrOk, "O Banco não foi informado. Por favor Verifique!");
        detalhe_->BtnBuscaProdutoFinanceiro->Click();
        EXPECT_EQ(boxes_.shown().size(), antes + 2);
        EXPECT_EQ(boxes_.shown().back().type, ui::MsgType::Warning);
        EXPECT_EQ(detalhe_->activeControl(), detalhe_->DBEditCODIGO_BANCO);
        sai();
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// Altering locks the fields that define the deal and a new contract opens them. The colour has to
// follow the lock, so both are checked on each control.
TEST_F(ContractDetail, LockingForNewAndAlteredContracts) {
    auto travados = [&] {
        return std::vector<QWidget*>{detalhe_->cxDBRadioGroupOPERACAO,
                                     detalhe_->DBEditCODIGO_BANCO,
                                     detalhe_->SpeedButton1,
                                     detalhe_->NumEditProdutoFinanceiro,
                                     detalhe_->BtnBuscaProdutoFinanceiro,
                                     detalhe_->DBEditMOEDA,
                                     detalhe_->SpeedButton2,
                                     detalhe_->DBEditVALOR_CAMBIO,
                                     detalhe_->DBEditCONTA_CORRENTE,
                                     detalhe_->SpeedButton3,
                                     detalhe_->cxDBDateEdit1};
    };
    // The same screen is opened three times in a row, which shows that a new contract undoes the
    // locks of the one before and that altering sets them again.
    for (bool alterando : {true, false, true}) {
        SCOPED_TRACE(alterando ? "altering" : "new");
        detalhe(
            [&] {
                for (QWidget* w : travados()) {
                    SCOPED_TRACE(w->objectName().toStdString());
                    EXPECT_EQ(w->isEnabled(), !alterando);
                    EXPECT_EQ(ui::control(w)->Color(), alterando ? ui::clMenu : ui::clWhite);
                }
                // The converted total is calculated, so it stays disabled in both modes.
                EXPECT_FALSE(detalhe_->DBEditVALOR_TOTAL_CONVERSAO->isEnabled());
                EXPECT_EQ(detalhe_->PageControl1->activePage(), detalhe_->tsGeral);
                EXPECT_EQ(detalhe_->lblNomeEmpresa->text(),
                          QString::fromStdString(lista_->Q_Empresa.fieldByName("RAZAO_SOCIAL").asString()));
                sai();
            },
            alterando ? std::optional<int>(900) : std::nullopt);
    }
}

// Leaving the account field: refusals keep the user in the field (or send them to the bank).
TEST_F(ContractDetail, AccountExit) {
    struct Case {
        const char* name;
        std::optional<int> banco;
        const char* conta;
        const char* message;  // nullptr: accepted
        ui::MsgType type;
    };
    // Account 7777-7 belongs to company 2. Although that is the head office of company 1, its bank
    // accounts are refused here, unlike its ledger accounts.
    const Case cases[] = {
        {"bank missing", {}, "1234-5", "É Necessário Informar o Banco!", ui::MsgType::Warning},
        {"inactive", 1, "9999-0", "Conta Corrente inexistente ou não está ativa!", ui::MsgType::Information},
        {"of another bank", 1, "5555-1", "Conta Corrente inexistente ou não está ativa!", ui::MsgType::Information},
        {"of another company", 1, "7777-7", "Conta Corrente inexistente ou não está ativa!", ui::MsgType::Information},
        {"found", 1, "1234-5", nullptr, ui::MsgType::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detalhe([&] {
            f("DATA_CONTRATO").setAsDateTime(date(2026, 3, 10));
            if (c.banco) f("CODIGO_BANCO").setAsInteger(*c.banco);
            // Account key 999 and product 5 stand for values left from an earlier choice. A
            // refused account has to clear both, while an accepted one replaces the key with 100.
            f("SEQUENCIAL_CONTA_CORRENTE").setAsInteger(999);
            f("ID_PRODUTO_FINANCEIRO").setAsInteger(5);
            boxes_.clear();
            if (c.message) boxes_.answer(ui::mrOk, QString::fromUtf8(c.message));
            const bool saiu = digita(detalhe_->DBEditCONTA_CORRENTE, c.conta);
            if (c.message) {
                EXPECT_FALSE(saiu);
                ASSERT_EQ(boxes_.shown().size(), 1u);
                EXPECT_EQ(boxes_.shown()[0].type, c.type);
                // Without a bank the user is sent to the bank field, since the account cannot be
                // looked up until that is filled. Otherwise the focus stays on the account.
                EXPECT_EQ(detalhe_->activeControl(), c.banco ? static_cast<QWidget*>(detalhe_->DBEditCONTA_CORRENTE)
                                                             : detalhe_->DBEditCODIGO_BANCO);
                if (c.banco) {
                    EXPECT_TRUE(f("SEQUENCIAL_CONTA_CORRENTE").isNull());
                    EXPECT_TRUE(f("ID_PRODUTO_FINANCEIRO").isNull());
                }
            } else {
                EXPECT_TRUE(saiu);
                EXPECT_TRUE(boxes_.shown().empty());
                EXPECT_EQ(f("SEQUENCIAL_CONTA_CORRENTE").asInteger(), 100);
                EXPECT_EQ(f("DESC_CONTA_CORRENTE").asString(), "Movimento Alfa");
                EXPECT_EQ(f("CIFRA_CC").asString(), "R$");
                EXPECT_EQ(f("CODIGO_INDICE_CC").asInteger(), 1);
                // Both captions take the symbol of the account's currency, here R$ from index 1,
                // and not that of the contract's currency.
                EXPECT_EQ(detalhe_->lblValorContratoCC->text(), "Valor Contrato (R$)");
                EXPECT_EQ(detalhe_->lblValorLiquido->text(), "Valor Líquido (R$)");
                EXPECT_EQ(f("ID_PRODUTO_FINANCEIRO").asInteger(), 5);  // a product already there stays
            }
            boxes_.clear();
            // Puts back a bank and an account that belong together, so an exit that runs while the
            // screen closes finds nothing to refuse.
            f("CONTA_CORRENTE").setAsString("1234-5");
            f("CODIGO_BANCO").setAsInteger(1);
            sai();
        });
    }
    EXPECT_TRUE(errors_.errors().empty());
}

// A choice in a search goes into the field and runs the field's exit.
TEST_F(ContractDetail, BankSearchRunsTheBankExit) {
    detalhe([&] {
        // The date and the account are set beforehand, so once the bank is known the automatic
        // product choice has all it needs.
        f("DATA_CONTRATO").setAsDateTime(date(2026, 3, 10));
        f("SEQUENCIAL_CONTA_CORRENTE").setAsInteger(100);
        modal_.then(
            [&](ui::Form&) {
                // This dialog is driven by its search word instead of pesquisa(). "alfa" matches
                // only Banco Alfa despite the lower case, and the bank is expected in the field
                // although the script never presses B_OK.
                QTest::keyClicks(F_PesquisaGlobal5->Word_Search, "alfa");
                F_PesquisaGlobal5->B_Localiza->Click();
            },
            "TF_PesquisaGlobal5");
        detalhe_->SpeedButton1->Click();
        EXPECT_EQ(f("CODIGO_BANCO").asInteger(), 1);
        EXPECT_EQ(f("BANCO").asString(), "Banco Alfa");
        EXPECT_EQ(detalhe_->DBEditBANCO->text(), "Banco Alfa");
        // The product proves that the bank's exit ran: 2 is the newest one in force on 10 March
        // for bank 1 and account 100.
        EXPECT_EQ(f("ID_PRODUTO_FINANCEIRO").asInteger(), 2);
        sai();
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// Cancelling does not keep the earlier account: it empties the field, and the account's key,
// description and product go with it.
TEST_F(ContractDetail, CancelledAccountSearchClearsAccountAndProduct) {
    detalhe([&] {
        preenche();
        f("ID_PRODUTO_FINANCEIRO").setAsInteger(2);
        f("DATA_CONTRATO").setAsDateTime(date(2025, 12, 1));  // no product in force: the choice finds none
        modal_.then([&](ui::Form&) { F_PesquisaGlobal5->B_Cancela->Click(); }, "TF_PesquisaGlobal5");
        detalhe_->SpeedButton3->Click();
        EXPECT_TRUE(f("CONTA_CORRENTE").isNull());
        EXPECT_TRUE(f("SEQUENCIAL_CONTA_CORRENTE").isNull());
        EXPECT_TRUE(f("DESC_CONTA_CORRENTE").isNull());
        EXPECT_TRUE(f("ID_PRODUTO_FINANCEIRO").isNull());
        sai();
    });
}

// Ledger account and history exits: not found refuses the leave; a parent company's account counts.
TEST_F(ContractDetail, LedgerAccountAndHistoryExits) {
    detalhe([&] {
        preenche();
        boxes_.answer(ui::mrOk, "Conta Contábil inexistente ou não está ativa!");
        // Account 3105 exists but is inactive, and it gets the same message as an unknown number.
        // The key and description of the earlier account are cleared.
        EXPECT_FALSE(digita(detalhe_->DBEditCODIGO_CONTA_CONTABIL, "3105"));
        EXPECT_TRUE(f("CODIGO_CONTA_CONTABIL").isNull());
        EXPECT_TRUE(f("DESC_CONTA_CONTABIL").isNull());

        // The user types the number 3102 and the field receives the key 2. The account belongs to
        // company 2, accepted as the head office of company 1.
        EXPECT_TRUE(digita(detalhe_->DBEditCODIGO_CONTA_CONTABIL, "3102"));
        EXPECT_EQ(f("CODIGO_CONTA_CONTABIL").asInteger(), 2);
        EXPECT_EQ(f("DESC_CONTA_CONTABIL").asString(), "Despesa da matriz");

        boxes_.answer(ui::mrOk, "Histórico Bancário inexistente!");
        EXPECT_FALSE(digita(detalhe_->DBEditCODIGO_HISTORICO, "99"));
        EXPECT_TRUE(f("DESC_HISTORICO").isNull());
        EXPECT_EQ(detalhe_->activeControl(), detalhe_->DBEditCODIGO_HISTORICO);
        EXPECT_TRUE(digita(detalhe_->DBEditCODIGO_HISTORICO, "7"));
        EXPECT_EQ(f("DESC_HISTORICO").asString(), "Crédito de câmbio");
        // An empty history code is no error: the leave is accepted without a box and only the
        // description is cleared.
        EXPECT_TRUE(digita(detalhe_->DBEditCODIGO_HISTORICO, ""));
        EXPECT_TRUE(f("DESC_HISTORICO").isNull());
        EXPECT_EQ(boxes_.texts().size(), 2) << boxes_.texts().join("|").toStdString();
        sai();
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// verifica_conta_contabil with the unified chart: what each account profile does to the cost object.
TEST_F(ContractDetail, UnifiedChartCostObjectProfile) {
    struct Case {
        const char* name;
        std::optional<int> conta;
        std::optional<int> objeto;  // after the call
        bool botao;
        bool somenteLeitura;
    };
    // Objects come from the account's own list: 3101 has just 50, which replaces the 51 set before
    // the call. 3102 lists several and 3104 none, so both keep 51 and leave the choice to the
    // user. Accounts that are missing, unknown or without a cost centre lose the object.
    const Case cases[] = {
        {"cost centre, one object: filled and locked", 3101, 50, false, true},
        {"cost centre, several objects (parent company's account)", 3102, 51, true, false},
        {"cost centre, no object listed", 3104, 51, true, false},
        {"no cost centre: cleared and locked", 3103, {}, false, true},
        {"account not found: cleared and locked", 9999, {}, false, true},
        {"no account", {}, {}, false, true},
    };
    // All cases share one opening of the screen, so the button and the read-only state have to be
    // set in both directions by each call.
    detalhe([&] {
        EXPECT_EQ(detalhe_->Label18->text(), "Conta Contábil");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Set again for each case, because the one before may have replaced or cleared the
            // object.
            f("CODIGO_OBJETO_CUSTO").setAsInteger(51);
            f("DESC_OBJETO_CUSTO").setAsString("Logística");
            detalhe_->verifica_conta_contabil(c.conta ? text::Variant(*c.conta) : text::Variant());
            EXPECT_EQ(f("CODIGO_OBJETO_CUSTO").asString(), c.objeto ? std::to_string(*c.objeto) : std::string());
            // The description is compared only where the object was replaced. Comparing an empty
            // optional with 50 is simply false, so the cleared cases skip this.
            if (c.objeto == 50) {
                EXPECT_EQ(f("DESC_OBJETO_CUSTO").asString(), "Exportação");
            }
            if (!c.objeto) {
                EXPECT_TRUE(f("DESC_OBJETO_CUSTO").isNull());
            }
            EXPECT_EQ(detalhe_->b_objeto_custo->isEnabled(), c.botao);
            EXPECT_EQ(detalhe_->DBEditCODIGO_OBJETO_CUSTO->isReadOnly(), c.somenteLeitura);
        }
        sai();
    });
}

// With budget codes the permitted objects come from KORVA_GER__EMPENHO_CONTA and not from the
// ledger account's list. For code 3103 in company 1 that gives 51, although the unified chart
// would clear the object for the same number.
TEST_F(ContractDetail, BudgetCodesLabelAndCostObjectSearch) {
    plano(0);
    detalhe([&] {
        EXPECT_EQ(detalhe_->Label18->text(), "Empenho");
        f("CONTA").setAsInteger(3103);
        EXPECT_EQ(pesquisa(detalhe_->b_objeto_custo, 1),
                  (std::vector<std::int64_t>{51}));  // the budget code's objects only
        EXPECT_EQ(f("CODIGO_OBJETO_CUSTO").asInteger(), 51);
        EXPECT_EQ(f("DESC_OBJETO_CUSTO").asString(), "Logística");
        sai();
    });
}

// The ledger-account search takes the contract's company as a bound value: its own accounts and
// its head office's (company 2 has company 1 as a branch), never another company's.
TEST_F(ContractDetail, LedgerAccountSearchOffersTheCompanyAndItsHeadOffice) {
    // Company 3 has no link to company 1, and its account 3106 is active, so only the company can
    // keep it out of the search.
    host_.exec(
        "INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Outra');"
        "INSERT INTO KORVA_GER__EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (3106, 'Alheia');"
        "INSERT INTO KORVA_FIS__CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, ATIVA, CODIGO_EMPRESA,"
        " POSSUI_CENTRO_CUSTO) VALUES (6, 3106, 'De outra empresa', 1, 3, 0)");
    plano(0);
    detalhe([&] {
        // Column 1 holds the account number. Choosing 3102 has to store the key 2, which the next
        // check confirms.
        EXPECT_EQ(pesquisa(detalhe_->SpeedButton4, 1, 3102),
                  (std::vector<std::int64_t>{3101, 3102, 3103, 3104}));  // 3105 is inactive
        EXPECT_EQ(f("CODIGO_CONTA_CONTABIL").asInteger(), 2);
        EXPECT_EQ(f("DESC_CONTA_CONTABIL").asString(), "Despesa da matriz");
        sai();
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// The currency's exit: description, symbol, today's rate when none is typed, and the captions
// of the invoice-link tab.
TEST_F(ContractDetail, CurrencyExitAndCaptions) {
    struct Case {
        const char* moeda;
        std::optional<double> cambio;  // typed before
        const char* rotulo;
        const char* coluna;
        std::optional<double> cambioDepois;
    };
    // Currency 2 has a symbol and a rate, and 5.25 is filled in only when no rate was typed, so
    // 4.9 stays. Currency 3 has neither: the label keeps empty brackets while the column caption
    // drops them. With no currency both captions are bare and the rate stays null.
    const Case cases[] = {
        {"2", {}, "Total Vinculado (US$)", "Valor (US$)", 5.25},
        {"2", 4.9, "Total Vinculado (US$)", "Valor (US$)", 4.9},
        {"3", {}, "Total Vinculado ()", "Valor", 0.0},  // no value stored: the stand-in's 0
        {"", {}, "Total Vinculado", "Valor", {}},
    };
    detalhe([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("moeda ") + c.moeda);
            if (c.cambio) f("VALOR_CAMBIO").setAsFloat(*c.cambio);
            else f("VALOR_CAMBIO").clear();
            EXPECT_TRUE(digita(detalhe_->DBEditMOEDA, c.moeda));
            EXPECT_EQ(detalhe_->lblTotalVinculado->text(), QString::fromUtf8(c.rotulo));
            // The balance caption follows the same pattern as the total's, so its expected text is
            // made from that one.
            EXPECT_EQ(detalhe_->lblSaldoLiquidar->text(),
                      QString::fromUtf8(c.rotulo).replace("Total Vinculado", "Saldo a Liquidar"));
            // This starting text matches no expected caption, so the check also fails when the
            // grid has no VALOR column.
            QString valor = "(sem coluna)";
            for (const ui::GridColumn& g : detalhe_->grdInvoicesVinculadas->columns())
                if (g.field == "VALOR") valor = g.caption;
            EXPECT_EQ(valor, QString::fromUtf8(c.coluna));
            // Compared as variants, because a null rate and a rate of 0 are different results
            // here, as the last two cases show.
            EXPECT_EQ(f("VALOR_CAMBIO").value(), c.cambioDepois ? text::Variant(*c.cambioDepois) : text::Variant());
        }
        // Relies on the empty currency being the last case: the description of the currency typed
        // before it must be gone.
        EXPECT_TRUE(f("INDICE").isNull());
        sai();
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// Follows the amounts through the exits and the tab change. The contract value in the account's
// currency is the total times the rate, and the net value subtracts the discount from that.
TEST_F(ContractDetail, AmountsInTheAccountCurrency) {
    detalhe([&] {
        preenche();
        EXPECT_TRUE(digita(detalhe_->DBEditVALOR_TOTAL, "1500"));
        EXPECT_DOUBLE_EQ(f("VALOR_TOTAL_CONVERSAO").asFloat(), 1500 * 5.1);
        // Set directly in the fields, so no exit recalculates anything. The new amounts can only
        // come from the tab's change handler called below.
        f("VALOR_CAMBIO").clear();
        f("VALOR_DESAGIO").setAsFloat(100);
        detalhe_->PageControl1->setActivePage(detalhe_->tsLiberacaoCredito);
        detalhe_->PageControl1Change(detalhe_->PageControl1);
        EXPECT_DOUBLE_EQ(f("VALOR_CONTRATO_CC").asFloat(), 1500);  // an empty rate counts as 1
        EXPECT_DOUBLE_EQ(f("VALOR_LIQUIDO_CONTRATO_CC").asFloat(), 1400);
        f("VALOR_CAMBIO").setAsFloat(2);
        EXPECT_TRUE(digita(detalhe_->edtValorDesagioMovimentoBancario, "50"));
        // 1500 at a rate of 2 gives 3000, less 50 gives 2950. The discount is already in the
        // account's currency, since converting it as well would give 2900.
        EXPECT_DOUBLE_EQ(f("VALOR_LIQUIDO_CONTRATO_CC").asFloat(), 2950);
        sai();
    });
}

// The picture is taken inside the script, while the screen is still open, and with contract 900 so
// that the fields have content. The bank, the total and the tabs are the controls it is checked
// for.
TEST_F(ContractDetail, Screenshot) {
    detalhe(
        [&] {
            EXPECT_TRUE(
                ui::testkit::ShowsWindow(ui::testkit::screenshot(detalhe_, "contract_detail_altered"), detalhe_,
                                         {detalhe_->DBEditBANCO, detalhe_->DBEditVALOR_TOTAL, detalhe_->PageControl1}));
            sai();
        },
        900);
}

}  // namespace
