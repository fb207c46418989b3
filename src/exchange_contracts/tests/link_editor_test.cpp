// The invoice-link list and its editor on the stand-in host database: the new link's proposed
// value, the checks as the editor shows them (the paths that used to skip them too), the nota
// lookup over the container notas and the re-invoiced ones, the liquidation rate, the undo and its
// refusals, the delete guard from the list and from the contract's tab, the other company's
// invoice panel, and the saves whose write fails.
//
// Contract 900 (ACC, US$, 1000 at rate 5) has link 101 (invoice 11, 200, open) and link 102 (invoice
// 11, 100, liquidated with nota 5001). Invoice 11 (800) is of company 1's order 1, invoice 12
// (300) of company 2's order 2. Order 1's notas: 5001; re-invoiced for it under order 3: 6001;
// 7001 belongs to an order of no container of the invoice.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_MovimentoContratoCambio.h"
#include "U_MovimentoContratoCambioDetalhe.h"
#include "forms/C_PesquisaGlobal5.h"
#include "host_database.h"
#include "platform/ui/testing/scripted.h"
#include "vinculo_editor_regras.h"

namespace {

using testsupport::date;
using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;
namespace vinc = exchange_contracts::vinculo;

const char* const kEditor = "TF_MovimentoContratoCambioDetalhe";

struct App {
    App() { ui::testkit::ensureApp(); }
};

class LinkEditor : public ::testing::Test {
protected:
    void SetUp() override {
        seed();
        host_.setClock(date(2026, 3, 10, 14, 0));
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        module_->Database1.adopt(&host_.connection());
        F_PesquisaGlobal5 = ui::create<TF_PesquisaGlobal5>(nullptr);
    }

    void TearDown() override {
        if (lista_) ui::destroy(lista_);
        ui::destroy(F_PesquisaGlobal5);
        module_.reset();
    }

