// The load step, DBSync, the contract-list call with its clock check, and LibExit, in-process.
#include <gtest/gtest.h>

#include "U_ContratoCambio.h"
#include "U_Datamodule_Library.h"
#include "U_Erro.h"
#include "U_KORVA.h"
#include "forms/C_EntryGrid5.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/C_PesquisaGlobal5Report.h"
#include "forms/U_Preview.h"
#include "forms/U_Relatorio_Default5.h"
#include "host/exports.h"
#include "host/library.h"
#include "host_database.h"
#include "payment_modalities/regras/UDeDadosParaJSON.h"
#include "pdf_text.h"
#include "platform/text/format.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/language.h"
#include "platform/ui/testing/scripted.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

using testsupport::date;

constexpr double kSecond = 1.0 / 86400.0;

TEST(ClockCheck, MoreThanThreeHoursEitherWayDiffers) {
    const text::DateTime local = date(2024, 3, 5, 10, 0, 1);
    struct Case {
        double offsetSeconds;
        bool differs;
    };
    const Case cases[] = {{0, false},     {10800, false},    {-10800, false},   {10801, true},
                          {-10801, true}, {86400 * 2, true}, {-86400 * 2, true}};
    for (const Case& c : cases) {
        const text::DateTime server{local.days + c.offsetSeconds * kSecond};
        EXPECT_EQ(host::clocksDiffer(server, local), c.differs) << c.offsetSeconds << " s";
    }
}

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        ui::testkit::ensureApp();
        text::setClock([this] { return local_; });
    }
    void TearDown() override {
        host::libExit();
        text::setClock({});
    }
    void session(const char* name, double order, const char* value) {
        db_.insert("KORVA.KORVA_SESSION", {{"NAME", name}, {"N_VALUE", order}, {"C_VALUE", value}});
    }
    static std::uintptr_t word(db::Connection* c) { return reinterpret_cast<std::uintptr_t>(c); }

    testsupport::HostDatabase db_;
    text::DateTime local_ = date(2024, 3, 5, 10, 0, 0);
};

TEST_F(Host, DBSyncAdoptsTheSessionAndItsParameters) {
    session("*BDE*LANGUAGE", 1, "3");
    session("*BDE*DEFAULT COMPANY", 2, "4");
    session("OUTRO", 3, "x");
    DBSync(0, word(&db_.connection()), 0);
    ASSERT_TRUE(DataModule_Library);
    ASSERT_TRUE(F_Erro);
    db::Database& d = DataModule_Library->Database1;
    EXPECT_TRUE(d.adopted());
    EXPECT_EQ(d.params().text(), "LANGUAGE=3\nDEFAULT COMPANY=4\n") << "the design-time lines are gone";
    EXPECT_EQ(ui::LanguageDispatcher::main().language(), 3);
    EXPECT_EQ(db_.value("SELECT group_concat(NAME) FROM KORVA__KORVA_SESSION").toString(), "OUTRO");
    EXPECT_EQ(F_Erro->owner(), &ui::Application::instance());
    EXPECT_EQ(DataModule_Library->parent(), &ui::Application::instance());
}

TEST_F(Host, LanguageFallsBackToPortuguese) {
    for (const char* value : {"", "x", "7"}) {
        SCOPED_TRACE(value);
        ui::LanguageDispatcher::main().setLanguage(2);
        session("*BDE*LANGUAGE", 1, value);
        DBSync(0, word(&db_.connection()), 0);
        EXPECT_EQ(ui::LanguageDispatcher::main().language(), 1);
    }
    ui::LanguageDispatcher::main().setLanguage(2);
    DBSync(0, word(&db_.connection()), 0);
    EXPECT_EQ(ui::LanguageDispatcher::main().language(), 1) << "no LANGUAGE row";
}

