#pragma once
// The contract detail screen: edits the current row of the contract list's main query (the
// contract row) through the generation-5 detail base. The screen owns the contract row: the
// header and the tabs "Geral" and "Liberação Crédito" are tables of cells (platform/ui/grid_table.h)
// in its constructor, and the rules it applies are contrato_regras.h's. Each other tab has an
// owner of its own (aba_*.h) with its queries, statements, controls and handlers, which sees the
// screen only through tela_contrato.h; the screen keeps the tabs' component and handler names
// and forwards them to the owners.
#include "aba_desagio.h"
#include "aba_despesas_financeiras.h"
#include "aba_invoices_vinculadas.h"
#include "aba_ordens_pagamento.h"
#include "aba_titulos_pagar.h"
#include "contrato_regras.h"
#include "forms/C_DetailGrid5.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "tela_contrato.h"

#include <QGridLayout>
#include <QPointer>
#include <functional>
#include <string>

class TF_ContratoCambioDetalheOrdemPagamento;
class TF_ContratoCambioDetalheMovimento;

class TF_ContratoCambioDetalhe : public TF_DetailGrid5 {
public:
    explicit TF_ContratoCambioDetalhe(QObject* owner);
    ~TF_ContratoCambioDetalhe() override;

    void FormCreate() override;

    // --- header -------------------------------------------------------------------------------
    ui::DataSource* DS_MainTable;
    ui::Panel* Panel_Cabecalho;
    ui::DBEdit* DBEditID_CONTRATO_CAMBIO;
    ui::DBEdit* DBEditCODIGO_BANCO;
    ui::SpeedButton* SpeedButton1;
    ui::DBEdit* DBEditBANCO;
    ui::Label* lblNomeEmpresa;  // the company chosen in the list's company box
    ui::DBEdit* DBEdit1;        // NUMERO_CONTRATO
    ui::DBRadioGroup* cxDBRadioGroupOPERACAO;
    ui::DBEdit* DBEditCONTA_CORRENTE;
    ui::SpeedButton* SpeedButton3;
    ui::DBEdit* DBEditDESC_CONTA_CORRENTE;

    // --- tabs ---------------------------------------------------------------------------------
    ui::PageControl* PageControl1;
    ui::TabSheet* tsGeral;
    ui::TabSheet* tsLiberacaoCredito;
    ui::TabSheet* tsDespesasFinanceiras;
    ui::TabSheet* tsInvoicesVinculadas;
    ui::TabSheet* tsDesagio;
    ui::TabSheet* tsOrdensPagamento;
    ui::TabSheet* tsTitulosPagar;

    // "Geral"
    ui::DBDateEdit* DBDateEditDATA_CONTRATO;
    ui::DBNumEdit* DBEditVALOR_TOTAL;
    ui::DBNumEdit* DBEditVALOR_CAMBIO;
    ui::DBDateEdit* DBDateEditDATA_VALIDADE;
    ui::DBDateEdit* DBDateEditDATA_ENCERRAMENTO;
    ui::DBDateEdit* DBDateEditDATA_ENTREGA_DOCUMENTOS;
    ui::DBEdit* DBEditMOEDA;
    ui::SpeedButton* SpeedButton2;
    ui::DBEdit* DBEditINDICE;
    ui::DBMemo* DBMemoOBSERVACAO;
    ui::DBNumEdit* DBEditVALOR_TOTAL_CONVERSAO;
    ui::DBNumEdit* NumEditProdutoFinanceiro;
    ui::SpeedButton* BtnBuscaProdutoFinanceiro;
    ui::DBEdit* DBEditPRODUTO_FINANCEIRO;

