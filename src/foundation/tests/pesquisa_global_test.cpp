// The search dialogs on the stand-in database: typed values bound, conditions replaced, sorts,
// results and the generation-5 differences.
#include <gtest/gtest.h>

#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "grid5_fixture.h"
#include "platform/db/errors.h"
#include "platform/ui/testing/scripted.h"

#include <QTest>

#include <algorithm>
#include <stdexcept>

namespace {

using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// Walks the query to its end and leaves it there. A test that goes on to choose a row has to
// locate it after this call.
std::vector<std::string> column(db::Query& q, const char* field) {
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next()) out.push_back(q.fieldByName(field).asString());
    return out;
}

// Holds what the tests share: the database, scripted boxes, scripted modal runs and recorded
// errors. The dialog is not part of it, because the tests use different generations and create and
// destroy their own.
class Pesquisa : public ::testing::Test {
protected:
    grid5test::Base5Database data;
    ScriptedMessages boxes;
    ScriptedModal modal;
    ErrorRecorder errors;
};

// In this generation the caller writes the statement into Query itself, with a :wordsearch
// parameter that the dialog fills. ResultField counts from 1, so 2 is the code, and GetResults(1)
// is the name.
TEST_F(Pesquisa, Gen1WordSearchSortAndResults) {
    auto* dlg = ui::create<TF_PesquisaGlobal>(nullptr);
    dlg->Query.sql().clear();
    dlg->Query.sql().add("SELECT NOME \"Nome\", CODIGO \"Código\" FROM KORVA_FIN.TESTE_BASE5");
    dlg->Query.sql().add("WHERE UPPER(NOME) LIKE :wordsearch");
    dlg->ResultField = 2;
    dlg->WordSearch = true;
    modal.then([&](ui::Form&) {
        EXPECT_FALSE(dlg->Panel1->isHidden());
        EXPECT_TRUE(dlg->Pesquisar1->Enabled());
        EXPECT_EQ(dlg->Query.recordCount(), 3);  // the empty text matches every row
        EXPECT_EQ(dlg->DBGrid1->model()->rowCount(), 3);
        dlg->RadioButton2->setChecked(true);
        dlg->Word_Search->setText("  banco ");
        dlg->B_Pesquisa->Click();
        // The text is trimmed, put in capitals and given a trailing %, so RadioButton2 looks for
        // names that begin with it. The value is bound, which leaves the statement text as the
        // caller wrote it.
        EXPECT_EQ(dlg->Query.paramByName("WORDSEARCH").asString(), "BANCO%");
        EXPECT_EQ(column(dlg->Query, "Nome"), std::vector<std::string>{"Banco Sul"});
        dlg->RadioButton1->setChecked(true);
        dlg->Word_Search->setText("o'n");
        dlg->B_Pesquisa->Click();  // a quote is searched for, not a broken statement
        EXPECT_EQ(dlg->Query.recordCount(), 0);
        // With RadioButton1 the text may stand anywhere: "a" finds all three names, though none
        // begins with it. The sorts below need those three rows.
        dlg->Word_Search->setText("a");
        dlg->B_Pesquisa->Click();
        // Title clicks: ascending, then descending, the condition kept.
        dlg->DBGrid1TitleClick(0);
        EXPECT_EQ(column(dlg->Query, "Nome"),
                  (std::vector<std::string>{"Banco Sul", "Norte Trading", "São Paulo Câmbio"}));
        dlg->DBGrid1TitleClick(0);
        EXPECT_EQ(column(dlg->Query, "Nome"),
                  (std::vector<std::string>{"São Paulo Câmbio", "Norte Trading", "Banco Sul"}));
        // A sort that fails puts the statement back and says so.
        const std::string before = dlg->Query.sql().text();
        boxes.answer(ui::mrOk, "Erro no filtro!");
        // The failure is reported in the box and then ends the action with db::Abort. The query
        // must be open again afterwards, or the user would be left with an empty grid.
        EXPECT_THROW(dlg->OrdenaGridPesquisa("SEM_ESSA_COLUNA"), db::Abort);
        EXPECT_EQ(dlg->Query.sql().text(), before);
        EXPECT_TRUE(dlg->Query.active());
        // column() has left the query at its end, so the row for OK must be located again.
        dlg->Query.locate("Nome", "Norte Trading");
        dlg->B_OK->Click();
    });
    // The code comes back as a floating-point number, hence 3.0.
    EXPECT_EQ(dlg->Open(), text::Variant(3.0));
    EXPECT_EQ(dlg->GetResults(1), text::Variant("Norte Trading"));
    // The query is closed by now, so GetResults answers from values saved when the row was chosen.
    EXPECT_FALSE(dlg->Query.active());

    // Cancel gives null and keeps the last results; without word search the panel is hidden.
    dlg->WordSearch = false;
    modal.then([&](ui::Form&) {
        EXPECT_TRUE(dlg->Panel1->isHidden());
        EXPECT_FALSE(dlg->Pesquisar1->Enabled());
        EXPECT_TRUE(dlg->RadioButton1->isChecked());  // the mode stays from the last opening
        EXPECT_TRUE(dlg->Word_Search->text().isEmpty());
        dlg->B_Cancela->Click();
    });
    EXPECT_TRUE(dlg->Open().isNull());
    EXPECT_EQ(dlg->GetResults(1), text::Variant("Norte Trading"));
    ui::destroy(dlg);
}