TEST_F(Host, TheModalCallChecksTheClocksAndFreesTheList) {
    DBSync(0, word(&db_.connection()), 0);
    for (double offset : {10800.0, -10800.0, 0.0}) {
        db_.setClock(text::DateTime{local_.days + offset * kSecond});
        ui::testkit::ScriptedMessages boxes;  // none expected
        ui::testkit::ScriptedModal modal;
        QPointer<ui::Form> shown;
        modal.then(
            [&](ui::Form& f) {
                shown = &f;
                EXPECT_EQ(F_ContratoCambio, &f) << "the global names the list while it is shown";
                EXPECT_EQ(f.owner(), &ui::Application::instance());
                f.Close();
            },
            "TF_ContratoCambio");
        Ex_F_ContratoCambio(0, 1);
        EXPECT_EQ(modal.shownCount(), 1) << offset;
        EXPECT_TRUE(boxes.shown().empty()) << offset;
        EXPECT_TRUE(shown.isNull()) << "a modal list is freed after its showing";
        EXPECT_EQ(F_ContratoCambio, nullptr);
    }
    for (double offset : {10801.0, -10801.0}) {
        db_.setClock(text::DateTime{local_.days + offset * kSecond});
        ui::testkit::ScriptedMessages boxes;
        ui::testkit::ScriptedModal modal;  // no list may be shown
        boxes.answer(ui::mrOk, QString::fromUtf8(host::kClockWarning));
        Ex_F_ContratoCambio(0, 1);
        ASSERT_EQ(boxes.shown().size(), 1u) << offset;
        EXPECT_EQ(boxes.shown()[0].type, ui::MsgType::Warning);
        EXPECT_EQ(boxes.shown()[0].buttons, ui::Buttons::Ok);
        EXPECT_EQ(modal.shownCount(), 0);
        EXPECT_EQ(F_ContratoCambio, nullptr) << "the list is freed without being shown";
    }
    // The modeless call never warns; its list stays with the application object until LibExit.
    db_.setClock(text::DateTime{local_.days + 1});
    ui::testkit::ScriptedMessages boxes;
    Ex_F_ContratoCambio(0, 0);
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_NE(F_ContratoCambio, nullptr);
    QPointer<ui::Form> modeless(F_ContratoCambio);
    EXPECT_TRUE(modeless->isVisible());
    LibExit();
    EXPECT_TRUE(modeless.isNull());
    EXPECT_EQ(F_ContratoCambio, nullptr);
}

TEST_F(Host, TheContractCallBeforeDBSyncWithoutSettingsShowsTheErrorForm) {
    qputenv("KORVA_CAMBIO_SETTINGS", "/nonexistent/cambio.ini");
    qunsetenv("KORVA_CAMBIO_SERVER");
    qunsetenv("KORVA_CAMBIO_USER");
    ui::testkit::ScriptedModal modal;
    QString shown;
    modal.then(
        [&](ui::Form& f) {
            auto& erro = static_cast<TF_Erro&>(f);
            shown = erro.Memo1->text();
            erro.SpeedButton1->Click();
        },
        "TF_Erro");
    Ex_F_ContratoCambio(0, 1);
    EXPECT_TRUE(shown.contains("não está configurada")) << shown.toStdString();
    EXPECT_FALSE(DataModule_Library->Database1.connected());
    qunsetenv("KORVA_CAMBIO_SETTINGS");
}

TEST_F(Host, DBSyncFailureGoesToTheErrorForm) {
    // A database without the host's tables: the session query fails.
    auto bare = hostdb::HostConnection::open(":memory:", "KORVA");
    bare->executeNative("DROP TABLE temp.KORVA__KORVA_SESSION");
    ui::testkit::ScriptedModal modal;
    modal.then([](ui::Form& f) { static_cast<TF_Erro&>(f).SpeedButton1->Click(); }, "TF_Erro");
    DBSync(0, word(bare.get()), 0);
    ASSERT_TRUE(F_Erro);
    EXPECT_NE(F_Erro->sMensagemTecnica.find("KORVA"), std::string::npos) << F_Erro->sMensagemTecnica;
    // A null handle is refused the same way.
    modal.then([](ui::Form& f) { static_cast<TF_Erro&>(f).SpeedButton1->Click(); }, "TF_Erro");
    DBSync(0, 0, 0);
}

TEST_F(Host, LibExitReleasesEverythingAndLoadsAgainOnTheNextCall) {
    DBSync(0, word(&db_.connection()), 0);
    auto* modeless = ui::create<ui::Form>(&ui::Application::instance());
    QPointer<ui::Form> watch(modeless);
    LibExit();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_TRUE(watch.isNull()) << "a screen left open goes with the library";
    EXPECT_TRUE(ui::Application::instance().forms().empty());
    EXPECT_EQ(db_.value("SELECT 1 FROM DUAL").toInt(), 1) << "the host's connection stays open";
    LibExit();  // twice is harmless
    DBSync(0, word(&db_.connection()), 0);
    EXPECT_TRUE(DataModule_Library);
}

