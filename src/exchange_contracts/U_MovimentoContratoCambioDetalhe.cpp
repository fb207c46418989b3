/*
 * Builds the link editor's screen over the list's main query and keeps the current row consistent
 * as its fields are left. Each search button writes the chosen key into the row and then calls the
 * same exit handler that typing would trigger, so lookups, balances and the proposed value follow
 * one path. Q_Total is reopened from the row's current values whenever the contract, invoice or
 * link date changes, and the value proposal and the checks before post read their balances from
 * it. AbreParametro has to run before anything that asks Parametro, which answers 0 while its
 * query is closed. The decisions themselves come from the vinc functions; the methods here gather
 * their inputs and apply their results.
 */
#include "U_MovimentoContratoCambioDetalhe.h"

#include <QGridLayout>
#include <algorithm>
#include <cmath>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_MovimentoContratoCambio.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace {

namespace vinc = exchange_contracts::vinculo;

// The generation-5 search's "Contendo".
constexpr int kContendo = 3;

// Literals with accents are held as UTF-8, and fromStdString below also decodes UTF-8, so both
// overloads give the same text for the same bytes.
QString q(const char* s) { return QString::fromUtf8(s); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// The first two columns may come back null, since only the last two go through NVL. Parametro
// turns a null into 0, so callers see the same answer for all four.
const char* const kParametroSql = R"(SELECT UTILIZA_INTEGRACAO_PRUX, PRUX_PERMITE_EDITAR_CONTRATO,
       NVL(UTILIZA_LIQ_INVOICE_CONTRATO, 0) UTILIZA_LIQ_INVOICE_CONTRATO,
       NVL(PERMITE_INVOICE_OUTRA_EMPRESA, 0) PERMITE_INVOICE_OUTRA_EMPRESA
  FROM KORVA_VEN.PARAMETRO_EXPORTACAO
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// DUAL yields exactly one row, so callers read the three balances without testing for an empty
// result. Of the three, only VALOR_SALDO_FINANCEIRO depends on the date.
const char* const kTotalSql =
    R"(SELECT KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(:ID_MOVIMENTO_CONTRATO_CAMBIO, :ID_INVOICE, :DATA_MOVIMENTO) VALOR_SALDO_FINANCEIRO,
       KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(:ID_MOVIMENTO_CONTRATO_CAMBIO, :ID_CONTRATO_CAMBIO) VALOR_SALDO_CONTRATO,
       KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_APLICACAO(:ID_INVOICE, :ID_MOVIMENTO_CONTRATO_CAMBIO) VALOR_SALDO_APLICACAO
  FROM DUAL)";

// The balance is rounded to cents before DBEdit2Exit tests it: 0.004 becomes 0 and is refused,
// while 0.005 becomes 0.01 and passes. An invoice needs its sales order to be found at all, but a
// missing EMPRESA row only leaves the name out, giving "(5) " for company 5.
const char* const kInvoiceSql = R"(SELECT I.NUMERO_INVOICE,
       ROUND(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE(:ID_MOVIMENTO_CONTRATO_CAMBIO, I.ID_INVOICE, :DATA_MOVIMENTO, :OPERACAO), 2) SALDO,
       '(' || OV.CODIGO_EMPRESA || ') ' || E.RAZAO_SOCIAL EMPRESA_INVOICE_ORDEM,
       OV.CODIGO_EMPRESA CODIGO_EMPRESA_INVOICE
  FROM KORVA_VEN.INVOICE I
  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = OV.CODIGO_EMPRESA
 WHERE I.ID_INVOICE = :ID_INVOICE)";

// There is one row even when the function returns null, so the reader has to test the field for
// null and not the query for emptiness.
const char* const kCotacaoSql = R"(SELECT KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, :DATA) VALOR_INDICE FROM DUAL)";

// The contract as the editor shows it; :CODIGO_EMPRESA NULL reads it in any company.
std::string contratoSql() {
    // The alias given to sqlNumeroContrato must match the one in the FROM clause. The left join
    // keeps a contract whose MOEDA has no INDICE row: it is still found, with null CIFRA and
    // CODIGO_INDICE.
    return "SELECT C.ID_CONTRATO_CAMBIO, " + exchange_contracts::sqlNumeroContrato("C") +
           R"( NUMERO_CONTRATO, I.CIFRA, I.CODIGO_INDICE, C.VALOR_CAMBIO
  FROM KORVA_FIN.CONTRATO_CAMBIO C
  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.MOEDA
 WHERE C.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO
   AND (:CODIGO_EMPRESA IS NULL OR C.CODIGO_EMPRESA = :CODIGO_EMPRESA))";
}

// The notas of the invoice: those of its containers' orders and those re-invoiced for them.
const char* const kNotasSql = R"(SELECT DISTINCT NS.SEQUENCIAL_NOTA_SAIDA, NS.NUMERO_NOTA, NS.SERIE, NS.DATA_EMISSAO,
       NS.VALOR_TOTAL, NS.CODIGO_INDICE, CT.CAMBIO, CT.VALOR_TAXA_CAMBIO, OV.CODIGO_INDICE INDICE_PEDIDO
  FROM KORVA_VEN.CONTAINER CT
  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = CT.SEQUENCIAL_PEDIDO
  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = NS.SEQUENCIAL_PEDIDO
 WHERE CT.ID_INVOICE = :ID_INVOICE
