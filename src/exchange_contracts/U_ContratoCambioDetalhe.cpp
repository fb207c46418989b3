#include "U_ContratoCambioDetalhe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "U_ContratoCambioDetalheMovimento.h"
#include "U_ContratoCambioDetalheOrdemPagamento.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_MovimentoContratoCambio.h"
#include "U_MovimentoContratoCambioDetalhe.h"
#include "contrato_regras.h"
#include "forms/C_Grid5Comum.h"
#include "forms/C_PesquisaGlobal5.h"
#include "ordem_pagamento_regras.h"
#include "platform/text/format.h"
#include "platform/text/trim.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "vinculo_editor_regras.h"

namespace {

namespace regras = exchange_contracts::regras;

// The financial product in force for a bank, account and operation on a day: the newest whose
// validity starts on that day or before; :ID_PRODUTO_FINANCEIRO empty or 0 takes any product.
const std::string kProdutoFinanceiroSql = R"(SELECT P.TAXA OUTRAS_TAXAS, P.TAC, P.ID_PRODUTO_FINANCEIRO,
       KORVA_FIN.VALOR_INDICE(PA.PRODUTO_FINANCEIRO_COD_INDICE, TRUNC(:DATA)) / 100 VALOR_INDICE,
       P.TARIFA TARIFA_TITULO, P.DESCRICAO, R.FORMULA_VALIDA, R.NOME_ROTINA
  FROM KORVA_FIN.PRODUTO_FINANCEIRO P
  JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = P.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KORVA_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = CC.CODIGO_EMPRESA
  LEFT JOIN KORVA_FIN.ROTINA_CALCULO R ON R.ID_ROTINA_CALCULO = P.ID_ROTINA_CALCULO
 WHERE P.OPERACAO = )" + regras::sqlProdutoDaOperacao(":OPERACAO") +
                                          R"(
   AND P.CODIGO_BANCO = :CODIGO_BANCO
   AND P.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE
   AND TRUNC(P.INICIO_VIGENCIA) <= TRUNC(:DATA)
   AND (NVL(:ID_PRODUTO_FINANCEIRO, 0) = 0 OR P.ID_PRODUTO_FINANCEIRO = :ID_PRODUTO_FINANCEIRO)
 ORDER BY P.INICIO_VIGENCIA DESC)";

// The cost-object profile of a ledger account number of the company bound as :EMPRESA.
const std::string kContaContabilSql =
    "SELECT X.CODIGO_EMPENHO, X.POSSUI_CENTRO_CUSTO, X.POSSUI_OBJETO_CUSTO, X.CODIGO_OBJETO_CUSTO,\n"
    "       X.CODIGO_CONTA_CONTABIL, X.CONTA, OC.DESCRICAO\n"
    "  FROM (SELECT E.CODIGO_EMPENHO, CT.POSSUI_CENTRO_CUSTO, CT.CODIGO_CONTA_CONTABIL, CT.CONTA,\n"
    "               (SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    "                 WHERE O.CODIGO_CONTA_CONTABIL = CT.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,\n"
    "               CASE WHEN (SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    "                           WHERE O.CODIGO_CONTA_CONTABIL = CT.CODIGO_CONTA_CONTABIL) = 1\n"
    "                    THEN (SELECT MAX(O.CODIGO_OBJETO_CUSTO) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    "                           WHERE O.CODIGO_CONTA_CONTABIL = CT.CODIGO_CONTA_CONTABIL) END CODIGO_OBJETO_CUSTO\n"
    "          FROM KORVA_GER.EMPENHO E\n"
    "          JOIN KORVA_FIS.CONTA_CONTABIL CT ON CT.CONTA = E.CODIGO_EMPENHO\n"
    "         WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO\n"
    "           AND " +
    regras::sqlEmpresaOuMatriz("CT") +
    ") X\n"
    "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO";

const char* const kContaCorrenteSql =
    "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.NOME, CC.CODIGO_INDICE, I.CIFRA\n"
    "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
    "  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    "  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = CC.CODIGO_INDICE\n"
    " WHERE CC.ATIVA = 'S' AND CC.NUMERO_CONTA = :NUMERO_CONTA\n"
    "   AND CC.CODIGO_EMPRESA = :EMPRESA AND A.CODIGO_BANCO = :CODIGO_BANCO";

const std::string kContaContabilLeituraSql =
    "SELECT CT.CODIGO_CONTA_CONTABIL, CT.DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL CT\n"
    " WHERE CT.CONTA = :CONTA AND CT.ATIVA = 1 AND " +
    regras::sqlEmpresaOuMatriz("CT");

const char* const kHistoricoSql =
    "SELECT DESCRICAO FROM KORVA_FIN.HISTORICO_BANCARIO WHERE CODIGO_HISTORICO_BANCARIO = :CODIGO";

const char* const kMoedaSql =
    "SELECT I.DESCRICAO, I.CIFRA, KORVA_FIN.VALOR_INDICE(I.CODIGO_INDICE, SYSDATE) VALOR\n"
    "  FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = :MOEDA";

const char* const kObjetoPermitidoSql =
    "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO OC\n"
    "  JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_OBJETO_CUSTO = OC.CODIGO_OBJETO_CUSTO\n"
    " WHERE OC.ATIVO = 1 AND OC.CODIGO_OBJETO_CUSTO = :OBJETO AND X.CODIGO_CONTA_CONTABIL = :CONTA_CONTABIL";

const char* const kMovimentoBancarioSql =
    "SELECT NVL(:CAMBIO, 1) * NVL(:TOTAL, 0) VALOR_CONTRATO_CC,\n"
    "       NVL(:CAMBIO, 1) * NVL(:TOTAL, 0) - NVL(:DESAGIO, 0) VALOR_LIQUIDO_CONTRATO_CC FROM DUAL";

bool vazioOuZero(const db::Field& f) { return f.isNull() || f.asFloat() == 0; }

text::Variant pesquisa5(const std::string& sql, int coluna, const std::string& ordem, int operador, int campo,
                        const pesquisa::Vinculos& vinculos = {}) {
    return PesquisaGlobal5().Open(sql, vinculos, coluna, ordem, pgWordSearch, operador, campo);
}

// Operators of the generation-5 search, by position.
constexpr int kIniciado = 1;
constexpr int kContendo = 3;

}  // namespace

TF_ContratoCambioDetalhe::TF_ContratoCambioDetalhe(QObject* owner) : TF_DetailGrid5(owner, "TF_ContratoCambioDetalhe") {
    setObjectName("F_ContratoCambioDetalhe");
    setWindowTitle("Detalhes do Contrato de Câmbio");
    // Wide enough for every column of the payable titles with their sums.
    resize(1180, 560);

    DS_MainTable = new ui::DataSource(this, "DS_MainTable");
    using ui::grid_table::fill;
    using ui::grid_table::Kind;

    // --- header
    Panel_Cabecalho = new ui::Panel(this, "Panel_Cabecalho");
    auto* h = new QGridLayout(Panel_Cabecalho);
    h->setContentsMargins(4, 4, 4, 4);
    fill(*h, Panel_Cabecalho, DS_MainTable,
         {
             {Kind::Label, "Label1", "Código", 0, 0},
             {Kind::Shown, "DBEditID_CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", 0, 1, 1, DBEditID_CONTRATO_CAMBIO},
             {Kind::Label, "Label2", "Empresa", 0, 3},
             {Kind::Label, "lblNomeEmpresa", "", 0, 4, 2, lblNomeEmpresa},
             {Kind::Label, "Label3", "Banco", 1, 0},
             {Kind::Edit, "DBEditCODIGO_BANCO", "CODIGO_BANCO", 1, 1, 1, DBEditCODIGO_BANCO},
             {Kind::Button, "SpeedButton1", "", 1, 2, 1, SpeedButton1},
             {Kind::Shown, "DBEditBANCO", "BANCO", 1, 3, 3, DBEditBANCO},
             {Kind::Label, "Label4", "Número Contrato", 2, 0},
             {Kind::Edit, "DBEdit1", "NUMERO_CONTRATO", 2, 1, 2, DBEdit1},
         });
    cxDBRadioGroupOPERACAO = new ui::DBRadioGroup(Panel_Cabecalho, "cxDBRadioGroupOPERACAO", "Operação");
    cxDBRadioGroupOPERACAO->setColumns(3);
    QStringList legendas, codigos;
    for (const regras::Operacao& o : regras::kOperacoes) {
        legendas << QString::fromUtf8(o.legenda);
        codigos << QString::fromUtf8(o.codigo);
    }
    cxDBRadioGroupOPERACAO->setItems(legendas);
    cxDBRadioGroupOPERACAO->setValues(codigos);
    cxDBRadioGroupOPERACAO->bind(DS_MainTable, "OPERACAO");
    h->addWidget(cxDBRadioGroupOPERACAO, 2, 3, 1, 3);
    fill(*h, Panel_Cabecalho, DS_MainTable,
         {
             {Kind::Label, "Label5", "Conta Corrente", 3, 0},
             {Kind::Edit, "DBEditCONTA_CORRENTE", "CONTA_CORRENTE", 3, 1, 1, DBEditCONTA_CORRENTE},
             {Kind::Button, "SpeedButton3", "", 3, 2, 1, SpeedButton3},
             {Kind::Shown, "DBEditDESC_CONTA_CORRENTE", "DESC_CONTA_CORRENTE", 3, 3, 3, DBEditDESC_CONTA_CORRENTE},
         });
    h->setColumnStretch(5, 1);
    ClientLayout->addWidget(Panel_Cabecalho);

    // --- tabs, in their order
    PageControl1 = new ui::PageControl(this, "PageControl1");
    tsGeral = new ui::TabSheet(PageControl1, "tsGeral", "Geral");
    tsLiberacaoCredito = new ui::TabSheet(PageControl1, "tsLiberacaoCredito", "Liberação Crédito");
    tsDespesasFinanceiras = new ui::TabSheet(PageControl1, "tsDespesasFinanceiras", "Despesas Financeiras");
    tsInvoicesVinculadas = new ui::TabSheet(PageControl1, "tsInvoicesVinculadas", "Invoices Vinculadas");
    tsDesagio = new ui::TabSheet(PageControl1, "tsDesagio", "Deságio");
    tsOrdensPagamento = new ui::TabSheet(PageControl1, "tsOrdensPagamento", "Ordens Pagamento");
    tsTitulosPagar = new ui::TabSheet(PageControl1, "tsTitulosPagar", "Títulos a Pagar");
    ClientLayout->addWidget(PageControl1, 1);
    for (ui::TabSheet* t : {tsDespesasFinanceiras, tsDesagio, tsOrdensPagamento, tsTitulosPagar}) new QVBoxLayout(t);

    // "Geral"
    auto* g = new QGridLayout(tsGeral);
    fill(*g, tsGeral, DS_MainTable,
         {
             {Kind::Label, "Label6", "Data Contrato", 0, 0},
             {Kind::DateEdit, "DBDateEditDATA_CONTRATO", "DATA_CONTRATO", 0, 1, 1, DBDateEditDATA_CONTRATO},
             {Kind::Label, "Label7", "Valor Contrato", 0, 2},
             {Kind::NumEdit, "DBEditVALOR_TOTAL", "VALOR_TOTAL", 0, 3, 1, DBEditVALOR_TOTAL},
             {Kind::Label, "Label8", "Cotação", 0, 4},
             {Kind::NumEdit, "DBEditVALOR_CAMBIO", "VALOR_CAMBIO", 0, 5, 1, DBEditVALOR_CAMBIO},
             {Kind::Label, "Label9", "Vencimento", 1, 0},
             {Kind::DateEdit, "DBDateEditDATA_VALIDADE", "DATA_VALIDADE", 1, 1, 1, DBDateEditDATA_VALIDADE},
             {Kind::Label, "Label10", "Encerramento", 1, 2},
             {Kind::DateEdit, "DBDateEditDATA_ENCERRAMENTO", "DATA_ENCERRAMENTO", 1, 3, 1, DBDateEditDATA_ENCERRAMENTO},
             {Kind::Label, "Label11", "Data Entrega Docs", 1, 4},
             {Kind::DateEdit, "DBDateEditDATA_ENTREGA_DOCUMENTOS", "DATA_ENTREGA_DOCUMENTOS", 1, 5, 1,
              DBDateEditDATA_ENTREGA_DOCUMENTOS},
             {Kind::Label, "Label12", "Moeda", 2, 0},
             {Kind::Edit, "DBEditMOEDA", "MOEDA", 2, 1, 1, DBEditMOEDA},
             {Kind::Button, "SpeedButton2", "", 2, 2, 1, SpeedButton2, Qt::AlignLeft},
             {Kind::Shown, "DBEditINDICE", "INDICE", 2, 3, 1, DBEditINDICE},
             {Kind::Label, "Label13", "Valor R$", 2, 4},
             {Kind::NumEdit, "DBEditVALOR_TOTAL_CONVERSAO", "VALOR_TOTAL_CONVERSAO", 2, 5, 1,
              DBEditVALOR_TOTAL_CONVERSAO},
             {Kind::Label, "Label14", "Produto Financeiro", 3, 0},
             {Kind::NumEdit, "NumEditProdutoFinanceiro", "ID_PRODUTO_FINANCEIRO", 3, 1, 1, NumEditProdutoFinanceiro},
             {Kind::Button, "BtnBuscaProdutoFinanceiro", "", 3, 2, 1, BtnBuscaProdutoFinanceiro, Qt::AlignLeft},
             {Kind::Shown, "DBEditPRODUTO_FINANCEIRO", "PRODUTO_FINANCEIRO", 3, 3, 3, DBEditPRODUTO_FINANCEIRO},
             {Kind::Label, "Label15", "Observação", 4, 0, 1, {}, Qt::AlignTop},
             {Kind::Memo, "DBMemoOBSERVACAO", "OBSERVACAO", 4, 1, 5, DBMemoOBSERVACAO},
         });
    g->setRowStretch(4, 1);

    // "Liberação Crédito"
    auto* l = new QGridLayout(tsLiberacaoCredito);
    fill(*l, tsLiberacaoCredito, DS_MainTable,
         {
             {Kind::Label, "Label18", "Conta Contábil", 0, 0, 1, Label18},
             {Kind::Edit, "DBEditCODIGO_CONTA_CONTABIL", "CONTA", 0, 1, 1, DBEditCODIGO_CONTA_CONTABIL},
             {Kind::Button, "SpeedButton4", "", 0, 2, 1, SpeedButton4},
             {Kind::Shown, "DBEditDESC_CONTA_CONTABIL", "DESC_CONTA_CONTABIL", 0, 3, 1, DBEditDESC_CONTA_CONTABIL},
             {Kind::Label, "Label19", "Histórico", 1, 0},
             {Kind::Edit, "DBEditCODIGO_HISTORICO", "CODIGO_HISTORICO", 1, 1, 1, DBEditCODIGO_HISTORICO},
             {Kind::Button, "SpeedButton5", "", 1, 2, 1, SpeedButton5},
             {Kind::Shown, "DBEditDESC_HISTORICO", "DESC_HISTORICO", 1, 3, 1, DBEditDESC_HISTORICO},
             {Kind::Label, "Label20", "Data Liberação", 2, 0},
             {Kind::DateEdit, "cxDBDateEdit1", "DATA_CREDITO", 2, 1, 1, cxDBDateEdit1},
             {Kind::Label, "Label21", "Objeto Custo", 3, 0},
             {Kind::Edit, "DBEditCODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO", 3, 1, 1, DBEditCODIGO_OBJETO_CUSTO},
             {Kind::Button, "b_objeto_custo", "", 3, 2, 1, b_objeto_custo},
             {Kind::Shown, "DBEditDESC_OBJETO_CUSTO", "DESC_OBJETO_CUSTO", 3, 3, 1, DBEditDESC_OBJETO_CUSTO},
         });
    GroupBoxMovimentoBancario = new ui::GroupBox(tsLiberacaoCredito, "GroupBoxMovimentoBancario", "Movimento Bancário");
    auto* m = new QGridLayout(GroupBoxMovimentoBancario);
    fill(*m, GroupBoxMovimentoBancario, DS_MainTable,
         {
             {Kind::Label, "lblValorContratoCC", "Valor Contrato", 0, 0, 1, lblValorContratoCC},
             {Kind::Label, "lblValorDesagio", "Valor Deságio na Operação", 0, 1, 1, lblValorDesagio},
             {Kind::Label, "lblValorLiquido", "Valor Líquido", 0, 2, 1, lblValorLiquido},
             {Kind::ShownNum, "DBEditVALOR_CONTRATO_CC", "VALOR_CONTRATO_CC", 1, 0, 1, DBEditVALOR_CONTRATO_CC},
             {Kind::NumEdit, "edtValorDesagioMovimentoBancario", "VALOR_DESAGIO", 1, 1, 1,
              edtValorDesagioMovimentoBancario},
             {Kind::ShownNum, "DBEditVALOR_LIQUIDO_CONTRATO_CC", "VALOR_LIQUIDO_CONTRATO_CC", 1, 2, 1,
              DBEditVALOR_LIQUIDO_CONTRATO_CC},
         });
    l->addWidget(GroupBoxMovimentoBancario, 4, 0, 1, 4);
    l->setColumnStretch(3, 1);
    l->setRowStretch(5, 1);

    montaInvoicesVinculadas();
    BarraInvoicesVinculadas->addLayout(montaAcoesInvoices());

    // "Valor R$" is never typed into.
    DBEditVALOR_TOTAL_CONVERSAO->SetEnabled(false);
    DBEditVALOR_TOTAL_CONVERSAO->SetColor(ui::clMenu);

    Q_ContaContabil.setName("Q_ContaContabil");
    Q_ContaContabil.setSql(kContaContabilSql);
    Q_ProdutoFinanceiro.setName("Q_ProdutoFinanceiro");
    Q_ProdutoFinanceiro.setSql(kProdutoFinanceiroSql);

    // --- handlers
    auto on = [this](void (TF_ContratoCambioDetalhe::*h)(QObject*)) {
        return [this, h](QObject* s) { (this->*h)(s); };
    };
    PageControl1->OnChange = on(&TF_ContratoCambioDetalhe::PageControl1Change);
    cxDBRadioGroupOPERACAO->OnClick = on(&TF_ContratoCambioDetalhe::cxDBRadioGroupOPERACAOClick);
    BtnBuscaProdutoFinanceiro->OnClick = on(&TF_ContratoCambioDetalhe::BtnBuscaProdutoFinanceiroClick);
    NumEditProdutoFinanceiro->OnExit = on(&TF_ContratoCambioDetalhe::NumEditProdutoFinanceiroExit);
    DBDateEditDATA_CONTRATO->OnChange = on(&TF_ContratoCambioDetalhe::DBDateEditDATA_CONTRATOChange);
    DBDateEditDATA_CONTRATO->OnExit = on(&TF_ContratoCambioDetalhe::DBDateEditDATA_CONTRATOExit);
    DBEditVALOR_TOTAL->OnExit = on(&TF_ContratoCambioDetalhe::DBEditVALOR_TOTALExit);
    DBEditVALOR_CAMBIO->OnExit = on(&TF_ContratoCambioDetalhe::DBEditVALOR_CAMBIOExit);
    edtValorDesagioMovimentoBancario->OnExit = on(&TF_ContratoCambioDetalhe::edtValorDesagioMovimentoBancarioExit);

    // The code fields with a search button: the button's choice runs the field's exit, and F3 in
    // the field presses the button.
    using T = TF_ContratoCambioDetalhe;
    ligaBusca(SpeedButton1, DBEditCODIGO_BANCO, "CODIGO_BANCO", &T::PesquisaBanco, &T::DBEditCODIGO_BANCOExit);
    ligaBusca(SpeedButton2, DBEditMOEDA, "MOEDA", &T::PesquisaMoeda, &T::DBEditMOEDAExit);
    ligaBusca(SpeedButton3, DBEditCONTA_CORRENTE, "CONTA_CORRENTE", &T::PesquisaContaCorrente,
              &T::DBEditCONTA_CORRENTEExit, &T::ContaCorrenteSemEscolha);
    ligaBusca(SpeedButton4, DBEditCODIGO_CONTA_CONTABIL, "CONTA", &T::PesquisaContaContabil,
              &T::DBEditCODIGO_CONTA_CONTABILExit);
    ligaBusca(SpeedButton5, DBEditCODIGO_HISTORICO, "CODIGO_HISTORICO", &T::PesquisaHistorico,
              &T::DBEditCODIGO_HISTORICOExit);
    ligaBusca(b_objeto_custo, DBEditCODIGO_OBJETO_CUSTO, "CODIGO_OBJETO_CUSTO", &T::PesquisaObjetoCusto,
              &T::DBEditCODIGO_OBJETO_CUSTOExit);
    ui::bindSearchKey(*NumEditProdutoFinanceiro, *BtnBuscaProdutoFinanceiro);
    CriaDesagio();
    montaOrdensPagamento();
    MontaDespesasFinanceiras();
    montaTitulosPagar();
}

