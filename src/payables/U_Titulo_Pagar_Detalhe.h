#pragma once
// The payable-title detail screen: one title of the list's Q_TituloPagar entered or changed. It
// never owns the row: every data control binds to the list's DS_TituloPagar, and MainTable is the
// list's query. The screen lays out its header and the tab "Documento" (tables of cells,
// platform/ui/grid_table.h) with their lookups and exits, shows, saves and closes the title; each
// other tab has an owner of its own (aba_*.h) with its queries, statements, controls and handlers,
// which sees the screen only through tela_titulo.h. The screen keeps the tabs' component and
// handler names and forwards them to the owners.
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "aba_distribuicao_financeira.h"
#include "aba_favorecido.h"
#include "aba_historico_pagamento.h"
#include "aba_modalidade_pagamento.h"
#include "aba_nota_entrada.h"
#include "aba_ocorrencias_anexos.h"
#include "aba_vinculos_titulo.h"
#include "forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/report/layout.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"
#include "tela_titulo.h"
#include "titulo_dados.h"
#include "titulo_detalhe_regras.h"

class TF_Titulo_Pagar;

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2, public payables::DetalheTitulo {
    // --- the tabs' owners ---------------------------------------------------------------------
    // What the tabs see of the screen; made first, the owners keep a reference to it.
    payables::TelaTitulo tela_;
    payables::AbaDistribuicaoFinanceira distribuicao_{tela_};
    payables::AbaHistoricoPagamento historico_{tela_};
    payables::AbaOcorrenciasAnexos ocorrencias_{tela_};
    payables::AbaFavorecido favorecido_{tela_};
    payables::AbaNotaEntrada notaEntrada_{tela_};
    payables::AbaVinculosTitulo vinculos_{tela_};
    payables::AbaModalidadePagamento modalidades_{tela_, this};

public:
    // The tabs' components are the owners' (the screen's pointers are set once they are made),
    // their datasets and values the owners' through references.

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


    // --- toolbar ------------------------------------------------------------------------------
    QFrame* ToolButton1;  // the divider before the instalment button
    ui::SpeedButton* b_parcela;

    // --- data ---------------------------------------------------------------------------------
    // The title's company's parameters: how many financial approvals it asks.
    db::Query Q_Parametros;


    // --- fields -------------------------------------------------------------------------------
    // True when the screen opens for entry; false when it only shows the title.
    bool AtivaOuDesativa = true;
    int oldOrigem = -1;
    int gerou_parcela = 0;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;

    // --- operations ---------------------------------------------------------------------------
    // Saves the title's cached updates without a transaction of its own and puts it back into edit.
    void Gravar(db::Query& ds);
    // The base's save, refused silently while the title is only shown.
    void Grava() override;
    // The user's local collection company for an incoming-invoice title: filled and locked when
    // one is configured; true then.
    bool LocalCobrancaDoUsuario();
    void ContaTitulosCompensados();

    // --- net value, exchange closing and the history tabs (aba_historico_pagamento.h) ---------
    ui::DBDateEdit* cxDBDateEdit1 = nullptr;  // DATA_FECHAMENTO_CAMBIO, in pnlFechamentoCambio
    ui::DBNumEdit* DBEdit3 = nullptr;         // VALOR_FECHAMENTO_CAMBIO
    ui::DBGrid* DBGrid1 = nullptr;
    ui::PopupMenu* PopupMenu6 = nullptr;
    ui::MenuItem* MenuItem6 = nullptr;  // "Imprime"
    ui::Panel* pnlResumoHistorico = nullptr;
    ui::Panel* pLegenda = nullptr;
    ui::Panel* pMoedaNacional = nullptr;
    ui::Label* lbMoedaNacional = nullptr;
    ui::Label* lbOriginal = nullptr;
    ui::DBEdit* DBText7 = nullptr;  // VALOR_TITULO
    ui::Label* lbAtualizado = nullptr;
    ui::DBEdit* DBText8 = nullptr;  // VALOR_ATUALIZADO
    ui::Label* LbNacional = nullptr;
    ui::DBEdit* DBText9 = nullptr;  // valor_liquidado_n
    ui::Label* LbEstrangeira1 = nullptr;
    ui::DBEdit* DBText10 = nullptr;  // valor_liquidado1_e
    ui::Label* LbEstrangeira2 = nullptr;
    ui::DBEdit* DBText13 = nullptr;  // valor_liquidado2_e
    ui::Label* lbEmAberto = nullptr;
    ui::DBEdit* DBText11 = nullptr;  // what is open: the history's, else the title's updated value
    ui::Panel* pMoedaEstrangeira = nullptr;
    ui::Label* lbMoedaEstrangeira = nullptr;
    ui::Panel* pCotacao = nullptr;
    ui::SpeedButton* b_imprimir = nullptr;
    ui::DBGrid* DBGridCancelamentoPagFor = nullptr;
    ui::DBGrid* DBGridHistoricoAprovacao = nullptr;
    db::Query& Q_Baixa{historico_.Q_Baixa};
    ui::DataSource* DSQ_Baixa = nullptr;
    db::Query& Q_ConfigKorva{historico_.Q_ConfigKorva};
    db::Query& Q_Resumo{historico_.Q_Resumo};
    ui::DataSource* DS_Resumo = nullptr;
    db::Query& Q_Cotacao{historico_.Q_Cotacao};
    db::Query& Q_ValorAtualizado{historico_.Q_ValorAtualizado};
    db::Query& Q_HistoricoAprovacao{historico_.Q_HistoricoAprovacao};
    db::Query& Q_HistoricoCancelamentoPagFor{historico_.Q_HistoricoCancelamentoPagFor};
    ui::DataSource* DS_HistoricoAprovacao = nullptr;
    ui::DataSource* DS_HistoricoCancelamentoPagFor = nullptr;
    std::string& sql_baixa{historico_.sql_baixa};
    double CalculaValorLiquidoLocal() { return historico_.CalculaValorLiquidoLocal(); }
    void Calcula_Valor_Liquido() { historico_.Calcula_Valor_Liquido(); }
    double FiltraBaixasPorModalidade() { return historico_.FiltraBaixasPorModalidade(); }
    void HabilitaFechamentoCambio() { historico_.HabilitaFechamentoCambio(); }
    std::string BuscaCifraMoeda(const text::Variant& codigo) { return historico_.BuscaCifraMoeda(codigo); }
    double CotacaoIndice(const text::Variant& codigo) { return historico_.CotacaoIndice(codigo); }
    void AjustaPaineisMoeda(bool estrangeira) { historico_.AjustaPaineisMoeda(estrangeira); }
    void MostraHistoricoPagamento() { historico_.MostraHistoricoPagamento(); }
    void RestauraLegendasHistorico() { historico_.RestauraLegendasHistorico(); }
    void AjustaPaineisDaMoedaDoTitulo() { historico_.AjustaPaineisDaMoedaDoTitulo(); }
    report::Document PreparaHistoricoPagamento() { return historico_.PreparaHistoricoPagamento(); }
    void Q_BaixaAfterOpen(db::Dataset& ds) { historico_.Q_BaixaAfterOpen(ds); }
    void Q_ResumoAfterOpen(db::Dataset& ds) { historico_.Q_ResumoAfterOpen(ds); }
    void b_imprimirClick(QObject* sender) { historico_.b_imprimirClick(sender); }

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

    // --- "Ocorrências" and "Anexos" (aba_ocorrencias_anexos.h) ----------------------------------
    ui::SpeedButton* b_add_ocorrencia = nullptr;
    ui::SpeedButton* b_del_ocorrencia = nullptr;
    ui::DBGrid* DBGrid4 = nullptr;
    ui::PopupMenu* PopupMenu4 = nullptr;
    ui::MenuItem* AdicionaOcorrencia1 = nullptr;
    ui::MenuItem* ExcluiOcorrencia1 = nullptr;
    ui::SpeedButton* B_AdicionaAnexos = nullptr;
    ui::SpeedButton* B_ModificaAnexos = nullptr;
    ui::SpeedButton* B_ExcluiAnexos = nullptr;
    ui::DBGrid* cxGridAnexos = nullptr;
    ui::PopupMenu* PopupMenu5 = nullptr;
    ui::MenuItem* AdicionaAnexo1 = nullptr;
    ui::MenuItem* ModificaAnexo1 = nullptr;
    ui::MenuItem* ExcluiAnexo1 = nullptr;
    db::Query& Q_HistoricoOcorrencia{ocorrencias_.Q_HistoricoOcorrencia};
    db::UpdateSql& Upd_HistoricoOcorrencia{ocorrencias_.Upd_HistoricoOcorrencia};
    ui::DataSource* DS_HistoricoOcorrencia = nullptr;
    db::Query& Q_TituloPagarAnexos{ocorrencias_.Q_TituloPagarAnexos};
    db::UpdateSql& UPD_TituloPagarAnexos{ocorrencias_.UPD_TituloPagarAnexos};
    ui::DataSource* DS_TituloPagarAnexos = nullptr;
    void RecarregaTituloAposOcorrencia() { ocorrencias_.RecarregaTituloAposOcorrencia(); }
    void b_add_ocorrenciaClick(QObject* sender) { ocorrencias_.b_add_ocorrenciaClick(sender); }
    void b_del_ocorrenciaClick(QObject* sender) { ocorrencias_.b_del_ocorrenciaClick(sender); }
    void Q_HistoricoOcorrenciaAfterInsert(db::Dataset& ds) { ocorrencias_.Q_HistoricoOcorrenciaAfterInsert(ds); }
    void Q_HistoricoOcorrenciaBeforePost(db::Dataset& ds) { ocorrencias_.Q_HistoricoOcorrenciaBeforePost(ds); }
    void Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& ds) { ocorrencias_.Q_HistoricoOcorrenciaBeforeDelete(ds); }
    void DBGrid4CellClick(int coluna) { ocorrencias_.DBGrid4CellClick(coluna); }
    void tabAnexosShow(QObject* sender) { ocorrencias_.tabAnexosShow(sender); }
    void Q_TituloPagarAnexosAfterOpen(db::Dataset& ds) { ocorrencias_.Q_TituloPagarAnexosAfterOpen(ds); }
    void B_AdicionaAnexosClick(QObject* sender) { ocorrencias_.B_AdicionaAnexosClick(sender); }
    void B_ModificaAnexosClick(QObject* sender) { ocorrencias_.B_ModificaAnexosClick(sender); }
    void B_ExcluiAnexosClick(QObject* sender) { ocorrencias_.B_ExcluiAnexosClick(sender); }
    void cxGridAnexosDBTVDblClick(QObject* sender) { ocorrencias_.cxGridAnexosDBTVDblClick(sender); }
    void Q_TituloPagarAnexosAfterInsert(db::Dataset& ds) { ocorrencias_.Q_TituloPagarAnexosAfterInsert(ds); }
    void Q_TituloPagarAnexosBeforePost(db::Dataset& ds) { ocorrencias_.Q_TituloPagarAnexosBeforePost(ds); }
    void Q_TituloPagarAnexosAfterPost(db::Dataset& ds) { ocorrencias_.Q_TituloPagarAnexosAfterPost(ds); }
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(QObject* sender) {
        ocorrencias_.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(sender);
    }

    // --- "Favorecido" (aba_favorecido.h) -----------------------------------------------------
    ui::DBEdit* edtFavorecido = nullptr;  // CODIGO_FAVORECIDO, a supplier code
    ui::SpeedButton* btnFavorecido = nullptr;
    ui::DBEdit* edtCGCFavorecido = nullptr;  // CGC_FAVORECIDO under the configured mask
    ui::Label* lblCNPJ = nullptr;
    db::Query& Q_Aux{favorecido_.Q_Aux};
    void MostraDocumentoFavorecido(const std::string& tipoPessoa) { favorecido_.MostraDocumentoFavorecido(tipoPessoa); }
    void edtFavorecidoExit(QObject* sender) { favorecido_.edtFavorecidoExit(sender); }
    void btnFavorecidoClick(QObject* sender) { favorecido_.btnFavorecidoClick(sender); }
    void edtFavorecidoKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        favorecido_.edtFavorecidoKeyDown(sender, key, shift);
    }

    // --- "Nota Entrada" / "Compensação" (aba_nota_entrada.h) -----------------------------------
    ui::GroupBox* gbNotaEntrada = nullptr;
    ui::Panel* p_Total = nullptr;
    ui::GroupBox* gbTipoBaixa = nullptr;
    db::Query& Q_NotaEntrada{notaEntrada_.Q_NotaEntrada};
    ui::DataSource* DS_NotaEntrada = nullptr;
    ui::DBGrid* dbgNotaEntrada = nullptr;
    ui::SpeedButton* SpeedButton6 = nullptr;         // "&Vencimentos"
    ui::SpeedButton* B_AnexosNotaEntrada = nullptr;  // " &Anexos"
    ui::PopupMenu* PopupMenuNotaEntrada = nullptr;
    ui::MenuItem* Vencimentos1 = nullptr;
    db::Query& Q_Total{notaEntrada_.Q_Total};  // the compensation totals
    ui::DataSource* DS_Total = nullptr;
    db::Query& Q_TipoBaixa{notaEntrada_.Q_TipoBaixa};
    ui::DataSource* DS_TipoBaixa = nullptr;
    ui::DBGrid* dbgTipoBaixa = nullptr;
    void Q_NotaEntradaBeforeOpen(db::Dataset& ds) { notaEntrada_.Q_NotaEntradaBeforeOpen(ds); }
    void Q_NotaEntradaAfterOpen(db::Dataset& ds) { notaEntrada_.Q_NotaEntradaAfterOpen(ds); }
    void Q_NotaEntradaAfterScroll(db::Dataset& ds) { notaEntrada_.Q_NotaEntradaAfterScroll(ds); }
    void SpeedButton6Click(QObject* sender) { notaEntrada_.SpeedButton6Click(sender); }
    void B_AnexosNotaEntradaClick(QObject* sender) { notaEntrada_.B_AnexosNotaEntradaClick(sender); }
    void Q_TipoBaixaAfterOpen(db::Dataset& ds) { notaEntrada_.Q_TipoBaixaAfterOpen(ds); }
    void Q_TotalAfterOpen(db::Dataset& ds) { notaEntrada_.Q_TotalAfterOpen(ds); }

    // --- "Conversão", "Títulos de Adiantamento", "Hist. Cancelamento Baixa" (aba_vinculos_titulo.h)
    db::Query& Q_ConversaoOrigem{vinculos_.Q_ConversaoOrigem};
    db::Query& Q_ConversaoDestino{vinculos_.Q_ConversaoDestino};
    ui::DataSource* DS_ConversaoOrigem = nullptr;
    ui::DataSource* DS_ConversaoDestino = nullptr;
    ui::DBGrid* dbg_Origem = nullptr;
    ui::DBGrid* dbg_Destino = nullptr;
    db::Query& Q_TitulosAdiantamento{vinculos_.Q_TitulosAdiantamento};
    ui::DataSource* DS_TitulosAdiantamento = nullptr;
    ui::DBGrid* dbgTitulosAdiantamento = nullptr;
    db::Query& Q_HistoricoCancelamento{vinculos_.Q_HistoricoCancelamento};
    ui::DataSource* DS_HistoricoCancelamento = nullptr;
    ui::DBGrid* dbgHistoricoCancelamento = nullptr;
    void Q_ConversaoAfterOpen(db::Dataset& ds) { vinculos_.Q_ConversaoAfterOpen(ds); }
    void Q_TitulosAdiantamentoAfterOpen(db::Dataset& ds) { vinculos_.Q_TitulosAdiantamentoAfterOpen(ds); }
    void Q_HistoricoCancelamentoAfterOpen(db::Dataset& ds) { vinculos_.Q_HistoricoCancelamentoAfterOpen(ds); }

    // --- what the dataset's handlers call -----------------------------------------------------
    void HabilitaDBDateEdit1(bool habilita) override;
    void FocaControle(const std::string& nome) override;
    void BloqueiaDBEdit20() override;
    void HabilitaRG_Origem(bool habilita) override;
    void HabilitaItemRG_Origem(const std::string& codigo, bool habilita) override;
    void lblOrdemVendaMostra(const std::string& descricao) override;
    void desabilita_origem_avulso() override;
    std::optional<std::string> PrazoMinimoAoGravar() override;

    // --- "Distribuição Financeira" (aba_distribuicao_financeira.h) -----------------------------
    ui::SpeedButton* b_adiciona = nullptr;
    ui::SpeedButton* b_modifica = nullptr;
    ui::SpeedButton* b_exclui = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::Panel* Panel12 = nullptr;             // the distribution table
    ui::Label* DBText12 = nullptr;            // what is left to distribute
    ui::Edit* Edit2 = nullptr;                // the distribution table's code
    ui::SpeedButton* SpeedButton4 = nullptr;  // its search
    ui::Label* lblTabelaRateio = nullptr;     // its description
    ui::SpeedButton* SpeedButton5 = nullptr;  // includes its distribution
    db::Query& Q_Custo_Titulo_Pagar_{distribuicao_.Q_Custo_Titulo_Pagar};
    ui::DataSource* DS_Custo_Titulo_Pagar = nullptr;
    db::UpdateSql& Upd_Custo_Titulo_Pagar{distribuicao_.Upd_Custo_Titulo_Pagar};
    db::Query& Q_Total_Custo{distribuicao_.Q_Total_Custo};
    ui::DataSource* DS_Total_Custo = nullptr;
    std::string& tituloColunaCusto{distribuicao_.tituloColunaCusto};
    const db::Dataset* Q_Custo_Titulo_Pagar() const override { return &Q_Custo_Titulo_Pagar_; }
    void GeraCustoTituloPagar() override { distribuicao_.GeraCustoTituloPagar(); }
    bool Verifica_Rateio() { return distribuicao_.Verifica_Rateio(); }
    bool VerificaPermissaoDistribuicao(int acao) { return distribuicao_.VerificaPermissaoDistribuicao(acao); }
    void AbreCustos() { distribuicao_.AbreCustos(); }
    void AbreTotalCusto() { distribuicao_.AbreTotalCusto(); }
    void Q_Custo_Titulo_PagarAfterOpen(db::Dataset& ds) { distribuicao_.Q_Custo_Titulo_PagarAfterOpen(ds); }
    void Q_Custo_Titulo_PagarAfterInsert(db::Dataset& ds) { distribuicao_.Q_Custo_Titulo_PagarAfterInsert(ds); }
    void Q_Custo_Titulo_PagarBeforePost(db::Dataset& ds) { distribuicao_.Q_Custo_Titulo_PagarBeforePost(ds); }
    void Q_Custo_Titulo_PagarAfterPost(db::Dataset& ds) { distribuicao_.Q_Custo_Titulo_PagarAfterPost(ds); }
    void Q_Custo_Titulo_PagarBeforeDelete(db::Dataset& ds) { distribuicao_.Q_Custo_Titulo_PagarBeforeDelete(ds); }
    void Q_Custo_Titulo_PagarAfterScroll(db::Dataset& ds) { distribuicao_.Q_Custo_Titulo_PagarAfterScroll(ds); }
    void Q_Total_CustoAfterOpen(db::Dataset& ds) { distribuicao_.Q_Total_CustoAfterOpen(ds); }
    void b_adicionaClick(QObject* sender) { distribuicao_.b_adicionaClick(sender); }
    void b_modificaClick(QObject* sender) { distribuicao_.b_modificaClick(sender); }
    void b_excluiClick(QObject* sender) { distribuicao_.b_excluiClick(sender); }
    void DBGrid2DblClick(QObject* sender) { distribuicao_.DBGrid2DblClick(sender); }
    void SpeedButton4Click(QObject* sender) { distribuicao_.SpeedButton4Click(sender); }
    void SpeedButton5Click(QObject* sender) { distribuicao_.SpeedButton5Click(sender); }

    // --- "Modalidade Pagamento" (aba_modalidade_pagamento.h) ----------------------------------
    // The payment-modality rows (the modality module's), under their own names here too.
    modalidade::LinhasModalidade& Modalidades{modalidades_.Modalidades};
    db::Query& Q_Titulo_Modalidade{modalidades_.Modalidades.Q_Titulo_Modalidade};
    ui::DataSource*& DS_Titulo_Modalidade{modalidades_.Modalidades.DS_Titulo_Modalidade};
    db::Query& Q_Total_Modalidade{modalidades_.Modalidades.Q_Total_Modalidade};
    db::UpdateSql& Upd_Titulo_Modalidade{modalidades_.Modalidades.Upd_Titulo_Modalidade};
    ui::DBGrid* DBGrid3 = nullptr;
    ui::SpeedButton* SpeedButton1 = nullptr;  // "Ad&iciona"
    ui::SpeedButton* SpeedButton2 = nullptr;  // "&Modifica"
    ui::SpeedButton* SpeedButton3 = nullptr;  // "Excl&ui"
    ui::PopupMenu* PopupMenu3 = nullptr;
    void Q_Titulo_ModalidadeAfterOpen(db::Dataset& ds) { modalidades_.Q_Titulo_ModalidadeAfterOpen(ds); }
    void reabreModalidades(bool gravaCarteira = true) { modalidades_.reabreModalidades(gravaCarteira); }
    void SpeedButton1Click(QObject* sender) { modalidades_.SpeedButton1Click(sender); }
    void SpeedButton2Click(QObject* sender) { modalidades_.SpeedButton2Click(sender); }
    void SpeedButton3Click(QObject* sender) { modalidades_.SpeedButton3Click(sender); }
    void DBGrid3DblClick(QObject* sender) { modalidades_.DBGrid3DblClick(sender); }

private:
    void montaDistribuicao();
    void montaHistorico(ui::DataSource* source);
    void montaFavorecido(ui::DataSource* source);
    void montaModalidades();
    void montaCabecalho(ui::DataSource* source);
    void montaDocumento(ui::DataSource* source);
    void montaAbas();
    void montaOrigens();
    void montaOcorrenciasEAnexos();
    // The screen's part once the title was read again after an occurrence.
    void aposReleituraOcorrencia();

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

    // --- field lookups and exits of the header and "Documento" --------------------------------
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