UNION
SELECT DISTINCT NS.SEQUENCIAL_NOTA_SAIDA, NS.NUMERO_NOTA, NS.SERIE, NS.DATA_EMISSAO,
       NS.VALOR_TOTAL, NS.CODIGO_INDICE, CT.CAMBIO, CT.VALOR_TAXA_CAMBIO, OV.CODIGO_INDICE INDICE_PEDIDO
  FROM KORVA_VEN.CONTAINER CT
  JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.SEQUENCIAL_PEDIDO = CT.SEQUENCIAL_PEDIDO
  JOIN KORVA_VEN.BOLETIM_PEDIDO_REFATURADO BR ON BR.ID_BOLETIM_OCORRENCIA_DEV = BO.ID_BOLETIM_OCORRENCIA_DEV
  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = BR.SEQUENCIAL_PEDIDO
  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = NS.SEQUENCIAL_PEDIDO
 WHERE CT.ID_INVOICE = :ID_INVOICE)";

// Wraps the nota union as an inline view so that the number filter applies to both of its halves.
// The order matters: if several notas share a number, the lowest SEQUENCIAL_NOTA_SAIDA comes
// first, and LocalizaNota takes the first row. The fm mask drops padding and trailing zeros, so
// with a point for groups and a comma for decimals 1234.5 is written 1.234,5.
std::string notaPorNumeroSql() {
    return std::string(R"(SELECT N.SEQUENCIAL_NOTA_SAIDA,
       'NF: ' || N.NUMERO_NOTA || ' Serie: ' || N.SERIE || ' Valor: ' || IX.CIFRA || ' ' ||
       TO_CHAR(N.VALOR_TOTAL, 'fm9G999G999G999D99') DESC_NOTA_SAIDA
  FROM ()") +
           kNotasSql + R"() N
  LEFT JOIN KORVA_FIN.INDICE IX ON IX.CODIGO_INDICE = N.CODIGO_INDICE
 WHERE N.NUMERO_NOTA = :NUMERO_NOTA
 ORDER BY N.SEQUENCIAL_NOTA_SAIDA)";
}

// Drops the time of day, and turns a null into a default DateTime, the "empty" value of the two
// liquidation date members.
text::DateTime diaDe(const db::Field& f) { return f.isNull() ? text::DateTime{} : text::dateOf(f.asDateTime()); }

}  // namespace

