// The generation-2 detail base: the virtual save reached from every route, the fixed
// Portuguese questions, the consult showing, the focus on showing and after the exit
// processing, the close question over text typed and not left, save and delete under faults,
// the view-only look and the rights enforced where data changes.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <stdexcept>

#include "forms/C_DetailGrid2.h"
#include "grid5_fixture.h"
#include "platform/db/errors.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/language.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// Part of each scripted answer below, next to the button to press, so a test names the question it
// is answering as well as the reply.
const char* const kCloseQuestion = "Dados alterados. Deseja gravar o registro?";
const char* const kDeleteQuestion = "Deseja excluir registro?";

// A detail screen made only for these tests: a bound edit, a plain edit, two child grids (one
// kept read-only by the screen) and a button of its own; its Grava counts the saves.
class TF_TesteDetalhe2 : public TF_DetailGrid2 {
public:
    // The button is added to the toolbar of the base, so the view-only look has to find it there
    // without knowing the derived class. The edits and grids go into the client area.
    explicit TF_TesteDetalhe2(QObject* owner) : TF_DetailGrid2(owner, "TF_TesteDetalhe2") {
        setObjectName("F_TesteDetalhe2");
        DS_Main = new ui::DataSource(this, "DS_Main");
        E_Nome = new ui::DBEdit(this, "E_Nome");
        ClientLayout->addWidget(E_Nome);
        E_Livre = new ui::Edit(this, "E_Livre");
        ClientLayout->addWidget(E_Livre);
        G_Filhos = new ui::DBGrid(this, "G_Filhos");
        ClientLayout->addWidget(G_Filhos);
        G_Fixa = new ui::DBGrid(this, "G_Fixa", "TcxGridDBTableView");
        // Read-only from the start, so that a test can tell putting back a grid's own state from
        // simply switching read-only off: after the view-only look G_Filhos is writable again and
        // this grid is not.
        G_Fixa->SetReadOnly(true);
        ClientLayout->addWidget(G_Fixa);
        B_Filho = new ui::SpeedButton(ToolBar1, "B_Filho", "&Filho");
        ToolBar1->addButton(B_Filho);
    }
    // Called after the screen is created and the query is open. The source gets its dataset first,
    // then the edit is tied to the field NOME through that source.
    void liga(db::Query& q) {
        DS_Main->setDataset(&q);
        E_Nome->bind(DS_Main, "NOME");
    }
    void Grava() override {
        // Counted before the base runs, so a save that the base refuses with db::Abort counts too.
        // The view-only test depends on it: two refused saves give 2.
        ++saves;
        TF_DetailGrid2::Grava();
    }
    void FormShow(QObject* s) override {
        // Counted on entry, so it tells how often the virtual handler was reached: by an opening,
        // by the new-row button or by a direct call.
        ++shows;
        TF_DetailGrid2::FormShow(s);
    }
    ui::DataSource* DS_Main;
    ui::DBEdit* E_Nome;
    ui::Edit* E_Livre;
    ui::DBGrid* G_Filhos;
    ui::DBGrid* G_Fixa;
    ui::SpeedButton* B_Filho;
    int saves = 0;
    int shows = 0;
};

// Replaces the whole text with real key events: Ctrl+A selects what is there and the first key
// typed overwrites it. Nothing here moves the focus, so a bound edit holds the text without having
// handed it to its field.
void retype(QWidget* w, const char* text) {
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
}

// Every test gets a fresh database and one screen over its open query. The screen is destroyed in
// TearDown, before the members go, because its data source still points at the query inside data.
class DetailGrid2 : public ::testing::Test {
protected:
    void SetUp() override {
        data.query.open();
        screen = ui::create<TF_TesteDetalhe2>(nullptr);
        screen->liga(data.query);
    }
    void TearDown() override { ui::destroy(screen); }

    grid5test::Base5Database data;
    TF_TesteDetalhe2* screen = nullptr;
    ScriptedMessages boxes;
    ScriptedModal modal;
    ErrorRecorder errors;
};

