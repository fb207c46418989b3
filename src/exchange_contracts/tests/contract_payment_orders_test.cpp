// The contract detail's tab "Ordens Pagamento" and its payment-order editor on the stand-in host
// database: the add's balance and proposed amount, the candidate items in the search and the two
// lookups, the checks as the editor shows them, the running total through a failed save and its
// retry, the contract saved (or not) before each action, and the rights.
//
// Contract 900 (value 1000) has invoices of sales orders 1 and 2 linked; order OP-50 has items
// 501 (linked to 900 for 400) and 502; order OP-51 has item 503 (linked to contract 901 for its
// whole 500) and 504; item 505 (OP-52) belongs to a sales order that only contract 901 covers.
#include <gtest/gtest.h>

#include <QLabel>

#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_ContratoCambioDetalheOrdemPagamento.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "contract_fixture.h"
#include "forms/C_PesquisaGlobal5.h"
#include "host_database.h"
#include "platform/ui/testing/scripted.h"

namespace {

using testsupport::date;
using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

const char* const kSomaTotal = "A Soma Total dos valores vinculados não poderá ser maior que o Valor do Contrato";
const char* const kSemSaldo = "Não existe Saldo a Vincular";
const char* const kNaoLocalizado = "ATENÇÃO! Ordem Pagamento não Localizado. Por favor verifique";
const char* const kEditor = "TF_ContratoCambioDetalheOrdemPagamento";

class ContractPaymentOrders : public exchange_contracts::fixture::ContractFixture {
protected:
    void SetUp() override {
        seed();
        abreContratos(1);
    }