TF_ContratoCambioDetalhe::~TF_ContratoCambioDetalhe() {
    liberaTitulosPagar();
    liberaOrdensPagamento();
    LiberaDespesasFinanceiras();
    liberaInvoicesVinculadas();
    Q_ContaContabil.close();
    Q_ProdutoFinanceiro.close();
    Q_Desagio.close();
    Q_CamposFormula.close();
}

void TF_ContratoCambioDetalhe::FormCreate() {
    TF_DetailGrid5::FormCreate();
    FirstTabField = DBEditCODIGO_BANCO;
    if (db::Database* d = DataBase()) {
        Q_ContaContabil.setDatabase(d);
        Q_ProdutoFinanceiro.setDatabase(d);
    }
    criaOrdensPagamento();
    CriaDespesasFinanceiras();
}

// ------------------------------------------------------------------ row access

db::Field& TF_ContratoCambioDetalhe::campo(std::string_view name) const {
    db::Dataset* ds = DS_MainTable->dataset() ? DS_MainTable->dataset() : MainTable;
    if (!ds) throw db::DatasetError("O contrato não está aberto");
    return ds->fieldByName(name);
}

bool TF_ContratoCambioDetalhe::emEdicao() const {
    db::Dataset* ds = DS_MainTable->dataset() ? DS_MainTable->dataset() : MainTable;
    return ds && ds->inEditMode();
}

void TF_ContratoCambioDetalhe::garanteEdicao() {
    if (!emEdicao()) campo("ID_CONTRATO_CAMBIO").dataset().edit();
}

// ------------------------------------------------------------------ showing

