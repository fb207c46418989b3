// The contract list screen on a test host database: what it shows at start, its search by company
// and period, its buttons by the user's denials, the new-contract defaults and refusal, the
// contract-number mask and the display formats.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_Datamodule_Library.h"
#include "host_database.h"
#include "platform/db/database.h"
#include "platform/text/format.h"
#include "platform/ui/classes.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/testing/scripted.h"

namespace {

using testsupport::date;

// The literals hold accented Portuguese text, so they are read as UTF-8 explicitly before being
// compared with or typed into Qt controls.
QString q(const char* s) { return QString::fromUtf8(s); }

// Each test gets its own host database and library module, seeded in SetUp. The screen is not made
// there: a test first inserts its contracts and then calls show(), because showing already runs
// the first search.
class ContractListScreen : public ::testing::Test {
protected:
    // The Qt application must exist before a test creates a widget. The constructor runs before
    // SetUp, so it is in place by then.
    ContractListScreen() { ui::testkit::ensureApp(); }

    void SetUp() override {
        for (int code : {1, 2, 3}) {
            host_.insert("KORVA_FIS.EMPRESA",
                         {{"CODIGO_EMPRESA", code}, {"RAZAO_SOCIAL", "Empresa " + std::to_string(code)}});
        }
        // Company 3 exists but the user may not see it.
        for (const char* user : {"KORVA", "SEM_INCLUIR", "SEM_EXCLUIR"})
            for (int code : {1, 2})
                host_.insert("KORVA.USUARIO_EMPRESA", {{"USUARIO", user}, {"CODIGO_EMPRESA", code}});
        // SEM_INCLUIR is denied inserting and SEM_EXCLUIR deleting, each by a single flag set to
        // 1. Raw SQL names the tables with a double underscore, while host_.insert takes the
        // dotted schema name.
        host_.exec(R"(
            INSERT INTO KORVA__USUARIO (USUARIO, CODIGO_USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE)
                VALUES ('SEM_INCLUIR', 2, 1, 0, 0), ('SEM_EXCLUIR', 3, 0, 0, 1);
        )");
        host_.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "Banco Um"}});
        host_.insert("KORVA_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}});
        // Company 2 and this clock decide what the list opens on: the expected period 01/03/2026
        // to 31/03/2026 is counted back from this day.
        host_.setCompany(2);
        host_.setClock(date(2026, 3, 31, 10, 30));

        // The library module, its global pointer and its connection to the host database are set
        // up before show() creates a screen.
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        module_->Database1.adopt(&host_.connection());
    }

    void TearDown() override {
        // The screen goes before the module it was created on. The check covers tests that never
        // showed a screen or have already destroyed it and cleared the pointer.
        if (screen_) ui::destroy(screen_);
        module_.reset();
        DataModule_Library = nullptr;
    }

    // Inserts one spot contract ("P"). `emissao` and `vencimento` go to DATA_CONTRATO and
    // DATA_VALIDADE, the dates behind the two kinds of period. The number is 12345678 followed by
    // the id, so id 1 gives 123456781; a one-digit id keeps it at nine digits, which is what the
    // mask 999.999.999 takes.
    void contract(int id, int empresa, text::DateTime emissao, text::DateTime vencimento, double total = 1000.0,
                  double cambio = 5.0) {
        host_.insert("KORVA_FIN.CONTRATO_CAMBIO", {{"ID_CONTRATO_CAMBIO", id},
                                                   {"CODIGO_EMPRESA", empresa},
                                                   {"NUMERO_CONTRATO", "12345678" + std::to_string(id)},
                                                   {"OPERACAO", "P"},
                                                   {"CODIGO_BANCO", 1},
                                                   {"MOEDA", 1},
                                                   {"DATA_CONTRATO", emissao},
                                                   {"DATA_VALIDADE", vencimento},
                                                   {"VALOR_TOTAL", total},
                                                   {"VALOR_CAMBIO", cambio}});
    }

    // Creates the list as the host does and shows it (its show runs the first search); `before`
    // sees the screen before its creation handler.
    TF_ContratoCambio& show(const std::function<void(TF_ContratoCambio&)>& before = {}) {
        // The global pointer is set inside the callback, so it already points at the new screen
        // when the creation handler runs. Hooks installed through `before` are in place early
        // enough to see the very first open.
        screen_ = ui::createWith<TF_ContratoCambio>(nullptr, [&](TF_ContratoCambio* f) {
            F_ContratoCambio = f;
            if (before) before(*f);
        });
        screen_->Show();
        // Lets the events queued by the showing run, so that a test looks at a settled screen.
        ui::testkit::processEvents();
        return *screen_;
    }

    // Reads the ids by row index, so the list's current row does not move. Being a set, the result
    // says nothing about the order of the rows or about a contract listed twice.
    std::set<std::int64_t> listed() {
        std::set<std::int64_t> ids;
        db::Query& t = screen_->MainTable;
        for (int r = 0; r < t.rowCount(); ++r) ids.insert(t.fieldByName("ID_CONTRATO_CAMBIO").valueAt(r).toInt64());
        return ids;
    }

    // Chooses the company box entry with this code, as a pick in its list does.
    void chooseCompany(std::int64_t code) {
        db::Query& e = screen_->Q_Empresa;
        // A failed ASSERT in a helper leaves only the helper, so the calling test would go on with
        // the old company. The code is streamed to tell which choice failed.
        ASSERT_TRUE(e.locate("CODIGO_EMPRESA", text::Variant(code))) << code;
        screen_->DBLookupComboBox1->setCurrentIndex(e.currentRow());
        // Setting the index from code does not emit activated, which Qt reserves for a user's
        // choice, so the signal is sent by hand. Code 0 chooses the entry for all companies.
        emit screen_->DBLookupComboBox1->activated(e.currentRow());
    }

    // Fills the filter bar as a user would and presses the search button. The dates go in as text,
    // so blank and impossible ones can be tried too. `tipo` is the index in the period box: 0 for
    // emission, 1 for maturity.
    void search(const char* from, const char* to, int tipo) {
        screen_->edtDataInicial->setText(q(from));
        screen_->edtDataFinal->setText(q(to));
        screen_->cbxTipoPeriodo->setCurrentIndex(tipo);
        screen_->B_Localiza->Click();
    }

    // `table` is pasted into the SQL as it stands, so it has to be the double underscore name.
    std::int64_t count(const char* table) {
        return host_.value(std::string("SELECT COUNT(*) FROM ") + table).toInt64();
    }

    // Declared before the module, and so destroyed after it, since the module works on this
    // database's connection.
    testsupport::HostDatabase host_;
    std::unique_ptr<TDataModule_Library> module_;
    // Released through ui::destroy in TearDown. A test that destroys the screen itself must set
    // this to null, or it would be destroyed twice.
    TF_ContratoCambio* screen_ = nullptr;
};