// Open takes the statement, the result field 3, the style, the default operator 1 and the default
// field 2. A new search must take the place of the one before, and a title click must sort within
// it.
TEST_F(Pesquisa, Gen2SearchReplacesConditionAndSortKeepsIt) {
    auto* dlg = ui::create<TF_PesquisaGlobal2>(nullptr);
    modal.then([&](ui::Form&) {
        EXPECT_EQ(dlg->ComboBox2->currentText(), "Contendo");  // default operator 1
        EXPECT_EQ(dlg->ComboBox1->currentText(), "Nome");
        EXPECT_FALSE(dlg->B_Pesquisa->isHidden());
        // Upper-casing has to include the accented letter, or "são" would miss "São Paulo Câmbio".
        dlg->Word_Search->setText("são");
        dlg->B_Pesquisa->Click();
        EXPECT_EQ(column(dlg->Query, "Nome"), std::vector<std::string>{"São Paulo Câmbio"});
        dlg->ComboBox2->setItemIndexSilently(dlg->ComboBox2->findText("Finalizado"));
        dlg->Word_Search->setText("ING");
        dlg->B_Pesquisa->Click();  // replaces the first condition
        // If the conditions piled up, a name would have to contain "são" and also end in "ing",
        // and no row would be left.
        EXPECT_EQ(column(dlg->Query, "Nome"), std::vector<std::string>{"Norte Trading"});
        dlg->RadioIdentico->setChecked(true);
        dlg->ComboBox2->setItemIndexSilently(dlg->ComboBox2->findText("Contendo"));
        // In the exact mode a small "n" is found in "Banco" and in "Trading" but not in "São Paulo
        // Câmbio".
        dlg->Word_Search->setText("n");
        dlg->B_Pesquisa->Click();
        dlg->DBGrid1TitleClick(1);
        EXPECT_EQ(column(dlg->Query, "Nome"), (std::vector<std::string>{"Banco Sul", "Norte Trading"}));
        // Column 0 is CODIGO * -1, so ascending order puts code 3 (-3) before code 1 (-1), the
        // reverse of the order by name.
        dlg->DBGrid1TitleClick(0);
        EXPECT_EQ(column(dlg->Query, "Nome"), (std::vector<std::string>{"Norte Trading", "Banco Sul"}));
        dlg->Word_Search->setText("D'Á");
        dlg->B_Pesquisa->Click();
        // The apostrophe gives an empty result and not an error, as the check on recorded errors
        // at the end confirms.
        EXPECT_EQ(dlg->Query.recordCount(), 0);
        dlg->B_Cancela->Click();
    });
    const auto v =
        dlg->Open("SELECT CODIGO * -1 \"Ordem\", NOME \"Nome\", CODIGO \"Código\" FROM KORVA_FIN.TESTE_BASE5", 3,
                  pgWordSearch, 1, 2);
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(errors.errors().empty());
    ui::destroy(dlg);
}

