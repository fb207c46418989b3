// The generation-5 detail base: save and delete transactions under faults, the close question,
// the view-only mode and the rights enforced where data changes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/C_DetailGrid5.h"
#include "forms/C_Grid5Comum.h"
#include "grid5_fixture.h"
#include "platform/db/errors.h"
#include "platform/ui/grid.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// A detail screen made only for these tests: an edit, a child grid and a button of its own.
class TF_TesteDetalhe : public TF_DetailGrid5 {
public:
    // The edit is not bound to any field. The tests below change the row through the query and use
    // the screen for its buttons, its look and its transactions.
    explicit TF_TesteDetalhe(QObject* owner) : TF_DetailGrid5(owner, "TF_TesteDetalhe") {
        setObjectName("F_TesteDetalhe");
        E_Nome = new ui::Edit(this, "E_Nome");
        ClientLayout->addWidget(E_Nome);
        G_Filhos = new ui::DBGrid(this, "G_Filhos");
        ClientLayout->addWidget(G_Filhos);
        B_Filho = new ui::SpeedButton(ToolBar1, "B_Filho", "&Filho");
        ToolBar1->addButton(B_Filho);
    }
    void FormShow(QObject* s) override {
        // Counts before the base handler, so the number tells how often the virtual method was
        // reached. A view-only test uses it to show that the handler comes back with every
        // opening.
        ++shows;
        TF_DetailGrid5::FormShow(s);
    }
    ui::Edit* E_Nome;
    ui::DBGrid* G_Filhos;
    ui::SpeedButton* B_Filho;
    int shows = 0;
};

class DetailGrid5 : public ::testing::Test {
protected:
    void SetUp() override {
        // The query is opened before the screen exists, because the screen calls in the tests take
        // a query already standing on a row.
        data.query.open();
        screen = ui::create<TF_TesteDetalhe>(nullptr);
    }
    void TearDown() override { ui::destroy(screen); }

    grid5test::Base5Database data;
    TF_TesteDetalhe* screen = nullptr;
    ScriptedMessages boxes;
    ScriptedModal modal;
    ErrorRecorder errors;
};

TEST_F(DetailGrid5, RaisingCommitRollsBackKeepsEditAndCacheThenSecondSaveWritesOnce) {
    int commits = 0;
    modal.then([&](ui::Form&) {
        screen->OnCommit = [&](int kind) {
            EXPECT_EQ(kind, 0);
            // Raises on the first commit only. The second click then runs the same path to its
            // end, with the row that stayed in the cache.
            if (++commits == 1) throw std::runtime_error("falha no commit");
        };
        data.query.fieldByName("CODIGO").setAsInteger(9);
        data.query.fieldByName("NOME").setAsString("Novo Banco");
        screen->B_Grava->Click();
        ASSERT_EQ(errors.errors().size(), 1u);
        EXPECT_EQ(errors.errors()[0], "falha no commit");
        EXPECT_EQ(data.count("CODIGO = 9"), 0);  // rolled back
        EXPECT_TRUE(data.query.inEditMode());
        // The update must still count as pending after the rollback. If it were taken as applied,
        // the second save would write nothing and the new row would be lost.
        EXPECT_TRUE(data.query.updatesPending());
        EXPECT_EQ(data.query.fieldByName("NOME").asString(), "Novo Banco");
        EXPECT_FALSE(screen->modalFinished());
        screen->B_Grava->Click();
    });
    screen->NovoRegistro(data.query);
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(data.count("CODIGO = 9"), 1);
    // Three fixture rows plus the new one. A total of 5 would mean that the first attempt had also
    // stayed in the table.
    EXPECT_EQ(data.count(), 4);
    EXPECT_FALSE(data.query.updatesPending());
    EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
}

TEST_F(DetailGrid5, FailingDeleteCancelsCacheAndKeepsRow) {
    data.upd.deleteSql().setText("DELETE FROM KORVA_FIN.TESTE_BASE5 WHERE COLUNA_INEXISTENTE = :OLD_CODIGO");
    data.query.locate("CODIGO", 2);
    // With false as the second argument no question is shown and the third argument is taken as
    // the answer. The statement set above names a column that does not exist, so the error comes
    // from the database.
    EXPECT_ANY_THROW(screen->ExcluiRegistro(data.query, false, ui::mrYes));
    EXPECT_EQ(data.count("CODIGO = 2"), 1);
    // The cached delete is cancelled, so the row shows again in the query and stays current
    // instead of vanishing until the next reopening.
    EXPECT_FALSE(data.query.updatesPending());
    EXPECT_EQ(data.query.recordCount(), 3);
    EXPECT_EQ(data.query.fieldByName("CODIGO").asInteger(), 2);
}