TEST_F(DetailGrid2, OverridingSaveIsReachedFromEveryRoute) {
    // One way for the user to trigger a save. The act runs while the screen is showing, with the
    // row already changed.
    struct Route {
        const char* name;
        std::function<void(TF_TesteDetalhe2&, ScriptedMessages&)> act;
        int showsAfter;  // the new-row button runs the show handler again
    };
    const Route routes[] = {
        {"B_Grava", [](TF_TesteDetalhe2& s, ScriptedMessages&) { s.B_Grava->Click(); }, 1},
        {"Grava1", [](TF_TesteDetalhe2& s, ScriptedMessages&) { s.Grava1->Click(); }, 1},
        {"close question answered Yes",
         [](TF_TesteDetalhe2& s, ScriptedMessages& b) {
             // The answer is queued before the click, because the question is asked inside the
             // click and there is no later moment to supply it.
             b.answer(ui::mrYes, kCloseQuestion);
             s.B_Sair->Click();
         },
         1},
        {"B_Novo, then leaving the empty new row",
         [](TF_TesteDetalhe2& s, ScriptedMessages&) {
             s.B_Novo->Click();
             EXPECT_EQ(s.MainTable->state(), db::DatasetState::Insert);
             s.B_Sair->Click();  // nothing typed into the new row: no question
         },
         2},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        // One screen serves all four routes, so the counters start from zero on each pass and the
        // expected numbers hold for one route alone.
        screen->saves = screen->shows = 0;
        // AlteraRegistro edits the row that is current, so the row is chosen again on each pass,
        // whatever the previous route left current.
        data.query.locate("CODIGO", 1);
        const std::string nome = std::string("Por ") + r.name;
        // The script is queued here and runs inside AlteraRegistro below, within the same pass.
        // That is why it can capture nome and the route by reference.
        modal.then([&](ui::Form&) {
            data.query.fieldByName("NOME").setAsString(nome);
            r.act(*screen, boxes);
        });
        screen->AlteraRegistro(data.query);
        // One save for every route. With B_Novo the changed row 1 is saved by the click, and
        // leaving the empty new row adds no second save.
        EXPECT_EQ(screen->saves, 1);
        // For B_Novo this is 2: one show for the opening and one for the new row. The other three
        // routes stay at 1.
        EXPECT_EQ(screen->shows, r.showsAfter);
        EXPECT_EQ(data.nome(1), nome);
        // Still the three rows of the fixture: the empty row begun by B_Novo was cancelled, not
        // written.
        EXPECT_EQ(data.count(), 3);
        EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
        EXPECT_TRUE(errors.errors().empty());
    }
}

