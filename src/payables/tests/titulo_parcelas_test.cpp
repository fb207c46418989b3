// The instalment generator reached from the title detail's button, on the demo database: the
// instalments of an incoming invoice's title and of a title without one with their values, dates,
// numbers and cost rows; a second run that meets an existing number; a failure in the cost copy;
// the refusals before anything is created; the screen's choices; the title shown afterwards on
// every page and the list searched again at the close; the month arithmetic against the database's.
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "U_GerarParcelasContasPagar.h"
#include "U_Titulo_Pagar.h"
#include "forms/C_PesquisaGlobal2.h"
#include "parcela_regras.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"
#include "titulo_fixture.h"

namespace {

using ui::testkit::ScriptedModal;

// Worked numbers in the cases below start here: the invoice's 1.000,00 less this title's 400,00
// leaves 600,00 for the instalments, and the two cost rows add up to the title's value, without
// which the generator refuses to run.
constexpr std::int64_t kNota = 1701;     // "4501/1", 400,00 of invoice 4501 (1.000,00), rows 150,00 and 250,00
constexpr std::int64_t kSemNota = 1702;  // "PARC-2/5", 300,00, one row of 300,00

const QString kConfirma = "Confirma a criação das parcelas?";
const QString kSucesso = "Parcelas geradas com sucesso !";
// Takes away what a case created.
const char* const kSemParcelas = "DELETE FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR >= 1800;";
// The box texts are compared character by character with what the screens show, so accents, spaces
// and line breaks belong to the expectation.
const QString kDuplicado =
    "Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e empresa!";

// Drives the generator through the real screens and then reads the outcome from the database with
// its own SQL, so the checks on titles and cost rows do not depend on what a screen has loaded.
class Parcelas : public TituloNaBaseDemo {
protected:
    // Dereferences the global form pointer with no check, so call it only from a step that runs
    // while the generator is shown.
    TF_GerarParcelasContasPagar& gerador() { return *F_GerarParcelasContasPagar; }