// lista_ stays null when the owner is not the link list. The controls are still built, but
// FormCreate then attaches no dataset and lista() throws when the list is needed.
TF_MovimentoContratoCambioDetalhe::TF_MovimentoContratoCambioDetalhe(QObject* owner)
    : TF_DetailGrid5(owner, "TF_MovimentoContratoCambioDetalhe"),
      lista_(dynamic_cast<TF_MovimentoContratoCambio*>(owner)) {
    setObjectName("F_MovimentoContratoCambioDetalhe");
    setWindowTitle(q("Detalhes Movimento de Contratos de Câmbio"));
    resize(640, 330);

    B_DesfazLiquidacao = new ui::SpeedButton(ToolBar1, "B_DesfazLiquidacao", q("&Desfaz Liquidação"));
    B_DesfazLiquidacao->setHint(q("Desfazer a Liquidação"));
    B_DesfazLiquidacao->setGlyph(ui::glyph(ui::Glyph::Cancel));
    ToolBar1->addButton(B_DesfazLiquidacao);

    DS_MainTable = new ui::DataSource(this, "DS_MainTable");
    // Q_Total belongs to the editor and can be attached now. DS_MainTable gets its dataset in
    // FormCreate, because that query belongs to the list.
    DS_Total = new ui::DataSource(this, "DS_Total", &Q_Total);
    using ui::grid_table::Kind;
    // One grid is shared by several steps, so a row number used in one must stay free in the
    // others. The first table leaves rows 2 and 5 for the balances, row 4 for pnlTop2 and columns
    // 2 and 3 of row 9 for the check box.
    auto* g = new QGridLayout;
    // The last entry of a row is the member that receives the created control. The handlers
    // further down are attached through those members, so the tables have to be filled first.
    ui::grid_table::fill(*g, this, DS_MainTable,
                         {
                             {Kind::Label, "lblCodigo", "Código", 0, 0},
                             {Kind::Shown, "DBEditID", "ID_MOVIMENTO_CONTRATO_CAMBIO", 0, 1, 1, DBEditID},
                             {Kind::Label, "lblEmpresaTitulo", "Empresa", 0, 2},
                             {Kind::Label, "lblEmpresa", "", 0, 3, 1, lblEmpresa},
                             {Kind::Label, "lblContrato", "Contrato Cambio", 1, 0},
                             {Kind::Edit, "DBEdit1", "ID_CONTRATO_CAMBIO", 1, 1, 1, DBEdit1},
                             {Kind::Button, "SpeedButton1", "", 1, 2, 1, SpeedButton1},
                             {Kind::Shown, "DBEditNUMERO_CONTRATO", "NUMERO_CONTRATO", 1, 3, 1, DBEditNUMERO_CONTRATO},
                             {Kind::Label, "lblInvoice", "Invoice", 3, 0},
                             {Kind::Edit, "DBEdit2", "ID_INVOICE", 3, 1, 1, DBEdit2},
                             {Kind::Button, "SpeedButton2", "", 3, 2, 1, SpeedButton2},
                             {Kind::Shown, "DBEditNUMERO_INVOICE", "NUMERO_INVOICE", 3, 3, 1, DBEditNUMERO_INVOICE},
                             {Kind::Label, "lblDataVinculacao", "Data Vinculação", 6, 0},
                             {Kind::DateEdit, "cxDBDateEdit1", "DATA_MOVIMENTO", 6, 1, 1, cxDBDateEdit1},
                             {Kind::Label, "lblNotaFiscal", "Nota Fiscal", 7, 0},
                             {Kind::Edit, "edtNotaFiscal", "NOTA_SAIDA", 7, 1, 1, edtNotaFiscal},
                             {Kind::Button, "btnNotaFiscal", "", 7, 2, 1, btnNotaFiscal},
                             {Kind::Shown, "DBEditDESC_NOTA_SAIDA", "DESC_NOTA_SAIDA", 7, 3, 1, DBEditDESC_NOTA_SAIDA},
                             {Kind::Label, "lblDataLiquidacao", "Data Liquidação", 8, 0},
                             {Kind::DateEdit, "cxDBDateEdit2", "DATA_LIQUIDACAO", 8, 1, 1, cxDBDateEdit2},
                             {Kind::Label, "lblCotacao", "Cotação", 8, 2},
                             {Kind::NumEdit, "edtCotacao", "TAXA_CONVERSAO", 8, 3, 1, edtCotacao},
                             {Kind::Label, "Label6", "Valor", 9, 0, 1, Label6},
                             {Kind::NumEdit, "DBEdit3", "VALOR", 9, 1, 1, DBEdit3},
                         });
    // The balances are Q_Total's.
    ui::grid_table::fill(
        *g, this, DS_Total,
        {
            {Kind::Label, "lblSaldoContrato", "Saldo do Contrato a Vincular", 2, 0},
            {Kind::ShownNum, "DBEditVALOR_SALDO_CONTRATO", "VALOR_SALDO_CONTRATO", 2, 1, 1, DBEditVALOR_SALDO_CONTRATO},
            {Kind::Label, "lblSaldoInvoice", "Saldo Financeiro Invoice", 5, 0},
            {Kind::ShownNum, "DBEditVALOR_SALDO_APLICACAO", "VALOR_SALDO_APLICACAO", 5, 1, 1,
             DBEditVALOR_SALDO_APLICACAO},
        });
    pnlTop2 = new ui::Panel(this, "pnlTop2");
    auto* p2 = new QGridLayout(pnlTop2);
    p2->setContentsMargins(0, 0, 0, 0);
    ui::grid_table::fill(
        *p2, pnlTop2, DS_MainTable,
        {
            {Kind::Label, "lblEmpresaInvoice", "Empresa da Invoice", 0, 0},
            {Kind::Shown, "DBEditEMPRESA_INVOICE_ORDEM", "EMPRESA_INVOICE_ORDEM", 0, 1, 1, DBEditEMPRESA_INVOICE_ORDEM},
        });
    ui::grid_table::spaced(*g);
    ui::grid_table::spaced(*p2);
    // The panel's caption column is as wide as the screen's, so the invoice's company starts where
    // the other fields do.
    const int rotulos = std::max(ui::grid_table::widestIn(*g, 0), ui::grid_table::widestIn(*p2, 0));
    g->setColumnMinimumWidth(0, rotulos);
    p2->setColumnMinimumWidth(0, rotulos);
    g->addWidget(pnlTop2, 4, 0, 1, 4);
    // Hidden until atualizaPnlTop2 finds that the invoice belongs to a company other than the
    // chosen one.
    pnlTop2->setVisible(false);
    DBCheckBoxADIANTAMENTO = new ui::DBCheckBox(this, "DBCheckBoxADIANTAMENTO", q("Adiantamento"));
    DBCheckBoxADIANTAMENTO->ValueChecked = "1";
    DBCheckBoxADIANTAMENTO->ValueUnchecked = "0";
    DBCheckBoxADIANTAMENTO->bind(DS_MainTable, "ADIANTAMENTO");
    g->addWidget(DBCheckBoxADIANTAMENTO, 9, 2, 1, 2);
    g->setColumnStretch(3, 1);
    // Row 10 holds no control. It takes the spare height, so rows 0 to 9 stay together at the top
    // when the window grows; column 3 does the same for the width.
    g->setRowStretch(10, 1);
    ClientLayout->addLayout(g, 1);

    Q_Parametro.setName("Q_Parametro");
    Q_Parametro.setSql(kParametroSql);
    Q_Total.setName("Q_Total");
    Q_Total.setSql(kTotalSql);
    Q_Invoice.setName("Q_Invoice");
    Q_Invoice.setSql(kInvoiceSql);
    Q_Cotacao.setName("Q_Cotacao");
    Q_Cotacao.setSql(kCotacaoSql);

    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    edtNotaFiscal->OnExit = [this](QObject* s) { edtNotaFiscalExit(s); };
    cxDBDateEdit1->OnExit = [this](QObject* s) { cxDBDateEdit1Exit(s); };
    cxDBDateEdit2->OnEnter = [this](QObject* s) { cxDBDateEdit2Enter(s); };
    cxDBDateEdit2->OnExit = [this](QObject* s) { cxDBDateEdit2Exit(s); };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    btnNotaFiscal->OnClick = [this](QObject* s) { btnNotaFiscalClick(s); };
    B_DesfazLiquidacao->OnClick = [this](QObject* s) { B_DesfazLiquidacaoClick(s); };
    // The key search depends on the button's enabled state, so a contract or invoice that aplica
    // has locked cannot be replaced from the keyboard either.
    ui::bindSearchKey(*DBEdit1, *SpeedButton1, [this] { return SpeedButton1->isEnabled(); });
    ui::bindSearchKey(*DBEdit2, *SpeedButton2, [this] { return SpeedButton2->isEnabled(); });
    // No condition here: aplica never disables the nota's button or field.
    ui::bindSearchKey(*edtNotaFiscal, *btnNotaFiscal);
}

TF_MovimentoContratoCambioDetalhe::~TF_MovimentoContratoCambioDetalhe() {
    for (db::Query* qy : {&Q_Parametro, &Q_Total, &Q_Invoice, &Q_Cotacao}) qy->close();
}

// The editor's own queries have no database until this runs, so none of them may be opened from
// the constructor.
void TF_MovimentoContratoCambioDetalhe::FormCreate() {
    TF_DetailGrid5::FormCreate();
    for (db::Query* qy : {&Q_Parametro, &Q_Total, &Q_Invoice, &Q_Cotacao}) qy->setDatabase(DataBase());
    // The editor works on the list's own dataset and not on a copy, so edits, posts and cancels
    // made here act on the list's row.
    if (lista_) DS_MainTable->setDataset(&lista_->MainTable);
    FirstTabField = DBEdit2;
}

