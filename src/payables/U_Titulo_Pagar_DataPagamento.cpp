/*
 * Prints payment receipts for the titles picked in a grid, asking for a payment date first when
 * the configured layout needs one. ImprimeRecibo drives the path: it records the selection, may
 * show this form as a modal dialog, opens the receipt query and passes a laid-out document to a
 * preview. The page is built as named elements, and for the supplier layouts a beforePrint handler
 * reopens the company and payment queries for the row being printed and writes texts into those
 * elements. The date field and fornecedorAtual_ feed query parameters, so both must be settled
 * before the queries that read them are opened.
 */
#include "U_Titulo_Pagar_DataPagamento.h"

#include <QGridLayout>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "forms/U_Preview.h"
#include "forms/U_Relatorio_Default5.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "recibo_consultas.h"

TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento = nullptr;

using payables::recibo::Leiaute;

namespace {

// The part after the semicolon formats negative amounts, with a leading minus; both parts group
// the thousands and keep two decimals, so 0 still prints its decimals.
constexpr const char* kFormatoValor = "#,0.00;-#,0.00";

// QString::fromStdString reads the bytes as UTF-8, so database and rule texts must arrive here in
// that encoding or their accents are lost.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A value of the row being printed, by column name (null when the data has no such column).
text::Variant valor(const report::PrintContext& c, const char* coluna) {
    // Null is the answer for no data, no current row and an unknown column alike. The handlers can
    // therefore ask for any column without first checking the layout's query for it.
    if (!c.data || c.row < 0) return {};
    const int i = c.data->columnIndex(coluna);
    return i < 0 ? text::Variant() : c.data->value(c.row, i);
}
QString texto(const report::PrintContext& c, const char* coluna) { return q(text::toText(valor(c, coluna))); }
// A null amount counts as zero, so a missing total prints as a zero value instead of stopping the
// receipt.
double numero(const text::Variant& v) { return v.isNull() ? 0.0 : text::toFloat(v); }
QString dinheiro(double v) { return q(text::formatFloat(kFormatoValor, v)); }

// Reads the query's current row. A closed or empty query and a missing column give empty text, so
// a receipt line then keeps its caption with nothing after it.
QString campo(const db::Query& query, const char* nome) {
    if (!query.active() || query.isEmpty()) return {};
    const db::Field* f = query.findField(nome);
    return f ? q(text::toText(f->value())) : QString();
}

// A name the band does not have is skipped silently. The shared filling code relies on this: it
// writes "Vencimento1" for each supplier layout, although the element exists in layout E alone. A
// misspelt name is skipped in the same way.
void poe(report::Band& band, const QString& nome, const QString& t) {
    if (report::Element* e = band.find(nome)) e->text = t;
}
void mostra(report::Band& band, const QString& nome, bool visivel) {
    if (report::Element* e = band.find(nome)) e->visible = visivel;
}

// The name is the link between geometry and content: poe and mostra find the element by it later.
// In the supplier layouts it ends with the copy number, so "Valor1" and "Valor2" are the same
// field on the first and second copy.
report::Element rotulo(const QString& nome, QRectF r, const QString& t = {}, int pontos = 9, bool negrito = false,
                       Qt::Alignment a = Qt::AlignLeft) {
    report::Element e = report::Element::label(r, t, a);
    e.name = nome;
    e.font = QFont(QStringLiteral("Arial"), pontos);
    e.font.setBold(negrito);
    return e;
}
// A label with stretch on, for texts whose length depends on the data, such as the list of titles
// or the payment lines. The height in the rectangle is the one the layout reserves for it.
report::Element paragrafo(const QString& nome, QRectF r, int pontos = 9) {
    report::Element e = rotulo(nome, r, {}, pontos);
    e.stretch = true;
    return e;
}

}  // namespace

// Builds the one-field dialog and gives the queries their database, name and SQL without opening
// them. The handlers that fill the parameters of Q_Recibo and Q_FormaPagamento are attached in
// FormCreate, so that must run before either is opened.
TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QObject* owner)
    : TFilter(owner, "TF_Titulo_Pagar_DataPagamento") {
    setObjectName("F_Titulo_Pagar_DataPagamento");
    setWindowTitle(QStringLiteral("Informe a data"));
    auto* grade = new QGridLayout(clientArea());
    grade->setContentsMargins(12, 12, 12, 12);
    Label1 = new ui::Label(clientArea(), "Label1", QStringLiteral("Data Pagamento"));
    data_pagamento = new ui::Edit(clientArea(), "data_pagamento", "TDateEdit");
    data_pagamento->setEditMask("!99/99/9999;1;_");
    data_pagamento->setFixedWidth(100);
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(data_pagamento, 0, 1);
    grade->setColumnStretch(2, 1);
    resize(280, 110);

    // The SQL is held as std::string because the table mixes constants with texts returned by
    // functions; the string keeps its own copy until setSql has run.
    struct Consulta {
        db::Query* query;
        const char* nome;
        std::string sql;
    };
    const Consulta consultas[] = {
        {&Q_Empresa_Report, "Q_Empresa_Report", payables::recibo::kEmpresaReportSql},
        {&Q_Firma, "Q_Firma", payables::recibo::kFirmaSql},
        {&Q_Recibo, "Q_Recibo", payables::recibo::reciboSql()},
        {&Q_Recibo_layoutA, "Q_Recibo_layoutA", payables::recibo::reciboLayoutASql()},
        {&Q_HistoricoPagamento, "Q_HistoricoPagamento", payables::recibo::historicoPagamentoSql()},
        {&Q_FormaPagamento, "Q_FormaPagamento", payables::recibo::formaPagamentoSql()},
        {&Q_Pagamento, "Q_Pagamento", payables::recibo::pagamentoSql()},
        {&Q_UltimoPagamento, "Q_UltimoPagamento", payables::recibo::kUltimoPagamentoSql},
    };
    for (const Consulta& c : consultas) {
        c.query->setDatabase(DataBase());
        c.query->setName(c.nome);
        c.query->setSql(c.sql);
    }
    // Texts that begin with their caption; the database would take "DATA" for the movement's date.
    for (const char* f : {"TIPO", "DOCUMENTO", "DATA", "VALOR"})
        Q_FormaPagamento.declareField(f, db::FieldClass::String, 80);
}