TEST_F(DetailGrid5, DeleteByAnswerQuestionAndDenial) {
    // One row of the table of deletes: who deletes, whether the question is asked, what is
    // answered and what must come of it. A user who answers No is no error; a user without the
    // right gets db::Abort.
    struct Case {
        const char* name;
        const char* user;
        bool ask;
        int answer;  // the argument, or the scripted answer when asking
        bool deleted;
        bool refused;  // silent abort
    };
    const Case cases[] = {
        {"no question, Yes", "LIVRE", false, ui::mrYes, true, false},
        {"no question, No", "LIVRE", false, ui::mrNo, false, false},
        {"no question, Cancel", "LIVRE", false, ui::mrCancel, false, false},
        {"question answered Yes", "LIVRE", true, ui::mrYes, true, false},
        {"question answered No", "LIVRE", true, ui::mrNo, false, false},
        {"delete denied", "SEM_EXCLUIR", false, ui::mrYes, false, true},
        {"null denial counts as allowed", "NULOS", false, ui::mrYes, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data.host.setUser(c.user);
        // Reopened on each pass because the row deleted by the pass before was put back directly
        // in the database, which the open query cannot see.
        data.query.close();
        data.query.open();
        data.query.locate("CODIGO", 1);
        // Taken afresh each time, so a pass checks its own effect: 3 rows become 2 after a delete,
        // and the insert at the end makes them 3 again.
        const int before = data.count();
        int commits = 0;
        screen->OnCommit = [&](int kind) {
            EXPECT_EQ(kind, 1);
            ++commits;
        };
        // An answer is queued only when a question is due. One left unused would be waiting for a
        // later case.
        if (c.ask) boxes.answer(c.answer, "Deseja excluir registro?");
        if (c.refused) EXPECT_THROW(screen->ExcluiRegistro(data.query, c.ask, c.answer), db::Abort);
        else screen->ExcluiRegistro(data.query, c.ask, c.answer);
        EXPECT_EQ(data.count(), before - (c.deleted ? 1 : 0));
        // The commit handler runs once for a real delete and not at all for No, Cancel or a
        // refusal, so code hooked there never reacts to a delete that did not happen.
        EXPECT_EQ(commits, c.deleted ? 1 : 0);
        EXPECT_FALSE(data.query.updatesPending());
        if (c.deleted) data.host.exec("INSERT INTO KORVA_FIN__TESTE_BASE5 VALUES (1, 'Banco Sul', 10.5, 45356)");
    }
}

TEST_F(DetailGrid5, CloseQuestionAnswers) {
    data.query.locate("CODIGO", 1);
    // Cancel keeps the screen open with the row in edit; No then cancels.
    modal.then([&](ui::Form&) {
        data.query.fieldByName("NOME").setAsString("Outro Nome");
        boxes.answer(ui::mrCancel, "Dados alterados. Deseja gravar o registro?");
        screen->B_Sair->Click();
        // Lets events still waiting be handled first. Without it a close that was merely queued
        // could pass unnoticed by the check that the screen is still open.
        ui::testkit::processEvents();
        EXPECT_FALSE(screen->modalFinished());
        EXPECT_EQ(data.query.state(), db::DatasetState::Edit);
        EXPECT_EQ(data.query.fieldByName("NOME").asString(), "Outro Nome");
        boxes.answer(ui::mrNo, "Dados alterados");
        screen->B_Sair->Click();
    });
    screen->AlteraRegistro(data.query);
    EXPECT_EQ(data.nome(1), "Banco Sul");
    EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
    // No undoes the edit in the query too, not just in the table, so the list behind the screen
    // shows the old name.
    EXPECT_EQ(data.query.fieldByName("NOME").asString(), "Banco Sul");
    EXPECT_FALSE(data.query.updatesPending());

    // Yes with a database error keeps the screen open and shows the error; Yes then saves.
    data.upd.modifySql().setText("UPDATE KORVA_FIN.TESTE_BASE5 SET NOME_ERRADO = :NOME WHERE CODIGO = :OLD_CODIGO");
    modal.then([&](ui::Form&) {
        data.query.fieldByName("NOME").setAsString("Nome Gravado");
        boxes.answer(ui::mrYes, "Dados alterados");
        screen->B_Sair->Click();
        ui::testkit::processEvents();
        EXPECT_FALSE(screen->modalFinished());
        // The failed save ends in the recorder and the row stays in edit, so the user can correct
        // and try again without losing the text.
        EXPECT_EQ(errors.errors().size(), 1u);
        EXPECT_EQ(data.query.state(), db::DatasetState::Edit);
        // Repairs the statement while the screen is still open. The second Yes then saves the edit
        // that survived the failure, without the field being set again.
        data.upd.modifySql().setText("UPDATE KORVA_FIN.TESTE_BASE5 SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
        boxes.answer(ui::mrYes, "Dados alterados");
        screen->B_Sair->Click();
    });
    screen->AlteraRegistro(data.query);
    EXPECT_EQ(data.nome(1), "Nome Gravado");

    // A row put into edit and not changed closes without a question (any box fails the test).
    modal.then([&](ui::Form&) { screen->B_Sair->Click(); });
    screen->AlteraRegistro(data.query);
    EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
}

TEST_F(DetailGrid5, ViewOnlyEnteredKeptOnRepeatAndRestoredByNewRecord) {
    data.host.setUser("SEM_ALTERAR");
    screen->B_Filho->SetEnabled(false);  // a button the derived screen keeps disabled
    data.query.locate("CODIGO", 2);
    // The checks shared by the two openings. They hold only while the screen is showing, so the
    // lambda is called from inside the modal script.
    auto viewOnlyLook = [&] {
        for (ui::Control* c : std::initializer_list<ui::Control*>{screen->B_Novo, screen->B_Grava, screen->B_Filho,
                                                                  screen->Novo1, screen->Grava1, screen->Adiciona1})
            EXPECT_FALSE(c->Enabled()) << c->object()->objectName().toStdString();
        EXPECT_TRUE(screen->B_Sair->Enabled());
        EXPECT_TRUE(screen->Sair1->Enabled());
        EXPECT_TRUE(screen->G_Filhos->ReadOnly());
        // The save is refused in the method itself, so code that calls it without a button is
        // stopped as well.
        EXPECT_THROW(screen->Grava(), db::Abort);
    };
    // The second opening starts from controls that the first one disabled. Their stored state must
    // still be the one from before the first, which the check of B_Filho at the end confirms.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        modal.then([&](ui::Form&) {
            viewOnlyLook();
            data.query.fieldByName("NOME").setAsString("Não pode");
            screen->B_Sair->Click();  // no question
        });
        screen->AlteraRegistro(data.query);
        EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
        EXPECT_EQ(data.query.fieldByName("NOME").asString(), "São Paulo Câmbio");
        EXPECT_EQ(data.nome(2), "São Paulo Câmbio");
    }
    // Each opening gives the show handler back before the look takes it away again.
    EXPECT_EQ(screen->shows, 2);
    EXPECT_FALSE(screen->OnShow);

    // A child flow that saves the parent first stops without writing.
    modal.then([&](ui::Form&) {
        data.query.fieldByName("NOME").setAsString("Pelo filho");
        // Here the row does hold a change, so the refusal cannot be put down to there being
        // nothing to save. The exit afterwards discards the change without asking.
        EXPECT_THROW(screen->Grava(), db::Abort);
        screen->B_Sair->Click();
    });
    screen->AlteraRegistro(data.query);
    EXPECT_EQ(data.nome(2), "São Paulo Câmbio");

    data.host.setUser("LIVRE");
    modal.then([&](ui::Form&) {
        EXPECT_TRUE(screen->B_Novo->Enabled());
        EXPECT_TRUE(screen->B_Grava->Enabled());
        EXPECT_TRUE(screen->Novo1->Enabled());
        EXPECT_TRUE(screen->Grava1->Enabled());
        EXPECT_TRUE(screen->Adiciona1->Enabled());
        EXPECT_FALSE(screen->B_Filho->Enabled());  // its state from before the first opening
        EXPECT_FALSE(screen->G_Filhos->ReadOnly());
        screen->B_Sair->Click();
    });
    screen->NovoRegistro(data.query);
    // Two openings in the loop, one for the child flow and one for the new record make 4, though
    // the look takes the handler away each time.
    EXPECT_EQ(screen->shows, 4);
    EXPECT_EQ(screen->SavedObjectsCount, 0);
}