// Turns a missing list into a readable dataset error instead of a null dereference. Code that can
// do without the list, such as FormShow's company caption, tests lista_ directly.
TF_MovimentoContratoCambio& TF_MovimentoContratoCambioDetalhe::lista() const {
    if (!lista_) throw db::DatasetError("A lista de movimentos não está aberta");
    return *lista_;
}

// Returns the live field of the current row, so a reference kept by a caller shows later changes
// to that field.
db::Field& TF_MovimentoContratoCambioDetalhe::campo(std::string_view name) const {
    if (!MainTable) throw db::DatasetError("O movimento não está aberto");
    return MainTable->fieldByName(name);
}

bool TF_MovimentoContratoCambioDetalhe::novo() const {
    return MainTable && MainTable->state() == db::DatasetState::Insert;
}

// Needed before a search writes its result: the exit handlers called next return at once when the
// row is not in edit mode.
void TF_MovimentoContratoCambioDetalhe::garanteEdicao() {
    if (MainTable && !MainTable->inEditMode()) MainTable->edit();
}

// A closed query, a company without a parameter row and a null column all read as 0. For such a
// company PERMITE_INVOICE_OUTRA_EMPRESA is therefore 0, and PesquisaInvoice keeps to the company
// and its branches.
int TF_MovimentoContratoCambioDetalhe::Parametro(const char* nome) const {
    if (!Q_Parametro.active() || Q_Parametro.isEmpty()) return 0;
    const db::Field& f = Q_Parametro.fieldByName(nome);
    return f.isNull() ? 0 : static_cast<int>(f.asInteger());
}

// Uses the company stored in the row, while the contract lookups use the company chosen in the
// list.
void TF_MovimentoContratoCambioDetalhe::AbreParametro() {
    Q_Parametro.close();
    Q_Parametro.paramByName("CODIGO_EMPRESA").setValue(campo("CODIGO_EMPRESA").value());
    Q_Parametro.open();
}

// Reads the row as it stands, including values typed but not yet posted. It must run again after a
// change to the contract, invoice or date and before the balances are used.
void TF_MovimentoContratoCambioDetalhe::AbreTotal() {
    const db::Field& data = campo("DATA_MOVIMENTO");
    // A date counts as missing when null or when its day number is 0 or less. The server's date
    // and time then stand in, so the financial balance is still asked for a real moment.
    const bool semData = data.isNull() || data.asDateTime().days <= 0;
    Q_Total.close();
    Q_Total.paramByName("ID_MOVIMENTO_CONTRATO_CAMBIO").setValue(campo("ID_MOVIMENTO_CONTRATO_CAMBIO").value());
    Q_Total.paramByName("ID_INVOICE").setValue(campo("ID_INVOICE").value());
    Q_Total.paramByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
    Q_Total.paramByName("DATA_MOVIMENTO").setValue(semData ? text::Variant(DataHoraServidor()) : data.value());
    Q_Total.open();
    for (const char* f : {"VALOR_SALDO_FINANCEIRO", "VALOR_SALDO_CONTRATO", "VALOR_SALDO_APLICACAO"})
        Q_Total.fieldByName(f).setDisplayFormat("##,###,##0.00");
}

// Reads CIFRA from the row, so the contract's currency must be stored there first. A CIFRA of
// "US$" gives "Valor (US$)"; an empty one gives plain "Valor".
void TF_MovimentoContratoCambioDetalhe::atualizaLabelValor() {
    const std::string cifra = campo("CIFRA").asString();
    Label6->SetCaption(cifra.empty() ? q("Valor") : q("Valor (" + cifra + ")"));
}

// Shows the invoice's company only when it tells the user something. With the parameter at 1 and
// company 1 chosen, an invoice of company 2 shows the panel and one of company 1 hides it. A null
// company counts as 0 and hides it too.
void TF_MovimentoContratoCambioDetalhe::atualizaPnlTop2() {
    const db::Field& empresa = campo("CODIGO_EMPRESA_INVOICE");
    const std::int64_t codigo = empresa.isNull() ? 0 : empresa.asInteger();
    pnlTop2->setVisible(Parametro("PERMITE_INVOICE_OUTRA_EMPRESA") == 1 && codigo > 0 &&
                        codigo != lista().EmpresaEscolhida());
}

// Puts one computed set of permissions on the controls. Each action that has both a B_ button and
// a second entry, such as B_Novo and Novo1, gets the same flag on both, so neither stays open when
// the other is closed.
void TF_MovimentoContratoCambioDetalhe::aplica(const vinc::Habilitacao& h) {
    auto campoUi = [](ui::DBEdit* c, const vinc::Campo& k) {
        c->SetEnabled(k.habilitado);
        c->SetReadOnly(k.somenteLeitura);
        // Grey covers both cases, disabled and read-only, so a field is white only when it can be
        // typed in.
        c->SetColor(k.somenteLeitura || !k.habilitado ? ui::clBtnFace : ui::clWhite);
    };
    campoUi(DBEdit1, h.contrato);
    campoUi(DBEdit2, h.invoice);
    campoUi(cxDBDateEdit1, h.dataMovimento);
    campoUi(cxDBDateEdit2, h.dataLiquidacao);
    campoUi(DBEdit3, h.valor);
    campoUi(edtCotacao, h.cotacao);
    SpeedButton1->SetEnabled(h.buscaContrato);
    SpeedButton2->SetEnabled(h.buscaInvoice);
    DBCheckBoxADIANTAMENTO->SetEnabled(h.adiantamento);
    B_Novo->SetEnabled(h.novo);
    Novo1->SetEnabled(h.novo);
    B_Grava->SetEnabled(h.grava);
    Grava1->SetEnabled(h.grava);
    // In the view-only look nothing is written, the undo neither.
    B_DesfazLiquidacao->SetEnabled(h.desfaz && !SalvarBloqueado());
}

