/*
 * Builds and drives the detail screen of one payable title. The constructor lays out the header
 * and the tabs, lets helper members build whole pages and copies their control pointers. FormShow
 * points MainTable at the list's query when there is a list, reopens the pages' queries by the
 * title's key, then planejaExibicao turns a snapshot of the screen into control states that aplica
 * writes. Leaving a field fills or refuses values in the row being edited. Grava and Gravar store
 * that row, with a confirmed unlink of incoming notes held in desvinculoPendente_ until then.
 * FormClose asks, checks and puts the controls back.
 */
#include "U_Titulo_Pagar_Detalhe.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "U_Datamodule_Library.h"
#include "U_GerarParcelasContasPagar.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar.h"
#include "U_Titulo_Pagar_Detalhe_Anexos.h"
#include "U_Titulo_Pagar_Detalhe_Custo.h"
#include "U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal5.h"
#include "ocorrencia_regras.h"
#include "platform/db/transaction.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/text/trim.h"
#include "platform/ui/classes.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "titulo_campos_regras.h"

// The destructor sets this back to null only while it still points at the form being destroyed, so
// an instance destroyed later than its successor was registered leaves the successor's pointer
// alone.
TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

namespace {

using ui::grid_table::Kind;
namespace detalhe = payables::detalhe;

// Read from the table by key rather than from the row on screen, so the warning in
// avisaPedidoCheque follows the stored flag.
const char* const kPedidoChequeSql =
    "SELECT /*PRG #4044*/ PEDIDO_CHEQUE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
// A user with no row here leaves the permission at its default in entradaExibicao. A row grants it
// when the column is neither null nor zero.
const char* const kAlterarDistribuicaoSql =
    "SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO";
const char* const kRecnoSql =
    "SELECT /*PRG #4044*/ NUMERO_RECNO_DATAFLEX FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
// DIAS counts whole days from the database's today to the original due date, since both sides are
// truncated: due on the 20th with today the 15th gives 5, and a date already past gives a negative
// number. The due date comes from the row on screen as a parameter, while the other two columns
// come from the stored title. A null date gives a null DIAS, and entradaExibicao then leaves the
// count unset.
const char* const kTituloGravadoSql =
    "SELECT /*PRG #4044*/ (TRUNC(:DATA_VENCIMENTO_ORIGINAL) - TRUNC(SYSDATE)) DIAS, NUMERO_RECNO_DATAFLEX, "
    "SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
// First half of the unlink run by desvinculaNotas: the title stays and merely loses its link to
// the incoming note. The statement below removes the due-date rows that tie notes to the same
// title. Both belong in one transaction, or a title could keep half of its link.
const char* const kDesvinculaTituloSql =
    "UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = "
    ":CHAVE";
const char* const kDesvinculaVencimentosSql =
    "DELETE /*PRG #4044*/ FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
// DIAS here runs from issue to due date, not from today: issued on the 10th and due on the 25th
// gives 15. It comes back null when either date is null, and prazoMinimo reads that as 0.
const char* const kPrazoMinimoSql =
    "SELECT /*PRG #4044*/ DIAS_MINIMO_VENCIMENTO, TRUNC(:DATA_VENCIMENTO) - TRUNC(:DATA_EMISSAO) DIAS "
    "FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";
// MIN skips cost rows whose budget has no minimum, and NVL turns "none at all" into -1. An
// aggregate without GROUP BY gives one row even when nothing matches, which is why minimoCustos
// reads MINIMO without testing for an empty result.
const char* const kPrazoMinimoCustosSql = R"(SELECT /*PRG #4044*/ NVL(MIN(E.DIAS_MINIMO_VENCIMENTO), -1) MINIMO
  FROM KORVA_FIN.CUSTO_TITULO_PAGAR C, KORVA_FIN.PARAMETROS_EMPENHO E, KORVA_FIN.PARAMETROS P
 WHERE C.SEQUENCIAL_TITULO_PAGAR = :CHAVE
   AND C.CODIGO_EMPENHO = E.CODIGO_EMPENHO
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.ID_PARAMETRO = E.ID_PARAMETRO)";
// The most approvals any of the companies asks (every company's when TODAS is 1).
const char* const kParametrosSql =
    "SELECT /*PRG #4044*/ NVL(MAX(QTDE_APROVACAO_FINANCEIRA), 1) QTDE_APROVACAO_FINANCEIRA FROM KORVA_FIN.PARAMETROS "
    "WHERE (:TODAS = 1 OR CODIGO_EMPRESA = :CODIGO_EMPRESA)";
// The title may stand on either side of a conversion, so the one key is compared with both
// columns. The ordering decides which conversion is shown when there are several: the lowest
// sequence comes first, and reabreVinculosDoTitulo takes the first row.
const char* const kChaveConversaoSql =
    "SELECT /*PRG #4044*/ SEQUENCIAL_CONVERSAO FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR "
    "WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR SEQUENCIAL_TITULO_DESTINO = :CHAVE ORDER BY SEQUENCIAL_CONVERSAO";
// Only the presence of a row matters. Unlike the query above it looks at the destination side
// alone, so a title that was merely the origin of a conversion does not count.
const char* const kConversaoSql =
    "SELECT /*PRG #4044*/ 1 FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR WHERE SEQUENCIAL_TITULO_DESTINO = :CHAVE";

// The title's settlements against receipts ("CD"), one per payment transaction.
const char* const kTitulosCompensadosSql = R"(SELECT /*PRG #4044*/ COUNT(DISTINCT TRP.ID_TRANSACAO_RECEBER_PAGAR) QTDE
  FROM KORVA_FIN.TRANSACAO_RECEBER_PAGAR TRP, KORVA_FIN.TRANSACAO_TITULO_PAGAR TTP,
       KORVA_FIN.TRANSACAO_LIQUIDACAO TL, KORVA_FIN.RECEBIMENTO_FATURA RF,
       KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB, KORVA_FIN.TIPO_BAIXA TB, KORVA_FIN.TITULO_PAGAR TP,
       KORVA_FIN.CLIENTE C, KORVA_FIN.INDICE I
 WHERE TTP.ID_TRANSACAO_RECEBER_PAGAR = TRP.ID_TRANSACAO_RECEBER_PAGAR
   AND TL.ID_TRANSACAO_RECEBER_PAGAR = TRP.ID_TRANSACAO_RECEBER_PAGAR
   AND RF.ID_RECEBIMENTO_FATURA = TL.ID_RECEBIMENTO_FATURA
   AND TTB.ID_TRANSACAO_RECEBER_PAGAR = TRP.ID_TRANSACAO_RECEBER_PAGAR
   AND TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA
   AND TP.SEQUENCIAL_TITULO_PAGAR = TTP.SEQUENCIAL_TITULO_PAGAR
   AND C.CODIGO_CLIENTE = TRP.CODIGO_CLIENTE
   AND I.CODIGO_INDICE = TRP.CODIGO_INDICE
   AND TB.TIPO = 'CD'
   AND TP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)";

// Runs one statement whose sole parameter is CHAVE. It starts and commits no transaction of its
// own, and it catches nothing: an error reaches the save that called it, which then drops the held
// unlink.
void executa(const char* sql, const text::Variant& chave) {
    db::Query q(DataBase());
    q.setSql(sql);
    q.paramByName("CHAVE").setValue(chave);
    q.execSql();
}

// True for the exact text "1" alone. A null setting, "0", "S" or "01" all read as false.
bool configuracaoUm(const char* coluna) {
    const text::Variant v = LeConfiguracao(coluna);
    return !v.isNull() && v.toString() == "1";
}

// The rules name colours by role so that they need no screen types. The switch has no default, and
// the return after it covers a value outside the enumeration.
QColor corDe(detalhe::Cor c) {
    switch (c) {
    case detalhe::Cor::Janela: return ui::clWhite;
    case detalhe::Cor::FaceBotao: return ui::clBtnFace;
    case detalhe::Cor::Menu: return ui::clMenu;
    }
    return ui::clWhite;
}

// Rows of a query that its page may not have opened yet.
int linhas(const db::Query& q) { return q.active() ? q.rowCount() : 0; }

// Reopens a query whose statement its own page gives; until then there is nothing to open.
void reabre(db::Query& q, const char* parametro, const text::Variant& valor) {
    // Leaves a query without a statement closed, and linhas then counts it as 0 rows, so the tabs
    // that depend on such a count stay hidden. Otherwise the query is closed before its parameter
    // changes, because the same object serves one title after another and has to run again with
    // the new key.
    if (q.sql().text().empty()) return;
    q.close();
    q.paramByName(parametro).setValue(valor);
    q.open();
}

// Has the parent-and-name shape that the grid table's Own entries call. montaDocumento wraps it in
// a lambda that adds the data source.
QWidget* comboTipoDesconto(QWidget* parent, const char* name, ui::DataSource* source) {
    auto* c = new ui::DBComboBox(parent, name);
    c->addItems({QStringLiteral("%"), QStringLiteral("$")});
    c->bind(source, "DESC_TIPO_DESCONTO");
    return c;
}

// A page whose rows come with the unit that owns it: a vertical layout to put them in.
QVBoxLayout* pagina(ui::TabSheet* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    return v;
}

}  // namespace

// Only builds and wires; no title is read here. The dialogs, the origin items and the save hooks
// wait for FormCreate, and the data waits for FormShow.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QObject* owner, ui::DataSource* source)
    : TF_DetailGrid2(owner, "TF_Titulo_Pagar_Detalhe") {
    // The helpers get functions, not values, because what they ask for changes during the form's
    // life: FormShow may replace MainTable with the list's query, and a pointer copied here would
    // then refer to the wrong dataset.
    tela_.linha = [this] { return MainTable; };
    tela_.emEntrada = [this] { return AtivaOuDesativa; };
    tela_.salvarBloqueado = [this] { return SalvarBloqueado(); };
    tela_.alteracaoNegada = [this] { return NO_Update; };
    tela_.fonte = [this] { return DBEdit1->link().dataSource(); };
    // Two ways to save. Grava goes through the base class, whose save calls the OnCommit hook set
    // in FormCreate. Gravar posts and applies the given dataset itself and runs the unlink
    // directly. A change to one save path usually has to be mirrored in the other.
    tela_.grava = [this] { Grava(); };
    tela_.gravaSemTransacao = [this] { Gravar(*MainTable); };
    tela_.planoContasUnificado = [this] { return plano_contas_unificado; };
    // The held unlink is undone before the cancel, because desvinculoDesfeito can write the former
    // origin only while the row is still in edit mode.
    tela_.descarta = [this] {
        desvinculoDesfeito();
        Cancela();
    };
    tela_.dono = this;
    setObjectName("F_Titulo_Pagar_Detalhe");
    setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
    resize(1180, 640);

    ToolBar1->addSeparator("ToolButton1");
    ToolButton1 = ToolBar1->findChild<QFrame*>("ToolButton1");
    b_parcela = new ui::SpeedButton(this, "b_parcela", QStringLiteral("G&erar Parcelas"));
    b_parcela->setHint(QStringLiteral("Gera as parcelas do Título"));
    ToolBar1->addButton(b_parcela);

    Q_Total.setName("Q_Total");

    // The order matters. montaDocumento creates PageControl1 and the two empty panels, and
    // montaAbas needs that page control. montaHistorico fills the exchange panel and three of the
    // tabs. montaCampos needs the sales-order panel and also DBEdit3, which montaHistorico
    // supplies. montaFavorecido further down puts its pages in tabs that montaAbas has made.
    montaCabecalho(source);
    montaDocumento(source);
    montaAbas();
    montaHistorico(source);
    montaCampos();

    Q_Parametros.setDatabase(DataBase());
    Q_Parametros.setName("Q_Parametros");
    Q_Parametros.setSql(kParametrosSql);
    montaFavorecido(source);

    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](QObject* s) { B_GravaClick(s); };
    b_parcela->OnClick = [this](QObject* s) { b_parcelaClick(s); };
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
    RG_Origem->OnEnter = [this](QObject* s) { RG_OrigemEnter(s); };
    RG_Origem->OnExit = [this](QObject* s) { RG_OrigemExit(s); };
    RG_Origem->OnClick = [this](QObject* s) { RG_OrigemClick(s); };
    RG_Origem->OnChange = [this](QObject* s) { RG_OrigemChange(s); };
    // The group shows the row's origin whatever moved it (a showing, another row, a new title,
    // a cancel): the controls that follow the origin follow it as well.
    fonteOrigem_ = source;
    // The form can be built without a source, and then no listener exists. The number kept in
    // ouvinteOrigem_ is what the destructor uses to unregister, since the lambda captures this
    // form.
    if (source)
        ouvinteOrigem_ = source->addListener([this](const db::DatasetChange& c) {
            using K = db::DatasetChange;
            // A field change without a named field is treated as if the origin might have changed.
            // Passing false lets origemDaLinha compare with what it last showed, so a burst of
            // notifications for one row does not rewrite the controls each time.
            switch (c.kind) {
            case K::Opened:
            case K::Reset:
            case K::CurrentChanged:
            case K::RowChanged: origemDaLinha(false); break;
            case K::FieldChanged:
                if (!c.field || c.field->name() == "ORIGEM") origemDaLinha(false);
                break;
            default: break;
            }
        });
}