TEST_F(DetailGrid5, InsertDeniedRefusesNewRecordAndNewButton) {
    data.host.setUser("SEM_INCLUIR");
    // Refused before anything starts: no screen is shown and the query stays in browse, with no
    // half-begun row to clean up.
    EXPECT_THROW(screen->NovoRegistro(data.query), db::Abort);
    EXPECT_EQ(modal.shownCount(), 0);
    EXPECT_EQ(data.query.state(), db::DatasetState::Browse);

    data.query.locate("CODIGO", 3);
    modal.then([&](ui::Form&) {
        data.query.fieldByName("NOME").setAsString("Alterado");
        screen->B_Novo->Click();  // guarded: the refusal is silent and nothing is saved
        EXPECT_TRUE(errors.errors().empty());
        EXPECT_EQ(data.nome(3), "Norte Trading");
        EXPECT_EQ(data.query.state(), db::DatasetState::Edit);
        // The denial covers inserting only. The same user may change rows, so Yes here really
        // writes the new name, and the row count stays at 3.
        boxes.answer(ui::mrYes, "Dados alterados");
        screen->B_Sair->Click();
    });
    screen->AlteraRegistro(data.query);
    EXPECT_EQ(data.nome(3), "Alterado");
    EXPECT_EQ(data.count(), 3);
}

