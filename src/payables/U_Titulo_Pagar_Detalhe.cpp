#include "U_Titulo_Pagar_Detalhe.h"

#include <QVBoxLayout>

#include "U_Datamodule_Library.h"
#include "U_GerarParcelasContasPagar.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar.h"
#include "U_Titulo_Pagar_Detalhe_Anexos.h"
#include "U_Titulo_Pagar_Detalhe_Custo.h"
#include "U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/transaction.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/text/trim.h"
#include "platform/ui/classes.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

namespace {

using ui::grid_table::Kind;
namespace detalhe = payables::detalhe;

const char* const kPedidoChequeSql =
    "SELECT /*PRG #4044*/ PEDIDO_CHEQUE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kAlterarDistribuicaoSql =
    "SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO";
const char* const kRecnoSql =
    "SELECT /*PRG #4044*/ NUMERO_RECNO_DATAFLEX FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kTituloGravadoSql =
    "SELECT /*PRG #4044*/ (TRUNC(:DATA_VENCIMENTO_ORIGINAL) - TRUNC(SYSDATE)) DIAS, NUMERO_RECNO_DATAFLEX, "
    "SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kDesvinculaTituloSql =
    "UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = "
    ":CHAVE";
const char* const kDesvinculaVencimentosSql =
    "DELETE /*PRG #4044*/ FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kPrazoMinimoSql =
    "SELECT /*PRG #4044*/ DIAS_MINIMO_VENCIMENTO, TRUNC(:DATA_VENCIMENTO) - TRUNC(:DATA_EMISSAO) DIAS "
    "FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";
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
const char* const kChaveConversaoSql =
    "SELECT /*PRG #4044*/ SEQUENCIAL_CONVERSAO FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR "
    "WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR SEQUENCIAL_TITULO_DESTINO = :CHAVE ORDER BY SEQUENCIAL_CONVERSAO";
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

void executa(const char* sql, const text::Variant& chave) {
    db::Query q(DataBase());
    q.setSql(sql);
    q.paramByName("CHAVE").setValue(chave);
    q.execSql();
}

bool configuracaoUm(const char* coluna) {
    const text::Variant v = LeConfiguracao(coluna);
    return !v.isNull() && v.toString() == "1";
}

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
    if (q.sql().text().empty()) return;
    q.close();
    q.paramByName(parametro).setValue(valor);
    q.open();
}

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