TEST_F(DetailGrid2, MenuCaptionsFollowTheLanguageTheDeleteQuestionStaysPortuguese) {
    // The language is shared by the whole process, so it is put back on every way out, also when
    // the ASSERT below ends the test early. Later tests would otherwise see translated captions.
    ui::ScopeExit portuguese{[] { ui::LanguageDispatcher::main().setLanguage(ui::LanguageDispatcher::Portuguese); }};
    struct Case {
        int language;
        // The translator switches the four menu captions only.
        const char *novo1, *sair1, *adiciona1, *exclui1;
    };
    for (const Case& c :
         {Case{1, "&Novo", "&Sair", "&Adiciona", "&Exclui"}, Case{2, "&Nuevo", "&Salir", "&Añade", "&Borra"},
          Case{3, "&New", "E&xit", "&Adds", "&Delete"}}) {
        SCOPED_TRACE(c.language);
        ui::LanguageDispatcher::main().setLanguage(c.language);
        EXPECT_EQ(screen->Novo1->text(), QString::fromUtf8(c.novo1));
        EXPECT_EQ(screen->Sair1->text(), QString::fromUtf8(c.sair1));
        EXPECT_EQ(screen->Adiciona1->text(), QString::fromUtf8(c.adiciona1));
        EXPECT_EQ(screen->Exclui1->text(), QString::fromUtf8(c.exclui1));
        // The toolbar buttons keep their Portuguese captions in all three languages, although the
        // menu items for the same actions change.
        EXPECT_EQ(screen->B_Novo->text(), "&Novo");
        EXPECT_EQ(screen->B_Sair->text(), "&Sair");
        data.query.locate("CODIGO", 1);
        int commits = 0;
        // A delete reports kind 1 to the commit handler, where the save test below sees 0.
        screen->OnCommit = [&](int kind) {
            EXPECT_EQ(kind, 1);
            ++commits;
        };

        // Forgets the box of the previous language, so that the first entry read below belongs to
        // this pass.
        boxes.clear();
        // No text is given with this answer. The wording is compared separately with the box that
        // was shown, after the ASSERT has made sure that there is exactly one.
        boxes.answer(ui::mrNo);
        screen->ExcluiRegistro(data.query);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, kDeleteQuestion);
        EXPECT_EQ(data.count("CODIGO = 1"), 1);

        boxes.answer(ui::mrYes, kDeleteQuestion);
        screen->ExcluiRegistro(data.query);
        EXPECT_EQ(data.count("CODIGO = 1"), 0);
        // The two calls together give one commit: the one answered No must not reach the commit
        // handler.
        EXPECT_EQ(commits, 1);
        EXPECT_FALSE(data.query.updatesPending());
        // Puts the deleted row back for the next language. It is written past the query, so the
        // query has to be closed and opened before it can locate the row again.
        data.host.exec("INSERT INTO KORVA_FIN__TESTE_BASE5 VALUES (1, 'Banco Sul', 10.5, 45356)");
        data.query.close();
        data.query.open();
    }
}

TEST_F(DetailGrid2, FailingDeleteKeepsTheRowInTheDatabaseAndCurrent) {
    // The statement names a column that the table lacks, so the delete is accepted by the user and
    // then fails in the database.
    data.upd.deleteSql().setText("DELETE FROM KORVA_FIN.TESTE_BASE5 WHERE COLUNA_INEXISTENTE = :OLD_CODIGO");
    data.query.locate("CODIGO", 2);
    boxes.answer(ui::mrYes, kDeleteQuestion);
    EXPECT_ANY_THROW(screen->ExcluiRegistro(data.query));
    EXPECT_EQ(data.count("CODIGO = 2"), 1);
    // A failed delete must also be taken back in the query. A pending update left here would hide
    // the row from the user while the table still holds it.
    EXPECT_FALSE(data.query.updatesPending());
    EXPECT_EQ(data.query.recordCount(), 3);
    // Row 2 is current again, not a neighbour, so a repeated delete would ask about the same
    // record.
    EXPECT_EQ(data.query.fieldByName("CODIGO").asInteger(), 2);
}

TEST_F(DetailGrid2, RaisingCommitRollsBackKeepsEditThenSecondSaveWritesOnce) {
    int commits = 0;
    modal.then([&](ui::Form&) {
        screen->OnCommit = [&](int kind) {
            EXPECT_EQ(kind, 0);
            // Only the first commit raises. By then the row has been sent to the database, so the
            // count of 0 checked below proves a rollback and not a write that never happened.
            if (++commits == 1) throw std::runtime_error("falha no commit");
        };
        data.query.fieldByName("CODIGO").setAsInteger(9);
        data.query.fieldByName("NOME").setAsString("Novo Banco");
        screen->B_Grava->Click();
        // The error of a button's click goes to the recorder instead of out of Click. The check is
        // an ASSERT because the next line reads the first entry.
        ASSERT_EQ(errors.errors().size(), 1u);
        EXPECT_EQ(errors.errors()[0], "falha no commit");
        EXPECT_EQ(data.count("CODIGO = 9"), 0);  // rolled back
        // Edit state and pending update both survive the rollback. Without them the user would
        // lose what was typed, or a second save would find nothing to write.
        EXPECT_TRUE(data.query.inEditMode());
        EXPECT_TRUE(data.query.updatesPending());
        EXPECT_EQ(data.query.fieldByName("NOME").asString(), "Novo Banco");
        EXPECT_FALSE(screen->modalFinished());
        // Saves the same edit again without retyping. The handler has then run twice, yet there is
        // one row with CODIGO 9 and 3 + 1 = 4 rows in all.
        screen->B_Grava->Click();
    });
    screen->NovoRegistro(data.query);
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(data.count("CODIGO = 9"), 1);
    EXPECT_EQ(data.count(), 4);
    EXPECT_FALSE(data.query.updatesPending());
    EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
}