TEST_F(DetailGrid5, NewButtonSavesAndStartsAnotherRow) {
    modal.then([&](ui::Form&) {
        data.query.fieldByName("CODIGO").setAsInteger(7);
        data.query.fieldByName("NOME").setAsString("Primeiro");
        // Saves row 7 and goes straight on to another insert within the same showing. The count
        // checked next shows that the first row is in the table before the screen is left.
        screen->B_Novo->Click();
        EXPECT_EQ(data.count("CODIGO = 7"), 1);
        EXPECT_EQ(data.query.state(), db::DatasetState::Insert);
        EXPECT_EQ(screen->shows, 2);  // the show handler ran again for the new row
        screen->B_Sair->Click();      // the new row holds nothing: no question
    });
    screen->NovoRegistro(data.query);
    // 3 + 1 = 4: only the row with CODIGO 7 was added, and the untouched second row was cancelled
    // on exit.
    EXPECT_EQ(data.count(), 4);
    EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
}

TEST_F(DetailGrid5, ConsultShowsWithoutSavingAsksNothingAndCancels) {
    data.query.locate("CODIGO", 1);
    // Disabled beforehand to see what the consult gives back. Each control returns to its own
    // earlier state, so this one must not come back enabled like the other three.
    screen->Novo1->SetEnabled(false);
    modal.then([&](ui::Form&) {
        EXPECT_FALSE(screen->B_Grava->Enabled());
        EXPECT_FALSE(screen->B_Novo->Enabled());
        EXPECT_FALSE(screen->Grava1->Enabled());
        EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
        // The consult does not put the row into edit, so the test does it, and the refusal is
        // tried against a real change.
        data.query.edit();
        data.query.fieldByName("NOME").setAsString("Só olhando");
        EXPECT_THROW(screen->Grava(), db::Abort);
        screen->B_Sair->Click();
    });
    screen->ConsultaRegistro(data.query);
    EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
    EXPECT_EQ(data.nome(1), "Banco Sul");
    EXPECT_TRUE(screen->B_Grava->Enabled());
    EXPECT_TRUE(screen->B_Novo->Enabled());
    EXPECT_TRUE(screen->Grava1->Enabled());
    EXPECT_FALSE(screen->Novo1->Enabled());  // its own state back
}

TEST_F(DetailGrid5, TitleSortReopensOrdered) {
    screen->CliqueTitulo(data.query, "NOME");
    EXPECT_TRUE(data.query.active());
    // The sort is the last line of the SQL text, with the column name in quotes, and the query is
    // open again after the change.
    EXPECT_EQ(data.query.sql()[data.query.sql().count() - 1], "ORDER BY \"NOME\"");
    data.query.first();
    // The first and last rows prove that the new order was really read: by name, "Banco Sul" comes
    // before "Norte Trading" and "São Paulo Câmbio" is last.
    EXPECT_EQ(data.query.fieldByName("NOME").asString(), "Banco Sul");
    data.query.last();
    EXPECT_EQ(data.query.fieldByName("NOME").asString(), "São Paulo Câmbio");
}

// Needs no screen: the rights are read straight from the connection. A user with null values and
// one who is not known both come out with nothing denied, so a right is withheld only by an
// explicit denial.
TEST(Denials, ReadFromThePackageNullMeansAllowed) {
    grid5test::Base5Database data;
    struct Case {
        const char* user;
        bool ins, upd, del;
    };
    for (const Case& c : {Case{"LIVRE", false, false, false}, Case{"SEM_INCLUIR", true, false, false},
                          Case{"SEM_ALTERAR", false, true, false}, Case{"SEM_EXCLUIR", false, false, true},
                          Case{"NULOS", false, false, false}, Case{"DESCONHECIDO", false, false, false}}) {
        SCOPED_TRACE(c.user);
        data.host.setUser(c.user);
        // Read again after each change of user on the same connection, so a result kept from the
        // user before would fail the next case.
        const auto d = grid5::readDenials(data.module->Database1);
        EXPECT_EQ(d.noInsert, c.ins);
        EXPECT_EQ(d.noUpdate, c.upd);
        EXPECT_EQ(d.noDelete, c.del);
    }
}

}  // namespace