// The period counts both its ends: 31/03/2026 less 30 days is 01/03/2026. The contracts sit right
// at the edges, one a minute before the first day and one at 18:00 on the last, which must still
// be listed.
TEST_F(ContractListScreen, OpensOnTheCurrentCompanyOverTheLast31DaysByEmission) {
    contract(1, 2, date(2026, 2, 28, 23, 59), date(2026, 3, 15));  // a day too early
    contract(2, 2, date(2026, 3, 1), date(2026, 9, 1));            // first day
    contract(3, 2, date(2026, 3, 31, 18, 0), date(2026, 9, 1));    // last day, with a time of day
    contract(4, 2, date(2026, 4, 1), date(2026, 4, 30));           // after the server date
    contract(5, 1, date(2026, 3, 10), date(2026, 4, 10));          // another company

    TF_ContratoCambio& s = show();
    EXPECT_EQ(s.windowTitle(), q("Contratos de Câmbio"));
    EXPECT_EQ(s.edtDataInicial->text(), "01/03/2026");
    EXPECT_EQ(s.edtDataFinal->text(), "31/03/2026");
    EXPECT_EQ(s.cbxTipoPeriodo->currentText(), q("Emissão"));
    EXPECT_EQ(s.cbxTipoPeriodo->count(), 2);
    EXPECT_EQ(s.cbxTipoPeriodo->itemText(1), "Vencimento");
    EXPECT_EQ(s.EmpresaEscolhida(), 2);
    // The box must show just what the company query returns as the name. The next check asks only
    // for the ending, which leaves room for text that the query puts before the company's name.
    EXPECT_EQ(s.DBLookupComboBox1->currentText().toStdString(), s.Q_Empresa.fieldByName("RAZAO_SOCIAL").asString());
    EXPECT_TRUE(s.DBLookupComboBox1->currentText().endsWith("Empresa 2"));
    EXPECT_EQ(listed(), (std::set<std::int64_t>{2, 3}));
    EXPECT_EQ(s.grdContratoCambioDBTV->model()->rowCount(), 2);
}