// Here the row id counts as field 1 for the result and default fields, although the user is not
// offered it. A search that finds one row closes the dialog with it, and one that finds two leaves
// it open.
TEST_F(Pesquisa, Gen5OneRowClosesTwoRowsStayRowIdHiddenTypedValues) {
    auto* dlg = ui::create<TF_PesquisaGlobal5>(nullptr);
    const std::string sql =
        "SELECT ROWID, NOME \"Nome\", VALOR \"Valor\", DATA \"Data\", CODIGO FROM KORVA_FIN.TESTE_BASE5";
    modal.then([&](ui::Form&) {
        EXPECT_EQ(dlg->ComboBox2->currentText(), "Iniciado");  // default operator 1
        EXPECT_EQ(dlg->ComboBox1->findText("ROWID"), -1);
        EXPECT_EQ(dlg->ComboBox1->currentText(), "Nome");  // the default field counts ROWID
        EXPECT_EQ(dlg->Tag, 1);
        EXPECT_EQ(column(dlg->Query, "Nome"),
                  (std::vector<std::string>{"Banco Sul", "Norte Trading", "São Paulo Câmbio"}));  // sort column
        EXPECT_FALSE(dlg->B_Localiza->Enabled());
        // Real key events are sent, since the search button becomes available only once something
        // has been typed.
        QTest::keyClicks(dlg->Word_Search, "2");
        EXPECT_TRUE(dlg->B_Localiza->Enabled());
        dlg->ComboBox1->setItemIndexSilently(dlg->ComboBox1->findText("Valor"));
        dlg->ComboBox2->setItemIndexSilently(dlg->ComboBox2->findText(">="));
        dlg->Word_Search->setText("20");
        dlg->B_Localiza->Click();  // two rows: stays, on the first
        // The dialog must still be running, because two rows leave the choice to the user.
        EXPECT_FALSE(dlg->modalFinished());
        EXPECT_EQ(dlg->Query.recordCount(), 2);
        EXPECT_EQ(dlg->Query.recNo(), 1);
        // The user picks from the grid: it shows the rows with their titles, the row id hidden.
        QAbstractItemModel* shown = dlg->DBGrid1->model();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->rowCount(), 2);
        // Column 0 is the row id. It stays in the model and is just hidden, so the name is at
        // index 1 in the checks below.
        EXPECT_TRUE(dlg->DBGrid1->isColumnHidden(0));
        EXPECT_EQ(shown->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "Nome");
        EXPECT_EQ(shown->index(0, 1).data(Qt::DisplayRole).toString().toStdString(), "Norte Trading");
        dlg->Word_Search->setText("abc");
        dlg->B_Localiza->Click();  // not a number: the error reaches the handler, the dialog stays
        // Valor is a numeric column, so "abc" cannot be turned into a value. The rest of the
        // script shows that the dialog can still be used after the error.
        EXPECT_EQ(errors.errors().size(), 1u);
        dlg->ComboBox1->setItemIndexSilently(dlg->ComboBox1->findText("Data"));
        dlg->ComboBox2->setItemIndexSilently(dlg->ComboBox2->findText("="));
        dlg->Word_Search->setText("06/03/2024");
        // No button follows, because the single row found ends the modal run by itself.
        dlg->B_Localiza->Click();  // one row: closes with it
    });
    // Result field 5 is CODIGO when ROWID is counted as the first column.
    EXPECT_EQ(dlg->Open(sql, 5, "Nome", pgWordSearch, 1, 2), text::Variant(2.0));

    modal.then([&](ui::Form&) {
        EXPECT_TRUE(dlg->Panel1->isHidden());
        EXPECT_TRUE(dlg->B_Localiza->isHidden());
        EXPECT_FALSE(dlg->Pesquisar1->Enabled());
        EXPECT_EQ(dlg->Tag, 0);
        // The rows are sorted by Nome, so the last is "São Paulo Câmbio", and result field 2
        // returns that name as text.
        dlg->Query.last();
        dlg->OK1->Click();
    });
    EXPECT_EQ(dlg->Open(sql, 2, "Nome", pgSingle, 1, 1), text::Variant("São Paulo Câmbio"));
    ui::destroy(dlg);
}

// The caller's own parameters: a code and a name kept out of every search of the opening.
struct VinculoCase {
    const char* field;
    const char* op;
    pesquisa::CaseMode mode;
    const char* typed;
    // Written in ascending order, because codes() sorts what it reads before the comparison.
    std::vector<std::int64_t> codes;  // the rows found, by code
};