void TF_ContratoCambioDetalhe::FormShow(QObject* sender) {
    DS_MainTable->setDataset(MainTable);
    lblNomeEmpresa->setText(NomeEmpresa ? NomeEmpresa() : QString());
    // Unlocked (or locked) before the showing focuses the first field: after an alteration the
    // bank is still locked, and a new contract must start on it.
    const bool alterando = MainTable && MainTable->state() == db::DatasetState::Edit;
    bloqueiaCampos(alterando);
    TF_DetailGrid5::FormShow(sender);
    DefineArquivoDesagio();

    AbreValoresAplicados();
    atribuirCifraMoeda();
    atribuirCifraMovimentoBancario();
    AbreDesagio();
    PageControl1->setActivePage(tsGeral);

    plano_contas_unificado = static_cast<int>(text::toFloat(LeConfiguracao("PLANO_CONTAS_UNIFICADO")));
    Label18->setText(plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho");

    if (alterando && plano_contas_unificado == 1) verifica_conta_contabil(campo("CONTA").value());

    cxDBRadioGroupOPERACAOClick(cxDBRadioGroupOPERACAO);
    // The bank is locked while altering: the number is the first field then.
    if (!activeControl() || !ui::CanFocus(activeControl())) ui::guard([this] { ui::SetFocus(DBEdit1); });
}

void TF_ContratoCambioDetalhe::bloqueiaCampos(bool alterando) {
    ui::Control* travados[] = {cxDBRadioGroupOPERACAO,    DBEditCODIGO_BANCO, SpeedButton1, NumEditProdutoFinanceiro,
                               BtnBuscaProdutoFinanceiro, DBEditMOEDA,        SpeedButton2, DBEditVALOR_CAMBIO,
                               DBEditCONTA_CORRENTE,      SpeedButton3,       cxDBDateEdit1};
    for (ui::Control* c : travados) {
        c->SetEnabled(!alterando);
        c->SetColor(alterando ? ui::clMenu : ui::clWhite);
    }
    DBEditVALOR_TOTAL_CONVERSAO->SetEnabled(false);
    DBEditVALOR_TOTAL_CONVERSAO->SetColor(ui::clMenu);
}

void TF_ContratoCambioDetalhe::PageControl1Change(QObject*) {
    if (PageControl1->activePage() == tsLiberacaoCredito) atualizaValoresMovimentoBancario();
    if (PageControl1->activePage() == tsInvoicesVinculadas) AbreValoresAplicados();
    if (PageControl1->activePage() == tsDesagio) CalculaDesagio();
    if (PageControl1->activePage() == tsOrdensPagamento) AbreOrdensPagamento();
    if (PageControl1->activePage() == tsDespesasFinanceiras) AbreDespesasFinanceiras();
    if (PageControl1->activePage() == tsTitulosPagar) AbreTitulosPagarDesagio();
}

void TF_ContratoCambioDetalhe::cxDBRadioGroupOPERACAOClick(QObject*) {
    tsLiberacaoCredito->setTabVisible(true);
    alimentaInformacoesProduto();
}

// ------------------------------------------------------------------ financial product

void TF_ContratoCambioDetalhe::abreProduto(const text::Variant& idProduto) {
    const db::Field& data = campo("DATA_CONTRATO");
    Q_ProdutoFinanceiro.close();
    if (!Q_ProdutoFinanceiro.database()) Q_ProdutoFinanceiro.setDatabase(DataBase());
    Q_ProdutoFinanceiro.paramByName("DATA").setValue(data.isNull() ? text::Variant()
                                                                   : text::Variant(text::dateOf(data.asDateTime())));
    Q_ProdutoFinanceiro.paramByName("SEQUENCIAL_CONTA_CORRENTE").setValue(campo("SEQUENCIAL_CONTA_CORRENTE").value());
    Q_ProdutoFinanceiro.paramByName("CODIGO_BANCO").setValue(campo("CODIGO_BANCO").value());
    Q_ProdutoFinanceiro.paramByName("OPERACAO").setValue(campo("OPERACAO").value());
    Q_ProdutoFinanceiro.paramByName("ID_PRODUTO_FINANCEIRO").setValue(idProduto);
    Q_ProdutoFinanceiro.open();
}

void TF_ContratoCambioDetalhe::alimentaInformacoesProduto() {
    if (campo("ID_PRODUTO_FINANCEIRO").asFloat() > 0) return;
    abreProduto(0);
    garanteEdicao();
    if (!Q_ProdutoFinanceiro.isEmpty()) {
        campo("ID_PRODUTO_FINANCEIRO").setValue(Q_ProdutoFinanceiro.fieldByName("ID_PRODUTO_FINANCEIRO").value());
        campo("PRODUTO_FINANCEIRO").setValue(Q_ProdutoFinanceiro.fieldByName("DESCRICAO").value());
    } else {
        campo("ID_PRODUTO_FINANCEIRO").clear();
        campo("PRODUTO_FINANCEIRO").clear();
    }
}

void TF_ContratoCambioDetalhe::LimpaCamposProdutoFinanceiro() {
    if (!emEdicao()) return;
    campo("ID_PRODUTO_FINANCEIRO").clear();
    campo("PRODUTO_FINANCEIRO").clear();
}

bool TF_ContratoCambioDetalhe::ValidaPrenchimentoCamposProdutoFinanceiro() {
    auto falha = [](const char* mensagem, QWidget* controle) {
        ui::MessageDlg(QString::fromUtf8(mensagem), ui::MsgType::Warning, ui::Buttons::Ok);
        if (ui::CanFocus(controle)) ui::guard([controle] { ui::SetFocus(controle); });
        return false;
    };
    if (vazioOuZero(campo("CODIGO_BANCO")))
        return falha("O Banco não foi informado. Por favor Verifique!", DBEditCODIGO_BANCO);
    if (vazioOuZero(campo("SEQUENCIAL_CONTA_CORRENTE")))
        return falha("A Conta Corrente não foi informada. Por favor Verifique!", DBEditCONTA_CORRENTE);
    if (campo("DATA_CONTRATO").isNull())
        return falha("A Data do Contrato não foi informada. Por favor Verifique!", DBDateEditDATA_CONTRATO);
    return true;
}

void TF_ContratoCambioDetalhe::NumEditProdutoFinanceiroExit(QObject*) {
    if (!emEdicao()) return;  // the row was saved or left: nothing to look up
    const db::Field& produto = campo("ID_PRODUTO_FINANCEIRO");
    if (produto.isNull() || produto.asFloat() <= 0) {
        LimpaCamposProdutoFinanceiro();
        return;
    }
    if (!ValidaPrenchimentoCamposProdutoFinanceiro()) return;
    abreProduto(produto.value());
    if (!Q_ProdutoFinanceiro.isEmpty()) {
        if (emEdicao()) campo("PRODUTO_FINANCEIRO").setValue(Q_ProdutoFinanceiro.fieldByName("DESCRICAO").value());
        return;
    }
    ui::MessageDlg(
        "Produto Financeiro não encontrado para esse Banco, Conta Corrente e Data Validade. Por favor Verifique!",
        ui::MsgType::Warning, ui::Buttons::Ok);
    LimpaCamposProdutoFinanceiro();
    if (ui::CanFocus(NumEditProdutoFinanceiro)) ui::guard([this] { ui::SetFocus(NumEditProdutoFinanceiro); });
}

void TF_ContratoCambioDetalhe::BtnBuscaProdutoFinanceiroClick(QObject*) {
    if (!ValidaPrenchimentoCamposProdutoFinanceiro()) return;
    std::string sql =
        "SELECT ID_PRODUTO_FINANCEIRO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIN.PRODUTO_FINANCEIRO\n"
        " WHERE NVL(ATIVO, 1) = 1 AND OPERACAO = :OPERACAO";
    pesquisa::Vinculos vinculos{{"OPERACAO", regras::produtoDaOperacao(campo("OPERACAO").asString())}};
    if (campo("CODIGO_BANCO").asFloat() > 0) {
        sql += "\n   AND CODIGO_BANCO = :CODIGO_BANCO";
        vinculos.emplace_back("CODIGO_BANCO", campo("CODIGO_BANCO").value());
    }
    if (campo("SEQUENCIAL_CONTA_CORRENTE").asFloat() > 0) {
        sql += "\n   AND SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE";
        vinculos.emplace_back("SEQUENCIAL_CONTA_CORRENTE", campo("SEQUENCIAL_CONTA_CORRENTE").value());
    }
    // The same days the automatic choice and the typed product accept: validity starting on
    // the contract date or before.
    if (!campo("DATA_CONTRATO").isNull()) {
        sql += "\n   AND TRUNC(INICIO_VIGENCIA) <= TRUNC(:DATA)";
        vinculos.emplace_back("DATA", text::dateOf(campo("DATA_CONTRATO").asDateTime()));
    }
    const text::Variant v = pesquisa5(sql, 1, "Descrição", kContendo, 2, vinculos);
    if (v.isNull() || !emEdicao()) return;
    campo("ID_PRODUTO_FINANCEIRO").setValue(v);
    campo("PRODUTO_FINANCEIRO")
        .setValue(BuscaValor("KORVA_FIN.PRODUTO_FINANCEIRO", "Descricao", "ID_PRODUTO_FINANCEIRO", v));
}

// ------------------------------------------------------------------ field lookups

void TF_ContratoCambioDetalhe::ligaBusca(ui::SpeedButton* botao, ui::DBEdit* codigo, const char* field,
                                         text::Variant (TF_ContratoCambioDetalhe::*pesquisa)(),
                                         void (TF_ContratoCambioDetalhe::*saida)(QObject*),
                                         void (TF_ContratoCambioDetalhe::*semEscolha)()) {
    ui::bindCodeSearch(
        *codigo, *botao, [=, this] { return (this->*pesquisa)(); },
        [=, this](const text::Variant& v) {
            garanteEdicao();
            campo(field).setValue(v);
            (this->*saida)(codigo);
        },
        [=, this](QObject* sender) { (this->*saida)(sender); },
        semEscolha ? std::function<void()>([=, this] { (this->*semEscolha)(); }) : std::function<void()>());
}

text::Variant TF_ContratoCambioDetalhe::PesquisaBanco() {
    return pesquisa5("SELECT CODIGO_BANCO \"Código\", NOME \"Nome\" FROM KORVA_FIN.BANCO", 1, "Nome", kContendo, 2);
}

void TF_ContratoCambioDetalhe::DBEditCODIGO_BANCOExit(QObject*) {
    if (!emEdicao()) return;
    const db::Field& banco = campo("CODIGO_BANCO");
    if (!banco.isNull()) campo("BANCO").setValue(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", banco.value()));
    alimentaInformacoesProduto();
}

text::Variant TF_ContratoCambioDetalhe::PesquisaMoeda() {
    return pesquisa5("SELECT CODIGO_INDICE \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIN.INDICE", 1, "Descrição",
                     kContendo, 2);
}

void TF_ContratoCambioDetalhe::DBEditMOEDAExit(QObject*) {
    if (!emEdicao()) return;
    auto q = AbreConsulta(kMoedaSql, {{"MOEDA", campo("MOEDA").value()}});
    const bool achou = !q->isEmpty();
    campo("INDICE").setValue(achou ? q->fieldByName("DESCRICAO").value() : text::Variant());
    campo("CIFRA").setValue(achou ? q->fieldByName("CIFRA").value() : text::Variant());
    if (achou && campo("VALOR_CAMBIO").isNull()) campo("VALOR_CAMBIO").setValue(q->fieldByName("VALOR").value());
    atribuirCifraMoeda();
}

text::Variant TF_ContratoCambioDetalhe::PesquisaContaCorrente() {
    return pesquisa5(
        "SELECT CC.NUMERO_CONTA \"Número Conta\", CC.NOME \"Nome\", A.NOME \"Agência\"\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE CC JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE CC.ATIVA = 'S' AND CC.CODIGO_EMPRESA = :EMPRESA",
        1, "Número Conta", kIniciado, 1, {{"EMPRESA", campo("CODIGO_EMPRESA").value()}});
}

// A search left without a choice takes the account away, and the product that went with it.
void TF_ContratoCambioDetalhe::ContaCorrenteSemEscolha() {
    if (emEdicao()) {
        campo("SEQUENCIAL_CONTA_CORRENTE").clear();
        campo("DESC_CONTA_CORRENTE").clear();
        campo("CONTA_CORRENTE").clear();
        LimpaCamposProdutoFinanceiro();
    }
    alimentaInformacoesProduto();
}

void TF_ContratoCambioDetalhe::DBEditCONTA_CORRENTEExit(QObject*) {
    if (!emEdicao()) return;
    if (campo("CONTA_CORRENTE").isNull()) {
        campo("SEQUENCIAL_CONTA_CORRENTE").clear();
        campo("DESC_CONTA_CORRENTE").clear();
        LimpaCamposProdutoFinanceiro();
        alimentaInformacoesProduto();
        return;
    }
    if (vazioOuZero(campo("CODIGO_BANCO"))) {
        ui::MessageDlg("É Necessário Informar o Banco!", ui::MsgType::Warning, ui::Buttons::Ok);
        if (ui::CanFocus(DBEditCODIGO_BANCO)) ui::guard([this] { ui::SetFocus(DBEditCODIGO_BANCO); });
        db::silentAbort();
    }
    auto q = AbreConsulta(kContaCorrenteSql, {{"NUMERO_CONTA", campo("CONTA_CORRENTE").value()},
                                              {"EMPRESA", campo("CODIGO_EMPRESA").value()},
                                              {"CODIGO_BANCO", campo("CODIGO_BANCO").value()}});
    if (q->isEmpty()) {
        ui::MessageDlg("Conta Corrente inexistente ou não está ativa!", ui::MsgType::Information, ui::Buttons::Ok);
        campo("SEQUENCIAL_CONTA_CORRENTE").clear();
        campo("DESC_CONTA_CORRENTE").clear();
        LimpaCamposProdutoFinanceiro();
        db::silentAbort();
    }
    campo("SEQUENCIAL_CONTA_CORRENTE").setValue(q->fieldByName("SEQUENCIAL_CONTA_CORRENTE").value());
    campo("DESC_CONTA_CORRENTE").setValue(q->fieldByName("NOME").value());
    campo("CIFRA_CC").setValue(q->fieldByName("CIFRA").value());
    campo("CODIGO_INDICE_CC").setValue(q->fieldByName("CODIGO_INDICE").value());
    atribuirCifraMovimentoBancario();
    alimentaInformacoesProduto();
}

text::Variant TF_ContratoCambioDetalhe::PesquisaContaContabil() {
    std::string sql =
        "SELECT NVL(CT.DESCRICAO, '-') \"Descrição\", CT.CONTA \"Conta\"\n"
        "  FROM KORVA_FIS.CONTA_CONTABIL CT JOIN KORVA_GER.EMPENHO E ON CT.CONTA = E.CODIGO_EMPENHO\n"
        " WHERE CT.ATIVA = 1 AND " +
        regras::sqlEmpresaOuMatriz("CT");
    // With the unified chart only accounts without children take postings.
    if (plano_contas_unificado == 1)
        sql += "\n   AND CT.CONTA IN (SELECT C2.CONTA FROM KORVA_FIS.CONTA_CONTABIL C2 WHERE " +
               regras::sqlEmpresaOuMatriz("C2") +
               " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C2.CODIGO_CONTA_CONTABIL) = 0)";
    return pesquisa5(sql, 2, "Descrição", kIniciado, 1, {{"EMPRESA", campo("CODIGO_EMPRESA").value()}});
}

void TF_ContratoCambioDetalhe::DBEditCODIGO_CONTA_CONTABILExit(QObject*) {
    if (!emEdicao()) return;
    if (campo("CONTA").isNull()) {
        campo("CODIGO_CONTA_CONTABIL").clear();
        campo("DESC_CONTA_CONTABIL").clear();
        return;
    }
    auto q = AbreConsulta(kContaContabilLeituraSql,
                          {{"CONTA", campo("CONTA").value()}, {"EMPRESA", campo("CODIGO_EMPRESA").value()}});
    if (q->isEmpty()) {
        ui::MessageDlg("Conta Contábil inexistente ou não está ativa!", ui::MsgType::Information, ui::Buttons::Ok);
        campo("CODIGO_CONTA_CONTABIL").clear();
        campo("DESC_CONTA_CONTABIL").clear();
        db::silentAbort();
    }
    campo("CODIGO_CONTA_CONTABIL").setValue(q->fieldByName("CODIGO_CONTA_CONTABIL").value());
    campo("DESC_CONTA_CONTABIL").setValue(q->fieldByName("DESCRICAO").value());
    if (plano_contas_unificado == 1) verifica_conta_contabil(campo("CONTA").value());
}

text::Variant TF_ContratoCambioDetalhe::PesquisaHistorico() {
    return pesquisa5(
        "SELECT DESCRICAO \"Descrição\", CODIGO_HISTORICO_BANCARIO \"Código\" FROM KORVA_FIN.HISTORICO_BANCARIO", 2,
        "Descrição", kIniciado, 1);
}

void TF_ContratoCambioDetalhe::DBEditCODIGO_HISTORICOExit(QObject*) {
    if (!emEdicao()) return;
    if (campo("CODIGO_HISTORICO").isNull()) {
        campo("DESC_HISTORICO").clear();
        return;
    }
    auto q = AbreConsulta(kHistoricoSql, {{"CODIGO", campo("CODIGO_HISTORICO").value()}});
    if (q->isEmpty()) {
        ui::MessageDlg("Histórico Bancário inexistente!", ui::MsgType::Information, ui::Buttons::Ok);
        campo("DESC_HISTORICO").clear();
        db::silentAbort();
    }
    campo("DESC_HISTORICO").setValue(q->fieldByName("DESCRICAO").value());
}

text::Variant TF_ContratoCambioDetalhe::PesquisaObjetoCusto() {
    std::string sql =
        "SELECT OC.DESCRICAO \"Descrição\", OC.CODIGO_OBJETO_CUSTO \"Código\" FROM KORVA_GER.OBJETO_CUSTO OC\n"
        " WHERE OC.ATIVO = 1";
    pesquisa::Vinculos vinculos;
    if (plano_contas_unificado != 0) {
        verifica_conta_contabil(campo("CONTA").value());
        if (plano_contas_unificado == 1 && !Q_ContaContabil.isEmpty() &&
            Q_ContaContabil.fieldByName("POSSUI_OBJETO_CUSTO").asInteger() > 1) {
            sql +=
                "\n   AND OC.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM "
                "KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"
                " WHERE X.CODIGO_CONTA_CONTABIL = :CONTA_CONTABIL)";
            vinculos.emplace_back("CONTA_CONTABIL", Q_ContaContabil.fieldByName("CODIGO_CONTA_CONTABIL").value());
        }
    } else {
        sql +=
            "\n   AND OC.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM KORVA_GER.EMPENHO_CONTA EC"
            " WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA)";
        vinculos.emplace_back("EMPENHO", campo("CONTA").value());
        vinculos.emplace_back("EMPRESA", campo("CODIGO_EMPRESA").value());
    }
    return pesquisa5(sql, 2, "Descrição", kContendo, 1, vinculos);
}

void TF_ContratoCambioDetalhe::DBEditCODIGO_OBJETO_CUSTOExit(QObject*) {
    if (!emEdicao()) return;
    campo("DESC_OBJETO_CUSTO")
        .setValue(BuscaValor("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO",
                             campo("CODIGO_OBJETO_CUSTO").value()));
}

void TF_ContratoCambioDetalhe::verifica_conta_contabil(const text::Variant& codigo_empenho) {
    Q_ContaContabil.close();
    if (!Q_ContaContabil.database()) Q_ContaContabil.setDatabase(DataBase());
    Q_ContaContabil.paramByName("CODIGO_EMPENHO").setValue(codigo_empenho);
    Q_ContaContabil.paramByName("EMPRESA").setValue(campo("CODIGO_EMPRESA").value());
    Q_ContaContabil.open();
    garanteEdicao();

    const bool achou = !Q_ContaContabil.isEmpty();
    const std::int64_t centro = achou ? Q_ContaContabil.fieldByName("POSSUI_CENTRO_CUSTO").asInteger() : 0;
    const std::int64_t objetos = achou ? Q_ContaContabil.fieldByName("POSSUI_OBJETO_CUSTO").asInteger() : 0;
    if (centro == 1 && objetos == 1) {
        campo("CODIGO_OBJETO_CUSTO").setValue(Q_ContaContabil.fieldByName("CODIGO_OBJETO_CUSTO").value());
        campo("DESC_OBJETO_CUSTO").setValue(Q_ContaContabil.fieldByName("DESCRICAO").value());
        b_objeto_custo->SetEnabled(false);
        DBEditCODIGO_OBJETO_CUSTO->SetReadOnly(true);
        return;
    }
    if (centro != 0) {
        b_objeto_custo->SetEnabled(true);
        DBEditCODIGO_OBJETO_CUSTO->SetReadOnly(false);
        return;
    }
    campo("CODIGO_OBJETO_CUSTO").clear();
    campo("DESC_OBJETO_CUSTO").clear();
    b_objeto_custo->SetEnabled(false);
    DBEditCODIGO_OBJETO_CUSTO->SetReadOnly(true);
}

// ------------------------------------------------------------------ amounts and captions

void TF_ContratoCambioDetalhe::CalculaValorConversao() {
    if (!emEdicao()) return;
    double valor = 0;
    ui::guard([&] { valor = campo("VALOR_TOTAL").asFloat() * campo("VALOR_CAMBIO").asFloat(); });
    campo("VALOR_TOTAL_CONVERSAO").setAsFloat(std::isfinite(valor) ? valor : 0.0);
}

void TF_ContratoCambioDetalhe::DBEditVALOR_TOTALExit(QObject*) {
    AbreValoresAplicados();
    CalculaValorConversao();
}

void TF_ContratoCambioDetalhe::DBEditVALOR_CAMBIOExit(QObject*) { CalculaValorConversao(); }

void TF_ContratoCambioDetalhe::atualizaValoresMovimentoBancario() {
    if (!emEdicao()) return;
    auto q = AbreConsulta(kMovimentoBancarioSql, {{"CAMBIO", campo("VALOR_CAMBIO").value()},
                                                  {"TOTAL", campo("VALOR_TOTAL").value()},
                                                  {"DESAGIO", campo("VALOR_DESAGIO").value()}});
    campo("VALOR_CONTRATO_CC").setValue(q->fieldByName("VALOR_CONTRATO_CC").value());
    campo("VALOR_LIQUIDO_CONTRATO_CC").setValue(q->fieldByName("VALOR_LIQUIDO_CONTRATO_CC").value());
}

void TF_ContratoCambioDetalhe::edtValorDesagioMovimentoBancarioExit(QObject*) {
    if (!MainTable) return;
    const db::Field& desagio = campo("VALOR_DESAGIO");
    if (MainTable->state() == db::DatasetState::Insert || !(desagio.value() == desagio.oldValue()))
        atualizaValoresMovimentoBancario();
}

void TF_ContratoCambioDetalhe::atribuirCifraMoeda() {
    ui::Label* rotulos[] = {lblTotalVinculado, lblDespesasFinanceiras, lblSaldoVincular, lblSaldoLiquidar};
    const char* textos[] = {"Total Vinculado", "Despesas Financeiras", "Saldo a Vincular", "Saldo a Liquidar"};
    for (int i = 0; i < 4; ++i) rotulos[i]->setText(QString::fromUtf8(textos[i]));
    auto colunas = grdInvoicesVinculadas->columns();
    for (auto& c : colunas)
        if (c.field == "VALOR") c.caption = "Valor";
    if (campo("MOEDA").asFloat() > 0) {
        const QString cifra = QString::fromStdString(
            text::toText(BuscaValor("KORVA_FIN.INDICE", "CIFRA", "CODIGO_INDICE", campo("MOEDA").value())));
        for (ui::Label* r : rotulos) r->setText(r->text() + " (" + cifra + ")");
        if (!cifra.isEmpty())
            for (auto& c : colunas)
                if (c.field == "VALOR") c.caption += " (" + cifra + ")";
    }
    grdInvoicesVinculadas->setColumns(std::move(colunas));
}

void TF_ContratoCambioDetalhe::atribuirCifraMovimentoBancario() {
    const QString cifra = QString::fromStdString(campo("CIFRA_CC").asString());
    auto caption = [&](const char* base) {
        const QString b = QString::fromUtf8(base);
        return cifra.isEmpty() ? b : b + " (" + cifra + ")";
    };
    lblValorContratoCC->setText(caption("Valor Contrato"));
    lblValorDesagio->setText(caption("Valor Deságio na Operação"));
    lblValorLiquido->setText(caption("Valor Líquido"));
}

// ------------------------------------------------------------------ "Data Contrato"

void TF_ContratoCambioDetalhe::DBDateEditDATA_CONTRATOChange(QObject*) {
    // The date goes into the row as soon as it is a whole date (or blank); a half-typed one waits.
    text::DateTime d;
    const std::string digitado = DBDateEditDATA_CONTRATO->text().toStdString();
    if (digitado.find_first_of("0123456789") == std::string::npos || text::tryStrToDate(digitado, d))
        ui::guard([this] { DBDateEditDATA_CONTRATO->updateRecord(); });
}

void TF_ContratoCambioDetalhe::DBDateEditDATA_CONTRATOExit(QObject*) {
    if (emEdicao()) alimentaInformacoesProduto();
}

// ------------------------------------------------------------------ saving

void TF_ContratoCambioDetalhe::recusaGravacao(const regras::Recusa& recusa) {
    ui::MessageDlg(QString::fromStdString(recusa.mensagem),
                   recusa.gravidade == regras::Gravidade::Erro ? ui::MsgType::Error : ui::MsgType::Information,
                   ui::Buttons::Ok);
    auto porNome = [this](const std::string& nome) {
        return nome.empty() ? nullptr : findChild<QWidget*>(QString::fromStdString(nome));
    };
    if (auto* aba = dynamic_cast<ui::TabSheet*>(porNome(recusa.aba))) PageControl1->setActivePage(aba);
    if (QWidget* controle = porNome(recusa.controle); controle && ui::CanFocus(controle))
        ui::guard([controle] { ui::SetFocus(controle); });
    db::silentAbort();
}

void TF_ContratoCambioDetalhe::GravaContratoAntes(regras::AcaoFilha acao) {
    // A contract only shown is never saved: the actions that may run then work on it as stored.
    if (SalvarBloqueado()) return;
    db::Dataset& contrato = *MainTable;
    const regras::EstadoContrato estado =
        contrato.state() == db::DatasetState::Insert ? regras::EstadoContrato::Incluindo
        : contrato.state() == db::DatasetState::Edit ? regras::EstadoContrato::Alterando
                                                     : regras::EstadoContrato::Gravado;
    const regras::GravacaoAntes antes = regras::gravacaoAntes(acao, estado);
    if (!antes.grava) return;
    ExecutaOnExit();
    Grava();
    if (antes.voltaEdicao) contrato.edit();
}

void TF_ContratoCambioDetalhe::VerificaGravacao(db::Dataset& contrato) {
    if (DS_MainTable->dataset() != &contrato) DS_MainTable->setDataset(&contrato);
    auto f = [&](std::string_view name) -> db::Field& { return contrato.fieldByName(name); };
    f("DESCRICAO_OPERACAO").setAsString(regras::legendaOperacao(f("OPERACAO").asString()));

    regras::Gravacao g;
    g.vazio = [&](std::string_view name) { return f(name).isNull(); };
    g.contaCorrenteEditavel = DBEditCONTA_CORRENTE->Enabled();
    g.planoContasUnificado = plano_contas_unificado;
    // The account's profile also fills in (or clears) the cost object it allows.
    g.objetosDaConta = [&]() -> std::int64_t {
        verifica_conta_contabil(f("CONTA").value());
        return Q_ContaContabil.isEmpty() ? 0 : Q_ContaContabil.fieldByName("POSSUI_OBJETO_CUSTO").asInteger();
    };
    g.objetoPermitido = [&] {
        auto q = AbreConsulta(kObjetoPermitidoSql,
                              {{"OBJETO", f("CODIGO_OBJETO_CUSTO").value()},
                               {"CONTA_CONTABIL", Q_ContaContabil.fieldByName("CODIGO_CONTA_CONTABIL").value()}});
        return q->fields().front()->asInteger() > 0;
    };
    if (const auto recusa = regras::verificaGravacao(g)) recusaGravacao(*recusa);
}

// ------------------------------------------------------------------ tab "Deságio"

namespace {

// One row per invoice link of the contract and receipt, with what the routine's formula may read;
// juros_moeda and Juros_reais are the query's own interest, which the tab replaces.
const char* const kDesagioSql = R"(SELECT X.*,
       ROUND(X.VALOR * X.PERIODO * X.TAC_DIA / 100, 2) juros_moeda,
       ROUND(ROUND(X.VALOR * X.PERIODO * X.TAC_DIA / 100, 2) * X.VALOR_CAMBIO, 2) Juros_reais
  FROM (SELECT M.ID_MOVIMENTO_CONTRATO_CAMBIO, M.DATA_MOVIMENTO data_vinculada, M.DATA_MOVIMENTO DATA_VINCULACAO,
               OV.NUMERO_REFERENCIA_FRIGORIFICO ORDEM_VENDA, I.NUMERO_INVOICE INVOICE, I.ID_INVOICE,
               M.DATA_LIQUIDACAO,
               CASE WHEN M.DATA_LIQUIDACAO IS NULL THEN 0
                    ELSE NVL(TRUNC(M.DATA_LIQUIDACAO) - TRUNC(C.DATA_CREDITO), 0) END PERIODO,
               CASE WHEN M.DATA_LIQUIDACAO IS NULL THEN 0
                    ELSE NVL(TRUNC(M.DATA_LIQUIDACAO) - TRUNC(C.DATA_CREDITO), 0) END DIAS_ANTECIPACAO,
               P.TAC / 360 TAC_DIA, M.VALOR,
               CASE WHEN C.VALOR_CAMBIO > 0 THEN C.VALOR_CAMBIO
                    WHEN TR.VALOR_FECHAMENTO_CAMBIO > 0 THEN TR.VALOR_FECHAMENTO_CAMBIO
                    ELSE KORVA_FIN.VALOR_INDICE(C.MOEDA, C.DATA_CONTRATO) END VALOR_CAMBIO,
               R.FORMULA, R.FORMULA_VALIDA, R.ID_ROTINA_CALCULO, R.NOME_ROTINA,
               P.INICIO_VIGENCIA, P.PERCENTUAL_CDI, P.SPREAD, P.TARIFA TARIFA_TITULO, P.TAC,
               P.TAXA OUTRAS_TAXAS, P.OUTRAS_TARIFAS,
               C.DATA_CREDITO DATA_LIBERACAO,
               NVL(TRUNC(C.DATA_CREDITO), TRUNC(SYSDATE)) DATA_INDICE,
               (SELECT MI.VALOR FROM KORVA_FIN.MOVIMENTO_INDICE MI
                 WHERE MI.CODIGO_INDICE = PA.PRODUTO_FINANCEIRO_COD_INDICE
                   AND MI.DATA = NVL(TRUNC(C.DATA_CREDITO), TRUNC(SYSDATE))) VALOR_CDI,
               SUM(CASE WHEN RF.ID_RECEBIMENTO_FATURA IS NOT NULL THEN M.VALOR END) OVER () VALOR_LIQUIDACAO,
               RF.ID_RECEBIMENTO_FATURA
          FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
          JOIN KORVA_VEN.INVOICE I ON I.ID_INVOICE = M.ID_INVOICE
          JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
          JOIN KORVA_FIN.CONTRATO_CAMBIO C ON C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO
          JOIN KORVA_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA
          LEFT JOIN KORVA_FIN.RECEBIMENTO_FATURA RF ON RF.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO
          LEFT JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER
          LEFT JOIN KORVA_FIN.PRODUTO_FINANCEIRO P ON P.ID_PRODUTO_FINANCEIRO = C.ID_PRODUTO_FINANCEIRO
          LEFT JOIN KORVA_FIN.ROTINA_CALCULO R ON R.ID_ROTINA_CALCULO = P.ID_ROTINA_CALCULO
         WHERE M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) X
 ORDER BY X.DATA_VINCULACAO, X.ID_MOVIMENTO_CONTRATO_CAMBIO, X.ID_RECEBIMENTO_FATURA)";

const char* const kCamposFormulaSql =
    "SELECT NOME FROM KORVA_FIN.V_VARIAVEIS_CALCULO_CUSTO WHERE OPERACAO = :OPERACAO ORDER BY NOME";

}  // namespace

void TF_ContratoCambioDetalhe::CriaDesagio() {
    Q_Desagio.setName("Q_Desagio");
    Q_Desagio.setSql(kDesagioSql);
    Q_Desagio.setCachedUpdates(true);
    Q_Desagio.setUpdateObject(&Upd_Desagio);
    Q_CamposFormula.setName("Q_CamposFormula");
    Q_CamposFormula.setSql(kCamposFormulaSql);
    // Declared under the names the database reports, so the interest keeps its class and format
    // even when the query gives none, and the index's day stays a date for the warning.
    for (const char* juros : {"JUROS_MOEDA", "JUROS_REAIS"}) {
        db::FieldDef def(juros, db::FieldClass::Float);
        def.displayFormat = "##,###,##0.00";
        Q_Desagio.declareField(def);
    }
    Q_Desagio.declareField("DATA_INDICE", db::FieldClass::DateTime);

    DS_Desagio = new ui::DataSource(this, "DS_Desagio");
    DS_Desagio->setDataset(&Q_Desagio);
    grdDesagio = new ui::DBGrid(tsDesagio, "grdDesagio");
    grdDesagio->setDataSource(DS_Desagio);
    grdDesagio->setColumns({
        {"data_vinculada", "Data Vinculada"},
        {"ORDEM_VENDA", "Ordem Venda"},
        {"INVOICE", "Invoice"},
        {"DATA_LIQUIDACAO", "Data Liquidação", 110},
        {"PERIODO", "Período"},
        {"juros_moeda", "Juros"},
        {"Juros_reais", "Juros (R$)"},
    });
    grdDesagio->SetReadOnly(true);
    tsDesagio->layout()->addWidget(grdDesagio);
}

void TF_ContratoCambioDetalhe::DefineArquivoDesagio() {
    xls.setFileName({});
    // A temporary folder refused (not the user's own) leaves no file name: nothing is written.
    ui::guard([this] { xls.setFileName(DiretorioTemporario() + exchange_contracts::desagio::kArquivo); });
}

void TF_ContratoCambioDetalhe::AbreDesagio() {
    if (!Q_Desagio.database()) Q_Desagio.setDatabase(DataBase());
    Q_Desagio.close();
    Q_Desagio.paramByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
    Q_Desagio.open();
}

void TF_ContratoCambioDetalhe::CalculaDesagio() {
    namespace desagio = exchange_contracts::desagio;
    AbreDesagio();

    if (!Q_CamposFormula.database()) Q_CamposFormula.setDatabase(DataBase());
    Q_CamposFormula.close();
    Q_CamposFormula.paramByName("OPERACAO").setValue(desagio::kOperacaoVariaveis);
    Q_CamposFormula.open();
    desagio::Planilha planilha{xls, {}, [](std::string_view f) { return TextoEmUmaLinha(f); }};
    for (Q_CamposFormula.first(); !Q_CamposFormula.eof(); Q_CamposFormula.next())
        planilha.variaveis.push_back(Q_CamposFormula.fieldByName("NOME").asString());

    desagio::Linhas linhas;
    for (const db::Field* f : Q_Desagio.fields()) linhas.colunas.push_back(f->name());
    linhas.valores.reserve(static_cast<std::size_t>(Q_Desagio.rowCount()));
    for (int r = 0; r < Q_Desagio.rowCount(); ++r) {
        std::vector<text::Variant>& valores = linhas.valores.emplace_back();
        valores.reserve(linhas.colunas.size());
        for (const db::Field* f : Q_Desagio.fields()) valores.push_back(f->valueAt(r));
    }

    const desagio::Mensagens mensagens{
        [](const std::string& t) { ui::MessageDlg(QString::fromStdString(t), ui::MsgType::Warning, ui::Buttons::Ok); },
        [](const std::string& t) { ui::MessageDlg(QString::fromStdString(t), ui::MsgType::Error, ui::Buttons::Ok); }};
    const auto juros = desagio::CalculaJuros(planilha, linhas, mensagens);
    if (!juros) return;

    // Into the cache only: the update object has no statements, and nothing applies it.
    Q_Desagio.disableControls();
    try {
        db::Field& moeda = Q_Desagio.fieldByName("juros_moeda");
        db::Field& reais = Q_Desagio.fieldByName("Juros_reais");
        std::size_t i = 0;
        for (Q_Desagio.first(); !Q_Desagio.eof() && i < juros->size(); Q_Desagio.next(), ++i) {
            Q_Desagio.edit();
            moeda.setAsFloat((*juros)[i].moeda);
            reais.setAsFloat((*juros)[i].reais);
            Q_Desagio.post();
        }
        Q_Desagio.first();
    } catch (...) {
        Q_Desagio.enableControls();
        throw;
    }
    Q_Desagio.enableControls();
}

// ------------------------------------------------------------------ tab "Ordens Pagamento"

namespace {

namespace op = exchange_contracts::ordem_pagamento;

// "Ordem Venda (12)", followed by " Invoice (INV-1)" when the item has an invoice (OPI, INV).
const char* const kDescricaoOrdemPagamentoSql =
    "'Ordem Venda (' || OPI.ID_ORDEM_VENDA || ')' || NVL2(OPI.ID_INVOICE, ' Invoice (' || INV.NUMERO_INVOICE || ')', "
    "NULL)";

const std::string kOrdensPagamentoSql =
    std::string(
        R"(SELECT OPC.ID_ORDEM_PAGAMENTO_CONTRATO, OPC.ID_ORDEM_PAGAMENTO_ITEM, OPC.ID_CONTRATO_CAMBIO, OPC.VALOR_VINCULADO,
       OP.DATA, OP.ID_ORDEM_PAGAMENTO, OP.NUMERO_ORDEM_PAGAMENTO, OP.CODIGO_BANCO, B.NOME DESCRICAO_BANCO,
       I.CIFRA || ' - ' || I.DESCRICAO DESCRICAO_MOEDA,
       )") +
    kDescricaoOrdemPagamentoSql + R"( DESCRICAO_ORDEM_PAGAMENTO,
       NVL((SELECT SUM(T.VALOR_VINCULADO) FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO T
             WHERE T.ID_CONTRATO_CAMBIO = OPC.ID_CONTRATO_CAMBIO), 0) TOTAL_VALOR_VINCULADO
  FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO OPC
  JOIN KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI ON OPI.ID_ORDEM_PAGAMENTO_ITEM = OPC.ID_ORDEM_PAGAMENTO_ITEM
  JOIN KORVA_FIN.ORDEM_PAGAMENTO OP ON OP.ID_ORDEM_PAGAMENTO = OPI.ID_ORDEM_PAGAMENTO
  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = OP.CODIGO_BANCO
  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = OP.CODIGO_INDICE
  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = OPI.ID_ORDEM_VENDA
  LEFT JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = OPI.ID_INVOICE
 WHERE OPC.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO)";

const char* const kOrdensPagamentoModifySql = R"(UPDATE /*PRG# 7488*/ KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO
   SET ID_ORDEM_PAGAMENTO_CONTRATO = :ID_ORDEM_PAGAMENTO_CONTRATO, ID_ORDEM_PAGAMENTO_ITEM = :ID_ORDEM_PAGAMENTO_ITEM,
       ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO, VALOR_VINCULADO = :VALOR_VINCULADO
 WHERE ID_ORDEM_PAGAMENTO_CONTRATO = :OLD_ID_ORDEM_PAGAMENTO_CONTRATO)";

