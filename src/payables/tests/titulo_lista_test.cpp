// The title list on the demo database: created hidden and shown, the company list, the search by
// a column with an operator, the state boxes, the company choice after a search, the grid's
// colours and PagFor pictures, the edit decision and the listing printed to PDF.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <set>
#include <string>

#include "U_Datamodule_Library.h"
#include "U_Titulo_Pagar.h"
#include "forms/U_Preview.h"
#include "forms/U_Relatorio_Default5.h"
#include "host_database.h"
#include "pdf_text.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// Each test gets its own demo database, data module and list form. The form is created but not
// shown, so a test can change the data or check the hidden state before calling mostra().
class TituloLista : public ::testing::Test {
protected:
    // The order matters: the data module is published and connected before the form is created,
    // and company 1 is set first because the new form already holds it as a query parameter.
    void SetUp() override {
        ui::testkit::ensureApp();
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        module_->Database1.adopt(&host.connection());
        host.setCompany(1);
        tela = ui::createWith<TF_Titulo_Pagar>(nullptr, [](TF_Titulo_Pagar* f) { F_Titulo_Pagar = f; });
    }
    // Takes things down in reverse: the form goes before the data module whose connection it works
    // on, and the global pointer is cleared so that it does not dangle.
    void TearDown() override {
        ui::destroy(tela);
        F_Titulo_Pagar = nullptr;
        module_.reset();
    }
    void mostra() {
        tela->Show();
        ui::testkit::processEvents();
    }
    db::Query& q() { return tela->Q_TituloPagar; }
    // Walks the dataset to its end, so the current row has moved afterwards; tests that need a
    // certain row must locate it again. A key listed twice would count once.
    std::set<std::int64_t> chaves() {
        std::set<std::int64_t> s;
        for (q().first(); !q().eof(); q().next()) s.insert(q().fieldByName("SEQUENCIAL_TITULO_PAGAR").asInteger());
        return s;
    }
    // Sets up the search group as a user would and runs the search. An unknown operator fails the
    // ASSERT, which leaves this helper but not the calling test.
    void pesquisa(int coluna, const char* operador, const char* texto) {
        tela->ComboBox1->setItemIndexSilently(coluna);
        // The silent set skips the change handler, so it is called by hand: it refills the
        // operator box for the new column, and findText below depends on that list.
        tela->ComboBox1Change(tela->ComboBox1);
        const int i = tela->ComboBox2->findText(QString::fromUtf8(operador));
        ASSERT_GE(i, 0) << operador;
        tela->ComboBox2->setItemIndexSilently(i);
        tela->Word_Search->setText(QString::fromUtf8(texto));
        tela->B_Pesquisa->Click();
    }
    // Moves the company list to the row and then calls the handler of the closing drop-down, which
    // reopens the title query. Code 0 is the "<Todas>" row.
    void escolheEmpresa(std::int64_t codigo) {
        ASSERT_TRUE(tela->Q_Empresa.locate("CODIGO_EMPRESA", text::Variant(codigo)));
        tela->Combo_EmpresaCloseUp(tela->Combo_Empresa);
    }
    // The open titles the user may see, counted straight from the tables.
    int abertosNoBanco(const std::string& extra = "1 = 1") {
        // Counts independently of the list's own SQL: both company columns must be permitted and
        // the title kind open to user KORVA. The extra condition is appended as it stands and must
        // name columns through the alias T.
        return host
            .value(
                "SELECT COUNT(*) FROM KORVA_FIN__TITULO_PAGAR T WHERE T.DATA_BAIXA IS NULL AND "
                "T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA__EMPRESAS_PERMITIDAS) AND "
                "T.CODIGO_EMPRESA_LOCAL IN (SELECT CODIGO_EMPRESA FROM KORVA__EMPRESAS_PERMITIDAS) AND "
                "T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT ID_ESPECIE_TITULO FROM KORVA_FIN__ESPECIE_TITULO_USUARIO "
                "WHERE USUARIO = 'KORVA') AND " +
                extra)
            .toInt();
    }

    // Declared before module_, so it is destroyed after it even if TearDown has not run; the
    // module works on this database's connection.
    testsupport::HostDatabase host{testsupport::HostOptions{true}};
    std::unique_ptr<TDataModule_Library> module_;
    TF_Titulo_Pagar* tela = nullptr;
};