// Adds rows whose names differ only in case or ending, and one holding a quote and SQL words, then
// shares a table of searches between two generations of the dialog.
class PesquisaVinculos : public Pesquisa {
protected:
    PesquisaVinculos() {
        // The doubled quote is SQL for a single one, so row 7 is named Teste' OR 1=1 --.
        data.host.exec(
            "INSERT INTO KORVA_FIN__TESTE_BASE5 VALUES (4, 'banco norte', 40, 45359), (5, 'BANCO LESTE', 50, 45360), "
            "(6, 'Banco Oeste', 60, 45361), (7, 'Teste'' OR 1=1 --', 70, 45362);");
    }

    // Takes the common base class so that both generations go through the same steps. It calls
    // Pesquisa directly because their search buttons have different names.
    static void search(TF_PesquisaGlobalComum& dlg, const VinculoCase& c) {
        dlg.ComboBox1->setItemIndexSilently(dlg.ComboBox1->findText(QString::fromUtf8(c.field)));
        dlg.ComboBox2->setItemIndexSilently(dlg.ComboBox2->findText(c.op));
        (c.mode == pesquisa::CaseMode::Maiusculas   ? dlg.RadioMaiuscula
         : c.mode == pesquisa::CaseMode::Minusculas ? dlg.RadioMinuscula
                                                    : dlg.RadioIdentico)
            ->setChecked(true);
        dlg.Word_Search->setText(c.typed);
        dlg.Pesquisa();
    }
    // Sorting makes the comparison independent of the order of the query. The walk leaves the
    // query at its end, so locate a row again before choosing one.
    static std::vector<std::int64_t> codes(db::Query& q) {
        std::vector<std::int64_t> out;
        for (q.first(); !q.eof(); q.next()) out.push_back(q.fieldByName("Código").asInteger());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Rows 3 and 6 are the caller's to hide; 7 holds text that looks like SQL.
    const std::string sql =
        "SELECT NOME \"Nome\", VALOR \"Valor\", CODIGO \"Código\" FROM KORVA_FIN.TESTE_BASE5 "
        "WHERE CODIGO <> :EXCLUIDO AND NOME <> :NOME_FORA";
    // Code 6 is hidden by number and code 3 by its name, so a number and a text are both bound.
    // Codes 1, 2, 4, 5 and 7 are what a search can find.
    const Vinculos vinculos{{"EXCLUIDO", 6}, {"NOME_FORA", "Norte Trading"}};

    using M = pesquisa::CaseMode;
    // The empty result for "=" with "Banco Oeste" shows the caller's condition at work: that row
    // exists as code 6 but is hidden. Exact comparisons follow character order with capitals
    // first, so "BANCO LESTE" is below "Banco Sul" and "banco norte" above it, giving 1 and 5 for
    // "<=". The numeric fields ignore the case mode.
    const std::vector<VinculoCase> cases{
        {"Nome", "Contendo", M::Maiusculas, "banco", {1, 4, 5}},
        {"Nome", "Contendo", M::Minusculas, "BANCO", {1, 4, 5}},
        {"Nome", "Contendo", M::Identico, "Banco", {1}},
        {"Nome", "Iniciado", M::Maiusculas, "ban", {1, 4, 5}},
        {"Nome", "Iniciado", M::Identico, "banco", {4}},
        {"Nome", "Finalizado", M::Minusculas, "NORTE", {4}},
        {"Nome", "Finalizado", M::Maiusculas, "e", {4, 5}},
        {"Nome", "=", M::Maiusculas, "banco sul", {1}},
        {"Nome", "=", M::Identico, "Banco Oeste", {}},
        {"Nome", "<", M::Minusculas, "banco t", {1, 4, 5}},
        {"Nome", "<=", M::Identico, "Banco Sul", {1, 5}},
        {"Nome", ">", M::Maiusculas, "banco m", {1, 2, 4, 7}},
        {"Nome", ">=", M::Minusculas, "s", {2, 7}},
        {"Nome", "<>", M::Identico, "Banco Sul", {2, 4, 5, 7}},
        {"Valor", ">=", M::Maiusculas, "40", {4, 5, 7}},
        {"Valor", "<", M::Identico, "40", {1, 2}},
        {"Código", "<>", M::Minusculas, "1", {2, 4, 5, 7}},
        // Text that looks like SQL is searched for as text.
        {"Nome", "Contendo", M::Maiusculas, "' OR 1=1 --", {7}},
        {"Nome", "Iniciado", M::Identico, "Teste' OR 1=1 --", {7}},
        {"Nome", "=", M::Identico, "' OR 1=1 --", {}},
        {"Nome", "<>", M::Identico, "x' OR NOME = 'Banco Oeste", {1, 2, 4, 5, 7}},
    };
};

// Runs the whole table within one opening, so the caller's two values must outlast a long run of
// replaced conditions. This generation stays open even when a search finds one row.
TEST_F(PesquisaVinculos, Gen2CallersValuesStayThroughEverySearchAndSort) {
    auto* dlg = ui::create<TF_PesquisaGlobal2>(nullptr);
    modal.then([&](ui::Form&) {
        EXPECT_EQ(codes(dlg->Query), (std::vector<std::int64_t>{1, 2, 4, 5, 7}));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.op + " " + c.typed);
            search(*dlg, c);
            EXPECT_EQ(codes(dlg->Query), c.codes);
        }
        dlg->DBGrid1TitleClick(0);  // the sort re-opens the statement
        // The last search is still in force after the sort, so the five codes of the last case
        // must come back.
        EXPECT_EQ(codes(dlg->Query), cases.back().codes);
        // codes() has moved the query to its end, so the row to return is located first.
        dlg->Query.locate("Código", 4);
        dlg->B_OK->Click();
    });
    EXPECT_EQ(dlg->Open(sql, vinculos, 3, pgWordSearch, 1, 1), text::Variant(4.0));
    EXPECT_TRUE(errors.errors().empty());

    // The shared dialog binds nothing of an earlier caller: unbound, the parameter is null.
    modal.then([&](ui::Form&) {
        // CODIGO <> NULL is not true for any row, so the result is empty. Rows here would mean
        // that the values of the opening before were still bound.
        EXPECT_EQ(dlg->Query.recordCount(), 0);
        dlg->B_Cancela->Click();
    });
    EXPECT_TRUE(dlg->Open(sql, 3, pgWordSearch, 1, 1).isNull());
    // Names the statement does not have, or the dialog's own, are refused before it opens.
    EXPECT_THROW(dlg->Open(sql, Vinculos{{"EXCLUIDO", 6}, {"OUTRO", 1}}, 3, pgWordSearch, 1, 1), db::DatasetError);
    // The name the dialog uses for its own parameter is refused in small letters too, so the check
    // ignores case.
    EXPECT_THROW(dlg->Open(sql, Vinculos{{"pesquisa_valor", "x"}}, 3, pgWordSearch, 1, 1), std::invalid_argument);
    // The same name is refused inside the statement even with no values given, because the
    // dialog's typed value would otherwise be bound to the caller's condition.
    EXPECT_THROW(dlg->Open("SELECT NOME FROM KORVA_FIN.TESTE_BASE5 WHERE NOME = :PESQUISA_VALOR", Vinculos{}, 1,
                           pgWordSearch, 1, 1),
                 std::invalid_argument);
    ui::destroy(dlg);
}