    void seed() {
        host_.exec(R"(
            INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Exportadora Um');
            INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1);
            INSERT INTO KORVA__USUARIO (USUARIO, CODIGO_USUARIO, NOME, NO_INSERT, NO_UPDATE, NO_DELETE)
                VALUES ('KORVA', 1, 'Korva', 0, 0, 0);
            INSERT INTO KORVA__CONFIG_KORVA (PLANO_CONTAS_UNIFICADO) VALUES (0);
            INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Alfa');
            INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (10, 1, 'Centro');
            INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
            INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, CODIGO_EMPRESA,
                                                   SEQUENCIAL_AGENCIA, CODIGO_INDICE)
                VALUES (100, '1234-5', 'Movimento Alfa', 'S', 1, 10, 1);
            INSERT INTO KORVA_FIN__HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO) VALUES (7, 'Crédito de câmbio');
            INSERT INTO KORVA_GER__EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (3101, 'Receita');
            INSERT INTO KORVA_FIS__CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, ATIVA, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO)
                VALUES (1, 3101, 'Receita de exportação', 1, 1, 0);
            INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO, CODIGO_BANCO,
                    MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL,
                    CODIGO_HISTORICO, DATA_CREDITO, OBSERVACAO)
                VALUES (900, 1, 'CC-900', 'P', 1, 2, 46091, 1000, 5, 100, 1, 7, 46092, 'original'),
                       (901, 1, 'CC-901', 'P', 1, 2, 46091, 5000, 5, 100, 1, 7, 46092, NULL),
                       (902, 1, 'CC-902', 'P', 1, 2, 46091, 700, 5, 100, 1, 7, 46092, NULL);
            INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (1, 1), (2, 1), (3, 1);
            INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA)
                VALUES (11, 'INV-11', 1), (12, 'INV-12', 2), (13, 'INV-13', 3);
            INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, VALOR)
                VALUES (1, 900, 11, 500), (2, 900, 12, 500), (3, 901, 13, 100), (4, 901, 12, 100);
            INSERT INTO KORVA_FIN__ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, CODIGO_EMPRESA, DATA, NUMERO_ORDEM_PAGAMENTO,
                                                    CODIGO_BANCO, CODIGO_INDICE)
                VALUES (50, 1, 46080, 'OP-50', 1, 2), (51, 1, 46085, 'OP-51', 1, 2), (52, 1, 46070, 'OP-52', 1, 2);
            -- Within an order the item with the invoice comes first in the search (nulls last)
            -- although its key is the higher one.
            INSERT INTO KORVA_FIN__ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA,
                                                         ID_INVOICE, VALOR_VINCULADO)
                VALUES (501, 50, 1, 11, 600), (502, 50, 1, NULL, 300), (504, 51, 2, NULL, 2000), (503, 51, 2, 12, 500),
                       (505, 52, 3, 13, 100);
            INSERT INTO KORVA_FIN__ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_CONTRATO, ID_ORDEM_PAGAMENTO_ITEM,
                                                             ID_CONTRATO_CAMBIO, VALOR_VINCULADO)
                VALUES (7001, 501, 900, 400), (7002, 503, 901, 500);
        )");
    }

    db::Query& mt() { return lista_->MainTable; }
    db::Query& links() { return detalhe_->Q_OrdensPagamento; }
    db::Field& link(const char* name) { return links().fieldByName(name); }
    TF_ContratoCambioDetalheOrdemPagamento* editor() { return detalhe_->F_ContratoCambioDetalheOrdemPagamento; }
    int linhas(const std::string& where = "1 = 1") {
        return host_.value("SELECT COUNT(*) FROM KORVA_FIN__ORDEM_PAGAMENTO_CONTRATO WHERE " + where).toInt();
    }
    std::string valores(int contrato) {
        return host_
            .value(
                "SELECT GROUP_CONCAT(ID_ORDEM_PAGAMENTO_ITEM || '=' || VALOR_VINCULADO, ' ') FROM (SELECT * FROM "
                "KORVA_FIN__ORDEM_PAGAMENTO_CONTRATO WHERE ID_CONTRATO_CAMBIO = ? ORDER BY ID_ORDEM_PAGAMENTO_ITEM)",
                {contrato})
            .toString();
    }
    void direitos(int insere, int altera, int exclui) {
        host_.exec("UPDATE KORVA__USUARIO SET NO_INSERT = " + std::to_string(insere) +
                   ", NO_UPDATE = " + std::to_string(altera) + ", NO_DELETE = " + std::to_string(exclui));
    }

    // Runs the script on the detail screen of contract `id`, its tab "Ordens Pagamento" open.
    void contrato(int id, const std::function<void()>& script) {
        modal_.then(
            [&](ui::Form&) {
                detalhe_->PageControl1->setActivePage(detalhe_->tsOrdensPagamento);
                detalhe_->PageControl1Change(detalhe_->PageControl1);
                script();
                sai(*detalhe_, mt());
            },
            "TF_ContratoCambioDetalhe");
        ASSERT_TRUE(mt().locate("ID_CONTRATO_CAMBIO", id));
        detalhe_->AlteraRegistro(mt());
    }
    // The next showing of the editor runs the script; the editor is left when it is still open.
    void noEditor(const std::function<void()>& script) {
        modal_.then(
            [this, script](ui::Form&) {
                script();
                if (!fechou(*editor())) sai(*editor(), links());
            },
            kEditor);
    }
    // Whether a modal screen's close went through (the close is posted to the event loop).
    bool fechou(ui::Form& tela) {
        ui::testkit::processEvents();
        return tela.modalFinished();
    }
    // The boxes shown but the close questions.
    std::vector<std::string> avisos() const {
        std::vector<std::string> out;
        for (const auto& m : boxes_.shown())
            if (m.type != ui::MsgType::Confirmation) out.push_back(m.text.toStdString());
        return out;
    }
    // Leaves a screen without saving.
    void sai(TF_DetailGrid5& tela, db::Query& q) {
        // A user denied updates is never asked.
        if (!tela.NO_Update && q.inEditMode() && (q.updatesPending() || RegistroAlterado(&q)))
            boxes_.answer(ui::mrNo, "Deseja gravar");
        tela.B_Sair->Click();
    }
    // Types into an edit of the form and leaves it as Tab does; false when the leave was refused.
    bool digita(ui::Form& tela, QLineEdit* e, const QString& texto) {
        ui::SetFocus(e);
        e->selectAll();
        if (texto.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else QTest::keyClicks(e, texto);
        const bool saiu = tela.SelectNext();
        ui::testkit::processEvents();
        return saiu;
    }
    // Presses the order search and answers it: the item keys offered, in the dialog's order,
    // choosing `escolha` (or nothing).
    std::vector<std::int64_t> pesquisa(std::optional<std::int64_t> escolha) {
        std::vector<std::int64_t> oferecidos;
        modal_.then(
            [&](ui::Form&) {
                auto& q = F_PesquisaGlobal5->Query;
                for (q.first(); !q.eof(); q.next()) oferecidos.push_back(q.fields()[0]->asInteger());
                if (escolha && q.locate(q.fields()[0]->name(), *escolha)) F_PesquisaGlobal5->B_OK->Click();
                else F_PesquisaGlobal5->B_Cancela->Click();
            },
            "TF_PesquisaGlobal5");
        editor()->btnOrdemPagamento->Click();
        return oferecidos;
    }
};