// The parameters are filled at opening time, not by the callers. Any code that reopens Q_Recibo or
// Q_FormaPagamento thus picks up the date or supplier current at that moment.
void TF_Titulo_Pagar_DataPagamento::FormCreate() {
    TFilter::FormCreate();
    Q_Recibo.events.beforeOpen = [this](db::Dataset& ds) { Q_ReciboBeforeOpen(ds); };
    Q_FormaPagamento.events.beforeOpen = [this](db::Dataset& ds) { Q_FormaPagamentoBeforeOpen(ds); };
}

// Returns no date for an empty field. Other text goes to strToDate, whose exception is left to the
// callers: B_OKClick turns it into a refusal, while the code filling query parameters treats it as
// no date.
std::optional<text::DateTime> TF_Titulo_Pagar_DataPagamento::DataDigitada() const {
    const std::string t = data_pagamento->text().toStdString();
    // Emptiness is judged by digits, not by length, since the masked field can hold its separators
    // with nothing typed. "  /  /    " is empty, whereas "12/  /    " has digits and goes on to
    // the date conversion.
    bool vazia = true;
    for (char ch : t)
        if (ch >= '0' && ch <= '9') vazia = false;
    if (vazia) return std::nullopt;
    return text::strToDate(t);
}

// The time of day is cut off before the date becomes text, and no value clears the field.
// ImprimeRecibo uses this to propose the last payment date.
void TF_Titulo_Pagar_DataPagamento::setDataPagamento(std::optional<text::DateTime> d) {
    data_pagamento->setTextSilently(d ? q(text::dateToStr(text::dateOf(*d))) : QString());
}

// Closes the dialog with a confirmed date, or reports the refusal and leaves it open with the
// focus back on the field. ImprimeRecibo learns the outcome from Confirmado, not from the modal
// result.
void TF_Titulo_Pagar_DataPagamento::B_OKClick(QObject*) {
    std::optional<text::DateTime> d;
    bool valida = true;
    try {
        d = DataDigitada();
    } catch (const std::exception&) {
        valida = false;
    }
    // recusaData is asked only when the text converted; otherwise the fixed message is used,
    // because d would be empty for the wrong reason. A null pointer means the date was accepted.
    if (const char* recusa = valida ? payables::recibo::recusaData(d) : "Informe uma data válida !") {
        ui::MessageDlg(QString::fromUtf8(recusa), ui::MsgType::Error, ui::Buttons::Ok);
        ui::SetFocus(data_pagamento);
        return;
    }
    Confirmado = true;
    setModalResult(ui::mrOk);
    Close();
}

void TF_Titulo_Pagar_DataPagamento::B_CancelaClick(QObject*) {
    Confirmado = false;
    Close();
}

// Runs at each opening of Q_Recibo. dataDoRecibo chooses between the typed date and today's, and
// may also give none, in which case the parameter is sent as null.
void TF_Titulo_Pagar_DataPagamento::Q_ReciboBeforeOpen(db::Dataset&) {
    std::optional<text::DateTime> digitada;
    try {
        digitada = DataDigitada();
    } catch (const std::exception&) {
        digitada.reset();  // refused at OK; here it simply is no date
    }
    db::Param& p = Q_Recibo.paramByName("data");
    if (auto d = payables::recibo::dataDoRecibo(digitada, text::today())) p.setAsDateTime(*d);
    else {
        // The type is set explicitly because a null carries no value from which the parameter
        // could take it.
        p.setDataType(db::FieldClass::DateTime);
        p.clear();
    }
}

void TF_Titulo_Pagar_DataPagamento::Q_FormaPagamentoBeforeOpen(db::Dataset&) {
    // The supplier of the receipt group being printed.
    Q_FormaPagamento.paramByName("codigo_fornecedor").setValue(fornecedorAtual_);
}

// ------------------------------------------------------------------ the receipt flow