// Builds the header: company, local company, species, number, supplier and the optional contract
// and enrolment fields, with the origin group at their right.
void TF_Titulo_Pagar_Detalhe::montaCabecalho(ui::DataSource* source) {
    using ui::grid_table::fill;
    Panel1 = new ui::Panel(this, "Panel1");
    auto* h = new QGridLayout(Panel1);
    h->setContentsMargins(4, 4, 4, 4);
    // Each entry gives the kind, the object name, the caption or column, the grid row and column,
    // the span and, where the form needs it later, the member that receives the control. The
    // object names are more than labels: aplica, FocaControle and the exit rules find controls by
    // them, and a renamed control would be skipped without an error.
    fill(*h, Panel1, source,
         {
             {Kind::Label, "Label1", "Empresa", 0, 0},
             {Kind::Edit, "DBEdit20", "CODIGO_EMPRESA", 0, 1, 1, DBEdit20},
             {Kind::Button, "b_Empresa", "", 0, 2, 1, b_Empresa},
             {Kind::Shown, "DBEdit21", "RAZAO_SOCIAL_EMPRESA", 0, 3, 2},
             {Kind::Label, "Label2", "Local", 1, 0},
             {Kind::Edit, "DBEdit13", "CODIGO_EMPRESA_LOCAL", 1, 1, 1, DBEdit13},
             {Kind::Button, "B_Local", "", 1, 2, 1, B_Local},
             {Kind::Shown, "DBEdit22", "RAZAO_SOCIAL_LOCAL", 1, 3, 2},
             {Kind::Label, "Label3", "Espécie", 2, 0},
             {Kind::Edit, "DBEdit15", "CODIGO_ESPECIE", 2, 1, 1, DBEdit15},
             {Kind::Button, "B_Especie", "", 2, 2, 1, B_Especie},
             {Kind::Shown, "DBEdit23", "DESCRICAO_ESPECIE_TITULO", 2, 3},
             {Kind::Label, "Label4", "Número", 2, 4},
             {Kind::Edit, "DBEdit1", "NUMERO_TITULO", 2, 5, 1, DBEdit1},
             {Kind::Label, "Label5", "Fornecedor", 3, 0},
             {Kind::Edit, "DBEdit2", "CODIGO_FORNECEDOR", 3, 1, 1, DBEdit2},
             {Kind::Button, "b_Fornecedor", "", 3, 2, 1, b_Fornecedor},
             {Kind::Shown, "DBEdit24", "RAZAO_SOCIAL_FORNECEDOR", 3, 3, 3},
             {Kind::Label, "Label40", "Contrato", 4, 0, 1, Label40},
             {Kind::Edit, "DBEdit18", "ID_CONTRATO", 4, 1, 1, DBEdit18},
             {Kind::Button, "B_Contrato", "", 4, 2, 1, B_Contrato},
             {Kind::Label, "lblDocumento", "Matrícula", 4, 3, 1, lblDocumento},
             {Kind::Edit, "dbdtDocumento", "DOCUMENTO", 4, 4, 1, dbdtDocumento},
             {Kind::Button, "b_Matricula", "", 4, 5, 1, b_Matricula, Qt::AlignLeft},
         });
    RG_Origem = new ui::DBRadioGroup(Panel1, "RG_Origem", QStringLiteral("Origem"));
    RG_Origem->setColumns(4);
    RG_Origem->bind(source, "ORIGEM");
    h->addWidget(RG_Origem, 0, 6, 4, 1);
    Label32 = new ui::Label(Panel1, "Label32", QStringLiteral("Emissão"));
    h->addWidget(Label32, 4, 6);
    h->setColumnStretch(3, 1);
    // The four description fields have no member of their own, so they are fetched by name. The
    // names must match the table above, because the result is used directly.
    for (const char* nome : {"DBEdit21", "DBEdit22", "DBEdit23", "DBEdit24"})
        Panel1->findChild<QWidget*>(nome)->setMinimumWidth(260);
    // Shown only for a supplier-contract or an academic title.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label40, DBEdit18, B_Contrato, lblDocumento, dbdtDocumento, b_Matricula})
        w->setVisible(false);
    // Added before the page control, so the header sits on top at its natural height while the
    // pages, added with a stretch of 1, take the rest.
    ClientLayout->addWidget(Panel1);
}

// Builds the "Documento" page: a six-column grid of dates, money and bank fields, then the
// exchange panel, the sales-order panel and the two note memos below it.
void TF_Titulo_Pagar_Detalhe::montaDocumento(ui::DataSource* source) {
    using ui::grid_table::fill;
    PageControl1 = new ui::PageControl(this, "PageControl1");
    TabSheet1 = new ui::TabSheet(PageControl1, "TabSheet1", QStringLiteral("Documento"));
    auto* g = new QGridLayout(TabSheet1);
    // Captures the source by value, because the table calls it as a factory with only a parent and
    // a name.
    auto combo = [source](QWidget* parent, const char* name) { return comboTipoDesconto(parent, name, source); };
    fill(*g, TabSheet1, source,
         {
             {Kind::Label, "Label6", "Emissão", 0, 0, 1, Label6},
             {Kind::DateEdit, "DBDateEdit1", "DATA_EMISSAO", 0, 1, 1, DBDateEdit1},
             {Kind::Label, "Label7", "Vencimento Original", 0, 2},
             {Kind::DateEdit, "DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL", 0, 3, 1, DBDateEdit2},
             {Kind::Label, "Label8", "Vencimento", 0, 4},
             {Kind::DateEdit, "DBDateEdit3", "DATA_VENCIMENTO", 0, 5, 1, DBDateEdit3},
             {Kind::Label, "Label9", "Moeda", 1, 0},
             {Kind::Edit, "DBEdit4", "CODIGO_INDICE", 1, 1, 1, DBEdit4},
             {Kind::Button, "b_indice", "", 1, 2, 1, b_indice, Qt::AlignLeft},
             {Kind::Shown, "DBEdit5", "DESCRICAO_INDICE", 1, 3},
             {Kind::Label, "Label10", "Valor", 1, 4},
             {Kind::NumEdit, "DBEdit7", "VALOR", 1, 5, 1, DBEdit7},
             {Kind::Label, "Label11", "Multa", 2, 0},
             {Kind::NumEdit, "DBEdit8", "MULTA", 2, 1, 1, DBEdit8},
             {Kind::Label, "Label12", "Multa %", 2, 2},
             {Kind::NumEdit, "dbMultaPerc", "JUROS_MULTA", 2, 3, 1, dbMultaPerc},
             {Kind::Label, "Label13", "Mora Diária", 2, 4},
             {Kind::NumEdit, "DBEdit9", "MORA_DIARIA", 2, 5, 1, DBEdit9},
             {Kind::Label, "Label14", "Mora %", 3, 0},
             {Kind::NumEdit, "dbMoraPerc", "JUROS_MORA", 3, 1, 1, dbMoraPerc},
             {Kind::Label, "Label15", "Juros", 3, 2},
             {Kind::NumEdit, "DBEdit12", "VALOR_JUROS", 3, 3, 1, DBEdit12},
             {Kind::Label, "Label16", "Despesas", 3, 4},
             {Kind::NumEdit, "DBEdit14", "DESPESAS", 3, 5, 1, DBEdit14},
             {Kind::Label, "Label17", "Desconto Diário", 4, 0},
             {Kind::NumEdit, "DBEdit16", "DESCONTO_DIARIO", 4, 1, 1, DBEdit16},
             {Kind::Label, "Label18", "Desconto", 4, 2},
             {Kind::NumEdit, "AdrockDBCalcEdit4", "DESCONTO", 4, 3, 1, AdrockDBCalcEdit4},
             {Kind::Own, "DBComboBox1", "", 4, 4, 1, DBComboBox1, {}, combo},
             {Kind::DateEdit, "DBDateEdit4", "DATA_DESCONTO", 4, 5, 1, DBDateEdit4},
             {Kind::Label, "Label19", "Banco", 5, 0},
             {Kind::Edit, "DBEdit10", "CODIGO_BANCO", 5, 1, 1, DBEdit10},
             {Kind::Button, "b_Banco", "", 5, 2, 1, b_Banco, Qt::AlignLeft},
             {Kind::Shown, "DBEdit6", "NOME_BANCO", 5, 3},
             {Kind::Label, "Label20", "Nro. Título Banco", 5, 4},
             {Kind::Edit, "DBEdit11", "NUMERO_TITULO_BANCO", 5, 5, 1, DBEdit11},
             {Kind::Label, "Label21", "Taxa Boleto", 6, 0},
             {Kind::NumEdit, "dbEdtTaxaBoleto", "TAXA_BOLETO", 6, 1, 1, dbEdtTaxaBoleto},
             {Kind::Label, "Label45", "Cotação do Dia", 6, 2, 1, Label45},
             {Kind::Shown, "DBText28", "COTACAO_DIA", 6, 3, 1, DBText28},
         });
    // The issue date starts locked. HabilitaDBDateEdit1 is the call that opens or closes it,
    // together with its colour.
    DBDateEdit1->SetEnabled(false);

    // Left empty on purpose at this point: its place in the grid is reserved here, and historico_
    // fills it when montaHistorico runs.
    pnlFechamentoCambio = new ui::Panel(TabSheet1, "pnlFechamentoCambio");
    g->addWidget(pnlFechamentoCambio, 7, 0, 1, 6);
    pnlOrdemVenda = new ui::Panel(TabSheet1, "pnlOrdemVenda");
    auto* ov = new QGridLayout(pnlOrdemVenda);
    ov->setContentsMargins(0, 0, 0, 0);
    fill(*ov, pnlOrdemVenda, source,
         {
             {Kind::Label, "Label46", "Ordem de Venda", 0, 0},
             {Kind::Edit, "edtOrdemExp", "ID_ORDEM_VENDA", 0, 1, 1, edtOrdemExp},
         });
    // Stays hidden until ContaTitulosCompensados finds at least one settlement against receipts
    // for the title. Its search button and description label are added to the same grid in
    // montaCampos.
    pnlOrdemVenda->setVisible(false);
    g->addWidget(pnlOrdemVenda, 8, 0, 1, 6);

    pgcObservacao = new ui::PageControl(TabSheet1, "pgcObservacao");
    tsObservacao = new ui::TabSheet(pgcObservacao, "tsObservacao", QStringLiteral("Observação"));
    tsObservacaoPagEletronico =
        new ui::TabSheet(pgcObservacao, "tsObservacaoPagEletronico", QStringLiteral("Observação Pagamento Eletrônico"));
    edmObservacao = new ui::DBMemo(tsObservacao, "edmObservacao");
    edmObservacao->bind(source, "OBSERVACAO");
    pagina(tsObservacao)->addWidget(edmObservacao);
    edmObservacaoPagEletronico = new ui::DBMemo(tsObservacaoPagEletronico, "edmObservacaoPagEletronico");
    edmObservacaoPagEletronico->bind(source, "OBSERVACAO_PAGFOR");
    pagina(tsObservacaoPagEletronico)->addWidget(edmObservacaoPagEletronico);
    g->addWidget(pgcObservacao, 9, 0, 1, 6);
    // Row 9 holds the memos and is the only row with a stretch, so extra height goes to the notes
    // and the fields above keep their size.
    g->setRowStretch(9, 1);
    for (int coluna : {1, 3, 5}) g->setColumnStretch(coluna, 1);
    ClientLayout->addWidget(PageControl1, 1);
}

void TF_Titulo_Pagar_Detalhe::montaAbas() {
    // The tabs after "Documento", in their order.
    TabSheet2 = new ui::TabSheet(PageControl1, "TabSheet2", QStringLiteral("Distribuição Financeira"));
    tbFavorecido = new ui::TabSheet(PageControl1, "tbFavorecido", QStringLiteral("Favorecido"));
    TabSheet4 = new ui::TabSheet(PageControl1, "TabSheet4", QStringLiteral("Modalidade Pagamento"));
    TabSheet3 = new ui::TabSheet(PageControl1, "TabSheet3", QStringLiteral("Histórico Pagamento"));
    TabSheet5 = new ui::TabSheet(PageControl1, "TabSheet5", QStringLiteral("Ocorrências"));
    tabAnexos = new ui::TabSheet(PageControl1, "tabAnexos", QStringLiteral("Anexos"));
    TabSheet6 = new ui::TabSheet(PageControl1, "TabSheet6", QStringLiteral("Nota Entrada"));
    TabSheet7 = new ui::TabSheet(PageControl1, "TabSheet7", QStringLiteral("Histórico Cancelamento PagFor"));
    tbs_Conversao = new ui::TabSheet(PageControl1, "tbs_Conversao", QStringLiteral("Conversão"));
    tabTitulosAdiantamento =
        new ui::TabSheet(PageControl1, "tabTitulosAdiantamento", QStringLiteral("Títulos de Adiantamento"));
    tbHistoricoCancelamentoBaixa =
        new ui::TabSheet(PageControl1, "tbHistoricoCancelamentoBaixa", QStringLiteral("Hist. Cancelamento Baixa"));
    tbsHistoricoAprovacao =
        new ui::TabSheet(PageControl1, "tbsHistoricoAprovacao", QStringLiteral("Histórico Aprovação"));

    // "Distribuição Financeira": the cost rows and the distribution table.
    montaDistribuicao();

    // "Modalidade Pagamento"
    montaModalidades();

    // "Ocorrências" and "Anexos"
    montaOcorrenciasEAnexos();

}

// distribuicao_ builds and owns the logic of the cost page, and the form keeps copies of the
// control pointers. They are valid only after monta has run, so a control added to the helper and
// used by the form has to be copied here as well.
void TF_Titulo_Pagar_Detalhe::montaDistribuicao() {
    distribuicao_.monta(TabSheet2, {PopupMenu2, Adiciona1, Modifica1, Exclui1});
    b_adiciona = distribuicao_.b_adiciona;
    b_modifica = distribuicao_.b_modifica;
    b_exclui = distribuicao_.b_exclui;
    DBGrid2 = distribuicao_.DBGrid2;
    Panel12 = distribuicao_.Panel12;
    DBText12 = distribuicao_.DBText12;
    Edit2 = distribuicao_.Edit2;
    SpeedButton4 = distribuicao_.SpeedButton4;
    lblTabelaRateio = distribuicao_.lblTabelaRateio;
    SpeedButton5 = distribuicao_.SpeedButton5;
    DS_Custo_Titulo_Pagar = distribuicao_.DS_Custo_Titulo_Pagar;
    DS_Total_Custo = distribuicao_.DS_Total_Custo;
    distribuicao_.desabilitaOrigemAvulso = [this] { desabilita_origem_avulso(); };
    // Moves the focus off the title's value so that its exit handler runs. While DBEdit7Exit is
    // already running, saindoDoValor_ is true and the focus is left alone; otherwise the leave
    // would be disturbed from inside itself.
    distribuicao_.deixaValor = [this] {
        if (DBEdit7->hasFocus() && !saindoDoValor_) ui::SetFocus(dbMultaPerc);
    };
    // A refused distribution clears the key of the generated title. b_parcelaClick reads 0 as
    // "nothing generated" and goes back to the current title.
    distribuicao_.rateioRecusado = [] {
        if (F_GerarParcelasContasPagar) F_GerarParcelasContasPagar->v_new_sequencial = 0;
    };
}

