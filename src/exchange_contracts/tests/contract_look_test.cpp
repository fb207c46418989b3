// The contract screens as the clerk reads them, on the demo database: on every tab of the
// contract detail and in the invoice-link editor no caption, column title or footer sum is cut, no
// label touches the control beside it, the payable titles' value columns are in sight, and the
// invoice's company lines up with the editor's other fields.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_ContratoCambioDetalheMovimento.h"
#include "U_ContratoCambioDetalheOrdemPagamento.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_MovimentoContratoCambioDetalhe.h"
#include "contract_fixture.h"
#include "forms/C_DetailComum.h"
#include "forms/C_PesquisaGlobal5.h"
#include "host_database.h"
#include "platform/ui/testing/look.h"
#include "platform/ui/testing/scripted.h"

namespace {

using testsupport::date;
using ui::testkit::LooksRight;

// Measures the contract detail and its editors on real widgets, inside scripted modal showings. A
// test hands its checks to noContrato, which queues them for the detail form, opens the contract
// found by its number and leaves the form afterwards. Inside that script abre switches the tab,
// and an editor's own script is queued before the call that opens it, because a modal call returns
// only once its form is closed. TearDown then requires that no error was recorded along the way.
class ContractLook : public exchange_contracts::fixture::ContractFixture {
protected:
    ContractLook() : ContractFixture(testsupport::HostOptions{.demo = true}) {}

    // The extra data goes in before the list is opened. The expense row takes its contract key
    // from a SELECT on the number, so without contract 300000010 nothing is inserted and the sum
    // test fails.
    void SetUp() override {
        // A wide expense sum: 1.470.621,51 R$ in the real account of company 1.
        host_.exec(R"(
            INSERT INTO KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO,
                    SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPENHO, CODIGO_HISTORICO, DATA, VALOR, TIPO)
                SELECT 9301, ID_CONTRATO_CAMBIO, 101, 4101, 201, 43838, 1470621.51, 'D'
                FROM KORVA_FIN__CONTRATO_CAMBIO WHERE NUMERO_CONTRATO = '300000010';
            UPDATE KORVA_VEN__PARAMETRO_EXPORTACAO SET PERMITE_INVOICE_OUTRA_EMPRESA = 1 WHERE CODIGO_EMPRESA = 1;
        )");
        abreContratos({.empresa = 0, .de = date(2000, 1, 1), .ate = date(2100, 12, 31), .relogio = std::nullopt});
    }

    void TearDown() override {
        // An error reaches the fixture's recorder instead of a box nobody expected.
        EXPECT_TRUE(errors_.errors().empty());
        ContractFixture::TearDown();
    }

    // Shows the contract for alteration and runs the script on it.
    void noContrato(const std::string& numero, const std::function<void()>& script) {
        // Queued ahead of AlteraRegistro, which stays inside the modal showing until the script
        // has run and the form is left; that is also why capturing script by reference holds.
        modal_.then(
            [&](ui::Form&) {
                ui::testkit::processEvents();
                script();
                // A script may have closed the form itself. Otherwise the save question is
                // answered No, and only when pending or altered data would raise it, so the checks
                // write nothing to the contract.
                if (!detalhe_->modalFinished()) {
                    if (detalhe_->MainTable->updatesPending() || RegistroAlterado(detalhe_->MainTable))
                        boxes_.answer(ui::mrNo, "Deseja gravar");
                    detalhe_->B_Sair->Click();
                }
            },
            "TF_ContratoCambioDetalhe");
        ASSERT_TRUE(lista_->MainTable.locate("NUMERO_CONTRATO", numero));
        detalhe_->AlteraRegistro(lista_->MainTable);
    }
    // Runs the page-change handler by hand after setting the page, then lets pending events finish
    // so that sizes are read from a settled layout.
    void abre(ui::TabSheet* aba) {
        detalhe_->PageControl1->setActivePage(aba);
        detalhe_->PageControl1Change(detalhe_->PageControl1);
        ui::testkit::processEvents();
    }
};

TEST_F(ContractLook, EveryTabReadsWhole) {
    struct Caso {
        const char* contrato;
        // A pointer to member lets the table name a tab without a form object; it is resolved on
        // detalhe_ once the script runs.
        ui::TabSheet* TF_ContratoCambioDetalhe::*aba;
    };
    const Caso casos[] = {
        {"300000010", &TF_ContratoCambioDetalhe::tsGeral},
        {"300000010", &TF_ContratoCambioDetalhe::tsLiberacaoCredito},
        {"300000010", &TF_ContratoCambioDetalhe::tsDespesasFinanceiras},
        {"300000010", &TF_ContratoCambioDetalhe::tsInvoicesVinculadas},
        {"300000010", &TF_ContratoCambioDetalhe::tsDesagio},
        {"300000010", &TF_ContratoCambioDetalhe::tsOrdensPagamento},
        {"2024-015", &TF_ContratoCambioDetalhe::tsTitulosPagar},
    };
    // Each case shows the contract afresh, so a tab is not measured in a layout left by the
    // previous one. The payable titles use 2024-015, the contract with four of them.
    for (const Caso& c : casos) {
        noContrato(c.contrato, [&] {
            ui::TabSheet* aba = detalhe_->*c.aba;
            SCOPED_TRACE(aba->objectName().toStdString());
            abre(aba);
            EXPECT_LE(detalhe_->width(), 1366);
            EXPECT_LE(detalhe_->height(), 768);
            EXPECT_TRUE(LooksRight(detalhe_));
        });
    }
}