TEST_F(Host, TheBoletoFieldTablesLiveFromLoadToLibExitTwiceInARun) {
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        DBSync(0, word(&db_.connection()), 0);
        for (TListaDeDadosParaJSON* l :
             {ListaCamposBoleto, ListaCamposTipoImpressao, ListaCamposCedente, ListaCamposConta, ListaCamposConvenio})
            ASSERT_NE(l, nullptr);
        const TListaDeDadosParaJSON* antes = ListaCamposBoleto;
        DBSync(0, word(&db_.connection()), 0);  // a second DBSync keeps the lists it found
        EXPECT_EQ(ListaCamposBoleto, antes);
        EXPECT_EQ(ListaCamposBoleto->size(), 59u);
        LibExit();
        for (TListaDeDadosParaJSON* l :
             {ListaCamposBoleto, ListaCamposTipoImpressao, ListaCamposCedente, ListaCamposConta, ListaCamposConvenio})
            EXPECT_EQ(l, nullptr);
        LibExit();  // nothing freed twice
    }
}

TEST_F(Host, OnceLoadedAListScreensPrintButtonPreviewsItsGrid) {
    DBSync(0, word(&db_.connection()), 0);
    db_.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Itaú"}});
    auto* lista = ui::create<TF_EntryGrid5>(&ui::Application::instance());
    lista->MainTable.setSql("SELECT CODIGO_BANCO, NOME FROM KORVA_FIN.BANCO");
    auto* grid = new ui::DBGrid(lista, "DBGrid1");
    grid->setDataSource(new ui::DataSource(lista, "DS_Main", &lista->MainTable));
    lista->Grid = grid;
    lista->Show();
    ui::testkit::processEvents();
    ui::testkit::ScriptedModal modal;  // and no box: the listing is there
    modal.then([](ui::Form& f) { static_cast<TF_Preview&>(f).B_Sair->Click(); }, "TF_Preview");
    lista->B_Print->Click();
    EXPECT_EQ(modal.shownCount(), 1);
}