// Opens the dialog anew for each case, because a search that leaves one row closes it. The
// expected number of codes decides which outcome is checked.
TEST_F(PesquisaVinculos, Gen5CallersValuesStayThroughEverySearch) {
    auto* dlg = ui::create<TF_PesquisaGlobal5>(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.op + " " + c.typed);
        std::vector<std::int64_t> found;
        modal.then([&](ui::Form&) {
            search(*dlg, c);
            // The chosen row is compared through the value Open returns, and cancelling now would
            // undo that choice.
            if (dlg->modalResult() == ui::mrOk) return;  // one row: the dialog chose it
            found = codes(dlg->Query);
            dlg->B_Cancela->Click();
        });
        const text::Variant chosen = dlg->Open(sql, vinculos, 3, "Código", pgWordSearch, 1, 1);
        // One expected code means the dialog chose the row by itself. Otherwise, an empty result
        // included, it stayed open until the script cancelled it, so Open gives null and the rows
        // read before are compared.
        if (c.codes.size() == 1) {
            EXPECT_EQ(chosen, text::Variant(static_cast<double>(c.codes.front())));
        } else {
            EXPECT_TRUE(chosen.isNull());
            EXPECT_EQ(found, c.codes);
        }
    }
    EXPECT_TRUE(errors.errors().empty());
    ui::destroy(dlg);
}

}  // namespace
