/*
 * Sums the listed titles, builds the listing's report description with those sums and lays it out,
 * then writes the page numbers into the finished pages. Prepara runs these steps in that order,
 * because the totals are fixed texts in the description and the page count exists only after
 * layout. The column table sets headings, detail fields and the places of the totals. A marker
 * text in the footer links Relatorio, which prints it, to Prepara, which replaces it.
 */
#include "titulo_listagem.h"

#include <vector>

#include "forms/U_Relatorio_Default5.h"
#include "titulo_lista_regras.h"

namespace payables::listagem {

namespace {

const char* const kFormatoValor = "##,##0.00";
// Stands in the footer until the page count is known.
const QString kMarcaPagina = QStringLiteral("\x01pagina\x01");

// The constructor's size of 1 is a placeholder; setPointSizeF sets the size that counts.
QFont fonte(double pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"), 1);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

struct Coluna {
    const char* titulo;
    const char* campo;
    double largura;
    Qt::Alignment alinhamento;
    const char* formato;
};
// Relatorio relies on this order: the four amounts must stay at indexes 7 to 10, matching valor,
// aberto, atualizado and pago. The widths add up to 714, and here no column stretches to fill the
// line.
const Coluna kColunas[] = {
    {"Emp.", "CODIGO_EMPRESA", 28, Qt::AlignRight, ""},
    {"Chave", "SEQUENCIAL_TITULO_PAGAR", 44, Qt::AlignRight, ""},
    {"Esp.", "CODIGO_ESPECIE", 30, Qt::AlignLeft, ""},
    {"Número", "NUMERO_TITULO", 74, Qt::AlignLeft, ""},
    {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 142, Qt::AlignLeft, ""},
    {"Emissão", "DATA_EMISSAO", 56, Qt::AlignLeft, "dd/mm/yyyy"},
    {"Vencimento", "DATA_VENCIMENTO", 58, Qt::AlignLeft, "dd/mm/yyyy"},
    {"Vr. Original", "VALOR", 70, Qt::AlignRight, kFormatoValor},
    {"Vr. Aberto", "VALOR_ABERTO", 70, Qt::AlignRight, kFormatoValor},
    {"Vr. Atualizado", "VALOR_ATUALIZADO", 72, Qt::AlignRight, kFormatoValor},
    {"Vr.Pago", "VALOR_PAGO", 70, Qt::AlignRight, kFormatoValor},
};

}  // namespace

// Takes the totals as given and reads no rows, so the caller answers for their matching the rows
// laid out.
report::Report Relatorio(const Cabecalho& c, double valor, double aberto, double atualizado, double pago) {
    using report::Element;
    report::Report r;
    r.page.paper = QPageSize(QPageSize::A4);
    r.formatter = relatorio::TextoFormatado;
    const double largura = r.page.contentWidth(QPageLayout::Portrait);

    report::Band& h = r.pageHeader;
    h.height = 118;
    if (!c.logo.isNull()) {
        Element logo = Element::picture(QRectF(0, 0, 110, 48), c.logo);
        logo.name = QStringLiteral("ppImage1");
        h.elements.push_back(logo);
    }
    Element titulo = Element::label(QRectF(120, 0, largura - 120, 26), QStringLiteral("Listagem de Títulos a Pagar"),
                                    Qt::AlignRight);
    titulo.font = fonte(14, true);
    h.elements.push_back(titulo);

    // The four boxes, a cross in each one ticked.
    const struct {
        const char* nome;
        const char* legenda;
        bool marcada;
    } caixas[] = {{"ppCheckBox1", "Abertos", c.abertos},
                  {"ppCheckBox2", "Liquidados", c.liquidados},
                  {"ppCheckBox3", "Vencidos", c.vencidos},
                  {"ppCheckBox4", "PagFor", c.pagfor}};
    // The boxes start at 120, 210, 300 and 390. A caption begins 15 after its box and is 70 wide,
    // which leaves 5 before the next box.
    double x = 120;
    for (const auto& cx : caixas) {
        h.elements.push_back(Element::shapeOf(QRectF(x, 32, 11, 11), report::ShapeType::Rectangle));
        Element marca = Element::label(QRectF(x, 30, 11, 14), QStringLiteral("X"), Qt::AlignHCenter);
        marca.name = QString::fromLatin1(cx.nome);
        marca.font = fonte(8, true);
        // The cross is added for each box and merely hidden when unticked, so its named element
        // exists either way.
        marca.visible = cx.marcada;
        h.elements.push_back(marca);
        Element legenda = Element::label(QRectF(x + 15, 30, 70, 14), QString::fromUtf8(cx.legenda));
        legenda.font = fonte(8);
        h.elements.push_back(legenda);
        x += 90;
    }
    Element rotulo = Element::label(QRectF(120, 54, 60, 16), QStringLiteral("Empresa:"));
    rotulo.font = fonte(9, true);
    h.elements.push_back(rotulo);
    Element empresa = Element::label(QRectF(182, 54, largura - 182, 16), c.empresa);
    empresa.name = QStringLiteral("ppEmpresa");
    empresa.font = fonte(9);
    h.elements.push_back(empresa);
    h.elements.push_back(Element::shapeOf(QRectF(0, 96, largura, 1), report::ShapeType::HorizontalLine));

    r.detail.height = 14;
    // Shared by heading and detail field, which keeps each heading above its values.
    double esquerda = 0;
    for (const Coluna& col : kColunas) {
        Element cab =
            Element::label(QRectF(esquerda, 100, col.largura, 14), QString::fromUtf8(col.titulo), col.alinhamento);
        cab.font = fonte(7, true);
        cab.padding = 2;
        h.elements.push_back(cab);
        Element v = Element::dataField(QRectF(esquerda, 0, col.largura, 14), col.campo,
                                       QString::fromLatin1(col.formato), col.alinhamento);
        v.font = fonte(7);
        v.padding = 2;
        r.detail.elements.push_back(v);
        esquerda += col.largura;
    }

    // The totals under their columns: the last four.
    report::Band& s = r.summary;
    s.height = 22;
    s.elements.push_back(Element::shapeOf(QRectF(0, 1, largura, 1), report::ShapeType::HorizontalLine));
    Element total = Element::label(QRectF(0, 4, 120, 14), QStringLiteral("Total"));
    total.font = fonte(7, true);
    s.elements.push_back(total);
    const double somas[] = {valor, aberto, atualizado, pago};
    double inicio = 0;
    // Skips the seven columns before the amounts: 28 + 44 + 30 + 74 + 142 + 56 + 58 = 432. The
    // totals then start at 432, 502, 572 and 644.
    for (int i = 0; i < 7; ++i) inicio += kColunas[i].largura;
    for (int i = 0; i < 4; ++i) {
        const Coluna& col = kColunas[7 + i];
        // The sum is turned into text here with the columns' own format, so a total looks like the
        // amounts above it.
        Element e = Element::label(
            QRectF(inicio, 4, col.largura, 14),
            relatorio::TextoFormatado(text::Variant(somas[i]), QString::fromLatin1(kFormatoValor)), Qt::AlignRight);
        e.name = QStringLiteral("ppTotal%1").arg(i + 1);
        e.font = fonte(7, true);
        e.padding = 2;
        s.elements.push_back(e);
        inicio += col.largura;
    }

    report::Band& f = r.pageFooter;
    f.height = 20;
    f.elements.push_back(Element::shapeOf(QRectF(0, 0, largura, 1), report::ShapeType::HorizontalLine));
    // Adds one footer text; the name is optional and stays empty for the fixed caption.
    auto rodape = [&](QRectF rect, const QString& texto, Qt::Alignment a, const char* nome = "") {
        Element e = Element::label(rect, texto, a);
        e.name = QString::fromLatin1(nome);
        e.font = fonte(7);
        f.elements.push_back(e);
    };
    rodape(QRectF(0, 4, 180, 14), QStringLiteral("Sistema Financeiro - Contas a Pagar"), Qt::AlignLeft);
    // Uses the moment handed in with the header, not the clock, so the same header gives the same
    // text.
    rodape(QRectF(185, 4, 170, 14),
           QStringLiteral("Emissão: ") + QString::fromStdString(lista::dataEmissaoRodape(c.emissao)), Qt::AlignLeft,
           "ppEmissao");
    // The marker must be the label's whole text, since Prepara looks for items equal to it, not
    // for items containing it.
    rodape(QRectF(360, 4, 110, 14), kMarcaPagina, Qt::AlignLeft, "ppPagina");
    rodape(QRectF(470, 4, largura - 470, 14), QStringLiteral("Usuário: ") + c.usuario, Qt::AlignRight, "ppUsuario");
    return r;
}

// A dataset that is not active still gives a document: header, footer and totals of zero over an
// empty row source.
report::Document Prepara(db::Dataset& titulos, const Cabecalho& cabecalho) {
    std::vector<lista::LinhaTotal> linhas;
    // The fields are looked up only on an active dataset. Rows are read by index, so this loop
    // does not move the dataset's current row.
    if (titulos.active()) {
        const db::Field& valor = titulos.fieldByName("VALOR");
        const db::Field& aberto = titulos.fieldByName("VALOR_ABERTO");
        const db::Field& atualizado = titulos.fieldByName("VALOR_ATUALIZADO");
        const db::Field& pago = titulos.fieldByName("VALOR_PAGO");
        for (int i = 0; i < titulos.rowCount(); ++i)
            linhas.push_back({valor.valueAt(i), aberto.valueAt(i), atualizado.valueAt(i), pago.valueAt(i)});
    }
    const lista::Totais t = lista::totaliza(linhas);
    const report::Report r = Relatorio(cabecalho, t.valor, t.aberto, t.atualizado, t.pago);
    report::Document doc;
    if (titulos.active()) {
        // This local hides the font function of the same name until the block ends.
        const relatorio::DatasetSource fonte(titulos, r);
        doc = report::layout(r, fonte);
    } else {
        doc = report::layout(r, report::TableDataSource({}));
    }
    // Known only now that layout has split the rows into pages. With three pages the markers
    // become "Página 1 de 3", "Página 2 de 3" and "Página 3 de 3"; the comparison is with the
    // whole item text.
    const int paginas = doc.pageCount();
    for (int p = 0; p < paginas; ++p)
        for (report::Item& item : doc.pages[p].items)
            if (item.text == kMarcaPagina) item.text = QStringLiteral("Página %1 de %2").arg(p + 1).arg(paginas);
    return doc;
}

}  // namespace payables::listagem
