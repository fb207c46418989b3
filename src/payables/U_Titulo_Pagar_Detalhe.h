#pragma once
// The payable-title detail screen: one title of the list's Q_TituloPagar entered or changed. It
// never owns the row: every data control binds to the list's DS_TituloPagar, and MainTable is the
// list's query. Its header, the tab "Documento" and the twelve further tabs are laid out here; the
// pages' own rows and handlers are filled by the units that own them.
#include <QGridLayout>
#include <QVBoxLayout>
#include <QImage>
#include <QPointer>
#include <string>

#include "custo_titulo.h"
#include "forms/C_DetailGrid2.h"
#include "payment_modalities/modalidade/linhas_modalidade.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/report/layout.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "titulo_dados.h"
#include "titulo_detalhe_regras.h"

class TF_Titulo_Pagar_Detalhe_Custo;
class TF_GerarParcelasContasPagar;
class TF_Titulo_Pagar_Detalhe_Ocorrencia;
class TF_Titulo_Pagar_Detalhe_Anexos;
class TF_Titulo_Pagar;

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2,
                                public payables::DetalheTitulo,
                                public modalidade::TituloDasLinhas {
public:
    // The controls bind to the list's data source.
    TF_Titulo_Pagar_Detalhe(QObject* owner, ui::DataSource* source);
    ~TF_Titulo_Pagar_Detalhe() override;

    void FormCreate() override;
    void FormDestroy() override;

    // The list that owns this screen and its dataset (set by the list).
    TF_Titulo_Pagar* Lista = nullptr;

    // --- header (Panel1) ----------------------------------------------------------------------
    ui::Panel* Panel1;
    ui::DBEdit* DBEdit20;  // CODIGO_EMPRESA
    ui::SpeedButton* b_Empresa;
    ui::DBEdit* DBEdit15;  // CODIGO_ESPECIE
    ui::SpeedButton* B_Especie;
    ui::DBEdit* DBEdit1;  // NUMERO_TITULO
    ui::DBEdit* DBEdit2;  // CODIGO_FORNECEDOR
    ui::SpeedButton* b_Fornecedor;
    ui::DBEdit* DBEdit13;  // CODIGO_EMPRESA_LOCAL
    ui::SpeedButton* B_Local;
    ui::Label* Label40;
    ui::DBEdit* DBEdit18;  // ID_CONTRATO, the supplier contract
    ui::SpeedButton* B_Contrato;
    ui::Label* lblDocumento;
    ui::DBEdit* dbdtDocumento;  // DOCUMENTO, the enrolment of an academic title
    ui::SpeedButton* b_Matricula;
    ui::DBRadioGroup* RG_Origem;
    ui::Label* Label32;

    // --- tabs ---------------------------------------------------------------------------------
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet1;  // "Documento"
    ui::TabSheet* TabSheet2;  // "Distribuição Financeira"
    ui::TabSheet* tbFavorecido;
    ui::TabSheet* TabSheet4;  // "Modalidade Pagamento"
    ui::TabSheet* TabSheet3;  // "Histórico Pagamento"
    ui::TabSheet* TabSheet5;  // "Ocorrências"
    ui::TabSheet* tabAnexos;
    ui::TabSheet* TabSheet6;  // "Nota Entrada" / "Compensação"
    ui::TabSheet* TabSheet7;  // "Histórico Cancelamento PagFor"
    ui::TabSheet* tbs_Conversao;
    ui::TabSheet* tabTitulosAdiantamento;
    ui::TabSheet* tbHistoricoCancelamentoBaixa;
    ui::TabSheet* tbsHistoricoAprovacao;

    // "Documento"
    ui::Label* Label6;            // "Emissão" (or "Movimento")
    ui::DBDateEdit* DBDateEdit1;  // DATA_EMISSAO
    ui::DBDateEdit* DBDateEdit2;  // DATA_VENCIMENTO_ORIGINAL
    ui::DBDateEdit* DBDateEdit3;  // DATA_VENCIMENTO
    ui::DBEdit* DBEdit4;          // CODIGO_INDICE, the currency
    ui::SpeedButton* b_indice;
    ui::DBNumEdit* DBEdit7;      // VALOR
    ui::DBNumEdit* DBEdit8;      // MULTA
    ui::DBNumEdit* dbMultaPerc;  // JUROS_MULTA
    ui::DBNumEdit* DBEdit9;      // MORA_DIARIA
    ui::DBNumEdit* dbMoraPerc;   // JUROS_MORA
    ui::DBNumEdit* DBEdit12;     // VALOR_JUROS
    ui::DBNumEdit* DBEdit14;     // DESPESAS
    ui::DBNumEdit* DBEdit16;     // DESCONTO_DIARIO
    ui::DBEdit* DBEdit10;        // CODIGO_BANCO
    ui::SpeedButton* b_Banco;
    ui::DBEdit* DBEdit11;              // NUMERO_TITULO_BANCO
    ui::DBNumEdit* AdrockDBCalcEdit4;  // DESCONTO
    ui::DBComboBox* DBComboBox1;       // DESC_TIPO_DESCONTO: "%" or "$"
    ui::DBDateEdit* DBDateEdit4;       // DATA_DESCONTO
    ui::DBNumEdit* dbEdtTaxaBoleto;    // TAXA_BOLETO
    ui::Label* Label45;                // the day's rate of a foreign currency
    ui::DBEdit* DBText28;              // COTACAO_DIA
    ui::Panel* pnlFechamentoCambio;
    ui::PageControl* pgcObservacao;
    ui::TabSheet* tsObservacao;
    ui::TabSheet* tsObservacaoPagEletronico;
    ui::DBMemo* edmObservacao;               // OBSERVACAO
    ui::DBMemo* edmObservacaoPagEletronico;  // OBSERVACAO_PAGFOR
    ui::Panel* pnlOrdemVenda;
    ui::DBEdit* edtOrdemExp;  // ID_ORDEM_VENDA

    // "Distribuição Financeira"
    ui::SpeedButton* b_adiciona;
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_exclui;
    ui::DBGrid* DBGrid2;
    ui::Panel* Panel12;  // the distribution table
    ui::Label* DBText12;  // what is left to distribute
    ui::Edit* Edit2;      // the distribution table's code
    ui::SpeedButton* SpeedButton4;  // its search
    ui::Label* lblTabelaRateio;     // its description
    ui::SpeedButton* SpeedButton5;  // includes its distribution

    // "Favorecido"
    ui::Label* lblCNPJ;

    // "Modalidade Pagamento"
    ui::DBGrid* DBGrid3;
    ui::SpeedButton* SpeedButton1;  // "Ad&iciona"
    ui::SpeedButton* SpeedButton2;  // "&Modifica"
    ui::SpeedButton* SpeedButton3;  // "Excl&ui"
    ui::PopupMenu* PopupMenu3;

    // "Ocorrências" and "Anexos"
    ui::SpeedButton* b_add_ocorrencia;
    ui::SpeedButton* b_del_ocorrencia;
    ui::DBGrid* DBGrid4;
    ui::PopupMenu* PopupMenu4;
    ui::MenuItem* AdicionaOcorrencia1;
    ui::MenuItem* ExcluiOcorrencia1;
    ui::SpeedButton* B_AdicionaAnexos;
    ui::SpeedButton* B_ModificaAnexos;
    ui::SpeedButton* B_ExcluiAnexos;
    ui::DBGrid* cxGridAnexos;
    ui::PopupMenu* PopupMenu5;
    ui::MenuItem* AdicionaAnexo1;
    ui::MenuItem* ModificaAnexo1;
    ui::MenuItem* ExcluiAnexo1;

    // "Nota Entrada"
    ui::Panel* p_Total;
    ui::GroupBox* gbNotaEntrada;
    ui::GroupBox* gbTipoBaixa;

    // "Documento": the exchange closing of a foreign title (in pnlFechamentoCambio)
    ui::DBDateEdit* cxDBDateEdit1;  // DATA_FECHAMENTO_CAMBIO
    ui::DBNumEdit* DBEdit3;         // VALOR_FECHAMENTO_CAMBIO

    // "Histórico Pagamento": the history grid and its summary panels
    ui::DBGrid* DBGrid1;
    ui::PopupMenu* PopupMenu6;
    ui::MenuItem* MenuItem6;  // "Imprime"
    ui::Panel* pnlResumoHistorico;
    ui::Panel* pLegenda;
    ui::Panel* pMoedaNacional;
    ui::Label* lbMoedaNacional;
    ui::Label* lbOriginal;
    ui::DBEdit* DBText7;  // VALOR_TITULO
    ui::Label* lbAtualizado;
    ui::DBEdit* DBText8;  // VALOR_ATUALIZADO
    ui::Label* LbNacional;
    ui::DBEdit* DBText9;  // valor_liquidado_n
    ui::Label* LbEstrangeira1;
    ui::DBEdit* DBText10;  // valor_liquidado1_e
    ui::Label* LbEstrangeira2;
    ui::DBEdit* DBText13;  // valor_liquidado2_e
    ui::Label* lbEmAberto;
    ui::DBEdit* DBText11;  // what is open: the history's, else the title's updated value
    ui::Panel* pMoedaEstrangeira;
    ui::Label* lbMoedaEstrangeira;
    ui::Panel* pCotacao;
    ui::SpeedButton* b_imprimir;

    // "Histórico Cancelamento PagFor" and "Histórico Aprovação"
    ui::DBGrid* DBGridCancelamentoPagFor;
    ui::DBGrid* DBGridHistoricoAprovacao;

    // --- toolbar ------------------------------------------------------------------------------
    QFrame* ToolButton1;  // the divider before the instalment button
    ui::SpeedButton* b_parcela;

    // --- data ---------------------------------------------------------------------------------
    db::Query Q_Total;  // the compensation totals
    // The payment-modality rows (the modality module's), under their own names here too.
    modalidade::LinhasModalidade Modalidades{this, *this};
    db::Query& Q_Titulo_Modalidade = Modalidades.Q_Titulo_Modalidade;
    ui::DataSource*& DS_Titulo_Modalidade = Modalidades.DS_Titulo_Modalidade;
    db::Query& Q_Total_Modalidade = Modalidades.Q_Total_Modalidade;
    db::Query Q_Custo_Titulo_Pagar_;
    ui::DataSource* DS_Custo_Titulo_Pagar;
    db::UpdateSql Upd_Custo_Titulo_Pagar;
    db::Query Q_Total_Custo;
    ui::DataSource* DS_Total_Custo;
    db::Query Q_HistoricoOcorrencia;
    db::UpdateSql Upd_HistoricoOcorrencia;
    ui::DataSource* DS_HistoricoOcorrencia;
    db::Query Q_TituloPagarAnexos;
    db::UpdateSql UPD_TituloPagarAnexos;
    ui::DataSource* DS_TituloPagarAnexos;
    // The incoming invoices linked to the title, by their due dates.
    db::Query Q_NotaEntrada;
    db::Query Q_TipoBaixa;
    // The title's company's parameters: how many financial approvals it asks.
    db::Query Q_Parametros;
    db::Query Q_HistoricoAprovacao;
    db::Query Q_HistoricoCancelamentoPagFor;
    db::Query Q_HistoricoCancelamento;
    db::Query Q_ConversaoOrigem;
    db::Query Q_ConversaoDestino;
    db::Query Q_TitulosAdiantamento;

    // The payment history and its totals, the day's exchange values, the net value on the server.
    db::Query Q_Baixa;
    ui::DataSource* DSQ_Baixa;
    db::Query Q_ConfigKorva;
    db::Query Q_Resumo;
    ui::DataSource* DS_Resumo;
    db::Query Q_Cotacao;
    db::Query Q_ValorAtualizado;
    ui::DataSource* DS_HistoricoAprovacao;
    ui::DataSource* DS_HistoricoCancelamentoPagFor;

    // --- fields -------------------------------------------------------------------------------
    // True when the screen opens for entry; false when it only shows the title.
    bool AtivaOuDesativa = true;
    int oldOrigem = -1;
    std::string sql_baixa;
    int gerou_parcela = 0;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    // The third column of DBGrid2 after the showing: "Conta Contábil" or "Empenho".
    std::string tituloColunaCusto = "Empenho";

    // --- operations ---------------------------------------------------------------------------
    // Saves the title's cached updates without a transaction of its own and puts it back into edit.
    void Gravar(db::Query& ds);
    // The base's save, refused silently while the title is only shown.
    void Grava() override;
    // Whether the title's distribution adds up to its value; false after the refusal was shown.
    bool Verifica_Rateio();
    // The user's right over the distribution for the action (0 add, 1 alter, 2 delete): true, or
    // the refusal shown and a silent abort.
    bool VerificaPermissaoDistribuicao(int acao);
    // The cost rows and their totals read again for the title.
    void AbreCustos();
    void AbreTotalCusto();
    // The user's local collection company for an incoming-invoice title: filled and locked when
    // one is configured; true then.
    bool LocalCobrancaDoUsuario();
    void ContaTitulosCompensados();

    // --- net value, exchange closing and payment history --------------------------------------
    // The title's net value today, on the workstation's date; 0 once written off.
    double CalculaValorLiquidoLocal();
    // The updated value from the database and the net value, while the title is in edit or insert.
    void Calcula_Valor_Liquido();
    // The gross amount of the payments not tied to a modality row; the history stays so filtered
    // until it is opened again.
    double FiltraBaixasPorModalidade();
    // Shows the exchange-closing panel for a foreign title; a national one gets no closing.
    void HabilitaFechamentoCambio();
    // The symbol of a currency, "" when there is none.
    std::string BuscaCifraMoeda(const text::Variant& codigo);
    // The currency's value today on the server; 1 when there is none.
    double CotacaoIndice(const text::Variant& codigo);
    void AjustaPaineisMoeda(bool estrangeira);
    // The history tab's queries opened and its captions set (part of the showing).
    void MostraHistoricoPagamento();
    // The captions as designed again (part of the close).
    void RestauraLegendasHistorico();
    // The currency panels for the title's currency (the tab change and the currency's exit).
    void AjustaPaineisDaMoedaDoTitulo();
    // The printed history's layout from the screen as it stands.
    report::Document PreparaHistoricoPagamento();
    void Q_BaixaAfterOpen(db::Dataset& ds);
    void Q_ResumoAfterOpen(db::Dataset& ds);
    void b_imprimirClick(QObject* sender);

    // --- handlers -----------------------------------------------------------------------------
    void FormShow(QObject* sender) override;
    void FormClose(QObject* sender, ui::CloseAction& action) override;
    void B_NovoClick(QObject* sender) override;
    void B_GravaClick(QObject* sender) override;
    void b_parcelaClick(QObject* sender);
    // After the instalments: the title of that key read into the list's row, in edit, on every page.
    void MostraParcela(std::int64_t chaveTitulo);
    void PageControl1Change(QObject* sender);
    void RG_OrigemEnter(QObject* sender);
    void RG_OrigemExit(QObject* sender);
    void RG_OrigemClick(QObject* sender);
    void RG_OrigemChange(QObject* sender);
    void SpeedButton1Click(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void SpeedButton3Click(QObject* sender);
    // "Distribuição Financeira"
    void Q_Custo_Titulo_PagarAfterOpen(db::Dataset& ds);
    void Q_Custo_Titulo_PagarAfterInsert(db::Dataset& ds);
    void Q_Custo_Titulo_PagarBeforePost(db::Dataset& ds);
    void Q_Custo_Titulo_PagarAfterPost(db::Dataset& ds);
    void Q_Custo_Titulo_PagarBeforeDelete(db::Dataset& ds);
    void Q_Custo_Titulo_PagarAfterScroll(db::Dataset& ds);
    void Q_Total_CustoAfterOpen(db::Dataset& ds);
    void b_adicionaClick(QObject* sender);
    void b_modificaClick(QObject* sender);
    void b_excluiClick(QObject* sender);
    void DBGrid2DblClick(QObject* sender);
    void SpeedButton4Click(QObject* sender);
    void SpeedButton5Click(QObject* sender);

    // Occurrences and attachments (titulo_detalhe_ocorrencias.cpp).
    // Brings back what the database's occurrence logic changed in the title, without writing it,
    // and locks the title's key fields.
    void RecarregaTituloAposOcorrencia();
    void b_add_ocorrenciaClick(QObject* sender);
    void b_del_ocorrenciaClick(QObject* sender);
    void Q_HistoricoOcorrenciaAfterInsert(db::Dataset& ds);
    void Q_HistoricoOcorrenciaBeforePost(db::Dataset& ds);
    void Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& ds);
    void DBGrid4CellClick(int coluna);
    void tabAnexosShow(QObject* sender);
    void Q_TituloPagarAnexosAfterOpen(db::Dataset& ds);
    void B_AdicionaAnexosClick(QObject* sender);
    void B_ModificaAnexosClick(QObject* sender);
    void B_ExcluiAnexosClick(QObject* sender);
    void cxGridAnexosDBTVDblClick(QObject* sender);
    void Q_TituloPagarAnexosAfterInsert(db::Dataset& ds);
    void Q_TituloPagarAnexosBeforePost(db::Dataset& ds);
    void Q_TituloPagarAnexosAfterPost(db::Dataset& ds);
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(QObject* sender);

    // --- payee, incoming invoices, conversion, advance titles and cancelled settlements -------
    // (U_Titulo_Pagar_Detalhe_Favorecido.cpp)
    ui::DBEdit* edtFavorecido;  // CODIGO_FAVORECIDO, a supplier code
    ui::SpeedButton* btnFavorecido;
    ui::DBEdit* edtCGCFavorecido;  // CGC_FAVORECIDO under the configured mask
    ui::DataSource* DS_NotaEntrada;
    ui::DBGrid* dbgNotaEntrada;
    ui::SpeedButton* SpeedButton6;         // "&Vencimentos"
    ui::SpeedButton* B_AnexosNotaEntrada;  // " &Anexos"
    ui::PopupMenu* PopupMenuNotaEntrada;
    ui::MenuItem* Vencimentos1;
    ui::DataSource* DS_Total;
    ui::DataSource* DS_TipoBaixa;
    ui::DBGrid* dbgTipoBaixa;
    ui::DataSource* DS_ConversaoOrigem;
    ui::DataSource* DS_ConversaoDestino;
    ui::DBGrid* dbg_Origem;
    ui::DBGrid* dbg_Destino;
    ui::DataSource* DS_TitulosAdiantamento;
    ui::DBGrid* dbgTitulosAdiantamento;
    ui::DataSource* DS_HistoricoCancelamento;
    ui::DBGrid* dbgHistoricoCancelamento;
    // The configured edit mask of a person type's document.
    db::Query Q_Aux;

    void montaFavorecido(ui::DataSource* source);
    void edtFavorecidoExit(QObject* sender);
    void btnFavorecidoClick(QObject* sender);
    void edtFavorecidoKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    // The payee document's caption and mask for a person type ("J" or "F").
    void MostraDocumentoFavorecido(const std::string& tipoPessoa);
    void Q_NotaEntradaBeforeOpen(db::Dataset& ds);
    void Q_NotaEntradaAfterOpen(db::Dataset& ds);
    void Q_NotaEntradaAfterScroll(db::Dataset& ds);
    void SpeedButton6Click(QObject* sender);
    void B_AnexosNotaEntradaClick(QObject* sender);
    void Q_TipoBaixaAfterOpen(db::Dataset& ds);
    void Q_TotalAfterOpen(db::Dataset& ds);
    void Q_ConversaoAfterOpen(db::Dataset& ds);
    void Q_TitulosAdiantamentoAfterOpen(db::Dataset& ds);
    void Q_HistoricoCancelamentoAfterOpen(db::Dataset& ds);

    // --- what the dataset's handlers call -----------------------------------------------------
    void HabilitaDBDateEdit1(bool habilita) override;
    void FocaControle(const std::string& nome) override;
    void BloqueiaDBEdit20() override;
    void HabilitaRG_Origem(bool habilita) override;
    void HabilitaItemRG_Origem(const std::string& codigo, bool habilita) override;
    void lblOrdemVendaMostra(const std::string& descricao) override;
    const db::Dataset* Q_Custo_Titulo_Pagar() const override { return &Q_Custo_Titulo_Pagar_; }
    // Called from an after-post, it waits until that save has applied its rows and committed.
    void GeraCustoTituloPagar() override;
    void desabilita_origem_avulso() override;
    std::optional<std::string> PrazoMinimoAoGravar() override;

    // --- payment-modality rows (titulo_detalhe_modalidades.cpp) ---------------------------------
    db::UpdateSql& Upd_Titulo_Modalidade = Modalidades.Upd_Titulo_Modalidade;
    // The rows opened: the wallet value and the payee's controls follow them.
    void Q_Titulo_ModalidadeAfterOpen(db::Dataset& ds);
    // What the rows read of the title.
    db::Query* LinhaTitulo() const override;
    ui::DataSource* FonteTitulo() const override;
    std::int64_t ChaveTitulo() const override;
    void LinhasAbertas(db::Dataset& ds) override;
    // The rows and their totals read again for the title; gravaCarteira false: the opening saves
    // no wallet value (the title screen's own showing).
    void reabreModalidades(bool gravaCarteira = true);
    bool gravaCarteira_ = true;

private:
    void ligaModalidades();
    void liberaModalidades();
    void montaCabecalho(ui::DataSource* source);
    void montaDocumento(ui::DataSource* source);
    void montaAbas();
    void montaOrigens();
    void montaOcorrenciasEAnexos();
    void ligaOcorrenciasEAnexos();
    // The title saved as an occurrence asks before it is added or deleted; false: the action stops.
    bool gravaParaOcorrencia(bool inclusao);
    void reabreOcorrencias();
    void reabreAnexos();
    // The attachment's file written into its row, inside the attachment's save.
    void gravaArquivoAnexo();

    db::Query& titulo() const;
    std::int64_t chave() const;
    bool listaVisivel() const;
    // The showing's control states, planned from the title and applied to the widgets.
    payables::detalhe::Entrada entradaExibicao();
    payables::detalhe::Estados estadosAtuais() const;
    std::vector<bool> botoesOrigem() const;
    void aplica(const payables::detalhe::Estados& estados);
    void aplicaBotoesOrigem(const std::vector<bool>& botoes);
    // Gives back what the taxation lock of the last showing took away.
    void devolveTributacao();
    void avisaPedidoCheque();
    // The unlink of the title's incoming invoices, held until the title's next save.
    void desvinculaNotas();
    void desvinculoDesfeito();
    // The minimum due days of the title as it stands; at a save its cost rows' minimum counts.
    payables::detalhe::PrazoMinimo prazoMinimo(bool aoGravar);
    // The close's check of the minimum due days; true when it refused (its box shown).
    bool prazoMinimoRecusado();
    // The list searched again for every company's open titles, the new instalments among them.
    void recarregaListaParcelas();
    // The per-title queries of the showing, for the title now in the row.
    void reabrePaginasDoTitulo();
    void reabreVinculosDoTitulo();

    // The cost distribution's section.
    void montaDistribuicao(QVBoxLayout* pagina);
    void mostraColunasCusto();
    // The label beside the table's code shows the table's description.
    void mostraTabelaRateio();
    payables::custo::Titulo tituloCusto() const;
    // Runs the generation asked for while a save was under way, once the save is done.
    void geraCustoPendente();
    void geraCusto();
    bool gerandoCusto_ = false;
    bool geracaoPendente_ = false;
    void montaHistorico(ui::DataSource* source);
    void abreBaixa();
    ui::DataSource* fonteTitulo_ = nullptr;
    bool logoHistoricoCarregado_ = false;  // loaded once, as the report's picture of tag 0
    QImage logoHistorico_;

    bool utilizaAcademico_ = false;
    // The controls that follow the origin, set from the title's row as its origin group shows it:
    // at every showing and whenever the row or its origin changes (`sempre`: even unchanged).
    void origemDaLinha(bool sempre);
    QPointer<ui::DataSource> fonteOrigem_;
    int ouvinteOrigem_ = 0;
    std::optional<std::pair<std::string, bool>> origemMostrada_;  // origin, exchange-contract title
    std::vector<payables::detalhe::Restauro> restauroTributacao_;
    bool desvinculoPendente_ = false;
    std::string origemAnterior_;

    // --- field lookups and exits (U_Titulo_Pagar_Detalhe_Campos.cpp) -------------------------
public:
    ui::Label* lblOrdemVenda;        // the sales order's description
    ui::SpeedButton* btnOrdemVenda;  // its search
    // Refuses a company not permitted to the user: the control takes the focus and
    // "Empresa não permitida!" is raised.
    void ValidaEmpresaPermitida(const text::Variant& empresa, QWidget* controle);
    void b_EmpresaClick(QObject* sender);
    void B_LocalClick(QObject* sender);
    void B_EspecieClick(QObject* sender);
    void b_FornecedorClick(QObject* sender);
    void b_indiceClick(QObject* sender);
    void b_BancoClick(QObject* sender);
    void B_ContratoClick(QObject* sender);
    void b_MatriculaClick(QObject* sender);
    void btnOrdemVendaClick(QObject* sender);
    void DBEdit20Exit(QObject* sender);
    void DBEdit13Exit(QObject* sender);
    void DBEdit15Exit(QObject* sender);
    void DBEdit2Exit(QObject* sender);
    void DBEdit10Exit(QObject* sender);
    void DBEdit4Exit(QObject* sender);
    void DBEdit1Exit(QObject* sender);
    void DBDateEdit2Exit(QObject* sender);
    void DBDateEdit3Exit(QObject* sender);
    void DBEdit18Exit(QObject* sender);
    void edtOrdemExpExit(QObject* sender);
    // The value and the exchange closing's value: cost rows, percentages and a new title's amounts.
    void DBEdit7Exit(QObject* sender);
    void dbEdtTaxaBoletoExit(QObject* sender);
    void DBComboBox1Exit(QObject* sender);
    void Q_CotacaoBeforeOpen(db::Dataset& ds);
    void Q_CotacaoAfterOpen(db::Dataset& ds);
    void Q_ParametrosBeforeOpen(db::Dataset& ds);
    void DBGrid3DblClick(QObject* sender);

private:
    void montaCampos();
    // The exit of a money or date field (see payables::campos::saida).
    void saidaValor(int campo);
    // The discount date cleared, and focused, when it lies after the due date; true then.
    bool verificaDataDesconto();
    // True while the value's own exit runs: the cost generation leaves the focus where it is.
    bool saindoDoValor_ = false;
};

extern TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe;