// The order counts: the parameters are opened before the integration lock and pnlTop2 read them,
// and the permissions are applied after a new row's contract has been looked up.
void TF_MovimentoContratoCambioDetalhe::FormShow(QObject* sender) {
    TF_DetailGrid5::FormShow(sender);
    if (!MainTable) return;
    AbreParametro();
    // Both dates start from the stored one, so they are equal until the liquidation field is
    // entered and left.
    oldDataLiquidacao = newDataLiquidacao = diaDe(campo("DATA_LIQUIDACAO"));
    atualizaLabelValor();
    lblEmpresa->SetCaption(lista_ && lista_->Q_Empresa.active() && lista_->Q_Empresa.currentRow() >= 0
                               ? q(lista_->Q_Empresa.fieldByName("RAZAO_SOCIAL").asString())
                               : QString());
    const bool eNovo = novo();
    // A new row can arrive with its contract already filled in, and this fetches its number,
    // currency and balances as if the field had been left. The handler aborts when the contract is
    // not found, hence the guard around it.
    if (eNovo) ui::guard([this] { DBEdit1Exit(DBEdit1); });
    const vinc::Estado estado{
        eNovo, !campo("DATA_LIQUIDACAO").isNull(),
        vinc::bloqueioIntegracao(Parametro("UTILIZA_INTEGRACAO_PRUX"), Parametro("PRUX_PERMITE_EDITAR_CONTRATO"))};
    aplica(vinc::habilitacao(estado));
    // Runs for new rows too, although DBEdit1Exit opens the same query, because that handler can
    // abort before reaching its own call.
    AbreTotal();
    atualizaPnlTop2();
}

// ------------------------------------------------------------------ the contract

void TF_MovimentoContratoCambioDetalhe::propoeValor(const text::Variant& saldoInvoice) {
    // The contract's balance is taken from Q_Total as last opened, so AbreTotal has to come first.
    // The rule also receives whether the row is new and what VALOR already holds; when it returns
    // nothing, VALOR keeps its content.
    const auto valor = vinc::valorProposto(novo(), campo("VALOR").value(), saldoInvoice,
                                           Q_Total.fieldByName("VALOR_SALDO_CONTRATO").value());
    if (valor) campo("VALOR").setAsFloat(*valor);
}

// Looks the contract up within the chosen company and copies its number and currency into the row.
// An empty contract id skips the lookup, but the balances are still refreshed and a value may
// still be proposed.
void TF_MovimentoContratoCambioDetalhe::DBEdit1Exit(QObject*) {
    if (!MainTable || !MainTable->inEditMode()) return;
    if (!campo("ID_CONTRATO_CAMBIO").isNull()) {
        db::Query c(DataBase());
        c.setSql(contratoSql());
        c.paramByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
        c.paramByName("CODIGO_EMPRESA").setAsInteger(lista().EmpresaEscolhida());
        c.open();
        if (c.isEmpty()) {
            ui::MessageDlg(q(vinc::kContratoNaoLocalizado), ui::MsgType::Warning, ui::Buttons::Ok);
            campo("NUMERO_CONTRATO").clear();
            Label6->SetCaption(q("Valor"));
            // The abort has to leave the method here, since the lines below read the first row of
            // a result that is empty. It also keeps the balances and the value as they were.
            db::silentAbort();
        }
        campo("NUMERO_CONTRATO").setValue(c.fieldByName("NUMERO_CONTRATO").value());
        campo("CIFRA").setValue(c.fieldByName("CIFRA").value());
        campo("CODIGO_INDICE").setValue(c.fieldByName("CODIGO_INDICE").value());
        atualizaLabelValor();
        // Kept outside the row as well, where the liquidation rate looks for the currency first.
        codigo_indice = c.fieldByName("CODIGO_INDICE").value();
    }
    AbreTotal();
    propoeValor(Q_Total.fieldByName("VALOR_SALDO_FINANCEIRO").value());
}

// The filter tests the full balance while the shown column is cut to two decimals, not rounded:
// 1234.567 appears as 1234.56, and a balance of 0.004 is listed as 0.00. The movement's id is
// passed to the balance function in both places, so that filter and column speak of the same
// balance.
text::Variant TF_MovimentoContratoCambioDetalhe::PesquisaContrato() {
    const std::string sql = "SELECT C.ID_CONTRATO_CAMBIO \"Código\", " + exchange_contracts::sqlNumeroContrato("C") +
                            R"( "Contrato",
       TO_CHAR(TRUNC(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(:ID_MOVIMENTO, C.ID_CONTRATO_CAMBIO), 2), 'FM9999999999999990.00') "Saldo"
  FROM KORVA_FIN.CONTRATO_CAMBIO C
 WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(:ID_MOVIMENTO, C.ID_CONTRATO_CAMBIO) > 0)";
    return PesquisaGlobal5().Open(sql,
                                  {{"ID_MOVIMENTO", campo("ID_MOVIMENTO_CONTRATO_CAMBIO").value()},
                                   {"CODIGO_EMPRESA", text::Variant(lista().EmpresaEscolhida())}},
                                  1, "", pgWordSearch, kContendo, 2);
}

void TF_MovimentoContratoCambioDetalhe::SpeedButton1Click(QObject*) {
    if (!MainTable || !SpeedButton1->isEnabled()) return;
    const text::Variant id = PesquisaContrato();
    // Tested before garanteEdicao, so a search closed without a choice does not put the row into
    // edit mode.
    if (id.isNull()) return;
    garanteEdicao();
    campo("ID_CONTRATO_CAMBIO").setValue(id);
    // Called directly so that a chosen contract goes through the same lookup, balance refresh and
    // value proposal as a typed one.
    DBEdit1Exit(DBEdit1);
}