// The payment-method page needs figures from its neighbours, such as the net value in local
// currency and the settlements without a method. It gets them through these callbacks, so the
// helpers do not need to know each other.
void TF_Titulo_Pagar_Detalhe::montaModalidades() {
    modalidades_.monta(TabSheet4);
    DBGrid3 = modalidades_.DBGrid3;
    SpeedButton1 = modalidades_.SpeedButton1;
    SpeedButton2 = modalidades_.SpeedButton2;
    SpeedButton3 = modalidades_.SpeedButton3;
    PopupMenu3 = modalidades_.PopupMenu3;
    modalidades_.valorLiquidoLocal = [this] { return CalculaValorLiquidoLocal(); };
    modalidades_.baixasSemModalidade = [this] { return historico_.BaixasSemModalidade(); };
    modalidades_.calculaValorLiquido = [this] { Calcula_Valor_Liquido(); };
    // The two controls are looked up by name at each call, since this runs in montaAbas, before
    // montaFavorecido has created them. A missing one is skipped.
    modalidades_.habilitaFavorecido = [this](bool habilita) {
        for (const char* nome : {"edtFavorecido", "btnFavorecido"})
            if (auto* w = findChild<QWidget*>(nome)) w->setEnabled(habilita);
    };
}

// historico_ fills four places at once: the exchange panel on the document page and the
// payment-history, electronic-payment cancellation and approval tabs. All four must exist already.
void TF_Titulo_Pagar_Detalhe::montaHistorico(ui::DataSource* source) {
    historico_.monta({pnlFechamentoCambio, TabSheet3, TabSheet7, tbsHistoricoAprovacao}, source);
    cxDBDateEdit1 = historico_.cxDBDateEdit1;
    DBEdit3 = historico_.DBEdit3;
    DBGrid1 = historico_.DBGrid1;
    PopupMenu6 = historico_.PopupMenu6;
    MenuItem6 = historico_.MenuItem6;
    pnlResumoHistorico = historico_.pnlResumoHistorico;
    pLegenda = historico_.pLegenda;
    pMoedaNacional = historico_.pMoedaNacional;
    lbMoedaNacional = historico_.lbMoedaNacional;
    lbOriginal = historico_.lbOriginal;
    DBText7 = historico_.DBText7;
    lbAtualizado = historico_.lbAtualizado;
    DBText8 = historico_.DBText8;
    LbNacional = historico_.LbNacional;
    DBText9 = historico_.DBText9;
    LbEstrangeira1 = historico_.LbEstrangeira1;
    DBText10 = historico_.DBText10;
    LbEstrangeira2 = historico_.LbEstrangeira2;
    DBText13 = historico_.DBText13;
    lbEmAberto = historico_.lbEmAberto;
    DBText11 = historico_.DBText11;
    pMoedaEstrangeira = historico_.pMoedaEstrangeira;
    lbMoedaEstrangeira = historico_.lbMoedaEstrangeira;
    pCotacao = historico_.pCotacao;
    b_imprimir = historico_.b_imprimir;
    DBGridCancelamentoPagFor = historico_.DBGridCancelamentoPagFor;
    DBGridHistoricoAprovacao = historico_.DBGridHistoricoAprovacao;
    DSQ_Baixa = historico_.DSQ_Baixa;
    DS_Resumo = historico_.DS_Resumo;
    DS_HistoricoAprovacao = historico_.DS_HistoricoAprovacao;
    DS_HistoricoCancelamentoPagFor = historico_.DS_HistoricoCancelamentoPagFor;
}

// Builds more than the payee tab: the incoming-note page and the three pages of linked titles are
// made here too, each by its own helper in a tab created by montaAbas.
void TF_Titulo_Pagar_Detalhe::montaFavorecido(ui::DataSource* source) {
    favorecido_.monta(tbFavorecido, source);
    edtFavorecido = favorecido_.edtFavorecido;
    btnFavorecido = favorecido_.btnFavorecido;
    edtCGCFavorecido = favorecido_.edtCGCFavorecido;
    lblCNPJ = favorecido_.lblCNPJ;

    notaEntrada_.monta(TabSheet6);
    gbNotaEntrada = notaEntrada_.gbNotaEntrada;
    p_Total = notaEntrada_.p_Total;
    gbTipoBaixa = notaEntrada_.gbTipoBaixa;
    DS_NotaEntrada = notaEntrada_.DS_NotaEntrada;
    dbgNotaEntrada = notaEntrada_.dbgNotaEntrada;
    SpeedButton6 = notaEntrada_.SpeedButton6;
    B_AnexosNotaEntrada = notaEntrada_.B_AnexosNotaEntrada;
    PopupMenuNotaEntrada = notaEntrada_.PopupMenuNotaEntrada;
    Vencimentos1 = notaEntrada_.Vencimentos1;
    DS_Total = notaEntrada_.DS_Total;
    DS_TipoBaixa = notaEntrada_.DS_TipoBaixa;
    dbgTipoBaixa = notaEntrada_.dbgTipoBaixa;
    // The approval history, opened after the totals, gives them their formats again.
    Q_HistoricoAprovacao.events.afterOpen = [this](db::Dataset& d) { Q_TotalAfterOpen(d); };

    vinculos_.monta({tbs_Conversao, tabTitulosAdiantamento, tbHistoricoCancelamentoBaixa});
    DS_ConversaoOrigem = vinculos_.DS_ConversaoOrigem;
    DS_ConversaoDestino = vinculos_.DS_ConversaoDestino;
    dbg_Origem = vinculos_.dbg_Origem;
    dbg_Destino = vinculos_.dbg_Destino;
    DS_TitulosAdiantamento = vinculos_.DS_TitulosAdiantamento;
    dbgTitulosAdiantamento = vinculos_.dbgTitulosAdiantamento;
    DS_HistoricoCancelamento = vinculos_.DS_HistoricoCancelamento;
    dbgHistoricoCancelamento = vinculos_.dbgHistoricoCancelamento;
}

// One helper serves both tabs, occurrences and attachments. Its aposReleitura callback lets the
// form put its own control states right once an occurrence has been reread.
void TF_Titulo_Pagar_Detalhe::montaOcorrenciasEAnexos() {
    ocorrencias_.monta(TabSheet5, tabAnexos);
    b_add_ocorrencia = ocorrencias_.b_add_ocorrencia;
    b_del_ocorrencia = ocorrencias_.b_del_ocorrencia;
    DBGrid4 = ocorrencias_.DBGrid4;
    PopupMenu4 = ocorrencias_.PopupMenu4;
    AdicionaOcorrencia1 = ocorrencias_.AdicionaOcorrencia1;
    ExcluiOcorrencia1 = ocorrencias_.ExcluiOcorrencia1;
    DS_HistoricoOcorrencia = ocorrencias_.DS_HistoricoOcorrencia;
    B_AdicionaAnexos = ocorrencias_.B_AdicionaAnexos;
    B_ModificaAnexos = ocorrencias_.B_ModificaAnexos;
    B_ExcluiAnexos = ocorrencias_.B_ExcluiAnexos;
    cxGridAnexos = ocorrencias_.cxGridAnexos;
    PopupMenu5 = ocorrencias_.PopupMenu5;
    AdicionaAnexo1 = ocorrencias_.AdicionaAnexo1;
    ModificaAnexo1 = ocorrencias_.ModificaAnexo1;
    ExcluiAnexo1 = ocorrencias_.ExcluiAnexo1;
    DS_TituloPagarAnexos = ocorrencias_.DS_TituloPagarAnexos;
    ocorrencias_.aposReleitura = [this] { aposReleituraOcorrencia(); };
}

// Called after an occurrence has been reread. The cost query is reopened under a guard so that an
// error there does not keep the locks below from being applied. The controls to lock come by name
// from the occurrence rules, and a name with no control behind it is skipped. The issue label and
// the incoming-note tab then follow the title's origin.
void TF_Titulo_Pagar_Detalhe::aposReleituraOcorrencia() {
    ui::guard([&] { AbreCustos(); });
    for (const std::string& n : payables::ocorrencia::controlesTravados())
        if (auto* c = ui::control(findChild<QObject*>(QString::fromStdString(n)))) c->SetEnabled(false);
    const bool nota = payables::ocorrencia::mostraNotaEntrada(titulo().fieldByName("ORIGEM").asString());
    Label32->setVisible(nota);
    TabSheet6->setTabVisible(nota);
}

// The listener holds a pointer to this form, so it is removed first; a source that outlives the
// form would otherwise call into a destroyed object.
TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() {
    if (fonteOrigem_) fonteOrigem_->removeListener(ouvinteOrigem_);
    if (F_Titulo_Pagar_Detalhe == this) F_Titulo_Pagar_Detalhe = nullptr;
}

// The base class goes first. The four dialogs are created with the application as owner, are
// reached through their globals, and are released by FormDestroy. The hooks come after them,
// because two of the steps below use the cost dialog just made.
void TF_Titulo_Pagar_Detalhe::FormCreate() {
    TF_DetailGrid2::FormCreate();
    QObject* app = &ui::Application::instance();
    F_Titulo_Pagar_Detalhe_Custo = ui::create<TF_Titulo_Pagar_Detalhe_Custo>(app);
    F_GerarParcelasContasPagar = ui::create<TF_GerarParcelasContasPagar>(app);
    F_Titulo_Pagar_Detalhe_Ocorrencia = ui::create<TF_Titulo_Pagar_Detalhe_Ocorrencia>(app);
    F_Titulo_Pagar_Detalhe_Anexos = ui::create<TF_Titulo_Pagar_Detalhe_Anexos>(app);
    // The invoice's cost rows are generated once a save is done, never inside it.
    OnAfterSave = [this] { distribuicao_.geraCustoPendente(); };
    F_Titulo_Pagar_Detalhe_Custo->OnAfterSave = [this] { distribuicao_.geraCustoPendente(); };
    // The cost dialog gets a function that returns MainTable, for the same reason as the helpers:
    // the pointer can change at each showing. It also gets the totals query and the way to refresh
    // it.
    F_Titulo_Pagar_Detalhe_Custo->Liga([this] { return MainTable; }, &Q_Total_Custo, [this] { AbreTotalCusto(); });
    ocorrencias_.liga();
    montaOrigens();
    modalidades_.liga();
    // A held unlink of incoming invoices runs inside the title's save transaction.
    OnCommit = [this](int operacao) {
        // The flag is tested but not cleared here. Grava clears it after the base save has
        // returned, so if a later step of the save fails, desvinculoDesfeito still knows there is
        // something to undo.
        if (operacao == 0 && desvinculoPendente_) desvinculaNotas();
    };
}

// Fills the origin group from the configuration. Captions and codes are appended in step, so
// position i of one list belongs to position i of the other, which valueOf relies on. The buttons'
// enabled states come last, since aplicaBotoesOrigem only reaches items that exist. The academic
// setting is kept in utilizaAcademico_ and reused at each showing.
void TF_Titulo_Pagar_Detalhe::montaOrigens() {
    utilizaAcademico_ = configuracaoUm("utiliza_academico");
    QStringList legendas, codigos;
    for (const detalhe::ItemOrigem& i : detalhe::itensOrigem(utilizaAcademico_)) {
        legendas << QString::fromStdString(i.legenda);
        codigos << QString::fromStdString(i.codigo);
    }
    RG_Origem->setItems(legendas);
    RG_Origem->setValues(codigos);
    aplicaBotoesOrigem(detalhe::botoesOrigemIniciais(utilizaAcademico_));
}

// Each dialog is tested before it is destroyed, so one that was not created or is already gone
// does no harm.
void TF_Titulo_Pagar_Detalhe::FormDestroy() {
    // In the order they were made; each clears its own global.
    if (F_Titulo_Pagar_Detalhe_Custo) ui::destroy(F_Titulo_Pagar_Detalhe_Custo);
    if (F_GerarParcelasContasPagar) ui::destroy(F_GerarParcelasContasPagar);
    if (F_Titulo_Pagar_Detalhe_Ocorrencia) ui::destroy(F_Titulo_Pagar_Detalhe_Ocorrencia);
    if (F_Titulo_Pagar_Detalhe_Anexos) ui::destroy(F_Titulo_Pagar_Detalhe_Anexos);
    modalidades_.libera();
}

// ------------------------------------------------------------------ the title and its list

db::Query& TF_Titulo_Pagar_Detalhe::titulo() const { return *MainTable; }

// A null key, as in a title not yet numbered, becomes 0, and the pages are then queried with key
// 0. The value passes through a double, which is exact for whole numbers up to 2 to the power 53.
std::int64_t TF_Titulo_Pagar_Detalhe::chave() const {
    const db::Field& f = titulo().fieldByName("SEQUENCIAL_TITULO_PAGAR");
    return f.isNull() ? 0 : static_cast<std::int64_t>(f.asFloat());
}

bool TF_Titulo_Pagar_Detalhe::listaVisivel() const { return Lista && Lista->Mostrada; }

// ------------------------------------------------------------------ control states

detalhe::Estados TF_Titulo_Pagar_Detalhe::estadosAtuais() const {
    // Takes a snapshot keyed by object name of the enabled, read-only and visible state of every
    // named control under the form. The display plan starts from it. Objects that are no
    // ui::Control, or have no name, are left out, as aplica could not find them again.
    detalhe::Estados atuais;
    for (QObject* o : findChildren<QObject*>()) {
        ui::Control* c = ui::control(o);
        if (!c || o->objectName().isEmpty()) continue;
        detalhe::Estado& e = atuais[o->objectName().toStdString()];
        e.habilitado = c->Enabled();
        e.somenteLeitura = c->ReadOnly();
        if (auto* t = dynamic_cast<ui::TabSheet*>(o)) {
            // A tab page's own widget visibility depends on which page is active, so the page
            // control is asked whether the tab itself is shown. A page outside a page control
            // counts as not visible.
            e.visivel = t->pageControl() && t->pageControl()->isTabVisible(t->pageControl()->indexOf(t));
        } else if (auto* a = dynamic_cast<QAction*>(o)) {
            e.visivel = a->isVisible();
        } else if (auto* w = dynamic_cast<QWidget*>(o)) {
            // isHidden is used instead of isVisible because Qt reports a widget as not visible
            // whenever a parent is, for instance on an inactive tab. Only a widget hidden in its
            // own right should be recorded as hidden.
            e.visivel = !w->isHidden();
        }
    }
    return atuais;
}