    // "Liberação Crédito"
    ui::Label* Label18;  // "Conta Contábil" or "Empenho"
    ui::DBEdit* DBEditCODIGO_CONTA_CONTABIL;
    ui::SpeedButton* SpeedButton4;
    ui::DBEdit* DBEditDESC_CONTA_CONTABIL;
    ui::DBEdit* DBEditCODIGO_HISTORICO;
    ui::SpeedButton* SpeedButton5;
    ui::DBEdit* DBEditDESC_HISTORICO;
    ui::DBDateEdit* cxDBDateEdit1;  // DATA_CREDITO
    ui::DBEdit* DBEditCODIGO_OBJETO_CUSTO;
    ui::SpeedButton* b_objeto_custo;
    ui::DBEdit* DBEditDESC_OBJETO_CUSTO;
    ui::GroupBox* GroupBoxMovimentoBancario;
    ui::Label* lblValorContratoCC;
    ui::Label* lblValorDesagio;
    ui::Label* lblValorLiquido;
    ui::DBNumEdit* DBEditVALOR_CONTRATO_CC;
    ui::DBNumEdit* edtValorDesagioMovimentoBancario;
    ui::DBNumEdit* DBEditVALOR_LIQUIDO_CONTRATO_CC;

public:
    // --- state --------------------------------------------------------------------------------
    // The name of the company the owner chose, shown in the header; set by the owner.
    std::function<QString()> NomeEmpresa;
    // The configuration's plano_contas_unificado, read at every showing: 1 unified chart.
    int plano_contas_unificado = 0;
    db::Query Q_ContaContabil;
    db::Query Q_ProdutoFinanceiro;

    // --- routines -----------------------------------------------------------------------------
    // The contract's save checks (see contrato_regras.h), run by the list's before-post event: a
    // failing check shows its message, focuses the field and aborts the post silently.
    void VerificaGravacao(db::Dataset& contrato);
    // Before an action on the contract's child rows: saves the contract when the action asks for
    // it in the contract's state (regras::gravacaoAntes) and puts it back into edit where the
    // action needs it. A refused or failed save raises, which stops the action; a contract only
    // shown is left as it is.
    void GravaContratoAntes(exchange_contracts::regras::AcaoFilha acao);
    void verifica_conta_contabil(const text::Variant& codigo_empenho);
    void alimentaInformacoesProduto();
    bool ValidaPrenchimentoCamposProdutoFinanceiro();
    void LimpaCamposProdutoFinanceiro();
    void atribuirCifraMoeda() { invoices_.atribuirCifraMoeda(); }
    void atribuirCifraMovimentoBancario();
    void atualizaValoresMovimentoBancario();
    void CalculaValorConversao();

    // --- searches: the choice of the dialog, null when left without one ----------------------
    text::Variant PesquisaBanco();
    text::Variant PesquisaMoeda();
    text::Variant PesquisaContaCorrente();
    text::Variant PesquisaContaContabil();
    text::Variant PesquisaHistorico();
    text::Variant PesquisaObjetoCusto();
    void ContaCorrenteSemEscolha();

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    void PageControl1Change(QObject* sender);
    void cxDBRadioGroupOPERACAOClick(QObject* sender);
    void DBEditCODIGO_BANCOExit(QObject* sender);
    void DBEditMOEDAExit(QObject* sender);
    void DBEditCONTA_CORRENTEExit(QObject* sender);
    void DBEditCODIGO_CONTA_CONTABILExit(QObject* sender);
    void DBEditCODIGO_HISTORICOExit(QObject* sender);
    void DBEditCODIGO_OBJETO_CUSTOExit(QObject* sender);
    void BtnBuscaProdutoFinanceiroClick(QObject* sender);
    void NumEditProdutoFinanceiroExit(QObject* sender);
    void DBDateEditDATA_CONTRATOChange(QObject* sender);
    void DBDateEditDATA_CONTRATOExit(QObject* sender);
    void DBEditVALOR_TOTALExit(QObject* sender);
    void DBEditVALOR_CAMBIOExit(QObject* sender);
    void edtValorDesagioMovimentoBancarioExit(QObject* sender);

private:
    db::Field& campo(std::string_view name) const;
    bool emEdicao() const;
    void garanteEdicao();
    void abreProduto(const text::Variant& idProduto);
    void bloqueiaCampos(bool alterando);
    // A failed save check: the box, the tab, the focus, then the post is cancelled.
    [[noreturn]] void recusaGravacao(const exchange_contracts::regras::Recusa& recusa);
    // A code edit with its search button: the button writes the search's choice into the field
    // and runs the field's exit (or `semEscolha` when there is no choice); F3 in the edit presses it.
    void ligaBusca(ui::SpeedButton* botao, ui::DBEdit* codigo, const char* field,
                   text::Variant (TF_ContratoCambioDetalhe::*pesquisa)(),
                   void (TF_ContratoCambioDetalhe::*saida)(QObject*),
                   void (TF_ContratoCambioDetalhe::*semEscolha)() = nullptr);