// A consult switches off the saving controls for the showing and enables all four afterwards. The
// generation-5 base differs: there a control that was disabled before stays disabled.
TEST_F(DetailGrid2, ConsultDisablesSavingWhileShownAndEnablesItAfterwards) {
    data.query.locate("CODIGO", 1);
    screen->B_Novo->SetEnabled(false);  // disabled by the screen before: enabled afterwards all the same
    screen->Grava1->SetEnabled(false);
    modal.then([&](ui::Form&) {
        for (ui::Control* c :
             std::initializer_list<ui::Control*>{screen->B_Grava, screen->B_Novo, screen->Grava1, screen->Novo1})
            EXPECT_FALSE(c->Enabled()) << c->object()->objectName().toStdString();
        EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
        // The consult leaves the row in browse, so the test starts the edit itself. This shows
        // that Grava refuses even when there is a change to write, not just because the buttons
        // are grey.
        data.query.edit();
        data.query.fieldByName("NOME").setAsString("Só olhando");
        EXPECT_THROW(screen->Grava(), db::Abort);
        screen->B_Sair->Click();  // no question
    });
    screen->ConsultaRegistro(data.query);
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{screen->B_Grava, screen->B_Novo, screen->Grava1, screen->Novo1})
        EXPECT_TRUE(c->Enabled()) << c->object()->objectName().toStdString();
    EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
    // The change is gone from the query as well as absent from the table: leaving a consult
    // cancels the edit instead of keeping it pending.
    EXPECT_EQ(data.query.fieldByName("NOME").asString(), "Banco Sul");
    EXPECT_EQ(data.nome(1), "Banco Sul");
}