    void seed() {
        host_.exec(R"(
            INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Exportadora Um'), (2, 'Frigorífico Dois');
            INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1), ('KORVA', 2);
            INSERT INTO KORVA__USUARIO (USUARIO, CODIGO_USUARIO, NOME, NO_INSERT, NO_UPDATE, NO_DELETE)
                VALUES ('KORVA', 1, 'Korva', 0, 0, 0);
            INSERT INTO KORVA__CONFIG_KORVA (PLANO_CONTAS_UNIFICADO, MOEDA_NACIONAL) VALUES (0, 1);
            INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Alfa');
            INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
            INSERT INTO KORVA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, 46086, 5.25);
            INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO,
                    CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO)
                VALUES (900, 1, 'CC-900', 'C', 1, 2, 46073, 1000, 5), (901, 2, 'CC-901', 'C', 1, 2, 46073, 1000, 5);
            INSERT INTO KORVA_VEN__PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, UTILIZA_INTEGRACAO_PRUX,
                    PRUX_PERMITE_EDITAR_CONTRATO, UTILIZA_LIQ_INVOICE_CONTRATO, PERMITE_INVOICE_OUTRA_EMPRESA)
                VALUES (1, 0, 0, 0, 1);
            INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_REFERENCIA_FRIGORIFICO)
                VALUES (1, 1, 2, 'OV-1'), (2, 2, 2, 'OV-2'), (3, 1, 2, 'OV-3'), (4, 1, 2, 'OV-4');
            INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, VALOR_TOTAL)
                VALUES (11, 'INV-11', 1, 800), (12, 'INV-12', 2, 300);
            INSERT INTO KORVA_VEN__CONTAINER (ID_CONTAINER, ID_INVOICE, SEQUENCIAL_PEDIDO) VALUES (1, 11, 1), (2, 12, 2);
            INSERT INTO KORVA_MAT__NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, SEQUENCIAL_PEDIDO,
                    SITUACAO, DATA_EMISSAO, CODIGO_INDICE, VALOR_TOTAL)
                VALUES (70, 1, 5001, '1', 1, 'I', 46082, 2, 52500), (71, 1, 6001, '2', 3, 'I', 46083, 2, 1234.5),
                       (72, 1, 7001, '1', 4, 'I', 46083, 2, 10);
            INSERT INTO KORVA_VEN__BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, DATA) VALUES (1, 1, 46082);
            INSERT INTO KORVA_VEN__BOLETIM_PEDIDO_REFATURADO (ID_BOLETIM_PEDIDO_REFATURADO, ID_BOLETIM_OCORRENCIA_DEV,
                    SEQUENCIAL_PEDIDO) VALUES (1, 1, 3);
            INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE,
                    CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO, DATA_LIQUIDACAO, TAXA_CONVERSAO, SEQUENCIAL_NOTA_SAIDA)
                VALUES (101, 900, 11, 1, 46082, 200, 0, NULL, NULL, NULL), (102, 900, 11, 1, 46082, 100, 0, 46086, 5, 70);
        )");
    }

    // The link list as the contract makes it: contract 900, company 1, the links of March.
    void abreLista() {
        lista_ = ui::create<TF_MovimentoContratoCambio>(nullptr);
        lista_->ContratoAtual = [] { return text::Variant(900); };
        lista_->Restringe("X.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", 900);
        lista_->AbreEmpresas();
        lista_->OperacaoContrato = "C";
        lista_->EscolheEmpresa(1);
        lista_->DefineParametros(0, date(2026, 3, 1), date(2026, 3, 31));
        lista_->MainTable.open();
    }
    db::Query& mt() { return lista_->MainTable; }
    db::Field& f(const char* name) { return mt().fieldByName(name); }
    TF_MovimentoContratoCambioDetalhe* editor() { return lista_->F_MovimentoContratoCambioDetalhe; }

    // The next showing of the editor runs the script; the editor is left unsaved when still open.
    void noEditor(const std::function<void()>& script) {
        modal_.then(
            [this, script](ui::Form&) {
                script();
                ui::testkit::processEvents();
                if (!editor()->modalFinished()) sai();
            },
            kEditor);
    }
    void sai() {
        if (!editor()->NO_Update && mt().inEditMode() && (mt().updatesPending() || RegistroAlterado(&mt())))
            boxes_.answer(ui::mrNo, "Deseja gravar");
        editor()->B_Sair->Click();
    }
    void altera(int id, const std::function<void()>& script) {
        ASSERT_TRUE(mt().locate("ID_MOVIMENTO_CONTRATO_CAMBIO", id));
        noEditor(script);
        editor()->AlteraRegistro(mt());
    }
    // Types into an edit and leaves it as Tab does; false when the leave was refused.
    bool digita(QLineEdit* e, const QString& texto) {
        ui::SetFocus(e);
        e->selectAll();
        if (texto.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
        else QTest::keyClicks(e, texto);
        const bool saiu = editor()->SelectNext();
        ui::testkit::processEvents();
        return saiu;
    }
    text::Variant noBanco(const std::string& coluna, int id) {
        return host_.value(
            "SELECT " + coluna + " FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO WHERE ID_MOVIMENTO_CONTRATO_CAMBIO = ?",
            {id});
    }
    int linhas() { return host_.value("SELECT COUNT(*) FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO").toInt(); }

    App app_;
    testsupport::HostDatabase host_;
    std::unique_ptr<TDataModule_Library> module_;
    TF_MovimentoContratoCambio* lista_ = nullptr;
    ScriptedMessages boxes_;
    ScriptedModal modal_;
    ErrorRecorder errors_;
};

// A new link reads its contract at once and takes the smaller balance once the invoice is known:
// the contract has 700 left, invoice 11 has 500.
TEST_F(LinkEditor, NewLinkProposesTheSmallerBalanceAndSaves) {
    abreLista();
    noEditor([&] {
        EXPECT_EQ(f("NUMERO_CONTRATO").asString(), "ACC - CC-900");
        EXPECT_EQ(editor()->Label6->Caption(), "Valor (US$)");
        EXPECT_TRUE(editor()->DBEdit1->ReadOnly());
        EXPECT_FALSE(editor()->SpeedButton1->isEnabled());
        EXPECT_TRUE(editor()->SpeedButton2->isEnabled());
        EXPECT_FALSE(editor()->B_DesfazLiquidacao->isEnabled());
        // No invoice yet, no invoice balance: nothing proposed.
        EXPECT_EQ(f("VALOR").asFloat(), 0);
        EXPECT_EQ(editor()->Q_Total.fieldByName("VALOR_SALDO_CONTRATO").asFloat(), 700);
        ASSERT_TRUE(digita(editor()->DBEdit2, "11"));
        EXPECT_EQ(f("NUMERO_INVOICE").asString(), "INV-11");
        EXPECT_EQ(f("VALOR").asFloat(), 500);
        // A value typed is kept when the invoice is left again.
        ASSERT_TRUE(digita(editor()->DBEdit3, "120"));
        ASSERT_TRUE(digita(editor()->DBEdit2, "11"));
        EXPECT_EQ(f("VALOR").asFloat(), 120);
        editor()->B_Grava->Click();
    });
    lista_->B_Novo->Click();
    EXPECT_EQ(host_
                  .value("SELECT VALOR || '/' || CODIGO_EMPRESA || '/' || ID_CONTRATO_CAMBIO || '/' || ADIANTAMENTO "
                         "FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO WHERE ID_INVOICE = 11 AND VALOR = 120")
                  .toString(),
              "120/1/900/0");
    EXPECT_EQ(
        host_
            .value("SELECT COUNT(*) FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO WHERE VALOR = 120 AND DATA_MOVIMENTO = ?",
                   {date(2026, 3, 10)})
            .toInt(),
        1);
    EXPECT_TRUE(errors_.errors().empty());
}