void TF_Titulo_Pagar_DataPagamento::ImprimeRecibo(db::Query& titulos, ui::DBGrid* grade) {
    using payables::recibo::Selecao;
    // The whole flow from grid to preview. Each early return leaves without a document: a closed
    // title query and an empty list end silently, a refused selection, a missing payment or a
    // cancelled dialog end it after the user has been told or has chosen so.
    if (!titulos.active()) return;
    // The bookmark of the current row is read only when there is a row; 0 stands in for it on an
    // empty list.
    const Selecao s = payables::recibo::confereSelecao(titulos.rowCount(), grade->selectedBookmarks(),
                                                       titulos.rowCount() > 0 ? titulos.bookmark() : 0);
    if (s == Selecao::SemTitulos) return;
    if (s == Selecao::Recusada) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"), ui::MsgType::Information,
                       ui::Buttons::Ok);
        ui::SetFocus(grade);
        return;
    }

    // The selected titles under key 0; the rows are read where they are, the current row stays.
    LimpaClausulaIn(0);
    const db::Field& chave = titulos.fieldByName("SEQUENCIAL_TITULO_PAGAR");
    // Each selected bookmark is compared with the bookmark of each loaded row, so 2 selected
    // titles in a list of 500 take 1000 comparisons. A bookmark that matches no row adds nothing.
    // valueAt reads the key by row number, which is why the grid's cursor need not move.
    for (db::Bookmark b : grade->selectedBookmarks())
        for (int row = 0; row < titulos.rowCount(); ++row)
            if (titulos.bookmarkAt(row) == b) InsereClausulaIn(0, text::Variant(chave.valueAt(row).toInt64()));

    // The company comes from the grid's current row. The supplier layouts reopen these queries
    // later for the company of the row being printed.
    reabreEmpresa(titulos.fieldByName("CODIGO_EMPRESA").value());

    // The layout is a configuration setting, and it decides the rest of the path: whether a date
    // is asked for, which query supplies the rows and which page is built.
    leiaute_ = payables::recibo::leiauteDe(LeConfiguracao("IMPRIME_RECIBO_PAGAR"));
    if (payables::recibo::pedeData(leiaute_)) {
        Q_UltimoPagamento.close();
        // value() follows the current row, unlike valueAt above. With several titles selected, the
        // proposed date is therefore the last payment of the title under the cursor.
        Q_UltimoPagamento.paramByName("SEQUENCIAL_TITULO_PAGAR").setValue(chave.value());
        Q_UltimoPagamento.open();
        const db::Field& ultima = Q_UltimoPagamento.fieldByName("DATA");
        // An empty result and a row with a null date are treated alike: there is no payment to
        // propose, so the dialog is not shown.
        if (Q_UltimoPagamento.isEmpty() || ultima.isNull()) {
            ui::MessageDlg(QStringLiteral("Não existe Pagamento nesta data!"), ui::MsgType::Warning, ui::Buttons::Ok);
            return;
        }
        setDataPagamento(ultima.asDateTime());
        // The form keeps this flag between uses. Clearing it before ShowModal makes a window
        // closed by any route other than OK count as cancelled, even when the previous receipt was
        // confirmed.
        Confirmado = false;
        ShowModal();
        if (!Confirmado) return;
    }
    // The query is opened after the dialog because the opening of Q_Recibo reads the date field.
    // Closing it first forces a fresh read with the current date and selection.
    db::Query& dados = payables::recibo::porFornecedor(leiaute_) ? Q_Recibo : Q_Recibo_layoutA;
    dados.close();
    dados.open();
    if (payables::recibo::porFornecedor(leiaute_)) {
        // Looks up what was paid to the supplier of the first receipt row; with no row, null is
        // bound instead. The print handlers repeat the lookup for the supplier of their own row.
        reabrePorFornecedor(Q_Recibo.isEmpty() ? text::Variant() : Q_Recibo.fieldByName("CODIGO_FORNECEDOR").value());
        const db::Field& pago = Q_Pagamento.fieldByName("VALOR_PAGO");
        // A null total and a total of zero or less both stop the printing, while 0.01 is enough to
        // go on. The message names the title under the grid's cursor.
        if (pago.isNull() || pago.asFloat() <= 0) {
            ui::MessageDlg(QStringLiteral("Não existe pagamento para o título ") +
                               q(titulos.fieldByName("NUMERO_TITULO").asString()) + "!",
                           ui::MsgType::Warning, ui::Buttons::Ok);
            return;
        }
    }
    const report::Document doc = Prepara(leiaute_);
    TF_Preview* preview = ui::create<TF_Preview>(nullptr);
    // The preview has no owner, so it is destroyed here on leaving the method, also when Execute
    // throws.
    ui::ScopeExit release{[preview] { ui::destroy(preview); }};
    preview->Execute(doc, QStringLiteral("Recibo de Pagamento"));
}

// Besides reopening Q_Pagamento, this remembers the supplier for the opening of Q_FormaPagamento.
// Callers must use it before reading VALOR_PAGO, or they would read the amount of the supplier
// opened before.
void TF_Titulo_Pagar_DataPagamento::reabrePorFornecedor(const text::Variant& fornecedor) {
    fornecedorAtual_ = fornecedor;
    Q_Pagamento.close();
    Q_Pagamento.paramByName("codigo_fornecedor").setValue(fornecedor);
    Q_Pagamento.open();
}

void TF_Titulo_Pagar_DataPagamento::reabreEmpresa(const text::Variant& empresa) {
    // Both statements take the company under the same parameter name, so one loop serves them and
    // the two stay on the same company.
    for (db::Query* query : {&Q_Empresa_Report, &Q_Firma}) {
        query->close();
        query->paramByName("CODIGO_EMPRESA").setValue(empresa);
        query->open();
    }
}

const QImage& TF_Titulo_Pagar_DataPagamento::logo() {
    if (!logoCarregado_) {
        // The flag is set before the attempt, so a logo that fails to load is not tried again for
        // the next picture or the next receipt. Later calls return the same stored image.
        logoCarregado_ = true;
        try {
            logo_ = LogotipoEmpresa();
        } catch (...) {
            logo_ = QImage();  // a logo that cannot be read leaves its place empty
        }
    }
    return logo_;
}