// The tab lists the contract's links with what the grid shows, and counts them.
TEST_F(ContractPaymentOrders, TabListsTheContractsLinks) {
    contrato(900, [&] {
        ASSERT_EQ(links().recordCount(), 1);
        EXPECT_EQ(link("NUMERO_ORDEM_PAGAMENTO").asString(), "OP-50");
        EXPECT_EQ(link("DESCRICAO_BANCO").asString(), "Banco Alfa");
        EXPECT_EQ(link("DESCRICAO_MOEDA").asString(), "US$ - Dólar");
        EXPECT_EQ(link("DESCRICAO_ORDEM_PAGAMENTO").asString(), "Ordem Venda (1) Invoice (INV-11)");
        EXPECT_EQ(link("VALOR_VINCULADO").text(), "400,00");
        EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 400);
        EXPECT_EQ(detalhe_->grdOrdensPagamento->datasetModel().rowCount(), 1);
        auto* rodape = detalhe_->grdOrdensPagamento->findChild<QLabel*>("grdOrdensPagamento_Footer_VALOR_VINCULADO");
        ASSERT_NE(rodape, nullptr);
        EXPECT_EQ(rodape->text(), "400,00");
    });
    // Another contract's showing reopens the tab for it.
    contrato(902, [&] {
        EXPECT_TRUE(links().isEmpty());
        EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 0);
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// A new link proposes what the contract has left; with nothing left the editor does not open.
TEST_F(ContractPaymentOrders, AddNeedsABalanceAndProposesIt) {
    struct Case {
        double valorContrato;
        bool abre;
        double proposto;
    };
    for (const Case& c : {Case{1000, true, 600}, Case{400.001, false, 0}, Case{400, false, 0}, Case{300, false, 0}}) {
        SCOPED_TRACE(c.valorContrato);
        host_.exec("UPDATE KORVA_FIN__CONTRATO_CAMBIO SET VALOR_TOTAL = " + std::to_string(c.valorContrato) +
                   " WHERE ID_CONTRATO_CAMBIO = 900");
        lista_->MainTable.close();
        lista_->MainTable.open();
        const int mostrados = modal_.shownCount();
        contrato(900, [&] {
            boxes_.clear();
            if (c.abre) {
                noEditor([&] {
                    EXPECT_EQ(link("VALOR_VINCULADO").asFloat(), c.proposto);
                    EXPECT_EQ(link("ID_CONTRATO_CAMBIO").asInteger(), 900);
                    EXPECT_FALSE(link("ID_ORDEM_PAGAMENTO_CONTRATO").isNull());
                    EXPECT_TRUE(link("NUMERO_ORDEM_PAGAMENTO").isNull());
                    EXPECT_EQ(editor()->numeroOrdemPagamentoOld, "");
                    EXPECT_EQ(editor()->activeControl(), editor()->edtOrdemPagamento);
                });
            } else {
                boxes_.answer(ui::mrOk, kSemSaldo);
            }
            detalhe_->btnAdicionaOrdemPagamento->Click();
            if (!c.abre) {
                ASSERT_EQ(boxes_.shown().size(), 1u);
                EXPECT_EQ(boxes_.shown()[0].type, ui::MsgType::Error);
            }
            EXPECT_EQ(mt().state(), db::DatasetState::Edit);
            EXPECT_TRUE(links().active());
            EXPECT_EQ(links().recordCount(), 1);
        });
        EXPECT_EQ(modal_.shownCount(), mostrados + (c.abre ? 2 : 1));
        EXPECT_EQ(linhas(), 2);
    }
    EXPECT_TRUE(errors_.errors().empty());
}

// The search offers the contract's candidates in their order; an item this contract already
// holds is hidden except in the row that holds it, and another sales order's item never shows.
TEST_F(ContractPaymentOrders, SearchOffersTheCandidatesAndTakesTheChoice) {
    contrato(900, [&] {
        noEditor([&] {
            EXPECT_EQ(pesquisa(std::nullopt), (std::vector<std::int64_t>{502, 503, 504}));
            EXPECT_TRUE(link("ID_ORDEM_PAGAMENTO_ITEM").isNull());
            EXPECT_EQ(pesquisa(504), (std::vector<std::int64_t>{502, 503, 504}));
            EXPECT_EQ(link("ID_ORDEM_PAGAMENTO_ITEM").asInteger(), 504);
            EXPECT_EQ(link("NUMERO_ORDEM_PAGAMENTO").asString(), "OP-51");
            EXPECT_EQ(link("DESCRICAO_ORDEM_PAGAMENTO").asString(), "Ordem Venda (2)");
            EXPECT_EQ(editor()->edtDescricaoOrdemPagamento->text(), "Ordem Venda (2)");
            EXPECT_EQ(editor()->numeroOrdemPagamentoOld, "OP-51");
            // Leaving the field after the choice keeps the chosen item.
            EXPECT_TRUE(digita(*editor(), editor()->edtOrdemPagamento, "OP-51"));
            EXPECT_EQ(link("ID_ORDEM_PAGAMENTO_ITEM").asInteger(), 504);
        });
        detalhe_->btnAdicionaOrdemPagamento->Click();

        noEditor([&] {
            EXPECT_EQ(editor()->numeroOrdemPagamentoOld, "OP-50");
            EXPECT_EQ(pesquisa(std::nullopt), (std::vector<std::int64_t>{501, 502, 503, 504}));
        });
        detalhe_->btnAlteraOrdemPagamento->Click();
    });
    EXPECT_TRUE(avisos().empty());
    EXPECT_TRUE(errors_.errors().empty());
}

// Leaving the order field: a typed number takes its first candidate item; the same number again
// does nothing; an empty field clears the order; a number without candidates refuses the leave.
TEST_F(ContractPaymentOrders, TypedOrderNumber) {
    contrato(900, [&] {
        noEditor([&] {
            auto* ed = editor();
            EXPECT_TRUE(digita(*ed, ed->edtOrdemPagamento, "OP-51"));
            EXPECT_EQ(link("ID_ORDEM_PAGAMENTO_ITEM").asInteger(), 503);
            EXPECT_EQ(link("DESCRICAO_ORDEM_PAGAMENTO").asString(), "Ordem Venda (2) Invoice (INV-12)");
            EXPECT_EQ(ed->numeroOrdemPagamentoOld, "OP-51");
            // The item of OP-50 this contract holds is not offered: the other one is taken.
            EXPECT_TRUE(digita(*ed, ed->edtOrdemPagamento, "OP-50"));
            EXPECT_EQ(link("ID_ORDEM_PAGAMENTO_ITEM").asInteger(), 502);
            EXPECT_EQ(link("DESCRICAO_ORDEM_PAGAMENTO").asString(), "Ordem Venda (1)");
            // Typed again unchanged: the item stays whatever it became meanwhile.
            link("ID_ORDEM_PAGAMENTO_ITEM").setAsInteger(501);
            EXPECT_TRUE(digita(*ed, ed->edtOrdemPagamento, "OP-50"));
            EXPECT_EQ(link("ID_ORDEM_PAGAMENTO_ITEM").asInteger(), 501);

            boxes_.answer(ui::mrOk, kNaoLocalizado);
            EXPECT_FALSE(digita(*ed, ed->edtOrdemPagamento, "OP-52"));
            ASSERT_EQ(boxes_.shown().size(), 1u);
            EXPECT_EQ(boxes_.shown()[0].type, ui::MsgType::Warning);
            EXPECT_EQ(ed->activeControl(), ed->edtOrdemPagamento);
            for (const char* c : {"NUMERO_ORDEM_PAGAMENTO", "ID_ORDEM_PAGAMENTO_ITEM", "DESCRICAO_ORDEM_PAGAMENTO"})
                EXPECT_TRUE(link(c).isNull()) << c;
            EXPECT_EQ(ed->numeroOrdemPagamentoOld, "");

            EXPECT_TRUE(digita(*ed, ed->edtOrdemPagamento, "OP-51"));
            EXPECT_TRUE(digita(*ed, ed->edtOrdemPagamento, ""));
            for (const char* c : {"NUMERO_ORDEM_PAGAMENTO", "ID_ORDEM_PAGAMENTO_ITEM", "DESCRICAO_ORDEM_PAGAMENTO"})
                EXPECT_TRUE(link(c).isNull()) << c;
            EXPECT_EQ(ed->numeroOrdemPagamentoOld, "");
        });
        detalhe_->btnAdicionaOrdemPagamento->Click();
    });
    EXPECT_EQ(avisos().size(), 1u);
    EXPECT_TRUE(errors_.errors().empty());
}

// The checks as the editor shows them: the box, the focus, nothing written; a link that passes
// is written, the tab reopens on it and the running total follows.
TEST_F(ContractPaymentOrders, SaveChecksShowTheirBoxAndWriteNothing) {
    struct Case {
        const char* what;
        const char* numero;                // typed; null leaves the order empty
        std::optional<std::int64_t> item;  // set afterwards, as a stale row could hold it
        double valor;
        const char* mensagem;
        ui::MsgType tipo;
        bool foco;
    };
    const Case cases[] = {
        {"one cent over the contract", "OP-51", 504, 600.01, kSomaTotal, ui::MsgType::Error, false},
        {"no order", nullptr, {}, 10, "É Obrigatório informar a Ordem Pagamento", ui::MsgType::Warning, true},
        {"an item of another contract's sales order", "OP-51", 505, 10, kNaoLocalizado, ui::MsgType::Warning, true},
        {"an item linked elsewhere for its whole value", "OP-51", 503, 10,
         "não possui saldo suficente. Saldo da Ordem de Pagamento: 0,00.Por favor verifique", ui::MsgType::Error,
         false},
        {"one cent over the item", "OP-50", 502, 300.01, "Saldo da Ordem de Pagamento: 300,00.", ui::MsgType::Error,
         false},
    };
    contrato(900, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            noEditor([&] {
                auto* ed = editor();
                if (c.numero) {
                    EXPECT_TRUE(digita(*ed, ed->edtOrdemPagamento, c.numero));
                }
                if (c.item) link("ID_ORDEM_PAGAMENTO_ITEM").setAsInteger(*c.item);
                link("VALOR_VINCULADO").setAsFloat(c.valor);
                ui::SetFocus(ed->edtValorVinculado);
                boxes_.clear();
                boxes_.answer(ui::mrOk, QString::fromUtf8(c.mensagem));
                ed->B_Grava->Click();
                ASSERT_EQ(boxes_.shown().size(), 1u);
                EXPECT_EQ(boxes_.shown()[0].type, c.tipo);
                EXPECT_FALSE(ed->modalFinished());
                EXPECT_TRUE(links().inEditMode());
                EXPECT_EQ(ed->activeControl() == ed->edtOrdemPagamento, c.foco);
                if (c.mensagem == kNaoLocalizado) {
                    EXPECT_TRUE(link("ID_ORDEM_PAGAMENTO_ITEM").isNull());
                }
                EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 400);
            });
            detalhe_->btnAdicionaOrdemPagamento->Click();
            EXPECT_EQ(valores(900), "501=400");
        }

        // Up to the contract's balance: written, and the tab is back on the new link.
        noEditor([&] {
            EXPECT_TRUE(digita(*editor(), editor()->edtOrdemPagamento, "OP-51"));
            link("ID_ORDEM_PAGAMENTO_ITEM").setAsInteger(504);
            editor()->B_Grava->Click();
            EXPECT_TRUE(fechou(*editor()));
            EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 1000);
        });
        boxes_.clear();
        detalhe_->btnAdicionaOrdemPagamento->Click();
        EXPECT_TRUE(boxes_.shown().empty());
        EXPECT_EQ(valores(900), "501=400 504=600");
        EXPECT_EQ(links().recordCount(), 2);
        EXPECT_EQ(link("ID_ORDEM_PAGAMENTO_ITEM").asInteger(), 504);
        EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 1000);
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// Lowering a link is accepted while the other links take the whole contract; raising it by a
// cent is not. The tab comes back on the altered link.
TEST_F(ContractPaymentOrders, AlteringALinkCountsItsOwnStoredAmountBack) {
    host_.exec(
        "INSERT INTO KORVA_FIN__ORDEM_PAGAMENTO_CONTRATO VALUES (7003, 504, 900, 600);"
        "INSERT INTO KORVA_FIN__ORDEM_PAGAMENTO_CONTRATO VALUES (7004, 502, 902, 250);");
    contrato(900, [&] {
        ASSERT_TRUE(links().locate("ID_ORDEM_PAGAMENTO_CONTRATO", 7001));
        noEditor([&] {
            link("VALOR_VINCULADO").setAsFloat(400.01);
            boxes_.answer(ui::mrOk, kSomaTotal);
            editor()->B_Grava->Click();
            EXPECT_FALSE(editor()->modalFinished());
            link("VALOR_VINCULADO").setAsFloat(350);
            editor()->B_Grava->Click();
            EXPECT_TRUE(fechou(*editor()));
            EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 950);
        });
        detalhe_->btnAlteraOrdemPagamento->Click();
        EXPECT_EQ(link("ID_ORDEM_PAGAMENTO_CONTRATO").asInteger(), 7001);

        // The item moved to 502 (300, of which contract 902 holds 250): this link's 350 was
        // 501's and does not count back; 50 is what 502 has left.
        noEditor([&] {
            pesquisa(502);
            EXPECT_EQ(link("ID_ORDEM_PAGAMENTO_ITEM").asInteger(), 502);
            link("VALOR_VINCULADO").setAsFloat(60);
            boxes_.answer(ui::mrOk, "Saldo da Ordem de Pagamento: 50,00.");
            editor()->B_Grava->Click();
            EXPECT_FALSE(editor()->modalFinished());
        });
        detalhe_->btnAlteraOrdemPagamento->Click();
    });
    EXPECT_EQ(valores(900), "501=350 504=600");
    EXPECT_EQ(avisos().size(), 2u);
    EXPECT_TRUE(errors_.errors().empty());
}