    // --- the tabs' owners ---------------------------------------------------------------------
    // What the tabs see of the screen; made first, the owners keep a reference to it.
    exchange_contracts::TelaContrato tela_;
    exchange_contracts::AbaInvoicesVinculadas invoices_{tela_};
    exchange_contracts::AbaDesagio desagio_{tela_};
    exchange_contracts::AbaDespesasFinanceiras despesas_{tela_};
    exchange_contracts::AbaOrdensPagamento ordens_{tela_};
    exchange_contracts::AbaTitulosPagar titulos_{tela_};

public:
    // The tabs' components are the owners' (the screen's pointers are set once they are made),
    // their datasets and values are the owners' through references.

    // --- "Invoices Vinculadas" (aba_invoices_vinculadas.h) --------------------------------------
    static const char* const& kValoresAplicadosSql;
    db::Query& Q_ValoresAplicados{invoices_.Q_ValoresAplicados};
    ui::DataSource* DS_ValoresAplicados = nullptr;
    ui::Label* lblTotalVinculado = nullptr;
    ui::Label* lblDespesasFinanceiras = nullptr;
    ui::Label* lblSaldoVincular = nullptr;
    ui::Label* lblSaldoLiquidar = nullptr;
    ui::DBNumEdit* edtTotalVinculado = nullptr;
    ui::DBNumEdit* edtDespesasFinanceiras = nullptr;
    ui::DBNumEdit* edtSaldoVincular = nullptr;
    ui::DBNumEdit* edtSaldoLiquidar = nullptr;
    QGridLayout* BarraInvoicesVinculadas = nullptr;
    ui::DBGrid* grdInvoicesVinculadas = nullptr;
    ui::SpeedButton* btnInserirValoresAplicados = nullptr;
    ui::SpeedButton* btnAlterarValoresAplicados = nullptr;
    ui::SpeedButton* btnExcluirValoresAplicados = nullptr;
    void AbreValoresAplicados() { invoices_.AbreValoresAplicados(); }
    void ManutencaoInvoicesVinculadas(int acao) { invoices_.ManutencaoInvoicesVinculadas(acao); }

    // --- "Deságio" (aba_desagio.h) --------------------------------------------------------------
    db::Query& Q_Desagio{desagio_.Q_Desagio};
    db::UpdateSql& Upd_Desagio{desagio_.Upd_Desagio};
    db::Query& Q_CamposFormula{desagio_.Q_CamposFormula};
    ui::DataSource* DS_Desagio = nullptr;
    ui::DBGrid* grdDesagio = nullptr;
    sheet::Workbook& xls{desagio_.xls};
    void DefineArquivoDesagio() { desagio_.DefineArquivoDesagio(); }
    void AbreDesagio() { desagio_.AbreDesagio(); }
    void CalculaDesagio() { desagio_.CalculaDesagio(); }