// Works on the rows already in Q_Recibo or Q_Recibo_layoutA, so the one that fits the layout must
// be open before the call. The handlers write to queries and fields of this form while the
// document is being built.
report::Document TF_Titulo_Pagar_DataPagamento::Prepara(Leiaute leiaute) {
    leiaute_ = leiaute;
    if (!payables::recibo::porFornecedor(leiaute)) {
        const report::Report r = leiauteA();
        relatorio::DatasetSource fonte(Q_Recibo_layoutA, r);
        return report::layout(r, fonte);
    }
    const report::Report r = leiauteFornecedor(leiaute);
    relatorio::DatasetSource fonte(Q_Recibo, r);
    return report::layout(r, fonte);
}

// ------------------------------------------------------------------ layouts

report::Report TF_Titulo_Pagar_DataPagamento::leiauteFornecedor(Leiaute leiaute) {
    report::Report r;
    // With no rows there is no document page, instead of an empty receipt form.
    r.printIfEmpty = false;
    r.formatter = relatorio::TextoFormatado;
    const QRectF area = r.page.contentRect();
    const double w = area.width();
    const int vias = payables::recibo::vias(leiaute);
    // The page height is shared by the copies with a gap of 2 after each. With a content height of
    // 1000 and two copies, h is 498 and the copies start at 0 and 500.
    const double h = area.height() / vias - 2;
    // The band takes the page height less 2, whatever the number of copies, so a second row does
    // not fit beside the first and each supplier's receipt starts on its own page.
    r.detail.height = area.height() - 2;
    const bool f = leiaute == Leiaute::F;
    for (int via = 1; via <= vias; ++via) {
        const double y = (via - 1) * (h + 2);
        const QString n = QString::number(via);
        auto& el = r.detail.elements;
        el.push_back(report::Element::shapeOf(QRectF(0, y, w, h - 6), report::ShapeType::Rectangle));
        report::Element logo = report::Element::picture(QRectF(8, y + 6, 120, 48), {});
        logo.name = "Logo" + n;
        el.push_back(logo);
        el.push_back(rotulo("Titulo" + n, QRectF(140, y + 10, 200, 28), QStringLiteral("  Recibo"), 18, true));
        // The copy label makes sense only when there is more than one copy to tell apart.
        if (vias > 1)
            el.push_back(rotulo("Via" + n, QRectF(w - 120, y + 6, 110, 16),
                                via == 1 ? QStringLiteral("1ª Via") : QStringLiteral("2ª Via"), 9, true,
                                Qt::AlignRight));
        el.push_back(
            rotulo("ValorRecebido" + n, QRectF(w - 310, y + 30, 130, 18), QStringLiteral("Valor Recebido"), 10, true));
        el.push_back(rotulo("Rs" + n, QRectF(w - 175, y + 30, 25, 18), QStringLiteral("R$"), 10, true));
        el.push_back(rotulo("Valor" + n, QRectF(w - 150, y + 30, 140, 18), {}, 11, true, Qt::AlignRight));
        el.push_back(rotulo("Empresa" + n, QRectF(8, y + 66, w - 16, 15)));
        el.push_back(rotulo("Filial" + n, QRectF(8, y + 81, w - 16, 15)));
        el.push_back(rotulo("Endereco" + n, QRectF(8, y + 96, w - 16, 15)));
        el.push_back(rotulo("Fone" + n, QRectF(8, y + 111, 200, 15)));
        // Layout F prints the formatted registration, which gets 40 more units of width; the CNPJ
        // beside it moves from 435 to 475. Its width shrinks by the same 40, so in both cases it
        // ends at w - 8.
        el.push_back(rotulo("Inscricao" + n, QRectF(210, y + 111, f ? 260 : 220, 15)));
        el.push_back(rotulo("Cnpj" + n, QRectF(f ? 475 : 435, y + 111, w - (f ? 483 : 443), 15)));
        el.push_back(paragrafo("Declaro" + n, QRectF(8, y + 136, w - 16, 44)));
        el.push_back(paragrafo("Titulos" + n, QRectF(8, y + 182, w - 16, 28)));
        el.push_back(paragrafo("Emissao" + n, QRectF(8, y + 212, w - 16, 28)));
        // The strip below the issue dates is used differently by each layout: due dates in E,
        // payment descriptions in C and D, the note in F. The positions overlap, so these blocks
        // must stay mutually exclusive.
        if (leiaute == Leiaute::E) el.push_back(paragrafo("Vencimento" + n, QRectF(8, y + 242, w - 16, 28)));
        if (leiaute == Leiaute::C || leiaute == Leiaute::D) {
            report::Element caption = rotulo("FormasCaption" + n, QRectF(8, y + 244, w - 16, 15),
                                             QStringLiteral("Através das formas de pagamento:"), 9, true);
            // Caption and list start hidden; historico fills the list and turns both on through
            // mostra when the receipt is printed.
            caption.visible = false;
            el.push_back(caption);
            report::Element formas =
                paragrafo("Formas" + n, QRectF(20, y + 260, w - 28, leiaute == Leiaute::D ? 480 : 62));
            formas.visible = false;
            el.push_back(formas);
        }
        if (leiaute == Leiaute::C) {
            el.push_back(
                rotulo("ObsCaption" + n, QRectF(8, y + 324, w - 16, 15), QStringLiteral("Observações:"), 9, true));
            // Numbers and notes are two columns side by side: the first spans 20 to 170 and the
            // second begins at 170. Changing one width means moving the other.
            el.push_back(paragrafo("ObsNumeros" + n, QRectF(20, y + 340, 150, 62)));
            el.push_back(paragrafo("Obs" + n, QRectF(170, y + 340, w - 178, 62)));
        }
        if (f) {
            el.push_back(paragrafo("Observacao" + n, QRectF(8, y + 244, w - 16, 28)));
            el.push_back(rotulo("FormasCaption" + n, QRectF(8, y + 274, w - 16, 15),
                                QStringLiteral("Através das formas de Pagamento:"), 9, true));
            report::Element formas = paragrafo("Formas" + n, QRectF(20, y + 290, w - 28, 100), 7);
            // A fixed-pitch font gives every character the same width, so positions counted in
            // characters within the payment lines hold on paper.
            formas.font.setFamily(QStringLiteral("Courier New"));
            el.push_back(formas);
        }
        // The closing block is placed upwards from the bottom edge of the rectangle, independent
        // of what stands above. With y = 500 and h = 498, base is 992, the closing sentence starts
        // at 842 and the last line ends at 982, inside the frame.
        const double base = y + h - 6;
        el.push_back(paragrafo("Fecho" + n, QRectF(8, base - 150, w - 16, 28)));
        el.push_back(rotulo("Cidade" + n, QRectF(8, base - 118, w - 16, 15)));
        el.push_back(
            report::Element::shapeOf(QRectF(w / 2, base - 86, w / 2 - 12, 0), report::ShapeType::HorizontalLine));
        el.push_back(rotulo("Assinatura" + n, QRectF(w / 2, base - 84, w / 2 - 12, 14), QStringLiteral("Assinatura"), 8,
                            false, Qt::AlignHCenter));
        el.push_back(rotulo("Nome" + n, QRectF(8, base - 66, w - 16, 14)));
        el.push_back(rotulo("EnderecoFornecedor" + n, QRectF(8, base - 52, w - 16, 14)));
        el.push_back(rotulo("CidadeFornecedor" + n, QRectF(8, base - 38, w - 16, 14)));
        el.push_back(rotulo("Cgc" + n, QRectF(8, base - 24, w - 16, 14)));
    }
    // The logos: each visible picture receives the current company's logo once.
    for (report::Element& e : r.detail.elements)
        if (e.kind == report::Element::Kind::Image && e.visible) e.image = logo();
    // The handler names do not follow the layout letters, so this switch is the place that ties
    // them together. The lambdas hold this form's pointer; the report must not be used after the
    // form is gone.
    switch (leiaute) {
    case Leiaute::B:
        r.detail.beforePrint = [this](report::Band& b, const report::PrintContext& c) {
            ppDetailBand3BeforePrint(b, c);
        };
        break;
    case Leiaute::C:
        r.detail.beforePrint = [this](report::Band& b, const report::PrintContext& c) {
            ppDetailBand1BeforePrint(b, c);
        };
        break;
    case Leiaute::D:
        r.detail.beforePrint = [this](report::Band& b, const report::PrintContext& c) {
            ppGroupHeaderBand2BeforePrint(b, c);
        };
        break;
    case Leiaute::E:
        r.detail.beforePrint = [this](report::Band& b, const report::PrintContext& c) {
            ppDetailBand5BeforePrint(b, c);
        };
        break;
    // Layout F arrives here, as would any further supplier layout without a case of its own.
    default:
        r.detail.beforePrint = [this](report::Band& b, const report::PrintContext& c) {
            ppDetailBand6BeforePrint(b, c);
        };
        break;
    }
    return r;
}