ui::SpeedButton* botaoPagina(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption) {
    auto* b = new ui::SpeedButton(parent, name, QString::fromUtf8(caption));
    row->addWidget(b);
    return b;
}

}  // namespace

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QObject* owner, ui::DataSource* source)
    : TF_DetailGrid2(owner, "TF_Titulo_Pagar_Detalhe") {
    setObjectName("F_Titulo_Pagar_Detalhe");
    setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
    resize(1180, 640);

    ToolBar1->addSeparator("ToolButton1");
    ToolButton1 = ToolBar1->findChild<QFrame*>("ToolButton1");
    b_parcela = new ui::SpeedButton(this, "b_parcela", QStringLiteral("G&erar Parcelas"));
    b_parcela->setHint(QStringLiteral("Gera as parcelas do Título"));
    ToolBar1->addButton(b_parcela);

    Q_Total.setName("Q_Total");
    Q_Custo_Titulo_Pagar_.setName("Q_Custo_Titulo_Pagar");
    DS_Custo_Titulo_Pagar = new ui::DataSource(this, "DS_Custo_Titulo_Pagar", &Q_Custo_Titulo_Pagar_);
    Q_Total_Custo.setName("Q_Total_Custo");
    Q_HistoricoOcorrencia.setName("Q_HistoricoOcorrencia");
    DS_HistoricoOcorrencia = new ui::DataSource(this, "DS_HistoricoOcorrencia", &Q_HistoricoOcorrencia);
    Q_TituloPagarAnexos.setName("Q_TituloPagarAnexos");
    DS_TituloPagarAnexos = new ui::DataSource(this, "DS_TituloPagarAnexos", &Q_TituloPagarAnexos);

    montaCabecalho(source);
    montaDocumento(source);
    montaAbas();
    montaHistorico(source);
    montaCampos();

    Q_NotaEntrada.setDatabase(DataBase());
    Q_NotaEntrada.setName("Q_NotaEntrada");
    Q_Parametros.setDatabase(DataBase());
    Q_Parametros.setName("Q_Parametros");
    Q_Parametros.setSql(kParametrosSql);
    // Their statements come with their pages.
    for (auto [q, nome] : std::initializer_list<std::pair<db::Query*, const char*>>{
             {&Q_TipoBaixa, "Q_TipoBaixa"},
             {&Q_HistoricoAprovacao, "Q_HistoricoAprovacao"},
             {&Q_HistoricoCancelamentoPagFor, "Q_HistoricoCancelamentoPagFor"},
             {&Q_HistoricoCancelamento, "Q_HistoricoCancelamento"},
             {&Q_ConversaoOrigem, "Q_ConversaoOrigem"},
             {&Q_ConversaoDestino, "Q_ConversaoDestino"},
             {&Q_TitulosAdiantamento, "Q_TitulosAdiantamento"}}) {
        q->setDatabase(DataBase());
        q->setName(nome);
    }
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
    if (source)
        ouvinteOrigem_ = source->addListener([this](const db::DatasetChange& c) {
            using K = db::DatasetChange;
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
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
}

void TF_Titulo_Pagar_Detalhe::montaCabecalho(ui::DataSource* source) {
    using ui::grid_table::fill;
    Panel1 = new ui::Panel(this, "Panel1");
    auto* h = new QGridLayout(Panel1);
    h->setContentsMargins(4, 4, 4, 4);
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
    for (const char* nome : {"DBEdit21", "DBEdit22", "DBEdit23", "DBEdit24"})
        Panel1->findChild<QWidget*>(nome)->setMinimumWidth(260);
    // Shown only for a supplier-contract or an academic title.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label40, DBEdit18, B_Contrato, lblDocumento, dbdtDocumento, b_Matricula})
        w->setVisible(false);
    ClientLayout->addWidget(Panel1);
}

void TF_Titulo_Pagar_Detalhe::montaDocumento(ui::DataSource* source) {
    using ui::grid_table::fill;
    PageControl1 = new ui::PageControl(this, "PageControl1");
    TabSheet1 = new ui::TabSheet(PageControl1, "TabSheet1", QStringLiteral("Documento"));
    auto* g = new QGridLayout(TabSheet1);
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
    DBDateEdit1->SetEnabled(false);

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
    montaDistribuicao(pagina(TabSheet2));

    // "Modalidade Pagamento": the modality rows and their three buttons, also on the grid's menu.
    QVBoxLayout* modalidade = pagina(TabSheet4);
    auto* botoesModalidade = new QHBoxLayout;
    SpeedButton1 = botaoPagina(TabSheet4, botoesModalidade, "SpeedButton1", "Ad&iciona");
    SpeedButton2 = botaoPagina(TabSheet4, botoesModalidade, "SpeedButton2", "&Modifica");
    SpeedButton3 = botaoPagina(TabSheet4, botoesModalidade, "SpeedButton3", "Excl&ui");
    botoesModalidade->addStretch(1);
    modalidade->addLayout(botoesModalidade);
    DBGrid3 = new ui::DBGrid(TabSheet4, "DBGrid3");
    DBGrid3->setDataSource(DS_Titulo_Modalidade);
    // The row as the modality screen shows it, in its order: the bank of the modality, the payment,
    // the payee and the payee's account. The keys stay out of sight.
    DBGrid3->setColumns({
        ui::GridColumn{"CODIGO_BANCO_MODALIDADE", QStringLiteral("Banco"), 50},
        ui::GridColumn{"BANCO_MODALIDADE", QStringLiteral("Nome do Banco"), 200},
        ui::GridColumn{"DESCRICAO_MODALIDADE", QStringLiteral("Modalidade"), 160},
        ui::GridColumn{"VALOR", QStringLiteral("Valor"), 100},
        ui::GridColumn{"DATA_VENCIMENTO_BOLETO", QStringLiteral("Vencimento"), 80},
        ui::GridColumn{"RAZAO_SOCIAL_FAVORECIDO", QStringLiteral("Favorecido"), 220},
        ui::GridColumn{"CNPJ_CPF_FAVORECIDO", QStringLiteral("CNPJ/CPF Favorecido"), 130},
        ui::GridColumn{"BANCO_CREDITO", QStringLiteral("Banco Favorecido"), 200},
        ui::GridColumn{"CODIGO_AGENCIA_FORNECEDOR", QStringLiteral("Agência"), 60},
        ui::GridColumn{"CONTA_CORRENTE_FORNECEDOR", QStringLiteral("Conta Corrente"), 100},
        ui::GridColumn{"CODIGO_BARRA_BOLETO", QStringLiteral("Código de Barras"), 320},
    });
    modalidade->addWidget(DBGrid3, 1);
    PopupMenu3 = new ui::PopupMenu(DBGrid3, "PopupMenu3");
    PopupMenu3->setShortcutTarget(DBGrid3, Qt::WidgetWithChildrenShortcut);
    PopupMenu3->addItem("Adiciona2", "Ad&iciona", QKeySequence(Qt::Key_Insert))->OnClick = [this](QObject*) {
        SpeedButton1->Click();
    };
    PopupMenu3->addItem("Modifica2", "&Modifica", QKeySequence(Qt::Key_Return))->OnClick = [this](QObject*) {
        SpeedButton2->Click();
    };
    PopupMenu3->addItem("Exclui2", "Excl&ui", QKeySequence(Qt::CTRL | Qt::Key_Delete))->OnClick = [this](QObject*) {
        SpeedButton3->Click();
    };

    // "Ocorrências" and "Anexos"
    montaOcorrenciasEAnexos();

    // "Nota Entrada" ("Compensação" for an advance title): the invoices, then the totals and the
    // write-off kinds of a compensation.
    QVBoxLayout* nota = pagina(TabSheet6);
    gbNotaEntrada = new ui::GroupBox(TabSheet6, "gbNotaEntrada", QStringLiteral("Notas de Entrada"));
    nota->addWidget(gbNotaEntrada, 1);
    p_Total = new ui::Panel(TabSheet6, "p_Total");
    nota->addWidget(p_Total);
    gbTipoBaixa = new ui::GroupBox(TabSheet6, "gbTipoBaixa", QStringLiteral("Tipo de Baixa"));
    nota->addWidget(gbTipoBaixa, 1);

    for (ui::TabSheet* t : {tbs_Conversao, tabTitulosAdiantamento, tbHistoricoCancelamentoBaixa})
        pagina(t)->addStretch(1);
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() {
    if (fonteOrigem_) fonteOrigem_->removeListener(ouvinteOrigem_);
    if (F_Titulo_Pagar_Detalhe == this) F_Titulo_Pagar_Detalhe = nullptr;
}

void TF_Titulo_Pagar_Detalhe::FormCreate() {
    TF_DetailGrid2::FormCreate();
    QObject* app = &ui::Application::instance();
    F_Titulo_Pagar_Detalhe_Custo = ui::create<TF_Titulo_Pagar_Detalhe_Custo>(app);
    F_GerarParcelasContasPagar = ui::create<TF_GerarParcelasContasPagar>(app);
    F_Titulo_Pagar_Detalhe_Ocorrencia = ui::create<TF_Titulo_Pagar_Detalhe_Ocorrencia>(app);
    F_Titulo_Pagar_Detalhe_Anexos = ui::create<TF_Titulo_Pagar_Detalhe_Anexos>(app);
    // The invoice's cost rows are generated once a save is done, never inside it.
    OnAfterSave = [this] { geraCustoPendente(); };
    F_Titulo_Pagar_Detalhe_Custo->OnAfterSave = [this] { geraCustoPendente(); };
    ligaOcorrenciasEAnexos();
    montaOrigens();
    ligaModalidades();
    // A held unlink of incoming invoices runs inside the title's save transaction.
    OnCommit = [this](int operacao) {
        if (operacao == 0 && desvinculoPendente_) desvinculaNotas();
    };
}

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

void TF_Titulo_Pagar_Detalhe::FormDestroy() {
    // In the order they were made; each clears its own global.
    if (F_Titulo_Pagar_Detalhe_Custo) ui::destroy(F_Titulo_Pagar_Detalhe_Custo);
    if (F_GerarParcelasContasPagar) ui::destroy(F_GerarParcelasContasPagar);
    if (F_Titulo_Pagar_Detalhe_Ocorrencia) ui::destroy(F_Titulo_Pagar_Detalhe_Ocorrencia);
    if (F_Titulo_Pagar_Detalhe_Anexos) ui::destroy(F_Titulo_Pagar_Detalhe_Anexos);
    liberaModalidades();
}

// ------------------------------------------------------------------ the title and its list

db::Query& TF_Titulo_Pagar_Detalhe::titulo() const { return *MainTable; }

std::int64_t TF_Titulo_Pagar_Detalhe::chave() const {
    const db::Field& f = titulo().fieldByName("SEQUENCIAL_TITULO_PAGAR");
    return f.isNull() ? 0 : static_cast<std::int64_t>(f.asFloat());
}

bool TF_Titulo_Pagar_Detalhe::listaVisivel() const { return Lista && Lista->Mostrada; }

// ------------------------------------------------------------------ control states

detalhe::Estados TF_Titulo_Pagar_Detalhe::estadosAtuais() const {
    detalhe::Estados atuais;
    for (QObject* o : findChildren<QObject*>()) {
        ui::Control* c = ui::control(o);
        if (!c || o->objectName().isEmpty()) continue;
        detalhe::Estado& e = atuais[o->objectName().toStdString()];
        e.habilitado = c->Enabled();
        e.somenteLeitura = c->ReadOnly();
        if (auto* t = dynamic_cast<ui::TabSheet*>(o)) {
            e.visivel = t->pageControl() && t->pageControl()->isTabVisible(t->pageControl()->indexOf(t));
        } else if (auto* a = dynamic_cast<QAction*>(o)) {
            e.visivel = a->isVisible();
        } else if (auto* w = dynamic_cast<QWidget*>(o)) {
            e.visivel = !w->isHidden();
        }
    }
    return atuais;
}

std::vector<bool> TF_Titulo_Pagar_Detalhe::botoesOrigem() const {
    std::vector<bool> botoes;
    for (int i = 0; i < RG_Origem->items().size(); ++i) botoes.push_back(RG_Origem->button(i)->isEnabled());
    return botoes;
}

void TF_Titulo_Pagar_Detalhe::aplicaBotoesOrigem(const std::vector<bool>& botoes) {
    for (int i = 0; i < static_cast<int>(botoes.size()) && i < RG_Origem->items().size(); ++i)
        RG_Origem->button(i)->setEnabled(botoes[static_cast<std::size_t>(i)]);
}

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
            if (auto* t = dynamic_cast<ui::TabSheet*>(o)) t->setTabVisible(*e.visivel);
            else if (auto* a = dynamic_cast<QAction*>(o)) a->setVisible(*e.visivel);
            else if (auto* w = dynamic_cast<QWidget*>(o)) w->setVisible(*e.visivel);
        }
        if (e.atalho) {
            if (auto* a = dynamic_cast<QAction*>(o)) {
                // The shortcut as designed comes back with the item's own.
                if (!a->property("atalhoProjetado").isValid()) a->setProperty("atalhoProjetado", a->shortcut());
                a->setShortcut(*e.atalho ? a->property("atalhoProjetado").value<QKeySequence>() : QKeySequence());
            }
        }
        // Positions are left to the layouts: a hidden B_Novo moves the buttons after it to the left.
    }
}

