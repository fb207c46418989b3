// The title detail's field exits and lookups on the demo database, reached through a hidden title
// list: the species and supplier checks (typed and chosen in their searches), the money exits on
// the row, the user's local collection company, the dates, the supplier contract, a new title's
// value in its currencies, the sales order, the approval parameters and the modality grid.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "U_KORVA.h"
#include "U_Titulo_Pagar.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/ui/testing/scripted.h"
#include "titulo_fixture.h"

namespace {

using ::testing::HasSubstr;
using ui::testkit::ScriptedModal;

constexpr std::int64_t kNotaEntrada = 1001;  // origin M of company 1, local 1
constexpr std::int64_t kAvulso = 1010;       // origin D, no approval
constexpr std::int64_t kCompensado = 1214;   // settled against receipts: its sales-order panel shows

// Shared harness: each test hands its body to novo or mostra, which queue it as a script for the
// title screen and then open that screen. The body runs while the screen is up, so its field
// writes and exits act on the live row behind q().
class TituloCampos : public TituloNaBaseDemo {
protected:
    // The base prepares its environment before the modal script exists, and TearDown undoes this
    // in reverse, so the script is gone before the base takes its own parts down.
    void SetUp() override {
        TituloNaBaseDemo::SetUp();
        modal_ = std::make_unique<ScriptedModal>();
    }
    void TearDown() override {
        modal_.reset();
        TituloNaBaseDemo::TearDown();
    }
    // A new title of the list's company on the shown screen, `durante` running while it is shown.
    void novo(const std::function<void(TF_Titulo_Pagar_Detalhe&)>& durante) {
        // A stored title is opened first to have the list and its screen ready. The script is
        // queued before NovoRegistro because that call shows the screen; queued afterwards, it
        // would come too late.
        abre(kAvulso);
        mostrando(durante);
        tela().AtivaOuDesativa = true;
        tela().NovoRegistro(q());
    }
    // The title in edit (ativa) or only shown.
    void mostra(std::int64_t chave, bool ativa, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& durante) {
        abre(chave);
        mostrando(durante);
        // The flag is set before the screen is shown. An active title goes through AlteraRegistro,
        // which puts the row in edit; otherwise ShowModal displays it with no edit begun.
        tela().AtivaOuDesativa = ativa;
        if (ativa) tela().AlteraRegistro(q());
        else tela().ShowModal();
    }
    // Queues one script for the next form of the named class, so each showing of the screen needs
    // its own call. The callback is copied into the script, which therefore doesn't depend on the
    // caller's reference staying alive.
    void mostrando(const std::function<void(TF_Titulo_Pagar_Detalhe&)>& durante) {
        modal().then(
            [&, durante](ui::Form&) {
                // Qt reports a focus widget for the active window, so the screen is activated and
                // the events processed before a body moves or checks the focus.
                QApplication::setActiveWindow(&tela());
                ui::testkit::processEvents();
                durante(tela());
                // A body may already have closed the screen through its save or exit button. If
                // not, a pending edit is cancelled before closing, so that the changes made by the
                // test are dropped instead of being left for the close to deal with.
                if (!tela().modalFinished()) {
                    if (q().inEditMode()) q().cancel();
                    tela().Close();
                    ui::testkit::processEvents();
                }
            },
            "TF_Titulo_Pagar_Detalhe");
    }
    // Reads from the current row of the title's query, so the value seen is the one the exits have
    // just written.
    db::Field& f(const char* coluna) { return q().fieldByName(coluna); }
    // Null reads as 0, so a check against 0 accepts an emptied column as well as a zero one. Where
    // the difference matters, the tests ask isNull on the field.
    double n(const char* coluna) { return f(coluna).isNull() ? 0 : f(coluna).asFloat(); }
    // Types into an edit and leaves it for the next control as a user would; false when refused.
    bool digitaESai(QWidget* edit, const QString& texto, QWidget* proximo) {
        // The edit must be a QLineEdit. Giving it the focus first matters, as the exit runs when
        // that focus moves on to the next control.
        ui::SetFocus(edit);
        auto* e = qobject_cast<QLineEdit*>(edit);
        e->selectAll();
        // The keys replace the selected text. An empty text sends no keys at all, so the edit then
        // keeps what it had.
        QTest::keyClicks(e, texto);
        // An exit refuses by throwing db::Abort out of the focus change, which is turned into
        // false here. Other exceptions pass through to the caller.
        try {
            ui::SetFocus(proximo);
        } catch (const db::Abort&) {
            return false;
        }
        return true;
    }