    // --- "Despesas Financeiras" (aba_despesas_financeiras.h) ----------------------------------
    ui::Label* lblValorContrato = nullptr;
    ui::Label* lblValorMovimentoBancario = nullptr;
    ui::Label* lblValorDespesasFinanceiras = nullptr;
    ui::Label* lblValorAberto = nullptr;
    ui::DBNumEdit* edtValorContrato = nullptr;
    ui::DBNumEdit* edtValorMovimentoBancario = nullptr;
    ui::DBNumEdit* edtValorDespesasFinanceiras = nullptr;
    ui::DBNumEdit* edtValorAberto = nullptr;
    ui::SpeedButton* b_AdicionaDespesa = nullptr;
    ui::SpeedButton* b_AlteraDespesa = nullptr;
    ui::SpeedButton* b_ExcluirDespesa = nullptr;
    ui::DBGrid* grdDespesasFinanceiras = nullptr;
    ui::DataSource* DS_MovimentoContrato = nullptr;
    ui::DataSource* DS_ValidaValorMovimento = nullptr;
    db::Query& Q_MovimentoContrato{despesas_.Q_MovimentoContrato};
    db::UpdateSql& Upd_MovimentoContrato{despesas_.Upd_MovimentoContrato};
    db::Query& Q_ValidaValorMovimento{despesas_.Q_ValidaValorMovimento};
    QPointer<TF_ContratoCambioDetalheMovimento>& F_ContratoCambioDetalheMovimento{
        despesas_.F_ContratoCambioDetalheMovimento};
    void AtualizaTotalMovimento() { despesas_.AtualizaTotalMovimento(); }
    void AbreValidaValorMovimento(const text::Variant& idMovimento) { despesas_.AbreValidaValorMovimento(idMovimento); }
    void AbreDespesasFinanceiras() { despesas_.AbreDespesasFinanceiras(); }
    void FormataRodapeDespesas() { despesas_.FormataRodapeDespesas(); }
    void b_AdicionaDespesaClick(QObject* sender) { despesas_.b_AdicionaDespesaClick(sender); }
    void b_AlteraDespesaClick(QObject* sender) { despesas_.b_AlteraDespesaClick(sender); }
    void b_ExcluirDespesaClick(QObject* sender) { despesas_.b_ExcluirDespesaClick(sender); }
    void Adiciona1Click(QObject* sender) { despesas_.Adiciona1Click(sender); }
    void Modifica1Click(QObject* sender) { despesas_.Modifica1Click(sender); }
    void Exclui1Click(QObject* sender) { despesas_.Exclui1Click(sender); }
    void grdDespesasFinanceirasDblClick(QObject* sender) { despesas_.grdDespesasFinanceirasDblClick(sender); }
    void Q_MovimentoContratoAfterInsert(db::Dataset& ds) { despesas_.Q_MovimentoContratoAfterInsert(ds); }

    // --- "Ordens Pagamento" (aba_ordens_pagamento.h) -------------------------------------------
    ui::SpeedButton* btnAdicionaOrdemPagamento = nullptr;
    ui::SpeedButton* btnAlteraOrdemPagamento = nullptr;
    ui::SpeedButton* btnExcluiOrdemPagamento = nullptr;
    ui::DataSource* DS_OrdensPagamento = nullptr;
    ui::DBGrid* grdOrdensPagamento = nullptr;
    db::Query& Q_OrdensPagamento{ordens_.Q_OrdensPagamento};
    db::UpdateSql& UPD_OrdensPagamento{ordens_.UPD_OrdensPagamento};
    db::Query& Q_SaldoOrdemPagamentoItem{ordens_.Q_SaldoOrdemPagamentoItem};
    double& vValorTotalOrdensPagamento{ordens_.vValorTotalOrdensPagamento};
    QPointer<TF_ContratoCambioDetalheOrdemPagamento>& F_ContratoCambioDetalheOrdemPagamento{
        ordens_.F_ContratoCambioDetalheOrdemPagamento};
    void AbreOrdensPagamento(const text::Variant& atual = {}) { ordens_.AbreOrdensPagamento(atual); }
    void btnAdicionaOrdemPagamentoClick(QObject* sender) { ordens_.btnAdicionaOrdemPagamentoClick(sender); }
    void btnAlteraOrdemPagamentoClick(QObject* sender) { ordens_.btnAlteraOrdemPagamentoClick(sender); }
    void btnExcluiOrdemPagamentoClick(QObject* sender) { ordens_.btnExcluiOrdemPagamentoClick(sender); }
    void Q_OrdensPagamentoAfterOpen(db::Dataset& ds) { ordens_.Q_OrdensPagamentoAfterOpen(ds); }
    void Q_OrdensPagamentoAfterInsert(db::Dataset& ds) { ordens_.Q_OrdensPagamentoAfterInsert(ds); }