// Checks the bar's controls by name and class, then their positions on screen, then the order in
// which Tab visits them. The three are independent: a control may be created in the right place in
// the list and still be laid out or tabbed to wrongly.
TEST_F(ContractListScreen, TheFilterBarShowsItsControlsInOneRowInTheirTabOrder) {
    TF_ContratoCambio& s = show();
    const std::vector<std::pair<QString, std::string>> expected = {{"lblEmpresa", "TLabel"},
                                                                   {"DBLookupComboBox1", "TDBLookupComboBox"},
                                                                   {"lblPeriodo", "TLabel"},
                                                                   {"edtDataInicial", "TcxDateEdit"},
                                                                   {"lblAte", "TLabel"},
                                                                   {"edtDataFinal", "TcxDateEdit"},
                                                                   {"cbxTipoPeriodo", "TcxComboBox"}};
    std::vector<std::pair<QString, std::string>> made;
    std::vector<QWidget*> bar;
    // Qt keeps children in the order they were added, so the comparison also covers the order of
    // creation. Children that are not widgets, such as a layout, are passed over.
    for (QObject* o : s.Panel_Filtro->children())
        if (auto* w = qobject_cast<QWidget*>(o)) {
            // A widget that is not one of the ui controls gets an empty class name, so it fails
            // the comparison instead of being skipped.
            made.emplace_back(w->objectName(), ui::control(w) ? ui::control(w)->className() : "");
            bar.push_back(w);
        }
    EXPECT_EQ(made, expected);
    for (size_t i = 1; i < bar.size(); ++i) {
        SCOPED_TRACE(bar[i]->objectName().toStdString());
        // The last pixel column of the left neighbour is x + width - 1. One at x 10 and 90 wide
        // ends at 99, so the next may start at 100 at the earliest: touching is allowed,
        // overlapping is not.
        EXPECT_GT(bar[i]->x(), bar[i - 1]->x() + bar[i - 1]->width() - 1) << "left to right";
        EXPECT_EQ(bar[i]->geometry().center().y(), bar[0]->geometry().center().y()) << "one row";
    }
    EXPECT_GE(s.DBLookupComboBox1->width(), 320);
    EXPECT_EQ(s.edtDataInicial->width(), 90);
    // Tab goes through the bar's controls that take the focus, in the table's order.
    QStringList tabs;
    // The focus chain is a ring through the whole window, so the walk begins at the first control
    // expected and ends after four hits or on coming back to the start.
    QWidget* w = s.DBLookupComboBox1;
    while (tabs.size() < 4) {
        // Testing the direct parent leaves out widgets nested inside a control, which are in the
        // chain as well but are no stops of the bar itself.
        if (w->parentWidget() == s.Panel_Filtro && (w->focusPolicy() & Qt::TabFocus)) tabs << w->objectName();
        w = w->nextInFocusChain();
        if (w == s.DBLookupComboBox1) break;
    }
    EXPECT_EQ(tabs, (QStringList{"DBLookupComboBox1", "edtDataInicial", "edtDataFinal", "cbxTipoPeriodo"}));
}

// Guards against a first read with unset or half-set parameters, and against a second read during
// the showing. Either would add an entry to `opens` or change its text.
TEST_F(ContractListScreen, ShowingReadsTheContractsOnceWithTheCompanyAndPeriodSet) {
    contract(1, 2, date(2026, 3, 10), date(2026, 4, 10));
    contract(2, 1, date(2026, 3, 10), date(2026, 4, 10));
    std::vector<std::string> opens;  // the main query's parameters at each open
    TF_ContratoCambio& s = show([&](TF_ContratoCambio& f) {
        // The hook goes in before the creation handler runs, so an open made during creation is
        // counted too.
        f.MainTable.events.beforeOpen = [&f, &opens](db::Dataset&) {
            std::string seen;
            for (const char* p : {"CODIGO_EMPRESA", "DATA_INICIAL", "DATA_FINAL", "TIPO"}) {
                // An unbound parameter is written as "?", which tells a missing value from an
                // empty one in the comparison.
                const db::Param& prm = f.MainTable.paramByName(p);
                seen += (seen.empty() ? "" : " ") + (prm.bound() ? prm.asString() : std::string("?"));
            }
            opens.push_back(seen);
        };
    });
    // Exactly one entry: company 2, the first and last day, and E for emission. A search by
    // maturity passes V instead.
    EXPECT_EQ(opens, (std::vector<std::string>{"2 01/03/2026 31/03/2026 E"}));
    EXPECT_EQ(listed(), (std::set<std::int64_t>{1}));
    EXPECT_TRUE(s.B_Altera->Enabled());

    search("01/03/2026", "31/03/2026", 1);  // each search reads once more
    EXPECT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens.back(), "2 01/03/2026 31/03/2026 V");
}