// ------------------------------------------------------------------ the invoice

void TF_MovimentoContratoCambioDetalhe::DBEdit2Exit(QObject*) {
    if (!MainTable || !MainTable->inEditMode()) return;
    const db::Field& data = campo("DATA_MOVIMENTO");
    // Closed and bound afresh on each exit. The query also runs for an empty ID_INVOICE; the
    // comparison with null then matches no row, which leads to the branch that clears the company
    // fields.
    Q_Invoice.close();
    Q_Invoice.paramByName("ID_INVOICE").setValue(campo("ID_INVOICE").value());
    Q_Invoice.paramByName("ID_MOVIMENTO_CONTRATO_CAMBIO").setValue(campo("ID_MOVIMENTO_CONTRATO_CAMBIO").value());
    Q_Invoice.paramByName("DATA_MOVIMENTO").setValue(data.isNull() ? text::Variant(DataHoraServidor()) : data.value());
    Q_Invoice.paramByName("OPERACAO").setAsString(lista().OperacaoContrato);
    Q_Invoice.open();
    if (!Q_Invoice.isEmpty()) {
        const db::Field& saldo = Q_Invoice.fieldByName("SALDO");
        // The null test comes first because a null balance is refused just like zero or less. The
        // refusal happens before the company fields are written, so they keep their previous
        // values.
        if (saldo.isNull() || saldo.asFloat() <= 0) {
            ui::MessageDlg(q(vinc::kInvoiceSemSaldoInformada), ui::MsgType::Warning, ui::Buttons::Ok);
            campo("NUMERO_INVOICE").clear();
            db::silentAbort();
        }
        campo("EMPRESA_INVOICE_ORDEM").setValue(Q_Invoice.fieldByName("EMPRESA_INVOICE_ORDEM").value());
        campo("CODIGO_EMPRESA_INVOICE").setValue(Q_Invoice.fieldByName("CODIGO_EMPRESA_INVOICE").value());
    } else {
        // An invoice that is not found gives no message here. Its company is cleared, which makes
        // atualizaPnlTop2 hide the panel.
        campo("EMPRESA_INVOICE_ORDEM").clear();
        campo("CODIGO_EMPRESA_INVOICE").clear();
    }
    if (!campo("ID_INVOICE").isNull())
        campo("NUMERO_INVOICE")
            .setValue(Q_Invoice.isEmpty() ? text::Variant() : Q_Invoice.fieldByName("NUMERO_INVOICE").value());
    // Has to follow the assignments above, since it decides on the CODIGO_EMPRESA_INVOICE just
    // stored in the row.
    atualizaPnlTop2();
    AbreTotal();
    // The invoice side of the proposal is VALOR_SALDO_APLICACAO here, while the contract's exit
    // passes VALOR_SALDO_FINANCEIRO. The contract side is the same in both.
    propoeValor(Q_Total.fieldByName("VALOR_SALDO_APLICACAO").value());
}

text::Variant TF_MovimentoContratoCambioDetalhe::PesquisaInvoice() {
    std::string sql = R"(SELECT I.ID_INVOICE "Código", I.NUMERO_INVOICE "Invoice", OV.CODIGO_EMPRESA "Empresa",
       E.RAZAO_SOCIAL "Razao Social"
  FROM KORVA_VEN.INVOICE I
  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = OV.CODIGO_EMPRESA)";
    Vinculos binds;
    // Only a parameter of 0 limits the search to the chosen company and its FILIAL rows. The bind
    // is added together with the clause that names it, so in the wide search both are absent.
    if (Parametro("PERMITE_INVOICE_OUTRA_EMPRESA") == 0) {
        sql += R"(
 WHERE (OV.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR OV.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F
                                  WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA)))";
        binds.emplace_back("CODIGO_EMPRESA", text::Variant(lista().EmpresaEscolhida()));
    }
    sql += "\n ORDER BY I.Numero_Invoice";
    return PesquisaGlobal5().Open(sql, binds, 1, "", pgWordSearch, kContendo, 2);
}

void TF_MovimentoContratoCambioDetalhe::SpeedButton2Click(QObject*) {
    if (!MainTable || !SpeedButton2->isEnabled()) return;
    const text::Variant id = PesquisaInvoice();
    if (id.isNull()) return;
    garanteEdicao();
    campo("ID_INVOICE").setValue(id);
    DBEdit2Exit(DBEdit2);
}

// ------------------------------------------------------------------ the nota fiscal

bool TF_MovimentoContratoCambioDetalhe::LocalizaNota() {
    // Searches only among the notas of the row's invoice, so the same number on another invoice
    // does not match. The exit handler and the checks before post share this lookup.
    db::Query n(DataBase());
    n.setSql(notaPorNumeroSql());
    n.paramByName("ID_INVOICE").setValue(campo("ID_INVOICE").value());
    n.paramByName("NUMERO_NOTA").setValue(campo("NOTA_SAIDA").value());
    n.open();
    // Nothing in the row changes when there is no match; clearing the rejected number is left to
    // the caller.
    if (n.isEmpty()) return false;
    campo("SEQUENCIAL_NOTA_SAIDA").setValue(n.fieldByName("SEQUENCIAL_NOTA_SAIDA").value());
    campo("DESC_NOTA_SAIDA").setValue(n.fieldByName("DESC_NOTA_SAIDA").value());
    return true;
}

