#pragma once
// The contract detail screen: edits the current row of the contract list's main query (the
// contract row) through the generation-5 detail base. The header and the tabs "Geral" and
// "Liberação Crédito" are tables of cells (platform/ui/grid_table.h) in the constructor; the
// other tabs are places that their own units fill. The rules it applies are contrato_regras.h's.
#include "contrato_regras.h"
#include "desagio_regras.h"
#include "forms/C_DetailGrid5.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"

#include <QHBoxLayout>
#include <QPointer>
#include <functional>
#include <string>

class TF_ContratoCambioDetalheOrdemPagamento;
class TF_ContratoCambioDetalheMovimento;
class TF_Titulo_Pagar;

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

    // --- Invoices Vinculadas: the links and their totals ---------------------------------------
    // The contract's invoice links, one row per link, with the contract's totals on every row
    // (:OPERACAO, :MOEDA and :VALOR from the contract row as edited, :ID_CONTRATO_CAMBIO).
    db::Query Q_ValoresAplicados;
    ui::DataSource* DS_ValoresAplicados;
    // The captions follow the contract currency (atribuirCifraMoeda); the totals under them.
    ui::Label* lblTotalVinculado;
    ui::Label* lblDespesasFinanceiras;
    ui::Label* lblSaldoVincular;
    ui::Label* lblSaldoLiquidar;
    ui::DBNumEdit* edtTotalVinculado;       // TOTAL_APLICADO
    ui::DBNumEdit* edtDespesasFinanceiras;  // VALOR_DESPESAS
    ui::DBNumEdit* edtSaldoVincular;        // SALDO_APLICAR
    ui::DBNumEdit* edtSaldoLiquidar;        // SALDO_LIQUIDAR
    // Between the totals and the grid: the place of the tab's buttons.
    QHBoxLayout* BarraInvoicesVinculadas;
    ui::DBGrid* grdInvoicesVinculadas;
    static const char* const kValoresAplicadosSql;
    // Reopens the links for the contract row as it stands (its value, operation and currency).
    void AbreValoresAplicados();

private:
    void montaInvoicesVinculadas();
    void liberaInvoicesVinculadas();

public:
    // --- "Deságio" ------------------------------------------------------------------------------
    // The contract's invoice links with their interest, computed each time the tab opens. Cached
    // updates through an update object without statements: the interest stays in memory.
    db::Query Q_Desagio;
    db::UpdateSql Upd_Desagio;
    db::Query Q_CamposFormula;  // the routine's variables
    ui::DataSource* DS_Desagio;
    ui::DBGrid* grdDesagio;
    sheet::Workbook xls;  // evaluates the routine; a copy of the last link computed goes to its file
    // Showing: the workbook's file in the user's temporary folder, and the links read again
    // without computing.
    void DefineArquivoDesagio();
    void AbreDesagio();
    // Opening the tab: the links read again and each one's interest computed.
    void CalculaDesagio();
    void CriaDesagio();  // the tab's queries and grid, made with the screen

    // --- tab "Despesas Financeiras" -------------------------------------------------------------
    // The contract's financial expenses, edited one at a time in the movement editor, and the
    // totals of its expenses and bank movements against the contract value.
    ui::Label* lblValorContrato;
    ui::Label* lblValorMovimentoBancario;
    ui::Label* lblValorDespesasFinanceiras;
    ui::Label* lblValorAberto;
    ui::DBNumEdit* edtValorContrato;             // VALOR_TOTAL
    ui::DBNumEdit* edtValorMovimentoBancario;    // VALOR_MOEDA_CONTRATO
    ui::DBNumEdit* edtValorDespesasFinanceiras;  // VALOR_DESPESA_CONTRATO
    ui::DBNumEdit* edtValorAberto;               // VALOR_ABERTO
    ui::SpeedButton* b_AdicionaDespesa;
    ui::SpeedButton* b_AlteraDespesa;
    ui::SpeedButton* b_ExcluirDespesa;
    // Read-only; its context menu is the base's PopupMenu2, whose items work in bank-movement mode.
    ui::DBGrid* grdDespesasFinanceiras;
    ui::DataSource* DS_MovimentoContrato;
    ui::DataSource* DS_ValidaValorMovimento;
    // The contract's rows of one TIPO (:TIPO, :ID_CONTRATO_CAMBIO), cached, written by Upd_MovimentoContrato.
    db::Query Q_MovimentoContrato;
    db::UpdateSql Upd_MovimentoContrato;
    // The totals of the contract's rows in its currency, leaving out :ID_CONTRATO_CAMBIO_MOVIMENTO.
    db::Query Q_ValidaValorMovimento;
    // Created with this screen and kept for its lifetime.
    QPointer<TF_ContratoCambioDetalheMovimento> F_ContratoCambioDetalheMovimento;

    // Reopens the totals for the contract, leaving out none.
    void AtualizaTotalMovimento();
    // Reopens the totals for the contract, leaving out the row `idMovimento` (0: none).
    void AbreValidaValorMovimento(const text::Variant& idMovimento);
    // Opening the tab: the contract's expenses, the captions and the totals.
    void AbreDespesasFinanceiras();
    void FormataRodapeDespesas();
    void b_AdicionaDespesaClick(QObject* sender);
    void b_AlteraDespesaClick(QObject* sender);
    void b_ExcluirDespesaClick(QObject* sender);
    void Adiciona1Click(QObject* sender);
    void Modifica1Click(QObject* sender);
    void Exclui1Click(QObject* sender);
    void grdDespesasFinanceirasDblClick(QObject* sender);
    void Q_MovimentoContratoAfterInsert(db::Dataset& ds);

