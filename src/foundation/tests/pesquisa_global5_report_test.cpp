// The multiple-choice search dialog for reports on the stand-in database: its parameter record,
// the active/inactive filter, the marks and the list it returns, the row colours.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "forms/C_PesquisaGlobal5Report.h"
#include "grid5_fixture.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;
using Codes = std::vector<std::string>;

// Owns one dialog per test together with the database, the scripted message boxes, the scripted
// modal runs and the recorded errors. A test fills parametrosPesquisa, queues with modal.then what
// the user does while the window is up, and then calls Open, which runs that script before it
// returns.
class PesquisaReport : public ::testing::Test {
protected:
    PesquisaReport() {
        // Ten named rows and one without a name; ATIVO and INATIVO disagree on purpose, GRUPO is
        // for a caller's own parameter.
        data.host.exec(R"(
            CREATE TABLE KORVA_FIN__TESTE_SITUACAO (CODIGO NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40),
                GRUPO VARCHAR2(5), ATIVO NUMBER(1), INATIVO NUMBER(1));
            INSERT INTO KORVA_FIN__TESTE_SITUACAO VALUES
                (1, 'Alfa', 'A', 1, 0), (2, 'Beta', 'A', 1, 0), (3, 'Gama', 'B', 0, 1), (4, 'Delta', 'B', 1, 0),
                (5, 'Épsilon', 'A', 1, 0), (6, 'Zeta', 'B', 0, 0), (7, 'Eta', 'A', 1, 1), (8, 'Teta', 'B', 1, 0),
                (9, 'Iota', 'A', 0, 1), (10, 'Capa', 'B', 1, 0), (11, NULL, 'A', 1, 0);
        )");
        // Created in the body, after the table exists and after the members that script boxes,
        // modal runs and errors have been constructed.
        dlg = ui::create<TF_PesquisaGlobal5Report>(nullptr);
    }
    // The destructor body runs before the members are destroyed, so the dialog goes while the
    // database and the scripted helpers are still alive.
    ~PesquisaReport() override { ui::destroy(dlg); }

    // The codes of the rows the dialog holds, in query order, without moving.
    Codes shown() const {
        // Reads through valueAt(r) and leaves the current row alone, so a test can call it between
        // a locate and a check of the current row. With no CODIGO field the answer is an empty
        // list.
        Codes out;
        const db::Field* f = dlg->Query.findField("CODIGO");
        if (!f) return out;
        for (int r = 0; r < dlg->Query.rowCount(); ++r) out.push_back(f->valueAt(r).toString());
        return out;
    }
    // Reads the SEL column of the query rather than the grid, again without moving. The statement
    // must have a SEL column, so this is for multiple choice only.
    Codes marks() const {
        Codes out;
        const db::Field& f = dlg->Query.fieldByName("SEL");
        for (int r = 0; r < dlg->Query.rowCount(); ++r) out.push_back(f.valueAt(r).toString());
        return out;
    }
    QAbstractItemModel& model() const { return *dlg->cxGrid1DBTableView1->model(); }
    // Ticks or clears a row's mark as a click on its check box does.
    void clickMark(int row) const {
        // The mark sits in model column 0. The click goes to the viewport at the centre of that
        // cell, so the column has to be visible and the row laid out, which holds only inside a
        // modal script.
        QTest::mouseClick(dlg->cxGrid1DBTableView1->viewport(), Qt::LeftButton, {},
                          dlg->cxGrid1DBTableView1->visualRect(model().index(row, 0)).center());
    }
    // Turns a missing list into the text "<nothing>", so that a cancelled opening and an OK with
    // an empty list cannot compare equal.
    static std::vector<std::string> lines(const std::optional<text::StringList>& l) {
        return l ? l->lines() : std::vector<std::string>{"<nothing>"};
    }
    // Sets just the statement and the multiple-choice flag. The other parameters can be left out
    // because an opening puts the record back to its defaults when it ends.
    void multiple(const std::string& sql) {
        dlg->parametrosPesquisa.Sql = sql;
        dlg->parametrosPesquisa.utilizaMultiplasSelecao = true;
    }

    // CODIGO <= 10 drops the row without a name, and the descending order makes row numbers and
    // codes differ: row r holds code 10 - r, so row 7 is code 3. SEL starts at 0, and being a
    // literal it is 0 again after a new search.
    static constexpr const char* kDez =
        "SELECT 0 SEL, CODIGO, NOME FROM KORVA_FIN.TESTE_SITUACAO WHERE CODIGO <= 10 "
        "ORDER BY CODIGO DESC";
    grid5test::Base5Database data;
    ScriptedMessages boxes;
    ScriptedModal modal;
    ErrorRecorder errors;
    TF_PesquisaGlobal5Report* dlg = nullptr;
};