// Enabled state of each origin item, by position. Together with aplicaBotoesOrigem it allows read,
// change and write back, as desabilita_origem_avulso does.
std::vector<bool> TF_Titulo_Pagar_Detalhe::botoesOrigem() const {
    std::vector<bool> botoes;
    for (int i = 0; i < RG_Origem->items().size(); ++i) botoes.push_back(RG_Origem->button(i)->isEnabled());
    return botoes;
}

// Stops at the shorter of the two lists: extra states are ignored, and items without a state stay
// as they are.
void TF_Titulo_Pagar_Detalhe::aplicaBotoesOrigem(const std::vector<bool>& botoes) {
    for (int i = 0; i < static_cast<int>(botoes.size()) && i < RG_Origem->items().size(); ++i)
        RG_Origem->button(i)->setEnabled(botoes[static_cast<std::size_t>(i)]);
}

// Writes a set of control states to the screen. Every property is optional, and one that is not
// set leaves the control as it is, so a rule can change the caption alone without touching the
// enabled state. Names with no control on this form are skipped.
void TF_Titulo_Pagar_Detalhe::aplica(const detalhe::Estados& estados) {
    for (const auto& [nome, e] : estados) {
        QObject* o = findChild<QObject*>(QString::fromStdString(nome));
        ui::Control* c = o ? ui::control(o) : nullptr;
        if (!c) continue;
        if (e.habilitado) c->SetEnabled(*e.habilitado);
        if (e.somenteLeitura) c->SetReadOnly(*e.somenteLeitura);
        if (e.cor) c->SetColor(corDe(*e.cor));
        if (e.legenda) c->SetCaption(QString::fromStdString(*e.legenda));
        if (e.visivel) {
            // The tab page is tested first because it is also a QWidget: the widget branch would
            // hide the page's contents but leave its tab in the bar.
            if (auto* t = dynamic_cast<ui::TabSheet*>(o)) t->setTabVisible(*e.visivel);
            else if (auto* a = dynamic_cast<QAction*>(o)) a->setVisible(*e.visivel);
            else if (auto* w = dynamic_cast<QWidget*>(o)) w->setVisible(*e.visivel);
        }
        if (e.atalho) {
            // The designed shortcut is stored in a property before the first change. With false
            // then true, the first call stores the shortcut and clears it, and the second finds
            // the property valid, leaves it untouched and restores from it. Storing again on the
            // second call would save the cleared shortcut instead.
            if (auto* a = dynamic_cast<QAction*>(o)) {
                // The shortcut as designed comes back with the item's own.
                if (!a->property("atalhoProjetado").isValid()) a->setProperty("atalhoProjetado", a->shortcut());
                a->setShortcut(*e.atalho ? a->property("atalhoProjetado").value<QKeySequence>() : QKeySequence());
            }
        }
        // Positions are left to the layouts: a hidden B_Novo moves the buttons after it to the left.
    }
}

// Gives back the states that the tax lock of the last showing replaced. FormShow stores them from
// the plan, and both B_NovoClick and FormClose return them. The store is emptied before the states
// are applied, so a second call does nothing.
void TF_Titulo_Pagar_Detalhe::devolveTributacao() {
    if (restauroTributacao_.empty()) return;
    detalhe::Estados estados;
    detalhe::restaura(estados, restauroTributacao_);
    restauroTributacao_.clear();
    aplica(estados);
}

// Collects everything the display rules look at, so that planejaExibicao can decide without
// touching the screen or the database. The pages' queries should be open already, because the
// payment history counts as empty when Q_Baixa is closed.
detalhe::Entrada TF_Titulo_Pagar_Detalhe::entradaExibicao() {
    db::Query& t = titulo();
    detalhe::Entrada e;
    // Any state other than insert or edit counts as browsing.
    e.estado = t.state() == db::DatasetState::Insert ? detalhe::EstadoDados::Insercao
               : t.state() == db::DatasetState::Edit ? detalhe::EstadoDados::Edicao
                                                     : detalhe::EstadoDados::Navegacao;
    e.origem = t.fieldByName("ORIGEM").asString();
    e.situacaoAprovacao = t.fieldByName("SITUACAO_APROVACAO").asString();
    e.aprovacaoPagamento = configuracaoUm("APROVACAO_PAGAMENTO");
    e.replicacaoDados = configuracaoUm("utiliza_replicacao_dados");
    e.utilizaAcademico = utilizaAcademico_;
    e.metodoC = LeConfiguracao("CALCULO_FATURAMENTO").toString() == "METODO_C";
    e.planoContasUnificado = plano_contas_unificado == 1;
    e.ativaOuDesativa = AtivaOuDesativa;
    const text::Variant k = static_cast<double>(chave());
    if (auto q = AbreConsulta(kAlterarDistribuicaoSql, {{"USUARIO", text::Variant(UsuarioBanco())}}); !q->isEmpty()) {
        const db::Field& f = q->fieldByName("ALTERAR_DISTRIBUICAO");
        e.alterarDistribuicao = !f.isNull() && f.asFloat() != 0;
    }
    e.historicoPagamento = linhas(Q_Baixa) > 0;
    e.tributacaoEntrada = !t.fieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").isNull();
    e.dataIntegracao = !t.fieldByName("DATA_INTEGRACAO").isNull();
    const db::Field& recno = t.fieldByName("NUMERO_RECNO_DATAFLEX");
    e.numeroRecnoDataflex = recno.isNull() ? 0 : static_cast<std::int64_t>(recno.asFloat());
    // The stored title is read back only for this billing method, and not for a new title, which
    // has no stored row. The days to the due date and the stored approval are needed only in edit;
    // in browse just the presence of the record number is looked up.
    if (e.metodoC && e.estado != detalhe::EstadoDados::Insercao) {
        detalhe::TituloGravado g;
        auto r = AbreConsulta(kRecnoSql, {{"CHAVE", k}});
        g.recnoDataflex = !r->isEmpty() && !r->fieldByName("NUMERO_RECNO_DATAFLEX").isNull();
        if (e.estado == detalhe::EstadoDados::Edicao) {
            auto q = AbreConsulta(
                kTituloGravadoSql,
                {{"CHAVE", k}, {"DATA_VENCIMENTO_ORIGINAL", t.fieldByName("DATA_VENCIMENTO_ORIGINAL").value()}});
            if (!q->isEmpty()) {
                if (!q->fieldByName("DIAS").isNull())
                    g.dias = static_cast<std::int64_t>(q->fieldByName("DIAS").asFloat());
                g.situacaoAprovacao = q->fieldByName("SITUACAO_APROVACAO").asString();
            }
        }
        e.gravado = g;
    }
    // This call does more than answer: it can fill the local company and lock its edit and button.
    // It therefore has to come before the snapshot taken at the end, or the plan would start from
    // states that no longer hold.
    e.localCobranca = LocalCobrancaDoUsuario();
    e.listaVisivel = listaVisivel();
    e.habilitarDataEmissao = Lista && Lista->Dados.habilitarDataEmissao(t);
    // The day's rate is wanted only for a currency that is neither the national one nor the first
    // foreign one. An empty currency code gives false.
    const std::string moeda = t.fieldByName("CODIGO_INDICE").asString();
    e.cotacaoDia = !moeda.empty() && moeda != LeConfiguracao("MOEDA_NACIONAL").toString() &&
                   moeda != LeConfiguracao("MOEDA_ESTRANGEIRA1").toString();
    // Header and pages are both searched for controls the tax lock may change. Each is recorded
    // with the property that locks it: some become read-only, the others are disabled.
    for (QWidget* container : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(PageControl1)})
        for (const AlvoHabilitacao& a : AlvosHabilitaControles(container))
            e.controlesTributacao.push_back(
                {a.controle->objectName().toStdString(),
                 a.somenteLeitura ? detalhe::Propriedade::SomenteLeitura : detalhe::Propriedade::Habilitado});
    e.atuais = estadosAtuais();
    e.botoesOrigem = botoesOrigem();
    return e;
}

// ------------------------------------------------------------------ showing

void TF_Titulo_Pagar_Detalhe::avisaPedidoCheque() {
    auto q = AbreConsulta(kPedidoChequeSql, {{"CHAVE", text::Variant(static_cast<double>(chave()))}});
    if (!q->isEmpty() && q->fieldByName("PEDIDO_CHEQUE").asFloat() == 1)
        ui::MessageDlg(QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"),
                       ui::MsgType::Information, ui::Buttons::Ok);
}

// The order is strict: bind the table, open the pages' queries, show the origin, and only then
// take the snapshot and apply the plan. A plan made earlier would judge by the previous title's
// rows and controls.
void TF_Titulo_Pagar_Detalhe::FormShow(QObject* sender) {
    if (Lista) MainTable = &Lista->Q_TituloPagar;
    db::Query& t = titulo();
    const text::Variant k = static_cast<double>(chave());
    // A confirmation left over from another showing must not unlink the notes of this title.
    desvinculoPendente_ = false;
    pgcObservacao->setActivePage(tsObservacao);
    reabre(Q_Total, "Chave", k);
    // Origin "A" turns the incoming-note page into the compensation page: totals and settlement
    // types appear, the tab is renamed, and the note box is capped at 132 pixels to leave them
    // room. Any other origin removes the cap, since the form is reused from one title to the next.
    const bool compensacao = t.fieldByName("ORIGEM").asString() == "A";
    p_Total->setVisible(compensacao);
    gbTipoBaixa->setVisible(compensacao);
    gbNotaEntrada->setMaximumHeight(compensacao ? 132 : QWIDGETSIZE_MAX);
    TabSheet6->SetCaption(compensacao ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada"));
    sql_baixa = Q_Baixa.sql().text();
    if (LeConfiguracao("CALCULO_FATURAMENTO").toString() == "METODO_C") Label6->SetCaption(QStringLiteral("Movimento"));
    // The first enabled control among origin, local company and company gets the role. The species
    // edit is the fallback and is not tested. It is chosen before the base class's FormShow runs.
    FirstTabField = RG_Origem->isEnabled()  ? static_cast<QWidget*>(RG_Origem)
                    : DBEdit13->isEnabled() ? static_cast<QWidget*>(DBEdit13)
                    : DBEdit20->isEnabled() ? static_cast<QWidget*>(DBEdit20)
                                            : static_cast<QWidget*>(DBEdit15);
    TF_DetailGrid2::FormShow(sender);
    const text::Variant unificado = LeConfiguracao("plano_contas_unificado");
    // Set before entradaExibicao, which copies it into the plan's input. A null setting counts as
    // 0, that is, not unified.
    plano_contas_unificado = unificado.isNull() ? 0 : static_cast<int>(unificado.toDouble());
    PageControl1->setActivePage(TabSheet1);
    // The other money fields take the display format of VALOR, so every amount of the title reads
    // alike. Fields the current statement does not select are skipped.
    const std::string formato = t.fieldByName("VALOR").displayFormat();
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO",
                          "DESCONTO_DIARIO"})
        if (db::Field* f = t.findField(c)) f->setDisplayFormat(formato);
    reabrePaginasDoTitulo();
    // A title being entered without an origin starts as "M". In browse the null stays, because
    // merely showing a title must not change it.
    if (t.inEditMode() && t.fieldByName("ORIGEM").isNull()) t.fieldByName("ORIGEM").setAsString("M");
    avisaPedidoCheque();

    // Forced with true: other handlers may have moved the same controls since the last showing,
    // even if this title has the same origin as the one before. It runs ahead of the plan, whose
    // states are applied on top.
    origemDaLinha(true);
    const detalhe::Plano plano = detalhe::planejaExibicao(entradaExibicao());
    altera_distribuicao = plano.alteraDistribuicao;
    aplica(plano.controles);
    aplicaBotoesOrigem(plano.botoesOrigem);
    tituloColunaCusto = plano.tituloColunaCusto;
    distribuicao_.mostraColunasCusto();
    // Kept until the form closes or a new title is started; devolveTributacao then puts these
    // states back.
    restauroTributacao_ = plano.restauroTributacao;
    HabilitaFechamentoCambio();
    // Cleared at each showing, so the close reloads the list only if the instalment flow ran
    // during this one.
    gerou_parcela = 0;
    reabreVinculosDoTitulo();
}