// Contract 2 matures on 28/02 at 16:00 and must be found by a period ending on 28/02, so the end
// date has to cover its whole day. Contract 4 shares contract 1's dates but belongs to company 1,
// so it must never appear.
TEST_F(ContractListScreen, SearchesByEmissionOrMaturityWithBothEndsIncluded) {
    contract(1, 2, date(2026, 1, 5), date(2026, 2, 10));
    contract(2, 2, date(2026, 1, 20), date(2026, 2, 28, 16, 0));
    contract(3, 2, date(2026, 2, 10), date(2026, 3, 1));
    contract(4, 1, date(2026, 1, 5), date(2026, 2, 10));
    show();
    struct Case {
        const char* from;
        const char* to;
        int tipo;  // 0 emission, 1 maturity
        std::set<std::int64_t> ids;
    };
    // The first case has a contract on each end of the period; the second moves the start one day
    // on and loses contract 1. The third and fourth use the same dates, and only the kind of
    // period changes the result. In the last one the start is after the end, which lists nothing.
    const Case cases[] = {
        {"05/01/2026", "20/01/2026", 0, {1, 2}}, {"06/01/2026", "09/02/2026", 0, {2}},
        {"10/02/2026", "28/02/2026", 0, {3}},    {"10/02/2026", "28/02/2026", 1, {1, 2}},
        {"11/02/2026", "01/03/2026", 1, {2, 3}}, {"01/03/2026", "01/03/2026", 1, {3}},
        {"20/01/2026", "05/01/2026", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to + " tipo " + std::to_string(c.tipo));
        search(c.from, c.to, c.tipo);
        EXPECT_EQ(listed(), c.ids);
    }
}

// A refused search must not touch the list: the contract read at the showing stays, and the focus
// goes to the date at fault.
TEST_F(ContractListScreen, ABlankOrImpossibleDateIsRefusedWithTheFocusOnIt) {
    contract(1, 2, date(2026, 3, 10), date(2026, 4, 10));
    TF_ContratoCambio& s = show();
    ASSERT_EQ(listed().size(), 1u);
    struct Case {
        const char* from;
        const char* to;
        const char* message;
        ui::Edit* edit;
    };
    // One date is blank and the other is a day that does not exist, 31/02. In each case the other
    // date is valid, so the message and the focus can only come from the one being tried.
    const Case cases[] = {
        {"", "31/03/2026", "Informe uma data inicial válida!", s.edtDataInicial},
        {"01/03/2026", "31/02/2026", "Informe uma data final válida!", s.edtDataFinal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Made anew for each case, so the count of shown boxes below covers this search alone. The
        // answer must be scripted before the search, because the box comes up during the click.
        ui::testkit::ScriptedMessages boxes;
        boxes.answer(ui::mrOk, q(c.message));
        search(c.from, c.to, 0);
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(s.activeControl(), c.edit);
        EXPECT_EQ(listed().size(), 1u) << "the list stays as it was";
    }
}

// "All" means the companies the user is linked to, so company 3's contract stays out. A new
// contract needs one definite company, and the refusal must come before a row is inserted, a key
// taken or the detail screen opened.
TEST_F(ContractListScreen, AllCompaniesListsThePermittedOnesAndRefusesANewContract) {
    contract(1, 1, date(2026, 3, 10), date(2026, 4, 10));
    contract(2, 2, date(2026, 3, 11), date(2026, 4, 10));
    contract(3, 3, date(2026, 3, 12), date(2026, 4, 10));  // not permitted
    TF_ContratoCambio& s = show();
    chooseCompany(0);
    EXPECT_EQ(s.EmpresaEscolhida(), 0);
    EXPECT_TRUE(s.DBLookupComboBox1->currentText().contains("<Todas>"));
    s.B_Localiza->Click();
    EXPECT_EQ(listed(), (std::set<std::int64_t>{1, 2}));

    // Reading NEXTVAL takes a number itself. If this read gives 7, the read after the refusal must
    // give 8; a key taken by the button would make it 9.
    const auto sequence = host_.value("SELECT KORVA_FIN.SQ_CONTRATO_CAMBIO.NEXTVAL FROM DUAL").toInt64();
    ui::testkit::ScriptedMessages boxes;
    ui::testkit::ScriptedModal modal;  // the detail screen must not open
    boxes.answer(ui::mrOk,
                 q("A Empresa precisa ser informada! Por favor escolha uma empresa diferente de (00) Todas."));
    // The button stays enabled under all companies: the refusal is a message on the click, not a
    // disabled button.
    ASSERT_TRUE(s.B_Novo->Enabled());
    s.B_Novo->Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].type, ui::MsgType::Information);
    EXPECT_EQ(modal.shownCount(), 0);
    EXPECT_FALSE(s.MainTable.inEditMode()) << "no inserted row is left behind";
    EXPECT_EQ(listed(), (std::set<std::int64_t>{1, 2}));
    EXPECT_EQ(host_.value("SELECT KORVA_FIN.SQ_CONTRATO_CAMBIO.NEXTVAL FROM DUAL").toInt64(), sequence + 1)
        << "no key was taken";
    // Saving from the list afterwards writes nothing either.
    s.MainTable.applyUpdates();
    // Still the three contracts inserted at the start, so the refused one was not left pending in
    // the dataset.
    EXPECT_EQ(count("KORVA_FIN__CONTRATO_CAMBIO"), 3);
}