private:
    // The tab's controls and statements, the editor, the actions.
    void MontaDespesasFinanceiras();
    void CriaDespesasFinanceiras();
    void LiberaDespesasFinanceiras();
    void IncluiDespesa(bool despesa);
    void AlteraDespesa(bool despesa);
    void ExcluiDespesa();
    void preparaEditorDespesa(bool despesa);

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
    void atribuirCifraMoeda();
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

    // --- tab "Ordens Pagamento" -----------------------------------------------------------------
public:
    ui::SpeedButton* btnAdicionaOrdemPagamento;
    ui::SpeedButton* btnAlteraOrdemPagamento;
    ui::SpeedButton* btnExcluiOrdemPagamento;
    ui::DataSource* DS_OrdensPagamento;
    ui::DBGrid* grdOrdensPagamento;
    // The contract's payment-order links, cached; the editor saves one at a time.
    db::Query Q_OrdensPagamento;
    db::UpdateSql UPD_OrdensPagamento;
    // An item's links to every contract and its own value (:ID_ORDEM_PAGAMENTO_ITEM).
    db::Query Q_SaldoOrdemPagamentoItem;
    // The contract's links as counted: TOTAL_VALOR_VINCULADO at each opening, then each save of
    // the editor adds what it changed.
    double vValorTotalOrdensPagamento = 0;
    // Owned by this screen, kept for its lifetime.
    QPointer<TF_ContratoCambioDetalheOrdemPagamento> F_ContratoCambioDetalheOrdemPagamento;

    // The items that may be linked to the contract (:ID_CONTRATO_CAMBIO): those of sales orders
    // with an invoice linked to it, less the items its other links (not the link
    // :ID_ORDEM_PAGAMENTO_CONTRATO) already hold; `condicao` narrows them (OPI, OP: item, order).
    static std::string SqlItensCandidatos(std::string_view condicao);
    // Reopens the links for the contract, on the link `atual` when it is still there.
    void AbreOrdensPagamento(const text::Variant& atual = {});
    void btnAdicionaOrdemPagamentoClick(QObject* sender);
    void btnAlteraOrdemPagamentoClick(QObject* sender);
    void btnExcluiOrdemPagamentoClick(QObject* sender);
    void Q_OrdensPagamentoAfterOpen(db::Dataset& ds);
    void Q_OrdensPagamentoAfterInsert(db::Dataset& ds);

private:
    void montaOrdensPagamento();
    void criaOrdensPagamento();
    void liberaOrdensPagamento();

    // --- Invoices Vinculadas: the actions -------------------------------------------------------
public:
    ui::SpeedButton* btnInserirValoresAplicados;
    ui::SpeedButton* btnAlterarValoresAplicados;
    ui::SpeedButton* btnExcluirValoresAplicados;
    // Adds (0), alters (1) or deletes (2) a link through a link list made for the action alone.
    void ManutencaoInvoicesVinculadas(int acao);

private:
    QHBoxLayout* montaAcoesInvoices();

    // --- tab "Títulos a Pagar" ------------------------------------------------------------------
public:
    // The contract's automatic title and the titles linked to it (:ID_CONTRATO_CAMBIO), with a
    // tick per row (SELECAO) kept in the cache only.
    db::Query Q_TitulosPagarDesagio;
    ui::DataSource* DS_TitulosPagarDesagio;
    ui::SpeedButton* btnTitulosPagarDesagioAdicionar;
    ui::SpeedButton* btnTitulosPagarDesagioAlterar;
    ui::SpeedButton* btnTitulosPagarDesagioExcluir;
    ui::Edit* edtTitulosPagarDesagio;  // the key of a title to link
    ui::SpeedButton* btnPesqTitulosPagarDesagio;
    ui::Button* btnTitulosPagarDesagioAdicionarTitulo;  // "&Adiciona": links
    ui::Button* btnTitulosPagarDesagioExcluirTitulo;    // "&Exclui": unlinks the ticked titles
    ui::DBGrid* view_TitulosPagarDesagio;
    ui::Button* b_SelecionarTodos;
    ui::Button* b_DesmarcarTodos;
    ui::Button* b_InverterSelecao;
    ui::Panel* pnlLegendaTitulosPagar;

    // Reopens the tab's titles for the contract, on the title `chave` when it is there.
    void AbreTitulosPagarDesagio(const text::Variant& chave = {});
    void btnTitulosPagarDesagioAdicionarClick(QObject* sender);
    void btnTitulosPagarDesagioAlterarClick(QObject* sender);
    void btnTitulosPagarDesagioExcluirClick(QObject* sender);
    void btnPesqTitulosPagarDesagioClick(QObject* sender);
    void edtTitulosPagarDesagioChange(QObject* sender);
    void edtTitulosPagarDesagioExit(QObject* sender);
    void btnTitulosPagarDesagioAdicionarTituloClick(QObject* sender);
    void btnTitulosPagarDesagioExcluirTituloClick(QObject* sender);
    void b_SelecionarTodosClick(QObject* sender);
    void b_DesmarcarTodosClick(QObject* sender);
    void b_InverterSelecaoClick(QObject* sender);
    void Q_TitulosPagarDesagioBeforePost(db::Dataset& ds);

private:
    void montaTitulosPagar();
    void liberaTitulosPagar();
    void atualizaBotoesTitulos();
    // Runs `acao` on a title list made hidden for it, with this screen as owner, its Q_TituloPagar
    // open on the title `chave` (-1: none); the list is released and the tab read again, on the
    // title `posicao` (which the action may set), however the action ends. A title that does not
    // come back (not permitted to the user) stops the action with a box.
    void comListaTitulos(std::int64_t chave, text::Variant posicao,
                         const std::function<void(TF_Titulo_Pagar&, text::Variant& posicao)>& acao);
    void preparaNovoTitulo(db::Query& titulo, const text::Variant& especie, const std::string& usuario);
};