// The sum under the expenses keeps its currency: "(R$) 1.470.621,51" whole.
TEST_F(ContractLook, WideExpenseSumIsWhole) {
    noContrato("300000010", [&] {
        abre(detalhe_->tsDespesasFinanceiras);
        // The footer label is found by the grid's name, "_Footer_" and the field name; renaming
        // either one makes this null.
        auto* soma = detalhe_->grdDespesasFinanceiras->findChild<QLabel*>("grdDespesasFinanceiras_Footer_VALOR");
        ASSERT_NE(soma, nullptr);
        // The text must be exactly the amount SetUp inserts, but a label returns its full text
        // even when it is drawn cut, hence the separate fit check on the grid.
        EXPECT_EQ(soma->text(), "(R$) 1.470.621,51");
        EXPECT_TRUE(ui::testkit::GridFits(detalhe_->grdDespesasFinanceiras));
    });
}

// The titles' value columns and their sums are in sight without scrolling.
TEST_F(ContractLook, TitleValuesInSight) {
    noContrato("2024-015", [&] {
        abre(detalhe_->tsTitulosPagar);
        ui::DBGrid* g = detalhe_->view_TitulosPagarDesagio;
        // Guards the checks below against passing on an empty grid.
        ASSERT_EQ(g->model()->rowCount(), 4);
        // The header's length is the sum of its column widths: 900 in a viewport of 880 would need
        // scrolling and fails.
        EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width());
        for (const char* f : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_LIQUIDADO"}) {
            auto* soma = g->findChild<QLabel*>(QString("view_TitulosPagarDesagio_Footer_") + f);
            ASSERT_NE(soma, nullptr) << f;
            EXPECT_TRUE(soma->isVisible()) << f;
            // A label can count as visible while clipped, so its rectangle is mapped into the grid
            // and must lie wholly inside. One starting at 850 and 100 wide fails in a grid 900
            // wide.
            const QRect r(soma->mapTo(g, QPoint(0, 0)), soma->size());
            EXPECT_TRUE(g->rect().contains(r)) << f;
        }
    });
}

// A new link on invoice 7 of company 2: the invoice's company shown in line with the fields.
TEST_F(ContractLook, LinkEditorLinesUp) {
    noContrato("300000010", [&] {
        abre(detalhe_->tsInvoicesVinculadas);
        modal_.then(
            [&](ui::Form& f) {
                auto& editor = static_cast<TF_MovimentoContratoCambioDetalhe&>(f);
                ui::SetFocus(editor.DBEdit2);
                QTest::keyClicks(editor.DBEdit2, "7");
                // Leaving the field, as Tab does, is what brings up the invoice's company; typing
                // the number is not enough.
                editor.SelectNext();
                ui::testkit::processEvents();
                ASSERT_TRUE(editor.pnlTop2->isVisible());
                EXPECT_LE(editor.width(), 1366);
                EXPECT_LE(editor.height(), 768);
                EXPECT_TRUE(LooksRight(&editor));
                // Positions are taken relative to the editor because a widget's own x counts from
                // its parent, and fields in different panels would not compare.
                auto x = [&](QWidget* w) { return w->mapTo(&editor, QPoint(0, 0)).x(); };
                for (QWidget* campo : std::initializer_list<QWidget*>{
                         editor.DBEditID, editor.DBEdit1, editor.DBEditVALOR_SALDO_CONTRATO, editor.DBEdit2,
                         editor.DBEditVALOR_SALDO_APLICACAO, editor.cxDBDateEdit1, editor.DBEdit3})
                    EXPECT_EQ(x(editor.DBEditEMPRESA_INVOICE_ORDEM), x(campo)) << campo->objectName().toStdString();
                // The typed invoice leaves the new link altered, so the exit asks, and No discards
                // it.
                boxes_.answer(ui::mrNo, "Deseja gravar");
                editor.B_Sair->Click();
            },
            "TF_MovimentoContratoCambioDetalhe");
        detalhe_->ManutencaoInvoicesVinculadas(0);
    });
}

// The expense editor and the payment-order editor the tabs open.
TEST_F(ContractLook, TheTabsEditorsReadWhole) {
    struct Caso {
        ui::TabSheet* TF_ContratoCambioDetalhe::*aba;
        ui::SpeedButton* TF_ContratoCambioDetalhe::*botao;
        const char* classe;
    };
    const Caso casos[] = {
        {&TF_ContratoCambioDetalhe::tsDespesasFinanceiras, &TF_ContratoCambioDetalhe::b_AdicionaDespesa,
         "TF_ContratoCambioDetalheMovimento"},
        {&TF_ContratoCambioDetalhe::tsOrdensPagamento, &TF_ContratoCambioDetalhe::btnAdicionaOrdemPagamento,
         "TF_ContratoCambioDetalheOrdemPagamento"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        noContrato("300000010", [&] {
            abre(detalhe_->*c.aba);
            modal_.then(
                [&](ui::Form& f) {
                    // The shared base is enough for both editors. The cast is unchecked and relies
                    // on the class name given to then.
                    auto& editor = static_cast<TF_DetailGrid5&>(f);
                    ui::testkit::processEvents();
                    EXPECT_LE(editor.width(), 1366);
                    EXPECT_LE(editor.height(), 768);
                    EXPECT_TRUE(LooksRight(&editor));
                    if (detailbase::hasUnsavedChanges(*editor.MainTable)) boxes_.answer(ui::mrNo, "Deseja gravar");
                    editor.B_Sair->Click();
                },
                c.classe);
            (detalhe_->*c.botao)->Click();
            // The editor's close is posted to the event loop, so it is let through before
            // noContrato goes on to leave the detail form.
            ui::testkit::processEvents();
        });
    }
}

}  // namespace
