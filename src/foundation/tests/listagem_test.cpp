/*
 * Runs the listing reports end to end: a grid over an in-memory table goes into a listing form,
 * which builds its columns from the grid, lays out the pages and writes a PDF that the tests read
 * back as text, words and images. The printer check and the PDF chooser are hooks set through free
 * functions, so each fixture installs them and clears them again. Later tests drive the preview
 * window through a scripted modal, then go through a list screen's print button, both where the
 * listing succeeds and where it fails on a missing field.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/db/dataset.h"

#include <QApplication>
#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "forms/C_EntryGrid5.h"
#include "forms/U_Listagem.h"
#include "forms/U_Listagem5.h"
#include "forms/U_Preview.h"
#include "grid5_fixture.h"
#include "library_fixture.h"
#include "pdf_text.h"
#include "platform/report/layout.h"
#include "platform/text/format.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::findWord;
using testsupport::pdfImageCount;
using testsupport::pdfPageCount;
using testsupport::pdfText;
using testsupport::PdfWord;
using testsupport::pdfWords;
using namespace ui;

// Payment rows shown by a grid: a text, a number with the field's display format, a date and a
// note; the grid's class is that of the view it stands for.
class ListagemTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        rows.declareField("FAVORECIDO", db::FieldClass::String, 60);
        rows.declareField("VALOR", db::FieldClass::Float).setDisplayFormat("#,##0.00");
        rows.declareField("VENCIMENTO", db::FieldClass::DateTime).setDisplayLabel("Vencimento");
        rows.declareField("OBS", db::FieldClass::String, 200);
        rows.open();
        // Row i holds 1234.5 * i and day i % 28 + 1 of March, so row 2 prints as 2.469,00 and
        // 03/03/2024. The remainder keeps the day between 1 and 28, valid for every row. Sixty
        // rows are enough to run past one page, which the page-count checks rely on.
        for (int i = 1; i <= 60; ++i) {
            rows.append();
            rows.fieldByName("FAVORECIDO").setValue(text::Variant("Fornecedor " + std::to_string(i)));
            rows.fieldByName("VALOR").setValue(text::Variant(1234.5 * i));
            rows.fieldByName("VENCIMENTO").setValue(text::Variant(text::encodeDate(2024, 3, i % 28 + 1)));
            rows.fieldByName("OBS").setValue(text::Variant(std::string("nota ") + std::to_string(i)));
            rows.post();
        }
        // The appends leave the last row current, so the table is put back on its first row before
        // a test begins.
        rows.first();
        // With no printer reported, printing takes the PDF path and asks the chooser for a file
        // name.
        relatorio::setPrinterCheck([] { return false; });
    }
    void TearDown() override {
        // The hooks are not members of the fixture and would outlast it, so both are emptied here
        // before the base fixture drops the data module.
        relatorio::setPrinterCheck({});
        relatorio::setPdfChooser({});
        LibraryTest::TearDown();
    }
    // The columns as a list screen declares them; the date's title comes from its field.
    std::vector<GridColumn> colunas(int obsWidth = 200, bool obsVisible = true) {
        // The default widths add up to 220 + 110 + 90 + 200 = 620, which still fits a portrait
        // page. VALOR is centred on purpose: the older listing keeps that alignment and the newer
        // one replaces it, so a test can tell them apart.
        return {
            {"FAVORECIDO", "Favorecido", 220, {}, "", true},
            {"VALOR", "Valor", 110, Qt::AlignHCenter, "", true},
            {"VENCIMENTO", "", 90, {}, "", true},
            {"OBS", "Observação", obsWidth, {}, "", obsVisible},
        };
    }
    DBGrid& grade(std::vector<GridColumn> columns, const char* cls = "TDBGrid") {
        // The counter gives each grid its own name under the shared form, which is passed as
        // owner, so no test deletes a grid. The class name decides which kind of view the grid
        // stands for.
        auto* g = new DBGrid(&form, QStringLiteral("Grade%1").arg(++grids), cls);
        g->setDataSource(source);
        g->setColumns(std::move(columns));
        return *g;
    }
    // A 40 x 20 picture as the company table stores it.
    static text::Blob logotipo() {
        // The 40 x 20 size is what the logo test looks for in the report's image, so the two must
        // change together.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(QColor(0, 70, 140));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        picture.save(&buf, "PNG");
        return text::Blob(png.begin(), png.end());
    }
    QString pdfOf(TF_Relatorio_Default5& rpt) {
        const QString path = dir.filePath("listagem.pdf");
        // The chooser refers to the local path, so it serves only the print made in this call; a
        // test that prints again later must set its own chooser.
        relatorio::setPdfChooser([&](QWidget*, const QString&) { return path; });
        // EXPECT is used because a fatal ASSERT needs a function returning void. The title handed
        // to the print is the heading label's text, so a test must set that label before calling
        // this helper.
        EXPECT_TRUE(relatorio::Imprime(rpt.Prepara(), nullptr, rpt.QRLabel1().text));
        return path;
    }

    // Members are destroyed in reverse order, so the table, declared before the form, outlives the
    // form and the data source that refers to it. The data source's initializer also needs both of
    // them built already.
    db::MemTable rows;
    Form form{nullptr};
    DataSource* source = new DataSource(&form, "DS_Pagamentos", &rows);
    int grids = 0;
    QTemporaryDir dir;
};

TEST_F(ListagemTest, APortraitListingPrintsToTheChosenPdfWhenThereIsNoPrinter) {
    TF_Listagem5 l;
    l.CriaRelatorio(grade(colunas()));
    // The heading is set after the columns are built and before pdfOf, which lays out the pages
    // with it.
    l.QRLabel1().text = "Listagem Títulos";
    ASSERT_EQ(l.Layout.orientation, QPageLayout::Portrait);
    const QString pdf = pdfOf(l);
    ASSERT_GE(pdfPageCount(pdf), 2);
    const QString first = pdfText(pdf, 1);
    EXPECT_THAT(first.toStdString(), HasSubstr("Listagem Títulos"));
    // The line break after the 1 makes the page number end there, so a page 10 or 12 would not
    // match.
    EXPECT_TRUE(
        QRegularExpression(R"(Emissão: \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\s+Página:\s+1\n)").match(first).hasMatch());
    // A row reads across its columns, the value in the field's pt-BR display format.
    EXPECT_TRUE(QRegularExpression(R"(Fornecedor 2\s+2\.469,00\s+03/03/2024\s+nota 2)").match(first).hasMatch())
        << first.toStdString();
    // The gap before the last title may be empty, since the extracted text can run two
    // neighbouring titles together.
    EXPECT_TRUE(QRegularExpression(R"(Favorecido\s+Valor\s+Vencimento\s*Observação)").match(first).hasMatch());
    EXPECT_TRUE(QRegularExpression(R"(Página:\s+2\n)").match(pdfText(pdf, 2)).hasMatch());
}

TEST_F(ListagemTest, AWideListingTurnsToLandscapeOnceAndMovesTheFooter) {
    TF_Listagem5 l;
    // The footer item's place has to be read before the listing is built, because building it is
    // what moves the item.
    const double before = l.item("QRSysData2")->rect.left();
    std::vector<GridColumn> c = colunas(400);
    // The first four columns take 220 + 110 + 90 + 400 = 820. This one would bring the sum to
    // 1720, too wide even for landscape, while the 100 of the next column still fits at 920.
    c.push_back({"OBS", "Grande", 900, {}, "", true});
    c.push_back({"FAVORECIDO", "Fim", 100, {}, "", true});
    l.CriaRelatorio(grade(c));
    EXPECT_EQ(l.Relatorio.page.orientation, QPageLayout::Landscape);
    // Dropped columns are listed by their index in the grid, counted from 0, so 4 is "Grande". The
    // column after it is still placed: one that does not fit is skipped and does not end the list.
    EXPECT_EQ(l.Layout.dropped, std::vector<int>({4}));
    for (const char* name : {"QRLabel5", "QRSysData1", "QRLabel6"}) EXPECT_GT(l.item(name)->rect.left(), 400) << name;
    // One turn shifts the item by exactly 328. If the turn were applied again for a further wide
    // column, the shift would be 656 and this check would fail.
    EXPECT_DOUBLE_EQ(l.item("QRSysData2")->rect.left(), before + 328);
    const QString text = pdfText(pdfOf(l), 1);
    EXPECT_THAT(text.toStdString(), Not(HasSubstr("Grande")));
    // With the wide column gone, its neighbours' titles follow each other directly and leave no
    // hole in the header.
    EXPECT_TRUE(QRegularExpression(R"(Observação\s+Fim)").match(text).hasMatch()) << text.toStdString();
}

TEST_F(ListagemTest, EachListingTakesItsOwnColumnsFromTheGrid) {
    struct Case {
        const char* name;
        const char* cls;
        std::function<Listagem*(DBGrid&, std::unique_ptr<TF_Relatorio_Default5>&)> make;
        bool hiddenTaken;
        Qt::Alignment text, number;  // of the payee's and of the value's column
    };
    // Each maker hands the new form to the caller's owning pointer and returns the same object as
    // a Listagem, so the returned pointer is valid only as long as that owner. The makers differ
    // in the form they create and in the build method they call for the view's class.
    const Case cases[] = {
        {"generation-2 grid", "TDBGrid",
         [](DBGrid& g, auto& r) {
             auto* x = new TF_Listagem;
             r.reset(x);
             x->CriaRelatorio(g);
             return x;
         },
         false, Qt::AlignLeft, Qt::AlignHCenter},
        {"data grid", "TDBGrid",
         [](DBGrid& g, auto& r) {
             auto* x = new TF_Listagem5;
             r.reset(x);
             x->CriaRelatorio(g);
             return x;
         },
         true, Qt::AlignLeft, Qt::AlignRight},
        {"table view", "TcxGridDBTableView",
         [](DBGrid& g, auto& r) {
             auto* x = new TF_Listagem5;
             r.reset(x);
             x->CriaRelatorioTV(g);
             return x;
         },
         true, Qt::AlignRight, Qt::AlignRight},
        {"banded view", "TcxGridDBBandedTableView",
         [](DBGrid& g, auto& r) {
             auto* x = new TF_Listagem5;
             r.reset(x);
             x->CriaRelatorioBandTV(g);
             return x;
         },
         false, Qt::AlignRight, Qt::AlignRight},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The last column is hidden here, so the number of placed columns shows whether a listing
        // takes hidden columns: four if it does, three if it leaves them out.
        DBGrid& g = grade(colunas(150, false), k.cls);
        std::unique_ptr<TF_Relatorio_Default5> r;
        const Listagem* l = k.make(g, r);
        const auto& placed = l->Layout.columns;
        ASSERT_EQ(placed.size(), k.hiddenTaken ? 4u : 3u);
        // Each placed column must have exactly one element in the detail band, or a title would
        // stand over no data.
        EXPECT_EQ(r->Relatorio.detail.elements.size(), placed.size());
        EXPECT_EQ(placed[0].dataAlignment, k.text);
        EXPECT_EQ(placed[1].dataAlignment, k.number);
        // The older listing titles a column as the grid's header aligns it.
        EXPECT_EQ(placed[0].titleAlignment, std::string(k.name) == "generation-2 grid" ? Qt::AlignHCenter : k.text);
        // The grid's column carries no format, so this one can only come from the field.
        EXPECT_EQ(placed[1].format, "#,##0.00");
        // The grid leaves this title empty, so the caption falls back to the field's display
        // label.
        EXPECT_EQ(placed[2].caption, "Vencimento");
        if (k.hiddenTaken) {
            EXPECT_EQ(placed[3].width, 150);
        }
        // The blank after the 1 keeps "Fornecedor 10" to "Fornecedor 19" from satisfying the
        // check.
        EXPECT_THAT(pdfText(pdfOf(*r), 1).toStdString(), HasSubstr("Fornecedor 1 "));
    }
    // A grid without data source lists nothing.
    DBGrid bare(&form, "Vazia");
    TF_Listagem5 none;
    none.CriaRelatorio(bare);
    EXPECT_EQ(none.DataSet, nullptr);
    EXPECT_TRUE(none.Relatorio.detail.elements.empty());
}

// The print walks the dataset as the report reads it: a pending edit is posted first, every row
// comes in buffer order with the values of the fields it prints, a hook can still read a field
// the report does not print, and the current row is left where it was.
TEST_F(ListagemTest, TheReportReadsEveryRowOfTheDatasetAndLeavesTheCurrentOne) {
    report::Report r;
    r.formatter = relatorio::TextoFormatado;
    r.detail.height = 18;
    // The field name is written in lower case on purpose: names are matched without regard to
    // case, as the lookup of "Favorecido" below also shows.
    r.detail.elements.push_back(report::Element::dataField(QRectF(0, 0, 200, 18), "favorecido"));
    r.detail.elements.push_back(report::Element::dataField(QRectF(200, 0, 100, 18), "VALOR", "#,##0.00"));
    std::vector<std::string> notes;
    // The hook runs before each detail row is printed, so it collects one note per row and the
    // list shows both the number and the order of the rows. OBS is not an element of the band,
    // which makes this the read of a field that is not printed.
    r.detail.beforePrint = [&notes](report::Band&, const report::PrintContext& c) {
        notes.push_back(c.data->value(c.row, c.data->columnIndex("OBS")).toString());
    };
    rows.setCurrentRow(4);
    rows.edit();
    rows.fieldByName("FAVORECIDO").setValue(text::Variant("Alterado"));
    // Building the source is what posts the pending edit, so it must come after the edit and
    // before the state is checked. It also takes the report, whose elements name the fields to be
    // printed.
    const relatorio::DatasetSource data(rows, r);
    EXPECT_EQ(rows.state(), db::DatasetState::Browse);
    EXPECT_EQ(rows.currentRow(), 4);
    ASSERT_EQ(data.rowCount(), rows.rowCount());
    const int favorecido = data.columnIndex("Favorecido");
    const int valor = data.columnIndex("VALOR");
    for (int i = 0; i < data.rowCount(); ++i) {
        ASSERT_EQ(data.value(i, favorecido), rows.fieldByName("FAVORECIDO").valueAt(i)) << i;
        ASSERT_EQ(data.value(i, valor), rows.fieldByName("VALOR").valueAt(i)) << i;
    }
    EXPECT_EQ(data.value(4, favorecido), text::Variant("Alterado"));
    EXPECT_EQ(data.columnIndex("NADA"), -1);
    // An unknown column answers -1, but a row past the end throws; the first invalid row is 60,
    // equal to the row count.
    EXPECT_THROW(data.value(data.rowCount(), favorecido), std::out_of_range);

    const report::Document doc = report::layout(r, data);
    ASSERT_EQ(notes.size(), 60u);
    EXPECT_EQ(notes.front(), "nota 1");
    EXPECT_EQ(notes.back(), "nota 60");
    const std::vector<const report::Item*> first = doc.texts(0);
    ASSERT_GE(first.size(), 10u);
    // Two elements per row put row index 4 at texts 8 and 9. That is the fifth row, the one edited
    // above, and its amount is 1234.5 * 5 = 6172.5.
    EXPECT_EQ(first[8]->text.toStdString(), "Alterado");
    EXPECT_EQ(first[9]->text.toStdString(), "6.172,50");
}

// Contracts as the contract list shows them: narrow right-aligned columns whose titles are wider
// than the columns, and numbers stored bare that each row's company mask shows with its literals.
TEST_F(ListagemTest, ATableViewListingPrintsWholeTitlesAndMaskedNumbersAsTheGridShowsThem) {
    db::MemTable contratos;
    contratos.declareField("CODIGO_EMPRESA", db::FieldClass::Integer);
    contratos.declareField("NUMERO_CONTRATO", db::FieldClass::String, 30);
    contratos.declareField("DATA_VALIDADE", db::FieldClass::DateTime);
    contratos.declareField("DESCRICAO_OPERACAO", db::FieldClass::String, 60);
    contratos.open();
    const struct {
        int empresa;
        const char* numero;
        const char* operacao;
    } linhas[] = {{1, "100007331", "Exportação antecipada"}, {2, "9876543210", "ACC"}, {3, "55", "ACE"}};
    for (const auto& l : linhas) {
        contratos.append();
        contratos.fieldByName("CODIGO_EMPRESA").setValue(text::Variant(l.empresa));
        contratos.fieldByName("NUMERO_CONTRATO").setValue(text::Variant(l.numero));
        contratos.fieldByName("DATA_VALIDADE").setValue(text::Variant(text::encodeDate(2024, 3, 5)));
        contratos.fieldByName("DESCRICAO_OPERACAO").setValue(text::Variant(l.operacao));
        contratos.post();
    }
    db::Field& empresa = contratos.fieldByName("CODIGO_EMPRESA");
    // The mask depends on the row asked for, not on the current row, so the company is read with
    // valueAt. Company 1 turns 100007331 into 100.007.331. Company 2's mask has nine places for a
    // value of ten digits, and the first nine give 98.765-4321. Company 3 has no mask and shows 55
    // as stored.
    contratos.fieldByName("NUMERO_CONTRATO").setRowEditMask([&empresa](int row) -> std::string {
        switch (empresa.valueAt(row).toInt64()) {
        case 1: return "999.999.999;0;_";
        case 2: return "99.999-9999;0;_";
        default: return "";
        }
    });
    contratos.first();
    auto* ds = new DataSource(&form, "DS_Contratos", &contratos);
    auto* view = new DBGrid(&form, "grdContratos", "TcxGridDBTableView");
    view->setDataSource(ds);
    // The widths of 30 and 40 are smaller than the titles "Empresa", "Vencimento" and "Operação"
    // need, so the listing has to widen those columns to print the titles whole.
    view->setColumns({{"CODIGO_EMPRESA", "Empresa", 30, {}, "", true},
                      {"NUMERO_CONTRATO", "Nro. Contrato", 110, {}, "", true},
                      {"DATA_VALIDADE", "Vencimento", 40, {}, "", true},
                      {"DESCRICAO_OPERACAO", "Operação", 40, {}, "", true}});
    // This settles that the dataset itself applies the mask; if the printed text is wrong further
    // down, the cause then lies in the report.
    ASSERT_EQ(contratos.fieldByName("NUMERO_CONTRATO").textAt(0), "100.007.331");

    TF_Listagem5 l;
    l.CriaRelatorioTV(*view);
    ASSERT_EQ(l.Layout.columns.size(), 4u);
    for (const report::PlacedColumn& c : l.Layout.columns) EXPECT_EQ(c.titleAlignment, Qt::AlignRight) << c.field;
    const QString pdf = pdfOf(l);
    const std::vector<PdfWord> words = pdfWords(pdf, 1);
    const std::string text = pdfText(pdf, 1).toStdString();
    // Where a column's text may print, in the PDF's points: what runs past it is cut off.
    const double left = l.Relatorio.page.contentRect().left();
    // A column's position counts from the left edge of the page's content, so that margin is added
    // before converting to points. The padding is taken off both sides, and half a point is
    // allowed for rounding.
    const auto within = [&](const PdfWord* w, int column) {
        const report::PlacedColumn& c = l.Layout.columns[static_cast<size_t>(column)];
        const double from = report::toPoints(left + c.left + report::kListingPadding);
        const double to = report::toPoints(left + c.left + c.width - report::kListingPadding);
        constexpr double slack = 0.5;
        EXPECT_GE(w->xMin, from - slack) << w->text.toStdString();
        EXPECT_LE(w->xMax, to + slack) << w->text.toStdString();
    };
    // "Nro. Contrato" is missing here because it is two words and the search is for single ones;
    // it is looked up in the page's whole text instead.
    const std::pair<const char*, int> titles[] = {{"Empresa", 0}, {"Vencimento", 2}, {"Operação", 3}};
    for (const auto& [title, column] : titles) {
        const PdfWord* w = findWord(words, title);
        ASSERT_NE(w, nullptr) << title << "\n" << text;
        // The search also finds a word that goes on past the text sought, as "Emissão" finds
        // "Emissão:" in the footer test, so the whole word is compared as well.
        EXPECT_EQ(w->text, title);
        within(w, column);
    }
    EXPECT_THAT(text, HasSubstr("Nro. Contrato"));
    EXPECT_THAT(text, HasSubstr("100.007.331"));
    EXPECT_THAT(text, HasSubstr("98.765-4321"));
    EXPECT_TRUE(QRegularExpression(R"(\b55\b)").match(QString::fromStdString(text)).hasMatch()) << text;
    EXPECT_THAT(text, Not(HasSubstr("100007331")));
    // A value too long for its right-aligned column keeps its start, cut at its end as the grid
    // cuts it.
    const PdfWord* longValue = findWord(words, "Exportação");
    ASSERT_NE(longValue, nullptr) << text;
    // Right alignment alone would push the start of a long value out past the column's left edge.
    // Its first word must therefore begin no further left than the padded edge, less the half
    // point of slack.
    EXPECT_GE(longValue->xMin, report::toPoints(left + l.Layout.columns[3].left + report::kListingPadding) - 0.5);
}

// The footer's caption and the print date it heads stand apart on both default layouts.
TEST_F(ListagemTest, TheFootersCaptionsStandApartFromTheirValues) {
    const auto gap = [](const PdfWord* caption, const PdfWord* value) { return value->xMin - caption->xMax; };
    TF_Listagem5 newer;
    newer.CriaRelatorio(grade(colunas()));
    TF_Listagem older;
    older.CriaRelatorio(grade(colunas()));
    TF_Relatorio_Default5* const layouts[] = {&newer, &older};
    for (TF_Relatorio_Default5* l : layouts) {
        SCOPED_TRACE(l == &newer ? "newer" : "older");
        const std::vector<PdfWord> words = pdfWords(pdfOf(*l), 1);
        const PdfWord* emissao = findWord(words, "Emissão");
        const PdfWord* pagina = findWord(words, "Página");
        ASSERT_TRUE(emissao && pagina);
        // Finds the value belonging to a caption: the first word that starts to its right, lies on
        // the same line to within one point, and matches the pattern as a whole. It reads the
        // caption's position, so the captions are checked for null first.
        const auto after = [&words](const PdfWord* caption, const QString& pattern) -> const PdfWord* {
            const QRegularExpression re(pattern);
            for (const PdfWord& w : words)
                if (w.xMin > caption->xMin && std::abs(w.yMin - caption->yMin) < 1 && re.match(w.text).hasMatch())
                    return &w;
            return nullptr;
        };
        const PdfWord* data = after(emissao, R"(^\d\d/\d\d/\d{4}$)");
        const PdfWord* numero = after(pagina, "^1$");
        ASSERT_TRUE(data && numero);
        EXPECT_EQ(emissao->text, "Emissão:");
        EXPECT_EQ(pagina->text, "Página:");
        EXPECT_GE(gap(emissao, data), 2.0);
        EXPECT_GE(gap(pagina, numero), 2.0);
        // Each text within its own box: the caption's box ends before the date's starts.
        const QRectF caption = l->item("QRLabel5")->rect;
        // The first check keeps the caption from being cut by its own box, the second keeps the
        // two boxes from overlapping; the gaps measured above need both.
        EXPECT_LT(report::textWidth("Emissão:", l->item("QRLabel5")->font), caption.width());
        EXPECT_LE(caption.right(), l->item("QRSysData1")->rect.left());
    }
}

TEST_F(ListagemTest, OnlyTheNewerLayoutPrintsWithoutRows) {
    // Closing and reopening the in-memory table leaves it without the fixture's sixty rows but
    // with its declared fields, so the grid's columns still resolve.
    rows.close();
    rows.open();
    TF_Listagem5 newer;
    newer.CriaRelatorio(grade(colunas()));
    EXPECT_EQ(newer.Prepara().pageCount(), 1);
    TF_Listagem older;
    older.CriaRelatorio(grade(colunas()));
    EXPECT_EQ(older.Prepara().pageCount(), 0);
}

TEST_F(ListagemTest, TheCurrentCompanysLogoHeadsEveryPageAndItsLackLeavesTheAreaEmpty) {
    db_.insert("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Sem logotipo"}});
    db_.insert("KORVA_FIS.EMPRESA",
               {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Ilegível"}, {"LOGOTIPO", text::Blob{1, 2, 3}}});
    db_.insert("KORVA_FIS.EMPRESA",
               {{"CODIGO_EMPRESA", 3}, {"RAZAO_SOCIAL", "Com logotipo"}, {"LOGOTIPO", logotipo()}});
    const struct {
        const char* name;
        std::int64_t company;
        bool connected;
        bool logo;
    } cases[] = {
        {"no logo", 1, true, false},
        {"bytes that are no picture", 2, true, false},
        {"a logo", 3, true, true},
        {"no database", 3, false, false},
    };
    // The case without a database has to stay last, because the connection is not restored within
    // the loop. It uses company 3, which does have a logo, so the missing picture can only come
    // from the missing connection.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        db_.setCompany(k.company);
        if (!k.connected) {
            database().release();
            // The factory goes as well as the connection, so that the listing has no way to open a
            // new one.
            database().setConnectionFactory({});
        }
        // The logo is loaded once per report, so each case needs a fresh listing.
        TF_Listagem5 l;
        l.CriaRelatorio(grade(colunas()));
        const QString pdf = pdfOf(l);
        const QImage& shown = l.item("QRImage1")->image;
        EXPECT_EQ(shown.isNull(), !k.logo);
        if (k.logo) {
            EXPECT_EQ(shown.size(), QSize(40, 20));
        }
        // The image count below also looks at page 2, so that page must exist.
        ASSERT_GE(pdfPageCount(pdf), 2);
        EXPECT_THAT(pdfText(pdf, 1).toStdString(), HasSubstr("Fornecedor 1 "));
        for (int page : {1, 2}) EXPECT_EQ(pdfImageCount(pdf, page), k.logo ? 1 : 0) << page;
        if (k.logo) {
            // Loaded once per report: a later printing of the same listing keeps it.
            db_.setCompany(1);
            // Company 1 has no logo, so loading it again here would leave a null image and fail
            // the size check.
            l.Prepara();
            EXPECT_EQ(l.item("QRImage1")->image.size(), QSize(40, 20));
        }
    }
}

TEST_F(ListagemTest, CancellingThePdfChoicePrintsNothing) {
    TF_Listagem5 l;
    l.CriaRelatorio(grade(colunas()));
    // An empty path stands for a cancelled choice, and the print answers false.
    relatorio::setPdfChooser([](QWidget*, const QString&) { return QString(); });
    EXPECT_FALSE(relatorio::Imprime(l.Prepara(), nullptr, "x"));
}

TEST_F(ListagemTest, PreviewShowsTheFirstPageAndMovesBetweenPages) {
    db_.insert("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Exportadora"}, {"LOGOTIPO", logotipo()}});
    db_.setCompany(1);
    TF_Listagem5 l;
    l.CriaRelatorio(grade(colunas()));
    l.QRLabel1().text = "Listagem de Pagamentos";
    testkit::ScriptedModal modal;
    // The script is registered before the preview opens, since Preview returns only after the
    // window is closed. The steps inside run while it is showing, and the last one has to close
    // it.
    modal.then(
        [&](Form& f) {
            auto& p = static_cast<TF_Preview&>(f);
            EXPECT_TRUE(p.Executed);
            EXPECT_EQ(p.AdrockComboBox1->currentText(), "Largura da Página");
            EXPECT_EQ(p.NumEdit1->text(), "1");
            const int pages = p.ppViewer1->pageCount();
            ASSERT_GE(pages, 2);
            p.AdrockComboBox1->setCurrentIndex(1);  // whole page, for the picture
            // The handlers are called by hand after a control is set from code, so the test does
            // not depend on the setter raising the event.
            p.AdrockComboBox1Change(p.AdrockComboBox1);
            // Pending events are worked off first so that the new zoom is painted before the
            // picture is taken.
            testkit::processEvents();
            EXPECT_TRUE(
                testkit::ShowsWindow(testkit::screenshot(&p, "listagem_preview"), &p, {p.ppViewer1, p.NumEdit1}));
            p.B_Proxima->Click();
            EXPECT_EQ(p.NumEdit1->text(), "2");
            p.B_Ultima->Click();
            EXPECT_EQ(p.ppViewer1->currentPage(), pages);
            // Going back to page 1 first means that reaching the last page again can only be the
            // effect of the 999 typed next, not of the click on B_Ultima.
            p.B_Primeira->Click();
            p.NumEdit1->setText("999");
            p.NumEdit1Exit(p.NumEdit1);
            EXPECT_EQ(p.ppViewer1->currentPage(), pages);  // the viewer keeps to its last page
            EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página %1 de %1").arg(pages));
            int key = ui::VK_HOME;
            p.NumEdit1KeyDown(p.NumEdit1, key, Qt::ControlModifier);
            EXPECT_EQ(p.ppViewer1->currentPage(), 1);
            p.AdrockComboBox1->setCurrentText("50%");
            p.AdrockComboBox1Change(p.AdrockComboBox1);
            EXPECT_DOUBLE_EQ(p.ppViewer1->zoomFactor(), 0.5);
            const QString pdf = dir.filePath("preview.pdf");
            relatorio::setPdfChooser([&](QWidget*, const QString& title) {
                // The chooser is given the listing's heading, set before the preview opened, as
                // its title.
                EXPECT_EQ(title, "Listagem de Pagamentos");
                return pdf;
            });
            p.B_Imprime->Click();
            EXPECT_EQ(pdfPageCount(pdf), pages);
            p.B_Sair->Click();
        },
        "TF_Preview");
    l.Preview();
    // Without this count the test would pass even if the window never opened, since nearly all its
    // checks are inside the script.
    EXPECT_EQ(modal.shownCount(), 1);
}

// ------------------------------------------------------------------ the list screens' print button

// A generation-5 list whose view is of the given class; a hidden column and, when told, a
// column of a field that its query lacks.
class TF_ListaImpressa : public TF_EntryGrid5 {
public:
    TF_ListaImpressa(QObject* owner, const char* viewClass, bool badColumn = false)
        : TF_EntryGrid5(owner, "TF_ListaImpressa") {
        setWindowTitle("Bancos");
        MainTable.setSql(
            "SELECT CODIGO, NOME, VALOR, DATA FROM KORVA_FIN.TESTE_BASE5\n/* Clausula WHERE */\n"
            "/* Clausula ORDER BY */\nORDER BY CODIGO\n");
        auto* ds = new DataSource(this, "DS_Main", &MainTable);
        // The view is not yet tied to the base screen's members for the three kinds of view; each
        // test assigns it to the matching one before showing the screen.
        View = new DBGrid(this, "View", viewClass);
        View->setDataSource(ds);
        std::vector<GridColumn> c = {{"CODIGO", "Código", 60, {}, "", true},
                                     {"NOME", "Nome", 200, {}, "", true},
                                     {"DATA", "Oculta", 90, {}, "", false}};
        // The query selects no such field, so the screen itself can open, and the failure comes
        // only when the listing is built.
        if (badColumn) c.push_back({"NAO_EXISTE", "Nada", 60, {}, "", true});
        View->setColumns(c);
        ClientLayout->addWidget(View);
    }
    DBGrid* View;
};