// Both screens work on the list's own dataset, so the scripts look at MainTable's state while the
// detail screen is open: Insert for a new contract, Edit for an alteration.
TEST_F(ContractListScreen, NewAlterAndDeleteHandTheListsRowToTheDetailScreen) {
    contract(1, 2, date(2026, 3, 10), date(2026, 4, 10));
    TF_ContratoCambio& s = show();
    // Company 1 has no contract, so the new row is tried from an empty list, and its company has
    // to come from the box and not from a row.
    chooseCompany(1);
    s.B_Localiza->Click();
    ASSERT_TRUE(listed().empty());
    // This read takes one number, so the button's own read must get the following one.
    const auto next = host_.value("SELECT KORVA_FIN.SQ_CONTRATO_CAMBIO.NEXTVAL FROM DUAL").toInt64() + 1;

    ui::testkit::ScriptedModal modal;
    ui::testkit::ScriptedMessages boxes;
    // The script has to be queued before the click, because B_Novo does not return until the
    // detail screen has closed.
    modal.then(
        [&](ui::Form& f) {
            EXPECT_EQ(&f, s.F_ContratoCambioDetalhe);
            // Closing with the new row unsaved asks whether to save it. The answer No makes the
            // close cancel the insert.
            boxes.answer(ui::mrNo, "Deseja gravar o registro?");
            EXPECT_EQ(s.MainTable.state(), db::DatasetState::Insert);
            EXPECT_EQ(s.MainTable.fieldByName("ID_CONTRATO_CAMBIO").asInteger(), next);
            EXPECT_EQ(s.MainTable.fieldByName("OPERACAO").asString(), "P");
            EXPECT_EQ(s.MainTable.fieldByName("CODIGO_EMPRESA").asInteger(), 1);
            f.Close();
        },
        "TF_ContratoCambioDetalhe");
    s.B_Novo->Click();
    EXPECT_EQ(modal.shownCount(), 1);
    EXPECT_FALSE(s.MainTable.inEditMode()) << "closing the detail screen cancels the new row";

    // Without the contract sequence the new row goes again, with the error, and the screen stays shut.
    host_.exec("DELETE FROM HOSTDB_SEQUENCES WHERE NAME LIKE '%SQ_CONTRATO_CAMBIO'");
    {
        // Kept in its own block so that it records only the error of this click.
        ui::testkit::ErrorRecorder errors;
        s.B_Novo->Click();
        ASSERT_EQ(errors.errors().size(), 1u);
        EXPECT_NE(errors.errors()[0].find("Sequence KORVA_FIN.SQ_CONTRATO_CAMBIO"), std::string::npos)
            << errors.errors()[0];
    }
    // Still 1, from the first click: the error came before the detail screen was shown.
    EXPECT_EQ(modal.shownCount(), 1);
    EXPECT_FALSE(s.MainTable.inEditMode());
    EXPECT_EQ(s.MainTable.rowCount(), 0);

    // An empty list: the alter buttons and a double click do nothing.
    EXPECT_FALSE(s.B_Altera->Enabled());
    // The handler is called directly. Unlike the button, which is disabled, a double click still
    // reaches it on an empty list, so the handler itself has to do nothing.
    s.grdContratoCambioDBTV->OnDblClick(s.grdContratoCambioDBTV);
    EXPECT_EQ(modal.shownCount(), 1);
    EXPECT_EQ(s.MainTable.rowCount(), 0);

    chooseCompany(2);
    s.B_Localiza->Click();
    ASSERT_EQ(listed(), (std::set<std::int64_t>{1}));
    for (const char* how : {"button", "double click"}) {
        SCOPED_TRACE(how);
        modal.then(
            [&](ui::Form& f) {
                // The row is already in edit state when the detail screen opens, whether it was
                // reached by the button or by a double click.
                EXPECT_EQ(s.MainTable.state(), db::DatasetState::Edit);
                EXPECT_EQ(s.MainTable.fieldByName("ID_CONTRATO_CAMBIO").asInteger(), 1);
                f.Close();
            },
            "TF_ContratoCambioDetalhe");
        if (std::string(how) == "button") s.B_Altera->Click();
        else s.grdContratoCambioDBTV->OnDblClick(s.grdContratoCambioDBTV);
    }
    // One showing for the new contract and two for the alterations; the failed insert and the
    // double click on the empty list add none.
    EXPECT_EQ(modal.shownCount(), 3);

    // Drops the earlier answers and texts, so that only the two deletion questions are scripted
    // from here on.
    boxes.clear();
    // The answers are used in order, No for the first click and Yes for the second.
    boxes.answer(ui::mrNo, "Deseja excluir registro?").answer(ui::mrYes, "Deseja excluir registro?");
    s.B_Exclui->Click();
    EXPECT_EQ(count("KORVA_FIN__CONTRATO_CAMBIO"), 1) << "No keeps the contract";
    s.B_Exclui->Click();
    EXPECT_EQ(count("KORVA_FIN__CONTRATO_CAMBIO"), 0);
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(s.B_Exclui->Enabled());
}