    ScriptedModal& modal() { return *modal_; }
    std::unique_ptr<ScriptedModal> modal_;
};

TEST_F(TituloCampos, TheSpeciesOfTheUserOnly) {
    const struct {
        const char* digitada;
        const char* descricao;  // nullptr: refused
    } casos[] = {
        {"NF", "Nota Fiscal"},
        {"RPA", nullptr},  // exists, not the user's
        {"XYZ", nullptr},
        {"", nullptr},
    };
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        // The order of the cases counts: NF fills the code and description first, so finding both
        // null after RPA shows that a refusal empties them. The empty case relies on the edit
        // having been emptied by the refusal before it.
        for (const auto& c : casos) {
            SCOPED_TRACE(c.digitada);
            mensagens->clear();
            if (!c.descricao)
                mensagens->answer(ui::mrOk, "Espécie de título não permitida para o usuário! Por favor, verifique!");
            const bool saiu = digitaESai(t.DBEdit15, QString::fromUtf8(c.digitada), t.DBEdit1);
            // The expected message was queued above, before this call, because the exit shows it
            // while the focus is moving.
            EXPECT_EQ(saiu, c.descricao != nullptr);
            if (c.descricao) {
                EXPECT_EQ(f("CODIGO_ESPECIE").asString(), c.digitada);
                EXPECT_EQ(f("DESCRICAO_ESPECIE_TITULO").asString(), c.descricao);
                EXPECT_TRUE(mensagens->shown().empty());
            } else {
                // A refusal has four visible effects: both columns null, the edit blank, the focus
                // back on it and a single message.
                EXPECT_TRUE(f("CODIGO_ESPECIE").isNull());
                EXPECT_TRUE(f("DESCRICAO_ESPECIE_TITULO").isNull());
                EXPECT_EQ(t.DBEdit15->text(), "");
                EXPECT_EQ(QApplication::focusWidget(), t.DBEdit15);
                EXPECT_EQ(mensagens->shown().size(), 1u);
            }
        }
    });
    // A title only shown keeps its species, whatever the field holds.
    mostra(kAvulso, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        // The handler is called directly here. The stored species DUP must survive with no
        // message, as the exit does nothing on a row that is not being edited.
        mensagens->clear();
        t.DBEdit15Exit(t.DBEdit15);
        EXPECT_EQ(f("CODIGO_ESPECIE").asString(), "DUP");
        EXPECT_TRUE(mensagens->shown().empty());
    });
}