TEST_F(TituloLista, CreatedHiddenItLeavesOffWhatShowingDoes) {
    // The form already exists at this point, and the button still ends up hidden after mostra(),
    // so the flag takes effect when the form is shown and not when it is created.
    host.exec("UPDATE KORVA__CONFIG_KORVA SET RECIBO_TITULO_PAGAR = 0");
    ASSERT_NE(F_Titulo_Pagar_Detalhe, nullptr);
    EXPECT_EQ(F_Titulo_Pagar_Detalhe, tela->Detalhe.data());
    EXPECT_EQ(tela->MainTable, &q());
    EXPECT_EQ(F_Titulo_Pagar_Detalhe->MainTable, &q());
    EXPECT_EQ(tela->v_origem(), "O");
    EXPECT_EQ(tela->sql_titulo_pagar, q().sql().text());
    EXPECT_FALSE(q().active());                // no first search
    EXPECT_FALSE(tela->B_Recibo->isHidden());  // untouched
    EXPECT_TRUE(tela->B_Print->Enabled());
    EXPECT_TRUE(tela->Q_BloqueiaAlteracaoTitulo.active());
    EXPECT_EQ(tela->Q_BloqueiaAlteracaoTitulo.params().byName("CODIGO_EMPRESA").value().toInt64(), 1);
    EXPECT_FALSE(tela->Mostrada);

    mostra();
    EXPECT_TRUE(tela->Mostrada);
    EXPECT_EQ(tela->v_origem(), "T");
    EXPECT_TRUE(tela->B_Recibo->isHidden());  // the configuration says no receipts
    EXPECT_TRUE(q().active());
}

TEST_F(TituloLista, ShownItListsEveryPermittedCompanyUnderTodas) {
    mostra();
    // "Abertos" alone lists the open titles not yet due
    EXPECT_EQ(q().rowCount(), abertosNoBanco("TRUNC(T.DATA_VENCIMENTO) >= TRUNC(SYSDATE)"));
    // Ticking the box does not search by itself; the list changes with the click on B_Pesquisa.
    tela->CheckBox3->click();  // with "Vencidos", every open title
    tela->B_Pesquisa->Click();
    // the companies as "(NN) name", and "<Todas>" chosen
    std::vector<std::string> empresas;
    for (tela->Q_Empresa.first(); !tela->Q_Empresa.eof(); tela->Q_Empresa.next())
        empresas.push_back(tela->Q_Empresa.fieldByName("RAZAO_SOCIAL").asString());
    EXPECT_THAT(empresas,
                ::testing::ElementsAre("(01) Frigorífico Korva S.A.", "(02) Frigorífico Korva S.A. - Filial Sul",
                                       "(03) Korva Trading Exportadora Ltda.", "<Todas>"));
    EXPECT_EQ(tela->Combo_Empresa->currentText(), "<Todas>");
    EXPECT_EQ(tela->EmpresaEscolhida(), 0);
    EXPECT_EQ(q().rowCount(), abertosNoBanco());
    std::set<std::int64_t> companhias;
    for (q().first(); !q().eof(); q().next()) companhias.insert(q().fieldByName("CODIGO_EMPRESA").asInteger());
    EXPECT_EQ(companhias, (std::set<std::int64_t>{1, 2, 3}));
}

// Covers text search by "contains" and "starts with", then a numeric comparison, and finally a
// value that cannot be converted.
TEST_F(TituloLista, SearchesByAColumnWithItsOperator) {
    mostra();
    tela->CheckBox3->click();
    pesquisa(0, "Contendo", "frete");  // upper-cased by the default case mode
    EXPECT_EQ(chaves(), (std::set<std::int64_t>{1002, 1010}));
    pesquisa(0, "Iniciado", "NE-");
    EXPECT_EQ(chaves(), (std::set<std::int64_t>{1001}));

    // The value is typed in the Brazilian form, so "12.000,00" must reach the query as 12000.
    pesquisa(9, ">=", "12.000,00");
    EXPECT_EQ(q().rowCount(), abertosNoBanco("T.VALOR >= 12000"));
    EXPECT_TRUE(chaves().count(1005));
    // Together with the count above this is a full check: the right number of rows, and none of
    // them below 12000.
    for (q().first(); !q().eof(); q().next()) EXPECT_GE(q().fieldByName("VALOR").asFloat(), 12000);

    // the value column offers only the comparisons; a text that is no number reaches the error form
    EXPECT_EQ(tela->ComboBox2->count(), 6);
    EXPECT_EQ(tela->ComboBox2->itemText(0), "=");
    // Has to exist before the search, so that the conversion error lands in it and can be counted.
    ui::testkit::ErrorRecorder erros;
    pesquisa(9, "=", "doze");
    EXPECT_EQ(erros.errors().size(), 1u);
}