const char* const kOrdensPagamentoInsertSql = R"(INSERT /*PRG# 7488*/ INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO
       (ID_ORDEM_PAGAMENTO_CONTRATO, ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO)
VALUES (:ID_ORDEM_PAGAMENTO_CONTRATO, :ID_ORDEM_PAGAMENTO_ITEM, :ID_CONTRATO_CAMBIO, :VALOR_VINCULADO))";

const char* const kOrdensPagamentoDeleteSql = R"(DELETE /*PRG# 7488*/ FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO
 WHERE ID_ORDEM_PAGAMENTO_CONTRATO = :OLD_ID_ORDEM_PAGAMENTO_CONTRATO)";

const char* const kSaldoOrdemPagamentoItemSql =
    R"(SELECT NVL((SELECT SUM(L.VALOR_VINCULADO) FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO L
              WHERE L.ID_ORDEM_PAGAMENTO_ITEM = :id_ordem_pagamento_item), 0) valor_vinculado_contrato,
       I.VALOR_VINCULADO valor_vinculado
  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM I
 WHERE I.ID_ORDEM_PAGAMENTO_ITEM = :id_ordem_pagamento_item)";

}  // namespace

std::string TF_ContratoCambioDetalhe::SqlItensCandidatos(std::string_view condicao) {
    return std::string(R"sql(SELECT OPI.ID_ORDEM_PAGAMENTO_ITEM, OP.NUMERO_ORDEM_PAGAMENTO, OP.DATA, OPI.ID_ORDEM_VENDA,
       INV.NUMERO_INVOICE, )sql") +
           kDescricaoOrdemPagamentoSql + R"sql( DESCRICAO_ORDEM_PAGAMENTO
  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI
  JOIN KORVA_FIN.ORDEM_PAGAMENTO OP ON OP.ID_ORDEM_PAGAMENTO = OPI.ID_ORDEM_PAGAMENTO
  LEFT JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = OPI.ID_INVOICE
 WHERE EXISTS (SELECT 1 FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
                 JOIN KORVA_VEN.INVOICE VI ON VI.ID_INVOICE = M.ID_INVOICE
                WHERE M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO AND VI.ID_ORDEM_VENDA = OPI.ID_ORDEM_VENDA)
   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO L
                    WHERE L.ID_ORDEM_PAGAMENTO_ITEM = OPI.ID_ORDEM_PAGAMENTO_ITEM
                      AND L.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO
                      AND L.ID_ORDEM_PAGAMENTO_CONTRATO <> NVL(:ID_ORDEM_PAGAMENTO_CONTRATO, 0))
   AND ()sql" +
           std::string(condicao) + ")";
}