class PrintButton : public ::testing::Test {
protected:
    void SetUp() override {
        data.host.setUser("LIVRE");
        // This connects the print button to the listing; TearDown takes the connection away again
        // so that it does not reach into other tests.
        InstalaListagem5();
        relatorio::setPrinterCheck([] { return false; });
    }
    void TearDown() override {
        entrygrid5::setListagem({});
        relatorio::setPrinterCheck({});
        relatorio::setPdfChooser({});
    }
    grid5test::Base5Database data;
    QTemporaryDir dir;
};

TEST_F(PrintButton, ListsTheViewByItsClassTitledWithTheCaption) {
    const struct {
        const char* cls;
        // A pointer to member picks which of the base screen's view slots is filled, and that slot
        // decides how the listing is built.
        QPointer<QObject> TF_EntryGrid5::*field;
        bool hiddenListed;
    } cases[] = {
        {"TDBGrid", &TF_EntryGrid5::Grid, true},
        {"TcxGridDBTableView", &TF_EntryGrid5::cxGridTV, true},
        {"TcxGridDBBandedTableView", &TF_EntryGrid5::cxGridBandTV, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cls);
        auto* screen = create<TF_ListaImpressa>(nullptr, k.cls);
        screen->*k.field = screen->View;
        screen->Show();
        testkit::processEvents();
        // Each class writes its own file, so a case that prints nothing cannot be satisfied by the
        // PDF of the one before.
        const QString pdf = dir.filePath(QString::fromLatin1(k.cls) + ".pdf");
        testkit::ScriptedModal modal;
        modal.then(
            [&](Form& f) {
                auto& p = static_cast<TF_Preview&>(f);
                relatorio::setPdfChooser([&](QWidget*, const QString&) { return pdf; });
                p.B_Imprime->Click();
                p.B_Sair->Click();
            },
            "TF_Preview");
        screen->B_Print->Click();
        EXPECT_EQ(modal.shownCount(), 1);
        const std::string text = pdfText(pdf, 1).toStdString();
        EXPECT_THAT(text, HasSubstr("Listagem Bancos"));
        EXPECT_THAT(text, HasSubstr("São Paulo Câmbio"));
        // Comparing the two flags checks both directions: the hidden column must appear where it
        // is listed and be absent where it is not.
        EXPECT_EQ(text.find("Oculta") != std::string::npos, k.hiddenListed);
        destroy(screen);
    }
}

TEST_F(PrintButton, AFailingListingReachesTheErrorHandlerAndRestoresTheCursor) {
    auto* screen = create<TF_ListaImpressa>(nullptr, "TcxGridDBTableView", true);
    screen->cxGridTV = screen->View;
    screen->Show();
    testkit::processEvents();
    // The recorder must be in place before the click, because the error is raised inside the
    // button's handler and does not reach the test as an exception.
    testkit::ErrorRecorder errors;
    testkit::ScriptedModal modal;  // no preview may open
    screen->B_Print->Click();
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_THAT(errors.errors()[0], HasSubstr("NAO_EXISTE"));
    // A null override cursor means that every cursor set for the listing was taken back, although
    // the listing ended with an error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    destroy(screen);
}

}  // namespace