TEST_F(TituloLista, StateBoxesFollowEachOtherAndFilter) {
    mostra();
    // Ticked first so that PagFor has something to clear; otherwise the check that Liquidados is
    // off would pass without proving anything.
    tela->CheckBox2->click();  // Liquidados
    tela->CheckBox4->click();  // PagFor: forces Abertos and Vencidos, clears Liquidados
    EXPECT_TRUE(tela->CheckBox1->isChecked());
    EXPECT_FALSE(tela->CheckBox2->isChecked());
    EXPECT_TRUE(tela->CheckBox3->isChecked());
    tela->B_Pesquisa->Click();
    EXPECT_EQ(chaves(), (std::set<std::int64_t>{1001}));  // the one item without a return
    // Ticks Liquidados again, and that alone must drop PagFor.
    tela->CheckBox2->click();
    EXPECT_FALSE(tela->CheckBox4->isChecked());
}

// The PagFor value used by a company choice comes from the last search, while the search text and
// operator are taken from the search group as it stands.
TEST_F(TituloLista, CompanyChoiceKeepsTheLastPagForAndTheSearchText) {
    mostra();
    tela->CheckBox4->click();
    tela->B_Pesquisa->Click();
    ASSERT_EQ(chaves(), (std::set<std::int64_t>{1001}));
    // PagFor cleared without a search: choosing a company still filters by it
    tela->CheckBox4->click();
    // All three companies have open titles, so an empty list for company 3 shows that PagFor still
    // filters although its box is now clear. Title 1001 belongs to company 1 and returns with it
    // below.
    escolheEmpresa(3);
    EXPECT_TRUE(chaves().empty());
    escolheEmpresa(1);
    EXPECT_EQ(chaves(), (std::set<std::int64_t>{1001}));

    // the search text and operator still in the search group apply, once per open
    tela->B_Pesquisa->Click();
    // PagFor was off in the search just made, so it no longer filters; otherwise 1002 and 1010
    // could not appear here.
    pesquisa(0, "Contendo", "FRETE");
    escolheEmpresa(1);
    EXPECT_EQ(chaves(), (std::set<std::int64_t>{1002, 1010}));
    escolheEmpresa(1);
    EXPECT_EQ(chaves(), (std::set<std::int64_t>{1002, 1010}));
    EXPECT_EQ(tela->EmpresaEscolhida(), 1);
    // Both freight titles belong to company 1, so company 2 shows none. Going back to code 0
    // brings them up again.
    escolheEmpresa(2);
    EXPECT_TRUE(chaves().empty());
    escolheEmpresa(0);
    EXPECT_EQ(chaves(), (std::set<std::int64_t>{1002, 1010}));
}

TEST_F(TituloLista, GridColoursByDueDateAndDrawsThePagForPicture) {
    mostra();
    tela->CheckBox2->click();
    tela->CheckBox3->click();
    tela->B_Pesquisa->Click();
    QAbstractItemModel* m = tela->DBGrid1->model();
    // Makes the title the current row and returns its index. It uses EXPECT because a lambda that
    // returns a value cannot contain an ASSERT.
    auto linha = [&](std::int64_t chave) {
        EXPECT_TRUE(q().locate("SEQUENCIAL_TITULO_PAGAR", text::Variant(chave))) << chave;
        return q().currentRow();
    };
    tela->setFocus();  // no cell of the focused grid is selected
    // Asks the grid's model for the text colour, with column 3 standing for the whole row. The
    // call to linha() moves the current row each time.
    auto cor = [&](std::int64_t chave) { return m->index(linha(chave), 3).data(Qt::ForegroundRole).value<QColor>(); };
    const std::int64_t vencido = 1008, aVencer = 1001, liquidado = 1003;
    const std::int64_t atual = linha(1005);  // the current row is selected
    q().setCurrentRow(int(atual));
    EXPECT_EQ(cor(vencido), QColor(Qt::red));
    EXPECT_EQ(cor(aVencer), QColor(Qt::blue));
    EXPECT_EQ(cor(1012), QColor(Qt::blue)) << "due today is not yet overdue";
    // The model gives no colour for a liquidated title, which reads back as an invalid QColor and
    // leaves the grid's default in place.
    EXPECT_FALSE(cor(liquidado).isValid());
    const QIcon pendente = m->index(linha(1001), 10).data(Qt::DecorationRole).value<QIcon>();
    const QIcon semRetorno = m->index(linha(1002), 10).data(Qt::DecorationRole).value<QIcon>();
    // Equal cache keys mean that both icons refer to the same picture, so no pixels need
    // comparing. 1001, the title the PagFor search lists, gets one picture and 1002 the other.
    EXPECT_EQ(pendente.cacheKey(), tela->ImagemComRetorno.cacheKey());
    EXPECT_EQ(semRetorno.cacheKey(), tela->ImagemSemRetorno.cacheKey());
    EXPECT_EQ(m->index(linha(1001), 10).data(Qt::DisplayRole).toString(), "");  // the picture alone
}