void TF_Titulo_Pagar_Detalhe::devolveTributacao() {
    if (restauroTributacao_.empty()) return;
    detalhe::Estados estados;
    detalhe::restaura(estados, restauroTributacao_);
    restauroTributacao_.clear();
    aplica(estados);
}

detalhe::Entrada TF_Titulo_Pagar_Detalhe::entradaExibicao() {
    db::Query& t = titulo();
    detalhe::Entrada e;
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
    e.localCobranca = LocalCobrancaDoUsuario();
    e.listaVisivel = listaVisivel();
    e.habilitarDataEmissao = Lista && Lista->Dados.habilitarDataEmissao(t);
    const std::string moeda = t.fieldByName("CODIGO_INDICE").asString();
    e.cotacaoDia = !moeda.empty() && moeda != LeConfiguracao("MOEDA_NACIONAL").toString() &&
                   moeda != LeConfiguracao("MOEDA_ESTRANGEIRA1").toString();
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

void TF_Titulo_Pagar_Detalhe::FormShow(QObject* sender) {
    if (Lista) MainTable = &Lista->Q_TituloPagar;
    db::Query& t = titulo();
    const text::Variant k = static_cast<double>(chave());
    desvinculoPendente_ = false;
    pgcObservacao->setActivePage(tsObservacao);
    reabre(Q_Total, "Chave", k);
    const bool compensacao = t.fieldByName("ORIGEM").asString() == "A";
    p_Total->setVisible(compensacao);
    gbTipoBaixa->setVisible(compensacao);
    gbNotaEntrada->setMaximumHeight(compensacao ? 132 : QWIDGETSIZE_MAX);
    TabSheet6->SetCaption(compensacao ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada"));
    sql_baixa = Q_Baixa.sql().text();
    if (LeConfiguracao("CALCULO_FATURAMENTO").toString() == "METODO_C") Label6->SetCaption(QStringLiteral("Movimento"));
    FirstTabField = RG_Origem->isEnabled()  ? static_cast<QWidget*>(RG_Origem)
                    : DBEdit13->isEnabled() ? static_cast<QWidget*>(DBEdit13)
                    : DBEdit20->isEnabled() ? static_cast<QWidget*>(DBEdit20)
                                            : static_cast<QWidget*>(DBEdit15);
    TF_DetailGrid2::FormShow(sender);
    const text::Variant unificado = LeConfiguracao("plano_contas_unificado");
    plano_contas_unificado = unificado.isNull() ? 0 : static_cast<int>(unificado.toDouble());
    PageControl1->setActivePage(TabSheet1);
    const std::string formato = t.fieldByName("VALOR").displayFormat();
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO",
                          "DESCONTO_DIARIO"})
        if (db::Field* f = t.findField(c)) f->setDisplayFormat(formato);
    reabrePaginasDoTitulo();
    if (t.inEditMode() && t.fieldByName("ORIGEM").isNull()) t.fieldByName("ORIGEM").setAsString("M");
    avisaPedidoCheque();

    origemDaLinha(true);
    const detalhe::Plano plano = detalhe::planejaExibicao(entradaExibicao());
    altera_distribuicao = plano.alteraDistribuicao;
    aplica(plano.controles);
    aplicaBotoesOrigem(plano.botoesOrigem);
    tituloColunaCusto = plano.tituloColunaCusto;
    mostraColunasCusto();
    restauroTributacao_ = plano.restauroTributacao;
    HabilitaFechamentoCambio();
    gerou_parcela = 0;
    reabreVinculosDoTitulo();
}

// Steps 10 and 11 of the showing: the pages' queries for the current title.
void TF_Titulo_Pagar_Detalhe::reabrePaginasDoTitulo() {
    db::Query& t = titulo();
    const text::Variant k = static_cast<double>(chave());
    MostraHistoricoPagamento();
    AbreCustos();
    reabreModalidades(false);
    reabre(Q_HistoricoOcorrencia, "SEQUENCIAL_TITULO_PAGAR", k);
    reabre(Q_TituloPagarAnexos, "SEQUENCIAL_TITULO_PAGAR", k);
    reabre(Q_HistoricoCancelamentoPagFor, "CHAVE", k);
    TabSheet7->setTabVisible(linhas(Q_HistoricoCancelamentoPagFor) > 0);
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
    pnlOrdemVenda->setVisible(q->fieldByName("QTDE").asFloat() > 0);
}

// ------------------------------------------------------------------ saving