TEST_F(TituloCampos, TheSuppliersChecksTypedAndChosen) {
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        // Not found: the name emptied, the leave goes on (the save refuses it later).
        f("RAZAO_SOCIAL_FORNECEDOR").setAsString("antigo");
        // The old name was planted just above, so a null afterwards shows that the exit cleared
        // it. An unknown code is not refused at this point, hence the true.
        EXPECT_TRUE(digitaESai(t.DBEdit2, "999999", t.DBEdit13));
        EXPECT_TRUE(f("RAZAO_SOCIAL_FORNECEDOR").isNull());

        // A valid supplier fills name, tax number and person type from its record.
        EXPECT_TRUE(digitaESai(t.DBEdit2, "7301", t.DBEdit13));
        EXPECT_EQ(f("RAZAO_SOCIAL_FORNECEDOR").asString(), "Refrigeração Polar Ltda.");
        EXPECT_EQ(f("CGC_FORNECEDOR").asString(), "61222333000144");
        EXPECT_EQ(f("TIPO_PESSOA_FORNECEDOR").asString(), "J");

        mensagens->clear();
        // The answer is matched by a part of the message, and is queued before the leave that
        // triggers it.
        mensagens->answer(ui::mrOk, "encontra-se inativado");
        EXPECT_FALSE(digitaESai(t.DBEdit2, "7303", t.DBEdit13));
        EXPECT_EQ(mensagens->shown().at(0).type, ui::MsgType::Error);
        EXPECT_EQ(QApplication::focusWidget(), t.DBEdit2);
        // What was read stays.
        EXPECT_EQ(f("RAZAO_SOCIAL_FORNECEDOR").asString(), "Comercial Vale Verde Ltda.");

        mensagens->clear();
        mensagens->answer(ui::mrOk, "Não é possível realizar esta operação com um fornecedor bloqueado");
        EXPECT_FALSE(digitaESai(t.DBEdit2, "7302", t.DBEdit13));
        // ASSERT guards the index on the next line, and the size shows that a blocked supplier
        // raises one message, not one for each check.
        ASSERT_EQ(mensagens->shown().size(), 1u);
        EXPECT_EQ(mensagens->shown()[0].caption, "Fornecedor bloqueado");
        EXPECT_EQ(QApplication::focusWidget(), t.DBEdit2);

        // The search offers the blocked supplier; its choice runs the same checks at once.
        f("CODIGO_FORNECEDOR").setAsInteger(7301);
        // The code was set back to 7301 just above, so the 7302 found at the end can only have
        // come from the search.
        mensagens->clear();
        // The search opens inside the F3 key press below, so both its script and the answer to the
        // refusal have to be waiting before the key is sent.
        modal().then(
            [&](ui::Form&) {
                QTest::keyClicks(F_PesquisaGlobal5->Word_Search, "Embalagens Serra");
                F_PesquisaGlobal5->B_Localiza->Click();
            },
            "TF_PesquisaGlobal5");
        mensagens->answer(ui::mrOk, "fornecedor bloqueado");
        ui::SetFocus(t.DBEdit2);
        QTest::keyClick(t.DBEdit2, Qt::Key_F3);
        // The refusal does not take the choice back: the blocked supplier's code stays in the row,
        // as a typed one's columns do.
        EXPECT_EQ(f("CODIGO_FORNECEDOR").asInteger(), 7302);
        EXPECT_EQ(mensagens->shown().size(), 1u);
    });
}

// Runs a control's exit handler without moving the focus. A test can thus set the row's fields and
// trigger one exit, with no other control's exit joining in.
void sai(QWidget* w) {
    ui::Control* c = ui::control(w);
    c->OnExit(w);
}