// A save whose apply fails leaves no row, the running total as it was and the editor in edit;
// the save tried again writes the link once and counts it once, even for the whole balance.
TEST_F(ContractPaymentOrders, FailedApplyThenRetryWritesAndCountsOnce) {
    host_.exec(
        "CREATE TRIGGER FALHA_VINCULO BEFORE INSERT ON KORVA_FIN__ORDEM_PAGAMENTO_CONTRATO "
        "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END;");
    contrato(900, [&] {
        noEditor([&] {
            auto* ed = editor();
            EXPECT_TRUE(digita(*ed, ed->edtOrdemPagamento, "OP-51"));
            link("ID_ORDEM_PAGAMENTO_ITEM").setAsInteger(504);
            EXPECT_EQ(link("VALOR_VINCULADO").asFloat(), 600);
            ed->B_Grava->Click();
            ASSERT_EQ(errors_.errors().size(), 1u);
            EXPECT_NE(errors_.errors()[0].find("falha simulada"), std::string::npos);
            EXPECT_EQ(linhas("ID_CONTRATO_CAMBIO = 900"), 1);
            EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 400);
            EXPECT_TRUE(links().inEditMode());
            EXPECT_FALSE(ed->modalFinished());

            host_.exec("DROP TRIGGER FALHA_VINCULO");
            ed->B_Grava->Click();
            EXPECT_TRUE(fechou(*ed));
            EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 1000);
        });
        detalhe_->btnAdicionaOrdemPagamento->Click();
        EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 1000);
    });
    EXPECT_EQ(valores(900), "501=400 504=600");
    EXPECT_TRUE(avisos().empty());
    EXPECT_EQ(errors_.errors().size(), 1u);
}