// Link 101 may take up to 900 of the contract (its own 200 left out): above is refused with the
// balance in the box, equal goes through; entering the liquidation field twice before raising the
// value checks it all the same.
TEST_F(LinkEditor, ValueAboveTheContractBalanceIsRefusedWhereverTheFocusWent) {
    abreLista();
    host_.exec("UPDATE KORVA_VEN__INVOICE SET VALOR_TOTAL = 5000 WHERE ID_INVOICE = 11");
    altera(101, [&] {
        ASSERT_TRUE(digita(editor()->DBEdit3, "950"));
        boxes_.answer(ui::mrOk, "ultrapassa");
        editor()->B_Grava->Click();
        ASSERT_EQ(boxes_.shown().size(), 1u);
        EXPECT_EQ(boxes_.shown()[0].text.toStdString(), vinc::mensagemSaldoContrato(950, 900));
        EXPECT_EQ(boxes_.shown()[0].type, ui::MsgType::Error);
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);
        EXPECT_EQ(noBanco("VALOR", 101).toDouble(), 200);

        // Liquidating: the field entered twice, then the value raised.
        ASSERT_TRUE(digita(editor()->edtNotaFiscal, "5001"));
        ASSERT_TRUE(digita(editor()->cxDBDateEdit2, "05032026"));
        ASSERT_TRUE(digita(editor()->cxDBDateEdit2, "05032026"));
        ASSERT_TRUE(digita(editor()->DBEdit3, "901"));
        boxes_.clear();
        boxes_.answer(ui::mrOk, "ultrapassa");
        editor()->B_Grava->Click();
        EXPECT_EQ(boxes_.shown().size(), 1u);
        EXPECT_TRUE(noBanco("DATA_LIQUIDACAO", 101).isNull());

        ASSERT_TRUE(digita(editor()->DBEdit3, "900"));
        editor()->B_Grava->Click();
    });
    EXPECT_EQ(noBanco("VALOR", 101).toDouble(), 900);
    EXPECT_EQ(noBanco("SEQUENCIAL_NOTA_SAIDA", 101).toInt(), 70);
    EXPECT_EQ(noBanco("TAXA_CONVERSAO", 101).toDouble(), 5.25);
}

// The nota is found among the invoice's container notas and the re-invoiced ones; another order's
// nota is not, and a liquidation whose nota vanished (the invoice changed) is refused.
TEST_F(LinkEditor, NotaLookupOverBothSets) {
    abreLista();
    struct Case {
        const char* numero;
        const char* descricao;  // empty: not found
    };
    const Case cases[] = {
        {"5001", "NF: 5001 Serie: 1 Valor: US$ 52.500,"},
        {"6001", "NF: 6001 Serie: 2 Valor: US$ 1.234,5"},
        {"7001", ""},
    };
    altera(101, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.numero);
            boxes_.clear();
            if (!*c.descricao) boxes_.answer(ui::mrOk, vinc::kNotaNaoLocalizada);
            ASSERT_TRUE(digita(editor()->edtNotaFiscal, c.numero));
            EXPECT_EQ(f("DESC_NOTA_SAIDA").asString(), c.descricao);
            EXPECT_EQ(f("NOTA_SAIDA").isNull(), !*c.descricao);
            EXPECT_EQ(boxes_.shown().size(), *c.descricao ? 0u : 1u);
        }
        // The invoice changed after the nota was chosen, with a liquidation date: never saved
        // liquidated without its nota.
        ASSERT_TRUE(digita(editor()->edtNotaFiscal, "5001"));
        ASSERT_TRUE(digita(editor()->cxDBDateEdit2, "05032026"));
        f("ID_INVOICE").setAsInteger(12);
        boxes_.clear();
        boxes_.answer(ui::mrOk, vinc::kNotaNaoLocalizada).answer(ui::mrOk, "Para a Liquidação");
        editor()->B_Grava->Click();
        EXPECT_EQ(boxes_.shown().size(), 2u);
        EXPECT_TRUE(f("NOTA_SAIDA").isNull());
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);
    });
    EXPECT_TRUE(noBanco("DATA_LIQUIDACAO", 101).isNull());
    EXPECT_EQ(noBanco("ID_INVOICE", 101).toInt(), 11);
}