TEST_F(DetailGrid2, ShowingFocusesFirstTabFieldOnlyWhenItCanTakeTheFocus) {
    // The cases cover no field set, a field that cannot take the focus and one that can. The first
    // two must neither focus E_Nome nor raise an error.
    struct Case {
        const char* name;
        QWidget* first;
        bool enabled;
        bool focused;
    };
    const Case cases[] = {
        {"unset", nullptr, true, false},
        {"disabled", screen->E_Nome, false, false},
        {"enabled", screen->E_Nome, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->FirstTabField = c.first;
        screen->E_Nome->setEnabled(c.enabled);
        data.query.locate("CODIGO", 1);
        modal.then([&](ui::Form&) {
            // Compares two booleans, so the focus landing on E_Nome when it should not fails the
            // test just as its absence does.
            EXPECT_EQ(screen->activeControl() == screen->E_Nome, c.focused);
            screen->B_Sair->Click();
        });
        screen->AlteraRegistro(data.query);
        EXPECT_TRUE(errors.errors().empty());
        screen->E_Nome->setEnabled(true);
    }
}

TEST_F(DetailGrid2, ShowingIgnoresAFocusChangeThatIsRefused) {
    // The focused control refuses its leave when the show handler (run again, as the new-row
    // button does) moves the focus to FirstTabField: the focus stays, and no error goes on.
    bool refuse = false;
    screen->E_Livre->OnExit = [&](QObject*) {
        if (refuse) throw std::runtime_error("campo obrigatório");
    };
    data.query.locate("CODIGO", 1);
    modal.then([&](ui::Form&) {
        // The edit gets the focus before the refusal is switched on, and the refusal is off again
        // before the exit click. The exception can therefore only come from the focus change made
        // by FormShow.
        ui::SetFocus(screen->E_Livre);
        refuse = true;
        screen->FirstTabField = screen->E_Nome;
        // The handler is called directly, so an exception would reach the test here instead of
        // ending in the recorder.
        EXPECT_NO_THROW(screen->FormShow(screen));
        EXPECT_EQ(screen->activeControl(), screen->E_Livre);
        refuse = false;
        screen->B_Sair->Click();
    });
    screen->AlteraRegistro(data.query);
    EXPECT_TRUE(errors.errors().empty());
}

// Closing must first hand the typed text to the field. Otherwise the row looks unchanged, no
// question is asked and the text is lost without a word.
TEST_F(DetailGrid2, TextTypedAndNotLeftCountsForTheCloseQuestion) {
    data.query.locate("CODIGO", 1);
    modal.then([&](ui::Form&) {
        ui::SetFocus(screen->E_Nome);
        retype(screen->E_Nome, "Digitado");
        EXPECT_EQ(data.query.fieldByName("NOME").asString(), "Banco Sul");  // still in the edit only
        boxes.answer(ui::mrYes, kCloseQuestion);
        screen->Close();  // the window's close: no button hands the typed text on
    });
    screen->AlteraRegistro(data.query);
    // One question and one save: handing the text over inside the close must not start a second
    // round of either.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(screen->saves, 1);
    EXPECT_EQ(data.nome(1), "Digitado");
}

TEST_F(DetailGrid2, SaveCompletesTheExitAndGivesTheFocusBackOnlyToADataEdit) {
    struct Case {
        const char* name;
        // The control that holds the focus when Grava is called. The text is typed into E_Nome in
        // both cases.
        QWidget* focus;
        bool focusBack;
    };
    const Case cases[] = {{"data-aware edit", screen->E_Nome, true}, {"plain edit", screen->E_Livre, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.query.locate("CODIGO", 1);
        const std::string nome = std::string("Saindo de ") + c.name;
        std::vector<QObject*> exits;
        // The handler refers to the vector of this pass, so it is taken off again at the end of
        // the loop body, before the vector goes out of scope.
        ui::control(c.focus)->OnExit = [&](QObject* sender) { exits.push_back(sender); };
        modal.then([&](ui::Form&) {
            ui::SetFocus(screen->E_Nome);
            retype(screen->E_Nome, nome.c_str());
            // For the plain edit this move already hands the text to the field. For E_Nome the
            // text is still in the edit, and Grava itself has to complete the exit before it
            // writes.
            if (c.focus != screen->E_Nome) ui::SetFocus(c.focus);
            screen->Grava();  // from code, as a derived screen saves: no button hands the text on
            EXPECT_EQ(data.nome(1), nome);
            // One exit, from the focused control. Giving the focus back afterwards must not run
            // the exit processing a second time.
            EXPECT_EQ(exits, std::vector<QObject*>{c.focus});
            EXPECT_EQ(screen->activeControl() == c.focus, c.focusBack);
            screen->B_Sair->Click();
        });
        screen->AlteraRegistro(data.query);
        ui::control(c.focus)->OnExit = nullptr;
        // Drops the focus left by this pass, so that the next opening does not start from the
        // control used here.
        screen->setActiveControl(nullptr);
    }
}

TEST_F(DetailGrid2, ViewOnlyLookRestoresButtonsAndTheGridsReadOnlyState) {
    data.host.setUser("SEM_ALTERAR");
    screen->B_Filho->SetEnabled(false);  // a button the derived screen keeps disabled
    data.query.locate("CODIGO", 2);
    // Opened twice on purpose. The second opening finds the controls already disabled and must not
    // store that as their own state, or the later restore would leave them disabled.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        modal.then([&](ui::Form&) {
            for (ui::Control* c : std::initializer_list<ui::Control*>{screen->B_Novo, screen->B_Grava, screen->B_Filho,
                                                                      screen->Novo1, screen->Grava1, screen->Adiciona1})
                EXPECT_FALSE(c->Enabled()) << c->object()->objectName().toStdString();
            EXPECT_TRUE(screen->B_Sair->Enabled());
            EXPECT_TRUE(screen->Sair1->Enabled());
            EXPECT_TRUE(screen->G_Filhos->ReadOnly());
            EXPECT_TRUE(screen->G_Fixa->ReadOnly());
            // The field can still be changed from code, so greyed buttons alone would not protect
            // the row. The refusal has to come from Grava.
            data.query.fieldByName("NOME").setAsString("Não pode");
            EXPECT_THROW(screen->Grava(), db::Abort);
            screen->B_Sair->Click();  // no question
        });
        screen->AlteraRegistro(data.query);
        EXPECT_EQ(data.query.state(), db::DatasetState::Browse);
        EXPECT_EQ(data.query.fieldByName("NOME").asString(), "São Paulo Câmbio");
        EXPECT_EQ(data.nome(2), "São Paulo Câmbio");
    }
    EXPECT_EQ(screen->saves, 2);  // the override was reached, the base refused

    data.host.setUser("LIVRE");
    // A user without denials opens a new record on the same screen. The look of the two earlier
    // openings has to be lifted before the script runs.
    modal.then([&](ui::Form&) {
        for (ui::Control* c : std::initializer_list<ui::Control*>{screen->B_Novo, screen->B_Grava, screen->Novo1,
                                                                  screen->Grava1, screen->Adiciona1})
            EXPECT_TRUE(c->Enabled()) << c->object()->objectName().toStdString();
        EXPECT_FALSE(screen->B_Filho->Enabled());  // its state from before the first opening
        EXPECT_FALSE(screen->G_Filhos->ReadOnly());
        EXPECT_TRUE(screen->G_Fixa->ReadOnly());
        screen->B_Sair->Click();
    });
    screen->NovoRegistro(data.query);
    // Nothing remains stored once the states are given back, so a later view-only opening can
    // record them afresh.
    EXPECT_EQ(screen->SavedObjectsCount, 0);
    EXPECT_EQ(screen->shows, 3);  // the show handler came back with each edit and new opening
}