// Returns the nota's number, the first column, and not its key, so the caller has to run the
// lookup by number afterwards. The rate column takes the container's own rate when CAMBIO is 'N',
// 1 when the order is in the national currency, and otherwise the index on the issue date. A zero
// or null rate is shown as 1: with CAMBIO 'N', 5.20 stays 5.20 and 0 becomes 1.
text::Variant TF_MovimentoContratoCambioDetalhe::PesquisaNotaFiscal() {
    const std::string sql = std::string(
                                R"(SELECT N.NUMERO_NOTA "Número", N.SERIE "Série", N.DATA_EMISSAO "Data Emissão",
       IX.CIFRA "Moeda", N.VALOR_TOTAL "Valor Nota",
       NVL(NULLIF(CASE WHEN N.CAMBIO = 'N' THEN N.VALOR_TAXA_CAMBIO
                       WHEN N.INDICE_PEDIDO = (SELECT K.MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA K) THEN 1
                       ELSE KORVA_FIN.VALOR_INDICE(N.INDICE_PEDIDO, N.DATA_EMISSAO) END, 0), 1) "Valor Taxa Cambio"
  FROM ()") + kNotasSql + R"() N
  LEFT JOIN KORVA_FIN.INDICE IX ON IX.CODIGO_INDICE = N.CODIGO_INDICE
 ORDER BY N.NUMERO_NOTA)";
    return PesquisaGlobal5().Open(sql, {{"ID_INVOICE", campo("ID_INVOICE").value()}}, 1, "", pgWordSearch, kContendo,
                                  2);
}

void TF_MovimentoContratoCambioDetalhe::btnNotaFiscalClick(QObject*) {
    if (!MainTable) return;
    const db::Field& invoice = campo("ID_INVOICE");
    // The search lists the notas of one invoice, so it has nothing to offer without a positive
    // invoice id.
    if (invoice.isNull() || invoice.asFloat() <= 0) {
        ui::MessageDlg(q(vinc::kInvoiceObrigatoria), ui::MsgType::Warning, ui::Buttons::Ok);
        // A click can come while the row is only being browsed, and the two fields can be cleared
        // only in edit mode. The exit handler needs no such call, as it has already returned in
        // that case.
        garanteEdicao();
        campo("NOTA_SAIDA").clear();
        campo("DESC_NOTA_SAIDA").clear();
        return;
    }
    const text::Variant numero = PesquisaNotaFiscal();
    if (numero.isNull()) return;
    garanteEdicao();
    campo("NOTA_SAIDA").setValue(numero);
    // Finds the nota again by its number, which fills in the key and the description that the
    // search did not return.
    edtNotaFiscalExit(edtNotaFiscal);
}

void TF_MovimentoContratoCambioDetalhe::edtNotaFiscalExit(QObject*) {
    if (!MainTable || !MainTable->inEditMode()) return;
    // A link without a nota is accepted: the description goes and no message is shown.
    if (campo("NOTA_SAIDA").isNull()) {
        campo("DESC_NOTA_SAIDA").clear();
        return;
    }
    const db::Field& invoice = campo("ID_INVOICE");
    if (invoice.isNull() || invoice.asFloat() <= 0) {
        ui::MessageDlg(q(vinc::kInvoiceObrigatoria), ui::MsgType::Warning, ui::Buttons::Ok);
        campo("NOTA_SAIDA").clear();
        campo("DESC_NOTA_SAIDA").clear();
        return;
    }
    // Unlike the contract and invoice exits, a nota that is not found does not abort. The number
    // and text are cleared and the method ends normally.
    if (!LocalizaNota()) {
        ui::MessageDlg(q(vinc::kNotaNaoLocalizada), ui::MsgType::Warning, ui::Buttons::Ok);
        campo("NOTA_SAIDA").clear();
        campo("DESC_NOTA_SAIDA").clear();
    }
}

// ------------------------------------------------------------------ dates and the rate

void TF_MovimentoContratoCambioDetalhe::cxDBDateEdit1Exit(QObject*) {
    // Works outside edit mode too, because it only refreshes the displayed balances. No value is
    // proposed after a change of date.
    if (MainTable) AbreTotal();
}

void TF_MovimentoContratoCambioDetalhe::cxDBDateEdit2Enter(QObject*) {
    if (MainTable) oldDataLiquidacao = diaDe(campo("DATA_LIQUIDACAO"));
}

void TF_MovimentoContratoCambioDetalhe::cxDBDateEdit2Exit(QObject*) {
    if (!MainTable || !MainTable->inEditMode()) return;
    const db::Field& data = campo("DATA_LIQUIDACAO");
    // Set before the rate is worked out, because the quotation callback below binds this member as
    // its date.
    newDataLiquidacao = diaDe(data);
    // The two sources of the rate are passed as functions, so the rule can run just the query that
    // the date and the parameter call for.
    const auto taxa = vinc::taxaLiquidacao(
        data.value(), Parametro("UTILIZA_LIQ_INVOICE_CONTRATO"),
        [this]() -> std::optional<double> {
            db::Query c(DataBase());
            c.setSql(contratoSql());
            c.paramByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
            c.paramByName("CODIGO_EMPRESA").setAsInteger(lista().EmpresaEscolhida());
            c.open();
            // The two results differ: no contract means there is no rate to give, while a contract
            // with a null VALOR_CAMBIO gives a rate of 0.
            if (c.isEmpty()) return std::nullopt;
            return c.fieldByName("VALOR_CAMBIO").isNull() ? 0.0 : c.fieldByName("VALOR_CAMBIO").asFloat();
        },
        [this]() -> std::optional<double> {
            Q_Cotacao.close();
            // The currency read by the contract's exit in this editor comes first. For a row
            // opened with its contract untouched that member is still null, and the row's own
            // CODIGO_INDICE is used.
            Q_Cotacao.paramByName("CODIGO_INDICE")
                .setValue(codigo_indice.isNull() ? campo("CODIGO_INDICE").value() : codigo_indice);
            Q_Cotacao.paramByName("DATA").setAsDate(newDataLiquidacao);
            Q_Cotacao.open();
            const db::Field& v = Q_Cotacao.fieldByName("VALOR_INDICE");
            if (v.isNull()) return std::nullopt;
            return v.asFloat();
        });
    // Without a rate the field keeps what it holds, so a rate typed by hand is not wiped by a
    // missing quotation.
    if (taxa) campo("TAXA_CONVERSAO").setAsFloat(*taxa);
}