TEST_F(TituloLista, TheDemoListingOfEveryTitleTakesMoreThanOnePage) {
    mostra();
    tela->CheckBox2->click();
    tela->CheckBox3->click();
    tela->B_Pesquisa->Click();
    EXPECT_GT(tela->PreparaRelatorio().pages.size(), 1u);
    // Building the report must leave the dataset's controls enabled, or the grid would stop
    // following it.
    EXPECT_FALSE(q().controlsDisabled());
}

// Double-clicks a title and inspects the detail form while it is open modally: whether it was told
// to allow editing, and whether the dataset is in edit mode.
TEST_F(TituloLista, AlterOpensForEditingOrOnlyForViewing) {
    mostra();
    tela->CheckBox2->click();
    tela->B_Pesquisa->Click();
    struct Caso {
        const char* nome;
        std::int64_t chave;
        const char* preparo;
        bool edita;
    };
    // The changes pile up in one database, so each case that depends on the parameter sets it
    // itself. Title 1005 stays editable with the parameter at 0 because it has neither approval
    // nor visa.
    const Caso casos[] = {
        {"no approval nor visa", 1005, "UPDATE KORVA_FIN__PARAMETROS SET ALTERA_TITULO_PAGAR = 0", true},
        {"visa, parameter 1", 1002, "UPDATE KORVA_FIN__PARAMETROS SET ALTERA_TITULO_PAGAR = 1", true},
        {"visa, parameter 0", 1002, "UPDATE KORVA_FIN__PARAMETROS SET ALTERA_TITULO_PAGAR = 0", false},
        {"approval, no parameter row", 1003, "DELETE FROM KORVA_FIN__PARAMETROS WHERE CODIGO_EMPRESA = 3", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        host.exec(c.preparo);
        ASSERT_TRUE(q().locate("SEQUENCIAL_TITULO_PAGAR", text::Variant(c.chave)));
        // Starts as the opposite of the expected answer, so a script that did not run cannot pass
        // by chance.
        bool ativa = !c.edita;
        db::DatasetState estado = db::DatasetState::Inactive;
        ScriptedModal modal;
        // The script is registered before the double click because a modal form holds up the
        // caller until it closes; the script reads the state and closes it.
        modal.then(
            [&](ui::Form&) {
                ativa = F_Titulo_Pagar_Detalhe->AtivaOuDesativa;
                estado = q().state();
                // Leaves edit mode without posting, so the demo title is unchanged and the next
                // case can locate its own row.
                if (q().inEditMode()) q().cancel();
                F_Titulo_Pagar_Detalhe->Close();
            },
            "TF_Titulo_Pagar_Detalhe");
        tela->DBGrid1->OnDblClick(tela->DBGrid1);
        EXPECT_EQ(modal.shownCount(), 1);
        EXPECT_EQ(ativa, c.edita);
        EXPECT_EQ(estado == db::DatasetState::Edit, c.edita);
        if (c.edita) {
            // the list disables it, the showing of an editable title enables it again
            EXPECT_TRUE(F_Titulo_Pagar_Detalhe->b_parcela->Enabled());
        }
    }
}

// Counts the statements the connection starts running while it is installed.
class ContaComandos {
public:
    // SQLite keeps a raw pointer to this object, so it must stay where it is for as long as the
    // trace is on.
    explicit ContaComandos(sqlite3* db) : db_(db) { sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &conta, this); }
    // An empty mask and a null callback switch the trace off; otherwise the connection would go on
    // calling into a destroyed counter.
    ~ContaComandos() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    int vezes = 0;

private:
    // SQLite takes a plain function pointer, hence the static function; the object comes back
    // through the context pointer given at registration.
    static int conta(unsigned, void* self, void*, void*) {
        ++static_cast<ContaComandos*>(self)->vezes;
        return 0;
    }
    // Borrowed from the host's connection and not closed here.
    sqlite3* db_;
};

