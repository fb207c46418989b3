#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/db/dataset.h"  // before Qt: its keywords clash with the dataset headers

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "forms/U_Listagem.h"
#include "forms/U_Listagem5.h"
#include "forms/U_Preview.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace ui;

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
QString pdfText(const QString& pdf, int page) {
    return run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
}
int pdfPages(const QString& pdf) {
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Payment rows: a text, a number with a display format, a date.
class ListagemTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::ensureApp();
        rows.declareField("FAVORECIDO", db::FieldClass::String, 60);
        rows.declareField("VALOR", db::FieldClass::Float).setDisplayFormat("#,##0.00");
        rows.declareField("VENCIMENTO", db::FieldClass::DateTime);
        rows.declareField("OBS", db::FieldClass::String, 200);
        rows.open();
        for (int i = 1; i <= 60; ++i) {
            rows.append();
            rows.fieldByName("FAVORECIDO").setValue(text::Variant("Fornecedor " + std::to_string(i)));
            rows.fieldByName("VALOR").setValue(text::Variant(1234.5 * i));
            rows.fieldByName("VENCIMENTO").setValue(text::Variant(text::encodeDate(2024, 3, i % 28 + 1)));
            rows.fieldByName("OBS").setValue(text::Variant(std::string("nota ") + std::to_string(i)));
            rows.post();
        }
        rows.first();
        relatorio::setPrinterCheck([] { return false; });
    }
    void TearDown() override {
        relatorio::setPrinterCheck({});
        relatorio::setPdfChooser({});
        relatorio::setLogoLoader({});
    }
    ColunasListagem colunas(double obsWidth = 200, bool obsVisible = true) {
        ColunasListagem c;
        c.dataset = &rows;
        c.columns = {
            {"Favorecido", "FAVORECIDO", "", 220, report::FieldClass::String},
            {"Valor", "VALOR", "#,##0.00", 110, report::FieldClass::Float},
            {"Vencimento", "VENCIMENTO", "", 90, report::FieldClass::DateTime},
            {"Observação", "OBS", "", obsWidth, report::FieldClass::String, obsVisible},
        };
        return c;
    }
    QString pdfOf(TF_Relatorio_Default5& rpt) {
        const QString path = dir.filePath("listagem.pdf");
        relatorio::setPdfChooser([&](QWidget*, const QString&) { return path; });
        EXPECT_TRUE(relatorio::Imprime(rpt.Prepara(), nullptr, rpt.QRLabel1().text));
        return path;
    }

    db::MemTable rows;
    QTemporaryDir dir;
};

TEST_F(ListagemTest, APortraitListingPrintsToTheChosenPdfWhenThereIsNoPrinter) {
    TF_Listagem5 l;
    l.CriaRelatorio(colunas());
    l.QRLabel1().text = "Listagem Títulos";
    ASSERT_EQ(l.Layout.orientation, QPageLayout::Portrait);
    const QString pdf = pdfOf(l);
    ASSERT_GE(pdfPages(pdf), 2);
    const QString first = pdfText(pdf, 1);
    EXPECT_THAT(first.toStdString(), HasSubstr("Listagem Títulos"));
    EXPECT_THAT(first.toStdString(), HasSubstr("Emissão:"));
    EXPECT_TRUE(QRegularExpression(R"(Emissão: \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\s+Página:\s+1\n)").match(first).hasMatch());
    // A row reads across its columns, the value in the pt-BR display format.
    EXPECT_TRUE(QRegularExpression(R"(Fornecedor 2\s+2\.469,00\s+03/03/2024\s+nota 2)").match(first).hasMatch())
        << first.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(Favorecido\s+Valor\s+Vencimento\s*Observação)").match(first).hasMatch());
    EXPECT_TRUE(QRegularExpression(R"(Página:\s+2\n)").match(pdfText(pdf, 2)).hasMatch());
}

TEST_F(ListagemTest, AWideListingTurnsToLandscapeOnceAndMovesTheFooter) {
    TF_Listagem5 l;
    const double before = l.item("QRSysData2")->rect.left();
    ColunasListagem c = colunas(400);
    c.columns.push_back({"Grande", "OBS", "", 900, report::FieldClass::String});
    c.columns.push_back({"Fim", "FAVORECIDO", "", 100, report::FieldClass::String});
    l.CriaRelatorio(c);
    EXPECT_EQ(l.Relatorio.page.orientation, QPageLayout::Landscape);
    EXPECT_EQ(l.Layout.dropped, std::vector<int>({4}));
    for (const char* name : {"QRLabel5", "QRSysData1", "QRLabel6"}) EXPECT_GT(l.item(name)->rect.left(), 400) << name;
    EXPECT_DOUBLE_EQ(l.item("QRSysData2")->rect.left(), before + 328);
    const QString text = pdfText(pdfOf(l), 1);
    EXPECT_THAT(text.toStdString(), Not(HasSubstr("Grande")));
    EXPECT_TRUE(QRegularExpression(R"(Observação\s+Fim)").match(text).hasMatch()) << text.toStdString();
}