TEST_F(TituloCampos, TheMoneyExitsOnTheRow) {
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        // The due date lies ahead, so the title is not overdue. The fine is computed as 1500 * 2 /
        // 100 = 30, yet the net value stays at 1500.
        const text::DateTime vencimento = testsupport::date(2030, 1, 15);
        f("VALOR").setAsFloat(1500);
        f("DATA_VENCIMENTO").setAsDateTime(vencimento);
        f("JUROS_MULTA").setAsFloat(2);
        sai(t.dbMultaPerc);
        EXPECT_DOUBLE_EQ(n("MULTA"), 30);
        EXPECT_DOUBLE_EQ(n("VALOR_LIQUIDO"), 1500);  // recalculated: not overdue

        // Both kinds of interest are set, and the exit decides which survives. Leaving the
        // percentage gives 1500 * 0.033 / 100 = 0.495 a day and drops the fixed 12.
        f("VALOR_JUROS").setAsFloat(12);
        f("JUROS_MORA").setAsFloat(0.033);
        sai(t.dbMoraPerc);
        EXPECT_EQ(std::round(n("MORA_DIARIA") * 1000), 495);
        EXPECT_EQ(n("VALOR_JUROS"), 0);
        // The opposite direction: leaving the fixed interest of 7 drops the daily amount just
        // computed together with its percentage.
        f("VALOR_JUROS").setAsFloat(7);
        sai(t.DBEdit12);
        EXPECT_EQ(n("MORA_DIARIA"), 0);
        EXPECT_EQ(n("JUROS_MORA"), 0);
        EXPECT_EQ(n("VALOR_JUROS"), 7);

        // A fixed discount opens its date and kind and clears the daily one; none closes them.
        f("DESCONTO_DIARIO").setAsFloat(2);
        f("DESCONTO").setAsFloat(50);
        // Fixed 50 and daily 2 are both in the row; leaving the fixed one keeps it and zeroes the
        // daily.
        sai(t.AdrockDBCalcEdit4);
        EXPECT_EQ(n("DESCONTO_DIARIO"), 0);
        EXPECT_TRUE(t.DBDateEdit4->isEnabled());
        EXPECT_TRUE(t.DBComboBox1->isEnabled());
        // Sets up the reverse case: with a date and a daily 3 in place, leaving the daily discount
        // zeroes the fixed 50 and empties the date.
        f("DATA_DESCONTO").setAsDateTime(vencimento);
        f("DESCONTO_DIARIO").setAsFloat(3);
        sai(t.DBEdit16);
        EXPECT_EQ(n("DESCONTO"), 0);
        EXPECT_TRUE(f("DATA_DESCONTO").isNull());
        // The fixed discount is now 0 from the step before, so the same exit that opened the date
        // and the kind takes its other branch and closes both.
        f("DATA_DESCONTO").setAsDateTime(vencimento);
        sai(t.AdrockDBCalcEdit4);
        EXPECT_TRUE(f("DATA_DESCONTO").isNull());
        EXPECT_FALSE(t.DBDateEdit4->isEnabled());
        EXPECT_FALSE(t.DBComboBox1->isEnabled());
        // The kind with no discount closes the date too; with one it opens it again.
        f("DATA_DESCONTO").setAsDateTime(vencimento);
        // The fixed discount is still 0 here, so the kind's exit empties and closes the date.
        sai(t.DBComboBox1);
        EXPECT_TRUE(f("DATA_DESCONTO").isNull());
        EXPECT_FALSE(t.DBDateEdit4->isEnabled());
        f("DESCONTO").setAsFloat(20);
        f("DESCONTO_DIARIO").setAsFloat(1);
        // With 20 in the fixed discount the kind's exit reopens the date and clears the daily 1.
        sai(t.DBComboBox1);
        EXPECT_TRUE(t.DBDateEdit4->isEnabled());
        EXPECT_EQ(n("DESCONTO_DIARIO"), 0);

        // The discount's last date: the due date itself passes, a later one goes (also when the
        // fine is left).
        f("DATA_DESCONTO").setAsDateTime(vencimento);
        sai(t.DBDateEdit4);
        EXPECT_FALSE(f("DATA_DESCONTO").isNull());
        // No message has been shown by any exit up to this point in the test.
        EXPECT_TRUE(mensagens->shown().empty());
        // The casts give both controls one common pointer type for the list. Each pass restores
        // the late date and queues its own answer, since the first exit has emptied the date and
        // used up its message.
        for (QWidget* campo : {static_cast<QWidget*>(t.DBDateEdit4), static_cast<QWidget*>(t.DBEdit8)}) {
            f("DATA_DESCONTO").setAsDateTime(text::DateTime{vencimento.days + 1});
            mensagens->answer(ui::mrOk, "A Data Limite para o Desconto não pode ser maior que a Data de Vencimento");
            sai(campo);
            EXPECT_TRUE(f("DATA_DESCONTO").isNull());
        }
    });
}