TEST_F(DetailGrid2, RightsAreEnforcedWhereDataChanges) {
    data.host.setUser("SEM_INCLUIR");
    EXPECT_THROW(screen->NovoRegistro(data.query), db::Abort);
    // The refusal comes before the screen is shown, and the query has not been put into insert, so
    // there is nothing to cancel.
    EXPECT_EQ(modal.shownCount(), 0);
    EXPECT_EQ(data.query.state(), db::DatasetState::Browse);

    data.query.locate("CODIGO", 3);
    modal.then([&](ui::Form&) {
        data.query.fieldByName("NOME").setAsString("Alterado");
        // B_Novo would save the current row and then start another. The insert right is checked
        // before that first step, or the click would write "Alterado" and only then refuse.
        screen->B_Novo->Click();  // guarded: the refusals are silent and nothing is saved
        screen->Novo1->Click();
        EXPECT_TRUE(errors.errors().empty());
        EXPECT_EQ(screen->saves, 0);
        EXPECT_EQ(data.nome(3), "Norte Trading");
        EXPECT_EQ(data.query.state(), db::DatasetState::Edit);
        // The change is still there to be asked about after the two refused clicks. No discards
        // it, so the row keeps its old name.
        boxes.answer(ui::mrNo, kCloseQuestion);
        screen->B_Sair->Click();
    });
    screen->AlteraRegistro(data.query);
    EXPECT_EQ(data.nome(3), "Norte Trading");

    data.host.setUser("SEM_EXCLUIR");
    // The close question above is already in the list, so the check compares with this count
    // instead of expecting an empty list.
    const size_t boxesBefore = boxes.shown().size();
    EXPECT_THROW(screen->ExcluiRegistro(data.query), db::Abort);  // refused before any question
    EXPECT_EQ(boxes.shown().size(), boxesBefore);
    EXPECT_EQ(data.count(), 3);
}

}  // namespace