// The rate follows the contract when links liquidate at its rate, else the index on the date;
// 31/12/2000 sets nothing.
TEST_F(LinkEditor, LiquidationRate) {
    abreLista();
    struct Case {
        int liqContrato;
        const char* data;
        double taxa;
    };
    const Case cases[] = {{0, "05032026", 5.25}, {0, "06032026", 0}, {1, "05032026", 5}, {0, "31122000", 7.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        host_.exec("UPDATE KORVA_VEN__PARAMETRO_EXPORTACAO SET UTILIZA_LIQ_INVOICE_CONTRATO = " +
                   std::to_string(c.liqContrato));
        altera(101, [&] {
            f("TAXA_CONVERSAO").setAsFloat(7.5);
            ASSERT_TRUE(digita(editor()->cxDBDateEdit2, c.data));
            EXPECT_DOUBLE_EQ(f("TAXA_CONVERSAO").asFloat(), c.taxa);
        });
    }
}

// A list holding only an open link has no value to type its empty date and rate by: the dates
// typed and the rate filled still reach the database as a date and a number.
TEST_F(LinkEditor, OpenLinkAloneInTheListIsLiquidated) {
    abreLista();
    mt().close();
    lista_->Restringe("X.ID_MOVIMENTO_CONTRATO_CAMBIO = :ID_MOVIMENTO_CONTRATO_CAMBIO", "ID_MOVIMENTO_CONTRATO_CAMBIO",
                      text::Variant(101));
    mt().open();
    ASSERT_EQ(mt().recordCount(), 1);
    altera(101, [&] {
        ASSERT_TRUE(digita(editor()->edtNotaFiscal, "5001"));
        ASSERT_TRUE(digita(editor()->cxDBDateEdit2, "05032026"));
        EXPECT_DOUBLE_EQ(f("TAXA_CONVERSAO").asFloat(), 5.25);
        editor()->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.errors().empty());
    EXPECT_EQ(noBanco("DATA_LIQUIDACAO", 101).toDouble(), 46086);
    EXPECT_DOUBLE_EQ(noBanco("TAXA_CONVERSAO", 101).toDouble(), 5.25);
    EXPECT_EQ(noBanco("SEQUENCIAL_NOTA_SAIDA", 101).toInt(), 70);
}

// Undoing link 102's liquidation writes at once and opens its fields; a failing write leaves it
// liquidated; the view-only look and a No write nothing.
TEST_F(LinkEditor, UndoOfALiquidation) {
    abreLista();
    altera(102, [&] {
        EXPECT_TRUE(editor()->B_DesfazLiquidacao->isEnabled());
        EXPECT_FALSE(editor()->B_Grava->isEnabled());
        EXPECT_TRUE(editor()->cxDBDateEdit2->ReadOnly());
        boxes_.answer(ui::mrNo, vinc::kPerguntaDesfaz);
        editor()->B_DesfazLiquidacao->Click();
        EXPECT_FALSE(noBanco("DATA_LIQUIDACAO", 102).isNull());

        host_.exec(R"(CREATE TRIGGER FALHA_DESFAZ BEFORE UPDATE ON KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO
                      BEGIN SELECT RAISE(ABORT, 'bloqueado'); END;)");
        boxes_.clear();
        boxes_.answer(ui::mrYes, vinc::kPerguntaDesfaz).answer(ui::mrOk, "Falha ao Desfazer");
        editor()->B_DesfazLiquidacao->Click();
        ASSERT_EQ(boxes_.shown().size(), 2u);
        EXPECT_EQ(boxes_.shown()[1].type, ui::MsgType::Error);
        EXPECT_TRUE(boxes_.shown()[1].text.startsWith(QString::fromUtf8("Falha ao Desfazer a Liquidação! \nErro: ")));
        EXPECT_EQ(noBanco("DATA_LIQUIDACAO", 102).toDouble(), 46086);
        EXPECT_FALSE(f("DATA_LIQUIDACAO").isNull());

        host_.exec("DROP TRIGGER FALHA_DESFAZ");
        boxes_.clear();
        boxes_.answer(ui::mrYes, vinc::kPerguntaDesfaz);
        editor()->B_DesfazLiquidacao->Click();
        EXPECT_TRUE(noBanco("DATA_LIQUIDACAO", 102).isNull());
        EXPECT_TRUE(noBanco("TAXA_CONVERSAO", 102).isNull());
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);
        EXPECT_FALSE(editor()->B_DesfazLiquidacao->isEnabled());
        EXPECT_FALSE(editor()->cxDBDateEdit2->ReadOnly());
        EXPECT_TRUE(editor()->DBEdit3->isEnabled());
        EXPECT_EQ(editor()->oldDataLiquidacao, text::DateTime{});
    });
}

TEST_F(LinkEditor, UndoRefusedInTheViewOnlyLookButNotUnderTheLock) {
    host_.exec(
        "UPDATE KORVA_VEN__PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_PRUX = 1, PRUX_PERMITE_EDITAR_CONTRATO = 0");
    abreLista();
    altera(102, [&] {
        // Under the lock nothing is editable but the undo.
        EXPECT_TRUE(editor()->B_DesfazLiquidacao->isEnabled());
        for (QWidget* w : std::initializer_list<QWidget*>{editor()->DBEdit1, editor()->DBEdit2, editor()->DBEdit3,
                                                          editor()->cxDBDateEdit1, editor()->cxDBDateEdit2,
                                                          editor()->edtCotacao, editor()->SpeedButton1,
                                                          editor()->SpeedButton2, editor()->B_Grava, editor()->B_Novo})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    });
    host_.exec("UPDATE KORVA__USUARIO SET NO_UPDATE = 1");
    altera(102, [&] {
        EXPECT_FALSE(editor()->B_DesfazLiquidacao->isEnabled());
        editor()->B_DesfazLiquidacao->Click();
        EXPECT_TRUE(boxes_.shown().empty());
    });
    EXPECT_FALSE(noBanco("DATA_LIQUIDACAO", 102).isNull());
}

// A liquidated link is not deleted from the list; an open one is.
TEST_F(LinkEditor, LiquidatedLinkIsNotDeletedFromTheList) {
    abreLista();
    ASSERT_TRUE(mt().locate("ID_MOVIMENTO_CONTRATO_CAMBIO", 102));
    boxes_.answer(ui::mrYes, "excluir").answer(ui::mrOk, vinc::kJaLiquidado);
    lista_->B_Exclui->Click();
    EXPECT_EQ(linhas(), 2);
    ASSERT_TRUE(mt().locate("ID_MOVIMENTO_CONTRATO_CAMBIO", 101));
    boxes_.answer(ui::mrYes, "excluir");
    lista_->B_Exclui->Click();
    EXPECT_EQ(linhas(), 1);
    EXPECT_FALSE(noBanco("ID_MOVIMENTO_CONTRATO_CAMBIO", 102).isNull());
}

// The other company's invoice is shown only when the company allows it.
TEST_F(LinkEditor, OtherCompanysInvoicePanel) {
    abreLista();
    for (const int permite : {1, 0}) {
        SCOPED_TRACE(permite);
        host_.exec("UPDATE KORVA_VEN__PARAMETRO_EXPORTACAO SET PERMITE_INVOICE_OUTRA_EMPRESA = " +
                   std::to_string(permite));
        noEditor([&] {
            ASSERT_TRUE(digita(editor()->DBEdit2, "11"));
            EXPECT_FALSE(editor()->pnlTop2->isVisibleTo(editor()));
            ASSERT_TRUE(digita(editor()->DBEdit2, "12"));
            EXPECT_EQ(editor()->pnlTop2->isVisibleTo(editor()), permite == 1);
            EXPECT_EQ(f("EMPRESA_INVOICE_ORDEM").asString(), "(2) Frigorífico Dois");
        });
        lista_->B_Novo->Click();
    }
}

// A save whose write fails leaves no row and the editor open in edit.
TEST_F(LinkEditor, FailedSaveLeavesNoRow) {
    abreLista();
    host_.exec(R"(CREATE TRIGGER FALHA_INSERE BEFORE INSERT ON KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO
                  BEGIN SELECT RAISE(ABORT, 'sem espaço'); END;)");
    noEditor([&] {
        ASSERT_TRUE(digita(editor()->DBEdit2, "11"));
        editor()->B_Grava->Click();
        ui::testkit::processEvents();
        EXPECT_FALSE(editor()->modalFinished());
        EXPECT_TRUE(mt().inEditMode());
        EXPECT_EQ(linhas(), 2);
    });
    lista_->B_Novo->Click();
    EXPECT_EQ(linhas(), 2);
    EXPECT_FALSE(errors_.errors().empty());
}

// The tab's three actions on the contract detail screen, contract 900 open in edit.
class LinkTabActions : public LinkEditor {
protected:
    void SetUp() override {
        LinkEditor::SetUp();
        host_.exec(R"(
            INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (10, 1, 'Centro');
            INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, CODIGO_EMPRESA,
                                                   SEQUENCIAL_AGENCIA, CODIGO_INDICE)
                VALUES (100, '1234-5', 'Movimento Alfa', 'S', 1, 10, 1);
            INSERT INTO KORVA_FIN__HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO) VALUES (7, 'Crédito de câmbio');
            INSERT INTO KORVA_GER__EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (3101, 'Receita');
            INSERT INTO KORVA_FIS__CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, ATIVA, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO)
                VALUES (1, 3101, 'Receita de exportação', 1, 1, 0);
            UPDATE KORVA_FIN__CONTRATO_CAMBIO SET SEQUENCIAL_CONTA_CORRENTE = 100, CODIGO_CONTA_CONTABIL = 1,
                   CODIGO_HISTORICO = 7, DATA_CREDITO = 46074;
        )");
        contratos_ = ui::createWith<TF_ContratoCambio>(nullptr, [](TF_ContratoCambio* f) { F_ContratoCambio = f; });
        detalhe_ = contratos_->F_ContratoCambioDetalhe;
        contratos_->Q_Empresa.open();
        contratos_->Q_Empresa.locate("CODIGO_EMPRESA", 1);
        exchange_contracts::setSearchParams(contratos_->MainTable, 1, date(2026, 1, 1), date(2026, 12, 31),
                                            exchange_contracts::TipoPeriodo::Emissao);
        contratos_->MainTable.open();
    }
    void TearDown() override {
        ui::destroy(contratos_);
        LinkEditor::TearDown();
    }
    // The tab's links as the contract screen reads them, on the link `atual` (0: where they open).
    void abreTab(int atual) {
        detalhe_->AbreValoresAplicados();
        if (atual) {
            ASSERT_TRUE(detalhe_->Q_ValoresAplicados.locate("ID_MOVIMENTO_CONTRATO_CAMBIO", atual));
        }
    }
    void contrato(const std::function<void()>& script) {
        modal_.then(
            [&](ui::Form&) {
                script();
                db::Query& c = contratos_->MainTable;
                if (!detalhe_->NO_Update && c.inEditMode() && (c.updatesPending() || RegistroAlterado(&c)))
                    boxes_.answer(ui::mrNo, "Deseja gravar");
                detalhe_->B_Sair->Click();
            },
            "TF_ContratoCambioDetalhe");
        ASSERT_TRUE(contratos_->MainTable.locate("ID_CONTRATO_CAMBIO", 900));
        detalhe_->AlteraRegistro(contratos_->MainTable);
    }
    // The link lists alive under the contract screen.
    std::vector<TF_MovimentoContratoCambio*> vivas() {
        std::vector<TF_MovimentoContratoCambio*> out;
        for (QObject* o : detalhe_->children())
            if (auto* l = dynamic_cast<TF_MovimentoContratoCambio*>(o)) out.push_back(l);
        return out;
    }
    int listas() { return static_cast<int>(vivas().size()); }
    // The editor of the list the action makes.
    TF_MovimentoContratoCambioDetalhe* editorDaAcao() {
        auto l = vivas();
        return l.empty() ? nullptr : l.front()->F_MovimentoContratoCambioDetalhe;
    }

    TF_ContratoCambio* contratos_ = nullptr;
    TF_ContratoCambioDetalhe* detalhe_ = nullptr;
};