TEST_F(TituloCampos, TheDueDates) {
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        // The original due date fills an empty due date only.
        f("DATA_VENCIMENTO_ORIGINAL").setAsDateTime(testsupport::date(2030, 2, 10));
        sai(t.DBDateEdit2);
        EXPECT_EQ(f("DATA_VENCIMENTO").asDateTime().days, testsupport::date(2030, 2, 10).days);
        // The due date is already 10 February, so a new original date of 1 March must leave it
        // alone.
        f("DATA_VENCIMENTO_ORIGINAL").setAsDateTime(testsupport::date(2030, 3, 1));
        sai(t.DBDateEdit2);
        EXPECT_EQ(f("DATA_VENCIMENTO").asDateTime().days, testsupport::date(2030, 2, 10).days);

        // A later discount date goes with the due date's exit, which lets the focus go on.
        f("DATA_DESCONTO").setAsDateTime(testsupport::date(2030, 2, 11));
        // The discount date set above, 11 February, is one day past the due date of 10 February.
        // The focus is really moved here, to show that the message and the emptied date do not
        // hold it back.
        mensagens->answer(ui::mrOk, "A Data Limite para o Desconto");
        ui::SetFocus(t.DBDateEdit3);
        ui::SetFocus(t.DBEdit7);
        EXPECT_TRUE(f("DATA_DESCONTO").isNull());

        // An empty due date keeps the focus; the exit button still closes, through its question.
        ui::SetFocus(t.DBDateEdit3);
        // Cleared while the control has the focus, so the next attempt to leave finds no due date.
        f("DATA_VENCIMENTO").clear();
        mensagens->answer(ui::mrOk, "Atenção! Informe a data de vencimento! ");
        EXPECT_THROW(ui::SetFocus(t.DBEdit7), db::Abort);
        EXPECT_EQ(QApplication::focusWidget(), t.DBDateEdit3);
        // Answers are queued in the order the messages appear: the click on the exit button first
        // brings up the due date's message again, then the question about saving. The No closes
        // without writing the row.
        mensagens->answer(ui::mrOk, "Informe a data de vencimento");
        mensagens->answer(ui::mrNo, "Dados alterados. Deseja gravar o registro?");
        t.B_Sair->Click();
        ui::testkit::processEvents();
        // The screen has closed itself, so the clean-up in mostrando has nothing left to do.
        EXPECT_TRUE(t.modalFinished());
    });
}

TEST_F(TituloCampos, TheTitleNumberAndTheCompanies) {
    ui::testkit::ErrorRecorder erros;
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        // The exit rewrites the row's value through the character rules: ã becomes a, ç stays and
        // the $ turns into a dot.
        f("NUMERO_TITULO").setAsString("NF-Ação$1");
        sai(t.DBEdit1);
        EXPECT_EQ(f("NUMERO_TITULO").asString(), "NF-Açao.1");

        // The expected name is read from the company table itself, so the test does not depend on
        // its wording in the demo data.
        EXPECT_TRUE(digitaESai(t.DBEdit20, "3", t.DBEdit15));
        EXPECT_EQ(f("RAZAO_SOCIAL_EMPRESA").asString(),
                  host.value("SELECT RAZAO_SOCIAL FROM KORVA_FIS__EMPRESA WHERE CODIGO_EMPRESA = 3").toString());
        // digitaESai is not used here: it catches db::Abort, while this refusal is an exception
        // carrying its own text, which has to be compared.
        ui::SetFocus(t.DBEdit20);
        QTest::keyClicks(t.DBEdit20, "9");
        try {
            ui::SetFocus(t.DBEdit15);
            // Reached when the leave goes through, which would otherwise let the test pass without
            // any exception.
            ADD_FAILURE() << "a company not permitted was left";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Empresa não permitida!");
        }
        EXPECT_EQ(QApplication::focusWidget(), t.DBEdit20);
    });
}