// Steps 10 and 11 of the showing: the pages' queries for the current title.
void TF_Titulo_Pagar_Detalhe::reabrePaginasDoTitulo() {
    // Shared by FormShow and MostraParcela, so that both leave every page on the same title. Each
    // tab's visibility is set after its query has been reopened, because it depends on the row
    // count.
    db::Query& t = titulo();
    const text::Variant k = static_cast<double>(chave());
    MostraHistoricoPagamento();
    AbreCustos();
    reabreModalidades(false);
    reabre(Q_HistoricoOcorrencia, "SEQUENCIAL_TITULO_PAGAR", k);
    reabre(Q_TituloPagarAnexos, "SEQUENCIAL_TITULO_PAGAR", k);
    reabre(Q_HistoricoCancelamentoPagFor, "CHAVE", k);
    TabSheet7->setTabVisible(linhas(Q_HistoricoCancelamentoPagFor) > 0);
    // Q_ParametrosBeforeOpen sets the company again together with TODAS, which this call does not
    // give. The approval tab appears when more than one approval is asked: a maximum of 2 shows
    // it, while 1, also the value used when no company sets any, hides it.
    reabre(Q_Parametros, "CODIGO_EMPRESA", t.fieldByName("CODIGO_EMPRESA").value());
    const bool aprovacoes =
        linhas(Q_Parametros) > 0 && Q_Parametros.fieldByName("QTDE_APROVACAO_FINANCEIRA").asFloat() > 1;
    reabre(Q_HistoricoAprovacao, "CHAVE", k);
    tbsHistoricoAprovacao->setTabVisible(aprovacoes);
    reabre(Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR", k);
    reabre(Q_TipoBaixa, "CHAVE", k);
}

// The showing's last steps: the conversion the title belongs to (the first one when there are
// several), the titles paid with this advance, the cancellations and the compensations.
void TF_Titulo_Pagar_Detalhe::reabreVinculosDoTitulo() {
    // Without a conversion the key passed on is a null value, not 0, and the conversion tab then
    // depends on the destination query alone having rows.
    const text::Variant k = static_cast<double>(chave());
    const auto conversao = AbreConsulta(kChaveConversaoSql, {{"CHAVE", k}});
    const text::Variant chaveConversao =
        conversao->isEmpty() ? text::Variant() : conversao->fieldByName("SEQUENCIAL_CONVERSAO").value();
    reabre(Q_ConversaoOrigem, "SEQUENCIAL_CONVERSAO", chaveConversao);
    reabre(Q_ConversaoDestino, "SEQUENCIAL_CONVERSAO", chaveConversao);
    tbs_Conversao->setTabVisible(linhas(Q_ConversaoDestino) > 0);
    reabre(Q_TitulosAdiantamento, "SEQUENCIAL_TITULO_PAGAR", k);
    tabTitulosAdiantamento->setTabVisible(linhas(Q_TitulosAdiantamento) > 0);
    reabre(Q_HistoricoCancelamento, "SEQUENCIAL_TITULO", k);
    ContaTitulosCompensados();
}

void TF_Titulo_Pagar_Detalhe::ContaTitulosCompensados() {
    auto q = AbreConsulta(kTitulosCompensadosSql,
                          {{"SEQUENCIAL_TITULO_PAGAR", text::Variant(static_cast<double>(chave()))}});
    // COUNT returns one row even when nothing matches, so the value is read without testing for an
    // empty result. One settlement is enough to show the sales-order panel.
    pnlOrdemVenda->setVisible(q->fieldByName("QTDE").asFloat() > 0);
}

// ------------------------------------------------------------------ saving

void TF_Titulo_Pagar_Detalhe::Grava() {
    // Saving is refused silently when the rules do not allow it for the present AtivaOuDesativa.
    // The abort stops the caller too, so nothing placed after a refused save runs.
    if (!detalhe::gravacaoPermitida(AtivaOuDesativa)) db::silentAbort();
    // Cost rows queued by an earlier attempt are dropped first. Otherwise the after-save hook
    // could generate rows for a save that did not succeed.
    distribuicao_.descartaGeracaoPendente();
    try {
        TF_DetailGrid2::Grava();
    } catch (...) {
        // A failed save leaves neither queued cost rows nor a held unlink behind, and the error
        // goes on to the caller, so the form is not taken for saved.
        distribuicao_.descartaGeracaoPendente();
        desvinculoDesfeito();
        throw;
    }
    // The unlink itself has already run in the OnCommit hook. What is left is to clear the flag
    // and reread the notes, so that the page no longer lists those just unlinked.
    if (desvinculoPendente_) {
        desvinculoPendente_ = false;
        reabre(Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR", static_cast<double>(chave()));
    }
}

// Saves the given dataset step by step without the base class. It accepts datasets other than the
// title, which is why each unlink step first checks that ds is MainTable.
void TF_Titulo_Pagar_Detalhe::Gravar(db::Query& ds) {
    if (!detalhe::gravacaoPermitida(AtivaOuDesativa)) db::silentAbort();
    distribuicao_.descartaGeracaoPendente();
    try {
        // The order carries the meaning: post closes the row's edit, applyUpdates writes it, the
        // unlink follows while the changes can still fail together, and commitUpdates marks them
        // as done. The row then goes back to edit so the user can carry on. Unlinking after
        // commitUpdates would leave a failed unlink behind a title already marked as saved.
        if (ds.inEditMode()) ds.post();
        ds.applyUpdates();
        if (&ds == MainTable && desvinculoPendente_) desvinculaNotas();
        ds.commitUpdates();
        ds.edit();
    } catch (...) {
        distribuicao_.descartaGeracaoPendente();
        if (&ds == MainTable) desvinculoDesfeito();
        // Going back to edit may fail as well. That second error is swallowed so that the throw
        // below still passes on the first one, which tells why the save failed.
        try {
            ds.edit();
        } catch (...) {}
        throw;
    }
    if (&ds == MainTable && desvinculoPendente_) {
        desvinculoPendente_ = false;
        reabre(Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR", static_cast<double>(chave()));
    }
    // Last of all, once the row is stored and the note page reread: this hook generates the queued
    // cost rows, which must not happen inside the save.
    if (OnAfterSave) OnAfterSave();
}

// Both statements use the key of the title in the current row, so the row must not have moved
// between the save and this call. Neither statement commits.
void TF_Titulo_Pagar_Detalhe::desvinculaNotas() {
    const text::Variant k = static_cast<double>(chave());
    executa(kDesvinculaTituloSql, k);
    executa(kDesvinculaVencimentosSql, k);
}

// The held unlink is dropped with the save that failed or the changes discarded; the origin goes
// back to the one the invoices belong to.
void TF_Titulo_Pagar_Detalhe::desvinculoDesfeito() {
    // Harmless when nothing is held, so failure, discard and close can all call it. The flag is
    // cleared before the field is written, and the origin goes back only while the row is in edit
    // mode.
    if (!desvinculoPendente_) return;
    desvinculoPendente_ = false;
    if (MainTable && MainTable->inEditMode()) MainTable->fieldByName("ORIGEM").setAsString(origemAnterior_);
}

// The button has checks of its own, made on the row before the base class does anything. A refusal
// shows its message and aborts. A row in browse is put in edit mode first, so the base handler
// finds a row it can save.
void TF_Titulo_Pagar_Detalhe::B_GravaClick(QObject* sender) {
    db::Query& t = titulo();
    if (const std::optional<payables::regras::Recusa> recusa =
            payables::regras::verificaBotaoGrava(payables::LinhaDoDataset(t))) {
        payables::mostraRecusa(*recusa, nullptr);
        db::silentAbort();
    }
    if (!t.inEditMode()) t.edit();
    TF_DetailGrid2::B_GravaClick(sender);
}

// The current title must be in order before a new one starts: its cost rows are generated, and a
// distribution that does not pass stops everything here. The tax locks are then returned, so the
// new title does not inherit them from the old one.
void TF_Titulo_Pagar_Detalhe::B_NovoClick(QObject* sender) {
    GeraCustoTituloPagar();
    if (!Verifica_Rateio()) db::silentAbort();
    db::Query& t = titulo();
    if (!t.inEditMode()) t.edit();
    devolveTributacao();
    TF_DetailGrid2::B_NovoClick(sender);
    b_parcela->SetEnabled(true);
    if (B_Novo->isEnabled()) ui::SetFocus(RG_Origem);
    // Undoes BloqueiaDBEdit20, which may have locked the company for the previous title. The
    // discount, its date and the notes are opened again for the same reason.
    DBEdit20->SetEnabled(true);
    DBEdit20->SetReadOnly(false);
    DBEdit20->SetColor(ui::clWhite);
    for (ui::Control* c : std::initializer_list<ui::Control*>{b_Empresa, AdrockDBCalcEdit4, DBDateEdit4, edmObservacao,
                                                              edmObservacaoPagEletronico})
        c->SetEnabled(true);
}

// ------------------------------------------------------------------ closing

void TF_Titulo_Pagar_Detalhe::FormClose(QObject*, ui::CloseAction& action) {
    // Works in three phases: offer to save what has changed, check the distribution and the
    // minimum term, then restore the screen. A phase that refuses sets caNone and returns before
    // the restoring starts, so a form that stays open keeps its present control states.
    db::Query* t = MainTable;
    // A title only shown is never saved here: what is left is cancelled below.
    if (t && !NO_Update && AtivaOuDesativa && !SalvarBloqueado()) {
        // A field that refuses its leave (an empty due date, a company not permitted) keeps the
        // focus, not the screen: the question still comes, and its Yes runs the exit again.
        if (t->inEditMode()) ui::guard([this] { ExecutaOnExit(); });
        if (detailbase::hasUnsavedChanges(*t)) {
            detailbase::askOnClose(
                QStringLiteral("Dados alterados. Deseja gravar o registro?"), action, [this] { Grava(); },
                [this] {
                    // "No" drops the held unlink first and cancels afterwards, in the same order
                    // as the discard callback in the constructor.
                    desvinculoDesfeito();
                    Cancela();
                });
            if (action == ui::CloseAction::caNone) return;
        }
    }
    if (AtivaOuDesativa && t) {
        // Checked even when nothing was left unsaved, because a stored title can still have a
        // distribution that does not add up.
        if (!Verifica_Rateio()) {
            action = ui::CloseAction::caNone;
            return;
        }
        if (gerou_parcela == 1 && Lista) recarregaListaParcelas();
        if (prazoMinimoRecusado()) {
            action = ui::CloseAction::caNone;
            return;
        }
    }
    // From here on the close goes through. The form object is kept and shown again, so captions,
    // tax locks and the listed controls return to their usual state for the next title.
    RestauraLegendasHistorico();
    devolveTributacao();
    detalhe::Estados estados;
    for (const std::string& nome : detalhe::controlesReabertosAoFechar()) estados[nome].habilitado = true;
    aplica(estados);
    desvinculoDesfeito();
    // An edit still open at this point was either discarded or carries no change to save, so it is
    // cancelled and the list gets its row back in browse.
    if (t && t->inEditMode()) t->cancel();
}

// Gathers the facts for the minimum-term rule; the verdict itself is left to recusaPrazoMinimo.
// The company minimum is looked up for the local company, the budget minimum for the title's own
// company. Issued on the 1st and due on the 6th gives dias 5, to be judged against minimo. A
// missing row or a null leaves 0.
detalhe::PrazoMinimo TF_Titulo_Pagar_Detalhe::prazoMinimo(bool aoGravar) {
    db::Query& t = titulo();
    detalhe::PrazoMinimo p;
    if (auto q = AbreConsulta(kPrazoMinimoSql, {{"CODIGO_EMPRESA", t.fieldByName("CODIGO_EMPRESA_LOCAL").value()},
                                                {"DATA_VENCIMENTO", t.fieldByName("DATA_VENCIMENTO").value()},
                                                {"DATA_EMISSAO", t.fieldByName("DATA_EMISSAO").value()}});
        !q->isEmpty()) {
        const db::Field& minimo = q->fieldByName("DIAS_MINIMO_VENCIMENTO");
        const db::Field& dias = q->fieldByName("DIAS");
        p.minimo = minimo.isNull() ? 0 : static_cast<std::int64_t>(minimo.asFloat());
        p.dias = dias.isNull() ? 0 : static_cast<std::int64_t>(dias.asFloat());
    }
    // The save checks what the close checks once a save has gone through: the local company's
    // minimum. The budget's minimum counts at the close only for changes left unsaved, and on
    // each cost row's own check.
    p.pendente = !aoGravar && detailbase::hasUnsavedChanges(t);
    const text::Variant k = static_cast<double>(chave());
    const text::Variant empresa = t.fieldByName("CODIGO_EMPRESA").value();
    // Passed as functions so that the two further queries run only if the rule asks for them. Key
    // and company are copied in, which keeps them right even if the row moves or closes in
    // between.
    p.minimoCustos = [k, empresa] {
        auto q = AbreConsulta(kPrazoMinimoCustosSql, {{"CHAVE", k}, {"CODIGO_EMPRESA", empresa}});
        return static_cast<std::int64_t>(q->fieldByName("MINIMO").asFloat());
    };
    p.temConversao = [k] { return !AbreConsulta(kConversaoSql, {{"CHAVE", k}})->isEmpty(); };
    p.linhaModificada = !aoGravar && RegistroAlterado(&t);
    return p;
}

// Asked by the title's before-post: the check runs before anything is written, so a title due
// too soon is never stored (the close's check alone came after the save).
std::optional<std::string> TF_Titulo_Pagar_Detalhe::PrazoMinimoAoGravar() {
    // No table, or a form that is not active for changes, means no objection, and the post goes
    // on. Otherwise the text returned is the reason for refusing it.
    if (!MainTable || !AtivaOuDesativa) return std::nullopt;
    return detalhe::recusaPrazoMinimo(prazoMinimo(true));
}

bool TF_Titulo_Pagar_Detalhe::prazoMinimoRecusado() {
    // A new title discarded by the close question leaves no row to check.
    if (titulo().currentRow() < 0) return false;
    // Returns true when the close must be stopped. By then the message has been shown and the
    // first page brought forward, since the date edit cannot take the focus while another tab
    // covers it.
    const std::optional<std::string> recusa = detalhe::recusaPrazoMinimo(prazoMinimo(false));
    if (!recusa) return false;
    ui::MessageDlg(QString::fromStdString(*recusa), ui::MsgType::Information, ui::Buttons::Ok);
    PageControl1->setActivePage(TabSheet1);
    if (ui::CanFocus(DBDateEdit2)) ui::SetFocus(DBDateEdit2);
    return true;
}

// After the instalment flow the list's query holds a single title, because MostraParcela opened it
// by key. This resets the key and the filters and searches again. The silent setters change the
// filters without notifying, so the one Click at the end runs a single search with all of them in
// place.
void TF_Titulo_Pagar_Detalhe::recarregaListaParcelas() {
    TF_Titulo_Pagar& l = *Lista;
    l.Q_TituloPagar.close();
    l.Q_TituloPagar.paramByName("CHAVE").setAsInteger(0);
    l.Q_Empresa.locate("CODIGO_EMPRESA", text::Variant(std::int64_t(0)));
    l.Combo_Empresa->setItemIndexSilently(l.Q_Empresa.currentRow());
    l.CheckBox1->setCheckedSilently(true);
    l.CheckBox2->setCheckedSilently(false);
    l.CheckBox3->setCheckedSilently(false);
    l.ComboBox1->setItemIndexSilently(0);
    l.ComboBox2->setItemIndexSilently(0);
    l.Word_Search->setTextSilently({});
    l.B_Pesquisa->Click();
}

// ------------------------------------------------------------------ instalments

void TF_Titulo_Pagar_Detalhe::b_parcelaClick(QObject*) {
    // The edit's text is tested, not the field, so a value still being typed counts. Instalments
    // need a value to divide, and without one nothing is saved or opened.
    if (DBEdit7->text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Valor deve ser digitado !"), ui::MsgType::Error, ui::Buttons::Ok);
        if (ui::CanFocus(DBEdit4)) ui::SetFocus(DBEdit4);
        return;
    }
    GeraCustoTituloPagar();
    db::Query& t = titulo();
    // The title is saved before it is split, but only if it can change, is not yet settled and is
    // really being edited.
    if (AtivaOuDesativa && t.fieldByName("DATA_BAIXA").isNull() && t.inEditMode()) Grava();
    if (!F_GerarParcelasContasPagar) return;
    F_GerarParcelasContasPagar->Prepara(t.fieldByName("VALOR").asFloat(), DBDateEdit2->text());
    F_GerarParcelasContasPagar->ShowModal();
    // The dialog leaves the key of a generated title here, or 0 if there is none, in which case
    // the present title is shown again. chave() is evaluated before MostraParcela closes the
    // query, while there is still a row to read it from.
    const std::int64_t gerada = F_GerarParcelasContasPagar->v_new_sequencial;
    MostraParcela(gerada != 0 ? gerada : chave());
}

// Moves the whole form to the title with this key. It reuses the list's own query, so the list is
// narrowed to that one title until the form closes.
void TF_Titulo_Pagar_Detalhe::MostraParcela(std::int64_t chaveTitulo) {
    db::Query& t = titulo();
    t.close();
    // The list's main statement is put back before the parameters are set, since they belong to
    // the statement. An empty one leaves the current statement in place.
    if (Lista && !Lista->GetSQLPrincipal().isEmpty()) t.setSql(Lista->GetSQLPrincipal().toStdString());
    t.paramByName("EMPRESA").setAsInteger(0);
    t.paramByName("USUARIO").setAsString(std::string(text::trim(UsuarioBanco())));
    t.paramByName("CHAVE").setAsInteger(chaveTitulo);
    // Open, settled and overdue are all asked for, so the title is found whatever its situation.
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) t.paramByName(p).setAsString("S");
    t.open();
    if (!t.isEmpty()) t.edit();
    // Every page shows the title now in the row, not only its cost rows.
    const text::Variant k = static_cast<double>(chave());
    reabre(Q_Total, "Chave", k);
    reabrePaginasDoTitulo();
    reabreVinculosDoTitulo();
    PageControl1->setActivePage(TabSheet1);
    if (ui::CanFocus(DBDateEdit2)) ui::SetFocus(DBDateEdit2);
    // Tells FormClose to reload the list. It is set even when no instalment came out, because the
    // list's query has been narrowed in either case.
    gerou_parcela = 1;
}

// ------------------------------------------------------------------ tabs

void TF_Titulo_Pagar_Detalhe::PageControl1Change(QObject*) {
    // Does the work of a tab when the user reaches it, so figures that depend on other pages are
    // fresh: the payment methods are reread and the cost rows generated only on entry.
    ui::TabSheet* page = PageControl1->activePage();
    if (page == TabSheet4) {
        reabreModalidades();
    } else if (page == TabSheet2) {
        GeraCustoTituloPagar();
    } else if (page == tabAnexos) {
        tabAnexosShow(page);
    } else if (page == tbFavorecido) {
        MostraDocumentoFavorecido(titulo().fieldByName("TIPO_PESSOA_FAVORECIDO_CCE").asString());
    }
    desabilita_origem_avulso();
    if (page == TabSheet3) AjustaPaineisDaMoedaDoTitulo();
    // With nothing left open, today's rate has no amount to apply to and is set to 0 on the
    // history page. The field may be absent from the current statement, hence findField.
    db::Query& t = titulo();
    // A title in browse is only shown: its rate stays as read.
    if (page == TabSheet3 && t.inEditMode() && t.findField("VALOR_ABERTO") &&
        t.fieldByName("VALOR_ABERTO").asFloat() == 0)
        t.fieldByName("COTACAO_HOJE").setAsFloat(0);
}

// ------------------------------------------------------------------ the origin group

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso() {
    // Reads the buttons, lets the rule change the list, and writes it back, so the buttons the
    // rule does not mention keep their state.
    std::vector<bool> botoes = botoesOrigem();
    detalhe::desabilitaOrigemAvulso(botoes, listaVisivel(), titulo().fieldByName("ORIGEM").asString());
    aplicaBotoesOrigem(botoes);
}

// Remembered on entry because the click handler runs after the selection has moved; this is the
// position to return to when the user declines the unlink.
void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter(QObject*) { oldOrigem = RG_Origem->itemIndex(); }

// Works from the group's selected item, unlike origemDaLinha, which works from the row. Both feed
// the same rule, so the controls end up alike whichever side changed first.
void TF_Titulo_Pagar_Detalhe::RG_OrigemChange(QObject*) {
    detalhe::Estados estados;
    const db::Field* contrato = titulo().findField("CONTRATO_CAMBIO");
    detalhe::mudancaOrigem(estados, RG_Origem->valueOf(RG_Origem->itemIndex()).toStdString(),
                           contrato && !contrato->isNull() && contrato->asFloat() != 0);
    aplica(estados);
}

// Reads the bound source instead of MainTable, so it does not depend on which table FormShow has
// set. Without an active dataset or a current row the pair stays empty and false, and the controls
// follow that as "no origin".
void TF_Titulo_Pagar_Detalhe::origemDaLinha(bool sempre) {
    db::Dataset* ds = fonteOrigem_ ? fonteOrigem_->dataset() : nullptr;
    std::pair<std::string, bool> agora;
    if (ds && ds->active() && ds->currentRow() >= 0) {
        agora.first = ds->fieldByName("ORIGEM").asString();
        const db::Field* contrato = ds->findField("CONTRATO_CAMBIO");
        agora.second = contrato && !contrato->isNull() && contrato->asFloat() != 0;
    }
    // The exchange contract is part of the comparison because the rule depends on it: the same
    // origin with and without a contract can show different controls.
    if (!sempre && origemMostrada_ == agora) return;
    origemMostrada_ = agora;
    detalhe::Estados estados;
    detalhe::mudancaOrigem(estados, agora.first, agora.second);
    aplica(estados);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(QObject*) {
    db::Query& t = titulo();
    const int posicao = RG_Origem->itemIndex();
    // The first three positions are the origins that keep the incoming-note page. With them the
    // company edit is locked; with the others it is open.
    const bool nota = posicao == 0 || posicao == 1 || posicao == 2;
    TabSheet6->setTabVisible(nota);
    DBEdit20->SetEnabled(!nota);
    if (posicao == 0 && t.inEditMode()) t.fieldByName("ORIGEM").setAsString("M");
    // Applied after the general rule above so that, for a stored title, the replication setting
    // has the last word on the company edit. The colours are set after both, from the final
    // enabled state.
    if (t.state() == db::DatasetState::Edit) {
        detalhe::Estados empresa;
        detalhe::regraEmpresa(empresa, configuracaoUm("utiliza_replicacao_dados"));
        aplica(empresa);
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit2, DBEdit20})
        c->SetColor(c->Enabled() ? ui::clWhite : ui::clBtnFace);
    LocalCobrancaDoUsuario();
    // Positions up to 2 keep their notes, and so does -1, no selection. For the others a question
    // is needed only if the title really has notes on its page.
    if (posicao <= 2 || !Q_NotaEntrada.active() || Q_NotaEntrada.isEmpty()) return;
    const int r =
        ui::MessageDlg(QStringLiteral("As notas relacionadas ao título serão excluidas!\nConfirma a exclusão?"),
                       ui::MsgType::Warning, ui::Buttons::YesNo);
    // Nothing is deleted yet. The former origin is recorded on the first confirmation only: going
    // from position 1 to 3 and then to 4 asks twice, yet origemAnterior_ keeps the code of
    // position 1, the origin the notes belong to.
    if (r == ui::mrYes) {
        // Held until the title is saved, in the save's own transaction.
        if (!desvinculoPendente_)
            origemAnterior_ = oldOrigem >= 0 ? RG_Origem->valueOf(oldOrigem).toStdString() : std::string();
        desvinculoPendente_ = true;
        return;
    }
    // Declined: the group goes back without raising another change, which would ask again. The
    // field is set as well, so the row and the group agree.
    RG_Origem->setItemIndexSilently(oldOrigem);
    if (t.inEditMode() && oldOrigem >= 0)
        t.fieldByName("ORIGEM").setAsString(RG_Origem->valueOf(oldOrigem).toStdString());
    RG_Origem->update();
    ui::SetFocus(RG_Origem);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit(QObject*) {
    // Leaving the group on origin "T" without an exchange contract leads the user straight to the
    // supplier contract, provided its edit is shown and can take the focus.
    const db::Field* contrato = titulo().findField("CONTRATO_CAMBIO");
    if (RG_Origem->valueOf(RG_Origem->itemIndex()) == "T" &&
        (!contrato || contrato->isNull() || contrato->asFloat() == 0) && DBEdit18->isVisible() &&
        ui::CanFocus(DBEdit18))
        ui::SetFocus(DBEdit18);
}

// ------------------------------------------------------------------ what the dataset's handlers call

void TF_Titulo_Pagar_Detalhe::HabilitaDBDateEdit1(bool habilita) {
    DBDateEdit1->SetEnabled(habilita);
    DBDateEdit1->SetColor(habilita ? ui::clWhite : ui::clBtnFace);
}

void TF_Titulo_Pagar_Detalhe::FocaControle(const std::string& nome) {
    // The leading :: picks the free function of the same name. Without it the call would resolve
    // to this method.
    if (auto* w = findChild<QWidget*>(QString::fromStdString(nome))) ::FocaControle(w);
}

// The edit becomes read-only, not disabled, so its text can still be selected. The search button
// is disabled with it, as it could change the company by another way. B_NovoClick undoes all
// three.
void TF_Titulo_Pagar_Detalhe::BloqueiaDBEdit20() {
    DBEdit20->SetReadOnly(true);
    DBEdit20->SetColor(ui::clBtnFace);
    b_Empresa->SetEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::HabilitaRG_Origem(bool habilita) { RG_Origem->SetEnabled(habilita); }

void TF_Titulo_Pagar_Detalhe::HabilitaItemRG_Origem(const std::string& codigo, bool habilita) {
    // Items are matched by code, since their positions depend on the configuration that built the
    // list.
    for (int i = 0; i < RG_Origem->items().size(); ++i)
        if (RG_Origem->valueOf(i).toStdString() == codigo) RG_Origem->button(i)->setEnabled(habilita);
}

// ------------------------------------------------------------------ field lookups and exits
// F3 and the search buttons of the code fields, what leaving each code, money and date field checks
// or fills, the user's local collection company, the supplier-contract, enrolment and sales-order
// lookups and the value's exit. What they decide without a screen is in titulo_campos_regras.h.

namespace {

namespace campos = payables::campos;

// The order of the columns matters in these lookup statements: each caller passes the position of
// the column it wants back. That is 1 here, where the code comes first, and 2 for suppliers,
// banks, currencies, species, contracts and sales orders. Moving a column means changing the
// caller too.
const char* const kEmpresasSql =
    "SELECT /*PRG #4044*/ E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" "
    "FROM KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)";
// Only the species granted to the user are offered. The name is compared exactly, so the caller
// passes it trimmed and in upper case, and DBEdit15Exit repeats the same condition for a typed
// code.
const char* const kEspeciesSql =
    "SELECT /*PRG #4044*/ E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\" "
    "FROM KORVA_FIN.ESPECIE_TITULO E, KORVA_FIN.ESPECIE_TITULO_USUARIO U "
    "WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO ORDER BY E.DESCRICAO";
const char* const kFornecedoresSql =
    "SELECT /*PRG #4044*/ F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CNPJ\", "
    "F.NOME_FANTASIA \"Nome Fantasia\" FROM KORVA_MAT.FORNECEDOR F WHERE F.SITUACAO = 'A' "
    "AND EXISTS (SELECT 1 FROM KORVA_VEN.V_ENTIDADE V WHERE V.ID_ENTIDADE = F.ID_ENTIDADE)";
// The parameter :WordSearch goes with p.WordSearch = true in b_BancoClick. The name is compared in
// upper case.
const char* const kBancosSql =
    "SELECT /*PRG #4044*/ B.NOME \"Banco\", B.CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO B "
    "WHERE UPPER(B.NOME) LIKE :WordSearch";
const char* const kIndicesSql =
    "SELECT /*PRG #4044*/ I.DESCRICAO \"Descricao\", I.CODIGO_INDICE \"Código\" FROM KORVA_FIN.INDICE I";
// The supplier shown is the contract's, else its type's; a contract without a supplier fits every one.
const char* const kContratosSql = R"(SELECT /*PRG #4044*/ C.CODIGO_EMPRESA "Empresa", C.ID_CONTRATO "Contrato",
       F.RAZAO_SOCIAL "Fornecedor", C.DATA "Emissão", C.DATA_VENCIMENTO "Vencimento", C.VALOR "Valor"
  FROM KORVA_FIN.CONTRATO C
  JOIN KORVA_FIN.TIPO_CONTRATO T ON T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO
  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NVL(C.CODIGO_FORNECEDOR, T.CODIGO_FORNECEDOR_TIT)
 WHERE T.TIPO IN ('FO', 'DP', 'CG')
   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :FORNECEDOR)
 ORDER BY C.ID_CONTRATO)";
// Repeats the conditions of kContratosSql for one contract: the same three types, and a contract
// without a supplier fits any. The two must change together, or the search would offer contracts
// that the exit then refuses.
const char* const kContratoDoFornecedorSql = R"(SELECT /*PRG #4044*/ COUNT(1) QTDE
  FROM KORVA_FIN.CONTRATO C, KORVA_FIN.TIPO_CONTRATO T
 WHERE T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO
   AND T.TIPO IN ('FO', 'DP', 'CG')
   AND C.ID_CONTRATO = :ID_CONTRATO
   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :FORNECEDOR))";
const char* const kMatriculasSql = R"(SELECT /*PRG #4044*/ M.ID_MATRICULA "Matricula", M.ANO "Ano",
       M.ID_PESSOA_MATRICULADA "Código", P.NOME "Aluno", M.SITUACAO "Situação"
  FROM KORVA_ACAD.MATRICULA M
  JOIN KORVA_ACAD.PESSOA P ON P.ID_PESSOA = M.ID_PESSOA_MATRICULADA
  JOIN KORVA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE
  JOIN KORVA_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO
 WHERE C.CODIGO_EMPRESA = :EMPRESA
 ORDER BY P.NOME, M.ANO)";