TEST_F(LinkTabActions, LiquidatedLinkRefusedAndNoCurrentLinkDoesNothing) {
    contrato([&] {
        const int mostrados = modal_.shownCount();
        abreTab(102);
        boxes_.answer(ui::mrOk, vinc::kJaLiquidado);
        detalhe_->btnExcluirValoresAplicados->Click();
        EXPECT_EQ(boxes_.shown().size(), 1u);
        abreTab(0);
        detalhe_->Q_ValoresAplicados.close();
        boxes_.clear();
        detalhe_->btnAlterarValoresAplicados->Click();
        detalhe_->btnExcluirValoresAplicados->Click();
        EXPECT_TRUE(boxes_.shown().empty());
        EXPECT_EQ(modal_.shownCount(), mostrados);
        EXPECT_EQ(listas(), 0);
    });
    EXPECT_EQ(linhas(), 2);
}

// Delete an open link and add one from the tab: each action's list is released afterwards, also
// when the editor's save failed.
TEST_F(LinkTabActions, DeleteAndAddThroughTheTab) {
    contrato([&] {
        abreTab(101);
        boxes_.answer(ui::mrYes, "excluir");
        detalhe_->btnExcluirValoresAplicados->Click();
        EXPECT_EQ(linhas(), 1);
        EXPECT_EQ(listas(), 0);

        abreTab(102);
        modal_.then(
            [&](ui::Form&) {
                TF_MovimentoContratoCambioDetalhe* e = editorDaAcao();
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(e->MainTable->fieldByName("ID_CONTRATO_CAMBIO").asInteger(), 900);
                EXPECT_EQ(e->MainTable->fieldByName("NUMERO_CONTRATO").asString(), "ACC - CC-900");
                e->MainTable->fieldByName("ID_INVOICE").setAsInteger(11);
                e->DBEdit2Exit(e->DBEdit2);
                // 1000 less the liquidated 100 on the contract; 800 less 100 on the invoice.
                EXPECT_EQ(e->MainTable->fieldByName("VALOR").asFloat(), 700);
                e->B_Grava->Click();
            },
            kEditor);
        detalhe_->btnInserirValoresAplicados->Click();
        EXPECT_EQ(listas(), 0);
        EXPECT_EQ(linhas(), 2);

        host_.exec(R"(CREATE TRIGGER FALHA_INSERE BEFORE INSERT ON KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO
                      BEGIN SELECT RAISE(ABORT, 'sem espaço'); END;)");
        modal_.then(
            [&](ui::Form&) {
                TF_MovimentoContratoCambioDetalhe* e = editorDaAcao();
                ASSERT_NE(e, nullptr);
                e->MainTable->fieldByName("ID_INVOICE").setAsInteger(12);
                e->DBEdit2Exit(e->DBEdit2);
                e->MainTable->fieldByName("VALOR").setAsFloat(10);
                e->B_Grava->Click();
                ui::testkit::processEvents();
                EXPECT_FALSE(e->modalFinished());
                boxes_.answer(ui::mrNo, "Deseja gravar");
                e->B_Sair->Click();
            },
            kEditor);
        detalhe_->btnInserirValoresAplicados->Click();
        EXPECT_EQ(listas(), 0);
        EXPECT_EQ(linhas(), 2);
    });
    EXPECT_EQ(host_.value("SELECT SUM(VALOR) FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO").toDouble(), 800);
}

// A user who may not write the contract writes no link and the contract is not saved.
TEST_F(LinkTabActions, ViewOnlyUserWritesNothing) {
    host_.exec("UPDATE KORVA__USUARIO SET NO_UPDATE = 1");
    contrato([&] {
        const int mostrados = modal_.shownCount();
        abreTab(101);
        detalhe_->btnInserirValoresAplicados->Click();
        detalhe_->btnAlterarValoresAplicados->Click();
        detalhe_->btnExcluirValoresAplicados->Click();
        EXPECT_EQ(modal_.shownCount(), mostrados);
        EXPECT_EQ(listas(), 0);
    });
    EXPECT_EQ(linhas(), 2);
}

}  // namespace