// Fills the texts the supplier layouts have in common. The handlers call it first, because it
// brings Q_Firma to the right company before they read the firm's name, and because F later
// replaces one of the texts written here.
void TF_Titulo_Pagar_DataPagamento::preencheComum(report::Band& band, const report::PrintContext& c, Leiaute leiaute) {
    // Each receipt names the firm of its own group's company.
    reabreEmpresa(valor(c, "CODIGO_EMPRESA"));
    const bool f = leiaute == Leiaute::F;
    const int vias = payables::recibo::vias(leiaute);
    for (int via = 1; via <= vias; ++via) {
        const QString n = QString::number(via);
        poe(band, "Empresa" + n, QStringLiteral("Empresa: ") + campo(Q_Empresa_Report, "RAZAO_SOCIAL"));
        poe(band, "Filial" + n, QStringLiteral("Filial: ") + campo(Q_Empresa_Report, "FILIAL"));
        poe(band, "Endereco" + n, QStringLiteral("Endereço: ") + campo(Q_Empresa_Report, "ENDERECO"));
        poe(band, "Fone" + n, QStringLiteral("Fone/Fax: ") + campo(Q_Empresa_Report, "FAX"));
        poe(band, "Inscricao" + n,
            f ? QStringLiteral("Inscrição Estadual: ") + campo(Q_Empresa_Report, "INSCRICAO_ESTADUAL_FORMATADO")
              : QStringLiteral("Inscr. Est.: ") + campo(Q_Empresa_Report, "INSCRICAO_ESTADUAL"));
        poe(band, "Cnpj" + n, QStringLiteral("CNPJ: ") + campo(Q_Empresa_Report, f ? "CGC_FORMATADO" : "CGC"));
        poe(band, "Titulos" + n, QStringLiteral("Título(s): ") + texto(c, "NUMERO_TITULO"));
        poe(band, "Emissao" + n,
            (f ? QStringLiteral("Data de Emissão: ") : QStringLiteral("Emissão(ões): ")) + texto(c, "EMISSAO"));
        poe(band, "Vencimento" + n, QStringLiteral("Vencimento(s): ") + texto(c, "VENCIMENTO"));
        // The general closing sentence. Layout F overwrites it with the one chosen by fraseFinal,
        // which works because its handler writes after this method.
        poe(band, "Fecho" + n,
            QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável "
                           "quitação, nada mais tendo a receber. "));
        poe(band, "Cidade" + n,
            campo(Q_Firma, f ? "CIDADE_UF" : "CIDADE") + QStringLiteral(", ") + texto(c, "ATUAL_EMISSAO"));
        poe(band, "Nome" + n, QStringLiteral("Nome: ") + texto(c, "RAZAO_SOCIAL_FORNECEDOR"));
        poe(band, "EnderecoFornecedor" + n, QStringLiteral("Endereço: ") + texto(c, "ENDERECO_FORNECEDOR"));
        poe(band, "CidadeFornecedor" + n, QStringLiteral("Cidade: ") + texto(c, "CIDADE_FORNECEDOR"));
        poe(band, "Cgc" + n, QStringLiteral("CPF/CNPJ: ") + texto(c, "CGC"));
    }
}