// The new button depends on the user's right alone, the alter and print buttons need a listed row,
// and the delete button needs both a row and the right. The menu items for new and delete must
// agree with their buttons.
TEST_F(ContractListScreen, ButtonsFollowTheUsersDenials) {
    contract(1, 2, date(2026, 3, 10), date(2026, 4, 10));
    struct Case {
        const char* user;
        bool rows;
        bool novo, altera, exclui, print;
    };
    const Case cases[] = {
        {"KORVA", true, true, true, true, true},        {"KORVA", false, true, false, false, false},
        {"SEM_INCLUIR", true, false, true, true, true}, {"SEM_INCLUIR", false, false, false, false, false},
        {"SEM_EXCLUIR", true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.rows ? " with rows" : " without rows"));
        host_.setUser(c.user);
        // Moving the clock back a year makes the opening period March 2025, which holds no
        // contract. That gives the empty list without deleting anything.
        host_.setClock(c.rows ? date(2026, 3, 31) : date(2025, 3, 31));
        TF_ContratoCambio& s = show();
        EXPECT_EQ(listed().empty(), !c.rows);
        EXPECT_EQ(s.B_Novo->Enabled(), c.novo);
        EXPECT_EQ(s.B_Altera->Enabled(), c.altera);
        EXPECT_EQ(s.B_Exclui->Enabled(), c.exclui);
        EXPECT_EQ(s.B_Print->Enabled(), c.print);
        EXPECT_EQ(s.Novo1->Enabled(), c.novo);
        EXPECT_EQ(s.Exclui1->Enabled(), c.exclui);
        // Each case needs a new screen under its own user and clock. The pointer is cleared at
        // once, so a failure in the next case cannot make TearDown destroy this screen again.
        ui::destroy(screen_);
        screen_ = nullptr;
    }
}