// "Gravar e inserir" in the editor: the second link starts from what the first one left.
TEST_F(ContractPaymentOrders, SaveAndNewProposesWhatIsLeft) {
    contrato(900, [&] {
        noEditor([&] {
            EXPECT_TRUE(digita(*editor(), editor()->edtOrdemPagamento, "OP-50"));
            link("VALOR_VINCULADO").setAsFloat(250);
            editor()->B_Novo->Click();
            EXPECT_EQ(links().state(), db::DatasetState::Insert);
            EXPECT_EQ(link("VALOR_VINCULADO").asFloat(), 350);
            EXPECT_EQ(editor()->numeroOrdemPagamentoOld, "");
            EXPECT_TRUE(digita(*editor(), editor()->edtOrdemPagamento, "OP-51"));
            link("ID_ORDEM_PAGAMENTO_ITEM").setAsInteger(504);
            editor()->B_Grava->Click();
        });
        detalhe_->btnAdicionaOrdemPagamento->Click();
    });
    EXPECT_EQ(valores(900), "501=400 502=250 504=350");
    EXPECT_TRUE(errors_.errors().empty());
}

// Add saves the contract only while it is being inserted; alter and delete save one being edited
// and put it back into edit; a contract that fails its checks stops the action.
TEST_F(ContractPaymentOrders, ContractSavedFirstAsEachActionSays) {
    auto observacao = [&] {
        return host_.value("SELECT OBSERVACAO FROM KORVA_FIN__CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 900")
            .toString();
    };
    contrato(900, [&] {
        mt().fieldByName("OBSERVACAO").setAsString("antes da inclusão");
        noEditor([] {});
        detalhe_->btnAdicionaOrdemPagamento->Click();
        EXPECT_EQ(observacao(), "original");

        mt().fieldByName("OBSERVACAO").setAsString("antes da alteração");
        noEditor([&] { EXPECT_EQ(mt().state(), db::DatasetState::Edit); });
        detalhe_->btnAlteraOrdemPagamento->Click();
        EXPECT_EQ(observacao(), "antes da alteração");
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);

        // The contract's own check refuses: no editor, no question.
        mt().fieldByName("CODIGO_HISTORICO").clear();
        boxes_.answer(ui::mrOk, "O histórico precisa ser informado!");
        const int mostrados = modal_.shownCount();
        detalhe_->btnAlteraOrdemPagamento->Click();
        boxes_.answer(ui::mrOk, "O histórico precisa ser informado!");
        detalhe_->btnExcluiOrdemPagamento->Click();
        EXPECT_EQ(modal_.shownCount(), mostrados);
        EXPECT_EQ(linhas("ID_CONTRATO_CAMBIO = 900"), 1);
        mt().fieldByName("CODIGO_HISTORICO").setAsInteger(7);

        mt().fieldByName("OBSERVACAO").setAsString("antes da exclusão");
        boxes_.answer(ui::mrYes, "Deseja excluir registro?");
        detalhe_->btnExcluiOrdemPagamento->Click();
        EXPECT_EQ(observacao(), "antes da exclusão");
        EXPECT_EQ(linhas("ID_CONTRATO_CAMBIO = 900"), 0);
        EXPECT_TRUE(links().isEmpty());
        EXPECT_EQ(detalhe_->vValorTotalOrdensPagamento, 0);
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// A new contract is saved before its first link, which then carries its key.
TEST_F(ContractPaymentOrders, NewContractSavedBeforeItsFirstLink) {
    modal_.then(
        [&](ui::Form&) {
            auto f = [&](const char* n) -> db::Field& { return mt().fieldByName(n); };
            f("CODIGO_BANCO").setAsInteger(1);
            f("MOEDA").setAsInteger(2);
            f("DATA_CONTRATO").setAsDateTime(date(2026, 3, 10));
            f("NUMERO_CONTRATO").setAsString("CC-NOVO");
            f("VALOR_TOTAL").setAsFloat(100);
            f("CONTA_CORRENTE").setAsString("1234-5");
            f("SEQUENCIAL_CONTA_CORRENTE").setAsInteger(100);
            f("CODIGO_CONTA_CONTABIL").setAsInteger(1);
            f("CONTA").setAsInteger(3101);
            f("CODIGO_HISTORICO").setAsInteger(7);
            f("DATA_CREDITO").setAsDateTime(date(2026, 3, 12));
            detalhe_->PageControl1->setActivePage(detalhe_->tsOrdensPagamento);
            detalhe_->PageControl1Change(detalhe_->PageControl1);
            const std::int64_t id = f("ID_CONTRATO_CAMBIO").asInteger();
            // Without invoice links it has no candidates; the editor still opens on the contract's key.
            noEditor([&] {
                EXPECT_EQ(host_
                              .value("SELECT COUNT(*) FROM KORVA_FIN__CONTRATO_CAMBIO WHERE NUMERO_CONTRATO = "
                                     "'CC-NOVO'")
                              .toInt(),
                          1);
                EXPECT_EQ(link("ID_CONTRATO_CAMBIO").asInteger(), id);
                EXPECT_EQ(link("VALOR_VINCULADO").asFloat(), 100);
            });
            detalhe_->btnAdicionaOrdemPagamento->Click();
            EXPECT_EQ(mt().state(), db::DatasetState::Edit);
            sai(*detalhe_, mt());
        },
        "TF_ContratoCambioDetalhe");
    detalhe_->NovoRegistro(mt());
    EXPECT_TRUE(errors_.errors().empty());
}

// Update denied: only a new contract opens editable; its links then open view-only for
// alteration, and nothing the editor does is saved.
TEST_F(ContractPaymentOrders, AlterWithUpdateDeniedOpensTheEditorViewOnly) {
    direitos(0, 1, 0);
    modal_.then(
        [&](ui::Form&) {
            auto f = [&](const char* n) -> db::Field& { return mt().fieldByName(n); };
            f("CODIGO_BANCO").setAsInteger(1);
            f("MOEDA").setAsInteger(2);
            f("DATA_CONTRATO").setAsDateTime(date(2026, 3, 10));
            f("NUMERO_CONTRATO").setAsString("CC-NOVO");
            f("VALOR_TOTAL").setAsFloat(100);
            f("CONTA_CORRENTE").setAsString("1234-5");
            f("SEQUENCIAL_CONTA_CORRENTE").setAsInteger(100);
            f("CODIGO_CONTA_CONTABIL").setAsInteger(1);
            f("CONTA").setAsInteger(3101);
            f("CODIGO_HISTORICO").setAsInteger(7);
            f("DATA_CREDITO").setAsDateTime(date(2026, 3, 12));
            detalhe_->PageControl1->setActivePage(detalhe_->tsOrdensPagamento);
            detalhe_->PageControl1Change(detalhe_->PageControl1);
            const std::int64_t id = f("ID_CONTRATO_CAMBIO").asInteger();
            noEditor([&] {
                // The contract is saved by now: an invoice of sales order 1 linked to it.
                host_.exec(
                    "INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, "
                    "ID_CONTRATO_CAMBIO, ID_INVOICE, VALOR) VALUES (9, " +
                    std::to_string(id) + ", 11, 100)");
                EXPECT_TRUE(digita(*editor(), editor()->edtOrdemPagamento, "OP-50"));
                link("VALOR_VINCULADO").setAsFloat(80);
                editor()->B_Grava->Click();
                EXPECT_TRUE(fechou(*editor()));
            });
            detalhe_->btnAdicionaOrdemPagamento->Click();
            EXPECT_EQ(valores(int(id)), "501=80");

            noEditor([&] {
                ui::testkit::processEvents();
                EXPECT_TRUE(editor()->SalvarBloqueado());
                EXPECT_FALSE(editor()->B_Grava->isEnabled());
                link("VALOR_VINCULADO").setAsFloat(90);
                editor()->B_Grava->Click();
                editor()->Grava1->Click();
            });
            detalhe_->btnAlteraOrdemPagamento->Click();
            EXPECT_EQ(valores(int(id)), "501=80");
            sai(*detalhe_, mt());
        },
        "TF_ContratoCambioDetalhe");
    detalhe_->NovoRegistro(mt());
    EXPECT_TRUE(avisos().empty());
    EXPECT_TRUE(errors_.errors().empty());
}

// Rights: an action whose right is denied stops before the contract is saved; a contract shown
// view-only does nothing on the tab; alter and delete on an empty tab do nothing.
TEST_F(ContractPaymentOrders, DeniedRightsViewOnlyAndEmptyTabWriteNothing) {
    auto observacao = [&] {
        return host_.value("SELECT OBSERVACAO FROM KORVA_FIN__CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 900")
            .toString();
    };
    auto nadaAcontece = [&](ui::SpeedButton* botao) {
        const int mostrados = modal_.shownCount();
        boxes_.clear();
        botao->Click();
        EXPECT_EQ(modal_.shownCount(), mostrados) << botao->objectName().toStdString();
        EXPECT_TRUE(boxes_.shown().empty()) << botao->objectName().toStdString();
    };

    direitos(1, 0, 1);
    contrato(900, [&] {
        mt().fieldByName("OBSERVACAO").setAsString("alterada");
        nadaAcontece(detalhe_->btnAdicionaOrdemPagamento);
        nadaAcontece(detalhe_->btnExcluiOrdemPagamento);
        EXPECT_EQ(observacao(), "original");
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);
    });

    direitos(1, 1, 1);
    contrato(900, [&] {
        ui::testkit::processEvents();
        EXPECT_TRUE(detalhe_->SalvarBloqueado());
        EXPECT_EQ(links().recordCount(), 1);
        for (ui::SpeedButton* b : {detalhe_->btnAdicionaOrdemPagamento, detalhe_->btnAlteraOrdemPagamento,
                                   detalhe_->btnExcluiOrdemPagamento})
            nadaAcontece(b);
    });

    direitos(0, 0, 0);
    contrato(902, [&] {
        nadaAcontece(detalhe_->btnAlteraOrdemPagamento);
        nadaAcontece(detalhe_->btnExcluiOrdemPagamento);
    });
    EXPECT_EQ(valores(900), "501=400");
    EXPECT_EQ(observacao(), "original");
    EXPECT_TRUE(errors_.errors().empty());
}

}  // namespace