namespace {

// The value, the importance sentence and the amount in words of every copy.
void poeValor(report::Band& band, int vias, double v, const QString& palavras, const QString& referente,
              const QString& firma, bool f) {
    for (int via = 1; via <= vias; ++via) {
        const QString n = QString::number(via);
        poe(band, "Valor" + n, dinheiro(v));
        // The figure in the sentence comes from the same amount as the value box above. The words
        // are made by the caller, who must build them from that same amount. The flag f changes
        // only the wording, "empresa" in layout F and "firma" elsewhere.
        poe(band, "Declaro" + n,
            (f ? QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa ")
               : QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma ")) +
                firma + QStringLiteral(" a importância líquida de R$ ") + dinheiro(v) + " (" + palavras + ") " +
                referente);
    }
}

}  // namespace

// B: the value paid by this supplier, in figures and in words.
void TF_Titulo_Pagar_DataPagamento::ppDetailBand3BeforePrint(report::Band& band, const report::PrintContext& c) {
    preencheComum(band, c, Leiaute::B);
    // One report can hold several suppliers, so the paid amount is looked up again for the row
    // being printed; the check in ImprimeRecibo covered the first row alone.
    reabrePorFornecedor(valor(c, "CODIGO_FORNECEDOR"));
    const double pago = numero(Q_Pagamento.fieldByName("VALOR_PAGO").value());
    poeValor(band, 2, pago, q(text::valorPorExtenso(pago, Extenso1)), QStringLiteral("referente ao pagamento do(s):"),
             campo(Q_Firma, "RAZAO_SOCIAL"), false);
}

// E: as B, with the due dates.
void TF_Titulo_Pagar_DataPagamento::ppDetailBand5BeforePrint(report::Band& band, const report::PrintContext& c) {
    preencheComum(band, c, Leiaute::E);
    // The due dates need no step here: preencheComum has written them, and layout E is the one
    // whose band has the element to receive them.
    reabrePorFornecedor(valor(c, "CODIGO_FORNECEDOR"));
    const double pago = numero(Q_Pagamento.fieldByName("VALOR_PAGO").value());
    poeValor(band, 2, pago, q(text::valorPorExtenso(pago, Extenso1)), QStringLiteral("referente ao pagamento do(s):"),
             campo(Q_Firma, "RAZAO_SOCIAL"), false);
}

// F: the value paid, the note, the payment events and the closing sentence by liquidation.
void TF_Titulo_Pagar_DataPagamento::ppDetailBand6BeforePrint(report::Band& band, const report::PrintContext& c) {
    preencheComum(band, c, Leiaute::F);
    const text::Variant fornecedor = valor(c, "CODIGO_FORNECEDOR");
    reabrePorFornecedor(fornecedor);
    // Reopened after reabrePorFornecedor, since the opening takes the supplier stored there.
    // Swapping the two would list the payments of the receipt printed before.
    Q_FormaPagamento.close();
    Q_FormaPagamento.open();
    QString linhas;
    for (Q_FormaPagamento.first(); !Q_FormaPagamento.eof(); Q_FormaPagamento.next()) {
        if (!linhas.isEmpty()) linhas += '\n';
        // The first three columns are joined without separators because their texts carry their
        // own captions; two spaces are put before the value alone. campo reads the row the loop
        // stands on.
        linhas += campo(Q_FormaPagamento, "TIPO") + campo(Q_FormaPagamento, "DOCUMENTO") +
                  campo(Q_FormaPagamento, "DATA") + "  " + campo(Q_FormaPagamento, "VALOR");
    }
    const double pago = numero(Q_Pagamento.fieldByName("VALOR_PAGO").value());
    poeValor(band, 2, pago, q(text::valorPorExtenso(pago, Extenso1)), QStringLiteral("referente ao pagamento do(s):"),
             campo(Q_Firma, "RAZAO_SOCIAL"), true);
    const QString fecho = q(payables::recibo::fraseFinal(valor(c, "BAIXA_LIQUIDADA")));
    // The copy numbers are written out, matching the 2 passed to poeValor just above. If the
    // number of copies of F changes, both places have to follow.
    for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) {
        poe(band, "Fecho" + n, fecho);
        poe(band, "Observacao" + n, QStringLiteral("Observação: ") + texto(c, "OBSERVACAO"));
        poe(band, "Formas" + n, linhas);
    }
}