void TF_ContratoCambioDetalhe::montaOrdensPagamento() {
    auto* pagina = static_cast<QVBoxLayout*>(tsOrdensPagamento->layout());
    auto* barra = new QHBoxLayout;
    auto botao = [&](const char* nome, ui::Glyph figura, const char* dica) {
        auto* b = new ui::SpeedButton(tsOrdensPagamento, nome);
        b->setGlyph(ui::glyph(figura), false);
        b->setHint(QString::fromUtf8(dica));
        barra->addWidget(b);
        return b;
    };
    btnAdicionaOrdemPagamento =
        botao("btnAdicionaOrdemPagamento", ui::Glyph::New, "Inclui Movimento de Contratos de Câmbio");
    btnAlteraOrdemPagamento =
        botao("btnAlteraOrdemPagamento", ui::Glyph::Edit, "Altera Movimento de Contratos de Câmbio");
    btnExcluiOrdemPagamento =
        botao("btnExcluiOrdemPagamento", ui::Glyph::Delete, "Exclui Movimento de Contratos de Câmbio");
    barra->addStretch(1);
    pagina->addLayout(barra);

    DS_OrdensPagamento = new ui::DataSource(this, "DS_OrdensPagamento", &Q_OrdensPagamento);
    grdOrdensPagamento = new ui::DBGrid(tsOrdensPagamento, "grdOrdensPagamento");
    grdOrdensPagamento->setDataSource(DS_OrdensPagamento);
    grdOrdensPagamento->setColumns({
        {"DATA", "Data"},
        {"NUMERO_ORDEM_PAGAMENTO", "Número"},
        {"CODIGO_BANCO", "Banco Recebedor", 120},
        {"DESCRICAO_BANCO", "Nome", 220},
        {"DESCRICAO_MOEDA", "Moeda"},
        {"VALOR_VINCULADO", "Valor"},
    });
    grdOrdensPagamento->SetReadOnly(true);
    grdOrdensPagamento->setFooterSum("VALOR_VINCULADO", ",0.00");
    pagina->addWidget(grdOrdensPagamento, 1);

    Q_OrdensPagamento.setName("Q_OrdensPagamento");
    Q_OrdensPagamento.setSql(kOrdensPagamentoSql);
    Q_OrdensPagamento.setCachedUpdates(true);
    UPD_OrdensPagamento.modifySql().setText(kOrdensPagamentoModifySql);
    UPD_OrdensPagamento.insertSql().setText(kOrdensPagamentoInsertSql);
    UPD_OrdensPagamento.deleteSql().setText(kOrdensPagamentoDeleteSql);
    Q_OrdensPagamento.setUpdateObject(&UPD_OrdensPagamento);
    db::FieldDef valor("VALOR_VINCULADO");
    valor.displayFormat = "##,###,##0.00";
    Q_OrdensPagamento.declareField(valor);
    Q_OrdensPagamento.events.afterOpen = [this](db::Dataset& ds) { Q_OrdensPagamentoAfterOpen(ds); };
    Q_OrdensPagamento.events.afterInsert = [this](db::Dataset& ds) { Q_OrdensPagamentoAfterInsert(ds); };
    // The checks are the editor's: they focus its fields.
    Q_OrdensPagamento.events.beforePost = [this](db::Dataset& ds) {
        if (F_ContratoCambioDetalheOrdemPagamento)
            F_ContratoCambioDetalheOrdemPagamento->Q_OrdensPagamentoBeforePost(ds);
    };
    Q_SaldoOrdemPagamentoItem.setName("Q_SaldoOrdemPagamentoItem");
    Q_SaldoOrdemPagamentoItem.setSql(kSaldoOrdemPagamentoItemSql);

    btnAdicionaOrdemPagamento->OnClick = [this](QObject* s) { btnAdicionaOrdemPagamentoClick(s); };
    btnAlteraOrdemPagamento->OnClick = [this](QObject* s) { btnAlteraOrdemPagamentoClick(s); };
    btnExcluiOrdemPagamento->OnClick = [this](QObject* s) { btnExcluiOrdemPagamentoClick(s); };
}