const char* const kOrdensVendaSql =
    "SELECT /*PRG #7801*/ O.DESCRICAO \"Descrição\", O.ID_ORDEM_VENDA \"Nº Orden de Venda\", "
    "O.NUMERO_REFERENCIA_FRIGORIFICO \"N° Ref. Frigorífico\", O.NUMERO_REFERENCIA_CLIENTE \"N° Ref. Cliente\" "
    "FROM KORVA_VEN.ORDEM_VENDA O";
// SITUACAO in the result is the function's answer, not the column of that name that the condition
// tests. A supplier that is not 'A' gives no row, so DBEdit2Exit treats it like an unknown code.
const char* const kFornecedorSql =
    "SELECT /*PRG #4044*/ F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, F.ID_ENTIDADE, "
    "KORVA_MAT.SITUACAO_FORNECEDOR(F.CODIGO_FORNECEDOR) SITUACAO FROM KORVA_MAT.FORNECEDOR F "
    "WHERE F.CODIGO_FORNECEDOR = :CODIGO AND F.SITUACAO = 'A'";
const char* const kLocalCobrancaSql =
    "SELECT /*PRG #4044*/ P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA P, "
    "KORVA_FIS.EMPRESA E WHERE P.CODIGO_EMPRESA_LOCAL = E.CODIGO_EMPRESA AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND UPPER(P.USUARIO) = UPPER(USER)";