// Checked on a fresh dialog as well as after openings, so the constructor and the reset are held
// to the same values.
void expectDefaults(const TParametrosPesquisa& p) {
    EXPECT_EQ(p.Sql, "");
    EXPECT_EQ(p.ResultField, 1);
    EXPECT_EQ(p.DefaultField, 2);
    EXPECT_EQ(p.DefaultOperator, 3);
    EXPECT_EQ(p.nomeCampoAtivo, "");
    EXPECT_EQ(p.Style, pgWordSearch);
    EXPECT_FALSE(p.utilizaMultiplasSelecao);
}

// Gives the record unusual values, ends the opening in five different ways and expects the
// defaults back after each. The dialog object is reused throughout, so a value left behind would
// leak into the next caller's search.
TEST_F(PesquisaReport, EveryEndOfAnOpeningPutsTheRecordBackToItsDefaults) {
    expectDefaults(dlg->parametrosPesquisa);
    struct Ending {
        const char* name;
        std::function<void(TF_PesquisaGlobal5Report&)> end;  // null: the opening fails
        // Whether Open returns a list at all. With OK nothing is marked, yet a list still comes
        // back.
        bool listed;
    };
    const std::vector<Ending> endings{
        {"Cancela", [](TF_PesquisaGlobal5Report& d) { d.B_Cancela->Click(); }, false},
        {"Escape", [](TF_PesquisaGlobal5Report& d) { d.Cancela1->trigger(); }, false},
        {"window closed", [](TF_PesquisaGlobal5Report& d) { d.Close(); }, false},
        {"OK", [](TF_PesquisaGlobal5Report& d) { d.B_OK->Click(); }, true},
        {"the statement fails", nullptr, false},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        auto& p = dlg->parametrosPesquisa;
        // The failing case asks for a column the table does not have, so the statement cannot be
        // opened.
        p.Sql = e.end ? "SELECT 0 SEL, CODIGO, NOME, GRUPO, ATIVO FROM KORVA_FIN.TESTE_SITUACAO ORDER BY CODIGO"
                      : "SELECT SEM_ESSA_COLUNA FROM KORVA_FIN.TESTE_SITUACAO";
        // These differ from the defaults 1, 2 and 3, so a reset that skipped one of them would
        // show in expectDefaults.
        p.ResultField = 3;
        p.DefaultField = 3;
        p.DefaultOperator = 4;
        p.nomeCampoAtivo = "ATIVO";
        p.utilizaMultiplasSelecao = true;
        // The recorder keeps errors across the loop, so the check below compares with the count
        // before this opening: one more for the failing statement, none for the others.
        const size_t errorsBefore = errors.errors().size();
        // No script is queued for the failing statement, because its window is not expected to
        // appear.
        if (e.end)
            modal.then([&](ui::Form&) {
                // SEL and ATIVO are not offered: the third name is GRUPO.
                EXPECT_EQ(dlg->ComboBox1->currentText(), "GRUPO");
                // Operator 4 is "=", while the default 3 is "Contendo", as the last opening of
                // this test shows.
                EXPECT_EQ(dlg->ComboBox2->currentText(), "=");
                e.end(*dlg);
            });
        const auto result = dlg->Open();
        EXPECT_EQ(result.has_value(), e.listed);
        expectDefaults(dlg->parametrosPesquisa);
        // The query must be closed however the opening ended, the failure included.
        EXPECT_FALSE(dlg->Query.active());
        EXPECT_EQ(errors.errors().size(), errorsBefore + (e.end ? 0 : 1));
    }
    // The next caller gives only its statement and starts from field 2 and "Contendo".
    dlg->parametrosPesquisa.Sql = "SELECT CODIGO, NOME, GRUPO FROM KORVA_FIN.TESTE_SITUACAO";
    modal.then([&](ui::Form&) {
        EXPECT_EQ(dlg->ComboBox1->currentText(), "NOME");
        EXPECT_EQ(dlg->ComboBox2->currentText(), "Contendo");
        EXPECT_TRUE(dlg->pnlMultiplasSelecao->isHidden());
        EXPECT_TRUE(dlg->pnlAtivo->isHidden());
        // With no SEL column and no multiple choice, OK returns the current row. ResultField is
        // back at 1, which is CODIGO here, so the list holds "4".
        dlg->Query.locate("CODIGO", 4);
        dlg->B_OK->Click();
    });
    EXPECT_EQ(lines(dlg->Open()), std::vector<std::string>{"4"});
}