void TF_Titulo_Pagar_Detalhe::Grava() {
    if (!detalhe::gravacaoPermitida(AtivaOuDesativa)) db::silentAbort();
    geracaoPendente_ = false;
    try {
        TF_DetailGrid2::Grava();
    } catch (...) {
        geracaoPendente_ = false;
        desvinculoDesfeito();
        throw;
    }
    if (desvinculoPendente_) {
        desvinculoPendente_ = false;
        reabre(Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR", static_cast<double>(chave()));
    }
}

void TF_Titulo_Pagar_Detalhe::Gravar(db::Query& ds) {
    if (!detalhe::gravacaoPermitida(AtivaOuDesativa)) db::silentAbort();
    geracaoPendente_ = false;
    try {
        if (ds.inEditMode()) ds.post();
        ds.applyUpdates();
        if (&ds == MainTable && desvinculoPendente_) desvinculaNotas();
        ds.commitUpdates();
        ds.edit();
    } catch (...) {
        geracaoPendente_ = false;
        if (&ds == MainTable) desvinculoDesfeito();
        try {
            ds.edit();
        } catch (...) {}
        throw;
    }
    if (&ds == MainTable && desvinculoPendente_) {
        desvinculoPendente_ = false;
        reabre(Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR", static_cast<double>(chave()));
    }
    if (OnAfterSave) OnAfterSave();
}

void TF_Titulo_Pagar_Detalhe::desvinculaNotas() {
    const text::Variant k = static_cast<double>(chave());
    executa(kDesvinculaTituloSql, k);
    executa(kDesvinculaVencimentosSql, k);
}

// The held unlink is dropped with the save that failed or the changes discarded; the origin goes
// back to the one the invoices belong to.
void TF_Titulo_Pagar_Detalhe::desvinculoDesfeito() {
    if (!desvinculoPendente_) return;
    desvinculoPendente_ = false;
    if (MainTable && MainTable->inEditMode()) MainTable->fieldByName("ORIGEM").setAsString(origemAnterior_);
}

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

void TF_Titulo_Pagar_Detalhe::B_NovoClick(QObject* sender) {
    GeraCustoTituloPagar();
    if (!Verifica_Rateio()) db::silentAbort();
    db::Query& t = titulo();
    if (!t.inEditMode()) t.edit();
    devolveTributacao();
    TF_DetailGrid2::B_NovoClick(sender);
    b_parcela->SetEnabled(true);
    if (B_Novo->isEnabled()) ui::SetFocus(RG_Origem);
    DBEdit20->SetEnabled(true);
    DBEdit20->SetReadOnly(false);
    DBEdit20->SetColor(ui::clWhite);
    for (ui::Control* c : std::initializer_list<ui::Control*>{b_Empresa, AdrockDBCalcEdit4, DBDateEdit4, edmObservacao,
                                                              edmObservacaoPagEletronico})
        c->SetEnabled(true);
}

// ------------------------------------------------------------------ closing

void TF_Titulo_Pagar_Detalhe::FormClose(QObject*, ui::CloseAction& action) {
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
                    desvinculoDesfeito();
                    Cancela();
                });
            if (action == ui::CloseAction::caNone) return;
        }
    }
    if (AtivaOuDesativa && t) {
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
    RestauraLegendasHistorico();
    devolveTributacao();
    detalhe::Estados estados;
    for (const std::string& nome : detalhe::controlesReabertosAoFechar()) estados[nome].habilitado = true;
    aplica(estados);
    desvinculoDesfeito();
    if (t && t->inEditMode()) t->cancel();
}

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
    if (!MainTable || !AtivaOuDesativa) return std::nullopt;
    return detalhe::recusaPrazoMinimo(prazoMinimo(true));
}

bool TF_Titulo_Pagar_Detalhe::prazoMinimoRecusado() {
    // A new title discarded by the close question leaves no row to check.
    if (titulo().currentRow() < 0) return false;
    const std::optional<std::string> recusa = detalhe::recusaPrazoMinimo(prazoMinimo(false));
    if (!recusa) return false;
    ui::MessageDlg(QString::fromStdString(*recusa), ui::MsgType::Information, ui::Buttons::Ok);
    PageControl1->setActivePage(TabSheet1);
    if (ui::CanFocus(DBDateEdit2)) ui::SetFocus(DBDateEdit2);
    return true;
}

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
    if (DBEdit7->text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Valor deve ser digitado !"), ui::MsgType::Error, ui::Buttons::Ok);
        if (ui::CanFocus(DBEdit4)) ui::SetFocus(DBEdit4);
        return;
    }
    GeraCustoTituloPagar();
    db::Query& t = titulo();
    if (AtivaOuDesativa && t.fieldByName("DATA_BAIXA").isNull() && t.inEditMode()) Grava();
    if (!F_GerarParcelasContasPagar) return;
    F_GerarParcelasContasPagar->Prepara(t.fieldByName("VALOR").asFloat(), DBDateEdit2->text());
    F_GerarParcelasContasPagar->ShowModal();
    const std::int64_t gerada = F_GerarParcelasContasPagar->v_new_sequencial;
    MostraParcela(gerada != 0 ? gerada : chave());
}

void TF_Titulo_Pagar_Detalhe::MostraParcela(std::int64_t chaveTitulo) {
    db::Query& t = titulo();
    t.close();
    if (Lista && !Lista->GetSQLPrincipal().isEmpty()) t.setSql(Lista->GetSQLPrincipal().toStdString());
    t.paramByName("EMPRESA").setAsInteger(0);
    t.paramByName("USUARIO").setAsString(std::string(text::trim(UsuarioBanco())));
    t.paramByName("CHAVE").setAsInteger(chaveTitulo);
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
    gerou_parcela = 1;
}

// ------------------------------------------------------------------ tabs

void TF_Titulo_Pagar_Detalhe::PageControl1Change(QObject*) {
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
    db::Query& t = titulo();
    // A title in browse is only shown: its rate stays as read.
    if (page == TabSheet3 && t.inEditMode() && t.findField("VALOR_ABERTO") &&
        t.fieldByName("VALOR_ABERTO").asFloat() == 0)
        t.fieldByName("COTACAO_HOJE").setAsFloat(0);
}