// Gives one display text, today's date and the rate with three decimals: 5.25 becomes "5,250" or
// "5.250", depending on the session's decimal character. It is meant for showing, not for
// calculating.
const char* const kCotacaoDiaSql =
    "SELECT /*PRG #4044*/ TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') || ' - ' || "
    "TO_CHAR(KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, TRUNC(SYSDATE)), 'FM9990D000') COTACAO_DIA FROM DUAL";

// These fields make up the row handed to the money rules by saidaValor. A rule sees no other
// column, so one that starts to depend on another field needs it listed here.
const char* const kColunasValor[] = {"VALOR",       "JUROS_MULTA", "MULTA",           "JUROS_MORA",   "MORA_DIARIA",
                                     "VALOR_JUROS", "DESCONTO",    "DESCONTO_DIARIO", "DATA_DESCONTO"};

std::string usuarioMaiusculo() { return QString::fromStdString(UsuarioBanco()).trimmed().toUpper().toStdString(); }

// Null and empty text both count as "nothing typed".
bool vazio(const db::Field& f) { return f.isNull() || f.asString().empty(); }

// A null goes through clear, so a rule can empty a field by returning a null value.
void escreve(db::Field& f, const text::Variant& v) {
    if (v.isNull()) f.clear();
    else f.setValue(v);
}

// A control that is hidden or disabled at the moment is left alone, so the handlers can ask for
// focus without checking first.
void foca(QWidget* w) {
    if (ui::CanFocus(w)) ui::SetFocus(w);
}

}  // namespace

void TF_Titulo_Pagar_Detalhe::montaCampos() {
    // The cast relies on montaDocumento having given this panel a QGridLayout. Columns 0 and 1 are
    // taken there, and the button and the label continue the same row.
    auto* ov = static_cast<QGridLayout*>(pnlOrdemVenda->layout());
    btnOrdemVenda = new ui::SpeedButton(pnlOrdemVenda, "btnOrdemVenda", {});
    ov->addWidget(btnOrdemVenda, 0, 2);
    lblOrdemVenda = new ui::Label(pnlOrdemVenda, "lblOrdemVenda", {});
    lblOrdemVenda->setMinimumWidth(260);
    ov->addWidget(lblOrdemVenda, 0, 3);
    ov->setColumnStretch(3, 1);

    using T = TF_Titulo_Pagar_Detalhe;
    // Turns a member function into the handler type the controls expect. The pointer is captured
    // by value because the lambda outlives this method.
    auto on = [this](void (T::*h)(QObject*)) { return [this, h](QObject* s) { (this->*h)(s); }; };
    // The code fields with their search buttons: F3 presses the button while it is enabled.
    const struct {
        ui::Control* edit;
        ui::SpeedButton* botao;
        void (T::*busca)(QObject*);
        void (T::*saida)(QObject*);
    } codigos[] = {
        {DBEdit20, b_Empresa, &T::b_EmpresaClick, &T::DBEdit20Exit},
        {DBEdit13, B_Local, &T::B_LocalClick, &T::DBEdit13Exit},
        {DBEdit15, B_Especie, &T::B_EspecieClick, &T::DBEdit15Exit},
        {DBEdit2, b_Fornecedor, &T::b_FornecedorClick, &T::DBEdit2Exit},
        {DBEdit4, b_indice, &T::b_indiceClick, &T::DBEdit4Exit},
        {DBEdit10, b_Banco, &T::b_BancoClick, &T::DBEdit10Exit},
        {DBEdit18, B_Contrato, &T::B_ContratoClick, &T::DBEdit18Exit},
        {dbdtDocumento, b_Matricula, &T::b_MatriculaClick, nullptr},
        {edtOrdemExp, btnOrdemVenda, &T::btnOrdemVendaClick, &T::edtOrdemExpExit},
    };
    for (const auto& c : codigos) {
        c.botao->OnClick = on(c.busca);
        // The enrolment entry has no exit handler, so its null pointer must not be wrapped:
        // calling it on leaving the field would crash.
        if (c.saida) c.edit->OnExit = on(c.saida);
        ui::bindSearchKey(*c.edit, *c.botao);
    }
    DBEdit1->OnExit = on(&T::DBEdit1Exit);
    DBDateEdit2->OnExit = on(&T::DBDateEdit2Exit);
    DBDateEdit3->OnExit = on(&T::DBDateEdit3Exit);
    DBEdit7->OnExit = on(&T::DBEdit7Exit);
    // This edit belongs to the exchange panel built by historico_ and shares the value's exit, so
    // leaving either one recalculates the title.
    DBEdit3->OnExit = on(&T::DBEdit7Exit);
    dbEdtTaxaBoleto->OnExit = on(&T::dbEdtTaxaBoletoExit);
    DBComboBox1->OnExit = on(&T::DBComboBox1Exit);
    const std::pair<ui::Control*, campos::Campo> valores[] = {
        {dbMultaPerc, campos::Campo::MultaPerc},   {dbMoraPerc, campos::Campo::MoraPerc},
        {DBEdit12, campos::Campo::ValorJuros},     {DBEdit9, campos::Campo::MoraDiaria},
        {DBEdit16, campos::Campo::DescontoDiario}, {AdrockDBCalcEdit4, campos::Campo::Desconto},
        {DBEdit8, campos::Campo::Multa},           {DBDateEdit4, campos::Campo::DataDesconto},
    };
    // The copy campo = campo is needed because C++17 does not allow a lambda to capture a
    // structured binding by its name alone.
    for (const auto& [c, campo] : valores) c->OnExit = [this, campo = campo](QObject*) { saidaValor(int(campo)); };
    Q_Cotacao.events.beforeOpen = [this](db::Dataset& d) { Q_CotacaoBeforeOpen(d); };
    Q_Cotacao.events.afterOpen = [this](db::Dataset& d) { Q_CotacaoAfterOpen(d); };
    Q_Parametros.events.beforeOpen = [this](db::Dataset& d) { Q_ParametrosBeforeOpen(d); };
}

// ------------------------------------------------------------------ companies

void TF_Titulo_Pagar_Detalhe::ValidaEmpresaPermitida(const text::Variant& empresa, QWidget* controle) {
    // A company absent from the permitted set is found as null. The focus moves before the throw,
    // since nothing after it runs, and the exception's text is what tells the user the reason.
    if (!BuscaValor("KORVA.EMPRESAS_PERMITIDAS", "CODIGO_EMPRESA", "CODIGO_EMPRESA", empresa).isNull()) return;
    foca(controle);
    throw std::runtime_error("Empresa não permitida!");
}

// Decides whether the user is bound to one local company for collection, and locks or opens the
// edit and its button accordingly. Origins other than "M" return false without touching the
// controls. The answer is also part of the display plan's input.
bool TF_Titulo_Pagar_Detalhe::LocalCobrancaDoUsuario() {
    if (!MainTable) return false;
    db::Query& t = titulo();
    const std::string origem = t.fieldByName("ORIGEM").asString();
    if (origem != "M") return false;
    auto q = AbreConsulta(kLocalCobrancaSql, {{"CODIGO_EMPRESA", t.fieldByName("CODIGO_EMPRESA").value()}});
    const std::optional<campos::LocalCobranca> l = campos::localCobranca(
        origem, !q->isEmpty(), t.state() == db::DatasetState::Insert, t.fieldByName("CODIGO_EMPRESA_LOCAL").value());
    // The rule may ask for the company to be filled, but a title that is only shown is left
    // unchanged. The name comes from the same row as the code, so the two always match.
    if (l->preenche && t.inEditMode()) {
        t.fieldByName("CODIGO_EMPRESA_LOCAL").setValue(q->fieldByName("CODIGO_EMPRESA_LOCAL").value());
        t.fieldByName("RAZAO_SOCIAL_LOCAL").setValue(q->fieldByName("RAZAO_SOCIAL").value());
    }
    DBEdit13->SetEnabled(!l->bloqueia);
    DBEdit13->SetColor(l->bloqueia ? ui::clMenu : ui::clWhite);
    B_Local->SetEnabled(!l->bloqueia);
    return l->bloqueia;
}