// Checks how the flag column is found: by its whole name in the result, ignoring case, or by the
// name in nomeCampoAtivo. INATIVO and ENTIDADE_ATIVA contain similar text and must not switch the
// filter on by themselves.
TEST_F(PesquisaReport, TheFlagColumnIsAResultColumnNeverAPieceOfTheText) {
    struct Case {
        const char* name;
        const char* sql;
        const char* nomeCampoAtivo;
        bool filter;    // pnlAtivo shown
        Codes initial;  // after the first search
    };
    // The expected codes follow the table. ATIVO is 1 for 1, 2, 4, 5, 7, 8 and 10, INATIVO is 1
    // for 3, 7 and 9. Row 7 has both flags set and row 6 neither, so a filter on the wrong column
    // gives a different list. In the last case the caller's INATIVO wins over the ATIVO column
    // also present.
    const std::vector<Case> cases{
        {"a column named ATIVO",
         "SELECT CODIGO, NOME, ATIVO FROM KORVA_FIN.TESTE_SITUACAO ORDER BY CODIGO",
         "",
         true,
         {"1", "2", "4", "5", "7", "8", "10"}},
        {"an alias named ativo",
         "SELECT CODIGO, NOME, INATIVO + 0 \"ativo\" FROM KORVA_FIN.TESTE_SITUACAO "
         "ORDER BY CODIGO",
         "",
         true,
         {"3", "7", "9"}},
        {"only INATIVO",
         "SELECT CODIGO, NOME, INATIVO FROM KORVA_FIN.TESTE_SITUACAO ORDER BY CODIGO",
         "",
         false,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"ENTIDADE_ATIVA",
         "SELECT CODIGO, NOME, ATIVO ENTIDADE_ATIVA FROM KORVA_FIN.TESTE_SITUACAO ORDER BY CODIGO",
         "",
         false,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"INATIVO named by the caller",
         "SELECT CODIGO, NOME, ATIVO, INATIVO FROM KORVA_FIN.TESTE_SITUACAO "
         "ORDER BY CODIGO",
         "INATIVO",
         true,
         {"3", "7", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg->parametrosPesquisa.Sql = c.sql;
        dlg->parametrosPesquisa.nomeCampoAtivo = c.nomeCampoAtivo;
        modal.then([&](ui::Form&) {
            // isHidden reports the panel's own state, so the check does not depend on whether the
            // parent window is on screen.
            EXPECT_EQ(!dlg->pnlAtivo->isHidden(), c.filter);
            EXPECT_TRUE(dlg->chkAtivos->isChecked());
            EXPECT_FALSE(dlg->chkInativos->isChecked());
            // Kept as the dialog always did: the first search, with no text, leaves out the row
            // without a name (code 11).
            EXPECT_EQ(shown(), c.initial);
            if (c.filter) {
                // The column the filter uses is kept out of the field list, whatever it is called.
                // Its name is read from the grid because it differs between the cases.
                EXPECT_EQ(dlg->ComboBox1->findText(QString::fromStdString(
                              dlg->cxGrid1DBTableView1->columns()[TF_PesquisaGlobal5Report::kColunaAtivo].field)),
                          -1);
                // Inativos is ticked before Ativos is cleared. The other order would pass through
                // both boxes clear, which brings up a message instead of a search.
                dlg->chkInativos->click();  // both: every named row
                EXPECT_EQ(shown().size(), 10u);
                dlg->chkAtivos->click();  // inactive ones only
                for (const std::string& code : shown())
                    EXPECT_EQ(std::find(c.initial.begin(), c.initial.end(), code), c.initial.end()) << code;
                // The two halves must add up to the ten named rows: 7 active leave 3 inactive for
                // ATIVO, and 3 leave 7 where INATIVO is the flag.
                EXPECT_EQ(shown().size(), 10u - c.initial.size());
            }
            dlg->B_Cancela->Click();
        });
        EXPECT_FALSE(dlg->Open().has_value());
    }
    // A flag column that the result does not have never reaches the statement.
    for (const char* name : {"NAO_EXISTE", "ATIVO = 1 OR 1", "INATIVO"}) {
        // The three names are a column found nowhere, a piece of SQL, and a real column of the
        // table that this SELECT does not return. The last shows that the name is checked against
        // the result and not against the table.
        SCOPED_TRACE(name);
        dlg->parametrosPesquisa.Sql = "SELECT CODIGO, NOME, ATIVO FROM KORVA_FIN.TESTE_SITUACAO";
        dlg->parametrosPesquisa.nomeCampoAtivo = name;
        EXPECT_FALSE(dlg->Open().has_value());
        expectDefaults(dlg->parametrosPesquisa);
    }
    // One error for each of the three refused names.
    EXPECT_EQ(errors.errors().size(), 3u);
    // The refused openings add nothing to the count, so they ended before a window was shown.
    EXPECT_EQ(modal.shownCount(), static_cast<int>(cases.size()));
}

// Clearing both boxes is refused twice, once on the click and once on an explicit search. The
// rows, the statement text and the current row have to be the same afterwards.
TEST_F(PesquisaReport, BothBoxesClearedSaySoAndLeaveTheRows) {
    dlg->parametrosPesquisa.Sql = "SELECT CODIGO, NOME, ATIVO FROM KORVA_FIN.TESTE_SITUACAO ORDER BY CODIGO";
    modal.then([&](ui::Form&) {
        const Codes before = shown();
        const std::string sql = dlg->Query.sql().text();
        dlg->Query.locate("CODIGO", 5);
        // The answer is queued before the click, because the box appears while the click is being
        // handled.
        boxes.answer(ui::mrOk, QString::fromUtf8("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        dlg->chkAtivos->click();  // Inativos is clear already
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown().back().type, ui::MsgType::Information);
        boxes.answer(ui::mrOk, QString::fromUtf8("Informe uma das situações"));
        // "eta" would match Beta, Zeta, Eta and Teta, so a search that ran in spite of the message
        // would change the list.
        dlg->Word_Search->setText("eta");
        dlg->B_Localiza->Click();
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(dlg->Query.sql().text(), sql);
        // shown() does not move the query, so this still tests the row located before the two
        // refusals.
        EXPECT_EQ(dlg->Query.fieldByName("CODIGO").asInteger(), 5);
        dlg->B_Cancela->Click();
    });
    EXPECT_FALSE(dlg->Open().has_value());
    EXPECT_TRUE(errors.errors().empty());
}

// Marks rows out of order and expects the result in the order of the query, taken from the
// ResultField column.
TEST_F(PesquisaReport, MarkedRowsComeBackInQueryOrder) {
    multiple(kDez);
    dlg->parametrosPesquisa.ResultField = 2;  // NOME: SEL is not a data column
    modal.then([&](ui::Form&) {
        EXPECT_EQ(shown(), (Codes{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
        EXPECT_FALSE(dlg->pnlMultiplasSelecao->isHidden());
        EXPECT_FALSE(dlg->cxGrid1DBTableView1->isColumnHidden(0));
        EXPECT_TRUE(model().headerData(0, Qt::Horizontal).toString().trimmed().isEmpty());
        EXPECT_EQ(dlg->ComboBox1->findText("SEL"), -1);
        // The clicks go 7, 1, 4, 9 and then 9 again. Rows 1, 4 and 7 stay marked, which are codes
        // 9, 6 and 3, hence Iota, Zeta and Gama whatever the order of clicking.
        for (int row : {7, 1, 4, 9}) clickMark(row);
        clickMark(9);  // and cleared again
        EXPECT_EQ(marks(), (Codes{"0", "1", "0", "0", "1", "0", "0", "1", "0", "0"}));
        dlg->B_OK->Click();
    });
    EXPECT_EQ(lines(dlg->Open()), (std::vector<std::string>{"Iota", "Zeta", "Gama"}));

    // Nothing marked: OK gives an empty list, not nothing.
    multiple(kDez);
    modal.then([&](ui::Form&) { dlg->B_OK->Click(); });
    const auto none = dlg->Open();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// A search that leaves one row chooses it and closes the dialog without OK, and in multiple choice
// it does so whether SEL is 0 or 1. This holds for the first search and for later ones.
TEST_F(PesquisaReport, ASingleRowComesBackMarkedOrNot) {
    struct Case {
        const char* name;
        const char* sql;
        bool multiple;
        const char* typed;  // searched after the first search; null: none
    };
    const std::vector<Case> cases{
        {"unmarked", "SELECT 0 SEL, CODIGO FROM KORVA_FIN.TESTE_SITUACAO WHERE CODIGO = 6", true, nullptr},
        {"marked", "SELECT 1 SEL, CODIGO FROM KORVA_FIN.TESTE_SITUACAO WHERE CODIGO = 6", true, nullptr},
        {"single choice", "SELECT CODIGO, NOME FROM KORVA_FIN.TESTE_SITUACAO WHERE CODIGO = 6", false, nullptr},
        {"one left by a search", kDez, true, "zet"},
        {"one left in single choice", "SELECT CODIGO, NOME FROM KORVA_FIN.TESTE_SITUACAO", false, "zet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg->parametrosPesquisa.Sql = c.sql;
        dlg->parametrosPesquisa.utilizaMultiplasSelecao = c.multiple;
        // The dialog keeps the typed text between openings, so "zet" from one case would narrow
        // the first search of the next.
        dlg->Word_Search->setText({});
        modal.then([&](ui::Form&) {
            if (!c.typed) return;  // the first search found the row and chose it
            // More than one row must be there first, otherwise the opening would have chosen its
            // row before the typed search.
            ASSERT_GT(dlg->Query.recordCount(), 1);
            // This marks row 0, code 10. The new search reads SEL as 0 again and finds only Zeta,
            // so the result must be "6" without the "10".
            if (c.multiple) clickMark(0);  // a mark the new search drops
            dlg->Word_Search->setText(c.typed);
            dlg->B_Localiza->Click();
        });
        EXPECT_EQ(lines(dlg->Open()), std::vector<std::string>{"6"});
    }
}

// A double click adds the row to the marks already made and ends with OK. In single choice it
// returns the row under the mouse.
TEST_F(PesquisaReport, ADoubleClickMarksTheRowAndChooses) {
    multiple(kDez);
    auto dblClick = [&](int row) {
        // Model column 2 is the name, away from the check box, so the plain click that precedes
        // the double click selects the row without toggling its mark.
        const QPoint at = dlg->cxGrid1DBTableView1->visualRect(model().index(row, 2)).center();
        QTest::mouseClick(dlg->cxGrid1DBTableView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(dlg->cxGrid1DBTableView1->viewport(), Qt::LeftButton, {}, at);
    };
    modal.then([&](ui::Form&) {
        clickMark(8);
        dblClick(3);
        EXPECT_EQ(dlg->modalResult(), ui::mrOk);
        // Rows 3 and 8 are marked, codes 7 and 2. They can still be read here because the query
        // stays open until the modal run is over.
        EXPECT_EQ(marks(), (Codes{"0", "0", "0", "1", "0", "0", "0", "0", "1", "0"}));
    });
    EXPECT_EQ(lines(dlg->Open()), (std::vector<std::string>{"7", "2"}));

    // In single choice a double click chooses the row it is on.
    dlg->parametrosPesquisa.Sql =
        "SELECT CODIGO, NOME FROM KORVA_FIN.TESTE_SITUACAO WHERE CODIGO <= 10 ORDER BY CODIGO";
    modal.then([&](ui::Form&) {
        // Column 0 is kept for the mark even when the statement has no SEL. It is merely hidden,
        // so data columns start at 1 in both kinds of choice.
        EXPECT_TRUE(dlg->cxGrid1DBTableView1->isColumnHidden(0));
        dblClick(4);
    });
    EXPECT_EQ(lines(dlg->Open()), std::vector<std::string>{"5"});
}

// Runs the three buttons from the same starting marks. Changing marks must not lose the user's
// place, so the current row is checked in the query and in the grid.
TEST_F(PesquisaReport, SelectAllNoneAndInvertComeBackToTheCurrentRow) {
    struct Case {
        const char* button;
        // A pointer to member lets one loop reach three different buttons. It is resolved on the
        // dialog inside the script.
        ui::Button* TF_PesquisaGlobal5Report::*member;
        Codes after;  // starting from rows 2 and 5 marked
    };
    const std::vector<Case> cases{
        {"Selecionar Todos", &TF_PesquisaGlobal5Report::b_SelecionarTodos, Codes(10, "1")},
        {"Desmarcar Todos", &TF_PesquisaGlobal5Report::b_DesmarcarTodos, Codes(10, "0")},
        {"Inverter Seleção", &TF_PesquisaGlobal5Report::b_InverterSelecao,
         Codes{"1", "0", "1", "1", "0", "1", "1", "1", "1", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        multiple(kDez);
        dlg->Word_Search->setText({});  // the text stays from the opening before
        modal.then([&](ui::Form&) {
            ui::Button* b = dlg->*c.member;
            EXPECT_EQ(b->text(), QString::fromUtf8(c.button));
            // Counted from zero these are rows 1 and 4, so inverting leaves "0" at just those two
            // positions.
            clickMark(1);
            clickMark(4);
            dlg->Query.locate("CODIGO", 3);
            b->click();
            EXPECT_EQ(marks(), c.after);
            EXPECT_EQ(dlg->Query.fieldByName("CODIGO").asInteger(), 3);
            // Code 3 is row 10 - 3 = 7 in the descending list.
            EXPECT_EQ(dlg->cxGrid1DBTableView1->currentIndex().row(), 7);
            // The grid shows the marks.
            for (int r = 0; r < 10; ++r)
                EXPECT_EQ(model().index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked,
                          c.after[static_cast<size_t>(r)] == "1")
                    << r;
            // With no rows the buttons do nothing.
            dlg->Word_Search->setText("nenhum");
            dlg->B_Localiza->Click();
            // The click on an empty result must raise nothing, which the check on the recorded
            // errors after the loop confirms.
            b->click();
            EXPECT_EQ(dlg->Query.recordCount(), 0);
            dlg->B_Cancela->Click();
        });
        EXPECT_FALSE(dlg->Open().has_value());
    }
    EXPECT_TRUE(errors.errors().empty());
}

// The current row is white on blue and takes precedence over red, which marks inactive rows while
// the filter is in use. The remaining rows are black.
TEST_F(PesquisaReport, RowColours) {
    const QColor white(255, 255, 255), blue(10, 36, 106), black(0, 0, 0), red(255, 0, 0);
    // Returns the text colour first and the background second, as the model gives them to the
    // grid. A role without a value gives an invalid QColor.
    auto colours = [&](int row, int column) {
        const QModelIndex i = model().index(row, column);
        return std::pair{i.data(Qt::ForegroundRole).value<QColor>(), i.data(Qt::BackgroundRole).value<QColor>()};
    };
    dlg->parametrosPesquisa.Sql =
        "SELECT CODIGO, NOME, ATIVO FROM KORVA_FIN.TESTE_SITUACAO WHERE CODIGO <= 4 "
        "ORDER BY CODIGO";
    modal.then([&](ui::Form&) {
        // The opening shows active rows only, so without this click code 3 would be missing and
        // there would be no red row to test.
        dlg->chkInativos->click();  // rows 1, 2 and 4 active, 3 not
        ASSERT_EQ(shown(), (Codes{"1", "2", "3", "4"}));
        // Moved after the search, because the colours depend on the current row and a search opens
        // the query anew.
        dlg->Query.locate("CODIGO", 2);
        for (int col : {1, 2}) {
            EXPECT_EQ(colours(1, col).first, white);
            EXPECT_EQ(colours(1, col).second, blue);
            EXPECT_EQ(colours(0, col).first, black);
            EXPECT_EQ(colours(2, col).first, red);
            EXPECT_EQ(colours(3, col).first, black);
        }
        dlg->Query.locate("CODIGO", 3);
        // Code 3 was red a moment ago. As the current row it turns white, and code 2 goes back to
        // black.
        EXPECT_EQ(colours(2, 1).first, white);
        EXPECT_EQ(colours(2, 1).second, blue);
        EXPECT_EQ(colours(1, 1).first, black);
        // An ordinary row supplies no background at all, which leaves the painting to the grid's
        // own.
        EXPECT_FALSE(colours(1, 1).second.isValid());
        dlg->B_Cancela->Click();
    });
    EXPECT_FALSE(dlg->Open().has_value());

    // Without the filter every row but the current one is black, whatever its flag column says.
    dlg->parametrosPesquisa.Sql =
        "SELECT CODIGO, NOME, INATIVO FROM KORVA_FIN.TESTE_SITUACAO WHERE CODIGO <= 4 "
        "ORDER BY CODIGO";
    modal.then([&](ui::Form&) {
        // Row 0 is current after opening, so the loop starts at 1. Code 3 has INATIVO = 1 and is
        // still black, since that column is not taken as the flag here.
        for (int r = 1; r < 4; ++r) EXPECT_EQ(colours(r, 1).first, black) << r;
        EXPECT_EQ(colours(0, 1).second, blue);
        dlg->B_Cancela->Click();
    });
    EXPECT_FALSE(dlg->Open().has_value());
}

// The value for :GRUPO is given once to Open and must hold through the first search, the typed
// ones and the one started by a check box. Losing it would let rows of group B in or leave the
// list empty.
TEST_F(PesquisaReport, ACallersBoundParameterSurvivesEverySearch) {
    using M = pesquisa::CaseMode;
    struct Search {
        const char* field;
        const char* op;
        M mode;
        const char* typed;
        Codes found;  // of group A only
    };
    // Group A has the active names Alfa, Beta, Épsilon and Eta. "ETA" also occurs in Zeta and Teta
    // of group B, so finding just 2 and 7 shows that the group still holds. The two texts with a
    // quote would bring in group B if they were read as SQL; as plain text one matches nothing and
    // the other differs from every name.
    const std::vector<Search> searches{
        {"NOME", "Contendo", M::Maiusculas, "ETA", {"2", "7"}},
        {"NOME", "Finalizado", M::Identico, "a", {"1", "2", "7"}},
        {"NOME", ">=", M::Identico, "B", {"2", "5", "7"}},
        {"CODIGO", "<", M::Minusculas, "5", {"1", "2"}},
        {"NOME", "Contendo", M::Maiusculas, "' OR GRUPO = 'B", {}},
        {"NOME", "<>", M::Identico, "x' OR GRUPO = 'B", {"1", "2", "5", "7"}},
    };
    auto search = [&](const char* field, const char* op, M mode, const char* typed) {
        // The field is chosen by its name and not by position, since the flag column is missing
        // from the list.
        dlg->ComboBox1->setItemIndexSilently(dlg->ComboBox1->findText(field));
        dlg->ComboBox2->setItemIndexSilently(dlg->ComboBox2->findText(op));
        (mode == M::Maiusculas   ? dlg->RadioMaiuscula
         : mode == M::Minusculas ? dlg->RadioMinuscula
                                 : dlg->RadioIdentico)
            ->setChecked(true);
        dlg->Word_Search->setText(QString::fromUtf8(typed));
        dlg->B_Localiza->Click();
    };
    multiple(
        "SELECT 0 SEL, CODIGO, NOME, ATIVO FROM KORVA_FIN.TESTE_SITUACAO WHERE GRUPO = :GRUPO "
        "ORDER BY CODIGO");
    modal.then([&](ui::Form&) {
        EXPECT_EQ(shown(), (Codes{"1", "2", "5", "7"}));  // active ones; the row without a name is left out
        for (const Search& s : searches) {
            SCOPED_TRACE(std::string(s.op) + " " + s.typed);
            search(s.field, s.op, s.mode, s.typed);
            EXPECT_EQ(shown(), s.found);
        }
        // The last search of the list, "<>", is still in force. Iota joins the four active rows,
        // while code 11 stays out because comparing a null name is not true in SQL.
        dlg->chkInativos->click();  // searches again, with the inactive row of the group
        EXPECT_EQ(shown(), (Codes{"1", "2", "5", "7", "9"}));
        // Lower-casing has to cover the accented letter for "É" to match the beginning of Épsilon.
        search("NOME", "Iniciado", M::Minusculas, "É");  // one row: chosen
        EXPECT_EQ(dlg->modalResult(), ui::mrOk);
    });
    // ResultField is at its default 1, the first data column after SEL, so the chosen row returns
    // its code.
    EXPECT_EQ(lines(dlg->Open(Vinculos{{"GRUPO", "A"}})), std::vector<std::string>{"5"});
    EXPECT_TRUE(errors.errors().empty());
}

}  // namespace