TEST_F(TituloCampos, TheUsersLocalCollectionCompanyForIncomingInvoices) {
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        // Another origin is left alone.
        EXPECT_FALSE(t.LocalCobrancaDoUsuario());
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL").asInteger(), 1);
        EXPECT_TRUE(t.DBEdit13->isEnabled());
        // An incoming invoice's title takes the user's local company, locked.
        QTest::mouseClick(t.RG_Origem->button(0), Qt::LeftButton);
        ui::testkit::processEvents();
        EXPECT_EQ(f("ORIGEM").asString(), "M");
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL").asInteger(), 2);
        EXPECT_EQ(f("RAZAO_SOCIAL_LOCAL").asString(),
                  host.value("SELECT RAZAO_SOCIAL FROM KORVA_FIS__EMPRESA WHERE CODIGO_EMPRESA = 2").toString());
        EXPECT_FALSE(t.DBEdit13->isEnabled());
        EXPECT_FALSE(t.B_Local->isEnabled());
    });
    // A stored title keeps a local company of its own, locked all the same.
    mostra(kNotaEntrada, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        // The stored local company 1 is neither 0 nor empty and the title is being edited, not
        // inserted, so it is kept while the field is still locked.
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL").asInteger(), 1);
        EXPECT_FALSE(t.DBEdit13->isEnabled());
        // A 0 counts as no local company, so calling the method again replaces it with the user's
        // 2.
        f("CODIGO_EMPRESA_LOCAL").setAsInteger(0);
        EXPECT_TRUE(t.LocalCobrancaDoUsuario());
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL").asInteger(), 2);
    });
    // Without a row for the user the field is open.
    host.exec("DELETE FROM KORVA_FIN__PARAMETRO_LOCAL_COBRANCA");
    // The row is deleted before the screen opens, so the opening itself already finds no
    // configuration and leaves both the edit and its button enabled.
    mostra(kNotaEntrada, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_FALSE(t.LocalCobrancaDoUsuario());
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL").asInteger(), 1);
        EXPECT_TRUE(t.DBEdit13->isEnabled());
        EXPECT_TRUE(t.B_Local->isEnabled());
    });
}

TEST_F(TituloCampos, TheSupplierContractOfAContractTitle) {
    // Contract 26003 appears twice: refused under origin T because it is another supplier's,
    // accepted under D. That shows it is the origin that turns the check on.
    const struct {
        const char* origem;
        int contrato;
        bool aceito;
    } casos[] = {
        {"T", 26001, true},   // the supplier's own
        {"T", 26002, true},   // without a supplier
        {"T", 26003, false},  // another supplier's
        {"T", 26004, false},  // a type that pays no titles
        {"D", 26003, true},   // not a contract title: not checked
    };
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        // The supplier stays the same throughout, so each outcome depends on the origin and the
        // contract alone.
        f("CODIGO_FORNECEDOR").setAsInteger(7301);
        for (const auto& c : casos) {
            SCOPED_TRACE(c.contrato);
            mensagens->clear();
            f("ORIGEM").setAsString(c.origem);
            f("ID_CONTRATO").setAsInteger(c.contrato);
            if (c.aceito) {
                EXPECT_NO_THROW(t.DBEdit18Exit(t.DBEdit18));
                EXPECT_TRUE(mensagens->shown().empty());
            } else {
                mensagens->answer(ui::mrOk, "Este contrato não pertence a este fornecedor !");
                // The refusal shows its warning and then throws db::Abort, which is what keeps the
                // focus in the field when it is left by hand.
                EXPECT_THROW(t.DBEdit18Exit(t.DBEdit18), db::Abort);
                EXPECT_EQ(mensagens->shown().at(0).type, ui::MsgType::Warning);
            }
        }
    });
}