// The contract list printed to PDF as a clerk prints it: every title whole, however narrow its
// right-aligned column, and the number as the grid shows it, with its company's mask.
TEST_F(Host, TheContractListPrintsWholeTitlesAndMaskedNumbers) {
    DBSync(0, word(&db_.connection()), 0);
    db_.insert("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Exportadora"}});
    db_.insert("KORVA.USUARIO_EMPRESA", {{"USUARIO", "KORVA"}, {"CODIGO_EMPRESA", 1}});
    db_.insert("KORVA_VEN.PARAMETRO_EXPORTACAO", {{"CODIGO_EMPRESA", 1}, {"MASCARA_CONTRATO_CAMBIO", "999.999.999"}});
    db_.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "Banco Um"}});
    db_.insert("KORVA_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}});
    db_.insert("KORVA_FIN.CONTRATO_CAMBIO", {{"ID_CONTRATO_CAMBIO", 1},
                                             {"CODIGO_EMPRESA", 1},
                                             {"NUMERO_CONTRATO", "987654321"},
                                             {"OPERACAO", "C"},
                                             {"CODIGO_BANCO", 1},
                                             {"MOEDA", 1},
                                             {"DATA_CONTRATO", date(2024, 3, 1)},
                                             {"DATA_VALIDADE", date(2024, 6, 1)},
                                             {"VALOR_TOTAL", 1000.0},
                                             {"VALOR_CAMBIO", 5.0}});
    db_.setCompany(1);
    db_.setClock(local_);
    Ex_F_ContratoCambio(0, 0);
    ASSERT_NE(F_ContratoCambio, nullptr);
    ui::testkit::processEvents();
    ASSERT_EQ(F_ContratoCambio->MainTable.rowCount(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("contratos.pdf");
    relatorio::setPrinterCheck([] { return false; });
    relatorio::setPdfChooser([&](QWidget*, const QString&) { return pdf; });
    ui::testkit::ScriptedModal modal;
    modal.then(
        [](ui::Form& f) {
            auto& p = static_cast<TF_Preview&>(f);
            p.B_Imprime->Click();
            p.B_Sair->Click();
        },
        "TF_Preview");
    F_ContratoCambio->B_Print->Click();
    relatorio::setPrinterCheck({});
    relatorio::setPdfChooser({});
    ASSERT_EQ(modal.shownCount(), 1);
    const std::vector<testsupport::PdfWord> words = testsupport::pdfWords(pdf, 1);
    const std::string text = testsupport::pdfText(pdf, 1).toStdString();
    for (const char* title : {"Empresa", "Vencimento", "Operação"}) {
        const testsupport::PdfWord* w = testsupport::findWord(words, title);
        ASSERT_NE(w, nullptr) << title << "\n" << text;
        EXPECT_EQ(w->text, title);
    }
    // The titles stand inside the page's margins and clear of each other: none is cut.
    const double top = testsupport::findWord(words, "Empresa")->yMin;
    std::vector<testsupport::PdfWord> titles;
    for (const testsupport::PdfWord& w : words)
        if (std::abs(w.yMin - top) < 1) titles.push_back(w);
    std::sort(titles.begin(), titles.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
    ASSERT_GE(titles.size(), 7u);
    EXPECT_GE(titles.front().xMin, 28.0) << "10 mm";
    for (std::size_t i = 1; i < titles.size(); ++i)
        EXPECT_GE(titles[i].xMin, titles[i - 1].xMax)
            << titles[i - 1].text.toStdString() << " / " << titles[i].text.toStdString();
    EXPECT_NE(text.find("987.654.321"), std::string::npos) << text;
}

TEST_F(Host, TheSearchDialogsLiveFromLoadToLibExit) {
    DBSync(0, word(&db_.connection()), 0);
    ASSERT_TRUE(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report);
    const std::vector<ui::Form*> made = {F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                         F_PesquisaGlobal5Report, F_Erro};
    EXPECT_EQ(ui::Application::instance().forms(), made) << "made in this order, before the error form";
    for (ui::Form* f : made) EXPECT_EQ(f->owner(), &ui::Application::instance());
    // Opening a search reaches the same dialogs, which run on the data module made after them.
    EXPECT_EQ(&PesquisaGlobal5(), F_PesquisaGlobal5);
    EXPECT_EQ(&PesquisaGlobal5Report(), F_PesquisaGlobal5Report);
    ui::testkit::ScriptedModal modal;
    modal.then([](ui::Form&) { F_PesquisaGlobal5->B_OK->Click(); }, "TF_PesquisaGlobal5");
    modal.then([](ui::Form&) { F_PesquisaGlobal2->B_OK->Click(); }, "TF_PesquisaGlobal2");
    modal.then([](ui::Form&) { F_PesquisaGlobal->B_OK->Click(); }, "TF_PesquisaGlobal");
    EXPECT_EQ(PesquisaGlobal5().Open("SELECT 'cinco' R FROM DUAL", 1, "R", pgSingle, 0, 0).toString(), "cinco");
    EXPECT_EQ(PesquisaGlobal2().Open("SELECT 'dois' R FROM DUAL", 1, pgSingle, 0, 0).toString(), "dois");
    PesquisaGlobal().Query.setSql("SELECT 'um' R FROM DUAL");
    PesquisaGlobal().ResultField = 1;
    EXPECT_EQ(PesquisaGlobal().Open().toString(), "um");

    // LibExit releases them in the same order, before the error form and the data module.
    std::vector<std::string> gone;
    auto watch = [&](QObject* o, std::string name) {
        QObject::connect(o, &QObject::destroyed, [&gone, name] { gone.push_back(name); });
    };
    watch(F_PesquisaGlobal, "F_PesquisaGlobal");
    watch(F_PesquisaGlobal2, "F_PesquisaGlobal2");
    watch(F_PesquisaGlobal5, "F_PesquisaGlobal5");
    watch(F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report");
    watch(F_Erro, "F_Erro");
    watch(DataModule_Library, "DataModule_Library");
    LibExit();
    EXPECT_EQ(gone, (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                              "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"}));
    EXPECT_FALSE(F_PesquisaGlobal || F_PesquisaGlobal2 || F_PesquisaGlobal5 || F_PesquisaGlobal5Report);
}

}  // namespace