// Many screens of titles (the benchmark opens 50,000): painting neither makes a widget per row
// nor reads the database.
TEST_F(TituloLista, ThousandsOfTitlesPaintWithoutAWidgetPerRowOrAStatement) {
    mostra();
    tela->CheckBox2->click();
    tela->CheckBox3->click();
    tela->B_Pesquisa->Click();
    QWidget* viewport = tela->DBGrid1->viewport();
    const int poucas = q().rowCount();
    // Paints the small list first, so widgets that painting creates anyway are already in the
    // baseline count.
    viewport->grab();
    const auto filhosPoucas = viewport->findChildren<QWidget*>().size();

    // Copies title 1005 into keys 200001 to 203000, alternating between companies 2 and 1 and
    // moving due dates back by 0 to 59 days. All copies are open, so the boxes ticked above let
    // every one through.
    host.exec(R"(
        WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 3000)
        INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, SITUACAO_APROVACAO, CODIGO_EMPRESA,
            CODIGO_EMPRESA_LOCAL, CODIGO_INDICE, CODIGO_FORNECEDOR, VALOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,
            DATA_VENCIMENTO, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO_BANCO, USUARIO_CRIACAO,
            CODIGO_USUARIO, MODALIDADE_PAGAMENTO, TIPO_DESCONTO)
        SELECT 200000 + I, 'O', 'N', 1 + I % 2, 1 + I % 2, CODIGO_INDICE, CODIGO_FORNECEDOR, 100 + I, DATA_EMISSAO,
               DATA_VENCIMENTO - I % 60, DATA_VENCIMENTO - I % 60, 'MASSA-' || I, 1, '.', 'KORVA', 1, '00', 'P'
          FROM N, KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1005;
    )");
    tela->B_Pesquisa->Click();
    ASSERT_EQ(q().rowCount(), poucas + 3000);

    // Installed after the search, so its own statements are not counted. Two paints follow, at the
    // top and at the bottom, so rows not yet drawn are covered too.
    ContaComandos comandos(host.connection().handle());
    const QPixmap pagina = viewport->grab();
    tela->DBGrid1->scrollToBottom();
    viewport->grab();
    EXPECT_EQ(comandos.vezes, 0) << "painting the colours and pictures reads no database";
    EXPECT_FALSE(pagina.isNull());
    EXPECT_GT(tela->DBGrid1->rowAt(0), 0);  // the view did move down the rows
    EXPECT_EQ(viewport->findChildren<QWidget*>().size(), filhosPoucas) << "no widget per row";
    EXPECT_LT(filhosPoucas, 10);
}

// The rows shown, summed as the grid holds them.
double soma(db::Dataset& ds, const char* campo) {
    double s = 0;
    const db::Field& f = ds.fieldByName(campo);
    for (int i = 0; i < ds.rowCount(); ++i)
        if (!f.valueAt(i).isNull()) s += text::toFloat(f.valueAt(i));
    return s;
}