    // Shows the title for alteration, presses "G&erar Parcelas", runs `noGerador` on the generator
    // (which is then closed) and `depois` on the detail screen it went back to; the detail is
    // then left with nothing more checked.
    void gera(std::int64_t chave, const std::function<void(TF_GerarParcelasContasPagar&)>& noGerador,
              const std::function<void(TF_Titulo_Pagar_Detalhe&)>& depois = {}) {
        abre(chave);
        ScriptedModal modal;
        // Both steps are queued before AlteraRegistro, which shows the detail modally. The click
        // on b_parcela opens the generator inside the detail's step and comes back once that form
        // is closed, so `noGerador` has finished when `depois` runs.
        modal.then(
            [&](ui::Form&) {
                tela().b_parcela->Click();
                if (depois) depois(tela());
                // The detail can come back with its row in edit, so the edit is cancelled before
                // the close and nothing typed or loaded by a case is saved on the way out.
                if (!tela().modalFinished()) {
                    if (q().inEditMode()) q().cancel();
                    tela().AtivaOuDesativa = false;
                    tela().Close();
                    ui::testkit::processEvents();
                }
            },
            "TF_Titulo_Pagar_Detalhe");
        modal.then(
            [&](ui::Form&) {
                noGerador(gerador());
                // The exit button is pressed here for every case, so a `noGerador` callback must
                // not close the generator itself.
                gerador().B_Sair->Click();
                ui::testkit::processEvents();
            },
            "TF_GerarParcelasContasPagar");
        tela().AtivaOuDesativa = true;
        tela().AlteraRegistro(q());
        // One detail and one generator: a button that opens nothing, or a further form of either
        // step, changes the count.
        EXPECT_EQ(modal.shownCount(), 2);
    }
    // Sets the count and presses OK, answering Yes and then OK to the box `depois`; none: no box.
    void confirma(TF_GerarParcelasContasPagar& g, const QString& quantidade, const QString& depois = kSucesso) {
        g.Edit1->setText(quantidade);
        // The answers are queued before the click, in the order the boxes will appear, because the
        // click runs the whole generation and returns only after the last box.
        mensagens->answer(ui::mrYes, kConfirma);
        // An empty `depois` queues no second answer; it is for runs that end in an exception
        // instead of a box.
        if (!depois.isEmpty()) mensagens->answer(ui::mrOk, depois);
        g.B_OK->Click();
        ui::testkit::processEvents();
    }
    // The titles created from the source's invoice or number, "number value" in key order.
    std::string titulos(const std::string& prefixo) {
        // The limit of 1800 keeps the demo titles out: the prefix "PARC-" would also match the
        // source "PARC-2/5", key 1702. With no row LISTAGG gives null, which reads as an empty
        // string, and that is how a case checks that nothing was created.
        return host
            .value(
                "SELECT LISTAGG(NUMERO_TITULO || ' ' || TO_CHAR(VALOR, 'FM99990.00'), '; ') WITHIN GROUP "
                "(ORDER BY SEQUENCIAL_TITULO_PAGAR) FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO LIKE ? AND "
                "SEQUENCIAL_TITULO_PAGAR >= 1800",
                {text::Variant(prefixo + "%")})
            .toString();
    }
    std::string custos(const std::string& numero) {
        // Joins by number and not by key, so the rows of two titles sharing a number would come
        // out mixed. The order by row key shows that the copy keeps the source's order.
        return host
            .value(
                "SELECT LISTAGG(C.CODIGO_EMPENHO || ' ' || TO_CHAR(C.VALOR, 'FM99990.00'), '; ') WITHIN GROUP "
                "(ORDER BY C.ID_CUSTO_TITULO_PAGAR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR C, KORVA_FIN.TITULO_PAGAR T "
                "WHERE T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR AND T.NUMERO_TITULO = ?",
                {text::Variant(numero)})
            .toString();
    }
    std::int64_t chaveDe(const std::string& numero) {
        const text::Variant v =
            host.value("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = ?",
                       {text::Variant(numero)});
        // 0 stands for "no such title", the same value the generator holds in v_new_sequencial
        // before it has created one.
        return v.isNull() ? 0 : v.toInt64();
    }
    std::int64_t quantosTitulos() { return host.value("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR").toInt64(); }
    std::int64_t quantosCustos() { return host.value("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR").toInt64(); }
    double vencimento(std::int64_t chave) {
        // Gives the date as a number of days, so a due date 30 days later is simply the value plus
        // 30.
        return text::toFloat(
            host.value("SELECT DATA_VENCIMENTO_ORIGINAL FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                       {text::Variant(chave)}));
    }
};

// Two instalments of "4501/1": the invoice lacks 600,00, the first takes the source's 400,00 and
// the last the remaining 200,00. The cost rows of the last one are filled in order up to that
// value: 150,00 whole, then 50,00 of the 250,00.
TEST_F(Parcelas, AnInvoicesTitleGivesItsValueAndTheLastOneWhatTheInvoiceLacks) {
    const double base = vencimento(kNota);
    gera(
        kNota,
        [&](TF_GerarParcelasContasPagar& g) {
            EXPECT_EQ(g.Edit1->text(), "1");
            EXPECT_EQ(g.Label7->text(), "400,00");
            // Index 2 is the projection by days, the mode the screen opens in; it is what puts the
            // due dates 30 and 60 days after the source's.
            EXPECT_EQ(g.AdrockRadioGroup1->itemIndex(), 2);
            EXPECT_TRUE(g.Label5->isHidden());
            EXPECT_EQ(g.v_new_sequencial, 0);
            confirma(g, "2");
            // After the run the label holds the value of the last instalment, no longer the
            // source's 400,00.
            EXPECT_EQ(g.Label7->text(), "200,00");
            EXPECT_EQ(g.v_numero_titulo, "4501-3");
            EXPECT_EQ(g.v_new_sequencial, chaveDe("4501-3"));
            EXPECT_EQ(g.activeControl(), g.Edit1);
        },
        [&](TF_Titulo_Pagar_Detalhe& t) {
            // the last instalment in the row, in edit, on every page
            EXPECT_EQ(q().fieldByName("NUMERO_TITULO").asString(), "4501-3");
            // The row is handed back in edit mode, which is why `gera` has to cancel before it
            // closes the detail.
            EXPECT_TRUE(q().inEditMode());
            EXPECT_EQ(t.gerou_parcela, 1);
            EXPECT_EQ(t.PageControl1->activePage(), t.TabSheet1);
            EXPECT_EQ(t.Q_Custo_Titulo_Pagar_.rowCount(), 2);
            const text::Variant nova(chaveDe("4501-3"));
            // Each page's query must have moved to the new key; one left on 1701 would show the
            // source's history, attachments or invoice under the new title's number.
            EXPECT_EQ(t.Q_HistoricoOcorrencia.paramByName("SEQUENCIAL_TITULO_PAGAR").value().toInt64(), nova.toInt64());
            EXPECT_EQ(t.Q_TituloPagarAnexos.paramByName("SEQUENCIAL_TITULO_PAGAR").value().toInt64(), nova.toInt64());
            EXPECT_EQ(t.Q_NotaEntrada.paramByName("SEQUENCIAL_TITULO_PAGAR").value().toInt64(), nova.toInt64());
        });
    EXPECT_EQ(titulos("4501-"), "4501-2 400.00; 4501-3 200.00");
    EXPECT_EQ(custos("4501-2"), "4101 150.00; 4102 250.00");
    EXPECT_EQ(custos("4501-3"), "4101 150.00; 4102 50.00");
    const std::int64_t segunda = chaveDe("4501-2"), terceira = chaveDe("4501-3");
    EXPECT_GE(segunda, 1800);
    // Both dates count from the source's original due date: 30 days for the first instalment, 2 x
    // 30 for the second.
    EXPECT_DOUBLE_EQ(vencimento(segunda), base + 30);
    EXPECT_DOUBLE_EQ(vencimento(terceira), base + 60);
    // a copy of the source with its creator and the defaults of a new title
    const std::string copia =
        host.value(
                "SELECT ORIGEM || '|' || CODIGO_USUARIO || '|' || USUARIO_CRIACAO || '|' || SITUACAO_APROVACAO || "
                "'|' || TO_CHAR(MULTA, 'FM90.00') || '|' || OBSERVACAO || '|' || SEQUENCIAL_NOTA_ENTRADA || '|' || "
                "CASE WHEN DATA_CRIACAO IS NULL THEN 'sem data' END || '|' || "
                "CASE WHEN DATA_EMISSAO = (SELECT DATA_EMISSAO FROM KORVA_FIN.TITULO_PAGAR WHERE "
                "SEQUENCIAL_TITULO_PAGAR = 1701) THEN 'emissao' END || '|' || "
                "CASE WHEN DATA_VENCIMENTO = DATA_VENCIMENTO_ORIGINAL THEN 'vence' END "
                "FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                {text::Variant(terceira)})
            .toString();
    // The empty place between 9201 and "emissao" is the creation date: its CASE yields 'sem data'
    // only when the date is null, so a filled one adds nothing to the text.
    EXPECT_EQ(copia, "M|1|KORVA|N|8.00|Primeira parcela da nota 4501|9201||emissao|vence");
}

TEST_F(Parcelas, TheLastValueAndTheCostRowsAsTheInvoiceAndTheSourceRowsGiveThem) {
    // One row per case: `prepara` alters the demo rows, `titulos` lists what the run must create,
    // and `custos` holds the cost rows of the title numbered `ultima`.
    struct Caso {
        const char* nome;
        const char* prepara;  // SQLite's own statements on the demo rows, and their undoing
        const char* desfaz;
        std::int64_t titulo;
        const char* quantidade;
        const char* prefixo;
        std::string titulos;
        const char* ultima;
        std::string custos;
    };
    // In the first case 999,99 less the source's 333,33 and two instalments leaves 0,00 for the
    // third, which then keeps 333,33; its row becomes 83,33 so that 83,33 + 250,00 still matches
    // the title. In the third, 200,00 is used up by the row of 300,00 cut to 200,00, so the row of
    // 100,00 is not copied. That case has no undo of its rows and therefore has to stay last.
    const Caso casos[] = {
        {"three thirds of 999,99 already in full: no title of 0,00",
         "UPDATE KORVA_MAT__NOTA_ENTRADA SET VALOR_TOTAL = 999.99 WHERE SEQUENCIAL_NOTA_ENTRADA = 9201;"
         "UPDATE KORVA_FIN__TITULO_PAGAR SET VALOR = 333.33 WHERE SEQUENCIAL_TITULO_PAGAR = 1701;"
         "UPDATE KORVA_FIN__CUSTO_TITULO_PAGAR SET VALOR = 83.33 WHERE ID_CUSTO_TITULO_PAGAR = 29001;",
         "UPDATE KORVA_MAT__NOTA_ENTRADA SET VALOR_TOTAL = 1000 WHERE SEQUENCIAL_NOTA_ENTRADA = 9201;"
         "UPDATE KORVA_FIN__TITULO_PAGAR SET VALOR = 400 WHERE SEQUENCIAL_TITULO_PAGAR = 1701;"
         "UPDATE KORVA_FIN__CUSTO_TITULO_PAGAR SET VALOR = 150 WHERE ID_CUSTO_TITULO_PAGAR = 29001;",
         kNota, "3", "4501-", "4501-2 333.33; 4501-3 333.33; 4501-4 333.33", "4501-4", "4101 83.33; 4102 250.00"},
        {"a title without an invoice keeps its value", "", "", kSemNota, "2", "PARC-",
         "PARC-3/5 300.00; PARC-4/5 300.00", "PARC-4/5", "4103 300.00"},
        {"rows of 300 and 100 copied for 200: the last one given up",
         "UPDATE KORVA_FIN__CUSTO_TITULO_PAGAR SET VALOR = 300 WHERE ID_CUSTO_TITULO_PAGAR = 29001;"
         "UPDATE KORVA_FIN__CUSTO_TITULO_PAGAR SET VALOR = 100 WHERE ID_CUSTO_TITULO_PAGAR = 29002;",
         "", kNota, "2", "4501-", "4501-2 400.00; 4501-3 200.00", "4501-3", "4101 200.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        host.exec(c.prepara);
        gera(c.titulo, [&](TF_GerarParcelasContasPagar& g) { confirma(g, c.quantidade); });
        EXPECT_EQ(titulos(c.prefixo), c.titulos);
        EXPECT_EQ(custos(c.ultima), c.custos);
        // The list is destroyed before the rows under it are put back, and the pointer cleared so
        // that nothing later reaches the old form.
        ui::destroy(lista);
        lista = nullptr;
        // Removing the created titles matters for the next case on the same source: numbering
        // starts again at 4501-2, and a leftover would stop the run as a duplicate.
        host.exec(std::string(c.desfaz) + kSemParcelas);
    }
}

// The title put in by hand has key 1749, under the 1800 limit, so `titulos` lists only what the
// runs created. Instalments finished before the collision stay, and v_new_sequencial keeps
// pointing at the last of them.
TEST_F(Parcelas, AnExistingNumberStopsTheRunAndTheLastInstalmentCreatedIsShown) {
    // 4501-3 is already there: the run creates 4501-2 and stops at the next one
    host.exec(
        "INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, CODIGO_EMPRESA, "
        "CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, SEQUENCIAL_ESPECIE_TITULO, VALOR, ORIGEM) VALUES (1749, '4501-3', 1, "
        "1, 7003, 3, 10, 'D')");
    gera(
        kNota,
        [&](TF_GerarParcelasContasPagar& g) {
            confirma(g, "3", kDuplicado);
            EXPECT_EQ(g.v_new_sequencial, chaveDe("4501-2"));
            // a second run meets 4501-2 at once and creates nothing
            confirma(g, "2", kDuplicado);
            // The second run starts its numbers from the source again, not from 4501-2, so it
            // collides on its first title; the key from the first run survives it.
            EXPECT_EQ(g.v_new_sequencial, chaveDe("4501-2"));
        },
        [&](TF_Titulo_Pagar_Detalhe&) { EXPECT_EQ(q().fieldByName("NUMERO_TITULO").asString(), "4501-2"); });
    EXPECT_EQ(titulos("4501-"), "4501-2 400.00");
    // The success box appears in neither run, not even in the first, which did create one title.
    EXPECT_EQ(mensagens->texts(), (QStringList{kConfirma, kDuplicado, kConfirma, kDuplicado}));
}

// Each instalment stands or falls alone. The trigger lets 4501-2 (150, 250) and the first row of
// 4501-3 (150) through and fails on the 50. RAISE(ABORT) undoes just the failing statement, so the
// title 4501-3 and its row of 150 disappear only if the generator rolls them back.
TEST_F(Parcelas, AFailingCostCopyLeavesNeitherTheInstalmentNorItsRows) {
    // the second instalment's last row (250 - 200) cannot be written
    host.exec(
        "CREATE TRIGGER falha_custo BEFORE INSERT ON KORVA_FIN__CUSTO_TITULO_PAGAR WHEN NEW.VALOR = 50 "
        "BEGIN SELECT RAISE(ABORT, 'custo recusado'); END;");
    ui::testkit::ErrorRecorder erros;
    const std::int64_t custosAntes = quantosCustos();
    gera(
        kNota,
        [&](TF_GerarParcelasContasPagar& g) {
            // The failure arrives as an exception that the recorder picks up, so no box is
            // expected after the question.
            confirma(g, "2", {});
            EXPECT_EQ(g.v_new_sequencial, chaveDe("4501-2"));
        },
        [&](TF_Titulo_Pagar_Detalhe&) { EXPECT_EQ(q().fieldByName("NUMERO_TITULO").asString(), "4501-2"); });
    ASSERT_EQ(erros.errors().size(), 1u);
    EXPECT_NE(erros.errors()[0].find("custo recusado"), std::string::npos);
    EXPECT_EQ(titulos("4501-"), "4501-2 400.00");
    EXPECT_EQ(chaveDe("4501-3"), 0);
    // The two rows are those of 4501-2; a third would be the 150 of the instalment that failed.
    EXPECT_EQ(quantosCustos(), custosAntes + 2);
    EXPECT_EQ(mensagens->texts(), QStringList{kConfirma});
}

TEST_F(Parcelas, RefusedBeforeAnythingIsCreated) {
    // `caixas` is the full sequence of boxes, the question first and the refusal last; `digita`
    // puts the screen in the state to be refused.
    struct Caso {
        const char* nome;
        const char* prepara;
        const char* desfaz;
        std::function<void(TF_GerarParcelasContasPagar&)> digita;
        QStringList caixas;
    };
    // Index 1 is the forecast. The index is set silently, so the click handler is called by hand;
    // it fills in the title's local company and emission date, and for that reason the cases clear
    // or change those fields only after this call.
    const auto previsao = [](TF_GerarParcelasContasPagar& g) {
        g.cxRadioGroup1->setItemIndexSilently(1);
        g.cxRadioGroup1Click(g.cxRadioGroup1);
    };
    // The last case cuts the first cost row to 100, so 100 + 250 = 350,00 stands against a title
    // of 400,00.
    const Caso casos[] = {
        {"a forecast without a local company",
         "",
         "",
         [&](TF_GerarParcelasContasPagar& g) {
             previsao(g);
             g.EditEmpresaLocal->setText({});
         },
         {kConfirma, "É necessário informar a Empresa Local!  "}},
        {"a forecast without an emission date",
         "",
         "",
         [&](TF_GerarParcelasContasPagar& g) {
             previsao(g);
             g.cxDateEdit2->setText({});
         },
         {kConfirma, "É necessário informar data de Emissão!  "}},
        {"a forecast for a company the user may not use",
         "DELETE FROM KORVA__USUARIO_EMPRESA WHERE CODIGO_EMPRESA = 2",
         "INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 2)",
         [&](TF_GerarParcelasContasPagar& g) {
             previsao(g);
             g.EditEmpresaLocal->setText("2");
         },
         {kConfirma, "Local de Cobrança não permitido para este usuário! "}},
        {"no base date",
         "",
         "",
         [](TF_GerarParcelasContasPagar& g) { g.cxDateEdit1->setText({}); },
         {kConfirma, "É necessário informar a data de vencimento!  "}},
        {"a distribution that does not add up",
         "UPDATE KORVA_FIN__CUSTO_TITULO_PAGAR SET VALOR = 100 WHERE ID_CUSTO_TITULO_PAGAR = 29001",
         "UPDATE KORVA_FIN__CUSTO_TITULO_PAGAR SET VALOR = 150 WHERE ID_CUSTO_TITULO_PAGAR = 29001",
         // the refusal names no instalment, whatever the screen held
         [](TF_GerarParcelasContasPagar& g) { g.v_new_sequencial = kNota; },
         {kConfirma, "O total do rateio custo ( 350,00 ) não confere com o \nvalor do título ( 400,00 ) !"}},
    };
    const std::int64_t antes = quantosTitulos();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        host.exec(c.prepara);
        gera(kNota, [&](TF_GerarParcelasContasPagar& g) {
            if (c.digita) c.digita(g);
            g.Edit1->setText("2");
            mensagens->answer(ui::mrYes, kConfirma).answer(ui::mrOk, c.caixas.back());
            g.B_OK->Click();
            // Holds also for the case that had put 1701 there: the run resets the key before it
            // refuses, so the detail has no instalment to go to.
            EXPECT_EQ(g.v_new_sequencial, 0);
        });
        // Counts the whole table, so a title created under an unexpected number is noticed too.
        EXPECT_EQ(quantosTitulos(), antes);
        EXPECT_EQ(mensagens->texts(), c.caixas);
        // The recorded texts pile up across cases; without the clearing the next comparison would
        // include this case's boxes.
        mensagens->clear();
        ui::destroy(lista);
        lista = nullptr;
        host.exec(c.desfaz);
    }

    // a count below one and a denied insert stop before the question
    struct Antes {
        const char* nome;
        const char* quantidade;
        const char* prepara;
        const char* desfaz;
        QString caixa;
    };
    // Here the refusal is the only box: the question must not have been asked, so just one answer
    // is queued.
    const Antes antesDaPergunta[] = {
        {"a count of 0", "0", "", "", "Digite a quantidade de parcelas !"},
        {"insert denied", "2", "UPDATE KORVA__USUARIO SET NO_INSERT = 1 WHERE USUARIO = 'KORVA'",
         "UPDATE KORVA__USUARIO SET NO_INSERT = 0 WHERE USUARIO = 'KORVA'",
         "Usuário não possui permissão para incluir Títulos a Pagar!"},
    };
    for (const Antes& c : antesDaPergunta) {
        SCOPED_TRACE(c.nome);
        host.exec(c.prepara);
        gera(kNota, [&](TF_GerarParcelasContasPagar& g) {
            g.Edit1->setText(c.quantidade);
            mensagens->answer(ui::mrOk, c.caixa);
            g.B_OK->Click();
        });
        EXPECT_EQ(quantosTitulos(), antes);
        EXPECT_EQ(mensagens->texts(), QStringList{c.caixa});
        mensagens->clear();
        ui::destroy(lista);
        lista = nullptr;
        // The permission is given back after its case; NO_INSERT left at 1 would deny the insert
        // to whatever ran next.
        host.exec(c.desfaz);
    }
}

// The modes by index: 0 shows the date in cxDateEdit1, 1 the day in edtDiaFixo, 2 the days in
// Edit2. The steps build on each other, since each starts from the state the one before left on
// the screen.
TEST_F(Parcelas, TheScreensChoices) {
    gera(kNota, [&](TF_GerarParcelasContasPagar& g) {
        // "Projeção Dias" shows only its days, each mode its own edit
        EXPECT_FALSE(g.Edit2->isHidden());
        EXPECT_TRUE(g.cxDateEdit1->isHidden());
        EXPECT_TRUE(g.edtDiaFixo->isHidden());
        EXPECT_TRUE(g.Panel2->isHidden());
        EXPECT_EQ(g.cxRadioGroup1->itemIndex(), 0);
        // A date that differs from the title's is typed first, so the check below proves that
        // choosing the mode overwrites it and does not merely find the field already right.
        g.cxDateEdit1->setText("01/01/2020");
        g.AdrockRadioGroup1->setItemIndexSilently(0);
        g.AdrockRadioGroup1Click(g.AdrockRadioGroup1);
        EXPECT_FALSE(g.cxDateEdit1->isHidden());
        EXPECT_TRUE(g.Edit2->isHidden());
        // "Data Fixa" takes the original due date as the detail shows it
        EXPECT_EQ(g.cxDateEdit1->text(), tela().DBDateEdit2->text());
        g.AdrockRadioGroup1->setItemIndexSilently(1);
        g.AdrockRadioGroup1Click(g.AdrockRadioGroup1);
        EXPECT_FALSE(g.edtDiaFixo->isHidden());
        EXPECT_TRUE(g.cxDateEdit1->isHidden());

        // "Previsão" brings the title's local company and emission date
        g.cxRadioGroup1->setItemIndexSilently(1);
        g.cxRadioGroup1Click(g.cxRadioGroup1);
        EXPECT_FALSE(g.Panel2->isHidden());
        EXPECT_EQ(g.EditEmpresaLocal->text(), "1");
        EXPECT_EQ(g.cxDateEdit2->text(), tela().DBDateEdit1->text());
        EXPECT_FALSE(g.Label4->text().isEmpty());
        const QString foto = ui::testkit::screenshot(&g, "gerar_parcelas_previsao");
        // Taken with mode 1 and the forecast both chosen, the state in which these four controls
        // are visible together.
        EXPECT_TRUE(ui::testkit::ShowsWindow(foto, &g, {g.EditEmpresaLocal, g.Label4, g.cxDateEdit2, g.edtDiaFixo}));

        // a local company is checked when it is left
        ui::SetFocus(g.EditEmpresaLocal);
        g.EditEmpresaLocal->setText("99");
        mensagens->answer(ui::mrOk, "Local de Cobrança não permitido para este usuário! ");
        // A refused exit check makes SelectNext return false and leaves the focus where it was; an
        // accepted one fills Label4 with the company's name.
        EXPECT_FALSE(g.SelectNext());
        EXPECT_EQ(g.activeControl(), g.EditEmpresaLocal);
        g.EditEmpresaLocal->setText("2");
        EXPECT_TRUE(g.SelectNext());
        EXPECT_EQ(g.Label4->text().toStdString(),
                  host.value("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2").toString());

        // F3 searches the permitted companies; the one chosen is written and its exit runs
        ScriptedModal busca;
        busca.then(
            [&](ui::Form&) {
                // ASSERT_TRUE leaves only this lambda, so on a failed search the chosen row is not
                // confirmed and the checks after it still run.
                ASSERT_TRUE(F_PesquisaGlobal2->Query.locate("Código Empresa", text::Variant(std::int64_t(3))));
                F_PesquisaGlobal2->B_OK->Click();
            },
            "TF_PesquisaGlobal2");
        int f3 = ui::VK_F3;
        // The handler is called directly with the key and returns after the search form has
        // closed, so the chosen company can be checked right away.
        g.EditEmpresaLocal->OnKeyDown(g.EditEmpresaLocal, f3, {});
        EXPECT_EQ(busca.shownCount(), 1);
        EXPECT_EQ(g.EditEmpresaLocal->text(), "3");
        EXPECT_EQ(g.Label4->text().toStdString(),
                  host.value("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3").toString());

        // an empty count is not left
        ui::SetFocus(g.Edit1);
        g.Edit1->setText({});
        mensagens->answer(ui::mrOk, "Digite a quantidade de parcelas !");
        EXPECT_FALSE(g.SelectNext());
        EXPECT_EQ(g.activeControl(), g.Edit1);
        g.Edit1->setText("3");
        EXPECT_TRUE(g.SelectNext());
        // Label5 is hidden while the count is 1, as the first case shows, and appears once a count
        // of 3 has been accepted.
        EXPECT_FALSE(g.Label5->isHidden());

        // the question answered No creates nothing
        mensagens->answer(ui::mrNo, kConfirma);
        g.B_OK->Click();
        // Answering No puts the focus back on the count, as a finished run does.
        EXPECT_EQ(g.activeControl(), g.Edit1);
    });
    EXPECT_EQ(titulos("4501-"), "");
}

// Mode 1 with the day left as the screen fills it moves the due dates by whole months. The
// forecast marks the titles with origin P and takes company 2 and the emission date from the panel
// instead of from the source.
TEST_F(Parcelas, AForecastTakesThePanelsCompanyAndDateAndTheDueDatesByMonth) {
    const double base = vencimento(kSemNota);
    gera(kSemNota, [&](TF_GerarParcelasContasPagar& g) {
        g.AdrockRadioGroup1->setItemIndexSilently(1);
        g.AdrockRadioGroup1Click(g.AdrockRadioGroup1);
        g.cxRadioGroup1->setItemIndexSilently(1);
        g.cxRadioGroup1Click(g.cxRadioGroup1);
        g.EditEmpresaLocal->setText("2");
        g.cxDateEdit2->setText("02/03/2026");
        confirma(g, "2");
    });
    const std::int64_t primeira = chaveDe("PARC-3/5"), segunda = chaveDe("PARC-4/5");
    EXPECT_DOUBLE_EQ(vencimento(primeira), payables::parcela::adicionaMeses(base, 1));
    // Two months are added to the base at once, not one month twice. The results can differ:
    // 30/01/2025 plus one month is 28/02, a month's end, and one more gives 31/03, while two
    // months at once give 30/03.
    EXPECT_DOUBLE_EQ(vencimento(segunda), payables::parcela::adicionaMeses(base, 2));
    EXPECT_EQ(host.value("SELECT LISTAGG(ORIGEM || CODIGO_EMPRESA_LOCAL || ' ' || TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY'), "
                         "'; ') WITHIN GROUP (ORDER BY SEQUENCIAL_TITULO_PAGAR) FROM KORVA_FIN.TITULO_PAGAR WHERE "
                         "NUMERO_TITULO LIKE 'PARC-_/5' AND SEQUENCIAL_TITULO_PAGAR >= 1800")
                  .toString(),
              "P2 02/03/2026; P2 02/03/2026");
}

// Does not use `gera`, which cancels the edit and switches AtivaOuDesativa off before closing;
// here the detail has to close by its ordinary path, since that is what starts the new search.
TEST_F(Parcelas, TheCloseSearchesTheListAgainAfterTheInstalments) {
    abre(kSemNota);
    lista->Q_Empresa.open();  // as a caller of the hidden list does
    ScriptedModal modal;
    modal.then(
        [&](ui::Form&) {
            tela().b_parcela->Click();
            // Before the close the row set still holds a single title, so the larger count checked
            // at the end can only come from the new search.
            ASSERT_EQ(q().rowCount(), 1);
            tela().Close();
            ui::testkit::processEvents();
            EXPECT_TRUE(tela().modalFinished());
        },
        "TF_Titulo_Pagar_Detalhe");
    modal.then(
        [&](ui::Form&) {
            confirma(gerador(), "3");
            gerador().B_Sair->Click();
            ui::testkit::processEvents();
        },
        "TF_GerarParcelasContasPagar");
    tela().AtivaOuDesativa = true;
    tela().AlteraRegistro(q());
    // every company's open titles, the three new ones among them
    EXPECT_GT(q().rowCount(), 3);
    int novas = 0;
    // rfind with position 0 tests for a prefix. Four are expected: the source PARC-2/5 and the new
    // PARC-3/5, PARC-4/5 and PARC-5/5.
    for (int r = 0; r < q().rowCount(); ++r)
        if (q().fieldByName("NUMERO_TITULO").valueAt(r).toString().rfind("PARC-", 0) == 0) ++novas;
    EXPECT_EQ(novas, 4);
    // The key parameter is back at 0, so the search is no longer tied to the one title the detail
    // was opened on.
    EXPECT_EQ(q().paramByName("CHAVE").value().toInt64(), 0);
}

// Compares the month function used for due dates with ADD_MONTHS as the test database computes it,
// so that both sides agree at the ends of months.
TEST(ParcelaMeses, TheMonthArithmeticIsTheDatabases) {
    testsupport::HostDatabase host;
    // The dates cover the awkward ends: 31/01 plus 1 falls on 28/02 or, in 2024, 29/02; 30/04 plus
    // 1 goes to 31/05, as the last day stays the last; 30/03 is not a last day and less 1 gives
    // 28/02; 15/12 crosses the year; 31/08 at 14:30 must keep its time.
    const text::DateTime datas[] = {testsupport::date(2025, 1, 31), testsupport::date(2024, 1, 31),
                                    testsupport::date(2025, 4, 30), testsupport::date(2023, 2, 28),
                                    testsupport::date(2024, 2, 29), testsupport::date(2025, 12, 15),
                                    testsupport::date(2025, 3, 30), testsupport::date(2025, 8, 31, 14, 30)};
    for (const text::DateTime d : datas)
        for (int meses : {1, 2, 3, 11, 12, 13, -1}) {
            const double banco = text::toFloat(host.value("SELECT ADD_MONTHS(?, ?) FROM DUAL", {d, meses}));
            // The comparison is on day numbers with their fraction, so a lost time of day fails as
            // well as a wrong date.
            EXPECT_DOUBLE_EQ(payables::parcela::adicionaMeses(d.days, meses), banco)
                << text::dateToStr(d) << " + " << meses;
        }
}

}  // namespace
