/*
 * Turns a title's header and summary values into a report description and lays it out over the
 * history's rows. Prepara is the way in: it has Relatorio build the page header, detail, summary
 * and footer bands, wraps the dataset as a row source for that same report and hands both to the
 * layout. One column table drives the headings and the detail fields together, so the two cannot
 * drift apart. The slot and visibility of the three amount lines arrive with the summary and are
 * only applied here.
 */
#include "titulo_historico_relatorio.h"

#include "forms/U_Relatorio_Default5.h"

namespace payables::historico {

namespace {

// The part after the semicolon serves negative amounts, which keep their minus sign; both parts
// group thousands and show two decimals.
const QString kFormatoValor = QStringLiteral("#,0.00;-#,0.00");
// The footer's fixed caption.
const QString kRodape = QStringLiteral("Contas a Pagar - Histórico de Pagamentos");

// QFont's constructor takes only a whole point size, so the 1 is a placeholder and setPointSizeF
// sets the real one; sizes such as 7.5 need this.
QFont fonte(double pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"), 1);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// One printed column: heading, dataset field, width and alignment. A width of 0 stands for
// whatever is left of the line, and valor selects the amount format.
struct Coluna {
    const char* titulo;
    const char* campo;
    double largura;
    Qt::Alignment alinhamento;
    bool valor;
};
// The order here is the printing order. The fixed widths add up to 646, so "Usuário" starts at 646
// and gets the content width less 646. Only the last entry may have width 0: a column after it
// would start at the right edge.
const Coluna kColunas[] = {
    {"Conc.", "CONCILIADO", 28, Qt::AlignHCenter, false},     {"Data", "DATA", 58, Qt::AlignLeft, false},
    {"Tipo", "CODIGO_TIPO_BAIXA", 28, Qt::AlignRight, false}, {"Moeda", "CIFRA", 34, Qt::AlignLeft, false},
    {"Bruto", "VALOR_BRUTO", 62, Qt::AlignRight, true},       {"Acréscimos", "ACRESCIMOS", 62, Qt::AlignRight, true},
    {"Descontos", "DESCONTOS", 62, Qt::AlignRight, true},     {"Líquido", "VALOR_LIQUIDO", 62, Qt::AlignRight, true},
    {"Banco", "CODIGO_BANCO", 34, Qt::AlignRight, false},     {"Agência", "CODIGO_AGENCIA", 44, Qt::AlignLeft, false},
    {"Conta", "NUMERO_CONTA", 60, Qt::AlignLeft, false},      {"Documento", "DOCUMENTO", 112, Qt::AlignLeft, false},
    {"Usuário", "USUARIO", 0, Qt::AlignLeft, false},  // the rest of the width
};

QString valor(const text::Variant& v) { return relatorio::TextoFormatado(v, kFormatoValor); }

}  // namespace

// Slots are 16 apart, so positions 0, 1 and 2 give 40, 56 and 72. The 40 continues the spacing of
// the two fixed lines at 8 and 24.
double topoLinhaResumo(int posicao) { return 40 + posicao * 16; }

report::Report Relatorio(const CabecalhoHistorico& c, const ResumoHistorico& s) {
    using report::Element;
    report::Report r;
    r.page.paper = QPageSize(QPageSize::A4);
    r.page.margins = QMarginsF(report::mm(6.35), report::mm(6.35), report::mm(6.35), report::mm(6.35));
    r.formatter = relatorio::TextoFormatado;
    // Read after paper and margins are set, because each right-aligned or stretched element below
    // is measured from it.
    const double largura = r.page.contentWidth(QPageLayout::Portrait);

    report::Band& h = r.pageHeader;
    h.height = 132;
    // Without a logo nothing moves up or left: the title still starts at 120.
    if (!c.logo.isNull()) {
        Element logo = Element::picture(QRectF(0, 0, 110, 48), c.logo);
        logo.name = QStringLiteral("ppImage1");
        h.elements.push_back(logo);
    }
    Element titulo =
        Element::label(QRectF(120, 0, largura - 120, 26), QStringLiteral("Histórico Pagamento"), Qt::AlignRight);
    titulo.font = fonte(14, true);
    h.elements.push_back(titulo);
    // Adds a bold legend 80 wide and its text 82 to the right of x. Callers that fill the line
    // therefore subtract x + 82: 82 for the left column, 382 for the one at 300.
    auto par = [&](double x, double y, double larguraTexto, const QString& legenda, const QString& texto,
                   const char* nome) {
        Element l = Element::label(QRectF(x, y, 80, 15), legenda);
        l.font = fonte(8, true);
        h.elements.push_back(l);
        Element t = Element::label(QRectF(x + 82, y, larguraTexto, 15), texto);
        t.name = QString::fromLatin1(nome);
        t.font = fonte(8);
        h.elements.push_back(t);
    };
    par(0, 54, largura - 82, QStringLiteral("Empresa:"), c.empresa, "ppEmpresa");
    par(0, 70, 200, QStringLiteral("N° Título:"), c.numeroTitulo, "ppNumeroTitulo");
    par(300, 70, largura - 382, QStringLiteral("Fornecedor:"), c.fornecedor, "ppFornecedor");
    par(0, 86, 200, QStringLiteral("Vencimento:"), relatorio::TextoFormatado(c.vencimento, "dd/mm/yyyy"),
        "ppVencimento");
    par(300, 86, 200, QStringLiteral("Valor:"), valor(c.valor), "ppValor");
    h.elements.push_back(Element::shapeOf(QRectF(0, 104, largura, 2), report::ShapeType::HorizontalLine));

    double x = 0;
    r.detail.height = 14;
    // Heading and detail field take the same x and width, and x then advances by the width really
    // used, so the table is the one place to change a column.
    for (const Coluna& col : kColunas) {
        const double w = col.largura > 0 ? col.largura : largura - x;
        Element t = Element::label(QRectF(x, 110, w, 15), QString::fromUtf8(col.titulo), col.alinhamento);
        t.font = fonte(7.5, true);
        t.padding = 2;
        h.elements.push_back(t);
        // The field name is wrapped in a string_view so that == compares characters and not
        // pointers. Columns that are neither amounts nor the date get an empty format.
        Element v = Element::dataField(QRectF(x, 0, w, 14), col.campo,
                                       col.valor                               ? kFormatoValor
                                       : std::string_view(col.campo) == "DATA" ? QStringLiteral("dd/mm/yyyy")
                                                                               : QString(),
                                       col.alinhamento);
        v.font = fonte(7.5);
        v.padding = 2;
        r.detail.elements.push_back(v);
        x += w;
    }

    // The summary: the title's value and net value, then the three amount lines in the slots the
    // screen's rows give them.
    report::Band& b = r.summary;
    // The last slot starts at 72 and its text is 15 high, ending at 87; the height of 92 covers
    // it. A fourth slot would need a larger number here.
    b.height = topoLinhaResumo(3) + 4;
    b.elements.push_back(Element::shapeOf(QRectF(0, 2, largura, 2), report::ShapeType::HorizontalLine));
    const double xl = largura - 260, xv = largura - 120;
    // Puts a legend and a right-aligned value on one line. A hidden line is still added, only with
    // visible off, and its legend carries the value's name plus "_Legenda".
    auto linha = [&](double topo, const QString& legenda, const QString& texto, const char* nome, bool visivel) {
        Element l = Element::label(QRectF(xl, topo, 140, 15), legenda);
        l.name = QString::fromLatin1(nome) + QStringLiteral("_Legenda");
        l.font = fonte(8, true);
        l.visible = visivel;
        b.elements.push_back(l);
        Element v = Element::label(QRectF(xv, topo, 120, 15), texto, Qt::AlignRight);
        v.name = QString::fromLatin1(nome);
        v.font = fonte(8);
        v.visible = visivel;
        b.elements.push_back(v);
    };
    linha(8, QStringLiteral("Original"), valor(s.original), "ppOriginal", true);
    linha(24, QStringLiteral("Atualizado"), valor(s.atualizado), "ppAtualizado", true);
    const ResumoRelatorio& p = s.linhas;
    // kLiquidado steps in only when no legend was given; a legend that is present but empty stays
    // empty.
    auto legenda = [](const std::optional<std::string>& l) {
        return QString::fromStdString(l.value_or(kLiquidado)).trimmed();
    };
    // The call order does not place these lines, posicao does. Two visible lines with the same
    // position would print over each other.
    linha(topoLinhaResumo(p.nacional.posicao), legenda(p.nacional.legenda), valor(s.liquidadoNacional),
          "ppLiquidadoNacional", p.nacional.visivel);
    linha(topoLinhaResumo(p.estrangeira.posicao), legenda(p.estrangeira.legenda), valor(s.liquidadoEstrangeira),
          "ppLiquidadoEstrangeira", p.estrangeira.visivel);
    linha(topoLinhaResumo(p.emAberto.posicao), QStringLiteral("Em Aberto"), valor(s.emAberto), "ppEmAberto",
          p.emAberto.visivel);

    report::Band& f = r.pageFooter;
    f.height = 22;
    f.elements.push_back(Element::shapeOf(QRectF(0, 0, largura, 2), report::ShapeType::HorizontalLine));
    Element emissao = Element::label(QRectF(0, 4, 52, 15), QStringLiteral("Emissão :"));
    emissao.font = fonte(8);
    f.elements.push_back(emissao);
    // A system value rather than a text made here, so this code reads no clock.
    Element quando = Element::systemValue(QRectF(54, 4, 140, 15), report::SystemValue::PrintDateTime);
    quando.font = emissao.font;
    f.elements.push_back(quando);
    Element rodape = Element::label(QRectF(largura - 300, 4, 300, 15), kRodape, Qt::AlignRight);
    rodape.font = emissao.font;
    f.elements.push_back(rodape);
    return r;
}

// The row source is built from the same report that is laid out, and both stay alive until layout
// returns.
report::Document Prepara(db::Dataset& baixas, const CabecalhoHistorico& c, const ResumoHistorico& s) {
    const report::Report r = Relatorio(c, s);
    const relatorio::DatasetSource fonteDados(baixas, r);
    return report::layout(r, fonteDados);
}

}  // namespace payables::historico