// Follows the print path from the button through the preview to a PDF, then reads the text back
// and compares it with the dataset. The 49 extra titles are inserted before the form is shown.
TEST_F(TituloLista, ListingPrintedToPdf) {
    // enough titles of company 1 for a second page
    host.exec(R"(
        WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 49)
        INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, SITUACAO_APROVACAO, CODIGO_EMPRESA,
            CODIGO_EMPRESA_LOCAL, CODIGO_INDICE, CODIGO_FORNECEDOR, VALOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,
            DATA_VENCIMENTO, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO_BANCO, USUARIO_CRIACAO,
            CODIGO_USUARIO, MODALIDADE_PAGAMENTO, TIPO_DESCONTO)
        SELECT 50000 + I, 'D', 'N', 1, 1, CODIGO_INDICE, CODIGO_FORNECEDOR, 100 + I, DATA_EMISSAO,
               DATA_VENCIMENTO, DATA_VENCIMENTO, 'LOTE-' || I, 1, '.', 'KORVA', 1, '00', 'P'
          FROM N, KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1005;
    )");
    mostra();
    tela->CheckBox3->click();  // Vencidos
    // Choosing the company reopens the query with the boxes as they are now, so the tick on
    // Vencidos counts without a click on B_Pesquisa.
    escolheEmpresa(1);
    ASSERT_GT(q().rowCount(), 80);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("titulos.pdf");
    // With no printer reported and the file name supplied by the next hook, printing goes to the
    // PDF without a file dialog.
    relatorio::setPrinterCheck([] { return false; });
    relatorio::setPdfChooser([&](QWidget*, const QString&) { return pdf; });
    ScriptedModal modal;
    // Print comes before leave: the first click writes the file, the second closes the preview and
    // lets B_Print's click return.
    modal.then(
        [&](ui::Form& f) {
            auto& p = static_cast<TF_Preview&>(f);
            p.B_Imprime->Click();
            p.B_Sair->Click();
        },
        "TF_Preview");
    tela->B_Print->Click();
    // The hooks outlive this test, and the chooser refers to the local variable pdf, so both are
    // emptied again.
    relatorio::setPrinterCheck({});
    relatorio::setPdfChooser({});
    // Checked after the hooks are reset, because a failed ASSERT returns at once and would leave
    // them installed for later tests.
    ASSERT_EQ(modal.shownCount(), 1);
    ASSERT_EQ(testsupport::pdfPageCount(pdf), 2);

    // the PDF reader gives "fi" as its ligature
    const QString p1 = testsupport::pdfText(pdf, 1).replace(QChar(0xFB01), QStringLiteral("fi"));
    // Without the replacement a name such as "Frigorífico" would not match, since its "fi" comes
    // back as one character.
    const QString p2 = testsupport::pdfText(pdf, 2).replace(QChar(0xFB01), QStringLiteral("fi"));
    const std::string t1 = p1.toStdString(), t2 = p2.toStdString();
    EXPECT_THAT(t1, HasSubstr("Listagem de Títulos a Pagar"));
    EXPECT_THAT(t1, HasSubstr("(01) Frigorífico Korva S.A."));
    // the boxes as ticked: a cross before Abertos and Vencidos only
    EXPECT_TRUE(p1.contains(QRegularExpression("X\\s+Abertos"))) << t1;
    EXPECT_TRUE(p1.contains(QRegularExpression("X\\s+Vencidos"))) << t1;
    EXPECT_FALSE(p1.contains(QRegularExpression("X\\s+Liquidados"))) << t1;
    EXPECT_FALSE(p1.contains(QRegularExpression("X\\s+PagFor"))) << t1;
    // a row's values in their columns
    EXPECT_TRUE(p1.contains(QRegularExpression("1\\s+1001\\s+DUP\\s+NE-55120\\s+Transportadora Pantanal Ltda\\.")))
        << t1;
    // The row may fall on either page, so both texts are searched together.
    EXPECT_THAT(t1 + t2, HasSubstr("18.450,00"));
    // the totals are the sums of the rows listed
    const QString totais =
        QStringLiteral("Total\\s+%1\\s+%2\\s+%3\\s+%4")
            .arg(QRegularExpression::escape(relatorio::TextoFormatado(soma(q(), "VALOR"), "##,##0.00")),
                 QRegularExpression::escape(relatorio::TextoFormatado(soma(q(), "VALOR_ABERTO"), "##,##0.00")),
                 QRegularExpression::escape(relatorio::TextoFormatado(soma(q(), "VALOR_ATUALIZADO"), "##,##0.00")),
                 QRegularExpression::escape(relatorio::TextoFormatado(soma(q(), "VALOR_PAGO"), "##,##0.00")));
    // The four sums must stand in this order on the last page. They are escaped because the dots
    // in a figure like 18.450,00 would otherwise match any character.
    EXPECT_TRUE(p2.contains(QRegularExpression(totais))) << t2;
    EXPECT_THAT(t1, Not(HasSubstr("Total ")));
    // the footer: the print date month first, the page of the count and the user
    EXPECT_THAT(t1, HasSubstr("Página 1 de 2"));
    EXPECT_THAT(t2, HasSubstr("Página 2 de 2"));
    EXPECT_THAT(t1, HasSubstr("Usuário: KORVA"));
    // Checks the form and not the value, since the clock decides it; the hour may have one digit,
    // as in 9:05:07.
    EXPECT_TRUE(p1.contains(QRegularExpression("Emissão: \\d\\d/\\d\\d/\\d{4} \\d{1,2}:\\d\\d:\\d\\d"))) << t1;
    // the head office's logo from the demo, loaded once
    const report::Document doc = tela->PreparaRelatorio();
    int imagens = 0;
    // Adds 1 for each image item on the first page, the comparison counting as 0 or 1.
    for (const report::Item& item : doc.pages.at(0).items) imagens += item.kind == report::Item::Kind::Image;
    EXPECT_EQ(imagens, 1);
    // the dataset's controls are on again
    EXPECT_FALSE(q().controlsDisabled());
}

}  // namespace