TEST_F(ListagemTest, EachListingTakesItsOwnColumns) {
    struct Case {
        const char* name;
        std::function<void(TF_Relatorio_Default5*&, Listagem*&, const ColunasListagem&)> make;
        bool hiddenTaken;
        Qt::Alignment textAlignment;
    };
    const Case cases[] = {
        {"generation-2 grid", [](TF_Relatorio_Default5*& r, Listagem*& l, const ColunasListagem& c) {
             auto* x = new TF_Listagem; x->CriaRelatorio(c); r = x; l = x; }, false, Qt::AlignLeft},
        {"data grid", [](TF_Relatorio_Default5*& r, Listagem*& l, const ColunasListagem& c) {
             auto* x = new TF_Listagem5; x->CriaRelatorio(c); r = x; l = x; }, true, Qt::AlignLeft},
        {"table view", [](TF_Relatorio_Default5*& r, Listagem*& l, const ColunasListagem& c) {
             auto* x = new TF_Listagem5; x->CriaRelatorioTV(c); r = x; l = x; }, true, Qt::AlignRight},
        {"banded view", [](TF_Relatorio_Default5*& r, Listagem*& l, const ColunasListagem& c) {
             auto* x = new TF_Listagem5; x->CriaRelatorioBandTV(c); r = x; l = x; }, false, Qt::AlignRight},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TF_Relatorio_Default5* r = nullptr;
        Listagem* l = nullptr;
        k.make(r, l, colunas(200, false));
        std::unique_ptr<TF_Relatorio_Default5> owner(r);
        EXPECT_EQ(l->Layout.columns.size(), k.hiddenTaken ? 4u : 3u);
        EXPECT_EQ(r->Relatorio.detail.elements.size(), l->Layout.columns.size());
        EXPECT_EQ(r->Relatorio.detail.elements[0].alignment, k.textAlignment);
        EXPECT_THAT(pdfText(pdfOf(*r), 1).toStdString(), HasSubstr("Fornecedor 1 "));
    }
}

TEST_F(ListagemTest, EmptyDataAndLogos) {
    rows.close();
    rows.open();
    TF_Listagem5 newer;
    newer.CriaRelatorio(colunas());
    EXPECT_EQ(newer.Prepara().pageCount(), 1);
    TF_Listagem older;
    older.CriaRelatorio(colunas());
    EXPECT_EQ(older.Prepara().pageCount(), 0);

    int calls = 0;
    relatorio::setLogoLoader([&]() -> QImage {
        ++calls;
        throw std::runtime_error("sem logotipo");
    });
    TF_Listagem5 noLogo;
    noLogo.CriaRelatorio(colunas());
    noLogo.Prepara();
    noLogo.Prepara();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(noLogo.item("QRImage1")->image.isNull());

    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    relatorio::setLogoLoader([&] { return logo; });
    TF_Listagem5 withLogo;
    withLogo.Prepara();
    EXPECT_EQ(withLogo.item("QRImage1")->image.size(), QSize(40, 20));
}

TEST_F(ListagemTest, CancellingThePdfChoicePrintsNothing) {
    TF_Listagem5 l;
    l.CriaRelatorio(colunas());
    relatorio::setPdfChooser([](QWidget*, const QString&) { return QString(); });
    EXPECT_FALSE(relatorio::Imprime(l.Prepara(), nullptr, "x"));
}

TEST_F(ListagemTest, PreviewShowsTheFirstPageAndMovesBetweenPages) {
    TF_Listagem5 l;
    l.CriaRelatorio(colunas());
    l.QRLabel1().text = "Listagem de Pagamentos";
    testkit::ScriptedModal modal;
    modal.then([&](Form& f) {
        auto& p = static_cast<TF_Preview&>(f);
        EXPECT_TRUE(p.Executed);
        EXPECT_EQ(p.AdrockComboBox1->currentText(), "Largura da Página");
        EXPECT_EQ(p.NumEdit1->text(), "1");
        const int pages = p.ppViewer1->pageCount();
        ASSERT_GE(pages, 2);
        p.AdrockComboBox1->setCurrentIndex(1);  // whole page, for the picture
        p.AdrockComboBox1Change(p.AdrockComboBox1);
        testkit::processEvents();
        const QString shot = testkit::screenshot(&p, "listagem_preview");
        EXPECT_FALSE(shot.isEmpty());
        p.B_Proxima->Click();
        EXPECT_EQ(p.NumEdit1->text(), "2");
        p.B_Ultima->Click();
        EXPECT_EQ(p.ppViewer1->currentPage(), pages);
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
            EXPECT_EQ(title, "Listagem de Pagamentos");
            return pdf;
        });
        p.B_Imprime->Click();
        EXPECT_EQ(pdfPages(pdf), pages);
        p.B_Sair->Click();
    }, "TF_Preview");
    l.Preview();
    EXPECT_EQ(modal.shownCount(), 1);
}

}  // namespace