// The pattern of the search buttons: focus the field, search, stop on a null answer, which means
// nothing was chosen, then put the row in edit mode before writing. Moving to edit only after a
// choice keeps a cancelled search from marking the title as being edited.
void TF_Titulo_Pagar_Detalhe::b_EmpresaClick(QObject*) {
    foca(DBEdit20);
    const text::Variant v = PesquisaGlobal5().Open(kEmpresasSql, 1, "", pgWordSearch, 1, 2);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_EMPRESA").setValue(v);
    // Setting the field from code does not raise the edit's exit, so it is called by hand to check
    // the permission and fill the company's name.
    DBEdit20Exit(DBEdit20);
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick(QObject*) {
    foca(DBEdit13);
    const text::Variant v = PesquisaGlobal5().Open(kEmpresasSql, 1, "", pgWordSearch, 1, 2);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_EMPRESA_LOCAL").setValue(v);
    DBEdit13Exit(DBEdit13);
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit(QObject*) {
    db::Query& t = titulo();
    if (vazio(t.fieldByName("CODIGO_EMPRESA")) || !t.inEditMode()) return;
    // The permission comes first: it throws for a company the user may not use, and neither the
    // local company nor the name is then changed.
    ValidaEmpresaPermitida(t.fieldByName("CODIGO_EMPRESA").value(), DBEdit20);
    LocalCobrancaDoUsuario();
    t.fieldByName("RAZAO_SOCIAL_EMPRESA")
        .setValue(
            BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", t.fieldByName("CODIGO_EMPRESA").value()));
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& local = t.fieldByName("CODIGO_EMPRESA_LOCAL");
    if (vazio(local) || !t.inEditMode()) return;
    ValidaEmpresaPermitida(local.value(), DBEdit13);
    t.fieldByName("RAZAO_SOCIAL_LOCAL")
        .setValue(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", local.value()));
}

// ------------------------------------------------------------------ species, supplier, bank, currency

void TF_Titulo_Pagar_Detalhe::B_EspecieClick(QObject*) {
    foca(DBEdit15);
    // This search object is shared by species, bank and currency, each with its own statement.
    // Every caller therefore sets the result column and WordSearch before opening, so that nothing
    // remains from the caller before.
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.close();
    p.Query.setDatabase(DataBase());
    p.Query.setSql(kEspeciesSql);
    p.Query.paramByName("USUARIO").setAsString(usuarioMaiusculo());
    p.ResultField = 2;
    p.WordSearch = false;
    const text::Variant v = p.Open();
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_ESPECIE").setValue(v);
    DBEdit15Exit(DBEdit15);
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit(QObject*) {
    db::Query& t = titulo();
    // A title only shown is left as it is: the refusal would empty its species.
    if (!t.inEditMode()) return;
    const db::Field& codigo = t.fieldByName("CODIGO_ESPECIE");
    // An empty code skips the lookup but ends in the same refusal as one not granted to the user:
    // a title in edit cannot leave this field without a species.
    const text::Variant descricao =
        vazio(codigo) ? text::Variant()
                      : BuscaValor("KORVA_FIN.ESPECIE_TITULO E, KORVA_FIN.ESPECIE_TITULO_USUARIO U", "E.DESCRICAO",
                                   "E.CODIGO_ESPECIE", codigo.value(),
                                   "U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO",
                                   {{"USUARIO", usuarioMaiusculo()}});
    if (descricao.isNull()) {
        ui::MessageDlg(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"),
                       ui::MsgType::Information, ui::Buttons::Ok);
        // Code and description are emptied together so that no description stays beside a missing
        // code. The edit is reloaded to show the empty field, and the abort stops the leave.
        t.fieldByName("CODIGO_ESPECIE").clear();
        t.fieldByName("DESCRICAO_ESPECIE_TITULO").clear();
        DBEdit15->link().reload();
        db::silentAbort();
    }
    t.fieldByName("DESCRICAO_ESPECIE_TITULO").setValue(descricao);
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick(QObject*) {
    foca(DBEdit2);
    const text::Variant v = PesquisaGlobal5().Open(kFornecedoresSql, 2, "", pgWordSearch, 1, 1);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_FORNECEDOR").setValue(v);
    DBEdit2Exit(DBEdit2);
}

// Reads the supplier, lets the rule decide, then applies the result. An unknown or inactive
// supplier is passed to the rule as "none", not handled here.
void TF_Titulo_Pagar_Detalhe::DBEdit2Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& codigo = t.fieldByName("CODIGO_FORNECEDOR");
    if (vazio(codigo) || !t.inEditMode()) return;
    std::optional<campos::Fornecedor> fornecedor;
    if (auto q = AbreConsulta(kFornecedorSql, {{"CODIGO", codigo.value()}}); !q->isEmpty()) {
        const db::Field& entidade = q->fieldByName("ID_ENTIDADE");
        // The entity's state is asked only when the supplier has an entity; without one it counts
        // as not active.
        fornecedor = campos::Fornecedor{q->fieldByName("RAZAO_SOCIAL").value(), q->fieldByName("CGC").value(),
                                        q->fieldByName("TIPO_PESSOA").value(),
                                        !entidade.isNull() && EntidadeAtiva(entidade.asFloat()) == 1,
                                        q->fieldByName("SITUACAO").asString()};
    }
    const campos::SaidaFornecedor s = campos::saidaFornecedor(fornecedor);
    // The changes are written before the refusal is looked at, since a refusal may bring changes
    // with it as well.
    for (const auto& [coluna, valor] : s.alteracoes) escreve(t.fieldByName(coluna), valor);
    // Only "no refusal" returns normally. The other cases show their message and fall through to
    // the abort at the end, so a new kind of refusal added without a case would still stop the
    // leave, but without a message.
    switch (s.recusa) {
    case campos::Recusa::Nenhuma: return;
    case campos::Recusa::EntidadeInativa:
        ui::MessageDlg(QString::fromUtf8(campos::kFornecedorInativo), ui::MsgType::Error, ui::Buttons::Ok);
        break;
    case campos::Recusa::Bloqueado:
        ui::MessageBox(QString::fromUtf8(campos::kFornecedorBloqueado),
                       QString::fromUtf8(campos::kTituloFornecedorBloqueado), ui::MsgType::Warning, ui::Buttons::Ok);
        foca(DBEdit2);
        break;
    }
    db::silentAbort();
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick(QObject*) {
    foca(DBEdit10);
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.close();
    p.Query.setDatabase(DataBase());
    p.Query.setSql(kBancosSql);
    p.ResultField = 2;
    p.WordSearch = true;
    const text::Variant v = p.Open();
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_BANCO").setValue(v);
    DBEdit10Exit(DBEdit10);
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& banco = t.fieldByName("CODIGO_BANCO");
    if (vazio(banco) || !t.inEditMode()) return;
    t.fieldByName("NOME_BANCO").setValue(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", banco.value()));
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick(QObject*) {
    foca(DBEdit4);
    TF_PesquisaGlobal& p = PesquisaGlobal();
    p.Query.close();
    p.Query.setDatabase(DataBase());
    p.Query.setSql(kIndicesSql);
    p.ResultField = 2;
    p.WordSearch = false;
    const text::Variant v = p.Open();
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("CODIGO_INDICE").setValue(v);
    DBEdit4Exit(DBEdit4);
}

// Checks and fills only in edit mode, while the panels at the end are adjusted in browse too,
// because they depend on the currency and not on an edit.
void TF_Titulo_Pagar_Detalhe::DBEdit4Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& moeda = t.fieldByName("CODIGO_INDICE");
    if (t.inEditMode()) {
        if (!vazio(moeda)) {
            t.fieldByName("DESCRICAO_INDICE")
                .setValue(BuscaValor("KORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", moeda.value()));
        } else {
            // Only a warning: the leave goes on.
            ui::MessageDlg(QStringLiteral("Moeda Inválida"), ui::MsgType::Warning, ui::Buttons::Ok);
            foca(DBEdit4);
        }
        const std::string formato = t.fieldByName("VALOR").displayFormat();
        for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            t.fieldByName(c).setDisplayFormat(formato);
    }
    const std::string codigo = moeda.asString();
    // The same test as in entradaExibicao: the day's rate is shown for a currency other than the
    // national and the first foreign one. The two have to agree, or the label would change between
    // showing the title and leaving this field.
    const bool cotacaoDia = !codigo.empty() && codigo != text::toText(LeConfiguracao("MOEDA_NACIONAL")) &&
                            codigo != text::toText(LeConfiguracao("MOEDA_ESTRANGEIRA1"));
    if (cotacaoDia && t.inEditMode())
        t.fieldByName("COTACAO_DIA")
            .setValue(
                AbreConsulta(kCotacaoDiaSql, {{"CODIGO_INDICE", moeda.value()}})->fieldByName("COTACAO_DIA").value());
    Label45->setVisible(cotacaoDia);
    DBText28->setVisible(cotacaoDia);
    HabilitaFechamentoCambio();
    AjustaPaineisDaMoedaDoTitulo();
}

// ------------------------------------------------------------------ number and dates

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit(QObject*) {
    db::Query& t = titulo();
    db::Field& numero = t.fieldByName("NUMERO_TITULO");
    if (numero.isNull()) return;
    // The number is rewritten only if the rule changes it. Comparing first keeps a plain walk
    // through the field from putting a title in edit mode.
    const std::string gravado = campos::numeroTitulo(numero.asString());
    if (gravado == numero.asString()) return;
    if (!t.inEditMode()) t.edit();
    numero.setAsString(gravado);
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit(QObject*) {
    db::Query& t = titulo();
    // The original due date is offered as the due date only while that is still empty, so a date
    // typed by the user is not overwritten.
    if (!ui::CanFocus(DBDateEdit3) || !t.fieldByName("DATA_VENCIMENTO").isNull()) return;
    const db::Field& original = t.fieldByName("DATA_VENCIMENTO_ORIGINAL");
    if (original.isNull() || !t.inEditMode()) return;
    t.fieldByName("DATA_VENCIMENTO").setValue(original.value());
}

// Returns true when the discount date lay after the due date and was emptied. It is called on
// leaving either date, since a change to one can break the order with the other.
bool TF_Titulo_Pagar_Detalhe::verificaDataDesconto() {
    db::Query& t = titulo();
    if (!campos::descontoDepoisDoVencimento(t.fieldByName("DATA_VENCIMENTO").value(),
                                            t.fieldByName("DATA_DESCONTO").value()))
        return false;
    ui::MessageDlg(QString::fromUtf8(campos::kDescontoAposVencimento), ui::MsgType::Information, ui::Buttons::Ok);
    if (!t.inEditMode()) t.edit();
    t.fieldByName("DATA_DESCONTO").clear();
    foca(DBDateEdit4);
    return true;
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit(QObject*) {
    if (titulo().fieldByName("DATA_VENCIMENTO").isNull()) {
        ui::MessageDlg(QStringLiteral("Atenção! Informe a data de vencimento! "), ui::MsgType::Information,
                       ui::Buttons::Ok);
        foca(DBDateEdit3);
        // An empty due date stops the leave. FormClose wraps this exit in a guard, so the user can
        // still close the form.
        db::silentAbort();
    }
    // A later discount date goes; the leave goes on.
    verificaDataDesconto();
}

// ------------------------------------------------------------------ money

void TF_Titulo_Pagar_Detalhe::saidaValor(int qual) {
    // Common exit of the money fields. The values are copied into a plain row, the rule says what
    // should happen, and this method carries it out. Recalculation comes last, after the changes
    // and a possible removal of the discount date, so the net value is computed from the final
    // figures.
    db::Query& t = titulo();
    campos::Linha linha;
    for (const char* c : kColunasValor) linha[c] = t.fieldByName(c).value();
    const campos::Saida s = campos::saida(static_cast<campos::Campo>(qual), linha, t.inEditMode());
    for (const auto& [coluna, valor] : s.alteracoes) escreve(t.fieldByName(coluna), valor);
    if (s.dataDescontoHabilitada) DBDateEdit4->SetEnabled(*s.dataDescontoHabilitada);
    if (s.tipoDescontoHabilitado) {
        DBComboBox1->SetEnabled(*s.tipoDescontoHabilitado);
        DBComboBox1->SetColor(*s.tipoDescontoHabilitado ? ui::clWhite : ui::clMenu);
    }
    if (!s.foco.empty()) foca(findChild<QWidget*>(QString::fromStdString(s.foco)));
    if (s.verificaDataDesconto) verificaDataDesconto();
    if (s.recalcula) Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit7Exit(QObject*) {
    // The flag is reset by the scope guard on every way out, including the early return and an
    // exception. Left set, it would keep deixaValor from moving the focus ever after.
    saindoDoValor_ = true;
    ui::ScopeExit fim{[this] { saindoDoValor_ = false; }};
    GeraCustoTituloPagar();
    // Fine and interest percentages depend on the value just left, so their exits are run again as
    // if the user had passed through both fields.
    saidaValor(int(campos::Campo::MultaPerc));
    saidaValor(int(campos::Campo::MoraPerc));
    db::Query& t = titulo();
    // The totals below are only filled for a new title; an existing one already has totals read
    // from the database.
    if (t.state() != db::DatasetState::Insert) return;
    // Closed and opened again so that Q_CotacaoBeforeOpen binds the present origin, currency and
    // issue date.
    Q_Cotacao.close();
    Q_Cotacao.open();
    const text::Variant indice = t.fieldByName("CODIGO_INDICE").value();
    const double valor = t.fieldByName("VALOR").isNull() ? 0 : t.fieldByName("VALOR").asFloat();
    const campos::ValorNovo n = campos::valorNovoTitulo(valor, indice, CotacaoIndice(indice));
    t.fieldByName("VALOR_TOTAL").setAsFloat(n.valorTotal);
    t.fieldByName("VALOR_TITULO").setAsFloat(n.valorTitulo);
    t.fieldByName("VALOR_ATUALIZADO").setAsFloat(n.valorAtualizado);
    t.fieldByName("VALOR_ABERTO").setAsFloat(n.valorAberto);
    escreve(t.fieldByName("VALOR_CAMBIO"), Q_Cotacao.fieldByName("VALOR_CAMBIO").value());
    escreve(t.fieldByName("COTACAO_HOJE"), Q_Cotacao.fieldByName("COTACAO_HOJE").value());
}

void TF_Titulo_Pagar_Detalhe::Q_CotacaoBeforeOpen(db::Dataset&) {
    db::Query& t = titulo();
    // The origin is taken from the group, which shows the user's present choice. No selection is
    // passed as null, not as an empty text.
    const QString origem = RG_Origem->itemIndex() >= 0 ? RG_Origem->valueOf(RG_Origem->itemIndex()) : QString();
    Q_Cotacao.paramByName("ORIGEM").setValue(origem.isEmpty() ? text::Variant() : text::Variant(origem.toStdString()));
    Q_Cotacao.paramByName("VALOR").setValue(t.fieldByName("VALOR_CAMBIO").value());
    const db::Field& emissao = t.fieldByName("DATA_EMISSAO");
    // The floor drops the time of day, so 45000.75 becomes 45000 and the rate is looked up for the
    // whole issue day.
    Q_Cotacao.paramByName("HOJE").setValue(
        emissao.isNull() ? text::Variant() : text::Variant(text::DateTime{std::floor(emissao.asDateTime().days)}));
    Q_Cotacao.paramByName("CODIGO_INDICE").setValue(t.fieldByName("CODIGO_INDICE").value());
}

void TF_Titulo_Pagar_Detalhe::Q_CotacaoAfterOpen(db::Dataset& ds) {
    for (const char* c : {"VALOR_CAMBIO", "COTACAO_HOJE"})
        if (db::Field* f = ds.findField(c)) f->setDisplayFormat(",0.00");
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit(QObject*) {
    db::Query& t = titulo();
    const db::Field& taxa = t.fieldByName("TAXA_BOLETO");
    // A null or zero fee does not start a recalculation.
    if (t.inEditMode() && !taxa.isNull() && taxa.asFloat() != 0) Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit(QObject*) { saidaValor(int(campos::Campo::TipoDesconto)); }

// Both parameters are bound at every opening, whoever opens the query. Without a table the company
// is null, and todasEmpresas decides whether that, or the company given, means the maximum over
// all companies.
void TF_Titulo_Pagar_Detalhe::Q_ParametrosBeforeOpen(db::Dataset&) {
    const text::Variant empresa = MainTable ? titulo().fieldByName("CODIGO_EMPRESA").value() : text::Variant();
    Q_Parametros.paramByName("CODIGO_EMPRESA").setValue(empresa);
    Q_Parametros.paramByName("TODAS").setAsInteger(campos::todasEmpresas(empresa) ? 1 : 0);
}

// ------------------------------------------------------------------ contract, enrolment, sales order

void TF_Titulo_Pagar_Detalhe::B_ContratoClick(QObject*) {
    // The exit is not called from here as the other searches do: the focus is already in the
    // contract edit, and its check against the supplier runs when the user leaves it.
    foca(DBEdit18);
    const text::Variant v = PesquisaGlobal5().Open(
        kContratosSql, {{"FORNECEDOR", titulo().fieldByName("CODIGO_FORNECEDOR").value()}}, 2, "", pgWordSearch, 1, 1);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("ID_CONTRATO").setValue(v);
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit(QObject*) {
    db::Query& t = titulo();
    const db::Field& contrato = t.fieldByName("ID_CONTRATO");
    // The rule decides from origin and contract whether there is anything to check. After that, a
    // count of 0 means the contract belongs to another supplier or is of a type not accepted here,
    // and the leave is stopped.
    if (!campos::verificaContrato(t.fieldByName("ORIGEM").asString(), contrato.asString())) return;
    auto q = AbreConsulta(kContratoDoFornecedorSql, {{"ID_CONTRATO", contrato.value()},
                                                     {"FORNECEDOR", t.fieldByName("CODIGO_FORNECEDOR").value()}});
    if (q->fieldByName("QTDE").asFloat() > 0) return;
    ui::MessageDlg(QStringLiteral("Este contrato não pertence a este fornecedor !"), ui::MsgType::Warning,
                   ui::Buttons::Ok);
    foca(DBEdit18);
    db::silentAbort();
}

void TF_Titulo_Pagar_Detalhe::b_MatriculaClick(QObject*) {
    foca(dbdtDocumento);
    const text::Variant v = PesquisaGlobal5().Open(
        kMatriculasSql, {{"EMPRESA", titulo().fieldByName("CODIGO_EMPRESA").value()}}, 1, "", pgWordSearch, 1, 1);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    // DOCUMENTO holds text, so the number chosen is converted before it is written.
    titulo().fieldByName("DOCUMENTO").setAsString(v.toString());
}

void TF_Titulo_Pagar_Detalhe::edtOrdemExpExit(QObject*) {
    // Works on the typed text, not on the field. Anything but digits, such as "12A", skips the
    // lookup and empties the label, so a text is not compared with a numeric key.
    const std::string digitado = edtOrdemExp->text().trimmed().toStdString();
    text::Variant descricao;
    // Only a number can name an order.
    if (!digitado.empty() && digitado.find_first_not_of("0123456789") == std::string::npos)
        descricao = BuscaValor("KORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", digitado);
    lblOrdemVendaMostra(text::toText(descricao));
}

void TF_Titulo_Pagar_Detalhe::btnOrdemVendaClick(QObject*) {
    foca(edtOrdemExp);
    const text::Variant v = PesquisaGlobal5().Open(kOrdensVendaSql, 2, "", pgWordSearch, 1, 1);
    if (v.isNull()) return;
    if (!titulo().inEditMode()) titulo().edit();
    titulo().fieldByName("ID_ORDEM_VENDA").setValue(v);
    // Called by hand after the field is set, so the label describes the order just chosen and not
    // the one before.
    edtOrdemExpExit(edtOrdemExp);
}

void TF_Titulo_Pagar_Detalhe::lblOrdemVendaMostra(const std::string& descricao) {
    lblOrdemVenda->setText(QString::fromStdString(descricao));
}