void TF_ContratoCambioDetalhe::criaOrdensPagamento() {
    if (db::Database* d = DataBase()) {
        Q_OrdensPagamento.setDatabase(d);
        Q_SaldoOrdemPagamentoItem.setDatabase(d);
    }
    F_ContratoCambioDetalheOrdemPagamento = ui::create<TF_ContratoCambioDetalheOrdemPagamento>(this);
}

void TF_ContratoCambioDetalhe::liberaOrdensPagamento() {
    Q_OrdensPagamento.events = {};
    if (F_ContratoCambioDetalheOrdemPagamento) ui::destroy(F_ContratoCambioDetalheOrdemPagamento);
    DS_OrdensPagamento->setDataset(nullptr);
    Q_OrdensPagamento.close();
    Q_SaldoOrdemPagamentoItem.close();
}

void TF_ContratoCambioDetalhe::AbreOrdensPagamento(const text::Variant& atual) {
    Q_OrdensPagamento.close();
    if (!Q_OrdensPagamento.database()) Q_OrdensPagamento.setDatabase(DataBase());
    Q_OrdensPagamento.paramByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
    Q_OrdensPagamento.open();
    if (!atual.isNull()) Q_OrdensPagamento.locate("ID_ORDEM_PAGAMENTO_CONTRATO", atual);
}

void TF_ContratoCambioDetalhe::Q_OrdensPagamentoAfterOpen(db::Dataset& ds) {
    vValorTotalOrdensPagamento = ds.isEmpty() ? 0.0 : ds.fieldByName("TOTAL_VALOR_VINCULADO").asFloat();
}

void TF_ContratoCambioDetalhe::Q_OrdensPagamentoAfterInsert(db::Dataset& ds) {
    ds.fieldByName("ID_ORDEM_PAGAMENTO_CONTRATO")
        .setAsInteger(ProximoValorSequencia("KORVA_FIN.SQ_ORDEM_PAGAMENTO_CONTRATO"));
    ds.fieldByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
    ds.fieldByName("VALOR_VINCULADO")
        .setAsFloat(op::valorProposto(campo("VALOR_TOTAL").asFloat(), vValorTotalOrdensPagamento));
}

namespace {

// The tab's query reopened when an action ends, however it ends; `posiciona` goes back to the
// link that was current then.
auto reabreAoFim(TF_ContratoCambioDetalhe* tela, bool posiciona) {
    return ui::ScopeExit{[tela, posiciona] {
        ui::guard([&] {
            db::Query& q = tela->Q_OrdensPagamento;
            const text::Variant atual = posiciona && q.active() && !q.isEmpty() && !q.inEditMode()
                                            ? q.fieldByName("ID_ORDEM_PAGAMENTO_CONTRATO").value()
                                            : text::Variant();
            tela->AbreOrdensPagamento(atual);
        });
    }};
}

bool temLinha(const db::Query& q) { return q.active() && !q.isEmpty(); }

}  // namespace

void TF_ContratoCambioDetalhe::btnAdicionaOrdemPagamentoClick(QObject*) {
    if (SalvarBloqueado() || !F_ContratoCambioDetalheOrdemPagamento) return;
    // Without the right to insert a link the contract is not saved for nothing.
    if (grid5::readDenials(*DataBase()).noInsert) return;
    GravaContratoAntes(regras::AcaoFilha::IncluiOrdemPagamento);
    const auto reabre = reabreAoFim(this, true);
    if (!Q_OrdensPagamento.active()) AbreOrdensPagamento();
    const double vinculado =
        temLinha(Q_OrdensPagamento) ? Q_OrdensPagamento.fieldByName("TOTAL_VALOR_VINCULADO").asFloat() : 0.0;
    if (const auto recusa = op::recusaInclusao(campo("VALOR_TOTAL").asFloat(), vinculado)) {
        ui::MessageDlg(QString::fromStdString(*recusa), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    F_ContratoCambioDetalheOrdemPagamento->NovoRegistro(Q_OrdensPagamento);
}

void TF_ContratoCambioDetalhe::btnAlteraOrdemPagamentoClick(QObject*) {
    if (SalvarBloqueado() || !F_ContratoCambioDetalheOrdemPagamento || !temLinha(Q_OrdensPagamento)) return;
    GravaContratoAntes(regras::AcaoFilha::AlteraOrdemPagamento);
    const auto reabre = reabreAoFim(this, true);
    F_ContratoCambioDetalheOrdemPagamento->AlteraRegistro(Q_OrdensPagamento);
}

void TF_ContratoCambioDetalhe::btnExcluiOrdemPagamentoClick(QObject*) {
    if (SalvarBloqueado() || !F_ContratoCambioDetalheOrdemPagamento || !temLinha(Q_OrdensPagamento)) return;
    if (grid5::readDenials(*DataBase()).noDelete) return;
    GravaContratoAntes(regras::AcaoFilha::ExcluiOrdemPagamento);
    const auto reabre = reabreAoFim(this, false);
    F_ContratoCambioDetalheOrdemPagamento->ExcluiRegistro(Q_OrdensPagamento, true, ui::mrNone);
}

// ------------------------------------------------------------------ tab "Despesas Financeiras"

namespace {

const char* const kMovimentoContratoSql = R"(SELECT /*PRG# 7489*/ M.ID_CONTRATO_CAMBIO_MOVIMENTO, M.ID_CONTRATO_CAMBIO,
       M.SEQUENCIAL_CONTA_CORRENTE, M.CODIGO_EMPENHO, M.CODIGO_HISTORICO, M.DATA, M.VALOR, M.TIPO,
       CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE, I.CIFRA CIFRA_MOEDA_CONTA,
       E.DESCRICAO DESCRICAO_EMPENHO, H.DESCRICAO DESCRICAO_HISTORICO, H.CODIGO_ESPECIE_MOVIMENTO
  FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO M
  JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = CC.CODIGO_INDICE
  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = M.CODIGO_EMPENHO
  JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO
 WHERE M.TIPO = :TIPO AND M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO
 ORDER BY M.DATA, M.ID_CONTRATO_CAMBIO_MOVIMENTO)";

const char* const kMovimentoContratoModifySql = R"(UPDATE /*PRG# 7489*/ KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO SET
  SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE,
  CODIGO_EMPENHO = :CODIGO_EMPENHO,
  CODIGO_HISTORICO = :CODIGO_HISTORICO,
  DATA = :DATA,
  VALOR = :VALOR,
  TIPO = :TIPO
WHERE ID_CONTRATO_CAMBIO_MOVIMENTO = :OLD_ID_CONTRATO_CAMBIO_MOVIMENTO)";

const char* const kMovimentoContratoInsertSql = R"(INSERT /*PRG# 7489*/ INTO KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO
  (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPENHO, CODIGO_HISTORICO,
   DATA, VALOR, TIPO)
VALUES
  (:ID_CONTRATO_CAMBIO_MOVIMENTO, :ID_CONTRATO_CAMBIO, :SEQUENCIAL_CONTA_CORRENTE, :CODIGO_EMPENHO, :CODIGO_HISTORICO,
   :DATA, :VALOR, :TIPO))";

const char* const kMovimentoContratoDeleteSql = R"(DELETE /*PRG# 7489*/ FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO
WHERE ID_CONTRATO_CAMBIO_MOVIMENTO = :OLD_ID_CONTRATO_CAMBIO_MOVIMENTO)";

// Rows in another currency than the contract's are divided by its rate; an empty or zero rate
// counts as 1, as in the contract list, so that no row drops out of a sum as a division by zero.
std::string somaEmMoedaDoContrato(const char* tipo) {
    return std::string("NVL(ROUND(SUM(CASE WHEN M.TIPO = '") + tipo +
           "' THEN CASE WHEN CC.CODIGO_INDICE = :MOEDA_CONTRATO THEN M.VALOR"
           " ELSE M.VALOR / NVL(NULLIF(:VALOR_CAMBIO, 0), 1) END END), 2), 0)";
}

const std::string kValidaValorMovimentoSql =
    "SELECT /*PRG# 7489*/ X.VALOR_MOEDA_CONTRATO, X.VALOR_DESPESA_CONTRATO,\n"
    "       :VALOR_CONTRATO - X.VALOR_MOEDA_CONTRATO VALOR_ABERTO\n"
    "  FROM (SELECT " +
    somaEmMoedaDoContrato("M") + " VALOR_MOEDA_CONTRATO,\n               " + somaEmMoedaDoContrato("D") +
    " VALOR_DESPESA_CONTRATO\n"
    "          FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO M\n"
    "          JOIN KORVA_FIN.CONTA_CORRENTE CC\n"
    "            ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
    "         WHERE M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO\n"
    "           AND M.ID_CONTRATO_CAMBIO_MOVIMENTO <> "
    ":ID_CONTRATO_CAMBIO_MOVIMENTO) X";

constexpr const char* kFormatoTotal = ",0.00";

// The enabled item of a grid's menu that a key runs, or none.
QAction* itemDaTecla(const QMenu* menu, int tecla, Qt::KeyboardModifiers mods) {
    mods &= ~Qt::KeypadModifier;
    for (QAction* a : menu->actions()) {
        const QKeySequence atalho = a->shortcut();
        if (a->isEnabled() && !atalho.isEmpty() && ui::virtualKey(atalho[0].key()) == tecla &&
            atalho[0].keyboardModifiers() == mods)
            return a;
    }
    return nullptr;
}

// A grid's own menu goes before the screen's (Insert there adds a row, elsewhere it makes a new
// contract): its keys reach the grid as keys, and the grid runs the item.
class TeclasDoMenu : public QObject {
public:
    TeclasDoMenu(QWidget* grade, QMenu* menu) : QObject(grade), menu_(menu) { grade->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride || !menu_) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (!itemDaTecla(menu_, ui::virtualKey(k->key()), k->modifiers())) return false;
        e->accept();
        return true;
    }

private:
    QPointer<QMenu> menu_;
};
constexpr const char* kCaptionDespesa = "Contrato Câmbio - Detalhes Despesa Financeira";
constexpr const char* kCaptionMovimento = "Contrato Câmbio - Detalhes Movimento Bancário";

}  // namespace