// C and D: the supplier's payments on the dialog's date, their descriptions and notes.
void TF_Titulo_Pagar_DataPagamento::historico(report::Band& band, const report::PrintContext& c, int limite,
                                              int copias) {
    // Cleared at the start so that a supplier without payments on the date prints zero and no
    // reference text, not the figures of the receipt before.
    v_valor_titulo = 0;
    std::string referente;
    Q_HistoricoPagamento.close();
    std::optional<text::DateTime> dia;
    try {
        // The date is taken from the dialog's field again, not from the receipt row. Text that
        // cannot be converted leaves dia empty, and the query then runs with a null date.
        dia = DataDigitada();
    } catch (const std::exception&) {}
    db::Param& data = Q_HistoricoPagamento.paramByName("Data");
    if (dia) data.setAsDateTime(*dia);
    else {
        data.setDataType(db::FieldClass::DateTime);
        data.clear();
    }
    Q_HistoricoPagamento.paramByName("CODIGO_FORNECEDOR").setValue(valor(c, "CODIGO_FORNECEDOR"));
    Q_HistoricoPagamento.open();
    std::vector<payables::recibo::Pagamento> pagamentos;
    if (!Q_HistoricoPagamento.isEmpty()) {
        Q_HistoricoPagamento.first();
        const db::Field& baixa = Q_HistoricoPagamento.fieldByName("DATA_BAIXA");
        const int qtd = static_cast<int>(numero(Q_HistoricoPagamento.fieldByName("QTD_BAIXAS").value()));
        // The reference text is built from the first row: the number of settlements, the
        // settlement date when there is one, and the payment date.
        referente = payables::recibo::textoPagamento(
            qtd, baixa.isNull() ? std::nullopt : std::optional<text::DateTime>(baixa.asDateTime()),
            Q_HistoricoPagamento.fieldByName("DATA_PAGAMENTO").asDateTime());
        // The total is read once from the first row and not added up in the loop, so the query
        // must deliver it there already summed.
        v_valor_titulo = numero(Q_HistoricoPagamento.fieldByName("TOTAL_VALOR_LIQUIDO").value());
        // Nothing has advanced the cursor since first(), so the row used for the total is also the
        // first one collected.
        for (; !Q_HistoricoPagamento.eof(); Q_HistoricoPagamento.next())
            pagamentos.push_back(
                {campo(Q_HistoricoPagamento, "DESCRICAO").toStdString(),
                 campo(Q_HistoricoPagamento, "OBSERVACAO").toStdString(),
                 static_cast<long long>(numero(Q_HistoricoPagamento.fieldByName("SEQUENCIAL_TITULO_PAGAR").value())),
                 campo(Q_HistoricoPagamento, "NUMERO_TITULO").toStdString()});
    }
    // limite goes to listaPagamentos, which turns the payments into three lists: descriptions,
    // notes and title numbers. Layout D has no elements for the last two, and poe drops them
    // there.
    const payables::recibo::Listas listas = payables::recibo::listaPagamentos(pagamentos, limite);
    // Joins the lines with a break between them and none at the ends: "a" and "b" become two
    // lines, and an empty list gives empty text.
    auto junta = [](const std::vector<std::string>& v) {
        QString out;
        for (const std::string& s : v) {
            if (!out.isEmpty()) out += '\n';
            out += q(s);
        }
        return out;
    };
    poeValor(band, copias, v_valor_titulo, q(text::valorPorExtenso(v_valor_titulo, Extenso1)), q(referente),
             campo(Q_Firma, "RAZAO_SOCIAL"), false);
    for (int via = 1; via <= copias; ++via) {
        const QString n = QString::number(via);
        poe(band, "Formas" + n, junta(listas.descricoes));
        // Shown whether or not payments were found; with none, the caption stands above an empty
        // list.
        mostra(band, "Formas" + n, true);
        mostra(band, "FormasCaption" + n, true);
        poe(band, "Obs" + n, junta(listas.observacoes));
        poe(band, "ObsNumeros" + n, junta(listas.numeros));
    }
}

void TF_Titulo_Pagar_DataPagamento::ppDetailBand1BeforePrint(report::Band& band, const report::PrintContext& c) {
    preencheComum(band, c, Leiaute::C);
    // Four is the limit for the lists, in keeping with the low box C reserves for them, and 2 is
    // the number of copies to fill.
    historico(band, c, 4, 2);
}

void TF_Titulo_Pagar_DataPagamento::ppGroupHeaderBand2BeforePrint(report::Band& band, const report::PrintContext& c) {
    preencheComum(band, c, Leiaute::D);
    // D passes -1 as the limit and fills a single copy, whose list box is far taller than that of
    // C.
    historico(band, c, -1, 1);
}

// ------------------------------------------------------------------ layout A