// ------------------------------------------------------------------ the origin group

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso() {
    std::vector<bool> botoes = botoesOrigem();
    detalhe::desabilitaOrigemAvulso(botoes, listaVisivel(), titulo().fieldByName("ORIGEM").asString());
    aplicaBotoesOrigem(botoes);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter(QObject*) { oldOrigem = RG_Origem->itemIndex(); }

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange(QObject*) {
    detalhe::Estados estados;
    const db::Field* contrato = titulo().findField("CONTRATO_CAMBIO");
    detalhe::mudancaOrigem(estados, RG_Origem->valueOf(RG_Origem->itemIndex()).toStdString(),
                           contrato && !contrato->isNull() && contrato->asFloat() != 0);
    aplica(estados);
}

void TF_Titulo_Pagar_Detalhe::origemDaLinha(bool sempre) {
    db::Dataset* ds = fonteOrigem_ ? fonteOrigem_->dataset() : nullptr;
    std::pair<std::string, bool> agora;
    if (ds && ds->active() && ds->currentRow() >= 0) {
        agora.first = ds->fieldByName("ORIGEM").asString();
        const db::Field* contrato = ds->findField("CONTRATO_CAMBIO");
        agora.second = contrato && !contrato->isNull() && contrato->asFloat() != 0;
    }
    if (!sempre && origemMostrada_ == agora) return;
    origemMostrada_ = agora;
    detalhe::Estados estados;
    detalhe::mudancaOrigem(estados, agora.first, agora.second);
    aplica(estados);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(QObject*) {
    db::Query& t = titulo();
    const int posicao = RG_Origem->itemIndex();
    const bool nota = posicao == 0 || posicao == 1 || posicao == 2;
    TabSheet6->setTabVisible(nota);
    DBEdit20->SetEnabled(!nota);
    if (posicao == 0 && t.inEditMode()) t.fieldByName("ORIGEM").setAsString("M");
    if (t.state() == db::DatasetState::Edit) {
        detalhe::Estados empresa;
        detalhe::regraEmpresa(empresa, configuracaoUm("utiliza_replicacao_dados"));
        aplica(empresa);
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit2, DBEdit20})
        c->SetColor(c->Enabled() ? ui::clWhite : ui::clBtnFace);
    LocalCobrancaDoUsuario();
    if (posicao <= 2 || !Q_NotaEntrada.active() || Q_NotaEntrada.isEmpty()) return;
    const int r =
        ui::MessageDlg(QStringLiteral("As notas relacionadas ao título serão excluidas!\nConfirma a exclusão?"),
                       ui::MsgType::Warning, ui::Buttons::YesNo);
    if (r == ui::mrYes) {
        // Held until the title is saved, in the save's own transaction.
        if (!desvinculoPendente_)
            origemAnterior_ = oldOrigem >= 0 ? RG_Origem->valueOf(oldOrigem).toStdString() : std::string();
        desvinculoPendente_ = true;
        return;
    }
    RG_Origem->setItemIndexSilently(oldOrigem);
    if (t.inEditMode() && oldOrigem >= 0)
        t.fieldByName("ORIGEM").setAsString(RG_Origem->valueOf(oldOrigem).toStdString());
    RG_Origem->update();
    ui::SetFocus(RG_Origem);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit(QObject*) {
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
    if (auto* w = findChild<QWidget*>(QString::fromStdString(nome))) ::FocaControle(w);
}

void TF_Titulo_Pagar_Detalhe::BloqueiaDBEdit20() {
    DBEdit20->SetReadOnly(true);
    DBEdit20->SetColor(ui::clBtnFace);
    b_Empresa->SetEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::HabilitaRG_Origem(bool habilita) { RG_Origem->SetEnabled(habilita); }

void TF_Titulo_Pagar_Detalhe::HabilitaItemRG_Origem(const std::string& codigo, bool habilita) {
    for (int i = 0; i < RG_Origem->items().size(); ++i)
        if (RG_Origem->valueOf(i).toStdString() == codigo) RG_Origem->button(i)->setEnabled(habilita);
}

// ------------------------------------------------------------------ tab "Distribuição Financeira"

namespace {

namespace custo = payables::custo;

const char* const kCustoTituloPagarSql = R"(SELECT /*PRG #4044*/ C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR,
       C.CODIGO_OBJETO_CUSTO, C.VALOR, C.CODIGO_EMPENHO, C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO,
       CASE WHEN C.CODIGO_OBJETO_CUSTO IS NULL THEN NULL
            ELSE '(' || TRIM(O.CODIGO_OBJETO_CUSTO) || ') ' || TRIM(O.DESCRICAO) END DESCRICAO_OBJETO_CUSTO,
       '(' || TRIM(E.CODIGO_EMPENHO) || ') ' || TRIM(E.DESCRICAO) DESCRICAO_EMPENHO,
       H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO
  FROM KORVA_FIN.CUSTO_TITULO_PAGAR C
  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO
  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO
  LEFT JOIN KORVA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO
 WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY C.CODIGO_OBJETO_CUSTO)";
const char* const kCustoInsertSql =
    "INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, "
    "ID_CUSTO_TITULO_PAGAR, OBSERVACAO, ID_HISTORICO) VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, "
    ":CODIGO_EMPENHO, NVL(:VALOR, 0), :ID_CUSTO_TITULO_PAGAR, :OBSERVACAO, :ID_HISTORICO)";
const char* const kCustoModifySql =
    "UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, "
    "CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR, "
    "OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO WHERE ID_CUSTO_TITULO_PAGAR = :ID_CUSTO_TITULO_PAGAR";
const char* const kCustoDeleteSql =
    "DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR";
// No row while the title has no stored cost rows.
const char* const kTotalCustoSql =
    R"(SELECT /*PRG #4044*/ SUM(C.VALOR) VALOR_DISTRIBUIDO, T.VALOR - SUM(C.VALOR) A_DISTRIBUIR
  FROM KORVA_FIN.CUSTO_TITULO_PAGAR C, KORVA_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR
   AND C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 GROUP BY T.VALOR)";

const char* const kEspecieRateioSql =
    "SELECT /*PRG #4044*/ OBRIGATORIO_RATEIO_CUSTO_PAGAR FROM KORVA_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = "
    ":CODIGO_ESPECIE";
const char* const kSomaCustoSql =
    "SELECT /*PRG #4044*/ SUM(VALOR) SOMA, COUNT(1) QTDE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE "
    "SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kValorGravadoSql =
    "SELECT /*PRG #4044*/ VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kDireitosDistribuicaoSql =
    "SELECT /*PRG #4044*/ PERMITE_EXCLUIR_DISTRIB_FIN, ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE "
    "USERNAME = :USUARIO";
const char* const kGravaValorSql =
    "UPDATE /*PRG #4044*/ KORVA_FIN.TITULO_PAGAR SET VALOR = :VALOR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE";
const char* const kGeraCustoNotaSql =
    "BEGIN KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA, "
    ":SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO); COMMIT; END;";
const char* const kIncluiTabelaSql =
    "BEGIN korva_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, "
    ":p_sequencial_titulo_pagar); COMMIT; END;";
const char* const kTabelasRateioSql =
    "SELECT /*PRG #4044*/ t.id_tabela_rateio \"Tabela\", t.descricao \"Descrição\" FROM korva_ger.tabela_rateio t";

ui::MsgType caixa(custo::Caixa c) {
    switch (c) {
    case custo::Caixa::Aviso: return ui::MsgType::Warning;
    case custo::Caixa::Erro: return ui::MsgType::Error;
    case custo::Caixa::Informacao: return ui::MsgType::Information;
    }
    return ui::MsgType::Warning;
}

bool valorMudou(const db::Query& t) {
    const db::Field& v = t.fieldByName("VALOR");
    return !(v.value() == v.oldValue());
}

}  // namespace

void TF_Titulo_Pagar_Detalhe::montaDistribuicao(QVBoxLayout* custo) {
    auto* botoesCusto = new QHBoxLayout;
    b_adiciona = botaoPagina(TabSheet2, botoesCusto, "b_adiciona", "A&diciona");
    b_modifica = botaoPagina(TabSheet2, botoesCusto, "b_modifica", "M&odifica");
    b_exclui = botaoPagina(TabSheet2, botoesCusto, "b_exclui", "E&xclui");
    botoesCusto->addStretch(1);
    custo->addLayout(botoesCusto);
    DBGrid2 = new ui::DBGrid(TabSheet2, "DBGrid2");
    DBGrid2->setDataSource(DS_Custo_Titulo_Pagar);
    DBGrid2->SetReadOnly(true);
    custo->addWidget(DBGrid2, 1);
    PopupMenu2->setShortcutTarget(DBGrid2, Qt::WidgetWithChildrenShortcut);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(DBGrid2, &QWidget::customContextMenuRequested, PopupMenu2,
                     [this](const QPoint& p) { PopupMenu2->popup(DBGrid2->viewport()->mapToGlobal(p)); });

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new ui::Label(TabSheet2, "Label47", QStringLiteral("A Distribuir")));
    DBText12 = new ui::Label(TabSheet2, "DBText12", {});
    DBText12->setMinimumWidth(120);
    rodape->addWidget(DBText12);
    Panel12 = new ui::Panel(TabSheet2, "Panel12");
    auto* tabela = new QGridLayout(Panel12);
    tabela->setContentsMargins(0, 0, 0, 0);
    using ui::grid_table::fill;
    fill(*tabela, Panel12, nullptr,
         {
             {Kind::Label, "Label48", "Tabela", 0, 0},
             {Kind::Own, "Edit2", "", 0, 1, 1, Edit2, {}, [](QWidget* p, const char* n) { return new ui::Edit(p, n); }},
             {Kind::Button, "SpeedButton4", "", 0, 2, 1, SpeedButton4},
             {Kind::Label, "lblTabelaRateio", "", 0, 3, 1, lblTabelaRateio},
         });
    SpeedButton5 = new ui::SpeedButton(Panel12, "SpeedButton5", QStringLiteral("Incluir"));
    SpeedButton5->setHint(QStringLiteral("Inclui a Distribuição Financeira da tabela"));
    tabela->addWidget(SpeedButton5, 0, 4);
    tabela->setColumnStretch(3, 1);
    rodape->addWidget(Panel12, 1);
    custo->addLayout(rodape);

    Q_Custo_Titulo_Pagar_.setDatabase(DataBase());
    Q_Custo_Titulo_Pagar_.setSql(kCustoTituloPagarSql);
    Q_Custo_Titulo_Pagar_.setCachedUpdates(true);
    Upd_Custo_Titulo_Pagar.insertSql().setText(kCustoInsertSql);
    Upd_Custo_Titulo_Pagar.modifySql().setText(kCustoModifySql);
    Upd_Custo_Titulo_Pagar.deleteSql().setText(kCustoDeleteSql);
    Q_Custo_Titulo_Pagar_.setUpdateObject(&Upd_Custo_Titulo_Pagar);
    auto& ev = Q_Custo_Titulo_Pagar_.events;
    ev.afterOpen = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterOpen(d); };
    ev.afterInsert = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterInsert(d); };
    ev.beforePost = [this](db::Dataset& d) { Q_Custo_Titulo_PagarBeforePost(d); };
    ev.afterPost = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterPost(d); };
    ev.beforeDelete = [this](db::Dataset& d) { Q_Custo_Titulo_PagarBeforeDelete(d); };
    ev.afterScroll = [this](db::Dataset& d) { Q_Custo_Titulo_PagarAfterScroll(d); };
    Q_Total_Custo.setDatabase(DataBase());
    Q_Total_Custo.setSql(kTotalCustoSql);
    Q_Total_Custo.events.afterOpen = [this](db::Dataset& d) { Q_Total_CustoAfterOpen(d); };
    DS_Total_Custo = new ui::DataSource(this, "DS_Total_Custo", &Q_Total_Custo);

    auto on = [this](void (TF_Titulo_Pagar_Detalhe::*h)(QObject*)) { return [this, h](QObject* s) { (this->*h)(s); }; };
    b_adiciona->OnClick = on(&TF_Titulo_Pagar_Detalhe::b_adicionaClick);
    b_modifica->OnClick = on(&TF_Titulo_Pagar_Detalhe::b_modificaClick);
    b_exclui->OnClick = on(&TF_Titulo_Pagar_Detalhe::b_excluiClick);
    Adiciona1->OnClick = on(&TF_Titulo_Pagar_Detalhe::b_adicionaClick);
    Modifica1->OnClick = on(&TF_Titulo_Pagar_Detalhe::b_modificaClick);
    Exclui1->OnClick = on(&TF_Titulo_Pagar_Detalhe::b_excluiClick);
    DBGrid2->OnDblClick = on(&TF_Titulo_Pagar_Detalhe::DBGrid2DblClick);
    SpeedButton4->OnClick = on(&TF_Titulo_Pagar_Detalhe::SpeedButton4Click);
    SpeedButton5->OnClick = on(&TF_Titulo_Pagar_Detalhe::SpeedButton5Click);
    ui::bindSearchKey(*Edit2, *SpeedButton4);
    Edit2->OnExit = [this](QObject*) { mostraTabelaRateio(); };
}