void TF_ContratoCambioDetalhe::MontaDespesasFinanceiras() {
    using ui::grid_table::fill;
    using ui::grid_table::Kind;
    DS_MovimentoContrato = new ui::DataSource(this, "DS_MovimentoContrato", &Q_MovimentoContrato);
    DS_ValidaValorMovimento = new ui::DataSource(this, "DS_ValidaValorMovimento", &Q_ValidaValorMovimento);

    auto* aba = static_cast<QVBoxLayout*>(tsDespesasFinanceiras->layout());
    auto* totais = new QGridLayout;
    fill(*totais, tsDespesasFinanceiras, DS_MainTable,
         {
             {Kind::Label, "lblValorContrato", "Valor Contrato", 0, 0, 1, lblValorContrato},
             {Kind::ShownNum, "edtValorContrato", "VALOR_TOTAL", 1, 0, 1, edtValorContrato},
         });
    fill(*totais, tsDespesasFinanceiras, DS_ValidaValorMovimento,
         {
             {Kind::Label, "lblValorMovimentoBancario", "Valor Movimento Bancário", 0, 1, 1, lblValorMovimentoBancario},
             {Kind::ShownNum, "edtValorMovimentoBancario", "VALOR_MOEDA_CONTRATO", 1, 1, 1, edtValorMovimentoBancario},
             {Kind::Label, "lblValorDespesasFinanceiras", "Valor Despesas Financeiras", 0, 2, 1,
              lblValorDespesasFinanceiras},
             {Kind::ShownNum, "edtValorDespesasFinanceiras", "VALOR_DESPESA_CONTRATO", 1, 2, 1,
              edtValorDespesasFinanceiras},
             {Kind::Label, "lblValorAberto", "Valor Aberto", 0, 3, 1, lblValorAberto},
             {Kind::ShownNum, "edtValorAberto", "VALOR_ABERTO", 1, 3, 1, edtValorAberto},
         });
    aba->addLayout(totais);

    auto* botoes = new QHBoxLayout;
    b_AdicionaDespesa = new ui::SpeedButton(tsDespesasFinanceiras, "b_AdicionaDespesa", "Adiciona");
    b_AlteraDespesa = new ui::SpeedButton(tsDespesasFinanceiras, "b_AlteraDespesa", "Altera");
    b_ExcluirDespesa = new ui::SpeedButton(tsDespesasFinanceiras, "b_ExcluirDespesa", "Exclui");
    for (ui::SpeedButton* b : {b_AdicionaDespesa, b_AlteraDespesa, b_ExcluirDespesa}) botoes->addWidget(b);
    botoes->addStretch(1);
    aba->addLayout(botoes);

    grdDespesasFinanceiras = new ui::DBGrid(tsDespesasFinanceiras, "grdDespesasFinanceiras");
    grdDespesasFinanceiras->setDataSource(DS_MovimentoContrato);
    grdDespesasFinanceiras->setColumns({
        ui::GridColumn{"NUMERO_CONTA", "Conta Corrente"},
        ui::GridColumn{"DATA", "Data"},
        ui::GridColumn{"DESCRICAO_HISTORICO", "Histórico", 280},
        // Wide enough for a sum of millions with its currency: "(R$) 1.470.621,51".
        ui::GridColumn{"VALOR", "Valor", 130, {}, kFormatoTotal},
    });
    grdDespesasFinanceiras->SetReadOnly(true);
    grdDespesasFinanceiras->setFooterSum("VALOR");
    aba->addWidget(grdDespesasFinanceiras, 1);
    // The base's child-grid menu: its shortcuts work while the grid has the focus.
    PopupMenu2->setShortcutTarget(grdDespesasFinanceiras, Qt::WidgetWithChildrenShortcut);
    grdDespesasFinanceiras->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grdDespesasFinanceiras, &QWidget::customContextMenuRequested, PopupMenu2, [this](const QPoint& p) {
        PopupMenu2->popup(grdDespesasFinanceiras->viewport()->mapToGlobal(p));
    });
    new TeclasDoMenu(grdDespesasFinanceiras, PopupMenu2);
    grdDespesasFinanceiras->OnKeyDown = [this](QObject*, int& tecla, Qt::KeyboardModifiers mods) {
        if (QAction* item = itemDaTecla(PopupMenu2, tecla, mods)) {
            tecla = 0;
            item->trigger();
        }
    };

    Q_MovimentoContrato.setName("Q_MovimentoContrato");
    Q_MovimentoContrato.setSql(kMovimentoContratoSql);
    Q_MovimentoContrato.setCachedUpdates(true);
    Upd_MovimentoContrato.modifySql().setText(kMovimentoContratoModifySql);
    Upd_MovimentoContrato.insertSql().setText(kMovimentoContratoInsertSql);
    Upd_MovimentoContrato.deleteSql().setText(kMovimentoContratoDeleteSql);
    Q_MovimentoContrato.setUpdateObject(&Upd_MovimentoContrato);
    Q_MovimentoContrato.events.afterInsert = [this](db::Dataset& d) { Q_MovimentoContratoAfterInsert(d); };
    Q_MovimentoContrato.events.beforePost = [this](db::Dataset& d) {
        if (F_ContratoCambioDetalheMovimento) F_ContratoCambioDetalheMovimento->Q_MovimentoContratoBeforePost(d);
    };
    Q_MovimentoContrato.events.afterPost = [this](db::Dataset&) { FormataRodapeDespesas(); };

    Q_ValidaValorMovimento.setName("Q_ValidaValorMovimento");
    Q_ValidaValorMovimento.setSql(kValidaValorMovimentoSql);
    for (const char* total : {"VALOR_MOEDA_CONTRATO", "VALOR_DESPESA_CONTRATO", "VALOR_ABERTO"}) {
        db::FieldDef def(total, db::FieldClass::Float);
        def.displayFormat = kFormatoTotal;
        Q_ValidaValorMovimento.declareField(def);
    }

    auto on = [this](void (TF_ContratoCambioDetalhe::*h)(QObject*)) {
        return [this, h](QObject* s) { (this->*h)(s); };
    };
    b_AdicionaDespesa->OnClick = on(&TF_ContratoCambioDetalhe::b_AdicionaDespesaClick);
    b_AlteraDespesa->OnClick = on(&TF_ContratoCambioDetalhe::b_AlteraDespesaClick);
    b_ExcluirDespesa->OnClick = on(&TF_ContratoCambioDetalhe::b_ExcluirDespesaClick);
    Adiciona1->OnClick = on(&TF_ContratoCambioDetalhe::Adiciona1Click);
    Modifica1->OnClick = on(&TF_ContratoCambioDetalhe::Modifica1Click);
    Exclui1->OnClick = on(&TF_ContratoCambioDetalhe::Exclui1Click);
    grdDespesasFinanceiras->OnDblClick = on(&TF_ContratoCambioDetalhe::grdDespesasFinanceirasDblClick);
}

void TF_ContratoCambioDetalhe::CriaDespesasFinanceiras() {
    if (db::Database* d = DataBase()) {
        Q_MovimentoContrato.setDatabase(d);
        Q_ValidaValorMovimento.setDatabase(d);
    }
    F_ContratoCambioDetalheMovimento = ui::create<TF_ContratoCambioDetalheMovimento>(this);
}

void TF_ContratoCambioDetalhe::LiberaDespesasFinanceiras() {
    // The editor goes first: it reads these queries.
    if (F_ContratoCambioDetalheMovimento) ui::destroy(F_ContratoCambioDetalheMovimento);
    Q_MovimentoContrato.events = {};
    Q_MovimentoContrato.close();
    Q_ValidaValorMovimento.close();
}

void TF_ContratoCambioDetalhe::AbreValidaValorMovimento(const text::Variant& idMovimento) {
    Q_ValidaValorMovimento.close();
    if (!Q_ValidaValorMovimento.database()) Q_ValidaValorMovimento.setDatabase(DataBase());
    Q_ValidaValorMovimento.paramByName("MOEDA_CONTRATO").setValue(campo("MOEDA").value());
    Q_ValidaValorMovimento.paramByName("VALOR_CAMBIO").setValue(campo("VALOR_CAMBIO").value());
    Q_ValidaValorMovimento.paramByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
    Q_ValidaValorMovimento.paramByName("VALOR_CONTRATO").setValue(campo("VALOR_TOTAL").value());
    Q_ValidaValorMovimento.paramByName("ID_CONTRATO_CAMBIO_MOVIMENTO").setValue(idMovimento);
    Q_ValidaValorMovimento.open();
}

void TF_ContratoCambioDetalhe::AtualizaTotalMovimento() { AbreValidaValorMovimento(0); }

// The expenses' sum in the footer is shown in the current row's account currency.
void TF_ContratoCambioDetalhe::FormataRodapeDespesas() {
    const std::string cifra =
        Q_MovimentoContrato.isEmpty()
            ? std::string()
            : std::string(text::trim(Q_MovimentoContrato.fieldByName("CIFRA_MOEDA_CONTA").asString()));
    grdDespesasFinanceiras->setFooterFormat("VALOR", "(" + cifra + ") ,0.00");
}

void TF_ContratoCambioDetalhe::AbreDespesasFinanceiras() {
    Q_MovimentoContrato.close();
    if (!Q_MovimentoContrato.database()) Q_MovimentoContrato.setDatabase(DataBase());
    Q_MovimentoContrato.paramByName("TIPO").setValue("D");
    Q_MovimentoContrato.paramByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
    Q_MovimentoContrato.open();
    FormataRodapeDespesas();

    const QString cifra = QString::fromStdString(campo("CIFRA").asString());
    lblValorContrato->setText("Valor Contrato (" + cifra + ")");
    lblValorMovimentoBancario->setText(QString("Valor Movimento Bancário (") + cifra + ")");
    lblValorDespesasFinanceiras->setText("Valor Despesas Financeiras (" + cifra + ")");
    lblValorAberto->setText("Valor Aberto (" + cifra + ")");
    AtualizaTotalMovimento();
}

void TF_ContratoCambioDetalhe::Q_MovimentoContratoAfterInsert(db::Dataset& ds) {
    // A new row that cannot take its key is taken away again.
    try {
        ds.fieldByName("ID_CONTRATO_CAMBIO_MOVIMENTO")
            .setAsInteger(ProximoValorSequencia("korva_fin.sq_contrato_cambio_movimento"));
        ds.fieldByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
        if (PageControl1->activePage() == tsDespesasFinanceiras) ds.fieldByName("TIPO").setAsString("D");
    } catch (...) {
        ds.cancel();
        throw;
    }
}

void TF_ContratoCambioDetalhe::preparaEditorDespesa(bool despesa) {
    F_ContratoCambioDetalheMovimento->setWindowTitle(QString::fromUtf8(despesa ? kCaptionDespesa : kCaptionMovimento));
    F_ContratoCambioDetalheMovimento->vDespesasFinanceiras = despesa;
}

// Each action does nothing in the view-only look (its buttons and menu items are disabled then,
// and a double click must not get past that) and stops before the contract is saved when the
// editor would refuse it anyway.
void TF_ContratoCambioDetalhe::IncluiDespesa(bool despesa) {
    if (SalvarBloqueado() || !F_ContratoCambioDetalheMovimento) return;
    if (grid5::readDenials(*DataBase()).noInsert) return;
    GravaContratoAntes(regras::AcaoFilha::IncluiDespesa);
    if (!Q_MovimentoContrato.active()) AbreDespesasFinanceiras();
    preparaEditorDespesa(despesa);
    F_ContratoCambioDetalheMovimento->NovoRegistro(Q_MovimentoContrato);
    AtualizaTotalMovimento();
}

void TF_ContratoCambioDetalhe::AlteraDespesa(bool despesa) {
    if (SalvarBloqueado() || !F_ContratoCambioDetalheMovimento || Q_MovimentoContrato.isEmpty()) return;
    GravaContratoAntes(regras::AcaoFilha::AlteraDespesa);
    preparaEditorDespesa(despesa);
    F_ContratoCambioDetalheMovimento->AlteraRegistro(Q_MovimentoContrato);
    AtualizaTotalMovimento();
}

void TF_ContratoCambioDetalhe::ExcluiDespesa() {
    if (SalvarBloqueado() || !F_ContratoCambioDetalheMovimento || Q_MovimentoContrato.isEmpty()) return;
    if (grid5::readDenials(*DataBase()).noDelete) return;
    GravaContratoAntes(regras::AcaoFilha::ExcluiDespesa);
    F_ContratoCambioDetalheMovimento->ExcluiRegistro(Q_MovimentoContrato, true, ui::mrNone);
    AtualizaTotalMovimento();
}

void TF_ContratoCambioDetalhe::b_AdicionaDespesaClick(QObject*) { IncluiDespesa(true); }
void TF_ContratoCambioDetalhe::b_AlteraDespesaClick(QObject*) { AlteraDespesa(true); }
void TF_ContratoCambioDetalhe::b_ExcluirDespesaClick(QObject*) { ExcluiDespesa(); }
// The context menu and the double click open the editor in bank-movement mode; the row stays an
// expense.
void TF_ContratoCambioDetalhe::Adiciona1Click(QObject*) { IncluiDespesa(false); }
void TF_ContratoCambioDetalhe::Modifica1Click(QObject*) { AlteraDespesa(false); }
void TF_ContratoCambioDetalhe::Exclui1Click(QObject*) { ExcluiDespesa(); }
void TF_ContratoCambioDetalhe::grdDespesasFinanceirasDblClick(QObject*) { AlteraDespesa(false); }

// ------------------------------------------------------------------ tab "Invoices Vinculadas"