TEST_F(TituloCampos, TheEnrolmentsOfTheTitlesCompany) {
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        f("CODIGO_EMPRESA").setAsInteger(3);
        // Starting from -1 tells a search that never opened from one that opened with no rows.
        int linhas = -1;
        modal().then(
            [&](ui::Form&) {
                // Counted inside the script, while the search is open with its query loaded. OK
                // then takes the current row.
                linhas = F_PesquisaGlobal5->Query.rowCount();
                F_PesquisaGlobal5->B_OK->Click();
            },
            "TF_PesquisaGlobal5");
        t.b_Matricula->Click();
        // The single row shows that the search is narrowed to company 3, set above; its document
        // is then copied into the title.
        EXPECT_EQ(linhas, 1);
        EXPECT_EQ(f("DOCUMENTO").asString(), "26003");
    });
}

TEST_F(TituloCampos, TheValueOfANewTitleInItsCurrencies) {
    // The time of day is dropped, leaving today's date by the server's clock. With the issue date
    // set to it, the title's rate and today's rate are expected to be the same.
    const text::DateTime hoje{std::floor(DataHoraServidor().days)};
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        // Both rates are asked of the screen instead of being written into the test, so the
        // expected amounts follow whatever the database holds.
        const double dolar = t.CotacaoIndice(2.0), real = t.CotacaoIndice(1.0);
        // With a rate of 1 the total and the title's amount would be equal and the checks below
        // could not tell them apart. A failure leaves the callback, not the whole test.
        ASSERT_GT(dolar, 1);
        f("DATA_EMISSAO").setAsDateTime(hoje);
        f("CODIGO_INDICE").setAsInteger(2);
        f("VALOR").setAsFloat(1000);
        sai(t.DBEdit7);
        // For index 2 the total stays in the typed currency, 1000, and the title's amount is 1000
        // times the rate.
        EXPECT_DOUBLE_EQ(n("VALOR_TOTAL"), 1000);
        EXPECT_DOUBLE_EQ(n("VALOR_TITULO"), 1000 * dolar);
        EXPECT_DOUBLE_EQ(n("VALOR_ATUALIZADO"), 1000 * dolar);
        EXPECT_DOUBLE_EQ(n("VALOR_ABERTO"), 1000);
        EXPECT_DOUBLE_EQ(n("VALOR_CAMBIO"), dolar);
        EXPECT_DOUBLE_EQ(n("COTACAO_HOJE"), dolar);
        EXPECT_EQ(t.Q_Cotacao.fieldByName("VALOR_CAMBIO").displayFormat(), ",0.00");

        // The code 1: the total converted, the title's amount the value.
        f("CODIGO_INDICE").setAsInteger(1);
        // The same exit with index 1 swaps the two: the total is now the converted amount and the
        // title's amount the typed 1000.
        sai(t.DBEdit7);
        EXPECT_DOUBLE_EQ(n("VALOR_TOTAL"), 1000 * real);
        EXPECT_DOUBLE_EQ(n("VALOR_TITULO"), 1000);

        // A contract title keeps its own rate.
        f("CODIGO_INDICE").setAsInteger(2);
        // A rate unlike the current one is planted, so that an overwrite would show.
        f("VALOR_CAMBIO").setAsFloat(4.2);
        // The origin changes without running the group's handler, so nothing but the exit below
        // can touch the row. Today's rate is still refreshed, while the title's own 4.2 is kept.
        t.RG_Origem->setItemIndexSilently(1);
        sai(t.DBEdit7);
        EXPECT_DOUBLE_EQ(n("VALOR_CAMBIO"), 4.2);
        EXPECT_DOUBLE_EQ(n("COTACAO_HOJE"), dolar);
    });
    // A stored title's amounts stay as they are.
    mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        // Taken before the value is raised by 100, because the row is changed in place. The exit
        // recomputes neither amount for a title that is already stored.
        const double total = n("VALOR_TOTAL"), titulo = n("VALOR_TITULO");
        f("VALOR").setAsFloat(n("VALOR") + 100);
        sai(t.DBEdit7);
        EXPECT_DOUBLE_EQ(n("VALOR_TOTAL"), total);
        EXPECT_DOUBLE_EQ(n("VALOR_TITULO"), titulo);
    });
}