// The mask is stored per company and read again at each search, so a change in the parameters
// shows up on the next click without the screen being reopened.
TEST_F(ContractListScreen, TheFirstListedCompanysMaskHoldsForTheNumber) {
    host_.exec("INSERT INTO KORVA_VEN__PARAMETRO_EXPORTACAO (CODIGO_EMPRESA) VALUES (1), (2)");
    contract(1, 1, date(2026, 3, 10), date(2026, 4, 10));
    contract(2, 2, date(2026, 3, 10), date(2026, 4, 10));
    TF_ContratoCambio& s = show();
    db::Field* numero = nullptr;
    auto searchCompany = [&](std::int64_t code) {
        chooseCompany(code);
        s.B_Localiza->Click();
        // Looked up again after each search, since the search reopens the query; `numero` is null
        // until the first call.
        numero = &s.MainTable.fieldByName("NUMERO_CONTRATO");
    };
    struct Case {
        text::Variant mask;    // as stored for company 1
        const char* editMask;  // what the number field gets ("" none)
        const char* qtMask;    // the edit control's mask in Qt's notation
        const char* typed;     // typed into the masked edit
        const char* stored;    // what the field keeps
        const char* shown;     // the grid's text
    };
    // The ";0" added to the stored mask keeps the literals out of the value: 123.456.789 is stored
    // as 123456789 and shown with its dots again. Digits swap in Qt's notation, where 9 is a
    // required digit and 0 an optional one, so 00/0000-0 becomes 99/9999-9. Blanks around a mask
    // are trimmed, and a blank or null mask means none, so the dot typed in 12.34 is stored.
    const Case cases[] = {
        {"999.999.999", "999.999.999;0", "000.000.000;_", "123.456.789", "123456789", "123.456.789"},
        {"00/0000-0", "00/0000-0;0", "99/9999-9;_", "12/3456-7", "1234567", "12/3456-7"},
        {">LL-999999", ">LL-999999;0", ">AA-000000;_", "AB-123456", "AB123456", "AB-123456"},
        {"  99-99  ", "99-99;0", "00-00;_", "12-34", "1234", "12-34"},
        {"   ", "", "", "12.34", "12.34", "12.34"},
        {text::Variant(), "", "", "12.34", "12.34", "12.34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.isNull() ? std::string("null") : c.mask.toString());
        // A null mask must be written as the bare word NULL; in quotes it would be stored as text
        // and taken for a mask.
        host_.exec("UPDATE KORVA_VEN__PARAMETRO_EXPORTACAO SET MASCARA_CONTRATO_CAMBIO = " +
                   (c.mask.isNull() ? std::string("NULL") : "'" + c.mask.toString() + "'") +
                   " WHERE CODIGO_EMPRESA = 1");
        searchCompany(1);
        ASSERT_EQ(listed(), (std::set<std::int64_t>{1}));
        EXPECT_EQ(numero->editMask(), c.editMask);
        EXPECT_EQ(ui::qtInputMask(QString::fromStdString(numero->editMask())).toStdString(), c.qtMask);
        s.MainTable.edit();
        numero->setText(c.typed);
        EXPECT_EQ(numero->asString(), c.stored);
        EXPECT_EQ(numero->text(), c.shown);
        // Drops the typed number, so the next case does not begin with a row still being edited.
        s.MainTable.cancel();
    }

    // A company without a mask clears the one the last search set, for the whole list.
    host_.exec(
        "UPDATE KORVA_VEN__PARAMETRO_EXPORTACAO SET MASCARA_CONTRATO_CAMBIO = '999.999.999' WHERE CODIGO_EMPRESA = 1");
    searchCompany(1);
    EXPECT_FALSE(numero->editMask().empty());
    searchCompany(2);
    EXPECT_EQ(numero->editMask(), "");
    host_.exec("DELETE FROM KORVA_VEN__PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2");
    // Company 1 is searched first to put its mask back on the field; otherwise the empty mask
    // below could simply be left over from the previous search.
    searchCompany(1);
    searchCompany(2);
    EXPECT_EQ(numero->editMask(), "") << "no parameter row";
}

// Under all companies each row keeps its own company's mask: one company's mask would show
// another's number wrongly and, when retyped, store it destroyed.
TEST_F(ContractListScreen, UnderAllCompaniesEachNumberKeepsItsCompanysMask) {
    // Company 1 has a digits-only mask and company 2 has none, so a mask carried over from one row
    // to the other would show in either direction.
    host_.exec(
        "INSERT INTO KORVA_VEN__PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, MASCARA_CONTRATO_CAMBIO) "
        "VALUES (1, '999.999.999'), (2, NULL)");
    contract(1, 1, date(2026, 3, 10), date(2026, 4, 10));
    contract(2, 2, date(2026, 3, 10), date(2026, 4, 10));
    host_.exec("UPDATE KORVA_FIN__CONTRATO_CAMBIO SET NUMERO_CONTRATO = 'EX200074' WHERE ID_CONTRATO_CAMBIO = 2");
    TF_ContratoCambio& s = show();
    chooseCompany(0);
    s.B_Localiza->Click();
    db::Query& t = s.MainTable;
    db::Field& numero = t.fieldByName("NUMERO_CONTRATO");
    struct Row {
        std::int64_t id;
        const char* mask;
        const char* shown;
    };
    const Row rows[] = {{1, "999.999.999;0", "123.456.781"}, {2, "", "EX200074"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // The edit mask belongs to the current row, so the row has to be reached before the mask
        // is read.
        ASSERT_TRUE(t.locate("ID_CONTRATO_CAMBIO", text::Variant(r.id)));
        EXPECT_EQ(numero.editMask(), r.mask);
        EXPECT_EQ(numero.textAt(t.currentRow()), r.shown);
    }
    // Retyped as shown, the other company's number is stored as it was.
    ASSERT_TRUE(t.locate("ID_CONTRATO_CAMBIO", text::Variant(std::int64_t(2))));
    t.edit();
    numero.setText("EX2000744");
    EXPECT_EQ(numero.asString(), "EX2000744");
    t.cancel();
}

// Covers the grid's captions, some of its cells and the display format of each value field, using
// amounts with more decimals than are shown so that rounding can be seen.
TEST_F(ContractListScreen, GridShowsTheColumnsInOrderWithTheirFormats) {
    contract(1, 2, date(2026, 3, 10), date(2026, 4, 10), 1234567.891, 5.123456);
    TF_ContratoCambio& s = show();
    ui::DBGrid& grid = *s.grdContratoCambioDBTV;
    EXPECT_EQ(ui::className(&grid), "TcxGridDBTableView");
    // The list is not edited in place; changes go through the detail screen.
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    const char* const captions[] = {"Empresa",          "Nro. Contrato",   "Emissão",
                                    "Entrega Docs",     "Vencimento",      "Banco",
                                    "Operação",         "Valor Contrato",  "Invoices Vinculadas",
                                    "Saldo a Vincular", "Valor Liquidado", "Saldo a Liquidar",
                                    "Despesas",         "Moeda",           "Código Banco",
                                    "Conta Corrente",   "Cód. Contrato",   "Produto Financeiro"};
    QStringList got, want;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        got << grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    for (const char* c : captions) want << q(c);
    EXPECT_EQ(got, want);

    // Reads the text as displayed, from the first row, which is the only one. Columns are counted
    // from 0 in the order of the captions above.
    auto cell = [&](int column) {
        return grid.model()->index(0, column).data(Qt::DisplayRole).toString().toStdString();
    };
    EXPECT_EQ(cell(0), "2");
    EXPECT_EQ(cell(2), "10/03/2026");
    // The stored code P is shown as a word.
    EXPECT_EQ(cell(6), "Pronto");
    EXPECT_EQ(cell(7), "1.234.567,89");
    EXPECT_EQ(cell(8), "0,00");
    EXPECT_EQ(cell(9), "") << "no links: nothing to link against";
    EXPECT_EQ(cell(13), "Dólar");

    struct Format {
        const char* field;
        const char* format;
        const char* text;
    };
    // The formats are written with a comma for thousands and a point for decimals, but the text
    // comes out the Brazilian way. The conversion uses the rate in full, not as shown:
    // 1.234.567,89 x 5,123456 = 6.325.254,26, while 5,1235 would give 6.325.308,58. Fields with an
    // empty text are null here, which the format leaves blank instead of showing 0,00.
    const Format formats[] = {
        {"VALOR_TOTAL", "##,###,##0.00", "1.234.567,89"},
        {"VALOR_APLICADO", "##,###,##0.00", "0,00"},
        {"VALOR_DESPESA", "##,###,##0.00", "0,00"},
        {"SALDO", "##,###,##0.00", "1.234.567,89"},
        // The column keeps 1.234.567,89 of the 1.234.567,891 written (NUMBER(15,2)).
        {"VALOR_TOTAL_CONVERSAO", "##,###,##0.00", "6.325.254,26"},
        {"SALDO_VINCULAR", "##,###,##0.00", ""},
        {"SALDO_LIQUIDAR", "##,###,##0.00", ""},
        {"VALOR_LIQUIDACAO", "##,###,##0.00", ""},
        {"VALOR_DESAGIO", "##,###,##0.00", "0,00"},
        {"VALOR_CONTRATO_CC", "##,###,##0.00", "6.325.254,26"},
        {"VALOR_LIQUIDO_CONTRATO_CC", "##,###,##0.00", "6.325.254,26"},
        {"VALOR_CAMBIO", "##,###,##0.0000", "5,1235"},
    };
    for (int round = 0; round < 2; ++round) {  // set again each time the list opens
        for (const Format& f : formats) {
            SCOPED_TRACE(f.field);
            const db::Field& field = s.MainTable.fieldByName(f.field);
            EXPECT_EQ(field.displayFormat(), f.format);
            EXPECT_EQ(field.text(), f.text);
        }
        s.B_Localiza->Click();
    }
}

}  // namespace

namespace {

// The listing is replaced by a hook that notes what it is handed, so the test sees which view and
// which title the print button passes on.
TEST_F(ContractListScreen, PrintListsTheGridUnderTheScreensTitle) {
    contract(1, 2, date(2026, 3, 10), date(2026, 4, 10));
    TF_ContratoCambio& s = show();
    QObject* printed = nullptr;
    QString title;
    entrygrid5::setListagem([&](QObject* view, const QString& t) {
        printed = view;
        title = t;
    });
    s.B_Print->Click();
    // The hook is global and holds references to this test's local variables, so it has to be
    // removed before they go out of scope.
    entrygrid5::setListagem({});
    EXPECT_EQ(printed, s.grdContratoCambioDBTV);
    EXPECT_EQ(title, q("Listagem Contratos de Câmbio"));
}

}  // namespace