// Per link: its invoice, order and nota; the invoiced value of the invoice's containers (their
// order's issued notas, else their products, each rounded) and the liquidated value, both in the
// national currency, through the link's rate when the contract is in a foreign one; the receipts'
// increases and discounts. The contract's totals count all its links. Receipts are summed per
// link, so a link paid in two parts is counted once.
const char* const TF_ContratoCambioDetalhe::kValoresAplicadosSql = R"(SELECT X.*,
       CASE WHEN X.UTILIZA_LIQ_INVOICE_CONTRATO = 0
            THEN ROUND(X.VALOR_ORIGINAL - X.VALOR_LIQUIDACAO_MOEDA, 2) * CASE WHEN :OPERACAO IN ('P', 'F') THEN -1 ELSE 1 END
            WHEN X.ACRESCIMO_LIQ > 0 THEN X.ACRESCIMO_LIQ
            WHEN X.DESCONTO_LIQ > 0 THEN -X.DESCONTO_LIQ
            ELSE 0 END VARIACAO_CAMBIO
  FROM (SELECT NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO)) DATA_MOVIMENTO, M.DATA_LIQUIDACAO,
               M.ID_MOVIMENTO_CONTRATO_CAMBIO, I.NUMERO_INVOICE, M.VALOR, M.ADIANTAMENTO,
               N.NUMERO_NOTA NOTA_SAIDA, OV.NUMERO_REFERENCIA_FRIGORIFICO ORDEM_VENDA,
               'NF: ' || N.NUMERO_NOTA || 'Serie: ' || N.SERIE DESC_NOTA_SAIDA,
               NVL((SELECT SUM(NVL((SELECT SUM(NS.VALOR_TOTAL) FROM KORVA_MAT.NOTA_SAIDA NS
                                     WHERE NS.SEQUENCIAL_PEDIDO = CT.SEQUENCIAL_PEDIDO AND NS.SITUACAO = 'I'),
                                   (SELECT SUM(ROUND(CASE WHEN CP.TIPO_UNIDADE = 'P' THEN CP.PESO_EXPEDIDO
                                                          ELSE NVL(CP.QUANTIDADE_EXPEDIDA, CP.QUANTIDADE_PEDIDA) END
                                                     * CP.VALOR_UNITARIO, 2))
                                      FROM KORVA_VEN.CONTAINER_PRODUTO CP WHERE CP.ID_CONTAINER = CT.ID_CONTAINER)))
                      FROM KORVA_VEN.CONTAINER CT WHERE CT.ID_INVOICE = M.ID_INVOICE), 0)
                 * CASE WHEN :MOEDA = CK.MOEDA_NACIONAL THEN 1 ELSE M.TAXA_CONVERSAO END VALOR_ORIGINAL,
               (SELECT SUM(T.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                 WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) TOTAL_APLICADO,
               :VALOR - (SELECT SUM(T.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                          WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) SALDO_APLICAR,
               CASE WHEN M.DATA_LIQUIDACAO IS NOT NULL THEN M.VALOR ELSE 0 END VALOR_LIQUIDACAO_MOV,
               NVL((SELECT SUM(T.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                     WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO
                       AND EXISTS (SELECT 1 FROM KORVA_FIN.RECEBIMENTO_FATURA R
                                    WHERE R.ID_MOVIMENTO_CONTRATO_CAMBIO = T.ID_MOVIMENTO_CONTRATO_CAMBIO)), 0)
                 VALOR_LIQUIDACAO,
               NVL((SELECT SUM(T.VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                     WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO AND T.DATA_LIQUIDACAO IS NULL), 0) SALDO_LIQUIDAR,
               CASE WHEN :MOEDA = CK.MOEDA_NACIONAL
                    THEN (SELECT SUM(KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(R.ID_RECEBIMENTO_FATURA))
                            FROM KORVA_FIN.RECEBIMENTO_FATURA R
                           WHERE R.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO)
                    ELSE M.VALOR * M.TAXA_CONVERSAO END VALOR_LIQUIDACAO_MOEDA,
               NVL(M.TAXA_CONVERSAO, 0) TAXA_CONVERSAO,
               (SELECT SUM(D.VALOR) FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO D
                 WHERE D.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO AND D.TIPO = 'D') VALOR_DESPESAS,
               NVL(PE.UTILIZA_LIQ_INVOICE_CONTRATO, 0) UTILIZA_LIQ_INVOICE_CONTRATO,
               NVL((SELECT SUM(NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0)) FROM KORVA_FIN.RECEBIMENTO_FATURA R
                     WHERE R.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO), 0) ACRESCIMO_LIQ,
               NVL((SELECT SUM(NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0)) FROM KORVA_FIN.RECEBIMENTO_FATURA R
                     WHERE R.ID_MOVIMENTO_CONTRATO_CAMBIO = M.ID_MOVIMENTO_CONTRATO_CAMBIO), 0) DESCONTO_LIQ,
               (SELECT MIN(NVL(T.DATA_MOVIMENTO, TRUNC(T.DATA_CRIACAO))) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                 WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) MENOR_DATA_MOVIMENTO,
               (SELECT MAX(NVL(T.DATA_MOVIMENTO, TRUNC(T.DATA_CRIACAO))) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T
                 WHERE T.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) MAIOR_DATA_MOVIMENTO
          FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M
          JOIN KORVA_FIN.CONTRATO_CAMBIO C ON C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO
          CROSS JOIN KORVA.CONFIG_KORVA CK
          JOIN KORVA_VEN.INVOICE I ON I.ID_INVOICE = M.ID_INVOICE
          JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
          JOIN KORVA_VEN.PARAMETRO_EXPORTACAO PE ON PE.CODIGO_EMPRESA = C.CODIGO_EMPRESA
          LEFT JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = M.SEQUENCIAL_NOTA_SAIDA
         WHERE M.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO) X
 ORDER BY X.DATA_MOVIMENTO, X.ID_MOVIMENTO_CONTRATO_CAMBIO)";

void TF_ContratoCambioDetalhe::montaInvoicesVinculadas() {
    using ui::grid_table::fill;
    using ui::grid_table::Kind;
    Q_ValoresAplicados.setName("Q_ValoresAplicados");
    Q_ValoresAplicados.setSql(kValoresAplicadosSql);
    // Declared, so that an empty tab keeps the amounts' class and format.
    for (const char* nome :
         {"VALOR", "TOTAL_APLICADO", "SALDO_APLICAR", "VALOR_LIQUIDACAO", "VALOR_LIQUIDACAO_MOV", "VALOR_DESPESAS",
          "VALOR_LIQUIDACAO_MOEDA", "VALOR_ORIGINAL", "VARIACAO_CAMBIO", "SALDO_LIQUIDAR"}) {
        db::FieldDef def(nome, db::FieldClass::Float);
        def.displayFormat = "##,###,##0.00";
        Q_ValoresAplicados.declareField(def);
    }
    db::FieldDef taxa("TAXA_CONVERSAO", db::FieldClass::Float);
    taxa.displayFormat = ",0.0000";
    Q_ValoresAplicados.declareField(taxa);
    for (const char* data : {"DATA_MOVIMENTO", "DATA_LIQUIDACAO", "MENOR_DATA_MOVIMENTO", "MAIOR_DATA_MOVIMENTO"})
        Q_ValoresAplicados.declareField(data, db::FieldClass::DateTime);
    DS_ValoresAplicados = new ui::DataSource(this, "DS_ValoresAplicados", &Q_ValoresAplicados);

    auto* iv = new QGridLayout(tsInvoicesVinculadas);
    fill(*iv, tsInvoicesVinculadas, DS_ValoresAplicados,
         {
             {Kind::Label, "lblTotalVinculado", "Total Vinculado", 0, 0, 1, lblTotalVinculado},
             {Kind::Label, "lblDespesasFinanceiras", "Despesas Financeiras", 0, 1, 1, lblDespesasFinanceiras},
             {Kind::Label, "lblSaldoVincular", "Saldo a Vincular", 0, 2, 1, lblSaldoVincular},
             {Kind::Label, "lblSaldoLiquidar", "Saldo a Liquidar", 0, 3, 1, lblSaldoLiquidar},
             {Kind::ShownNum, "edtTotalVinculado", "TOTAL_APLICADO", 1, 0, 1, edtTotalVinculado},
             {Kind::ShownNum, "edtDespesasFinanceiras", "VALOR_DESPESAS", 1, 1, 1, edtDespesasFinanceiras},
             {Kind::ShownNum, "edtSaldoVincular", "SALDO_APLICAR", 1, 2, 1, edtSaldoVincular},
             {Kind::ShownNum, "edtSaldoLiquidar", "SALDO_LIQUIDAR", 1, 3, 1, edtSaldoLiquidar},
         });
    BarraInvoicesVinculadas = new QHBoxLayout;
    iv->addLayout(BarraInvoicesVinculadas, 2, 0, 1, 5);

    grdInvoicesVinculadas = new ui::DBGrid(tsInvoicesVinculadas, "grdInvoicesVinculadas");
    grdInvoicesVinculadas->setDataSource(DS_ValoresAplicados);
    ui::GridColumn adiantamento{"ADIANTAMENTO", "Adiantamento"};
    adiantamento.checkBox = true;
    adiantamento.readOnly = true;
    grdInvoicesVinculadas->setColumns({
        {"DATA_MOVIMENTO", "Data Vinculação", 110},
        {"ORDEM_VENDA", "Ordem Venda"},
        {"NUMERO_INVOICE", "Invoice"},
        {"VALOR", "Valor", 110},
        adiantamento,
        {"DATA_LIQUIDACAO", "Data Liquidação", 110},
        {"VALOR_LIQUIDACAO_MOV", "Valor Liquidação ", 115},
        {"VALOR_ORIGINAL", "Valor Original Faturamento (R$)", 205},
        {"VALOR_LIQUIDACAO_MOEDA", "Valor Liquidação (R$)", 140},
        {"TAXA_CONVERSAO", "Cotação Liquidação", 130},
        {"VARIACAO_CAMBIO", "Variação Cambio", 115},
        {"NOTA_SAIDA", "Nota Fiscal"},
    });
    grdInvoicesVinculadas->setFooterSum("VALOR", ",0.00");
    grdInvoicesVinculadas->SetReadOnly(true);
    iv->addWidget(grdInvoicesVinculadas, 3, 0, 1, 5);
    iv->setRowStretch(3, 1);
    iv->setColumnStretch(4, 1);
}

void TF_ContratoCambioDetalhe::liberaInvoicesVinculadas() {
    DS_ValoresAplicados->setDataset(nullptr);
    Q_ValoresAplicados.close();
}

void TF_ContratoCambioDetalhe::AbreValoresAplicados() {
    if (!Q_ValoresAplicados.database()) Q_ValoresAplicados.setDatabase(DataBase());
    Q_ValoresAplicados.close();
    Q_ValoresAplicados.paramByName("ID_CONTRATO_CAMBIO").setValue(campo("ID_CONTRATO_CAMBIO").value());
    Q_ValoresAplicados.paramByName("VALOR").setValue(campo("VALOR_TOTAL").value());
    Q_ValoresAplicados.paramByName("OPERACAO").setValue(campo("OPERACAO").value());
    Q_ValoresAplicados.paramByName("MOEDA").setValue(campo("MOEDA").value());
    Q_ValoresAplicados.open();
}

// ------------------------------------------------------------------ invoice links: the actions

QHBoxLayout* TF_ContratoCambioDetalhe::montaAcoesInvoices() {
    auto* barra = new QHBoxLayout;
    auto botao = [&](const char* nome, ui::Glyph figura, const char* dica) {
        auto* b = new ui::SpeedButton(tsInvoicesVinculadas, nome);
        b->setGlyph(ui::glyph(figura), false);
        b->setHint(QString::fromUtf8(dica));
        barra->addWidget(b);
        return b;
    };
    btnInserirValoresAplicados =
        botao("btnInserirValoresAplicados", ui::Glyph::New, "Inclui Movimento de Contratos de Câmbio");
    btnAlterarValoresAplicados =
        botao("btnAlterarValoresAplicados", ui::Glyph::Edit, "Altera Movimento de Contratos de Câmbio");
    btnExcluirValoresAplicados =
        botao("btnExcluirValoresAplicados", ui::Glyph::Delete, "Exclui Movimento de Contratos de Câmbio");
    barra->addStretch(1);
    btnInserirValoresAplicados->OnClick = [this](QObject*) { ManutencaoInvoicesVinculadas(0); };
    btnAlterarValoresAplicados->OnClick = [this](QObject*) { ManutencaoInvoicesVinculadas(1); };
    btnExcluirValoresAplicados->OnClick = [this](QObject*) { ManutencaoInvoicesVinculadas(2); };
    Q_ValoresAplicados.setName("Q_ValoresAplicados");
    return barra;
}

void TF_ContratoCambioDetalhe::ManutencaoInvoicesVinculadas(int acao) {
    if (!MainTable) return;
    if (!Q_ValoresAplicados.database()) Q_ValoresAplicados.setDatabase(DataBase());
    const bool temAtual = Q_ValoresAplicados.active() && !Q_ValoresAplicados.isEmpty();
    // Alter and delete work on the tab's current link: without one there is nothing to do.
    if (acao != 0 && !temAtual) return;
    if (acao == 2 && !Q_ValoresAplicados.fieldByName("DATA_LIQUIDACAO").isNull()) {
        ui::MessageDlg(QString::fromUtf8(exchange_contracts::vinculo::kJaLiquidado), ui::MsgType::Error,
                       ui::Buttons::Ok);
        return;
    }
    // A user who may not write the contract writes no link either, and the contract is not saved.
    if (SalvarBloqueado()) return;
    static constexpr regras::AcaoFilha kAcoes[] = {regras::AcaoFilha::IncluiInvoice, regras::AcaoFilha::AlteraInvoice,
                                                   regras::AcaoFilha::ExcluiInvoice};
    GravaContratoAntes(kAcoes[acao]);

    QPointer<TF_MovimentoContratoCambio> lista = ui::create<TF_MovimentoContratoCambio>(this);
    // Released and the tab read again however the action ends.
    const ui::ScopeExit fim{[this, lista] {
        ui::guard([&] {
            if (lista) ui::destroy(lista.data());
        });
        ui::guard([this] { AbreValoresAplicados(); });
    }};
    const text::Variant contrato = campo("ID_CONTRATO_CAMBIO").value();
    lista->ContratoAtual = [this] { return campo("ID_CONTRATO_CAMBIO").value(); };
    lista->Restringe("X.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO", "ID_CONTRATO_CAMBIO", contrato);
    lista->AbreEmpresas();
    lista->OperacaoContrato = campo("OPERACAO").asString();
    lista->EscolheEmpresa(campo("CODIGO_EMPRESA").asInteger());
    if (!Q_ValoresAplicados.active()) AbreValoresAplicados();
    if (Q_ValoresAplicados.active() && !Q_ValoresAplicados.isEmpty()) {
        const text::DateTime menor = text::dateOf(Q_ValoresAplicados.fieldByName("MENOR_DATA_MOVIMENTO").asDateTime());
        const text::DateTime maior = text::dateOf(Q_ValoresAplicados.fieldByName("MAIOR_DATA_MOVIMENTO").asDateTime());
        lista->DefinePeriodo(menor, maior);
        lista->Restringe("X.ID_MOVIMENTO_CONTRATO_CAMBIO = :ID_MOVIMENTO_CONTRATO_CAMBIO",
                         "ID_MOVIMENTO_CONTRATO_CAMBIO",
                         Q_ValoresAplicados.fieldByName("ID_MOVIMENTO_CONTRATO_CAMBIO").value());
        lista->DefineParametros(0, menor, maior);
    } else {
        const text::DateTime hoje = text::dateOf(DataHoraServidor());
        const text::DateTime inicio{hoje.days - 30};
        lista->DefinePeriodo(inicio, hoje);
        lista->DefineParametros(campo("CODIGO_EMPRESA").asInteger(), inicio, hoje);
    }
    lista->MainTable.open();
    TF_MovimentoContratoCambioDetalhe& editor = *lista->F_MovimentoContratoCambioDetalhe;
    switch (acao) {
    case 0: editor.NovoRegistro(lista->MainTable); break;
    case 1:
        lista->TF_EntryGrid5::B_AlteraClick(lista->B_Altera);
        editor.AlteraRegistro(lista->MainTable);
        break;
    default:
        lista->TF_EntryGrid5::B_ExcluiClick(lista->B_Exclui);
        editor.ExcluiRegistro(lista->MainTable, true, ui::mrNone);
        break;
    }
}