TEST_F(TituloCampos, TheSalesOrderLookedUpAndSaved) {
    mostra(kCompensado, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        mensagens->clear();
        // The steps below use controls of this panel, so the callback ends here if it is hidden.
        ASSERT_TRUE(t.pnlOrdemVenda->isVisible());
        // The valid order comes first, so the empty label after "abc" and "999999" shows that text
        // that is no number, and a number with no order, both clear the earlier description.
        for (const auto& [digitado, descricao] :
             {std::pair{"26001", "Venda de couro wet blue"}, std::pair{"abc", ""}, std::pair{"999999", ""}}) {
            t.edtOrdemExp->setText(QString::fromUtf8(digitado));
            t.edtOrdemExpExit(t.edtOrdemExp);
            EXPECT_EQ(t.lblOrdemVenda->text().toStdString(), descricao) << digitado;
        }
        // Queued before F3, which opens the search. The choice must reach both the row's column
        // and the description label.
        modal().then(
            [&](ui::Form&) {
                QTest::keyClicks(F_PesquisaGlobal5->Word_Search, "Venda de sebo");
                F_PesquisaGlobal5->B_Localiza->Click();
            },
            "TF_PesquisaGlobal5");
        ui::SetFocus(t.edtOrdemExp);
        QTest::keyClick(t.edtOrdemExp, Qt::Key_F3);
        EXPECT_EQ(f("ID_ORDEM_VENDA").asInteger(), 26002);
        EXPECT_EQ(t.lblOrdemVenda->text(), "Venda de sebo industrial");
        // Saving is done inside the script.
        t.B_Grava->Click();
        ui::testkit::processEvents();
    });
    // Reads the table once the screen is gone, which proves that the chosen order was stored and
    // not just held in the row.
    EXPECT_EQ(
        host.value("SELECT ID_ORDEM_VENDA FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1214").toInt(),
        26002);
}

TEST_F(TituloCampos, TheApprovalParametersOfOneCompanyOrOfAll) {
    // Company 3 is given 3 approvals so that it differs from company 1's 1. A result of 3 for
    // company 0 or null then shows that the lookup reached beyond company 1.
    host.exec("UPDATE KORVA_FIN__PARAMETROS SET QTDE_APROVACAO_FINANCEIRA = 3 WHERE CODIGO_EMPRESA = 3");
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        // The query is closed and reopened around each change, as the company in the row is taken
        // into account when it opens. A null has to go through clear, because it carries no value
        // to set.
        const auto qtde = [&](const text::Variant& empresa) {
            t.Q_Parametros.close();
            if (empresa.isNull()) f("CODIGO_EMPRESA").clear();
            else f("CODIGO_EMPRESA").setValue(empresa);
            t.Q_Parametros.open();
            return t.Q_Parametros.fieldByName("QTDE_APROVACAO_FINANCEIRA").asInteger();
        };
        EXPECT_EQ(qtde(1.0), 1);
        EXPECT_EQ(qtde(3.0), 3);
        EXPECT_EQ(qtde(0.0), 3);
        EXPECT_EQ(qtde(text::Variant()), 3);
        EXPECT_EQ(qtde(9.0), 1);  // no parameters: 1
    });
}

TEST_F(TituloCampos, TheModalityGridsDoubleClickModifiesWhenItMay) {
    novo([&](TF_Titulo_Pagar_Detalhe& t) {
        int modifica = 0;
        // The button's own action is replaced by a counter, so the test sees whether the double
        // click reaches it without opening anything.
        t.SpeedButton2->OnClick = [&](QObject*) { ++modifica; };
        t.SpeedButton2->SetEnabled(true);
        t.DBGrid3->OnDblClick(t.DBGrid3);
        EXPECT_EQ(modifica, 1);
        // The grid's handler must respect the button's state: once it is disabled, a second double
        // click leaves the count at 1.
        t.SpeedButton2->SetEnabled(false);
        t.DBGrid3->OnDblClick(t.DBGrid3);
        EXPECT_EQ(modifica, 1);
    });
}

}  // namespace