void TF_Titulo_Pagar_Detalhe::mostraColunasCusto() {
    DBGrid2->setColumns({
        ui::GridColumn{"DESCRICAO_OBJETO_CUSTO", QStringLiteral("Objeto Custo"), 220},
        ui::GridColumn{"VALOR", QStringLiteral("Valor")},
        ui::GridColumn{"DESCRICAO_EMPENHO", QString::fromStdString(tituloColunaCusto), 260},
        ui::GridColumn{"DESCRICAO_HISTORICO", QStringLiteral("Histórico"), 200},
        ui::GridColumn{"OBSERVACAO", QStringLiteral("Observação"), 200},
    });
}

void TF_Titulo_Pagar_Detalhe::AbreCustos() {
    Q_Custo_Titulo_Pagar_.close();
    Q_Custo_Titulo_Pagar_.paramByName("SEQUENCIAL_TITULO_PAGAR").setValue(static_cast<double>(chave()));
    Q_Custo_Titulo_Pagar_.open();
}

void TF_Titulo_Pagar_Detalhe::AbreTotalCusto() {
    Q_Total_Custo.close();
    Q_Total_Custo.paramByName("SEQUENCIAL_TITULO_PAGAR").setValue(static_cast<double>(chave()));
    Q_Total_Custo.open();
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterOpen(db::Dataset& ds) {
    ds.fieldByName("VALOR").setDisplayFormat("##,###,##0.00");
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterInsert(db::Dataset& ds) {
    // A new row that cannot take its key is taken away again.
    try {
        ds.fieldByName("ID_CUSTO_TITULO_PAGAR").setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR"));
        ds.fieldByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(chave());
        AbreTotalCusto();
        ds.fieldByName("VALOR").setValue(custo::valorProposto(
            Q_Total_Custo.isEmpty() ? std::nullopt : std::optional(Q_Total_Custo.fieldByName("A_DISTRIBUIR").value()),
            titulo().fieldByName("VALOR").value()));
    } catch (...) {
        ds.cancel();
        throw;
    }
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterScroll(db::Dataset&) { AbreTotalCusto(); }

void TF_Titulo_Pagar_Detalhe::Q_Total_CustoAfterOpen(db::Dataset& ds) {
    const std::string mascara = titulo().findField("MASCARA") ? titulo().fieldByName("MASCARA").asString() : "";
    for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"}) ds.fieldByName(c).setDisplayFormat(mascara);
    const db::Field& valor = ds.isEmpty() ? titulo().fieldByName("VALOR") : ds.fieldByName("A_DISTRIBUIR");
    const QString texto = QString::fromStdString(
        valor.isNull() ? std::string()
                       : text::formatFloat(mascara.empty() ? "##,###,##0.00" : mascara, valor.asFloat()));
    DBText12->setText(texto);
    if (F_Titulo_Pagar_Detalhe_Custo) F_Titulo_Pagar_Detalhe_Custo->DBText12->setText(texto);
}

payables::custo::Titulo TF_Titulo_Pagar_Detalhe::tituloCusto() const {
    db::Query& t = titulo();
    custo::Titulo c;
    c.chave = t.fieldByName("SEQUENCIAL_TITULO_PAGAR").value();
    c.empresa = t.fieldByName("CODIGO_EMPRESA").value();
    c.empresaLocal = t.fieldByName("CODIGO_EMPRESA_LOCAL").value();
    c.nota = t.fieldByName("SEQUENCIAL_NOTA_ENTRADA").value();
    c.fornecedor = t.fieldByName("CODIGO_FORNECEDOR").value();
    c.dataVencimento = t.fieldByName("DATA_VENCIMENTO").value();
    c.dataEmissao = t.fieldByName("DATA_EMISSAO").value();
    c.numero = t.fieldByName("NUMERO_TITULO").asString();
    c.origem = t.fieldByName("ORIGEM").asString();
    c.baixado = !t.fieldByName("DATA_BAIXA").isNull();
    return c;
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforePost(db::Dataset& ds) {
    // A save of this row starts with nothing waiting from an earlier one.
    geracaoPendente_ = false;
    custo::Contexto c;
    c.unificado = plano_contas_unificado != 0;
    c.metodoC = LeConfiguracao("CALCULO_FATURAMENTO").toString() == "METODO_C";
    c.usuario = UsuarioBanco();
    if (TF_Titulo_Pagar_Detalhe_Custo* e = F_Titulo_Pagar_Detalhe_Custo) {
        c.unificadoEntrada = e->plano_contas_unificado == 1;
        c.conta = e->ContaAtual();
        c.verificaConta = [e](const text::Variant& empenho) {
            e->verifica_conta_contabil(empenho);
            return e->ContaAtual();
        };
    }
    const std::optional<custo::Recusa> r = custo::verificaLinha(ds, tituloCusto(), c);
    if (!r) return;
    ui::MessageDlg(QString::fromStdString(r->mensagem), caixa(r->caixa), ui::Buttons::Ok);
    db::silentAbort();
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterPost(db::Dataset&) { GeraCustoTituloPagar(); }

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforeDelete(db::Dataset&) {
    if (const std::optional<custo::Recusa> r = custo::verificaExclusao(tituloCusto())) {
        ui::MessageDlg(QString::fromStdString(r->mensagem), caixa(r->caixa), ui::Buttons::Ok);
        db::silentAbort();
    }
}

bool TF_Titulo_Pagar_Detalhe::VerificaPermissaoDistribuicao(int acao) {
    db::Query& t = titulo();
    custo::Permissao p;
    if (auto q = AbreConsulta(kDireitosDistribuicaoSql, {{"USUARIO", text::Variant(UsuarioBanco())}}); !q->isEmpty()) {
        auto ligado = [&](const char* nome) {
            const db::Field& f = q->fieldByName(nome);
            return !f.isNull() && f.asFloat() != 0;
        };
        p.funcionario = custo::Funcionario{ligado("PERMITE_EXCLUIR_DISTRIB_FIN"), ligado("ALTERAR_DISTRIBUICAO")};
    }
    p.aprovacaoPagamento = configuracaoUm("APROVACAO_PAGAMENTO");
    p.situacaoAprovacao = t.fieldByName("SITUACAO_APROVACAO").asString();
    p.origem = t.fieldByName("ORIGEM").asString();
    if (const auto r = custo::recusaPermissao(static_cast<custo::Acao>(acao), p)) {
        ui::MessageDlg(QString::fromStdString(*r), ui::MsgType::Information, ui::Buttons::Ok);
        db::silentAbort();
    }
    return true;
}

bool TF_Titulo_Pagar_Detalhe::Verifica_Rateio() {
    if (!AtivaOuDesativa || !MainTable) return true;
    db::Query& t = titulo();
    custo::Rateio r;
    r.ativaOuDesativa = AtivaOuDesativa;
    r.valor = t.fieldByName("VALOR").asFloat();
    if (r.valor == 0) return true;
    auto especie = AbreConsulta(kEspecieRateioSql, {{"CODIGO_ESPECIE", t.fieldByName("CODIGO_ESPECIE").value()}});
    r.obrigatorio = !especie->isEmpty() && especie->fieldByName("OBRIGATORIO_RATEIO_CUSTO_PAGAR").asFloat() == 1;
    if (!r.obrigatorio) return true;
    auto soma = AbreConsulta(kSomaCustoSql, {{"CHAVE", text::Variant(static_cast<double>(chave()))}});
    if (!soma->fieldByName("SOMA").isNull()) r.soma = soma->fieldByName("SOMA").asFloat();
    const std::optional<std::string> recusa = custo::recusaRateio(r);
    if (!recusa) return true;
    if (F_GerarParcelasContasPagar) F_GerarParcelasContasPagar->v_new_sequencial = 0;
    if (!t.inEditMode()) t.edit();
    ui::MessageDlg(QString::fromStdString(*recusa), ui::MsgType::Error, ui::Buttons::Ok);
    return false;
}

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar() {
    if (gerandoCusto_ || !MainTable) return;
    // Asked for by an after-post: the save that posted has not applied or committed its rows yet.
    db::Database* base = DataBase();
    if ((base && base->inTransaction()) || titulo().updatesPending() || Q_Custo_Titulo_Pagar_.updatesPending()) {
        geracaoPendente_ = true;
        return;
    }
    geraCusto();
}

void TF_Titulo_Pagar_Detalhe::geraCustoPendente() {
    if (!geracaoPendente_) return;
    geracaoPendente_ = false;
    GeraCustoTituloPagar();
}

void TF_Titulo_Pagar_Detalhe::geraCusto() {
    gerandoCusto_ = true;
    ui::ScopeExit fim{[this] { gerandoCusto_ = false; }};
    // The value's exit runs before its value is used (unless it is what asks).
    if (DBEdit7->hasFocus() && !saindoDoValor_) ui::SetFocus(dbMultaPerc);
    db::Query& t = titulo();
    // A title not stored yet has no key for the nota's rows: they come after its save.
    if (t.state() == db::DatasetState::Insert) return;
    const text::Variant k = static_cast<double>(chave());
    custo::Geracao g;
    g.temNota = !t.fieldByName("SEQUENCIAL_NOTA_ENTRADA").isNull();
    if (!g.temNota) return;
    g.semLinhas = AbreConsulta(kSomaCustoSql, {{"CHAVE", k}})->fieldByName("QTDE").asFloat() == 0;
    auto gravado = AbreConsulta(kValorGravadoSql, {{"CHAVE", k}});
    g.valorMudou = gravado->isEmpty() || gravado->fieldByName("VALOR").isNull() ||
                   !text::sameAmount(gravado->fieldByName("VALOR").asFloat(), t.fieldByName("VALOR").asFloat());
    const text::Variant desde = LeConfiguracao("DATA_SISTEMA_CUSTO_NE");
    if (!desde.isNull()) g.dataSistemaCustoNe = text::toFloat(desde);
    if (!t.fieldByName("DATA_EMISSAO").isNull()) g.dataEmissao = t.fieldByName("DATA_EMISSAO").asFloat();
    if (!custo::geraCustoDaNota(g)) return;
    // The read-only display works on the title as stored.
    if (AtivaOuDesativa && t.state() == db::DatasetState::Edit) {
        db::Query u(DataBase());
        u.setSql(kGravaValorSql);
        u.paramByName("VALOR").setValue(t.fieldByName("VALOR").value());
        u.paramByName("CHAVE").setValue(k);
        u.execSql();
        Gravar(t);
    }
    db::Query bloco(DataBase());
    bloco.setSql(kGeraCustoNotaSql);
    bloco.paramByName("SEQUENCIAL_NOTA_ENTRADA").setValue(t.fieldByName("SEQUENCIAL_NOTA_ENTRADA").value());
    bloco.paramByName("SEQUENCIAL_TITULO_PAGAR").setValue(k);
    bloco.paramByName("DATA_VENCIMENTO").setValue(t.fieldByName("DATA_VENCIMENTO").value());
    bloco.execSql();
    AbreCustos();
}

void TF_Titulo_Pagar_Detalhe::b_adicionaClick(QObject*) {
    VerificaPermissaoDistribuicao(0);
    db::Query& t = titulo();
    if (!t.inEditMode() && !valorMudou(t)) {
        t.edit();
    } else {
        Gravar(t);
        t.edit();
    }
    if (F_Titulo_Pagar_Detalhe_Custo) {
        if (!Q_Custo_Titulo_Pagar_.active()) AbreCustos();
        F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(Q_Custo_Titulo_Pagar_);
    }
    if (!t.inEditMode()) t.edit();
    desabilita_origem_avulso();
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick(QObject*) {
    if (!VerificaPermissaoDistribuicao(1) || !b_modifica->isEnabled()) return;
    if (!Q_Custo_Titulo_Pagar_.active() || Q_Custo_Titulo_Pagar_.isEmpty() || !F_Titulo_Pagar_Detalhe_Custo) return;
    db::Query& t = titulo();
    if (t.state() == db::DatasetState::Insert || valorMudou(t)) {
        Gravar(t);
        Q_Custo_Titulo_Pagar_.edit();
    }
    F_Titulo_Pagar_Detalhe_Custo->AlteraRegistro(Q_Custo_Titulo_Pagar_);
}

void TF_Titulo_Pagar_Detalhe::DBGrid2DblClick(QObject* sender) { b_modificaClick(sender); }

void TF_Titulo_Pagar_Detalhe::b_excluiClick(QObject*) {
    VerificaPermissaoDistribuicao(2);
    if (!Q_Custo_Titulo_Pagar_.active() || Q_Custo_Titulo_Pagar_.isEmpty() || !F_Titulo_Pagar_Detalhe_Custo) return;
    F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(Q_Custo_Titulo_Pagar_);
    AbreTotalCusto();
    std::optional<double> faltam;
    if (Q_Total_Custo.isEmpty()) faltam = titulo().fieldByName("VALOR").asFloat();
    else if (const double a = Q_Total_Custo.fieldByName("A_DISTRIBUIR").asFloat(); a > 0) faltam = a;
    if (faltam)
        ui::MessageDlg(QString::fromStdString(custo::avisoFaltam(*faltam)), ui::MsgType::Warning, ui::Buttons::Ok);
}

// ------------------------------------------------------------------ the distribution table

void TF_Titulo_Pagar_Detalhe::mostraTabelaRateio() {
    std::optional<std::int64_t> codigo;
    try {
        codigo = custo::codigoTabela(Edit2->text().toStdString());
    } catch (const text::ConversionError&) {
        // the label is left empty: the include reports the code when it is used
    }
    const text::Variant descricao =
        codigo ? BuscaValor("KORVA_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", text::Variant(*codigo))
               : text::Variant();
    lblTabelaRateio->setText(QString::fromStdString(descricao.isNull() ? std::string() : descricao.toString()));
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click(QObject*) {
    ui::SetFocus(Edit2);
    const text::Variant v = PesquisaGlobal5().Open(kTabelasRateioSql, 1, "", pgWordSearch, 1, 2);
    if (v.isNull()) return;
    Edit2->setText(QString::fromStdString(v.toString()));
    mostraTabelaRateio();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click(QObject*) {
    // Nothing is saved or asked before the code, the user's right and the nota's lock allow it.
    const std::optional<std::int64_t> tabela = custo::codigoTabela(Edit2->text().toStdString());
    if (!tabela) return;
    VerificaPermissaoDistribuicao(0);
    if (const std::optional<custo::Recusa> r = custo::verificaExclusao(tituloCusto())) {
        ui::MessageDlg(QString::fromStdString(r->mensagem), caixa(r->caixa), ui::Buttons::Ok);
        db::silentAbort();
    }
    db::Query& t = titulo();
    auto gravado = AbreConsulta(kValorGravadoSql, {{"CHAVE", text::Variant(static_cast<double>(chave()))}});
    const bool valorDiferente =
        gravado->isEmpty() || !(gravado->fieldByName("VALOR").value() == t.fieldByName("VALOR").value());
    if (t.state() == db::DatasetState::Insert || valorDiferente ||
        (t.state() == db::DatasetState::Edit && t.fieldByName("DATA_BAIXA").isNull())) {
        Grava();
        t.edit();
    }
    mostraTabelaRateio();
    if (ui::MessageDlg(QString::fromStdString(custo::perguntaTabela(lblTabelaRateio->text().toStdString())),
                       ui::MsgType::Confirmation, ui::Buttons::YesNo) != ui::mrYes)
        return;
    db::Query bloco(DataBase());
    bloco.setSql(kIncluiTabelaSql);
    bloco.paramByName("p_id_tabela_rateio").setAsInteger(*tabela);
    bloco.paramByName("p_sequencial_titulo_pagar").setAsInteger(chave());
    bloco.execSql();
    AbreCustos();
}