// ------------------------------------------------------------------ the undo

void TF_MovimentoContratoCambioDetalhe::B_DesfazLiquidacaoClick(QObject*) {
    // Repeats the button's conditions in the handler, since the undo writes to the database at
    // once and must not depend on the button's look alone.
    if (!MainTable || !B_DesfazLiquidacao->isEnabled() || SalvarBloqueado()) db::silentAbort();
    if (ui::MessageDlg(q(vinc::kPerguntaDesfaz), ui::MsgType::Confirmation, ui::Buttons::YesNo) != ui::mrYes) return;
    try {
        // The date and the rate are cleared in a single edit, so the link is not stored with one
        // and without the other.
        MainTable->edit();
        campo("DATA_LIQUIDACAO").clear();
        campo("TAXA_CONVERSAO").clear();
        MainTable->post();
        // Written at once, outside the editor's save.
        MainTable->applyUpdates();
        MainTable->commitUpdates();
        // Returns the row to edit mode, without which the exit handlers would ignore what the user
        // types next.
        MainTable->edit();
    } catch (const db::Abort&) {
        // An abort is a silent stop, so it goes on to the caller without the error box of the
        // branch below.
        throw;
    } catch (const std::exception& e) {
        // The row shows again what the database still holds.
        ui::guard([this] {
            // The failure may come before or after the post. Before it, the row is still in edit
            // mode and needs a cancel; after it, only the pending update is left, and
            // cancelUpdates drops that.
            if (MainTable->inEditMode()) MainTable->cancel();
            MainTable->cancelUpdates();
            MainTable->edit();
        });
        ui::MessageDlg(q(std::string(vinc::kFalhaDesfaz) + "\nErro: " + e.what()), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    // Reached only after a successful write. Both dates become empty to match the cleared field.
    oldDataLiquidacao = newDataLiquidacao = text::DateTime{};
    // The casts give the list a single element type, as the controls are of different classes.
    // These four fields are opened directly, without computing a new set of permissions, so the
    // other controls keep their state.
    for (ui::DBEdit* c : {static_cast<ui::DBEdit*>(cxDBDateEdit1), static_cast<ui::DBEdit*>(cxDBDateEdit2),
                          static_cast<ui::DBEdit*>(DBEdit3), static_cast<ui::DBEdit*>(edtCotacao)}) {
        c->SetEnabled(true);
        c->SetReadOnly(false);
        c->SetColor(ui::clWhite);
    }
    // With the liquidation date gone there is nothing left to undo.
    B_DesfazLiquidacao->SetEnabled(false);
}

// ------------------------------------------------------------------ before post

void TF_MovimentoContratoCambioDetalhe::MainTableBeforePost(db::Dataset& ds) {
    // Gathers the row into one structure, lets verificaVinculo judge it, and then acts on the
    // answer. The checks that need the database are handed over as functions, so they run only
    // when the rule calls them.
    auto f = [&](std::string_view n) -> db::Field& { return ds.fieldByName(n); };
    vinc::Vinculo v;
    v.idContrato = f("ID_CONTRATO_CAMBIO").value();
    // Captures v by reference, although it is stored inside v itself. It is valid only while this
    // local v exists, so the structure must not be kept or used after the method returns.
    v.contratoExiste = [&] {
        if (v.idContrato.isNull()) return false;
        db::Query c(DataBase());
        c.setSql(contratoSql());
        c.paramByName("ID_CONTRATO_CAMBIO").setValue(v.idContrato);
        // An empty Variant binds null and switches off the company filter: here the contract only
        // has to exist, in whatever company, while the field's exit requires the chosen one.
        c.paramByName("CODIGO_EMPRESA").setValue(text::Variant());
        c.open();
        return !c.isEmpty();
    };
    v.dataMovimento = f("DATA_MOVIMENTO").value();
    v.dataLiquidacao = f("DATA_LIQUIDACAO").value();
    // The value from before the edit, which lets the rule tell a liquidation being entered now
    // from one already stored.
    v.dataLiquidacaoGravada = f("DATA_LIQUIDACAO").oldValue();
    v.nota = f("NOTA_SAIDA").value();
    v.idInvoice = f("ID_INVOICE").value();
    v.valor = f("VALOR").value();
    // Reopens the totals at the moment of the check, so the balances match the values about to be
    // posted and not those of the last field exit.
    v.saldos = [this] {
        AbreTotal();
        return vinc::Saldos{Q_Total.fieldByName("VALOR_SALDO_FINANCEIRO").value(),
                            Q_Total.fieldByName("VALOR_SALDO_CONTRATO").value()};
    };
    v.localizaNota = [this] { return LocalizaNota(); };
    const vinc::Verificacao r = vinc::verificaVinculo(v);
    // A nota that is not found is no refusal in itself: its three fields are emptied, and the post
    // goes on without it unless recusa is set as well.
    if (r.notaNaoLocalizada) {
        ui::MessageDlg(q(vinc::kNotaNaoLocalizada), ui::MsgType::Warning, ui::Buttons::Ok);
        for (const char* c : {"NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "DESC_NOTA_SAIDA"}) f(c).clear();
    }
    if (r.recusa) {
        // The rule supplies both the text and the kind of box: Caixa::Aviso shows a warning, and
        // another kind shows an error.
        ui::MessageDlg(q(r.recusa->mensagem),
                       r.recusa->caixa == vinc::Caixa::Aviso ? ui::MsgType::Warning : ui::MsgType::Error,
                       ui::Buttons::Ok);
        // The abort is what stops the post; returning normally would let the refused row through.
        db::silentAbort();
    }
}