    // --- "Títulos a Pagar" (aba_titulos_pagar.h) -----------------------------------------------
    db::Query& Q_TitulosPagarDesagio{titulos_.Q_TitulosPagarDesagio};
    ui::DataSource* DS_TitulosPagarDesagio = nullptr;
    ui::SpeedButton* btnTitulosPagarDesagioAdicionar = nullptr;
    ui::SpeedButton* btnTitulosPagarDesagioAlterar = nullptr;
    ui::SpeedButton* btnTitulosPagarDesagioExcluir = nullptr;
    ui::Edit* edtTitulosPagarDesagio = nullptr;
    ui::SpeedButton* btnPesqTitulosPagarDesagio = nullptr;
    ui::Button* btnTitulosPagarDesagioAdicionarTitulo = nullptr;
    ui::Button* btnTitulosPagarDesagioExcluirTitulo = nullptr;
    ui::DBGrid* view_TitulosPagarDesagio = nullptr;
    ui::Button* b_SelecionarTodos = nullptr;
    ui::Button* b_DesmarcarTodos = nullptr;
    ui::Button* b_InverterSelecao = nullptr;
    ui::Panel* pnlLegendaTitulosPagar = nullptr;
    void AbreTitulosPagarDesagio(const text::Variant& chave = {}) { titulos_.AbreTitulosPagarDesagio(chave); }
    void btnTitulosPagarDesagioAdicionarClick(QObject* s) { titulos_.btnTitulosPagarDesagioAdicionarClick(s); }
    void btnTitulosPagarDesagioAlterarClick(QObject* s) { titulos_.btnTitulosPagarDesagioAlterarClick(s); }
    void btnTitulosPagarDesagioExcluirClick(QObject* s) { titulos_.btnTitulosPagarDesagioExcluirClick(s); }
    void btnPesqTitulosPagarDesagioClick(QObject* s) { titulos_.btnPesqTitulosPagarDesagioClick(s); }
    void edtTitulosPagarDesagioChange(QObject* s) { titulos_.edtTitulosPagarDesagioChange(s); }
    void edtTitulosPagarDesagioExit(QObject* s) { titulos_.edtTitulosPagarDesagioExit(s); }
    void btnTitulosPagarDesagioAdicionarTituloClick(QObject* s) {
        titulos_.btnTitulosPagarDesagioAdicionarTituloClick(s);
    }
    void btnTitulosPagarDesagioExcluirTituloClick(QObject* s) { titulos_.btnTitulosPagarDesagioExcluirTituloClick(s); }
    void b_SelecionarTodosClick(QObject* s) { titulos_.b_SelecionarTodosClick(s); }
    void b_DesmarcarTodosClick(QObject* s) { titulos_.b_DesmarcarTodosClick(s); }
    void b_InverterSelecaoClick(QObject* s) { titulos_.b_InverterSelecaoClick(s); }
    void Q_TitulosPagarDesagioBeforePost(db::Dataset& ds) { titulos_.Q_TitulosPagarDesagioBeforePost(ds); }
};