report::Report TF_Titulo_Pagar_DataPagamento::leiauteA() {
    // Each row of Q_Recibo_layoutA is one title and fills one half-page band, so there are no
    // copies and the element names carry no number. With a content height of 1000 the band is 498
    // high, and two of them take 996.
    report::Report r;
    r.printIfEmpty = false;
    r.formatter = relatorio::TextoFormatado;
    const QRectF area = r.page.contentRect();
    const double w = area.width();
    const double h = area.height() / 2 - 2;  // two titles a page
    r.detail.height = h;
    auto& el = r.detail.elements;
    el.push_back(report::Element::shapeOf(QRectF(0, 0, w, h - 8), report::ShapeType::Rectangle));
    el.push_back(rotulo("Titulo", QRectF(0, 10, w, 30), QStringLiteral("R E C I B O"), 18, true, Qt::AlignHCenter));
    // Each pair is a printed caption and the column it shows. The dots are part of the caption and
    // lead the eye to the amount; the caption also serves as the element's name.
    const char* const linhas[][2] = {{"VALOR .....................", "VALOR"},
                                     {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                                     {"DESCONTOS...........", "DESCONTOS"},
                                     {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
    // The four rows start at 56, 74, 92 and 110, and the last ends at 126, clear of the amount in
    // words at 140. A fifth row would run into it.
    double y = 56;
    for (const auto& l : linhas) {
        el.push_back(rotulo(QString::fromUtf8(l[0]), QRectF(w - 330, y, 170, 16), QString::fromUtf8(l[0]), 10));
        el.push_back(rotulo("Rs_" + QString::fromUtf8(l[1]), QRectF(w - 160, y, 25, 16), QStringLiteral("R$"), 10));
        // Data fields take their text from the column by name, with no help from the handler. Only
        // texts composed from several parts, here Extenso and CidadeUf, are plain elements filled
        // at print time.
        report::Element v =
            report::Element::dataField(QRectF(w - 135, y, 125, 16), l[1], kFormatoValor, Qt::AlignRight);
        v.font = QFont(QStringLiteral("Arial"), 10);
        el.push_back(v);
        y += 18;
    }
    el.push_back(rotulo("Importancia", QRectF(8, 140, 150, 16), QStringLiteral("A Importância de :"), 10, true));
    el.push_back(paragrafo("Extenso", QRectF(160, 140, w - 170, 32), 10));
    el.push_back(rotulo("Referente", QRectF(8, 176, 130, 16), QStringLiteral("Referente a:"), 10, true));
    report::Element ref = report::Element::dataField(QRectF(140, 176, w - 150, 16), "NUMERO_TITULO");
    el.push_back(ref);
    el.push_back(rotulo("Banco", QRectF(8, 204, 60, 16), QStringLiteral("BANCO"), 9, true));
    el.push_back(report::Element::dataField(QRectF(70, 204, 80, 16), "CODIGO_BANCO"));
    el.push_back(rotulo("Agencia", QRectF(160, 204, 70, 16), QStringLiteral("AGENCIA"), 9, true));
    el.push_back(report::Element::dataField(QRectF(232, 204, 100, 16), "CODIGO_AGENCIA"));
    el.push_back(rotulo("Conta", QRectF(340, 204, 90, 16), QStringLiteral("C/ CORRENTE"), 9, true));
    el.push_back(report::Element::dataField(QRectF(432, 204, w - 440, 16), "CONTA_CORRENTE_FORNECEDOR"));
    el.push_back(report::Element::dataField(QRectF(8, 232, w - 16, 16), "RAZAO_SOCIAL_FORNECEDOR"));
    el.push_back(report::Element::dataField(QRectF(8, 248, w - 16, 16), "ENDERECO_FORNECEDOR"));
    el.push_back(rotulo("CidadeUf", QRectF(8, 264, w - 16, 16)));
    el.push_back(rotulo("CnpjCpf", QRectF(8, 280, 120, 16), QStringLiteral("CNPJ/CPF:"), 9, true));
    el.push_back(report::Element::dataField(QRectF(130, 280, 200, 16), "CGC"));
    el.push_back(rotulo("FoneCaption", QRectF(340, 280, 50, 16), QStringLiteral("FONE:"), 9, true));
    el.push_back(report::Element::dataField(QRectF(392, 280, w - 400, 16), "FONE"));
    report::Element recebemos = report::Element::dataField(QRectF(8, 316, w - 16, 16), "RECEBEMOS_DE");
    recebemos.font.setBold(true);
    el.push_back(recebemos);
    el.push_back(report::Element::dataField(QRectF(8, 340, w - 16, 16), "DATA_VENCIMENTO_DESC", {}, Qt::AlignRight));
    // Placed from the bottom of the band, while the fields above are placed from the top. With h =
    // 498 the signature line is at 448, below the due-date text that ends at 356.
    el.push_back(report::Element::shapeOf(QRectF(w / 2, h - 50, w / 2 - 12, 0), report::ShapeType::HorizontalLine));
    r.detail.beforePrint = [this](report::Band& b, const report::PrintContext& c) {
        ppGroupHeaderBand4BeforePrint(b, c);
    };
    return r;
}

// A: the words of the title's face value, and its city with its state.
void TF_Titulo_Pagar_DataPagamento::ppGroupHeaderBand4BeforePrint(report::Band& band, const report::PrintContext& c) {
    // The words follow the VALOR column and not VALOR_LIQUIDO, so additions and discounts do not
    // change them. A null value is spelled out as zero.
    poe(band, "Extenso", "(" + q(text::valorPorExtenso(numero(valor(c, "VALOR")), Extenso1)) + ")");
    poe(band, "CidadeUf", texto(c, "CIDADE_FORNECEDOR") + " - " + texto(c, "UF"));
}
